#include "nmx/statis/special.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "nmx/statis/errors.h"
#include "statis/incomplete_gamma.h"

namespace NMX_statis {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Lanczos' series for Γ with γ = 5 and six terms, √(2π) the factor in front of it.
constexpr std::array<double, 6> kLanczos = {76.18009173,  -86.50532033,  24.01409822,
                                            -1.231739516, 0.00120858003, -0.00000536382};
constexpr double kSqrt2Pi = 2.5066282746310005;

// The series and continued fractions below stop when a step changes the result by less than
// this, relative to it.
constexpr double kIterationTol = 1e-8;

// The incomplete gamma series needs about 6·√a terms near x = a, the continued fractions a
// few hundred steps for shapes of 1e6 (the textbook bounds of 99 and 100 steps leave them far
// off there: P(1e6, 1e6 + 1) came out 0.16 instead of 0.5, and negative for larger shapes).
// This bound leaves room up to shapes of about 1e10, where the exponent a·ln x - x has lost
// most digits of the result anyway, and stops arguments that never settle (a shape of 1e300
// just above x, a subnormal one): those give NaN.
constexpr int kMaxIterations = 1'000'000;

// erfc(z) ≈ t·exp(-z² + c0 + t·(c1 + t·(c2 + ... + t·c9))) with t = 1/(1 + z/2) and these c,
// relative error below 1.2e-7 for z >= 0.
constexpr std::array<double, 10> kErfcCoeffs = {-1.26551223, 1.00002368, 0.37409196,  0.09678418,
                                                -0.18628806, 0.27886807, -1.13520398, 1.48851587,
                                                -0.82215223, 0.17087277};

// 2/√π, the slope of erf at 0 (mpmath at 50 digits: float(2/mpmath.sqrt(mpmath.pi))).
constexpr double kTwoOverSqrtPi = 1.1283791670955126;

// Below this |x| the square x² leaves the normal range (and becomes 0 below 1e-162), so erf
// is its first term 2x/√π, exact to the last digit there.
constexpr double kErfTiny = 1e-150;

// The continued fraction of I_x(a, b), evaluated two steps at a time with renormalisation
// (the even and odd convergents share the denominator bpp); NaN when it does not settle.
double BetaContinuedFraction(double x, double a, double b) {
  double am = 1.0, bm = 1.0, az = 1.0;
  double bz = 1.0 - (a + b) * x / (a + 1.0);
  for (int m = 1; m <= kMaxIterations; ++m) {
    const double M = m;
    double d = M * (b - M) * x / ((a + 2.0 * M - 1.0) * (a + 2.0 * M));
    const double ap = az + d * am;
    const double bp = bz + d * bm;
    d = -(a + M) * (a + b + M) * x / ((a + 2.0 * M) * (a + 2.0 * M + 1.0));
    const double app = ap + d * az;
    const double bpp = bp + d * bz;
    const double aold = az;
    am = ap / bpp;
    bm = bp / bpp;
    az = app / bpp;
    bz = 1.0;
    if (std::fabs(az - aold) < kIterationTol * std::fabs(az)) return az;
  }
  return kNaN;
}

// ln C(n, k) from three log-gammas, for 0 <= k <= n.
double LnChoose(int n, int k) {
  return LnGamma(n + 1.0) - LnGamma(k + 1.0) - LnGamma(static_cast<double>(n - k) + 1.0);
}

}  // namespace

namespace detail {

TGammaPQ IncompleteGammaPQ(double x, double a) {
  if (std::isnan(x) || std::isnan(a)) return {kNaN, kNaN};
  if (x <= 0.0 || a <= 0.0) return {0.0, 1.0};
  // The limits, which the formulas below would turn into inf - inf.
  if (std::isinf(a)) return std::isinf(x) ? TGammaPQ{kNaN, kNaN} : TGammaPQ{0.0, 1.0};
  if (std::isinf(x)) return {1.0, 0.0};

  const double g = std::exp(a * std::log(x) - x - LnGamma(a));
  if (x < a + 1.0) {
    // The series x^a e^-x / Γ(a+1) · Σ x^n / ((a+1)...(a+n)), whose terms fall once n > x - a.
    double Sum = 1.0 / a;
    double Term = Sum;
    double Shape = a;
    for (int n = 0; n < kMaxIterations; ++n) {
      Shape += 1.0;
      Term = Term * x / Shape;
      Sum += Term;
      if (std::fabs(Term) < std::fabs(Sum) * kIterationTol) {
        const double P = g * Sum;
        return {P, 1.0 - P};
      }
    }
    return {kNaN, kNaN};
  }
  // Legendre's continued fraction for Q = g·G, its convergents A/B kept by the three-term
  // recurrences and rescaled by 1/A each step so they stay in range.
  double a0 = 1.0, a1 = x, b0 = 0.0, b1 = 1.0, fac = 1.0;
  double gold = 0.0, G = 0.0;
  for (int n = 1; n <= kMaxIterations; ++n) {
    const double N = n;
    a0 = (a1 + (N - a) * a0) * fac;
    b0 = (b1 + (N - a) * b0) * fac;
    a1 = x * a0 + N * fac * a1;
    b1 = x * b0 + N * fac * b1;
    if (a1 != 0.0) {
      fac = 1.0 / a1;
      G = b1 * fac;
      if (std::fabs((G - gold) / G) < kIterationTol) {
        const double Q = g * G;
        return {1.0 - Q, Q};
      }
      gold = G;
    }
  }
  return {kNaN, kNaN};
}

}  // namespace detail

