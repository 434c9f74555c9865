/*
 * Knob controls built on IKnobControl, which turns drags on binding 0 into normalised values and
 * an Alt press into the default; each subclass only draws. Dragging is smooth unless the parameter
 * is discrete, in which case pixels are gathered per axis and turned into fractions of the
 * parameter's range. The subclasses draw a line, a rotated bitmap, a strip frame or a masked
 * rotation, at an angle interpolated by the value.
 */
#include "editor/IKnobControl.h"

#include <cmath>

#include "core/IFxBase.h"
#include "editor/IGraphics.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

double LimitToUnit(double v) {
    if (v < 0.0) return 0.0;
    if (v > 1.0) return 1.0;
    return v;
}

// A change that a zero size or gearing would make infinite or NaN is no change.
double FiniteOrZero(double v) { return std::isfinite(v) ? v : 0.0; }

}  // namespace

// A strip with no frames draws nothing and counts as success; otherwise StripFrameForValue picks
// the frame. The subclasses below ignore the result.
bool DrawFrameForValue(IGraphics* graphics, const IBitmapStrip& strip, const IArea& area, double value,
                       const IBlend& blend) {
    if (strip.frames < 1) return true;
    return IGraphics::DrawStripFrame(StripFrameForValue(strip.frames, value), graphics, &strip, &area, &blend);
}

// --- IKnobControl ---

IKnobControl::IKnobControl(IFxBase* plug, const IArea& area, int32_t paramIndex, int32_t direction, bool discrete,
                           double gearing, int32_t blendMethod)
    : IControl(plug, area, paramIndex, blendMethod, 1.0f),
      direction_(direction),
      gearing_(gearing),
      discrete_(discrete) {}

IKnobControl::IKnobControl(IFxBase* plug, const IArea& area, const IControlBindingSet& bindings, int32_t direction,
                           bool discrete, double gearing, int32_t blendMethod)
    : IControl(plug, area, bindings, blendMethod, 1.0f),
      direction_(direction),
      gearing_(gearing),
      discrete_(discrete) {}

// The parameter's step as a fraction of its range, so step 1 over 0..10 gives 0.1. A result of 0
// selects continuous dragging, as for non-discrete knobs, unresolved bindings or a zero range.
double IKnobControl::StepFraction() const {
    if (!discrete_ || Plug() == nullptr) return 0.0;
    const int32_t index = Bindings().ResolveParamIndex(0);
    const IFxParameter* param = index >= 0 ? Plug()->ParamAt(index) : nullptr;
    if (param == nullptr) return 0.0;
    return FiniteOrZero(param->Step() / (param->Max() - param->Min()));
}

void IKnobControl::HandleDrag(int32_t, int32_t, int32_t dX, int32_t dY, const IMouseKeys* keys) {
    // The right button makes dragging four times finer.
    const double fine = (keys && keys->right) ? 4.0 : 1.0;
    const double stepFraction = StepFraction();
    const IArea& area = Area();
    // Any other direction value changes nothing but still marks the control dirty.
    if (direction_ != kVertical && direction_ != kHorizontal) {
        MarkDirty(true);
    } else if (stepFraction == 0.0) {
        DragContinuous(dX, dY, fine);
    } else if (direction_ == kVertical) {
        // Down (a positive accumulator, or none) lowers; up raises.
        DragStepped(&verticalAccumulator_, dY, area.bottom - area.top, false, stepFraction, fine);
    } else {
        // Right raises; left (or none) lowers. The step is the vertical one.
        DragStepped(&horizontalAccumulator_, dX, area.right - area.left, true, stepFraction, fine);
    }
}

// The vertical divisor top - bottom is minus the height, so an upward drag raises the value: with
// height 100, gearing 1 and no fine factor, dY = -10 gives +0.1. The sum is clamped to 0..1.
void IKnobControl::DragContinuous(int32_t dX, int32_t dY, double fine) {
    const IArea& area = Area();
    // Upwards and to the right raise the value.
    const double change = direction_ == kVertical ? double(dY) / double(area.top - area.bottom) / gearing_ / fine
                                                  : double(dX) / double(area.right - area.left) / gearing_ / fine;
    Bindings().SetValue(0, LimitToUnit(Bindings().Value(0) + FiniteOrZero(change)));
    MarkDirty(true);
}

// Pixels are gathered across calls in the accumulator for that axis. Only when they reach the
// threshold is the value changed, after which the accumulator is cleared.
void IKnobControl::DragStepped(int32_t* accumulator, int32_t delta, int32_t span, bool raiseOnPositive,
                               double stepFraction, double fine) {
    *accumulator += delta;
    const double gathered = std::fabs(double(*accumulator));
    // The threshold g * f, computed through the span as the drag rule states it.
    const double threshold = span != 0 ? double(span) / (double(span) / gearing_ / fine) : gearing_ * fine;
    // Below the threshold the value stays. With gearing 1, one pixel is already enough; with the
    // right button held, four pixels are needed.
    if (gathered < threshold) {
        MarkDirty(true);
        return;
    }
    // The change scales with the gathered pixels: stepFraction 0.1, gearing 1, fine 4 and 4 pixels
    // give 4 * 0.1 / 1 / 4 = 0.1. The value is not rounded to a step.
    const double step = FiniteOrZero(gathered * stepFraction / gearing_ / fine);
    const bool raise = raiseOnPositive ? *accumulator > 0 : *accumulator < 0;
    Bindings().SetValue(0, LimitToUnit(Bindings().Value(0) + (raise ? step : -step)));
    *accumulator = 0;
    MarkDirty(true);
}

