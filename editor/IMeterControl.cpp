/*
 * A meter built as a vertical, non-stepped knob on one strip frame; it draws binding 0's frame and
 * ignores presses and drags.
 */
#include "editor/IMeterControl.h"

IMeterControl::IMeterControl(IFxBase* plug, int32_t x, int32_t y, int32_t paramIndex, const IBitmapStrip& strip)
    : IKnobControl(plug, OneFrameArea(x, y, strip), paramIndex, kVertical, false, 4.0), strip_(strip) {}

bool IMeterControl::Render(IGraphics* graphics) {
    DrawFrameForValue(graphics, strip_, Area(), Bindings().Value(0), Blend());
    return true;
}

// These empty overrides keep the knob's drag and Alt-press reset from changing the meter's value.
void IMeterControl::HandleDrag(int32_t, int32_t, int32_t, int32_t, const IMouseKeys*) {}
void IMeterControl::PressAction(int32_t, int32_t, const IMouseKeys*) {}
bool IMeterControl::NeedsRedraw() { return true; }
