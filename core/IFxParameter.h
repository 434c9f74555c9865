#pragma once
// One parameter of a plug-in instance: its kind, range and step, its current
// value in real units, the law (shape) between that value and the normalised
// position 0..1 that hosts and controls speak, and what it takes to show the
// value as text (decimals from the step, unit label, per-value texts, an
// optional curve of points that replaces the law).
//
// Threads: values are set from host threads, the GUI thread and state loading;
// the plug-in's instance lock serialises the paths that take it. Conversions
// and formatting neither allocate nor block, so they may run on the audio
// thread. Definition (Define, shape, texts, curve) runs once, at construction.

#include <cstdint>

#include "core/IGrowBuffer.h"
#include "core/ITextBuffer.h"

class IFxParameter {
public:
    enum Type : int32_t { kTypeNone = 0, kTypeBool = 1, kTypeInt = 2, kTypeEnum = 3, kTypeDouble = 4 };
    // Laws, numbered as the layout's keywords select them.
    enum Shape : int32_t {
        kShapeByType = 0,
        kShapeLinear = 1,
        kShapeLog = 2,
        kShapeLog2 = 3,
        kShapeLog10 = 4,
        kShapeExp = 5,
        kShapePower2 = 6,
        kShapePower10 = 7,
        kShapeDiscrete = 8,
        kShapeCustom = 9,
        kShapeSquare = 10,
        kShapeDb = 11,
        kShapeStandard = 12
    };

    static constexpr int kNameSize = 32;        // name and label, terminator included
    static constexpr int kShortNameSize = 8;
    static constexpr int kValueTextSize = 33;   // 32 characters and a terminator
    static constexpr int kShortValueTextSize = 16;
    static constexpr int kMaxPrecision = 6;
    static constexpr double kDbMidpoint = 0.75; // fraction of the range reached at mid-travel

    IFxParameter();
    IFxParameter(const IFxParameter&) = delete;
    IFxParameter& operator=(const IFxParameter&) = delete;

    // --- Definition (construction time) ---
    // Type becomes double unless already set; max is raised to at least
    // min + step; precision follows the step. Shape, texts and curve stay.
    void Define(const char* name, const char* label, const char* shortName, double defaultValue, double min,
                double max, double step, bool automatable);
    // On/off parameter with the value texts "Off" and "On".
    void DefineBool(const char* name, const char* label, const char* shortName, bool defaultOn, bool automatable);
    // The layout loader sets int and enum kinds before Define; a kind once set stays.
    void SetTypeIfNone(Type type);
    void PrecomputeShape();
    // Constants of the "db" law; does nothing unless 0 < m < 1.
    void SetCurveMidpoint(double m);

    // --- Values and conversions ---
    // Stores v limited to the range; NaN changes nothing. Every value from a
    // host, the editor or a saved state is stored here, so what a host reads,
    // what is saved and what is loaded agree to the bit.
    void StoreValue(double v);
    // v limited to min..max; NaN gives min.
    double LimitToRange(double v) const;
    // Sets the value from a normalised position (through StoreValue); NaN
    // changes nothing.
    void SetFromNormalized(double x);
    // The value that SetFromNormalized(x) would store (the current value for
    // NaN): inside the range, and exactly min and max at the ends of the
    // travel unless a curve says otherwise.
    double ValueFromNormalized(double x) const;
    // The position of v, always within 0..1 whatever the law or curve says.
    double AsNormalized(double v) const;
    double CurrentAsNormalized() const { return AsNormalized(value_); }

    // --- Curve ---
    // Keeps the points sorted by x; points that are not finite are ignored.
    void AddCurvePoint(double x, double y);
    // -1 with fewer than two points; outside the points' span the nearest end.
    double CurveValueAt(double x) const;
    double CurvePositionOf(double v) const;
    int32_t NumCurvePoints() const;

    // --- Value texts (exact values, first match wins) ---
    void SetValueText(double value, const char* text, bool showUnits);
    void SetShortValueText(const char* text, int32_t value);
    const char* ValueTextFor(double v) const;
    const char* ShortValueTextFor(double v) const;
    bool ShowsUnitsFor(double v) const;
    // The value of the first record whose text equals text, truncated to a
    // whole number (ValueForText) or as the record holds it (ValueOfText).
    bool ValueForText(const char* text, int32_t* out) const;
    bool ValueOfText(const char* text, double* out) const;
    // The unit label to show beside the value v: "" when the display text of
    // v's whole part (of zero, for a v that shows as zero) hides units.
    const char* UnitLabelFor(double v) const;
    const char* UnitLabelForValue() const { return UnitLabelFor(value_); }

