// The Windows editor as a host meets it: a real top-level window on the
// display, the editor attached inside it, messages pumped through timer
// ticks, mouse and key messages sent to it, and what the controls, the
// plug-in, the back buffer and the screen then hold. Without a display these
// tests fail and say so.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <cstring>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/IFxParameter.h"
#include "core/ITextBuffer.h"
#include "editor/IGraphicsWin.h"
#include "pixa/pixa.h"
#include "tests/editor/win32/EditorWindowFixture.h"
#include "tests/editor/win32/WindowTestSupport.h"

namespace {

// --- Opening, painting, closing ---

TEST_F(EditorWindowTest, AttachOpensAChildWindowOfTheEditorsSize) {
    // Attach also expects a non-null handle, so a failed attach is reported here as well as by the
    // checks below; the window is made a child of the shared host window.
    HWND window = Attach();
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(GetParent(window), host->Handle());
    EXPECT_NE(GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD, 0);
    RECT client{0, 0, 0, 0};
    GetClientRect(window, &client);
    // A child's client rectangle starts at 0,0, so right and bottom are the editor's width and
    // height, 320 and 200, whatever borders the window has.
    EXPECT_EQ(client.right, kWidth);
    EXPECT_EQ(client.bottom, kHeight);
    char className[128] = {0};
    GetClassNameA(window, className, sizeof className);
    EXPECT_STREQ(className, IGraphicsWin::EditorWindowClassName());
    EXPECT_TRUE(graphics->HasWindow());
    EXPECT_EQ(graphics->WindowHandle(), window);
    // Each attached editor counts one use of the shared editor class; later tests check that the
    // class is unregistered when the count falls back to zero.
    EXPECT_EQ(IGraphicsWin::EditorClassUses(), 1);
    EXPECT_TRUE(IsWindow(graphics->TooltipHandle()));
}

TEST_F(EditorWindowTest, EachEditorHasItsOwnMessageWindowAndClass) {
    // The other plug-in lives on this test's stack and owns the bound editor, so the fixture's
    // teardown never touches it.
    WindowPlug otherPlug(1);
    IGraphicsWin* other = MakeEditor(&otherPlug);
    HWND mine = graphics->MessageWindowHandle();
    HWND theirs = other->MessageWindowHandle();
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    EXPECT_NE(mine, theirs);
    EXPECT_STRNE(graphics->MessageWindowClassName(), other->MessageWindowClassName());
    // Searching under HWND_MESSAGE finds only message-only windows, so finding each handle by its
    // own class name and title shows both are message-only windows with distinct classes.
    EXPECT_EQ(FindWindowExA(HWND_MESSAGE, nullptr, graphics->MessageWindowClassName(), "IFxMsg"), mine);
    EXPECT_EQ(FindWindowExA(HWND_MESSAGE, nullptr, other->MessageWindowClassName(), "IFxMsg"), theirs);
    // Destroying the other editor's message window also unregisters its class, while this editor's
    // window stays alive.
    other->DestroyTimerWindow();
    EXPECT_FALSE(IsWindow(theirs));
    WNDCLASSA info;
    EXPECT_FALSE(GetClassInfoA(other->ModuleInstance(), other->MessageWindowClassName(), &info));
    EXPECT_TRUE(IsWindow(mine));
}

TEST_F(EditorWindowTest, PaintDrawsTheControlsIntoTheBackBufferAndOntoTheScreen) {
    HWND window = Attach();
    // Waits, for at most 2000 ms, until both the background and the red control have been drawn;
    // the extra pumping lets the finished paint reach the screen before it is read.
    ASSERT_TRUE(PumpUntil([&] { return background->renders > 0 && red->renders > 0; }, 2000));
    PumpFor(100);
    struct Expected {
        int32_t x, y;
        uint32_t pixel;
    };
    // Area right and bottom edges are exclusive: red covers x 10..59 and y 10..39, so (59, 39) is
    // red while (60, 10) is already grey background.
    const Expected expected[] = {{kRedArea.left, kRedArea.top, kRedPixel},
                                 {kRedArea.right - 1, kRedArea.bottom - 1, kRedPixel},
                                 {kBlueArea.left + 5, kBlueArea.top + 5, kBluePixel},
                                 {kRedArea.right, kRedArea.top, kGreyPixel},
                                 {kWidth - 1, kHeight - 1, kGreyPixel},
                                 {0, 0, kGreyPixel}};
    const uint32_t* bits = graphics->SurfaceBits();
    ASSERT_NE(bits, nullptr);
    const std::vector<uint32_t> screen = WindowPixels(window, kWidth, kHeight);
    for (const Expected& e : expected) {
        SCOPED_TRACE("pixel " + std::to_string(e.x) + "," + std::to_string(e.y));
        // The back buffer is row-major and 320 pixels wide: pixel (59, 39) is at 39 * 320 + 59 =
        // 12539.
        EXPECT_EQ(bits[e.y * kWidth + e.x], e.pixel);
        // The screen read is compared with a zero top byte, so grey 0xFF808080 is expected there
        // as 0x00808080.
        EXPECT_EQ(screen[size_t(e.y) * kWidth + e.x], e.pixel & 0x00FFFFFFu);
    }
    // The plug-in must have been told of at least one drawn area, since EditorDrawn records only
    // non-null ones.
    EXPECT_FALSE(plug->drawn.empty());
}

TEST_F(EditorWindowTest, TimerRedrawsOnlyWhatChanged) {
    Attach();
    // Waiting for the first full paint and pumping a little longer settles the counts, so
    // everything counted afterwards comes from the value change.
    ASSERT_TRUE(PumpUntil([&] { return blue->renders > 0; }, 2000));
    PumpFor(150);
    const int32_t redBefore = red->renders;
    const size_t drawnBefore = plug->drawn.size();
    graphics->DeliverParamValue(3, true, 0.25);  // reaches the blue control only
    ASSERT_TRUE(PumpUntil([&] { return plug->drawn.size() > drawnBefore; }, 2000));
    PumpFor(150);
    // The red control was not rendered again, so the redraw stayed within the changed control.
    EXPECT_EQ(red->renders, redBefore);
    // A change from outside draws at two successive ticks, each time only the
    // control's area.
    ASSERT_EQ(plug->drawn.size(), drawnBefore + 2);
    // Both recorded areas must equal the blue control's {100, 50, 200, 90}, not the whole editor.
    for (size_t i = drawnBefore; i < plug->drawn.size(); ++i) EXPECT_EQ(plug->drawn[i], kBlueArea);
}

TEST_F(EditorWindowTest, PaintIsAnsweredWithNothingToDraw) {
    // No surface yet (never bound), or no control at all: every paint must
    // still validate the window, or Windows repeats WM_PAINT forever.
    for (const bool bound : {false, true}) {
        // The first pass, bound false, has no surface; the second is bound but has no control.
        SCOPED_TRACE(bound ? "no controls" : "no surface");
        WindowPlug bare(1);
        // An unbound editor goes into the fixture's list and is freed at teardown; a bound one is
        // owned by this pass's plug-in.
        IGraphicsWin* editor = MakeEditor(&bare, bound);
        HWND window = editor->AttachToParent(host->Handle());
        ASSERT_NE(window, nullptr);
        // Invalidates the whole client area without erasing, which queues a WM_PAINT.
        InvalidateRect(window, nullptr, FALSE);
        PumpFor(100);
        // GetUpdateRect returns false only when no update region remains, meaning the paint
        // validated the window.
        EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE));
        // Detaching on each pass returns the class use count before the next pass opens another
        // window.
        editor->DetachFromParent();
    }
}

