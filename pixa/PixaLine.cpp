// One-pixel lines and the Bezier curves drawn as chains of them.

#include <algorithm>
#include <cmath>

#include "pixa/PixaPaint.h"

using namespace pixa_detail;

namespace {

int64_t RoundHalfUp(double v) { return int64_t(std::floor(v + 0.5)); }

// Line from a to b along its major axis, one or two pixels per step. With
// skipEnd the pixel at b is left out, so chained pieces meet without
// blending their shared pixel twice. The loop runs only over the steps whose
// major coordinate lies in the bitmap.
template <typename Painter>
void DrawSegment(const Painter& painter, double xa, double ya, double xb, double yb, bool antialias, bool skipEnd) {
    const bool steep = std::fabs(yb - ya) > std::fabs(xb - xa);
    const double ma = steep ? ya : xa, na = steep ? xa : ya;
    const double mb = steep ? yb : xb, nb = steep ? xb : yb;
    const int64_t first = RoundHalfUp(ma);
    int64_t last = RoundHalfUp(mb);
    if (skipEnd) {
        if (first == last) return;
        last += first < last ? -1 : 1;
    }
    const int64_t majorSize = steep ? painter.dst.height : painter.dst.width;
    const int64_t lo = std::max<int64_t>(std::min(first, last), 0);
    const int64_t hi = std::min<int64_t>(std::max(first, last), majorSize - 1);
    auto plot = [&](int64_t major, int64_t minor, uint32_t coverage) {
        if (steep)
            painter.PlotIfInside(minor, major, coverage);
        else
            painter.PlotIfInside(major, minor, coverage);
    };
    for (int64_t m = lo; m <= hi; ++m) {
        // Product before quotient: exact for whole-pixel end points.
        const double n = mb == ma ? na : na + ((double(m) - ma) * (nb - na)) / (mb - ma);
        if (!antialias) {
            plot(m, RoundHalfUp(n), 256);
            continue;
        }
        const double below = std::floor(n);
        const uint32_t far = CoverageOf(n - below);
        plot(m, int64_t(below), 256u - far);
        plot(m, int64_t(below) + 1, far);
    }
}

struct Point {
    double x, y;
};

Point Limited(float x, float y) { return Point{LimitCoordinate(x), LimitCoordinate(y)}; }

double Length(double x, double y) { return std::sqrt(x * x + y * y); }

constexpr int kMaxPieces = 256;

// Pieces so that a piece strays at most flatness from the curve, given the
// size of the curve's second difference and its factor (1/4 quadratic,
// 3/4 cubic: the bound of the second derivative over a piece).
int PiecesFor(double secondDifference, double factor, float flatness) {
    const double tolerance = flatness > 0.0f ? double(flatness) : 0.25;
    const double pieces = std::ceil(std::sqrt(factor * secondDifference / tolerance));
    return int(std::clamp(pieces, 1.0, double(kMaxPieces)));
}

template <typename Painter, typename Evaluate>
void DrawPolyline(const Painter& painter, int pieces, Evaluate&& at, bool antialias) {
    Point previous = at(0.0);
    for (int i = 1; i <= pieces; ++i) {
        const Point next = at(double(i) / pieces);
        DrawSegment(painter, previous.x, previous.y, next.x, next.y, antialias, i < pieces);
        previous = next;
    }
}

}  // namespace

void PIXA_Line(const PIXA_View& dst, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, float weight,
               uint32_t mode, bool antialias) {
    PaintShape(dst, colour, weight, mode, [&](const auto& painter) {
        DrawSegment(painter, LimitCoordinate(x1), LimitCoordinate(y1), LimitCoordinate(x2), LimitCoordinate(y2),
                    antialias, false);
    });
}

void PIXA_QuadraticCurve(const PIXA_View& dst, float x0, float y0, float x1, float y1, float x2, float y2,
                         uint32_t colour, float weight, uint32_t mode, bool antialias, float flatness) {
    if (!AllFinite({x0, y0, x1, y1, x2, y2})) return;
    const Point p0 = Limited(x0, y0), p1 = Limited(x1, y1), p2 = Limited(x2, y2);
    const int pieces = PiecesFor(Length(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y), 0.25, flatness);
    auto at = [&](double t) {
        const double u = 1.0 - t;
        return Point{u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x, u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y};
    };
    PaintShape(dst, colour, weight, mode, [&](const auto& painter) { DrawPolyline(painter, pieces, at, antialias); });
}

void PIXA_CubicCurve(const PIXA_View& dst, float x0, float y0, float x1, float y1, float x2, float y2, float x3,
                     float y3, uint32_t colour, float weight, uint32_t mode, bool antialias, float flatness) {
    if (!AllFinite({x0, y0, x1, y1, x2, y2, x3, y3})) return;
    const Point p0 = Limited(x0, y0), p1 = Limited(x1, y1), p2 = Limited(x2, y2), p3 = Limited(x3, y3);
    const double second = std::max(Length(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y),
                                   Length(p1.x - 2 * p2.x + p3.x, p1.y - 2 * p2.y + p3.y));
    const int pieces = PiecesFor(second, 0.75, flatness);
    auto at = [&](double t) {
        const double u = 1.0 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        return Point{a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
    };
    PaintShape(dst, colour, weight, mode, [&](const auto& painter) { DrawPolyline(painter, pieces, at, antialias); });
}
