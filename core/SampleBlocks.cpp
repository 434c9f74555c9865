#include "core/SampleBlocks.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void ScaleSamples(double* samples, int32_t frames, double factor) {
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128d scale = _mm_set1_pd(factor);
    for (const int32_t whole = WholeSampleGroups(frames); i < whole; i += kSampleGroup) {
        _mm_storeu_pd(samples + i, _mm_mul_pd(_mm_loadu_pd(samples + i), scale));
        _mm_storeu_pd(samples + i + 2, _mm_mul_pd(_mm_loadu_pd(samples + i + 2), scale));
    }
#endif
    for (; i < frames; ++i) samples[i] *= factor;
}

// std::max(peak, sample) keeps peak unless sample > peak, and so does
// _mm_max_pd(sample, peak) lane by lane (NaN and equal zeros included). From
// a start of 0 or more the lanes only ever take samples above 0, where equal
// values have equal bits, so combining them gives the one-by-one result
// whatever order the samples were taken in. Any other start goes one by one.
double SignedPeak(const double* samples, int32_t frames, double from) {
    double peak = from;
    int32_t i = 0;
#if defined(__SSE2__)
    if (from >= 0.0) {
        __m128d low = _mm_set1_pd(from), high = low;
        for (const int32_t whole = WholeSampleGroups(frames); i < whole; i += kSampleGroup) {
            low = _mm_max_pd(_mm_loadu_pd(samples + i), low);
            high = _mm_max_pd(_mm_loadu_pd(samples + i + 2), high);
        }
        const __m128d both = _mm_max_pd(low, high);
        peak = std::max(peak, _mm_cvtsd_f64(both));
        peak = std::max(peak, _mm_cvtsd_f64(_mm_unpackhi_pd(both, both)));
    }
#endif
    for (; i < frames; ++i) peak = std::max(peak, samples[i]);
    return peak;
}
