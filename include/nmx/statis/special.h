// Special functions: log-gamma, the regularised incomplete gamma and beta functions, the error
// function, binomial coefficients and Fisher's z transform.
#pragma once

#include <cstdint>

#include "nmx/config.h"

namespace NMX_statis {

/// ln Γ(x) by Lanczos' six-term series: absolute error below 1.3e-10 (relative beyond |ln Γ|
/// of 1), so LnGamma(1) and LnGamma(2) are about 1e-10 rather than 0. 0 for x <= 0 (not a
/// pole marker: ln Γ is finite for negative non-integers too); +inf for +inf, NaN for NaN.
NMX_API double LnGamma(double x);

/// The regularised lower incomplete gamma function P(a, x). Mind the order: the bound x first,
/// the shape a second. A series below x = a + 1, Legendre's continued fraction above, each run
/// to a relative step of 1e-8; what they leave out makes the relative error about 1e-9 for
/// small shapes and 1.5e-9·√a beyond a = 10 (5e-8 at a = 1000, 7e-6 at 1e7). The continued
/// fraction runs until it settles (the textbook cut at 99 steps left it far off for shapes
/// of 1e5 and more). 0 for x <= 0 or a <= 0; 1 for x = +inf, 0 for a = +inf; NaN for a NaN
/// argument. Either iteration stops after a million steps (a shape near 1e300 just above x, a
/// subnormal one) and then gives NaN rather than an unconverged value.
NMX_API double IncompleteGamma(double x, double a);

/// The regularised incomplete beta function I_x(a, b), from its continued fraction (relative
/// step 1e-8) below the mean and the symmetry I_x(a, b) = 1 - I_(1-x)(b, a) above it: within
/// 5e-9 relative for shapes up to 1e4. The fraction runs until it settles (cut at 100 steps it
/// gave 0.44 for I_0.5(1e6, 1e6) = 0.5). 0 for x < 0, 1 for x > 1; NaN for a NaN x or a shape
/// that is not positive (a NaN one included); NaN too when the fraction has not settled after
/// a million steps.
NMX_API double IncompleteBeta(double x, double a, double b);

/// ln Γ(a) + ln Γ(b) - ln Γ(a + b) from LnGamma; 0 if a < 0 or b < 0 (and, through LnGamma's
/// neutral value, for a = 0 or b = 0). Large shapes make it the difference of large
/// log-gammas, whose rounding then counts: 6e-10 relative at a = 0.1, b = 1e6.
NMX_API double LnBeta(double a, double b);

/// The error function: P(1/2, x²) from IncompleteGamma, negated for x < 0 (within 1.1e-9
/// relative). Below |x| = 1e-150, where x² leaves the normal range (and is 0 below 1e-162), it
/// is 2x/√π; ±1 for ±inf, NaN for NaN.
NMX_API double Erf(double x);

/// The error function by a rational approximation of erfc in t = 1/(1 + |x|/2) (relative
/// error of erfc below 1.2e-7): the absolute error of the result is below 1.2e-7, so near 0
/// it has few correct digits (ErfApprox(0) is -3e-8, not 0). ±1 for ±inf, NaN for NaN.
NMX_API double ErfApprox(double x);

/// The binomial coefficient C(n, k), exact; 0 for n < 0, k < 0 or k > n, -1 when it exceeds
/// 2^31 - 1.
NMX_API std::int32_t BinomCoeff(int n, int k);

/// ln C(n, k) from LnGamma: absolute error about 1e-10 for small n, growing with the size of
/// ln n! (about 1e-16·n·ln n, 4e-6 at n = 2^31 - 1); -1 for n < 0, k < 0 or k > n.
NMX_API double LnBinomCoeff(int n, int k);

/// Fisher's z = artanh r = ½ ln((1 + r)/(1 - r)) for -1 < r < 1, to full precision also for
/// |r| far below 1e-8; NaN for NaN. Throws ENMXStatisError "FisherTransform: argument out of
/// range" for any other r.
NMX_API double FisherTransform(double r);

/// r = tanh z = (e^2z - 1)/(e^2z + 1), to full precision for small |z| and ±1 for large |z|.
NMX_API double FisherTransformInv(double z);

}  // namespace NMX_statis
