#pragma once
// How a piece of editor text looks: face, size, colour, weight or slant,
// alignment and the angle of its base line, and the GDI font made from them.
// The style owns its font: it is made when the style is built or copied (a
// copy never shares its original's font) and again by every MakeFont, and
// deleted by ReleaseFont and the destructor. Colour and alignment are read
// when the text is drawn (IGraphics::RenderText).
//
// Natively there is no GDI: the font handle stays null and text is measured
// and drawn as nothing.
//
// Threads: GUI thread (built by the layout loader, used while drawing).

#include <cstdint>

#include "editor/IGraphicsTypes.h"
#include "editor/IWindowTypes.h"

class ITextStyle {
public:
    enum Style : int32_t { kNormal = 0, kBold = 1, kItalic = 2 };
    enum Align : int32_t { kLeft = 0, kCentre = 1, kRight = 2 };
    static constexpr int32_t kFaceSize = 32;  // 31 characters and the terminator
    static constexpr const char* kDefaultFace = "Arial";

    // A null colour gives opaque black, a null face "Arial" (a longer face is
    // cut to 31 characters). The font is made at once.
    ITextStyle(const IARGB* colour, const char* face, int32_t size, int32_t style, int32_t align,
               int32_t orientation);
    ITextStyle(const ITextStyle& other);
    ITextStyle& operator=(const ITextStyle&) = delete;
    ~ITextStyle();

    // Replaces the font with one made from the current fields.
    void MakeFont();
    // Deletes the font, if any. The editor never leaves a style's font
    // selected into a device context, so it is always free to go.
    void ReleaseFont();

    const char* Face() const { return face_; }
    int32_t Size() const { return size_; }
    const IARGB& Colour() const { return colour_; }
    int32_t StyleBits() const { return style_; }
    int32_t Alignment() const { return align_; }
    int32_t Orientation() const { return orientation_; }
    HFONT Font() const { return font_; }

    // CreateFontA arguments the fields give: weight 700 for bold, else 0;
    // italic for style 2; escapement and orientation in tenths of a degree.
    int32_t FontWeight() const { return style_ == kBold ? 700 : 0; }
    bool FontItalic() const { return style_ == kItalic; }
    int32_t FontEscapement() const { return orientation_ * 10; }

private:
    char face_[kFaceSize] = {0};
    int32_t size_;
    IARGB colour_;
    int32_t style_;
    int32_t align_;
    int32_t orientation_;
    HFONT font_ = nullptr;
};
