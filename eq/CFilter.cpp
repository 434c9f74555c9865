/*
 * Filters one or two channels of doubles in place through one of three section kinds: 2 is a
 * single biquad, 3 a biquad feeding a first-order section, and 4 a biquad feeding a second biquad
 * whose output, scaled by mix, is added to the dry input. Recalculate turns gain, frequency and Q
 * into target coefficients by interpolating grids over up to three axes, and slots_ point at the
 * live coefficients that SmoothStep moves toward those targets once per smoothing period.
 * Processing cuts each block into runs that end where a glide step falls, so the kernels always
 * run with fixed coefficients. The stereo and chain paths run two filters in the two lanes of
 * Lanes, or two bands in one loop, when their counters and periods match, and otherwise fall back
 * to per-channel Process.
 */
#include "eq/CFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/BufferOverlap.h"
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

// ------------------------------------------------------------------ section loops

namespace {

#if defined(__SSE2__)
// The same sample of the left and the right channel in one SSE2 register
// (left in the low lane). Each lane is rounded exactly as the scalar
// operation would round it, so a channel's bits do not depend on whether it
// ran alone or beside the other.
class Lanes {
public:
    // _mm_set_pd takes the high lane first, so this puts left in the low lane; Load builds the
    // same layout from two separate addresses, so the two channels' arrays need not be adjacent.
    Lanes(double left, double right) : v_(_mm_set_pd(right, left)) {}
    static Lanes Load(const double* left, const double* right) {
        return Lanes(_mm_loadh_pd(_mm_load_sd(left), right));
    }
    void Store(double* left, double* right) const {
        _mm_storel_pd(left, v_);
        _mm_storeh_pd(right, v_);
    }
    double Left() const { return _mm_cvtsd_f64(v_); }
    // _mm_cvtsd_f64 reads only the low lane, so the high lane is moved down first.
    double Right() const { return _mm_cvtsd_f64(_mm_unpackhi_pd(v_, v_)); }
    friend Lanes operator+(Lanes a, Lanes b) { return Lanes(_mm_add_pd(a.v_, b.v_)); }
    friend Lanes operator-(Lanes a, Lanes b) { return Lanes(_mm_sub_pd(a.v_, b.v_)); }
    friend Lanes operator*(Lanes a, Lanes b) { return Lanes(_mm_mul_pd(a.v_, b.v_)); }

private:
    explicit Lanes(__m128d v) : v_(v) {}
    __m128d v_;
};
#else
class Lanes {
public:
    // Without SSE2 the same interface runs on two plain doubles, so the loops compile unchanged
    // and each channel gets the scalar arithmetic either way.
    Lanes(double left, double right) : left_(left), right_(right) {}
    static Lanes Load(const double* left, const double* right) { return Lanes(*left, *right); }
    void Store(double* left, double* right) const {
        *left = left_;
        *right = right_;
    }
    double Left() const { return left_; }
    double Right() const { return right_; }
    friend Lanes operator+(Lanes a, Lanes b) { return Lanes(a.left_ + b.left_, a.right_ + b.right_); }
    friend Lanes operator-(Lanes a, Lanes b) { return Lanes(a.left_ - b.left_, a.right_ - b.right_); }
    friend Lanes operator*(Lanes a, Lanes b) { return Lanes(a.left_ * b.left_, a.right_ * b.right_); }

private:
    double left_, right_;
};
#endif

// Coefficients and state of the sections, as one channel's doubles or as
// both channels' lanes.
template <typename T>
struct Sections {
    // b and a belong to the first section, c and d to the second, and mix scales the kind-4 second
    // section's output. x and y are the first section's last inputs and outputs, u and w the
    // second section's, with index 1 the newest.
    T b0, b1, b2, a1, a2, c0, c1, c2, d1, d2, mix;
    T x1, x2, y1, y2, u1, u2, w1, w2;
};

struct MonoSamples {
    double* buffer;
    // One channel's buffer access; Run and RunTwo take this or StereoSamples, so one template
    // serves both.
    double Load(int32_t i) const { return buffer[i]; }
    void Store(int32_t i, double value) const { buffer[i] = value; }
};

struct StereoSamples {
    double* left;
    double* right;
    Lanes Load(int32_t i) const { return Lanes::Load(left + i, right + i); }
    // Each store writes one sample of both channels at once.
    void Store(int32_t i, Lanes value) const { value.Store(left + i, right + i); }
};

// Moves the first section's history on by one sample.
template <typename T>
[[gnu::always_inline]] inline void Shift(Sections<T>& s, T x, T y) {
    s.x2 = s.x1;
    s.x1 = x;
    s.y2 = s.y1;
    s.y1 = y;
}

// One sample through the sections of a kind, the arithmetic in the
// documented order so that every build produces the same bits. The second
// section's inputs are the first section's outputs, so its input history
// (u1, u2) always equals y1, y2: the loops read those in its place and write
// the u's back when they end (WriteBackSecondInputs), which leaves fewer
// values for the registers. The loops copy the sections into locals, which
// the compiler keeps in registers once this is inlined.
template <int Kind, typename T>
[[gnu::always_inline]] inline T Step(Sections<T>& s, T x) {
    // First section as a direct-form biquad with a0 taken as 1.
    const T y = s.b0 * x + s.b1 * s.x1 + s.b2 * s.x2 - s.a1 * s.y1 - s.a2 * s.y2;
    if constexpr (Kind == 2) {
        Shift(s, x, y);
        return y;
    } else if constexpr (Kind == 3) {
        // Computed before Shift because c1 must multiply the previous first-section output, which
        // Shift overwrites; y1 stands in for u1 as described above.
        const T w = s.c0 * y + s.c1 * s.y1 - s.d1 * s.w1;
        Shift(s, x, y);
        s.w1 = w;
        return w;
    } else {
        const T w = s.c0 * y + s.c1 * s.y1 + s.c2 * s.y2 - s.d1 * s.w1 - s.d2 * s.w2;
        Shift(s, x, y);
        s.w2 = s.w1;
        s.w1 = w;
        // With mix 0 the sample passes through unchanged, whatever w is.
        return x + s.mix * w;
    }
}

// Kind 2 has no second section and writes nothing; kind 3 keeps only one second-section input.
template <int Kind, typename T>
void WriteBackSecondInputs(Sections<T>& s) {
    if constexpr (Kind == 3) {
        s.u1 = s.y1;
    } else if constexpr (Kind == 4) {
        s.u1 = s.y1;
        s.u2 = s.y2;
    }
}

// Two samples per turn: the histories then trade places instead of being
// copied along, which saves the register moves of a one-sample loop.
template <int Kind, typename T, typename Samples>
void Run(Sections<T>& sections, const Samples& samples, int32_t frames) {
    // Works on a local copy and writes it back at the end. With 5 frames the pairs start at 0 and
    // 2 and the tail handles 4; with 0 or fewer frames only the state is written back.
    Sections<T> s = sections;
    int32_t i = 0;
    for (; i + 1 < frames; i += 2) {
        samples.Store(i, Step<Kind>(s, samples.Load(i)));
        samples.Store(i + 1, Step<Kind>(s, samples.Load(i + 1)));
    }
    if (i < frames) {
        samples.Store(i, Step<Kind>(s, samples.Load(i)));
    }
    WriteBackSecondInputs<Kind>(s);
    sections = s;
}

// Any kind other than 2 or 3 runs as kind 4; callers check the range 2 to 4 first.
template <typename T, typename Samples>
void RunKind(int16_t kind, Sections<T>& s, const Samples& samples, int32_t frames) {
    if (kind == 2) {
        Run<2>(s, samples, frames);
    } else if (kind == 3) {
        Run<3>(s, samples, frames);
    } else {
        Run<4>(s, samples, frames);
    }
}

// Two filters of a chain in one loop: each sample leaves the first and
// enters the second at once, so the two recursions overlap in time while
// every sample sees exactly the arithmetic of the filters run one by one.
template <int First, int Second, typename T, typename Samples>
void RunTwo(Sections<T>& first, Sections<T>& second, const Samples& samples, int32_t frames) {
    Sections<T> a = first;
    Sections<T> b = second;
    int32_t i = 0;
    for (; i + 1 < frames; i += 2) {
        samples.Store(i, Step<Second>(b, Step<First>(a, samples.Load(i))));
        samples.Store(i + 1, Step<Second>(b, Step<First>(a, samples.Load(i + 1))));
    }
    if (i < frames) {
        samples.Store(i, Step<Second>(b, Step<First>(a, samples.Load(i))));
    }
    // Each filter's u history is rebuilt from its own y history, as in Run.
    WriteBackSecondInputs<First>(a);
    WriteBackSecondInputs<Second>(b);
    first = a;
    second = b;
}

template <int First, typename T, typename Samples>
void RunTwoKinds(int16_t second, Sections<T>& a, Sections<T>& b, const Samples& samples, int32_t frames) {
    if (second == 2) {
        RunTwo<First, 2>(a, b, samples, frames);
    } else if (second == 3) {
        RunTwo<First, 3>(a, b, samples, frames);
    } else {
        RunTwo<First, 4>(a, b, samples, frames);
    }
}

// The first kind is chosen here and the second in the overload above, giving nine RunTwo
// instantiations.
template <typename T, typename Samples>
void RunTwoKinds(int16_t first, int16_t second, Sections<T>& a, Sections<T>& b, const Samples& samples,
                 int32_t frames) {
    if (first == 2) {
        RunTwoKinds<2>(second, a, b, samples, frames);
    } else if (first == 3) {
        RunTwoKinds<3>(second, a, b, samples, frames);
    } else {
        RunTwoKinds<4>(second, a, b, samples, frames);
    }
}

}  // namespace

