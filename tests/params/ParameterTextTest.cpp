// Display texts: value texts, short texts, unit labels and number formatting.
// The same texts must come out of every build (glibc and mingw-w64 printf).

#include <cmath>
#include <cstring>
#include <iomanip>
#include <limits>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "core/IFxParameter.h"
#include "tests/params/ParamTestSupport.h"

namespace {

using P = IFxParameter;
// Larger than any text in the tables below, so only the bounded-output tests cut texts short.
constexpr int32_t kOut = 64;

std::string Format(const P& param, double v, bool normalised = false) {
    char out[kOut];
    // Filling the buffer with 'x' first means a missing terminator shows up as trailing x's in the
    // returned string, not as stray stack bytes. With normalised set, v is a position that is
    // mapped through the law before formatting.
    std::memset(out, 'x', sizeof out);
    param.FormatValue(v, out, kOut, normalised);
    return out;
}

std::string FormatShort(const P& param, double v) {
    char out[kOut];
    param.FormatValueShort(v, out, kOut);
    return out;
}

// --- Numbers ---

struct FormatCase {
    const char* what;
    P::Type type;
    double min, max, step;
    double v;
    // The step picks the decimals through the precision rule. A sign appears only when the range
    // goes below zero, and only for values that don't print as zero.
    const char* text;
};

// Doubles use printf's digits: 0.125 is an exact binary half and goes to even, giving 0.12, while
// 2.675 and 0.35 are stored just below their halves. At precision 0, doubles round half away from
// zero (2.5 gives 3, -2.5 gives -3). Ints and enums truncate toward zero (2.9 gives +2, -0.9 gives
// 0).
const FormatCase kFormatCases[] = {
    {"sign above zero", P::kTypeDouble, -12, 12, 0.1, 3.5, "+3.5"},
    {"sign below zero", P::kTypeDouble, -12, 12, 0.1, -3.5, "-3.5"},
    {"exact zero", P::kTypeDouble, -12, 12, 0.1, 0, "0"},
    {"negative zero", P::kTypeDouble, -12, 12, 0.1, -0.0, "0"},
    {"near zero shows as zero", P::kTypeDouble, -12, 12, 0.1, 0.01, "0"},
    {"near zero below shows as zero", P::kTypeDouble, -12, 12, 0.1, -0.01, "0"},
    {"no sign for a positive range", P::kTypeDouble, 0, 10, 0.1, 3.5, "3.5"},
    {"two decimals", P::kTypeDouble, 0, 10, 0.01, 2.5, "2.50"},
    {"six decimals", P::kTypeDouble, 0, 1, 1e-9, 0.5, "0.500000"},
    {"binary half rounds to even", P::kTypeDouble, 0, 1, 0.01, 0.125, "0.12"},
    {"binary below half", P::kTypeDouble, 0, 10, 0.01, 2.675, "2.67"},
    {"0.35 is stored below the half", P::kTypeDouble, 0, 10, 0.1, 0.35, "0.3"},
    {"large with decimals", P::kTypeDouble, 0, 1e30, 0.1, 1e20, "100000000000000000000.0"},
    {"double at precision 0 rounds", P::kTypeDouble, 20, 20000, 1, 19.999999999999996, "20"},
    {"double rounds half away from zero", P::kTypeDouble, 0, 10, 1, 2.5, "3"},
    {"double rounds below half down", P::kTypeDouble, 0, 10, 1, 2.49, "2"},
    {"signed double rounds", P::kTypeDouble, -10, 10, 1, -2.5, "-3"},
    {"signed double rounding to zero", P::kTypeDouble, -10, 10, 1, -0.4, "0"},
    {"double beyond int32", P::kTypeDouble, 0, 1e12, 1, 3e9, "3000000000"},
    {"int keeps truncation", P::kTypeInt, -5, 5, 1, 2.9, "+2"},
    {"int signed", P::kTypeInt, -5, 5, 1, 3, "+3"},
    {"int negative", P::kTypeInt, -5, 5, 1, -2.9, "-2"},
    {"int truncating to zero", P::kTypeInt, -5, 5, 1, -0.9, "0"},
    {"int positive range", P::kTypeInt, 0, 10, 1, 7.99, "7"},
    {"enum truncates", P::kTypeEnum, 0, 3, 1, 2.5, "2"},
    {"infinity", P::kTypeDouble, 0, 10, 0.1, std::numeric_limits<double>::infinity(), "inf"},
    {"signed infinity", P::kTypeDouble, -10, 10, 0.1, -std::numeric_limits<double>::infinity(), "-inf"},
};

class ParameterFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ParameterFormat, Number) {
    const FormatCase& c = GetParam();
    P param;
    DefineParam(param, c.type, P::kShapeByType, c.min, c.max, c.step);
    // FormatValue, FormatValueShort and the stored value's own text must all agree, since no row
    // has value texts.
    EXPECT_EQ(c.text, Format(param, c.v)) << c.what;
    EXPECT_EQ(c.text, FormatShort(param, c.v)) << c.what;
    // SetValue keeps infinity as given, because the infinity rows read back as "inf" through
    // FormatCurrentValue.
    param.SetValue(c.v);
    char current[kOut];
    param.FormatCurrentValue(current, kOut);
    EXPECT_STREQ(c.text, current) << c.what;
}

