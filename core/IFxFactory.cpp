#include "core/IFxFactory.h"

#include <cstring>
#include <vector>

namespace {

struct Registration {
    uint32_t productCode;
    IFxFactory* factory;
};

// Created on first use (the first registration, during static
// initialisation) and destroyed at unload; no factory touches it from its
// destructor, so the order of the two does not matter.
struct Registry {
    std::vector<Registration> map;
    std::vector<IFxRegistryEntry> list;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

IFxFactory::IFxFactory(uint32_t productCode, const char* productName)
    : productCode_(productCode), productName_(productName ? productName : "") {}

IFxFactory::~IFxFactory() = default;

IFxFactory::ProcessCreator IFxFactory::StereoProcessCreator() { return nullptr; }
IFxFactory::ProcessCreator IFxFactory::MonoProcessCreator() { return nullptr; }

void RegisterPlugFactory(IFxFactory* factory) {
    if (factory == nullptr) return;
    Registry& registry = TheRegistry();
    bool replaced = false;
    for (Registration& entry : registry.map) {
        if (entry.productCode == factory->ProductCode()) {
            entry.factory = factory;
            replaced = true;
        }
    }
    if (!replaced) registry.map.push_back({factory->ProductCode(), factory});

    // The first 128 characters; the terminator only fits a shorter name.
    IFxRegistryEntry entry{};
    const char* name = factory->ProductName();
    std::memcpy(entry.name, name, strnlen(name, sizeof entry.name));
    entry.productCode = factory->ProductCode();
    registry.list.push_back(entry);
}

IFxFactory* FindPlugFactory(uint32_t productCode) {
    for (const Registration& entry : TheRegistry().map)
        if (entry.productCode == productCode) return entry.factory;
    return nullptr;
}

int32_t PlugRegistryCount() { return int32_t(TheRegistry().list.size()); }

const IFxRegistryEntry* PlugRegistryEntry(int32_t index) {
    const std::vector<IFxRegistryEntry>& list = TheRegistry().list;
    if (index < 0 || size_t(index) >= list.size()) return nullptr;
    return &list[size_t(index)];
}
