#include "eq/rovaneEQ.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/DenormalNoise.h"
#include "core/SampleBlocks.h"
#include "core/IFxResources.h"
#include "editor/IEditorBuilder.h"
#include "editor/IGraphics.h"
#include "eq/EqProduct.h"
#include "platform/ILock.h"

rovaneEQ::rovaneEQ(IFxResources* resources)
    : IFxWrapper(resources, IEditorBuilder::LayoutParameterCount(resources), maker::kGuidWord0,
                 maker::kGuidWord1, maker::kCode, eq_product::kProductCode) {
    IEditorBuilder editor(this);
    graphics_ = editor.Graphics();
    try {
        editor.BuildFromLayout();
        editor.AddMeter(eq_product::kMeterBitmapId, eq_product::kMeterIndex, eq_product::kMeterX,
                        eq_product::kMeterY);
        SampleRateChanged();
        outputGain_ = outputGainTarget_ = 0.0;
        meterCounter_ = 0;
        meterPeak_ = meterLevel_ = 0.0;
    } catch (const std::runtime_error& error) {
        graphics_ = nullptr;
        editor.ShowErrorAndDiscard(error.what());
        throw;
    }
    BindGraphics(editor.Release());
    // A new instance sounds as its parameters say from its first block, not
    // only once the host sends values, and not after a glide from the filters'
    // construction values: that glide would colour the first blocks (the low
    // shelf starts with its full mix) and silence a band for its first 257
    // samples the first time it is switched on. Before the first block the
    // values take effect at once.
    AnnounceAllParams();
}

rovaneEQ::~rovaneEQ() = default;

template <typename F>
void rovaneEQ::ForEachFilter(F f) {
    CFilter* const filters[] = {&band1_[0],    &band1_[1],    &band2_[0],    &band2_[1],
                                &lowpass_[0],  &lowpass_[1],  &highpass_[0], &highpass_[1],
                                &lowShelf_[0], &lowShelf_[1], &highShelf_[0], &highShelf_[1]};
    for (CFilter* filter : filters) f(*filter);
}

void rovaneEQ::SettleGlides() {
    ForEachFilter([](CFilter& filter) { filter.Settle(); });
    outputGain_ = outputGainTarget_;
}

void rovaneEQ::ForgetSignal() {
    ForEachFilter([](CFilter& filter) { filter.ClearHistory(); });
    meterPeak_ = meterLevel_ = 0.0;
    meterCounter_ = 0;
}

namespace {

template <typename Filter>
void SetFrequency(Filter (&pair)[2], double hz) {
    pair[0].SetFrequency(hz);
    pair[1].SetFrequency(hz);
}

template <typename Filter>
void SetGain(Filter (&pair)[2], double dB) {
    pair[0].SetGain(dB);
    pair[1].SetGain(dB);
}

template <typename Filter>
void SetQ(Filter (&pair)[2], double q) {
    pair[0].SetQ(q);
    pair[1].SetQ(q);
}

template <typename Filter>
void SetBypass(Filter (&pair)[2], bool bypass) {
    pair[0].SetBypass(bypass);
    pair[1].SetBypass(bypass);
}

}  // namespace

void rovaneEQ::ParamChanged(int32_t index) {
    ILockGuard guard(InstanceLock());
    const IFxParameter* param = ParamAt(index);
    if (param == nullptr) return;
    const double v = param->Value();
    switch (index) {
        case kHighpassFrequency:
            SetFrequency(highpass_, v);
            SetBypass(highpass_, v <= kHighpassOffAt);
            break;
        case kLowShelfFrequency: SetFrequency(lowShelf_, v); break;
        case kLowShelfGain: SetGain(lowShelf_, v); break;
        case kBand1Frequency: SetFrequency(band1_, v); break;
        case kBand1Gain: SetGain(band1_, v); break;
        case kBand1Q: SetQ(band1_, v); break;
        case kBand2Frequency: SetFrequency(band2_, v); break;
        case kBand2Gain: SetGain(band2_, v); break;
        case kBand2Q: SetQ(band2_, v); break;
        case kLowpassFrequency:
            SetFrequency(lowpass_, v);
            SetBypass(lowpass_, v >= kLowpassOffAt);
            break;
        case kHighShelfFrequency: SetFrequency(highShelf_, v); break;
        case kHighShelfGain: SetGain(highShelf_, v); break;
        case kOutputGain:
            // A value that is no number would stop the glide for good.
            if (std::isfinite(v)) outputGainTarget_ = v;
            break;
        default: break;
    }
}

void rovaneEQ::SampleRateChanged() {
    const double rate = SampleRate();
    ForEachFilter([rate](CFilter& filter) { filter.SetSampleRate(rate); });
}

