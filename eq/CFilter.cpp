#include "eq/CFilter.h"

#include <cmath>
#include <cstring>

#include "eq/grids/EqGrids.h"

namespace {
// exp(-0.4), written out so that every build glides by the same bits.
constexpr double kSmoothingFactor = 0.6703200460356393;
// Kind 4 steps sixteen times as often, each step a sixteenth as far.
constexpr double kKind4FactorScale = 0.0625;
// Cut half of the low-shelf grid: 8 gain by 6 frequency break-points later.
constexpr int32_t kKind4CutOffset = 48;
}  // namespace

CFilter::CFilter() : smoothingFactor_(kSmoothingFactor) {}

CFilter::~CFilter() = default;

// ------------------------------------------------------------------ processing

bool CFilter::Process(double* buffer, int32_t frames) {
    if (bypass_) {
        return false;
    }
    if (kind_ == 4) {
        smoothingPeriod_ = kKind4SmoothingPeriod;
    }
    if (buffer == nullptr || kind_ < 2 || kind_ > 4) {
        return false;
    }
    int32_t done = 0;
    while (done < frames) {
        // The step falls after the sample at which the counter equals the period.
        int32_t untilStep = smoothingPeriod_ - sampleCounter_ + 1;
        if (untilStep < 1) {  // a counter past a shortened period steps at once
            untilStep = 1;
        }
        const int32_t run = (frames - done < untilStep) ? frames - done : untilStep;
        if (kind_ == 2) {
            RunKind2(buffer + done, run);
        } else if (kind_ == 3) {
            RunKind3(buffer + done, run);
        } else {
            RunKind4(buffer + done, run);
        }
        done += run;
        if (run == untilStep) {
            SmoothStep();
            sampleCounter_ = 0;
        } else {
            sampleCounter_ += run;
        }
    }
    return false;
}

// The loops keep the state in locals and the arithmetic in the documented
// order, so that every build produces the same bits.
void CFilter::RunKind2(double* buffer, int32_t frames) {
    const double b0 = b0_, b1 = b1_, b2 = b2_, a1 = a1_, a2 = a2_;
    double x1 = x1_, x2 = x2_, y1 = y1_, y2 = y2_;
    for (int32_t i = 0; i < frames; ++i) {
        const double x = buffer[i];
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        buffer[i] = y;
    }
    x1_ = x1;
    x2_ = x2;
    y1_ = y1;
    y2_ = y2;
}

void CFilter::RunKind3(double* buffer, int32_t frames) {
    const double b0 = b0_, b1 = b1_, b2 = b2_, a1 = a1_, a2 = a2_;
    const double c0 = c0_, c1 = c1_, d1 = d1_;
    double x1 = x1_, x2 = x2_, y1 = y1_, y2 = y2_, u1 = u1_, w1 = w1_;
    for (int32_t i = 0; i < frames; ++i) {
        const double x = buffer[i];
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        const double w = c0 * y + c1 * u1 - d1 * w1;
        u1 = y;
        w1 = w;
        buffer[i] = w;
    }
    x1_ = x1;
    x2_ = x2;
    y1_ = y1;
    y2_ = y2;
    u1_ = u1;
    w1_ = w1;
}

void CFilter::RunKind4(double* buffer, int32_t frames) {
    const double b0 = b0_, b1 = b1_, b2 = b2_, a1 = a1_, a2 = a2_;
    const double c0 = c0_, c1 = c1_, c2 = c2_, d1 = d1_, d2 = d2_, mix = mix_;
    double x1 = x1_, x2 = x2_, y1 = y1_, y2 = y2_;
    double u1 = u1_, u2 = u2_, w1 = w1_, w2 = w2_;
    for (int32_t i = 0; i < frames; ++i) {
        const double x = buffer[i];
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        const double w = c0 * y + c1 * u1 + c2 * u2 - d1 * w1 - d2 * w2;
        u2 = u1;
        u1 = y;
        w2 = w1;
        w1 = w;
        buffer[i] = x + mix * w;
    }
    x1_ = x1;
    x2_ = x2;
    y1_ = y1;
    y2_ = y2;
    u1_ = u1;
    u2_ = u2;
    w1_ = w1;
    w2_ = w2;
}

// ------------------------------------------------------------------ settings

void CFilter::SetSampleRate(double hz) {
    if (!std::isfinite(hz)) {
        return;
    }
    sampleRate_ = hz;
    Recalculate();
}

