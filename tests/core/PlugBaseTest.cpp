// The plug-in base: identity, configurations, the editor road and defaults.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "core/IFxBase.h"
#include "tests/support/RecordingEditor.h"
#include "tests/support/TestPlug.h"

namespace {

// Exercises the plug-in base through TestPlug, a test subclass built with a parameter count that
// records host-facing calls in its events list and echoed MIDI in emittedMidi. The tests cover
// parsing of the channel configuration string into lines and legal I/O, the starting state, and
// category words turned into kinds. Most of them follow a parameter change from the GUI: the host
// is told first, then a bound RecordingEditor, then the product. They also check that the base
// owns a bound editor until it is replaced or the plug-in is destroyed. One test checks that
// ResetProcessing blocks while another thread holds the instance lock.
TEST(PlugBase, BuildsLinesFromTheConfigurationString) {
    TestPlug plug(3);
    EXPECT_EQ(plug.NumChannelConfigs(), 2);
    EXPECT_EQ(plug.NumInputLines(), 2);
    EXPECT_EQ(plug.NumOutputLines(), 2);
    EXPECT_EQ(plug.NumSideChainLines(), 0);
    EXPECT_FALSE(plug.HasSideChain());
    EXPECT_EQ(plug.NumParams(), 3);
    // A parameter that was never defined reports kTypeNone.
    EXPECT_EQ(plug.ParamAt(2)->GetType(), IFxParameter::kTypeNone);
    // Indexes one past the end, or negative, give null rather than failing.
    EXPECT_EQ(plug.ParamAt(3), nullptr);
    EXPECT_EQ(plug.ParamAt(-1), nullptr);
}

TEST(PlugBase, StartsWithTheDocumentedState) {
    TestPlug plug;
    EXPECT_EQ(plug.SampleRate(), 44100.0);
    EXPECT_EQ(plug.BlockSize(), 0);
    EXPECT_EQ(plug.HostId(), -1);
    EXPECT_EQ(plug.HostKind(), -1);
    EXPECT_EQ(plug.Latency(), 0);
    EXPECT_TRUE(plug.UsesStateChunks());
    EXPECT_FALSE(plug.MappingEnabled());
    EXPECT_EQ(plug.ActiveConnection(), nullptr);
    EXPECT_EQ(plug.Graphics(), nullptr);
    EXPECT_STREQ(plug.EffectName(), "Tolvenar Test");
    EXPECT_STREQ(plug.ProductName(), "");
    EXPECT_STREQ(plug.MakerName(), "Brenvolta");
    EXPECT_EQ(plug.MakerCode(), 0x57594B4Fu);
    EXPECT_EQ(plug.Version(), 0x104);
    EXPECT_EQ(plug.DecimalVersion(), 1400);
    EXPECT_EQ(plug.Kind(), IFxBase::kKindEq);
    EXPECT_EQ(plug.PluginGuid().words[3], FourCC("tvts"));
    plug.ReportLatency(64);
    EXPECT_EQ(plug.Latency(), 64);
}

TEST(PlugBase, ParsesConfigurationItems) {
    struct Case {
        const char* text;
        std::vector<IChannelConfig> expected;
    };
    // A trailing space yields an extra all-zero configuration, and an empty string yields one
    // all-zero configuration rather than none; a missing "+n" part means zero side-chain inputs.
    const Case cases[] = {
        {"1-1+0 2-2+0", {{1, 1, 0}, {2, 2, 0}}},
        {"4-4", {{4, 4, 0}}},
        {"2-2+1 ", {{2, 2, 1}, {0, 0, 0}}},
        {"", {{0, 0, 0}}},
    };
    for (const Case& c : cases) {
        const std::vector<IChannelConfig> parsed = ParseChannelConfigString(c.text);
        // ASSERT rather than EXPECT, so a size mismatch stops before the loop indexes past the end
        // of expected.
        ASSERT_EQ(parsed.size(), c.expected.size()) << c.text;
        for (size_t i = 0; i < parsed.size(); ++i) {
            EXPECT_EQ(parsed[i].inputs, c.expected[i].inputs) << c.text;
            EXPECT_EQ(parsed[i].outputs, c.expected[i].outputs) << c.text;
            EXPECT_EQ(parsed[i].sideChainInputs, c.expected[i].sideChainInputs) << c.text;
        }
    }
}

TEST(PlugBase, LegalIOMatchesAnyConfigurationNegativeMeansAny) {
    TestPlug plug;
    struct Case {
        int32_t in, out, side;
        bool legal;
    };
    // A negative count matches anything. Going by these cases, 1-1 and 2-2 are offered: output 3
    // fits neither, 1-in-2-out pairs counts from different configurations, and one side-chain
    // input matches no configuration.
    const Case cases[] = {
        {-1, 1, -1, true}, {-1, 2, -1, true}, {1, -1, -1, true}, {2, 2, 0, true},
        {-1, 3, -1, false}, {1, 2, -1, false}, {2, 2, 1, false}, {-1, -1, -1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plug.LegalIO(c.in, c.out, c.side), c.legal) << c.in << " " << c.out << " " << c.side;
}

TEST(PlugBase, CategoryWordsGiveKinds) {
    struct Case {
        const char* word;
        int32_t kind;
    };
    // Matching ignores case, Compressor shares Dynamics' kind, and unknown, empty or null words
    // fall back to 0.
    const Case cases[] = {{"Dynamics", 3}, {"EQ", 4},     {"eq", 4},       {"Compressor", 3}, {"REVERB", 2},
                          {"Instrument", 1}, {"effect", 0}, {"synth", 0}, {"", 0}, {nullptr, 0}};
    for (const Case& c : cases) EXPECT_EQ(IFxBase::KindForCategoryWord(c.word), c.kind) << (c.word ? c.word : "null");
}

TEST(PlugBase, SetParameterFromGUITellsTheHostBeforeTheProduct) {
    TestPlug plug(2);
    ITextBuffer text("5 dB");
    plug.SetParameterFromGUI(1, 0.25, &text);
    // Two events: the host report comes first, then the product's change hook, and the given text
    // is stored on the parameter.
    ASSERT_EQ(plug.events.size(), 2u);
    EXPECT_EQ(plug.events[0], "report 1 0.250000");
    EXPECT_EQ(plug.events[1], "changed 1");
    EXPECT_STREQ(plug.ParamAt(1)->Text().Get(), "5 dB");
}

// Two parameters whose current values lie a quarter and three quarters of the way.
void DefineTwo(IFxBase& plug) {
    // Normalised, (2.5 - 0) / 10 = 0.25 and (5 - (-10)) / 20 = 0.75, which the binding test
    // expects to see delivered.
    plug.ParamAt(0)->Define("Gain", "dB", "Gain", 2.5, 0.0, 10.0, 0.5, true);
    plug.ParamAt(1)->Define("Pan", "", "Pan", 5.0, -10.0, 10.0, 1.0, true);
}

TEST(PlugBase, SetParameterFromGUIWithAnEditorTellsHostThenControlsThenProduct) {
    TestPlug plug(2);
    plug.BindGraphics(new RecordingEditor(&plug.events));
    // The editor logs into the same events list, so clearing after binding removes what the bind
    // itself sent and leaves only the change.
    plug.events.clear();
    ITextBuffer text("-3 dB");
    plug.SetParameterFromGUI(0, 0.3, &text);
    // The raw value reaches the editor between the host report and the product hook.
    EXPECT_EQ(plug.events, (std::vector<std::string>{"report 0 0.300000", "raw 0 0.300000", "changed 0"}));
    EXPECT_DOUBLE_EQ(plug.ParamAt(0)->CurrentAsNormalized(), 0.3);
    EXPECT_STREQ(plug.ParamAt(0)->Text().Get(), "-3 dB");

    plug.events.clear();
    plug.SetParameterFromGUI(0, 0.6, nullptr);  // no text: the old one is cleared
    EXPECT_EQ(plug.events, (std::vector<std::string>{"report 0 0.600000", "raw 0 0.600000", "changed 0"}));
    EXPECT_STREQ(plug.ParamAt(0)->Text().Get(), "");
}

TEST(PlugBase, BindGraphicsSendsEveryValueNormalisedThenPreparesTheSurfaces) {
    std::vector<std::string> log;
    TestPlug plug(2);
    DefineTwo(plug);
    // Binding first delivers each current value normalised, 0.25 and 0.75 as worked out in
    // DefineTwo, and then prepares the surfaces.
    plug.BindGraphics(new RecordingEditor(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"value 0 normalised 0.250000", "value 1 normalised 0.750000",
                                             "surfaces"}));

    // Without parameters nothing is delivered, but the surfaces are prepared.
    log.clear();
    TestPlug empty;
    empty.BindGraphics(new RecordingEditor(&log));
    EXPECT_EQ(log, std::vector<std::string>{"surfaces"});
}

TEST(PlugBase, TheBoundEditorIsOwnedUntilReplacedOrThePlugInGoes) {
    bool firstDeleted = false, secondDeleted = false;
    auto* second = new RecordingEditor(nullptr, &secondDeleted);
    {
        TestPlug plug(1);
        auto* first = new RecordingEditor(nullptr, &firstDeleted);
        plug.BindGraphics(first);
        EXPECT_EQ(plug.Graphics(), first);
        plug.BindGraphics(first);  // binding it again keeps it
        EXPECT_FALSE(firstDeleted);
        // Each bind prepares the surfaces again, even when the editor is already bound, which
        // makes two.
        EXPECT_EQ(first->surfaceCreations, 2);
        // Replacing the editor deletes the previous one.
        plug.BindGraphics(second);
        EXPECT_TRUE(firstDeleted);
        EXPECT_EQ(plug.Graphics(), second);
        EXPECT_FALSE(secondDeleted);
    }
    // Destroying the plug-in at the end of the block deleted the editor still bound to it.
    EXPECT_TRUE(secondDeleted);
}

TEST(PlugBase, PushParamsToEditorSendsRealUnitsForTheEditorToConvert) {
    TestPlug plug(2);
    DefineTwo(plug);
    auto* editor = new RecordingEditor();
    plug.BindGraphics(editor);
    // Drops the normalised values the bind delivered, so that only the push is counted.
    editor->deliveries.clear();
    plug.ParamAt(1)->SetValue(-4.0);
    plug.PushParamsToEditor();
    ASSERT_EQ(editor->deliveries.size(), 2u);
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(editor->deliveries[size_t(i)].index, i);
        EXPECT_FALSE(editor->deliveries[size_t(i)].normalised);
    }
    // Real units: 2.5 as defined and -4.0 as set, unlike the normalised values the bind sends.
    EXPECT_EQ(editor->deliveries[0].value, 2.5);
    EXPECT_EQ(editor->deliveries[1].value, -4.0);
}

