// The module-wide bitmap store: PNG strips, the id cache shared by instances,
// recoloured strips, the scaled and cropped caches and load failures.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/IFxResources.h"
#include "editor/IGraphicsRaster.h"
#include "editor/IGraphicsWin.h"
#include "pixa/pixa.h"
#include "tests/editor/PngFolder.h"
#include "tests/support/TestGraphics.h"
#include "tests/support/TestPlug.h"
#include "tests/support/TestThread.h"

namespace {

// Tests the bitmap store that all editor instances in the module share: PNG strips loaded into a
// cache keyed by id, and recoloured, scaled and cropped strips derived from them and kept apart.
// The store lives in IGraphicsRaster statics, so the fixture frees it before and after each test
// and writes two small PNGs into a PngFolder. An Instance is a TestPlug that owns a TestGraphics
// reading from that folder, and a new Instance stands for a new plug-in instance. Sharing is
// proved by image pointers and by PngReads counts. NumOwnedBitmaps and NumCachedBitmaps confirm
// that failed loads, duplicates and refused sizes leave no record.
constexpr uint32_t kRed = 0xFFFF0000;
// kRed shifted half a turn of hue gives kCyan, as the recolour tests expect.
constexpr uint32_t kCyan = 0xFF00FFFF;

// One plug-in instance with its editor reading from the fixture's folder.
struct Instance {
    // The TestPlug is built with two parameters.
    explicit Instance(const std::string& folder) : plug(2) {
        graphics = new TestGraphics(&plug, 64, 64);
        graphics->SetImageFolder(folder);
        plug.BindGraphics(graphics);  // the plug-in owns it
    }
    TestPlug plug;
    // Valid only while plug lives, since the plug-in owns and deletes it.
    TestGraphics* graphics;
};

class BitmapCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The store is module-wide, so images left by earlier tests would skew the owned and
        // cached counts.
        IGraphicsRaster::FreeOwnedBitmaps();
        // knob.png is 2 wide and 4 tall, with eight distinct pixel values in row order, so each
        // pixel read can be checked against its place.
        ASSERT_TRUE(folder.WritePng("knob.png", 2, 4, {kRed, 0x80112233, 0xFF000001, 0xFF000002, 0xFF000003,
                                                       0xFF000004, 0x00000000, 0xFFFFFFFF}));
        // vu.png is one column of six red pixels, so every scaled or shifted pixel can be
        // predicted.
        ASSERT_TRUE(folder.WritePng("vu.png", 1, 6, std::vector<uint32_t>(6, kRed)));
    }
    void TearDown() override { IGraphicsRaster::FreeOwnedBitmaps(); }

    std::unique_ptr<Instance> NewInstance() { return std::make_unique<Instance>(folder.Path()); }

    // Loads by the id BitmapIdForName derives from the name, and returns either the
    // runtime_error's message or "no error".
    static std::string LoadError(IGraphics* graphics, const char* name, bool useCache) {
        try {
            graphics->LoadStrip(BitmapIdForName(name), name, 1, false, useCache);
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        return "no error";
    }

    PngFolder folder;
};

TEST_F(BitmapCacheTest, LoadStripReadsThePngPixelExact) {
    auto instance = NewInstance();
    const IBitmapStrip strip = instance->graphics->LoadStrip(5, "knob.png", 2, false, true);
    ASSERT_NE(strip.image, nullptr);
    EXPECT_EQ(strip.width, 2);
    EXPECT_EQ(strip.height, 4);
    EXPECT_EQ(strip.frames, 2);
    EXPECT_EQ(strip.horizontal, 0);
    const uint32_t expected[] = {kRed, 0x80112233, 0xFF000001, 0xFF000002,
                                 0xFF000003, 0xFF000004, 0x00000000, 0xFFFFFFFF};
    // i % 2 and i / 2 turn the row-order index into x and y; for example i = 5 reads (1, 2), which
    // holds 0xFF000004.
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(PIXA_GetPixel(strip.image, i % 2, i / 2), expected[i]) << i;
    // A cached load also places the image in the owned list.
    EXPECT_TRUE(IGraphics::IsBitmapOwned(strip.image));
}

