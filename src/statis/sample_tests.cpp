// One- and two-sample tests: t-tests, variance tests, skewness and kurtosis, the rank tests of
// Mann-Whitney and Siegel-Tukey, and the comment of a model file.
#include "nmx/statis/sample_tests.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <fstream>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "base/file_helpers.h"
#include "math1/ranks.h"
#include "nmx/math1/moments.h"
#include "nmx/math1/sort.h"
#include "nmx/openarrays/sort.h"
#include "nmx/openarrays/stats.h"
#include "nmx/statis/distributions.h"
#include "statis/gamma_beta.h"
#include "statis/tails.h"

namespace NMX_statis {
namespace {

using NMX_nmxbase::TDoubleArray;
using Size = std::size_t;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kLevel = 0.05;  // of the confidence intervals

std::span<const double> ValuesOf(const NMX_vector::TVector* V) {
  return V == nullptr ? std::span<const double>() : V->Data();
}

struct TSample {
  Size N = 0;
  double Mean = 0.0;
  double Var = 0.0;  // divisor n - 1
};

TSample Describe(std::span<const double> X) {
  const NMX_math1::TMoments M = NMX_math1::CentralMoments(X);
  TSample S;
  S.N = M.N;
  S.Mean = M.N == 0 ? 0.0 : M.Sum / static_cast<double>(M.N);
  S.Var = M.N < 2 ? 0.0 : M.SampleVariance();
  return S;
}

// The p-value of a statistic with distribution functions Lower and Upper (each computed
// directly): two-sided twice the smaller tail, capped at 1, else the upper tail.
double PValue(double Lower, double Upper, bool TwoSided) {
  return TwoSided ? std::min(1.0, 2.0 * std::min(Lower, Upper)) : Upper;
}

// Student's t with fractional degrees of freedom (Welch's test), through the regularised
// incomplete beta function: P(|T| > |t|) = I_x(df/2, 1/2) at x = df/(df + t²).
double TUpperFrac(double t, double Df) {
  if (std::isnan(t) || std::isnan(Df)) return std::numeric_limits<double>::quiet_NaN();
  if (std::isinf(t)) return t > 0 ? 0.0 : 1.0;
  const double T2 = t * t;
  const double Two = detail::BetaTails(Df / 2.0, 0.5, Df / (Df + T2), T2 / (Df + T2)).Lower;
  return t > 0.0 ? Two / 2.0 : 1.0 - Two / 2.0;
}

// The t with P(T > t) = Q, for 0 < Q <= 1/2.
double TQuantileUpperFrac(double Q, double Df) {
  const detail::TBetaPoint P = detail::BetaInv(Df / 2.0, 0.5, 2.0 * Q, 1.0 - 2.0 * Q);
  return std::sqrt(Df * P.Y / P.X);
}

// The outputs and p-value of a t statistic with standard error Se and Df degrees of freedom
// for the estimate Est (of which Null is subtracted).
double TTestOf(double Est, double Null, double Se, double Df, bool TwoSided, double& t,
               double& ConfLow, double& ConfHigh) {
  t = (Est - Null) / Se;
  const double Tq = TQuantileUpperFrac(TwoSided ? kLevel / 2 : kLevel, Df);
  ConfLow = Est - Tq * Se;
  ConfHigh = TwoSided ? Est + Tq * Se : kInf;
  return TwoSided ? std::min(1.0, 2.0 * TUpperFrac(std::fabs(t), Df)) : TUpperFrac(t, Df);
}

// Average ranks (1-based) of Values, and Σ(t³ - t) over the groups of ties.
std::vector<double> AverageRanks(std::span<const double> Values, double& TieSum) {
  std::vector<double> Ranks(Values.size());
  TieSum = NMX_math1::detail::AverageRanks(Values, Ranks);
  return Ranks;
}

// The Mann-Whitney test on given ranks of the pooled sample (the first N1 are X's).
double RankTest(const std::vector<double>& Ranks, Size N1, double TieSum, bool TwoSided,
                double& U) {
  const Size N2 = Ranks.size() - N1;
  double R1 = 0.0;
  for (Size i = 0; i < N1; ++i) R1 += Ranks[i];
  const double n1 = static_cast<double>(N1), n2 = static_cast<double>(N2);
  U = R1 - n1 * (n1 + 1.0) / 2.0;
  if (TieSum == 0.0 && N1 < 50 && N2 < 50) {
    // Exact: U is an integer here, and P(U >= u) = P(U <= n1·n2 - u) by symmetry.
    const int u = static_cast<int>(U), m = static_cast<int>(N1 * N2);
    const double Lower = UDistriIntegral(static_cast<int>(N1), static_cast<int>(N2), u);
    const double Upper = UDistriIntegral(static_cast<int>(N1), static_cast<int>(N2), m - u);
    return PValue(Lower, Upper, TwoSided);
  }
  // The variance of the rank sum under random assignment, from the scores themselves: for
  // average ranks it is the usual tie-corrected n1·n2/12·(N + 1 - Σ(t³ - t)/(N(N - 1))), and
  // it stays right for other scores (the Siegel-Tukey ranks, whose ties are not neighbours).
  const double N = n1 + n2;
  const double MeanRank = (N + 1.0) / 2.0;
  double SumSq = 0.0;
  for (const double R : Ranks) SumSq += (R - MeanRank) * (R - MeanRank);
  const double Sigma = std::sqrt(n1 * n2 / (N * (N - 1.0)) * SumSq);
  if (!(Sigma > 0.0)) return 1.0;  // all values tied: nothing tells the samples apart
  const double D = U - n1 * n2 / 2.0;
  if (TwoSided) {
    const double Z = (std::fabs(D) - 0.5) / Sigma;
    return std::min(1.0, 2.0 * detail::NormalUpper(std::max(Z, 0.0)));
  }
  return detail::NormalUpper((D - 0.5) / Sigma);
}

// The moments m2, m3, m4 (divisor n) as ratios that do not depend on their common scale.
struct TShape {
  double Skewness = 0.0;  // m3 / m2^1.5
  double Kurtosis = 0.0;  // m4 / m2²
  bool Spread = false;
};

TShape ShapeOf(std::span<const double> X) {
  const NMX_math1::TMoments M = NMX_math1::CentralMoments(X, 4);
  TShape S;
  const double n = static_cast<double>(M.N);
  if (!(M.M2 > 0.0)) return S;
  // The scaled sums share their power of two in each ratio, so it cancels.
  const double m2 = M.M2 / n, m3 = M.M3 / n, m4 = M.M4 / n;
  S.Skewness = m3 / (m2 * std::sqrt(m2));
  S.Kurtosis = m4 / (m2 * m2);
  S.Spread = true;
  return S;
}

}  // namespace

// --- skewness and kurtosis ---------------------------------------------------------------------

double CalcAndTestSkewness(const TDoubleArray& Data, bool TwoSided, double& Skewness, double& Z,
                           double& Prob) {
  Skewness = Z = Prob = 0.0;
  const double n = static_cast<double>(Data.size());
  if (Data.size() < 8) return -1.0;
  const TShape S = ShapeOf(Data);
  if (!S.Spread) return -2.0;
  Skewness = S.Skewness;
  // D'Agostino's transformation of g1 to a standard normal variate.
  const double Y = S.Skewness * std::sqrt((n + 1.0) * (n + 3.0) / (6.0 * (n - 2.0)));
  const double Beta2 = 3.0 * (n * n + 27.0 * n - 70.0) * (n + 1.0) * (n + 3.0) /
                       ((n - 2.0) * (n + 5.0) * (n + 7.0) * (n + 9.0));
  const double W2 = -1.0 + std::sqrt(2.0 * (Beta2 - 1.0));
  const double Delta = 1.0 / std::sqrt(0.5 * std::log(W2));
  const double Alpha = std::sqrt(2.0 / (W2 - 1.0));
  Z = Delta * std::asinh(Y / Alpha);
  Prob = TwoSided ? 2.0 * detail::NormalUpper(std::fabs(Z)) : detail::NormalUpper(Z);
  return Prob;
}

double CalcAndTestKurtosis(const TDoubleArray& Data, bool TwoSided, double& Kurtosis, double& Z,
                           double& Prob) {
  Kurtosis = Z = Prob = 0.0;
  const double n = static_cast<double>(Data.size());
  if (Data.size() < 5) return -1.0;
  const TShape S = ShapeOf(Data);
  if (!S.Spread) return -2.0;
  Kurtosis = S.Kurtosis - 3.0;
  // Anscombe and Glynn's transformation of b2 to a standard normal variate.
  const double E = 3.0 * (n - 1.0) / (n + 1.0);
  const double VarB2 =
      24.0 * n * (n - 2.0) * (n - 3.0) / ((n + 1.0) * (n + 1.0) * (n + 3.0) * (n + 5.0));
  const double X = (S.Kurtosis - E) / std::sqrt(VarB2);
  const double SqrtBeta1 = 6.0 * (n * n - 5.0 * n + 2.0) / ((n + 7.0) * (n + 9.0)) *
                           std::sqrt(6.0 * (n + 3.0) * (n + 5.0) / (n * (n - 2.0) * (n - 3.0)));
  const double A =
      6.0 + 8.0 / SqrtBeta1 * (2.0 / SqrtBeta1 + std::sqrt(1.0 + 4.0 / (SqrtBeta1 * SqrtBeta1)));
  const double Term1 = 1.0 - 2.0 / (9.0 * A);
  const double Denom = 1.0 + X * std::sqrt(2.0 / (A - 4.0));
  const double Term2 = std::cbrt((1.0 - 2.0 / A) / Denom);
  Z = (Term1 - Term2) / std::sqrt(2.0 / (9.0 * A));
  Prob = TwoSided ? 2.0 * detail::NormalUpper(std::fabs(Z)) : detail::NormalUpper(Z);
  return Prob;
}

// --- variances ---------------------------------------------------------------------------------

double PerformFTest(const TDoubleArray& X, const TDoubleArray& Y, bool TwoSided, double& Var1,
                    double& Var2, double& F, double& ConfLow, double& ConfHigh, int& DF1,
                    int& DF2) {
  Var1 = Var2 = F = ConfLow = ConfHigh = 0.0;
  DF1 = DF2 = 0;
  if (X.size() < 2 || Y.size() < 2) return -1.0;
  const TSample A = Describe(X), B = Describe(Y);
  if (!(B.Var > 0.0)) return -2.0;
  Var1 = A.Var;
  Var2 = B.Var;
  F = Var1 / Var2;
  DF1 = static_cast<int>(A.N) - 1;
  DF2 = static_cast<int>(B.N) - 1;
  if (TwoSided) {
    ConfLow = F / FDistriQuantile(1.0 - kLevel / 2, DF1, DF2);
    ConfHigh = F / FDistriQuantile(kLevel / 2, DF1, DF2);
  } else {
    ConfLow = F / FDistriQuantile(1.0 - kLevel, DF1, DF2);
    ConfHigh = kInf;
  }
  return PValue(FDistriIntegral(F, DF1, DF2), detail::FUpper(F, DF1, DF2), TwoSided);
}

double Perform1SampleChi2Test(const TDoubleArray& Data, double Sigma2, bool TwoSided, double& Chi2,
                              double& ConfLow, double& ConfHigh, int& DF) {
  Chi2 = ConfLow = ConfHigh = 0.0;
  DF = 0;
  if (Data.size() < 2) return -1.0;
  if (!(Sigma2 > 0.0)) return -2.0;
  const TSample S = Describe(Data);
  DF = static_cast<int>(S.N) - 1;
  const double SumSq = DF * S.Var;
  Chi2 = SumSq / Sigma2;
  if (TwoSided) {
    ConfLow = SumSq / chi2DistriQuantile(1.0 - kLevel / 2, DF);
    ConfHigh = SumSq / chi2DistriQuantile(kLevel / 2, DF);
  } else {
    ConfLow = SumSq / chi2DistriQuantile(1.0 - kLevel, DF);
    ConfHigh = kInf;
  }
  return PValue(chi2DistriIntegral(Chi2, DF), detail::Chi2Upper(Chi2, DF), TwoSided);
}

// --- means -------------------------------------------------------------------------------------

double Perform1SampleTTest(const TDoubleArray& Data, double Mu, bool TwoSided, double& t,
                           double& ConfLow, double& ConfHigh, int& DF) {
  t = ConfLow = ConfHigh = 0.0;
  DF = 0;
  if (Data.size() < 2) return -1.0;
  const TSample S = Describe(Data);
  const double Se = std::sqrt(S.Var / static_cast<double>(S.N));
  if (!(Se > 0.0)) return -2.0;
  DF = static_cast<int>(S.N) - 1;
  return TTestOf(S.Mean, Mu, Se, DF, TwoSided, t, ConfLow, ConfHigh);
}

namespace {
double TwoSampleT(std::span<const double> X, std::span<const double> Y, TtTestVersion Version,
                  bool TwoSided, double& t, double& Mean1, double& Mean2, double& StdDev1,
                  double& StdDev2, double& ConfLow, double& ConfHigh, int& DF) {
  t = Mean1 = Mean2 = StdDev1 = StdDev2 = ConfLow = ConfHigh = 0.0;
  DF = 0;
  if (X.size() < 2 || Y.size() < 2) return -1.0;
  if (Version == ttPaired && X.size() != Y.size()) return -1.0;
  const TSample A = Describe(X), B = Describe(Y);
  Mean1 = A.Mean;
  Mean2 = B.Mean;
  StdDev1 = std::sqrt(A.Var);
  StdDev2 = std::sqrt(B.Var);
  const double n1 = static_cast<double>(A.N), n2 = static_cast<double>(B.N);
  double Est = Mean1 - Mean2, Se = 0.0, Df = 0.0;
  switch (Version) {
    case ttPaired: {
      std::vector<double> D(X.size());
      for (Size i = 0; i < X.size(); ++i) D[i] = X[i] - Y[i];
      const TSample S = Describe(D);
      Est = S.Mean;
      Se = std::sqrt(S.Var / n1);
      Df = n1 - 1.0;
      break;
    }
    case ttHomoScedastic: {
      Df = n1 + n2 - 2.0;
      const double Pooled = ((n1 - 1.0) * A.Var + (n2 - 1.0) * B.Var) / Df;
      Se = std::sqrt(Pooled * (1.0 / n1 + 1.0 / n2));
      break;
    }
    default: {
      // Welch: the standard error of each mean, and Satterthwaite's degrees of freedom.
      const double V1 = A.Var / n1, V2 = B.Var / n2;
      Se = std::sqrt(V1 + V2);
      Df = (V1 + V2) * (V1 + V2) / (V1 * V1 / (n1 - 1.0) + V2 * V2 / (n2 - 1.0));
      break;
    }
  }
  if (!(Se > 0.0)) return -2.0;
  DF = static_cast<int>(std::nearbyint(Df));
  return TTestOf(Est, 0.0, Se, Df, TwoSided, t, ConfLow, ConfHigh);
}
}  // namespace

double Perform2SampleTTest(const TDoubleArray& X, const TDoubleArray& Y, TtTestVersion Version,
                           bool TwoSided, double& t, double& Mean1, double& Mean2, double& StdDev1,
                           double& StdDev2, double& ConfLow, double& ConfHigh, int& DF) {
  return TwoSampleT(X, Y, Version, TwoSided, t, Mean1, Mean2, StdDev1, StdDev2, ConfLow, ConfHigh,
                    DF);
}

double Perform2SampleTTest(const NMX_vector::TVector* X, const NMX_vector::TVector* Y,
                           TtTestVersion Version, bool TwoSided, double& t, double& Mean1,
                           double& Mean2, double& StdDev1, double& StdDev2, double& ConfLow,
                           double& ConfHigh, int& DF) {
  return TwoSampleT(ValuesOf(X), ValuesOf(Y), Version, TwoSided, t, Mean1, Mean2, StdDev1, StdDev2,
                    ConfLow, ConfHigh, DF);
}

double Perform2SampleTTest(const TDoubleArray& X, const TDoubleArray& Y, TtTestVersion Version,
                           bool TwoSided) {
  double t, M1, M2, S1, S2, Lo, Hi;
  int Df;
  return TwoSampleT(X, Y, Version, TwoSided, t, M1, M2, S1, S2, Lo, Hi, Df);
}

double Perform2SampleTTest(const NMX_vector::TVector* X, const NMX_vector::TVector* Y,
                           TtTestVersion Version, bool TwoSided) {
  double t, M1, M2, S1, S2, Lo, Hi;
  int Df;
  return TwoSampleT(ValuesOf(X), ValuesOf(Y), Version, TwoSided, t, M1, M2, S1, S2, Lo, Hi, Df);
}

// --- rank tests --------------------------------------------------------------------------------

namespace {
double MannWhitney(std::span<const double> X, std::span<const double> Y, bool TwoSided, double& U) {
  U = 0.0;
  if (X.empty() || Y.empty()) return -1.0;
  std::vector<double> Pooled(X.begin(), X.end());
  Pooled.insert(Pooled.end(), Y.begin(), Y.end());
  double TieSum = 0.0;
  const std::vector<double> Ranks = AverageRanks(Pooled, TieSum);
  return RankTest(Ranks, X.size(), TieSum, TwoSided, U);
}
}  // namespace

double PerformMannWhitneyUTest(const TDoubleArray& X, const TDoubleArray& Y, bool TwoSided,
                               double& U) {
  return MannWhitney(X, Y, TwoSided, U);
}

double PerformMannWhitneyUTest(const NMX_vector::TVector* X, const NMX_vector::TVector* Y,
                               bool TwoSided, double& U) {
  return MannWhitney(ValuesOf(X), ValuesOf(Y), TwoSided, U);
}

double PerformSiegelTukeyTest(const TDoubleArray& X, const TDoubleArray& Y, double& U) {
  U = 0.0;
  if (X.empty() || Y.empty()) return -1.0;
  TDoubleArray Pooled(X.begin(), X.end());
  Pooled.insert(Pooled.end(), Y.begin(), Y.end());
  const Size N = Pooled.size();
  TDoubleArray Sorted = Pooled;
  NMX_nmxbase::TIntArray Ix;
  NMX_openarrays::SortArray(true, Sorted, Ix);
  // The rank of each sorted position, alternating between the ends: 1 at the bottom, 2 and
  // 3 at the top, 4 and 5 at the bottom, ...
  std::vector<double> AtPosition(N);
  Size Lo = 0, Hi = N;
  bool Bottom = true;
  for (Size Next = 1; Lo < Hi;) {
    const Size Take = Next == 1 ? 1 : 2;
    for (Size k = 0; k < Take && Lo < Hi; ++k) {
      AtPosition[Bottom ? Lo++ : --Hi] = static_cast<double>(Next++);
    }
    Bottom = !Bottom;
  }
  // Tied values share the average of their ranks.
  double TieSum = 0.0;
  for (Size i = 0; i < N;) {
    Size j = i + 1;
    while (j < N && Sorted[j] == Sorted[i]) ++j;
    double Sum = 0.0;
    for (Size k = i; k < j; ++k) Sum += AtPosition[k];
    for (Size k = i; k < j; ++k) AtPosition[k] = Sum / static_cast<double>(j - i);
    const double T = static_cast<double>(j - i);
    TieSum += T * T * T - T;
    i = j;
  }
  std::vector<double> Ranks(N);
  for (Size k = 0; k < N; ++k) Ranks[static_cast<Size>(Ix[k] - 1)] = AtPosition[k];
  return RankTest(Ranks, X.size(), TieSum, true, U);
}

// --- normality ---------------------------------------------------------------------------------

namespace {
// c[0] + x·(c[1] + x·(c[2] + ...)).
double Horner(std::span<const double> C, double X) {
  double S = 0.0;
  for (Size k = C.size(); k-- > 0;) S = S * X + C[k];
  return S;
}

int ShapiroWilk(std::span<const double> Data, int NumData, double& W, double& Prob) {
  W = Prob = 0.0;
  if (NumData > 0 && static_cast<Size>(NumData) < Data.size())
    Data = Data.first(static_cast<Size>(NumData));
  const Size N = Data.size();
  if (N < 3 || N > 5000) return -1;
  TDoubleArray X(Data.begin(), Data.end());
  NMX_math1::SortArray(X, true);
  const double Range = X[N - 1] - X[0];
  if (!(Range > 0.0)) return -2;
  // Royston's coefficients: the expected normal order statistics m_i of the lower half, then
  // the two outermost coefficients from his polynomials in 1/√n and the rest scaled alike.
  const Size Half = N / 2;
  std::vector<double> A(Half + 1, 0.0);  // 1-based
  if (N == 3) {
    A[1] = std::sqrt(0.5);
  } else {
    const double n = static_cast<double>(N);
    std::vector<double> M(Half + 1, 0.0);
    double Summ2 = 0.0;
    for (Size i = 1; i <= Half; ++i) {
      M[i] = -detail::NormalUpperInv((static_cast<double>(i) - 0.375) / (n + 0.25));
      Summ2 += M[i] * M[i];
    }
    Summ2 *= 2.0;
    const double Ssumm2 = std::sqrt(Summ2), Rsn = 1.0 / std::sqrt(n);
    static constexpr double C1[6] = {0.0, 0.221157, -0.147981, -2.07119, 4.434685, -2.706056};
    static constexpr double C2[6] = {0.0, 0.042981, -0.293762, -1.752461, 5.682633, -3.582633};
    const double A1 = Horner(C1, Rsn) - M[1] / Ssumm2;
    Size First = 2;
    double Fac = 0.0;
    if (N > 5) {
      const double A2 = -M[2] / Ssumm2 + Horner(C2, Rsn);
      Fac = std::sqrt((Summ2 - 2.0 * M[1] * M[1] - 2.0 * M[2] * M[2]) /
                      (1.0 - 2.0 * A1 * A1 - 2.0 * A2 * A2));
      A[2] = A2;
      First = 3;
    } else {
      Fac = std::sqrt((Summ2 - 2.0 * M[1] * M[1]) / (1.0 - 2.0 * A1 * A1));
    }
    A[1] = A1;
    for (Size i = First; i <= Half; ++i) A[i] = -M[i] / Fac;
  }
  // W is the squared correlation of the sorted values with the coefficients, taken through its
  // complement 1 - W, which is what the distribution needs near W = 1.
  std::vector<double> Coef(N, 0.0);
  for (Size i = 0; i < Half; ++i) {
    Coef[i] = -A[i + 1];
    Coef[N - 1 - i] = A[i + 1];
  }
  double SumA = 0.0, SumX = 0.0;
  for (Size i = 0; i < N; ++i) {
    SumA += Coef[i];
    SumX += X[i] / Range;
  }
  const double MeanA = SumA / static_cast<double>(N), MeanX = SumX / static_cast<double>(N);
  double Ssa = 0.0, Ssx = 0.0, Sax = 0.0;
  for (Size i = 0; i < N; ++i) {
    const double Da = Coef[i] - MeanA, Dx = X[i] / Range - MeanX;
    Ssa += Da * Da;
    Ssx += Dx * Dx;
    Sax += Da * Dx;
  }
  const double Root = std::sqrt(Ssa * Ssx);
  const double OneMinusW = (Root - Sax) * (Root + Sax) / (Ssa * Ssx);
  W = 1.0 - OneMinusW;
  Prob = ShapiroWilkIntegral(W, static_cast<int>(N), 0);
  return 0;
}
}  // namespace

int ShapiroWilkTest(const TDoubleArray& Data, int NumData, double& W, double& Prob) {
  return ShapiroWilk(Data, NumData, W, Prob);
}

int ShapiroWilkTest(const NMX_vector::TVector* Data, int NumData, double& W, double& Prob) {
  return ShapiroWilk(ValuesOf(Data), NumData, W, Prob);
}

// --- model files -------------------------------------------------------------------------------

int LoadPLSModelComment(const std::string& FName, std::string& Comment) {
  Comment.clear();
  std::ifstream F;
  if (!NMX_filesys::detail::OpenIn(FName, F)) return -1;
  constexpr Size kMaxComment = Size{1} << 20;
  char C = 0;
  while (Comment.size() < kMaxComment && F.get(C) && C != '\n') Comment += C;
  if (!Comment.empty() && Comment.back() == '\r') Comment.pop_back();
  if (F.bad()) {
    Comment.clear();
    return -1;
  }
  return 0;
}

}  // namespace NMX_statis
