// Icon files: a 6-byte header (0, type 1, image count), one 16-byte entry per
// image (width and height, 0 meaning 256; colours; planes; bits per pixel;
// byte size; offset), then the images. Every size and offset is checked
// against the data before it is used.

#include "pixa/PixaIcon.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "pixa/PixaDraw.h"
#include "pixa/PixaFile.h"
#include "pixa/PixaPng.h"

namespace {

constexpr size_t kMaxFileBytes = size_t(16) << 20;
constexpr size_t kHeaderBytes = 6;
constexpr size_t kEntryBytes = 16;
constexpr size_t kBitmapHeaderBytes = 40;

// Little-endian reads, byte by byte, so the result depends on neither the host's byte order nor
// its alignment.
uint16_t Little16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Little32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Stores why in result when the caller gave one and returns null, so each failure path is a single
// return.
PIXA_MemBitmap* Fail(PIXA_IconResult* result, PIXA_IconResult why) {
    if (result != nullptr) *result = why;
    return nullptr;
}

// Allocates without throwing. A bitmap whose reported size differs from the request counts as a
// failed allocation and is freed by the unique_ptr.
PIXA_MemBitmap* NewBitmap(int32_t width, int32_t height) {
    std::unique_ptr<PIXA_MemBitmap> bitmap(new (std::nothrow) PIXA_MemBitmap(width, height));
    if (!bitmap || bitmap->Width() != width || bitmap->Height() != height) return nullptr;
    return bitmap.release();
}

// Bits per pixel and the rows of a bitmap image, checked against the data.
struct BitmapLayout {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bits = 0;
    bool bottomUp = true;
    // Points at paletteCount four-byte entries, stored blue, green, red, then an unused byte.
    const unsigned char* palette = nullptr;
    uint32_t paletteCount = 0;
    const unsigned char* pixels = nullptr;
    // Bytes per stored row, padded to a multiple of four.
    size_t pixelStride = 0;
    const unsigned char* mask = nullptr;  // null: no mask in the data
    size_t maskStride = 0;
};

// Walks the header, palette, pixel rows and mask in that order, advancing offset past each one.
// Every check compares a size with bytes - offset, which cannot wrap because offset never passes
// bytes.
PIXA_IconResult ReadLayout(const unsigned char* data, size_t bytes, BitmapLayout* layout) {
    if (bytes < kBitmapHeaderBytes) return PIXA_IconResult::Corrupt;
    const uint32_t headerSize = Little32(data);
    // A header larger than the data would put offset past bytes; rejecting it here keeps the later
    // subtractions valid.
    if (headerSize < kBitmapHeaderBytes || headerSize > bytes) return PIXA_IconResult::Corrupt;
    const int32_t width = int32_t(Little32(data + 4));
    const int32_t doubleHeight = int32_t(Little32(data + 8));
    const uint16_t bits = Little16(data + 14);
    const uint32_t compression = Little32(data + 16);
    const uint32_t coloursUsed = Little32(data + 32);
    if (compression != 0) return PIXA_IconResult::Corrupt;  // only plain RGB bitmaps appear in icons
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return PIXA_IconResult::Corrupt;
    // The height counts the image and its mask. A negative one would be a
    // top-down bitmap, which icons do not use.
    if (width <= 0 || doubleHeight <= 1 || doubleHeight == INT32_MIN) return PIXA_IconResult::Corrupt;
    // A stored 64 gives 32 rows of image followed by 32 rows of mask; an odd value drops its half
    // row.
    const int32_t height = doubleHeight / 2;
    if (width > PIXA_kMaxSide || height > PIXA_kMaxSide) return PIXA_IconResult::TooLarge;
    size_t offset = headerSize;
    if (bits <= 8) {
        const uint32_t full = 1u << bits;
        // A count of 0 means the full 2^bits colours; more than that could never be indexed.
        const uint32_t count = coloursUsed == 0 ? full : coloursUsed;
        if (count > full) return PIXA_IconResult::Corrupt;
        if (size_t(count) * 4 > bytes - offset) return PIXA_IconResult::Corrupt;
        layout->palette = data + offset;
        layout->paletteCount = count;
        offset += size_t(count) * 4;
    }
    // Rows round up to whole 32-bit words: 16 pixels at 4 bits take 64 bits, or 8 bytes. The 1-bit
    // mask of the same row takes 16 bits, padded to 4 bytes.
    const size_t pixelStride = (size_t(width) * bits + 31) / 32 * 4;
    const size_t maskStride = (size_t(width) + 31) / 32 * 4;
    if (pixelStride * size_t(height) > bytes - offset) return PIXA_IconResult::Corrupt;
    layout->pixels = data + offset;
    offset += pixelStride * size_t(height);
    // A 32-bit image may come without its mask; the others need it.
    if (maskStride * size_t(height) <= bytes - offset) {
        layout->mask = data + offset;
    } else if (bits != 32) {
        return PIXA_IconResult::Corrupt;
    }
    layout->width = width;
    layout->height = height;
    layout->bits = bits;
    layout->pixelStride = pixelStride;
    layout->maskStride = maskStride;
    return PIXA_IconResult::Ok;
}

// An index past the palette gives opaque black rather than reading beyond the palette.
uint32_t PaletteColour(const BitmapLayout& layout, uint32_t index) {
    if (index >= layout.paletteCount) return 0xFF000000u;
    const unsigned char* p = layout.palette + size_t(index) * 4;
    return 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[0]);
}

