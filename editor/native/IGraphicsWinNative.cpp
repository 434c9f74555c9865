// The editor object of the native build: no window system, so no window,
// timers, text, dialogs or browser. It keeps the state the portable code and
// the tests look at (parent, cursor flag) and answers as a detached editor.
#include <cstdio>

#include "core/ITextBuffer.h"
#include "editor/IGraphicsWin.h"

// The object's address goes into the name, so two editors alive at once get different names;
// snprintf cuts the name to the buffer.
void IGraphicsWin::MakeMessageClassName() {
    std::snprintf(messageClassName_, sizeof messageClassName_, "IFxParameterWndClass-%p", static_cast<void*>(this));
}

// Bit 0 is left, bit 1 right, bit 2 Shift and bit 3 Ctrl; for example, flags 0x5 give left and
// Shift. Alt is not set here.
IMouseKeys IGraphicsWin::DecodeMouseKeys(uintptr_t flags) {
    IMouseKeys keys;
    keys.left = (flags & 0x1) ? 1 : 0;
    keys.right = (flags & 0x2) ? 1 : 0;
    keys.shift = (flags & 0x4) ? 1 : 0;
    keys.ctrl = (flags & 0x8) ? 1 : 0;
    return keys;
}

// No window class is registered, so no editor holds a use of it.
int32_t IGraphicsWin::EditorClassUses() { return 0; }

// The parent is kept for the code that reads it; null tells the caller that no window was made.
HWND IGraphicsWin::AttachToParent(HWND parent) {
    parent_ = parent;
    return nullptr;
}

// Only the cursor flag changes, because the text entry close does nothing here.
void IGraphicsWin::DetachFromParent() {
    CloseTextEntry();
    RestoreCursor();
}

void IGraphicsWin::CloseEverythingWindowed() { RestoreCursor(); }
void IGraphicsWin::CreateTimerWindow() {}
void IGraphicsWin::DestroyMessageWindow() {}

bool IGraphicsWin::BlitToDevice(HDC, const IArea*) { return true; }
bool IGraphicsWin::PresentArea(const IArea*) { return true; }

// The back buffer follows the new size only when one exists.
void IGraphicsWin::ResizeEditor(int32_t width, int32_t height) {
    IGraphics::ResizeEditor(width, height);
    if (BackBuffer() != nullptr) ResizeBackBuffer(width, height);
}

// Only the flag moves: no cursor is hidden, shown or repositioned.
void IGraphicsWin::HideCursorSaving() { cursorHidden_ = true; }
void IGraphicsWin::RestoreCursor() { cursorHidden_ = false; }

// True only for null text, which counts as done; any real text reports that nothing was drawn.
bool IGraphicsWin::RenderText(ITextStyle*, const char* text, const IArea*) { return text == nullptr; }
int32_t IGraphicsWin::TextWidth(ITextStyle*, const char*) { return 0; }

void IGraphicsWin::OpenTextEntry(IControl*, IFxParameter*) {}
void IGraphicsWin::CommitTextEntry() {}
void IGraphicsWin::CloseTextEntry() {}
PopupMenu* IGraphicsWin::NewPopupMenu() { return nullptr; }
void IGraphicsWin::CreateTooltipWindow() {}
void IGraphicsWin::AddTool(const ITextBuffer*, const IArea&, int32_t) {}

// The output is emptied, so a caller that ignores the false result still reads no path.
bool IGraphicsWin::ChooseFile(ITextBuffer* out, ITextBuffer*, int32_t, const char*, const char*) {
    if (out != nullptr) out->Set("");
    return false;
}

// An empty name means that no file was chosen.
void IGraphicsWin::ChooseSaveFile(ITextBuffer* file, ITextBuffer*, int32_t, const char*, const char*) {
    if (file != nullptr) file->Set("");
}

bool IGraphicsWin::ChooseColour(IARGB*, const char*) { return false; }
bool IGraphicsWin::LaunchURL(const char*, const char*, const char*, const char*) { return false; }

// Every module gives an empty folder, including the host's (null) and this module's.
void IGraphicsWin::FolderOfModule(HINSTANCE, ITextBuffer* out) {
    if (out != nullptr) out->Set("");
}

void IGraphicsWin::HostExecutableFolder(ITextBuffer* out) { FolderOfModule(nullptr, out); }
void IGraphicsWin::ModuleFolder(ITextBuffer* out) { FolderOfModule(moduleInstance_, out); }
HWND IGraphicsWin::HostTopWindow() { return nullptr; }
PIXA_IBitmap* IGraphicsWin::ReadModuleIcon(int32_t, int32_t, const char*) { return nullptr; }
