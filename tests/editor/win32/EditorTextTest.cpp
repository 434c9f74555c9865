// Text drawn by GDI into the back buffer and measured on the window: where
// the pixels land, in which colour, and that fonts come and go cleanly.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

#include "editor/IGraphicsWin.h"
#include "editor/ITextControl.h"
#include "editor/ITextStyle.h"
#include "pixa/pixa.h"
#include "tests/editor/win32/EditorWindowFixture.h"

namespace {

// Opaque ink with alpha 255, red 200 and no green or blue; read from the screen without alpha it
// is 0x00C80000, the value the caption test looks for.
constexpr IARGB kInk{255, 200, 0, 0};
// A box 200 wide and 40 tall; its right and bottom edges are exclusive, so its centre is at x 120,
// y 40.
constexpr IArea kLine{20, 20, 220, 60};

// Where the text landed: the pixels of the back buffer that differ from the
// white it was drawn on.
struct Ink {
    int32_t count = 0;      // pixels changed
    int32_t exact = 0;      // pixels exactly the ink colour
    int32_t outside = 0;    // changed pixels outside the box given
    int32_t transparent = 0;
    // The bounds start past any pixel so that the first changed pixel sets all four; with no ink
    // they stay so, and MidX then means nothing.
    int32_t left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    double MidX() const { return (left + right) / 2.0; }
};

// Scans the whole surface rather than the box alone, so ink that strays outside the box is still
// counted. It reads rows Width pixels apart, with alpha in the top byte.
Ink FindInk(IGraphicsWin* graphics, const IARGB& ink, const IArea& box) {
    Ink found;
    const uint32_t* bits = graphics->SurfaceBits();
    for (int32_t y = 0; y < graphics->Height(); ++y) {
        for (int32_t x = 0; x < graphics->Width(); ++x) {
            const uint32_t pixel = bits[y * graphics->Width() + x];
            // Any pixel whose colour bits are all set counts as white, whatever its alpha.
            if ((pixel & 0x00FFFFFFu) == 0x00FFFFFFu) continue;
            ++found.count;
            // Counts changed pixels left less than fully opaque, as GDI's own text leaves them
            // with alpha zero.
            if ((pixel >> 24) != 0xFF) ++found.transparent;
            // Only the colour bits are compared, so a pixel with the ink's red, green and blue
            // counts as exact whatever its alpha.
            if ((pixel & 0x00FFFFFFu) == (IARGB{0, ink.R, ink.G, ink.B}.Pack() & 0x00FFFFFFu)) ++found.exact;
            if (x < box.left || x >= box.right || y < box.top || y >= box.bottom) ++found.outside;
            found.left = std::min(found.left, x);
            found.right = std::max(found.right, x);
            found.top = std::min(found.top, y);
            found.bottom = std::max(found.bottom, y);
        }
    }
    return found;
}

class EditorTextTest : public EditorWindowTest {
protected:
    // A copy blend replaces every pixel, alpha included, so nothing drawn before shows in the next
    // count.
    void Whiten() {
        const IARGB white{255, 255, 255, 255};
        const IArea all{0, 0, graphics->Width(), graphics->Height()};
        const IBlend copy{IBlend::kCopy, 1.0f};
        graphics->FillArea(&white, &all, &copy);
    }
    // Measures against the style's own colour, within the area the text was given.
    Ink Draw(ITextStyle* style, const char* text, const IArea& area) {
        Whiten();
        EXPECT_TRUE(graphics->RenderText(style, text, &area));
        return FindInk(graphics, style->Colour(), area);
    }
};

TEST_F(EditorTextTest, TextLandsInsideItsAreaInItsColour) {
    ITextStyle style(&kInk, "Arial", 24, ITextStyle::kBold, ITextStyle::kLeft, 0);
    const Ink ink = Draw(&style, "Tolvenar 880", kLine);
    EXPECT_GT(ink.count, 40);
    EXPECT_GT(ink.exact, 10);
    EXPECT_EQ(ink.outside, 0);
    EXPECT_EQ(ink.transparent, 0);  // GDI's zero alpha is put right
    // One line, centred vertically.
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, (kLine.top + kLine.bottom) / 2.0, 4.0);
}

