// The preset list: empty in both products, but every operation must behave for
// presets that exist (a subclass may bring some).

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/IStateChunk.h"
#include "tests/params/ParamTestSupport.h"
#include "tests/support/TestPlug.h"

namespace {

using P = IFxParameter;

// Two parameters: a double over 0 to 10 and an int over -5 to 5. The tests that expect nothing to
// have changed compare against {1.0, 0.0}, the values these definitions leave.
class PresetPlug : public TestPlug {
public:
    PresetPlug() : TestPlug(2) {
        DefineParam(*ParamAt(0), P::kTypeDouble, P::kShapeLinear, 0, 10, 0.1, 1);
        DefineParam(*ParamAt(1), P::kTypeInt, P::kShapeByType, -5, 5, 1, 0);
    }
    // A preset holding the given values (or, without values, not initialised).
    IPresetEntry* AddPreset(const char* name, std::vector<double> values = {}) {
        // snprintf truncates the name to fit the entry's buffer and always terminates it. The
        // entry counts as initialised only when values are given, and each value goes into its
        // chunk as a double.
        IPresetEntry* preset = new IPresetEntry();
        std::snprintf(preset->name, sizeof preset->name, "%s", name);
        preset->initialised = !values.empty();
        for (double v : values) preset->chunk.AppendDouble(v);
        // The list takes the entry only when Append succeeds; on refusal the entry is deleted
        // here.
        if (!PresetList().Append(preset)) delete preset;
        return preset;
    }
    void SetValues(double a, double b) {
        ParamAt(0)->SetValue(a);
        ParamAt(1)->SetValue(b);
    }
    std::vector<double> Values() { return {ParamAt(0)->Value(), ParamAt(1)->Value()}; }
    IPresetEntry* Preset(int32_t index) { return PresetList().Get(index); }
};

// ReadDouble returns the position after the double it read. The loop stops once that is zero or
// less, so a chunk built from {2.5, -3} yields exactly those two values.
std::vector<double> ChunkValues(const IStateChunk& chunk) {
    std::vector<double> values;
    double v = 0;
    for (int32_t position = 0; (position = chunk.ReadDouble(position, &v)) > 0;) values.push_back(v);
    return values;
}

// --- The products' case: no presets ---

TEST(PresetsEmpty, EveryOperationSeesZeroPresets) {
    PresetPlug plug;
    // With no presets, the current index still reads as 0, and every lookup or recall by index or
    // name fails.
    EXPECT_EQ(0, plug.PresetCount());
    EXPECT_EQ(0, plug.CurrentPresetIndex());
    EXPECT_FALSE(plug.RecallPreset(0));
    EXPECT_FALSE(plug.RecallPresetByName("user preset 1"));
    EXPECT_STREQ("", plug.PresetNameAt(0));
    plug.CaptureCurrentPreset("name");
    plug.DropEmptyPresets();
    IStateChunk chunk;
    // The chunk already holds one 8-byte double, so Used() shows whether saving an empty bank
    // appended anything.
    ASSERT_TRUE(chunk.AppendDouble(3.0));
    EXPECT_TRUE(plug.SavePresetBank(&chunk));
    EXPECT_EQ(8, chunk.Used());
    // Loading from position 8, the end of the chunk, reads no presets and returns the unchanged
    // position.
    EXPECT_EQ(8, plug.LoadPresetBank(&chunk, 8));
    // No events were raised and the parameters kept their defaults.
    EXPECT_TRUE(plug.events.empty());
    EXPECT_EQ((std::vector<double>{1.0, 0.0}), plug.Values());
}

// --- Presets that exist ---

TEST(Presets, NextUserPresetNameCountsNamesContainingUserPreset) {
    PresetPlug plug;
    char name[32];
    // No preset name contains "user preset" yet, so numbering starts at 1.
    plug.NextUserPresetName(name, sizeof name);
    EXPECT_STREQ("user preset 1", name);
    plug.AddPreset("my user preset", {1, 2});
    plug.AddPreset("Bright", {1, 2});
    // "my user preset" contains the phrase and "Bright" does not: 1 match + 1 gives "user preset
    // 2".
    plug.NextUserPresetName(name, sizeof name);
    EXPECT_STREQ("user preset 2", name);
    char tiny[5];
    // A 5-byte buffer keeps 4 characters plus the terminator.
    plug.NextUserPresetName(tiny, sizeof tiny);
    EXPECT_STREQ("user", tiny);
}

TEST(Presets, RecallLoadsTheStoredValuesAndBecomesCurrent) {
    PresetPlug plug;
    plug.AddPreset("Warm", {2.5, -3});
    plug.AddPreset("Bright", {7.5, 4});
    // Recall copies the stored values into the parameters and makes that index current.
    EXPECT_TRUE(plug.RecallPreset(1));
    EXPECT_EQ(1, plug.CurrentPresetIndex());
    EXPECT_EQ((std::vector<double>{7.5, 4}), plug.Values());
    EXPECT_TRUE(plug.RecallPresetByName("Warm"));
    EXPECT_EQ(0, plug.CurrentPresetIndex());
    EXPECT_EQ((std::vector<double>{2.5, -3}), plug.Values());
    // A recall ends by raising a "reset" event.
    EXPECT_EQ("reset", plug.events.back());
}

TEST(Presets, IndicesAndNamesOutsideTheListDoNothing) {
    PresetPlug plug;
    plug.AddPreset("Warm", {2.5, -3});
    // -1 is below the list, 1 is one past its last index and 1000 is far out; all are refused
    // alike.
    for (int32_t index : {-1, 1, 1000}) {
        EXPECT_FALSE(plug.RecallPreset(index));
        EXPECT_STREQ("", plug.PresetNameAt(index));
    }
    EXPECT_FALSE(plug.RecallPresetByName("warm"));  // case-sensitive
    // Neither an empty name nor a null name matches anything, and no recall attempt changed values
    // or raised events.
    EXPECT_FALSE(plug.RecallPresetByName(""));
    EXPECT_FALSE(plug.RecallPresetByName(nullptr));
    EXPECT_TRUE(plug.events.empty());
    EXPECT_EQ((std::vector<double>{1.0, 0.0}), plug.Values());
}

TEST(Presets, RecallingAnEmptySlotCapturesTheCurrentValuesUnderAUserName) {
    PresetPlug plug;
    plug.AddPreset("Warm", {2.5, -3});
    // Added without values, so the slot is not initialised.
    IPresetEntry* slot = plug.AddPreset("");
    plug.SetValues(6.0, 2);
    // Recalling an uninitialised slot stores the current values (6.0, 2) into it instead of
    // loading. It marks the slot initialised, names it "user preset 1" because "Warm" does not
    // contain the phrase, and makes it current.
    EXPECT_TRUE(plug.RecallPreset(1));
    EXPECT_TRUE(slot->initialised);
    EXPECT_STREQ("user preset 1", plug.PresetNameAt(1));
    EXPECT_EQ((std::vector<double>{6.0, 2}), ChunkValues(slot->chunk));
    EXPECT_EQ(1, plug.CurrentPresetIndex());
}

TEST(Presets, AnEmptySlotThatHeldValuesCapturesOnlyTheCurrentOnes) {
    PresetPlug plug;
    plug.AddPreset("Warm", {2.5, -3});
    // A bank marks the preset empty; its old values are still in its chunk.
    IStateChunk bank;
    // One preset in bank form: the string "Slot" and a flag byte 0. An uninitialised preset has no
    // values after its flag.
    ASSERT_GE(bank.AppendString("Slot"), 0);
    const uint8_t off = 0;
    ASSERT_TRUE(bank.AppendBytes(&off, 1));
    plug.SetValues(6.0, 2);
    // Loading from position 0 consumes the whole bank and returns the position after it.
    EXPECT_EQ(bank.Used(), plug.LoadPresetBank(&bank, 0));
    // Loading recalled the empty current slot: it holds the current values alone.
    EXPECT_STREQ("user preset 1", plug.PresetNameAt(0));
    // The chunk holds only the two captured values, not {2.5, -3} with the new ones appended, so
    // capture clears the chunk first.
    EXPECT_EQ((std::vector<double>{6.0, 2}), ChunkValues(plug.Preset(0)->chunk));
    plug.SetValues(0.5, 1);
    // The recall now loads the captured values, since the slot is initialised.
    EXPECT_TRUE(plug.RecallPreset(0));
    EXPECT_EQ((std::vector<double>{6.0, 2}), plug.Values());
}

TEST(Presets, CaptureStoresTheCurrentValuesAndAName) {
    PresetPlug plug;
    IPresetEntry* preset = plug.AddPreset("Warm", {2.5, -3});
    plug.SetValues(9.0, 5);
    // A null name keeps the existing name while the values are still replaced.
    plug.CaptureCurrentPreset(nullptr);
    EXPECT_EQ((std::vector<double>{9.0, 5}), ChunkValues(preset->chunk));
    EXPECT_STREQ("Warm", preset->name);
    plug.CaptureCurrentPreset("Hot");
    EXPECT_STREQ("Hot", preset->name);
    const std::string longName(400, 'n');
    plug.CaptureCurrentPreset(longName.c_str());
    // A 400-character name is cut to kNameSize - 1 characters plus the terminator.
    EXPECT_EQ(std::string(IPresetEntry::kNameSize - 1, 'n'), preset->name);
    EXPECT_TRUE(preset->initialised);
}

TEST(Presets, DropEmptyPresetsKeepsTheInitialisedOnesInOrder) {
    PresetPlug plug;
    plug.AddPreset("A", {1, 1});
    plug.AddPreset("B");
    plug.AddPreset("C");
    plug.AddPreset("D", {2, 2});
    plug.AddPreset("E");
    // Only the initialised presets A and D remain, in their original order.
    plug.DropEmptyPresets();
    ASSERT_EQ(2, plug.PresetCount());
    EXPECT_STREQ("A", plug.PresetNameAt(0));
    EXPECT_STREQ("D", plug.PresetNameAt(1));
}

TEST(Presets, BankHoldsNameFlagAndStateOfEachPreset) {
    PresetPlug plug;
    plug.AddPreset("Warm", {2.5, -3});
    plug.AddPreset("Slot");
    IStateChunk bank;
    EXPECT_TRUE(plug.SavePresetBank(&bank));
    // Layout per preset: the name string, one flag byte, then the doubles only when the flag is 1.
    IStateChunk expected;
    expected.AppendString("Warm");
    const uint8_t on = 1, off = 0;
    expected.AppendBytes(&on, 1);
    expected.AppendDouble(2.5);
    expected.AppendDouble(-3);
    expected.AppendString("Slot");
    expected.AppendBytes(&off, 1);
    ASSERT_EQ(expected.Used(), bank.Used());
    // Byte-for-byte equality also checks that nothing follows the last flag.
    EXPECT_EQ(0, std::memcmp(expected.Data(), bank.Data(), size_t(bank.Used())));
}

TEST(Presets, BankRoundTripRestoresNamesFlagsAndValues) {
    PresetPlug source;
    source.AddPreset("Warm", {2.5, -3});
    source.AddPreset("Slot");
    source.AddPreset("", {8.0, 1});
    IStateChunk bank;
    ASSERT_TRUE(source.SavePresetBank(&bank));

    PresetPlug target;
    // Three uninitialised presets, so every slot in the target is overwritten by the load.
    for (const char* name : {"x", "y", "z"}) target.AddPreset(name);
    EXPECT_EQ(bank.Used(), target.LoadPresetBank(&bank, 0));
    EXPECT_STREQ("Warm", target.PresetNameAt(0));
    EXPECT_STREQ("Slot", target.PresetNameAt(1));
    // Preset 2 is initialised in the bank, so the final recall loads it and does not rename it.
    EXPECT_STREQ("", target.PresetNameAt(2));  // an empty stored name stays empty
    EXPECT_EQ((std::vector<double>{2.5, -3}), ChunkValues(target.Preset(0)->chunk));
    EXPECT_EQ((std::vector<double>{8.0, 1}), ChunkValues(target.Preset(2)->chunk));
    // Loading ends by recalling the current preset (0).
    EXPECT_EQ((std::vector<double>{2.5, -3}), target.Values());
}

TEST(Presets, ShortBankFailsAndLeavesTheUnreadPresets) {
    PresetPlug source;
    source.AddPreset("Warm", {2.5, -3});
    source.AddPreset("Bright", {7.5, 4});
    IStateChunk bank;
    ASSERT_TRUE(source.SavePresetBank(&bank));

    // "Warm" takes 4 + 4 + 1 + 16 = 25 bytes and "Bright" 4 + 6 + 1 + 16 = 27, 52 in all. Every
    // cut ends before the bank does; cut 30 falls inside "Bright"'s name.
    for (int32_t cut : {0, 3, 7, 9, 20, 30}) {
        IStateChunk shortBank;
        // Appending zero bytes may report failure, so cut 0 is accepted either way.
        ASSERT_TRUE(shortBank.AppendBytes(bank.Data(), cut) || cut == 0);
        PresetPlug target;
        target.AddPreset("first", {1, 1});
        target.AddPreset("second", {2, 2});
        EXPECT_EQ(-1, target.LoadPresetBank(&shortBank, 0)) << cut;
        // The second preset was never fully read, so it keeps its name.
        EXPECT_STREQ("second", target.PresetNameAt(1)) << cut;
    }
    PresetPlug target;
    target.AddPreset("first");
    // A null chunk fails the same way.
    EXPECT_EQ(-1, target.LoadPresetBank(nullptr, 0));
}

TEST(Presets, BankEndingInsideAPresetsValuesLeavesThatPresetAsItWas) {
    PresetPlug source;
    source.AddPreset("Warm", {2.5, -3});
    IStateChunk bank;
    ASSERT_TRUE(source.SavePresetBank(&bank));
    const int32_t valuesStart = 4 + 4 + 1;  // "Warm" as a string, then the flag

    // The cuts end with no values read (9), with one value read (17), and one byte short of the
    // second value (24).
    for (int32_t cut : {valuesStart, valuesStart + 8, bank.Used() - 1}) {
        IStateChunk shortBank;
        ASSERT_TRUE(shortBank.AppendBytes(bank.Data(), cut));
        PresetPlug target;
        target.AddPreset("first", {1, 1});
        EXPECT_EQ(-1, target.LoadPresetBank(&shortBank, 0)) << cut;
        EXPECT_STREQ("first", target.PresetNameAt(0)) << cut;
        EXPECT_EQ((std::vector<double>{1, 1}), ChunkValues(target.Preset(0)->chunk)) << cut;
        // The half-read preset keeps its old chunk, and the final recall loads those old values.
        EXPECT_EQ((std::vector<double>{1, 1}), target.Values()) << cut;

        PresetPlug empty;
        empty.SetValues(4, 2);
        empty.AddPreset("slot");
        empty.AddPreset("other", {3, 3});
        // A failed load still ends by recalling the current preset.
        EXPECT_EQ(-1, empty.LoadPresetBank(&shortBank, 0)) << cut;
        // Still not initialised: the final recall of the current preset takes
        // the current values under a user name, not a half-read preset.
        EXPECT_EQ((std::vector<double>{4, 2}), ChunkValues(empty.Preset(0)->chunk)) << cut;
        // "other" does not contain "user preset", so numbering starts at 1.
        EXPECT_STREQ("user preset 1", empty.PresetNameAt(0)) << cut;
    }
}

}  // namespace
