// The five kinds: grid selection by sample rate, the low shelf's two halves
// and mix, measured responses of settled filters, and a scripted session
// whose output bits every build must reproduce.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "eq/CHighShelf.h"
#include "eq/CHighpass.h"
#include "eq/CLowShelf.h"
#include "eq/CLowpass.h"
#include "eq/CParametric.h"
#include "eq/grids/EqGrids.h"
#include "tests/eq/EqTestSupport.h"

namespace {

using namespace EqGrids;

// Only the integer part of the rate picks a grid set, so 44100.7 and 48000.999 keep their grids,
// while 47999.99 truncates to 47999 and, like zero, negative, huge, infinite and NaN rates, falls
// back to index 0.
TEST(FilterRateSelection, TruncatedRateSelectsTheGridSet) {
    const struct {
        double hz;
        int32_t index;
    } cases[] = {
        {44100, 0},    {44100.7, 0},  {48000, 1},      {48000.999, 1}, {88200, 2},
        {96000, 3},    {176400, 4},   {192000, 5},     {22050, 0},     {32000, 0},
        {0, 0},        {-48000, 0},   {47999.99, 0},   {1e300, 0},
        {std::numeric_limits<double>::infinity(), 0}, {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CFilter::GridRateIndex(c.hz), c.index) << c.hz;
    }
}

// Fractional and unsupported rates must give bit-identical targets to 44100 Hz, not merely close
// ones, so EXPECT_EQ compares the doubles exactly.
TEST(FilterRateSelection, FractionalAndUnsupportedRatesUseThe44100Grids) {
    for (double rate : {44100.7, 22050.0, 32000.0}) {
        CParametric band, reference;
        band.SetSampleRate(rate);
        reference.SetSampleRate(44100);
        band.SetSettings(7.0, 2000.0, 1.5, true);
        reference.SetSettings(7.0, 2000.0, 1.5, true);
        for (int32_t c = 0; c < 5; ++c) {
            EXPECT_EQ(band.GetTargets()[c], reference.GetTargets()[c]) << rate;
        }
    }
    CParametric at48;
    at48.SetSampleRate(48000);
    at48.SetSettings(7.0, 2000.0, 1.5, true);
    CParametric at44;
    at44.SetSampleRate(44100);
    at44.SetSettings(7.0, 2000.0, 1.5, true);
    // 48000 Hz must give a different target here, or the equalities above would pass even if every
    // rate read the same grid.
    EXPECT_NE(at48.GetTargets()[3], at44.GetTargets()[3]);
}

// At 22050 Hz the 44100 Hz grids act an octave low: a 1000 Hz band peaks at 500 Hz.
TEST(FilterRateSelection, UnsupportedRateScalesEveryFrequency) {
    CParametric band;
    band.SetSampleRate(22050);
    band.SetGain(12.0);
    band.SetFrequency(1000.0);
    band.SetQ(2.0);
    EqTest::Settle(band);
    CParametric reference;
    reference.SetSampleRate(44100);
    reference.SetGain(12.0);
    reference.SetFrequency(1000.0);
    reference.SetQ(2.0);
    EqTest::Settle(reference);
    // Band and reference share one grid, so the 22050 Hz band measured at 500 Hz matches the 44100
    // Hz reference at 1000 Hz within 0.01 dB.
    EXPECT_NEAR(EqTest::MeasuredGainDb(band, 500.0, 22050), EqTest::MeasuredGainDb(reference, 1000.0, 44100),
                0.01);
    // At the nominal 1000 Hz the band sits off its real peak, so it stays well under the 12 dB
    // boost.
    EXPECT_LT(EqTest::MeasuredGainDb(band, 1000.0, 22050), 6.0);
}

// ------------------------------------------------------------ low shelf

TEST(LowShelf, GainZeroMixesNothing) {
    CLowShelf shelf;
    shelf.SetSampleRate(44100);
    shelf.SetSettings(0.0, 100.0, 0.0, true);
    // Target 10 is the mix, 10^(gain/20) - 1, so 0 dB gives exactly 0.
    EXPECT_EQ(shelf.GetTargets()[10], 0.0);
}

TEST(LowShelf, SmallGainsUseTheTwoDbShapesWithTheExactMix) {
    CLowShelf shelf;
    shelf.SetSampleRate(48000);
    shelf.SetSettings(1.0, 95.0, 0.0, true);
    // At 48000 Hz the grid set index is 1, as the rate table above shows.
    const int32_t cell = 2;  // 95 Hz, 2 dB, boost half
    for (int32_t c = 0; c < 10; ++c) {
        // The grid is read at (set * 10 + coefficient) * kLowShelfCells + cell; a 1 dB request
        // reads the 2 dB cell, and only the mix carries the exact gain.
        EXPECT_EQ(shelf.GetTargets()[c], kLowShelfGrids[(1 * 10 + c) * kLowShelfCells + cell]) << c;
    }
    // Traced: 10^(1/20) - 1 = 1.12202 - 1 = 0.12202.
    EXPECT_EQ(shelf.GetTargets()[10], std::pow(10.0, 1.0 / 20.0) - 1.0);
}

TEST(LowShelf, CutsReadTheCutHalf) {
    CLowShelf shelf;
    shelf.SetSampleRate(96000);
    shelf.SetSettings(-6.0, 160.0, 0.0, true);
    // 96000 Hz is set index 3; traced: 3 + 6 * (2 + 8 * 1) = 3 + 60 = 63.
    const int32_t cell = 3 + 6 * (2 + 8 * 1);  // 160 Hz, 6 dB, cut half
    for (int32_t c = 0; c < 10; ++c) {
        EXPECT_EQ(shelf.GetTargets()[c], kLowShelfGrids[(3 * 10 + c) * kLowShelfCells + cell]) << c;
    }
    EXPECT_EQ(shelf.GetTargets()[10], std::pow(10.0, -6.0 / 20.0) - 1.0);
    // -6 dB gives 0.50119 - 1 = -0.49881, so a cut's mix lies between -1 and 0.
    EXPECT_LT(shelf.GetTargets()[10], 0.0);
    EXPECT_GT(shelf.GetTargets()[10], -1.0);
}

// ------------------------------------------------------------ measured responses

template <typename Filter>
void Configure(Filter& filter, double rate, double gain, double frequency, double q) {
    // Settling after the last setter means each measurement sees the target coefficients, not
    // values still gliding toward them.
    filter.SetSampleRate(rate);
    filter.SetGain(gain);
    filter.SetFrequency(frequency);
    filter.SetQ(q);
    EqTest::Settle(filter);
}

TEST(FilterResponse, PeakingBandPeaksAtItsCentre) {
    CParametric band;
    Configure(band, 48000, 12.0, 1000.0, 1.0);
    const double centre = EqTest::MeasuredGainDb(band, 1000.0, 48000);
    EXPECT_NEAR(centre, 10.9, 0.2);  // the voicing keeps the peak under the knob at Q 1
    EXPECT_LT(EqTest::MeasuredGainDb(band, 500.0, 48000), centre - 3.0);
    EXPECT_LT(EqTest::MeasuredGainDb(band, 2000.0, 48000), centre - 3.0);
    // 60 Hz lies far below the band, so the filter passes it unchanged within 0.3 dB.
    EXPECT_NEAR(EqTest::MeasuredGainDb(band, 60.0, 48000), 0.0, 0.3);
}

// A cut of the same size must mirror the boost to 0.01 dB at every probe frequency, for all three
// boosting kinds and at grid sets 0 and 3.
TEST(FilterResponse, CutUndoesTheBoost) {
    for (double rate : {44100.0, 96000.0}) {
        CParametric boost, cut;
        Configure(boost, rate, 9.0, 3000.0, 2.5);
        Configure(cut, rate, -9.0, 3000.0, 2.5);
        CHighShelf shelfBoost, shelfCut;
        Configure(shelfBoost, rate, 9.0, 8000.0, 0.0);
        Configure(shelfCut, rate, -9.0, 8000.0, 0.0);
        CLowShelf lowBoost, lowCut;
        Configure(lowBoost, rate, 10.0, 160.0, 0.0);
        Configure(lowCut, rate, -10.0, 160.0, 0.0);
        for (double hz : {200.0, 1500.0, 3000.0, 6000.0, 12000.0}) {
            // Each filter is measured several times in a row; the previous sine's tail dies within
            // the 8192 warm-up samples of the next call.
            const double total = EqTest::MeasuredGainDb(boost, hz, rate) + EqTest::MeasuredGainDb(cut, hz, rate);
            EXPECT_NEAR(total, 0.0, 0.01) << hz;
            const double shelves =
                EqTest::MeasuredGainDb(shelfBoost, hz, rate) + EqTest::MeasuredGainDb(shelfCut, hz, rate);
            EXPECT_NEAR(shelves, 0.0, 0.01) << hz;
            const double lows = EqTest::MeasuredGainDb(lowBoost, hz, rate) + EqTest::MeasuredGainDb(lowCut, hz, rate);
            EXPECT_NEAR(lows, 0.0, 0.01) << hz;
        }
    }
}

TEST(FilterResponse, ShelvesLiftTheirSideOnly) {
    CLowShelf low;
    Configure(low, 44100, 12.0, 100.0, 0.0);
    EXPECT_NEAR(EqTest::MeasuredGainDb(low, 25.0, 44100), 12.0, 0.5);
    EXPECT_NEAR(EqTest::MeasuredGainDb(low, 10000.0, 44100), 0.0, 0.5);
    CHighShelf high;
    Configure(high, 44100, 12.0, 10000.0, 0.0);
    EXPECT_NEAR(EqTest::MeasuredGainDb(high, 100.0, 44100), 0.0, 0.1);
    EXPECT_GT(EqTest::MeasuredGainDb(high, 15000.0, 44100), 11.0);
}

TEST(FilterResponse, PassFiltersCutTheirSide) {
    CLowpass lowpass;
    Configure(lowpass, 44100, 0.0, 1600.0, 0.0);  // a break-point: the exact design
    EXPECT_NEAR(EqTest::MeasuredGainDb(lowpass, 1600.0, 44100), -9.03, 0.05);
    EXPECT_NEAR(EqTest::MeasuredGainDb(lowpass, 100.0, 44100), 0.0, 0.1);
    // Two octaves above the cutoff the low-pass must already be below -30 dB.
    EXPECT_LT(EqTest::MeasuredGainDb(lowpass, 6400.0, 44100), -30.0);
    CHighpass highpass;
    Configure(highpass, 44100, 0.0, 100.0, 0.0);
    EXPECT_NEAR(EqTest::MeasuredGainDb(highpass, 1000.0, 44100), 0.0, 0.1);
    EXPECT_LT(EqTest::MeasuredGainDb(highpass, 25.0, 44100), -25.0);
}

// ------------------------------------------------------------ determinism

// FNV-1a over the bits of every output sample.
uint64_t HashSamples(const std::vector<double>& samples, uint64_t hash) {
    // memcpy reads the double's bits without breaking aliasing rules.
    for (double sample : samples) {
        uint64_t bits;
        std::memcpy(&bits, &sample, sizeof bits);
        for (int32_t i = 0; i < 8; ++i) {
            // Bytes are taken by shifting, least significant first, so the hash does not depend on
            // the host's byte order; each byte is XORed in and then multiplied by the FNV prime.
            hash ^= (bits >> (8 * i)) & 0xFF;
            hash *= 1099511628211ULL;
        }
    }
    return hash;
}

// A session with glides, cuts, bypass and odd block sizes through all five
// kinds at two rates. Every build must produce the same bits (SSE2 doubles,
// no fused operations): a changed value here means changed sound.
TEST(FilterDeterminism, ScriptedSessionHasFixedBits) {
    // The FNV-1a 64-bit offset basis; the hash keeps running across both rates.
    uint64_t hash = 14695981039346656037ULL;
    for (double rate : {44100.0, 96000.0}) {
        CHighpass highpass;
        CParametric band;
        CHighShelf highShelf;
        CLowShelf lowShelf;
        CLowpass lowpass;
        // Every block passes in place through high-pass, band, high shelf, low shelf and low-pass,
        // in that order.
        CFilter* chain[] = {&highpass, &band, &highShelf, &lowShelf, &lowpass};
        for (CFilter* filter : chain) {
            filter->SetSampleRate(rate);
        }
        // Only the first frames samples of each block are filtered, at most 100 + 59 * 3 = 277 of
        // 333; the rest stays raw noise but is still hashed.
        std::vector<double> buffer(333);
        // The noise restarts at 1 for each rate, so both rates filter the same input sequence.
        uint32_t noise = 1;
        for (int32_t block = 0; block < 60; ++block) {
            // The changes at blocks 20 and 35 land mid-stream, so the hash covers coefficient
            // glides, a bypass on and off, and a low shelf returned to zero mix.
            switch (block) {
            case 0:
                highpass.SetFrequency(80);
                band.SetFrequency(2500);
                band.SetGain(9);
                band.SetQ(1.7);
                highShelf.SetFrequency(7000);
                highShelf.SetGain(-5);
                lowShelf.SetFrequency(120);
                lowShelf.SetGain(7);
                lowpass.SetFrequency(12000);
                break;
            case 20:
                band.SetGain(-13);
                lowShelf.SetGain(-11);
                highpass.SetBypass(true);
                break;
            case 35:
                band.SetFrequency(300);
                band.SetQ(0.8);
                lowShelf.SetGain(0);
                highShelf.SetGain(14);
                highpass.SetBypass(false);
                break;
            default:
                break;
            }
            for (double& sample : buffer) {
                // A 32-bit linear congruential step; unsigned arithmetic wraps modulo 2^32.
                noise = noise * 1664525u + 1013904223u;
                // Read as signed and divided by 2^31, the noise lies in [-1, 1); 0x80000000
                // becomes -1.0.
                sample = static_cast<double>(static_cast<int32_t>(noise)) / 2147483648.0;
            }
            // Block sizes go 100, 103, 106 and so on, alternating odd and even.
            const int32_t frames = 100 + block * 3;
            for (CFilter* filter : chain) {
                filter->Process(buffer.data(), frames);
            }
            hash = HashSamples(buffer, hash);
        }
    }
    // Any change to arithmetic, call order, noise or block sizes changes this value; it is printed
    // in hex so a new value can be compared with this one.
    EXPECT_EQ(hash, 0x3d463fdae80ed33eULL) << std::hex << hash;
}

}  // namespace
