// The controller-mapping connection switched on (this program links a switch
// of its own): the library hunt through the registry, the version rule, the
// dummy that stands in for every failure, and what an instance tells a
// working connection from construction to deletion. Natively the libraries
// are entries in the in-memory module table; in the Windows builds they are
// real libraries built beside this program and found through the registry.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/IFxBase.h"
#include "core/MappingClient.h"
#include "tests/core/FakeMappingClient.h"
#include "tests/core/MappingTestSupport.h"
#include "tests/support/TestPlug.h"

namespace {

using platform::RegistryRoot;

const std::string kFullName = "Brenvolta - Tolvenar Test";

std::string PathIn(const std::string& folder) { return folder + "\\" + MappingClientFileName(); }

class MappingLibraryPath : public MappingRegistryTest {};

TEST_F(MappingLibraryPath, ComesFromTheUsersKeyOrElseTheMachines) {
    const size_t nameLength = std::strlen(MappingClientFileName());
    // Folder, separator and file name take 255 characters: the most that fits.
    const std::string fits = "C:\\" + std::string(255 - 1 - nameLength - 3, 'a');
    const std::string oneMore = fits + "a";
    const std::string longest = "C:\\" + std::string(252, 'b');  // what the query itself still takes
    const std::string tooLongToQuery = "C:\\" + std::string(300, 'c');
    struct Case {
        const char* what;
        const char* user;     // folder value below HKEY_CURRENT_USER, or null
        const char* machine;  // below HKEY_LOCAL_MACHINE, or null
        bool userKeyWithoutFolder;
        const char* expectedFolder;  // null: the empty path
    };
    const Case cases[] = {
        {"no key", nullptr, nullptr, false, nullptr},
        {"user", "C:\\Surmelo", nullptr, false, "C:\\Surmelo"},
        {"machine", nullptr, "D:\\Hesperon\\Surmelo", false, "D:\\Hesperon\\Surmelo"},
        {"user before machine", "C:\\User", "C:\\Machine", false, "C:\\User"},
        {"user key without the value", nullptr, "C:\\Machine", true, nullptr},
        {"network share", "\\\\server\\share\\Surmelo", nullptr, false, "\\\\server\\share\\Surmelo"},
        {"forward slashes", "C:/Surmelo", nullptr, false, "C:/Surmelo"},
        {"relative folder", "Surmelo", nullptr, false, nullptr},
        {"folder on the current drive", "\\Surmelo", nullptr, false, nullptr},
        {"drive-relative folder", "C:Surmelo", nullptr, false, nullptr},
        {"empty folder", "", nullptr, false, nullptr},
        {"folder and name fill the buffer", fits.c_str(), nullptr, false, fits.c_str()},
        {"one character more", oneMore.c_str(), nullptr, false, nullptr},
        {"255 characters", longest.c_str(), nullptr, false, nullptr},
        {"300 characters", tooLongToQuery.c_str(), nullptr, false, nullptr},
    };
    for (const Case& c : cases) {
        ClearKeys();
        if (c.user) SetFolder(RegistryRoot::CurrentUser, c.user);
        if (c.userKeyWithoutFolder) SetOtherValue(RegistryRoot::CurrentUser);
        if (c.machine) SetFolder(RegistryRoot::LocalMachine, c.machine);
        char path[kMappingPathSize];
        std::memset(path, 'x', sizeof path);
        EXPECT_EQ(FindMappingClientLibrary(path), path) << c.what;
        EXPECT_EQ(std::string(path), c.expectedFolder ? PathIn(c.expectedFolder) : "") << c.what;
    }
    EXPECT_EQ(PathIn(fits).size(), 255u);
}

#ifdef _WIN32
TEST_F(MappingLibraryPath, IsReadFromThe32BitRegistryView) {
    SetFolderIn64BitView(RegistryRoot::LocalMachine, "C:\\Only64");
    char path[kMappingPathSize];
    EXPECT_STREQ(FindMappingClientLibrary(path), "");
    SetFolder(RegistryRoot::LocalMachine, "C:\\Only32");
    EXPECT_EQ(std::string(FindMappingClientLibrary(path)), PathIn("C:\\Only32"));
}
#endif

TEST(MappingDummy, StartsAndIgnoresEverythingElse) {
    Surmelo::Connection* dummy = TheDummyConnection();
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(TheDummyConnection(), dummy);  // one for the module
    EXPECT_TRUE(dummy->Start());
    dummy->Tick();
    dummy->ParamChanged(3, 0);
    dummy->Announce();
    EXPECT_EQ(dummy->Reserved3(), 0);
    EXPECT_EQ(dummy->Reserved29(), 0);
    ReleaseMappingConnection(dummy);  // never destroyed
    ReleaseMappingConnection(nullptr);
    EXPECT_TRUE(dummy->Start());
}

class MappingConnect : public MappingRegistryTest {};

TEST_F(MappingConnect, WithoutALibraryGivesTheDummy) {
    TestPlug plug;
    int32_t status = -1;
    EXPECT_EQ(ConnectMappingClient(&plug, &status), TheDummyConnection());
    EXPECT_EQ(status, kMappingLoadFailed);
    EXPECT_TRUE(ConnectMappingClient(&plug, nullptr)->Start());

    SetFolder(RegistryRoot::CurrentUser, "C:\\No Such Folder");  // named, but not there
    status = -1;
    EXPECT_EQ(ConnectMappingClient(&plug, &status), TheDummyConnection());
    EXPECT_EQ(status, kMappingLoadFailed);
}

TEST_F(MappingConnect, StatusAndConnectionFollowTheLibrary) {
    using namespace fake_client;
    const std::string created = "create " + kFullName + ";";
    struct Case {
        Kind kind;
        int32_t status;
        bool connected;
        std::string eventsAfterRelease;
    };
    const Case cases[] = {
        {kRecords, kMappingConnected, true, created + "destroy by records;"},
        {kVersion9, kMappingVersionTooOld, false, ""},
        {kVersion11, kMappingVersionTooNew, false, ""},
        {kNoCreate, kMappingNoCreateEntry, false, ""},
        {kCreateNull, kMappingNoCreateEntry, false, created},
        {kNoVersion, kMappingVersionTooOld, false, ""},
        {kNoEntries, kMappingVersionTooOld, false, ""},
        {kVersionThrows, kMappingVersionTooOld, false, ""},
        {kCreateThrows, kMappingNoCreateEntry, false, created},
        {kWritesWhileStarting, kMappingConnected, true, created + "destroy by writes;"},
    };
    TestPlug plug;  // the client, made while no library is installed
    int tried = 0;
    for (const Case& c : cases) {
        if (!FakeClientBuilt(c.kind)) continue;
        ++tried;
        const std::string library = InstallFakeClient(c.kind);
        int32_t status = -1;
        Surmelo::Connection* connection = ConnectMappingClient(&plug, &status);
        EXPECT_EQ(status, c.status) << InfoOf(c.kind).folder;
        if (c.connected) {
            EXPECT_NE(connection, TheDummyConnection()) << InfoOf(c.kind).folder;
        } else {
            EXPECT_EQ(connection, TheDummyConnection()) << InfoOf(c.kind).folder;
        }
        ReleaseMappingConnection(connection);
        EXPECT_EQ(FakeClientEvents(library), c.eventsAfterRelease) << InfoOf(c.kind).folder;
    }
    // Every case natively; in the Windows builds all but those that need a
    // library of their own the build does not make.
#if !defined(_WIN32)
    EXPECT_EQ(tried, 10);
#elif defined(_WIN64)
    EXPECT_EQ(tried, 8);
#else
    EXPECT_EQ(tried, 6);
#endif
}

TEST_F(MappingConnect, ConnectionsGoBackToTheLibraryThatMadeThem) {
    using namespace fake_client;
    TestPlug plug;
    const std::string records = InstallFakeClient(kRecords);
    Surmelo::Connection* connection = ConnectMappingClient(&plug, nullptr);
    ASSERT_NE(connection, TheDummyConnection());
    // A library that makes no connection, loaded later, takes nothing over.
    const std::string refusing = InstallFakeClient(kCreateNull);
    EXPECT_EQ(ConnectMappingClient(&plug, nullptr), TheDummyConnection());
    ReleaseMappingConnection(connection);
    // (Natively the two libraries share one recording.)
    const std::string recorded = FakeClientEvents(records);
    EXPECT_NE(recorded.find("destroy by records;"), std::string::npos) << recorded;
    EXPECT_EQ(FakeClientEvents(refusing).find("destroy by createnull"), std::string::npos);
}

#ifndef _WIN32
TEST_F(MappingConnect, ALibraryWithoutDestroyEntryIsNeverCalledThroughIt) {
    TestPlug plug;
    InstallFakeClient(fake_client::kNoDestroy);
    int32_t status = -1;
    std::unique_ptr<Surmelo::Connection> connection(ConnectMappingClient(&plug, &status));
    ASSERT_EQ(status, kMappingConnected);
    ReleaseMappingConnection(connection.get());  // no entry: left alone
    EXPECT_EQ(fake_client::Events().Text(), "create " + kFullName + ";");
}
#endif

// A host block of frames, through the float path.
void RunFloatBlock(IFxBase& plug, int32_t frames) {
    std::vector<float> left(size_t(frames), 0.25f), right(size_t(frames), 0.5f);
    float* channels[2] = {left.data(), right.data()};
    plug.TakeInputBuffers(2, channels, frames);
    plug.TakeOutputBuffers(channels, 2);
    plug.RunBlock(frames);
}

class MappingInstance : public MappingRegistryTest {};

TEST_F(MappingInstance, TellsAWorkingConnectionEverythingUntilDeletion) {
    const std::string library = InstallFakeClient(fake_client::kRecords);
    auto plug = std::make_unique<TestPlug>(2);
    EXPECT_TRUE(plug->MappingEnabled());
    EXPECT_EQ(FakeClientEvents(library), "create " + kFullName + ";start;announce;");
    ASSERT_NE(plug->ActiveConnection(), nullptr);
    EXPECT_NE(plug->ActiveConnection(), TheDummyConnection());

    // One tick per host block, before the product runs it, however the block
    // is cut into sub-blocks and whichever road it takes.
    plug->ChangeBlockSize(16);
    plug->MarkInputsConnected(2, 0, true);
    plug->MarkOutputsConnected(2, 0, true);
    RunFloatBlock(*plug, 16);
    RunFloatBlock(*plug, 40);  // three sub-blocks
    std::vector<double> in(8, 0.5), out(8, 0.0);
    const double* ins[2] = {in.data(), in.data()};
    double* outs[2] = {out.data(), out.data()};
    plug->TakeDoubleInputs(ins, 2);
    plug->TakeDoubleOutputs(outs, 2);
    plug->RunBlockDouble(8);
    std::vector<float> sums(8, 0.0f);
    float* sumChannels[2] = {sums.data(), sums.data()};
    plug->TakeOutputBuffers(sumChannels, 2);
    plug->RunBlockAdding(8);
    plug->RunBlock(0);  // nothing to run, still a host block
    EXPECT_EQ(FakeClientEvents(library), "create " + kFullName + ";start;announce;tick;tick;tick;tick;tick;");

    // One change per call of the base's ParamChanged, whoever made the change.
    ClearFakeClientEvents(library);
    plug->SetParameterFromGUI(1, 0.5, nullptr);
    plug->ParamChanged(0);
    plug->WriteParam(1, 0.25f);
    EXPECT_EQ(FakeClientEvents(library), "param 1 0;param 0 0;param 1 0;");

    ClearFakeClientEvents(library);
    plug.reset();
    EXPECT_EQ(FakeClientEvents(library), "destroy by records;");
}

TEST_F(MappingInstance, AFailedLibraryLeavesTheDummyAndIsNotCalledAgain) {
    const std::string library = InstallFakeClient(fake_client::kCreateNull);
    {
        TestPlug plug(1);
        EXPECT_EQ(plug.ActiveConnection(), TheDummyConnection());
        plug.ChangeBlockSize(8);
        RunFloatBlock(plug, 8);
        plug.ParamChanged(0);
    }
    EXPECT_EQ(FakeClientEvents(library), "create " + kFullName + ";");
}

TEST_F(MappingInstance, WithoutALibraryRunsOnTheDummy) {
    auto plug = std::make_unique<TestPlug>(1);
    EXPECT_TRUE(plug->MappingEnabled());
    EXPECT_EQ(plug->ActiveConnection(), TheDummyConnection());
    plug->ChangeBlockSize(8);
    RunFloatBlock(*plug, 8);
    plug->ParamChanged(0);
    plug.reset();
    EXPECT_TRUE(TheDummyConnection()->Start());
}

#ifndef _WIN32
// A service may write a value as soon as it starts. The base constructor
// starts the connection before the wrapper and product exist and before the
// layout defines the parameters, so such a value is ignored (instead of
// reaching host operations that are not there yet).
TEST_F(MappingInstance, ValuesWrittenWhileStartingAreIgnored) {
    InstallFakeClient(fake_client::kWritesWhileStarting);
    TestPlug plug(1);
    EXPECT_EQ(fake_client::Events().Text(), "create " + kFullName + ";start;wrote;announce;");
    EXPECT_TRUE(plug.events.empty());
    EXPECT_EQ(plug.ParamAt(0)->Value(), 0.0);

    plug.WriteParam(0, 1.0f);  // once constructed, the full road
    EXPECT_EQ(plug.events, (std::vector<std::string>{"report 0 1.000000", "changed 0"}));
    EXPECT_EQ(fake_client::Events().Text(), "create " + kFullName + ";start;wrote;announce;param 0 0;");
}

#endif

// An exception from the library's connection stops at the plug-in.
class ThrowingConnection : public Surmelo::Connection {
public:
    bool Start() override { throw std::runtime_error("start"); }
    void Tick() override { throw std::runtime_error("tick"); }
    void ParamChanged(int32_t, int32_t) override { throw std::runtime_error("param"); }
    void Announce() override { throw std::runtime_error("announce"); }
};

TEST(MappingCalls, ExceptionsFromTheConnectionStopHere) {
    ThrowingConnection connection;
    StartMappingConnection(&connection);
    TickMappingConnection(&connection);
    TellMappingParamChanged(&connection, 1);
    StartMappingConnection(nullptr);
    TickMappingConnection(nullptr);
    TellMappingParamChanged(nullptr, 1);
    SUCCEED();
}
#if !defined(_WIN32) || defined(_WIN64)
// The service's library was built on its own: it finds each operation by its
// slot in the connection's virtual table. Calls through the slots as plain
// functions (the object first, as both 64-bit conventions pass it) reach the
// operations in the service's order.
TEST(MappingCalls, ConnectionSlotsFollowTheServiceOrder) {
    fake_client::Events().Clear();
    fake_client::RecordingConnection connection(nullptr, false);
    Surmelo::Connection* base = &connection;
    void* const* slots = *reinterpret_cast<void* const* const*>(base);
    reinterpret_cast<bool (*)(Surmelo::Connection*)>(slots[0])(base);
    reinterpret_cast<void (*)(Surmelo::Connection*)>(slots[1])(base);
    reinterpret_cast<void (*)(Surmelo::Connection*, int32_t, int32_t)>(slots[2])(base, 7, 0);
    reinterpret_cast<void (*)(Surmelo::Connection*)>(slots[19])(base);
    EXPECT_STREQ(fake_client::Events().Text(), "start;tick;param 7 0;announce;");
    // The slots between answer the unused operations.
    EXPECT_EQ(reinterpret_cast<int32_t (*)(Surmelo::Connection*)>(slots[18])(base), 0);
    EXPECT_EQ(reinterpret_cast<int32_t (*)(Surmelo::Connection*)>(slots[29])(base), 0);
}
#endif

}  // namespace
