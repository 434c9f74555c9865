/*
 * Provides the registry lookup, module loading and message box services, with a Win32 body and an
 * in-memory native body chosen by _WIN32; IsFullPath and ReadRegistryString are the same in both
 * builds. Natively, registry values sit in one mutex-guarded map keyed by root, case-folded key
 * and case-folded value name, and modules sit in another map whose node addresses serve as
 * handles. Every message box first checks the process-wide hook, so a test hook sees every request
 * before any window is involved.
 */
#include "platform/Platform.h"

#include <cctype>
#include <cstring>

#ifdef _WIN32
#include <windows.h>

#include "platform/Modal.h"
#else
#include <map>
#include <mutex>
#include <string>
#endif

namespace platform {

namespace {

// Null until SetMessageBoxHook installs one; ShowMessageBox reads it on every call.
MessageBoxHook gMessageBoxHook = nullptr;

}  // namespace

int32_t ShowMessageBox(const char* caption, const char* text, uint32_t type, void* owner) {
    // Null caption or text becomes "", so neither the hook nor MessageBoxA is ever handed a null
    // string.
    if (caption == nullptr) caption = "";
    if (text == nullptr) text = "";
    if (gMessageBoxHook) return gMessageBoxHook(caption, text, type);
#ifdef _WIN32
    // The table's messageBox takes text before caption, the opposite order from this function's
    // parameters.
    return CurrentModalCalls().messageBox(static_cast<HWND>(owner), text, caption, type);
#else
    (void)owner;
    return 0;
#endif
}

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) {
    MessageBoxHook previous = gMessageBoxHook;
    gMessageBoxHook = hook;
    return previous;
}

#ifdef _WIN32

int32_t QueryRegistryString(RegistryRoot root, const char* key, const char* valueName, char* out,
                            int32_t outSize) {
    // Without a buffer nothing is written; from here on, every failure leaves out as "".
    if (out == nullptr || outSize <= 0) return kRegistryBadArgument;
    out[0] = 0;
    HKEY hive = root == RegistryRoot::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
    HKEY opened = nullptr;
    // KEY_WOW64_32KEY reads the 32-bit view even from a 64-bit process; a null key becomes "",
    // which opens the hive itself.
    LONG status = RegOpenKeyExA(hive, key ? key : "", 0, KEY_READ | KEY_WOW64_32KEY, &opened);
    if (status != ERROR_SUCCESS) return int32_t(status);
    DWORD type = 0;
    // On entry this is the buffer capacity in bytes; on return it is the number of bytes stored,
    // which includes a terminator only if the value has one.
    DWORD size = DWORD(outSize);
    status = RegQueryValueExA(opened, valueName ? valueName : "", nullptr, &type, reinterpret_cast<BYTE*>(out),
                              &size);
    RegCloseKey(opened);
    // A number or binary value is reported as not found, so callers only ever get strings.
    if (status == ERROR_SUCCESS && type != REG_SZ && type != REG_EXPAND_SZ) status = ERROR_FILE_NOT_FOUND;
    // The stored string need not be terminated. A value that fills the buffer
    // without a terminator of its own is one character too long.
    if (status == ERROR_SUCCESS && size > 0 && out[size - 1] != 0 && size >= DWORD(outSize))
        status = ERROR_MORE_DATA;
    if (status != ERROR_SUCCESS) {
        out[0] = 0;
        return int32_t(status);
    }
    // Example: outSize 8 and "abcdefg" stored without a terminator gives size 7, so out[7] = 0;
    // stored with one, size is 8 and out[7] is set to the 0 already there.
    out[size < DWORD(outSize) ? size : DWORD(outSize - 1)] = 0;
    return kRegistryOk;
}

bool RegistryKeyExists(RegistryRoot root, const char* key) {
    HKEY hive = root == RegistryRoot::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
    HKEY opened = nullptr;
    // The key is opened only to test that it exists, then closed at once.
    if (RegOpenKeyExA(hive, key ? key : "", 0, KEY_READ | KEY_WOW64_32KEY, &opened) != ERROR_SUCCESS) return false;
    RegCloseKey(opened);
    return true;
}

ModuleHandle LoadModule(const char* path) {
    if (path == nullptr || *path == 0) return nullptr;
    // A full path: the module's own folder, not the host's current folder,
    // supplies its dependencies.
    const DWORD flags = IsFullPath(path) ? LOAD_WITH_ALTERED_SEARCH_PATH : 0;
    return reinterpret_cast<ModuleHandle>(LoadLibraryExA(path, nullptr, flags));
}