TEST_F(EditorWindowTest, CloseMessageDetaches) {
    HWND window = Attach();
    // SendMessageA handles WM_CLOSE synchronously, so by the time it returns the window, its
    // tooltip and the class use must all be gone.
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(graphics->HasWindow());
    EXPECT_EQ(graphics->TooltipHandle(), nullptr);
    EXPECT_EQ(IGraphicsWin::EditorClassUses(), 0);
    WNDCLASSA info;
    EXPECT_FALSE(GetClassInfoA(graphics->ModuleInstance(), IGraphicsWin::EditorWindowClassName(), &info));
}

TEST_F(EditorWindowTest, TwoOpenEditorsShareTheClassUntilTheLastCloses) {
    WindowPlug otherPlug(1);
    IGraphicsWin* other = MakeEditor(&otherPlug);
    HostWindow* otherHost = HostWindow::Shared(1);
    ASSERT_NE(otherHost->Handle(), nullptr) << otherHost->Failure();
    Attach();
    ASSERT_NE(other->AttachToParent(otherHost->Handle()), nullptr);
    // Two open editors count two uses; the class must outlive the first detach and go only with
    // the second.
    EXPECT_EQ(IGraphicsWin::EditorClassUses(), 2);
    WNDCLASSA info;
    graphics->DetachFromParent();
    EXPECT_EQ(IGraphicsWin::EditorClassUses(), 1);
    EXPECT_TRUE(GetClassInfoA(graphics->ModuleInstance(), IGraphicsWin::EditorWindowClassName(), &info));
    other->DetachFromParent();
    EXPECT_EQ(IGraphicsWin::EditorClassUses(), 0);
    EXPECT_FALSE(GetClassInfoA(graphics->ModuleInstance(), IGraphicsWin::EditorWindowClassName(), &info));
}

