// The dispatcher's answers, driven through the effect record.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/TestThread.h"
#include "tests/vst/TestRecordingEditor.h"
#include "tests/vst/VSTTestHost.h"
#include "vst/IFxVST.h"

namespace {

namespace op = vst2::PlugOp;

// The editor log and the attach flag are reached through static accessors and would carry over
// between tests, so both are reset here. Unlike the chunk tests, this fixture does not open the
// effect.
class VSTDispatcher : public ::testing::Test {
protected:
    void SetUp() override {
        TestRecordingEditor::Log().clear();
        TestRecordingEditor::AttachSucceeds() = true;
        record = host.Create();
        ASSERT_NE(record, nullptr);
        plug = host.Product();
    }

    // A text buffer with guard bytes after the room the wrapper may use.
    struct GuardedText {
        // Fills room plus 64 bytes with 0x5A. The wrapper may write only within room, and
        // GuardIntact checks that every byte from room onward still holds 0x5A.
        explicit GuardedText(size_t room) : room(room), bytes(room + 64, char(0x5A)) {}
        char* data() { return bytes.data(); }
        std::string text() const { return std::string(bytes.data()); }
        bool GuardIntact() const {
            for (size_t i = room; i < bytes.size(); ++i)
                if (bytes[i] != char(0x5A)) return false;
            return true;
        }
        size_t room;
        std::vector<char> bytes;
    };

