#pragma once
// CParametric: peaking band (kind 2) over frequency, gain and Q. A cut is the
// exact inverse of the boost of the same magnitude.
// Everything else is CFilter's; see there for threads and gliding.

#include "eq/CFilter.h"

class CParametric : public CFilter {
public:
    CParametric();
    void SelectTables() override;
};
