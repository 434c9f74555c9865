#pragma once
// Icon reading: Windows icon files (.ico) and the single icon images that an
// icon file or an executable's icon resource holds (a PNG, or a
// device-independent bitmap of 1, 4, 8, 16, 24 or 32 bits per pixel followed
// by its 1-bit transparency mask). The result is a memory bitmap of
// 0xAARRGGBB pixels, straight alpha: a 32-bit image keeps its own alpha (its
// mask decides only when every alpha is 0); other depths are opaque where the
// mask is clear and transparent black where it is set.
// The data is untrusted: anything malformed, truncated or larger than
// PIXA_kMaxSide on a side gives null and a result saying why.

#include <cstddef>
#include <cstdint>

#include "pixa/PixaBitmap.h"

enum class PIXA_IconResult {
    Ok,
    BadArgument,  // null path, or null data with a size
    CannotOpen,   // the file does not exist or cannot be read
    NotIcon,      // no icon header, no images, or an image that is neither PNG nor bitmap
    Corrupt,      // sizes or offsets that do not fit the data, an unsupported depth
    TooLarge,     // a side above PIXA_kMaxSide, or a file over 16 MB
    OutOfMemory,
};

const char* PIXA_IconResultText(PIXA_IconResult result);

// The image of the icon file at path that suits size best (a size-by-size
// image; else the smallest larger one; else the largest), scaled to size by
// size when its own size differs. size <= 0 takes the largest image as it is.
// Paths take backslashes in every build, as PIXA_LoadPNG's do.
PIXA_MemBitmap* PIXA_LoadIcon(const char* path, int32_t size, PIXA_IconResult* result = nullptr);

// The same from an icon file image in memory.
PIXA_MemBitmap* PIXA_DecodeIcon(const void* data, size_t bytes, int32_t size, PIXA_IconResult* result = nullptr);

// One icon image (PNG or bitmap with mask), as it is.
PIXA_MemBitmap* PIXA_DecodeIconImage(const void* data, size_t bytes, PIXA_IconResult* result = nullptr);

// A copy of image scaled to width by height (bilinear), or a plain copy when
// the size matches; null when the size cannot be made.
PIXA_MemBitmap* PIXA_ScaledCopy(const PIXA_View& image, int32_t width, int32_t height);
