#pragma once
// A chart for the measurement plots: a frame with a grid, labelled axes (the
// x axis linear or logarithmic), curves of (x, y) points and a legend, drawn
// with the artwork generator's canvas and fonts and written as a PNG.
//
//   Plot plot("Tolvenar EQ: each band alone", {20, 20000, true}, {-24, 18, false}, "Hz", "dB");
//   plot.Curve(points, 0x2a7fd4, "Band 1");
//   plot.Write("eq-bands.png");

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/artwork/Canvas.h"
#include "tools/artwork/Text.h"

struct PlotAxis {
    double low;
    double high;
    bool logarithmic;
    // Grid lines and labels at these values (empty: at nice steps).
    std::vector<double> ticks;
};

class Plot {
public:
    Plot(const std::string& title, const PlotAxis& x, const PlotAxis& y, const std::string& xUnit,
         const std::string& yUnit);

    // A polyline through the points inside the axes' ranges.
    void Curve(const std::vector<std::pair<double, double>>& points, uint32_t rgb, const std::string& label,
               float width = 2.0f);
    bool Write(const std::string& path);

private:
    float X(double x) const;
    float Y(double y) const;
    void DrawFrame();

    art::Canvas canvas_;
    art::Font regular_{false};
    art::Font bold_{true};
    PlotAxis x_;
    PlotAxis y_;
    std::string xUnit_;
    std::string yUnit_;
    float left_, top_, right_, bottom_;
    int32_t legendRows_ = 0;
};
