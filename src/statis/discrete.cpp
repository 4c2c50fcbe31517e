// The binomial distribution and the distribution of the Mann-Whitney U statistic: exact point
// probabilities, distribution functions and quantiles.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "nmx/statis/distributions.h"
#include "statis/gamma_beta.h"
#include "statis/tails.h"

namespace NMX_statis {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// P(X <= k) and P(X > k) of the binomial distribution, each computed directly:
// P(X <= k) = I_(1-p)(n - k, k + 1) for 0 <= k < n, p exact and 1 - p formed from it.
detail::TTailPair BinomTails(int n, double p, int k) {
  if (k < 0) return {0, 1, 0};
  if (k >= n) return {1, 0, 0};
  return detail::BetaTails(n - k, k + 1.0, 1 - p, p);
}

bool ValidBinom(int n, double p) {
  return n >= 0 && p >= 0 && p <= 1;
}

// The Mann-Whitney distribution is computed exactly for samples with n1·n2 up to this many
// pairs (the work grows like (n1·n2)², a tenth of a second at the limit); beyond, by the normal
// approximation.
constexpr std::int64_t kUExactPairs = std::int64_t{1} << 14;

// Samples of m <= n values (the distribution of U is the same with the two exchanged).
struct TUSizes {
  std::int64_t m, n;
  std::int64_t Pairs() const { return m * n; }
  bool Exact() const { return m * n <= kUExactPairs; }
};

TUSizes USizes(int n1, int n2) {
  return {std::min<std::int64_t>(n1, n2), std::max<std::int64_t>(n1, n2)};
}

// P(U = u) for u = 0..Cut, U the number of pairs in which the value of the first sample is the
// larger. Built by Mann and Whitney's recursion over the sample sizes i = 0..m, k = 0..n: the
// largest of the i + k values belongs to the first sample with probability i/(i + k), and then
// adds k to U, so
//   P_{i,k}(u) = i/(i + k)·P_{i-1,k}(u - k) + k/(i + k)·P_{i,k-1}(u),   P_{i,0} = P_{0,k} = δ_0.
// Every step is a convex combination of probabilities: no cancellation, no overflow, and the
// results agree with exact integer counts to a few ulps. (The shorter product formula of the
// generating function, Π_j (1 - q^(n+j))/(1 - q^j), subtracts nearly equal sums and loses
// dozens of bits near the median of samples of a few hundred.) Rows are kept for i = 0..m, each
// truncated at min(Cut, i·k), the largest value it can take.
std::vector<double> UProbabilities(const TUSizes& S, std::int64_t Cut) {
  const std::size_t Width = static_cast<std::size_t>(Cut) + 1;
  std::vector<double> Rows(static_cast<std::size_t>(S.m + 1) * Width, 0.0);
  for (std::int64_t i = 0; i <= S.m; ++i) Rows[static_cast<std::size_t>(i) * Width] = 1;
  for (std::int64_t k = 1; k <= S.n; ++k) {
    for (std::int64_t i = 1; i <= S.m; ++i) {
      double* Row = &Rows[static_cast<std::size_t>(i) * Width];
      const double* Below = Row - Width;  // P_{i-1,k}, already at this k
      const double First = static_cast<double>(i) / static_cast<double>(i + k);
      const double Second = static_cast<double>(k) / static_cast<double>(i + k);
      const std::int64_t Top = std::min(Cut, i * k);
      for (std::int64_t u = Top; u >= k; --u) Row[u] = First * Below[u - k] + Second * Row[u];
      for (std::int64_t u = std::min(Top, k - 1); u >= 0; --u) Row[u] *= Second;
    }
  }
  const auto Last =
      Rows.begin() + static_cast<std::ptrdiff_t>(S.m) * static_cast<std::ptrdiff_t>(Width);
  return std::vector<double>(Last, Last + static_cast<std::ptrdiff_t>(Width));
}

constexpr double kInvSqrt2Pi = 0.3989422804014327;  // 1/√(2π) (mpmath)

// m·n·(m + n + 1) = V + VLo, twelve times the variance of U without ties.
struct TUVariance {
  double V, VLo;
};

TUVariance UVariance(const TUSizes& S) {
  const double Pairs = static_cast<double>(S.Pairs()), K = static_cast<double>(S.m + S.n + 1);
  const double V = Pairs * K;
  return {V, std::fma(Pairs, K, -V)};
}

// P(U <= u) and P(U > u) by the normal approximation with continuity correction and the
// variance without ties. z = (u + 1/2 - mean)/sd is taken with its rounding error dz (that of
// the division and of sd), through Q(z + dz) = Q(z) - φ(z)·dz: deep in a tail the relative
// error of Q is z·dz, which would otherwise be z² times that of sd.
detail::TTailPair UNormalTails(const TUSizes& S, std::int64_t u) {
  const TUVariance W = UVariance(S);
  const double A = W.V / 12, ALo = (std::fma(-A, 12.0, W.V) + W.VLo) / 12;  // variance
  const double Sd = std::sqrt(A);
  const double SdRel = (std::fma(-Sd, Sd, A) + ALo) / (2 * A);  // sd = Sd·(1 + SdRel)
  const double Dist = static_cast<double>(u) + 0.5 - 0.5 * static_cast<double>(S.Pairs());
  const double z = Dist / Sd;
  const double dz = std::fma(-z, Sd, Dist) / Sd - z * SdRel;
  const double Slope = dz * kInvSqrt2Pi * std::exp(-0.5 * z * z);
  return {detail::NormalUpper(-z) + Slope, detail::NormalUpper(z) - Slope, 0};
}

// The normal approximation of P(U = u): the mass of [u - 1/2, u + 1/2] under the normal
// density of UNormalTails. As a difference of two tails it would lose about log10(sd) digits
// near the median (five for samples of thousands); instead, with c = (u - mean)/sd and
// h = 1/(2·sd), from e^(-cs - s²/2) = Σ_k He_k(c)·(-s)^k/k! (Hermite polynomials),
//   ∫_{-h}^{h} φ(c + s) ds = 2h·φ(c)·Σ_j He_2j(c)·h^2j/(2j + 1)!,
// whose terms fall fast while c·h <= 1 (|He_k(c)| <= (|c| + √k)^k bounds what is left out).
// φ(c) comes from c² = 12(u - mean)²/(m·n·(m + n + 1)) carried with its rounding error, so
// the exponential costs a few ulps even where c² is near 1400.
double UNormalMass(const TUSizes& S, std::int64_t u) {
  const TUVariance W = UVariance(S);
  const double V = W.V, VLo = W.VLo;
  const double Sd = std::sqrt(V / 12);
  const double D = static_cast<double>(u) - 0.5 * static_cast<double>(S.Pairs());  // exact
  const double c = D / Sd, h = 0.5 / Sd;
  if (!(std::fabs(c) * h <= 1)) {
    // Only where the mass is far below the smallest double; the tails differ by a large factor.
    if (2 * u <= S.Pairs()) return UNormalTails(S, u).Lower - UNormalTails(S, u - 1).Lower;
    return UNormalTails(S, u - 1).Upper - UNormalTails(S, u).Upper;
  }
  const double D2 = D * D, D2Lo = std::fma(D, D, -D2);
  const double r = D2 / V, rLo = (std::fma(-r, V, D2) + D2Lo - r * VLo) / V;
  const double q = 12 * r, qLo = 12 * rLo + std::fma(12.0, r, -q);  // c² = q + qLo
  const double Phi = kInvSqrt2Pi * std::exp(-0.5 * q) * (1 - 0.5 * qLo);
  double HPrev = 1, H = c;  // He_(k-1)(c), He_k(c)
  double Sum = 1, Pow = 1;  // Pow = h^k/(k + 1)!
  for (int k = 1; k < 200; ++k) {
    Pow *= h / (k + 1);
    if (k % 2 == 0) {
      Sum += H * Pow;
      const double NextPow = Pow * h * h / ((k + 2) * (k + 3));
      const double Bound = NextPow * std::pow(std::fabs(c) + std::sqrt(k + 2.0), k + 2);
      if (Bound <= 0.25 * std::numeric_limits<double>::epsilon() * Sum) break;
    }
    const double Next = c * H - k * HPrev;
    HPrev = H;
    H = Next;
  }
  return Phi * Sum / Sd;
}

// P(U <= u) and P(U > u), each directly: below the median by the sum of the exact
// probabilities, above it through the symmetry P(U > u) = P(U <= m·n - u - 1).
detail::TTailPair UTails(const TUSizes& S, std::int64_t u) {
  if (u < 0) return {0, 1, 0};
  if (u >= S.Pairs()) return {1, 0, 0};
  if (!S.Exact()) return UNormalTails(S, u);
  const std::int64_t Mirror = S.Pairs() - u - 1;
  const std::int64_t Cut = std::min(u, Mirror);
  const std::vector<double> P = UProbabilities(S, Cut);
  double Sum = 0;
  for (const double v : P) Sum += v;
  return u <= Mirror ? detail::TTailPair{Sum, 1 - Sum, 0} : detail::TTailPair{1 - Sum, Sum, 0};
}

}  // namespace

