/*
 * Compresses a stereo pair in place, one frame at a time. Input gain comes first; then the louder
 * channel's magnitude, scaled by ratio and threshold, becomes a non-positive depth through a log
 * curve. A one- or two-stage release holds that depth, a one-pole filter smooths it, and exp2
 * turns it into a gain of at most 1. Output gain and the dry/wet mix follow, each gliding toward
 * its setting. Apply stores settings and Recalculate derives the coefficients Process reads, while
 * the glide, envelope and meter state persist across calls and across Apply.
 */
#pragma once
// The compressor's signal path as it first shipped: one frame at a time,
// the C library's log, exp, exp2 and pow, the meters called every frame. It
// is kept frozen as a reference: the tests check that CComp stays within
// 1e-9 dB of it on every frame, and the benchmark measures CComp's speed
// against it. Not product code; the settings are taken as given (the caller
// keeps them within CComp's ranges).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/IFxEditor.h"

class ReferenceComp {
public:
    struct Settings {
        // Release maps linearly to a resistance in Recalculate (0.1 gives 22000, 4.0 gives
        // 492000), and attack is read through a piecewise-linear law.
        double threshold = -10, ratio = 1.5, attack = 0, release = 0.1, outputGain = 0;
        bool twoStage = false;
        double inputGain = 0, mix = 0.5;
    };

    // sampleRate_ is set in the initializer list before Apply runs, because Recalculate divides by
    // it.
    ReferenceComp(double sampleRate, const Settings& settings) : sampleRate_(sampleRate) { Apply(settings); }

    // New settings; the glides of input gain, output gain and mix start from
    // where they stand.
    void Apply(const Settings& settings) {
        s_ = settings;
        Recalculate();
    }

    // channels needs at least two lines of frames samples each, overwritten with the result; with
    // a null editor the meters still run but nothing is delivered.
    void Process(double** channels, int32_t frames, bool meterAfterGain, IFxEditor* editor) {
        double* left = channels[0];
        double* right = channels[1];
        // Steps are per frame: gains move 180 dB per second and mix 5 per second, so at 48000 Hz a
        // gain moves 0.00375 dB per frame.
        const double gainStep = 180 / sampleRate_;
        const double mixStep = 5 / sampleRate_;
        const double detectorScale = ratioScale_ * thresholdScale_;
        const double slope = 1.77 * k_;
        // The factors are computed once per call and recomputed only on frames where a glide is
        // still moving, saving a pow per frame.
        double inputFactor = DbToFactor(inputGain_);
        double outputFactor = DbToFactor(outputGain_);
        for (int32_t frame = 0; frame < frames; ++frame) {
            const double dryLeft = left[frame];
            const double dryRight = right[frame];
            if (inputGain_ != s_.inputGain) {
                inputGain_ = Glide(inputGain_, s_.inputGain, gainStep, 0.1);
                inputFactor = DbToFactor(inputGain_);
            }
            double outLeft = dryLeft * inputFactor;
            double outRight = dryRight * inputFactor;
            if (!meterAfterGain) {
                peak_ = std::max(peak_, std::max(outLeft, outRight));
            }
            const double detector = std::max(std::fabs(outLeft), std::fabs(outRight));
            const double held = Release(Depth(detector * detectorScale));
            smoothed_ = oneMinusPole_ * held + pole_ * smoothed_;
            // With k_ 0.9 the slope is 1.593, so a smoothed value of -1 gives 2^-1.533, about
            // 0.346; a smoothed value of 0 gives exponent 0.06, clipped to 0, so gain 1.
            const double reduction = std::exp2(std::min(slope * smoothed_ + 0.06, 0.0));
            minGain_ = std::min(minGain_, reduction);
            if (outputGain_ != s_.outputGain) {
                outputGain_ = Glide(outputGain_, s_.outputGain, gainStep, 0.1);
                outputFactor = DbToFactor(outputGain_);
            }
            const double wetGain = outputFactor * reduction;
            mix_ = Glide(mix_, s_.mix, mixStep, 0.001);
            // A mix of exactly 0 passes the dry samples untouched, so neither input gain nor
            // compression reaches the output.
            if (mix_ == 0) {
                outLeft = dryLeft;
                outRight = dryRight;
            } else {
                outLeft = (outLeft * wetGain) * mix_ + (1 - mix_) * dryLeft;
                outRight = (outRight * wetGain) * mix_ + (1 - mix_) * dryRight;
            }
            left[frame] = outLeft;
            right[frame] = outRight;
            if (meterAfterGain) {
                peak_ = std::max(peak_, std::max(outLeft, outRight));
            }
            UpdateMeters(editor);
        }
    }

private:
    static double DbToFactor(double db) { return std::pow(10.0, db / 20); }

