// Full-precision log-gamma, the regularised incomplete gamma and beta functions with both of
// their tails, and their inverses: the kernels of the chi-square, t, F and binomial
// distributions. Every result keeps its relative precision down to the smallest doubles, and
// every iteration is bounded.
#pragma once

namespace NMX_statis::detail {

/// ln Γ(x) for x > 0, to a few ulp also near the zeros at 1 and 2; NaN for x <= 0 or NaN.
double LogGamma(double x);

/// Γ(v) for v = 1/2, 1, 3/2, ..., 61 from a table, correctly rounded; NaN for other v.
double GammaOfHalf(double v);

/// The remainder of Stirling's formula, ln Γ(x + 1) - (x + 1/2)·ln x + x - ln √(2π), for
/// x > 0: about 1/(12x) for large x. Exact tables for the halves up to 15.
double StirlingError(double x);

/// x·ln(x/M) + M - x for x >= 0 and M > 0, accurate also when x is close to M (where the two
/// terms nearly cancel). dM is a correction to M, far below its last digit (the rounding
/// error of a product that formed M), taken into account to first order.
double Deviance(double x, double M, double dM = 0.0);

/// x^a·e^-x / Γ(a + 1) for a >= 0 and x >= 0: the Poisson probability of a at mean x,
/// extended to real a (Loader's saddle-point form, so that huge a and x lose no digits).
double PoissonTerm(double a, double x);

/// Γ(a + b + 1) / (Γ(a + 1)·Γ(b + 1))·p^a·q^b for a, b >= 0 and p + q = 1: the binomial
/// probability of a successes in a + b trials, extended to real a and b. The smaller of p and
/// q is taken as exact, up to SLo (its exact value is its sum with SLo, where the caller knows
/// its rounding error), and the other as 1 minus it, so a caller that rounded the larger one
/// loses nothing.
double BinomialTerm(double a, double b, double p, double q, double SLo = 0.0);

/// The two tails of a distribution function at one point, and its density there.
struct TTailPair {
  double Lower;    ///< P(X <= x)
  double Upper;    ///< P(X > x), computed directly where it is the small one
  double Density;  ///< the density at x
};

/// The regularised incomplete gamma functions P(a, x) and Q(a, x) = 1 - P(a, x) for a > 0, and
/// the gamma density x^(a-1)·e^-x / Γ(a). x <= 0 gives P = 0; NaN or a <= 0 give NaN.
TTailPair GammaTails(double a, double x);

/// The regularised incomplete beta function I_x(a, b) and 1 - I_x(a, b) for a, b > 0, and the
/// beta density x^(a-1)·y^(b-1) / B(a, b), where y = 1 - x is passed too: the smaller of x and
/// y is taken as exact, up to Lo (its exact value is its sum with Lo: a transformation such as
/// x²/(ν + x²) that knows its rounding error passes it, and the far tails keep their digits).
/// x <= 0 gives I = 0, y <= 0 gives I = 1; NaN or a, b <= 0 give NaN.
TTailPair BetaTails(double a, double b, double x, double y, double Lo = 0.0);

/// The x >= 0 with P(a, x) = p, where q = 1 - p is given as well: the smaller of the two is
/// the one solved for, so an upper-tail probability keeps its digits. p = 0 gives 0, q = 0
/// gives infinity; NaN, a <= 0 or p, q outside [0, 1] give NaN.
double GammaPInv(double a, double p, double q);

/// A point of [0, 1] given as x and y = 1 - x, each to full relative precision.
struct TBetaPoint {
  double X;
  double Y;
};

/// The x with I_x(a, b) = p, where q = 1 - p is given as well (the smaller is solved for), with
/// 1 - x, each to full relative precision: near 1, 1 - x is solved for directly. p = 0 gives
/// (0, 1), q = 0 gives (1, 0); NaN, a, b <= 0 or p, q outside [0, 1] give NaN.
TBetaPoint BetaInv(double a, double b, double p, double q);

}  // namespace NMX_statis::detail
