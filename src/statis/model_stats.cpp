/*
 * Akaike's criterion n·ln(RSS/n) + 2k, and Fisher's ratio of squared mean difference to summed
 * variances.
 */
#include "nmx/statis/model_stats.h"

#include <cmath>
#include <limits>

namespace NMX_statis {

double AkaikeInfCrit(int n, int k, double RSS) {
  if (n < 1) return std::numeric_limits<double>::quiet_NaN();
  const double N = n;
  return N * std::log(RSS / N) + 2.0 * k;
}

double CalcFishQ(double Mean1, double Mean2, double StdDev1, double StdDev2) {
  double Denom = StdDev1 * StdDev1 + StdDev2 * StdDev2;
  // The floor keeps two near-constant samples from dividing by zero.
  if (Denom < 1e-6) Denom = 1e-6;
  const double Diff = Mean1 - Mean2;
  return Diff * Diff / Denom;
}

}  // namespace NMX_statis
