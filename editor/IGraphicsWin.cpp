#include "editor/IGraphicsWin.h"

#include <string>

#include "core/IFxBase.h"
#include "core/IFxResources.h"
#include "core/ITextBuffer.h"
#include "pixa/pixa.h"
#include "platform/Platform.h"

namespace {

HINSTANCE g_editorModuleInstance = nullptr;

}  // namespace

void SetEditorModuleInstance(HINSTANCE instance) { g_editorModuleInstance = instance; }

HINSTANCE EditorModuleInstance() {
#ifdef _WIN32
    if (g_editorModuleInstance == nullptr) g_editorModuleInstance = GetModuleHandleA(nullptr);
#endif
    return g_editorModuleInstance;
}

IGraphics* CreatePlugGraphics(IFxBase* plug, int32_t width, int32_t height) {
    IGraphicsWin* graphics = new IGraphicsWin(plug, width, height);
    graphics->SetModuleInstance(EditorModuleInstance());
    graphics->CreateTimerWindow();
    return graphics;
}

IGraphicsWin::IGraphicsWin(IFxBase* plug, int32_t width, int32_t height) : IGraphicsRaster(plug, width, height) {}

IGraphicsWin::~IGraphicsWin() = default;

bool IGraphicsWin::BlitToDevice(HDC, const IArea*) { return true; }
bool IGraphicsWin::PresentArea(const IArea*) { return true; }
bool IGraphicsWin::RenderText(ITextStyle*, const char*, const IArea*) { return false; }
int32_t IGraphicsWin::TextWidth(ITextStyle*, const char*) { return 0; }

void IGraphicsWin::ResizeEditor(int32_t width, int32_t height) {
    IGraphics::ResizeEditor(width, height);
    ResizeBackBuffer(width, height);
}

void IGraphicsWin::RequestValueEntry(IControl*, IFxParameter*) {}
void IGraphicsWin::RegisterTooltip(IControl*, const ITextBuffer*) {}

void IGraphicsWin::HostExecutableFolder(ITextBuffer* out) {
    if (out) out->Set("");
}

void IGraphicsWin::ModuleFolder(ITextBuffer* out) {
    if (out) out->Set("");
}

bool IGraphicsWin::ChooseFile(ITextBuffer*, ITextBuffer*, int32_t, const char*, const char*) { return false; }
void IGraphicsWin::ChooseSaveFile(ITextBuffer*, ITextBuffer*, int32_t, const char*, const char*) {}
bool IGraphicsWin::ChooseColour(IARGB*, const char*) { return false; }
bool IGraphicsWin::LaunchURL(const char*, const char*, const char*, const char*) { return false; }
HWND IGraphicsWin::AttachToParent(HWND) { return nullptr; }
void IGraphicsWin::DetachFromParent() {}
HWND IGraphicsWin::WindowHandle() { return nullptr; }
void IGraphicsWin::HideCursorSaving() {}
void IGraphicsWin::RestoreCursor() {}
PopupMenu* IGraphicsWin::NewPopupMenu() { return nullptr; }

int32_t IGraphicsWin::ShowMessage(const ITextBuffer* caption, const ITextBuffer* text, ITextBuffer*, int32_t type) {
    return platform::ShowMessageBox(caption ? caption->Get() : "", text ? text->Get() : "", uint32_t(type));
}

PIXA_IBitmap* IGraphicsWin::ReadPNG(int32_t, const char* name) {
    IFxResources* resources = plug_ ? plug_->Resources() : nullptr;
    if (resources == nullptr || name == nullptr) return nullptr;
    char folder[260] = {0};
    resources->ResourceFolder(folder);
    folder[sizeof(folder) - 1] = 0;
    if (folder[0] == 0) return nullptr;
    const std::string path = std::string(folder) + "\\" + name;
    return PIXA_LoadPNG(path.c_str());
}

PIXA_IBitmap* IGraphicsWin::ReadIconFile(int32_t, int32_t, const char*) { return nullptr; }
PIXA_IBitmap* IGraphicsWin::ReadModuleIcon(int32_t, int32_t, const char*) { return nullptr; }
