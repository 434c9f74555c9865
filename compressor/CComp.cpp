#include "compressor/CComp.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "compressor/CompMath.h"
#include "compressor/CompPass.h"
#include "core/IFxEditor.h"

namespace {

enum Coefficient : int32_t {
    kSlope = 0,         // k: how steeply the detector output turns into gain
    kOneMinusPole = 1,  // 1 - a of the attack smoothing
    kNegativePole = 2,  // -a
    kReleaseFactor = 3,
    kSlowCharge = 4,
    kFastRelease = 5,
    kRatioScale = 6,
    kThresholdScale = 7,
};

struct Range {
    double low;
    double high;
};
constexpr Range kThresholdRange = {-50, -10};
constexpr Range kRatioRange = {1.5, 50};
constexpr Range kAttackRange = {0, 1};
constexpr Range kReleaseRange = {0.1, 4};
constexpr Range kOutputGainRange = {0, 20};
constexpr Range kMixRange = {0, 1};

// Ratio switch positions, and per position the detector slope and the extra
// detector attenuation (dB) the switch applies.
constexpr double kRatioKnots[6] = {1.5, 2, 3, 5, 10, 50};
constexpr double kSlopeKnots[6] = {0.9, 1.24, 1.42, 1.51, 1.59, 1.63};
constexpr double kRatioScaleKnotsDb[5] = {0, 1, 1.5, 1.55, 2};
constexpr double kRatioScaleLimit = 10;  // above this ratio the attenuation stays put

// Attack network: the ratio switch adds 1 kOhm per step, in parallel with
// 1505 Ohm, in series with a 470 kOhm attack pot, charging a 150 nF capacitor.
constexpr double kOhmsPerRatioStep = 1000;
constexpr double kParallelOhms = 1505;
constexpr double kAttackPotOhms = 470000;
constexpr float kAttackCapacitance = 1.5e-7f;

// Release network: 22 kOhm plus a 470 kOhm pot over its 0.1..4 travel, into 4.7 uF.
constexpr double kReleaseBaseOhms = 22000;
constexpr double kReleasePotOhms = 470000;
constexpr double kReleaseTravel = 3.9;
constexpr double kReleaseCapacitance = 4.7e-6;

// Two-stage release: a fast stage (30 ms) and a slow stage (0.74 s) that
// takes this share of the reduction.
constexpr double kFastReleaseSeconds = 0.03;
constexpr double kSlowChargeSeconds = 0.74;
constexpr double kSlowShare = 0.789;

// The gain cell's slope: reduction in octaves = slope_scale * k * detector +
// offset (comppass::kGainOffset).
constexpr double kSlopeScale = 1.77;

constexpr double kGainGlideDbPerSecond = 180;
constexpr double kGainSnapDb = 0.1;
constexpr double kMixGlidePerSecond = 5;
constexpr double kMixSnap = 0.001;

constexpr double kMeterFall = 0.075;     // share of the distance to the peak fallen per update
constexpr double kMeterFloor = 0.0001;   // -80 dB
constexpr double kMeterRangeDb = 60;

// The 32-bit builds have always formed the attack network's intermediate
// values in double precision and the 64-bit builds in single precision. Each
// build keeps its own rounding so an attack setting sounds exactly as it did
// on that build. The pointer size tells the two apart in every build,
// including the native one (64-bit).
constexpr bool kWideAttackIntermediates = sizeof(void*) == 4;

// Upper knot of the segment holding value (the first of 1..last-1 at or above
// it, else last) and the fraction along that segment.
struct KnotPosition {
    int32_t knot;
    double fraction;
};

KnotPosition FindKnot(const double* knots, int32_t last, double value) {
    int32_t knot = 1;
    while (knot < last && knots[knot] < value) {
        ++knot;
    }
    return {knot, (value - knots[knot - 1]) / (knots[knot] - knots[knot - 1])};
}

double Interpolate(const double* values, const KnotPosition& at) {
    return (1 - at.fraction) * values[at.knot - 1] + at.fraction * values[at.knot];
}

// Not-a-number keeps the current value; anything else is limited to the range.
double LimitedOr(double value, const Range& range, double current) {
    return std::isnan(value) ? current : std::clamp(value, range.low, range.high);
}

double DbToFactor(double db) { return CompMath::Exp10(db / 20); }

CompMath::Pair DbToFactor(CompMath::Pair db) { return CompMath::Exp10(db / CompMath::Pair(20)); }

// Per-sample decay of a time constant; with no sample rate yet, 0.
double DecayPerSample(double seconds, double sampleRate) {
    return sampleRate > 0 ? CompMath::Exp(-1 / (seconds * sampleRate)) : 0;
}

// One glide step toward target: snaps when within snap, and never steps past
// the target (which matters only at rates so low that a step exceeds the snap).
double GlideToward(double current, double target, double step, double snap) {
    const double distance = std::fabs(current - target);
    if (distance < snap || distance <= step) {
        return target;
    }
    return current < target ? current + step : current - step;
}

// Whether this processor, and the system it runs, can run AVX2 code.
bool ProcessorHasAvx2() {
#if COMPMATH_HAS_WIDE
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
#else
    return false;
#endif
}

}  // namespace

