// The RTAS process: its host controls, host control changes reaching the
// parameters, automation flags, meters and what it takes from the host.
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "editor/IGraphics.h"
#include "tests/rtas/RTASTestSupport.h"

namespace {

using RTASProcess = RTASModuleTest;

// Reads one control's record with structSize set; a failed call is flagged in the test but still
// returns the zero-filled record, so later checks fail instead of reading garbage.
RTASControlInfo Control(const RTASModuleCalls* calls, RTASInstance* instance, int32_t index) {
    RTASControlInfo info{};
    info.structSize = sizeof info;
    EXPECT_EQ(calls->ControlInfo(instance, index, &info), RTAS_OK) << index;
    return info;
}

TEST_F(RTASProcess, OffersTheMasterBypassAndOneLinearControlPerParameter) {
    int32_t count = 0;
    ASSERT_EQ(calls->ControlCount(stereo, &count), RTAS_OK);
    // Control numbering: 1 is the master bypass and parameter p is control p + 2, so indices 0 and
    // 2 + kParamControls are unknown.
    ASSERT_EQ(count, 1 + kParamControls);

    const RTASControlInfo bypass = Control(calls, stereo, 1);
    EXPECT_EQ(bypass.id, FourCC("bypa"));
    // Four names of the bypass, separated by newlines, from longest to shortest.
    EXPECT_STREQ(bypass.names, "Master Bypass\nMastrByp\nMByp\nByp");
    EXPECT_EQ(bypass.continuous, 0);
    // The bypass is a two-valued discrete control starting at 0, off.
    EXPECT_EQ(bypass.valueCount, 2);
    EXPECT_EQ(bypass.masterBypass, 1);
    EXPECT_EQ(bypass.automatable, 1);
    EXPECT_EQ(bypass.defaultRaw, 0);

    const TestRTASProduct* product = Product(stereo);
    ASSERT_NE(product, nullptr);
    for (int32_t p = 0; p < kParamControls; ++p) {
        SCOPED_TRACE(p);
        const IFxParameter* param = product->ParamAt(p);
        const RTASControlInfo info = Control(calls, stereo, p + 2);
        // Parameter control ids are consecutive, one per parameter, from a fixed base.
        EXPECT_EQ(info.id, 0x206C6420u + uint32_t(p));
        EXPECT_STREQ(info.names, param->Name());
        EXPECT_EQ(info.continuous, 1);
        EXPECT_EQ(info.masterBypass, 0);
        EXPECT_EQ(info.minimum, param->Min());
        EXPECT_EQ(info.maximum, param->Max());
        EXPECT_EQ(info.automatable, param->IsAutomatable() ? 1 : 0);
        // The default sits where the parameter's own law puts its default.
        EXPECT_NEAR(IFxRTAS::NormalisedFromRaw(info.defaultRaw), param->AsNormalized(param->Default()), 1e-9);
        // The host's current value for each control starts at that control's default.
        EXPECT_EQ(host.ControlValue(stereo, p + 2), info.defaultRaw);
    }
    // The logarithmic frequency starts at its real default of 1000 Hz, not at
    // the linear reading of it (which would be 0.049 of the way).
    const RTASControlInfo freq = Control(calls, stereo, 2 + TestRTASProduct::kFreq);
    const IFxParameter* param = product->ParamAt(TestRTASProduct::kFreq);
    EXPECT_NEAR(param->ValueFromNormalized(IFxRTAS::NormalisedFromRaw(freq.defaultRaw)), 1000.0, 1e-6);
    // On the 20 to 20000 Hz log law, 1000 Hz sits at log(1000/20) / log(20000/20) = log 50 / log
    // 1000, about 0.566.
    EXPECT_NEAR(IFxRTAS::NormalisedFromRaw(freq.defaultRaw), std::log(50.0) / std::log(1000.0), 1e-9);

    RTASControlInfo info{};
    info.structSize = sizeof info;
    EXPECT_EQ(calls->ControlInfo(stereo, 0, &info), RTAS_ERR_UNKNOWN_CONTROL);
    EXPECT_EQ(calls->ControlInfo(stereo, 2 + kParamControls, &info), RTAS_ERR_UNKNOWN_CONTROL);
}

TEST_F(RTASProcess, HostRawValuesSetTheParametersFromEitherEnd) {
    TestRTASProduct* product = Product(stereo);
    IGraphics* graphics = Process(stereo)->PlugGraphics();
    ASSERT_NE(graphics, nullptr);
    // Raw values map linearly from INT32_MIN at 0 to INT32_MAX at 1, so raw 0 lands at 2147483648
    // / 4294967295, about 0.5000000001.
    const double justAboveHalf = 2147483648.0 / 4294967295.0;
    for (int32_t p = 0; p < kParamControls; ++p) {
        SCOPED_TRACE(p);
        const IFxParameter* param = product->ParamAt(p);
        const struct {
            int32_t raw;
            double normalised;
        } cases[] = {{INT32_MIN, 0.0}, {0, justAboveHalf}, {INT32_MAX, 1.0}};
        for (const auto& c : cases) {
            product->events.clear();
            ASSERT_EQ(calls->SetControlValue(stereo, p + 2, c.raw), RTAS_OK);
            EXPECT_EQ(host.ControlValue(stereo, p + 2), c.raw);
            EXPECT_EQ(param->Value(), param->ValueFromNormalized(c.normalised)) << c.raw;
            // Each host set gives exactly one change event, for that parameter only.
            EXPECT_EQ(product->events, std::vector<std::string>{"changed " + std::to_string(p)});
            // The knobs of Gain and Freq (controls 1 and 2) showed the host's
            // value before the product heard of it.
            if (p <= TestRTASProduct::kFreq) {
                EXPECT_EQ(product->editorValueAtChange, c.normalised);
                // Editor control 1 + p is the knob bound to parameter p.
                EXPECT_EQ(graphics->ControlAt(1 + p)->Bindings().Value(0), c.normalised);
            }
            if (c.raw == INT32_MIN) {
                // The tolerance scales with the size of Max, so it works for ranges in dB and in
                // Hz alike.
                EXPECT_NEAR(param->Value(), param->Min(), 1e-9 * std::fabs(param->Max()));
            }
        }
        // The last case set INT32_MAX, so each parameter ends at its maximum.
        EXPECT_NEAR(param->Value(), param->Max(), 1e-9 * std::fabs(param->Max()));
    }
    // Setting the parameter straight to its minimum first shows that the host's set still reaches
    // the product: the linear gain follows -24 dB as 10^(-24/20), about 0.063.
    product->ParamAt(TestRTASProduct::kGain)->SetFromNormalized(0.0);
    ASSERT_EQ(calls->SetControlValue(stereo, 2, INT32_MIN), RTAS_OK);
    EXPECT_EQ(product->ParamAt(TestRTASProduct::kGain)->Value(), -24.0);
    EXPECT_DOUBLE_EQ(product->Gain(), std::pow(10.0, -24.0 / 20.0));
}

// The host reads a control's value as the parameter shows it, on the
// parameter's own law, with its display texts and unit; the master bypass
// keeps the library's texts. Asking changes nothing.
TEST_F(RTASProcess, TheHostReadsEachValueAsTheParameterShowsIt) {
    // Reads the raw default of parameter param, so those cases hit the parameter's default
    // exactly.
    const auto defaultOf = [&](int32_t param) { return Control(calls, stereo, param + 2).defaultRaw; };
    const struct {
        int32_t control;
        int32_t raw;
        const char* text;
    } cases[] = {
        {2 + TestRTASProduct::kGain, INT32_MIN, "-24.0 dB"},
        {2 + TestRTASProduct::kGain, INT32_MAX, "+24.0 dB"},
        {2 + TestRTASProduct::kFreq, INT32_MIN, "20 Hz"},
        {2 + TestRTASProduct::kFreq, defaultOf(TestRTASProduct::kFreq), "1000 Hz"},
        {2 + TestRTASProduct::kFreq, INT32_MAX, "20000 Hz"},
        {2 + TestRTASProduct::kSwitch, INT32_MIN, "Off"},
        {2 + TestRTASProduct::kSwitch, 0, "On"},  // just above half way
        {2 + TestRTASProduct::kLocked, defaultOf(TestRTASProduct::kLocked), "0.25 %"},
        {1, 0, "off"},
        {1, 1, "on"},
    };
    TestRTASProduct* product = Product(stereo);
    std::vector<double> before;
    // A snapshot of every parameter, to show that asking for texts changes no value.
    for (int32_t p = 0; p < kParamControls; ++p) before.push_back(product->ParamAt(p)->Value());
    product->events.clear();
    for (const auto& c : cases) {
        char text[64] = "";
        ASSERT_EQ(calls->ControlValueText(stereo, c.control, c.raw, text, sizeof text), RTAS_OK);
        EXPECT_STREQ(text, c.text) << "control " << c.control << " at " << c.raw;
    }
    // After all lookups, every value matches the snapshot and neither the product nor the host
    // heard anything.
    for (int32_t p = 0; p < kParamControls; ++p) EXPECT_EQ(product->ParamAt(p)->Value(), before[size_t(p)]);
    EXPECT_TRUE(product->events.empty());
    EXPECT_TRUE(host.events.empty());
}

TEST_F(RTASProcess, TheMasterBypassLeavesTheParametersAlone) {
    TestRTASProduct* product = Product(stereo);
    std::vector<double> before;
    for (int32_t p = 0; p < kParamControls; ++p) before.push_back(product->ParamAt(p)->Value());
    product->events.clear();
    // Raw 1 turns the bypass on; the product sees it as bypassed, not as a parameter change.
    ASSERT_EQ(calls->SetControlValue(stereo, 1, 1), RTAS_OK);
    RTASInstanceInfo info{};
    info.structSize = sizeof info;
    ASSERT_EQ(calls->InstanceInfo(stereo, &info), RTAS_OK);
    EXPECT_EQ(info.bypassed, 1);
    EXPECT_TRUE(product->Bypassed());
    EXPECT_TRUE(product->events.empty());
    for (int32_t p = 0; p < kParamControls; ++p) EXPECT_EQ(product->ParamAt(p)->Value(), before[size_t(p)]);
    // A discrete value beyond its range is limited to it.
    ASSERT_EQ(calls->SetControlValue(stereo, 1, 5), RTAS_OK);
    EXPECT_EQ(host.ControlValue(stereo, 1), 1);
    ASSERT_EQ(calls->SetControlValue(stereo, 1, -5), RTAS_OK);
    EXPECT_EQ(host.ControlValue(stereo, 1), 0);
    // The value clamped to 0 turned the bypass back off.
    EXPECT_FALSE(product->Bypassed());
    // Control 0 and anything past the last parameter control are unknown.
    EXPECT_EQ(calls->SetControlValue(stereo, 0, 0), RTAS_ERR_UNKNOWN_CONTROL);
    EXPECT_EQ(calls->SetControlValue(stereo, 99, 0), RTAS_ERR_UNKNOWN_CONTROL);
}

TEST_F(RTASProcess, AnswersWhichControlsTheHostMayAutomate) {
    const struct {
        int32_t control;
        int16_t automatable;
    } cases[] = {
        {1, 1}, {2 + TestRTASProduct::kGain, 1}, {2 + TestRTASProduct::kSwitch, 1}, {2 + TestRTASProduct::kLocked, 0}};
    for (const auto& c : cases) {
        int16_t answer = -1;
        ASSERT_EQ(calls->ControlCanAutomate(stereo, c.control, &answer), RTAS_OK);
        EXPECT_EQ(answer, c.automatable) << c.control;
    }
    int16_t answer = -1;
    EXPECT_EQ(calls->ControlCanAutomate(stereo, 0, &answer), RTAS_ERR_UNKNOWN_CONTROL);
    // A null answer pointer is refused as a bad argument.
    EXPECT_EQ(calls->ControlCanAutomate(stereo, 1, nullptr), RTAS_ERR_BAD_ARGUMENT);
}

TEST_F(RTASProcess, MonoInstancesFindTheirProductThroughTheStereoCode) {
    RTASInstance* mono = host.Create(kMonoType, 48000);
    ASSERT_NE(mono, nullptr);
    // The mono type has no product code of its own; its process is still built with a plug.
    IFxNoUIProcessRTAS* process = Process(mono);
    ASSERT_NE(process->RTASPlug(), nullptr);
    EXPECT_EQ(process->ProcessTypeCode(), kMonoType);
    EXPECT_EQ(process->RTASPlug()->InputCount(), 1);
    EXPECT_EQ(process->RTASPlug()->OutputCount(), 1);
    EXPECT_TRUE(process->RTASPlug()->InputLine(0)->connected);
    EXPECT_FALSE(process->RTASPlug()->InputLine(1)->connected);
    EXPECT_FALSE(process->RTASPlug()->OutputLine(1)->connected);
    // The host's sample rate reached the product while the controls were built.
    EXPECT_EQ(process->RTASPlug()->SampleRate(), 48000.0);
    const std::vector<std::string>& events = Product(mono)->events;
    EXPECT_NE(std::find(events.begin(), events.end(), "rate 48000"), events.end());
    // A rate the product already has is not announced again.
    EXPECT_EQ(std::count(Product(stereo)->events.begin(), Product(stereo)->events.end(), "rate 44100"), 0);

    // Entries start at 7 and clip flags at 1, so entries the module leaves untouched show.
    int32_t values[4] = {7, 7, 7, 7};
    char clips[4] = {1, 1, 1, 1};
    int32_t channels = 0;
    ASSERT_EQ(calls->GetMeters(mono, values, clips, 4, &channels), RTAS_OK);
    // Mono writes one meter entry, zeroed, and leaves the rest.
    EXPECT_EQ(channels, 1);
    EXPECT_EQ(values[0], 0);
    EXPECT_EQ(clips[0], 0);
    EXPECT_EQ(values[1], 7);
    ASSERT_EQ(calls->GetMeters(stereo, values, clips, 4, &channels), RTAS_OK);
    EXPECT_EQ(channels, 2);
    // Stereo writes two entries and leaves the third, and its clip flag, as they were.
    EXPECT_EQ(std::vector<int32_t>(values, values + 3), (std::vector<int32_t>{0, 0, 7}));
    EXPECT_EQ(std::vector<char>(clips, clips + 3), (std::vector<char>{0, 0, 1}));
}

TEST_F(RTASProcess, TakesTheBlockSizeFromTheHostsQuantumOnlyWhenTheHostHasOne) {
    // The fixture's host gives no quantum, so the block size is 32.
    EXPECT_EQ(Process(stereo)->ProcessBlockSize(), 32);
    EXPECT_EQ(Process(stereo)->RTASPlug()->BlockSize(), 32);
    // A non-zero answer sends the glue to DAE.DLL; natively there is none (32).
    host.quantumAnswer = 1;
    RTASInstance* other = host.Create(kStereoType);
    ASSERT_NE(other, nullptr);
    // The quantum is asked for exactly once, while the new instance is built.
    EXPECT_EQ(host.EventsStartingWith("query"), std::vector<std::string>{"query vqta"});
#ifdef _WIN32
    // Beside the Windows test program lies a stand-in DAE.DLL that reports 256.
    EXPECT_EQ(Process(other)->ProcessBlockSize(), 256);
    EXPECT_EQ(Process(other)->RTASPlug()->BlockSize(), 256);
#else
    EXPECT_EQ(Process(other)->ProcessBlockSize(), 32);
#endif
    // A zero quantum also gives 32.
    EXPECT_EQ(IFxNoUIProcessRTAS::HostBlockSize(0), 32);
}

TEST_F(RTASProcess, TheWrapperAnswersTheHostQueriesItCannotServe) {
    IFxRTAS* plug = Process(stereo)->RTASPlug();
    // The plug's owner is the process itself, through its ITemplateProcess side.
    EXPECT_EQ(plug->Owner(), static_cast<ITemplateProcess*>(Process(stereo)));
    // Transport queries get neutral answers: position 0, tempo 0, not playing.
    EXPECT_EQ(plug->HostSamplePosition(), 0);
    EXPECT_EQ(plug->HostTempo(), 0.0);
    EXPECT_EQ(plug->HostMusicalPosition(), 0.0);
    EXPECT_FALSE(plug->HostIsPlaying());
    int32_t numerator = 7;
    int32_t denominator = 9;
    // The time signature is left untouched, so the caller's 7 and 9 remain.
    plug->HostTimeSignature(&numerator, &denominator);
    EXPECT_EQ(numerator, 7);
    EXPECT_EQ(denominator, 9);
    // "Pro Tools" matches no entry of the host table.
    EXPECT_EQ(plug->HostKind(), 0);
    plug->ReportLatency(512);
    // A reported latency is not kept; Latency still answers 0.
    EXPECT_EQ(plug->Latency(), 0);
    ITimedMidiMessage message;
    // MIDI output is refused, singly or in a batch.
    EXPECT_FALSE(plug->EmitMidiMessage(&message));
    EXPECT_FALSE(plug->EmitMidiMessages(&message, 1));
    plug->BindGraphics(nullptr);
    // Binding null graphics leaves the existing graphics in place.
    EXPECT_NE(plug->Graphics(), nullptr);
}

TEST_F(RTASProcess, InstanceHandlesAndArgumentsAreChecked) {
    int32_t count = 0;
    // A null instance is refused before any argument is looked at.
    EXPECT_EQ(calls->ControlCount(nullptr, &count), RTAS_ERR_NO_INSTANCE);
    uint32_t foreign[16] = {};
    // A zero-filled buffer the module never made is refused as an instance, for queries and for
    // deletion alike.
    EXPECT_EQ(calls->ControlCount(reinterpret_cast<RTASInstance*>(foreign), &count), RTAS_ERR_NO_INSTANCE);
    EXPECT_EQ(calls->DeleteInstance(reinterpret_cast<RTASInstance*>(foreign)), RTAS_ERR_NO_INSTANCE);
    // A null output pointer on a real instance is a bad argument, not a missing instance.
    EXPECT_EQ(calls->ControlCount(stereo, nullptr), RTAS_ERR_BAD_ARGUMENT);
    RTASInstance* instance = nullptr;
    // Sample rates of 0 and 2000000 are both refused.
    EXPECT_EQ(calls->CreateInstance(kStereoType, nullptr, 0, &instance), RTAS_ERR_BAD_ARGUMENT);
    EXPECT_EQ(calls->CreateInstance(kStereoType, nullptr, 2000000, &instance), RTAS_ERR_BAD_ARGUMENT);
    // An unknown type code is refused even with valid arguments.
    EXPECT_EQ(calls->CreateInstance(FourCC("none"), nullptr, 44100, &instance), RTAS_ERR_UNKNOWN_TYPE);
    EXPECT_EQ(calls->CreateInstance(kStereoType, nullptr, 44100, nullptr), RTAS_ERR_BAD_ARGUMENT);
    char text[16];
    EXPECT_EQ(calls->ControlValueText(stereo, 1, 1, text, sizeof text), RTAS_OK);
    EXPECT_STREQ(text, "on");
    EXPECT_EQ(calls->ControlValueText(stereo, 2, INT32_MAX, text, sizeof text), RTAS_OK);
    EXPECT_STREQ(text, "+24.0 dB");
    // A zero-length text buffer is refused.
    EXPECT_EQ(calls->ControlValueText(stereo, 2, 0, text, 0), RTAS_ERR_BAD_ARGUMENT);
    // Highlighting is accepted for a real control and refused for an unknown one.
    EXPECT_EQ(calls->HighlightControl(stereo, 2, 1, 3), RTAS_OK);
    EXPECT_EQ(calls->HighlightControl(stereo, 42, 1, 3), RTAS_ERR_UNKNOWN_CONTROL);
}

}  // namespace
