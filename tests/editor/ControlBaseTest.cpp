// The control base: binding resolution, values and texts both ways, defaults,
// clamping and the plug-in's echo, host gestures, redraw flags, value entry,
// tooltips, hit testing and the frame rule.
#include <cmath>
#include <limits>
#include <vector>

#include "core/IFxBase.h"
#include "editor/IGraphics.h"
#include "tests/editor/ControlTestSupport.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// --- Binding resolution ---

struct ResolveCase {
    const char* name;
    int32_t paramIndex;
    int32_t offsetParam;
    int32_t stride;
    std::vector<int32_t> table;
    double offsetValue;  // current value of parameter 7
    int32_t expected;
};

class ResolveTest : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveTest, ResolvesTheEffectiveIndex) {
    const ResolveCase& c = GetParam();
    // Parameter 7 must exist to act as the offset parameter.
    ControlPlug plug(20);
    plug.ParamAt(7)->SetValue(c.offsetValue);
    // The binding added next is the one resolved as index 0.
    IControlBindingSet set(&plug);
    set.AddBinding(c.paramIndex, c.offsetParam, c.stride, false, c.table.data(), int32_t(c.table.size()));
    EXPECT_EQ(set.ResolveParamIndex(0), c.expected);
}

// Direct bindings resolve to paramIndex, even past the plug's parameters. With an offset parameter
// the index is trunc(paramIndex + stride * offset value), truncating toward zero: 2 + 3 * 1.7 =
// 7.1 gives 7, 5 - 2.5 gives 2, and stride 0 keeps the base. Stride -1 looks up the table at
// trunc(offset value) and ignores the base, so -0.5 reads entry 0. Positions past either end, an
// empty table, a missing offset parameter, a result beyond 32 bits or a NaN all give -1.
INSTANTIATE_TEST_SUITE_P(
    Bindings, ResolveTest,
    ::testing::Values(ResolveCase{"direct", 3, -1, 1, {}, 0.0, 3}, ResolveCase{"none", -1, -1, 1, {}, 5.0, -1},
                      ResolveCase{"directBeyondParams", 40, -1, 1, {}, 0.0, 40},
                      ResolveCase{"offsetTimesStride", 2, 7, 3, {}, 1.7, 7},  // trunc(2 + 5.1)
                      ResolveCase{"strideZero", 2, 7, 0, {}, 9.0, 2},
                      ResolveCase{"negativeTruncatesTowardZero", 5, 7, 1, {}, -2.5, 2},  // trunc(2.5)
                      ResolveCase{"table", 0, 7, -1, {4, 9, 12}, 2.9, 12},
                      ResolveCase{"tableIgnoresBase", 99, 7, -1, {4, 9, 12}, 0.0, 4},
                      ResolveCase{"tablePastTheEnd", 0, 7, -1, {4, 9, 12}, 3.0, -1},
                      ResolveCase{"tableNegativePosition", 0, 7, -1, {4, 9, 12}, -1.0, -1},
                      ResolveCase{"tableSmallNegativeTruncatesToZero", 0, 7, -1, {4, 9, 12}, -0.5, 4},
                      ResolveCase{"emptyTable", 0, 7, -1, {}, 0.0, -1},
                      ResolveCase{"missingOffsetParam", 2, 99, 3, {}, 0.0, -1},
                      ResolveCase{"beyond32Bits", 2, 7, 1000, {}, 1e12, -1},
                      ResolveCase{"nanOffsetValue", 2, 7, 1, {}, kNaN, -1},
                      ResolveCase{"nanTablePosition", 0, 7, -1, {4}, kNaN, -1}),
    [](const ::testing::TestParamInfo<ResolveCase>& info) { return std::string(info.param.name); });

