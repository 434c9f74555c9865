/*
 * Static, bound and caption text controls all end in ITextControl::Render, which draws the held
 * text with the control's own style copy. The subclasses only refresh that text first, either from
 * binding 0's text or from the parameter's formatted value.
 */
#include "editor/ITextControl.h"

#include "core/IFxBase.h"
#include "core/IFxParameter.h"
#include "editor/IGraphics.h"

namespace {

// Room for any formatted value: FormatValue cuts what does not fit.
constexpr int32_t kCaptionSize = 128;

}  // namespace

// --- ITextControl ---

ITextControl::ITextControl(IFxBase* plug, const IArea& area, int32_t paramIndex, const ITextStyle& style,
                           const char* text)
    : IControl(plug, area, paramIndex, IBlend::kNone, 1.0f), style_(style), text_(text ? text : "") {}

bool ITextControl::Render(IGraphics* graphics) {
    if (graphics == nullptr) return false;
    // An empty text skips RenderText entirely and still reports success.
    if (text_.Get()[0] == 0) return true;
    return graphics->RenderText(&style_, text_.Get(), &Area());
}

void ITextControl::PressAction(int32_t, int32_t, const IMouseKeys* keys) {
    if (keys && keys->left) RequestUserEntry();
}

// --- ITextEntryControl ---

ITextEntryControl::ITextEntryControl(IFxBase* plug, const IArea& area, int32_t paramIndex, const ITextStyle& style,
                                     const char* text)
    : ITextControl(plug, area, paramIndex, style, text) {}

bool ITextEntryControl::Render(IGraphics* graphics) {
    const ITextBuffer* bound = Bindings().Text(0);
    // A missing bound text clears the shown text rather than keeping the old one.
    SetText(bound ? bound->Get() : "");
    return ITextControl::Render(graphics);
}

// --- ICaptionControl ---

ICaptionControl::ICaptionControl(IFxBase* plug, const IArea& area, int32_t paramIndex, const ITextStyle& style,
                                 bool showUnits)
    : ITextControl(plug, area, paramIndex, style, ""), showUnits_(showUnits) {}

bool ICaptionControl::Render(IGraphics* graphics) {
    // The parameter is looked up at every draw, so each redraw formats its current value.
    const int32_t index = Bindings().ResolveParamIndex(0);
    const IFxParameter* param = (Plug() != nullptr && index >= 0) ? Plug()->ParamAt(index) : nullptr;
    if (param != nullptr && graphics != nullptr) {
        const double value = param->Value();
        char text[kCaptionSize];
        if (showUnits_)
            param->FormatValueWithUnit(value, text, kCaptionSize);
        else
            param->FormatValue(value, text, kCaptionSize);
        // The width test measures the long form, with its unit when shown. Only if that overflows
        // the area is the short form written over it.
        if (graphics->TextWidth(&style_, text) > Area().Width()) param->FormatValueShort(value, text, kCaptionSize);
        SetText(text);
    }
    return ITextControl::Render(graphics);
}
