/*
 * Keeps one heap block per buffer, reallocated through a swappable function so tests can make
 * allocation fail. Resize asks NeedsReallocation whether the block must change and sizes it with
 * AllocationFor, and it commits the new used size only after that succeeds.
 */
#include "core/IGrowBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr int64_t kPage = 4096;
constexpr int64_t kPageTail = 96;            // page-grained blocks end this short of a page
constexpr int64_t kMaxHeadroom = 4194304;    // 4 MiB

void* DefaultRealloc(void* block, size_t bytes) { return std::realloc(block, bytes); }

IGrowBuffer::ReallocFunction gRealloc = DefaultRealloc;

bool NeedsReallocation(int64_t newSize, bool allowShrink, int32_t used, int32_t allocated,
                       int32_t granularity) {
    if (newSize > allocated) return true;
    // A shrink needs allowShrink, a size below the used size, below half the block and more than
    // four granularities below it. With a 12288-byte block and granularity 128, a size of 6144
    // keeps the block.
    return allowShrink && newSize < used && newSize < allocated / 2 &&
           newSize < int64_t(allocated) - 4 * int64_t(granularity);
}

}  // namespace

IGrowBuffer::IGrowBuffer(int32_t granularity) : granularity_(granularity > 0 ? granularity : 1) {}

IGrowBuffer::~IGrowBuffer() { Release(); }

void IGrowBuffer::SetReallocFunction(ReallocFunction fn) { gRealloc = fn ? fn : DefaultRealloc; }

void IGrowBuffer::Release() {
    std::free(data_);
    data_ = nullptr;
    allocated_ = 0;
    used_ = 0;
}

int64_t IGrowBuffer::AllocationFor(int64_t newSize, int32_t granularity) {
    int64_t headroom = std::max<int64_t>(newSize / 2, granularity);
    // Small granularities add half the size or one granularity, whichever is larger: 100 bytes at
    // granularity 128 gives 228.
    if (granularity < kPage) return newSize + headroom;
    headroom = std::clamp<int64_t>(headroom / kPage * kPage, kPage, kMaxHeadroom);
    // Headroom becomes whole pages between 4 KiB and 4 MiB. For 10000 bytes the headroom is 4096,
    // and (10000+4096+96)/4096*4096-96 gives 12192.
    return (newSize + headroom + kPageTail) / kPage * kPage - kPageTail;
}

uint8_t* IGrowBuffer::Resize(int32_t newSize, bool allowShrink) {
    if (newSize < 0) return nullptr;
    if (newSize == used_) return used_ > 0 ? data_ : nullptr;

    if (NeedsReallocation(newSize, allowShrink, used_, allocated_, granularity_)) {
        const int64_t allocation = AllocationFor(newSize, granularity_);
        if (allocation > std::numeric_limits<int32_t>::max()) return nullptr;
        if (allocation != allocated_ || data_ == nullptr) {
            // realloc keeps the first min(old, new) bytes and leaves the old
            // block untouched when it fails.
            void* block = gRealloc(data_, size_t(allocation));
            if (block == nullptr) return nullptr;
            data_ = static_cast<uint8_t*>(block);
            allocated_ = int32_t(allocation);
        }
    }
    used_ = newSize;
    return used_ > 0 ? data_ : nullptr;
}

void IGrowBuffer::CopyFrom(const IGrowBuffer& other) {
    if (&other == this) return;
    Release();
    granularity_ = other.granularity_;
    if (other.data_ == nullptr || other.allocated_ <= 0) return;
    void* block = gRealloc(nullptr, size_t(other.allocated_));
    if (block == nullptr) return;
    data_ = static_cast<uint8_t*>(block);
    allocated_ = other.allocated_;
    used_ = other.used_;
    if (used_ > 0) std::memcpy(data_, other.data_, size_t(used_));
}
