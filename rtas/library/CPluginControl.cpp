/*
 * Implements the control types. The base class stores each raw value through the type's LimitRaw
 * and takes host text from the supplier when one answers, else from FormatRaw. Continuous controls
 * map a signed raw value evenly over minimum..maximum and back. Linear controls print reals with a
 * unit prefix. Discrete controls limit raw values to 0..count-1, and on/off controls print "on" or
 * "off".
 */
#include "rtas/library/CPluginControl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The offset shifts raw -2147483648..2147483647 onto 0..4294967295, so dividing by the span gives
// 0 at the lowest raw value and exactly 1 at the highest.
constexpr double kRawOffset = 2147483648.0;
constexpr double kRawSpan = 4294967295.0;

void WriteText(char* out, int32_t outSize, const char* text) {
    if (out == nullptr || outSize <= 0) return;
    std::snprintf(out, size_t(outSize), "%s", text);
}

}  // namespace

CPluginControl::CPluginControl(uint32_t id, const char* nameList, bool automatable)
    : id_(id), nameList_(nameList ? nameList : ""), automatable_(automatable) {}

CPluginControl::~CPluginControl() = default;

void CPluginControl::HostText(int32_t raw, char* out, int32_t outSize) const {
    if (out == nullptr || outSize <= 0) return;
    // A supplier that returns false falls through to the library's FormatRaw.
    if (textSupplier_ && textSupplier_->FormatRaw(raw, out, outSize)) {
        out[outSize - 1] = 0;  // a supplier that filled the buffer still leaves a text
        return;
    }
    FormatRaw(raw, out, outSize);
}

// --- Continuous ---

CPluginControl_Continuous::CPluginControl_Continuous(uint32_t id, const char* nameList, double minimum, double maximum,
                                                     bool automatable)
    : CPluginControl(id, nameList, automatable), minimum_(minimum), maximum_(maximum) {}

double CPluginControl_Continuous::RealFromRaw(int32_t raw) const {
    // Example with range 0..10: raw 0 gives 10 * 2147483648 / 4294967295, just above 5.0.
    return minimum_ + (maximum_ - minimum_) * ((double(raw) + kRawOffset) / kRawSpan);
}

int32_t CPluginControl_Continuous::RawFromReal(double value) const {
    const double width = maximum_ - minimum_;
    // !(width != 0.0) is true both for zero width and for a NaN width.
    if (std::isnan(value) || !(width != 0.0) || !std::isfinite(width)) return INT32_MIN;
    // The limits are sorted because minimum may be larger than maximum.
    const double low = std::min(minimum_, maximum_);
    const double high = std::max(minimum_, maximum_);
    const double limited = std::clamp(value, low, high);
    // Adding 0.5 before floor rounds to nearest. Example with range 0..10 and value 5:
    // 2147483647.5 - 2147483648 + 0.5 = 0, so raw 0.
    const double raw = std::floor((limited - minimum_) / width * kRawSpan - kRawOffset + 0.5);
    // Clamping before the cast keeps rounding at the range ends inside int32.
    return int32_t(std::clamp(raw, -kRawOffset, kRawOffset - 1.0));
}

void CPluginControl_Continuous::FormatRaw(int32_t raw, char* out, int32_t outSize) const {
    FormatReal(RealFromRaw(raw), out, outSize);
}

void CPluginControl_Continuous::FormatReal(double value, char* out, int32_t outSize) const {
    if (out == nullptr || outSize <= 0) return;
    std::snprintf(out, size_t(outSize), "%.2f", value);
}

// --- Linear ---

CPluginControl_Linear::CPluginControl_Linear(uint32_t id, const char* nameList, double minimum, double maximum,
                                             double step, double defaultValue, bool automatable, Display display)
    : CPluginControl_Continuous(id, nameList, minimum, maximum, automatable),
      step_(step),
      defaultRaw_(RawFromReal(defaultValue)),
      display_(display) {
    // A new control starts at its default; during construction StoreRaw's LimitRaw resolves to the
    // continuous one, which passes the value through.
    StoreRaw(defaultRaw_);
}

// Three significant digits with an SI prefix: 2500 -> "2.50 k", 0.25 -> "250 m".
void CPluginControl_Linear::FormatReal(double value, char* out, int32_t outSize) const {
    if (out == nullptr || outSize <= 0) return;
    if (display_ == kPlainDisplay || !std::isfinite(value)) {
        CPluginControl_Continuous::FormatReal(value, out, outSize);
        return;
    }
    static const struct {
        double scale;
        const char* prefix;
    } kPrefixes[] = {{1e9, " G"}, {1e6, " M"}, {1e3, " k"}, {1.0, ""}, {1e-3, " m"}, {1e-6, " u"}};
    const double magnitude = std::fabs(value);
    // Magnitudes below the smallest prefix show as zero instead of a tiny micro value.
    if (magnitude < 1e-6) {
        WriteText(out, outSize, "0.00");
        return;
    }
    const auto* chosen = &kPrefixes[5];
    // The table runs from large to small, so the first scale not above the magnitude wins.
    // Example: 2500 picks k, scaled 2.5, two decimals, "2.50 k".
    for (const auto& prefix : kPrefixes) {
        if (magnitude >= prefix.scale) {
            chosen = &prefix;
            break;
        }
    }
    const double scaled = value / chosen->scale;
    const double scaledMagnitude = std::fabs(scaled);
    // The decimals keep three significant digits: 0.25 picks m, scaled 250, no decimals, "250 m".
    const int decimals = scaledMagnitude >= 100.0 ? 0 : scaledMagnitude >= 10.0 ? 1 : 2;
    std::snprintf(out, size_t(outSize), "%.*f%s", decimals, scaled, chosen->prefix);
}

// --- Discrete ---

CPluginControl_Discrete::CPluginControl_Discrete(uint32_t id, const char* nameList, int32_t valueCount,
                                                 int32_t defaultValue, bool automatable)
    : CPluginControl(id, nameList, automatable),
      valueCount_(std::max(valueCount, 1)),
      defaultValue_(std::clamp(defaultValue, 0, valueCount_ - 1)) {
    // valueCount_ is declared before defaultValue_, so the clamp above uses the count already
    // raised to at least 1; a count of 0 yields the single value 0.
    StoreRaw(defaultValue_);
}

int32_t CPluginControl_Discrete::LimitRaw(int32_t raw) const { return std::clamp(raw, 0, valueCount_ - 1); }

void CPluginControl_Discrete::FormatRaw(int32_t raw, char* out, int32_t outSize) const {
    if (out == nullptr || outSize <= 0) return;
    // The raw value is limited first, so with a count of 3, raw 7 prints "2".
    std::snprintf(out, size_t(outSize), "%d", int(LimitRaw(raw)));
}

CPluginControl_OnOff::CPluginControl_OnOff(uint32_t id, const char* nameList, bool defaultOn, bool automatable)
    : CPluginControl_Discrete(id, nameList, 2, defaultOn ? 1 : 0, automatable) {}

void CPluginControl_OnOff::FormatRaw(int32_t raw, char* out, int32_t outSize) const {
    WriteText(out, outSize, LimitRaw(raw) != 0 ? "on" : "off");
}
