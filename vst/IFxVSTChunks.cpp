// State chunks for the host: the magic number "pfft", the version 0x10000,
// then the parameter state (one little-endian double per parameter). The
// bank chunk (request index 0) and the program chunk (any other index) share
// the format and never share storage. Chunks written before the header
// existed are read from byte 0.
//
// A chunk from the host is checked before anything changes: a null pointer,
// a size of 0 or less, or a size beyond any parameter state is refused and
// leaves every parameter as it was.
#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>

#include "vst/IFxVST.h"

namespace {

// Copies the host's bytes into chunk. The host may hand back the plug-in's own
// buffer (what the last get request gave it): those bytes are moved within
// the block before it is resized, never read after it may have moved.
bool CopyHostBytes(IStateChunk* chunk, const void* bytes, int32_t size) {
    const uint8_t* source = static_cast<const uint8_t*>(bytes);
    uint8_t* own = chunk->Data();
    std::less_equal<const uint8_t*> notAfter;
    const bool inside = own != nullptr && notAfter(own, source) && !notAfter(own + chunk->Used(), source);
    if (inside) {
        const int32_t offset = int32_t(source - own);
        if (size > chunk->Used() - offset) return false;  // would read past our own bytes
        std::memmove(own, source, size_t(size));
        chunk->ResizeZeroFilled(size);
        return chunk->Used() == size;
    }
    chunk->ResizeZeroFilled(size);
    if (chunk->Used() != size) return false;
    std::memcpy(chunk->Data(), source, size_t(size));
    return true;
}

}  // namespace

void IFxVST::StampChunkHeader(IStateChunk* chunk) {
    if (chunk == nullptr) return;
    chunk->Clear();
    chunk->AppendInt32(kChunkMagic);
    chunk->AppendInt32(kChunkVersion);
}

int32_t IFxVST::ParseChunkHeader(const IStateChunk* chunk, int32_t* position) {
    if (chunk == nullptr || position == nullptr) return 0;
    int32_t magic = 0;
    const int32_t afterMagic = chunk->ReadInt32(*position, &magic);
    if (afterMagic < 0 || magic != kChunkMagic) return 0;
    int32_t version = 0;
    const int32_t afterVersion = chunk->ReadInt32(afterMagic, &version);
    if (afterVersion < 0) {
        *position = -1;
        return 0;
    }
    *position = afterVersion;
    return version;
}

intptr_t IFxVST::HandleGetChunk(int32_t index, void* ptr) {
    if (ptr == nullptr) return 0;
    const bool bank = index == 0;
    IStateChunk& chunk = bank ? bankChunk_ : programChunk_;
    StampChunkHeader(&chunk);
    if (chunk.Used() != 8) return 0;
    if (bank) CaptureCurrentPreset(nullptr);
    if (!SaveState(&chunk, true) || chunk.Used() <= 0) return 0;
    *static_cast<void**>(ptr) = chunk.Data();
    return chunk.Used();
}

intptr_t IFxVST::HandleSetChunk(int32_t index, intptr_t size, const void* ptr) {
    // Twice the largest state this plug-in writes, and never less than a megabyte.
    const int64_t cap =
        std::min<int64_t>(INT32_MAX, std::max<int64_t>(kMaxChunkBytes, 2 * (8 + 8 * int64_t(NumParams()))));
    if (ptr == nullptr || size <= 0 || int64_t(size) > cap) return 0;
    const bool bank = index == 0;
    IStateChunk& chunk = bank ? bankChunk_ : programChunk_;
    if (!CopyHostBytes(&chunk, ptr, int32_t(size))) return 0;

    int32_t position = 0;
    const int32_t version = ParseChunkHeader(&chunk, &position);
    const int32_t result = LoadState(&chunk, position, true);
    if (!(bank && version >= kChunkVersion)) CaptureCurrentPreset(nullptr);
    // The load has shown its values in the editor, a short chunk's too.
    return result < 0 ? 0 : 1;
}
