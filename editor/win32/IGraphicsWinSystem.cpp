// What the editor asks of the system beyond its window: the file and colour
// dialogs, the browser, folders, the host's top-level window and icons of
// executable files. Every dialog, message box and browser call goes through
// the modal calls of platform/Modal.h.
#include <cstring>
#include <memory>
#include <string>

#include "core/ITextBuffer.h"
#include "editor/IEditorRules.h"
#include "editor/IGraphicsWin.h"
#include "pixa/pixa.h"
#include "platform/Modal.h"
#include "platform/Platform.h"

namespace {

constexpr size_t kDialogPathSize = 256;  // the dialogs' file buffer; 255 characters
constexpr int32_t kMaxParentChain = 256; // a host's window nesting never comes near

void CopyCut(char* out, size_t outSize, const char* text) {
    out[0] = 0;
    if (text == nullptr) return;
    std::strncpy(out, text, outSize - 1);
    out[outSize - 1] = 0;
}

// The folder a dialog starts in: the given one, else the host's.
void InitialFolder(IGraphicsWin* editor, const char* directory, char* out) {
    if (directory != nullptr && directory[0] != 0) {
        CopyCut(out, kDialogPathSize, directory);
        return;
    }
    ITextBuffer folder;
    editor->HostExecutableFolder(&folder);
    CopyCut(out, kDialogPathSize, folder.Get());
}

void ApplyFilter(const IFileFilter& filter, OPENFILENAMEA* request) {
    if (filter.IsEmpty()) return;
    request->lpstrFilter = filter.filter;
    request->lpstrDefExt = filter.defaultExtension;
}

// A file dialog's request over the caller's path buffer (kDialogPathSize
// characters) and initial folder, with the filter when there is one.
OPENFILENAMEA FileRequest(HWND owner, char* path, const char* folder, const IFileFilter& filter) {
    OPENFILENAMEA request;
    std::memset(&request, 0, sizeof request);
    request.lStructSize = sizeof request;
    request.hwndOwner = owner;
    request.lpstrFile = path;
    request.nMaxFile = kDialogPathSize - 1;
    request.lpstrInitialDir = folder[0] != 0 ? folder : nullptr;
    ApplyFilter(filter, &request);
    return request;
}

UINT_PTR CALLBACK ColourDialogHook(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG && lParam != 0) {
        const CHOOSECOLORA* request = reinterpret_cast<const CHOOSECOLORA*>(lParam);
        if (request->lCustData != 0) SetWindowTextA(dialog, reinterpret_cast<const char*>(request->lCustData));
    }
    return 0;
}

}  // namespace

bool IGraphicsWin::ChooseFile(ITextBuffer* out, ITextBuffer*, int32_t action, const char* directory,
                              const char* extensions) {
    if (out != nullptr) out->Set("");
    if (window_ == nullptr) return false;
    char folder[kDialogPathSize];
    InitialFolder(this, directory, folder);
    char file[kDialogPathSize] = {0};
    const IFileFilter filter(extensions);
    OPENFILENAMEA request = FileRequest(window_, file, folder, filter);
    const platform::ModalCalls& calls = platform::CurrentModalCalls();
    BOOL chosen;
    if (action == 1) {
        request.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
        chosen = calls.saveFileDialog(&request);
    } else {
        request.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
        chosen = calls.openFileDialog(&request);
    }
    file[kDialogPathSize - 1] = 0;
    if (!chosen || file[0] == 0) return false;
    if (out != nullptr) out->Set(file);
    return true;
}

void IGraphicsWin::ChooseSaveFile(ITextBuffer* file, ITextBuffer*, int32_t, const char* directory,
                                  const char* extensions) {
    if (file == nullptr) return;
    char folder[kDialogPathSize];
    InitialFolder(this, directory, folder);
    char path[kDialogPathSize];
    CopyCut(path, sizeof path, file->Get());
    const IFileFilter filter(extensions);
    OPENFILENAMEA request = FileRequest(window_, path, folder, filter);
    request.Flags = OFN_OVERWRITEPROMPT;
    const BOOL chosen = platform::CurrentModalCalls().saveFileDialog(&request);
    path[kDialogPathSize - 1] = 0;
    file->Set(chosen ? path : "");
}

bool IGraphicsWin::ChooseColour(IARGB* colour, const char* title) {
    if (window_ == nullptr || colour == nullptr) return false;
    // The person's custom colours stay from one dialog to the next.
    if (customColours_ == nullptr) customColours_ = new uint32_t[16]();
    CHOOSECOLORA request;
    std::memset(&request, 0, sizeof request);
    request.lStructSize = sizeof request;
    request.hwndOwner = window_;
    request.rgbResult = RGB(colour->R & 0xFF, colour->G & 0xFF, colour->B & 0xFF);
    request.lpCustColors = reinterpret_cast<COLORREF*>(customColours_);
    request.lCustData = reinterpret_cast<LPARAM>(title);
    request.lpfnHook = ColourDialogHook;
    request.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ENABLEHOOK | CC_SOLIDCOLOR | CC_ANYCOLOR;
    if (!platform::CurrentModalCalls().colourDialog(&request)) return false;
    colour->R = GetRValue(request.rgbResult);
    colour->G = GetGValue(request.rgbResult);
    colour->B = GetBValue(request.rgbResult);
    return true;
}