// The opaque colour of pixel x of a stored row (32-bit pixels keep their alpha).
uint32_t StoredPixel(const BitmapLayout& layout, const unsigned char* row, int32_t x) {
    // 1-bit and 4-bit pixels are packed most significant first, so pixel 0 is bit 7 or the high
    // nibble. 16-bit pixels hold five bits each of red, green and blue, widened as c * 255 / 31
    // (31 gives 255, 16 gives 131). 32-bit pixels are stored blue, green, red, alpha, so a
    // little-endian read yields 0xAARRGGBB directly.
    switch (layout.bits) {
    case 1: return PaletteColour(layout, (row[x >> 3] >> (7 - (x & 7))) & 1u);
    case 4: return PaletteColour(layout, (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xFu);
    case 8: return PaletteColour(layout, row[x]);
    case 16: {
        const uint32_t v = Little16(row + 2 * size_t(x));
        const uint32_t r = (v >> 10) & 31u, g = (v >> 5) & 31u, b = v & 31u;
        return 0xFF000000u | (r * 255 / 31) << 16 | (g * 255 / 31) << 8 | (b * 255 / 31);
    }
    case 24: {
        const unsigned char* p = row + 3 * size_t(x);
        return 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[0]);
    }
    default: return Little32(row + 4 * size_t(x));
    }
}

PIXA_MemBitmap* DecodeBitmapImage(const unsigned char* data, size_t bytes, PIXA_IconResult* result) {
    BitmapLayout layout;
    const PIXA_IconResult why = ReadLayout(data, bytes, &layout);
    if (why != PIXA_IconResult::Ok) return Fail(result, why);
    PIXA_MemBitmap* bitmap = NewBitmap(layout.width, layout.height);
    if (bitmap == nullptr) return Fail(result, PIXA_IconResult::OutOfMemory);
    bool anyAlpha = false;
    for (int32_t y = 0; y < layout.height; ++y) {
        // Stored rows run bottom-up, so output row y reads stored row height - 1 - y.
        const unsigned char* row = layout.pixels + size_t(layout.height - 1 - y) * layout.pixelStride;
        uint32_t* out = bitmap->View().Row(y);
        for (int32_t x = 0; x < layout.width; ++x) {
            out[x] = StoredPixel(layout, row, x);
            // Any nonzero alpha in a 32-bit image means it carries its own alpha, and its mask is
            // then ignored.
            if (layout.bits == 32 && (out[x] >> 24) != 0) anyAlpha = true;
        }
    }
    // The mask decides transparency unless a 32-bit image carries alpha.
    const bool useMask = layout.bits != 32 || !anyAlpha;
    for (int32_t y = 0; useMask && y < layout.height; ++y) {
        uint32_t* out = bitmap->View().Row(y);
        const unsigned char* maskRow =
            layout.mask ? layout.mask + size_t(layout.height - 1 - y) * layout.maskStride : nullptr;
        for (int32_t x = 0; x < layout.width; ++x) {
            // A set mask bit makes the pixel transparent black. A clear bit, or no mask at all,
            // forces full alpha over the stored colour.
            const bool transparent = maskRow != nullptr && ((maskRow[x >> 3] >> (7 - (x & 7))) & 1u) != 0;
            out[x] = transparent ? 0u : (out[x] | 0xFF000000u);
        }
    }
    if (result != nullptr) *result = PIXA_IconResult::Ok;
    return bitmap;
}