double LnGamma(double x) {
  if (x <= 0.0) return 0.0;
  if (std::isinf(x)) return x;  // the terms below would give inf - inf
  double s = 1.0;
  for (std::size_t j = 0; j < kLanczos.size(); ++j) s += kLanczos[j] / (x + static_cast<double>(j));
  return (x - 0.5) * std::log(x + 4.5) - (x + 4.5) + std::log(kSqrt2Pi * s);
}

double IncompleteGamma(double x, double a) {
  return detail::IncompleteGammaPQ(x, a).P;
}

double IncompleteBeta(double x, double a, double b) {
  if (x < 0.0) return 0.0;
  if (x > 1.0) return 1.0;
  if (std::isnan(x) || !(a > 0.0) || !(b > 0.0)) return kNaN;
  const double bt = (x == 0.0 || x == 1.0) ? 0.0
                                           : std::exp(LnGamma(a + b) - LnGamma(a) - LnGamma(b) +
                                                      a * std::log(x) + b * std::log(1.0 - x));
  // The fraction converges fast below the mean (a + 1)/(a + b + 2); above it the symmetry
  // I_x(a, b) = 1 - I_(1-x)(b, a) takes over.
  if (x < (a + 1.0) / (a + b + 2.0)) return bt * BetaContinuedFraction(x, a, b) / a;
  return 1.0 - bt * BetaContinuedFraction(1.0 - x, b, a) / b;
}

double LnBeta(double a, double b) {
  if (a < 0.0 || b < 0.0) return 0.0;
  return LnGamma(a) + LnGamma(b) - LnGamma(a + b);
}

double Erf(double x) {
  if (std::fabs(x) < kErfTiny) return kTwoOverSqrtPi * x;
  const double P = IncompleteGamma(x * x, 0.5);
  return x >= 0.0 ? P : -P;
}

double ErfApprox(double x) {
  const double z = std::fabs(x);
  const double t = 1.0 / (1.0 + 0.5 * z);
  // Horner's scheme from the innermost coefficient: c1 + t·(c2 + t·(... + t·c9)).
  double Poly = kErfcCoeffs.back();
  for (std::size_t i = kErfcCoeffs.size() - 2; i >= 1; --i) Poly = kErfcCoeffs[i] + t * Poly;
  const double u = t * std::exp(-z * z + kErfcCoeffs[0] + t * Poly);
  const double erfc = x >= 0.0 ? u : 2.0 - u;
  return 1.0 - erfc;
}

std::int32_t BinomCoeff(int n, int k) {
  if (n < 0 || k < 0 || k > n) return 0;
  // Exact in integers: C(n - K + i, i) = C(n - K + i - 1, i - 1)·(n - K + i)/i divides without
  // remainder, and each factor stays below 2^31, so the product stays below 2^62.
  const int K = std::min(k, n - k);
  constexpr std::uint64_t kMax = std::numeric_limits<std::int32_t>::max();
  std::uint64_t c = 1;
  for (int i = 1; i <= K; ++i) {
    c = c * static_cast<std::uint64_t>(n - K + i) / static_cast<std::uint64_t>(i);
    if (c > kMax) return -1;  // the partial coefficients grow up to C(n, K)
  }
  return static_cast<std::int32_t>(c);
}

double LnBinomCoeff(int n, int k) {
  if (n < 0 || k < 0 || k > n) return -1.0;
  return LnChoose(n, k);
}

double FisherTransform(double r) {
  if (std::isnan(r)) return r;
  if (!(r > -1.0 && r < 1.0)) throw ENMXStatisError("FisherTransform: argument out of range");
  return std::atanh(r);
}

double FisherTransformInv(double z) {
  return std::tanh(z);
}

}  // namespace NMX_statis