TEST(BindingSetTest, ANonEmptyTableReplacesTheSetsTableAndAnEmptyOneKeepsIt) {
    ControlPlug plug(20);
    plug.ParamAt(7)->SetValue(1.0);
    const int32_t first[] = {4, 9};
    const int32_t second[] = {6, 11, 13};
    // The set's own binding 0 names parameter 0 and brings the table {4, 9}.
    IControlBindingSet set(&plug, 0, false, first, 2);
    // A binding added without a table uses the set's: offset value 1 reads entry 1, which is 9.
    set.AddBinding(0, 7, -1, false);
    EXPECT_EQ(set.ResolveParamIndex(1), 9);
    // This binding's table replaces the set's for every binding, and stride -2 reads it just as -1
    // does.
    set.AddBinding(0, 7, -2, false, second, 3);
    EXPECT_EQ(set.IndexTableCount(), 3);
    EXPECT_EQ(set.ResolveParamIndex(1), 11);  // one table for the whole set
    EXPECT_EQ(set.ResolveParamIndex(2), 11);
    EXPECT_EQ(set.ResolveParamIndex(5), -1);  // outside the set
}

TEST(BindingSetTest, ACopyCarriesValuesTextsFlagsAndTable) {
    ControlPlug plug(20);
    const int32_t table[] = {3, 5};
    // Binding 0 here is read-only and bound to parameter 2, with the table {3, 5}.
    IControlBindingSet set(&plug, 2, true, table, 2);
    // Binding 1 reads the table at parameter 7's value, position 0 here, so it resolves to 3.
    set.AddBinding(0, 7, -1, false);
    set.SetValue(0, 0.25);
    const ITextBuffer text("12 dB");
    set.SetText(1, &text);
    const IControlBindingSet copy(set);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.Value(0), 0.25);
    EXPECT_TRUE(copy.At(0)->ReadOnly());
    EXPECT_STREQ(copy.Text(1)->Get(), "12 dB");
    EXPECT_EQ(copy.ResolveParamIndex(1), 3);
    set.SetValue(0, 0.75);  // independent of the original
    EXPECT_EQ(copy.Value(0), 0.25);
}

TEST(BindingSetTest, ClampingLimitsToTheUnitRangeAndPassesNaN) {
    // A set with no plug still stores values, and ClampedValue limits them to 0..1 when read.
    IControlBindingSet set(nullptr, 0, false);
    const struct {
        double stored, clamped;
    } cases[] = {{-0.5, 0.0}, {0.0, 0.0}, {0.4, 0.4}, {1.0, 1.0}, {1.01, 1.0}};
    for (const auto& c : cases) {
        set.SetValue(0, c.stored);
        EXPECT_EQ(set.ClampedValue(0), c.clamped) << c.stored;
    }
    set.SetValue(0, kNaN);
    // NaN passes through the clamp unchanged.
    EXPECT_TRUE(std::isnan(set.ClampedValue(0)));
}

// --- Defaults ---

TEST(BindingSetTest, DefaultsComeFromTheResolvedParameter) {
    ControlPlug plug(20);
    // Parameter 3 ranges from 0 to 10 with a default of 4, which normalizes to 0.4.
    plug.Define(3, 0.0, 10.0, 0.0, 4.0);
    IControlBindingSet set(&plug, 3, false);
    set.AddBinding(-1, -1, 1, false);
    set.AddBinding(30, -1, 1, false);  // beyond the parameters (a meter)
    EXPECT_DOUBLE_EQ(set.DefaultValue(0), 0.4);
    // An unbound binding and a binding past the parameters both report -1.0.
    EXPECT_EQ(set.DefaultValue(1), -1.0);
    EXPECT_EQ(set.DefaultValue(2), -1.0);

    // 0.75 of the 0..10 range sets the parameter's plain default to 7.5.
    set.SetDefaultFromNormalized(0, 0.75);
    EXPECT_DOUBLE_EQ(plug.ParamAt(3)->Default(), 7.5);
    set.SetDefaultFromNormalized(2, 0.75);  // nothing to change
}

