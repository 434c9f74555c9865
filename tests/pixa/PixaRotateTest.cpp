// Rotated blit: quarter turns land exactly on pixels, the turn runs
// clockwise, the centre offset moves the pivot, and clipping to the source
// rectangle keeps the rest of the source out.

#include <climits>
#include <cmath>
#include <limits>
#include <memory>

#include "tests/pixa/PixaTestImage.h"

using namespace pixa_test;

namespace {

constexpr double kPi = 3.14159265358979323846;
const float kQuarter = float(kPi / 2);
constexpr uint32_t kBilinearCopy = PIXA_kCopy | PIXA_kBilinear;

Image TurnedClockwise(const Image& src) {
    Image out(src.height, src.width, 0u);
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x) out.At(src.height - 1 - y, x) = src.At(x, y);
    return out;
}

TEST(PixaRotatedBlit, AngleZeroEqualsPlainBlit) {
    const Image image = Numbered(5, 3);
    std::unique_ptr<PIXA_MemBitmap> src(Make(image));
    for (uint32_t mode : {uint32_t(PIXA_kCopy), kBilinearCopy, PIXA_kSourceAlpha | PIXA_kBilinear}) {
        PIXA_MemBitmap dst(5, 3);
        PIXA_RotatedBlit(&dst, src.get(), 0, 0, 5, 3, 0, 0, 5, 3, 0.0f, false, 1.0f, mode, 0, 0);
        EXPECT_TRUE(SameImage(image, dst.View())) << "mode " << mode;
    }
}

TEST(PixaRotatedBlit, QuarterTurnIsClockwiseAndExact) {
    const Image image = Numbered(4, 4);
    std::unique_ptr<PIXA_MemBitmap> src(Make(image));
    for (uint32_t mode : {uint32_t(PIXA_kCopy), kBilinearCopy}) {
        PIXA_MemBitmap dst(4, 4);
        PIXA_RotatedBlit(&dst, src.get(), 0, 0, 4, 4, 0, 0, 4, 4, kQuarter, true, 1.0f, mode, 0, 0);
        EXPECT_TRUE(SameImage(TurnedClockwise(image), dst.View())) << "mode " << mode;
    }
}

TEST(PixaRotatedBlit, NegativeQuarterTurnIsAntiClockwise) {
    const Image image = Numbered(4, 4);
    std::unique_ptr<PIXA_MemBitmap> src(Make(image));
    PIXA_MemBitmap dst(4, 4);
    PIXA_RotatedBlit(&dst, src.get(), 0, 0, 4, 4, 0, 0, 4, 4, -kQuarter, true, 1.0f, kBilinearCopy, 0, 0);
    EXPECT_TRUE(SameImage(TurnedClockwise(TurnedClockwise(TurnedClockwise(image))), dst.View()));
}

TEST(PixaRotatedBlit, CentreOffsetMovesThePivot) {
    // A single lit pixel right of a 4 x 4 image's centre (column 3, row 1)
    // turned a half turn about the point one pixel above the centre.
    Image image(4, 4, 0u);
    image.At(3, 1) = 0xFFFFFFFF;
    std::unique_ptr<PIXA_MemBitmap> src(Make(image));
    PIXA_MemBitmap dst(4, 4);
    PIXA_RotatedBlit(&dst, src.get(), 0, 0, 4, 4, 0, 0, 4, 4, float(kPi), false, 1.0f, kBilinearCopy, 0.0f,
                     -1.0f);
    // Pivot (2, 1): the pixel centre (3.5, 1.5) goes to (0.5, 0.5).
    Image expected(4, 4, 0u);
    expected.At(0, 0) = 0xFFFFFFFF;
    EXPECT_TRUE(SameImage(expected, dst.View()));
}

TEST(PixaRotatedBlit, ClipToSourceKeepsTheRestOfTheSourceOut) {
    // Green 2 x 2 corner inside a red 4 x 4 image; the corner turned by 45
    // degrees may show green only when clipped to its rectangle.
    Image image(4, 4, 0xFFFF0000u);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) image.At(x, y) = 0xFF00FF00;
    std::unique_ptr<PIXA_MemBitmap> src(Make(image));
    for (bool clip : {true, false}) {
        PIXA_MemBitmap dst(2, 2);
        PIXA_RotatedBlit(&dst, src.get(), 0, 0, 2, 2, 0, 0, 2, 2, float(kPi / 4), clip, 1.0f,
                         PIXA_kSourceAlpha | PIXA_kBilinear, 0, 0);
        uint32_t red = 0;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) red |= (PIXA_GetPixel(&dst, x, y) >> 16) & 0xFF;
        EXPECT_EQ(red != 0, !clip) << "clip " << clip;
    }
}

