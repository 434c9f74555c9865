// Raster drawing operations, pixel-exact on tiny bitmaps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "editor/IGraphicsRaster.h"
#include "pixa/pixa.h"
#include "tests/support/TestGraphics.h"
#include "tests/support/TestPlug.h"

namespace {

// Pixels are packed alpha, red, green, blue from the top byte down, as the WritePixel case with
// IARGB{0, 1, 2, 3} reading 0x00010203 shows. The background's channels are the base for the blend
// results worked out below.
constexpr uint32_t kBackground = 0xFF204060;
constexpr int32_t kSize = 16;

// A strip over an image the test owns (outside the module-wide store).
struct OwnStrip {
    // Pixels are read row-major, so the vector must hold width * height entries. Frames are split
    // out of the same image by IBitmapStrip.
    OwnStrip(int32_t width, int32_t height, const std::vector<uint32_t>& pixels, int32_t frames = 1)
        : image(new PIXA_MemBitmap(width, height)) {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) PIXA_SetPixel(image.get(), x, y, pixels[size_t(y * width + x)]);
        // The strip points into image, so image must outlive it; both are members, destroyed
        // together.
        strip = IBitmapStrip{image.get(), width, height, frames, 0};
    }
    std::unique_ptr<PIXA_MemBitmap> image;
    IBitmapStrip strip;
};

class RasterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Surfaces are created before Fill, since SurfaceBits is null until they exist.
        graphics.CreateSurfaces();
        Fill(kBackground);
        // The draw area starts as the whole surface, so clipping only comes into play where a test
        // narrows it.
        SetDrawArea(IArea{0, 0, kSize, kSize});
    }
    void Fill(uint32_t pixel) {
        uint32_t* bits = graphics.SurfaceBits();
        for (int32_t i = 0; i < kSize * kSize; ++i) bits[i] = pixel;
    }
    // The draw area is what the current redraw covers.
    void SetDrawArea(const IArea& area) { graphics.RedrawArea(&area); }
    // Rows are kSize apart, which holds for this fixture's kSize by kSize surface only.
    uint32_t Pixel(int32_t x, int32_t y) { return graphics.SurfaceBits()[y * kSize + x]; }
    // Counting the pixels that differ from one value checks that nothing was drawn outside the
    // expected pixels.
    int32_t CountNot(uint32_t pixel) {
        int32_t count = 0;
        for (int32_t i = 0; i < kSize * kSize; ++i) count += graphics.SurfaceBits()[i] != pixel;
        return count;
    }

    // plug is declared first so it is constructed before graphics, which takes its address.
    TestPlug plug{1};
    TestGraphics graphics{&plug, kSize, kSize};
};

TEST(KitModeTest, BlendMethodsMapToModeWords) {
    const struct {
        int32_t method;
        uint32_t mode;
    } cases[] = {{IBlend::kCopy, 0x0}, {IBlend::kAdd, 0x10001}, {IBlend::kColorDodge, 0x10002},
                 {IBlend::kNone, 0x10000}, {7, 0x10000}, {-1, 0x10000}};
    // kNone and the unknown methods 7 and -1 all map to the same word as a null blend. The weight
    // passes through unchanged, and a null blend weighs 1.0.
    for (const auto& c : cases) {
        const IBlend blend{c.method, 0.5f};
        EXPECT_EQ(IGraphicsRaster::KitMode(&blend), c.mode) << c.method;
        EXPECT_FLOAT_EQ(IGraphicsRaster::KitWeight(&blend), 0.5f);
    }
    EXPECT_EQ(IGraphicsRaster::KitMode(nullptr), 0x10000u);
    EXPECT_FLOAT_EQ(IGraphicsRaster::KitWeight(nullptr), 1.0f);
}

// --- One table: (operation, blend method, weight, source pixel) ---

enum class Operation { Strip, Fill, Point };

// One row of the blend table. nullBlend passes no blend at all instead of {method, weight}.
struct BlendCase {
    int32_t method;
    float weight;
    uint32_t source;
    uint32_t expected;  // over kBackground
    bool nullBlend;
};

