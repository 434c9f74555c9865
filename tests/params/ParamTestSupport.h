#pragma once
// Defining parameters the way the layout loader does: kind first, then the
// definition, then the law.

#include "core/IFxParameter.h"

inline void DefineParam(IFxParameter& param, IFxParameter::Type type, int32_t shape, double min, double max,
                        double step, double defaultValue) {
    if (type == IFxParameter::kTypeBool) {
        param.DefineBool("Switch", "", "Sw", defaultValue != 0.0, true);
    } else {
        param.SetTypeIfNone(type);
        param.Define("Param", "dB", "Prm", defaultValue, min, max, step, true);
    }
    param.SetShape(shape);
    param.PrecomputeShape();
}

inline void DefineParam(IFxParameter& param, IFxParameter::Type type, int32_t shape, double min, double max,
                        double step = 1.0) {
    DefineParam(param, type, shape, min, max, step, min);
}
