#pragma once
// CLowShelf: low shelf (kind 4) over frequency and gain: the input plus
// (10^(gain/20) - 1) times a low-pass shape of gain 1 at DC and 0 at Nyquist.
// Cuts read shapes of their own from the grid's second half.
// Everything else is CFilter's; see there for threads and gliding.

#include "eq/CFilter.h"

class CLowShelf : public CFilter {
public:
    CLowShelf();
    void SelectTables() override;
};