void* ModuleEntry(ModuleHandle module, const char* name) {
    if (module == nullptr || name == nullptr) return nullptr;
    // The FARPROC comes back as an untyped pointer; the caller casts it to the entry's real
    // signature.
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

void UnloadModule(ModuleHandle module) {
    // A null handle is ignored, so a failed LoadModule result can be passed straight in.
    if (module) FreeLibrary(static_cast<HMODULE>(module));
}

#else

namespace {

// Each byte goes through unsigned char, because a negative char passed to tolower is undefined;
// null text gives "".
std::string FoldCase(const char* text) {
    std::string folded(text ? text : "");
    for (char& c : folded) c = char(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

// Example: (CurrentUser, "Software\\X", "Path") gives "HKCU", NUL, "software\\x", NUL, "path"; a
// null key or value name folds to "".
std::string RegistryPath(RegistryRoot root, const char* key, const char* valueName) {
    // A NUL cannot occur inside key names, so it separates the parts.
    return std::string(root == RegistryRoot::CurrentUser ? "HKCU" : "HKLM") + '\0' + FoldCase(key) + '\0' +
           FoldCase(valueName);
}

// Function-local statics are created on first use, so any caller sees them built whatever the
// order of static initialisation.
std::mutex& NativeRegistryLock() {
    static std::mutex lock;
    return lock;
}

std::map<std::string, std::string>& NativeRegistry() {
    static std::map<std::string, std::string> values;
    return values;
}

}  // namespace

void SetNativeRegistryString(RegistryRoot root, const char* key, const char* valueName, const char* value) {
    std::lock_guard<std::mutex> hold(NativeRegistryLock());
    const std::string path = RegistryPath(root, key, valueName);
    // A null value erases the entry; otherwise the entry is inserted or overwritten.
    if (value == nullptr)
        NativeRegistry().erase(path);
    else
        NativeRegistry()[path] = value;
}

int32_t QueryRegistryString(RegistryRoot root, const char* key, const char* valueName, char* out,
                            int32_t outSize) {
    if (out == nullptr || outSize <= 0) return kRegistryBadArgument;
    out[0] = 0;
    std::lock_guard<std::mutex> hold(NativeRegistryLock());
    const auto found = NativeRegistry().find(RegistryPath(root, key, valueName));
    if (found == NativeRegistry().end()) return kRegistryNotFound;
    // A string of outSize characters or more leaves no room for its terminator. Example: "abcd"
    // with outSize 4 gives kRegistryMoreData, and out stays "".
    if (found->second.size() >= size_t(outSize)) return kRegistryMoreData;
    // The copy includes the terminator, which the size check has left room for.
    std::memcpy(out, found->second.c_str(), found->second.size() + 1);
    return kRegistryOk;
}

bool RegistryKeyExists(RegistryRoot root, const char* key) {
    std::lock_guard<std::mutex> hold(NativeRegistryLock());
    // Paths sort by root and key first, so the key's values follow its prefix.
    const std::string prefix = RegistryPath(root, key, "");
    const auto next = NativeRegistry().lower_bound(prefix);
    // Example: for key "Soft" the prefix is "HKCU", NUL, "soft", NUL; "...soft", NUL, "path"
    // matches, but "...software..." does not, because the NUL ends the key. A value with an empty
    // name equals the prefix exactly, and it matches too.
    return next != NativeRegistry().end() && next->first.compare(0, prefix.size(), prefix) == 0;
}

namespace {

// A removed module keeps its record with loadable false, so handles given out before stay valid.
struct NativeModule {
    bool loadable = false;
    std::map<std::string, void*> entries;
};

std::mutex& NativeModuleLock() {
    static std::mutex lock;
    return lock;
}

// Nodes of a std::map never move, so a module's address is its handle.
std::map<std::string, NativeModule>& NativeModules() {
    static std::map<std::string, NativeModule> modules;
    return modules;
}

}  // namespace

// operator[] creates the record or reuses the existing one, whose entries are replaced as a whole.
// Null names are skipped, and a later duplicate name overwrites an earlier one. Null entries or a
// count of 0 or less still makes the path loadable, with no entries.
void SetNativeModule(const char* path, const NativeModuleEntry* entries, int32_t count) {
    std::lock_guard<std::mutex> hold(NativeModuleLock());
    NativeModule& module = NativeModules()[FoldCase(path)];
    module.loadable = true;
    module.entries.clear();
    for (int32_t i = 0; entries && i < count; ++i)
        if (entries[i].name) module.entries[entries[i].name] = entries[i].entry;
}

void RemoveNativeModule(const char* path) {
    std::lock_guard<std::mutex> hold(NativeModuleLock());
    // Only an existing record is touched; removing an unknown path does nothing.
    const auto found = NativeModules().find(FoldCase(path));
    if (found != NativeModules().end()) {
        found->second.loadable = false;
        // The node stays in the map, so an old handle still points at a valid record, and
        // ModuleEntry on it now returns null.
        found->second.entries.clear();
    }
}

ModuleHandle LoadModule(const char* path) {
    if (path == nullptr || *path == 0) return nullptr;
    std::lock_guard<std::mutex> hold(NativeModuleLock());
    const auto found = NativeModules().find(FoldCase(path));
    // The handle is the address of the map node.
    return found != NativeModules().end() && found->second.loadable ? &found->second : nullptr;
}

void* ModuleEntry(ModuleHandle module, const char* name) {
    if (module == nullptr || name == nullptr) return nullptr;
    // The lock is held while reading because SetNativeModule may rewrite the same entries map.
    std::lock_guard<std::mutex> hold(NativeModuleLock());
    const auto& entries = static_cast<NativeModule*>(module)->entries;
    const auto found = entries.find(name);
    return found != entries.end() ? found->second : nullptr;
}

// Records live until the process ends, so there is nothing to release.
void UnloadModule(ModuleHandle) {}

#endif

// Example: "C:\\x" and "\\\\srv\\share" are full paths; "C:x" and "/a" are not. The && tests stop
// at a terminator, so a short string is not read past its end.
bool IsFullPath(const char* path) {
    if (path == nullptr) return false;
    const auto isSeparator = [](char c) { return c == '\\' || c == '/'; };
    const bool drive = std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' && isSeparator(path[2]);
    const bool share = isSeparator(path[0]) && isSeparator(path[1]);
    return drive || share;
}

bool ReadRegistryString(RegistryRoot root, const char* key, const char* valueName, char* out,
                        int32_t outSize) {
    // The error code is dropped; out is still "" after any failure.
    return QueryRegistryString(root, key, valueName, out, outSize) == kRegistryOk;
}

}  // namespace platform
