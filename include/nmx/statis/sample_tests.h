// Tests of one and two samples: t-tests, tests of a variance and of two variances, tests of
// skewness and kurtosis, the Mann-Whitney U and Siegel-Tukey rank tests, the Shapiro-Wilk test
// of normality; and the types of the regression model files.
//
// Every test returns its p-value, or a negative code for data it cannot test (the outputs are
// 0 then). TwoSided false asks for the one-sided alternative named per test; the confidence
// limits are those of a 95 % interval (on the same side as the test).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "nmx/base/types.h"
#include "nmx/config.h"
#include "nmx/vector/vector.h"

namespace NMX_statis {

/// Which two-sample t-test: paired, equal variances (pooled), unequal variances (Welch).
enum TtTestVersion : std::uint8_t { ttPaired = 0, ttHomoScedastic = 1, ttHeteroScedastic = 2 };

/// The kind of a regression model: multiple linear regression, linear discriminant analysis,
/// ridge regression.
enum TRegModelType : std::uint8_t { rmMLR = 0, rmLDA = 1, rmRR = 2 };

/// How a partial-least-squares model scales its variables.
enum TPLSSclMode : std::uint8_t { scmCenter = 0, scmStandardize = 1 };

/// A distribution function x -> P(X <= x), for routines that take one as a parameter.
using TCalcDistFunc = std::function<double(double x)>;

/// D'Agostino's test of skewness: Skewness := g1 = m3/m2^1.5 (moments about the mean, divisor
/// n), Z its normalised value; two-sided, or against positive skewness (P(Z >= z)). -1 for
/// fewer than 8 values, -2 for values without spread.
NMX_API double CalcAndTestSkewness(const NMX_nmxbase::TDoubleArray& Data, bool TwoSided,
                                   double& Skewness, double& Z, double& Prob);

/// Anscombe and Glynn's test of kurtosis: Kurtosis := m4/m2² - 3 (the excess, divisor n), Z
/// its normalised value; two-sided, or against heavier tails than the normal (P(Z >= z)). -1
/// for fewer than 5 values, -2 for values without spread.
NMX_API double CalcAndTestKurtosis(const NMX_nmxbase::TDoubleArray& Data, bool TwoSided,
                                   double& Kurtosis, double& Z, double& Prob);

/// The F-test of equal variances: F = Var1/Var2 (sample variances), DF1 = n1 - 1, DF2 = n2 - 1;
/// the interval is that of the ratio of the variances. One-sided: against Var1 > Var2. -1 for
/// a sample of fewer than 2 values, -2 when Y has no spread.
NMX_API double PerformFTest(const NMX_nmxbase::TDoubleArray& X, const NMX_nmxbase::TDoubleArray& Y,
                            bool TwoSided, double& Var1, double& Var2, double& F, double& ConfLow,
                            double& ConfHigh, int& DF1, int& DF2);

/// The chi-square test of a variance against Sigma2: Chi2 = (n - 1)s²/Sigma2, DF = n - 1, the
/// interval that of the variance. One-sided: against a larger variance. -1 for fewer than 2
/// values, -2 for Sigma2 <= 0.
NMX_API double Perform1SampleChi2Test(const NMX_nmxbase::TDoubleArray& Data, double Sigma2,
                                      bool TwoSided, double& Chi2, double& ConfLow,
                                      double& ConfHigh, int& DF);

/// Student's one-sample t-test of the mean against Mu: t = (mean - Mu)/(s/√n), DF = n - 1, the
/// interval that of the mean. One-sided: against a larger mean. -1 for fewer than 2 values, -2
/// for values without spread.
NMX_API double Perform1SampleTTest(const NMX_nmxbase::TDoubleArray& Data, double Mu, bool TwoSided,
                                   double& t, double& ConfLow, double& ConfHigh, int& DF);

/// The two-sample t-test of the means of X and Y in the given Version: t, the two means and
/// standard deviations, and the interval of the difference mean(X) - mean(Y) (of the paired
/// differences for ttPaired). DF receives the degrees of freedom, for Welch's test rounded to
/// the nearest integer (the p-value and the interval use the exact value). One-sided: against
/// mean(X) > mean(Y). -1 for a sample of fewer than 2 values (or, paired, samples of unequal
/// length), -2 when the standard error is 0.
NMX_API double Perform2SampleTTest(const NMX_nmxbase::TDoubleArray& X,
                                   const NMX_nmxbase::TDoubleArray& Y, TtTestVersion Version,
                                   bool TwoSided, double& t, double& Mean1, double& Mean2,
                                   double& StdDev1, double& StdDev2, double& ConfLow,
                                   double& ConfHigh, int& DF);
/// The same for two vectors (nullptr counts as no values).
NMX_API double Perform2SampleTTest(const NMX_vector::TVector* X, const NMX_vector::TVector* Y,
                                   TtTestVersion Version, bool TwoSided, double& t, double& Mean1,
                                   double& Mean2, double& StdDev1, double& StdDev2, double& ConfLow,
                                   double& ConfHigh, int& DF);
/// The p-value alone.
NMX_API double Perform2SampleTTest(const NMX_nmxbase::TDoubleArray& X,
                                   const NMX_nmxbase::TDoubleArray& Y, TtTestVersion Version,
                                   bool TwoSided);
NMX_API double Perform2SampleTTest(const NMX_vector::TVector* X, const NMX_vector::TVector* Y,
                                   TtTestVersion Version, bool TwoSided);

/// The Mann-Whitney U (Wilcoxon rank-sum) test: U := the rank sum of X less n1(n1 + 1)/2
/// (average ranks for ties). The p-value is exact for samples without ties and n1, n2 < 50,
/// else from the normal approximation with the tie correction of the variance and a
/// continuity correction. One-sided: against X tending to be larger. -1 for an empty sample.
NMX_API double PerformMannWhitneyUTest(const NMX_nmxbase::TDoubleArray& X,
                                       const NMX_nmxbase::TDoubleArray& Y, bool TwoSided,
                                       double& U);
NMX_API double PerformMannWhitneyUTest(const NMX_vector::TVector* X, const NMX_vector::TVector* Y,
                                       bool TwoSided, double& U);

/// The Siegel-Tukey test of equal dispersion: the pooled values are ranked from both ends
/// inwards (1 to the smallest, 2 and 3 to the two largest, 4 and 5 to the next two smallest,
/// ...; tied values share the average of their ranks) and these ranks are the scores of a
/// rank-sum test: U := their sum over X less n1(n1 + 1)/2; two-sided; exact without ties
/// (n1, n2 < 50), else the normal approximation with the variance of the scores and a
/// continuity correction. -1 for an empty sample.
NMX_API double PerformSiegelTukeyTest(const NMX_nmxbase::TDoubleArray& X,
                                      const NMX_nmxbase::TDoubleArray& Y, double& U);

/// The Shapiro-Wilk test of normality of the first NumData values of Data (all of them for
/// NumData <= 0 or beyond their number): W from Royston's approximation of the coefficients,
/// computed as 1 minus the squared correlation's complement so that W near 1 keeps its digits;
/// Prob = P(W' <= W) under normality (ShapiroWilkIntegral). Returns 0; -1 for fewer than 3 or
/// more than 5000 values, -2 for values without spread (W = Prob = 0 then).
NMX_API int ShapiroWilkTest(const NMX_nmxbase::TDoubleArray& Data, int NumData, double& W,
                            double& Prob);
NMX_API int ShapiroWilkTest(const NMX_vector::TVector* Data, int NumData, double& W, double& Prob);

/// Reads the comment of a regression model file: its first line, without the line end (at
/// most 1 MiB of it). Returns 0; -1 when the file cannot be read (Comment empty then).
NMX_API int LoadPLSModelComment(const std::string& FName, std::string& Comment);

}  // namespace NMX_statis
