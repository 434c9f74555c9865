#include "editor/IControl.h"

#include <cmath>
#include <cstdint>

#include "core/IFxBase.h"
#include "editor/IGraphics.h"

IControl::IControl(IFxBase* plug, const IArea& area, int32_t paramIndex, int32_t blendMethod, float blendWeight)
    : plug_(plug),
      area_(area),
      targetArea_(area),
      bindings_(plug, paramIndex, false),
      blendMethod_(blendMethod),
      blendWeight_(blendWeight) {}

IControl::IControl(IFxBase* plug, const IArea& area, const IControlBindingSet& bindings, int32_t blendMethod,
                   float blendWeight)
    : plug_(plug),
      area_(area),
      targetArea_(area),
      bindings_(bindings),
      blendMethod_(blendMethod),
      blendWeight_(blendWeight) {
    // Everything that acts on binding 0 relies on there being one.
    if (bindings_.Count() == 0) bindings_.AddBinding(-1, -1, 1, false);
}

IControl::~IControl() = default;

// --- Mouse ---

void IControl::HandleMouseDown(int32_t x, int32_t y, const IMouseKeys* keys) {
    PressAction(x, y, keys);
    // A press whose release never came closes its gesture first, so the host
    // always sees begin and end in pairs.
    EndOpenGesture();
    const int32_t index = bindings_.ResolveParamIndex(0);
    if (plug_ == nullptr || index < 0) return;
    openGesture_ = index;
    plug_->BeginHostGesture(index);
}

void IControl::HandleMouseUp(int32_t x, int32_t y) {
    ReleaseAction(x, y);
    EndOpenGesture();
}

void IControl::EndOpenGesture() {
    // The gesture ends on the index it began on, even when binding 0 has
    // moved to another parameter since the press.
    const int32_t index = openGesture_;
    openGesture_ = -1;
    if (plug_ && index >= 0) plug_->EndHostGesture(index);
}

void IControl::HandleDrag(int32_t, int32_t, int32_t, int32_t, const IMouseKeys*) {}

void IControl::HandleDoubleClick(int32_t, int32_t, const IMouseKeys*) {
    for (int32_t i = 0; i < bindings_.Count(); ++i) {
        // Asked again for each binding: sending binding 0 may move a
        // dependent binding to another parameter with another default.
        const double defaultValue = bindings_.DefaultValue(i);
        if (defaultValue < 0.0) continue;
        bindings_.SetValue(i, defaultValue);
        MarkDirty(true);
    }
}

void IControl::HandleWheel(int32_t, int32_t, const IMouseKeys* keys, int32_t delta) {
    const bool fine = keys && (keys->shift || keys->ctrl);
    const double step = delta * (fine ? 0.001 : 0.01);
    bindings_.SetValue(0, bindings_.Value(0) + step);
    MarkDirty(true);
}

void IControl::HandleSpareMouse(int32_t, int32_t, const IMouseKeys*) {}
void IControl::HandleHover(int32_t, int32_t, const IMouseKeys*) {}
void IControl::HandleLeave() {}
void IControl::PressAction(int32_t, int32_t, const IMouseKeys*) {}
void IControl::ReleaseAction(int32_t, int32_t) {}

// --- Values and texts ---

void IControl::TakeTextFromPlug(const ITextBuffer* text, int32_t bindingIndex) {
    bindings_.SetText(bindingIndex, text);
    MarkChangedFromOutside();
}

void IControl::TakeValueFromPlug(double normalised, int32_t bindingIndex) {
    // Without a default (a meter's binding has no parameter at all) every
    // delivery is stored; a default that reads below 0 would take the
    // delivered value, though a parameter's default always lies within 0..1.
    if (bindings_.DefaultValue(bindingIndex) < 0.0) {
        bindings_.SetDefaultFromNormalized(bindingIndex, normalised);
    } else if (normalised == bindings_.Value(bindingIndex)) {
        return;
    }
    bindings_.SetValue(bindingIndex, normalised);
    MarkChangedFromOutside();
}

void IControl::TakeTextFromUser(const ITextBuffer* text, int32_t bindingIndex) {
    bindings_.SetText(bindingIndex, text);
    MarkDirty(true);
    SetRedrawPending();
}