// No name generator is given, so failures are named by row index and identified by the what text
// in the message.
INSTANTIATE_TEST_SUITE_P(Texts, ParameterFormat, ::testing::ValuesIn(kFormatCases));

// --- Values that show as zero ---

// Hosts hand in values a hair off zero: an RTAS control's integer gives a
// gain's default back as 3.5e-9 dB, a float automation position one step off
// the middle a few millionths. Whatever prints as zero at the parameter's
// decimals (the digits printf gives; at no decimals the rounding the display
// itself uses) shows exactly as zero does, value text and unit included.
struct ZeroCase {
    const char* what;
    double min, max, step;
    // Checked against Precision before anything else, so each row's step really gives the decimals
    // its texts assume.
    int32_t decimals;
    bool offAtZero;  // zero has the value text "Off" (units hidden) and the short text "-"
    double v;
    const char* text;       // FormatValue and FormatCurrentValue
    const char* shortText;  // FormatValueShort
    const char* withUnit;   // FormatValueWithUnit, label "dB"
};

// Each precision is tried at zero, a hair either side, the largest double below half a step and
// half a step itself. The double stored for 0.05 or 0.005 lies just above the half, so it prints
// as a step. At no decimals, 0.5 becomes +1 by the display's own rounding. A negative value in an
// unsigned range still shows its minus sign.
const ZeroCase kZeroCases[] = {
    {"signed, 1 decimal: zero", -15, 15, 0.1, 1, false, 0.0, "0", "0", "0 dB"},
    {"signed, 1 decimal: a hair above", -15, 15, 0.1, 1, false, 3.5e-9, "0", "0", "0 dB"},
    {"signed, 1 decimal: a hair below", -15, 15, 0.1, 1, false, -3.5e-9, "0", "0", "0 dB"},
    {"signed, 1 decimal: just under half a step", -15, 15, 0.1, 1, false, 0.049999999999999996, "0", "0", "0 dB"},
    {"signed, 1 decimal: just under half a step below", -15, 15, 0.1, 1, false, -0.049999999999999996, "0", "0",
     "0 dB"},
    {"signed, 1 decimal: just over half a step", -15, 15, 0.1, 1, false, 0.05, "+0.1", "+0.1", "+0.1 dB"},
    {"signed, 1 decimal: just over half a step below", -15, 15, 0.1, 1, false, -0.05, "-0.1", "-0.1", "-0.1 dB"},
    {"unsigned, 1 decimal: zero", 0, 20, 0.1, 1, false, 0.0, "0", "0", "0 dB"},
    {"unsigned, 1 decimal: a hair above", 0, 20, 0.1, 1, false, 3.5e-9, "0", "0", "0 dB"},
    {"unsigned, 1 decimal: a hair below", 0, 20, 0.1, 1, false, -3.5e-9, "0", "0", "0 dB"},
    {"unsigned, 1 decimal: just under half a step", 0, 20, 0.1, 1, false, 0.049999999999999996, "0", "0", "0 dB"},
    {"unsigned, 1 decimal: just over half a step", 0, 20, 0.1, 1, false, 0.05, "0.1", "0.1", "0.1 dB"},
    {"unsigned, 1 decimal: just over half a step below", 0, 20, 0.1, 1, false, -0.05, "-0.1", "-0.1", "-0.1 dB"},
    {"signed, 2 decimals: zero", -1, 1, 0.01, 2, false, 0.0, "0", "0", "0 dB"},
    {"signed, 2 decimals: a hair above", -1, 1, 0.01, 2, false, 1e-9, "0", "0", "0 dB"},
    {"signed, 2 decimals: a hair below", -1, 1, 0.01, 2, false, -1e-9, "0", "0", "0 dB"},
    {"signed, 2 decimals: just under half a step", -1, 1, 0.01, 2, false, 0.004999999999999999, "0", "0", "0 dB"},
    {"signed, 2 decimals: just under half a step below", -1, 1, 0.01, 2, false, -0.004999999999999999, "0", "0",
     "0 dB"},
    {"signed, 2 decimals: just over half a step", -1, 1, 0.01, 2, false, 0.005, "+0.01", "+0.01", "+0.01 dB"},
    {"signed, 2 decimals: just over half a step below", -1, 1, 0.01, 2, false, -0.005, "-0.01", "-0.01", "-0.01 dB"},
    {"unsigned, 2 decimals: a hair above", 0, 1, 0.01, 2, false, 1e-9, "0", "0", "0 dB"},
    {"unsigned, 2 decimals: a hair below", 0, 1, 0.01, 2, false, -1e-9, "0", "0", "0 dB"},
    {"unsigned, 2 decimals: just under half a step", 0, 1, 0.01, 2, false, 0.004999999999999999, "0", "0", "0 dB"},
    {"unsigned, 2 decimals: just over half a step", 0, 1, 0.01, 2, false, 0.005, "0.01", "0.01", "0.01 dB"},
    {"signed, no decimals: zero", -10, 10, 1, 0, false, 0.0, "0", "0", "0 dB"},
    {"signed, no decimals: a hair above", -10, 10, 1, 0, false, 1e-9, "0", "0", "0 dB"},
    {"signed, no decimals: a hair below", -10, 10, 1, 0, false, -1e-9, "0", "0", "0 dB"},
    {"signed, no decimals: just under half a step", -10, 10, 1, 0, false, 0.49999999999999994, "0", "0", "0 dB"},
    {"signed, no decimals: just under half a step below", -10, 10, 1, 0, false, -0.49999999999999994, "0", "0",
     "0 dB"},
    {"signed, no decimals: half a step rounds away as the display does", -10, 10, 1, 0, false, 0.5, "+1", "+1",
     "+1 dB"},
    {"signed, no decimals: just over half a step", -10, 10, 1, 0, false, 0.5000000000000001, "+1", "+1", "+1 dB"},
    {"signed, no decimals: just over half a step below", -10, 10, 1, 0, false, -0.5000000000000001, "-1", "-1",
     "-1 dB"},
    {"unsigned, no decimals: a hair above", 0, 100, 1, 0, false, 1e-9, "0", "0", "0 dB"},
    {"unsigned, no decimals: just under half a step", 0, 100, 1, 0, false, 0.49999999999999994, "0", "0", "0 dB"},
    {"unsigned, no decimals: just over half a step", 0, 100, 1, 0, false, 0.5000000000000001, "1", "1", "1 dB"},
    // The double nearest 5e-7 lies below the half: printf's digits, not a threshold, decide.
    {"6 decimals: the double nearest half a step", 0, 1, 1e-6, 6, false, 5e-7, "0", "0", "0 dB"},
    {"6 decimals: the next double up", 0, 1, 1e-6, 6, false, 5.000000000000001e-7, "0.000001", "0.000001",
     "0.000001 dB"},
    {"zero's own text: zero", 0, 1, 0.01, 2, true, 0.0, "Off", "-", "Off"},
    {"zero's own text: a hair above", 0, 1, 0.01, 2, true, 1e-9, "Off", "-", "Off"},
    {"zero's own text: just under half a step below", 0, 1, 0.01, 2, true, -0.004999999999999999, "Off", "-", "Off"},
    // Units follow the text of the value's whole part (UnitLabelFor), as ever.
    {"zero's own text: just over half a step", 0, 1, 0.01, 2, true, 0.005, "0.01", "0.01", "0.01"},
};

