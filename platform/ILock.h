#pragma once
// Recursive lock: the thread holding it may take it again. A Win32 critical
// section on Windows, std::recursive_mutex natively (Debian's mingw-w64 g++
// has no std::mutex).

#ifdef _WIN32
#include <windows.h>
#else
#include <mutex>
#endif

class ILock {
public:
    ILock();
    ~ILock();
    ILock(const ILock&) = delete;
    ILock& operator=(const ILock&) = delete;

    void Lock();
    void Unlock();

private:
#ifdef _WIN32
    CRITICAL_SECTION section_;
#else
    std::recursive_mutex mutex_;
#endif
};

// Holds a lock for the lifetime of a scope.
class ILockGuard {
public:
    explicit ILockGuard(ILock& lock) : lock_(lock) { lock_.Lock(); }
    ~ILockGuard() { lock_.Unlock(); }
    ILockGuard(const ILockGuard&) = delete;
    ILockGuard& operator=(const ILockGuard&) = delete;

private:
    ILock& lock_;
};
