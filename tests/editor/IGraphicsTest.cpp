// The drawing surface: control list, value delivery, the deferred queue,
// dirty collection and redraw passes, hit testing and mouse dispatch.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/IBitmapControl.h"
#include "editor/IGraphics.h"
#include "tests/support/TestGraphics.h"
#include "tests/support/TestPlug.h"

namespace {

// A control that appends its name to a shared log when it renders.
class LoggingControl : public RecordingControl {
public:
    // Passes -1 as the parameter index, so these controls are bound to no parameter and receive no
    // values. The log pointer is not owned and must outlive the control, because the destructor
    // writes to it.
    LoggingControl(IFxBase* plug, const IArea& area, std::string name, std::vector<std::string>* log)
        : RecordingControl(plug, area, -1), name_(std::move(name)), log_(log) {}
    // Logging deletion lets the control-list test check the order in which the graphics object
    // deletes its controls.
    ~LoggingControl() override { log_->push_back("delete " + name_); }
    // The name is logged before delegating, so the log records draw order, while the base class
    // still counts renders.
    bool Render(IGraphics* graphics) override {
        log_->push_back(name_);
        return RecordingControl::Render(graphics);
    }

private:
    std::string name_;
    std::vector<std::string>* log_;
};

// A graphics object whose strip loads and strip draws are recorded instead of
// reading files or pixels.
class StubStripGraphics : public TestGraphics {
public:
    using TestGraphics::TestGraphics;

    // The fields are bitmap, width, height, frame count and horizontal flag, as the frame test
    // builds them. A background loaded from this strip is one frame in size: 40 wide and 90 / 3 =
    // 30 tall.
    IBitmapStrip stripToLoad{nullptr, 40, 90, 3, 0};
    // When set, LoadStrip throws instead of returning a strip, so callers' failure paths can be
    // exercised.
    bool failLoads = false;
    // One recorded DrawStrip call: where the frame went and which source offset was read.
    struct Draw {
        IArea destination;
        int32_t sourceX;
        int32_t sourceY;
    };
    std::vector<Draw> draws;

    // Every argument is ignored: any id and name yields the same stripToLoad, or a throw when
    // failLoads is set.
    IBitmapStrip LoadStrip(int32_t, const char*, int32_t, bool, bool) override {
        if (failLoads) throw std::runtime_error("load failed");
        return stripToLoad;
    }
    // Records the destination and source offset and returns true. The strip and blend are not
    // inspected, so the frame tests check only the offset arithmetic.
    bool DrawStrip(const IBitmapStrip*, const IArea* destination, int32_t sourceX, int32_t sourceY,
                   const IBlend*) override {
        draws.push_back(Draw{*destination, sourceX, sourceY});
        return true;
    }
};

// Resizes are written into the same events list that TestPlug fills with gesture and change
// events, so their order relative to begin and end gestures can be checked.
class ResizeRecordingPlug : public TestPlug {
public:
    using TestPlug::TestPlug;
    void EditorResized(int32_t width, int32_t height) override {
        events.push_back("resized " + std::to_string(width) + " " + std::to_string(height));
    }
};

// Each test gets a fresh plug-in, log and 100 by 60 graphics object. Controls added through the
// helpers are owned by the graphics object from then on.
class GraphicsTest : public ::testing::Test {
protected:
    // The returned pointer is for inspection only. It stays valid while graphics holds the
    // control, since the list deletes its controls when graphics is destroyed.
    RecordingControl* Add(const IArea& area, int32_t paramIndex) {
        auto* control = new RecordingControl(&plug, area, paramIndex);
        graphics->AddControl(control);
        return control;
    }
    // Same as above, but the control takes a whole binding set, so one control can follow several
    // parameter indices.
    RecordingControl* Add(const IArea& area, const IControlBindingSet& bindings) {
        auto* control = new RecordingControl(&plug, area, bindings);
        graphics->AddControl(control);
        return control;
    }
    // MarkClean is called twice per control. A control can stay pending for two redraw passes, as
    // the value-delivery test shows, and the second call ensures no pass is left. Tests then start
    // from a state where nothing reports NeedsRedraw.
    void CleanAll() {
        for (int32_t i = 0; i < graphics->NumControls(); ++i) {
            graphics->ControlAt(i)->MarkClean();
            graphics->ControlAt(i)->MarkClean();
        }
    }