// Moves a filter's coefficients and state into the loops' form and back.
struct CFilterKernels {
    static Sections<double> Load(const CFilter& f) {
        return {f.b0_, f.b1_, f.b2_, f.a1_, f.a2_, f.c0_, f.c1_, f.c2_, f.d1_, f.d2_, f.mix_,
                f.x1_, f.x2_, f.y1_, f.y2_, f.u1_, f.u2_, f.w1_, f.w2_};
    }

    // Each coefficient and state value becomes a lane pair, with the left filter in the low lane.
    static Sections<Lanes> Load(const CFilter& l, const CFilter& r) {
        return {{l.b0_, r.b0_}, {l.b1_, r.b1_}, {l.b2_, r.b2_}, {l.a1_, r.a1_}, {l.a2_, r.a2_},
                {l.c0_, r.c0_}, {l.c1_, r.c1_}, {l.c2_, r.c2_}, {l.d1_, r.d1_}, {l.d2_, r.d2_},
                {l.mix_, r.mix_}, {l.x1_, r.x1_}, {l.x2_, r.x2_}, {l.y1_, r.y1_}, {l.y2_, r.y2_},
                {l.u1_, r.u1_}, {l.u2_, r.u2_}, {l.w1_, r.w1_}, {l.w2_, r.w2_}};
    }

