// Editor drawing costs: a 600 x 400 frame blit (copy and blended) beside a
// plain memcpy of the same bytes (the memory limit), a bilinear rotation of a
// 64 x 64 knob, a full redraw of an editor of 20 strip controls, the same
// with 20 strip knobs and two meters, and the timer tick of that editor when
// only its meters move.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "editor/IBitmapControl.h"
#include "editor/IGraphicsWin.h"
#include "editor/IKnobControl.h"
#include "editor/IMeterControl.h"
#include "pixa/pixa.h"

namespace {

constexpr int32_t kWidth = 600;
constexpr int32_t kHeight = 400;

// A strip over an image with a pattern of colours and partial alpha.
std::unique_ptr<PIXA_MemBitmap> PatternImage(int32_t width, int32_t height) {
    auto image = std::make_unique<PIXA_MemBitmap>(width, height);
    for (int32_t y = 0; y < height; ++y) {
        uint32_t* row = image->View().Row(y);
        for (int32_t x = 0; x < width; ++x)
            row[x] = uint32_t((x * 7 + y * 3) & 0xFF) << 24 | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 |
                     uint32_t((x ^ y) & 0xFF);
    }
    return image;
}

// Reports the time per pixel (with its unit, e.g. 64.7p = 64.7 ps) next to
// the time per iteration (one frame).
void CountPixels(benchmark::State& state, int64_t pixelsPerIteration) {
    state.counters["time_per_pixel"] = benchmark::Counter(double(pixelsPerIteration) * double(state.iterations()),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

struct Surface {
    Surface() : graphics(nullptr, kWidth, kHeight) {
        graphics.CreateSurfaces();
        const IArea all{0, 0, kWidth, kHeight};
        graphics.RedrawArea(&all);  // the draw area the blits clip to
    }
    IGraphicsWin graphics;
};

void BlitFrame(benchmark::State& state, const IBlend& blend) {
    Surface surface;
    auto image = PatternImage(kWidth, kHeight);
    const IBitmapStrip strip{image.get(), kWidth, kHeight, 1, 0};
    const IArea destination{0, 0, kWidth, kHeight};
    for (auto _ : state) {
        surface.graphics.DrawStrip(&strip, &destination, 0, 0, &blend);
        benchmark::DoNotOptimize(surface.graphics.SurfaceBits());
        benchmark::ClobberMemory();
    }
    CountPixels(state, int64_t(kWidth) * kHeight);
}

void BM_FrameBlitCopy(benchmark::State& state) { BlitFrame(state, IBlend{IBlend::kCopy, 1.0f}); }
void BM_FrameBlitSourceAlpha(benchmark::State& state) { BlitFrame(state, IBlend{IBlend::kNone, 1.0f}); }
void BM_FrameBlitGreyed(benchmark::State& state) { BlitFrame(state, IBlend{IBlend::kNone, 0.25f}); }
void BM_FrameBlitAdd(benchmark::State& state) { BlitFrame(state, IBlend{IBlend::kAdd, 1.0f}); }

// The memory limit of the copy blit: the same bytes, one memcpy.
void BM_FrameMemcpy(benchmark::State& state) {
    std::vector<uint32_t> source(size_t(kWidth) * kHeight, 0x80402010u);
    std::vector<uint32_t> destination(source.size());
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), source.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    CountPixels(state, int64_t(kWidth) * kHeight);
}

void BM_RotatedKnob64(benchmark::State& state) {
    Surface surface;
    auto image = PatternImage(64, 64);
    const IBitmapStrip knob{image.get(), 64, 64, 1, 0};
    const IBlend blend{IBlend::kNone, 1.0f};
    double angle = 0.0;
    for (auto _ : state) {
        surface.graphics.DrawStripRotated(&knob, 100, 100, angle, 0, &blend);
        angle += 0.01;
        benchmark::ClobberMemory();
    }
    CountPixels(state, 64 * 64);
}

// Background plus 20 knobs of 61 stacked 64 x 64 frames, every control dirty
// and drawn, as when the editor window opens.
void BM_FullRedraw20Strips(benchmark::State& state) {
    Surface surface;
    auto background = PatternImage(kWidth, kHeight);
    auto knobs = PatternImage(64, 64 * 61);
    const IBitmapStrip backgroundStrip{background.get(), kWidth, kHeight, 1, 0};
    const IBitmapStrip knobStrip{knobs.get(), 64, 64 * 61, 61, 0};
    surface.graphics.AddControl(new IBitmapControl(nullptr, backgroundStrip, -1));
    for (int32_t i = 0; i < 20; ++i) {
        IControlBindingSet bindings(nullptr, 100 + i, false);
        auto* knob = new IBitmapControl(nullptr, 20 + (i % 5) * 110, 20 + (i / 5) * 90, bindings, knobStrip,
                                        IBlend::kNone);
        knob->TakeValueFromPlug(i / 19.0, 0);
        surface.graphics.AddControl(knob);
    }
    for (auto _ : state) {
        surface.graphics.MarkAllControlsDirty();
        IArea dirty;
        surface.graphics.CollectDirtyArea(&dirty);
        surface.graphics.RedrawArea(&dirty);
        benchmark::ClobberMemory();
    }
    CountPixels(state, int64_t(kWidth) * kHeight + 20 * 64 * 64);
}

// Background, 20 knobs of 61 stacked 64 x 64 frames and two meters of 61
// stacked 20 x 120 frames, as the products' editors are built.
struct KnobEditor {
    static constexpr int32_t kMeterIndex = 200;

    KnobEditor()
        : background(PatternImage(kWidth, kHeight)),
          knobs(PatternImage(64, 64 * 61)),
          meters(PatternImage(20, 120 * 61)) {
        const IBitmapStrip backgroundStrip{background.get(), kWidth, kHeight, 1, 0};
        const IBitmapStrip knobStrip{knobs.get(), 64, 64 * 61, 61, 0};
        const IBitmapStrip meterStrip{meters.get(), 20, 120 * 61, 61, 0};
        surface.graphics.AddControl(new IBitmapControl(nullptr, backgroundStrip, -1));
        for (int32_t i = 0; i < 20; ++i) {
            auto* knob = new IKnobMultiControl(nullptr, 20 + (i % 5) * 100, 20 + (i / 5) * 90,
                                               IControlBindingSet(nullptr, i, false), knobStrip, 0, false, 1.0);
            knob->TakeValueFromPlug(i / 19.0, 0);
            surface.graphics.AddControl(knob);
        }
        for (int32_t m = 0; m < 2; ++m)
            surface.graphics.AddControl(new IMeterControl(nullptr, 530 + m * 30, 20, kMeterIndex + m, meterStrip));
    }

    Surface surface;
    std::unique_ptr<PIXA_MemBitmap> background;
    std::unique_ptr<PIXA_MemBitmap> knobs;
    std::unique_ptr<PIXA_MemBitmap> meters;
};

// Everything dirty and drawn, as when the editor window opens.
void BM_FullRedraw20KnobsTwoMeters(benchmark::State& state) {
    KnobEditor editor;
    IGraphics& graphics = editor.surface.graphics;
    for (auto _ : state) {
        graphics.MarkAllControlsDirty();
        IArea dirty;
        graphics.CollectDirtyArea(&dirty);
        graphics.RedrawArea(&dirty);
        benchmark::ClobberMemory();
    }
    CountPixels(state, int64_t(kWidth) * kHeight + 20 * 64 * 64 + 2 * 20 * 120);
}

// One timer tick of a settled editor: both meters take a new level (the
// audio thread's delivery), then the dirty area is collected and redrawn.
void BM_MeterTick20KnobsTwoMeters(benchmark::State& state) {
    KnobEditor editor;
    IGraphics& graphics = editor.surface.graphics;
    const IArea all{0, 0, kWidth, kHeight};
    graphics.RedrawArea(&all);
    double level = 0.0;
    for (auto _ : state) {
        level = level < 1.0 ? level + 0.01 : 0.0;
        graphics.DeliverParamValue(KnobEditor::kMeterIndex, true, level);
        graphics.DeliverParamValue(KnobEditor::kMeterIndex + 1, true, 1.0 - level);
        IArea dirty;
        graphics.CollectDirtyArea(&dirty);
        graphics.RedrawArea(&dirty);
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(BM_FrameMemcpy);
BENCHMARK(BM_FrameBlitCopy);
BENCHMARK(BM_FrameBlitSourceAlpha);
BENCHMARK(BM_FrameBlitGreyed);
BENCHMARK(BM_FrameBlitAdd);
BENCHMARK(BM_RotatedKnob64);
BENCHMARK(BM_FullRedraw20Strips);
BENCHMARK(BM_FullRedraw20KnobsTwoMeters);
BENCHMARK(BM_MeterTick20KnobsTwoMeters);
