// Cost of the equaliser's filters on 512-frame blocks, in ns per frame:
// CFilter::Process per kind, the stereo chain of all six bands (each channel
// on its own, and both channels together through CFilter::ProcessStereo),
// and plain direct-form-I biquad loops over the same buffers (the
// recursion's own limit). The chain counts as 9 plain sections per channel:
// one for each kind-2 band, two for the high-pass, low shelf and low-pass.
// The goal line at the end compares the paired chain with the plain one.
//
// Denormals are flushed as the product's block processing does.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/FlushDenormals.h"
#include "eq/CHighShelf.h"
#include "eq/CHighpass.h"
#include "eq/CLowShelf.h"
#include "eq/CLowpass.h"
#include "eq/CParametric.h"
#include "bench/support/GoalReport.h"
#include "bench/support/PlainBiquad.h"

namespace {

constexpr int32_t kFrames = 512;
constexpr double kRate = 48000.0;

std::vector<double> Noise(uint32_t seed) {
    std::vector<double> samples(kFrames);
    for (double& sample : samples) {
        seed = seed * 1664525u + 1013904223u;
        sample = static_cast<double>(static_cast<int32_t>(seed)) / 2147483648.0 * 0.5;
    }
    return samples;
}

// Brings gain, frequency and coefficients to their targets.
void Settle(CFilter& filter) {
    std::vector<double> silence(257 * 130, 0.0);
    filter.Process(silence.data(), static_cast<int32_t>(silence.size()));
}

void Configure(CFilter& filter, double gain, double frequency, double q) {
    filter.SetSampleRate(kRate);
    filter.SetGain(gain);
    filter.SetFrequency(frequency);
    filter.SetQ(q);
    Settle(filter);
}

// Time per frame (a stereo frame for the stereo benchmarks), shown in ns.
void ReportPerFrame(benchmark::State& state) {
    state.counters["per_frame"] = benchmark::Counter(
        kFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <typename Kind>
void BM_Process(benchmark::State& state) {
    IScopedFlushDenormals flush;
    Kind filter;
    Configure(filter, 6.0, 1000.0, 1.0);
    const std::vector<double> input = Noise(1);
    std::vector<double> buffer(kFrames);
    for (auto _ : state) {
        std::memcpy(buffer.data(), input.data(), sizeof(double) * kFrames);
        filter.Process(buffer.data(), kFrames);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    ReportPerFrame(state);
}
BENCHMARK_TEMPLATE(BM_Process, CParametric);
BENCHMARK_TEMPLATE(BM_Process, CHighShelf);
BENCHMARK_TEMPLATE(BM_Process, CLowShelf);
BENCHMARK_TEMPLATE(BM_Process, CLowpass);
BENCHMARK_TEMPLATE(BM_Process, CHighpass);

// The product's order: high-pass, band 1, band 2, high shelf, low shelf, low-pass.
struct ChannelChain {
    CHighpass highpass;
    CParametric band1;
    CParametric band2;
    CHighShelf highShelf;
    CLowShelf lowShelf;
    CLowpass lowpass;

    ChannelChain() {
        Configure(highpass, 0.0, 60.0, 0.0);
        Configure(band1, 7.0, 400.0, 1.4);
        Configure(band2, -5.0, 3000.0, 2.0);
        Configure(highShelf, 4.0, 10000.0, 0.0);
        Configure(lowShelf, 6.0, 120.0, 0.0);
        Configure(lowpass, 0.0, 15000.0, 0.0);
    }

    void Process(double* buffer) {
        highpass.Process(buffer, kFrames);
        band1.Process(buffer, kFrames);
        band2.Process(buffer, kFrames);
        highShelf.Process(buffer, kFrames);
        lowShelf.Process(buffer, kFrames);
        lowpass.Process(buffer, kFrames);
    }
};

void BM_StereoChain(benchmark::State& state) {
    IScopedFlushDenormals flush;
    ChannelChain left, right;
    const std::vector<double> inputLeft = Noise(1), inputRight = Noise(2);
    std::vector<double> bufferLeft(kFrames), bufferRight(kFrames);
    for (auto _ : state) {
        std::memcpy(bufferLeft.data(), inputLeft.data(), sizeof(double) * kFrames);
        std::memcpy(bufferRight.data(), inputRight.data(), sizeof(double) * kFrames);
        left.Process(bufferLeft.data());
        right.Process(bufferRight.data());
        benchmark::DoNotOptimize(bufferLeft.data());
        benchmark::DoNotOptimize(bufferRight.data());
        benchmark::ClobberMemory();
    }
    ReportPerFrame(state);
}
BENCHMARK(BM_StereoChain);

// The same chains with each band's two filters run together.
void ProcessPaired(ChannelChain& left, ChannelChain& right, double* bufferLeft, double* bufferRight) {
    CFilter::ProcessStereo(left.highpass, right.highpass, bufferLeft, bufferRight, kFrames);
    CFilter::ProcessStereo(left.band1, right.band1, bufferLeft, bufferRight, kFrames);
    CFilter::ProcessStereo(left.band2, right.band2, bufferLeft, bufferRight, kFrames);
    CFilter::ProcessStereo(left.highShelf, right.highShelf, bufferLeft, bufferRight, kFrames);
    CFilter::ProcessStereo(left.lowShelf, right.lowShelf, bufferLeft, bufferRight, kFrames);
    CFilter::ProcessStereo(left.lowpass, right.lowpass, bufferLeft, bufferRight, kFrames);
}

void BM_StereoChainPaired(benchmark::State& state) {
    IScopedFlushDenormals flush;
    ChannelChain left, right;
    const std::vector<double> inputLeft = Noise(1), inputRight = Noise(2);
    std::vector<double> bufferLeft(kFrames), bufferRight(kFrames);
    for (auto _ : state) {
        std::memcpy(bufferLeft.data(), inputLeft.data(), sizeof(double) * kFrames);
        std::memcpy(bufferRight.data(), inputRight.data(), sizeof(double) * kFrames);
        ProcessPaired(left, right, bufferLeft.data(), bufferRight.data());
        benchmark::DoNotOptimize(bufferLeft.data());
        benchmark::DoNotOptimize(bufferRight.data());
        benchmark::ClobberMemory();
    }
    ReportPerFrame(state);
}
BENCHMARK(BM_StereoChainPaired);

// The chains through CFilter::ProcessStereoChain: two bands per pass.
void BM_StereoChainFused(benchmark::State& state) {
    IScopedFlushDenormals flush;
    ChannelChain left, right;
    CFilter* const lefts[] = {&left.highpass, &left.band1, &left.band2,
                              &left.highShelf, &left.lowShelf, &left.lowpass};
    CFilter* const rights[] = {&right.highpass, &right.band1, &right.band2,
                               &right.highShelf, &right.lowShelf, &right.lowpass};
    const std::vector<double> inputLeft = Noise(1), inputRight = Noise(2);
    std::vector<double> bufferLeft(kFrames), bufferRight(kFrames);
    for (auto _ : state) {
        std::memcpy(bufferLeft.data(), inputLeft.data(), sizeof(double) * kFrames);
        std::memcpy(bufferRight.data(), inputRight.data(), sizeof(double) * kFrames);
        CFilter::ProcessStereoChain(lefts, rights, 6, bufferLeft.data(), bufferRight.data(), kFrames);
        benchmark::DoNotOptimize(bufferLeft.data());
        benchmark::DoNotOptimize(bufferRight.data());
        benchmark::ClobberMemory();
    }
    ReportPerFrame(state);
}
BENCHMARK(BM_StereoChainFused);

// One plain section over one 512-frame buffer.
void BM_PlainBiquad(benchmark::State& state) {
    IScopedFlushDenormals flush;
    PlainBiquad biquad;
    const std::vector<double> input = Noise(1);
    std::vector<double> buffer(kFrames);
    for (auto _ : state) {
        std::memcpy(buffer.data(), input.data(), sizeof(double) * kFrames);
        biquad.Process(buffer.data(), kFrames);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    ReportPerFrame(state);
}
BENCHMARK(BM_PlainBiquad);

// The chain's equivalent: 9 plain sections per channel, two channels.
void BM_PlainStereoEquivalent(benchmark::State& state) {
    IScopedFlushDenormals flush;
    PlainBiquad left[kPlainSectionsPerChannel], right[kPlainSectionsPerChannel];
    const std::vector<double> inputLeft = Noise(1), inputRight = Noise(2);
    std::vector<double> bufferLeft(kFrames), bufferRight(kFrames);
    for (auto _ : state) {
        std::memcpy(bufferLeft.data(), inputLeft.data(), sizeof(double) * kFrames);
        std::memcpy(bufferRight.data(), inputRight.data(), sizeof(double) * kFrames);
        for (PlainBiquad& section : left) {
            section.Process(bufferLeft.data(), kFrames);
        }
        for (PlainBiquad& section : right) {
            section.Process(bufferRight.data(), kFrames);
        }
        benchmark::DoNotOptimize(bufferLeft.data());
        benchmark::DoNotOptimize(bufferRight.data());
        benchmark::ClobberMemory();
    }
    ReportPerFrame(state);
}
BENCHMARK(BM_PlainStereoEquivalent);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarksWithGoals(
        argc, argv,
        {{"equaliser filters, stereo, vs plain sections", "BM_StereoChainFused", "BM_PlainStereoEquivalent",
          0.45}});
}
