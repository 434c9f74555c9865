#include "core/ITextBuffer.h"

#include <cstring>
#include <string>

ITextBuffer::ITextBuffer(const char* text) : IGrowBuffer(kTextGranularity) {
    if (text) Set(text, 0);
}

bool ITextBuffer::Set(const char* text, int32_t maxLength) {
    if (text == nullptr) text = "";
    // With a maximum, look no further than it: the text need not be terminated.
    size_t n;
    if (maxLength > 0) {
        const void* nul = std::memchr(text, 0, size_t(maxLength));
        n = nul ? size_t(static_cast<const char*>(nul) - text) : size_t(maxLength);
    } else {
        n = std::strlen(text);
    }
    if (n >= size_t(INT32_MAX)) return false;
    if (n == 0 && Used() == 0) return true;
    // The text may live inside this buffer; copy it before the block moves.
    if (text >= reinterpret_cast<const char*>(Data()) &&
        text < reinterpret_cast<const char*>(Data()) + Allocated()) {
        std::string copy(text, n);
        return Set(copy.c_str(), 0);
    }
    uint8_t* block = Resize(int32_t(n) + 1, false);
    if (block == nullptr) return false;
    std::memcpy(block, text, n);
    block[n] = 0;
    return true;
}

const char* ITextBuffer::Get() const {
    return Used() > 0 ? reinterpret_cast<const char*>(Data()) : "";
}

bool AppendText(ITextBuffer* buffer, const char* text) {
    if (buffer == nullptr || text == nullptr) return false;
    std::string joined = std::string(buffer->Get()) + text;
    return buffer->Set(joined.c_str(), 0);
}
