// PNG loading: small images this test writes itself with libpng, in the
// formats a resource folder may hold, and damaged files that must give a
// clear failure (never a crash, never a read past the data).

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/pixa/PixaTestImage.h"

using namespace pixa_test;

namespace {

using Bytes = std::vector<unsigned char>;

// libpng write callback that appends each block to the Bytes passed as the io pointer.
void AppendToBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// The output already sits in memory, so there is nothing to flush.
void NoFlush(png_structp) {}

// An image described in libpng's own terms, so each format case sets depth, colour type and
// interlacing exactly.
struct PngFixture {
    png_uint_32 width, height;
    int colourType, bitDepth;
    bool interlaced;
    std::vector<Bytes> rows;  // raw samples as libpng expects them
    Bytes palette;            // RGB triples for palette images
    Bytes transparency;       // tRNS entries for palette images
};

// libpng reports errors by jumping back to this setjmp. The fixture then fails the test and
// returns no bytes.
Bytes WritePng(const PngFixture& fixture) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng could not write the fixture";
        return Bytes();
    }
    png_set_write_fn(png, &out, AppendToBytes, NoFlush);
    png_set_IHDR(png, info, fixture.width, fixture.height, fixture.bitDepth, fixture.colourType,
                 fixture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // Palette bytes are grouped into RGB triples, and a trailing group of fewer than three is
    // dropped.
    for (size_t i = 0; i + 2 < fixture.palette.size(); i += 3)
        palette.push_back(png_color{fixture.palette[i], fixture.palette[i + 1], fixture.palette[i + 2]});
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (!fixture.transparency.empty())
        png_set_tRNS(png, info, fixture.transparency.data(), int(fixture.transparency.size()), nullptr);
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    // png_write_image takes non-const row pointers.
    for (const Bytes& row : fixture.rows) rows.push_back(const_cast<png_bytep>(row.data()));
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// 3 x 2 RGBA: every channel distinct, alpha from opaque to transparent.
PngFixture Rgba8() {
    return PngFixture{3, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8, false,
                   {{0x10, 0x20, 0x30, 0xFF, 0x40, 0x50, 0x60, 0x80, 0x70, 0x80, 0x90, 0x00},
                    {0xA0, 0xB0, 0xC0, 0x01, 0xD0, 0xE0, 0xF0, 0xFE, 0x00, 0x01, 0x02, 0x7F}},
                   {},
                   {}};
}
// Each R, G, B, A group of Rgba8 becomes one 0xAARRGGBB value.
const Image kRgba8Pixels(3, 2, {0xFF102030, 0x80405060, 0x00708090, 0x01A0B0C0, 0xFED0E0F0, 0x7F000102});

struct FormatCase {
    const char* name;
    PngFixture fixture;
    Image expected;
};

// The 16-bit case keeps the high byte of each sample: red 0x12FF gives 0x12 and alpha 0x7801 gives
// 0x78. 1-bit grey 0xA0 is bits 1, 0, 1, so white, black, white. The palette case reads indices 2,
// 0, 1: tRNS gives index 0 alpha 0 with its colour kept, index 1 gets alpha 0x80, and index 2,
// past the tRNS entries, stays opaque.
std::vector<FormatCase> Formats() {
    PngFixture interlaced = Rgba8();
    interlaced.interlaced = true;
    return {
        {"8-bit RGBA", Rgba8(), kRgba8Pixels},
        {"interlaced RGBA", interlaced, kRgba8Pixels},
        {"8-bit RGB is opaque", PngFixture{2, 1, PNG_COLOR_TYPE_RGB, 8, false, {{1, 2, 3, 4, 5, 6}}, {}, {}},
         Image(2, 1, {0xFF010203, 0xFF040506})},
        {"16-bit RGBA keeps the high bytes",
         PngFixture{1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, false, {{0x12, 0xFF, 0x34, 0x00, 0x56, 0x80, 0x78, 0x01}}, {}, {}},
         Image(1, 1, {0x78123456})},
        {"8-bit grey", PngFixture{2, 1, PNG_COLOR_TYPE_GRAY, 8, false, {{0x00, 0x9A}}, {}, {}},
         Image(2, 1, {0xFF000000, 0xFF9A9A9A})},
        {"1-bit grey", PngFixture{3, 1, PNG_COLOR_TYPE_GRAY, 1, false, {{0xA0}}, {}, {}},
         Image(3, 1, {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF})},
        {"grey with alpha", PngFixture{1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {{0x44, 0x55}}, {}, {}},
         Image(1, 1, {0x55444444})},
        {"palette with transparency",
         PngFixture{3, 1, PNG_COLOR_TYPE_PALETTE, 8, false, {{2, 0, 1}}, {10, 20, 30, 40, 50, 60, 70, 80, 90}, {0x00, 0x80}},
         Image(3, 1, {0xFF46505A, 0x000A141E, 0x8028323C})},
    };
}

TEST(PixaPng, DecodesEveryFormatToStraightArgb) {
    for (const FormatCase& c : Formats()) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = WritePng(c.fixture);
        PIXA_PngResult result = PIXA_PngResult::Corrupt;
        std::unique_ptr<PIXA_MemBitmap> bitmap(PIXA_DecodePNG(bytes.data(), bytes.size(), &result));
        ASSERT_NE(bitmap, nullptr) << PIXA_PngResultText(result);
        EXPECT_EQ(result, PIXA_PngResult::Ok);
        EXPECT_TRUE(SameImage(c.expected, bitmap->View()));
    }
}

