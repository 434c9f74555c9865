// The VST 2 wrapper: construction, the effect record, the render and
// parameter callbacks and the host-facing operations of the plug-in base.
// The dispatcher is in IFxVSTDispatcher.cpp, the state chunks in
// IFxVSTChunks.cpp.
#include "vst/IFxVST.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "core/IFxHost.h"
#include "editor/IGraphics.h"

namespace {

// The hosts for which PrepareForHost limits the channel counts to two.
bool CapsChannelsAtTwo(int32_t hostId) {
    return hostId == kHostForte || hostId == kHostAudition || hostId == kHostOrion || hostId == kHostSawStudio;
}

// Editor sizes are kept as 16-bit values, so 40000 pixels becomes 32767 and -5 becomes 0.
int16_t EditorExtent(int32_t pixels) { return int16_t(std::clamp(pixels, 0, int32_t(INT16_MAX))); }

}  // namespace

IFxVST::IFxVST(IFxResources* resources, int32_t paramCount, uint32_t id0, uint32_t id1, uint32_t id2,
               uint32_t id3)
    : IFxBase(resources, paramCount, id0, id1, id2, id3) {
    IFX_TRACE("%s", EffectName());
    // Zeroing first leaves every field not set below, such as initialDelay, at 0.
    std::memset(&record_, 0, sizeof record_);
    record_.magic = vst2::kRecordMagic;
    record_.dispatcher = VSTDispatcher;
    record_.processAdding = VSTRenderAdding;
    record_.setParameter = VSTSetParameter;
    record_.getParameter = VSTGetParameter;
    record_.programCount = 0;
    record_.paramCount = NumParams();
    record_.inputCount = NumInputLines();
    record_.outputCount = NumOutputLines();
    record_.flags = vst2::kFlagReplacing | vst2::kFlagChunks | vst2::kFlagDoubleReplacing;
    // Mono is offered only when the product accepts one input line.
    if (LegalIO(1, -1, -1)) record_.flags |= vst2::kFlagCanMono;
    record_.ioRatio = 1.0f;
    record_.object = this;
    record_.uniqueId = int32_t(ProductCode());
    record_.version = DecimalVersion();
    record_.processFloat = VSTRenderFloat;
    record_.processDouble = VSTRenderDouble;

    std::memset(&inputLayout_, 0, sizeof inputLayout_);
    std::memset(&outputLayout_, 0, sizeof outputLayout_);
    // These counts and the record's are set again by PrepareForHost, which may lower them.
    inputLayout_.channelCount = NumInputLines();
    outputLayout_.channelCount = NumOutputLines();

    MarkInputsConnected(NumInputLines(), 0, true);
    MarkOutputsConnected(NumOutputLines(), 0, true);
    MarkSideChainConnected(NumSideChainLines(), 0, false);
    // Gives the buffers a size before the host announces its block size.
    ChangeBlockSize(kFirstBlockSize);
}

IFxVST::~IFxVST() {
    bankChunk_.ReleaseStorage();
    programChunk_.ReleaseStorage();
}

IFxVST* IFxVST::FromRecord(IVSTEffectRecord* record) {
    // A record without the magic value was not built here; every callback then returns quietly or
    // gives 0.
    if (record == nullptr || record->magic != vst2::kRecordMagic) return nullptr;
    return static_cast<IFxVST*>(record->object);
}

intptr_t IFxVST::CallHost(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    // Without a host callback every request answers 0, as it does when the host throws, so no
    // exception goes back through the host's call.
    if (host_ == nullptr) return 0;
    try {
        return host_(&record_, opcode, index, value, ptr, opt);
    } catch (...) {
        return 0;
    }
}

void IFxVST::ReservedHook() {}

// --- Render and parameter callbacks ---

void IFxVST::VSTTakeFloatBuffers(float** inputs, float** outputs, int32_t frames) {
    // The record's counts are used, so any limit from PrepareForHost applies to the buffers taken.
    TakeInputBuffers(record_.inputCount, inputs, frames);
    TakeOutputBuffers(outputs, record_.outputCount);
}

