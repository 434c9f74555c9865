// Hue, saturation and value shift: the whole steps an amount gives, and what
// those steps do to pixels.

#include <cmath>
#include <limits>
#include <memory>

#include "tests/pixa/PixaTestImage.h"

using namespace pixa_test;

namespace {

// NaN and infinity must be turned into no shift at all by the step conversion.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

struct StepsCase {
    const char* name;
    float hue, saturation, value;
    PIXA_HsvSteps expected;
};

const StepsCase kStepsCases[] = {
    {"half a turn", 0.5f, 0, 0, {192, 0, 0}},
    {"a sixth of a turn", 1.0f / 6, 0, 0, {64, 0, 0}},
    {"negative amounts truncate toward zero", -0.0039f, -0.0079f, -0.9999f, {-1, -2, -254}},
    {"below one step is nothing", 0.001f, 0.001f, 0.0039f, {0, 0, 0}},
    // float(5 / 384.0) * 384 is 4.9999999 in double (5 when rounded to float).
    {"a hair below five hue steps", 0x1.aaaaaap-7f, 0, 0, {4, 0, 0}},
    {"a hair below seven hue steps", 0x1.2aaaaap-6f, 0, 0, {6, 0, 0}},
    {"0.2 of the value range", 0, 0, 0.2f, {0, 0, 51}},
    {"a whole turn or more is limited", 1.0f, -3.0f, 1e30f, {383, -255, 255}},
    {"far below is limited", -1e30f, 0, 0, {-383, 0, 0}},
    {"NaN shifts nothing", kNaN, 0.5f, 0.5f, {0, 0, 0}},
    {"infinity shifts nothing", 0.5f, kInf, 0, {0, 0, 0}},
};

TEST(PixaHsv, AmountsBecomeWholeSteps) {
    for (const StepsCase& c : kStepsCases) {
        const PIXA_HsvSteps steps = PIXA_HsvStepsOf(c.hue, c.saturation, c.value);
        EXPECT_EQ(steps.hue, c.expected.hue) << c.name;
        EXPECT_EQ(steps.saturation, c.expected.saturation) << c.name;
        EXPECT_EQ(steps.value, c.expected.value) << c.name;
    }
}

// Red, green, blue, yellow, a half-transparent cyan, magenta.
const Image kPrimaries(3, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0x8000FFFF, 0xFFFF00FF});
const Image kOpposites(3, 2, {0xFF00FFFF, 0xFFFF00FF, 0xFFFFFF00, 0xFF0000FF, 0x80FF0000, 0xFF00FF00});
// A grey and a mostly transparent colour, checked with amounts below one step that must leave them
// unchanged.
const Image kGreys(2, 1, {0xFF646464, 0x20123456});

struct ShiftCase {
    const char* name;
    Image image;
    float hue, saturation, value;
    Image expected;
};

// Half a turn back, -192 steps, matches half a turn forward because 384 steps make a full turn.
// Value 0.2 adds 51 to 100, giving 151, which is 0x97 in each channel.
const ShiftCase kShiftCases[] = {
    {"half a turn gives the opposite hue and keeps alpha", kPrimaries, 0.5f, 0, 0, kOpposites},
    {"half a turn back is the same", kPrimaries, -0.5f, 0, 0, kOpposites},
    {"a sixth of a turn moves red to yellow", Image(1, 1, {0xFFFF0000}), 1.0f / 6, 0, 0, Image(1, 1, {0xFFFFFF00})},
    // Four steps of 64 per sixth: green rises to 255 * 4 / 64.
    {"a hair below five hue steps turns four", Image(1, 1, {0xFFFF0000}), 0x1.aaaaaap-7f, 0, 0,
     Image(1, 1, {0xFFFF1000})},
    {"amounts below one step change nothing", kGreys, 0.001f, 0.001f, 0.001f, kGreys},
    {"negative amounts below one step change nothing", kGreys, -0.002f, 0.0039f, -0.0039f, kGreys},
    {"value steps add: 100 + 51", Image(1, 1, {0xFF646464}), 0, 0, 0.2f, Image(1, 1, {0xFF979797})},
    {"value is limited at white", Image(1, 1, {0xFF646464}), 0, 0, 5.0f, Image(1, 1, {0xFFFFFFFF})},
    {"no saturation is grey at the same value", Image(1, 1, {0x7FFF0000}), 0, -1.0f, 0,
     Image(1, 1, {0x7FFFFFFF})},
    {"value is limited at black", Image(1, 1, {0xFF00FF00}), 0, 0, -1.0f, Image(1, 1, {0xFF000000})},
    {"NaN changes nothing", kPrimaries, kNaN, 0.5f, 0.5f, kPrimaries},
    {"huge amounts are limited, not overflowed", Image(1, 1, {0xFFFF0000}), 1e30f, -1e30f, 1e30f,
     Image(1, 1, {0xFFFFFFFF})},
};

TEST(PixaHsv, ShiftsChangeEveryPixelByTheWholeSteps) {
    for (const ShiftCase& c : kShiftCases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<PIXA_MemBitmap> bitmap(Make(c.image));
        // Shifts the bitmap in place.
        PIXA_AdjustHSV(bitmap.get(), c.hue, c.saturation, c.value);
        EXPECT_TRUE(SameImage(c.expected, bitmap->View()));
    }
}

// A null bitmap and a 0 x 0 bitmap must return without effect, and the empty one keeps width 0.
TEST(PixaHsv, EmptyImagesAreSafe) {
    PIXA_AdjustHSV(static_cast<PIXA_IBitmap*>(nullptr), 0.5f, 0, 0);
    PIXA_MemBitmap empty(0, 0);
    PIXA_AdjustHSV(&empty, 0.5f, 0, 0);
    EXPECT_EQ(empty.Width(), 0);
}

}  // namespace
