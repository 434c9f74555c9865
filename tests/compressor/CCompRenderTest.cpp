// Long renders of program-like material through scripted sessions (settings
// changed between blocks, glides, both release models, odd block sizes):
// every frame and every meter reading stays within 1e-9 dB of the first
// shipped signal path, and the output bits are the stored ones in every
// build and in both lane widths (the four-frame ones where the processor has
// AVX2).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <algorithm>
#include <vector>

#include "tests/compressor/CompTestSupport.h"
#include "tests/compressor/ReferenceComp.h"

using namespace comptest;

namespace {

constexpr int32_t kRenderFrames = 240000;

// Material built from integer noise and arithmetic only, so that every build
// feeds the same bits: a buzzy tone whose level swells from silence to past
// full scale, with noise bursts and stretches of silence.
void Material(std::vector<double>& left, std::vector<double>& right) {
    left.assign(kRenderFrames, 0.0);
    right.assign(kRenderFrames, 0.0);
    uint32_t seed = 12345;
    double phase = 0;
    for (int32_t i = 0; i < kRenderFrames; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double noise = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
        phase += 0.0071 + 0.000000013 * i;
        phase -= phase >= 1 ? 1 : 0;
        const double saw = 2 * phase - 1;
        const int32_t section = (i / 12000) % 8;
        const double swell = (i % 24000) / 12000.0;  // 0 .. 2
        const double level = section == 5 ? 0 : swell * (section == 3 ? 1.5 : 0.6);
        const double burst = section == 6 ? 0.8 * noise : 0.05 * noise;
        left[static_cast<size_t>(i)] = level * saw + burst;
        right[static_cast<size_t>(i)] = level * (0.7 * saw - 0.3 * saw * saw * saw) - burst;
    }
}

// Steady levels held for a while each, where the two release stages meet
// exactly and a rounding difference would pick the other branch.
void Steps(std::vector<double>& left, std::vector<double>& right) {
    const struct {
        double level;
        int32_t frames;
    } steps[] = {{1.0, 2400}, {0.001, 9600}, {0.5, 72000}, {0.001, 48000}, {0.9, 30000}, {0.2, 78000}};
    left.clear();
    for (const auto& step : steps) {
        left.insert(left.end(), static_cast<size_t>(step.frames), step.level);
    }
    right = left;
}

struct Change {
    int32_t atBlock;
    ReferenceComp::Settings settings;
};

struct RenderCase {
    const char* name;
    bool steps;  // steady steps instead of program material
    double rate;
    bool meterAfterGain;
    std::vector<Change> changes;  // the first at block 0
    uint64_t storedHash;          // output and meter bits of CComp, every build
};

void PrintTo(const RenderCase& c, std::ostream* os) { *os << c.name; }

void Apply(ReferenceComp& reference, const ReferenceComp::Settings& s) { reference.Apply(s); }

void Apply(CComp& comp, const ReferenceComp::Settings& s) {
    comp.SetThreshold(s.threshold);
    comp.SetRatio(s.ratio);
    comp.SetAttack(s.attack);
    comp.SetRelease(s.release);
    comp.SetOutputGain(s.outputGain);
    comp.SetTwoStageRelease(s.twoStage);
    comp.SetInputGain(s.inputGain);
    comp.SetMix(s.mix);
}

uint64_t Hash(const std::vector<double>& values, uint64_t hash) {
    for (double value : values) {
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        for (int32_t i = 0; i < 8; ++i) {
            hash ^= (bits >> (8 * i)) & 0xFF;
            hash *= 1099511628211ULL;
        }
    }
    return hash;
}

// Distance of two gains (or samples) in dB; 0 when both are 0.
double DbApart(double a, double b) {
    if (a == b) {
        return 0;
    }
    return std::fabs(20 * std::log10(std::fabs(a / b)));
}

// Output and meter readings of one render.
struct Rendered {
    std::vector<double> left, right, levels, gains;
};

// Runs the session's material through the compressor (with the lanes given,
// for CComp) in blocks of changing size, applying the session's changes.
template <typename Compressor, typename ProcessBlock>
Rendered RenderSession(const RenderCase& c, Compressor& comp, ProcessBlock process) {
    Rendered out;
    if (c.steps) {
        Steps(out.left, out.right);
    } else {
        Material(out.left, out.right);
    }
    const int32_t totalFrames = static_cast<int32_t>(out.left.size());
    MeterRecorder meters;
    const int32_t blockSizes[] = {512, 37, 1024, 1, 300, 4096, 128, 777};
    size_t change = 0;
    int32_t block = 0;
    for (int32_t start = 0; start < totalFrames; ++block) {
        if (change < c.changes.size() && c.changes[change].atBlock == block) {
            Apply(comp, c.changes[change].settings);
            ++change;
        }
        const int32_t frames = std::min(blockSizes[block % 8], totalFrames - start);
        double* channels[2] = {out.left.data() + start, out.right.data() + start};
        process(comp, channels, frames, &meters);
        start += frames;
    }
    out.levels = meters.Levels();
    out.gains = meters.Gains();
    return out;
}

// Whether this processor, and the system it runs, can run AVX2 code: asked
// here rather than of CComp, so that a compressor that misjudges it fails.
bool ProcessorHasAvx2() { return __builtin_cpu_supports("avx2") != 0; }

constexpr int32_t kFourFrameLanes = 4;
constexpr int32_t kTwoFrameLanes = 2;

// Renders the session with the lanes the switch allows and checks every
// frame and meter reading against the first signal path, the output bits
// against the stored ones, and that every block ran the loops of the width
// expected.
void CheckRender(const RenderCase& c, bool allowAvx2, int32_t expectedLanes) {
    ReferenceComp reference(c.rate, c.changes.front().settings);
    const Rendered expected = RenderSession(
        c, reference, [&](ReferenceComp& ref, double** channels, int32_t frames, MeterRecorder* meters) {
            ref.Process(channels, frames, c.meterAfterGain, meters);
        });
    CComp comp;
    comp.UseAvx2(allowAvx2);
    comp.SetSampleRate(c.rate);
    int32_t blocks = 0;
    int32_t blocksInOtherLanes = 0;
    const Rendered got =
        RenderSession(c, comp, [&](CComp& ours, double** channels, int32_t frames, MeterRecorder* meters) {
            ours.Process(channels, nullptr, frames, c.meterAfterGain, meters);
            ++blocks;
            blocksInOtherLanes += ours.LastPassLanes() != expectedLanes ? 1 : 0;
        });
    EXPECT_EQ(blocksInOtherLanes, 0) << "of " << blocks << " blocks not run " << expectedLanes
                                     << " frames at a time";

    double worst = 0;
    for (size_t i = 0; i < got.left.size(); ++i) {
        worst = std::max({worst, DbApart(got.left[i], expected.left[i]), DbApart(got.right[i], expected.right[i])});
    }
    EXPECT_LE(worst, 1e-9) << "dB";
    ASSERT_EQ(got.levels.size(), expected.levels.size());
    ASSERT_EQ(got.gains.size(), expected.gains.size());
    double worstMeter = 0;
    for (size_t i = 0; i < got.levels.size(); ++i) {
        worstMeter = std::max(
            {worstMeter, 60 * std::fabs(got.levels[i] - expected.levels[i]), DbApart(got.gains[i], expected.gains[i])});
    }
    EXPECT_LE(worstMeter, 1e-9) << "dB";

    uint64_t hash = 14695981039346656037ULL;
    hash = Hash(got.left, hash);
    hash = Hash(got.right, hash);
    hash = Hash(got.levels, hash);
    hash = Hash(got.gains, hash);
    EXPECT_EQ(hash, c.storedHash) << std::hex << "0x" << hash;
}

class Render : public ::testing::TestWithParam<RenderCase> {};

// Four frames at a time in AVX2 registers: only a processor with AVX2 can
// run them, so elsewhere this case reports itself skipped.
TEST_P(Render, FourFrameLanesStayWithinANanodecibelOfTheFirstPathAndKeepTheBits) {
    if (!ProcessorHasAvx2()) {
        GTEST_SKIP() << "this processor has no AVX2: the four-frame lanes cannot run";
    }
    CheckRender(GetParam(), true, kFourFrameLanes);
}

// Two frames at a time in SSE2 registers, which every build's processor has.
TEST_P(Render, TwoFrameLanesStayWithinANanodecibelOfTheFirstPathAndKeepTheBits) {
    CheckRender(GetParam(), false, kTwoFrameLanes);
}

// The loops each setting of the switch runs: the four-frame ones by default
// and after UseAvx2(true) wherever the processor has AVX2 (the two-frame ones
// elsewhere), the two-frame ones after UseAvx2(false).
TEST(RenderLanes, FourFrameLanesWhereverTheProcessorHasThem) {
    const int32_t widest = ProcessorHasAvx2() ? kFourFrameLanes : kTwoFrameLanes;
    const struct {
        const char* name;
        bool switched;
        bool allowAvx2;
        int32_t lanes;
    } steps[] = {
        {"a new compressor", false, false, widest},
        {"UseAvx2(false)", true, false, kTwoFrameLanes},
        {"UseAvx2(true)", true, true, widest},
        {"UseAvx2(false) once more", true, false, kTwoFrameLanes},
    };
    CComp comp;
    comp.SetSampleRate(48000);
    EXPECT_EQ(comp.LastPassLanes(), 0);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.switched) {
            comp.UseAvx2(step.allowAvx2);
        }
        EXPECT_EQ(comp.UsesAvx2(), step.lanes == kFourFrameLanes);
        std::vector<double> left(8, 0.5);
        std::vector<double> right(8, -0.25);
        double* channels[2] = {left.data(), right.data()};
        comp.Process(channels, nullptr, 8, true, nullptr);
        EXPECT_EQ(comp.LastPassLanes(), step.lanes);
    }
}