TEST_F(BitmapCacheTest, InstancesShareCachedImagesAndTheFirstFrameLayout) {
    auto first = NewInstance();
    auto second = NewInstance();
    const IBitmapStrip a = first->graphics->LoadStrip(5, "knob.png", 2, false, true);
    // The second load asks for four horizontal frames but gets the first load's record, because
    // the cache is keyed by id alone.
    const IBitmapStrip b = second->graphics->LoadStrip(5, "knob.png", 4, true, true);
    EXPECT_EQ(a.image, b.image);
    EXPECT_EQ(b.frames, 2);  // the first load's layout
    EXPECT_EQ(b.horizontal, 0);
    // Only the first instance touched the file.
    EXPECT_EQ(first->graphics->PngReads(), 1);
    EXPECT_EQ(second->graphics->PngReads(), 0);
}

TEST_F(BitmapCacheTest, TheUncachedMeterStripIsReadOncePerModule) {
    const int32_t meterId = 10;
    std::vector<std::unique_ptr<Instance>> instances;
    PIXA_IBitmap* shared = nullptr;
    for (int i = 0; i < 5; ++i) {
        instances.push_back(NewInstance());
        // useCache is false, yet the image is still shared across instances, while frames follow
        // each caller.
        const IBitmapStrip meter = instances.back()->graphics->LoadStrip(meterId, "vu.png", 61, false, false);
        if (i == 0) shared = meter.image;
        EXPECT_EQ(meter.image, shared);
        EXPECT_EQ(meter.frames, 61);  // the caller's layout
    }
    int32_t reads = 0;
    for (const auto& instance : instances) reads += instance->graphics->PngReads();
    EXPECT_EQ(reads, 1);
    // Even an uncached load leaves one owned image and one cache record, and that record is what
    // the next instance finds.
    EXPECT_EQ(IGraphicsRaster::NumOwnedBitmaps(), 1);
    EXPECT_EQ(IGraphicsRaster::NumCachedBitmaps(), 1);
    // Instances come and go; the image stays for the next one.
    instances.clear();
    auto later = NewInstance();
    EXPECT_EQ(later->graphics->LoadStrip(meterId, "vu.png", 61, false, false).image, shared);
}

TEST_F(BitmapCacheTest, AFailedLoadRaisesTheResourceErrorAndLeavesNoRecord) {
    auto instance = NewInstance();
    const std::string expected = "There was an error loading a resource, please re-install this software";
    // The length check pins the whole text, so any change to the message fails here.
    EXPECT_EQ(expected.size(), 70u);
    EXPECT_EQ(LoadError(instance->graphics, "missing.png", true), expected);
    // The uncached path raises the same message.
    EXPECT_EQ(LoadError(instance->graphics, "missing.png", false), expected);
    ASSERT_TRUE(folder.WriteBytes("broken.png", "\x89PNG\r\n\x1a\n not really"));
    EXPECT_EQ(LoadError(instance->graphics, "broken.png", true), expected);
    // A failed load leaves no cache record and no owned image behind.
    EXPECT_EQ(IGraphicsRaster::NumCachedBitmaps(), 0);
    EXPECT_EQ(IGraphicsRaster::NumOwnedBitmaps(), 0);

    // Once the file is there, the next load reads it.
    ASSERT_TRUE(folder.WritePng("missing.png", 1, 1, {kRed}));
    const int32_t readsBefore = instance->graphics->PngReads();
    const IBitmapStrip strip = instance->graphics->LoadStrip(BitmapIdForName("missing.png"), "missing.png", 1,
                                                             false, true);
    EXPECT_NE(strip.image, nullptr);
    EXPECT_EQ(instance->graphics->PngReads(), readsBefore + 1);
    EXPECT_EQ(IGraphicsRaster::NumCachedBitmaps(), 1);
}

TEST_F(BitmapCacheTest, TheEditorObjectReadsFromTheResourceFolderOrRaises) {
    // Without a resources object the plug-in has no folder, so the editor object cannot load and
    // raises.
    TestPlug plug(1);  // no resources: no folder
    std::unique_ptr<IGraphics> graphics(CreatePlugGraphics(&plug, 32, 32));
    // CreatePlugGraphics builds the Windows editor class.
    ASSERT_NE(dynamic_cast<IGraphicsWin*>(graphics.get()), nullptr);
    EXPECT_THROW(graphics->LoadStrip(3, "knob.png", 1, false, true), std::runtime_error);
    // No window yet: the editor reports none and opens none.
    EXPECT_FALSE(graphics->HasWindow());
    // With no window yet, attaching to a null parent returns null.
    EXPECT_EQ(graphics->AttachToParent(nullptr), nullptr);
    EXPECT_EQ(graphics->Width(), 32);
    EXPECT_EQ(graphics->FrameRate(), 24);
}

