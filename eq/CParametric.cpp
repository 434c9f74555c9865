/*
 * Sets up a peaking band as one biquad (kind 2) whose coefficients come from grids over frequency,
 * gain and Q.
 */
#include "eq/CParametric.h"

#include "eq/grids/EqGrids.h"

CParametric::CParametric() {
    gainAxisUsed_ = true;
    frequencyAxisUsed_ = true;
    qAxisUsed_ = true;
    kind_ = 2;
    SetFrequencyAxis(EqGrids::kParametricFrequencies, EqGrids::kParametricFrequencyCount);
    SetGainAxis(EqGrids::kParametricGains, EqGrids::kParametricGainCount);
    SetQAxis(EqGrids::kParametricQs, EqGrids::kParametricQCount);
}

// Q adds a third axis, so each of the five coefficients has a grid of 20 x 9 x 4 = 720 cells.
void CParametric::SelectTables() {
    PointGridsAt(EqGrids::kParametricGrids, EqGrids::kParametricCoefficientCount,
                 EqGrids::kParametricCells);
}
