/*
 * Fits the least-squares parabola in the deviations u = x − mean(x) and v = y − mean(y). One pass
 * gathers the power sums, two determinants eliminate the linear term to give the curvature, and
 * the coefficients are then shifted back to powers of x.
 */
#include "math1/parabola_fit.h"

#include <algorithm>
#include <cstddef>

#include "nmx/math1/moments.h"

namespace NMX_math1::detail {

TParabolaFit FitParabola(std::span<const double> X, std::span<const double> Y) {
  const std::size_t Len = std::min(X.size(), Y.size());
  X = X.first(Len);
  Y = Y.first(Len);
  const double n = static_cast<double>(Len);
  TParabolaFit F;
  if (Len == 0) return F;
  const double mx = CentralMoments(X).Sum / n, my = CentralMoments(Y).Sum / n;
  double Su = 0, Sv = 0, Suu = 0, Svv = 0, Suv = 0, Suuv = 0, Suuu = 0, Suuuu = 0;
  for (std::size_t r = 0; r < Len; ++r) {
    const double u = X[r] - mx, v = Y[r] - my;
    Su += u;
    Sv += v;
    Suu += u * u;
    Svv += v * v;
    Suv += u * v;
    Suuv += u * u * v;
    Suuu += u * u * u;
    Suuuu += u * u * u * u;
  }
  const double A = n * Suu - Su * Su;
  const double B = n * Suuv - Suu * Sv;
  const double C = n * Suuu - Suu * Su;
  const double D = n * Suv - Su * Sv;
  const double E = n * Suuuu - Suu * Suu;
  // Equal A·E and C² make the eliminated system singular (fewer than three distinct x), and the
  // curvature is then 0.
  const double c2 = C * C != A * E ? (A * B - C * D) / (A * E - C * C) : 0.0;
  const double c1 = A != 0.0 ? (D - C * c2) / A : 0.0;
  const double c0 = (Sv - c1 * Su - c2 * Suu) / n;
  F.k2 = c2;
  F.k1 = c1 - 2 * c2 * mx;
  // Expanding c2(x − mx)² + c1(x − mx) + c0 + my in powers of x gives k2, k1 and k0.
  F.k0 = mx * mx * c2 + c0 - mx * c1 + my;
  const double q = Svv - Sv * Sv / n;
  // Explained over total sum of squares of y about its mean; with no spread in y (q = 0) it is 1.
  F.FitQual = q != 0.0 ? (Sv * c0 + c1 * Suv + c2 * Suuv - Sv * Sv / n) / q : 1.0;
  return F;
}

}  // namespace NMX_math1::detail
