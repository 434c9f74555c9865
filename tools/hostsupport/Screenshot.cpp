/*
 * Captures a window's client area as a PNG. CaptureWindowPng copies the on-screen pixels into a
 * top-down 32-bit DIB section with BitBlt and repacks them as 8-bit RGB rows. WritePng then
 * encodes those rows with libpng, and either step explains its failure through *error.
 */
#include "tools/hostsupport/Screenshot.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb, std::string* error) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        *error = "cannot create " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png != nullptr && info != nullptr;
    // libpng reports write errors by longjmp back to this point; ok becomes false, and the code
    // below still destroys the structs and closes the file.
    if (ok && setjmp(png_jmpbuf(png))) ok = false;
    if (ok) {
        png_init_io(png, file);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y)
            png_write_row(png, const_cast<png_bytep>(rgb.data() + size_t(y) * size_t(width) * 3));
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    if (!ok) *error = "libpng could not write " + path;
    return ok;
}

}  // namespace

bool CaptureWindowPng(HWND window, const std::string& path, std::string* error) {
    RECT client;
    // The client rectangle starts at 0,0, so right and bottom are the width and height; a
    // zero-sized area is refused.
    if (!GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0) {
        *error = "the window has no client area";
        return false;
    }
    const int width = client.right;
    const int height = client.bottom;
    HDC source = GetDC(window);
    HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row 0 is the top row, the same order PNG uses.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = bitmap != nullptr && bits != nullptr;
    if (ok) {
        HGDIOBJ previous = SelectObject(memory, bitmap);
        ok = BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY) != 0;
        // Pending GDI drawing is flushed so the DIB bits are complete before they are read.
        GdiFlush();
        SelectObject(memory, previous);
    }
    std::vector<uint8_t> rgb;
    if (ok) {
        const uint32_t* pixels = static_cast<const uint32_t*>(bits);
        rgb.resize(size_t(width) * size_t(height) * 3);
        for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
            // Each 32-bit BI_RGB pixel holds blue in bits 0-7, green in 8-15 and red in 16-23; for
            // example, 0x00FF8000 becomes 255, 128, 0.
            rgb[i * 3 + 0] = uint8_t(pixels[i] >> 16);
            rgb[i * 3 + 1] = uint8_t(pixels[i] >> 8);
            rgb[i * 3 + 2] = uint8_t(pixels[i]);
        }
    } else {
        *error = "could not copy the window's pixels";
    }
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, source);
    return ok && WritePng(path, width, height, rgb, error);
}
