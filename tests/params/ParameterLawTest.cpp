// Laws between a parameter's value and its normalised position.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "core/IFxParameter.h"
#include "tests/params/ParamTestSupport.h"

namespace {

using P = IFxParameter;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Close in relative terms (laws go through exp/log, which may differ in the
// last bit between C libraries).
::testing::AssertionResult Near(double expected, double actual) {
    // Tolerance is relative, never below 1e-9: an expected 20000 allows 2e-5 of error, an expected
    // 0.5 allows 1e-9. The failure message carries both numbers, so a failing
    // EXPECT_TRUE(Near(...)) still shows what was compared.
    const double tolerance = 1e-9 * std::max(1.0, std::fabs(expected));
    if (std::fabs(expected - actual) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << expected << ", got " << actual;
}

// --- Define ---

TEST(ParameterDefine, PrecisionFollowsTheStep) {
    const struct {
        double step;
        int32_t precision;
    } cases[] = {{1, 0}, {10, 0}, {0, 0}, {0.5, 1}, {0.1, 1}, {0.25, 2}, {0.01, 2}, {0.001, 3}, {1e-9, 6}};
    // Precision is the number of decimals the step needs, capped at 6: 0.25 needs 2 and 1e-9 gives
    // 6. A step of 0, or of 1 and above, gives 0.
    for (const auto& c : cases) {
        P param;
        // Define takes name, label, short name, default, min, max, step and the automatable flag,
        // in that order.
        param.Define("Gain", "dB", "Gn", 0, 0, 100, c.step, true);
        EXPECT_EQ(c.precision, param.Precision()) << "step " << c.step;
    }
}

TEST(ParameterDefine, StoresRangeDefaultAndRaisesMaxToMinPlusStep) {
    P param;
    param.Define("Gain", "dB", "Gn", 3, -12, 12, 0.5, true);
    EXPECT_EQ(P::kTypeDouble, param.GetType());
    EXPECT_EQ(3.0, param.Value());
    EXPECT_EQ(3.0, param.Default());
    EXPECT_EQ(-12.0, param.Min());
    EXPECT_EQ(12.0, param.Max());
    EXPECT_EQ(0.5, param.Step());
    EXPECT_TRUE(param.IsAutomatable());

    P empty;
    // Min and max are both 0 with step 1, so Max reads back as 1, which is min plus the step.
    empty.Define("Empty", "", "", 0, 0, 0, 1, false);
    EXPECT_EQ(1.0, empty.Max());
    EXPECT_FALSE(empty.IsAutomatable());
}

TEST(ParameterDefine, CutsNamesToTheirFields) {
    P param;
    const char* longText = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdef";
    // Name and label keep 31 characters and the short name keeps 7, as the expected strings show.
    param.Define(longText, longText, "Frequency", 0, 0, 1, 1, true);
    EXPECT_STREQ("ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", param.Name());
    EXPECT_STREQ("ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", param.Label());
    EXPECT_STREQ("Frequen", param.ShortName());

    P unnamed;
    // Null names are accepted, and Name then reads back as an empty string.
    unnamed.Define(nullptr, nullptr, nullptr, 0, 0, 1, 1, true);
    EXPECT_STREQ("", unnamed.Name());
}

TEST(ParameterDefine, KeepsAKindSetBeforeAndKeepsTheShape) {
    P param;
    // SetTypeIfNone only sets a kind while none is set. Define then keeps the enum in place of the
    // double it gives an untyped parameter, and the later call with int changes nothing. A shape
    // set before Define survives it too.
    param.SetTypeIfNone(P::kTypeEnum);
    param.SetShape(P::kShapeLog);
    param.Define("Mode", "", "", 1, 0, 3, 1, true);
    EXPECT_EQ(P::kTypeEnum, param.GetType());
    EXPECT_EQ(P::kShapeLog, param.GetShape());
    param.SetTypeIfNone(P::kTypeInt);
    EXPECT_EQ(P::kTypeEnum, param.GetType());
}

TEST(ParameterDefine, BlankParameter) {
    P param;
    // The blank state: no kind, shape 0, value 0, range 0..1, step 1, not automatable and an empty
    // display text.
    EXPECT_EQ(P::kTypeNone, param.GetType());
    EXPECT_EQ(0, param.GetShape());
    EXPECT_EQ(0.0, param.Value());
    EXPECT_EQ(0.0, param.Min());
    EXPECT_EQ(1.0, param.Max());
    EXPECT_EQ(1.0, param.Step());
    EXPECT_FALSE(param.IsAutomatable());
    EXPECT_STREQ("", param.Text().Get());
    // A blank parameter still maps positions linearly over 0..1.
    param.SetFromNormalized(0.25);
    EXPECT_EQ(0.25, param.Value());
}

TEST(ParameterDefine, BoolHasOffAndOnTexts) {
    P param;
    // DefineBool fixes the range at 0..1 and adds exactly two value texts, "Off" at 0 and "On" at
    // 1. The value is 1 or 0 from the flag.
    param.DefineBool("Bypass", "", "Byp", true, true);
    EXPECT_EQ(P::kTypeBool, param.GetType());
    EXPECT_EQ(1.0, param.Value());
    EXPECT_EQ(0.0, param.Min());
    EXPECT_EQ(1.0, param.Max());
    EXPECT_STREQ("Off", param.ValueTextFor(0));
    EXPECT_STREQ("On", param.ValueTextFor(1));
    EXPECT_EQ(2, param.NumValueTexts());
    P off;
    off.DefineBool("Bypass", "", "Byp", false, true);
    EXPECT_EQ(0.0, off.Value());
}

// --- The continuous laws, both directions ---

struct LawCase {
    const char* name;
    int32_t shape;
    double min, max;
    // Each row's point comes from the law's formula, not from the code under test. For example,
    // log 20..20000 at 1/3 gives 20 * 1000^(1/3) = 200, and at 0.5 gives sqrt(20 * 20000) =
    // 632.46.
    double position, value;  // a known point of the law
};

// More rows worked through: log2 over 1..16 at 0.25 gives 16^0.25 = 2, and square over 10..20 at
// 0.1 gives 10 + 10 * 0.1^2 = 10.1. Both db rows reach three quarters of their range at mid
// travel. The custom and standard rows expect the linear answer, 0.1 * 200 = 20.
const LawCase kLawCases[] = {
    {"linear", P::kShapeLinear, 0, 10, 0.25, 2.5},
    {"linear negative", P::kShapeLinear, -12, 12, 0.75, 6},
    {"log decade", P::kShapeLog, 20, 20000, 1.0 / 3.0, 200},
    {"log middle", P::kShapeLog, 20, 20000, 0.5, 632.45553203367586},
    {"log2", P::kShapeLog2, 1, 16, 0.25, 2},
    {"log10", P::kShapeLog10, 1, 1000, 2.0 / 3.0, 100},
    {"exp", P::kShapeExp, 0, 1, 0.5, 0.62011450695827752},  // ln((1 + e) / 2)
    {"power2", P::kShapePower2, 0, 4, 1.0 / 15.0, 1},       // log2(1 + 15x)
    {"power10", P::kShapePower10, 0, 2, 9.0 / 99.0, 1},     // log10(1 + 99x)
    {"square", P::kShapeSquare, 0, 100, 0.5, 25},
    {"square offset", P::kShapeSquare, 10, 20, 0.1, 10.1},
    {"db 0..1", P::kShapeDb, 0, 1, 0.5, 0.75},
    {"db -60..0", P::kShapeDb, -60, 0, 0.5, -15},
    {"by type, double", P::kShapeByType, -12, 12, 0.75, 6},
    {"custom, double", P::kShapeCustom, 0, 200, 0.1, 20},
    {"standard, double", P::kShapeStandard, 0, 200, 0.1, 20},
};

class ParameterLaw : public ::testing::TestWithParam<LawCase> {
protected:
    void SetUp() override {
        const LawCase& c = GetParam();
        // Built through DefineParam so the shape's constants are precomputed. The step of 0.001
        // keeps every row's known value off any step grid the law might use.
        DefineParam(param, P::kTypeDouble, c.shape, c.min, c.max, 0.001, c.min);
    }
    P param;
};

TEST_P(ParameterLaw, KnownPointInBothDirections) {
    const LawCase& c = GetParam();
    // The three calls must agree on the row's point: the forward law that stores a value, the
    // inverse for a given value, and the inverse of the stored value.
    param.SetFromNormalized(c.position);
    EXPECT_TRUE(Near(c.value, param.Value()));
    EXPECT_TRUE(Near(c.position, param.AsNormalized(c.value)));
    EXPECT_TRUE(Near(c.position, param.CurrentAsNormalized()));
}

// Exactly, to the bit: a state loaded back is limited to the range, so an
// end stored a rounding error past it would not come back as it was saved.
TEST_P(ParameterLaw, EndpointsAreTheEndsOfTheRange) {
    const LawCase& c = GetParam();
    // These comparisons are bitwise exact, unlike Near. Only the inverse direction, checked below,
    // is allowed a rounding error.
    EXPECT_EQ(c.min, param.ValueFromNormalized(0.0));
    EXPECT_EQ(c.max, param.ValueFromNormalized(1.0));
    param.SetFromNormalized(1.0);
    EXPECT_EQ(c.max, param.Value());
    param.SetFromNormalized(0.0);
    EXPECT_EQ(c.min, param.Value());
    EXPECT_TRUE(Near(0.0, param.AsNormalized(c.min)));
    EXPECT_TRUE(Near(1.0, param.AsNormalized(c.max)));
}

TEST_P(ParameterLaw, PositionsOutsideTheUnitRangeAreLimited) {
    // Every position beyond 0..1, infinities included, must give exactly the value of the nearer
    // end.
    for (double below : {-0.001, -1.0, -1e300, -kInf}) EXPECT_EQ(param.ValueFromNormalized(0.0), param.ValueFromNormalized(below));
    for (double above : {1.001, 2.0, 1e300, kInf}) EXPECT_EQ(param.ValueFromNormalized(1.0), param.ValueFromNormalized(above));
}

TEST_P(ParameterLaw, ValuesOutsideTheRangeAreLimited) {
    const LawCase& c = GetParam();
    const double span = c.max - c.min;
    // A value past either end, infinite included, must get exactly the position of that end.
    EXPECT_EQ(param.AsNormalized(c.min), param.AsNormalized(c.min - span * 0.01));
    EXPECT_EQ(param.AsNormalized(c.min), param.AsNormalized(-kInf));
    EXPECT_EQ(param.AsNormalized(c.max), param.AsNormalized(c.max + span));
    EXPECT_EQ(param.AsNormalized(c.max), param.AsNormalized(kInf));
}

TEST_P(ParameterLaw, RoundTripIsMonotonicAcrossTheTravel) {
    // Starting at minus infinity lets the first position pass the strictly-increasing check
    // whatever value it gives.
    double previous = -kInf;
    for (int i = 0; i <= 64; ++i) {
        // 65 positions at steps of 1/64, both ends included. Each must give a strictly larger
        // value than the one before and round-trip back within Near.
        const double x = i / 64.0;
        const double v = param.ValueFromNormalized(x);
        EXPECT_GT(v, previous) << "x " << x;
        EXPECT_TRUE(Near(x, param.AsNormalized(v))) << "x " << x;
        previous = v;
    }
}

TEST_P(ParameterLaw, NaNPositionChangesNothing) {
    param.SetValue(GetParam().max);
    // Starting from max, a NaN position must leave the stored value untouched.
    param.SetFromNormalized(kNaN);
    EXPECT_EQ(GetParam().max, param.Value());
}

INSTANTIATE_TEST_SUITE_P(Laws, ParameterLaw, ::testing::ValuesIn(kLawCases),
                         [](const ::testing::TestParamInfo<LawCase>& info) {
                             std::string name;
                             // Test names may hold only letters, digits and underscores, so every
                             // other character becomes '_': "by type, double" becomes
                             // "by_type__double". The cast to unsigned char keeps isalnum defined
                             // for any byte.
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST(ParameterLawDegenerate, EqualConstantsGivePositionOne) {
    const int32_t shapes[] = {P::kShapeLinear, P::kShapeLog,    P::kShapeLog2,  P::kShapeLog10, P::kShapeExp,
                              P::kShapePower2, P::kShapePower10, P::kShapeSquare, P::kShapeDb,   P::kShapeByType};
    for (int32_t shape : shapes) {
        P param;
        // With min equal to max, every listed shape must put any value, inside the range or not,
        // at position 1. It must also give 5 at mid travel; a NaN or infinite result would fail
        // Near.
        DefineParam(param, P::kTypeDouble, shape, 5, 5, 0);  // step 0 leaves max = min
        ASSERT_EQ(5.0, param.Max());
        for (double v : {0.0, 5.0, 9.0}) EXPECT_EQ(1.0, param.AsNormalized(v)) << "shape " << shape << " v " << v;
        EXPECT_TRUE(Near(5.0, param.ValueFromNormalized(0.5))) << "shape " << shape;
    }
}

TEST(ParameterLawDb, MidpointSetsTheFractionReachedAtMidTravel) {
    P param;
    DefineParam(param, P::kTypeDouble, P::kShapeDb, 0, 100, 0.01);
    // On the db law over 0..100, a midpoint of 0.9 means mid travel reaches 90% of the range,
    // which is 90. Midpoints of 1, 0 and NaN are refused and the 90 holds. A midpoint of 0.5 makes
    // both directions linear.
    param.SetCurveMidpoint(0.9);
    EXPECT_TRUE(Near(90.0, param.ValueFromNormalized(0.5)));
    EXPECT_TRUE(Near(0.5, param.AsNormalized(90.0)));
    // Outside (0, 1) the constants stay as they were.
    param.SetCurveMidpoint(1.0);
    param.SetCurveMidpoint(0.0);
    param.SetCurveMidpoint(kNaN);
    EXPECT_TRUE(Near(90.0, param.ValueFromNormalized(0.5)));
    // A midpoint of one half is the straight line.
    param.SetCurveMidpoint(0.5);
    EXPECT_TRUE(Near(50.0, param.ValueFromNormalized(0.5)));
    EXPECT_TRUE(Near(0.25, param.AsNormalized(25.0)));
}

// --- "discrete": steps of 1 over a power-of-two span ---

TEST(ParameterLawDiscrete, StepsOverAPowerOfTwoSpanButNeverPastMax) {
    P param;
    // The range 0..5 is spread over 8 steps, the least power of two not below 5, so each step is
    // 0.125 of travel. For example, 0.124 * 8 = 0.992 gives 0, 0.3 * 8 = 2.4 gives 2, and 0.75 * 8
    // = 6 is held at max 5. In reverse, 5 sits at 5/8 = 0.625, and 99 is first limited to 5.
    DefineParam(param, P::kTypeDouble, P::kShapeDiscrete, 0, 5);
    const struct {
        double position, value;
    } cases[] = {{0, 0}, {0.124, 0}, {0.125, 1}, {0.3, 2}, {0.5, 4}, {0.75, 5}, {1, 5}, {7, 5}, {-1, 0}};
    for (const auto& c : cases) EXPECT_EQ(c.value, param.ValueFromNormalized(c.position)) << c.position;
    EXPECT_EQ(0.625, param.AsNormalized(5));
    EXPECT_EQ(0.5, param.AsNormalized(4));
    EXPECT_EQ(0.625, param.AsNormalized(99));
}

TEST(ParameterLawDiscrete, SpanIsTheLeastPowerOfTwoNotBelowTheRange) {
    const struct {
        double min, max, step;
        double value, position;
    } cases[] = {{0, 0.5, 0.5, 0.5, 0.5}, {0, 1, 1, 1, 1},          {0, 2, 1, 1, 0.5},  {0, 3, 1, 1, 0.25},
                 {0, 16, 1, 1, 1.0 / 16}, {0, 17, 1, 1, 1.0 / 32}, {-4, 4, 1, -3, 0.125}};
    // The span sets the spacing: a range of 3 uses 4, so value 1 sits at 0.25. A range of 17 uses
    // 32, and -4..4 uses 8, so -3, one step above min, sits at 1/8.
    for (const auto& c : cases) {
        P param;
        DefineParam(param, P::kTypeDouble, P::kShapeDiscrete, c.min, c.max, c.step);
        EXPECT_EQ(c.position, param.AsNormalized(c.value)) << c.min << ".." << c.max;
    }
}

// A span that is no whole number, or one past the largest power of two kept,
// would put the end of the range past the end of the travel.
TEST(ParameterLawDiscrete, PositionsPastTheEndOfTheTravelAreLimited) {
    const struct {
        double min, max, step;
        double value, position;
    } cases[] = {{0, 2.5, 0.5, 2.5, 1.0}, {0, 2.5, 0.5, 2.0, 1.0}, {0, 2.5, 0.5, 1.0, 0.5}, {0, 3e9, 1, 3e9, 1.0},
                 {0, 3e9, 1, 1073741824.0, 1.0}, {0, 3e9, 1, 536870912.0, 0.5}};
    // For 0..2.5 in steps of 0.5, value 1.0 sits at 0.5, so both 2.0 and 2.5 reach the end of
    // travel. For 0..3e9, 2^29 sits at 0.5, so the span stops at 2^30, and 2^30 and 3e9 both sit
    // at 1.
    for (const auto& c : cases) {
        P param;
        DefineParam(param, P::kTypeDouble, P::kShapeDiscrete, c.min, c.max, c.step);
        EXPECT_EQ(c.position, param.AsNormalized(c.value)) << c.min << ".." << c.max << " at " << c.value;
    }
}

// --- Storing a value ---

TEST(ParameterStore, KeepsEveryValueInsideTheRange) {
    P param;
    // A log law over 33..18000 with default 400. Storing must give the same number as
    // LimitToRange, and a rounding error above max comes back as exactly 18000.
    DefineParam(param, P::kTypeDouble, P::kShapeLog, 33, 18000, 1, 400);
    const struct {
        double stored, kept;
    } cases[] = {{1000, 1000}, {33, 33}, {18000, 18000}, {18000.000000000007, 18000}, {32.9, 33},
                 {-5, 33},     {1e300, 18000}, {kInf, 18000}, {-kInf, 33}};
    for (const auto& c : cases) {
        param.StoreValue(c.stored);
        EXPECT_EQ(c.kept, param.Value()) << c.stored;
        EXPECT_EQ(c.kept, param.LimitToRange(c.stored)) << c.stored;
    }
    // The expected 33 is whatever the last row left, so the NaN store is seen to change nothing.
    param.StoreValue(kNaN);  // means nothing
    EXPECT_EQ(33.0, param.Value());
}

// --- By type (shapes 0, 9, 12) ---

TEST(ParameterByType, IntRoundsToTheNearestStepWithinTheRange) {
    for (P::Type type : {P::kTypeInt, P::kTypeEnum}) {
        P param;
        DefineParam(param, type, P::kShapeByType, 0, 10);
        const struct {
            double position, value;
        } cases[] = {{0.04, 0}, {0.05, 1}, {0.5, 5}, {0.96, 10}, {1.2, 10}, {-0.3, 0}};
        for (const auto& c : cases) {
            param.SetFromNormalized(c.position);
            EXPECT_EQ(c.value, param.Value()) << "type " << type << " position " << c.position;
        }
        EXPECT_EQ(0.3, param.AsNormalized(3));
        EXPECT_EQ(1.0, param.AsNormalized(12));
        EXPECT_EQ(0.0, param.AsNormalized(-2));
    }
}

TEST(ParameterByType, BoolSwitchesAtOneHalf) {
    P param;
    DefineParam(param, P::kTypeBool, P::kShapeByType, 0, 1);
    const struct {
        double position, value;
    } cases[] = {{0.5, 1}, {0.4999, 0}, {0, 0}, {1, 1}, {1.7, 1}, {-1, 0}};
    for (const auto& c : cases) {
        param.SetFromNormalized(c.position);
        EXPECT_EQ(c.value, param.Value()) << c.position;
    }
    EXPECT_EQ(0.0, param.AsNormalized(0.5));
    EXPECT_EQ(1.0, param.AsNormalized(0.51));
    EXPECT_EQ(1.0, param.AsNormalized(1));
    EXPECT_EQ(0.0, param.AsNormalized(kNaN));
}

TEST(ParameterByType, CustomAndStandardMapLikeNoShape) {
    // Custom, standard and the unknown shapes 99 and -3 all fall back to the int rule: 0.05 * 10 =
    // 0.5 rounds to 1.
    for (int32_t shape : {int32_t(P::kShapeCustom), int32_t(P::kShapeStandard), 99, -3}) {
        P param;
        DefineParam(param, P::kTypeInt, shape, 0, 10);
        param.SetFromNormalized(0.05);
        EXPECT_EQ(1.0, param.Value()) << "shape " << shape;
    }
}

TEST(ParameterByType, NaNValueGivesTheStartOfTheTravel) {
    P param;
    DefineParam(param, P::kTypeDouble, P::kShapeLog, 20, 20000);
    // A NaN value gets position 0 even on a log law.
    EXPECT_EQ(0.0, param.AsNormalized(kNaN));
}

}  // namespace
