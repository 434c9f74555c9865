// Gliding: when smoothing steps fall, how gain and frequency approach their
// targets, bypass, and how newly enabled filters fade in.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "eq/CHighpass.h"
#include "eq/CLowShelf.h"
#include "eq/CLowpass.h"
#include "eq/CParametric.h"
#include "tests/eq/EqTestSupport.h"

namespace {

std::vector<double> LiveCoefficients(const CFilter& filter) {
    double n[7], d[6];
    filter.GetCoefficients(n, d);
    std::vector<double> all(n, n + 7);
    all.insert(all.end(), d, d + 6);
    return all;
}

// Sample numbers (1-based) after which the live coefficients changed, when
// the filter is fed one sample per call.
std::vector<int32_t> StepSamples(CFilter& filter, int32_t samples, int32_t wanted) {
    std::vector<int32_t> steps;
    for (int32_t i = 1; i <= samples && static_cast<int32_t>(steps.size()) < wanted; ++i) {
        const std::vector<double> before = LiveCoefficients(filter);
        double x = 0.0;
        filter.Process(&x, 1);
        if (LiveCoefficients(filter) != before) {
            steps.push_back(i);
        }
    }
    return steps;
}

TEST(CFilterGlide, StepsFallOnEvery257thSample) {
    CParametric band;
    CLowpass lowpass;
    CHighpass highpass;
    for (CFilter* filter : {static_cast<CFilter*>(&band), static_cast<CFilter*>(&lowpass),
                            static_cast<CFilter*>(&highpass)}) {
        filter->SetSampleRate(44100);
        filter->SetSettings(6.0, 1000.0, 1.0, true);
        EXPECT_EQ(StepSamples(*filter, 1000, 3), (std::vector<int32_t>{257, 514, 771}));
    }
}

TEST(CFilterGlide, KindFourStepsOnEvery17thSample) {
    CLowShelf shelf;
    shelf.SetSampleRate(48000);
    shelf.SetSettings(6.0, 100.0, 0.0, true);
    EXPECT_EQ(StepSamples(shelf, 100, 3), (std::vector<int32_t>{17, 34, 51}));
}

TEST(CFilterGlide, CounterRunsAcrossCalls) {
    CParametric band;
    band.SetSampleRate(44100);
    band.SetSettings(6.0, 1000.0, 1.0, true);
    std::vector<double> buffer(100, 0.0);
    const std::vector<double> initial = LiveCoefficients(band);
    band.Process(buffer.data(), 100);
    band.Process(buffer.data(), 100);
    EXPECT_EQ(LiveCoefficients(band), initial);
    EXPECT_EQ(band.GetSampleCounter(), 200);
    band.Process(buffer.data(), 57);  // sample 257 is the last of this call
    EXPECT_NE(LiveCoefficients(band), initial);
    EXPECT_EQ(band.GetSampleCounter(), 0);
    band.Process(buffer.data(), 43);
    EXPECT_EQ(band.GetSampleCounter(), 43);
}

TEST(CFilterGlide, BypassLeavesTheBufferAndStopsTheCounter) {
    CParametric band;
    band.SetSampleRate(44100);
    band.SetSettings(12.0, 1000.0, 1.0, true);
    std::vector<double> buffer(200, 0.0);
    band.Process(buffer.data(), 200);
    band.SetBypass(true);
    EXPECT_TRUE(band.GetBypass());
    std::vector<double> signal(1000);
    for (size_t i = 0; i < signal.size(); ++i) {
        signal[i] = std::sin(0.01 * static_cast<double>(i)) + 1e-310;
    }
    std::vector<double> processed = signal;
    const std::vector<double> coefficients = LiveCoefficients(band);
    band.Process(processed.data(), 1000);
    EXPECT_EQ(processed, signal);
    EXPECT_EQ(band.GetSampleCounter(), 200);
    EXPECT_EQ(LiveCoefficients(band), coefficients);
    // Lifted: the glide goes on from where it stood, 57 samples to the next step.
    band.SetBypass(false);
    EXPECT_EQ(StepSamples(band, 300, 1), std::vector<int32_t>{57});
}

// Kind 3 starts as pass-through, so a band that the product enables fades in
// from the dry signal instead of muting for 257 samples.
TEST(CFilterGlide, KindThreeFadesInFromPassThrough) {
    CLowpass lowpass;
    CHighpass highpass;
    for (CFilter* filter : {static_cast<CFilter*>(&lowpass), static_cast<CFilter*>(&highpass)}) {
        filter->SetSampleRate(44100);
        filter->SetFrequency(1000.0);
        std::vector<double> signal(600);
        for (size_t i = 0; i < signal.size(); ++i) {
            signal[i] = std::sin(0.3 * static_cast<double>(i));
        }
        std::vector<double> out = signal;
        filter->Process(out.data(), 600);
        for (size_t i = 0; i < 257; ++i) {
            ASSERT_EQ(out[i], signal[i]) << i;
        }
        EXPECT_NE(out[300], signal[300]);
    }
}

TEST(CFilterGlide, KindFourStartsAsPassThrough) {
    CLowShelf shelf;
    shelf.SetSampleRate(44100);
    shelf.SetGain(12.0);
    shelf.SetFrequency(100.0);
    std::vector<double> signal(17, 0.5);
    std::vector<double> out = signal;
    shelf.Process(out.data(), 17);
    EXPECT_EQ(out, signal);
}

// From 0 to 12 dB: 1.2 dB at once, then 10 % of the rest per step, and a
// snap to 12 once less than 0.24 dB (a fiftieth) remains: at step 38.
TEST(CFilterGlide, GainGlidesAndSnapsToItsTarget) {
    CParametric band;
    band.SetSampleRate(44100);
    band.SetFrequency(1000.0);
    band.SetGain(12.0);
    EXPECT_DOUBLE_EQ(band.GetGain(), 1.2);
    EXPECT_EQ(band.GetGainTarget(), 12.0);
    std::vector<double> buffer(257 * 37, 0.0);
    band.Process(buffer.data(), static_cast<int32_t>(buffer.size()));
    EXPECT_NEAR(band.GetGain(), 12.0 - 10.8 * std::pow(0.9, 37), 1e-9);
    EXPECT_LT(band.GetGain(), 12.0);
    band.Process(buffer.data(), 257);
    EXPECT_EQ(band.GetGain(), 12.0);
}

// Toward 0 the snap never fires: 10 % of the rest per step, and the targets
// are recomputed on every step.
TEST(CFilterGlide, GainTowardZeroIsNeverSnapped) {
    CParametric band;
    band.SetSampleRate(44100);
    band.SetFrequency(1000.0);
    band.SetGain(12.0);
    EqTest::Settle(band);
    ASSERT_EQ(band.GetGain(), 12.0);
    band.SetGain(0.0);
    EXPECT_DOUBLE_EQ(band.GetGain(), 10.8);
    std::vector<double> step(257, 0.0);
    for (int32_t i = 0; i < 200; ++i) {
        const double before = band.GetGain();
        const double target0 = band.GetTargets()[0];
        band.Process(step.data(), 257);
        ASSERT_GT(band.GetGain(), 0.0);
        ASSERT_DOUBLE_EQ(band.GetGain(), 0.9 * before);
        ASSERT_NE(band.GetTargets()[0], target0);
    }
}

// A value equal to the current one but not to the target becomes the target:
// the latest setting wins even while a glide is under way.
TEST(CFilterGlide, RepeatingTheCurrentValueRetargetsTheGlide) {
    CParametric band;
    band.SetSampleRate(44100);
    band.SetFrequency(1000.0);
    band.SetGain(12.0);  // now at 1.2, heading for 12
    band.SetGain(1.2);
    EXPECT_EQ(band.GetGainTarget(), 1.2);
    band.SetFrequency(5000.0);  // now at 1400, heading for 5000
    band.SetFrequency(1400.0);
    EXPECT_EQ(band.GetFrequencyTarget(), 1400.0);
    EqTest::Settle(band);
    EXPECT_EQ(band.GetGain(), 1.2);
    EXPECT_EQ(band.GetFrequency(), 1400.0);
    // Equal to both: nothing moves.
    const double target0 = band.GetTargets()[0];
    band.SetGain(1.2);
    band.SetFrequency(1400.0);
    EXPECT_EQ(band.GetTargets()[0], target0);
}

TEST(CFilterGlide, FrequencyGlidesTowardItsTarget) {
    CLowpass lowpass;
    lowpass.SetSampleRate(44100);
    lowpass.SetFrequency(10000.0);
    EXPECT_EQ(lowpass.GetFrequency(), 1000.0);
    std::vector<double> buffer(257, 0.0);
    lowpass.Process(buffer.data(), 257);
    EXPECT_DOUBLE_EQ(lowpass.GetFrequency(), 1900.0);
    EqTest::Settle(lowpass);
    EXPECT_EQ(lowpass.GetFrequency(), 10000.0);
}

// The live coefficients cover 67 % of the rest per step (4.2 % for kind 4),
// toward the targets that the step itself computed.
TEST(CFilterGlide, CoefficientsMoveByTheSmoothingFactor) {
    CParametric band;
    band.SetSampleRate(44100);
    band.SetSettings(6.0, 1000.0, 1.0, true);
    std::vector<double> buffer(257, 0.0);
    band.Process(buffer.data(), 257);
    double n[7], d[6];
    band.GetCoefficients(n, d);
    EXPECT_EQ(d[1], 0.6703200460356393 * band.GetTargets()[3]);

    CLowShelf shelf;
    shelf.SetSampleRate(44100);
    shelf.SetSettings(6.0, 100.0, 0.0, true);
    shelf.Process(buffer.data(), 17);
    const double factor = 0.6703200460356393 * 0.0625;
    EXPECT_EQ(shelf.GetMix(), factor * shelf.GetTargets()[10] + (1 - factor) * 1.0);
    EXPECT_DOUBLE_EQ(shelf.GetTargets()[10], std::pow(10.0, shelf.GetGain() / 20.0) - 1.0);
}

// Live coefficients in live-slot order (see CFilter::BindCoefficients).
std::vector<double*> LiveSlots(double* n, double* d, int16_t kind) {
    std::vector<double*> slots = {&n[0], &n[1], &n[2], &d[1], &d[2]};
    if (kind == 3) slots.insert(slots.end(), {&n[3], &n[4], &d[4]});
    if (kind == 4) slots.insert(slots.end(), {&n[3], &n[4], &n[5], &d[4], &d[5], &n[6]});
    return slots;
}

// Long blocks pass many step points at once, also after the glide has come to
// rest (where a block may run through its steps in one pass): the counter and
// the live coefficients must still be exactly where the steps one by one
// would have put them, with gain and frequency at their targets.
TEST(CFilterGlide, LongBlocksLeaveTheCoefficientsWhereEveryStepWouldPutThem) {
    CParametric band;
    CLowShelf shelf;
    CHighpass highpass;
    for (CFilter* filter : {static_cast<CFilter*>(&band), static_cast<CFilter*>(&shelf),
                            static_cast<CFilter*>(&highpass)}) {
        SCOPED_TRACE(filter->GetKind());
        filter->SetSampleRate(44100);
        filter->SetFrequency(700.0);
        filter->SetGain(5.0);
        filter->SetQ(2.0);
        std::vector<double> buffer(4099, 0.25);
        // Until gain and frequency have arrived; the coefficients still glide.
        while (filter->GetGain() != filter->GetGainTarget() ||
               filter->GetFrequency() != filter->GetFrequencyTarget()) {
            filter->Process(buffer.data(), 1);
        }
        filter->Process(buffer.data(), 5);  // off the step grid
        const int32_t period = filter->GetSmoothingPeriod();
        double n[7], d[6];
        filter->GetCoefficients(n, d);
        const std::vector<double*> slots = LiveSlots(n, d, filter->GetKind());
        const double factor = 0.6703200460356393 * (filter->GetKind() == 4 ? 0.0625 : 1.0);
        int32_t counter = filter->GetSampleCounter();
        for (int32_t block : {4099, 4099, 1, 4099, 4099, 4099, 4099, 4099, 4099, 4099}) {
            filter->Process(buffer.data(), block);
            for (int32_t i = 0; i < block; ++i) {
                if (counter != period) {
                    ++counter;
                    continue;
                }
                counter = 0;
                for (size_t slot = 0; slot < slots.size(); ++slot) {
                    *slots[slot] = factor * filter->GetTargets()[slot] + (1.0 - factor) * *slots[slot];
                }
            }
            ASSERT_EQ(filter->GetSampleCounter(), counter);
            double liveN[7], liveD[6];
            filter->GetCoefficients(liveN, liveD);
            for (int32_t i = 0; i < 7; ++i) ASSERT_EQ(std::memcmp(&liveN[i], &n[i], sizeof(double)), 0) << i;
            for (int32_t i = 0; i < 6; ++i) ASSERT_EQ(std::memcmp(&liveD[i], &d[i], sizeof(double)), 0) << i;
        }
        // At rest by now: the coefficients hold what one more step would give.
        for (size_t slot = 0; slot < slots.size(); ++slot) {
            EXPECT_EQ(factor * filter->GetTargets()[slot] + (1.0 - factor) * *slots[slot], *slots[slot]);
        }
    }
}

}  // namespace