bool IGraphicsWin::LaunchURL(const char* url, const char* caption, const char* confirmText, const char* errorText) {
    // Only web addresses: a layout that names a file or a program opens nothing.
    if (!IsWebAddress(url)) return false;
    if (confirmText != nullptr && platform::ShowMessageBox(caption, confirmText, MB_YESNO, window_) != IDYES)
        return false;
    const platform::ModalCalls& calls = platform::CurrentModalCalls();
    if (calls.isOnline() && calls.openInBrowser(window_, url) > 32) return true;
    if (errorText != nullptr) platform::ShowMessageBox(caption, errorText, MB_OK, window_);
    return false;
}

void IGraphicsWin::FolderOfModule(HINSTANCE module, ITextBuffer* out) {
    if (out == nullptr) return;
    out->Set("");
    // Larger than the dialogs' paths: a cut path would name the wrong folder,
    // so a path that does not fit counts as none.
    char path[1024] = {0};
    const DWORD length = GetModuleFileNameA(module, path, sizeof path);
    if (length == 0 || length >= sizeof path) return;
    FolderOfPath(path, out);
}

void IGraphicsWin::HostExecutableFolder(ITextBuffer* out) { FolderOfModule(nullptr, out); }
void IGraphicsWin::ModuleFolder(ITextBuffer* out) { FolderOfModule(moduleInstance_, out); }

HWND IGraphicsWin::HostTopWindow() {
    if (hostTopWindow_ == nullptr && parent_ != nullptr) {
        HWND top = parent_;
        for (int32_t i = 0; i < kMaxParentChain; ++i) {
            HWND up = GetParent(top);
            if (up == nullptr) break;
            top = up;
        }
        hostTopWindow_ = top;
    }
    // A host window closed since is no owner any more.
    return (hostTopWindow_ != nullptr && IsWindow(hostTopWindow_)) ? hostTopWindow_ : nullptr;
}

namespace {

// The first icon group of a module loaded as data, as a resource name.
struct FirstGroup {
    bool found = false;
    std::string name;  // a string name, or empty with id
    LPCSTR id = nullptr;
};

BOOL CALLBACK TakeFirstGroup(HMODULE, LPCSTR, LPSTR name, LONG_PTR context) {
    FirstGroup* first = reinterpret_cast<FirstGroup*>(context);
    first->found = true;
    if (IS_INTRESOURCE(name)) {
        first->id = name;
    } else {
        first->name = name;
    }
    return FALSE;  // the first is enough
}

// The bytes of a resource, valid while the module stays loaded.
bool ResourceBytes(HMODULE module, LPCSTR name, LPCSTR type, const void** data, DWORD* size) {
    HRSRC resource = FindResourceA(module, name, type);
    if (resource == nullptr) return false;
    HGLOBAL loaded = LoadResource(module, resource);
    *data = loaded ? LockResource(loaded) : nullptr;
    *size = SizeofResource(module, resource);
    return *data != nullptr && *size > 0;
}

PIXA_MemBitmap* FirstModuleIcon(HMODULE module, int32_t size) {
    FirstGroup first;
    EnumResourceNamesA(module, RT_GROUP_ICON, TakeFirstGroup, reinterpret_cast<LONG_PTR>(&first));
    if (!first.found) return nullptr;
    const void* group = nullptr;
    DWORD groupSize = 0;
    LPCSTR groupName = first.name.empty() ? first.id : first.name.c_str();
    if (!ResourceBytes(module, groupName, RT_GROUP_ICON, &group, &groupSize)) return nullptr;
    const int id = LookupIconIdFromDirectoryEx(static_cast<PBYTE>(const_cast<void*>(group)), TRUE, size, size,
                                               LR_DEFAULTCOLOR);
    if (id == 0) return nullptr;
    const void* image = nullptr;
    DWORD imageSize = 0;
    if (!ResourceBytes(module, MAKEINTRESOURCEA(id), RT_ICON, &image, &imageSize)) return nullptr;
    std::unique_ptr<PIXA_MemBitmap> bitmap(PIXA_DecodeIconImage(image, imageSize));
    if (!bitmap || size <= 0 || (bitmap->Width() == size && bitmap->Height() == size)) return bitmap.release();
    return PIXA_ScaledCopy(bitmap.get(), size, size);
}

}  // namespace

PIXA_IBitmap* IGraphicsWin::ReadModuleIcon(int32_t, int32_t size, const char* path) {
    if (path == nullptr || path[0] == 0) return nullptr;
    HMODULE module = LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (module == nullptr) return nullptr;
    PIXA_MemBitmap* icon = FirstModuleIcon(module, size);
    FreeLibrary(module);
    return icon;
}
