#pragma once
// The base of every editor control: an area of the editor that draws itself
// through the drawing surface (IGraphics), answers the mouse and holds one or
// more parameter bindings (IControlBindingSet).
//
// Values flow both ways. From the plug-in, the editor delivers a parameter's
// value to every binding that resolves to it (TakeValueFromPlug); the control
// stores it and asks to be drawn at the next two redraws. From the user, a
// control that changes its value calls MarkDirty(true), which sends every
// binding's clamped value to IFxBase::SetParameterFromGUI; the plug-in echoes
// it back through TakeValueFromPlug, so a value outside 0..1 is replaced by
// the clamped one. A press and its release are bracketed by the plug-in's
// host gestures on binding 0's parameter: the press action first, then the
// begin; the release action first, then the end.
//
// Subclasses implement Render and usually PressAction, ReleaseAction,
// HandleDrag or HandleWheel; the public mouse entry points wrap them.
//
// Threads: mouse handling, drawing, texts, tooltips, MarkClean and IdleTick
// run on the GUI thread. TakeValueFromPlug, MarkDirty(false), SetHidden and
// SetGreyed are also reached from the audio thread (meters) and host threads
// through IGraphics::DeliverParamValue: they only store atomics, never
// allocate and never wait, and the GUI thread picks the values up at its next
// timer tick.

#include <atomic>
#include <cstdint>

#include "core/ITextBuffer.h"
#include "editor/IControlBinding.h"
#include "editor/IGraphicsTypes.h"

class IFxBase;
class IGraphics;

// Buttons and modifier keys at a mouse event, each 0 or 1.
struct IMouseKeys {
    uint8_t left = 0;
    uint8_t right = 0;
    uint8_t shift = 0;
    uint8_t ctrl = 0;
    uint8_t alt = 0;
};

class IControl {
public:
    // One binding to paramIndex (-1 for none); the area is also the target area.
    IControl(IFxBase* plug, const IArea& area, int32_t paramIndex, int32_t blendMethod, float blendWeight);
    // A copy of the given bindings; an empty set gets one binding to no parameter.
    IControl(IFxBase* plug, const IArea& area, const IControlBindingSet& bindings, int32_t blendMethod,
             float blendWeight);
    IControl(const IControl&) = delete;
    IControl& operator=(const IControl&) = delete;

    // --- The virtual interface, in interface order ---
    virtual ~IControl();
    // PressAction, then the host gesture begins on binding 0's parameter.
    virtual void HandleMouseDown(int32_t x, int32_t y, const IMouseKeys* keys);
    // ReleaseAction, then the gesture that the press began ends.
    virtual void HandleMouseUp(int32_t x, int32_t y);
    // dX, dY: pixels moved since the previous drag event. The base does nothing.
    virtual void HandleDrag(int32_t x, int32_t y, int32_t dX, int32_t dY, const IMouseKeys* keys);
    // Resets every binding that has a default to it and sends the bindings.
    virtual void HandleDoubleClick(int32_t x, int32_t y, const IMouseKeys* keys);
    // Moves binding 0 by 0.01 per notch (0.001 with Shift or Ctrl) and sends it.
    virtual void HandleWheel(int32_t x, int32_t y, const IMouseKeys* keys, int32_t delta);
    virtual void HandleSpareMouse(int32_t x, int32_t y, const IMouseKeys* keys);
    virtual void HandleHover(int32_t x, int32_t y, const IMouseKeys* keys);
    virtual void HandleLeave();
    virtual bool Render(IGraphics* graphics) = 0;
    virtual void TakeTextFromPlug(const ITextBuffer* text, int32_t bindingIndex);
    // Any thread: stores the value and asks for two redraws. An unchanged
    // value on a binding with a default does nothing.
    virtual void TakeValueFromPlug(double normalised, int32_t bindingIndex);
    // Keeps a copy and registers it with the editor when there is one.
    virtual void SetTooltipText(const ITextBuffer* text);
    virtual void TakeTextFromUser(const ITextBuffer* text, int32_t bindingIndex);
    // Stores and sends the value unless it is within 1e-13 of the stored one.
    virtual void TakeValueFromUser(double normalised, int32_t bindingIndex);
    virtual void SetHidden(bool hidden);
    // Greyed controls draw with weight 0.25 and take no mouse.
    virtual void SetGreyed(bool greyed);
    // Inside the target area; an all-zero target area contains nothing.
    virtual bool ContainsPoint(int32_t x, int32_t y);
    // Sets the dirty flag; with push, sends every binding to the plug-in.
    virtual void MarkDirty(bool push);
    // Dirty takes the redraw-pending flag, which is cleared.
    virtual void MarkClean();
    virtual bool NeedsRedraw();
    virtual void IdleTick();
    virtual void PressAction(int32_t x, int32_t y, const IMouseKeys* keys);
    virtual void ReleaseAction(int32_t x, int32_t y);

