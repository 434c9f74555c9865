// Tolvenar Compressor as a host gets it: made by the module's registered
// factory from the shipped layout file, on the VST wrapper.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "compressor/CompProduct.h"
#include "compressor/rovane.h"
#include "core/IFxFactory.h"
#include "core/IFxMaker.h"
#include "editor/IMeterControl.h"
#include "tests/support/RecordingEditor.h"
#include "tests/products/ProductTestSupport.h"

namespace {

using P = rovane::Param;
constexpr double kRate = 44100.0;
constexpr int32_t kBlock = 512;
constexpr double kPi = 3.14159265358979323846;

double Shown(double level) { return 20.0 * std::log10(level) / 60.0 + 1.0; }

// What the level meter shows after the given samples from a fresh start: per
// 512 frames the signed peak of both lines (at most 1); the level rises to a
// higher peak at once and falls toward a lower one by 7.5 % of the distance,
// to -80 dB at most.
double LevelShownAfter(const std::vector<double>& left, const std::vector<double>& right) {
    double level = 0.0, peak = 0.0;
    for (size_t i = 0; i < left.size(); ++i) {
        peak = std::min(std::max({peak, left[i], right[i]}), 1.0);
        if ((i + 1) % kBlock != 0) continue;
        level = peak > level ? peak : std::max(level - 0.075 * (level - peak), 0.0001);
        peak = 0.0;
    }
    return Shown(level);
}

class CompProduct : public ::testing::Test {
protected:
    void SetUp() override {
        comp = CreateRegistered<rovane>(comp_product::kProductCode);
        ASSERT_NE(comp, nullptr);
        graphics = EditorGraphics(comp.get());
        ASSERT_NE(graphics, nullptr);
    }

    // The value, then the product hears of it. These tests call the product
    // itself, past the plug-in base, so every change glides.
    void Set(int32_t index, double value) {
        comp->ParamAt(index)->SetValue(value);
        comp->ParamChanged(index);
    }
    double Param(int32_t index) const { return comp->ParamAt(index)->Value(); }
    void Process(std::vector<double>& left, std::vector<double>& right) {
        RunInBlocks(left, right, kBlock, [&](double** lines, int32_t n) { comp->ProcessAudio(lines, lines, n); });
    }
    // The compressor alone, given the product's parameter values as the
    // parameter table says: it plays the same buffers the same way as the
    // product that has not played yet.
    void ProcessAlone(std::vector<double>& left, std::vector<double>& right, IFxEditor* editor = nullptr) {
        CComp alone;
        alone.SetSampleRate(comp->SampleRate());
        alone.SetInputGain(Param(P::kInputGain));
        alone.SetThreshold(Param(P::kThreshold));
        alone.SetRatio(Param(P::kRatio));
        alone.SetAttack(Param(P::kAttack));
        alone.SetRelease(Param(P::kRelease));
        alone.SetTwoStageRelease(Param(P::kTwoStageRelease) != 0.0);
        alone.SetOutputGain(Param(P::kOutputGain));
        alone.SetMix(Param(P::kMix));
        // As in the product before its first block: the values take effect at once.
        alone.SettleGlides();
        const bool afterGain = Param(P::kMeterSource) != 0.0;
        RunInBlocks(left, right, kBlock,
                    [&](double** lines, int32_t n) { alone.Process(lines, nullptr, n, afterGain, editor); });
    }
    double LevelMeterShows() const { return ControlFromEnd(graphics, 1)->Bindings().Value(0); }
    double GainMeterShows() const { return ControlFromEnd(graphics, 0)->Bindings().Value(0); }

