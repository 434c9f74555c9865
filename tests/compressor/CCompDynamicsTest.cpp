// Attack and release over time: the processed gain frame by frame against a
// closed-form charge and discharge of the side chain's RC networks, and the
// settled gain against the static curve.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/compressor/CompTestSupport.h"

using namespace comptest;

namespace {

// Threshold -30 dB, ratio 4 (k = 1.465, detector attenuated by 1.525 dB):
// a full-scale step drives the detector deep into compression.
constexpr double kThreshold = -30;
constexpr double kRatio = 4;
constexpr double kSlope = 1.465;

double DetectorDepthAt(double level) {
    const double scale = std::pow(10.0, -(kThreshold + 50) / 20) * std::pow(10.0, -1.525 / 20);
    return RefDetectorDepth(level * scale);
}

class Dynamics : public ::testing::Test {
protected:
    void SetUp() override {
        comp = MakeWetCompressor();
        comp.SetThreshold(kThreshold);
        comp.SetRatio(kRatio);
    }
    // Frame-by-frame gain in dB of a steady input of the given level.
    std::vector<double> GainsDb(double level, int32_t frames) {
        const std::vector<double> out = RunSteady(comp, level, frames);
        std::vector<double> db(out.size());
        for (size_t i = 0; i < out.size(); ++i) db[i] = ToDb(out[i] / level);
        return db;
    }
    double Pole() { return -CoefficientsOf(comp).negativePole; }

