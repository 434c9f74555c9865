#pragma once
// The plain child window the RTAS editor glue puts into the host's plug-in
// window, and inside which the editor opens its own window. Win32 on
// Windows. Natively there are no windows: an in-memory stand-in keeps
// rectangles and lifetimes so that the glue's placement and detach logic
// runs and is tested unchanged.
//
// Threads: the host's user-interface thread only.

#include <cstdint>

namespace host_window {

using Handle = void*;  // an HWND on Windows

constexpr uint32_t kErrorClassAlreadyExists = 1410;  // ERROR_CLASS_ALREADY_EXISTS
constexpr const char* kClassName = "TemplateLocal";
constexpr const char* kWindowTitle = "TemplateCustomUI";

// Registers the "TemplateLocal" class for a module instance: CS_HREDRAW |
// CS_VREDRAW, DefWindowProcA, the standard icon and arrow, a black
// background. 0, or the Win32 error (kErrorClassAlreadyExists when it exists).
uint32_t RegisterTemplateClass(void* moduleInstance);
// The client rectangle's right and bottom (its left and top are 0); false
// for a window that does not exist.
bool ClientSize(Handle window, int32_t* right, int32_t* bottom);
// A visible "TemplateLocal" child of parent at (x, y), shown, invalidated and
// updated; null with the Win32 error in *error on failure.
Handle CreateChild(Handle parent, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t* error);
// True when the window existed and is gone.
bool Destroy(Handle window);

#ifndef _WIN32
// --- Native stand-in, for tests ---
// A top-level window with a client area of width x height.
Handle CreateTestWindow(int32_t width, int32_t height);
bool IsLive(Handle window);
// Where a window lies in its parent's client area.
bool Placement(Handle window, int32_t* x, int32_t* y, int32_t* width, int32_t* height);
// The next class registration fails with this error (0: none).
void FailNextRegistration(uint32_t error);
// The next child window cannot be created and fails with this error (0: none).
void FailNextCreation(uint32_t error);
int32_t NumLiveWindows();
#endif

}  // namespace host_window
