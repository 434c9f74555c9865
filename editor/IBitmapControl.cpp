/*
 * Draws bitmap controls and turns mouse input into values. Render picks a frame from binding 0's
 * value through StripFrameForValue and hands it, with the control's area and blend, to
 * DrawStripFrame. Press and wheel handlers write binding 0 and mark the control dirty so it is
 * drawn again. The menu button only asks for user entry, and the level bar always draws frame 1
 * into a rectangle cut from its own area.
 */
#include "editor/IBitmapControl.h"

#include "editor/IGraphics.h"

namespace {

// The background's frames are always stacked.
IArea BackgroundArea(const IBitmapStrip& strip) {
    // A 600-pixel strip of 3 frames gives an area 200 high. A frame count of 0 or 1 uses the whole
    // height and avoids dividing by zero.
    return IArea{0, 0, strip.width, strip.height / (strip.frames > 1 ? strip.frames : 1)};
}

}  // namespace

// --- IBitmapControl ---

IBitmapControl::IBitmapControl(IFxBase* plug, const IBitmapStrip& strip, int32_t paramIndex)
    : IControl(plug, BackgroundArea(strip), paramIndex, IBlend::kCopy, 1.0f), strip_(strip) {}

IBitmapControl::IBitmapControl(IFxBase* plug, int32_t x, int32_t y, const IControlBindingSet& bindings,
                               const IBitmapStrip& strip, int32_t blendMethod)
    : IControl(plug, OneFrameArea(x, y, strip), bindings, blendMethod, 1.0f), strip_(strip) {}

IBitmapControl::IBitmapControl(IFxBase* plug, int32_t x, int32_t y, int32_t paramIndex, const IBitmapStrip& strip)
    : IControl(plug, OneFrameArea(x, y, strip), paramIndex, IBlend::kNone, 1.0f), strip_(strip) {
    SetDoubleClickAsPress(true);
}

bool IBitmapControl::Render(IGraphics* graphics) {
    const IBlend blend = Blend();
    return IGraphics::DrawStripFrame(StripFrameForValue(strip_.frames, Bindings().Value(0)), graphics, &strip_,
                                     &Area(), &blend);
}

void IBitmapControl::PressAction(int32_t, int32_t, const IMouseKeys* keys) {
    // A null keys pointer counts as an ordinary press and sets 0.0.
    const bool on = keys && (keys->right || (keys->left && keys->ctrl));
    Bindings().SetValue(0, on ? 1.0 : 0.0);
    MarkDirty(true);
}

void IBitmapControl::HandleWheel(int32_t, int32_t, const IMouseKeys*, int32_t delta) {
    if (delta == 0) return;
    // Only the sign of delta counts, so deltas of 1 and 3 both set 2/3.
    Bindings().SetValue(0, delta > 0 ? 2.0 / 3.0 : 1.0 / 3.0);
    MarkDirty(true);
}

// --- IBitmapMenuControl ---

IBitmapMenuControl::IBitmapMenuControl(IFxBase* plug, int32_t x, int32_t y, int32_t paramIndex,
                                       const IBitmapStrip& strip)
    : IBitmapControl(plug, x, y, paramIndex, strip) {}

void IBitmapMenuControl::PressAction(int32_t, int32_t, const IMouseKeys* keys) {
    if (keys && (keys->left || keys->right)) RequestUserEntry();
}

// --- IMaskedVerticalBitmapControl ---

IMaskedVerticalBitmapControl::IMaskedVerticalBitmapControl(IFxBase* plug, int32_t x, int32_t y, int32_t paramIndex,
                                                           const IBitmapStrip& strip)
    : IBitmapControl(plug, x, y, paramIndex, strip) {}

bool IMaskedVerticalBitmapControl::Render(IGraphics* graphics) {
    const IArea& area = Area();
    const double v = Bindings().Value(0);
    IArea shown = area;
    // With top 100, bottom 200 and v 0.25, shown.top is 200 - 25 = 175, so the lowest 25 rows are
    // drawn.
    shown.top = TruncToInt(double(area.bottom) - v * double(area.bottom - area.top));
    // A value outside 0..1 never reaches beyond the control's own area.
    if (shown.top < area.top) shown.top = area.top;
    if (shown.top > area.bottom) shown.top = area.bottom;
    const IBlend blend = Blend();
    return IGraphics::DrawStripFrame(1, graphics, &strip_, &shown, &blend);
}