// Worked results over 0x204060: at weight 0.25 the opacity is 64 of 256, so red goes from 0x20 to
// 0x20 + (0xC0 - 0x20) / 4 = 0x48, green to 0x50 and blue to 0x58. Add gives 0x20 + 0x60 = 0x80 in
// each channel. Colour dodge with 0x80 divides each channel by half its range: 0x20 becomes 0x40,
// 0x40 becomes 0x80 and 0x60 becomes 0xC0. A weight of 1/512 rounds to opacity 0 and leaves the
// background.
const BlendCase kBlendCases[] = {
    {IBlend::kCopy, 1.0f, 0x80C08040, 0x80C08040, false},   // copy writes alpha too
    {IBlend::kNone, 1.0f, 0x00C08040, kBackground, false},  // transparent source: unchanged
    {IBlend::kNone, 1.0f, 0xFFC08040, 0xFFC08040, false},
    {IBlend::kNone, 1.0f, 0xFFC08040, 0xFFC08040, true},    // no blend = none at 1.0
    {IBlend::kNone, 0.25f, 0xFFC08040, 0xFF485058, false},  // greyed: opacity 64 of 256
    {IBlend::kCopy, 0.25f, 0xFFC08040, 0xFF485058, false},
    {IBlend::kAdd, 1.0f, 0xFF604020, 0xFF808080, false},
    {IBlend::kAdd, 1.0f, 0x00604020, kBackground, false},   // add uses the source alpha
    {IBlend::kColorDodge, 1.0f, 0xFF808080, 0xFF4080C0, false},
    {IBlend::kCopy, 0.0f, 0xFFC08040, kBackground, false},
    {IBlend::kCopy, 1.0f / 512.0f, 0xFFC08040, kBackground, false},  // below 1/256
};

TEST_F(RasterTest, BlendTableForStripsFillsAndPoints) {
    for (Operation operation : {Operation::Strip, Operation::Fill, Operation::Point}) {
        for (const BlendCase& c : kBlendCases) {
            // Each case starts from a clean background, so a leftover from the previous case
            // cannot pass for a result.
            Fill(kBackground);
            const IBlend blend{c.method, c.weight};
            const IBlend* use = c.nullBlend ? nullptr : &blend;
            const IARGB colour = IARGB::Unpack(c.source);
            // Areas end before their right and bottom edges: {3, 4, 5, 5} covers exactly (3, 4)
            // and (4, 4), the same two pixels the points plot.
            const IArea target{3, 4, 5, 5};
            switch (operation) {
                case Operation::Strip: {
                    // The strip is two pixels wide to match the target, so each source pixel lands
                    // once.
                    OwnStrip strip(2, 1, {c.source, c.source});
                    EXPECT_TRUE(graphics.DrawStrip(&strip.strip, &target, 0, 0, use));
                    break;
                }
                case Operation::Fill:
                    EXPECT_TRUE(graphics.FillArea(&colour, &target, use));
                    break;
                case Operation::Point:
                    EXPECT_TRUE(graphics.PlotPoint(&colour, 3.0f, 4.0f, use, false));
                    EXPECT_TRUE(graphics.PlotPoint(&colour, 4.0f, 4.0f, use, false));
                    break;
            }
            const int operationIndex = int(operation);
            EXPECT_EQ(Pixel(3, 4), c.expected) << "operation " << operationIndex << " method " << c.method
                                               << " weight " << c.weight << " source " << std::hex << c.source;
            EXPECT_EQ(Pixel(4, 4), c.expected);
            // Either both pixels changed or neither did.
            EXPECT_EQ(CountNot(kBackground), c.expected == kBackground ? 0 : 2);
        }
    }
}

// --- Strips ---

TEST_F(RasterTest, DrawStripClipsToTheDrawAreaAndTakesTheMatchingSourcePart) {
    // The pixel values 1 to 4 identify which source column lands in each destination pixel.
    OwnStrip strip(4, 1, {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004});
    // With the draw area starting at x = 2, columns 0 and 1 are clipped. Columns 2 and 3 receive
    // source columns 3 and 4, so the source is cut along with the destination instead of being
    // shifted.
    SetDrawArea(IArea{2, 0, kSize, kSize});
    const IBlend copy{IBlend::kCopy, 1.0f};
    const IArea destination{0, 0, 4, 1};
    graphics.DrawStrip(&strip.strip, &destination, 0, 0, &copy);
    EXPECT_EQ(Pixel(0, 0), kBackground);
    EXPECT_EQ(Pixel(1, 0), kBackground);
    EXPECT_EQ(Pixel(2, 0), 0xFF000003u);
    EXPECT_EQ(Pixel(3, 0), 0xFF000004u);

    Fill(kBackground);
    // An empty draw area lets nothing through.
    SetDrawArea(IArea{});
    graphics.DrawStrip(&strip.strip, &destination, 0, 0, &copy);
    EXPECT_EQ(CountNot(kBackground), 0);
}