// A repeat of the current value still counts while a glide heads elsewhere.
bool CFilter::Retarget(double value, double& current, double& target) {
    if (!std::isfinite(value) || (value == current && value == target)) {
        return false;
    }
    target = value;
    current = SlewParameter(current, target);
    return true;
}

void CFilter::SetGain(double dB) {
    if (Retarget(dB, gain_, gainTarget_)) {
        Recalculate();
    }
}

void CFilter::SetFrequency(double hz) {
    if (Retarget(hz, frequency_, frequencyTarget_)) {
        Recalculate();
    }
}

void CFilter::SetQ(double q) {
    if (!std::isfinite(q) || q == q_) {
        return;
    }
    q_ = q;
    Recalculate();
}

void CFilter::SetBypass(bool bypass) { bypass_ = bypass; }

double CFilter::GetGain() const { return gain_; }
double CFilter::GetFrequency() const { return frequency_; }
double CFilter::GetQ() const { return q_; }
bool CFilter::GetBypass() const { return bypass_; }
int16_t CFilter::GetKind() const { return kind_; }

void CFilter::SetSettings(double gain, double frequency, double q, bool force) {
    if (!std::isfinite(gain) || !std::isfinite(frequency) || !std::isfinite(q)) {
        return;
    }
    if (SettingsDiffer(gain, frequency, q) || force) {
        gain_ = gain;
        frequency_ = frequency;
        q_ = q;
        Recalculate();
    }
}

bool CFilter::SettingsDiffer(double gain, double frequency, double q) const {
    bool differs = false;
    if (gain != gain_) {
        differs = gainAxisUsed_;
    }
    if (frequency != frequency_) {
        differs = frequencyAxisUsed_;
    }
    if (q != q_) {
        differs = qAxisUsed_;
    }
    return differs;
}

// ------------------------------------------------------------------ gliding

void CFilter::Recalculate() {
    SelectTables();
    BindCoefficients();
    InterpolateCoefficients();
}

void CFilter::SmoothStep() {
    bool moved = false;
    if (gain_ != gainTarget_) {
        gain_ = SlewParameter(gain_, gainTarget_);
        moved = true;
    }
    if (frequency_ != frequencyTarget_) {
        frequency_ = SlewParameter(frequency_, frequencyTarget_);
        moved = true;
    }
    if (moved) {
        Recalculate();
    }
    double factor = smoothingFactor_;
    int32_t count = coefficientCount_;
    if (kind_ == 4) {
        factor = smoothingFactor_ * kKind4FactorScale;
        count = coefficientCount_ + 1;
    }
    if (count > kSlotCount) {
        count = kSlotCount;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (slots_[i] != nullptr) {
            *slots_[i] = factor * targets_[i] + (1.0 - factor) * *slots_[i];
        }
    }
}

double CFilter::SlewParameter(double current, double target) const {
    if (std::fabs(target / 50.0) > std::fabs(current - target)) {
        return target;
    }
    return current + 0.1 * (target - current);
}

void CFilter::BindCoefficients() {
    for (double*& slot : slots_) {
        slot = nullptr;
    }
    if (kind_ < 2 || kind_ > 4) {
        return;
    }
    a0_ = 1.0;
    double* const firstSection[] = {&b0_, &b1_, &b2_, &a1_, &a2_};
    for (int32_t i = 0; i < 5; ++i) {
        slots_[i] = firstSection[i];
    }
    if (kind_ == 3) {
        d0_ = 1.0;
        slots_[5] = &c0_;
        slots_[6] = &c1_;
        slots_[7] = &d1_;
    } else if (kind_ == 4) {
        d0_ = 1.0;
        double* const secondSection[] = {&c0_, &c1_, &c2_, &d1_, &d2_, &mix_};
        for (int32_t i = 0; i < 6; ++i) {
            slots_[5 + i] = secondSection[i];
        }
    }
}

// ------------------------------------------------------------------ interpolation

void CFilter::Clamp(double lo, double* x, double hi) const {
    if (lo > *x) {
        *x = lo;
    }
    if (hi < *x) {
        *x = hi;
    }
}