TEST_F(BitmapCacheTest, TheEditorObjectReadsStripsFromTheResourceFolder) {
    // FolderResources points the editor object at the fixture's folder.
    TestPlug plug(1, new FolderResources(folder.Path()));
    std::unique_ptr<IGraphics> graphics(CreatePlugGraphics(&plug, 32, 32));
    const IBitmapStrip strip = graphics->LoadStrip(3, "knob.png", 2, false, true);
    ASSERT_NE(strip.image, nullptr);
    EXPECT_EQ(strip.width, 2);
    EXPECT_EQ(strip.height, 4);
    EXPECT_EQ(PIXA_GetPixel(strip.image, 0, 0), kRed);
    EXPECT_EQ(PIXA_GetPixel(strip.image, 1, 0), 0x80112233u);
    EXPECT_EQ(PIXA_GetPixel(strip.image, 1, 3), 0xFFFFFFFFu);
    EXPECT_THROW(graphics->LoadStrip(4, "missing.png", 1, false, true), std::runtime_error);
    ASSERT_TRUE(folder.WriteBytes("broken.png", "\x89PNG\r\n\x1a\n not really"));
    EXPECT_THROW(graphics->LoadStrip(6, "broken.png", 1, false, true), std::runtime_error);
}

TEST(EditorModuleInstanceTest, CreatePlugGraphicsHandsTheRecordedModuleHandleToTheEditor) {
    TestPlug plug(1);
    int marker = 0;
    // The marker's address serves only as a recognisable handle value.
    const HINSTANCE recorded = reinterpret_cast<HINSTANCE>(&marker);
    SetEditorModuleInstance(recorded);
    std::unique_ptr<IGraphics> graphics(CreatePlugGraphics(&plug, 8, 8));
    EXPECT_EQ(static_cast<IGraphicsWin*>(graphics.get())->ModuleInstance(), recorded);
    // Setting null restores the default lookup, which the Windows check below relies on.
    SetEditorModuleInstance(nullptr);
#ifdef _WIN32
    // Without a recorded handle the host executable's is taken.
    EXPECT_EQ(EditorModuleInstance(), GetModuleHandleA(nullptr));
#endif
}

TEST_F(BitmapCacheTest, RecolouredStripsAreCachedApartFromThePlainImage) {
    auto first = NewInstance();
    auto second = NewInstance();
    const IBitmapStrip plain = first->graphics->LoadStrip(21, "vu.png", 6, false, true);

    // As the layout loads a recoloured control: without the cache, then shifted.
    IBitmapStrip recoloured = first->graphics->LoadStrip(21, "vu.png", 6, false, false);
    first->graphics->ShiftStripHSV(&recoloured, 0.5f, 0.0f, 0.0f);
    // The shift swapped the strip's image for another instead of changing the shared one in place.
    ASSERT_NE(recoloured.image, plain.image);
    EXPECT_EQ(PIXA_GetPixel(recoloured.image, 0, 3), kCyan);  // half a turn of hue
    EXPECT_EQ(PIXA_GetPixel(plain.image, 0, 3), kRed);        // the shared image is untouched

    // A plain load never gets the recoloured image.
    EXPECT_EQ(second->graphics->LoadStrip(21, "vu.png", 6, false, true).image, plain.image);
    // Even an uncached plain load returns the plain image, not the recoloured one.
    EXPECT_EQ(second->graphics->LoadStrip(21, "vu.png", 6, false, false).image, plain.image);

    // The same shift in another instance shares the recoloured image.
    IBitmapStrip again = second->graphics->LoadStrip(21, "vu.png", 6, false, false);
    second->graphics->ShiftStripHSV(&again, 0.5f, 0.0f, 0.0f);
    // The recoloured image is cached by its shift, so a second instance applying the same shift
    // reuses it.
    EXPECT_EQ(again.image, recoloured.image);
    const int32_t owned = IGraphicsRaster::NumOwnedBitmaps();
    // Two images so far: the plain one and the half-turn one.
    EXPECT_EQ(owned, 2);

    // Another shift is another image; a shift that truncates to nothing is none.
    IBitmapStrip other = second->graphics->LoadStrip(21, "vu.png", 6, false, false);
    second->graphics->ShiftStripHSV(&other, 0.25f, 0.0f, 0.0f);
    EXPECT_NE(other.image, recoloured.image);
    EXPECT_NE(other.image, plain.image);
    IBitmapStrip tiny = plain;
    // These amounts truncate to zero steps, so the strip keeps the plain image and nothing new is
    // made.
    second->graphics->ShiftStripHSV(&tiny, 0.001f, 0.001f, 0.001f);
    EXPECT_EQ(tiny.image, plain.image);
    // Three images: plain, half turn and quarter turn.
    EXPECT_EQ(IGraphicsRaster::NumOwnedBitmaps(), 3);
}

