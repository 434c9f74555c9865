#pragma once
// Bitmap switches: a multi-state switch that steps through its strip's frames
// on each press, a momentary contact that falls back to 0 on release, and an
// overlay that covers its whole bitmap only while switched on. All three
// show binding 0's frame as IBitmapControl does, take a double click as a
// press and open the value entry on a right press.

#include "editor/IBitmapControl.h"

class ISwitchControl : public IBitmapControl {
public:
    ISwitchControl(IFxBase* plug, int32_t x, int32_t y, int32_t paramIndex, const IBitmapStrip& strip);

    // Right button: opens the value entry. Otherwise binding 0 moves on by
    // 1 / (frames - 1) (1.0 with fewer than two frames). In both cases a value
    // above 1.001 wraps to 0.0, and the bindings are sent.
    void PressAction(int32_t x, int32_t y, const IMouseKeys* keys) override;
};

// Held while pressed: the press steps as a switch, the release sets 0.0. Both
// are sent inside the host gesture around the press.
class IContactControl : public ISwitchControl {
public:
    IContactControl(IFxBase* plug, int32_t x, int32_t y, int32_t paramIndex, const IBitmapStrip& strip);

    void ReleaseAction(int32_t x, int32_t y) override;
};

// Off (value below 0.5) it draws nothing and only the target rectangle takes
// the mouse; on, it draws as a bitmap control and its whole area takes the
// mouse. The hit area follows the value as of the last redraw.
class IBitmapOverlayControl : public ISwitchControl {
public:
    IBitmapOverlayControl(IFxBase* plug, int32_t x, int32_t y, int32_t paramIndex, const IBitmapStrip& strip,
                          const IArea& targetRectangle);

    bool Render(IGraphics* graphics) override;

    const IArea& TargetRectangle() const { return targetRectangle_; }

private:
    IArea targetRectangle_;
};
