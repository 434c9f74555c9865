#include "platform/Guid.h"

#include <cstring>

#ifdef _WIN32
#include <windows.h>
#include <objbase.h>
#else
#include <cstdio>
#include <random>
#endif

namespace platform {

#ifdef _WIN32

static_assert(sizeof(GUID) == 16, "a GUID is 16 bytes");

bool ParseGuid(const char* text, uint8_t (&bytes)[16]) {
    if (text == nullptr) return false;
    // The system parser reads wide characters; anything longer than the
    // registry form is not one, so it never needs more than this buffer.
    wchar_t wide[kGuidTextSize];
    size_t n = 0;
    for (; text[n] && n < kGuidTextLength; ++n) wide[n] = wchar_t(static_cast<unsigned char>(text[n]));
    if (text[n]) return false;
    wide[n] = 0;
    GUID parsed;
    if (FAILED(IIDFromString(wide, &parsed))) return false;
    std::memcpy(bytes, &parsed, sizeof bytes);
    return true;
}

bool FormatGuid(const uint8_t (&bytes)[16], char* out, size_t outSize) {
    if (out == nullptr || outSize == 0) return false;
    out[0] = 0;
    if (outSize < kGuidTextSize) return false;
    GUID guid;
    std::memcpy(&guid, bytes, sizeof guid);
    wchar_t wide[kGuidTextSize + 1];
    if (StringFromGUID2(guid, wide, int(kGuidTextSize + 1)) != int(kGuidTextSize)) return false;
    for (size_t i = 0; i <= kGuidTextLength; ++i) out[i] = char(wide[i]);
    return true;
}

bool GenerateGuid(uint8_t (&bytes)[16]) {
    GUID fresh;
    if (FAILED(CoCreateGuid(&fresh))) return false;
    std::memcpy(bytes, &fresh, sizeof bytes);
    return true;
}

#else

namespace {

// The Windows layout: a 32-bit word, two 16-bit words, eight single bytes.
struct GuidFields {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
};
static_assert(sizeof(GuidFields) == 16, "the Windows GUID layout has no padding");

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads digits hexadecimal digits at text; false at the first non-digit.
bool ReadHex(const char* text, int digits, uint32_t& value) {
    value = 0;
    for (int i = 0; i < digits; ++i) {
        const int digit = HexDigit(text[i]);
        if (digit < 0) return false;
        value = value << 4 | uint32_t(digit);
    }
    return true;
}

}  // namespace

bool ParseGuid(const char* text, uint8_t (&bytes)[16]) {
    if (text == nullptr) return false;
    // "{" 8 "-" 4 "-" 4 "-" 4 "-" 12 "}": the separators sit at fixed places.
    static const int kDashes[] = {9, 14, 19, 24};
    size_t length = 0;
    while (length <= kGuidTextLength && text[length]) ++length;
    if (length != kGuidTextLength || text[0] != '{' || text[kGuidTextLength - 1] != '}') return false;
    for (int dash : kDashes)
        if (text[dash] != '-') return false;
    GuidFields fields;
    uint32_t value = 0;
    if (!ReadHex(text + 1, 8, value)) return false;
    fields.data1 = value;
    if (!ReadHex(text + 10, 4, value)) return false;
    fields.data2 = uint16_t(value);
    if (!ReadHex(text + 15, 4, value)) return false;
    fields.data3 = uint16_t(value);
    // Eight bytes: two in the fourth group, six in the last.
    static const int kBytePositions[] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!ReadHex(text + kBytePositions[i], 2, value)) return false;
        fields.data4[i] = uint8_t(value);
    }
    std::memcpy(bytes, &fields, sizeof bytes);
    return true;
}

bool FormatGuid(const uint8_t (&bytes)[16], char* out, size_t outSize) {
    if (out == nullptr || outSize == 0) return false;
    out[0] = 0;
    if (outSize < kGuidTextSize) return false;
    GuidFields fields;
    std::memcpy(&fields, bytes, sizeof fields);
    std::snprintf(out, outSize, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(fields.data1),
                  unsigned(fields.data2), unsigned(fields.data3), fields.data4[0], fields.data4[1], fields.data4[2],
                  fields.data4[3], fields.data4[4], fields.data4[5], fields.data4[6], fields.data4[7]);
    return true;
}

bool GenerateGuid(uint8_t (&bytes)[16]) {
    // Random bits marked as a random (version 4) identifier of the standard
    // variant, as the Windows generator makes them.
    GuidFields fields;
    try {
        std::random_device device;
        uint32_t words[4];
        for (uint32_t& word : words) word = uint32_t(device());
        std::memcpy(&fields, words, sizeof fields);
    } catch (...) {
        return false;  // no source of randomness
    }
    fields.data3 = uint16_t((fields.data3 & 0x0FFF) | 0x4000);
    fields.data4[0] = uint8_t((fields.data4[0] & 0x3F) | 0x80);
    std::memcpy(bytes, &fields, sizeof bytes);
    return true;
}

#endif

}  // namespace platform