// Names a failing row by its text and its value at 17 significant digits, enough to tell 5e-7
// apart from the next double up.
void PrintTo(const ZeroCase& c, std::ostream* os) { *os << c.what << " (" << std::setprecision(17) << c.v << ")"; }

class ParameterZeroText : public ::testing::TestWithParam<ZeroCase> {};

TEST_P(ParameterZeroText, EveryTextShowsWhatPrintsAsZeroAsZero) {
    const ZeroCase& c = GetParam();
    P param;
    // The label "dB" from DefineParam is the unit that FormatValueWithUnit appends.
    DefineParam(param, P::kTypeDouble, P::kShapeLinear, c.min, c.max, c.step);
    ASSERT_EQ(c.decimals, param.Precision()) << c.what;
    if (c.offAtZero) {
        // The false flag hides units for this value's text, so the with-unit text of zero is a
        // bare "Off".
        param.SetValueText(0, "Off", false);
        param.SetShortValueText("-", 0);
    }
    EXPECT_EQ(c.text, Format(param, c.v)) << c.what;
    EXPECT_EQ(c.shortText, FormatShort(param, c.v)) << c.what;
    char withUnit[kOut];
    param.FormatValueWithUnit(c.v, withUnit, kOut);
    EXPECT_STREQ(c.withUnit, withUnit) << c.what;
    // The stored value must give the same text as formatting the number directly.
    param.SetValue(c.v);
    char current[kOut];
    param.FormatCurrentValue(current, kOut);
    EXPECT_STREQ(c.text, current) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Texts, ParameterZeroText, ::testing::ValuesIn(kZeroCases));