TEST_F(EditorWindowTest, TwoModulesInOneHostKeepTheirOwnWindowClasses) {
    // Both modules register with the host executable's handle, as RTAS modules do.
    SetEditorModuleInstance(nullptr);
    WindowPlug rtasPlug(1);
    IGraphicsWin* ours = MakeEditor(&rtasPlug);
    ASSERT_EQ(ours->ModuleInstance(), GetModuleHandleA(nullptr));
    // The peer library carries its own copy of the editor code, and its class name must differ
    // from ours or the two would share one registration.
    HMODULE peer = LoadLibraryA("editor_window_peer.dll");
    ASSERT_NE(peer, nullptr) << "editor_window_peer.dll, built beside this program, did not load";
    using NameFunction = const char* (*)();
    using OpenFunction = HWND (*)(HWND);
    using CloseFunction = void (*)();
    // Looks up an export by name; a missing one gives null and fails the assertion below.
    auto entry = [&](const char* name) { return reinterpret_cast<void*>(GetProcAddress(peer, name)); };
    auto peerName = reinterpret_cast<NameFunction>(entry("PeerEditorClassName"));
    auto peerOpen = reinterpret_cast<OpenFunction>(entry("PeerOpenEditor"));
    auto peerClose = reinterpret_cast<CloseFunction>(entry("PeerCloseEditor"));
    ASSERT_TRUE(peerName && peerOpen && peerClose);
    EXPECT_STRNE(peerName(), IGraphicsWin::EditorWindowClassName());
    HWND theirs = peerOpen(host->Handle());
    HWND mine = ours->AttachToParent(host->Handle());
    ASSERT_NE(theirs, nullptr);
    ASSERT_NE(mine, nullptr);
    HINSTANCE exe = GetModuleHandleA(nullptr);
    WNDCLASSA info;
    peerClose();  // the peer's last editor: its class goes, ours stays
    EXPECT_FALSE(GetClassInfoA(exe, peerName(), &info));
    EXPECT_TRUE(GetClassInfoA(exe, IGraphicsWin::EditorWindowClassName(), &info));
    // Our class must still point at our own window procedure, so the peer's unregistering neither
    // removed nor replaced it.
    EXPECT_EQ(info.lpfnWndProc, &IGraphicsWin::EditorWindowProc);
    SendMessageA(mine, WM_KEYDOWN, 'Q', 0);  // our window still answers
    EXPECT_EQ(rtasPlug.keys, std::vector<int32_t>{'Q'});
    ours->DetachFromParent();
    // Our own last detach is what finally unregisters our class.
    EXPECT_FALSE(GetClassInfoA(exe, IGraphicsWin::EditorWindowClassName(), &info));
    FreeLibrary(peer);
}

