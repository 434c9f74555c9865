#pragma once
// The editor's drawing surface as the rest of the plug-in sees it. One object
// per plug-in instance, owned by the plug-in. It owns the controls in drawing
// order (index 0, the background, first), delivers parameter values to the
// controls bound to them, collects and redraws what changed, and turns mouse
// events into calls on the right control. It declares the whole virtual
// interface of the editor: IGraphicsRaster draws and loads bitmaps,
// IGraphicsWin adds the window, timers, text and dialogs. CreatePlugGraphics
// is the one way to make an editor.
//
// Threads: everything runs on the host's GUI thread except DeliverParamValue
// and DeliverRawParamValue, which the audio thread (meters) and host threads
// also call. The control list is fixed before the editor is bound, so those
// walk it without a lock; they store atomics in the controls, allocate
// nothing and never wait.

#include <cstdint>
#include <vector>

#include "core/IFxEditor.h"
#include "core/IPointerList.h"
#include "editor/IControl.h"
#include "editor/IGraphicsTypes.h"

#include "editor/IWindowTypes.h"

class IFxBase;
class IFxParameter;
class ITextBuffer;
class ITextStyle;
class PopupMenu;

class IGraphics : public IFxEditor {
public:
    // Index of the compressor's parameter whose controls HideControlsOfParam hides.
    static constexpr int32_t kHiddenByParam = 9;
    static constexpr int32_t kIdleTicksBeforeIdle = 20;

    // Creates no window, no surface and no control.
    IGraphics(IFxBase* plug, int32_t width, int32_t height);
    IGraphics(const IGraphics&) = delete;
    IGraphics& operator=(const IGraphics&) = delete;

