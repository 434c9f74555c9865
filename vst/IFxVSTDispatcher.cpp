// The dispatcher of the effect record: every host request that is not audio
// or a single parameter. Each request runs under the instance lock (the close
// request releases it before the instance goes); requests the wrapper does
// not answer return 0 without any effect. Texts written into host buffers are
// bounded and always terminated; null pointers where a text or record is
// expected make a request do nothing.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/IFxHost.h"
#include "editor/IGraphics.h"
#include "vst/IFxVST.h"

namespace {

// Writes at most maxChars characters of text and a terminator; nothing beyond.
void CopyText(char* out, const char* text, int32_t maxChars) {
    int32_t n = 0;
    if (text != nullptr)
        for (; n < maxChars && text[n] != 0; ++n) out[n] = text[n];
    out[n] = 0;
}

}  // namespace

intptr_t IFxVST::VSTDispatcher(IVSTEffectRecord* record, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                               float opt) {
    IFxVST* plug = FromRecord(record);
    if (plug == nullptr) return 0;
    try {
        if (opcode == vst2::PlugOp::kClose) {
            plug->Close();
            return 0;
        }
        ILockGuard guard(plug->InstanceLock());
        return plug->Dispatch(opcode, index, value, ptr, opt);
    } catch (...) {
        return 0;
    }
}

intptr_t IFxVST::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    namespace op = vst2::PlugOp;
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
        case op::kOpen: return HandleOpen();
        case op::kSetProgram: return HandleSetProgram(value);
        case op::kGetProgram: return CurrentPresetIndex();
        case op::kSetProgramName: return HandleSetProgramName(text);
        case op::kGetProgramName: return HandleGetProgramName(text);
        case op::kGetParamLabel:
        case op::kGetParamDisplay:
        case op::kGetParamName: return HandleParamText(opcode, index, text);
        case op::kSetSampleRate: return HandleSetSampleRate(opt);
        case op::kSetBlockSize: return HandleSetBlockSize(value);
        case op::kActivation: return HandleActivation(value);
        case op::kEditorGetRect: return HandleEditorGetRect(ptr);
        case op::kEditorOpen: return HandleEditorOpen(ptr);
        case op::kEditorClose: return HandleEditorClose();
        case op::kEditorIdle:
        case op::kIdle: IdleTick(); return 0;
        case op::kIdentify: return vst2::kIdentifyAnswer;
        case op::kGetChunk: return HandleGetChunk(index, ptr);
        case op::kSetChunk: return HandleSetChunk(index, value, ptr);
        case op::kProcessEvents: return HandleProcessEvents(static_cast<const IVSTEventList*>(ptr));
        case op::kCanBeAutomated: return HandleCanBeAutomated(index);
        case op::kGetProgramNameAt: return HandleGetProgramNameAt(index, text);
        case op::kGetInputProperties: return HandlePinProperties(true, index, static_cast<IVSTPinProperties*>(ptr));
        case op::kGetOutputProperties:
            return HandlePinProperties(false, index, static_cast<IVSTPinProperties*>(ptr));
        case op::kGetCategory: return vst2::kCategoryEffect;
        case op::kSetSpeakerArrangement:
            return HandleSetSpeakerArrangement(reinterpret_cast<const IVSTSpeakerLayout*>(value),
                                               static_cast<const IVSTSpeakerLayout*>(ptr));
        case op::kGetEffectName: return HandleIdentityText(EffectName(), text);
        case op::kGetVendorString: return HandleIdentityText(MakerName(), text);
        case op::kGetProductString: return HandleIdentityText(ProductName(), text);
        case op::kGetVendorVersion: return DecimalVersion();
        case op::kVendorSpecific: return HandleVendorSpecific(index, value, text, opt);
        case op::kCanDo: return HandleCanDo(text);
        case op::kGetTailSize: return kTailSize;
        case op::kGetInterfaceVersion: return vst2::kInterfaceVersion;
        case op::kGetMidiKeyName: return HandleGetMidiKeyName(static_cast<IVSTKeyName*>(ptr));
        case op::kGetSpeakerArrangement: return HandleGetSpeakerArrangement(value, ptr);
        default: return 0;
    }
}

