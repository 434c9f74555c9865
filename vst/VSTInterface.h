#pragma once
// Our own definitions of the VST 2 binary interface, as far as the wrapper
// and the test host speak it: the effect record a host holds, the callbacks
// it calls, the opcodes in both directions, and the records exchanged with
// them (events, time info, speaker layouts, pin properties, key names).
// Layouts are fixed by the interface: the static_asserts below pin every
// size and offset the two sides rely on, for the 32-bit and 64-bit builds.
//
// All callbacks use the C calling convention of the platform (cdecl on
// 32-bit Windows). Strings the plug-in writes into host buffers are bounded
// by the k*Chars constants below, terminator not included.

#include <cstddef>
#include <cstdint>

#include "core/IFxTypes.h"

#if defined(_WIN32) && !defined(_WIN64)
#define IFX_VST_CALL __cdecl
#else
#define IFX_VST_CALL
#endif

struct IVSTEffectRecord;

namespace vst2 {

using HostCallback = intptr_t(IFX_VST_CALL*)(IVSTEffectRecord* record, int32_t opcode, int32_t index,
                                              intptr_t value, void* ptr, float opt);
using DispatcherProc = intptr_t(IFX_VST_CALL*)(IVSTEffectRecord* record, int32_t opcode, int32_t index,
                                                intptr_t value, void* ptr, float opt);
using ProcessFloatProc = void(IFX_VST_CALL*)(IVSTEffectRecord* record, float** inputs, float** outputs,
                                             int32_t frames);
using ProcessDoubleProc = void(IFX_VST_CALL*)(IVSTEffectRecord* record, double** inputs, double** outputs,
                                              int32_t frames);
using SetParameterProc = void(IFX_VST_CALL*)(IVSTEffectRecord* record, int32_t index, float value);
using GetParameterProc = float(IFX_VST_CALL*)(IVSTEffectRecord* record, int32_t index);
using EntryProc = IVSTEffectRecord*(IFX_VST_CALL*)(HostCallback host);

constexpr int32_t kRecordMagic = int32_t(FourCC("VstP"));
constexpr intptr_t kIdentifyAnswer = intptr_t(FourCC("NvEf"));
constexpr int32_t kInterfaceVersion = 2400;

// Flags of the effect record.
enum RecordFlag : int32_t {
    kFlagHasEditor = 0x1,
    kFlagCanMono = 0x8,
    kFlagReplacing = 0x10,
    kFlagChunks = 0x20,
    kFlagDoubleReplacing = 0x1000,
};

// Requests the host sends through the dispatcher (the ones the wrapper answers).
namespace PlugOp {
enum : int32_t {
    kOpen = 0,
    kClose = 1,
    kSetProgram = 2,
    kGetProgram = 3,
    kSetProgramName = 4,
    kGetProgramName = 5,
    kGetParamLabel = 6,
    kGetParamDisplay = 7,
    kGetParamName = 8,
    kSetSampleRate = 10,
    kSetBlockSize = 11,
    kActivation = 12,
    kEditorGetRect = 13,
    kEditorOpen = 14,
    kEditorClose = 15,
    kEditorIdle = 19,
    kIdentify = 22,
    kGetChunk = 23,
    kSetChunk = 24,
    kProcessEvents = 25,
    kCanBeAutomated = 26,
    kGetProgramNameAt = 29,
    kGetInputProperties = 33,
    kGetOutputProperties = 34,
    kGetCategory = 35,
    kSetSpeakerArrangement = 42,
    kGetEffectName = 45,
    kGetVendorString = 47,
    kGetProductString = 48,
    kGetVendorVersion = 49,
    kVendorSpecific = 50,
    kCanDo = 51,
    kGetTailSize = 52,
    kIdle = 53,
    kGetInterfaceVersion = 58,
    kGetMidiKeyName = 66,
    kGetSpeakerArrangement = 69,
};
}  // namespace PlugOp

// Requests the plug-in sends through the host callback.
namespace HostOp {
enum : int32_t {
    kAutomate = 0,
    kGetTimeInfo = 7,
    kProcessEvents = 8,
    kGetProductString = 33,
    kGetVendorVersion = 34,
    kUpdateDisplay = 42,
    kBeginEdit = 43,
    kEndEdit = 44,
};
}  // namespace HostOp

// Flags of the time-info record.
enum TimeInfoFlag : int32_t {
    kTimePlaying = 0x2,
    kTimeTempoValid = 0x400,
    kTimeSignatureValid = 0x2000,
};

constexpr int32_t kEventTypeMidi = 1;
constexpr int32_t kPinActive = 0x1;
constexpr int32_t kPinStereo = 0x2;
constexpr intptr_t kCategoryEffect = 1;
constexpr int32_t kVendorSpecificFormatValue = 7;
constexpr intptr_t kVendorSpecificAnswer = 0xBEEF;
constexpr intptr_t kCanDoExtensionAnswer = intptr_t(0xBEEF0000u);

// Text limits for host buffers (characters, terminator not included).
constexpr int32_t kParamTextChars = 31;     // parameter names, labels, display texts
constexpr int32_t kIdentityTextChars = 63;  // effect, vendor and product strings
constexpr int32_t kProgramNameChars = 23;   // program names
constexpr int32_t kHostProductChars = 255;  // the host's product string (256-byte buffer)

}  // namespace vst2