TEST_F(ControlTest, DoubleClickResetsEveryBindingWithADefaultAndSendsBoth) {
    // The two defaults normalize to 0.25 and 8 / 10 = 0.8.
    plug.Define(3, 0.0, 1.0, 0.0, 0.25);
    plug.Define(4, 0.0, 10.0, 0.0, 8.0);
    IControlBindingSet set(&plug, 3, false);
    set.AddBinding(4, -1, 1, false);
    set.AddBinding(-1, -1, 1, false);
    auto* control = Add(new PlainControl(&plug, {0, 0, 10, 10}, set));
    // Binding 2 is unbound, so its value is set directly.
    control->Bindings().SetValue(2, 0.6);

    control->HandleDoubleClick(1, 1, &kNoKeys);

    EXPECT_DOUBLE_EQ(control->Bindings().Value(0), 0.25);
    EXPECT_DOUBLE_EQ(control->Bindings().Value(1), 0.8);
    EXPECT_EQ(control->Bindings().Value(2), 0.6);  // no parameter: left alone
    ASSERT_FALSE(plug.sends.empty());
    // The last send is binding 1's, to parameter 4.
    EXPECT_EQ(plug.sends.back().index, 4);
    EXPECT_DOUBLE_EQ(plug.sends.back().value, 0.8);
    // The parameters hold the defaults in plain units, 0.25 and 8.0.
    EXPECT_DOUBLE_EQ(plug.ParamAt(3)->Value(), 0.25);
    EXPECT_DOUBLE_EQ(plug.ParamAt(4)->Value(), 8.0);
}

// A curve that starts left of 0 would put the default (0) at -0.5; positions
// stay within 0..1, so the default lies at the start of the travel: a value
// delivered from the plug-in leaves it as it is, and a double click goes back
// to it.
TEST_F(ControlTest, ADefaultOnACurveThatStartsLeftOfZeroLiesAtTheStartOfTheTravel) {
    IFxParameter* param = plug.ParamAt(3);
    param->Define("P", "", "P", 0.0, 0.0, 10.0, 0.0, true);
    param->SetUseCurve(true);
    param->AddCurvePoint(-0.5, 0.0);
    param->AddCurvePoint(1.0, 10.0);
    auto* control = Add(new PlainControl(&plug, {0, 0, 10, 10}, 3));
    EXPECT_EQ(control->Bindings().DefaultValue(0), 0.0);
    // A value from the plug does not move the stored default.
    control->TakeValueFromPlug(0.3, 0);
    EXPECT_EQ(plug.ParamAt(3)->Default(), 0.0);
    EXPECT_EQ(control->Bindings().Value(0), 0.3);
    control->HandleDoubleClick(1, 1, &kNoKeys);
    EXPECT_EQ(control->Bindings().Value(0), 0.0);
}

// --- Values from the plug-in and the redraw rule ---

TEST_F(ControlTest, AValueFromOutsideDrawsTwiceAndAnUnchangedOneNotAtAll) {
    plug.Define(3, 0.0, 1.0, 0.0, 0.0);
    auto* control = Add(new PlainControl(&plug, {0, 0, 10, 10}, 3));
    // Settling first makes the counts below start from the change under test.
    Settle(control);

    // A value from the plug-in side is stored and drawn twice before the control is clean again.
    control->TakeValueFromPlug(0.5, 0);
    EXPECT_TRUE(Redraw(control));
    EXPECT_TRUE(Redraw(control));
    EXPECT_FALSE(Redraw(control));

    // The same value again is neither redrawn nor sent back.
    control->TakeValueFromPlug(0.5, 0);
    EXPECT_FALSE(Redraw(control));
    EXPECT_TRUE(plug.sends.empty());
}

TEST_F(ControlTest, AMeterBindingStoresAndRedrawsEveryDelivery) {
    // Index 30 is past the parameters, so this binding acts as a meter.
    auto* meter = Add(new PlainControl(&plug, {0, 0, 10, 10}, 30));
    Settle(meter);
    // Unlike a parameter binding, a repeated 0.5 redraws twice each time.
    for (int n = 0; n < 2; ++n) {
        meter->TakeValueFromPlug(0.5, 0);
        EXPECT_EQ(meter->Bindings().Value(0), 0.5);
        EXPECT_TRUE(Redraw(meter));
        EXPECT_TRUE(Redraw(meter));
    }
}

