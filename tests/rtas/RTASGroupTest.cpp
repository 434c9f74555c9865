// The module's group and effect types, as the host reads them after
// NewPlugIn.
#include <string>
#include <vector>

#include "core/IFxFactory.h"
#include "rtas/IFxNoUIGroup.h"
#include "tests/rtas/RTASTestSupport.h"
#include "tests/support/TestProduct.h"

namespace {

// Collects every type the module declares, index by index up to TypeCount; an index whose TypeInfo
// fails is skipped, and a failing TypeCount gives an empty list. structSize is set on each record
// so the size check accepts it.
std::vector<RTASTypeInfo> DeclaredTypes(const RTASModuleCalls* calls) {
    std::vector<RTASTypeInfo> types;
    int32_t count = 0;
    if (calls->TypeCount(&count) != RTAS_OK) return types;
    for (int32_t i = 0; i < count; ++i) {
        RTASTypeInfo info{};
        info.structSize = sizeof info;
        if (calls->TypeInfo(i, &info) == RTAS_OK) types.push_back(info);
    }
    return types;
}

// Copies attributeCount entries starting at attributes.
std::vector<int32_t> Attributes(const RTASTypeInfo& info) {
    return std::vector<int32_t>(info.attributes, info.attributes + info.attributeCount);
}

TEST(RTASGroup, DeclaresTheMonoTypeBeforeTheStereoType) {
    RTASHost host(LinkedModule());
    ASSERT_EQ(host.Open(), RTAS_OK);
    const RTASModuleCalls* calls = host.Calls();

    RTASGroupInfo group{};
    group.structSize = sizeof group;
    // GroupInfo fills the maker, product and version fields; exactly one selector is declared.
    ASSERT_EQ(calls->GroupInfo(&group), RTAS_OK);
    EXPECT_STREQ(group.makerName, "Brenvolta");
    EXPECT_EQ(group.makerId, FourCC("WYKO"));
    EXPECT_STREQ(group.productName, "Tolvenar Test");
    EXPECT_EQ(group.version, 1);
    ASSERT_EQ(group.selectorCount, 1);
    EXPECT_EQ(group.selectors[0], 14u);

    // Exactly two types, mono first, and both give the stereo code as their product id.
    const std::vector<RTASTypeInfo> types = DeclaredTypes(calls);
    ASSERT_EQ(types.size(), 2u);
    const struct {
        uint32_t code;
        int32_t channels;
    } expected[] = {{kMonoType, 1}, {kStereoType, 2}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(CodeText(types[i].typeCode));
        EXPECT_EQ(types[i].typeCode, expected[i].code);
        EXPECT_EQ(types[i].productId, kStereoType);
        EXPECT_STREQ(types[i].name, "Tolvenar Test");
        EXPECT_EQ(types[i].category, 0x1u);  // the test product's category word is "EQ"
        EXPECT_EQ(types[i].inputChannels, expected[i].channels);
        EXPECT_EQ(types[i].outputChannels, expected[i].channels);
        EXPECT_EQ(types[i].typeSetting, 6);
        EXPECT_EQ(Attributes(types[i]), (std::vector<int32_t>{8, 48, 29}));  // no side chain: no 5
    }
    // The temporary products that told the kinds are gone.
    EXPECT_EQ(TestRTASProduct::liveCount.load(), 0);

    // A bad record size or index is refused.
    RTASTypeInfo info{};
    // A record four bytes short is refused even for the valid index 0, so the size is checked on
    // its own.
    info.structSize = sizeof info - 4;
    EXPECT_EQ(calls->TypeInfo(0, &info), RTAS_ERR_BAD_ARGUMENT);
    info.structSize = sizeof info;
    // Index 2 is one past the two declared types.
    EXPECT_EQ(calls->TypeInfo(2, &info), RTAS_ERR_UNKNOWN_TYPE);
    EXPECT_EQ(calls->TypeInfo(-1, &info), RTAS_ERR_UNKNOWN_TYPE);
    EXPECT_EQ(calls->TypeCount(nullptr), RTAS_ERR_BAD_ARGUMENT);
}

// Each case opens a fresh host under its own channel configuration; a configuration with a side
// chain adds attribute 5, and "4-4+0" declares no type at all.
TEST(RTASGroup, ChannelConfigurationsDecideTheTypes) {
    const struct {
        const char* config;
        std::vector<uint32_t> codes;
        bool sideChain;
    } cases[] = {
        {"1-1+0", {kMonoType}, false},
        {"2-2+0", {kStereoType}, false},
        {"2-2+1", {kStereoType}, true},
        {"1-2+0 2-1+0", {kMonoType, kStereoType}, false},  // one output, and two outputs
        {"4-4+0", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        ScopedChannelConfig config(c.config);
        RTASHost host(LinkedModule());
        ASSERT_EQ(host.Open(), RTAS_OK);
        std::vector<uint32_t> codes;
        for (const RTASTypeInfo& info : DeclaredTypes(host.Calls())) {
            codes.push_back(info.typeCode);
            const std::vector<int32_t> attributes = Attributes(info);
            const bool hasFive = std::find(attributes.begin(), attributes.end(), 5) != attributes.end();
            EXPECT_EQ(hasFive, c.sideChain);
        }
        EXPECT_EQ(codes, c.codes);
    }
}

// The stereo product's factory hands out the glue's own creator functions, compared by address.
TEST(RTASGroup, FactoriesOfRTASProductsHandTheGluesProcessCreators) {
    IFxFactory* factory = FindPlugFactory(kStereoType);
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->StereoProcessCreator(), &CreateStereoProcess);
    EXPECT_EQ(factory->MonoProcessCreator(), &CreateMonoProcess);
}

// Kinds 7 and -1 lie outside the table and fall back to 0x2000, the same as kind 0, while kind 5
// maps to 0.
TEST(RTASGroup, ProductKindsGiveTheHostsCategories) {
    const struct {
        int32_t kind;
        uint32_t category;
    } cases[] = {{0, 0x2000}, {1, 0x800}, {2, 0x8}, {3, 0x2}, {4, 0x1}, {5, 0}, {7, 0x2000}, {-1, 0x2000}};
    for (const auto& c : cases) EXPECT_EQ(IFxNoUIGroup::CategoryForKind(c.kind), c.category) << c.kind;
}

// With no product to ask, no type is declared, so creating the stereo type fails as an unknown
// type.
TEST(RTASGroup, AProductThatCannotBeMadeDeclaresNothing) {
    TestRTASProduct::nextFailsConstruction = true;
    RTASHost host(LinkedModule());
    ASSERT_EQ(host.Open(), RTAS_OK);
    int32_t count = -1;
    ASSERT_EQ(host.Calls()->TypeCount(&count), RTAS_OK);
    EXPECT_EQ(count, 0);
    int32_t result = RTAS_OK;
    EXPECT_EQ(host.Create(kStereoType, 44100, &result), nullptr);
    EXPECT_EQ(result, RTAS_ERR_UNKNOWN_TYPE);
}

TEST(RTASGroup, TheModuleRefusesWhatItDoesNotSpeak) {
    // Both an interface version above the module's and version 0 are refused with no call table.
    EXPECT_EQ(PI_GetRoutineDescriptor(RTAS_INTERFACE_VERSION + 1), nullptr);
    EXPECT_EQ(PI_GetRoutineDescriptor(0), nullptr);
    RTASHostServices services{};
    // A services record larger than the module knows is refused.
    services.structSize = sizeof services + 4;
    EXPECT_EQ(WinPlugInOpen(&services), RTAS_ERR_BAD_ARGUMENT);
    // Before NewPlugIn there is no group to ask.
    const RTASModuleCalls* calls = PI_GetRoutineDescriptor(RTAS_INTERFACE_VERSION);
    ASSERT_NE(calls, nullptr);
    int32_t count = 0;
    // Before NewPlugIn both type queries and creation answer RTAS_ERR_NO_GROUP.
    EXPECT_EQ(calls->TypeCount(&count), RTAS_ERR_NO_GROUP);
    RTASInstance* instance = nullptr;
    EXPECT_EQ(calls->CreateInstance(kStereoType, nullptr, 44100, &instance), RTAS_ERR_NO_GROUP);
    // A module opened without host services still works.
    ASSERT_EQ(WinPlugInOpen(nullptr), RTAS_OK);
    ASSERT_EQ(NewPlugIn(), RTAS_OK);
    // A second NewPlugIn also succeeds.
    ASSERT_EQ(NewPlugIn(), RTAS_OK);
    ASSERT_EQ(calls->CreateInstance(kStereoType, nullptr, 44100, &instance), RTAS_OK);
    // The extreme raw value is kept and read back unchanged.
    EXPECT_EQ(calls->SetControlValue(instance, 2, INT32_MAX), RTAS_OK);
    int32_t raw = 0;
    EXPECT_EQ(calls->GetControlValue(instance, 2, &raw), RTAS_OK);
    EXPECT_EQ(raw, INT32_MAX);
    WinPlugInClose();  // deletes the instance left behind
    EXPECT_EQ(TestRTASProduct::liveCount.load(), 0);
}

}  // namespace