TEST(PlugBase, SetParameterFromGUIOutsideTheListDoesNothing) {
    TestPlug plug(2);
    // With two parameters, -1 and 2 lie just outside the list.
    plug.SetParameterFromGUI(-1, 0.5, nullptr);
    plug.SetParameterFromGUI(2, 0.5, nullptr);
    EXPECT_TRUE(plug.events.empty());

    // Nor does it reach a bound editor.
    auto* editor = new RecordingEditor();
    plug.BindGraphics(editor);
    editor->deliveries.clear();
    plug.SetParameterFromGUI(-1, 0.5, nullptr);
    plug.SetParameterFromGUI(2, 0.5, nullptr);
    EXPECT_TRUE(editor->deliveries.empty());
}

TEST(PlugBase, DefaultsAnswerAsDocumented) {
    TestPlug plug;
    // The buffer is prefilled so the check shows NoteNameFor empties it even when it returns
    // false.
    char name[64] = "junk";
    EXPECT_FALSE(plug.NoteNameFor(60, name));
    EXPECT_STREQ(name, "");

    ITimedMidiMessage message;
    message.status = 0x90;
    message.data1 = 60;
    plug.HandleMidiMessage(&message);
    ASSERT_EQ(plug.emittedMidi.size(), 1u);  // MIDI is echoed
    EXPECT_EQ(plug.emittedMidi[0].data1, 60);

    // Binding null leaves no editor.
    plug.BindGraphics(nullptr);
    EXPECT_EQ(plug.Graphics(), nullptr);
    plug.PushParamsToEditor();  // no editor: nothing happens

    // By default no key is handled.
    EXPECT_FALSE(plug.EditorKeyDown(32, 0));
}

