// Render and parameter callbacks, and what the wrapper asks of the host.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "tests/vst/TestRecordingEditor.h"
#include "tests/vst/VSTTestHost.h"
#include "vst/IFxVST.h"

namespace {

namespace op = vst2::PlugOp;
// Non-finite values passed to the host-facing setters and transport, to check that they are
// limited.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class VSTAudio : public ::testing::Test {
protected:
    // Opens the instance, then clears the product's events and the host's calls, so each test sees
    // only its own.
    void SetUp() override {
        record = host.Create();
        ASSERT_NE(record, nullptr);
        plug = host.Product();
        host.Dispatch(op::kOpen);
        plug->ClearEvents();
        host.calls.clear();
    }

    // +6.0 dB on the gain parameter: every sample is doubled (almost).
    void SetGainDb(double dB) { record->setParameter(record, TestVSTProduct::kGain, float((dB + 24.0) / 48.0)); }

    VSTTestHost host;
    IVSTEffectRecord* record = nullptr;
    TestVSTProduct* plug = nullptr;
};

TEST_F(VSTAudio, ReplacingAndAccumulatingRenders) {
    // Gain 0 dB passes 0.5 through; the host's outputs hold 0.25 beforehand.
    std::vector<float> left(64, 0.5f), right(64, 0.5f), outLeft(64, 0.25f), outRight(64, 0.25f);
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    // Accumulating: 0.25 already in the output plus 0.5 passed at 0 dB gives 0.75.
    record->processAdding(record, in, out, 64);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(outLeft[i], 0.75f);
    // Replacing: the earlier 0.75 is overwritten with 0.5.
    record->processFloat(record, in, out, 64);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(outRight[i], 0.5f);
    EXPECT_EQ(left[0], 0.5f);  // inputs stay as they were
}

TEST_F(VSTAudio, DoubleRenderWorksInTheHostsBuffers) {
    // +24 dB maps to position (24 + 24) / 48 = 1.0, the top of the range.
    SetGainDb(24.0);
    const double gain = std::pow(10.0, 24.0 / 20.0);
    // A value a float cannot hold: any float conversion would show.
    const double sample = 0.1234567890123;
    std::vector<double> left(100, sample), right(100, sample), outLeft(100, 0.0), outRight(100, 0.0);
    double* in[2] = {left.data(), right.data()};
    double* out[2] = {outLeft.data(), outRight.data()};
    record->processDouble(record, in, out, 100);
    // Exact equality holds only if every step stays in double precision.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(outLeft[i], sample * gain);
    // In place: the host hands the same buffers as inputs and outputs.
    record->processDouble(record, in, in, 100);
    EXPECT_EQ(left[99], sample * gain);
}

TEST_F(VSTAudio, BlocksOfEverySizeRenderCompletely) {
    // The announced block size is 512; the loop also renders 513, 4096 and 8192 frames, larger
    // than announced.
    host.Dispatch(op::kSetBlockSize, 0, 512);
    for (int32_t frames : {1, 7, 512, 513, 4096, 8192}) {
        // The output has one extra guard sample set to -1. Both channels share the same buffers,
        // and both write 0.5.
        std::vector<float> in(size_t(frames), 0.5f), out(size_t(frames) + 1, -1.0f);
        float* ins[2] = {in.data(), in.data()};
        float* outs[2] = {out.data(), out.data()};
        record->processFloat(record, ins, outs, frames);
        EXPECT_EQ(out[size_t(frames) - 1], 0.5f) << frames;
        EXPECT_EQ(out[size_t(frames)], -1.0f) << frames;  // nothing beyond the block
    }
}

TEST_F(VSTAudio, MissingBuffersAndEmptyBlocksAreHarmless) {
    float sample = 0.5f;
    float* channels[2] = {&sample, nullptr};
    // Null arrays and zero or negative frame counts must leave the sample untouched.
    record->processFloat(record, nullptr, nullptr, 16);
    record->processFloat(record, channels, channels, 0);
    record->processFloat(record, channels, channels, -5);
    EXPECT_EQ(sample, 0.5f);
    // No inputs: channel 0 gets silence, and the null channel 1 is skipped.
    record->processFloat(record, nullptr, channels, 1);
    EXPECT_EQ(sample, 0.0f);  // no input: silence
    double dsample = 0.5;
    double* dchannels[2] = {nullptr, &dsample};
    // Channel 0 has a null output and is skipped; channel 1 is processed in place on dsample.
    record->processDouble(record, dchannels, dchannels, 1);
    record->processDouble(record, nullptr, nullptr, 1);
}

