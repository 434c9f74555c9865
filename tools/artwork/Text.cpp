/*
 * Wraps a FreeType library and one face, loaded from the first path in a fixed list that opens.
 * The face holds a single current pixel size, so Measure, Draw and CentredBaseline each set it
 * before reading metrics. Draw measures the text first to place the pen for the alignment. It then
 * renders each byte's glyph as an 8-bit coverage bitmap and blends it into the canvas.
 */
#include "tools/artwork/Text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace art {

namespace {

const char* const kRegular[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
const char* const kBold[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};

FT_Face AsFace(void* face) { return static_cast<FT_Face>(face); }

}  // namespace

Font::Font(bool bold) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        std::fprintf(stderr, "artwork: FreeType cannot start\n");
        std::exit(1);
    }
    library_ = library;
    FT_Face face = nullptr;
    // Stops at the first path that opens. If none opens, the process exits.
    for (const char* path : bold ? kBold : kRegular)
        if (FT_New_Face(library, path, 0, &face) == 0) break;
    if (face == nullptr) {
        std::fprintf(stderr, "artwork: the DejaVu fonts are missing (Debian package fonts-dejavu-core)\n");
        std::exit(1);
    }
    face_ = face;
}

Font::~Font() {
    if (face_) FT_Done_Face(AsFace(face_));
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

// Advances are in 26.6 fixed point, hence the division by 64. Spacing is added only between
// letters, and bytes whose glyph fails to load add nothing.
float Font::Measure(const std::string& text, int size, float spacing) const {
    FT_Face face = AsFace(face_);
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
    float width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (FT_Load_Char(face, static_cast<unsigned char>(text[i]), FT_LOAD_DEFAULT) != 0) continue;
        width += float(face->glyph->advance.x) / 64.0f;
        if (i + 1 < text.size()) width += spacing;
    }
    return width;
}

void Font::Draw(Canvas* canvas, const std::string& text, float x, float y, int size, const Colour& colour,
                Align align, float spacing) const {
    const float width = Measure(text, size, spacing);
    float pen = align == Align::Left ? x : (align == Align::Centre ? x - width * 0.5f : x - width);
    // A whole-pixel pen keeps the glyph bitmaps aligned to the canvas grid.
    pen = std::round(pen);
    const int baseline = int(std::lround(y));
    FT_Face face = AsFace(face_);
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
    for (unsigned char c : text) {
        if (FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) continue;
        const FT_GlyphSlot glyph = face->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        const int left = int(std::lround(pen)) + glyph->bitmap_left;
        const int top = baseline - glyph->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row)
            for (unsigned col = 0; col < bitmap.width; ++col) {
                // Rows are pitch bytes apart, which may exceed the bitmap's width.
                const float coverage = float(bitmap.buffer[row * unsigned(bitmap.pitch) + col]) / 255.0f;
                if (coverage > 0) canvas->Blend(left + int(col), top + int(row), colour, coverage);
            }
        pen += float(glyph->advance.x) / 64.0f + spacing;
    }
}

// Centres the ascender-plus-descender height in the box. Example: top 0, h 20, ascender 15,
// descender 4 gives 0.5+15=15.5.
float Font::CentredBaseline(float top, float h, int size) const {
    FT_Face face = AsFace(face_);
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
    const float ascender = float(face->size->metrics.ascender) / 64.0f;
    const float descender = float(-face->size->metrics.descender) / 64.0f;
    return top + (h - (ascender + descender)) * 0.5f + ascender;
}

}  // namespace art
