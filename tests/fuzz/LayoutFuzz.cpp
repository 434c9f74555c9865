#include "tests/fuzz/LayoutFuzz.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/IFxParameter.h"
#include "editor/IFxXML.h"
#include "editor/IGraphicsRaster.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/support/TestGraphics.h"
#include "tests/support/TestPlug.h"

namespace {

std::string gImageFolder;

// Editors larger than this are built but not drawn: a layout may ask for any
// size, and the fuzzer is after the loader, not the allocator.
constexpr int32_t kMaxDrawnSide = 1024;

bool IsPosition(double x) { return x >= 0.0 && x <= 1.0; }

// Hosts and controls read positions only within 0..1, whatever law or curve
// the layout gave the parameter.
void CheckPositionsWithinTravel(const IFxParameter& param) {
    const double min = param.Min();
    const double max = param.Max();
    for (double v : {min, max, param.Default(), param.Value(), min + (max - min) * 0.3, min + (max - min) * 0.7})
        FUZZ_CHECK(IsPosition(param.AsNormalized(v)));
}

void Build(IFxXML* layout, bool draw) {
    const int32_t count = std::min(layout->ParameterCount(), 4096);
    TestPlug plug(count);
    const int32_t width = std::clamp(layout->Width(), 1, kMaxDrawnSide);
    const int32_t height = std::clamp(layout->Height(), 1, kMaxDrawnSide);
    auto* graphics = new TestGraphics(&plug, width, height);
    graphics->SetImageFolder(gImageFolder);
    plug.BindGraphics(graphics);  // the plug-in owns it
    try {
        graphics->SetBackground(layout->BackgroundId(), layout->BackgroundName(), -1, 1, false);
        IFxXML::DefineParameters(layout, &plug);
        IFxXML::BuildControls(layout, &plug, graphics);
    } catch (const std::runtime_error&) {
        // A layout fault: what was built so far stays and is drawn.
    }
    for (int32_t i = 0; i < plug.NumParams(); ++i) {
        IFxParameter* param = plug.ParamAt(i);
        CheckPositionsWithinTravel(*param);
        param->SetFromNormalized(double(i % 7) / 6.0);
        FUZZ_CHECK(IsPosition(param->CurrentAsNormalized()));
        char text[64];
        param->FormatCurrentValue(text, sizeof text);
    }
    plug.PushParamsToEditor();
    for (int32_t index = 0; index < 16; ++index) graphics->DeliverParamValue(index, true, 0.61);
    if (draw) {
        graphics->CreateSurfaces();
        const IArea all{0, 0, width, height};
        graphics->RedrawArea(&all);
        const IMouseKeys keys{1, 0, 0, 0, 0};
        graphics->DispatchPress(width / 2, height / 2, &keys);
        graphics->DispatchDrag(width / 2, height / 2 - 7, &keys);
        graphics->DispatchRelease(width / 2, height / 2 - 7);
        graphics->RedrawArea(&all);
    }
}

}  // namespace

void SetLayoutFuzzImageFolder(const char* folder) { gImageFolder = folder ? folder : ""; }

void RunLayoutInput(const uint8_t* data, size_t size, bool draw) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<IFxXML> layout(IFxXML::FromText(text, "fuzz.xml"));
    if (layout->IsLoaded()) Build(layout.get(), draw);
    // Recoloured strips are cached per colour: start every input afresh.
    IGraphicsRaster::FreeOwnedBitmaps();
}
