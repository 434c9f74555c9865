#pragma once
// PNG loading through libpng. Any PNG (palette, grey, RGB, with or without
// alpha, 1 to 16 bits, interlaced) becomes a new memory bitmap of 8-bit
// 0xAARRGGBB pixels, straight alpha, opaque where the file has no alpha.
// The file is untrusted: a missing, truncated or corrupt file, or one larger
// than PIXA_kMaxSide on a side, gives null and a result saying why; nothing
// is read or written outside the buffers the loader owns.

#include <cstddef>

#include "pixa/PixaBitmap.h"

enum class PIXA_PngResult {
    Ok,
    BadArgument,  // null path, or null data with a size
    CannotOpen,   // the file does not exist or cannot be read
    NotPng,       // no PNG signature
    Corrupt,      // libpng gave up on the data (bad chunk, CRC, truncated, ...)
    TooLarge,     // width or height 0 or above PIXA_kMaxSide, or the file is over 256 MB
    OutOfMemory,
};

// Text naming the result, for logs and test messages.
const char* PIXA_PngResultText(PIXA_PngResult result);

// Reads the file at path. On Windows the path is passed to the C runtime as
// it is; elsewhere backslashes are taken as folder separators, so a path
// built the Windows way works in the native build too. Returns a new bitmap
// the caller owns (delete it), or null; *result (when given) tells why.
PIXA_MemBitmap* PIXA_LoadPNG(const char* path, PIXA_PngResult* result = nullptr);

// The same from a PNG file image in memory.
PIXA_MemBitmap* PIXA_DecodePNG(const void* data, size_t size, PIXA_PngResult* result = nullptr);
