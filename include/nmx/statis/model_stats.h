// Closed-form statistics of models and samples: Akaike's criterion and Fisher's quotient.
#pragma once

#include "nmx/config.h"

namespace NMX_statis {

/// Akaike's information criterion of a least-squares model with k parameters fitted to n
/// values: n·ln(RSS/n) + 2k. -inf for RSS = 0 (a perfect fit), NaN for a negative RSS and for
/// n < 1.
NMX_API double AkaikeInfCrit(int n, int k, double RSS);

/// Fisher's quotient (Mean1 - Mean2)² / (StdDev1² + StdDev2²), the denominator raised to 1e-6
/// when it is smaller (so two samples without spread give 1e6·(Mean1 - Mean2)², not inf).
NMX_API double CalcFishQ(double Mean1, double Mean2, double StdDev1, double StdDev2);

}  // namespace NMX_statis
