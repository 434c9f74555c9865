// Control elements: each class of the class table built from its inputs,
// the reading order of the inputs, read_only, groups with their rows and
// nesting, and the faults that stop the build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <typeinfo>

#include "core/IFxParameter.h"
#include "editor/IBitmapControl.h"
#include "editor/IFaderControl.h"
#include "editor/IGraphicsRaster.h"
#include "editor/IGroupControl.h"
#include "editor/IInvisibleControl.h"
#include "editor/IKnobControl.h"
#include "editor/IMeterControl.h"
#include "editor/IRadioButtonsControl.h"
#include "editor/ISwitchControl.h"
#include "tests/layout/LayoutTestSupport.h"
#include "tests/support/TestGraphics.h"
#include "tests/support/TestPlug.h"

namespace {

// The text every image failure in these tests produces, whether the file is missing or its name is
// not a plain file of the image folder, as with 'nothere.png', 'gone.png' or '..\\strip.png'
// below.
const std::string kResourceError = "There was an error loading a resource, please re-install this software";

// A plug-in with six parameters 0..10 and an editor reading the fixture's
// strips: strip.png 20 x 40 (2 stacked frames of 20 x 20), tall.png 20 x 100.
class ControlElements : public ::testing::Test {
protected:
    // The cases below call TearDown and then SetUp again, so each pass must leave a fresh editor
    // with no controls and with every parameter redefined on the same plug member.
    void SetUp() override {
        // Freeing the cached bitmaps first makes each case load its strips from this fixture's
        // folder instead of reusing frames cut by an earlier case.
        IGraphicsRaster::FreeOwnedBitmaps();
        ASSERT_TRUE(folder.WriteSolidPng("strip.png", 20, 40));
        ASSERT_TRUE(folder.WriteSolidPng("tall.png", 20, 100));
        // back.png is the background that Build's root names; the root needs a resource child to
        // load, as LayoutDocumentTest shows.
        ASSERT_TRUE(folder.WriteSolidPng("back.png", 200, 100, 0xFF000000));
        // Every parameter gets the same definition, so a binding to any index from 0 to 5 finds a
        // defined parameter.
        for (int32_t i = 0; i < plug.NumParams(); ++i) plug.ParamAt(i)->Define("p", "", "", 0, 0, 10, 1, true);
        // The editor is as large as the 200 x 100 root that Build writes.
        graphics = new TestGraphics(&plug, 200, 100);
        graphics->SetImageFolder(folder.Path());
        plug.BindGraphics(graphics);
    }
    // Frees the bitmaps loaded by the last case, so no strip carries over into the next test.
    void TearDown() override { IGraphicsRaster::FreeOwnedBitmaps(); }

    // Builds the controls of a layout whose `controls` element holds body.
    std::string Build(const std::string& body) {
        // Wraps the body in a root of the fixture's size with back.png as its background, so only
        // the body varies between cases.
        document = folder.Load("<root w='200' h='100'><resource fn='back.png'/><controls>" + body +
                               "</controls></root>");
        // ErrorOf gives "no error" when nothing is thrown and the exception text otherwise, so
        // callers compare one string for both outcomes.
        return ErrorOf([&] { IFxXML::BuildControls(document.get(), &plug, graphics); });
    }
    // Indices follow the order in which the build appended controls to the editor, which the group
    // test relies on.
    IControl* Control(int32_t index) const { return graphics->ControlAt(index); }

