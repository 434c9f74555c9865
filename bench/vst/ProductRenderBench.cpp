// A product's render callbacks through the real effect record of its VST
// module, made from the build's installation folder (the native registry
// points at it). The program holds one product, as a module does; CMake
// builds it once per product.
#include "bench/vst/VSTRenderBench.h"
#include "platform/Platform.h"

#ifndef TOLVENAR_BENCH_PRODUCT
#error "TOLVENAR_BENCH_PRODUCT names the product"
#endif

namespace {

// One instance made and closed. Registered twice: once alone, for the very
// first instance of the process, which loads and decodes the editor's
// bitmaps; then repeated, for later ones, which find them cached.
void BM_CreateAndClose(benchmark::State& state) {
    for (auto _ : state) {
        IVSTEffectRecord* record = VSTPluginMain(nullptr);
        if (record == nullptr) {
            state.SkipWithError("the module made no instance");
            return;
        }
        record->dispatcher(record, vst2::PlugOp::kClose, 0, 0, nullptr, 0.0f);
    }
}

// Registered in this order; the registry points at the build's resources
// before anything runs (not here, where the factories may not exist yet).
const bool gRegistered = [] {
    platform::SetNativeRegistryString(platform::RegistryRoot::LocalMachine, "Software\\Brenvolta\\Tolvenar",
                                      "InstallDir", TOLVENAR_INSTALL_DIR);
    benchmark::RegisterBenchmark(TOLVENAR_BENCH_PRODUCT "/first_instance", BM_CreateAndClose)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(TOLVENAR_BENCH_PRODUCT "/create_and_close", BM_CreateAndClose)
        ->Unit(benchmark::kMillisecond);
    vstbench::RegisterRenderBenches(TOLVENAR_BENCH_PRODUCT);
    return true;
}();

}  // namespace
