#pragma once
// Tiny images for the kit's tests: build a bitmap from literal pixels, and
// compare a whole bitmap with an expected one, listing every differing pixel.

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "pixa/pixa.h"

namespace pixa_test {

// Width x height pixels, row by row.
struct Image {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;

    Image() = default;
    Image(int32_t w, int32_t h, uint32_t fill) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}
    Image(int32_t w, int32_t h, std::initializer_list<uint32_t> values) : width(w), height(h), pixels(values) {}

    uint32_t& At(int32_t x, int32_t y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    uint32_t At(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

inline Image Capture(const PIXA_View& view) {
    Image image(view.width, view.height, 0u);
    for (int32_t y = 0; y < view.height; ++y)
        for (int32_t x = 0; x < view.width; ++x) image.At(x, y) = view.Row(y)[x];
    return image;
}

// A memory bitmap holding the image.
inline PIXA_MemBitmap* Make(const Image& image) {
    auto* bitmap = new PIXA_MemBitmap(image.width, image.height);
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x) bitmap->View().Row(y)[x] = image.At(x, y);
    return bitmap;
}

// Every pixel distinct and opaque: 0xFF00yyxx.
inline Image Numbered(int32_t w, int32_t h) {
    Image image(w, h, 0u);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) image.At(x, y) = 0xFF000000u | uint32_t(y) << 8 | uint32_t(x);
    return image;
}

// Pixels distinct in every channel, alpha varying, so a pixel read after it
// was written over shows in every mode.
inline Image Varied(int32_t w, int32_t h) {
    Image image(w, h, 0u);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            image.At(x, y) = uint32_t(0x40 + 0x30 * ((x + 2 * y) % 4)) << 24 | uint32_t(0x11 * x) << 16 |
                             uint32_t(0x23 * y) << 8 | uint32_t(0x80 + 7 * (x + y));
    return image;
}

// A view whose first pixel is (x, y) of the bitmap and which reaches to the
// bitmap's right and bottom edges.
inline PIXA_View ViewFrom(const PIXA_IBitmap& bitmap, int32_t x, int32_t y) {
    return PIXA_View(bitmap.Pixels() + ptrdiff_t(y) * bitmap.Stride() + x, bitmap.Width() - x,
                     bitmap.Height() - y, bitmap.Stride());
}

inline ::testing::AssertionResult SameImage(const Image& expected, const PIXA_View& actual) {
    if (expected.width != actual.width || expected.height != actual.height)
        return ::testing::AssertionFailure() << "size " << actual.width << "x" << actual.height << ", expected "
                                             << expected.width << "x" << expected.height;
    std::string diff;
    for (int32_t y = 0; y < expected.height; ++y)
        for (int32_t x = 0; x < expected.width; ++x) {
            const uint32_t got = actual.Row(y)[x];
            if (got == expected.At(x, y)) continue;
            char line[96];
            std::snprintf(line, sizeof line, "\n  (%d, %d): 0x%08X, expected 0x%08X", int(x), int(y),
                          unsigned(got), unsigned(expected.At(x, y)));
            diff += line;
        }
    if (diff.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixels differ:" << diff;
}

}  // namespace pixa_test
