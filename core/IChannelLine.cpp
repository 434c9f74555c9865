#include "core/IChannelLine.h"

#include <cstdio>
#include <cstring>

void ConvertFloatToDouble(double* destination, int32_t frames, const float* source) {
    for (int32_t i = 0; i < frames; ++i) destination[i] = double(source[i]);
}

// x - x is 0 for every finite x and NaN for infinities and NaN.
void WidenHostSamples(double* destination, int32_t frames, const float* source) {
    for (int32_t i = 0; i < frames; ++i) {
        const double x = double(source[i]);
        destination[i] = x - x == 0.0 ? x : 0.0;
    }
}

void CopyHostSamples(double* destination, int32_t frames, const double* source) {
    for (int32_t i = 0; i < frames; ++i) {
        const double x = source[i];
        destination[i] = x - x == 0.0 ? x : 0.0;
    }
}

// Tests the exponent field: all ones for infinities and NaN.
bool HasNonFiniteSample(int32_t frames, const double* samples) {
    constexpr uint64_t kExponent = 0x7FF0000000000000ull;
    uint64_t found = 0;
    for (int32_t i = 0; i < frames; ++i) {
        uint64_t bits;
        std::memcpy(&bits, &samples[i], sizeof bits);
        found |= uint64_t((bits & kExponent) == kExponent);
    }
    return found != 0;
}

void ConvertDoubleToFloat(float* destination, int32_t frames, const double* source) {
    for (int32_t i = 0; i < frames; ++i) destination[i] = float(source[i]);
}

std::vector<IChannelConfig> ParseChannelConfigString(const char* text) {
    std::vector<IChannelConfig> configs;
    if (text == nullptr) return configs;
    for (const char* item = text;;) {
        IChannelConfig config;
        std::sscanf(item, "%d-%d+%d", &config.inputs, &config.outputs, &config.sideChainInputs);
        configs.push_back(config);
        const char* blank = std::strchr(item, ' ');
        if (blank == nullptr) break;
        item = blank + 1;
    }
    return configs;
}
