/*
 * Opens a file by path, with backslashes turned into slashes outside Windows, finds its length by
 * seeking to the end, and reads it whole into the caller's vector unless it exceeds maxBytes.
 */
#include "pixa/PixaFile.h"

#include <cstdio>
#include <new>
#include <string>

namespace {

std::string NativePath(const char* path) {
    std::string native(path);
#ifndef _WIN32
    for (char& c : native)
        if (c == '\\') c = '/';
#endif
    return native;
}

}  // namespace

PIXA_FileRead PIXA_ReadWholeFile(const char* path, size_t maxBytes, std::vector<unsigned char>* bytes) {
    std::FILE* file = std::fopen(NativePath(path).c_str(), "rb");
    if (file == nullptr) return PIXA_FileRead::CannotOpen;
    // Starts as CannotOpen, so a failed seek, a failed tell or a short read all report it.
    PIXA_FileRead why = PIXA_FileRead::CannotOpen;
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
    if (length >= 0 && std::fseek(file, 0, SEEK_SET) == 0) {
        if (size_t(length) > maxBytes) {
            why = PIXA_FileRead::TooLarge;
        } else {
            try {
                bytes->resize(size_t(length));
                if (std::fread(bytes->data(), 1, bytes->size(), file) == bytes->size()) why = PIXA_FileRead::Ok;
            } catch (const std::bad_alloc&) {
                why = PIXA_FileRead::OutOfMemory;
            }
        }
    }
    std::fclose(file);
    return why;
}