// A VST host's automation a float step either side of the middle of a
// +-15 dB gain: the position's text is the text of zero.
TEST(ParameterZeroTextNormalised, AFloatStepOffTheMiddleReadsAsZero) {
    P gain;
    DefineParam(gain, P::kTypeDouble, P::kShapeLinear, -15, 15, 0.1);
    // The float just above 0.5 is 0.5 + 2^-24, which is 1.8e-6 dB on a 30 dB span. The float just
    // below is 0.5 - 2^-25, which is 8.9e-7 dB. Both are non-zero, yet both print as zero at one
    // decimal.
    for (float x : {std::nextafter(0.5f, 1.0f), std::nextafter(0.5f, 0.0f)}) {
        EXPECT_NE(0.0, gain.ValueFromNormalized(x)) << x;
        EXPECT_EQ("0", Format(gain, x, true)) << x;
    }
}

TEST(ParameterFormatBool, ShowsOffAndOn) {
    P param;
    param.DefineBool("Bypass", "", "Byp", false, true);
    EXPECT_EQ("Off", Format(param, 0));
    EXPECT_EQ("On", Format(param, 1));
    // Value texts are matched on the truncated value, so 0.7 finds the text for 0.
    EXPECT_EQ("Off", Format(param, 0.7));  // truncated to 0
}

// --- Bounded output ---

TEST(ParameterFormatBound, WritesAtMostTheCallersSize) {
    P param;
    // A range of 0..1e300 with step 1e-6 gives six decimals. The text at 7 is longer than any size
    // tried.
    DefineParam(param, P::kTypeDouble, P::kShapeByType, 0, 1e300, 1e-6);
    param.SetValueText(7, "a text much longer than the buffer", true);
    const struct {
        double v;
        int32_t size;
        const char* text;
    } cases[] = {{12345, 4, "123"},     {12345, 1, ""},       {1e300, 16, "100000000000000"},
                 {7, 8, "a text "},     {0, 1, ""},           {12.5, 13, "12.500000"}};
    for (const auto& c : cases) {
        char out[32];
        std::memset(out, '#', sizeof out);
        param.FormatValue(c.v, out, c.size);
        EXPECT_STREQ(c.text, out) << c.v << " in " << c.size;
        // No byte from the caller's size onward may change, for FormatValue and for
        // FormatValueShort alike; the short text itself isn't checked.
        for (int i = c.size; i < int(sizeof out); ++i) ASSERT_EQ('#', out[i]) << "byte " << i << " written";
        std::memset(out, '#', sizeof out);
        param.FormatValueShort(c.v, out, c.size);
        for (int i = c.size; i < int(sizeof out); ++i) ASSERT_EQ('#', out[i]) << "short, byte " << i;
    }
}