// The editor window goes before the instance, then the lock is released and
// the instance deleted; the record must not be used afterwards.
void IFxVST::Close() {
    {
        ILockGuard guard(InstanceLock());
        HandleEditorClose();
        if (IGraphics* graphics = EditorGraphics(this)) graphics->DestroyTimerWindow();
        record_.magic = 0;
    }
    delete this;
}

intptr_t IFxVST::HandleOpen() {
    PrepareForHost();
    AnnounceAllParams();
    return 0;
}

// --- Programs (the products keep the preset list empty) ---

intptr_t IFxVST::HandleSetProgram(intptr_t value) {
    if (value >= INT32_MIN && value <= INT32_MAX) RecallPreset(int32_t(value));
    return 0;
}

intptr_t IFxVST::HandleSetProgramName(const char* name) {
    if (name == nullptr) return 0;
    // The host's text need not be terminated within the name field.
    char bounded[vst2::kProgramNameChars + 1];
    CopyText(bounded, name, vst2::kProgramNameChars);
    CaptureCurrentPreset(bounded);
    return 0;
}

intptr_t IFxVST::HandleGetProgramName(char* out) {
    if (out != nullptr) CopyText(out, PresetNameAt(CurrentPresetIndex()), vst2::kProgramNameChars);
    return 0;
}

intptr_t IFxVST::HandleGetProgramNameAt(int32_t index, char* out) {
    if (out == nullptr) return 0;
    const char* name = PresetNameAt(index);
    CopyText(out, name, vst2::kProgramNameChars);
    return name != nullptr && name[0] != 0 ? 1 : 0;
}

// --- Parameters ---

intptr_t IFxVST::HandleParamText(int32_t opcode, int32_t index, char* out) {
    const IFxParameter* param = ParamAt(index);
    if (param == nullptr || out == nullptr) return 0;
    if (opcode == vst2::PlugOp::kGetParamLabel) {
        CopyText(out, param->UnitLabelForValue(), vst2::kParamTextChars);
    } else if (opcode == vst2::PlugOp::kGetParamName) {
        CopyText(out, param->Name(), vst2::kParamTextChars);
    } else {
        char display[64];
        param->FormatCurrentValue(display, int32_t(sizeof display));
        CopyText(out, display, vst2::kParamTextChars);
    }
    return 0;
}

intptr_t IFxVST::HandleCanBeAutomated(int32_t index) { return AutomatableIndex(index) ? 1 : 0; }

intptr_t IFxVST::HandleVendorSpecific(int32_t index, intptr_t value, char* out, float opt) {
    if (index != vst2::kVendorSpecificFormatValue || out == nullptr) return 0;
    const IFxParameter* param = value >= 0 && value < NumParams() ? ParamAt(int32_t(value)) : nullptr;
    if (param != nullptr) {
        char display[64];
        param->FormatValue(double(opt), display, int32_t(sizeof display), true);
        CopyText(out, display, vst2::kParamTextChars);
    }
    return vst2::kVendorSpecificAnswer;
}

// --- Sample rate, block size, activation ---

intptr_t IFxVST::HandleSetSampleRate(float rate) {
    // A rate that is not a positive finite number is not a rate: keep the old one.
    if (std::isfinite(rate) && rate > 0.0f && double(rate) != SampleRate()) {
        AnnounceSampleRate(double(rate));
    }
    ResetProcessing();
    return 0;
}

intptr_t IFxVST::HandleSetBlockSize(intptr_t frames) {
    // Longer host blocks run as sub-blocks, so a cap costs nothing but memory
    // a host cannot make us waste; a size of 0 or less is no size.
    if (frames > 0) ChangeBlockSize(int32_t(std::min<intptr_t>(frames, kMaxBlockSize)));
    ResetProcessing();
    return 0;
}

intptr_t IFxVST::HandleActivation(intptr_t active) {
    if (active != 0) {
        ActiveChanged(true);
    } else {
        ActiveChanged(false);
        ResetProcessing();
    }
    return 0;
}

// --- Editor ---

intptr_t IFxVST::HandleEditorGetRect(void* ptr) {
    if (ptr == nullptr || EditorGraphics(this) == nullptr) return 0;
    UpdateEditorRect();
    *static_cast<IVSTEditorRect**>(ptr) = &editorRect_;
    return 1;
}

