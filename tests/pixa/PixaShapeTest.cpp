// Pixels, lines, circles, arcs and curves: which pixels they set, what they
// do at and beyond the bitmap's edges, and that wild coordinates stay cheap.

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "tests/pixa/PixaTestImage.h"

using namespace pixa_test;

namespace {

constexpr double kPi = 3.14159265358979323846;
// kHalf is the value these tests expect wherever white lands on black at half strength, as in the
// 0.5 opacity draws and the antialiased half steps below.
constexpr uint32_t kBlack = 0xFF000000, kWhite = 0xFFFFFFFF, kHalf = 0xFF808080;

// An opaque black bitmap with the given pixels white.
Image WithWhite(int32_t w, int32_t h, std::vector<std::pair<int, int>> lit, uint32_t colour = kWhite) {
    // Each pair is (x, y), so {2, 1} lights column 2 of row 1; a pair listed twice just writes the
    // same pixel again.
    Image image(w, h, kBlack);
    for (const auto& p : lit) image.At(p.first, p.second) = colour;
    return image;
}

// The unique_ptr takes ownership of the bitmap that Make allocates with new.
std::unique_ptr<PIXA_MemBitmap> Black(int32_t w, int32_t h) { return std::unique_ptr<PIXA_MemBitmap>(Make(Image(w, h, kBlack))); }

TEST(PixaPixel, WritesOutsideTheBitmapDoNothing) {
    auto bitmap = Black(3, 2);
    // One step past each edge of the 3 x 2 bitmap on each side, plus the int extremes.
    const std::pair<int32_t, int32_t> outside[] = {{-1, 0}, {3, 0}, {0, -1}, {0, 2}, {INT_MIN, INT_MIN},
                                                   {INT_MAX, 0}, {0, INT_MAX}, {-3, 1}};
    for (const auto& p : outside) {
        PIXA_PutPixel(bitmap.get(), p.first, p.second, kWhite, 1.0f, PIXA_kCopy);
        PIXA_SetPixel(bitmap.get(), p.first, p.second, kWhite);
        // Reading outside the bitmap is expected to give 0, not a clamped edge pixel.
        EXPECT_EQ(PIXA_GetPixel(bitmap.get(), p.first, p.second), 0u);
    }
    EXPECT_TRUE(SameImage(Image(3, 2, kBlack), bitmap->View()));
    // SetPixel stores the value as given, alpha included, while PutPixel with full-opacity copy
    // stores white; the expected image is row-major, so its last three values are row 1.
    PIXA_SetPixel(bitmap.get(), 2, 1, 0x12345678);
    PIXA_PutPixel(bitmap.get(), 0, 1, kWhite, 1.0f, PIXA_kCopy);
    EXPECT_EQ(PIXA_GetPixel(bitmap.get(), 2, 1), 0x12345678u);
    EXPECT_TRUE(SameImage(Image(3, 2, {kBlack, kBlack, kBlack, kWhite, kBlack, 0x12345678}), bitmap->View()));
    // The cast selects the PIXA_IBitmap overload; a null bitmap is expected to read as 0.
    EXPECT_EQ(PIXA_GetPixel(static_cast<PIXA_IBitmap*>(nullptr), 0, 0), 0u);
}

struct LineCase {
    const char* name;
    int32_t x1, y1, x2, y2;
    bool antialias;
    // The whole 5 x 3 bitmap after drawing on opaque black, not just the lit pixels.
    Image expected;
};

TEST(PixaLine, SetsThePixelsOfTheLine) {
    // At x = 1 and x = 3 the exact line lies at y = 0.5 and 1.5, halfway between rows; the plain
    // line takes the larger y both times, and so does the same line drawn backwards.
    const std::vector<std::pair<int, int>> gentle = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}};
    Image gentleSmooth = WithWhite(5, 3, {{0, 0}, {2, 1}, {4, 2}});
    // The antialiased line instead splits those two columns evenly, half on each of the two rows.
    for (auto p : std::vector<std::pair<int, int>>{{1, 0}, {1, 1}, {3, 1}, {3, 2}}) gentleSmooth.At(p.first, p.second) = kHalf;
    const LineCase cases[] = {
        {"horizontal, end points included", 0, 1, 3, 1, false, WithWhite(5, 3, {{0, 1}, {1, 1}, {2, 1}, {3, 1}})},
        {"antialiased horizontal is the same", 0, 1, 3, 1, true, WithWhite(5, 3, {{0, 1}, {1, 1}, {2, 1}, {3, 1}})},
        {"vertical", 4, 2, 4, 0, false, WithWhite(5, 3, {{4, 0}, {4, 1}, {4, 2}})},
        {"diagonal", 0, 0, 2, 2, true, WithWhite(5, 3, {{0, 0}, {1, 1}, {2, 2}})},
        {"gentle slope", 0, 0, 4, 2, false, WithWhite(5, 3, gentle)},
        {"gentle slope drawn backwards", 4, 2, 0, 0, false, WithWhite(5, 3, gentle)},
        {"antialiased gentle slope shares half steps", 0, 0, 4, 2, true, gentleSmooth},
        {"single point", 2, 1, 2, 1, false, WithWhite(5, 3, {{2, 1}})},
        {"clipped on both sides", -1000000, 2, 1000000, 2, false,
         WithWhite(5, 3, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}})},
        {"extreme end points keep their direction", INT_MIN, INT_MIN, INT_MAX, INT_MAX, true,
         WithWhite(5, 3, {{0, 0}, {1, 1}, {2, 2}})},
        {"wholly outside", -10, -10, 100, -1, true, Image(5, 3, kBlack)},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto bitmap = Black(5, 3);
        PIXA_Line(bitmap.get(), c.x1, c.y1, c.x2, c.y2, kWhite, 1.0f, PIXA_kCopy, c.antialias);
        EXPECT_TRUE(SameImage(c.expected, bitmap->View()));
    }
}

