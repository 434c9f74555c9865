// The first-block rule of the plug-in base: until the first block after
// construction or a host's reset every change settles at once; a host's
// reset forgets the signal; the reset that closes a state load does neither.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/IFxBase.h"
#include "core/IStateChunk.h"
#include "tests/support/TestPlug.h"

namespace {

// Records the rule's calls into the product, apart from TestPlug's events.
class RulePlug : public TestPlug {
public:
    RulePlug() : TestPlug(2) {
        for (int32_t i = 0; i < NumParams(); ++i) ParamAt(i)->Define("P", "", "P", 0.5, 0.0, 1.0, 0.01, true);
        ChangeBlockSize(4);
        MarkInputsConnected(2, 0, true);
        MarkOutputsConnected(2, 0, true);
    }

    std::vector<std::string> calls;
    bool throwOnChange = false;

    void ParamChanged(int32_t index) override {
        TestPlug::ParamChanged(index);
        if (throwOnChange) throw std::runtime_error("no memory for the change");
        calls.push_back("changed");
    }
    void SampleRateChanged() override { calls.push_back("rate"); }
    void SettleGlides() override { calls.push_back("settle"); }
    void ForgetSignal() override { calls.push_back("forget"); }

    void RunOneBlock(int32_t frames = 4) {
        std::vector<double> left(4, 0.0), right(4, 0.0);
        double* lines[2] = {left.data(), right.data()};
        TakeDoubleInputs(lines, 2);
        TakeDoubleOutputs(lines, 2);
        RunBlockDouble(frames);
    }
    // The calls since the last look.
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }
};

// A state of every parameter at its default.
std::vector<uint8_t> SavedState() {
    RulePlug plug;
    IStateChunk chunk;
    plug.SaveParams(&chunk);
    return std::vector<uint8_t>(chunk.Data(), chunk.Data() + chunk.Used());
}

int32_t Load(RulePlug& plug, const std::vector<uint8_t>& bytes) {
    IStateChunk chunk;
    chunk.AppendBytes(bytes.data(), int32_t(bytes.size()));
    return plug.UnserializeParams(&chunk, 0);
}

using Calls = std::vector<std::string>;

// Every road a change takes into the product: before the first block it
// settles at once, after a block it glides, after a host's reset it settles
// again.
TEST(FirstBlock, ChangesSettleUntilTheFirstBlockAndAfterEveryRestart) {
    struct Road {
        const char* what;
        std::function<void(RulePlug&)> change;
        Calls announced;  // what the product hears of one change, before settling
    };
    const Road roads[] = {
        {"a host's change", [](RulePlug& p) { p.AnnounceParam(1); }, {"changed"}},
        {"the editor", [](RulePlug& p) { p.SetParameterFromGUI(1, 0.25, nullptr); }, {"changed"}},
        {"the mapping service", [](RulePlug& p) { p.WriteParam(1, 0.75f); }, {"changed"}},
        {"a new sample rate", [](RulePlug& p) { p.AnnounceSampleRate(96000.0); }, {"rate"}},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        RulePlug plug;
        EXPECT_TRUE(plug.BeforeFirstBlock());
        road.change(plug);
        Calls settled = road.announced;
        settled.push_back("settle");
        EXPECT_EQ(plug.Take(), settled);

        plug.RunOneBlock();
        EXPECT_FALSE(plug.BeforeFirstBlock());
        road.change(plug);
        EXPECT_EQ(plug.Take(), road.announced);

        plug.ResetProcessing();
        EXPECT_EQ(plug.Take(), (Calls{"forget", "settle"}));
        EXPECT_TRUE(plug.BeforeFirstBlock());
        road.change(plug);
        EXPECT_EQ(plug.Take(), settled);
    }
}

// A block the host asks for with no frames, or before it has set a block
// size, runs nothing and is no first block.
TEST(FirstBlock, OnlyABlockThatRunsEndsIt) {
    RulePlug plug;
    plug.RunOneBlock(0);
    EXPECT_TRUE(plug.BeforeFirstBlock());
    plug.ChangeBlockSize(0);
    plug.RunOneBlock(4);
    EXPECT_TRUE(plug.BeforeFirstBlock());
    plug.ChangeBlockSize(4);
    plug.RunOneBlock(4);
    EXPECT_FALSE(plug.BeforeFirstBlock());
}

// A state loaded while the audio runs reaches the product as changes that
// glide: the reset at the end of the load neither forgets nor settles. A
// state loaded before the first block settles, as every change then does.
TEST(FirstBlock, TheResetThatClosesALoadChangesNothing) {
    const std::vector<uint8_t> state = SavedState();

    RulePlug playing;
    playing.RunOneBlock();
    playing.Take();
    playing.events.clear();
    EXPECT_EQ(Load(playing, state), int32_t(state.size()));
    EXPECT_EQ(playing.Take(), (Calls{"changed", "changed"}));
    EXPECT_FALSE(playing.BeforeFirstBlock());
    EXPECT_EQ(playing.events, (std::vector<std::string>{"changed 0", "changed 1", "reset"}));  // the host's order
    EXPECT_FALSE(playing.LoadingParams());

    RulePlug fresh;
    Load(fresh, state);
    EXPECT_EQ(fresh.Take(), (Calls{"changed", "settle", "changed", "settle"}));
    EXPECT_TRUE(fresh.BeforeFirstBlock());
}

// A product that throws while a load announces a value (the VST dispatcher
// catches it) must not leave the instance loading for good: every later
// host reset would be ignored.
TEST(FirstBlock, AThrowDuringALoadEndsTheLoad) {
    const std::vector<uint8_t> state = SavedState();
    RulePlug plug;
    plug.RunOneBlock();
    plug.throwOnChange = true;
    EXPECT_THROW(Load(plug, state), std::runtime_error);
    EXPECT_FALSE(plug.LoadingParams());
    plug.throwOnChange = false;
    plug.Take();
    plug.ResetProcessing();
    EXPECT_EQ(plug.Take(), (Calls{"forget", "settle"}));
    EXPECT_TRUE(plug.BeforeFirstBlock());
}

}  // namespace
