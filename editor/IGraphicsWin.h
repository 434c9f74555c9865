#pragma once
// The editor every plug-in instance gets (CreatePlugGraphics): the raster
// editor plus everything that needs the Win32 windowing system.
//
// - The editor window: a child of the window the host gives (AttachToParent),
//   showing the back buffer and turning mouse and key messages into the
//   editor's dispatch operations. Its timer (id 2, every 1000 / 24 ms = 41 ms)
//   repaints the controls that changed. DetachFromParent or WM_CLOSE ends it.
// - The message window "IFxMsg": a message-only window of the editor's own
//   class, alive from CreateTimerWindow to DestroyTimerWindow (or the
//   destructor), whose timer hands values the editor queued to the plug-in.
// - The value box laid over a control (a subclassed EDIT control), the value
//   menu of a parameter's display texts, tooltips, the open, save and colour
//   dialogs, opening web addresses, message boxes on the host's top-level
//   window, folder queries and the image readers.
// - Text drawn with GDI onto the back buffer's device context.
//
// Every modal call (dialogs, message boxes, the browser) goes through the
// table of platform/Modal.h, which tests replace.
//
// Natively the same class is windowless: AttachToParent returns null, no text
// is drawn or measured, the dialogs decline and queued values wait for an
// explicit flush. The portable rules (typed values, file filters, web
// addresses, folders) live in editor/IEditorRules.h and run in every build.
//
// Threads: the host's GUI thread for everything here (window procedures,
// timers, attach and detach). Values reach the controls from other threads
// through IGraphics without touching anything of this class.

#include <cstdint>

#include "editor/IGraphicsRaster.h"
#include "editor/ITextStyle.h"
#include "editor/IWindowTypes.h"

class ITextBuffer;

class IGraphicsWin : public IGraphicsRaster {
public:
    // Id of both timers, and of the value box among the editor window's children.
    static constexpr uintptr_t kTimerId = 2;
    static constexpr int32_t kTextEntryId = 99;
    // Longest text the value box hands on (WM_GETTEXT into 32 bytes).
    static constexpr int32_t kTextEntryMax = 31;
    enum EntryDelivery : int32_t { kDeliverText = 0, kDeliverValue = 1, kDeliverNone = 3 };

    // Creates no window; names the message window's class after a new UUID.
    IGraphicsWin(IFxBase* plug, int32_t width, int32_t height);
    // Closes the value box, the tooltips and the editor window (giving back
    // its class use), shows a cursor hidden by a drag again, destroys the
    // message window if the owner has not, frees the custom colours.
    ~IGraphicsWin() override;

    // --- IGraphics operations, in the interface order ---
    // Copies area of the back buffer to device, then IFxBase::EditorDrawn.
    bool BlitToDevice(HDC device, const IArea* area) override;
    // Copies area to the window: on the paint's device context while a
    // WM_PAINT is handled, otherwise on the window's own.
    bool PresentArea(const IArea* area) override;
    // Draws text in style into area of the back buffer: one line, vertically
    // centred, not clipped, ampersands literal. A null text draws nothing and
    // succeeds; false when DrawTextA fails or there is no back buffer.
    bool RenderText(ITextStyle* style, const char* text, const IArea* area) override;
    // Width in pixels of text in style, measured on the editor window (the
    // screen while detached); 0 natively.
    int32_t TextWidth(ITextStyle* style, const char* text) override;
    // New size for the editor, its back buffer and window, and the window's
    // parent and grandparent when they are child windows; drops the capture.
    void ResizeEditor(int32_t width, int32_t height) override;
    bool HasWindow() override;
    // Opens the value menu when param's display texts name every value it
    // can show (ValueMenuChoices), else the value box; nothing without a
    // control or while a box is open.
    void RequestValueEntry(IControl* control, IFxParameter* param) override;
    void RegisterTooltip(IControl* control, const ITextBuffer* text) override;
    void HostExecutableFolder(ITextBuffer* out) override;
    void ModuleFolder(ITextBuffer* out) override;
    // Open (action 0) or save (1) dialog; out = the full path, empty and
    // false when cancelled or detached. The prompt is not used.
    bool ChooseFile(ITextBuffer* out, ITextBuffer* prompt, int32_t action, const char* directory,
                    const char* extensions) override;
    // Save dialog proposing file's text; file = the chosen path, empty when
    // cancelled. The prompt and flags are not used.
    void ChooseSaveFile(ITextBuffer* file, ITextBuffer* prompt, int32_t flags, const char* directory,
                        const char* extensions) override;
    // Colour dialog titled title, starting at colour; its R, G, B become the
    // choice (A unchanged). False when cancelled or detached.
    bool ChooseColour(IARGB* colour, const char* title) override;
    // Opens a web address ("http://" or "https://" only) in the browser,
    // after a yes/no question when confirmText is given; errorText, when
    // given, is shown when it cannot be opened. True when the browser took it.
    bool LaunchURL(const char* url, const char* caption, const char* confirmText, const char* errorText) override;
    // Opens the editor window in parent (moving it when already open); its
    // handle, or null when it could not be made.
    HWND AttachToParent(HWND parent) override;
    void CreateTimerWindow() override;
    // Drops the queued values and destroys the message window.
    void DestroyTimerWindow() override;
    // Closes the value box, the tooltips and the editor window; a drag in
    // progress loses its capture and a hidden cursor comes back.
    void DetachFromParent() override;
    HWND WindowHandle() override;
    void HideCursorSaving() override;
    void RestoreCursor() override;
    // A new Win32PopupMenu the caller owns; null natively.
    PopupMenu* NewPopupMenu() override;
    // Message box owned by the host's top-level window (none before the
    // editor was first attached); its answer. The reply is not used.
    int32_t ShowMessage(const ITextBuffer* caption, const ITextBuffer* text, ITextBuffer* reply,
                        int32_t type) override;
    // The resource folder, a backslash and name, read as PNG; null when there
    // is no folder or the file cannot be read or decoded.
    PIXA_IBitmap* ReadPNG(int32_t id, const char* name) override;
    // The same path read as an icon file, the image nearest size.
    PIXA_IBitmap* ReadIconFile(int32_t id, int32_t size, const char* name) override;
    // The first icon of an executable file at path, size by size; null natively.
    PIXA_IBitmap* ReadModuleIcon(int32_t id, int32_t size, const char* path) override;

