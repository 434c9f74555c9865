#include "core/IFxParameter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "core/IBounded.h"

namespace {

constexpr double kLn2 = 0.69314718055994530942;
constexpr int32_t kMaxDiscreteSpan = 1 << 30;

// Hosts and controls speak positions within 0..1, both ways: a position from
// outside keeps every law inside its range, and a position given out stays
// within 0..1 where a curve from a hand-edited layout, a "discrete" span that
// is no power of two or a rounding error at the end of a law would answer a
// little (or far) outside. A position that is not a number is the start.
double PositionInTravel(double x) { return x >= 0.0 ? std::min(x, 1.0) : 0.0; }

// v rounded to a whole number, halves away from zero, exactly: v - trunc(v)
// loses nothing, where x + 0.5 (as some C libraries' round works) carries
// 0.49999999999999994 up to 1.
double RoundHalfAwayFromZero(double v) {
    const double whole = std::trunc(v);
    return std::fabs(v - whole) >= 0.5 ? whole + std::copysign(1.0, v) : whole;
}

// The least power of two that is >= the truncated span, 1 for spans up to 1.
int32_t DiscreteSpanFor(double span) {
    if (!(span > 1.0)) return 1;
    if (span >= double(kMaxDiscreteSpan)) return kMaxDiscreteSpan;
    const int32_t n = int32_t(span);
    int32_t s = 1;
    while (s < n) s <<= 1;
    return s;
}

// Appends one record to a table; false (table unchanged) when it cannot grow.
template <typename Record>
Record* AppendRecord(IGrowBuffer& table) {
    const int32_t used = table.Used();
    uint8_t* block = table.Resize(used + int32_t(sizeof(Record)), false);
    return block ? reinterpret_cast<Record*>(block + used) : nullptr;
}

// Gives every record of value the text (and whatever fill sets), or appends
// one record when none has that value; nothing when the table cannot grow.
// The one road of value texts and short texts.
template <typename Record, typename Fill>
void SetRecordText(IGrowBuffer& table, double value, const char* text, Fill fill) {
    Record* records = reinterpret_cast<Record*>(table.Data());
    const int32_t count = table.Used() / int32_t(sizeof(Record));
    bool found = false;
    for (int32_t i = 0; i < count; ++i) {
        if (records[i].value != value) continue;
        CopyField(records[i].text, sizeof records[i].text, text);
        fill(records[i]);
        found = true;
    }
    if (found) return;
    Record* record = AppendRecord<Record>(table);
    if (record == nullptr) return;
    record->value = value;
    CopyField(record->text, sizeof record->text, text);
    fill(*record);
}

}  // namespace

IFxParameter::IFxParameter() = default;

// --- Definition ---

void IFxParameter::Define(const char* name, const char* label, const char* shortName, double defaultValue,
                          double min, double max, double step, bool automatable) {
    SetTypeIfNone(kTypeDouble);
    CopyField(name_, sizeof name_, name);
    CopyField(label_, sizeof label_, label);
    CopyField(shortName_, sizeof shortName_, shortName);
    value_ = defaultValue;
    default_ = defaultValue;
    min_ = min;
    max_ = std::max(max, min + step);
    step_ = step;
    automatable_ = automatable;

    // Decimals: as many as it takes to make the step whole, at most six.
    precision_ = 0;
    double scaled = step;
    while (scaled != std::floor(scaled) && precision_ < kMaxPrecision) {
        scaled *= 10.0;
        ++precision_;
    }
    PrecomputeShape();
}

void IFxParameter::DefineBool(const char* name, const char* label, const char* shortName, bool defaultOn,
                              bool automatable) {
    SetTypeIfNone(kTypeBool);
    Define(name, label, shortName, defaultOn ? 1.0 : 0.0, 0.0, 1.0, 1.0, automatable);
    SetValueText(0.0, "Off", true);
    SetValueText(1.0, "On", true);
}

void IFxParameter::SetTypeIfNone(Type type) {
    if (type_ == kTypeNone) type_ = type;
}

