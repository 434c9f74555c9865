/*
 * Implements the library's process. At construction it takes its type, host cookie and sample rate
 * from the creation in progress. It keeps its controls numbered from 1 and carries control values
 * and gestures between the plug-in and the host services. UpdateControlFromHost is the one path
 * that stores a host-reported value, tracks the master bypass and calls the plug-in's change
 * hooks; SetControlValue takes it directly when the host offers no ControlValueSet. The RTAS
 * subclass copies input to output while bypassed and clears meters.
 */
#include "rtas/library/CEffectProcess.h"

#include <cstring>
#include <new>

#include "rtas/library/CCustomView.h"
#include "rtas/library/CEffectGroup.h"
#include "rtas/library/PlugInModule.h"

// Without a creation in progress the process is stereo in, stereo out at 44100; a known type
// replaces the channel counts with its stem formats.
CEffectProcess::CEffectProcess() : type_(nullptr), cookie_(nullptr), inputs_(2), outputs_(2), sampleRate_(44100) {
    if (const plugin_module::CreationContext* context = plugin_module::CurrentCreation()) {
        type_ = context->type;
        cookie_ = context->cookie;
        sampleRate_ = context->sampleRate;
        if (type_ != nullptr) {
            inputs_ = type_->InputChannels();
            outputs_ = type_->OutputChannels();
        }
    }
    // Every process registers the controls-state chunk.
    RegisterChunk(kControlsStateChunkId, kControlsStateChunkName);
}

CEffectProcess::~CEffectProcess() = default;

// --- Operations a plug-in overrides ---

void CEffectProcess::BuildControls() {}
void CEffectProcess::ControlChangedByHost(int32_t) {}
int32_t CEffectProcess::ForwardControlToEditor(int32_t, int32_t) { return 0; }

int32_t CEffectProcess::ControlCanAutomate(int32_t index, int16_t* out) {
    const CPluginControl* control = ControlAt(index);
    if (control == nullptr) return RTAS_ERR_UNKNOWN_CONTROL;
    if (out != nullptr) *out = control->IsAutomatable() ? 1 : 0;
    return RTAS_OK;
}

int32_t CEffectProcess::ControlIndexAtPoint(int32_t, int32_t*) { return 0; }
int32_t CEffectProcess::NoHighlight(int32_t, bool, int32_t) { return 0; }
void CEffectProcess::SideChainConnected() { sideChain_ = true; }
void CEffectProcess::SideChainDisconnected() { sideChain_ = false; }
void CEffectProcess::HostIdle() { Idle(); }
void CEffectProcess::ReportViewSize(RTASRect*) {}
CCustomView* CEffectProcess::MakeHostView() { return nullptr; }
void CEffectProcess::SetHostWindow(void* port) { port_ = port; }
void CEffectProcess::HostViewDeleted() {}
int32_t CEffectProcess::OwnChunkSize(uint32_t, int32_t*) { return RTAS_ERR_UNKNOWN_CHUNK; }
int32_t CEffectProcess::GetOwnChunk(uint32_t, RTASChunkHeader*) { return RTAS_ERR_UNKNOWN_CHUNK; }
int32_t CEffectProcess::SetOwnChunk(uint32_t, const RTASChunkHeader*) { return RTAS_ERR_UNKNOWN_CHUNK; }

// --- Controls ---

int32_t CEffectProcess::AddControl(CPluginControl* control) {
    std::unique_ptr<CPluginControl> owned(control);
    // A null control is refused with 0, which is never a valid control index.
    if (!owned) return 0;
    controls_.push_back(std::move(owned));
    // Reset to -1 because the control list that the controls state covers has changed.
    controlsStateSize_ = -1;
    // The new control's 1-based index: the first control added is 1.
    return int32_t(controls_.size());
}

void CEffectProcess::DeclareMasterBypass(int32_t index) {
    const CPluginControl* control = ControlAt(index);
    // An unknown index leaves no bypass control (0), and bypassed_ is set false.
    masterBypass_ = control != nullptr ? index : 0;
    bypassed_.store(control != nullptr && control->Raw() != 0, std::memory_order_relaxed);
    controlsStateSize_ = -1;
}

CPluginControl* CEffectProcess::ControlAt(int32_t index) const {
    // Indices are 1-based: control 1 is controls_[0], and 0 or a negative index finds nothing.
    if (index < 1 || index > int32_t(controls_.size())) return nullptr;
    return controls_[size_t(index - 1)].get();
}

int32_t CEffectProcess::GetControlValue(int32_t index, int32_t* raw) const {
    const CPluginControl* control = ControlAt(index);
    if (control == nullptr) return RTAS_ERR_UNKNOWN_CONTROL;
    // An unknown control is reported before a null output pointer.
    if (raw == nullptr) return RTAS_ERR_BAD_ARGUMENT;
    *raw = control->Raw();
    return RTAS_OK;
}

int32_t CEffectProcess::GetControlDefault(int32_t index, int32_t* raw) const {
    const CPluginControl* control = ControlAt(index);
    if (control == nullptr) return RTAS_ERR_UNKNOWN_CONTROL;
    if (raw == nullptr) return RTAS_ERR_BAD_ARGUMENT;
    *raw = control->DefaultRaw();
    return RTAS_OK;
}

