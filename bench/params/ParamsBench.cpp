// Parameter conversions (every automation change) per law, and saving and
// loading the state of a plug-in with 13 parameters (as many as the equaliser).

#include <benchmark/benchmark.h>

#include "core/IStateChunk.h"
#include "tests/support/TestPlug.h"

namespace {

// One parameter law to benchmark: the value type, the shape code, the range, and whether a
// five-point curve replaces the shape.
struct LawSetup {
    const char* name;
    IFxParameter::Type type;
    int32_t shape;
    double min, max;
    bool curve;
};

// The benchmark argument picks a row, index 0 to 13, and each run is labelled with that row's
// name.
const LawSetup kLaws[] = {
    {"linear", IFxParameter::kTypeDouble, IFxParameter::kShapeLinear, 0, 10, false},
    {"log", IFxParameter::kTypeDouble, IFxParameter::kShapeLog, 20, 20000, false},
    {"log2", IFxParameter::kTypeDouble, IFxParameter::kShapeLog2, 1, 16, false},
    {"log10", IFxParameter::kTypeDouble, IFxParameter::kShapeLog10, 1, 1000, false},
    {"exp", IFxParameter::kTypeDouble, IFxParameter::kShapeExp, 0, 1, false},
    {"power2", IFxParameter::kTypeDouble, IFxParameter::kShapePower2, 0, 4, false},
    {"power10", IFxParameter::kTypeDouble, IFxParameter::kShapePower10, 0, 2, false},
    {"discrete", IFxParameter::kTypeDouble, IFxParameter::kShapeDiscrete, 0, 5, false},
    {"square", IFxParameter::kTypeDouble, IFxParameter::kShapeSquare, 0, 100, false},
    {"db", IFxParameter::kTypeDouble, IFxParameter::kShapeDb, -60, 0, false},
    {"bool", IFxParameter::kTypeBool, IFxParameter::kShapeByType, 0, 1, false},
    {"int", IFxParameter::kTypeInt, IFxParameter::kShapeByType, 0, 10, false},
    {"double", IFxParameter::kTypeDouble, IFxParameter::kShapeByType, -12, 12, false},
    {"curve", IFxParameter::kTypeDouble, IFxParameter::kShapeByType, 0, 100, true},
};

// The shape is set and precomputed before any conversion. For the curve row, the points map
// normalized 0, 0.25, 0.5, 0.75 and 1 to 0, 2, 10, 40 and 100 across the 0 to 100 range.
void Define(IFxParameter& param, const LawSetup& law) {
    param.SetTypeIfNone(law.type);
    param.Define("P", "", "P", law.min, law.min, law.max, 0.01, true);
    param.SetShape(law.shape);
    param.PrecomputeShape();
    if (law.curve) {
        param.SetUseCurve(true);
        const double points[][2] = {{0, 0}, {0.25, 2}, {0.5, 10}, {0.75, 40}, {1, 100}};
        for (const auto& p : points) param.AddCurvePoint(p[0], p[1]);
    }
}

// Positions that sweep the travel, so branches are not always taken alike.
constexpr int kSweep = 64;

void SetFromNormalized(benchmark::State& state) {
    const LawSetup& law = kLaws[state.range(0)];
    IFxParameter param;
    Define(param, law);
    // i runs from 0 to 64 and wraps, so the normalized position steps by 1/64 through 65 points,
    // both ends included. Value() is read so the set cannot be optimized away.
    int i = 0;
    for (auto _ : state) {
        param.SetFromNormalized(double(i) / kSweep);
        benchmark::DoNotOptimize(param.Value());
        i = (i + 1) % (kSweep + 1);
    }
    state.SetLabel(law.name);
}

void AsNormalized(benchmark::State& state) {
    const LawSetup& law = kLaws[state.range(0)];
    IFxParameter param;
    Define(param, law);
    double values[kSweep + 1];
    // The values are computed before timing, one per sweep position, so the loop times only
    // AsNormalized and each input lies inside the law's range.
    for (int i = 0; i <= kSweep; ++i) values[i] = param.ValueFromNormalized(double(i) / kSweep);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(param.AsNormalized(values[i]));
        i = (i + 1) % (kSweep + 1);
    }
    state.SetLabel(law.name);
}

void AllLaws(benchmark::internal::Benchmark* bench) {
    // The size of the whole array divided by one row gives the row count, so adding a law adds its
    // runs to both benchmarks.
    for (int i = 0; i < int(sizeof kLaws / sizeof kLaws[0]); ++i) bench->Arg(i);
}

BENCHMARK(SetFromNormalized)->Apply(AllLaws);
BENCHMARK(AsNormalized)->Apply(AllLaws);

// Thirteen parameters, each defined over -100 to 100.
constexpr int32_t kStateParams = 13;

void DefineStatePlug(TestPlug& plug) {
    for (int32_t i = 0; i < kStateParams; ++i) {
        IFxParameter* param = plug.ParamAt(i);
        param->Define("P", "", "P", i, -100, 100, 0.1, true);
    }
}

void SaveState(benchmark::State& state) {
    TestPlug plug(kStateParams);
    DefineStatePlug(plug);
    IStateChunk chunk;
    for (auto _ : state) {
        // Cleared first, so each save writes into an empty chunk instead of appending to the
        // previous save.
        chunk.Clear();
        benchmark::DoNotOptimize(plug.SaveState(&chunk, true));
    }
}
BENCHMARK(SaveState);

// The test plug records each ParamChanged in a vector of strings; a product's
// handler does far less, so this subclass keeps only the base's work.
class QuietPlug : public TestPlug {
public:
    QuietPlug() : TestPlug(kStateParams) {}
    // Both overrides forward straight to IFxBase, skipping TestPlug's own handlers.
    void ParamChanged(int32_t index) override { IFxBase::ParamChanged(index); }
    void ResetProcessing() override { IFxBase::ResetProcessing(); }
};

void LoadState(benchmark::State& state) {
    QuietPlug plug;
    DefineStatePlug(plug);
    IStateChunk chunk;
    // Saved once, outside the timed loop, so every iteration loads the same chunk into the plug
    // that wrote it.
    plug.SaveState(&chunk, true);
    for (auto _ : state) benchmark::DoNotOptimize(plug.LoadState(&chunk, 0, true));
}
BENCHMARK(LoadState);

}  // namespace
