/*
 * Implements the raster drawing calls over the pixa kit. Each call checks its pointers, turns the
 * optional IBlend into a kit mode word and weight through KitMode and KitWeight, and draws into
 * the back buffer that CreateSurfaces makes. Most drawing calls return false for a null argument
 * or before CreateSurfaces has run, and true otherwise, even when nothing is drawn. Blits are
 * clipped to DrawArea first. DrawMaskedRotation builds its picture in the scratch bitmap, which
 * ScratchView grows on demand and reuses across calls, while points and lines pass float
 * coordinates through TruncCoordinate.
 */
#include "editor/IGraphicsRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "pixa/pixa.h"

namespace {

// Float coordinates become ints only inside a range far beyond any bitmap, so
// a huge or NaN value never overflows the conversion (NaN lands off-bitmap).
constexpr float kCoordinateLimit = 1073741824.0f;  // 2^30

// Truncates toward zero inside ±2^30, so 3.7 gives 3, -3.7 gives -3 and 5e9 gives 2^30. The first
// test is written negated so that NaN, which fails every comparison, also takes the -2^30 branch.
int32_t TruncCoordinate(float v) {
    if (!(v > -kCoordinateLimit)) return -int32_t(kCoordinateLimit);
    if (v >= kCoordinateLimit) return int32_t(kCoordinateLimit);
    return int32_t(v);
}

bool AnyNaN(float a, float b, float c, float d) {
    return std::isnan(a) || std::isnan(b) || std::isnan(c) || std::isnan(d);
}

// Callers pass 0 and the last row or column index, so an out-of-range value lands on the buffer
// edge.
int32_t Clamp(int32_t v, int32_t low, int32_t high) { return v < low ? low : (v > high ? high : v); }

}  // namespace

// No blend means plain source-alpha drawing. kCopy alone drops source alpha, so the source
// replaces the target pixels, and any unlisted method falls back to source alpha with copy.
uint32_t IGraphicsRaster::KitMode(const IBlend* blend) {
    if (blend == nullptr) return PIXA_kSourceAlpha;
    switch (blend->method) {
        case IBlend::kCopy:
            return PIXA_kCopy;
        case IBlend::kAdd:
            return PIXA_kSourceAlpha | PIXA_kAdd;
        case IBlend::kColorDodge:
            return PIXA_kSourceAlpha | PIXA_kColourDodge;
        default:
            return PIXA_kSourceAlpha | PIXA_kCopy;
    }
}

float IGraphicsRaster::KitWeight(const IBlend* blend) { return blend ? blend->weight : 1.0f; }

IGraphicsRaster::IGraphicsRaster(IFxBase* plug, int32_t width, int32_t height) : IGraphics(plug, width, height) {}

IGraphicsRaster::~IGraphicsRaster() {
    delete backBuffer_;
    delete scratch_;
}

// Calling it again drops both surfaces and remakes them: the back buffer at the editor's current
// Width() and Height(), and the scratch bitmap empty until ScratchView grows it.
void IGraphicsRaster::CreateSurfaces() {
    delete backBuffer_;
    delete scratch_;
    backBuffer_ = new PIXA_SysBitmap(Width(), Height());
    scratch_ = new PIXA_MemBitmap(0, 0, 4);
}

// False before CreateSurfaces, otherwise whatever the back buffer's Resize reports.
bool IGraphicsRaster::ResizeBackBuffer(int32_t width, int32_t height) {
    return backBuffer_ != nullptr && backBuffer_->Resize(width, height);
}

uint32_t* IGraphicsRaster::SurfaceBits() { return backBuffer_ ? backBuffer_->Pixels() : nullptr; }

// --- Strips ---