    VSTTestHost host;
    IVSTEffectRecord* record = nullptr;
    TestVSTProduct* plug = nullptr;
};

// These answers need no open. Numeric opcodes that name no request here, including negative and
// far out-of-range ones, answer 0.
TEST_F(VSTDispatcher, FixedAnswers) {
    struct Case {
        int32_t opcode;
        intptr_t expected;
    } cases[] = {
        {op::kIdentify, 0x4E764566}, {op::kGetTailSize, 1024}, {op::kGetInterfaceVersion, 2400},
        {op::kGetVendorVersion, 1400}, {op::kGetCategory, 1},    {op::kGetProgram, 0},
        {9, 0},                        {16, 0},                  {71, 0},
        {-1, 0},                       {100000, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(host.Dispatch(c.opcode), c.expected) << "opcode " << c.opcode;
}

TEST_F(VSTDispatcher, OpenPreparesOnceAndAnnouncesEveryParameter) {
    // Set before open because open asks the host for its product string, once, as the call count
    // below shows.
    host.productString = "Tolvenar Bench";
    EXPECT_EQ(host.Dispatch(op::kOpen), 0);
    EXPECT_TRUE(plug->Prepared());
    // Open announces each parameter by index and then resets, in that order.
    const std::vector<std::string> announced = {"changed 0", "changed 1", "changed 2", "changed 3", "reset"};
    EXPECT_EQ(plug->events, announced);
    EXPECT_EQ(host.CallsOf(vst2::HostOp::kGetProductString), 1);
    EXPECT_EQ(host.CallsOf(vst2::HostOp::kGetVendorVersion), 1);
    host.Dispatch(op::kOpen);  // a second open does not identify the host again
    EXPECT_EQ(host.CallsOf(vst2::HostOp::kGetProductString), 1);
}

// Matching is exact and case-sensitive. The lowercase time-info text and the empty text answer 0,
// and the two extension texts share one nonzero answer.
TEST_F(VSTDispatcher, CanDoAnswersExactTexts) {
    struct Case {
        const char* text;
        intptr_t expected;
    } cases[] = {
        {"receiveVstTimeInfo", 1},
        {"hasQuillmereExtensions", intptr_t(0xBEEF0000u)},
        {"hasQuillmereViewAsConfig", intptr_t(0xBEEF0000u)},
        {"sendVstMidiEvent", 0},
        {"receiveVstEvents", 0},
        {"receivevsttimeinfo", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        // Copied so that a writable pointer can be passed.
        std::string text = c.text;
        EXPECT_EQ(host.Dispatch(op::kCanDo, 0, 0, text.data()), c.expected) << c.text;
    }
    EXPECT_EQ(host.Dispatch(op::kCanDo, 0, 0, nullptr), 0);
}

// Index 7 formats the parameter named by value at the float position: gain at 1.0 reads '+24.0'.
// Parameters 99 and -1 still answer 0xBEEF but write nothing. Index 6, or a null text, answers 0.
TEST_F(VSTDispatcher, VendorSpecificFormatsAPosition) {
    GuardedText text(32);
    EXPECT_EQ(host.Dispatch(op::kVendorSpecific, 7, TestVSTProduct::kGain, text.data(), 1.0f), 0xBEEF);
    EXPECT_EQ(text.text(), "+24.0");
    EXPECT_TRUE(text.GuardIntact());

    GuardedText untouched(32);
    EXPECT_EQ(host.Dispatch(op::kVendorSpecific, 7, 99, untouched.data(), 0.5f), 0xBEEF);
    EXPECT_EQ(untouched.bytes[0], char(0x5A));
    EXPECT_EQ(host.Dispatch(op::kVendorSpecific, 7, -1, untouched.data(), 0.5f), 0xBEEF);
    EXPECT_EQ(untouched.bytes[0], char(0x5A));
    EXPECT_EQ(host.Dispatch(op::kVendorSpecific, 6, 0, untouched.data(), 0.5f), 0);
    EXPECT_EQ(host.Dispatch(op::kVendorSpecific, 7, 0, nullptr, 0.5f), 0);
}

// At its default of 0.0, gain displays '0', and bypass at its default shows 'Off'. Every text
// stays inside the 32-byte field.
TEST_F(VSTDispatcher, ParameterTexts) {
    struct Case {
        int32_t opcode;
        int32_t index;
        const char* expected;
    } cases[] = {
        {op::kGetParamName, TestVSTProduct::kGain, "Gain"},
        {op::kGetParamLabel, TestVSTProduct::kGain, "dB"},
        {op::kGetParamDisplay, TestVSTProduct::kGain, "0"},
        {op::kGetParamName, TestVSTProduct::kBypass, "Bypass"},
        {op::kGetParamDisplay, TestVSTProduct::kBypass, "Off"},
        {op::kGetParamDisplay, TestVSTProduct::kLocked, "0.25"},
    };
    for (const Case& c : cases) {
        GuardedText text(32);
        EXPECT_EQ(host.Dispatch(c.opcode, c.index, 0, text.data()), 0);
        EXPECT_EQ(text.text(), c.expected) << "opcode " << c.opcode << " index " << c.index;
        EXPECT_TRUE(text.GuardIntact());
    }
    // Indices -1 and kParamCount write nothing to the text, and a null text answers 0.
    for (int32_t opcode : {op::kGetParamName, op::kGetParamLabel, op::kGetParamDisplay}) {
        for (int32_t index : {-1, int32_t(TestVSTProduct::kParamCount)}) {
            GuardedText text(32);
            EXPECT_EQ(host.Dispatch(opcode, index, 0, text.data()), 0);
            EXPECT_EQ(text.bytes[0], char(0x5A)) << "opcode " << opcode << " index " << index;
        }
        EXPECT_EQ(host.Dispatch(opcode, 0, 0, nullptr), 0);
    }
}

// A display text longer than the host's field is cut at 31 characters.
TEST_F(VSTDispatcher, LongTextsAreCutAndTerminated) {
    // This text is 44 characters long. It reaches the host as its first 31 characters plus a
    // terminator in a 32-byte field.
    plug->ParamAt(TestVSTProduct::kLocked)->SetValueText(0.25, "A text much longer than any host field holds",
                                                         false);
    GuardedText display(32);
    host.Dispatch(op::kGetParamDisplay, TestVSTProduct::kLocked, 0, display.data());
    EXPECT_EQ(display.text().size(), 31u);
    EXPECT_TRUE(display.GuardIntact());

    // Identity texts go into 64-byte fields: each holds at most 63 characters and answers 1. With
    // no buffer the answer is 0.
    for (int32_t opcode : {op::kGetEffectName, op::kGetVendorString, op::kGetProductString}) {
        GuardedText text(64);
        EXPECT_EQ(host.Dispatch(opcode, 0, 0, text.data()), 1);
        EXPECT_LE(text.text().size(), 63u);
        EXPECT_TRUE(text.GuardIntact());
        EXPECT_EQ(host.Dispatch(opcode, 0, 0, nullptr), 0);
    }
}

TEST_F(VSTDispatcher, IdentityStrings) {
    GuardedText name(64), vendor(64), product(64);
    host.Dispatch(op::kGetEffectName, 0, 0, name.data());
    host.Dispatch(op::kGetVendorString, 0, 0, vendor.data());
    host.Dispatch(op::kGetProductString, 0, 0, product.data());
    EXPECT_EQ(name.text(), "Tolvenar Test");
    EXPECT_EQ(vendor.text(), "Brenvolta");
    // For this product, the product string comes back empty.
    EXPECT_EQ(product.text(), "");
}

TEST_F(VSTDispatcher, CanBeAutomated) {
    EXPECT_EQ(host.Dispatch(op::kCanBeAutomated, TestVSTProduct::kGain), 1);
    // kLocked refuses automation while kGain allows it. Indices -1 and kParamCount answer 0.
    EXPECT_EQ(host.Dispatch(op::kCanBeAutomated, TestVSTProduct::kLocked), 0);
    EXPECT_EQ(host.Dispatch(op::kCanBeAutomated, -1), 0);
    EXPECT_EQ(host.Dispatch(op::kCanBeAutomated, TestVSTProduct::kParamCount), 0);
}

// With no presets, every program request answers 0. Names come back empty, renaming is ignored,
// program changes to 3 or -1 are ignored, and the current program stays 0.
TEST_F(VSTDispatcher, ProgramsOfAnEmptyPresetList) {
    GuardedText name(25);
    EXPECT_EQ(host.Dispatch(op::kGetProgramNameAt, 0, 0, name.data()), 0);
    EXPECT_EQ(name.text(), "");
    EXPECT_EQ(host.Dispatch(op::kGetProgramNameAt, -5, 0, name.data()), 0);
    EXPECT_EQ(host.Dispatch(op::kGetProgramNameAt, 0, 0, nullptr), 0);
    EXPECT_EQ(host.Dispatch(op::kGetProgramName, 0, 0, name.data()), 0);
    EXPECT_EQ(name.text(), "");
    EXPECT_TRUE(name.GuardIntact());
    std::string newName = "Mine";
    EXPECT_EQ(host.Dispatch(op::kSetProgramName, 0, 0, newName.data()), 0);
    EXPECT_EQ(host.Dispatch(op::kSetProgram, 0, 3), 0);
    EXPECT_EQ(host.Dispatch(op::kSetProgram, 0, intptr_t(-1)), 0);
    EXPECT_EQ(host.Dispatch(op::kGetProgram), 0);
    EXPECT_EQ(host.Dispatch(op::kSetProgramName, 0, 0, nullptr), 0);
    EXPECT_EQ(host.Dispatch(op::kGetProgramName, 0, 0, nullptr), 0);
}

// Presets a subclass brings are reached, with names bounded both ways.
TEST_F(VSTDispatcher, ProgramNamesAreBoundedBothWays) {
    class WithPresets : public TestVSTProduct {
    public:
        // Appends one initialised preset before any request, so program index 0 exists.
        WithPresets() : TestVSTProduct(nullptr, false) {
            auto* preset = new IPresetEntry();
            preset->initialised = true;
            PresetList().Append(preset);
        }
    } plugWithPreset;
    // This local instance is driven through its own record, not the fixture's host.
    IVSTEffectRecord* r = plugWithPreset.Record();
    std::string longName(100, 'x');
    // A 100-character name goes in. Reading it into a 24-byte field gives 23 characters and a
    // terminator, with the guard intact.
    r->dispatcher(r, op::kSetProgramName, 0, 0, longName.data(), 0.0f);
    GuardedText name(24);
    EXPECT_EQ(r->dispatcher(r, op::kGetProgramNameAt, 0, 0, name.data(), 0.0f), 1);
    EXPECT_EQ(name.text(), std::string(23, 'x'));
    EXPECT_TRUE(name.GuardIntact());
}

// A rate is taken only when it is finite, positive and different from the stored one, and a 'rate'
// event then comes before the reset. Rates of 0, negative, NaN and infinity keep 48000. Every call
// resets, whether the rate was taken or not. The first case equals the starting 44100, so it only
// resets.
TEST_F(VSTDispatcher, SampleRateChangesOnlyWhenDifferentAndAlwaysResets) {
    struct Case {
        float rate;
        std::vector<std::string> events;
        double stored;
    } cases[] = {
        {44100.0f, {"reset"}, 44100.0},
        {48000.0f, {"rate 48000", "reset"}, 48000.0},
        {48000.0f, {"reset"}, 48000.0},
        {0.0f, {"reset"}, 48000.0},
        {-22050.0f, {"reset"}, 48000.0},
        {std::numeric_limits<float>::quiet_NaN(), {"reset"}, 48000.0},
        {std::numeric_limits<float>::infinity(), {"reset"}, 48000.0},
        {192000.0f, {"rate 192000", "reset"}, 192000.0},
    };
    for (const Case& c : cases) {
        plug->ClearEvents();
        EXPECT_EQ(host.Dispatch(op::kSetSampleRate, 0, 0, nullptr, c.rate), 0);
        EXPECT_EQ(plug->events, c.events) << "rate " << c.rate;
        EXPECT_EQ(plug->SampleRate(), c.stored);
    }
}

// Frames arrive in value. Zero or negative keeps the previous 512, and 1 << 30 is held at
// kMaxBlockSize. Because 8192 is later stored unchanged, that cap must be at least 8192. Each call
// resets.
TEST_F(VSTDispatcher, BlockSizeIsTakenWithinLimits) {
    struct Case {
        intptr_t frames;
        int32_t stored;
    } cases[] = {
        {512, 512}, {0, 512}, {-7, 512}, {7, 7}, {intptr_t(1) << 30, IFxVST::kMaxBlockSize}, {8192, 8192},
    };
    for (const Case& c : cases) {
        plug->ClearEvents();
        EXPECT_EQ(host.Dispatch(op::kSetBlockSize, 0, c.frames), 0);
        EXPECT_EQ(plug->BlockSize(), c.stored) << "frames " << c.frames;
        EXPECT_EQ(plug->events, std::vector<std::string>{"reset"});
    }
}

// Switching on only reports 'active 1'. Switching off reports 'active 0' and then resets.
TEST_F(VSTDispatcher, DeactivationResetsActivationDoesNot) {
    host.Dispatch(op::kActivation, 0, 1);
    EXPECT_EQ(plug->events, std::vector<std::string>{"active 1"});
    plug->ClearEvents();
    host.Dispatch(op::kActivation, 0, 0);
    EXPECT_EQ(plug->events, (std::vector<std::string>{"active 0", "reset"}));
}

TEST_F(VSTDispatcher, IdleRequestsTickTheProduct) {
    EXPECT_EQ(host.Dispatch(op::kIdle), 0);
    EXPECT_EQ(host.Dispatch(op::kEditorIdle), 0);
    EXPECT_EQ(plug->CountEvents("idle"), 2);
}

// Each side has pins 0 and 1: the first reports flags 3 and the second flags 1. Pins outside that
// range answer 0 and leave the zeroed record as it was.
TEST_F(VSTDispatcher, PinProperties) {
    struct Case {
        int32_t opcode;
        int32_t index;
        intptr_t result;
        int32_t flags;
        const char* label;
    } cases[] = {
        {op::kGetInputProperties, 0, 1, 3, "Input 1"},   {op::kGetInputProperties, 1, 1, 1, "Input 2"},
        {op::kGetOutputProperties, 0, 1, 3, "Output 1"}, {op::kGetOutputProperties, 1, 1, 1, "Output 2"},
        {op::kGetInputProperties, 2, 0, 0, ""},          {op::kGetOutputProperties, -1, 0, 0, ""},
    };
    for (const Case& c : cases) {
        IVSTPinProperties pin;
        // Zeroed so that an untouched record reads flags 0 and an empty label.
        std::memset(&pin, 0, sizeof pin);
        EXPECT_EQ(host.Dispatch(c.opcode, c.index, 0, &pin), c.result);
        EXPECT_EQ(pin.flags, c.flags);
        EXPECT_STREQ(pin.label, c.label);
    }
    EXPECT_EQ(host.Dispatch(op::kGetInputProperties, 0, 0, nullptr), 0);
}

TEST_F(VSTDispatcher, SpeakerArrangementMarksLines) {
    IVSTSpeakerLayout mono{};
    mono.channelCount = 1;
    IVSTSpeakerLayout stereo{};
    stereo.channelCount = 2;
    EXPECT_EQ(host.Dispatch(op::kSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&mono), &stereo), 1);
    EXPECT_TRUE(plug->InputLine(0)->connected);
    EXPECT_FALSE(plug->InputLine(1)->connected);
    EXPECT_TRUE(plug->OutputLine(1)->connected);
    EXPECT_EQ(record->inputCount, 2);  // the record and layouts keep their counts
    EXPECT_EQ(plug->InputLayout().channelCount, 2);

    IVSTSpeakerLayout silly{};
    silly.channelCount = -3;
    EXPECT_EQ(host.Dispatch(op::kSetSpeakerArrangement, 0, 0, &silly), 1);
    EXPECT_FALSE(plug->OutputLine(0)->connected);
    silly.channelCount = 99;
    EXPECT_EQ(host.Dispatch(op::kSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&silly), &silly), 1);
    EXPECT_TRUE(plug->InputLine(1)->connected);
    EXPECT_TRUE(plug->OutputLine(1)->connected);
    EXPECT_EQ(host.Dispatch(op::kSetSpeakerArrangement, 0, 0, nullptr), 1);

    // The get request writes the addresses of the product's own layouts: input through value and
    // output through ptr.
    IVSTSpeakerLayout* input = nullptr;
    IVSTSpeakerLayout* output = nullptr;
    EXPECT_EQ(host.Dispatch(op::kGetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&input), &output), 1);
    EXPECT_EQ(input, &plug->InputLayout());
    EXPECT_EQ(output, &plug->OutputLayout());
    EXPECT_EQ(host.Dispatch(op::kGetSpeakerArrangement, 0, 0, nullptr), 1);
}

// The rectangle belongs to the instance and spans the recording editor's kWidth by kHeight from
// the origin. With nowhere to write the pointer, the request answers 0.
TEST_F(VSTDispatcher, EditorRectangleBelongsToTheInstance) {
    IVSTEditorRect* rect = nullptr;
    EXPECT_EQ(host.Dispatch(op::kEditorGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, TestRecordingEditor::kHeight);
    EXPECT_EQ(rect->right, TestRecordingEditor::kWidth);
    EXPECT_EQ(host.Dispatch(op::kEditorGetRect, 0, 0, nullptr), 0);
}

// Each step starts with an empty log and event list, so it shows only what that request did.
// Closing a closed editor answers 1 and does nothing, and opening without a parent answers 0.
// Opening again while open detaches, reports 'closing', then attaches to the new parent.
TEST_F(VSTDispatcher, EditorOpensAndClosesOnce) {
    int parent = 0;
    struct Step {
        int32_t opcode;
        void* ptr;
        intptr_t result;
        std::vector<std::string> log;
        std::vector<std::string> events;
    } steps[] = {
        {op::kEditorClose, nullptr, 1, {}, {}},  // not open: nothing happens
        {op::kEditorOpen, nullptr, 0, {}, {}},   // no parent window
        {op::kEditorOpen, &parent, 1, {"attach"}, {"opened"}},
        {op::kEditorOpen, &parent, 1, {"detach", "attach"}, {"closing", "opened"}},  // moves to the parent
        {op::kEditorClose, nullptr, 1, {"detach"}, {"closing"}},
        {op::kEditorClose, nullptr, 1, {}, {}},
    };
    for (const Step& step : steps) {
        TestRecordingEditor::Log().clear();
        plug->ClearEvents();
        EXPECT_EQ(host.Dispatch(step.opcode, 0, 0, step.ptr), step.result);
        EXPECT_EQ(TestRecordingEditor::Log(), step.log);
        EXPECT_EQ(plug->events, step.events);
    }
}

// When attaching fails, open answers 0, the editor is not marked open and 'opened' is never
// reported. A later close then has nothing to detach but still answers 1.
TEST_F(VSTDispatcher, EditorThatCannotAttachStaysClosed) {
    TestRecordingEditor::AttachSucceeds() = false;
    int parent = 0;
    EXPECT_EQ(host.Dispatch(op::kEditorOpen, 0, 0, &parent), 0);
    EXPECT_FALSE(plug->EditorOpen());
    EXPECT_EQ(plug->CountEvents("opened"), 0);
    TestRecordingEditor::Log().clear();
    EXPECT_EQ(host.Dispatch(op::kEditorClose), 1);
    EXPECT_TRUE(TestRecordingEditor::Log().empty());
}

TEST_F(VSTDispatcher, EditorRequestsWithoutAnEditorFail) {
    // Built this way, the product answers 0 to every editor request and never writes the rect
    // pointer.
    TestVSTProduct bare(nullptr, false);
    IVSTEffectRecord* r = bare.Record();
    int parent = 0;
    IVSTEditorRect* rect = nullptr;
    EXPECT_EQ(r->dispatcher(r, op::kEditorGetRect, 0, 0, &rect, 0.0f), 0);
    EXPECT_EQ(r->dispatcher(r, op::kEditorOpen, 0, 0, &parent, 0.0f), 0);
    EXPECT_EQ(r->dispatcher(r, op::kEditorClose, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(rect, nullptr);
}

// The null slot is skipped. The MIDI event reaches the product as 'midi 17 144 60 100' (0x90 is
// 144) and is also echoed back. The non-MIDI event goes straight back. Each event gets one host
// call, in list order.
TEST_F(VSTDispatcher, MidiEventsReachTheProductAndEchoBack) {
    IVSTMidiEvent noteOn{};
    noteOn.type = vst2::kEventTypeMidi;
    noteOn.byteSize = 32;
    noteOn.deltaFrames = 17;
    noteOn.midiData[0] = 0x90;
    noteOn.midiData[1] = 60;
    noteOn.midiData[2] = 100;
    IVSTEvent other{};
    other.type = 6;  // not MIDI: goes back to the host
    other.byteSize = 32;
    other.deltaFrames = 3;
    // Laid out as a host sends it: a count, a reserved word, then one slot per event, three here.
    struct {
        int32_t count;
        intptr_t reserved;
        IVSTEvent* events[3];
    } list = {3, 0, {reinterpret_cast<IVSTEvent*>(&noteOn), nullptr, &other}};

    EXPECT_EQ(host.Dispatch(op::kProcessEvents, 0, 0, &list), 1);
    EXPECT_EQ(plug->events, std::vector<std::string>{"midi 17 144 60 100"});
    const std::vector<VSTTestHost::Call> sent = host.CallsWith(vst2::HostOp::kProcessEvents);
    ASSERT_EQ(sent.size(), 2u);
    ASSERT_EQ(sent[0].events.size(), 1u);
    // The echo keeps the type, size, delta and three MIDI bytes, and clears flags, note length and
    // the fourth data byte.
    const IVSTMidiEvent& echo = sent[0].events[0];
    EXPECT_EQ(echo.type, 1);
    EXPECT_EQ(echo.byteSize, 32);
    EXPECT_EQ(echo.deltaFrames, 17);
    EXPECT_EQ(echo.flags, 0);
    EXPECT_EQ(echo.noteLength, 0);
    EXPECT_EQ(echo.midiData[0], 0x90);
    EXPECT_EQ(echo.midiData[1], 60);
    EXPECT_EQ(echo.midiData[2], 100);
    EXPECT_EQ(echo.midiData[3], 0);
    ASSERT_EQ(sent[1].events.size(), 1u);
    EXPECT_EQ(sent[1].events[0].type, 6);
    EXPECT_EQ(sent[1].events[0].deltaFrames, 3);

    // A null list answers 0, while a negative count still answers 1.
    EXPECT_EQ(host.Dispatch(op::kProcessEvents, 0, 0, nullptr), 0);
    list.count = -4;
    EXPECT_EQ(host.Dispatch(op::kProcessEvents, 0, 0, &list), 1);
}

// Hosts hand over as many event slots as they have events, behind the two
// the list type declares: every one is read, in order, up to the last.
TEST_F(VSTDispatcher, LongEventListsAreReadToTheLastEvent) {
    // More slots than the two that the declared list type holds, to show that reading goes by
    // count.
    constexpr int32_t kMostEvents = 16;
    struct HostEventList {
        int32_t count;
        intptr_t reserved;
        IVSTEvent* events[kMostEvents];
    };
    // The slots start where the declared type's slots start, so reading this list through that
    // type finds them.
    static_assert(offsetof(HostEventList, events) == offsetof(IVSTEventList, events), "as hosts lay it out");

    for (int32_t count : {3, kMostEvents}) {
        SCOPED_TRACE(count);
        plug->events.clear();
        host.calls.clear();
        // count - 1 notes, followed by one non-MIDI event at the end.
        std::vector<IVSTMidiEvent> notes(size_t(count - 1));
        HostEventList list{};
        list.count = count;
        std::vector<std::string> expected;
        for (int32_t i = 0; i + 1 < count; ++i) {
            IVSTMidiEvent& note = notes[size_t(i)];
            note.type = vst2::kEventTypeMidi;
            note.byteSize = 32;
            // For i = 2 the note has delta 20, key 42 and velocity 98, and is expected as 'midi 20
            // 144 42 98'.
            note.deltaFrames = 10 * i;
            note.midiData[0] = 0x90;
            note.midiData[1] = uint8_t(40 + i);
            note.midiData[2] = uint8_t(100 - i);
            list.events[i] = reinterpret_cast<IVSTEvent*>(&note);
            expected.push_back("midi " + std::to_string(10 * i) + " 144 " + std::to_string(40 + i) + " " +
                               std::to_string(100 - i));
        }
        IVSTEvent last{};  // not MIDI: handed back to the host
        last.type = 6;
        last.byteSize = 32;
        last.deltaFrames = 999;
        list.events[count - 1] = &last;

        EXPECT_EQ(host.Dispatch(op::kProcessEvents, 0, 0, &list), 1);
        EXPECT_EQ(plug->events, expected);
        const std::vector<VSTTestHost::Call> sent = host.CallsWith(vst2::HostOp::kProcessEvents);
        // One host call per event: the MIDI echoes in order, then the non-MIDI event last.
        ASSERT_EQ(sent.size(), size_t(count));
        for (int32_t i = 0; i + 1 < count; ++i) EXPECT_EQ(sent[size_t(i)].events[0].midiData[1], 40 + i) << i;
        EXPECT_EQ(sent.back().events[0].type, 6);
        EXPECT_EQ(sent.back().events[0].deltaFrames, 999);
    }
}

TEST_F(VSTDispatcher, MidiKeyNames) {
    IVSTKeyName key{};
    key.keyNumber = 60;
    // Filled with 'x' so the answer visibly empties the name; the request still answers 0.
    std::memset(key.name, 'x', sizeof key.name);
    EXPECT_EQ(host.Dispatch(op::kGetMidiKeyName, 0, 0, &key), 0);
    EXPECT_STREQ(key.name, "");
    EXPECT_EQ(host.Dispatch(op::kGetMidiKeyName, 0, 0, nullptr), 0);
}

// Requests that expect a text or a record do nothing with a null pointer.
TEST_F(VSTDispatcher, NullPointersAreRefused) {
    const int32_t opcodes[] = {op::kSetProgramName, op::kGetProgramName, op::kGetParamLabel, op::kGetParamDisplay,
                               op::kGetParamName,   op::kEditorGetRect,   op::kEditorOpen,    op::kGetChunk,
                               op::kSetChunk,       op::kProcessEvents,   op::kGetProgramNameAt,
                               op::kGetInputProperties, op::kGetOutputProperties, op::kGetEffectName,
                               op::kGetVendorString, op::kGetProductString, op::kVendorSpecific, op::kCanDo,
                               op::kGetMidiKeyName};
    // value is 64 in every call, so only the null pointer makes each request one to refuse.
    for (int32_t opcode : opcodes) EXPECT_EQ(host.Dispatch(opcode, 0, 64, nullptr), 0) << "opcode " << opcode;
}

// An audio thread processes 256-frame blocks while this thread changes block size and gain and
// reads chunks. The last pass, i = 199, is odd, so the block size that stays is 128.
TEST_F(VSTDispatcher, RequestsFromAnotherThreadWaitForTheBlock) {
    SKIP_WITHOUT_SECOND_THREAD();
    float left[256] = {}, right[256] = {};
    float* channels[2] = {left, right};
    std::atomic<bool> stop{false};
    {
        TestThread audio([&] {
            for (int i = 0; i < 2000 && !stop; ++i) record->processFloat(record, channels, channels, 256);
        });
        for (int i = 0; i < 200; ++i) {
            host.Dispatch(op::kSetBlockSize, 0, i % 2 ? 128 : 512);
            record->setParameter(record, TestVSTProduct::kGain, float(i % 10) / 10.0f);
            void* data = nullptr;
            host.Dispatch(op::kGetChunk, 1, 0, &data);
        }
        // Tells the audio loop to stop before the block around the thread ends.
        stop = true;
    }
    EXPECT_EQ(plug->BlockSize(), 128);
}

}  // namespace
