#include "core/DenormalNoise.h"

#include <atomic>
#include <cstring>
#include <type_traits>

#include "core/BufferOverlap.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Shared by every instance and updated without a lock: any interleaving of
// the sequence still yields noise of the right size.
std::atomic<uint32_t> gNoiseState{1};

constexpr uint32_t kMultiplier = 1234567u;
constexpr uint32_t kIncrement = 890123u;
// Sign from bit 31, biased exponent 60 (2^-67), top seven mantissa bits from
// state bits 22..16.
constexpr uint32_t kStateBitsKept = 0x807F0000u;
constexpr uint32_t kExponentBits = 60u << 23;

// The noise value that follows a generator state.
float DenormalNoiseFromState(uint32_t state) {
    const uint32_t bits = (state & kStateBitsKept) | kExponentBits;
    float noise;
    std::memcpy(&noise, &bits, sizeof noise);
    return noise;
}

// Where the samples come from: the output itself (noise added in place), an
// input buffer, or silence.
struct InPlace {
    double* buffer;
    double operator[](int32_t i) const { return buffer[i]; }
};
struct FromInput {
    const double* input;
    double operator[](int32_t i) const { return input[i]; }
};
struct FromSilence {
    double operator[](int32_t) const { return 0.0; }
};

// output[i] = source[i] + noise, sample by sample, from the state; returns
// the state after the last sample.
template <typename Source>
uint32_t AddNoiseOneByOne(const Source& source, double* output, int32_t from, int32_t to, uint32_t state) {
    for (int32_t i = from; i < to; ++i) {
        state = state * kMultiplier + kIncrement;
        output[i] = source[i] + double(DenormalNoiseFromState(state));
    }
    return state;
}

#if defined(__SSE2__)
// The generator runs as eight interleaved copies of itself: lane k of a group
// holds the state of sample k of the group, and each lane steps eight samples
// at a time (state * a^8 + c * (a^7 + ... + 1)), so every sample gets exactly
// the number the one-by-one generator would give it, in the same order.
constexpr int32_t kLanes = 8;

constexpr uint32_t StepsMultiplier(int32_t steps) { return steps == 0 ? 1u : kMultiplier * StepsMultiplier(steps - 1); }
constexpr uint32_t StepsIncrement(int32_t steps) {
    return steps == 0 ? 0u : StepsIncrement(steps - 1) * kMultiplier + kIncrement;
}

// Four 32-bit products modulo 2^32 (SSE2 multiplies only two lanes at once).
inline __m128i MultiplyLow(__m128i values, __m128i factor) {
    const __m128i even = _mm_mul_epu32(values, factor);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(values, 32), _mm_srli_epi64(factor, 32));
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                              _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

// The four noise values of four states, as floats.
inline __m128 NoiseOfStates(__m128i states) {
    const __m128i bits = _mm_or_si128(_mm_and_si128(states, _mm_set1_epi32(int32_t(kStateBitsKept))),
                                      _mm_set1_epi32(int32_t(kExponentBits)));
    return _mm_castsi128_ps(bits);
}

template <typename Source>
inline __m128d LoadSource(const Source& source, int32_t i) {
    if constexpr (std::is_same_v<Source, FromSilence>) {
        return _mm_setzero_pd();
    } else if constexpr (std::is_same_v<Source, InPlace>) {
        return _mm_loadu_pd(source.buffer + i);
    } else {
        return _mm_loadu_pd(source.input + i);
    }
}

// Four samples: source + noise, the floats widened exactly as one by one.
template <typename Source>
inline void AddFour(const Source& source, double* output, int32_t i, __m128 noise) {
    const __m128d low = _mm_add_pd(LoadSource(source, i), _mm_cvtps_pd(noise));
    const __m128d high = _mm_add_pd(LoadSource(source, i + 2), _mm_cvtps_pd(_mm_movehl_ps(noise, noise)));
    _mm_storeu_pd(output + i, low);
    _mm_storeu_pd(output + i + 2, high);
}

template <typename Source>
uint32_t AddNoise(const Source& source, double* output, int32_t frames, uint32_t state) {
    const int32_t whole = frames - frames % kLanes;
    if (whole > 0) {
        uint32_t first[kLanes];
        for (int32_t k = 0; k < kLanes; ++k) first[k] = state = state * kMultiplier + kIncrement;
        __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first));
        __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + 4));
        const __m128i multiplier = _mm_set1_epi32(int32_t(StepsMultiplier(kLanes)));
        const __m128i increment = _mm_set1_epi32(int32_t(StepsIncrement(kLanes)));
        for (int32_t i = 0;;) {
            AddFour(source, output, i, NoiseOfStates(low));
            AddFour(source, output, i + 4, NoiseOfStates(high));
            i += kLanes;
            if (i == whole) break;
            low = _mm_add_epi32(MultiplyLow(low, multiplier), increment);
            high = _mm_add_epi32(MultiplyLow(high, multiplier), increment);
        }
        state = uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi32(high, _MM_SHUFFLE(3, 3, 3, 3))));
    }
    return AddNoiseOneByOne(source, output, whole, frames, state);
}
#else
template <typename Source>
uint32_t AddNoise(const Source& source, double* output, int32_t frames, uint32_t state) {
    return AddNoiseOneByOne(source, output, 0, frames, state);
}
#endif

template <typename Source>
void AddNoiseFromModuleState(const Source& source, double* output, int32_t frames) {
    const uint32_t state = gNoiseState.load(std::memory_order_relaxed);
    gNoiseState.store(AddNoise(source, output, frames, state), std::memory_order_relaxed);
}

}  // namespace

void AddDenormalNoise(double* buffer, int32_t frames) {
    if (buffer == nullptr || frames <= 0) return;
    AddNoiseFromModuleState(InPlace{buffer}, buffer, frames);
}

// One pass: each sample is read once and written once with its noise.
void CopyWithDenormalNoise(const double* input, double* output, int32_t frames) {
    if (output == nullptr || frames <= 0) return;
    if (input == nullptr) {
        AddNoiseFromModuleState(FromSilence{}, output, frames);
    } else if (input == output) {
        AddNoiseFromModuleState(InPlace{output}, output, frames);
    } else if (BuffersOverlap(input, output, frames)) {
        std::memmove(output, input, size_t(frames) * sizeof(double));
        AddNoiseFromModuleState(InPlace{output}, output, frames);
    } else {
        AddNoiseFromModuleState(FromInput{input}, output, frames);
    }
}

void ResetDenormalNoise() { gNoiseState.store(1, std::memory_order_relaxed); }
