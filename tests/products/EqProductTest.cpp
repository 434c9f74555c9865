// Tolvenar EQ as a host gets it: made by the module's registered factory from
// the shipped layout file, on the VST wrapper.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/IFxFactory.h"
#include "core/IFxMaker.h"
#include "core/IFxResources.h"
#include "editor/IFxXML.h"
#include "editor/IGraphicsRaster.h"
#include "editor/IMeterControl.h"
#include "eq/EqProduct.h"
#include "eq/rovaneEQ.h"
#include "tests/products/ProductTestSupport.h"

namespace {

using P = rovaneEQ::Param;
constexpr double kRate = 44100.0;
constexpr int32_t kBlock = 512;
constexpr double kPi = 3.14159265358979323846;

class EqProduct : public ::testing::Test {
protected:
    void SetUp() override {
        eq = CreateRegistered<rovaneEQ>(eq_product::kProductCode);
        ASSERT_NE(eq, nullptr);
        graphics = EditorGraphics(eq.get());
        ASSERT_NE(graphics, nullptr);
    }

    // The value, then the product hears of it. These tests call the product
    // itself, past the plug-in base, so every change glides.
    void Set(int32_t index, double value) {
        eq->ParamAt(index)->SetValue(value);
        eq->ParamChanged(index);
    }
    void Process(std::vector<double>& left, std::vector<double>& right, int32_t block = kBlock) {
        RunInBlocks(left, right, block, [&](double** lines, int32_t n) { eq->ProcessAudio(lines, lines, n); });
    }
    // Silence, long enough for the gains, frequencies and coefficients to
    // settle (a second), in whole meter updates.
    void Settle() {
        std::vector<double> left(86 * kBlock, 0.0), right(86 * kBlock, 0.0);
        Process(left, right);
    }
    std::vector<double> ImpulseResponse(int32_t frames = 8192) {
        std::vector<double> left(size_t(frames), 0.0), right(size_t(frames), 0.0);
        left[0] = right[0] = 1.0;
        Process(left, right);
        for (size_t i = 0; i < left.size(); ++i) EXPECT_NEAR(right[i], left[i], 1e-12) << "sample " << i;
        return left;
    }
    double MeterShows() const { return ControlFromEnd(graphics, 0)->Bindings().Value(0); }

    std::unique_ptr<rovaneEQ> eq;
    IGraphics* graphics = nullptr;
};

// --- The module and its factory ---

TEST(EqModule, RegistersOneFactoryForItsProduct) {
    IFxFactory* factory = FindPlugFactory(FourCC("tveq"));
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(FindPlugFactory(FourCC("tvcp")), nullptr);
    ASSERT_EQ(PlugRegistryCount(), 1);
    EXPECT_STREQ(PlugRegistryEntry(0)->name, "Tolvenar EQ");
    EXPECT_EQ(PlugRegistryEntry(0)->productCode, FourCC("tveq"));
    auto* impl = dynamic_cast<IFxFactoryImpl<rovaneEQ>*>(factory);
    ASSERT_NE(impl, nullptr);
    EXPECT_STREQ(impl->ProductName(), "Tolvenar EQ");
    EXPECT_STREQ(impl->RegistryKey(), "Software\\Brenvolta\\Tolvenar");
    EXPECT_STREQ(impl->RegistryValueName(), "InstallDir");
    EXPECT_STREQ(impl->LayoutFileName(), "rovaneEQ.xml");
    EXPECT_EQ(impl->StereoProcessCreator(), nullptr);
}

// --- Construction ---

TEST_F(EqProduct, HasTheEqualisersIdentity) {
    EXPECT_STREQ(eq->EffectName(), "Tolvenar EQ");
    EXPECT_STREQ(eq->MakerName(), "Brenvolta");
    EXPECT_EQ(eq->ProductCode(), FourCC("tveq"));
    EXPECT_EQ(eq->MakerCode(), FourCC("WYKO"));
    EXPECT_EQ(eq->Kind(), IFxBase::kKindEq);
    EXPECT_EQ(eq->Version(), 0x104);
    const IFxGuid guid = eq->PluginGuid();
    EXPECT_EQ(guid.words[0], 0xF2AEE70Du);
    EXPECT_EQ(guid.words[1], 0x00DE4F4Eu);
    EXPECT_EQ(guid.words[2], FourCC("WYKO"));
    EXPECT_EQ(guid.words[3], FourCC("tveq"));
    EXPECT_EQ(eq->NumParams(), int32_t(P::kParamCount));
    EXPECT_EQ(eq->NumInputLines(), 2);
    EXPECT_EQ(eq->NumOutputLines(), 2);
    EXPECT_EQ(graphics->Width(), eq->Resources()->LayoutDocument()->Width());
    EXPECT_EQ(graphics->Height(), eq->Resources()->LayoutDocument()->Height());
}

TEST_F(EqProduct, PresentsItsRecordToAVSTHost) {
    ExpectProductRecord(eq.get(), FourCC("tveq"), int32_t(P::kParamCount));
}

// What the controller-mapping service would read; the connection is off.
TEST_F(EqProduct, AnswersTheMappingServiceWithTheConnectionOff) {
    EXPECT_FALSE(eq->MappingEnabled());
    EXPECT_EQ(eq->ActiveConnection(), nullptr);
    char text[2 * IFxBase::kNameSize + 4];
    eq->WriteFullName(text);
    EXPECT_STREQ(text, "Brenvolta - Tolvenar EQ");
    eq->WriteEffectKind(text);
    EXPECT_STREQ(text, "FX");
    eq->PluginGuid().ToString(text, sizeof text);
    EXPECT_STREQ(text, "{F2AEE70D-4F4E-00DE-4F4B-595771657674}");
}

TEST_F(EqProduct, TheMeterIsTheLastControlAndNeverTakesTheMouse) {
    const int32_t last = graphics->NumControls() - 1;
    auto* meter = dynamic_cast<IMeterControl*>(graphics->ControlAt(last));
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->Area().left, 274);
    EXPECT_EQ(meter->Area().top, 37);
    EXPECT_EQ(meter->Bindings().ResolveParamIndex(0), 13);
    EXPECT_TRUE(meter->TargetArea().IsEmpty());
    EXPECT_NE(graphics->ControlIndexAt(274 + 5, 37 + 5), last);
    // The background comes first; the layout's controls lie between.
    EXPECT_GT(last, 1);
    EXPECT_EQ(ControlsBoundTo(graphics, 13).size(), 1u);
}

