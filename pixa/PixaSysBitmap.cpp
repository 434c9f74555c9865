/*
 * Owns the pixel memory behind a bitmap's view. On Windows that memory is a top-down 32-bit DIB
 * section selected into a memory device context; elsewhere it is a plain array. Resize always
 * calls Free first, so a refused, failed or zero-sized resize leaves an empty view. Both builds
 * clear new pixels to zero, and the destructor releases everything through Free.
 */
#include "pixa/PixaBitmap.h"

#include <cstring>
#include <new>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// Zero sides pass this check, and Resize then reports success with an empty view.
bool IsAcceptableSize(int32_t width, int32_t height) {
    return width >= 0 && height >= 0 && width <= PIXA_kMaxSide && height <= PIXA_kMaxSide;
}

}  // namespace

PIXA_SysBitmap::PIXA_SysBitmap(int32_t width, int32_t height) { Resize(width, height); }

PIXA_SysBitmap::~PIXA_SysBitmap() { Free(); }

#ifdef _WIN32

void PIXA_SysBitmap::Free() {
    if (dc_ != nullptr) {
        // Selects back the object the context held before, so the DIB is no longer selected when
        // the context and then the DIB are deleted.
        if (previous_ != nullptr) SelectObject(dc_, static_cast<HGDIOBJ>(previous_));
        DeleteDC(dc_);
    }
    if (dib_ != nullptr) DeleteObject(dib_);
    dc_ = nullptr;
    dib_ = nullptr;
    previous_ = nullptr;
    view_ = PIXA_View();
}

// A top-down 32-bit DIB section: its rows are 4-byte aligned by definition,
// so the stride is the width, and BitBlt from DeviceContext() paints it.
bool PIXA_SysBitmap::Resize(int32_t width, int32_t height) {
    Free();
    if (!IsAcceptableSize(width, height)) return false;
    if (width == 0 || height == 0) return true;
    BITMAPINFO info;
    std::memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // negative: rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    dib_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    dc_ = CreateCompatibleDC(nullptr);
    // If any one of these calls fails, Free releases whichever of them did succeed.
    if (dib_ == nullptr || bits == nullptr || dc_ == nullptr) {
        Free();
        return false;
    }
    previous_ = SelectObject(dc_, dib_);
    // The byte count is computed in size_t from two sides that are each at most PIXA_kMaxSide.
    std::memset(bits, 0, size_t(width) * size_t(height) * sizeof(uint32_t));
    view_ = PIXA_View(static_cast<uint32_t*>(bits), width, height, width);
    return true;
}

#else

void PIXA_SysBitmap::Free() {
    delete[] storage_;
    storage_ = nullptr;
    view_ = PIXA_View();
}

bool PIXA_SysBitmap::Resize(int32_t width, int32_t height) {
    Free();
    if (!IsAcceptableSize(width, height)) return false;
    if (width == 0 || height == 0) return true;
    const size_t count = size_t(width) * size_t(height);
    storage_ = new (std::nothrow) uint32_t[count];
    // The nothrow form of new gives null instead of throwing, and the view is still the empty one
    // Free left behind.
    if (storage_ == nullptr) return false;
    std::memset(storage_, 0, count * sizeof(uint32_t));
    view_ = PIXA_View(storage_, width, height, width);
    return true;
}

#endif