    // --- The editor's virtual interface, in interface order ---
    void CreateSurfaces() override = 0;
    virtual bool BlitToDevice(HDC device, const IArea* area) = 0;
    // Copies an area of the back buffer to the window.
    virtual bool PresentArea(const IArea* area) = 0;
    virtual bool DrawStrip(const IBitmapStrip* strip, const IArea* destination, int32_t sourceX, int32_t sourceY,
                           const IBlend* blend) = 0;
    virtual bool DrawStripRotated(const IBitmapStrip* strip, int32_t centreX, int32_t centreY, double angle,
                                  int32_t yOffset, const IBlend* blend) = 0;
    virtual bool DrawMaskedRotation(const IBitmapStrip* base, const IBitmapStrip* mask, const IBitmapStrip* top,
                                    int32_t x, int32_t y, double degrees, const IBlend* blend) = 0;
    virtual bool PlotPoint(const IARGB* colour, float x, float y, const IBlend* blend, bool unused) = 0;
    virtual bool WritePixel(const IARGB* colour, int32_t x, int32_t y) = 0;
    virtual bool StrokeLine(const IARGB* colour, float x1, float y1, float x2, float y2, const IBlend* blend,
                            bool antialias) = 0;
    virtual bool StrokeLineBlended(IBitmapStrip* target, const IARGB* colour, float x1, float y1, float x2, float y2,
                                   const IBlend* blend, bool unused) = 0;
    virtual void ShiftStripHSV(IBitmapStrip* strip, float hue, float saturation, float value) = 0;
    virtual bool StrokeArc(const IARGB* colour, float cx, float cy, float radius, float startAngle, float endAngle,
                           const IBlend* blend, bool antialias) = 0;
    virtual bool StrokeCircle(const IARGB* colour, float cx, float cy, float radius, const IBlend* blend,
                              bool antialias) = 0;
    virtual bool FillArea(const IARGB* colour, const IArea* area, const IBlend* blend) = 0;
    virtual bool RenderText(ITextStyle* style, const char* text, const IArea* area) = 0;
    virtual int32_t TextWidth(ITextStyle* style, const char* text) = 0;
    virtual IARGB ReadPixel(int32_t x, int32_t y) = 0;
    virtual uint32_t* SurfaceBits() = 0;
    // Stores the size, drops the mouse capture, tells the plug-in.
    virtual void ResizeEditor(int32_t width, int32_t height);
    virtual bool HasWindow();
    virtual void RequestValueEntry(IControl* control, IFxParameter* param) = 0;
    virtual void RegisterTooltip(IControl* control, const ITextBuffer* text) = 0;
    virtual void HostExecutableFolder(ITextBuffer* out) = 0;
    virtual void ModuleFolder(ITextBuffer* out) = 0;
    virtual bool ChooseFile(ITextBuffer* out, ITextBuffer* prompt, int32_t action, const char* directory,
                            const char* extensions) = 0;
    virtual void ChooseSaveFile(ITextBuffer* file, ITextBuffer* prompt, int32_t flags, const char* directory,
                                const char* extensions) = 0;
    virtual bool ChooseColour(IARGB* colour, const char* title) = 0;
    virtual bool LaunchURL(const char* url, const char* caption, const char* confirmText, const char* errorText) = 0;
    virtual int32_t ReservedQuery(void* first, void* second);
    virtual HWND AttachToParent(HWND parent) = 0;
    virtual void ReservedHook(void* argument);
    virtual void ReservedHook2();
    virtual void CreateTimerWindow();
    // Empties the value queue.
    virtual void DestroyTimerWindow();
    virtual void DetachFromParent() = 0;
    virtual HWND WindowHandle() = 0;
    // Deletes every control, last first. Bitmaps belong to the module-wide store.
    ~IGraphics() override;
    // Raise std::runtime_error when the image cannot be read.
    virtual IBitmapStrip LoadStrip(int32_t id, const char* name, int32_t frames, bool horizontal, bool useCache) = 0;
    virtual IBitmapStrip LoadIconStrip(int32_t id, const char* name, int32_t size) = 0;
    virtual IBitmapStrip LoadModuleIconStrip(int32_t id, const char* path, int32_t size) = 0;
    virtual IBitmapStrip ScaledStrip(const IBitmapStrip* source, int32_t width, int32_t height) = 0;
    virtual IBitmapStrip CroppedStrip(const IBitmapStrip* source, const IArea* area) = 0;
    // Puts a one-frame-tall bitmap control at the head of the list.
    virtual void SetBackground(int32_t id, const char* name, int32_t paramIndex, int32_t frames,
                               bool wheelToBackground);
    virtual void QueueValueFromEditor(int32_t paramIndex, double normalised);
    virtual void FlushQueuedValues();
    virtual bool VerticalLine(const IARGB* colour, int32_t x, int32_t y1, int32_t y2);
    virtual bool HorizontalLine(const IARGB* colour, int32_t y, int32_t x1, int32_t x2);
    virtual bool QuadraticCurve(const IARGB* colour, float x0, float y0, float x1, float y1, float x2, float y2,
                                const IBlend* blend, bool antialias) = 0;
    virtual bool CubicCurve(const IARGB* colour, float x0, float y0, float x1, float y1, float x2, float y2, float x3,
                            float y3, const IBlend* blend, bool antialias) = 0;
    virtual void HideCursorSaving() = 0;
    virtual void RestoreCursor() = 0;
    virtual PopupMenu* NewPopupMenu() = 0;
    virtual int32_t ShowMessage(const ITextBuffer* caption, const ITextBuffer* text, ITextBuffer* reply,
                                int32_t type) = 0;
    virtual void RetainBitmap(const IBitmapStrip* strip) = 0;
    virtual void ReleaseBitmap(const IBitmapStrip* strip) = 0;

    // --- Control list ---
    // Takes ownership; returns the new index, or -1 (control deleted) when
    // the list cannot grow.
    int32_t AddControl(IControl* control);
    IControl* ControlAt(int32_t index) const { return controls_.Get(index); }
    int32_t NumControls() const { return controls_.Count(); }
    void MarkAllControlsDirty();
    void GreyControlsOfParam(int32_t paramIndex, bool greyed);
    // Hides or shows every control with a binding on parameter kHiddenByParam.
    void HideControlsOfParam(bool hidden);

