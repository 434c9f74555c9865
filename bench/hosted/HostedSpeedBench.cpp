// The products' speed as a host sees it, and the goals it is held to. Each
// product's VST module (a native build, loaded from disk) makes an instance
// through its entry point from the build's resource folder, and 512-frame
// stereo blocks at 48 kHz go through its replacing float callback. Beside them
// in the same run: the peers users compare them with (Debian's LV2 builds of
// x42-eq fil4 and the ACE Compressor, hosted through lilv where it is found),
// the equaliser's filters run as the product runs them against plain
// direct-form-I sections, and the editor's copy blit against memcpy.
//
// Every comparison runs in paired rounds (bench/support/PairedRounds.h); the
// goal lines at the end give the median ratio and its range over the rounds.
// "ours_ns" and "reference_ns" are the two sides' CPU time per stereo frame
// (per pixel for the blit) over all rounds.

#include <benchmark/benchmark.h>

#include <cstring>
#include <utility>
#include <vector>

#include "bench/hosted/HostedProduct.h"
#include "bench/support/GoalReport.h"
#include "bench/support/PlainBiquad.h"
#include "core/FlushDenormals.h"
#include "eq/CHighShelf.h"
#include "eq/CHighpass.h"
#include "eq/CLowShelf.h"
#include "eq/CLowpass.h"
#include "eq/CParametric.h"
#include "pixa/pixa.h"
#ifdef TOLVENAR_HAVE_LILV
#include "bench/hosted/LV2Peer.h"
#endif

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kFrames = 512;
constexpr int kRounds = 21;
// Blocks before the rounds: every glide of either side has ended.
constexpr int32_t kWarmUpBlocks = 400;

// Product settings, parameter index and value in the parameter's own units.
using Settings = std::vector<std::pair<int32_t, double>>;

// Tolvenar EQ, six bands on, output -3 dB.
const Settings kEqSettings = {{0, 60},  {1, 120}, {2, 4},      {3, 400},  {4, 6},  {5, 1.5}, {6, 3000},
                              {7, -4},  {8, 2},   {9, 16000},  {10, 8000}, {11, 3}, {12, -3}};
// Tolvenar Compressor: threshold -30 dB, ratio 4, every other setting as shipped.
const Settings kCompressorSettings = {{1, -30}, {2, 4}};

std::vector<float> Noise(uint32_t seed, double amplitude) {
    std::vector<float> samples(kFrames);
    for (float& sample : samples) {
        seed = seed * 1664525u + 1013904223u;
        sample = float(double(int32_t(seed)) / 2147483648.0 * amplitude);
    }
    return samples;
}

// Stereo float blocks in and out, as a host hands them over.
struct FloatBlocks {
    explicit FloatBlocks(double amplitude) : left(Noise(1, amplitude)), right(Noise(2, amplitude)) {}
    std::vector<float> left, right;
    std::vector<float> outLeft = std::vector<float>(kFrames), outRight = std::vector<float>(kFrames);
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
};

void ReportRounds(benchmark::State& state, const PairedRounds& rounds, double unitsPerRound) {
    const double units = unitsPerRound * rounds.Count();
    state.counters["ours_ns"] = rounds.MeasuredSeconds() * 1e9 / units;
    state.counters["reference_ns"] = rounds.ReferenceSeconds() * 1e9 / units;
    state.counters["ratio"] = rounds.Median();
}

// ------------------------------------------------------------------ products and peers

