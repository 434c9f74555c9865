#pragma once
// The two loops of one compressor pass, written once for both lane widths:
// two frames at a time in SSE2 pairs (CompMath::Pair), or four at a time in
// AVX2 registers (CompMath::Wide) on processors that have them. Every frame
// gets exactly the arithmetic of the frame-by-frame description in either
// width, so both give the same bits; the meter peak and the minimum gain are
// a maximum and a minimum, which do not depend on the order.
//
//   1. DetectLevels: input gain and the detector, into per-frame depths.
//   2. ApplyGainCell: the release and attack recursion (frame by frame, the
//      only serial part), the gain cell, output gain and mix.
//
// Everything here is always inlined: the four-frame form has to end up inside
// the one function compiled for AVX2 (see CComp.cpp), and nothing that
// handles Wide may be compiled on its own for the plain target.
//
// Audio thread; no allocation, no state of its own.

#include <algorithm>
#include <cstdint>

#include "compressor/CompMath.h"

namespace comppass {

using CompMath::Pair;

// The gain cell: reduction in octaves = slope_scale * k * detector + offset.
constexpr double kGainOffset = 0.06;

// Detector transfer of the side chain: positive (no reduction) for quiet
// inputs, falling with the level; limited to 0 and below (0 < curve ? 0 : curve).
// The logarithm's argument is at least 0.0179 for any finite level; an
// infinite or NaN level makes the linear term, and so the curve, -infinity or
// NaN whatever the logarithm gives.
template <typename V>
[[gnu::always_inline]] inline V DetectorDepth(V level) {
    const V logarithm = CompMath::LogOfNormal(V(5.26701272074567) * level + V(0.0178615460309078));
    const V curve = V(-0.138627144172033) * level - (V(0.640469614319393) * logarithm + V(2.38714128109653));
    return Min(V(0.0), curve);
}

// Gain factor (0 < factor <= 1) for a smoothed detector depth.
template <typename V>
[[gnu::always_inline]] inline V GainCellFactor(V slope, V depth) {
    return CompMath::Exp2(Min(V(0.0), slope * depth + V(kGainOffset)));
}

// F follows a deeper detector at once and otherwise decays by the release
// factor; the attack smooths it. One frame per step, branch-free (the choice
// is a lane mask). The state sits in the first lane; the second starts at 0
// and, fed 0, stays there.
class OneStageRelease {
public:
    OneStageRelease(double releaseFactor, double oneMinusPole, double pole, double held, double smoothed)
        : releaseFactor_(releaseFactor), oneMinusPole_(oneMinusPole), pole_(pole), held_(held, 0.0),
          smoothed_(smoothed, 0.0) {}

    [[gnu::always_inline]] Pair Step(Pair target) {
        held_ = Select(LessOrEqual(target, held_), target, releaseFactor_ * held_);
        smoothed_ = oneMinusPole_ * held_ + pole_ * smoothed_;
        return smoothed_;
    }
    double Held() const { return held_.First(); }
    double Smoothed() const { return smoothed_.First(); }

private:
    Pair releaseFactor_, oneMinusPole_, pole_;
    Pair held_, smoothed_;
};

// When more reduction is needed the slow stage charges toward its share and
// the fast stage takes the rest at once; otherwise both release, the fast
// stage draining into the slow one. Both outcomes, and their sums, are formed
// before the comparison picks one, so that each frame waits on the last one
// as little as possible. State in the first lane, as above.
class TwoStageRelease {
public:
    TwoStageRelease(double slowCharge, double fastRelease, double slowShare, double oneMinusPole, double pole,
                    double fast, double slow, double smoothed)
        : slowCharge_(slowCharge), slowKeep_(1 - slowCharge), fastRelease_(fastRelease),
          fastDrain_(1 - fastRelease), slowShare_(slowShare), oneMinusPole_(oneMinusPole), pole_(pole),
          fast_(fast, 0.0), slow_(slow, 0.0), sum_(fast_ + slow_), smoothed_(smoothed, 0.0) {}

