#pragma once
// A list of pointers held in a growable buffer. The owner creates the elements
// with new and deletes them through DeleteAll/DeleteAt; the list never deletes
// on its own. Access outside the list yields null.

#include <cstring>
#include <new>

#include "core/IGrowBuffer.h"

template <typename T>
class IPointerList {
public:
    explicit IPointerList(int32_t granularity = IGrowBuffer::kListGranularity) : buffer_(granularity) {}

    int32_t Count() const { return buffer_.Used() / int32_t(sizeof(T*)); }

    T* Get(int32_t index) const {
        if (buffer_.Data() == nullptr || index < 0 || index >= Count()) return nullptr;
        return Slots()[index];
    }

    // Grows the list by one pointer; the pointer is stored only when the
    // growth succeeded. Returns false when it did not (the caller still owns it).
    bool Append(T* item) {
        const int32_t count = Count();
        if (!buffer_.Resize((count + 1) * int32_t(sizeof(T*)), false)) return false;
        Slots()[count] = item;
        return true;
    }

    // Inserts in front of the element at index (0 <= index <= count).
    bool Insert(int32_t index, T* item) {
        const int32_t count = Count();
        if (index < 0 || index > count || !Append(item)) return false;
        T** slots = Slots();
        std::memmove(slots + index + 1, slots + index, size_t(count - index) * sizeof(T*));
        slots[index] = item;
        return true;
    }

    // Deletes every element, last first; the block stays allocated.
    void DeleteAll() {
        for (int32_t i = Count() - 1; i >= 0; --i) {
            delete Slots()[i];
            buffer_.Resize(i * int32_t(sizeof(T*)), false);
        }
        buffer_.Resize(0, false);
    }

    // Deletes element index and closes the gap; any other index does nothing.
    void DeleteAt(int32_t index) {
        const int32_t count = Count();
        if (index < 0 || index >= count) return;
        T** slots = Slots();
        delete slots[index];
        std::memmove(slots + index, slots + index + 1, size_t(count - index - 1) * sizeof(T*));
        buffer_.Resize((count - 1) * int32_t(sizeof(T*)), false);
    }

    const IGrowBuffer& Storage() const { return buffer_; }

private:
    T** Slots() const { return reinterpret_cast<T**>(const_cast<uint8_t*>(buffer_.Data())); }

    IGrowBuffer buffer_;
};

// A pointer list that owns its elements: whatever it still holds when it is
// destroyed is deleted, last first. An object whose constructor fails half
// way thus frees the elements it had already added.
template <typename T>
class IOwnedList : public IPointerList<T> {
public:
    using IPointerList<T>::IPointerList;
    ~IOwnedList() { this->DeleteAll(); }
    IOwnedList(const IOwnedList&) = delete;
    IOwnedList& operator=(const IOwnedList&) = delete;

    // Appends an element created with new; from then on the list owns it.
    // When the list cannot grow the element is deleted and std::bad_alloc
    // raised (for constructors, which report exhausted memory that way).
    void Adopt(T* item) {
        if (this->Append(item)) return;
        delete item;
        throw std::bad_alloc();
    }
};
