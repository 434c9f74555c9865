// A host opens and closes an editor hundreds of times in a session: nothing
// of what an opening makes (windows, timers, tooltips, the value box, the
// value menu, fonts, device contexts) may stay behind.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>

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
// Wine makes a thread's input-method windows (its IME window and the COM
// window that comes with it) at a time of its own, under load seen after the
// first opening; a window left behind by an opening shows once per opening.
constexpr int32_t kInputMethodWindows = 2;

std::string Counts(const GuiObjectCount& count) {
    const std::string user = count.user >= 0 ? std::to_string(count.user) : "not counted here";
    return "GDI objects " + std::to_string(count.gdi) + ", USER objects " + user + ", windows " +
           std::to_string(count.windows) + " (" + count.windowClasses + ")";
}

// Both counts, and the windows, back where they were (within the slack of
// what the window system makes on its own).
void ExpectNothingLeft(const GuiObjectCount& before, const GuiObjectCount& after) {
    const std::string counts = Counts(before) + " before, " + Counts(after) + " after";
    EXPECT_LE(after.gdi, before.gdi + kSystemCacheSlack) << counts;
    EXPECT_LE(after.user, before.user + kSystemCacheSlack) << counts;
    EXPECT_LE(after.windows, before.windows + kInputMethodWindows) << counts;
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
