#pragma once
// The process of one plug-in instance in the plug-in library. The library
// creates it through its effect type's creation callback, asks it for its
// host controls (BuildControls), hands it the host's control changes,
// chunks and view requests, and deletes it when the host removes the
// instance. CEffectProcessRTAS (a virtual base is shared) adds the audio
// side: rendering host blocks and the host's meters.
//
// A plug-in derives from both and overrides the operations in the second
// block below; the others are the library's services to it.
//
// Threads: everything runs on the host's user-interface thread, except
// RenderHostBlock (audio thread), which reads the master-bypass state and the
// channel counts only.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rtas/library/CPluginControl.h"
#include "rtas/library/PlugInInterface.h"

class CCustomView;
class CEffectTypeRTAS;

class CEffectProcess {
public:
    // Id and name of the controls-state chunk every process offers.
    static constexpr uint32_t kControlsStateChunkId = 0x656C636B;  // 'elck'
    static constexpr const char* kControlsStateChunkName = "Complete Controls State";

    // Takes the type, channel counts, sample rate and host of the instance
    // being created, and registers the controls-state chunk.
    CEffectProcess();
    virtual ~CEffectProcess();
    CEffectProcess(const CEffectProcess&) = delete;
    CEffectProcess& operator=(const CEffectProcess&) = delete;

    // --- Operations a plug-in overrides ---
    // Once, when the library is ready for the controls: add them here.
    virtual void BuildControls();
    // The host changed a control (the value is already stored).
    virtual void ControlChangedByHost(int32_t index);
    // After a host change, for the editor; returns 0.
    virtual int32_t ForwardControlToEditor(int32_t index, int32_t raw);
    // Whether the host may automate a control; default: the control's flag.
    virtual int32_t ControlCanAutomate(int32_t index, int16_t* out);
    // The control under a view point (vertical low 16 bits, horizontal high
    // 16 bits); default: none, out left alone. Returns 0.
    virtual int32_t ControlIndexAtPoint(int32_t point, int32_t* out);
    // The host asks to highlight a control in the editor; default: ignored.
    virtual int32_t NoHighlight(int32_t index, bool on, int32_t colour);
    virtual void SideChainConnected();
    virtual void SideChainDisconnected();
    // The host's idle step; default: the library's (Idle).
    virtual void HostIdle();
    // The editor's rectangle; default: out left alone.
    virtual void ReportViewSize(RTASRect* out);
    // A new view tree for the editor, owned by the library; default: none.
    virtual CCustomView* MakeHostView();
    // The host shows the view in a window (port) or hides it (null); the
    // default is the library's own: it keeps the port.
    virtual void SetHostWindow(void* port);
    // The library has deleted the view tree MakeHostView made: views in it
    // must no longer be reached. Default: nothing.
    virtual void HostViewDeleted();
    // Chunks the process registered itself (RegisterChunk): size of the whole
    // record, and writing and reading a record. Each returns 0 or an error;
    // the defaults know no chunk.
    virtual int32_t OwnChunkSize(uint32_t chunkId, int32_t* size);
    virtual int32_t GetOwnChunk(uint32_t chunkId, RTASChunkHeader* record);
    virtual int32_t SetOwnChunk(uint32_t chunkId, const RTASChunkHeader* record);

    // --- Controls (library services) ---
    // Takes ownership; returns the new control's index (from 1). A null
    // control adds nothing and returns 0; exhausted memory deletes the
    // control and raises std::bad_alloc.
    int32_t AddControl(CPluginControl* control);
    // The control that drives the master bypass (not saved in chunks).
    void DeclareMasterBypass(int32_t index);
    int32_t MasterBypassIndex() const { return masterBypass_; }
    int32_t NumControls() const { return int32_t(controls_.size()); }
    // The control at index (from 1), or null.
    CPluginControl* ControlAt(int32_t index) const;
    // RTAS_OK, or RTAS_ERR_UNKNOWN_CONTROL / RTAS_ERR_BAD_ARGUMENT.
    int32_t GetControlValue(int32_t index, int32_t* raw) const;
    int32_t GetControlDefault(int32_t index, int32_t* raw) const;
    // The plug-in changes a control: stores the value and passes it to the
    // host, which reports it back as a host change.
    int32_t SetControlValue(int32_t index, int32_t raw);
    // Begin and end of a user gesture on a control, passed to the host.
    int32_t TouchControl(int32_t index);
    int32_t ReleaseControl(int32_t index);

