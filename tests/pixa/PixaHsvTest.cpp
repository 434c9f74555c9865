// Hue, saturation and value shift.

#include <limits>
#include <memory>

#include "tests/pixa/PixaTestImage.h"

using namespace pixa_test;

namespace {

// Red, green, blue, yellow, a half-transparent cyan, magenta.
const Image kPrimaries(3, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0x8000FFFF, 0xFFFF00FF});

Image Shifted(const Image& image, float hue, float saturation, float value) {
    std::unique_ptr<PIXA_MemBitmap> bitmap(Make(image));
    PIXA_AdjustHSV(bitmap.get(), hue, saturation, value);
    return Capture(bitmap->View());
}

TEST(PixaHsv, HalfTurnGivesTheOppositeHueAndKeepsAlpha) {
    const Image opposite(3, 2, {0xFF00FFFF, 0xFFFF00FF, 0xFFFFFF00, 0xFF0000FF, 0x80FF0000, 0xFF00FF00});
    std::unique_ptr<PIXA_MemBitmap> turned(Make(Shifted(kPrimaries, 0.5f, 0, 0)));
    EXPECT_TRUE(SameImage(opposite, turned->View()));
    std::unique_ptr<PIXA_MemBitmap> back(Make(Shifted(kPrimaries, -0.5f, 0, 0)));
    EXPECT_TRUE(SameImage(opposite, back->View()));
}

TEST(PixaHsv, SixthOfATurnMovesRedToYellow) {
    std::unique_ptr<PIXA_MemBitmap> turned(Make(Shifted(Image(1, 1, {0xFFFF0000}), 1.0f / 6, 0, 0)));
    EXPECT_TRUE(SameImage(Image(1, 1, {0xFFFFFF00}), turned->View()));
}

TEST(PixaHsv, AmountsBelowOneStepChangeNothing) {
    const Image greys(2, 1, {0xFF646464, 0x20123456});
    std::unique_ptr<PIXA_MemBitmap> bitmap(Make(greys));
    PIXA_AdjustHSV(bitmap.get(), 0.001f, 0.001f, 0.001f);
    PIXA_AdjustHSV(bitmap.get(), -0.002f, 0.0039f, -0.0039f);
    EXPECT_TRUE(SameImage(greys, bitmap->View()));
}

TEST(PixaHsv, SaturationAndValueAddAndLimit) {
    // trunc(0.2 * 255) = 51 added to the value of grey 100.
    std::unique_ptr<PIXA_MemBitmap> brighter(Make(Shifted(Image(1, 1, {0xFF646464}), 0, 0, 0.2f)));
    EXPECT_TRUE(SameImage(Image(1, 1, {0xFF979797}), brighter->View()));
    std::unique_ptr<PIXA_MemBitmap> white(Make(Shifted(Image(1, 1, {0xFF646464}), 0, 0, 5.0f)));
    EXPECT_TRUE(SameImage(Image(1, 1, {0xFFFFFFFF}), white->View()));
    std::unique_ptr<PIXA_MemBitmap> grey(Make(Shifted(Image(1, 1, {0x7FFF0000}), 0, -1.0f, 0)));
    EXPECT_TRUE(SameImage(Image(1, 1, {0x7FFFFFFF}), grey->View()));
    std::unique_ptr<PIXA_MemBitmap> black(Make(Shifted(Image(1, 1, {0xFF00FF00}), 0, 0, -1.0f)));
    EXPECT_TRUE(SameImage(Image(1, 1, {0xFF000000}), black->View()));
}

TEST(PixaHsv, WildAmountsAndEmptyImagesAreSafe) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::unique_ptr<PIXA_MemBitmap> bitmap(Make(kPrimaries));
    PIXA_AdjustHSV(bitmap.get(), nan, 0.5f, 0.5f);
    EXPECT_TRUE(SameImage(kPrimaries, bitmap->View()));
    PIXA_AdjustHSV(bitmap.get(), 1e30f, -1e30f, 1e30f);  // limited, not overflowed
    EXPECT_EQ(PIXA_GetPixel(bitmap.get(), 0, 0), 0xFFFFFFFFu);
    PIXA_AdjustHSV(static_cast<PIXA_IBitmap*>(nullptr), 0.5f, 0, 0);
}

}  // namespace