// Only an Alt press acts; a negative default counts as none and leaves the value unchanged.
void IKnobControl::PressAction(int32_t, int32_t, const IMouseKeys* keys) {
    if (keys == nullptr || !keys->alt) return;
    const double defaultValue = Bindings().DefaultValue(0);
    if (defaultValue < 0.0) return;
    Bindings().SetValue(0, defaultValue);
    MarkDirty(true);
}

// Linear in binding 0: a minimum of -2.5, a maximum of 2.5 and value 0.5 give 0.
double IKnobControl::AngleForValue(double minimum, double maximum) const {
    return minimum + (maximum - minimum) * Bindings().Value(0);
}

// --- IKnobLineControl ---

IKnobLineControl::IKnobLineControl(IFxBase* plug, const IArea& area, int32_t paramIndex, const IARGB& colour,
                                   float minAngle, float maxAngle, float innerRadius, float outerRadius,
                                   int32_t direction, bool discrete, double gearing)
    : IKnobControl(plug, area, paramIndex, direction, discrete, gearing, IBlend::kCopy),
      colour_(colour),
      minAngle_(minAngle),
      maxAngle_(maxAngle),
      innerRadius_(innerRadius),
      outerRadius_(outerRadius == 0.0f ? float(area.right - area.left) / 2.0f : outerRadius) {}

bool IKnobLineControl::Render(IGraphics* graphics) {
    if (graphics == nullptr) return false;
    const IArea& area = Area();
    const double angle = AngleForValue(minAngle_, maxAngle_);
    const double cx = double(area.left + area.right) * 0.5;
    const double cy = double(area.top + area.bottom) * 0.5;
    const double sine = std::sin(angle);
    const double cosine = std::cos(angle);
    const IBlend blend = Blend();
    // Angles are radians. Angle 0 points straight up and grows clockwise because y runs downwards,
    // and the line runs from the inner radius to the outer one.
    graphics->StrokeLine(&colour_, float(cx + sine * innerRadius_), float(cy - cosine * innerRadius_),
                         float(cx + sine * outerRadius_), float(cy - cosine * outerRadius_), &blend, true);
    return true;
}

// --- IKnobRotaterControl ---

IKnobRotaterControl::IKnobRotaterControl(IFxBase* plug, int32_t x, int32_t y, int32_t paramIndex,
                                         const IBitmapStrip& strip, int32_t yOffset, int32_t direction,
                                         double minAngle, double maxAngle, double gearing)
    : IKnobControl(plug, OneFrameArea(x, y, strip), paramIndex, direction, false, gearing),
      strip_(strip),
      minAngle_(minAngle),
      maxAngle_(maxAngle),
      yOffset_(yOffset) {}

bool IKnobRotaterControl::Render(IGraphics* graphics) {
    if (graphics == nullptr) return false;
    const IArea& area = Area();
    const IBlend blend = Blend();
    // The centre of the area is made whole by TruncToInt. The interpolated angle is passed on
    // without the degree conversion the masked rotation applies.
    graphics->DrawStripRotated(&strip_, TruncToInt((double(area.left) + area.right) / 2),
                               TruncToInt((double(area.top) + area.bottom) / 2), AngleForValue(minAngle_, maxAngle_),
                               yOffset_, &blend);
    return true;
}

// --- IKnobMultiControl ---

IKnobMultiControl::IKnobMultiControl(IFxBase* plug, int32_t x, int32_t y, const IControlBindingSet& bindings,
                                     const IBitmapStrip& strip, int32_t direction, bool discrete, double gearing)
    : IKnobControl(plug, OneFrameArea(x, y, strip), bindings, direction, discrete, gearing), strip_(strip) {}

bool IKnobMultiControl::Render(IGraphics* graphics) {
    // Draws the strip frame for binding 0 in the one-frame area set by the constructor; a failed
    // draw still returns true.
    DrawFrameForValue(graphics, strip_, Area(), Bindings().Value(0), Blend());
    return true;
}

// --- IKnobOverlayControl ---

IKnobOverlayControl::IKnobOverlayControl(IFxBase* plug, const IArea& area, const IControlBindingSet& bindings,
                                         const IBitmapStrip& strip, int32_t direction, bool discrete, double gearing)
    : IKnobControl(plug, area, bindings, direction, discrete, gearing), strip_(strip) {}

bool IKnobOverlayControl::Render(IGraphics* graphics) {
    // Same as the multi-frame knob, except the strip is drawn in the area the caller gave, not one
    // sized from the strip.
    DrawFrameForValue(graphics, strip_, Area(), Bindings().Value(0), Blend());
    return true;
}

// --- IKnobRotatingMaskControl ---

IKnobRotatingMaskControl::IKnobRotatingMaskControl(IFxBase* plug, int32_t x, int32_t y, int32_t paramIndex,
                                                   const IBitmapStrip& base, const IBitmapStrip& mask,
                                                   const IBitmapStrip& top, int32_t direction, bool discrete,
                                                   double minAngle, double maxAngle, double gearing)
    : IKnobControl(plug, OneFrameArea(x, y, base), paramIndex, direction, discrete, gearing),
      base_(base),
      mask_(mask),
      top_(top),
      minAngle_(minAngle),
      maxAngle_(maxAngle) {}

bool IKnobRotatingMaskControl::Render(IGraphics* graphics) {
    if (graphics == nullptr) return false;
    // The interpolated radians become degrees for DrawMaskedRotation, so pi gives 180; the image
    // is placed at the area's top-left corner.
    const double degrees = AngleForValue(minAngle_, maxAngle_) * 180.0 / kPi;
    const IBlend blend = Blend();
    graphics->DrawMaskedRotation(&base_, &mask_, &top_, Area().left, Area().top, degrees, &blend);
    return true;
}
