// Text drawn and measured with GDI on the back buffer's device context.
#include <cstring>

#include "editor/IGraphicsWin.h"
#include "pixa/pixa.h"

namespace {

UINT AlignmentFormat(int32_t align) {
    if (align == ITextStyle::kCentre) return DT_CENTER;
    if (align == ITextStyle::kRight) return DT_RIGHT;
    return DT_LEFT;
}

// GDI leaves alpha 0 in the pixels it writes. The back buffer is opaque, and
// the kit's blending reads a transparent pixel as nothing below, so the text's
// pixels get their alpha back before anything is drawn over them.
void MakeTextOpaque(const PIXA_View& view, IArea box) {
    if (!view.IsValid()) return;
    if (box.left < 0) box.left = 0;
    if (box.top < 0) box.top = 0;
    if (box.right > view.width) box.right = view.width;
    if (box.bottom > view.height) box.bottom = view.height;
    for (int32_t y = box.top; y < box.bottom; ++y) {
        uint32_t* row = view.Row(y);
        for (int32_t x = box.left; x < box.right; ++x)
            if ((row[x] >> 24) == 0) row[x] |= 0xFF000000u;
    }
}

// Where a line of text of extent w by h lands in area (DT_SINGLELINE and
// DT_VCENTER, not clipped), widened by a line height for overhangs; the whole
// bitmap for turned text.
IArea TextBox(const ITextStyle& style, const IArea& area, const SIZE& extent, const PIXA_View& view) {
    if (style.Orientation() % 360 != 0) return IArea{0, 0, view.width, view.height};
    int64_t left = area.left;
    if (style.Alignment() == ITextStyle::kCentre) left = (int64_t(area.left) + area.right - extent.cx) / 2;
    if (style.Alignment() == ITextStyle::kRight) left = int64_t(area.right) - extent.cx;
    const int64_t top = (int64_t(area.top) + area.bottom - extent.cy) / 2;
    const int64_t margin = extent.cy;
    auto limit = [](int64_t v) { return int32_t(v < -(1 << 30) ? -(1 << 30) : (v > (1 << 30) ? (1 << 30) : v)); };
    return IArea{limit(left - margin), limit(top - margin), limit(left + extent.cx + margin),
                 limit(top + extent.cy + margin)};
}

}  // namespace

bool IGraphicsWin::RenderText(ITextStyle* style, const char* text, const IArea* area) {
    if (text == nullptr) return true;
    PIXA_SysBitmap* back = BackBuffer();
    HDC device = back ? back->DeviceContext() : nullptr;
    if (style == nullptr || area == nullptr || device == nullptr) return false;
    // A new back buffer (a resize) has a device context of its own, with the
    // default colour again.
    if (device != textColourDevice_) {
        textColourDevice_ = device;
        textColour_ = IARGB{255, 0, 0, 0};
    }
    HGDIOBJ previousFont = style->Font() != nullptr ? SelectObject(device, style->Font()) : nullptr;
    SetBkMode(device, TRANSPARENT);
    const IARGB& colour = style->Colour();
    if (!(colour == textColour_)) {
        SetTextColor(device, RGB(colour.R & 0xFF, colour.G & 0xFF, colour.B & 0xFF));
        textColour_ = colour;
    }
    const UINT format =
        DT_NOPREFIX | DT_NOCLIP | DT_SINGLELINE | DT_VCENTER | AlignmentFormat(style->Alignment());
    RECT rectangle{area->left, area->top, area->right, area->bottom};
    const int length = int(std::strlen(text));
    const int drawn = DrawTextA(device, text, length, &rectangle, format);
    SIZE extent{0, 0};
    GetTextExtentPoint32A(device, text, length, &extent);
    // The style's font never stays selected: it may be deleted before the
    // back buffer is.
    if (previousFont != nullptr) SelectObject(device, previousFont);
    GdiFlush();
    MakeTextOpaque(back->View(), TextBox(*style, *area, extent, back->View()));
    return drawn != 0;
}

int32_t IGraphicsWin::TextWidth(ITextStyle* style, const char* text) {
    if (style == nullptr || text == nullptr) return 0;
    HWND window = window_;
    HDC device = GetDC(window);
    if (device == nullptr) return 0;
    HGDIOBJ previousFont = style->Font() != nullptr ? SelectObject(device, style->Font()) : nullptr;
    SIZE size{0, 0};
    GetTextExtentPoint32A(device, text, int(std::strlen(text)), &size);
    if (previousFont != nullptr) SelectObject(device, previousFont);
    ReleaseDC(window, device);
    return size.cx;
}