// A new instance is set as its parameters say before the host sends any value.
TEST_F(EqProduct, AfterConstructionTheFiltersFollowTheParameters) {
    EXPECT_EQ(eq->OutputGain(), 0.0);
    EXPECT_EQ(eq->OutputGainTarget(), eq->ParamAt(P::kOutputGain)->Value());
    EXPECT_EQ(eq->MeterCounter(), 0);
    EXPECT_EQ(eq->MeterPeak(), 0.0);
    EXPECT_EQ(eq->MeterLevel(), 0.0);
    enum Setting { kFrequency, kGain, kQ };
    const std::pair<int32_t, Setting> settings[] = {
        {P::kHighpassFrequency, kFrequency}, {P::kLowShelfFrequency, kFrequency}, {P::kLowShelfGain, kGain},
        {P::kBand1Frequency, kFrequency},    {P::kBand1Gain, kGain},              {P::kBand1Q, kQ},
        {P::kBand2Frequency, kFrequency},    {P::kBand2Gain, kGain},              {P::kBand2Q, kQ},
        {P::kLowpassFrequency, kFrequency},  {P::kHighShelfFrequency, kFrequency}, {P::kHighShelfGain, kGain}};
    for (const auto& [index, setting] : settings) {
        const double value = eq->ParamAt(index)->Value();
        for (int32_t channel = 0; channel < 2; ++channel) {
            const CFilter* filter = eq->BandFilter(index, channel);
            ASSERT_NE(filter, nullptr);
            const double got = setting == kFrequency ? filter->GetFrequencyTarget()
                               : setting == kGain    ? filter->GetGainTarget()
                                                     : filter->GetQ();
            EXPECT_EQ(got, value) << eq->ParamAt(index)->Name() << ", channel " << channel;
        }
    }
    // The defaults switch the high-pass and the low-pass off.
    for (int32_t channel = 0; channel < 2; ++channel) {
        EXPECT_TRUE(eq->BandFilter(P::kHighpassFrequency, channel)->GetBypass());
        EXPECT_TRUE(eq->BandFilter(P::kLowpassFrequency, channel)->GetBypass());
    }
}

TEST_F(EqProduct, ANewInstanceLeavesTheSoundAsItIs) {
    // From the first block: no 100 Hz low-pass, no 20 Hz high-pass, no
    // colouring while the low shelf's mix glides from its construction value.
    const int32_t frames = 8192;
    std::vector<double> left(frames), right(frames), input(frames);
    for (int32_t i = 0; i < frames; ++i) input[size_t(i)] = 0.5 * std::sin(2.0 * kPi * 1000.0 * i / kRate);
    left = right = input;
    Process(left, right);
    double most = 0.0;
    for (int32_t i = 0; i < frames; ++i) most = std::max(most, std::fabs(left[size_t(i)] - input[size_t(i)]));
    EXPECT_LT(most, 1e-12);
}

