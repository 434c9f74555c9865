// Memory and system bitmaps: sizes, row alignment, refusals.

#include <memory>

#include "tests/pixa/PixaTestImage.h"

#ifdef _WIN32
#include <windows.h>
#endif

using namespace pixa_test;

namespace {

TEST(PixaMemBitmap, RowsFollowTheAlignmentAndStartTransparent) {
    PIXA_MemBitmap aligned(3, 2, 16);
    EXPECT_EQ(aligned.Width(), 3);
    EXPECT_EQ(aligned.Height(), 2);
    // Stride is counted in 4-byte pixels: 3 pixels are 12 bytes, rounded up to the 16-byte
    // alignment, which gives 4 pixels.
    EXPECT_EQ(aligned.Stride(), 4);
    EXPECT_TRUE(SameImage(Image(3, 2, 0u), aligned.View()));
    PIXA_MemBitmap odd(3, 2, 6);  // not a power of two: 4
    EXPECT_EQ(odd.RowAlignment(), 4);
    // A 4-byte alignment is one pixel, so rows are not padded beyond the width.
    EXPECT_EQ(odd.Stride(), 3);
}

TEST(PixaMemBitmap, RefusedSizesLeaveAnEmptyBitmap) {
    // Negative sides and sides above PIXA_kMaxSide are refused alike.
    for (auto size : {std::pair<int32_t, int32_t>{-1, 4}, {4, -1}, {PIXA_kMaxSide + 1, 1}, {1, PIXA_kMaxSide + 1}}) {
        PIXA_MemBitmap bitmap(size.first, size.second);
        EXPECT_EQ(bitmap.Pixels(), nullptr);
        EXPECT_EQ(bitmap.Width(), 0);
        EXPECT_FALSE(PIXA_View(bitmap).IsValid());
        PIXA_FillRect(&bitmap, 0, 0, 4, 4, 0xFFFFFFFF, 1.0f, PIXA_kCopy);  // harmless
    }
    PIXA_MemBitmap bitmap(2, 2);
    // A refused resize frees the old pixels; width becomes 0 even though the bitmap was 2 x 2.
    EXPECT_FALSE(bitmap.Resize(-1, 1));
    EXPECT_EQ(bitmap.Width(), 0);
    // A valid resize recovers from that empty state.
    EXPECT_TRUE(bitmap.Resize(5, 1));
    EXPECT_EQ(bitmap.Width(), 5);
}

TEST(PixaSysBitmap, IsDrawableAndResizes) {
    PIXA_SysBitmap bitmap(6, 4);
    ASSERT_EQ(bitmap.Width(), 6);
    ASSERT_EQ(bitmap.Height(), 4);
    // This system bitmap's rows are not padded: stride equals width.
    EXPECT_EQ(bitmap.Stride(), 6);
    PIXA_FillRect(&bitmap, 1, 1, 2, 2, 0xFF336699, 1.0f, PIXA_kCopy);
    EXPECT_EQ(PIXA_GetPixel(&bitmap, 2, 2), 0xFF336699u);
    // Pixels outside the filled rectangle stay transparent black.
    EXPECT_EQ(PIXA_GetPixel(&bitmap, 0, 0), 0u);
    ASSERT_TRUE(bitmap.Resize(3, 7));
    EXPECT_EQ(bitmap.Width(), 3);
    EXPECT_EQ(bitmap.Height(), 7);
    // Resized contents start transparent, not as a copy of the old pixels.
    EXPECT_TRUE(SameImage(Image(3, 7, 0u), bitmap.View()));
    EXPECT_FALSE(bitmap.Resize(PIXA_kMaxSide + 1, 1));
    // As with the memory bitmap, a refused resize leaves no pixels.
    EXPECT_EQ(bitmap.Pixels(), nullptr);
}

#ifdef _WIN32
TEST(PixaSysBitmap, DeviceContextSeesThePixels) {
    // GDI reads the same memory the kit draws into: 0xAARRGGBB is GDI's BGRA.
    PIXA_SysBitmap bitmap(4, 3);
    ASSERT_NE(bitmap.DeviceContext(), nullptr);
    PIXA_SetPixel(&bitmap, 2, 1, 0xFF102030);
    // Flushing the thread's GDI batch before each read means the other side sees the completed
    // write.
    GdiFlush();
    EXPECT_EQ(GetPixel(bitmap.DeviceContext(), 2, 1), RGB(0x10, 0x20, 0x30));
    SetPixel(bitmap.DeviceContext(), 0, 2, RGB(0x40, 0x50, 0x60));
    GdiFlush();
    // GDI's SetPixel sets only colour, so the alpha byte is masked off before comparing.
    EXPECT_EQ(PIXA_GetPixel(&bitmap, 0, 2) & 0xFFFFFF, 0x405060u);
}
#endif

}  // namespace
