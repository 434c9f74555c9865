#pragma once
// Test doubles of the editor: TestGraphics is a complete raster editor with
// no window (it draws into its back buffer, reads PNGs from a folder the test
// names and records what it presents), and RecordingControl records every
// value, mouse call and render it receives. Any plug-in can bind a
// TestGraphics, and a RecordingControl works in any editor:
//
//   TestPlug plug(4);
//   auto* graphics = new TestGraphics(&plug, 100, 50);
//   auto* meter = new RecordingControl(&plug, IArea{0, 0, 10, 10}, 10);
//   graphics->AddControl(meter);
//   plug.BindGraphics(graphics);               // the plug-in owns it now
//   graphics->DeliverParamValue(10, true, 0.5);
//   EXPECT_EQ(meter->ValuesFor(0), std::vector<double>{0.5});

#include <string>
#include <vector>

#include "editor/IControl.h"
#include "editor/IGraphicsRaster.h"

class TestGraphics : public IGraphicsRaster {
public:
    TestGraphics(IFxBase* plug, int32_t width, int32_t height) : IGraphicsRaster(plug, width, height) {}

    // Where ReadPNG looks; empty (the default) reads nothing.
    void SetImageFolder(const std::string& folder) { imageFolder_ = folder; }
    int32_t PngReads() const { return pngReads_; }
    int32_t Presents() const { return presents_; }
    const IArea& LastPresented() const { return lastPresented_; }
    // What PresentArea answers (true by default).
    void SetPresentResult(bool result) { presentResult_ = result; }

    bool BlitToDevice(HDC, const IArea*) override { return true; }
    bool PresentArea(const IArea* area) override;
    bool RenderText(ITextStyle*, const char*, const IArea*) override { return false; }
    int32_t TextWidth(ITextStyle*, const char*) override { return 0; }
    void RequestValueEntry(IControl*, IFxParameter*) override {}
    void RegisterTooltip(IControl*, const ITextBuffer*) override {}
    void HostExecutableFolder(ITextBuffer*) override {}
    void ModuleFolder(ITextBuffer*) override {}
    bool ChooseFile(ITextBuffer*, ITextBuffer*, int32_t, const char*, const char*) override { return false; }
    void ChooseSaveFile(ITextBuffer*, ITextBuffer*, int32_t, const char*, const char*) override {}
    bool ChooseColour(IARGB*, const char*) override { return false; }
    bool LaunchURL(const char*, const char*, const char*, const char*) override { return false; }
    HWND AttachToParent(HWND) override { return nullptr; }
    void DetachFromParent() override {}
    HWND WindowHandle() override { return nullptr; }
    void HideCursorSaving() override {}
    void RestoreCursor() override {}
    PopupMenu* NewPopupMenu() override { return nullptr; }
    int32_t ShowMessage(const ITextBuffer*, const ITextBuffer*, ITextBuffer*, int32_t) override { return 0; }
    PIXA_IBitmap* ReadPNG(int32_t id, const char* name) override;
    PIXA_IBitmap* ReadIconFile(int32_t, int32_t, const char*) override { return nullptr; }
    PIXA_IBitmap* ReadModuleIcon(int32_t, int32_t, const char*) override { return nullptr; }

private:
    std::string imageFolder_;
    int32_t pngReads_ = 0;
    int32_t presents_ = 0;
    IArea lastPresented_;
    bool presentResult_ = true;
};

// A control that records what reaches it and otherwise behaves as the base
// control. Recording allocates: use it on one thread at a time.
class RecordingControl : public IControl {
public:
    struct Delivery {
        int32_t binding;
        double value;
    };

    RecordingControl(IFxBase* plug, const IArea& area, int32_t paramIndex, int32_t blendMethod = IBlend::kNone)
        : IControl(plug, area, paramIndex, blendMethod, 1.0f) {}
    RecordingControl(IFxBase* plug, const IArea& area, const IControlBindingSet& bindings,
                     int32_t blendMethod = IBlend::kNone)
        : IControl(plug, area, bindings, blendMethod, 1.0f) {}

    // Every TakeValueFromPlug call, in order.
    std::vector<Delivery> deliveries;
    // Mouse calls, press and release actions, renders and idle ticks in
    // order, e.g. "down 3 4", "press 3 4", "up 3 4", "release 3 4",
    // "drag 5 6 2 2", "double 1 1", "wheel 2", "hover 1 1", "leave",
    // "render", "idle".
    std::vector<std::string> events;
    int32_t renders = 0;
    // When its alpha is above 0, Render fills the control's area with it.
    IARGB fill{0, 0, 0, 0};

    // The values delivered to one binding, in order.
    std::vector<double> ValuesFor(int32_t binding) const;

    void SetDoubleClickAsPressFlag(bool on) { SetDoubleClickAsPress(on); }
    void SetOverlayFlag(bool on) { SetOverlay(on); }

    bool Render(IGraphics* graphics) override;
    void TakeValueFromPlug(double normalised, int32_t bindingIndex) override;
    void HandleMouseDown(int32_t x, int32_t y, const IMouseKeys* keys) override;
    void HandleMouseUp(int32_t x, int32_t y) override;
    void HandleDrag(int32_t x, int32_t y, int32_t dX, int32_t dY, const IMouseKeys* keys) override;
    void HandleDoubleClick(int32_t x, int32_t y, const IMouseKeys* keys) override;
    void HandleWheel(int32_t x, int32_t y, const IMouseKeys* keys, int32_t delta) override;
    void HandleHover(int32_t x, int32_t y, const IMouseKeys* keys) override;
    void HandleLeave() override;
    void IdleTick() override;
    void PressAction(int32_t x, int32_t y, const IMouseKeys* keys) override;
    void ReleaseAction(int32_t x, int32_t y) override;
};
