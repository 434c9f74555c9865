#pragma once
// Drawing calls of the raster kit. Every call draws into a PIXA_View (or a
// PIXA_IBitmap*, which converts to one), clips to it, and is a no-op for an
// empty view, an opacity of 0, an unknown operation or a non-finite
// coordinate. None allocates, none keeps state between calls, so any thread
// may draw into bitmaps that no other thread touches at the same time.
// See pixa/pixa.h for the blending rules.

#include <cstdint>

#include "pixa/PixaBitmap.h"

// The mode word. The low byte selects how a source pixel S meets the
// destination pixel D; the flags above it change how S is sampled and weighed.
constexpr uint32_t PIXA_kCopy = 0;           // D takes S
constexpr uint32_t PIXA_kAdd = 1;            // D + S per channel, limited to 255
constexpr uint32_t PIXA_kColourDodge = 2;    // D * 255 / (255 - S), limited to 255
constexpr uint32_t PIXA_kOperationMask = 0xFF;
constexpr uint32_t PIXA_kBilinear = 0x100;       // scaled and rotated blits filter
constexpr uint32_t PIXA_kSourceAlpha = 0x10000;  // S's alpha scales the opacity

// Integer opacity of a weight: trunc(weight * 256) limited to 0..256; NaN
// gives 0. An opacity of 0 draws nothing.
int32_t PIXA_Opacity(float weight);

// ---- Blits ------------------------------------------------------------------

// width x height pixels of src from (srcX, srcY) onto dst at (dstX, dstY).
// Clipped to both bitmaps: only pixels that exist in both are touched, so a
// source rectangle beyond the source's edge (a frame past the end of a strip)
// draws only its part inside, or nothing. PIXA_kBilinear has no effect here.
// src and dst may be views of one bitmap, with overlapping rectangles too:
// the result is as if the source rectangle had been read whole before any
// pixel was written, so scrolling a bitmap by a pixel works. Whether they
// overlap is decided by the memory the two rectangles cover. One exception:
// two views of one memory with different strides whose rectangles may share
// pixels draw nothing (no order of the pixels would be safe).
void PIXA_Blit(const PIXA_View& dst, const PIXA_View& src, int32_t dstX, int32_t dstY,
               int32_t srcX, int32_t srcY, int32_t width, int32_t height, float weight,
               uint32_t mode);

// The source rectangle (floats, in source pixels) stretched onto the
// destination rectangle. Nearest pixel, or bilinear with PIXA_kBilinear
// (edges repeat the rectangle's border pixels). Destination pixels whose
// sample falls outside the source bitmap are left alone. A 1:1 bilinear
// scale at whole-pixel positions copies pixels unchanged.
// src and dst may be views of one bitmap when the source pixels the samples
// read (bilinear neighbours included) and the destination pixels drawn are
// apart; when they share any pixel the call draws nothing.
void PIXA_ScaledBlit(const PIXA_View& dst, const PIXA_View& src, int32_t dstX, int32_t dstY,
                     int32_t dstWidth, int32_t dstHeight, float srcX, float srcY, float srcWidth,
                     float srcHeight, float weight, uint32_t mode);

// The source rectangle, scaled onto the destination rectangle as in
// PIXA_ScaledBlit, then turned by angle radians (positive turns clockwise on
// screen) about the destination rectangle's centre moved by
// (centreOffsetX, centreOffsetY) pixels; the source turns about the matching
// point of its rectangle. Only pixels inside the destination rectangle are
// drawn. Samples come from the source rectangle when clipToSource is set,
// else from the whole source bitmap; outside that region the source counts as
// transparent, so with PIXA_kBilinear and PIXA_kSourceAlpha the turned edges
// come out smooth. At angle 0 with whole-pixel rectangles of equal size the
// result equals PIXA_Blit. src and dst may be views of one bitmap when the
// box of source pixels the samples may read and the destination pixels drawn
// are apart; when they share any pixel the call draws nothing.
void PIXA_RotatedBlit(const PIXA_View& dst, const PIXA_View& src, int32_t dstX, int32_t dstY,
                      int32_t dstWidth, int32_t dstHeight, float srcX, float srcY,
                      float srcWidth, float srcHeight, float angle, bool clipToSource,
                      float weight, uint32_t mode, float centreOffsetX, float centreOffsetY);

// dst takes src's size and pixels. Allocates when the size changes (not for
// the drawing path). Returns false, leaving dst 0 x 0, when dst is null or
// cannot take the size; an empty src leaves dst 0 x 0 and returns true. src
// being dst's own view changes nothing and returns true; any other view into
// dst's memory returns false and leaves dst as it was.
bool PIXA_Copy(PIXA_IBitmap* dst, const PIXA_View& src);

