// The editor in the host's window: gestures and values from the editor to the
// host's controls, control look-up by point, the view and the child window
// the glue puts into the host's window.
#include <climits>
#include <string>
#include <vector>

#include "editor/IGraphics.h"
#include "rtas/IFxCustomUI.h"
#include "rtas/IFxNoUIGroup.h"
#include "rtas/IFxNoUIView.h"
#include "tests/rtas/RTASTestSupport.h"
#include "tests/support/TestGraphics.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// A top-level window whose client area is width x height, standing in for
// the host's plug-in window: a real one on Windows.
struct HostWindow {
    HostWindow(int32_t width, int32_t height) {
#ifdef _WIN32
        handle = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
#else
        handle = host_window::CreateTestWindow(width, height);
#endif
    }
    ~HostWindow() { host_window::Destroy(handle); }
    host_window::Handle handle = nullptr;
};

bool IsLive(host_window::Handle window) {
#ifdef _WIN32
    return window != nullptr && IsWindow(static_cast<HWND>(window));
#else
    return host_window::IsLive(window);
#endif
}

// Where a child window lies in its parent's client area.
bool Placement(host_window::Handle window, int32_t* x, int32_t* y, int32_t* width, int32_t* height) {
#ifdef _WIN32
    RECT rect;
    if (!GetWindowRect(static_cast<HWND>(window), &rect)) return false;
    MapWindowPoints(nullptr, GetParent(static_cast<HWND>(window)), reinterpret_cast<POINT*>(&rect), 2);
    *x = rect.left;
    *y = rect.top;
    *width = rect.right - rect.left;
    *height = rect.bottom - rect.top;
    return true;
#else
    return host_window::Placement(window, x, y, width, height);
#endif
}

int32_t Point(int32_t horizontal, int32_t vertical) {
    return int32_t(uint32_t(uint16_t(horizontal)) << 16 | uint16_t(vertical));
}

class RTASEditor : public RTASModuleTest {
protected:
    IGraphics* Graphics() { return Process(stereo)->PlugGraphics(); }
    IFxCustomUI* CustomUI() { return dynamic_cast<IFxCustomUI*>(Process(stereo)->CustomUI()); }
};

TEST_F(RTASEditor, AnEditorGestureTouchesSetsAndReleasesTheHostControl) {
    IGraphics* graphics = Graphics();
    ASSERT_NE(graphics, nullptr);
    TestRTASProduct* product = Product(stereo);
    const IMouseKeys keys{1, 0, 0, 0, 0};
    graphics->DispatchPress(60, 80, &keys);
    graphics->DispatchDrag(60, 70, &keys);
    graphics->DispatchDrag(60, 60, &keys);
    graphics->DispatchRelease(60, 60);

    const std::vector<std::string>& events = host.events;
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events.front(), "touch 2");
    EXPECT_EQ(events.back(), "release 2");
    for (size_t i = 1; i + 1 < events.size(); ++i) EXPECT_EQ(events[i].rfind("set 2 ", 0), 0u) << events[i];
    // The parameter took the value the host holds for its control, and the
    // product heard of it.
    const IFxParameter* gain = product->ParamAt(TestRTASProduct::kGain);
    EXPECT_GT(gain->Value(), 0.0);
    EXPECT_EQ(gain->Value(), gain->ValueFromNormalized(IFxRTAS::NormalisedFromRaw(host.ControlValue(stereo, 2))));
    EXPECT_EQ(std::to_string(host.ControlValue(stereo, 2)), events[events.size() - 2].substr(6));
    EXPECT_NE(std::find(product->events.begin(), product->events.end(), "changed 0"), product->events.end());
}