    // Parameters 0 to 7 are used below, while indices 30 and 40 behave as having no parameter.
    ResizeRecordingPlug plug{12};
    std::vector<std::string> log;  // outlives the controls, which log their deletion
    // Declared after plug and log, so members are destroyed in reverse order and graphics deletes
    // its controls while log still exists.
    std::unique_ptr<StubStripGraphics> graphics = std::make_unique<StubStripGraphics>(&plug, 100, 60);
    // Only the first key flag is set, which the mouse tests treat as a plain left-button press
    // that is passed on and bracketed by gestures.
    const IMouseKeys left{1, 0, 0, 0, 0};
};

// --- Areas ---

struct AreaCase {
    // Each case checks Union, Intersects and Intersection on the same pair; argument order
    // matters.
    IArea a, b;
    IArea unionArea;
    bool intersects;
    IArea intersection;
};

TEST(AreaTest, UnionIntersectsAndIntersection) {
    // An empty area is ignored by Union and intersects nothing. The fourth and fifth cases are the
    // same pair swapped, with different results. Touching vertical edges does not count either:
    // the sixth case's b ends where a begins. A counted touch yields a zero-width intersection,
    // {10, 0, 10, 10}.
    const AreaCase cases[] = {
        {{}, {1, 2, 3, 4}, {1, 2, 3, 4}, false, {}},
        {{1, 2, 3, 4}, {}, {1, 2, 3, 4}, false, {}},
        {{0, 0, 10, 10}, {20, 5, 30, 15}, {0, 0, 30, 15}, false, {}},
        // b starts at a's right edge: counts.
        {{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 20, 10}, true, {10, 0, 10, 10}},
        // b ends at a's left edge: does not.
        {{10, 0, 20, 10}, {0, 0, 10, 10}, {0, 0, 20, 10}, false, {}},
        {{0, 10, 10, 20}, {0, 0, 10, 10}, {0, 0, 10, 20}, false, {}},
        {{0, 0, 10, 10}, {5, 5, 15, 15}, {0, 0, 15, 15}, true, {5, 5, 10, 10}},
    };
    for (const AreaCase& c : cases) {
        EXPECT_EQ(IArea::Union(c.a, c.b), c.unionArea);
        EXPECT_EQ(IArea::Intersects(c.a, c.b), c.intersects);
        EXPECT_EQ(IArea::Intersection(c.a, c.b), c.intersection);
    }
}

// From the "ab" case, each byte folds in as hash * 101 + byte, starting from 0: 'a' gives 97, then
// 97 * 101 + 98. "\xff" giving -1 shows bytes are read as signed values. A null name and an empty
// name both give 0.
TEST(BitmapIdTest, HashesBytesAsSignedNumbersWithWrapping) {
    EXPECT_EQ(BitmapIdForName(""), 0);
    EXPECT_EQ(BitmapIdForName(nullptr), 0);
    EXPECT_EQ(BitmapIdForName("ab"), 97 * 101 + 98);
    EXPECT_EQ(BitmapIdForName("\xff"), -1);
    // Reference values computed apart from the code.
    EXPECT_EQ(BitmapIdForName("vu.png"), -1714976826);
    EXPECT_EQ(BitmapIdForName("background.png"), 845276407);
    EXPECT_EQ(BitmapIdForName("\xe9t\xe9.png"), -1018281663);
}

// --- Control list ---

TEST_F(GraphicsTest, AddControlReturnsIndicesAndTheListDeletesLastFirst) {
    // Indices follow insertion order. A null control is refused with -1 and not stored, so index 2
    // stays empty. Out-of-range lookups, including negative ones, return null rather than failing.
    EXPECT_EQ(graphics->AddControl(new LoggingControl(&plug, {0, 0, 1, 1}, "a", &log)), 0);
    EXPECT_EQ(graphics->AddControl(new LoggingControl(&plug, {0, 0, 1, 1}, "b", &log)), 1);
    EXPECT_EQ(graphics->AddControl(nullptr), -1);
    EXPECT_EQ(graphics->ControlAt(2), nullptr);
    EXPECT_EQ(graphics->ControlAt(-1), nullptr);
    // Destroying graphics deletes the list from the last control back to the first.
    graphics.reset();
    EXPECT_EQ(log, (std::vector<std::string>{"delete b", "delete a"}));
}

// The background is inserted at index 0, shifting the existing control to 1. It is therefore drawn
// first and loses every hit test to later controls. Its area is one frame of the stub strip, it
// draws by copying, and its only binding resolves to -1.
TEST_F(GraphicsTest, SetBackgroundPutsOneFrameInFrontOfEveryControl) {
    RecordingControl* first = Add({0, 0, 5, 5}, 1);
    graphics->SetBackground(77, "bg.png", -1, 3, false);
    ASSERT_EQ(graphics->NumControls(), 2);
    EXPECT_EQ(graphics->ControlAt(1), first);
    IControl* background = graphics->ControlAt(0);
    EXPECT_EQ(background->Area(), (IArea{0, 0, 40, 30}));
    EXPECT_EQ(background->Blend().method, IBlend::kCopy);
    EXPECT_EQ(background->Bindings().ResolveParamIndex(0), -1);
}

// The load exception passes straight through SetBackground. Nothing is inserted, and the
// wheel-to-background request in the last argument is not recorded, so that flag only takes effect
// after a successful load.
TEST_F(GraphicsTest, FailedBackgroundLoadRaisesAndLeavesTheListAlone) {
    Add({0, 0, 5, 5}, 1);
    graphics->failLoads = true;
    EXPECT_THROW(graphics->SetBackground(77, "bg.png", 2, 1, true), std::runtime_error);
    EXPECT_EQ(graphics->NumControls(), 1);
    EXPECT_FALSE(graphics->WheelToBackground());
}

// With the last argument true, a wheel over the knob goes to the background instead. The knob logs
// nothing, while the background's bound value moves to 2/3.
TEST_F(GraphicsTest, WheelToBackgroundSendsEveryWheelToTheBackground) {
    RecordingControl* knob = Add({10, 10, 20, 20}, 1);
    graphics->SetBackground(77, "bg.png", -1, 1, true);
    graphics->DispatchWheel(15, 15, &left, 1);
    EXPECT_TRUE(knob->events.empty());
    EXPECT_DOUBLE_EQ(graphics->ControlAt(0)->Bindings().Value(0), 2.0 / 3.0);
}

// GreyControlsOfParam matches by the bound parameter index: only the control bound to 3 is greyed.
// While greyed, its blend weight drops to 0.25, and ungreying restores 1.0.
TEST_F(GraphicsTest, GreyAndHideFollowTheBoundParameter) {
    RecordingControl* greyable = Add({0, 0, 10, 10}, 3);
    RecordingControl* other = Add({0, 0, 10, 10}, 4);
    IControlBindingSet second(&plug, 8, false);
    second.AddBinding(9, -1, 1, false);
    RecordingControl* hideable = Add({20, 0, 30, 10}, second);

    graphics->GreyControlsOfParam(3, true);
    EXPECT_TRUE(greyable->IsGreyed());
    EXPECT_FLOAT_EQ(greyable->Blend().weight, 0.25f);
    EXPECT_FALSE(other->IsGreyed());
    graphics->GreyControlsOfParam(3, false);
    EXPECT_FLOAT_EQ(greyable->Blend().weight, 1.0f);

    // HideControlsOfParam takes no index. Here it hides the two-binding control bound to 8 and 9
    // and leaves the single-binding control bound to 3 visible.
    graphics->HideControlsOfParam(true);
    EXPECT_TRUE(hideable->IsHidden());
    EXPECT_FALSE(greyable->IsHidden());
    graphics->HideControlsOfParam(false);
    EXPECT_FALSE(hideable->IsHidden());
}

// --- Value delivery ---

TEST_F(GraphicsTest, DeliveryReachesEveryBindingThatResolvesToTheIndex) {
    IControlBindingSet twice(&plug, 3, false);
    twice.AddBinding(3, -1, 1, false);
    twice.AddBinding(4, -1, 1, false);
    RecordingControl* both = Add({0, 0, 1, 1}, twice);
    RecordingControl* single = Add({0, 0, 1, 1}, 3);
    RecordingControl* unrelated = Add({0, 0, 1, 1}, 5);

    graphics->DeliverParamValue(3, true, 0.25);

    ASSERT_EQ(both->deliveries.size(), 2u);
    EXPECT_EQ(both->deliveries[0].binding, 0);
    EXPECT_EQ(both->deliveries[1].binding, 1);
    EXPECT_EQ(both->ValuesFor(1), std::vector<double>{0.25});
    EXPECT_EQ(single->ValuesFor(0), std::vector<double>{0.25});
    EXPECT_TRUE(unrelated->deliveries.empty());
}

// false means the value is in real units and is converted through the parameter's shape. On a log
// 20..20000 scale, log(20 * sqrt(1000) / 20) / log(1000) = 1.5 / 3 = 0.5.
TEST_F(GraphicsTest, RealUnitDeliveryIsNormalisedByTheParameter) {
    IFxParameter* frequency = plug.ParamAt(2);
    frequency->Define("Frequency", "Hz", "Freq", 1000.0, 20.0, 20000.0, 1.0, true);
    frequency->SetShape(IFxParameter::kShapeLog);
    frequency->PrecomputeShape();
    RecordingControl* control = Add({0, 0, 1, 1}, 2);

    // 20 * sqrt(1000) lies half way along a logarithmic 20..20000.
    graphics->DeliverParamValue(2, false, 20.0 * std::sqrt(1000.0));
    ASSERT_EQ(control->deliveries.size(), 1u);
    EXPECT_NEAR(control->deliveries[0].value, 0.5, 1e-12);

    // The raw path converts nothing: 632 arrives as 632, not as a normalised position.
    graphics->DeliverRawParamValue(2, 632.0);
    EXPECT_EQ(control->deliveries.back().value, 632.0);
}

// NaN is dropped on all three paths. Index 40 has no parameter, so a real-unit value there cannot
// be converted and is dropped.
TEST_F(GraphicsTest, NaNAndRealUnitsWithoutAParameterAreNotDelivered) {
    RecordingControl* control = Add({0, 0, 1, 1}, 2);
    RecordingControl* meter = Add({0, 0, 1, 1}, 40);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    graphics->DeliverParamValue(2, true, nan);
    graphics->DeliverParamValue(2, false, nan);
    graphics->DeliverRawParamValue(2, nan);
    graphics->DeliverParamValue(40, false, 0.5);  // no parameter 40 to convert with
    EXPECT_TRUE(control->deliveries.empty());
    EXPECT_TRUE(meter->deliveries.empty());

    graphics->DeliverParamValue(40, true, 0.5);  // a meter value comes normalised
    EXPECT_EQ(meter->ValuesFor(0), std::vector<double>{0.5});
}

// A binding resolves to base + multiplier * offset parameter value: 1 + 2 * 2 = 5. Binding 0 stays
// on 7, so a delivery to 5 reaches only binding 1.
TEST_F(GraphicsTest, OffsetBindingsFollowTheOffsetParameter) {
    IFxParameter* selector = plug.ParamAt(7);
    selector->Define("Band", "", "Band", 0.0, 0.0, 3.0, 1.0, true);
    selector->SetValue(2.0);
    IControlBindingSet set(&plug, 7, false);
    set.AddBinding(1, 7, 2, false);  // 1 + 2 * value of parameter 7
    RecordingControl* control = Add({0, 0, 1, 1}, set);
    EXPECT_EQ(control->Bindings().ResolveParamIndex(1), 5);

    graphics->DeliverParamValue(5, true, 0.75);
    EXPECT_EQ(control->ValuesFor(1), std::vector<double>{0.75});
    EXPECT_TRUE(control->ValuesFor(0).empty());

    // The offset parameter 99 does not exist, so the binding resolves to -1 and matches no
    // delivery.
    IControlBindingSet missing(&plug, 0, false);
    missing.AddBinding(1, 99, 2, false);
    EXPECT_EQ(missing.ResolveParamIndex(1), -1);
}

// A new value leaves the control dirty for two collections, each followed by a full redraw; the
// third collection finds nothing. Delivering the value it already holds does not mark it dirty at
// all.
TEST_F(GraphicsTest, ValueFromThePlugRedrawsTwiceAndTheSameValueNotAtAll) {
    RecordingControl* control = Add({0, 0, 10, 10}, 2);
    CleanAll();
    graphics->DeliverParamValue(2, true, 0.5);
    const IArea all{0, 0, 100, 60};
    IArea area;
    ASSERT_TRUE(graphics->CollectDirtyArea(&area));
    graphics->RedrawArea(&all);
    area = IArea{};
    ASSERT_TRUE(graphics->CollectDirtyArea(&area));
    graphics->RedrawArea(&all);
    area = IArea{};
    EXPECT_FALSE(graphics->CollectDirtyArea(&area));

    graphics->DeliverParamValue(2, true, 0.5);
    EXPECT_FALSE(control->NeedsRedraw());
}

// --- Deferred values ---

TEST_F(GraphicsTest, QueuedValuesSetTheParameterAtOnceAndReachThePlugInAtTheFlush) {
    // Parameter 1 starts at 0.0, so queueing 0.0 changes nothing and adds no entry.
    graphics->QueueValueFromEditor(1, 0.0);  // the current value: nothing
    EXPECT_TRUE(graphics->QueuedValues().empty());

    // The parameter takes each value at once, but the plug-in hears nothing until the flush.
    // Repeated changes to one index are queued as separate entries, not merged.
    graphics->QueueValueFromEditor(1, 0.5);
    EXPECT_DOUBLE_EQ(plug.ParamAt(1)->Value(), 0.5);
    graphics->QueueValueFromEditor(1, 0.75);
    EXPECT_EQ(graphics->QueuedValues(), (std::vector<int32_t>{1, 1}));
    EXPECT_TRUE(plug.events.empty());

    // Each entry sends a report and a changed event, and reads the parameter's current value at
    // flush time. Both entries therefore carry 0.75, not 0.5 then 0.75. The queue is empty
    // afterwards, so a second flush sends nothing.
    graphics->FlushQueuedValues();
    // Sent twice, each time with the value at flush time.
    EXPECT_EQ(plug.events, (std::vector<std::string>{"report 1 0.750000", "changed 1", "report 1 0.750000",
                                                     "changed 1"}));
    EXPECT_TRUE(graphics->QueuedValues().empty());

    plug.events.clear();
    graphics->FlushQueuedValues();
    EXPECT_TRUE(plug.events.empty());
}

// An index past the parameters, a negative index and NaN are all refused before the parameter is
// touched. DestroyTimerWindow empties whatever is still queued.
TEST_F(GraphicsTest, QueueIgnoresMissingParametersAndNaNAndTeardownEmptiesIt) {
    graphics->QueueValueFromEditor(30, 0.5);
    graphics->QueueValueFromEditor(-1, 0.5);
    graphics->QueueValueFromEditor(1, std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(graphics->QueuedValues().empty());
    EXPECT_DOUBLE_EQ(plug.ParamAt(1)->Value(), 0.0);

    graphics->QueueValueFromEditor(1, 0.5);
    graphics->DestroyTimerWindow();
    EXPECT_TRUE(graphics->QueuedValues().empty());
}

// --- Dirty collection and redraw ---

TEST_F(GraphicsTest, DirtyAreaIsTheUnionOfTheDirtyControls) {
    Add({0, 0, 10, 10}, 1);
    Add({50, 50, 60, 60}, 2);
    Add({20, 5, 30, 15}, 3);
    CleanAll();
    graphics->ControlAt(0)->MarkDirty(false);
    graphics->ControlAt(2)->MarkDirty(false);
    IArea area;
    EXPECT_TRUE(graphics->CollectDirtyArea(&area));
    EXPECT_EQ(area, (IArea{0, 0, 30, 15}));
}

// Twenty clean collections do nothing. On the twenty-first, every control gets one idle call and
// the counter returns to 0.
TEST_F(GraphicsTest, TwentyFirstCleanCollectionRunsTheIdleTick) {
    RecordingControl* a = Add({0, 0, 10, 10}, 1);
    RecordingControl* b = Add({0, 0, 10, 10}, 2);
    CleanAll();
    IArea area;
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(graphics->CollectDirtyArea(&area));
    EXPECT_TRUE(a->events.empty());
    EXPECT_FALSE(graphics->CollectDirtyArea(&area));
    EXPECT_EQ(a->events, std::vector<std::string>{"idle"});
    EXPECT_EQ(b->events, std::vector<std::string>{"idle"});
    EXPECT_EQ(graphics->IdleCount(), 0);

    // A dirty control restarts the count.
    for (int i = 0; i < 10; ++i) graphics->CollectDirtyArea(&area);
    // After 10 clean collections, this dirty one resets the count. The 20 clean collections that
    // follow end at 20, one short of another idle call, so a still has a single idle event.
    b->MarkDirty(false);
    EXPECT_TRUE(graphics->CollectDirtyArea(&area));
    b->MarkClean();
    for (int i = 0; i < 20; ++i) graphics->CollectDirtyArea(&area);
    EXPECT_EQ(a->events.size(), 1u);
}

// The overlay is added first but drawn after all normal controls. The hidden control is skipped. A
// control starting on the area's right edge (x = 20) is drawn, while one ending on its left edge
// (x = 0) is not, matching the one-sided Intersects rule. The control at 50,50 is outside.
TEST_F(GraphicsTest, RedrawDrawsNormalControlsThenOverlaysAndCleansEveryControl) {
    auto* overlay = new LoggingControl(&plug, {0, 0, 10, 10}, "overlay", &log);
    overlay->SetOverlayFlag(true);
    graphics->AddControl(overlay);
    graphics->AddControl(new LoggingControl(&plug, {0, 0, 10, 10}, "first", &log));
    auto* hidden = new LoggingControl(&plug, {0, 0, 10, 10}, "hidden", &log);
    graphics->AddControl(hidden);
    graphics->AddControl(new LoggingControl(&plug, {5, 5, 20, 20}, "second", &log));
    graphics->AddControl(new LoggingControl(&plug, {20, 0, 30, 10}, "touching left edge", &log));
    graphics->AddControl(new LoggingControl(&plug, {-10, 0, 0, 10}, "touching right edge", &log));
    graphics->AddControl(new LoggingControl(&plug, {50, 50, 60, 60}, "outside", &log));
    hidden->SetHidden(true);

    const IArea area{0, 0, 20, 20};
    EXPECT_TRUE(graphics->RedrawArea(&area));
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "touching left edge", "overlay"}));
    EXPECT_EQ(graphics->DrawArea(), area);
    EXPECT_EQ(graphics->Presents(), 1);
    EXPECT_EQ(graphics->LastPresented(), area);
    // Hidden controls are cleaned too, once their pending second redraw has passed.
    for (int32_t i = 0; i < graphics->NumControls(); ++i) {
        if (graphics->ControlAt(i) != hidden) {
            EXPECT_FALSE(graphics->ControlAt(i)->NeedsRedraw()) << i;
        }
    }
    graphics->RedrawArea(&area);
    EXPECT_FALSE(hidden->NeedsRedraw());
}

