#pragma once
// A level meter: one frame of a multi-frame strip chosen by the frame rule
// from the value the product delivers on an index beyond its parameters. It
// takes no press or drag, and asks to be drawn at every editor timer tick.

#include "editor/IKnobControl.h"

class IMeterControl : public IKnobControl {
public:
    // One frame at (x, y); vertical, not stepped, gearing 4 (it never drags).
    IMeterControl(IFxBase* plug, int32_t x, int32_t y, int32_t paramIndex, const IBitmapStrip& strip);

    // A strip without frames draws nothing.
    bool Render(IGraphics* graphics) override;
    void HandleDrag(int32_t x, int32_t y, int32_t dX, int32_t dY, const IMouseKeys* keys) override;
    void PressAction(int32_t x, int32_t y, const IMouseKeys* keys) override;
    // Always true: the meter is redrawn whether or not its value changed.
    bool NeedsRedraw() override;

    // Stored only; the drawing uses binding 0's value.
    void SetLevel(double level) { level_ = level; }
    void SetPeak(double peak) { peak_ = peak; }
    double Level() const { return level_; }
    double Peak() const { return peak_; }

private:
    IBitmapStrip strip_;
    double level_ = 0.0;
    double peak_ = 0.0;
};
