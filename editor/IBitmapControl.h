#pragma once
// A control that shows its value as one frame of a bitmap strip; also the
// editor's background.

#include "editor/IControl.h"

class IBitmapControl : public IControl {
public:
    // The background: one frame at (0, 0), drawn as a plain copy.
    IBitmapControl(IFxBase* plug, const IBitmapStrip& strip, int32_t paramIndex);
    // A layout control: one frame at (x, y).
    IBitmapControl(IFxBase* plug, int32_t x, int32_t y, const IControlBindingSet& bindings,
                   const IBitmapStrip& strip, int32_t blendMethod);

    bool Render(IGraphics* graphics) override;
    // Right button, or left with Ctrl, sets 1.0; any other press 0.0.
    void PressAction(int32_t x, int32_t y, const IMouseKeys* keys) override;
    // Up sets 2/3, down 1/3, whatever the number of notches.
    void HandleWheel(int32_t x, int32_t y, const IMouseKeys* keys, int32_t delta) override;

    const IBitmapStrip& Strip() const { return strip_; }

protected:
    IBitmapStrip strip_;
};

// The frame (from 1) a strip of frames frames shows for a normalised value.
int32_t StripFrameForValue(int32_t frames, double value);