// A hidden control that is dirty still adds its area to the collected region, so whatever lies
// beneath it is repainted, but its Render is never called.
TEST_F(GraphicsTest, HiddenDirtyControlAddsItsAreaButIsNotDrawn) {
    RecordingControl* control = Add({30, 30, 40, 40}, 1);
    CleanAll();
    control->SetHidden(true);
    IArea area;
    ASSERT_TRUE(graphics->CollectDirtyArea(&area));
    EXPECT_EQ(area, (IArea{30, 30, 40, 40}));
    graphics->RedrawArea(&area);
    EXPECT_EQ(control->renders, 0);
}

// With no controls, RedrawArea returns true without presenting. Otherwise it returns the present
// call's result, here forced to false.
TEST_F(GraphicsTest, RedrawReportsThePresentResultAndAnEmptyListPresentsNothing) {
    const IArea area{0, 0, 10, 10};
    EXPECT_TRUE(graphics->RedrawArea(&area));
    EXPECT_EQ(graphics->Presents(), 0);
    Add({0, 0, 10, 10}, 1);
    graphics->SetPresentResult(false);
    EXPECT_FALSE(graphics->RedrawArea(&area));
}

// Marking dirty is local to the editor: no value or change is sent to the plug-in.
TEST_F(GraphicsTest, MarkAllControlsDirtyMarksEveryControl) {
    Add({0, 0, 1, 1}, 1);
    Add({0, 0, 1, 1}, 2);
    CleanAll();
    graphics->MarkAllControlsDirty();
    EXPECT_TRUE(graphics->ControlAt(0)->NeedsRedraw());
    EXPECT_TRUE(graphics->ControlAt(1)->NeedsRedraw());
    EXPECT_TRUE(plug.events.empty());  // nothing was sent
}