    CComp comp;
};

TEST_F(Dynamics, SettledGainIsTheStaticCurve) {
    for (double level : {1.0, 0.5, 0.1}) {
        const std::vector<double> db = GainsDb(level, static_cast<int32_t>(kRate));
        EXPECT_NEAR(db.back(), comp.StaticGainDb(level), 1e-9) << level;
        EXPECT_NEAR(db.back(), RefGainDb(kSlope, DetectorDepthAt(level)), 1e-6) << level;
    }
}

TEST_F(Dynamics, AttackChargesLikeOneRcPole) {
    for (double attack : {0.0, 0.5, 1.0}) {
        SetUp();
        comp.SetAttack(attack);
        const double pole = Pole();
        const double depth = DetectorDepthAt(1.0);
        const std::vector<double> db = GainsDb(1.0, static_cast<int32_t>(kRate / 2));
        for (size_t n : {size_t(0), size_t(1), size_t(10), size_t(100), size_t(1000), size_t(5000), size_t(20000)}) {
            // After n + 1 frames the smoothed detector has charged to depth * (1 - pole^(n+1)).
            const double charged = depth * (1 - std::pow(pole, static_cast<double>(n + 1)));
            EXPECT_NEAR(db[n], RefGainDb(kSlope, charged), 1e-9) << "attack " << attack << " frame " << n;
        }
    }
}

TEST_F(Dynamics, SlowestAttackReachesTwoThirdsOfTheReductionAfterItsTimeConstant) {
    comp.SetAttack(1);
    // 470.6 kOhm into 150 nF: 70.6 ms. Beyond the fixed 0.06 octave offset,
    // the reduction in octaves is linear in the smoothed detector.
    const double tau = RefAttackSeconds(3.5, 1);
    EXPECT_NEAR(tau, 0.0706, 1e-4);
    const std::vector<double> db = GainsDb(1.0, static_cast<int32_t>(kRate));
    const double offsetDb = 20 * std::log10(2.0) * 0.06;
    const double finalDb = db.back() - offsetDb;
    const size_t atTau = static_cast<size_t>(std::lround(tau * kRate)) - 1;
    EXPECT_NEAR((db[atTau] - offsetDb) / finalDb, 1 - std::exp(-1.0), 1e-4);
}

TEST_F(Dynamics, OneStageReleaseDischargesThroughBothPoles) {
    for (double release : {0.1, 1.0, 4.0}) {
        SetUp();
        comp.SetRelease(release);
        GainsDb(1.0, static_cast<int32_t>(kRate / 2));  // settled at full reduction
        const double depth = DetectorDepthAt(1.0);
        const double a = Pole();
        const double r = PoleOf(RefReleaseSeconds(release), kRate);
        const std::vector<double> db = GainsDb(kQuiet, static_cast<int32_t>(kRate * 3));
        for (size_t n : {size_t(0), size_t(10), size_t(480), size_t(4800), size_t(48000), size_t(140000)}) {
            // Held level depth * r^m feeding the attack pole from y = depth.
            const double m = static_cast<double>(n + 1);
            const double smoothed =
                depth * (std::pow(a, m) + (1 - a) * r * (std::pow(r, m) - std::pow(a, m)) / (r - a));
            EXPECT_NEAR(db[n], RefGainDb(kSlope, smoothed), 1e-8) << "release " << release << " frame " << n;
        }
    }
}

TEST_F(Dynamics, FasterReleaseRecoversSooner) {
    auto gainAfter = [this](double release, double seconds) {
        SetUp();
        comp.SetRelease(release);
        GainsDb(1.0, static_cast<int32_t>(kRate / 2));
        return GainsDb(kQuiet, static_cast<int32_t>(kRate * seconds)).back();
    };
    EXPECT_GT(gainAfter(0.1, 0.3), gainAfter(1.0, 0.3));
    EXPECT_GT(gainAfter(1.0, 0.3), gainAfter(4.0, 0.3));
    EXPECT_EQ(gainAfter(0.1, 3.0), 0.0) << "fully recovered";
}

// The two-stage release in its plainest form, run beside the compressor.
struct TwoStageModel {
    double fast = 0, slow = 0, smoothed = 0;
    double Step(double depth, double pole) {
        const double charge = 1 - PoleOf(0.74, kRate);
        const double fastFactor = PoleOf(0.03, kRate);
        if (fast + slow > depth) {
            slow += charge * (0.789 * depth - slow);
            fast = depth - slow;
        } else {
            const double oldFast = fast;
            slow = (1 - charge) * slow + (1 - fastFactor) * oldFast;
            fast = fastFactor * oldFast;
        }
        smoothed = (1 - pole) * (fast + slow) + pole * smoothed;
        return RefGainDb(kSlope, smoothed);
    }
};

TEST_F(Dynamics, TwoStageReleaseFollowsTheFastAndSlowStages) {
    comp.SetTwoStageRelease(true);
    comp.SetAttack(0.3);
    const double pole = Pole();
    TwoStageModel model;
    // The model reads the detector with the compressor's own scale, so that
    // both take the same branch where the two stages meet exactly.
    const Coefficients c = CoefficientsOf(comp);
    const double scale = c.ratioScale * c.thresholdScale;
    // A burst, a longer hold, and the release.
    const struct {
        double level;
        double seconds;
    } phases[] = {{1.0, 0.05}, {kQuiet, 0.2}, {0.5, 1.5}, {kQuiet, 3.0}};
    for (const auto& phase : phases) {
        const std::vector<double> db = GainsDb(phase.level, static_cast<int32_t>(kRate * phase.seconds));
        const double depth = RefDetectorDepth(phase.level * scale);
        for (size_t n = 0; n < db.size(); ++n) {
            const double expected = model.Step(depth, pole);
            ASSERT_NEAR(db[n], expected, 1e-9) << "level " << phase.level << " frame " << n;
        }
    }
}

TEST_F(Dynamics, TwoStageReleaseHoldsMostOfALongReductionForSeconds) {
    comp.SetTwoStageRelease(true);
    const double held = GainsDb(1.0, static_cast<int32_t>(kRate * 2)).back();
    const std::vector<double> db = GainsDb(kQuiet, static_cast<int32_t>(kRate * 2));
    // After a long hold the slow stage carries the reduction: 100 ms later
    // most of it is still there, after 2 s most of it is gone.
    EXPECT_LT(db[4800], 0.8 * held);
    EXPECT_GT(db.back(), 0.3 * held);

    CComp oneStage = MakeWetCompressor();
    oneStage.SetThreshold(kThreshold);
    oneStage.SetRatio(kRatio);
    RunSteady(oneStage, 1.0, static_cast<int32_t>(kRate * 2));
    const double oneStageDb = ToDb(RunSteady(oneStage, kQuiet, 4801)[4800] / kQuiet);
    EXPECT_GT(oneStageDb, 0.5 * held) << "release 0.1 lets go far sooner";
}

TEST_F(Dynamics, KeySignalDrivesTheDetectorInsteadOfTheChannels) {
    std::vector<double> left(static_cast<size_t>(kRate / 2), kQuiet), right(left);
    const std::vector<double> key(left.size(), 1.0);
    double* channels[2] = {left.data(), right.data()};
    comp.Process(channels, key.data(), static_cast<int32_t>(left.size()), true, nullptr);
    EXPECT_NEAR(ToDb(left.back() / kQuiet), comp.StaticGainDb(1.0), 1e-9);
    EXPECT_EQ(left.back(), right.back());
}

TEST_F(Dynamics, StereoLinkedOnTheLouderChannel) {
    std::vector<double> left(static_cast<size_t>(kRate / 2), kQuiet), right(left.size(), -1.0);
    const std::vector<double> out = RunBlocks(comp, left, right);
    EXPECT_NEAR(ToDb(out.back() / kQuiet), comp.StaticGainDb(1.0), 1e-9) << "the quiet channel is reduced too";
}

}  // namespace
