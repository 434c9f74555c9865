#pragma once
// Knobs: controls that change a continuous value by dragging. IKnobControl
// holds the drag rules every knob shares; its subclasses differ only in how
// they draw (an antialiased needle, a rotated bitmap, one frame of a strip on
// a one-frame or an explicit area, or a base with a rotated mask and top).
//
// Dragging (binding 0; f = 4 with the right button held, else 1; g the gearing):
// - continuous, vertical: up by one area height raises the value by 1 / g / f;
//   horizontal: right by one area width raises it by 1 / g / f; limited to 0..1;
// - stepped (discrete, on a parameter with a step and a range): the pixels
//   dragged are gathered until they reach g * f, then the value moves by
//   whole parameter steps (step / range / g / f per gathered pixel), up for
//   up or right, down for down or left; a remainder carries over;
// - any other direction does not drag.
// Every drag event sends the bindings, changed or not. A press with Alt held
// resets binding 0 to its parameter's default. Wheel and double click are
// the base control's.
//
// Angles are radians: 0 points straight up, positive turns clockwise.

#include "editor/IControl.h"

class IKnobControl : public IControl {
public:
    enum Direction : int32_t { kVertical = 0, kHorizontal = 1 };

    IKnobControl(IFxBase* plug, const IArea& area, int32_t paramIndex, int32_t direction, bool discrete,
                 double gearing, int32_t blendMethod = IBlend::kNone);
    IKnobControl(IFxBase* plug, const IArea& area, const IControlBindingSet& bindings, int32_t direction,
                 bool discrete, double gearing, int32_t blendMethod = IBlend::kNone);

    void HandleDrag(int32_t x, int32_t y, int32_t dX, int32_t dY, const IMouseKeys* keys) override;
    void PressAction(int32_t x, int32_t y, const IMouseKeys* keys) override;

    int32_t Direction() const { return direction_; }
    double Gearing() const { return gearing_; }
    bool Discrete() const { return discrete_; }
    int32_t VerticalAccumulator() const { return verticalAccumulator_; }
    int32_t HorizontalAccumulator() const { return horizontalAccumulator_; }

protected:
    // The angle between minimum and maximum that binding 0's value selects.
    double AngleForValue(double minimum, double maximum) const;
    void SetDiscrete(bool discrete) { discrete_ = discrete; }

private:
    void DragContinuous(int32_t dX, int32_t dY, double fine);
    // Gathers pixels until the threshold, then moves by parameter steps.
    // raiseOnPositive: a positive accumulator raises the value (else a negative one does).
    void DragStepped(int32_t* accumulator, int32_t delta, int32_t span, bool raiseOnPositive, double stepFraction,
                     double fine);
    // The bound parameter's step over its range; 0 when binding 0 has no
    // parameter or the parameter has no step or no range (the knob then
    // drags continuously).
    double StepFraction() const;

    int32_t direction_;
    double gearing_;
    int32_t verticalAccumulator_ = 0;
    int32_t horizontalAccumulator_ = 0;
    bool discrete_;
};

// A straight needle from the inner to the outer radius about the area's
// centre, antialiased, drawn as a copy.
class IKnobLineControl : public IKnobControl {
public:
    // An outer radius of exactly 0 becomes half the area's width.
    IKnobLineControl(IFxBase* plug, const IArea& area, int32_t paramIndex, const IARGB& colour, float minAngle,
                     float maxAngle, float innerRadius, float outerRadius, int32_t direction, bool discrete,
                     double gearing);

    bool Render(IGraphics* graphics) override;

    float OuterRadius() const { return outerRadius_; }

private:
    IARGB colour_;
    float minAngle_;
    float maxAngle_;
    float innerRadius_;
    float outerRadius_;
};

// The whole strip image turned about the area's centre (moved down by the y
// offset). Never stepped.
class IKnobRotaterControl : public IKnobControl {
public:
    IKnobRotaterControl(IFxBase* plug, int32_t x, int32_t y, int32_t paramIndex, const IBitmapStrip& strip,
                        int32_t yOffset, int32_t direction, double minAngle, double maxAngle, double gearing);

    bool Render(IGraphics* graphics) override;

private:
    IBitmapStrip strip_;
    double minAngle_;
    double maxAngle_;
    int32_t yOffset_;
};

// One frame of a multi-frame strip, by the frame rule, on a one-frame area.
// A strip without frames draws nothing.
class IKnobMultiControl : public IKnobControl {
public:
    IKnobMultiControl(IFxBase* plug, int32_t x, int32_t y, const IControlBindingSet& bindings,
                      const IBitmapStrip& strip, int32_t direction, bool discrete, double gearing);

    bool Render(IGraphics* graphics) override;

private:
    IBitmapStrip strip_;
};

// The same on an explicit area: the frame is copied from its top-left corner
// at the area's size. A strip without frames draws nothing.
class IKnobOverlayControl : public IKnobControl {
public:
    IKnobOverlayControl(IFxBase* plug, const IArea& area, const IControlBindingSet& bindings,
                        const IBitmapStrip& strip, int32_t direction, bool discrete, double gearing);

    bool Render(IGraphics* graphics) override;

private:
    IBitmapStrip strip_;
};

// A still base picture, a light mask turned by the angle and a top picture
// turned by the same angle, placed on one frame of the base at (x, y).
// The angles are radians like every knob's; the control turns them into the
// degrees that IGraphics::DrawMaskedRotation takes.
class IKnobRotatingMaskControl : public IKnobControl {
public:
    IKnobRotatingMaskControl(IFxBase* plug, int32_t x, int32_t y, int32_t paramIndex, const IBitmapStrip& base,
                             const IBitmapStrip& mask, const IBitmapStrip& top, int32_t direction, bool discrete,
                             double minAngle, double maxAngle, double gearing);

    bool Render(IGraphics* graphics) override;

private:
    IBitmapStrip base_;
    IBitmapStrip mask_;
    IBitmapStrip top_;
    double minAngle_;
    double maxAngle_;
};

// Draws frame `frame-rule(value)` of strip into area; nothing (and success)
// when the strip has no frames.
bool DrawFrameForValue(IGraphics* graphics, const IBitmapStrip& strip, const IArea& area, double value,
                       const IBlend& blend);
