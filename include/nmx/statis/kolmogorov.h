// The Kolmogorov-Smirnov and Lilliefors distributions and critical values.
#pragma once

#include "nmx/config.h"
#include "nmx/statis/signif.h"

namespace NMX_statis {

/// P(D_n >= d) for the one-sample Kolmogorov-Smirnov statistic D_n of n values, by the
/// method of Marsaglia, Tsang and Wang. Where s = n·d² > 7.24, or s > 3.76 with n >= 100, it
/// is their tail approximation 2·exp(-(2.000071 + 0.331/√n + 1.409/n)·s), within 6.8e-7 of
/// the exact value: 1e-3 relative near s = 3.76, but no relative accuracy where the exact
/// p-value is far smaller (9.1e-8 for 1.3e-11 at n = 8, d = 0.96). Elsewhere it is exact,
/// 1 - n!/n^n·(H^n)[k][k] from Durbin's matrix H of order 2k - 1, k = ⌊n·d⌋ + 1, with a
/// decimal exponent that keeps the power in range: about 13 digits of P(D_n < d), so the
/// p-value is good to about 1e-13 absolute. Smaller p-values arise there only for n <= 8 and d
/// near 1, and keep no digit below 1e-16 (2·(1 - d)^7 = 2e-28 at n = 7, d = 0.9999 comes out
/// 1.1e-16). Time and memory grow as (n·d)³·log n and (n·d)²: n = 10^5 near the usual
/// critical values takes a second or two, and a matrix that cannot be allocated throws
/// std::bad_alloc. 1 for d <= 0; NaN for n < 1 (no sample, no statistic) and for a NaN d. The
/// result is kept in [0, 1].
NMX_API double KSPValue(int n, double d);

/// The critical value of D_n at Level: the tabulated value for 1 <= n <= 20, c/√n with
/// c = 1.073, 1.138, 1.224, 1.358, 1.628 (Dot20 .. Dot01) beyond. NaN for n <= 0 (no sample)
/// and for a Level outside the enumeration.
NMX_API double KolmogSmir1SampleTestStat(int n, TSignifLevel Level);

/// The critical value refined with KSPValue: from d = KolmogSmir1SampleTestStat(n, Level), the
/// steps d := (1 + δ)·d with δ = KSPValue(n, d) - α until |δ| <= 1e-4 (absolute in the
/// probability, so the result is a few units in the third digit at Dot01). NaN where
/// KolmogSmir1SampleTestStat is NaN, and when the steps have not settled after 1000 (they do
/// within a few dozen for every n up to 2000 and every level).
NMX_API double KSQuantile(int n, TSignifLevel Level);

/// The p-value of the Lilliefors normality test by Dallal and Wilkinson's approximation
/// exp(-7.01256·d²·(n + 2.78019) + 2.99587·d·√(n + 2.78019) - 0.122119 + 0.97498/√n
/// + 1.67997/n), capped at 1, with d scaled by (n/100)^0.49 and n set to 100 above n = 100.
/// The fit is made for p-values below 0.1; above, it only says "not significant". -1 for
/// n < 6, NaN for a NaN d.
NMX_API double LillieforsPValue(int n, double d);

/// The critical value of the Lilliefors test at alpha by Dallal and Wilkinson's fit
/// 1/√(n·P1(1 - alpha) + P2(1 - alpha)) with two polynomials of degree 6, made for alpha
/// between 0.01 and 0.2. No argument is checked: NaN where the sum under the root is negative.
NMX_API double LillieforsQuantile(int n, double alpha);

}  // namespace NMX_statis
