#pragma once
// The editor's host window object of the RTAS builds: a plain child window
// ("TemplateLocal") at the bottom of the host's plug-in window, centred
// across it, with the editor's own window inside (IGraphics::AttachToParent).
// It lives from the first view request until its process is deleted, across
// any number of editor openings.
//
// Failures of the window system are raised as the Win32 error code (a
// uint32_t): registering the class (other than "already exists") from the
// constructor, creating the child window from AttachToHostWindow. The
// process and the library catch them.
//
// Threads: the host's user-interface thread only; no lock is taken.

#include <cstdint>

#include "rtas/HostChildWindow.h"
#include "rtas/ITemplateCustomUI.h"

class IFxBase;
class IGraphics;
class ITemplateProcess;

class IFxCustomUI : public ITemplateCustomUI {
public:
    // Takes the module instance, plug-in and editor from the owner (null
    // allowed), then registers the window class.
    explicit IFxCustomUI(ITemplateProcess* owner);
    // Clears its pointers; destroys no window and unregisters no class.
    ~IFxCustomUI() override;

    bool RegisterWindowClass() override;
    bool AttachToHostWindow(void* parent) override;
    bool DetachFromHostWindow() override;
    int32_t ControlValueChanged(int32_t controlIndex, int32_t value) override;
    void IdleControls() override;
    void Redraw(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void EditorRect(int16_t* left, int16_t* top, int16_t* right, int16_t* bottom) override;
    void Reserved8(void* a, void* b, void* c, void* d) override;
    void Reserved9(void* a, void* b, void* c) override;
    void Reserved10(void* a, void* b, int32_t* out) override;

    // Where the child window goes in a host area clientWidth x clientBottom
    // for an editor width x height: at the bottom, centred (x may be
    // negative when the editor is wider than the area).
    static void ChildOrigin(int32_t clientWidth, int32_t clientBottom, int32_t editorLeft, int32_t width,
                            int32_t height, int32_t* x, int32_t* y);

    host_window::Handle ParentWindow() const { return parent_; }
    host_window::Handle ChildWindow() const { return child_; }
    void* ModuleInstanceHandle() const { return moduleInstance_; }

private:
    ITemplateProcess* owner_;
    void* moduleInstance_ = nullptr;
    host_window::Handle parent_ = nullptr;
    host_window::Handle child_ = nullptr;
    int32_t left_ = 0;
    int32_t top_ = 0;
    int32_t right_ = 0;
    int32_t bottom_ = 0;
    IFxBase* plug_ = nullptr;
    IGraphics* graphics_ = nullptr;
};

// A new custom UI for a process, or null when memory runs out.
ITemplateCustomUI* NewCustomUI(ITemplateProcess* owner);
