// Widening host samples and narrowing them back (core/IChannelLine) against
// the plain one-sample conversions: the same bits for every length, at every
// alignment, for the awkward values too.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/IChannelLine.h"
#include "tests/core/SampleMaterial.h"

namespace {

using namespace sample_material;

// Each length and each offset below kOffsets gets its own seeded material, and every block starts
// at that offset, so the conversions are checked from every alignment.
TEST(SampleConversion, WideningKeepsFiniteSamplesAndZeroesTheRest) {
    for (int32_t length : kLengths) {
        for (int32_t offset = 0; offset < kOffsets; ++offset) {
            const std::vector<double> material = Material(length, uint32_t(length * 7 + offset));
            std::vector<float> host(material.size());
            for (size_t i = 0; i < host.size(); ++i) host[i] = float(material[i]);
            // The output buffers start filled with 9.0, so any write outside the block shows up in
            // the checks below.
            std::vector<double> widened(host.size(), 9.0), converted(host.size(), 9.0), expected(host.size());
            std::vector<double> plain(host.size());
            for (size_t i = 0; i < host.size(); ++i) {
                plain[i] = double(host[i]);
                // Widening differs from the plain cast only for non-finite samples (NaN and the
                // infinities), which it must turn into zero.
                expected[i] = std::isfinite(host[i]) ? plain[i] : 0.0;
            }
            WidenHostSamples(widened.data() + offset, length, host.data() + offset);
            // ConvertFloatToDouble is held to the plain cast with no zeroing, so non-finite
            // samples must pass through bit for bit.
            ConvertFloatToDouble(converted.data() + offset, length, host.data() + offset);
            ExpectSameBits(widened.data() + offset, expected.data() + offset, length, length, offset);
            ExpectSameBits(converted.data() + offset, plain.data() + offset, length, length, offset);
            // Nothing outside the block is written.
            EXPECT_EQ(widened[size_t(offset) + size_t(length)], 9.0);
            // At offset 0 there is no sample before the block to check.
            if (offset > 0) {
                EXPECT_EQ(widened[size_t(offset) - 1], 9.0);
            }
        }
    }
}

TEST(SampleConversion, NarrowingRoundsEachSampleAsOneConversion) {
    for (int32_t length : kLengths) {
        for (int32_t offset = 0; offset < kOffsets; ++offset) {
            const std::vector<double> material = Material(length, uint32_t(length * 13 + offset));
            // The 9.0f fill marks untouched samples, as in the widening test.
            std::vector<float> narrowed(material.size(), 9.0f), expected(material.size());
            // Each expected value is one double-to-float cast, so the block conversion must round
            // every sample exactly as that cast does.
            for (size_t i = 0; i < material.size(); ++i) expected[i] = float(material[i]);
            ConvertDoubleToFloat(narrowed.data() + offset, length, material.data() + offset);
            ExpectSameBits(narrowed.data() + offset, expected.data() + offset, length, length, offset);
            EXPECT_EQ(narrowed[size_t(offset) + size_t(length)], 9.0f);
        }
    }
}

}  // namespace