TEST(ParameterFormatBound, NoBufferWritesNothing) {
    P param;
    char out[4] = {'#', '#', '#', '#'};
    // A size of 0, a null buffer and a negative size must each write nothing.
    param.FormatValue(1.0, out, 0);
    param.FormatValue(1.0, nullptr, 4);
    param.FormatValueShort(1.0, out, -1);
    EXPECT_EQ('#', out[0]);
}

// --- Normalised positions ---

TEST(ParameterFormatNormalised, MapsThePositionThroughTheParametersLaw) {
    P freq;
    // A log law over 20..20000 with the helper's default step of 1, so no decimals: position 0.5
    // shows 632 from 632.46.
    DefineParam(freq, P::kTypeDouble, P::kShapeLog, 20, 20000);
    EXPECT_EQ("20", Format(freq, 0.0, true));
    EXPECT_EQ("200", Format(freq, 1.0 / 3.0, true));
    EXPECT_EQ("632", Format(freq, 0.5, true));
    EXPECT_EQ("20000", Format(freq, 1.0, true));
    EXPECT_EQ("20000", Format(freq, 1.5, true));  // limited like SetFromNormalized
    EXPECT_EQ("20", Format(freq, -2.0, true));

    // The text of a position is the text of the value a host will hear.
    for (double x : {0.1, 0.37, 0.5, 0.81}) {
        P heard;
        DefineParam(heard, P::kTypeDouble, P::kShapeLog, 20, 20000);
        heard.SetFromNormalized(x);
        char expected[kOut];
        heard.FormatCurrentValue(expected, kOut);
        EXPECT_EQ(expected, Format(freq, x, true)) << x;
    }
}

TEST(ParameterFormatNormalised, UsesValueTextsAndTheTypesRules) {
    P mode;
    DefineParam(mode, P::kTypeEnum, P::kShapeByType, 0, 2);
    mode.SetValueText(0, "Low", true);
    mode.SetValueText(1, "Mid", true);
    mode.SetValueText(2, "High", true);
    // The enum positions round to the nearest of the three values: 0.2 * 2 = 0.4 gives Low, 0.5 *
    // 2 = 1 gives Mid, and 0.8 * 2 = 1.6 gives High.
    EXPECT_EQ("Low", Format(mode, 0.2, true));
    EXPECT_EQ("Mid", Format(mode, 0.5, true));
    EXPECT_EQ("High", Format(mode, 0.8, true));

    P steps;
    DefineParam(steps, P::kTypeDouble, P::kShapeDiscrete, 0, 5);
    // The discrete span here is 8, so position 1 would be 8 without the limit to max.
    EXPECT_EQ("5", Format(steps, 1.0, true));  // never past max
}

TEST(ParameterFormatNormalised, NaNPositionShowsTheCurrentValue) {
    P param;
    DefineParam(param, P::kTypeDouble, P::kShapeLinear, 0, 10, 0.1);
    param.SetValue(4.2);
    // A NaN position falls back on the stored value, 4.2.
    EXPECT_EQ("4.2", Format(param, std::numeric_limits<double>::quiet_NaN(), true));
}

// --- Value texts ---

TEST(ParameterValueTexts, ExactValuesShowTheirText) {
    P param;
    DefineParam(param, P::kTypeDouble, P::kShapeByType, -60, 0, 0.1);
    // Only -60 has a record. -59.9 has none and prints as its number.
    param.SetValueText(-60, "-inf", false);
    EXPECT_EQ("-inf", Format(param, -60));
    EXPECT_EQ("-59.9", Format(param, -59.9));
    EXPECT_STREQ("", param.ValueTextFor(-59.99));  // no tolerance
}