    // Moves one step toward the target and lands on it once within snap or within one step, so it
    // never overshoots and the caller's != test ends.
    static double Glide(double current, double target, double step, double snap) {
        const double distance = std::fabs(current - target);
        if (distance < snap || distance <= step) {
            return target;
        }
        return current < target ? current + step : current - step;
    }

    // Level is never negative here, so the log's argument stays above zero; the result is clipped
    // to 0 or below, and more negative means more reduction.
    static double Depth(double level) {
        const double curve = -0.138627144172033 * level -
                             (0.640469614319393 * std::log(5.26701272074567 * level + 0.0178615460309078) +
                              2.38714128109653);
        return std::min(curve, 0.0);
    }

    // Targets are never positive, so target <= held_ means more reduction. The single stage
    // follows such a target at once and otherwise decays toward 0 by releaseFactor_ per frame.
    double Release(double target) {
        if (!s_.twoStage) {
            held_ = target <= held_ ? target : releaseFactor_ * held_;
            return held_;
        }
        // When the sum is above the target, slow_ charges toward 0.789 of it and fast_ takes the
        // rest, so the sum lands exactly on the target. Otherwise fast_ decays, the part it loses
        // moves into slow_, and slow_ leaks by slowCharge_.
        if (fast_ + slow_ > target) {
            slow_ = slow_ + slowCharge_ * (0.789 * target - slow_);
            fast_ = target - slow_;
        } else {
            const double fast = fast_;
            slow_ = (1 - slowCharge_) * slow_ + (1 - fastRelease_) * fast;
            fast_ = fastRelease_ * fast;
        }
        return fast_ + slow_;
    }

    // Clamps peak_ and level_ to 1 on every frame, but the rest runs only on each 512th call.
    void UpdateMeters(IFxEditor* editor) {
        peak_ = std::min(peak_, 1.0);
        level_ = std::min(level_, 1.0);
        if (++counter_ < 512) {
            return;
        }
        if (peak_ > level_) {
            level_ = peak_;
        } else {
            // Below the peak the level falls by 7.5% of the gap per delivery, floored at 0.0001 so
            // log10 stays finite.
            level_ = std::max(level_ - 0.075 * (level_ - peak_), 0.0001);
        }
        // Maps -60 dB to 0 and 0 dB to 1; the 0.0001 floor (-80 dB) gives -1/3.
        const double reading = 20 * std::log10(level_) / 60 + 1;
        const double smallest = minGain_;
        minGain_ = 1;
        if (editor != nullptr) {
            editor->DeliverParamValue(10, true, reading);
            editor->DeliverParamValue(11, true, smallest);
        }
        peak_ = 0;
        counter_ = 0;
    }

