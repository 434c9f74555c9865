#pragma once
// The constants of the Tolvenar Compressor, the same in every deliverable of
// the compressor (its module source, compressor/CompModule.cpp, compiles them in).

#include <cstdint>

#include "core/IFxMaker.h"
#include "core/IFxTypes.h"

namespace comp_product {

constexpr const char* kEffectName = "Tolvenar Compressor";
constexpr uint32_t kProductCode = FourCC("tvcp");
constexpr const char* kCategoryWord = "Dynamics";
constexpr const char* kLayoutFile = "rovane.xml";

// The two meters: indices beyond the parameters (those CComp delivers on),
// their places in the editor and the bitmap ids of their strips.
constexpr int32_t kLevelMeterIndex = 10;
constexpr int32_t kLevelMeterX = 101;
constexpr int32_t kLevelMeterY = 46;
constexpr int32_t kGainMeterIndex = 11;
constexpr int32_t kGainMeterX = 452;
constexpr int32_t kGainMeterY = 46;

}  // namespace comp_product
