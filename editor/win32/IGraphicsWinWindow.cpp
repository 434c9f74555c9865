// The editor window and the message window: classes, creation and
// destruction, the two window procedures, painting, resizing and the cursor.
#include "editor/IGraphicsWin.h"
#include "editor/win32/AnswerWithoutThrowing.h"

#include <rpc.h>
#include <cstdio>
#include <cstring>

#include "core/IFxBase.h"
#include "pixa/pixa.h"

namespace {

// Module-wide, GUI thread only: the editor windows holding the class, the
// handle the class was registered with, and the frame rate the next window's
// creation handler starts its timer with.
int32_t g_editorClassUses = 0;
HINSTANCE g_editorClassModule = nullptr;
double g_nextFrameRate = 24.0;

UINT TimerPeriod(double frameRate) { return frameRate > 0.0 ? UINT(1000.0 / frameRate) : 41u; }

void TakeEditorClass(HINSTANCE module) {
    if (g_editorClassUses++ > 0) return;
    WNDCLASSA windowClass;
    std::memset(&windowClass, 0, sizeof windowClass);
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = IGraphicsWin::EditorWindowProc;
    windowClass.hInstance = module;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = IGraphicsWin::EditorWindowClassName();
    RegisterClassA(&windowClass);
    g_editorClassModule = module;
}

void ReleaseEditorClass() {
    if (g_editorClassUses <= 0 || --g_editorClassUses > 0) return;
    UnregisterClassA(IGraphicsWin::EditorWindowClassName(), g_editorClassModule);
    g_editorClassModule = nullptr;
}

// Detaches the object from a window and destroys it. The user data goes
// first, so nothing the window still receives reaches the object; a window of
// another thread cannot be destroyed from here and is asked to close itself.
void DestroyOwnedWindow(HWND window) {
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    if (!DestroyWindow(window)) PostMessageA(window, WM_CLOSE, 0, 0);
}

IGraphicsWin* EditorOf(HWND window) {
    return reinterpret_cast<IGraphicsWin*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// Both windows keep the editor that made them and tick at the frame rate.
LRESULT StartWithCreationObject(HWND window, LPARAM lParam) {
    const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    SetTimer(window, IGraphicsWin::kTimerId, TimerPeriod(g_nextFrameRate), nullptr);
    return 0;
}

RECT ToRect(const IArea& area) { return RECT{area.left, area.top, area.right, area.bottom}; }

int32_t OuterWidth(const RECT& r) { return r.right - r.left; }
int32_t OuterHeight(const RECT& r) { return r.bottom - r.top; }

bool IsPlainChild(HWND window) {
    const LONG_PTR style = GetWindowLongPtrA(window, GWL_STYLE);
    const LONG_PTR extended = GetWindowLongPtrA(window, GWL_EXSTYLE);
    return (style & WS_CHILD) != 0 && (extended & WS_EX_MDICHILD) == 0;
}

void GrowWindow(HWND window, int32_t dW, int32_t dH) {
    RECT r{0, 0, 0, 0};
    GetWindowRect(window, &r);
    SetWindowPos(window, nullptr, 0, 0, OuterWidth(r) + dW, OuterHeight(r) + dH,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

const char* IGraphicsWin::EditorWindowClassName() {
    // The class belongs to the module holding this code, whatever handle it
    // is registered with: the RTAS builds register with the host's handle.
    static char name[64] = {0};
    if (name[0] == 0) {
        HMODULE codeModule = nullptr;
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(&IGraphicsWin::EditorWindowProc), &codeModule);
        std::snprintf(name, sizeof name, "IFxWndClass-%llx", static_cast<unsigned long long>(
                                                                   reinterpret_cast<uintptr_t>(codeModule)));
    }
    return name;
}

int32_t IGraphicsWin::EditorClassUses() { return g_editorClassUses; }

void IGraphicsWin::MakeMessageClassName() {
    UUID uuid;
    RPC_CSTR text = nullptr;
    if (UuidCreate(&uuid) == RPC_S_OK && UuidToStringA(&uuid, &text) == RPC_S_OK && text != nullptr) {
        std::snprintf(messageClassName_, sizeof messageClassName_, "IFxParameterWndClass-%s",
                      reinterpret_cast<const char*>(text));
        RpcStringFreeA(&text);
    } else {
        // Without a UUID the object's address still tells the editors apart.
        std::snprintf(messageClassName_, sizeof messageClassName_, "IFxParameterWndClass-%p",
                      static_cast<void*>(this));
    }
    messageClassName_[sizeof messageClassName_ - 1] = 0;
}

IMouseKeys IGraphicsWin::DecodeMouseKeys(uintptr_t flags) {
    IMouseKeys keys;
    keys.left = (flags & MK_LBUTTON) ? 1 : 0;
    keys.right = (flags & MK_RBUTTON) ? 1 : 0;
    keys.shift = (flags & MK_SHIFT) ? 1 : 0;
    keys.ctrl = (flags & MK_CONTROL) ? 1 : 0;
    keys.alt = (GetKeyState(VK_MENU) & 0x8000) ? 1 : 0;
    return keys;
}

// --- Opening and closing ---

HWND IGraphicsWin::AttachToParent(HWND parent) {
    parent_ = parent;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = Width();
    int32_t height = Height();
    if (window_ != nullptr) {
        // Moving to another parent keeps the window's size and its offset
        // from its parent's corner (both parents' client areas).
        RECT windowRect{0, 0, 0, 0};
        GetWindowRect(window_, &windowRect);
        POINT corner{windowRect.left, windowRect.top};
        ScreenToClient(GetParent(window_), &corner);
        DetachFromParent();
        width = OuterWidth(windowRect);
        height = OuterHeight(windowRect);
        x = corner.x;
        y = corner.y;
    }
    GiveBackEditorClass();  // still held when the host destroyed the last window itself
    TakeEditorClass(moduleInstance_);
    holdsClassUse_ = true;
    g_nextFrameRate = FrameRate();
    window_ = CreateWindowExA(0, EditorWindowClassName(), "IFx", WS_CHILD | WS_VISIBLE, x, y, width, height, parent,
                              nullptr, moduleInstance_, this);
    if (window_ == nullptr) {
        GiveBackEditorClass();
        return nullptr;
    }
    MarkAllControlsDirty();
    CreateTooltipWindow();
    return window_;
}

void IGraphicsWin::DetachFromParent() {
    CloseTextEntry();
    // A drag cut short by closing ends as a release would end it: the control
    // finishes its gesture and a cursor hidden for the drag comes back.
    if (CapturedControl() >= 0) DispatchRelease(LastMouseX(), LastMouseY());
    ReleaseMouse();
    DestroyTooltipWindow();
    DestroyEditorWindow();
}

void IGraphicsWin::CloseEverythingWindowed() {
    // The plug-in is going away: no control is told anything any more.
    CloseTextEntry();
    ReleaseMouse();
    DestroyTooltipWindow();
    DestroyEditorWindow();
    if (entryFont_ != nullptr) DeleteObject(entryFont_);
    entryFont_ = nullptr;
}

void IGraphicsWin::ReleaseMouse() {
    if (window_ != nullptr && GetCapture() == window_) ReleaseCapture();
    RestoreCursor();
}

void IGraphicsWin::DestroyEditorWindow() {
    if (window_ != nullptr) {
        HWND window = window_;
        window_ = nullptr;
        DestroyOwnedWindow(window);
    }
    GiveBackEditorClass();
}

void IGraphicsWin::GiveBackEditorClass() {
    if (!holdsClassUse_) return;
    holdsClassUse_ = false;
    ReleaseEditorClass();
}

// The host destroyed the editor window's parent (and so the editor window)
// without closing the editor first. What went with the window is forgotten;
// the class use is given back when the host next closes or opens the editor,
// once the window is really gone.
void IGraphicsWin::ForgetDestroyedWindow() {
    if (GetCapture() == window_) ReleaseCapture();
    RestoreCursor();
    textEntry_ = nullptr;
    editedControl_ = nullptr;
    editedParam_ = nullptr;
    previousEntryProc_ = nullptr;
    tooltip_ = nullptr;
    window_ = nullptr;
}

void IGraphicsWin::CreateTimerWindow() {
    if (messageWindow_ != nullptr) return;
    WNDCLASSA windowClass;
    std::memset(&windowClass, 0, sizeof windowClass);
    windowClass.lpfnWndProc = MessageWindowProc;
    windowClass.hInstance = moduleInstance_;
    windowClass.lpszClassName = messageClassName_;
    RegisterClassA(&windowClass);
    g_nextFrameRate = FrameRate();
    // Created with the handle its class was registered with, so the class is
    // found in the VST builds too, where that is the plug-in module's.
    messageWindow_ = CreateWindowExA(0, messageClassName_, "IFxMsg", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     moduleInstance_, this);
    if (messageWindow_ == nullptr) UnregisterClassA(messageClassName_, moduleInstance_);
}

void IGraphicsWin::DestroyMessageWindow() {
    if (messageWindow_ == nullptr) return;
    HWND window = messageWindow_;
    messageWindow_ = nullptr;
    DestroyOwnedWindow(window);
    UnregisterClassA(messageClassName_, moduleInstance_);
}

// --- Window procedures ---

LRESULT CALLBACK IGraphicsWin::MessageWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return AnswerWithoutThrowing(window, message, wParam, lParam, [&]() -> LRESULT {
        if (message == WM_CREATE) return StartWithCreationObject(window, lParam);
        IGraphicsWin* editor = EditorOf(window);
        if (message == WM_TIMER && wParam == kTimerId && editor != nullptr && window == editor->messageWindow_) {
            editor->FlushQueuedValues();
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    });
}

LRESULT CALLBACK IGraphicsWin::EditorWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return AnswerWithoutThrowing(window, message, wParam, lParam, [&]() -> LRESULT {
        if (message == WM_CREATE) return StartWithCreationObject(window, lParam);
        IGraphicsWin* editor = EditorOf(window);
        if (editor == nullptr || window != editor->window_) return DefWindowProcA(window, message, wParam, lParam);
        if (message == WM_DESTROY) {
            editor->ForgetDestroyedWindow();
            return DefWindowProcA(window, message, wParam, lParam);
        }
        return editor->HandleEditorMessage(window, message, wParam, lParam);
    });
}

// While the value box is open, presses in the editor window close it: a right
// press always, a left press outside the box when the edited control shows a
// text. True when the message has been taken that way.
bool IGraphicsWin::TextEntryTakesMessage(HWND window, UINT message, LPARAM lParam) {
    if (textEntry_ == nullptr) return false;
    if (message == WM_RBUTTONDOWN) {
        CloseTextEntry();
        return true;
    }
    if (message != WM_LBUTTONDOWN || editedControl_ == nullptr) return false;
    const ITextBuffer* text = editedControl_->Bindings().Text(0);
    if (text == nullptr || text->Get()[0] == 0) return false;
    POINT point{short(LOWORD(lParam)), short(HIWORD(lParam))};
    ClientToScreen(window, &point);
    RECT box{0, 0, 0, 0};
    GetWindowRect(textEntry_, &box);
    if (PtInRect(&box, point)) return false;
    CloseTextEntry();
    return true;
}

LRESULT IGraphicsWin::HandleEditorMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (TextEntryTakesMessage(window, message, lParam)) return 0;
    const int32_t x = short(LOWORD(lParam));
    const int32_t y = short(HIWORD(lParam));
    const IMouseKeys keys = DecodeMouseKeys(wParam);
    switch (message) {
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_CLOSE:
        DetachFromParent();
        return 0;
    case WM_KEYDOWN: {
        // Modifiers: bit 0 Shift, bit 1 Ctrl, bit 2 Alt, as the keyboard is now.
        const int32_t modifiers = ((GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0) |
                                  ((GetKeyState(VK_CONTROL) & 0x8000) ? 2 : 0) | (keys.alt ? 4 : 0);
        if (plug_) plug_->EditorKeyDown(int32_t(wParam), modifiers);
        return 0;
    }
    case WM_TIMER:
        if (wParam == kTimerId) {
            IArea dirty;
            if (CollectDirtyArea(&dirty)) {
                const RECT r = ToRect(dirty);
                InvalidateRect(window, &r, FALSE);
                UpdateWindow(window);
            }
        }
        return 0;
    case WM_MOUSEMOVE:
        if (wParam & (MK_LBUTTON | MK_RBUTTON)) {
            if (GetCapture() == window) DispatchDrag(x, y, &keys);
        } else if (DispatchHover(x, y, &keys)) {
            TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, window, HOVER_DEFAULT};
            TrackMouseEvent(&track);
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        SetCapture(window);
        if (takeFocusOnPress_) SetFocus(window);
        DispatchPress(x, y, &keys);
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        // The release goes out before the capture is let go, so the capture
        // change that follows finds no drag to end.
        DispatchRelease(x, y);
        if (GetCapture() == window) ReleaseCapture();
        return 0;
    case WM_LBUTTONDBLCLK:
        if (DispatchDoubleClick(x, y, &keys)) SetCapture(window);
        return 0;
    case WM_MOUSEWHEEL: {
        const int32_t notches = short(HIWORD(wParam)) / WHEEL_DELTA;
        RECT r{0, 0, 0, 0};
        GetWindowRect(window, &r);
        DispatchWheel(x - r.left, y - r.top, &keys, notches);
        return 0;
    }
    case WM_MOUSELEAVE:
        DispatchLeave();
        RestoreCursor();
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the mouse in the middle of a drag (a host
        // dialog, a task switch): the drag ends there, as with a release.
        if (reinterpret_cast<HWND>(lParam) != window && CapturedControl() >= 0) {
            DispatchRelease(LastMouseX(), LastMouseY());
            RestoreCursor();
        }
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// Every WM_PAINT is answered with BeginPaint and EndPaint, also with nothing
// to draw, or Windows would send it again at once.
void IGraphicsWin::Paint(HWND window) {
    RECT update{0, 0, 0, 0};
    const bool hasUpdate = GetUpdateRect(window, &update, FALSE) != FALSE;
    PAINTSTRUCT paint;
    HDC device = BeginPaint(window, &paint);
    // Without a surface the controls stay dirty and draw once there is one.
    if (hasUpdate && device != nullptr && BackBuffer() != nullptr && BackBuffer()->DeviceContext() != nullptr) {
        paintDevice_ = device;
        const IArea area{update.left, update.top, update.right, update.bottom};
        try {
            RedrawArea(&area);
        } catch (...) {
            paintDevice_ = nullptr;
            EndPaint(window, &paint);
            throw;
        }
        paintDevice_ = nullptr;
    }
    EndPaint(window, &paint);
}

bool IGraphicsWin::BlitToDevice(HDC device, const IArea* area) {
    HDC source = BackBuffer() ? BackBuffer()->DeviceContext() : nullptr;
    if (device == nullptr || area == nullptr || source == nullptr) return true;
    BitBlt(device, area->left, area->top, area->right - area->left, area->bottom - area->top, source, area->left,
           area->top, SRCCOPY);
    if (plug_) plug_->EditorDrawn(area);
    return true;
}

bool IGraphicsWin::PresentArea(const IArea* area) {
    if (paintDevice_ != nullptr) return BlitToDevice(paintDevice_, area);
    // Outside a paint (a caller redrawing on its own) the window's own
    // device context takes the copy.
    if (window_ == nullptr) return true;
    HDC device = GetDC(window_);
    BlitToDevice(device, area);
    if (device != nullptr) ReleaseDC(window_, device);
    return true;
}

// --- Size ---

void IGraphicsWin::ResizeEditor(int32_t width, int32_t height) {
    const int32_t dW = width - Width();
    const int32_t dH = height - Height();
    IGraphics::ResizeEditor(width, height);
    if (BackBuffer() != nullptr) ResizeBackBuffer(width, height);
    if (window_ == nullptr) return;
    RECT old{0, 0, 0, 0};
    GetWindowRect(window_, &old);
    // The host's frames around a child editor grow with it.
    HWND parent = nullptr;
    HWND grandparent = nullptr;
    if (IsPlainChild(window_)) {
        parent = GetParent(window_);
        if (parent != nullptr && IsPlainChild(parent)) grandparent = GetParent(parent);
    }
    GrowWindow(window_, dW, dH);
    if (parent != nullptr) GrowWindow(parent, dW, dH);
    if (grandparent != nullptr) GrowWindow(grandparent, dW, dH);
    const RECT previous{0, 0, OuterWidth(old), OuterHeight(old)};
    InvalidateRect(window_, &previous, FALSE);
}

// --- Cursor ---

void IGraphicsWin::HideCursorSaving() {
    if (cursorHidden_) return;
    POINT position{0, 0};
    GetCursorPos(&position);
    savedCursorX_ = position.x;
    savedCursorY_ = position.y;
    ShowCursor(FALSE);
    cursorHidden_ = true;
}

void IGraphicsWin::RestoreCursor() {
    if (!cursorHidden_) return;
    SetCursorPos(savedCursorX_, savedCursorY_);
    ShowCursor(TRUE);
    cursorHidden_ = false;
}
