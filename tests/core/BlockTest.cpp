// Channel lines and block processing: widening, narrowing, accumulating,
// double blocks, sub-blocks, unconnected lines and denormal flushing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/IFxBase.h"
#include "tests/support/TestPlug.h"
#include "tests/support/TestProduct.h"

namespace {

// A product with memory across blocks: each output sample is the running sum
// of its input, so any change in how a host block is cut up shows.
class SummingPlug : public TestPlug {
public:
    // The frame count of each ProcessAudio call, showing how a host block was cut into sub-blocks.
    std::vector<int32_t> blockFrames;
    double sums[2] = {0, 0};
    // Stays -1 until a block runs, then holds tiny * 1e-10, about 1e-318, a subnormal that comes
    // out as 0 only while flushing is on.
    double denormalProduct = -1.0;
    // volatile makes the product be computed at run time under the block's floating-point mode
    // instead of being folded by the compiler.
    volatile double tiny = 1e-308;

    // The sums carry over between calls, so every output depends on all earlier input and a
    // dropped or repeated sample would show.
    void ProcessAudio(double** in, double** out, int32_t frames) override {
        blockFrames.push_back(frames);
        denormalProduct = tiny * 1e-10;
        for (int c = 0; c < 2; ++c) {
            for (int32_t i = 0; i < frames; ++i) {
                sums[c] += in[c][i];
                out[c][i] = sums[c];
            }
        }
    }
};

// pointers is declared after the vectors so it is built from their data; it points into this
// object, so instances are used in place and never copied.
struct StereoBuffers {
    explicit StereoBuffers(int32_t frames, float fill = 0.0f)
        : left(size_t(frames), fill), right(size_t(frames), fill) {}
    std::vector<float> left, right;
    float* pointers[2] = {left.data(), right.data()};
    const float* const* In() const { return pointers; }
    float* const* Out() { return pointers; }
};

void ConnectStereo(IFxBase& plug) {
    plug.MarkInputsConnected(2, 0, true);
    plug.MarkOutputsConnected(2, 0, true);
}

TEST(Blocks, FloatPathWidensProcessesAndNarrows) {
    TestPlug plug;
    plug.ChangeBlockSize(8);
    ConnectStereo(plug);
    // The output is prefilled with 9 so any line left unwritten would show.
    StereoBuffers in(8), out(8, 9.0f);
    for (int i = 0; i < 8; ++i) {
        in.left[size_t(i)] = float(i) * 0.125f;
        in.right[size_t(i)] = -float(i);
    }
    plug.TakeInputBuffers(2, in.In(), 8);
    plug.TakeOutputBuffers(out.Out(), 2);
    plug.RunBlock(8);
    EXPECT_EQ(out.left, in.left);  // the default process copies each line
    EXPECT_EQ(out.right, in.right);
}

TEST(Blocks, DoublePathUsesTheHostBuffersInPlace) {
    TestPlug plug;
    plug.ChangeBlockSize(4);
    ConnectStereo(plug);
    std::vector<double> inL{1, 2, 3, 4}, inR{5, 6, 7, 8}, outL(4, 0.5), outR(4, 0.5);
    const double* ins[2] = {inL.data(), inR.data()};
    double* outs[2] = {outL.data(), outR.data()};
    plug.TakeDoubleInputs(ins, 2);
    plug.TakeDoubleOutputs(outs, 2);
    plug.RunBlockDouble(4);
    EXPECT_EQ(outL, inL);
    EXPECT_EQ(outR, inR);
}

// A product that keeps state: one bad host sample would otherwise stay in
// its sums for good. Infinities and NaN reach a product as 0, in both paths.
TEST(Blocks, NonFiniteHostSamplesReachTheProductAsSilence) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> poisoned = {1.0, nan, inf, -inf, 2.0, 1e300, -0.5, 0.25};
    for (bool doublePath : {false, true}) {
        SummingPlug plug;
        plug.ChangeBlockSize(8);
        ConnectStereo(plug);
        std::vector<double> outL(8), outR(8);
        if (doublePath) {
            const double* ins[2] = {poisoned.data(), poisoned.data()};
            double* outs[2] = {outL.data(), outR.data()};
            plug.TakeDoubleInputs(ins, 2);
            plug.TakeDoubleOutputs(outs, 2);
            plug.RunBlockDouble(8);
        } else {
            // The same converted vector feeds both lines, and 1e300 becomes infinity on conversion
            // to float.
            std::vector<float> in(poisoned.begin(), poisoned.end()), left(8), right(8);
            const float* ins[2] = {in.data(), in.data()};
            float* outs[2] = {left.data(), right.data()};
            plug.TakeInputBuffers(2, ins, 8);
            plug.TakeOutputBuffers(outs, 2);
            plug.RunBlock(8);
            // Only the left line is copied back, since only outL is checked.
            outL.assign(left.begin(), left.end());
        }
        const double big = doublePath ? 1e300 : double(float(1e300));  // a float holds no 1e300: inf, then 0
        // The float path sums to 1 + 2 - 0.5 + 0.25 = 2.75, while in the double path 1e300 swamps
        // the rest.
        EXPECT_EQ(plug.sums[0], 1.0 + 2.0 + (doublePath ? big : 0.0) - 0.5 + 0.25) << "double path " << doublePath;
        EXPECT_TRUE(std::isfinite(outL[7])) << "double path " << doublePath;
    }
}

