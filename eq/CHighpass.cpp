#include "eq/CHighpass.h"

#include "eq/grids/EqGrids.h"

CHighpass::CHighpass() {
    frequencyAxisUsed_ = true;
    kind_ = 3;
    // The second section passes the signal until the first glide step brings
    // in the real coefficients, so a newly enabled band fades in, never mutes.
    c0_ = 1.0;
    SetFrequencyAxis(EqGrids::kHighpassFrequencies, EqGrids::kHighpassFrequencyCount);
}

void CHighpass::SelectTables() {
    PointGridsAt(EqGrids::kHighpassGrids, EqGrids::kHighpassCoefficientCount,
                 EqGrids::kHighpassCells);
}
