/*
 * Measures and draws single lines of text with FreeType straight into the 32-bit pixel surface
 * that TestGraphics provides. The constructor opens one FreeType library and a regular and a bold
 * face. Any of these can fail and stay null, and then RenderText returns false and TextWidth
 * returns 0. Before each measurement or draw, Prepare sizes the chosen face from the style.
 * Advance and the pen in RenderText step by the same whole-pixel advances, so the width that
 * TextWidth reports is the width RenderText draws.
 */
#include "tests/layout/ScreenshotGraphics.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstring>

#include "editor/ITextStyle.h"

namespace {

// GDI takes a positive font height as the cell height (ascent and descent);
// FreeType wants the em size.
FT_Face Prepare(void* face, const ITextStyle* style) {
    FT_Face f = static_cast<FT_Face>(face);
    // Ratio of the cell height to the em size. For example, an ascender of 1900, a descender of
    // -500 and 2048 units per em give 2400/2048 ≈ 1.17, so a style size of 14 becomes
    // lround(14/1.17) = 12 pixels per em. A negative size is treated like its magnitude.
    const double cellPerEm = double(f->ascender - f->descender) / double(f->units_per_EM);
    FT_Set_Pixel_Sizes(f, 0, FT_UInt(std::lround(std::abs(style->Size()) / cellPerEm)));
    return f;
}

// Sums the 26.6 fixed-point advances, truncated to whole pixels glyph by glyph, with no kerning.
// Each byte is looked up as its own character code, and characters that fail to load add nothing.
int32_t Advance(FT_Face face, const char* text) {
    int32_t width = 0;
    for (const char* c = text; *c; ++c)
        if (FT_Load_Char(face, static_cast<unsigned char>(*c), FT_LOAD_DEFAULT) == 0)
            width += int32_t(face->glyph->advance.x >> 6);
    return width;
}

}  // namespace

ScreenshotGraphics::ScreenshotGraphics(IFxBase* plug, int32_t width, int32_t height)
    : TestGraphics(plug, width, height) {
    FT_Library library = nullptr;
    // If the library fails to start, all three handles stay null.
    if (FT_Init_FreeType(&library) != 0) return;
    library_ = library;
    FT_Face face = nullptr;
    // Each face is kept only when its own load returns 0, so one face can be present without the
    // other.
    if (FT_New_Face(library, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &face) == 0) regular_ = face;
    if (FT_New_Face(library, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 0, &face) == 0) bold_ = face;
}

// The faces are released before the library that created them.
ScreenshotGraphics::~ScreenshotGraphics() {
    if (regular_) FT_Done_Face(static_cast<FT_Face>(regular_));
    if (bold_) FT_Done_Face(static_cast<FT_Face>(bold_));
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

// A null text counts as success with nothing drawn. A missing style, area, face or pixel buffer
// returns false.
bool ScreenshotGraphics::RenderText(ITextStyle* style, const char* text, const IArea* area) {
    if (text == nullptr) return true;
    // The bold face is chosen only when StyleBits equals kBold exactly. Any other combination of
    // bits uses the regular face.
    void* chosen = style && style->StyleBits() == ITextStyle::kBold ? bold_ : regular_;
    uint32_t* pixels = SurfaceBits();
    if (style == nullptr || area == nullptr || chosen == nullptr || pixels == nullptr) return false;
    FT_Face face = Prepare(chosen, style);
    // One line, vertically centred, aligned as the style says; not clipped
    // to the area (only to the surface).
    const int32_t width = Advance(face, text);
    int32_t pen = area->left;
    // For example, an area from 100 to 300 and a text 50 wide put the pen at (100+300-50)/2 = 175.
    if (style->Alignment() == ITextStyle::kCentre) pen = (area->left + area->right - width) / 2;
    if (style->Alignment() == ITextStyle::kRight) pen = area->right - width;
    const int32_t ascent = int32_t(face->size->metrics.ascender >> 6);
    const int32_t descent = int32_t(-face->size->metrics.descender >> 6);
    // For example, top 10, bottom 40, ascent 12 and descent 3 give (50-15)/2 + 12 = 29.
    const int32_t baseline = (area->top + area->bottom - ascent - descent) / 2 + ascent;
    const IARGB colour = style->Colour();
    for (const char* c = text; *c; ++c) {
        if (FT_Load_Char(face, static_cast<unsigned char>(*c), FT_LOAD_RENDER) != 0) continue;
        const FT_Bitmap& glyph = face->glyph->bitmap;
        for (unsigned row = 0; row < glyph.rows; ++row) {
            const int32_t y = baseline - face->glyph->bitmap_top + int32_t(row);
            if (y < 0 || y >= Height()) continue;
            for (unsigned col = 0; col < glyph.width; ++col) {
                const int32_t x = pen + face->glyph->bitmap_left + int32_t(col);
                if (x < 0 || x >= Width()) continue;
                // Each byte in the glyph buffer is an 8-bit coverage value. Rows are pitch bytes
                // apart.
                const uint32_t cover = glyph.buffer[row * unsigned(glyph.pitch) + col];
                uint32_t& p = pixels[size_t(y) * size_t(Width()) + size_t(x)];
                auto mix = [cover](uint32_t below, int32_t over) {
                    // A rounded linear blend. For example, over 255 at cover 128 on a below of 0
                    // gives (32640+127)/255 = 128.
                    return (uint32_t(over) * cover + below * (255 - cover) + 127) / 255;
                };
                // The result is always opaque, whatever the pixel held before.
                p = 0xFF000000u | mix((p >> 16) & 0xFF, colour.R) << 16 | mix((p >> 8) & 0xFF, colour.G) << 8 |
                    mix(p & 0xFF, colour.B);
            }
        }
        // Uses the same truncation as Advance, so the drawn line ends where TextWidth says it
        // does.
        pen += int32_t(face->glyph->advance.x >> 6);
    }
    return true;
}

// Returns 0 when the style, text or chosen face is missing.
int32_t ScreenshotGraphics::TextWidth(ITextStyle* style, const char* text) {
    void* chosen = style && style->StyleBits() == ITextStyle::kBold ? bold_ : regular_;
    if (style == nullptr || text == nullptr || chosen == nullptr) return 0;
    return Advance(Prepare(chosen, style), text);
}
