/*
 * Stores the addresses and message in fixed buffers at construction. On any press, it asks the
 * editor's graphics to open the main address, then the backup.
 */
#include "editor/IURLControl.h"

#include "core/IBounded.h"
#include "editor/IGraphics.h"

IURLControl::IURLControl(IFxBase* plug, const IArea& area, const char* url, const char* backupUrl,
                         const char* errorMessage)
    : IControl(plug, area, -1, IBlend::kNone, 1.0f) {
    CopyField(url_, sizeof url_, url);
    CopyField(backupUrl_, sizeof backupUrl_, backupUrl);
    CopyField(errorMessage_, sizeof errorMessage_, errorMessage);
}

bool IURLControl::Render(IGraphics*) { return true; }

void IURLControl::PressAction(int32_t, int32_t, const IMouseKeys*) {
    IGraphics* graphics = EditorGraphics(Plug());
    if (graphics == nullptr) return;
    // An empty main address, or a launch that returns false, falls through to the backup.
    if (url_[0] != 0 && graphics->LaunchURL(url_, errorMessage_, nullptr, nullptr)) return;
    if (backupUrl_[0] != 0) graphics->LaunchURL(backupUrl_, errorMessage_, nullptr, nullptr);
}
