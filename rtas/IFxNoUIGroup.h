#pragma once
// The module's process group of the RTAS builds: it names the maker and the
// product and declares, for each product registered in the module, a mono
// and a stereo effect type whose processes are IFxNoUIProcessRTAS. The
// library makes it through MakePlugInGroup when the host opens the module.
//
// Threads: the host's user-interface thread, once per module load.

#include <cstdint>

#include "rtas/library/CEffectGroup.h"

class IFxBase;
class IFxFactory;

class IFxNoUIGroup : public CEffectGroup {
public:
    static constexpr int32_t kVersion = 1;
    // A host query the module answers with 1.
    static constexpr uint32_t kAnsweredHostQuery = 14;
    static constexpr int32_t kTypeSetting = 6;
    static constexpr int32_t kTypeAttributes[3] = {8, 48, 29};
    // Added to a type when some configuration has a side-chain input.
    static constexpr int32_t kSideChainAttribute = 5;
    static constexpr const char* kViewCreatorName = "NoUIView";

    IFxNoUIGroup();
    ~IFxNoUIGroup() override;

    // The library's start-up (which declares the types), then the editor's
    // view creator.
    void StartUp() override;
    // For each registered product: a temporary instance tells its kind and
    // channel configurations, then the mono type (product code + 1) and the
    // stereo type (product code) are declared as far as it allows them.
    void DeclareProcessTypes() override;

    // The host's category of a plug-in kind (0 effect ... 4 equaliser).
    static uint32_t CategoryForKind(int32_t kind);

private:
    void DeclareType(const IFxBase& product, IFxFactory& factory, bool stereo, uint32_t category);
};

// The creation callbacks of the effect types: a process for the module's
// product, as the library's CEffectProcess* (as void*), or null.
void* CreateStereoProcess();
void* CreateMonoProcess();