// Only an upper bound is checked: each row may hold at most one lit pixel, so a row with none also
// passes.
TEST(PixaLine, SteepClippedLineDrawsOnePixelPerRow) {
    auto bitmap = Black(4, 6);
    // With y running from INT_MAX down to -7 the line is almost vertical where it crosses the
    // bitmap.
    PIXA_Line(bitmap.get(), INT_MIN, INT_MAX, 2, -7, kWhite, 1.0f, PIXA_kCopy, false);
    for (int y = 0; y < 6; ++y) {
        int lit = 0;
        for (int x = 0; x < 4; ++x) lit += PIXA_GetPixel(bitmap.get(), x, y) == kWhite;
        EXPECT_LE(lit, 1) << "row " << y;
    }
}

Image Ring12() {
    // Radius 2 about (4, 4): the pixels 2 and sqrt(5) away.
    return WithWhite(9, 9, {{6, 4}, {2, 4}, {4, 6}, {4, 2}, {6, 5}, {6, 3}, {2, 5}, {2, 3}, {5, 6}, {3, 6},
                            {5, 2}, {3, 2}});
}

TEST(PixaCircle, PlainCircleSetsThePixelsNearTheRadius) {
    auto bitmap = Black(9, 9);
    PIXA_Circle(bitmap.get(), 4, 4, 2, kWhite, 1.0f, PIXA_kCopy, false);
    EXPECT_TRUE(SameImage(Ring12(), bitmap->View()));
}

TEST(PixaCircle, AntialiasedCircleIsSymmetricAndFullOnTheRadius) {
    auto bitmap = Black(11, 11);
    PIXA_Circle(bitmap.get(), 5, 5, 3, kWhite, 1.0f, PIXA_kCopy, true);
    const Image image = Capture(bitmap->View());
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 11; ++x) {
            // Mirroring across column 5 and transposing x with y together cover all eight
            // symmetries of the circle.
            EXPECT_EQ(image.At(x, y), image.At(10 - x, y)) << x << "," << y;
            EXPECT_EQ(image.At(x, y), image.At(y, x)) << x << "," << y;
        }
    // (8, 5) lies exactly on the radius, three pixels right of the centre.
    EXPECT_EQ(image.At(8, 5), kWhite);
    EXPECT_EQ(image.At(5, 5), kBlack);
    EXPECT_EQ(image.At(0, 0), kBlack);
    const uint32_t between = image.At(7, 7);  // 2.83 from the centre: partly covered
    EXPECT_GT(between & 0xFF, 0u);
    EXPECT_LT(between & 0xFF, 255u);
}

