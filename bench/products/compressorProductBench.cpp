// Tolvenar Compressor: ns per stereo frame with the shipped defaults on a
// loud signal (it compresses) and on a quiet one, and the time to create an
// instance with its bitmaps cached.
#include "bench/products/ProductBench.h"
#include "compressor/CompProduct.h"
#include "compressor/rovane.h"

namespace {

void BM_CompressorLoud(benchmark::State& state) {
    std::unique_ptr<rovane> comp = productbench::Create<rovane>(comp_product::kProductCode);
    if (comp == nullptr) return state.SkipWithError("the factory made no instance");
    productbench::ProcessBlocks(state, *comp, 0.9);
}
BENCHMARK(BM_CompressorLoud);

void BM_CompressorQuiet(benchmark::State& state) {
    std::unique_ptr<rovane> comp = productbench::Create<rovane>(comp_product::kProductCode);
    if (comp == nullptr) return state.SkipWithError("the factory made no instance");
    productbench::ProcessBlocks(state, *comp, 0.01);
}
BENCHMARK(BM_CompressorQuiet);

void BM_CompressorCreateInstance(benchmark::State& state) {
    productbench::CreateInstances<rovane>(state, comp_product::kProductCode);
}
BENCHMARK(BM_CompressorCreateInstance)->Unit(benchmark::kMicrosecond);

}  // namespace
