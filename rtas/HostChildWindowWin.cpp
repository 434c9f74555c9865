// The child window of the RTAS editor glue, on Win32.
#include "rtas/HostChildWindow.h"

#include <windows.h>

namespace host_window {

// Returns 0 on success and a non-zero Win32 error otherwise.
uint32_t RegisterTemplateClass(void* moduleInstance) {
    WNDCLASSEXA windowClass;
    ZeroMemory(&windowClass, sizeof windowClass);
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = DefWindowProcA;  // the editor draws in its own window inside
    windowClass.hInstance = static_cast<HINSTANCE>(moduleInstance);
    windowClass.hIcon = LoadIconA(nullptr, MAKEINTRESOURCEA(32512));      // IDI_APPLICATION
    windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    // A new brush is made on every call; the failure path deletes it so a repeated registration
    // does not leak one.
    windowClass.hbrBackground = CreateSolidBrush(RGB(0, 0, 0));
    windowClass.lpszClassName = kClassName;
    if (RegisterClassExA(&windowClass) != 0) return 0;
    // The error is read before DeleteObject, which could overwrite the thread's last error.
    const DWORD error = GetLastError();
    // The brush belongs to the class only when it was registered.
    if (windowClass.hbrBackground != nullptr) DeleteObject(windowClass.hbrBackground);
    // A failure with no error set still returns non-zero, because callers read 0 as success.
    return error != 0 ? uint32_t(error) : uint32_t(ERROR_INVALID_FUNCTION);
}

bool ClientSize(Handle window, int32_t* right, int32_t* bottom) {
    RECT client;
    // GetClientRect's left and top are always 0, so right and bottom are the client width and
    // height.
    if (window == nullptr || !GetClientRect(static_cast<HWND>(window), &client)) return false;
    *right = client.right;
    *bottom = client.bottom;
    return true;
}

Handle CreateChild(Handle parent, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t* error) {
    HWND child = CreateWindowExA(0, kClassName, kWindowTitle, WS_CHILD | WS_VISIBLE, x, y, width, height,
                                 static_cast<HWND>(parent), nullptr, nullptr, nullptr);
    if (child == nullptr) {
        const DWORD code = GetLastError();
        *error = code != 0 ? uint32_t(code) : uint32_t(ERROR_INVALID_FUNCTION);
        return nullptr;
    }
    ShowWindow(child, SW_SHOWNORMAL);
    // FALSE leaves the background unerased; UpdateWindow then paints right away instead of waiting
    // for the message queue.
    InvalidateRect(child, nullptr, FALSE);
    UpdateWindow(child);
    return child;
}

// DestroyWindow also destroys this window's children, which includes the editor's window inside
// it.
bool Destroy(Handle window) { return window != nullptr && DestroyWindow(static_cast<HWND>(window)) != 0; }

}  // namespace host_window