void IFxVST::VSTRenderFloat(IVSTEffectRecord* record, float** inputs, float** outputs, int32_t frames) {
    IFxVST* plug = FromRecord(record);
    if (plug == nullptr) return;
    try {
        // The instance lock is held for the whole block, so a parameter change from another thread
        // cannot fall in the middle of it; exceptions end the block and never reach the host.
        ILockGuard guard(plug->InstanceLock());
        plug->VSTTakeFloatBuffers(inputs, outputs, frames);
        plug->RunBlock(frames);
    } catch (...) {
    }
}

void IFxVST::VSTRenderAdding(IVSTEffectRecord* record, float** inputs, float** outputs, int32_t frames) {
    IFxVST* plug = FromRecord(record);
    if (plug == nullptr) return;
    try {
        ILockGuard guard(plug->InstanceLock());
        plug->VSTTakeFloatBuffers(inputs, outputs, frames);
        plug->RunBlockAdding(frames);
    } catch (...) {
    }
}

void IFxVST::VSTRenderDouble(IVSTEffectRecord* record, double** inputs, double** outputs, int32_t frames) {
    IFxVST* plug = FromRecord(record);
    if (plug == nullptr) return;
    try {
        ILockGuard guard(plug->InstanceLock());
        // The double path takes inputs and outputs by their counts alone; only RunBlockDouble gets
        // the frame count.
        plug->TakeDoubleInputs(inputs, plug->record_.inputCount);
        plug->TakeDoubleOutputs(outputs, plug->record_.outputCount);
        plug->RunBlockDouble(frames);
    } catch (...) {
    }
}

float IFxVST::VSTGetParameter(IVSTEffectRecord* record, int32_t index) {
    IFxVST* plug = FromRecord(record);
    if (plug == nullptr) return 0.0f;
    try {
        ILockGuard guard(plug->InstanceLock());
        const IFxParameter* param = plug->ParamAt(index);
        // An index with no parameter reads as 0.
        return param ? float(param->CurrentAsNormalized()) : 0.0f;
    } catch (...) {
        return 0.0f;
    }
}

void IFxVST::VSTSetParameter(IVSTEffectRecord* record, int32_t index, float value) {
    IFxVST* plug = FromRecord(record);
    if (plug == nullptr) return;
    try {
        ILockGuard guard(plug->InstanceLock());
        plug->SetParameterFromHost(index, value);
    } catch (...) {
    }
}

// The product sees the change first; the controls then show the value
// re-normalised from what the parameter stored.
void IFxVST::SetParameterFromHost(int32_t index, float value) {
    IFxParameter* param = ParamAt(index);
    // A NaN position means nothing; positions outside 0..1 are limited by the parameter.
    if (param == nullptr || std::isnan(value)) return;
    // The parameter limits the position; the re-normalised value below is what the controls show,
    // so a stepped parameter shows its stepped position.
    param->SetFromNormalized(double(value));
    AnnounceParam(index);
    if (Graphics()) Graphics()->DeliverParamValue(index, true, param->AsNormalized(param->Value()));
}

// --- Host-facing operations ---

bool IFxVST::AutomatableIndex(int32_t index) {
    const IFxParameter* param = ParamAt(index);
    // An index with no parameter is never automatable, so gestures and automation are not sent for
    // it.
    return param != nullptr && param->IsAutomatable();
}

void IFxVST::BeginHostGesture(int32_t index) {
    if (AutomatableIndex(index)) CallHost(vst2::HostOp::kBeginEdit, index);
}

void IFxVST::EndHostGesture(int32_t index) {
    if (AutomatableIndex(index)) CallHost(vst2::HostOp::kEndEdit, index);
}

