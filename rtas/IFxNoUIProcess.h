#pragma once
// The RTAS process of one plug-in instance. It creates and owns the product
// (an IFxRTAS) found through the factory registry by its effect type's code,
// offers the host one control per parameter plus the master bypass, turns
// host control changes into parameter changes, renders the host's blocks,
// and hands the editor to the host's view and the state to the host's chunks.
//
// Host controls: 1 is the master bypass ('bypa'); parameter i is control
// i + 2, a linear control with id 0x206C6420 + i over the parameter's range;
// the host reads its values as the parameter's own display texts.
// The process's own chunk has its type code as id and carries only the
// record header; the parameters travel in the library's controls-state chunk.
//
// Threads: RenderHostBlock runs on the host's audio thread and locks the
// instance only inside IFxRTAS::RenderBlock; it allocates nothing. All
// other operations run on the host's user-interface thread without the
// instance lock (a control change reaches the product through
// IFxBase::AnnounceParam, which takes it).

#include <cstdint>
#include <memory>
#include <vector>

#include "rtas/IFxRTAS.h"
#include "rtas/ITemplateCustomUI.h"
#include "rtas/ITemplateProcess.h"
#include "rtas/library/CEffectProcess.h"

class IFxNoUIView;

class IFxNoUIProcess : public virtual CEffectProcess, public ITemplateProcess {
public:
    static constexpr uint32_t kMasterBypassId = 0x62797061;  // 'bypa'
    static constexpr const char* kMasterBypassNames = "Master Bypass\nMastrByp\nMByp\nByp";
    static constexpr const char* kSubViewDescriptor = "!NoUIView[('NoID')]";

    IFxNoUIProcess();
    // Deletes the custom UI, then the plug-in.
    ~IFxNoUIProcess() override;

    // --- ITemplateProcess ---
    int32_t SetControlRaw(int32_t controlIndex, int32_t raw) override;
    int32_t GetControlRaw(int32_t controlIndex, int32_t* out) override;
    int32_t GetControlDefaultRaw(int32_t controlIndex, int32_t* out) override;
    void SetEditorHost(ITemplateCustomUI* customUI) override;
    int32_t BeginControlEdit(int32_t controlIndex) override;
    int32_t EndControlEdit(int32_t controlIndex) override;
    void IdleEverything() override;
    void* ModuleInstance() override;
    void* PushResources() override;
    void PopResources(void* previous) override;
    IFxBase* Plug() override;
    IGraphics* PlugGraphics() override;

    // --- Library process operations ---
    void BuildControls() override;
    void ControlChangedByHost(int32_t controlIndex) override;
    int32_t ForwardControlToEditor(int32_t controlIndex, int32_t value) override;
    int32_t ControlIndexAtPoint(int32_t point, int32_t* out) override;
    int32_t NoHighlight(int32_t controlIndex, bool on, int32_t colour) override;
    void SideChainConnected() override;
    void SideChainDisconnected() override;
    void HostIdle() override;
    void ReportViewSize(RTASRect* out) override;
    CCustomView* MakeHostView() override;
    void SetHostWindow(void* port) override;
    void HostViewDeleted() override;

    // --- Read access ---
    IFxRTAS* RTASPlug() const { return plug_.get(); }
    ITemplateCustomUI* CustomUI() const { return customUI_.get(); }
    IFxNoUIView* ChildView() const { return childView_; }
    const RTASRect& ViewRect() const { return viewRect_; }

    // The linear control's default in real units: the parameter's own
    // normalised default spread over the range, so a logarithmic parameter's
    // control starts where the parameter does.
    static double LinearDefault(const IFxParameter& param);

protected:
    // The plug-in's channel counts follow the library's.
    void ConnectChannels();
    // Creates the custom UI when there is none and reads the editor's rectangle.
    void EnsureCustomUI();

    std::unique_ptr<IFxRTAS> plug_;
    std::unique_ptr<ITemplateCustomUI> customUI_;

private:
    RTASRect viewRect_{0, 0, 0, 0};
    IFxNoUIView* childView_ = nullptr;  // owned by the library's view tree
    void* moduleInstance_ = nullptr;
};

class IFxNoUIProcessRTAS : public IFxNoUIProcess, public CEffectProcessRTAS {
public:
    static constexpr int32_t kDefaultBlockSize = 32;
    // The largest block size taken from the host.
    static constexpr int32_t kMaxBlockSize = 65536;
    // Frames over which a change of the master bypass cross-fades.
    static constexpr int32_t kBypassFadeFrames = 128;
    static constexpr const char* kOwnChunkName = "Brenvolta";

    explicit IFxNoUIProcessRTAS(uint32_t typeCode);
    ~IFxNoUIProcessRTAS() override;

    int32_t ControlCanAutomate(int32_t controlIndex, int16_t* out) override;
    int32_t ClearMeters(int32_t* values, char* clips) override;
    void RenderHostBlock(float** inputs, float** outputs, int32_t frames) override;
    int32_t OwnChunkSize(uint32_t chunkId, int32_t* size) override;
    int32_t GetOwnChunk(uint32_t chunkId, RTASChunkHeader* record) override;
    int32_t SetOwnChunk(uint32_t chunkId, const RTASChunkHeader* record) override;

    uint32_t ProcessTypeCode() const { return typeCode_; }
    int32_t ProcessBlockSize() const { return blockSize_; }

    // The host's largest block: the quantum DAE.DLL reports when the host's
    // 'vqta' answer is non-zero; 32 in every other case.
    static int32_t HostBlockSize(int32_t gestaltAnswer);

private:
    // Input 0 to output 0 and input 1 to output 1, as far as both sides have
    // them, as if both were copied at once: buffers may overlap or coincide,
    // also across the channels (an output lying on the other channel's input).
    void CopyThrough(float** inputs, float** outputs, int32_t frames);
    // The block in which the master bypass changed: the product runs and its
    // output cross-fades with the dry input.
    void RenderBypassChange(float** inputs, float** outputs, int32_t frames, bool bypassOn);

    uint32_t typeCode_;
    int32_t blockSize_ = kDefaultBlockSize;
    int32_t ownChunkAnswered_ = -1;
    bool renderedBypass_ = false;
    float* sideChain_[1] = {nullptr};
    std::vector<float> dry_;  // two channels of blockSize_ frames
};
