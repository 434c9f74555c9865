// The output stages' block helpers (core/SampleBlocks: a steady gain, the
// signed peak a meter reads) against the plain sample-by-sample arithmetic
// they stand for: the same bits for every length, at every alignment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/SampleBlocks.h"
#include "tests/core/SampleMaterial.h"

namespace {

using namespace sample_material;

TEST(OutputBlocks, ScalingMultipliesEverySampleOnce) {
    for (int32_t length : kLengths) {
        for (int32_t offset = 0; offset < kOffsets; ++offset) {
            for (double factor : {0.7079457843841379, 1.0, -2.5, 1e-300, kInf}) {
                std::vector<double> samples = Material(length, uint32_t(length * 3 + offset));
                std::vector<double> expected = samples;
                for (int32_t i = 0; i < length; ++i) expected[size_t(offset + i)] *= factor;
                ScaleSamples(samples.data() + offset, length, factor);
                ExpectSameBits(samples.data(), expected.data(), int32_t(samples.size()), length, offset);
            }
        }
    }
}

TEST(OutputBlocks, PeakIsWhatMaxFindsSampleBySample) {
    for (int32_t length : kLengths) {
        for (int32_t offset = 0; offset < kOffsets; ++offset) {
            // Starts of a meter (0, a held peak) and others that must go one by one.
            for (double from : {0.0, -0.0, 0.4, 1.0, -1.0, -kInf, kNaN}) {
                std::vector<double> samples = Material(length, uint32_t(length * 5 + offset));
                if (length > 2) {  // equal zeros of both signs, for a negative start
                    samples[size_t(offset)] = -0.0;
                    samples[size_t(offset) + 1] = 0.0;
                }
                double expected = from;
                for (int32_t i = 0; i < length; ++i) expected = std::max(expected, samples[size_t(offset + i)]);
                EXPECT_EQ(Bits(SignedPeak(samples.data() + offset, length, from)), Bits(expected))
                    << "length " << length << ", offset " << offset << ", from " << from;
            }
        }
    }
}

}  // namespace