    // --- Values from the plug-in (any thread) ---
    // A real-unit value is normalised by the parameter first; a NaN value, or
    // a real-unit value for an index without a parameter, is dropped.
    void DeliverParamValue(int32_t index, bool normalised, double value) override;
    void DeliverRawParamValue(int32_t index, double value) override;

    // --- Redraw (GUI thread) ---
    // Widens area by every control that needs a redraw; true when one did.
    bool CollectDirtyArea(IArea* area);
    bool RedrawArea(const IArea* area);

    // --- Mouse (GUI thread) ---
    int32_t ControlIndexAt(int32_t x, int32_t y);
    void DispatchPress(int32_t x, int32_t y, const IMouseKeys* keys);
    void DispatchRelease(int32_t x, int32_t y);
    void DispatchDrag(int32_t x, int32_t y, const IMouseKeys* keys);
    bool DispatchDoubleClick(int32_t x, int32_t y, const IMouseKeys* keys);
    void DispatchWheel(int32_t x, int32_t y, const IMouseKeys* keys, int32_t notches);
    bool DispatchHover(int32_t x, int32_t y, const IMouseKeys* keys);
    void DispatchLeave();

    // Draws frame (from 1) of strip at destination; frame 0 or a one-frame
    // strip draws the first frame; a frame above the count draws nothing.
    static bool DrawStripFrame(int32_t frame, IGraphics* graphics, const IBitmapStrip* strip,
                               const IArea* destination, const IBlend* blend);

    // Whether the module-wide store owns the image (linear search).
    static bool IsBitmapOwned(PIXA_IBitmap* image);

    // --- Read access ---
    IFxBase* Plug() const { return plug_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t FrameRate() const { return frameRate_; }
    const IArea& DrawArea() const { return drawArea_; }
    int32_t CapturedControl() const { return capturedControl_; }
    int32_t HoveredControl() const { return hoveredControl_; }
    int32_t IdleCount() const { return idleCount_; }
    int32_t LastMouseX() const { return lastMouseX_; }
    int32_t LastMouseY() const { return lastMouseY_; }
    bool WheelToBackground() const { return wheelToBackground_; }
    const std::vector<int32_t>& QueuedValues() const { return valueQueue_; }
    // Whether mouse movement without a button reaches the controls; off
    // unless a caller turns it on.
    void SetMouseOver(bool on) { mouseOver_ = on; }

protected:
    void SetSize(int32_t width, int32_t height) {
        width_ = width;
        height_ = height;
    }
    void ResetMouseCapture();

    IFxBase* plug_;
    bool cursorHidden_ = false;
    int32_t savedCursorX_ = -1;
    int32_t savedCursorY_ = -1;
    PopupMenu* keptPopupMenu_ = nullptr;

private:
    void DeliverToBindings(int32_t index, double normalised);

    IPointerList<IControl> controls_;
    IArea drawArea_;
    bool wheelToBackground_ = false;
    int32_t wheelTarget_ = 0;
    int32_t width_;
    int32_t height_;
    int32_t frameRate_ = 24;
    int32_t idleCount_ = 0;
    int32_t capturedControl_ = -1;
    int32_t hoveredControl_ = -1;
    int32_t lastMouseX_ = 0;
    int32_t lastMouseY_ = 0;
    bool mouseOver_ = false;
    std::vector<int32_t> valueQueue_;
    std::vector<uint8_t> passes_;  // RedrawArea's pass of each control
};

// The full editor of a plug-in, for wrappers and products: null when the
// plug-in has none or its editor is not a drawing surface.
IGraphics* EditorGraphics(const IFxBase* plug);

// Makes the editor of a plug-in instance: the Windows editor object with its
// message window (IGraphicsWin).
IGraphics* CreatePlugGraphics(IFxBase* plug, int32_t width, int32_t height);
