#pragma once
// Helpers for the equaliser DSP tests: frequency responses of coefficient
// sets, settled filters and measured sine gains.

#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

#include "eq/CFilter.h"

namespace EqTest {

constexpr double kPi = 3.14159265358979323846;

inline std::complex<double> Biquad(double b0, double b1, double b2, double a1, double a2, double hz,
                                   double rate) {
    const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * hz / rate);
    return (b0 + b1 * z1 + b2 * z1 * z1) / (1.0 + a1 * z1 + a2 * z1 * z1);
}

// Response of a kind-2 coefficient set b0 b1 b2 a1 a2.
inline std::complex<double> Kind2Response(const double* c, double hz, double rate) {
    return Biquad(c[0], c[1], c[2], c[3], c[4], hz, rate);
}

// Response of a kind-3 set b0 b1 b2 a1 a2 c0 c1 d1.
inline std::complex<double> Kind3Response(const double* c, double hz, double rate) {
    const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * hz / rate);
    return Kind2Response(c, hz, rate) * (c[5] + c[6] * z1) / (1.0 + c[7] * z1);
}

// The low-pass shape of a kind-4 set b0 b1 b2 a1 a2 c0 c1 c2 d1 d2 (without the mix).
inline std::complex<double> Kind4Shape(const double* c, double hz, double rate) {
    return Kind2Response(c, hz, rate) * Kind2Response(c + 5, hz, rate);
}

inline double Db(std::complex<double> h) { return 20.0 * std::log10(std::abs(h)); }
inline double Db(double magnitude) { return 20.0 * std::log10(std::fabs(magnitude)); }

// Jury's test: both roots of c0 + c1 z^-1 + c2 z^-2 strictly inside the unit circle.
inline bool RootsInside(double c0, double c1, double c2) {
    return c0 > 0.0 && std::fabs(c2) < c0 && std::fabs(c1) < c0 + c2;
}

// Runs silence until the live coefficients have reached their targets
// (67 % of the rest per step: 120 steps leave nothing of a double).
inline void Settle(CFilter& filter) {
    std::vector<double> silence(static_cast<size_t>(257 * 130), 0.0);
    filter.Process(silence.data(), static_cast<int32_t>(silence.size()));
}

// Gain in dB of a settled filter for a sine, from the steady-state amplitude
// (the first 8192 samples let the sections' own transients die away).
inline double MeasuredGainDb(CFilter& filter, double hz, double rate) {
    const int32_t warmup = 8192;
    const int32_t measured = 16384;
    std::vector<double> buffer(static_cast<size_t>(warmup + measured));
    for (size_t i = 0; i < buffer.size(); ++i) {
        buffer[i] = std::sin(2.0 * kPi * hz * static_cast<double>(i) / rate);
    }
    filter.Process(buffer.data(), static_cast<int32_t>(buffer.size()));
    double in = 0.0, out = 0.0;
    for (int32_t i = warmup; i < warmup + measured; ++i) {
        const double x = std::sin(2.0 * kPi * hz * static_cast<double>(i) / rate);
        in += x * x;
        out += buffer[static_cast<size_t>(i)] * buffer[static_cast<size_t>(i)];
    }
    return 10.0 * std::log10(out / in);
}

}  // namespace EqTest
