// Product factories and the module's registry.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/IFxFactory.h"
#include "core/IFxResources.h"
#include "tests/support/TestPlug.h"

namespace {

int gLiveProducts = 0;

// A product as the factory makes it: from its resources, which it owns.
class CountedPlug : public TestPlug {
public:
    explicit CountedPlug(IFxResources* resources) : TestPlug(2, resources) {
        if (throwNext) {
            throwNext = false;
            throw std::runtime_error("layout");
        }
        ++gLiveProducts;
    }
    ~CountedPlug() override { --gLiveProducts; }
    static bool throwNext;
};
bool CountedPlug::throwNext = false;

TEST(Factory, CreatesProductsWithTheirResources) {
    IFxFactoryImpl<CountedPlug> factory(FourCC("tvts"), "Tolvenar Test", "Software\\Brenvolta\\Tolvenar",
                                        "InstallDir", "test.xml");
    EXPECT_EQ(factory.ProductCode(), FourCC("tvts"));
    EXPECT_STREQ(factory.ProductName(), "Tolvenar Test");
    EXPECT_STREQ(factory.RegistryKey(), "Software\\Brenvolta\\Tolvenar");
    EXPECT_STREQ(factory.RegistryValueName(), "InstallDir");
    EXPECT_STREQ(factory.LayoutFileName(), "test.xml");
    EXPECT_EQ(factory.StereoProcessCreator(), nullptr);
    EXPECT_EQ(factory.MonoProcessCreator(), nullptr);
    IFxBase* plug = factory.CreatePlug(0);
    ASSERT_NE(plug, nullptr);
    EXPECT_NE(plug->Resources(), nullptr);
    EXPECT_EQ(gLiveProducts, 1);
    delete plug;
    EXPECT_EQ(gLiveProducts, 0);
}

// Registry names of any length are kept whole and terminated; the resources
// made from them fail to find a folder, without reading past anything.
TEST(Factory, KeepsRegistryNamesOfAnyLength) {
    const std::string key(1000, 'k'), value(600, 'v');
    IFxFactoryImpl<CountedPlug> factory(FourCC("tvts"), "Tolvenar Test", key.c_str(), value.c_str(), nullptr);
    EXPECT_EQ(std::string(factory.RegistryKey()), key);
    EXPECT_EQ(std::string(factory.RegistryValueName()), value);
    EXPECT_STREQ(factory.LayoutFileName(), "");
    IFxBase* plug = factory.CreatePlug(0);
    ASSERT_NE(plug, nullptr);
    char folder[IFxResources::kPathSize] = {0};
    plug->Resources()->ResourceFolder(folder);  // the registry's error code
    EXPECT_STREQ(folder, "");
    delete plug;
}

TEST(Factory, AnExceptionYieldsNoProduct) {
    IFxFactoryImpl<CountedPlug> factory(FourCC("tvts"), "Tolvenar Test", "", "", "");
    CountedPlug::throwNext = true;
    EXPECT_EQ(factory.CreatePlug(0), nullptr);
    EXPECT_EQ(gLiveProducts, 0);
}

// This program registers nothing at load, so the registry is the test's own.
TEST(Factory, RegistryMapsCodesAndListsEveryRegistration) {
    EXPECT_EQ(FindPlugFactory(FourCC("tveq")), nullptr);
    static IFxFactoryImpl<CountedPlug> equaliser(FourCC("tveq"), "Tolvenar EQ", "", "", "");
    static IFxFactoryImpl<CountedPlug> again(FourCC("tveq"), std::string(200, 'n').c_str(), "", "", "");
    static IFxFactoryImpl<CountedPlug> compressor(FourCC("tvcp"), "Tolvenar Compressor", "", "", "");
    const int32_t before = PlugRegistryCount();
    RegisterPlugFactory(&equaliser);
    RegisterPlugFactory(nullptr);
    EXPECT_EQ(FindPlugFactory(FourCC("tveq")), &equaliser);
    EXPECT_EQ(FindPlugFactory(FourCC("tvcp")), nullptr);
    RegisterPlugFactory(&again);
    RegisterPlugFactory(&compressor);
    EXPECT_EQ(FindPlugFactory(FourCC("tveq")), &again);  // the second replaces the first
    EXPECT_EQ(FindPlugFactory(FourCC("tvcp")), &compressor);
    ASSERT_EQ(PlugRegistryCount(), before + 3);
    EXPECT_STREQ(PlugRegistryEntry(before)->name, "Tolvenar EQ");
    EXPECT_EQ(PlugRegistryEntry(before)->productCode, FourCC("tveq"));
    // A name of 128 characters or more is cut to 128, without terminator.
    EXPECT_EQ(std::string(PlugRegistryEntry(before + 1)->name, 128), std::string(128, 'n'));
    EXPECT_EQ(PlugRegistryEntry(before + 1)->productCode, FourCC("tveq"));
    EXPECT_EQ(PlugRegistryEntry(-1), nullptr);
    EXPECT_EQ(PlugRegistryEntry(before + 3), nullptr);
}

}  // namespace
