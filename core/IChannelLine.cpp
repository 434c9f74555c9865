#include "core/IChannelLine.h"

#include <cstdio>
#include <cstring>

#include "core/SampleBlocks.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The conversions run four samples at a time where SSE2 is there; every
// lane converts and rounds exactly as the one-sample loop that finishes the
// block does, so the results do not depend on where a block starts or ends.
#if defined(__SSE2__)
// x where x - x == 0 (every finite x), else +0 (infinities and NaN).
inline __m128d FiniteOrZero(__m128d x) { return _mm_and_pd(x, _mm_cmpeq_pd(_mm_sub_pd(x, x), _mm_setzero_pd())); }

template <typename Finish>
void WidenFours(double* destination, int32_t whole, const float* source, Finish finish) {
    for (int32_t i = 0; i < whole; i += kSampleGroup) {
        const __m128 four = _mm_loadu_ps(source + i);
        _mm_storeu_pd(destination + i, finish(_mm_cvtps_pd(four)));
        _mm_storeu_pd(destination + i + 2, finish(_mm_cvtps_pd(_mm_movehl_ps(four, four))));
    }
}
#endif

}  // namespace

void ConvertFloatToDouble(double* destination, int32_t frames, const float* source) {
    int32_t i = 0;
#if defined(__SSE2__)
    i = WholeSampleGroups(frames);
    WidenFours(destination, i, source, [](__m128d x) { return x; });
#endif
    for (; i < frames; ++i) destination[i] = double(source[i]);
}

// x - x is 0 for every finite x and NaN for infinities and NaN.
void WidenHostSamples(double* destination, int32_t frames, const float* source) {
    int32_t i = 0;
#if defined(__SSE2__)
    i = WholeSampleGroups(frames);
    WidenFours(destination, i, source, FiniteOrZero);
#endif
    for (; i < frames; ++i) {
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
    int32_t i = 0;
#if defined(__SSE2__)
    i = WholeSampleGroups(frames);
    for (int32_t j = 0; j < i; j += kSampleGroup) {
        const __m128 low = _mm_cvtpd_ps(_mm_loadu_pd(source + j));
        const __m128 high = _mm_cvtpd_ps(_mm_loadu_pd(source + j + 2));
        _mm_storeu_ps(destination + j, _mm_movelh_ps(low, high));
    }
#endif
    for (; i < frames; ++i) destination[i] = float(source[i]);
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