// The product against a reference that renders the same blocks.
template <typename Reference>
void ProductAgainst(benchmark::State& state, const char* roundsName, const char* modulePath,
                    const Settings& settings, double amplitude, Reference& reference) {
    HostedProduct product(modulePath, TOLVENAR_INSTALL_DIR, kRate, kFrames);
    if (!product.Ready() || !product.LoadParams(settings)) return state.SkipWithError(product.Error().c_str());
    FloatBlocks ours(amplitude), theirs(amplitude);
    constexpr int32_t kBlocksPerSlice = 25;
    constexpr int kSlices = 40;
    auto runOurs = [&](int32_t blocks) {
        for (int32_t b = 0; b < blocks; ++b) product.ProcessFloat(ours.in, ours.out, kFrames);
        benchmark::DoNotOptimize(ours.outLeft.data());
    };
    auto runTheirs = [&](int32_t blocks) {
        IScopedFlushDenormals flush;  // as a host's audio thread runs its plug-ins
        for (int32_t b = 0; b < blocks; ++b) reference.Process(theirs.in, theirs.out, kFrames);
        benchmark::DoNotOptimize(theirs.outLeft.data());
    };
    runOurs(kWarmUpBlocks);
    runTheirs(kWarmUpBlocks);
    PairedRounds& rounds = RoundsOf(roundsName);
    for (auto _ : state) {
        rounds.RunRound([&] { runOurs(kBlocksPerSlice); }, [&] { runTheirs(kBlocksPerSlice); }, kSlices);
    }
    ReportRounds(state, rounds, double(kBlocksPerSlice) * kSlices * kFrames);
}

#ifdef TOLVENAR_HAVE_LILV
struct PeerReference {
    LV2Peer& peer;
    void Process(float* const* in, float* const* out, int32_t frames) { peer.Process(in, out, frames); }
};

void BM_EqAgainstFil4(benchmark::State& state) {
    // Its six bands set as ours: high-pass, low shelf, two peaking bands,
    // high shelf, low-pass; its other two peaking bands off.
    LV2Peer fil4("http://gareus.org/oss/lv2/fil4#stereo", kRate,
                 {{"enable", 1},   {"gain", -3},      {"HighPass", 1}, {"HPfreq", 60},    {"LowPass", 1},
                  {"LPfreq", 16000}, {"LSsec", 1},    {"LSfreq", 120}, {"LSgain", 4},     {"sec1", 1},
                  {"freq1", 400},  {"gain1", 6},      {"sec2", 1},     {"freq2", 3000},   {"gain2", -4},
                  {"sec3", 0},     {"sec4", 0},       {"HSsec", 1},    {"HSfreq", 8000},  {"HSgain", 3}});
    if (!fil4.Ready()) return state.SkipWithError(fil4.Error().c_str());
    PeerReference reference{fil4};
    ProductAgainst(state, "eq vs fil4", TOLVENAR_EQ_BENCH_MODULE, kEqSettings, 0.5, reference);
}

void BM_CompressorAgainstACE(benchmark::State& state) {
    LV2Peer ace("urn:ardour:a-comp#stereo", kRate, {{"thr", -30}, {"rat", 4}, {"enable", 1}, {"sidech", 0}});
    if (!ace.Ready()) return state.SkipWithError(ace.Error().c_str());
    PeerReference reference{ace};
    ProductAgainst(state, "compressor vs ACE", TOLVENAR_COMPRESSOR_BENCH_MODULE, kCompressorSettings, 0.5,
                   reference);
}
#else
void BM_EqAgainstFil4(benchmark::State& state) { state.SkipWithError("built without lilv: no peers"); }
void BM_CompressorAgainstACE(benchmark::State& state) { state.SkipWithError("built without lilv: no peers"); }
#endif
BENCHMARK(BM_EqAgainstFil4)->Iterations(kRounds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompressorAgainstACE)->Iterations(kRounds)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------------ the equaliser's filters

std::vector<double> Widened(const std::vector<float>& samples) { return {samples.begin(), samples.end()}; }

// One channel's bands as the product holds them, set as kEqSettings sets
// them: high-pass, band 1, band 2, high shelf, low shelf, low-pass.
struct ProductBands {
    CHighpass highpass;
    CParametric band1, band2;
    CHighShelf highShelf;
    CLowShelf lowShelf;
    CLowpass lowpass;
    CFilter* order[6] = {&highpass, &band1, &band2, &highShelf, &lowShelf, &lowpass};

    ProductBands() {
        for (CFilter* filter : order) filter->SetSampleRate(kRate);
        highpass.SetFrequency(60);
        lowShelf.SetFrequency(120);
        lowShelf.SetGain(4);
        band1.SetFrequency(400);
        band1.SetGain(6);
        band1.SetQ(1.5);
        band2.SetFrequency(3000);
        band2.SetGain(-4);
        band2.SetQ(2);
        lowpass.SetFrequency(16000);
        highShelf.SetFrequency(8000);
        highShelf.SetGain(3);
    }
};

