#include "math1/lanes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace NMX_math1::detail {
namespace {

using Size = std::size_t;

// Below this largest deviation the squares leave the normal doubles and lose digits.
constexpr double kTinyDeviation = 0x1p-500;

// The population standard deviation of position J, scaled so that nothing overflows or
// underflows: the values are taken times a power of two small enough that their sum stays
// finite, and the deviations from the mean divided by the largest of them before they are
// squared. NaN when a value is not finite.
double ScaledStdDev(std::span<const double* const> Rows, Size J) {
  const Size N = Rows.size();
  const auto Count = static_cast<double>(N);
  // 2^-(e + 1) with 2^e >= N: N values of at most the largest double sum to at most half of it.
  const double Scale = std::ldexp(1.0, -(std::ilogb(Count) + 2));
  double Sum = 0.0;
  for (const double* Row : Rows) {
    if (!std::isfinite(Row[J])) return std::numeric_limits<double>::quiet_NaN();
    Sum += Row[J] * Scale;
  }
  const double Mean = Sum / Count;
  double Largest = 0.0;
  for (const double* Row : Rows) Largest = std::max(Largest, std::fabs(Row[J] * Scale - Mean));
  if (Largest == 0.0) return 0.0;
  double S1 = 0.0, S2 = 0.0;
  for (const double* Row : Rows) {
    const double D = (Row[J] * Scale - Mean) / Largest;
    S1 += D;
    S2 += D * D;
  }
  return Largest * std::sqrt(std::max(S2 - S1 * S1 / Count, 0.0) / Count) / Scale;
}

}  // namespace

void LaneSums(std::span<const double* const> Rows, Size W, double* Sum) noexcept {
  std::fill(Sum, Sum + W, 0.0);
  for (const double* Row : Rows) {
    for (Size J = 0; J < W; ++J) Sum[J] += Row[J];
  }
}

void LaneMeanStdDev(std::span<const double* const> Rows, Size W, double* Mean, double* StdDev) {
  if (Rows.empty()) return;
  const auto N = static_cast<double>(Rows.size());
  LaneSums(Rows, W, Mean);
  for (Size J = 0; J < W; ++J) Mean[J] /= N;
  // The second pass about the means: Σd, Σd² and the largest |d| per position. Σd is what the
  // rounding of the mean left over; subtracting (Σd)²/N removes its share (the corrected
  // two-pass form).
  std::vector<double> S1(W, 0.0), S2(W, 0.0), Largest(W, 0.0);
  for (const double* Row : Rows) {
    for (Size J = 0; J < W; ++J) {
      const double D = Row[J] - Mean[J];
      const double A = std::fabs(D);
      S1[J] += D;
      S2[J] += D * D;
      Largest[J] = A > Largest[J] ? A : Largest[J];
    }
  }
  for (Size J = 0; J < W; ++J) {
    const double M2 = S2[J] - S1[J] * S1[J] / N;
    StdDev[J] = std::sqrt(std::max(M2, 0.0) / N);
    // Squares out of range, or a mean whose sum overflowed (the data may still be finite):
    // taken again, scaled. NaN data stay NaN there too.
    const bool OutOfRange = !std::isfinite(S2[J]) || !std::isfinite(Mean[J]) ||
                            (Largest[J] > 0.0 && Largest[J] < kTinyDeviation);
    if (OutOfRange && !std::isnan(Mean[J])) StdDev[J] = ScaledStdDev(Rows, J);
  }
}

void LaneMax(std::span<const double* const> Rows, Size W, double Start, double* Out) noexcept {
  std::fill(Out, Out + W, Start);
  for (const double* Row : Rows) {
    for (Size J = 0; J < W; ++J) Out[J] = Row[J] > Out[J] ? Row[J] : Out[J];
  }
}

void LaneMin(std::span<const double* const> Rows, Size W, double Start, double* Out) noexcept {
  std::fill(Out, Out + W, Start);
  for (const double* Row : Rows) {
    for (Size J = 0; J < W; ++J) Out[J] = Row[J] < Out[J] ? Row[J] : Out[J];
  }
}

}  // namespace NMX_math1::detail
