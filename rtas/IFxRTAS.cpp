// The RTAS wrapper: construction, rendering, raw host values and the
// host-facing operations of the plug-in base.
#include "rtas/IFxRTAS.h"

#include <algorithm>
#include <cmath>

#include "editor/IGraphics.h"
#include "rtas/ITemplateProcess.h"

namespace {

constexpr double kRawOffset = 2147483648.0;
constexpr double kRawSpan = 4294967295.0;

}  // namespace

IFxRTAS::IFxRTAS(IFxResources* resources, int32_t paramCount, uint32_t id0, uint32_t id1, uint32_t id2, uint32_t id3)
    : IFxBase(resources, paramCount, id0, id1, id2, id3) {
    // Until the process connects them, every line reads its own silent scratch.
    MarkInputsConnected(NumInputLines(), 0, false);
    MarkOutputsConnected(NumOutputLines(), 0, false);
    MarkSideChainConnected(NumSideChainLines(), 0, false);
    // Starts the block size at kFirstBlockSize (1024).
    ChangeBlockSize(kFirstBlockSize);
}

IFxRTAS::~IFxRTAS() {
    // Destroys the editor's timer window only when an editor graphics exists for this instance.
    if (IGraphics* graphics = EditorGraphics(this)) graphics->DestroyTimerWindow();
}

// --- Raw host values ---

bool IFxRTAS::RawFromNormalised(double x, int32_t* raw) {
    if (raw == nullptr || std::isnan(x)) return false;
    const double limited = std::clamp(x, 0.0, 1.0);
    *raw = int32_t(std::floor(limited * kRawSpan + 0.5) - kRawOffset);
    return true;
}

// The inverse up to rounding: -1073741824 gives 1073741824 / 4294967295, just over 0.25.
double IFxRTAS::NormalisedFromRaw(int32_t raw) { return (double(raw) + kRawOffset) / kRawSpan; }

// --- Set by the process ---

void IFxRTAS::SetChannelCounts(int32_t inputs, int32_t outputs) {
    // Negative counts become 0; the first inputCount_ lines are then marked connected and the
    // rest, starting at offset inputCount_, unconnected; outputs likewise.
    inputCount_ = std::max(inputs, 0);
    outputCount_ = std::max(outputs, 0);
    MarkInputsConnected(inputCount_, 0, true);
    MarkInputsConnected(NumInputLines() - inputCount_, inputCount_, false);
    MarkOutputsConnected(outputCount_, 0, true);
    MarkOutputsConnected(NumOutputLines() - outputCount_, outputCount_, false);
}

void IFxRTAS::ApplyHostSampleRate(int32_t rate) {
    // Zero, negative and unchanged rates are ignored, so the product is told only of a real
    // change.
    if (rate <= 0 || double(rate) == SampleRate()) return;
    AnnounceSampleRate(double(rate));
}

void IFxRTAS::RenderBlock(int32_t frames, float** inputs, float** outputs, float** sideChain) {
    // Held for the whole block so that the editor's parameter changes, which take the same lock,
    // never interleave with rendering.
    ILockGuard guard(InstanceLock());
    // The side-chain pointer is read only when a side-chain count was set and the host passed
    // buffers.
    if (sideChainCount_ > 0 && sideChain != nullptr) TakeSideChainBuffers(sideChainCount_, sideChain, frames);
    TakeInputBuffers(inputCount_, inputs, frames);
    TakeOutputBuffers(outputs, outputCount_);
    // The host's pointers for this call are handed over before RunBlock, in side-chain, input,
    // output order.
    RunBlock(frames);
}

// --- Gestures and values to the host ---

int32_t IFxRTAS::ReportableControl(int32_t index) {
    // Returns 0 for "no control"; parameter 3, for example, maps to control 5 and is returned only
    // if GetControlRaw(5) succeeds.
    if (owner_ == nullptr || index < 0 || index >= NumParams()) return 0;
    const IFxParameter* param = ParamAt(index);
    if (param == nullptr || !param->IsAutomatable()) return 0;
    const int32_t control = index + kFirstParamControl;
    int32_t raw = 0;
    return owner_->GetControlRaw(control, &raw) == 0 ? control : 0;
}

void IFxRTAS::BeginHostGesture(int32_t index) {
    if (const int32_t control = ReportableControl(index)) owner_->BeginControlEdit(control);
}

void IFxRTAS::ReportParamToHost(int32_t index, double normalised) {
    int32_t raw = 0;
    // A NaN value is dropped before any host call, so no control is set.
    if (!RawFromNormalised(normalised, &raw)) return;
    if (const int32_t control = ReportableControl(index)) owner_->SetControlRaw(control, raw);
}

void IFxRTAS::EndHostGesture(int32_t index) {
    if (const int32_t control = ReportableControl(index)) owner_->EndControlEdit(control);
}

// --- What the RTAS host does not offer ---

void IFxRTAS::RefreshHostDisplay() {}
// The host supplies no transport information here, so position, tempo, musical position and play
// state read as zero or false.
int32_t IFxRTAS::HostSamplePosition() { return 0; }
double IFxRTAS::HostTempo() { return 0.0; }
double IFxRTAS::HostMusicalPosition() { return 0.0; }
bool IFxRTAS::HostIsPlaying() { return false; }
void IFxRTAS::HostTimeSignature(int32_t*, int32_t*) {}

int32_t IFxRTAS::HostKind() {
    // When HostId() is still -1, SetHost is called before the id is read again.
    if (HostId() == -1) SetHost();
    return HostId();
}

void IFxRTAS::EditorResized(int32_t, int32_t) {}
void IFxRTAS::PrepareForHost() {}

void IFxRTAS::BindGraphics(IFxEditor* graphics) {
    // A null editor is ignored, so the base is never bound to null.
    if (graphics == nullptr) return;
    IFxBase::BindGraphics(graphics);
}

// Latency is not reported, and MIDI output is refused by returning false.
void IFxRTAS::ReportLatency(int32_t) {}
bool IFxRTAS::EmitMidiMessage(const ITimedMidiMessage*) { return false; }
bool IFxRTAS::EmitMidiMessages(const ITimedMidiMessage*, int32_t) { return false; }
