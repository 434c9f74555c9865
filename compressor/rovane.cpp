#include "compressor/rovane.h"

#include <algorithm>
#include <stdexcept>

#include "compressor/CompProduct.h"
#include "core/DenormalNoise.h"
#include "core/IFxResources.h"
#include "editor/IEditorBuilder.h"
#include "editor/IGraphics.h"
#include "platform/ILock.h"

rovane::rovane(IFxResources* resources)
    : IFxWrapper(resources, IEditorBuilder::LayoutParameterCount(resources), maker::kGuidWord0,
                 maker::kGuidWord1, maker::kCode, comp_product::kProductCode) {
    IEditorBuilder editor(this);
    graphics_ = editor.Graphics();
    try {
        editor.BuildFromLayout();
        editor.AddMeter(comp_product::kLevelMeterIndex, comp_product::kLevelMeterIndex, comp_product::kLevelMeterX,
                        comp_product::kLevelMeterY);
        editor.AddMeter(comp_product::kGainMeterIndex, comp_product::kGainMeterIndex, comp_product::kGainMeterX,
                        comp_product::kGainMeterY);
        SampleRateChanged();
        meterAfterGain_ = true;
    } catch (const std::runtime_error& error) {
        graphics_ = nullptr;
        editor.ShowErrorAndDiscard(error.what());
        throw;
    }
    BindGraphics(editor.Release());
    // A new instance sounds as its parameters say from its first block, not
    // only once the host sends values (before the first block they take
    // effect at once).
    AnnounceAllParams();
}

rovane::~rovane() = default;

void rovane::ParamChanged(int32_t index) {
    ILockGuard guard(InstanceLock());
    const IFxParameter* param = ParamAt(index);
    if (param == nullptr) return;
    const double v = param->Value();
    switch (index) {
        case kInputGain: compressor_.SetInputGain(v); break;
        case kThreshold: compressor_.SetThreshold(v); break;
        case kRatio: compressor_.SetRatio(v); break;
        case kAttack: compressor_.SetAttack(v); break;
        case kRelease: compressor_.SetRelease(v); break;
        case kTwoStageRelease: compressor_.SetTwoStageRelease(v != 0.0); break;
        case kOutputGain: compressor_.SetOutputGain(v); break;
        case kMeterSource:
            if (graphics_) graphics_->HideControlsOfParam(v > 0.0);
            meterAfterGain_ = v != 0.0;
            break;
        case kMix: compressor_.SetMix(v); break;
        default: break;
    }
    // The controls of the index follow the value, whoever changed it.
    if (graphics_) graphics_->DeliverParamValue(index, true, param->AsNormalized(v));
}

void rovane::SampleRateChanged() { compressor_.SetSampleRate(SampleRate()); }

void rovane::SettleGlides() { compressor_.SettleGlides(); }

void rovane::ForgetSignal() { compressor_.ClearHistory(); }

void rovane::ProcessAudio(double** inputs, double** outputs, int32_t frames) {
    if (outputs == nullptr || frames <= 0) return;
    // The compressor always works on lines 0 and 1: in mono the second is the
    // unconnected line, which holds only the anti-denormal noise.
    constexpr int32_t kLines = 2;
    if (NumInputLines() < kLines || NumOutputLines() < kLines) return;
    for (int32_t i = 0; i < kLines; ++i)
        if (outputs[i] == nullptr) return;

    for (int32_t i = 0; i < kLines; ++i) CopyWithDenormalNoise(inputs ? inputs[i] : nullptr, outputs[i], frames);
    compressor_.Process(outputs, nullptr, frames, meterAfterGain_, graphics_);
}