double BinomDistriDensity(int n, double p, int k) {
  if (!ValidBinom(n, p)) return kNaN;
  if (k < 0 || k > n) return 0;
  return detail::BinomialTerm(k, n - k, p, 1 - p);
}

double BinomDistriIntegral(int n, double p, int k) {
  if (!ValidBinom(n, p)) return kNaN;
  return BinomTails(n, p, k).Lower;
}

double BinomDistriQuantile(int n, double p, double prob, double& Achieved) {
  if (!ValidBinom(n, p) || !(prob >= 0 && prob <= 1)) {
    Achieved = kNaN;
    return kNaN;
  }
  // The smallest k with P(X <= k) >= prob, by bisection over [0, n]. Above 1/2 the test is
  // P(X > k) <= 1 - prob (exact there), so a probability near 1 keeps its digits. prob = 1 asks
  // for the largest possible value, n (0 when p = 0), even where P(X > k) underflows before.
  if (prob == 1) {
    Achieved = 1;
    return p > 0 ? n : 0;
  }
  const bool Upper = prob > 0.5;
  const double Target = Upper ? 1 - prob : prob;
  const auto Reaches = [&](int k) {
    const detail::TTailPair t = BinomTails(n, p, k);
    return Upper ? t.Upper <= Target : t.Lower >= Target;
  };
  // Reaches(Hi) holds (k = n gives 1), Reaches(-1) does not. Hi - Lo = n + 1 needs 64 bits.
  std::int64_t Lo = -1, Hi = n;
  while (Hi - Lo > 1) {
    const int Mid = static_cast<int>(Lo + (Hi - Lo) / 2);
    if (Reaches(Mid)) {
      Hi = Mid;
    } else {
      Lo = Mid;
    }
  }
  Achieved = BinomTails(n, p, static_cast<int>(Hi)).Lower;
  return static_cast<double>(Hi);
}