// The recoloured image a shift gets must be the kit's own shift of the plain
// image, whatever shift came first with a key that looked the same.
struct IShiftPair {
    // Each pair is applied in order to a fresh store, to check that the second shift is not served
    // the first one's image.
    const char* name;
    float first[3];   // hue, saturation, value
    float second[3];
};

const IShiftPair kShiftPairs[] = {
    // float(5 / 384.0) times 384 rounds up to 5 in float, but truncates to 4
    // in double, as the kit takes it; 0.0131 is 5 steps either way.
    {"a hair below five hue steps, then five", {0x1.aaaaaap-7f, 0, 0}, {0.0131f, 0, 0}},
    {"five hue steps, then a hair below", {0.0131f, 0, 0}, {0x1.aaaaaap-7f, 0, 0}},
    {"a hair below seven hue steps, then seven", {0x1.2aaaaap-6f, 0.1f, 0}, {0.0183f, 0.1f, 0}},
    // An infinite amount shifts nothing; a huge one turns the hue all the way.
    {"infinite hue, then a huge one", {HUGE_VALF, 0, 0}, {1e30f, 0, 0}},
    {"value and saturation steps", {0, 0.2f, -0.1f}, {0, 0.2f, -0.1f}},
};

TEST_F(BitmapCacheTest, RecolouredStripsMatchTheKitsShiftWhateverCameBefore) {
    for (const IShiftPair& pair : kShiftPairs) {
        SCOPED_TRACE(pair.name);
        // Each pair starts from an empty store, so its first shift really is the first.
        IGraphicsRaster::FreeOwnedBitmaps();
        auto instance = NewInstance();
        const IBitmapStrip plain = instance->graphics->LoadStrip(21, "vu.png", 6, false, true);
        for (const float* amounts : {pair.first, pair.second}) {
            IBitmapStrip strip = instance->graphics->LoadStrip(21, "vu.png", 6, false, false);
            instance->graphics->ShiftStripHSV(&strip, amounts[0], amounts[1], amounts[2]);
            // The expected rows come from copying the plain image and applying PIXA_AdjustHSV to
            // it directly.
            PIXA_MemBitmap expected(0, 0);
            ASSERT_TRUE(PIXA_Copy(&expected, plain.image));
            PIXA_AdjustHSV(&expected, amounts[0], amounts[1], amounts[2]);
            for (int32_t y = 0; y < 6; ++y)
                EXPECT_EQ(PIXA_GetPixel(strip.image, 0, y), PIXA_GetPixel(&expected, 0, y))
                    << "hue " << amounts[0] << " row " << y;
        }
        // After both shifts the shared plain image is still red.
        EXPECT_EQ(PIXA_GetPixel(plain.image, 0, 0), kRed);
    }
}

TEST_F(BitmapCacheTest, AnImageOutsideTheStoreIsShiftedInPlace) {
    auto instance = NewInstance();
    PIXA_MemBitmap own(1, 1);
    PIXA_SetPixel(&own, 0, 0, kRed);
    IBitmapStrip strip{&own, 1, 1, 1, 0};
    instance->graphics->ShiftStripHSV(&strip, 0.5f, 0.0f, 0.0f);
    // An image the store does not own is shifted in place, and the strip keeps its pointer.
    EXPECT_EQ(strip.image, &own);
    EXPECT_EQ(PIXA_GetPixel(&own, 0, 0), kCyan);
    IBitmapStrip empty{};
    instance->graphics->ShiftStripHSV(&empty, 0.5f, 0.0f, 0.0f);  // a null image is skipped
    // A null strip pointer is tolerated too.
    instance->graphics->ShiftStripHSV(nullptr, 0.5f, 0.0f, 0.0f);
}

