// The test product's editor: the build's editor object (a window on Windows,
// windowless natively) with a plain panel, two needle knobs and a recording
// control in a corner.
#include "editor/IGraphics.h"
#include "editor/IKnobControl.h"
#include "tests/rtas/TestRTASProduct.h"
#include "tests/support/TestGraphics.h"

namespace {

// A control that fills its area with one colour and takes no parameter.
class PanelControl : public IControl {
public:
    PanelControl(IFxBase* plug, const IArea& area, const IARGB& colour)
        : IControl(plug, area, -1, IBlend::kNone, 1.0f), colour_(colour) {}

    bool Render(IGraphics* graphics) override {
        const IBlend blend = Blend();
        return graphics->FillArea(&colour_, &Area(), &blend);
    }

private:
    IARGB colour_;
};

}  // namespace

IGraphics* CreateTestRTASEditor(IFxBase* plug) {
    IGraphics* graphics = CreatePlugGraphics(plug, 300, 200);
    graphics->AddControl(new PanelControl(plug, IArea{0, 0, 300, 200}, IARGB{255, 40, 48, 64}));
    const IARGB needle{255, 240, 200, 80};
    graphics->AddControl(new IKnobLineControl(plug, IArea{20, 40, 100, 120}, TestRTASProduct::kGain, needle, -2.4f,
                                              2.4f, 8.0f, 36.0f, IKnobControl::kVertical, false, 2.0));
    graphics->AddControl(new IKnobLineControl(plug, IArea{180, 40, 260, 120}, TestRTASProduct::kFreq, needle, -2.4f,
                                              2.4f, 8.0f, 36.0f, IKnobControl::kVertical, false, 2.0));
    // Records the idle steps the host's idle calls reach.
    graphics->AddControl(new RecordingControl(plug, IArea{0, 190, 10, 200}, -1));
    return graphics;
}