TEST_F(EditorTextTest, AlignmentMovesTheText) {
    ITextStyle left(&kInk, "Arial", 20, ITextStyle::kNormal, ITextStyle::kLeft, 0);
    ITextStyle centre(&kInk, "Arial", 20, ITextStyle::kNormal, ITextStyle::kCentre, 0);
    ITextStyle right(&kInk, "Arial", 20, ITextStyle::kNormal, ITextStyle::kRight, 0);
    // Alignment 9 is none of the named ones.
    ITextStyle other(&kInk, "Arial", 20, ITextStyle::kNormal, 9, 0);
    const Ink l = Draw(&left, "dB", kLine);
    const Ink c = Draw(&centre, "dB", kLine);
    const Ink r = Draw(&right, "dB", kLine);
    const Ink o = Draw(&other, "dB", kLine);
    // Left ink starts within 4 pixels of x 20, right ink ends beyond x 215, and centred ink has
    // its middle within 4 pixels of x 120.
    EXPECT_LT(l.left, kLine.left + 4);
    EXPECT_GT(r.right, kLine.right - 5);
    EXPECT_NEAR(c.MidX(), (kLine.left + kLine.right) / 2.0, 4.0);
    EXPECT_EQ(o.left, l.left);  // any other alignment draws flush left
}

TEST_F(EditorTextTest, LongTextStaysOnOneLineUnclippedAndAmpersandsShow) {
    ITextStyle style(&kInk, "Arial", 16, ITextStyle::kNormal, ITextStyle::kLeft, 0);
    // A 20 by 20 box; the text must run more than 50 pixels past its right edge and stay under 20
    // pixels tall, so it is neither clipped nor wrapped.
    const IArea narrow{20, 20, 40, 40};
    const Ink ink = Draw(&style, "a line much wider than its area", narrow);
    EXPECT_GT(ink.right, narrow.right + 50);
    EXPECT_LT(ink.bottom - ink.top, 20);
    // DT_NOPREFIX: "&&&&" draws four ampersands, not two.
    Attach();
    const int32_t fourWide = graphics->TextWidth(&style, "&&&&");
    const Ink amps = Draw(&style, "&&&&", kLine);
    // The drawn span must exceed three quarters of the measured width; two ampersands, about half
    // as wide, would fail.
    EXPECT_GT(amps.right - amps.left + 1, fourWide * 3 / 4);
}

TEST_F(EditorTextTest, WidthGrowsWithTextAndSize) {
    ITextStyle small(&kInk, "Arial", 12, ITextStyle::kNormal, ITextStyle::kLeft, 0);
    ITextStyle large(&kInk, "Arial", 30, ITextStyle::kNormal, ITextStyle::kLeft, 0);
    // The same checks run before and after attaching, so measuring works with and without a
    // window.
    for (const bool attached : {false, true}) {
        SCOPED_TRACE(attached ? "attached" : "detached");
        if (attached) Attach();
        const int32_t one = graphics->TextWidth(&small, "8");
        EXPECT_GT(one, 0);
        EXPECT_GT(graphics->TextWidth(&small, "888"), 2 * one);
        EXPECT_GT(graphics->TextWidth(&large, "888"), graphics->TextWidth(&small, "888"));
        EXPECT_EQ(graphics->TextWidth(&small, ""), 0);
    }
    EXPECT_EQ(graphics->TextWidth(nullptr, "8"), 0);
}

