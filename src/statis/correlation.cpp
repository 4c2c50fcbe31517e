/*
 * Computes Pearson's r of two equal-length sequences from their co-moments, and tests it against a
 * hypothesised correlation Rho0 with a t statistic on n - 2 degrees of freedom.
 */
#include "nmx/statis/correlation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "nmx/math1/moments.h"
#include "statis/tails.h"

namespace NMX_statis {

int PearsonCorrCoeff(const NMX_nmxbase::TDoubleArray& X, const NMX_nmxbase::TDoubleArray& Y,
                     double& r) {
  r = 0.0;
  if (X.size() != Y.size()) return -2;
  if (X.size() <= 2) return -1;
  const NMX_math1::TCoMoments C = NMX_math1::CoMoments(X, Y);
  // No spread in either sequence (all-zero data included) leaves r at 0; a NaN value gives NaN.
  if (std::isnan(C.M2X) || std::isnan(C.M2Y) || std::isnan(C.CXY)) {
    r = std::numeric_limits<double>::quiet_NaN();
  } else if (C.M2X > 0.0 && C.M2Y > 0.0) {
    // Clamped because rounding can carry the ratio slightly past ±1.
    r = std::clamp(C.Correlation(), -1.0, 1.0);
  }
  return 0;
}

int CorrTest(const NMX_nmxbase::TDoubleArray& X, const NMX_nmxbase::TDoubleArray& Y, double Rho0,
             double& r, double& Prob) {
  Prob = 0.0;
  const int Code = PearsonCorrCoeff(X, Y, r);
  if (Code != 0) return Code;
  if (!(Rho0 >= -1.0 && Rho0 <= 1.0)) return -3;
  // A perfect |r| = 1 that differs from Rho0 would divide by zero, so Prob is left at 0.
  if (r * r >= 1.0 && Rho0 != r) return 0;
  const int Df = static_cast<int>(X.size()) - 2;
  // Example: n 12, r 0.5, Rho0 0 gives t = √10·0.5/√0.75 ≈ 1.83; Rho0 equal to r gives t = 0.
  const double t = Rho0 != r ? std::sqrt(static_cast<double>(Df)) * (r - Rho0) /
                                   std::sqrt((1.0 - r * r) * (1.0 - Rho0 * Rho0))
                             : 0.0;
  Prob = detail::TUpper(std::fabs(t), Df);
  return 0;
}

}  // namespace NMX_statis
