/*
 * Provides the view constructors and validity test, and the plain-memory bitmap. The constructor
 * settles the row alignment before calling Resize, and Resize frees the old pixels first, so any
 * rejected size or failed allocation leaves an empty 0 x 0 bitmap.
 */
#include "pixa/PixaBitmap.h"

#include <cstring>
#include <new>

PIXA_View::PIXA_View(uint32_t* pixelsIn, int32_t widthIn, int32_t heightIn, int32_t strideIn)
    : pixels(pixelsIn), width(widthIn), height(heightIn), stride(strideIn) {}

PIXA_View::PIXA_View(PIXA_IBitmap* bitmap) {
    // A null bitmap keeps the default members, giving an empty view.
    if (bitmap != nullptr) *this = bitmap->View();
}

PIXA_View::PIXA_View(PIXA_IBitmap& bitmap) : PIXA_View(bitmap.View()) {}

bool PIXA_View::IsValid() const { return pixels != nullptr && width > 0 && height > 0 && stride >= width; }

namespace {

bool IsPowerOfTwo(int32_t v) { return v > 0 && (v & (v - 1)) == 0; }

bool IsAcceptableSize(int32_t width, int32_t height) {
    return width >= 0 && height >= 0 && width <= PIXA_kMaxSide && height <= PIXA_kMaxSide;
}

}  // namespace

PIXA_MemBitmap::PIXA_MemBitmap(int32_t width, int32_t height, int32_t rowAlignment)
    : rowAlignment_(IsPowerOfTwo(rowAlignment) && rowAlignment >= 4 ? rowAlignment : 4) {
    Resize(width, height);
}

PIXA_MemBitmap::~PIXA_MemBitmap() { Free(); }

void PIXA_MemBitmap::Free() {
    delete[] storage_;
    storage_ = nullptr;
    view_ = PIXA_View();
}

bool PIXA_MemBitmap::Resize(int32_t width, int32_t height) {
    Free();
    if (!IsAcceptableSize(width, height)) return false;
    // A zero side counts as success but allocates nothing and leaves the view empty.
    if (width == 0 || height == 0) return true;
    const int32_t pixelsPerUnit = rowAlignment_ / 4;
    // Rounds the width up to whole alignment units: rowAlignment 16 gives 4 pixels per unit, so
    // width 10 becomes stride 12.
    const int32_t stride = (width + pixelsPerUnit - 1) / pixelsPerUnit * pixelsPerUnit;
    const size_t count = size_t(stride) * size_t(height);
    storage_ = new (std::nothrow) uint32_t[count];
    if (storage_ == nullptr) return false;
    std::memset(storage_, 0, count * sizeof(uint32_t));
    view_ = PIXA_View(storage_, width, height, stride);
    return true;
}