TEST_F(EditorWindowTest, AModulesOwnHandleMakesAWorkingMessageWindow) {
    // The class is registered with the plug-in module's handle, not the
    // program's: the window must be made with that handle to be found.
    HMODULE peer = LoadLibraryA("editor_window_peer.dll");
    ASSERT_NE(peer, nullptr) << "editor_window_peer.dll, built beside this program, did not load";
    using Check = bool (*)(void (*)(int32_t));
    auto check = reinterpret_cast<Check>(reinterpret_cast<void*>(GetProcAddress(peer, "PeerMessageWindowWithOwnHandle")));
    ASSERT_NE(check, nullptr);
    // A lambda without captures converts to a plain function pointer, so it can cross into the
    // library; the peer pumps 20 ms per round for at most 100 rounds, two seconds.
    EXPECT_TRUE(check([](int32_t ms) { PumpFor(ms); }));
    FreeLibrary(peer);
}

TEST_F(EditorWindowTest, TooltipsAreRegisteredOverTheirControls) {
    const ITextBuffer before("too early");
    graphics->RegisterTooltip(red, &before);  // no window yet: nothing happens
    Attach();
    const ITextBuffer tip("Gain in dB");
    // After attaching, the tooltip window must hold exactly one tool, so the registration made
    // before the window existed added none.
    red->SetTooltipText(&tip);
    HWND tooltip = graphics->TooltipHandle();
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(SendMessageA(tooltip, TTM_GETTOOLCOUNT, 0, 0), 1);
    char text[64] = {0};
    TOOLINFOA info;
    std::memset(&info, 0, sizeof info);
    // The text buffer must be given in lpszText for TTM_GETTOOLINFOA to copy the tool's text back;
    // 64 bytes hold "Gain in dB".
    info.cbSize = TTTOOLINFOA_V2_SIZE;
    info.hwnd = graphics->WindowHandle();
    info.uId = 0;  // the parameter index
    info.lpszText = text;
    ASSERT_TRUE(SendMessageA(tooltip, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&info)));
    EXPECT_STREQ(text, "Gain in dB");
    // The tool rectangle matches the red control's area: left 10, bottom 40.
    EXPECT_EQ(info.rect.left, kRedArea.left);
    EXPECT_EQ(info.rect.bottom, kRedArea.bottom);
    graphics->DetachFromParent();
    // Detaching destroys the tooltip window along with the editor window.
    EXPECT_FALSE(IsWindow(tooltip));
}

