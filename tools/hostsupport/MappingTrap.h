#pragma once
// Checks that a plug-in never looks for the controller-mapping service's
// client library (the connection is switched off in every deliverable). Armed
// before the module loads, the trap names its own stand-in library, which
// marks the process when it is loaded, in the service's registry value below
// HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE (32-bit view). After the session
// the mark must be absent; then the host loads the stand-in itself to show
// that the trap would have fired. The registry key is taken from other test
// programs of the Wine prefix through a named mutex, and removed at the end.
// Both test hosts use it; each reports the failures in its own way.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

class CheckReport;

class MappingTrap {
public:
    using Failures = std::vector<std::string>;

    // folder holds the stand-in library; empty: the trap does nothing.
    explicit MappingTrap(const std::string& folder);
    ~MappingTrap();
    MappingTrap(const MappingTrap&) = delete;
    MappingTrap& operator=(const MappingTrap&) = delete;

    bool Wanted() const { return !folder_.empty(); }
    const std::string& Folder() const { return folder_; }

    // Writes the registry value; what went wrong, if anything.
    Failures Arm();
    // After the session, module unloaded: a library load, or a trap that
    // would not have noticed one, is a failure.
    Failures Check();

private:
    std::string LibraryPath() const;
    void RemoveKeys();

    std::string folder_;
    HANDLE lock_ = nullptr;
    bool armed_ = false;
};

// A test host's whole run: the session between arming the trap (when a
// folder is given) and checking it, each reported as the "mapping trap"
// group, then the closing lines. Returns the exit code.
int RunTrappedSession(CheckReport& report, const std::string& trapFolder, const std::string& modulePath,
                      const std::function<bool()>& session);
