// A shipped product (the equaliser or the compressor, chosen by the build of
// this program) as its RTAS module serves it, driven through the module's
// entry points natively: types, controls at both ends of every parameter,
// defaults on each parameter's own law, the texts the host reads for them,
// rendering with the master bypass, an editor gesture, and chunks restored
// byte for byte into a new instance.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "core/IFxMaker.h"
#include "editor/IGraphics.h"
#include "editor/ITextControl.h"
#include "editor/ITextStyle.h"
#include "platform/Platform.h"
#include "rtas/IFxNoUIProcess.h"
#include "rtas/library/PlugInModule.h"
#include "tools/rtashost/RTASHost.h"

namespace {

constexpr uint32_t kCode = TOLVENAR_RTAS_PRODUCT_CODE;
constexpr uint32_t kControlsState = FourCC("elck");

class RTASProduct : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetNativeRegistryString(platform::RegistryRoot::LocalMachine, maker::kRegistryKey,
                                          maker::kRegistryValueName, TOLVENAR_INSTALL_DIR);
        RTASModuleEntries entries;
        entries.open = WinPlugInOpen;
        entries.newPlugIn = NewPlugIn;
        entries.routines = PI_GetRoutineDescriptor;
        entries.close = WinPlugInClose;
        host.reset(new RTASHost(entries));
        ASSERT_EQ(host->Open(), RTAS_OK);
        calls = host->Calls();
        stereo = host->Create(kCode, 48000);
        ASSERT_NE(stereo, nullptr);
        ASSERT_NE(Plug(stereo), nullptr);
        host->ClearEvents();
    }
    void TearDown() override { host->Close(); }

    static IFxRTAS* Plug(RTASInstance* instance) {
        auto* process = dynamic_cast<IFxNoUIProcessRTAS*>(plugin_module::ProcessOf(instance));
        return process != nullptr ? process->RTASPlug() : nullptr;
    }
    int32_t Params() { return Plug(stereo)->NumParams(); }

    std::unique_ptr<RTASHost> host;
    const RTASModuleCalls* calls = nullptr;
    RTASInstance* stereo = nullptr;
};

TEST_F(RTASProduct, DeclaresItsMonoAndStereoTypes) {
    int32_t count = 0;
    ASSERT_EQ(calls->TypeCount(&count), RTAS_OK);
    ASSERT_EQ(count, 2);
    for (int32_t i = 0; i < 2; ++i) {
        RTASTypeInfo info{};
        info.structSize = sizeof info;
        ASSERT_EQ(calls->TypeInfo(i, &info), RTAS_OK);
        EXPECT_EQ(info.typeCode, i == 0 ? kCode + 1 : kCode);
        EXPECT_STREQ(info.name, TOLVENAR_RTAS_PRODUCT_NAME);
        EXPECT_EQ(info.category, uint32_t(TOLVENAR_RTAS_PRODUCT_CATEGORY));
        EXPECT_EQ(info.inputChannels, i + 1);
    }
    RTASInstance* mono = host->Create(kCode + 1, 44100);
    ASSERT_NE(mono, nullptr);
    EXPECT_NE(Plug(mono), nullptr);
}

TEST_F(RTASProduct, EveryParameterFollowsItsControlFromEndToEnd) {
    IFxRTAS* plug = Plug(stereo);
    int32_t controls = 0;
    ASSERT_EQ(calls->ControlCount(stereo, &controls), RTAS_OK);
    ASSERT_EQ(controls, Params() + 1);
    for (int32_t p = 0; p < Params(); ++p) {
        SCOPED_TRACE(plug->ParamAt(p)->Name());
        const IFxParameter* param = plug->ParamAt(p);
        RTASControlInfo info{};
        info.structSize = sizeof info;
        ASSERT_EQ(calls->ControlInfo(stereo, p + 2, &info), RTAS_OK);
        // The control starts where the parameter's own law puts its default.
        EXPECT_NEAR(IFxRTAS::NormalisedFromRaw(info.defaultRaw), param->AsNormalized(param->Default()), 1e-9);
        for (int32_t raw : {INT32_MIN, INT32_MAX, 0, info.defaultRaw}) {
            ASSERT_EQ(calls->SetControlValue(stereo, p + 2, raw), RTAS_OK);
            EXPECT_EQ(param->Value(), param->ValueFromNormalized(IFxRTAS::NormalisedFromRaw(raw))) << raw;
        }
        // The ends of the control are the ends of the parameter, both ways.
        const double tolerance = 1e-9 * std::max(std::fabs(param->Min()), std::fabs(param->Max()));
        const struct {
            int32_t raw;
            double value;
        } ends[] = {{INT32_MIN, param->Min()}, {INT32_MAX, param->Max()}};
        for (const auto& end : ends) {
            ASSERT_EQ(calls->SetControlValue(stereo, p + 2, end.raw), RTAS_OK);
            EXPECT_NEAR(param->Value(), end.value, tolerance) << end.raw;
            host->ClearEvents();
            plug->ReportParamToHost(p, param->AsNormalized(end.value));
            const std::vector<std::string> expected =
                param->IsAutomatable() ? std::vector<std::string>{"set " + std::to_string(p + 2) + " " +
                                                                   std::to_string(end.raw)}
                                       : std::vector<std::string>{};
            EXPECT_EQ(host->EventsStartingWith("set"), expected) << end.raw;
        }
        ASSERT_EQ(calls->SetControlValue(stereo, p + 2, info.defaultRaw), RTAS_OK);
    }
    EXPECT_TRUE(host->EventsStartingWith("answer").empty());
}

