// Plain and scaled blits, copy and masked clear: where pixels land, what is
// clipped, and that wild arguments do nothing.

#include <climits>
#include <cmath>
#include <limits>
#include <memory>

#include "tests/pixa/PixaTestImage.h"

using namespace pixa_test;

namespace {

constexpr uint32_t kBack = 0xFF0000AA;

// Expected image: the background with src's pixels (sx, sy, w, h) at (dx, dy).
Image Placed(int32_t width, int32_t height, const Image& src, int dx, int dy, int sx, int sy, int w, int h) {
    Image out(width, height, kBack);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.At(dx + x, dy + y) = src.At(sx + x, sy + y);
    return out;
}

struct BlitClipCase {
    const char* name;
    int32_t dstX, dstY, srcX, srcY, width, height;
    // The part that must appear: destination corner, source corner, size.
    int dx, dy, sx, sy, w, h;
};

// Source 4 x 6 (think of a strip of three 4 x 2 frames), destination 5 x 4.
const BlitClipCase kClipCases[] = {
    {"inside", 1, 1, 0, 2, 4, 2, 1, 1, 0, 2, 4, 2},
    {"cut on the left of the destination", -2, 0, 0, 0, 4, 2, 0, 0, 2, 0, 2, 2},
    {"cut above the destination", 0, -1, 0, 2, 4, 2, 0, 0, 0, 3, 4, 1},
    {"cut on the right and bottom", 3, 3, 0, 0, 4, 2, 3, 3, 0, 0, 2, 1},
    {"source left of the source bitmap", 0, 0, -1, 0, 3, 1, 1, 0, 0, 0, 2, 1},
    {"frame partly past the end of the strip", 0, 0, 0, 4, 4, 4, 0, 0, 0, 4, 4, 2},
    {"frame wholly past the end of the strip", 0, 0, 0, 6, 4, 2, 0, 0, 0, 0, 0, 0},
    {"frame far past the end of the strip", 0, 0, 0, 2000000000, 4, 2, 0, 0, 0, 0, 0, 0},
    {"zero width", 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0},
    {"negative height", 0, 0, 0, 0, 4, -2, 0, 0, 0, 0, 0, 0},
    {"huge size is clipped to both", 0, 0, 0, 0, INT_MAX, INT_MAX, 0, 0, 0, 0, 4, 4},
    {"destination at INT_MIN", INT_MIN, INT_MIN, 0, 0, INT_MAX, INT_MAX, 0, 0, 0, 0, 0, 0},
    {"destination at INT_MAX", INT_MAX, INT_MAX, 0, 0, INT_MAX, INT_MAX, 0, 0, 0, 0, 0, 0},
    {"source at INT_MIN", 0, 0, INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, 0, 0, 0, 0},
};

TEST(PixaBlit, ClipsToDestinationAndSource) {
    const Image src = Numbered(4, 6);
    std::unique_ptr<PIXA_MemBitmap> source(Make(src));
    for (const BlitClipCase& c : kClipCases) {
        SCOPED_TRACE(c.name);
        PIXA_MemBitmap dst(5, 4);
        PIXA_FillRect(&dst, 0, 0, 5, 4, kBack, 1.0f, PIXA_kCopy);
        PIXA_Blit(&dst, source.get(), c.dstX, c.dstY, c.srcX, c.srcY, c.width, c.height, 1.0f, PIXA_kCopy);
        EXPECT_TRUE(SameImage(Placed(5, 4, src, c.dx, c.dy, c.sx, c.sy, c.w, c.h), dst.View()));
    }
}

TEST(PixaBlit, EmptyOrNullViewsDoNothing) {
    PIXA_MemBitmap dst(2, 2);
    PIXA_MemBitmap empty(0, 0);
    PIXA_Blit(&dst, static_cast<PIXA_IBitmap*>(nullptr), 0, 0, 0, 0, 2, 2, 1.0f, PIXA_kCopy);
    PIXA_Blit(&dst, &empty, 0, 0, 0, 0, 2, 2, 1.0f, PIXA_kCopy);
    PIXA_Blit(static_cast<PIXA_IBitmap*>(nullptr), &dst, 0, 0, 0, 0, 2, 2, 1.0f, PIXA_kCopy);
    uint32_t pixel = 0x12345678;
    PIXA_View broken(&pixel, 1, 1, 0);  // stride below width
    PIXA_Blit(broken, &dst, 0, 0, 0, 0, 1, 1, 1.0f, PIXA_kCopy);
    EXPECT_EQ(pixel, 0x12345678u);
    EXPECT_TRUE(SameImage(Image(2, 2, 0u), dst.View()));
}

TEST(PixaBlit, WithinOneBitmapOnlyWhenTheRectanglesDoNotOverlap) {
    const Image start = Numbered(4, 2);
    std::unique_ptr<PIXA_MemBitmap> bitmap(Make(start));
    PIXA_Blit(bitmap.get(), bitmap.get(), 1, 0, 0, 0, 2, 2, 1.0f, PIXA_kCopy);  // overlaps: refused
    EXPECT_TRUE(SameImage(start, bitmap->View()));
    PIXA_Blit(bitmap.get(), bitmap.get(), 2, 0, 0, 0, 2, 2, 1.0f, PIXA_kCopy);
    Image expected = start;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) expected.At(x + 2, y) = start.At(x, y);
    EXPECT_TRUE(SameImage(expected, bitmap->View()));
}

