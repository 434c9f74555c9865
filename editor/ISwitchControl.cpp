/*
 * Stepping, momentary and overlay switches share one press rule: binding 0 advances by one frame's
 * share of 0..1 and wraps past the top. The subclasses change only what release or drawing does.
 */
#include "editor/ISwitchControl.h"

// --- ISwitchControl ---

ISwitchControl::ISwitchControl(IFxBase* plug, int32_t x, int32_t y, int32_t paramIndex, const IBitmapStrip& strip)
    : IBitmapControl(plug, x, y, paramIndex, strip) {}

void ISwitchControl::PressAction(int32_t, int32_t, const IMouseKeys* keys) {
    if (keys && keys->right) {
        RequestUserEntry();
    } else {
        const int32_t frames = strip_.frames;
        // With 4 frames the step is 1/3, so presses ask for 1/3, 2/3 and 1. The press after that
        // asks for 4/3, which the check below wraps to 0.
        const double step = frames > 1 ? 1.0 / double(frames - 1) : 1.0;
        Bindings().SetValue(0, Bindings().Value(0) + step);
    }
    // The 1.001 margin stops a last step that lands just above 1 through rounding from wrapping
    // early.
    if (Bindings().Value(0) > 1.001) Bindings().SetValue(0, 0.0);
    MarkDirty(true);
}

// --- IContactControl ---

IContactControl::IContactControl(IFxBase* plug, int32_t x, int32_t y, int32_t paramIndex, const IBitmapStrip& strip)
    : ISwitchControl(plug, x, y, paramIndex, strip) {}

void IContactControl::ReleaseAction(int32_t, int32_t) {
    Bindings().SetValue(0, 0.0);
    MarkDirty(true);
}

// --- IBitmapOverlayControl ---

IBitmapOverlayControl::IBitmapOverlayControl(IFxBase* plug, int32_t x, int32_t y, int32_t paramIndex,
                                             const IBitmapStrip& strip, const IArea& targetRectangle)
    : ISwitchControl(plug, x, y, paramIndex, strip), targetRectangle_(targetRectangle) {}

bool IBitmapOverlayControl::Render(IGraphics* graphics) {
    if (Bindings().Value(0) < 0.5) {
        SetTargetArea(targetRectangle_);
        return true;
    }
    // Widening the target area to the whole area while on lets the full bitmap take the mouse.
    SetTargetArea(Area());
    return IBitmapControl::Render(graphics);
}