TEST_F(BitmapCacheTest, LinesAreNeverDrawnIntoSharedImages) {
    auto first = NewInstance();
    auto second = NewInstance();
    const IARGB white{255, 255, 255, 255};
    IBitmapStrip cached = first->graphics->LoadStrip(5, "knob.png", 2, false, true);
    IBitmapStrip uncached = first->graphics->LoadStrip(10, "vu.png", 61, false, false);
    IBitmapStrip recoloured = first->graphics->LoadStrip(10, "vu.png", 61, false, false);
    first->graphics->ShiftStripHSV(&recoloured, 0.5f, 0.0f, 0.0f);
    // One pixel wide and two tall, at the origin.
    const IArea piece{0, 0, 1, 2};
    IBitmapStrip cropped = first->graphics->CroppedStrip(&cached, &piece);
    for (IBitmapStrip* strip : {&cached, &uncached, &recoloured, &cropped}) {
        PIXA_MemBitmap before(0, 0);
        ASSERT_TRUE(PIXA_Copy(&before, strip->image));
        PIXA_IBitmap* image = strip->image;
        // For each kind of shared image the stroke is refused, and both the image pointer and its
        // pixels stay as they were.
        EXPECT_FALSE(first->graphics->StrokeLineBlended(strip, &white, 0.0f, 0.0f, 0.0f, 3.0f, nullptr, false));
        EXPECT_EQ(strip->image, image);
        for (int32_t y = 0; y < before.Height(); ++y)
            EXPECT_EQ(PIXA_GetPixel(image, 0, y), PIXA_GetPixel(&before, 0, y)) << "row " << y;
    }
    // What the other instance loads is as the file says.
    EXPECT_EQ(PIXA_GetPixel(second->graphics->LoadStrip(10, "vu.png", 61, false, false).image, 0, 1), kRed);
}

TEST_F(BitmapCacheTest, AReleasedImageIsReadAgainIntoItsOwnRecord) {
    auto instance = NewInstance();
    const IBitmapStrip first = instance->graphics->LoadStrip(5, "knob.png", 2, false, true);
    // Releasing removes the image from the owned list and drops its cache record.
    instance->graphics->ReleaseBitmap(&first);
    EXPECT_FALSE(IGraphics::IsBitmapOwned(first.image));
    bool found = true;
    // found is preset to true to show the lookup resets it.
    EXPECT_EQ(IGraphicsRaster::FindCachedBitmap(5, &found), nullptr);
    EXPECT_FALSE(found);

    const IBitmapStrip second = instance->graphics->LoadStrip(5, "knob.png", 2, false, true);
    EXPECT_TRUE(IGraphics::IsBitmapOwned(second.image));
    // The second load reads the file again, for two reads in all.
    EXPECT_EQ(instance->graphics->PngReads(), 2);
    EXPECT_EQ(IGraphicsRaster::NumCachedBitmaps(), 1);
    IBitmapStrip* record = IGraphicsRaster::FindCachedBitmap(5, &found);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(found);
    EXPECT_EQ(record->image, second.image);
}

TEST_F(BitmapCacheTest, CacheRecordsKeepTheirAddressesAsTheCacheGrows) {
    auto instance = NewInstance();
    instance->graphics->LoadStrip(5, "knob.png", 2, false, true);
    bool found = false;
    IBitmapStrip* record = IGraphicsRaster::FindCachedBitmap(5, &found);
    ASSERT_TRUE(found);
    // Adds about 2900 records, so the cache's storage has to grow.
    for (int32_t id = 100; id < 3000; ++id) IGraphicsRaster::AddCachedBitmap(id);
    // The pointer taken earlier still locates the record, so callers may hold record pointers
    // across later additions.
    EXPECT_EQ(IGraphicsRaster::FindCachedBitmap(5, &found), record);
    EXPECT_EQ(record->width, 2);
}