// The caption of the editor bound to a parameter, or null.
ICaptionControl* CaptionOf(IGraphics* graphics, int32_t param) {
    for (int32_t i = 0; i < graphics->NumControls(); ++i) {
        auto* caption = dynamic_cast<ICaptionControl*>(graphics->ControlAt(i));
        if (caption != nullptr && caption->Bindings().ResolveParamIndex(0) == param) return caption;
    }
    return nullptr;
}

// Where on its control a check puts a parameter.
enum At { kBottom, kDefault, kTop };

int32_t RawAt(At at, const RTASControlInfo& info) {
    return at == kBottom ? INT32_MIN : at == kTop ? INT32_MAX : info.defaultRaw;
}

// What the host reads for the parameters the shipped layouts give no caption.
const struct {
    uint32_t product;
    int32_t param;
    At at;
    const char* text;
} kUncaptionedTexts[] = {
    {FourCC("tvcp"), 7, kBottom, "Input"},  // meter source
    {FourCC("tvcp"), 7, kDefault, "Output"},
    {FourCC("tvcp"), 7, kTop, "Output"},
};

const char* UncaptionedText(int32_t param, At at) {
    for (const auto& c : kUncaptionedTexts)
        if (c.product == kCode && c.param == param && c.at == at) return c.text;
    return nullptr;
}

// At both ends and at its default, each control reads to the host as the
// editor's caption reads once the host has set the control there, or where
// the layout has no caption as stated above. The text is asked for while the
// control is elsewhere: a host asks for any value.
TEST_F(RTASProduct, EveryControlReadsToTheHostAsTheEditorShowsIt) {
    IFxRTAS* plug = Plug(stereo);
    IGraphics* graphics = EditorGraphics(plug);
    ASSERT_NE(graphics, nullptr);
    for (int32_t p = 0; p < Params(); ++p) {
        SCOPED_TRACE(plug->ParamAt(p)->Name());
        RTASControlInfo info{};
        info.structSize = sizeof info;
        ASSERT_EQ(calls->ControlInfo(stereo, p + 2, &info), RTAS_OK);
        ICaptionControl* caption = CaptionOf(graphics, p);
        for (At at : {kBottom, kDefault, kTop}) {
            const int32_t raw = RawAt(at, info);
            ASSERT_EQ(calls->SetControlValue(stereo, p + 2, raw == INT32_MAX ? INT32_MIN : INT32_MAX), RTAS_OK);
            char hostText[64] = "";
            ASSERT_EQ(calls->ControlValueText(stereo, p + 2, raw, hostText, sizeof hostText), RTAS_OK);

            ASSERT_EQ(calls->SetControlValue(stereo, p + 2, raw), RTAS_OK);
            std::string shown;
            if (caption != nullptr) {
                ASSERT_TRUE(caption->ShowsUnits());
                caption->Render(graphics);
                shown = caption->Text();
            } else {
                const char* stated = UncaptionedText(p, at);
                ASSERT_NE(stated, nullptr) << "no text stated for parameter " << p << " at " << raw;
                shown = stated;
            }
            EXPECT_FALSE(shown.empty()) << raw;
            EXPECT_EQ(hostText, shown) << raw;
        }
        ASSERT_EQ(calls->SetControlValue(stereo, p + 2, info.defaultRaw), RTAS_OK);
    }
}