// With nothing wrong in a block the double path still reads the host's buffers.
TEST(Blocks, DoublePathReadsTheHostBufferWhenEverySampleIsFinite) {
    class Watching : public TestPlug {
    public:
        const double* seen = nullptr;
        void ProcessAudio(double** in, double** out, int32_t frames) override {
            seen = in[0];
            TestPlug::ProcessAudio(in, out, frames);
        }
    } plug;
    plug.ChangeBlockSize(4);
    ConnectStereo(plug);
    std::vector<double> in{1, 2, 3, 4}, out(4);
    const double* ins[2] = {in.data(), in.data()};
    double* outs[2] = {out.data(), out.data()};
    plug.TakeDoubleInputs(ins, 2);
    plug.TakeDoubleOutputs(outs, 2);
    plug.RunBlockDouble(4);
    EXPECT_EQ(plug.seen, in.data());
}

TEST(Blocks, AddingPathAccumulatesInSinglePrecision) {
    TestPlug plug;
    plug.ChangeBlockSize(4);
    ConnectStereo(plug);
    // 0.25 + 0.5 = 0.75 is exact in float, so the result compares with ==.
    StereoBuffers in(4, 0.25f), out(4, 0.5f);
    plug.TakeInputBuffers(2, in.In(), 4);
    plug.TakeOutputBuffers(out.Out(), 2);
    plug.RunBlockAdding(4);
    for (float v : out.left) EXPECT_EQ(v, 0.75f);
    for (float v : out.right) EXPECT_EQ(v, 0.75f);
}

TEST(Blocks, UnconnectedInputReadsSilenceAndConsumesNoHostBuffer) {
    TestPlug plug;
    plug.ChangeBlockSize(4);
    plug.MarkInputsConnected(1, 0, true);
    plug.MarkInputsConnected(1, 1, false);
    plug.MarkOutputsConnected(2, 0, true);
    StereoBuffers in(4, 0.5f), out(4, 9.0f);
    in.right.assign(4, 0.75f);
    plug.TakeInputBuffers(2, in.In(), 4);
    plug.TakeOutputBuffers(out.Out(), 2);
    plug.RunBlock(4);
    EXPECT_EQ(out.left, std::vector<float>(4, 0.5f));
    EXPECT_EQ(out.right, std::vector<float>(4, 0.0f));
}

TEST(Blocks, UnclaimedHostOutputsAreSilenced) {
    // Output line 1 is not connected: its result goes to scratch, and the
    // host buffer no line claimed is zero-filled rather than left stale. A
    // third host buffer beyond the lines is silenced too.
    TestPlug plug;
    plug.ChangeBlockSize(4);
    plug.MarkInputsConnected(2, 0, true);
    plug.MarkOutputsConnected(1, 0, true);
    plug.MarkOutputsConnected(1, 1, false);
    StereoBuffers in(4, 0.5f);
    std::vector<float> a(4, 9.0f), b(4, 9.0f), c(4, 9.0f);
    float* outs[3] = {a.data(), b.data(), c.data()};
    plug.TakeInputBuffers(2, in.In(), 4);
    plug.TakeOutputBuffers(outs, 3);
    plug.RunBlock(4);
    EXPECT_EQ(a, std::vector<float>(4, 0.5f));
    EXPECT_EQ(b, std::vector<float>(4, 0.0f));
    EXPECT_EQ(c, std::vector<float>(4, 0.0f));
}

