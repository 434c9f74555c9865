/*
 * Two controls without a picture, a toggle area and a tooltip carrier; both draw nothing and never
 * open value entry.
 */
#include "editor/IInvisibleControl.h"

// --- IInvisibleSwitchControl ---

IInvisibleSwitchControl::IInvisibleSwitchControl(IFxBase* plug, const IArea& area, int32_t paramIndex)
    : IControl(plug, area, paramIndex, IBlend::kCopy, 1.0f) {
    SetNoEntry(true);
}

bool IInvisibleSwitchControl::Render(IGraphics*) { return true; }

void IInvisibleSwitchControl::PressAction(int32_t, int32_t, const IMouseKeys*) {
    // Any value below 0.5 becomes 1.0 and anything else 0.0: 0.3 turns on, while 0.5 and 0.7 turn
    // off.
    Bindings().SetValue(0, Bindings().Value(0) < 0.5 ? 1.0 : 0.0);
    MarkDirty(true);
}

// --- ITooltipControl ---

ITooltipControl::ITooltipControl(IFxBase* plug, const IArea& area, int32_t paramIndex)
    : IControl(plug, area, paramIndex, IBlend::kCopy, 1.0f) {
    SetNoEntry(true);
}

bool ITooltipControl::Render(IGraphics*) { return true; }
