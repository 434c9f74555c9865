/*
 * Implements the binding set. Bindings live on the heap in a pointer list that the set owns and
 * deletes, and the index table is stored as raw bytes in a growable buffer that is read back with
 * memcpy. ResolveParamIndex derives a binding's target from its offset parameter's current value,
 * and SetValue, SetText, DefaultValue and SetDefaultFromNormalized all go through it, so a
 * binding's parameter can change whenever that offset parameter moves. The setters refresh
 * dependent bindings before storing on the named one.
 */
#include "editor/IControlBinding.h"

#include <cstring>

#include "core/IFxBase.h"

namespace {

// trunc(value) when it fits in 32 bits; -1 (no parameter) otherwise, NaN included.
int32_t IndexFrom(double value) {
    // The bounds lie one beyond the int32 range because the conversion truncates toward zero:
    // -2147483648.7 gives INT32_MIN. NaN fails both comparisons and gives -1.
    if (!(value > -2147483649.0 && value < 2147483648.0)) return -1;
    return int32_t(value);
}

}  // namespace

// --- IControlBinding ---

IControlBinding::IControlBinding(const IControlBinding& other)
    : paramIndex_(other.paramIndex_),
      offsetParam_(other.offsetParam_),
      stride_(other.stride_),
      value_(other.Value()),
      clampLow_(other.clampLow_),
      clampHigh_(other.clampHigh_),
      readOnly_(other.readOnly_) {
    text_.Set(other.text_.Get());
}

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
        // A failed append frees the copy, so when memory runs out the new set can hold fewer
        // bindings than other.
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
    // Keeps count * 4 from overflowing int32: a count above INT32_MAX / 4 leaves the table
    // unchanged.
    if (count > INT32_MAX / int32_t(sizeof(int32_t))) return;
    uint8_t* data = indexTable_.Resize(count * int32_t(sizeof(int32_t)), true);
    if (data) std::memcpy(data, table, size_t(count) * sizeof(int32_t));
}

int32_t IControlBindingSet::TableEntry(int32_t position) const {
    if (position < 0 || position >= IndexTableCount()) return -1;
    int32_t entry;
    // memcpy reads the entry without relying on the buffer's bytes being aligned for int32_t.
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
    // Example: index 10, stride 3 and an offset value of 2 give 16, while a value of 2.6 gives
    // trunc(17.8) = 17.
    if (binding->Stride() >= 0) return IndexFrom(double(binding->ParamIndex()) + double(binding->Stride()) * p);
    // Negative stride: with table {4, 9, 12}, p = 1.5 gives position 1 and parameter 9, while p =
    // 3 lies outside the table and gives -1.
    const int32_t position = IndexFrom(p);
    return position < 0 ? -1 : TableEntry(position);
}

double IControlBindingSet::Value(int32_t i) const {
    const IControlBinding* binding = At(i);
    return binding ? binding->Value() : 0.0;
}

const ITextBuffer* IControlBindingSet::Text(int32_t i) const {
    static const ITextBuffer kNoText;
    const IControlBinding* binding = At(i);
    return binding ? &binding->Text() : &kNoText;
}

void IControlBindingSet::SetValue(int32_t i, double x) {
    IControlBinding* binding = Mutable(i);
    if (binding == nullptr) return;
    // Dependents are refreshed first, each storing the normalised current value of the parameter
    // it now resolves to, read from the plug-in.
    for (int32_t j = 0; j < Count(); ++j) {
        IControlBinding* dependent = Mutable(j);
        if (dependent->OffsetParam() != binding->ParamIndex()) continue;
        const IFxParameter* param = plug_ ? plug_->ParamAt(ResolveParamIndex(j)) : nullptr;
        if (param) dependent->StoreValue(param->AsNormalized(param->Value()));
    }
    // Stored unclamped; only ClampedValue limits the value, at the point where it is sent.
    binding->StoreValue(x);
}

void IControlBindingSet::SetText(int32_t i, const ITextBuffer* text) {
    IControlBinding* binding = Mutable(i);
    if (binding == nullptr) return;
    for (int32_t j = 0; j < Count(); ++j) {
        IControlBinding* dependent = Mutable(j);
        if (dependent->OffsetParam() != binding->ParamIndex()) continue;
        const IFxParameter* param = plug_ ? plug_->ParamAt(ResolveParamIndex(j)) : nullptr;
        if (param) dependent->Text().Set(param->Text().Get());
    }
    binding->Text().Set(text ? text->Get() : "");
}

double IControlBindingSet::DefaultValue(int32_t i) const {
    const IFxParameter* param = plug_ ? plug_->ParamAt(ResolveParamIndex(i)) : nullptr;
    // -1.0 marks a binding without a parameter, such as a meter's; a real default is normalised
    // and so never lies below 0.
    if (param == nullptr) return -1.0;
    return param->AsNormalized(param->Default());
}

void IControlBindingSet::SetDefaultFromNormalized(int32_t i, double x) {
    IFxParameter* param = plug_ ? plug_->ParamAt(ResolveParamIndex(i)) : nullptr;
    // The mapping is linear and x is not limited: with min 20, max 200 and x = 0.5 the default
    // becomes 110.
    if (param) param->SetDefault(param->Min() + x * (param->Max() - param->Min()));
}

double IControlBindingSet::ClampedValue(int32_t i) const {
    const IControlBinding* binding = At(i);
    if (binding == nullptr) return 0.0;
    const double value = binding->Value();
    // NaN fails both comparisons and is returned unchanged.
    if (value < binding->ClampLow()) return binding->ClampLow();
    if (value > binding->ClampHigh()) return binding->ClampHigh();
    return value;
}
