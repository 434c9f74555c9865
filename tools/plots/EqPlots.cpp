// Draws the frequency response of Tolvenar EQ, measured through the product:
// each band alone and all of them together.
//   tolvenar_eq_plots <installation folder> <output folder>
#include <cstdio>
#include <string>

#include "eq/EqProduct.h"
#include "eq/rovaneEQ.h"
#include "tools/plots/Measure.h"
#include "tools/plots/Plot.h"

namespace {

using P = rovaneEQ::Param;
using Settings = std::vector<std::pair<int32_t, double>>;

// One curve of the plot: its legend label, the parameters to set, and the colour passed to
// Plot::Curve.
struct Setting {
    const char* label;
    Settings params;
    uint32_t colour;
};

// The settled response of a new instance with the given settings.
std::vector<std::pair<double, double>> Response(const char* installFolder, const Settings& settings) {
    std::unique_ptr<rovaneEQ> eq = measure::Create<rovaneEQ>(eq_product::kProductCode, installFolder);
    if (!eq) return {};
    for (const auto& [index, value] : settings) SetParamAsStateLoads(*eq, index, value);
    // One second of silence is played first, so the new settings have settled before the impulse
    // is measured.
    std::vector<double> left(size_t(measure::kRate), 0.0), right = left;
    measure::Play(*eq, left, right);
    // A unit impulse in 16384 frames; the left line comes back as the impulse response, which
    // ResponseDb evaluates at each frequency.
    std::vector<double> h(16384, 0.0), hr = h;
    h[0] = hr[0] = 1.0;
    measure::Play(*eq, h, hr);
    std::vector<std::pair<double, double>> points;
    // Evaluates 300 log-spaced frequencies from 20 Hz to 20 kHz, the plot's whole x range.
    for (double hz : measure::LogSpaced(20, 20000, 300)) points.push_back({hz, ResponseDb(h, hz, measure::kRate)});
    return points;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <installation folder> <output folder>\n", argv[0]);
        return 2;
    }
    const Setting bands[] = {
        {"High-pass 80 Hz", {{P::kHighpassFrequency, 80}}, 0x7b3fb0},
        {"Low shelf +6 dB 120 Hz", {{P::kLowShelfFrequency, 120}, {P::kLowShelfGain, 6}}, 0xd0731f},
        {"Band 1 +9 dB 400 Hz", {{P::kBand1Frequency, 400}, {P::kBand1Gain, 9}, {P::kBand1Q, 1}}, 0x2a7fd4},
        {"Band 2 -8 dB 3 kHz", {{P::kBand2Frequency, 3000}, {P::kBand2Gain, -8}, {P::kBand2Q, 2}}, 0x2aa15a},
        {"High shelf +6 dB 8 kHz", {{P::kHighShelfFrequency, 8000}, {P::kHighShelfGain, 6}}, 0xc23b3b},
        {"Low-pass 10 kHz", {{P::kLowpassFrequency, 10000}}, 0x8a8a2a},
    };
    const PlotAxis hz{20, 20000, true, {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000}};
    const PlotAxis db{-24, 15, false, {-24, -18, -12, -6, 0, 6, 12}};
    Plot plot("Tolvenar EQ: each band alone, and all together", hz, db, "frequency (Hz)", "dB");
    Settings all;
    for (const Setting& band : bands) {
        const auto points = Response(argv[1], band.params);
        if (points.empty()) {
            std::fprintf(stderr, "no equaliser could be made from %s\n", argv[1]);
            return 1;
        }
        plot.Curve(points, band.colour, band.label);
        // Gathers every band's settings for the final curve; no two bands set the same parameter,
        // so their order does not matter.
        all.insert(all.end(), band.params.begin(), band.params.end());
    }
    // Drawn last and with width 3, so the combined response lies over the single bands.
    plot.Curve(Response(argv[1], all), 0x202020, "All together", 3.0f);
    return plot.Write(std::string(argv[2]) + "/eq-response.png") ? 0 : 1;
}
