#pragma once
// A row or column of buttons, one strip frame pair each: the selected button
// shows the strip's second frame, the others its first. Button i of n stands
// for the value i / (n - 1); a one-button control stands for 0.

#include "core/IGrowBuffer.h"
#include "editor/IControl.h"

class IRadioButtonsControl : public IControl {
public:
    // Lays out numButtons buttons from the area's top-left corner, each W wide
    // and F tall (W the strip's width, F its height over its frame count):
    // side by side when direction is 1 (Horizontal), stacked otherwise. The
    // control's own area is the one given. When memory for the buttons runs
    // out the control has none.
    IRadioButtonsControl(IFxBase* plug, const IArea& area, int32_t paramIndex, const IBitmapStrip& strip,
                         int32_t numButtons, int32_t direction);

    // Right button: the value entry only. Otherwise the first button that
    // holds the point selects its value; the bindings are sent in any case.
    void PressAction(int32_t x, int32_t y, const IMouseKeys* keys) override;
    bool Render(IGraphics* graphics) override;

    int32_t NumButtons() const { return buttons_.Used() / int32_t(sizeof(IArea)); }
    // Null outside the buttons.
    const IArea* ButtonArea(int32_t i) const;
    // The button that binding 0's value selects, limited to the buttons.
    int32_t SelectedButton() const;

private:
    IGrowBuffer buttons_;
    IBitmapStrip strip_;
};
