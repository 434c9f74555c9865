// The child window of the RTAS editor glue, natively: windows exist only as
// records, so placement and lifetimes can be checked.
#include <map>
#include <vector>

#include "rtas/HostChildWindow.h"

namespace host_window {

namespace {

// parent is null for windows made by CreateTestWindow; x and y are relative to the parent's client
// area.
struct Record {
    Handle parent;
    int32_t x, y, width, height;
};

// One process-wide set. next only grows, so a handle is never reused after Destroy. Each fail*
// value is used by one call and then reset to 0.
struct Windows {
    std::map<Handle, Record> live;
    uintptr_t next = 0x1000;
    bool classRegistered = false;
    uint32_t failRegistration = 0;
    uint32_t failCreation = 0;
};

Windows& TheWindows() {
    static Windows windows;
    return windows;
}

Handle Make(Handle parent, int32_t x, int32_t y, int32_t width, int32_t height) {
    Windows& windows = TheWindows();
    // Example: the first window gets 0x1000 and the second 0x1010.
    Handle handle = reinterpret_cast<Handle>(windows.next);
    windows.next += 0x10;
    windows.live[handle] = Record{parent, x, y, width, height};
    return handle;
}

}  // namespace

uint32_t RegisterTemplateClass(void*) {
    Windows& windows = TheWindows();
    // An injected failure is used up and the class stays unregistered, so the next call can
    // succeed.
    if (windows.failRegistration != 0) {
        const uint32_t error = windows.failRegistration;
        windows.failRegistration = 0;
        return error;
    }
    // A second registration fails the way Win32 reports it, so the glue's "already exists" path
    // gets exercised.
    if (windows.classRegistered) return kErrorClassAlreadyExists;
    windows.classRegistered = true;
    return 0;
}

bool ClientSize(Handle window, int32_t* right, int32_t* bottom) {
    auto found = TheWindows().live.find(window);
    if (found == TheWindows().live.end()) return false;
    *right = found->second.width;
    *bottom = found->second.height;
    return true;
}

Handle CreateChild(Handle parent, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t* error) {
    Windows& windows = TheWindows();
    // A pending injected error takes precedence over a dead parent. Either way the pending error
    // is cleared, and *error is written only on failure.
    if (windows.failCreation != 0 || !IsLive(parent)) {
        *error = windows.failCreation != 0 ? windows.failCreation : 1400;  // ERROR_INVALID_WINDOW_HANDLE
        windows.failCreation = 0;
        return nullptr;
    }
    return Make(parent, x, y, width, height);
}

bool Destroy(Handle window) {
    Windows& windows = TheWindows();
    // The window is erased first, so a child whose parent is gone is never treated as the window
    // itself.
    if (windows.live.erase(window) == 0) return false;
    // Children go with their parent.
    std::vector<Handle> children;
    // Children are collected before any is destroyed, because the recursive calls erase from the
    // same map; grandchildren go in those recursive calls.
    for (const auto& entry : windows.live)
        if (entry.second.parent == window) children.push_back(entry.first);
    for (Handle child : children) Destroy(child);
    return true;
}

Handle CreateTestWindow(int32_t width, int32_t height) { return Make(nullptr, 0, 0, width, height); }

bool IsLive(Handle window) { return TheWindows().live.count(window) != 0; }

bool Placement(Handle window, int32_t* x, int32_t* y, int32_t* width, int32_t* height) {
    auto found = TheWindows().live.find(window);
    if (found == TheWindows().live.end()) return false;
    *x = found->second.x;
    *y = found->second.y;
    *width = found->second.width;
    *height = found->second.height;
    return true;
}

void FailNextRegistration(uint32_t error) { TheWindows().failRegistration = error; }
void FailNextCreation(uint32_t error) { TheWindows().failCreation = error; }
int32_t NumLiveWindows() { return int32_t(TheWindows().live.size()); }

}  // namespace host_window