// --- Strip frames ---

struct FrameCase {
    int32_t frames, horizontal, width, height, frame;
    int32_t sourceX, sourceY;
};

// Frames are 1-based. Vertical strip: frame height 3050 / 61 = 50, so frame 31 reads from (31 - 1)
// * 50 = 1500, and frame 0 reads from 0. Horizontal, 5 frames: width 20, frame 3 reads from 40.
// Frame 4 of 3 reads from 30, past the image. INT32_MAX also gives 30, so large frame numbers are
// limited, not multiplied out.
TEST_F(GraphicsTest, StripFrameOffsets) {
    const FrameCase cases[] = {
        {61, 0, 50, 3050, 31, 0, 1500},
        {61, 0, 50, 3050, 0, 0, 0},
        {1, 0, 50, 50, 5, 0, 0},
        {5, 1, 100, 20, 3, 40, 0},
        {3, 1, 100, 20, 2, 33, 0},  // trunc(100 / 3 + 0.5)
        {3, 0, 30, 30, 4, 0, 30},   // past the end: past the image, clipped away
        {3, 0, 30, 30, INT32_MAX, 0, 30},
    };
    for (const FrameCase& c : cases) {
        const IBitmapStrip strip{nullptr, c.width, c.height, c.frames, c.horizontal};
        const IArea destination{1, 2, 11, 12};
        graphics->draws.clear();
        EXPECT_TRUE(IGraphics::DrawStripFrame(c.frame, graphics.get(), &strip, &destination, nullptr));
        ASSERT_EQ(graphics->draws.size(), 1u);
        EXPECT_EQ(graphics->draws[0].sourceX, c.sourceX) << c.frames << " frames, frame " << c.frame;
        EXPECT_EQ(graphics->draws[0].sourceY, c.sourceY) << c.frames << " frames, frame " << c.frame;
        EXPECT_EQ(graphics->draws[0].destination, destination);
    }
    // A null graphics, strip or destination makes the call return false.
    EXPECT_FALSE(IGraphics::DrawStripFrame(1, nullptr, nullptr, nullptr, nullptr));
}

