#pragma once
// A fresh temporary folder for the files a test writes, with tiny PNGs written
// through libpng. The folder and its files go with the object. And resources
// whose folder is such a folder.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/IFxResources.h"

class PngFolder {
public:
    PngFolder();
    ~PngFolder();
    PngFolder(const PngFolder&) = delete;
    PngFolder& operator=(const PngFolder&) = delete;

    const std::string& Path() const { return path_; }
    // Writes an 8-bit RGBA PNG of width x height 0xAARRGGBB pixels, rows from the top.
    bool WritePng(const std::string& name, int32_t width, int32_t height, const std::vector<uint32_t>& pixels);
    // Writes any bytes, for files that are not PNGs.
    bool WriteBytes(const std::string& name, const std::string& bytes);

private:
    std::string path_;
};

// Resources whose folder is a test's folder.
class FolderResources : public IFxResources {
public:
    explicit FolderResources(const std::string& folder) : IFxResources("", "", ""), folder_(folder) {}
    int32_t ResourceFolder(char* out) override {
        std::snprintf(out, 260, "%s", folder_.c_str());
        return int32_t(std::strlen(out));
    }

private:
    std::string folder_;
};
