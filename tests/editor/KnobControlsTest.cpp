// Knobs, meters and faders: the drag rules (gearing, fine movement with the
// right button, stepped mode, Alt reset), what each knob hands the drawing
// surface, the meter's redraw at every tick and the fader's snapping.
#include <cmath>
#include <vector>

#include "editor/IFaderControl.h"
#include "editor/IGraphics.h"
#include "editor/IKnobControl.h"
#include "editor/IMeterControl.h"
#include "tests/editor/ControlTestSupport.h"

namespace {

// Used only to build the ±0.75π angle limits and the sines and cosines expected from them.
constexpr double kPi = 3.14159265358979323846;

// A knob that draws nothing: the drag rules alone.
class DragKnob : public IKnobControl {
public:
    using IKnobControl::IKnobControl;
    // Returning true without drawing leaves only the values and sends that a drag produces to be
    // checked.
    bool Render(IGraphics*) override { return true; }
};

// A strip with no bitmap. Its height covers all frames stacked, so a frame is height / frames
// tall: the 10 x 100, 10-frame strip gives the 10 x 10 knob area checked below.
IBitmapStrip Stacked(int32_t width, int32_t height, int32_t frames) {
    return IBitmapStrip{nullptr, width, height, frames, 0};
}

// --- Continuous dragging ---

struct DragCase {
    const char* name;
    // In these cases 0 drags vertically and 1 horizontally; 2 follows neither axis.
    int32_t direction;
    IArea area;
    // Divides the movement; a larger gearing needs more pixels for the same change.
    double gearing;
    bool fine;
    double start;
    int32_t dX, dY;
    double expected;
};

class KnobDragTest : public ControlTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(KnobDragTest, MovesByTheDragOverTheAreaAndTheGearing) {
    const DragCase& c = GetParam();
    // Parameter 1 spans 0..1 with step 0, so the drag stays continuous and the normalized value
    // equals the plain one.
    plug.Define(1, 0.0, 1.0, 0.0, 0.0);
    auto* knob = Add(new DragKnob(&plug, c.area, 1, c.direction, false, c.gearing));
    knob->Bindings().SetValue(0, c.start);
    // The first field is the left button; the second turns on the fine movement these cases ask
    // for.
    const IMouseKeys keys{1, uint8_t(c.fine ? 1 : 0), 0, 0, 0};
    knob->HandleDrag(0, 0, c.dX, c.dY, &keys);
    EXPECT_DOUBLE_EQ(knob->Bindings().Value(0), c.expected);
    ASSERT_EQ(plug.sends.size(), 1u);  // every drag event sends, changed or not
    EXPECT_DOUBLE_EQ(plug.sends[0].value, c.expected);
}

// Horizontal cases divide by the width: 5 pixels on 50 is 0.1, a quarter of that when fine.
// Zero-size areas and zero gearing leave 0.5 as it is, and drags across the knob's axis are
// ignored.
INSTANTIATE_TEST_SUITE_P(
    Continuous, KnobDragTest,
    ::testing::Values(DragCase{"up10", 0, {0, 0, 30, 40}, 1.0, false, 0.5, 0, -10, 0.75},
                      DragCase{"up10Fine", 0, {0, 0, 30, 40}, 1.0, true, 0.5, 0, -10, 0.5625},
                      DragCase{"up10Geared", 0, {0, 0, 30, 40}, 2.0, false, 0.5, 0, -10, 0.625},
                      DragCase{"down10", 0, {0, 0, 30, 40}, 1.0, false, 0.5, 0, 10, 0.25},
                      DragCase{"pastTheTop", 0, {0, 0, 30, 40}, 1.0, false, 0.9, 0, -30, 1.0},
                      DragCase{"pastTheBottom", 0, {0, 0, 30, 40}, 1.0, false, 0.1, 0, 30, 0.0},
                      DragCase{"sidewaysOnVertical", 0, {0, 0, 30, 40}, 1.0, false, 0.5, 20, 0, 0.5},
                      DragCase{"right5", 1, {0, 0, 50, 10}, 1.0, false, 0.5, 5, 0, 0.6},
                      DragCase{"left5Fine", 1, {0, 0, 50, 10}, 1.0, true, 0.5, -5, 0, 0.475},
                      DragCase{"upOnHorizontal", 1, {0, 0, 50, 10}, 1.0, false, 0.5, 0, -20, 0.5},
                      DragCase{"otherDirection", 2, {0, 0, 30, 40}, 1.0, false, 0.5, 10, -10, 0.5},
                      DragCase{"zeroHeight", 0, {0, 0, 30, 0}, 1.0, false, 0.5, 0, -10, 0.5},
                      DragCase{"zeroWidthNoMove", 1, {5, 5, 5, 5}, 1.0, false, 0.5, 0, 0, 0.5},
                      DragCase{"zeroGearing", 0, {0, 0, 30, 40}, 0.0, false, 0.5, 0, -10, 0.5},
                      DragCase{"zeroGearingNoMove", 0, {0, 0, 30, 40}, 0.0, false, 0.5, 3, 0, 0.5}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

// --- Stepped dragging ---

struct StepCase {
    const char* name;
    int32_t direction;
    double gearing;
    bool fine;
    int32_t paramIndex;          // parameter 1: 0..10 step 1; 2: 0..10 step 2; 3: step 0
    std::vector<int32_t> drags;  // pixels per event, along the knob's direction
    std::vector<double> values;  // after each event, from 0.5
};

class KnobStepTest : public ControlTest, public ::testing::WithParamInterface<StepCase> {};

// Each event is checked in turn, so the cases show where pixels are held back and where a step is
// taken.
TEST_P(KnobStepTest, GathersPixelsAndMovesInWholeSteps) {
    const StepCase& c = GetParam();
    plug.Define(1, 0.0, 10.0, 1.0, 5.0);
    plug.Define(2, 0.0, 10.0, 2.0, 5.0);
    plug.Define(3, 0.0, 10.0, 0.0, 5.0);
    // The fifth argument turns on stepped mode; the gearing is the number of pixels one step
    // needs.
    auto* knob = Add(new DragKnob(&plug, IArea{0, 0, 40, 40}, c.paramIndex, c.direction, true, c.gearing));
    knob->Bindings().SetValue(0, 0.5);
    const IMouseKeys keys{1, uint8_t(c.fine ? 1 : 0), 0, 0, 0};
    ASSERT_EQ(c.drags.size(), c.values.size());
    for (size_t i = 0; i < c.drags.size(); ++i) {
        const int32_t d = c.drags[i];
        // Each drag goes only along the knob's own axis; the other delta stays 0.
        knob->HandleDrag(0, 0, c.direction == 1 ? d : 0, c.direction == 1 ? 0 : d, &keys);
        EXPECT_NEAR(knob->Bindings().Value(0), c.values[i], 1e-12) << "event " << i + 1;
        EXPECT_EQ(plug.sends.size(), c.paramIndex >= 0 ? i + 1 : 0);  // an unbound knob never sends
    }
}

// Makes count identical per-event drags.
std::vector<int32_t> Repeat(int32_t pixels, size_t count) { return std::vector<int32_t>(count, pixels); }
// Expects the value to hold for count - 1 events and change only on the last, as in Then(5, 0.5,
// 0.4).
std::vector<double> Then(size_t count, double value, double last) {
    std::vector<double> values(count - 1, value);
    values.push_back(last);
    return values;
}

// Parameter 1 has step 1 in 0..10, that is 0.1 normalized, and gearing 5 needs 5 pixels per step,
// or 20 when fine. Pixels gather across events and the rest carries on: in stepAfterStep, 2 then 3
// pixels make the third step. Parameter 2 steps by 0.2. A knob with no parameter, index 30 or a
// zero step falls back to the continuous 4 / 40 = 0.1.
INSTANTIATE_TEST_SUITE_P(
    Stepped, KnobStepTest,
    ::testing::Values(
        StepCase{"fifthPixelDown", 0, 5.0, false, 1, Repeat(1, 5), Then(5, 0.5, 0.4)},
        StepCase{"fineNeedsTwentyPixels", 0, 5.0, true, 1, Repeat(1, 20), Then(20, 0.5, 0.4)},
        StepCase{"upRaises", 0, 5.0, false, 1, {-5}, {0.6}},
        StepCase{"stepAfterStep", 0, 5.0, false, 1, {-5, -5, 2, 3}, {0.6, 0.7, 0.7, 0.6}},
        StepCase{"biggerEventMovesFurther", 0, 5.0, false, 1, {7}, {0.36}},  // 7 * 0.1 / 5
        StepCase{"twoUnitSteps", 0, 1.0, false, 2, {1, -1}, {0.3, 0.5}},
        StepCase{"limitedToTheRange", 0, 1.0, false, 1, {-40}, {1.0}},
        StepCase{"horizontalRightRaises", 1, 5.0, false, 1, {5, -5}, {0.6, 0.5}},
        StepCase{"horizontalFine", 1, 5.0, true, 1, {10, 10}, {0.5, 0.6}},  // same step as vertical
        StepCase{"noParameterDragsContinuously", 0, 1.0, false, -1, {-4}, {0.6}},
        StepCase{"meterIndexDragsContinuously", 0, 1.0, false, 30, {-4}, {0.6}},
        StepCase{"zeroStepDragsContinuously", 0, 1.0, false, 3, {-4}, {0.6}}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

// The gathered pixels belong to the knob, not the gesture: 3 left from the first press plus 2 from
// the next reach the 5-pixel step, so the value falls to 0.4 and the count returns to 0.
TEST_F(ControlTest, TheSteppedRemainderOutlivesARelease) {
    plug.Define(1, 0.0, 10.0, 1.0, 5.0);
    auto* knob = Add(new DragKnob(&plug, IArea{0, 0, 40, 40}, 1, IKnobControl::kVertical, true, 5.0));
    knob->Bindings().SetValue(0, 0.5);
    knob->HandleMouseDown(0, 0, &kLeft);
    knob->HandleDrag(0, 0, 0, 3, &kLeft);
    knob->HandleMouseUp(0, 0);
    EXPECT_EQ(knob->VerticalAccumulator(), 3);
    knob->HandleMouseDown(0, 0, &kLeft);
    knob->HandleDrag(0, 0, 0, 2, &kLeft);
    EXPECT_EQ(knob->VerticalAccumulator(), 0);
    EXPECT_DOUBLE_EQ(knob->Bindings().Value(0), 0.4);
}

// --- Presses ---

TEST_F(ControlTest, AltPressResetsToTheDefault) {
    // The default 4 in 0..10 is 0.4 normalized, the value the reset must reach.
    plug.Define(1, 0.0, 10.0, 0.0, 4.0);
    auto* knob = Add(new DragKnob(&plug, IArea{0, 0, 40, 40}, 1, 0, false, 1.0));
    auto* unbound = Add(new DragKnob(&plug, IArea{0, 0, 40, 40}, -1, 0, false, 1.0));
    knob->Bindings().SetValue(0, 0.9);
    unbound->Bindings().SetValue(0, 0.9);

    // A press without Alt neither resets nor sends.
    knob->PressAction(1, 1, &kLeft);
    EXPECT_EQ(knob->Bindings().Value(0), 0.9);
    EXPECT_TRUE(plug.sends.empty());

    // The reset happens on the Alt press itself; releasing only closes the gesture.
    knob->HandleMouseDown(1, 1, &kLeftAlt);
    knob->HandleMouseUp(1, 1);
    EXPECT_DOUBLE_EQ(knob->Bindings().Value(0), 0.4);
    EXPECT_EQ(plug.events.front(), "send 1");  // the reset comes before the gesture
    EXPECT_DOUBLE_EQ(plug.sends[0].value, 0.4);

    // With no parameter there is no default, so even an Alt press leaves 0.9.
    unbound->PressAction(1, 1, &kRightAlt);
    EXPECT_EQ(unbound->Bindings().Value(0), 0.9);
}

// A wheel of 5 with Shift moves 0.005, that is 0.001 per unit; a double click restores the default
// 2 in 0..10, that is 0.2.
TEST_F(ControlTest, KnobsKeepTheBaseWheelAndDoubleClick) {
    plug.Define(1, 0.0, 10.0, 0.0, 2.0);
    auto* knob = Add(new IKnobMultiControl(&plug, 0, 0, IControlBindingSet(&plug, 1, false), Stacked(10, 100, 10),
                                           0, false, 1.0));
    knob->HandleWheel(0, 0, &kShift, 5);
    EXPECT_NEAR(knob->Bindings().Value(0), 0.005, 1e-15);
    knob->HandleDoubleClick(0, 0, &kNoKeys);
    EXPECT_DOUBLE_EQ(knob->Bindings().Value(0), 0.2);
}

// --- What each knob draws ---

TEST_F(ControlTest, ALineKnobDrawsItsNeedleFromTheCentre) {
    const IARGB white{255, 255, 255, 255};
    auto* knob = Add(new IKnobLineControl(&plug, IArea{10, 20, 60, 60}, 1, white, float(-0.75 * kPi),
                                          float(0.75 * kPi), 5.0f, 0.0f, 0, false, 1.0));
    // The 50 x 40 area has its centre at (35, 40), and the outer radius 25 is half of the 50-pixel
    // width.
    EXPECT_EQ(knob->OuterRadius(), 25.0f);
    EXPECT_EQ(knob->Blend().method, IBlend::kCopy);
    knob->Bindings().SetValue(0, 0.5);  // straight up
    knob->Render(graphics);
    ASSERT_EQ(graphics->draws.size(), 1u);
    const ControlGraphics::Draw& up = graphics->draws[0];
    EXPECT_EQ(up.op, "line");
    // Value 0.5 sits midway between -0.75π and 0.75π, angle 0, so the needle runs from the inner
    // radius 5 at y 40 - 5 = 35 to the outer radius at y 40 - 25 = 15.
    EXPECT_NEAR(up.x1, 35.0f, 1e-4);
    EXPECT_NEAR(up.y1, 35.0f, 1e-4);
    EXPECT_NEAR(up.x2, 35.0f, 1e-4);
    EXPECT_NEAR(up.y2, 15.0f, 1e-4);

    knob->Bindings().SetValue(0, 1.0);  // three eighths of a turn clockwise: down and right
    knob->Render(graphics);
    const ControlGraphics::Draw& end = graphics->draws[1];
    // At 1.0 the angle is 0.75π, so the end point is the centre moved 25 along that angle.
    EXPECT_NEAR(end.x2, 35.0 + 25.0 * std::sin(0.75 * kPi), 1e-4);
    EXPECT_NEAR(end.y2, 40.0 - 25.0 * std::cos(0.75 * kPi), 1e-4);
}

TEST_F(ControlTest, ARotatedKnobTurnsItsWholeStripAboutTheAreaCentre) {
    plug.Define(1, 0.0, 10.0, 1.0, 5.0);
    auto* knob = Add(new IKnobRotaterControl(&plug, 11, 20, 1, Stacked(31, 40, 1), 3, 0, -2.0, 2.0, 1.0));
    // The area is the origin (11, 20) plus one frame of 31 x 40.
    EXPECT_EQ(knob->Area(), (IArea{11, 20, 42, 60}));
    // Not discrete, even though the parameter has step 1.
    EXPECT_FALSE(knob->Discrete());
    // 0.75 of the -2..2 range gives -2 + 0.75 * 4 = 1.0, the angle checked below.
    knob->Bindings().SetValue(0, 0.75);
    knob->Render(graphics);
    ASSERT_EQ(graphics->draws.size(), 1u);
    EXPECT_EQ(graphics->draws[0].op, "rotated");
    EXPECT_EQ(graphics->draws[0].sourceX, 26);  // (11 + 42) / 2, truncated
    EXPECT_EQ(graphics->draws[0].sourceY, 40);
    EXPECT_DOUBLE_EQ(graphics->draws[0].angle, 1.0);
    // The 3 given to the constructor comes through as the y offset.
    EXPECT_EQ(graphics->draws[0].yOffset, 3);
    EXPECT_EQ(graphics->draws[0].blend.method, IBlend::kNone);
}

TEST_F(ControlTest, StripKnobsShowTheFrameTheirValueSelects) {
    const IBitmapStrip strip = Stacked(10, 100, 10);  // 10 frames of 10 x 10
    auto* multi = Add(new IKnobMultiControl(&plug, 5, 6, IControlBindingSet(&plug, 1, false), strip, 0, true, 1.0));
    auto* overlay =
        Add(new IKnobOverlayControl(&plug, IArea{0, 0, 30, 30}, IControlBindingSet(&plug, 1, false), strip, 0, false,
                                    1.0));
    // The area is the origin (5, 6) plus one 10 x 10 frame.
    EXPECT_EQ(multi->Area(), (IArea{5, 6, 15, 16}));
    EXPECT_TRUE(multi->Discrete());
    const struct {
        double value;
        int32_t row;
    } cases[] = {{0.0, 0}, {0.5, 50}, {1.0, 90}, {1.5, 90}, {-0.5, 0}};
    for (const auto& c : cases) {
        graphics->draws.clear();
        multi->Bindings().SetValue(0, c.value);
        overlay->Bindings().SetValue(0, c.value);
        EXPECT_TRUE(multi->Render(graphics));
        EXPECT_TRUE(overlay->Render(graphics));
        ASSERT_EQ(graphics->draws.size(), 2u);
        EXPECT_EQ(graphics->draws[0].sourceY, c.row) << c.value;
        EXPECT_EQ(graphics->draws[0].area, multi->Area());
        EXPECT_EQ(graphics->draws[1].sourceY, c.row) << c.value;
        EXPECT_EQ(graphics->draws[1].area, (IArea{0, 0, 30, 30}));
    }
    // A strip with zero frames draws nothing, yet Render still reports success.
    auto* empty = Add(new IKnobMultiControl(&plug, 0, 0, IControlBindingSet(&plug, 1, false), Stacked(10, 10, 0), 0,
                                            false, 1.0));
    graphics->draws.clear();
    EXPECT_TRUE(empty->Render(graphics));
    EXPECT_TRUE(graphics->draws.empty());
}

// The value maps linearly onto -0.75π..0.75π, and the angle reaches the graphics layer in degrees:
// 0 gives -135, 0.5 gives 0 and 1 gives 135. The source point is the control's origin.
TEST_F(ControlTest, TheMaskKnobHandsTheRasterLayerDegrees) {
    const IBitmapStrip base = Stacked(24, 24, 1);
    auto* knob = Add(new IKnobRotatingMaskControl(&plug, 7, 9, 1, base, Stacked(24, 24, 1), Stacked(24, 24, 1), 0,
                                                  false, -0.75 * kPi, 0.75 * kPi, 1.0));
    EXPECT_EQ(knob->Area(), (IArea{7, 9, 31, 33}));
    const struct {
        double value, degrees;
    } cases[] = {{0.0, -135.0}, {0.5, 0.0}, {1.0, 135.0}};
    for (const auto& c : cases) {
        graphics->draws.clear();
        knob->Bindings().SetValue(0, c.value);
        EXPECT_TRUE(knob->Render(graphics));
        ASSERT_EQ(graphics->draws.size(), 1u);
        EXPECT_EQ(graphics->draws[0].op, "masked");
        EXPECT_EQ(graphics->draws[0].sourceX, 7);
        EXPECT_EQ(graphics->draws[0].sourceY, 9);
        EXPECT_NEAR(graphics->draws[0].angle, c.degrees, 1e-12);
    }
}

// --- Meter ---

TEST_F(ControlTest, AMeterShowsItsFrameAndIsRedrawnAtEveryTick) {
    // 61 frames over 3050 rows make 50-pixel frames, so the meter is 20 x 50; it listens to
    // parameter index 30.
    auto* meter = Add(new IMeterControl(&plug, 0, 0, 30, Stacked(20, 3050, 61)));
    EXPECT_EQ(meter->Area(), (IArea{0, 0, 20, 50}));
    // 0.5 across the 60 frame steps selects frame index 30, drawn from row 30 * 50 = 1500.
    graphics->DeliverParamValue(30, true, 0.5);
    graphics->draws.clear();
    meter->Render(graphics);
    ASSERT_EQ(graphics->draws.size(), 1u);
    EXPECT_EQ(graphics->draws[0].sourceY, 1500);  // frame 31

    // The meter marks its area dirty at every one of 30 ticks, although its value does not change.
    for (int tick = 0; tick < 30; ++tick) {
        IArea dirty;
        EXPECT_TRUE(graphics->CollectDirtyArea(&dirty));
        EXPECT_EQ(dirty, meter->Area());
        graphics->RedrawArea(&dirty);
    }
    EXPECT_EQ(graphics->IdleCount(), 0);

    // Level and peak are kept exactly as given.
    meter->SetLevel(0.3);
    meter->SetPeak(0.7);
    EXPECT_EQ(meter->Level(), 0.3);
    EXPECT_EQ(meter->Peak(), 0.7);
}

TEST_F(ControlTest, AMeterTakesNoPressOrDrag) {
    auto* meter = Add(new IMeterControl(&plug, 0, 0, 30, Stacked(20, 100, 5)));
    // The value arrives from the plug-in side only; the presses and drag below must leave it and
    // send nothing.
    meter->TakeValueFromPlug(0.25, 0);
    meter->HandleMouseDown(1, 1, &kLeftAlt);
    meter->HandleDrag(1, 1, 0, -40, &kLeft);
    meter->HandleMouseUp(1, 1);
    EXPECT_EQ(meter->Bindings().Value(0), 0.25);
    EXPECT_TRUE(plug.sends.empty());
}

// --- Fader ---

struct FaderCase {
    const char* name;
    int32_t direction;
    int32_t x, y;      // the press
    double stored;     // before the echo
    double sent;
};

class FaderSnapTest : public ControlTest, public ::testing::WithParamInterface<FaderCase> {};

// Vertically, the 100-pixel track minus the 20-pixel handle leaves 80 of travel and value = 1 - (y
// - 10 - 10) / 80: y 60 gives 0.5, y 110 gives -0.125. Horizontally, the 10-pixel handle leaves 90
// and value = (x - 5 - 5) / 90: x 190 gives 2.0. Only the sent value is held to 0..1.
TEST_P(FaderSnapTest, ThePressCentresTheHandleOnThePoint) {
    const FaderCase& c = GetParam();
    plug.Define(1, 0.0, 1.0, 0.0, 0.0);
    // A handle 10 wide and 20 tall; the track 100 long from (5, 10). The
    // unbound fader gets no echo, so it keeps what the press computed.
    auto* bound = Add(new IFaderControl(&plug, 5, 10, 100, 1, c.direction, Stacked(10, 20, 1)));
    auto* unbound = Add(new IFaderControl(&plug, 5, 10, 100, -1, c.direction, Stacked(10, 20, 1)));
    bound->Bindings().SetValue(0, 0.5);
    bound->PressAction(c.x, c.y, &kLeft);
    unbound->PressAction(c.x, c.y, &kLeft);
    EXPECT_DOUBLE_EQ(unbound->Bindings().Value(0), c.stored);
    // Only the bound fader sends; the unbound one keeps the raw result.
    ASSERT_EQ(plug.sends.size(), 1u);
    EXPECT_DOUBLE_EQ(plug.sends[0].value, c.sent);
    EXPECT_DOUBLE_EQ(bound->Bindings().Value(0), c.sent);  // the echo replaced the stored value
}

INSTANTIATE_TEST_SUITE_P(
    Faders, FaderSnapTest,
    ::testing::Values(FaderCase{"verticalTop", 0, 8, 20, 1.0, 1.0},
                      FaderCase{"verticalMiddle", 0, 8, 60, 0.5, 0.5},
                      FaderCase{"verticalBelowTheTrack", 0, 8, 110, -0.125, 0.0},
                      FaderCase{"verticalAboveTheTrack", 0, 8, 0, 1.25, 1.0},
                      FaderCase{"horizontalLeft", 1, 10, 12, 0.0, 0.0},
                      FaderCase{"horizontalMiddle", 1, 55, 12, 0.5, 0.5},
                      FaderCase{"horizontalRightEnd", 1, 100, 12, 1.0, 1.0},
                      FaderCase{"horizontalPastTheEnd", 1, 190, 12, 2.0, 1.0}),
    [](const ::testing::TestParamInfo<FaderCase>& info) { return std::string(info.param.name); });

// Only the point counts: y 60 gives 0.5 and y 30 gives 1 - (30 - 20) / 80 = 0.875, whatever the
// deltas or buttons.
TEST_F(ControlTest, AFaderDragFollowsThePointWhateverTheDeltas) {
    auto* fader = Add(new IFaderControl(&plug, 5, 10, 100, -1, 0, Stacked(10, 20, 1)));
    fader->HandleDrag(8, 60, 0, 99, &kRight);
    EXPECT_DOUBLE_EQ(fader->Bindings().Value(0), 0.5);
    fader->HandleDrag(8, 30, 50, 0, &kNoKeys);
    EXPECT_DOUBLE_EQ(fader->Bindings().Value(0), 0.875);
}

// Direction 3 lays out horizontally, as 1 does. The handle size is the handle's length along the
// track.
TEST_F(ControlTest, AFaderAreaAndHandleFollowItsDirection) {
    auto* vertical = Add(new IFaderControl(&plug, 5, 10, 100, 1, 0, Stacked(10, 20, 1)));
    auto* horizontal = Add(new IFaderControl(&plug, 5, 10, 100, 1, 3, Stacked(10, 20, 1)));
    EXPECT_EQ(vertical->Area(), (IArea{5, 10, 15, 110}));
    EXPECT_EQ(vertical->HandleSize(), 20);
    EXPECT_EQ(horizontal->Area(), (IArea{5, 10, 105, 30}));
    EXPECT_EQ(horizontal->HandleSize(), 10);
    EXPECT_EQ(vertical->HandleArea(1.0), (IArea{5, 10, 15, 30}));
    EXPECT_EQ(vertical->HandleArea(0.0), (IArea{5, 90, 15, 110}));
    // Halfway along the 80 pixels of travel puts the handle's top at 10 + 40 = 50.
    EXPECT_EQ(vertical->HandleArea(0.5), (IArea{5, 50, 15, 70}));
    EXPECT_EQ(horizontal->HandleArea(0.0), (IArea{5, 10, 15, 30}));
    EXPECT_EQ(horizontal->HandleArea(1.0), (IArea{95, 10, 105, 30}));
    // NaN puts the handle where 1.0 does, at the top.
    EXPECT_EQ(vertical->HandleArea(std::nan("")), (IArea{5, 10, 15, 30}));

    vertical->Bindings().SetValue(0, 0.25);
    vertical->Render(graphics);
    ASSERT_EQ(graphics->draws.size(), 1u);
    // 0.25 puts the top at 10 + 0.75 * 80 = 70.
    EXPECT_EQ(graphics->draws[0].area, (IArea{5, 70, 15, 90}));
    EXPECT_EQ(graphics->draws[0].sourceX, 0);
    EXPECT_EQ(graphics->draws[0].sourceY, 0);
}

// A right press asks the editor for a value entry and neither moves the handle nor sends.
TEST_F(ControlTest, AFaderRightPressOpensTheEntryWithoutMoving) {
    plug.Define(1, 0.0, 1.0, 0.0, 0.0);
    auto* fader = Add(new IFaderControl(&plug, 5, 10, 100, 1, 0, Stacked(10, 20, 1)));
    fader->TakeValueFromPlug(0.3, 0);
    fader->PressAction(8, 20, &kRight);
    EXPECT_EQ(graphics->entries.size(), 1u);
    EXPECT_EQ(fader->Bindings().Value(0), 0.3);
    EXPECT_TRUE(plug.sends.empty());
}

// Both tracks are exactly as long as the handle, so there is no travel. The vertical fader takes
// 1.0 and the horizontal one 0.0 at every point, and no send may carry NaN.
TEST_F(ControlTest, AFaderWithNoTravelNeverStoresNaN) {
    plug.Define(1, 0.0, 1.0, 0.0, 0.0);
    auto* vertical = Add(new IFaderControl(&plug, 0, 0, 20, 1, 0, Stacked(10, 20, 1)));
    auto* horizontal = Add(new IFaderControl(&plug, 0, 0, 10, 1, 1, Stacked(10, 20, 1)));
    for (int32_t point : {0, 5, 19, 40}) {
        vertical->HandleDrag(5, point, 0, 1, &kLeft);
        EXPECT_EQ(vertical->Bindings().Value(0), 1.0);  // where the handle is drawn
        horizontal->HandleDrag(point, 5, 1, 0, &kLeft);
        EXPECT_EQ(horizontal->Bindings().Value(0), 0.0);
    }
    for (const ControlPlug::Send& send : plug.sends) EXPECT_FALSE(std::isnan(send.value));
}

}  // namespace