// Side of an entry: its width byte, 0 meaning 256.
int32_t EntrySide(const unsigned char* entry) { return entry[0] == 0 ? 256 : entry[0]; }

}  // namespace

// Falls through to "unknown" for a value outside the enum's named cases.
const char* PIXA_IconResultText(PIXA_IconResult result) {
    switch (result) {
    case PIXA_IconResult::Ok: return "ok";
    case PIXA_IconResult::BadArgument: return "bad argument";
    case PIXA_IconResult::CannotOpen: return "cannot open the file";
    case PIXA_IconResult::NotIcon: return "not an icon";
    case PIXA_IconResult::Corrupt: return "corrupt icon data";
    case PIXA_IconResult::TooLarge: return "icon too large";
    case PIXA_IconResult::OutOfMemory: return "out of memory";
    }
    return "unknown";
}

// PNG images are recognised by their eight-byte signature. Anything else must start with a bitmap
// header size of at least 40 to count as a bitmap.
PIXA_MemBitmap* PIXA_DecodeIconImage(const void* data, size_t bytes, PIXA_IconResult* result) {
    // Null data with zero bytes is simply no image and gives NotIcon; null data with bytes is a
    // caller error.
    if (data == nullptr) return Fail(result, bytes == 0 ? PIXA_IconResult::NotIcon : PIXA_IconResult::BadArgument);
    const unsigned char* p = static_cast<const unsigned char*>(data);
    static const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes >= 8 && std::memcmp(p, kPngSignature, 8) == 0) {
        PIXA_PngResult png = PIXA_PngResult::Ok;
        PIXA_MemBitmap* bitmap = PIXA_DecodePNG(p, bytes, &png);
        if (bitmap != nullptr) {
            if (result != nullptr) *result = PIXA_IconResult::Ok;
            return bitmap;
        }
        // Every PNG failure other than size or memory reports Corrupt.
        if (png == PIXA_PngResult::TooLarge) return Fail(result, PIXA_IconResult::TooLarge);
        if (png == PIXA_PngResult::OutOfMemory) return Fail(result, PIXA_IconResult::OutOfMemory);
        return Fail(result, PIXA_IconResult::Corrupt);
    }
    if (bytes < 4 || Little32(p) < kBitmapHeaderBytes) return Fail(result, PIXA_IconResult::NotIcon);
    return DecodeBitmapImage(p, bytes, result);
}

