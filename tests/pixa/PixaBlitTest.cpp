// Plain and scaled blits, copy and masked clear: where pixels land, what is
// clipped, and that wild arguments do nothing.

#include <climits>
#include <cmath>
#include <limits>
#include <memory>

#include "tests/pixa/PixaTestImage.h"

using namespace pixa_test;

namespace {

// Destinations are filled with this before a blit, so pixels the blit must leave alone differ from
// drawn ones and from the zeros of a new bitmap.
constexpr uint32_t kBack = 0xFF0000AA;

// Expected image: the background with src's pixels (sx, sy, w, h) at (dx, dy).
Image Placed(int32_t width, int32_t height, const Image& src, int dx, int dy, int sx, int sy, int w, int h) {
    Image out(width, height, kBack);
    // When w or h is zero or negative, both loops are empty and the result is the bare background.
    // The cases that must draw nothing are written this way.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.At(dx + x, dy + y) = src.At(sx + x, sy + y);
    return out;
}

// One clip case holds the blit's arguments and the part of the source expected to show. For "cut
// on the left", dstX -2 with width 4 loses source columns 0 and 1 off the destination, so source
// column 2 lands at destination 0 with width 2.
struct BlitClipCase {
    const char* name;
    // For "source left of the source bitmap", srcX -1 has no pixel, so destination column 0 keeps
    // the background and source columns 0 and 1 land at destination 1. For "frame partly past",
    // srcY 4 with height 4 keeps only rows 4 and 5 of the 6-row source.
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

// In the INT_MIN and INT_MAX cases, corner plus size would overflow int32 if simply added, yet
// nothing visible may be drawn. In the huge-size case, INT_MAX is cut to 4 by the source width and
// to 4 by the destination height.
TEST(PixaBlit, ClipsToDestinationAndSource) {
    const Image src = Numbered(4, 6);
    std::unique_ptr<PIXA_MemBitmap> source(Make(src));
    for (const BlitClipCase& c : kClipCases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh destination, so a stray write in one case cannot decide a later
        // one.
        PIXA_MemBitmap dst(5, 4);
        PIXA_FillRect(&dst, 0, 0, 5, 4, kBack, 1.0f, PIXA_kCopy);
        // Copy mode at full weight means pixels arrive unchanged, which is what Placed assumes
        // when it copies src.At directly.
        PIXA_Blit(&dst, source.get(), c.dstX, c.dstY, c.srcX, c.srcY, c.width, c.height, 1.0f, PIXA_kCopy);
        EXPECT_TRUE(SameImage(Placed(5, 4, src, c.dx, c.dy, c.sx, c.sy, c.w, c.h), dst.View()));
    }
}

// A null source, a 0 x 0 source, a null destination and a destination whose stride is below its
// width must each return without writing anywhere.
TEST(PixaBlit, EmptyOrNullViewsDoNothing) {
    PIXA_MemBitmap dst(2, 2);
    PIXA_MemBitmap empty(0, 0);
    PIXA_Blit(&dst, static_cast<PIXA_IBitmap*>(nullptr), 0, 0, 0, 0, 2, 2, 1.0f, PIXA_kCopy);
    PIXA_Blit(&dst, &empty, 0, 0, 0, 0, 2, 2, 1.0f, PIXA_kCopy);
    PIXA_Blit(static_cast<PIXA_IBitmap*>(nullptr), &dst, 0, 0, 0, 0, 2, 2, 1.0f, PIXA_kCopy);
    uint32_t pixel = 0x12345678;
    PIXA_View broken(&pixel, 1, 1, 0);  // stride below width
    PIXA_Blit(broken, &dst, 0, 0, 0, 0, 1, 1, 1.0f, PIXA_kCopy);
    // The broken view's only pixel must keep its value, so nothing was written through it.
    EXPECT_EQ(pixel, 0x12345678u);
    // dst is never filled, so comparing it against zeros checks that none of the calls touched it,
    // given that a new bitmap reads as zeros.
    EXPECT_TRUE(SameImage(Image(2, 2, 0u), dst.View()));
}

// --- Blits within one bitmap ---

TEST(PixaBlit, ScrollingARowByOnePixelMovesEveryPixel) {
    // The four pixels are distinct, so any pixel written twice or read after being overwritten
    // shows up as a wrong value.
    const Image row(4, 1, {0xFF000000, 0xFF000001, 0xFF000002, 0xFF000003});
    for (uint32_t mode : {PIXA_kCopy, PIXA_kSourceAlpha}) {
        SCOPED_TRACE(mode);
        std::unique_ptr<PIXA_MemBitmap> right(Make(row));
        // Source and destination overlap in one row. A left-to-right walk would copy pixel 0 into
        // 1, then that into 2, giving 0,0,0,0 instead of the expected 0,0,1,2.
        PIXA_Blit(right.get(), right.get(), 1, 0, 0, 0, 3, 1, 1.0f, mode);
        EXPECT_TRUE(SameImage(Image(4, 1, {0xFF000000, 0xFF000000, 0xFF000001, 0xFF000002}), right->View()));
        std::unique_ptr<PIXA_MemBitmap> left(Make(row));
        // Shifting left, the last pixel lies outside the 3-wide blit and keeps its value 3.
        PIXA_Blit(left.get(), left.get(), 0, 0, 1, 0, 3, 1, 1.0f, mode);
        EXPECT_TRUE(SameImage(Image(4, 1, {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000003}), left->View()));
        // The same through a view that starts one pixel in.
        std::unique_ptr<PIXA_MemBitmap> shifted(Make(row));
        // tail starts at pixel 1 and shares the stride, so its (0,0) is the bitmap's (1,0). The
        // call is the right shift again, with source and destination given as different views of
        // the same memory.
        const PIXA_View tail(shifted->Pixels() + 1, 3, 1, shifted->Stride());
        PIXA_Blit(tail, shifted.get(), 0, 0, 0, 0, 3, 1, 1.0f, mode);
        EXPECT_TRUE(SameImage(Image(4, 1, {0xFF000000, 0xFF000000, 0xFF000001, 0xFF000002}), shifted->View()));
    }
}

// Bitmap of the image with rows aligned as asked (20 bytes of 5 pixels: 4
// gives back-to-back rows, 32 pads each row to 8 pixels).
PIXA_MemBitmap* MakeAligned(const Image& image, int32_t rowAlignment) {
    // Pixels are written row by row through View().Row(y), so any padding after each row stays
    // untouched.
    auto* bitmap = new PIXA_MemBitmap(image.width, image.height, rowAlignment);
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x) bitmap->View().Row(y)[x] = image.At(x, y);
    return bitmap;
}

// One blit inside a single bitmap, where both views may start at offsets, so source and
// destination differ as views while sharing memory.
struct SelfBlitCase {
    const char* name;
    int32_t dstViewX, dstViewY, srcViewX, srcViewY;  // where each view starts in the bitmap
    int32_t dstX, dstY, srcX, srcY, width, height;   // the blit, in view coordinates
};

// The cases move a rectangle in each direction, onto itself, beside and apart from itself, and
// through views offset by a pixel or a row.
const SelfBlitCase kSelfBlitCases[] = {
    {"scroll right by one pixel", 0, 0, 0, 0, 1, 0, 0, 0, 4, 4},
    {"scroll left by one pixel", 0, 0, 0, 0, 0, 0, 1, 0, 4, 4},
    {"scroll down by one row", 0, 0, 0, 0, 0, 1, 0, 0, 5, 3},
    {"scroll up by one row", 0, 0, 0, 0, 0, 0, 0, 1, 5, 3},
    {"down and right", 0, 0, 0, 0, 1, 1, 0, 0, 3, 2},
    {"up and left", 0, 0, 0, 0, 0, 0, 2, 1, 3, 3},
    {"onto itself", 0, 0, 0, 0, 1, 1, 1, 1, 3, 2},
    {"side by side in the same rows", 0, 0, 0, 0, 3, 0, 0, 0, 2, 4},
    {"apart in different rows", 0, 0, 0, 0, 0, 3, 0, 0, 5, 1},
    {"destination view one pixel in", 1, 0, 0, 0, 0, 0, 0, 0, 4, 4},
    {"source view one pixel in", 0, 0, 1, 0, 0, 0, 0, 0, 4, 4},
    {"destination view one row down", 0, 1, 0, 0, 0, 0, 0, 0, 5, 3},
    {"source view one row and pixel in", 0, 0, 1, 1, 1, 0, 0, 0, 3, 3},
};

// A mode and weight pair under which every self-blit case is checked.
struct SelfBlitMode {
    uint32_t mode;
    float weight;
};

const SelfBlitMode kSelfBlitModes[] = {
    {PIXA_kCopy, 1.0f}, {PIXA_kCopy, 0.5f}, {PIXA_kSourceAlpha, 1.0f}, {PIXA_kAdd | PIXA_kSourceAlpha, 0.75f}};

// Two alignments times 13 cases times 4 modes gives 104 checked blits.
TEST(PixaBlit, WithinOneBitmapActsAsIfTheSourceWasReadFirst) {
    const Image start = Varied(5, 4);
    // With alignment 4 the 5-pixel rows touch. With 32, each row is followed by three pixels of
    // padding, so the same pixels sit at different memory distances in the two layouts.
    for (int32_t rowAlignment : {4, 32}) {
        for (const SelfBlitCase& c : kSelfBlitCases) {
            for (const SelfBlitMode& m : kSelfBlitModes) {
                SCOPED_TRACE(::testing::Message() << c.name << ", rows aligned to " << rowAlignment << ", mode "
                                                  << m.mode << ", weight " << m.weight);
                // Expected: the same blit from an untouched copy of the bitmap.
                std::unique_ptr<PIXA_MemBitmap> copy(MakeAligned(start, rowAlignment));
                std::unique_ptr<PIXA_MemBitmap> expected(MakeAligned(start, rowAlignment));
                // The source views come from copy, which the blit never writes, so expected holds
                // the result of reading every source pixel before any write.
                PIXA_Blit(ViewFrom(*expected, c.dstViewX, c.dstViewY), ViewFrom(*copy, c.srcViewX, c.srcViewY),
                          c.dstX, c.dstY, c.srcX, c.srcY, c.width, c.height, m.weight, m.mode);

                std::unique_ptr<PIXA_MemBitmap> bitmap(MakeAligned(start, rowAlignment));
                // Both views point into bitmap, so here the blit's writes can reach its own
                // source.
                PIXA_Blit(ViewFrom(*bitmap, c.dstViewX, c.dstViewY), ViewFrom(*bitmap, c.srcViewX, c.srcViewY),
                          c.dstX, c.dstY, c.srcX, c.srcY, c.width, c.height, m.weight, m.mode);
                EXPECT_TRUE(SameImage(Capture(expected->View()), bitmap->View()));
            }
        }
    }
}

// dx from -4 to 4 and dy from -3 to 3 give 63 placements, each for two alignments and two modes.
// Many are clipped: dx 3 puts the rectangle at x 4, so only destination column 4 is drawn, from
// source column 1.
TEST(PixaBlit, EveryPlacementWithinItsOwnBitmapActsAsIfTheSourceWasReadFirst) {
    // A 3 x 2 rectangle moved to every place around itself, clipped ones too.
    const Image start = Varied(5, 4);
    for (int32_t rowAlignment : {4, 32})
        for (int32_t dy = -3; dy <= 3; ++dy)
            for (int32_t dx = -4; dx <= 4; ++dx)
                for (const SelfBlitMode& m : {SelfBlitMode{PIXA_kCopy, 1.0f}, SelfBlitMode{PIXA_kSourceAlpha, 1.0f}}) {
                    SCOPED_TRACE(::testing::Message() << "by (" << dx << ", " << dy << "), rows aligned to "
                                                      << rowAlignment << ", mode " << m.mode);
                    std::unique_ptr<PIXA_MemBitmap> copy(MakeAligned(start, rowAlignment));
                    std::unique_ptr<PIXA_MemBitmap> expected(MakeAligned(start, rowAlignment));
                    PIXA_Blit(expected.get(), copy.get(), 1 + dx, 1 + dy, 1, 1, 3, 2, m.weight, m.mode);
                    std::unique_ptr<PIXA_MemBitmap> bitmap(MakeAligned(start, rowAlignment));
                    PIXA_Blit(bitmap.get(), bitmap.get(), 1 + dx, 1 + dy, 1, 1, 3, 2, m.weight, m.mode);
                    EXPECT_TRUE(SameImage(Capture(expected->View()), bitmap->View()));
                }
}

// Blits between views whose pixels share memory but whose strides differ are expected to be
// skipped entirely.
TEST(PixaBlit, ViewsOfOneMemoryWithDifferentStridesDrawNothingWhenTheyMayShare) {
    const Image start = Numbered(4, 4);
    std::unique_ptr<PIXA_MemBitmap> bitmap(Make(start));
    // The same memory read as rows of 3: no walk keeps every read before its write.
    const PIXA_View narrow(bitmap->Pixels(), 3, 5, 3);
    // narrow's rows 0 to 2 are memory pixels 0 to 8, and the destination covers bitmap columns 1
    // to 3 of rows 0 to 2 in the same memory.
    PIXA_Blit(bitmap.get(), narrow, 1, 0, 0, 0, 3, 3, 1.0f, PIXA_kCopy);
    // narrow's rows 1 to 3 are memory pixels 3 to 11, which overlap source rows 0 to 2 of bitmap.
    PIXA_Blit(narrow, bitmap.get(), 0, 1, 0, 0, 3, 3, 1.0f, PIXA_kSourceAlpha);
    EXPECT_TRUE(SameImage(start, bitmap->View()));
    // Memory spans that do not meet are drawn whatever the strides.
    PIXA_Blit(narrow, bitmap.get(), 0, 0, 0, 3, 3, 1, 1.0f, PIXA_kCopy);
    Image expected = start;
    // Row 3 of bitmap is memory pixels 12 to 14, and narrow's row 0 is memory pixels 0 to 2, the
    // bitmap's first three pixels, so only those change.
    for (int32_t x = 0; x < 3; ++x) expected.At(x, 0) = start.At(x, 3);
    EXPECT_TRUE(SameImage(expected, bitmap->View()));
}

// With stride 4, Pixels() + 5 is the bitmap's (1, 1). The fill rectangle covers far more than the
// window, yet only the 2 x 2 window may change, not the pixels lying between its rows.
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

// Each destination pixel takes the source pixel under it: destination columns 0 and 1 come from
// source column 0, and columns 2 and 3 from column 1.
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

// Each destination pixel is the equal mix of two neighbours. Blue 0x00 and 0xFF give 0x80, so
// halves round up, and red 0x20 and 0x40 give 0x30 in the second pixel.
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
    // Alpha is the average of 0xFF and 0, rounded up to 0x80 as in the halving test, while the
    // colour comes only from the opaque side.
    EXPECT_TRUE(SameImage(Image(1, 1, {0x80FFFFFF}), dst.View()));
}

