#pragma once
// The host side of our RTAS host interface (rtas/library/PlugInInterface.h),
// as a small portable class: it opens a module through its four entry
// points, gives it the host's services, creates instances and records what
// the module tells the host. Control changes the module reports are answered
// at once with SetControlValue, as a host answers its own automation.
//
// Used by the RTAS test host (tools/rtashost, a Windows program that loads
// .dpm files) and, with the entry points linked in directly, by the native
// tests of the glue.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rtas/library/PlugInInterface.h"

struct RTASModuleEntries {
    RTASWinPlugInOpenProc open = nullptr;
    RTASNewPlugInProc newPlugIn = nullptr;
    RTASGetRoutineDescriptorProc routines = nullptr;
    RTASWinPlugInCloseProc close = nullptr;

    bool Complete() const { return open && newPlugIn && routines && close; }
};

class RTASHost {
public:
    static constexpr uint32_t kQuantumQuery = 0x76717461;  // 'vqta'

    explicit RTASHost(const RTASModuleEntries& entries);
    ~RTASHost();
    RTASHost(const RTASHost&) = delete;
    RTASHost& operator=(const RTASHost&) = delete;

    // WinPlugInOpen, NewPlugIn and the call table; the first failing result.
    int32_t Open();
    // Deletes the instances left, then WinPlugInClose.
    void Close();
    const RTASModuleCalls* Calls() const { return calls_; }

    // --- How this host behaves ---
    // The answer to the 'vqta' query; without it the query fails.
    bool answersQuantumQuery = true;
    int32_t quantumAnswer = 0;
    // Whether control changes the module reports are answered at once.
    bool echoControlChanges = true;

    // --- Instances ---
    // A new instance of a type, or null with the result in *result.
    RTASInstance* Create(uint32_t typeCode, int32_t sampleRate = 44100, int32_t* result = nullptr);
    int32_t Delete(RTASInstance* instance);

    // --- Helpers ---
    int32_t ControlValue(RTASInstance* instance, int32_t control);
    // The chunk as the host stores it (size asked first), or empty with the
    // result in *result.
    std::vector<uint8_t> SaveChunk(RTASInstance* instance, uint32_t id, int32_t* result = nullptr);
    int32_t RestoreChunk(RTASInstance* instance, uint32_t id, const std::vector<uint8_t>& record);

    // What the module told the host, in order: "set 2 -2147483648",
    // "touch 2", "release 2", "query vqta"; and "answer 2 -10" when the
    // host's answer to a change failed.
    std::vector<std::string> events;
    void ClearEvents() { events.clear(); }
    // Only the events that start with prefix.
    std::vector<std::string> EventsStartingWith(const std::string& prefix) const;

private:
    struct Record {
        RTASHost* host;
        RTASInstance* instance;
    };

    static int32_t RTAS_CALL Gestalt(void* context, uint32_t selector, int32_t* answer);
    static void* RTAS_CALL WindowFromPort(void* context, void* port);
    static void RTAS_CALL ControlValueSet(void* context, void* cookie, int32_t control, int32_t raw);
    static void RTAS_CALL ControlTouched(void* context, void* cookie, int32_t control);
    static void RTAS_CALL ControlReleased(void* context, void* cookie, int32_t control);

    RTASModuleEntries entries_;
    RTASHostServices services_;
    const RTASModuleCalls* calls_ = nullptr;
    bool open_ = false;
    std::vector<std::unique_ptr<Record>> records_;
};

// Four characters of a code, e.g. "tveq".
std::string CodeText(uint32_t code);
