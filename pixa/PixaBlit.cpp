// Plain and scaled blits, copy and masked clear.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "pixa/PixaBlend.h"
#include "pixa/PixaOverlap.h"

using namespace pixa_detail;

int32_t PIXA_Opacity(float weight) {
    if (!(weight > 0.0f)) return 0;  // also NaN
    if (weight >= 1.0f) return 256;
    return int32_t(weight * 256.0f);
}

namespace {

// The source and destination rectangles of a blit after clipping to both.
struct BlitRects {
    PixelRect dst;
    int32_t srcX = 0, srcY = 0;
};

BlitRects ClipBlit(const PIXA_View& dst, const PIXA_View& src, int64_t dstX, int64_t dstY, int64_t srcX,
                   int64_t srcY, int64_t width, int64_t height) {
    BlitRects r;
    // Cut what lies left of or above either bitmap from both rectangles.
    const int64_t cutLeft = std::max<int64_t>({0, -srcX, -dstX});
    const int64_t cutTop = std::max<int64_t>({0, -srcY, -dstY});
    srcX += cutLeft;
    dstX += cutLeft;
    width -= cutLeft;
    srcY += cutTop;
    dstY += cutTop;
    height -= cutTop;
    width = std::min<int64_t>({width, int64_t(src.width) - srcX, int64_t(dst.width) - dstX});
    height = std::min<int64_t>({height, int64_t(src.height) - srcY, int64_t(dst.height) - dstY});
    if (width <= 0 || height <= 0) return r;
    r.dst = PixelRect{int32_t(dstX), int32_t(dstY), int32_t(dstX + width), int32_t(dstY + height)};
    r.srcX = int32_t(srcX);
    r.srcY = int32_t(srcY);
    return r;
}

PixelRect SourceRect(const BlitRects& r) {
    return PixelRect{r.srcX, r.srcY, r.srcX + (r.dst.x1 - r.dst.x0), r.srcY + (r.dst.y1 - r.dst.y0)};
}

// Plain copy of the clipped rectangle. Rows that are whole and back to back in
// both views are one block; overlapping rows are moved, last row first when
// the destination lies after the source.
void CopyRows(const PIXA_View& dst, const PIXA_View& src, const BlitRects& r, bool overlapping, bool backwards) {
    const int32_t w = r.dst.x1 - r.dst.x0, h = r.dst.y1 - r.dst.y0;
    const size_t rowBytes = size_t(w) * sizeof(uint32_t);
    const uint32_t* from = src.Row(r.srcY) + r.srcX;
    uint32_t* to = dst.Row(r.dst.y0) + r.dst.x0;
    if (w == dst.stride && w == src.stride) {
        if (overlapping)
            std::memmove(to, from, rowBytes * size_t(h));
        else
            std::memcpy(to, from, rowBytes * size_t(h));
        return;
    }
    for (int32_t i = 0; i < h; ++i) {
        const int32_t row = backwards ? h - 1 - i : i;
        if (overlapping)
            std::memmove(dst.Row(r.dst.y0 + row) + r.dst.x0, src.Row(r.srcY + row) + r.srcX, rowBytes);
        else
            std::memcpy(dst.Row(r.dst.y0 + row) + r.dst.x0, src.Row(r.srcY + row) + r.srcX, rowBytes);
    }
}

constexpr int64_t kOne = 65536;  // 1.0 in 16.16

int64_t ToFixed(double v) { return int64_t(std::llround(v * double(kOne))); }

int32_t Limit(int64_t v, int32_t lo, int32_t hi) { return int32_t(v < lo ? lo : (v > hi ? hi : v)); }

int64_t LimitDouble(double v, int64_t lo, int64_t hi) {
    return v < double(lo) ? lo : (v > double(hi) ? hi : int64_t(v));
}

// One axis of a scaled blit: the destination pixels [first, last) to draw,
// the source position of the first one and the step per pixel (16.16), and
// the span the bilinear neighbours are held to.
struct ScaleAxis {
    int32_t first = 0, last = 0;
    int64_t start = 0, step = 0;
    int32_t spanLo = 0, spanHi = 0;
};

// Destination pixel i (from dstPos) samples the source at
// srcPos + (i - dstPos + 0.5) * scale; only pixels inside [targetLo,
// targetHi) whose sample lies in [0, bitmapSize) are drawn. The range is
// found in floating point, then trimmed so the fixed-point walk stays inside.
ScaleAxis MakeAxis(double srcPos, double srcSize, int64_t dstPos, int32_t dstSize, int32_t bitmapSize,
                   int32_t targetLo, int32_t targetHi) {
    ScaleAxis axis;
    const double scale = srcSize / dstSize;
    const double lo = double(dstPos) + std::ceil((0.0 - srcPos) / scale - 0.5);
    const double hi = double(dstPos) + std::ceil((double(bitmapSize) - srcPos) / scale - 0.5);
    int64_t first = LimitDouble(lo, targetLo, targetHi), last = LimitDouble(hi, first, targetHi);
    axis.step = ToFixed(scale);
    axis.start = ToFixed(srcPos + (double(first - dstPos) + 0.5) * scale);
    const int64_t end = int64_t(bitmapSize) * kOne;
    while (first < last && axis.start < 0) {
        ++first;
        axis.start += axis.step;
    }
    while (first < last && axis.start + (last - 1 - first) * axis.step >= end) --last;
    axis.first = int32_t(first);
    axis.last = int32_t(last);
    axis.spanLo = Limit(int64_t(std::floor(srcPos)), 0, bitmapSize - 1);
    axis.spanHi = Limit(int64_t(std::ceil(srcPos + srcSize)) - 1, axis.spanLo, bitmapSize - 1);
    return axis;
}

// The source pixels [lo, hi) one axis of a scaled blit reads, bilinear
// neighbours included. The axis must draw at least one pixel.
struct SourceSpan {
    int32_t lo, hi;
};

SourceSpan SampledSpan(const ScaleAxis& axis, bool bilinear) {
    const int64_t first = axis.start, last = axis.start + int64_t(axis.last - 1 - axis.first) * axis.step;
    if (!bilinear) return SourceSpan{int32_t(first >> 16), int32_t(last >> 16) + 1};
    return SourceSpan{Limit((first - kOne / 2) >> 16, axis.spanLo, axis.spanHi),
                      Limit(((last - kOne / 2) >> 16) + 1, axis.spanLo, axis.spanHi) + 1};
}

}  // namespace

