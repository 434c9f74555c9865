// Tolvenar EQ: ns per stereo frame with every band on and with the shipped
// defaults (peaking bands and shelves flat, high-pass and low-pass off), and
// the time to create an instance with its bitmaps cached.
#include "bench/products/ProductBench.h"
#include "eq/EqProduct.h"
#include "eq/rovaneEQ.h"

namespace {

using P = rovaneEQ::Param;

void BM_EqAllBands(benchmark::State& state) {
    std::unique_ptr<rovaneEQ> eq = productbench::Create<rovaneEQ>(eq_product::kProductCode);
    if (eq == nullptr) return state.SkipWithError("the factory made no instance");
    const std::pair<int32_t, double> settings[] = {
        {P::kHighpassFrequency, 60},   {P::kLowShelfFrequency, 120}, {P::kLowShelfGain, 4},
        {P::kBand1Frequency, 400},     {P::kBand1Gain, 6},           {P::kBand1Q, 1.5},
        {P::kBand2Frequency, 3000},    {P::kBand2Gain, -4},          {P::kBand2Q, 2},
        {P::kLowpassFrequency, 16000}, {P::kHighShelfFrequency, 8000}, {P::kHighShelfGain, 3},
        {P::kOutputGain, -3}};
    for (const auto& [index, value] : settings) SetParamAsStateLoads(*eq, index, value);
    productbench::ProcessBlocks(state, *eq, 0.5);
}
BENCHMARK(BM_EqAllBands);

void BM_EqDefaults(benchmark::State& state) {
    std::unique_ptr<rovaneEQ> eq = productbench::Create<rovaneEQ>(eq_product::kProductCode);
    if (eq == nullptr) return state.SkipWithError("the factory made no instance");
    productbench::ProcessBlocks(state, *eq, 0.5);
}
BENCHMARK(BM_EqDefaults);

void BM_EqCreateInstance(benchmark::State& state) {
    productbench::CreateInstances<rovaneEQ>(state, eq_product::kProductCode);
}
BENCHMARK(BM_EqCreateInstance)->Unit(benchmark::kMicrosecond);

}  // namespace
