// PNG loading through libpng. The whole file is read into memory first, so
// the decoder sees one bounded buffer; libpng reports every fault through
// longjmp, which lands in the two small functions below that own no C++
// objects, and the caller frees what was made.

#include "pixa/PixaPng.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "pixa/PixaFile.h"

namespace {

constexpr size_t kMaxFileBytes = size_t(256) << 20;

struct MemoryReader {
    const unsigned char* data;
    size_t size;
    size_t position;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (count > reader->size - reader->position) png_error(png, "read past the end of the data");
    std::memcpy(out, reader->data + reader->position, count);
    reader->position += count;
}

// libpng's warnings (unknown chunks, bad gamma values, ...) are not failures;
// its errors come back as a result, so neither writes to the console.
void IgnoreWarning(png_structp, png_const_charp) {}

[[noreturn]] void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

struct PngHeader {
    png_uint_32 width = 0, height = 0;
};

// Reads the header and asks libpng for 8-bit RGBA rows whatever the file
// holds. False when libpng gave up.
bool ReadHeader(png_structp png, png_infop info, PngHeader* header) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_user_limits(png, PIXA_kMaxSide, PIXA_kMaxSide);
    png_read_info(png, info);
    const int colourType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);  // no-op when there is alpha already
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    header->width = png_get_image_width(png, info);
    header->height = png_get_image_height(png, info);
    return png_get_rowbytes(png, info) == size_t(header->width) * 4;
}

bool ReadRows(png_structp png, png_infop info, png_bytep* rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

// RGBA bytes in place to 0xAARRGGBB words.
void PackRow(uint32_t* row, int32_t width) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(row);
    for (int32_t x = 0; x < width; ++x) {
        const unsigned char* p = bytes + 4 * x;
        row[x] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[2]);
    }
}

uint32_t BigEndian32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// The first chunk must be IHDR; its size is checked here so that an image
// above the limit is told apart from a damaged one (libpng refuses both).
bool DeclaresTooLarge(const unsigned char* data, size_t size) {
    if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
    return BigEndian32(data + 16) > uint32_t(PIXA_kMaxSide) || BigEndian32(data + 20) > uint32_t(PIXA_kMaxSide);
}

// A chunk before the end marker that claims more bytes than the file still
// holds. Decoding would fail on it anyway (every chunk up to the end marker is
// read), but libpng only warns about an oversized length and first reserves
// and clears that much memory, up to 2 GiB, inside the host's process.
bool ChunkRunsPastTheEnd(const unsigned char* data, size_t size) {
    for (size_t at = 8; at + 8 <= size;) {
        const uint64_t end = uint64_t(at) + 12 + BigEndian32(data + at);
        if (end > size) return true;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) return false;
        at = size_t(end);
    }
    return false;
}

PIXA_MemBitmap* Fail(PIXA_PngResult* result, PIXA_PngResult why) {
    if (result != nullptr) *result = why;
    return nullptr;
}

class PngReadState {
public:
    PngReadState() {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, IgnoreWarning);
        if (png_ != nullptr) info_ = png_create_info_struct(png_);
    }
    ~PngReadState() { png_destroy_read_struct(&png_, info_ != nullptr ? &info_ : nullptr, nullptr); }
    PngReadState(const PngReadState&) = delete;
    PngReadState& operator=(const PngReadState&) = delete;

    bool IsValid() const { return png_ != nullptr && info_ != nullptr; }
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

}  // namespace

const char* PIXA_PngResultText(PIXA_PngResult result) {
    switch (result) {
    case PIXA_PngResult::Ok: return "ok";
    case PIXA_PngResult::BadArgument: return "bad argument";
    case PIXA_PngResult::CannotOpen: return "cannot open the file";
    case PIXA_PngResult::NotPng: return "not a PNG file";
    case PIXA_PngResult::Corrupt: return "corrupt PNG data";
    case PIXA_PngResult::TooLarge: return "image too large";
    case PIXA_PngResult::OutOfMemory: return "out of memory";
    }
    return "unknown";
}

PIXA_MemBitmap* PIXA_DecodePNG(const void* data, size_t size, PIXA_PngResult* result) {
    if (data == nullptr && size != 0) return Fail(result, PIXA_PngResult::BadArgument);
    if (size < 8 || png_sig_cmp(static_cast<png_const_bytep>(data), 0, 8) != 0)
        return Fail(result, PIXA_PngResult::NotPng);
    if (size > kMaxFileBytes || DeclaresTooLarge(static_cast<const unsigned char*>(data), size))
        return Fail(result, PIXA_PngResult::TooLarge);
    if (ChunkRunsPastTheEnd(static_cast<const unsigned char*>(data), size))
        return Fail(result, PIXA_PngResult::Corrupt);
    PngReadState state;
    if (!state.IsValid()) return Fail(result, PIXA_PngResult::OutOfMemory);
    MemoryReader reader{static_cast<const unsigned char*>(data), size, 0};
    png_set_read_fn(state.png(), &reader, ReadFromMemory);

    PngHeader header;
    if (!ReadHeader(state.png(), state.info(), &header)) return Fail(result, PIXA_PngResult::Corrupt);
    if (header.width == 0 || header.height == 0 || header.width > png_uint_32(PIXA_kMaxSide) ||
        header.height > png_uint_32(PIXA_kMaxSide))
        return Fail(result, PIXA_PngResult::Corrupt);

    std::unique_ptr<PIXA_MemBitmap> bitmap(new (std::nothrow) PIXA_MemBitmap(int32_t(header.width), int32_t(header.height)));
    if (!bitmap || bitmap->Width() != int32_t(header.width) || bitmap->Height() != int32_t(header.height))
        return Fail(result, PIXA_PngResult::OutOfMemory);
    std::vector<png_bytep> rows;
    try {
        rows.resize(header.height);
    } catch (const std::bad_alloc&) {
        return Fail(result, PIXA_PngResult::OutOfMemory);
    }
    for (png_uint_32 y = 0; y < header.height; ++y) rows[y] = reinterpret_cast<png_bytep>(bitmap->View().Row(int32_t(y)));
    if (!ReadRows(state.png(), state.info(), rows.data())) return Fail(result, PIXA_PngResult::Corrupt);
    for (png_uint_32 y = 0; y < header.height; ++y) PackRow(bitmap->View().Row(int32_t(y)), bitmap->Width());
    if (result != nullptr) *result = PIXA_PngResult::Ok;
    return bitmap.release();
}

PIXA_MemBitmap* PIXA_LoadPNG(const char* path, PIXA_PngResult* result) {
    if (path == nullptr) return Fail(result, PIXA_PngResult::BadArgument);
    std::vector<unsigned char> bytes;
    switch (PIXA_ReadWholeFile(path, kMaxFileBytes, &bytes)) {
    case PIXA_FileRead::Ok: break;
    case PIXA_FileRead::CannotOpen: return Fail(result, PIXA_PngResult::CannotOpen);
    case PIXA_FileRead::TooLarge: return Fail(result, PIXA_PngResult::TooLarge);
    case PIXA_FileRead::OutOfMemory: return Fail(result, PIXA_PngResult::OutOfMemory);
    }
    if (bytes.empty()) return Fail(result, PIXA_PngResult::NotPng);
    return PIXA_DecodePNG(bytes.data(), bytes.size(), result);
}