    static void StoreState(const Sections<double>& s, CFilter& f) {
        f.x1_ = s.x1;
        f.x2_ = s.x2;
        f.y1_ = s.y1;
        f.y2_ = s.y2;
        f.u1_ = s.u1;
        f.u2_ = s.u2;
        f.w1_ = s.w1;
        f.w2_ = s.w2;
    }

    // Reuses the mono StoreState by wrapping each lane in a Sections that holds that filter's own
    // coefficients; only the state fields are written back.
    static void StoreState(const Sections<Lanes>& s, CFilter& l, CFilter& r) {
        StoreState({l.b0_, l.b1_, l.b2_, l.a1_, l.a2_, l.c0_, l.c1_, l.c2_, l.d1_, l.d2_, l.mix_,
                    s.x1.Left(), s.x2.Left(), s.y1.Left(), s.y2.Left(), s.u1.Left(), s.u2.Left(),
                    s.w1.Left(), s.w2.Left()},
                   l);
        StoreState({r.b0_, r.b1_, r.b2_, r.a1_, r.a2_, r.c0_, r.c1_, r.c2_, r.d1_, r.d2_, r.mix_,
                    s.x1.Right(), s.x2.Right(), s.y1.Right(), s.y2.Right(), s.u1.Right(),
                    s.u2.Right(), s.w1.Right(), s.w2.Right()},
                   r);
    }

    // Coefficients are copied in but never written back, since the kernels change only the state.
    static void Run(CFilter& f, double* buffer, int32_t frames) {
        Sections<double> s = Load(f);
        RunKind(f.kind_, s, MonoSamples{buffer}, frames);
        StoreState(s, f);
    }

    static void Run(CFilter& l, CFilter& r, double* left, double* right, int32_t frames) {
        Sections<Lanes> s = Load(l, r);
        // Only the left kind is read; ReadyToPair has already required both kinds to match.
        RunKind(l.kind_, s, StereoSamples{left, right}, frames);
        StoreState(s, l, r);
    }