    std::unique_ptr<rovane> comp;
    IGraphics* graphics = nullptr;
};

std::vector<double> Tone(int32_t frames, double amplitude, double hz) {
    std::vector<double> tone(static_cast<size_t>(frames), 0.0);
    for (int32_t i = 0; i < frames; ++i) tone[size_t(i)] = amplitude * std::sin(2.0 * kPi * hz * i / kRate);
    return tone;
}

// --- The module and its factory ---

TEST(CompModule, RegistersOneFactoryForItsProduct) {
    IFxFactory* factory = FindPlugFactory(FourCC("tvcp"));
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(FindPlugFactory(FourCC("tveq")), nullptr);
    ASSERT_EQ(PlugRegistryCount(), 1);
    EXPECT_STREQ(PlugRegistryEntry(0)->name, "Tolvenar Compressor");
    EXPECT_EQ(PlugRegistryEntry(0)->productCode, FourCC("tvcp"));
    auto* impl = dynamic_cast<IFxFactoryImpl<rovane>*>(factory);
    ASSERT_NE(impl, nullptr);
    EXPECT_STREQ(impl->RegistryKey(), "Software\\Brenvolta\\Tolvenar");
    EXPECT_STREQ(impl->RegistryValueName(), "InstallDir");
    EXPECT_STREQ(impl->LayoutFileName(), "rovane.xml");
}

// --- Construction ---

TEST_F(CompProduct, HasTheCompressorsIdentity) {
    EXPECT_STREQ(comp->EffectName(), "Tolvenar Compressor");
    EXPECT_STREQ(comp->MakerName(), "Brenvolta");
    EXPECT_EQ(comp->ProductCode(), FourCC("tvcp"));
    EXPECT_EQ(comp->Kind(), IFxBase::kKindDynamics);
    EXPECT_EQ(comp->Version(), 0x104);
    const IFxGuid guid = comp->PluginGuid();
    EXPECT_EQ(guid.words[0], 0xF2AEE70Du);
    EXPECT_EQ(guid.words[1], 0x00DE4F4Eu);
    EXPECT_EQ(guid.words[2], FourCC("WYKO"));
    EXPECT_EQ(guid.words[3], FourCC("tvcp"));
    EXPECT_EQ(comp->NumParams(), int32_t(P::kParamCount));
}

TEST_F(CompProduct, PresentsItsRecordToAVSTHost) {
    ExpectProductRecord(comp.get(), FourCC("tvcp"), int32_t(P::kParamCount));
}

// What the controller-mapping service would read; the connection is off.
TEST_F(CompProduct, AnswersTheMappingServiceWithTheConnectionOff) {
    EXPECT_FALSE(comp->MappingEnabled());
    EXPECT_EQ(comp->ActiveConnection(), nullptr);
    char text[2 * IFxBase::kNameSize + 4];
    comp->WriteFullName(text);
    EXPECT_STREQ(text, "Brenvolta - Tolvenar Compressor");
    comp->WriteEffectKind(text);
    EXPECT_STREQ(text, "FX");
    comp->PluginGuid().ToString(text, sizeof text);
    EXPECT_STREQ(text, "{F2AEE70D-4F4E-00DE-4F4B-595770637674}");
}

TEST_F(CompProduct, TheTwoMetersAreTheLastControlsAndNeverTakeTheMouse) {
    const struct {
        int32_t fromEnd, index, x, y;
    } meters[] = {{1, 10, 101, 46}, {0, 11, 452, 46}};
    for (const auto& m : meters) {
        auto* meter = dynamic_cast<IMeterControl*>(ControlFromEnd(graphics, m.fromEnd));
        ASSERT_NE(meter, nullptr) << m.index;
        EXPECT_EQ(meter->Bindings().ResolveParamIndex(0), m.index);
        EXPECT_EQ(meter->Area().left, m.x);
        EXPECT_EQ(meter->Area().top, m.y);
        EXPECT_TRUE(meter->TargetArea().IsEmpty());
        EXPECT_NE(graphics->ControlIndexAt(m.x + 5, m.y + 5), graphics->NumControls() - 1 - m.fromEnd);
    }
    EXPECT_TRUE(comp->MeterAfterGain());
}

// A new instance is set as its parameters say before the host sends any
// value: the compressor alone, given the parameters, plays the same.
TEST_F(CompProduct, AfterConstructionTheCompressorFollowsTheParameters) {
    const CComp& dsp = comp->Compressor();
    EXPECT_EQ(dsp.GetThreshold(), Param(P::kThreshold));
    EXPECT_EQ(dsp.GetRatio(), Param(P::kRatio));
    EXPECT_EQ(dsp.GetAttack(), Param(P::kAttack));
    EXPECT_EQ(dsp.GetRelease(), Param(P::kRelease));
    EXPECT_EQ(dsp.GetTwoStageRelease(), Param(P::kTwoStageRelease) != 0.0);
    EXPECT_EQ(dsp.GetOutputGain(), Param(P::kOutputGain));
    EXPECT_FALSE(dsp.GetBypass());

    std::vector<double> left = Tone(16384, 0.7, 440.0), right = Tone(16384, 0.5, 660.0);
    std::vector<double> leftAlone = left, rightAlone = right;
    Process(left, right);
    ProcessAlone(leftAlone, rightAlone);
    for (size_t i = 0; i < left.size(); ++i) {
        ASSERT_NEAR(left[i], leftAlone[i], 1e-12) << i;
        ASSERT_NEAR(right[i], rightAlone[i], 1e-12) << i;
    }
}

// --- Signal path ---

TEST_F(CompProduct, ReducesASteadyToneAsTheCompressorAlone) {
    const struct {
        double threshold, ratio;
    } settings[] = {{-10, 1.5}, {-20, 4}, {-30, 4}, {-40, 10}, {-50, 50}};
    for (const auto& s : settings) {
        SCOPED_TRACE(testing::Message() << s.threshold << " dB, " << s.ratio << ":1");
        SetUp();
        Set(P::kThreshold, s.threshold);
        Set(P::kRatio, s.ratio);
        std::vector<double> left = Tone(22050, 0.9, 1000.0), right = left;
        std::vector<double> leftAlone = left, rightAlone = right;
        Process(left, right);
        ProcessAlone(leftAlone, rightAlone);
        double reduced = 0.0;
        for (size_t i = 0; i < left.size(); ++i) {
            ASSERT_NEAR(left[i], leftAlone[i], 1e-12) << i;
            ASSERT_NEAR(right[i], rightAlone[i], 1e-12) << i;
            reduced = std::max(reduced, std::fabs(left[i]));
        }
        EXPECT_LT(reduced, 0.9);  // it compresses
    }
}

// Full scale DC: the static curve's figures, computed apart from the code.
TEST_F(CompProduct, SteadyFullScaleFollowsTheStaticCurve) {
    const struct {
        double threshold, ratio, gainDb;
    } cases[] = {{-10, 1.5, -6.26}, {-10, 4, -9.13}, {-30, 4, -29.32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.threshold << " dB, " << c.ratio << ":1");
        SetUp();
        Set(P::kThreshold, c.threshold);
        Set(P::kRatio, c.ratio);
        Set(P::kMix, 1.0);
        Set(P::kInputGain, 0.0);
        Set(P::kOutputGain, 0.0);
        std::vector<double> left(22050, 1.0), right(22050, 1.0);
        Process(left, right);
        EXPECT_NEAR(Db(left.back()), c.gainDb, 0.02);
        // The reduction meter shows the gain factor.
        EXPECT_NEAR(GainMeterShows(), left.back(), 1e-3);
    }
}

// --- Meters and the meter source ---

TEST_F(CompProduct, TheMeterSourceSwitchesTheLevelMeterAndTheIndex9Controls) {
    const struct {
        double value;
        bool afterGain;
        bool hidden;
    } cases[] = {{1.0, true, true}, {0.0, false, false}, {-1.0, true, false}, {0.5, true, true}};
    ASSERT_FALSE(ControlsBoundTo(graphics, 9).empty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        SetUp();
        Set(P::kThreshold, -50.0);
        Set(P::kRatio, 50.0);
        Set(P::kMeterSource, c.value);
        EXPECT_EQ(comp->MeterAfterGain(), c.afterGain);
        for (IControl* control : ControlsBoundTo(graphics, 9)) EXPECT_EQ(control->IsHidden(), c.hidden);
        // The controls of the switch show its value.
        for (IControl* control : ControlsBoundTo(graphics, P::kMeterSource))
            EXPECT_EQ(control->Bindings().Value(0), comp->ParamAt(P::kMeterSource)->AsNormalized(c.value));

        std::vector<double> left(8192, 0.5), right(8192, 0.5);
        Process(left, right);
        if (c.afterGain) {
            EXPECT_NEAR(LevelMeterShows(), LevelShownAfter(left, right), 1e-9);
            EXPECT_LT(LevelMeterShows(), Shown(0.5) - 0.05);
        } else {
            EXPECT_NEAR(LevelMeterShows(), Shown(0.5), 1e-9);  // the input, after the input gain (0 dB)
        }
    }
}

TEST_F(CompProduct, BothMetersAreDeliveredEvery512Frames) {
    Set(P::kThreshold, -40.0);
    std::vector<double> left = Tone(3 * kBlock - 1, 0.8, 1000.0), right = left;
    std::vector<double> leftAlone = left, rightAlone = right;
    RecordingEditor aloneMeters;
    ProcessAlone(leftAlone, rightAlone, &aloneMeters);
    ASSERT_EQ(aloneMeters.deliveries.size(), 4u);  // two updates of two meters
    // Before the first update the meters show what the editor was built with.
    std::vector<double> first(kBlock - 1), firstRight(kBlock - 1);
    std::copy(left.begin(), left.begin() + kBlock - 1, first.begin());
    std::copy(right.begin(), right.begin() + kBlock - 1, firstRight.begin());
    const double levelBefore = LevelMeterShows(), gainBefore = GainMeterShows();
    Process(first, firstRight);
    EXPECT_EQ(LevelMeterShows(), levelBefore);
    EXPECT_EQ(GainMeterShows(), gainBefore);
    std::vector<double> rest(left.begin() + kBlock - 1, left.end()), restRight(right.begin() + kBlock - 1, right.end());
    Process(rest, restRight);
    const RecordingEditor::Delivery& level = aloneMeters.deliveries[2];
    const RecordingEditor::Delivery& gain = aloneMeters.deliveries[3];
    ASSERT_EQ(level.index, 10);
    ASSERT_EQ(gain.index, 11);
    EXPECT_NEAR(LevelMeterShows(), level.value, 1e-12);
    EXPECT_NEAR(GainMeterShows(), gain.value, 1e-12);
    EXPECT_LT(GainMeterShows(), 0.9);  // reduced
    std::vector<double> played = first, playedRight = firstRight;
    played.insert(played.end(), rest.begin(), rest.end());
    playedRight.insert(playedRight.end(), restRight.begin(), restRight.end());
    EXPECT_NEAR(LevelMeterShows(), LevelShownAfter(played, playedRight), 1e-9);
}

TEST_F(CompProduct, AnyNonZeroValueSwitchesTheTwoStageReleaseOn) {
    for (double value : {0.5, 1.0, -1.0}) {
        Set(P::kTwoStageRelease, 0.0);
        EXPECT_FALSE(comp->Compressor().GetTwoStageRelease());
        Set(P::kTwoStageRelease, value);
        EXPECT_TRUE(comp->Compressor().GetTwoStageRelease()) << value;
    }
}

TEST_F(CompProduct, EveryParameterChangeReachesItsControls) {
    for (int32_t index = 0; index < comp->NumParams(); ++index) {
        IFxParameter* param = comp->ParamAt(index);
        const double value = param->Min() + 0.25 * (param->Max() - param->Min());
        Set(index, value);
        const std::vector<IControl*> controls = ControlsBoundTo(graphics, index);
        EXPECT_FALSE(controls.empty()) << param->Name();
        for (IControl* control : controls)
            EXPECT_NEAR(control->Bindings().Value(0), param->AsNormalized(value), 1e-12) << param->Name();
    }
}

// --- Sessions and restarts, as a VST host drives them ---

// A restored session, or a new instance, sounds as its parameters say from
// its first block: no glide from the compressor's own starting values (half
// dry, input gain 0 dB).
TEST(CompSession, ARestoredSessionPlaysItsFirstBlockAtItsLevel) {
    const RestoredSessionCase cases[] = {
        {"mix 1, input gain +6 dB", {{P::kMix, 1.0}, {P::kInputGain, 6.0}}, 0.01, 0, 6.0},
        {"a new instance at its defaults", {}, 0.01, 0, 0.0},
        // Loud enough to be compressed: from the first block after the attack.
        {"a new instance at its defaults, a tone it reduces", {}, 0.5, 4, std::nullopt},
    };
    for (const RestoredSessionCase& c : cases) ExpectRestoredSessionPlaysAtItsLevel(c);
}

// Nothing of the audio before a restart is remembered after it: no
// reduction left in the side chain, and both meters start from nothing (the
// level meter's first update over silence shows no more than its floor).
// Silence alone cannot show the side chain, so a tone follows, compared with
// a new instance's: with every parameter at 1 the input gain drives it 10 dB
// over the threshold at 50:1, all wet, and the slowest attack and release
// keep a remembered reduction apart from a fresh side chain for long; once
// with the two-stage release, once with the one-stage one, whose memories
// differ. Every parameter at 0 plays dry, where glides still show.
TEST(CompSession, ARestartBeginsFromSilence) {
    const std::vector<RestartSettings> settings = {
        {"every parameter at 0", 0.0f, {}},
        {"every parameter at 1", 1.0f, {}},
        {"every parameter at 1 but a one-stage release", 1.0f, {{P::kTwoStageRelease, 0.0f}}},
    };
    ExpectRestartsBeginFromSilence(settings, [](HostedProduct& session) {
        const IGraphics* graphics = EditorGraphics(session.Plug());
        EXPECT_LE(ControlFromEnd(graphics, 1)->Bindings().Value(0), Shown(0.0001)) << "level meter";
        EXPECT_NEAR(ControlFromEnd(graphics, 0)->Bindings().Value(0), 1.0, 1e-12) << "gain-reduction meter";
    });
}

// --- A damaged installation ---

TEST(CompDamagedInstallation, ShowsWhatIsWrongAndMakesNoInstance) {
    const struct {
        const char* what;
        const char* from;
        const char* to;
        const char* message;
    } cases[] = {
        {"a control bitmap that cannot be loaded", "fn=\"badge_input.png\"", "fn=\"badge_gone.png\"",
         "There was an error loading a resource, please re-install this software"},
        {"a keyword attribute with a bad value", "stack_direction=\"Vertical\"", "stack_direction=\"Diagonal\"",
         "attribute Diagonal  invalid for element resource"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestInstallation installation;
        ASSERT_TRUE(installation.Ready());
        ASSERT_TRUE(installation.EditResource("rovane.xml", c.from, c.to));
        IFxFactoryImpl<rovane> factory(comp_product::kProductCode, comp_product::kEffectName,
                                       installation.RegistryKey().c_str(), maker::kRegistryValueName,
                                       comp_product::kLayoutFile);
        MessageBoxCatcher catcher;
        EXPECT_EQ(factory.CreatePlug(0), nullptr);
        ASSERT_EQ(catcher.messages.size(), 1u);
        EXPECT_EQ(catcher.messages[0].caption, "Brenvolta - Tolvenar Compressor");
        EXPECT_EQ(catcher.messages[0].text, c.message);
        EXPECT_EQ(catcher.messages[0].type, 0u);
    }
}

}  // namespace