TEST_F(RasterTest, StripFramesPickTheirRowsAndAFramePastTheEndDrawsNothing) {
    // The strip is 1 wide and 3 tall with 3 frames, so each frame is one row.
    OwnStrip strip(1, 3, {0xFF0000AA, 0xFF0000BB, 0xFF0000CC}, 3);
    const IBlend copy{IBlend::kCopy, 1.0f};
    const IArea destination{5, 5, 6, 6};
    for (int32_t frame : {1, 2, 3}) {
        IGraphics::DrawStripFrame(frame, &graphics, &strip.strip, &destination, &copy);
        // Frames count from 1: frame 1 gives 0xAA, frame 2 gives 0xAA + 0x11 = 0xBB and frame 3
        // gives 0xCC.
        EXPECT_EQ(Pixel(5, 5), 0xFF0000AAu + 0x11u * uint32_t(frame - 1));
    }
    Fill(kBackground);
    IGraphics::DrawStripFrame(4, &graphics, &strip.strip, &destination, &copy);
    // INT32_MAX checks that a frame far past the end also draws nothing.
    IGraphics::DrawStripFrame(INT32_MAX, &graphics, &strip.strip, &destination, &copy);
    EXPECT_EQ(CountNot(kBackground), 0);
}

// A 4 x 4 strip drawn about (8, 8) covers (6, 6)..(9, 9); it turns about
// (8, 8 + y offset). One red pixel of the strip marks where it lands: turns
// by whole quarters move it exactly, others leave it brightest there.
struct RotatedStripCase {
    const char* name;
    double angle;
    int32_t yOffset;
    int32_t markerX, markerY;      // in the strip
    int32_t expectedX, expectedY;  // in the back buffer
    bool exact;
};

constexpr double kPi = 3.14159265358979323846;

// Worked cases: unturned, strip pixel (1, 0) lands at (6 + 1, 6 + 0) = (7, 6). A quarter turn
// clockwise takes the top row to the right column, so (1, 0) becomes (3, 1), which is (9, 7) in
// the buffer. A half turn takes (0, 0) to (3, 3), which is (9, 9).
const RotatedStripCase kRotatedStripCases[] = {
    {"no turn", 0.0, 0, 1, 0, 7, 6, true},
    {"no turn, top-left corner", 0.0, 0, 0, 0, 6, 6, true},
    {"half turn, top-left corner", kPi, 0, 0, 0, 9, 9, true},
    {"a y offset alone moves nothing", 0.0, 3, 1, 0, 7, 6, true},
    {"quarter turn clockwise", kPi / 2, 0, 1, 0, 9, 7, true},
    {"quarter turn about a point one lower", kPi / 2, 1, 1, 2, 8, 8, true},
    {"quarter turn about a point two lower", kPi / 2, 2, 1, 3, 8, 9, true},
    {"quarter turn back about a point one lower", -kPi / 2, 1, 3, 3, 8, 7, true},
    {"half turn about a point one lower", kPi, 1, 0, 3, 9, 8, true},
    {"half turn about a point one higher", kPi, -1, 3, 0, 6, 7, true},
    {"three quarters about a point one higher", 3 * kPi / 2, -1, 0, 0, 7, 8, true},
    {"an eighth about a point one lower", kPi / 4, 1, 2, 1, 9, 8, false},
    {"a sixth about a point one higher", kPi / 3, -1, 1, 1, 7, 6, false},
};

