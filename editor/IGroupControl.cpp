/*
 * Shows one row of controls at a time: AddRow collects rows while the editor is built, SelectedRow
 * maps binding 0 onto a row, and both value delivery and SetHidden hide every row and then show
 * the selected one. IGroupControlSwitch picks the row from a pressed tab instead. Rows change
 * through each control's SetHidden, so a nested group hides its own rows along with it.
 */
#include "editor/IGroupControl.h"

// --- IGroupControl ---

IGroupControl::IGroupControl(IFxBase* plug, const IArea& area, const IControlBindingSet& bindings)
    : IControl(plug, area, bindings, IBlend::kNone, 1.0f) {}

// A double click or the wheel leaves a group's value alone.
void IGroupControl::HandleDoubleClick(int32_t, int32_t, const IMouseKeys*) {}
void IGroupControl::HandleWheel(int32_t, int32_t, const IMouseKeys*, int32_t) {}
bool IGroupControl::Render(IGraphics*) { return true; }

bool IGroupControl::ContainsPoint(int32_t x, int32_t y) { return !rows_.empty() && IControl::ContainsPoint(x, y); }

const std::vector<IControl*>& IGroupControl::Row(int32_t row) const {
    static const std::vector<IControl*> kNoRow;
    // An index outside the rows gives one shared empty row, so ShowRow and HideRow do nothing for
    // it.
    return (row >= 0 && row < NumRows()) ? rows_[size_t(row)] : kNoRow;
}

void IGroupControl::ShowRow(int32_t row) {
    for (IControl* control : Row(row)) control->SetHidden(false);
}

void IGroupControl::HideRow(int32_t row) {
    for (IControl* control : Row(row)) control->SetHidden(true);
}

void IGroupControl::HideAllRows() {
    for (int32_t row = 0; row < NumRows(); ++row) HideRow(row);
}

int32_t IGroupControl::SelectedRow() {
    const int32_t n = NumRows();
    if (n < 2) return 0;
    // Rounds to the nearest row: with 4 rows, value 0.5 gives 2.0, which is row 2, and value 0.4
    // gives 1.7, which is row 1.
    const double position = double(n - 1) * Bindings().Value(0) + 0.5;
    // A NaN position also fails this test and gives row 0.
    if (!(position >= 1.0)) return 0;
    if (position >= double(n - 1)) return n - 1;
    return int32_t(position);
}

void IGroupControl::AddRow(const std::vector<IControl*>& row) {
    std::vector<IControl*> kept;
    for (IControl* control : row)
        if (control) kept.push_back(control);
    rows_.push_back(std::move(kept));
    // Row 0 is shown again afterwards, so only the first row appended ends up visible.
    HideRow(NumRows() - 1);
    ShowRow(0);
}

void IGroupControl::TakeValueFromPlug(double normalised, int32_t bindingIndex) {
    IControl::TakeValueFromPlug(normalised, bindingIndex);
    if (IsHidden()) return;
    HideAllRows();
    ShowRow(SelectedRow());
}

void IGroupControl::SetHidden(bool hidden) {
    if (hidden) {
        HideAllRows();
    } else {
        ShowRow(SelectedRow());
    }
    IControl::SetHidden(hidden);
}

// --- IGroupControlSwitch ---

IGroupControlSwitch::IGroupControlSwitch(IFxBase* plug, const IArea& area, const IControlBindingSet& bindings,
                                         const std::vector<IArea>& targetAreas)
    : IGroupControl(plug, area, bindings), targetAreas_(targetAreas) {}

void IGroupControlSwitch::PressAction(int32_t x, int32_t y, const IMouseKeys*) {
    const int32_t tabs = int32_t(targetAreas_.size());
    for (int32_t row = 0; row < NumRows(); ++row) {
        const bool hit = row < tabs && !targetAreas_[size_t(row)].IsEmpty() &&
                         targetAreas_[size_t(row)].left <= x && x < targetAreas_[size_t(row)].right &&
                         targetAreas_[size_t(row)].top <= y && y < targetAreas_[size_t(row)].bottom;
        if (!hit) {
            HideRow(row);
            continue;
        }
        selectedRow_ = row;
        // Tab i gets i / (tabs - 1): with three tabs, tab 1 gives 0.5. If tabs overlap, the last
        // tab hit wins.
        Bindings().SetValue(0, tabs > 1 ? double(row) / double(tabs - 1) : 0.0);
    }
    ShowRow(selectedRow_);
    MarkDirty(true);
}