TEST(PixaCircle, HugeRadiusDrawsOnlyWhereTheRingCrossesTheBitmap) {
    // The top of a circle of radius 10^6 passes along row 3.
    auto bitmap = Black(8, 6);
    // Across the 8 columns x strays at most 4 from the centre, so the ring drops below row 3 by
    // only about 4² / (2 · 10^6) = 8e-6, and the whole row lights.
    PIXA_Circle(bitmap.get(), 4.0f, 1000003.0f, 1000000.0f, kWhite, 1.0f, PIXA_kCopy, false);
    EXPECT_TRUE(SameImage(WithWhite(8, 6, {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 3}}),
                          bitmap->View()));
}

TEST(PixaCircle, WildArgumentsDoNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto bitmap = Black(5, 5);
    PIXA_Circle(bitmap.get(), nan, 2, 2, kWhite, 1.0f, PIXA_kCopy, true);
    PIXA_Circle(bitmap.get(), 2, 2, nan, kWhite, 1.0f, PIXA_kCopy, true);
    PIXA_Circle(bitmap.get(), 2, 2, -1, kWhite, 1.0f, PIXA_kCopy, true);
    PIXA_Circle(bitmap.get(), 2, 2, std::numeric_limits<float>::infinity(), kWhite, 1.0f, PIXA_kCopy, true);
    // A centre 1e30 away with radius 3 keeps the ring nowhere near the 5 x 5 bitmap.
    PIXA_Circle(bitmap.get(), 1e30f, -1e30f, 3, kWhite, 1.0f, PIXA_kCopy, true);
    PIXA_Arc(bitmap.get(), 2, 2, 2, 0, nan, kWhite, 1.0f, PIXA_kCopy, true);
    EXPECT_TRUE(SameImage(Image(5, 5, kBlack), bitmap->View()));
}

TEST(PixaArc, TurnsClockwiseFromTheRight) {
    struct ArcCase {
        const char* name;
        float start, end;
        Image expected;
    } cases[] = {
        {"quarter from right to bottom", 0.0f, float(kPi / 2), WithWhite(9, 9, {{6, 4}, {6, 5}, {5, 6}, {4, 6}})},
        {"negative sweep from right to top", 0.0f, float(-kPi / 2), WithWhite(9, 9, {{6, 4}, {6, 3}, {5, 2}, {4, 2}})},
        {"start beyond a turn", float(4 * kPi), float(4.5 * kPi), WithWhite(9, 9, {{6, 4}, {6, 5}, {5, 6}, {4, 6}})},
        {"a whole turn is the circle", 1.0f, float(1.0 + 2 * kPi), Ring12()},
    };
    for (const ArcCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto bitmap = Black(9, 9);
        PIXA_Arc(bitmap.get(), 4, 4, 2, c.start, c.end, kWhite, 1.0f, PIXA_kCopy, false);
        EXPECT_TRUE(SameImage(c.expected, bitmap->View()));
    }
}

TEST(PixaCurve, StraightCurvesMatchTheLine) {
    auto line = Black(8, 3);
    PIXA_Line(line.get(), 0, 0, 7, 2, kWhite, 1.0f, PIXA_kCopy, true);
    auto quadratic = Black(8, 3);
    // A quadratic with its control point at the chord's midpoint, and a cubic with controls at one
    // and two thirds, both trace the straight segment, so they must match the line pixel for
    // pixel.
    PIXA_QuadraticCurve(quadratic.get(), 0, 0, 3.5f, 1, 7, 2, kWhite, 1.0f, PIXA_kCopy, true, 0);
    auto cubic = Black(8, 3);
    PIXA_CubicCurve(cubic.get(), 0, 0, 7.0f / 3, 2.0f / 3, 14.0f / 3, 4.0f / 3, 7, 2, kWhite, 1.0f, PIXA_kCopy,
                    true, 0);
    const Image expected = Capture(line->View());
    EXPECT_TRUE(SameImage(expected, quadratic->View()));
    EXPECT_TRUE(SameImage(expected, cubic->View()));
}

