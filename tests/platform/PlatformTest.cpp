// The instance lock and the small system seams.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

#include "platform/ILock.h"
#include "platform/Platform.h"
#include "tests/support/TestThread.h"

namespace {

TEST(Lock, IsRecursiveOnOneThread) {
    ILock lock;
    lock.Lock();
    lock.Lock();  // would deadlock if the lock were not recursive
    lock.Unlock();
    lock.Unlock();
    ILockGuard guard(lock);
    ILockGuard again(lock);
    SUCCEED();
}

// The other thread must block on its guard while this thread holds the lock twice. One Unlock
// still leaves one hold, so entered stays false. Only the second Unlock lets the other thread in,
// and Join comes before the last check so its write is seen.
TEST(Lock, ExcludesOtherThreadsUntilFullyReleased) {
    SKIP_WITHOUT_SECOND_THREAD();
    ILock lock;
    std::atomic<bool> entered{false};
    lock.Lock();
    lock.Lock();
    TestThread other([&] {
        ILockGuard guard(lock);
        entered = true;
    });
    TestThread::SleepMs(50);
    lock.Unlock();
    TestThread::SleepMs(50);
    EXPECT_FALSE(entered);  // still held once
    lock.Unlock();
    other.Join();
    EXPECT_TRUE(entered);
}

// The skip is one statement: an else after it belongs to the if around it.
TEST(SecondThreadSkip, IsOneStatement) {
    // Being volatile, the condition cannot be treated as a known constant, so the if/else around
    // the macro is compiled and evaluated at run time.
    volatile bool never = false;
    bool tookTheElse = false;
    if (never)
        SKIP_WITHOUT_SECOND_THREAD();
    else
        tookTheElse = true;
    // If the macro expanded to a bare if, the else would bind to that inner if and tookTheElse
    // would stay false.
    EXPECT_TRUE(tookTheElse);
}

// The hook lambda below captures nothing, so it counts its calls through this namespace-scope
// variable.
int32_t gHookCalls = 0;

TEST(MessageHook, GoesThroughTheReplaceableHook) {
    // The returned hook is kept so the last line can put it back and later tests see the hook as
    // it was.
    platform::MessageBoxHook previous = platform::SetMessageBoxHook(
        [](const char* caption, const char* text, uint32_t type) -> int32_t {
            ++gHookCalls;
            EXPECT_STREQ(caption, "Brenvolta - Tolvenar EQ");
            EXPECT_STREQ(text, "There was an error");
            return 7;
        });
    // The 7 can only come from the hook, so ShowMessageBox is shown to go through it.
    EXPECT_EQ(platform::ShowMessageBox("Brenvolta - Tolvenar EQ", "There was an error", 0), 7);
    EXPECT_EQ(gHookCalls, 1);
    platform::SetMessageBoxHook(previous);
}

TEST(Registry, MissingKeyReadsNothing) {
    // The buffer starts non-empty so the test shows that a failed read also leaves an empty
    // string.
    char out[16] = "junk";
    EXPECT_FALSE(platform::ReadRegistryString(platform::RegistryRoot::LocalMachine,
                                              "Software\\Brenvolta\\No Such Key", "InstallDir", out, sizeof out));
    EXPECT_STREQ(out, "");
}

TEST(Registry, MissingKeyDoesNotExist) {
    EXPECT_FALSE(platform::RegistryKeyExists(platform::RegistryRoot::CurrentUser, "Software\\Brenvolta\\No Such Key"));
}

#ifndef _WIN32
// Using Set/Remove pairs, this test shows that a key exists only while it holds a value of its
// own. A value in a subkey does not count. Names compare regardless of case, roots are kept apart,
// and a nullptr value removes the entry.
TEST(Registry, NativeKeyExistsWhileItHoldsAValue) {
    using platform::RegistryRoot;
    const char* key = "Software\\Brenvolta\\Key Test";
    EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::CurrentUser, key));
    platform::SetNativeRegistryString(RegistryRoot::CurrentUser, "Software\\Brenvolta\\Key Test\\Below", "v", "1");
    EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::CurrentUser, key));  // only a key below it
    platform::SetNativeRegistryString(RegistryRoot::CurrentUser, key, "v", "1");
    EXPECT_TRUE(platform::RegistryKeyExists(RegistryRoot::CurrentUser, "SOFTWARE\\brenvolta\\key test"));
    EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::LocalMachine, key));
    platform::SetNativeRegistryString(RegistryRoot::CurrentUser, key, "v", nullptr);
    platform::SetNativeRegistryString(RegistryRoot::CurrentUser, "Software\\Brenvolta\\Key Test\\Below", "v", nullptr);
    EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::CurrentUser, key));
}
#endif