TEST_F(RasterTest, RotatedStripTurnsAboutItsCentreMovedByTheYOffset) {
    for (const RotatedStripCase& c : kRotatedStripCases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> pixels(16, 0xFF000000);
        pixels[size_t(c.markerY * 4 + c.markerX)] = 0xFFFF0000;
        // Each case builds its own strip, so only one marker exists per run.
        OwnStrip strip(4, 4, pixels);
        Fill(kBackground);
        const IBlend copy{IBlend::kCopy, 1.0f};
        EXPECT_TRUE(graphics.DrawStripRotated(&strip.strip, 8, 8, c.angle, c.yOffset, &copy));
        int32_t brightestX = -1, brightestY = -1;
        uint32_t brightest = 0;
        for (int32_t y = 0; y < kSize; ++y)
            for (int32_t x = 0; x < kSize; ++x) {
                // Background pixels count as no red, because the background's own red channel of
                // 0x20 could otherwise outshine dim blended pixels in the search.
                const uint32_t red = Pixel(x, y) == kBackground ? 0 : (Pixel(x, y) >> 16) & 0xFF;
                if (red > brightest) brightest = red, brightestX = x, brightestY = y;
            }
        EXPECT_EQ(brightestX, c.expectedX);
        EXPECT_EQ(brightestY, c.expectedY);
        // Whole-quarter turns must move the marker without blending: it stays pure red, and no
        // other pixel is pure red.
        if (c.exact) {
            EXPECT_EQ(Pixel(c.expectedX, c.expectedY), 0xFFFF0000u);
            int32_t reds = 0;
            for (int32_t i = 0; i < kSize * kSize; ++i) reds += graphics.SurfaceBits()[i] == 0xFFFF0000u;
            EXPECT_EQ(reds, 1);
        }
        // Nothing is drawn outside the strip's rectangle.
        for (int32_t y = 0; y < kSize; ++y)
            for (int32_t x = 0; x < kSize; ++x)
                if (x < 6 || x > 9 || y < 6 || y > 9) {
                    EXPECT_EQ(Pixel(x, y), kBackground) << x << ", " << y;
                }
    }
}

// Only the base is opaque; the mask and the top are clear apart from one pixel each.
TEST_F(RasterTest, MaskedRotationTurnsMaskAndTopAboutTheBase) {
    std::vector<uint32_t> basePixels(16, 0xFF202020);
    std::vector<uint32_t> maskPixels(16, 0x00000000);
    std::vector<uint32_t> topPixels(16, 0x00000000);
    maskPixels[0 * 4 + 1] = 0xFF404040;  // light at (1, 0)
    topPixels[3 * 4 + 2] = 0xFFFF0000;   // red at (2, 3)
    OwnStrip base(4, 4, basePixels), mask(4, 4, maskPixels), top(4, 4, topPixels);
    // The white fill shows that only the lit mask pixel and the top's red pixel change the buffer.
    // The opaque base leaves every other pixel white.
    Fill(0xFFFFFFFF);
    // A quarter turn clockwise: (1, 0) goes to (3, 1), (2, 3) to (0, 2).
    EXPECT_TRUE(graphics.DrawMaskedRotation(&base.strip, &mask.strip, &top.strip, 5, 6, 90.0, nullptr));
    EXPECT_EQ(Pixel(5 + 3, 6 + 1), 0xFF606060u);  // base colour plus the light
    EXPECT_EQ(Pixel(5 + 0, 6 + 2), 0xFFFF0000u);
    EXPECT_EQ(Pixel(5 + 1, 6 + 0), 0xFFFFFFFFu);  // the light is no longer here
    EXPECT_EQ(CountNot(0xFFFFFFFF), 2);
    // The scratch bitmap took the base's size.
    EXPECT_EQ(graphics.ScratchBitmap()->Width(), 4);
}

TEST_F(RasterTest, MaskedRotationOfAnOddWidthTurnsHalfAPixelLeftOfCentre) {
    std::vector<uint32_t> basePixels(25, 0xFF000000);
    std::vector<uint32_t> topPixels(25, 0x00000000);
    std::vector<uint32_t> maskPixels(25, 0x00000000);
    // The red pixel sits at column 2, row 0; a half turn takes it to the bottom row, row 4.
    topPixels[0 * 5 + 2] = 0xFFFF0000;  // top middle
    OwnStrip base(5, 5, basePixels), mask(5, 5, maskPixels), top(5, 5, topPixels);
    Fill(0xFFFFFFFF);
    graphics.DrawMaskedRotation(&base.strip, &mask.strip, &top.strip, 0, 0, 180.0, nullptr);
    // About x = 2.0 rather than 2.5, a half turn moves column 2 to column 1.
    EXPECT_EQ(Pixel(1, 4), 0xFFFF0000u);
    EXPECT_EQ(CountNot(0xFFFFFFFF), 1);
}

