// Rendering host blocks: the product's processing, the master bypass (with
// its cross-fade when it changes), buffers that coincide or overlap, and the
// host's buffers checked before they are used.
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "tests/rtas/RTASTestSupport.h"
#include "tests/support/TestProduct.h"

namespace {

// Channels of frames samples; in-place rendering hands the same pointers twice.
struct Buffers {
    // Each channel owns one vector, and pointers keeps each vector's data pointer. The vectors are
    // never resized, so the pointers stay valid for the life of the object.
    Buffers(int32_t channels, int32_t frames) : data(size_t(channels), std::vector<float>(size_t(frames))) {
        for (auto& channel : data) pointers.push_back(channel.data());
    }
    // Writes first + step * i into each sample i, a ramp that makes every sample distinct.
    void Fill(int32_t channel, float first, float step) {
        for (size_t i = 0; i < data[size_t(channel)].size(); ++i) data[size_t(channel)][i] = first + step * float(i);
    }
    std::vector<std::vector<float>> data;
    std::vector<float*> pointers;
};

// Every test starts on the stereo instance with its gain at -6 dB, and gain_ is the linear factor
// the product applies.
class RTASRender : public RTASModuleTest {
protected:
    static constexpr int32_t kFrames = 32;
    // Gain -6 dB.
    void SetUp() override {
        RTASModuleTest::SetUp();
        const IFxParameter* gain = Product(stereo)->ParamAt(TestRTASProduct::kGain);
        int32_t raw = 0;
        // -6 dB goes through the parameter's own law to a position and then to a raw value.
        // Control 2 carries that parameter because control 1 is the master bypass.
        IFxRTAS::RawFromNormalised(gain->AsNormalized(-6.0), &raw);
        ASSERT_EQ(calls->SetControlValue(stereo, 2, raw), RTAS_OK);
        gain_ = float(Product(stereo)->Gain());
        // 10^(-6/20) is about 0.501187, which confirms the conversion reached the product.
        ASSERT_NEAR(gain_, 0.501187, 1e-5);
    }
    // The channel counts passed to the host are taken from the sizes of the buffers, so a mismatch
    // between them is the caller's choice.
    int32_t Render(RTASInstance* instance, Buffers& in, Buffers& out, int32_t frames = kFrames) {
        return calls->Render(instance, in.pointers.data(), int32_t(in.pointers.size()), out.pointers.data(),
                             int32_t(out.pointers.size()), frames);
    }
    // Control 1 is the master bypass: raw 1 turns it on and raw 0 turns it off.
    void Bypass(RTASInstance* instance, bool on) {
        ASSERT_EQ(calls->SetControlValue(instance, 1, on ? 1 : 0), RTAS_OK);
    }