TEST_F(EditorWindowTest, AttachingElsewhereKeepsSizeAndOffset) {
    HWND first = Attach();
    // The first window is moved to 30,40 and sized to 200 by 120 inside the first host; attaching
    // elsewhere must carry both over.
    SetWindowPos(first, nullptr, 30, 40, 200, 120, SWP_NOZORDER | SWP_NOACTIVATE);
    HostWindow* second = HostWindow::Shared(1);
    ASSERT_NE(second->Handle(), nullptr) << second->Failure();
    SetWindowPos(second->Handle(), nullptr, 100, 50, 500, 400, SWP_NOZORDER | SWP_NOACTIVATE);
    HWND moved = graphics->AttachToParent(second->Handle());
    ASSERT_NE(moved, nullptr);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(GetParent(moved), second->Handle());
    RECT r{0, 0, 0, 0};
    GetWindowRect(moved, &r);
    // GetWindowRect gives screen coordinates; a RECT is two POINTs, so mapping two points turns it
    // into the second host's client coordinates.
    MapWindowPoints(nullptr, second->Handle(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.top, 40);
    EXPECT_EQ(r.right - r.left, 200);
    EXPECT_EQ(r.bottom - r.top, 120);
    // The old window was destroyed, so the class is still used once, not twice.
    EXPECT_EQ(IGraphicsWin::EditorClassUses(), 1);
    graphics->DetachFromParent();
}

TEST_F(EditorWindowTest, AHostDestroyingItsWindowFirstLeavesAClosedEditor) {
    HostWindow* frame = new HostWindow(host->Handle(), 0, 0, 400, 300);
    ASSERT_NE(graphics->AttachToParent(frame->Handle()), nullptr);
    // Windows destroys child windows with their parent, so the editor learns of its window's end
    // without any call from the host.
    delete frame;  // the editor window goes with its parent
    EXPECT_FALSE(graphics->HasWindow());
    EXPECT_EQ(graphics->TooltipHandle(), nullptr);
    graphics->DetachFromParent();  // what the host says afterwards
    // A detach after the window is already gone must still release the class use and unregister
    // the class.
    EXPECT_EQ(IGraphicsWin::EditorClassUses(), 0);
    WNDCLASSA info;
    EXPECT_FALSE(GetClassInfoA(graphics->ModuleInstance(), IGraphicsWin::EditorWindowClassName(), &info));
    // The editor can then be attached again from scratch.
    HWND again = Attach();
    EXPECT_TRUE(IsWindow(again));
    graphics->DetachFromParent();
}

TEST_F(EditorWindowTest, ResizeGrowsTheEditorAndTheHostsChildFrames) {
    HostWindow grandparent(host->Handle(), 0, 0, 500, 400);
    HostWindow parent(grandparent.Handle(), 10, 10, 400, 300);
    ASSERT_NE(parent.Handle(), nullptr) << parent.Failure();
    // The editor is attached three levels down: the top-level host, then grandparent, then parent.
    HWND window = graphics->AttachToParent(parent.Handle());
    ASSERT_NE(window, nullptr);
    auto size = [](HWND w) {
        RECT r{0, 0, 0, 0};
        GetWindowRect(w, &r);
        return std::make_pair(r.right - r.left, r.bottom - r.top);
    };
    const auto editorBefore = size(window);
    const auto parentBefore = size(parent.Handle());
    const auto grandparentBefore = size(grandparent.Handle());
    const auto topBefore = size(host->Handle());
    // Growing by 20 by 10 must grow the editor and every ancestor that is a child window by the
    // same amounts.
    graphics->ResizeEditor(kWidth + 20, kHeight + 10);
    EXPECT_EQ(size(window), std::make_pair(editorBefore.first + 20, editorBefore.second + 10));
    EXPECT_EQ(size(parent.Handle()), std::make_pair(parentBefore.first + 20, parentBefore.second + 10));
    EXPECT_EQ(size(grandparent.Handle()), std::make_pair(grandparentBefore.first + 20, grandparentBefore.second + 10));
    EXPECT_EQ(size(host->Handle()), topBefore);  // not a child: the host sizes its own frame
    // The editor's width becomes 340, and the back buffer is rebuilt at that width.
    EXPECT_EQ(graphics->Width(), kWidth + 20);
    ASSERT_NE(graphics->BackBuffer(), nullptr);
    EXPECT_EQ(graphics->BackBuffer()->Width(), kWidth + 20);
    // The plug-in hears exactly one resize, with the new size 340 by 210.
    ASSERT_EQ(plug->resized.size(), 1u);
    EXPECT_EQ(plug->resized[0], std::make_pair(kWidth + 20, kHeight + 10));
    graphics->DetachFromParent();
}

// --- Mouse and keys ---

TEST_F(EditorWindowTest, PressDragAndReleaseReachTheControlUnderTheMouse) {
    HWND window = Attach();
    // The press lands at client (15, 15), inside the red control.
    const LPARAM at = MAKELPARAM(kRedArea.left + 5, kRedArea.top + 5);
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    // A press captures the mouse, so later moves and the release reach the editor even outside it.
    EXPECT_EQ(GetCapture(), window);
    SendMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(kRedArea.left + 8, kRedArea.top + 9));
    // Repeating the same position produces no second drag; the expected list holds one drag, with
    // deltas 3 and 4.
    SendMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(kRedArea.left + 8, kRedArea.top + 9));  // no move
    // The release at (200, 200) lies outside the red control yet still goes to it, because that
    // control took the press; the capture is then released.
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(200, 200));
    EXPECT_NE(GetCapture(), window);
    EXPECT_EQ(MouseEvents(red), (std::vector<std::string>{"down 15 15", "press 15 15", "drag 18 19 3 4", "up 200 200", "release 200 200"}));
    EXPECT_TRUE(MouseEvents(blue).empty());
    // The plug-in hears a gesture begin and end for parameter 0, the red control's parameter.
    EXPECT_EQ(plug->events, (std::vector<std::string>{"begin 0", "end 0"}));
}

