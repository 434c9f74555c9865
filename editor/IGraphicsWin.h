#pragma once
// The editor object every plug-in instance gets (CreatePlugGraphics). It will
// carry the Windows editor window, its timers, text drawing and dialogs; for
// now it has no window: the window operations report that none exists, the
// dialogs decline, text draws nothing and queued values wait for a flush.
// Bitmaps are read from the plug-in's resource folder.

#include "editor/IGraphicsRaster.h"

class IGraphicsWin : public IGraphicsRaster {
public:
    IGraphicsWin(IFxBase* plug, int32_t width, int32_t height);
    ~IGraphicsWin() override;

    bool BlitToDevice(HDC device, const IArea* area) override;
    bool PresentArea(const IArea* area) override;
    bool RenderText(ITextStyle* style, const char* text, const IArea* area) override;
    int32_t TextWidth(ITextStyle* style, const char* text) override;
    void ResizeEditor(int32_t width, int32_t height) override;
    void RequestValueEntry(IControl* control, IFxParameter* param) override;
    void RegisterTooltip(IControl* control, const ITextBuffer* text) override;
    void HostExecutableFolder(ITextBuffer* out) override;
    void ModuleFolder(ITextBuffer* out) override;
    bool ChooseFile(ITextBuffer* out, ITextBuffer* prompt, int32_t action, const char* directory,
                    const char* extensions) override;
    void ChooseSaveFile(ITextBuffer* file, ITextBuffer* prompt, int32_t flags, const char* directory,
                        const char* extensions) override;
    bool ChooseColour(IARGB* colour, const char* title) override;
    bool LaunchURL(const char* url, const char* caption, const char* confirmText, const char* errorText) override;
    HWND AttachToParent(HWND parent) override;
    void DetachFromParent() override;
    HWND WindowHandle() override;
    void HideCursorSaving() override;
    void RestoreCursor() override;
    PopupMenu* NewPopupMenu() override;
    int32_t ShowMessage(const ITextBuffer* caption, const ITextBuffer* text, ITextBuffer* reply,
                        int32_t type) override;
    // The resource folder, a backslash and the name, read as PNG; null when
    // there is no folder or the file cannot be read or decoded.
    PIXA_IBitmap* ReadPNG(int32_t id, const char* name) override;
    PIXA_IBitmap* ReadIconFile(int32_t id, int32_t size, const char* name) override;
    PIXA_IBitmap* ReadModuleIcon(int32_t id, int32_t size, const char* path) override;

    void SetModuleInstance(HINSTANCE instance) { moduleInstance_ = instance; }
    HINSTANCE ModuleInstance() const { return moduleInstance_; }

private:
    HINSTANCE moduleInstance_ = nullptr;
};

// The module handle with which editors register their windows. The VST entry
// point records the module's own handle; without one, the host executable's
// handle is taken (always so in the RTAS builds) and kept.
void SetEditorModuleInstance(HINSTANCE instance);
HINSTANCE EditorModuleInstance();
