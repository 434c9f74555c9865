#pragma once
// The VST 2 wrapper: sits between the plug-in base and the products of the
// VST builds. It owns the effect record the host holds, answers the host's
// requests (dispatcher, render and parameter callbacks) and implements the
// host-facing operations of the base through the host callback.
//
// Every static callback finds its instance through the record's object
// field, checks it, holds the instance lock for the whole request and lets
// no exception out: a failure becomes the request's failure result.
//
// Threads: the render callbacks run on the host's audio thread and allocate
// nothing; the dispatcher and the parameter callbacks run on host threads;
// the host-gesture and automation operations run on the GUI thread (editor)
// while the instance lock is held, and call the host from there.

#include <cstdint>

#include "core/IFxBase.h"
#include "core/IStateChunk.h"
#include "vst/VSTInterface.h"

class IGraphics;

class IFxVST : public IFxBase {
public:
    // The largest state chunk taken from a host: far above what any
    // parameter state needs (8 bytes per parameter plus the header).
    static constexpr int32_t kMaxChunkBytes = 1 << 20;
    // The largest block size kept: longer host blocks run as sub-blocks.
    static constexpr int32_t kMaxBlockSize = 1 << 16;
    static constexpr int32_t kChunkMagic = int32_t(FourCC("pfft"));
    static constexpr int32_t kChunkVersion = 0x00010000;
    static constexpr int32_t kTailSize = 1024;
    static constexpr int32_t kFirstBlockSize = 1024;

    // Same arguments as the plug-in base, so a product moves between the
    // wrappers unchanged. The host callback is connected by the entry point
    // before the record is handed to the host (ConnectHost).
    IFxVST(IFxResources* resources, int32_t paramCount, uint32_t id0, uint32_t id1, uint32_t id2, uint32_t id3);
    ~IFxVST() override;

    // Once, before the host sees the record. A null callback leaves every
    // host query unanswered (time info absent, empty host name).
    void ConnectHost(vst2::HostCallback host) { host_ = host; }
    IVSTEffectRecord* Record() { return &record_; }
    // The instance a record belongs to, or null for a null or foreign record.
    static IFxVST* FromRecord(IVSTEffectRecord* record);

    // --- The record's callbacks ---
    static intptr_t IFX_VST_CALL VSTDispatcher(IVSTEffectRecord* record, int32_t opcode, int32_t index,
                                               intptr_t value, void* ptr, float opt);
    static void IFX_VST_CALL VSTRenderFloat(IVSTEffectRecord* record, float** inputs, float** outputs,
                                            int32_t frames);
    static void IFX_VST_CALL VSTRenderAdding(IVSTEffectRecord* record, float** inputs, float** outputs,
                                             int32_t frames);
    static void IFX_VST_CALL VSTRenderDouble(IVSTEffectRecord* record, double** inputs, double** outputs,
                                             int32_t frames);
    static float IFX_VST_CALL VSTGetParameter(IVSTEffectRecord* record, int32_t index);
    static void IFX_VST_CALL VSTSetParameter(IVSTEffectRecord* record, int32_t index, float value);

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
    // Does nothing; nothing calls it.
    virtual void ReservedHook();

    // Hands an event the wrapper does not understand back to the host.
    bool ReturnEventToHost(const IVSTEvent* event);

    // --- State chunks ---
    static void StampChunkHeader(IStateChunk* chunk);
    // Reads the header at *position: the version and the position after it;
    // a chunk without the header gives version 0 and leaves the position.
    static int32_t ParseChunkHeader(const IStateChunk* chunk, int32_t* position);

    // --- Read access for tests ---
    const IVSTEditorRect& EditorRect() const { return editorRect_; }
    const IVSTSpeakerLayout& InputLayout() const { return inputLayout_; }
    const IVSTSpeakerLayout& OutputLayout() const { return outputLayout_; }
    bool Prepared() const { return prepared_; }
    bool EditorOpen() const { return editorOpen_; }

protected:
    // Calls the host; 0 without a host callback or when the host throws.
    intptr_t CallHost(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f);

private:
    intptr_t Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
    void Close();

    // Named handlers of the dispatcher.
    intptr_t HandleOpen();
    intptr_t HandleSetProgram(intptr_t value);
    intptr_t HandleSetProgramName(const char* name);
    intptr_t HandleGetProgramName(char* out);
    intptr_t HandleParamText(int32_t opcode, int32_t index, char* out);
    intptr_t HandleSetSampleRate(float rate);
    intptr_t HandleSetBlockSize(intptr_t frames);
    intptr_t HandleActivation(intptr_t active);
    intptr_t HandleEditorGetRect(void* ptr);
    intptr_t HandleEditorOpen(void* parent);
    intptr_t HandleEditorClose();
    intptr_t HandleGetChunk(int32_t index, void* ptr);
    intptr_t HandleSetChunk(int32_t index, intptr_t size, const void* ptr);
    intptr_t HandleProcessEvents(const IVSTEventList* events);
    intptr_t HandleCanBeAutomated(int32_t index);
    intptr_t HandleGetProgramNameAt(int32_t index, char* out);
    intptr_t HandlePinProperties(bool input, int32_t index, IVSTPinProperties* out);
    intptr_t HandleSetSpeakerArrangement(const IVSTSpeakerLayout* input, const IVSTSpeakerLayout* output);
    intptr_t HandleIdentityText(const char* text, char* out);
    intptr_t HandleVendorSpecific(int32_t index, intptr_t value, char* out, float opt);
    intptr_t HandleCanDo(const char* text);
    intptr_t HandleGetMidiKeyName(IVSTKeyName* key);
    intptr_t HandleGetSpeakerArrangement(intptr_t inputOut, void* outputOut);

    void VSTTakeFloatBuffers(float** inputs, float** outputs, int32_t frames);
    void SetParameterFromHost(int32_t index, float value);
    // The host's time info with the given validity flags asked for, or null.
    const IVSTTimeInfo* HostTimeInfo(int32_t flags);
    void UpdateEditorRect();
    bool AutomatableIndex(int32_t index);

    IVSTEditorRect editorRect_{0, 0, 0, 0};
    vst2::HostCallback host_ = nullptr;
    IVSTSpeakerLayout inputLayout_;
    IVSTSpeakerLayout outputLayout_;
    bool prepared_ = false;
    bool editorOpen_ = false;
    IStateChunk programChunk_;
    IStateChunk bankChunk_;
    IVSTEffectRecord record_;
};
