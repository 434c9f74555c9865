#pragma once
// What the control tests share: a plug-in that records every value a control
// sends (exactly, with its text), an editor that records value-entry
// requests, tooltips and drawing calls (and still draws into its back
// buffer), and a fixture that binds the two.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/IFxParameter.h"
#include "editor/IControl.h"
#include "tests/support/TestGraphics.h"
#include "tests/support/TestPlug.h"

class ControlPlug : public TestPlug {
public:
    struct Send {
        int32_t index;
        double value;
        std::string text;
    };
    using TestPlug::TestPlug;

    // Every SetParameterFromGUI, in order; events gets "send <index>" too.
    std::vector<Send> sends;

    void SetParameterFromGUI(int32_t index, double normalised, const ITextBuffer* text) override {
        sends.push_back(Send{index, normalised, text ? text->Get() : "(null)"});
        events.push_back("send " + std::to_string(index));
        TestPlug::SetParameterFromGUI(index, normalised, text);
    }

    // A linear double parameter.
    void Define(int32_t index, double min, double max, double step, double defaultValue) {
        IFxParameter* param = ParamAt(index);
        param->Define("P", "", "P", defaultValue, min, max, step, true);
        param->SetShape(IFxParameter::kShapeLinear);
        param->PrecomputeShape();
    }

    std::vector<double> SentValues() const {
        std::vector<double> values;
        for (const Send& send : sends) values.push_back(send.value);
        return values;
    }
    void Forget() {
        sends.clear();
        events.clear();
    }
};

class ControlGraphics : public TestGraphics {
public:
    using TestGraphics::TestGraphics;

    struct Entry {
        IControl* control;
        IFxParameter* param;
    };
    struct Tooltip {
        IControl* control;
        std::string text;
    };
    // One drawing call: "strip", "rotated", "masked" or "line".
    struct Draw {
        std::string op;
        IArea area;          // strip: the destination
        int32_t sourceX = 0; // strip: source offset; rotated: centre
        int32_t sourceY = 0;
        double angle = 0.0;  // rotated: radians; masked: degrees
        int32_t yOffset = 0;
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // line
        IBlend blend;
    };

    std::vector<Entry> entries;
    std::vector<Tooltip> tooltips;
    std::vector<Draw> draws;

    void RequestValueEntry(IControl* control, IFxParameter* param) override {
        entries.push_back(Entry{control, param});
    }
    void RegisterTooltip(IControl* control, const ITextBuffer* text) override {
        tooltips.push_back(Tooltip{control, text ? text->Get() : "(null)"});
    }
    bool DrawStrip(const IBitmapStrip* strip, const IArea* destination, int32_t sourceX, int32_t sourceY,
                   const IBlend* blend) override {
        Draw draw;
        draw.op = "strip";
        draw.area = *destination;
        draw.sourceX = sourceX;
        draw.sourceY = sourceY;
        draw.blend = blend ? *blend : IBlend{};
        draws.push_back(draw);
        return TestGraphics::DrawStrip(strip, destination, sourceX, sourceY, blend);
    }
    bool DrawStripRotated(const IBitmapStrip* strip, int32_t centreX, int32_t centreY, double angle, int32_t yOffset,
                          const IBlend* blend) override {
        Draw draw;
        draw.op = "rotated";
        draw.sourceX = centreX;
        draw.sourceY = centreY;
        draw.angle = angle;
        draw.yOffset = yOffset;
        draw.blend = blend ? *blend : IBlend{};
        draws.push_back(draw);
        return TestGraphics::DrawStripRotated(strip, centreX, centreY, angle, yOffset, blend);
    }
    bool DrawMaskedRotation(const IBitmapStrip* base, const IBitmapStrip* mask, const IBitmapStrip* top, int32_t x,
                            int32_t y, double degrees, const IBlend* blend) override {
        Draw draw;
        draw.op = "masked";
        draw.sourceX = x;
        draw.sourceY = y;
        draw.angle = degrees;
        draw.blend = blend ? *blend : IBlend{};
        draws.push_back(draw);
        return TestGraphics::DrawMaskedRotation(base, mask, top, x, y, degrees, blend);
    }
    bool StrokeLine(const IARGB* colour, float x1, float y1, float x2, float y2, const IBlend* blend,
                    bool antialias) override {
        Draw draw;
        draw.op = "line";
        draw.x1 = x1;
        draw.y1 = y1;
        draw.x2 = x2;
        draw.y2 = y2;
        draw.blend = blend ? *blend : IBlend{};
        draws.push_back(draw);
        return TestGraphics::StrokeLine(colour, x1, y1, x2, y2, blend, antialias);
    }
};

// A plug-in of 20 blank parameters bound to a recording editor of 200 x 200.
class ControlTest : public ::testing::Test {
protected:
    ControlTest() {
        graphics = new ControlGraphics(&plug, 200, 200);
        plug.BindGraphics(graphics);  // the plug-in owns it
    }

    // Hands the control to the editor, which owns it from then on.
    template <typename Control>
    Control* Add(Control* control) {
        graphics->AddControl(control);
        return control;
    }
    // Marks the control clean as a redraw does; true when it was to be drawn.
    static bool Redraw(IControl* control) {
        const bool drawn = control->NeedsRedraw();
        control->MarkClean();
        return drawn;
    }
    static void Settle(IControl* control) {
        control->MarkClean();
        control->MarkClean();
    }

    ControlPlug plug{20};
    ControlGraphics* graphics;

    static constexpr IMouseKeys kNoKeys{0, 0, 0, 0, 0};
    static constexpr IMouseKeys kLeft{1, 0, 0, 0, 0};
    static constexpr IMouseKeys kRight{0, 1, 0, 0, 0};
    static constexpr IMouseKeys kShift{0, 0, 1, 0, 0};
    static constexpr IMouseKeys kCtrl{0, 0, 0, 1, 0};
    static constexpr IMouseKeys kLeftCtrl{1, 0, 0, 1, 0};
    static constexpr IMouseKeys kLeftAlt{1, 0, 0, 0, 1};
    static constexpr IMouseKeys kRightAlt{0, 1, 0, 0, 1};
};

// A base control that draws nothing; its press and release may send a value
// (as a button's do), to show where the host gestures fall.
class PlainControl : public IControl {
public:
    PlainControl(IFxBase* plug, const IArea& area, int32_t paramIndex, float weight = 1.0f)
        : IControl(plug, area, paramIndex, IBlend::kNone, weight) {}
    PlainControl(IFxBase* plug, const IArea& area, const IControlBindingSet& bindings)
        : IControl(plug, area, bindings, IBlend::kNone, 1.0f) {}

    double pressValue = -1.0;    // >= 0: the press stores and sends it
    double releaseValue = -1.0;  // >= 0: the release stores and sends it

    bool Render(IGraphics*) override { return true; }
    void PressAction(int32_t, int32_t, const IMouseKeys*) override {
        if (pressValue < 0.0) return;
        Bindings().SetValue(0, pressValue);
        MarkDirty(true);
    }
    void ReleaseAction(int32_t, int32_t) override {
        if (releaseValue < 0.0) return;
        Bindings().SetValue(0, releaseValue);
        MarkDirty(true);
    }
    using IControl::SetNoEntry;
};
