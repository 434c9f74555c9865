#pragma once
// Group controls: pages of ordinary controls, one row of which is visible at
// a time. IGroupControl shows the row that its bound value selects (for n
// rows, row trunc((n - 1) * value + 0.5)); IGroupControlSwitch adds tabs,
// target areas that select a row when pressed. Groups nest: a row may hold
// another group, which hides all its rows with it and shows its selected row
// again when shown.
//
// A group refers to its row controls without owning them: they are ordinary
// controls of the editor, which owns and deletes them. The rows are added
// while the editor is built and never change afterwards, so value delivery
// on other threads may walk them.

#include <vector>

#include "editor/IControl.h"

class IGroupControl : public IControl {
public:
    // Row 0 selected, no rows.
    IGroupControl(IFxBase* plug, const IArea& area, const IControlBindingSet& bindings);

    // --- IControl's interface ---
    void HandleDoubleClick(int32_t x, int32_t y, const IMouseKeys* keys) override;
    void HandleWheel(int32_t x, int32_t y, const IMouseKeys* keys, int32_t delta) override;
    // Draws nothing.
    bool Render(IGraphics* graphics) override;
    // Stores the value as any control; then, unless the group is hidden,
    // hides every row and shows the selected one (on every delivery).
    void TakeValueFromPlug(double normalised, int32_t bindingIndex) override;
    // Hiding hides every row; showing shows the selected row.
    void SetHidden(bool hidden) override;
    // A group without rows takes no mouse.
    bool ContainsPoint(int32_t x, int32_t y) override;

    // --- Its own, after IControl's ---
    virtual void ShowRow(int32_t row);
    virtual void HideRow(int32_t row);
    // The row the value selects, limited to the rows; 0 without rows.
    virtual int32_t SelectedRow();

    // Appends a row, hides it and shows row 0.
    void AddRow(const std::vector<IControl*>& row);
    int32_t NumRows() const { return int32_t(rows_.size()); }
    const std::vector<IControl*>& Row(int32_t row) const;
    // The row of the last tab pressed; 0 before any.
    int32_t PressedRow() const { return selectedRow_; }

protected:
    void HideAllRows();
    int32_t selectedRow_ = 0;

private:
    std::vector<std::vector<IControl*>> rows_;
};

class IGroupControlSwitch : public IGroupControl {
public:
    // Target area i selects row i.
    IGroupControlSwitch(IFxBase* plug, const IArea& area, const IControlBindingSet& bindings,
                        const std::vector<IArea>& targetAreas);

    // A press on tab i selects row i and sets the value i / (tabs - 1) (0 with
    // one tab); rows whose tab does not hold the point are hidden; then the
    // selected row is shown and the value sent, also when no tab was hit.
    void PressAction(int32_t x, int32_t y, const IMouseKeys* keys) override;

    const std::vector<IArea>& TargetAreas() const { return targetAreas_; }

private:
    std::vector<IArea> targetAreas_;
};
