// The module-wide bitmap store of IGraphicsRaster: the owned-bitmap list, the
// id cache of loaded strips (with their recoloured copies) and the scaled and
// cropped caches.
#include <stdexcept>

#include "core/IPointerList.h"
#include "editor/IGraphicsRaster.h"
#include "pixa/pixa.h"
#include "platform/ILock.h"

const char* const IGraphicsRaster::kResourceErrorText =
    "There was an error loading a resource, please re-install this software";

namespace {

// A record of the id cache. A plain record holds a file's image; a
// recoloured one the shifted copy of another record's image.
struct ICacheRecord {
    int32_t id = 0;
    PIXA_IBitmap* source = nullptr;  // null for a plain record
    PIXA_HsvSteps steps;  // the shift's key, exactly as the kit applies it
    IBitmapStrip strip;
};

// A record of the scaled or cropped cache.
struct IDerivedRecord {
    PIXA_IBitmap* source = nullptr;
    IArea key;  // cropped: the area; scaled: {width, height, 0, 0}
    IBitmapStrip strip;
};

// Records live on the heap, one allocation each, so their addresses stay valid
// however the lists grow.
template <typename Record>
class IRecordList {
public:
    ~IRecordList() { records_.DeleteAll(); }
    int32_t Count() const { return records_.Count(); }
    Record* At(int32_t i) const { return records_.Get(i); }
    Record* Append() {
        Record* record = new Record();
        if (records_.Append(record)) return record;
        delete record;
        return nullptr;
    }
    void Clear() { records_.DeleteAll(); }

private:
    IPointerList<Record> records_;
};

// Lock order: a cache lock before the owned-list lock, never the reverse.
struct IBitmapStore {
    ILock ownedLock;
    IPointerList<PIXA_IBitmap> owned;
    ILock cacheLock;
    IRecordList<ICacheRecord> cache;
    ILock scaledLock;
    IRecordList<IDerivedRecord> scaled;
    ILock croppedLock;
    IRecordList<IDerivedRecord> cropped;

    ~IBitmapStore() {
        cache.Clear();
        scaled.Clear();
        cropped.Clear();
        owned.DeleteAll();
    }
};

// Made on first use, so no order of static initialisation can find it
// missing; released when the module unloads.
IBitmapStore& Store() {
    static IBitmapStore store;
    return store;
}

bool IsOwnedLocked(PIXA_IBitmap* image) {
    IBitmapStore& store = Store();
    if (image == nullptr) return false;
    for (int32_t i = 0; i < store.owned.Count(); ++i)
        if (store.owned.Get(i) == image) return true;
    return false;
}

bool IsLive(const IBitmapStrip& strip) { return IGraphics::IsBitmapOwned(strip.image); }

// The first plain record of the id, live or dead; null when there is none.
ICacheRecord* FirstPlainRecord(int32_t id) {
    IBitmapStore& store = Store();
    for (int32_t i = 0; i < store.cache.Count(); ++i) {
        ICacheRecord* record = store.cache.At(i);
        if (record->id == id && record->source == nullptr) return record;
    }
    return nullptr;
}

ICacheRecord* FindRecolouredRecord(PIXA_IBitmap* source, const PIXA_HsvSteps& steps) {
    IBitmapStore& store = Store();
    for (int32_t i = 0; i < store.cache.Count(); ++i) {
        ICacheRecord* record = store.cache.At(i);
        if (record->source == source && record->steps == steps) return record;
    }
    return nullptr;
}

int32_t IdOfImage(PIXA_IBitmap* image) {
    IBitmapStore& store = Store();
    for (int32_t i = 0; i < store.cache.Count(); ++i) {
        const ICacheRecord* record = store.cache.At(i);
        if (record->strip.image == image) return record->id;
    }
    return -1;
}

// Takes the new image into the store and fills the record with it. False
// (record emptied, image gone) when the owned list cannot grow.
bool FillRecord(IBitmapStrip* record, PIXA_IBitmap* image, int32_t frames, int32_t horizontal) {
    IGraphicsRaster::AddOwnedBitmap(image);
    if (!IGraphics::IsBitmapOwned(image)) {
        *record = IBitmapStrip{};
        return false;
    }
    *record = IBitmapStrip{image, image->Width(), image->Height(), frames, horizontal};
    return true;
}

// The derived-cache road shared by ScaledStrip and CroppedStrip: a live hit is
// returned, a dead one rebuilt in place, a miss appended only once its image
// exists.
template <typename Build>
IBitmapStrip DerivedStrip(ILock& lock, IRecordList<IDerivedRecord>& list, const IBitmapStrip& source,
                          const IArea& key, Build build) {
    ILockGuard guard(lock);
    IDerivedRecord* record = nullptr;
    for (int32_t i = 0; i < list.Count() && record == nullptr; ++i) {
        IDerivedRecord* candidate = list.At(i);
        if (candidate->source == source.image && candidate->key == key) record = candidate;
    }
    if (record && IsLive(record->strip)) return record->strip;
    PIXA_IBitmap* image = build();
    if (image == nullptr) return IBitmapStrip{};
    if (record == nullptr) record = list.Append();
    if (record == nullptr) {
        delete image;
        return IBitmapStrip{};
    }
    record->source = source.image;
    record->key = key;
    if (!FillRecord(&record->strip, image, source.frames, source.horizontal)) return IBitmapStrip{};
    return record->strip;
}

// A new memory bitmap of the size, or null when it cannot be had.
PIXA_MemBitmap* NewBitmap(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return nullptr;
    PIXA_MemBitmap* image = new PIXA_MemBitmap(width, height, 4);
    if (image->Width() == width && image->Height() == height) return image;
    delete image;
    return nullptr;
}

// The id-cache road shared by the strip loaders. The cache lock is held for
// the whole load, so two instances built on two threads read a file once.
// useCache only decides whose frame layout the caller gets: a plain image is
// shared by every load of its id. A failed read raises and adds no record.
template <typename Read>
IBitmapStrip LoadThroughCache(int32_t id, int32_t frames, int32_t horizontal, bool useCache, Read read) {
    IBitmapStore& store = Store();
    ILockGuard guard(store.cacheLock);
    ICacheRecord* record = FirstPlainRecord(id);
    if (record && IsLive(record->strip)) {
        if (useCache) return record->strip;
        IBitmapStrip strip = record->strip;
        strip.frames = frames;
        strip.horizontal = horizontal;
        return strip;
    }
    PIXA_IBitmap* image = read();
    if (image == nullptr) throw std::runtime_error(IGraphicsRaster::kResourceErrorText);
    // A dead record (its image was released) is filled again rather than
    // left behind a new one.
    if (record == nullptr) record = store.cache.Append();
    if (record == nullptr) {
        delete image;
        throw std::runtime_error(IGraphicsRaster::kResourceErrorText);
    }
    record->id = id;
    if (!FillRecord(&record->strip, image, frames, horizontal))
        throw std::runtime_error(IGraphicsRaster::kResourceErrorText);
    return record->strip;
}

}  // namespace

