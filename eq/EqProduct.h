#pragma once
// The constants of the Tolvenar EQ, the same in every deliverable of the
// equaliser (its module source, eq/EqModule.cpp, compiles them in).

#include <cstdint>

#include "core/IFxMaker.h"
#include "core/IFxTypes.h"

namespace eq_product {

constexpr const char* kEffectName = "Tolvenar EQ";
constexpr uint32_t kProductCode = FourCC("tveq");
constexpr const char* kCategoryWord = "EQ";
constexpr const char* kLayoutFile = "rovaneEQ.xml";

// The output meter: an index beyond the parameters, its place in the editor
// and the bitmap id of its strip.
constexpr int32_t kMeterIndex = 13;
constexpr int32_t kMeterX = 274;
constexpr int32_t kMeterY = 37;
constexpr int32_t kMeterBitmapId = 13;

}  // namespace eq_product