bool IGraphicsRaster::DrawStrip(const IBitmapStrip* strip, const IArea* destination, int32_t sourceX,
                                int32_t sourceY, const IBlend* blend) {
    if (strip == nullptr || destination == nullptr || backBuffer_ == nullptr) return false;
    // Clipping may cut the destination's left or top, so the source offset moves by the same
    // amount: a destination left of -5 clipped to 0 reads from sourceX + 5.
    const IArea c = IArea::Intersection(*destination, DrawArea());
    if (c.IsEmpty()) return true;
    // Widened: a far-off source offset must not overflow.
    const int64_t x = int64_t(sourceX) + (int64_t(c.left) - destination->left);
    const int64_t y = int64_t(sourceY) + (int64_t(c.top) - destination->top);
    // An offset outside int32 cannot address the strip, so nothing is drawn, yet the call still
    // reports success.
    if (x > INT32_MAX || y > INT32_MAX || x < INT32_MIN || y < INT32_MIN) return true;
    PIXA_Blit(backBuffer_, strip->image, c.left, c.top, int32_t(x), int32_t(y), c.Width(), c.Height(),
              KitWeight(blend), KitMode(blend));
    return true;
}

bool IGraphicsRaster::DrawStripRotated(const IBitmapStrip* strip, int32_t centreX, int32_t centreY, double angle,
                                       int32_t yOffset, const IBlend* blend) {
    if (strip == nullptr || backBuffer_ == nullptr) return false;
    const int32_t w = strip->width;
    const int32_t h = strip->height;
    // The strip's top left sits half its size up and left of the centre, using integer halves: a
    // 31-wide strip at centreX 100 starts at 85. Bilinear filtering is always added to the blend's
    // mode.
    PIXA_RotatedBlit(backBuffer_, strip->image, centreX - w / 2, centreY - h / 2, w, h, 0.0f, 0.0f, float(w),
                     float(h), float(angle), false, KitWeight(blend), KitMode(blend) | PIXA_kBilinear, 0.0f,
                     float(yOffset));
    return true;
}

bool IGraphicsRaster::DrawMaskedRotation(const IBitmapStrip* base, const IBitmapStrip* mask,
                                         const IBitmapStrip* top, int32_t x, int32_t y, double degrees,
                                         const IBlend* blend) {
    if (base == nullptr || mask == nullptr || top == nullptr || backBuffer_ == nullptr) return false;
    const int32_t w = base->width;
    const int32_t h = base->height;
    // The kit takes radians, so 90 degrees gives about 1.5708.
    const float radians = float(degrees * 3.14159265358979323846 / 180.0);
    // An odd width turns about the pixel left of the geometric centre.
    const float centreOffsetX = (w % 2 != 0) ? -0.5f : 0.0f;
    // The base picture, copied into the scratch bitmap at its own size.
    const PIXA_View picture(base->image);
    // Scratch space is requested at the picture's size, which may differ from the base->width and
    // base->height used below for the rotations.
    const PIXA_View work = ScratchView(picture.width, picture.height);
    // Only a real picture that cannot get scratch space fails; an invalid picture goes on with an
    // empty work view.
    if (picture.IsValid() && !work.IsValid()) return false;
    // Order matters: the base is copied, then cleared under a mask, then the rotated mask is added
    // over it and the rotated top drawn over that, so each layer lands on the ones before it.
    PIXA_Blit(work, picture, 0, 0, 0, 0, picture.width, picture.height, 1.0f, PIXA_kCopy);
    PIXA_MaskedClear(work, 0, 0, w, h, 0x00FFFFFF, 0);
    PIXA_RotatedBlit(work, mask->image, 0, 0, w, h, 0.0f, 0.0f, float(w), float(h), radians, true, 1.0f,
                     PIXA_kSourceAlpha | PIXA_kBilinear | PIXA_kAdd, centreOffsetX, 0.0f);
    PIXA_RotatedBlit(work, top->image, 0, 0, w, h, 0.0f, 0.0f, float(w), float(h), radians, true, 1.0f,
                     PIXA_kSourceAlpha | PIXA_kBilinear | PIXA_kCopy, centreOffsetX, 0.0f);
    // The composed w x h picture is clipped to DrawArea at (x, y); the source offset into the
    // scratch is how far clipping moved the corner.
    const IArea c = IArea::Intersection(IArea{x, y, x + w, y + h}, DrawArea());
    if (c.IsEmpty()) return true;
    PIXA_Blit(backBuffer_, work, c.left, c.top, c.left - x, c.top - y, c.Width(), c.Height(), KitWeight(blend),
              KitMode(blend));
    return true;
}