CComp::CComp() : useAvx2_(ProcessorHasAvx2()) { Recalculate(); }

// --- Coefficients ---

double CComp::AttackPole() const {
    const KnotPosition ratio = FindKnot(kRatioKnots, 5, ratio_);
    const float position = static_cast<float>(attack_);
    const float law = position < 0.5f    ? static_cast<float>(0.2 * position)
                      : position < 0.75f ? static_cast<float>(1.6 * position - 0.7)
                                         : static_cast<float>(2.0 * position - 1.0);
    const float step = static_cast<float>(ratio.knot + ratio.fraction);
    const float ratioOhms = static_cast<float>(kOhmsPerRatioStep * step);
    float rate;
    if constexpr (kWideAttackIntermediates) {
        const double parallelOhms = kParallelOhms * ratioOhms / (ratioOhms + kParallelOhms);
        const float totalOhms = static_cast<float>(parallelOhms + kAttackPotOhms * law);
        rate = static_cast<float>(1 / (static_cast<double>(totalOhms) * static_cast<double>(kAttackCapacitance)));
    } else {
        const float parallel = static_cast<float>(kParallelOhms);
        const float parallelOhms = parallel * ratioOhms / (ratioOhms + parallel);
        const float totalOhms = static_cast<float>(parallelOhms + kAttackPotOhms * law);
        rate = 1.0f / (totalOhms * kAttackCapacitance);
    }
    return sampleRate_ > 0 ? static_cast<float>(CompMath::Exp(-rate / sampleRate_)) : 0;
}

void CComp::Recalculate() {
    const double pole = AttackPole();
    coefficients_[kSlope] = Interpolate(kSlopeKnots, FindKnot(kRatioKnots, 5, ratio_));
    coefficients_[kOneMinusPole] = 1 - pole;
    coefficients_[kNegativePole] = -pole;

    const KnotPosition scaleAt = FindKnot(kRatioKnots, 4, std::min(ratio_, kRatioScaleLimit));
    coefficients_[kRatioScale] = DbToFactor(-Interpolate(kRatioScaleKnotsDb, scaleAt));
    coefficients_[kThresholdScale] = CompMath::Exp10((threshold_ + 50) / -20);

    const double releaseOhms =
        kReleaseBaseOhms + kReleasePotOhms * (release_ - kReleaseRange.low) / kReleaseTravel;
    coefficients_[kReleaseFactor] = DecayPerSample(releaseOhms * kReleaseCapacitance, sampleRate_);
    coefficients_[kFastRelease] = DecayPerSample(kFastReleaseSeconds, sampleRate_);
    coefficients_[kSlowCharge] = 1 - DecayPerSample(kSlowChargeSeconds, sampleRate_);
    coefficients_[8] = 0;
}

void CComp::GetCoefficients(double out[kCoefficientCount]) const {
    std::copy(coefficients_, coefficients_ + kCoefficientCount, out);
}

double CComp::StaticGainDb(double x) const {
    const double level = coefficients_[kThresholdScale] * coefficients_[kRatioScale] * std::fabs(x);
    const CompMath::Pair depth = comppass::DetectorDepth(CompMath::Pair(level));
    const double factor =
        comppass::GainCellFactor(CompMath::Pair(kSlopeScale * coefficients_[kSlope]), depth).First();
    return 20 * CompMath::Log10(factor);
}