void IFxParameter::PrecomputeShape() {
    constants_ = ShapeConstants();
    ShapeConstants& c = constants_;
    switch (shape_) {
        case kShapeLog:
            c.lo = std::log(min_);
            c.hi = std::log(max_);
            break;
        case kShapeLog2:
            c.lo = std::log(min_) / kLn2;
            c.hi = std::log(max_) / kLn2;
            break;
        case kShapeLog10:
            c.lo = std::log10(min_);
            c.hi = std::log10(max_);
            break;
        case kShapeExp:
            c.lo = std::exp(min_);
            c.hi = std::exp(max_);
            break;
        case kShapePower2:
            c.lo = std::pow(2.0, min_);
            c.hi = std::pow(2.0, max_);
            c.scale = 1.0 / kLn2;
            break;
        case kShapePower10:
            c.lo = std::pow(10.0, min_);
            c.hi = std::pow(10.0, max_);
            break;
        case kShapeDiscrete:
            c.discreteSpan = DiscreteSpanFor(std::trunc(max_ - min_));
            break;
        case kShapeSquare:
            c.range = max_ - min_;
            c.scale = 1.0 / c.range;
            break;
        case kShapeDb:
            SetCurveMidpoint(kDbMidpoint);
            break;
        default:
            break;
    }
}

void IFxParameter::SetCurveMidpoint(double m) {
    if (!(m > 0.0 && m < 1.0)) return;
    ShapeConstants& c = constants_;
    const double root = 1.0 / m - 1.0;
    c.base = root * root;
    c.baseLess1 = c.base - 1.0;
    c.invBaseLess1 = 1.0 / c.baseLess1;
    c.invLnBase = 1.0 / std::log(c.base);
    c.range = max_ - min_;
}

// --- Conversions ---

// Shapes 0 ("by type"), 9 ("custom"), 12 ("standard") and unknown codes map by type.
bool IFxParameter::UsesTypeRule() const {
    return shape_ < kShapeLinear || shape_ > kShapeDb || shape_ == kShapeCustom;
}

void IFxParameter::StoreValue(double v) {
    if (std::isnan(v)) return;
    value_ = LimitToRange(v);
}

double IFxParameter::LimitToRange(double v) const {
    if (std::isnan(v)) return min_;
    return std::min(std::max(v, min_), max_);
}

void IFxParameter::SetFromNormalized(double x) {
    if (std::isnan(x)) return;
    StoreValue(ValueFromNormalized(x));
}

// A curve gives the value of a double parameter without a law of its own.
bool IFxParameter::CurveGivesValue() const {
    return UsesTypeRule() && (type_ == kTypeDouble || type_ == kTypeNone) && useCurve_ && HasUsableCurve();
}

double IFxParameter::ValueFromNormalized(double x) const {
    if (std::isnan(x)) return value_;
    x = PositionInTravel(x);
    // The ends of the travel are the ends of the range, to the bit: a law's
    // exp(ln max) lands a rounding error beside max.
    if ((x == 0.0 || x == 1.0) && !CurveGivesValue()) return x == 0.0 ? min_ : max_;
    // A curve from a damaged or hand-edited layout may run past the range.
    return LimitToRange(LawValue(x));
}

double IFxParameter::LawValue(double x) const {
    const ShapeConstants& c = constants_;
    switch (shape_) {
        case kShapeLinear:
            return min_ + x * (max_ - min_);
        case kShapeLog:
            return std::exp(c.lo + x * (c.hi - c.lo));
        case kShapeLog2:
            return std::pow(2.0, c.lo + x * (c.hi - c.lo));
        case kShapeLog10:
            return std::pow(10.0, c.lo + x * (c.hi - c.lo));
        case kShapeExp:
            return std::log(c.lo + x * (c.hi - c.lo));
        case kShapePower2:
            return std::log(c.lo + x * (c.hi - c.lo)) * c.scale;
        case kShapePower10:
            return std::log10(c.lo + x * (c.hi - c.lo));
        case kShapeDiscrete:
            // The power-of-two span overshoots max; the value is limited after.
            return std::trunc(x * c.discreteSpan + min_);
        case kShapeSquare:
            return min_ + c.range * x * x;
        case kShapeDb:
            // b = 1 (midpoint 0.5) is the straight line.
            if (c.baseLess1 == 0.0) return min_ + x * (max_ - min_);
            return min_ + c.range * (std::pow(c.base, x) - 1.0) * c.invBaseLess1;
        default:
            return ValueByType(x);
    }
}

double IFxParameter::ValueByType(double x) const {
    switch (type_) {
        case kTypeBool:
            return x >= 0.5 ? 1.0 : 0.0;
        case kTypeInt:
        case kTypeEnum:
            return std::floor(min_ + x * (max_ - min_) + 0.5);
        default:
            return CurveGivesValue() ? CurveValueAt(x) : min_ + x * (max_ - min_);
    }
}

double IFxParameter::AsNormalized(double v) const { return PositionInTravel(LawPosition(v)); }