TEST(Blocks, ConnectedLineWithNullHostBufferIsSkipped) {
    TestPlug plug;
    plug.ChangeBlockSize(4);
    ConnectStereo(plug);
    std::vector<float> inL(4, 0.5f), outL(4, 9.0f);
    const float* ins[2] = {inL.data(), nullptr};
    float* outs[2] = {outL.data(), nullptr};
    plug.TakeInputBuffers(2, ins, 4);
    plug.TakeOutputBuffers(outs, 2);
    plug.RunBlock(4);
    EXPECT_EQ(outL, std::vector<float>(4, 0.5f));
}

TEST(Blocks, LongHostBlocksRunAsSubBlocksWithTheSameResult) {
    const int32_t frames = 200;
    StereoBuffers in(frames);
    for (int32_t i = 0; i < frames; ++i) {
        in.left[size_t(i)] = float(i % 7) * 0.25f;
        in.right[size_t(i)] = float(i % 5) * -0.5f;
    }

    SummingPlug whole;
    whole.ChangeBlockSize(64);
    ConnectStereo(whole);
    StereoBuffers wholeOut(frames);
    whole.TakeInputBuffers(2, in.In(), frames);
    whole.TakeOutputBuffers(wholeOut.Out(), 2);
    whole.RunBlock(frames);
    // 200 frames at block size 64 run as three full sub-blocks and an 8-frame rest.
    EXPECT_EQ(whole.blockFrames, (std::vector<int32_t>{64, 64, 64, 8}));

    SummingPlug pieces;
    pieces.ChangeBlockSize(64);
    ConnectStereo(pieces);
    StereoBuffers piecesOut(frames);
    // Four host calls of 50 frames cut the stream at other places; equal outputs show the cut does
    // not change the result.
    for (int32_t offset = 0; offset < frames; offset += 50) {
        const float* ins[2] = {in.left.data() + offset, in.right.data() + offset};
        float* outs[2] = {piecesOut.left.data() + offset, piecesOut.right.data() + offset};
        pieces.TakeInputBuffers(2, ins, 50);
        pieces.TakeOutputBuffers(outs, 2);
        pieces.RunBlock(50);
    }
    EXPECT_EQ(wholeOut.left, piecesOut.left);
    EXPECT_EQ(wholeOut.right, piecesOut.right);
}

TEST(Blocks, NothingRunsForEmptyBlocksOrWithoutABlockSize) {
    SummingPlug plug;
    ConnectStereo(plug);
    StereoBuffers in(4, 1.0f), out(4, 9.0f);
    plug.TakeInputBuffers(2, in.In(), 4);
    plug.TakeOutputBuffers(out.Out(), 2);
    // Zero and negative frame counts call nothing.
    plug.RunBlock(0);
    plug.RunBlock(-5);
    EXPECT_TRUE(plug.blockFrames.empty());

    // No block size set yet: nothing is processed and the host hears silence.
    plug.TakeInputBuffers(2, in.In(), 4);
    plug.TakeOutputBuffers(out.Out(), 2);
    // ChangeBlockSize was never called, so nothing is processed and the prefilled 9s are replaced
    // with silence.
    plug.RunBlock(4);
    EXPECT_TRUE(plug.blockFrames.empty());
    EXPECT_EQ(out.left, std::vector<float>(4, 0.0f));
}