// --- Processing ---

double CComp::GlideStep(double perSecond) const {
    return sampleRate_ > 0 ? perSecond / sampleRate_ : std::numeric_limits<double>::infinity();
}

void CComp::Process(double** channels, const double* key, int32_t frames, bool meterAfterGain, IFxEditor* graphics) {
    processed_ = true;
    meterAfterGain_ = meterAfterGain;
    if (bypass_ || frames <= 0 || channels == nullptr || channels[0] == nullptr || channels[1] == nullptr) {
        return;
    }
    // Passes end where a meter update falls, so that the update sees exactly
    // the frames before it.
    int32_t done = 0;
    while (done < frames) {
        const int32_t count = std::min({frames - done, kPassFrames, kMeterInterval - meterCounter_});
        ProcessPass(channels[0] + done, channels[1] + done, key != nullptr ? key + done : nullptr, count);
        done += count;
        CountMeterFrames(count, graphics);
    }
}

// One pass over up to kPassFrames frames: the glides' per-frame values, then
// the pass's two loops (CompPass.h) in the lanes this instance uses.
void CComp::ProcessPass(double* left, double* right, const double* key, int32_t frames) {
    alignas(16) double inputFactors[kPassFrames + 1];
    alignas(16) double outputFactors[kPassFrames + 1];
    alignas(16) double mixes[kPassFrames + 1];

    const double gainStep = GlideStep(kGainGlideDbPerSecond);
    const bool inputGliding = FillGlide(inputGain_, inputGainTarget_, gainStep, kGainSnapDb, frames, inputFactors);
    const bool outputGliding = FillGlide(outputGain_, outputGainTarget_, gainStep, kGainSnapDb, frames, outputFactors);
    // The mix glides to its target; a steady one needs no per-frame values.
    const bool mixGliding = mix_ != mixTarget_;
    if (mixGliding) {
        const double mixStep = GlideStep(kMixGlidePerSecond);
        for (int32_t i = 0; i < frames; ++i) {
            mix_ = GlideToward(mix_, mixTarget_, mixStep, kMixSnap);
            mixes[i] = mix_;
        }
    }
    if (inputGliding) {
        ToFactors(inputFactors, frames);
    }
    if (outputGliding) {
        ToFactors(outputFactors, frames);
    }
    const comppass::Gains gains = {inputGliding ? inputFactors : nullptr, DbToFactor(inputGain_),
                                   outputGliding ? outputFactors : nullptr, DbToFactor(outputGain_),
                                   mixGliding ? mixes : nullptr, mix_};
    const comppass::Channels channels = {left, right, key, frames, meterAfterGain_};
    if (useAvx2_) {
        RunLoopsAvx2(channels, gains);
    } else {
        RunLoops<false>(channels, gains);
    }
}

template <bool kFour>
[[gnu::always_inline]] inline void CComp::RunLoops(const comppass::Channels& channels, const comppass::Gains& gains) {
    using Running = comppass::Running<kFour>;
    using Lanes = typename Running::Lanes;
    lastPassLanes_ = kFour ? 4 : 2;
    alignas(16) double levels[kPassFrames];
    Lanes peak(meterPeak_);
    comppass::DetectLevels<kFour>(channels, gains, coefficients_[kRatioScale] * coefficients_[kThresholdScale],
                                  levels, peak);
    const double slope = kSlopeScale * coefficients_[kSlope];
    Lanes minGain(minGain_);
    if (twoStageRelease_) {
        comppass::TwoStageRelease release(coefficients_[kSlowCharge], coefficients_[kFastRelease], kSlowShare,
                                          coefficients_[kOneMinusPole], -coefficients_[kNegativePole], state_.fast,
                                          state_.slow, state_.smoothed);
        comppass::ApplyGainCell<kFour>(channels, gains, slope, levels, release, peak, minGain);
        state_.fast = release.Fast();
        state_.slow = release.Slow();
        state_.smoothed = release.Smoothed();
    } else {
        comppass::OneStageRelease release(coefficients_[kReleaseFactor], coefficients_[kOneMinusPole],
                                          -coefficients_[kNegativePole], state_.held, state_.smoothed);
        comppass::ApplyGainCell<kFour>(channels, gains, slope, levels, release, peak, minGain);
        state_.held = release.Held();
        state_.smoothed = release.Smoothed();
    }
    meterPeak_ = Running::Largest(peak);
    minGain_ = Running::Smallest(minGain);
}

