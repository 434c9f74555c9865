// Bitmap, switch and button controls: construction flags and areas, the frame
// each value shows, presses, releases and wheel, and which area takes the mouse.
#include <functional>
#include <memory>
#include <vector>

#include "editor/IBitmapControl.h"
#include "editor/IGraphics.h"
#include "editor/IInvisibleControl.h"
#include "editor/IRadioButtonsControl.h"
#include "editor/ISwitchControl.h"
#include "tests/editor/ControlTestSupport.h"

namespace {

// Strips without an image: the tests look at the drawing calls, not pixels.
IBitmapStrip Stacked(int32_t width, int32_t height, int32_t frames) {
    // The strip is width x height in all; the last field 0 stacks the frames top to bottom, so
    // each frame is height / frames tall, as Stacked(30, 60, 3) gives 30 x 20 frames.
    return IBitmapStrip{nullptr, width, height, frames, 0};
}
IBitmapStrip SideBySide(int32_t width, int32_t height, int32_t frames) {
    // The last field 1 puts the frames left to right, so each frame is width / frames wide:
    // SideBySide(60, 12, 4) gives 15 x 12 frames.
    return IBitmapStrip{nullptr, width, height, frames, 1};
}

// --- Construction ---

struct FlagsCase {
    const char* name;
    // Builds the control under test against the plug it is given; the test takes ownership of the
    // returned object.
    std::function<IControl*(IFxBase*)> make;
    // Expected for both Area and TargetArea right after construction.
    IArea area;
    int32_t blendMethod;
    // Expected results of DoubleClickAsPress and NoEntry.
    bool doubleClickAsPress;
    bool noEntry;
};

class BitmapFlagsTest : public ::testing::TestWithParam<FlagsCase> {};

TEST_P(BitmapFlagsTest, AreaBlendAndFlags) {
    const FlagsCase& c = GetParam();
    ControlPlug plug(8);
    // No editor is involved here, so the unique_ptr deletes the control when the test ends.
    std::unique_ptr<IControl> control(c.make(&plug));
    EXPECT_EQ(control->Area(), c.area);
    // The target area matches the drawn area in every case, the overlay included, even though it
    // was given its own area {3, 4, 8, 9}.
    EXPECT_EQ(control->TargetArea(), c.area);
    EXPECT_EQ(control->Blend().method, c.blendMethod);
    // The weight starts at 1.0 for every class; only the blend method differs.
    EXPECT_EQ(control->Blend().weight, 1.0f);
    EXPECT_EQ(control->DoubleClickAsPress(), c.doubleClickAsPress);
    EXPECT_EQ(control->NoEntry(), c.noEntry);
    // IsOverlay stays false in every case, IBitmapOverlayControl included.
    EXPECT_FALSE(control->IsOverlay());
}

// A stacked strip of 3 frames 30 x 20 and a side-by-side one of 4 frames 15 x 12.
const IBitmapStrip kStacked = Stacked(30, 60, 3);
const IBitmapStrip kSideBySide = SideBySide(60, 12, 4);

// Each area is the position plus one frame: (5, 7) with 30 x 20 frames gives {5, 7, 35, 27}, and
// the background sits at the origin. Controls given an IArea keep it, and zeroFrames takes the
// whole 30 x 60 strip, {1, 2, 31, 62}. Only invisibleSwitch and tooltip refuse value entry. Every
// class built from a position and a parameter index takes a double click as a press;
// IBitmapControl and the radio buttons do not.
INSTANTIATE_TEST_SUITE_P(
    Classes, BitmapFlagsTest,
    ::testing::Values(
        FlagsCase{"layoutBitmap",
                  [](IFxBase* p) { return new IBitmapControl(p, 5, 7, IControlBindingSet(p, 1, false), kStacked, 0); },
                  {5, 7, 35, 27}, IBlend::kNone, false, false},
        FlagsCase{"layoutBitmapSideBySide",
                  [](IFxBase* p) {
                      // The last argument 2 goes with IBlend::kAdd, where 0 in the case above goes
                      // with kNone and -1 in the background case goes with kCopy; the 15 x 12
                      // frame at (5, 7) gives {5, 7, 20, 19}.
                      return new IBitmapControl(p, 5, 7, IControlBindingSet(p, 1, false), kSideBySide, 2);
                  },
                  {5, 7, 20, 19}, IBlend::kAdd, false, false},
        FlagsCase{"background", [](IFxBase* p) { return new IBitmapControl(p, kStacked, -1); }, {0, 0, 30, 20},
                  IBlend::kCopy, false, false},
        FlagsCase{"menu", [](IFxBase* p) { return new IBitmapMenuControl(p, 1, 2, 1, kStacked); }, {1, 2, 31, 22},
                  IBlend::kNone, true, false},
        FlagsCase{"maskedVertical",
                  [](IFxBase* p) { return new IMaskedVerticalBitmapControl(p, 1, 2, 1, kStacked); }, {1, 2, 31, 22},
                  IBlend::kNone, true, false},
        FlagsCase{"switch", [](IFxBase* p) { return new ISwitchControl(p, 1, 2, 1, kSideBySide); }, {1, 2, 16, 14},
                  IBlend::kNone, true, false},
        FlagsCase{"contact", [](IFxBase* p) { return new IContactControl(p, 1, 2, 1, kStacked); }, {1, 2, 31, 22},
                  IBlend::kNone, true, false},
        FlagsCase{"overlay",
                  [](IFxBase* p) { return new IBitmapOverlayControl(p, 1, 2, 1, kStacked, IArea{3, 4, 8, 9}); },
                  {1, 2, 31, 22}, IBlend::kNone, true, false},
        FlagsCase{"invisibleSwitch",
                  [](IFxBase* p) { return new IInvisibleSwitchControl(p, IArea{4, 5, 14, 25}, 1); }, {4, 5, 14, 25},
                  IBlend::kCopy, false, true},
        FlagsCase{"tooltip", [](IFxBase* p) { return new ITooltipControl(p, IArea{4, 5, 14, 25}, 1); },
                  {4, 5, 14, 25}, IBlend::kCopy, false, true},
        FlagsCase{"radio",
                  [](IFxBase* p) { return new IRadioButtonsControl(p, IArea{4, 5, 64, 25}, 1, kStacked, 2, 1); },
                  {4, 5, 64, 25}, IBlend::kNone, false, false},
        FlagsCase{"zeroFrames", [](IFxBase* p) { return new ISwitchControl(p, 1, 2, 1, Stacked(30, 60, 0)); },
                  {1, 2, 31, 62}, IBlend::kNone, true, false}),
    [](const ::testing::TestParamInfo<FlagsCase>& info) { return std::string(info.param.name); });

// --- Frames shown ---

TEST_F(ControlTest, ABitmapControlShowsTheFrameItsValueSelects) {
    // Five stacked frames 10 pixels tall: frame f starts at row 10 * (f - 1).
    auto* control = Add(new IBitmapControl(&plug, 0, 0, IControlBindingSet(&plug, 1, false), Stacked(8, 50, 5), 0));
    // A one-frame strip has no other frame to show, so it draws from row 0 whatever the value.
    auto* single = Add(new IBitmapControl(&plug, 0, 0, IControlBindingSet(&plug, 1, false), Stacked(8, 10, 1), 0));
    // Each value is paired with the row its frame starts at: 0.3 selects frame 2 of 5 and so row
    // 10, while 1.3 and -0.2 are held to the last and first frames.
    const struct {
        double value;
        int32_t row;
    } cases[] = {{0.0, 0}, {0.3, 10}, {0.5, 20}, {1.0, 40}, {1.3, 40}, {-0.2, 0}};
    for (const auto& c : cases) {
        // Values are stored straight into binding 0, with no round trip through the plug-in, so
        // only the drawing depends on them.
        control->Bindings().SetValue(0, c.value);
        single->Bindings().SetValue(0, c.value);
        // Clearing first makes index 0 the multi-frame control's draw and index 1 the single
        // frame's.
        graphics->draws.clear();
        control->Render(graphics);
        single->Render(graphics);
        // Each Render issues exactly one draw call.
        ASSERT_EQ(graphics->draws.size(), 2u);
        EXPECT_EQ(graphics->draws[0].sourceY, c.row) << c.value;
        // The frame covers the control's whole area, not part of it.
        EXPECT_EQ(graphics->draws[0].area, control->Area());
        EXPECT_EQ(graphics->draws[1].sourceY, 0) << c.value;
    }
}

TEST_F(ControlTest, AMaskedBarRevealsTheLowerPartOfItsArea) {
    // The area is {3, 10, 9, 50}, one 6 x 40 frame. The drawn area keeps its bottom at 50 and puts
    // its top at 50 - 40 * value, with the value held to 0..1. So 0.25 gives 40, 1.5 gives 10, and
    // -1.0 gives 50, which is an empty area.
    auto* bar = Add(new IMaskedVerticalBitmapControl(&plug, 3, 10, 1, Stacked(6, 40, 1)));
    const struct {
        double value;
        int32_t top;
    } cases[] = {{0.0, 50}, {0.25, 40}, {0.5, 30}, {1.0, 10}, {1.5, 10}, {-1.0, 50}};
    for (const auto& c : cases) {
        bar->Bindings().SetValue(0, c.value);
        graphics->draws.clear();
        bar->Render(graphics);
        ASSERT_EQ(graphics->draws.size(), 1u);
        EXPECT_EQ(graphics->draws[0].area, (IArea{3, c.top, 9, 50})) << c.value;
        // Only the drawn rectangle shrinks; the source row stays 0 for every value.
        EXPECT_EQ(graphics->draws[0].sourceY, 0);
    }
}

// --- Presses and wheel ---

TEST_F(ControlTest, ABitmapControlPressSetsOnOrOffAndTheWheelSetsThirds) {
    plug.Define(1, 0.0, 1.0, 0.0, 0.5);
    auto* control = Add(new IBitmapControl(&plug, 0, 0, IControlBindingSet(&plug, 1, false), Stacked(8, 20, 2), 0));
    // Starting from 0.5 each time, a left press gives 0, left with Ctrl gives 1, a right press
    // gives 1, and a press with no buttons gives 0.
    const struct {
        IMouseKeys keys;
        double value;
    } presses[] = {{kLeft, 0.0}, {kLeftCtrl, 1.0}, {kRight, 1.0}, {kNoKeys, 0.0}};
    for (const auto& p : presses) {
        // Resetting before each press keeps every result independent of the one before.
        control->Bindings().SetValue(0, 0.5);
        control->HandleMouseDown(1, 1, &p.keys);
        control->HandleMouseUp(1, 1);
        EXPECT_EQ(control->Bindings().Value(0), p.value);
        // The value the press stored is also the last one sent to the plug.
        EXPECT_EQ(plug.sends.back().value, p.value);
    }
    // After the presses the value is 0. The wheel moves it in thirds and stops at 2/3 with this
    // two-frame strip, so +3 gives 2/3 rather than 1, -1 gives 1/3, and +1 gives 2/3 again.
    const struct {
        int32_t delta;
        double value;
    } wheels[] = {{3, 0.6666666666666666}, {-1, 0.3333333333333333}, {1, 0.6666666666666666}};
    for (const auto& w : wheels) {
        control->HandleWheel(1, 1, &kNoKeys, w.delta);
        EXPECT_EQ(control->Bindings().Value(0), w.value) << w.delta;
    }
    // Forget clears the sends recorded so far, which the empty check below relies on.
    plug.Forget();
    // A zero delta keeps the value at 2/3 and sends nothing.
    control->HandleWheel(1, 1, &kNoKeys, 0);
    EXPECT_EQ(control->Bindings().Value(0), 0.6666666666666666);
    EXPECT_TRUE(plug.sends.empty());
}

TEST_F(ControlTest, AMenuButtonOpensTheEntryAndLeavesTheValue) {
    plug.Define(1, 0.0, 1.0, 0.0, 0.0);
    // The menu never changes its value on a press, whatever the keys.
    auto* menu = Add(new IBitmapMenuControl(&plug, 0, 0, 1, Stacked(8, 8, 1)));
    menu->Bindings().SetValue(0, 0.4);
    // Of the left, right and Shift presses, two open a value entry; none of them stores or sends a
    // value.
    for (const IMouseKeys& keys : {kLeft, kRight, kShift}) menu->HandleMouseDown(1, 1, &keys);
    EXPECT_EQ(graphics->entries.size(), 2u);
    EXPECT_EQ(menu->Bindings().Value(0), 0.4);
    EXPECT_TRUE(plug.sends.empty());
}

struct SwitchCase {
    const char* name;
    // Number of frames in the strip; 0 is accepted and tested below.
    int32_t frames;
    std::vector<double> values;  // after each press, from 0
};

// Combines the editor fixture with a parameter, so each switch case runs on its own plug and
// editor.
class SwitchStepTest : public ControlTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchStepTest, PressesStepThroughTheFramesAndWrap) {
    const SwitchCase& c = GetParam();
    plug.Define(1, 0.0, 1.0, 0.0, 0.0);
    // Each frame is 8 pixels tall; the strip stays at least 8 tall so the zero-frame case still
    // has a size.
    auto* control = Add(new ISwitchControl(&plug, 0, 0, 1, Stacked(8, 8 * (c.frames > 0 ? c.frames : 1), c.frames)));
    std::vector<double> seen;
    // One press and release per expected value, starting from the value 0.
    for (size_t i = 0; i < c.values.size(); ++i) {
        control->HandleMouseDown(1, 1, &kLeft);
        control->HandleMouseUp(1, 1);
        seen.push_back(control->Bindings().Value(0));
        // Every press sends exactly the value it stores.
        EXPECT_DOUBLE_EQ(plug.sends.back().value, seen.back());
    }
    ASSERT_EQ(seen.size(), c.values.size());
    // A tolerance of 1e-15 absorbs the rounding of thirds.
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], c.values[i], 1e-15) << "press " << i + 1;
}