// Every pixel of the rectangle (clipped) becomes (pixel & mask) | bits; no
// weight or mode. PIXA_MaskedClear(v, 0, 0, w, h, 0x00FFFFFF, 0) makes every
// pixel transparent and keeps its colour.
void PIXA_MaskedClear(const PIXA_View& dst, int32_t x, int32_t y, int32_t width, int32_t height,
                      uint32_t mask, uint32_t bits);

// ---- Pixels -----------------------------------------------------------------

// One pixel drawn with colour, weight and mode. Outside the bitmap: no-op.
void PIXA_PutPixel(const PIXA_View& dst, int32_t x, int32_t y, uint32_t colour, float weight,
                   uint32_t mode);
// One pixel stored as it is (no blending). Outside the bitmap: no-op.
void PIXA_SetPixel(const PIXA_View& dst, int32_t x, int32_t y, uint32_t colour);
// The pixel at (x, y); 0 outside the bitmap or for an empty view.
uint32_t PIXA_GetPixel(const PIXA_View& src, int32_t x, int32_t y);

// ---- Shapes -----------------------------------------------------------------
// Shapes are one pixel wide, drawn in colour with the weight and mode (the
// colour plays the source pixel S; with PIXA_kSourceAlpha its alpha scales the
// opacity). Integer coordinates are pixel centres: a line from (0, 0) to
// (3, 0) sets pixels 0..3 of row 0. With antialias each pixel's coverage
// scales the opacity; without, a pixel is either drawn or not. Lines, circles
// and arcs blend each pixel at most once per call; a curve is a chain of
// lines that do not repeat their shared end points. Coordinates beyond +/-2^20 are limited to that
// before anything is drawn (bitmaps are far smaller), and the loops run only
// over the part of the shape that lies in the bitmap.

void PIXA_Line(const PIXA_View& dst, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
               uint32_t colour, float weight, uint32_t mode, bool antialias);

// Arc of the circle about (cx, cy) from startAngle to endAngle (radians;
// 0 points right, positive turns clockwise on screen; an end below the start
// sweeps the other way; a sweep of a whole turn or more is the full circle).
// A negative radius draws nothing.
void PIXA_Arc(const PIXA_View& dst, float cx, float cy, float radius, float startAngle,
              float endAngle, uint32_t colour, float weight, uint32_t mode, bool antialias);

void PIXA_Circle(const PIXA_View& dst, float cx, float cy, float radius, uint32_t colour,
                 float weight, uint32_t mode, bool antialias);

// Filled rectangle, clipped; width or height <= 0 draws nothing.
void PIXA_FillRect(const PIXA_View& dst, int32_t x, int32_t y, int32_t width, int32_t height,
                   uint32_t colour, float weight, uint32_t mode);

// Bezier curves from (x0, y0) to the last point. flatness is the largest
// distance in pixels between the curve and the straight pieces it is drawn
// with; 0 or less (or NaN) takes 0.25. At most 256 pieces are drawn.
void PIXA_QuadraticCurve(const PIXA_View& dst, float x0, float y0, float x1, float y1, float x2,
                         float y2, uint32_t colour, float weight, uint32_t mode, bool antialias,
                         float flatness);
void PIXA_CubicCurve(const PIXA_View& dst, float x0, float y0, float x1, float y1, float x2,
                     float y2, float x3, float y3, uint32_t colour, float weight, uint32_t mode,
                     bool antialias, float flatness);

// ---- Colour -----------------------------------------------------------------

// The whole steps a hue, saturation and value shift applies. Hue is in
// turns and the kit works in 384 hue steps per turn: trunc(hue * 384) limited
// to +/-383. Saturation and value run 0..255: trunc(amount * 255) limited to
// +/-255. The products are taken in double precision. All three are 0 when any
// amount is not finite. Two shifts with equal steps change an image alike, so
// the steps are the key for anything that caches shifted images.
struct PIXA_HsvSteps {
    int32_t hue = 0;
    int32_t saturation = 0;
    int32_t value = 0;

    bool IsZero() const { return hue == 0 && saturation == 0 && value == 0; }
    bool operator==(const PIXA_HsvSteps& o) const {
        return hue == o.hue && saturation == o.saturation && value == o.value;
    }
};
PIXA_HsvSteps PIXA_HsvStepsOf(float hue, float saturation, float value);

// Hue, saturation and value of every pixel changed in place, alpha kept: the
// hue turned by PIXA_HsvStepsOf's hue steps, its saturation and value steps
// added, results limited to 0..255. When all three steps are 0 the image is
// left exactly as it was.
void PIXA_AdjustHSV(const PIXA_View& image, float hue, float saturation, float value);
