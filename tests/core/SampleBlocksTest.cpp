// The block helpers of the audio path (widening, narrowing, the anti-denormal
// noise and its copy, the output stages' gain and peak) against the plain
// sample-by-sample arithmetic they stand for: the same bits for every length,
// at every alignment, for the awkward values too (NaN, infinities, signed
// zeros, denormals, values that round).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "core/DenormalNoise.h"
#include "core/IChannelLine.h"
#include "core/SampleBlocks.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Lengths around the vector widths and a block, and a start offset within
// the buffers so that every alignment is met.
const int32_t kLengths[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 15, 16, 17, 23, 31, 33, 512, 517};
constexpr int32_t kOffsets = 4;

template <typename T>
uint64_t Bits(T value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof value);
    return bits;
}

// Host-like material with the values that tell conversions apart.
std::vector<double> Material(int32_t frames, uint32_t seed) {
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

TEST(SampleConversion, WideningKeepsFiniteSamplesAndZeroesTheRest) {
    for (int32_t length : kLengths) {
        for (int32_t offset = 0; offset < kOffsets; ++offset) {
            const std::vector<double> material = Material(length, uint32_t(length * 7 + offset));
            std::vector<float> host(material.size());
            for (size_t i = 0; i < host.size(); ++i) host[i] = float(material[i]);
            std::vector<double> widened(host.size(), 9.0), converted(host.size(), 9.0), expected(host.size());
            std::vector<double> plain(host.size());
            for (size_t i = 0; i < host.size(); ++i) {
                plain[i] = double(host[i]);
                expected[i] = std::isfinite(host[i]) ? plain[i] : 0.0;
            }
            WidenHostSamples(widened.data() + offset, length, host.data() + offset);
            ConvertFloatToDouble(converted.data() + offset, length, host.data() + offset);
            ExpectSameBits(widened.data() + offset, expected.data() + offset, length, length, offset);
            ExpectSameBits(converted.data() + offset, plain.data() + offset, length, length, offset);
            // Nothing outside the block is written.
            EXPECT_EQ(widened[size_t(offset) + size_t(length)], 9.0);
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
            std::vector<float> narrowed(material.size(), 9.0f), expected(material.size());
            for (size_t i = 0; i < material.size(); ++i) expected[i] = float(material[i]);
            ConvertDoubleToFloat(narrowed.data() + offset, length, material.data() + offset);
            ExpectSameBits(narrowed.data() + offset, expected.data() + offset, length, length, offset);
            EXPECT_EQ(narrowed[size_t(offset) + size_t(length)], 9.0f);
        }
    }
}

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