TEST_F(BitmapCacheTest, OwnedBitmapListOwnsEachImageOnce) {
    auto instance = NewInstance();
    IBitmapStrip strip{new PIXA_MemBitmap(1, 1), 1, 1, 1, 0};
    instance->graphics->RetainBitmap(&strip);
    // A second retain of the same image adds no entry.
    instance->graphics->RetainBitmap(&strip);
    EXPECT_EQ(IGraphicsRaster::NumOwnedBitmaps(), 1);
    EXPECT_EQ(IGraphicsRaster::OwnedBitmapAt(0), strip.image);
    EXPECT_EQ(IGraphicsRaster::OwnedBitmapAt(1), nullptr);
    EXPECT_EQ(IGraphicsRaster::OwnedBitmapAt(-1), nullptr);
    // The image pointer is just an address that is not in the owned list.
    IBitmapStrip stranger{reinterpret_cast<PIXA_IBitmap*>(&strip), 1, 1, 1, 0};
    // Releasing it does nothing.
    instance->graphics->ReleaseBitmap(&stranger);  // not owned: nothing
    EXPECT_EQ(IGraphicsRaster::NumOwnedBitmaps(), 1);
    // An index past the end is ignored, leaving the count at 1 until the real release.
    IGraphicsRaster::DeleteOwnedBitmapAt(5);
    instance->graphics->ReleaseBitmap(&strip);
    EXPECT_EQ(IGraphicsRaster::NumOwnedBitmaps(), 0);
}

TEST_F(BitmapCacheTest, ScaledStripsAreMadeOnceAndScaleTheWholeImage) {
    auto instance = NewInstance();
    const IBitmapStrip source = instance->graphics->LoadStrip(22, "vu.png", 6, false, true);
    // The whole 1x6 image is scaled to 3x12 while the frame count of 6 is kept.
    const IBitmapStrip scaled = instance->graphics->ScaledStrip(&source, 3, 12);
    ASSERT_NE(scaled.image, nullptr);
    EXPECT_EQ(scaled.width, 3);
    EXPECT_EQ(scaled.height, 12);
    EXPECT_EQ(scaled.frames, 6);
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(PIXA_GetPixel(scaled.image, x, y), kRed);
    // The same size is reused; a different width makes a new image.
    EXPECT_EQ(instance->graphics->ScaledStrip(&source, 3, 12).image, scaled.image);
    EXPECT_NE(instance->graphics->ScaledStrip(&source, 2, 12).image, scaled.image);
    // Source, 3x12 and 2x12 make three owned images.
    EXPECT_EQ(IGraphicsRaster::NumOwnedBitmaps(), 3);

    // Zero, negative and huge sizes, and a null source image, give null and add no owned image.
    EXPECT_EQ(instance->graphics->ScaledStrip(&source, 0, 12).image, nullptr);
    EXPECT_EQ(instance->graphics->ScaledStrip(&source, -4, 12).image, nullptr);
    EXPECT_EQ(instance->graphics->ScaledStrip(&source, 100000, 100000).image, nullptr);
    const IBitmapStrip none{};
    EXPECT_EQ(instance->graphics->ScaledStrip(&none, 3, 3).image, nullptr);
    EXPECT_EQ(IGraphicsRaster::NumOwnedBitmaps(), 3);
}

