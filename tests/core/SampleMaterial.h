#pragma once
// Material for the tests of the audio path's block helpers: lengths around
// the vector widths and a block, start offsets that meet every alignment,
// host-like samples with the values that tell conversions apart (NaN,
// infinities, signed zeros, denormals, values that round), and a bit-exact
// comparison.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace sample_material {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Lengths around the vector widths and a block, and a start offset within
// the buffers so that every alignment is met.
inline const int32_t kLengths[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 15, 16, 17, 23, 31, 33, 512, 517};
constexpr int32_t kOffsets = 4;

template <typename T>
uint64_t Bits(T value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof value);
    return bits;
}

// Host-like material with the values that tell conversions apart.
inline std::vector<double> Material(int32_t frames, uint32_t seed) {
    const double awkward[] = {kNaN, kInf, -kInf, -0.0, 0.0, 1e-310, -4e-320, 1e-40, 1e300, -1e300,
                              0.1, 1.0 / 3.0, 2.0, -0.75, 3.4028235677973366e38};
    std::vector<double> samples(size_t(frames) + kOffsets);
    for (size_t i = 0; i < samples.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        samples[i] = seed % 3 == 0 ? awkward[(seed >> 8) % (sizeof awkward / sizeof awkward[0])]
                                   : double(int32_t(seed)) / 2147483648.0;
    }
    return samples;
}

template <typename T>
void ExpectSameBits(const T* got, const T* expected, int32_t frames, int32_t length, int32_t offset) {
    for (int32_t i = 0; i < frames; ++i)
        ASSERT_EQ(Bits(got[i]), Bits(expected[i])) << "sample " << i << " of " << length << " at offset " << offset;
}

}  // namespace sample_material