    // Band a's pair, then band b's pair, sample by sample.
    static void Run(CFilter& al, CFilter& ar, CFilter& bl, CFilter& br, double* left, double* right,
                    int32_t frames) {
        Sections<Lanes> a = Load(al, ar);
        Sections<Lanes> b = Load(bl, br);
        RunTwoKinds(al.kind_, bl.kind_, a, b, StereoSamples{left, right}, frames);
        StoreState(a, al, ar);
        StoreState(b, bl, br);
    }
};

// ------------------------------------------------------------------ processing

bool CFilter::Process(double* buffer, int32_t frames) {
    // A bypassed filter leaves the buffer as it is and its counter unmoved, so no glide step
    // happens while bypassed.
    if (bypass_) {
        return false;
    }
    // Set before the kind and buffer checks, so a kind-4 filter gets its period even when called
    // with a null buffer.
    if (kind_ == 4) {
        smoothingPeriod_ = kKind4SmoothingPeriod;
    }
    if (buffer == nullptr || kind_ < 2 || kind_ > 4) {
        return false;
    }
    int32_t done = 0;
    // Each run ends exactly where a glide step falls, so the step lands between two samples and
    // the samples before it use the old coefficients; a settled filter runs the whole remainder at
    // once. With frames of 0 or less nothing is processed.
    while (done < frames) {
        const bool settled = Settled();
        const int32_t run = std::min(frames - done, RunLimit(settled));
        CFilterKernels::Run(*this, buffer + done, run);
        done += run;
        CountSamples(run, settled);
    }
    // Every path returns false.
    return false;
}

bool CFilter::ReadyToPair(CFilter& left, CFilter& right, const double* leftBuffer,
                          const double* rightBuffer, int32_t frames) {
    // Pairing needs two distinct, unbypassed filters of one kind from 2 to 4, and buffers that do
    // not overlap, because each lane store writes both channels of a sample.
    if (&left == &right || left.kind_ != right.kind_ || left.kind_ < 2 || left.kind_ > 4 ||
        left.bypass_ || right.bypass_ || leftBuffer == nullptr || rightBuffer == nullptr ||
        BuffersOverlap(leftBuffer, rightBuffer, frames)) {
        return false;
    }
    if (left.kind_ == 4) {  // as Process sets it
        left.smoothingPeriod_ = kKind4SmoothingPeriod;
        right.smoothingPeriod_ = kKind4SmoothingPeriod;
    }
    // Equal counters and periods make both filters reach their glide steps on the same sample, so
    // one run limit serves both lanes; counters of 2 and 3 would need steps one sample apart.
    return left.sampleCounter_ == right.sampleCounter_ &&
           left.smoothingPeriod_ == right.smoothingPeriod_;
}

void CFilter::ProcessStereo(CFilter& left, CFilter& right, double* leftBuffer, double* rightBuffer,
                            int32_t frames) {
    // The per-channel paths give the same bits as the paired loop, since Lanes rounds each lane as
    // scalar code would.
    if (!ReadyToPair(left, right, leftBuffer, rightBuffer, frames)) {
        left.Process(leftBuffer, frames);
        right.Process(rightBuffer, frames);
        return;
    }
    int32_t done = 0;
    while (done < frames) {
        const bool leftSettled = left.Settled(), rightSettled = right.Settled();
        // A settled filter imposes no limit, so an unsettled partner alone decides where the run
        // ends.
        const int32_t run = std::min({frames - done, left.RunLimit(leftSettled), right.RunLimit(rightSettled)});
        CFilterKernels::Run(left, right, leftBuffer + done, rightBuffer + done, run);
        done += run;
        left.CountSamples(run, leftSettled);
        right.CountSamples(run, rightSettled);
    }
}

