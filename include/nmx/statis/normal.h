// The standard normal distribution and the confidence interval of a mean.
#pragma once

#include "nmx/config.h"

namespace NMX_statis {

/// The standard normal density exp(-x²/2)/√(2π).
NMX_API double nDistriDensity(double x);

/// The standard normal distribution function Φ(x) = ½·(1 ± P(½, x²/2)) from the incomplete
/// gamma function, within 1.3e-8 relative. The lower tail is ½·Q(½, x²/2) taken directly, so
/// it keeps that accuracy down to Φ(-37.5) = 4.6e-308 (as ½·(1 - P) it lost every digit below
/// x = -8.3); below that the result is subnormal and 0 from x = -38.5. 0 and 1 at ∓inf, NaN
/// for NaN.
NMX_API double nDistriIntegral(double x);

/// Φ⁻¹(p): the start value of Abramowitz and Stegun 26.2.23 refined by bisection until
/// |Φ(z) - p| < 1e-8·p. 0 for p <= 0 or p >= 1, NaN for NaN. The tolerance is relative to p,
/// not to 1 - p: above p = 1 - 1e-8 the start value is already within it, so there the result
/// is only as good as that approximation (4.5e-4 absolute); below ½ it is relative to the
/// tail, and holds down to p = 1e-300. The bisection stops after 200 halvings where Φ cannot
/// meet the tolerance (subnormal p), giving the last midpoint.
NMX_API double nDistriQuantile(double p);

/// The half-width of the normal confidence interval of a mean: Φ⁻¹(1 - Alpha/2)·StdDev/√N.
/// 0 for Alpha <= 0 or Alpha >= 2 (nDistriQuantile's neutral value); N = 0 gives inf (NaN for
/// StdDev 0), a negative N NaN.
NMX_API double ConfidenceInterval(double Alpha, double StdDev, int N);

}  // namespace NMX_statis
