/*
 * Draws a chart on a fixed 980x520 canvas. The constructor fills the canvas white, writes the
 * title, and draws the grid, tick labels, frame and unit names once. Each Curve call then adds a
 * polyline and one legend row to the right of the frame. X and Y map data values into the area
 * between left_/right_ and bottom_/top_, and Write saves the canvas as a PNG.
 */
#include "tools/plots/Plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kWidth = 980;
constexpr int kHeight = 520;

// With no ticks given, the step is span/8 rounded up to 1, 2, 2.5, 5 or 10 times a power of ten;
// for example, a span of 100 gives raw 12.5, magnitude 10 and step 20.
std::vector<double> NiceTicks(const PlotAxis& axis) {
    if (!axis.ticks.empty()) return axis.ticks;
    std::vector<double> ticks;
    const double span = axis.high - axis.low;
    const double raw = span / 8.0;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude;
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (m * magnitude >= raw) {
            step = m * magnitude;
            break;
        }
    // Starts at the first multiple of step at or above low; the 1e-9 slack keeps high itself when
    // rounding overshoots it.
    for (double v = std::ceil(axis.low / step) * step; v <= axis.high + 1e-9; v += step) ticks.push_back(v);
    return ticks;
}

std::string Label(double value) {
    char text[32];
    // Whole thousands get a k suffix, so 20000 becomes 20k while 1500 stays 1500.
    if (std::fabs(value) >= 1000.0 && std::fmod(value, 1000.0) == 0.0)
        std::snprintf(text, sizeof text, "%gk", value / 1000.0);
    else
        std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

Plot::Plot(const std::string& title, const PlotAxis& x, const PlotAxis& y, const std::string& xUnit,
           const std::string& yUnit)
    : canvas_(kWidth, kHeight), x_(x), y_(y), xUnit_(xUnit), yUnit_(yUnit) {
    left_ = 70;
    top_ = 64;
    // Leaves 250 px on the right for the legend and 50 px below for tick labels and the x unit
    // name.
    right_ = kWidth - 250;
    bottom_ = kHeight - 50;
    canvas_.Fill(art::Solid(art::Hex(0xffffff)));
    bold_.Draw(&canvas_, title, left_, 30, 18, art::Hex(0x202020));
    DrawFrame();
}

float Plot::X(double x) const {
    // Logarithmic axes place x by its ratio to low, so on 20..20000 the value 632 lands near the
    // middle; x and low must then be positive.
    const double t = x_.logarithmic ? std::log(x / x_.low) / std::log(x_.high / x_.low)
                                    : (x - x_.low) / (x_.high - x_.low);
    return float(left_ + t * (right_ - left_));
}

// Screen y grows downward, so low maps to bottom_ and high maps to top_.
float Plot::Y(double y) const { return float(bottom_ - (y - y_.low) / (y_.high - y_.low) * (bottom_ - top_)); }

void Plot::DrawFrame() {
    const art::Colour grid = art::Hex(0xdddddd), text = art::Hex(0x404040);
    for (double v : NiceTicks(x_)) {
        canvas_.Line(X(v), top_, X(v), bottom_, 1.0f, art::Solid(grid));
        regular_.Draw(&canvas_, Label(v), X(v), bottom_ + 20, 13, text, art::Align::Centre);
    }
    for (double v : NiceTicks(y_)) {
        // The zero line is drawn darker than the other grid lines.
        canvas_.Line(left_, Y(v), right_, Y(v), 1.0f, art::Solid(v == 0.0 ? art::Hex(0xaaaaaa) : grid));
        regular_.Draw(&canvas_, Label(v), left_ - 8, Y(v) + 5, 13, text, art::Align::Right);
    }
    const art::Colour frame = art::Hex(0x808080);
    canvas_.Line(left_, top_, right_, top_, 1.0f, art::Solid(frame));
    canvas_.Line(left_, bottom_, right_, bottom_, 1.0f, art::Solid(frame));
    canvas_.Line(left_, top_, left_, bottom_, 1.0f, art::Solid(frame));
    canvas_.Line(right_, top_, right_, bottom_, 1.0f, art::Solid(frame));
    regular_.Draw(&canvas_, xUnit_, (left_ + right_) / 2, bottom_ + 40, 13, text, art::Align::Centre);
    regular_.Draw(&canvas_, yUnit_, 12, top_ - 14, 13, text, art::Align::Left);
}

void Plot::Curve(const std::vector<std::pair<double, double>>& points, uint32_t rgb, const std::string& label,
                 float width) {
    const art::Paint paint = art::Solid(art::Hex(rgb));
    auto inside = [&](const std::pair<double, double>& p) {
        return p.first >= x_.low && p.first <= x_.high && std::isfinite(p.second);
    };
    auto clampY = [&](double y) { return std::min(std::max(y, y_.low), y_.high); };
    for (size_t i = 1; i < points.size(); ++i) {
        // A segment with an end outside the x range or a non-finite y is skipped, leaving a gap; y
        // values outside the range are clamped to the frame instead.
        if (!inside(points[i - 1]) || !inside(points[i])) continue;
        canvas_.Line(X(points[i - 1].first), Y(clampY(points[i - 1].second)), X(points[i].first),
                     Y(clampY(points[i].second)), width, paint);
    }
    // Each call takes the next legend row, 24 px below the previous one, even when no segment was
    // drawn.
    const float legendY = top_ + 10 + 24.0f * float(legendRows_++);
    canvas_.Line(right_ + 16, legendY, right_ + 40, legendY, width, paint);
    regular_.Draw(&canvas_, label, right_ + 48, legendY + 5, 13, art::Hex(0x202020));
}

bool Plot::Write(const std::string& path) { return canvas_.WritePng(path); }
