#pragma once
// Small value types shared by the core, the products and the wrappers.

#include <cstdint>

// Four-character codes are 32-bit integers with the first character in the
// most significant byte: FourCC("tveq") == 0x74766571.
constexpr uint32_t FourCC(const char (&code)[5]) {
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 |
           uint32_t(uint8_t(code[2])) << 8 | uint32_t(uint8_t(code[3]));
}

// One supported channel layout {inputs, outputs, side-chain inputs}.
struct IChannelConfig {
    int32_t inputs = 0;
    int32_t outputs = 0;
    int32_t sideChainInputs = 0;
};

// 8-byte MIDI message exchanged between the wrappers and the plug-in base.
struct ITimedMidiMessage {
    int32_t frameOffset = 0;  // within the current block
    uint8_t status = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;
    uint8_t spare = 0;
};
static_assert(sizeof(ITimedMidiMessage) == 8, "hosts exchange 8-byte MIDI messages");

// The 16-byte plug-in identifier, laid out as a Windows GUID. Its third word is
// the maker code and its fourth the product code.
struct IFxGuid {
    // Characters of the registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
    // and the buffer size that holds it.
    static constexpr int32_t kTextLength = 38;
    static constexpr int32_t kTextSize = kTextLength + 1;

    uint32_t words[4] = {0, 0, 0, 0};

    // Zeroes the words, then takes the identifier that text gives in registry
    // form; false (the words stay zero) for null or any other text.
    bool FromString(const char* text);
    // The registry form, upper-case; out must hold kTextSize characters (a
    // smaller outSize receives "").
    void ToString(char* out, int32_t outSize) const;
    // Zeroes the words, then takes a fresh identifier from the system.
    void Generate();

    bool IsNull() const { return !words[0] && !words[1] && !words[2] && !words[3]; }
    bool Equals(const IFxGuid& other) const {
        return words[0] == other.words[0] && words[1] == other.words[1] &&
               words[2] == other.words[2] && words[3] == other.words[3];
    }
    bool NotEquals(const IFxGuid& other) const { return !Equals(other); }
};

// The constants each deliverable compiles into the shared code: the product
// library defines ThisProduct() once per deliverable (tests define their own).
struct IFxProductInfo {
    const char* effectName;     // e.g. "Tolvenar EQ"
    uint32_t productCode;       // "tveq" or "tvcp"
    const char* categoryWord;   // "EQ" or "Dynamics"
    const char* makerName;      // "Brenvolta"
    uint32_t makerCode;         // "WYKO"
    int32_t version;            // 0x104: bits 8-15 major, bits 0-7 minor
    const char* channelConfig;  // "1-1+0 2-2+0"
    const char* makerWebAddress;
    const char* makerEmailAddress;
};

const IFxProductInfo& ThisProduct();
