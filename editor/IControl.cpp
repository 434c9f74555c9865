#include "editor/IControl.h"

#include <cstring>

#include "core/IFxBase.h"

// --- IControlBinding ---

IControlBinding::IControlBinding(const IControlBinding& other)
    : paramIndex_(other.paramIndex_),
      offsetParam_(other.offsetParam_),
      stride_(other.stride_),
      value_(other.Value()),
      clampLow_(other.clampLow_),
      clampHigh_(other.clampHigh_),
      readOnly_(other.readOnly_) {}

// --- IControlBindingSet ---

IControlBindingSet::IControlBindingSet(IFxBase* plug) : plug_(plug) {}

IControlBindingSet::IControlBindingSet(IFxBase* plug, int32_t paramIndex, bool readOnly, const int32_t* indexTable,
                                       int32_t tableCount)
    : plug_(plug) {
    AddBinding(paramIndex, -1, 1, readOnly, indexTable, tableCount);
}

IControlBindingSet::IControlBindingSet(const IControlBindingSet& other) : plug_(other.plug_) {
    for (int32_t i = 0; i < other.Count(); ++i) {
        IControlBinding* copy = new IControlBinding(*other.At(i));
        if (!bindings_.Append(copy)) delete copy;
    }
    indexTable_.CopyFrom(other.indexTable_);
}

IControlBindingSet::~IControlBindingSet() { bindings_.DeleteAll(); }

bool IControlBindingSet::AddBinding(int32_t paramIndex, int32_t offsetParam, int32_t stride, bool readOnly,
                                    const int32_t* indexTable, int32_t tableCount) {
    if (indexTable != nullptr && tableCount > 0) CopyTable(indexTable, tableCount);
    IControlBinding* binding = new IControlBinding(paramIndex, offsetParam, stride, readOnly);
    if (bindings_.Append(binding)) return true;
    delete binding;
    return false;
}

void IControlBindingSet::CopyTable(const int32_t* table, int32_t count) {
    uint8_t* data = indexTable_.Resize(count * int32_t(sizeof(int32_t)), true);
    if (data) std::memcpy(data, table, size_t(count) * sizeof(int32_t));
}

int32_t IControlBindingSet::TableEntry(int32_t position) const {
    const int32_t count = indexTable_.Used() / int32_t(sizeof(int32_t));
    if (position < 0 || position >= count) return -1;
    int32_t entry;
    std::memcpy(&entry, indexTable_.Data() + size_t(position) * sizeof(int32_t), sizeof(entry));
    return entry;
}

int32_t IControlBindingSet::ResolveParamIndex(int32_t i) const {
    const IControlBinding* binding = At(i);
    if (binding == nullptr) return -1;
    if (binding->OffsetParam() < 0) return binding->ParamIndex();
    const IFxParameter* offset = plug_ ? plug_->ParamAt(binding->OffsetParam()) : nullptr;
    if (offset == nullptr) return -1;
    const double p = offset->Value();
    // Values far outside the int range (or NaN) select no parameter rather
    // than overflowing the conversion.
    if (binding->Stride() >= 0) {
        const double index = double(binding->ParamIndex()) + double(binding->Stride()) * p;
        if (!(index > -2147483648.0 && index < 2147483648.0)) return -1;
        return int32_t(index);
    }
    if (!(p > -2147483648.0 && p < 2147483648.0)) return -1;
    return TableEntry(int32_t(p));
}

double IControlBindingSet::Value(int32_t i) const {
    const IControlBinding* binding = At(i);
    return binding ? binding->Value() : 0.0;
}

void IControlBindingSet::SetValue(int32_t i, double x) {
    IControlBinding* binding = bindings_.Get(i);
    if (binding == nullptr) return;
    // Bindings whose index follows binding i's parameter pick up their new target.
    for (int32_t j = 0; j < Count(); ++j) {
        IControlBinding* dependent = bindings_.Get(j);
        if (dependent->OffsetParam() != binding->ParamIndex()) continue;
        const IFxParameter* param = plug_ ? plug_->ParamAt(ResolveParamIndex(j)) : nullptr;
        if (param) dependent->StoreValue(param->AsNormalized(param->Value()));
    }
    binding->StoreValue(x);
}

