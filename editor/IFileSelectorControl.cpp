/*
 * Runs the modal dialog inside PressAction and uses state_ to tie it to drawing. The state is
 * kDialogOpen while the dialog runs, so the timer's redraws through Render show the pressed frame.
 * It is then kDialogClosed until NeedsRedraw reports it once and returns it to kIdle.
 */
#include "editor/IFileSelectorControl.h"

#include "editor/IGraphics.h"

IFileSelectorControl::IFileSelectorControl(IFxBase* plug, const IArea& area, int32_t paramIndex,
                                           const IBitmapStrip& strip, int32_t action, const char* directory,
                                           const char* extensions)
    : IControl(plug, area, paramIndex, IBlend::kNone, 1.0f),
      strip_(strip),
      directory_(directory ? directory : ""),
      extensions_(extensions ? extensions : ""),
      action_(action) {}

bool IFileSelectorControl::Render(IGraphics* graphics) {
    if (state_ != kDialogOpen || graphics == nullptr) return true;
    const IBlend blend = Blend();
    IGraphics::DrawStripFrame(strip_.frames > 1 ? 2 : 1, graphics, &strip_, &Area(), &blend);
    return true;
}

bool IFileSelectorControl::NeedsRedraw() {
    if (IControl::NeedsRedraw()) return true;
    // A closed dialog is reported once and reset, so the next pass draws nothing over the area.
    if (state_ != kDialogClosed) return false;
    state_ = kIdle;
    return true;
}

void IFileSelectorControl::PressAction(int32_t, int32_t, const IMouseKeys*) {
    IGraphics* graphics = EditorGraphics(Plug());
    if (graphics == nullptr) return;
    state_ = kDialogOpen;
    MarkDirty(false);
    ITextBuffer noPrompt;
    // A cancelled dialog leaves the chosen file empty and still toggles.
    graphics->ChooseFile(&chosen_, &noPrompt, action_, directory_.Get(), extensions_.Get());
    // 0 becomes 1; 1 becomes 2 and then 0; 0.5 becomes 1.5 and then 0.
    Bindings().SetValue(0, Bindings().Value(0) + 1.0);
    if (Bindings().Value(0) > 1.0) Bindings().SetValue(0, 0.0);
    state_ = kDialogClosed;
    MarkDirty(true);
}
