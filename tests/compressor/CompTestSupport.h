#pragma once
// Shared helpers of the compressor tests: a compressor at a known rate, steady
// and recorded input, and an independent model of the side chain's analogue
// parts (the detector curve and the RC networks) to check figures against.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "compressor/CComp.h"
#include "core/IFxEditor.h"
#include "tests/support/RecordingEditor.h"

namespace comptest {

constexpr double kRate = 48000;
constexpr double kQuiet = 1e-3;  // far below every threshold: the gain factor stays exactly 1

inline double ToDb(double factor) { return 20 * std::log10(factor); }

// A compressor at kRate whose mix has glided fully to the processed signal,
// at the start of a meter period.
inline CComp MakeWetCompressor() {
    CComp comp;
    comp.SetSampleRate(kRate);
    comp.SetMix(1);
    std::vector<double> left(24 * CComp::kMeterInterval, 0.0), right(left);
    double* channels[2] = {left.data(), right.data()};
    comp.Process(channels, nullptr, static_cast<int32_t>(left.size()), true, nullptr);
    return comp;
}

// The meter readings a recording editor received from the compressor.
class MeterRecorder : public RecordingEditor {
public:
    std::vector<double> Levels() const { return ValuesAt(CComp::kLevelMeterIndex); }
    std::vector<double> Gains() const { return ValuesAt(CComp::kGainMeterIndex); }
    // The latest readings (the level meter reads 0 and the gain meter 1
    // before the first delivery).
    double Level() const { return Levels().empty() ? 0 : Levels().back(); }
    double Gain() const { return Gains().empty() ? 1 : Gains().back(); }
    size_t Updates() const { return Levels().size(); }
    // Deliveries that are no normalised meter reading, and surface requests.
    size_t Others() const {
        size_t others = static_cast<size_t>(surfaceCreations);
        for (const Delivery& delivery : deliveries) {
            const bool meter = delivery.index == CComp::kLevelMeterIndex || delivery.index == CComp::kGainMeterIndex;
            others += meter && delivery.normalised && !delivery.raw ? 0 : 1;
        }
        return others;
    }

private:
    std::vector<double> ValuesAt(int32_t index) const {
        std::vector<double> values;
        for (const Delivery& delivery : deliveries) {
            if (delivery.index == index && delivery.normalised && !delivery.raw) {
                values.push_back(delivery.value);
            }
        }
        return values;
    }
};

// Runs the given left/right input through the compressor in blocks of
// blockSize; returns the processed left channel (right is processed too).
inline std::vector<double> RunBlocks(CComp& comp, std::vector<double> left, std::vector<double> right,
                                     int32_t blockSize = 512, bool meterAfterGain = true,
                                     IFxEditor* editor = nullptr) {
    for (size_t start = 0; start < left.size(); start += static_cast<size_t>(blockSize)) {
        const int32_t frames = static_cast<int32_t>(std::min(left.size() - start, static_cast<size_t>(blockSize)));
        double* channels[2] = {left.data() + start, right.data() + start};
        comp.Process(channels, nullptr, frames, meterAfterGain, editor);
    }
    return left;
}

// A steady (DC) level on both channels for a number of frames.
inline std::vector<double> RunSteady(CComp& comp, double level, int32_t frames, bool meterAfterGain = true,
                                     IFxEditor* editor = nullptr) {
    std::vector<double> in(static_cast<size_t>(frames), level);
    return RunBlocks(comp, in, in, 512, meterAfterGain, editor);
}

// Deterministic full-scale noise.
inline std::vector<double> Noise(int32_t frames, uint32_t seed) {
    std::vector<double> out(static_cast<size_t>(frames));
    for (double& sample : out) {
        seed = seed * 1664525u + 1013904223u;
        sample = (static_cast<double>(seed >> 8) / 8388608.0) - 1.0;
    }
    return out;
}

// --- Reference model of the side chain's parts ---

// Detector output for a scaled input level, limited to 0 and below.
inline double RefDetectorDepth(double level) {
    const double curve = -0.138627144172033 * level -
                         (0.640469614319393 * std::log(5.26701272074567 * level + 0.0178615460309078) +
                          2.38714128109653);
    return curve < 0 ? curve : 0;
}

// Gain in dB of the gain cell for a detector depth, with slope k.
inline double RefGainDb(double k, double depth) {
    const double octaves = std::fmin(1.77 * k * depth + 0.06, 0.0);
    return 20 * std::log10(2.0) * octaves;
}

// Time constant of the attack network: switch step z (1 kOhm each) in
// parallel with 1505 Ohm, in series with the attack pot share p of 470 kOhm,
// into 150 nF.
inline double RefAttackSeconds(double z, double p) {
    const double ratioOhms = 1000 * z;
    return (1505 * ratioOhms / (ratioOhms + 1505) + 470000 * p) * 1.5e-7;
}

inline double RefReleaseSeconds(double release) { return (22000 + 470000 * (release - 0.1) / 3.9) * 4.7e-6; }

inline double PoleOf(double seconds, double rate) { return std::exp(-1 / (seconds * rate)); }

struct Coefficients {
    double k, oneMinusPole, negativePole, releaseFactor, slowCharge, fastRelease, ratioScale, thresholdScale, unused;
};

inline Coefficients CoefficientsOf(const CComp& comp) {
    double raw[CComp::kCoefficientCount];
    comp.GetCoefficients(raw);
    return {raw[0], raw[1], raw[2], raw[3], raw[4], raw[5], raw[6], raw[7], raw[8]};
}

}  // namespace comptest
