// Pearson's correlation and the test of a correlation against a hypothesised value.
#pragma once

#include "nmx/base/types.h"
#include "nmx/config.h"

namespace NMX_statis {

/// Pearson's r of X and Y from the sums of the deviations from the means (exact for exactly
/// linear data, and right for data with a large common offset). r = 0 where X or Y has no
/// spread, and for all-zero data; NaN when a value is NaN. Returns 0; -2 for lengths that differ,
/// -1 for n <= 2 (r = 0 then).
NMX_API int PearsonCorrCoeff(const NMX_nmxbase::TDoubleArray& X, const NMX_nmxbase::TDoubleArray& Y,
                             double& r);

/// Tests r of X and Y against the correlation Rho0: t = √(n - 2)·(r - Rho0)/√((1 - r²)(1 - Rho0²))
/// (0 for r = Rho0) and Prob = P(T_(n-2) >= |t|), the upper tail computed directly. Prob is
/// thus one tail: half the two-sided p-value of R's cor.test for Rho0 = 0. Where |r| = 1 and
/// r ≠ Rho0, Prob = 0. Returns 0; the codes of PearsonCorrCoeff, and -3 for Rho0 outside
/// [-1, 1] or NaN (Prob = 0 then).
NMX_API int CorrTest(const NMX_nmxbase::TDoubleArray& X, const NMX_nmxbase::TDoubleArray& Y,
                     double Rho0, double& r, double& Prob);

}  // namespace NMX_statis