    LayoutFolder folder;
    TestPlug plug{6};
    TestGraphics* graphics = nullptr;
    // Held by the fixture, so the loaded document lives until the next Build or the end of the
    // test.
    std::unique_ptr<IFxXML> document;
};

// Writes the four edges as "left top right bottom". Right and bottom are the far edges, so x 5
// with a 20 pixel frame reads "5 ... 25".
std::string AreaText(const IArea& a) {
    return std::to_string(a.left) + " " + std::to_string(a.top) + " " + std::to_string(a.right) + " " +
           std::to_string(a.bottom);
}

// Each case builds one control and checks its exact class, its area, its binding count and any
// class-specific value. A frame is the strip divided by its stacks along the stacking direction:
// strip.png with stacks='2' Vertical gives 20 x 20 frames, so x 5 y 6 gives "5 6 25 26". Where w
// and h are given they set the size instead: ITooltipControl at 1 2 w 3 h 4 gives "1 2 4 6".
TEST_F(ControlElements, EachClassIsBuiltFromItsInputs) {
    const std::string strip = "<resource fn='strip.png' stacks='2' stack_direction='Vertical'/>";
    struct Case {
        std::string element;
        const std::type_info& type;
        std::string area;
        int32_t bindings;  // binding count the control keeps
        // Extra assertions for values that only one class has; nullptr means the common checks are
        // enough.
        std::function<void(IControl*)> check;
    };
    // Radio buttons line up one frame per button: three 20 pixel frames side by side from x 10 end
    // at 70, stacked from y 5 they end at 65. IBitmapMenuControl keeps 1 of its 2 bindings, and
    // the meter builds while bound to 13, past the six parameters.
    const Case cases[] = {
        {"<control class='IBitmapControl' x='5' y='6'>" + strip +
             "<param_binding id='1'/><param_binding id='2'/></control>",
         typeid(IBitmapControl), "5 6 25 26", 2, nullptr},
        {"<control class='IBitmapMenuControl' x='5' y='6'>" + strip +
             "<param_binding id='3'/><param_binding id='2'/></control>",
         typeid(IBitmapMenuControl), "5 6 25 26", 1, nullptr},
        {"<control class='IMaskedVerticalBitmapControl' x='1' y='2'>" + strip + "<param_binding id='1'/></control>",
         typeid(IMaskedVerticalBitmapControl), "1 2 21 22", 1, nullptr},
        {"<control class='ISwitchControl' x='1' y='2'>" + strip + "<param_binding id='1'/></control>",
         typeid(ISwitchControl), "1 2 21 22", 1, nullptr},
        {"<control class='IInvisibleSwitchControl' x='1' y='2' w='30' h='40'><param_binding id='4'/></control>",
         typeid(IInvisibleSwitchControl), "1 2 31 42", 1, nullptr},
        {"<control class='ITooltipControl' x='1' y='2' w='3' h='4'><param_binding id='4'/></control>",
         typeid(ITooltipControl), "1 2 4 6", 1, nullptr},
        {"<control class='IRadioButtonsControl' x='10' y='5' num_buttons='3' direction='Horizontal'>" + strip +
             "<param_binding id='2'/></control>",
         typeid(IRadioButtonsControl), "10 5 70 25", 1,
         [](IControl* c) { EXPECT_EQ(static_cast<IRadioButtonsControl*>(c)->NumButtons(), 3); }},
        {"<control class='IRadioButtonsControl' x='10' y='5' num_buttons='3' direction='Vertical'>" + strip +
             "<param_binding id='2'/></control>",
         typeid(IRadioButtonsControl), "10 5 30 65", 1, nullptr},
        {"<control class='IRadioButtonsControl' x='0' y='0' num_buttons='2' direction='Vertical'>"
         "<resource fn='tall.png' stacks='3' stack_direction='Horizontal'/><param_binding id='2'/></control>",
         typeid(IRadioButtonsControl), "0 0 20 66", 1, nullptr},  // frames counted as stacked: 100 / 3 = 33
        {"<control class='IContactControl' x='1' y='2'>" + strip + "<param_binding id='1'/></control>",
         typeid(IContactControl), "1 2 21 22", 1, nullptr},
        {"<control class='IFaderControl' x='3' y='4' length='60' direction='Vertical'>" + strip +
             "<param_binding id='1'/></control>",
         typeid(IFaderControl), "3 4 23 64", 1,
         [](IControl* c) {
             // The fader's 60 length runs along its vertical direction, from y 4 to 64, while its
             // width is the 20 pixel frame.
             auto* fader = static_cast<IFaderControl*>(c);
             EXPECT_EQ(fader->Length(), 60);
             EXPECT_TRUE(fader->IsVertical());
             EXPECT_EQ(fader->HandleSize(), 40);
         }},
        {"<control class='IKnobLineControl' x='0' y='0' w='50' h='50' min_angle='-0.75' max_angle='0.75' "
         "gearing='2' outer_radius='0' inner_radius='5' direction='Horizontal' A='255' R='1' G='2' B='3' "
         "discrete='TRUE'><param_binding id='5'/></control>",
         typeid(IKnobLineControl), "0 0 50 50", 1,
         [](IControl* c) {
             auto* knob = static_cast<IKnobLineControl*>(c);
             EXPECT_EQ(knob->OuterRadius(), 25.0f);  // 0: half the width
             // direction='Horizontal' is read as the horizontal keyword.
             EXPECT_EQ(knob->Direction(), IKnobControl::kHorizontal);
             // The gearing is read from the attribute as a real number.
             EXPECT_EQ(knob->Gearing(), 2.0);
             // discrete='TRUE' turns stepping on because keywords ignore letter case, as the
             // LayoutReaders tests show.
             EXPECT_TRUE(knob->Discrete());
         }},
        {"<control class='IKnobRotaterControl' x='7' y='8' min_angle='-1' max_angle='1' gearing='1' "
         "direction='Vertical' y_offset='3' discrete='true'>" + strip + "<param_binding id='1'/></control>",
         typeid(IKnobRotaterControl), "7 8 27 28", 1,
         [](IControl* c) { EXPECT_FALSE(static_cast<IKnobControl*>(c)->Discrete()); }},  // never stepped
        {"<control class='IKnobMultiControl' x='7' y='8' gearing='3' direction='Vertical' discrete='True'>" + strip +
             "<param_binding id='1'/><param_binding id='2'/></control>",
         typeid(IKnobMultiControl), "7 8 27 28", 2,
         [](IControl* c) {
             // Unlike IKnobRotaterControl and IKnobOverlayControl in this table, the multi-frame
             // knob keeps discrete='True' as given.
             EXPECT_TRUE(static_cast<IKnobControl*>(c)->Discrete());
             EXPECT_EQ(static_cast<IKnobControl*>(c)->Gearing(), 3.0);
         }},
        {"<control class='IKnobRotatingMaskControl' x='7' y='8' min_angle='-1' max_angle='1' gearing='1' "
         "direction='Vertical'>" + strip + "<mask fn='tall.png'/><top fn='strip.png'/><param_binding id='1'/>"
         "</control>",
         typeid(IKnobRotatingMaskControl), "7 8 27 28", 1, nullptr},  // one frame of the base
        {"<control class='IKnobOverlayControl' x='1' y='2' w='33' h='44' gearing='1' direction='Vertical' "
         "discrete='1'>" + strip + "<param_binding id='1'/><param_binding id='3'/></control>",
         typeid(IKnobOverlayControl), "1 2 34 46", 2,
         [](IControl* c) { EXPECT_FALSE(static_cast<IKnobControl*>(c)->Discrete()); }},  // 1 is not true
        {"<control class='IBitmapOverlayControl' x='1' y='2' x_targ='100' y_targ='50' w_targ='10' h_targ='5'>" +
             strip + "<param_binding id='1'/></control>",
         typeid(IBitmapOverlayControl), "1 2 21 22", 1,
         [](IControl* c) {
             // The target rectangle comes only from the *_targ attributes: 100 + 10 = 110 and 50 +
             // 5 = 55, whatever the control's own area is.
             EXPECT_EQ(AreaText(static_cast<IBitmapOverlayControl*>(c)->TargetRectangle()), "100 50 110 55");
         }},
        {"<control class='IMeterControl' x='9' y='9'>" + strip + "<param_binding id='13'/></control>",
         typeid(IMeterControl), "9 9 29 29", 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        // TearDown and SetUp give each case a new editor with no controls, so the count of 1 below
        // is this case's control alone.
        TearDown();
        SetUp();
        ASSERT_EQ(Build(c.element), "no error");
        ASSERT_EQ(graphics->NumControls(), 1);
        IControl* control = Control(0);
        // typeid of the dereferenced pointer is the dynamic type, so a subclass of the expected
        // class fails this check.
        EXPECT_EQ(typeid(*control), c.type);
        EXPECT_EQ(AreaText(control->Area()), c.area);
        // None of these elements is read_only, so the mouse area equals the drawn area.
        EXPECT_EQ(AreaText(control->TargetArea()), c.area);
        EXPECT_EQ(control->Bindings().Count(), c.bindings);
        if (c.check) c.check(control);
    }
}

TEST_F(ControlElements, ABoundParameterIsResolvedOnceAtBuildTime) {
    // Set before the build, so the binding below is resolved with parameter 4 at 2.
    plug.ParamAt(4)->SetValue(2.0);
    // The first binding adds the offset parameter's value times the stride to its id; the switch
    // keeps only one of the two bindings.
    ASSERT_EQ(Build("<control class='ISwitchControl' x='0' y='0'><resource fn='strip.png'/>"
                    "<param_binding id='1' offset_id='4' offset_stride='1' read_only='true'/>"
                    "<param_binding id='0'/></control>"),
              "no error");
    const IControlBindingSet& bindings = Control(0)->Bindings();
    ASSERT_EQ(bindings.Count(), 1);
    EXPECT_EQ(bindings.At(0)->ParamIndex(), 3);  // 1 + 2: fixed, whatever parameter 4 does later
    // After resolving, no offset parameter is left: later changes to parameter 4 cannot move the
    // binding.
    EXPECT_EQ(bindings.At(0)->OffsetParam(), -1);
    // read_only on a param_binding element is not kept on the binding the control holds.
    EXPECT_FALSE(bindings.At(0)->ReadOnly());
}

TEST_F(ControlElements, AnglesAreGivenInUnitsOfPi) {
    // At 0.5 between -0.75 pi and 0.75 pi the needle points straight up.
    ASSERT_EQ(Build("<control class='IKnobLineControl' x='0' y='0' w='40' h='40' min_angle='-0.75' "
                    "max_angle='0.75' gearing='1' outer_radius='18' inner_radius='2' direction='Vertical' "
                    "A='255' R='255' G='255' B='255'><param_binding id='0'/></control>"),
              "no error");
    // Creates the drawing surfaces that FillArea, Render and ReadPixel below work on.
    graphics->CreateSurfaces();
    const IArea all{0, 0, 200, 100};
    const IARGB black{255, 0, 0, 0};
    const IBlend copy{IBlend::kCopy, 1.0f};
    // Clears the whole editor to black before each render, so a reading sees only the newest
    // needle.
    auto drawAt = [&](double value) {
        graphics->FillArea(&black, &all, &copy);
        Control(0)->TakeValueFromPlug(value, 0);
        Control(0)->Render(graphics);
    };
    // Whether the needle crosses the 3 x 3 pixels about (x, y).
    auto lit = [&](int32_t x, int32_t y) {
        // Taking the brightest red of the 3 x 3 block lets a thin line a pixel off the point still
        // count as crossing it.
        int32_t brightest = 0;
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx) brightest = std::max(brightest, graphics->ReadPixel(x + dx, y + dy).R);
        return brightest > 128;
    };
    // The angle is -0.75 + 0.5 * (0.75 - -0.75) = 0 pi, straight up. From the centre (20, 20), the
    // point (20, 5) lies 15 pixels up, between the radii 2 and 18.
    drawAt(0.5);
    EXPECT_TRUE(lit(20, 5));  // above the centre
    EXPECT_FALSE(lit(10, 30));
    // The point (10, 30) is 10 left and 10 down from the centre, about 14 pixels out along the
    // down-left diagonal of -0.75 pi.
    drawAt(0.0);  // -0.75 pi: down to the left
    EXPECT_TRUE(lit(10, 30));
    EXPECT_FALSE(lit(20, 5));
}

// Each class reads its inputs in a fixed order and stops at the first one missing or refused, so
// the error shows which input it reads first. IBitmapControl reads resource, param_binding, y,
// then x. IRadioButtonsControl reads num_buttons before x. IFaderControl reads direction before x
// and y. A missing top image is reported under the name resource. A bad value is named by its
// text, as with 0, 99999 or Up.
TEST_F(ControlElements, InputsAreReadInTheTablesOrder) {
    struct Case {
        std::string element;
        std::string error;
    };
    const Case cases[] = {
        {"<control class='IBitmapControl'/>", "element resource  not found for element control"},
        {"<control class='IBitmapControl'><resource fn='strip.png'/></control>",
         "element param_binding  not found for element control"},
        {"<control class='IBitmapControl' x='1'><resource fn='strip.png'/><param_binding id='0'/></control>",
         "attribute y  not found for element control"},  // y before x
        {"<control class='IRadioButtonsControl' y='1'><resource fn='strip.png'/></control>",
         "attribute num_buttons  not found for element control"},
        {"<control class='IRadioButtonsControl' num_buttons='2' y='1'><resource fn='strip.png'/></control>",
         "attribute x  not found for element control"},  // x before y here
        {"<control class='IRadioButtonsControl' num_buttons='0' x='0' y='1'><resource fn='strip.png'/></control>",
         "attribute 0  invalid for element control"},
        {"<control class='IRadioButtonsControl' num_buttons='99999' x='0' y='1'><resource fn='strip.png'/></control>",
         "attribute 99999  invalid for element control"},
        {"<control class='IFaderControl' x='0' y='0' length='5'><resource fn='strip.png'/><param_binding id='0'/>"
         "</control>",
         "attribute direction  not found for element control"},
        {"<control class='IFaderControl' direction='Up'><resource fn='strip.png'/><param_binding id='0'/></control>",
         "attribute Up  invalid for element control"},
        {"<control class='IKnobLineControl' gearing='1'><param_binding id='0'/></control>",
         "attribute min_angle  not found for element control"},
        {"<control class='IKnobLineControl' min_angle='0' max_angle='1' gearing='1' inner_radius='1'>"
         "<param_binding id='0'/></control>",
         "attribute outer_radius  not found for element control"},
        {"<control class='IKnobLineControl' min_angle='0' max_angle='1' gearing='1' inner_radius='1' "
         "outer_radius='2' direction='Vertical' A='1' R='1' G='1' B='1' w='1' h='1'><param_binding id='0'/>"
         "</control>",
         "attribute y  not found for element control"},
        {"<control class='IKnobRotatingMaskControl'><resource fn='strip.png'/><mask fn='strip.png'/></control>",
         "element resource  not found for element control"},
        {"<control class='IKnobRotatingMaskControl'><resource fn='strip.png'/><mask fn='nothere.png'/>"
         "<top fn='strip.png'/></control>",
         kResourceError},
        {"<control class='IBitmapOverlayControl' x_targ='1' w_targ='1' y_targ='1'><resource fn='strip.png'/>"
         "</control>",
         "attribute h_targ  not found for element control"},
        {"<control class='IMeterControl' x='0' y='0'><resource fn='strip.png' stacks='0'/><param_binding id='0'/>"
         "</control>",
         "attribute 0  invalid for element resource"},
        {"<control class='ISwitchControl' x='0' y='0'><resource fn='..\\strip.png'/><param_binding id='0'/>"
         "</control>",
         kResourceError},
        {"<control x='0' y='0'/>", "attribute class  not found for element control"},
        {"<group_control/>", "attribute class  not found for element group_control"},
    };
    // Each case starts from a fresh editor, so an error cannot come from a control that a previous
    // case built.
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        EXPECT_EQ(Build(c.element), c.error) << c.element;
    }
}