    // --- Operations on the bindings ---
    // Sends binding i's clamped value and text to the plug-in, unless the
    // binding is read-only, resolves to no parameter or holds NaN.
    void PushBindingToPlug(int32_t i);
    // Opens the editor's value entry for binding 0's parameter.
    void RequestUserEntry();
    // The control is drawn once more after the next redraw.
    void SetRedrawPending();

    IFxBase* Plug() const { return plug_; }
    const IArea& Area() const { return area_; }
    const IArea& TargetArea() const { return targetArea_; }
    void SetTargetArea(const IArea& area) { targetArea_ = area; }
    IControlBindingSet& Bindings() { return bindings_; }
    const IControlBindingSet& Bindings() const { return bindings_; }
    IBlend Blend() const { return IBlend{blendMethod_, blendWeight_.load(std::memory_order_relaxed)}; }
    const ITextBuffer& Tooltip() const { return tooltip_; }

    bool IsDirty() const { return (redrawFlags_.load(std::memory_order_acquire) & kDirty) != 0; }
    bool RedrawPending() const { return (redrawFlags_.load(std::memory_order_acquire) & kPending) != 0; }
    bool IsHidden() const { return hidden_.load(std::memory_order_relaxed); }
    bool IsGreyed() const { return greyed_.load(std::memory_order_relaxed); }
    bool NoEntry() const { return noEntry_; }
    bool DoubleClickAsPress() const { return doubleClickAsPress_; }
    bool IsOverlay() const { return overlay_; }
    // The parameter index of the host gesture begun by the last press and not
    // yet ended; -1 none.
    int32_t OpenGesture() const { return openGesture_; }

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

    void EndOpenGesture();

    IFxBase* plug_;
    IArea area_;
    IArea targetArea_;
    IControlBindingSet bindings_;
    ITextBuffer tooltip_;
    std::atomic<uint8_t> redrawFlags_{kDirty};
    std::atomic<bool> hidden_{false};
    std::atomic<bool> greyed_{false};
    bool noEntry_ = false;
    bool doubleClickAsPress_ = false;
    int32_t blendMethod_;
    std::atomic<float> blendWeight_;
    bool overlay_ = false;
    int32_t openGesture_ = -1;
};

// The frame rule of multi-frame strips: the frame (from 1) that a strip of
// the given frame count shows for a normalised value. 1 when there are fewer
// than two frames; otherwise trunc((frames - 1) * value + 0.5) + 1 limited to
// 1..frames (NaN gives 1).
int32_t StripFrameForValue(int32_t frames, double value);

// position + offset, limited to the 32-bit range: areas placed from layout
// numbers never wrap.
int32_t OffsetPosition(int32_t position, int64_t offset);

// The area of one frame of a strip placed at (x, y); a frame count below 1
// counts as 1.
IArea OneFrameArea(int32_t x, int32_t y, const IBitmapStrip& strip);

// trunc(value) limited to the 32-bit range, 0 for NaN: for drawing positions
// computed from values that may lie anywhere.
int32_t TruncToInt(double value);