    // --- State of the instance (library services) ---
    uint32_t TypeCode() const;
    int32_t NumInputs() const { return inputs_; }
    int32_t NumOutputs() const { return outputs_; }
    int32_t SampleRate() const { return sampleRate_; }
    // The master-bypass state (any thread).
    bool IsBypassed() const { return bypassed_.load(std::memory_order_relaxed); }
    bool SideChainFlag() const { return sideChain_; }
    void SetSideChainFlag(bool on) { sideChain_ = on; }
    // 1-based input channel of the side chain, or RTAS_NO_SIDE_CHAIN_CHANNEL.
    int32_t SideChainChannel() const { return sideChainChannel_; }
    void* HostPort() const { return port_; }
    // The library's idle step of this process (nothing to do here).
    void Idle();
    // Registers a chunk of the process's own (OwnChunkSize and the rest).
    void RegisterChunk(uint32_t chunkId, const char* name);

    // --- Module services ---
    // This module's handle (null natively).
    static void* ModuleInstance();
    // The host's answer to a query; an error code when it has none.
    static int32_t HostGestalt(uint32_t selector, int32_t* answer);
    // The native window behind a host port, or null.
    static void* WindowFromPort(void* port);
    // The library's current resource file, and switching it (returns the one before).
    static void* CurrentResourceFile();
    static void* UseResourceFile(void* file);

    // --- Used by the module's call table ---
    // A change of a control from the host: stored (discrete values limited),
    // the master bypass updated, then ControlChangedByHost and
    // ForwardControlToEditor.
    int32_t UpdateControlFromHost(int32_t index, int32_t raw);
    void ConnectSideChain(int32_t channel);
    void DisconnectSideChain();
    int32_t NumChunks() const { return int32_t(chunks_.size()); }
    bool ChunkAt(int32_t index, uint32_t* id, const char** name) const;
    int32_t ChunkSize(uint32_t chunkId, int32_t* size);
    int32_t GetChunk(uint32_t chunkId, void* record, int32_t capacity);
    int32_t SetChunk(uint32_t chunkId, const void* record, int32_t bytes);
    int32_t CompareChunk(uint32_t chunkId, const void* record, int32_t bytes, int32_t* equal);
    void* HostCookie() const { return cookie_; }
    const CEffectTypeRTAS* Type() const { return type_; }

private:
    struct ChunkEntry {
        uint32_t id;
        std::string name;
        int32_t answeredSize;  // -1 until the host asked the size
    };

    ChunkEntry* FindChunk(uint32_t chunkId);
    int32_t ControlsStateSize();
    int32_t RestoreControlsState(const uint8_t* data, int32_t length);

    const CEffectTypeRTAS* type_;
    void* cookie_;
    int32_t inputs_;
    int32_t outputs_;
    int32_t sampleRate_;
    std::vector<std::unique_ptr<CPluginControl>> controls_;
    int32_t masterBypass_ = 0;
    std::atomic<bool> bypassed_{false};
    bool sideChain_ = false;
    int32_t sideChainChannel_ = RTAS_NO_SIDE_CHAIN_CHANNEL;
    void* port_ = nullptr;
    std::vector<ChunkEntry> chunks_;
    int32_t controlsStateSize_ = -1;  // computed at the first size request
    int32_t restoredHostValue_ = 0;   // the host's header field of the last restored chunk
};

class CEffectProcessRTAS : public virtual CEffectProcess {
public:
    CEffectProcessRTAS() = default;

    // Audio thread: renders one host block. Buffers hold NumInputs() and
    // NumOutputs() channels of frames samples; they may coincide. The default
    // copies inputs to outputs while the master bypass is on and does nothing
    // otherwise.
    virtual void RenderHostBlock(float** inputs, float** outputs, int32_t frames);
    // The host's meters: a value and a clip flag per output channel (at
    // least NumOutputs() of each); returns the number of output channels.
    virtual int32_t ClearMeters(int32_t* values, char* clips);
};
