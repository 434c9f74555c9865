#pragma once
// Window procedures are called from the system's message dispatch inside the
// host's message loop. Whatever a control or the plug-in throws must not
// unwind through those frames: the message then gets the default answer
// (which, for a paint, validates the window so it is not sent again at once).

#include <windows.h>

template <typename Handler>
LRESULT AnswerWithoutThrowing(HWND window, UINT message, WPARAM wParam, LPARAM lParam, Handler&& handler) noexcept {
    try {
        return handler();
    } catch (...) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
}
