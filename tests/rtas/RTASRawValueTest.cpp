// Raw host values: the wrapper's conversion between normalised positions and
// the signed 32-bit raw values of continuous host controls, and the library's
// conversion between raw and real values.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

#include "rtas/IFxRTAS.h"
#include "rtas/library/CPluginControl.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(RTASRawValue, NormalisedPositionsBecomeRawValues) {
    const struct {
        double x;
        int32_t raw;
    } cases[] = {
        {0.0, INT32_MIN},  {0.5, 0},         {1.0, INT32_MAX},   {0.25, -1073741824},
        {-0.5, INT32_MIN}, {1.5, INT32_MAX}, {-kInf, INT32_MIN}, {kInf, INT32_MAX},
    };
    for (const auto& c : cases) {
        // The output is preset to 12345 so that a call which writes nothing is noticed.
        int32_t raw = 12345;
        EXPECT_TRUE(IFxRTAS::RawFromNormalised(c.x, &raw)) << c.x;
        EXPECT_EQ(raw, c.raw) << c.x;
    }
    int32_t raw = 12345;
    // NaN has no place on the control: the call fails and leaves the output as it was.
    EXPECT_FALSE(IFxRTAS::RawFromNormalised(kNaN, &raw));
    EXPECT_EQ(raw, 12345);
    EXPECT_FALSE(IFxRTAS::RawFromNormalised(0.5, nullptr));
}

TEST(RTASRawValue, RawValuesBecomePositionsAndSurviveTheWayBack) {
    EXPECT_EQ(IFxRTAS::NormalisedFromRaw(INT32_MIN), 0.0);
    EXPECT_EQ(IFxRTAS::NormalisedFromRaw(INT32_MAX), 1.0);
    EXPECT_EQ(IFxRTAS::NormalisedFromRaw(0), 2147483648.0 / 4294967295.0);
    EXPECT_GT(IFxRTAS::NormalisedFromRaw(0), 0.5);
    // The neighbours of both ends and of zero are included, because there a rounding slip of one
    // step would show.
    for (int32_t raw : {INT32_MIN, INT32_MIN + 1, -1073741824, -1, 0, 1, 1073741823, INT32_MAX - 1, INT32_MAX}) {
        int32_t back = 0;
        ASSERT_TRUE(IFxRTAS::RawFromNormalised(IFxRTAS::NormalisedFromRaw(raw), &back));
        EXPECT_EQ(back, raw);
    }
}

// Each end of the real range lands on an end of the raw span, and the default 0 dB lands on raw 0,
// where a new control also starts.
TEST(RTASRawValue, ContinuousControlsSpreadRawValuesOverTheirRange) {
    CPluginControl_Linear gain(0x206C6420, "Gain", -24.0, 24.0, 0.1, 0.0, true);
    EXPECT_EQ(gain.RealFromRaw(INT32_MIN), -24.0);
    EXPECT_EQ(gain.RealFromRaw(INT32_MAX), 24.0);
    EXPECT_EQ(gain.RawFromReal(-24.0), INT32_MIN);
    EXPECT_EQ(gain.RawFromReal(24.0), INT32_MAX);
    EXPECT_EQ(gain.DefaultRaw(), 0);
    EXPECT_EQ(gain.Raw(), 0);
    // Beyond the range: limited to it. NaN cannot be placed: the lowest value.
    EXPECT_EQ(gain.RawFromReal(100.0), INT32_MAX);
    EXPECT_EQ(gain.RawFromReal(-kInf), INT32_MIN);
    EXPECT_EQ(gain.RawFromReal(kNaN), INT32_MIN);
    // Real values read from raw values convert back to the same raw value, odd steps such as -7
    // and 99999 included.
    for (int32_t raw : {INT32_MIN, -7, 0, 99999, INT32_MAX}) EXPECT_EQ(gain.RawFromReal(gain.RealFromRaw(raw)), raw);

    // A range of zero width has one value; a reversed range still maps both ends.
    CPluginControl_Linear flat(1, "Flat", 5.0, 5.0, 0.0, 5.0, true);
    // With both ends at 5 every real value reads as the lowest raw value, and every raw value
    // reads as 5.
    EXPECT_EQ(flat.RawFromReal(5.0), INT32_MIN);
    EXPECT_EQ(flat.RealFromRaw(INT32_MAX), 5.0);
    // With the ends reversed, 10 sits at INT32_MIN and 0 at INT32_MAX. A value of -3, beyond the 0
    // end, is limited to INT32_MAX.
    CPluginControl_Linear reversed(2, "Reversed", 10.0, 0.0, 1.0, 0.0, true);
    EXPECT_EQ(reversed.RawFromReal(10.0), INT32_MIN);
    EXPECT_EQ(reversed.RawFromReal(0.0), INT32_MAX);
    EXPECT_EQ(reversed.RawFromReal(-3.0), INT32_MAX);
}

