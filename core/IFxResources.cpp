#include "core/IFxResources.h"

IFxResources::IFxResources(const char* registryKey, const char* registryValueName, const char*)
    : registryKey_(registryKey ? registryKey : ""), registryValueName_(registryValueName ? registryValueName : "") {}

IFxResources::~IFxResources() = default;

int32_t IFxResources::ResourceFolder(char* out) {
    if (out) out[0] = 0;
    return 0;
}

IFxXML* IFxResources::LayoutDocument() { return layout_; }
