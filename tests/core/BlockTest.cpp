// Channel lines and block processing: widening, narrowing, accumulating,
// double blocks, sub-blocks, unconnected lines, denormal flushing and noise.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/DenormalNoise.h"
#include "core/IFxBase.h"
#include "tests/support/TestPlug.h"

namespace {

// A product with memory across blocks: each output sample is the running sum
// of its input, so any change in how a host block is cut up shows.
class SummingPlug : public TestPlug {
public:
    std::vector<int32_t> blockFrames;
    double sums[2] = {0, 0};
    double denormalProduct = -1.0;
    volatile double tiny = 1e-308;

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

TEST(Blocks, AddingPathAccumulatesInSinglePrecision) {
    TestPlug plug;
    plug.ChangeBlockSize(4);
    ConnectStereo(plug);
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
    EXPECT_EQ(whole.blockFrames, (std::vector<int32_t>{64, 64, 64, 8}));

    SummingPlug pieces;
    pieces.ChangeBlockSize(64);
    ConnectStereo(pieces);
    StereoBuffers piecesOut(frames);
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
    plug.RunBlock(0);
    plug.RunBlock(-5);
    EXPECT_TRUE(plug.blockFrames.empty());

    // No block size set yet: nothing is processed and the host hears silence.
    plug.TakeInputBuffers(2, in.In(), 4);
    plug.TakeOutputBuffers(out.Out(), 2);
    plug.RunBlock(4);
    EXPECT_TRUE(plug.blockFrames.empty());
    EXPECT_EQ(out.left, std::vector<float>(4, 0.0f));
}

TEST(Blocks, ChangeBlockSizeZeroFillsAndNotifiesOnlyOnChange) {
    TestPlug plug;
    EXPECT_TRUE(plug.ChangeBlockSize(16));
    EXPECT_EQ(plug.blockSizeChanges, 1);
    EXPECT_TRUE(plug.ChangeBlockSize(16));
    EXPECT_EQ(plug.blockSizeChanges, 1);
    IOutputLine* line = plug.OutputLine(0);
    line->ScratchSamples()[3] = 7.0;
    EXPECT_TRUE(plug.ChangeBlockSize(32));
    EXPECT_EQ(plug.blockSizeChanges, 2);
    EXPECT_EQ(plug.BlockSize(), 32);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(line->ScratchSamples()[i], 0.0) << i;
    EXPECT_EQ(*line->slot, line->ScratchSamples());  // unconnected: slot follows the moved buffer
    EXPECT_FALSE(plug.ChangeBlockSize(-1));
    EXPECT_EQ(plug.BlockSize(), 32);
}

TEST(Blocks, FailedChangeBlockSizeKeepsTheOldSize) {
    SummingPlug plug;
    ConnectStereo(plug);
    ASSERT_TRUE(plug.ChangeBlockSize(8));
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
    EXPECT_GT(tiny * 1e-10, 0.0);
}

TEST(Blocks, CapChannelsAtTwoChangesNothingForStereo) {
    TestPlug plug;
    ConnectStereo(plug);
    plug.CapChannelsAtTwo();
    EXPECT_TRUE(plug.InputLine(1)->connected);
    EXPECT_TRUE(plug.OutputLine(1)->connected);
}

TEST(DenormalNoise, FollowsTheModuleWideSequence) {
    ResetDenormalNoise();
    double first = 0.0;
    AddDenormalNoise(&first, 1);
    EXPECT_EQ(first, double(DenormalNoiseFromState(2124690u)));  // 1 * 1234567 + 890123

    // The state carries over between calls: one call of 3 equals 3 calls of 1.
    ResetDenormalNoise();
    double together[3] = {0, 0, 0};
    AddDenormalNoise(together, 3);
    ResetDenormalNoise();
    double apart[3] = {0, 0, 0};
    for (double& sample : apart) AddDenormalNoise(&sample, 1);
    EXPECT_EQ(together[0], apart[0]);
    EXPECT_EQ(together[2], apart[2]);
}

TEST(DenormalNoise, StaysWithinItsMagnitudeAndTakesBothSigns) {
    ResetDenormalNoise();
    std::vector<double> samples(4099, 0.0);
    AddDenormalNoise(samples.data(), int32_t(samples.size()));
    int negatives = 0;
    for (double v : samples) {
        EXPECT_GE(std::fabs(v), 6.77e-21);
        EXPECT_LT(std::fabs(v), 1.36e-20);
        negatives += v < 0;
    }
    EXPECT_GT(negatives, 1500);
    EXPECT_LT(negatives, 2600);

    std::vector<double> loud(5, 0.5);
    AddDenormalNoise(loud.data(), 5);
    for (double v : loud) EXPECT_NEAR(v, 0.5, 1e-19);
    AddDenormalNoise(nullptr, 5);
    AddDenormalNoise(loud.data(), -1);
}

}  // namespace
