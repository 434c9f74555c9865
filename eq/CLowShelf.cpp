/*
 * Sets up a low shelf as two biquads plus a mix (kind 4), read from grids over frequency and gain.
 */
#include "eq/CLowShelf.h"

#include "eq/grids/EqGrids.h"

CLowShelf::CLowShelf() {
    gainAxisUsed_ = true;
    frequencyAxisUsed_ = true;
    kind_ = 4;
    SetFrequencyAxis(EqGrids::kLowShelfFrequencies, EqGrids::kLowShelfFrequencyCount);
    SetGainAxis(EqGrids::kLowShelfGains, EqGrids::kLowShelfGainCount);
}

// Ten coefficient grids of 96 cells: 6 frequencies by 8 gains, boost half then cut half.
void CLowShelf::SelectTables() {
    PointGridsAt(EqGrids::kLowShelfGrids, EqGrids::kLowShelfCoefficientCount,
                 EqGrids::kLowShelfCells);
}
