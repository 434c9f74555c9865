// Test programs of the mapping connection link this in place of the core's own
// switch (core/MappingSwitch.cpp, which stays off in every deliverable): an
// object file's definition wins over the library member, which is then never
// pulled in. Every plug-in these programs construct looks for the library.
#include "core/MappingClient.h"

bool MappingSwitchedOn() { return true; }