TEST(PixaBlit, StridedViewsReadAndWriteOnlyTheirOwnPixels) {
    // A 2 x 2 window into the middle of a 4 x 4 image.
    Image whole(4, 4, 0xFF111111);
    std::unique_ptr<PIXA_MemBitmap> bitmap(Make(whole));
    PIXA_View window(bitmap->Pixels() + 5, 2, 2, bitmap->Stride());
    PIXA_FillRect(window, -10, -10, 100, 100, 0xFFFFFFFF, 1.0f, PIXA_kCopy);
    Image expected = whole;
    for (int y = 1; y <= 2; ++y)
        for (int x = 1; x <= 2; ++x) expected.At(x, y) = 0xFFFFFFFF;
    EXPECT_TRUE(SameImage(expected, bitmap->View()));
}

TEST(PixaScaledBlit, NearestDoublesEachPixel) {
    std::unique_ptr<PIXA_MemBitmap> src(Make(Image(2, 2, {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004})));
    PIXA_MemBitmap dst(4, 4);
    PIXA_ScaledBlit(&dst, src.get(), 0, 0, 4, 4, 0, 0, 2, 2, 1.0f, PIXA_kCopy);
    const Image expected(4, 4,
                         {0xFF000001, 0xFF000001, 0xFF000002, 0xFF000002,  //
                          0xFF000001, 0xFF000001, 0xFF000002, 0xFF000002,  //
                          0xFF000003, 0xFF000003, 0xFF000004, 0xFF000004,  //
                          0xFF000003, 0xFF000003, 0xFF000004, 0xFF000004});
    EXPECT_TRUE(SameImage(expected, dst.View()));
}

TEST(PixaScaledBlit, BilinearHalvingAveragesPairs) {
    std::unique_ptr<PIXA_MemBitmap> src(
        Make(Image(4, 1, {0xFF000000, 0xFF0000FF, 0xFF204060, 0xFF406080})));
    PIXA_MemBitmap dst(2, 1);
    PIXA_ScaledBlit(&dst, src.get(), 0, 0, 2, 1, 0, 0, 4, 1, 1.0f, PIXA_kCopy | PIXA_kBilinear);
    EXPECT_TRUE(SameImage(Image(2, 1, {0xFF000080, 0xFF305070}), dst.View()));
}

TEST(PixaScaledBlit, BilinearTransparentNeighboursLendNoColour) {
    // Half-transparent white next to fully transparent black: the mix keeps
    // the white and halves the alpha instead of turning grey.
    std::unique_ptr<PIXA_MemBitmap> src(Make(Image(2, 1, {0xFFFFFFFF, 0x00000000})));
    PIXA_MemBitmap dst(1, 1);
    PIXA_ScaledBlit(&dst, src.get(), 0, 0, 1, 1, 0, 0, 2, 1, 1.0f, PIXA_kCopy | PIXA_kBilinear);
    EXPECT_TRUE(SameImage(Image(1, 1, {0x80FFFFFF}), dst.View()));
}

TEST(PixaScaledBlit, OneToOneBilinearCopiesExactly) {
    const Image image = Numbered(5, 3);
    std::unique_ptr<PIXA_MemBitmap> src(Make(image));
    PIXA_MemBitmap dst(5, 3);
    PIXA_ScaledBlit(&dst, src.get(), 0, 0, 5, 3, 0, 0, 5, 3, 1.0f, PIXA_kCopy | PIXA_kBilinear);
    EXPECT_TRUE(SameImage(image, dst.View()));
}