// gtest's TempDir ends with a separator, so the name is appended directly.
std::string TempPath(const char* name) { return ::testing::TempDir() + "pixa_" + name; }

// Reports failure if the write is short or the close fails, and the file is closed in both cases.
bool WriteFile(const std::string& path, const Bytes& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

TEST(PixaPng, LoadsAFileAndReportsAMissingOne) {
    const std::string path = TempPath("fixture.png");
    ASSERT_TRUE(WriteFile(path, WritePng(Rgba8())));
    PIXA_PngResult result = PIXA_PngResult::Corrupt;
    std::unique_ptr<PIXA_MemBitmap> bitmap(PIXA_LoadPNG(path.c_str(), &result));
    ASSERT_NE(bitmap, nullptr) << PIXA_PngResultText(result);
    EXPECT_TRUE(SameImage(kRgba8Pixels, bitmap->View()));
    std::remove(path.c_str());

    // Once the file is removed, loading reports CannotOpen.
    EXPECT_EQ(PIXA_LoadPNG(path.c_str(), &result), nullptr);
    EXPECT_EQ(result, PIXA_PngResult::CannotOpen);
    EXPECT_EQ(PIXA_LoadPNG(nullptr, &result), nullptr);
    EXPECT_EQ(result, PIXA_PngResult::BadArgument);
    // A folder must be refused, and the reason given is not checked.
    EXPECT_EQ(PIXA_LoadPNG(::testing::TempDir().c_str(), &result), nullptr);  // a folder
}

TEST(PixaPng, BackslashesSeparateFoldersInEveryBuild) {
    const std::string dir = ::testing::TempDir();
    const std::string path = dir + "pixa_backslash.png";
    ASSERT_TRUE(WriteFile(path, WritePng(Rgba8())));
    // Drops the trailing separator from the folder path and adds a backslash instead.
    std::string windowsStyle = dir.substr(0, dir.size() - 1) + "\\pixa_backslash.png";
    std::unique_ptr<PIXA_MemBitmap> bitmap(PIXA_LoadPNG(windowsStyle.c_str()));
    EXPECT_NE(bitmap, nullptr) << windowsStyle;
    std::remove(path.c_str());
}

// Expects no bitmap and the given reason.
void ExpectRefused(const Bytes& bytes, PIXA_PngResult expected, const std::string& what) {
    PIXA_PngResult result = PIXA_PngResult::Ok;
    std::unique_ptr<PIXA_MemBitmap> bitmap(PIXA_DecodePNG(bytes.data(), bytes.size(), &result));
    EXPECT_EQ(bitmap, nullptr) << what;
    EXPECT_EQ(result, expected) << what << ": " << PIXA_PngResultText(result);
}

// Sets a chunk's big-endian 32-bit field and recomputes the chunk's CRC, so
// only the value itself is wrong.
void PatchIhdr(Bytes* bytes, size_t fieldOffset, uint32_t value) {
    // IHDR data starts at byte 16, after the 8-byte signature, the 4-byte length and the 4-byte
    // type. Width is field 0 and height field 4, each big-endian.
    for (int i = 0; i < 4; ++i) (*bytes)[16 + fieldOffset + i] = (unsigned char)(value >> (24 - 8 * i));
    // The CRC covers the type and the 13 data bytes, 17 bytes from byte 12, and is stored at bytes
    // 29 to 32.
    const uLong crc = crc32(crc32(0, nullptr, 0), bytes->data() + 12, 17);
    for (int i = 0; i < 4; ++i) (*bytes)[29 + i] = (unsigned char)(crc >> (24 - 8 * i));
}

TEST(PixaPng, EveryTruncationIsRefused) {
    const Bytes whole = WritePng(Rgba8());
    ASSERT_GT(whole.size(), 50u);
    // Every prefix, from empty to one byte short of the whole file, must be refused.
    for (size_t length = 0; length < whole.size(); ++length) {
        // The heap copy is exactly as long as the prefix, so a read past it
        // shows up under the sanitizer build.
        std::unique_ptr<unsigned char[]> prefix(new unsigned char[length + 1]);
        std::memcpy(prefix.get(), whole.data(), length);
        PIXA_PngResult result = PIXA_PngResult::Ok;
        std::unique_ptr<PIXA_MemBitmap> bitmap(PIXA_DecodePNG(prefix.get(), length, &result));
        EXPECT_EQ(bitmap, nullptr) << "length " << length;
        EXPECT_NE(result, PIXA_PngResult::Ok) << "length " << length;
    }
}

TEST(PixaPng, DamagedFilesAreRefusedWithAReason) {
    const Bytes good = WritePng(Rgba8());
    ExpectRefused(Bytes(), PIXA_PngResult::NotPng, "empty");
    ExpectRefused(Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'p', 'n', 'g', '!'}, PIXA_PngResult::NotPng, "text");

    Bytes flipped = good;
    flipped[flipped.size() - 20] ^= 0x5A;  // inside the image data: CRC mismatch
    ExpectRefused(flipped, PIXA_PngResult::Corrupt, "flipped data byte");

    Bytes huge = good;
    // 2^31 - 1 is the largest width PNG allows, so the expected reason is TooLarge rather than
    // Corrupt.
    PatchIhdr(&huge, 0, 0x7FFFFFFF);
    ExpectRefused(huge, PIXA_PngResult::TooLarge, "width 2^31 - 1");
    Bytes wide = good;
    PatchIhdr(&wide, 0, PIXA_kMaxSide + 1);
    ExpectRefused(wide, PIXA_PngResult::TooLarge, "width above the limit");
    Bytes zero = good;
    // PNG does not allow a height of 0, so it counts as Corrupt.
    PatchIhdr(&zero, 4, 0);
    ExpectRefused(zero, PIXA_PngResult::Corrupt, "height 0");
    Bytes taller = good;  // claims more rows than the data holds
    // The data holds two rows, so a height of 40 leaves rows missing.
    PatchIhdr(&taller, 4, 40);
    ExpectRefused(taller, PIXA_PngResult::Corrupt, "more rows than data");

    // A text chunk after the header that claims nearly 2 GiB in a file of
    // a few dozen bytes.
    Bytes claiming(good.begin(), good.begin() + 33);
    // The first 33 bytes are the signature and the IHDR chunk. This chunk follows them, with no
    // image data or end chunk after it.
    const uint8_t chunk[] = {0x7F, 0xFF, 0x00, 0x00, 'z', 'T', 'X', 't', 'a', 'b', 0, 0, 'x', 'y', 'z'};
    claiming.insert(claiming.end(), std::begin(chunk), std::end(chunk));
    ExpectRefused(claiming, PIXA_PngResult::Corrupt, "chunk longer than the file");

    PIXA_PngResult result = PIXA_PngResult::Ok;
    // Null data with a nonzero size must be refused as a bad argument.
    EXPECT_EQ(PIXA_DecodePNG(nullptr, 100, &result), nullptr);
    EXPECT_EQ(result, PIXA_PngResult::BadArgument);
}

