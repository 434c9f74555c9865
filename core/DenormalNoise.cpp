#include "core/DenormalNoise.h"

#include <atomic>
#include <cstring>

namespace {

// Shared by every instance and updated without a lock: any interleaving of
// the sequence still yields noise of the right size.
std::atomic<uint32_t> gNoiseState{1};

constexpr uint32_t kMultiplier = 1234567u;
constexpr uint32_t kIncrement = 890123u;

// The noise value that follows a generator state.
float DenormalNoiseFromState(uint32_t state) {
    // Sign from bit 31, biased exponent 60 (2^-67), top seven mantissa bits
    // from state bits 22..16.
    const uint32_t bits = (state & 0x80000000u) | (60u << 23) | (state & 0x007F0000u);
    float noise;
    std::memcpy(&noise, &bits, sizeof noise);
    return noise;
}

}  // namespace

void AddDenormalNoise(double* buffer, int32_t frames) {
    if (buffer == nullptr || frames <= 0) return;
    uint32_t state = gNoiseState.load(std::memory_order_relaxed);
    for (int32_t i = 0; i < frames; ++i) {
        state = state * kMultiplier + kIncrement;
        buffer[i] += DenormalNoiseFromState(state);
    }
    gNoiseState.store(state, std::memory_order_relaxed);
}

void CopyWithDenormalNoise(const double* input, double* output, int32_t frames) {
    if (output == nullptr || frames <= 0) return;
    if (input == nullptr)
        std::memset(output, 0, size_t(frames) * sizeof(double));
    else if (input != output)
        std::memmove(output, input, size_t(frames) * sizeof(double));
    AddDenormalNoise(output, frames);
}

void ResetDenormalNoise() { gNoiseState.store(1, std::memory_order_relaxed); }
