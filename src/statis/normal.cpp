#include "nmx/statis/normal.h"

#include <algorithm>
#include <cmath>

#include "nmx/base/constants.h"
#include "statis/incomplete_gamma.h"

namespace NMX_statis {
namespace {

// The bisection of nDistriQuantile stops when Φ(z) is within this of p, relative to p.
constexpr double kQuantileTol = 1e-8;

// From a bracket of at most 0.2·|z0| + 0.02 around |z0| < 40, some 60 halvings reach
// neighbouring doubles; where Φ cannot be evaluated to the tolerance (p below about 1e-300,
// or between the two branches of the incomplete gamma function) the bisection would go on for
// ever, so it stops here and gives the last midpoint.
constexpr int kMaxBisections = 200;

}  // namespace

double nDistriDensity(double x) {
  return NMX_univconst::uc_sqrt2pitom1 * std::exp(-(x * x) / 2.0);
}

double nDistriIntegral(double x) {
  const detail::TGammaPQ T = detail::IncompleteGammaPQ(x * x / 2.0, 0.5);
  if (x > 0.0) return 0.5 * (1.0 + T.P);
  // Φ(x) = ½·(1 - P) = ½·Q: the upper tail of the gamma function directly, so the lower tail
  // of Φ keeps its digits down to Φ(-37.5) = 4.6e-308; 1 - P lost every one below x = -8.3.
  return 0.5 * T.Q;
}

double nDistriQuantile(double p) {
  if (std::isnan(p)) return p;
  if (p <= 0.0 || p >= 1.0) return 0.0;
  // Start value of Abramowitz and Stegun 26.2.23 (error below 4.5e-4) in the smaller tail,
  // taken as p itself below ½: 1 - (1 - p) is 0 for p below 1.1e-16 and lost its digits long
  // before.
  const double Tail = p < 0.5 ? p : 1.0 - p;
  const double t = std::sqrt(-2.0 * std::log(Tail));
  const double z0Abs = t - (2.515517 + 0.802853 * t + 0.010328 * t * t) /
                               (1.0 + 1.432788 * t + 0.189269 * t * t + 0.001308 * t * t * t);
  const double z0 = p >= 0.5 ? z0Abs : -z0Abs;
  const double w = 0.1 * std::max(std::fabs(z0), 0.1);
  double Upper = z0 + w;
  double Lower = z0 - w;
  double z = z0;
  for (int It = 0; It < kMaxBisections; ++It) {
    z = (Upper + Lower) / 2.0;
    const double F = nDistriIntegral(z);
    if (std::fabs(F - p) / p < kQuantileTol) break;
    if (F > p) {
      Upper = z;
    } else {
      Lower = z;
    }
  }
  return z;
}

double ConfidenceInterval(double Alpha, double StdDev, int N) {
  return nDistriQuantile(1.0 - Alpha / 2.0) * StdDev / std::sqrt(static_cast<double>(N));
}

}  // namespace NMX_statis
