// A second module holding its own copy of the editor, as a second plug-in
// module in one host does (the equaliser's and the compressor's RTAS modules
// in Pro Tools). Neither records a module handle, so both register their
// editor window classes with the host executable's handle. It can also make
// an editor as a VST module does, with its own module handle.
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

// Whether an editor made with this module's own handle (as the VST entry point
// records it) gets its message window, and that window hands queued values
// to the plug-in while pump (the caller's message pump, for so many ms) runs;
// gives up after two seconds.
extern "C" __declspec(dllexport) bool PeerMessageWindowWithOwnHandle(void (*pump)(int32_t)) {
    HMODULE self = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&PeerMessageWindowWithOwnHandle), &self);
    SetEditorModuleInstance(self);
    TestPlug plug(1);
    auto* editor = static_cast<IGraphicsWin*>(CreatePlugGraphics(&plug, 100, 50));
    plug.BindGraphics(editor);
    SetEditorModuleInstance(nullptr);
    bool delivered = false;
    if (editor->ModuleInstance() == self && editor->MessageWindowHandle() != nullptr) {
        editor->QueueValueFromEditor(0, 1.0);
        for (int32_t round = 0; round < 100 && !delivered; ++round) {
            pump(20);
            delivered = editor->QueuedValues().empty() && !plug.events.empty();
        }
    }
    editor->DestroyTimerWindow();
    return delivered;
}