// The value is clamped to 0..1 and mapped onto frames 1..n by rounding. For 61 frames, 0.5 gives 1
// + 0.5 * 60 = 31. For 5 frames, 0.3 gives 1 + 1.2, rounded to 2. NaN gives frame 1, and 1e300
// clamps to the last frame.
TEST(StripFrameRuleTest, ValueToFrame) {
    EXPECT_EQ(StripFrameForValue(61, 0.5), 31);
    EXPECT_EQ(StripFrameForValue(61, 1.2), 61);
    EXPECT_EQ(StripFrameForValue(61, -0.3), 1);
    EXPECT_EQ(StripFrameForValue(5, 0.3), 2);
    EXPECT_EQ(StripFrameForValue(1, 0.9), 1);
    EXPECT_EQ(StripFrameForValue(61, std::numeric_limits<double>::quiet_NaN()), 1);
    EXPECT_EQ(StripFrameForValue(61, 1e300), 61);
}

// --- Hit testing and mouse ---

TEST_F(GraphicsTest, LaterControlsWinTheHitTestUnlessHiddenOrGreyed) {
    RecordingControl* below = Add({0, 0, 20, 20}, 1);
    RecordingControl* above = Add({10, 10, 30, 30}, 2);
    Add(IArea{}, 3);  // an all-zero target never takes the mouse
    EXPECT_EQ(graphics->ControlIndexAt(15, 15), 1);
    EXPECT_EQ(graphics->ControlIndexAt(5, 5), 0);
    EXPECT_EQ(graphics->ControlIndexAt(0, 0), 0);
    EXPECT_EQ(graphics->ControlIndexAt(40, 40), -1);
    above->SetGreyed(true);
    EXPECT_EQ(graphics->ControlIndexAt(15, 15), 0);
    above->SetGreyed(false);
    above->SetHidden(true);
    EXPECT_EQ(graphics->ControlIndexAt(15, 15), 0);
    below->SetHidden(true);
    EXPECT_EQ(graphics->ControlIndexAt(15, 15), -1);
}

