// The resource folder from the registry and the layout document it loads,
// through the native build's in-memory registry.
#include <gtest/gtest.h>

#ifndef _WIN32

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/IFxResources.h"
#include "editor/IFxLayoutResources.h"
#include "platform/Platform.h"
#include "tests/layout/LayoutTestSupport.h"

namespace {

// Key and value of the in-memory registry entry that each test writes and TearDown clears.
constexpr const char* kKey = "Software\\Brenvolta\\Tolvenar Test";
constexpr const char* kValue = "InstallDir";

class ResourceFolder : public ::testing::Test {
protected:
    // Writing null removes the value, so no install folder carries over into the next test or loop
    // case.
    void TearDown() override {
        platform::SetNativeRegistryString(platform::RegistryRoot::LocalMachine, kKey, kValue, nullptr);
    }
    static void SetInstallDir(const std::string& folder) {
        platform::SetNativeRegistryString(platform::RegistryRoot::LocalMachine, kKey, kValue, folder.c_str());
    }
};

// "C:\Apps\Eq" plus "\Resources\" is 21 characters, which is the count ResourceFolder returns.
// Filling the buffer with 'x' first shows that it writes its own terminator.
TEST_F(ResourceFolder, IsTheInstallationFolderFollowedByResources) {
    SetInstallDir("C:\\Apps\\Eq");
    IFxResources resources(kKey, kValue, nullptr);
    char folder[IFxResources::kPathSize];
    std::memset(folder, 'x', sizeof folder);
    EXPECT_EQ(resources.ResourceFolder(folder), 21);
    EXPECT_STREQ(folder, "C:\\Apps\\Eq\\Resources\\");
    EXPECT_EQ(resources.LayoutDocument(), nullptr);  // no layout file named
    // Key and value names compare without regard to case, as in the registry.
    IFxResources otherCase("SOFTWARE\\brenvolta\\tolvenar test", "installdir", nullptr);
    EXPECT_EQ(otherCase.ResourceFolder(folder), 21);
}

// The resource folder already ends in a backslash, and the layout name is appended after another
// one.
TEST_F(ResourceFolder, TheLayoutPathHasTwoBackslashesBeforeTheName) {
    SetInstallDir("C:\\Apps\\Eq");
    IFxLayoutResources resources(kKey, kValue, "rovaneEQ.xml");
    EXPECT_EQ(resources.LayoutPath(), "C:\\Apps\\Eq\\Resources\\\\rovaneEQ.xml");
    ASSERT_NE(resources.LayoutDocument(), nullptr);
    EXPECT_FALSE(resources.LayoutDocument()->IsLoaded());  // no such file here
}

TEST_F(ResourceFolder, LooksUpFailuresGiveAnEmptyFolderAndNoLayoutFromTheRoot) {
    struct Case {
        const char* what;
        const char* installDir;  // null: no value
        int32_t result;
    };
    // "\Resources\" is 11 characters, so kPathSize - 12 characters of folder fill the path to
    // kPathSize - 1 with room for the terminator.
    const std::string longest(IFxResources::kPathSize - 12, 'a');   // with "\Resources\" exactly fits
    const std::string tooLong(IFxResources::kPathSize - 11, 'a');   // one character more than fits
    const std::string overRegistry(IFxResources::kInstallFolderSize, 'a');  // more than 255 characters
    const Case cases[] = {
        {"no value", nullptr, platform::kRegistryNotFound},
        {"empty value", "", platform::kRegistryNotFound},
        {"folder too long for the path", tooLong.c_str(), IFxResources::kFolderTooLong},
        {"value longer than 255", overRegistry.c_str(), platform::kRegistryMoreData},
        {"longest that fits", longest.c_str(), IFxResources::kPathSize - 1},
    };
    // A null installDir skips the write, so the case relies on the TearDown call at the end of the
    // previous pass having cleared the value.
    for (const Case& c : cases) {
        if (c.installDir) SetInstallDir(c.installDir);
        IFxLayoutResources resources(kKey, kValue, "rovaneEQ.xml");
        char folder[IFxResources::kPathSize] = {0};
        EXPECT_EQ(resources.ResourceFolder(folder), c.result) << c.what;
        ASSERT_NE(resources.LayoutDocument(), nullptr) << c.what;
        // Only the fitting case succeeds; it returns the full length and leaves the layout path
        // and document unchecked.
        if (c.result == IFxResources::kPathSize - 1) {
            EXPECT_EQ(std::strlen(folder), size_t(IFxResources::kPathSize - 1));
            continue;
        }
        EXPECT_STREQ(folder, "") << c.what;
        EXPECT_EQ(resources.LayoutPath(), "") << c.what;  // nothing read from "\rovaneEQ.xml"
        // Each failure reports the full registry path under HKEY_LOCAL_MACHINE.
        EXPECT_EQ(resources.LayoutDocument()->LoadError(),
                  "The installation folder could not be found (registry value "
                  "HKEY_LOCAL_MACHINE\\Software\\Brenvolta\\Tolvenar Test\\InstallDir), please re-install this "
                  "software")
            << c.what;
        // Called by hand so every case starts without a registry value, as TEST_F only tears down
        // once.
        TearDown();
    }
}

// Null key and value names read back as empty strings, and a null buffer is rejected before any
// lookup. A layout name containing "..\" is refused with a load error and an empty path.
TEST_F(ResourceFolder, NullNamesAreEmptyAndALayoutNameMustBeAPlainFile) {
    IFxResources nothing(nullptr, nullptr, nullptr);
    EXPECT_EQ(nothing.RegistryKey(), "");
    EXPECT_EQ(nothing.RegistryValueName(), "");
    char folder[IFxResources::kPathSize] = {0};
    EXPECT_EQ(nothing.ResourceFolder(folder), platform::kRegistryNotFound);
    EXPECT_EQ(nothing.ResourceFolder(nullptr), platform::kRegistryBadArgument);

    SetInstallDir("/tmp");
    IFxLayoutResources escaping(kKey, kValue, "..\\rovaneEQ.xml");
    ASSERT_NE(escaping.LayoutDocument(), nullptr);
    EXPECT_EQ(escaping.LayoutDocument()->LoadError(), "layout file ..\\rovaneEQ.xml  invalid");
    EXPECT_EQ(escaping.LayoutPath(), "");
}

TEST_F(ResourceFolder, LoadsTheLayoutFromTheInstallationsResourceFolder) {
    LayoutFolder install;
    // A plain file named Resources stands where the folder is expected, so the layout cannot load.
    ASSERT_TRUE(install.WriteBytes("Resources", ""));  // a file in the way first: nothing loads
    {
        SetInstallDir(install.Path());
        IFxLayoutResources resources(kKey, kValue, "layout.xml");
        EXPECT_FALSE(resources.LayoutDocument()->IsLoaded());
    }
    // The file has to go before mkdir can create a directory with the same name.
    std::remove((install.Path() + "/Resources").c_str());
    const std::string resourcesPath = install.Path() + "/Resources";
    ASSERT_EQ(::mkdir(resourcesPath.c_str(), 0700), 0);
    ASSERT_TRUE(install.WriteBytes("Resources/layout.xml",
                                   "<root w='5' h='6'><resource fn='b.png'/><parameter name='p' type='bool'/></root>"));
    IFxLayoutResources resources(kKey, kValue, "layout.xml");
    IFxXML* document = resources.LayoutDocument();
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(document->IsLoaded()) << document->LoadError();
    EXPECT_EQ(document->Width(), 5);
    EXPECT_EQ(document->ParameterCount(), 1);
    // LayoutPath keeps the backslash form even though the file was written through a slash path.
    EXPECT_EQ(resources.LayoutPath(), install.Path() + "\\Resources\\\\layout.xml");
}

}  // namespace

#endif
