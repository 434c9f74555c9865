#pragma once
// How a control refers to plug-in parameters. A binding names a parameter
// directly, or through another parameter's current value (an offset parameter
// times a stride, or a position in the set's index table), and carries the
// control's normalised value and display text for it. The bindings of one
// control form a set; binding 0 is the control's main binding.
//
//   IControlBindingSet set(plug, 7, false);      // binding 0: parameter 7
//   set.AddBinding(10, 7, 3, false);             // binding 1: 10 + 3 * value of parameter 7
//   int32_t table[] = {4, 9, 12};
//   set.AddBinding(0, 7, -1, false, table, 3);   // binding 2: table[value of parameter 7]
//
// Threads: values are atomics, written by the GUI thread and, through value
// delivery, by the audio and host threads; they allocate nothing. Texts are
// read and written on the GUI thread only. The set is filled before the
// control joins an editor and keeps its size afterwards.

#include <atomic>
#include <cstdint>

#include "core/IGrowBuffer.h"
#include "core/IPointerList.h"
#include "core/ITextBuffer.h"

class IFxBase;

class IControlBinding {
public:
    IControlBinding(int32_t paramIndex, int32_t offsetParam, int32_t stride, bool readOnly)
        : paramIndex_(paramIndex), offsetParam_(offsetParam), stride_(stride), readOnly_(readOnly) {}
    // Field by field, the text by value.
    IControlBinding(const IControlBinding& other);
    IControlBinding& operator=(const IControlBinding&) = delete;

    // The parameter index, or the base index when an offset parameter is used; -1 none.
    int32_t ParamIndex() const { return paramIndex_; }
    // The parameter whose current value selects the effective index; -1 none.
    int32_t OffsetParam() const { return offsetParam_; }
    // Multiplier of the offset parameter's value; negative: look it up in the index table.
    int32_t Stride() const { return stride_; }
    // Never sent to the plug-in.
    bool ReadOnly() const { return readOnly_; }
    double ClampLow() const { return clampLow_; }
    double ClampHigh() const { return clampHigh_; }

    double Value() const { return value_.load(std::memory_order_relaxed); }
    void StoreValue(double value) { value_.store(value, std::memory_order_relaxed); }
    ITextBuffer& Text() { return text_; }
    const ITextBuffer& Text() const { return text_; }

private:
    int32_t paramIndex_;
    int32_t offsetParam_;
    int32_t stride_;
    std::atomic<double> value_{0.0};
    double clampLow_ = 0.0;
    double clampHigh_ = 1.0;
    ITextBuffer text_;
    bool readOnly_;
};

class IControlBindingSet {
public:
    // An empty set.
    explicit IControlBindingSet(IFxBase* plug);
    // One binding: no offset parameter, stride 1.
    IControlBindingSet(IFxBase* plug, int32_t paramIndex, bool readOnly, const int32_t* indexTable = nullptr,
                       int32_t tableCount = 0);
    IControlBindingSet(const IControlBindingSet& other);
    IControlBindingSet& operator=(const IControlBindingSet&) = delete;
    ~IControlBindingSet();

    // Appends a binding with value 0.0 and an empty text. A non-empty table
    // replaces the set's index table first; an empty one keeps it. False when
    // memory runs out (the set is unchanged apart from the table).
    bool AddBinding(int32_t paramIndex, int32_t offsetParam, int32_t stride, bool readOnly,
                    const int32_t* indexTable = nullptr, int32_t tableCount = 0);

    int32_t Count() const { return bindings_.Count(); }
    IFxBase* Plug() const { return plug_; }
    // Null outside the set.
    const IControlBinding* At(int32_t i) const { return bindings_.Get(i); }
    int32_t IndexTableCount() const { return indexTable_.Used() / int32_t(sizeof(int32_t)); }

    // The effective parameter index of binding i: its index when it has no
    // offset parameter; otherwise trunc(index + stride * p), or the index
    // table at position trunc(p) when the stride is negative, p being the
    // offset parameter's current value in its own units. -1 for none, and
    // also for a binding outside the set, an offset parameter the plug-in
    // lacks, a table position outside the table and a result beyond 32 bits.
    int32_t ResolveParamIndex(int32_t i) const;

    // 0.0 and an empty text outside the set.
    double Value(int32_t i) const;
    const ITextBuffer* Text(int32_t i) const;
    // Refreshes the bindings whose offset parameter is binding i's parameter
    // (they may now name another parameter), then stores x unclamped.
    void SetValue(int32_t i, double x);
    // The same with texts: dependents take their parameter's display text.
    void SetText(int32_t i, const ITextBuffer* text);
    // The resolved parameter's normalised default; -1.0 when there is none.
    double DefaultValue(int32_t i) const;
    // Gives the resolved parameter the default min + x * (max - min).
    void SetDefaultFromNormalized(int32_t i, double x);
    // The value limited to the clamp range (0..1); NaN passes unchanged.
    double ClampedValue(int32_t i) const;

private:
    IControlBinding* Mutable(int32_t i) const { return bindings_.Get(i); }
    int32_t TableEntry(int32_t position) const;
    void CopyTable(const int32_t* table, int32_t count);

    IFxBase* plug_;
    IPointerList<IControlBinding> bindings_;
    IGrowBuffer indexTable_;
};
