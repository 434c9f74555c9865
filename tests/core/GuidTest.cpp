// The plug-in identifier: registry-form text both ways, generation and
// comparison, through the Windows services in the Windows builds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/IFxTypes.h"

namespace {

// The equaliser's identifier and its registry form, worked out by hand from
// the GUID layout: Data1 = word 0, Data2 and Data3 = the halves of word 1
// (low half first), Data4 = the bytes of words 2 and 3 in memory order.
IFxGuid EqualiserGuid() {
    IFxGuid guid;
    guid.words[0] = 0xF2AEE70D;
    guid.words[1] = 0x00DE4F4E;
    guid.words[2] = FourCC("WYKO");
    guid.words[3] = FourCC("tveq");
    return guid;
}
const char kEqualiserText[] = "{F2AEE70D-4F4E-00DE-4F4B-595771657674}";

std::string Text(const IFxGuid& guid) {
    char text[IFxGuid::kTextSize];
    std::memset(text, 'x', sizeof text);
    guid.ToString(text, sizeof text);
    return text;
}

TEST(Guid, FormatsAndParsesTheRegistryForm) {
    EXPECT_EQ(Text(EqualiserGuid()), kEqualiserText);
    EXPECT_EQ(Text(IFxGuid()), "{00000000-0000-0000-0000-000000000000}");

    IFxGuid parsed;
    ASSERT_TRUE(parsed.FromString(kEqualiserText));
    EXPECT_TRUE(parsed.Equals(EqualiserGuid()));
    ASSERT_TRUE(parsed.FromString("{f2aee70d-4f4e-00de-4f4b-595771657674}"));
    EXPECT_TRUE(parsed.Equals(EqualiserGuid()));
}

TEST(Guid, TextThatIsNoIdentifierGivesZeroWords) {
    const std::string tooLong = std::string(kEqualiserText) + "0";
    const std::string veryLong(300, 'A');
    const char* const texts[] = {
        nullptr,
        "",
        "F2AEE70D-4F4E-00DE-4F4B-595771657674",    // no braces
        "{F2AEE70D-4F4E-00DE-4F4B-595771657674",   // no closing brace
        "{F2AEE70D-4F4E-00DE-4F4B-59577165767G}",  // not hexadecimal
        "{F2AEE70D4-F4E-00DE-4F4B-595771657674}",  // a dash out of place
        "{F2AEE70D-4F4E-00DE-4F4B-5957716576}",    // short
        tooLong.c_str(),
        veryLong.c_str(),
    };
    for (const char* text : texts) {
        IFxGuid guid = EqualiserGuid();
        EXPECT_FALSE(guid.FromString(text)) << (text ? text : "(null)");
        EXPECT_TRUE(guid.IsNull()) << (text ? text : "(null)");
    }
}

TEST(Guid, ShortBufferReceivesNothing) {
    char text[IFxGuid::kTextSize - 1];
    std::memset(text, 'x', sizeof text);
    EqualiserGuid().ToString(text, sizeof text);
    EXPECT_STREQ(text, "");
    EqualiserGuid().ToString(nullptr, IFxGuid::kTextSize);  // nothing to write into
}

TEST(Guid, GeneratesFreshRandomIdentifiers) {
    IFxGuid first, second;
    first.Generate();
    second.Generate();
    EXPECT_FALSE(first.IsNull());
    EXPECT_TRUE(first.NotEquals(second));
    // A random (version 4) identifier of the standard variant.
    EXPECT_EQ(first.words[1] >> 28, 4u);
    EXPECT_EQ(first.words[2] & 0xC0u, 0x80u);

    IFxGuid back;
    ASSERT_TRUE(back.FromString(Text(first).c_str()));
    EXPECT_TRUE(back.Equals(first));
}

TEST(Guid, ComparesEveryWord) {
    const IFxGuid base = EqualiserGuid();
    EXPECT_TRUE(base.Equals(EqualiserGuid()));
    EXPECT_FALSE(base.NotEquals(EqualiserGuid()));
    EXPECT_FALSE(base.IsNull());
    for (int word = 0; word < 4; ++word) {
        IFxGuid other = base;
        other.words[word] ^= 1u;
        EXPECT_FALSE(base.Equals(other)) << word;
        EXPECT_TRUE(base.NotEquals(other)) << word;
        IFxGuid single;
        single.words[word] = 1;
        EXPECT_FALSE(single.IsNull()) << word;
    }
}

}  // namespace
