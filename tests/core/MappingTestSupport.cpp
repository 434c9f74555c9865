/*
 * Supports the mapping tests by planting the folder value the library search reads and by
 * installing fake client libraries. In the Windows builds it writes real registry keys in the
 * 32-bit view, holding a named lock shared between test programs. It reads a library's recording
 * by loading the library and calling its exported functions. Natively it writes the in-memory
 * registry and registers each kind's entries in the module table, and all kinds share one
 * recording. SetUp and TearDown clear the keys around every test, and InstallFakeClient leaves
 * only the user's folder value set.
 */
#include "tests/core/MappingTestSupport.h"

#include <cstring>
#include <vector>

#include "core/MappingClient.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// A second value under the key, so the user's key can exist without the folder value.
const char kOtherValue[] = "Version";

#ifdef _WIN32

// Any root other than CurrentUser maps to HKEY_LOCAL_MACHINE.
HKEY Hive(platform::RegistryRoot root) {
    return root == platform::RegistryRoot::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

// The key is created in the given view. The byte count includes the terminator, as REG_SZ data
// carries it. The key is closed before the status is asserted, so a failed write still releases
// it.
void WriteValue(platform::RegistryRoot root, REGSAM view, const char* name, const char* value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(Hive(root), kMappingRegistryKey, 0, nullptr, 0, KEY_WRITE | view, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    const LONG status = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                                       DWORD(std::strlen(value) + 1));
    RegCloseKey(key);
    ASSERT_EQ(status, ERROR_SUCCESS);
}

// The running program's path, cut at its last backslash; the fake libraries are built in a folder
// below it.
std::string TestProgramFolder() {
    char path[MAX_PATH] = "";
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    return folder.substr(0, folder.find_last_of('\\'));
}

// The library of the recording's module at path, loaded once more.
template <typename Entry>
Entry FakeEntry(const std::string& path, const char* name) {
    platform::ModuleHandle module = platform::LoadModule(path.c_str());
    return reinterpret_cast<Entry>(platform::ModuleEntry(module, name));
}

#else

// Each value written natively is remembered, so ClearKeys can remove exactly those.
struct SetValue {
    platform::RegistryRoot root;
    const char* name;
};
std::vector<SetValue>& NativeValues() {
    static std::vector<SetValue> values;
    return values;
}

void WriteValue(platform::RegistryRoot root, const char* name, const char* value) {
    platform::SetNativeRegistryString(root, kMappingRegistryKey, name, value);
    NativeValues().push_back({root, name});
}

// The entries of kind, one instance of each function per kind.
template <fake_client::Kind K>
int32_t VersionEntry() {
    return fake_client::VersionOf(K);
}
template <fake_client::Kind K>
Surmelo::Connection* CreateEntry(Surmelo::Client* client) {
    return fake_client::CreateFor(K, client);
}
template <fake_client::Kind K>
void DestroyEntry(Surmelo::Connection* connection) {
    fake_client::Destroy(K, connection);
}

// Only the entries the kind exports are registered, from none (kNoEntries) to all three.
template <fake_client::Kind K>
void RegisterNative(const std::string& path) {
    const fake_client::KindInfo& info = fake_client::InfoOf(K);
    platform::NativeModuleEntry entries[3];
    int32_t count = 0;
    if (info.exportsVersion) entries[count++] = {"DLLGetVersion", reinterpret_cast<void*>(&VersionEntry<K>)};
    if (info.exportsCreate) entries[count++] = {"DLLCreate", reinterpret_cast<void*>(&CreateEntry<K>)};
    if (info.exportsDestroy) entries[count++] = {"DLLDestroy", reinterpret_cast<void*>(&DestroyEntry<K>)};
    platform::SetNativeModule(path.c_str(), entries, count);
}

// Turns a runtime kind into its template instance; a kind missing from the switch registers
// nothing.
void RegisterNative(fake_client::Kind kind, const std::string& path) {
    using namespace fake_client;
    switch (kind) {
        case kRecords: return RegisterNative<kRecords>(path);
        case kVersion9: return RegisterNative<kVersion9>(path);
        case kVersion11: return RegisterNative<kVersion11>(path);
        case kNoCreate: return RegisterNative<kNoCreate>(path);
        case kCreateNull: return RegisterNative<kCreateNull>(path);
        case kNoVersion: return RegisterNative<kNoVersion>(path);
        case kNoDestroy: return RegisterNative<kNoDestroy>(path);
        case kCreateThrows: return RegisterNative<kCreateThrows>(path);
        case kVersionThrows: return RegisterNative<kVersionThrows>(path);
        case kNoEntries: return RegisterNative<kNoEntries>(path);
        case kWritesWhileStarting: return RegisterNative<kWritesWhileStarting>(path);
    }
}

#endif

}  // namespace

