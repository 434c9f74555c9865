#pragma once
// The process group of a module and its effect types. A module has one
// group: the plug-in's subclass of CEffectGroup, made by MakePlugInGroup
// (which the plug-in defines) when the host calls NewPlugIn. Its StartUp
// declares the effect types (DeclareProcessTypes); each type creates the
// processes of the instances the user inserts through its creation callback.
//
// Threads: the host's user-interface thread; the group does not change after
// StartUp.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rtas/library/CCustomView.h"

// Creates a process for an instance; returns a CEffectProcess* as void*, or
// null when it cannot. The same signature as the factories' process creators.
using ProcessCreator = void* (*)();

// Stem formats: the channel layouts of a type's input and output.
enum StemFormat : int32_t { kStemFormatMono = 1, kStemFormatStereo = 2 };

class CEffectTypeRTAS {
public:
    CEffectTypeRTAS(uint32_t typeCode, uint32_t productId, uint32_t category);
    CEffectTypeRTAS(const CEffectTypeRTAS&) = delete;
    CEffectTypeRTAS& operator=(const CEffectTypeRTAS&) = delete;

    void SetName(const char* name) { name_ = name ? name : ""; }
    // The library's one numeric type setting; 1 until set.
    void SetTypeSetting(int32_t value) { typeSetting_ = value; }
    // Adds an attribute number; at most RTAS_MAX_ATTRIBUTES are kept.
    void AddAttribute(int32_t attribute);
    void SetStemFormats(StemFormat input, StemFormat output);
    void SetCreationCallback(ProcessCreator creator) { creator_ = creator; }

    uint32_t TypeCode() const { return typeCode_; }
    uint32_t ProductId() const { return productId_; }
    uint32_t Category() const { return category_; }
    const char* Name() const { return name_.c_str(); }
    int32_t TypeSetting() const { return typeSetting_; }
    const std::vector<int32_t>& Attributes() const { return attributes_; }
    bool HasAttribute(int32_t attribute) const;
    // Channel counts of the stem formats: 1 mono, 2 stereo.
    int32_t InputChannels() const { return int32_t(input_); }
    int32_t OutputChannels() const { return int32_t(output_); }
    ProcessCreator CreationCallback() const { return creator_; }

private:
    uint32_t typeCode_;
    uint32_t productId_;
    uint32_t category_;
    std::string name_;
    int32_t typeSetting_ = 1;
    std::vector<int32_t> attributes_;
    StemFormat input_ = kStemFormatStereo;
    StemFormat output_ = kStemFormatStereo;
    ProcessCreator creator_ = nullptr;
};

class CEffectGroup {
public:
    CEffectGroup();
    virtual ~CEffectGroup();
    CEffectGroup(const CEffectGroup&) = delete;
    CEffectGroup& operator=(const CEffectGroup&) = delete;

    // The library's initialisation of the group, which declares the types
    // (DeclareProcessTypes). A subclass that adds steps calls this first.
    virtual void StartUp();
    virtual void DeclareProcessTypes() = 0;
    // The group's idle step (nothing to do in this library).
    virtual void Idle();

    // --- Settings ---
    void SetMakerName(const char* name) { makerName_ = name ? name : ""; }
    void SetMakerId(uint32_t id) { makerId_ = id; }
    void SetProductName(const char* name) { productName_ = name ? name : ""; }
    void SetVersion(int32_t version) { version_ = version; }
    // A host query the module answers with 1; at most RTAS_MAX_SELECTORS.
    void AnswerHostQueryWithOne(uint32_t selector);
    // Takes ownership of the type, also when it cannot be added (then it is
    // deleted and std::bad_alloc raised). A second type with the same code
    // is refused and deleted; returns whether the type was added.
    bool AddEffectType(CEffectTypeRTAS* type);
    // Registers a view creator under a name (see CNoResourceView).
    void RegisterViewCreator(const char* name, ViewCreator creator);

    // --- Queries ---
    const char* MakerName() const { return makerName_.c_str(); }
    uint32_t MakerId() const { return makerId_; }
    const char* ProductName() const { return productName_.c_str(); }
    int32_t Version() const { return version_; }
    const std::vector<uint32_t>& AnsweredQueries() const { return answeredQueries_; }
    int32_t NumEffectTypes() const { return int32_t(types_.size()); }
    const CEffectTypeRTAS* EffectTypeAt(int32_t index) const;
    const CEffectTypeRTAS* FindEffectType(uint32_t typeCode) const;
    // A new view from the creator registered under name, or null.
    CCustomView* CreateView(const char* name) const;

private:
    struct NamedCreator {
        std::string name;
        ViewCreator creator;
    };

    std::string makerName_;
    uint32_t makerId_ = 0;
    std::string productName_;
    int32_t version_ = 0;
    std::vector<uint32_t> answeredQueries_;
    std::vector<std::unique_ptr<CEffectTypeRTAS>> types_;
    std::vector<NamedCreator> viewCreators_;
};

// Defined by the plug-in: its group, or null when memory runs out. The
// library calls it once per NewPlugIn and deletes the group at close.
CEffectGroup* MakePlugInGroup();

// The module's group while it is open, or null.
CEffectGroup* CurrentGroup();