PIXA_MemBitmap* PIXA_DecodeIcon(const void* data, size_t bytes, int32_t size, PIXA_IconResult* result) {
    if (data == nullptr && bytes != 0) return Fail(result, PIXA_IconResult::BadArgument);
    const unsigned char* p = static_cast<const unsigned char*>(data);
    // The header's first word must be 0 and its type 1, the icon type.
    if (bytes < kHeaderBytes || Little16(p) != 0 || Little16(p + 2) != 1) return Fail(result, PIXA_IconResult::NotIcon);
    const size_t count = Little16(p + 4);
    if (count == 0) return Fail(result, PIXA_IconResult::NotIcon);
    // count is at most 65535, so count * 16 cannot overflow. bytes is at least 6 here, so the
    // subtraction cannot wrap.
    if (count * kEntryBytes > bytes - kHeaderBytes) return Fail(result, PIXA_IconResult::Corrupt);
    // Best entry: exactly size (deepest colours first), else the smallest
    // larger one, else the largest.
    size_t best = 0;
    // Entries are compared by their width byte only; height is ignored. With size 32 and entries
    // of side 16, 48, 32 at 4 bits and 32 at 32 bits, best moves from 16 to 48, because it is
    // larger and 16 was smaller. It then moves to the first 32, and then to the second, whose bits
    // per pixel at entry offset 6 are higher. Ties otherwise keep the earlier entry.
    for (size_t i = 1; i < count; ++i) {
        const unsigned char* candidate = p + kHeaderBytes + i * kEntryBytes;
        const unsigned char* current = p + kHeaderBytes + best * kEntryBytes;
        const int32_t side = EntrySide(candidate);
        const int32_t bestSide = EntrySide(current);
        bool better;
        if (size <= 0) {
            better = side > bestSide;
        } else if (side == size || bestSide == size) {
            better = side == size && (bestSide != size || Little16(candidate + 6) > Little16(current + 6));
        } else if (side > size) {
            // A larger candidate wins over a best below size, or over a larger best that is larger
            // still.
            better = bestSide < size || side < bestSide;
        } else {
            // A smaller candidate only replaces a best that is also smaller, and only when it is
            // closer to size.
            better = bestSide < size && side > bestSide;
        }
        if (better) best = i;
    }
    const unsigned char* entry = p + kHeaderBytes + best * kEntryBytes;
    const uint32_t imageBytes = Little32(entry + 8);
    const uint32_t imageOffset = Little32(entry + 12);
    // Offset is checked first so that bytes - imageOffset cannot wrap; an empty image is rejected.
    if (imageOffset > bytes || imageBytes > bytes - imageOffset || imageBytes == 0)
        return Fail(result, PIXA_IconResult::Corrupt);
    std::unique_ptr<PIXA_MemBitmap> image(PIXA_DecodeIconImage(p + imageOffset, imageBytes, result));
    // The image decoder has already set result.
    if (!image) return nullptr;
    if (size <= 0 || (image->Width() == size && image->Height() == size)) return image.release();
    // A target above the side limit is refused before any allocation.
    if (size > PIXA_kMaxSide) return Fail(result, PIXA_IconResult::TooLarge);
    PIXA_MemBitmap* scaled = PIXA_ScaledCopy(image.get(), size, size);
    return scaled ? scaled : Fail(result, PIXA_IconResult::OutOfMemory);
}

// Reads at most 16 MB of the file, maps each read outcome to an icon result, then decodes the
// bytes in memory.
PIXA_MemBitmap* PIXA_LoadIcon(const char* path, int32_t size, PIXA_IconResult* result) {
    if (path == nullptr) return Fail(result, PIXA_IconResult::BadArgument);
    std::vector<unsigned char> bytes;
    switch (PIXA_ReadWholeFile(path, kMaxFileBytes, &bytes)) {
    case PIXA_FileRead::Ok: break;
    case PIXA_FileRead::CannotOpen: return Fail(result, PIXA_IconResult::CannotOpen);
    case PIXA_FileRead::TooLarge: return Fail(result, PIXA_IconResult::TooLarge);
    case PIXA_FileRead::OutOfMemory: return Fail(result, PIXA_IconResult::OutOfMemory);
    }
    return PIXA_DecodeIcon(bytes.data(), bytes.size(), size, result);
}

// A matching size copies pixels unchanged with a plain blit; any other size stretches the whole
// source with bilinear filtering. The caller owns the returned bitmap.
PIXA_MemBitmap* PIXA_ScaledCopy(const PIXA_View& image, int32_t width, int32_t height) {
    if (!image.IsValid() || width <= 0 || height <= 0) return nullptr;
    PIXA_MemBitmap* copy = NewBitmap(width, height);
    if (copy == nullptr) return nullptr;
    if (width == image.width && height == image.height) {
        PIXA_Blit(copy, image, 0, 0, 0, 0, width, height, 1.0f, PIXA_kCopy);
    } else {
        PIXA_ScaledBlit(copy, image, 0, 0, width, height, 0.0f, 0.0f, float(image.width), float(image.height), 1.0f,
                        PIXA_kCopy | PIXA_kBilinear);
    }
    return copy;
}