// A control's default comes back from the host's raw value a hair off the
// parameter's default (a gain's 0 dB as a few billionths of a dB). The host
// reads it, and the editor shows it once the host has set the control there
// (as when a session is reopened), as the editor's caption shows the default
// of a new instance. Where the layout has no caption, a caption made here
// with units reads the parameter.
TEST_F(RTASProduct, EveryControlAtItsDefaultReadsAsTheEditorShowsTheDefault) {
    IFxRTAS* plug = Plug(stereo);
    IGraphics* graphics = EditorGraphics(plug);
    ASSERT_NE(graphics, nullptr);
    const ITextStyle style(nullptr, nullptr, 13, ITextStyle::kNormal, ITextStyle::kCentre, 0);
    int32_t offDefault = 0;
    for (int32_t p = 0; p < Params(); ++p) {
        const IFxParameter* param = plug->ParamAt(p);
        SCOPED_TRACE(param->Name());
        ASSERT_EQ(param->Value(), param->Default());
        RTASControlInfo info{};
        info.structSize = sizeof info;
        ASSERT_EQ(calls->ControlInfo(stereo, p + 2, &info), RTAS_OK);
        ICaptionControl own(plug, IArea{0, 0, 400, 16}, p, style, true);
        ICaptionControl* caption = CaptionOf(graphics, p);
        if (caption == nullptr) caption = &own;
        caption->Render(graphics);
        const std::string atDefault = caption->Text();
        EXPECT_FALSE(atDefault.empty());

        char hostText[64] = "";
        ASSERT_EQ(calls->ControlValueText(stereo, p + 2, info.defaultRaw, hostText, sizeof hostText), RTAS_OK);
        EXPECT_EQ(hostText, atDefault);

        ASSERT_EQ(calls->SetControlValue(stereo, p + 2, info.defaultRaw), RTAS_OK);
        if (param->Value() != param->Default()) ++offDefault;
        caption->Render(graphics);
        EXPECT_EQ(caption->Text(), atDefault) << "at " << param->Value();
    }
    EXPECT_GT(offDefault, 0);  // the check above met values a hair off
}

// What a user reads in the host at a few telling places: switches and the
// filters' "Off" by their names, logarithmic and curved parameters by their
// real values with units.
TEST_F(RTASProduct, TellingValuesReadAsTheyMean) {
    const struct {
        uint32_t product;
        int32_t param;
        At at;
        const char* text;
    } cases[] = {
        {FourCC("tveq"), 0, kBottom, "Off"},       // high-pass
        {FourCC("tveq"), 0, kTop, "6400 Hz"},
        {FourCC("tveq"), 1, kDefault, "100 Hz"},   // low shelf
        {FourCC("tveq"), 2, kDefault, "0 dB"},
        {FourCC("tveq"), 3, kDefault, "400 Hz"},   // band 1
        {FourCC("tveq"), 3, kTop, "18000 Hz"},
        {FourCC("tveq"), 4, kDefault, "0 dB"},     // band 1 gain
        {FourCC("tveq"), 5, kBottom, "0.67"},      // band 1 Q
        {FourCC("tveq"), 5, kDefault, "1.00"},
        {FourCC("tveq"), 6, kDefault, "2500 Hz"},  // band 2
        {FourCC("tveq"), 7, kDefault, "0 dB"},
        {FourCC("tveq"), 9, kBottom, "100 Hz"},    // low-pass
        {FourCC("tveq"), 9, kTop, "Off"},
        {FourCC("tveq"), 9, kDefault, "Off"},
        {FourCC("tveq"), 10, kDefault, "8000 Hz"}, // high shelf
        {FourCC("tveq"), 11, kDefault, "0 dB"},
        {FourCC("tveq"), 12, kBottom, "-12.0 dB"}, // output
        {FourCC("tveq"), 12, kDefault, "0 dB"},
        {FourCC("tveq"), 12, kTop, "+12.0 dB"},
        {FourCC("tvcp"), 0, kDefault, "0 dB"},      // input gain
        {FourCC("tvcp"), 1, kDefault, "-10.0 dB"},  // threshold
        {FourCC("tvcp"), 2, kBottom, "1.5 : 1"},    // ratio
        {FourCC("tvcp"), 2, kTop, "50.0 : 1"},
        {FourCC("tvcp"), 3, kBottom, "Fast"},       // attack
        {FourCC("tvcp"), 3, kTop, "Slow"},
        {FourCC("tvcp"), 4, kDefault, "0.50"},      // release
        {FourCC("tvcp"), 4, kTop, "4.00"},
        {FourCC("tvcp"), 5, kBottom, "Off"},        // auto release
        {FourCC("tvcp"), 5, kTop, "On"},
        {FourCC("tvcp"), 7, kBottom, "Input"},      // meter source
        {FourCC("tvcp"), 7, kDefault, "Output"},
        {FourCC("tvcp"), 8, kBottom, "Dry"},        // mix
        {FourCC("tvcp"), 8, kDefault, "Wet"},
    };
    int32_t checked = 0;
    for (const auto& c : cases) {
        if (c.product != kCode) continue;
        RTASControlInfo info{};
        info.structSize = sizeof info;
        ASSERT_EQ(calls->ControlInfo(stereo, c.param + 2, &info), RTAS_OK);
        const int32_t raw = RawAt(c.at, info);
        char text[64] = "";
        ASSERT_EQ(calls->ControlValueText(stereo, c.param + 2, raw, text, sizeof text), RTAS_OK);
        EXPECT_STREQ(text, c.text) << "parameter " << c.param << " at " << raw;
        ++checked;
    }
    EXPECT_GT(checked, 10);
}

