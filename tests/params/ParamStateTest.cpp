// Parameter state: one little-endian double per parameter, in index order.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/IStateChunk.h"
#include "tests/params/ParamTestSupport.h"
#include "tests/support/TestPlug.h"

namespace {

using P = IFxParameter;
using Events = std::vector<std::string>;

// Emits the lowest byte first whatever the host's byte order, so the expected bytes are fixed.
std::vector<uint8_t> LittleEndian(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 8; ++i) bytes.push_back(uint8_t(bits >> (8 * i)));
    return bytes;
}

// Copies only the used bytes, not the spare allocated room.
std::vector<uint8_t> Bytes(const IStateChunk& chunk) {
    return std::vector<uint8_t>(chunk.Data(), chunk.Data() + chunk.Used());
}

void AppendRaw(IStateChunk& chunk, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(chunk.AppendBytes(bytes.data(), int32_t(bytes.size())));
}

// The sequence every load and AnnounceAllParams must produce: one "changed" per index in order,
// then "reset".
const Events kAllAnnounced = {"changed 0", "changed 1", "changed 2", "reset"};

// Three parameters at 1.0, -6.5 and 1000.0 (defaults 0.5, 0, 440).
class ParamState : public ::testing::Test {
protected:
    void SetUp() override {
        DefineParam(*plug.ParamAt(0), P::kTypeDouble, P::kShapeLinear, 0, 1, 0.01, 0.5);
        DefineParam(*plug.ParamAt(1), P::kTypeDouble, P::kShapeByType, -12, 12, 0.1, 0.0);
        DefineParam(*plug.ParamAt(2), P::kTypeDouble, P::kShapeLog, 20, 20000, 1, 440);
        // These values differ from the defaults, so a load that falls back to a default can be
        // told apart from one that changed nothing.
        SetValues(1.0, -6.5, 1000.0);
    }
    void SetValues(double a, double b, double c) {
        plug.ParamAt(0)->SetValue(a);
        plug.ParamAt(1)->SetValue(b);
        plug.ParamAt(2)->SetValue(c);
    }
    std::vector<double> Values() {
        return {plug.ParamAt(0)->Value(), plug.ParamAt(1)->Value(), plug.ParamAt(2)->Value()};
    }
    // A chunk holding the given doubles, as another session would have saved them.
    static void Fill(IStateChunk& chunk, std::vector<double> values) {
        for (double v : values) AppendRaw(chunk, LittleEndian(v));
    }

    TestPlug plug{3};
};

TEST_F(ParamState, SavesOneLittleEndianDoublePerParameterInOrder) {
    IStateChunk chunk;
    EXPECT_TRUE(plug.SaveState(&chunk, true));
    std::vector<uint8_t> expected;
    for (double v : {1.0, -6.5, 1000.0}) {
        const std::vector<uint8_t> bytes = LittleEndian(v);
        expected.insert(expected.end(), bytes.begin(), bytes.end());
    }
    EXPECT_EQ(expected, Bytes(chunk));
    // -6.5 is 0xC01A000000000000: the sign byte comes last.
    EXPECT_EQ(0xC0, Bytes(chunk)[15]);
    EXPECT_EQ(0x1A, Bytes(chunk)[14]);
}

TEST_F(ParamState, SavingAppendsAfterWhatTheChunkHolds) {
    IStateChunk chunk;
    ASSERT_TRUE(chunk.AppendInt32(0x12345678));
    EXPECT_TRUE(plug.SaveParams(&chunk));
    // A 4-byte int plus three 8-byte doubles gives 28.
    EXPECT_EQ(28, chunk.Used());
    double first = 0;
    // ReadDouble returns the position after the value: 4 + 8 = 12.
    EXPECT_EQ(12, chunk.ReadDouble(4, &first));
    EXPECT_EQ(1.0, first);
}

TEST_F(ParamState, RoundTripRestoresEveryValueAndAnnouncesEachOnce) {
    IStateChunk chunk;
    ASSERT_TRUE(plug.SaveState(&chunk, true));
    SetValues(0.25, 3.0, 50.0);
    plug.events.clear();
    // LoadState returns the position after the last value: 0 + 3×8 = 24.
    EXPECT_EQ(24, plug.LoadState(&chunk, 0, true));
    EXPECT_EQ((std::vector<double>{1.0, -6.5, 1000.0}), Values());
    EXPECT_EQ(kAllAnnounced, plug.events);
}

