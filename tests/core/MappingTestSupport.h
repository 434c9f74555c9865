#pragma once
// The mapping service's registry key and fake client libraries as the tests
// set them up, the same way in every build: natively in the in-memory
// registry and module table, on Windows in the real registry of the Wine
// prefix (32-bit view) and as libraries built beside the test program.
//
// Tests that touch the key derive their fixture from MappingRegistryTest: it
// starts and ends with no key, and on Windows holds a lock across processes,
// so that the 32-bit and 64-bit test programs sharing a prefix take turns.

#include <gtest/gtest.h>

#include <string>

#include "platform/Platform.h"
#include "tests/core/FakeMappingClient.h"

class MappingRegistryTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The service's folder value, below root.
    void SetFolder(platform::RegistryRoot root, const char* folder);
    // Opens the key below root with some other value but no folder.
    void SetOtherValue(platform::RegistryRoot root);
#ifdef _WIN32
    // The folder value in the 64-bit registry view only.
    void SetFolderIn64BitView(platform::RegistryRoot root, const char* folder);
#endif
    void ClearKeys();

    // Makes a fake client library of kind the one the registry names (below
    // HKEY_CURRENT_USER) with an empty recording; returns its path.
    std::string InstallFakeClient(fake_client::Kind kind);
    // The recording of the library at path (its events so far).
    std::string FakeClientEvents(const std::string& path);
    void ClearFakeClientEvents(const std::string& path);

private:
#ifdef _WIN32
    void* lock_ = nullptr;
#endif
};

// The kinds that exist as libraries in this build: all of them natively; on
// Windows those that the tests of the real loader need, with the throwing
// ones only where an exception can leave a library (64-bit).
bool FakeClientBuilt(fake_client::Kind kind);
// Folder that holds (natively: names) the fake library of kind.
std::string FakeClientFolder(fake_client::Kind kind);
