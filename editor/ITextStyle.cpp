/*
 * Copies the face into a fixed buffer and builds the GDI font from the stored fields. The copy
 * constructor makes its own font rather than sharing the handle, so each style's destructor
 * deletes only its own.
 */
#include "editor/ITextStyle.h"

#include <cstring>

namespace {

void CopyFace(char* out, const char* face) {
    if (face == nullptr) face = ITextStyle::kDefaultFace;
    size_t n = 0;
    // Copying stops at 31 characters so the terminator always fits: a 40-character face keeps its
    // first 31.
    while (n < size_t(ITextStyle::kFaceSize - 1) && face[n] != 0) {
        out[n] = face[n];
        ++n;
    }
    out[n] = 0;
}

}  // namespace

ITextStyle::ITextStyle(const IARGB* colour, const char* face, int32_t size, int32_t style, int32_t align,
                       int32_t orientation)
    : size_(size), colour_(colour ? *colour : IARGB{}), style_(style), align_(align), orientation_(orientation) {
    CopyFace(face_, face);
    MakeFont();
}

ITextStyle::ITextStyle(const ITextStyle& other)
    : size_(other.size_),
      colour_(other.colour_),
      style_(other.style_),
      align_(other.align_),
      orientation_(other.orientation_) {
    CopyFace(face_, other.face_);
    MakeFont();
}

ITextStyle::~ITextStyle() { ReleaseFont(); }

void ITextStyle::MakeFont() {
    // Releasing first lets MakeFont be called again without leaking the previous handle.
    ReleaseFont();
#ifdef _WIN32
    // Escapement and orientation are in tenths of a degree; a failed font
    // leaves the handle null and the device context's own font draws.
    const int32_t tenths = FontEscapement();
    font_ = CreateFontA(size_, 0, tenths, tenths, FontWeight(), FontItalic() ? 1 : 0, 0, 0, 0, 0, 0, 0, 0, face_);
#endif
}

void ITextStyle::ReleaseFont() {
#ifdef _WIN32
    if (font_ != nullptr) DeleteObject(font_);
#endif
    font_ = nullptr;
}