TEST_F(ControlTest, OwnChangeDrawsOnceUnlessTheEchoDiffers) {
    plug.Define(3, 0.0, 1.0, 0.0, 0.0);
    auto* control = Add(new PlainControl(&plug, {0, 0, 10, 10}, 3));
    control->pressValue = 0.5;
    Settle(control);
    control->HandleMouseDown(1, 1, &kLeft);  // echo 0.5 equals the stored value
    // Only one redraw follows when the echo matches what the press stored.
    EXPECT_TRUE(Redraw(control));
    EXPECT_FALSE(Redraw(control));
    control->HandleMouseUp(1, 1);

    control->pressValue = 1.5;  // sent as 1.0: the echo differs
    control->HandleMouseDown(1, 1, &kLeft);
    // The stored value is the echoed 1.0, not 1.5.
    EXPECT_EQ(control->Bindings().Value(0), 1.0);
    EXPECT_TRUE(Redraw(control));
    EXPECT_TRUE(Redraw(control));
    EXPECT_FALSE(Redraw(control));
}

TEST_F(ControlTest, AnOffsetParameterMovesItsDependentBindings) {
    // Parameter 7 ranges from 0 to 5; parameters 10 to 19 range from 0 to 100.
    plug.Define(7, 0.0, 5.0, 1.0, 0.0);
    for (int32_t i = 10; i < 20; ++i) plug.Define(i, 0.0, 100.0, 0.0, 0.0);
    plug.ParamAt(16)->SetValue(25.0);
    plug.ParamAt(16)->Text().Set("25 Hz");
    IControlBindingSet set(&plug, 7, false);
    // Binding 1 names parameter 10 + 3 * the value of parameter 7.
    set.AddBinding(10, 7, 3, false);
    auto* control = Add(new PlainControl(&plug, {0, 0, 10, 10}, set));

    // Parameter 7 moves to 2.0, and the matching normalized 0.4 is delivered for binding 0.
    plug.ParamAt(7)->SetValue(2.0);
    control->TakeValueFromPlug(0.4, 0);
    // The delivery re-resolves binding 1 to 10 + 3 * 2 = 16, and 25 of 100 normalizes to 0.25.
    EXPECT_EQ(control->Bindings().ResolveParamIndex(1), 16);
    EXPECT_DOUBLE_EQ(control->Bindings().Value(1), 0.25);

    const ITextBuffer text("2");
    // Binding 0 takes the delivered text, while binding 1 keeps parameter 16's text.
    control->TakeTextFromPlug(&text, 0);
    EXPECT_STREQ(control->Bindings().Text(0)->Get(), "2");
    EXPECT_STREQ(control->Bindings().Text(1)->Get(), "25 Hz");
}

TEST_F(ControlTest, TextFromThePlugIsStoredAndDrawnTwiceButNotSent) {
    auto* control = Add(new PlainControl(&plug, {0, 0, 10, 10}, 3));
    Settle(control);
    const ITextBuffer text("-3.5 dB");
    control->TakeTextFromPlug(&text, 0);
    EXPECT_STREQ(control->Bindings().Text(0)->Get(), "-3.5 dB");
    EXPECT_TRUE(Redraw(control));
    EXPECT_TRUE(Redraw(control));
    // Texts from the plug-in side are never sent back.
    EXPECT_TRUE(plug.sends.empty());
}

// --- Values and texts from the user ---

TEST_F(ControlTest, AUserValueWithin1e13OfTheStoredOneChangesNothing) {
    plug.Define(3, 0.0, 1.0, 0.0, 0.0);
    auto* control = Add(new PlainControl(&plug, {0, 0, 10, 10}, 3));
    // The value arrives from the plug-in first, so later changes are measured against 0.5.
    control->TakeValueFromPlug(0.5, 0);
    Settle(control);

    // A difference of 0.5e-13 is dropped, with no send and no redraw.
    control->TakeValueFromUser(0.5 + 0.5e-13, 0);
    EXPECT_TRUE(plug.sends.empty());
    EXPECT_FALSE(control->NeedsRedraw());

    // A difference of 2e-13 is sent as given and drawn twice.
    control->TakeValueFromUser(0.5 + 2e-13, 0);
    ASSERT_EQ(plug.sends.size(), 1u);
    EXPECT_EQ(plug.sends[0].value, 0.5 + 2e-13);
    EXPECT_TRUE(Redraw(control));
    EXPECT_TRUE(Redraw(control));
}

