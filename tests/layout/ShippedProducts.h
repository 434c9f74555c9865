#pragma once
// What the two shipped layout files define: each parameter's name, unit,
// kind, range, default and law as the products' signal paths read them, and
// a few positions with the value and text they must give.

#include <ostream>
#include <vector>

#include "core/IFxParameter.h"

struct ShippedParameter {
    const char* name;
    const char* units;
    int32_t type;
    double min;
    double max;
    double def;
    int32_t shape;
    bool curve;
    const char* defaultText;  // FormatValue of the default
};

struct ShippedMeter {
    int32_t index;
    int32_t x;
    int32_t y;
};

struct ShippedCheck {
    int32_t index;
    double position;
    const char* shown;  // the value's text and unit, as a caption shows it
    double low;         // the value lies in low..high
    double high;
};

struct ShippedText {
    const char* text;
    double value;  // the value the text names, or a typed number gives
};

// What a left press on a value caption opens: a menu with these items (a
// switch or a choice list), or, with none, the value box, where the typed
// texts set their values.
struct ShippedCaption {
    int32_t index;
    std::vector<ShippedText> menu;
    std::vector<ShippedText> typed;
};

struct ShippedProduct {
    const char* testName;
    const char* layout;
    int32_t width;
    int32_t height;
    std::vector<ShippedParameter> parameters;
    std::vector<ShippedMeter> meters;
    int32_t extraIndex;  // an index the layout binds that is no parameter, or -1
    std::vector<ShippedCheck> checks;
    std::vector<ShippedCheck> screenshotValues;  // positions set before a screenshot
    std::vector<ShippedCaption> captions;          // every caption, in the layout's order
};

inline void PrintTo(const ShippedProduct& product, std::ostream* out) { *out << product.layout; }