void CFilter::LocateOnAxis(double x, const double* axis, int32_t count, double* fraction,
                           int32_t* index) const {
    if (axis == nullptr || count < 2) {
        *index = 0;
        *fraction = 0.0;
        return;
    }
    Clamp(axis[0], &x, axis[count - 1]);
    int32_t i = 0;
    while (i + 1 < count && axis[i + 1] <= x) {
        ++i;
    }
    if (i > count - 2) {
        i = count - 2;
    }
    *index = i;
    *fraction = (x - axis[i]) / (axis[i + 1] - axis[i]);
}

double CFilter::InterpolateTrilinear(const double* grid, int32_t f, double ff, int32_t g, double fg,
                                     int32_t q, double fq) const {
    const int32_t nF = frequencyAxisSize_;
    const int32_t nG = gainAxisSize_;
    // Q first, then gain, then frequency.
    auto alongQ = [&](int32_t gi, int32_t fi) {
        return (1.0 - fq) * grid[fi + nF * (gi + nG * q)] + fq * grid[fi + nF * (gi + nG * (q + 1))];
    };
    const double r0 = (1.0 - fg) * alongQ(g, f) + fg * alongQ(g + 1, f);
    const double r1 = (1.0 - fg) * alongQ(g, f + 1) + fg * alongQ(g + 1, f + 1);
    return (1.0 - ff) * r0 + ff * r1;
}

double CFilter::InterpolateBilinear(const double* grid, int32_t f, double ff, int32_t g,
                                    double fg) const {
    const int32_t nF = frequencyAxisSize_;
    const double r0 = (1.0 - fg) * grid[nF * g + f] + fg * grid[nF * (g + 1) + f];
    const double r1 = (1.0 - fg) * grid[nF * g + f + 1] + fg * grid[nF * (g + 1) + f + 1];
    return (1.0 - ff) * r0 + ff * r1;
}

void CFilter::InterpolateCoefficients() {
    // Nothing to interpolate before a kind has selected grids and set its axes.
    if (coefficientCount_ <= 0 || (frequencyAxisUsed_ && frequencyAxisSize_ < 2) ||
        (gainAxisUsed_ && gainAxisSize_ < 2) || (qAxisUsed_ && qAxisSize_ < 2)) {
        return;
    }
    int32_t q = 0, f = 0, g = 0;
    double fq = 0.0, ff = 0.0, fg = 0.0;
    if (qAxisUsed_) {
        LocateOnAxis(q_, qAxis_.get(), qAxisSize_, &fq, &q);
    }
    if (frequencyAxisUsed_) {
        LocateOnAxis(frequency_, frequencyAxis_.get(), frequencyAxisSize_, &ff, &f);
    }
    bool cutting = false;
    if (gainAxisUsed_) {
        double magnitude = gain_;
        if (magnitude < 0.0) {
            cutting = true;
            magnitude = -magnitude;
        }
        LocateOnAxis(magnitude, gainAxis_.get(), gainAxisSize_, &fg, &g);
    }
    if (kind_ == 4 && cutting) {
        f += kKind4CutOffset;
    }
    double results[kSlotCount] = {};
    const int32_t count = coefficientCount_ < kMaxGridCount ? coefficientCount_ : kMaxGridCount;
    for (int32_t c = 0; c < count; ++c) {
        const double* grid = grids_[c];
        if (grid == nullptr) {
            return;
        }
        if (qAxisUsed_) {
            results[c] = InterpolateTrilinear(grid, f, ff, g, fg, q, fq);
        } else if (gainAxisUsed_) {
            results[c] = InterpolateBilinear(grid, f, ff, g, fg);
        } else {
            results[c] = (1.0 - ff) * grid[f] + ff * grid[f + 1];
        }
    }
    int32_t n = count;
    if (kind_ == 4) {
        results[count] = std::pow(10.0, gain_ / 20.0) - 1.0;
        n = count + 1;
    }
    if (kind_ == 2 && cutting) {
        // The exact reciprocal of the boost response at the same magnitude.
        const double b0 = results[0], b1 = results[1], b2 = results[2];
        const double a1 = results[3], a2 = results[4];
        results[0] = 1.0 / b0;
        results[1] = a1 / b0;
        results[2] = a2 / b0;
        results[3] = b1 / b0;
        results[4] = b2 / b0;
    }
    std::memcpy(targets_, results, sizeof(double) * static_cast<size_t>(n));
}

