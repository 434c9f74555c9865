// Icon reading: icon files this test assembles byte by byte (bitmap images
// of several depths with their masks, and a PNG image), the choice of image
// by size, and damaged files that must give a clear failure.

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/pixa/PixaTestImage.h"

using namespace pixa_test;

namespace {

using Bytes = std::vector<unsigned char>;

// Little-endian: the low byte goes first.
void Put16(Bytes* out, uint32_t v) {
    out->push_back(uint8_t(v));
    out->push_back(uint8_t(v >> 8));
}

// Writes the low 16 bits first, then the high 16, giving four little-endian bytes.
void Put32(Bytes* out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A bitmap icon image: header, palette, pixel rows and mask rows, both
// bottom-up and padded to 4 bytes. pixels are 0xAARRGGBB (palette indices
// for depths up to 8); mask holds 1 where the pixel is transparent.
Bytes BitmapImage(int32_t width, int32_t height, int32_t bits, const std::vector<uint32_t>& pixels,
                  const std::vector<uint32_t>& palette, const std::vector<int>& mask) {
    Bytes out;
    Put32(&out, 40);
    Put32(&out, uint32_t(width));
    // The header height counts pixel rows plus mask rows, both of which follow.
    Put32(&out, uint32_t(height * 2));
    Put16(&out, 1);
    Put16(&out, uint32_t(bits));
    for (int i = 0; i < 4; ++i) Put32(&out, 0);  // compression, image size, resolution
    Put32(&out, uint32_t(palette.size()));        // colours used
    Put32(&out, 0);
    // Palette entries are written with their top byte cleared.
    for (uint32_t colour : palette) Put32(&out, colour & 0x00FFFFFF);
    // Rows pad to whole 4-byte words: 2 pixels at 4 bits is 8 bits, giving (8 + 31) / 32 * 4 = 4
    // bytes.
    const size_t stride = (size_t(width) * bits + 31) / 32 * 4;
    for (int32_t y = height - 1; y >= 0; --y) {
        Bytes row(stride, 0);
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t p = pixels[size_t(y) * width + x];
            // At 4 bits, the even pixel takes the high nibble and the odd one the low nibble.
            if (bits == 4) row[x / 2] |= uint8_t((p & 0xF) << ((x % 2) ? 0 : 4));
            if (bits == 8) row[x] = uint8_t(p);
            if (bits == 24) {
                row[3 * x] = uint8_t(p);
                row[3 * x + 1] = uint8_t(p >> 8);
                row[3 * x + 2] = uint8_t(p >> 16);
            }
            if (bits == 32) std::memcpy(&row[4 * x], &p, 4);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    // The mask has one bit per pixel, with rows also padded to 4 bytes, so 2 pixels still take 4
    // bytes.
    const size_t maskStride = (size_t(width) + 31) / 32 * 4;
    for (int32_t y = height - 1; y >= 0; --y) {
        Bytes row(maskStride, 0);
        for (int32_t x = 0; x < width; ++x)
            if (!mask.empty() && mask[size_t(y) * width + x]) row[x / 8] |= uint8_t(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

Bytes PngImage(int32_t width, int32_t height, uint32_t pixel) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    Bytes rgba;
    // Bytes go in R, G, B, A order, taken from the 0xAARRGGBB pixel.
    for (int32_t i = 0; i < width * height; ++i) {
        rgba.push_back(uint8_t(pixel >> 16));
        rgba.push_back(uint8_t(pixel >> 8));
        rgba.push_back(uint8_t(pixel));
        rgba.push_back(uint8_t(pixel >> 24));
    }
    png_alloc_size_t size = 0;
    // The first call, with no buffer, only reports the size needed. The second writes into a
    // buffer of that size.
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
    Bytes out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr);
    out.resize(size);
    return out;
}

// A side of 256 goes into the one-byte directory field as 0.
struct IconImage {
    int32_t side;
    int32_t bits;
    Bytes data;
};

// The header is six bytes and each directory entry 16, so with one image its data starts at byte
// 22. The damaged-file test patches offsets from that base.
Bytes IconFile(const std::vector<IconImage>& images) {
    Bytes out;
    Put16(&out, 0);
    Put16(&out, 1);
    Put16(&out, uint32_t(images.size()));
    // Image data follows the directory back to back, and each offset advances by the previous
    // image's size.
    uint32_t offset = uint32_t(6 + 16 * images.size());
    for (const IconImage& image : images) {
        out.push_back(uint8_t(image.side == 256 ? 0 : image.side));
        out.push_back(uint8_t(image.side == 256 ? 0 : image.side));
        out.push_back(0);
        out.push_back(0);
        Put16(&out, 1);
        Put16(&out, uint32_t(image.bits));
        Put32(&out, uint32_t(image.data.size()));
        Put32(&out, offset);
        offset += uint32_t(image.data.size());
    }
    for (const IconImage& image : images) out.insert(out.end(), image.data.begin(), image.data.end());
    return out;
}

// A 2 x 2 image of each kind.
Bytes TrueColourImage() {  // own alpha: one pixel half transparent
    return BitmapImage(2, 2, 32, {0xFFFF0000, 0x8000FF00, 0xFF0000FF, 0xFFFFFFFF}, {}, {0, 0, 0, 0});
}
// Indices are 1, 2, 2, 1 with three palette entries. Mask position 2, pixel (0, 1), is
// transparent.
Bytes PaletteImage() {  // the mask makes one pixel transparent
    return BitmapImage(2, 2, 4, {1, 2, 2, 1}, {0xFF000000, 0xFFFF8000, 0xFF00FF80}, {0, 0, 1, 0});
}

// Size 0 asks for no particular size.
std::unique_ptr<PIXA_MemBitmap> Decode(const Bytes& file, int32_t size, PIXA_IconResult* result = nullptr) {
    return std::unique_ptr<PIXA_MemBitmap>(PIXA_DecodeIcon(file.data(), file.size(), size, result));
}

TEST(PixaIcon, DecodesEachDepthWithItsTransparency) {
    struct Case {
        const char* name;
        Bytes image;
        Image expected;
    };
    const Case cases[] = {
        {"32-bit keeps its alpha", TrueColourImage(), Image(2, 2, {0xFFFF0000, 0x8000FF00, 0xFF0000FF, 0xFFFFFFFF})},
        {"4-bit with mask", PaletteImage(), Image(2, 2, {0xFFFF8000, 0xFF00FF80, 0x00000000, 0xFFFF8000})},
        {"8-bit", BitmapImage(2, 1, 8, {0, 1}, {0xFF112233, 0xFF445566}, {0, 1}), Image(2, 1, {0xFF112233, 0})},
        {"24-bit", BitmapImage(2, 1, 24, {0x00ABCDEF, 0x00102030}, {}, {1, 0}), Image(2, 1, {0, 0xFF102030})},
        {"32-bit without alpha uses the mask",
         BitmapImage(2, 1, 32, {0x00ABCDEF, 0x00102030}, {}, {0, 1}), Image(2, 1, {0xFFABCDEF, 0})},
        {"PNG image", PngImage(3, 2, 0x80C0FFEE), Image(3, 2, 0x80C0FFEE)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PIXA_IconResult result = PIXA_IconResult::Corrupt;
        // Each file holds one image, and its directory entry says 32 bits whatever the image
        // holds. The entry's side is taken from the expected width.
        std::unique_ptr<PIXA_MemBitmap> image = Decode(IconFile({{c.expected.width, 32, c.image}}), 0, &result);
        ASSERT_NE(image, nullptr) << PIXA_IconResultText(result);
        EXPECT_EQ(result, PIXA_IconResult::Ok);
        // Masked pixels are expected as 0 in every channel, not just in alpha.
        EXPECT_TRUE(SameImage(c.expected, image.get()));
    }
}

TEST(PixaIcon, PicksTheImageThatSuitsTheSize) {
    // 2 x 2 (red-ish, 32-bit), 4 x 4 palette, 8 x 8 PNG (blue).
    const Bytes four = BitmapImage(4, 4, 8, std::vector<uint32_t>(16, 1), {0xFF000000, 0xFF00FF00}, {});
    const Bytes file = IconFile({{2, 32, TrueColourImage()}, {4, 8, four}, {8, 32, PngImage(8, 8, 0xFF0000FF)}});
    struct Case {
        int32_t size;
        int32_t side;
        uint32_t firstPixel;
    };
    const Case cases[] = {
        {2, 2, 0xFFFF0000},  // exact
        {4, 4, 0xFF00FF00},  // exact
        {3, 3, 0xFF00FF00},  // the smallest larger one, scaled down
        {16, 16, 0xFF0000FF},  // none larger: the largest, scaled up
        {0, 8, 0xFF0000FF},  // no size: the largest as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size));
        std::unique_ptr<PIXA_MemBitmap> image = Decode(file, c.size);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->Width(), c.side);
        EXPECT_EQ(image->Height(), c.side);
        EXPECT_EQ(PIXA_GetPixel(image.get(), 0, 0), c.firstPixel);
    }
}

TEST(PixaIcon, DamagedFilesFailClearly) {
    const Bytes good = IconFile({{2, 32, TrueColourImage()}});
    // Returns a copy of the good file with one byte replaced.
    auto with = [&](size_t at, uint8_t value) {
        Bytes copy = good;
        copy[at] = value;
        return copy;
    };
    Bytes truncatedImage = good;
    // Removing the last three bytes cuts into the final mask row.
    truncatedImage.resize(good.size() - 3);
    Bytes hugeWidth = good;
    hugeWidth[22 + 6] = 0x00;
    hugeWidth[22 + 7] = 0x00;
    hugeWidth[22 + 5] = 0x80;  // width 0x800000 > the largest side
    struct Case {
        const char* name;
        Bytes data;
        PIXA_IconResult result;
    };
    // Byte 4 is the low byte of the image count, so 200 entries would need 6 + 3200 bytes of
    // directory, and 6 + 15 is the top byte of the image offset. From byte 22, the image header
    // has its size at 22, its bit depth at 22 + 14 and its compression at 22 + 16.
    const Case cases[] = {
        {"empty", Bytes(), PIXA_IconResult::NotIcon},
        {"short header", Bytes{0, 0, 1}, PIXA_IconResult::NotIcon},
        {"cursor type", with(2, 2), PIXA_IconResult::NotIcon},
        {"no images", with(4, 0), PIXA_IconResult::NotIcon},
        {"more entries than bytes", with(4, 200), PIXA_IconResult::Corrupt},
        {"offset past the end", with(6 + 15, 0x7F), PIXA_IconResult::Corrupt},
        {"image cut short", truncatedImage, PIXA_IconResult::Corrupt},
        {"unsupported depth", with(22 + 14, 3), PIXA_IconResult::Corrupt},
        {"compressed bitmap", with(22 + 16, 1), PIXA_IconResult::Corrupt},
        {"too large", hugeWidth, PIXA_IconResult::TooLarge},
        {"neither PNG nor bitmap", with(22, 12), PIXA_IconResult::NotIcon},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PIXA_IconResult result = PIXA_IconResult::Ok;
        EXPECT_EQ(Decode(c.data, 0, &result), nullptr);
        EXPECT_EQ(result, c.result) << PIXA_IconResultText(result);
    }
    PIXA_IconResult result = PIXA_IconResult::Ok;
    // A missing file reports CannotOpen, and a null path reports BadArgument.
    EXPECT_EQ(PIXA_LoadIcon("no/such/file.ico", 16, &result), nullptr);
    EXPECT_EQ(result, PIXA_IconResult::CannotOpen);
    EXPECT_EQ(PIXA_LoadIcon(nullptr, 16, &result), nullptr);
    EXPECT_EQ(result, PIXA_IconResult::BadArgument);
}

TEST(PixaIcon, LoadsAFileWithBackslashesInItsPath) {
    const Bytes file = IconFile({{2, 32, PaletteImage()}});
    const std::string path = testing::TempDir() + "tolvenar_icon_test.ico";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
    std::string windowsPath = path;
    // Every '/' becomes '\', so the load succeeds only if backslashes are taken as folder
    // separators.
    for (char& c : windowsPath)
        if (c == '/') c = '\\';
    std::unique_ptr<PIXA_MemBitmap> image(PIXA_LoadIcon(windowsPath.c_str(), 2));
    // The file is removed before the assertions, so a failure does not leave it behind.
    std::remove(path.c_str());
    ASSERT_NE(image, nullptr);
    // Pixel (0, 1) is the one the palette image's mask makes transparent.
    EXPECT_EQ(PIXA_GetPixel(image.get(), 0, 1), 0u);
}

}  // namespace