TEST_F(ParamState, ReadsFromTheGivenPositionAndIgnoresTrailingBytes) {
    IStateChunk chunk;
    ASSERT_TRUE(chunk.AppendInt32(7));
    Fill(chunk, {0.5, 2.0, 300.0});
    ASSERT_TRUE(chunk.AppendInt32(-1));
    // Reading starts at 4 and takes 24 bytes, giving 28. The trailing int is left unread.
    EXPECT_EQ(28, plug.LoadState(&chunk, 4, true));
    EXPECT_EQ((std::vector<double>{0.5, 2.0, 300.0}), Values());
}

TEST_F(ParamState, ShortChunkLoadsTheCompleteValuesAndLeavesTheRest) {
    IStateChunk full;
    Fill(full, {0.2, 4.0, 100.0});
    const struct {
        int32_t length;
        std::vector<double> values;
    } cases[] = {{0, {1.0, -6.5, 1000.0}},  {7, {1.0, -6.5, 1000.0}}, {8, {0.2, -6.5, 1000.0}},
                 {15, {0.2, -6.5, 1000.0}}, {20, {0.2, 4.0, 1000.0}}, {23, {0.2, 4.0, 1000.0}}};
    for (const auto& c : cases) {
        SetValues(1.0, -6.5, 1000.0);
        plug.events.clear();
        IStateChunk chunk;
        // Appending zero bytes may report false, so the empty case is let through.
        ASSERT_TRUE(chunk.AppendBytes(full.Data(), c.length) || c.length == 0);
        EXPECT_EQ(-1, plug.LoadState(&chunk, 0, true)) << c.length << " bytes";
        EXPECT_EQ(c.values, Values()) << c.length << " bytes";
        EXPECT_EQ(kAllAnnounced, plug.events) << c.length << " bytes";
    }
}

TEST_F(ParamState, OutOfRangeValuesAreClamped) {
    IStateChunk chunk;
    Fill(chunk, {5.0, -30.0, 1e9});
    EXPECT_EQ(24, plug.LoadState(&chunk, 0, true));
    // Values are clamped to the range ends. The log parameter turns 1e9 into 20000 and 0 into 20.
    EXPECT_EQ((std::vector<double>{1.0, -12.0, 20000.0}), Values());
    IStateChunk low;
    Fill(low, {-3.0, 12.5, 0.0});
    EXPECT_EQ(24, plug.LoadState(&low, 0, true));
    EXPECT_EQ((std::vector<double>{0.0, 12.0, 20.0}), Values());
}

// NaN and both infinities take the defaults 0.5, 0 and 440 rather than a range end.
TEST_F(ParamState, ValuesThatAreNotNumbersLoadAsTheDefault) {
    const double inf = std::numeric_limits<double>::infinity();
    IStateChunk chunk;
    Fill(chunk, {std::numeric_limits<double>::quiet_NaN(), inf, -inf});
    EXPECT_EQ(24, plug.LoadState(&chunk, 0, true));
    EXPECT_EQ((std::vector<double>{0.5, 0.0, 440.0}), Values());
}

TEST_F(ParamState, GarbageLoadsOnlyValuesInsideTheRanges) {
    // The fixed seed makes the 200 rounds repeat identically. Lengths from 0 to 39 cover both
    // short and complete chunks.
    std::srand(1234);
    for (int round = 0; round < 200; ++round) {
        IStateChunk chunk;
        const int32_t length = std::rand() % 40;
        for (int32_t i = 0; i < length; ++i) {
            const uint8_t byte = uint8_t(std::rand());
            ASSERT_TRUE(chunk.AppendBytes(&byte, 1));
        }
        const int32_t position = plug.LoadState(&chunk, 0, true);
        // The result is 24 exactly when at least 24 bytes are present, otherwise -1.
        EXPECT_EQ(length >= 24 ? 24 : -1, position);
        for (int i = 0; i < 3; ++i) {
            const IFxParameter* param = plug.ParamAt(i);
            EXPECT_GE(param->Value(), param->Min());
            EXPECT_LE(param->Value(), param->Max());
        }
    }
}