// 'false', '' and 'true' all make the control read-only, since only the attribute's presence is
// shown to matter here.
TEST_F(ControlElements, ReadOnlyInAnyFormKeepsTheMouseAwayButNotTheValues) {
    const char* forms[] = {"read_only='false'", "read_only=''", "read_only='true'"};
    std::string body;
    for (const char* form : forms)
        body += std::string("<control class='ISwitchControl' x='0' y='0' ") + form +
                "><resource fn='strip.png'/><param_binding id='1'/></control>";
    // A control with no read_only attribute gives the other three something to be compared
    // against.
    body += "<control class='ISwitchControl' x='0' y='0'><resource fn='strip.png'/><param_binding id='1'/></control>";
    ASSERT_EQ(Build(body), "no error");
    ASSERT_EQ(graphics->NumControls(), 4);
    for (int32_t i = 0; i < 3; ++i) {
        // A read-only control keeps no mouse area but still draws over its whole single-frame
        // strip, 20 x 40.
        EXPECT_TRUE(Control(i)->TargetArea().IsEmpty()) << forms[i];
        EXPECT_FALSE(Control(i)->ContainsPoint(5, 5)) << forms[i];
        EXPECT_EQ(AreaText(Control(i)->Area()), "0 0 20 40");
    }
    EXPECT_TRUE(Control(3)->ContainsPoint(5, 5));
    // The value still reaches every control bound to parameter 1, read-only or not.
    graphics->DeliverParamValue(1, true, 1.0);
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(Control(i)->Bindings().Value(0), 1.0) << i;
    // The first three controls cover (5, 5) too, but only the fourth takes the mouse there.
    EXPECT_EQ(graphics->ControlIndexAt(5, 5), 3);
}

