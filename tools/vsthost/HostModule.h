#pragma once
// The test host's side of the VST 2 interface: loads a plug-in module as a
// host does, creates instances through its entry point with a recording host
// callback, and answers the plug-in's requests (product string, version,
// time info, events). Every request the plug-in makes is logged per record,
// and requests with arguments no host should receive are reported.

#include <windows.h>

#include <string>
#include <vector>

#include "tools/vsthost/HostReport.h"
#include "vst/VSTInterface.h"

struct HostCall {
    IVSTEffectRecord* record;
    HostRequest request;
};

class HostModule {
public:
    static constexpr const char* kHostName = "Tolvenar Test Host";
    static constexpr intptr_t kHostVersion = 2400;

    explicit HostModule(HostReport& report) : report_(report) {}
    ~HostModule();

    // LoadLibrary and the two entry points; false (reported) when missing.
    bool Load(const std::string& path);
    void Unload();
    HMODULE Handle() const { return module_; }
    // The module's export names with their ordinals ("name@ordinal").
    std::vector<std::string> ExportNames() const;

    // A new instance through VSTPluginMain (or main); null when it refused.
    IVSTEffectRecord* Create(bool viaMain = false);
    // The parameter count the plug-in declared, for checking its requests.
    static void SetParamCount(int32_t count) { paramCount_ = count; }

    // Every request the plug-in made to the host, in order.
    static std::vector<HostCall>& Calls();
    static int32_t CallsOf(int32_t opcode);

    static intptr_t IFX_VST_CALL Callback(IVSTEffectRecord* record, int32_t opcode, int32_t index, intptr_t value,
                                          void* ptr, float opt);

private:
    HostReport& report_;
    HMODULE module_ = nullptr;
    vst2::EntryProc pluginMain_ = nullptr;
    vst2::EntryProc main_ = nullptr;
    static int32_t paramCount_;
};