// At equal sizes every destination pixel falls on a source pixel centre, so bilinear filtering
// must add nothing from neighbours.
TEST(PixaScaledBlit, OneToOneBilinearCopiesExactly) {
    const Image image = Numbered(5, 3);
    std::unique_ptr<PIXA_MemBitmap> src(Make(image));
    PIXA_MemBitmap dst(5, 3);
    PIXA_ScaledBlit(&dst, src.get(), 0, 0, 5, 3, 0, 0, 5, 3, 1.0f, PIXA_kCopy | PIXA_kBilinear);
    EXPECT_TRUE(SameImage(image, dst.View()));
}

// A 4-wide source rectangle onto 4 destination pixels is one to one. Destination 0 samples source
// column -1 and destination 3 samples column 2, both outside the 2-wide bitmap, so both keep
// kBack.
TEST(PixaScaledBlit, SamplesOutsideTheSourceLeaveTheDestination) {
    std::unique_ptr<PIXA_MemBitmap> src(Make(Image(2, 1, {0xFF000001, 0xFF000002})));
    PIXA_MemBitmap dst(4, 1);
    PIXA_FillRect(&dst, 0, 0, 4, 1, kBack, 1.0f, PIXA_kCopy);
    // Source rectangle from -1 to 3: the outer destination pixels sample outside.
    PIXA_ScaledBlit(&dst, src.get(), 0, 0, 4, 1, -1, 0, 4, 1, 1.0f, PIXA_kCopy);
    EXPECT_TRUE(SameImage(Image(4, 1, {kBack, 0xFF000001, 0xFF000002, kBack}), dst.View()));
}

