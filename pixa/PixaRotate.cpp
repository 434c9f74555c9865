// Rotated blit: every destination pixel inside the destination rectangle is
// mapped back into the source, so the cost is the rectangle's area whatever
// the angle, and nothing outside the rectangle is touched.

#include <algorithm>
#include <cmath>

#include "pixa/PixaBlend.h"
#include "pixa/PixaOverlap.h"

using namespace pixa_detail;

namespace {

constexpr int64_t kOne = 65536;  // 1.0 in 16.16

int64_t ToFixed(double v) { return int64_t(std::llround(v * double(kOne))); }

// The part of the source that samples may come from, [x0, x1) x [y0, y1).
struct SampleRegion {
    int32_t x0, y0, x1, y1;
    bool Contains(int64_t x, int64_t y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

SampleRegion MakeRegion(const PIXA_View& src, bool clipToSource, double sx, double sy, double sw, double sh) {
    SampleRegion r{0, 0, src.width, src.height};
    if (!clipToSource) return r;
    r.x0 = int32_t(std::clamp<double>(std::floor(sx), 0, src.width));
    r.y0 = int32_t(std::clamp<double>(std::floor(sy), 0, src.height));
    r.x1 = int32_t(std::clamp<double>(std::ceil(sx + sw), r.x0, src.width));
    r.y1 = int32_t(std::clamp<double>(std::ceil(sy + sh), r.y0, src.height));
    return r;
}

// Source pixel at (x, y), transparent outside the region.
uint32_t Fetch(const PIXA_View& src, const SampleRegion& region, int64_t x, int64_t y) {
    return region.Contains(x, y) ? src.Row(int32_t(y))[x] : 0u;
}

uint32_t SampleBilinear(const PIXA_View& src, const SampleRegion& region, int64_t u, int64_t v) {
    const int64_t ub = u - kOne / 2, vb = v - kOne / 2;
    const int64_t x = ub >> 16, y = vb >> 16;
    const uint32_t fx = uint32_t(ub >> 8) & 0xFFu, fy = uint32_t(vb >> 8) & 0xFFu;
    if (x >= region.x0 && x + 1 < region.x1 && y >= region.y0 && y + 1 < region.y1) {
        const uint32_t* r0 = src.Row(int32_t(y)) + x;
        const uint32_t* r1 = src.Row(int32_t(y) + 1) + x;
        return Bilinear(r0[0], r0[1], r1[0], r1[1], fx, fy);
    }
    return Bilinear(Fetch(src, region, x, y), Fetch(src, region, x + 1, y), Fetch(src, region, x, y + 1),
                    Fetch(src, region, x + 1, y + 1), fx, fy);
}

// Whether a bilinear sample at (u, v) touches the region at all.
bool TouchesRegion(const SampleRegion& region, int64_t u, int64_t v) {
    const int64_t x = (u - kOne / 2) >> 16, y = (v - kOne / 2) >> 16;
    return x + 1 >= region.x0 && x < region.x1 && y + 1 >= region.y0 && y < region.y1;
}

// Where the samples of a destination rectangle come from: destination row y
// starts at RowStart(y) in the source (16.16) and each pixel to the right
// steps by (duDx, dvDx).
struct SampleWalk {
    double pivotX, pivotY, anchorX, anchorY, scaleX, scaleY, c, s;
    int64_t duDx, dvDx;
    int32_t x0;  // first destination column

    // Inverse turn: source = anchor + scale * R(-angle) * (destination - pivot).
    void RowStart(int32_t y, int64_t* u, int64_t* v) const {
        const double relX = x0 + 0.5 - pivotX, relY = y + 0.5 - pivotY;
        *u = ToFixed(anchorX + scaleX * (c * relX + s * relY));
        *v = ToFixed(anchorY + scaleY * (-s * relX + c * relY));
    }
};

// First and last source pixel (inclusive) of one axis that samples between
// the positions lo and hi weigh. Bilinear weighs the right or lower neighbour
// only when the position is off the pixel's centre.
void InfluenceSpan(int64_t lo, int64_t hi, bool bilinear, int64_t* first, int64_t* last) {
    if (!bilinear) {
        *first = lo >> 16;
        *last = hi >> 16;
        return;
    }
    const int64_t loShifted = lo - kOne / 2, hiShifted = hi - kOne / 2;
    *first = loShifted >> 16;
    *last = (hiShifted >> 16) + (((hiShifted >> 8) & 0xFF) != 0 ? 1 : 0);
}

// The source pixels the samples of the rectangle weigh, cut to the sample
// region. The walk is linear along a row and each row starts further along
// than the one before, so the ends of the first and last rows bound it.
PixelRect SampledBox(const PixelRect& target, const SampleRegion& region, bool bilinear, const SampleWalk& walk) {
    int64_t uMin = 0, uMax = 0, vMin = 0, vMax = 0;
    bool first = true;
    const int64_t steps = target.x1 - 1 - target.x0;
    for (int32_t y : {target.y0, target.y1 - 1}) {
        int64_t u = 0, v = 0;
        walk.RowStart(y, &u, &v);
        for (int64_t n : {int64_t(0), steps}) {
            const int64_t pu = u + n * walk.duDx, pv = v + n * walk.dvDx;
            uMin = first ? pu : std::min(uMin, pu);
            uMax = first ? pu : std::max(uMax, pu);
            vMin = first ? pv : std::min(vMin, pv);
            vMax = first ? pv : std::max(vMax, pv);
            first = false;
        }
    }
    int64_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    InfluenceSpan(uMin, uMax, bilinear, &x0, &x1);
    InfluenceSpan(vMin, vMax, bilinear, &y0, &y1);
    PixelRect box;
    box.x0 = int32_t(std::clamp<int64_t>(x0, region.x0, region.x1));
    box.x1 = int32_t(std::clamp<int64_t>(x1 + 1, box.x0, region.x1));
    box.y0 = int32_t(std::clamp<int64_t>(y0, region.y0, region.y1));
    box.y1 = int32_t(std::clamp<int64_t>(y1 + 1, box.y0, region.y1));
    return box;
}

}  // namespace

void PIXA_RotatedBlit(const PIXA_View& dst, const PIXA_View& src, int32_t dstX, int32_t dstY, int32_t dstWidth,
                      int32_t dstHeight, float srcX, float srcY, float srcWidth, float srcHeight, float angle,
                      bool clipToSource, float weight, uint32_t mode, float centreOffsetX, float centreOffsetY) {
    const int32_t opacity = PIXA_Opacity(weight);
    if (opacity == 0 || !dst.IsValid() || !src.IsValid()) return;
    if (!AllFinite({srcX, srcY, srcWidth, srcHeight, angle, centreOffsetX, centreOffsetY})) return;
    if (dstWidth <= 0 || dstHeight <= 0 || !(srcWidth > 0.0f) || !(srcHeight > 0.0f)) return;
    const PixelRect target = ClipRect(dst, dstX, dstY, dstWidth, dstHeight);
    if (target.IsEmpty()) return;

    const double sx = LimitCoordinate(srcX), sy = LimitCoordinate(srcY);
    const double sw = LimitCoordinate(srcWidth), sh = LimitCoordinate(srcHeight);
    const double offX = LimitCoordinate(centreOffsetX), offY = LimitCoordinate(centreOffsetY);
    const double scaleX = sw / dstWidth, scaleY = sh / dstHeight;
    // The pivot in the destination and the source point that stays on it.
    const double pivotX = dstX + dstWidth / 2.0 + offX, pivotY = dstY + dstHeight / 2.0 + offY;
    const double anchorX = sx + sw / 2.0 + offX * scaleX, anchorY = sy + sh / 2.0 + offY * scaleY;
    const double c = std::cos(double(angle)), s = std::sin(double(angle));
    const SampleWalk walk{pivotX, pivotY, anchorX, anchorY, scaleX, scaleY, c, s,
                          ToFixed(scaleX * c), ToFixed(-scaleY * s), target.x0};
    const SampleRegion region = MakeRegion(src, clipToSource, sx, sy, sw, sh);
    if (region.x0 >= region.x1 || region.y0 >= region.y1) return;
    const bool bilinear = (mode & PIXA_kBilinear) != 0;
    if (OverlapOf(dst, target, src, SampledBox(target, region, bilinear, walk)) != Overlap::None) return;

    PixaDispatch(mode, [&](auto tag) {
        using Tag = decltype(tag);
        for (int32_t y = target.y0; y < target.y1; ++y) {
            int64_t u = 0, v = 0;
            walk.RowStart(y, &u, &v);
            uint32_t* d = dst.Row(y);
            for (int32_t x = target.x0; x < target.x1; ++x, u += walk.duDx, v += walk.dvDx) {
                uint32_t sample;
                if (bilinear) {
                    if (!TouchesRegion(region, u, v)) continue;
                    sample = SampleBilinear(src, region, u, v);
                } else {
                    const int64_t ix = u >> 16, iy = v >> 16;
                    if (!region.Contains(ix, iy)) continue;
                    sample = src.Row(int32_t(iy))[ix];
                }
                d[x] = Tag::Blend(d[x], sample, uint32_t(opacity));
            }
        }
    });
}