double IControlBindingSet::DefaultValue(int32_t i) const {
    const IFxParameter* param = plug_ ? plug_->ParamAt(ResolveParamIndex(i)) : nullptr;
    if (param == nullptr) return -1.0;
    return param->AsNormalized(param->Default());
}

void IControlBindingSet::SetDefaultFromNormalized(int32_t i, double x) {
    IFxParameter* param = plug_ ? plug_->ParamAt(ResolveParamIndex(i)) : nullptr;
    if (param) param->SetDefault(param->Min() + x * (param->Max() - param->Min()));
}

double IControlBindingSet::ClampedValue(int32_t i) const {
    const IControlBinding* binding = At(i);
    if (binding == nullptr) return 0.0;
    const double value = binding->Value();
    if (value < binding->ClampLow()) return binding->ClampLow();
    if (value > binding->ClampHigh()) return binding->ClampHigh();
    return value;
}

// --- IControl ---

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
      blendWeight_(blendWeight) {}

IControl::~IControl() = default;

void IControl::HandleMouseDown(int32_t x, int32_t y, const IMouseKeys* keys) {
    PressAction(x, y, keys);
    const int32_t index = bindings_.ResolveParamIndex(0);
    if (plug_ && index >= 0) plug_->BeginHostGesture(index);
}

void IControl::HandleMouseUp(int32_t x, int32_t y) {
    ReleaseAction(x, y);
    const int32_t index = bindings_.ResolveParamIndex(0);
    if (plug_ && index >= 0) plug_->EndHostGesture(index);
}

void IControl::HandleDrag(int32_t, int32_t, int32_t, int32_t, const IMouseKeys*) {}

void IControl::HandleDoubleClick(int32_t, int32_t, const IMouseKeys*) {
    for (int32_t i = 0; i < bindings_.Count(); ++i) {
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

void IControl::TakeTextFromPlug(const ITextBuffer*, int32_t) { MarkChangedFromOutside(); }

void IControl::TakeValueFromPlug(double normalised, int32_t bindingIndex) {
    // Without a usable default (a meter's binding has no parameter at all)
    // every delivery is stored; the default, when there is a parameter, is
    // taken from it.
    if (bindings_.DefaultValue(bindingIndex) < 0.0) {
        bindings_.SetDefaultFromNormalized(bindingIndex, normalised);
    } else if (normalised == bindings_.Value(bindingIndex)) {
        return;
    }
    bindings_.SetValue(bindingIndex, normalised);
    MarkChangedFromOutside();
}

void IControl::SetTooltipText(const ITextBuffer*) {}

void IControl::TakeTextFromUser(const ITextBuffer*, int32_t) {
    MarkDirty(true);
    redrawFlags_.fetch_or(kPending, std::memory_order_acq_rel);
}

void IControl::TakeValueFromUser(double normalised, int32_t bindingIndex) {
    const double stored = bindings_.Value(bindingIndex);
    if (normalised + 1e-13 >= stored && normalised - 1e-13 <= stored) return;
    bindings_.SetValue(bindingIndex, normalised);
    MarkDirty(true);
    redrawFlags_.fetch_or(kPending, std::memory_order_acq_rel);
}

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

void IControl::MarkChangedFromOutside() {
    redrawFlags_.fetch_or(kPending, std::memory_order_acq_rel);
    MarkDirty(false);
}

void IControl::MarkClean() {
    uint8_t flags = redrawFlags_.load(std::memory_order_acquire);
    // Compare-exchange, so a mark from another thread in between is kept.
    while (!redrawFlags_.compare_exchange_weak(flags, (flags & kPending) ? kDirty : 0, std::memory_order_acq_rel)) {
    }
}

bool IControl::NeedsRedraw() { return (redrawFlags_.load(std::memory_order_acquire) & kDirty) != 0; }

void IControl::IdleTick() {}
void IControl::PressAction(int32_t, int32_t, const IMouseKeys*) {}
void IControl::ReleaseAction(int32_t, int32_t) {}

void IControl::PushBindingToPlug(int32_t i) {
    const int32_t index = bindings_.ResolveParamIndex(i);
    const IControlBinding* binding = bindings_.At(i);
    if (plug_ == nullptr || index < 0 || binding == nullptr || binding->ReadOnly()) return;
    plug_->SetParameterFromGUI(index, bindings_.ClampedValue(i), nullptr);
}
