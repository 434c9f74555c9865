// Parameter state from a host: whatever the bytes, loading either refuses
// them or leaves every parameter with a value it accepts, and the state
// saved afterwards loads back to the same values.

#include <cstddef>
#include <cstdint>

#include "tests/fuzz/FuzzPlug.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    IStateChunk chunk;
    if (!FillChunk(&chunk, data, size)) return 0;
    FuzzPlug plug;
    const int32_t end = plug.LoadState(&chunk, 0, true);
    const bool complete = chunk.Used() >= 8 * FuzzPlug::kParams;
    FUZZ_CHECK(end == (complete ? 8 * FuzzPlug::kParams : -1));
    plug.CheckValuesLoadable();

    IStateChunk saved;
    FUZZ_CHECK(plug.SaveState(&saved, true));
    plug.CheckStoredValues(saved);
    FuzzPlug again;
    FUZZ_CHECK(again.LoadState(&saved, 0, true) == saved.Used());
    IStateChunk savedAgain;
    FUZZ_CHECK(again.SaveState(&savedAgain, true));
    FUZZ_CHECK(SameBytes(saved, savedAgain));
    return 0;
}