TEST_F(RTASProduct, RendersAndBypassesBothLayouts) {
    RTASInstance* mono = host->Create(kCode + 1, 48000);
    ASSERT_NE(mono, nullptr);
    for (RTASInstance* instance : {mono, stereo}) {
        RTASInstanceInfo info{};
        info.structSize = sizeof info;
        ASSERT_EQ(calls->InstanceInfo(instance, &info), RTAS_OK);
        const int32_t channels = info.outputChannels;
        std::vector<std::vector<float>> in(size_t(channels), std::vector<float>(32));
        std::vector<std::vector<float>> out(size_t(channels), std::vector<float>(32));
        std::vector<float*> inPointers, outPointers;
        for (int32_t c = 0; c < channels; ++c) {
            for (int32_t i = 0; i < 32; ++i) in[size_t(c)][size_t(i)] = 0.3f * std::sin(0.2f * float(i + c));
            inPointers.push_back(in[size_t(c)].data());
            outPointers.push_back(out[size_t(c)].data());
        }
        auto render = [&] {
            return calls->Render(instance, inPointers.data(), channels, outPointers.data(), channels, 32);
        };
        for (int block = 0; block < 20; ++block) ASSERT_EQ(render(), RTAS_OK);
        for (const auto& channel : out)
            for (float sample : channel) ASSERT_TRUE(std::isfinite(sample));
        ASSERT_EQ(calls->SetControlValue(instance, 1, 1), RTAS_OK);
        ASSERT_EQ(render(), RTAS_OK);
        ASSERT_EQ(render(), RTAS_OK);
        EXPECT_EQ(out, in) << channels;
    }
}

TEST_F(RTASProduct, AnEditorGestureOnTheOutputGainReachesTheHost) {
    IGraphics* graphics = EditorGraphics(Plug(stereo));
    ASSERT_NE(graphics, nullptr);
    const int32_t control = TOLVENAR_RTAS_GAIN_PARAM + 2;
    int32_t x = -1, y = -1;
    for (int32_t py = 0; py < graphics->Height() && x < 0; py += 2) {
        for (int32_t px = 0; px < graphics->Width() && x < 0; px += 2) {
            int32_t found = 0;
            calls->ControlAtPoint(stereo, int32_t(uint32_t(px) << 16 | uint32_t(py)), &found);
            if (found == control) x = px + 4, y = py + 4;
        }
    }
    ASSERT_GE(x, 0);
    const IMouseKeys keys{1, 0, 0, 0, 0};
    graphics->DispatchPress(x, y, &keys);
    for (int step = 1; step <= 4; ++step) graphics->DispatchDrag(x, y - 5 * step, &keys);
    graphics->DispatchRelease(x, y - 20);
    const std::vector<std::string>& events = host->events;
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front(), "touch " + std::to_string(control));
    EXPECT_EQ(events.back(), "release " + std::to_string(control));
    for (size_t i = 1; i + 1 < events.size(); ++i) EXPECT_EQ(events[i].rfind("set " + std::to_string(control), 0), 0u);
    const IFxParameter* gain = Plug(stereo)->ParamAt(TOLVENAR_RTAS_GAIN_PARAM);
    EXPECT_GT(gain->Value(), gain->Default());
}

// A steady tone through a stereo instance, one period in every block of 32
// frames at 48 kHz, quiet enough that the compressor leaves it alone.
class ToneThrough {
public:
    static constexpr int32_t kFrames = 32;
    static constexpr double kAmplitude = 0.01;
    static constexpr int32_t kTwoSeconds = 3000;  // blocks

