// The Weibull density and the hypergeometric point probability.
#include <cmath>
#include <cstdint>

#include "nmx/statis/distributions.h"
#include "nmx/statis/errors.h"
#include "nmx/statis/special.h"

namespace NMX_statis {

double WeibullDensity(double x, double beta, double eta) {
  if (x <= 0.0 || eta <= 0.0 || beta <= 0.0) return 0.0;
  // (beta/eta^beta)·x^(beta-1)·exp(-(x/eta)^beta) = (beta/x)·exp(L - e^L) with
  // L = beta·ln(x/eta): one exponential of the summed logarithms, so eta^beta and x^(beta-1)
  // cannot overflow or underflow on their own (beta 50 on a scale of 1e7 made eta^beta
  // infinite and the density inf·0 = NaN).
  const double L = beta * (std::log(x) - std::log(eta));
  const double E = std::exp(L);
  if (std::isinf(E)) return 0.0;  // exp(-e^L) is far below the least double (and inf - inf)
  const double Front = beta / x;
  // Only for a subnormal x does beta/x overflow; ln x then joins the exponent.
  if (std::isinf(Front)) return beta * std::exp(L - E - std::log(x));
  return Front * std::exp(L - E);
}

double HyperGeoDistriDensity(double p, int npop, int nsample, int k) {
  if (!(p >= 0.0 && p <= 1.0)) {
    throw ENMXStatisError("HyperGeoDistriDensity: probability p must be between 0.0 and 1.0");
  }
  if (npop < 1) throw ENMXStatisError("HyperGeoDistriDensity: npop must be greater than 0");
  if (nsample > npop) {
    throw ENMXStatisError("HyperGeoDistriDensity: nsample must not be greater than npop");
  }
  if (nsample < 1) throw ENMXStatisError("HyperGeoDistriDensity: nsample must not be less than 1");
  // Successes in the population, rounded half to even; p·npop lies in [0, npop].
  const auto M = static_cast<std::int32_t>(std::nearbyint(p * npop));
  // 64 bits: nsample + M may pass 2^31.
  if (k < 0 || k > M || k > nsample || std::int64_t{k} < std::int64_t{nsample} + M - npop) {
    return 0.0;
  }
  return std::exp(LnBinomCoeff(M, k) + LnBinomCoeff(npop - M, nsample - k) -
                  LnBinomCoeff(npop, nsample));
}

}  // namespace NMX_statis
