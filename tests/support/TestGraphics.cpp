/*
 * Implements TestGraphics' present and PNG hooks and RecordingControl's overrides. TestGraphics
 * counts presents and PNG reads and keeps the last presented area. Each RecordingControl handler
 * appends a line to events (or a Delivery), then calls the IControl base. That way the control
 * records what reaches it and still behaves as a plain control.
 */
#include "tests/support/TestGraphics.h"

#include "pixa/pixa.h"

// A null area is recorded as a default IArea. The answer is whatever SetPresentResult last chose.
bool TestGraphics::PresentArea(const IArea* area) {
    ++presents_;
    lastPresented_ = area ? *area : IArea{};
    return presentResult_;
}

PIXA_IBitmap* TestGraphics::ReadPNG(int32_t, const char* name) {
    // Counted on every call, including those that read nothing.
    ++pngReads_;
    if (imageFolder_.empty() || name == nullptr) return nullptr;
    // Joins the folder and the name with "/".
    return PIXA_LoadPNG((imageFolder_ + "/" + name).c_str());
}

// Filters deliveries in order: from {0, 0.5}, {1, 0.2}, {0, 0.7}, ValuesFor(0) gives {0.5, 0.7}.
std::vector<double> RecordingControl::ValuesFor(int32_t binding) const {
    std::vector<double> values;
    for (const Delivery& delivery : deliveries)
        if (delivery.binding == binding) values.push_back(delivery.value);
    return values;
}

bool RecordingControl::Render(IGraphics* graphics) {
    // Counted and logged even when nothing is drawn.
    ++renders;
    events.push_back("render");
    // With alpha 0 (the default), Render reports success without drawing.
    if (fill.A <= 0) return true;
    const IBlend blend = Blend();
    return graphics->FillArea(&fill, &Area(), &blend);
}

void RecordingControl::TakeValueFromPlug(double normalised, int32_t bindingIndex) {
    // Recorded before the base handles it, so the log keeps every value passed in.
    deliveries.push_back(Delivery{bindingIndex, normalised});
    IControl::TakeValueFromPlug(normalised, bindingIndex);
}

void RecordingControl::HandleMouseDown(int32_t x, int32_t y, const IMouseKeys* keys) {
    events.push_back("down " + std::to_string(x) + " " + std::to_string(y));
    IControl::HandleMouseDown(x, y, keys);
}

void RecordingControl::HandleMouseUp(int32_t x, int32_t y) {
    events.push_back("up " + std::to_string(x) + " " + std::to_string(y));
    IControl::HandleMouseUp(x, y);
}

void RecordingControl::HandleDrag(int32_t x, int32_t y, int32_t dX, int32_t dY, const IMouseKeys* keys) {
    // Logged as "drag x y dX dY".
    events.push_back("drag " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(dX) + " " +
                     std::to_string(dY));
    IControl::HandleDrag(x, y, dX, dY, keys);
}

void RecordingControl::HandleDoubleClick(int32_t x, int32_t y, const IMouseKeys* keys) {
    events.push_back("double " + std::to_string(x) + " " + std::to_string(y));
    IControl::HandleDoubleClick(x, y, keys);
}

void RecordingControl::HandleWheel(int32_t x, int32_t y, const IMouseKeys* keys, int32_t delta) {
    // Only the delta is logged, not the position.
    events.push_back("wheel " + std::to_string(delta));
    IControl::HandleWheel(x, y, keys, delta);
}

void RecordingControl::HandleHover(int32_t x, int32_t y, const IMouseKeys* keys) {
    events.push_back("hover " + std::to_string(x) + " " + std::to_string(y));
    IControl::HandleHover(x, y, keys);
}

void RecordingControl::HandleLeave() {
    events.push_back("leave");
    IControl::HandleLeave();
}

void RecordingControl::IdleTick() {
    // Each idle tick the control receives adds one "idle" line.
    events.push_back("idle");
    IControl::IdleTick();
}

void RecordingControl::PressAction(int32_t x, int32_t y, const IMouseKeys* keys) {
    events.push_back("press " + std::to_string(x) + " " + std::to_string(y));
    IControl::PressAction(x, y, keys);
}

void RecordingControl::ReleaseAction(int32_t x, int32_t y) {
    events.push_back("release " + std::to_string(x) + " " + std::to_string(y));
    IControl::ReleaseAction(x, y);
}
