// CFilter's engine: axis location, interpolation order and ends, settings,
// bypass, and the bookkeeping that no kind changes.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "eq/CHighShelf.h"
#include "eq/CLowShelf.h"
#include "eq/CLowpass.h"
#include "eq/CParametric.h"
#include "eq/grids/EqGrids.h"
#include "tests/eq/EqTestSupport.h"

namespace {

using namespace EqGrids;

// One expectation: the cell index and the fraction along it that LocateOnAxis should give for x.
struct LocateCase {
    double x;
    int32_t index;
    double fraction;
};

TEST(CFilterLocate, FindsTheCellAndClampsAtBothEnds) {
    const double axis[] = {33, 50, 75, 100};
    // Axis {33, 50, 75, 100} has three cells: 41.5 is 8.5 / 17 = 0.5 into cell 0, and 87.5 is 12.5
    // / 25 = 0.5 into cell 2. A value of 100 stays in cell 2 at fraction 1, and values outside the
    // axis clamp to its ends.
    const LocateCase cases[] = {
        {10, 0, 0.0},    {33, 0, 0.0},  {41.5, 0, 0.5}, {50, 1, 0.0},
        {87.5, 2, 0.5},  {100, 2, 1.0}, {1000, 2, 1.0}, {-5, 0, 0.0},
    };
    CFilter filter;
    for (const LocateCase& c : cases) {
        // Sentinels, so a call that left its outputs unset would fail.
        int32_t index = -1;
        double fraction = -1.0;
        filter.LocateOnAxis(c.x, axis, 4, &fraction, &index);
        EXPECT_EQ(index, c.index) << c.x;
        EXPECT_EQ(fraction, c.fraction) << c.x;
    }
}

TEST(CFilterLocate, ClampOrdersLowBeforeHigh) {
    CFilter filter;
    double x = 5.0;
    // The argument order is low, value, high.
    filter.Clamp(1.0, &x, 3.0);
    EXPECT_EQ(x, 3.0);
    x = -5.0;
    filter.Clamp(1.0, &x, 3.0);
    EXPECT_EQ(x, 1.0);
    x = 2.0;
    filter.Clamp(3.0, &x, 1.0);  // crossed limits: the high one wins
    EXPECT_EQ(x, 1.0);
}

// Values beyond an axis use the end break-point's cell exactly.
TEST(CFilterInterpolation, ValuesBeyondTheAxesUseTheEndCells) {
    CParametric beyond;
    CParametric atEnds;
    beyond.SetSampleRate(44100);
    atEnds.SetSampleRate(44100);
    // The parametric axes end at ±16 dB, 33 and 18000 Hz, and Q 0.667 and 4, so 20 dB, 30000 Hz
    // and Q 9 must give exactly the targets of 16, 18000 and 4.
    beyond.SetSettings(20, 30000, 9, true);
    atEnds.SetSettings(16, 18000, 4, true);
    for (int32_t c = 0; c < 5; ++c) {
        EXPECT_EQ(beyond.GetTargets()[c], atEnds.GetTargets()[c]);
    }
    // The same check on the low side: -30 dB, 5 Hz and Q 0.1 against -16, 33 and 0.667.
    beyond.SetSettings(-30, 5, 0.1, true);
    atEnds.SetSettings(-16, 33, 0.667, true);
    for (int32_t c = 0; c < 5; ++c) {
        EXPECT_EQ(beyond.GetTargets()[c], atEnds.GetTargets()[c]);
    }
}

// Q first, then gain, then frequency, in the grid's own cell order.
TEST(CFilterInterpolation, TrilinearBetweenBreakPoints) {
    CParametric filter;
    filter.SetSampleRate(48000);
    filter.SetSettings(5.0, 1000.0, 1.5, true);
    const int32_t f = 9, g = 3, q = 1;  // 800 Hz, 4.4338 dB, Q 1
    // ff = 200 / 400 = 0.5, fg = 0.5662 / 1.6667 ≈ 0.34, fq = 0.5 / 1 = 0.5.
    const double ff = (1000.0 - 800.0) / (1200.0 - 800.0);
    const double fg = (5.0 - 4.4338) / (6.1005 - 4.4338);
    const double fq = (1.5 - 1.0) / (2.0 - 1.0);
    for (int32_t c = 0; c < 5; ++c) {
        const double* t = kParametricGrids + (1 * 5 + c) * kParametricCells;
        auto p = [&](int32_t gi, int32_t fi) {
            // Frequency runs fastest (20 points), then gain (9 points), then Q, so this blends the
            // two Q break-points at a fixed gain and frequency.
            return (1 - fq) * t[fi + 20 * (gi + 9 * q)] + fq * t[fi + 20 * (gi + 9 * (q + 1))];
        };
        const double r0 = (1 - fg) * p(g, f) + fg * p(g + 1, f);
        const double r1 = (1 - fg) * p(g, f + 1) + fg * p(g + 1, f + 1);
        // Exact equality: the filter must combine in this same order to match the rounding.
        EXPECT_EQ(filter.GetTargets()[c], (1 - ff) * r0 + ff * r1) << c;
    }
}

TEST(CFilterInterpolation, BilinearAndLinearBetweenBreakPoints) {
    CHighShelf shelf;
    shelf.SetSampleRate(96000);
    shelf.SetSettings(3.5, 8000.0, 0.0, true);
    // ff = 1200 / 3200 = 0.375 and fg = 0.56 / 1.245 ≈ 0.45.
    const double ff = (8000.0 - 6800.0) / (10000.0 - 6800.0);
    const double fg = (3.5 - 2.94) / (4.185 - 2.94);
    for (int32_t c = 0; c < 5; ++c) {
        const double* t = kHighShelfGrids + (3 * 5 + c) * kHighShelfCells;
        // Six frequency points per gain row: gain rows 3 and 4, frequency columns 2 and 3.
        const double r0 = (1 - fg) * t[6 * 3 + 2] + fg * t[6 * 4 + 2];
        const double r1 = (1 - fg) * t[6 * 3 + 3] + fg * t[6 * 4 + 3];
        EXPECT_EQ(shelf.GetTargets()[c], (1 - ff) * r0 + ff * r1) << c;
    }
    CLowpass lowpass;
    lowpass.SetSampleRate(88200);
    lowpass.SetFrequency(5000.0);  // the first glide step: 500 Hz, between 460 and 540
    // 40 / 80 = 0.5 between cells 3 and 4 of a frequency-only table with eight targets.
    const double fraction = (500.0 - 460.0) / (540.0 - 460.0);
    for (int32_t c = 0; c < 8; ++c) {
        const double* t = kLowpassGrids + (2 * 8 + c) * kLowpassCells;
        EXPECT_EQ(lowpass.GetTargets()[c], (1 - fraction) * t[3] + fraction * t[4]) << c;
    }
}

// A cut on a kind-2 filter targets the exact reciprocal of the boost.
TEST(CFilterInterpolation, KindTwoCutIsTheExactReciprocalOfTheBoost) {
    CParametric boostBand, cutBand;
    CHighShelf boostShelf, cutShelf;
    const struct {
        CFilter* boost;
        CFilter* cut;
    } pairs[] = {{&boostBand, &cutBand}, {&boostShelf, &cutShelf}};
    for (const auto& pair : pairs) {
        pair.boost->SetSampleRate(44100);
        pair.cut->SetSampleRate(44100);
        pair.boost->SetSettings(6.0, 5000.0, 1.3, true);
        pair.cut->SetSettings(-6.0, 5000.0, 1.3, true);
        const double* b = pair.boost->GetTargets();
        const double* c = pair.cut->GetTargets();
        // The targets are n0, n1, n2, d1, d2; the reciprocal swaps numerator and denominator and
        // divides by the boost's n0, so the new denominator leads with 1.
        EXPECT_EQ(c[0], 1.0 / b[0]);
        EXPECT_EQ(c[1], b[3] / b[0]);
        EXPECT_EQ(c[2], b[4] / b[0]);
        EXPECT_EQ(c[3], b[1] / b[0]);
        EXPECT_EQ(c[4], b[2] / b[0]);
    }
}

// ------------------------------------------------------------ settings

TEST(CFilterSettings, SettingsDifferReportsTheAxisOfTheLastDifference) {
    CLowpass lowpass;  // frequency axis only
    CParametric band;  // all three
    // The axes are compared as gain, then frequency, then Q, and the last one that differs
    // decides. {0, 500, 1} differs last in Q, which the low-pass lacks, so it gives false there;
    // {3, 500, 0} differs last in frequency and gives true for both.
    const struct {
        double gain, frequency, q;
        bool lowpassDiffers, bandDiffers;
    } cases[] = {
        {0, 0, 0, false, false},  {3, 0, 0, false, true}, {0, 500, 0, true, true},
        {0, 500, 1, false, true}, {3, 500, 0, true, true}, {0, 0, 2, false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lowpass.SettingsDiffer(c.gain, c.frequency, c.q), c.lowpassDiffers);
        EXPECT_EQ(band.SettingsDiffer(c.gain, c.frequency, c.q), c.bandDiffers);
    }
}

TEST(CFilterSettings, SetSettingsMovesCurrentValuesButNotTargets) {
    CParametric band;
    band.SetSampleRate(44100);
    // With the final flag false, the current values move while the gain and frequency targets stay
    // at 0.
    band.SetSettings(6.0, 1000.0, 2.0, false);
    EXPECT_EQ(band.GetGain(), 6.0);
    EXPECT_EQ(band.GetFrequency(), 1000.0);
    EXPECT_EQ(band.GetQ(), 2.0);
    EXPECT_EQ(band.GetGainTarget(), 0.0);
    EXPECT_EQ(band.GetFrequencyTarget(), 0.0);
    // A change only in an unused axis is no change for the low-pass.
    CLowpass lowpass;
    lowpass.SetSampleRate(44100);
    // With false, this gain-only change is dropped; with true, it is taken.
    lowpass.SetSettings(5.0, 0.0, 0.0, false);
    EXPECT_EQ(lowpass.GetGain(), 0.0);
    lowpass.SetSettings(5.0, 0.0, 0.0, true);
    EXPECT_EQ(lowpass.GetGain(), 5.0);
}

TEST(CFilterSettings, RangesComeFromTheBreakPoints) {
    CParametric band;
    CLowShelf lowShelf;
    CLowpass lowpass;
    EXPECT_EQ(band.MinGain(), -16.0);
    EXPECT_EQ(band.MaxGain(), 16.0);
    EXPECT_EQ(band.MinFrequency(), 33.0);
    EXPECT_EQ(band.MaxFrequency(), 18000.0);
    EXPECT_EQ(band.MinQ(), 0.667);
    EXPECT_EQ(band.MaxQ(), 4.0);
    EXPECT_EQ(lowShelf.MinGain(), -16.0);
    // The low shelf's gain axis begins at 2 with eight break-points, yet its MinGain is still -16.
    EXPECT_EQ(lowShelf.GetGainAxis()[0], 2.0);
    EXPECT_EQ(lowShelf.GetGainAxisSize(), 8);
    // The low-pass has no gain or Q axis, so those ranges read 0 and its Q axis is null.
    EXPECT_EQ(lowpass.MinGain(), 0.0);
    EXPECT_EQ(lowpass.MaxQ(), 0.0);
    EXPECT_EQ(lowpass.GetQAxis(), nullptr);
    EXPECT_FALSE(lowpass.HasGainAxis());
    EXPECT_TRUE(lowpass.HasFrequencyAxis());
    EXPECT_EQ(lowpass.MinFrequency(), 100.0);
    EXPECT_EQ(lowpass.MaxFrequency(), 18000.0);
}

TEST(CFilterSettings, AxesAreCopiedIn) {
    CLowpass lowpass;
    double values[] = {1.0, 2.0, 3.0};
    lowpass.SetFrequencyAxis(values, 3);
    // Changing the caller's array afterwards must not reach the filter.
    values[1] = 99.0;
    EXPECT_EQ(lowpass.GetFrequencyAxis()[1], 2.0);
    EXPECT_EQ(lowpass.GetFrequencyAxisSize(), 3);
}

// Host values that are not numbers must not poison the glide for good.
TEST(CFilterSettings, NonFiniteValuesAreIgnored) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    CParametric band;
    band.SetSampleRate(44100);
    band.SetSettings(6.0, 1000.0, 1.0, true);
    band.SetGain(nan);
    band.SetFrequency(inf);
    band.SetQ(nan);
    band.SetSampleRate(nan);
    // One NaN drops the whole call: frequency 1.0 is not taken either.
    band.SetSettings(nan, 1.0, 1.0, true);
    EXPECT_EQ(band.GetGain(), 6.0);
    EXPECT_EQ(band.GetFrequency(), 1000.0);
    EXPECT_EQ(band.GetQ(), 1.0);
    // After settling, a constant input of 0.5 must give only finite samples.
    std::vector<double> buffer(4096, 0.5);
    EqTest::Settle(band);
    band.Process(buffer.data(), 4096);
    for (double sample : buffer) {
        ASSERT_TRUE(std::isfinite(sample));
    }
}

