#include "nmx/statis/kolmogorov.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "math1/gemm.h"
#include "nmx/math1/polynomial.h"

namespace NMX_statis {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Critical values of D_n for n = 1..20 at the levels of TSignifLevel (0.2, 0.15, 0.1, 0.05,
// 0.01).
constexpr std::array<std::array<double, 5>, 20> kKSTable = {{
    {0.900, 0.925, 0.950, 0.975, 0.995}, {0.684, 0.726, 0.776, 0.842, 0.929},
    {0.565, 0.597, 0.642, 0.708, 0.828}, {0.494, 0.525, 0.564, 0.624, 0.733},
    {0.446, 0.474, 0.510, 0.565, 0.669}, {0.410, 0.436, 0.470, 0.521, 0.618},
    {0.381, 0.405, 0.438, 0.486, 0.577}, {0.358, 0.381, 0.411, 0.457, 0.543},
    {0.339, 0.360, 0.388, 0.432, 0.514}, {0.322, 0.342, 0.368, 0.410, 0.490},
    {0.307, 0.326, 0.352, 0.391, 0.468}, {0.295, 0.313, 0.338, 0.375, 0.450},
    {0.284, 0.302, 0.325, 0.361, 0.433}, {0.274, 0.292, 0.314, 0.349, 0.418},
    {0.266, 0.283, 0.304, 0.338, 0.404}, {0.258, 0.274, 0.295, 0.328, 0.392},
    {0.250, 0.266, 0.286, 0.318, 0.381}, {0.244, 0.259, 0.278, 0.309, 0.371},
    {0.237, 0.252, 0.272, 0.301, 0.363}, {0.231, 0.246, 0.264, 0.294, 0.356},
}};

// Beyond n = 20 the critical value is c/√n with these c.
constexpr std::array<double, 5> kKSAsymptotic = {1.073, 1.138, 1.224, 1.358, 1.628};

// Dallal and Wilkinson's fit of the Lilliefors critical values: 1/√(n·P1(x) + P2(x)) with
// x = 1 - alpha, coefficients of x⁰ first.
constexpr std::array<double, 7> kLillieforsP1 = {
    6.32207539843126, -17.1398870006148, 38.42812675101057, -45.93241384693391,
    7.88697700041829, 29.79317711037858, -18.48090137098585};
constexpr std::array<double, 7> kLillieforsP2 = {
    12.940399038404,  -53.458334259532,  186.923866119699, -410.582178349305,
    517.377862566267, -343.581476222384, 92.123451358715};

// KSQuantile's steps d := (1 + δ)·d settle from the tabulated or asymptotic start within 33
// steps for every n up to 2000 at every level; the bound only stops a run that would not.
constexpr int kMaxQuantileSteps = 1000;

// The decimal exponent of the Marsaglia-Tsang-Wang power: entries are scaled by 1e-140 when
// the central one passes 1e140, and the final product by 1e140 when it falls below 1e-140.
constexpr double kBig = 1e140;
constexpr double kSmall = 1e-140;
constexpr int kBigExponent = 140;

// A square matrix of order m, column-major: entry (i, j), 0-based, at [i + j·m].
struct TSquare {
  std::ptrdiff_t m = 0;
  std::vector<double> a;
  double& operator()(std::ptrdiff_t i, std::ptrdiff_t j) {
    return a[static_cast<std::size_t>(i + j * m)];
  }
};

// C := A·B, each entry summed in ascending order.
void Multiply(const TSquare& A, const TSquare& B, TSquare& C) {
  NMX_math1::detail::GemmAscending(NMX_math1::detail::TTrans::No, NMX_math1::detail::TTrans::No,
                                   A.m, A.m, A.m, A.a.data(), A.m, B.a.data(), B.m, C.a.data(),
                                   C.m);
}

// V := H^n with V's decimal exponent in e, by recursive squaring; Scratch has H's order.
void MatrixPower(const TSquare& H, int n, TSquare& V, int& e, TSquare& Scratch) {
  if (n == 1) {
    V.a = H.a;
    e = 0;
    return;
  }
  MatrixPower(H, n / 2, V, e, Scratch);
  Multiply(V, V, Scratch);
  e *= 2;
  if (n % 2 == 0) {
    V.a.swap(Scratch.a);
  } else {
    Multiply(H, Scratch, V);
  }
  const std::ptrdiff_t c = H.m / 2;
  if (V(c, c) > kBig) {
    for (double& v : V.a) v *= kSmall;
    e += kBigExponent;
  }
}

}  // namespace

double KSPValue(int n, double d) {
  if (n < 1 || std::isnan(d)) return kNaN;
  // D_n is never negative: the exact branch would build a matrix of negative order.
  if (d <= 0.0) return 1.0;
  const double N = n;
  const double s = d * d * N;
  if (s > 7.24 || (s > 3.76 && n >= 100)) {
    return 2.0 * std::exp(-(2.000071 + 0.331 / std::sqrt(N) + 1.409 / N) * s);
  }
  // Durbin's matrix: P(D_n < d) = n!/n^n · (H^n)[k][k] with k = ⌊n·d⌋ + 1 and h = k - n·d. With
  // s <= 7.24 the order 2k - 1 stays below 2·√(7.24·n) + 1.
  const int k = static_cast<int>(N * d) + 1;
  const int m = 2 * k - 1;
  const double h = k - N * d;
  TSquare H{m, std::vector<double>(static_cast<std::size_t>(m) * static_cast<std::size_t>(m))};
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j < m; ++j) H(i, j) = i - j + 1 >= 0 ? 1.0 : 0.0;
  }
  for (int i = 0; i < m; ++i) {
    H(i, 0) -= std::pow(h, i + 1);
    H(m - 1, i) -= std::pow(h, m - i);
  }
  if (2.0 * h - 1.0 > 0.0) H(m - 1, 0) += std::pow(2.0 * h - 1.0, m);
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j <= i; ++j) {
      for (int g = 2; g <= i - j + 1; ++g) H(i, j) /= g;
    }
  }
  TSquare Q{m, std::vector<double>(H.a.size())};
  TSquare Scratch{m, std::vector<double>(H.a.size())};
  int e = 0;
  MatrixPower(H, n, Q, e, Scratch);
  double v = Q(k - 1, k - 1);
  for (int i = 1; i <= n; ++i) {
    v = v * i / N;
    if (v < kSmall) {
      v *= kBig;
      e -= kBigExponent;
    }
  }
  const double K = v * std::pow(10.0, e);
  // Rounding may take K a little past 0 or 1; a probability stays in [0, 1].
  const double P = 1.0 - K;
  return P < 0.0 ? 0.0 : (P > 1.0 ? 1.0 : P);
}