void IFxVST::ReportParamToHost(int32_t index, double normalised) {
    // The host records what it is told: never a NaN, never outside 0..1.
    if (!AutomatableIndex(index) || std::isnan(normalised)) return;
    // A value of 1.3 is sent as 1.0, and -0.2 as 0.0.
    CallHost(vst2::HostOp::kAutomate, index, 0, nullptr, float(std::clamp(normalised, 0.0, 1.0)));
}

void IFxVST::RefreshHostDisplay() { CallHost(vst2::HostOp::kUpdateDisplay); }

const IVSTTimeInfo* IFxVST::HostTimeInfo(int32_t flags) {
    // The host answers with a pointer carried as an integer; 0 becomes nullptr. The flags go as
    // the value and name the fields wanted.
    return reinterpret_cast<const IVSTTimeInfo*>(CallHost(vst2::HostOp::kGetTimeInfo, 0, flags));
}

bool IFxVST::HostIsPlaying() {
    const IVSTTimeInfo* info = HostTimeInfo(0);
    return info != nullptr && (info->flags & vst2::kTimePlaying) != 0;
}

// Positions beyond int32 are clamped, negative or non-finite ones give 0:
// the conversion must never leave the integer range.
int32_t IFxVST::HostSamplePosition() {
    const IVSTTimeInfo* info = HostTimeInfo(0);
    if (info == nullptr) return 0;
    const double position = info->samplePosition;
    // Written as a negated comparison so a NaN, which fails every comparison, also gives 0; 3e9
    // gives INT32_MAX.
    if (!(position >= 0.0)) return 0;
    if (position >= double(INT32_MAX)) return INT32_MAX;
    return int32_t(position);
}

double IFxVST::HostMusicalPosition() {
    const IVSTTimeInfo* info = HostTimeInfo(0);
    if (info == nullptr) return 0.0;
    const double position = info->quarterNotePosition;
    return std::isfinite(position) && position >= 0.0 ? position : 0.0;
}

double IFxVST::HostTempo() {
    const IVSTTimeInfo* info = HostTimeInfo(vst2::kTimeTempoValid);
    // A tempo counts only when the host sets the valid flag in its answer, not just because it was
    // asked for.
    if (info == nullptr || (info->flags & vst2::kTimeTempoValid) == 0) return 0.0;
    return std::isfinite(info->tempo) && info->tempo >= 0.0 ? info->tempo : 0.0;
}

void IFxVST::HostTimeSignature(int32_t* numerator, int32_t* denominator) {
    // Both outputs are zeroed first, so each early return leaves 0 over 0.
    if (numerator) *numerator = 0;
    if (denominator) *denominator = 0;
    const IVSTTimeInfo* info = HostTimeInfo(vst2::kTimeSignatureValid);
    if (info == nullptr || (info->flags & vst2::kTimeSignatureValid) == 0) return;
    if (info->timeSignatureNumerator < 0 || info->timeSignatureDenominator < 0) return;
    if (numerator) *numerator = info->timeSignatureNumerator;
    if (denominator) *denominator = info->timeSignatureDenominator;
}

int32_t IFxVST::HostKind() {
    // A host already known is returned at once, so the host is asked its name only once.
    if (HostId() != kHostUnidentified) return HostId();
    // Room beyond the 256 bytes the host may use, in case it writes past them.
    char name[2 * kHostNameSize];
    // A host that writes nothing leaves an empty name, which skips the version request.
    std::memset(name, 0, sizeof name);
    CallHost(vst2::HostOp::kGetProductString, 0, 0, name);
    // Ends the name at the product length whatever the host wrote.
    name[vst2::kHostProductChars] = 0;
    uint32_t version = 0;
    if (name[0] != 0) {
        // Decimal major, minor and bug-fix digits (40102 is 4.1.2) to one byte each.
        const intptr_t reported = CallHost(vst2::HostOp::kGetVendorVersion);
        const uint32_t v = uint32_t(std::clamp<intptr_t>(reported, 0, INT32_MAX));
        // 120305 gives 12 << 16 | 3 << 8 | 5.
        version = (v / 10000) << 16 | ((v % 10000) / 100) << 8 | (v % 100);
    }
    SetHost(name, int32_t(version));
    return HostId();
}

