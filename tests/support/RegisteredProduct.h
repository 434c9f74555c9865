#pragma once
// A product as a host gets one, for the tests, benchmarks and plots that
// drive the real thing: an instance from this module's registered factory
// (the caller points the installation registry value at its resources
// first), and parameters set the way a state load sets them.

#include <cstdint>
#include <memory>

#include "core/IFxBase.h"
#include "core/IFxFactory.h"

// Null when there is no factory for the code or it made something else.
template <typename Product>
std::unique_ptr<Product> CreateRegisteredProduct(uint32_t productCode) {
    IFxFactory* factory = FindPlugFactory(productCode);
    IFxBase* plug = factory ? factory->CreatePlug(0) : nullptr;
    Product* product = dynamic_cast<Product*>(plug);
    if (product == nullptr) delete plug;
    return std::unique_ptr<Product>(product);
}

inline void SetParamAsStateLoads(IFxBase& plug, int32_t index, double value) {
    plug.ParamAt(index)->SetValue(value);
    plug.AnnounceParam(index);
}