TEST(Paths, FullWindowsPaths) {
    const struct {
        const char* path;
        bool full;
    } cases[] = {
        {"C:\\Folder", true},  {"z:/folder", true},        {"\\\\server\\share", true},
        {"//server/share", true}, {"C:", false},              {"C:Folder", false},
        {"\\Folder", false},     {"Folder\\File.dll", false}, {"", false},
        {nullptr, false},         {"1:\\Folder", false},
    };
    // Failures stream the path, or "(null)" for the null case, so the failing row can be told
    // apart.
    for (const auto& c : cases) EXPECT_EQ(platform::IsFullPath(c.path), c.full) << (c.path ? c.path : "(null)");
}

TEST(Modules, MissingModuleLoadsNothing) {
    // A failed load gives a null handle, and ModuleEntry and UnloadModule are both expected to
    // accept it.
    platform::ModuleHandle module = platform::LoadModule("NoSuchClientLibrary.dll");
    EXPECT_EQ(module, nullptr);
    EXPECT_EQ(platform::ModuleEntry(module, "DLLGetVersion"), nullptr);
    platform::UnloadModule(module);
}

#ifndef _WIN32
// The 42 lets the test tell that the resolved pointer really calls this function.
int NativeEntry() { return 42; }

TEST(Modules, NativeModulesComeFromTheTable) {
    const platform::NativeModuleEntry entries[] = {{"Answer", reinterpret_cast<void*>(&NativeEntry)}};
    platform::SetNativeModule("C:\\Test\\Answer.dll", entries, 1);
    // The module is registered under one spelling and loaded under another, so path matching
    // ignores case.
    platform::ModuleHandle module = platform::LoadModule("c:\\test\\ANSWER.DLL");
    ASSERT_NE(module, nullptr);
    auto answer = reinterpret_cast<int (*)()>(platform::ModuleEntry(module, "Answer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(platform::ModuleEntry(module, "answer"), nullptr);  // entry names are exact
    EXPECT_EQ(platform::ModuleEntry(module, nullptr), nullptr);

    // A module registered with zero entries still loads, but resolves nothing.
    platform::SetNativeModule("C:\\Test\\Empty.dll", nullptr, 0);  // loads, has nothing
    platform::ModuleHandle empty = platform::LoadModule("C:\\Test\\Empty.dll");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(platform::ModuleEntry(empty, "Answer"), nullptr);

    // After removal new loads fail, and a handle taken earlier resolves to null rather than the
    // stale entry.
    platform::RemoveNativeModule("C:\\Test\\Answer.dll");
    EXPECT_EQ(platform::LoadModule("C:\\Test\\Answer.dll"), nullptr);
    EXPECT_EQ(platform::ModuleEntry(module, "Answer"), nullptr);  // the old handle stays safe
    EXPECT_EQ(platform::LoadModule(""), nullptr);
    EXPECT_EQ(platform::LoadModule(nullptr), nullptr);
}
#endif

#ifdef _WIN32
TEST(Modules, SystemModuleResolvesItsEntries) {
    platform::ModuleHandle module = platform::LoadModule("kernel32.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_NE(platform::ModuleEntry(module, "GetTickCount"), nullptr);
    EXPECT_EQ(platform::ModuleEntry(module, "NoSuchEntry"), nullptr);
    platform::UnloadModule(module);

    char path[MAX_PATH] = "";
    // GetSystemDirectoryA returns the copied length without the terminator. The test asserts it is
    // non-zero and uses it to build the full path.
    const UINT length = GetSystemDirectoryA(path, MAX_PATH);
    ASSERT_GT(length, 0u);
    const std::string full = std::string(path, length) + "\\kernel32.dll";
    platform::ModuleHandle byPath = platform::LoadModule(full.c_str());
    ASSERT_NE(byPath, nullptr) << full;
    EXPECT_NE(platform::ModuleEntry(byPath, "GetTickCount"), nullptr);
    platform::UnloadModule(byPath);
}
#endif

}  // namespace
