/*
 * Creates a uniquely named folder under the system temporary directory on construction and removes
 * it, with everything in it, on destruction. WriteBytes puts raw bytes into a file there. WritePng
 * checks the size, repacks each 0xAARRGGBB pixel into R, G, B, A bytes, opens the file with stdio
 * and hands it to a local helper that drives libpng one row at a time from the top.
 */
#include "tests/editor/PngFolder.h"

#include <png.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

PngFolder::PngFolder() {
    // The clock stamp alone can repeat for two folders made in the same tick; the shared counter
    // still tells them apart.
    static std::atomic<int> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    const fs::path folder = fs::temp_directory_path() /
                            ("tolvenar-editor-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    fs::create_directories(folder);
    path_ = folder.string();
}

PngFolder::~PngFolder() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when the folder is already gone
    // or cannot be removed.
    fs::remove_all(path_, ignored);
}

bool PngFolder::WriteBytes(const std::string& name, const std::string& bytes) {
    std::ofstream out(fs::path(path_) / name, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // False if the file could not be opened or the write failed; the stream state reports both.
    return bool(out);
}

namespace {

// libpng reports errors by longjmp, so nothing here needs a destructor.
bool WriteRgbaRows(FILE* out, int32_t width, int32_t height, const png_byte* rgba) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Volatile so the value read after an error has jumped back to setjmp is defined; on that path
    // it is still false.
    volatile bool ok = false;
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, out);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // Each row is width * 4 bytes, so row y starts y * width * 4 bytes into the buffer.
        for (int32_t y = 0; y < height; ++y) png_write_row(png, rgba + size_t(y) * size_t(width) * 4);
        png_write_end(png, nullptr);
        ok = true;
    }
    // Runs on success and after an error alike, so the libpng structures are freed on both paths.
    png_destroy_write_struct(&png, &info);
    return ok;
}

}  // namespace

bool PngFolder::WritePng(const std::string& name, int32_t width, int32_t height,
                         const std::vector<uint32_t>& pixels) {
    // The pixel count must match exactly: a 2 x 4 image needs 8 pixels.
    if (width <= 0 || height <= 0 || pixels.size() != size_t(width) * size_t(height)) return false;
    std::vector<png_byte> rgba(pixels.size() * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        rgba[i * 4 + 0] = png_byte(pixels[i] >> 16);
        rgba[i * 4 + 1] = png_byte(pixels[i] >> 8);
        rgba[i * 4 + 2] = png_byte(pixels[i]);
        rgba[i * 4 + 3] = png_byte(pixels[i] >> 24);
    }
    const std::string file = (fs::path(path_) / name).string();
    FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) return false;
    const bool ok = WriteRgbaRows(out, width, height, rgba.data());
    // fclose is evaluated first, so the file is closed even when writing failed, and a failed
    // close also makes the result false.
    return std::fclose(out) == 0 && ok;
}