TEST_F(RasterTest, MaskedRotationClipsToTheDrawArea) {
    std::vector<uint32_t> opaque(16, 0xFF112233);
    std::vector<uint32_t> clear(16, 0x00000000);
    // The base and mask are clear and the top is opaque, so the drawn pixels come from the top
    // alone.
    OwnStrip base(4, 4, clear), mask(4, 4, clear), top(4, 4, opaque);
    // The draw area ends at x = 6 and the strip starts at x = 4, so only columns 4 and 5 of its
    // four rows are drawn: 2 * 4 = 8 pixels.
    SetDrawArea(IArea{0, 0, 6, 16});
    graphics.DrawMaskedRotation(&base.strip, &mask.strip, &top.strip, 4, 0, 0.0, nullptr);
    EXPECT_EQ(Pixel(5, 0), 0xFF112233u);
    EXPECT_EQ(Pixel(6, 0), kBackground);
    EXPECT_EQ(CountNot(kBackground), 2 * 4);
}

TEST_F(RasterTest, MaskedRotationsOfTwoSizesShareTheScratchBitmapWithoutReallocating) {
    // Two knobs of one editor, 5 x 5 and 4 x 4, redrawn in turn.
    std::vector<uint32_t> bigPixels(25), smallPixels(16);
    // Every pixel differs, so any leftover of the large knob inside the small one's area would
    // show as a mismatch.
    for (size_t i = 0; i < bigPixels.size(); ++i) bigPixels[i] = 0xFF000000u | uint32_t(i * 0x0A0503);
    for (size_t i = 0; i < smallPixels.size(); ++i) smallPixels[i] = 0xC0000000u | uint32_t(i * 0x030A05);
    OwnStrip big(5, 5, bigPixels), small(4, 4, smallPixels);
    std::vector<uint32_t> light(16, 0x00000000);
    light[1] = 0xFF404040;
    OwnStrip smallMask(4, 4, light), smallTop(4, 4, std::vector<uint32_t>(16, 0x00000000));
    OwnStrip bigMask(5, 5, std::vector<uint32_t>(25, 0x20101010)), bigTop(5, 5, bigPixels);

    // A separate graphics object draws the small knob alone, to give the image the shared scratch
    // bitmap must reproduce.
    TestGraphics fresh(&plug, kSize, kSize);
    fresh.CreateSurfaces();
    for (int32_t i = 0; i < kSize * kSize; ++i) fresh.SurfaceBits()[i] = kBackground;
    const IArea all{0, 0, kSize, kSize};
    fresh.RedrawArea(&all);
    fresh.DrawMaskedRotation(&small.strip, &smallMask.strip, &smallTop.strip, 8, 8, 30.0, nullptr);

    for (int round = 0; round < 3; ++round) {
        Fill(kBackground);
        EXPECT_TRUE(graphics.DrawMaskedRotation(&big.strip, &bigMask.strip, &bigTop.strip, 0, 0, 30.0, nullptr));
        // The small knob is drawn after the large one each round, so it always reuses a scratch
        // bitmap sized for 5 x 5.
        EXPECT_TRUE(graphics.DrawMaskedRotation(&small.strip, &smallMask.strip, &smallTop.strip, 8, 8, 30.0, nullptr));
        // It kept the larger size: no memory was given back and taken again.
        EXPECT_EQ(graphics.ScratchBitmap()->Width(), 5);
        EXPECT_EQ(graphics.ScratchBitmap()->Height(), 5);
    }
    // The small knob is what a fresh editor draws: nothing of the large one shows.
    for (int32_t y = 8; y < 12; ++y)
        for (int32_t x = 8; x < 12; ++x)
            EXPECT_EQ(Pixel(x, y), fresh.SurfaceBits()[y * kSize + x]) << x << ", " << y;
}

