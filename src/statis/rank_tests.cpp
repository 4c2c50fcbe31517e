#include "nmx/statis/rank_tests.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "math1/elem.h"
#include "math1/parabola_fit.h"
#include "math1/ranks.h"
#include "statis/tails.h"
#include "statis/wilcoxon_table.h"

namespace NMX_statis {

namespace detail {

namespace {

__extension__ using U128 = unsigned __int128;

constexpr int kFirstN = 8, kLastN = 100;

using TTable = std::array<std::array<int, 5>, kLastN - kFirstN + 1>;

// The counts of sign patterns by rank sum grow one observation at a time (observation m adds m
// to the sums of the patterns in which it is positive); 2^100 patterns fit 128 bits.
TTable BuildTable() {
  TTable T{};
  std::vector<U128> Count(kLastN * (kLastN + 1) / 2 + 1, 0);
  Count[0] = 1;
  for (int m = 1; m <= kLastN; ++m) {
    const int MaxSum = m * (m + 1) / 2;
    for (int s = MaxSum; s >= m; --s)
      Count[static_cast<std::size_t>(s)] += Count[static_cast<std::size_t>(s - m)];
    if (m < kFirstN) continue;
    for (int j = 0; j < 5; ++j) {
      // 2·C(t)/2^m <= α  <=>  C(t) <= α·2^(m-1); the product is exact in binary, and so is
      // its integral part as a 128-bit integer.
      const double Limit = std::floor(std::ldexp(kWilcoxonLevels[j], m - 1));
      const auto L = static_cast<U128>(Limit);
      U128 Cum = 0;
      int t = -1;
      while (t < MaxSum && Cum + Count[static_cast<std::size_t>(t + 1)] <= L)
        Cum += Count[static_cast<std::size_t>(++t)];
      T[static_cast<std::size_t>(m - kFirstN)][static_cast<std::size_t>(j)] = std::max(t, 0);
    }
  }
  return T;
}

}  // namespace

int WilcoxonSRTable(int n, int LevelIx) {
  static const TTable Table = BuildTable();
  if (n < kFirstN || n > kLastN || LevelIx < 0 || LevelIx > 4) return -1;
  return Table[static_cast<std::size_t>(n - kFirstN)][static_cast<std::size_t>(LevelIx)];
}

}  // namespace detail

int WilcoxonSRQuantile(int n, double alpha, bool TwoSided) {
  if (n < 8 || n > 1000000 || !(alpha >= 0.000499999 && alpha <= 0.20000001)) return -1;
  if (n <= 100) {
    // The first three levels for n = 8, four for 9 and 10: beyond them the table holds only
    // the floor value 0.
    const int Levels = n == 8 ? 3 : n <= 10 ? 4 : 5;
    std::array<double, 5> LnA{}, T{};
    for (int j = 0; j < Levels; ++j) {
      LnA[static_cast<std::size_t>(j)] = std::log(detail::kWilcoxonLevels[j]);
      T[static_cast<std::size_t>(j)] = detail::WilcoxonSRTable(n, j);
    }
    const auto L = static_cast<std::size_t>(Levels);
    const NMX_math1::detail::TParabolaFit P =
        NMX_math1::detail::FitParabola(std::span(LnA).first(L), std::span(T).first(L));
    const double a = std::log(TwoSided ? alpha : 2.0 * alpha);
    return std::max(0, NMX_math1::detail::RoundToInt32(P.k0 + P.k1 * a + P.k2 * a * a));
  }
  const double z = detail::NormalUpperInv(TwoSided ? alpha / 2.0 : alpha);
  const double N = n;
  const double v = N * (N + 1.0) / 4.0 - z * std::sqrt(N * (N + 1.0) * (2.0 * N + 1.0) / 24.0);
  if (!(v < 2147483647.5)) return -1;
  return NMX_math1::detail::RoundToInt32(v);
}

int WilcoxonSignedRankTest(const NMX_nmxbase::TDoubleArray& X, const NMX_nmxbase::TDoubleArray& Y,
                           double alpha, bool OneSided, double& MedianDiff, double& RankSum,
                           double& CritLo, double& CritHi) {
  MedianDiff = RankSum = CritLo = CritHi = 0.0;
  int Code = 0;
  if (X.size() < 8 || Y.size() < 8) Code = -1;
  if (X.size() != Y.size()) Code = -2;
  if (!(alpha > 0.0 && alpha <= 1.0)) Code = -3;
  if (Code != 0) return Code;

  std::vector<double> D, AbsD;
  for (std::size_t i = 0; i < X.size(); ++i) {
    const double d = X[i] - Y[i];
    if (d != 0.0) {
      D.push_back(d);
      AbsD.push_back(std::fabs(d));
    }
  }
  std::vector<double> Ranks(D.size());
  NMX_math1::detail::AverageRanks(AbsD, Ranks);
  for (std::size_t i = 0; i < D.size(); ++i) {
    if (D[i] > 0.0) RankSum += Ranks[i];
  }
  if (!D.empty()) {
    NMX_vector::TVector Diffs(nullptr);
    Diffs.Resize(static_cast<int>(D.size()));
    Diffs.CopyFrom(D, 0, static_cast<int>(D.size()) - 1, 1);
    double Q1 = 0, Q3 = 0;
    Diffs.Quartiles(1, Diffs.NrOfElem(), Q1, MedianDiff, Q3);
  }
  const auto n = static_cast<int>(D.size());
  const int Crit = WilcoxonSRQuantile(n, alpha, !OneSided);
  CritLo = Crit;
  CritHi = Crit < 0 ? -1.0 : n * (n + 1.0) / 2.0 - Crit;
  return 0;
}

double FriedmanTest(const NMX_matrix::TMatrix& Data, double& Chi2) {
  Chi2 = 0.0;
  const int k = Data.NrOfColumns(), n = Data.NrOfRows();
  if (k < 3 || n < 1) return -1;
  std::vector<double> RankSum(static_cast<std::size_t>(k), 0.0), Row(RankSum.size()),
      Ranks(RankSum.size());
  double T = 0.0;
  for (int r = 1; r <= n; ++r) {
    for (int c = 1; c <= k; ++c) Row[static_cast<std::size_t>(c - 1)] = Data.Elem(c, r);
    T += NMX_math1::detail::AverageRanks(Row, Ranks);
    for (std::size_t c = 0; c < Ranks.size(); ++c) RankSum[c] += Ranks[c];
  }
  const double N = n, K = k;
  // Deviations of the rank sums from their mean n(k + 1)/2: the raw form 12/(nk(k + 1))·ΣR² -
  // 3n(k + 1) differs from it by rounding only, but that rounding can make Chi2 negative.
  const double Mean = N * (K + 1.0) / 2.0;
  double SS = 0.0;
  for (const double R : RankSum) SS += (R - Mean) * (R - Mean);
  const double Untied = 1.0 - T / (N * K * (K * K - 1.0));
  // Every row tied throughout: no treatment is ranked above another.
  if (Untied <= 0.0) return 1.0;
  Chi2 = 12.0 / (N * K * (K + 1.0)) * SS / Untied;
  return detail::Chi2Upper(Chi2, k - 1);
}

}  // namespace NMX_statis
