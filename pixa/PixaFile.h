#pragma once
// Reading a whole image file into memory for the loaders. Paths may use
// backslashes as folder separators in every build (the layout files do).

#include <cstddef>
#include <vector>

enum class PIXA_FileRead { Ok, CannotOpen, TooLarge, OutOfMemory };

// The file's bytes; a file longer than maxBytes is not read.
PIXA_FileRead PIXA_ReadWholeFile(const char* path, size_t maxBytes, std::vector<unsigned char>* bytes);
