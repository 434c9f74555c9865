// Setters: limiting to the reported ranges, change detection, the grouped
// settings and the sample rate.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "tests/compressor/CompTestSupport.h"

using namespace comptest;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Member pointers pair each setter with its getter, so one test body checks every parameter. The
// setter receives value, and the getter must then return expected.
struct LimitCase {
    const char* name;
    void (CComp::*set)(double);
    double (CComp::*get)() const;
    double value;
    double expected;
};

class Limits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(Limits, ValuesAreLimitedToTheReportedRange) {
    const LimitCase& c = GetParam();
    CComp comp;
    comp.SetSampleRate(kRate);
    (comp.*c.set)(c.value);
    EXPECT_EQ((comp.*c.get)(), c.expected) << c.name << " " << c.value;
    // Whatever arrived, the side chain stays stable and finite.
    const Coefficients k = CoefficientsOf(comp);
    // These bounds keep the side chain stable: -negativePole must lie in [0, 1), and releaseFactor
    // in (0, 1).
    EXPECT_GE(-k.negativePole, 0.0);
    EXPECT_LT(-k.negativePole, 1.0);
    EXPECT_GT(k.releaseFactor, 0.0);
    EXPECT_LT(k.releaseFactor, 1.0);
    EXPECT_TRUE(std::isfinite(comp.StaticGainDb(1.0)));
}

// Values beyond the range land on its nearest bound, and in-range values pass through. A NaN
// threshold reads -10 and a NaN attack reads 0. An infinite ratio reads 50, and -inf output gain
// reads 0.
INSTANTIATE_TEST_SUITE_P(
    Table, Limits,
    ::testing::Values(LimitCase{"threshold", &CComp::SetThreshold, &CComp::GetThreshold, -80, -50},
                      LimitCase{"threshold", &CComp::SetThreshold, &CComp::GetThreshold, 6, -10},
                      LimitCase{"threshold", &CComp::SetThreshold, &CComp::GetThreshold, -25, -25},
                      LimitCase{"threshold", &CComp::SetThreshold, &CComp::GetThreshold, kNaN, -10},
                      LimitCase{"ratio", &CComp::SetRatio, &CComp::GetRatio, 0, 1.5},
                      LimitCase{"ratio", &CComp::SetRatio, &CComp::GetRatio, -3, 1.5},
                      LimitCase{"ratio", &CComp::SetRatio, &CComp::GetRatio, 1000, 50},
                      LimitCase{"ratio", &CComp::SetRatio, &CComp::GetRatio, kInf, 50},
                      LimitCase{"attack", &CComp::SetAttack, &CComp::GetAttack, -1, 0},
                      LimitCase{"attack", &CComp::SetAttack, &CComp::GetAttack, 2, 1},
                      LimitCase{"attack", &CComp::SetAttack, &CComp::GetAttack, kNaN, 0},
                      LimitCase{"release", &CComp::SetRelease, &CComp::GetRelease, 0, 0.1},
                      LimitCase{"release", &CComp::SetRelease, &CComp::GetRelease, -0.5, 0.1},
                      LimitCase{"release", &CComp::SetRelease, &CComp::GetRelease, 10, 4},
                      LimitCase{"output gain", &CComp::SetOutputGain, &CComp::GetOutputGain, -12, 0},
                      LimitCase{"output gain", &CComp::SetOutputGain, &CComp::GetOutputGain, 40, 20},
                      LimitCase{"output gain", &CComp::SetOutputGain, &CComp::GetOutputGain, -kInf, 0}));

TEST(Limits, InputGainAndMixIgnoreValuesThatAreNoNumbers) {
    CComp comp = MakeWetCompressor();
    // NaN and infinity leave input gain and mix unchanged, so the wet compressor's settings
    // survive.
    comp.SetInputGain(kNaN);
    comp.SetInputGain(kInf);
    comp.SetMix(kNaN);
    const std::vector<double> out = RunSteady(comp, kQuiet, 100);
    EXPECT_EQ(out.back(), kQuiet) << "unity gain, fully processed, nothing reduced";
}

TEST(SampleRate, RatesThatAreNoPositiveNumbersAreIgnored) {
    CComp comp;
    comp.SetSampleRate(44100);
    const Coefficients before = CoefficientsOf(comp);
    // None of these rates is a positive finite number. Each must leave both coefficients
    // bit-identical to those at 44100.
    for (double rate : {0.0, -48000.0, kNaN, kInf}) {
        comp.SetSampleRate(rate);
        const Coefficients after = CoefficientsOf(comp);
        EXPECT_EQ(after.negativePole, before.negativePole) << rate;
        EXPECT_EQ(after.releaseFactor, before.releaseFactor) << rate;
    }
    comp.SetSampleRate(96000);
    // Raising the rate makes -1/(seconds * rate) closer to 0, so the pole exp(...) moves nearer 1,
    // as with PoleOf in the support header.
    EXPECT_GT(-CoefficientsOf(comp).negativePole, -before.negativePole) << "a higher rate, a pole nearer 1";
}

