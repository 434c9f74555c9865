/*
 * Formats a host control's raw value as its parameter's text: the raw value becomes a normalised
 * position, the parameter turns that into its own value, then writes it with its unit.
 */
#include "rtas/IFxParamControlText.h"

#include "core/IFxBase.h"
#include "core/IFxParameter.h"
#include "rtas/IFxRTAS.h"
#include "rtas/ITemplateProcess.h"

bool IFxParamControlText::FormatRaw(int32_t raw, char* out, int32_t outSize) const {
    const IFxBase* plug = owner_.Plug();
    const IFxParameter* param = plug != nullptr ? plug->ParamAt(paramIndex_) : nullptr;
    if (param == nullptr || out == nullptr || outSize <= 0) return false;
    // The value a host change to raw would give the parameter.
    const double value = param->ValueFromNormalized(IFxRTAS::NormalisedFromRaw(raw));
    param->FormatValueWithUnit(value, out, outSize);
    return true;
}