double IFxParameter::LawPosition(double v) const {
    if (UsesTypeRule()) return PositionByType(v);
    v = LimitToRange(v);
    const ShapeConstants& c = constants_;
    switch (shape_) {
        case kShapeLog:
            return c.lo == c.hi ? 1.0 : (std::log(v) - c.lo) / (c.hi - c.lo);
        case kShapeLog2:
            return c.lo == c.hi ? 1.0 : (std::log(v) / kLn2 - c.lo) / (c.hi - c.lo);
        case kShapeLog10:
            return c.lo == c.hi ? 1.0 : (std::log10(v) - c.lo) / (c.hi - c.lo);
        case kShapeExp:
            return c.lo == c.hi ? 1.0 : (std::exp(v) - c.lo) / (c.hi - c.lo);
        case kShapePower2:
            return c.lo == c.hi ? 1.0 : (std::pow(2.0, v) - c.lo) / (c.hi - c.lo);
        case kShapePower10:
            return c.lo == c.hi ? 1.0 : (std::pow(10.0, v) - c.lo) / (c.hi - c.lo);
        case kShapeDiscrete:
            return c.discreteSpan > 0 ? (v - min_) / c.discreteSpan : LinearPosition(v);
        case kShapeSquare:
            return c.range > 0.0 ? std::sqrt((v - min_) * c.scale) : 1.0;
        case kShapeDb:
            if (!(c.range > 0.0)) return 1.0;
            if (c.baseLess1 == 0.0) return LinearPosition(v);
            return std::log((v - min_) / c.range * c.baseLess1 + 1.0) * c.invLnBase;
        default:
            return LinearPosition(v);
    }
}

double IFxParameter::PositionByType(double v) const {
    if (type_ == kTypeBool) return v > 0.5 ? 1.0 : 0.0;
    v = LimitToRange(v);
    if (useCurve_ && HasUsableCurve()) return CurvePositionOf(v);
    return LinearPosition(v);
}

double IFxParameter::LinearPosition(double v) const { return max_ == min_ ? 1.0 : (v - min_) / (max_ - min_); }

// --- Curve ---

bool IFxParameter::HasUsableCurve() const { return NumCurvePoints() >= 2; }

int32_t IFxParameter::NumCurvePoints() const { return curvePoints_.Used() / int32_t(sizeof(CurvePoint)); }

void IFxParameter::AddCurvePoint(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    const int32_t count = NumCurvePoints();
    int32_t at = 0;
    while (at < count && CurvePoints()[at].x < x) ++at;
    if (AppendRecord<CurvePoint>(curvePoints_) == nullptr) return;
    CurvePoint* points = reinterpret_cast<CurvePoint*>(curvePoints_.Data());
    std::memmove(points + at + 1, points + at, size_t(count - at) * sizeof(CurvePoint));
    points[at] = CurvePoint{x, y};
}

double IFxParameter::CurveValueAt(double x) const {
    const int32_t count = NumCurvePoints();
    if (count < 2 || std::isnan(x)) return -1.0;
    const CurvePoint* p = CurvePoints();
    for (int32_t i = 0; i < count; ++i) {
        if (x > p[i].x) continue;
        if (x == p[i].x || i == 0) return p[i].y;  // on a point, or before the first
        return p[i - 1].y + (p[i].y - p[i - 1].y) * (x - p[i - 1].x) / (p[i].x - p[i - 1].x);
    }
    return p[count - 1].y;  // beyond the last point
}

double IFxParameter::CurvePositionOf(double v) const {
    const int32_t count = NumCurvePoints();
    if (count < 2 || std::isnan(v)) return -1.0;
    const CurvePoint* p = CurvePoints();
    for (int32_t i = 0; i < count; ++i) {
        if (v > p[i].y) continue;
        if (v == p[i].y || i == 0) return p[i].x;
        return p[i - 1].x + (p[i].x - p[i - 1].x) * (v - p[i - 1].y) / (p[i].y - p[i - 1].y);
    }
    return p[count - 1].x;
}

// --- Value texts ---

int32_t IFxParameter::NumValueTexts() const { return valueTexts_.Used() / int32_t(sizeof(ValueText)); }

int32_t IFxParameter::NumShortValueTexts() const {
    return shortValueTexts_.Used() / int32_t(sizeof(ShortValueText));
}

void IFxParameter::SetValueText(double value, const char* text, bool showUnits) {
    SetRecordText<ValueText>(valueTexts_, value, text,
                             [showUnits](ValueText& record) { record.showUnits = showUnits; });
}

void IFxParameter::SetShortValueText(const char* text, int32_t value) {
    SetRecordText<ShortValueText>(shortValueTexts_, double(value), text, [](ShortValueText&) {});
}