// A disconnected input reads silence and consumes no host buffer.
TEST_F(VSTAudio, SpeakerArrangementDecidesWhichInputsAreRead) {
    IVSTSpeakerLayout mono{};
    mono.channelCount = 1;
    // The layout pointer goes in the value argument; only one input channel stays connected.
    host.Dispatch(op::kSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&mono), nullptr);
    std::vector<float> left(8, 0.5f), right(8, 0.75f), outLeft(8), outRight(8);
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    record->processFloat(record, in, out, 8);
    EXPECT_EQ(outLeft[0], 0.5f);
    // The right input holds 0.75, but with it disconnected the right output is silence.
    EXPECT_EQ(outRight[0], 0.0f);
}

TEST_F(VSTAudio, SteppedParametersReportTheStoredPosition) {
    // On the integer 0..3 parameter, 0.5 × 3 = 1.5 lands on step 2, so the host reads back 2/3,
    // not the 0.5 it sent.
    record->setParameter(record, TestVSTProduct::kSteps, 0.5f);
    EXPECT_EQ(plug->ParamAt(TestVSTProduct::kSteps)->Value(), 2.0);
    EXPECT_FLOAT_EQ(record->getParameter(record, TestVSTProduct::kSteps), 2.0f / 3.0f);
}

TEST_F(VSTAudio, ParameterValuesFromTheHostAreLimited) {
    struct Case {
        float position;
        double expected;
    } cases[] = {
        {0.75f, 12.0}, {1.5f, 24.0}, {-0.5f, -24.0}, {float(kInf), 24.0}, {float(-kInf), -24.0}, {float(kNaN), -24.0},
    };
    // 0.75 gives -24 + 0.75 × 48 = 12 dB; values above 1 or +inf give 24; values below 0, -inf or
    // NaN give -24.
    for (const Case& c : cases) {
        record->setParameter(record, TestVSTProduct::kGain, c.position);
        EXPECT_DOUBLE_EQ(plug->ParamAt(TestVSTProduct::kGain)->Value(), c.expected) << c.position;
    }
    plug->ClearEvents();
    record->setParameter(record, TestVSTProduct::kGain, float(kNaN));  // ignored: nobody hears of it
    EXPECT_TRUE(plug->events.empty());
}

TEST_F(VSTAudio, OutOfRangeIndicesChangeNothing) {
    // Negative, one-past-the-end and extreme indices: setting is ignored and reading returns 0.
    for (int32_t index : {-1, int32_t(TestVSTProduct::kParamCount), INT32_MIN, INT32_MAX}) {
        record->setParameter(record, index, 0.9f);
        EXPECT_EQ(record->getParameter(record, index), 0.0f);
    }
    EXPECT_TRUE(plug->events.empty());
}

TEST_F(VSTAudio, ProductHearsAChangeBeforeTheControls) {
    auto* graphics = dynamic_cast<TestRecordingEditor*>(EditorGraphics(plug));
    ASSERT_NE(graphics, nullptr);
    // The editor owns the control once added; this test keeps only the raw pointer.
    auto* control = new RecordingControl(plug, IArea{0, 0, 10, 10}, TestVSTProduct::kSteps);
    graphics->AddControl(control);
    // 0.4 × 3 = 1.2 is stored as step 1, so the control sees 1/3 rather than 0.4.
    record->setParameter(record, TestVSTProduct::kSteps, 0.4f);
    EXPECT_EQ(plug->events, std::vector<std::string>{"changed 1"});
    ASSERT_EQ(control->ValuesFor(0).size(), 1u);
    EXPECT_DOUBLE_EQ(control->ValuesFor(0)[0], 1.0 / 3.0);  // re-normalised from the stored 1
}

TEST_F(VSTAudio, EditorChangesAreAutomatedWhileTheLockIsHeld) {
    plug->BeginHostGesture(TestVSTProduct::kGain);
    plug->SetParameterFromGUI(TestVSTProduct::kGain, 0.75, nullptr);
    plug->EndHostGesture(TestVSTProduct::kGain);
    // Expected order: begin, automate carrying the index and position as a float, then end.
    ASSERT_EQ(host.calls.size(), 3u);
    EXPECT_EQ(host.calls[0].opcode, vst2::HostOp::kBeginEdit);
    EXPECT_EQ(host.calls[1].opcode, vst2::HostOp::kAutomate);
    EXPECT_EQ(host.calls[1].index, TestVSTProduct::kGain);
    EXPECT_EQ(host.calls[1].opt, 0.75f);
    EXPECT_EQ(host.calls[2].opcode, vst2::HostOp::kEndEdit);
    EXPECT_EQ(host.calls[2].index, TestVSTProduct::kGain);
}

