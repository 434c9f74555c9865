#pragma once
// The base of every editor control and its parameter bindings: what the
// drawing surface (IGraphics) relies on for value delivery, redraw and mouse
// dispatch. Display texts, tooltips and value entry come with the control
// classes built on it.
//
// Threads: mouse handling, drawing, MarkClean and IdleTick run on the GUI
// thread. TakeValueFromPlug, MarkDirty(false), SetHidden and SetGreyed are
// also reached from the audio thread (meters) and host threads through
// IGraphics::DeliverParamValue: they only store atomics, never allocate and
// never wait, and the GUI thread picks the values up at its next timer tick.

#include <atomic>
#include <cstdint>

#include "core/IGrowBuffer.h"
#include "core/IPointerList.h"
#include "editor/IGraphicsTypes.h"

class IFxBase;
class IGraphics;
class ITextBuffer;

// Buttons and modifier keys at a mouse event, each 0 or 1.
struct IMouseKeys {
    uint8_t left = 0;
    uint8_t right = 0;
    uint8_t shift = 0;
    uint8_t ctrl = 0;
    uint8_t alt = 0;
};

// One control's link to one parameter: a direct index, or a base index moved
// by another parameter's current value.
class IControlBinding {
public:
    IControlBinding(int32_t paramIndex, int32_t offsetParam, int32_t stride, bool readOnly)
        : paramIndex_(paramIndex), offsetParam_(offsetParam), stride_(stride), readOnly_(readOnly) {}
    IControlBinding(const IControlBinding& other);
    IControlBinding& operator=(const IControlBinding&) = delete;

    int32_t ParamIndex() const { return paramIndex_; }
    int32_t OffsetParam() const { return offsetParam_; }
    int32_t Stride() const { return stride_; }
    bool ReadOnly() const { return readOnly_; }
    double ClampLow() const { return clampLow_; }
    double ClampHigh() const { return clampHigh_; }

    // Written from any thread, read by the GUI thread.
    double Value() const { return value_.load(std::memory_order_relaxed); }
    void StoreValue(double value) { value_.store(value, std::memory_order_relaxed); }

private:
    int32_t paramIndex_;
    int32_t offsetParam_;
    int32_t stride_;
    std::atomic<double> value_{0.0};
    double clampLow_ = 0.0;
    double clampHigh_ = 1.0;
    bool readOnly_;
};

// The bindings of one control; binding 0 is the main one. The set is filled
// while the control is built and does not change afterwards, so other threads
// may walk it without a lock.
class IControlBindingSet {
public:
    explicit IControlBindingSet(IFxBase* plug);
    IControlBindingSet(IFxBase* plug, int32_t paramIndex, bool readOnly, const int32_t* indexTable = nullptr,
                       int32_t tableCount = 0);
    IControlBindingSet(const IControlBindingSet& other);
    IControlBindingSet& operator=(const IControlBindingSet&) = delete;
    ~IControlBindingSet();

    // A non-empty table replaces the set's index table; an empty one keeps it.
    bool AddBinding(int32_t paramIndex, int32_t offsetParam, int32_t stride, bool readOnly,
                    const int32_t* indexTable = nullptr, int32_t tableCount = 0);

    int32_t Count() const { return bindings_.Count(); }
    IFxBase* Plug() const { return plug_; }
    const IControlBinding* At(int32_t i) const { return bindings_.Get(i); }

    // The effective parameter index of binding i; -1 for none, for a binding
    // outside the set, an offset parameter the plug-in lacks, or a table
    // position outside the index table.
    int32_t ResolveParamIndex(int32_t i) const;
    double Value(int32_t i) const;
    // Refreshes the bindings that follow binding i's parameter, then stores x.
    void SetValue(int32_t i, double x);
    // The resolved parameter's normalised default; -1.0 when there is none.
    double DefaultValue(int32_t i) const;
    // Gives the resolved parameter the default min + x * (max - min).
    void SetDefaultFromNormalized(int32_t i, double x);
    double ClampedValue(int32_t i) const;

private:
    int32_t TableEntry(int32_t position) const;
    void CopyTable(const int32_t* table, int32_t count);

    IFxBase* plug_;
    IPointerList<IControlBinding> bindings_;
    IGrowBuffer indexTable_;
};