    ToneThrough(const RTASModuleCalls* calls, RTASInstance* instance) : calls_(calls), instance_(instance) {
        for (int32_t i = 0; i < kFrames; ++i)
            tone_[size_t(i)] = float(kAmplitude * std::sin(2.0 * 3.14159265358979323846 * i / kFrames));
    }
    // The level of the next block in dB.
    double PlayBlock() {
        std::array<std::array<float, kFrames>, 2> in{tone_, tone_}, out{};
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        EXPECT_EQ(calls_->Render(instance_, inputs, 2, outputs, 2, kFrames), RTAS_OK);
        double sum = 0.0;
        for (float sample : out[0]) sum += double(sample) * sample;
        return 10.0 * std::log10(sum / kFrames + 1e-30);
    }
    // The level two seconds on, when every glide has ended.
    double SteadyLevel() {
        double level = 0.0;
        for (int32_t block = 0; block < kTwoSeconds; ++block) level = PlayBlock();
        return level;
    }
    static double ToneLevel() { return 20.0 * std::log10(kAmplitude / std::sqrt(2.0)); }

private:
    const RTASModuleCalls* calls_;
    RTASInstance* instance_;
    std::array<float, kFrames> tone_{};
};

// What the host sets before the first block, by a control or by restoring a
// session, is heard from the first block on; once audio has run, a change of
// the output gain glides.
TEST_F(RTASProduct, TheFirstBlockPlaysAtTheLevelTheHostSetAndLaterChangesGlide) {
    const int32_t control = TOLVENAR_RTAS_GAIN_PARAM + 2;
    const IFxParameter* gain = Plug(stereo)->ParamAt(TOLVENAR_RTAS_GAIN_PARAM);
    ASSERT_GE(gain->Max() - gain->Default(), 10.0);
    ASSERT_EQ(calls->SetControlValue(stereo, control, INT32_MAX), RTAS_OK);
    const std::vector<uint8_t> session = host->SaveChunk(stereo, kControlsState);
    ASSERT_FALSE(session.empty());

    RTASInstance* restored = host->Create(kCode, 48000);
    ASSERT_NE(restored, nullptr);
    ASSERT_EQ(host->RestoreChunk(restored, kControlsState, session), RTAS_OK);
    for (RTASInstance* instance : {stereo, restored}) {
        SCOPED_TRACE(instance == stereo ? "the host's control" : "a restored session");
        ToneThrough tone(calls, instance);
        const double first = tone.PlayBlock();
        const double steady = tone.SteadyLevel();
        EXPECT_NEAR(steady - ToneThrough::ToneLevel(), gain->Max(), 0.05);
        EXPECT_NEAR(first, steady, 0.01);
    }

    RTASInstance* playing = host->Create(kCode, 48000);
    ASSERT_NE(playing, nullptr);
    ToneThrough tone(calls, playing);
    const double before = tone.PlayBlock();
    EXPECT_NEAR(before - ToneThrough::ToneLevel(), gain->Default(), 0.05);
    ASSERT_EQ(calls->SetControlValue(playing, control, INT32_MAX), RTAS_OK);
    const double next = tone.PlayBlock();
    EXPECT_GT(next, before);
    EXPECT_LT(next, before + 1.0);  // 180 dB a second: some 0.1 dB a block
    EXPECT_NEAR(tone.SteadyLevel() - ToneThrough::ToneLevel(), gain->Max(), 0.05);
}

TEST_F(RTASProduct, ChunksRestoreEveryControlByteForByte) {
    for (int32_t p = 0; p < Params(); ++p)
        ASSERT_EQ(calls->SetControlValue(stereo, p + 2, int32_t(uint32_t(p + 1) * 0x1F2E3D4Bu)), RTAS_OK);
    int32_t result = 0;
    const std::vector<uint8_t> state = host->SaveChunk(stereo, kControlsState, &result);
    ASSERT_EQ(result, RTAS_OK);
    EXPECT_EQ(state.size(), size_t(56 + 4 + 16 * Params()));
    const std::vector<uint8_t> own = host->SaveChunk(stereo, kCode, &result);
    ASSERT_EQ(result, RTAS_OK);
    EXPECT_EQ(own.size(), 56u);

    RTASInstance* restored = host->Create(kCode, 48000);
    ASSERT_NE(restored, nullptr);
    ASSERT_EQ(host->RestoreChunk(restored, kCode, own), RTAS_OK);
    ASSERT_EQ(host->RestoreChunk(restored, kControlsState, state), RTAS_OK);
    for (int32_t p = 0; p < Params(); ++p) {
        EXPECT_EQ(host->ControlValue(restored, p + 2), host->ControlValue(stereo, p + 2)) << p;
        EXPECT_EQ(Plug(restored)->ParamAt(p)->Value(), Plug(stereo)->ParamAt(p)->Value()) << p;
    }
    EXPECT_EQ(host->SaveChunk(restored, kControlsState), state);
    EXPECT_EQ(host->SaveChunk(restored, kCode), own);
}

}  // namespace