TEST_F(VSTAudio, NonAutomatableAndUnknownParametersAreNotReported) {
    // kLocked is defined as not automatable, and -1 and kParamCount are outside the list; not even
    // begin or end may reach the host.
    for (int32_t index : {int32_t(TestVSTProduct::kLocked), -1, int32_t(TestVSTProduct::kParamCount)}) {
        plug->BeginHostGesture(index);
        plug->SetParameterFromGUI(index, 0.5, nullptr);
        plug->EndHostGesture(index);
    }
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(VSTAudio, AutomationNeverSendsNaNOrOutOfRange) {
    plug->ReportParamToHost(TestVSTProduct::kGain, kNaN);
    plug->ReportParamToHost(TestVSTProduct::kGain, 1.5);
    plug->ReportParamToHost(TestVSTProduct::kGain, -2.0);
    // The NaN report is dropped; 1.5 is clamped to 1 and -2 to 0.
    ASSERT_EQ(host.calls.size(), 2u);
    EXPECT_EQ(host.calls[0].opt, 1.0f);
    EXPECT_EQ(host.calls[1].opt, 0.0f);
}

TEST_F(VSTAudio, DisplayRefreshAsksTheHost) {
    plug->RefreshHostDisplay();
    EXPECT_EQ(host.CallsOf(vst2::HostOp::kUpdateDisplay), 1);
}

TEST_F(VSTAudio, TransportFromTheHost) {
    host.answerTimeInfo = true;
    host.timeInfo.samplePosition = 1234.9;
    host.timeInfo.quarterNotePosition = 8.5;
    host.timeInfo.tempo = 128.0;
    host.timeInfo.timeSignatureNumerator = 7;
    host.timeInfo.timeSignatureDenominator = 8;
    host.timeInfo.flags = vst2::kTimePlaying | vst2::kTimeTempoValid | vst2::kTimeSignatureValid;
    // A sample position of 1234.9 is truncated to 1234.
    EXPECT_EQ(plug->HostSamplePosition(), 1234);
    EXPECT_EQ(plug->HostMusicalPosition(), 8.5);
    EXPECT_EQ(plug->HostTempo(), 128.0);
    EXPECT_TRUE(plug->HostIsPlaying());
    int32_t numerator = -1, denominator = -1;
    plug->HostTimeSignature(&numerator, &denominator);
    EXPECT_EQ(numerator, 7);
    EXPECT_EQ(denominator, 8);
    const std::vector<VSTTestHost::Call> asked = host.CallsWith(vst2::HostOp::kGetTimeInfo);
    // One time-info request per query, in call order: position, musical position, tempo, playing
    // and signature. The checks compare the value argument of the first, third and fifth.
    ASSERT_EQ(asked.size(), 5u);
    EXPECT_EQ(asked[0].value, 0);
    EXPECT_EQ(asked[2].value, 0x400);
    EXPECT_EQ(asked[4].value, 0x2000);

    // With the flags cleared, tempo and signature read as 0 even though the fields still hold 128
    // and 7/8.
    host.timeInfo.flags = 0;
    EXPECT_FALSE(plug->HostIsPlaying());
    EXPECT_EQ(plug->HostTempo(), 0.0);
    plug->HostTimeSignature(&numerator, &denominator);
    EXPECT_EQ(numerator, 0);
    EXPECT_EQ(denominator, 0);
    // Null outputs must be tolerated.
    plug->HostTimeSignature(nullptr, nullptr);
}

// Positions and tempi a host may send that no integer or tempo can hold.
TEST_F(VSTAudio, TransportValuesAreClampedOrIgnored) {
    host.answerTimeInfo = true;
    host.timeInfo.flags = vst2::kTimeTempoValid | vst2::kTimeSignatureValid;
    struct Case {
        double value;
        int32_t position;
        double musical;
        double tempo;
    } cases[] = {
        {-5.0, 0, 0.0, 0.0},     {1e12, INT32_MAX, 1e12, 1e12}, {kNaN, 0, 0.0, 0.0},
        {kInf, INT32_MAX, 0.0, 0.0}, {-kInf, 0, 0.0, 0.0},      {2147483647.5, INT32_MAX, 2147483647.5, 2147483647.5},
    };
    // Position: negative and NaN give 0, large values and +inf give INT32_MAX. Musical position
    // and tempo pass finite values through and turn NaN and infinities into 0.
    for (const Case& c : cases) {
        host.timeInfo.samplePosition = c.value;
        host.timeInfo.quarterNotePosition = c.value;
        host.timeInfo.tempo = c.value;
        EXPECT_EQ(plug->HostSamplePosition(), c.position) << c.value;
        EXPECT_EQ(plug->HostMusicalPosition(), c.musical) << c.value;
        EXPECT_EQ(plug->HostTempo(), c.tempo) << c.value;
    }
    host.timeInfo.timeSignatureNumerator = -3;
    host.timeInfo.timeSignatureDenominator = 4;
    int32_t numerator = 9, denominator = 9;
    // A negative numerator makes the whole signature 0/0.
    plug->HostTimeSignature(&numerator, &denominator);
    EXPECT_EQ(numerator, 0);
    EXPECT_EQ(denominator, 0);
}

TEST_F(VSTAudio, TransportWithoutTimeInfo) {
    // The host leaves time info unanswered, so every query falls back to zero or false.
    EXPECT_EQ(plug->HostSamplePosition(), 0);
    EXPECT_EQ(plug->HostMusicalPosition(), 0.0);
    EXPECT_EQ(plug->HostTempo(), 0.0);
    EXPECT_FALSE(plug->HostIsPlaying());
}

TEST(VSTHostIdentification, VersionsAndNames) {
    struct Case {
        const char* name;
        intptr_t version;
        int32_t id;
        int32_t storedVersion;
        int32_t versionQueries;
    } cases[] = {
        {"REAPER", 40102, 1, 0x40102, 1},
        {"Some Live Host", 2400, 21, 0x1800, 1},
        {"Adobe Audition", 30000, 16, 0x30000, 1},
        {"", 5000, 0, 0, 0},
        {"Plain", -70, 0, 0, 1},
        {"Huge", intptr_t(INT32_MAX), 0, int32_t((214748u << 16) | (36u << 8) | 47u), 1},
    };
    // Versions are split in decimal and packed: 40102 gives 4, 1, 2, which is 0x40102; 2400 gives
    // 0, 24, 0, which is 0x1800. An empty name skips the version query, and a negative version
    // stores 0 after one query.
    for (const Case& c : cases) {
        VSTTestHost host;
        host.productString = c.name;
        host.vendorVersion = c.version;
        host.Create();
        host.Dispatch(op::kOpen);
        TestVSTProduct* plug = host.Product();
        EXPECT_EQ(plug->HostKind(), c.id) << c.name;
        EXPECT_EQ(plug->HostVersion(), c.storedVersion) << c.name;
        EXPECT_EQ(host.CallsOf(vst2::HostOp::kGetVendorVersion), c.versionQueries) << c.name;
    }
}

TEST(VSTHostIdentification, LongHostNamesAreCut) {
    VSTTestHost host;
    // The host name is 306 characters, and the recognised word sits past the cut.
    host.productString = std::string(300, 'a') + "reaper";
    host.Create();
    host.Dispatch(op::kOpen);
    EXPECT_EQ(host.Product()->HostKind(), 0);  // the name was cut before "reaper"
}

// Without a host callback every host query is unanswered, and nothing breaks.
TEST(VSTNullHost, EverythingStillWorks) {
    VSTTestHost host;
    // false creates the instance with no host callback.
    IVSTEffectRecord* record = host.Create(false);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(host.Dispatch(op::kOpen), 0);
    TestVSTProduct* plug = host.Product();
    EXPECT_EQ(plug->HostKind(), 0);
    EXPECT_EQ(plug->HostSamplePosition(), 0);
    EXPECT_FALSE(plug->HostIsPlaying());
    plug->BeginHostGesture(0);
    plug->SetParameterFromGUI(0, 1.0, nullptr);
    plug->EndHostGesture(0);
    plug->RefreshHostDisplay();
    ITimedMidiMessage message;
    EXPECT_FALSE(plug->EmitMidiMessage(&message));
    // The GUI change is stored even though no host is told of it.
    EXPECT_EQ(record->getParameter(record, 0), 1.0f);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(VSTAudio, MidiOutSendsEveryMessage) {
    ITimedMidiMessage messages[3];
    for (int i = 0; i < 3; ++i) {
        messages[i].frameOffset = i * 10;
        messages[i].status = uint8_t(0x90 + i);
        messages[i].data1 = 60;
        messages[i].data2 = 1;
    }
    // The host answers success, failure, success. One failure makes the batch false, yet all three
    // events are still sent.
    host.eventAnswers = {1, 0, 1};
    EXPECT_FALSE(plug->EmitMidiMessages(messages, 3));
    const std::vector<VSTTestHost::Call> sent = host.CallsWith(vst2::HostOp::kProcessEvents);
    ASSERT_EQ(sent.size(), 3u);
    // The third event carries frameOffset 2 × 10 = 20 and status 0x90 + 2 = 0x92.
    EXPECT_EQ(sent[2].events[0].deltaFrames, 20);
    EXPECT_EQ(sent[2].events[0].midiData[0], 0x92);
    // An empty batch succeeds; a null array with a count, or a null single message, fails.
    EXPECT_TRUE(plug->EmitMidiMessages(messages, 0));
    EXPECT_FALSE(plug->EmitMidiMessages(nullptr, 2));
    EXPECT_FALSE(plug->EmitMidiMessage(nullptr));
    EXPECT_FALSE(plug->ReturnEventToHost(nullptr));
}

}  // namespace