// Unknown class names, tags in another letter case, other elements and comments are skipped
// without an error; only the ITooltipControl is built.
TEST_F(ControlElements, OnlyExactClassNamesAndTagsBuildAnything) {
    ASSERT_EQ(Build("<control class='ibitmapcontrol' x='0' y='0'><resource fn='strip.png'/><param_binding id='0'/>"
                    "</control>"
                    "<Control class='IBitmapControl' x='0' y='0'><resource fn='strip.png'/><param_binding id='0'/>"
                    "</Control>"
                    "<group_control class='IGroupcontrol'><param_binding id='0'/><group/></group_control>"
                    "<other/><!-- a comment -->"
                    "<control class='ITooltipControl' x='0' y='0' w='1' h='1'><param_binding id='0'/></control>"),
              "no error");
    ASSERT_EQ(graphics->NumControls(), 1);
    EXPECT_EQ(typeid(*Control(0)), typeid(ITooltipControl));
}

TEST_F(ControlElements, GroupsAppendTheirMembersFirstAndNestedGroupsBeforeTheirParent) {
    // The % is replaced by a left edge, so each built control can be told apart by its area.
    const std::string tooltip = "<control class='ITooltipControl' x='%' y='0' w='1' h='1'><param_binding id='0'/>"
                                "</control>";
    // Replaces only the first %, the only one in the template.
    auto at = [&](int x) {
        std::string text = tooltip;
        text.replace(text.find('%'), 1, std::to_string(x));
        return text;
    };
    // The NoSuchGroup element and everything inside it, the control at 8 too, are skipped. The
    // <p/> and the comment add nothing to the row.
    ASSERT_EQ(Build("<group_control class='IGroupControl'><param_binding id='1'/>"
                    "<group><!-- a row that starts with a comment -->" + at(1) +
                    "<group_control class='IGroupControl'><param_binding id='2'/>"
                    "<group>" + at(2) + "</group><group>" + at(3) + "</group></group_control>" +
                    "<group_control class='NoSuchGroup'><param_binding id='2'/><group>" + at(8) +
                    "</group></group_control>" + at(4) + "<p/></group>"
                    "<row>" + at(5) + "</row></group_control>"),
              "no error");
    // first, the inner members, the inner group, last, the second row's control, the outer group
    ASSERT_EQ(graphics->NumControls(), 7);
    // The expected left edges in build order; -1 marks the two groups, which have no left edge to
    // compare.
    const int32_t lefts[] = {1, 2, 3, -1, 4, 5, -1};
    for (int32_t i = 0; i < 7; ++i) {
        if (lefts[i] >= 0) {
            EXPECT_EQ(Control(i)->Area().left, lefts[i]) << i;
        }
    }
    // The casts check that the group controls sit at the slots where the order above puts them.
    auto* inner = dynamic_cast<IGroupControl*>(Control(3));
    auto* outer = dynamic_cast<IGroupControl*>(Control(6));
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(outer, nullptr);
    // The inner group has no x, y, w or h, so its area is empty.
    EXPECT_TRUE(inner->Area().IsEmpty());
    EXPECT_EQ(inner->NumRows(), 2);
    ASSERT_EQ(outer->NumRows(), 2);  // the element after the first group is a row, whatever its name
    ASSERT_EQ(outer->Row(0).size(), 3u);  // control, inner group, control; nothing from the unlisted group
    EXPECT_EQ(outer->Row(0)[1], inner);
    EXPECT_EQ(outer->Row(1)[0], Control(5));
    // Only row 0 shows; of the inner group, only its row 0.
    EXPECT_FALSE(Control(0)->IsHidden());
    // Control 1 is the one at 2, in row 0 of the inner group, and so it shows.
    EXPECT_FALSE(Control(1)->IsHidden());
    // The control at 3 is in the inner group's row 1.
    EXPECT_TRUE(Control(2)->IsHidden());
    // The control at 5 is in the outer group's row 1.
    EXPECT_TRUE(Control(5)->IsHidden());
}

