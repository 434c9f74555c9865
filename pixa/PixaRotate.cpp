// Rotated blit: every destination pixel inside the destination rectangle is
// mapped back into the source, so the cost is the rectangle's area whatever
// the angle, and nothing outside the rectangle is touched.

#include <algorithm>
#include <cmath>

#include "pixa/PixaBlend.h"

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

}  // namespace

void PIXA_RotatedBlit(const PIXA_View& dst, const PIXA_View& src, int32_t dstX, int32_t dstY, int32_t dstWidth,
                      int32_t dstHeight, float srcX, float srcY, float srcWidth, float srcHeight, float angle,
                      bool clipToSource, float weight, uint32_t mode, float centreOffsetX, float centreOffsetY) {
    const int32_t opacity = PIXA_Opacity(weight);
    if (opacity == 0 || !dst.IsValid() || !src.IsValid() || dst.pixels == src.pixels) return;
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
    // Inverse turn: source = anchor + scale * R(-angle) * (destination - pivot).
    const double c = std::cos(double(angle)), s = std::sin(double(angle));
    const int64_t duDx = ToFixed(scaleX * c), dvDx = ToFixed(-scaleY * s);
    const SampleRegion region = MakeRegion(src, clipToSource, sx, sy, sw, sh);
    if (region.x0 >= region.x1 || region.y0 >= region.y1) return;
    const bool bilinear = (mode & PIXA_kBilinear) != 0;

    PixaDispatch(mode, [&](auto tag) {
        using Tag = decltype(tag);
        for (int32_t y = target.y0; y < target.y1; ++y) {
            const double relX = target.x0 + 0.5 - pivotX, relY = y + 0.5 - pivotY;
            int64_t u = ToFixed(anchorX + scaleX * (c * relX + s * relY));
            int64_t v = ToFixed(anchorY + scaleY * (-s * relX + c * relY));
            uint32_t* d = dst.Row(y);
            for (int32_t x = target.x0; x < target.x1; ++x, u += duDx, v += dvDx) {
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
