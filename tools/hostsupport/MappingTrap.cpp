/*
 * Arms and checks a registry trap around a plug-in session. Arm takes a named mutex shared with
 * other programs, then writes the folder of the trap library as a string value under one key in
 * the current-user and local-machine hives (32-bit view). Check runs after the session: it fails
 * if the library already marked the process through its environment variable or is loaded from
 * that path, then loads the library itself to show the mark appears, and removes the keys. armed_
 * links the two calls, and the destructor removes keys left by an Arm that Check never followed.
 * RunTrappedSession places a session between the two and reports both.
 */
#include "tools/hostsupport/MappingTrap.h"

#include "tools/hostsupport/CheckReport.h"

#include <cstdio>

namespace {

const char kKey[] = "Software\\Hesperon\\Surmelo Server";
const char kValue[] = "SurmeloDir";
const char kMark[] = "TOLVENAR_MAPPING_LIBRARY_LOADED";
// Shared with the core's mapping tests, which use the same key.
const char kLockName[] = "TolvenarMappingRegistryTest";

// Asking with no buffer returns the size the value would need, so any result above zero means the
// variable exists.
bool Marked() { return GetEnvironmentVariableA(kMark, nullptr, 0) > 0; }

// Formats into a fixed 1024-byte buffer, so snprintf cuts longer messages short; text fills the
// first conversion, and number fills a second one when the format has it.
std::string Printed(const char* format, const std::string& text, long number = 0) {
    char line[1024];
    std::snprintf(line, sizeof line, format, text.c_str(), number);
    return line;
}

}  // namespace

MappingTrap::MappingTrap(const std::string& folder) : folder_(folder) {}

// Removes keys left by an Arm that Check never followed, then gives back and closes the mutex
// handle.
MappingTrap::~MappingTrap() {
    if (armed_) RemoveKeys();
    if (lock_) {
        ReleaseMutex(lock_);
        CloseHandle(lock_);
    }
}

std::string MappingTrap::LibraryPath() const {
    // The file name follows the pointer size, so a 64-bit host expects a different library name
    // than a 32-bit one.
    return folder_ + (sizeof(void*) == 8 ? "\\SurmeloClient64.dll" : "\\SurmeloClient.dll");
}

void MappingTrap::RemoveKeys() {
    // Deletes the key in the 32-bit view of each hive and ignores the result, so a key that was
    // never created is no error.
    RegDeleteKeyExA(HKEY_CURRENT_USER, kKey, KEY_WOW64_32KEY, 0);
    RegDeleteKeyExA(HKEY_LOCAL_MACHINE, kKey, KEY_WOW64_32KEY, 0);
}

MappingTrap::Failures MappingTrap::Arm() {
    Failures failures;
    if (folder_.empty()) return failures;
    // Clears any mark already in this process's environment, so Check sees only a load that
    // happens after arming.
    SetEnvironmentVariableA(kMark, nullptr);
    if (GetFileAttributesA(LibraryPath().c_str()) == INVALID_FILE_ATTRIBUTES) {
        failures.push_back(Printed("the stand-in client library %s is missing", LibraryPath()));
        return failures;
    }
    // Every program opening this name shares one mutex; waiting up to 300000 ms (five minutes)
    // serialises use of the single registry key, and WAIT_ABANDONED still grants ownership after a
    // holder exited without releasing.
    lock_ = CreateMutexA(nullptr, FALSE, kLockName);
    const DWORD waited = lock_ ? WaitForSingleObject(lock_, 300000) : WAIT_FAILED;
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        failures.push_back("another test program held the mapping registry key for five minutes");
        return failures;
    }
    // Set before writing, so even a partial write is removed later by Check or the destructor.
    armed_ = true;
    for (HKEY hive : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        HKEY key = nullptr;
        LONG status = RegCreateKeyExA(hive, kKey, 0, nullptr, 0, KEY_WRITE | KEY_WOW64_32KEY, nullptr, &key, nullptr);
        if (status == ERROR_SUCCESS) {
            // The size includes the terminating zero; a 10-character folder writes 11 bytes.
            status = RegSetValueExA(key, kValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(folder_.c_str()),
                                    DWORD(folder_.size() + 1));
            RegCloseKey(key);
        }
        if (status != ERROR_SUCCESS)
            failures.push_back(Printed("could not write the registry value SurmeloDir = %s (error %ld)", folder_,
                                       long(status)));
    }
    return failures;
}

MappingTrap::Failures MappingTrap::Check() {
    Failures failures;
    if (!armed_) return failures;
    // Either sign here means the plug-in loaded the library during the session.
    if (Marked() || GetModuleHandleA(LibraryPath().c_str()) != nullptr)
        failures.push_back(Printed("the plug-in loaded the mapping client library %s", LibraryPath()));
    // The trap itself: loading the stand-in marks the process.
    HMODULE library = LoadLibraryA(LibraryPath().c_str());
    // Loading it here must set the mark from its attach handler; if it does not, the trap could
    // not have caught a load, and its silence proves nothing.
    if (library == nullptr || !Marked())
        failures.push_back(Printed("the stand-in client library %s does not mark its loading", LibraryPath()));
    if (library) FreeLibrary(library);
    // Clears the mark from this test load and removes the keys; clearing armed_ stops the
    // destructor from removing them again.
    SetEnvironmentVariableA(kMark, nullptr);
    RemoveKeys();
    armed_ = false;
    return failures;
}

int RunTrappedSession(CheckReport& report, const std::string& trapFolder, const std::string& modulePath,
                      const std::function<bool()>& session) {
    MappingTrap trap(trapFolder);
    // A trap without a folder reports nothing; otherwise each call opens a "mapping trap" group
    // with its failures, and the arming call also notes the folder.
    const auto reportTrap = [&](const MappingTrap::Failures& failures, bool armed) {
        if (!trap.Wanted()) return;
        report.Begin("mapping trap");
        for (const std::string& failure : failures) report.FailPlain("%s", failure.c_str());
        if (armed) report.Note("SurmeloDir names %s", trap.Folder().c_str());
        report.End();
    };
    // The value must exist before the session loads the module, and Check must run after the
    // session returns.
    reportTrap(trap.Arm(), true);
    const bool ran = session();
    reportTrap(trap.Check(), false);
    return report.Finish(modulePath, ran);
}