// Switched on for the first time, a band glides from where its parameter
// stood; it does not drop the signal while its sections fade in.
TEST_F(EqProduct, ABandSwitchedOnForTheFirstTimePlaysAtOnce) {
    for (const int32_t index : {int32_t(P::kHighpassFrequency), int32_t(P::kLowpassFrequency)}) {
        SetUp();
        Set(index, index == P::kHighpassFrequency ? 21.0 : 21000.0);
        const int32_t frames = 1024;
        std::vector<double> input(frames), left(frames), right(frames);
        for (int32_t i = 0; i < frames; ++i) input[size_t(i)] = 0.5 * std::sin(2.0 * kPi * 1000.0 * i / kRate);
        left = right = input;
        Process(left, right);
        // Only the band's own phase shift: no drop to silence.
        for (int32_t i = 0; i < frames; ++i) ASSERT_NEAR(left[size_t(i)], input[size_t(i)], 0.05) << i;
    }
}

// --- The bands ---

enum class Kind { kHighpass, kLowShelf, kParametric, kHighShelf, kLowpass };

struct BandCase {
    const char* name;
    Kind kind;
    std::vector<std::pair<int32_t, double>> params;  // set on the product, in order
    double frequency, gain, q;                        // the same for the filter alone
    std::vector<std::pair<double, std::pair<double, double>>> expected;  // Hz -> dB range
};

std::unique_ptr<CFilter> MakeFilter(Kind kind) {
    switch (kind) {
        case Kind::kHighpass: return std::make_unique<CHighpass>();
        case Kind::kLowShelf: return std::make_unique<CLowShelf>();
        case Kind::kParametric: return std::make_unique<CParametric>();
        case Kind::kHighShelf: return std::make_unique<CHighShelf>();
        case Kind::kLowpass: return std::make_unique<CLowpass>();
    }
    return nullptr;
}

// The response of the filter sections alone, settled as the product's are.
std::vector<double> FilterAloneResponse(const BandCase& band, int32_t frames) {
    std::unique_ptr<CFilter> filter = MakeFilter(band.kind);
    filter->SetSampleRate(kRate);
    filter->SetFrequency(band.frequency);
    filter->SetGain(band.gain);
    filter->SetQ(band.q);
    std::vector<double> silence(size_t(kRate), 0.0);
    filter->Process(silence.data(), int32_t(silence.size()));
    std::vector<double> response(size_t(frames), 0.0);
    response[0] = 1.0;
    filter->Process(response.data(), frames);
    return response;
}

TEST_F(EqProduct, EachBandPlaysAsItsFilterSectionsAlone) {
    const BandCase cases[] = {
        {"high-pass at 1 kHz", Kind::kHighpass, {{P::kHighpassFrequency, 1000}}, 1000, 0, 0,
         {{125, {-200, -50}}, {1000, {-4, -2}}, {10000, {-0.3, 0.3}}}},
        {"low shelf +9 dB at 200 Hz", Kind::kLowShelf, {{P::kLowShelfFrequency, 200}, {P::kLowShelfGain, 9}}, 200, 9, 0,
         {{30, {8, 9.5}}, {10000, {-0.3, 0.3}}}},
        {"low shelf -9 dB at 200 Hz", Kind::kLowShelf, {{P::kLowShelfFrequency, 200}, {P::kLowShelfGain, -9}}, 200, -9,
         0, {{30, {-9.5, -8}}, {10000, {-0.3, 0.3}}}},
        {"band 1 +12 dB at 1 kHz, Q 2", Kind::kParametric,
         {{P::kBand1Frequency, 1000}, {P::kBand1Gain, 12}, {P::kBand1Q, 2}}, 1000, 12, 2,
         {{1000, {10, 14}}, {100, {-0.5, 0.5}}, {10000, {-0.5, 0.5}}}},
        {"band 2 -9 dB at 5 kHz, Q 1", Kind::kParametric,
         {{P::kBand2Frequency, 5000}, {P::kBand2Gain, -9}, {P::kBand2Q, 1}}, 5000, -9, 1,
         {{5000, {-10, -7}}, {100, {-0.5, 0.5}}}},
        {"high shelf +6 dB at 6 kHz", Kind::kHighShelf, {{P::kHighShelfFrequency, 6000}, {P::kHighShelfGain, 6}}, 6000,
         6, 0, {{100, {-0.3, 0.3}}, {18000, {4.5, 7.5}}}},
        {"low-pass at 2 kHz", Kind::kLowpass, {{P::kLowpassFrequency, 2000}}, 2000, 0, 0,
         {{200, {-0.3, 0.3}}, {2000, {-10, -8}}, {16000, {-200, -40}}}},
    };
    const int32_t frames = 8192;
    for (const BandCase& band : cases) {
        SCOPED_TRACE(band.name);
        SetUp();
        for (const auto& [index, value] : band.params) Set(index, value);
        Settle();
        const std::vector<double> product = ImpulseResponse(frames);
        const std::vector<double> alone = FilterAloneResponse(band, frames);
        for (double hz = 25.0; hz < 20000.0; hz *= 1.5) {
            const double db = ResponseDb(product, hz, kRate);
            const double aloneDb = ResponseDb(alone, hz, kRate);
            // Far below -100 dB both are only rounding.
            if (aloneDb > -100.0) {
                EXPECT_NEAR(db, aloneDb, 1e-6) << hz << " Hz";
            }
        }
        for (const auto& [hz, range] : band.expected) {
            const double db = ResponseDb(product, hz, kRate);
            EXPECT_GE(db, range.first) << hz << " Hz";
            EXPECT_LE(db, range.second) << hz << " Hz";
        }
    }
}

