// A shipped product (the equaliser or the compressor, chosen by the build of
// this program) as its RTAS module serves it, driven through the module's
// entry points natively: types, controls at both ends of every parameter,
// defaults on each parameter's own law, rendering with the master bypass,
// an editor gesture, and chunks restored byte for byte into a new instance.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "core/IFxMaker.h"
#include "editor/IGraphics.h"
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
