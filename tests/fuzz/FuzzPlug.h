#pragma once
// The plug-in the state fuzz targets load into: one parameter of each kind
// and law that the products use, and a preset list for the bank target.

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/IStateChunk.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/params/ParamTestSupport.h"
#include "tests/support/TestPlug.h"

class FuzzPlug : public TestPlug {
public:
    static constexpr int32_t kParams = 8;

    FuzzPlug() : TestPlug(kParams) {
        using P = IFxParameter;
        DefineParam(*ParamAt(0), P::kTypeDouble, P::kShapeLinear, 0, 10, 0.1, 1);
        DefineParam(*ParamAt(1), P::kTypeInt, P::kShapeByType, -5, 5, 1, 0);
        DefineParam(*ParamAt(2), P::kTypeBool, P::kShapeByType, 0, 1, 1, 1);
        DefineParam(*ParamAt(3), P::kTypeEnum, P::kShapeByType, 0, 3, 1, 2);
        ParamAt(3)->SetValueText(0, "Bell", false);
        ParamAt(3)->SetValueText(1, "Shelf", false);
        DefineParam(*ParamAt(4), P::kTypeDouble, P::kShapeLog, 20, 20000, 1, 1000);
        DefineParam(*ParamAt(5), P::kTypeDouble, P::kShapeDb, -60, 12, 0.1, 0);
        ParamAt(5)->SetCurveMidpoint(0.6);
        ParamAt(5)->PrecomputeShape();
        DefineParam(*ParamAt(6), P::kTypeDouble, P::kShapeCustom, 0, 100, 0.01, 50);
        ParamAt(6)->AddCurvePoint(0, 0);
        ParamAt(6)->AddCurvePoint(0.5, 10);
        ParamAt(6)->AddCurvePoint(1, 100);
        ParamAt(6)->SetUseCurve(true);
        DefineParam(*ParamAt(7), P::kTypeDouble, P::kShapeDiscrete, 0, 7, 1, 3);
    }

    // A preset holding the default values, or an empty slot.
    void AddPreset(const char* name, bool initialised) {
        IPresetEntry* preset = new IPresetEntry();
        std::snprintf(preset->name, sizeof preset->name, "%s", name);
        preset->initialised = initialised;
        if (initialised) SaveParams(&preset->chunk);
        if (!PresetList().Append(preset)) delete preset;
    }
    IPresetEntry* Preset(int32_t index) { return PresetList().Get(index); }

    // Every parameter holds a value it accepts, and shows it within bounds.
    void CheckValuesLoadable() {
        for (int32_t i = 0; i < NumParams(); ++i) {
            const IFxParameter& param = *ParamAt(i);
            const double value = param.Value();
            FUZZ_CHECK(std::isfinite(value));
            FUZZ_CHECK(value >= param.Min() && value <= param.Max());
            const double position = param.CurrentAsNormalized();
            FUZZ_CHECK(position >= 0.0 && position <= 1.0);
            char text[IFxParameter::kValueTextSize];
            std::memset(text, 'x', sizeof text);
            param.FormatCurrentValue(text, int32_t(sizeof text));
            FUZZ_CHECK(std::memchr(text, 0, sizeof text) != nullptr);
            char tiny[4];
            param.FormatCurrentValue(tiny, int32_t(sizeof tiny));
            FUZZ_CHECK(std::memchr(tiny, 0, sizeof tiny) != nullptr);
        }
    }

    // A chunk of stored values holds exactly one loadable value per parameter.
    void CheckStoredValues(const IStateChunk& chunk) {
        FUZZ_CHECK(chunk.Used() == 8 * NumParams());
        for (int32_t i = 0; i < NumParams(); ++i) {
            double value = 0.0;
            FUZZ_CHECK(chunk.ReadDouble(8 * i, &value) == 8 * (i + 1));
            FUZZ_CHECK(std::isfinite(value));
            FUZZ_CHECK(value >= ParamAt(i)->Min() && value <= ParamAt(i)->Max());
        }
    }
};

// The input as a state chunk; false when it cannot be held (too large).
inline bool FillChunk(IStateChunk* chunk, const uint8_t* data, size_t size) {
    if (size > size_t(INT32_MAX)) return false;
    return chunk->AppendBytes(data, int32_t(size));
}

inline bool SameBytes(const IStateChunk& a, const IStateChunk& b) {
    return a.Used() == b.Used() && (a.Used() == 0 || std::memcmp(a.Data(), b.Data(), size_t(a.Used())) == 0);
}
