#pragma once
// The texts a parameter's host control shows: for a raw value, the value the
// parameter takes from it (its own law or curve) as the parameter shows it,
// display texts and unit included, so the host reads what the editor's
// caption reads ("400 Hz", "Off") and not the control's linear stand-in.
//
// Threads: the host's user-interface thread. It reads only what the
// parameter's definition fixed at construction, never its current value.

#include <cstdint>

#include "rtas/library/CPluginControl.h"

class ITemplateProcess;

class IFxParamControlText : public CPluginControlText {
public:
    // The parameter at paramIndex of owner's plug-in, looked up at each call
    // so that a process whose plug-in is gone falls back to the library.
    IFxParamControlText(ITemplateProcess& owner, int32_t paramIndex) : owner_(owner), paramIndex_(paramIndex) {}

    bool FormatRaw(int32_t raw, char* out, int32_t outSize) const override;

private:
    ITemplateProcess& owner_;
    int32_t paramIndex_;
};
