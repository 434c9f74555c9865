/*
 * Loads a plug-in module and gives the session its instances, and answers and records every
 * request a plug-in makes back to the host. Load opens the module and finds its two entry points.
 * Create calls one of them with the static Callback, and each instance then calls back through it.
 * Callback has no object, so it reports into the HostReport that the latest Load registered and
 * appends each request to a log shared by all instances. The session reads and clears that log
 * through Calls and CallsOf. SetParamCount gives Callback the parameter count it checks automation
 * and gestures against.
 */
#include "tools/vsthost/HostModule.h"

#include "tools/hostsupport/HostSupport.h"

#include <cmath>
#include <cstring>

namespace {

// Kept here because the static Callback has no object to reach the report through; until Load sets
// it, failures seen in Callback are dropped.
HostReport* gReport = nullptr;
// One log for every instance of the module, in the order the requests arrived; the session clears
// it before checks that count requests.
std::vector<HostCall> gCalls;

// The transport the host reports: playing at 120 bpm in 4/4.
IVSTTimeInfo MakeTimeInfo() {
    IVSTTimeInfo info;
    std::memset(&info, 0, sizeof info);
    // The transport values agree with one another: 8 seconds at 44100 Hz is 352800 samples, and
    // 120 bpm is two quarter notes a second, so 16 quarter notes (four bars of 4/4).
    info.samplePosition = 44100.0 * 8;
    info.sampleRate = 44100.0;
    info.quarterNotePosition = 16.0;
    info.tempo = 120.0;
    info.timeSignatureNumerator = 4;
    info.timeSignatureDenominator = 4;
    info.flags = vst2::kTimePlaying | vst2::kTimeTempoValid | vst2::kTimeSignatureValid;
    return info;
}

// Static storage, built once, so the pointer Callback hands out for a time-info request stays
// valid for the whole run.
IVSTTimeInfo gTimeInfo = MakeTimeInfo();

// GetProcAddress gives a generic function pointer; the entry's type is the
// interface's (through void*, which any function pointer converts to here).
vst2::EntryProc EntryNamed(HMODULE module, const char* name) {
    return reinterpret_cast<vst2::EntryProc>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

// Starts at 0, so until SetParamCount is called every automation or gesture request is reported as
// naming a missing parameter.
int32_t HostModule::paramCount_ = 0;

HostModule::~HostModule() { Unload(); }

bool HostModule::Load(const std::string& path) {
    // Registered before anything else, so requests the plug-in makes while loading, and from every
    // instance made later, are reported into this object's report.
    gReport = &report_;
    module_ = LoadLibraryA(path.c_str());
    if (module_ == nullptr) {
        report_.FailPlain("LoadLibrary(%s) failed with error %lu", path.c_str(), GetLastError());
        return false;
    }
    pluginMain_ = EntryNamed(module_, "VSTPluginMain");
    main_ = EntryNamed(module_, "main");
    // Both lookups are made and each missing entry is reported on its own, so one run names both
    // gaps; success needs both.
    if (pluginMain_ == nullptr) report_.FailPlain("the module exports no VSTPluginMain");
    if (main_ == nullptr) report_.FailPlain("the module exports no main");
    return pluginMain_ != nullptr && main_ != nullptr;
}

void HostModule::Unload() {
    // Clearing the handle and the entry points makes a second Unload do nothing, as happens when
    // the destructor runs after an explicit Unload.
    if (module_) FreeLibrary(module_);
    module_ = nullptr;
    pluginMain_ = main_ = nullptr;
}

std::vector<std::string> HostModule::ExportNames() const {
    const ModuleExports exports = ReadModuleExports(module_);
    std::vector<std::string> names;
    // Names and ordinals come as parallel lists, giving entries such as "main@2"; exports that
    // have only an ordinal are summed up in one extra entry at the end.
    for (size_t i = 0; i < exports.names.size(); ++i)
        names.push_back(exports.names[i] + "@" + std::to_string(exports.ordinals[i]));
    if (exports.unnamed > 0) names.push_back("(" + std::to_string(exports.unnamed) + " exports by ordinal only)");
    return names;
}

IVSTEffectRecord* HostModule::Create(bool viaMain) {
    vst2::EntryProc entry = viaMain ? main_ : pluginMain_;
    // A missing entry point gives null without any call; otherwise the entry point is handed the
    // host's Callback, through which the new instance reaches the host.
    return entry ? entry(&HostModule::Callback) : nullptr;
}

std::vector<HostCall>& HostModule::Calls() { return gCalls; }

int32_t HostModule::CallsOf(int32_t opcode) {
    int32_t count = 0;
    // A linear scan of the whole log, so the count covers every instance's requests since the log
    // was last cleared.
    for (const HostCall& call : gCalls)
        if (call.request.opcode == opcode) ++count;
    return count;
}

intptr_t HostModule::Callback(IVSTEffectRecord* record, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                              float opt) {
    // The request is logged before any check, so even a call with a bad record appears in Calls().
    HostCall call{record, Request(opcode, index, value, ptr, opt)};
    gCalls.push_back(call);
    auto fail = [&](const char* what) {
        if (gReport) gReport->FailPlain("%s: %s", HostReport::Describe(call.request, true).c_str(), what);
    };
    // The short-circuit means a null record is never read; the request is still answered below.
    if (record == nullptr || record->magic != vst2::kRecordMagic) fail("the plug-in passed no valid effect record");

    namespace op = vst2::HostOp;
    switch (opcode) {
        case op::kAutomate:
            // The range comes from SetParamCount; the negated test on opt also catches NaN, which
            // fails every comparison.
            if (index < 0 || index >= paramCount_) fail("automation of a parameter that does not exist");
            if (!(opt >= 0.0f && opt <= 1.0f)) fail("automated value outside 0..1");
            return 0;
        case op::kBeginEdit:
        case op::kEndEdit:
            if (index < 0 || index >= paramCount_) fail("gesture on a parameter that does not exist");
            return 0;
        case op::kGetTimeInfo:
            return reinterpret_cast<intptr_t>(&gTimeInfo);
        case op::kProcessEvents: {
            const IVSTEventList* list = static_cast<const IVSTEventList*>(ptr);
            // Answered 1 even when the list fails the check, so the plug-in carries on as it would
            // with a good list.
            if (list == nullptr || list->count < 0) fail("event list missing or with a negative count");
            return 1;
        }
        case op::kGetProductString:
            if (ptr == nullptr) {
                fail("no buffer for the product string");
                return 0;
            }
            // The host's name is copied into the plug-in's buffer, and 1 tells the plug-in the
            // text is there.
            std::strcpy(static_cast<char*>(ptr), kHostName);
            return 1;
        case op::kGetVendorVersion:
            return kHostVersion;
        case op::kUpdateDisplay:
            return 1;
        default:
            // Requests not named above are answered 0 and are only logged.
            return 0;
    }
}