TEST(ParameterValueTexts, SettingAValueTwiceKeepsOneRecordWithTheLatestText) {
    P param;
    // A second text for the same value replaces the text and the units flag without adding a
    // record. Short texts follow the same rule.
    param.SetValueText(2, "Two", true);
    param.SetValueText(2, "Deux", false);
    EXPECT_EQ(1, param.NumValueTexts());
    EXPECT_STREQ("Deux", param.ValueTextFor(2));
    EXPECT_FALSE(param.ShowsUnitsFor(2));
    param.SetShortValueText("2", 2);
    param.SetShortValueText("II", 2);
    EXPECT_EQ(1, param.NumShortValueTexts());
    EXPECT_STREQ("II", param.ShortValueTextFor(2));
}

TEST(ParameterValueTexts, TextsAreCutToTheirFields) {
    P param;
    // Value texts keep 32 characters and short texts keep 15. A null text is stored as an empty
    // one.
    param.SetValueText(1, "0123456789012345678901234567890123456789", true);
    param.SetShortValueText("0123456789abcdefghij", 1);
    EXPECT_STREQ("01234567890123456789012345678901", param.ValueTextFor(1));
    EXPECT_STREQ("0123456789abcde", param.ShortValueTextFor(1));
    param.SetValueText(2, nullptr, true);
    EXPECT_STREQ("", param.ValueTextFor(2));
}

TEST(ParameterValueTexts, ShortTextsServeTheShortFormat) {
    P param;
    DefineParam(param, P::kTypeEnum, P::kShapeByType, 0, 3);
    // The long text serves FormatValue and the short text serves FormatValueShort. The enum
    // truncates 1.6 to 1 before the lookup, and value 2, with no short text, prints as its number.
    param.SetValueText(1, "Butterworth", true);
    param.SetShortValueText("Bw", 1);
    EXPECT_EQ("Butterworth", Format(param, 1));
    EXPECT_EQ("Bw", FormatShort(param, 1.6));
    EXPECT_EQ("2", FormatShort(param, 2));  // no short text: the number
}

TEST(ParameterValueTexts, ValueForTextFindsTheFirstExactText) {
    P param;
    // Records are searched in the order they were added, so "Wide" finds 2.7 before 5. The value
    // is truncated toward zero: 2.7 gives 2 and -3.9 gives -3.
    param.SetValueText(2.7, "Wide", true);
    param.SetValueText(-3.9, "Narrow", true);
    param.SetValueText(5, "Wide", true);
    int32_t value = 99;
    EXPECT_TRUE(param.ValueForText("Wide", &value));
    EXPECT_EQ(2, value);
    EXPECT_TRUE(param.ValueForText("Narrow", &value));
    EXPECT_EQ(-3, value);
    // With no match or a null text, the call returns false and the out value keeps its 99.
    value = 99;
    EXPECT_FALSE(param.ValueForText("wide", &value));  // case-sensitive
    EXPECT_FALSE(param.ValueForText(nullptr, &value));
    EXPECT_EQ(99, value);
    param.SetValueText(1e12, "Huge", true);
    EXPECT_TRUE(param.ValueForText("Huge", &value));
    EXPECT_EQ(2147483647, value);  // saturates instead of overflowing
}

TEST(ParameterValueTexts, UnitLabelFollowsTheCurrentValuesText) {
    P param;
    // Units are hidden only for values whose record says so. 1.6 is truncated to 1 and finds the
    // Unity record, while 2.0 has no record and shows the label "dB".
    DefineParam(param, P::kTypeDouble, P::kShapeByType, 0, 10, 0.1);
    param.SetValueText(1, "Unity", false);
    EXPECT_TRUE(param.ShowsUnitsFor(3));  // no record: units shown
    param.SetValue(1.6);                  // truncated to 1
    EXPECT_STREQ("", param.UnitLabelForValue());
    param.SetValue(2.0);
    EXPECT_STREQ("dB", param.UnitLabelForValue());
}

TEST(ParameterText, HoldsTheEditorsDisplayText) {
    P param;
    param.Text().Set("12.5 dB");
    // The display text must also be readable through a const reference.
    const P& view = param;
    EXPECT_STREQ("12.5 dB", view.Text().Get());
}

}  // namespace
