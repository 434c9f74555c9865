#pragma once
// One element of the preset list (which both products leave empty).

#include "core/IStateChunk.h"

struct IPresetEntry {
    static constexpr int kNameSize = 256;  // names are held to this field, terminator included

    bool initialised = false;
    char name[kNameSize] = {0};
    IStateChunk chunk;
};
