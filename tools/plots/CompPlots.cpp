// Draws Tolvenar Compressor as measured through the product: its static curve
// for a few threshold and ratio settings, and its gain over time on a tone
// burst for a few attack and release settings.
//   tolvenar_comp_plots <installation folder> <output folder>
#include <algorithm>
#include <cstdio>
#include <string>

#include "compressor/CompProduct.h"
#include "compressor/rovane.h"
#include "tools/plots/Measure.h"
#include "tools/plots/Plot.h"

namespace {

using P = rovane::Param;
using Settings = std::vector<std::pair<int32_t, double>>;

// Makes a new instance and applies each (parameter index, value) pair in order; returns null when
// the product cannot be created.
std::unique_ptr<rovane> Create(const char* installFolder, const Settings& settings) {
    std::unique_ptr<rovane> comp = measure::Create<rovane>(comp_product::kProductCode, installFolder);
    if (comp)
        for (const auto& [index, value] : settings) SetParamAsStateLoads(*comp, index, value);
    return comp;
}

// Output level against a steady input level, both in dB.
std::vector<std::pair<double, double>> StaticCurve(const char* installFolder, const Settings& settings) {
    std::vector<std::pair<double, double>> points;
    // Gives 61 levels from -60 to 0 dB in 1 dB steps; the 0.001 slack keeps 0 dB despite rounding
    // in the repeated additions.
    for (double in = -60; in <= 0.001; in += 1) {
        // Each level gets a fresh instance, so no gain state carries over from the previous level.
        std::unique_ptr<rovane> comp = Create(installFolder, settings);
        if (!comp) return {};
        // A constant signal of amplitude 10^(in/20), for example 0.1 at -20 dB, lasting kRate/4
        // frames, which is 0.25 s.
        std::vector<double> left(size_t(measure::kRate / 4), std::pow(10.0, in / 20)), right = left;
        measure::Play(*comp, left, right);
        // Only the final sample is read, after 0.25 s of settling; a zero or negative sample gives
        // a non-finite dB value, which Plot::Curve skips.
        points.push_back({in, 20 * std::log10(left.back())});
    }
    return points;
}

// The gain (output over input, in dB) in 2 ms steps on a 1 kHz burst:
// -26 dB for 0.2 s, -1 dB for 0.6 s, -26 dB again.
std::vector<std::pair<double, double>> BurstGain(const char* installFolder, const Settings& settings) {
    std::unique_ptr<rovane> comp = Create(installFolder, settings);
    if (!comp) return {};
    // 1.6 s of audio is 70560 frames at 44100 Hz.
    const size_t frames = size_t(1.6 * measure::kRate);
    std::vector<double> in(frames);
    for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / measure::kRate;
        // 0.9 is about -1 dB and 0.05 about -26 dB, the burst levels described above.
        const double amplitude = t >= 0.2 && t < 0.8 ? 0.9 : 0.05;
        in[i] = amplitude * std::sin(2 * measure::kPi * 1000 * t);
    }
    std::vector<double> left = in, right = in;
    measure::Play(*comp, left, right);
    std::vector<std::pair<double, double>> points;
    // Each window is 88 frames (0.002 * 44100 truncated), so 70560 frames give 801 whole windows,
    // and the loop condition drops the partial remainder.
    const size_t step = size_t(0.002 * measure::kRate);
    for (size_t at = 0; at + step <= frames; at += step) {
        double peakIn = 0, peakOut = 0;
        for (size_t i = at; i < at + step; ++i) {
            peakIn = std::max(peakIn, std::fabs(in[i]));
            peakOut = std::max(peakOut, std::fabs(left[i]));
        }
        // Each point is peak output over peak input in one window, placed at the window's centre
        // time; 88 frames span about two 1 kHz cycles, so the peaks follow the amplitude.
        points.push_back({double(at + step / 2) / measure::kRate, 20 * std::log10(peakOut / peakIn)});
    }
    return points;
}

}  // namespace

int main(int argc, char** argv) {
    // Wrong usage exits with 2, a product that cannot be made or a failed write exits with 1, and
    // success exits with 0.
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <installation folder> <output folder>\n", argv[0]);
        return 2;
    }
    const std::string out = argv[2];
    const struct {
        const char* label;
        Settings settings;
        uint32_t colour;
    } curves[] = {
        {"-10 dB, 1.5 : 1", {{P::kThreshold, -10}, {P::kRatio, 1.5}}, 0x2aa15a},
        {"-20 dB, 4 : 1 (default)", {{P::kThreshold, -20}, {P::kRatio, 4}}, 0x2a7fd4},
        {"-30 dB, 2 : 1", {{P::kThreshold, -30}, {P::kRatio, 2}}, 0xd0731f},
        {"-40 dB, 10 : 1", {{P::kThreshold, -40}, {P::kRatio, 10}}, 0xc23b3b},
    };
    const PlotAxis level{-60, 0, false, {-60, -50, -40, -30, -20, -10, 0}};
    Plot curve("Tolvenar Compressor: static curve (steady input)", level, level, "input level (dB)",
               "output dB");
    // The grey diagonal marks output equal to input, for comparison with each setting.
    curve.Curve({{-60, -60}, {0, 0}}, 0xb0b0b0, "unchanged", 1.0f);
    for (const auto& c : curves) {
        const auto points = StaticCurve(argv[1], c.settings);
        // An empty curve means the product could not be created; the run stops before any file is
        // written.
        if (points.empty()) {
            std::fprintf(stderr, "no compressor could be made from %s\n", argv[1]);
            return 1;
        }
        curve.Curve(points, c.colour, c.label);
    }
    if (!curve.Write(out + "/compressor-curve.png")) return 1;

    const struct {
        const char* label;
        Settings settings;
        uint32_t colour;
    } bursts[] = {
        {"defaults", {}, 0x2a7fd4},
        {"fast attack, release 0.2", {{P::kAttack, 0.0}, {P::kRelease, 0.2}}, 0xc23b3b},
        {"slow attack, release 3", {{P::kAttack, 0.8}, {P::kRelease, 3.0}}, 0x2aa15a},
        {"auto release", {{P::kTwoStageRelease, 1.0}}, 0xd0731f},
    };
    Plot burst("Tolvenar Compressor: gain on a 1 kHz burst (-26, -1, -26 dB)", {0, 1.6, false, {}},
               {-24, 3, false, {-24, -20, -16, -12, -8, -4, 0}}, "time (s)", "gain dB");
    // Here an empty result is not checked; the curve draws no segments but still adds its legend
    // row.
    for (const auto& b : bursts) burst.Curve(BurstGain(argv[1], b.settings), b.colour, b.label);
    return burst.Write(out + "/compressor-burst.png") ? 0 : 1;
}
