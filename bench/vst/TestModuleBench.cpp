// The wrapper's own cost: the test product (a gain) through the real record.
#include "bench/vst/VSTRenderBench.h"

namespace {

const bool gRegistered = (vstbench::RegisterRenderBenches("test_module"), true);

}  // namespace
