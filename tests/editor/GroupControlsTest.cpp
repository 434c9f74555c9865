// Group controls: the row a value selects, tabs, hiding and showing, nesting,
// and groups outside the limits a layout should keep (one tab, no rows).
#include <cmath>
#include <string>
#include <vector>

#include "editor/IGraphics.h"
#include "editor/IGroupControl.h"
#include "tests/editor/ControlTestSupport.h"

namespace {

class GroupTest : public ControlTest {
protected:
    // rows x perRow plain controls, added to the editor and to the group.
    void Fill(IGroupControl* group, int32_t rows, int32_t perRow = 2) {
        for (int32_t r = 0; r < rows; ++r) {
            std::vector<IControl*> row;
            // Each control is registered with the editor through Add before it goes into a row, so
            // the group only holds controls the fixture already tracks.
            for (int32_t i = 0; i < perRow; ++i) row.push_back(Add(new PlainControl(&plug, {0, 0, 10, 10}, -1)));
            group->AddRow(row);
        }
    }
    // "1" for each visible row control, "0" for each hidden one, rows split by '|'.
    static std::string Visibility(const IGroupControl* group) {
        std::string shown;
        for (int32_t r = 0; r < group->NumRows(); ++r) {
            if (r > 0) shown += '|';
            // Rows are read in order, so three rows of two with row 1 selected read "00|11|00".
            for (IControl* control : group->Row(r)) shown += control->IsHidden() ? '0' : '1';
        }
        return shown;
    }
    // Every group here carries one binding, to the given parameter index, and the tests read its
    // value back as Bindings().Value(0); index -1 is used below for a group that is unbound.
    IControlBindingSet Bound(int32_t index) { return IControlBindingSet(&plug, index, false); }
};

TEST_F(GroupTest, AddingRowsLeavesOnlyRowZeroVisible) {
    auto* group = Add(new IGroupControl(&plug, IArea{}, Bound(1)));
    Fill(group, 3);
    // Before any value is delivered, the selection is row 0.
    EXPECT_EQ(Visibility(group), "11|00|00");
    EXPECT_FALSE(group->ContainsPoint(0, 0));  // the layout's all-zero area
}

TEST_F(GroupTest, TheDeliveredValueSelectsTheRow) {
    auto* group = Add(new IGroupControl(&plug, IArea{}, Bound(1)));
    Fill(group, 3);
    // The expected rows match the value times (rows - 1), rounded to the nearest row: 0.3 gives
    // 0.6, which is row 1, and 0.75 gives 1.5, which is row 2. Values outside 0..1 end at the
    // first or last row, and NaN falls to row 0.
    const struct {
        double value;
        const char* shown;
    } cases[] = {{0.0, "11|00|00"}, {0.5, "00|11|00"}, {1.0, "00|00|11"}, {0.2, "11|00|00"},
                 {0.3, "00|11|00"}, {0.75, "00|00|11"}, {7.0, "00|00|11"}, {-3.0, "11|00|00"},
                 {std::nan(""), "11|00|00"}};
    for (const auto& c : cases) {
        group->TakeValueFromPlug(c.value, 0);
        // Streaming the value names the failing case in the message.
        EXPECT_EQ(Visibility(group), c.shown) << c.value;
    }
}

// With one row, no value moves the selection off row 0 or hides that row. This includes negative
// values, values past 1 and NaN.
TEST_F(GroupTest, AOneRowGroupAlwaysShowsItsRow) {
    auto* group = Add(new IGroupControl(&plug, IArea{}, Bound(1)));
    Fill(group, 1);
    for (double value : {0.0, 0.7, 1.0, -2.0, std::nan("")}) {
        group->TakeValueFromPlug(value, 0);
        EXPECT_EQ(group->SelectedRow(), 0);
        EXPECT_EQ(Visibility(group), "11") << value;
    }
}

TEST_F(GroupTest, EveryDeliveryRestoresTheSelectedRow) {
    auto* group = Add(new IGroupControl(&plug, IArea{}, Bound(1)));
    Fill(group, 2);
    // Of two rows, 1.0 selects row 1 and hides row 0.
    group->TakeValueFromPlug(1.0, 0);
    group->Row(0)[0]->SetHidden(false);  // something else showed a control of row 0
    Settle(group);
    group->TakeValueFromPlug(1.0, 0);  // unchanged value: the group itself is not redrawn
    // The repeat delivery hides row 0's control again although the value did not change.
    EXPECT_EQ(Visibility(group), "00|11");
    EXPECT_FALSE(group->NeedsRedraw());
}

TEST_F(GroupTest, AHiddenGroupShowsTheCurrentRowWhenShownAgain) {
    auto* group = Add(new IGroupControl(&plug, IArea{}, Bound(1)));
    Fill(group, 3);
    // Hiding the group hides every row control, including the selected one.
    group->SetHidden(true);
    EXPECT_EQ(Visibility(group), "00|00|00");
    // A value delivered while the group is hidden is stored in the binding but shows no row.
    group->TakeValueFromPlug(1.0, 0);
    EXPECT_EQ(Visibility(group), "00|00|00");
    EXPECT_EQ(group->Bindings().Value(0), 1.0);
    // Showing the group applies the stored value: of three rows, 1.0 is row 2. A redraw is then
    // pending.
    group->SetHidden(false);
    EXPECT_EQ(Visibility(group), "00|00|11");
    EXPECT_TRUE(group->RedrawPending());
}

TEST_F(GroupTest, NestedGroupsHideAndShowWithTheirRow) {
    auto* outer = Add(new IGroupControl(&plug, IArea{}, Bound(1)));
    auto* inner = Add(new IGroupControl(&plug, IArea{}, Bound(2)));
    // The inner group has two rows of one control each, and its own binding is parameter 2.
    Fill(inner, 2, 1);
    // The inner group selects its row 1 before it is placed inside the outer group.
    inner->TakeValueFromPlug(1.0, 0);
    auto* plain = Add(new PlainControl(&plug, {0, 0, 10, 10}, -1));
    outer->AddRow({plain});
    // The inner group lands in the outer group's row 1. While the outer group shows row 0, the
    // inner group and all its rows are hidden.
    outer->AddRow({inner});
    EXPECT_TRUE(inner->IsHidden());
    EXPECT_EQ(Visibility(inner), "0|0");

    // Selecting the outer group's row 1 shows the inner group. The inner group then shows only the
    // row it selected earlier.
    outer->TakeValueFromPlug(1.0, 0);
    EXPECT_TRUE(plain->IsHidden());
    EXPECT_FALSE(inner->IsHidden());
    EXPECT_EQ(Visibility(inner), "0|1");  // only the inner group's selected row

    // Hiding the outer group hides the inner group's rows as well.
    outer->SetHidden(true);
    EXPECT_EQ(Visibility(inner), "0|0");
}

TEST_F(GroupTest, TabsSelectTheirRowAndSendTheValue) {
    plug.Define(1, 0.0, 1.0, 0.0, 0.0);
    // Three tabs sit side by side, each 20 wide, across the group's area.
    const std::vector<IArea> tabs = {{0, 0, 20, 10}, {20, 0, 40, 10}, {40, 0, 60, 10}};
    auto* group = Add(new IGroupControlSwitch(&plug, IArea{0, 0, 60, 10}, Bound(1), tabs));
    Fill(group, 3);
    // Each press maps its tab to an evenly spread value: tab 2 of three gives 2 / 2 = 1.0 and tab
    // 1 gives 0.5. A press at x = 90 misses every tab and keeps the last value, row and pressed
    // tab, yet one send of that value is still expected.
    const struct {
        int32_t x;
        double value;
        const char* shown;
        int32_t pressed;
    } presses[] = {{45, 1.0, "00|00|11", 2}, {25, 0.5, "00|11|00", 1}, {5, 0.0, "11|00|00", 0},
                   {30, 0.5, "00|11|00", 1}, {90, 0.5, "00|11|00", 1}};  // outside every tab
    for (const auto& p : presses) {
        // Forget is called every round so that sends holds only this press's messages, which the
        // size check of one relies on.
        plug.Forget();
        // y = 5 lies inside the tabs' 0..10 band, so x alone decides the tab.
        group->HandleMouseDown(p.x, 5, &kLeft);
        group->HandleMouseUp(p.x, 5);
        EXPECT_DOUBLE_EQ(group->Bindings().Value(0), p.value) << p.x;
        EXPECT_EQ(Visibility(group), p.shown) << p.x;
        EXPECT_EQ(group->PressedRow(), p.pressed);
        ASSERT_EQ(plug.sends.size(), 1u);
        EXPECT_DOUBLE_EQ(plug.sends[0].value, p.value);
        // Each press ends with the "end 1" event last.
        EXPECT_EQ(plug.events.back(), "end 1");
    }
}

TEST_F(GroupTest, OverlappingTabsLeaveTheirRowsAndTheLastOneWins) {
    // x = 25 lies in tab 0 (0..30) and tab 1 (20..50); the later tab, row 1, is expected to win.
    const std::vector<IArea> tabs = {{0, 0, 30, 10}, {20, 0, 50, 10}, {40, 0, 60, 10}};
    // Unbound, the press alone decides: row 0 was visible and stays so. Bound,
    // the plug-in's echo of the value then shows the row the value selects.
    const struct {
        int32_t paramIndex;
        const char* shown;
    } cases[] = {{-1, "11|11|00"}, {1, "00|11|00"}};
    for (const auto& c : cases) {
        auto* group = Add(new IGroupControlSwitch(&plug, IArea{0, 0, 60, 10}, Bound(c.paramIndex), tabs));
        Fill(group, 3);
        // The press is made through PressAction directly, with no mouse-up.
        group->PressAction(25, 5, &kLeft);
        EXPECT_EQ(group->PressedRow(), 1);
        EXPECT_EQ(Visibility(group), c.shown);
        // Row 1 of three gives 0.5 whether or not the group is bound.
        EXPECT_DOUBLE_EQ(group->Bindings().Value(0), 0.5);
    }
}

TEST_F(GroupTest, OneTabSetsZeroAndRowsWithoutATabAreHidden) {
    // One tab covers 0..20, so rows 1 and 2 have no tab to press.
    auto* group = Add(new IGroupControlSwitch(&plug, IArea{0, 0, 60, 10}, Bound(1), {{0, 0, 20, 10}}));
    Fill(group, 3);
    // A delivered value can still select a row that has no tab.
    group->TakeValueFromPlug(1.0, 0);
    EXPECT_EQ(Visibility(group), "00|00|11");
    // With only one tab there is no spread of values, and the press is expected to store 0.0 and
    // show row 0.
    group->PressAction(5, 5, &kLeft);
    EXPECT_EQ(group->Bindings().Value(0), 0.0);
    EXPECT_EQ(Visibility(group), "11|00|00");
}

TEST_F(GroupTest, AGroupWithoutRowsDrawsNothingAndTakesNoMouse) {
    auto* group = Add(new IGroupControlSwitch(&plug, IArea{0, 0, 60, 10}, Bound(1), {{0, 0, 20, 10}}));
    // No control is found at a point inside the group's area while it has no rows.
    EXPECT_EQ(graphics->ControlIndexAt(5, 5), -1);
    // Render reports success yet records no draw calls.
    EXPECT_TRUE(group->Render(graphics));
    EXPECT_TRUE(graphics->draws.empty());
    // Neither a value nor showing the group moves the selection of an empty group off 0.
    group->TakeValueFromPlug(0.7, 0);
    group->SetHidden(false);
    EXPECT_EQ(group->SelectedRow(), 0);
    EXPECT_FALSE(group->ContainsPoint(5, 5));
    Fill(group, 1);
    // One row is enough to make the group answer hit tests inside its area.
    EXPECT_TRUE(group->ContainsPoint(5, 5));
}

TEST_F(GroupTest, DoubleClickAndWheelDoNothing) {
    plug.Define(1, 0.0, 1.0, 0.0, 0.5);
    auto* group = Add(new IGroupControlSwitch(&plug, IArea{0, 0, 60, 10}, Bound(1), {{0, 0, 20, 10}, {20, 0, 40, 10}}));
    Fill(group, 2);
    // The value is set straight on the binding, so any change made by the double click or the
    // wheel would show as a value other than 1.0.
    group->Bindings().SetValue(0, 1.0);
    group->HandleDoubleClick(5, 5, &kLeft);
    group->HandleWheel(5, 5, &kNoKeys, 3);
    EXPECT_EQ(group->Bindings().Value(0), 1.0);
    // Neither event sent anything to the plug.
    EXPECT_TRUE(plug.sends.empty());
}

}  // namespace
