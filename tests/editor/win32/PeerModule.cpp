// A second module holding its own copy of the editor, as a second plug-in
// module in one host does (the equaliser's and the compressor's RTAS modules
// in Pro Tools). Neither records a module handle, so both register their
// editor window classes with the host executable's handle.
#include <windows.h>

#include <memory>

#include "editor/IGraphicsWin.h"
#include "tests/support/TestPlug.h"

namespace {

std::unique_ptr<TestPlug> g_plug;

}  // namespace

extern "C" __declspec(dllexport) const char* PeerEditorClassName() { return IGraphicsWin::EditorWindowClassName(); }

extern "C" __declspec(dllexport) HWND PeerOpenEditor(HWND parent) {
    g_plug = std::make_unique<TestPlug>(1);
    IGraphics* editor = CreatePlugGraphics(g_plug.get(), 100, 50);
    g_plug->BindGraphics(editor);
    return editor->AttachToParent(parent);
}

extern "C" __declspec(dllexport) void PeerCloseEditor() {
    if (IGraphics* editor = EditorGraphics(g_plug.get())) {
        editor->DetachFromParent();
        editor->DestroyTimerWindow();
    }
    g_plug.reset();
}
