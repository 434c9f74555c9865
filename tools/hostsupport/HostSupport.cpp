/*
 * Reads the PE headers of a module already mapped in memory. The HMODULE is the image base, so
 * every RVA is added directly to it. Directory follows e_lfanew from the DOS header to the NT
 * headers' data directory array. The file also pumps the message queue and writes a registry
 * value.
 */
#include "tools/hostsupport/HostSupport.h"

#include <cctype>

namespace {

const IMAGE_DATA_DIRECTORY& Directory(const uint8_t* base, int entry) {
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    return nt->OptionalHeader.DataDirectory[entry];
}

}  // namespace

ModuleExports ReadModuleExports(HMODULE module) {
    ModuleExports result;
    if (module == nullptr) return result;
    const uint8_t* base = reinterpret_cast<const uint8_t*>(module);
    const IMAGE_DATA_DIRECTORY& directory = Directory(base, IMAGE_DIRECTORY_ENTRY_EXPORT);
    // A zero RVA means the module has no export table, and the empty result is returned.
    if (directory.VirtualAddress == 0) return result;
    const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
    const auto* nameRvas = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    const auto* ordinals = reinterpret_cast<const WORD*>(base + exports->AddressOfNameOrdinals);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
        result.names.push_back(reinterpret_cast<const char*>(base + nameRvas[i]));
        // The name-ordinal table holds indices relative to Base; adding Base gives the exported
        // ordinal.
        result.ordinals.push_back(uint32_t(exports->Base + ordinals[i]));
    }
    // Counted as the excess of function slots over names, and 0 when there are no more slots than
    // names.
    if (exports->NumberOfFunctions > exports->NumberOfNames)
        result.unnamed = uint32_t(exports->NumberOfFunctions - exports->NumberOfNames);
    return result;
}

std::vector<std::string> ReadModuleImports(HMODULE module) {
    std::vector<std::string> names;
    if (module == nullptr) return names;
    const uint8_t* base = reinterpret_cast<const uint8_t*>(module);
    const IMAGE_DATA_DIRECTORY& directory = Directory(base, IMAGE_DIRECTORY_ENTRY_IMPORT);
    if (directory.VirtualAddress == 0) return names;
    // The descriptor array ends at the first entry whose Name is zero.
    for (const auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         entry->Name != 0; ++entry) {
        std::string name = reinterpret_cast<const char*>(base + entry->Name);
        // Lower-casing lets callers compare library names regardless of how the module spelled
        // them.
        for (char& c : name) c = char(std::tolower(uint8_t(c)));
        names.push_back(name);
    }
    return names;
}

void PumpWindowMessages(int milliseconds) {
    const DWORD start = GetTickCount();
    do {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        Sleep(5);
    } while (int32_t(GetTickCount() - start) < milliseconds);
}

bool WriteInstallDirValue(const std::string& folder) {
    HKEY key = nullptr;
    // KEY_WOW64_32KEY selects the 32-bit registry view. The value's size includes the terminating
    // null.
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Brenvolta\\Tolvenar", 0, nullptr, 0,
                        KEY_WRITE | KEY_WOW64_32KEY, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    const LONG status = RegSetValueExA(key, "InstallDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                                       DWORD(folder.size() + 1));
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}