TEST_F(RTASEditor, ReportedValuesBecomeRawValuesOfAutomatableParametersOnly) {
    IFxRTAS* plug = Process(stereo)->RTASPlug();
    plug->ReportParamToHost(TestRTASProduct::kFreq, 0.0);
    plug->ReportParamToHost(TestRTASProduct::kFreq, 0.5);
    plug->ReportParamToHost(TestRTASProduct::kFreq, 1.0);
    EXPECT_EQ(host.EventsStartingWith("set"),
              (std::vector<std::string>{"set 3 -2147483648", "set 3 0", "set 3 2147483647"}));
    host.ClearEvents();
    // Not automatable, no such parameter, or no value: the host hears nothing.
    plug->BeginHostGesture(TestRTASProduct::kLocked);
    plug->ReportParamToHost(TestRTASProduct::kLocked, 0.5);
    plug->EndHostGesture(TestRTASProduct::kLocked);
    plug->ReportParamToHost(-1, 0.5);
    plug->ReportParamToHost(kParamControls, 0.5);
    plug->BeginHostGesture(kParamControls);
    plug->ReportParamToHost(TestRTASProduct::kGain, std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(host.events.empty());

    // A product that no process owns yet tells nobody.
    std::unique_ptr<IFxBase> loose(FindPlugFactory(kStereoType)->CreatePlug(0));
    ASSERT_NE(loose, nullptr);
    loose->BeginHostGesture(0);
    loose->ReportParamToHost(0, 0.5);
    loose->EndHostGesture(0);
    EXPECT_TRUE(host.events.empty());
}

TEST_F(RTASEditor, PointsFindTheControlOfAParameterButNeverTheBackground) {
    const struct {
        int32_t x, y;
        int32_t control;  // 0: left alone
    } cases[] = {{60, 80, 2}, {220, 80, 3}, {150, 10, 0}, {5, 195, 0}, {-5, 80, 0}, {60, 300, 0}};
    for (const auto& c : cases) {
        int32_t control = 0;
        ASSERT_EQ(calls->ControlAtPoint(stereo, Point(c.x, c.y), &control), RTAS_OK);
        EXPECT_EQ(control, c.control) << c.x << "," << c.y;
    }
}

TEST(RTASCustomUI, PlacesTheChildAtTheBottomCentredAcrossTheHostArea) {
    const struct {
        int32_t clientWidth, clientBottom, width, height;
        int32_t x, y;
    } cases[] = {
        {600, 400, 500, 300, 50, 100}, {500, 400, 500, 300, 0, 100}, {400, 400, 500, 300, -50, 100},
        {601, 300, 500, 300, 50, 0},   {0, 0, 500, 300, -250, -300},
    };
    for (const auto& c : cases) {
        int32_t x = 0;
        int32_t y = 0;
        IFxCustomUI::ChildOrigin(c.clientWidth, c.clientBottom, 0, c.width, c.height, &x, &y);
        EXPECT_EQ(x, c.x) << c.clientWidth;
        EXPECT_EQ(y, c.y) << c.clientWidth;
    }
}

TEST_F(RTASEditor, TheViewShowsTheEditorInAChildOfTheHostsWindow) {
    RTASRect size{1, 1, 1, 1};
    ASSERT_EQ(calls->ViewSize(stereo, &size), RTAS_OK);
    EXPECT_EQ(size.top, 0);
    EXPECT_EQ(size.left, 0);
    EXPECT_EQ(size.bottom, 200);
    EXPECT_EQ(size.right, 300);
    EXPECT_EQ(calls->SetViewPort(stereo, nullptr), RTAS_ERR_NO_VIEW);
    ASSERT_EQ(calls->OpenView(stereo), RTAS_OK);
    ASSERT_NE(Process(stereo)->ChildView(), nullptr);
    EXPECT_EQ(Process(stereo)->ChildView()->CustomUI(), Process(stereo)->CustomUI());

    HostWindow parent(600, 400);
    ASSERT_NE(parent.handle, nullptr);
    ASSERT_EQ(calls->SetViewPort(stereo, parent.handle), RTAS_OK);
    IFxCustomUI* customUI = CustomUI();
    ASSERT_NE(customUI, nullptr);
    host_window::Handle child = customUI->ChildWindow();
    ASSERT_TRUE(IsLive(child));
    int32_t x = 0, y = 0, width = 0, height = 0;
    ASSERT_TRUE(Placement(child, &x, &y, &width, &height));
    EXPECT_EQ(x, 150);
    EXPECT_EQ(y, 200);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 200);
    EXPECT_TRUE(Process(stereo)->ChildView()->Attached());
    const std::vector<std::string>& events = Product(stereo)->events;
    EXPECT_EQ(std::count(events.begin(), events.end(), "opened"), 1);

    // Draw requests of any rectangle redraw the whole editor.
    IGraphics* graphics = Graphics();
    for (int32_t i = 0; i < graphics->NumControls(); ++i) graphics->ControlAt(i)->MarkClean();
    const RTASRect corner{0, 0, 1, 1};
    ASSERT_EQ(calls->DrawView(stereo, &corner), RTAS_OK);
    for (int32_t i = 0; i < graphics->NumControls(); ++i) EXPECT_TRUE(graphics->ControlAt(i)->IsDirty()) << i;
    // Host idle calls reach every control's idle step.
    auto* recorder = dynamic_cast<RecordingControl*>(graphics->ControlAt(graphics->NumControls() - 1));
    ASSERT_NE(recorder, nullptr);
    recorder->events.clear();
    ASSERT_EQ(calls->Idle(stereo), RTAS_OK);
    EXPECT_EQ(recorder->events, std::vector<std::string>{"idle"});

    // Hiding destroys the child and forgets it; showing again makes a new one.
    ASSERT_EQ(calls->SetViewPort(stereo, nullptr), RTAS_OK);
    EXPECT_FALSE(IsLive(child));
    EXPECT_EQ(customUI->ChildWindow(), nullptr);
    EXPECT_FALSE(Process(stereo)->ChildView()->Attached());
    EXPECT_FALSE(customUI->DetachFromHostWindow());
    ASSERT_EQ(calls->SetViewPort(stereo, parent.handle), RTAS_OK);
    host_window::Handle second = customUI->ChildWindow();
    EXPECT_TRUE(IsLive(second));
    // Showing twice without hiding leaves one child, not two.
    ASSERT_EQ(calls->SetViewPort(stereo, parent.handle), RTAS_OK);
    EXPECT_FALSE(IsLive(second));
    EXPECT_TRUE(IsLive(customUI->ChildWindow()));
    second = customUI->ChildWindow();
    ASSERT_EQ(calls->CloseView(stereo), RTAS_OK);
    EXPECT_FALSE(IsLive(second));
    EXPECT_EQ(Process(stereo)->ChildView(), nullptr);
    EXPECT_EQ(calls->DrawView(stereo, &corner), RTAS_ERR_NO_VIEW);

    // A second instance registers the class again without harm, and deleting
    // an instance whose editor is shown takes the child with it.
    RTASInstance* other = host.Create(kStereoType);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(calls->OpenView(other), RTAS_OK);
    ASSERT_EQ(calls->SetViewPort(other, parent.handle), RTAS_OK);
    host_window::Handle otherChild = dynamic_cast<IFxCustomUI*>(Process(other)->CustomUI())->ChildWindow();
    EXPECT_TRUE(IsLive(otherChild));
    ASSERT_EQ(host.Delete(other), RTAS_OK);
    EXPECT_FALSE(IsLive(otherChild));
}

