/*
 * Gives the editor window tests a real Win32 host. It provides a lazily registered window class
 * whose procedure only defers to DefWindowProcA, top-level and child HostWindow objects, and two
 * shared windows reused across tests. A message pump drains the queue between checks of a
 * condition until a tick-count deadline. The file counts the process's GDI and USER objects
 * through GetGuiResources, falling back for GDI to a handle table found by scanning memory, and
 * lists every window of the calling thread by class. It also reads a window's pixels through a DIB
 * section, sends keys to controls, and records opened popup menus through MenuWatch, whose
 * procedure reads one static pointer.
 */
#include "tests/editor/win32/WindowTestSupport.h"

#include <cstring>

namespace {

const char* const kHostClass = "TolvenarTestHost";

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// Registers at most once; a failed RegisterClassA leaves registered false, so the next HostWindow
// tries again.
void RegisterHostClass() {
    static bool registered = false;
    if (registered) return;
    WNDCLASSA windowClass;
    std::memset(&windowClass, 0, sizeof windowClass);
    windowClass.lpfnWndProc = HostProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = kHostClass;
    registered = RegisterClassA(&windowClass) != 0;
}

// One entry of the GDI handle table that Windows and Wine share with the
// process (24 bytes in both bitnesses on Wine).
#pragma pack(push, 1)
struct GdiEntry {
    // The packed fields add up to 8 + 4 + 2 + 1 + 1 + 8 = 24 bytes, with no padding between them.
    uint64_t object;
    uint32_t owner;
    uint16_t unique;
    // Zero marks a free slot; CountGdiObjects counts every entry where it is not.
    uint8_t type;
    uint8_t flags;
    uint64_t user;
};
#pragma pack(pop)
// One entry per 16-bit handle index: 65536 × 24 = 1,572,864 bytes, the smallest region
// FindGdiTable accepts.
constexpr size_t kGdiEntries = 0x10000;

// The handle's low word indexes the table, and its high word must equal the entry's unique field;
// for example, handle 0x00040123 needs entry 0x0123 in use with unique 4.
bool EntryMatches(const GdiEntry* table, HGDIOBJ handle) {
    const uintptr_t value = reinterpret_cast<uintptr_t>(handle);
    const GdiEntry& entry = table[value & 0xFFFF];
    return entry.type != 0 && entry.unique == uint16_t(value >> 16);
}

// The table is the start of a readable mapping in which three fresh objects
// of different kinds sit at their handles' indices with their handles' high
// words: found by looking, not by trusting any layout of the process block.
const GdiEntry* FindGdiTable() {
    // The search runs once, and a failed search is cached too, so later calls return null without
    // scanning.
    static const GdiEntry* table = nullptr;
    static bool searched = false;
    if (searched) return table;
    searched = true;
    // Objects of three kinds must all match one candidate before it is taken; all three are
    // deleted after the scan.
    HFONT font = CreateFontA(12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HRGN region = CreateRectRgn(0, 0, 1, 1);
    HBRUSH brush = CreateSolidBrush(0);
    MEMORY_BASIC_INFORMATION info;
    const uint8_t* address = nullptr;
    while (VirtualQuery(address, &info, sizeof info) == sizeof info) {
        const bool readable = info.State == MEM_COMMIT && (info.Protect & (PAGE_READONLY | PAGE_READWRITE)) != 0 &&
                              (info.Protect & PAGE_GUARD) == 0;
        // Only a region's allocation base is tried as the table start.
        if (readable && info.BaseAddress == info.AllocationBase && info.RegionSize >= kGdiEntries * sizeof(GdiEntry)) {
            const GdiEntry* candidate = static_cast<const GdiEntry*>(info.BaseAddress);
            if (EntryMatches(candidate, font) && EntryMatches(candidate, region) && EntryMatches(candidate, brush)) {
                table = candidate;
                break;
            }
        }
        const uint8_t* next = static_cast<const uint8_t*>(info.BaseAddress) + info.RegionSize;
        // Stops if the next address wraps around instead of restarting the walk at low addresses.
        if (next <= address) break;
        address = next;
    }
    DeleteObject(font);
    DeleteObject(region);
    DeleteObject(brush);
    return table;
}

int32_t CountGdiObjects() {
    // A real count of zero also returns 0, so the error is cleared first to keep a stale code from
    // passing for "not implemented".
    SetLastError(0);
    const DWORD counted = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    if (counted != 0 || GetLastError() != ERROR_CALL_NOT_IMPLEMENTED) return int32_t(counted);
    // Without a table this returns -1, which GdiCountingProblem reports.
    const GdiEntry* table = FindGdiTable();
    if (table == nullptr) return -1;
    int32_t live = 0;
    for (size_t i = 0; i < kGdiEntries; ++i)
        if (table[i].type != 0) ++live;
    return live;
}

int32_t CountUserObjects() {
    SetLastError(0);
    const DWORD counted = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    if (counted == 0 && GetLastError() == ERROR_CALL_NOT_IMPLEMENTED) return -1;
    return int32_t(counted);
}

// Counts a window and adds its class to the list.
void CountWindow(HWND window, GuiObjectCount& count) {
    // Zero-filled so a failed GetClassNameA records an empty name; longer names are cut to 255
    // characters.
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    ++count.windows;
    count.windowClasses.emplace_back(name);
}

BOOL CALLBACK CountChild(HWND window, LPARAM count) {
    CountWindow(window, *reinterpret_cast<GuiObjectCount*>(count));
    return TRUE;
}

BOOL CALLBACK CountTopLevel(HWND window, LPARAM count) {
    CountWindow(window, *reinterpret_cast<GuiObjectCount*>(count));
    // EnumChildWindows also visits grandchildren and deeper windows, so CountChild need not
    // recurse.
    EnumChildWindows(window, CountChild, count);
    return TRUE;
}

}  // namespace

HostWindow::HostWindow(int32_t width, int32_t height) {
    RegisterHostClass();
    window_ = CreateWindowExA(0, kHostClass, "Tolvenar test host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                              0, 0, width, height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    // The error code is kept for Failure(); the handle stays null.
    if (window_ == nullptr) error_ = GetLastError();
}

HostWindow::HostWindow(HWND parent, int32_t x, int32_t y, int32_t width, int32_t height) {
    RegisterHostClass();
    window_ = CreateWindowExA(0, kHostClass, "frame", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, x, y, width, height,
                              parent, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (window_ == nullptr) error_ = GetLastError();
}

HostWindow* HostWindow::Shared(int32_t index) {
    static HostWindow* windows[2] = {nullptr, nullptr};
    // Any index other than 0 selects the second slot.
    HostWindow*& shared = windows[index == 0 ? 0 : 1];
    if (shared == nullptr || shared->window_ == nullptr) {
        // A slot whose window could not be made is rebuilt on every call.
        delete shared;
        shared = new HostWindow();
    }
    if (shared->window_ != nullptr)
        SetWindowPos(shared->window_, nullptr, 0, 0, 640, 480, SWP_NOZORDER | SWP_NOACTIVATE);
    return shared;
}

HostWindow::~HostWindow() {
    if (window_ != nullptr) DestroyWindow(window_);
}

std::string HostWindow::Failure() const {
    return "cannot open a window (error " + std::to_string(error_) +
           "): no display. These tests need an X display; run them through scripts/wine-run, which starts Xvfb.";
}

void PumpFor(int32_t ms) {
    PumpUntil([] { return false; }, ms);
}

// Queued messages are dispatched before each check, so done() sees their effects; done() is tested
// before the deadline, and ms of 0 or less gives one pass.
bool PumpUntil(const std::function<bool()>& done, int32_t ms) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        if (done()) return true;
        // Unsigned subtraction keeps the elapsed time right across a GetTickCount wrap-around.
        if (int32_t(GetTickCount() - start) >= ms) return false;
        // Waits up to 5 ms or until input arrives, so the loop neither spins nor oversleeps new
        // messages.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

GuiObjectCount CountGuiObjects() {
    GuiObjectCount count;
    count.gdi = CountGdiObjects();
    count.user = CountUserObjects();
    // Reset from -1 because CountWindow increments it.
    count.windows = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountTopLevel, reinterpret_cast<LPARAM>(&count));
    // Message-only windows are walked separately under HWND_MESSAGE, keeping only this thread's.
    for (HWND message = FindWindowExA(HWND_MESSAGE, nullptr, nullptr, nullptr); message != nullptr;
         message = FindWindowExA(HWND_MESSAGE, message, nullptr, nullptr)) {
        if (GetWindowThreadProcessId(message, nullptr) == GetCurrentThreadId()) CountWindow(message, count);
    }
    return count;
}

std::string GdiCountingProblem() {
    const int32_t before = CountGdiObjects();
    if (before < 0) return "no way to count GDI objects here (GetGuiResources and the handle table are missing)";
    HFONT font = CreateFontA(12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    const int32_t with = CountGdiObjects();
    DeleteObject(font);
    const int32_t after = CountGdiObjects();
    // Exactly one more object while the font lives and none after: 40, 41, 40 passes; 40, 40, 40
    // fails.
    if (with != before + 1 || after != before)
        return "GDI object counts do not follow a font made and deleted (" + std::to_string(before) + ", " +
               std::to_string(with) + ", " + std::to_string(after) + ")";
    return std::string();
}

std::vector<uint32_t> WindowPixels(HWND window, int32_t width, int32_t height) {
    std::vector<uint32_t> pixels(size_t(width) * size_t(height), 0);
    BITMAPINFO info;
    std::memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so pixels[0] is the top-left pixel.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, dib);
    BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    // Makes sure the BitBlt has finished writing the DIB before its bits are read.
    GdiFlush();
    // If CreateDIBSection failed, the zero-filled pixels are returned.
    if (bits != nullptr) {
        const uint32_t* source = static_cast<const uint32_t*>(bits);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = source[i] & 0x00FFFFFFu;
    }
    // The DIB is selected out before it is deleted.
    SelectObject(memory, previous);
    DeleteObject(dib);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return pixels;
}

int32_t CursorDisplayCount() {
    // ShowCursor returns the count after its own increment, so one is taken off and the next call
    // undoes it.
    const int32_t count = ShowCursor(TRUE) - 1;
    ShowCursor(FALSE);
    return count;
}

void Type(HWND box, const std::string& text) {
    // Going through unsigned char keeps bytes of 0x80 and up from sign-extending into large WPARAM
    // values.
    for (char c : text) SendMessageA(box, WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 0);
}

// Sent, so it is handled before Press returns; no WM_KEYUP follows.
void Press(HWND box, WPARAM key) { SendMessageA(box, WM_KEYDOWN, key, 0); }

void QueueKeys(HWND window, const std::vector<WPARAM>& keys) {
    // Posted rather than sent, so the keys wait until a menu's modal loop reads them.
    for (WPARAM key : keys) PostMessageA(window, WM_KEYDOWN, key, 0);
}

void DropQueuedKeys(HWND window) {
    MSG message;
    // Only WM_KEYDOWN messages for this window are removed.
    while (PeekMessageA(&message, window, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) {
    }
}

// Each constructor replaces this pointer and each destructor clears it; Proc reads its state only
// from here.
MenuWatch* MenuWatch::current = nullptr;

MenuWatch::MenuWatch(HWND watched) : window(watched) {
    current = this;
    // The previous procedure is kept for forwarding and for the restore in the destructor.
    original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MenuWatch::Proc)));
}

MenuWatch::~MenuWatch() {
    if (IsWindow(window)) SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    current = nullptr;
}

LRESULT CALLBACK MenuWatch::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MenuWatch* watch = current;
    // Once no watch is current, messages go straight to DefWindowProcA.
    if (watch == nullptr) return DefWindowProcA(window, message, wParam, lParam);
    if (message == WM_INITMENUPOPUP) {
        // The item list is rebuilt on each popup, so it holds only the last menu's texts.
        watch->menu = reinterpret_cast<HMENU>(wParam);
        watch->items.clear();
        for (int i = 0; i < GetMenuItemCount(watch->menu); ++i) {
            // Texts are cut to 63 characters; an item without text records an empty string.
            char text[64] = {0};
            GetMenuStringA(watch->menu, UINT(i), text, sizeof text, MF_BYPOSITION);
            watch->items.push_back(text);
        }
    }
    return CallWindowProcA(watch->original, window, message, wParam, lParam);
}
