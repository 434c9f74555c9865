#pragma once
// Byte stream for saved state. Writers append at the end; readers pass a
// position and get the next one back. A negative position means a read ran
// past the end; every read at a negative position fails again. Numbers are
// little-endian: int32 as 4 bytes, double as its 8 IEEE 754 bytes. A string is
// an int32 byte count and the bytes, without terminator.

#include "core/IGrowBuffer.h"

class ITextBuffer;

class IStateChunk : public IGrowBuffer {
public:
    IStateChunk() : IGrowBuffer(kListGranularity) {}

    // Appends return false, writing nothing, when the chunk cannot grow.
    bool AppendBytes(const void* bytes, int32_t count);
    bool AppendInt32(int32_t value);
    bool AppendDouble(double value);
    // Returns the new used size, or -1 when nothing could be appended.
    int32_t AppendString(const char* text);

    // Each read returns the next position, or -1 when the data ended early; the
    // destination is left unchanged on failure.
    int32_t ReadBytes(int32_t position, void* out, int32_t count) const;
    int32_t ReadInt32(int32_t position, int32_t* out) const;
    int32_t ReadDouble(int32_t position, double* out) const;
    int32_t ReadString(int32_t position, ITextBuffer* out) const;

    void Clear() { Resize(0, true); }

    // Resizes to n, zero-filling the bytes beyond the old used size when the
    // chunk grew. Returns the old used size.
    int32_t ResizeZeroFilled(int32_t n);

    // Frees the block.
    void ReleaseStorage();
};
