#pragma once
// A plain thread for tests in every build (Debian's mingw-w64 g++ has no
// std::thread): runs a function and joins it on Join() or destruction.

#include <cstdlib>
#include <functional>

#ifdef _WIN32
#include <windows.h>
#else
#include <thread>
#endif

class TestThread {
public:
    explicit TestThread(std::function<void()> body) : body_(std::move(body)) {
#ifdef _WIN32
        handle_ = CreateThread(nullptr, 0, &TestThread::Entry, this, 0, nullptr);
#else
        thread_ = std::thread(body_);
#endif
    }
    ~TestThread() { Join(); }
    TestThread(const TestThread&) = delete;
    TestThread& operator=(const TestThread&) = delete;

    void Join() {
#ifdef _WIN32
        if (handle_) {
            WaitForSingleObject(handle_, INFINITE);
            CloseHandle(handle_);
            handle_ = nullptr;
        }
#else
        if (thread_.joinable()) thread_.join();
#endif
    }

    // The 32-bit Wine loader under qemu's user-mode emulator (scripts/wine-run
    // says so through the environment) does not run a second thread reliably:
    // tests that need one report themselves skipped in that build
    // (SKIP_WITHOUT_SECOND_THREAD) and run in all the others.
    static bool Unavailable() {
        const char* flag = std::getenv("TOLVENAR_EMULATED_WINE");
        return flag != nullptr && flag[0] == '1';
    }

    static void SleepMs(int ms) {
#ifdef _WIN32
        Sleep(DWORD(ms));
#else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
#endif
    }

private:
    std::function<void()> body_;
#ifdef _WIN32
    static DWORD WINAPI Entry(void* self) {
        static_cast<TestThread*>(self)->body_();
        return 0;
    }
    HANDLE handle_ = nullptr;
#else
    std::thread thread_;
#endif
};

// Ends a test that needs a second thread, reported as skipped with the
// reason, where no second thread runs (TestThread::Unavailable). One
// statement, so that it stands safely wherever a statement may.
#define SKIP_WITHOUT_SECOND_THREAD()                                                              \
    do {                                                                                          \
        if (TestThread::Unavailable())                                                            \
            GTEST_SKIP() << "the emulated 32-bit Wine runs no second thread reliably; this test " \
                            "runs in the other builds";                                          \
    } while (0)
