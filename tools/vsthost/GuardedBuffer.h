#pragma once
// A buffer the host hands to a plug-in, followed by guard bytes of a known
// pattern. After the call the guards must be untouched: a plug-in that writes
// past what it was given is caught at the request that did it.

#include <cstdint>
#include <cstring>
#include <vector>

template <typename T>
class GuardedBuffer {
public:
    static constexpr size_t kGuardBytes = 64;
    static constexpr uint8_t kPattern = 0xA5;

    explicit GuardedBuffer(size_t count = 0) { Reset(count); }

    // count elements of T, zeroed, then the guards.
    void Reset(size_t count) {
        count_ = count;
        bytes_.assign(count * sizeof(T) + kGuardBytes, 0);
        std::memset(bytes_.data() + count * sizeof(T), kPattern, kGuardBytes);
    }

    T* data() { return reinterpret_cast<T*>(bytes_.data()); }
    const T* data() const { return reinterpret_cast<const T*>(bytes_.data()); }
    size_t size() const { return count_; }
    T& operator[](size_t i) { return data()[i]; }
    const T& operator[](size_t i) const { return data()[i]; }

    void Fill(const T& value) {
        for (size_t i = 0; i < count_; ++i) data()[i] = value;
    }

    bool GuardIntact() const {
        for (size_t i = count_ * sizeof(T); i < bytes_.size(); ++i)
            if (bytes_[i] != kPattern) return false;
        return true;
    }

private:
    size_t count_ = 0;
    std::vector<uint8_t> bytes_;
};