PIXA_View IGraphicsRaster::ScratchView(int32_t width, int32_t height) {
    // An empty size returns an empty view without touching the scratch bitmap.
    if (width <= 0 || height <= 0) return PIXA_View();
    if (scratch_ == nullptr) scratch_ = new PIXA_MemBitmap(0, 0, 4);
    if (width > scratch_->Width() || height > scratch_->Height()) {
        // Grows to hold every size asked so far, so knobs of two sizes do not
        // reallocate it on every redraw.
        if (!scratch_->Resize(std::max(width, scratch_->Width()), std::max(height, scratch_->Height())))
            return PIXA_View();
    }
    // Rows step by the whole scratch stride, so a view smaller than the bitmap still walks its
    // rows correctly. After asking for 64x64 and then 48x80, the bitmap is 64x80 and the view
    // 48x80.
    return PIXA_View(scratch_->Pixels(), width, height, scratch_->Stride());
}

// --- Pixels ---

bool IGraphicsRaster::PlotPoint(const IARGB* colour, float x, float y, const IBlend* blend, bool) {
    if (colour == nullptr || backBuffer_ == nullptr) return false;
    // Adding 0.5 before truncating rounds positive coordinates to the nearest pixel: 2.4 lands on
    // 2 and 2.6 on 3.
    PIXA_PutPixel(backBuffer_, TruncCoordinate(x + 0.5f), TruncCoordinate(y + 0.5f), colour->Pack(),
                  KitWeight(blend), KitMode(blend));
    return true;
}

bool IGraphicsRaster::WritePixel(const IARGB* colour, int32_t x, int32_t y) {
    if (colour == nullptr || backBuffer_ == nullptr) return false;
    PIXA_SetPixel(backBuffer_, x, y, colour->Pack());
    return true;
}

IARGB IGraphicsRaster::ReadPixel(int32_t x, int32_t y) {
    // Without a back buffer the answer is an all-zero colour.
    if (backBuffer_ == nullptr) return IARGB{0, 0, 0, 0};
    return IARGB::Unpack(PIXA_GetPixel(backBuffer_, x, y));
}

// --- Lines and shapes ---

bool IGraphicsRaster::StrokeLine(const IARGB* colour, float x1, float y1, float x2, float y2, const IBlend*,
                                 bool antialias) {
    if (colour == nullptr || backBuffer_ == nullptr) return false;
    // A line with an unknown end has no pixels (truncating NaN would invent one).
    if (AnyNaN(x1, y1, x2, y2)) return true;
    // The blend argument is ignored: lines on the back buffer always draw with weight 1.0 and
    // source alpha.
    PIXA_Line(backBuffer_, TruncCoordinate(x1), TruncCoordinate(y1), TruncCoordinate(x2), TruncCoordinate(y2),
              colour->Pack(), 1.0f, PIXA_kSourceAlpha, antialias);
    return true;
}

bool IGraphicsRaster::StrokeLineBlended(IBitmapStrip* target, const IARGB* colour, float x1, float y1, float x2,
                                        float y2, const IBlend* blend, bool) {
    if (target == nullptr || colour == nullptr) return false;
    if (IsBitmapOwned(target->image)) return false;  // shared by every editor of the module
    if (AnyNaN(x1, y1, x2, y2)) return true;
    // Always antialiased, whatever the ignored final flag says, and drawn with the caller's blend,
    // unlike StrokeLine.
    PIXA_Line(target->image, TruncCoordinate(x1), TruncCoordinate(y1), TruncCoordinate(x2), TruncCoordinate(y2),
              colour->Pack(), KitWeight(blend), KitMode(blend), true);
    return true;
}

bool IGraphicsRaster::StrokeArc(const IARGB* colour, float cx, float cy, float radius, float startAngle,
                                float endAngle, const IBlend* blend, bool antialias) {
    if (colour == nullptr || backBuffer_ == nullptr) return false;
    // Unlike lines, arcs keep their float geometry for the kit and honour the blend.
    PIXA_Arc(backBuffer_, cx, cy, radius, startAngle, endAngle, colour->Pack(), KitWeight(blend), KitMode(blend),
             antialias);
    return true;
}