TEST(Blocks, ChangeBlockSizeZeroFillsAndNotifiesOnlyOnChange) {
    TestPlug plug;
    // An unchanged size also returns true, but only a different size counts as a change.
    EXPECT_TRUE(plug.ChangeBlockSize(16));
    EXPECT_EQ(plug.blockSizeChanges, 1);
    EXPECT_TRUE(plug.ChangeBlockSize(16));
    EXPECT_EQ(plug.blockSizeChanges, 1);
    IOutputLine* line = plug.OutputLine(0);
    // Dirties the scratch buffer so the zero-fill on resize can be seen.
    line->ScratchSamples()[3] = 7.0;
    EXPECT_TRUE(plug.ChangeBlockSize(32));
    EXPECT_EQ(plug.blockSizeChanges, 2);
    EXPECT_EQ(plug.BlockSize(), 32);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(line->ScratchSamples()[i], 0.0) << i;
    EXPECT_EQ(*line->slot, line->ScratchSamples());  // unconnected: slot follows the moved buffer
    // A negative size is refused and the old size stays.
    EXPECT_FALSE(plug.ChangeBlockSize(-1));
    EXPECT_EQ(plug.BlockSize(), 32);
}

TEST(Blocks, FailedChangeBlockSizeKeepsTheOldSize) {
    SummingPlug plug;
    ConnectStereo(plug);
    ASSERT_TRUE(plug.ChangeBlockSize(8));
    // Every allocation now fails; the default is put back before the asserts so a failing check
    // cannot leave it in place.
    IGrowBuffer::SetReallocFunction([](void*, size_t) -> void* { return nullptr; });
    const bool changed = plug.ChangeBlockSize(100000);
    IGrowBuffer::SetReallocFunction(nullptr);
    EXPECT_FALSE(changed);
    EXPECT_EQ(plug.BlockSize(), 8);
    EXPECT_EQ(plug.blockSizeChanges, 1);

    StereoBuffers in(20, 1.0f), out(20);
    plug.TakeInputBuffers(2, in.In(), 20);
    plug.TakeOutputBuffers(out.Out(), 2);
    plug.RunBlock(20);
    // With the size kept at 8, a 20-frame block runs as 8, 8 and 4, and the last output is the sum
    // of twenty 1.0 inputs.
    EXPECT_EQ(plug.blockFrames, (std::vector<int32_t>{8, 8, 4}));
    EXPECT_EQ(out.left[19], 20.0f);
}

TEST(Blocks, DenormalsFlushWhileABlockRuns) {
    SummingPlug plug;
    plug.ChangeBlockSize(4);
    ConnectStereo(plug);
    StereoBuffers in(4), out(4);
    plug.TakeInputBuffers(2, in.In(), 4);
    plug.TakeOutputBuffers(out.Out(), 2);
    plug.RunBlock(4);
#if defined(__SSE2__) || defined(__x86_64__)
    EXPECT_EQ(plug.denormalProduct, 0.0);
#endif
    // The caller's floating-point state is restored afterwards.
    volatile double tiny = 1e-308;
    // Outside the block the same product is again a nonzero subnormal.
    EXPECT_GT(tiny * 1e-10, 0.0);
}

// Host buffers for any number of channels.
struct HostBuffers {
    // The pointers are taken once here, so channels are refilled only at their original length,
    // which keeps the data where the pointers point.
    HostBuffers(int32_t channels, int32_t frames, float fill)
        : samples(size_t(channels), std::vector<float>(size_t(frames), fill)) {
        for (auto& channel : samples) pointers.push_back(channel.data());
    }
    std::vector<std::vector<float>> samples;
    std::vector<float*> pointers;
    const float* const* In() const { return pointers.data(); }
    float* const* Out() { return pointers.data(); }
    int32_t Count() const { return int32_t(pointers.size()); }
};

// Inputs, then outputs, then the run, the order every test here uses.
void RunFloatBlock(IFxBase& plug, const HostBuffers& in, HostBuffers& out, int32_t frames) {
    plug.TakeInputBuffers(in.Count(), in.In(), frames);
    plug.TakeOutputBuffers(out.Out(), out.Count());
    plug.RunBlock(frames);
}