// The press captures control 0, and from then on ControlIndexAt returns the captured index
// wherever the point is. A drag to the same point is ignored. The next drag reports deltas from
// the last point: 50 - 5 = 45 and 50 - 6 = 44. Begin and end gestures for parameter 1 bracket the
// press and release, and releasing clears both the capture and the last mouse position.
TEST_F(GraphicsTest, PressDragAndReleaseStayWithTheCapturedControl) {
    RecordingControl* a = Add({0, 0, 20, 20}, 1);
    RecordingControl* b = Add({40, 40, 60, 60}, 2);
    graphics->DispatchPress(5, 6, &left);
    EXPECT_EQ(graphics->CapturedControl(), 0);
    EXPECT_EQ(graphics->ControlIndexAt(50, 50), 0);  // captured, wherever the point is
    graphics->DispatchDrag(5, 6, &left);             // no movement: nothing
    graphics->DispatchDrag(50, 50, &left);
    graphics->DispatchRelease(50, 50);
    EXPECT_EQ(a->events, (std::vector<std::string>{"down 5 6", "press 5 6", "drag 50 50 45 44", "up 50 50",
                                                   "release 50 50"}));
    EXPECT_TRUE(b->events.empty());
    EXPECT_EQ(plug.events, (std::vector<std::string>{"begin 1", "end 1"}));
    EXPECT_EQ(graphics->CapturedControl(), -1);
    EXPECT_EQ(graphics->LastMouseX(), -1);
}