void PIXA_Blit(const PIXA_View& dst, const PIXA_View& src, int32_t dstX, int32_t dstY, int32_t srcX,
               int32_t srcY, int32_t width, int32_t height, float weight, uint32_t mode) {
    const int32_t opacity = PIXA_Opacity(weight);
    if (opacity == 0 || !dst.IsValid() || !src.IsValid()) return;
    const BlitRects r = ClipBlit(dst, src, dstX, dstY, srcX, srcY, width, height);
    if (r.dst.IsEmpty()) return;
    const Overlap overlap = OverlapOf(dst, r.dst, src, SourceRect(r));
    if (overlap == Overlap::Tangled) return;
    // Every destination pixel lies the same distance from its source pixel;
    // when that is forward in memory, walking backwards reads each source
    // pixel before it is written over.
    const bool overlapping = overlap == Overlap::Ordered;
    const bool backwards = overlapping && AddressOf(dst, r.dst.x0, r.dst.y0) > AddressOf(src, r.srcX, r.srcY);
    const int32_t w = r.dst.x1 - r.dst.x0, h = r.dst.y1 - r.dst.y0;
    PixaDispatch(mode, [&](auto tag) {
        using Tag = decltype(tag);
        if (Tag::kOp == PIXA_kCopy && !Tag::kSourceAlpha && opacity == 256) {
            CopyRows(dst, src, r, overlapping, backwards);
            return;
        }
        const uint32_t o = uint32_t(opacity);
        for (int32_t i = 0; i < h; ++i) {
            const int32_t row = backwards ? h - 1 - i : i;
            const uint32_t* s = src.Row(r.srcY + row) + r.srcX;
            uint32_t* d = dst.Row(r.dst.y0 + row) + r.dst.x0;
            if (backwards)
                for (int32_t x = w - 1; x >= 0; --x) d[x] = Tag::Blend(d[x], s[x], o);
            else
                for (int32_t x = 0; x < w; ++x) d[x] = Tag::Blend(d[x], s[x], o);
        }
    });
}

