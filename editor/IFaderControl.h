#pragma once
// A fader: a handle bitmap that moves along a track and follows the mouse.
// Vertical faders have value 1 at the top, horizontal ones at the right. The
// value stored while dragging is not limited; the plug-in's echo of the
// clamped value stops the handle at the ends of the track.

#include "editor/IControl.h"

class IFaderControl : public IControl {
public:
    enum Direction : int32_t { kVertical = 0, kHorizontal = 1 };

    // The area runs length pixels along the track (down from y for a vertical
    // fader, right from x for any other direction) and is the handle strip's
    // width (vertical) or height across it. The handle is the whole strip.
    IFaderControl(IFxBase* plug, int32_t x, int32_t y, int32_t length, int32_t paramIndex, int32_t direction,
                  const IBitmapStrip& strip);

    // Right button: the value entry; otherwise the handle jumps to the point.
    void PressAction(int32_t x, int32_t y, const IMouseKeys* keys) override;
    // The handle follows the point; deltas and keys are not used.
    void HandleDrag(int32_t x, int32_t y, int32_t dX, int32_t dY, const IMouseKeys* keys) override;
    bool Render(IGraphics* graphics) override;

    // Where the handle is drawn for a value.
    IArea HandleArea(double value) const;
    int32_t Length() const { return length_; }
    int32_t HandleSize() const { return handleSize_; }
    bool IsVertical() const { return direction_ == kVertical; }

private:
    // Centres the handle on the point. A track no longer than the handle
    // cannot move it: the value is then the one the handle shows (1 for a
    // vertical fader, 0 for a horizontal one).
    void SnapTo(int32_t x, int32_t y);

    int32_t length_;
    int32_t handleSize_;
    IBitmapStrip strip_;
    int32_t direction_;
};