// --- Pixels ---

TEST_F(RasterTest, PointsRoundToTheNearestPixelAndBadCoordinatesDrawNothing) {
    const IARGB red{255, 255, 0, 0};
    // 10.5 rounds up to column 11, and 3.49 rounds down to row 3.
    graphics.PlotPoint(&red, 10.5f, 3.49f, nullptr, false);
    EXPECT_EQ(Pixel(11, 3), 0xFFFF0000u);
    EXPECT_EQ(CountNot(kBackground), 1);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = 1e30f;
    // NaN, coordinates far out of range and points just outside the surface draw nothing.
    graphics.PlotPoint(&red, nan, 3.0f, nullptr, false);
    graphics.PlotPoint(&red, huge, -huge, nullptr, false);
    graphics.PlotPoint(&red, -1.0f, 20.0f, nullptr, false);
    EXPECT_EQ(CountNot(kBackground), 1);
}

TEST_F(RasterTest, WritePixelStoresExactlyInsideAndNothingOutside) {
    // Alpha 0 is stored as given; WritePixel does not blend.
    const IARGB seeThrough{0, 1, 2, 3};
    EXPECT_TRUE(graphics.WritePixel(&seeThrough, 2, 3));
    EXPECT_EQ(Pixel(2, 3), 0x00010203u);
    // Each coordinate just outside the surface is dropped without writing.
    graphics.WritePixel(&seeThrough, -1, 0);
    graphics.WritePixel(&seeThrough, kSize, 0);
    graphics.WritePixel(&seeThrough, 0, kSize);
    EXPECT_EQ(CountNot(kBackground), 1);
}

TEST_F(RasterTest, ReadPixelUnpacksAndIsZeroOutside) {
    const IARGB colour{0x12, 0x34, 0x56, 0x78};
    graphics.WritePixel(&colour, 1, 1);
    EXPECT_EQ(graphics.ReadPixel(1, 1), colour);
    // Pixels outside the surface read as all zero channels.
    EXPECT_EQ(graphics.ReadPixel(-1, 0), (IARGB{0, 0, 0, 0}));
    EXPECT_EQ(graphics.ReadPixel(0, kSize), (IARGB{0, 0, 0, 0}));
}

// --- Lines and shapes ---

TEST_F(RasterTest, VerticalAndHorizontalLinesClampThenFillInclusive) {
    const IARGB red{255, 255, 0, 0};
    // Arguments are column, first row and last row; a first row past the last draws nothing.
    graphics.VerticalLine(&red, -5, 10, 2);  // reversed: nothing
    EXPECT_EQ(CountNot(kBackground), 0);
    // Column -5 is clamped to column 0, and rows 2..10 inclusive give 9 pixels.
    graphics.VerticalLine(&red, -5, 2, 10);
    for (int32_t y = 0; y < kSize; ++y) EXPECT_EQ(Pixel(0, y), (y >= 2 && y <= 10) ? 0xFFFF0000u : kBackground);
    EXPECT_EQ(CountNot(kBackground), 9);

    Fill(kBackground);
    graphics.HorizontalLine(&red, 1000, 12, 400);  // clamped to the last row, columns 12..15
    for (int32_t x = 0; x < kSize; ++x) EXPECT_EQ(Pixel(x, kSize - 1), x >= 12 ? 0xFFFF0000u : kBackground);
    EXPECT_EQ(CountNot(kBackground), 4);
}

TEST_F(RasterTest, StrokeLineIgnoresTheBlendAndClampsHugeCoordinates) {
    const IARGB clearRed{0, 255, 0, 0};
    const IBlend copy{IBlend::kCopy, 1.0f};
    // The copy blend is ignored, so alpha 0 leaves every pixel unchanged.
    graphics.StrokeLine(&clearRed, 0.0f, 5.0f, 15.0f, 5.0f, &copy, false);  // drawn with source alpha
    EXPECT_EQ(CountNot(kBackground), 0);

    const IARGB red{255, 255, 0, 0};
    graphics.StrokeLine(&red, -1e30f, 7.9f, 1e30f, 7.9f, nullptr, false);  // truncated to row 7
    for (int32_t x = 0; x < kSize; ++x) EXPECT_EQ(Pixel(x, 7), 0xFFFF0000u);
    EXPECT_EQ(CountNot(kBackground), kSize);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN coordinate stops the line before any pixel is drawn.
    graphics.StrokeLine(&red, nan, 0.0f, 15.0f, 0.0f, nullptr, true);
    EXPECT_EQ(CountNot(kBackground), kSize);
}