const IFxParameter::ValueText* IFxParameter::FindValueText(double v) const {
    for (int32_t i = 0; i < NumValueTexts(); ++i)
        if (ValueTexts()[i].value == v) return &ValueTexts()[i];
    return nullptr;
}

const IFxParameter::ShortValueText* IFxParameter::FindShortValueText(double v) const {
    for (int32_t i = 0; i < NumShortValueTexts(); ++i)
        if (ShortValueTexts()[i].value == v) return &ShortValueTexts()[i];
    return nullptr;
}

const char* IFxParameter::ValueTextFor(double v) const {
    const ValueText* record = FindValueText(v);
    return record ? record->text : "";
}

const char* IFxParameter::ShortValueTextFor(double v) const {
    const ShortValueText* record = FindShortValueText(v);
    return record ? record->text : "";
}

bool IFxParameter::ShowsUnitsFor(double v) const {
    const ValueText* record = FindValueText(v);
    return record ? record->showUnits : true;
}

bool IFxParameter::ValueForText(const char* text, int32_t* out) const {
    double value = 0.0;
    if (!ValueOfText(text, &value)) return false;
    if (out) *out = TruncateToInt32(value);
    return true;
}

bool IFxParameter::ValueOfText(const char* text, double* out) const {
    if (text == nullptr) return false;
    for (int32_t i = 0; i < NumValueTexts(); ++i) {
        if (std::strcmp(ValueTexts()[i].text, text) != 0) continue;
        if (out) *out = ValueTexts()[i].value;
        return true;
    }
    return false;
}

const char* IFxParameter::UnitLabelFor(double v) const {
    return ShowsUnitsFor(std::trunc(DisplayedValue(v))) ? label_ : "";
}

// --- Formatting ---

void IFxParameter::FormatValue(double v, char* out, int32_t outSize, bool normalised) const {
    if (out == nullptr || outSize <= 0) return;
    // A host asking for the text of a position hears the value the law gives.
    if (normalised) v = ValueFromNormalized(v);
    v = DisplayedValue(v);
    FormatNumber(v, ValueTextFor(v), out, outSize);
}

void IFxParameter::FormatValueShort(double v, char* out, int32_t outSize) const {
    if (out == nullptr || outSize <= 0) return;
    v = DisplayedValue(v);
    FormatNumber(v, ShortValueTextFor(v), out, outSize);
}

void IFxParameter::FormatValueWithUnit(double v, char* out, int32_t outSize) const {
    if (out == nullptr || outSize <= 0) return;
    FormatValue(v, out, outSize);
    const char* unit = UnitLabelFor(v);
    if (unit[0] == 0) return;
    const size_t used = std::strlen(out);
    std::snprintf(out + used, size_t(outSize) - used, " %s", unit);
}

// The value every text shows: int, enum and bool values truncated, and zero
// for whatever prints as zero, so that a host's value a hair off zero (an
// RTAS control's integer, a float position a step off the middle) reads as
// zero does, its value text and unit included, never as "+0.0" or "-0.0".
double IFxParameter::DisplayedValue(double v) const {
    if (type_ != kTypeDouble) v = std::trunc(v);
    return PrintsAsZero(v) ? 0.0 : v;
}

// Whether v's digits at the parameter's decimals are all zero, by the same
// rounding that writes them: printf's, and with no decimals the display's
// own (half away from zero).
bool IFxParameter::PrintsAsZero(double v) const {
    if (!(std::fabs(v) < 1.0)) return false;  // NaN included
    if (precision_ == 0) return RoundHalfAwayFromZero(v) == 0.0;
    char digits[16];  // "0." and at most kMaxPrecision digits
    std::snprintf(digits, sizeof digits, "%.*f", int(precision_), std::fabs(v));
    return digits[std::strspn(digits, "0.")] == 0;
}

// The value's own text when it has one; else "0" for zero, else the number
// with the parameter's decimals and, when the range reaches below zero, a sign.
void IFxParameter::FormatNumber(double v, const char* text, char* out, int32_t outSize) const {
    const size_t size = size_t(outSize);
    if (text[0] != 0) {
        CopyField(out, size, text);
        return;
    }
    if (v == 0.0) {
        CopyField(out, size, "0");
        return;
    }
    const bool showSign = min_ < 0.0;
    if (precision_ == 0) {
        // Int, enum and bool values arrive truncated; a double is rounded, so a
        // law landing a hair below a whole number shows that number.
        const double whole = type_ == kTypeDouble ? RoundHalfAwayFromZero(v) : v;
        std::snprintf(out, size, showSign ? "%+.0f" : "%.0f", whole);
        return;
    }
    std::snprintf(out, size, showSign ? "%+.*f" : "%.*f", int(precision_), v);
}
