#pragma once
// An area that runs the open or save dialog when pressed and announces every
// dialog, chosen or cancelled, by toggling its parameter (0 becomes 1, any
// value above 0 becomes 0). While the dialog is open it shows its strip's
// pressed frame: the editor's timer keeps redrawing during the modal dialog.
// The chosen path (empty when cancelled) stays in the control.
//
// Threads: GUI thread.

#include "core/ITextBuffer.h"
#include "editor/IControl.h"

class IFileSelectorControl : public IControl {
public:
    enum Action : int32_t { kOpen = 0, kSave = 1 };
    enum State : int32_t { kIdle = 0, kDialogOpen = 1, kDialogClosed = 2 };

    // extensions: without dots, separated by blanks ("wav aif"); null texts
    // give empty buffers.
    IFileSelectorControl(IFxBase* plug, const IArea& area, int32_t paramIndex, const IBitmapStrip& strip,
                         int32_t action, const char* directory, const char* extensions);

    // While the dialog is open: the strip's second frame (its only one when
    // it has one) over the area. Otherwise nothing.
    bool Render(IGraphics* graphics) override;
    // Dirty, or once more right after a dialog (to take the pressed look away).
    bool NeedsRedraw() override;
    // Any button; nothing without a plug-in or editor.
    void PressAction(int32_t x, int32_t y, const IMouseKeys* keys) override;

    const char* ChosenFile() const { return chosen_.Get(); }
    int32_t DialogState() const { return state_; }
    const IBitmapStrip& Strip() const { return strip_; }

private:
    IBitmapStrip strip_;
    ITextBuffer directory_;
    ITextBuffer chosen_;
    ITextBuffer extensions_;
    int32_t action_;
    int32_t state_ = kIdle;
};
