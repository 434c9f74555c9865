#pragma once
// Controls without a picture: an invisible on/off press area and an area
// that only carries a tooltip. Neither opens the value entry.

#include "editor/IControl.h"

// A press toggles binding 0 between 0.0 and 1.0 (on when below 0.5).
class IInvisibleSwitchControl : public IControl {
public:
    IInvisibleSwitchControl(IFxBase* plug, const IArea& area, int32_t paramIndex);

    bool Render(IGraphics* graphics) override;
    void PressAction(int32_t x, int32_t y, const IMouseKeys* keys) override;
};

// Draws nothing; otherwise the base control (a press still brackets a host
// gesture; wheel and double click act on its binding). Its tooltip is set
// with SetTooltipText.
class ITooltipControl : public IControl {
public:
    ITooltipControl(IFxBase* plug, const IArea& area, int32_t paramIndex);

    bool Render(IGraphics* graphics) override;
};
