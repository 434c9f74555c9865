// A preset bank from a host: whatever the bytes, loading ends inside the
// data or refuses it, every preset keeps a terminated name, every preset
// that holds values holds loadable ones, and a bank saved afterwards loads
// into a fresh instance as the same bank.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "tests/fuzz/FuzzPlug.h"

namespace {

void AddPresets(FuzzPlug* plug) {
    plug->AddPreset("Init", true);
    plug->AddPreset("Bright", true);
    plug->AddPreset("", false);
}

void CheckPresets(FuzzPlug* plug) {
    for (int32_t i = 0; i < plug->PresetCount(); ++i) {
        IPresetEntry* preset = plug->Preset(i);
        FUZZ_CHECK(std::memchr(preset->name, 0, sizeof preset->name) != nullptr);
        if (preset->initialised) plug->CheckStoredValues(preset->chunk);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    IStateChunk chunk;
    if (!FillChunk(&chunk, data, size)) return 0;
    FuzzPlug plug;
    AddPresets(&plug);
    const int32_t end = plug.LoadPresetBank(&chunk, 0);
    FUZZ_CHECK(end == -1 || (end > 0 && end <= chunk.Used()));
    CheckPresets(&plug);
    plug.CheckValuesLoadable();

    IStateChunk saved;
    FUZZ_CHECK(plug.SavePresetBank(&saved));
    FuzzPlug again;
    AddPresets(&again);
    FUZZ_CHECK(again.LoadPresetBank(&saved, 0) == saved.Used());
    CheckPresets(&again);
    IStateChunk savedAgain;
    FUZZ_CHECK(again.SavePresetBank(&savedAgain));
    FUZZ_CHECK(SameBytes(saved, savedAgain));
    return 0;
}