bool FakeClientBuilt(fake_client::Kind kind) {
#ifdef _WIN32
    using namespace fake_client;
    if (kind == kRecords || kind == kVersion9 || kind == kVersion11 || kind == kNoCreate || kind == kCreateNull ||
        kind == kNoVersion)
        return true;
#ifdef _WIN64
    // The 64-bit builds unwind through the system's tables, across modules:
    // an exception from the library reaches the plug-in's handler. In the
    // 32-bit builds each module unwinds only its own frames, so there the
    // throwing kinds run natively only.
    return kind == kCreateThrows || kind == kVersionThrows;
#else
    return false;
#endif
#else
    (void)kind;
    // Natively every kind is built, since it is only an entry in the module table.
    return true;
#endif
}

// Natively the path need only match the module table's key, so any folder text serves.
std::string FakeClientFolder(fake_client::Kind kind) {
#ifdef _WIN32
    return TestProgramFolder() + "\\mapping-clients\\" + fake_client::InfoOf(kind).folder;
#else
    return std::string("C:\\Program Files\\Hesperon\\Fake Clients\\") + fake_client::InfoOf(kind).folder;
#endif
}

void MappingRegistryTest::SetUp() {
#ifdef _WIN32
    // The registry key is shared by every test program of the machine, so they take turns through
    // this named lock. The wait is 300000 ms, five minutes. WAIT_ABANDONED is accepted, so a
    // program that ended while holding the lock still hands it over.
    lock_ = CreateMutexA(nullptr, FALSE, "TolvenarMappingRegistryTest");
    ASSERT_NE(lock_, nullptr) << "cannot create the lock shared with the other test programs";
    const DWORD waited = WaitForSingleObject(lock_, 300000);
    ASSERT_TRUE(waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED)
        << "another test program held the mapping registry key for five minutes";
#endif
    // Clearing first removes values left by an earlier test or run.
    ClearKeys();
}

void MappingRegistryTest::TearDown() {
    ClearKeys();
#ifdef _WIN32
    if (lock_) {
        ReleaseMutex(lock_);
        CloseHandle(lock_);
        lock_ = nullptr;
    }
#endif
}

// In the Windows builds both hives are deleted in both views, and a key that is not there is
// simply passed over. Natively each remembered value is written as null.
void MappingRegistryTest::ClearKeys() {
#ifdef _WIN32
    for (platform::RegistryRoot root : {platform::RegistryRoot::CurrentUser, platform::RegistryRoot::LocalMachine})
        for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY})
            RegDeleteKeyExA(Hive(root), kMappingRegistryKey, view, 0);
#else
    for (const SetValue& value : NativeValues())
        platform::SetNativeRegistryString(value.root, kMappingRegistryKey, value.name, nullptr);
    NativeValues().clear();
#endif
}

// The folder goes into the 32-bit view, the one FindMappingClientLibrary is tested to read.
void MappingRegistryTest::SetFolder(platform::RegistryRoot root, const char* folder) {
#ifdef _WIN32
    WriteValue(root, KEY_WOW64_32KEY, kMappingRegistryValue, folder);
#else
    WriteValue(root, kMappingRegistryValue, folder);
#endif
}

void MappingRegistryTest::SetOtherValue(platform::RegistryRoot root) {
#ifdef _WIN32
    WriteValue(root, KEY_WOW64_32KEY, kOtherValue, "10");
#else
    WriteValue(root, kOtherValue, "10");
#endif
}

#ifdef _WIN32
void MappingRegistryTest::SetFolderIn64BitView(platform::RegistryRoot root, const char* folder) {
    WriteValue(root, KEY_WOW64_64KEY, kMappingRegistryValue, folder);
}
#endif

// Natively the module is registered before the registry names its folder. Keys are cleared so only
// the user's folder remains, and the recording starts empty.
std::string MappingRegistryTest::InstallFakeClient(fake_client::Kind kind) {
    const std::string folder = FakeClientFolder(kind);
    const std::string path = folder + "\\" + MappingClientFileName();
#ifndef _WIN32
    RegisterNative(kind, path);
#endif
    ClearKeys();
    SetFolder(platform::RegistryRoot::CurrentUser, folder.c_str());
    ClearFakeClientEvents(path);
    return path;
}

// In the Windows builds a library that cannot be loaded gives a text naming its path, so the
// comparison fails with that path shown. Natively the path is unused.
std::string MappingRegistryTest::FakeClientEvents(const std::string& path) {
#ifdef _WIN32
    using EventsEntry = const char* (*)();
    EventsEntry events = FakeEntry<EventsEntry>(path, "FakeClientEvents");
    if (events == nullptr) return "(library not loadable: " + path + ")";
    return events();
#else
    (void)path;
    return fake_client::Events().Text();
#endif
}

// In the Windows builds nothing is cleared if the library or its clear entry cannot be found.
void MappingRegistryTest::ClearFakeClientEvents(const std::string& path) {
#ifdef _WIN32
    using ClearEntry = void (*)();
    if (ClearEntry clear = FakeEntry<ClearEntry>(path, "FakeClientClear")) clear();
#else
    (void)path;
    fake_client::Events().Clear();
#endif
}
