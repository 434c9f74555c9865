// One table of blending cases, each drawn through every call that blends a
// source pixel or colour onto a destination pixel: the same mode, weight and
// source alpha must give the same pixel whichever call draws it.

#include <cmath>
#include <limits>

#include "tests/pixa/PixaTestImage.h"

using namespace pixa_test;

namespace {

// One blending case: dst fills the destination, src is the source pixel or colour, and expected is
// what pixel (1, 1) must become.
struct BlendCase {
    const char* name;
    uint32_t dst, src;
    float weight;
    uint32_t mode;
    uint32_t expected;
};

constexpr uint32_t kSA = PIXA_kSourceAlpha;

// Values are 0xAARRGGBB. Example: copy at weight 0.5 of 0xC8 (200) over 0x64 (100) gives 150
// (0x96), and add of 0xF0 + 0x20 stops at 0xFF.
const BlendCase kCases[] = {
    {"copy writes the source, alpha included", 0xFF102030, 0x80C0D0E0, 1.0f, PIXA_kCopy, 0x80C0D0E0},
    {"copy with source alpha, transparent source leaves D", 0xFF102030, 0x00C0D0E0, 1.0f, kSA, 0xFF102030},
    {"copy with source alpha, opaque source replaces D", 0xFF102030, 0xFFC0D0E0, 1.0f, kSA, 0xFFC0D0E0},
    {"copy at weight 0.25 is opacity 64", 0xFF000000, 0xFFFFFFFF, 0.25f, PIXA_kCopy, 0xFF404040},
    {"greyed control with source alpha is opacity 64", 0xFF000000, 0xFFFFFFFF, 0.25f, kSA, 0xFF404040},
    {"copy at half weight mixes halfway", 0xFF646464, 0xFFC8C8C8, 0.5f, PIXA_kCopy, 0xFF969696},
    {"half source alpha over opaque black", 0xFF000000, 0x80FFFFFF, 1.0f, kSA, 0xFF808080},
    {"half source alpha over transparent takes the source", 0x00000000, 0x80FF0000, 1.0f, kSA, 0x80FF0000},
    // Straight alpha over a see-through D: alpha a = s + d (1 - s), colour
    // (S s + D d (1 - s)) / a. Here a = 0.75 (192), red 2/3 (170), blue 1/3 (85).
    {"half source alpha over half-transparent blue", 0x800000FF, 0x80FF0000, 1.0f, kSA, 0xC0AA0055},
    // s = 0.25: a = 0.625 (160), red 0.4 (102), blue 0.6 (153).
    {"greyed source over half-transparent blue", 0x800000FF, 0xFFFF0000, 0.25f, kSA, 0xA0660099},
    {"weight below 1/256 draws nothing", 0xFF102030, 0xFFFFFFFF, 0.003f, PIXA_kCopy, 0xFF102030},
    {"weight 0 draws nothing", 0xFF102030, 0xFFFFFFFF, 0.0f, kSA, 0xFF102030},
    {"negative weight draws nothing", 0xFF102030, 0xFFFFFFFF, -1.0f, PIXA_kCopy, 0xFF102030},
    {"NaN weight draws nothing", 0xFF102030, 0xFFFFFFFF, std::numeric_limits<float>::quiet_NaN(), PIXA_kCopy,
     0xFF102030},
    {"weight above 1 is full", 0xFF102030, 0xFF405060, 3.0f, PIXA_kCopy, 0xFF405060},
    {"add sums every channel", 0x10203040, 0x01020304, 1.0f, PIXA_kAdd, 0x11223344},
    {"add with source alpha limits at 255", 0xFFF0F0F0, 0xFF202020, 1.0f, PIXA_kAdd | kSA, 0xFFFFFFFF},
    {"add limits each channel on its own", 0xFFF00010, 0xFF20F010, 1.0f, PIXA_kAdd | kSA, 0xFFFFF020},
    {"add with transparent source leaves D", 0xFF646464, 0x00FFFFFF, 1.0f, PIXA_kAdd | kSA, 0xFF646464},
    {"add at half weight", 0xFF646464, 0xFF646464, 0.5f, PIXA_kAdd | kSA, 0xFF969696},
    // 255 * 100 / 155 = 164.5, truncated.
    {"colour dodge brightens", 0xFF646464, 0xFF646464, 1.0f, PIXA_kColourDodge | kSA, 0xFFA4A4A4},
    {"colour dodge with black is no change", 0xFF808080, 0xFF000000, 1.0f, PIXA_kColourDodge | kSA, 0xFF808080},
    {"colour dodge with white is white", 0xFF000000, 0xFFFFFFFF, 1.0f, PIXA_kColourDodge | kSA, 0xFFFFFFFF},
    {"bilinear flag alone still copies", 0xFF102030, 0x80C0D0E0, 1.0f, PIXA_kCopy | PIXA_kBilinear, 0x80C0D0E0},
    {"unknown operation draws nothing", 0xFF102030, 0xFFFFFFFF, 1.0f, 3u | kSA, 0xFF102030},
};

// Each way of putting one source pixel onto one destination pixel.
enum class Call { Blit, ScaledNearest, ScaledBilinear, Rotated, PutPixel, FillRect, Line, AntialiasedLine };

// Lists all eight calls, so each case is drawn by every one.
const Call kCalls[] = {Call::Blit,     Call::ScaledNearest, Call::ScaledBilinear, Call::Rotated,
                       Call::PutPixel, Call::FillRect,      Call::Line,           Call::AntialiasedLine};

// Labels for SCOPED_TRACE; "?" covers values outside the enum.
const char* CallName(Call call) {
    switch (call) {
    case Call::Blit: return "blit";
    case Call::ScaledNearest: return "scaled blit";
    case Call::ScaledBilinear: return "bilinear scaled blit";
    case Call::Rotated: return "rotated blit";
    case Call::PutPixel: return "put pixel";
    case Call::FillRect: return "filled rectangle";
    case Call::Line: return "line";
    case Call::AntialiasedLine: return "antialiased line";
    }
    return "?";
}

// Draws with the call onto a 2 x 2 destination of case.dst, touching only
// pixel (1, 1); the others must stay as they were.
void Draw(Call call, PIXA_MemBitmap& dst, PIXA_MemBitmap& src, const BlendCase& c) {
    // Each call copies the single source pixel (0, 0), or c.src, onto (1, 1) only.
    const float w = c.weight;
    switch (call) {
    case Call::Blit: PIXA_Blit(&dst, &src, 1, 1, 0, 0, 1, 1, w, c.mode); break;
    case Call::ScaledNearest:
        // The bilinear flag is cleared here and forced on in the next call, so both sampling paths
        // see every mode.
        PIXA_ScaledBlit(&dst, &src, 1, 1, 1, 1, 0, 0, 1, 1, w, c.mode & ~PIXA_kBilinear);
        break;
    case Call::ScaledBilinear:
        PIXA_ScaledBlit(&dst, &src, 1, 1, 1, 1, 0, 0, 1, 1, w, c.mode | PIXA_kBilinear);
        break;
    case Call::Rotated:
        PIXA_RotatedBlit(&dst, &src, 1, 1, 1, 1, 0, 0, 1, 1, 0.0f, true, w, c.mode, 0, 0);
        break;
    case Call::PutPixel: PIXA_PutPixel(&dst, 1, 1, c.src, w, c.mode); break;
    case Call::FillRect: PIXA_FillRect(&dst, 1, 1, 1, 1, c.src, w, c.mode); break;
    // A line whose start and end are both (1, 1) covers just that pixel.
    case Call::Line: PIXA_Line(&dst, 1, 1, 1, 1, c.src, w, c.mode, false); break;
    case Call::AntialiasedLine: PIXA_Line(&dst, 1, 1, 1, 1, c.src, w, c.mode, true); break;
    }
}

TEST(PixaBlend, EveryCaseThroughEveryCall) {
    for (const BlendCase& c : kCases) {
        for (Call call : kCalls) {
            SCOPED_TRACE(std::string(c.name) + " / " + CallName(call));
            PIXA_MemBitmap dst(2, 2);
            // Fills the whole 2 x 2 destination with c.dst before drawing.
            PIXA_MaskedClear(&dst, 0, 0, 2, 2, 0, c.dst);
            PIXA_MemBitmap src(1, 1);
            PIXA_SetPixel(&src, 0, 0, c.src);
            Draw(call, dst, src, c);
            // Pixels in row order: the three untouched pixels keep c.dst, and only (1, 1) takes
            // the expected value.
            EXPECT_TRUE(SameImage(Image(2, 2, {c.dst, c.dst, c.dst, c.expected}), dst.View()));
        }
    }
}

TEST(PixaBlend, OpacityIsTruncatedWeightTimes256) {
    // Opacity is weight × 256, truncated and limited to 0..256: 0.999 gives 255.744, hence 255.
    EXPECT_EQ(PIXA_Opacity(1.0f), 256);
    EXPECT_EQ(PIXA_Opacity(0.25f), 64);
    EXPECT_EQ(PIXA_Opacity(0.999f), 255);
    EXPECT_EQ(PIXA_Opacity(1.0f / 256.0f), 1);
    // 0.0039 × 256 = 0.998 truncates to 0, which is why weight 0.003 in the table draws nothing.
    EXPECT_EQ(PIXA_Opacity(0.0039f), 0);
    EXPECT_EQ(PIXA_Opacity(7.0f), 256);
    EXPECT_EQ(PIXA_Opacity(-0.5f), 0);
    // NaN counts as no opacity; infinity is limited to full.
    EXPECT_EQ(PIXA_Opacity(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(PIXA_Opacity(std::numeric_limits<float>::infinity()), 256);
}

}  // namespace
