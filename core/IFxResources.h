#pragma once
// The installation's resource folder. One per plug-in instance; the factory
// creates it and the plug-in owns it. The layout document is the editor's:
// IFxLayoutResources (editor/) loads it at creation, so the core links
// without the editor.
//
// The installation folder is a registry value below HKEY_LOCAL_MACHINE, read
// in the 32-bit view in every build; the resource folder is that folder
// followed by "\Resources\". In the native build the registry is the
// in-memory stand-in of platform/ (platform::SetNativeRegistryString), which
// tests and tools point at a folder of their own.
//
// Threads: created on the thread that creates the plug-in; the folder is read
// whenever the editor loads a file (GUI thread). Nothing is written.

#include <cstdint>
#include <string>

class IFxXML;

class IFxResources {
public:
    // The callers' buffers for the resource folder, terminator included.
    static constexpr int32_t kPathSize = 260;
    // The installation folder as read from the registry, terminator included.
    static constexpr int32_t kInstallFolderSize = 256;
    // Result of ResourceFolder when the folder and "\Resources\" do not fit
    // kPathSize (ERROR_FILENAME_EXCED_RANGE).
    static constexpr int32_t kFolderTooLong = 206;

    // A null name is taken as the empty string. The layout file name is only
    // kept here; IFxLayoutResources loads the document it names.
    IFxResources(const char* registryKey, const char* registryValueName, const char* layoutFileName = nullptr);
    IFxResources(const IFxResources&) = delete;
    IFxResources& operator=(const IFxResources&) = delete;
    virtual ~IFxResources();

    // Writes the resource folder, ending in a backslash, into out (kPathSize
    // characters) and returns its length. On failure out is "" and the result
    // is the registry's error code (or kFolderTooLong); an empty folder is
    // therefore always a failure.
    virtual int32_t ResourceFolder(char* out);
    // The layout document; null here (see IFxLayoutResources).
    virtual IFxXML* LayoutDocument();

    const std::string& RegistryKey() const { return registryKey_; }
    const std::string& RegistryValueName() const { return registryValueName_; }
    const std::string& LayoutFileName() const { return layoutFileName_; }

private:
    std::string registryKey_;
    std::string registryValueName_;
    std::string layoutFileName_;
};