int32_t CEffectProcess::SetControlValue(int32_t index, int32_t raw) {
    CPluginControl* control = ControlAt(index);
    if (control == nullptr) return RTAS_ERR_UNKNOWN_CONTROL;
    control->StoreRaw(raw);
    const RTASHostServices* host = plugin_module::Host();
    if (host != nullptr && host->ControlValueSet != nullptr) {
        // Passes Raw() read back after StoreRaw, so the host gets the value the control kept
        // rather than the argument.
        host->ControlValueSet(host->context, cookie_, index, control->Raw());
        return RTAS_OK;
    }
    // A host that takes no part in automation: the change is applied as the
    // host would report it.
    return UpdateControlFromHost(index, control->Raw());
}

int32_t CEffectProcess::TouchControl(int32_t index) {
    if (ControlAt(index) == nullptr) return RTAS_ERR_UNKNOWN_CONTROL;
    const RTASHostServices* host = plugin_module::Host();
    // A host without the touch service still gets RTAS_OK; only an unknown control fails.
    if (host != nullptr && host->ControlTouched != nullptr) host->ControlTouched(host->context, cookie_, index);
    return RTAS_OK;
}

int32_t CEffectProcess::ReleaseControl(int32_t index) {
    if (ControlAt(index) == nullptr) return RTAS_ERR_UNKNOWN_CONTROL;
    const RTASHostServices* host = plugin_module::Host();
    if (host != nullptr && host->ControlReleased != nullptr) host->ControlReleased(host->context, cookie_, index);
    return RTAS_OK;
}

int32_t CEffectProcess::UpdateControlFromHost(int32_t index, int32_t raw) {
    CPluginControl* control = ControlAt(index);
    if (control == nullptr) return RTAS_ERR_UNKNOWN_CONTROL;
    control->StoreRaw(raw);
    // Only the master-bypass control moves the flag; relaxed ordering, as it is a lone value with
    // nothing else published with it.
    if (index == masterBypass_) bypassed_.store(control->Raw() != 0, std::memory_order_relaxed);
    // The plug-in's hook runs before the editor is told, both with the stored value.
    ControlChangedByHost(index);
    ForwardControlToEditor(index, control->Raw());
    return RTAS_OK;
}

// --- State of the instance ---

uint32_t CEffectProcess::TypeCode() const { return type_ != nullptr ? type_->TypeCode() : 0; }

void CEffectProcess::Idle() {}

void CEffectProcess::ConnectSideChain(int32_t channel) {
    // Stored before the hook so that SideChainConnected can read the channel.
    sideChainChannel_ = channel;
    SideChainConnected();
}

void CEffectProcess::DisconnectSideChain() {
    sideChainChannel_ = RTAS_NO_SIDE_CHAIN_CHANNEL;
    SideChainDisconnected();
}

// --- Module services ---

void* CEffectProcess::ModuleInstance() { return plugin_module::ModuleHandle(); }

int32_t CEffectProcess::HostGestalt(uint32_t selector, int32_t* answer) {
    const RTASHostServices* host = plugin_module::Host();
    // A null answer pointer fails with RTAS_ERR_BAD_ARGUMENT even when no host is present.
    if (answer == nullptr) return RTAS_ERR_BAD_ARGUMENT;
    if (host == nullptr || host->Gestalt == nullptr) return RTAS_ERR_FAILED;
    return host->Gestalt(host->context, selector, answer);
}

void* CEffectProcess::WindowFromPort(void* port) {
    const RTASHostServices* host = plugin_module::Host();
    if (port == nullptr || host == nullptr || host->WindowFromPort == nullptr) return nullptr;
    return host->WindowFromPort(host->context, port);
}

void* CEffectProcess::CurrentResourceFile() { return plugin_module::ResourceFile(); }

void* CEffectProcess::UseResourceFile(void* file) {
    // Returns the previous file so that the caller can put it back with a second call.
    void* previous = plugin_module::ResourceFile();
    plugin_module::SetResourceFile(file);
    return previous;
}

// --- RTAS ---

void CEffectProcessRTAS::RenderHostBlock(float** inputs, float** outputs, int32_t frames) {
    // Does nothing unless bypassed; then the first min(inputs, outputs) channels are copied, so
    // mono in and stereo out copies only channel 0.
    if (!IsBypassed() || inputs == nullptr || outputs == nullptr || frames <= 0) return;
    const int32_t channels = NumInputs() < NumOutputs() ? NumInputs() : NumOutputs();
    for (int32_t c = 0; c < channels; ++c) {
        // In-place buffers (the same pointer for input and output) and missing buffers are
        // skipped; memmove covers overlapping ranges.
        if (inputs[c] != nullptr && outputs[c] != nullptr && inputs[c] != outputs[c])
            std::memmove(outputs[c], inputs[c], size_t(frames) * sizeof(float));
    }
}

int32_t CEffectProcessRTAS::ClearMeters(int32_t* values, char* clips) {
    // Each non-null array must hold NumOutputs() entries; all of them are set to 0, and that count
    // is returned.
    for (int32_t c = 0; c < NumOutputs(); ++c) {
        if (values != nullptr) values[c] = 0;
        if (clips != nullptr) clips[c] = 0;
    }
    return NumOutputs();
}