// Only the target_area elements before the param_binding are taken; the third, after it, is
// ignored.
TEST_F(ControlElements, AGroupSwitchTakesTheRunOfTargetAreas) {
    ASSERT_EQ(Build("<group_control class='IGroupControlSwitch' x='1' y='2' w='30' h='40'>"
                    "<target_area x='0' y='0' w='5' h='5'/><target_area x='10' y='0' w='5' h='5'/>"
                    "<param_binding id='3'/><target_area x='20' y='0' w='5' h='5'/>"
                    "<group/><group/></group_control>"),
              "no error");
    auto* group = dynamic_cast<IGroupControlSwitch*>(Control(0));
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->TargetAreas().size(), 2u);
    // The second target area, x 10 w 5, reads "10 0 15 5".
    EXPECT_EQ(AreaText(group->TargetAreas()[1]), "10 0 15 5");
    // The switch's own area comes from its x, y, w and h, as for a plain control.
    EXPECT_EQ(AreaText(group->Area()), "1 2 31 42");
    EXPECT_EQ(group->Bindings().ResolveParamIndex(0), 3);
}

// The third case gives one target area for two groups and fails, while the previous test gave two
// for two and built. The last case fails on h, which the area reader reads first.
TEST_F(ControlElements, GroupFaults) {
    struct Case {
        std::string element;
        std::string error;
    };
    const Case cases[] = {
        {"<group_control class='IGroupControl'><param_binding id='0'/></group_control>",
         "element group  not found for element group_control"},
        {"<group_control class='IGroupControl'><group/></group_control>",
         "element param_binding  not found for element group_control"},
        {"<group_control class='IGroupControlSwitch' x='0' y='0' w='1' h='1'><target_area x='0' y='0' w='1' h='1'/>"
         "<param_binding id='0'/><group/><group/></group_control>",
         "element target_area  not found for element group_control"},
        {"<group_control class='IGroupControlSwitch' x='0' y='0' w='1' h='1'><target_area x='0' y='0' w='1'/>"
         "<param_binding id='0'/><group/></group_control>",
         "attribute h  not found for element target_area"},
        {"<group_control class='IGroupControlSwitch'><param_binding id='0'/><group/></group_control>",
         "attribute h  not found for element group_control"},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        EXPECT_EQ(Build(c.element), c.error) << c.element;
        // A group that fails leaves nothing behind, neither itself nor any of its members.
        EXPECT_EQ(graphics->NumControls(), 0) << c.element;
    }
}

