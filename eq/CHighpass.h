#pragma once
// CHighpass: high-pass (kind 3) over frequency: a second-order section of Q 1
// and a first-order section at the same corner.
// Everything else is CFilter's; see there for threads and gliding.

#include "eq/CFilter.h"

class CHighpass : public CFilter {
public:
    CHighpass();
    void SelectTables() override;
};
