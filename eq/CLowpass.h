#pragma once
// CLowpass: 18 dB per octave low-pass (kind 3) over frequency: three
// first-order bilinear sections with a prewarped corner.
// Everything else is CFilter's; see there for threads and gliding.

#include "eq/CFilter.h"

class CLowpass : public CFilter {
public:
    CLowpass();
    void SelectTables() override;
};
