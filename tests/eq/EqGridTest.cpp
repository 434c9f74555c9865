// The coefficient grids: the voiced reference cells bit for bit, the
// low-pass and high-pass formulas at every rate, and the design properties
// over every cell of every rate.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "eq/CHighShelf.h"
#include "eq/CHighpass.h"
#include "eq/CLowShelf.h"
#include "eq/CLowpass.h"
#include "eq/CParametric.h"
#include "eq/grids/EqGrids.h"
#include "tests/eq/EqTestSupport.h"

using namespace EqGrids;
using EqTest::Db;

namespace {

// One kind's coefficient table with its size: for each rate it holds `coefficients` rows of
// `cells` values, so one rate spans coefficients × cells doubles.
struct KindGrids {
    const char* name;
    const double* grids;
    int32_t coefficients;
    int32_t cells;
};

// The five kinds in the order the property tests walk them; the first entry is also what Kind()
// returns for an unmatched name.
const KindGrids kKinds[] = {
    {"parametric", kParametricGrids, kParametricCoefficientCount, kParametricCells},
    {"high shelf", kHighShelfGrids, kHighShelfCoefficientCount, kHighShelfCells},
    {"low shelf", kLowShelfGrids, kLowShelfCoefficientCount, kLowShelfCells},
    {"low-pass", kLowpassGrids, kLowpassCoefficientCount, kLowpassCells},
    {"high-pass", kHighpassGrids, kHighpassCoefficientCount, kHighpassCells},
};

// The coefficients of one cell, in live-slot order.
std::vector<double> Cell(const KindGrids& kind, int32_t rate, int32_t cell) {
    std::vector<double> values;
    for (int32_t c = 0; c < kind.coefficients; ++c) {
        // The table is ordered by rate, then coefficient, then cell, so one cell's coefficients
        // lie `cells` values apart. Example: with 5 coefficients, rate 1 and coefficient 2 begin
        // at (1 × 5 + 2) × cells = 7 × cells, and the cell index is added to that.
        values.push_back(kind.grids[(rate * kind.coefficients + c) * kind.cells + cell]);
    }
    return values;
}

// Linear search on the exact name string; a name that matches nothing returns the parametric entry
// rather than failing.
const KindGrids& Kind(const std::string& name) {
    for (const KindGrids& kind : kKinds) {
        if (name == kind.name) {
            return kind;
        }
    }
    return kKinds[0];
}

// ------------------------------------------------------------ reference cells

struct ReferenceCell {
    const char* kind;
    double rate;
    double gain;  // negative: the low shelf's cut half
    double frequency;
    double q;
    // Index within the kind's grid, written as frequency index plus frequency count times the
    // higher indices, the same way the property tests below build their cell numbers.
    int32_t cell;
    // Expected coefficients in the kind's slot order, printed to about ten significant digits;
    // their count must equal the kind's coefficient count.
    std::vector<double> values;
};

const std::vector<ReferenceCell>& ReferenceCells() {
    // Built once, on the first call, and shared by both reference tests, so each test walks the
    // same ten cells in the same order.
    static const std::vector<ReferenceCell> cells = {
        {"parametric", 44100, 16, 600, 1, 8 + 20 * (8 + 9 * 1),
         {1.170396137, -1.916185629, 0.7528409715, -1.915566073, 0.9226229552}},
        {"parametric", 44100, 0, 600, 1, 8 + 20 * (0 + 9 * 1),
         {1, -1.81446652, 0.8211166228, -1.81446652, 0.8211166228}},
        {"parametric", 96000, 16, 18000, 4, 19 + 20 * (8 + 9 * 3),
         {2.253684452, -1.360334488, 0.127357262, -0.6544233829, 0.6751638301}},
        {"high shelf", 44100, 16, 3300, 0, 0 + 6 * 8,
         {7.51041577, -14.51029155, 7.018299058, -1.596002418, 0.6144249117}},
        {"high shelf", 44100, 0, 3300, 0, 0,
         {1, -1.906898423, 0.9092195818, -1.906898423, 0.9092195818}},
        {"low shelf", 44100, 2, 33, 0, 0,
         {0.008012644912, 1.450705477e-05, -0.008001497956, -1.984142282, 0.9841679362,
          0.03333607921, 0.06666516309, 0.03332908535, -1.253329002, 0.3866593298}},
        {"low shelf", 44100, -2, 33, 0, 0 + 6 * (0 + 8 * 1),
         {0.01027608472, 1.860505807e-05, -0.01026178894, -1.979648262, 0.9796811626,
          0.03272146238, 0.06543605839, 0.03271459746, -1.257460705, 0.3883328232}},
        {"low shelf", 44100, 16, 460, 0, 5 + 6 * 7,
         {0.03448280513, 0.002283074729, -0.03219780938, -1.897059139, 0.9016272097,
          0.2221830742, 0.4443725492, 0.2221894752, -0.1348331895, 0.0235782881}},
        {"low-pass", 44100, 0, 100, 0, 0,
         {5.003471653e-05, 0.0001000694331, 5.003471653e-05, -1.971705911, 0.97190605,
          0.007073522215, 0.007073522215, -0.9858529556}},
        {"high-pass", 44100, 0, 20, 0, 0,
         {0.9985752443, -1.997150489, 0.9985752443, -1.997146435, 0.9971545427, 0.9985752443,
          -0.9985772685, -0.997154537}},
    };
    return cells;
}

// Maps a rate in Hz to the grid's rate index through CFilter's own lookup.
int32_t RateIndexOf(double rate) { return CFilter::GridRateIndex(rate); }

TEST(EqReferenceCells, StoredBitForBit) {
    for (const ReferenceCell& reference : ReferenceCells()) {
        SCOPED_TRACE(std::string(reference.kind) + " " + std::to_string(reference.frequency));
        const std::vector<double> stored =
            Cell(Kind(reference.kind), RateIndexOf(reference.rate), reference.cell);
        // Guards the element loop: a reference that lists a different number of coefficients than
        // the kind stores fails here and is never indexed past its end.
        ASSERT_EQ(stored.size(), reference.values.size());
        for (size_t c = 0; c < stored.size(); ++c) {
            // Exact equality on doubles: the stored value must be the very double the ten-digit
            // literal parses to, not merely close to it.
            EXPECT_EQ(stored[c], reference.values[c]) << "coefficient " << c;
        }
    }
}

// A filter set exactly onto the cell's break-points targets the cell itself.
TEST(EqReferenceCells, FilterTargetsAtTheirBreakPoints) {
    for (const ReferenceCell& reference : ReferenceCells()) {
        SCOPED_TRACE(std::string(reference.kind) + " " + std::to_string(reference.frequency));
        CParametric parametric;
        CHighShelf highShelf;
        CLowShelf lowShelf;
        CLowpass lowpass;
        CHighpass highpass;
        const std::string kind = reference.kind;
        // Fresh filters for each reference, so no earlier setting carries over; any kind string
        // not matched by the earlier tests falls through to the high-pass.
        CFilter& filter = kind == "parametric"   ? static_cast<CFilter&>(parametric)
                          : kind == "high shelf" ? static_cast<CFilter&>(highShelf)
                          : kind == "low shelf"  ? static_cast<CFilter&>(lowShelf)
                          : kind == "low-pass"   ? static_cast<CFilter&>(lowpass)
                                                 : static_cast<CFilter&>(highpass);
        filter.SetSampleRate(reference.rate);
        // The reference's rate, gain, frequency and Q lie on grid break-points, so the targets are
        // expected to equal the stored cell exactly, not approximately.
        filter.SetSettings(reference.gain, reference.frequency, reference.q, true);
        for (size_t c = 0; c < reference.values.size(); ++c) {
            EXPECT_EQ(filter.GetTargets()[c], reference.values[c]) << "coefficient " << c;
        }
    }
}

// ------------------------------------------------------------ formulas

TEST(EqFormulaGrids, LowpassFollowsItsFormulaAtEveryRate) {
    for (int32_t r = 0; r < kRateCount; ++r) {
        const double rate = kSampleRates[r];
        for (int32_t f = 0; f < kLowpassFrequencyCount; ++f) {
            // Tangent-prewarped corner. The eight values are three equal first-order sections
            // k/(k+1)·(1+z⁻¹)/(1+p·z⁻¹): two of them merged into a biquad with b0 = (k/(k+1))² and
            // denominator (1+p·z⁻¹)², plus one left as first-order. Example: f = rate/4 gives k =
            // 1, p = 0 and b0 = 0.25.
            const double k = std::tan(EqTest::kPi * kLowpassFrequencies[f] / rate);
            const double p = (k - 1.0) / (k + 1.0);
            const double b0 = k * k / ((k + 1.0) * (k + 1.0));
            const double expected[] = {b0, 2 * b0, b0, 2 * p, p * p, k / (k + 1), k / (k + 1), p};
            const std::vector<double> stored = Cell(Kind("low-pass"), r, f);
            for (int32_t c = 0; c < 8; ++c) {
                // Ten significant digits: within half a unit of the tenth digit.
                EXPECT_NEAR(stored[c], expected[c], 5.0000001e-10 * std::fabs(expected[c]))
                    << rate << " Hz, " << kLowpassFrequencies[f] << " Hz, coefficient " << c;
            }
        }
    }
}

TEST(EqFormulaGrids, HighpassFollowsItsFormulaAtEveryRate) {
    for (int32_t r = 0; r < kRateCount; ++r) {
        const double rate = kSampleRates[r];
        for (int32_t f = 0; f < kHighpassFrequencyCount; ++f) {
            // No tangent here: k is the plain ratio π·f/rate. The biquad numerator n·(1 − 2z⁻¹ +
            // z⁻²) puts a double zero at DC, and slots 5 to 7 are the extra first-order part, with
            // its pole coefficient last.
            const double k = EqTest::kPi * kHighpassFrequencies[f] / rate;
            const double n = 1.0 / (1.0 + k + k * k);
            const double expected[] = {n, -2 * n, n, 2 * (k * k - 1) * n, (1 - k + k * k) * n,
                                       n, -1 / (1 + k), (k - 1) / (k + 1)};
            const std::vector<double> stored = Cell(Kind("high-pass"), r, f);
            for (int32_t c = 0; c < 8; ++c) {
                EXPECT_NEAR(stored[c], expected[c], 5.0000001e-10 * std::fabs(expected[c]))
                    << rate << " Hz, " << kHighpassFrequencies[f] << " Hz, coefficient " << c;
            }
        }
    }
}

// The low-pass corner is prewarped: three first-order sections at -3.01 dB
// each, exactly at the break-point, at every rate.
TEST(EqFormulaGrids, LowpassIsNineDbDownAtItsCorner) {
    for (int32_t r = 0; r < kRateCount; ++r) {
        for (int32_t f = 0; f < kLowpassFrequencyCount; ++f) {
            const std::vector<double> c = Cell(Kind("low-pass"), r, f);
            // Kind3Response evaluates the eight-coefficient cell at its own break-point. The
            // expected −9.031 dB is three times −3.0103 dB; for instance at f = rate/4 each
            // section is |1 + e^(−jπ/2)|/2 = √2/2.
            EXPECT_NEAR(Db(EqTest::Kind3Response(c.data(), kLowpassFrequencies[f], kSampleRates[r])),
                        -9.031, 0.001);
        }
    }
}

// ------------------------------------------------------------ properties of every cell

TEST(EqGridProperties, EveryValueIsFinite) {
    // Counts every value walked over all kinds and rates, so the total pins the combined size of
    // the five tables.
    int32_t values = 0;
    for (const KindGrids& kind : kKinds) {
        for (int32_t i = 0; i < kRateCount * kind.coefficients * kind.cells; ++i) {
            ASSERT_TRUE(std::isfinite(kind.grids[i])) << kind.name << " value " << i;
            ++values;
        }
    }
    EXPECT_EQ(values, 30468);
}

TEST(EqGridProperties, EveryDenominatorIsStable) {
    for (const KindGrids& kind : kKinds) {
        for (int32_t r = 0; r < kRateCount; ++r) {
            for (int32_t cell = 0; cell < kind.cells; ++cell) {
                const std::vector<double> c = Cell(kind, r, cell);
                // Slots 3 and 4 are the first denominator, with a leading 1, in every kind.
                // Eight-coefficient kinds add a first-order pole in slot 7, stable when its
                // magnitude is below 1; the ten-coefficient low shelf adds a second biquad
                // denominator in slots 8 and 9.
                EXPECT_TRUE(EqTest::RootsInside(1.0, c[3], c[4])) << kind.name << " " << r << " " << cell;
                if (kind.coefficients == 8) {
                    EXPECT_LT(std::fabs(c[7]), 1.0) << kind.name << " " << r << " " << cell;
                }
                if (kind.coefficients == 10) {
                    EXPECT_TRUE(EqTest::RootsInside(1.0, c[8], c[9])) << r << " " << cell;
                }
            }
        }
    }
}

// A cut divides by the boost numerator, so it must have its zeros inside too.
TEST(EqGridProperties, BoostNumeratorsAreMinimumPhase) {
    // Only the five-coefficient kinds; their first three slots are the boost numerator.
    for (const KindGrids& kind : {Kind("parametric"), Kind("high shelf")}) {
        for (int32_t r = 0; r < kRateCount; ++r) {
            for (int32_t cell = 0; cell < kind.cells; ++cell) {
                const std::vector<double> c = Cell(kind, r, cell);
                EXPECT_TRUE(EqTest::RootsInside(c[0], c[1], c[2])) << kind.name << " " << r << " " << cell;
            }
        }
    }
}

TEST(EqGridProperties, DcGainIsUnity) {
    struct Limit {
        const char* kind;
        double tolerance;
    };
    for (const Limit& limit : {Limit{"parametric", 0.003}, Limit{"high shelf", 0.001}}) {
        const KindGrids& kind = Kind(limit.kind);
        for (int32_t r = 0; r < kRateCount; ++r) {
            for (int32_t cell = 0; cell < kind.cells; ++cell) {
                const std::vector<double> c = Cell(kind, r, cell);
                // The response at z = 1 is the numerator sum over the denominator sum. For the
                // 44100 Hz, 16 dB parametric reference cell this is 0.0070514795 / 0.0070568822 ≈
                // 0.99923, within the 0.003 parametric tolerance.
                EXPECT_NEAR((c[0] + c[1] + c[2]) / (1.0 + c[3] + c[4]), 1.0, limit.tolerance)
                    << limit.kind << " " << r << " " << cell;
            }
        }
    }
}

TEST(EqGridProperties, GainZeroCellsAreExactUnityFilters) {
    for (int32_t r = 0; r < kRateCount; ++r) {
        for (int32_t q = 0; q < kParametricQCount; ++q) {
            for (int32_t f = 0; f < kParametricFrequencyCount; ++f) {
                // With the layout frequency + F × (gain + G × Q), the gain-0 row of each Q block
                // reduces to f + F·G·q.
                const std::vector<double> c =
                    Cell(Kind("parametric"), r, f + kParametricFrequencyCount * kParametricGainCount * q);
                // A first coefficient of exactly 1 together with a numerator equal to the
                // denominator makes the transfer function exactly 1, as in the 600 Hz, 0 dB
                // reference cell.
                EXPECT_EQ(c[0], 1.0);
                EXPECT_EQ(c[1], c[3]);
                EXPECT_EQ(c[2], c[4]);
            }
        }
        // The high shelf has no Q dimension, so its gain-0 row is simply the first
        // kHighShelfFrequencyCount cells.
        for (int32_t f = 0; f < kHighShelfFrequencyCount; ++f) {
            const std::vector<double> c = Cell(Kind("high shelf"), r, f);
            EXPECT_EQ(c[0], 1.0);
            EXPECT_EQ(c[1], c[3]);
            EXPECT_EQ(c[2], c[4]);
        }
    }
}

// The peak sits a little under the knob at broad Q and a little over at Q 4.
TEST(EqGridProperties, ParametricPeakGainsDependOnQ) {
    // Expected peak dB for each Q index, used for the gain rows 4 and 8 tested below.
    const double peaksAt6[] = {5.5, 5.5, 5.7, 6.1};
    const double peaksAt16[] = {14.5, 14.7, 15.1, 16.5};
    for (int32_t r = 0; r < kRateCount; ++r) {
        const double rate = kSampleRates[r];
        for (int32_t q = 0; q < kParametricQCount; ++q) {
            for (int32_t g : {4, 8}) {
                for (int32_t f = 0; f < kParametricFrequencyCount; ++f) {
                    const double centre = kParametricFrequencies[f];
                    const std::vector<double> c = Cell(
                        Kind("parametric"), r,
                        f + kParametricFrequencyCount * (g + kParametricGainCount * q));
                    double peak = -100.0;
                    // Scans two octaves either side of the centre in 1/200-octave steps (801
                    // points), skipping points at or above Nyquist. If every point were skipped,
                    // the peak would stay at −100 and fail the check.
                    for (int32_t k = -400; k <= 400; ++k) {
                        const double hz = centre * std::pow(2.0, k / 200.0);
                        if (hz < rate / 2) {
                            peak = std::fmax(peak, Db(EqTest::Kind2Response(c.data(), hz, rate)));
                        }
                    }
                    // Within 0.3 dB of the expected peak, at every rate, centre and Q.
                    EXPECT_NEAR(peak, g == 4 ? peaksAt6[q] : peaksAt16[q], 0.3)
                        << rate << " Hz, Q " << kParametricQs[q] << ", " << centre << " Hz";
                }
            }
        }
    }
}

TEST(EqGridProperties, HighParametricBandIsNotCrampedAtNyquist) {
    const int32_t cell = 16 + kParametricFrequencyCount * (8 + kParametricGainCount * 0);  // 9600 Hz, 16 dB, Q 0.667
    const std::vector<double> c = Cell(Kind("parametric"), 0, cell);
    // The response of this 16 dB cell at 22050 Hz, for a 44100 Hz rate, must come out at 10 ± 0.5
    // dB.
    EXPECT_NEAR(Db(EqTest::Kind2Response(c.data(), 22050, 44100)), 10.0, 0.5);
}

TEST(EqGridProperties, HighShelfLiftsNyquistWithItsGain) {
    const KindGrids& shelf = Kind("high shelf");
    // High-shelf cells are indexed as frequency + F × gain, with no Q dimension; the lambda
    // returns the dB response at exactly half the rate.
    auto nyquistDb = [&](int32_t r, int32_t g, int32_t f) {
        const std::vector<double> c = Cell(shelf, r, f + kHighShelfFrequencyCount * g);
        return Db(EqTest::Kind2Response(c.data(), kSampleRates[r] / 2.0, kSampleRates[r]));
    };
    EXPECT_NEAR(nyquistDb(0, 1, 0), 0.93, 0.01);   // 3300 Hz, 0.9154 dB
    EXPECT_NEAR(nyquistDb(0, 8, 0), 19.1, 0.05);   // 3300 Hz, 16 dB
    EXPECT_NEAR(nyquistDb(0, 8, 5), 16.0, 0.05);   // 18000 Hz, 16 dB
    for (int32_t r = 0; r < kRateCount; ++r) {
        for (int32_t f = 0; f < kHighShelfFrequencyCount; ++f) {
            for (int32_t g = 1; g < kHighShelfGainCount; ++g) {
                // Strictly rising: every gain step above index 0 must lift Nyquist, at every rate
                // and frequency.
                EXPECT_GT(nyquistDb(r, g, f), nyquistDb(r, g - 1, f)) << r << " " << f << " " << g;
            }
        }
    }
}

// Both halves: the two sections form a low-pass shape of gain 1 at DC and 0
// at Nyquist, which the filter adds to its input with weight 10^(g/20) - 1.
TEST(EqGridProperties, LowShelfShapesPassDcAndStopNyquist) {
    const KindGrids& shelf = Kind("low shelf");
    for (int32_t r = 0; r < kRateCount; ++r) {
        for (int32_t cell = 0; cell < kLowShelfCells; ++cell) {
            const std::vector<double> c = Cell(shelf, r, cell);
            // The DC response of the two cascaded biquads is the product of each section's sum
            // ratio; the Nyquist side requires the shape's magnitude to be below 1e-4.
            const double dc = (c[0] + c[1] + c[2]) / (1 + c[3] + c[4]) * (c[5] + c[6] + c[7]) / (1 + c[8] + c[9]);
            EXPECT_NEAR(dc, 1.0, 0.001) << r << " " << cell;
            EXPECT_LT(std::abs(EqTest::Kind4Shape(c.data(), kSampleRates[r] / 2.0, kSampleRates[r])), 1e-4)
                << r << " " << cell;
        }
    }
}

// At every break-point the cut undoes the boost of the same magnitude.
TEST(EqGridProperties, LowShelfCutHalfInvertsTheBoostHalf) {
    const KindGrids& shelf = Kind("low shelf");
    // The number of boost cells; the cut cell for the same frequency and gain sits exactly this
    // many cells later.
    const int32_t half = kLowShelfFrequencyCount * kLowShelfGainCount;
    for (int32_t r = 0; r < kRateCount; ++r) {
        const double rate = kSampleRates[r];
        for (int32_t cell = 0; cell < half; ++cell) {
            const double gain = kLowShelfGains[cell / kLowShelfFrequencyCount];
            const std::vector<double> boost = Cell(shelf, r, cell);
            const std::vector<double> cut = Cell(shelf, r, cell + half);
            // Example: at 6 dB, boostMix ≈ 0.995 and cutMix ≈ −0.499. Where the shape is 1, the
            // product is 10^(g/20) × 10^(−g/20) = 1, and the sweep checks every other frequency as
            // well.
            const double boostMix = std::pow(10.0, gain / 20.0) - 1.0;
            const double cutMix = std::pow(10.0, -gain / 20.0) - 1.0;
            // Geometric sweep from 10 Hz, ×1.25 per step, stopping below Nyquist.
            for (double hz = 10.0; hz < rate / 2; hz *= 1.25) {
                const std::complex<double> product =
                    (1.0 + boostMix * EqTest::Kind4Shape(boost.data(), hz, rate)) *
                    (1.0 + cutMix * EqTest::Kind4Shape(cut.data(), hz, rate));
                // 1e-5 (0.0001 dB) covers the reference pair's ten printed digits.
                EXPECT_NEAR(std::abs(product), 1.0, 1e-5) << rate << " " << cell << " " << hz;
            }
        }
    }
}

// Every boost cell: its gain at DC and two octaves below the shelf frequency,
// back near 0 dB from 30 times the shelf frequency on (the voicing dips a
// little above the shelf, up to about 2.2 dB at 16 dB).
TEST(EqGridProperties, LowShelfBoostReachesItsGainAndReturnsToUnity) {
    const KindGrids& shelf = Kind("low shelf");
    for (int32_t r = 0; r < kRateCount; ++r) {
        const double rate = kSampleRates[r];
        for (int32_t cell = 0; cell < kLowShelfFrequencyCount * kLowShelfGainCount; ++cell) {
            const double gain = kLowShelfGains[cell / kLowShelfFrequencyCount];
            const double corner = kLowShelfFrequencies[cell % kLowShelfFrequencyCount];
            const std::vector<double> c = Cell(shelf, r, cell);
            const double mix = std::pow(10.0, gain / 20.0) - 1.0;
            // At 1 Hz the boost must equal its gain within 0.05 dB; two octaves below the corner
            // it must be within 0.5 dB.
            EXPECT_NEAR(Db(1.0 + mix * EqTest::Kind4Shape(c.data(), 1.0, rate)), gain, 0.05);
            EXPECT_NEAR(Db(1.0 + mix * EqTest::Kind4Shape(c.data(), corner / 4, rate)), gain, 0.5);
            // For corners above 20000 / 30 ≈ 667 Hz this loop runs no step, so those cells are
            // checked only at the low frequencies.
            for (double hz = corner * 30; hz <= 20000; hz *= 1.5) {
                EXPECT_NEAR(Db(1.0 + mix * EqTest::Kind4Shape(c.data(), hz, rate)), 0.0, 2.5)
                    << rate << " " << cell << " " << hz;
            }
        }
    }
}

// Between break-points the interpolated filters stay stable and the
// interpolated boost numerators minimum-phase (each is a convex combination
// of cells that are).
TEST(EqGridProperties, InterpolatedTargetsStayStable) {
    // Three rates; each kind is swept over its own frequency range in ×1.17 steps, gains from −16
    // to about 15.2 in 1.3 dB steps, and Q at 0.6, 0.96, 1.536, 2.458 and 3.932 (×1.6 each).
    for (double rate : {44100.0, 96000.0, 192000.0}) {
        CParametric parametric;
        CHighShelf highShelf;
        CLowShelf lowShelf;
        for (CFilter* filter : {static_cast<CFilter*>(&parametric), static_cast<CFilter*>(&highShelf),
                                static_cast<CFilter*>(&lowShelf)}) {
            filter->SetSampleRate(rate);
            for (double frequency = filter->MinFrequency(); frequency <= filter->MaxFrequency();
                 frequency *= 1.17) {
                for (double gain = -16.0; gain <= 16.0; gain += 1.3) {
                    for (double q = 0.6; q <= 4.2; q *= 1.6) {
                        filter->SetSettings(gain, frequency, q, true);
                        const double* t = filter->GetTargets();
                        // ASSERT stops at the first failing target and reports its frequency and
                        // gain, so the sweep does not flood the output.
                        ASSERT_TRUE(EqTest::RootsInside(1.0, t[3], t[4])) << frequency << " " << gain;
                        // Kind 2 has its first three slots checked as a numerator; every other
                        // kind here has slots 8 and 9 checked as a second denominator.
                        if (filter->GetKind() == 2) {
                            ASSERT_TRUE(EqTest::RootsInside(t[0], t[1], t[2])) << frequency << " " << gain;
                        } else {
                            ASSERT_TRUE(EqTest::RootsInside(1.0, t[8], t[9])) << frequency << " " << gain;
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
