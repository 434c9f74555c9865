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

Image Turned(const Image& src, int quarterTurns) {
    Image out = src;
    for (int i = 0; i < quarterTurns; ++i) out = TurnedClockwise(out);
    return out;
}

// Turns by whole quarters land every pixel centre on a pixel centre, so
// each filter gives the source's pixels exactly, moved.
struct TurnCase {
    const char* name;
    int32_t width, height;
    float angle;
    int quarterTurns;  // clockwise
};

const TurnCase kTurnCases[] = {
    {"no turn", 5, 3, 0.0f, 0},
    {"half turn of a wide picture", 5, 3, float(kPi), 2},
    {"quarter turn runs clockwise", 4, 4, kQuarter, 1},
    {"half turn", 4, 4, float(kPi), 2},
    {"three quarters", 4, 4, float(3 * kPi / 2), 3},
    {"negative quarter runs anticlockwise", 4, 4, -kQuarter, 3},
    {"whole turn", 4, 4, float(2 * kPi), 0},
};

TEST(PixaRotatedBlit, QuarterTurnsMovePixelsExactly) {
    for (const TurnCase& c : kTurnCases) {
        const Image image = Numbered(c.width, c.height);
        std::unique_ptr<PIXA_MemBitmap> src(Make(image));
        for (uint32_t mode : {uint32_t(PIXA_kCopy), kBilinearCopy, PIXA_kSourceAlpha | PIXA_kBilinear}) {
            SCOPED_TRACE(::testing::Message() << c.name << ", mode " << mode);
            PIXA_MemBitmap dst(c.width, c.height);
            PIXA_RotatedBlit(&dst, src.get(), 0, 0, c.width, c.height, 0, 0, float(c.width), float(c.height),
                             c.angle, true, 1.0f, mode, 0, 0);
            EXPECT_TRUE(SameImage(Turned(image, c.quarterTurns), dst.View()));
        }
    }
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

TEST(PixaRotatedBlit, WithinOneBitmapRunsWhenSourceAndDestinationAreApart) {
    // The left 4 x 4 of a bitmap turned onto its right 4 x 4, in the same rows.
    const Image start = Varied(8, 4);
    struct Turn {
        float angle;
        bool clipToSource;
    };
    for (const Turn& t : {Turn{kQuarter, true}, Turn{kQuarter, false}, Turn{0.3f, true}, Turn{-2.0f, true}}) {
        for (uint32_t mode : {uint32_t(PIXA_kCopy), PIXA_kSourceAlpha | PIXA_kBilinear}) {
            SCOPED_TRACE(::testing::Message() << "angle " << t.angle << ", clip " << t.clipToSource << ", mode "
                                              << mode);
            std::unique_ptr<PIXA_MemBitmap> copy(Make(start));
            std::unique_ptr<PIXA_MemBitmap> expected(Make(start));
            PIXA_RotatedBlit(expected.get(), copy.get(), 4, 0, 4, 4, 0, 0, 4, 4, t.angle, t.clipToSource, 1.0f,
                             mode, 0, 0);
            ASSERT_FALSE(SameImage(start, expected->View()));
            std::unique_ptr<PIXA_MemBitmap> bitmap(Make(start));
            PIXA_RotatedBlit(bitmap.get(), bitmap.get(), 4, 0, 4, 4, 0, 0, 4, 4, t.angle, t.clipToSource, 1.0f,
                             mode, 0, 0);
            EXPECT_TRUE(SameImage(Capture(expected->View()), bitmap->View()));
        }
    }
}

TEST(PixaRotatedBlit, WithinOneBitmapSharingPixelsDrawsNothing) {
    const Image start = Varied(8, 4);
    std::unique_ptr<PIXA_MemBitmap> bitmap(Make(start));
    // Onto itself, onto an overlapping place, and through views that start apart.
    PIXA_RotatedBlit(bitmap.get(), bitmap.get(), 0, 0, 4, 4, 0, 0, 4, 4, kQuarter, true, 1.0f, kBilinearCopy, 0, 0);
    PIXA_RotatedBlit(bitmap.get(), bitmap.get(), 2, 0, 4, 4, 0, 0, 4, 4, 0.3f, true, 1.0f, PIXA_kCopy, 0, 0);
    PIXA_RotatedBlit(ViewFrom(*bitmap, 1, 0), bitmap.get(), 0, 0, 4, 4, 0, 0, 4, 4, 0.0f, true, 1.0f, PIXA_kCopy, 0,
                     0);
    // Turned samples near the source's right edge weigh the destination's first column.
    PIXA_RotatedBlit(bitmap.get(), bitmap.get(), 4, 0, 4, 4, 0, 0, 4, 4, 0.3f, false, 1.0f, kBilinearCopy, 0, 0);
    EXPECT_TRUE(SameImage(start, bitmap->View()));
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
