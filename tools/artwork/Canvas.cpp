/*
 * Implements the floating-point canvas. Each shape call builds a coverage function from a signed
 * distance and hands it, with a paint, to Shade. Shade visits every pixel centre in the clipped
 * bounding box and composites through Blend into pixels_, which holds four premultiplied floats
 * per pixel in row-major order. At divides the colour back out for Draw and WritePng, while Crop
 * copies the raw premultiplied values. The colour helpers and paint factories produce the values
 * and closures that the shapes consume.
 */
#include "tools/artwork/Canvas.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace art {

namespace {

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Coverage from a signed distance (negative inside) over an edge soft pixels wide.
float EdgeCoverage(float distance, float soft) { return Clamp01(0.5f - distance / soft); }

// Signed distance to a rounded rectangle. q is the offset from the centre beyond an inner
// rectangle shrunk by radius on each side. Outside the corners it is the length of q's positive
// parts; inside, the larger axis. Subtracting radius rounds the corners. Example: x=y=0, w=h=10,
// radius 2, point (5,12): qx=-3, qy=4, length 4, minus 2 gives 2, which is two pixels below the
// bottom edge.
float RoundRectDistance(float px, float py, float x, float y, float w, float h, float radius) {
    const float cx = x + w * 0.5f, cy = y + h * 0.5f;
    const float qx = std::fabs(px - cx) - (w * 0.5f - radius);
    const float qy = std::fabs(py - cy) - (h * 0.5f - radius);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Projects the point onto the segment and clamps t so that points beyond either end measure to
// that endpoint. A zero-length segment keeps t=0, so the result is the distance to the start
// point.
float SegmentDistance(float px, float py, float x0, float y0, float x1, float y1) {
    const float dx = x1 - x0, dy = y1 - y0;
    const float length2 = dx * dx + dy * dy;
    float t = length2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / length2 : 0.0f;
    t = Clamp01(t);
    const float ex = px - (x0 + t * dx), ey = py - (y0 + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

// Clamps before scaling and rounds to nearest, so 0.5 becomes 128 and values above 1 saturate at
// 255.
uint8_t ToByte(float v) { return uint8_t(std::lround(Clamp01(v) * 255.0f)); }

}  // namespace

// Extracts each byte and scales it into 0..1. Example: 0x336699 gives r=51/255=0.2, g=0.4, b=0.6.
Colour Hex(uint32_t rgb, float alpha) {
    return Colour{float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f, float(rgb & 0xFF) / 255.0f,
                  alpha};
}

// Linear interpolation of all four channels, alpha included. t is not clamped here; the paint
// factories below clamp it before calling.
Colour Mix(const Colour& a, const Colour& b, float t) {
    return Colour{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Colour WithAlpha(Colour c, float alpha) {
    c.a = alpha;
    return c;
}

Paint Solid(const Colour& c) {
    return [c](float, float) { return c; };
}

// t runs from 0 at y0 to 1 at y1 and is clamped, so rows above y0 get top and rows below y1 get
// bottom. Example: y0=0, y1=100, y=25 gives a quarter of the way to bottom.
Paint VerticalGradient(float y0, const Colour& top, float y1, const Colour& bottom) {
    return [=](float, float y) { return Mix(top, bottom, Clamp01((y - y0) / (y1 - y0))); };
}

// Blends by distance from the centre over r. Points at or beyond r take outer.
Paint RadialGradient(float cx, float cy, float r, const Colour& inner, const Colour& outer) {
    return [=](float x, float y) {
        const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
        return Mix(inner, outer, Clamp01(d / r));
    };
}

// Sizes below 1 are raised to 1, so the pixel buffer is never empty. Every pixel starts as
// transparent zeros.
Canvas::Canvas(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), pixels_(size_t(width_) * size_t(height_) * 4, 0.0f) {}

// Source-over compositing in premultiplied form, with the paint's alpha scaled by coverage.
// Coordinates off the canvas are ignored, so shapes may overhang the edges. Example: white at
// alpha 0.5 over a transparent pixel stores 0.5 in all four channels.
void Canvas::Blend(int x, int y, const Colour& c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const float alpha = Clamp01(c.a * coverage);
    if (alpha <= 0) return;
    float* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    p[0] = c.r * alpha + p[0] * (1 - alpha);
    p[1] = c.g * alpha + p[1] * (1 - alpha);
    p[2] = c.b * alpha + p[2] * (1 - alpha);
    p[3] = alpha + p[3] * (1 - alpha);
}

// Undoes the premultiplication. A pixel with zero alpha returns transparent black instead of
// dividing by zero.
Colour Canvas::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Colour{0, 0, 0, 0};
    const float* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    if (p[3] <= 0) return Colour{0, 0, 0, 0};
    return Colour{p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

// The bounds are floored and ceiled to whole pixels, then clipped to the canvas. For example, left
// 2.3 and right 4.1 visit x=2..4. Coverage and paint are sampled at pixel centres, and paint is
// evaluated only where coverage is positive.
void Canvas::Shade(float left, float top, float right, float bottom, const Paint& paint,
                   const std::function<float(float, float)>& coverage) {
    const int x0 = std::max(0, int(std::floor(left))), y0 = std::max(0, int(std::floor(top)));
    const int x1 = std::min(width_, int(std::ceil(right))), y1 = std::min(height_, int(std::ceil(bottom)));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            const float c = coverage(px, py);
            if (c > 0) Blend(x, y, paint(px, py), c);
        }
    }
}

void Canvas::Fill(const Paint& paint) {
    Shade(0, 0, float(width_), float(height_), paint, [](float, float) { return 1.0f; });
}

// EdgeCoverage fades across a band soft pixels wide, centred on radius r. Reaching r+soft keeps
// the whole band inside the shaded box.
void Canvas::Disc(float cx, float cy, float r, const Paint& paint, float soft) {
    const float reach = r + soft;
    Shade(cx - reach, cy - reach, cx + reach, cy + reach, paint, [=](float x, float y) {
        return EdgeCoverage(std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) - r, soft);
    });
}

// Covers a band width wide centred on the circle of radius r, with a one-pixel antialiased edge on
// each side.
void Canvas::Ring(float cx, float cy, float r, float width, const Paint& paint) {
    const float reach = r + width;
    Shade(cx - reach, cy - reach, cx + reach, cy + reach, paint, [=](float x, float y) {
        const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
        return EdgeCoverage(std::fabs(d - r) - width * 0.5f, 1.0f);
    });
}

// The endpoints use the same convention as the atan2(dx, -dy) below: sine gives x and minus cosine
// gives y, so angle 0 is straight up. For example, a0=0 puts the start point at (cx, cy-r). The
// range test compares a0 and a1 with atan2's result, which lies in -π..π. Outside the range, the
// distance to the nearer endpoint produces round caps of radius width/2.
void Canvas::Arc(float cx, float cy, float r, float width, float a0, float a1, const Paint& paint) {
    const float reach = r + width;
    const float half = width * 0.5f;
    const float sx = cx + std::sin(a0) * r, sy = cy - std::cos(a0) * r;
    const float ex = cx + std::sin(a1) * r, ey = cy - std::cos(a1) * r;
    Shade(cx - reach, cy - reach, cx + reach, cy + reach, paint, [=](float x, float y) {
        const float dx = x - cx, dy = y - cy;
        const float angle = std::atan2(dx, -dy);  // 0 up, clockwise positive
        float d;
        if (angle >= a0 && angle <= a1) {
            d = std::fabs(std::sqrt(dx * dx + dy * dy) - r) - half;
        } else {
            const float ds = std::sqrt((x - sx) * (x - sx) + (y - sy) * (y - sy));
            const float de = std::sqrt((x - ex) * (x - ex) + (y - ey) * (y - ey));
            d = std::min(ds, de) - half;
        }
        return EdgeCoverage(d, 1.0f);
    });
}

// Reaches width+soft around the segment's box, which covers the half width plus the soft band.
// Measuring distance to the segment gives round ends.
void Canvas::Line(float x0, float y0, float x1, float y1, float width, const Paint& paint, float soft) {
    const float reach = width + soft;
    Shade(std::min(x0, x1) - reach, std::min(y0, y1) - reach, std::max(x0, x1) + reach, std::max(y0, y1) + reach,
          paint, [=](float x, float y) { return EdgeCoverage(SegmentDistance(x, y, x0, y0, x1, y1) - width * 0.5f, soft); });
}

// The box grows by soft on every side so that the outer half of the falloff is drawn.
void Canvas::RoundRect(float x, float y, float w, float h, float radius, const Paint& paint, float soft) {
    Shade(x - soft, y - soft, x + w + soft, y + h + soft, paint,
          [=](float px, float py) { return EdgeCoverage(RoundRectDistance(px, py, x, y, w, h, radius), soft); });
}

// Coverage is the minimum of two tests: inside the outer edge (d<0), and outside an inner edge
// width pixels in (d>-width). Example with width 2: d=-1 gives full coverage on both, while d=-3
// makes the second test 0.
void Canvas::RoundRectOutline(float x, float y, float w, float h, float radius, float width, const Paint& paint) {
    Shade(x - 1, y - 1, x + w + 1, y + h + 1, paint, [=](float px, float py) {
        const float d = RoundRectDistance(px, py, x, y, w, h, radius);
        return std::min(EdgeCoverage(d, 1.0f), EdgeCoverage(-d - width, 1.0f));
    });
}

// Deterministic for a given seed. The generator advances in row-major order, with one draw per row
// and two per pixel, so changing the rectangle changes the whole pattern. Drift keeps 0.92 of its
// previous value each pixel, giving streaks along the row. A positive v lightens with white and a
// negative v darkens with black, at coverage |v|.
void Canvas::Grain(float left, float top, float right, float bottom, float strength, uint32_t seed) {
    // Streaks: each row gets a slowly varying brightness from a seeded
    // generator, plus a little per-pixel noise.
    uint32_t state = seed * 2654435761u + 1u;
    auto next = [&state]() {
        state = state * 1664525u + 1013904223u;
        // Uses the top 24 bits of the state, scaled into [0,1).
        return float(state >> 8) / float(1u << 24);
    };
    const int x0 = std::max(0, int(left)), x1 = std::min(width_, int(right));
    const int y0 = std::max(0, int(top)), y1 = std::min(height_, int(bottom));
    for (int y = y0; y < y1; ++y) {
        const float rowLevel = next() - 0.5f;
        float drift = 0;
        for (int x = x0; x < x1; ++x) {
            drift = drift * 0.92f + (next() - 0.5f) * 0.08f;
            const float v = (rowLevel * 0.6f + drift * 2.0f + (next() - 0.5f) * 0.3f) * strength;
            if (v > 0)
                Blend(x, y, Colour{1, 1, 1, 1}, v);
            else
                Blend(x, y, Colour{0, 0, 0, 1}, -v);
        }
    }
}

// Reads straight colour through At and blends it at full coverage, so the source alpha becomes the
// blend alpha. Transparent source pixels are skipped. Offsets that fall off this canvas are
// clipped by Blend.
void Canvas::Draw(const Canvas& other, int x, int y) {
    for (int sy = 0; sy < other.height_; ++sy) {
        for (int sx = 0; sx < other.width_; ++sx) {
            const Colour c = other.At(sx, sy);
            if (c.a > 0) Blend(x + sx, y + sy, c, 1.0f);
        }
    }
}

// Copies premultiplied values unchanged. Parts of the rectangle outside this canvas stay
// transparent in the result.
Canvas Canvas::Crop(int x, int y, int w, int h) const {
    Canvas out(w, h);
    for (int sy = 0; sy < h; ++sy)
        for (int sx = 0; sx < w; ++sx)
            if (x + sx >= 0 && y + sy >= 0 && x + sx < width_ && y + sy < height_)
                std::copy_n(&pixels_[(size_t(y + sy) * size_t(width_) + size_t(x + sx)) * 4], 4,
                            &out.pixels_[(size_t(sy) * size_t(w) + size_t(sx)) * 4]);
    return out;
}

// Writes straight (unpremultiplied) 8-bit RGBA, one row at a time, through At.
bool Canvas::WritePng(const std::string& path) const {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        std::fprintf(stderr, "artwork: cannot write %s\n", path.c_str());
        return false;
    }
    std::vector<uint8_t> row(size_t(width_) * 4);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to setjmp. volatile keeps ok's value valid after that
    // jump, so both paths reach the destroy and fclose below.
    volatile bool ok = false;
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, out);
        png_set_IHDR(png, info, png_uint_32(width_), png_uint_32(height_), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png, 9);
        png_write_info(png, info);
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                const Colour c = At(x, y);
                row[size_t(x) * 4 + 0] = ToByte(c.r);
                row[size_t(x) * 4 + 1] = ToByte(c.g);
                row[size_t(x) * 4 + 2] = ToByte(c.b);
                row[size_t(x) * 4 + 3] = ToByte(c.a);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    const bool closed = std::fclose(out) == 0;
    if (!ok || !closed) std::fprintf(stderr, "artwork: writing %s failed\n", path.c_str());
    return ok && closed;
}

// Every frame is placed at i times the first frame's height. An empty list gives a 1x1 transparent
// canvas.
Canvas StackVertically(const std::vector<Canvas>& frames) {
    if (frames.empty()) return Canvas(1, 1);
    const int w = frames[0].Width(), h = frames[0].Height();
    Canvas strip(w, h * int(frames.size()));
    for (size_t i = 0; i < frames.size(); ++i) strip.Draw(frames[i], 0, int(i) * h);
    return strip;
}

}  // namespace art