// Controls appended before the failing element stay in the editor; the one after it is never
// built.
TEST_F(ControlElements, AnErrorLeavesTheControlsBuiltBeforeIt) {
    const std::string good = "<control class='ITooltipControl' x='0' y='0' w='1' h='1'><param_binding id='0'/>"
                             "</control>";
    EXPECT_EQ(Build(good + good + "<control class='IMeterControl' x='0' y='0'><resource fn='gone.png'/>"
                                  "<param_binding id='0'/></control>" + good),
              kResourceError);
    // Two, from the two good controls before the meter.
    EXPECT_EQ(graphics->NumControls(), 2);
}

TEST_F(ControlElements, TheDocumentNeedsAControlsElement) {
    // The root has its background but no controls element.
    document = folder.Load("<editor><resource fn='back.png'/></editor>");
    EXPECT_EQ(ErrorOf([&] { IFxXML::BuildControls(document.get(), &plug, graphics); }),
              "element controls  not found for element editor");
    // The reason given to Unloadable is passed on unchanged as the build's error.
    std::unique_ptr<IFxXML> broken(IFxXML::Unloadable("why"));
    EXPECT_EQ(ErrorOf([&] { IFxXML::BuildControls(broken.get(), &plug, graphics); }), "why");
    // A null document is refused with its own message instead of being read.
    EXPECT_EQ(ErrorOf([&] { IFxXML::BuildControls(nullptr, &plug, graphics); }), "layout document  not loaded");
}

}  // namespace
