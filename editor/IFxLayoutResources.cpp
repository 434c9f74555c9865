#include "editor/IFxLayoutResources.h"

#include "editor/IFxXML.h"

IFxLayoutResources::IFxLayoutResources(const char* registryKey, const char* registryValueName,
                                       const char* layoutFileName)
    : IFxResources(registryKey, registryValueName, layoutFileName) {
    const std::string& name = LayoutFileName();
    if (!IFxXML::IsPlainFileName(name.c_str())) {
        layout_.reset(IFxXML::Unloadable("layout file " + name + "  invalid"));
        return;
    }
    char folder[kPathSize] = {0};
    ResourceFolder(folder);
    // Without an installation folder there is nothing to read: never look for
    // the file at the drive's root.
    if (folder[0] == 0) {
        layout_.reset(IFxXML::Unloadable("The installation folder could not be found (registry value HKEY_LOCAL_MACHINE\\" +
                                         RegistryKey() + "\\" + RegistryValueName() +
                                         "), please re-install this software"));
        return;
    }
    // Two backslashes before the name; the file system takes them as one.
    layoutPath_ = std::string(folder) + "\\" + name;
    layout_.reset(new IFxXML(layoutPath_.c_str()));
}

IFxLayoutResources::~IFxLayoutResources() = default;

IFxXML* IFxLayoutResources::LayoutDocument() { return layout_.get(); }
