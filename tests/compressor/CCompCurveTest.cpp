// The static curve, the knot tables behind it and the attack and release
// networks' coefficients, checked against figures worked out independently.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

#include "tests/compressor/CompTestSupport.h"

using namespace comptest;

namespace {

struct CurvePoint {
    double threshold;
    double ratio;
    double input;
    double expectedDb;
};

class StaticCurve : public ::testing::TestWithParam<CurvePoint> {};

// Each row's expected gain must hold within 0.005 dB. The same input negated must then give
// exactly the same figure, because the curve reads only the input's magnitude.
TEST_P(StaticCurve, GivesTheWorkedOutReduction) {
    const CurvePoint& point = GetParam();
    CComp comp;
    comp.SetThreshold(point.threshold);
    comp.SetRatio(point.ratio);
    EXPECT_NEAR(comp.StaticGainDb(point.input), point.expectedDb, 0.005);
    EXPECT_DOUBLE_EQ(comp.StaticGainDb(-point.input), comp.StaticGainDb(point.input)) << "magnitude only";
}

// Every row drives the curve with a full-scale input of 1.0, so only threshold and ratio vary. At
// -10 dB, raising the ratio from 1.5 to 4 deepens the reduction from -6.26 to -9.13 dB.
INSTANTIATE_TEST_SUITE_P(FullScale, StaticCurve,
                         ::testing::Values(CurvePoint{-10, 1.5, 1.0, -6.26}, CurvePoint{-10, 4, 1.0, -9.13},
                                           CurvePoint{-30, 4, 1.0, -29.32}, CurvePoint{-50, 50, 1.0, -58.99}));

// These are the harshest settings, with the lowest threshold and the highest ratio. Even so, zero
// and kQuiet must give exactly 0 dB (EXPECT_EQ, not a tolerance), while 0.1 must already be
// reduced.
TEST(StaticCurveQuiet, SilenceAndQuietSignalsAreNotReduced) {
    CComp comp;
    comp.SetThreshold(-50);
    comp.SetRatio(50);
    EXPECT_EQ(comp.StaticGainDb(0.0), 0.0);
    EXPECT_EQ(comp.StaticGainDb(kQuiet), 0.0);
    EXPECT_LT(comp.StaticGainDb(0.1), 0.0);
}

// The first loop uses the default ratio of 1.5 shown in Construction. EXPECT_LE lets neighbouring
// levels tie, as they do while both sit below the threshold. The second loop starts softer at 0,
// so even ratio 1.5 must reduce full scale, and each larger ratio must reduce it strictly more.
TEST(StaticCurveShape, ReductionGrowsWithLevelAndRatio) {
    CComp comp;
    comp.SetThreshold(-30);
    double previous = 0;
    for (double level = 0.05; level <= 1.0; level += 0.05) {
        const double db = comp.StaticGainDb(level);
        EXPECT_LE(db, previous) << "level " << level;
        previous = db;
    }
    double softer = 0;
    for (double ratio : {1.5, 2.0, 3.0, 5.0, 10.0, 50.0}) {
        comp.SetRatio(ratio);
        EXPECT_LT(comp.StaticGainDb(1.0), softer) << "ratio " << ratio;
        softer = comp.StaticGainDb(1.0);
    }
}

// Per ratio: slope k, extra detector attenuation v (dB) and the attack
// network's switch step z, worked out by hand from the knot tables.
struct Knot {
    // ratio is the setting under test and k the expected slope. scaleDb becomes the expected
    // ratioScale as 10^(-scaleDb/20), so 2 dB gives about 0.794. step goes to RefAttackSeconds to
    // predict the attack pole.
    double ratio;
    double k;
    double scaleDb;
    double step;
};

class RatioKnots : public ::testing::TestWithParam<Knot> {};

TEST_P(RatioKnots, InterpolateAtAndBetweenKnots) {
    const Knot& knot = GetParam();
    CComp comp;
    comp.SetSampleRate(kRate);
    comp.SetRatio(knot.ratio);
    const Coefficients c = CoefficientsOf(comp);
    EXPECT_NEAR(c.k, knot.k, 1e-6);
    EXPECT_NEAR(c.ratioScale, std::pow(10.0, -knot.scaleDb / 20), 1e-6);
    // Attack 0: the time constant is the switch's network alone.
    const double expectedPole = PoleOf(RefAttackSeconds(knot.step, 0), kRate);
    // The relative tolerance of 2e-7 allows for a pole held in single precision.
    EXPECT_NEAR(-c.negativePole, expectedPole, 2e-7 * expectedPole);
}

// The rows at 2 ± 1e-9 expect the figures of ratio 2, so the tables have no jump at that knot.
// Rows between others follow a straight line in ratio. Ratio 4 is halfway from 3 to 5, so k =
// (1.42 + 1.51) / 2 = 1.465. Ratio 20 is a quarter of the way from 10 to 50, so step = 5 + 0.25 *
// (6 - 5) = 5.25.
INSTANTIATE_TEST_SUITE_P(
    Table, RatioKnots,
    ::testing::Values(Knot{1.5, 0.9, 0, 1}, Knot{2, 1.24, 1, 2}, Knot{2 + 1e-9, 1.24, 1, 2}, Knot{2 - 1e-9, 1.24, 1, 2},
                      Knot{2.5, 1.33, 1.25, 2.5}, Knot{3, 1.42, 1.5, 3}, Knot{4, 1.465, 1.525, 3.5},
                      Knot{5, 1.51, 1.55, 4}, Knot{7.5, 1.55, 1.775, 4.5}, Knot{10, 1.59, 2, 5},
                      Knot{20, 1.60, 2, 5.25}, Knot{50, 1.63, 2, 6}));

// position is the attack setting from 0 to 1. potShare is the figure passed to RefAttackSeconds
// for that setting.
struct AttackLaw {
    double position;
    double potShare;  // share of the 470 kOhm attack pot in circuit
};

class AttackNetwork : public ::testing::TestWithParam<AttackLaw> {};

// Ratio 4 fixes the switch step at 3.5, so only the attack pot moves the pole. Beyond matching the
// reference, the pole must survive a round trip through float unchanged, and oneMinusPole must
// equal 1 - pole exactly.
TEST_P(AttackNetwork, PoleFollowsThePotLawInSinglePrecision) {
    CComp comp;
    comp.SetSampleRate(kRate);
    comp.SetRatio(4);
    comp.SetAttack(GetParam().position);
    const Coefficients c = CoefficientsOf(comp);
    const double pole = -c.negativePole;
    const double expected = PoleOf(RefAttackSeconds(3.5, GetParam().potShare), kRate);
    EXPECT_NEAR(pole, expected, 2e-7 * expected);
    EXPECT_EQ(static_cast<double>(static_cast<float>(pole)), pole) << "the pole is held in single precision";
    EXPECT_EQ(c.oneMinusPole, 1 - pole);
}

// The pot share rises slowly at first (0.1 at half travel) and then steeply (0.5 at 0.75, 0.8 at
// 0.9).
INSTANTIATE_TEST_SUITE_P(Segments, AttackNetwork,
                         ::testing::Values(AttackLaw{0, 0}, AttackLaw{0.25, 0.05}, AttackLaw{0.5, 0.1},
                                           AttackLaw{0.6, 0.26}, AttackLaw{0.75, 0.5}, AttackLaw{0.9, 0.8},
                                           AttackLaw{1, 1}));

// 32-bit builds have always formed the attack network's intermediate values
// in double precision, 64-bit builds in single precision; at these two
// settings the two roundings end one single-precision step apart.
TEST(AttackNetwork, RoundsItsIntermediatesAsEachBuildAlwaysHas) {
    // Both expectations are exact EXPECT_EQ figures, one per pointer width. The steps follow the
    // knot line from 20 (5.25) to 50 (6). Ratio 30 gives 5.25 + (10/30) * 0.75 = 5.5, and ratio 26
    // gives 5.25 + (6/30) * 0.75 = 5.4.
    struct Case {
        double rate;
        double ratio;  // attack 0; ratio 30 and 26 put the switch at steps 5.5 and 5.4
        double thirtyTwoBit;
        double sixtyFourBit;
    };
    for (const Case& c : {Case{44100, 30, 0.87991321086883545, 0.87991327047348022},
                          Case{96000, 26, 0.94270437955856323, 0.94270431995391846}}) {
        CComp comp;
        comp.SetSampleRate(c.rate);
        comp.SetRatio(c.ratio);
        // The pointer size picks which build's rounding to expect.
        const double expected = sizeof(void*) == 4 ? c.thirtyTwoBit : c.sixtyFourBit;
        EXPECT_EQ(-CoefficientsOf(comp).negativePole, expected) << c.rate << " Hz, ratio " << c.ratio;
    }
}

// Only releaseFactor follows the release control. fastRelease (0.03 s) and slowCharge (0.74 s)
// must stay the same for every setting. The second loop pins the control's end points through the
// closed form exp(-1/(tau * rate)).
TEST(ReleaseNetwork, FactorsFollowTheRcTimeConstants) {
    for (double release : {0.1, 1.0, 2.05, 4.0}) {
        CComp comp;
        comp.SetSampleRate(kRate);
        comp.SetRelease(release);
        const Coefficients c = CoefficientsOf(comp);
        EXPECT_NEAR(c.releaseFactor, PoleOf(RefReleaseSeconds(release), kRate), 1e-12) << release;
        EXPECT_NEAR(c.fastRelease, PoleOf(0.03, kRate), 1e-12);
        EXPECT_NEAR(c.slowCharge, 1 - PoleOf(0.74, kRate), 1e-12);
    }
    // The ends of the control, 0.1 and 4, discharge in 103.4 ms and 2.3124 s.
    for (const auto& end : {std::pair<double, double>{0.1, 0.1034}, std::pair<double, double>{4, 2.3124}}) {
        CComp comp;
        comp.SetSampleRate(kRate);
        comp.SetRelease(end.first);
        EXPECT_NEAR(CoefficientsOf(comp).releaseFactor, std::exp(-1 / (end.second * kRate)), 1e-12) << end.first;
    }
}

// A -50 dB threshold gives a scale of 1, -30 dB gives 0.1 and -10 dB gives 0.01.
TEST(Coefficients, ThresholdScaleIsTheDistanceAboveMinus50Db) {
    CComp comp;
    for (double threshold : {-50.0, -30.0, -10.0}) {
        comp.SetThreshold(threshold);
        EXPECT_NEAR(CoefficientsOf(comp).thresholdScale, std::pow(10.0, -(threshold + 50) / 20), 1e-15);
    }
}

// With no sample rate set, every pole and factor must take exactly the figures below.
TEST(Coefficients, BeforeAnySampleRateTheTimeConstantsAreNeutral) {
    const Coefficients c = CoefficientsOf(CComp());
    EXPECT_EQ(c.negativePole, 0);
    EXPECT_EQ(c.oneMinusPole, 1);
    EXPECT_EQ(c.releaseFactor, 0);
    EXPECT_EQ(c.fastRelease, 0);
    EXPECT_EQ(c.slowCharge, 1);
    EXPECT_EQ(c.unused, 0);
}

// A fresh compressor already reports HasProcessed and meter-after-gain as true.
TEST(Construction, StartsFromTheDocumentedSettings) {
    CComp comp;
    EXPECT_EQ(comp.GetThreshold(), -10);
    EXPECT_EQ(comp.GetRatio(), 1.5);
    EXPECT_EQ(comp.GetAttack(), 0);
    EXPECT_EQ(comp.GetRelease(), 0.1);
    EXPECT_EQ(comp.GetOutputGain(), 0);
    EXPECT_FALSE(comp.GetTwoStageRelease());
    EXPECT_FALSE(comp.GetBypass());
    EXPECT_FALSE(comp.GetAuxFlag());
    EXPECT_TRUE(comp.HasProcessed());
    EXPECT_TRUE(comp.GetMeterAfterGain());
}

// The ranges the compressor reports are the documented ones, and the very
// ranges its setters hold the settings to.
TEST(Construction, ReportedRangesAreTheOnesTheSettersEnforce) {
    // Member-function pointers let one loop check all five settings. Setting -1e9 and 1e9 must
    // land exactly on the reported minimum and maximum, so the setters clamp rather than reject.
    struct Range {
        const char* name;
        void (CComp::*set)(double);
        double (CComp::*get)() const;
        double (CComp::*min)() const;
        double (CComp::*max)() const;
        double documentedMin, documentedMax;
    };
    const Range ranges[] = {
        {"threshold", &CComp::SetThreshold, &CComp::GetThreshold, &CComp::MinThreshold, &CComp::MaxThreshold, -50, -10},
        {"ratio", &CComp::SetRatio, &CComp::GetRatio, &CComp::MinRatio, &CComp::MaxRatio, 1.5, 50},
        {"attack", &CComp::SetAttack, &CComp::GetAttack, &CComp::MinAttack, &CComp::MaxAttack, 0, 1},
        {"release", &CComp::SetRelease, &CComp::GetRelease, &CComp::MinRelease, &CComp::MaxRelease, 0.1, 4},
        {"output gain", &CComp::SetOutputGain, &CComp::GetOutputGain, &CComp::MinOutputGain, &CComp::MaxOutputGain,
         0, 20},
    };
    // Each setting gets a fresh compressor, so no earlier clamp leaks into the next check.
    for (const Range& r : ranges) {
        CComp comp;
        EXPECT_EQ((comp.*r.min)(), r.documentedMin) << r.name;
        EXPECT_EQ((comp.*r.max)(), r.documentedMax) << r.name;
        (comp.*r.set)(-1e9);
        EXPECT_EQ((comp.*r.get)(), (comp.*r.min)()) << r.name;
        (comp.*r.set)(1e9);
        EXPECT_EQ((comp.*r.get)(), (comp.*r.max)()) << r.name;
    }
}

}  // namespace
