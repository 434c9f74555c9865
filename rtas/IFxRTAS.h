#pragma once
// The RTAS wrapper: sits between the plug-in base and the products of the
// RTAS builds. It does not talk to the host itself: an RTAS process
// (IFxNoUIProcessRTAS) owns it, sets its channel counts and renders it, and
// it reaches the host's controls through that process (ITemplateProcess).
// Parameter i is host control i + 2; control 1 is the master bypass.
//
// Threads: RenderBlock runs on the host's audio thread and holds the
// instance lock for the whole block; the gesture and report operations run
// on the GUI thread inside the editor's parameter changes; the rest on host
// threads.

#include <cstdint>

#include "core/IFxBase.h"
#include "core/IFxFactory.h"

class ITemplateProcess;

class IFxRTAS : public IFxBase {
public:
    // Host control of parameter 0; parameter i is kFirstParamControl + i.
    static constexpr int32_t kMasterBypassControl = 1;
    static constexpr int32_t kFirstParamControl = 2;
    // Four-character id of parameter 0's control (" ld "); the last byte counts up.
    static constexpr uint32_t kFirstParamControlId = 0x206C6420;
    static constexpr int32_t kFirstBlockSize = 1024;

    // Same arguments as the plug-in base, so a product moves between the
    // wrappers unchanged.
    IFxRTAS(IFxResources* resources, int32_t paramCount, uint32_t id0, uint32_t id1, uint32_t id2, uint32_t id3);
    ~IFxRTAS() override;

    // --- Raw host values of continuous controls ---
    // floor(x * 4294967295 + 0.5) - 2147483648 with x limited to 0..1, so
    // 0 -> -2147483648, 0.5 -> 0, 1 -> 2147483647. False (raw unchanged)
    // for NaN.
    static bool RawFromNormalised(double x, int32_t* raw);
    // (raw + 2147483648) / 4294967295: always within 0..1.
    static double NormalisedFromRaw(int32_t raw);

    // --- Set by the owning process ---
    void SetOwner(ITemplateProcess* owner) { owner_ = owner; }
    ITemplateProcess* Owner() const { return owner_; }
    void SetChannelCounts(int32_t inputs, int32_t outputs);
    void SetSideChainCount(int32_t count) { sideChainCount_ = count; }
    int32_t InputCount() const { return inputCount_; }
    int32_t OutputCount() const { return outputCount_; }
    int32_t SideChainCount() const { return sideChainCount_; }
    // The host's sample rate: stored, and the product told, when it differs.
    void ApplyHostSampleRate(int32_t rate);
    // The host's master-bypass state, kept for the record (the core never reads it).
    void SetHostBypass(bool bypassed) { SetBypassedField(bypassed); }

    // Audio thread: one host block under the instance lock. sideChain may be
    // null; it is ignored while the side-chain count is 0.
    void RenderBlock(int32_t frames, float** inputs, float** outputs, float** sideChain);

    // --- Host-facing operations of the base ---
    void BeginHostGesture(int32_t index) override;
    void ReportParamToHost(int32_t index, double normalised) override;
    void EndHostGesture(int32_t index) override;
    void RefreshHostDisplay() override;
    int32_t HostSamplePosition() override;
    double HostTempo() override;
    double HostMusicalPosition() override;
    bool HostIsPlaying() override;
    void HostTimeSignature(int32_t* numerator, int32_t* denominator) override;
    int32_t HostKind() override;
    void EditorResized(int32_t width, int32_t height) override;
    void PrepareForHost() override;
    void BindGraphics(IFxEditor* graphics) override;
    void ReportLatency(int32_t samples) override;
    bool EmitMidiMessage(const ITimedMidiMessage* message) override;
    bool EmitMidiMessages(const ITimedMidiMessage* messages, int32_t count) override;

    // The process creators of the RTAS builds, for the product's factory.
    static IFxFactory::ProcessCreator WrapperStereoProcessCreator();
    static IFxFactory::ProcessCreator WrapperMonoProcessCreator();

private:
    // The host control of a parameter that may be touched, reported and
    // released, or 0: needs an owner, an automatable parameter and a control
    // the library knows.
    int32_t ReportableControl(int32_t index);

    ITemplateProcess* owner_ = nullptr;
    int32_t inputCount_ = 0;
    int32_t outputCount_ = 0;
    int32_t sideChainCount_ = 0;
};