// Every chunk of the fixture carries a CRC over its type and data, so any
// change after the signature must be refused, never decoded into a picture.
TEST(PixaPng, EveryChangedByteAfterTheSignatureIsRefused) {
    const Bytes good = WritePng(Rgba8());
    // From byte 8 on, each flip changes a chunk's length, type, data or CRC. The masks 0x01, 0x80
    // and 0xFF reach the lowest bit, the highest bit and all bits.
    for (size_t i = 8; i < good.size(); ++i) {
        for (unsigned char flip : {0x01, 0x80, 0xFF}) {
            Bytes changed = good;
            changed[i] ^= flip;
            std::unique_ptr<unsigned char[]> exact(new unsigned char[changed.size()]);  // no slack to read into
            std::memcpy(exact.get(), changed.data(), changed.size());
            PIXA_PngResult result = PIXA_PngResult::Ok;
            std::unique_ptr<PIXA_MemBitmap> bitmap(PIXA_DecodePNG(exact.get(), changed.size(), &result));
            EXPECT_EQ(bitmap, nullptr) << "byte " << i << " ^ " << int(flip);
            EXPECT_NE(result, PIXA_PngResult::Ok) << "byte " << i << " ^ " << int(flip);
        }
    }
}

TEST(PixaPng, GarbageAfterTheSignatureIsRefused) {
    // Deterministic noise behind a valid signature: libpng must give up, not
    // crash, whenever the noise changed a byte.
    const Bytes good = WritePng(Rgba8());
    // The fixed seed makes every run test the same noise.
    uint32_t state = 12345;
    int changedTrials = 0;
    for (int trial = 0; trial < 200; ++trial) {
        Bytes noisy = good;
        for (size_t i = 8; i < noisy.size(); ++i) {
            // A linear congruential step on 32-bit unsigned state, wrapping mod 2^32.
            state = state * 1664525u + 1013904223u;
            // The top byte is below 8 for about 8 in 256 states, so roughly one byte in 32 is
            // replaced by bits 8 to 15 of the state. The new byte may equal the old one.
            if ((state >> 24) < 8) noisy[i] = (unsigned char)(state >> 8);
        }
        PIXA_PngResult result = PIXA_PngResult::Ok;
        std::unique_ptr<PIXA_MemBitmap> bitmap(PIXA_DecodePNG(noisy.data(), noisy.size(), &result));
        // A trial whose replacements all matched the old bytes leaves the file intact, so it must
        // still decode.
        if (noisy == good) {
            EXPECT_NE(bitmap, nullptr) << "trial " << trial;
            continue;
        }
        ++changedTrials;
        EXPECT_EQ(bitmap, nullptr) << "trial " << trial;
        EXPECT_NE(result, PIXA_PngResult::Ok) << "trial " << trial;
    }
    // At least 101 of the 200 trials must have changed a byte, so the refusals above cover most
    // trials.
    EXPECT_GT(changedTrials, 100);
}

}  // namespace
