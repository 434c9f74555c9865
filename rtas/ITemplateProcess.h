#pragma once
// What the RTAS plug-in (IFxRTAS) and the editor glue (IFxCustomUI) see of
// the process that owns them: its host controls, gestures, idle steps,
// resources and the plug-in itself. IFxNoUIProcess implements it.
//
// Threads: the host's user-interface thread, except that the control calls
// also run inside the editor's parameter changes (GUI thread, instance lock
// held).

#include <cstdint>

class IFxBase;
class IGraphics;
class ITemplateCustomUI;

class ITemplateProcess {
public:
    virtual ~ITemplateProcess() = default;
    // Stores a raw value in a continuous control and passes it to the host,
    // which reports it back as a host change. 0, or the library's error.
    virtual int32_t SetControlRaw(int32_t controlIndex, int32_t raw) = 0;
    virtual int32_t GetControlRaw(int32_t controlIndex, int32_t* out) = 0;
    virtual int32_t GetControlDefaultRaw(int32_t controlIndex, int32_t* out) = 0;
    virtual void SetEditorHost(ITemplateCustomUI* customUI) = 0;
    // The host's touch and release of a control around a user gesture.
    virtual int32_t BeginControlEdit(int32_t controlIndex) = 0;
    virtual int32_t EndControlEdit(int32_t controlIndex) = 0;
    virtual void IdleEverything() = 0;
    virtual void* ModuleInstance() = 0;
    // Makes the plug-in's resource file current; returns the one before.
    virtual void* PushResources() = 0;
    virtual void PopResources(void* previous) = 0;
    virtual IFxBase* Plug() = 0;
    // The plug-in's editor, or null (also without a plug-in).
    virtual IGraphics* PlugGraphics() = 0;
};