// The loops four frames at a time, compiled for AVX2; called only where the
// processor has it.
#if COMPMATH_HAS_WIDE
__attribute__((target("avx2"))) void CComp::RunLoopsAvx2(const comppass::Channels& channels,
                                                         const comppass::Gains& gains) {
    RunLoops<true>(channels, gains);
}
#else
void CComp::RunLoopsAvx2(const comppass::Channels& channels, const comppass::Gains& gains) {
    RunLoops<false>(channels, gains);
}
#endif

// Steps a gain glide through the pass, leaving each frame's value in dB in
// values; false (and nothing filled) when the gain stands at its target.
bool CComp::FillGlide(double& current, double target, double step, double snap, int32_t frames, double* values) {
    if (current == target) {
        return false;
    }
    for (int32_t i = 0; i < frames; ++i) {
        if (current != target) {
            current = GlideToward(current, target, step, snap);
        }
        values[i] = current;
    }
    return true;
}

// Turns dB values into gain factors in place, two at a time.
void CComp::ToFactors(double* values, int32_t frames) {
    values[frames] = values[frames - 1];  // an odd count reads one past its end
    for (int32_t i = 0; i < frames; i += 2) {
        DbToFactor(CompMath::Pair::Load(values + i)).Store(values + i);
    }
}

// --- Meters ---

// The meters after a pass: the same as UpdateMeters once per frame, since the
// peak and level only ever fall to 1 there and the pass ends at an update.
void CComp::CountMeterFrames(int32_t frames, IFxEditor* graphics) {
    meterPeak_ = std::min(meterPeak_, 1.0);
    meterLevel_ = std::min(meterLevel_, 1.0);
    meterCounter_ += frames;
    if (meterCounter_ >= kMeterInterval) {
        DeliverMeters(graphics);
    }
}

void CComp::UpdateMeters(IFxEditor* graphics) {
    meterPeak_ = std::min(meterPeak_, 1.0);
    meterLevel_ = std::min(meterLevel_, 1.0);
    if (++meterCounter_ >= kMeterInterval) {
        DeliverMeters(graphics);
    }
}

void CComp::DeliverMeters(IFxEditor* graphics) {
    if (meterPeak_ > meterLevel_) {
        meterLevel_ = meterPeak_;
    } else {
        meterLevel_ = std::max(meterLevel_ - kMeterFall * (meterLevel_ - meterPeak_), kMeterFloor);
    }
    const double levelReading = 20 * CompMath::Log10(meterLevel_) / kMeterRangeDb + 1;
    const double smallestGain = TakeMinGain();
    if (graphics != nullptr) {
        graphics->DeliverParamValue(kLevelMeterIndex, true, levelReading);
        graphics->DeliverParamValue(kGainMeterIndex, true, smallestGain);
    }
    meterPeak_ = 0;
    meterCounter_ = 0;
}

double CComp::TakeMinGain() {
    const double minGain = minGain_;
    minGain_ = 1;
    processed_ = false;
    return minGain;
}

bool CComp::HasProcessed() const { return processed_; }

// --- Settings ---
// Host and layout values are limited to the reported ranges: outside them the
// attack smoothing turns unstable, the release divides by zero or the curve
// leaves its knot tables.

void CComp::SetSampleRate(double hz) {
    if (!std::isfinite(hz) || hz <= 0) {
        return;
    }
    sampleRate_ = hz;
    Recalculate();
}

void CComp::StoreLimited(double& field, double value, double low, double high) {
    const double limited = LimitedOr(value, Range{low, high}, field);
    if (limited != field) {
        field = limited;
        Recalculate();
    }
}

void CComp::SetThreshold(double db) { StoreLimited(threshold_, db, kThresholdRange.low, kThresholdRange.high); }

