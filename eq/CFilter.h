#pragma once
// CFilter: the equaliser's one filter engine. Up to two direct-form-I sections
// in series filter a buffer of doubles in place. Coefficients are never
// designed here: they are interpolated from the precomputed grids of the
// current sample rate (a subclass selects them) at the current gain,
// frequency and Q, and every change glides: gain and frequency step toward
// new targets, and the live coefficients step toward the interpolated ones.
//
// Section structures (the kind):
//   2  one biquad (b, a)                                output y
//   3  biquad, then a first-order section (c0, c1; d1)  output w
//   4  biquad, then a second biquad (c, d)              output x + mix * w
//
// Threads: every call comes from the owning product's audio processing or
// parameter handling, both under its instance lock; no lock of its own.
// Process allocates nothing and may run on the audio thread; interpolation
// runs only in set calls and in smoothing steps where gain or frequency moved.
//
// Owned by value: no base class and no virtual destructor by design.

#include <cstdint>
#include <memory>

class CFilter {
public:
    static constexpr int32_t kSlotCount = 11;       // live slots, the last one the kind-4 mix
    static constexpr int32_t kMaxGridCount = 10;    // interpolated coefficients at most
    static constexpr int32_t kDefaultSmoothingPeriod = 256;
    static constexpr int32_t kKind4SmoothingPeriod = 16;

    CFilter();
    ~CFilter();
    CFilter(const CFilter&) = delete;
    CFilter& operator=(const CFilter&) = delete;

    // Filters the buffer in place; always false. Nothing happens while
    // bypassed (the smoothing counter stands still too). Audio thread.
    virtual bool Process(double* buffer, int32_t frames);
    // Exactly left.Process(leftBuffer, frames) then right.Process(rightBuffer,
    // frames), bit for bit, but both channels share one pass: when the two
    // filters are of one kind, neither is bypassed and their smoothing
    // counters agree (as for the two channels of one band), each sample of
    // both channels runs through the sections together. Otherwise, or when
    // the buffers overlap, the two run one after the other. Audio thread.
    static void ProcessStereo(CFilter& left, CFilter& right, double* leftBuffer, double* rightBuffer,
                              int32_t frames);
    // ProcessStereo on each band of a chain in turn (left[i] and right[i] are
    // band i's filters; a band with a null filter is
    // skipped), bit for bit, with two bands
    // at a time sharing one pass where both can pair: each sample leaves the
    // first band and enters the second at once. Audio thread.
    static void ProcessStereoChain(CFilter* const* left, CFilter* const* right, int32_t count,
                                   double* leftBuffer, double* rightBuffer, int32_t frames);
    // Stores the rate (any value; one that is no supported grid rate uses the
    // 44100 Hz grids) and recomputes the targets. Non-finite values are ignored.
    virtual void SetSampleRate(double hz);
    // Starts a glide toward the value: one step at once, then one per
    // smoothing step. Nothing happens when the value is the current value and
    // the target already; non-finite values are ignored.
    virtual void SetGain(double dB);
    virtual void SetFrequency(double hz);
    // Takes effect without a glide of its own (the coefficients still glide).
    virtual void SetQ(double q);
    virtual void SetBypass(bool bypass);
    virtual double GetGain() const;
    virtual double GetFrequency() const;
    virtual double GetQ() const;
    virtual bool GetBypass() const;
    virtual int16_t GetKind() const;
    // Sets all three current values at once (the glide targets stay), when
    // one that an axis uses differs or when forced.
    virtual void SetSettings(double gain, double frequency, double q, bool force);
    // Whether the last of gain, frequency, Q (in this order) that differs
    // from the current value belongs to an axis the kind interpolates over.
    virtual bool SettingsDiffer(double gain, double frequency, double q) const;
    virtual void Recalculate();
    virtual void SmoothStep();
    virtual const double* GetGainAxis() const;
    virtual const double* GetFrequencyAxis() const;
    virtual const double* GetQAxis() const;
    virtual int32_t GetGainAxisSize() const;
    virtual int32_t GetFrequencyAxisSize() const;
    virtual int32_t GetQAxisSize() const;
    virtual double MinGain() const;  // minus the largest gain break-point: cuts mirror boosts
    virtual double MaxGain() const;
    virtual double MinFrequency() const;
    virtual double MaxFrequency() const;
    virtual double MinQ() const;
    virtual double MaxQ() const;
    virtual bool HasGainAxis() const;
    virtual bool HasFrequencyAxis() const;
    virtual bool HasQAxis() const;
    // numerators: b0 b1 b2 c0 c1 c2 and the mix; denominators: a0 a1 a2 d0 d1 d2.
    virtual void GetCoefficients(double numerators[7], double denominators[6]) const;
    virtual void SelectTables();
    virtual void BindCoefficients();
    virtual void InterpolateCoefficients();
    virtual void SetGainAxis(const double* values, int32_t count);
    virtual void SetFrequencyAxis(const double* values, int32_t count);
    virtual void SetQAxis(const double* values, int32_t count);
    // Swaps numerators and denominators of the first section and of the first
    // two coefficients of the second, normalised to a0 = 1. A filter whose b0
    // is 0 has no causal inverse and is left as it is.
    virtual void InvertCoefficients();
    virtual void Clamp(double lo, double* x, double hi) const;
    // Cell of x on an ascending axis: index in 0..count-2 and the fraction
    // 0..1 within it; values beyond the ends are clamped.
    virtual void LocateOnAxis(double x, const double* axis, int32_t count, double* fraction,
                              int32_t* index) const;
    // One glide step: the target once within a fiftieth of its magnitude,
    // else 10 % of the remaining distance.
    virtual double SlewParameter(double current, double target) const;
    // Makes value the new glide target and takes the first step toward it;
    // false when the value is not a number or changes nothing.
    bool Retarget(double value, double& current, double& target);
    // Ends every glide at once: gain and frequency take their targets, and
    // the live coefficients the targets' values. Not for the audio thread.
    void Settle();
    // Forgets the signal: the sections' memories are cleared and the
    // smoothing count starts again, as after construction.
    void ClearHistory();