void rovaneEQ::ProcessAudio(double** inputs, double** outputs, int32_t frames) {
    if (outputs == nullptr || frames <= 0) return;
    const int32_t lines = std::min({NumInputLines(), NumOutputLines(), 2});
    for (int32_t i = 0; i < lines; ++i)
        if (outputs[i] == nullptr) return;

    for (int32_t i = 0; i < lines; ++i) CopyWithDenormalNoise(inputs ? inputs[i] : nullptr, outputs[i], frames);

    // The bands in the order the audio passes them, left and right.
    CFilter* const left[] = {&highpass_[0], &band1_[0], &band2_[0], &highShelf_[0], &lowShelf_[0], &lowpass_[0]};
    CFilter* const right[] = {&highpass_[1], &band1_[1], &band2_[1], &highShelf_[1], &lowShelf_[1], &lowpass_[1]};
    constexpr int32_t kBands = int32_t(sizeof left / sizeof left[0]);
    if (lines == 2) {
        // Band after band, left then right, bit for bit; both lines in one pass.
        CFilter::ProcessStereoChain(left, right, kBands, outputs[0], outputs[1], frames);
    } else {
        for (int32_t band = 0; band < kBands && lines == 1; ++band) left[band]->Process(outputs[0], frames);
    }

    // Every line gets the same gain sequence from the stored gain: the glide
    // advances once per block, not once per line. The meter then reads the
    // lines in order, as if fed sample by sample.
    outputGain_ = ApplyOutputGain(outputs, lines, frames, outputGain_);
    for (int32_t i = 0; i < lines; ++i) FeedMeterBlock(outputs[i], frames);
}

double rovaneEQ::ApplyOutputGain(double* const* lines, int32_t count, int32_t frames, double gain) {
    if (count <= 0) return gain;
    const double rate = SampleRate();
    // A rate that is no positive number leaves no time to glide.
    const double step = rate > 0.0 && std::isfinite(rate) ? kGainSlewPerSecond / rate : HUGE_VAL;
    const double target = outputGainTarget_;
    double factor = std::pow(10.0, gain / 20.0);
    int32_t i = 0;
    // Gliding: a new gain and factor for every sample, the same on every line.
    for (; i < frames && gain != target; ++i) {
        const double distance = target - gain;
        // A step never passes the target: at rates where a step is longer
        // than the snap distance the gain would otherwise swing around it.
        if (std::fabs(distance) < kGainSnap || std::fabs(distance) <= step)
            gain = target;
        else
            gain += distance > 0.0 ? step : -step;
        factor = std::pow(10.0, gain / 20.0);
        for (int32_t line = 0; line < count; ++line) lines[line][i] *= factor;
    }
    // Steady: one factor for the rest of the block.
    for (int32_t line = 0; line < count; ++line) ScaleSamples(lines[line] + i, frames - i, factor);
    return gain;
}

double rovaneEQ::MeterValueForLevel(double level) { return 20.0 * std::log10(level) / 60.0 + 1.0; }

void rovaneEQ::FeedMeterBlock(const double* samples, int32_t count) {
    while (count > 0) {
        // Up to the next update, the samples of a run count as one peak.
        const int32_t run = std::min(count, std::max(kMeterInterval - meterCounter_, 1));
        // Signed: negative samples never raise the peak.
        meterPeak_ = std::min(SignedPeak(samples, run, meterPeak_), 1.0);
        meterLevel_ = std::min(meterLevel_, 1.0);
        meterCounter_ += run;
        samples += run;
        count -= run;
        if (meterCounter_ >= kMeterInterval) UpdateMeter();
    }
}

void rovaneEQ::UpdateMeter() {
    if (meterPeak_ > meterLevel_)
        meterLevel_ = meterPeak_;
    else
        meterLevel_ = std::max(meterLevel_ - kMeterFall * (meterLevel_ - meterPeak_), kMeterFloor);
    if (graphics_) graphics_->DeliverParamValue(eq_product::kMeterIndex, true, MeterValueForLevel(meterLevel_));
    meterPeak_ = 0.0;
    meterCounter_ = 0;
}

const CFilter* rovaneEQ::BandFilter(int32_t param, int32_t channel) const {
    if (channel < 0 || channel > 1) return nullptr;
    switch (param) {
        case kHighpassFrequency: return &highpass_[channel];
        case kLowShelfFrequency:
        case kLowShelfGain: return &lowShelf_[channel];
        case kBand1Frequency:
        case kBand1Gain:
        case kBand1Q: return &band1_[channel];
        case kBand2Frequency:
        case kBand2Gain:
        case kBand2Q: return &band2_[channel];
        case kLowpassFrequency: return &lowpass_[channel];
        case kHighShelfFrequency:
        case kHighShelfGain: return &highShelf_[channel];
        default: return nullptr;
    }
}