void CComp::SetRatio(double ratio) { StoreLimited(ratio_, ratio, kRatioRange.low, kRatioRange.high); }

void CComp::SetAttack(double position) { StoreLimited(attack_, position, kAttackRange.low, kAttackRange.high); }

void CComp::SetRelease(double release) { StoreLimited(release_, release, kReleaseRange.low, kReleaseRange.high); }

void CComp::SetOutputGain(double db) { StoreLimited(outputGainTarget_, db, kOutputGainRange.low, kOutputGainRange.high); }

void CComp::SetTwoStageRelease(bool on) {
    if (on != twoStageRelease_) {
        twoStageRelease_ = on;
        Recalculate();
    }
}

void CComp::SetBypass(bool on) { bypass_ = on; }
void CComp::UseAvx2(bool allowed) { useAvx2_ = allowed && ProcessorHasAvx2(); }
bool CComp::UsesAvx2() const { return useAvx2_; }
int32_t CComp::LastPassLanes() const { return lastPassLanes_; }
void CComp::SetAuxFlag(bool on) { auxFlag_ = on; }

void CComp::SetInputGain(double db) {
    if (std::isfinite(db)) {
        inputGainTarget_ = db;
    }
}

// Limited to 0..1, so no host or layout value can leave the processed path out.
void CComp::SetMix(double mix) { mixTarget_ = LimitedOr(mix, kMixRange, mixTarget_); }

void CComp::SettleGlides() {
    inputGain_ = inputGainTarget_;
    outputGain_ = outputGainTarget_;
    mix_ = mixTarget_;
}

void CComp::ClearHistory() {
    state_ = SideChainState();
    meterPeak_ = 0;
    meterLevel_ = 0;
    meterCounter_ = 0;
    minGain_ = 1;
}

double CComp::GetThreshold() const { return threshold_; }
double CComp::GetRatio() const { return ratio_; }
double CComp::GetAttack() const { return attack_; }
double CComp::GetRelease() const { return release_; }
double CComp::GetOutputGain() const { return outputGainTarget_; }
bool CComp::GetTwoStageRelease() const { return twoStageRelease_; }
bool CComp::GetAuxFlag() const { return auxFlag_; }
bool CComp::GetBypass() const { return bypass_; }

bool CComp::SettingsDiffer(double threshold, double ratio, double attack, double release, double outputGain,
                           bool twoStage) const {
    return LimitedOr(threshold, kThresholdRange, threshold_) != threshold_ ||
           LimitedOr(ratio, kRatioRange, ratio_) != ratio_ || LimitedOr(attack, kAttackRange, attack_) != attack_ ||
           LimitedOr(release, kReleaseRange, release_) != release_ ||
           LimitedOr(outputGain, kOutputGainRange, outputGainTarget_) != outputGainTarget_ ||
           twoStage != twoStageRelease_;
}

void CComp::SetSettings(double threshold, double ratio, double attack, double release, double outputGain,
                        bool twoStage, bool force) {
    if (!force && !SettingsDiffer(threshold, ratio, attack, release, outputGain, twoStage)) {
        return;
    }
    threshold_ = LimitedOr(threshold, kThresholdRange, threshold_);
    ratio_ = LimitedOr(ratio, kRatioRange, ratio_);
    attack_ = LimitedOr(attack, kAttackRange, attack_);
    release_ = LimitedOr(release, kReleaseRange, release_);
    outputGainTarget_ = LimitedOr(outputGain, kOutputGainRange, outputGainTarget_);
    twoStageRelease_ = twoStage;
    Recalculate();
}

double CComp::MinThreshold() const { return kThresholdRange.low; }
double CComp::MaxThreshold() const { return kThresholdRange.high; }
double CComp::MinRatio() const { return kRatioRange.low; }
double CComp::MaxRatio() const { return kRatioRange.high; }
double CComp::MinAttack() const { return kAttackRange.low; }
double CComp::MaxAttack() const { return kAttackRange.high; }
double CComp::MinRelease() const { return kReleaseRange.low; }
double CComp::MaxRelease() const { return kReleaseRange.high; }
double CComp::MinOutputGain() const { return kOutputGainRange.low; }
double CComp::MaxOutputGain() const { return kOutputGainRange.high; }