    // --- Formatting: write at most outSize bytes, always terminated ---
    // A value whose digits at the parameter's decimals are all zero shows as
    // zero does ("0", or zero's value text), never with a sign. With
    // normalised set, v is a position mapped through the parameter's law.
    void FormatValue(double v, char* out, int32_t outSize, bool normalised = false) const;
    void FormatValueShort(double v, char* out, int32_t outSize) const;
    // FormatValue, then a blank and the unit label when v shows units: the
    // value as a caption with units shows it, and as a host with one text per
    // value shows it.
    void FormatValueWithUnit(double v, char* out, int32_t outSize) const;
    void FormatCurrentValue(char* out, int32_t outSize) const { FormatValue(value_, out, outSize, false); }

    // --- Plain access ---
    int32_t GetType() const { return type_; }
    int32_t GetShape() const { return shape_; }
    void SetShape(int32_t shape) { shape_ = shape; }
    double Value() const { return value_; }
    // The plain write, not limited: for definitions and for tests that need a
    // value no host can send. Values from outside go through StoreValue.
    void SetValue(double value) { value_ = value; }
    double Min() const { return min_; }
    double Max() const { return max_; }
    double Step() const { return step_; }
    double Default() const { return default_; }
    void SetDefault(double value) { default_ = value; }
    int32_t Precision() const { return precision_; }
    const char* Name() const { return name_; }
    const char* Label() const { return label_; }
    const char* ShortName() const { return shortName_; }
    ITextBuffer& Text() { return text_; }
    const ITextBuffer& Text() const { return text_; }
    bool IsAutomatable() const { return automatable_; }
    int32_t NumValueTexts() const;
    int32_t NumShortValueTexts() const;
    bool UsesCurve() const { return useCurve_; }
    void SetUseCurve(bool useCurve) { useCurve_ = useCurve; }

private:
    struct ValueText {
        double value;
        char text[kValueTextSize];
        bool showUnits;
    };
    struct ShortValueText {
        double value;
        char text[kShortValueTextSize];
    };
    struct CurvePoint {
        double x;
        double y;
    };

    // Constants precomputed from min and max for the current shape, so that a
    // conversion costs at most one transcendental call.
    struct ShapeConstants {
        double lo = 0.0;        // L0, E0, P0 or T0 of the logarithmic and exponential laws
        double hi = 0.0;        // L1, E1, P1 or T1
        double scale = 0.0;     // 1/ln 2 ("power2"), 1/range ("square")
        double range = 0.0;     // max - min ("square", "db")
        double base = 0.0;      // b of the "db" law
        double baseLess1 = 0.0; // b - 1
        double invBaseLess1 = 0.0;
        double invLnBase = 0.0;
        int32_t discreteSpan = 0; // S of the "discrete" law
    };

    bool UsesTypeRule() const;
    bool CurveGivesValue() const;
    double LawValue(double x) const;
    double LawPosition(double v) const;
    double ValueByType(double x) const;
    double PositionByType(double v) const;
    double LinearPosition(double v) const;
    bool HasUsableCurve() const;
    const ValueText* FindValueText(double v) const;
    const ShortValueText* FindShortValueText(double v) const;
    double DisplayedValue(double v) const;
    bool PrintsAsZero(double v) const;
    void FormatNumber(double v, const char* text, char* out, int32_t outSize) const;

    const ValueText* ValueTexts() const { return reinterpret_cast<const ValueText*>(valueTexts_.Data()); }
    const ShortValueText* ShortValueTexts() const {
        return reinterpret_cast<const ShortValueText*>(shortValueTexts_.Data());
    }
    const CurvePoint* CurvePoints() const { return reinterpret_cast<const CurvePoint*>(curvePoints_.Data()); }

    int32_t type_ = kTypeNone;
    int32_t shape_ = kShapeByType;
    double value_ = 0.0;
    double min_ = 0.0;
    double max_ = 1.0;
    double step_ = 1.0;
    double default_ = 0.0;
    ShapeConstants constants_;
    int32_t precision_ = 0;
    char name_[kNameSize] = {0};
    char label_[kNameSize] = {0};
    char shortName_[kShortNameSize] = {0};
    ITextBuffer text_;
    bool automatable_ = false;
    IGrowBuffer valueTexts_{IGrowBuffer::kListGranularity};
    IGrowBuffer shortValueTexts_{IGrowBuffer::kListGranularity};
    IGrowBuffer curvePoints_{IGrowBuffer::kListGranularity};
    bool useCurve_ = false;
};