TEST(RTASRawValue, DiscreteControlsKeepTheirValuesInRange) {
    CPluginControl_OnOff bypass(0x62797061, "Master Bypass\nByp", false, true);
    EXPECT_FALSE(bypass.IsContinuous());
    EXPECT_EQ(bypass.DefaultRaw(), 0);
    // Stored raw values are pinned to 0 or 1: 7 becomes 1 and INT32_MIN becomes 0.
    bypass.StoreRaw(7);
    EXPECT_EQ(bypass.Raw(), 1);
    bypass.StoreRaw(INT32_MIN);
    EXPECT_EQ(bypass.Raw(), 0);
    char text[8];
    bypass.FormatRaw(1, text, sizeof text);
    EXPECT_STREQ(text, "on");
    bypass.FormatRaw(0, text, sizeof text);
    EXPECT_STREQ(text, "off");
}

// Values are shown to three figures with a k, M or m prefix: 2500 reads as "2.50 k", 0.25 as "250
// m" and 2e6 as "2.00 M". Values from 1 up to 999 carry no prefix, and 0 reads as "0.00".
TEST(RTASRawValue, LinearControlsShowValuesWithUnitPrefixes) {
    CPluginControl_Linear control(1, "Freq", 0.0, 20000.0, 1.0, 1000.0, true);
    const struct {
        double value;
        const char* text;
    } cases[] = {{2500.0, "2.50 k"}, {20000.0, "20.0 k"}, {440.0, "440"}, {1.5, "1.50"},
                 {0.25, "250 m"},    {-6.0, "-6.00"},     {0.0, "0.00"},  {2e6, "2.00 M"}};
    for (const auto& c : cases) {
        char text[32];
        control.FormatReal(c.value, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.value;
    }
    char tiny[4];
    // A 4-byte buffer holds three characters and the terminator, so "12.3 k" is cut to "12.".
    control.FormatReal(12345.0, tiny, sizeof tiny);
    EXPECT_STREQ(tiny, "12.");
}

// Answers for raw values from 0 up, and leaves the others to the library.
class NonNegativeTexts : public CPluginControlText {
public:
    // Returning false for negative raw values hands those values back to the library's own text.
    bool FormatRaw(int32_t raw, char* out, int32_t outSize) const override {
        if (raw < 0) return false;
        std::snprintf(out, size_t(outSize), "step %d of the plug-in", int(raw));
        return true;
    }
};

// Fills every byte it is given and writes no terminator.
class OverfullTexts : public CPluginControlText {
public:
    // Writes outSize bytes with no terminator, so HostText has to terminate the text itself within
    // the host's size.
    bool FormatRaw(int32_t, char* out, int32_t outSize) const override {
        std::memset(out, 'x', size_t(outSize));
        return true;
    }
};

TEST(RTASControlText, TheHostReadsTheSuppliersTextElseTheLibrarys) {
    CPluginControl_Linear supplied(1, "Freq", 0.0, 20000.0, 1.0, 1000.0, true);
    supplied.SetTextSupplier(std::unique_ptr<CPluginControlText>(new NonNegativeTexts));
    CPluginControl_Linear overfull(2, "Freq", 0.0, 20000.0, 1.0, 1000.0, true);
    overfull.SetTextSupplier(std::unique_ptr<CPluginControlText>(new OverfullTexts));
    CPluginControl_Linear plain(3, "Freq", 0.0, 20000.0, 1.0, 1000.0, true);
    CPluginControl_OnOff bypass(4, "Bypass", false, true);
    const struct {
        const CPluginControl* control;
        int32_t raw;
        int32_t outSize;
        const char* text;
    } cases[] = {
        {&supplied, 7, 64, "step 7 of the plug-in"},
        {&supplied, 7, 8, "step 7 "},        // cut to the host's buffer
        {&supplied, INT32_MIN, 64, "0.00"},  // declined: the library's text
        {&overfull, 0, 6, "xxxxx"},          // still a terminated text
        {&plain, 0, 64, "10.0 k"},           // no supplier: the library's text
        {&plain, INT32_MAX, 64, "20.0 k"},
        {&bypass, 1, 64, "on"},
    };
    for (const auto& c : cases) {
        char text[64];
        // The '#' fill exposes a text that is left unterminated or shorter than expected.
        std::memset(text, '#', sizeof text);
        // outSize may be smaller than the array; the texts are cut at 8 and at 6 bytes, each
        // keeping room for the terminator.
        c.control->HostText(c.raw, text, c.outSize);
        EXPECT_STREQ(text, c.text) << c.raw << " into " << c.outSize;
    }

    // Without its supplier the control speaks the library's texts again.
    supplied.SetTextSupplier(nullptr);
    char text[64];
    supplied.HostText(7, text, sizeof text);
    EXPECT_STREQ(text, "10.0 k");
}

}  // namespace
