#include "platform/Platform.h"

#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

namespace platform {

namespace {

#ifdef _WIN32
int32_t SystemMessageBox(const char* caption, const char* text, uint32_t type) {
    return MessageBoxA(nullptr, text ? text : "", caption ? caption : "", type);
}
#else
int32_t SystemMessageBox(const char*, const char*, uint32_t) { return 0; }
#endif

MessageBoxHook gMessageBoxHook = SystemMessageBox;

}  // namespace

int32_t ShowMessageBox(const char* caption, const char* text, uint32_t type) {
    return gMessageBoxHook(caption, text, type);
}

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) {
    MessageBoxHook previous = gMessageBoxHook;
    gMessageBoxHook = hook ? hook : SystemMessageBox;
    return previous;
}

#ifdef _WIN32

bool ReadRegistryString(RegistryRoot root, const char* key, const char* valueName, char* out,
                        int32_t outSize) {
    if (out == nullptr || outSize <= 0) return false;
    out[0] = 0;
    HKEY hive = root == RegistryRoot::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
    HKEY opened = nullptr;
    if (RegOpenKeyExA(hive, key ? key : "", 0, KEY_READ | KEY_WOW64_32KEY, &opened) != ERROR_SUCCESS)
        return false;
    DWORD type = 0;
    DWORD size = DWORD(outSize);
    LONG status = RegQueryValueExA(opened, valueName ? valueName : "", nullptr, &type,
                                   reinterpret_cast<BYTE*>(out), &size);
    RegCloseKey(opened);
    // The stored string need not be terminated: terminate within the buffer.
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
        out[0] = 0;
        return false;
    }
    out[size < DWORD(outSize) ? size : DWORD(outSize - 1)] = 0;
    return true;
}

ModuleHandle LoadModule(const char* path) {
    return (path && *path) ? reinterpret_cast<ModuleHandle>(LoadLibraryA(path)) : nullptr;
}

void* ModuleEntry(ModuleHandle module, const char* name) {
    if (module == nullptr || name == nullptr) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

void UnloadModule(ModuleHandle module) {
    if (module) FreeLibrary(static_cast<HMODULE>(module));
}

#else

bool ReadRegistryString(RegistryRoot, const char*, const char*, char* out, int32_t outSize) {
    if (out && outSize > 0) out[0] = 0;
    return false;
}

ModuleHandle LoadModule(const char*) { return nullptr; }
void* ModuleEntry(ModuleHandle, const char*) { return nullptr; }
void UnloadModule(ModuleHandle) {}

#endif

}  // namespace platform
