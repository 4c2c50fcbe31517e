// The chi-square, t, F, binomial, Mann-Whitney U, Shapiro-Wilk, Weibull and hypergeometric
// distributions.
#pragma once

#include "nmx/config.h"

namespace NMX_statis {

/// The chi-square distribution function P(χ²_df <= x), to full double precision; 0 for
/// x <= 0, 1 at +inf. Where it is near 1 its complement is computed directly, so the tails
/// keep their relative precision down to the smallest doubles. NaN for a NaN x or df <= 0.
NMX_API double chi2DistriIntegral(double x, int df);
/// The chi-square density at x: 0 for x < 0 and at +inf; at x = 0, +inf for df = 1, 1/2 for
/// df = 2 and 0 beyond. NaN for a NaN x or df <= 0.
NMX_API double Chi2DistriDensity(double x, int df);
/// The chi-square quantile: the x with P(χ²_df <= x) = p, to a few ulps. The smaller of p and
/// 1 - p is solved for, so both tails keep their digits; 0 for p = 0 (and for p so small that
/// x lies below the smallest double), +inf for p = 1. NaN for a NaN p, p outside [0, 1] or
/// df <= 0.
NMX_API double chi2DistriQuantile(double p, int df);

/// Student's t distribution function P(T_df <= x), to full double precision in both tails
/// (the tail beyond |x| is computed directly, never as 1 minus a number near 1); 0 at -inf, 1
/// at +inf. NaN for a NaN x or df <= 0.
NMX_API double tDistriIntegral(double x, int df);
/// The density of Student's t distribution at x; 0 at ±inf. NaN for a NaN x or df <= 0.
NMX_API double tDistriDensity(double x, int df);
/// The t quantile: the x with P(T_df <= x) = p, to a few ulps in both tails; -inf for p = 0,
/// 0 for p = 1/2, +inf for p = 1. NaN for a NaN p, p outside [0, 1] or df <= 0.
NMX_API double tDistriQuantile(double p, int df);

/// The F distribution function P(F_df1,df2 <= x), df1 of the numerator, to full double
/// precision in both tails; 0 for x <= 0, 1 at +inf. NaN for a NaN x, df1 <= 0 or df2 <= 0.
NMX_API double FDistriIntegral(double x, int df1, int df2);
/// The F density at x: 0 for x < 0 and at +inf; at x = 0, +inf for df1 = 1, 1 for df1 = 2
/// and 0 beyond. NaN for a NaN x, df1 <= 0 or df2 <= 0.
NMX_API double FDistriDensity(double x, int df1, int df2);
/// The F quantile: the x with P(F_df1,df2 <= x) = p, to a few ulps (the smaller of p and
/// 1 - p is solved for); 0 for p = 0 (and for p so small that x lies below the smallest
/// double), +inf for p = 1. NaN for a NaN p, p outside [0, 1], df1 <= 0 or df2 <= 0.
NMX_API double FDistriQuantile(double p, int df1, int df2);

/// The binomial point probability P(X = k) = C(n, k)·p^k·(1 - p)^(n-k) of k successes in n
/// trials with success probability p, to full double precision; 0 for k outside 0..n. NaN for
/// n < 0 or p outside [0, 1] (NaN included).
NMX_API double BinomDistriDensity(int n, double p, int k);
/// The binomial distribution function P(X <= k), to full double precision in both tails; 0 for
/// k < 0, 1 for k >= n. NaN for n < 0 or p outside [0, 1] (NaN included).
NMX_API double BinomDistriIntegral(int n, double p, int k);
/// The binomial quantile: the smallest k with P(X <= k) >= prob, returned as a double, and
/// Achieved = P(X <= k). Above prob = 1/2 the comparison is made between the upper tails
/// P(X > k) <= 1 - prob, which keep their digits there. prob = 1 gives n (0 for p = 0) with
/// Achieved = 1. NaN, with Achieved NaN, for n < 0 or p or prob outside [0, 1] (NaN included).
NMX_API double BinomDistriQuantile(int n, double p, double prob, double& Achieved);

/// The point probability P(U = u) of the Mann-Whitney statistic U, the number of pairs in
/// which the value of the first sample (of n1) exceeds that of the second (of n2), for two
/// samples from one continuous distribution. Exact (to a few ulps) up to n1·n2 <= 16384 pairs;
/// beyond, the normal approximation with continuity correction, mean n1·n2/2 and variance
/// n1·n2·(n1 + n2 + 1)/12 (no ties): the mass of [u - 1/2, u + 1/2]. 0 for u outside
/// 0..n1·n2; NaN for n1 < 0 or n2 < 0.
NMX_API double UDistriDensity(int n1, int n2, int U);
/// The distribution function P(U <= u) of the Mann-Whitney statistic: exact up to n1·n2 <=
/// 16384 pairs, beyond it the normal approximation with continuity correction, P(Z <= (u + 1/2
/// - n1·n2/2)/sd); both tails to full precision. 0 for u < 0, 1 for u >= n1·n2; NaN for
/// n1 < 0 or n2 < 0.
NMX_API double UDistriIntegral(int n1, int n2, int U);
/// The quantile of the Mann-Whitney statistic: the smallest u with P(U <= u) >= p (above
/// p = 1/2 compared as P(U > u) <= 1 - p), of the exact distribution up to n1·n2 <= 16384
/// pairs and of the normal approximation beyond; n1·n2 for p = 1. NaN for a NaN p, p outside
/// [0, 1], n1 < 0 or n2 < 0.
NMX_API double UDistriQuantile(int n1, int n2, double p);

/// The null distribution of the Shapiro-Wilk statistic W of n values from a normal
/// distribution. Mode 0 gives P(W <= w), the p-value of the test (small W speaks against
/// normality); Mode 1 the upper tail P(W > w), computed directly. Exact for n = 3
/// (P(W <= w) = (6/π)·(asin √w - π/3) on [3/4, 1]); for 4 <= n <= 5000 Royston's normalising
/// transformation of ln(1 - W) (1992, 1995) to a normal deviate, whose tail is evaluated to
/// full precision. W >= 1 gives 1 (Mode 0) or 0 (Mode 1); W <= 3/4 for n = 3, W <= 0, and for
/// n <= 11 W below the range of the transformation (1 - W >= e^(0.459n - 2.273)) give 0 or 1.
/// NaN for a NaN W, a Mode other than 0 and 1, or n outside 3..5000.
NMX_API double ShapiroWilkIntegral(double W, int n, int Mode);

/// The Weibull density (beta/eta^beta)·x^(beta-1)·exp(-(x/eta)^beta) with shape beta and
/// scale eta, formed as (beta/x)·exp(L - e^L) with L = beta·ln(x/eta), so no power overflows
/// on its own. 0 for x <= 0, eta <= 0 or beta <= 0 (where it would be no density, or a
/// negative one); NaN for a NaN argument.
NMX_API double WeibullDensity(double x, double beta, double eta);
/// The hypergeometric point probability C(M, k)·C(npop - M, nsample - k)/C(npop, nsample) of
/// k successes in a sample of nsample drawn from npop of which M = round(p·npop) (half to
/// even) are successes, from LnBinomCoeff (within 5e-9 relative up to npop = 1e6); 0 for k
/// outside max(0, nsample + M - npop)..min(M, nsample).
/// Throws ENMXStatisError, checked in this order: "HyperGeoDistriDensity: probability p must
/// be between 0.0 and 1.0" (NaN included), "...: npop must be greater than 0", "...: nsample
/// must not be greater than npop", "...: nsample must not be less than 1".
NMX_API double HyperGeoDistriDensity(double p, int npop, int nsample, int k);

}  // namespace NMX_statis
