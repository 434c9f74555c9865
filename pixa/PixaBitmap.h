#pragma once
// Bitmaps of the raster kit: 32-bit pixels 0xAARRGGBB (straight alpha), rows
// from the top. PIXA_View is the non-owning window every drawing call works
// on; PIXA_MemBitmap owns plain memory, PIXA_SysBitmap owns memory the window
// system can copy to the screen (a DIB section with its own device context on
// Windows, plain memory elsewhere). See pixa/pixa.h for the whole kit.

#include <cstddef>
#include <cstdint>

#ifdef _WIN32
struct HDC__;
struct HBITMAP__;
#endif

class PIXA_IBitmap;

// Largest width or height a bitmap may have. Larger requests fail (0 x 0),
// so a corrupt image header cannot ask for gigabytes.
constexpr int32_t PIXA_kMaxSide = 16384;

// Non-owning view of pixels. stride is the distance between rows in PIXELS
// (not bytes) and is at least width. An empty view (null pixels or a zero
// size) makes every drawing call a no-op. Converts implicitly from a bitmap
// pointer, so every call accepts `PIXA_IBitmap*` directly; a null pointer
// gives an empty view.
struct PIXA_View {
    uint32_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;

    PIXA_View() = default;
    PIXA_View(uint32_t* pixels, int32_t width, int32_t height, int32_t stride);
    PIXA_View(PIXA_IBitmap* bitmap);  // NOLINT: implicit on purpose
    PIXA_View(PIXA_IBitmap& bitmap);  // NOLINT: implicit on purpose

    // False when the view has no pixels, a size <= 0 or a stride < width.
    bool IsValid() const;
    uint32_t* Row(int32_t y) const { return pixels + ptrdiff_t(y) * stride; }
};

// Base of every bitmap the kit makes. Owns its pixels; never copied.
class PIXA_IBitmap {
public:
    virtual ~PIXA_IBitmap() = default;
    PIXA_IBitmap(const PIXA_IBitmap&) = delete;
    PIXA_IBitmap& operator=(const PIXA_IBitmap&) = delete;

    uint32_t* Pixels() const { return view_.pixels; }
    int32_t Width() const { return view_.width; }
    int32_t Height() const { return view_.height; }
    int32_t Stride() const { return view_.stride; }  // pixels per row
    const PIXA_View& View() const { return view_; }

    // New size; the pixels become 0 (transparent black). Returns false and
    // leaves a 0 x 0 bitmap when the size is negative, above PIXA_kMaxSide
    // or the memory cannot be had. Not for the drawing path: it allocates.
    virtual bool Resize(int32_t width, int32_t height) = 0;

protected:
    PIXA_IBitmap() = default;
    PIXA_View view_;
};

// Bitmap in plain memory. Rows are aligned to rowAlignment bytes (a power of
// two; values below 4 or not a power of two are taken as 4).
class PIXA_MemBitmap : public PIXA_IBitmap {
public:
    PIXA_MemBitmap(int32_t width, int32_t height, int32_t rowAlignment = 4);
    ~PIXA_MemBitmap() override;

    bool Resize(int32_t width, int32_t height) override;
    int32_t RowAlignment() const { return rowAlignment_; }

private:
    void Free();

    uint32_t* storage_ = nullptr;
    int32_t rowAlignment_ = 4;
};

#ifdef _WIN32
using PIXA_DeviceContext = HDC__*;
#else
using PIXA_DeviceContext = void*;
#endif

// Bitmap the window system can draw from and draw into. On Windows a top-down
// 32-bit DIB section selected into a memory device context of its own (GDI
// text and BitBlt use DeviceContext()); natively plain memory and a null
// device context.
class PIXA_SysBitmap : public PIXA_IBitmap {
public:
    PIXA_SysBitmap(int32_t width, int32_t height);
    ~PIXA_SysBitmap() override;

    bool Resize(int32_t width, int32_t height) override;
    PIXA_DeviceContext DeviceContext() const { return dc_; }

private:
    void Free();

    PIXA_DeviceContext dc_ = nullptr;
#ifdef _WIN32
    HBITMAP__* dib_ = nullptr;
    void* previous_ = nullptr;  // bitmap the device context held before ours
#else
    uint32_t* storage_ = nullptr;
#endif
};
