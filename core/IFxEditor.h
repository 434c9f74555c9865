#pragma once
// What the plug-in core and the DSP classes see of an editor: value delivery
// by parameter index, surface creation and destruction. The editor's drawing
// surface (IGraphics) implements it; the core never includes the editor, so
// the core and DSP libraries link without it. Wrappers and products, which
// create the editor, keep the full IGraphics.
//
// Threads: DeliverParamValue and DeliverRawParamValue are called from the
// audio thread (meters), host threads and the GUI thread; implementations
// store values only, never allocate and never wait. CreateSurfaces runs on
// the thread that binds the editor.

#include <cstdint>

class IFxEditor {
public:
    virtual ~IFxEditor() = default;

    // A value for the controls bound to parameter (or meter) index: normalised
    // 0..1, or in the parameter's real units when normalised is false.
    virtual void DeliverParamValue(int32_t index, bool normalised, double value) = 0;
    // A normalised value stored as it is, without conversion or checks.
    virtual void DeliverRawParamValue(int32_t index, double value) = 0;
    virtual void CreateSurfaces() = 0;
};
