// CComp::Process on 512-frame stereo blocks, reported in ns per frame: with
// steady settings, and while the input gain, output gain and mix glide; and
// the first shipped signal path (one frame at a time, the C library's
// functions) on the same material as the reference for the goal lines at the
// end. Steady compression runs in the lanes the processor offers (four frames
// at a time with AVX2) and, for processors without AVX2, kept to SSE2.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/support/GoalReport.h"
#include "compressor/CComp.h"
#include "core/FlushDenormals.h"
#include "tests/compressor/ReferenceComp.h"

namespace {

constexpr int32_t kFrames = 512;
constexpr double kRate = 48000;

// Program material: a decaying 110 Hz-ish tone with noise, loud enough to compress.
std::vector<double> Material(uint32_t seed) {
    std::vector<double> out(kFrames);
    double phase = 0;
    for (int32_t i = 0; i < kFrames; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double noise = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
        phase += 0.0144;
        out[static_cast<size_t>(i)] = 0.7 * (phase - static_cast<int32_t>(phase) - 0.5) + 0.2 * noise;
    }
    return out;
}

CComp MakeCompressor(bool twoStage, bool sse2Only = false) {
    CComp comp;
    comp.UseAvx2(!sse2Only);
    comp.SetSampleRate(kRate);
    comp.SetThreshold(-30);
    comp.SetRatio(4);
    comp.SetAttack(0.4);
    comp.SetRelease(1);
    comp.SetMix(1);
    comp.SetTwoStageRelease(twoStage);
    return comp;
}

void ReportPerFrame(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kFrames);
    // Shown as time per stereo frame (e.g. "25ns").
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFrames,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void ProcessSteady(benchmark::State& state) {
    CComp comp = MakeCompressor(state.range(0) != 0, state.range(1) != 0);
    const std::vector<double> left = Material(1), right = Material(2);
    std::vector<double> outLeft(left), outRight(right);
    double* channels[2] = {outLeft.data(), outRight.data()};
    IScopedFlushDenormals flush;
    for (int i = 0; i < 200; ++i) {  // the mix glides to 1 first
        comp.Process(channels, nullptr, kFrames, true, nullptr);
    }
    for (auto _ : state) {
        outLeft = left;
        outRight = right;
        comp.Process(channels, nullptr, kFrames, true, nullptr);
        benchmark::DoNotOptimize(outLeft.data());
        benchmark::ClobberMemory();
    }
    ReportPerFrame(state);
}
BENCHMARK(ProcessSteady)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"twoStage", "sse2Only"});

// The same steady compression through the first shipped path.
void ReferenceSteady(benchmark::State& state) {
    ReferenceComp::Settings settings;
    settings.threshold = -30;
    settings.ratio = 4;
    settings.attack = 0.4;
    settings.release = 1;
    settings.mix = 1;
    settings.twoStage = state.range(0) != 0;
    ReferenceComp comp(kRate, settings);
    const std::vector<double> left = Material(1), right = Material(2);
    std::vector<double> outLeft(left), outRight(right);
    double* channels[2] = {outLeft.data(), outRight.data()};
    IScopedFlushDenormals flush;
    for (int i = 0; i < 200; ++i) {  // the mix glides to 1 first, as in ProcessSteady
        comp.Process(channels, kFrames, true, nullptr);
    }
    for (auto _ : state) {
        outLeft = left;
        outRight = right;
        comp.Process(channels, kFrames, true, nullptr);
        benchmark::DoNotOptimize(outLeft.data());
        benchmark::ClobberMemory();
    }
    ReportPerFrame(state);
}
BENCHMARK(ReferenceSteady)->Arg(0)->Arg(1)->ArgName("twoStage");

// New gain and mix targets every block keep all three glides moving.
void ProcessGliding(benchmark::State& state) {
    CComp comp = MakeCompressor(state.range(0) != 0);
    const std::vector<double> left = Material(1), right = Material(2);
    std::vector<double> outLeft(left), outRight(right);
    double* channels[2] = {outLeft.data(), outRight.data()};
    IScopedFlushDenormals flush;
    bool up = false;
    for (auto _ : state) {
        up = !up;
        comp.SetInputGain(up ? 12 : -12);
        comp.SetOutputGain(up ? 20 : 0);
        comp.SetMix(up ? 1 : 0);
        outLeft = left;
        outRight = right;
        comp.Process(channels, nullptr, kFrames, true, nullptr);
        benchmark::DoNotOptimize(outLeft.data());
        benchmark::ClobberMemory();
    }
    ReportPerFrame(state);
}
BENCHMARK(ProcessGliding)->Arg(0)->Arg(1)->ArgName("twoStage");

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarksWithGoals(
        argc, argv,
        {{"compressor steady, one-stage, vs first path", "ProcessSteady/twoStage:0/sse2Only:0",
          "ReferenceSteady/twoStage:0", 0.6},
         {"compressor steady, two-stage, vs first path", "ProcessSteady/twoStage:1/sse2Only:0",
          "ReferenceSteady/twoStage:1", 0.6},
         {"the same, one-stage, SSE2 only", "ProcessSteady/twoStage:0/sse2Only:1", "ReferenceSteady/twoStage:0",
          0.6},
         {"the same, two-stage, SSE2 only", "ProcessSteady/twoStage:1/sse2Only:1", "ReferenceSteady/twoStage:1",
          0.6}});
}
