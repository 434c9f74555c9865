// Host identification from the host's product name.

#include <cctype>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "core/IFxHost.h"
#include "tests/support/TestPlug.h"

namespace {

// Each row gives a product name and the id HostIdFromName must return. The rows cover case, a
// match inside a longer name, precedence by table order, an unknown name, an empty name and a null
// name.
TEST(HostTable, NamesGiveTheirIds) {
    const struct {
        const char* name;
        int32_t id;
    } cases[] = {
        {"REAPER", kHostReaper},
        {"Ableton Live", kHostLive},
        {"Pro Tools", kHostUnknown},
        {"Cubase VST", kHostCubase},
        {"Steinberg Nuendo", kHostNuendo},
        {"Nuendo and Cubase", kHostCubase},        // table order, not name order
        {"Samplitude Live", kHostSamplitude},      // "samplitude" comes before "live"
        {"Cakewalk SONAR", kHostCakewalk},
        {"Fruity Loops", kHostFruity},
        {"Deliverance", kHostLive},                // "live" anywhere, also inside a word
        {"Melodyne editor", kHostMelodyne},
        {"VSTManLib", kHostVstManLib},
        {"AULab", kHostAulab},
        {"Forte", kHostForte},
        {"Chainer", kHostChainer},
        {"Adobe Audition", kHostAudition},
        {"Orion Platinum", kHostOrion},
        {"SAWStudio", kHostSawStudio},
        {"Bitwig Studio", kHostUnknown},
        {"", kHostUnknown},
        {nullptr, kHostUnknown},
    };
    // Streams the name, or "(null)", so a failure shows which row broke.
    for (const auto& c : cases) EXPECT_EQ(c.id, HostIdFromName(c.name)) << (c.name ? c.name : "(null)");
}

TEST(HostTable, LongNamesAreCutNotOverrun) {
    std::string name(300, 'x');
    // At offsets 200 to 205 the name lies wholly inside the part that is examined.
    name.replace(200, 6, "reaper");
    EXPECT_EQ(kHostReaper, HostIdFromName(name.c_str()));
    name = std::string(300, 'x');
    name.replace(260, 6, "reaper");  // beyond the 255 characters looked at
    EXPECT_EQ(kHostUnknown, HostIdFromName(name.c_str()));
}

TEST(HostTable, LowercaseHostNameLowersEveryCharacter) {
    char out[kHostNameSize];
    // Prefilling with '#' makes any unwritten byte or missing terminator show up in the
    // comparison.
    std::memset(out, '#', sizeof out);
    LowercaseHostName(out, "Pro Tools 8.0 LE");
    EXPECT_STREQ("pro tools 8.0 le", out);
    const std::string longName(1000, 'Q');
    LowercaseHostName(out, longName.c_str());
    // A 1000-character input must come back as exactly kHostNameSize - 1 lowered characters,
    // ending inside the buffer.
    EXPECT_EQ(std::string(kHostNameSize - 1, 'q'), out);
}

// Before SetHost, HostKind reports kHostUnidentified, which is distinct from kHostUnknown.
// Afterwards HostKind and HostId agree, and the version is stored as given.
TEST(HostIdentification, UnidentifiedUntilTheHostIsSet) {
    TestPlug plug;
    EXPECT_EQ(kHostUnidentified, plug.HostKind());
    plug.SetHost("REAPER", 0x0305);
    EXPECT_EQ(kHostReaper, plug.HostKind());
    EXPECT_EQ(kHostReaper, plug.HostId());
    EXPECT_EQ(0x0305, plug.HostVersion());
}

// Calling with no arguments gives the same result as the "Pro Tools" row of the table:
// kHostUnknown, with version 0.
TEST(HostIdentification, WithoutArgumentsTheHostIsProTools) {
    TestPlug plug;
    plug.SetHost();
    EXPECT_EQ(kHostUnknown, plug.HostKind());
    EXPECT_EQ(0, plug.HostVersion());
}

// A null name still records the version that was passed.
TEST(HostIdentification, NoNameIsAnUnknownHost) {
    TestPlug plug;
    plug.SetHost(nullptr, 7);
    EXPECT_EQ(kHostUnknown, plug.HostKind());
    EXPECT_EQ(7, plug.HostVersion());
}

// The stamp is eight digits, a space, HH:MM, a space, and then only upper-case letters.
TEST(TimeStamp, DateTimeAndUpperCaseZoneLetters) {
    const std::string stamp = CurrentTimeStamp();
    ASSERT_GE(stamp.size(), 15u) << stamp;
    for (size_t i : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 9u, 10u, 12u, 13u})
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(stamp[i]))) << stamp;
    EXPECT_EQ(' ', stamp[8]);
    EXPECT_EQ(':', stamp[11]);
    EXPECT_EQ(' ', stamp[14]);
    for (size_t i = 15; i < stamp.size(); ++i) EXPECT_TRUE(stamp[i] >= 'A' && stamp[i] <= 'Z') << stamp;
}

}  // namespace
