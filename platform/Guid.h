#pragma once
// 16-byte identifiers in the memory layout of a Windows GUID (a 32-bit word,
// two 16-bit words, eight bytes, each word in the machine's byte order) and
// their registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}". On Windows the
// system's parser, formatter and generator do the work; natively a parser of
// exactly that form and a random generator stand in.

#include <cstddef>
#include <cstdint>

namespace platform {

// Characters of the registry form, and the buffer size that holds it.
constexpr size_t kGuidTextLength = 38;
constexpr size_t kGuidTextSize = kGuidTextLength + 1;

// Parses text in registry form into bytes; false (bytes untouched) for any
// other text, including null.
bool ParseGuid(const char* text, uint8_t (&bytes)[16]);
// Writes the registry form (upper-case hexadecimal) into out; an out of fewer
// than kGuidTextSize bytes receives "" and the answer is false.
bool FormatGuid(const uint8_t (&bytes)[16], char* out, size_t outSize);
// A fresh identifier; false (bytes untouched) when the system has none to give.
bool GenerateGuid(uint8_t (&bytes)[16]);

}  // namespace platform