void IFxVST::PrepareForHost() {
    // Runs once per instance; later calls do nothing.
    if (prepared_) return;
    prepared_ = true;
    if (CapsChannelsAtTwo(HostKind())) CapChannelsAtTwo();
    // Written again after the possible cap, so the record the host reads and the layouts agree
    // with the product's lines.
    record_.inputCount = NumInputLines();
    record_.outputCount = NumOutputLines();
    inputLayout_.channelCount = NumInputLines();
    outputLayout_.channelCount = NumOutputLines();
}

void IFxVST::UpdateEditorRect() {
    const IGraphics* graphics = EditorGraphics(this);
    // Without an editor that can open a window, the rect keeps its earlier value.
    if (graphics == nullptr) return;
    editorRect_.top = 0;
    editorRect_.left = 0;
    editorRect_.bottom = EditorExtent(graphics->Height());
    editorRect_.right = EditorExtent(graphics->Width());
}

void IFxVST::BindGraphics(IFxEditor* graphics) {
    if (graphics == nullptr) return;
    IFxBase::BindGraphics(graphics);
    // Only an editor that can open a window makes the host show one.
    if (EditorGraphics(this) == nullptr) return;
    // The editor flag is set only once an editor that opens a window is bound; it is never cleared
    // here.
    record_.flags |= vst2::kFlagHasEditor;
    UpdateEditorRect();
}

// The passed sizes are not used; the rect is read again from the graphics.
void IFxVST::EditorResized(int32_t, int32_t) { UpdateEditorRect(); }

void IFxVST::ReportLatency(int32_t samples) {
    // Kept in the record as well, where the host reads the delay.
    record_.initialDelay = samples;
    IFxBase::ReportLatency(samples);
}

// --- MIDI ---

namespace {

// Sends one event to the host in a list of its own; true when it took it.
template <typename Call>
bool SendSingleEvent(const IVSTEvent* event, Call callHost) {
    IVSTEventList list;
    // The list holds the one event and a null after it; the event must live until the host's call
    // returns, as the callers' local events do.
    list.count = 1;
    list.reserved = 0;
    list.events[0] = const_cast<IVSTEvent*>(event);
    list.events[1] = nullptr;
    // Only an answer of exactly 1 counts as taken.
    return callHost(&list) == 1;
}

}  // namespace

bool IFxVST::ReturnEventToHost(const IVSTEvent* event) {
    if (event == nullptr) return false;
    return SendSingleEvent(event, [this](IVSTEventList* list) {
        return CallHost(vst2::HostOp::kProcessEvents, 0, 0, list);
    });
}

bool IFxVST::EmitMidiMessage(const ITimedMidiMessage* message) {
    if (message == nullptr) return false;
    IVSTMidiEvent event;
    // Zeroing leaves every field not set below, such as the other MIDI bytes, at 0.
    std::memset(&event, 0, sizeof event);
    event.type = vst2::kEventTypeMidi;
    event.byteSize = int32_t(sizeof event);
    // The offset in frames from the start of the current block.
    event.deltaFrames = message->frameOffset;
    event.midiData[0] = message->status;
    event.midiData[1] = message->data1;
    event.midiData[2] = message->data2;
    return ReturnEventToHost(reinterpret_cast<const IVSTEvent*>(&event));
}

bool IFxVST::EmitMidiMessages(const ITimedMidiMessage* messages, int32_t count) {
    // Nothing to send counts as success; a null array with a positive count does not.
    if (count <= 0) return true;
    if (messages == nullptr) return false;
    bool all = true;
    // Every message is sent, also after one was refused.
    for (int32_t i = 0; i < count; ++i) all = EmitMidiMessage(&messages[i]) && all;
    return all;
}