// --- Owned-bitmap list ---

bool IGraphics::IsBitmapOwned(PIXA_IBitmap* image) {
    ILockGuard guard(Store().ownedLock);
    return IsOwnedLocked(image);
}

void IGraphicsRaster::AddOwnedBitmap(PIXA_IBitmap* image) {
    IBitmapStore& store = Store();
    ILockGuard guard(store.ownedLock);
    // Owned twice would be deleted twice.
    if (image == nullptr || IsOwnedLocked(image)) return;
    if (!store.owned.Append(image)) delete image;
}

PIXA_IBitmap* IGraphicsRaster::OwnedBitmapAt(int32_t index) {
    ILockGuard guard(Store().ownedLock);
    return Store().owned.Get(index);
}

int32_t IGraphicsRaster::NumOwnedBitmaps() {
    ILockGuard guard(Store().ownedLock);
    return Store().owned.Count();
}

void IGraphicsRaster::DeleteOwnedBitmapAt(int32_t index) {
    ILockGuard guard(Store().ownedLock);
    Store().owned.DeleteAt(index);
}

void IGraphicsRaster::DeleteOwnedBitmaps() {
    ILockGuard guard(Store().ownedLock);
    Store().owned.DeleteAll();
}

void IGraphicsRaster::InitOwnedBitmapList() { Store(); }
void IGraphicsRaster::InitBitmapIdList() { Store(); }

void IGraphicsRaster::FreeOwnedBitmaps() {
    IBitmapStore& store = Store();
    ILockGuard cacheGuard(store.cacheLock);
    ILockGuard scaledGuard(store.scaledLock);
    ILockGuard croppedGuard(store.croppedLock);
    store.cache.Clear();
    store.scaled.Clear();
    store.cropped.Clear();
    DeleteOwnedBitmaps();
}

void IGraphicsRaster::RetainBitmap(const IBitmapStrip* strip) {
    if (strip) AddOwnedBitmap(strip->image);
}

void IGraphicsRaster::ReleaseBitmap(const IBitmapStrip* strip) {
    if (strip == nullptr || strip->image == nullptr) return;
    IBitmapStore& store = Store();
    ILockGuard guard(store.ownedLock);
    for (int32_t i = 0; i < store.owned.Count(); ++i) {
        if (store.owned.Get(i) != strip->image) continue;
        store.owned.DeleteAt(i);
        return;
    }
}

// --- Id cache ---

