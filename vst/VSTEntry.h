#pragma once
// The entry points of a VST 2 deliverable, for the code that calls them
// directly (the unit tests, the benchmarks); hosts find them by name.
#include "vst/VSTInterface.h"

// A new instance of this module's product, or null when none can be made.
extern "C" IVSTEffectRecord* IFX_VST_CALL VSTPluginMain(vst2::HostCallback host);
// The same, exported under the name "main".
extern "C" IVSTEffectRecord* IFX_VST_CALL VSTMainEntry(vst2::HostCallback host);
