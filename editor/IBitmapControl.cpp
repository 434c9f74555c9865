#include "editor/IBitmapControl.h"

#include "editor/IGraphics.h"

namespace {

IArea OneFrameAt(int32_t x, int32_t y, const IBitmapStrip& strip) {
    return IArea{x, y, x + strip.FrameWidth(), y + strip.FrameHeight()};
}

// The background's frames are always stacked.
IArea BackgroundArea(const IBitmapStrip& strip) {
    return IArea{0, 0, strip.width, strip.height / (strip.frames > 1 ? strip.frames : 1)};
}

}  // namespace

int32_t StripFrameForValue(int32_t frames, double value) {
    if (frames < 2) return 1;
    const double position = double(frames - 1) * value + 0.5;
    // Compared in double first: NaN and huge values never reach the conversion.
    if (!(position >= 0.0)) return 1;
    if (position >= double(frames - 1)) return frames;
    return int32_t(position) + 1;
}

IBitmapControl::IBitmapControl(IFxBase* plug, const IBitmapStrip& strip, int32_t paramIndex)
    : IControl(plug, BackgroundArea(strip), paramIndex, IBlend::kCopy, 1.0f), strip_(strip) {}

IBitmapControl::IBitmapControl(IFxBase* plug, int32_t x, int32_t y, const IControlBindingSet& bindings,
                               const IBitmapStrip& strip, int32_t blendMethod)
    : IControl(plug, OneFrameAt(x, y, strip), bindings, blendMethod, 1.0f), strip_(strip) {}

bool IBitmapControl::Render(IGraphics* graphics) {
    const IBlend blend = Blend();
    return IGraphics::DrawStripFrame(StripFrameForValue(strip_.frames, Bindings().Value(0)), graphics, &strip_,
                                     &Area(), &blend);
}

void IBitmapControl::PressAction(int32_t, int32_t, const IMouseKeys* keys) {
    const bool on = keys && (keys->right || (keys->left && keys->ctrl));
    Bindings().SetValue(0, on ? 1.0 : 0.0);
    MarkDirty(true);
}

void IBitmapControl::HandleWheel(int32_t, int32_t, const IMouseKeys*, int32_t delta) {
    if (delta == 0) return;
    Bindings().SetValue(0, delta > 0 ? 2.0 / 3.0 : 1.0 / 3.0);
    MarkDirty(true);
}
