/*
 * Forwards each ILock call to a Win32 critical section or a std::recursive_mutex; either lets the
 * owning thread re-enter, and every Lock needs its own Unlock.
 */
#include "platform/ILock.h"

#ifdef _WIN32

ILock::ILock() { InitializeCriticalSection(&section_); }
ILock::~ILock() { DeleteCriticalSection(&section_); }
void ILock::Lock() { EnterCriticalSection(&section_); }
void ILock::Unlock() { LeaveCriticalSection(&section_); }

#else

ILock::ILock() = default;
ILock::~ILock() = default;
void ILock::Lock() { mutex_.lock(); }
void ILock::Unlock() { mutex_.unlock(); }

#endif
