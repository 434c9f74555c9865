#pragma once
// Text for the artwork generator through FreeType, with the DejaVu fonts of
// Debian's fonts-dejavu-core package: grey-scale antialiased glyphs,
// kerning-free, with optional letter spacing.

#include <string>

#include "tools/artwork/Canvas.h"

namespace art {

enum class Align { Left, Centre, Right };

class Font {
public:
    // Loads the first of the DejaVu files that exists; bold picks the bold
    // face. Exits the program with a message when none can be loaded.
    explicit Font(bool bold);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Width in pixels of text at size (pixels per em) with extra spacing
    // between letters.
    float Measure(const std::string& text, int size, float spacing = 0) const;
    // Draws text with its base line at y; x is the left end, the centre or
    // the right end as align says.
    void Draw(Canvas* canvas, const std::string& text, float x, float y, int size, const Colour& colour,
              Align align = Align::Left, float spacing = 0) const;
    // Font sizes as the text controls give them (cell height, as GDI takes a
    // positive height) drawn with the base line placed for a box of height h
    // whose top is top: vertically centred.
    float CentredBaseline(float top, float h, int size) const;

private:
    void* library_ = nullptr;
    void* face_ = nullptr;
};

}  // namespace art
