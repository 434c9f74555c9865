// A PNG file from the installation: whatever the bytes, the loader either
// refuses them with a reason or returns a bitmap of the size it claims,
// every pixel of which can be read.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "pixa/PixaPng.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

// Inputs whose header declares more pixels than this are skipped: they take
// the same paths as smaller images (a side up to the limit still passes, as
// 16384 x 1), but each would allocate up to 1 GiB and slow the fuzzer a
// hundredfold.
constexpr uint64_t kMaxPixels = uint64_t(1) << 20;

uint32_t BigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

bool DeclaresHugeImage(const uint8_t* data, size_t size) {
    if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
    return uint64_t(BigEndian32(data + 16)) * BigEndian32(data + 20) > kMaxPixels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (DeclaresHugeImage(data, size)) return 0;
    PIXA_PngResult result = PIXA_PngResult::Ok;
    std::unique_ptr<PIXA_MemBitmap> bitmap(PIXA_DecodePNG(data, size, &result));
    if (!bitmap) {
        FUZZ_CHECK(result != PIXA_PngResult::Ok);
        return 0;
    }
    FUZZ_CHECK(result == PIXA_PngResult::Ok);
    const int32_t width = bitmap->Width(), height = bitmap->Height();
    FUZZ_CHECK(width > 0 && width <= PIXA_kMaxSide && height > 0 && height <= PIXA_kMaxSide);
    uint32_t sum = 0;
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* row = bitmap->View().Row(y);
        for (int32_t x = 0; x < width; ++x) sum += row[x];
    }
    // Keeps the reads from being optimised away.
    volatile uint32_t sink = sum;
    (void)sink;
    return 0;
}
