// Raster kit kernels, per pixel: a 600 x 400 editor frame blitted as a copy
// and blended, a plain memcpy of the same bytes as the memory limit beside the
// copy, and a 64 x 64 knob turned with bilinear filtering. "per_pixel" is the
// time per pixel (shown in seconds with an SI prefix, e.g. 250p = 0.25 ns).
// BM_CopyBlitAgainstMemcpy times the copy blit and a memcpy between the same
// two bitmaps in turn within each iteration and reports blit / memcpy as
// "ratio" (the goal is at most 1.1).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "pixa/pixa.h"

namespace {

constexpr int32_t kFrameWidth = 600, kFrameHeight = 400;
constexpr int32_t kKnobSize = 64;

void CountPixels(benchmark::State& state, int64_t pixelsPerIteration) {
    state.SetItemsProcessed(state.iterations() * pixelsPerIteration);
    state.SetBytesProcessed(state.iterations() * pixelsPerIteration * int64_t(sizeof(uint32_t)));
    state.counters["per_pixel"] = benchmark::Counter(double(pixelsPerIteration),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

// A frame whose alpha runs through every value, as a strip with soft edges would.
void FillGradient(PIXA_MemBitmap& bitmap) {
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        for (int32_t x = 0; x < bitmap.Width(); ++x)
            bitmap.View().Row(y)[x] = uint32_t((x + y) & 0xFF) << 24 | uint32_t(x * 7 & 0xFF) << 16 |
                                      uint32_t(y * 5 & 0xFF) << 8 | uint32_t((x ^ y) & 0xFF);
}

void BM_MemcpyFrame(benchmark::State& state) {
    std::vector<uint32_t> src(size_t(kFrameWidth) * kFrameHeight, 0x80402010u);
    std::vector<uint32_t> dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size() * sizeof(uint32_t));
        benchmark::ClobberMemory();
    }
    CountPixels(state, int64_t(src.size()));
}
BENCHMARK(BM_MemcpyFrame);

void BM_BlitFrame(benchmark::State& state, uint32_t mode, float weight) {
    PIXA_MemBitmap src(kFrameWidth, kFrameHeight);
    FillGradient(src);
    PIXA_SysBitmap dst(kFrameWidth, kFrameHeight);
    PIXA_FillRect(&dst, 0, 0, kFrameWidth, kFrameHeight, 0xFF303030, 1.0f, PIXA_kCopy);
    for (auto _ : state) {
        PIXA_Blit(&dst, &src, 0, 0, 0, 0, kFrameWidth, kFrameHeight, weight, mode);
        benchmark::ClobberMemory();
    }
    CountPixels(state, int64_t(kFrameWidth) * kFrameHeight);
}
BENCHMARK_CAPTURE(BM_BlitFrame, copy, PIXA_kCopy, 1.0f);
BENCHMARK_CAPTURE(BM_BlitFrame, source_alpha, PIXA_kSourceAlpha, 1.0f);
BENCHMARK_CAPTURE(BM_BlitFrame, source_alpha_greyed, PIXA_kSourceAlpha, 0.25f);
BENCHMARK_CAPTURE(BM_BlitFrame, add, PIXA_kAdd | PIXA_kSourceAlpha, 1.0f);

// Seconds the call takes, on the steady clock.
template <typename Call>
double Seconds(Call call) {
    const auto start = std::chrono::steady_clock::now();
    call();
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_CopyBlitAgainstMemcpy(benchmark::State& state) {
    PIXA_MemBitmap src(kFrameWidth, kFrameHeight);
    FillGradient(src);
    PIXA_SysBitmap dst(kFrameWidth, kFrameHeight);
    const size_t bytes = size_t(kFrameWidth) * kFrameHeight * sizeof(uint32_t);
    double blitSeconds = 0, memcpySeconds = 0;
    bool blitFirst = true;
    for (auto _ : state) {
        const auto blit = [&] {
            PIXA_Blit(&dst, &src, 0, 0, 0, 0, kFrameWidth, kFrameHeight, 1.0f, PIXA_kCopy);
        };
        const auto copy = [&] { std::memcpy(dst.Pixels(), src.Pixels(), bytes); };
        // Alternate which goes first, so neither always finds the caches warm.
        if (blitFirst) {
            blitSeconds += Seconds(blit);
            memcpySeconds += Seconds(copy);
        } else {
            memcpySeconds += Seconds(copy);
            blitSeconds += Seconds(blit);
        }
        blitFirst = !blitFirst;
    }
    const double pixels = double(state.iterations()) * kFrameWidth * kFrameHeight;
    state.counters["blit_ns_per_pixel"] = blitSeconds * 1e9 / pixels;
    state.counters["memcpy_ns_per_pixel"] = memcpySeconds * 1e9 / pixels;
    state.counters["ratio"] = memcpySeconds > 0 ? blitSeconds / memcpySeconds : 0.0;
}
BENCHMARK(BM_CopyBlitAgainstMemcpy);

// A round knob: opaque disc with a soft edge, transparent corners.
void FillKnob(PIXA_MemBitmap& knob) {
    const float centre = kKnobSize / 2.0f, radius = kKnobSize / 2.0f - 2.0f;
    for (int32_t y = 0; y < kKnobSize; ++y)
        for (int32_t x = 0; x < kKnobSize; ++x) {
            const float dx = x + 0.5f - centre, dy = y + 0.5f - centre;
            const float edge = radius - std::sqrt(dx * dx + dy * dy);
            const uint32_t alpha = edge >= 1.0f ? 255u : (edge <= 0.0f ? 0u : uint32_t(edge * 255.0f));
            knob.View().Row(y)[x] = alpha << 24 | uint32_t(x * 4) << 16 | uint32_t(y * 4) << 8 | 0x80u;
        }
}

void BM_RotatedKnob(benchmark::State& state) {
    PIXA_MemBitmap knob(kKnobSize, kKnobSize);
    FillKnob(knob);
    PIXA_SysBitmap dst(kFrameWidth, kFrameHeight);
    PIXA_FillRect(&dst, 0, 0, kFrameWidth, kFrameHeight, 0xFF303030, 1.0f, PIXA_kCopy);
    float angle = 0.0f;
    for (auto _ : state) {
        PIXA_RotatedBlit(&dst, &knob, 100, 100, kKnobSize, kKnobSize, 0, 0, kKnobSize, kKnobSize, angle, false,
                         1.0f, PIXA_kSourceAlpha | PIXA_kBilinear, 0, 0);
        angle += 0.01f;
        benchmark::ClobberMemory();
    }
    CountPixels(state, int64_t(kKnobSize) * kKnobSize);
}
BENCHMARK(BM_RotatedKnob);

}  // namespace
