#pragma once
// The calls that wait on a person or hand something to another program: the
// message box, the open, save and colour dialogs, and opening a web address
// in the browser. Everything in the plug-in that does one of these goes
// through this table, so a test replaces the table (SetModalCalls) and no
// test ever waits on a person or starts a browser.
//
// The message box seam of Platform.h sits in front of this table: a hook set
// there (SetMessageBoxHook) takes every message box, whoever asks; without one,
// message boxes reach the table's messageBox with their owner window.
//
// Windows only: natively there is no dialog to show (see Platform.h).

#ifdef _WIN32

#include <windows.h>
#include <commdlg.h>

namespace platform {

struct ModalCalls {
    // MessageBoxA: the button the person pressed (IDOK, IDYES, ...).
    int (*messageBox)(HWND owner, const char* text, const char* caption, UINT type);
    // GetOpenFileNameA and GetSaveFileNameA: non-zero when a file was chosen.
    BOOL (*openFileDialog)(OPENFILENAMEA* request);
    BOOL (*saveFileDialog)(OPENFILENAMEA* request);
    // ChooseColorA: non-zero when a colour was chosen.
    BOOL (*colourDialog)(CHOOSECOLORA* request);
    // InternetGetConnectedState: whether the machine is on a network.
    bool (*isOnline)();
    // ShellExecuteA(owner, "open", url, ...): above 32 when the browser took it.
    INT_PTR (*openInBrowser)(HWND owner, const char* url);
};

// The real Win32 calls.
ModalCalls SystemModalCalls();
// The table in use (the real calls unless a test replaced them).
const ModalCalls& CurrentModalCalls();
// Installs calls (a null member keeps the real call) and returns the previous table.
ModalCalls SetModalCalls(const ModalCalls& calls);

}  // namespace platform

#endif
