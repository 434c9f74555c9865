#pragma once
/* The interface between an RTAS host and a module built on our plug-in
 * library: the one place where both sides meet. A module (.dpm) exports four
 * C functions; the host loads it, opens it with its own services, asks for
 * the module's call table and drives instances through it. The module
 * imports nothing from the host: everything it needs of the host arrives
 * through the services given to WinPlugInOpen.
 *
 * ABOUT
 *   A module describes itself as one group (maker, product, version) with one
 *   or more effect types (a mono and a stereo variant of a product, each with
 *   a four-character type code). An instance is one process of one type: it
 *   has host controls numbered from 1 (continuous ones carry a signed 32-bit
 *   raw value; discrete ones a value 0..count-1), renders float blocks,
 *   offers chunks of saved state, and can show its editor in a view inside a
 *   host window.
 *
 * USAGE (host side)
 *   1. LoadLibrary the module; GetProcAddress the four exports below.
 *   2. WinPlugInOpen(&services) with the host's services (or null).
 *   3. NewPlugIn(); then calls = _PI_GetRoutineDescriptor(
 *      RTAS_INTERFACE_VERSION), null for a version the module does not speak.
 *   4. calls->TypeCount / TypeInfo; calls->CreateInstance(type code, ...).
 *   5. Controls, Render, chunks, the view, Idle; calls->DeleteInstance.
 *   6. WinPlugInClose(); FreeLibrary.
 *
 * CONTRACT
 *   - Every call returns RTAS_OK or a negative RTAS_ERR_* code and lets no
 *     C++ exception out. Outputs are written only on success.
 *   - Instance handles are checked: a null or foreign handle gives
 *     RTAS_ERR_NO_INSTANCE. A handle must not be used after DeleteInstance.
 *   - Render runs on the host's audio thread and allocates nothing. All other
 *     calls come from one host thread at a time (the user-interface thread);
 *     the host does not render an instance while it creates or deletes it.
 *   - Controls are reported back: when the module changes a control (the
 *     user moves it in the editor, or a chunk is restored) it calls the
 *     host's ControlValueSet, and the host answers, at once or later, with
 *     SetControlValue for that control, as it does for its own automation.
 *     A host without ControlValueSet has the module apply the change itself.
 *   - Chunk records start with a 56-byte header (RTASChunkHeader) whose
 *     first field is the record's total size. GetChunk writes only after the
 *     host asked ChunkSize for that chunk, and never more than both that
 *     size and the capacity given; SetChunk reads only the bytes given.
 *
 * All multi-byte fields are in the machine's byte order (little-endian on the
 * Windows builds), except inside chunk data, whose format is the module's.
 */

#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#define RTAS_CALL __cdecl
#else
#define RTAS_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define RTAS_INTERFACE_VERSION 1

/* Results. */
#define RTAS_OK 0
#define RTAS_ERR_BAD_ARGUMENT (-1)    /* null pointer, bad size, count or rate */
#define RTAS_ERR_NO_INSTANCE (-2)     /* null or foreign instance handle */
#define RTAS_ERR_NO_GROUP (-3)        /* NewPlugIn has not run or failed */
#define RTAS_ERR_UNKNOWN_TYPE (-4)    /* no effect type with that code */
#define RTAS_ERR_UNKNOWN_CONTROL (-5) /* no control with that index */
#define RTAS_ERR_UNKNOWN_CHUNK (-6)   /* no chunk with that id */
#define RTAS_ERR_BAD_CHUNK (-7)       /* a record that is cut short or malformed */
#define RTAS_ERR_NO_SIZE (-8)         /* GetChunk before ChunkSize, or too small a buffer */
#define RTAS_ERR_NO_VIEW (-9)         /* the instance has no editor view, or none is open */
#define RTAS_ERR_FAILED (-10)         /* the module could not do it (memory, a window) */

/* Value of RTASInstanceInfo.sideChainChannel when no side chain is connected. */
#define RTAS_NO_SIDE_CHAIN_CHANNEL (-41)

/* Limits of the fixed-size fields below. */
#define RTAS_NAME_SIZE 64       /* texts, terminator included */
#define RTAS_NAME_LIST_SIZE 128 /* a control's name list */
#define RTAS_MAX_ATTRIBUTES 8
#define RTAS_MAX_SELECTORS 8
#define RTAS_CHUNK_HEADER_SIZE 56

typedef struct RTASInstance RTASInstance; /* opaque */

/* --- What the host gives the module (WinPlugInOpen) ------------------------ */