TEST_F(EditorWindowTest, MovesWithoutAButtonOrWithoutTheCaptureDoNothing) {
    HWND window = Attach();
    // No button is held and hover was never turned on for this editor, so the red control gets no
    // call.
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(kRedArea.left + 1, kRedArea.top + 1));
    // A held button whose press another window captured.
    SendMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(kRedArea.left + 2, kRedArea.top + 2));
    EXPECT_TRUE(MouseEvents(red).empty());
}

TEST_F(EditorWindowTest, HoverAsksForTheLeaveThatEndsIt) {
    HWND window = Attach();
    // Turns hover reporting on, which buttonless moves need.
    graphics->SetMouseOver(true);
    // The pointer over the red control, as for a real hover.
    POINT over{kRedArea.left + 4, kRedArea.top + 6};
    ClientToScreen(window, &over);
    // Places the real cursor over client (14, 16) so the hover matches what Windows sees.
    SetCursorPos(over.x, over.y);
    const int32_t shown = CursorDisplayCount();
    // Hides the cursor; the leave below must show it again.
    graphics->HideCursorSaving();
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(kRedArea.left + 4, kRedArea.top + 6));
    EXPECT_EQ(MouseEvents(red), std::vector<std::string>{"hover 14 16"});
    // TME_QUERY fills the structure with the tracking in force, showing the hover asked Windows
    // for a WM_MOUSELEAVE on the editor window.
    TRACKMOUSEEVENT tracking{sizeof(TRACKMOUSEEVENT), TME_QUERY, nullptr, 0};
    ASSERT_TRUE(TrackMouseEvent(&tracking));
    EXPECT_NE(tracking.dwFlags & TME_LEAVE, 0u);
    EXPECT_EQ(tracking.hwndTrack, window);
    SendMessageA(window, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(MouseEvents(red), (std::vector<std::string>{"hover 14 16", "leave"}));
    // After the leave the cursor's display count is back where it started.
    EXPECT_EQ(CursorDisplayCount(), shown);
}

TEST_F(EditorWindowTest, RightPressDoubleClickAndWheel) {
    HWND window = Attach();
    RECT screen{0, 0, 0, 0};
    GetWindowRect(window, &screen);
    // The right press and release at (101, 51) appear as down, press, up and release.
    SendMessageA(window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(kBlueArea.left + 1, kBlueArea.top + 1));
    SendMessageA(window, WM_RBUTTONUP, 0, MAKELPARAM(kBlueArea.left + 1, kBlueArea.top + 1));
    SendMessageA(window, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(kBlueArea.left + 2, kBlueArea.top + 2));
    struct Wheel {
        int32_t delta;
        int32_t notches;
    };
    // Wheel deltas are counted in notches of 120: 240 gives 2, -120 gives -1, and 60 gives 0.
    const Wheel wheels[] = {{240, 2}, {-120, -1}, {60, 0}};
    for (const Wheel& w : wheels) {
        // Wheel positions come in screen coordinates.
        const LPARAM at = MAKELPARAM(screen.left + kBlueArea.left + 3, screen.top + kBlueArea.top + 3);
        // Going through short and WORD stores a negative delta in the high word as two's
        // complement: -120 becomes 0xFF88.
        SendMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(short(w.delta))), at);
    }
    EXPECT_EQ(MouseEvents(blue), (std::vector<std::string>{"down 101 51", "press 101 51", "up 101 51", "release 101 51", "double 102 52",
                                                      "wheel 2", "wheel -1", "wheel 0"}));
}

TEST_F(EditorWindowTest, KeyDownReachesThePlugIn) {
    HWND window = Attach();
    // Key codes reach the plug-in unchanged, 'A' as 65.
    SendMessageA(window, WM_KEYDOWN, 'A', 0);
    SendMessageA(window, WM_KEYDOWN, VK_F5, 0);
    EXPECT_EQ(plug->keys, (std::vector<int32_t>{'A', VK_F5}));
}

