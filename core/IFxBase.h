#pragma once
// The host-independent plug-in object. Each host wrapper (VST 2, RTAS) derives
// from it and implements the host-facing operations it leaves pure; each
// product derives from its build's wrapper and overrides ParamChanged,
// ProcessAudio, SampleRateChanged and the destructor, and says how to settle
// its glides and forget its signal (SettleGlides, ForgetSignal). The editor
// reaches the plug-in through SetParameterFromGUI and the host-gesture
// operations.
//
// The first block: until the first block after construction or a host's
// reset, every change takes effect at once (the plug-in settles its glides
// after announcing it), so a new or restored instance plays as its parameters
// say from its first sample; from then on changes glide. A host's reset
// forgets the signal and settles the glides; the reset that closes a state
// load does neither, so a state loaded while the audio runs glides as any
// other change does.
//
// Threads: audio operations (RunBlock*, ProcessAudio, the buffer takers) run
// on the host's audio thread with the instance lock held by the wrapper; the
// editor operations on the GUI thread; everything else on host threads. The
// instance lock is recursive and is re-entered on one thread (dispatcher ->
// LoadState -> UnserializeParams -> ParamChanged).

#include <cstdint>
#include <memory>

#include "core/IChannelLine.h"
#include "core/IFxEditor.h"
#include "core/IFxParameter.h"
#include "core/IFxTypes.h"
#include "core/IGrowBuffer.h"
#include "core/IPointerList.h"
#include "core/IPresetEntry.h"
#include "core/IStateChunk.h"
#include "core/ITextBuffer.h"
#include "core/SurmeloClient.h"
#include "platform/ILock.h"

class IFxResources;
struct IArea;

class IFxBase : public Surmelo::Client {
public:
    // The resources a factory makes this plug-in from; products that build
    // themselves from a layout file name the editor's IFxLayoutResources.
    using ResourcesClass = IFxResources;
    static constexpr int kNameSize = 128;
    enum Kind : int32_t { kKindEffect = 0, kKindInstrument = 1, kKindReverb = 2, kKindDynamics = 3, kKindEq = 4 };

    // Takes ownership of resources, also when construction fails (exhausted
    // memory raises std::bad_alloc, and whatever was built is freed).
    // paramCount blank parameters are created, which the layout loader
    // defines later.
    IFxBase(IFxResources* resources, int32_t paramCount, uint32_t id0, uint32_t id1, uint32_t id2, uint32_t id3);
    ~IFxBase() override;
    IFxBase(const IFxBase&) = delete;
    IFxBase& operator=(const IFxBase&) = delete;

    // --- Surmelo::Client (no lock) ---
    void WriteEffectName(char* out) override;
    void WriteMakerName(char* out) override;
    void WriteEffectKind(char* out) override;
    IFxGuid PluginGuid() override;
    void WriteFullName(char* out) override;
    void WriteInstanceName(char* out) override;
    void Reserved7(void* argument) override;
    int32_t ParamCount() override;
    bool DescribeParam(int32_t index, IMappingParamInfo* out) override;
    float ReadParam(int32_t index, char* text) override;
    void WriteParam(int32_t index, float normalised) override;
    Surmelo::Connection* ActiveConnection() override;
    int32_t ParamStepKind(int32_t index) override;

