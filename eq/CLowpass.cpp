#include "eq/CLowpass.h"

#include "eq/grids/EqGrids.h"

CLowpass::CLowpass() {
    frequencyAxisUsed_ = true;
    kind_ = 3;
    // The second section passes the signal until the first glide step brings
    // in the real coefficients, so a newly enabled band fades in, never mutes.
    c0_ = 1.0;
    SetFrequencyAxis(EqGrids::kLowpassFrequencies, EqGrids::kLowpassFrequencyCount);
}

void CLowpass::SelectTables() {
    PointGridsAt(EqGrids::kLowpassGrids, EqGrids::kLowpassCoefficientCount, EqGrids::kLowpassCells);
}
