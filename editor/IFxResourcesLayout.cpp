// The part of IFxResources that makes the layout document: the document is
// the editor's, so this part is built into the editor library and the core
// links without it.

#include <string>

#include "core/IFxResources.h"
#include "editor/IFxXML.h"

IFxResources::IFxResources(const char* registryKey, const char* registryValueName, const char* layoutFileName)
    : registryKey_(registryKey ? registryKey : ""), registryValueName_(registryValueName ? registryValueName : "") {
    if (layoutFileName == nullptr) return;
    deleteLayout_ = [](IFxXML* document) { delete document; };
    if (!IFxXML::IsPlainFileName(layoutFileName)) {
        layout_ = IFxXML::Unloadable(std::string("layout file ") + layoutFileName + "  invalid");
        return;
    }
    char folder[kPathSize] = {0};
    ResourceFolder(folder);
    // Without an installation folder there is nothing to read: never look for
    // the file at the drive's root.
    if (folder[0] == 0) {
        layout_ = IFxXML::Unloadable("The installation folder could not be found (registry value HKEY_LOCAL_MACHINE\\" +
                                     registryKey_ + "\\" + registryValueName_ +
                                     "), please re-install this software");
        return;
    }
    // Two backslashes before the name; the file system takes them as one.
    layoutPath_ = std::string(folder) + "\\" + layoutFileName;
    layout_ = new IFxXML(layoutPath_.c_str());
}