    float gain_ = 0.0f;
};

TEST_F(RTASRender, BypassCopiesTheInputsAndTheProductDoesNotRun) {
    RTASInstance* mono = host.Create(kMonoType);
    ASSERT_NE(mono, nullptr);
    // The mono instance copies the stereo gain's raw value so that gain_ holds for both instances.
    ASSERT_EQ(calls->SetControlValue(mono, 2, host.ControlValue(stereo, 2)), RTAS_OK);
    const struct {
        RTASInstance* instance;
        int32_t channels;
    } cases[] = {{stereo, 2}, {mono, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channels);
        TestRTASProduct* product = Product(c.instance);
        Buffers in(c.channels, kFrames);
        Buffers out(c.channels, kFrames);
        for (int32_t ch = 0; ch < c.channels; ++ch) in.Fill(ch, 0.25f * float(ch + 1), 0.001f);

        ASSERT_EQ(Render(c.instance, in, out), RTAS_OK);
        for (int32_t ch = 0; ch < c.channels; ++ch)
            for (int32_t i = 0; i < kFrames; ++i)
                ASSERT_FLOAT_EQ(out.data[size_t(ch)][size_t(i)], in.data[size_t(ch)][size_t(i)] * gain_);

        // The first bypassed block fades; from the second on it is a plain copy.
        Bypass(c.instance, true);
        // This first bypassed block is the fading one. processedBlocks is read after it, so the
        // three blocks that follow must not raise the count.
        ASSERT_EQ(Render(c.instance, in, out), RTAS_OK);
        const int32_t processed = product->processedBlocks.load();
        for (int block = 0; block < 3; ++block) {
            // The outputs are filled with 9 so that a block which writes nothing fails the
            // comparison.
            for (auto& channel : out.data) std::fill(channel.begin(), channel.end(), 9.0f);
            ASSERT_EQ(Render(c.instance, in, out), RTAS_OK);
            EXPECT_EQ(out.data, in.data);
        }
        EXPECT_EQ(product->processedBlocks.load(), processed);

        // Off again: after the fading block the product processes as before.
        Bypass(c.instance, false);
        ASSERT_EQ(Render(c.instance, in, out), RTAS_OK);
        ASSERT_EQ(Render(c.instance, in, out), RTAS_OK);
        // The count rises by 2: the fading block back from bypass runs the product too, and so
        // does the block after it.
        EXPECT_EQ(product->processedBlocks.load(), processed + 2);
        for (int32_t ch = 0; ch < c.channels; ++ch)
            for (int32_t i = 0; i < kFrames; ++i)
                ASSERT_FLOAT_EQ(out.data[size_t(ch)][size_t(i)], in.data[size_t(ch)][size_t(i)] * gain_);
    }
}

// A restored session's controls and the host's sample rate arrive before the
// first block: the product takes them at once (it settles its glides), so the
// first block plays as the session says. Once a block has run, a change glides.
TEST_F(RTASRender, TheHostsChangesSettleUntilTheFirstBlockAndGlideAfterIt) {
    using Calls = std::vector<std::string>;
    Buffers in(2, kFrames);
    Buffers out(2, kFrames);
    const struct {
        const char* what;
        int32_t rate;
        int32_t blocksFirst;
        bool changeControl;
        // In each case the list holds only the calls heard from the start point given in the
        // comment on this field.
        Calls heard;  // from the instance's creation on, when rate is set; from the change on otherwise
    } cases[] = {
        {"a control change before the first block", 0, 0, true, {"changed 0", "settle"}},
        {"a control change after the first block", 0, 1, true, {"changed 0"}},
        {"a control change after two blocks", 0, 2, true, {"changed 0"}},
        {"a new sample rate before the first block", 48000, 0, false, {"rate 48000", "settle"}},
        {"a new sample rate, then a control change", 96000, 0, true, {"rate 96000", "settle", "changed 0", "settle"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RTASInstance* instance = c.rate ? host.Create(kStereoType, c.rate) : host.Create(kStereoType);
        ASSERT_NE(instance, nullptr);
        TestRTASProduct* product = Product(instance);
        if (c.rate) {
            // The rate comes while the controls are built; the product's own
            // start (every change announced, then a reset) is not the host's.
            const Calls& calls = product->ruleCalls;
            // The calls made before the rate arrives belong to the product's own start, so they
            // are erased and the rate call is kept.
            const auto rate = std::find(calls.begin(), calls.end(), c.heard.front());
            ASSERT_NE(rate, calls.end());
            product->ruleCalls.erase(product->ruleCalls.begin(), rate);
        } else {
            product->ruleCalls.clear();
        }
        for (int32_t block = 0; block < c.blocksFirst; ++block) ASSERT_EQ(Render(instance, in, out), RTAS_OK);
        if (c.changeControl) {
            ASSERT_EQ(calls->SetControlValue(instance, 2, INT32_MAX), RTAS_OK);
        }
        // Before any block has run, a change is followed by "settle", so the first block plays the
        // new value at once. After a block only "changed 0" is heard, and the change glides.
        EXPECT_EQ(product->ruleCalls, c.heard);
        ASSERT_EQ(host.Delete(instance), RTAS_OK);
    }
}

TEST_F(RTASRender, ChangingTheBypassCrossFadesOverTheFirstBlock) {
    Buffers in(2, kFrames);
    Buffers out(2, kFrames);
    in.Fill(0, 0.5f, 0.0f);
    in.Fill(1, -0.5f, 0.0f);
    // One block is rendered first so that the fade starts from a product that is already running.
    ASSERT_EQ(Render(stereo, in, out), RTAS_OK);

    const struct {
        bool bypassOn;
        float from;
        float to;
    } cases[] = {{true, gain_, 1.0f}, {false, 1.0f, gain_}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bypassOn);
        Bypass(stereo, c.bypassOn);
        ASSERT_EQ(Render(stereo, in, out), RTAS_OK);
        for (int32_t ch = 0; ch < 2; ++ch) {
            const float sign = ch == 0 ? 0.5f : -0.5f;
            float previous = c.from * sign;
            for (int32_t i = 0; i < kFrames; ++i) {
                const float value = out.data[size_t(ch)][size_t(i)];
                // The ramp reaches to only at the last sample. For bypass on, sample 0 is 0.5 *
                // (0.501187 + 0.498813 / 32), about 0.2584.
                const float expected = sign * (c.from + (c.to - c.from) * float(i + 1) / float(kFrames));
                ASSERT_NEAR(value, expected, 1e-6f) << i;
                // No step larger than the ramp's own.
                ASSERT_LE(std::fabs(value - previous), std::fabs(sign * (c.to - c.from)) / kFrames + 1e-6f);
                previous = value;
            }
            EXPECT_FLOAT_EQ(out.data[size_t(ch)].back(), sign * c.to);
        }
        // The block after the fade runs at the new gain from its first sample.
        ASSERT_EQ(Render(stereo, in, out), RTAS_OK);
        EXPECT_FLOAT_EQ(out.data[0][0], 0.5f * c.to);
    }
}

TEST_F(RTASRender, InPlaceAndOverlappingBuffersAreSafe) {
    // In place: the host passes the same buffers as inputs and outputs.
    Buffers io(2, kFrames);
    io.Fill(0, 0.1f, 0.01f);
    io.Fill(1, 0.2f, 0.01f);
    const std::vector<std::vector<float>> original = io.data;
    ASSERT_EQ(calls->Render(stereo, io.pointers.data(), 2, io.pointers.data(), 2, kFrames), RTAS_OK);
    for (int32_t i = 0; i < kFrames; ++i) ASSERT_FLOAT_EQ(io.data[0][size_t(i)], original[0][size_t(i)] * gain_);

    Bypass(stereo, true);
    ASSERT_EQ(calls->Render(stereo, io.pointers.data(), 2, io.pointers.data(), 2, kFrames), RTAS_OK);  // fade
    const std::vector<std::vector<float>> bypassedIn = io.data;
    // A bypassed block rendered in place leaves the data exactly as it was.
    ASSERT_EQ(calls->Render(stereo, io.pointers.data(), 2, io.pointers.data(), 2, kFrames), RTAS_OK);
    EXPECT_EQ(io.data, bypassedIn);

    // Overlapping: each output starts a few samples into its input.
    std::vector<float> memory(size_t(2 * kFrames + 16));
    for (size_t i = 0; i < memory.size(); ++i) memory[i] = float(i);
    float* inputs[2] = {memory.data(), memory.data() + kFrames + 8};
    float* outputs[2] = {memory.data() + 3, memory.data() + kFrames + 5};
    ASSERT_EQ(calls->Render(stereo, inputs, 2, outputs, 2, kFrames), RTAS_OK);
    for (int32_t i = 0; i < kFrames; ++i) {
        ASSERT_EQ(outputs[0][i], float(i));
        ASSERT_EQ(outputs[1][i], float(kFrames + 8 + i));
    }
}

TEST_F(RTASRender, BypassKeepsEachChannelWhenOutputsLieOnTheOtherChannelsInput) {
    Buffers warmIn(2, kFrames);
    Buffers warmOut(2, kFrames);
    Bypass(stereo, true);
    // The bypass fade is spent on this block, so each case below is a plain copy.
    ASSERT_EQ(Render(stereo, warmIn, warmOut), RTAS_OK);  // the fading block

    // Where each channel reads and writes, in samples into one memory of
    // four blocks; the outputs never overlap each other.
    constexpr int K = kFrames;
    // Each output must equal its own input as it was before the block. In "outputs swapped",
    // writing channel 0 straight into samples 32 to 63 would overwrite input 1 before it had been
    // read.
    const struct {
        const char* what;
        int in0, in1, out0, out1;
    } cases[] = {
        {"outputs swapped onto the inputs", 0, K, K, 0},
        {"output 0 on input 1", 0, K, K, 2 * K},
        {"output 1 on input 0", 0, K, 2 * K, 0},
        {"output 0 partly on input 1", 0, K, K + 5, 3 * K},
        {"each output partly on the other input", 0, K, K + 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> memory(size_t(4 * K));
        for (size_t i = 0; i < memory.size(); ++i) memory[i] = float(i);
        const std::vector<float> original = memory;
        float* inputs[2] = {memory.data() + c.in0, memory.data() + c.in1};
        float* outputs[2] = {memory.data() + c.out0, memory.data() + c.out1};
        ASSERT_EQ(calls->Render(stereo, inputs, 2, outputs, 2, kFrames), RTAS_OK);
        for (int32_t i = 0; i < kFrames; ++i) {
            ASSERT_EQ(outputs[0][i], original[size_t(c.in0 + i)]) << i;
            ASSERT_EQ(outputs[1][i], original[size_t(c.in1 + i)]) << i;
        }
    }
}

TEST_F(RTASRender, LongBlocksRunInPiecesAndSwitchBypassAtOnce) {
    const int32_t frames = 1000;
    Buffers in(2, frames);
    Buffers out(2, frames);
    in.Fill(0, 0.5f, 0.0f);
    in.Fill(1, 0.5f, 0.0f);
    ASSERT_EQ(Render(stereo, in, out, frames), RTAS_OK);
    // The last sample of the long block carries gain_, so the gain holds across the whole 1000
    // frames.
    EXPECT_FLOAT_EQ(out.data[1][999], 0.5f * gain_);
    Bypass(stereo, true);
    ASSERT_EQ(Render(stereo, in, out, frames), RTAS_OK);
    // The whole long block after the bypass is switched on equals the input, so no fade shows here
    // as it does with 32-frame blocks.
    EXPECT_EQ(out.data, in.data);
}

TEST_F(RTASRender, TheHostsBuffersAreCheckedFirst) {
    Buffers in(2, kFrames);
    Buffers out(2, kFrames);
    // Mismatched channel counts, a null input array, a negative frame count and 65537 frames are
    // all refused. Zero frames is accepted.
    EXPECT_EQ(calls->Render(stereo, in.pointers.data(), 1, out.pointers.data(), 2, kFrames), RTAS_ERR_BAD_ARGUMENT);
    EXPECT_EQ(calls->Render(stereo, in.pointers.data(), 2, out.pointers.data(), 1, kFrames), RTAS_ERR_BAD_ARGUMENT);
    EXPECT_EQ(calls->Render(stereo, nullptr, 2, out.pointers.data(), 2, kFrames), RTAS_ERR_BAD_ARGUMENT);
    EXPECT_EQ(Render(stereo, in, out, -1), RTAS_ERR_BAD_ARGUMENT);
    EXPECT_EQ(Render(stereo, in, out, 65537), RTAS_ERR_BAD_ARGUMENT);
    EXPECT_EQ(Render(stereo, in, out, 0), RTAS_OK);
    out.pointers[1] = nullptr;
    // A null pointer for one output channel is refused as well.
    EXPECT_EQ(Render(stereo, in, out), RTAS_ERR_BAD_ARGUMENT);
    // No block has reached the product, not even the zero-frame one.
    EXPECT_EQ(Product(stereo)->processedBlocks.load(), 0);
}

TEST_F(RTASRender, ASideChainReadsTheHostsChannelWithoutACopy) {
    // The test runs under the channel configuration "2-2+1". Of the channels tried, only 3 is
    // accepted as the side-chain channel; 0 and 4 are refused.
    ScopedChannelConfig config("2-2+1");
    RTASInstance* instance = host.Create(kStereoType);
    ASSERT_NE(instance, nullptr);
    IFxRTAS* plug = Process(instance)->RTASPlug();
    EXPECT_EQ(calls->ConnectSideChain(instance, 0), RTAS_ERR_BAD_ARGUMENT);
    EXPECT_EQ(calls->ConnectSideChain(instance, 4), RTAS_ERR_BAD_ARGUMENT);
    ASSERT_EQ(calls->ConnectSideChain(instance, 3), RTAS_OK);
    EXPECT_EQ(plug->SideChainCount(), 1);
    EXPECT_TRUE(plug->SideChainLine(0)->connected);

    Buffers in(3, kFrames);
    Buffers out(2, kFrames);
    // The side-chain channel must be there.
    EXPECT_EQ(calls->Render(instance, in.pointers.data(), 2, out.pointers.data(), 2, kFrames), RTAS_ERR_BAD_ARGUMENT);
    ASSERT_EQ(calls->Render(instance, in.pointers.data(), 3, out.pointers.data(), 2, kFrames), RTAS_OK);

    ASSERT_EQ(calls->DisconnectSideChain(instance), RTAS_OK);
    EXPECT_EQ(plug->SideChainCount(), 0);
    EXPECT_FALSE(plug->SideChainLine(0)->connected);
    RTASInstanceInfo info{};
    info.structSize = sizeof info;
    ASSERT_EQ(calls->InstanceInfo(instance, &info), RTAS_OK);
    EXPECT_EQ(info.sideChainChannel, RTAS_NO_SIDE_CHAIN_CHANNEL);
    // After the side chain is disconnected, two inputs are enough again.
    ASSERT_EQ(calls->Render(instance, in.pointers.data(), 2, out.pointers.data(), 2, kFrames), RTAS_OK);
}

TEST_F(RTASRender, TheWrapperIgnoresASideChainArrayWhileNoneIsConnected) {
    IFxRTAS* plug = Process(stereo)->RTASPlug();
    Buffers in(2, kFrames);
    Buffers out(2, kFrames);
    in.Fill(0, 1.0f, 0.0f);
    // The null entry shows the array is never read while no side chain is connected.
    float* sideChain[1] = {nullptr};  // would crash if it were read
    plug->RenderBlock(kFrames, in.pointers.data(), out.pointers.data(), sideChain);
    // The first sample is 1.0 times the gain, so the block was processed normally.
    EXPECT_FLOAT_EQ(out.data[0][0], gain_);
}

}  // namespace