// NaN or infinite coordinates, a negative source width, a zero destination width, a source far off
// the bitmap, and a destination ending at INT_MIN + INT_MAX = -1 must all leave the unfilled, zero
// destination as it is.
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

// -1000000000 + 2000000000 stays within int32, and the rectangle covers the whole 3 x 2 bitmap.
// Despite the huge scale, every pixel must map to the one source pixel.
TEST(PixaScaledBlit, HugeDestinationDrawsOnlyTheBitmap) {
    std::unique_ptr<PIXA_MemBitmap> src(Make(Image(1, 1, {0xFF336699})));
    PIXA_MemBitmap dst(3, 2);
    PIXA_ScaledBlit(&dst, src.get(), -1000000000, -1000000000, 2000000000, 2000000000, 0, 0, 1, 1, 1.0f,
                    PIXA_kCopy | PIXA_kBilinear);
    EXPECT_TRUE(SameImage(Image(3, 2, 0xFF336699u), dst.View()));
}

// Source columns 0 and 1 and destination columns 4 to 7 share no pixel, so the blit within one
// bitmap must run and match a blit from a copy.
TEST(PixaScaledBlit, WithinOneBitmapRunsWhenSourceAndDestinationAreApart) {
    // Left 2 x 2 corner doubled onto the right 4 x 4 of the same rows.
    const Image start = Varied(8, 4);
    for (uint32_t mode : {PIXA_kCopy, PIXA_kCopy | PIXA_kBilinear, PIXA_kSourceAlpha | PIXA_kBilinear}) {
        SCOPED_TRACE(mode);
        std::unique_ptr<PIXA_MemBitmap> copy(Make(start));
        std::unique_ptr<PIXA_MemBitmap> expected(Make(start));
        PIXA_ScaledBlit(expected.get(), copy.get(), 4, 0, 4, 4, 0, 0, 2, 2, 1.0f, mode);
        // Checks that the blit changes something, so the comparison below cannot pass with both
        // sides untouched.
        ASSERT_FALSE(SameImage(start, expected->View()));
        std::unique_ptr<PIXA_MemBitmap> bitmap(Make(start));
        PIXA_ScaledBlit(bitmap.get(), bitmap.get(), 4, 0, 4, 4, 0, 0, 2, 2, 1.0f, mode);
        EXPECT_TRUE(SameImage(Capture(expected->View()), bitmap->View()));
    }
}

