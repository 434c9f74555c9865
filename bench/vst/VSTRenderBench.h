#pragma once
// Render callbacks through a real effect record: what one stereo frame costs a
// host, wrapper and product together. Each bench program makes its records
// through its own module's entry point (one product per program).
//
//   RegisterRenderBenches("eq");  // in the program's main or a static initialiser

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "vst/VSTEntry.h"

namespace vstbench {

enum class Path { Float, Double, Adding };

inline void RenderThroughRecord(benchmark::State& state, Path path) {
    const int32_t frames = int32_t(state.range(0));
    IVSTEffectRecord* record = VSTPluginMain(nullptr);
    if (record == nullptr) {
        state.SkipWithError("the module made no instance");
        return;
    }
    record->dispatcher(record, vst2::PlugOp::kOpen, 0, 0, nullptr, 0.0f);
    record->dispatcher(record, vst2::PlugOp::kSetSampleRate, 0, 0, nullptr, 44100.0f);
    record->dispatcher(record, vst2::PlugOp::kSetBlockSize, 0, frames, nullptr, 0.0f);
    record->dispatcher(record, vst2::PlugOp::kActivation, 0, 1, nullptr, 0.0f);
    const size_t n = size_t(frames);
    std::vector<float> fl(n), fr(n), ol(n), orr(n);
    std::vector<double> dl(n), dr(n), odl(n), odr(n);
    for (size_t i = 0; i < n; ++i) {
        dl[i] = 0.5 * std::sin(0.0712 * double(i));
        dr[i] = 0.5 * std::cos(0.0712 * double(i));
        fl[i] = float(dl[i]);
        fr[i] = float(dr[i]);
    }
    float* fin[2] = {fl.data(), fr.data()};
    float* fout[2] = {ol.data(), orr.data()};
    double* din[2] = {dl.data(), dr.data()};
    double* dout[2] = {odl.data(), odr.data()};
    for (auto _ : state) {
        switch (path) {
            case Path::Float: record->processFloat(record, fin, fout, frames); break;
            case Path::Double: record->processDouble(record, din, dout, frames); break;
            case Path::Adding: record->processAdding(record, fin, fout, frames); break;
        }
        benchmark::ClobberMemory();
    }
    record->dispatcher(record, vst2::PlugOp::kClose, 0, 0, nullptr, 0.0f);
    state.SetItemsProcessed(state.iterations() * frames);
    state.counters["ns_per_frame"] = benchmark::Counter(double(state.iterations()) * frames,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Float, double and accumulating renders of 64- and 512-frame blocks.
inline void RegisterRenderBenches(const char* product) {
    const std::string name = product;
    benchmark::RegisterBenchmark((name + "/float").c_str(), RenderThroughRecord, Path::Float)->Arg(64)->Arg(512);
    benchmark::RegisterBenchmark((name + "/double").c_str(), RenderThroughRecord, Path::Double)->Arg(64)->Arg(512);
    benchmark::RegisterBenchmark((name + "/adding").c_str(), RenderThroughRecord, Path::Adding)->Arg(512);
}

}  // namespace vstbench