    void Recalculate() {
        static const double kRatios[6] = {1.5, 2, 3, 5, 10, 50};
        static const double kSlopes[6] = {0.9, 1.24, 1.42, 1.51, 1.59, 1.63};
        static const double kScalesDb[5] = {0, 1, 1.5, 1.55, 2};
        // i ends as the first index from 1 to 5 whose table ratio is at least the setting, and t
        // is the fraction along that segment. Ratio 4 gives i 3, t 0.5, k_ 1.465 and ratioOhms
        // 3500; outside 1.5 to 50 the end segment is extrapolated.
        int32_t i = 1;
        while (i < 5 && kRatios[i] < s_.ratio) ++i;
        const double t = (s_.ratio - kRatios[i - 1]) / (kRatios[i] - kRatios[i - 1]);
        const float position = static_cast<float>(s_.attack);
        const float law = position < 0.5f    ? static_cast<float>(0.2 * position)
                          : position < 0.75f ? static_cast<float>(1.6 * position - 0.7)
                                             : static_cast<float>(2.0 * position - 1.0);
        const float ratioOhms = static_cast<float>(1000.0 * static_cast<float>(i + t));
        const float cap = 1.5e-7f;
        float rate;
        // The two branches round differently: with 4-byte pointers the parallel term and the rate
        // division run in double, otherwise in float.
        if (sizeof(void*) == 4) {
            const double parallelOhms = 1505.0 * ratioOhms / (ratioOhms + 1505.0);
            const float totalOhms = static_cast<float>(parallelOhms + 470000.0 * law);
            rate = static_cast<float>(1 / (static_cast<double>(totalOhms) * static_cast<double>(cap)));
        } else {
            const float parallelOhms = 1505.0f * ratioOhms / (ratioOhms + 1505.0f);
            const float totalOhms = static_cast<float>(parallelOhms + 470000.0 * law);
            rate = 1.0f / (totalOhms * cap);
        }
        // At 48000 Hz with ratio 1.5 and attack 0, 1505 in parallel with 1000 is about 600.8, the
        // rate about 11096 per second, and the pole about 0.794, rounded to float.
        pole_ = static_cast<float>(std::exp(-rate / sampleRate_));
        oneMinusPole_ = 1 - pole_;
        k_ = (1 - t) * kSlopes[i - 1] + t * kSlopes[i];
        // The detector scale uses the ratio capped at 10 and only the first five table ratios;
        // ratio 3 gives 1.5 dB, a factor near 0.841.
        const double m = std::min(s_.ratio, 10.0);
        int32_t j = 1;
        while (j < 4 && kRatios[j] < m) ++j;
        const double u = (m - kRatios[j - 1]) / (kRatios[j] - kRatios[j - 1]);
        ratioScale_ = DbToFactor(-((1 - u) * kScalesDb[j - 1] + u * kScalesDb[j]));
        // Threshold -10 gives 0.01 and -50 gives 1, so a lower threshold drives the detector
        // harder.
        thresholdScale_ = std::pow(10.0, (s_.threshold + 50) / -20);
        const double releaseOhms = 22000 + 470000 * (s_.release - 0.1) / 3.9;
        // The time constants are releaseOhms times 4.7e-6 seconds (0.1034 s at release 0.1), 0.03
        // s for the fast stage and 0.74 s for the slow charge.
        releaseFactor_ = std::exp(-1 / (releaseOhms * 4.7e-6 * sampleRate_));
        fastRelease_ = std::exp(-1 / (0.03 * sampleRate_));
        slowCharge_ = 1 - std::exp(-1 / (0.74 * sampleRate_));
    }

    double sampleRate_;
    Settings s_;
    double pole_ = 0, oneMinusPole_ = 1, k_ = 0, ratioScale_ = 1, thresholdScale_ = 1;
    double releaseFactor_ = 0, fastRelease_ = 0, slowCharge_ = 0;
    // Glides start from 0 dB and mix 0.5, not from the first settings, because Apply never writes
    // these.
    double inputGain_ = 0, outputGain_ = 0, mix_ = 0.5;
    // Envelope state in the depth domain, never positive: fast_ and slow_ serve two-stage mode,
    // held_ single-stage.
    double fast_ = 0, slow_ = 0, held_ = 0, smoothed_ = 0;
    double minGain_ = 1, peak_ = 0, level_ = 0;
    int32_t counter_ = 0;
};
