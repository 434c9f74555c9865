#pragma once
// The editor's drawing back end: a 32-bit back buffer of the editor's size
// that every control draws into through the pixa raster kit, a scratch bitmap
// for composed pictures, and the module-wide bitmap store.
//
// Bitmap store: every image the editor layer makes belongs to one module-wide
// owned-bitmap list and lives until the module unloads (or FreeOwnedBitmaps),
// so controls keep plain copies of strips. Loaded strips are cached by the
// caller's bitmap id: all editors of the module share one image per id, and a
// strip loaded "without the cache" shares it too (with the caller's frame
// layout), so repeated instances do not grow memory. A recoloured strip is
// its own cached image, keyed by the image it came from and the whole hue,
// saturation and value steps, and is never handed to a plain load. No
// drawing operation writes into an image of the store. Every cache holds its
// lock for a whole load, keeps its records at stable addresses, and a failed
// load leaves no record.
//
// Threads: drawing runs on the GUI thread. Loads may run on any host thread
// (instances are constructed on different threads); the caches lock.

#include <cstdint>

#include "editor/IGraphics.h"

class PIXA_IBitmap;
class PIXA_MemBitmap;
class PIXA_SysBitmap;
struct PIXA_View;

class IGraphicsRaster : public IGraphics {
public:
    // The text of the runtime error a failed load raises.
    static const char* const kResourceErrorText;

    // Kit mode word and weight of a blend (null: source alpha, weight 1.0).
    static uint32_t KitMode(const IBlend* blend);
    static float KitWeight(const IBlend* blend);

    IGraphicsRaster(IFxBase* plug, int32_t width, int32_t height);
    ~IGraphicsRaster() override;

    void CreateSurfaces() override;
    bool DrawStrip(const IBitmapStrip* strip, const IArea* destination, int32_t sourceX, int32_t sourceY,
                   const IBlend* blend) override;
    bool DrawStripRotated(const IBitmapStrip* strip, int32_t centreX, int32_t centreY, double angle,
                          int32_t yOffset, const IBlend* blend) override;
    bool DrawMaskedRotation(const IBitmapStrip* base, const IBitmapStrip* mask, const IBitmapStrip* top, int32_t x,
                            int32_t y, double degrees, const IBlend* blend) override;
    bool PlotPoint(const IARGB* colour, float x, float y, const IBlend* blend, bool unused) override;
    // Outside the back buffer: nothing.
    bool WritePixel(const IARGB* colour, int32_t x, int32_t y) override;
    bool StrokeLine(const IARGB* colour, float x1, float y1, float x2, float y2, const IBlend* blend,
                    bool antialias) override;
    // Draws into the strip's image, which must be the caller's own: an image
    // of the module-wide store is shared by every editor of the module, so a
    // line there is refused (false, nothing drawn). Draw into the back buffer,
    // or into a private copy the caller owns (PIXA_Copy), instead.
    bool StrokeLineBlended(IBitmapStrip* target, const IARGB* colour, float x1, float y1, float x2, float y2,
                           const IBlend* blend, bool unused) override;
    // A shared image is never changed: the strip is pointed at the cached
    // recoloured copy (made on first use). An image outside the store is
    // changed in place.
    void ShiftStripHSV(IBitmapStrip* strip, float hue, float saturation, float value) override;
    bool StrokeArc(const IARGB* colour, float cx, float cy, float radius, float startAngle, float endAngle,
                   const IBlend* blend, bool antialias) override;
    bool StrokeCircle(const IARGB* colour, float cx, float cy, float radius, const IBlend* blend,
                      bool antialias) override;
    bool FillArea(const IARGB* colour, const IArea* area, const IBlend* blend) override;
    IARGB ReadPixel(int32_t x, int32_t y) override;
    uint32_t* SurfaceBits() override;
    IBitmapStrip LoadStrip(int32_t id, const char* name, int32_t frames, bool horizontal, bool useCache) override;
    IBitmapStrip LoadIconStrip(int32_t id, const char* name, int32_t size) override;
    IBitmapStrip LoadModuleIconStrip(int32_t id, const char* path, int32_t size) override;
    // Empty strip when the source has no image or the size cannot be made.
    IBitmapStrip ScaledStrip(const IBitmapStrip* source, int32_t width, int32_t height) override;
    IBitmapStrip CroppedStrip(const IBitmapStrip* source, const IArea* area) override;
    // Direct stores, coordinates limited to the back buffer.
    bool VerticalLine(const IARGB* colour, int32_t x, int32_t y1, int32_t y2) override;
    bool HorizontalLine(const IARGB* colour, int32_t y, int32_t x1, int32_t x2) override;
    bool QuadraticCurve(const IARGB* colour, float x0, float y0, float x1, float y1, float x2, float y2,
                        const IBlend* blend, bool antialias) override;
    bool CubicCurve(const IARGB* colour, float x0, float y0, float x1, float y1, float x2, float y2, float x3,
                    float y3, const IBlend* blend, bool antialias) override;
    void RetainBitmap(const IBitmapStrip* strip) override;
    void ReleaseBitmap(const IBitmapStrip* strip) override;

    // Image readers: a new bitmap the caller owns, or null.
    virtual PIXA_IBitmap* ReadPNG(int32_t id, const char* name) = 0;
    virtual PIXA_IBitmap* ReadIconFile(int32_t id, int32_t size, const char* name) = 0;
    virtual PIXA_IBitmap* ReadModuleIcon(int32_t id, int32_t size, const char* path) = 0;

    // --- Module-wide bitmap store ---
    // The first live plain record of the id, or null; *found tells which.
    static IBitmapStrip* FindCachedBitmap(int32_t id, bool* found);
    // Appends an empty record for the id; its address stays valid.
    static IBitmapStrip* AddCachedBitmap(int32_t id);
    static int32_t NumCachedBitmaps();
    // Takes ownership; an image already owned is not added twice.
    static void AddOwnedBitmap(PIXA_IBitmap* image);
    static PIXA_IBitmap* OwnedBitmapAt(int32_t index);
    static int32_t NumOwnedBitmaps();
    static void DeleteOwnedBitmapAt(int32_t index);
    static void DeleteOwnedBitmaps();
    static void InitOwnedBitmapList();
    static void InitBitmapIdList();
    // Deletes every owned image, last first, and empties every cache.
    static void FreeOwnedBitmaps();

    PIXA_SysBitmap* BackBuffer() const { return backBuffer_; }
    PIXA_MemBitmap* ScratchBitmap() const { return scratch_; }

protected:
    // The back buffer takes the new size (its pixels are cleared).
    bool ResizeBackBuffer(int32_t width, int32_t height);
    // A width x height view at the top left of the scratch bitmap, which
    // grows (and allocates) only when asked for more than it ever held;
    // empty for an empty size or when it cannot grow.
    PIXA_View ScratchView(int32_t width, int32_t height);

private:
    PIXA_SysBitmap* backBuffer_ = nullptr;
    PIXA_MemBitmap* scratch_ = nullptr;
};