    // Mouse-message flags (MK_LBUTTON, MK_RBUTTON, MK_SHIFT, MK_CONTROL) and
    // whether Alt is down now.
    static IMouseKeys DecodeMouseKeys(uintptr_t flags);

    // --- Value entry ---
    // The value box over control's area, holding binding 0's text, all of it
    // selected, with the keyboard focus. A committed entry reaches a control
    // with a parameter as a value (EntryValueForText), any other as text.
    void OpenTextEntry(IControl* control, IFxParameter* param);
    // Hands the typed text (at most 31 characters) on and closes the box.
    void CommitTextEntry();
    // Closes the box without handing anything on.
    void CloseTextEntry();
    // A menu at the mouse of the values ValueMenuChoices gives, by their
    // display texts; the chosen one is sent. Nothing when it gives none.
    void OpenValueMenu(IControl* control, IFxParameter* param);
    bool TextEntryOpen() const { return textEntry_ != nullptr; }
    HWND TextEntryHandle() const { return textEntry_; }
    IControl* EditedControl() const { return editedControl_; }
    int32_t EntryDeliveryMode() const { return entryDelivery_; }

    // --- Tooltips ---
    void CreateTooltipWindow();
    void AddTool(const ITextBuffer* text, const IArea& area, int32_t id);
    HWND TooltipHandle() const { return tooltip_; }

    // --- Windows, module and host ---
    HWND MessageWindowHandle() const { return messageWindow_; }
    const char* MessageWindowClassName() const { return messageClassName_; }
    // The host's top-level window, found from the parent once and kept; null
    // before the editor was first attached.
    HWND HostTopWindow();
    // out = the folder of module's file (null: the host executable), with
    // its final backslash; empty when it cannot be had.
    static void FolderOfModule(HINSTANCE module, ITextBuffer* out);
    void SetModuleInstance(HINSTANCE instance) { moduleInstance_ = instance; }
    HINSTANCE ModuleInstance() const { return moduleInstance_; }
    // Whether a press in the editor window takes the keyboard focus (the VST
    // builds) or leaves it to the host (the RTAS builds).
    void SetTakeFocusOnPress(bool take) { takeFocusOnPress_ = take; }
    bool TakesFocusOnPress() const { return takeFocusOnPress_; }
    // Colour last set on the back buffer's device context.
    const IARGB& TextColourCache() const { return textColour_; }
    // Number of editor windows of this module holding its window class.
    static int32_t EditorClassUses();

#ifdef _WIN32
    static LRESULT CALLBACK EditorWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK MessageWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK TextEntryProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam);
    // The editor window class of this module: "IFxWndClass" followed by the
    // address of this module's code, so two of our modules in one host (both
    // registering with the host executable's handle) never share a class.
    static const char* EditorWindowClassName();
#endif

private:
#ifdef _WIN32
    LRESULT HandleEditorMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool TextEntryTakesMessage(HWND window, UINT message, LPARAM lParam);
    void Paint(HWND window);
    void DestroyEditorWindow();
    void GiveBackEditorClass();
    void ForgetDestroyedWindow();
    void DestroyTooltipWindow();
    void ReleaseMouse();
#endif
    void CloseEverythingWindowed();
    void DestroyMessageWindow();
    void MakeMessageClassName();
    static void DeliverEntry(IControl* control, IFxParameter* param, int32_t mode, const char* text);

    IARGB textColour_{255, 0, 0, 0};
    HINSTANCE moduleInstance_ = nullptr;
    HWND window_ = nullptr;
    bool holdsClassUse_ = false;  // one use of the editor window class, until given back
    HWND textEntry_ = nullptr;
    IControl* editedControl_ = nullptr;
    IFxParameter* editedParam_ = nullptr;
    void* previousEntryProc_ = nullptr;
    int32_t entryDelivery_ = kDeliverNone;
    bool takeFocusOnPress_ = true;
    uint32_t* customColours_ = nullptr;  // 16 COLORREF, kept across colour dialogs
    HWND parent_ = nullptr;
    HWND hostTopWindow_ = nullptr;
    HWND tooltip_ = nullptr;
    HWND messageWindow_ = nullptr;
    char messageClassName_[128] = {0};
    HFONT entryFont_ = nullptr;  // made with the first value box, freed with the editor
    HDC paintDevice_ = nullptr;  // the paint's device context while a WM_PAINT is handled
    HDC textColourDevice_ = nullptr;  // the device context textColour_ describes
};

// The module handle with which editors register their windows. The VST entry
// point records the module's own handle: its editors then also take the
// keyboard focus on a press. Without a recorded handle (the RTAS builds) the
// host executable's handle is taken and kept, and the focus is left to the
// host. Recording null forgets the handle.
void SetEditorModuleInstance(HINSTANCE instance);
HINSTANCE EditorModuleInstance();
bool EditorModuleInstanceRecorded();