TEST_F(EqProduct, HighPassAndLowPassSwitchOffAtTheEndsOfTheirRanges) {
    const struct {
        int32_t index;
        double value;
        bool bypassed;
    } cases[] = {
        {P::kHighpassFrequency, 20.0, true},     {P::kHighpassFrequency, 20.5, false},
        {P::kHighpassFrequency, 19.0, true},     {P::kLowpassFrequency, 22000.0, true},
        {P::kLowpassFrequency, 21999.0, false},  {P::kLowpassFrequency, 22050.0, true},
    };
    for (const auto& c : cases) {
        Set(c.index, c.value);
        for (int32_t channel = 0; channel < 2; ++channel) {
            const CFilter* filter = eq->BandFilter(c.index, channel);
            EXPECT_EQ(filter->GetBypass(), c.bypassed) << c.index << " at " << c.value << ", channel " << channel;
            EXPECT_EQ(filter->GetFrequencyTarget(), c.value);
        }
    }
    // Active: the band takes a 30 Hz tone down (the high-pass's corner is 20.5 Hz).
    Set(P::kHighpassFrequency, 2000.0);
    Settle();
    EXPECT_LT(ResponseDb(ImpulseResponse(), 500.0, kRate), -20.0);
    Set(P::kHighpassFrequency, 20.0);
    Settle();
    EXPECT_NEAR(ResponseDb(ImpulseResponse(), 500.0, kRate), 0.0, 0.01);
}

// --- Output gain ---

// DC through the settled product at the given rate, output gain 0 -> -12 dB:
// the 1-based sample on which the gain first is -12 dB, and whether it stays.
struct GlideCase {
    double rate;
    int32_t reachedOn;
};

TEST_F(EqProduct, TheOutputGainGlidesAt180DecibelsPerSecondAndSnaps) {
    const GlideCase cases[] = {
        {44100.0, 2917},  // 2916 steps of 180/44100 dB, then the snap
        {48000.0, 3175},  // 3174 steps of 180/48000 dB
        {500.0, 34},      // steps longer than the snap distance never pass the target
    };
    for (const GlideCase& c : cases) {
        SCOPED_TRACE(c.rate);
        SetUp();
        IFxVST::VSTDispatcher(eq->Record(), vst2::PlugOp::kSetSampleRate, 0, 0, nullptr, float(c.rate));
        ASSERT_EQ(eq->SampleRate(), c.rate);
        Settle();
        Set(P::kOutputGain, -12.0);
        const int32_t frames = c.reachedOn + 3000;
        std::vector<double> left(size_t(frames), 1.0), right(size_t(frames), 1.0);
        Process(left, right);
        const double step = 180.0 / c.rate;
        const double target = std::pow(10.0, -12.0 / 20.0);
        // Sample n (1-based) has had n steps until the snap.
        for (int32_t n : {1, 2, c.reachedOn - 1}) {
            EXPECT_NEAR(left[size_t(n - 1)], std::pow(10.0, -n * step / 20.0), 1e-9) << "sample " << n;
        }
        EXPECT_GT(left[size_t(c.reachedOn - 2)], target * 1.001);
        for (int32_t n = c.reachedOn; n <= frames; ++n) {
            ASSERT_NEAR(left[size_t(n - 1)], target, 1e-12) << "sample " << n;
            ASSERT_EQ(right[size_t(n - 1)], left[size_t(n - 1)]) << "sample " << n;
        }
        EXPECT_EQ(eq->OutputGain(), -12.0);
    }
}