TEST_F(ParamState, NegativeStartReadsNothingButStillAnnounces) {
    IStateChunk chunk;
    Fill(chunk, {0.2, 4.0, 100.0});
    // A negative start is returned unchanged, and no value is read.
    EXPECT_EQ(-5, plug.UnserializeParams(&chunk, -5));
    EXPECT_EQ((std::vector<double>{1.0, -6.5, 1000.0}), Values());
    EXPECT_EQ(kAllAnnounced, plug.events);
}

// A null chunk makes loading return -1 and saving return false, with the values untouched.
TEST_F(ParamState, NoChunkIsAFailureThatChangesNothing) {
    EXPECT_EQ(-1, plug.LoadState(nullptr, 0, true));
    EXPECT_EQ((std::vector<double>{1.0, -6.5, 1000.0}), Values());
    EXPECT_FALSE(plug.SaveState(nullptr, true));
}

// With the flag false, saving leaves the chunk at its 4 bytes, and loading returns the start
// position unchanged (12 or -1) without announcing anything.
TEST_F(ParamState, WithoutParametersNothingIsWrittenOrRead) {
    IStateChunk chunk;
    ASSERT_TRUE(chunk.AppendInt32(42));
    EXPECT_TRUE(plug.SaveState(&chunk, false));
    EXPECT_EQ(4, chunk.Used());
    EXPECT_EQ(12, plug.LoadState(&chunk, 12, false));
    EXPECT_EQ(-1, plug.LoadState(&chunk, -1, false));
    EXPECT_TRUE(plug.events.empty());
    EXPECT_EQ((std::vector<double>{1.0, -6.5, 1000.0}), Values());
}

TEST_F(ParamState, AnnounceAllParamsTellsEveryParameterThenResets) {
    plug.AnnounceAllParams();
    EXPECT_EQ(kAllAnnounced, plug.events);
}

// With zero parameters, saving succeeds with 0 bytes, loading returns 0, and only "reset" is
// announced.
TEST(ParamStateEmpty, APlugInWithoutParametersSavesNothingAndSucceeds) {
    TestPlug plug(0);
    IStateChunk chunk;
    EXPECT_TRUE(plug.SaveState(&chunk, true));
    EXPECT_EQ(0, chunk.Used());
    EXPECT_EQ(0, plug.LoadState(&chunk, 0, true));
    EXPECT_EQ(Events{"reset"}, plug.events);
}

// --- Exhausted memory while saving ---

void* FailingRealloc(void*, size_t) { return nullptr; }

// TearDown sets the hook back to nullptr after every test, so no test leaves FailingRealloc
// installed.
class ExhaustedMemory : public ParamState {
protected:
    void TearDown() override { IGrowBuffer::SetReallocFunction(nullptr); }
};

// The first append must allocate, so the save fails and nothing is used.
TEST_F(ExhaustedMemory, SavingIntoAnEmptyChunkFails) {
    IStateChunk chunk;
    IGrowBuffer::SetReallocFunction(FailingRealloc);
    EXPECT_FALSE(plug.SaveState(&chunk, true));
    EXPECT_EQ(0, chunk.Used());
}

TEST_F(ExhaustedMemory, AFailedAppendIsReportedEvenWhenTheChunkHoldsBytes) {
    // Fill the chunk's first block but for four bytes, so the first value
    // already needs a larger block.
    IStateChunk chunk;
    ASSERT_TRUE(chunk.AppendInt32(0));
    // For example, with 64 allocated and 4 used, room is 56. After the filler 60 are used and 4
    // are free, too few for an 8-byte double.
    const int32_t room = chunk.Allocated() - chunk.Used() - 4;
    ASSERT_GT(room, 0);
    std::vector<uint8_t> filler(size_t(room), 0);
    AppendRaw(chunk, filler);
    const int32_t allocated = chunk.Allocated();
    ASSERT_EQ(allocated - 4, chunk.Used());

    IGrowBuffer::SetReallocFunction(FailingRealloc);
    EXPECT_FALSE(plug.SaveState(&chunk, true));
    // The failed save leaves the used size where it was, so no partial value stays behind.
    EXPECT_EQ(allocated - 4, chunk.Used());
}

}  // namespace
