// A layout file from the installation: whatever the bytes, loading it,
// defining its parameters, building its controls and drawing the editor
// either succeeds or stops with a layout error (std::runtime_error); it never
// crashes, reads or writes out of bounds, or leaks. The editor reads the
// build's own resource folder, so the shipped bitmaps load.

#include <cstddef>
#include <cstdint>

#include "tests/fuzz/LayoutFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (SetLayoutFuzzImageFolder(TOLVENAR_INSTALL_DIR "/Resources"), true);
    (void)ready;
    RunLayoutInput(data, size, true);
    return 0;
}