TEST_F(EditorWindowTest, WhatThePlugInThrowsStaysOutOfTheHostsMessageLoop) {
    HWND window = Attach();
    // From here both the key call and the drawn call throw.
    plug->throwFromEditorCalls = true;
    // The key is recorded before the throw, which is why 'A' is in the final list.
    EXPECT_NO_THROW(SendMessageA(window, WM_KEYDOWN, 'A', 0));
    // A paint whose drawing throws still validates the window.
    InvalidateRect(window, nullptr, FALSE);
    // UpdateWindow sends WM_PAINT straight to the window procedure, so the throwing draw happens
    // during this call.
    EXPECT_NO_THROW(UpdateWindow(window));
    EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE));
    plug->throwFromEditorCalls = false;
    // Once the throwing stops, the same window still delivers keys.
    SendMessageA(window, WM_KEYDOWN, VK_F5, 0);
    EXPECT_EQ(plug->keys, (std::vector<int32_t>{'A', VK_F5}));
    graphics->DetachFromParent();
}

TEST_F(EditorWindowTest, APressTakesTheFocusOnlyWhenTheModuleRecordedItsHandle) {
    struct Case {
        bool recorded;
        bool focused;
    };
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.recorded ? "plug-in module handle" : "host executable handle");
        // The first pass records this program's handle as the module's; the second clears it, so
        // the editor uses the executable's handle.
        SetEditorModuleInstance(c.recorded ? GetModuleHandleA(nullptr) : nullptr);
        WindowPlug focusPlug(1);
        IGraphicsWin* editor = MakeEditor(&focusPlug);
        // Clears the events left by binding.
        focusPlug.events.clear();
        editor->AddControl(new RecordingControl(&focusPlug, IArea{0, 0, 50, 50}, 0));
        HWND window = editor->AttachToParent(host->Handle());
        ASSERT_NE(window, nullptr);
        // Focus is moved to the host first, so any focus the editor holds afterwards came from the
        // press.
        SetFocus(host->Handle());
        SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        // Only the pass with a recorded handle ends with the editor window focused.
        EXPECT_EQ(GetFocus() == window, c.focused);
        editor->DetachFromParent();
    }
}

TEST_F(EditorWindowTest, ClosingInTheMiddleOfADragEndsItAndShowsTheCursor) {
    HWND window = Attach();
    // The display count is read before hiding, so the later checks measure only the editor's own
    // hide and show.
    const int32_t shown = CursorDisplayCount();
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(kRedArea.left + 5, kRedArea.top + 5));
    graphics->HideCursorSaving();
    EXPECT_EQ(CursorDisplayCount(), shown - 1);
    // Detaching mid-drag sends the control an up and release at the press point, ends the gesture
    // and shows the cursor again.
    graphics->DetachFromParent();
    EXPECT_EQ(CursorDisplayCount(), shown);
    EXPECT_EQ(MouseEvents(red), (std::vector<std::string>{"down 15 15", "press 15 15", "up 15 15", "release 15 15"}));
    EXPECT_EQ(plug->events, (std::vector<std::string>{"begin 0", "end 0"}));
    // A value of -1 means no control holds the mouse.
    EXPECT_EQ(graphics->CapturedControl(), -1);
}

TEST_F(EditorWindowTest, AnotherWindowTakingTheMouseEndsADrag) {
    HWND window = Attach();
    const int32_t shown = CursorDisplayCount();
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(kRedArea.left + 5, kRedArea.top + 5));
    ASSERT_EQ(GetCapture(), window);
    graphics->HideCursorSaving();
    // Another window taking the capture sends the editor WM_CAPTURECHANGED, which ends the drag as
    // closing does.
    SetCapture(host->Handle());  // a host dialog or a task switch
    EXPECT_EQ(MouseEvents(red), (std::vector<std::string>{"down 15 15", "press 15 15", "up 15 15", "release 15 15"}));
    EXPECT_EQ(plug->events, (std::vector<std::string>{"begin 0", "end 0"}));
    EXPECT_EQ(CursorDisplayCount(), shown);
    EXPECT_EQ(graphics->CapturedControl(), -1);
    ReleaseCapture();
    // Releasing the host's capture later must not end the drag a second time.
    EXPECT_EQ(MouseEvents(red).size(), 4u);  // the drag ended once
}

