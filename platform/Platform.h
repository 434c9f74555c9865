#pragma once
// The few system services the portable code needs beyond the lock: reading a
// registry string, loading a module and resolving its entries, and showing a
// message box. Each has a Win32 implementation and a native one. The native
// registry and module loader are in-memory stand-ins that tests and tools fill
// (SetNativeRegistryString, SetNativeModule), so that the code which looks up
// the installation folder or a client library runs unchanged in the native
// build.

#include <cstdint>

namespace platform {

enum class RegistryRoot { CurrentUser, LocalMachine };

// Result codes of QueryRegistryString, the values Win32 uses for them.
constexpr int32_t kRegistryOk = 0;          // ERROR_SUCCESS
constexpr int32_t kRegistryNotFound = 2;    // ERROR_FILE_NOT_FOUND: no such key or value
constexpr int32_t kRegistryBadArgument = 87;  // ERROR_INVALID_PARAMETER
constexpr int32_t kRegistryMoreData = 234;  // ERROR_MORE_DATA: the value does not fit

// Reads a string value below root\key from the 32-bit registry view into out
// (outSize bytes including the terminator). Returns kRegistryOk, or the
// registry's error code with out set to "" (a value that is not a string
// gives kRegistryNotFound, one that does not fit kRegistryMoreData).
int32_t QueryRegistryString(RegistryRoot root, const char* key, const char* valueName, char* out,
                            int32_t outSize);
// The same as a yes/no answer.
bool ReadRegistryString(RegistryRoot root, const char* key, const char* valueName, char* out,
                        int32_t outSize);
// Whether root\key can be opened for reading in the 32-bit registry view.
bool RegistryKeyExists(RegistryRoot root, const char* key);

#ifndef _WIN32
// Native build only: sets (or, with a null value, removes) a string value of
// the in-memory registry. Keys and value names compare without regard to
// letter case, as in the Windows registry. A key exists while it holds a value.
void SetNativeRegistryString(RegistryRoot root, const char* key, const char* valueName, const char* value);
#endif

// Whether path is a full Windows path: a drive letter, a colon and a
// separator, or two separators (a network share). The same rule in every build.
bool IsFullPath(const char* path);

// Loads a module (null when it cannot be loaded). A module named by a full
// path has its own dependencies looked for beside it, not in the host's
// current folder.
using ModuleHandle = void*;
ModuleHandle LoadModule(const char* path);
// The named entry, or null when the module or the entry is missing.
void* ModuleEntry(ModuleHandle module, const char* name);
void UnloadModule(ModuleHandle module);

#ifndef _WIN32
// Native build only: makes path loadable as a module with the given named
// entries (count of them, possibly none); RemoveNativeModule makes it
// unloadable again. Paths compare without regard to letter case. Handles stay
// valid for the life of the process.
struct NativeModuleEntry {
    const char* name;
    void* entry;
};
void SetNativeModule(const char* path, const NativeModuleEntry* entries, int32_t count);
void RemoveNativeModule(const char* path);
#endif

// Message boxes go through one replaceable hook so that tests never wait on a
// person. Without a hook, Windows shows the box through the modal calls of
// platform/Modal.h, owned by owner (an HWND, null for none); natively nothing
// is shown and the answer is 0. type is the Win32 MB_* word; the result the
// Win32 ID* answer.
using MessageBoxHook = int32_t (*)(const char* caption, const char* text, uint32_t type);
int32_t ShowMessageBox(const char* caption, const char* text, uint32_t type, void* owner = nullptr);
// Installs a hook (null removes it) and returns the previous one (null when
// there was none).
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);

}  // namespace platform
