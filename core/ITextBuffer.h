#pragma once
// A NUL-terminated string held in a growable buffer of granularity 128.

#include "core/IGrowBuffer.h"

class ITextBuffer : public IGrowBuffer {
public:
    explicit ITextBuffer(const char* text = nullptr);

    // Stores the first n characters of text and a terminator: n is the text's
    // length, or maxLength when that is not 0 and smaller (text need not be
    // terminated within maxLength characters). Returns false (the
    // old text stays) when memory is exhausted.
    bool Set(const char* text, int32_t maxLength = 0);

    // The string; "" while nothing is stored.
    const char* Get() const;
    int32_t Length() const { return Used() > 0 ? Used() - 1 : 0; }
};

// Appends text to the end of the buffer's string.
bool AppendText(ITextBuffer* buffer, const char* text);