// The effect record: the host holds its address and drives the instance
// through its callbacks. 0x90 bytes in 32-bit builds, 192 in 64-bit builds.
struct IVSTEffectRecord {
    int32_t magic;
    vst2::DispatcherProc dispatcher;
    vst2::ProcessFloatProc processAdding;
    vst2::SetParameterProc setParameter;
    vst2::GetParameterProc getParameter;
    int32_t programCount;
    int32_t paramCount;
    int32_t inputCount;
    int32_t outputCount;
    int32_t flags;
    intptr_t reserved1;
    intptr_t reserved2;
    int32_t initialDelay;
    int32_t realQualities;
    int32_t offlineQualities;
    float ioRatio;
    void* object;
    void* user;
    int32_t uniqueId;
    int32_t version;
    vst2::ProcessFloatProc processFloat;
    vst2::ProcessDoubleProc processDouble;
    char future[56];
};

// The editor rectangle handed out by the get-rectangle request.
struct IVSTEditorRect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

// One speaker of a speaker layout.
struct IVSTSpeaker {
    float azimuth;
    float elevation;
    float radius;
    float reserved;
    char name[64];
    int32_t type;
    char future[28];
};

// A speaker arrangement: type, channel count and (room for) eight speakers.
struct IVSTSpeakerLayout {
    int32_t type;
    int32_t channelCount;
    IVSTSpeaker speakers[8];
};

// Properties of one input or output pin.
struct IVSTPinProperties {
    char label[64];
    int32_t flags;
    int32_t arrangementType;
    char shortLabel[8];
    char future[48];
};

// Any event: the header every event shares, padded to 32 bytes.
struct IVSTEvent {
    int32_t type;
    int32_t byteSize;
    int32_t deltaFrames;
    int32_t flags;
    char data[16];
};

struct IVSTMidiEvent {
    int32_t type;  // kEventTypeMidi
    int32_t byteSize;
    int32_t deltaFrames;
    int32_t flags;
    int32_t noteLength;
    int32_t noteOffset;
    uint8_t midiData[4];
    int8_t detune;
    uint8_t noteOffVelocity;
    int8_t reserved1;
    int8_t reserved2;
};

// A list of events; hosts pass longer lists than the two slots declared.
struct IVSTEventList {
    int32_t count;
    intptr_t reserved;
    IVSTEvent* events[2];
};

// The host's transport, answered to the get-time-info request.
struct IVSTTimeInfo {
    double samplePosition;
    double sampleRate;
    double systemTime;
    double quarterNotePosition;
    double tempo;
    double barStartPosition;
    double cycleStartPosition;
    double cycleEndPosition;
    int32_t timeSignatureNumerator;
    int32_t timeSignatureDenominator;
    int32_t smpteOffset;
    int32_t smpteFrameRate;
    int32_t samplesToNextClock;
    int32_t flags;
};

// The get-MIDI-key-name request's record.
struct IVSTKeyName {
    int32_t programIndex;
    int32_t keyNumber;
    char name[64];
    int32_t reserved;
    int32_t flags;
};

static_assert(sizeof(IVSTEffectRecord) == (sizeof(void*) == 4 ? 0x90 : 192), "effect record size");
static_assert(offsetof(IVSTEffectRecord, flags) == (sizeof(void*) == 4 ? 0x24 : 0x38), "record flags");
static_assert(offsetof(IVSTEffectRecord, object) == (sizeof(void*) == 4 ? 0x40 : 0x60), "record object");
static_assert(offsetof(IVSTEffectRecord, uniqueId) == (sizeof(void*) == 4 ? 0x48 : 0x70), "record id");
static_assert(offsetof(IVSTEffectRecord, processDouble) == (sizeof(void*) == 4 ? 0x54 : 0x80), "record double");
static_assert(sizeof(IVSTEditorRect) == 8, "editor rectangle");
static_assert(sizeof(IVSTSpeaker) == 112, "speaker record");
static_assert(sizeof(IVSTSpeakerLayout) == 8 + 8 * 112, "speaker layout");
static_assert(sizeof(IVSTPinProperties) == 128, "pin properties");
static_assert(sizeof(IVSTEvent) == 32 && sizeof(IVSTMidiEvent) == 32, "events are 32 bytes");
static_assert(offsetof(IVSTMidiEvent, midiData) == 24, "MIDI bytes");
static_assert(offsetof(IVSTEventList, events) == 2 * sizeof(void*), "event pointers");
static_assert(offsetof(IVSTTimeInfo, quarterNotePosition) == 24 && offsetof(IVSTTimeInfo, tempo) == 32 &&
                  offsetof(IVSTTimeInfo, timeSignatureNumerator) == 64 && offsetof(IVSTTimeInfo, flags) == 84,
              "time info");
static_assert(offsetof(IVSTKeyName, name) == 8, "key name");
