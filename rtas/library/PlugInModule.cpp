// The module's side of the host interface (PlugInInterface.h): its state,
// the four exports and the call table. Every call checks its arguments and
// its instance handle, and turns any exception into RTAS_ERR_FAILED.
#include "rtas/library/PlugInModule.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "rtas/library/CCustomView.h"
#include "rtas/library/CEffectGroup.h"
#include "rtas/library/CEffectProcess.h"

// One host instance: the process and the view tree the library owns.
struct RTASInstance {
    // Every live handle carries this value; Checked rejects any handle whose magic differs, so a
    // pointer to some other object, or one whose magic was zeroed by DestroyInstance, gives
    // RTAS_ERR_NO_INSTANCE.
    static constexpr uint32_t kMagic = 0x52544153;  // 'RTAS'

    uint32_t magic = kMagic;
    // Owned by this record and deleted only through DestroyInstance; a null process also makes
    // Checked refuse the handle.
    CEffectProcess* process = nullptr;
    // Set by dynamic_cast in CreateInstance; when it is null, Render and GetMeters return
    // RTAS_ERR_FAILED, while every other call still works.
    CEffectProcessRTAS* rtas = nullptr;  // the same object's audio side, or null
    // Non-null only between a successful OpenView and CloseView, DeleteInstance or WinPlugInClose;
    // the view calls test it to tell whether an editor is open.
    std::unique_ptr<CCustomView> view;
};

namespace plugin_module {

namespace {

// All module-wide state, shared by the exports and by every call in the table; only one module
// state exists per loaded library.
struct ModuleState {
    // A copy of the host's services, so the host's own struct need not outlive WinPlugInOpen;
    // all-zero when no host was given.
    RTASHostServices host{};
    bool hasHost = false;
    std::unique_ptr<CEffectGroup> group;
    // Every instance handed out and not yet deleted, so that WinPlugInClose can destroy any the
    // host left behind.
    std::vector<RTASInstance*> instances;
    void* resourceFile = nullptr;
    // Points at a CreationContext on CreateInstance's stack, only while the type's creation
    // callback runs; null at all other times.
    const CreationContext* creating = nullptr;
};

// A function-local static, so the state is built on first use rather than depending on the order
// in which static objects are constructed.
ModuleState& State() {
    static ModuleState state;
    return state;
}

}  // namespace

// Type, cookie and sample rate of the instance being created, or null outside a creation callback.
const CreationContext* CurrentCreation() { return State().creating; }
// Null when WinPlugInOpen got no services or after WinPlugInClose.
const RTASHostServices* Host() { return State().hasHost ? &State().host : nullptr; }
void* ResourceFile() { return State().resourceFile; }
void SetResourceFile(void* file) { State().resourceFile = file; }

}  // namespace plugin_module

CEffectGroup* CurrentGroup() { return plugin_module::State().group.get(); }

namespace {

using plugin_module::State;

// Both limits match the ranges the interface promises: sample rates 1 to 1000000 Hz and 0 to 65536
// frames per block.
constexpr int32_t kMaxSampleRate = 1000000;
constexpr int32_t kMaxFrames = 65536;
// Size of the stack arrays in GetMeters; an instance with more outputs than this gets
// RTAS_ERR_FAILED from GetMeters.
constexpr int32_t kMaxMeterChannels = 64;

// The instance behind a handle, or null for a null or foreign handle.
RTASInstance* Checked(RTASInstance* instance) {
    // Three tests, in order: null, a wrong magic, or a record whose process is gone.
    if (instance == nullptr || instance->magic != RTASInstance::kMagic || instance->process == nullptr) return nullptr;
    return instance;
}

}  // namespace

CEffectProcess* plugin_module::ProcessOf(RTASInstance* instance) {
    RTASInstance* checked = Checked(instance);
    return checked != nullptr ? checked->process : nullptr;
}