    [[gnu::always_inline]] Pair Step(Pair target) {
        const Pair deeper = Less(target, sum_);
        const Pair chargedSlow = slow_ + slowCharge_ * (slowShare_ * target - slow_);
        const Pair chargedFast = target - chargedSlow;
        const Pair releasedSlow = slowKeep_ * slow_ + fastDrain_ * fast_;
        const Pair releasedFast = fastRelease_ * fast_;
        slow_ = Select(deeper, chargedSlow, releasedSlow);
        fast_ = Select(deeper, chargedFast, releasedFast);
        sum_ = Select(deeper, chargedFast + chargedSlow, releasedFast + releasedSlow);
        smoothed_ = oneMinusPole_ * sum_ + pole_ * smoothed_;
        return smoothed_;
    }
    double Fast() const { return fast_.First(); }
    double Slow() const { return slow_.First(); }
    double Smoothed() const { return smoothed_.First(); }

private:
    Pair slowCharge_, slowKeep_, fastRelease_, fastDrain_, slowShare_, oneMinusPole_, pole_;
    Pair fast_, slow_, sum_, smoothed_;
};

// Groups of frames from frame i. Lanes is the type the group computes in;
// Smooth runs the release and attack over the group's frames in order.
template <typename V>
struct WholeLanes {
    using Lanes = V;
    [[gnu::always_inline]] static V Load(const double* samples, int32_t i) { return V::Load(samples + i); }
    [[gnu::always_inline]] static void Store(double* samples, int32_t i, V values) { values.Store(samples + i); }
};

struct FramePair : WholeLanes<Pair> {
    template <typename Release>
    [[gnu::always_inline]] static Pair Smooth(Release& release, const double* levels, int32_t i) {
        const Pair first = release.Step(Pair::LoadFirst(levels + i));
        const Pair second = release.Step(Pair::LoadFirst(levels + i + 1));
        return JoinFirsts(first, second);
    }
};

// An odd last frame, paired with itself.
struct LastFrame {
    using Lanes = Pair;
    [[gnu::always_inline]] static Lanes Load(const double* samples, int32_t i) { return Pair(samples[i]); }
    [[gnu::always_inline]] static void Store(double* samples, int32_t i, Lanes values) {
        samples[i] = values.First();
    }
    template <typename Release>
    [[gnu::always_inline]] static Lanes Smooth(Release& release, const double* levels, int32_t i) {
        const Pair only = release.Step(Pair::LoadFirst(levels + i));
        return JoinFirsts(only, only);
    }
};

#if COMPMATH_HAS_WIDE
using CompMath::Wide;

struct FrameFour : WholeLanes<Wide> {
    template <typename Release>
    [[gnu::always_inline]] static Wide Smooth(Release& release, const double* levels, int32_t i) {
        const Pair earlier = FramePair::Smooth(release, levels, i);  // in frame order
        return Wide(earlier, FramePair::Smooth(release, levels, i + 2));
    }
};
#endif

// The lanes running maxima and minima are kept in: the widest of the width.
// A narrower group (a pair, or a lone frame doubled) fills every part.
template <bool kFour>
struct Running {
    using Lanes = Pair;
    [[gnu::always_inline]] static Pair Of(Pair values) { return values; }
    [[gnu::always_inline]] static double Largest(Pair values) { return std::max(values.First(), values.Second()); }
    [[gnu::always_inline]] static double Smallest(Pair values) { return std::min(values.First(), values.Second()); }
};
#if COMPMATH_HAS_WIDE
template <>
struct Running<true> {
    using Lanes = Wide;
    [[gnu::always_inline]] static Wide Of(Pair values) { return Wide(values, values); }
    [[gnu::always_inline]] static Wide Of(Wide values) { return values; }
    [[gnu::always_inline]] static double Largest(Wide values) {
        return Running<false>::Largest(Max(values.Low(), values.High()));
    }
    [[gnu::always_inline]] static double Smallest(Wide values) {
        return Running<false>::Smallest(Min(values.Low(), values.High()));
    }
};
#endif

// Runs body(i, group) over frames: in fours (kFour only), then pairs, then an
// odd last frame.
template <bool kFour, typename Body>
[[gnu::always_inline]] inline void ForEachGroup(int32_t frames, Body&& body) {
    int32_t i = 0;
#if COMPMATH_HAS_WIDE
    if constexpr (kFour) {
        for (; i + 3 < frames; i += 4) {
            body(i, FrameFour());
        }
    }
#endif
    for (; i + 1 < frames; i += 2) {
        body(i, FramePair());
    }
    if (i < frames) {
        body(i, LastFrame());
    }
}

// What a pass applies around the gain cell: per-frame values while a glide
// moves (null when steady) and the steady value otherwise.
struct Gains {
    const double* inputFactors;
    double inputFactor;
    const double* outputFactors;
    double outputFactor;
    const double* mixes;
    double mix;
};

// The channels of a pass and what runs through them.
struct Channels {
    double* left;
    double* right;
    const double* key;  // detector signal in place of the channels, or null
    int32_t frames;
    bool meterAfterGain;
};

// Input gain and detector: levels receives each frame's detector depth; with
// the meter before the gain, peak follows max(L, R) after the input gain
// (peak < max(L, R) ? max(L, R) : peak, lane by lane).
template <bool kFour>
[[gnu::always_inline]] inline void DetectLevels(const Channels& channels, const Gains& passGains,
                                                double detectorScale, double* levels,
                                                typename Running<kFour>::Lanes& runningPeak) {
    // Locals, which the stores to the channels cannot touch, stay in registers.
    const Channels c = channels;
    const Gains gains = passGains;
    typename Running<kFour>::Lanes peak = runningPeak;
    ForEachGroup<kFour>(c.frames, [&](int32_t i, auto frame) __attribute__((always_inline)) {
        using V = typename decltype(frame)::Lanes;
        const V factor = gains.inputFactors != nullptr ? frame.Load(gains.inputFactors, i) : V(gains.inputFactor);
        const V gainedLeft = frame.Load(c.left, i) * factor;
        const V gainedRight = frame.Load(c.right, i) * factor;
        if (!c.meterAfterGain) {
            peak = Max(Running<kFour>::Of(Max(gainedRight, gainedLeft)), peak);
        }
        const V detector = c.key != nullptr ? Abs(frame.Load(c.key, i)) : Max(Abs(gainedRight), Abs(gainedLeft));
        frame.Store(levels, i, DetectorDepth(detector * V(detectorScale)));
    });
    runningPeak = peak;
}

// Release, attack and gain cell from the detector depths in levels (which it
// may overwrite), then output gain and mix into the channels. minGain follows
// the gain factor (reduction < minimum ? reduction : minimum), peak the output
// with the meter after the gain. A mix of 0 returns the dry input bit for
// bit: the channels already hold it.
template <bool kFour, typename Release>
[[gnu::always_inline]] inline void ApplyGainCell(const Channels& channels, const Gains& passGains, double slope,
                                                 double* levels, Release& passRelease,
                                                 typename Running<kFour>::Lanes& runningPeak,
                                                 typename Running<kFour>::Lanes& runningMinGain) {
    // Locals, which the stores to the channels cannot touch, stay in registers.
    const Channels c = channels;
    const Gains gains = passGains;
    Release release = passRelease;
    typename Running<kFour>::Lanes peak = runningPeak;
    typename Running<kFour>::Lanes minGain = runningMinGain;
    const bool dryOnly = gains.mixes == nullptr && gains.mix == 0;
    // Two frames at a time the recursion runs first, over the whole pass;
    // four at a time it runs inside the loop, where the processor overlaps it
    // with the gain cell of earlier frames (measured faster each way).
    if constexpr (!kFour) {
        for (int32_t i = 0; i < c.frames; ++i) {
            levels[i] = release.Step(Pair::LoadFirst(levels + i)).First();
        }
    }
    ForEachGroup<kFour>(c.frames, [&](int32_t i, auto frame) __attribute__((always_inline)) {
        using V = typename decltype(frame)::Lanes;
        V smoothed;
        if constexpr (kFour) {
            smoothed = frame.Smooth(release, levels, i);
        } else {
            smoothed = frame.Load(levels, i);
        }
        const V reduction = GainCellFactor(V(slope), smoothed);
        minGain = Min(Running<kFour>::Of(reduction), minGain);
        if (dryOnly) {
            return;
        }
        const V wetGain =
            (gains.outputFactors != nullptr ? frame.Load(gains.outputFactors, i) : V(gains.outputFactor)) * reduction;
        const V factor = gains.inputFactors != nullptr ? frame.Load(gains.inputFactors, i) : V(gains.inputFactor);
        const V dryLeft = frame.Load(c.left, i);
        const V dryRight = frame.Load(c.right, i);
        V outLeft, outRight;
        if (gains.mixes != nullptr) {
            const V m = frame.Load(gains.mixes, i);
            const V dry = Equal(m, V(0.0));
            outLeft = Select(dry, dryLeft, ((dryLeft * factor) * wetGain) * m + (V(1.0) - m) * dryLeft);
            outRight = Select(dry, dryRight, ((dryRight * factor) * wetGain) * m + (V(1.0) - m) * dryRight);
        } else {
            const V mix(gains.mix);
            const V dryShare(1 - gains.mix);
            outLeft = ((dryLeft * factor) * wetGain) * mix + dryShare * dryLeft;
            outRight = ((dryRight * factor) * wetGain) * mix + dryShare * dryRight;
        }
        frame.Store(c.left, i, outLeft);
        frame.Store(c.right, i, outRight);
        if (c.meterAfterGain) {
            peak = Max(Running<kFour>::Of(Max(outRight, outLeft)), peak);
        }
    });
    if (dryOnly && c.meterAfterGain) {
        ForEachGroup<kFour>(c.frames, [&](int32_t i, auto frame) __attribute__((always_inline)) {
            peak = Max(Running<kFour>::Of(Max(frame.Load(c.right, i), frame.Load(c.left, i))), peak);
        });
    }
    passRelease = release;
    runningPeak = peak;
    runningMinGain = minGain;
}

}  // namespace comppass