TEST_F(ControlTest, AUserTextIsStoredAndSentWithTheValue) {
    plug.Define(3, 0.0, 1.0, 0.0, 0.0);
    auto* control = Add(new PlainControl(&plug, {0, 0, 10, 10}, 3));
    // The stored 0.25 is the value that goes out with the text.
    control->Bindings().SetValue(0, 0.25);
    Settle(control);
    const ITextBuffer text("hello");
    control->TakeTextFromUser(&text, 0);
    ASSERT_EQ(plug.sends.size(), 1u);
    EXPECT_EQ(plug.sends[0].value, 0.25);
    EXPECT_EQ(plug.sends[0].text, "hello");
    // The text also lands in parameter 3.
    EXPECT_STREQ(plug.ParamAt(3)->Text().Get(), "hello");
    EXPECT_TRUE(Redraw(control));
    EXPECT_TRUE(Redraw(control));
}

TEST_F(ControlTest, ANaNValueIsNeverSent) {
    plug.Define(3, 0.0, 1.0, 0.0, 0.5);
    auto* control = Add(new PlainControl(&plug, {0, 0, 10, 10}, 3));
    // NaN is dropped before any send, so parameter 3 keeps its default of 0.5.
    control->TakeValueFromUser(kNaN, 0);
    EXPECT_TRUE(plug.sends.empty());
    EXPECT_DOUBLE_EQ(plug.ParamAt(3)->Value(), 0.5);
}

TEST_F(ControlTest, ReadOnlyAndUnboundBindingsAreNeverSent) {
    plug.Define(3, 0.0, 1.0, 0.0, 0.0);
    // Binding 0 is read-only on parameter 3; binding 1 is unbound.
    IControlBindingSet set(&plug, 3, true);
    set.AddBinding(-1, -1, 1, false);
    auto* control = Add(new PlainControl(&plug, {0, 0, 10, 10}, set));
    control->TakeValueFromPlug(0.7, 0);  // a read-only binding still takes values
    EXPECT_EQ(control->Bindings().Value(0), 0.7);
    // Even when marked dirty, neither binding reaches the plug.
    control->MarkDirty(true);
    EXPECT_TRUE(plug.sends.empty());
}

// --- Wheel ---

struct WheelCase {
    IMouseKeys keys;
    int32_t delta;
    // Expected change from 0.5 for these keys and notches.
    double change;
};

TEST_F(ControlTest, WheelMovesBindingZeroByNotches) {
    plug.Define(3, 0.0, 1.0, 0.0, 0.0);
    // One notch moves the value 0.01, and Ctrl or Shift makes it 0.001; a zero delta changes
    // nothing yet still sends once.
    const WheelCase cases[] = {
        {kNoKeys, 3, 0.03}, {kCtrl, 3, 0.003}, {kShift, 3, 0.003}, {kNoKeys, -1, -0.01}, {kNoKeys, 0, 0.0}};
    auto* control = Add(new PlainControl(&plug, {0, 0, 10, 10}, 3));
    for (const WheelCase& c : cases) {
        // Each case starts from 0.5, set from the plug-in side, with the record cleared.
        control->TakeValueFromPlug(0.5, 0);
        plug.Forget();
        control->HandleWheel(1, 1, &c.keys, c.delta);
        EXPECT_NEAR(control->Bindings().Value(0), 0.5 + c.change, 1e-15) << c.delta;
        ASSERT_EQ(plug.sends.size(), 1u);
    }
}

TEST_F(ControlTest, WheelPastTheEndSendsTheClampedValueAndTheEchoStoresIt) {
    plug.Define(3, 0.0, 1.0, 0.0, 0.0);
    auto* control = Add(new PlainControl(&plug, {0, 0, 10, 10}, 3));
    control->TakeValueFromPlug(1.0, 0);
    // One notch up from 1.0 goes out as 1.0, and the echo stores that, so the value never passes
    // 1.
    control->HandleWheel(1, 1, &kNoKeys, 1);
    ASSERT_EQ(plug.sends.size(), 1u);
    EXPECT_EQ(plug.sends[0].value, 1.0);
    EXPECT_EQ(control->Bindings().Value(0), 1.0);
}

