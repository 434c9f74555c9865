// The identifier's text form and generation, through the platform's GUID
// services (the Windows ones in the Windows builds).
#include <cstring>

#include "core/IFxTypes.h"
#include "platform/Guid.h"

static_assert(sizeof(IFxGuid) == 16, "the identifier is laid out as a Windows GUID");
static_assert(IFxGuid::kTextSize == int32_t(platform::kGuidTextSize), "one registry form");

bool IFxGuid::FromString(const char* text) {
    *this = IFxGuid();
    uint8_t bytes[16];
    if (!platform::ParseGuid(text, bytes)) return false;
    std::memcpy(words, bytes, sizeof words);
    return true;
}

void IFxGuid::ToString(char* out, int32_t outSize) const {
    if (out == nullptr || outSize <= 0) return;
    uint8_t bytes[16];
    std::memcpy(bytes, words, sizeof bytes);
    platform::FormatGuid(bytes, out, size_t(outSize));
}

void IFxGuid::Generate() {
    *this = IFxGuid();
    uint8_t bytes[16];
    if (platform::GenerateGuid(bytes)) std::memcpy(words, bytes, sizeof words);
}