TEST(PixaScaledBlit, WithinOneBitmapSharingPixelsDrawsNothing) {
    const Image start = Varied(8, 4);
    std::unique_ptr<PIXA_MemBitmap> bitmap(Make(start));
    // Destination columns 1 to 4 include source column 1.
    PIXA_ScaledBlit(bitmap.get(), bitmap.get(), 1, 0, 4, 4, 0, 0, 2, 2, 1.0f, PIXA_kCopy);
    // The whole bitmap onto itself.
    PIXA_ScaledBlit(bitmap.get(), bitmap.get(), 0, 0, 8, 4, 0, 0, 8, 4, 1.0f, PIXA_kCopy | PIXA_kBilinear);
    // The bilinear neighbours of the last source column are destination pixels.
    PIXA_ScaledBlit(bitmap.get(), bitmap.get(), 3, 0, 4, 4, 0.5f, 0, 2.6f, 2, 1.0f, PIXA_kCopy | PIXA_kBilinear);
    // Views that start apart but cover the same pixels.
    PIXA_ScaledBlit(ViewFrom(*bitmap, 1, 0), bitmap.get(), 0, 0, 4, 4, 0, 0, 2, 2, 1.0f, PIXA_kCopy);
    // None of the four calls may change the bitmap.
    EXPECT_TRUE(SameImage(start, bitmap->View()));
}