    // --- The plug-in's own virtual interface ---
    // Takes the lock, so it returns only after a block running under it on
    // another thread has finished; then a restart: forgets the signal, settles
    // the glides and waits for a first block again (nothing while a state
    // loads). Host thread.
    virtual void ResetProcessing();
    // A parameter changed; products read it and update their DSP under the lock.
    virtual void ParamChanged(int32_t index);
    // Audio thread, lock held. Arrays may be null when a plug-in has no lines.
    virtual void ProcessWithSideChain(double** in, double** out, double** sideChain, int32_t frames);
    // Default: copies min(inputs, outputs) lines and zero-fills the other outputs.
    virtual void ProcessAudio(double** in, double** out, int32_t frames);
    virtual void EditorOpened();
    virtual void EditorClosing();
    virtual void IdleTick();
    virtual void ActiveChanged(bool active);
    virtual void HandleMidiMessage(const ITimedMidiMessage* message);
    virtual bool NoteNameFor(int32_t note, char* out);
    virtual bool SaveState(IStateChunk* chunk, bool withParams);
    virtual int32_t LoadState(const IStateChunk* chunk, int32_t position, bool withParams);
    // GUI thread: a control changed a parameter (see the .cpp for the order).
    virtual void SetParameterFromGUI(int32_t index, double normalised, const ITextBuffer* displayText);
    virtual void BeginHostGesture(int32_t index) = 0;
    virtual void ReportParamToHost(int32_t index, double normalised) = 0;
    virtual void EndHostGesture(int32_t index) = 0;
    virtual void RefreshHostDisplay() = 0;
    virtual void SampleRateChanged();
    virtual void BlockSizeChanged();
    virtual int32_t HostSamplePosition() = 0;
    virtual double HostTempo() = 0;
    virtual double HostMusicalPosition() = 0;
    virtual bool HostIsPlaying() = 0;
    virtual void HostTimeSignature(int32_t* numerator, int32_t* denominator) = 0;
    virtual int32_t HostKind();
    virtual void EditorResized(int32_t width, int32_t height) = 0;
    virtual void Reserved48(void* argument);
    virtual void EditorDrawn(const IArea* area);
    virtual bool EditorKeyDown(int32_t key, int32_t modifiers);
    virtual void PrepareForHost() = 0;
    // Takes ownership of the editor and sends every value to it.
    virtual void BindGraphics(IFxEditor* graphics);
    virtual void ReportLatency(int32_t samples);
    virtual bool EmitMidiMessage(const ITimedMidiMessage* message) = 0;
    virtual bool EmitMidiMessages(const ITimedMidiMessage* messages, int32_t count) = 0;
    virtual int32_t PresetCount();
    virtual int32_t CurrentPresetIndex();
    virtual void DropEmptyPresets();
    virtual bool RecallPresetByName(const char* name);
    virtual bool RecallPreset(int32_t index);
    virtual const char* PresetNameAt(int32_t index);
    virtual void CaptureCurrentPreset(const char* name);
    virtual bool SavePresetBank(IStateChunk* chunk);
    virtual int32_t LoadPresetBank(const IStateChunk* chunk, int32_t position);
    // Ends every glide at its target. Lock held. Default: nothing.
    virtual void SettleGlides();
    // Forgets the audio heard so far: filter and detector memories, meters.
    // Lock held. Default: nothing.
    virtual void ForgetSignal();

    // --- Non-virtual ---
    IFxParameter* ParamAt(int32_t index) const { return params_.Get(index); }
    int32_t NumParams() const { return params_.Count(); }
    int32_t KindFromCategory() const;
    static int32_t KindForCategoryWord(const char* word);
    void PushParamsToEditor();
    int32_t DecimalVersion() const;

    // Parameter state: one little-endian double per parameter, in order.
    // Loading announces every parameter to the product, resets processing and
    // shows the values in the editor, also after a state that ended early.
    bool SaveParams(IStateChunk* chunk);
    int32_t UnserializeParams(const IStateChunk* chunk, int32_t position);
    void AnnounceAllParams();
    // The roads of every change from a host, the editor, a load or the
    // mapping service: ParamChanged (or, for a new rate, SampleRateChanged
    // after storing it), then the glides settle while no block has run.
    void AnnounceParam(int32_t index);
    void AnnounceSampleRate(double rate);
    // No block has run since construction or the last host reset.
    bool BeforeFirstBlock() const { return beforeFirstBlock_; }
    void NextUserPresetName(char* out, int32_t outSize);

    // Host identification from the host's product name (VST: the name and
    // version the host reports; RTAS: no arguments, always Pro Tools).
    void SetHost(const char* hostName, int32_t hostVersion);
    void SetHost();

    // --- Channels and blocks ---
    bool LegalIO(int32_t inputs, int32_t outputs, int32_t sideChainInputs) const;
    // Resizes every scratch buffer to frames samples, zero-filled. False (old
    // size and buffers kept) when memory is exhausted or frames is negative.
    bool ChangeBlockSize(int32_t frames);
    void MarkInputsConnected(int32_t count, int32_t first, bool connected);
    void MarkOutputsConnected(int32_t count, int32_t first, bool connected);
    void MarkSideChainConnected(int32_t count, int32_t first, bool connected);
    // Audio thread, lock held: the host's buffers for the next run.
    void TakeInputBuffers(int32_t count, const float* const* hostInputs, int32_t frames);
    void TakeSideChainBuffers(int32_t count, const float* const* hostSideChain, int32_t frames);
    void TakeOutputBuffers(float* const* hostOutputs, int32_t count);
    void TakeDoubleInputs(const double* const* hostInputs, int32_t count);
    void TakeDoubleOutputs(double* const* hostOutputs, int32_t count);
    // Audio thread, lock held. Blocks longer than the block size run as
    // sub-blocks of at most that size; frames <= 0 runs nothing.
    void RunBlock(int32_t frames);
    void RunBlockDouble(int32_t frames);
    void RunBlockAdding(int32_t frames);
    void CapChannelsAtTwo();

