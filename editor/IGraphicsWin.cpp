// The parts of the editor object that are the same in every build: creation,
// the module handle, value entry rules, tooltips, message boxes and the image
// readers. The Win32 windowing lives in editor/win32/, its windowless
// stand-in in editor/native/.
#include "editor/IGraphicsWin.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "core/IFxBase.h"
#include "core/IFxParameter.h"
#include "core/IFxResources.h"
#include "core/ITextBuffer.h"
#include "editor/IEditorRules.h"
#include "editor/PopupMenu.h"
#include "pixa/pixa.h"
#include "platform/Platform.h"

namespace {

HINSTANCE g_editorModuleInstance = nullptr;
bool g_editorModuleRecorded = false;

}  // namespace

void SetEditorModuleInstance(HINSTANCE instance) {
    g_editorModuleInstance = instance;
    g_editorModuleRecorded = instance != nullptr;
}

HINSTANCE EditorModuleInstance() {
#ifdef _WIN32
    if (g_editorModuleInstance == nullptr) g_editorModuleInstance = GetModuleHandleA(nullptr);
#endif
    return g_editorModuleInstance;
}

bool EditorModuleInstanceRecorded() { return g_editorModuleRecorded; }

IGraphics* CreatePlugGraphics(IFxBase* plug, int32_t width, int32_t height) {
    IGraphicsWin* graphics = new IGraphicsWin(plug, width, height);
    graphics->SetModuleInstance(EditorModuleInstance());
    graphics->SetTakeFocusOnPress(EditorModuleInstanceRecorded());
    graphics->CreateTimerWindow();
    return graphics;
}

IGraphicsWin::IGraphicsWin(IFxBase* plug, int32_t width, int32_t height) : IGraphicsRaster(plug, width, height) {
    MakeMessageClassName();
}

IGraphicsWin::~IGraphicsWin() {
    CloseEverythingWindowed();
    // The owner normally destroys the message window first; one left behind
    // would call into a deleted object at its next tick.
    DestroyMessageWindow();
    delete[] customColours_;
    customColours_ = nullptr;
}

bool IGraphicsWin::HasWindow() { return window_ != nullptr; }
HWND IGraphicsWin::WindowHandle() { return window_; }

void IGraphicsWin::DestroyTimerWindow() {
    IGraphics::DestroyTimerWindow();
    DestroyMessageWindow();
}

// --- Value entry ---

void IGraphicsWin::RequestValueEntry(IControl* control, IFxParameter* param) {
    if (control == nullptr || TextEntryOpen()) return;
    if (param != nullptr && !ValueMenuChoices(*param).empty()) {
        OpenValueMenu(control, param);
        return;
    }
    OpenTextEntry(control, param);
}

void IGraphicsWin::OpenValueMenu(IControl* control, IFxParameter* param) {
    if (control == nullptr || param == nullptr) return;
    // Item i names the i-th value the parameter can show; a parameter whose
    // texts leave a value unnamed gets no menu (see ValueMenuChoices).
    const std::vector<double> choices = ValueMenuChoices(*param);
    if (choices.empty()) return;
    PopupMenu* menu = NewPopupMenu();
    if (menu == nullptr) return;
    for (double value : choices) {
        const ITextBuffer text(param->ValueTextFor(value));
        menu->AddItem(&text, false);
    }
    const int32_t chosen = menu->Track(WindowHandle());
    delete menu;
    if (chosen > 0 && chosen <= int32_t(choices.size()))
        control->TakeValueFromUser(param->AsNormalized(choices[size_t(chosen - 1)]), 0);
}

void IGraphicsWin::DeliverEntry(IControl* control, IFxParameter* param, int32_t mode, const char* text) {
    if (control == nullptr) return;
    const ITextBuffer typed(text);
    if (mode == kDeliverValue && param != nullptr) {
        // The typed value is sent; the binding also keeps the text, which a
        // text-entry control shows. Text that means no value of the
        // parameter changes nothing.
        double value = 0.0;
        if (EntryValueForText(*param, text, &value)) {
            control->Bindings().SetText(0, &typed);
            control->TakeValueFromUser(param->AsNormalized(value), 0);
        }
    } else if (mode == kDeliverText) {
        control->TakeTextFromUser(&typed, 0);
    }
    control->SetRedrawPending();
}

// --- Tooltips ---

void IGraphicsWin::RegisterTooltip(IControl* control, const ITextBuffer* text) {
    if (control == nullptr) return;
    AddTool(text, control->Area(), control->Bindings().ResolveParamIndex(0));
}

// --- Messages ---

int32_t IGraphicsWin::ShowMessage(const ITextBuffer* caption, const ITextBuffer* text, ITextBuffer*, int32_t type) {
    return platform::ShowMessageBox(caption ? caption->Get() : "", text ? text->Get() : "", uint32_t(type),
                                    HostTopWindow());
}

// --- Image readers ---

namespace {

// The resource folder, a backslash and the name; empty without a folder.
std::string ResourcePath(IFxBase* plug, const char* name) {
    IFxResources* resources = plug ? plug->Resources() : nullptr;
    if (resources == nullptr || name == nullptr) return std::string();
    char folder[260] = {0};
    resources->ResourceFolder(folder);
    folder[sizeof(folder) - 1] = 0;
    if (folder[0] == 0) return std::string();
    return std::string(folder) + "\\" + name;
}

}  // namespace

PIXA_IBitmap* IGraphicsWin::ReadPNG(int32_t, const char* name) {
    const std::string path = ResourcePath(plug_, name);
    return path.empty() ? nullptr : PIXA_LoadPNG(path.c_str());
}

PIXA_IBitmap* IGraphicsWin::ReadIconFile(int32_t, int32_t size, const char* name) {
    const std::string path = ResourcePath(plug_, name);
    return path.empty() ? nullptr : PIXA_LoadIcon(path.c_str(), size);
}
