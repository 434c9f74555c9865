// The level and gain-reduction meters: their values, their 512-frame cadence
// and the minimum-gain tracking behind the reduction meter.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/compressor/CompTestSupport.h"

using namespace comptest;

namespace {

// 60 dB scale: full scale reads 1, -60 dB reads 0.
double MeterReading(double level) { return 20 * std::log10(level) / 60 + 1; }

TEST(MeterCadence, DeliversEvery512FramesWhateverTheBlockSizes) {
    CComp comp;
    comp.SetSampleRate(kRate);
    EXPECT_EQ(comp.MeterUpdateCount(), 0);
    RunSteady(comp, 0.5, 511);
    EXPECT_EQ(comp.MeterUpdateCount(), 0);
    RunSteady(comp, 0.5, 1);
    EXPECT_EQ(comp.MeterUpdateCount(), 1);
    const std::vector<double> in(1024 + 100, 0.5);
    RunBlocks(comp, in, in, 77);
    EXPECT_EQ(comp.MeterUpdateCount(), 3);
}

TEST(MeterCadence, NullGraphicsSkipsOnlyTheDelivery) {
    CComp comp;
    for (int i = 0; i < 3 * CComp::kMeterInterval; ++i) comp.UpdateMeters(nullptr);
    EXPECT_EQ(comp.MeterUpdateCount(), 3);
}

TEST(LevelMeter, BeforeGainReadsTheInputAfterTheInputGain) {
    CComp comp = MakeWetCompressor();
    comp.SetInputGain(6);
    RunSteady(comp, 0.25, 4096, false);  // the input gain settles
    RunSteady(comp, 0.25, 512, false);
    EXPECT_NEAR(comp.LevelMeterValue(), MeterReading(0.25 * std::pow(10.0, 6.0 / 20)), 1e-12);
}

TEST(LevelMeter, AfterGainReadsTheProcessedOutput) {
    CComp comp = MakeWetCompressor();
    comp.SetThreshold(-30);
    comp.SetRatio(4);
    // Long enough for the meter to fall from the attack's overshoot onto the settled output.
    RunSteady(comp, 1.0, static_cast<int32_t>(10 * kRate), true);
    EXPECT_NEAR(comp.LevelMeterValue(), 1 + comp.StaticGainDb(1.0) / 60, 1e-6);
}

TEST(LevelMeter, RisesAtOnceFallsBy7AndAHalfPercentPerUpdateToAFloor) {
    CComp comp = MakeWetCompressor();
    RunSteady(comp, 0.5, 512, false);
    EXPECT_NEAR(comp.LevelMeterValue(), MeterReading(0.5), 1e-12);
    RunSteady(comp, 0.0, 512, false);
    EXPECT_NEAR(comp.LevelMeterValue(), MeterReading(0.5 * 0.925), 1e-12);
    RunSteady(comp, 0.1, 512, false);
    EXPECT_NEAR(comp.LevelMeterValue(), MeterReading(0.4625 - 0.075 * (0.4625 - 0.1)), 1e-12);
    RunSteady(comp, 0.0, 512 * 200, false);
    EXPECT_NEAR(comp.LevelMeterValue(), 1 - 80.0 / 60, 1e-12) << "-80 dB floor";
    RunSteady(comp, 0.25, 512, false);
    EXPECT_NEAR(comp.LevelMeterValue(), MeterReading(0.25), 1e-12);
}

TEST(LevelMeter, PeakIsLimitedToFullScaleAndSigned) {
    CComp comp = MakeWetCompressor();
    RunSteady(comp, 2.0, 512, false);
    EXPECT_EQ(comp.LevelMeterValue(), 1.0);

    CComp negative = MakeWetCompressor();
    RunSteady(negative, -0.5, 512, false);
    EXPECT_NEAR(negative.LevelMeterValue(), 1 - 80.0 / 60, 1e-12) << "only positive peaks move the level";
}

TEST(GainMeter, DeliversTheSmallestGainOfTheLast512Frames) {
    CComp comp = MakeWetCompressor();
    comp.SetThreshold(-40);
    // A 40-frame burst and the release after it, inside one meter period.
    std::vector<double> in(512, kQuiet);
    std::fill(in.begin() + 100, in.begin() + 140, 1.0);
    const std::vector<double> out = RunBlocks(comp, in, in);
    double smallest = 1;
    for (size_t i = 0; i < in.size(); ++i) smallest = std::min(smallest, out[i] / in[i]);
    EXPECT_LT(smallest, 0.5);
    EXPECT_NEAR(comp.GainMeterValue(), smallest, 1e-12);

    // The next period starts afresh.
    const std::vector<double> next = RunSteady(comp, kQuiet, 512);
    EXPECT_NEAR(comp.GainMeterValue(), next.front() / kQuiet, 1e-12);
    EXPECT_GT(comp.GainMeterValue(), smallest);
}

TEST(GainMeter, ReadsOneWithoutReduction) {
    CComp comp = MakeWetCompressor();
    RunSteady(comp, kQuiet, 1024);
    EXPECT_EQ(comp.GainMeterValue(), 1.0);
}

TEST(MinGain, TakingItRestartsTheTrackingAndClearsTheProcessedFlag) {
    CComp comp = MakeWetCompressor();
    comp.SetThreshold(-30);
    EXPECT_EQ(comp.TakeMinGain(), 1.0);
    EXPECT_FALSE(comp.HasProcessed());
    const std::vector<double> out = RunSteady(comp, 1.0, 300);
    EXPECT_TRUE(comp.HasProcessed());
    EXPECT_NEAR(comp.TakeMinGain(), out.back(), 1e-15);
    EXPECT_EQ(comp.TakeMinGain(), 1.0);
}

}  // namespace