// A release with nothing captured is ignored, and a press on empty space captures nothing, so its
// release is ignored too.
TEST_F(GraphicsTest, AReleaseWithoutACapturedControlReachesNoControl) {
    RecordingControl* a = Add({0, 0, 20, 20}, 1);
    graphics->DispatchRelease(5, 5);  // no press at all
    graphics->DispatchPress(80, 50, &left);  // a press on no control
    graphics->DispatchRelease(5, 5);
    EXPECT_TRUE(a->events.empty());
    EXPECT_TRUE(plug.events.empty());
}

TEST_F(GraphicsTest, AWithheldPressStillGetsItsReleaseActionButNoEndGesture) {
    // Left, right, Ctrl and Alt: captured, but the press is withheld. Drags
    // and the release still reach the control, so it never stays
    // mid-gesture; the host hears no end-gesture without a begin.
    RecordingControl* a = Add({0, 0, 20, 20}, 1);
    const IMouseKeys all{1, 1, 0, 1, 1};
    graphics->DispatchPress(5, 5, &all);
    EXPECT_EQ(graphics->CapturedControl(), 0);
    graphics->DispatchDrag(7, 5, &all);
    graphics->DispatchRelease(7, 5);
    // The drag carries the delta from the press point: 7 - 5 = 2 and 0.
    EXPECT_EQ(a->events, (std::vector<std::string>{"drag 7 5 2 0", "up 7 5", "release 7 5"}));
    EXPECT_TRUE(plug.events.empty());
    EXPECT_EQ(graphics->CapturedControl(), -1);

    // The next ordinary press and release are bracketed as usual.
    a->events.clear();
    graphics->DispatchPress(5, 5, &left);
    graphics->DispatchRelease(5, 5);
    EXPECT_EQ(a->events, (std::vector<std::string>{"down 5 5", "press 5 5", "up 5 5", "release 5 5"}));
    EXPECT_EQ(plug.events, (std::vector<std::string>{"begin 1", "end 1"}));
}

// An ordinary control gets a double event, and the call returns false without capturing. A control
// that asks for it is pressed and captured as if single-clicked, so its release completes the
// usual sequence. Double-clicking empty space returns false.
TEST_F(GraphicsTest, DoubleClickIsAPressOnlyForControlsThatAskForIt) {
    RecordingControl* plain = Add({0, 0, 20, 20}, 1);
    RecordingControl* asPress = Add({40, 40, 60, 60}, 2);
    asPress->SetDoubleClickAsPressFlag(true);
    EXPECT_FALSE(graphics->DispatchDoubleClick(5, 5, &left));
    EXPECT_EQ(graphics->CapturedControl(), -1);
    EXPECT_EQ(plain->events, std::vector<std::string>{"double 5 5"});

    EXPECT_TRUE(graphics->DispatchDoubleClick(45, 45, &left));
    EXPECT_EQ(graphics->CapturedControl(), 1);
    graphics->DispatchRelease(45, 45);
    EXPECT_EQ(asPress->events, (std::vector<std::string>{"down 45 45", "press 45 45", "up 45 45", "release 45 45"}));
    EXPECT_FALSE(graphics->DispatchDoubleClick(80, 55, &left));
}

// Each wheel goes to the control under the point; a wheel over empty space reaches no control.
TEST_F(GraphicsTest, WheelGoesToTheControlUnderThePoint) {
    RecordingControl* a = Add({0, 0, 20, 20}, 1);
    graphics->DispatchWheel(5, 5, &left, -2);
    graphics->DispatchWheel(70, 50, &left, 1);
    EXPECT_EQ(a->events, std::vector<std::string>{"wheel -2"});
}

// Hover is ignored until SetMouseOver(true). Moving onto another control sends leave to the one
// left behind. DispatchLeave sends leave to the hovered control and resets the hovered index to
// -1.
TEST_F(GraphicsTest, HoverIsDeliveredOnlyWithMouseOverAndLeaveReachesEveryControl) {
    RecordingControl* a = Add({0, 0, 20, 20}, 1);
    RecordingControl* b = Add({40, 40, 60, 60}, 2);
    EXPECT_FALSE(graphics->DispatchHover(5, 5, &left));
    EXPECT_TRUE(a->events.empty());

    graphics->SetMouseOver(true);
    EXPECT_TRUE(graphics->DispatchHover(5, 5, &left));
    EXPECT_TRUE(graphics->DispatchHover(45, 45, &left));
    EXPECT_EQ(graphics->HoveredControl(), 1);
    EXPECT_EQ(a->events, (std::vector<std::string>{"hover 5 5", "leave"}));
    graphics->DispatchLeave();
    EXPECT_EQ(b->events, (std::vector<std::string>{"hover 45 45", "leave"}));
    EXPECT_EQ(graphics->HoveredControl(), -1);
}

