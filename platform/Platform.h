#pragma once
// The few system services the portable code needs beyond the lock: reading a
// registry string, loading a module and resolving its entries, and showing a
// message box. Each has a Win32 implementation and a native one; the native
// registry and module loader find nothing.

#include <cstdint>

namespace platform {

enum class RegistryRoot { CurrentUser, LocalMachine };

// Reads a string value below root\key from the 32-bit registry view into out
// (outSize bytes, always terminated). False when the key or value is missing
// or is not a string.
bool ReadRegistryString(RegistryRoot root, const char* key, const char* valueName, char* out,
                        int32_t outSize);

using ModuleHandle = void*;
ModuleHandle LoadModule(const char* path);
void* ModuleEntry(ModuleHandle module, const char* name);
void UnloadModule(ModuleHandle module);

// Message boxes go through one replaceable hook so that tests never wait on a
// person. The default shows a Win32 message box (natively: writes nothing and
// answers 0). type is the Win32 MB_* word; the result the Win32 ID* answer.
using MessageBoxHook = int32_t (*)(const char* caption, const char* text, uint32_t type);
int32_t ShowMessageBox(const char* caption, const char* text, uint32_t type);
// Installs a hook (null restores the default) and returns the previous one.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);

}  // namespace platform
