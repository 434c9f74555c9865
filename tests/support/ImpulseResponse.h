#pragma once
// What an impulse response says of the filter that made it.

#include <cmath>
#include <vector>

// |H(f)| in dB of an impulse response at the sample rate.
inline double ResponseDb(const std::vector<double>& impulseResponse, double frequency, double rate) {
    constexpr double kPi = 3.14159265358979323846;
    double re = 0.0, im = 0.0;
    const double w = 2.0 * kPi * frequency / rate;
    for (size_t n = 0; n < impulseResponse.size(); ++n) {
        re += impulseResponse[n] * std::cos(w * double(n));
        im -= impulseResponse[n] * std::sin(w * double(n));
    }
    return 10.0 * std::log10(re * re + im * im);
}
