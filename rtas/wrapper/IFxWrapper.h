#pragma once
// The wrapper class of the RTAS deliverables. Products derive from
// IFxWrapper and never name a host format: each deliverable's build puts the
// folder of its wrapper's IFxWrapper.h on the include path.
#include "rtas/IFxRTAS.h"

using IFxWrapper = IFxRTAS;