TEST_F(RasterTest, StrokeLineBlendedDrawsIntoTheStripNotTheBackBuffer) {
    OwnStrip strip(4, 4, std::vector<uint32_t>(16, 0xFF000000));
    const IARGB white{255, 255, 255, 255};
    // The line goes into the strip's own image; the back buffer stays untouched.
    EXPECT_TRUE(graphics.StrokeLineBlended(&strip.strip, &white, 0.0f, 1.0f, 3.0f, 1.0f, nullptr, false));
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(PIXA_GetPixel(strip.image.get(), x, 1), 0xFFFFFFFFu);
    EXPECT_EQ(PIXA_GetPixel(strip.image.get(), 0, 0), 0xFF000000u);
    EXPECT_EQ(CountNot(kBackground), 0);
}

TEST_F(RasterTest, FillAreaClipsAndAnEmptyOrReversedAreaDrawsNothing) {
    const IARGB red{255, 255, 0, 0};
    const IArea partly{14, 14, 20, 20};
    // {14, 14, 20, 20} clips to columns and rows 14..15, which is 4 pixels.
    graphics.FillArea(&red, &partly, nullptr);
    EXPECT_EQ(CountNot(kBackground), 4);
    const IArea reversed{10, 10, 5, 5};
    graphics.FillArea(&red, &reversed, nullptr);
    const IArea huge{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    // An area spanning the full int32 range is expected to draw nothing, unlike the ±100 area used
    // in the resize test.
    graphics.FillArea(&red, &huge, nullptr);
    EXPECT_EQ(CountNot(kBackground), 4);
}

TEST_F(RasterTest, CirclesArcsAndCurvesLandWhereTheirArgumentsSay) {
    const IARGB red{255, 255, 0, 0};
    // A radius of 4 about (8, 8) passes through (12, 8) and (4, 8) and leaves the centre empty.
    graphics.StrokeCircle(&red, 8.0f, 8.0f, 4.0f, nullptr, false);
    EXPECT_EQ(Pixel(12, 8), 0xFFFF0000u);
    EXPECT_EQ(Pixel(4, 8), 0xFFFF0000u);
    EXPECT_EQ(Pixel(8, 8), kBackground);

    Fill(kBackground);
    // A quarter from 0 (right) clockwise to pi/2 (down).
    graphics.StrokeArc(&red, 8.0f, 8.0f, 4.0f, 0.0f, 1.5707963f, nullptr, false);
    EXPECT_EQ(Pixel(12, 8), 0xFFFF0000u);
    EXPECT_EQ(Pixel(8, 12), 0xFFFF0000u);
    EXPECT_EQ(Pixel(4, 8), kBackground);
    EXPECT_EQ(Pixel(8, 4), kBackground);

    Fill(kBackground);
    // Each curve's control points lie on one row, so the curve is a straight line across columns
    // 0..15.
    graphics.QuadraticCurve(&red, 0.0f, 2.0f, 8.0f, 2.0f, 15.0f, 2.0f, nullptr, false);
    graphics.CubicCurve(&red, 0.0f, 13.0f, 5.0f, 13.0f, 10.0f, 13.0f, 15.0f, 13.0f, nullptr, false);
    for (int32_t x = 0; x < kSize; ++x) {
        EXPECT_EQ(Pixel(x, 2), 0xFFFF0000u) << x;
        EXPECT_EQ(Pixel(x, 13), 0xFFFF0000u) << x;
    }
    EXPECT_EQ(CountNot(kBackground), 2 * kSize);
}

TEST(RasterSurfaceTest, NothingIsDrawnBeforeTheSurfacesExist) {
    TestPlug plug(1);
    TestGraphics graphics(&plug, 8, 8);
    const IARGB red{255, 255, 0, 0};
    const IArea area{0, 0, 4, 4};
    // Before CreateSurfaces there are no bits: drawing reports false and reading gives zero
    // channels.
    EXPECT_EQ(graphics.SurfaceBits(), nullptr);
    EXPECT_FALSE(graphics.FillArea(&red, &area, nullptr));
    EXPECT_FALSE(graphics.VerticalLine(&red, 0, 0, 4));
    EXPECT_EQ(graphics.ReadPixel(0, 0), (IARGB{0, 0, 0, 0}));
    graphics.CreateSurfaces();
    ASSERT_NE(graphics.SurfaceBits(), nullptr);
    EXPECT_EQ(graphics.BackBuffer()->Width(), 8);
    // The scratch bitmap starts empty; the masked rotation cases show it taking a base's size when
    // used.
    EXPECT_EQ(graphics.ScratchBitmap()->Width(), 0);
    EXPECT_TRUE(graphics.FillArea(&red, &area, nullptr));
    EXPECT_EQ(graphics.SurfaceBits()[0], 0xFFFF0000u);
}

// The window back end resizes the back buffer with the editor.
class ResizableGraphics : public TestGraphics {
public:
    using TestGraphics::TestGraphics;
    using IGraphicsRaster::ResizeBackBuffer;
};

TEST(RasterSurfaceTest, AResizedBackBufferIsClearAndDrawingKeepsToItsNewSize) {
    TestPlug plug(1);
    ResizableGraphics graphics(&plug, 8, 8);
    // Resizing before the surfaces exist fails.
    EXPECT_FALSE(graphics.ResizeBackBuffer(4, 4));  // no surfaces yet
    graphics.CreateSurfaces();
    const IARGB red{255, 255, 0, 0};
    const IArea everything{-100, -100, 100, 100};
    graphics.FillArea(&red, &everything, nullptr);

    // The new 24 x 6 buffer is cleared to zero; the earlier red fill does not carry over.
    ASSERT_TRUE(graphics.ResizeBackBuffer(24, 6));
    ASSERT_EQ(graphics.BackBuffer()->Width(), 24);
    ASSERT_EQ(graphics.BackBuffer()->Height(), 6);
    // The pointer is taken once and read again after later fills, which relies on the bits staying
    // put until the next resize.
    const uint32_t* bits = graphics.SurfaceBits();
    ASSERT_NE(bits, nullptr);
    for (int32_t i = 0; i < 24 * 6; ++i) ASSERT_EQ(bits[i], 0u) << i;

    // Clamps and clips follow the new size.
    graphics.VerticalLine(&red, 100, -10, 100);
    graphics.HorizontalLine(&red, 100, -10, 100);
    for (int32_t y = 0; y < 6; ++y) EXPECT_EQ(graphics.ReadPixel(23, y), red) << y;
    for (int32_t x = 0; x < 24; ++x) EXPECT_EQ(graphics.ReadPixel(x, 5), red) << x;
    EXPECT_EQ(graphics.ReadPixel(0, 7), (IARGB{0, 0, 0, 0}));
    // WritePixel still reports true, although nothing is written.
    EXPECT_TRUE(graphics.WritePixel(&red, 0, 7));  // outside: nothing
    EXPECT_TRUE(graphics.FillArea(&red, &everything, nullptr));
    for (int32_t i = 0; i < 24 * 6; ++i) ASSERT_EQ(bits[i], 0xFFFF0000u) << i;

    // A size that cannot be had leaves an empty back buffer that draws nothing.
    EXPECT_FALSE(graphics.ResizeBackBuffer(-1, 6));
    EXPECT_EQ(graphics.SurfaceBits(), nullptr);
    EXPECT_FALSE(graphics.VerticalLine(&red, 0, 0, 4));
    EXPECT_TRUE(graphics.FillArea(&red, &everything, nullptr));
    EXPECT_EQ(graphics.ReadPixel(0, 0), (IARGB{0, 0, 0, 0}));
    // Resizing again restores a usable buffer, cleared like any new one.
    ASSERT_TRUE(graphics.ResizeBackBuffer(8, 8));
    EXPECT_EQ(graphics.ReadPixel(7, 7), (IARGB{0, 0, 0, 0}));
}

}  // namespace