TEST(Setters, ChangesTakeEffectAtOnce) {
    CComp comp;
    comp.SetSampleRate(kRate);
    const double gentle = comp.StaticGainDb(1.0);
    // Ratio 10 and then threshold -40 each lower the full-scale gain below the default's.
    comp.SetRatio(10);
    EXPECT_LT(comp.StaticGainDb(1.0), gentle);
    comp.SetThreshold(-40);
    const double deeper = comp.StaticGainDb(1.0);
    EXPECT_LT(deeper, gentle);
    comp.SetThreshold(-40);  // unchanged: nothing moves
    EXPECT_EQ(comp.StaticGainDb(1.0), deeper);

    const double fastPole = -CoefficientsOf(comp).negativePole;
    // A longer attack gives a larger time constant, so the pole moves nearer 1.
    comp.SetAttack(0.8);
    EXPECT_GT(-CoefficientsOf(comp).negativePole, fastPole);
    comp.SetTwoStageRelease(true);
    EXPECT_TRUE(comp.GetTwoStageRelease());
    comp.SetAuxFlag(true);
    EXPECT_TRUE(comp.GetAuxFlag());
}

TEST(Settings, DifferComparesAfterLimiting) {
    CComp comp;
    EXPECT_FALSE(comp.SettingsDiffer(-10, 1.5, 0, 0.1, 0, false));
    // After limiting, these arguments match the defaults: threshold 0 becomes -10, ratio 1 becomes
    // 1.5, attack -1 becomes 0, release 0 becomes 0.1, and output gain -5 becomes 0.
    EXPECT_FALSE(comp.SettingsDiffer(0, 1, -1, 0, -5, false)) << "limited to the stored values";
    // Each of the following calls changes one in-range value, or the release model, from the
    // defaults.
    EXPECT_TRUE(comp.SettingsDiffer(-11, 1.5, 0, 0.1, 0, false));
    EXPECT_TRUE(comp.SettingsDiffer(-10, 2, 0, 0.1, 0, false));
    EXPECT_TRUE(comp.SettingsDiffer(-10, 1.5, 0.5, 0.1, 0, false));
    EXPECT_TRUE(comp.SettingsDiffer(-10, 1.5, 0, 1, 0, false));
    EXPECT_TRUE(comp.SettingsDiffer(-10, 1.5, 0, 0.1, 3, false));
    EXPECT_TRUE(comp.SettingsDiffer(-10, 1.5, 0, 0.1, 0, true));
}

TEST(Settings, SetSettingsStoresAllSixLikeTheSingleSetters) {
    CComp grouped;
    grouped.SetSampleRate(kRate);
    // Threshold -70 is limited to -50 and release 9 to 4, just as the single setters limit them.
    grouped.SetSettings(-70, 4, 0.6, 9, 6, true, false);
    EXPECT_EQ(grouped.GetThreshold(), -50);
    EXPECT_EQ(grouped.GetRatio(), 4);
    EXPECT_EQ(grouped.GetAttack(), 0.6);
    EXPECT_EQ(grouped.GetRelease(), 4);
    EXPECT_EQ(grouped.GetOutputGain(), 6);
    EXPECT_TRUE(grouped.GetTwoStageRelease());

    CComp single;
    single.SetSampleRate(kRate);
    single.SetThreshold(-70);
    single.SetRatio(4);
    single.SetAttack(0.6);
    single.SetRelease(9);
    single.SetOutputGain(6);
    single.SetTwoStageRelease(true);
    // The grouped and single setters must produce every raw coefficient bit for bit the same.
    double a[CComp::kCoefficientCount], b[CComp::kCoefficientCount];
    grouped.GetCoefficients(a);
    single.GetCoefficients(b);
    for (int i = 0; i < CComp::kCoefficientCount; ++i) EXPECT_EQ(a[i], b[i]) << i;

    grouped.SetSettings(-70, 4, 0.6, 9, 6, true, true);  // forced: the same figures again
    grouped.GetCoefficients(a);
    for (int i = 0; i < CComp::kCoefficientCount; ++i) EXPECT_EQ(a[i], b[i]) << i;
}

}  // namespace
