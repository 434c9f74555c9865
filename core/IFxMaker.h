#pragma once
// What the two products share of their identity: the maker, the version and
// the channel layouts. Each product's constants header adds its own name,
// code and files.

#include <cstdint>

#include "core/IFxTypes.h"

namespace maker {

constexpr const char* kName = "Brenvolta";
constexpr uint32_t kCode = FourCC("WYKO");
// Bits 8-15 major, bits 0-7 minor: 1.4.
constexpr int32_t kVersion = 0x104;
// Mono and stereo, no side chain.
constexpr const char* kChannelConfig = "1-1+0 2-2+0";
constexpr const char* kWebAddress = "https://www.brenvolta.example";
constexpr const char* kEmailAddress = "support@brenvolta.example";
// Where every product finds its installation folder: a value below
// HKEY_LOCAL_MACHINE, read in the 32-bit view.
constexpr const char* kRegistryKey = "Software\\Brenvolta\\Tolvenar";
constexpr const char* kRegistryValueName = "InstallDir";
// The first two words of every product's identifier; the maker code and the
// product code follow.
constexpr uint32_t kGuidWord0 = 0xF2AEE70D;
constexpr uint32_t kGuidWord1 = 0x00DE4F4E;
// The meter strip of both products' editors.
constexpr const char* kMeterStrip = "vu.png";
constexpr int32_t kMeterFrames = 61;

}  // namespace maker
