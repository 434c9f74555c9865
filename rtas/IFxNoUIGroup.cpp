/*
 * Sets up the module's process group. The constructor names the maker and the product, and StartUp
 * adds the editor's view creator after the library's start-up. DeclareProcessTypes turns each
 * registered product into up to two effect types. Each type's callback builds an
 * IFxNoUIProcessRTAS for the stereo code (the product code) or the mono code (one above it), or
 * returns null when construction throws.
 */
#include "rtas/IFxNoUIGroup.h"

#include <memory>
#include <new>
#include <vector>

#include "core/IFxBase.h"
#include "core/IFxFactory.h"
#include "rtas/IFxNoUIProcess.h"
#include "rtas/IFxNoUIView.h"

namespace {

void* CreateProcess(uint32_t typeCode) {
    try {
        IFxNoUIProcessRTAS* process = new IFxNoUIProcessRTAS(typeCode);
        // The cast to CEffectProcess* comes before the one to void*, so the pointer handed out is
        // that base's address.
        return static_cast<void*>(static_cast<CEffectProcess*>(process));
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

CEffectGroup* MakePlugInGroup() { return new (std::nothrow) IFxNoUIGroup(); }

void* CreateStereoProcess() { return CreateProcess(ThisProduct().productCode); }
void* CreateMonoProcess() { return CreateProcess(ThisProduct().productCode + 1); }

IFxFactory::ProcessCreator IFxRTAS::WrapperStereoProcessCreator() { return CreateStereoProcess; }
IFxFactory::ProcessCreator IFxRTAS::WrapperMonoProcessCreator() { return CreateMonoProcess; }

IFxNoUIGroup::IFxNoUIGroup() {
    SetMakerName(ThisProduct().makerName);
    SetMakerId(ThisProduct().makerCode);
    SetProductName(ThisProduct().effectName);
    SetVersion(kVersion);
    AnswerHostQueryWithOne(kAnsweredHostQuery);
}

IFxNoUIGroup::~IFxNoUIGroup() = default;

void IFxNoUIGroup::StartUp() {
    CEffectGroup::StartUp();
    RegisterViewCreator(kViewCreatorName, MakeNoUIView);
}

uint32_t IFxNoUIGroup::CategoryForKind(int32_t kind) {
    switch (kind) {
        case 0: return 0x2000;
        case 1: return 0x800;
        case 2: return 0x8;
        case 3: return 0x2;
        case 4: return 0x1;
        case 5: return 0;
        // Any unlisted kind falls back to kind 0's category.
        default: return 0x2000;
    }
}

void IFxNoUIGroup::DeclareProcessTypes() {
    std::vector<IFxRegistryEntry> entries;
    // The registry entries are copied first, so the loop runs over a fixed list while products are
    // being created.
    for (int32_t i = 0; i < PlugRegistryCount(); ++i) entries.push_back(*PlugRegistryEntry(i));
    for (const IFxRegistryEntry& entry : entries) {
        IFxFactory* factory = FindPlugFactory(entry.productCode);
        if (factory == nullptr) continue;
        // A complete product, only to read its kind and configurations.
        std::unique_ptr<IFxBase> product(factory->CreatePlug(0));
        // Products the factory cannot create get no type; each temporary product is deleted at the
        // end of its pass.
        if (!product) continue;
        const uint32_t category = CategoryForKind(product->Kind());
        // A product that allows both one and two channels in this position gets both a mono and a
        // stereo type.
        if (product->LegalIO(-1, 1, -1)) DeclareType(*product, *factory, false, category);
        if (product->LegalIO(-1, 2, -1)) DeclareType(*product, *factory, true, category);
    }
}

void IFxNoUIGroup::DeclareType(const IFxBase& product, IFxFactory& factory, bool stereo, uint32_t category) {
    const uint32_t code = factory.ProductCode();
    // The type stays owned here until AddEffectType, so a throw from any setter deletes it; its
    // first code is the product code for stereo and one above it for mono.
    std::unique_ptr<CEffectTypeRTAS> type(new CEffectTypeRTAS(stereo ? code : code + 1, code, category));
    type->SetName(product.EffectName());
    type->SetTypeSetting(kTypeSetting);
    for (int32_t attribute : kTypeAttributes) type->AddAttribute(attribute);
    const StemFormat format = stereo ? kStemFormatStereo : kStemFormatMono;
    type->SetStemFormats(format, format);
    type->SetCreationCallback(stereo ? factory.StereoProcessCreator() : factory.MonoProcessCreator());
    if (product.LegalIO(-1, -1, 1)) type->AddAttribute(kSideChainAttribute);
    AddEffectType(type.release());
}
