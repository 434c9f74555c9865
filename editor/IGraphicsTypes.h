#pragma once
// Small value types shared by the editor: areas, colours, blends and strips.
// Coordinates are editor pixels, x to the right and y downwards.

#include <cstdint>

class PIXA_IBitmap;

// Integer rectangle; right and bottom lie one past the last pixel. All four
// fields 0 means empty.
struct IArea {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool IsEmpty() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool operator==(const IArea& other) const {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
    bool operator!=(const IArea& other) const { return !(*this == other); }

    // The smallest area holding both; an empty side gives the other one.
    static IArea Union(const IArea& a, const IArea& b);
    // An edge touching a's right or bottom side counts; one touching its left
    // or top side does not. Empty areas never intersect.
    static bool Intersects(const IArea& a, const IArea& b);
    // Empty unless Intersects(a, b).
    static IArea Intersection(const IArea& a, const IArea& b);
};

// Colour, each channel 0..255; drawn as one pixel A<<24 | R<<16 | G<<8 | B.
struct IARGB {
    int32_t A = 255;
    int32_t R = 0;
    int32_t G = 0;
    int32_t B = 0;

    uint32_t Pack() const {
        return uint32_t(A & 0xFF) << 24 | uint32_t(R & 0xFF) << 16 | uint32_t(G & 0xFF) << 8 | uint32_t(B & 0xFF);
    }
    static IARGB Unpack(uint32_t pixel) {
        return IARGB{int32_t(pixel >> 24), int32_t((pixel >> 16) & 0xFF), int32_t((pixel >> 8) & 0xFF),
                     int32_t(pixel & 0xFF)};
    }
    bool operator==(const IARGB& o) const { return A == o.A && R == o.R && G == o.G && B == o.B; }
};

// How a control's pixels combine with what lies below them.
struct IBlend {
    enum Method : int32_t { kNone = 0, kCopy = 1, kAdd = 2, kColorDodge = 3 };
    int32_t method = kNone;
    float weight = 1.0f;  // opacity scale; greyed controls draw with 0.25
};

// A loaded image and how it splits into equal frames. Copied by value; the
// image belongs to the module-wide bitmap store, never to the holder.
struct IBitmapStrip {
    PIXA_IBitmap* image = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t frames = 0;
    int32_t horizontal = 0;  // non-zero: frames side by side; 0: stacked

    // One frame's size (integer division; a count below 1 counts as 1).
    int32_t FrameWidth() const { return horizontal ? width / (frames > 1 ? frames : 1) : width; }
    int32_t FrameHeight() const { return horizontal ? height : height / (frames > 1 ? frames : 1); }
};

// Cache id of a bitmap file name: from 0, id = id * 101 + each byte taken as a
// signed 8-bit number, in wrapping 32-bit arithmetic. Null gives 0.
int32_t BitmapIdForName(const char* name);