double UDistriDensity(int n1, int n2, int U) {
  if (n1 < 0 || n2 < 0) return kNaN;
  const TUSizes S = USizes(n1, n2);
  if (U < 0 || U > S.Pairs()) return 0;
  if (S.Exact()) {
    const std::int64_t Cut = std::min<std::int64_t>(U, S.Pairs() - U);
    return UProbabilities(S, Cut)[static_cast<std::size_t>(Cut)];
  }
  return UNormalMass(S, U);
}

double UDistriIntegral(int n1, int n2, int U) {
  if (n1 < 0 || n2 < 0) return kNaN;
  return UTails(USizes(n1, n2), U).Lower;
}

double UDistriQuantile(int n1, int n2, double p) {
  if (n1 < 0 || n2 < 0 || !(p >= 0 && p <= 1)) return kNaN;
  const TUSizes S = USizes(n1, n2);
  const std::int64_t Pairs = S.Pairs();
  // The smallest u with P(U <= u) >= p; above 1/2 through P(U > u) <= 1 - p, exact there.
  // p = 1 gives the largest value, m·n, even where P(U > u) underflows before it.
  if (p == 1) return static_cast<double>(Pairs);
  const bool Upper = p > 0.5;
  const double Target = Upper ? 1 - p : p;
  if (S.Exact()) {
    // The cumulative probabilities up to the median once; P(U > u) = F(m·n - u - 1).
    const std::vector<double> P = UProbabilities(S, Pairs / 2);
    double Sum = 0;
    std::int64_t v = 0;
    if (!Upper) {
      for (; v < static_cast<std::int64_t>(P.size()); ++v) {
        Sum += P[v];
        if (Sum >= Target) return static_cast<double>(v);
      }
      return static_cast<double>(Pairs / 2);  // not reached: F(m·n/2) >= 1/2
    }
    // The largest v with F(v) <= Target gives u = m·n - 1 - v (u = m·n when there is none).
    for (; v < static_cast<std::int64_t>(P.size()); ++v) {
      Sum += P[v];
      if (Sum > Target) break;
    }
    return static_cast<double>(Pairs - v);
  }
  // Normal approximation: the continuity-corrected inverse, then steps until the definition
  // holds for the approximate distribution function (a step or two).
  const double Sd = std::sqrt(static_cast<double>(Pairs) * static_cast<double>(S.m + S.n + 1) / 12);
  const double z = Upper ? detail::NormalUpperInv(Target) : -detail::NormalUpperInv(Target);
  const double Guess = std::ceil(0.5 * static_cast<double>(Pairs) - 0.5 + z * Sd);
  std::int64_t u = static_cast<std::int64_t>(std::clamp(Guess, 0.0, static_cast<double>(Pairs)));
  const auto Reaches = [&](std::int64_t w) {
    const detail::TTailPair t = UTails(S, w);
    return Upper ? t.Upper <= Target : t.Lower >= Target;
  };
  for (int Step = 0; Step < 64 && u < Pairs && !Reaches(u); ++Step) ++u;
  for (int Step = 0; Step < 64 && u > 0 && Reaches(u - 1); ++Step) --u;
  return static_cast<double>(u);
}

}  // namespace NMX_statis