// The glide advances once per block, whatever the number of lines, and runs
// on across blocks of any size.
TEST_F(EqProduct, TheOutputGainGlideIsTheSameInAnyBlockSize) {
    Settle();
    Set(P::kOutputGain, -6.0);
    std::vector<double> inOne(3000, 1.0), inOneRight(3000, 1.0);
    Process(inOne, inOneRight, 3000);
    SetUp();
    Settle();
    Set(P::kOutputGain, -6.0);
    std::vector<double> inBlocks(3000, 1.0), inBlocksRight(3000, 1.0);
    Process(inBlocks, inBlocksRight, 37);
    for (size_t i = 0; i < inOne.size(); ++i) ASSERT_NEAR(inBlocks[i], inOne[i], 1e-12) << "sample " << i;
}

// The meter as documented, fed one sample at a time.
struct MeterModel {
    double peak = 0.0, level = 0.0;
    int32_t counter = 0;

    void Feed(double sample) {
        peak = std::min(std::max(peak, sample), 1.0);
        level = std::min(level, 1.0);
        if (++counter < 1024) return;
        level = peak > level ? peak : std::max(level - 0.075 * (level - peak), 0.0001);
        peak = 0.0;
        counter = 0;
    }
};

// The output stage works a block at a time: a gliding gain sample by sample,
// a steady one with one factor for the rest of the block, the meter's peak
// over runs up to its updates. Cut into blocks of any size, the output is the
// same bit for bit, and after every block the meter stands exactly where
// feeding it each line's samples one by one puts it. (The input never comes
// near 0, so the anti-denormal noise, which falls on other samples in other
// blocks, never shows.)
TEST_F(EqProduct, OutputAndMeterMatchSampleBySampleInAnyBlockSize) {
    constexpr int32_t kSegment = 4096;
    auto render = [&](const std::vector<int32_t>& sizes) {
        SetUp();
        Set(P::kBand1Frequency, 1000.0);
        Set(P::kBand1Gain, 6.0);
        Set(P::kLowShelfGain, -4.0);
        Settle();
        MeterModel meter{eq->MeterPeak(), eq->MeterLevel(), eq->MeterCounter()};
        std::vector<double> out;
        size_t next = 0;
        // A glide down, the same value again (steady), a glide up, a glide
        // shorter than the snap distance.
        for (double gain : {-6.0, -6.0, 3.0, 2.95}) {
            Set(P::kOutputGain, gain);
            std::vector<double> left(kSegment), right(kSegment);
            for (int32_t i = 0; i < kSegment; ++i) {
                const double t = double(out.size() / 2 + size_t(i));
                left[size_t(i)] = 0.5 + 0.25 * std::sin(0.05 * t);
                right[size_t(i)] = -0.4 + 0.2 * std::cos(0.013 * t);
            }
            for (int32_t done = 0; done < kSegment;) {
                const int32_t n = std::min(sizes[next++ % sizes.size()], kSegment - done);
                double* lines[2] = {left.data() + done, right.data() + done};
                eq->ProcessAudio(lines, lines, n);
                for (double* line : lines)
                    for (int32_t i = 0; i < n; ++i) meter.Feed(line[i]);
                done += n;
                EXPECT_EQ(eq->MeterPeak(), meter.peak);
                EXPECT_EQ(eq->MeterLevel(), meter.level);
                EXPECT_EQ(eq->MeterCounter(), meter.counter);
                EXPECT_EQ(MeterShows(), rovaneEQ::MeterValueForLevel(meter.level));
                if (HasFailure()) return out;
            }
            out.insert(out.end(), left.begin(), left.end());
            out.insert(out.end(), right.begin(), right.end());
        }
        return out;
    };
    const std::vector<double> oneByOne = render({1});
    for (const std::vector<int32_t>& sizes : {std::vector<int32_t>{512}, std::vector<int32_t>{37, 1, 700, 3, 4096, 129}}) {
        const std::vector<double> blocks = render(sizes);
        ASSERT_EQ(blocks.size(), oneByOne.size());
        for (size_t i = 0; i < oneByOne.size(); ++i)
            ASSERT_EQ(std::memcmp(&blocks[i], &oneByOne[i], sizeof(double)), 0) << "sample " << i;
    }
    EXPECT_EQ(eq->OutputGain(), 2.95);
}

