// A left press on every value caption of both shipped editors, on a real
// window: the caption of a switch opens a menu whose items are its display
// texts and whose every pick sets the value the text names; every other
// caption opens the value box, where a display text or a number typed in sets
// its value. The layouts come from the build's resource folder through the
// test prefix's registry (written by the layout_registry_setup test).
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/IFxParameter.h"
#include "editor/IFxLayoutResources.h"
#include "editor/IFxXML.h"
#include "editor/IGraphicsRaster.h"
#include "editor/IGraphicsWin.h"
#include "editor/ITextControl.h"
#include "tests/editor/win32/WindowTestSupport.h"
#include "tests/layout/ShippedProducts.h"
#include "tests/support/TestPlug.h"

namespace {

class ShippedCaptions : public ::testing::TestWithParam<ShippedProduct> {
protected:
    void SetUp() override {
        IGraphicsRaster::FreeOwnedBitmaps();
        host = HostWindow::Shared(0);
        ASSERT_NE(host->Handle(), nullptr) << host->Failure();
        SetEditorModuleInstance(GetModuleHandleA(nullptr));
        auto* resources = new IFxLayoutResources("Software\\Brenvolta\\Tolvenar", "InstallDir", GetParam().layout);
        IFxXML* layout = resources->LayoutDocument();
        plug = std::make_unique<TestPlug>(layout->IsLoaded() ? layout->ParameterCount() : 0, resources);
        ASSERT_TRUE(layout->IsLoaded())
            << layout->LoadError() << "\n(the layout_registry_setup test points the registry at the build; "
            << "run this test through ctest)";
        graphics = static_cast<IGraphicsWin*>(CreatePlugGraphics(plug.get(), layout->Width(), layout->Height()));
        plug->BindGraphics(graphics);
        ASSERT_NO_THROW(graphics->SetBackground(layout->BackgroundId(), layout->BackgroundName(), -1, 1, false));
        ASSERT_NO_THROW(IFxXML::DefineParameters(layout, plug.get()));
        ASSERT_NO_THROW(IFxXML::BuildControls(layout, plug.get(), graphics));
        window = graphics->AttachToParent(host->Handle());
        ASSERT_NE(window, nullptr);
    }

    void TearDown() override {
        if (graphics) {
            graphics->DetachFromParent();
            graphics->DestroyTimerWindow();
        }
        plug.reset();
        SetEditorModuleInstance(nullptr);
        IGraphicsRaster::FreeOwnedBitmaps();
    }

    // A left press at the caption's centre, with keys queued for a menu it may
    // open; keys no menu read are dropped.
    void PressCaption(const IControl* caption, const std::vector<WPARAM>& keys) {
        const IArea& area = caption->Area();
        const LPARAM at = MAKELPARAM((area.left + area.right) / 2, (area.top + area.bottom) / 2);
        QueueKeys(window, keys);
        SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(window, WM_LBUTTONUP, 0, at);
        DropQueuedKeys(window);
    }

    // Somewhere between the ends, so that a typed entry changes the value.
    void MoveAway(int32_t index) { plug->SetParameterFromGUI(index, 0.37, nullptr); }

    HostWindow* host = nullptr;
    std::unique_ptr<TestPlug> plug;
    IGraphicsWin* graphics = nullptr;
    HWND window = nullptr;
};

TEST_P(ShippedCaptions, APressOpensTheBoxOrAMenuWhosePicksSetTheirValues) {
    const ShippedProduct& product = GetParam();
    std::vector<IControl*> captions;
    for (int32_t i = 0; i < graphics->NumControls(); ++i)
        if (dynamic_cast<ICaptionControl*>(graphics->ControlAt(i)) != nullptr) captions.push_back(graphics->ControlAt(i));
    ASSERT_EQ(captions.size(), product.captions.size());
    for (size_t c = 0; c < captions.size(); ++c) {
        const ShippedCaption& expected = product.captions[c];
        IControl* caption = captions[c];
        ASSERT_EQ(caption->Bindings().ResolveParamIndex(0), expected.index);
        IFxParameter* param = plug->ParamAt(expected.index);
        SCOPED_TRACE(std::string(product.layout) + " caption of " + param->Name());

        if (!expected.menu.empty()) {
            std::vector<std::string> items;
            for (const ShippedText& item : expected.menu) items.push_back(item.text);
            for (size_t k = 0; k < expected.menu.size(); ++k) {
                SCOPED_TRACE("item " + std::to_string(k + 1));
                // From another item's value, so that every pick changes something.
                const double other = expected.menu[(k + 1) % expected.menu.size()].value;
                plug->SetParameterFromGUI(expected.index, param->AsNormalized(other), nullptr);
                MenuWatch watch(window);
                std::vector<WPARAM> keys(k + 1, VK_DOWN);
                keys.push_back(VK_RETURN);
                PressCaption(caption, keys);
                EXPECT_EQ(watch.items, items);
                EXPECT_EQ(param->Value(), expected.menu[k].value);
                EXPECT_FALSE(graphics->TextEntryOpen());
            }
            continue;
        }

        // The box, and nothing else, opens over the caption.
        {
            MenuWatch watch(window);
            PressCaption(caption, {VK_ESCAPE});  // Escape dismisses a menu opened by mistake
            EXPECT_EQ(watch.menu, nullptr) << "a menu for a parameter whose texts name only some values";
            ASSERT_TRUE(graphics->TextEntryOpen());
            EXPECT_EQ(graphics->EditedControl(), caption);
            Press(graphics->TextEntryHandle(), VK_ESCAPE);
            EXPECT_FALSE(graphics->TextEntryOpen());
        }
        for (const ShippedText& typed : expected.typed) {
            SCOPED_TRACE(std::string("typed \"") + typed.text + "\"");
            MoveAway(expected.index);
            PressCaption(caption, {VK_ESCAPE});
            HWND box = graphics->TextEntryHandle();
            ASSERT_NE(box, nullptr);
            Type(box, typed.text);
            Press(box, VK_RETURN);
            EXPECT_FALSE(graphics->TextEntryOpen());
            EXPECT_NEAR(param->Value(), typed.value, 1e-9 * std::max(1.0, std::fabs(typed.value)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothProducts, ShippedCaptions, ::testing::ValuesIn(ShippedProducts()),
                         [](const ::testing::TestParamInfo<ShippedProduct>& info) {
                             return std::string(info.param.testName);
                         });

}  // namespace