    // Live target coefficients, in live-slot order (for tests and displays).
    const double* GetTargets() const { return targets_; }
    int32_t GetSampleCounter() const { return sampleCounter_; }
    int32_t GetSmoothingPeriod() const { return smoothingPeriod_; }
    int32_t GetCoefficientCount() const { return coefficientCount_; }
    double GetGainTarget() const { return gainTarget_; }
    double GetFrequencyTarget() const { return frequencyTarget_; }
    double GetMix() const { return mix_; }

    // Index of the grid set of a sample rate: the first supported rate equal
    // to the rate truncated toward zero, else 0 (44100 Hz).
    static int32_t GridRateIndex(double hz);

protected:
    // The grids of one kind lie rate after rate, coefficient after coefficient.
    void PointGridsAt(const double* kindGrids, int32_t coefficientCount, int32_t cellsPerGrid);

    bool bypass_ = false;
    double targets_[kSlotCount] = {};
    double* slots_[kSlotCount] = {};
    const double* grids_[kMaxGridCount] = {};
    double sampleRate_ = 0.0;
    int32_t coefficientCount_ = 0;
    bool gainAxisUsed_ = false;
    bool frequencyAxisUsed_ = false;
    bool qAxisUsed_ = false;
    int32_t smoothingPeriod_ = kDefaultSmoothingPeriod;
    int32_t sampleCounter_ = 0;
    int32_t gainAxisSize_ = 0;
    int32_t frequencyAxisSize_ = 0;
    int32_t qAxisSize_ = 0;
    std::unique_ptr<double[]> gainAxis_;
    std::unique_ptr<double[]> frequencyAxis_;
    std::unique_ptr<double[]> qAxis_;
    int16_t kind_ = 0;
    double gain_ = 0.0;
    double frequency_ = 0.0;
    double q_ = 0.0;
    double gainTarget_ = 0.0;
    double frequencyTarget_ = 0.0;
    double mix_ = 1.0;
    // Section state: previous inputs, previous second-section inputs, and the
    // two sections' previous outputs.
    double x1_ = 0.0, x2_ = 0.0;
    double u1_ = 0.0, u2_ = 0.0;
    double y1_ = 0.0, y2_ = 0.0;
    double w1_ = 0.0, w2_ = 0.0;
    double b0_ = 1.0, b1_ = 0.0, b2_ = 0.0, c0_ = 0.0, c1_ = 0.0, c2_ = 0.0;
    double a0_ = 1.0, a1_ = 0.0, a2_ = 0.0, d0_ = 0.0, d1_ = 0.0, d2_ = 0.0;
    double smoothingFactor_;  // exp(-0.4): each step covers 67 % of the rest

private:
    // The per-sample section loops, shared by one channel and two (CFilter.cpp).
    friend struct CFilterKernels;

    // Whether the two can run in one pass (sets the kind-4 period first, as
    // Process would).
    static bool ReadyToPair(CFilter& left, CFilter& right, const double* leftBuffer,
                            const double* rightBuffer, int32_t frames);
    // Samples up to and including the next smoothing step.
    int32_t SamplesUntilStep() const;
    // Whether a smoothing step would change nothing: gain and frequency at
    // their targets and every live coefficient where the step would put it
    // (the glide ends on such a value). Only the set calls can change that,
    // so a block may then run through its steps in one pass. (This is
    // CFilter's own step; the kinds do not replace it.)
    bool Settled() const;
    // How many samples may run in one pass: up to the next step, or any
    // number while settled.
    int32_t RunLimit(bool settled) const;
    // Counts a run of processed samples; the step falls when the run reaches
    // it. A run of a settled filter passes its steps, which would change
    // nothing, and only moves the counter as they would.
    void CountSamples(int32_t run, bool settled);
    // The smoothing step's factor and the number of live slots it moves.
    void StepFactorAndCount(double& factor, int32_t& count) const;
    // One smoothing step of a live coefficient toward its target.
    static double Smoothed(double live, double target, double factor) {
        return factor * target + (1.0 - factor) * live;
    }
    static void StoreAxis(const double* values, int32_t count, std::unique_ptr<double[]>& axis,
                          int32_t& size);
    double InterpolateTrilinear(const double* grid, int32_t f, double ff, int32_t g, double fg,
                                int32_t q, double fq) const;
    double InterpolateBilinear(const double* grid, int32_t f, double ff, int32_t g, double fg) const;
};