void CFilter::ProcessStereoChain(CFilter* const* left, CFilter* const* right, int32_t count,
                                 double* leftBuffer, double* rightBuffer, int32_t frames) {
    // Bands are taken two at a time, band a's left and right filters and then band b's. A band
    // that cannot be fused with the next one runs alone through ProcessStereo and the walk moves
    // on by one.
    if (left == nullptr || right == nullptr) {
        return;
    }
    int32_t band = 0;
    while (band < count) {
        CFilter* const al = left[band];
        CFilter* const ar = right[band];
        // A null filter on either side skips that band entirely.
        if (al == nullptr || ar == nullptr) {
            ++band;
            continue;
        }
        CFilter* const bl = band + 1 < count ? left[band + 1] : nullptr;
        CFilter* const br = band + 1 < count ? right[band + 1] : nullptr;
        // A filter that appeared in both bands would see its own output.
        const bool distinct = bl != nullptr && br != nullptr && bl != al && bl != ar && br != al && br != ar;
        // With 3 bands that can all be paired, bands 0 and 1 run fused and band 2 runs alone.
        if (!distinct || !ReadyToPair(*al, *ar, leftBuffer, rightBuffer, frames) ||
            !ReadyToPair(*bl, *br, leftBuffer, rightBuffer, frames)) {
            ProcessStereo(*al, *ar, leftBuffer, rightBuffer, frames);
            ++band;
            continue;
        }
        CFilter* const four[] = {al, ar, bl, br};
        int32_t done = 0;
        // Same run splitting as Process, with each run cut at the earliest step among all four
        // filters.
        while (done < frames) {
            bool settled[4];
            int32_t run = frames - done;
            for (int32_t f = 0; f < 4; ++f) {
                settled[f] = four[f]->Settled();
                run = std::min(run, four[f]->RunLimit(settled[f]));
            }
            CFilterKernels::Run(*al, *ar, *bl, *br, leftBuffer + done, rightBuffer + done, run);
            done += run;
            for (int32_t f = 0; f < 4; ++f) four[f]->CountSamples(run, settled[f]);
        }
        band += 2;
    }
}

// With period 3 and counter 0 this gives 4; with counter 5 after the period was cut to 3 it gives
// max(-1, 1) = 1.
int32_t CFilter::SamplesUntilStep() const {
    // The step falls after the sample at which the counter equals the period;
    // a counter past a shortened period steps at once.
    return std::max(smoothingPeriod_ - sampleCounter_ + 1, 1);
}

// INT32_MAX lets std::min fall back to the frames still to do.
int32_t CFilter::RunLimit(bool settled) const { return settled ? INT32_MAX : SamplesUntilStep(); }

// An unsettled run never exceeds SamplesUntilStep, because RunLimit bounded it, so only an exact
// match takes the step.
void CFilter::CountSamples(int32_t run, bool settled) {
    if (!settled) {
        if (run == SamplesUntilStep()) {
            SmoothStep();
            sampleCounter_ = 0;
        } else {
            sampleCounter_ += run;
        }
        return;
    }
    // The steps that fall within the run would change nothing: only the
    // counter moves, as through the steps. After the first step it starts
    // from 0 and returns to 0 every period + 1 samples.
    const int32_t untilStep = SamplesUntilStep();
    if (run < untilStep) {
        sampleCounter_ += run;
    } else {
        // With period 3 and counter 1, untilStep is 3: a run of 10 steps after 3 samples and again
        // after 4 more, leaving (10 - 3) % 4 = 3. The max keeps the divisor at 1 or more.
        sampleCounter_ = (run - untilStep) % std::max(smoothingPeriod_ + 1, 1);
    }
}

bool CFilter::Settled() const {
    // Gain and frequency must equal their targets exactly, not merely come close.
    if (gain_ != gainTarget_ || frequency_ != frequencyTarget_) {
        return false;
    }
    double factor;
    int32_t count;
    StepFactorAndCount(factor, count);
    for (int32_t i = 0; i < count; ++i) {
        if (slots_[i] != nullptr) {
            const double stepped = Smoothed(*slots_[i], targets_[i], factor);
            // Compared bitwise, so the filter is settled only when another step would leave every
            // bound coefficient's bits unchanged; null slots are skipped.
            if (std::memcmp(&stepped, slots_[i], sizeof stepped) != 0) {
                return false;
            }
        }
    }
    return true;
}

// ------------------------------------------------------------------ settings

void CFilter::SetSampleRate(double hz) {
    // A non-finite rate is ignored; an unchanged finite rate still recalculates.
    if (!std::isfinite(hz)) {
        return;
    }
    sampleRate_ = hz;
    Recalculate();
}

// A repeat of the current value still counts while a glide heads elsewhere.
bool CFilter::Retarget(double value, double& current, double& target) {
    // A value is ignored only when both current and target already equal it. Otherwise the target
    // moves and current takes one slew step at once: from current 0 with a new target of 10,
    // current becomes 1.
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
    // Q has no glide target: it jumps at once and recalculates, and an equal value is skipped.
    if (!std::isfinite(q) || q == q_) {
        return;
    }
    q_ = q;
    Recalculate();
}