// PIXA_Copy gives the destination the source's size. From a null source it succeeds and leaves 0 x
// 0, and a null destination returns false.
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

TEST(PixaCopy, AViewIntoTheDestinationItselfIsRefused) {
    const Image image = Numbered(4, 3);
    std::unique_ptr<PIXA_MemBitmap> bitmap(Make(image));
    // Taking the size of a piece of its own memory would free the piece first.
    EXPECT_FALSE(PIXA_Copy(bitmap.get(), ViewFrom(*bitmap, 1, 1)));
    // Stride 4 and offset 4 make this view rows 1 and 2 of the bitmap, memory that the copy would
    // replace.
    EXPECT_FALSE(PIXA_Copy(bitmap.get(), PIXA_View(bitmap->Pixels() + 4, 4, 2, 4)));
    EXPECT_TRUE(SameImage(image, bitmap->View()));
    EXPECT_TRUE(PIXA_Copy(bitmap.get(), bitmap.get()));  // its own view: nothing to do
    EXPECT_TRUE(SameImage(image, bitmap->View()));
}

TEST(PixaMaskedClear, KeepsColourClearsAlphaInsideTheRectangleOnly) {
    std::unique_ptr<PIXA_MemBitmap> bitmap(Make(Image(3, 2, 0xFF123456u)));
    // The rectangle clips to columns 1 and 2 of both rows. Each pixel there becomes (pixel AND
    // mask) OR value, so mask 0x00FFFFFF with value 0 clears only alpha.
    PIXA_MaskedClear(bitmap.get(), 1, -5, 100, 7, 0x00FFFFFF, 0);
    EXPECT_TRUE(
        SameImage(Image(3, 2, {0xFF123456, 0x00123456, 0x00123456, 0xFF123456, 0x00123456, 0x00123456}),
                  bitmap->View()));
    // 0xFF123456 AND 0xFF00FF00 is 0xFF003400, and OR 0xAA gives 0xFF0034AA.
    PIXA_MaskedClear(bitmap.get(), 0, 0, 1, 1, 0xFF00FF00, 0x000000AA);
    EXPECT_EQ(PIXA_GetPixel(bitmap.get(), 0, 0), 0xFF0034AAu);
    // INT_MIN + INT_MAX ends at -1, so this rectangle covers no pixel and (0, 0) keeps its value.
    PIXA_MaskedClear(bitmap.get(), INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0);
    EXPECT_EQ(PIXA_GetPixel(bitmap.get(), 0, 0), 0xFF0034AAu);
}

}  // namespace
