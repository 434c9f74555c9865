// What the controls put on screen: tiny strips drawn through a real raster
// editor, compared pixel by pixel with the expected back buffer.
#include <memory>
#include <vector>

#include "editor/IFaderControl.h"
#include "editor/IGraphics.h"
#include "editor/IKnobControl.h"
#include "editor/IMeterControl.h"
#include "editor/IRadioButtonsControl.h"
#include "tests/editor/ControlTestSupport.h"
#include "tests/pixa/PixaTestImage.h"

namespace {

using pixa_test::Image;

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kGrey = 0xFF404040u;
constexpr double kQuarterTurn = 1.57079632679489661923;

class ControlPixelTest : public ::testing::Test {
protected:
    ControlPixelTest() {
        graphics = new TestGraphics(&plug, kSize, kSize);
        plug.BindGraphics(graphics);
    }

    // The image becomes a strip of the given frames; the test keeps the image.
    IBitmapStrip Strip(const Image& image, int32_t frames, bool sideBySide = false) {
        images.emplace_back(pixa_test::Make(image));
        return IBitmapStrip{images.back().get(), image.width, image.height, frames, sideBySide ? 1 : 0};
    }
    // Clears the back buffer and redraws the whole editor.
    PIXA_View Redraw() {
        uint32_t* bits = graphics->SurfaceBits();
        for (int32_t i = 0; i < kSize * kSize; ++i) bits[i] = 0;
        const IArea all{0, 0, kSize, kSize};
        graphics->RedrawArea(&all);
        return PIXA_View(bits, kSize, kSize, kSize);
    }
    static Image Blank() { return Image(kSize, kSize, 0u); }
    // Paints a w x h block of colour at (x, y) into the expected image.
    static void Block(Image* image, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
        for (int32_t row = y; row < y + h; ++row)
            for (int32_t column = x; column < x + w; ++column) image->At(column, row) = colour;
    }

    static constexpr int32_t kSize = 12;
    ControlPlug plug{4};
    TestGraphics* graphics;
    std::vector<std::unique_ptr<PIXA_MemBitmap>> images;
};

TEST_F(ControlPixelTest, AStripKnobShowsTheFrameOfItsValue) {
    // Three stacked 2 x 2 frames: red, green, blue; green has one clear pixel.
    Image strip(2, 6, 0u);
    Block(&strip, 0, 0, 2, 2, kRed);
    Block(&strip, 0, 2, 2, 2, kGreen);
    Block(&strip, 0, 4, 2, 2, kBlue);
    strip.At(1, 3) = 0x00FFFFFFu;
    auto* knob = new IKnobMultiControl(&plug, 3, 5, IControlBindingSet(&plug, 1, false), Strip(strip, 3), 0, false,
                                       1.0);
    graphics->AddControl(knob);

    const struct {
        double value;
        uint32_t colour;
    } cases[] = {{0.0, kRed}, {0.2, kRed}, {0.5, kGreen}, {0.8, kBlue}, {1.0, kBlue}};
    for (const auto& c : cases) {
        knob->Bindings().SetValue(0, c.value);
        Image expected = Blank();
        Block(&expected, 3, 5, 2, 2, c.colour);
        if (c.colour == kGreen) expected.At(4, 6) = 0;  // a clear pixel leaves what lies below
        EXPECT_TRUE(pixa_test::SameImage(expected, Redraw())) << "value " << c.value;
    }
}

TEST_F(ControlPixelTest, ARotatedKnobTurnsClockwise) {
    // A grey 4 x 4 knob with a red mark on its top edge.
    Image face(4, 4, kGrey);
    face.At(1, 0) = kRed;
    auto* knob = new IKnobRotaterControl(&plug, 2, 3, 1, Strip(face, 1), 0, 0, 0.0, kQuarterTurn, 1.0);
    graphics->AddControl(knob);

    Image expected = Blank();
    Block(&expected, 2, 3, 4, 4, kGrey);
    knob->Bindings().SetValue(0, 0.0);
    Image upright = expected;
    upright.At(3, 3) = kRed;
    EXPECT_TRUE(pixa_test::SameImage(upright, Redraw()));

    knob->Bindings().SetValue(0, 1.0);  // a quarter turn: the top edge goes to the right
    Image turned = expected;
    turned.At(5, 4) = kRed;
    EXPECT_TRUE(pixa_test::SameImage(turned, Redraw()));

    knob->Bindings().SetValue(0, 2.0);  // half a turn: the mark on the bottom edge
    Image reversed = expected;
    reversed.At(4, 6) = kRed;
    EXPECT_TRUE(pixa_test::SameImage(reversed, Redraw()));
}

TEST_F(ControlPixelTest, AFaderHandleMovesAlongItsTrack) {
    // A 2 x 3 handle on a vertical track 10 long from (1, 1): 7 pixels of travel.
    Image handle(2, 3, kBlue);
    handle.At(0, 0) = kRed;
    auto* fader = new IFaderControl(&plug, 1, 1, 10, 1, 0, Strip(handle, 1));
    graphics->AddControl(fader);
    // And a horizontal one along row 9, 10 long from (1, 9).
    auto* across = new IFaderControl(&plug, 1, 9, 10, 2, 1, Strip(handle, 1));
    graphics->AddControl(across);

    const struct {
        double value;
        int32_t top;   // vertical handle
        int32_t left;  // horizontal handle
    } cases[] = {{1.0, 1, 9}, {0.0, 8, 1}, {0.5, 4, 5}, {0.3, 5, 3}};  // 1 + trunc(7 * (1 - v)), 1 + trunc(8 * v)
    for (const auto& c : cases) {
        fader->Bindings().SetValue(0, c.value);
        across->Bindings().SetValue(0, c.value);
        Image expected = Blank();
        Block(&expected, 1, c.top, 2, 3, kBlue);
        expected.At(1, c.top) = kRed;
        Block(&expected, c.left, 9, 2, 3, kBlue);
        expected.At(c.left, 9) = kRed;
        EXPECT_TRUE(pixa_test::SameImage(expected, Redraw())) << "value " << c.value;
    }
}

TEST_F(ControlPixelTest, AMeterAndRadioButtonsDrawTheirFrames) {
    // Two stacked 3 x 2 frames: red off, green on.
    Image stacked(3, 4, kRed);
    Block(&stacked, 0, 2, 3, 2, kGreen);
    auto* radio = new IRadioButtonsControl(&plug, IArea{0, 0, 9, 2}, 1, Strip(stacked, 2), 3, 1);
    graphics->AddControl(radio);
    auto* meter = new IMeterControl(&plug, 0, 6, 3, Strip(stacked, 2));
    graphics->AddControl(meter);

    radio->Bindings().SetValue(0, 0.5);
    graphics->DeliverParamValue(3, true, 1.0);
    Image expected = Blank();
    Block(&expected, 0, 0, 9, 2, kRed);
    Block(&expected, 3, 0, 3, 2, kGreen);
    Block(&expected, 0, 6, 3, 2, kGreen);
    EXPECT_TRUE(pixa_test::SameImage(expected, Redraw()));
}

}  // namespace