double KolmogSmir1SampleTestStat(int n, TSignifLevel Level) {
  if (n < 1 || Level > Dot01) return kNaN;
  const auto L = static_cast<std::size_t>(Level);
  if (n <= 20) return kKSTable[static_cast<std::size_t>(n - 1)][L];
  return kKSAsymptotic[L] / std::sqrt(static_cast<double>(n));
}

double KSQuantile(int n, TSignifLevel Level) {
  double d = KolmogSmir1SampleTestStat(n, Level);
  if (std::isnan(d)) return d;
  const double Alpha = NUMERICSIGNIFLEVEL[static_cast<std::size_t>(Level)];
  for (int Step = 0; Step < kMaxQuantileSteps; ++Step) {
    const double Delta = KSPValue(n, d) - Alpha;
    if (std::isnan(Delta)) break;
    if (std::fabs(Delta) <= 1e-4) return d;
    d = (1.0 + Delta) * d;
  }
  return kNaN;
}

double LillieforsPValue(int n, double d) {
  if (n < 6) return -1.0;
  if (std::isnan(d)) return d;
  double N = n;
  if (n > 100) {
    d *= std::pow(N / 100.0, 0.49);
    N = 100.0;
  }
  const double e = -7.01256 * d * d * (N + 2.78019) + 2.99587 * d * std::sqrt(N + 2.78019) -
                   0.122119 + 0.97498 / std::sqrt(N) + 1.67997 / N;
  return std::exp(e < 0.0 ? e : 0.0);
}

double LillieforsQuantile(int n, double alpha) {
  const double x = 1.0 - alpha;
  const double P1 = NMX_math1::Polynomial(kLillieforsP1, 6, x);
  const double P2 = NMX_math1::Polynomial(kLillieforsP2, 6, x);
  return 1.0 / std::sqrt(n * P1 + P2);
}

}  // namespace NMX_statis
