#pragma once
// What the editor window tests need of a host: a real top-level window on
// the display (Xvfb under scripts/wine-run), a message pump with a deadline,
// the GUI objects the process holds, and the pixels a window shows.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A visible top-level window, as a host makes for an editor, or a child frame
// inside another window. Null handle when the window system refused it.
class HostWindow {
public:
    explicit HostWindow(int32_t width = 640, int32_t height = 480);
    HostWindow(HWND parent, int32_t x, int32_t y, int32_t width, int32_t height);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    // A top-level window kept for the whole program: closing a top-level
    // window costs Wine a two-second wait for the display without a window
    // manager, so tests share these instead. index 0 and 1 are different
    // windows; each is moved back to (0, 0) at 640 by 480 when handed out.
    static HostWindow* Shared(int32_t index);

    HWND Handle() const { return window_; }
    // Why there is no window: the error code and what it usually means.
    std::string Failure() const;

private:
    HWND window_ = nullptr;
    DWORD error_ = 0;
};

// Dispatches messages for ms milliseconds (timers included).
void PumpFor(int32_t ms);
// Dispatches messages until done() holds or ms milliseconds have passed;
// whether done() held.
bool PumpUntil(const std::function<bool()>& done, int32_t ms);

// The GDI and USER objects and the windows the process holds now. GDI
// objects come from GetGuiResources, or, where that is not implemented
// (Wine), from the shared GDI handle table found in memory. USER objects
// (windows, menus, cursors) come from GetGuiResources only; where it is not
// implemented they stay -1 and the windows stand in for them. Windows are
// counted by walking every top-level, child and message-only window of this
// thread.
struct GuiObjectCount {
    int32_t gdi = -1;
    int32_t user = -1;
    int32_t windows = -1;
    std::vector<std::string> windowClasses;  // the class of each window counted, in order
};
GuiObjectCount CountGuiObjects();
// Empty when CountGuiObjects() can count GDI objects here; otherwise why not.
std::string GdiCountingProblem();

// The pixels a window shows on the screen, rows from the top, 0x00RRGGBB.
std::vector<uint32_t> WindowPixels(HWND window, int32_t width, int32_t height);

// The cursor's display count: 0 or more while it is shown.
int32_t CursorDisplayCount();

// --- Driving value entry as a person would ---

// Types text into a box, character by character.
void Type(HWND box, const std::string& text);
// A key pressed in a box (VK_RETURN, VK_ESCAPE, ...).
void Press(HWND box, WPARAM key);
// Keys waiting in the queue drive a menu's own loop once it opens.
void QueueKeys(HWND window, const std::vector<WPARAM>& keys);
// Removes the keys still queued for window, unread by any menu.
void DropQueuedKeys(HWND window);

// Watches a window for the menus opened on it, while it lives: the last
// menu's handle and its items' texts.
struct MenuWatch {
    explicit MenuWatch(HWND watched);
    ~MenuWatch();
    MenuWatch(const MenuWatch&) = delete;
    MenuWatch& operator=(const MenuWatch&) = delete;

    HWND window = nullptr;
    WNDPROC original = nullptr;
    HMENU menu = nullptr;
    std::vector<std::string> items;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static MenuWatch* current;
};
