// The least-squares parabola through a set of points: the one body behind the curve fit's
// parabola and the tables that are smoothed by one.
#pragma once

#include <span>

namespace NMX_math1::detail {

struct TParabolaFit {
  double k0 = 0.0, k1 = 0.0, k2 = 0.0;  // y = k0 + k1·x + k2·x²
  double FitQual = 0.0;                 // R², 1 for data without spread in y
};

// The fit to (X[i], Y[i]) over the common length (at least 3 points for a unique parabola).
// The sums are taken about the means of X and Y, so data with a large offset keep their
// digits; a degenerate system (fewer than three distinct x) gives 0 for the terms it cannot
// determine.
TParabolaFit FitParabola(std::span<const double> X, std::span<const double> Y);

}  // namespace NMX_math1::detail