void CFilter::InvertCoefficients() {
    if (b0_ == 0.0) {
        return;
    }
    double* numerators[5] = {&b0_, &b1_, &b2_, &c0_, &c1_};
    double* denominators[5] = {&a0_, &a1_, &a2_, &d0_, &d1_};
    for (int32_t i = 0; i < 5; ++i) {
        const double swapped = *numerators[i];
        *numerators[i] = *denominators[i];
        *denominators[i] = swapped;
    }
    const double scale = 1.0 / a0_;
    for (int32_t i = 0; i < 5; ++i) {
        *numerators[i] *= scale;
        *denominators[i] *= scale;
    }
}

// ------------------------------------------------------------------ tables and axes

void CFilter::SelectTables() {}

int32_t CFilter::GridRateIndex(double hz) {
    // Truncation toward zero; values no int32 can hold match no rate.
    if (!(hz > -2147483648.0 && hz < 2147483648.0)) {
        return 0;
    }
    const int32_t rate = static_cast<int32_t>(hz);
    for (int32_t r = 0; r < EqGrids::kRateCount; ++r) {
        if (EqGrids::kSampleRates[r] == rate) {
            return r;
        }
    }
    return 0;
}

void CFilter::PointGridsAt(const double* kindGrids, int32_t coefficientCount, int32_t cellsPerGrid) {
    const int32_t r = GridRateIndex(sampleRate_);
    for (int32_t c = 0; c < coefficientCount && c < kMaxGridCount; ++c) {
        grids_[c] = kindGrids + static_cast<size_t>(r * coefficientCount + c) * cellsPerGrid;
    }
    coefficientCount_ = coefficientCount;
}

void CFilter::StoreAxis(const double* values, int32_t count, std::unique_ptr<double[]>& axis,
                        int32_t& size) {
    if (values == nullptr || count <= 0) {
        axis.reset();
        size = 0;
        return;
    }
    axis.reset(new double[static_cast<size_t>(count)]);
    std::memcpy(axis.get(), values, sizeof(double) * static_cast<size_t>(count));
    size = count;
}

void CFilter::SetGainAxis(const double* values, int32_t count) {
    StoreAxis(values, count, gainAxis_, gainAxisSize_);
}

void CFilter::SetFrequencyAxis(const double* values, int32_t count) {
    StoreAxis(values, count, frequencyAxis_, frequencyAxisSize_);
}

void CFilter::SetQAxis(const double* values, int32_t count) {
    StoreAxis(values, count, qAxis_, qAxisSize_);
}

const double* CFilter::GetGainAxis() const { return gainAxis_.get(); }
const double* CFilter::GetFrequencyAxis() const { return frequencyAxis_.get(); }
const double* CFilter::GetQAxis() const { return qAxis_.get(); }
int32_t CFilter::GetGainAxisSize() const { return gainAxisSize_; }
int32_t CFilter::GetFrequencyAxisSize() const { return frequencyAxisSize_; }
int32_t CFilter::GetQAxisSize() const { return qAxisSize_; }

double CFilter::MinGain() const { return gainAxis_ ? -gainAxis_[gainAxisSize_ - 1] : 0.0; }
double CFilter::MaxGain() const { return gainAxis_ ? gainAxis_[gainAxisSize_ - 1] : 0.0; }
double CFilter::MinFrequency() const { return frequencyAxis_ ? frequencyAxis_[0] : 0.0; }
double CFilter::MaxFrequency() const {
    return frequencyAxis_ ? frequencyAxis_[frequencyAxisSize_ - 1] : 0.0;
}
double CFilter::MinQ() const { return qAxis_ ? qAxis_[0] : 0.0; }
double CFilter::MaxQ() const { return qAxis_ ? qAxis_[qAxisSize_ - 1] : 0.0; }
bool CFilter::HasGainAxis() const { return gainAxisUsed_; }
bool CFilter::HasFrequencyAxis() const { return frequencyAxisUsed_; }
bool CFilter::HasQAxis() const { return qAxisUsed_; }

void CFilter::GetCoefficients(double numerators[7], double denominators[6]) const {
    numerators[0] = b0_;
    numerators[1] = b1_;
    numerators[2] = b2_;
    numerators[3] = c0_;
    numerators[4] = c1_;
    numerators[5] = c2_;
    numerators[6] = mix_;
    denominators[0] = a0_;
    denominators[1] = a1_;
    denominators[2] = a2_;
    denominators[3] = d0_;
    denominators[4] = d1_;
    denominators[5] = d2_;
}
