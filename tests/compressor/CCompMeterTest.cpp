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

// The first 511 frames deliver nothing and the 512th delivers one update, so the frame count
// carries across Process calls. The next 1124 frames, in blocks of 77, bring the total from 512 to
// 1636. That crosses the boundaries at 1024 and 1536, giving three updates in all.
TEST(MeterCadence, DeliversEvery512FramesWhateverTheBlockSizes) {
    CComp comp;
    comp.SetSampleRate(kRate);
    MeterRecorder meters;
    RunSteady(comp, 0.5, 511, true, &meters);
    EXPECT_EQ(meters.Updates(), 0u);
    RunSteady(comp, 0.5, 1, true, &meters);
    EXPECT_EQ(meters.Updates(), 1u);
    const std::vector<double> in(1024 + 100, 0.5);
    RunBlocks(comp, in, in, 77, true, &meters);
    EXPECT_EQ(meters.Updates(), 3u);
    EXPECT_EQ(meters.Gains().size(), 3u) << "both meters at every update";
    EXPECT_EQ(meters.Others(), 0u) << "nothing else is delivered";
}

TEST(MeterCadence, NullGraphicsSkipsOnlyTheDelivery) {
    CComp comp;
    MeterRecorder meters;
    // This loop makes 3 * kMeterInterval - 1 calls, so the call with the recorder is the 3 *
    // kMeterInterval-th one. It delivers because calls with a null editor still advance the same
    // counter.
    for (int i = 0; i < 3 * CComp::kMeterInterval - 1; ++i) comp.UpdateMeters(nullptr);
    comp.UpdateMeters(&meters);
    EXPECT_EQ(meters.Updates(), 1u) << "the counter ran on without an editor";
    for (int i = 0; i < CComp::kMeterInterval - 1; ++i) comp.UpdateMeters(&meters);
    EXPECT_EQ(meters.Updates(), 1u);
    comp.UpdateMeters(&meters);
    EXPECT_EQ(meters.Updates(), 2u);
}

TEST(LevelMeter, BeforeGainReadsTheInputAfterTheInputGain) {
    CComp comp = MakeWetCompressor();
    comp.SetInputGain(6);
    RunSteady(comp, 0.25, 4096, false);  // the input gain settles
    MeterRecorder meters;
    RunSteady(comp, 0.25, 512, false, &meters);
    EXPECT_NEAR(meters.Level(), MeterReading(0.25 * std::pow(10.0, 6.0 / 20)), 1e-12);
}

TEST(LevelMeter, AfterGainReadsTheProcessedOutput) {
    CComp comp = MakeWetCompressor();
    comp.SetThreshold(-30);
    comp.SetRatio(4);
    // Long enough for the meter to fall from the attack's overshoot onto the settled output.
    MeterRecorder meters;
    // The input is 1.0, which is 0 dB, so the settled output level in dB equals the static gain at
    // full scale. The meter reading is that gain divided by 60, plus 1.
    RunSteady(comp, 1.0, static_cast<int32_t>(10 * kRate), true, &meters);
    EXPECT_NEAR(meters.Level(), 1 + comp.StaticGainDb(1.0) / 60, 1e-6);
}

TEST(LevelMeter, RisesAtOnceFallsBy7AndAHalfPercentPerUpdateToAFloor) {
    CComp comp = MakeWetCompressor();
    MeterRecorder meters;
    RunSteady(comp, 0.5, 512, false, &meters);
    EXPECT_NEAR(meters.Level(), MeterReading(0.5), 1e-12);
    RunSteady(comp, 0.0, 512, false, &meters);
    EXPECT_NEAR(meters.Level(), MeterReading(0.5 * 0.925), 1e-12);
    RunSteady(comp, 0.1, 512, false, &meters);
    EXPECT_NEAR(meters.Level(), MeterReading(0.4625 - 0.075 * (0.4625 - 0.1)), 1e-12);
    RunSteady(comp, 0.0, 512 * 200, false, &meters);
    EXPECT_NEAR(meters.Level(), 1 - 80.0 / 60, 1e-12) << "-80 dB floor";
    RunSteady(comp, 0.25, 512, false, &meters);
    EXPECT_NEAR(meters.Level(), MeterReading(0.25), 1e-12);
}

TEST(LevelMeter, PeakIsLimitedToFullScaleAndSigned) {
    CComp comp = MakeWetCompressor();
    MeterRecorder meters;
    RunSteady(comp, 2.0, 512, false, &meters);
    EXPECT_EQ(meters.Level(), 1.0);

    CComp negative = MakeWetCompressor();
    MeterRecorder negativeMeters;
    // A fresh compressor fed -0.5 stays at the -80 dB floor, so negative samples never count as
    // peaks.
    RunSteady(negative, -0.5, 512, false, &negativeMeters);
    EXPECT_NEAR(negativeMeters.Level(), 1 - 80.0 / 60, 1e-12) << "only positive peaks move the level";
}

TEST(GainMeter, DeliversTheSmallestGainOfTheLast512Frames) {
    CComp comp = MakeWetCompressor();
    comp.SetThreshold(-40);
    // A 40-frame burst and the release after it, inside one meter period.
    std::vector<double> in(512, kQuiet);
    // The burst covers frames 100 to 139, far above the -40 dB threshold. The rest of the block
    // stays at kQuiet.
    std::fill(in.begin() + 100, in.begin() + 140, 1.0);
    MeterRecorder meters;
    const std::vector<double> out = RunBlocks(comp, in, in, 512, true, &meters);
    double smallest = 1;
    // Every input sample is nonzero, so out / in is the gain applied at each frame. The smallest
    // of these must equal the gain meter's reading exactly.
    for (size_t i = 0; i < in.size(); ++i) smallest = std::min(smallest, out[i] / in[i]);
    EXPECT_LT(smallest, 0.5);
    EXPECT_NEAR(meters.Gain(), smallest, 1e-12);

    // The next period starts afresh.
    const std::vector<double> next = RunSteady(comp, kQuiet, 512, true, &meters);
    // The first frame of the new period is taken as its minimum, since gain recovers during the
    // release. That the reading is larger than before shows the tracking restarted at delivery.
    EXPECT_NEAR(meters.Gain(), next.front() / kQuiet, 1e-12);
    EXPECT_GT(meters.Gain(), smallest);
}

TEST(GainMeter, ReadsOneWithoutReduction) {
    CComp comp = MakeWetCompressor();
    MeterRecorder meters;
    RunSteady(comp, kQuiet, 1024, true, &meters);
    // The kQuiet input stays below the threshold, so each of the two 512-frame updates reads
    // exactly 1.
    EXPECT_EQ(meters.Gains(), (std::vector<double>{1.0, 1.0}));
}

TEST(MinGain, TakingItRestartsTheTrackingAndClearsTheProcessedFlag) {
    CComp comp = MakeWetCompressor();
    comp.SetThreshold(-30);
    // A fresh compressor reports a minimum of 1 and has not processed yet.
    EXPECT_EQ(comp.TakeMinGain(), 1.0);
    EXPECT_FALSE(comp.HasProcessed());
    const std::vector<double> out = RunSteady(comp, 1.0, 300);
    EXPECT_TRUE(comp.HasProcessed());
    // With a full-scale input, each output sample equals the gain. The last one is expected to be
    // the smallest of the run.
    EXPECT_NEAR(comp.TakeMinGain(), out.back(), 1e-15);
    EXPECT_EQ(comp.TakeMinGain(), 1.0);
}

}  // namespace
