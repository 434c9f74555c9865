// The controller-mapping connection is switched off in every build: no
// instance looks for, loads or calls the service's client library. This file
// is the one place that decides it. Keep this function alone in its file: the
// tests of the connection link a definition of their own that switches it on.
#include "core/MappingClient.h"

bool MappingSwitchedOn() { return false; }