class IControl {
public:
    IControl(IFxBase* plug, const IArea& area, int32_t paramIndex, int32_t blendMethod, float blendWeight);
    IControl(IFxBase* plug, const IArea& area, const IControlBindingSet& bindings, int32_t blendMethod,
             float blendWeight);
    IControl(const IControl&) = delete;
    IControl& operator=(const IControl&) = delete;

    virtual ~IControl();
    // Press: PressAction, then the host gesture begins on binding 0's parameter.
    virtual void HandleMouseDown(int32_t x, int32_t y, const IMouseKeys* keys);
    // Release: ReleaseAction, then the host gesture ends.
    virtual void HandleMouseUp(int32_t x, int32_t y);
    virtual void HandleDrag(int32_t x, int32_t y, int32_t dX, int32_t dY, const IMouseKeys* keys);
    // Resets every binding with a default to it and sends them.
    virtual void HandleDoubleClick(int32_t x, int32_t y, const IMouseKeys* keys);
    virtual void HandleWheel(int32_t x, int32_t y, const IMouseKeys* keys, int32_t delta);
    virtual void HandleSpareMouse(int32_t x, int32_t y, const IMouseKeys* keys);
    virtual void HandleHover(int32_t x, int32_t y, const IMouseKeys* keys);
    virtual void HandleLeave();
    virtual bool Render(IGraphics* graphics) = 0;
    virtual void TakeTextFromPlug(const ITextBuffer* text, int32_t bindingIndex);
    // Any thread: stores the value and asks for two redraws.
    virtual void TakeValueFromPlug(double normalised, int32_t bindingIndex);
    virtual void SetTooltipText(const ITextBuffer* text);
    virtual void TakeTextFromUser(const ITextBuffer* text, int32_t bindingIndex);
    virtual void TakeValueFromUser(double normalised, int32_t bindingIndex);
    virtual void SetHidden(bool hidden);
    virtual void SetGreyed(bool greyed);
    virtual bool ContainsPoint(int32_t x, int32_t y);
    // Sets the dirty flag; with push, sends every binding to the plug-in.
    virtual void MarkDirty(bool push);
    // Dirty takes the redraw-pending flag, which is cleared.
    virtual void MarkClean();
    virtual bool NeedsRedraw();
    virtual void IdleTick();
    virtual void PressAction(int32_t x, int32_t y, const IMouseKeys* keys);
    virtual void ReleaseAction(int32_t x, int32_t y);

    void PushBindingToPlug(int32_t i);

    IFxBase* Plug() const { return plug_; }
    const IArea& Area() const { return area_; }
    const IArea& TargetArea() const { return targetArea_; }
    void SetTargetArea(const IArea& area) { targetArea_ = area; }
    IControlBindingSet& Bindings() { return bindings_; }
    const IControlBindingSet& Bindings() const { return bindings_; }
    IBlend Blend() const { return IBlend{blendMethod_, blendWeight_.load(std::memory_order_relaxed)}; }

    bool IsHidden() const { return hidden_.load(std::memory_order_relaxed); }
    bool IsGreyed() const { return greyed_.load(std::memory_order_relaxed); }
    bool RedrawPending() const { return (redrawFlags_.load(std::memory_order_acquire) & kPending) != 0; }
    bool NoEntry() const { return noEntry_; }
    bool DoubleClickAsPress() const { return doubleClickAsPress_; }
    bool IsOverlay() const { return overlay_; }

protected:
    void SetNoEntry(bool on) { noEntry_ = on; }
    void SetDoubleClickAsPress(bool on) { doubleClickAsPress_ = on; }
    void SetOverlay(bool on) { overlay_ = on; }
    // Dirty now and once more after the next redraw: a change from outside.
    void MarkChangedFromOutside();

private:
    // Dirty and redraw-pending share one atomic word, so that a value stored
    // from another thread while the GUI thread cleans the control is never lost.
    static constexpr uint8_t kDirty = 1;
    static constexpr uint8_t kPending = 2;

    IFxBase* plug_;
    IArea area_;
    IArea targetArea_;
    IControlBindingSet bindings_;
    std::atomic<uint8_t> redrawFlags_{kDirty};
    std::atomic<bool> hidden_{false};
    std::atomic<bool> greyed_{false};
    bool noEntry_ = false;
    bool doubleClickAsPress_ = false;
    int32_t blendMethod_;
    std::atomic<float> blendWeight_;
    bool overlay_ = false;
};
