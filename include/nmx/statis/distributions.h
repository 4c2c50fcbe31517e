// The chi-square, t, F, binomial, Mann-Whitney U, Shapiro-Wilk, Weibull and hypergeometric
// distributions.
#pragma once

#include "nmx/config.h"

namespace NMX_statis {

/// P(χ²_df <= x), its density and its quantile.
NMX_API double chi2DistriIntegral(double x, int df);
NMX_API double Chi2DistriDensity(double x, int df);
NMX_API double chi2DistriQuantile(double p, int df);

/// P(T_df <= x), its density and the x with P(T_df <= x) = p.
NMX_API double tDistriIntegral(double x, int df);
NMX_API double tDistriDensity(double x, int df);
NMX_API double tDistriQuantile(double p, int df);

/// P(F_df1,df2 <= x) (df1 of the numerator), its density and its quantile.
NMX_API double FDistriIntegral(double x, int df1, int df2);
NMX_API double FDistriDensity(double x, int df1, int df2);
NMX_API double FDistriQuantile(double p, int df1, int df2);

/// The binomial distribution of n trials with success probability p.
NMX_API double BinomDistriDensity(int n, double p, int k);
NMX_API double BinomDistriIntegral(int n, double p, int k);
NMX_API double BinomDistriQuantile(int n, double p, double prob, double& Achieved);

/// The distribution of the Mann-Whitney U statistic of samples of n1 and n2 values.
NMX_API double UDistriDensity(int n1, int n2, int U);
NMX_API double UDistriIntegral(int n1, int n2, int U);
NMX_API double UDistriQuantile(int n1, int n2, double p);

/// The distribution of the Shapiro-Wilk W statistic.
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