typedef struct RTASHostServices {
    int32_t structSize; /* sizeof(RTASHostServices) */
    void* context;      /* the host's own; passed back with every call */
    /* A host query: writes its answer and returns 0, or returns an error
     * leaving the answer alone. Selector 'vqta' answers non-zero when the
     * host has a maximum block size to tell (see the module's notes). */
    int32_t(RTAS_CALL* Gestalt)(void* context, uint32_t selector, int32_t* answer);
    /* The native window behind a port the host passed to SetViewPort. */
    void*(RTAS_CALL* WindowFromPort)(void* context, void* port);
    /* The module changed a control of an instance; the host answers with
     * SetControlValue (see CONTRACT). cookie is what the host passed to
     * CreateInstance. */
    void(RTAS_CALL* ControlValueSet)(void* context, void* cookie, int32_t control, int32_t raw);
    /* The user began and ended a gesture on a control (automation touch). */
    void(RTAS_CALL* ControlTouched)(void* context, void* cookie, int32_t control);
    void(RTAS_CALL* ControlReleased)(void* context, void* cookie, int32_t control);
} RTASHostServices;

/* --- What the module tells the host ------------------------------------- */

typedef struct RTASGroupInfo {
    int32_t structSize;
    char makerName[RTAS_NAME_SIZE];
    uint32_t makerId;
    char productName[RTAS_NAME_SIZE];
    int32_t version;
    int32_t selectorCount; /* host queries the module answers with 1 */
    uint32_t selectors[RTAS_MAX_SELECTORS];
} RTASGroupInfo;

typedef struct RTASTypeInfo {
    int32_t structSize;
    uint32_t typeCode;
    uint32_t productId;
    char name[RTAS_NAME_SIZE];
    uint32_t category;
    int32_t inputChannels; /* 1 mono, 2 stereo */
    int32_t outputChannels;
    int32_t typeSetting;
    int32_t attributeCount;
    int32_t attributes[RTAS_MAX_ATTRIBUTES];
} RTASTypeInfo;

typedef struct RTASControlInfo {
    int32_t structSize;
    uint32_t id;                     /* four characters, first in the top byte */
    char names[RTAS_NAME_LIST_SIZE]; /* full name, then shorter forms, separated by line feeds */
    int32_t continuous;              /* 1: raw is any int32; 0: raw is 0..valueCount-1 */
    int32_t valueCount;              /* discrete controls */
    int32_t automatable;
    int32_t masterBypass;
    int32_t defaultRaw;
    double minimum, maximum; /* continuous controls: the real range */
} RTASControlInfo;

typedef struct RTASInstanceInfo {
    int32_t structSize;
    uint32_t typeCode;
    int32_t inputChannels;
    int32_t outputChannels;
    int32_t sampleRate;
    int32_t bypassed;
    int32_t sideChainChannel; /* 1-based input channel, or RTAS_NO_SIDE_CHAIN_CHANNEL */
} RTASInstanceInfo;

/* Rectangles in the host's order. */
typedef struct RTASRect {
    int16_t top, left, bottom, right;
} RTASRect;

/* The header of every chunk record; the data follows it. */
typedef struct RTASChunkHeader {
    int32_t size;      /* the whole record, header included; written by the module */
    int32_t hostValue; /* the host's */
    uint8_t hostFields[48];
} RTASChunkHeader;

/* --- The module's call table (_PI_GetRoutineDescriptor) ------------------ */