TEST(PlugBase, MappingClientAnswers) {
    TestPlug plug(1);
    // The buffer must hold the longest text any of these writers produce.
    char text[300];
    plug.WriteFullName(text);
    // The maker and effect names are joined with " - ".
    EXPECT_STREQ(text, "Brenvolta - Tolvenar Test");
    plug.WriteEffectKind(text);
    EXPECT_STREQ(text, "FX");
    plug.WriteInstanceName(text);
    EXPECT_STREQ(text, "Tolvenar Test");
    EXPECT_EQ(plug.ParamCount(), 1);
    IMappingParamInfo info;
    // The only parameter is index 0, so 5 is refused.
    EXPECT_FALSE(plug.DescribeParam(5, &info));
    EXPECT_EQ(plug.ParamStepKind(0), 0);  // a blank parameter
    EXPECT_EQ(plug.ParamStepKind(-1), 0);
    // An out-of-range read yields 0.
    EXPECT_EQ(plug.ReadParam(9, text), 0.0f);
}

}  // namespace

#include "tests/support/TestThread.h"

namespace {

// ResetProcessing and ActiveChanged return only after a block that another
// thread runs under the instance lock has finished.
TEST(PlugBase, ResetProcessingWaitsForARunningBlock) {
    // Skips the test when no second thread can be started.
    SKIP_WITHOUT_SECOND_THREAD();
    TestPlug plug;
    std::atomic<bool> blockDone{false};
    std::atomic<bool> blockStarted{false};
    TestThread audio([&] {
        ILockGuard guard(plug.InstanceLock());
        blockStarted = true;
        TestThread::SleepMs(100);
        blockDone = true;
    });
    while (!blockStarted) TestThread::SleepMs(1);
    plug.ResetProcessing();
    // blockDone is already true, so ResetProcessing could not return until the 100 ms block had
    // released the lock.
    EXPECT_TRUE(blockDone);
    plug.ActiveChanged(true);
    // Joined before plug leaves scope, because the thread's lambda holds it by reference.
    audio.Join();
}

}  // namespace