// --- The meter ---

TEST_F(EqProduct, TheMeterShowsSignedPeaksOnIndex13) {
    Settle();
    auto block = [&](double value, int32_t frames = kBlock) {
        std::vector<double> left(size_t(frames), value), right(size_t(frames), value);
        Process(left, right);
    };
    auto shown = [](double level) { return 20.0 * std::log10(level) / 60.0 + 1.0; };

    block(1.0);  // 512 stereo frames: one update
    EXPECT_NEAR(MeterShows(), 1.0, 1e-9);  // 0 dB shows as 1

    // Negative samples never raise the peak: the level falls by 7.5 % per update.
    block(-0.5, kBlock / 2);
    EXPECT_EQ(eq->MeterPeak(), 0.0);
    EXPECT_EQ(eq->MeterCounter(), kBlock);
    block(-0.5, kBlock / 2);
    EXPECT_NEAR(MeterShows(), shown(0.925), 1e-9);
    for (int32_t i = 0; i < 3; ++i) block(-0.5);
    EXPECT_NEAR(MeterShows(), shown(std::pow(0.925, 4)), 1e-9);

    // Far down the fall stops at -80 dB.
    for (int32_t i = 0; i < 200; ++i) block(-0.5);
    EXPECT_NEAR(eq->MeterLevel(), 0.0001, 1e-15);
    EXPECT_NEAR(MeterShows(), -1.0 / 3.0, 1e-9);

    // A sample of 2.0 is clipped to a peak of 1.
    std::vector<double> left(kBlock, 0.0), right(kBlock, 0.0);
    left[100] = 2.0;
    Process(left, right);
    EXPECT_EQ(eq->MeterLevel(), 1.0);
    EXPECT_NEAR(MeterShows(), 1.0, 1e-9);

    // A lower peak: the level falls toward it by 7.5 % of the distance.
    block(0.5);
    EXPECT_NEAR(MeterShows(), shown(1.0 - 0.075 * 0.5), 1e-9);
}

// --- Mono ---

TEST_F(EqProduct, InMonoTheSecondLineCarriesOnlyTheNoise) {
    Set(P::kBand1Frequency, 1000.0);
    Set(P::kBand1Gain, 12.0);
    ASSERT_TRUE(eq->ChangeBlockSize(kBlock));
    eq->MarkInputsConnected(1, 0, true);
    eq->MarkInputsConnected(1, 1, false);
    eq->MarkOutputsConnected(1, 0, true);
    eq->MarkOutputsConnected(1, 1, false);

    // A quiet tone at the band's centre, until everything has settled.
    const int32_t frames = int32_t(kRate);
    std::vector<double> in(static_cast<size_t>(frames), 0.0), out(static_cast<size_t>(frames), 0.0);
    for (int32_t i = 0; i < frames; ++i) in[size_t(i)] = 0.1 * std::sin(2.0 * kPi * 1000.0 * i / kRate);
    for (int32_t done = 0; done < frames; done += kBlock) {
        const int32_t n = std::min(kBlock, frames - done);
        const double* inputs[1] = {in.data() + done};
        double* outputs[1] = {out.data() + done};
        eq->TakeDoubleInputs(inputs, 1);
        eq->TakeDoubleOutputs(outputs, 1);
        eq->RunBlockDouble(n);
    }
    // The one channel is boosted by about 12 dB...
    double inPeak = 0.0, outPeak = 0.0;
    for (int32_t i = frames / 2; i < frames; ++i) {
        inPeak = std::max(inPeak, std::fabs(in[size_t(i)]));
        outPeak = std::max(outPeak, std::fabs(out[size_t(i)]));
    }
    EXPECT_NEAR(Db(outPeak / inPeak), 12.0, 2.0);
    // ...the unconnected line ran the filters on noise alone...
    const double* scratch = eq->OutputLine(1)->ScratchSamples();
    for (int32_t i = 0; i < kBlock; ++i) ASSERT_LT(std::fabs(scratch[i]), 1e-15) << i;
    // ...and the meter reads the tone's positive peaks, not the silent line's.
    EXPECT_NEAR(eq->MeterLevel(), outPeak, 0.02 * outPeak);
}

// --- Sessions and restarts, as a VST host drives them ---

double EqMeterShows(const HostedProduct& session) {
    return ControlFromEnd(EditorGraphics(session.Plug()), 0)->Bindings().Value(0);
}

