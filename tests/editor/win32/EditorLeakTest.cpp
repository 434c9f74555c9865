// A host opens and closes an editor hundreds of times in a session: nothing
// of what an opening makes (windows, timers, tooltips, the value box, the
// value menu, fonts, device contexts) may stay behind.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "core/ITextBuffer.h"
#include "editor/IGraphicsWin.h"
#include "editor/ITextStyle.h"
#include "tests/editor/win32/EditorWindowFixture.h"
#include "tests/editor/win32/WindowTestSupport.h"
#include "tests/support/TestThread.h"

namespace {

// The 32-bit build runs emulated here and is slow; it opens the editor 100 times.
int32_t Cycles() { return TestThread::Unavailable() ? 100 : 1000; }

// Draws a line of text whenever it is painted, as a caption does.
class CaptionLike : public IControl {
public:
    CaptionLike(IFxBase* plug, const IArea& area)
        : IControl(plug, area, -1, IBlend::kNone, 1.0f), style_(nullptr, "Arial", 14, 1, 1, 0) {}
    bool Render(IGraphics* graphics) override { return graphics->RenderText(&style_, "-3.5 dB", &Area()); }

private:
    ITextStyle style_;
};

// The window system keeps a few device contexts of its own in a cache that it
// fills when it likes; an object left behind by an opening shows once per
// opening, hundreds of times over.
constexpr int32_t kSystemCacheSlack = 4;
// Wine makes a thread's input-method windows, one of each of these classes
// (its IME window and the COM window that comes with it), at a time of its
// own: under load seen only after the first opening. Such a class may end
// with its one window where it had none, and never gains more (fewer is no
// leak); every other class keeps its count exactly, for a window left behind
// by an opening shows once per opening.
const std::map<std::string, int32_t> kWindowsWineMakesLate = {{"IME", 1}, {"OleMainThreadWndClass", 1}};

std::map<std::string, int32_t> WindowsByClass(const GuiObjectCount& count) {
    std::map<std::string, int32_t> byClass;
    for (const std::string& name : count.windowClasses) ++byClass[name];
    return byClass;
}

// The classes whose windows are not back where they were, each with its
// count before and after; empty when every class is.
std::string WindowClassesNotBack(const GuiObjectCount& before, const GuiObjectCount& after) {
    std::map<std::string, int32_t> was = WindowsByClass(before);
    std::map<std::string, int32_t> is = WindowsByClass(after);
    for (const auto& entry : is) was.emplace(entry.first, 0);
    std::string problems;
    for (const auto& entry : was) {
        const std::string& name = entry.first;
        const int32_t windowsBefore = entry.second;
        const int32_t windowsAfter = is.count(name) ? is.at(name) : 0;
        const auto late = kWindowsWineMakesLate.find(name);
        const bool back = late == kWindowsWineMakesLate.end()
                              ? windowsAfter == windowsBefore
                              : windowsAfter <= std::max(windowsBefore, late->second);
        if (back) continue;
        problems += problems.empty() ? "" : "; ";
        problems += name + ": " + std::to_string(windowsBefore) + " before, " + std::to_string(windowsAfter) + " after";
    }
    return problems;
}

// Every window's class in the order counted, a class with more than one
// window once with its count ("tooltips_class32 x1000").
std::string ClassList(const std::vector<std::string>& names) {
    std::vector<std::string> order;
    std::map<std::string, int32_t> windows;
    for (const std::string& name : names)
        if (windows[name]++ == 0) order.push_back(name);
    std::string list;
    for (const std::string& name : order) {
        list += (list.empty() ? "" : ", ") + name;
        if (windows[name] > 1) list += " x" + std::to_string(windows[name]);
    }
    return list;
}

std::string Counts(const GuiObjectCount& count) {
    const std::string user = count.user >= 0 ? std::to_string(count.user) : "not counted here";
    return "GDI objects " + std::to_string(count.gdi) + ", USER objects " + user + ", windows " +
           std::to_string(count.windows) + " (" + ClassList(count.windowClasses) + ")";
}

// Both counts back where they were (within the cache slack), and the windows
// of every class (but for the input-method windows Wine makes late).
void ExpectNothingLeft(const GuiObjectCount& before, const GuiObjectCount& after) {
    const std::string counts = Counts(before) + " before, " + Counts(after) + " after";
    EXPECT_LE(after.gdi, before.gdi + kSystemCacheSlack) << counts;
    EXPECT_LE(after.user, before.user + kSystemCacheSlack) << counts;
    EXPECT_EQ(WindowClassesNotBack(before, after), "") << counts;
}

GuiObjectCount WindowsOf(const std::vector<std::string>& classes) {
    GuiObjectCount count;
    count.windows = int32_t(classes.size());
    count.windowClasses = classes;
    return count;
}

// The window comparison on its own, for the counts the window system may
// show whenever it likes.
TEST(EditorLeakWindowCountTest, OnlyWineInputMethodWindowsMayAppear) {
    const std::string host = "TolvenarTestHost", message = "IFxParameterWndClass-1", editor = "IFx";
    const std::string ime = "IME", ole = "OleMainThreadWndClass", tip = "tooltips_class32";
    struct Case {
        const char* what;
        std::vector<std::string> before, after;
        std::string notBack;
    };
    const Case cases[] = {
        {"nothing changed", {host, message, ime, ole}, {host, ole, message, ime}, ""},
        {"Wine's input-method windows made late", {host, message}, {host, message, ime, ole}, ""},
        {"only the IME window made late", {host, message, ole}, {host, ime, message, ole}, ""},
        {"an input-method window gone", {host, message, ime, ole}, {host, message, ole}, ""},
        {"a second IME window", {host, ime}, {host, ime, ime}, "IME: 1 before, 2 after"},
        {"two IME windows where there was none", {host}, {host, ime, ime}, "IME: 0 before, 2 after"},
        {"a second COM window", {host, ole}, {host, ole, ole}, "OleMainThreadWndClass: 1 before, 2 after"},
        {"an editor window left", {host, message}, {host, message, editor}, "IFx: 0 before, 1 after"},
        {"a tooltip left", {host, message}, {host, message, tip, ime}, "tooltips_class32: 0 before, 1 after"},
        {"a message window gone", {host, message}, {host}, "IFxParameterWndClass-1: 1 before, 0 after"},
        {"one class gained, another lost: the same total", {host, message, tip}, {host, message, message},
         "IFxParameterWndClass-1: 1 before, 2 after; tooltips_class32: 1 before, 0 after"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowClassesNotBack(WindowsOf(c.before), WindowsOf(c.after)), c.notBack) << c.what;
}

// Every tenth opening also opens the value menu, dismissed with Escape.
constexpr int32_t kMenuEvery = 10;

TEST_F(EditorWindowTest, OpeningAndClosingTheEditorLeavesNothingBehind) {
    const std::string problem = GdiCountingProblem();
    ASSERT_TRUE(problem.empty()) << problem;
    graphics->AddControl(new CaptionLike(plug.get(), kTextArea));
    const ITextBuffer tip("Gain");
    ITextStyle measure(nullptr, "Arial", 14, 0, 0, 0);
    int32_t opening = 0;
    auto openAndClose = [&] {
        HWND window = graphics->AttachToParent(host->Handle());
        ASSERT_NE(window, nullptr);
        UpdateWindow(window);                                   // a paint, text included
        graphics->TextWidth(&measure, "-3.5 dB");             // a device context of the window
        graphics->RegisterTooltip(red, &tip);
        if (opening++ % kMenuEvery == 0) {
            // The key waits in the queue and dismisses the menu once it runs.
            PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
            graphics->RequestValueEntry(mode, plug->ParamAt(1));
        }
        graphics->RequestValueEntry(gain, plug->ParamAt(0));   // the value box, left open
        ASSERT_TRUE(graphics->TextEntryOpen());
        graphics->DetachFromParent();
    };
    openAndClose();  // the first opening makes what an editor keeps for its life
    PumpFor(50);
    const GuiObjectCount before = CountGuiObjects();
    for (int32_t i = 0; i < Cycles(); ++i) {
        openAndClose();
        if (HasFatalFailure()) return;
        if (i % 50 == 0) PumpFor(0);
    }
    PumpFor(50);
    ExpectNothingLeft(before, CountGuiObjects());
    EXPECT_TRUE(mode->userValues.empty());  // every menu was dismissed
    EXPECT_EQ(IGraphicsWin::EditorClassUses(), 0);
}

TEST_F(EditorWindowTest, MakingAndDeletingEditorsLeavesNothingBehind) {
    const std::string problem = GdiCountingProblem();
    ASSERT_TRUE(problem.empty()) << problem;
    std::string lastClass;
    auto lifetime = [&] {
        WindowPlug other(4);
        DefineParameters(&other);
        IGraphicsWin* editor = MakeEditor(&other);
        auto* control = new CaptionLike(&other, kTextArea);
        editor->AddControl(control);
        ASSERT_NE(editor->AttachToParent(host->Handle()), nullptr);
        UpdateWindow(editor->WindowHandle());
        editor->RequestValueEntry(control, other.ParamAt(0));
        lastClass = editor->MessageWindowClassName();
        // Left attached with the box open: deleting the editor closes it all.
        editor->DestroyTimerWindow();
    };
    lifetime();
    PumpFor(50);
    const GuiObjectCount before = CountGuiObjects();
    for (int32_t i = 0; i < Cycles() / 10; ++i) {
        lifetime();
        if (HasFatalFailure()) return;
    }
    PumpFor(50);
    ExpectNothingLeft(before, CountGuiObjects());
    WNDCLASSA info;
    EXPECT_FALSE(GetClassInfoA(GetModuleHandleA(nullptr), lastClass.c_str(), &info));
    EXPECT_EQ(IGraphicsWin::EditorClassUses(), 0);
}

}  // namespace
