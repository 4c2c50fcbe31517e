/*
 * Sorts the indices of Values, gives each run of equal values its averaged 1-based rank, and sums
 * t³ − t over the runs.
 */
#include "math1/ranks.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <vector>

namespace NMX_math1::detail {

double AverageRanks(std::span<const double> Values, std::span<double> Ranks) {
  const std::size_t n = Values.size();
  std::vector<std::size_t> Order(n);
  std::iota(Order.begin(), Order.end(), std::size_t{0});
  // A strict weak order with the NaNs last: std::sort must never see a NaN compared as "<".
  std::stable_sort(Order.begin(), Order.end(), [&](std::size_t a, std::size_t b) {
    const double x = Values[a], y = Values[b];
    return std::isnan(y) ? !std::isnan(x) : x < y;
  });
  std::vector<double> R(n);
  double TieSum = 0.0;
  for (std::size_t i = 0; i < n;) {
    std::size_t j = i + 1;
    while (j < n && Values[Order[j]] == Values[Order[i]]) ++j;
    // Positions i..j−1 hold ranks i+1..j; i = 2, j = 5 gives (3 + 5) / 2 = 4.
    const double Mean = (static_cast<double>(i) + 1.0 + static_cast<double>(j)) / 2.0;
    for (std::size_t k = i; k < j; ++k) R[Order[k]] = Mean;
    const double t = static_cast<double>(j - i);
    TieSum += t * t * t - t;
    i = j;
  }
  // Ranks are filled through R so that Ranks may share Values' storage while the runs are still
  // being read.
  std::copy(R.begin(), R.end(), Ranks.begin());
  return TieSum;
}

}  // namespace NMX_math1::detail
