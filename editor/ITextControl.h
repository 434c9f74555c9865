#pragma once
// Controls that show text: a static text, a text that follows binding 0's
// text, and a caption that shows its parameter's value as the parameter
// formats it, with its unit. All three draw one line with their own copy of a
// text style (IGraphics::RenderText) and open the value entry on a left
// press: the value menu for a parameter with display texts, otherwise the
// value box.
//
// Threads: GUI thread (drawing and mouse).

#include "core/ITextBuffer.h"
#include "editor/IControl.h"
#include "editor/ITextStyle.h"

class ITextControl : public IControl {
public:
    ITextControl(IFxBase* plug, const IArea& area, int32_t paramIndex, const ITextStyle& style, const char* text);

    // An empty text draws nothing and succeeds; otherwise RenderText's result.
    bool Render(IGraphics* graphics) override;
    // Left button: the value entry of binding 0's parameter.
    void PressAction(int32_t x, int32_t y, const IMouseKeys* keys) override;

    const ITextStyle& Style() const { return style_; }
    const char* Text() const { return text_.Get(); }

protected:
    void SetText(const char* text) { text_.Set(text ? text : ""); }
    ITextStyle style_;

private:
    ITextBuffer text_;
};

// Shows whatever binding 0's text holds, typed entries included.
class ITextEntryControl : public ITextControl {
public:
    ITextEntryControl(IFxBase* plug, const IArea& area, int32_t paramIndex, const ITextStyle& style,
                      const char* text);

    bool Render(IGraphics* graphics) override;
};

// The parameter's current value as FormatValue gives it, followed by a blank
// and its unit when showUnits is on and the value shows units; the short
// form, without unit, when that is wider than the area. Bound to no
// parameter, it keeps and draws its last text.
class ICaptionControl : public ITextControl {
public:
    ICaptionControl(IFxBase* plug, const IArea& area, int32_t paramIndex, const ITextStyle& style, bool showUnits);

    bool Render(IGraphics* graphics) override;

    bool ShowsUnits() const { return showUnits_; }

private:
    bool showUnits_;
};