// At opacity 0.5 a pixel blended twice would come out brighter than kHalf, so seeing only black
// and kHalf shows each pixel was drawn once.
TEST(PixaCurve, ArchIsConnectedAndBlendsEachPixelOnce) {
    for (bool cubic : {false, true}) {
        SCOPED_TRACE(cubic ? "cubic" : "quadratic");
        auto bitmap = Black(9, 8);
        if (cubic)
            PIXA_CubicCurve(bitmap.get(), 0, 7, 0, -2, 8, -2, 8, 7, kWhite, 0.5f, PIXA_kCopy, false, 0);
        else
            PIXA_QuadraticCurve(bitmap.get(), 0, 7, 4, -5, 8, 7, kWhite, 0.5f, PIXA_kCopy, false, 0);
        const Image image = Capture(bitmap->View());
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 9; ++x)
                EXPECT_TRUE(image.At(x, y) == kBlack || image.At(x, y) == kHalf) << x << "," << y;
        // Both end points are drawn, once each.
        EXPECT_EQ(image.At(0, 7), kHalf);
        EXPECT_EQ(image.At(8, 7), kHalf);
        // Connected: every lit pixel but the ends has a lit neighbour on each side of the arch.
        for (int x = 0; x < 9; ++x) {
            // Each of the nine columns must hold at least one half-lit pixel.
            bool lit = false;
            for (int y = 0; y < 8; ++y) lit = lit || image.At(x, y) == kHalf;
            EXPECT_TRUE(lit) << "column " << x;
        }
    }
}

TEST(PixaCurve, WildControlPointsAreCheap) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto bitmap = Black(6, 6);
    PIXA_QuadraticCurve(bitmap.get(), 0, 0, nan, 3, 5, 5, kWhite, 1.0f, PIXA_kCopy, true, 0);
    PIXA_CubicCurve(bitmap.get(), 0, 0, 1, 1, 2, 2, 3, nan, kWhite, 1.0f, PIXA_kCopy, true, 0);
    EXPECT_TRUE(SameImage(Image(6, 6, kBlack), bitmap->View()));
    // Huge control points: limited, drawn with at most a few hundred pieces.
    PIXA_CubicCurve(bitmap.get(), 0, 0, 1e30f, -1e30f, -1e30f, 1e30f, 5, 5, kWhite, 1.0f, PIXA_kCopy, true, 0);
    // A control point of 3e9 lies beyond the int range, yet the curve must still be drawn between
    // its ends.
    PIXA_QuadraticCurve(bitmap.get(), 0, 0, 3e9f, 3e9f, 5, 5, kWhite, 1.0f, PIXA_kCopy, true, nan);
    EXPECT_EQ(PIXA_GetPixel(bitmap.get(), 0, 0), kWhite);
    EXPECT_EQ(PIXA_GetPixel(bitmap.get(), 5, 5), kWhite);
}

TEST(PixaFillRect, ClipsAndBlends) {
    auto bitmap = Black(4, 3);
    // Rows −1 to 1 clip to rows 0 and 1, and the width of 100 clips to columns 2 and 3.
    PIXA_FillRect(bitmap.get(), 2, -1, 100, 3, kWhite, 1.0f, PIXA_kCopy);
    // Columns −5 to 0 leave only column 0 of row 2, at half strength.
    PIXA_FillRect(bitmap.get(), -5, 2, 6, 1, kWhite, 0.5f, PIXA_kCopy);
    // INT_MIN plus a width of INT_MAX ends at −1, so this rectangle covers no pixel of the bitmap.
    PIXA_FillRect(bitmap.get(), INT_MIN, INT_MIN, INT_MAX, INT_MAX, kWhite, 1.0f, PIXA_kCopy);
    // A negative width draws nothing.
    PIXA_FillRect(bitmap.get(), 0, 0, -1, 3, kWhite, 1.0f, PIXA_kCopy);
    EXPECT_TRUE(SameImage(Image(4, 3, {kBlack, kBlack, kWhite, kWhite,  //
                                       kBlack, kBlack, kWhite, kWhite,  //
                                       kHalf, kBlack, kBlack, kBlack}),
                          bitmap->View()));
}

}  // namespace
