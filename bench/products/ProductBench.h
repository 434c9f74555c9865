#pragma once
// What the product benchmarks share: an instance made as a host gets one, a
// block loop over separate input and output buffers (stereo, 512 frames, with
// denormals flushed as the wrappers' render paths do), the time per frame.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/FlushDenormals.h"
#include "core/IFxBase.h"
#include "core/IFxFactory.h"
#include "core/IFxMaker.h"
#include "platform/Platform.h"
#include "tests/support/RegisteredProduct.h"

namespace productbench {

constexpr int32_t kFrames = 512;

// A new instance from this module's registered factory, its resources in the
// build's installation folder; null when none could be made.
template <typename Product>
std::unique_ptr<Product> Create(uint32_t productCode) {
    platform::SetNativeRegistryString(platform::RegistryRoot::LocalMachine, maker::kRegistryKey,
                                      maker::kRegistryValueName, TOLVENAR_INSTALL_DIR);
    return CreateRegisteredProduct<Product>(productCode);
}

inline std::vector<double> Noise(uint32_t seed, double amplitude) {
    std::vector<double> samples(kFrames);
    for (double& sample : samples) {
        seed = seed * 1664525u + 1013904223u;
        sample = double(int32_t(seed)) / 2147483648.0 * amplitude;
    }
    return samples;
}

// Stereo blocks of kFrames through the product's process operation.
inline void ProcessBlocks(benchmark::State& state, IFxBase& plug, double amplitude) {
    std::vector<double> inLeft = Noise(1, amplitude), inRight = Noise(2, amplitude);
    std::vector<double> outLeft(kFrames), outRight(kFrames);
    double* inputs[2] = {inLeft.data(), inRight.data()};
    double* outputs[2] = {outLeft.data(), outRight.data()};
    IScopedFlushDenormals flush;
    for (auto _ : state) {
        plug.ProcessAudio(inputs, outputs, kFrames);
        benchmark::DoNotOptimize(outLeft.data());
        benchmark::ClobberMemory();
    }
    state.counters["per_frame"] =
        benchmark::Counter(kFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Instance creation and deletion once the editor's bitmaps are cached.
template <typename Product>
void CreateInstances(benchmark::State& state, uint32_t productCode) {
    if (Create<Product>(productCode) == nullptr) {
        state.SkipWithError("the factory made no instance");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<Product> product = Create<Product>(productCode);
        benchmark::DoNotOptimize(product.get());
    }
}

}  // namespace productbench