// Resizing updates the size, drops the capture without sending up, release or an end gesture, and
// reports the new size to the plug-in. The later drag reaches no control.
TEST_F(GraphicsTest, ResizeDropsTheCaptureAndTellsThePlugIn) {
    RecordingControl* a = Add({0, 0, 20, 20}, 1);
    graphics->DispatchPress(5, 5, &left);
    graphics->ResizeEditor(120, 80);
    EXPECT_EQ(graphics->Width(), 120);
    EXPECT_EQ(graphics->Height(), 80);
    EXPECT_EQ(graphics->CapturedControl(), -1);
    graphics->DispatchDrag(9, 9, &left);
    EXPECT_EQ(a->events, (std::vector<std::string>{"down 5 5", "press 5 5"}));
    EXPECT_EQ(plug.events, (std::vector<std::string>{"begin 1", "resized 120 80"}));
}

}  // namespace

// --- The plug-in's values reaching the controls of its bound editor ---

namespace {

// Notes each value it takes in the plug-in's event list, beside what the
// plug-in tells the host and the product.
class EventControl : public RecordingControl {
public:
    // Each value is written into the plug-in's own events list, so control deliveries interleave
    // with report and changed events and their relative order can be checked.
    EventControl(TestPlug* plug, int32_t paramIndex)
        : RecordingControl(plug, IArea{0, 0, 10, 10}, paramIndex), events_(&plug->events) {}
    void TakeValueFromPlug(double normalised, int32_t bindingIndex) override {
        events_->push_back("control " + std::to_string(normalised));
        RecordingControl::TakeValueFromPlug(normalised, bindingIndex);
    }

private:
    std::vector<std::string>* events_;
};

class BoundEditorTest : public ::testing::Test {
protected:
    // Gain 2.5 in 0..10 sits at position 0.25. The frequency default, 20 * sqrt(1000), sits at 0.5
    // on the log scale. Index 40 has no parameter here.
    BoundEditorTest() {
        plug.ParamAt(0)->Define("Gain", "dB", "Gain", 2.5, 0.0, 10.0, 0.5, true);
        IFxParameter* frequency = plug.ParamAt(1);
        frequency->Define("Frequency", "Hz", "Freq", 20.0 * std::sqrt(1000.0), 20.0, 20000.0, 1.0, true);
        frequency->SetShape(IFxParameter::kShapeLog);
        frequency->PrecomputeShape();
        for (int32_t index : {0, 1, 40}) {
            controls.push_back(new EventControl(&plug, index));
            graphics->AddControl(controls.back());
        }
    }

    TestPlug plug{2};
    TestGraphics* graphics = new TestGraphics(&plug, 40, 30);  // the plug-in owns it once bound
    std::vector<RecordingControl*> controls;  // bound to the gain, the frequency and a meter index
};

// Binding pushes each parameter's position to the controls bound to it. The control on index 40
// gets nothing, and the surface has pixel memory afterwards.
TEST_F(BoundEditorTest, BindingSendsEveryParameterPositionToItsControls) {
    plug.BindGraphics(graphics);
    EXPECT_EQ(controls[0]->ValuesFor(0), std::vector<double>{0.25});
    ASSERT_EQ(controls[1]->ValuesFor(0).size(), 1u);
    EXPECT_NEAR(controls[1]->ValuesFor(0)[0], 0.5, 1e-12);  // 20 * sqrt(1000): half way on a log scale
    EXPECT_TRUE(controls[2]->deliveries.empty());
    EXPECT_NE(graphics->SurfaceBits(), nullptr);
}

TEST_F(BoundEditorTest, PushedRealUnitsArriveAsPositions) {
    plug.BindGraphics(graphics);
    for (RecordingControl* control : controls) control->deliveries.clear();
    // 7.5 in 0..10 gives 0.75. On the log scale, log(200 / 20) / log(1000) = 1 / 3.
    plug.ParamAt(0)->SetValue(7.5);
    plug.ParamAt(1)->SetValue(200.0);  // one decade of three
    plug.PushParamsToEditor();
    EXPECT_EQ(controls[0]->ValuesFor(0), std::vector<double>{0.75});
    ASSERT_EQ(controls[1]->ValuesFor(0).size(), 1u);
    EXPECT_NEAR(controls[1]->ValuesFor(0)[0], 1.0 / 3.0, 1e-12);
    EXPECT_TRUE(controls[2]->deliveries.empty());
}

TEST_F(BoundEditorTest, AValueFromTheEditorReachesTheControlsAfterTheHostAndBeforeTheProduct) {
    plug.BindGraphics(graphics);
    plug.events.clear();
    const ITextBuffer text("3.3 dB");
    // The order is report to the host, then the bound control, then the changed notice. Only the
    // gain's control receives the value; the frequency control keeps just its binding-time
    // delivery.
    plug.SetParameterFromGUI(0, 0.33, &text);
    EXPECT_EQ(plug.events, (std::vector<std::string>{"report 0 0.330000", "control 0.330000", "changed 0"}));
    EXPECT_EQ(controls[0]->deliveries.back().value, 0.33);  // unchanged, not moved to a step
    EXPECT_TRUE(controls[1]->deliveries.size() == 1u && controls[2]->deliveries.empty());
}

}  // namespace
