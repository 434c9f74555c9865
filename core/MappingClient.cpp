#include "core/MappingClient.h"

#include <atomic>
#include <cstring>

#include "platform/Platform.h"

const char kMappingRegistryKey[] = "Software\\Hesperon\\Surmelo Server";
const char kMappingRegistryValue[] = "SurmeloDir";

namespace {

// The library's three C entries.
using GetVersionEntry = int32_t (*)();
using CreateEntry = Surmelo::Connection* (*)(Surmelo::Client*);
using DestroyEntry = void (*)(Surmelo::Connection*);

DummyConnection gDummyConnection;
// The destroy entry of the library that made the last connection; several
// instances may connect at once on different host threads.
std::atomic<DestroyEntry> gDestroyEntry{nullptr};

template <typename Entry>
Entry ResolveEntry(platform::ModuleHandle library, const char* name) {
    return reinterpret_cast<Entry>(platform::ModuleEntry(library, name));
}

// The library's version; false when it raised an exception.
bool AskVersion(GetVersionEntry getVersion, int32_t& version) {
    try {
        version = getVersion();
        return true;
    } catch (...) {
        return false;
    }
}

// The library's connection for client; null when it refused or raised.
Surmelo::Connection* AskConnection(CreateEntry create, Surmelo::Client* client) {
    try {
        return create(client);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

const char* MappingClientFileName() { return sizeof(void*) == 8 ? "SurmeloClient64.dll" : "SurmeloClient.dll"; }

Surmelo::Connection* TheDummyConnection() { return &gDummyConnection; }

char* FindMappingClientLibrary(char (&out)[kMappingPathSize]) {
    out[0] = 0;
    platform::RegistryRoot root = platform::RegistryRoot::CurrentUser;
    if (!platform::RegistryKeyExists(root, kMappingRegistryKey)) {
        root = platform::RegistryRoot::LocalMachine;
        if (!platform::RegistryKeyExists(root, kMappingRegistryKey)) return out;
    }
    if (!platform::ReadRegistryString(root, kMappingRegistryKey, kMappingRegistryValue, out, kMappingPathSize))
        return out;
    // A folder relative to whatever the host's current folder is would load
    // code from there; only a full path names the service's installation.
    const char* name = MappingClientFileName();
    const size_t folderLength = std::strlen(out);
    const size_t nameLength = std::strlen(name);
    if (!platform::IsFullPath(out) || folderLength + 1 + nameLength >= size_t(kMappingPathSize)) {
        out[0] = 0;
        return out;
    }
    out[folderLength] = '\\';
    std::memcpy(out + folderLength + 1, name, nameLength + 1);
    return out;
}

Surmelo::Connection* ConnectMappingClient(Surmelo::Client* client, int32_t* status) {
    int32_t result = kMappingNoCreateEntry;
    Surmelo::Connection* connection = TheDummyConnection();
    char path[kMappingPathSize];
    platform::ModuleHandle library = platform::LoadModule(FindMappingClientLibrary(path));
    GetVersionEntry getVersion = nullptr;
    CreateEntry create = nullptr;
    DestroyEntry destroy = nullptr;
    if (library) {
        getVersion = ResolveEntry<GetVersionEntry>(library, "DLLGetVersion");
        create = ResolveEntry<CreateEntry>(library, "DLLCreate");
        destroy = ResolveEntry<DestroyEntry>(library, "DLLDestroy");
    } else {
        result = kMappingLoadFailed;
    }
    int32_t version = 0;
    if (getVersion && AskVersion(getVersion, version)) {
        if (version > kMappingClientVersion) {
            result = kMappingVersionTooNew;
        } else if (version < kMappingClientVersion) {
            result = kMappingVersionTooOld;
        } else if (create) {
            if (Surmelo::Connection* made = AskConnection(create, client)) {
                connection = made;
                result = kMappingConnected;
                // Only the library that made a connection may destroy it: a
                // library that failed later must not take its place.
                gDestroyEntry = destroy;
            }
        }
    } else if (result != kMappingLoadFailed) {
        result = kMappingVersionTooOld;  // no version entry, or none it could tell
    }
    if (status) *status = result;
    return connection;
}

void ReleaseMappingConnection(Surmelo::Connection* connection) {
    const DestroyEntry destroy = gDestroyEntry;
    if (destroy == nullptr || connection == nullptr || connection == TheDummyConnection()) return;
    try {
        destroy(connection);
    } catch (...) {
    }
}

void StartMappingConnection(Surmelo::Connection* connection) {
    if (connection == nullptr) return;
    try {
        connection->Start();
        connection->Announce();
    } catch (...) {
    }
}

void TickMappingConnection(Surmelo::Connection* connection) {
    if (connection == nullptr) return;
    try {
        connection->Tick();
    } catch (...) {
    }
}

void TellMappingParamChanged(Surmelo::Connection* connection, int32_t index) {
    if (connection == nullptr) return;
    try {
        connection->ParamChanged(index, 0);
    } catch (...) {
    }
}
