#include "tests/layout/ScreenshotGraphics.h"

#include <ft2build.h>
#include FT_FREETYPE_H

ScreenshotGraphics::ScreenshotGraphics(IFxBase* plug, int32_t width, int32_t height)
    : TestGraphics(plug, width, height) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return;
    library_ = library;
    FT_Face face = nullptr;
    if (FT_New_Face(library, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &face) == 0) regular_ = face;
    if (FT_New_Face(library, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 0, &face) == 0) bold_ = face;
}

ScreenshotGraphics::~ScreenshotGraphics() {
    if (regular_) FT_Done_Face(static_cast<FT_Face>(regular_));
    if (bold_) FT_Done_Face(static_cast<FT_Face>(bold_));
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

// Text styles come with the text controls; until then nothing is drawn.
bool ScreenshotGraphics::RenderText(ITextStyle*, const char*, const IArea*) { return false; }
int32_t ScreenshotGraphics::TextWidth(ITextStyle*, const char*) { return 0; }
