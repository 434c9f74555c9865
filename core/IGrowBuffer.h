#pragma once
// Growable heap byte buffer: the storage under every list, text and state chunk
// of the framework. Exhausted memory never throws: the buffer stays as it was
// and the operation reports the failure.

#include <cstddef>
#include <cstdint>

class IGrowBuffer {
public:
    static constexpr int32_t kListGranularity = 4096;
    static constexpr int32_t kTextGranularity = 128;

    explicit IGrowBuffer(int32_t granularity = kListGranularity);
    ~IGrowBuffer();
    IGrowBuffer(const IGrowBuffer&) = delete;
    IGrowBuffer& operator=(const IGrowBuffer&) = delete;

    // Sets the used size, reallocating by the growth rule. Returns the data
    // pointer when the new used size is above 0, null when it is 0. A negative
    // size, a size whose block would not fit in 32 bits, or exhausted memory
    // leaves the buffer unchanged and returns null, so no caller writes into
    // a block that did not grow.
    uint8_t* Resize(int32_t newSize, bool allowShrink);

    // Makes this buffer an independent copy of other (granularity, contents,
    // used size). Copying into itself changes nothing; exhausted memory leaves
    // an empty copy.
    void CopyFrom(const IGrowBuffer& other);

    uint8_t* Data() { return data_; }
    const uint8_t* Data() const { return data_; }
    int32_t Used() const { return used_; }
    int32_t Allocated() const { return allocated_; }
    int32_t Granularity() const { return granularity_; }

    // The block size the growth rule gives for a requested size (64-bit
    // arithmetic; the caller checks that it fits in 32 bits).
    static int64_t AllocationFor(int64_t newSize, int32_t granularity);

    // Test seam: the reallocation function every buffer uses (realloc by
    // default), so tests can simulate exhausted memory.
    using ReallocFunction = void* (*)(void* block, size_t bytes);
    static void SetReallocFunction(ReallocFunction fn);

protected:
    // Frees the block; the buffer is empty afterwards.
    void Release();

private:

    uint8_t* data_ = nullptr;
    int32_t granularity_;
    int32_t allocated_ = 0;
    int32_t used_ = 0;
};
