#include "tools/vsthost/HostModule.h"

#include <cmath>
#include <cstring>

namespace {

HostReport* gReport = nullptr;
std::vector<HostCall> gCalls;

// The transport the host reports: playing at 120 bpm in 4/4.
IVSTTimeInfo MakeTimeInfo() {
    IVSTTimeInfo info;
    std::memset(&info, 0, sizeof info);
    info.samplePosition = 44100.0 * 8;
    info.sampleRate = 44100.0;
    info.quarterNotePosition = 16.0;
    info.tempo = 120.0;
    info.timeSignatureNumerator = 4;
    info.timeSignatureDenominator = 4;
    info.flags = vst2::kTimePlaying | vst2::kTimeTempoValid | vst2::kTimeSignatureValid;
    return info;
}

IVSTTimeInfo gTimeInfo = MakeTimeInfo();

// GetProcAddress gives a generic function pointer; the entry's type is the
// interface's (through void*, which any function pointer converts to here).
vst2::EntryProc EntryNamed(HMODULE module, const char* name) {
    return reinterpret_cast<vst2::EntryProc>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

int32_t HostModule::paramCount_ = 0;

HostModule::~HostModule() { Unload(); }

bool HostModule::Load(const std::string& path) {
    gReport = &report_;
    module_ = LoadLibraryA(path.c_str());
    if (module_ == nullptr) {
        report_.FailPlain("LoadLibrary(%s) failed with error %lu", path.c_str(), GetLastError());
        return false;
    }
    pluginMain_ = EntryNamed(module_, "VSTPluginMain");
    main_ = EntryNamed(module_, "main");
    if (pluginMain_ == nullptr) report_.FailPlain("the module exports no VSTPluginMain");
    if (main_ == nullptr) report_.FailPlain("the module exports no main");
    return pluginMain_ != nullptr && main_ != nullptr;
}

void HostModule::Unload() {
    if (module_) FreeLibrary(module_);
    module_ = nullptr;
    pluginMain_ = main_ = nullptr;
}

// Reads the export directory of the loaded image.
std::vector<std::string> HostModule::ExportNames() const {
    std::vector<std::string> names;
    if (module_ == nullptr) return names;
    const uint8_t* base = reinterpret_cast<const uint8_t*>(module_);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (directory.VirtualAddress == 0) return names;
    const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
    const auto* nameRvas = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    const auto* ordinals = reinterpret_cast<const WORD*>(base + exports->AddressOfNameOrdinals);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
        const char* name = reinterpret_cast<const char*>(base + nameRvas[i]);
        names.push_back(std::string(name) + "@" + std::to_string(exports->Base + ordinals[i]));
    }
    if (exports->NumberOfFunctions != exports->NumberOfNames)
        names.push_back("(" + std::to_string(exports->NumberOfFunctions - exports->NumberOfNames) +
                        " exports by ordinal only)");
    return names;
}

IVSTEffectRecord* HostModule::Create(bool viaMain) {
    vst2::EntryProc entry = viaMain ? main_ : pluginMain_;
    return entry ? entry(&HostModule::Callback) : nullptr;
}

std::vector<HostCall>& HostModule::Calls() { return gCalls; }

int32_t HostModule::CallsOf(int32_t opcode) {
    int32_t count = 0;
    for (const HostCall& call : gCalls)
        if (call.request.opcode == opcode) ++count;
    return count;
}

intptr_t HostModule::Callback(IVSTEffectRecord* record, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                              float opt) {
    HostCall call{record, Request(opcode, index, value, ptr, opt)};
    gCalls.push_back(call);
    auto fail = [&](const char* what) {
        if (gReport) gReport->FailPlain("%s: %s", HostReport::Describe(call.request, true).c_str(), what);
    };
    if (record == nullptr || record->magic != vst2::kRecordMagic) fail("the plug-in passed no valid effect record");

    namespace op = vst2::HostOp;
    switch (opcode) {
        case op::kAutomate:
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
            if (list == nullptr || list->count < 0) fail("event list missing or with a negative count");
            return 1;
        }
        case op::kGetProductString:
            if (ptr == nullptr) {
                fail("no buffer for the product string");
                return 0;
            }
            std::strcpy(static_cast<char*>(ptr), kHostName);
            return 1;
        case op::kGetVendorVersion:
            return kHostVersion;
        case op::kUpdateDisplay:
            return 1;
        default:
            return 0;
    }
}
