// The rank rule of the matrices' percentiles and the zero rule of their sampled estimates.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace NMX_matrix::detail {

/// The 0-based rank round(Count · prob / 100), prob clamped to 0..100 (NaN counting as 0),
/// ties to even; a rank of Count (prob near 100) becomes the last one.
inline int PercentileRank(double prob, std::size_t Count) noexcept {
  prob = std::isnan(prob) ? 0.0 : std::clamp(prob, 0.0, 100.0);
  const double K = std::nearbyint(static_cast<double>(Count) * prob / 100.0);
  return static_cast<int>(std::min(K, static_cast<double>(Count - 1)));
}

/// True when prob / 100 falls strictly between the share of the sample's negatives and that
/// of its negatives and zeros: the sampled percentile is then 0, whatever the selection
/// would pick.
inline bool FallsAmongZeros(double prob, std::int64_t Negatives, std::int64_t Zeros,
                            std::int64_t SampleSize) noexcept {
  const double P = std::clamp(prob, 0.0, 100.0) / 100.0;
  const double Neg = static_cast<double>(Negatives) / static_cast<double>(SampleSize);
  const double ZNeg = static_cast<double>(Zeros + Negatives) / static_cast<double>(SampleSize);
  return P > Neg && P < ZNeg;
}

}  // namespace NMX_matrix::detail