namespace {

// Runs a call and maps any exception to RTAS_ERR_FAILED, so no exception crosses the C interface.
template <typename Call>
int32_t Guarded(Call call) {
    try {
        return call();
    } catch (...) {
        return RTAS_ERR_FAILED;
    }
}

// Checks the handle outside the guard, so a bad handle always gives RTAS_ERR_NO_INSTANCE, and then
// hands the body both the process and the instance record.
template <typename Call>
int32_t WithInstance(RTASInstance* handle, Call call) {
    RTASInstance* instance = Checked(handle);
    if (instance == nullptr) return RTAS_ERR_NO_INSTANCE;
    return Guarded([&] { return call(*instance->process, *instance); });
}

// snprintf always terminates within outSize and cuts longer text, e.g. a 70-character name in a
// 64-byte field keeps 63 characters; null text becomes an empty string.
void CopyText(char* out, int32_t outSize, const char* text) {
    if (out == nullptr || outSize <= 0) return;
    std::snprintf(out, size_t(outSize), "%s", text ? text : "");
}

// The view is deleted before the process is told, so HostViewDeleted runs with no view left; this
// does nothing when no view is open.
void DeleteView(RTASInstance* instance) {
    if (!instance->view) return;
    instance->view.reset();
    instance->process->HostViewDeleted();
}

// Order matters: the view may refer to the process, so it goes first; the fields are cleared
// before the record itself is freed.
void DestroyInstance(RTASInstance* instance) {
    DeleteView(instance);
    delete instance->process;
    instance->process = nullptr;
    instance->rtas = nullptr;
    instance->magic = 0;
    delete instance;
}

// --- Group ---

int32_t RTAS_CALL GroupInfo(RTASGroupInfo* out) {
    const CEffectGroup* group = CurrentGroup();
    if (group == nullptr) return RTAS_ERR_NO_GROUP;
    // The group is checked before the argument, so a call before NewPlugIn gives RTAS_ERR_NO_GROUP
    // even with a null or malformed out.
    if (out == nullptr || out->structSize != int32_t(sizeof(RTASGroupInfo))) return RTAS_ERR_BAD_ARGUMENT;
    CopyText(out->makerName, sizeof out->makerName, group->MakerName());
    out->makerId = group->MakerId();
    CopyText(out->productName, sizeof out->productName, group->ProductName());
    out->version = group->Version();
    out->selectorCount = int32_t(group->AnsweredQueries().size());
    for (int32_t i = 0; i < out->selectorCount; ++i) out->selectors[i] = group->AnsweredQueries()[size_t(i)];
    return RTAS_OK;
}

int32_t RTAS_CALL TypeCount(int32_t* out) {
    const CEffectGroup* group = CurrentGroup();
    if (group == nullptr) return RTAS_ERR_NO_GROUP;
    if (out == nullptr) return RTAS_ERR_BAD_ARGUMENT;
    *out = group->NumEffectTypes();
    return RTAS_OK;
}

int32_t RTAS_CALL TypeInfo(int32_t index, RTASTypeInfo* out) {
    const CEffectGroup* group = CurrentGroup();
    if (group == nullptr) return RTAS_ERR_NO_GROUP;
    // structSize is the caller's and must match exactly; the other fields are outputs, written
    // only after every check has passed.
    if (out == nullptr || out->structSize != int32_t(sizeof(RTASTypeInfo))) return RTAS_ERR_BAD_ARGUMENT;
    const CEffectTypeRTAS* type = group->EffectTypeAt(index);
    if (type == nullptr) return RTAS_ERR_UNKNOWN_TYPE;
    out->typeCode = type->TypeCode();
    out->productId = type->ProductId();
    CopyText(out->name, sizeof out->name, type->Name());
    out->category = type->Category();
    out->inputChannels = type->InputChannels();
    out->outputChannels = type->OutputChannels();
    out->typeSetting = type->TypeSetting();
    out->attributeCount = int32_t(type->Attributes().size());
    for (int32_t i = 0; i < out->attributeCount; ++i) out->attributes[i] = type->Attributes()[size_t(i)];
    return RTAS_OK;
}

// --- Instances ---

int32_t RTAS_CALL CreateInstance(uint32_t typeCode, void* cookie, int32_t sampleRate, RTASInstance** out) {
    const CEffectGroup* group = CurrentGroup();
    if (group == nullptr) return RTAS_ERR_NO_GROUP;
    // The sample rate must be within 1 to 1000000 Hz; 0 or 1000001 gives RTAS_ERR_BAD_ARGUMENT.
    if (out == nullptr || sampleRate < 1 || sampleRate > kMaxSampleRate) return RTAS_ERR_BAD_ARGUMENT;
    const CEffectTypeRTAS* type = group->FindEffectType(typeCode);
    if (type == nullptr) return RTAS_ERR_UNKNOWN_TYPE;
    // A type declared without a creation callback cannot make instances.
    if (type->CreationCallback() == nullptr) return RTAS_ERR_FAILED;
    return Guarded([&]() -> int32_t {
        std::unique_ptr<RTASInstance> instance(new RTASInstance);
        // Reserving first means the push_back below cannot throw once the process exists, so a
        // created instance is never left out of the list.
        State().instances.reserve(State().instances.size() + 1);

        plugin_module::CreationContext context;
        context.type = type;
        context.cookie = cookie;
        context.sampleRate = sampleRate;
        // CurrentCreation returns this context while the callback runs; it is cleared again on
        // every path, including a callback that throws.
        State().creating = &context;
        void* created = nullptr;
        try {
            created = type->CreationCallback()();
        } catch (...) {
            created = nullptr;
        }
        State().creating = nullptr;
        // Here the unique_ptr frees only the empty record, since no process was made.
        if (created == nullptr) return RTAS_ERR_FAILED;

        instance->process = static_cast<CEffectProcess*>(created);
        instance->rtas = dynamic_cast<CEffectProcessRTAS*>(instance->process);
        try {
            instance->process->BuildControls();
        } catch (...) {
            // DestroyInstance must delete the process too; the unique_ptr alone would free only
            // the record, because the record does not own the process in any C++ sense.
            DestroyInstance(instance.release());
            return RTAS_ERR_FAILED;
        }
        State().instances.push_back(instance.get());
        *out = instance.release();
        return RTAS_OK;
    });
}

int32_t RTAS_CALL DeleteInstance(RTASInstance* handle) {
    RTASInstance* instance = Checked(handle);
    if (instance == nullptr) return RTAS_ERR_NO_INSTANCE;
    auto& list = State().instances;
    // Taken out of the list before it is destroyed, so WinPlugInClose can never reach a deleted
    // instance, even when the destruction throws.
    list.erase(std::remove(list.begin(), list.end(), instance), list.end());
    return Guarded([&] {
        // A view still shown is hidden first, as the host would.
        if (instance->view) instance->process->SetHostWindow(nullptr);
        // Deletes the view, then the process, then the record.
        DestroyInstance(instance);
        return RTAS_OK;
    });
}

int32_t RTAS_CALL InstanceInfo(RTASInstance* handle, RTASInstanceInfo* out) {
    return WithInstance(handle, [&](CEffectProcess& process, RTASInstance&) {
        if (out == nullptr || out->structSize != int32_t(sizeof(RTASInstanceInfo))) return RTAS_ERR_BAD_ARGUMENT;
        out->typeCode = process.TypeCode();
        out->inputChannels = process.NumInputs();
        out->outputChannels = process.NumOutputs();
        out->sampleRate = process.SampleRate();
        out->bypassed = process.IsBypassed() ? 1 : 0;
        out->sideChainChannel = process.SideChainChannel();
        return RTAS_OK;
    });
}

// --- Controls ---

int32_t RTAS_CALL ControlCount(RTASInstance* handle, int32_t* out) {
    return WithInstance(handle, [&](CEffectProcess& process, RTASInstance&) {
        if (out == nullptr) return RTAS_ERR_BAD_ARGUMENT;
        *out = process.NumControls();
        return RTAS_OK;
    });
}

int32_t RTAS_CALL ControlInfo(RTASInstance* handle, int32_t index, RTASControlInfo* out) {
    return WithInstance(handle, [&](CEffectProcess& process, RTASInstance&) {
        // The control is looked up first, so an unknown index gives RTAS_ERR_UNKNOWN_CONTROL even
        // when out is null.
        const CPluginControl* control = process.ControlAt(index);
        if (control == nullptr) return RTAS_ERR_UNKNOWN_CONTROL;
        if (out == nullptr || out->structSize != int32_t(sizeof(RTASControlInfo))) return RTAS_ERR_BAD_ARGUMENT;
        out->id = control->Id();
        CopyText(out->names, sizeof out->names, control->NameList());
        out->continuous = control->IsContinuous() ? 1 : 0;
        // valueCount and the range are zeroed first, so that whichever kind the control is, the
        // other kind's fields are always defined.
        out->valueCount = 0;
        out->minimum = 0.0;
        out->maximum = 0.0;
        if (control->IsContinuous()) {
            // IsContinuous decides which subclass the control is, and each cast depends on that
            // answer.
            const auto* continuous = static_cast<const CPluginControl_Continuous*>(control);
            out->minimum = continuous->Minimum();
            out->maximum = continuous->Maximum();
        } else {
            out->valueCount = static_cast<const CPluginControl_Discrete*>(control)->ValueCount();
        }
        out->automatable = control->IsAutomatable() ? 1 : 0;
        // Only the control at the process's master-bypass index is flagged.
        out->masterBypass = index == process.MasterBypassIndex() ? 1 : 0;
        out->defaultRaw = control->DefaultRaw();
        return RTAS_OK;
    });
}

int32_t RTAS_CALL GetControlValue(RTASInstance* handle, int32_t index, int32_t* raw) {
    return WithInstance(handle,
                        [&](CEffectProcess& process, RTASInstance&) { return process.GetControlValue(index, raw); });
}

int32_t RTAS_CALL SetControlValue(RTASInstance* handle, int32_t index, int32_t raw) {
    // Host changes go through UpdateControlFromHost, which is how the host's answer to
    // ControlValueSet reaches the process.
    return WithInstance(
        handle, [&](CEffectProcess& process, RTASInstance&) { return process.UpdateControlFromHost(index, raw); });
}

int32_t RTAS_CALL ControlValueText(RTASInstance* handle, int32_t index, int32_t raw, char* out, int32_t outSize) {
    return WithInstance(handle, [&](CEffectProcess& process, RTASInstance&) {
        const CPluginControl* control = process.ControlAt(index);
        if (control == nullptr) return RTAS_ERR_UNKNOWN_CONTROL;
        if (out == nullptr || outSize <= 0) return RTAS_ERR_BAD_ARGUMENT;
        // raw need not be the control's current value; the text is cut to outSize bytes,
        // terminator included.
        control->HostText(raw, out, outSize);
        return RTAS_OK;
    });
}

int32_t RTAS_CALL ControlCanAutomate(RTASInstance* handle, int32_t index, int16_t* out) {
    return WithInstance(handle, [&](CEffectProcess& process, RTASInstance&) {
        if (process.ControlAt(index) == nullptr) return RTAS_ERR_UNKNOWN_CONTROL;
        if (out == nullptr) return RTAS_ERR_BAD_ARGUMENT;
        return process.ControlCanAutomate(index, out);
    });
}

int32_t RTAS_CALL ControlAtPoint(RTASInstance* handle, int32_t point, int32_t* out) {
    return WithInstance(handle, [&](CEffectProcess& process, RTASInstance&) {
        if (out == nullptr) return RTAS_ERR_BAD_ARGUMENT;
        return process.ControlIndexAtPoint(point, out);
    });
}

int32_t RTAS_CALL HighlightControl(RTASInstance* handle, int32_t index, int32_t on, int32_t colour) {
    return WithInstance(handle, [&](CEffectProcess& process, RTASInstance&) {
        if (process.ControlAt(index) == nullptr) return RTAS_ERR_UNKNOWN_CONTROL;
        // The host's on flag becomes a bool; a colour and the index are passed as given.
        return process.NoHighlight(index, on != 0, colour);
    });
}

// --- Audio ---

int32_t RTAS_CALL Render(RTASInstance* handle, float* const* inputs, int32_t inputCount, float* const* outputs,
                         int32_t outputCount, int32_t frames) {
    return WithInstance(handle, [&](CEffectProcess& process, RTASInstance& instance) {
        if (instance.rtas == nullptr) return RTAS_ERR_FAILED;
        if (frames < 0 || frames > kMaxFrames) return RTAS_ERR_BAD_ARGUMENT;
        // The side chain may sit on a channel beyond the main inputs, e.g. a stereo type with its
        // side chain on channel 3 needs 3 input buffers, not 2.
        const int32_t needInputs =
            std::max(process.NumInputs(), process.SideChainFlag() ? process.SideChainChannel() : 0);
        if (inputCount < needInputs || outputCount < process.NumOutputs()) return RTAS_ERR_BAD_ARGUMENT;
        // Null arrays are accepted only when no channels are needed; every buffer the process will
        // read or write must be non-null.
        if ((needInputs > 0 && inputs == nullptr) || (process.NumOutputs() > 0 && outputs == nullptr))
            return RTAS_ERR_BAD_ARGUMENT;
        for (int32_t c = 0; c < needInputs; ++c)
            if (inputs[c] == nullptr) return RTAS_ERR_BAD_ARGUMENT;
        for (int32_t c = 0; c < process.NumOutputs(); ++c)
            if (outputs[c] == nullptr) return RTAS_ERR_BAD_ARGUMENT;
        // An empty block returns before the process is called.
        if (frames == 0) return RTAS_OK;
        // The host's arrays are const only in the interface; RenderHostBlock takes plain pointers,
        // and inputs and outputs may be the same buffers.
        instance.rtas->RenderHostBlock(const_cast<float**>(inputs), const_cast<float**>(outputs), frames);
        return RTAS_OK;
    });
}

int32_t RTAS_CALL GetMeters(RTASInstance* handle, int32_t* values, char* clips, int32_t capacity, int32_t* count) {
    return WithInstance(handle, [&](CEffectProcess& process, RTASInstance& instance) {
        if (instance.rtas == nullptr) return RTAS_ERR_FAILED;
        if (values == nullptr || clips == nullptr || count == nullptr || capacity < 0) return RTAS_ERR_BAD_ARGUMENT;
        // Guards the 64-entry stack arrays below, so that ClearMeters cannot be given more
        // channels than they hold.
        if (process.NumOutputs() > kMaxMeterChannels) return RTAS_ERR_FAILED;
        int32_t meterValues[kMaxMeterChannels] = {};
        char meterClips[kMaxMeterChannels] = {};
        // The count ClearMeters returns is clamped to 0..64 before it is used as a length.
        const int32_t channels = std::clamp(instance.rtas->ClearMeters(meterValues, meterClips), 0, kMaxMeterChannels);
        // At most capacity entries are written, but *count gets the full channel count, e.g. 2
        // channels with capacity 1 copies one pair and reports 2.
        const int32_t written = std::min(channels, capacity);
        std::copy(meterValues, meterValues + written, values);
        std::copy(meterClips, meterClips + written, clips);
        *count = channels;
        return RTAS_OK;
    });
}

int32_t RTAS_CALL ConnectSideChain(RTASInstance* handle, int32_t channel) {
    return WithInstance(handle, [&](CEffectProcess& process, RTASInstance&) {
        // Valid channels run from 1 to one past the main inputs, e.g. 1 or 2 for a mono type.
        if (channel < 1 || channel > process.NumInputs() + 1) return RTAS_ERR_BAD_ARGUMENT;
        process.ConnectSideChain(channel);
        return RTAS_OK;
    });
}

int32_t RTAS_CALL DisconnectSideChain(RTASInstance* handle) {
    return WithInstance(handle, [&](CEffectProcess& process, RTASInstance&) {
        process.DisconnectSideChain();
        return RTAS_OK;
    });
}

// --- Chunks ---

int32_t RTAS_CALL ChunkCount(RTASInstance* handle, int32_t* out) {
    return WithInstance(handle, [&](CEffectProcess& process, RTASInstance&) {
        if (out == nullptr) return RTAS_ERR_BAD_ARGUMENT;
        *out = process.NumChunks();
        return RTAS_OK;
    });
}

int32_t RTAS_CALL ChunkInfo(RTASInstance* handle, int32_t index, uint32_t* id, char* name, int32_t nameSize) {
    return WithInstance(handle, [&](CEffectProcess& process, RTASInstance&) {
        uint32_t chunkId = 0;
        const char* chunkName = nullptr;
        // The chunk is looked up first, so an unknown index gives RTAS_ERR_UNKNOWN_CHUNK even when
        // id is null; a null or zero-sized name buffer is simply skipped.
        if (!process.ChunkAt(index, &chunkId, &chunkName)) return RTAS_ERR_UNKNOWN_CHUNK;
        if (id == nullptr) return RTAS_ERR_BAD_ARGUMENT;
        *id = chunkId;
        CopyText(name, nameSize, chunkName);
        return RTAS_OK;
    });
}

int32_t RTAS_CALL ChunkSize(RTASInstance* handle, uint32_t id, int32_t* size) {
    // The size asked for here is the one GetChunk then requires; the process keeps it between the
    // two calls.
    return WithInstance(handle, [&](CEffectProcess& process, RTASInstance&) { return process.ChunkSize(id, size); });
}

int32_t RTAS_CALL GetChunk(RTASInstance* handle, uint32_t id, void* record, int32_t capacity) {
    return WithInstance(handle,
                        [&](CEffectProcess& process, RTASInstance&) { return process.GetChunk(id, record, capacity); });
}

int32_t RTAS_CALL SetChunk(RTASInstance* handle, uint32_t id, const void* record, int32_t bytes) {
    return WithInstance(handle,
                        [&](CEffectProcess& process, RTASInstance&) { return process.SetChunk(id, record, bytes); });
}

int32_t RTAS_CALL CompareChunk(RTASInstance* handle, uint32_t id, const void* record, int32_t bytes, int32_t* equal) {
    return WithInstance(
        handle, [&](CEffectProcess& process, RTASInstance&) { return process.CompareChunk(id, record, bytes, equal); });
}

// --- View ---

int32_t RTAS_CALL ViewSize(RTASInstance* handle, RTASRect* out) {
    return WithInstance(handle, [&](CEffectProcess& process, RTASInstance&) {
        if (out == nullptr) return RTAS_ERR_BAD_ARGUMENT;
        // A process that reports nothing leaves the rectangle at zero, and an empty or inverted
        // rectangle counts as no view, e.g. top 0, bottom 0 gives RTAS_ERR_NO_VIEW.
        RTASRect rect{0, 0, 0, 0};
        process.ReportViewSize(&rect);
        if (rect.bottom <= rect.top || rect.right <= rect.left) return RTAS_ERR_NO_VIEW;
        *out = rect;
        return RTAS_OK;
    });
}

int32_t RTAS_CALL OpenView(RTASInstance* handle) {
    return WithInstance(handle, [&](CEffectProcess& process, RTASInstance& instance) {
        // Opening twice keeps the existing view and succeeds.
        if (instance.view) return RTAS_OK;
        // A process that makes no view gives RTAS_ERR_NO_VIEW.
        instance.view.reset(process.MakeHostView());
        return instance.view ? RTAS_OK : RTAS_ERR_NO_VIEW;
    });
}

int32_t RTAS_CALL SetViewPort(RTASInstance* handle, void* port) {
    return WithInstance(handle, [&](CEffectProcess& process, RTASInstance& instance) {
        if (!instance.view) return RTAS_ERR_NO_VIEW;
        // A null port hides the view without deleting it.
        process.SetHostWindow(port);
        return RTAS_OK;
    });
}

int32_t RTAS_CALL DrawView(RTASInstance* handle, const RTASRect* area) {
    return WithInstance(handle, [&](CEffectProcess&, RTASInstance& instance) {
        if (!instance.view) return RTAS_ERR_NO_VIEW;
        if (area == nullptr) return RTAS_ERR_BAD_ARGUMENT;
        instance.view->DrawContents(*area);
        return RTAS_OK;
    });
}

int32_t RTAS_CALL CloseView(RTASInstance* handle) {
    return WithInstance(handle, [&](CEffectProcess& process, RTASInstance& instance) {
        if (!instance.view) return RTAS_ERR_NO_VIEW;
        // A view still shown is hidden before it is deleted.
        if (process.HostPort() != nullptr) process.SetHostWindow(nullptr);
        DeleteView(&instance);
        return RTAS_OK;
    });
}

int32_t RTAS_CALL Idle(RTASInstance* handle) {
    return WithInstance(handle, [&](CEffectProcess& process, RTASInstance&) {
        // Called from the user-interface thread, once per host idle step.
        process.HostIdle();
        return RTAS_OK;
    });
}

// Positional initialisation: the entries must stay in exactly the order of the RTASModuleCalls
// fields.
const RTASModuleCalls kCalls = {
    int32_t(sizeof(RTASModuleCalls)),
    RTAS_INTERFACE_VERSION,
    GroupInfo,
    TypeCount,
    TypeInfo,
    CreateInstance,
    DeleteInstance,
    InstanceInfo,
    ControlCount,
    ControlInfo,
    GetControlValue,
    SetControlValue,
    ControlValueText,
    ControlCanAutomate,
    ControlAtPoint,
    HighlightControl,
    Render,
    GetMeters,
    ConnectSideChain,
    DisconnectSideChain,
    ChunkCount,
    ChunkInfo,
    ChunkSize,
    GetChunk,
    SetChunk,
    CompareChunk,
    ViewSize,
    OpenView,
    SetViewPort,
    DrawView,
    CloseView,
    Idle,
};

}  // namespace