// A restored session sounds as it was saved from its first block, with no
// glide from the values the instance was made with.
TEST(EqSession, ARestoredSessionPlaysItsFirstBlockAtItsLevel) {
    const RestoredSessionCase cases[] = {
        {"output gain -12 dB", {{P::kOutputGain, -12.0}}, 0.01, 0, -12.0},
        {"a new instance at its defaults", {}, 0.01, 0, 0.0},
    };
    for (const RestoredSessionCase& c : cases) ExpectRestoredSessionPlaysAtItsLevel(c);
}

// Nothing of the audio before a restart comes out after it, and the meter
// starts from nothing: its first update over silence shows no more than the
// floor (the anti-denormal noise lies far below it). Afterwards the session
// plays as a new instance would: with every parameter at 0 the low bands and
// the 100 Hz low-pass, whose memories ring longest, are in; at 1 the
// 6.4 kHz high-pass and three 15 dB boosts at 18 kHz, one of Q 4.
TEST(EqSession, ARestartBeginsFromSilence) {
    const std::vector<RestartSettings> settings = {
        {"every parameter at 0", 0.0f, {}},
        {"every parameter at 1", 1.0f, {}},
    };
    ExpectRestartsBeginFromSilence(settings, [](HostedProduct& session) {
        EXPECT_LE(EqMeterShows(session), rovaneEQ::MeterValueForLevel(rovaneEQ::kMeterFloor));
    });
}

// A state loaded while the audio runs changes the sound as any other change
// does: the output gain glides from where it stood, without a jump.
TEST(EqSession, AStateLoadedWhileTheAudioRunsGlides) {
    const std::vector<uint8_t> quieter = SavedState({{P::kOutputGain, -12.0}});
    ASSERT_FALSE(quieter.empty());
    HostedProduct session;
    ASSERT_NE(session.Record(), nullptr);
    session.Prepare();
    session.Resume();
    constexpr float kLevel = 0.1f;
    std::vector<float> left(HostedProduct::kBlock), right(HostedProduct::kBlock);
    auto play = [&] {
        std::fill(left.begin(), left.end(), kLevel);
        std::fill(right.begin(), right.end(), kLevel);
        session.Render(left, right);
    };
    for (int32_t i = 0; i < 10; ++i) play();
    ASSERT_NEAR(left.back(), kLevel, 1e-6);
    ASSERT_TRUE(session.SetChunk(quieter));
    play();
    // One glide step of 180 dB per second, then on down.
    EXPECT_NEAR(left[0], kLevel * std::pow(10.0, -180.0 / kRate / 20.0), 1e-6);
    EXPECT_GT(left.back(), kLevel * std::pow(10.0, -6.0 / 20.0));
    for (int32_t i = 0; i < 10; ++i) play();
    EXPECT_NEAR(left.back(), kLevel * std::pow(10.0, -12.0 / 20.0), 1e-6);
}

// --- A damaged installation ---

struct DamageCase {
    const char* what;
    const char* file;
    const char* from;
    const char* to;
    const char* message;
};

TEST(EqDamagedInstallation, ShowsWhatIsWrongAndMakesNoInstance) {
    const DamageCase cases[] = {
        {"a control bitmap that cannot be loaded", "rovaneEQ.xml", "fn=\"knob_small.png\"", "fn=\"knob_gone.png\"",
         "There was an error loading a resource, please re-install this software"},
        {"a background that cannot be loaded", "rovaneEQ.xml", "fn=\"eq_back.png\"", "fn=\"eq_gone.png\"",
         "There was an error loading a resource, please re-install this software"},
        {"a keyword attribute with a bad value", "rovaneEQ.xml", "direction=\"Vertical\"",
         "direction=\"Sideways\"", "attribute Sideways  invalid for element control"},
        {"a missing required attribute", "rovaneEQ.xml", "<control class=\"IKnobMultiControl\" x=\"43\"",
         "<control class=\"IKnobMultiControl\"", "attribute x  not found for element control"},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        TestInstallation installation;
        ASSERT_TRUE(installation.Ready());
        ASSERT_TRUE(installation.EditResource(c.file, c.from, c.to));
        IFxFactoryImpl<rovaneEQ> factory(eq_product::kProductCode, eq_product::kEffectName,
                                         installation.RegistryKey().c_str(), maker::kRegistryValueName,
                                         eq_product::kLayoutFile);
        MessageBoxCatcher catcher;
        EXPECT_EQ(factory.CreatePlug(0), nullptr);
        ASSERT_EQ(catcher.messages.size(), 1u);
        EXPECT_EQ(catcher.messages[0].caption, "Brenvolta - Tolvenar EQ");
        EXPECT_EQ(catcher.messages[0].text, c.message);
        EXPECT_EQ(catcher.messages[0].type, 0u);  // an OK button
    }
    // The same installation undamaged makes an instance, and says nothing.
    TestInstallation installation;
    IFxFactoryImpl<rovaneEQ> factory(eq_product::kProductCode, eq_product::kEffectName,
                                     installation.RegistryKey().c_str(), maker::kRegistryValueName,
                                     eq_product::kLayoutFile);
    MessageBoxCatcher catcher;
    std::unique_ptr<IFxBase> plug(factory.CreatePlug(0));
    EXPECT_NE(plug, nullptr);
    EXPECT_TRUE(catcher.messages.empty());
}