IBitmapStrip* IGraphicsRaster::FindCachedBitmap(int32_t id, bool* found) {
    IBitmapStore& store = Store();
    ILockGuard guard(store.cacheLock);
    if (found) *found = false;
    ICacheRecord* record = FirstPlainRecord(id);
    if (record == nullptr || !IsLive(record->strip)) return nullptr;
    if (found) *found = true;
    return &record->strip;
}

IBitmapStrip* IGraphicsRaster::AddCachedBitmap(int32_t id) {
    IBitmapStore& store = Store();
    ILockGuard guard(store.cacheLock);
    ICacheRecord* record = store.cache.Append();
    if (record == nullptr) return nullptr;
    record->id = id;
    return &record->strip;
}

int32_t IGraphicsRaster::NumCachedBitmaps() {
    ILockGuard guard(Store().cacheLock);
    return Store().cache.Count();
}

IBitmapStrip IGraphicsRaster::LoadStrip(int32_t id, const char* name, int32_t frames, bool horizontal,
                                        bool useCache) {
    return LoadThroughCache(id, frames, horizontal ? 1 : 0, useCache, [&] { return ReadPNG(id, name); });
}

IBitmapStrip IGraphicsRaster::LoadIconStrip(int32_t id, const char* name, int32_t size) {
    return LoadThroughCache(id, 1, 1, true, [&] { return ReadIconFile(id, size, name); });
}

IBitmapStrip IGraphicsRaster::LoadModuleIconStrip(int32_t id, const char* path, int32_t size) {
    return LoadThroughCache(id, 1, 1, true, [&] { return ReadModuleIcon(id, size, path); });
}

void IGraphicsRaster::ShiftStripHSV(IBitmapStrip* strip, float hue, float saturation, float value) {
    if (strip == nullptr || strip->image == nullptr) return;
    const PIXA_HsvSteps steps = PIXA_HsvStepsOf(hue, saturation, value);
    if (steps.IsZero()) return;
    IBitmapStore& store = Store();
    ILockGuard guard(store.cacheLock);
    if (!IsBitmapOwned(strip->image)) {
        PIXA_AdjustHSV(strip->image, hue, saturation, value);
        return;
    }
    // Shared images stay as they are: the strip moves to the recoloured copy.
    ICacheRecord* record = FindRecolouredRecord(strip->image, steps);
    if (record && IsLive(record->strip)) {
        strip->image = record->strip.image;
        return;
    }
    PIXA_MemBitmap* copy = new PIXA_MemBitmap(0, 0, 4);
    if (!PIXA_Copy(copy, strip->image)) {
        delete copy;
        return;
    }
    PIXA_AdjustHSV(copy, hue, saturation, value);
    if (record == nullptr) record = store.cache.Append();
    if (record == nullptr) {
        delete copy;
        return;
    }
    record->id = IdOfImage(strip->image);
    record->source = strip->image;
    record->steps = steps;
    if (FillRecord(&record->strip, copy, strip->frames, strip->horizontal)) strip->image = copy;
}

// --- Derived caches ---

IBitmapStrip IGraphicsRaster::ScaledStrip(const IBitmapStrip* source, int32_t width, int32_t height) {
    if (source == nullptr || source->image == nullptr) return IBitmapStrip{};
    IBitmapStore& store = Store();
    return DerivedStrip(store.scaledLock, store.scaled, *source, IArea{width, height, 0, 0}, [&]() -> PIXA_IBitmap* {
        PIXA_MemBitmap* image = NewBitmap(width, height);
        if (image == nullptr) return nullptr;
        PIXA_IBitmap* src = source->image;
        PIXA_ScaledBlit(image, src, 0, 0, width, height, 0.0f, 0.0f, float(src->Width()), float(src->Height()),
                        1.0f, PIXA_kBilinear | PIXA_kCopy);
        return image;
    });
}

IBitmapStrip IGraphicsRaster::CroppedStrip(const IBitmapStrip* source, const IArea* area) {
    if (source == nullptr || source->image == nullptr || area == nullptr) return IBitmapStrip{};
    const IArea piece = *area;
    const int64_t width = int64_t(piece.right) - piece.left;
    const int64_t height = int64_t(piece.bottom) - piece.top;
    if (width <= 0 || height <= 0 || width > PIXA_kMaxSide || height > PIXA_kMaxSide) return IBitmapStrip{};
    IBitmapStore& store = Store();
    return DerivedStrip(store.croppedLock, store.cropped, *source, piece, [&]() -> PIXA_IBitmap* {
        PIXA_MemBitmap* image = NewBitmap(int32_t(width), int32_t(height));
        if (image == nullptr) return nullptr;
        PIXA_Blit(image, source->image, 0, 0, piece.left, piece.top, int32_t(width), int32_t(height), 1.0f,
                  PIXA_kCopy);
        return image;
    });
}