void IControl::TakeValueFromUser(double normalised, int32_t bindingIndex) {
    const double stored = bindings_.Value(bindingIndex);
    if (normalised + 1e-13 >= stored && normalised - 1e-13 <= stored) return;
    bindings_.SetValue(bindingIndex, normalised);
    MarkDirty(true);
    SetRedrawPending();
}

void IControl::SetTooltipText(const ITextBuffer* text) {
    tooltip_.Set(text ? text->Get() : "");
    IGraphics* graphics = EditorGraphics(plug_);
    if (graphics) graphics->RegisterTooltip(this, &tooltip_);
}

void IControl::PushBindingToPlug(int32_t i) {
    const IControlBinding* binding = bindings_.At(i);
    const int32_t index = bindings_.ResolveParamIndex(i);
    if (plug_ == nullptr || binding == nullptr || index < 0 || binding->ReadOnly()) return;
    const double value = bindings_.ClampedValue(i);
    // A NaN would reach the host's automation; the parameter keeps its value.
    if (std::isnan(value)) return;
    plug_->SetParameterFromGUI(index, value, &binding->Text());
}

void IControl::RequestUserEntry() {
    const int32_t index = bindings_.ResolveParamIndex(0);
    if (index < 0 || noEntry_) return;
    IGraphics* graphics = EditorGraphics(plug_);
    if (graphics) graphics->RequestValueEntry(this, plug_->ParamAt(index));
    SetRedrawPending();
}

// --- Visibility and redraw ---

void IControl::SetHidden(bool hidden) {
    hidden_.store(hidden, std::memory_order_relaxed);
    MarkChangedFromOutside();
}

void IControl::SetGreyed(bool greyed) {
    greyed_.store(greyed, std::memory_order_relaxed);
    blendWeight_.store(greyed ? 0.25f : 1.0f, std::memory_order_relaxed);
    MarkDirty(false);
}

bool IControl::ContainsPoint(int32_t x, int32_t y) {
    const IArea target = targetArea_;
    if (target.IsEmpty()) return false;
    return target.left <= x && x < target.right && target.top <= y && y < target.bottom;
}

void IControl::MarkDirty(bool push) {
    redrawFlags_.fetch_or(kDirty, std::memory_order_acq_rel);
    if (!push) return;
    for (int32_t i = 0; i < bindings_.Count(); ++i) PushBindingToPlug(i);
}

void IControl::SetRedrawPending() { redrawFlags_.fetch_or(kPending, std::memory_order_acq_rel); }

void IControl::MarkChangedFromOutside() {
    SetRedrawPending();
    MarkDirty(false);
}

void IControl::MarkClean() {
    uint8_t flags = redrawFlags_.load(std::memory_order_acquire);
    // Compare-exchange, so a mark from another thread in between is kept.
    while (!redrawFlags_.compare_exchange_weak(flags, (flags & kPending) ? kDirty : 0, std::memory_order_acq_rel)) {
    }
}

bool IControl::NeedsRedraw() { return IsDirty(); }

void IControl::IdleTick() {}

// --- Frame rule ---

int32_t StripFrameForValue(int32_t frames, double value) {
    if (frames < 2) return 1;
    const double position = double(frames - 1) * value + 0.5;
    // Compared in double first: NaN and huge values never reach the conversion.
    if (!(position >= 0.0)) return 1;
    if (position >= double(frames - 1)) return frames;
    return int32_t(position) + 1;
}

int32_t OffsetPosition(int32_t position, int64_t offset) {
    const int64_t sum = int64_t(position) + offset;
    if (sum < INT32_MIN) return INT32_MIN;
    if (sum > INT32_MAX) return INT32_MAX;
    return int32_t(sum);
}

IArea OneFrameArea(int32_t x, int32_t y, const IBitmapStrip& strip) {
    return IArea{x, y, OffsetPosition(x, strip.FrameWidth()), OffsetPosition(y, strip.FrameHeight())};
}

int32_t TruncToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value <= -2147483648.0) return INT32_MIN;
    if (value >= 2147483647.0) return INT32_MAX;
    return int32_t(value);
}
