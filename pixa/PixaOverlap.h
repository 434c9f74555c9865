#pragma once
// Internal to the kit: whether a blit reads pixels it also writes. Two views
// may look into one bitmap from different corners, so comparing their first
// pixels says nothing; what counts is the memory the two rectangles cover.

#include <cstdint>

#include "pixa/PixaBlend.h"

namespace pixa_detail {

enum class Overlap {
    None,     // no pixel is both read and written
    Ordered,  // pixels in common, both views step by one stride: a walk in
              // the right direction reads every pixel before it is written
    Tangled,  // the views step by different strides and their memory spans
              // meet: no walk is safe for every pixel
};

// Byte address of pixel (x, y) of the view, as a plain number so addresses in
// different allocations compare without undefined behaviour.
inline uint64_t AddressOf(const PIXA_View& view, int64_t x, int64_t y) {
    return uint64_t(reinterpret_cast<uintptr_t>(view.pixels)) +
           uint64_t((y * int64_t(view.stride) + x) * int64_t(sizeof(uint32_t)));
}

inline int64_t CeilDivide(int64_t numerator, int64_t denominator) {  // denominator > 0
    return numerator >= 0 ? (numerator + denominator - 1) / denominator : -(-numerator / denominator);
}

// How rectangle a of view va and rectangle b of view vb share memory. Both
// rectangles lie inside their views. Exact for one stride; for two strides
// only the memory spans are compared, so a Tangled answer may be cautious.
inline Overlap OverlapOf(const PIXA_View& va, const PixelRect& a, const PIXA_View& vb, const PixelRect& b) {
    if (a.IsEmpty() || b.IsEmpty()) return Overlap::None;
    const uint64_t aFirst = AddressOf(va, a.x0, a.y0), aEnd = AddressOf(va, a.x1, a.y1 - 1);
    const uint64_t bFirst = AddressOf(vb, b.x0, b.y0), bEnd = AddressOf(vb, b.x1, b.y1 - 1);
    if (aEnd <= bFirst || bEnd <= aFirst) return Overlap::None;
    const int64_t bytes = int64_t(AddressOf(vb, 0, 0) - AddressOf(va, 0, 0));
    if (va.stride != vb.stride || bytes % int64_t(sizeof(uint32_t)) != 0) return Overlap::Tangled;
    // Pixel (x, y) of a is pixel (u, v) of b when y * s + x = k + v * s + u,
    // k being the distance between the views' first pixels. With m = y - v:
    // m * s = k + (u - x), so some multiple of s in [lo, hi] must have its
    // m in [mLo, mHi].
    const int64_t s = va.stride, k = bytes / int64_t(sizeof(uint32_t));
    const int64_t lo = k + b.x0 - (a.x1 - 1), hi = k + (b.x1 - 1) - a.x0;
    const int64_t mLo = a.y0 - (b.y1 - 1), mHi = (a.y1 - 1) - b.y0;
    int64_t m = CeilDivide(lo, s);
    if (m < mLo) m = mLo;
    return m <= mHi && m * s <= hi ? Overlap::Ordered : Overlap::None;
}

}  // namespace pixa_detail
