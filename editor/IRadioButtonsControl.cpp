/*
 * Builds the button areas once into a grow buffer and maps binding 0's value to the selected
 * button. A press inside a button maps back to that button's value. Render moves the strip source
 * to the second frame for the selected button only.
 */
#include "editor/IRadioButtonsControl.h"

#include <cstring>

#include "editor/IGraphics.h"

IRadioButtonsControl::IRadioButtonsControl(IFxBase* plug, const IArea& area, int32_t paramIndex,
                                           const IBitmapStrip& strip, int32_t numButtons, int32_t direction)
    : IControl(plug, area, paramIndex, IBlend::kNone, 1.0f), buttons_(IGrowBuffer::kListGranularity), strip_(strip) {
    // The upper bound keeps numButtons * sizeof(IArea) within int32. A count outside 1..bound
    // skips the layout entirely.
    if (numButtons <= 0 || numButtons > INT32_MAX / int32_t(sizeof(IArea))) return;
    uint8_t* data = buttons_.Resize(numButtons * int32_t(sizeof(IArea)), false);
    if (data == nullptr) return;
    const int64_t w = strip.width;
    // Each button is one frame tall: a 60-pixel strip of 3 frames gives f = 20. A strip with 0 or
    // 1 frames gives its whole height.
    const int64_t f = strip.height / (strip.frames > 1 ? strip.frames : 1);
    for (int32_t i = 0; i < numButtons; ++i) {
        IArea button;
        if (direction == 1) {
            button = IArea{OffsetPosition(area.left, i * w), area.top, OffsetPosition(area.left, (i + 1) * w),
                           OffsetPosition(area.top, f)};
        } else {
            button = IArea{area.left, OffsetPosition(area.top, i * f), OffsetPosition(area.left, w),
                           OffsetPosition(area.top, (i + 1) * f)};
        }
        std::memcpy(data + size_t(i) * sizeof(IArea), &button, sizeof(IArea));
    }
}

const IArea* IRadioButtonsControl::ButtonArea(int32_t i) const {
    if (i < 0 || i >= NumButtons()) return nullptr;
    return reinterpret_cast<const IArea*>(buttons_.Data()) + i;
}

int32_t IRadioButtonsControl::SelectedButton() const {
    const int32_t n = NumButtons();
    if (n < 2) return 0;
    // This rounds the value to the nearest button. With n = 5 and value 0.6, position = 4 * 0.6 +
    // 0.5 = 2.9, so button 2.
    const double position = double(n - 1) * Bindings().Value(0) + 0.5;
    // The negated test also sends NaN to button 0.
    if (!(position >= 1.0)) return 0;
    if (position >= double(n - 1)) return n - 1;
    return int32_t(position);
}

void IRadioButtonsControl::PressAction(int32_t x, int32_t y, const IMouseKeys* keys) {
    if (keys && keys->right) {
        RequestUserEntry();
        return;
    }
    const int32_t n = NumButtons();
    for (int32_t i = 0; i < n; ++i) {
        const IArea& button = *ButtonArea(i);
        if (button.IsEmpty()) continue;
        // Right and bottom edges are exclusive, so a point on a shared edge belongs to one button
        // only.
        if (button.left <= x && x < button.right && button.top <= y && y < button.bottom) {
            // The only button of a one-button control stands for 0.
            Bindings().SetValue(0, n > 1 ? double(i) / double(n - 1) : 0.0);
            break;
        }
    }
    MarkDirty(true);
}

bool IRadioButtonsControl::Render(IGraphics* graphics) {
    if (graphics == nullptr) return false;
    // Where the second frame starts; 0 with fewer than two frames.
    int32_t onX = 0;
    int32_t onY = 0;
    if (strip_.frames >= 2) {
        if (strip_.horizontal) {
            // The offset is rounded to the nearest pixel: a 100-pixel-wide strip of 3 frames gives
            // 33.33 + 0.5, so onX = 33.
            onX = TruncToInt(double(strip_.width) / double(strip_.frames) + 0.5);
        } else {
            onY = TruncToInt(double(strip_.height) / double(strip_.frames) + 0.5);
        }
    }
    const int32_t selected = SelectedButton();
    const IBlend blend = Blend();
    for (int32_t i = 0; i < NumButtons(); ++i) {
        const bool on = i == selected;
        graphics->DrawStrip(&strip_, ButtonArea(i), on ? onX : 0, on ? onY : 0, &blend);
    }
    return true;
}