TEST_F(ControlTest, WheelOnAReadOnlyOrUnboundBindingKeepsMovingPastTheEnds) {
    plug.Define(3, 0.0, 1.0, 0.0, 0.0);
    auto* readOnly = Add(new PlainControl(&plug, {0, 0, 10, 10}, IControlBindingSet(&plug, 3, true)));
    auto* unbound = Add(new PlainControl(&plug, {0, 0, 10, 10}, -1));
    // These bindings are never sent, so nothing clamps them: 1.0 plus two notches gives 1.02, and
    // 0 minus one notch gives -0.01.
    for (IControl* control : {static_cast<IControl*>(readOnly), static_cast<IControl*>(unbound)}) {
        control->Bindings().SetValue(0, 1.0);
        control->HandleWheel(1, 1, &kNoKeys, 2);
        EXPECT_NEAR(control->Bindings().Value(0), 1.02, 1e-15);
        control->Bindings().SetValue(0, 0.0);
        control->HandleWheel(1, 1, &kNoKeys, -1);
        EXPECT_NEAR(control->Bindings().Value(0), -0.01, 1e-15);
    }
    EXPECT_TRUE(plug.sends.empty());
}

// --- Host gestures ---

TEST_F(ControlTest, PressActionThenBeginReleaseActionThenEnd) {
    plug.Define(4, 0.0, 1.0, 0.0, 0.0);
    auto* control = Add(new PlainControl(&plug, {0, 0, 10, 10}, 4));
    // With both a press value and a release value set, the press and the release each send.
    control->pressValue = 1.0;
    control->releaseValue = 0.0;
    control->HandleMouseDown(1, 1, &kLeft);
    control->HandleMouseUp(1, 1);
    // Each value change records send, report and changed; begin follows the press's change and end
    // follows the release's.
    const std::vector<std::string> expected = {"send 4", "report 4 1.000000", "changed 4", "begin 4",
                                               "send 4", "report 4 0.000000", "changed 4", "end 4"};
    EXPECT_EQ(plug.events, expected);
}

struct GestureCase {
    const char* name;
    int32_t paramIndex;
    std::vector<std::string> calls;  // "down" or "up", in order
    std::vector<std::string> expected;
};

class GestureTest : public ControlTest, public ::testing::WithParamInterface<GestureCase> {};

TEST_P(GestureTest, TheHostSeesBeginsAndEndsInPairs) {
    const GestureCase& c = GetParam();
    auto* control = Add(new PlainControl(&plug, {0, 0, 10, 10}, c.paramIndex));
    for (const std::string& call : c.calls) {
        if (call == "down") control->HandleMouseDown(1, 1, &kLeft);
        if (call == "up") control->HandleMouseUp(1, 1);
    }
    EXPECT_EQ(plug.events, c.expected);
    // No gesture stays open after any of the sequences.
    EXPECT_EQ(control->OpenGesture(), -1);
}

// A release with no open gesture records nothing. A second press first ends the open gesture and
// then begins a new one. An unbound control records nothing, while index 30, past the parameters,
// still begins and ends.
INSTANTIATE_TEST_SUITE_P(
    Gestures, GestureTest,
    ::testing::Values(GestureCase{"pressAndRelease", 4, {"down", "up"}, {"begin 4", "end 4"}},
                      GestureCase{"releaseWithoutPress", 4, {"up"}, {}},
                      GestureCase{"secondRelease", 4, {"down", "up", "up"}, {"begin 4", "end 4"}},
                      GestureCase{"pressWithoutRelease", 4, {"down", "down", "up"},
                                  {"begin 4", "end 4", "begin 4", "end 4"}},
                      GestureCase{"unbound", -1, {"down", "up"}, {}},
                      GestureCase{"meterIndex", 30, {"down", "up"}, {"begin 30", "end 30"}}),
    [](const ::testing::TestParamInfo<GestureCase>& info) { return std::string(info.param.name); });