    // --- Read access for wrappers, products and tests ---
    ILock& InstanceLock() { return lock_; }
    IFxEditor* Graphics() const { return graphics_.get(); }
    IFxResources* Resources() const { return resources_.get(); }
    double SampleRate() const { return sampleRate_; }
    int32_t BlockSize() const { return blockSize_; }
    int32_t Latency() const { return latency_; }
    int32_t Kind() const { return kind_; }
    bool HasSideChain() const { return hasSideChain_; }
    bool UsesStateChunks() const { return usesStateChunks_; }
    bool MappingEnabled() const { return mappingEnabled_; }
    int32_t NumChannelConfigs() const { return configs_.Count(); }
    const IChannelConfig* ChannelConfigAt(int32_t index) const { return configs_.Get(index); }
    int32_t NumInputLines() const { return inputLines_.Count(); }
    int32_t NumOutputLines() const { return outputLines_.Count(); }
    int32_t NumSideChainLines() const { return sideChainLines_.Count(); }
    IInputLine* InputLine(int32_t index) const { return inputLines_.Get(index); }
    IOutputLine* OutputLine(int32_t index) const { return outputLines_.Get(index); }
    IInputLine* SideChainLine(int32_t index) const { return sideChainLines_.Get(index); }
    const char* EffectName() const { return effectName_; }
    const char* ProductName() const { return productName_; }
    const char* MakerName() const { return makerName_; }
    uint32_t ProductCode() const { return productCode_; }
    uint32_t MakerCode() const { return makerCode_; }
    int32_t Version() const { return version_; }
    int32_t HostId() const { return hostId_; }
    int32_t HostVersion() const { return hostVersion_; }
    bool Bypassed() const { return bypassed_; }
    // True while UnserializeParams runs: during the ParamChanged calls of a
    // state load and the ResetProcessing that follows them.
    bool LoadingParams() const { return loadingParams_; }

protected:
    void SetBypassedField(bool bypassed) { bypassed_ = bypassed; }
    void SetHostFields(int32_t id, int32_t version) { hostId_ = id; hostVersion_ = version; }
    // The preset list, which nothing in the products fills; for subclasses
    // that bring presets of their own (and tests).
    IPointerList<IPresetEntry>& PresetList() { return presets_; }

private:
    enum class RunMode { Float, Double, Adding };

    void OpenMappingConnection();
    void ParseChannelConfigs(const char* text);
    void CreateLines();
    // The one buffer taker of input and side-chain lines.
    static void TakeFloatInputs(IPointerList<IInputLine>& lines, int32_t count, const float* const* host);
    void RunSubBlocks(int32_t frames, RunMode mode);
    void PrepareSubBlock(int32_t offset, int32_t frames, RunMode mode);
    void DeliverSubBlock(int32_t offset, int32_t frames, RunMode mode);
    void ZeroUnclaimedOutputs(int32_t frames, RunMode mode);
    double** SlotArray(IGrowBuffer& slots);
    bool ResizeScratch(int32_t frames);

    IOwnedList<IChannelConfig> configs_;
    bool bypassed_ = false;
    double sampleRate_ = 44100.0;
    int32_t kind_ = kKindEffect;
    std::unique_ptr<IFxResources> resources_;
    char effectName_[kNameSize] = {0};
    char productName_[kNameSize] = {0};
    char makerName_[kNameSize] = {0};
    char makerWebAddress_[kNameSize] = {0};
    char makerEmailAddress_[kNameSize] = {0};
    uint32_t productCode_ = 0;
    uint32_t makerCode_ = 0;
    int32_t version_ = 0;
    IFxGuid mappingId_;
    int32_t hostId_ = -1;
    int32_t hostVersion_ = 0;
    bool usesStateChunks_ = true;
    bool hasSideChain_ = false;
    int32_t blockSize_ = 0;
    int32_t latency_ = 0;
    IOwnedList<IFxParameter> params_;
    std::unique_ptr<IFxEditor> graphics_;
    IOwnedList<IPresetEntry> presets_;
    int32_t currentPreset_ = 0;
    IGrowBuffer inputSlots_;
    IGrowBuffer outputSlots_;
    IGrowBuffer sideChainSlots_;
    IOwnedList<IInputLine> inputLines_;
    IOwnedList<IOutputLine> outputLines_;
    IOwnedList<IInputLine> sideChainLines_;
    ILock lock_;
    bool mappingEnabled_ = false;
    Surmelo::Connection* mappingConnection_ = nullptr;
    bool mappingStarting_ = false;  // while the constructor starts the connection
    bool loadingParams_ = false;
    bool beforeFirstBlock_ = true;

    // Host output buffers of the current block, kept so that the ones no
    // line claims can be silenced.
    float* const* hostOutputs_ = nullptr;
    double* const* hostDoubleOutputs_ = nullptr;
    int32_t hostOutputCount_ = 0;
    int32_t claimedOutputs_ = 0;
};
