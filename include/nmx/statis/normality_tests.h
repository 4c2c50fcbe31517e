// Distances of a sample to the normal distribution (Kolmogorov-Smirnov, Lilliefors) and the
// chi-square comparison of two binned distributions.
#pragma once

#include <cstdint>

#include "nmx/base/types.h"
#include "nmx/config.h"
#include "nmx/vector/vector.h"

namespace NMX_statis {

/// The Kolmogorov-Smirnov distance D = max over i of |i/n - Φ(x₍ᵢ₎)| and |(i - 1)/n - Φ(x₍ᵢ₎)|
/// between the sample and the standard normal distribution (the data are not standardised;
/// KSPValue gives its p-value). Unless DataSorted, Data is sorted ascending in place first.
/// 0 for no data; NaN when a value is NaN (the data are then left as they were).
NMX_API double PerformKSNormalityTest(NMX_nmxbase::TDoubleArray& Data, bool DataSorted);
/// The same for a vector (sorted with SortElems); 0 for a nullptr Data.
NMX_API double PerformKSNormalityTest(NMX_vector::TVector* Data, bool DataSorted);

/// The Lilliefors statistic: Data is first standardised in place with its mean and standard
/// deviation (divisor n - 1; a deviation of 0, and fewer than 3 values, count as 1, so such
/// data are only centred), then PerformKSNormalityTest. LillieforsPValue gives its p-value.
NMX_API double PerformLillieforsTest(NMX_nmxbase::TDoubleArray& Data, bool DataSorted);
/// The same for a vector, standardised with its Standardize (centred where that leaves a
/// constant vector as it is); 0 for a nullptr Data.
NMX_API double PerformLillieforsTest(NMX_vector::TVector* Data, bool DataSorted);

/// The chi-square comparison of two binned distributions of possibly different totals Sum1 and
/// Sum2: Bins1 is scaled by √(Sum2/Sum1) and Bins2 by √(Sum1/Sum2), neighbouring bins are
/// pooled from the left until the pool holds more than 5 of Bins2 and the next bin holds some
/// (the rest forms the last group), and each group adds (a·c1 - b·c2)²/b. DF = groups - 1,
/// Prob = P(χ²_DF >= Chi2) computed directly; one group leaves DF = 0 and Prob = 1. Returns 0;
/// -1 for lengths that differ, -2 for an empty array, -3 when either total is 0 (later codes
/// override earlier ones, so empty arrays give -3), -4 for a negative count; Chi2 and Prob are
/// 0 on a negative result. The totals are 64-bit, so large counts do not wrap.
NMX_API int PerformChi2DistComp(const NMX_nmxbase::TIntArray& Bins1,
                                const NMX_nmxbase::TIntArray& Bins2, double& Chi2, double& Prob,
                                int& DF, std::int64_t& Sum1, std::int64_t& Sum2);

}  // namespace NMX_statis
