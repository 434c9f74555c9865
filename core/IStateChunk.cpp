/*
 * Writes and reads a little-endian byte format on top of the growable buffer. Each append first
 * grows the block to the old used size plus the new bytes, then copies into the tail, so a failed
 * growth leaves the chunk as it was. Each read first checks with Fits that the bytes lie inside
 * the used size, then decodes and returns the next position. Because a failed read returns -1, and
 * Fits rejects any negative position, one early failure makes every later read in a chain fail
 * too.
 */
#include "core/IStateChunk.h"

#include <cstring>

#include "core/ITextBuffer.h"

namespace {

// Byte i takes bits 8i to 8i+7, so 0x01020304 with 4 bytes becomes 04 03 02 01 whatever the host's
// byte order.
void StoreLittleEndian(uint8_t* out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[i] = uint8_t(value >> (8 * i));
}

uint64_t LoadLittleEndian(const uint8_t* in, int bytes) {
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= uint64_t(in[i]) << (8 * i);
    return value;
}

// True when count bytes from position lie inside used bytes.
bool Fits(int32_t position, int64_t count, int32_t used) {
    // The sum is widened to 64 bits so a position near INT32_MAX plus a count cannot wrap round
    // and pass the test.
    return position >= 0 && count >= 0 && int64_t(position) + count <= used;
}

}  // namespace

bool IStateChunk::AppendBytes(const void* bytes, int32_t count) {
    if (count < 0 || (count > 0 && bytes == nullptr)) return false;
    if (count == 0) return true;
    const int32_t oldUsed = Used();
    // The new size must itself fit in int32 before Resize is asked for it.
    if (int64_t(oldUsed) + count > INT32_MAX) return false;
    uint8_t* block = Resize(oldUsed + count, true);
    if (block == nullptr) return false;
    std::memcpy(block + oldUsed, bytes, size_t(count));
    return true;
}

bool IStateChunk::AppendInt32(int32_t value) {
    uint8_t bytes[4];
    StoreLittleEndian(bytes, uint32_t(value), 4);
    return AppendBytes(bytes, 4);
}

bool IStateChunk::AppendDouble(double value) {
    uint64_t bits;
    // Copying the bits through memcpy stores the double's exact IEEE 754 pattern, NaN payloads
    // included.
    std::memcpy(&bits, &value, 8);
    uint8_t bytes[8];
    StoreLittleEndian(bytes, bits, 8);
    return AppendBytes(bytes, 8);
}

int32_t IStateChunk::AppendString(const char* text) {
    if (text == nullptr) text = "";
    const size_t length = std::strlen(text);
    // The first test keeps the length's later int32 cast exact. Storing "abc" appends 03 00 00 00
    // 61 62 63, so the used size grows by 7.
    if (length > size_t(INT32_MAX) - 4 || int64_t(Used()) + 4 + int64_t(length) > INT32_MAX) return -1;
    const int32_t oldUsed = Used();
    uint8_t* block = Resize(oldUsed + 4 + int32_t(length), true);
    if (block == nullptr) return -1;
    StoreLittleEndian(block + oldUsed, uint32_t(length), 4);
    std::memcpy(block + oldUsed + 4, text, length);
    return Used();
}

int32_t IStateChunk::ReadBytes(int32_t position, void* out, int32_t count) const {
    if (!Fits(position, count, Used())) return -1;
    if (count > 0) std::memcpy(out, Data() + position, size_t(count));
    return position + count;
}

int32_t IStateChunk::ReadInt32(int32_t position, int32_t* out) const {
    if (!Fits(position, 4, Used())) return -1;
    *out = int32_t(uint32_t(LoadLittleEndian(Data() + position, 4)));
    return position + 4;
}

int32_t IStateChunk::ReadDouble(int32_t position, double* out) const {
    if (!Fits(position, 8, Used())) return -1;
    const uint64_t bits = LoadLittleEndian(Data() + position, 8);
    std::memcpy(out, &bits, 8);
    return position + 8;
}

int32_t IStateChunk::ReadString(int32_t position, ITextBuffer* out) const {
    int32_t length = 0;
    const int32_t start = ReadInt32(position, &length);
    // A stored count that decodes as negative is refused.
    if (start < 0 || length < 0) return -1;
    const int64_t end = int64_t(start) + length;
    if (end > INT32_MAX) return -1;
    // With length 0 the next position is start, just past the 4-byte count, and out is not
    // touched.
    if (end > Used() || length == 0) return int32_t(end);
    // Set() stops at the first NUL among the stored bytes.
    if (out) out->Set(reinterpret_cast<const char*>(Data() + start), length);
    return int32_t(end);
}

int32_t IStateChunk::ResizeZeroFilled(int32_t n) {
    const int32_t oldUsed = Used();
    uint8_t* block = Resize(n, true);
    // Only the newly gained tail is zeroed. Shrinking fills nothing, and the old size is returned
    // even when Resize fails.
    if (block != nullptr && n > oldUsed) std::memset(block + oldUsed, 0, size_t(n - oldUsed));
    return oldUsed;
}

void IStateChunk::ReleaseStorage() { Release(); }