TEST_F(EditorWindowTest, DestroyingTheEditorShowsAHiddenCursor) {
    Attach();
    const int32_t shown = CursorDisplayCount();
    graphics->HideCursorSaving();
    // A second hide while hidden changes nothing, so the count drops by one only.
    graphics->HideCursorSaving();  // hides once
    EXPECT_EQ(CursorDisplayCount(), shown - 1);
    // Resetting the plug-in destroys its bound editor, which must show the cursor it hid.
    DestroyEditor();
    EXPECT_EQ(CursorDisplayCount(), shown);
}

TEST_F(EditorWindowTest, MessageWindowHandsQueuedValuesToThePlugIn) {
    // No window is attached: the message window made at binding is enough.
    graphics->QueueValueFromEditor(3, 0.75);
    EXPECT_EQ(plug->ParamAt(3)->Value(), 0.75);  // set at once, sent at the next tick
    // Nothing reaches the plug-in synchronously; the report waits for a tick.
    EXPECT_TRUE(plug->events.empty());
    ASSERT_TRUE(PumpUntil([&] { return !plug->events.empty(); }, 2000));
    // The report carries the value with six decimals, then a change notice for parameter 3.
    EXPECT_EQ(plug->events, (std::vector<std::string>{"report 3 0.750000", "changed 3"}));
    EXPECT_TRUE(graphics->QueuedValues().empty());
}

TEST_F(EditorWindowTest, DestroyingTheMessageWindowDropsQueuedValues) {
    HWND message = graphics->MessageWindowHandle();
    graphics->QueueValueFromEditor(3, 0.5);
    // The message window is destroyed before any tick could deliver the queued value.
    graphics->DestroyTimerWindow();
    EXPECT_FALSE(IsWindow(message));
    EXPECT_EQ(graphics->MessageWindowHandle(), nullptr);
    PumpFor(120);
    // 120 ms of pumping brings no report, so the queued value was dropped with the window.
    EXPECT_TRUE(plug->events.empty());
    WNDCLASSA info;
    EXPECT_FALSE(GetClassInfoA(graphics->ModuleInstance(), graphics->MessageWindowClassName(), &info));
}

// --- Folders and icons ---

TEST_F(EditorWindowTest, FoldersOfTheHostAndTheModule) {
    char path[1024] = {0};
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string expected(path);
    // Keeps the path up to and including its last backslash: "a\\b\\prog.exe" becomes "a\\b\\".
    expected.resize(expected.rfind('\\') + 1);
    ITextBuffer folder;
    graphics->HostExecutableFolder(&folder);
    EXPECT_EQ(std::string(folder.Get()), expected);
    graphics->ModuleFolder(&folder);
    // The recorded module handle is the executable's, so both folders are the same.
    EXPECT_EQ(std::string(folder.Get()), expected);  // the test program is the module here
    // A system library lies in another, non-empty folder, so this checks that the folder really
    // depends on the handle.
    IGraphicsWin::FolderOfModule(reinterpret_cast<HINSTANCE>(GetModuleHandleA("kernel32.dll")), &folder);
    EXPECT_NE(std::string(folder.Get()), expected);
    EXPECT_NE(folder.Length(), 0);
}

TEST_F(EditorWindowTest, ReadsTheFirstIconOfAnExecutable) {
    // Asks for icon index 0 at 32 pixels; the unique_ptr takes ownership of the returned bitmap.
    std::unique_ptr<PIXA_IBitmap> icon(graphics->ReadModuleIcon(0, 32, "C:\\windows\\system32\\notepad.exe"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->Width(), 32);
    EXPECT_EQ(icon->Height(), 32);
    bool opaque = false;
    // The top byte is alpha; one fully opaque pixel shows the icon was drawn with real alpha
    // rather than left all transparent.
    for (int32_t i = 0; i < 32 * 32; ++i) opaque = opaque || (icon->Pixels()[i] >> 24) == 0xFF;
    EXPECT_TRUE(opaque);
    // A null path and a file that does not exist both give null instead of a bitmap.
    EXPECT_EQ(graphics->ReadModuleIcon(0, 32, nullptr), nullptr);
    EXPECT_EQ(graphics->ReadModuleIcon(0, 32, "C:\\no\\such\\program.exe"), nullptr);
}

}  // namespace