typedef struct RTASModuleCalls {
    int32_t structSize;
    int32_t version;

    int32_t(RTAS_CALL* GroupInfo)(RTASGroupInfo* out);
    int32_t(RTAS_CALL* TypeCount)(int32_t* out);
    int32_t(RTAS_CALL* TypeInfo)(int32_t index, RTASTypeInfo* out);

    /* sampleRate in Hz, 1 to 1000000. The new instance has built its
     * controls when this returns. */
    int32_t(RTAS_CALL* CreateInstance)(uint32_t typeCode, void* cookie, int32_t sampleRate, RTASInstance** out);
    int32_t(RTAS_CALL* DeleteInstance)(RTASInstance* instance);
    int32_t(RTAS_CALL* InstanceInfo)(RTASInstance* instance, RTASInstanceInfo* out);

    int32_t(RTAS_CALL* ControlCount)(RTASInstance* instance, int32_t* out);
    int32_t(RTAS_CALL* ControlInfo)(RTASInstance* instance, int32_t control, RTASControlInfo* out);
    int32_t(RTAS_CALL* GetControlValue)(RTASInstance* instance, int32_t control, int32_t* raw);
    /* The host's change of a control (user, automation, or the answer to
     * ControlValueSet); a discrete value is limited to its range. */
    int32_t(RTAS_CALL* SetControlValue)(RTASInstance* instance, int32_t control, int32_t raw);
    /* The text to show for a raw value of a control (not necessarily its
     * current one): what the value means to the plug-in when it says so (a
     * parameter's own display text and unit), else the library's generic
     * text. Cut to outSize bytes, terminator included. */
    int32_t(RTAS_CALL* ControlValueText)(RTASInstance* instance, int32_t control, int32_t raw, char* out,
                                         int32_t outSize);
    int32_t(RTAS_CALL* ControlCanAutomate)(RTASInstance* instance, int32_t control, int16_t* out);
    /* point: vertical coordinate in the low 16 bits, horizontal in the high
     * 16 bits, both signed, relative to the view. out is left alone when no
     * control is there. */
    int32_t(RTAS_CALL* ControlAtPoint)(RTASInstance* instance, int32_t point, int32_t* out);
    int32_t(RTAS_CALL* HighlightControl)(RTASInstance* instance, int32_t control, int32_t on, int32_t colour);

    /* Host buffers: at least the instance's channel counts, frames 0 to
     * 65536 samples each; inputs and outputs may be the same buffers. */
    int32_t(RTAS_CALL* Render)(RTASInstance* instance, float* const* inputs, int32_t inputCount, float* const* outputs,
                               int32_t outputCount, int32_t frames);
    /* The instance's meter values and clip flags, one per output channel;
     * writes at most capacity of each and the channel count to *count. */
    int32_t(RTAS_CALL* GetMeters)(RTASInstance* instance, int32_t* values, char* clips, int32_t capacity,
                                  int32_t* count);
    /* channel: 1-based host input channel of the side-chain signal. */
    int32_t(RTAS_CALL* ConnectSideChain)(RTASInstance* instance, int32_t channel);
    int32_t(RTAS_CALL* DisconnectSideChain)(RTASInstance* instance);

    int32_t(RTAS_CALL* ChunkCount)(RTASInstance* instance, int32_t* out);
    int32_t(RTAS_CALL* ChunkInfo)(RTASInstance* instance, int32_t index, uint32_t* id, char* name, int32_t nameSize);
    int32_t(RTAS_CALL* ChunkSize)(RTASInstance* instance, uint32_t id, int32_t* size);
    int32_t(RTAS_CALL* GetChunk)(RTASInstance* instance, uint32_t id, void* record, int32_t capacity);
    int32_t(RTAS_CALL* SetChunk)(RTASInstance* instance, uint32_t id, const void* record, int32_t bytes);
    int32_t(RTAS_CALL* CompareChunk)(RTASInstance* instance, uint32_t id, const void* record, int32_t bytes,
                                     int32_t* equal);

    int32_t(RTAS_CALL* ViewSize)(RTASInstance* instance, RTASRect* out);
    /* Builds the editor view; SetViewPort with a port shows it in the host's
     * window, with null hides it; CloseView hides and deletes it. */
    int32_t(RTAS_CALL* OpenView)(RTASInstance* instance);
    int32_t(RTAS_CALL* SetViewPort)(RTASInstance* instance, void* port);
    int32_t(RTAS_CALL* DrawView)(RTASInstance* instance, const RTASRect* area);
    int32_t(RTAS_CALL* CloseView)(RTASInstance* instance);
    /* The host's idle step for an instance (user-interface thread). */
    int32_t(RTAS_CALL* Idle)(RTASInstance* instance);
} RTASModuleCalls;

/* --- The module's exports ------------------------------------------------ */

/* Opens the module for a host: keeps a copy of the services (null: none; a
 * structSize other than sizeof(RTASHostServices) is refused). */
int32_t RTAS_CALL WinPlugInOpen(const RTASHostServices* services);
/* Creates the module's group and declares its effect types; once per open. */
int32_t RTAS_CALL NewPlugIn(void);
/* The call table of an interface version, or null. Exported under the name
 * "_PI_GetRoutineDescriptor". */
const RTASModuleCalls* RTAS_CALL PI_GetRoutineDescriptor(int32_t version);
/* Deletes any instance left, then the group; forgets the host. */
void RTAS_CALL WinPlugInClose(void);

typedef int32_t(RTAS_CALL* RTASWinPlugInOpenProc)(const RTASHostServices*);
typedef int32_t(RTAS_CALL* RTASNewPlugInProc)(void);
typedef const RTASModuleCalls*(RTAS_CALL* RTASGetRoutineDescriptorProc)(int32_t);
typedef void(RTAS_CALL* RTASWinPlugInCloseProc)(void);

#ifdef __cplusplus
}
#endif
