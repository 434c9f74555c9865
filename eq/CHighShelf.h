#pragma once
// CHighShelf: high shelf (kind 2) over frequency and gain. A cut is the exact
// inverse of the boost of the same magnitude.
// Everything else is CFilter's; see there for threads and gliding.

#include "eq/CFilter.h"

class CHighShelf : public CFilter {
public:
    CHighShelf();
    void SelectTables() override;
};
