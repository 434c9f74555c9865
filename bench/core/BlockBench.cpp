// A 512-frame stereo block through the base's float path: widen the host's
// floats, run the default process (a copy per line), narrow the results.
#include <benchmark/benchmark.h>

#include <vector>

#include "tests/support/TestPlug.h"

namespace {

void BM_FloatBlockThroughBase(benchmark::State& state) {
    const int32_t frames = 512;
    TestPlug plug;
    plug.ChangeBlockSize(frames);
    plug.MarkInputsConnected(2, 0, true);
    plug.MarkOutputsConnected(2, 0, true);
    std::vector<float> inL(frames, 0.25f), inR(frames, -0.25f), outL(frames), outR(frames);
    const float* ins[2] = {inL.data(), inR.data()};
    float* outs[2] = {outL.data(), outR.data()};
    for (auto _ : state) {
        plug.TakeInputBuffers(2, ins, frames);
        plug.TakeOutputBuffers(outs, 2);
        plug.RunBlock(frames);
        benchmark::DoNotOptimize(outL.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * frames);
    state.counters["ns_per_frame"] =
        benchmark::Counter(double(state.iterations()) * frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FloatBlockThroughBase);

}  // namespace