TEST(Blocks, AnInputThatIsDisconnectedReadsSilenceNotItsLastBlock) {
    // A host switching a track from stereo to mono and back.
    TestPlug plug;
    plug.ChangeBlockSize(4);
    ConnectStereo(plug);
    HostBuffers in(2, 4, 0.5f), out(2, 4, 9.0f);
    in.samples[1].assign(4, 0.75f);
    RunFloatBlock(plug, in, out, 4);
    EXPECT_EQ(out.samples[1], std::vector<float>(4, 0.75f));

    plug.MarkInputsConnected(1, 1, false);
    RunFloatBlock(plug, in, out, 4);
    EXPECT_EQ(out.samples[0], std::vector<float>(4, 0.5f));
    EXPECT_EQ(out.samples[1], std::vector<float>(4, 0.0f)) << "the old right channel replayed";

    // The same after a block of the double path, which reads no scratch buffer.
    plug.MarkInputsConnected(1, 1, true);
    RunFloatBlock(plug, in, out, 4);
    plug.MarkInputsConnected(1, 1, false);
    std::vector<double> inL(4, 0.25), outL(4, 9.0), outR(4, 9.0);
    const double* ins[1] = {inL.data()};
    double* outs[2] = {outL.data(), outR.data()};
    plug.TakeDoubleInputs(ins, 1);
    plug.TakeDoubleOutputs(outs, 2);
    plug.RunBlockDouble(4);
    EXPECT_EQ(outL, std::vector<double>(4, 0.25));
    EXPECT_EQ(outR, std::vector<double>(4, 0.0));

    in.samples[1].assign(4, -0.25f);
    plug.MarkInputsConnected(1, 1, true);
    RunFloatBlock(plug, in, out, 4);
    EXPECT_EQ(out.samples[1], std::vector<float>(4, -0.25f));
}

TEST(Blocks, CapChannelsAtTwoSilencesInputsAndConnectsOutputsFromTheThird) {
    {
        TestPlug stereo;
        ConnectStereo(stereo);
        stereo.CapChannelsAtTwo();
        EXPECT_TRUE(stereo.InputLine(1)->connected);
        EXPECT_TRUE(stereo.OutputLine(1)->connected);
    }

    // The config text reads inputs-outputs+side-chain lines, as the line counts asserted in these
    // tests show.
    ScopedChannelConfig fourChannels("4-4+0");
    TestPlug plug;
    plug.ChangeBlockSize(4);
    plug.MarkInputsConnected(4, 0, true);
    plug.MarkOutputsConnected(2, 0, true);
    HostBuffers in(4, 4, 0.5f), out(4, 4, 9.0f);
    // Only outputs 0 and 1 are connected for this block.
    RunFloatBlock(plug, in, out, 4);  // lines 2 and 3 read 0.5 into their scratch buffers

    plug.CapChannelsAtTwo();
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(plug.InputLine(i)->connected, i < 2) << i;
        EXPECT_TRUE(plug.OutputLine(i)->connected) << i;
    }
    in.samples.assign(4, std::vector<float>(4, 0.25f));
    RunFloatBlock(plug, in, out, 4);
    EXPECT_EQ(out.samples[1], std::vector<float>(4, 0.25f));
    // Outputs 2 and 3 now carry silence, not the 0.5 their input lines read into scratch before
    // the cap.
    EXPECT_EQ(out.samples[2], std::vector<float>(4, 0.0f));
    EXPECT_EQ(out.samples[3], std::vector<float>(4, 0.0f));
}

TEST(Blocks, DefaultProcessCopiesTheInputsAndZeroFillsTheOtherOutputs) {
    ScopedChannelConfig monoToStereo("1-2+0");
    TestPlug plug;
    ASSERT_EQ(plug.NumInputLines(), 1);
    ASSERT_EQ(plug.NumOutputLines(), 2);
    double input[3] = {0.5, -0.25, 1.0};
    double first[3] = {9, 9, 9};
    double second[3] = {9, 9, 9};
    double* in[1] = {input};
    double* out[2] = {first, second};
    // Called directly, with no block: output 0 gets input 0, and output 1, with no input to copy,
    // is zero-filled.
    plug.ProcessAudio(in, out, 3);
    EXPECT_EQ(std::vector<double>(first, first + 3), std::vector<double>(input, input + 3));
    EXPECT_EQ(std::vector<double>(second, second + 3), std::vector<double>(3, 0.0));

    // Through a block: the second host output hears silence, not its old contents.
    plug.ChangeBlockSize(4);
    plug.MarkInputsConnected(1, 0, true);
    plug.MarkOutputsConnected(2, 0, true);
    HostBuffers hostIn(1, 4, 0.5f), hostOut(2, 4, 9.0f);
    RunFloatBlock(plug, hostIn, hostOut, 4);
    EXPECT_EQ(hostOut.samples[0], std::vector<float>(4, 0.5f));
    EXPECT_EQ(hostOut.samples[1], std::vector<float>(4, 0.0f));
}

