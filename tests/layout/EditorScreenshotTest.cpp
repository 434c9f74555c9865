// Native screenshots of both editors' back buffers, built from the shipped
// layout files exactly as the products build them, written as PNG files to
// <build>/screenshots for a person to look at. The native build has no GDI,
// so text is drawn by FreeType with the DejaVu fonts in its place.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/IFxParameter.h"
#include "core/IFxResources.h"
#include "editor/IFxLayoutResources.h"
#include "editor/IFxXML.h"
#include "editor/IGraphicsRaster.h"
#include "editor/IMeterControl.h"
#include "platform/Platform.h"
#include "tests/layout/ScreenshotGraphics.h"
#include "tests/layout/ShippedProducts.h"
#include "tests/support/TestPlug.h"

namespace {

// Writes an 8-bit RGB PNG from row-major 32-bit pixels, taking red from bits 16 to 23, green from
// 8 to 15 and blue from the low byte; the top byte is dropped. Returns false if the file cannot be
// opened, libpng cannot set up, libpng reports an error, or closing the file fails.
bool WriteSurface(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // One row buffer of 3 bytes per pixel, reused for every row.
    std::vector<png_byte> row(size_t(width) * 3);
    // volatile keeps the value reliable after libpng's error handler longjmps back to the setjmp.
    volatile bool ok = false;
    // setjmp returns nonzero when libpng reports an error, which skips the writing and leaves ok
    // false.
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, out);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                const uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
                row[size_t(x) * 3 + 0] = png_byte(p >> 16);
                row[size_t(x) * 3 + 1] = png_byte(p >> 8);
                row[size_t(x) * 3 + 2] = png_byte(p);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    // fclose is checked as well, because buffered bytes can still fail to reach the file at close.
    return std::fclose(out) == 0 && ok;
}

class EditorScreenshots : public ::testing::TestWithParam<ShippedProduct> {
protected:
    // The registry string gives IFxLayoutResources, in the test, the install folder under the same
    // key and value name.
    void SetUp() override {
        IGraphicsRaster::FreeOwnedBitmaps();
        platform::SetNativeRegistryString(platform::RegistryRoot::LocalMachine, "Software\\Brenvolta\\Tolvenar",
                                          "InstallDir", TOLVENAR_INSTALL_DIR);
    }
    void TearDown() override { IGraphicsRaster::FreeOwnedBitmaps(); }
};

TEST_P(EditorScreenshots, DrawTheWholeEditorIntoThePngOfTheBuildTree) {
    const ShippedProduct& product = GetParam();
    auto* resources = new IFxLayoutResources("Software\\Brenvolta\\Tolvenar", "InstallDir", product.layout);
    IFxXML* layout = resources->LayoutDocument();
    // Stops at once if the shipped layout failed to load, printing its reason.
    ASSERT_TRUE(layout->IsLoaded()) << layout->LoadError();
    // The plug gets as many parameters as the layout declares.
    TestPlug plug(layout->ParameterCount(), resources);
    auto* graphics = new ScreenshotGraphics(&plug, layout->Width(), layout->Height());
    graphics->SetImageFolder(std::string(TOLVENAR_INSTALL_DIR) + "/Resources");
    plug.BindGraphics(graphics);

    // The product's construction order: background, parameters, controls, meters.
    graphics->SetBackground(layout->BackgroundId(), layout->BackgroundName(), -1, 1, false);
    IFxXML::DefineParameters(layout, &plug);
    IFxXML::BuildControls(layout, &plug, graphics);
    for (const ShippedMeter& meter : product.meters) {
        // Each meter reads vu.png as a 61-frame strip.
        const IBitmapStrip strip = graphics->LoadStrip(meter.index, "vu.png", 61, false, false);
        auto* control = new IMeterControl(&plug, meter.x, meter.y, meter.index, strip);
        // An empty target area keeps the meters from taking the mouse.
        control->SetTargetArea(IArea{});
        graphics->AddControl(control);
    }
    // Values a session might hold, so that arcs, captions and meters show.
    for (const ShippedCheck& setting : product.screenshotValues) {
        plug.ParamAt(setting.index)->SetFromNormalized(setting.position);
    }
    plug.PushParamsToEditor();
    // 0.72 is delivered to each meter's index directly, so every meter shows a reading.
    for (const ShippedMeter& meter : product.meters) graphics->DeliverParamValue(meter.index, true, 0.72);

    // Creates the surfaces before the redraw, which draws the whole editor into them.
    graphics->CreateSurfaces();
    const IArea all{0, 0, layout->Width(), layout->Height()};
    graphics->RedrawArea(&all);
    const std::string folder = std::string(TOLVENAR_SCREENSHOT_DIR);
    // Creates the output folder and any missing parents, so the PNG can be written in a clean
    // build tree.
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + product.testName + ".png";
    ASSERT_TRUE(WriteSurface(path, graphics->SurfaceBits(), layout->Width(), layout->Height())) << path;
    std::printf("screenshot: %s\n", path.c_str());
}

// Each product runs as its own test, named by its testName, which also names its PNG.
INSTANTIATE_TEST_SUITE_P(BothProducts, EditorScreenshots, ::testing::ValuesIn(ShippedProducts()),
                         [](const ::testing::TestParamInfo<ShippedProduct>& info) {
                             return std::string(info.param.testName);
                         });

}  // namespace
