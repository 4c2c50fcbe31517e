// Ranks of the values of a vector, ties averaged.
#pragma once

#include "nmx/config.h"
#include "nmx/vector/vector.h"

namespace NMX_math2 {

/// Ranks the elements of Data ascending (1 for the smallest); each run of t >= 2 exactly equal
/// values gets the mean of its ranks. Ranks is resized to Data's length and element i receives
/// the rank of element i (Ranks may be Data). Returns the tie sum Σ t(t² - 1) over the runs
/// (not divided by 12), which rank tests need for their tie correction. NaNs are no ties of
/// each other: they rank after every number, in their order.
NMX_API double CalcRanks(const NMX_vector::TVector& Data, NMX_vector::TVector& Ranks);

}  // namespace NMX_math2
