// Single pixels and filled rectangles.

#include <algorithm>

#include "pixa/PixaPaint.h"

using namespace pixa_detail;

// Draws single pixels and filled rectangles into a view. PutPixel and FillRect go through
// PaintShape, so an invalid view, zero opacity or an unknown mode draws nothing and each pixel is
// blended by the mode's tag. SetPixel and GetPixel skip blending: they store or read the raw word,
// and GetPixel returns 0 for an invalid view or a point outside it.
void PIXA_PutPixel(const PIXA_View& dst, int32_t x, int32_t y, uint32_t colour, float weight, uint32_t mode) {
    PaintShape(dst, colour, weight, mode, [&](const auto& painter) { painter.PlotIfInside(x, y, 256); });
}

void PIXA_SetPixel(const PIXA_View& dst, int32_t x, int32_t y, uint32_t colour) {
    if (dst.IsValid() && x >= 0 && y >= 0 && x < dst.width && y < dst.height) dst.Row(y)[x] = colour;
}

uint32_t PIXA_GetPixel(const PIXA_View& src, int32_t x, int32_t y) {
    if (!src.IsValid() || x < 0 || y < 0 || x >= src.width || y >= src.height) return 0;
    return src.Row(y)[x];
}

void PIXA_FillRect(const PIXA_View& dst, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour,
                   float weight, uint32_t mode) {
    const PixelRect r = ClipRect(dst, x, y, width, height);
    if (r.IsEmpty()) return;
    PaintShape(dst, colour, weight, mode, [&](const auto& painter) {
        using Tag = typename std::decay_t<decltype(painter)>::TagType;
        for (int32_t row = r.y0; row < r.y1; ++row) {
            uint32_t* p = dst.Row(row);
            // A plain copy without source alpha at full opacity stores the colour straight into
            // the row; every other case goes through the tag's blend pixel by pixel.
            if (Tag::kOp == PIXA_kCopy && !Tag::kSourceAlpha && painter.opacity == 256u) {
                std::fill(p + r.x0, p + r.x1, colour);
                continue;
            }
            for (int32_t col = r.x0; col < r.x1; ++col) p[col] = Tag::Blend(p[col], colour, painter.opacity);
        }
    });
}