TEST(PixaScaledBlit, SamplesOutsideTheSourceLeaveTheDestination) {
    std::unique_ptr<PIXA_MemBitmap> src(Make(Image(2, 1, {0xFF000001, 0xFF000002})));
    PIXA_MemBitmap dst(4, 1);
    PIXA_FillRect(&dst, 0, 0, 4, 1, kBack, 1.0f, PIXA_kCopy);
    // Source rectangle from -1 to 3: the outer destination pixels sample outside.
    PIXA_ScaledBlit(&dst, src.get(), 0, 0, 4, 1, -1, 0, 4, 1, 1.0f, PIXA_kCopy);
    EXPECT_TRUE(SameImage(Image(4, 1, {kBack, 0xFF000001, 0xFF000002, kBack}), dst.View()));
}

TEST(PixaScaledBlit, WildArgumentsDoNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::unique_ptr<PIXA_MemBitmap> src(Make(Numbered(2, 2)));
    PIXA_MemBitmap dst(3, 3);
    PIXA_ScaledBlit(&dst, src.get(), 0, 0, 3, 3, nan, 0, 2, 2, 1.0f, PIXA_kCopy);
    PIXA_ScaledBlit(&dst, src.get(), 0, 0, 3, 3, 0, 0, inf, 2, 1.0f, PIXA_kCopy);
    PIXA_ScaledBlit(&dst, src.get(), 0, 0, 3, 3, 0, 0, -2, 2, 1.0f, PIXA_kCopy);
    PIXA_ScaledBlit(&dst, src.get(), 0, 0, 0, 3, 0, 0, 2, 2, 1.0f, PIXA_kCopy);
    PIXA_ScaledBlit(&dst, src.get(), 0, 0, 3, 3, 1e30f, 1e30f, 2, 2, 1.0f, PIXA_kCopy | PIXA_kBilinear);
    PIXA_ScaledBlit(&dst, src.get(), INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, 2, 2, 1.0f, PIXA_kCopy);
    EXPECT_TRUE(SameImage(Image(3, 3, 0u), dst.View()));
}

TEST(PixaScaledBlit, HugeDestinationDrawsOnlyTheBitmap) {
    std::unique_ptr<PIXA_MemBitmap> src(Make(Image(1, 1, {0xFF336699})));
    PIXA_MemBitmap dst(3, 2);
    PIXA_ScaledBlit(&dst, src.get(), -1000000000, -1000000000, 2000000000, 2000000000, 0, 0, 1, 1, 1.0f,
                    PIXA_kCopy | PIXA_kBilinear);
    EXPECT_TRUE(SameImage(Image(3, 2, 0xFF336699u), dst.View()));
}

TEST(PixaCopy, DestinationTakesSizeAndPixels) {
    const Image image = Numbered(3, 2);
    std::unique_ptr<PIXA_MemBitmap> src(Make(image));
    PIXA_MemBitmap dst(0, 0);
    ASSERT_TRUE(PIXA_Copy(&dst, src.get()));
    EXPECT_TRUE(SameImage(image, dst.View()));
    ASSERT_TRUE(PIXA_Copy(&dst, static_cast<PIXA_IBitmap*>(nullptr)));
    EXPECT_EQ(dst.Width(), 0);
    EXPECT_EQ(dst.Height(), 0);
    EXPECT_FALSE(PIXA_Copy(nullptr, src.get()));
}

TEST(PixaMaskedClear, KeepsColourClearsAlphaInsideTheRectangleOnly) {
    std::unique_ptr<PIXA_MemBitmap> bitmap(Make(Image(3, 2, 0xFF123456u)));
    PIXA_MaskedClear(bitmap.get(), 1, -5, 100, 7, 0x00FFFFFF, 0);
    EXPECT_TRUE(
        SameImage(Image(3, 2, {0xFF123456, 0x00123456, 0x00123456, 0xFF123456, 0x00123456, 0x00123456}),
                  bitmap->View()));
    PIXA_MaskedClear(bitmap.get(), 0, 0, 1, 1, 0xFF00FF00, 0x000000AA);
    EXPECT_EQ(PIXA_GetPixel(bitmap.get(), 0, 0), 0xFF0034AAu);
    PIXA_MaskedClear(bitmap.get(), INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0);
    EXPECT_EQ(PIXA_GetPixel(bitmap.get(), 0, 0), 0xFF0034AAu);
}

}  // namespace
