// The compressor's own logarithm and exponentials: accuracy against the C
// library over their whole ranges, special values, and the pair form giving
// the same bits as the one-value form.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "compressor/CompMath.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

uint64_t BitsOf(double x) {
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// Distance in units in the last place between two finite doubles of one sign
// (counting across the binade boundaries, so 1 - 2^-53 and 1 are one apart).
double UlpDistance(double a, double b) {
    if (a == b) {
        return 0;
    }
    if ((a < 0) != (b < 0)) {
        return std::numeric_limits<double>::infinity();
    }
    const uint64_t x = BitsOf(std::fabs(a)), y = BitsOf(std::fabs(b));
    return static_cast<double>(x > y ? x - y : y - x);
}

// Deterministic values spread evenly in [low, high].
std::vector<double> Spread(double low, double high, uint32_t count, uint32_t seed) {
    std::vector<double> out;
    out.reserve(count);
    uint64_t state = seed;
    for (uint32_t i = 0; i < count; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const double unit = static_cast<double>(state >> 11) / 9007199254740992.0;
        out.push_back(low + (high - low) * unit);
    }
    return out;
}

struct AccuracyCase {
    const char* name;
    double (*ours)(double);
    double (*library)(double);
    double low, high;
    bool logarithmicSpread;  // spread the exponent (low, high are powers of two)
    double maxUlps;
};

double LibraryExp10(double x) { return std::pow(10.0, x); }
double LibraryLog(double x) { return std::log(x); }
double LibraryLog10(double x) { return std::log10(x); }
double LibraryExp(double x) { return std::exp(x); }
double LibraryExp2(double x) { return std::exp2(x); }

void PrintTo(const AccuracyCase& c, std::ostream* os) { *os << c.name; }

class Accuracy : public ::testing::TestWithParam<AccuracyCase> {};

// Ours and the C library are each within about an ulp of the true value, so
// they may be a little more apart from each other.
TEST_P(Accuracy, StaysWithinAFewUlpsOfTheCLibrary) {
    const AccuracyCase& c = GetParam();
    double worst = 0, worstAt = 0;
    for (double v : Spread(c.low, c.high, 200000, 7)) {
        const double x = c.logarithmicSpread ? std::exp2(v) : v;
        const double expected = c.library(x);
        const double got = c.ours(x);
        const double ulps = UlpDistance(got, expected);
        if (!(ulps <= worst)) {
            worst = ulps;
            worstAt = x;
        }
    }
    EXPECT_LE(worst, c.maxUlps) << c.name << " at " << worstAt;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Accuracy,
    ::testing::Values(
        // Logarithms: the whole exponent range including subnormals, and
        // densely around 1, where cancellation would show.
        AccuracyCase{"Log", CompMath::Log, LibraryLog, -1074, 1023.9, true, 2},
        AccuracyCase{"Log near 1", CompMath::Log, LibraryLog, 0.5, 2, false, 2},
        AccuracyCase{"Log10", CompMath::Log10, LibraryLog10, -1074, 1023.9, true, 3},
        AccuracyCase{"Log10 of meter levels", CompMath::Log10, LibraryLog10, 1e-4, 1, false, 3},
        // Exponentials: everything from underflow to overflow, and the
        // compressor's own ranges (gain cell, dB to factor).
        AccuracyCase{"Exp", CompMath::Exp, LibraryExp, -745, 709.7, false, 2},
        AccuracyCase{"Exp small", CompMath::Exp, LibraryExp, -1, 1, false, 2},
        AccuracyCase{"Exp2", CompMath::Exp2, LibraryExp2, -1074, 1023.9, false, 2},
        AccuracyCase{"Exp2 gain cell", CompMath::Exp2, LibraryExp2, -40, 0, false, 2},
        AccuracyCase{"Exp10", CompMath::Exp10, LibraryExp10, -323, 308.2, false, 2},
        AccuracyCase{"Exp10 decibels", CompMath::Exp10, LibraryExp10, -5, 5, false, 2}),
    [](const ::testing::TestParamInfo<AccuracyCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    });

TEST(SpecialValues, FollowTheCLibrary) {
    const struct {
        const char* what;
        double got;
        double expected;
    } cases[] = {
        {"Log(1)", CompMath::Log(1.0), 0.0},
        {"Log(0)", CompMath::Log(0.0), -kInf},
        {"Log(-0)", CompMath::Log(-0.0), -kInf},
        {"Log(inf)", CompMath::Log(kInf), kInf},
        {"Log(-1)", CompMath::Log(-1.0), kNaN},
        {"Log(-inf)", CompMath::Log(-kInf), kNaN},
        {"Log(NaN)", CompMath::Log(kNaN), kNaN},
        {"Log(e)", CompMath::Log(2.718281828459045), 1.0},
        {"Log10(100)", CompMath::Log10(100.0), 2.0},
        {"Exp(0)", CompMath::Exp(0.0), 1.0},
        {"Exp(1000)", CompMath::Exp(1000.0), kInf},
        {"Exp(-1000)", CompMath::Exp(-1000.0), 0.0},
        {"Exp(inf)", CompMath::Exp(kInf), kInf},
        {"Exp(-inf)", CompMath::Exp(-kInf), 0.0},
        {"Exp(NaN)", CompMath::Exp(kNaN), kNaN},
        {"Exp2(0)", CompMath::Exp2(0.0), 1.0},
        {"Exp2(10)", CompMath::Exp2(10.0), 1024.0},
        {"Exp2(-1074)", CompMath::Exp2(-1074.0), 4.9406564584124654e-324},
        {"Exp2(-1080)", CompMath::Exp2(-1080.0), 0.0},
        {"Exp2(1024)", CompMath::Exp2(1024.0), kInf},
        {"Exp2(-inf)", CompMath::Exp2(-kInf), 0.0},
        {"Exp2(NaN)", CompMath::Exp2(kNaN), kNaN},
        {"Exp10(0)", CompMath::Exp10(0.0), 1.0},
        {"Exp10(1)", CompMath::Exp10(1.0), 10.0},
        {"Exp10(-2)", CompMath::Exp10(-2.0), 0.01},
        {"Exp10(22)", CompMath::Exp10(22.0), 1e22},
        {"Exp10(400)", CompMath::Exp10(400.0), kInf},
        {"Exp10(-400)", CompMath::Exp10(-400.0), 0.0},
        {"Exp10(NaN)", CompMath::Exp10(kNaN), kNaN},
    };
    for (const auto& c : cases) {
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(c.got)) << c.what << " = " << c.got;
        } else {
            EXPECT_EQ(c.got, c.expected) << c.what;
        }
    }
}

// The audio path computes two values at a time; both lanes must match the
// one-value form bit for bit, whatever sits in the other lane.
TEST(PairForm, EachLaneGivesTheOneValueBits) {
    const std::vector<double> xs = Spread(-30, 30, 2000, 3);
    for (size_t i = 0; i + 1 < xs.size(); i += 2) {
        const CompMath::Pair x(xs[i], xs[i + 1]);
        const CompMath::Pair positive = Abs(x);  // found through the pair type
        EXPECT_EQ(BitsOf(CompMath::Exp2(x).First()), BitsOf(CompMath::Exp2(xs[i])));
        EXPECT_EQ(BitsOf(CompMath::Exp2(x).Second()), BitsOf(CompMath::Exp2(xs[i + 1])));
        EXPECT_EQ(BitsOf(CompMath::Exp10(x).Second()), BitsOf(CompMath::Exp10(xs[i + 1])));
        EXPECT_EQ(BitsOf(CompMath::Log(positive).First()), BitsOf(CompMath::Log(std::fabs(xs[i]))));
        EXPECT_EQ(BitsOf(CompMath::Log(positive).Second()), BitsOf(CompMath::Log(std::fabs(xs[i + 1]))));
    }
}

}  // namespace
