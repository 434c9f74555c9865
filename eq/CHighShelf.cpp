/*
 * Sets up a high shelf as a single biquad (kind 2) whose coefficients come from grids over
 * frequency and gain.
 */
#include "eq/CHighShelf.h"

#include "eq/grids/EqGrids.h"

CHighShelf::CHighShelf() {
    gainAxisUsed_ = true;
    frequencyAxisUsed_ = true;
    kind_ = 2;
    SetFrequencyAxis(EqGrids::kHighShelfFrequencies, EqGrids::kHighShelfFrequencyCount);
    SetGainAxis(EqGrids::kHighShelfGains, EqGrids::kHighShelfGainCount);
}

// Each of the five coefficients has a grid of 6 frequencies by 9 gains, 54 cells.
void CHighShelf::SelectTables() {
    PointGridsAt(EqGrids::kHighShelfGrids, EqGrids::kHighShelfCoefficientCount,
                 EqGrids::kHighShelfCells);
}
