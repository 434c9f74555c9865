// Parameter state (one little-endian double per parameter, in index order, no
// header) and the preset list of the plug-in base. Host threads; the state
// operations take the instance lock, the preset operations leave it to their
// callees.

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/IBounded.h"
#include "core/IFxBase.h"
#include "core/IFxHost.h"

namespace {

constexpr const char* kUserPresetName = "user preset";

void CopyPresetName(IPresetEntry* preset, const char* name) {
    CopyField(preset->name, sizeof preset->name, name);
}

}  // namespace

// --- Parameter state ---

bool IFxBase::SaveParams(IStateChunk* chunk) {
    ILockGuard guard(lock_);
    if (chunk == nullptr) return false;
    bool ok = true;
    for (int32_t i = 0; i < NumParams() && ok; ++i) ok = chunk->AppendDouble(ParamAt(i)->Value());
    return ok;
}

namespace {

// Holds a flag set for a scope and puts its old value back on every way out,
// a throw from a product's ParamChanged included.
class IScopedFlag {
public:
    explicit IScopedFlag(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~IScopedFlag() { flag_ = old_; }
    IScopedFlag(const IScopedFlag&) = delete;
    IScopedFlag& operator=(const IScopedFlag&) = delete;

private:
    bool& flag_;
    const bool old_;
};

}  // namespace

int32_t IFxBase::UnserializeParams(const IStateChunk* chunk, int32_t position) {
    ILockGuard guard(lock_);
    const IScopedFlag loading(loadingParams_);
    if (chunk == nullptr && position >= 0) position = -1;
    for (int32_t i = 0; i < NumParams() && position >= 0; ++i) {
        IFxParameter* param = ParamAt(i);
        IFX_TRACE("%d %s", i, param->Name());
        double stored = 0.0;
        position = chunk->ReadDouble(position, &stored);
        // A chunk that ends early leaves this and the following values as they are.
        if (position < 0) break;
        // Not finite: the default. The parameter limits what it stores to its
        // range (clamped, never refused), as it does for every other road.
        param->StoreValue(std::isfinite(stored) ? stored : param->Default());
    }
    // Every parameter is announced, also those that could not be read, and
    // the editor shows whatever the load changed, also when it ended early.
    for (int32_t i = 0; i < NumParams(); ++i) AnnounceParam(i);
    ResetProcessing();
    PushParamsToEditor();
    return position;
}

bool IFxBase::SaveState(IStateChunk* chunk, bool withParams) {
    ILockGuard guard(lock_);
    return withParams ? SaveParams(chunk) : true;
}

int32_t IFxBase::LoadState(const IStateChunk* chunk, int32_t position, bool withParams) {
    ILockGuard guard(lock_);
    return withParams ? UnserializeParams(chunk, position) : position;
}

// --- Presets (the products leave the list empty) ---

void IFxBase::NextUserPresetName(char* out, int32_t outSize) {
    if (out == nullptr || outSize <= 0) return;
    int32_t count = 0;
    for (int32_t i = 0; i < presets_.Count(); ++i)
        if (std::strstr(presets_.Get(i)->name, kUserPresetName)) ++count;
    std::snprintf(out, size_t(outSize), "%s %d", kUserPresetName, count + 1);
}

int32_t IFxBase::PresetCount() { return presets_.Count(); }

int32_t IFxBase::CurrentPresetIndex() { return currentPreset_; }

void IFxBase::DropEmptyPresets() {
    for (int32_t i = 0; i < presets_.Count();) {
        if (presets_.Get(i)->initialised) {
            ++i;
        } else {
            presets_.DeleteAt(i);
        }
    }
}

bool IFxBase::RecallPresetByName(const char* name) {
    if (name == nullptr || name[0] == 0) return false;
    for (int32_t i = 0; i < presets_.Count(); ++i)
        if (std::strcmp(presets_.Get(i)->name, name) == 0) return RecallPreset(i);
    return false;
}

bool IFxBase::RecallPreset(int32_t index) {
    IPresetEntry* preset = presets_.Get(index);
    if (preset == nullptr) return false;
    bool ok;
    if (preset->initialised) {
        // The load shows its values in the editor.
        ok = UnserializeParams(&preset->chunk, 0) > 0;
    } else {
        // An empty slot takes the current values under a fresh user name.
        // A slot that a bank marked empty may still hold its old values.
        preset->initialised = true;
        NextUserPresetName(preset->name, int32_t(sizeof preset->name));
        preset->chunk.Clear();
        ok = SaveParams(&preset->chunk);
        if (ok) PushParamsToEditor();
    }
    if (ok) currentPreset_ = index;
    return ok;
}

const char* IFxBase::PresetNameAt(int32_t index) {
    const IPresetEntry* preset = presets_.Get(index);
    return preset ? preset->name : "";
}

void IFxBase::CaptureCurrentPreset(const char* name) {
    IPresetEntry* preset = presets_.Get(currentPreset_);
    if (preset == nullptr) return;
    preset->chunk.Clear();
    SaveParams(&preset->chunk);
    if (name && name[0]) CopyPresetName(preset, name);
}

bool IFxBase::SavePresetBank(IStateChunk* chunk) {
    if (chunk == nullptr) return false;
    bool ok = true;
    for (int32_t i = 0; i < presets_.Count() && ok; ++i) {
        const IPresetEntry* preset = presets_.Get(i);
        const uint8_t flag = preset->initialised ? 1 : 0;
        ok = chunk->AppendString(preset->name) >= 0 && chunk->AppendBytes(&flag, 1);
        if (ok && preset->initialised) ok = chunk->AppendBytes(preset->chunk.Data(), preset->chunk.Used());
    }
    return ok;
}

int32_t IFxBase::LoadPresetBank(const IStateChunk* chunk, int32_t position) {
    if (presets_.Count() == 0) return position;
    if (chunk == nullptr) return -1;
    ITextBuffer name;
    for (int32_t i = 0; i < presets_.Count() && position >= 0; ++i) {
        IPresetEntry* preset = presets_.Get(i);
        // A bank that ends early leaves this preset and the following ones as
        // they are; values that end early are not loaded into the parameters.
        name.Set("", 0);
        uint8_t flag = 0;
        position = chunk->ReadString(position, &name);
        position = chunk->ReadBytes(position, &flag, 1);
        const bool valuesFollow = flag != 0;
        if (valuesFollow && position >= 0 && int64_t(position) + 8 * int64_t(NumParams()) > chunk->Used())
            position = -1;
        if (position < 0) break;
        if (valuesFollow) {
            position = UnserializeParams(chunk, position);
            preset->chunk.Clear();
            SaveParams(&preset->chunk);
        }
        CopyPresetName(preset, name.Get());
        preset->initialised = valuesFollow;
    }
    RecallPreset(currentPreset_);
    return position;
}