// Bypass leaves coefficients and history alone, so processing resumes from the state it had when
// bypassed.
void CFilter::SetBypass(bool bypass) { bypass_ = bypass; }

double CFilter::GetGain() const { return gain_; }
double CFilter::GetFrequency() const { return frequency_; }
double CFilter::GetQ() const { return q_; }
bool CFilter::GetBypass() const { return bypass_; }
int16_t CFilter::GetKind() const { return kind_; }

// Any non-finite input rejects the whole call. The values go into gain_ and frequency_ themselves,
// and gainTarget_ and frequencyTarget_ keep what they held; force recalculates even when
// SettingsDiffer reports no change.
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

void CFilter::Settle() {
    // Jumps to the targets and recalculates first, so the slot targets copied below belong to the
    // final gain and frequency.
    if (gain_ != gainTarget_ || frequency_ != frequencyTarget_) {
        gain_ = gainTarget_;
        frequency_ = frequencyTarget_;
        Recalculate();
    }
    // Runs over every slot, not only the count that StepFactorAndCount gives.
    for (int32_t i = 0; i < kSlotCount; ++i) {
        if (slots_[i] != nullptr) {
            *slots_[i] = targets_[i];
        }
    }
}

void CFilter::ClearHistory() {
    // Zeroes both sections' histories and restarts the counter, so the next glide step is a full
    // SamplesUntilStep away.
    x1_ = x2_ = 0.0;
    u1_ = u2_ = 0.0;
    y1_ = y2_ = 0.0;
    w1_ = w2_ = 0.0;
    sampleCounter_ = 0;
}

// Tables and grids come first, then the slots that point at the live coefficients, then the
// interpolation that fills targets_ from the grids.
void CFilter::Recalculate() {
    SelectTables();
    BindCoefficients();
    InterpolateCoefficients();
}

void CFilter::SmoothStep() {
    bool moved = false;
    // Gain and frequency slew and recalculate first, so the coefficient step below heads for
    // targets computed from the new gain and frequency.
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
    double factor;
    int32_t count;
    StepFactorAndCount(factor, count);
    for (int32_t i = 0; i < count; ++i) {
        if (slots_[i] != nullptr) {
            *slots_[i] = Smoothed(*slots_[i], targets_[i], factor);
        }
    }
}

// Kind 4 also glides the mix slot that follows the grid coefficients; the count never exceeds
// kSlotCount.
void CFilter::StepFactorAndCount(double& factor, int32_t& count) const {
    factor = smoothingFactor_;
    count = coefficientCount_;
    if (kind_ == 4) {
        factor = smoothingFactor_ * kKind4FactorScale;
        count = coefficientCount_ + 1;
    }
    if (count > kSlotCount) {
        count = kSlotCount;
    }
}

double CFilter::SlewParameter(double current, double target) const {
    // Snaps to the target once the gap is under a fiftieth of it, and otherwise closes a tenth of
    // the gap: going from 0 toward 10 gives 1, 1.9, 2.71 and so on until the gap drops below 0.2.
    if (std::fabs(target / 50.0) > std::fabs(current - target)) {
        return target;
    }
    return current + 0.1 * (target - current);
}

void CFilter::BindCoefficients() {
    // Every slot is cleared first, so slots a kind does not bind stay null and the glide loops
    // skip them; a kind outside 2 to 4 leaves them all null.
    for (double*& slot : slots_) {
        slot = nullptr;
    }
    if (kind_ < 2 || kind_ > 4) {
        return;
    }
    // The kernels never read a0 or d0; they are kept at 1 for GetCoefficients.
    a0_ = 1.0;
    double* const firstSection[] = {&b0_, &b1_, &b2_, &a1_, &a2_};
    for (int32_t i = 0; i < 5; ++i) {
        slots_[i] = firstSection[i];
    }
    // Kind 3 binds slots 0 to 7, kind 4 slots 0 to 10 with mix last, and kind 2 only slots 0 to 4.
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
    // lo is applied before hi, so if lo exceeds hi the result is hi.
    if (lo > *x) {
        *x = lo;
    }
    if (hi < *x) {
        *x = hi;
    }
}

