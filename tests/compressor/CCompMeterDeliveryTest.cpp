// The meters reach the editor: every 512 frames the level reading arrives at
// the controls bound to index 10 and the smallest gain factor at those bound
// to index 11, and nothing else is delivered.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "tests/compressor/CompTestSupport.h"
#include "tests/support/TestGraphics.h"
#include "tests/support/TestPlug.h"

using namespace comptest;

namespace {

class MeterDelivery : public ::testing::Test {
protected:
    RecordingControl* Add(int32_t index) {
        auto* control = new RecordingControl(&plug, IArea{0, 0, 10, 10}, index);
        graphics->AddControl(control);
        return control;
    }
    // Processes through the editor; returns the processed left channel.
    std::vector<double> Process(double level, int32_t frames, int32_t blockSize) {
        std::vector<double> left(static_cast<size_t>(frames), level), right(left);
        for (int32_t start = 0; start < frames; start += blockSize) {
            double* channels[2] = {left.data() + start, right.data() + start};
            comp.Process(channels, nullptr, std::min(blockSize, frames - start), true, graphics.get());
        }
        return left;
    }

    TestPlug plug{9};
    std::unique_ptr<TestGraphics> graphics = std::make_unique<TestGraphics>(&plug, 100, 60);
    RecordingControl* other = Add(9);
    RecordingControl* level = Add(CComp::kLevelMeterIndex);
    RecordingControl* gain = Add(CComp::kGainMeterIndex);
    CComp comp = MakeWetCompressor();
    const int64_t updatesBefore = comp.MeterUpdateCount();
};

TEST_F(MeterDelivery, LevelAndGainArriveAtTheirIndicesEvery512Frames) {
    comp.SetThreshold(-30);
    std::vector<double> levels, gains;
    for (int period = 0; period < 4; ++period) {
        Process(1.0, CComp::kMeterInterval, 128);
        levels.push_back(comp.LevelMeterValue());
        gains.push_back(comp.GainMeterValue());
    }
    EXPECT_EQ(level->ValuesFor(0), levels);
    EXPECT_EQ(gain->ValuesFor(0), gains);
    EXPECT_LT(gains.back(), 0.5) << "heavy reduction shows";
    EXPECT_TRUE(other->deliveries.empty());
}

TEST_F(MeterDelivery, NothingArrivesBetweenUpdatesOrWhileBypassed) {
    Process(0.5, CComp::kMeterInterval - 1, 100);
    EXPECT_TRUE(level->deliveries.empty());
    comp.SetBypass(true);
    Process(0.5, 2 * CComp::kMeterInterval, 512);
    EXPECT_TRUE(level->deliveries.empty());
    comp.SetBypass(false);
    Process(0.5, 1, 1);
    EXPECT_EQ(level->ValuesFor(0), std::vector<double>{comp.LevelMeterValue()});
    EXPECT_EQ(gain->ValuesFor(0), std::vector<double>{comp.GainMeterValue()});
    EXPECT_EQ(comp.MeterUpdateCount(), updatesBefore + 1);
}

}  // namespace
