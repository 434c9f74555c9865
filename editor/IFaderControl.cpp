/*
 * Lays out the fader, draws its handle at the bound value and turns presses and drags into values.
 * HandleArea and SnapTo share one travel, the length minus the handle size, so a value stored by
 * SnapTo draws the handle about centred on the pointer.
 */
#include "editor/IFaderControl.h"

#include <cmath>

#include "editor/IGraphics.h"

namespace {

IArea FaderArea(int32_t x, int32_t y, int32_t length, int32_t direction, const IBitmapStrip& strip) {
    if (direction == IFaderControl::kVertical)
        return IArea{x, y, OffsetPosition(x, strip.width), OffsetPosition(y, length)};
    return IArea{x, y, OffsetPosition(x, length), OffsetPosition(y, strip.height)};
}

}  // namespace

IFaderControl::IFaderControl(IFxBase* plug, int32_t x, int32_t y, int32_t length, int32_t paramIndex,
                             int32_t direction, const IBitmapStrip& strip)
    : IControl(plug, FaderArea(x, y, length, direction, strip), paramIndex, IBlend::kNone, 1.0f),
      length_(length),
      handleSize_(direction == kVertical ? strip.height : strip.width),
      strip_(strip),
      direction_(direction) {}

IArea IFaderControl::HandleArea(double value) const {
    const IArea& area = Area();
    const double travel = double(length_) - double(handleSize_);
    IArea handle{area.left, area.top, OffsetPosition(area.left, strip_.width), OffsetPosition(area.top, strip_.height)};
    if (IsVertical()) {
        // With length 100 and handle 20, travel is 80. Vertical value 0.25 moves the handle down
        // trunc(80 * (1 - 0.25)) = 60 pixels, and value 1 leaves it at the top.
        const int32_t down = TruncToInt(travel * (1.0 - value));
        handle.top = OffsetPosition(handle.top, down);
        handle.bottom = OffsetPosition(handle.bottom, down);
    } else {
        const int32_t right = TruncToInt(travel * value);
        handle.left = OffsetPosition(handle.left, right);
        handle.right = OffsetPosition(handle.right, right);
    }
    return handle;
}

bool IFaderControl::Render(IGraphics* graphics) {
    if (graphics == nullptr) return false;
    const IArea handle = HandleArea(Bindings().Value(0));
    const IBlend blend = Blend();
    graphics->DrawStrip(&strip_, &handle, 0, 0, &blend);
    return true;
}

void IFaderControl::PressAction(int32_t x, int32_t y, const IMouseKeys* keys) {
    if (keys && keys->right) {
        RequestUserEntry();
        return;
    }
    SnapTo(x, y);
}

void IFaderControl::HandleDrag(int32_t x, int32_t y, int32_t, int32_t, const IMouseKeys*) { SnapTo(x, y); }

void IFaderControl::SnapTo(int32_t x, int32_t y) {
    const IArea& area = Area();
    // Integer halving makes a 21-pixel handle count as 10. With top 10, length 100, that handle
    // and y = 60, travel is 79 and along is 40, so the stored vertical value is about 1 - 0.506.
    const double halfHandle = double(handleSize_ / 2);
    const double travel = double(length_) - double(handleSize_);
    const double along = IsVertical() ? double(y) - area.top - halfHandle : double(x) - area.left - halfHandle;
    double fraction = along / travel;
    // Zero travel gives a non-finite fraction. It becomes 0, which stores 1 for a vertical fader
    // and 0 for a horizontal one.
    if (!std::isfinite(fraction)) fraction = 0.0;
    Bindings().SetValue(0, IsVertical() ? 1.0 - fraction : fraction);
    MarkDirty(true);
}
