/*
 * Wraps the Win32 dialog, message box, connection and shell calls as plain functions so they fit
 * the function pointers of a ModalCalls table. One function-static table starts out holding them.
 * SetModalCalls overwrites its members, and CurrentModalCalls hands out a reference to that same
 * table, so a replacement is seen by every later caller. SetModalCalls returns a copy of the old
 * table so a test can put it back.
 */
#include "platform/Modal.h"

#ifdef _WIN32

#include <shellapi.h>
#include <wininet.h>

namespace platform {

namespace {

int SystemMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    return MessageBoxA(owner, text, caption, type);
}

BOOL SystemOpenFileDialog(OPENFILENAMEA* request) { return GetOpenFileNameA(request); }
BOOL SystemSaveFileDialog(OPENFILENAMEA* request) { return GetSaveFileNameA(request); }
BOOL SystemColourDialog(CHOOSECOLORA* request) { return ChooseColorA(request); }

bool SystemIsOnline() {
    DWORD flags = 0;
    // The connection flags are asked for but not used; only the yes or no answer is passed on.
    return InternetGetConnectedState(&flags, 0) != FALSE;
}

INT_PTR SystemOpenInBrowser(HWND owner, const char* url) {
    // ShellExecuteA returns an HINSTANCE that is really a result code, so it is passed on as an
    // integer that callers compare with 32.
    return reinterpret_cast<INT_PTR>(ShellExecuteA(owner, "open", url, nullptr, nullptr, SW_SHOWNORMAL));
}

ModalCalls& Current() {
    // Built on first use, with the real calls in every member.
    static ModalCalls calls = SystemModalCalls();
    return calls;
}

}  // namespace

ModalCalls SystemModalCalls() {
    return ModalCalls{SystemMessageBox,   SystemOpenFileDialog, SystemSaveFileDialog,
                      SystemColourDialog, SystemIsOnline,       SystemOpenInBrowser};
}

const ModalCalls& CurrentModalCalls() { return Current(); }

ModalCalls SetModalCalls(const ModalCalls& calls) {
    // The old table is copied before any member is overwritten, so the caller gets back what was
    // in force.
    const ModalCalls previous = Current();
    const ModalCalls system = SystemModalCalls();
    ModalCalls& current = Current();
    // Each member falls back separately: a table with only messageBox set keeps the real dialogs,
    // browser and connection check.
    current.messageBox = calls.messageBox ? calls.messageBox : system.messageBox;
    current.openFileDialog = calls.openFileDialog ? calls.openFileDialog : system.openFileDialog;
    current.saveFileDialog = calls.saveFileDialog ? calls.saveFileDialog : system.saveFileDialog;
    current.colourDialog = calls.colourDialog ? calls.colourDialog : system.colourDialog;
    current.isOnline = calls.isOnline ? calls.isOnline : system.isOnline;
    current.openInBrowser = calls.openInBrowser ? calls.openInBrowser : system.openInBrowser;
    return previous;
}

}  // namespace platform

#endif
