// Circles and arcs, one pixel wide. Each row of the bitmap that the ring
// crosses is visited once, and only over the spans where the ring lies, so a
// huge radius costs no more than the bitmap's own rows.

#include <algorithm>
#include <cmath>

#include "pixa/PixaPaint.h"

using namespace pixa_detail;

namespace {

constexpr double kTurn = 6.283185307179586;
// Angles arrive as floats: a direction this close to an end of the arc
// belongs to it, so an arc from 0 to float(pi / 2) includes straight down.
constexpr double kAngleSlack = 1e-5;

// Which directions from the centre an arc covers; every one for a circle.
struct AngleFilter {
    bool full = true;
    double start = 0.0, sweep = 0.0;  // sweep > 0 clockwise on screen, < 0 the other way

    bool Admits(double dx, double dy) const {
        if (full) return true;
        double a = std::fmod(std::atan2(dy, dx) - start, kTurn);
        if (a < 0.0) a += kTurn;
        if (a > kTurn - kAngleSlack) a -= kTurn;  // just before the start
        if (sweep >= 0.0) return a <= sweep + kAngleSlack;
        return a <= kAngleSlack || kTurn - a <= -sweep + kAngleSlack;
    }
};

// Pixels (x, y) with |distance from centre - radius| below half a pixel
// (plain) or one pixel (antialiased, coverage falling off with distance).
template <typename Painter>
void DrawRing(const Painter& painter, double cx, double cy, double radius, bool antialias, const AngleFilter& angles) {
    const PIXA_View& dst = painter.dst;
    const double reach = antialias ? 1.0 : 0.5;
    const double outer = radius + reach, inner = radius - reach;
    const int64_t top = std::max<int64_t>(0, int64_t(std::ceil(cy - outer)));
    const int64_t bottom = std::min<int64_t>(dst.height - 1, int64_t(std::floor(cy + outer)));
    auto plotSpan = [&](int32_t y, double dy, double from, double to) {
        const int64_t x0 = std::max<int64_t>(0, int64_t(std::ceil(from)));
        const int64_t x1 = std::min<int64_t>(dst.width - 1, int64_t(std::floor(to)));
        for (int64_t x = x0; x <= x1; ++x) {
            const double dx = double(x) - cx;
            const double off = std::fabs(std::sqrt(dx * dx + dy * dy) - radius);
            if (off >= reach || !angles.Admits(dx, dy)) continue;
            painter.Plot(int32_t(x), y, antialias ? CoverageOf(1.0 - off) : 256u);
        }
    };
    for (int64_t y = top; y <= bottom; ++y) {
        const double dy = double(y) - cy;
        const double outerSq = outer * outer - dy * dy;
        if (outerSq < 0.0) continue;
        const double outerHalf = std::sqrt(outerSq);
        const double innerSq = inner > 0.0 ? inner * inner - dy * dy : -1.0;
        if (innerSq <= 0.0) {
            plotSpan(int32_t(y), dy, cx - outerHalf, cx + outerHalf);
            continue;
        }
        const double innerHalf = std::sqrt(innerSq);
        plotSpan(int32_t(y), dy, cx - outerHalf, cx - innerHalf);
        plotSpan(int32_t(y), dy, cx + innerHalf, cx + outerHalf);
    }
}

}  // namespace

void PIXA_Circle(const PIXA_View& dst, float cx, float cy, float radius, uint32_t colour, float weight,
                 uint32_t mode, bool antialias) {
    if (!AllFinite({cx, cy, radius}) || radius < 0.0f) return;
    PaintShape(dst, colour, weight, mode, [&](const auto& painter) {
        DrawRing(painter, LimitCoordinate(cx), LimitCoordinate(cy), LimitCoordinate(radius), antialias,
                 AngleFilter{});
    });
}

void PIXA_Arc(const PIXA_View& dst, float cx, float cy, float radius, float startAngle, float endAngle,
              uint32_t colour, float weight, uint32_t mode, bool antialias) {
    if (!AllFinite({cx, cy, radius, startAngle, endAngle}) || radius < 0.0f) return;
    AngleFilter angles;
    angles.sweep = double(endAngle) - double(startAngle);
    angles.full = std::fabs(angles.sweep) >= kTurn;
    angles.start = std::fmod(double(startAngle), kTurn);
    PaintShape(dst, colour, weight, mode, [&](const auto& painter) {
        DrawRing(painter, LimitCoordinate(cx), LimitCoordinate(cy), LimitCoordinate(radius), antialias, angles);
    });
}
