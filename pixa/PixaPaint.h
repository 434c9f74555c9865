#pragma once
// Internal to the kit: the painter the shape calls draw through. It holds
// the colour and opacity of one call and blends a pixel at a coverage.

#include <cmath>
#include <cstdint>

#include "pixa/PixaBlend.h"

namespace pixa_detail {

template <typename Tag>
struct ShapePainter {
    using TagType = Tag;

    PIXA_View dst;
    uint32_t colour;
    uint32_t opacity;  // 1..256

    // (x, y) must be inside dst; coverage 0..256.
    void Plot(int32_t x, int32_t y, uint32_t coverage) const {
        const uint32_t o = (opacity * coverage + 128u) >> 8;
        if (o == 0) return;
        uint32_t* p = dst.Row(y) + x;
        *p = Tag::Blend(*p, colour, o);
    }

    void PlotIfInside(int64_t x, int64_t y, uint32_t coverage) const {
        if (x >= 0 && y >= 0 && x < dst.width && y < dst.height) Plot(int32_t(x), int32_t(y), coverage);
    }
};

// Runs body(painter) with the painter for the call's mode; nothing for an
// empty view, a zero opacity or an unknown operation.
template <typename Body>
void PaintShape(const PIXA_View& dst, uint32_t colour, float weight, uint32_t mode, Body&& body) {
    const int32_t opacity = PIXA_Opacity(weight);
    if (opacity == 0 || !dst.IsValid()) return;
    PixaDispatch(mode, [&](auto tag) {
        const ShapePainter<decltype(tag)> painter{dst, colour, uint32_t(opacity)};
        body(painter);
    });
}

// Coverage 0..1 as 0..256.
inline uint32_t CoverageOf(double amount) {
    if (!(amount > 0.0)) return 0;
    if (amount >= 1.0) return 256;
    return uint32_t(std::lround(amount * 256.0));
}

}  // namespace pixa_detail