ReferenceComp::Settings Make(double threshold, double ratio, double attack, double release, double outputGain,
                             bool twoStage, double inputGain, double mix) {
    ReferenceComp::Settings s;
    s.threshold = threshold;
    s.ratio = ratio;
    s.attack = attack;
    s.release = release;
    s.outputGain = outputGain;
    s.twoStage = twoStage;
    s.inputGain = inputGain;
    s.mix = mix;
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, Render,
    ::testing::Values(
        RenderCase{"steady heavy compression",
                   false,
                   48000,
                   true,
                   {{0, Make(-40, 8, 0.3, 1.2, 6, false, 0, 1)}},
                   0x0c1306d415178adeULL},
        RenderCase{"two-stage release, level meter before gain",
                   false,
                   44100,
                   false,
                   {{0, Make(-30, 4, 0.6, 2.5, 3, true, 0, 1)}, {90, Make(-22, 20, 0.9, 0.4, 10, true, 6, 1)}},
                   0xbe5c4f0b9c2886daULL},
        RenderCase{"automation: every setting moves, glides and the release model switches",
                   false,
                   96000,
                   true,
                   {{0, Make(-10, 1.5, 0, 0.1, 0, false, 0, 0.5)},
                    {40, Make(-45, 50, 1, 4, 20, false, -12, 1)},
                    {80, Make(-25, 3, 0.45, 1, 8, true, 12, 0.2)},
                    {130, Make(-35, 10, 0.8, 3, 0, false, -3, 0)},
                    {170, Make(-50, 2.5, 0.2, 0.6, 15, true, 18, 0.9)}},
                   0x8eb84e963839eff5ULL},
        RenderCase{"unsupported rate, gentle settings",
                   false,
                   22050,
                   true,
                   {{0, Make(-18, 2, 0.7, 0.3, 2, false, 3, 0.75)}},
                   0xd6c6236957efb360ULL},
        RenderCase{"steady steps, two-stage release",
                   true,
                   48000,
                   true,
                   {{0, Make(-30, 4, 0.3, 1, 0, true, 0, 1)}},
                   0xaa4db752d6352ca1ULL},
        RenderCase{"steady steps, one-stage release",
                   true,
                   48000,
                   true,
                   {{0, Make(-30, 4, 0.3, 1, 0, false, 0, 1)}},
                   0xdc55418e76c24ef6ULL}),
    [](const ::testing::TestParamInfo<RenderCase>& info) { return "Case" + std::to_string(info.index); });

}  // namespace
