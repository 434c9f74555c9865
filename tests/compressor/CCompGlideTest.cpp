// Input gain, output gain and mix glides, mix 0 transparency, bypass and
// empty blocks.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/compressor/CompTestSupport.h"

using namespace comptest;

namespace {

// 180 dB/s at 48 kHz: 0.00375 dB per frame until within 0.1 dB, then the target.
struct GainGlideCase {
    // set is the gain setter under test and target its value in dB. snapFrame is a zero-based
    // output frame.
    const char* name;
    void (CComp::*set)(double);
    double target;
    int32_t snapFrame;  // the first frame within 0.1 dB of the target
};

class GainGlideTo : public ::testing::TestWithParam<GainGlideCase> {};

// The glide moves one step on the very first frame, so frame n reads (n + 1) steps. From snapFrame
// onward the output must sit exactly on the target and stay there for the 600 extra frames.
TEST_P(GainGlideTo, GlidesAt180DbPerSecondAndSnapsWithinATenthOfADb) {
    const GainGlideCase& c = GetParam();
    CComp comp = MakeWetCompressor();
    (comp.*c.set)(c.target);
    const int32_t frames = c.snapFrame + 600;
    const std::vector<double> out = RunSteady(comp, kQuiet, frames);
    const double step = c.target > 0 ? 0.00375 : -0.00375;
    for (int32_t frame : {0, c.snapFrame / 3, c.snapFrame - 1}) {
        EXPECT_NEAR(ToDb(out[static_cast<size_t>(frame)] / kQuiet), (frame + 1) * step, 1e-9) << c.name << " " << frame;
    }
    EXPECT_NEAR(ToDb(out[static_cast<size_t>(c.snapFrame)] / kQuiet), c.target, 1e-12) << c.name;
    EXPECT_EQ(out.back(), out[static_cast<size_t>(c.snapFrame)]) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, GainGlideTo,
                         ::testing::Values(
                             // 12 - 3174 * 0.00375 = 0.0975 < 0.1: frame 3174 snaps.
                             GainGlideCase{"input gain down", &CComp::SetInputGain, -12, 3174},
                             // 20 - 5307 * 0.00375 = 0.09875 < 0.1: frame 5307 snaps.
                             GainGlideCase{"output gain up", &CComp::SetOutputGain, 20, 5307}));

// One 6000-frame block must match 37-frame blocks bit for bit. 6000 = 162 * 37 + 6, so the last
// block is short and the glide state must carry across every call.
TEST(GainGlide, GlideCarriesAcrossBlocksOfAnySize) {
    CComp whole = MakeWetCompressor();
    CComp split = MakeWetCompressor();
    whole.SetInputGain(6);
    split.SetInputGain(6);
    whole.SetOutputGain(10);
    split.SetOutputGain(10);
    const std::vector<double> in = Noise(6000, 3);
    EXPECT_EQ(RunBlocks(whole, in, in, 6000), RunBlocks(split, in, in, 37));
}

// -20 dB is a factor of 10^-1. The settled output is that gain plus the static curve's reduction
// at level 0.1, so the detector sees the signal after input gain.
TEST(GainGlide, InputGainFeedsTheDetector) {
    CComp comp = MakeWetCompressor();
    comp.SetThreshold(-30);
    comp.SetInputGain(-20);
    const std::vector<double> out = RunSteady(comp, 1.0, static_cast<int32_t>(kRate));
    const double inputFactor = std::pow(10.0, -1.0);
    EXPECT_NEAR(ToDb(out.back()), -20 + comp.StaticGainDb(inputFactor), 1e-9);
}

// At very low rates one step exceeds the snap distance; the glides still
// settle on their targets instead of stepping back and forth across them.
TEST(GainGlide, SettlesEvenWhenOneStepIsWiderThanTheSnap) {
    // Both steps here exceed their snap distances of 0.1 dB and 0.001. The 200 warm-up frames
    // allow up to 2.0 of mix travel. Both new targets lie within one step, so frame 0 must already
    // land on them and frame 7 must match it exactly.
    CComp comp;
    comp.SetSampleRate(500);  // 0.36 dB and 0.01 of mix per frame
    comp.SetMix(1);
    RunSteady(comp, kQuiet, 200);
    comp.SetInputGain(-0.2);
    comp.SetMix(0.995);
    const std::vector<double> out = RunSteady(comp, kQuiet, 8);
    const double expected = 0.995 * kQuiet * std::pow(10.0, -0.2 / 20) + 0.005 * kQuiet;
    EXPECT_NEAR(out[0], expected, 1e-15);
    EXPECT_EQ(out[7], out[0]);
}

// Mix: 5 per second at 48 kHz, 1/9600 per frame until within 0.001.
class MixGlide : public ::testing::Test {
protected:
    // The 6000 warm-up frames outlast the 5307 the output gain needs to reach 20 dB.
    void SetUp() override {
        comp = MakeWetCompressor();
        comp.SetMix(0.5);
        comp.SetOutputGain(20);  // processed = 10 x input, so out = in * (1 + 9 m)
        RunSteady(comp, kQuiet, 6000);
    }
    // This inverts out = in * (1 + 9m), so an output of 5.5 * kQuiet reads as a mix of 0.5.
    double MixAt(const std::vector<double>& out, size_t frame) { return (out[frame] / kQuiet - 1) / 9; }
    CComp comp;
};

struct MixGlideCase {
    double target;
    double settled;    // the output once the mix has arrived
    double tolerance;  // 0: bit for bit
};

class MixGlideTo : public MixGlide, public ::testing::WithParamInterface<MixGlideCase> {};

// The mix moves either way with the same step. After 4791 steps the distance is 0.5 - 4791 / 9600
// ≈ 0.00094, which is inside 0.001, so frame 4791 already holds the settled output.
TEST_P(MixGlideTo, MovesOneStepPerFrameThenSnaps) {
    const MixGlideCase& c = GetParam();
    comp.SetMix(c.target);
    const std::vector<double> out = RunSteady(comp, kQuiet, 5000);
    const double direction = c.target > 0.5 ? 1 : -1;
    EXPECT_NEAR(MixAt(out, 0), 0.5 + direction / 9600.0, 1e-12);
    // 0.5 - 4790 / 9600 = 0.00104 is not yet within 0.001: one more step.
    EXPECT_NEAR(MixAt(out, 4790), 0.5 + direction * 4791 / 9600.0, 1e-12);
    EXPECT_NEAR(out[4791], c.settled, c.tolerance);
    EXPECT_NEAR(out[4999], c.settled, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Table, MixGlideTo,
                         ::testing::Values(MixGlideCase{0, kQuiet, 0},  // dry ends bit for bit
                                           MixGlideCase{1, 10 * kQuiet, 1e-15}));

// A mix of 3 must act as 1: full output gain plus full reduction.
TEST_F(MixGlide, MixAboveOneIsFullyProcessedNotBypassed) {
    comp.SetThreshold(-30);
    comp.SetMix(3);
    const std::vector<double> out = RunSteady(comp, 1.0, static_cast<int32_t>(kRate));
    EXPECT_NEAR(ToDb(out.back()), 20 + comp.StaticGainDb(1.0), 1e-9);
}

// A negative mix must return the input exactly.
TEST_F(MixGlide, MixBelowZeroIsDry) {
    comp.SetMix(-2);
    const std::vector<double> out = RunSteady(comp, 0.7, static_cast<int32_t>(kRate));
    EXPECT_EQ(out.back(), 0.7);
}

// One second at 5 of mix per second is enough to bring the mix to 0. After that, neither channel
// may change by a single bit, despite every gain and dynamics setting being at an extreme.
TEST(Transparency, MixZeroReturnsTheInputBitForBitWhateverTheSettings) {
    CComp comp;
    comp.SetSampleRate(44100);
    comp.SetMix(0);
    comp.SetInputGain(18);
    comp.SetOutputGain(20);
    comp.SetThreshold(-50);
    comp.SetRatio(50);
    comp.SetTwoStageRelease(true);
    RunSteady(comp, 0.3, 44100);  // the mix glides to 0
    const std::vector<double> in = Noise(4096, 11);
    std::vector<double> right = Noise(4096, 12);
    const std::vector<double> rightIn = right;
    std::vector<double> left = in;
    double* channels[2] = {left.data(), right.data()};
    comp.Process(channels, nullptr, 4096, true, nullptr);
    EXPECT_EQ(left, in);
    EXPECT_EQ(right, rightIn);
}

// TakeMinGain clears the processed flag first, so the bypassed call is what sets it again. That
// call still leaves the samples exact, sends no meter update and leaves the minimum gain at 1.0.
TEST(Bypass, LeavesChannelsAndMetersAloneButMarksTheCall) {
    CComp comp = MakeWetCompressor();
    comp.SetThreshold(-50);
    comp.SetBypass(true);
    EXPECT_TRUE(comp.GetBypass());
    comp.TakeMinGain();
    EXPECT_FALSE(comp.HasProcessed());
    const std::vector<double> in = Noise(2048, 5);
    MeterRecorder meters;
    EXPECT_EQ(RunBlocks(comp, in, in, 512, true, &meters), in);
    EXPECT_TRUE(comp.HasProcessed());
    EXPECT_EQ(meters.Updates(), 0u);
    EXPECT_EQ(comp.TakeMinGain(), 1.0);

    comp.SetBypass(false);
    EXPECT_NE(RunBlocks(comp, in, in), in) << "processing resumes at the next call";
}

// A zero-frame call still sets the processed flag and takes the meter-after-gain argument, even
// with null channels. The matching outputs afterwards show that these calls advanced no glide or
// meter counter.
TEST(EmptyBlock, OnlyTheFlagsChange) {
    CComp touched = MakeWetCompressor();
    CComp untouched = MakeWetCompressor();
    touched.SetInputGain(10);
    untouched.SetInputGain(10);
    touched.TakeMinGain();
    std::vector<double> none;
    double* channels[2] = {none.data(), none.data()};
    touched.Process(channels, nullptr, 0, false, nullptr);
    EXPECT_TRUE(touched.HasProcessed());
    EXPECT_FALSE(touched.GetMeterAfterGain());
    touched.Process(nullptr, nullptr, 0, true, nullptr);
    EXPECT_TRUE(touched.GetMeterAfterGain());
    const std::vector<double> in = Noise(3000, 9);
    EXPECT_EQ(RunBlocks(touched, in, in), RunBlocks(untouched, in, in)) << "no glide step, no meter tick";
}

}  // namespace
