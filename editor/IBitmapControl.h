#pragma once
// Controls that show their value as one frame of a bitmap strip: the plain
// bitmap control (also the editor's background), the menu button and the
// level bar revealed from the bottom. The switches in ISwitchControl.h build
// on the plain one.
//
// Each holds a value copy of its strip; the image belongs to the module-wide
// bitmap store. A control placed at (x, y) covers one frame of its strip.

#include "editor/IControl.h"

class IBitmapControl : public IControl {
public:
    // The background: one frame at (0, 0) (the frames are stacked), drawn as
    // a plain copy; paramIndex -1 binds it to no parameter.
    IBitmapControl(IFxBase* plug, const IBitmapStrip& strip, int32_t paramIndex);
    // A layout control: one frame at (x, y).
    IBitmapControl(IFxBase* plug, int32_t x, int32_t y, const IControlBindingSet& bindings,
                   const IBitmapStrip& strip, int32_t blendMethod);

    // The frame that binding 0's value selects.
    bool Render(IGraphics* graphics) override;
    // Right button, or left with Ctrl, sets 1.0; any other press 0.0.
    void PressAction(int32_t x, int32_t y, const IMouseKeys* keys) override;
    // Up sets 2/3, down 1/3, whatever the number of notches.
    void HandleWheel(int32_t x, int32_t y, const IMouseKeys* keys, int32_t delta) override;

    const IBitmapStrip& Strip() const { return strip_; }

protected:
    // One frame at (x, y), one binding, blend none; a double click is a press.
    IBitmapControl(IFxBase* plug, int32_t x, int32_t y, int32_t paramIndex, const IBitmapStrip& strip);

    IBitmapStrip strip_;
};

// A button that opens the value entry (a menu of the parameter's value texts,
// or a text box) on a left or right press; the value itself is not changed.
class IBitmapMenuControl : public IBitmapControl {
public:
    IBitmapMenuControl(IFxBase* plug, int32_t x, int32_t y, int32_t paramIndex, const IBitmapStrip& strip);

    void PressAction(int32_t x, int32_t y, const IMouseKeys* keys) override;
};

// A level bar: the strip's first frame fills the lower v part of the area,
// its top rows at the bottom of the area's cut (nothing at 0, all at 1).
class IMaskedVerticalBitmapControl : public IBitmapControl {
public:
    IMaskedVerticalBitmapControl(IFxBase* plug, int32_t x, int32_t y, int32_t paramIndex,
                                 const IBitmapStrip& strip);

    bool Render(IGraphics* graphics) override;
};
