// Hue, saturation and value shift. Hue runs in 384 steps per turn (64 per
// sixth), saturation and value in 0..255, all integer so the result is the
// same in every build.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "pixa/PixaBlend.h"

using namespace pixa_detail;

namespace {

constexpr int kHueSteps = 384;
constexpr int kSixth = 64;

struct Hsv {
    int h, s, v;
};

// Rounds to the nearest integer, halves away from zero, for a positive denominator: 5/2 gives 3
// and -5/2 gives -3. The sign is split off so that truncating integer division cannot pull
// negative results toward zero.
int RoundedRatio(int numerator, int denominator) {
    const int half = denominator / 2;
    return numerator >= 0 ? (numerator + half) / denominator : -((-numerator + half) / denominator);
}

// Value is the largest channel, and saturation is delta / max scaled to 0..255 and rounded. Hue
// counts 64 steps per sixth, measured from the base of the sixth whose channel is largest. For
// (255, 128, 0): delta is 255 and hue is (8192 + 127) / 255 = 32, half a sixth.
Hsv ToHsv(int r, int g, int b) {
    const int max = std::max({r, g, b}), min = std::min({r, g, b}), delta = max - min;
    Hsv out{0, 0, max};
    if (delta == 0) return out;
    out.s = (delta * 255 + max / 2) / max;
    if (max == r)
        out.h = RoundedRatio(kSixth * (g - b), delta);
    else if (max == g)
        out.h = 2 * kSixth + RoundedRatio(kSixth * (b - r), delta);
    else
        out.h = 4 * kSixth + RoundedRatio(kSixth * (r - g), delta);
    // When red is largest and blue is above green the offset is negative; wrapping keeps hue in
    // 0..383.
    if (out.h < 0) out.h += kHueSteps;
    return out;
}

// Scaling by 255 * 64 keeps the in-sector fraction f exact in integers; p, q and t are the low,
// falling and rising channels, each rounded. A hue below 384 keeps sector in 0..5, and the default
// case handles sector 5.
uint32_t ToRgb(const Hsv& c) {
    const int v = c.v, s = c.s;
    if (s == 0) return uint32_t(v) << 16 | uint32_t(v) << 8 | uint32_t(v);
    const int sector = c.h / kSixth, f = c.h % kSixth;
    const int scale = 255 * kSixth;
    const int p = (v * (255 - s) + 127) / 255;
    const int q = (v * (scale - s * f) + scale / 2) / scale;
    const int t = (v * (scale - s * (kSixth - f)) + scale / 2) / scale;
    int r, g, b;
    switch (sector) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
    }
    return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

int Limit(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// trunc(amount * scale), limited so a wild amount cannot overflow the int.
int WholeSteps(float amount, int scale, int limit) {
    const double steps = std::trunc(double(amount) * scale);
    return int(steps < -limit ? -limit : (steps > limit ? limit : steps));
}

}  // namespace

PIXA_HsvSteps PIXA_HsvStepsOf(float hue, float saturation, float value) {
    PIXA_HsvSteps steps;
    if (!AllFinite({hue, saturation, value})) return steps;
    steps.hue = WholeSteps(hue, kHueSteps, kHueSteps - 1);
    steps.saturation = WholeSteps(saturation, 255, 255);
    steps.value = WholeSteps(value, 255, 255);
    return steps;
}

void PIXA_AdjustHSV(const PIXA_View& image, float hue, float saturation, float value) {
    const PIXA_HsvSteps steps = PIXA_HsvStepsOf(hue, saturation, value);
    // Returning on zero steps leaves the image exactly as it was, instead of passing every pixel
    // through the rounded integer round trip.
    if (!image.IsValid() || steps.IsZero()) return;
    const int hueShift = steps.hue, satShift = steps.saturation, valShift = steps.value;
    for (int32_t y = 0; y < image.height; ++y) {
        uint32_t* row = image.Row(y);
        for (int32_t x = 0; x < image.width; ++x) {
            const uint32_t p = row[x];
            Hsv c = ToHsv(int(Channel(p, 16)), int(Channel(p, 8)), int(Channel(p, 0)));
            // hueShift is at least -383 and c.h at least 0, so adding 384 keeps the sum positive
            // and % gives 0..383.
            c.h = (c.h + hueShift + kHueSteps) % kHueSteps;
            c.s = Limit(c.s + satShift, 0, 255);
            c.v = Limit(c.v + valShift, 0, 255);
            row[x] = (p & 0xFF000000u) | ToRgb(c);
        }
    }
}