TEST_F(ControlTest, TheGestureEndsOnTheParameterItBeganOn) {
    plug.Define(7, 0.0, 5.0, 1.0, 0.0);
    plug.ParamAt(7)->SetValue(1.0);
    IControlBindingSet set(&plug);
    set.AddBinding(10, 7, 2, false);  // 10 + 2 * value of parameter 7
    auto* control = Add(new PlainControl(&plug, {0, 0, 10, 10}, set));
    // The press begins the gesture on 10 + 2 * 1 = 12.
    control->HandleMouseDown(1, 1, &kLeft);
    plug.ParamAt(7)->SetValue(2.0);  // binding 0 now names parameter 14
    control->HandleMouseUp(1, 1);
    // The end goes to 12, where the gesture began, not to 14.
    EXPECT_EQ(plug.events, (std::vector<std::string>{"begin 12", "end 12"}));
}

TEST_F(ControlTest, AWithheldPressThroughTheEditorEndsNoGesture) {
    plug.Define(4, 0.0, 1.0, 0.0, 0.0);
    Add(new PlainControl(&plug, {0, 0, 10, 10}, 4));
    // With this key set the editor's dispatch begins no gesture, so the release ends none.
    const IMouseKeys allFour{1, 1, 0, 1, 1};
    graphics->DispatchPress(1, 1, &allFour);
    graphics->DispatchRelease(1, 1);
    EXPECT_TRUE(plug.events.empty());
}

// --- Value entry and tooltips ---

TEST_F(ControlTest, UserEntryOpensForTheBoundParameterOnly) {
    // There are four controls: one on parameter 3, a meter past the parameters, an unbound one,
    // and one on parameter 3 with entry turned off.
    auto* bound = Add(new PlainControl(&plug, {0, 0, 10, 10}, 3));
    auto* meter = Add(new PlainControl(&plug, {0, 0, 10, 10}, 30));
    auto* unbound = Add(new PlainControl(&plug, {0, 0, 10, 10}, -1));
    auto* noEntry = Add(new PlainControl(&plug, {0, 0, 10, 10}, 3));
    noEntry->SetNoEntry(true);
    for (IControl* control : {static_cast<IControl*>(bound), static_cast<IControl*>(meter),
                              static_cast<IControl*>(unbound), static_cast<IControl*>(noEntry)}) {
        Settle(control);
        control->RequestUserEntry();
    }
    // Only the bound control and the meter open an entry.
    ASSERT_EQ(graphics->entries.size(), 2u);
    EXPECT_EQ(graphics->entries[0].control, bound);
    EXPECT_EQ(graphics->entries[0].param, plug.ParamAt(3));
    EXPECT_EQ(graphics->entries[1].control, meter);
    // A meter's entry carries no parameter.
    EXPECT_EQ(graphics->entries[1].param, nullptr);
    // Opening an entry leaves the bound control with a redraw pending; the refused ones stay
    // clean.
    EXPECT_TRUE(bound->RedrawPending());
    EXPECT_FALSE(unbound->RedrawPending());
    EXPECT_FALSE(noEntry->RedrawPending());
}

TEST_F(ControlTest, TooltipsAreKeptAndRegisteredWithTheEditor) {
    auto* control = Add(new PlainControl(&plug, {0, 0, 10, 10}, 3));
    const ITextBuffer text("Gain");
    // Setting the text stores it and registers it with the editor the control was added to.
    control->SetTooltipText(&text);
    EXPECT_STREQ(control->Tooltip().Get(), "Gain");
    ASSERT_EQ(graphics->tooltips.size(), 1u);
    EXPECT_EQ(graphics->tooltips[0].control, control);
    EXPECT_EQ(graphics->tooltips[0].text, "Gain");

    // With a plug that has no editor, the control keeps its tooltip all the same.
    ControlPlug noEditor(4);
    PlainControl alone(&noEditor, {0, 0, 10, 10}, 1);
    alone.SetTooltipText(&text);
    EXPECT_STREQ(alone.Tooltip().Get(), "Gain");
    // nullptr clears the tooltip to an empty string.
    alone.SetTooltipText(nullptr);
    EXPECT_STREQ(alone.Tooltip().Get(), "");
}

// --- Visibility, greying, hit test ---