// Records what reaches the side-chain process; the base then runs the
// ordinary process.
class SideChainPlug : public TestPlug {
public:
    std::vector<std::string> calls;
    std::vector<std::vector<double>> heard;  // the side-chain lines of the last block

    // Copies each side-chain line before calling the base, which then runs ProcessAudio, as the
    // expected call order shows.
    void ProcessWithSideChain(double** in, double** out, double** sideChain, int32_t frames) override {
        calls.push_back("side chain");
        heard.clear();
        // sideChain may be null, so the loop checks it before reading any line.
        for (int32_t i = 0; sideChain && i < NumSideChainLines(); ++i)
            heard.emplace_back(sideChain[i], sideChain[i] + frames);
        IFxBase::ProcessWithSideChain(in, out, sideChain, frames);
    }
    void ProcessAudio(double** in, double** out, int32_t frames) override {
        calls.push_back("process");
        IFxBase::ProcessAudio(in, out, frames);
    }
};

// The side-chain buffers are taken before the ordinary ones, and every block here is 4 frames.
void RunWithSideChain(IFxBase& plug, const HostBuffers& sideChain, const HostBuffers& in, HostBuffers& out) {
    plug.TakeSideChainBuffers(sideChain.Count(), sideChain.In(), 4);
    RunFloatBlock(plug, in, out, 4);
}

TEST(SideChain, LinesTakeTheHostBuffersAndReachTheSideChainProcess) {
    ScopedChannelConfig withSideChain("2-2+2");
    SideChainPlug plug;
    ASSERT_TRUE(plug.HasSideChain());
    ASSERT_EQ(plug.NumSideChainLines(), 2);
    plug.ChangeBlockSize(4);
    ConnectStereo(plug);
    plug.MarkSideChainConnected(2, 0, true);
    HostBuffers sideChain(2, 4, 0.25f), in(2, 4, 0.5f), out(2, 4, 9.0f);
    sideChain.samples[1].assign(4, -0.5f);

    RunWithSideChain(plug, sideChain, in, out);
    EXPECT_EQ(plug.calls, (std::vector<std::string>{"side chain", "process"}));
    // Each connected side-chain line reads the next host buffer in order.
    EXPECT_EQ(plug.heard, (std::vector<std::vector<double>>{{0.25, 0.25, 0.25, 0.25}, {-0.5, -0.5, -0.5, -0.5}}));
    EXPECT_EQ(out.samples[0], std::vector<float>(4, 0.5f));

    // Line 0 disconnected: it reads silence and line 1 takes the first host buffer.
    plug.MarkSideChainConnected(1, 0, false);
    RunWithSideChain(plug, sideChain, in, out);
    EXPECT_EQ(plug.heard, (std::vector<std::vector<double>>{{0, 0, 0, 0}, {0.25, 0.25, 0.25, 0.25}}));

    // Connected again; a count of one visits line 0 only.
    plug.MarkSideChainConnected(1, 0, true);
    HostBuffers one(1, 4, 0.125f);
    RunWithSideChain(plug, one, in, out);
    EXPECT_EQ(plug.heard, (std::vector<std::vector<double>>{{0.125, 0.125, 0.125, 0.125}, {0, 0, 0, 0}}));
}

TEST(SideChain, WithoutSideChainLinesTheOrdinaryProcessRuns) {
    SideChainPlug plug;
    // Without a configured side chain, ProcessWithSideChain is skipped.
    EXPECT_FALSE(plug.HasSideChain());
    plug.ChangeBlockSize(4);
    ConnectStereo(plug);
    plug.MarkSideChainConnected(2, 0, true);  // nothing to mark
    HostBuffers sideChain(2, 4, 0.25f), in(2, 4, 0.5f), out(2, 4, 9.0f);
    RunWithSideChain(plug, sideChain, in, out);
    EXPECT_EQ(plug.calls, std::vector<std::string>{"process"});
    // The ordinary process still copies input 1 to output 1.
    EXPECT_EQ(out.samples[1], std::vector<float>(4, 0.5f));
}

}  // namespace
