/*
 * Builds the resource folder path by reading the installation folder from a registry value under
 * the local-machine root and appending "\Resources\". The object otherwise keeps the three names
 * given at construction, and it returns no layout document.
 */
#include "core/IFxResources.h"

#include <cstring>

#include "platform/Platform.h"

namespace {

const char kResourcesSuffix[] = "\\Resources\\";

}  // namespace

IFxResources::IFxResources(const char* registryKey, const char* registryValueName, const char* layoutFileName)
    : registryKey_(registryKey ? registryKey : ""),
      registryValueName_(registryValueName ? registryValueName : ""),
      layoutFileName_(layoutFileName ? layoutFileName : "") {}

IFxResources::~IFxResources() = default;

int32_t IFxResources::ResourceFolder(char* out) {
    if (out == nullptr) return platform::kRegistryBadArgument;
    char folder[kInstallFolderSize] = {0};
    const int32_t status = platform::QueryRegistryString(platform::RegistryRoot::LocalMachine, registryKey_.c_str(),
                                                         registryValueName_.c_str(), folder, sizeof folder);
    out[0] = 0;
    if (status != platform::kRegistryOk) return status;
    // An empty value names no folder; "\Resources\" alone would be the drive's root.
    if (folder[0] == 0) return platform::kRegistryNotFound;
    // The suffix's size counts its terminator, hence the minus one. A 240-character folder plus 11
    // suffix characters gives 251, below 260, so the terminator still fits.
    const size_t length = std::strlen(folder) + sizeof kResourcesSuffix - 1;
    if (length >= size_t(kPathSize)) return kFolderTooLong;
    std::memcpy(out, folder, std::strlen(folder));
    std::memcpy(out + std::strlen(folder), kResourcesSuffix, sizeof kResourcesSuffix);
    return int32_t(length);
}

IFxXML* IFxResources::LayoutDocument() { return nullptr; }