void CFilter::LocateOnAxis(double x, const double* axis, int32_t count, double* fraction,
                           int32_t* index) const {
    // A missing or one-point axis yields cell 0 at fraction 0.
    if (axis == nullptr || count < 2) {
        *index = 0;
        *fraction = 0.0;
        return;
    }
    // The axis must ascend. With axis {0, 6, 12}, x of 9 gives index 1 and fraction 0.5; x of 12
    // stops the scan at 2, which is pulled back to 1 with fraction 1; x of -3 is clamped to 0.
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
        // Cells run frequency-fastest, then gain, then Q: with nF 6 and nG 8, frequency 2, gain 1
        // and Q 1 sit at 2 + 6 * (1 + 8) = 56.
        return (1.0 - fq) * grid[fi + nF * (gi + nG * q)] + fq * grid[fi + nF * (gi + nG * (q + 1))];
    };
    const double r0 = (1.0 - fg) * alongQ(g, f) + fg * alongQ(g + 1, f);
    const double r1 = (1.0 - fg) * alongQ(g, f + 1) + fg * alongQ(g + 1, f + 1);
    return (1.0 - ff) * r0 + ff * r1;
}

double CFilter::InterpolateBilinear(const double* grid, int32_t f, double ff, int32_t g,
                                    double fg) const {
    const int32_t nF = frequencyAxisSize_;
    // Without a Q axis a grid is gain rows of nF frequency cells each.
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
        // The gain axis holds magnitudes, so a negative gain looks up its magnitude and marks the
        // result as a cut.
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
    // Never reads more grids than grids_ holds.
    const int32_t count = coefficientCount_ < kMaxGridCount ? coefficientCount_ : kMaxGridCount;
    for (int32_t c = 0; c < count; ++c) {
        const double* grid = grids_[c];
        // A missing grid returns before the copy below, so targets_ keeps what the previous call
        // left.
        if (grid == nullptr) {
            return;
        }
        if (qAxisUsed_) {
            results[c] = InterpolateTrilinear(grid, f, ff, g, fg, q, fq);
        } else if (gainAxisUsed_) {
            results[c] = InterpolateBilinear(grid, f, ff, g, fg);
        } else {
            // A kind with only a frequency axis interpolates along one row.
            results[c] = (1.0 - ff) * grid[f] + ff * grid[f + 1];
        }
    }
    int32_t n = count;
    if (kind_ == 4) {
        // Kind 4's mix target comes from the gain, not from a grid: +6 dB gives about 0.995, 0 dB
        // gives 0 and -6 dB about -0.499.
        results[count] = std::pow(10.0, gain_ / 20.0) - 1.0;
        n = count + 1;
    }
    if (kind_ == 2 && cutting) {
        // The exact reciprocal of the boost response at the same magnitude.
        const double b0 = results[0], b1 = results[1], b2 = results[2];
        const double a1 = results[3], a2 = results[4];
        // Swaps the two polynomials and divides by the old b0 so the new a0 stays 1: a boost b0 of
        // 2 becomes a cut b0 of 0.5.
        results[0] = 1.0 / b0;
        results[1] = a1 / b0;
        results[2] = a2 / b0;
        results[3] = b1 / b0;
        results[4] = b2 / b0;
    }
    std::memcpy(targets_, results, sizeof(double) * static_cast<size_t>(n));
}

void CFilter::InvertCoefficients() {
    // b0 becomes the divisor after the swap, so a zero b0 leaves everything as it is.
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
    // After the swap a0 holds the old b0; this scale brings a0 back to 1 and applies the same
    // factor to the second section.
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
    // Truncates, so a rate of 44100.9 is looked up as 44100. A rate missing from
    // EqGrids::kSampleRates, or NaN, which fails the range test, uses rate index 0.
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
        // A kind's grids are laid out rate by rate, each rate holding coefficientCount grids of
        // cellsPerGrid cells: rate 1, coefficient 2 of 5 starts at (5 + 2) * cellsPerGrid.
        grids_[c] = kindGrids + static_cast<size_t>(r * coefficientCount + c) * cellsPerGrid;
    }
    // Stores the full count even when it is past kMaxGridCount; InterpolateCoefficients caps it
    // again.
    coefficientCount_ = coefficientCount;
}

void CFilter::StoreAxis(const double* values, int32_t count, std::unique_ptr<double[]>& axis,
                        int32_t& size) {
    // A null or empty input clears the axis. Otherwise the values are copied, so the caller's
    // array need not outlive the call.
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

// The gain axis holds magnitudes, so the lowest gain is the negated top break-point; an absent
// axis gives 0 for each bound.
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

// The first section's terms come before the second's, with mix last among the numerators.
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
