// The Durbin-Watson statistic and its 5 % bounds.
#include "nmx/statis/durbin_watson.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <span>

#include "nmx/math1/norms.h"
#include "nmx/statis/normal.h"

namespace NMX_statis {

namespace {

#include "statis/tables/durbin_watson.inc"

// Σ c_j·t^j, j = 0..6, by Horner's scheme.
double Poly6(const double (&c)[7], double t) {
  double s = c[6];
  for (int j = 5; j >= 0; --j) s = s * t + c[j];
  return s;
}

}  // namespace

double DurbinWatson(const NMX_nmxbase::TDoubleArray& Residuals) {
  const std::span<const double> E(Residuals);
  if (E.size() <= 2) return 2.0;
  double Num = 0.0, Den = E[0] * E[0];
  for (std::size_t i = 1; i < E.size(); ++i) {
    Num += (E[i] - E[i - 1]) * (E[i] - E[i - 1]);
    Den += E[i] * E[i];
  }
  const double Small = std::numeric_limits<double>::min() / std::numeric_limits<double>::epsilon();
  if (std::isfinite(Num) && std::isfinite(Den) && (Num == 0.0 || Num >= Small) && Den >= Small) {
    return Num / Den;
  }
  if (Den == 0.0) return 0.0;
  // Residuals near the ends of the double range: both sums again through the library's norms,
  // which neither overflow nor underflow before the quotient.
  const double Length = NMX_math1::EuclideanLength(E);
  if (Length == 0.0) return 0.0;
  const double Steps = NMX_math1::EuclideanDistance(E.subspan(1), E.first(E.size() - 1));
  const double Q = Steps / Length;
  return Q * Q;
}

bool DurbinWatsonCrit5pct(int n, int k, double& dL, double& dU) {
  if (k < 1 || k > 20 || n < 5 || n > 2000 || n - k < 5) return false;
  const std::size_t Col = static_cast<std::size_t>(k - 1);
  if (n <= 100) {
    dL = kDwLower[n - 6][Col];
    dU = kDwUpper[n - 6][Col];
    return true;
  }
  // Beyond the table both bounds approach 2 like the normal approximation of the statistic;
  // the fitted forms give their distance from it.
  const double Base = 2.0 + nDistriQuantile(0.05) * std::sqrt(4.0 / n);
  if (n <= 200) {
    dL = Base + Poly6(kDwLowerPoly150[Col], n - 150.0);
    dU = Base + Poly6(kDwUpperPoly150[Col], n - 150.0);
  } else if (n <= 500) {
    dL = Base + Poly6(kDwLowerPoly350[Col], n - 350.0);
    dU = Base + Poly6(kDwUpperPoly350[Col], n - 350.0);
  } else {
    dL = Base + 1.0 / (n * kDwLowerRecip[Col][0] + kDwLowerRecip[Col][1]);
    dU = Base + 1.0 / (n * kDwUpperRecip[Col][0] + kDwUpperRecip[Col][1]);
  }
  return true;
}

}  // namespace NMX_statis
