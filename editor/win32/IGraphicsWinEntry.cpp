// The value box (a subclassed EDIT control), the popup menu factory and the
// tooltips of the editor window.
#include "editor/IGraphicsWin.h"
#include "editor/win32/AnswerWithoutThrowing.h"

#include <commctrl.h>
#include <cstring>
#include <new>

#include "core/ITextBuffer.h"
#include "editor/win32/Win32PopupMenu.h"

namespace {

constexpr int32_t kEntryHeight = 16;
constexpr int32_t kEntryMargin = 36;  // width of an empty box, and the widening of a filled one
constexpr int32_t kEntryFontHeight = 14;

}  // namespace

// --- Value box ---

void IGraphicsWin::OpenTextEntry(IControl* control, IFxParameter* param) {
    if (control == nullptr || textEntry_ != nullptr || window_ == nullptr) return;
    const IArea& area = control->Area();
    const int32_t cx = int32_t((int64_t(area.left) + area.right) / 2);
    const int32_t cy = int32_t((int64_t(area.top) + area.bottom) / 2);
    char initial[kTextEntryMax + 1] = {0};
    const ITextBuffer* text = control->Bindings().Text(0);
    if (text != nullptr) std::strncpy(initial, text->Get(), kTextEntryMax);
    const int32_t width = initial[0] == 0 ? kEntryMargin : area.Width() + kEntryMargin;
    HWND box = CreateWindowExA(0, "EDIT", initial, WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                               cx - width / 2, cy - kEntryHeight / 2, width, kEntryHeight, window_,
                               reinterpret_cast<HMENU>(INT_PTR(kTextEntryId)), moduleInstance_, nullptr);
    if (box == nullptr) return;
    textEntry_ = box;
    editedControl_ = control;
    editedParam_ = param;
    // A control with a parameter takes the typed value; any other the text.
    entryDelivery_ = param != nullptr ? kDeliverValue : kDeliverText;
    SetWindowLongPtrA(box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    previousEntryProc_ =
        reinterpret_cast<void*>(SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TextEntryProc)));
    // One font for every box of this editor, deleted with the editor.
    if (entryFont_ == nullptr)
        entryFont_ = CreateFontA(kEntryFontHeight, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ITextStyle::kDefaultFace);
    SendMessageA(box, WM_SETFONT, reinterpret_cast<WPARAM>(entryFont_), 0);
    SendMessageA(box, EM_SETSEL, 0, -1);
    SetFocus(box);
}

void IGraphicsWin::CommitTextEntry() {
    if (editedControl_ == nullptr || textEntry_ == nullptr) return;
    char text[kTextEntryMax + 1] = {0};
    SendMessageA(textEntry_, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    text[kTextEntryMax] = 0;
    IControl* control = editedControl_;
    IFxParameter* param = editedParam_;
    const int32_t mode = entryDelivery_;
    // The box goes before the value does: whatever the plug-in does with the
    // value, it meets no half-closed box.
    CloseTextEntry();
    DeliverEntry(control, param, mode, text);
}

void IGraphicsWin::CloseTextEntry() {
    if (textEntry_ == nullptr) return;
    HWND box = textEntry_;
    SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousEntryProc_));
    SetWindowLongPtrA(box, GWLP_USERDATA, 0);
    textEntry_ = nullptr;
    editedControl_ = nullptr;
    editedParam_ = nullptr;
    previousEntryProc_ = nullptr;
    DestroyWindow(box);
}

LRESULT CALLBACK IGraphicsWin::TextEntryProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    return AnswerWithoutThrowing(box, message, wParam, lParam, [&]() -> LRESULT {
        IGraphicsWin* editor = reinterpret_cast<IGraphicsWin*>(GetWindowLongPtrA(box, GWLP_USERDATA));
        if (editor == nullptr || editor->previousEntryProc_ == nullptr)
            return DefWindowProcA(box, message, wParam, lParam);
        const WNDPROC previous = reinterpret_cast<WNDPROC>(editor->previousEntryProc_);
        switch (message) {
        case WM_GETDLGCODE: {
            // Enter and Escape belong to the box, also in hosts whose dialog
            // manager would take them for its default and cancel buttons.
            LRESULT code = CallWindowProcA(previous, box, message, wParam, lParam);
            const MSG* pending = reinterpret_cast<const MSG*>(lParam);
            if (pending != nullptr && pending->message == WM_KEYDOWN &&
                (pending->wParam == VK_RETURN || pending->wParam == VK_ESCAPE))
                code |= DLGC_WANTALLKEYS;
            return code;
        }
        case WM_KEYDOWN:
            if (wParam == VK_RETURN) {
                editor->CommitTextEntry();
                return 0;
            }
            if (wParam == VK_ESCAPE) {
                editor->CloseTextEntry();
                return 0;
            }
            break;
        case WM_COMMAND:
            if (HIWORD(wParam) == 1) {
                editor->CommitTextEntry();
                return 0;
            }
            break;
        default:
            break;
        }
        return CallWindowProcA(previous, box, message, wParam, lParam);
    });
}

// --- Menus ---

PopupMenu* IGraphicsWin::NewPopupMenu() { return new (std::nothrow) Win32PopupMenu(); }

// --- Tooltips ---

void IGraphicsWin::CreateTooltipWindow() {
    if (tooltip_ != nullptr || window_ == nullptr) return;
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), 0xFF};
    InitCommonControlsEx(&init);
    tooltip_ = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr, moduleInstance_, nullptr);
    if (tooltip_ == nullptr) return;
    SetWindowPos(tooltip_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SendMessageA(tooltip_, TTM_ACTIVATE, TRUE, 0);
}

void IGraphicsWin::DestroyTooltipWindow() {
    if (tooltip_ == nullptr) return;
    HWND tooltip = tooltip_;
    tooltip_ = nullptr;
    DestroyWindow(tooltip);
}

void IGraphicsWin::AddTool(const ITextBuffer* text, const IArea& area, int32_t id) {
    if (tooltip_ == nullptr) return;
    TOOLINFOA info;
    std::memset(&info, 0, sizeof info);
    // The size every version of the common controls accepts (the full
    // structure is refused without version 6).
    info.cbSize = TTTOOLINFOA_V2_SIZE;
    info.uFlags = TTF_SUBCLASS;
    info.hwnd = window_;
    info.uId = UINT_PTR(INT_PTR(id));
    info.rect = RECT{area.left, area.top, area.right, area.bottom};
    info.hinst = moduleInstance_;
    info.lpszText = const_cast<char*>(text != nullptr ? text->Get() : "");
    SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}
