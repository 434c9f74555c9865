#pragma once
// Debian's mingw-w64 g++ (win32 threads) has no std::mutex, which GoogleTest's
// own Notification uses. This stand-in, built on a Win32 event, is included
// ahead of every GoogleTest source in the Windows builds.
#ifdef _WIN32
#include <windows.h>

namespace testing {
namespace internal {

class Notification {
public:
    Notification() : event_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
    ~Notification() { CloseHandle(event_); }
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    void Notify() { SetEvent(event_); }
    void WaitForNotification() { WaitForSingleObject(event_, INFINITE); }

private:
    HANDLE event_;
};

}  // namespace internal
}  // namespace testing

#define GTEST_HAS_NOTIFICATION_ 1
#endif
