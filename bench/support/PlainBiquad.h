#pragma once
// A plain direct-form-I biquad: the arithmetic of one of the equaliser's
// sections with nothing around it, the limit its filters are measured
// against. The coefficients are those of a stable low-frequency peak.

#include <cstdint>

struct PlainBiquad {
    double b0 = 1.0011, b1 = -1.9313, b2 = 0.9327, a1 = -1.9313, a2 = 0.9338;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

    void Process(double* buffer, int32_t frames) {
        double lx1 = x1, lx2 = x2, ly1 = y1, ly2 = y2;
        for (int32_t i = 0; i < frames; ++i) {
            const double x = buffer[i];
            const double y = b0 * x + b1 * lx1 + b2 * lx2 - a1 * ly1 - a2 * ly2;
            lx2 = lx1;
            lx1 = x;
            ly2 = ly1;
            ly1 = y;
            buffer[i] = y;
        }
        x1 = lx1;
        x2 = lx2;
        y1 = ly1;
        y2 = ly2;
    }
};

// The equaliser's six bands hold nine such sections per channel: one for each
// single-biquad band, two for the high-pass, the low shelf and the low-pass.
constexpr int32_t kPlainSectionsPerChannel = 9;