// --- Exports ---

extern "C" int32_t RTAS_CALL WinPlugInOpen(const RTASHostServices* services) {
    // A host struct of another size is refused; null means no host services at all.
    if (services != nullptr && services->structSize != int32_t(sizeof(RTASHostServices))) return RTAS_ERR_BAD_ARGUMENT;
    State().hasHost = services != nullptr;
    // A copy is kept, so the caller's struct may go away once this returns.
    State().host = services != nullptr ? *services : RTASHostServices{};
    // The module handle is reset on every open.
    State().resourceFile = plugin_module::ModuleHandle();
    return RTAS_OK;
}

extern "C" int32_t RTAS_CALL NewPlugIn(void) {
    // A second call while the group exists succeeds without rebuilding it.
    if (State().group) return RTAS_OK;
    return Guarded([] {
        std::unique_ptr<CEffectGroup> group(MakePlugInGroup());
        if (!group) return RTAS_ERR_FAILED;
        // Start-up may already ask for the group (view creators, sub-views).
        State().group = std::move(group);
        try {
            // If start-up throws, the group is dropped and the exception is rethrown to Guarded,
            // giving RTAS_ERR_FAILED and letting a later NewPlugIn try again.
            State().group->StartUp();
        } catch (...) {
            State().group.reset();
            throw;
        }
        return RTAS_OK;
    });
}

extern "C" const RTASModuleCalls* RTAS_CALL PI_GetRoutineDescriptor(int32_t version) {
    // Only RTAS_INTERFACE_VERSION gets the table; any other version gets null.
    return version == RTAS_INTERFACE_VERSION ? &kCalls : nullptr;
}

extern "C" void RTAS_CALL WinPlugInClose(void) {
    try {
        // Instances the host did not delete are destroyed here, each shown view being hidden
        // first.
        for (RTASInstance* instance : State().instances) {
            if (instance->view) instance->process->SetHostWindow(nullptr);
            DestroyInstance(instance);
        }
        State().instances.clear();
        // The group goes only after every instance is gone.
        State().group.reset();
    } catch (...) {
        // After a failure the list is emptied anyway, so no later call sees these handles.
        State().instances.clear();
    }
    // Host() returns null from here on, until the next WinPlugInOpen.
    State().hasHost = false;
    State().host = RTASHostServices{};
}