// A hand-edited layout whose low-pass curve runs from 1 Hz to 30 kHz, past
// the parameter's range of 100 Hz to 22 kHz: set from the knob or the host,
// the low-pass stores values inside the range, sounds as it shows, and a
// saved session comes back into a new instance with the same bits.
TEST(EqHandEditedLayout, ACurveBeyondTheRangeStoresValuesInsideIt) {
    TestInstallation installation;
    ASSERT_TRUE(installation.Ready());
    ASSERT_TRUE(installation.EditResource("rovaneEQ.xml", "<point x=\"0\" y=\"100\"/>", "<point x=\"0\" y=\"1\"/>"));
    ASSERT_TRUE(
        installation.EditResource("rovaneEQ.xml", "<point x=\"1\" y=\"22000\"/>", "<point x=\"1\" y=\"30000\"/>"));
    IFxFactoryImpl<rovaneEQ> factory(eq_product::kProductCode, eq_product::kEffectName,
                                     installation.RegistryKey().c_str(), maker::kRegistryValueName,
                                     eq_product::kLayoutFile);
    enum Road { kKnob, kHost };
    const struct {
        Road road;
        double position;
        double value;
    } cases[] = {
        {kKnob, 0.0, 100.0},  {kKnob, 0.02, 100.0},  {kKnob, 0.5, 1483.24},   {kKnob, 0.98, 22000.0},
        {kKnob, 1.0, 22000.0}, {kHost, 0.0, 100.0},  {kHost, 0.02, 100.0},    {kHost, 0.98, 22000.0},
        {kHost, 1.0, 22000.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.road == kKnob ? "knob" : "host") + " at " + std::to_string(c.position));
        HostedProduct saved(factory.CreatePlug(0));
        ASSERT_TRUE(saved.Made());
        if (c.road == kKnob) {
            saved.Plug()->SetParameterFromGUI(P::kLowpassFrequency, c.position, nullptr);
        } else {
            saved.SetParameter(P::kLowpassFrequency, float(c.position));
        }
        EXPECT_EQ(saved.Value(P::kLowpassFrequency), c.value);
        auto* eq = dynamic_cast<rovaneEQ*>(saved.Plug());
        EXPECT_EQ(eq->BandFilter(P::kLowpassFrequency, 0)->GetBypass(), c.value >= 22000.0);

        HostedProduct restored(factory.CreatePlug(0));
        ASSERT_TRUE(restored.Made());
        EXPECT_EQ(restored.SetChunk(saved.GetChunk()), 1);
        EXPECT_EQ(Bits(restored.Value(P::kLowpassFrequency)), Bits(saved.Value(P::kLowpassFrequency)))
            << restored.Value(P::kLowpassFrequency) << " restored";
        EXPECT_EQ(Bits(restored.GetParameter(P::kLowpassFrequency)),
                  Bits(saved.GetParameter(P::kLowpassFrequency)));
    }
}

TEST(EqDamagedInstallation, WithoutAnInstallationTheMessageSaysSo) {
    IFxFactoryImpl<rovaneEQ> factory(eq_product::kProductCode, eq_product::kEffectName,
                                     "Software\\Brenvolta\\Nothing Here", maker::kRegistryValueName,
                                     eq_product::kLayoutFile);
    MessageBoxCatcher catcher;
    EXPECT_EQ(factory.CreatePlug(0), nullptr);
    ASSERT_EQ(catcher.messages.size(), 1u);
    EXPECT_EQ(catcher.messages[0].caption, "Brenvolta - Tolvenar EQ");
    EXPECT_NE(catcher.messages[0].text.find("re-install"), std::string::npos) << catcher.messages[0].text;
}

}  // namespace
