#pragma once
// The editor's host window object as the RTAS process sees it: it puts a
// child window into the host's plug-in window, opens the editor inside it,
// and passes the host's idle and redraw requests to the editor. IFxCustomUI
// implements it (NewCustomUI).
//
// Threads: the host's user-interface thread only.

#include <cstdint>

class ITemplateCustomUI {
public:
    virtual ~ITemplateCustomUI() = default;
    virtual bool RegisterWindowClass() = 0;
    virtual bool AttachToHostWindow(void* parent) = 0;
    virtual bool DetachFromHostWindow() = 0;
    virtual int32_t ControlValueChanged(int32_t controlIndex, int32_t value) = 0;
    virtual void IdleControls() = 0;
    virtual void Redraw(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
    virtual void EditorRect(int16_t* left, int16_t* top, int16_t* right, int16_t* bottom) = 0;
    virtual void Reserved8(void* a, void* b, void* c, void* d) = 0;
    virtual void Reserved9(void* a, void* b, void* c) = 0;
    virtual void Reserved10(void* a, void* b, int32_t* out) = 0;
};