bool IGraphicsRaster::StrokeCircle(const IARGB* colour, float cx, float cy, float radius, const IBlend* blend,
                                   bool antialias) {
    if (colour == nullptr || backBuffer_ == nullptr) return false;
    PIXA_Circle(backBuffer_, cx, cy, radius, colour->Pack(), KitWeight(blend), KitMode(blend), antialias);
    return true;
}

bool IGraphicsRaster::FillArea(const IARGB* colour, const IArea* area, const IBlend* blend) {
    if (colour == nullptr || area == nullptr || backBuffer_ == nullptr) return false;
    // Computed in 64 bits so that right minus left cannot overflow: left -2^31 with right 2^31-1
    // gives 2^32-1, which exceeds INT32_MAX and draws nothing. Empty or inverted areas also draw
    // nothing yet return true.
    const int64_t width = int64_t(area->right) - area->left;
    const int64_t height = int64_t(area->bottom) - area->top;
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) return true;
    PIXA_FillRect(backBuffer_, area->left, area->top, int32_t(width), int32_t(height), colour->Pack(),
                  KitWeight(blend), KitMode(blend));
    return true;
}

bool IGraphicsRaster::QuadraticCurve(const IARGB* colour, float x0, float y0, float x1, float y1, float x2, float y2,
                                     const IBlend* blend, bool antialias) {
    if (colour == nullptr || backBuffer_ == nullptr) return false;
    PIXA_QuadraticCurve(backBuffer_, x0, y0, x1, y1, x2, y2, colour->Pack(), KitWeight(blend), KitMode(blend),
                        antialias, 0.0f);
    return true;
}

bool IGraphicsRaster::CubicCurve(const IARGB* colour, float x0, float y0, float x1, float y1, float x2, float y2,
                                 float x3, float y3, const IBlend* blend, bool antialias) {
    if (colour == nullptr || backBuffer_ == nullptr) return false;
    PIXA_CubicCurve(backBuffer_, x0, y0, x1, y1, x2, y2, x3, y3, colour->Pack(), KitWeight(blend), KitMode(blend),
                    antialias, 0.0f);
    return true;
}

bool IGraphicsRaster::VerticalLine(const IARGB* colour, int32_t x, int32_t y1, int32_t y2) {
    // Stores the packed colour straight into the rows, so no blend or alpha applies.
    if (colour == nullptr || backBuffer_ == nullptr || !backBuffer_->View().IsValid()) return false;
    const PIXA_View& view = backBuffer_->View();
    // Ends outside the buffer move to its edge instead of cancelling the line: x of -5 draws in
    // column 0, and y2 of 900 on a 600-row buffer stops at row 599. When y1 still exceeds y2 after
    // clamping, no pixel is written.
    x = Clamp(x, 0, view.width - 1);
    y1 = Clamp(y1, 0, view.height - 1);
    y2 = Clamp(y2, 0, view.height - 1);
    const uint32_t pixel = colour->Pack();
    for (int32_t y = y1; y <= y2; ++y) view.Row(y)[x] = pixel;
    return true;
}

bool IGraphicsRaster::HorizontalLine(const IARGB* colour, int32_t y, int32_t x1, int32_t x2) {
    if (colour == nullptr || backBuffer_ == nullptr || !backBuffer_->View().IsValid()) return false;
    const PIXA_View& view = backBuffer_->View();
    // Same clamping as VerticalLine: the row and both ends are pulled onto the buffer, and x1
    // greater than x2 writes nothing.
    y = Clamp(y, 0, view.height - 1);
    x1 = Clamp(x1, 0, view.width - 1);
    x2 = Clamp(x2, 0, view.width - 1);
    const uint32_t pixel = colour->Pack();
    uint32_t* row = view.Row(y);
    for (int32_t x = x1; x <= x2; ++x) row[x] = pixel;
    return true;
}
