/*
 * Gives the host a child window for the plug-in's editor. The constructor takes the module
 * instance, plug-in and editor from its owning process, or the last module instance seen when
 * there is no owner, then registers the window class. EditorRect must run before
 * AttachToHostWindow, because the rectangle it stores sets the child's size. Attaching creates the
 * child at the bottom of the host window and puts the editor into it; detaching undoes both.
 */
#include "rtas/IFxCustomUI.h"

#include <algorithm>
#include <new>

#include "core/IFxBase.h"
#include "editor/IGraphics.h"
#include "rtas/ITemplateProcess.h"

namespace {

// The module instance last taken from an owner, for custom UIs without one.
void* gLastModuleInstance = nullptr;

// Clamps a pixel size into int16_t: 40000 gives 32767 and -5 gives 0.
int16_t Extent(int32_t pixels) { return int16_t(std::clamp(pixels, 0, int32_t(INT16_MAX))); }

}  // namespace

// The nothrow form yields null only when allocation fails; an error code thrown by the constructor
// still propagates to the caller.
ITemplateCustomUI* NewCustomUI(ITemplateProcess* owner) { return new (std::nothrow) IFxCustomUI(owner); }

IFxCustomUI::IFxCustomUI(ITemplateProcess* owner) : owner_(owner) {
    if (owner_ != nullptr) {
        moduleInstance_ = owner_->ModuleInstance();
        gLastModuleInstance = moduleInstance_;
        plug_ = owner_->Plug();
        graphics_ = owner_->PlugGraphics();
    } else {
        // Null when no custom UI with an owner has been made yet.
        moduleInstance_ = gLastModuleInstance;
    }
    RegisterWindowClass();
}

IFxCustomUI::~IFxCustomUI() {
    owner_ = nullptr;
    plug_ = nullptr;
    graphics_ = nullptr;
    parent_ = nullptr;
    child_ = nullptr;
}

bool IFxCustomUI::RegisterWindowClass() {
    const uint32_t error = host_window::RegisterTemplateClass(moduleInstance_);
    // A class that is already registered counts as success, so every instance after the first also
    // succeeds.
    if (error != 0 && error != host_window::kErrorClassAlreadyExists) {
        parent_ = nullptr;
        throw error;
    }
    return true;
}

// For an 800 x 600 area and a 500 x 300 editor, y = 300 and x = 150; an editor exactly as wide as
// the area starts at editorLeft.
void IFxCustomUI::ChildOrigin(int32_t clientWidth, int32_t clientBottom, int32_t editorLeft, int32_t width,
                              int32_t height, int32_t* x, int32_t* y) {
    *y = clientBottom - height;
    *x = width == clientWidth ? editorLeft : (clientWidth - width) / 2;
}

bool IFxCustomUI::AttachToHostWindow(void* parent) {
    // A second attach without a detach would leave the first child behind.
    if (child_ != nullptr) DetachFromHostWindow();
    parent_ = parent;
    if (parent_ == nullptr) return false;

    int32_t clientRight = 0;
    int32_t clientBottom = 0;
    host_window::ClientSize(parent_, &clientRight, &clientBottom);
    // Zero unless EditorRect has run before.
    const int32_t width = right_ - left_;
    const int32_t height = bottom_ - top_;
    int32_t x = 0;
    int32_t y = 0;
    ChildOrigin(clientRight, clientBottom, left_, width, height, &x, &y);

    uint32_t error = 0;
    child_ = host_window::CreateChild(parent_, x, y, width, height, &error);
    if (child_ == nullptr) {
        parent_ = nullptr;
        moduleInstance_ = nullptr;
        throw error;
    }

    // The editor attaches while the module's resource file is current, and the previous file is
    // restored on both the normal and the exceptional path.
    void* previous = owner_ != nullptr ? owner_->PushResources() : nullptr;
    try {
        if (graphics_ != nullptr) {
            graphics_->AttachToParent(static_cast<HWND>(child_));
            if (plug_ != nullptr) plug_->EditorOpened();
        }
    } catch (...) {
        if (owner_ != nullptr) owner_->PopResources(previous);
        throw;
    }
    if (owner_ != nullptr) owner_->PopResources(previous);
    return true;
}

// The child handle is forgotten with its window, so a later detach or close
// never reaches a destroyed window.
bool IFxCustomUI::DetachFromHostWindow() {
    if (child_ == nullptr) return false;
    if (graphics_ != nullptr) graphics_->DetachFromParent();
    const bool destroyed = host_window::Destroy(child_);
    child_ = nullptr;
    return destroyed;
}

int32_t IFxCustomUI::ControlValueChanged(int32_t, int32_t) { return 0; }

void IFxCustomUI::IdleControls() {
    if (graphics_ == nullptr) return;
    // The count is read again on each pass, and missing controls are skipped.
    for (int32_t i = 0; i < graphics_->NumControls(); ++i) {
        if (IControl* control = graphics_->ControlAt(i)) control->IdleTick();
    }
}

// The rectangle is ignored: every control is marked dirty.
void IFxCustomUI::Redraw(int32_t, int32_t, int32_t, int32_t) {
    if (graphics_ != nullptr) graphics_->MarkAllControlsDirty();
}

void IFxCustomUI::EditorRect(int16_t* left, int16_t* top, int16_t* right, int16_t* bottom) {
    // The origin is always 0, 0; without an editor the size is 0 x 0 as well.
    left_ = 0;
    top_ = 0;
    right_ = graphics_ != nullptr ? Extent(graphics_->Width()) : 0;
    bottom_ = graphics_ != nullptr ? Extent(graphics_->Height()) : 0;
    if (left) *left = int16_t(left_);
    if (top) *top = int16_t(top_);
    if (right) *right = int16_t(right_);
    if (bottom) *bottom = int16_t(bottom_);
}

void IFxCustomUI::Reserved8(void*, void*, void*, void*) {}
void IFxCustomUI::Reserved9(void*, void*, void*) {}

void IFxCustomUI::Reserved10(void*, void*, int32_t* out) {
    if (out != nullptr) *out = 0;
}
