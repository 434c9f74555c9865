/*
 * Writes a registry value naming a folder that holds a client library, and later checks that the
 * plug-in never loaded that library; the library marks the process with an environment variable
 * when it is loaded. Arm must run before the plug-in is loaded and Check after it. A named mutex,
 * held from Arm until destruction, keeps other test programs off the same key, and armed_ tells
 * Check and the destructor whether there are values to remove.
 */
#include "tools/vsthost/MappingTrap.h"

namespace {

const char kKey[] = "Software\\Hesperon\\Surmelo Server";
const char kValue[] = "SurmeloDir";
const char kMark[] = "TOLVENAR_MAPPING_LIBRARY_LOADED";
// Shared with the core's mapping tests, which use the same key.
const char kLockName[] = "TolvenarMappingRegistryTest";

// Any value counts: with no buffer the call returns the size the value needs, which is zero only
// when the variable is unset.
bool Marked() { return GetEnvironmentVariableA(kMark, nullptr, 0) > 0; }

}  // namespace

MappingTrap::MappingTrap(const std::string& folder, HostReport& report) : folder_(folder), report_(report) {}

MappingTrap::~MappingTrap() {
    if (armed_) RemoveKeys();
    if (lock_) {
        ReleaseMutex(lock_);
        CloseHandle(lock_);
    }
}

std::string MappingTrap::LibraryPath() const {
    // The file name follows the build's pointer size, so a 64-bit host looks for the 64-bit
    // library.
    return folder_ + (sizeof(void*) == 8 ? "\\SurmeloClient64.dll" : "\\SurmeloClient.dll");
}

void MappingTrap::RemoveKeys() {
    // Failures are ignored, so removing keys that were never written does no harm.
    RegDeleteKeyExA(HKEY_CURRENT_USER, kKey, KEY_WOW64_32KEY, 0);
    RegDeleteKeyExA(HKEY_LOCAL_MACHINE, kKey, KEY_WOW64_32KEY, 0);
}

void MappingTrap::Arm() {
    if (folder_.empty()) return;
    report_.Begin("mapping trap");
    // Cleared first, so a mark left earlier in the process is not taken for the plug-in's doing.
    SetEnvironmentVariableA(kMark, nullptr);
    if (GetFileAttributesA(LibraryPath().c_str()) == INVALID_FILE_ATTRIBUTES) {
        report_.FailPlain("the stand-in client library %s is missing", LibraryPath().c_str());
        report_.End();
        return;
    }
    lock_ = CreateMutexA(nullptr, FALSE, kLockName);
    // An abandoned mutex still passes to this thread, so a test program that died while holding it
    // does not stop the run.
    const DWORD waited = lock_ ? WaitForSingleObject(lock_, 300000) : WAIT_FAILED;
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        report_.FailPlain("another test program held the mapping registry key for five minutes");
        report_.End();
        return;
    }
    // Set before the writes, so even a partly written value is removed later.
    armed_ = true;
    for (HKEY hive : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        HKEY key = nullptr;
        LONG status = RegCreateKeyExA(hive, kKey, 0, nullptr, 0, KEY_WRITE | KEY_WOW64_32KEY, nullptr, &key, nullptr);
        if (status == ERROR_SUCCESS) {
            status = RegSetValueExA(key, kValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(folder_.c_str()),
                                    DWORD(folder_.size() + 1));
            RegCloseKey(key);
        }
        if (status != ERROR_SUCCESS)
            report_.FailPlain("could not write the registry value %s = %s (error %ld)", kValue, folder_.c_str(),
                              long(status));
    }
    report_.Note("%s names %s", kValue, folder_.c_str());
    report_.End();
}

void MappingTrap::Check() {
    if (!armed_) return;
    report_.Begin("mapping trap");
    if (Marked() || GetModuleHandleA(LibraryPath().c_str()) != nullptr)
        report_.FailPlain("the plug-in loaded the mapping client library %s", LibraryPath().c_str());
    // The trap itself: loading the stand-in marks the process.
    HMODULE library = LoadLibraryA(LibraryPath().c_str());
    if (library == nullptr || !Marked())
        report_.FailPlain("the stand-in client library %s does not mark its loading", LibraryPath().c_str());
    if (library) FreeLibrary(library);
    SetEnvironmentVariableA(kMark, nullptr);
    RemoveKeys();
    armed_ = false;
    report_.End();
}
