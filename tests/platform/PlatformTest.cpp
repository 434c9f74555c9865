// The instance lock and the small system seams.
#include <gtest/gtest.h>

#include <atomic>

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

TEST(Lock, ExcludesOtherThreadsUntilFullyReleased) {
    if (TestThread::Unavailable()) return;  // see TestThread::Unavailable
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

int32_t gHookCalls = 0;

TEST(MessageHook, GoesThroughTheReplaceableHook) {
    platform::MessageBoxHook previous = platform::SetMessageBoxHook(
        [](const char* caption, const char* text, uint32_t type) -> int32_t {
            ++gHookCalls;
            EXPECT_STREQ(caption, "Brenvolta - Tolvenar EQ");
            EXPECT_STREQ(text, "There was an error");
            return 7;
        });
    EXPECT_EQ(platform::ShowMessageBox("Brenvolta - Tolvenar EQ", "There was an error", 0), 7);
    EXPECT_EQ(gHookCalls, 1);
    platform::SetMessageBoxHook(previous);
}

TEST(Registry, MissingKeyReadsNothing) {
    char out[16] = "junk";
    EXPECT_FALSE(platform::ReadRegistryString(platform::RegistryRoot::LocalMachine,
                                              "Software\\Brenvolta\\No Such Key", "InstallDir", out, sizeof out));
    EXPECT_STREQ(out, "");
}

TEST(Modules, MissingModuleLoadsNothing) {
    platform::ModuleHandle module = platform::LoadModule("NoSuchClientLibrary.dll");
    EXPECT_EQ(module, nullptr);
    EXPECT_EQ(platform::ModuleEntry(module, "DLLGetVersion"), nullptr);
    platform::UnloadModule(module);
}

#ifdef _WIN32
TEST(Modules, SystemModuleResolvesItsEntries) {
    platform::ModuleHandle module = platform::LoadModule("kernel32.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_NE(platform::ModuleEntry(module, "GetTickCount"), nullptr);
    EXPECT_EQ(platform::ModuleEntry(module, "NoSuchEntry"), nullptr);
    platform::UnloadModule(module);
}
#endif

}  // namespace