TEST_F(ControlTest, HidingRedrawsTwiceAndGreyingSetsTheWeight) {
    // The last argument gives a starting blend weight of 0.5.
    auto* control = Add(new PlainControl(&plug, {0, 0, 10, 10}, 3, 0.5f));
    Settle(control);
    // Hiding draws twice, as an outside value does.
    control->SetHidden(true);
    EXPECT_TRUE(control->IsHidden());
    EXPECT_TRUE(Redraw(control));
    EXPECT_TRUE(Redraw(control));

    EXPECT_EQ(control->Blend().weight, 0.5f);
    // Greying draws once and halves the weight, from 0.5 to 0.25.
    control->SetGreyed(true);
    EXPECT_TRUE(Redraw(control));
    EXPECT_FALSE(Redraw(control));
    EXPECT_EQ(control->Blend().weight, 0.25f);
    control->SetGreyed(false);
    // Clearing grey leaves a weight of 1.0, not the 0.5 the control started with.
    EXPECT_EQ(control->Blend().weight, 1.0f);
}

TEST(ControlHitTest, TheTargetAreaTakesTheMouse) {
    // With no plug and no binding, only the geometry is tested.
    PlainControl control(nullptr, {10, 20, 30, 40}, -1);
    const struct {
        int32_t x, y;
        bool inside;
    } cases[] = {{10, 20, true}, {29, 39, true}, {30, 25, false}, {15, 40, false}, {9, 25, false}};
    for (const auto& c : cases) EXPECT_EQ(control.ContainsPoint(c.x, c.y), c.inside) << c.x << "," << c.y;
    // An empty target area contains no point, not even the origin, and neither does a zero-size
    // area at the origin.
    control.SetTargetArea(IArea{});
    EXPECT_FALSE(control.ContainsPoint(0, 0));
    PlainControl atOrigin(nullptr, {0, 0, 0, 0}, -1);
    EXPECT_FALSE(atOrigin.ContainsPoint(0, 0));
}

TEST(ControlConstructionTest, StartsDirtyVisibleWithOneBinding) {
    PlainControl control(nullptr, {0, 0, 5, 5}, IControlBindingSet(nullptr));
    EXPECT_EQ(control.Bindings().Count(), 1);
    EXPECT_EQ(control.Bindings().ResolveParamIndex(0), -1);
    // A new control starts out needing a redraw.
    EXPECT_TRUE(control.NeedsRedraw());
    EXPECT_FALSE(control.IsHidden());
    EXPECT_FALSE(control.IsGreyed());
    EXPECT_FALSE(control.IsOverlay());
    EXPECT_EQ(control.TargetArea(), (IArea{0, 0, 5, 5}));
    control.HandleMouseDown(1, 1, nullptr);  // no plug-in: nothing to tell
    control.HandleMouseUp(1, 1);
    control.MarkDirty(true);
}

// --- Frame rule ---

TEST(FrameRuleTest, ValueToFrameAtTheEdges) {
    // Frames are numbered from 1.
    const struct {
        int32_t frames;
        double value;
        int32_t frame;
    } cases[] = {{61, 0.5, 31},  {61, 1.2, 61},   {61, -0.3, 1},    {61, 0.0, 1},    {61, 1.0, 61},
                 {5, 0.3, 2},    {5, 0.5, 3},     {2, 0.49, 1},     {2, 0.5, 2},     {1, 0.9, 1},
                 {0, 0.9, 1},    {-4, 0.9, 1},    {61, kNaN, 1},    {61, 1e300, 61}, {61, -1e300, 1},
                 {3, -0.26, 1},  {3, 0.74, 2},    {3, 0.75, 3}};
    // The cases fit frame = trunc(value * (frames - 1) + 0.5) + 1, held to 1..frames. So 61 frames
    // at 0.5 give 30 + 1 = 31, 5 frames at 0.3 give trunc(1.7) + 1 = 2, and 3 frames at 0.74 give
    // trunc(1.98) + 1 = 2 but at 0.75 give 3. Fewer than two frames, NaN, and values below 0 give
    // 1; values above 1 give the last frame.
    for (const auto& c : cases)
        EXPECT_EQ(StripFrameForValue(c.frames, c.value), c.frame) << c.frames << " frames, value " << c.value;
}

}  // namespace
