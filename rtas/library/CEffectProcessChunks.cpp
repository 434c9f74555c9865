// Chunks of a process: the controls-state chunk the library writes and reads
// itself, and the chunks a process registers of its own.
//
// Controls-state data (after the 56-byte record header): the marker
// 0x01010101, then one entry per control from index 1, leaving out the
// master bypass. An entry is a key (two-character type prefix, the control's
// id as four characters with the most significant first, NUL), zero bytes up
// to the next multiple of 4 from the data start, and a big-endian value:
// "d_" a double (continuous: the real value), "l_" an int32 (discrete);
// readers also know "f_" (4 bytes) and "s_" (2 bytes and 2 skipped).
#include <cmath>
#include <cstring>
#include <vector>

#include "rtas/library/CEffectProcess.h"

namespace {

constexpr int32_t kHeaderSize = RTAS_CHUNK_HEADER_SIZE;
constexpr uint32_t kMarker = 0x01010101;
constexpr int32_t kKeySize = 2 + 4 + 1;
constexpr int32_t kMaxKeyLength = 255;

static_assert(sizeof(RTASChunkHeader) == kHeaderSize, "the record header is 56 bytes");

int32_t RoundUp4(int32_t n) { return (n + 3) & ~3; }

// A process's own failure codes (any non-zero) as the host sees them.
int32_t Normalised(int32_t result) { return result > 0 ? RTAS_ERR_FAILED : result; }

void PutBig32(uint8_t* out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = uint8_t(value >> (24 - 8 * i));
}

uint32_t GetBig32(const uint8_t* in) {
    return uint32_t(in[0]) << 24 | uint32_t(in[1]) << 16 | uint32_t(in[2]) << 8 | uint32_t(in[3]);
}

void PutBigDouble(uint8_t* out, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    PutBig32(out, uint32_t(bits >> 32));
    PutBig32(out + 4, uint32_t(bits));
}

double GetBigDouble(const uint8_t* in) {
    const uint64_t bits = uint64_t(GetBig32(in)) << 32 | GetBig32(in + 4);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void IdText(uint32_t id, char out[5]) {
    for (int i = 0; i < 4; ++i) out[i] = char(id >> (24 - 8 * i));
    out[4] = '\0';
}

// One parsed entry; name is the key without its two-character prefix.
struct Entry {
    char type;
    char name[kMaxKeyLength + 1];
    double real;      // 'd', 'f'
    int32_t integer;  // 'l', 's'
};

enum class Parse { kOk, kNothing, kMalformed };

// Reads every entry; a key without its NUL, an unknown type or a value cut
// off by the end of the data makes the whole chunk malformed.
Parse ParseEntries(const uint8_t* data, int32_t length, std::vector<Entry>* entries) {
    if (length < 4 || GetBig32(data) != kMarker || length == 4) return Parse::kNothing;
    int32_t offset = 4;
    while (offset < length) {
        const int32_t room = length - offset < kMaxKeyLength + 1 ? length - offset : kMaxKeyLength + 1;
        const void* end = std::memchr(data + offset, 0, size_t(room));
        if (end == nullptr) return Parse::kMalformed;
        const int32_t keyLength = int32_t(static_cast<const uint8_t*>(end) - (data + offset));
        Entry entry{};
        entry.type = keyLength > 0 ? char(data[offset]) : '\0';
        if (keyLength > 2) std::memcpy(entry.name, data + offset + 2, size_t(keyLength - 2));
        offset = RoundUp4(offset + keyLength + 1);
        int32_t valueSize = 0;
        switch (entry.type) {
            case 'd': valueSize = 8; break;
            case 'f':
            case 'l':
            case 's': valueSize = 4; break;
            default: return Parse::kMalformed;
        }
        if (offset > length || length - offset < valueSize) return Parse::kMalformed;
        const uint8_t* value = data + offset;
        if (entry.type == 'd') {
            entry.real = GetBigDouble(value);
        } else if (entry.type == 'f') {
            const uint32_t bits = GetBig32(value);
            float f;
            std::memcpy(&f, &bits, sizeof f);
            entry.real = f;
        } else if (entry.type == 'l') {
            entry.integer = int32_t(GetBig32(value));
        } else {
            entry.integer = int16_t(uint16_t(value[0] << 8 | value[1]));
        }
        offset += valueSize;
        entries->push_back(entry);
    }
    return Parse::kOk;
}

const Entry* FindEntry(const std::vector<Entry>& entries, char type, uint32_t id) {
    char name[5];
    IdText(id, name);
    for (const Entry& entry : entries)
        if (entry.type == type && std::strcmp(entry.name, name) == 0) return &entry;
    return nullptr;
}

}  // namespace

void CEffectProcess::RegisterChunk(uint32_t chunkId, const char* name) {
    if (ChunkEntry* existing = FindChunk(chunkId)) {
        existing->name = name ? name : "";
        return;
    }
    chunks_.push_back({chunkId, name ? name : "", -1});
}

CEffectProcess::ChunkEntry* CEffectProcess::FindChunk(uint32_t chunkId) {
    for (ChunkEntry& chunk : chunks_)
        if (chunk.id == chunkId) return &chunk;
    return nullptr;
}

bool CEffectProcess::ChunkAt(int32_t index, uint32_t* id, const char** name) const {
    if (index < 0 || index >= int32_t(chunks_.size())) return false;
    if (id) *id = chunks_[size_t(index)].id;
    if (name) *name = chunks_[size_t(index)].name.c_str();
    return true;
}

int32_t CEffectProcess::ControlsStateSize() {
    if (controlsStateSize_ < 0) {
        int32_t size = 4;
        for (int32_t i = 1; i <= NumControls(); ++i) {
            if (i == masterBypass_) continue;
            size += RoundUp4(kKeySize) + (ControlAt(i)->IsContinuous() ? 8 : 4);
        }
        controlsStateSize_ = kHeaderSize + size;
    }
    return controlsStateSize_;
}

int32_t CEffectProcess::ChunkSize(uint32_t chunkId, int32_t* size) {
    ChunkEntry* chunk = FindChunk(chunkId);
    if (chunk == nullptr) return RTAS_ERR_UNKNOWN_CHUNK;
    if (size == nullptr) return RTAS_ERR_BAD_ARGUMENT;
    int32_t answer = 0;
    if (chunkId == kControlsStateChunkId) {
        answer = ControlsStateSize();
    } else {
        const int32_t result = Normalised(OwnChunkSize(chunkId, &answer));
        if (result != RTAS_OK) return result;
        if (answer < kHeaderSize) return RTAS_ERR_FAILED;
    }
    chunk->answeredSize = answer;
    *size = answer;
    return RTAS_OK;
}

int32_t CEffectProcess::GetChunk(uint32_t chunkId, void* record, int32_t capacity) {
    ChunkEntry* chunk = FindChunk(chunkId);
    if (chunk == nullptr) return RTAS_ERR_UNKNOWN_CHUNK;
    if (record == nullptr) return RTAS_ERR_BAD_ARGUMENT;
    // Only into a buffer the host sized by our own answer.
    if (chunk->answeredSize < kHeaderSize || capacity < chunk->answeredSize) return RTAS_ERR_NO_SIZE;
    if (chunkId != kControlsStateChunkId)
        return Normalised(GetOwnChunk(chunkId, static_cast<RTASChunkHeader*>(record)));

    const int32_t size = ControlsStateSize();
    if (size > chunk->answeredSize) return RTAS_ERR_NO_SIZE;
    uint8_t* data = static_cast<uint8_t*>(record) + kHeaderSize;
    std::memset(data, 0, size_t(size - kHeaderSize));
    PutBig32(data, kMarker);
    int32_t offset = 4;
    for (int32_t i = 1; i <= NumControls(); ++i) {
        if (i == masterBypass_) continue;
        const CPluginControl* control = ControlAt(i);
        const bool continuous = control->IsContinuous();
        data[offset] = continuous ? 'd' : 'l';
        data[offset + 1] = '_';
        IdText(control->Id(), reinterpret_cast<char*>(data + offset + 2));
        offset += RoundUp4(kKeySize);
        if (continuous) {
            PutBigDouble(data + offset,
                         static_cast<const CPluginControl_Continuous*>(control)->RealFromRaw(control->Raw()));
            offset += 8;
        } else {
            PutBig32(data + offset, uint32_t(control->Raw()));
            offset += 4;
        }
    }
    std::memcpy(record, &size, sizeof size);  // the size field, wherever the host's buffer lies
    return RTAS_OK;
}

int32_t CEffectProcess::SetChunk(uint32_t chunkId, const void* record, int32_t bytes) {
    if (FindChunk(chunkId) == nullptr) return RTAS_ERR_UNKNOWN_CHUNK;
    if (record == nullptr) return RTAS_ERR_BAD_ARGUMENT;
    // The header must be there, and its size must not claim more than was given.
    if (bytes < kHeaderSize) return RTAS_ERR_BAD_CHUNK;
    RTASChunkHeader header;
    std::memcpy(&header, record, sizeof header);
    if (header.size < kHeaderSize || header.size > bytes) return RTAS_ERR_BAD_CHUNK;
    if (chunkId != kControlsStateChunkId)
        return Normalised(SetOwnChunk(chunkId, static_cast<const RTASChunkHeader*>(record)));

    const int32_t result =
        RestoreControlsState(static_cast<const uint8_t*>(record) + kHeaderSize, header.size - kHeaderSize);
    if (result == RTAS_OK) restoredHostValue_ = header.hostValue;
    return result;
}

// Every entry is read before any control changes, so a malformed chunk
// changes nothing.
int32_t CEffectProcess::RestoreControlsState(const uint8_t* data, int32_t length) {
    std::vector<Entry> entries;
    const Parse parse = ParseEntries(data, length, &entries);
    if (parse == Parse::kMalformed) return RTAS_ERR_BAD_CHUNK;
    if (parse == Parse::kNothing) return RTAS_OK;
    for (int32_t i = 1; i <= NumControls(); ++i) {
        if (i == masterBypass_) continue;
        const CPluginControl* control = ControlAt(i);
        if (control->IsContinuous()) {
            const Entry* entry = FindEntry(entries, 'd', control->Id());
            if (entry == nullptr || std::isnan(entry->real)) continue;
            SetControlValue(i, static_cast<const CPluginControl_Continuous*>(control)->RawFromReal(entry->real));
        } else {
            const Entry* entry = FindEntry(entries, 'l', control->Id());
            if (entry != nullptr) SetControlValue(i, entry->integer);
        }
    }
    return RTAS_OK;
}

int32_t CEffectProcess::CompareChunk(uint32_t chunkId, const void* record, int32_t bytes, int32_t* equal) {
    if (record == nullptr || equal == nullptr) return RTAS_ERR_BAD_ARGUMENT;
    if (chunkId != kControlsStateChunkId) {
        *equal = 1;
        return RTAS_OK;
    }
    if (bytes < kHeaderSize) return RTAS_ERR_BAD_CHUNK;
    RTASChunkHeader header;
    std::memcpy(&header, record, sizeof header);
    if (header.size < kHeaderSize || header.size > bytes) return RTAS_ERR_BAD_CHUNK;
    std::vector<Entry> entries;
    const Parse parse =
        ParseEntries(static_cast<const uint8_t*>(record) + kHeaderSize, header.size - kHeaderSize, &entries);
    if (parse == Parse::kMalformed) return RTAS_ERR_BAD_CHUNK;

    bool same = true;
    for (int32_t i = 1; same && i <= NumControls(); ++i) {
        if (i == masterBypass_) continue;
        const CPluginControl* control = ControlAt(i);
        if (control->IsContinuous()) {
            const Entry* entry = FindEntry(entries, 'd', control->Id());
            if (entry == nullptr) continue;
            const auto* continuous = static_cast<const CPluginControl_Continuous*>(control);
            char stored[256];
            char current[256];
            continuous->FormatReal(entry->real, stored, sizeof stored);
            continuous->FormatRaw(control->Raw(), current, sizeof current);
            same = std::strcmp(stored, current) == 0;
        } else {
            const Entry* entry = FindEntry(entries, 'l', control->Id());
            if (entry != nullptr) same = control->LimitRaw(entry->integer) == control->Raw();
        }
    }
    *equal = same ? 1 : 0;
    return RTAS_OK;
}
