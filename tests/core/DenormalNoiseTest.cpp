// The anti-denormal noise and the copy that adds it (core/DenormalNoise)
// against the generator worked one value at a time: the same numbers in the
// same order for calls of every length, from every kind of input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/DenormalNoise.h"
#include "tests/core/SampleMaterial.h"

namespace {

using namespace sample_material;

// The generator as documented, one value at a time.
class NoiseSequence {
public:
    double Next() {
        state_ = state_ * 1234567u + 890123u;
        const uint32_t bits = (state_ & 0x80000000u) | (60u << 23) | (state_ & 0x007F0000u);
        float noise;
        std::memcpy(&noise, &bits, sizeof noise);
        return noise;
    }

private:
    uint32_t state_ = 1;
};

// Calls of every length in turn carry the one sequence across them, in order.
TEST(DenormalNoiseBlocks, EveryCallLengthTakesTheNextValuesInOrder) {
    ResetDenormalNoise();
    NoiseSequence sequence;
    for (int32_t length : kLengths) {
        for (int32_t offset = 0; offset < kOffsets; ++offset) {
            std::vector<double> buffer = Material(length, uint32_t(length + 100 * offset));
            std::vector<double> expected = buffer;
            for (int32_t i = 0; i < length; ++i) expected[size_t(offset + i)] += sequence.Next();
            AddDenormalNoise(buffer.data() + offset, length);
            ExpectSameBits(buffer.data(), expected.data(), int32_t(buffer.size()), length, offset);
        }
    }
}

// A working line from an input elsewhere, from the same buffer, from an
// overlapping one, and from silence: the input plus the sequence's values.
TEST(DenormalNoiseBlocks, CopyingAddsTheSequenceToWhateverTheInputIs) {
    enum Source { kSeparate, kSame, kOverlapBefore, kOverlapAfter, kSilence };
    ResetDenormalNoise();
    NoiseSequence sequence;
    for (Source source : {kSeparate, kSame, kOverlapBefore, kOverlapAfter, kSilence}) {
        for (int32_t length : kLengths) {
            SCOPED_TRACE(testing::Message() << "source " << source << ", length " << length);
            std::vector<double> memory = Material(length + 8, uint32_t(length + 1000 * source));
            std::vector<double> input(memory.begin() + 4, memory.begin() + 4 + length);
            double* output = memory.data() + 4;
            const double* from = nullptr;
            switch (source) {
                case kSeparate: from = input.data(); break;
                case kSame: from = output; break;
                case kOverlapBefore: from = output - 3; break;
                case kOverlapAfter: from = output + 3; break;
                case kSilence: from = nullptr; break;
            }
            std::vector<double> expected(static_cast<size_t>(length));
            for (int32_t i = 0; i < length; ++i)
                expected[size_t(i)] = (from ? from[i] : 0.0) + sequence.Next();
            CopyWithDenormalNoise(from, output, length);
            ExpectSameBits(output, expected.data(), length, length, 4);
        }
    }
}

TEST(DenormalNoise, FollowsTheModuleWideSequence) {
    // The first values after load, worked out by hand from the generator
    // (states 0x00206B92, 0xBB565B09, 0x61531CCA, 0xD3269F91, 0xDB00F082,
    // 0x2FBD1599): sign from bit 31, 2^-67 * (1 + m/128) with m = bits 22..16.
    const uint64_t expected[6] = {0x3BC4000000000000u, 0xBBCAC00000000000u, 0x3BCA600000000000u,
                                  0xBBC4C00000000000u, 0xBBC0000000000000u, 0x3BC7A00000000000u};
    ResetDenormalNoise();
    double values[6] = {0, 0, 0, 0, 0, 0};
    AddDenormalNoise(values, 6);
    for (int i = 0; i < 6; ++i) {
        uint64_t bits = 0;
        std::memcpy(&bits, &values[i], sizeof bits);
        EXPECT_EQ(bits, expected[i]) << i;
    }

    // The state carries over between calls: one call of 3 equals 3 calls of 1.
    ResetDenormalNoise();
    double apart[3] = {0, 0, 0};
    for (double& sample : apart) AddDenormalNoise(&sample, 1);
    EXPECT_EQ(std::memcmp(apart, values, sizeof apart), 0);
}

TEST(DenormalNoise, StaysWithinItsMagnitudeAndTakesBothSigns) {
    ResetDenormalNoise();
    std::vector<double> samples(4099, 0.0);
    AddDenormalNoise(samples.data(), int32_t(samples.size()));
    int negatives = 0;
    for (double v : samples) {
        EXPECT_GE(std::fabs(v), 6.77e-21);
        EXPECT_LT(std::fabs(v), 1.36e-20);
        negatives += v < 0;
    }
    EXPECT_GT(negatives, 1500);
    EXPECT_LT(negatives, 2600);

    std::vector<double> loud(5, 0.5);
    AddDenormalNoise(loud.data(), 5);
    for (double v : loud) EXPECT_NEAR(v, 0.5, 1e-19);
    AddDenormalNoise(nullptr, 5);
    AddDenormalNoise(loud.data(), -1);
}

}  // namespace