CCustomView* ThrowingViewCreator() { throw std::bad_alloc(); }

TEST_F(RTASEditor, AFailedViewClearsEveryPointerToWhatItDeleted) {
    RTASRect size{};
    ASSERT_EQ(calls->ViewSize(stereo, &size), RTAS_OK);  // the custom UI exists
    ASSERT_NE(Process(stereo)->CustomUI(), nullptr);
    CurrentGroup()->RegisterViewCreator(IFxNoUIGroup::kViewCreatorName, ThrowingViewCreator);
    EXPECT_EQ(calls->OpenView(stereo), RTAS_ERR_NO_VIEW);
    CurrentGroup()->RegisterViewCreator(IFxNoUIGroup::kViewCreatorName, MakeNoUIView);
    EXPECT_EQ(Process(stereo)->CustomUI(), nullptr);
    EXPECT_EQ(Process(stereo)->ChildView(), nullptr);
    // The next opening starts afresh; deleting the instance frees everything once.
    ASSERT_EQ(calls->OpenView(stereo), RTAS_OK);
    EXPECT_NE(Process(stereo)->CustomUI(), nullptr);
    ASSERT_EQ(host.Delete(stereo), RTAS_OK);
    EXPECT_EQ(TestRTASProduct::liveCount.load(), 0);
}

#ifndef _WIN32
TEST_F(RTASEditor, WindowFailuresBecomeFailureResults) {
    // The class cannot be registered: no custom UI, no view, no crash.
    host_window::FailNextRegistration(8);
    RTASRect size{};
    EXPECT_EQ(calls->ViewSize(stereo, &size), RTAS_ERR_FAILED);
    EXPECT_EQ(Process(stereo)->CustomUI(), nullptr);
    host_window::FailNextRegistration(8);
    EXPECT_EQ(calls->OpenView(stereo), RTAS_ERR_NO_VIEW);

    // The child window cannot be made: the attach fails, the instance lives on.
    ASSERT_EQ(calls->OpenView(stereo), RTAS_OK);
    HostWindow parent(400, 300);
    host_window::FailNextCreation(1400);
    EXPECT_EQ(calls->SetViewPort(stereo, parent.handle), RTAS_ERR_FAILED);
    EXPECT_EQ(CustomUI()->ParentWindow(), nullptr);
    EXPECT_EQ(CustomUI()->ChildWindow(), nullptr);
    const int32_t windows = host_window::NumLiveWindows();
    ASSERT_EQ(calls->SetViewPort(stereo, parent.handle), RTAS_OK);
    EXPECT_EQ(host_window::NumLiveWindows(), windows + 1);
    ASSERT_EQ(calls->CloseView(stereo), RTAS_OK);
    EXPECT_EQ(host_window::NumLiveWindows(), windows);
}
#endif

}  // namespace