// ------------------------------------------------------------ processing

TEST(CFilterProcess, ZeroFramesChangeOnlyTheKindFourPeriod) {
    CLowShelf shelf;
    CParametric band;
    shelf.SetSampleRate(44100);
    band.SetSampleRate(44100);
    EXPECT_EQ(shelf.GetSmoothingPeriod(), 256);
    double sample = 0.25;
    // A zero-frame call drops the low shelf's period from 256 to 16 but leaves the band at 256;
    // neither call touches the sample or the counter.
    EXPECT_FALSE(shelf.Process(&sample, 0));
    EXPECT_FALSE(band.Process(&sample, 0));
    EXPECT_EQ(shelf.GetSmoothingPeriod(), 16);
    EXPECT_EQ(band.GetSmoothingPeriod(), 256);
    EXPECT_EQ(shelf.GetSampleCounter(), 0);
    EXPECT_EQ(sample, 0.25);
}

TEST(CFilterProcess, APlainFilterHasNoKindAndLeavesTheBuffer) {
    CFilter filter;
    filter.SetSampleRate(48000);
    filter.SetGain(6.0);
    std::vector<double> buffer = {0.1, -0.2, 0.3};
    // A filter of kind 0 returns false and leaves the samples as they were.
    EXPECT_FALSE(filter.Process(buffer.data(), 3));
    EXPECT_EQ(buffer, (std::vector<double>{0.1, -0.2, 0.3}));
    EXPECT_EQ(filter.GetKind(), 0);
}

TEST(CFilterProcess, InvertCoefficientsGivesTheReciprocalResponse) {
    CParametric band;
    band.SetSampleRate(44100);
    band.SetGain(9.0);
    band.SetFrequency(2400.0);
    band.SetQ(2.0);
    EqTest::Settle(band);
    double n[7], d[6];
    band.GetCoefficients(n, d);
    band.InvertCoefficients();
    double ni[7], di[6];
    band.GetCoefficients(ni, di);
    // The inverted set is renormalized so its leading denominator coefficient is 1.
    EXPECT_EQ(di[0], 1.0);
    for (double hz : {100.0, 2400.0, 15000.0}) {
        const auto original = EqTest::Biquad(n[0], n[1], n[2], d[1], d[2], hz, 44100);
        const auto inverted = EqTest::Biquad(ni[0], ni[1], ni[2], di[1], di[2], hz, 44100);
        // At 100, 2400 and 15000 Hz, the product of the two responses must have magnitude 1 within
        // 1e-12.
        EXPECT_NEAR(std::abs(original * inverted), 1.0, 1e-12) << hz;
    }
}

}  // namespace
