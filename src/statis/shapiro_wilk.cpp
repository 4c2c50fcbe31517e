// The null distribution of the Shapiro-Wilk W statistic: exact for n = 3, Royston's
// normalising transformations for 4 <= n <= 5000.
#include <cmath>
#include <limits>

#include "nmx/statis/distributions.h"
#include "statis/tails.h"

namespace NMX_statis {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kSixOverPi = 1.909859317102744;  // 6/π (mpmath)

// Royston's transform is evaluated in double-double arithmetic: the p-value's relative error is
// about z² times that of z, and the polynomials cancel several digits, so plain doubles would
// cost a hundred ulps of the approximation's value deep in the tails.
struct TDouble2 {
  double Hi, Lo;
};

TDouble2 Sum(TDouble2 a, TDouble2 b) {
  const double s = a.Hi + b.Hi, Part = s - a.Hi;
  const double e = (a.Hi - (s - Part)) + (b.Hi - Part) + a.Lo + b.Lo;
  const double Hi = s + e;
  return {Hi, e - (Hi - s)};
}

TDouble2 Product(TDouble2 a, double b) {
  const double p = a.Hi * b;
  const double e = std::fma(a.Hi, b, -p) + a.Lo * b;
  const double Hi = p + e;
  return {Hi, e - (Hi - p)};
}

// c0 + c1·v + c2·v² + ... by Horner's scheme in double-double.
template <int N>
TDouble2 Polynomial(const double (&c)[N], double v) {
  TDouble2 s{c[N - 1], 0};
  for (int k = N - 2; k >= 0; --k) s = Sum(Product(s, v), {c[k], 0});
  return s;
}

// ln(a) for a double-double a > 0, and e^a.
TDouble2 Log(TDouble2 a) {
  const double Hi = std::log(a.Hi);
  return Sum({Hi, 0}, {a.Lo / a.Hi, 0});
}
double Exp(TDouble2 a) {
  return std::exp(a.Hi) * (1 + a.Lo);
}

}  // namespace

double ShapiroWilkIntegral(double W, int n, int Mode) {
  if (std::isnan(W) || n < 3 || n > 5000 || (Mode != 0 && Mode != 1)) return kNaN;
  const bool Upper = Mode == 1;
  if (W >= 1) return Upper ? 0 : 1;
  if (n == 3) {
    // W of three normal values is distributed as sin²(θ) with θ uniform on [π/3, π/2]:
    // P(W <= w) = (6/π)(asin √w - π/3). Both tails without cancellation: the lower one by
    // asin a - asin b = asin(a√(1-b²) - b√(1-a²)) with 4w - 3 exact, the upper as asin √(1-w).
    if (W <= 0.75) return Upper ? 1 : 0;
    if (Upper) return kSixOverPi * std::asin(std::sqrt(1 - W));
    return kSixOverPi * std::asin((4 * W - 3) / (2 * (std::sqrt(W) + std::sqrt(3 * (1 - W)))));
  }
  if (W <= 0) return Upper ? 1 : 0;
  // Royston (1992, 1995): a transform of 1 - W is close to normal with mean m and standard
  // deviation s given as polynomials in n (n <= 11) or in ln n; small W is the lower tail.
  TDouble2 y{std::log1p(-W), 0}, m;
  double s;
  if (n <= 11) {
    static constexpr double kGamma[2] = {-2.273, 0.459};
    static constexpr double kMean[4] = {0.544, -0.39978, 0.025054, -6.714e-4};
    static constexpr double kLogSd[4] = {1.3822, -0.77857, 0.062767, -0.0020322};
    const TDouble2 Gap = Sum(Polynomial(kGamma, n), {-y.Hi, 0});
    // Beyond gamma the transform is undefined: W that small lies below every sample's W.
    if (!(Gap.Hi > 0)) return Upper ? 1 : 0;
    y = Log(Gap);
    y = {-y.Hi, -y.Lo};
    m = Polynomial(kMean, n);
    s = Exp(Polynomial(kLogSd, n));
  } else {
    static constexpr double kMean[4] = {-1.5861, -0.31082, -0.083751, 0.0038915};
    static constexpr double kLogSd[3] = {-0.4803, -0.082676, 0.0030302};
    const double LogN = std::log(n);
    m = Polynomial(kMean, LogN);
    s = Exp(Polynomial(kLogSd, LogN));
  }
  const TDouble2 Diff = Sum(y, {-m.Hi, -m.Lo});
  const double z = (Diff.Hi + Diff.Lo) / s;
  return Upper ? detail::NormalUpper(-z) : detail::NormalUpper(z);
}

}  // namespace NMX_statis
