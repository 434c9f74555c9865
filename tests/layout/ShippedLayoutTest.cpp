// The two shipped layout files, loaded as a product loads them: the
// installation folder from the registry (natively the in-memory registry,
// pointed at the build's installation folder; under Wine the test prefix's
// registry, written by the layout_registry_setup test with `reg add`), the
// layout document through IFxResources, the editor that reads its bitmaps
// from the resource folder, every parameter's definition and every control,
// and what a press on each value caption opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/IFxParameter.h"
#include "core/IFxResources.h"
#include "editor/IEditorRules.h"
#include "editor/IFxLayoutResources.h"
#include "editor/IFxXML.h"
#include "editor/IGraphics.h"
#include "editor/IGraphicsRaster.h"
#include "editor/IMeterControl.h"
#include "editor/ITextControl.h"
#include "platform/Platform.h"
#include "tests/editor/ScriptedMenu.h"
#include "tests/layout/ShippedProducts.h"
#include "tests/support/TestPlug.h"

namespace {

constexpr const char* kKey = "Software\\Brenvolta\\Tolvenar";
constexpr const char* kValue = "InstallDir";

void PointRegistryAtTheBuild() {
#ifndef _WIN32
    platform::SetNativeRegistryString(platform::RegistryRoot::LocalMachine, kKey, kValue, TOLVENAR_INSTALL_DIR);
#endif
}

// Every fn attribute of the document.
void CollectBitmapNames(const TiXmlElement* element, std::set<std::string>* names) {
    for (; element; element = element->NextSiblingElement()) {
        if (const char* fn = element->Attribute("fn")) names->insert(fn);
        CollectBitmapNames(element->FirstChildElement(), names);
    }
}

class ShippedLayouts : public ::testing::TestWithParam<ShippedProduct> {
protected:
    void SetUp() override {
        IGraphicsRaster::FreeOwnedBitmaps();
        PointRegistryAtTheBuild();
    }
    void TearDown() override { IGraphicsRaster::FreeOwnedBitmaps(); }
};

TEST_P(ShippedLayouts, LoadThroughTheRegistryAndBuildTheWholeEditor) {
    const ShippedProduct& product = GetParam();
    auto* resources = new IFxLayoutResources(kKey, kValue, product.layout);
    IFxXML* layout = resources->LayoutDocument();
    ASSERT_NE(layout, nullptr);
    ASSERT_TRUE(layout->IsLoaded())
        << layout->LoadError()
        << "\n(under Wine the layout_registry_setup test writes InstallDir into the prefix's 32-bit registry view; "
           "run this test through ctest)";
    ASSERT_EQ(layout->ParameterCount(), int32_t(product.parameters.size()));
    EXPECT_EQ(layout->Width(), product.width);
    EXPECT_EQ(layout->Height(), product.height);

    TestPlug plug(layout->ParameterCount(), resources);  // owns the resources
    IGraphics* graphics = CreatePlugGraphics(&plug, layout->Width(), layout->Height());
    ASSERT_NE(graphics, nullptr);
    plug.BindGraphics(graphics);
    ASSERT_NO_THROW(graphics->SetBackground(layout->BackgroundId(), layout->BackgroundName(), -1, 1, false));
    ASSERT_NO_THROW(IFxXML::DefineParameters(layout, &plug));
    ASSERT_NO_THROW(IFxXML::BuildControls(layout, &plug, graphics));

    // Every parameter as the product's signal path reads it.
    for (size_t i = 0; i < product.parameters.size(); ++i) {
        const ShippedParameter& expected = product.parameters[i];
        const IFxParameter* param = plug.ParamAt(int32_t(i));
        SCOPED_TRACE(std::string(product.layout) + " parameter " + std::to_string(i) + " " + expected.name);
        EXPECT_STREQ(param->Name(), expected.name);
        EXPECT_STREQ(param->Label(), expected.units);
        EXPECT_EQ(param->GetType(), expected.type);
        EXPECT_DOUBLE_EQ(param->Min(), expected.min);
        EXPECT_DOUBLE_EQ(param->Max(), expected.max);
        EXPECT_DOUBLE_EQ(param->Default(), expected.def);
        EXPECT_DOUBLE_EQ(param->Value(), expected.def);
        EXPECT_EQ(param->GetShape(), expected.shape);
        EXPECT_EQ(param->UsesCurve(), expected.curve);
        EXPECT_TRUE(param->IsAutomatable());
        char text[64];
        param->FormatValue(param->Default(), text, sizeof text);
        EXPECT_STREQ(text, expected.defaultText);
        // The ends of the travel are the ends of the range.
        EXPECT_NEAR(param->ValueFromNormalized(0.0), expected.min, 1e-9 * std::fabs(expected.min) + 1e-12);
        EXPECT_NEAR(param->ValueFromNormalized(1.0), expected.max, 1e-9 * std::fabs(expected.max) + 1e-12);
        if (expected.type != IFxParameter::kTypeBool) {
            EXPECT_NEAR(param->AsNormalized(param->ValueFromNormalized(0.37)), 0.37, 1e-6);
        }
    }

    // Every bitmap the file names loads from the resource folder, and so does the meter strip.
    std::set<std::string> names;
    CollectBitmapNames(layout->Root(), &names);
    EXPECT_GT(names.size(), 3u);
    for (const std::string& name : names) {
        EXPECT_NO_THROW(graphics->LoadStrip(BitmapIdForName(name.c_str()), name.c_str(), 1, false, true)) << name;
    }
    const IBitmapStrip meter = graphics->LoadStrip(product.meters[0].index, "vu.png", 61, false, false);
    EXPECT_EQ(meter.height % 61, 0);
    EXPECT_GT(meter.height / 61, 0);

    // The meters go where the product puts them, inside the editor.
    for (const ShippedMeter& m : product.meters) {
        EXPECT_LE(m.x + meter.width, layout->Width());
        EXPECT_LE(m.y + meter.height / 61, layout->Height());
    }
    // Every control lies inside the editor and is bound to a parameter, a
    // meter or the index the compressor hides.
    ASSERT_GT(graphics->NumControls(), int32_t(product.parameters.size()));
    for (int32_t i = 0; i < graphics->NumControls(); ++i) {
        const IControl* control = graphics->ControlAt(i);
        const IArea& area = control->Area();
        EXPECT_GE(area.left, 0) << i;
        EXPECT_GE(area.top, 0) << i;
        EXPECT_LE(area.right, layout->Width()) << i;
        EXPECT_LE(area.bottom, layout->Height()) << i;
        const int32_t index = control->Bindings().ResolveParamIndex(0);
        EXPECT_TRUE(index == -1 || index < plug.NumParams() || index == product.extraIndex) << i << " " << index;
    }
}

TEST_P(ShippedLayouts, ParametersBehaveAsTheSignalPathExpects) {
    const ShippedProduct& product = GetParam();
    auto* resources = new IFxLayoutResources(kKey, kValue, product.layout);
    ASSERT_TRUE(resources->LayoutDocument()->IsLoaded()) << resources->LayoutDocument()->LoadError();
    TestPlug plug(resources->LayoutDocument()->ParameterCount(), resources);
    IFxXML::DefineParameters(resources->LayoutDocument(), &plug);
    for (const ShippedCheck& check : product.checks) {
        IFxParameter* param = plug.ParamAt(check.index);
        param->SetFromNormalized(check.position);
        char text[64];
        param->FormatCurrentValue(text, sizeof text);
        std::string shown = text;
        const char* unit = param->UnitLabelForValue();
        if (*unit) shown += std::string(" ") + unit;
        EXPECT_EQ(shown, check.shown) << product.layout << " parameter " << check.index << " at " << check.position;
        // Within rounding of the law's logarithms and powers.
        const double slack = 1e-12 * std::max(std::fabs(check.low), std::fabs(check.high));
        EXPECT_GE(param->Value(), check.low - slack) << check.index;
        EXPECT_LE(param->Value(), check.high + slack) << check.index;
    }
}

// A left press on every caption, as the editor's mouse dispatch delivers it:
// a switch's caption opens a menu whose every item names a value and whose
// every pick sets it; any other caption opens the value box (no menu), where
// the display texts typed in give their values.
TEST_P(ShippedLayouts, EveryCaptionOpensTheBoxOrAMenuOfEveryValue) {
    const ShippedProduct& product = GetParam();
    auto* resources = new IFxLayoutResources(kKey, kValue, product.layout);
    IFxXML* layout = resources->LayoutDocument();
    ASSERT_TRUE(layout->IsLoaded()) << layout->LoadError();
    TestPlug plug(layout->ParameterCount(), resources);
    MenuLog log;
    auto* editor = new ScriptedEditor(&plug, &log, layout->Width(), layout->Height());
    plug.BindGraphics(editor);
    ASSERT_NO_THROW(editor->SetBackground(layout->BackgroundId(), layout->BackgroundName(), -1, 1, false));
    ASSERT_NO_THROW(IFxXML::DefineParameters(layout, &plug));
    ASSERT_NO_THROW(IFxXML::BuildControls(layout, &plug, editor));

    std::vector<int32_t> captions;  // their places in the control list
    for (int32_t i = 0; i < editor->NumControls(); ++i)
        if (dynamic_cast<ICaptionControl*>(editor->ControlAt(i)) != nullptr) captions.push_back(i);
    ASSERT_EQ(captions.size(), product.captions.size());
    IMouseKeys left;
    left.left = 1;
    for (size_t c = 0; c < captions.size(); ++c) {
        const ShippedCaption& expected = product.captions[c];
        IControl* caption = editor->ControlAt(captions[c]);
        ASSERT_EQ(caption->Bindings().ResolveParamIndex(0), expected.index);
        IFxParameter* param = plug.ParamAt(expected.index);
        SCOPED_TRACE(std::string(product.layout) + " caption of " + param->Name());
        const IArea& area = caption->Area();
        const int32_t x = (area.left + area.right) / 2;
        const int32_t y = (area.top + area.bottom) / 2;
        ASSERT_EQ(editor->ControlIndexAt(x, y), captions[c]);
        auto press = [&](int32_t pick) {
            log.pick = pick;
            editor->DispatchPress(x, y, &left);
            editor->DispatchRelease(x, y);
        };

        const size_t menusBefore = log.menus.size();
        press(0);
        if (expected.menu.empty()) {
            EXPECT_EQ(log.menus.size(), menusBefore) << "a menu for a parameter whose texts name only some values";
        } else {
            ASSERT_EQ(log.menus.size(), menusBefore + 1);
            std::vector<std::string> items;
            for (const ShippedText& item : expected.menu) items.push_back(item.text);
            EXPECT_EQ(log.menus.back(), items);
            for (size_t k = 0; k < expected.menu.size(); ++k) {
                // From another item's value, so that every pick changes something.
                const double other = expected.menu[(k + 1) % expected.menu.size()].value;
                plug.SetParameterFromGUI(expected.index, param->AsNormalized(other), nullptr);
                press(int32_t(k + 1));
                EXPECT_EQ(param->Value(), expected.menu[k].value) << "pick " << k + 1;
                char shown[64];
                param->FormatCurrentValue(shown, sizeof shown);
                EXPECT_STREQ(shown, expected.menu[k].text);
            }
        }
        // What the box makes of a typed text, and the value the parameter
        // then takes through its law or curve.
        for (const ShippedText& typed : expected.typed) {
            SCOPED_TRACE(std::string("typed \"") + typed.text + "\"");
            double value = -1e9;
            ASSERT_TRUE(EntryValueForText(*param, typed.text, &value));
            const double slack = 1e-9 * std::max(1.0, std::fabs(typed.value));
            EXPECT_NEAR(value, typed.value, slack);
            EXPECT_NEAR(param->ValueFromNormalized(param->AsNormalized(value)), typed.value, slack);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothProducts, ShippedLayouts, ::testing::ValuesIn(ShippedProducts()),
                         [](const ::testing::TestParamInfo<ShippedProduct>& info) {
                             return std::string(info.param.testName);
                         });

}  // namespace
