// The meters reach the editor: every 512 frames the level reading arrives at
// index 10 and the smallest gain factor at index 11, and nothing else is
// delivered.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/compressor/CompTestSupport.h"
#include "tests/support/RecordingEditor.h"

using namespace comptest;

namespace {

class MeterDelivery : public ::testing::Test {
protected:
    // The values delivered for one index, in order.
    std::vector<double> ValuesAt(int32_t index) const {
        // Every delivery must be normalised and not raw, whichever index is asked for.
        std::vector<double> values;
        for (const RecordingEditor::Delivery& delivery : editor.deliveries) {
            EXPECT_TRUE(delivery.normalised && !delivery.raw) << "meters arrive normalised";
            if (delivery.index == index) values.push_back(delivery.value);
        }
        return values;
    }
    // Processes through the editor; returns the processed left channel.
    std::vector<double> Process(double level, int32_t frames, int32_t blockSize) {
        std::vector<double> left(static_cast<size_t>(frames), level), right(left);
        for (int32_t start = 0; start < frames; start += blockSize) {
            double* channels[2] = {left.data() + start, right.data() + start};
            // The last block is cut short with std::min, so frame counts that are not a multiple
            // of blockSize still work.
            comp.Process(channels, nullptr, std::min(blockSize, frames - start), true, &editor);
        }
        return left;
    }

    RecordingEditor editor;
    CComp comp = MakeWetCompressor();
};

TEST_F(MeterDelivery, LevelAndGainArriveAtTheirIndicesEvery512Frames) {
    comp.SetThreshold(-30);
    for (int period = 0; period < 4; ++period) {
        // 128-frame blocks mean the meter period spans four calls, yet exactly two deliveries must
        // arrive per period.
        Process(1.0, CComp::kMeterInterval, 128);
        ASSERT_EQ(editor.deliveries.size(), 2u * (period + 1)) << "both meters once per 512 frames";
    }
    for (size_t i = 0; i < editor.deliveries.size(); i += 2) {
        EXPECT_EQ(editor.deliveries[i].index, CComp::kLevelMeterIndex) << "level first";
        EXPECT_EQ(editor.deliveries[i + 1].index, CComp::kGainMeterIndex);
    }
    const std::vector<double> levels = ValuesAt(CComp::kLevelMeterIndex);
    const std::vector<double> gains = ValuesAt(CComp::kGainMeterIndex);
    for (double level : levels) {
        EXPECT_GT(level, 0.9) << "a loud output reads near the top";
        EXPECT_LE(level, 1.0);
    }
    // Only the last gain reading is checked, since earlier periods may still be in the attack.
    EXPECT_LT(gains.back(), 0.5) << "heavy reduction shows";
}

TEST_F(MeterDelivery, NothingArrivesBetweenUpdatesOrWhileBypassed) {
    // 511 frames fall one short of an interval. The bypassed frames after them must not advance
    // the count either, which is why a single unbypassed frame triggers exactly one level and one
    // gain delivery.
    Process(0.5, CComp::kMeterInterval - 1, 100);
    EXPECT_TRUE(editor.deliveries.empty());
    comp.SetBypass(true);
    Process(0.5, 2 * CComp::kMeterInterval, 512);
    EXPECT_TRUE(editor.deliveries.empty());
    comp.SetBypass(false);
    Process(0.5, 1, 1);
    EXPECT_EQ(ValuesAt(CComp::kLevelMeterIndex).size(), 1u);
    EXPECT_EQ(ValuesAt(CComp::kGainMeterIndex).size(), 1u);
    EXPECT_EQ(editor.deliveries.size(), 2u);
}

}  // namespace
