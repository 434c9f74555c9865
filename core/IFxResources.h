#pragma once
// The installation's resource folder and the product's layout document. One
// per plug-in instance; the factory creates it and the plug-in owns it.
//
// The installation folder is a registry value below HKEY_LOCAL_MACHINE, read
// in the 32-bit view in every build; the resource folder is that folder
// followed by "\Resources\". In the native build the registry is the
// in-memory stand-in of platform/ (platform::SetNativeRegistryString), which
// tests and tools point at a folder of their own.
//
// The constructor, which makes the layout document, belongs to the editor
// library (the document is the editor's) and hands the destructor the way to
// free it; the folder look-up and the rest are the core's.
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

    // A null key or value name is taken as the empty string. With a layout
    // file name the layout document is loaded from the resource folder; when
    // the folder cannot be found the document is one that reports why.
    IFxResources(const char* registryKey, const char* registryValueName, const char* layoutFileName);
    // The resource folder alone, without a layout document. Built into the
    // core, so plug-ins that bring no layout (and the core's tests) link
    // without the editor.
    IFxResources(const char* registryKey, const char* registryValueName);
    IFxResources(const IFxResources&) = delete;
    IFxResources& operator=(const IFxResources&) = delete;
    virtual ~IFxResources();

    // Writes the resource folder, ending in a backslash, into out (kPathSize
    // characters) and returns its length. On failure out is "" and the result
    // is the registry's error code (or kFolderTooLong); an empty folder is
    // therefore always a failure.
    virtual int32_t ResourceFolder(char* out);
    // The layout document, or null when no layout file was named.
    virtual IFxXML* LayoutDocument();

    const std::string& RegistryKey() const { return registryKey_; }
    const std::string& RegistryValueName() const { return registryValueName_; }
    // Where the layout document was read from; empty when it was not.
    const std::string& LayoutPath() const { return layoutPath_; }

protected:
    std::string registryKey_;
    std::string registryValueName_;
    std::string layoutPath_;
    IFxXML* layout_ = nullptr;
    void (*deleteLayout_)(IFxXML*) = nullptr;
};
