#include "nmx/statis/robust.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "math1/elem.h"
#include "nmx/math1/select.h"
#include "nmx/openarrays/distribution.h"
#include "nmx/openarrays/monotony.h"

namespace NMX_statis {

namespace {

using NMX_nmxbase::TDoubleArray;

// Element K (0-based) of the ascending order of S, selecting within S[Lo..Hi] only: the caller
// knows that the earlier selections left the rank inside that part.
double Select(std::vector<double>& S, std::size_t K, std::size_t Lo, std::size_t Hi) {
  return NMX_math1::QuickSelect(std::span<double>(S), static_cast<int>(K), static_cast<int>(Lo),
                                static_cast<int>(Hi));
}

// The median of y_i - Slope·x_i, by the percentile rule of PercentileArray.
double InterceptOf(const TDoubleArray& X, const TDoubleArray& Y, double Slope) {
  TDoubleArray R(X.size());
  for (std::size_t i = 0; i < X.size(); ++i) R[i] = Y[i] - Slope * X[i];
  return NMX_openarrays::PercentileArray(50.0, R);
}

}  // namespace

int TheilSenEstimator(const TDoubleArray& X, const TDoubleArray& Y, double& Slope,
                      double& Intercept, double& SlopeLow, double& SlopeHigh, double& InterceptLow,
                      double& InterceptHigh) {
  Slope = Intercept = SlopeLow = SlopeHigh = InterceptLow = InterceptHigh = 0.0;
  if (Y.size() < 3) return -1;
  if (X.size() != Y.size()) return -2;
  if (!NMX_openarrays::IsMonotone(X)) return -3;
  const std::size_t n = X.size();
  const auto IsNaN = [](double v) { return std::isnan(v); };
  if (std::any_of(X.begin(), X.end(), IsNaN) || std::any_of(Y.begin(), Y.end(), IsNaN)) {
    Slope = Intercept = SlopeLow = SlopeHigh = InterceptLow = InterceptHigh =
        std::numeric_limits<double>::quiet_NaN();
    return n < 10 ? -4 : 0;
  }
  std::vector<double> S;
  S.reserve(n * (n - 1) / 2);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      // Equal x give no slope: as a stand-in value they would pull every rank towards it.
      if (X[j] != X[i]) S.push_back((Y[j] - Y[i]) / (X[j] - X[i]));
    }
  }
  const std::size_t M = S.size();
  if (M == 0) return -5;

  // 1-based ranks, as the bounds are defined; each selection leaves the ranks below it to its
  // left and those above to its right, so the later ones search a part only.
  const std::size_t Mid = (M + 1) / 2;
  const double Lower = Select(S, Mid - 1, 0, M - 1);
  if (M % 2 == 1) {
    Slope = Lower;
  } else {
    const double Upper = *std::min_element(S.begin() + static_cast<std::ptrdiff_t>(Mid), S.end());
    Slope = (Lower + Upper) / 2.0;
  }
  const double Nd = static_cast<double>(n), Md = static_cast<double>(M);
  const double C = 1.96 * std::sqrt(Nd * (Nd - 1.0) * (2.0 * Nd + 5.0) / 18.0);
  const auto Rank = [&](double r) {
    return static_cast<std::size_t>(std::clamp(std::nearbyint(r), 1.0, Md));
  };
  const std::size_t LowRank = Rank((Md - C) / 2.0), HighRank = Rank((Md + C) / 2.0 + 1.0);
  // Ranks on either side of the median select within that side only, which the selection of
  // the median has already separated.
  const auto At = [&](std::size_t r) {
    if (r == Mid) return Lower;
    return r < Mid ? Select(S, r - 1, 0, Mid - 2) : Select(S, r - 1, Mid, M - 1);
  };
  SlopeLow = At(LowRank);
  SlopeHigh = At(HighRank);

  Intercept = InterceptOf(X, Y, Slope);
  InterceptLow = InterceptOf(X, Y, SlopeLow);
  InterceptHigh = InterceptOf(X, Y, SlopeHigh);
  return n < 10 ? -4 : 0;
}

double GiniCoeff(const TDoubleArray& Data) {
  if (Data.empty()) return 0.0;
  if (std::any_of(Data.begin(), Data.end(), [](double x) { return std::isnan(x); }))
    return std::numeric_limits<double>::quiet_NaN();
  TDoubleArray S(Data);
  std::sort(S.begin(), S.end());
  // Σᵢ Σⱼ |x_i - x_j| = 2·Σ (2i - n - 1)·x₍ᵢ₎ over the sorted values: one pass, no n² terms.
  const auto n = static_cast<double>(S.size());
  double Total = 0.0, Weighted = 0.0;
  for (std::size_t i = 0; i < S.size(); ++i) {
    Total += S[i];
    Weighted += (2.0 * static_cast<double>(i + 1) - n - 1.0) * S[i];
  }
  if (!(Total > 0.0)) return -1.0;
  return Weighted / (n * Total);
}

int PercentileOfArray(const TDoubleArray& Data, double Percentile, int LowIx, int HighIx,
                      double& Value) {
  Value = 0.0;
  const auto High = static_cast<std::int64_t>(Data.size()) - 1;
  int Code = 0;
  if (LowIx < 0 || LowIx > High || HighIx < 0 || HighIx > High) Code = -1;
  if (HighIx < LowIx) Code = -3;
  if (!(Percentile >= 0.0 && Percentile <= 100.0)) Code = -2;
  if (Code != 0) return Code;
  std::vector<double> Copy(Data.begin() + LowIx, Data.begin() + HighIx + 1);
  const int m = HighIx - LowIx + 1;
  const int k = std::min(NMX_math1::detail::RoundToInt32(Percentile * m / 100.0), m - 1);
  Value = NMX_math1::QuickSelect(std::span<double>(Copy), k, 0, m - 1);
  return 0;
}

}  // namespace NMX_statis