// With n frames, a press adds 1 / (n - 1), and a step past 1 wraps to 0: three frames go 0.5, 1,
// 0, 0.5, and four go in thirds. One frame and no frames both act like two, flipping between 1 and
// 0.
INSTANTIATE_TEST_SUITE_P(Switches, SwitchStepTest,
                         ::testing::Values(SwitchCase{"threeFrames", 3, {0.5, 1.0, 0.0, 0.5}},
                                           SwitchCase{"fourFrames", 4, {1.0 / 3, 2.0 / 3, 1.0, 0.0}},
                                           SwitchCase{"twoFrames", 2, {1.0, 0.0, 1.0}},
                                           SwitchCase{"oneFrame", 1, {1.0, 0.0, 1.0}},
                                           SwitchCase{"noFrames", 0, {1.0, 0.0}}),
                         [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

TEST_F(ControlTest, ASwitchRightPressOpensTheEntryAndSendsTheCurrentValue) {
    plug.Define(1, 0.0, 1.0, 0.0, 0.0);
    auto* control = Add(new ISwitchControl(&plug, 0, 0, 1, Stacked(8, 24, 3)));
    // The value 0.5 arrives from the plug-in side, so it is stored without a send, and the only
    // send comes from the press.
    control->TakeValueFromPlug(0.5, 0);
    control->HandleMouseDown(1, 1, &kRight);
    // A right press opens one value entry and sends once, leaving the value unchanged.
    ASSERT_EQ(graphics->entries.size(), 1u);
    ASSERT_EQ(plug.sends.size(), 1u);
    EXPECT_EQ(plug.sends[0].value, 0.5);
}

TEST_F(ControlTest, AContactIsRaisedWhileHeldInsideOneGesture) {
    plug.Define(4, 0.0, 1.0, 0.0, 0.0);
    auto* contact = Add(new IContactControl(&plug, 0, 0, 4, Stacked(8, 16, 2)));
    // The press and release go through the editor's dispatch rather than straight to the control.
    graphics->DispatchPress(1, 1, &kLeft);
    // Held down, the contact is at 1; once released, it drops back to 0.
    EXPECT_EQ(contact->Bindings().Value(0), 1.0);
    graphics->DispatchRelease(1, 1);
    EXPECT_EQ(contact->Bindings().Value(0), 0.0);
    // For each change the plug records send, report and changed; the gesture's begin follows the
    // press value and its end follows the release value.
    const std::vector<std::string> expected = {"send 4", "report 4 1.000000", "changed 4", "begin 4",
                                               "send 4", "report 4 0.000000", "changed 4", "end 4"};
    EXPECT_EQ(plug.events, expected);
}

TEST_F(ControlTest, AnOverlayTakesTheMouseOverItsWholeBitmapOnlyWhileOn) {
    plug.Define(1, 0.0, 1.0, 0.0, 0.0);
    // The bitmap's frames are 40 x 40, so its area is {10, 10, 50, 50}; the small area {12, 12,
    // 16, 16} is the target while the overlay is off.
    auto* overlay = Add(new IBitmapOverlayControl(&plug, 10, 10, 1, Stacked(40, 80, 2), IArea{12, 12, 16, 16}));
    const IArea all{0, 0, 200, 200};
    // Hit testing here follows the state as of the last redraw, as the checks after the press
    // show.
    graphics->RedrawArea(&all);
    EXPECT_EQ(overlay->TargetArea(), (IArea{12, 12, 16, 16}));
    // While off, a point inside the bitmap but outside the small target hits no control.
    EXPECT_EQ(graphics->ControlIndexAt(30, 30), -1);
    EXPECT_EQ(graphics->ControlIndexAt(13, 13), 0);
    EXPECT_TRUE(graphics->draws.empty());  // off: nothing drawn

    // The press and release turn the overlay on.
    graphics->DispatchPress(13, 13, &kLeft);
    graphics->DispatchRelease(13, 13);
    EXPECT_EQ(overlay->Bindings().Value(0), 1.0);
    EXPECT_EQ(graphics->ControlIndexAt(30, 30), -1);  // until the next redraw
    graphics->RedrawArea(&all);
    // After the redraw, with the overlay on, the whole 40 x 40 bitmap takes the mouse.
    EXPECT_EQ(graphics->ControlIndexAt(30, 30), 0);
    ASSERT_EQ(graphics->draws.size(), 1u);
    // Row 40 is where the second 40-pixel frame starts.
    EXPECT_EQ(graphics->draws[0].sourceY, 40);  // frame 2
}

TEST_F(ControlTest, AnInvisibleSwitchTogglesAndDrawsNothing) {
    plug.Define(1, 0.0, 1.0, 0.0, 0.0);
    auto* control = Add(new IInvisibleSwitchControl(&plug, IArea{0, 0, 10, 10}, 1));
    const double expected[] = {1.0, 0.0, 1.0};
    // Starting from 0, each press flips the value and sends the new one.
    for (double value : expected) {
        control->HandleMouseDown(1, 1, &kRight);  // any button; never the value entry
        EXPECT_EQ(control->Bindings().Value(0), value);
        EXPECT_EQ(plug.sends.back().value, value);
    }
    // A value of 0.49 counts as off, so a press turns it to 1.
    control->Bindings().SetValue(0, 0.49);
    control->HandleMouseDown(1, 1, &kLeft);
    EXPECT_EQ(control->Bindings().Value(0), 1.0);
    // Render reports true even though it draws nothing.
    EXPECT_TRUE(control->Render(graphics));
    EXPECT_TRUE(graphics->draws.empty());
    // This control never opens a value entry.
    control->RequestUserEntry();
    EXPECT_TRUE(graphics->entries.empty());
}

TEST_F(ControlTest, ATooltipControlBehavesAsTheBaseControl) {
    // Parameter 2 has a default of 0.3 on a 0..1 range, which the double click below returns to.
    plug.Define(2, 0.0, 1.0, 0.0, 0.3);
    auto* control = Add(new ITooltipControl(&plug, IArea{0, 0, 10, 10}, 2));
    // The press and release only begin and end the gesture; nothing is sent.
    control->HandleMouseDown(1, 1, &kLeft);
    control->HandleMouseUp(1, 1);
    EXPECT_EQ(plug.events, (std::vector<std::string>{"begin 2", "end 2"}));
    // Two notches from 0 move the value by 0.01 each.
    control->HandleWheel(1, 1, &kNoKeys, 2);
    EXPECT_NEAR(control->Bindings().Value(0), 0.02, 1e-15);
    control->HandleDoubleClick(1, 1, &kNoKeys);
    EXPECT_DOUBLE_EQ(control->Bindings().Value(0), 0.3);
    EXPECT_TRUE(control->Render(graphics));
    EXPECT_TRUE(graphics->draws.empty());
}

TEST_F(ControlTest, HiddenOrGreyedButtonsTakeNoMouseButKeepTakingValues) {
    plug.Define(1, 0.0, 1.0, 0.0, 0.0);
    // Both switches cover the same 20 x 20 area; the one added later sits on top at index 1.
    auto* below = Add(new ISwitchControl(&plug, 0, 0, 2, Stacked(20, 20, 1)));
    auto* above = Add(new ISwitchControl(&plug, 0, 0, 1, Stacked(20, 20, 1)));
    (void)below;
    EXPECT_EQ(graphics->ControlIndexAt(5, 5), 1);
    above->SetGreyed(true);
    // Greyed, the top switch lets the point fall through to the switch below.
    EXPECT_EQ(graphics->ControlIndexAt(5, 5), 0);
    above->SetGreyed(false);
    above->SetHidden(true);
    // Hidden, the top switch does the same.
    EXPECT_EQ(graphics->ControlIndexAt(5, 5), 0);
    // A value delivered for parameter 1 still reaches the hidden switch.
    graphics->DeliverParamValue(1, true, 0.75);
    EXPECT_EQ(above->Bindings().Value(0), 0.75);
}

// --- Radio buttons ---

TEST_F(ControlTest, RadioButtonsAreLaidOutSideBySideOrStacked) {
    const IBitmapStrip strip = Stacked(20, 30, 2);  // buttons 20 x 15
    // Four buttons with layout 1 sit side by side from x 100, each 20 wide.
    auto* across = Add(new IRadioButtonsControl(&plug, IArea{100, 10, 180, 25}, 1, strip, 4, 1));
    // Layout 0 stacks three buttons from y 50, each 15 tall, so the third spans 80..95.
    auto* down = Add(new IRadioButtonsControl(&plug, IArea{5, 50, 25, 95}, 1, strip, 3, 0));
    // Layout 7 stacks the buttons just as layout 0 does.
    auto* other = Add(new IRadioButtonsControl(&plug, IArea{5, 50, 25, 95}, 1, strip, 2, 7));
    ASSERT_EQ(across->NumButtons(), 4);
    EXPECT_EQ(*across->ButtonArea(0), (IArea{100, 10, 120, 25}));
    EXPECT_EQ(*across->ButtonArea(3), (IArea{160, 10, 180, 25}));
    ASSERT_EQ(down->NumButtons(), 3);
    EXPECT_EQ(*down->ButtonArea(2), (IArea{5, 80, 25, 95}));
    EXPECT_EQ(*other->ButtonArea(1), (IArea{5, 65, 25, 80}));
    // Indexes past either end give no area.
    EXPECT_EQ(across->ButtonArea(4), nullptr);
    EXPECT_EQ(across->ButtonArea(-1), nullptr);
}

struct RadioPressCase {
    const char* name;
    int32_t buttons;
    int32_t x;
    double expected;  // from 0.4
};

class RadioPressTest : public ControlTest, public ::testing::WithParamInterface<RadioPressCase> {};

TEST_P(RadioPressTest, APressSelectsTheButtonUnderThePointAndAlwaysSends) {
    const RadioPressCase& c = GetParam();
    plug.Define(1, 0.0, 1.0, 0.0, 0.0);
    // Four buttons sit side by side at x 100, 120, 140 and 160, each 20 wide; selecting button i
    // of n stores i / (n - 1).
    auto* radio = Add(new IRadioButtonsControl(&plug, IArea{100, 10, 180, 25}, 1, Stacked(20, 30, 2), c.buttons, 1));
    radio->Bindings().SetValue(0, 0.4);
    // PressAction is called directly rather than through HandleMouseDown.
    radio->PressAction(c.x, 15, &kLeft);
    EXPECT_DOUBLE_EQ(radio->Bindings().Value(0), c.expected);
    // Exactly one send happens, even when the point misses every button and the value stays 0.4.
    ASSERT_EQ(plug.sends.size(), 1u);
    EXPECT_DOUBLE_EQ(plug.sends[0].value, c.expected);
}

// x 145 lies in button 2 of 4, giving 2/3. x 180 is just past the right edge and changes nothing.
// A single button gives 0, and with no buttons the value stays 0.4.
INSTANTIATE_TEST_SUITE_P(Radio, RadioPressTest,
                         ::testing::Values(RadioPressCase{"third", 4, 145, 2.0 / 3},
                                           RadioPressCase{"first", 4, 100, 0.0},
                                           RadioPressCase{"last", 4, 179, 1.0},
                                           RadioPressCase{"outside", 4, 180, 0.4},
                                           RadioPressCase{"onlyButton", 1, 105, 0.0},
                                           RadioPressCase{"noButtons", 0, 105, 0.4}),
                         [](const ::testing::TestParamInfo<RadioPressCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ControlTest, RadioRightPressOnlyOpensTheEntry) {
    auto* radio = Add(new IRadioButtonsControl(&plug, IArea{0, 0, 40, 10}, 1, Stacked(20, 20, 2), 2, 1));
    // The right press lands on button 1 yet selects nothing.
    radio->PressAction(25, 5, &kRight);
    EXPECT_EQ(graphics->entries.size(), 1u);
    // The value stays at its starting 0, and nothing is sent.
    EXPECT_EQ(radio->Bindings().Value(0), 0.0);
    EXPECT_TRUE(plug.sends.empty());
}

TEST_F(ControlTest, RadioDrawsTheSelectedButtonFromTheSecondFrame) {
    struct Case {
        IBitmapStrip strip;
        double value;
        int32_t selected;
        int32_t onX, onY;
    };
    // The selected button is trunc(value * 3 + 0.5), held to 0..3. It draws from the second frame,
    // whose offset is the frame size plus 0.5, truncated; the other buttons draw from 0, 0. A
    // one-frame strip has no second frame, so the selected button uses offset 0 as well.
    const Case cases[] = {
        {Stacked(20, 31, 2), 0.5, 2, 0, 16},      // trunc(15.5 + 0.5)
        {Stacked(20, 30, 2), 0.49, 1, 0, 15},     // trunc(1.47 + 0.5)
        {SideBySide(41, 10, 2), 1.0, 3, 21, 0},   // trunc(20.5 + 0.5)
        {Stacked(20, 30, 1), 0.0, 0, 0, 0},       // one frame: offset 0
        {Stacked(20, 30, 2), 7.0, 3, 0, 15},      // limited to the last button
        {Stacked(20, 30, 2), -1.0, 0, 0, 15},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh control, and the draw list is cleared so only its four draws are
        // seen.
        auto* radio = Add(new IRadioButtonsControl(&plug, IArea{100, 10, 180, 25}, 1, c.strip, 4, 1));
        radio->Bindings().SetValue(0, c.value);
        graphics->draws.clear();
        EXPECT_TRUE(radio->Render(graphics));
        // There is one draw per button, in button order, each over its own button area.
        ASSERT_EQ(graphics->draws.size(), 4u);
        for (int32_t i = 0; i < 4; ++i) {
            const bool on = i == c.selected;
            EXPECT_EQ(graphics->draws[size_t(i)].area, *radio->ButtonArea(i));
            EXPECT_EQ(graphics->draws[size_t(i)].sourceX, on ? c.onX : 0) << c.value << " button " << i;
            EXPECT_EQ(graphics->draws[size_t(i)].sourceY, on ? c.onY : 0) << c.value << " button " << i;
        }
    }
    // With no buttons nothing is drawn, yet Render still reports true.
    auto* none = Add(new IRadioButtonsControl(&plug, IArea{0, 0, 10, 10}, 1, Stacked(20, 30, 2), 0, 1));
    graphics->draws.clear();
    EXPECT_TRUE(none->Render(graphics));
    EXPECT_TRUE(graphics->draws.empty());
}

}  // namespace
