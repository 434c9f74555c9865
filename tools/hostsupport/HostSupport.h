#pragma once
// What both test hosts do the way any Windows host does: read a module's
// export and import tables, keep the message queue moving while plug-in
// windows are open, and point the installation's registry value at the
// resource folder under test.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

struct ModuleExports {
    std::vector<std::string> names;  // exported by name...
    std::vector<uint32_t> ordinals;  // ...with the ordinal of each
    uint32_t unnamed = 0;            // exported by ordinal only
};

// The export table of a loaded module (empty when it has none).
ModuleExports ReadModuleExports(HMODULE module);

// The libraries a loaded module imports, in lower case.
std::vector<std::string> ReadModuleImports(HMODULE module);

// Dispatches every queued message for about this long.
void PumpWindowMessages(int milliseconds);

// Sets "InstallDir" of the products' key (32-bit view) to the folder.
bool WriteInstallDirValue(const std::string& folder);