// A second open request moves the editor to the new parent window.
intptr_t IFxVST::HandleEditorOpen(void* parent) {
    IGraphics* graphics = EditorGraphics(this);
    if (graphics == nullptr || parent == nullptr) return 0;
    if (editorOpen_) HandleEditorClose();
    if (graphics->AttachToParent(static_cast<HWND>(parent)) == nullptr) return 0;
    editorOpen_ = true;
    EditorOpened();
    return 1;
}

// Closing an editor that is not open does nothing (and still succeeds).
intptr_t IFxVST::HandleEditorClose() {
    IGraphics* graphics = EditorGraphics(this);
    if (graphics == nullptr) return 0;
    if (editorOpen_) {
        EditorClosing();
        graphics->DetachFromParent();
        editorOpen_ = false;
    }
    return 1;
}

// --- Events ---

intptr_t IFxVST::HandleProcessEvents(const IVSTEventList* events) {
    if (events == nullptr) return 0;
    // The host lays out count slots from the first one on; the list type
    // declares only two, so the slots are read through a pointer to the first.
    const IVSTEvent* const* slots = &events->events[0];
    for (int32_t i = 0; i < events->count; ++i) {
        const IVSTEvent* event = slots[i];
        if (event == nullptr) continue;
        if (event->type == vst2::kEventTypeMidi) {
            const IVSTMidiEvent* midi = reinterpret_cast<const IVSTMidiEvent*>(event);
            ITimedMidiMessage message;
            message.frameOffset = midi->deltaFrames;
            message.status = midi->midiData[0];
            message.data1 = midi->midiData[1];
            message.data2 = midi->midiData[2];
            HandleMidiMessage(&message);
        } else {
            ReturnEventToHost(event);
        }
    }
    return 1;
}

intptr_t IFxVST::HandleGetMidiKeyName(IVSTKeyName* key) {
    if (key == nullptr) return 0;
    key->name[0] = 0;
    char name[2 * kHostNameSize];
    std::memset(name, 0, sizeof name);
    const bool named = NoteNameFor(key->keyNumber, name);
    name[sizeof name - 1] = 0;
    CopyText(key->name, name, int32_t(sizeof key->name) - 1);
    return named ? 1 : 0;
}

// --- Pins and speakers ---

intptr_t IFxVST::HandlePinProperties(bool input, int32_t index, IVSTPinProperties* out) {
    const int32_t lines = input ? NumInputLines() : NumOutputLines();
    if (out == nullptr || index < 0 || index >= lines) return 0;
    // Pins pair up as stereo pairs: the first of each pair carries the flag.
    out->flags = index % 2 == 0 ? vst2::kPinActive | vst2::kPinStereo : vst2::kPinActive;
    std::snprintf(out->label, sizeof out->label, input ? "Input %d" : "Output %d", index + 1);
    return 1;
}

intptr_t IFxVST::HandleSetSpeakerArrangement(const IVSTSpeakerLayout* input, const IVSTSpeakerLayout* output) {
    if (input != nullptr) {
        const int32_t lines = NumInputLines();
        const int32_t connected = std::clamp(input->channelCount, 0, lines);
        MarkInputsConnected(connected, 0, true);
        MarkInputsConnected(lines - connected, connected, false);
    }
    if (output != nullptr) {
        const int32_t lines = NumOutputLines();
        const int32_t connected = std::clamp(output->channelCount, 0, lines);
        MarkOutputsConnected(connected, 0, true);
        MarkOutputsConnected(lines - connected, connected, false);
    }
    return 1;
}

intptr_t IFxVST::HandleGetSpeakerArrangement(intptr_t inputOut, void* outputOut) {
    if (inputOut != 0) *reinterpret_cast<IVSTSpeakerLayout**>(inputOut) = &inputLayout_;
    if (outputOut != nullptr) *static_cast<IVSTSpeakerLayout**>(outputOut) = &outputLayout_;
    return 1;
}

// --- Identity ---

intptr_t IFxVST::HandleIdentityText(const char* text, char* out) {
    if (out == nullptr) return 0;
    CopyText(out, text, vst2::kIdentityTextChars);
    return 1;
}

intptr_t IFxVST::HandleCanDo(const char* text) {
    if (text == nullptr) return 0;
    if (std::strcmp(text, "receiveVstTimeInfo") == 0) return 1;
    if (std::strcmp(text, "hasQuillmereExtensions") == 0 || std::strcmp(text, "hasQuillmereViewAsConfig") == 0)
        return vst2::kCanDoExtensionAnswer;
    return 0;
}