TEST_F(BitmapCacheTest, CroppedStripsCopyThePieceAndAreMadeOnce) {
    auto instance = NewInstance();
    const IBitmapStrip source = instance->graphics->LoadStrip(5, "knob.png", 2, false, true);
    // With these numbers the area is 1 wide and 2 tall (2 - 1 and 3 - 1), starting at (1, 1).
    const IArea piece{1, 1, 2, 3};
    const IBitmapStrip cropped = instance->graphics->CroppedStrip(&source, &piece);
    ASSERT_NE(cropped.image, nullptr);
    EXPECT_EQ(cropped.width, 1);
    EXPECT_EQ(cropped.height, 2);
    // Crop (0, 0) is source (1, 1), index 3 in row order; crop (0, 1) is source (1, 2), index 5.
    EXPECT_EQ(PIXA_GetPixel(cropped.image, 0, 0), 0xFF000002u);
    EXPECT_EQ(PIXA_GetPixel(cropped.image, 0, 1), 0xFF000004u);
    // Cropping the same piece again returns the same image.
    EXPECT_EQ(instance->graphics->CroppedStrip(&source, &piece).image, cropped.image);

    // A piece reaching past the image keeps only what exists.
    const IArea beyond{1, 3, 3, 5};
    const IBitmapStrip edge = instance->graphics->CroppedStrip(&source, &beyond);
    ASSERT_NE(edge.image, nullptr);
    // Only source (1, 3) lies inside the image, and it holds the last pixel; parts past the edge
    // read as 0.
    EXPECT_EQ(PIXA_GetPixel(edge.image, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(PIXA_GetPixel(edge.image, 1, 1), 0u);

    const IArea reversed{2, 2, 1, 1};
    // An area whose right and bottom lie before its left and top gives no image.
    EXPECT_EQ(instance->graphics->CroppedStrip(&source, &reversed).image, nullptr);
    const IArea huge{INT32_MIN, 0, INT32_MAX, 1};
    // A span too wide to count also gives no image.
    EXPECT_EQ(instance->graphics->CroppedStrip(&source, &huge).image, nullptr);
}

// Reads make an image in memory (file reads from a second thread are not what
// is tested here) and take a while, so that two loads overlap.
class SlowMemoryGraphics : public TestGraphics {
public:
    using TestGraphics::TestGraphics;
    PIXA_IBitmap* ReadPNG(int32_t, const char*) override {
        // The count lets the test check that overlapping loads read only once.
        ++reads;
        volatile uint32_t spin = 0;
        // volatile keeps the loop from being optimised away, so each read lasts long enough for
        // the loads to overlap.
        for (int i = 0; i < 200000; ++i) spin = spin + uint32_t(i);
        return new PIXA_MemBitmap(2, 2);
    }
    std::atomic<int> reads{0};
};

TEST_F(BitmapCacheTest, TwoThreadsLoadingOneIdReadTheImageOnce) {
    SKIP_WITHOUT_SECOND_THREAD();
    // Twenty rounds give the two loads many chances to interleave, and round % 2 switches between
    // cached and uncached loads.
    for (int round = 0; round < 20; ++round) {
        IGraphicsRaster::FreeOwnedBitmaps();
        TestPlug plug(1);
        SlowMemoryGraphics first(&plug, 8, 8), second(&plug, 8, 8);
        std::atomic<int> ready{0};
        std::atomic<int> failures{0};
        IBitmapStrip a, b;
        auto load = [&](SlowMemoryGraphics* graphics, IBitmapStrip* out) {
            ++ready;
            // Each thread waits here until both have arrived, so both loads start as close
            // together as possible.
            while (ready.load() < 2) {
            }
            try {
                *out = graphics->LoadStrip(5, "knob.png", 2, false, round % 2 == 0);
            } catch (const std::exception&) {
                ++failures;
            }
        };
        {
            TestThread one([&] { load(&first, &a); });
            TestThread two([&] { load(&second, &b); });
        }
        ASSERT_EQ(failures.load(), 0);
        EXPECT_EQ(a.image, b.image);
        // However the loads interleave, one of the two made the only read, and both got its image.
        EXPECT_EQ(first.reads.load() + second.reads.load(), 1) << "round " << round;
        EXPECT_EQ(IGraphicsRaster::NumOwnedBitmaps(), 1);
        EXPECT_EQ(IGraphicsRaster::NumCachedBitmaps(), 1);
    }
}

TEST_F(BitmapCacheTest, BackgroundFromAFileDrawsItsFirstFrame) {
    // bg.png is 2 wide and 4 tall, with two rows of one value above two rows of another.
    ASSERT_TRUE(folder.WritePng("bg.png", 2, 4, {0xFF0000AA, 0xFF0000AA, 0xFF0000AA, 0xFF0000AA, 0xFF0000BB,
                                                 0xFF0000BB, 0xFF0000BB, 0xFF0000BB}));
    auto instance = NewInstance();
    // Two vertical frames make the background control cover only the first 2x2 frame.
    instance->graphics->SetBackground(BitmapIdForName("bg.png"), "bg.png", -1, 2, false);
    ASSERT_EQ(instance->graphics->NumControls(), 1);
    EXPECT_EQ(instance->graphics->ControlAt(0)->Area(), (IArea{0, 0, 2, 2}));
    IArea area;
    ASSERT_TRUE(instance->graphics->CollectDirtyArea(&area));
    instance->graphics->RedrawArea(&area);
    // (1, 1) is in the first frame.
    EXPECT_EQ(instance->graphics->ReadPixel(1, 1), IARGB::Unpack(0xFF0000AA));
    // Row 2 lies outside the control, so nothing was drawn there.
    EXPECT_EQ(instance->graphics->ReadPixel(1, 2), IARGB::Unpack(0));  // the back buffer starts clear

    // A missing background file raises, and no control is added.
    EXPECT_THROW(instance->graphics->SetBackground(99, "nothing.png", -1, 1, false), std::runtime_error);
    EXPECT_EQ(instance->graphics->NumControls(), 1);
}

}  // namespace