void PIXA_ScaledBlit(const PIXA_View& dst, const PIXA_View& src, int32_t dstX, int32_t dstY, int32_t dstWidth,
                     int32_t dstHeight, float srcX, float srcY, float srcWidth, float srcHeight, float weight,
                     uint32_t mode) {
    const int32_t opacity = PIXA_Opacity(weight);
    if (opacity == 0 || !dst.IsValid() || !src.IsValid()) return;
    if (!AllFinite({srcX, srcY, srcWidth, srcHeight}) || dstWidth <= 0 || dstHeight <= 0) return;
    if (!(srcWidth > 0.0f) || !(srcHeight > 0.0f)) return;
    const PixelRect target = ClipRect(dst, dstX, dstY, dstWidth, dstHeight);
    if (target.IsEmpty()) return;
    const ScaleAxis ax = MakeAxis(LimitCoordinate(srcX), LimitCoordinate(srcWidth), dstX, dstWidth, src.width,
                                  target.x0, target.x1);
    const ScaleAxis ay = MakeAxis(LimitCoordinate(srcY), LimitCoordinate(srcHeight), dstY, dstHeight, src.height,
                                  target.y0, target.y1);
    const int32_t x0 = ax.first, x1 = ax.last, y0 = ay.first, y1 = ay.last;
    if (x0 >= x1 || y0 >= y1) return;
    const bool bilinear = (mode & PIXA_kBilinear) != 0;
    const SourceSpan sx = SampledSpan(ax, bilinear), sy = SampledSpan(ay, bilinear);
    if (OverlapOf(dst, PixelRect{x0, y0, x1, y1}, src, PixelRect{sx.lo, sy.lo, sx.hi, sy.hi}) != Overlap::None)
        return;
    PixaDispatch(mode, [&](auto tag) {
        using Tag = decltype(tag);
        for (int32_t y = y0; y < y1; ++y) {
            const int64_t v = ay.start + int64_t(y - y0) * ay.step;
            uint32_t* d = dst.Row(y);
            int64_t u = ax.start;
            if (!bilinear) {
                const uint32_t* s = src.Row(int32_t(v >> 16));
                for (int32_t x = x0; x < x1; ++x, u += ax.step)
                    d[x] = Tag::Blend(d[x], s[u >> 16], uint32_t(opacity));
                continue;
            }
            const int64_t vb = v - kOne / 2;
            const uint32_t fy = uint32_t(vb >> 8) & 0xFFu;
            const uint32_t* s0 = src.Row(Limit(vb >> 16, ay.spanLo, ay.spanHi));
            const uint32_t* s1 = src.Row(Limit((vb >> 16) + 1, ay.spanLo, ay.spanHi));
            for (int32_t x = x0; x < x1; ++x, u += ax.step) {
                const int64_t ub = u - kOne / 2;
                const uint32_t fx = uint32_t(ub >> 8) & 0xFFu;
                const int32_t c0 = Limit(ub >> 16, ax.spanLo, ax.spanHi);
                const int32_t c1 = Limit((ub >> 16) + 1, ax.spanLo, ax.spanHi);
                const uint32_t sample = Bilinear(s0[c0], s0[c1], s1[c0], s1[c1], fx, fy);
                d[x] = Tag::Blend(d[x], sample, uint32_t(opacity));
            }
        }
    });
}

bool PIXA_Copy(PIXA_IBitmap* dst, const PIXA_View& src) {
    if (dst == nullptr) return false;
    if (!src.IsValid()) return dst->Resize(0, 0);
    const PIXA_View& own = dst->View();
    if (own.pixels == src.pixels && own.width == src.width && own.height == src.height && own.stride == src.stride)
        return true;
    // A view into dst's own memory (row padding included) would be freed by
    // the resize before it is read.
    if (OverlapOf(own, PixelRect{0, 0, own.stride, own.height}, src, PixelRect{0, 0, src.width, src.height}) !=
        Overlap::None)
        return false;
    if ((dst->Width() != src.width || dst->Height() != src.height) && !dst->Resize(src.width, src.height))
        return false;
    const PIXA_View& d = dst->View();
    for (int32_t y = 0; y < src.height; ++y)
        std::memcpy(d.Row(y), src.Row(y), size_t(src.width) * sizeof(uint32_t));
    return true;
}

void PIXA_MaskedClear(const PIXA_View& dst, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t mask,
                      uint32_t bits) {
    if (!dst.IsValid()) return;
    const PixelRect r = ClipRect(dst, x, y, width, height);
    for (int32_t row = r.y0; row < r.y1; ++row) {
        uint32_t* p = dst.Row(row);
        for (int32_t col = r.x0; col < r.x1; ++col) p[col] = (p[col] & mask) | bits;
    }
}