TEST_F(EditorTextTest, NullTextDrawsNothingAndSucceeds) {
    // With no face name and no text, RenderText still reports success and the whole surface stays
    // white.
    ITextStyle style(&kInk, nullptr, 16, 0, 0, 0);
    Whiten();
    EXPECT_TRUE(graphics->RenderText(&style, nullptr, &kLine));
    EXPECT_EQ(FindInk(graphics, kInk, kLine).count, 0);
}

TEST_F(EditorTextTest, FontsFollowTheStyle) {
    struct Case {
        int32_t style;
        int32_t orientation;
        LONG weight;
        BYTE italic;
        LONG tenths;
    };
    // Normal and any unknown bits such as 7 give weight 0 and no italic; bold gives 700; an
    // orientation of 90 degrees becomes 900 tenths in both escapement and orientation.
    const Case cases[] = {{ITextStyle::kNormal, 0, 0, 0, 0},
                          {ITextStyle::kBold, 0, 700, 0, 0},
                          {ITextStyle::kItalic, 0, 0, 1, 0},
                          {7, 0, 0, 0, 0},
                          {ITextStyle::kNormal, 90, 0, 0, 900}};
    for (const Case& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style) + " at " + std::to_string(c.orientation));
        ITextStyle style(nullptr, "Courier New", 17, c.style, 0, c.orientation);
        LOGFONTA font;
        // GetObjectA returns the bytes it filled, so a full LOGFONTA shows the handle is a live
        // font.
        ASSERT_EQ(GetObjectA(style.Font(), sizeof font, &font), int(sizeof font));
        EXPECT_EQ(font.lfHeight, 17);
        EXPECT_EQ(font.lfWeight, c.weight);
        EXPECT_EQ(font.lfItalic, c.italic);
        EXPECT_EQ(font.lfEscapement, c.tenths);
        EXPECT_EQ(font.lfOrientation, c.tenths);
        EXPECT_STREQ(font.lfFaceName, "Courier New");
    }
}

TEST_F(EditorTextTest, ACopyHasItsOwnFontAndOutlivesTheOriginal) {
    auto original = std::make_unique<ITextStyle>(&kInk, "Arial", 20, ITextStyle::kBold, 0, 0);
    // The copy makes a font of its own: once the original is gone, that handle is no longer a GDI
    // object, while the copy's is still a font and still draws.
    ITextStyle copy(*original);
    HFONT originalFont = original->Font();
    EXPECT_NE(copy.Font(), originalFont);
    EXPECT_EQ(copy.StyleBits(), ITextStyle::kBold);
    original.reset();
    EXPECT_EQ(GetObjectType(originalFont), 0u);
    EXPECT_EQ(GetObjectType(copy.Font()), DWORD(OBJ_FONT));
    EXPECT_GT(Draw(&copy, "88", kLine).count, 20);
}

TEST_F(EditorTextTest, AStylesFontIsNeverLeftSelected) {
    HFONT font = nullptr;
    {
        ITextStyle style(&kInk, "Arial", 20, 0, 0, 0);
        font = style.Font();
        Draw(&style, "88", kLine);
        HDC back = graphics->BackBuffer()->DeviceContext();
        // The style's font must be deselected after drawing, since GDI objects should not be
        // deleted while still selected into a device context.
        EXPECT_NE(GetCurrentObject(back, OBJ_FONT), font);
    }
    EXPECT_EQ(GetObjectType(font), 0u);  // the deletion worked
}