void BM_EqFiltersAgainstPlainSections(benchmark::State& state) {
    IScopedFlushDenormals flush;  // as the product's block processing runs
    ProductBands left, right;
    PlainBiquad plainLeft[kPlainSectionsPerChannel], plainRight[kPlainSectionsPerChannel];
    const FloatBlocks input(0.5);
    const std::vector<double> inLeft = Widened(input.left), inRight = Widened(input.right);
    std::vector<double> bufferLeft(kFrames), bufferRight(kFrames);
    auto load = [&] {
        std::memcpy(bufferLeft.data(), inLeft.data(), sizeof(double) * kFrames);
        std::memcpy(bufferRight.data(), inRight.data(), sizeof(double) * kFrames);
    };
    constexpr int32_t kBlocksPerSlice = 50;
    constexpr int kSlices = 40;
    auto runProduct = [&](int32_t blocks) {
        for (int32_t b = 0; b < blocks; ++b) {
            load();
            CFilter::ProcessStereoChain(left.order, right.order, 6, bufferLeft.data(), bufferRight.data(), kFrames);
        }
        benchmark::DoNotOptimize(bufferLeft.data());
    };
    auto runPlain = [&](int32_t blocks) {
        for (int32_t b = 0; b < blocks; ++b) {
            load();
            for (PlainBiquad& section : plainLeft) section.Process(bufferLeft.data(), kFrames);
            for (PlainBiquad& section : plainRight) section.Process(bufferRight.data(), kFrames);
        }
        benchmark::DoNotOptimize(bufferLeft.data());
    };
    runProduct(kWarmUpBlocks);  // the glides from the settings end
    runPlain(kWarmUpBlocks);
    PairedRounds& rounds = RoundsOf("filters vs plain");
    for (auto _ : state) {
        rounds.RunRound([&] { runProduct(kBlocksPerSlice); }, [&] { runPlain(kBlocksPerSlice); }, kSlices);
    }
    ReportRounds(state, rounds, double(kBlocksPerSlice) * kSlices * kFrames);
}
BENCHMARK(BM_EqFiltersAgainstPlainSections)->Iterations(kRounds)->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------------ the editor's copy blit

void BM_CopyBlitAgainstMemcpy(benchmark::State& state) {
    constexpr int32_t kWidth = 600, kHeight = 400;
    PIXA_MemBitmap src(kWidth, kHeight);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) src.View().Row(y)[x] = uint32_t(x * 2654435761u ^ y * 40503u);
    PIXA_SysBitmap dst(kWidth, kHeight);
    const size_t bytes = size_t(kWidth) * kHeight * sizeof(uint32_t);
    constexpr int kSlices = 40;
    PairedRounds& rounds = RoundsOf("blit vs memcpy");
    for (auto _ : state) {
        rounds.RunRound(
            [&] {
                PIXA_Blit(&dst, &src, 0, 0, 0, 0, kWidth, kHeight, 1.0f, PIXA_kCopy);
                benchmark::ClobberMemory();
            },
            [&] {
                std::memcpy(dst.Pixels(), src.Pixels(), bytes);
                benchmark::ClobberMemory();
            },
            kSlices);
    }
    ReportRounds(state, rounds, double(kSlices) * kWidth * kHeight);
}
BENCHMARK(BM_CopyBlitAgainstMemcpy)->Iterations(kRounds)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarksWithPairedGoals(
        argc, argv,
        {{"Tolvenar EQ, six bands, output -3 dB / x42-eq fil4 stereo", "eq vs fil4", 0.28},
         {"the EQ's filters as the product runs them / plain DF1", "filters vs plain", 0.32},
         {"Tolvenar Compressor, compressing steadily / ACE Compressor", "compressor vs ACE", 0.5},
         {"copy blit / memcpy", "blit vs memcpy", 1.1}});
}
