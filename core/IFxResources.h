#pragma once
// The installation's resource folder and the product's layout document. One
// per plug-in instance; the factory creates it and the plug-in owns it.

#include <cstdint>
#include <string>

class IFxXML;

class IFxResources {
public:
    // A null key or value name is taken as the empty string.
    IFxResources(const char* registryKey, const char* registryValueName, const char* layoutFileName);
    virtual ~IFxResources();

    // Writes the resource folder into out (260 characters) and returns its length.
    virtual int32_t ResourceFolder(char* out);
    // The layout document, or null.
    virtual IFxXML* LayoutDocument();

protected:
    std::string registryKey_;
    std::string registryValueName_;
    IFxXML* layout_ = nullptr;
};