TEST_F(EditorTextTest, TheTextColourIsSetOnlyWhenItChanges) {
    // A colour put on the device context behind the editor's back shows
    // whether a drawing set the text colour or left it alone.
    const COLORREF marker = RGB(1, 2, 3);
    // Before each step the marker is put straight on the back buffer; after the drawing, the text
    // colour is the style's only if the drawing set it.
    HDC back = graphics->BackBuffer()->DeviceContext();
    ASSERT_NE(back, nullptr);
    const IARGB halfInk{128, kInk.R, kInk.G, kInk.B};
    ITextStyle black(nullptr, "Arial", 20, 0, 0, 0);
    ITextStyle ink(&kInk, "Arial", 20, 0, 0, 0);
    ITextStyle sameInk(&kInk, "Arial", 12, ITextStyle::kBold, 0, 0);
    ITextStyle half(&halfInk, "Arial", 20, 0, 0, 0);
    struct Step {
        ITextStyle* style;
        bool sets;
    };
    // The editor remembers the last colour it set, alpha included: half differs from ink only in
    // alpha and still sets it, while sameInk differs only in size and weight and does not.
    const Step steps[] = {
        {&black, false},   // black is the device context's own colour
        {&ink, true},      {&sameInk, false},  // the same colour in another style
        {&half, true},     // alpha counts as a change
        {&black, true},
    };
    for (const Step& step : steps) {
        SetTextColor(back, marker);
        Draw(step.style, "88", kLine);
        // COLORREF has no alpha, so only red, green and blue are expected.
        const COLORREF expected =
            step.sets ? RGB(step.style->Colour().R, step.style->Colour().G, step.style->Colour().B) : marker;
        EXPECT_EQ(GetTextColor(back), expected) << "drawing in " << step.style->Colour().A << ", "
                                                << step.style->Colour().R;
    }
}

TEST_F(EditorTextTest, ColourStaysRightAfterTheBackBufferIsRemade) {
    ITextStyle style(&kInk, "Arial", 24, ITextStyle::kBold, 0, 0);
    EXPECT_GT(Draw(&style, "88", kLine).exact, 10);
    // After the first drawing the cached colour is the ink.
    EXPECT_EQ(graphics->TextColourCache(), kInk);
    graphics->ResizeEditor(kWidth + 40, kHeight);  // a new back buffer, black text again
    // Exact ink after the resize shows the colour was set again on the new device context rather
    // than skipped as unchanged.
    EXPECT_GT(Draw(&style, "88", kLine).exact, 10);
}

TEST_F(EditorTextTest, CaptionsDrawTheirValueOnTheScreenInTheirColour) {
    plug->ParamAt(0)->SetValue(-3.5);
    const IARGB white{255, 255, 255, 255};
    background->fill = white;
    const ITextStyle style(&kInk, "Arial", 22, ITextStyle::kBold, ITextStyle::kCentre, 0);
    // The caption shows parameter 0, set to -3.5, which it must render as "-3.5 dB".
    auto* caption = new ICaptionControl(plug.get(), kTextArea, 0, style, true);
    graphics->AddControl(caption);
    HWND window = Attach();
    // Waits up to 2000 ms for a draw to be recorded, then pumps 100 ms more so the paint reaches
    // the screen.
    ASSERT_TRUE(PumpUntil([&] { return !plug->drawn.empty(); }, 2000));
    PumpFor(100);
    EXPECT_STREQ(caption->Text(), "-3.5 dB");
    const std::vector<uint32_t> screen = WindowPixels(window, kWidth, kHeight);
    const uint32_t* bits = graphics->SurfaceBits();
    int32_t inked = 0;
    int32_t inkedOutside = 0;
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            // A screen pixel is ink only if it matches red 200 exactly; smoothed edge pixels are
            // not counted.
            const bool ink = screen[size_t(y) * kWidth + x] == 0x00C80000u;
            const bool inside = x >= kTextArea.left && x < kTextArea.right && y >= kTextArea.top && y < kTextArea.bottom;
            if (ink && inside) ++inked;
            if (ink && !inside) ++inkedOutside;
            if (inside) {
                // Inside the text area every back-buffer pixel must be opaque, so the zero alpha
                // that GDI text leaves is put right.
                EXPECT_EQ(bits[y * kWidth + x] >> 24, 0xFFu) << x << "," << y;
            }
        }
    }
    EXPECT_GT(inked, 10);
    // Centred text in a 22-point bold font must still fit within the caption's area on the screen.
    EXPECT_EQ(inkedOutside, 0);
}

}  // namespace