TEST(PixaRotatedBlit, TurnedEdgesAreSmoothAndOutsideStaysUntouched) {
    Image image(4, 4, 0xFFFFFFFFu);
    std::unique_ptr<PIXA_MemBitmap> src(Make(image));
    PIXA_MemBitmap dst(8, 8);
    PIXA_FillRect(&dst, 0, 0, 8, 8, 0xFF000000, 1.0f, PIXA_kCopy);
    PIXA_RotatedBlit(&dst, src.get(), 2, 2, 4, 4, 0, 0, 4, 4, float(kPi / 4), false, 1.0f,
                     PIXA_kSourceAlpha | PIXA_kBilinear, 0, 0);
    EXPECT_EQ(PIXA_GetPixel(&dst, 3, 3), 0xFFFFFFFFu);   // centre: fully covered
    const uint32_t corner = PIXA_GetPixel(&dst, 2, 2);  // half inside the turned square
    EXPECT_GT(corner & 0xFF, 0u);
    EXPECT_LT(corner & 0xFF, 255u);
    // Nothing outside the destination rectangle.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(PIXA_GetPixel(&dst, i, 1), 0xFF000000u);
        EXPECT_EQ(PIXA_GetPixel(&dst, 1, i), 0xFF000000u);
        EXPECT_EQ(PIXA_GetPixel(&dst, i, 6), 0xFF000000u);
        EXPECT_EQ(PIXA_GetPixel(&dst, 6, i), 0xFF000000u);
    }
}

TEST(PixaRotatedBlit, WildArgumentsDoNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::unique_ptr<PIXA_MemBitmap> src(Make(Numbered(4, 4)));
    PIXA_MemBitmap dst(4, 4);
    PIXA_RotatedBlit(&dst, src.get(), 0, 0, 4, 4, 0, 0, 4, 4, nan, true, 1.0f, kBilinearCopy, 0, 0);
    PIXA_RotatedBlit(&dst, src.get(), 0, 0, 4, 4, 0, 0, 4, 4, inf, true, 1.0f, kBilinearCopy, 0, 0);
    PIXA_RotatedBlit(&dst, src.get(), 0, 0, 4, 4, 0, 0, 4, 4, 1.0f, true, 1.0f, kBilinearCopy, nan, 0);
    PIXA_RotatedBlit(&dst, src.get(), 0, 0, 4, 4, nan, 0, 4, 4, 1.0f, true, 1.0f, kBilinearCopy, 0, 0);
    PIXA_RotatedBlit(&dst, src.get(), 0, 0, 4, 4, 0, 0, 0, 4, 1.0f, true, 1.0f, kBilinearCopy, 0, 0);
    PIXA_RotatedBlit(&dst, src.get(), 0, 0, -4, 4, 0, 0, 4, 4, 1.0f, true, 1.0f, kBilinearCopy, 0, 0);
    PIXA_RotatedBlit(&dst, src.get(), 0, 0, 4, 4, 1e30f, 1e30f, 4, 4, 1.0f, true, 1.0f, kBilinearCopy, 0, 0);
    PIXA_RotatedBlit(&dst, src.get(), 0, 0, 4, 4, 0, 0, 4, 4, 1.0f, false, 1.0f, kBilinearCopy, 1e30f, -1e30f);
    PIXA_RotatedBlit(&dst, &dst, 0, 0, 4, 4, 0, 0, 4, 4, 1.0f, false, 1.0f, kBilinearCopy, 0, 0);
    EXPECT_TRUE(SameImage(Image(4, 4, 0u), dst.View()));
}

TEST(PixaRotatedBlit, HugeDestinationRectangleStaysBounded) {
    std::unique_ptr<PIXA_MemBitmap> src(Make(Image(2, 2, 0xFF808080u)));
    PIXA_MemBitmap dst(3, 3);
    PIXA_RotatedBlit(&dst, src.get(), INT_MIN / 2, INT_MIN / 2, INT_MAX, INT_MAX, 0, 0, 2, 2, 0.3f, false, 1.0f,
                     kBilinearCopy, 0, 0);
    EXPECT_TRUE(SameImage(Image(3, 3, 0xFF808080u), dst.View()));
}

}  // namespace