inline std::vector<ShippedProduct> ShippedProducts() {
    constexpr int32_t D = IFxParameter::kTypeDouble, B = IFxParameter::kTypeBool;
    constexpr int32_t LIN = IFxParameter::kShapeLinear, LOG = IFxParameter::kShapeLog, BY_TYPE = 0;
    return {
        {"Equaliser",
         "rovaneEQ.xml",
         800,
         500,
         {
             {"High-Pass Frequency", "Hz", D, 20, 6400, 20, BY_TYPE, true, "Off"},
             {"Low Shelf Frequency", "Hz", D, 33, 460, 100, LOG, false, "100"},
             {"Low Shelf Gain", "dB", D, -15, 15, 0, LIN, false, "0"},
             {"Band 1 Frequency", "Hz", D, 33, 18000, 400, LOG, false, "400"},
             {"Band 1 Gain", "dB", D, -15, 15, 0, LIN, false, "0"},
             {"Band 1 Q", "", D, 0.667, 4, 1, LOG, false, "1.00"},
             {"Band 2 Frequency", "Hz", D, 33, 18000, 2500, LOG, false, "2500"},
             {"Band 2 Gain", "dB", D, -15, 15, 0, LIN, false, "0"},
             {"Band 2 Q", "", D, 0.667, 4, 1, LOG, false, "1.00"},
             {"Low-Pass Frequency", "Hz", D, 100, 22000, 22000, BY_TYPE, true, "Off"},
             {"High Shelf Frequency", "Hz", D, 3300, 18000, 8000, LOG, false, "8000"},
             {"High Shelf Gain", "dB", D, -15, 15, 0, LIN, false, "0"},
             {"Output Gain", "dB", D, -12, 12, 0, LIN, false, "0"},
         },
         {{13, 274, 37}},
         -1,
         {
             {0, 0.0, "Off", 20, 20},  // at or below 20 Hz the high-pass is bypassed
             {0, 1.0, "6400 Hz", 6400, 6400},
             {0, 0.5, "358 Hz", 357, 359},
             {9, 1.0, "Off", 22000, 22000},  // at or above 22 kHz the low-pass is bypassed
             {9, 0.0, "100 Hz", 100, 100},
             {2, 0.5, "0 dB", 0, 0},
             {4, 1.0, "+15.0 dB", 15, 15},
             {7, 0.0, "-15.0 dB", -15, -15},
             {5, 0.0, "0.67", 0.667, 0.667},
             {8, 1.0, "4.00", 3.999999, 4},
             {12, 0.5, "0 dB", 0, 0},
             {12, 1.0, "+12.0 dB", 12, 12},
         },
         {{0, 0.18, "", 0, 0}, {1, 0.35, "", 0, 0}, {2, 0.62, "", 0, 0}, {3, 0.45, "", 0, 0}, {4, 0.38, "", 0, 0},
          {5, 0.3, "", 0, 0}, {6, 0.7, "", 0, 0}, {7, 0.6, "", 0, 0}, {11, 0.57, "", 0, 0}, {12, 0.55, "", 0, 0}},
         {{0, {}, {{"Off", 20}, {"250 Hz", 250}}},
          {1, {}, {{"200", 200}}},
          {2, {}, {{"-3.5", -3.5}}},
          {3, {}, {}},
          {4, {}, {}},
          {5, {}, {{"2", 2}}},
          {6, {}, {}},
          {7, {}, {}},
          {8, {}, {}},
          {10, {}, {}},
          {11, {}, {}},
          {9, {}, {{"Off", 22000}, {"1000", 1000}}},
          {12, {}, {{"+6 dB", 6}}}}},
        {"Compressor",
         "rovane.xml",
         800,
         310,
         {
             {"Input Gain", "dB", D, -20, 20, 0, LIN, false, "0"},
             {"Threshold", "dB", D, -50, -10, -10, LIN, false, "-10.0"},
             {"Ratio", ": 1", D, 1.5, 50, 1.5, LOG, false, "1.5"},
             {"Attack", "", D, 0, 1, 0.3, LIN, false, "0.30"},
             {"Release", "", D, 0.1, 4, 0.5, LOG, false, "0.50"},
             {"Auto Release", "", B, 0, 1, 0, BY_TYPE, false, "Off"},
             {"Output Gain", "dB", D, 0, 20, 0, LIN, false, "0"},
             {"Meter Source", "", B, 0, 1, 1, BY_TYPE, false, "Output"},
             {"Mix", "", D, 0, 1, 1, LIN, false, "Wet"},
         },
         {{10, 101, 46}, {11, 452, 46}},
         9,
         {
             {0, 0.5, "0 dB", 0, 0},
             {1, 0.0, "-50.0 dB", -50, -50},
             {1, 1.0, "-10.0 dB", -10, -10},
             {2, 0.0, "1.5 : 1", 1.5, 1.5},
             {2, 1.0, "50.0 : 1", 49.999999, 50},
             {3, 0.0, "Fast", 0, 0},
             {3, 1.0, "Slow", 1, 1},
             {4, 0.0, "0.10", 0.1, 0.1},
             {4, 1.0, "4.00", 3.999999, 4},
             {5, 1.0, "On", 1, 1},
             {6, 1.0, "20.0 dB", 20, 20},
             {7, 0.0, "Input", 0, 0},
             {7, 1.0, "Output", 1, 1},
             {8, 0.0, "Dry", 0, 0},
             {8, 0.5, "0.50", 0.5, 0.5},
         },
         {{0, 0.55, "", 0, 0}, {1, 0.4, "", 0, 0}, {2, 0.45, "", 0, 0}, {3, 0.3, "", 0, 0}, {4, 0.5, "", 0, 0},
          {5, 1.0, "", 0, 0}, {6, 0.2, "", 0, 0}, {7, 0.0, "", 0, 0}, {8, 0.85, "", 0, 0}},
         {{0, {}, {{"-6", -6}}},
          {6, {}, {}},
          {1, {}, {{"-30", -30}}},
          {2, {}, {{"4", 4}}},
          {3, {}, {{"Fast", 0}, {"Slow", 1}, {"0.25", 0.25}}},
          {4, {}, {{"1.5", 1.5}}},
          {5, {{"Off", 0}, {"On", 1}}, {}},
          {8, {}, {{"Dry", 0}, {"Wet", 1}, {"0.5", 0.5}}}}}
    };
}
