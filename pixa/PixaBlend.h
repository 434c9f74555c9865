#pragma once
// Internal to the kit: the per-pixel blend of pixa/pixa.h's rules, chosen once
// per call by PixaDispatch so the inner loops carry no mode tests, and the
// small helpers every drawing file shares.

#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "pixa/PixaDraw.h"

namespace pixa_detail {

// Coordinates are limited to this before any loop uses them: far outside any
// bitmap, small enough that products of two stay exact in a double and
// 16.16 fixed point fits in int64.
constexpr double kCoordinateLimit = 1048576.0;

inline double LimitCoordinate(double v) {
    return v < -kCoordinateLimit ? -kCoordinateLimit : (v > kCoordinateLimit ? kCoordinateLimit : v);
}

inline bool AllFinite(std::initializer_list<float> values) {
    for (float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

inline uint32_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFFu; }

template <uint32_t Op>
inline uint32_t ApplyOp(uint32_t d, uint32_t s) {
    if constexpr (Op == PIXA_kCopy) {
        (void)d;
        return s;
    } else if constexpr (Op == PIXA_kAdd) {
        const uint32_t t = d + s;
        return t > 255u ? 255u : t;
    } else {
        if (s >= 255u) return 255u;
        const uint32_t t = d * 255u / (255u - s);
        return t > 255u ? 255u : t;
    }
}

// (d * (256 - c) + t * c + 128) >> 8 for c in 0..256: c = 256 gives t exactly.
inline uint32_t Mix(uint32_t d, uint32_t t, uint32_t c) { return (d * (256u - c) + t * c + 128u) >> 8; }

// The operation on the three colour channels at once (alpha bits left 0).
template <uint32_t Op>
inline uint32_t ApplyOpToColour(uint32_t d, uint32_t s) {
    if constexpr (Op == PIXA_kCopy) {
        (void)d;
        return s & 0x00FFFFFFu;
    } else if constexpr (Op == PIXA_kAdd) {
        // Red and blue in one word, green in another; a carry out of a
        // channel's byte saturates that channel to 255.
        const uint32_t rb = (d & 0x00FF00FFu) + (s & 0x00FF00FFu);
        const uint32_t g = (d & 0x0000FF00u) + (s & 0x0000FF00u);
        const uint32_t rbFull = ((rb & 0x01000100u) >> 8) * 0xFFu;
        const uint32_t gFull = ((g & 0x00010000u) >> 8) * 0xFFu;
        return ((rb | rbFull) & 0x00FF00FFu) | ((g | gFull) & 0x0000FF00u);
    } else {
        uint32_t out = 0;
        for (int shift = 0; shift <= 16; shift += 8)
            out |= ApplyOp<Op>(Channel(d, shift), Channel(s, shift)) << shift;
        return out;
    }
}

// Mix of the colour channels of d and t, two channels per multiply: each
// 16-bit lane holds at most 255 * 256 + 128, so lanes never carry.
inline uint32_t MixColour(uint32_t d, uint32_t t, uint32_t c) {
    const uint32_t inverse = 256u - c;
    const uint32_t rb = ((d & 0x00FF00FFu) * inverse + (t & 0x00FF00FFu) * c + 0x00800080u) >> 8;
    const uint32_t g = (((d >> 8) & 0xFFu) * inverse + ((t >> 8) & 0xFFu) * c + 0x80u) >> 8;
    return (rb & 0x00FF00FFu) | (g << 8);
}

// D combined with S at opacity o (1..256, already scaled by any coverage).
template <uint32_t Op, bool SourceAlpha>
inline uint32_t BlendPixel(uint32_t d, uint32_t s, uint32_t o) {
    if constexpr (!SourceAlpha) {
        if (Op == PIXA_kCopy && o == 256u) return s;
        const uint32_t da = d >> 24;
        const uint32_t a = Mix(da, ApplyOp<Op>(da, s >> 24), o);
        return (a << 24) | MixColour(d, ApplyOpToColour<Op>(d, s), o);
    } else {
        const uint32_t sa = s >> 24;
        if (Op == PIXA_kCopy && sa == 255u && o == 256u) return s;
        const uint32_t c = (o * sa + 127u) / 255u;
        if (c == 0) return d;
        const uint32_t da = d >> 24;
        // Source over for the alpha; over a see-through D the colour leans
        // further towards T, so a transparent D takes T whole.
        const uint32_t a = da + (((255u - da) * c + 128u) >> 8);
        uint32_t k = c;
        if (da != 255u) {
            k = (c * 255u + a / 2u) / a;
            if (k > 256u) k = 256u;
        }
        return (a << 24) | MixColour(d, ApplyOpToColour<Op>(d, s), k);
    }
}

template <uint32_t OpValue, bool SourceAlphaValue>
struct BlendTag {
    static constexpr uint32_t kOp = OpValue;
    static constexpr bool kSourceAlpha = SourceAlphaValue;
    static uint32_t Blend(uint32_t d, uint32_t s, uint32_t o) { return BlendPixel<OpValue, SourceAlphaValue>(d, s, o); }
};

// Calls body(BlendTag<op, sourceAlpha>{}) for the mode's operation; false
// (nothing called) for an unknown operation.
template <typename Body>
bool PixaDispatch(uint32_t mode, Body&& body) {
    const bool sourceAlpha = (mode & PIXA_kSourceAlpha) != 0;
    switch (mode & PIXA_kOperationMask) {
    case PIXA_kCopy:
        sourceAlpha ? body(BlendTag<PIXA_kCopy, true>{}) : body(BlendTag<PIXA_kCopy, false>{});
        return true;
    case PIXA_kAdd:
        sourceAlpha ? body(BlendTag<PIXA_kAdd, true>{}) : body(BlendTag<PIXA_kAdd, false>{});
        return true;
    case PIXA_kColourDodge:
        sourceAlpha ? body(BlendTag<PIXA_kColourDodge, true>{}) : body(BlendTag<PIXA_kColourDodge, false>{});
        return true;
    default:
        return false;
    }
}

// Rectangle [x0, x1) x [y0, y1) in a bitmap, after clipping.
struct PixelRect {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool IsEmpty() const { return x0 >= x1 || y0 >= y1; }
};

// (x, y, width, height) clipped to a view; 64-bit sums so huge inputs cannot wrap.
inline PixelRect ClipRect(const PIXA_View& view, int64_t x, int64_t y, int64_t width, int64_t height) {
    PixelRect r;
    if (width <= 0 || height <= 0) return r;
    const int64_t x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
    const int64_t x1 = x + width > view.width ? view.width : x + width;
    const int64_t y1 = y + height > view.height ? view.height : y + height;
    if (x0 >= x1 || y0 >= y1) return r;
    r.x0 = int32_t(x0);
    r.y0 = int32_t(y0);
    r.x1 = int32_t(x1);
    r.y1 = int32_t(y1);
    return r;
}

// Bilinear mix of four straight-alpha pixels, fx and fy in 0..255 (1/256
// steps). Colours are weighed by their alpha, so a transparent neighbour
// lends no colour to the edge of a picture.
inline uint32_t Bilinear(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t fx, uint32_t fy) {
    if ((fx | fy) == 0) return p00;
    const uint32_t w00 = (256u - fx) * (256u - fy), w10 = fx * (256u - fy);
    const uint32_t w01 = (256u - fx) * fy, w11 = fx * fy;
    if ((p00 & p10 & p01 & p11) >> 24 == 255u) {
        uint32_t out = 0xFF000000u;
        for (int shift = 0; shift <= 16; shift += 8) {
            const uint32_t sum = w00 * Channel(p00, shift) + w10 * Channel(p10, shift) +
                                 w01 * Channel(p01, shift) + w11 * Channel(p11, shift);
            out |= ((sum + 32768u) >> 16) << shift;
        }
        return out;
    }
    const uint32_t a00 = w00 * (p00 >> 24), a10 = w10 * (p10 >> 24);
    const uint32_t a01 = w01 * (p01 >> 24), a11 = w11 * (p11 >> 24);
    const uint32_t alphaSum = a00 + a10 + a01 + a11;  // at most 65536 * 255
    if (alphaSum == 0) return 0;
    uint32_t out = ((alphaSum + 32768u) >> 16) << 24;
    for (int shift = 0; shift <= 16; shift += 8) {
        // At most 255 * alphaSum + alphaSum / 2, below 2^32.
        const uint32_t sum = a00 * Channel(p00, shift) + a10 * Channel(p10, shift) +
                             a01 * Channel(p01, shift) + a11 * Channel(p11, shift);
        out |= ((sum + alphaSum / 2u) / alphaSum) << shift;
    }
    return out;
}

}  // namespace pixa_detail
