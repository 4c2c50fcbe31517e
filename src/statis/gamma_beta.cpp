// Full-precision special functions behind the distributions: log-gamma, Stirling's remainder,
// Loader's saddle-point terms, the incomplete gamma and beta functions and their inverses.
#include "statis/gamma_beta.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "statis/tails.h"

namespace NMX_statis::detail {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kEps = std::numeric_limits<double>::epsilon();
// ln √(2π) and 2π (mpmath: log(sqrt(2*pi)), 2*pi).
constexpr double kLnSqrt2Pi = 0.9189385332046728;
constexpr double kTwoPi = 6.283185307179586;
// √π and 2/√π (mpmath: sqrt(pi), 2/sqrt(pi)).
constexpr double kSqrtPi = 1.7724538509055161;
constexpr double kTwoOverSqrtPi = 1.1283791670955126;
// Keeps the modified Lentz recurrences away from a division by zero.
constexpr double kTiny = 1e-300;

// ln Γ(2 + e) = Σ c_k e^k with c_1 = 1 - γ and c_k = (-1)^k (ζ(k) - 1)/k. For |e| <= 1/2 the
// terms fall like 4^-k/k: thirty of them reach the last bit. Values from mpmath at 50 digits:
// 1 - euler, then (-1)**k*(zeta(k)-1)/k for k = 2..30.
constexpr double kLogGamma2[30] = {
    0.42278433509846713,     0.3224670334241132,      -0.067352301053198102,
    0.020580808427784546,    -0.0073855510286739857,  0.0028905103307415234,
    -0.001192753911703261,   0.00050966952474304245,  -0.00022315475845357939,
    9.9457512781808531e-05,  -4.4926236738133142e-05, 2.0507212775670691e-05,
    -9.4394882752683967e-06, 4.3748667899074882e-06,  -2.0392157538013662e-06,
    9.5514121304074194e-07,  -4.4924691987645662e-07, 2.1207184805554665e-07,
    -1.0043224823968099e-07, 4.7698101693639804e-08,  -2.2711094608943164e-08,
    1.0838659214896955e-08,  -5.1834750419700466e-09, 2.4836745438024785e-09,
    -1.1921401405860912e-09, 5.7313672416788623e-10,  -2.7595228851242334e-10,
    1.3304764374244489e-10,  -6.4229645638380996e-11, 3.1044247747322276e-11};

// ln Γ(2 + e) for |e| <= 1/2, with its relative precision near e = 0.
double LogGamma2(double e) {
  double s = kLogGamma2[29];
  for (int k = 28; k >= 0; --k) s = s * e + kLogGamma2[k];
  return s * e;
}

// Stirling's remainder at x = 0, 1/2, 1, ..., 15 (mpmath at 50 digits:
// loggamma(x+1) - (x+0.5)*log(x) + x - log(sqrt(2*pi)); 0 at x = 0 by convention).
constexpr double kStirlingHalves[31] = {0.0,
                                        0.15342640972002736,
                                        0.081061466795327261,
                                        0.054814121051917651,
                                        0.041340695955409297,
                                        0.033162873519936291,
                                        0.027677925684998338,
                                        0.023746163656297496,
                                        0.020790672103765093,
                                        0.018488450532673187,
                                        0.016644691189821193,
                                        0.015134973221917378,
                                        0.013876128823070748,
                                        0.012810465242920227,
                                        0.01189670994589177,
                                        0.011104559758206917,
                                        0.010411265261972096,
                                        0.0097994161261588039,
                                        0.0092554621827127329,
                                        0.0087687001341393862,
                                        0.0083305634333628708,
                                        0.0079341145643140199,
                                        0.0075736754879518406,
                                        0.007244554301320383,
                                        0.0069428401072095299,
                                        0.0066652470327076821,
                                        0.0064089941880042071,
                                        0.0061717122630394576,
                                        0.0059513701127588475,
                                        0.0057462165130101155,
                                        0.0055547335519628011};

// Γ(k/2) for k = 1..122 (mpmath at 50 digits: gamma(k/2)): exact parameters of the small
// chi-square, t, F and binomial cases, where powers and a table beat exponentials of long sums.
constexpr double kGammaHalves[122] = {1.7724538509055161,     1,
                                      0.88622692545275805,    1,
                                      1.329340388179137,      2,
                                      3.3233509704478426,     6,
                                      11.631728396567448,     24,
                                      52.342777784553519,     120,
                                      287.88527781504433,     720,
                                      1871.2543057977884,     5040,
                                      14034.407293483413,     40320,
                                      119292.46199460901,     362880,
                                      1133278.3889487856,     3628800,
                                      11899423.083962249,     39916800,
                                      136843365.46556586,     479001600,
                                      1710542068.3195732,     6227020800,
                                      23092317922.31424,      87178291200,
                                      334838609873.55646,     1307674368000,
                                      5189998453040.125,      20922789888000,
                                      85634974475162.062,     355687428096000,
                                      1498612053315336,       6402373705728000,
                                      27724322986333720,      1.21645100408832e+17,
                                      5.4062429823350752e+17, 2.43290200817664e+18,
                                      1.1082798113786905e+19, 5.109094217170944e+19,
                                      2.3828015944641842e+20, 1.1240007277776077e+21,
                                      5.3613035875444143e+21, 2.5852016738884978e+22,
                                      1.2599063430729375e+23, 6.2044840173323941e+23,
                                      3.0867705405286966e+24, 1.5511210043330986e+25,
                                      7.8712648783481775e+25, 4.0329146112660565e+26,
                                      2.0858851927622668e+27, 1.0888869450418352e+28,
                                      5.7361842800962338e+28, 3.0488834461171387e+29,
                                      1.6348125198274267e+30, 8.8417619937397019e+30,
                                      4.8226969334909086e+31, 2.6525285981219107e+32,
                                      1.4709225647147272e+33, 8.2228386541779224e+33,
                                      4.6334060788513905e+34, 2.6313083693369352e+35,
                                      1.505856975626702e+36,  8.6833176188118859e+36,
                                      5.0446208683494509e+37, 2.9523279903960416e+38,
                                      1.7403941995805607e+39, 1.0333147966386145e+40,
                                      6.1783994085109903e+40, 3.7199332678990125e+41,
                                      2.2551157841065116e+42, 1.3763753091226346e+43,
                                      8.4566841903994186e+43, 5.2302261746660112e+44,
                                      3.2558234133037758e+45, 2.0397882081197444e+46,
                                      1.2860502482549915e+47, 8.1591528324789768e+47,
                                      5.208503505432716e+48,  3.3452526613163808e+49,
                                      2.1615289547545769e+50, 1.40500611775288e+51,
                                      9.1864980577069524e+51, 6.0415263063373834e+52,
                                      3.9961266551025243e+53, 2.6582715747884489e+54,
                                      1.7782763615206234e+55, 1.1962222086548019e+56,
                                      8.0911574449188361e+56, 5.5026221598120892e+57,
                                      3.7623882118872588e+58, 2.5862324151116818e+59,
                                      1.787134400646448e+60,  1.2413915592536073e+61,
                                      8.6676018431352724e+61, 6.0828186403426752e+62,
                                      4.2904629123519598e+63, 3.0414093201713376e+64,
                                      2.1666837707377396e+65, 1.5511187532873822e+66,
                                      1.115842141929936e+67,  8.0658175170943877e+67,
                                      5.8581712451321637e+68, 4.2748832840600255e+69,
                                      3.1341216161457078e+70, 2.3084369733924138e+71,
                                      1.7080962807994106e+72, 1.2696403353658276e+73,
                                      9.4799343584367287e+73, 7.1099858780486348e+74,
                                      5.3561629125167516e+75, 4.0526919504877214e+76,
                                      3.0797936746971323e+77, 2.3505613312828785e+78,
                                      1.8016792996978223e+79, 1.3868311854568984e+80,
                                      1.0719991833202043e+81, 8.3209871127413899e+81};

// v = 1/2, 1, 3/2, ... up to Limit (at most 61, the end of the table).
bool IsTableHalf(double v, double Limit) {
  return v >= 0.5 && v <= Limit && 2 * v == std::floor(2 * v);
}

// v·e^-x without the intermediate underflow of e^-x for x up to about 1400.
double TimesExpMinus(double v, double x) {
  if (x < 700) return v * std::exp(-x);
  const double h = std::exp(-0.5 * x);
  return v * h * h;
}

// Powers that a product may take without losing digits to underflow or overflow.
bool InNormalRange(double v) {
  return v >= DBL_MIN && v < 1e290;
}

// B_2k / (2k(2k - 1)), the coefficients of Stirling's series in 1/x^(2k-1).
constexpr double kStirlingSeries[12] = {
    1.0 / 12,         -1.0 / 360,         1.0 / 1260,     -1.0 / 1680,
    1.0 / 1188,       -691.0 / 360360,    1.0 / 156,      -3617.0 / 122400,
    43867.0 / 244188, -174611.0 / 125400, 77683.0 / 5796, -236364091.0 / 1506960};

// Stirling's series for x >= 7, with as many terms as keep the first one left out below 1e-18
// (the series is asymptotic: at x = 7 its terms stop falling near the 22nd).
double StirlingSeries(double x) {
  const int Terms = x > 1.5e5  ? 1
                    : x > 1000 ? 2
                    : x > 140  ? 3
                    : x > 50   ? 4
                    : x > 25   ? 5
                    : x > 17   ? 6
                    : x > 14   ? 7
                               : 12;
  const double r = 1 / x, r2 = r * r;
  double s = kStirlingSeries[Terms - 1];
  for (int k = Terms - 2; k >= 0; --k) s = s * r2 + kStirlingSeries[k];
  return s * r;
}

// An upper bound on the terms a series or continued fraction of shape a needs: near the
// transition their number grows like √a.
int IterationBound(double a) {
  return 1000 + static_cast<int>(std::min(40 * std::sqrt(a), 2e6));
}

// Σ_{n>=0} x^n / ((a + 1)···(a + n)) for x < max(a, 1/2): P(a, x) = PoissonTerm(a, x)·sum. The
// terms fall from the start when x < a + 1; positive terms, so no cancellation.
double GammaSeries(double a, double x) {
  double Sum = 1, Term = 1;
  const int Bound = IterationBound(a);
  for (int n = 1; n <= Bound; ++n) {
    Term *= x / (a + n);
    Sum += Term;
    if (Term <= 0.5 * kEps * Sum) break;
  }
  return Sum;
}

// erf(√x) and erfc(√x), with the rounding of √x = s + ds taken into account to first order.
struct TErfPair {
  double Erf, Erfc;
};
TErfPair ErfOfRoot(double x) {
  const double s = std::sqrt(x);
  // For subnormal x the residual x - s² would be rounded to the subnormal grid: form it on
  // x·2^108 and √x·2^54 (the same rounding of √x, scaled exactly), then scale back.
  const bool Scaled = x < DBL_MIN;
  const double xs = Scaled ? std::ldexp(x, 108) : x, ss = Scaled ? std::ldexp(s, 54) : s;
  const double ds =
      Scaled ? std::ldexp(std::fma(-ss, ss, xs) / (2 * ss), -54) : std::fma(-s, s, x) / (2 * s);
  const double Slope = ds * kTwoOverSqrtPi * std::exp(-x);
  return {std::erf(s) + Slope, std::erfc(s) - Slope};
}

// The gamma tails for a = 1/2, 1, 3/2, ..., 30 in closed form: erf and erfc for a = 1/2, e^-x
// for a = 1, and above, for x >= a, the finite sums
//   Q(n, x) = e^-x·Σ_{k<n} x^k/k!,   Q(n + 1/2, x) = erfc(√x) + e^-x·Σ_{k=1..n} x^(k-1/2)/Γ(k +
//   1/2)
// of positive terms with exact exponentials; below a, P by its series with the power term from
// the table. False where a power leaves the safe range: the general path serves there, with
// results that are tiny anyway.
bool SmallShapeGammaTails(double a, double x, TTailPair& Out) {
  if (a == 0.5) {
    const TErfPair E = ErfOfRoot(x);
    Out = {E.Erf, E.Erfc, std::exp(-x) / (kSqrtPi * std::sqrt(x))};
    return true;
  }
  if (a == 1) {
    const double E = std::exp(-x);
    Out = {-std::expm1(-x), E, E};
    return true;
  }
  const double Power = std::pow(x, a - 1);
  if (!InNormalRange(Power) || x >= 1400) return false;
  const double Density = TimesExpMinus(Power / GammaOfHalf(a), x);
  if (x < a) {
    const double P = Density * x / a * GammaSeries(a, x);
    Out = {P, 1 - P, Density};
    return true;
  }
  double Sum, Term;
  if (a == std::floor(a)) {
    Sum = Term = 1;
    for (int k = 1; k < a; ++k) {
      Term *= x / k;
      Sum += Term;
    }
    Sum = TimesExpMinus(Sum, x);
  } else {
    Sum = Term = 1 / GammaOfHalf(1.5);
    for (int k = 2; k < a; ++k) {
      Term *= x / (k - 0.5);
      Sum += Term;
    }
    Sum = TimesExpMinus(Sum * std::sqrt(x), x) + ErfOfRoot(x).Erfc;
  }
  Out = {1 - Sum, Sum, Density};
  return true;
}

// e^-bd0(c, M + dM) = (M/c)^c · e^(c - M - dM), bd0 the deviance term. The power of a ratio
// carried with its rounding error and the exponential of an exactly formed difference keep
// every digit, where the exponential of bd0 (as large as 700 in a far tail) would lose its
// size times the last bit: this is what keeps the saddle-point terms accurate far out. Where
// the two parts leave the double range even as square roots, the exponential of bd0 serves.
double DevianceFactor(double c, double M, double dM) {
  const double r = M / c, rLo = (std::fma(-r, c, M) + dM) / c;  // (M + dM)/c = r + rLo
  const double d = c - M, Part = d - c;                         // c - M - dM = d + dLo
  const double dLo = (c - (d - Part)) + (-M - Part) - dM;
  const double Correction = 1 + (c * rLo / r + dLo);
  // (r^(c/k)·e^(d/k))^k for k = 1, 2, 4, ..., 64 (c/k and d/k exact), the first k that keeps
  // both parts in range; each squaring doubles the error of a few ulps.
  for (int Squarings = 0; Squarings <= 6; ++Squarings) {
    const double Scale = std::ldexp(1.0, -Squarings);
    const double Power = std::pow(r, c * Scale), Exp = std::exp(d * Scale);
    if (!InNormalRange(Power) || !InNormalRange(Exp)) continue;
    double v = Power * Exp;
    for (int k = 0; k < Squarings; ++k) v *= v;
    return v * Correction;
  }
  return std::exp(-Deviance(c, M, dM));
}

// Legendre's continued fraction Γ(a, x)·e^x·x^-a = 1/(x + 1 - a - 1(1 - a)/(x + 3 - a - ...)),
// by the modified Lentz method. Its partial numerators i(a - i) are positive while i < a, so
// for large a, where many terms are needed, nothing cancels; x - a is formed exactly first.
double GammaFraction(double a, double x) {
  double b = (x - a) + 1;
  if (std::fabs(b) < kTiny) b = kTiny;
  double c = 1 / kTiny, d = 1 / b, h = d;
  const int Bound = IterationBound(a);
  for (int i = 1; i <= Bound; ++i) {
    const double an = i * (a - i);
    b += 2;
    d = b + an * d;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = b + an / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1 / d;
    const double Delta = c * d;
    h *= Delta;
    if (std::fabs(Delta - 1) <= kEps) break;
  }
  return h;
}

// The even part of the continued fraction of the incomplete beta function (DiDonato and
// Morris' form): I_x(a, b) = x^a y^b / B(a, b) / (b_0 + a_1/(b_1 + a_2/(b_2 + ...))) with
//   a_m = (a + m - 1)(a + b + m - 1)·m(b - m)·x² / (a + 2m - 1)²,
//   b_m = m + m(b - m)x/(a + 2m - 1) + (a + m)(λ + 1 + m(2 - x))/(a + 2m + 1),
// λ = a·y - b·x. For x < (a + 1)/(a + b + 2) every b_m is positive; near the mean of a
// distribution with large a and b, λ is the small difference of two large products, so it is
// passed in, computed exactly.
double BetaFraction(double a, double b, double x, double Lambda) {
  double f = a * (Lambda + 1) / (a + 1);
  if (std::fabs(f) < kTiny) f = kTiny;
  double c = f, d = 0;
  const int Bound = IterationBound(std::max(a, b));
  for (int m = 1; m <= Bound; ++m) {
    const double Den = a + 2 * m - 1;
    const double am = (a + m - 1) * (a + b + m - 1) * (m * (b - m)) * x * x / (Den * Den);
    const double bm =
        m + m * (b - m) * x / Den + (a + m) * (Lambda + 1 + m * (2 - x)) / (a + 2 * m + 1);
    d = bm + am * d;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = bm + am / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1 / d;
    const double Delta = c * d;
    f *= Delta;
    if (std::fabs(Delta - 1) <= kEps) break;
  }
  return f;
}

constexpr double kDenormMin = std::numeric_limits<double>::denorm_min();

// Whether the x with F(x) = p lies below half the smallest double, so that it rounds to 0, for
// a lower tail F with F(x) ∝ x^a near 0 (the gamma and beta distributions) and AtMin = F at the
// smallest double: then F(x/2) = F(x)·2^-a.
bool BelowDoubles(double AtMin, double a, double p) {
  return AtMin * std::exp2(-a) >= p;
}

// hi + lo = u·v exactly.
struct TTwoProduct {
  double Hi, Lo;
};
TTwoProduct TwoProduct(double u, double v) {
  const double Hi = u * v;
  return {Hi, std::fma(u, v, -Hi)};
}

// A value of a monotone tail T(x) for the root finder: T, dT/dx and x·f'(x)/f(x), f the
// density (the logarithmic derivative that Halley's step needs).
struct TTailPoint {
  double T;
  double DT;
  double XLogDer;
};

// The x in [Lo, Hi] (Lo > 0) with T(x) = Target, T rising or falling. Halley's method on
// H(u) = ln(T(e^u)/Target) over u = ln x: in the tails ln T is nearly linear in ln x (power
// laws) or in x (exponential tails), and steps in ln x keep x's relative precision. Steps that
// leave the bracket are replaced by bisection (geometric while the bracket spans more than a
// factor 4), so the loop ends even from a poor start or on NaN. Where the steps stall (the next
// point rounds to one already tried, as between neighbouring subnormals), the point tried whose
// tail came closest to the target is the answer.
template <class F>
double SolveTail(F&& Eval, double Target, bool Rising, double x, double Lo, double Hi) {
  const double LogTarget = std::log(Target);
  if (!(x >= Lo && x <= Hi)) x = Hi > 4 * Lo ? std::sqrt(Lo) * std::sqrt(Hi) : 0.5 * (Lo + Hi);
  double Best = x, BestH = kInf;
  for (int It = 0; It < 400; ++It) {
    const TTailPoint P = Eval(x);
    double H;
    if (!(P.T > 0)) {
      H = -kInf;
    } else if (std::fabs(P.T - Target) < 0.5 * Target) {
      H = std::log1p((P.T - Target) / Target);
    } else {
      H = std::log(P.T) - LogTarget;
    }
    if (H == 0) return x;
    if (std::fabs(H) < BestH) {
      Best = x;
      BestH = std::fabs(H);
    }
    if ((H < 0) == Rising) {
      Lo = x;
    } else {
      Hi = x;
    }
    double Next = kNaN;
    const double Hu = x * P.DT / P.T;
    if (std::isfinite(H) && std::isfinite(Hu) && Hu != 0) {
      double Du = -H / Hu;
      const double Corr = 0.5 * Du * (1 + P.XLogDer - Hu);  // Halley: H''/H' = 1 + x f'/f - H'
      if (std::isfinite(Corr) && std::fabs(Corr) < 0.5) Du /= 1 + Corr;
      Du = std::clamp(Du, -50.0, 50.0);
      Next = x * std::exp(Du);
      if (std::fabs(Du) <= 2 * kEps && Next >= Lo && Next <= Hi) return Next;
    }
    if (!(Next > Lo && Next < Hi)) {
      Next = Hi > 4 * Lo ? std::sqrt(Lo) * std::sqrt(Hi) : Lo + 0.5 * (Hi - Lo);
    }
    if (Next == x || Next <= Lo || Next >= Hi) return Best;
    x = Next;
  }
  return Best;
}

// The x in (0, 1/2] with I_x(a, b) = p (1 - I_x(a, b) = q); the caller has made sure the root
// lies there.
double BetaSolveLowerHalf(double a, double b, double p, double q) {
  const bool Lower = p <= q;
  const double Target = Lower ? p : q;
  const auto Eval = [&](double x) {
    const TTailPair t = BetaTails(a, b, x, 1 - x);
    return TTailPoint{Lower ? t.Lower : t.Upper, Lower ? t.Density : -t.Density,
                      (a - 1) - (b - 1) * x / (1 - x)};
  };
  // Start: the small-x power law I_x ≈ x^a/(a·B(a, b)) in the lower tail, else a normal
  // approximation to the beta distribution, whichever lies further in.
  const double LnBeta = LogGamma(a) + LogGamma(b) - LogGamma(a + b);
  const double Mean = a / (a + b);
  const double Sd = std::sqrt(a * b / ((a + b) * (a + b) * (a + b + 1)));
  const double z = Lower ? -NormalUpperInv(p) : NormalUpperInv(q);
  double x0 = Mean + z * Sd;
  if (Lower) {
    const double Power = std::exp((std::log(p) + std::log(a) + LnBeta) / a);
    if (!(x0 > Power)) x0 = Power;
  }
  x0 = std::clamp(x0, DBL_MIN, 0.5);
  if (Lower && BelowDoubles(BetaTails(a, b, kDenormMin, 1).Lower, a, p)) return 0;
  return SolveTail(Eval, Target, Lower, x0, kDenormMin, 0.5);
}

}  // namespace

double GammaOfHalf(double v) {
  return IsTableHalf(v, 61) ? kGammaHalves[static_cast<int>(2 * v) - 1] : kNaN;
}

double LogGamma(double x) {
  if (!(x > 0)) return kNaN;
  if (x == kInf) return kInf;
  if (x < 0.5) return LogGamma2(x) - std::log(x) - std::log1p(x);
  if (x < 1.5) return LogGamma2(x - 1) - std::log(x);
  if (x < 2.5) return LogGamma2(x - 2);
  if (x < 7) {
    // Down to [1.5, 2.5) by Γ(x) = (x - 1)Γ(x - 1); the subtractions are exact.
    double y = x, Product = 1;
    while (y >= 2.5) {
      y -= 1;
      Product *= y;
    }
    return LogGamma2(y - 2) + std::log(Product);
  }
  const double LnX = std::log(x);
  return x * (LnX - 1) - 0.5 * LnX + kLnSqrt2Pi + StirlingSeries(x);
}

double StirlingError(double x) {
  if (x <= 15) {
    const double Twice = 2 * x;
    if (Twice == std::floor(Twice)) return kStirlingHalves[static_cast<int>(Twice)];
  }
  if (x >= 7) return StirlingSeries(x);
  // ln Γ(x + 1) without rounding x + 1 below 1/2.
  const double LnGamma1p = x < 0.5 ? LogGamma2(x) - std::log1p(x) : LogGamma(x + 1);
  return LnGamma1p - (x + 0.5) * std::log(x) + x - kLnSqrt2Pi;
}

double Deviance(double x, double M, double dM) {
  if (x == 0) return M + dM;
  if (std::isinf(x) || std::isinf(M)) return kInf;
  if (x > 1e300 || M > 1e300) {
    // Homogeneous of degree 1: scale down so that x + M cannot overflow.
    constexpr double kScale = 0x1p-64;
    return Deviance(x * kScale, M * kScale, dM * kScale) / kScale;
  }
  const double d = x - M, v = d / (x + M);
  double r;
  if (std::fabs(v) < 0.6) {
    // x·ln(x/M) = 2x·atanh(v), so the result is d·v + 2x(v³/3 + v⁵/5 + ...): no cancellation.
    r = d * v;
    const double v2 = v * v;
    double e = 2 * x * v;
    for (int j = 1; j < 400; ++j) {
      e *= v2;
      const double Next = r + e / (2 * j + 1);
      if (Next == r) break;
      r = Next;
    }
  } else {
    const double Ratio = x / M;
    const double LnRatio = Ratio > 0 && Ratio < kInf ? std::log(Ratio) : std::log(x) - std::log(M);
    r = x * LnRatio + (M - x);
  }
  // d/dM of the result is 1 - x/M.
  return r - d / M * dM;
}

double PoissonTerm(double a, double x) {
  if (x == 0) return a == 0 ? 1 : 0;
  if (std::isinf(x)) return 0;
  if (a == 0 || a <= x * DBL_MIN) return std::exp(-x);
  if (x < a * DBL_MIN) return std::exp(-x + a * std::log(x) - LogGamma(a + 1));
  if (IsTableHalf(a, 60) && x < 1400) {
    // A power and an exponential of exact arguments: a few ulps, where the exponential of the
    // saddle-point exponent below would lose its size times the last bit.
    const double Power = std::pow(x, a);
    if (InNormalRange(Power)) return TimesExpMinus(Power / GammaOfHalf(a + 1), x);
  }
  return std::exp(-StirlingError(a)) / std::sqrt(kTwoPi * a) * DevianceFactor(a, x, 0);
}

double BinomialTerm(double a, double b, double p, double q, double SLo) {
  // s is the smaller probability, exact up to SLo; As counts its successes, Al the others'.
  const bool PSmaller = p <= q;
  const double s = PSmaller ? p : q;
  const double As = PSmaller ? a : b, Al = PSmaller ? b : a;
  if (s == 0) return As == 0 ? 1 : 0;
  // 1 - s - SLo = LHi + LLo, 1 - LHi and (1 - LHi) - s being exact.
  const double LHi = 1 - s, LLo = ((1 - LHi) - s) - SLo;
  const double SCorr = 1 + As * SLo / s, LCorr = 1 + Al * LLo / LHi;  // (1 + e)^k ≈ 1 + k·e
  if (As == 0 || Al == 0) {
    // A single power: (1 - s)^Al or s^As.
    const double Power = As == 0 ? std::pow(LHi, Al) * LCorr : std::pow(s, As) * SCorr;
    if (InNormalRange(Power)) return Power;
    return std::exp(As == 0 ? Al * std::log1p(-s) : As * std::log(s));
  }
  const double n = As + Al;
  if (n <= 60 && IsTableHalf(As, 60) && IsTableHalf(Al, 60)) {
    // Small exact parameters: the coefficient from the table and two powers.
    const double PowS = std::pow(s, As) * SCorr, PowL = std::pow(LHi, Al) * LCorr;
    if (InNormalRange(PowS) && InNormalRange(PowL)) {
      return GammaOfHalf(n + 1) / (GammaOfHalf(As + 1) * GammaOfHalf(Al + 1)) * PowS * PowL;
    }
  }
  // The means n·s and n·(1 - s) with the rounding errors of the products and of 1 - s, so
  // that a mean far out in the tail loses nothing.
  const TTwoProduct Ms = TwoProduct(n, s);
  const TTwoProduct Ml = TwoProduct(n, LHi);
  // Loader: √(n/(2π·As·Al))·e^(δ(n) - δ(As) - δ(Al))·e^-bd0(As, n·s)·e^-bd0(Al, n·(1 - s)).
  const double Stirling = StirlingError(n) - StirlingError(As) - StirlingError(Al);
  return std::exp(Stirling) * std::sqrt(n / (kTwoPi * As * Al)) *
         DevianceFactor(As, Ms.Hi, Ms.Lo + n * SLo) * DevianceFactor(Al, Ml.Hi, Ml.Lo + n * LLo);
}

TTailPair GammaTails(double a, double x) {
  if (std::isnan(a) || std::isnan(x) || !(a > 0)) return {kNaN, kNaN, kNaN};
  if (std::isinf(a)) return {0, 1, 0};
  if (x <= 0) return {0, 1, x < 0 ? 0 : a < 1 ? kInf : a == 1 ? 1 : 0};
  if (std::isinf(x)) return {1, 0, 0};
  if (TTailPair Out; IsTableHalf(a, 30) && SmallShapeGammaTails(a, x, Out)) return Out;
  const double Term = PoissonTerm(a, x);  // x^a e^-x / Γ(a + 1)
  const double Density = Term / x * a;
  // P by its series where it is at most about 0.6 (x below the mean a, or below 1/2 for
  // small a), Q by the continued fraction elsewhere: each computed tail is the smaller one or
  // close to it, and the other is 1 minus it.
  if (x < std::max(a, 0.5)) {
    const double P = Term * GammaSeries(a, x);
    return {P, 1 - P, Density};
  }
  const double Q = Term * a * GammaFraction(a, x);
  return {1 - Q, Q, Density};
}

TTailPair BetaTails(double a, double b, double x, double y, double Lo) {
  if (std::isnan(a) || std::isnan(b) || std::isnan(x) || std::isnan(y) || !(a > 0) || !(b > 0) ||
      std::isinf(a) || std::isinf(b)) {
    return {kNaN, kNaN, kNaN};
  }
  if (x <= 0) return {0, 1, x < 0 ? 0 : a < 1 ? kInf : a == 1 ? b : 0};
  if (y <= 0) return {1, 0, y < 0 ? 0 : b < 1 ? kInf : b == 1 ? a : 0};
  // The smaller of x and y is exact up to Lo; the other is 1 minus it, held as LHi + LLo.
  const bool XSmaller = x <= y;
  const double s = XSmaller ? x : y;
  const double LHi = 1 - s, LLo = ((1 - LHi) - s) - Lo;
  const double X = XSmaller ? x : LHi, Y = XSmaller ? LHi : y;
  const double XLo = XSmaller ? Lo : LLo, YLo = XSmaller ? LLo : Lo;
  // λ = a·y - b·x, exact up to its own rounding even where the two products nearly cancel.
  const TTwoProduct Ay = TwoProduct(a, Y), Bx = TwoProduct(b, X);
  const double Lambda = (Ay.Hi - Bx.Hi) + ((Ay.Lo - Bx.Lo) + (a * YLo - b * XLo));
  const double Prefix = a * b / (a + b) * BinomialTerm(a, b, X, Y, Lo);  // x^a y^b / B(a, b)
  const double Density = Prefix / X / Y;
  if (X < (a + 1) / (a + b + 2)) {
    const double I = Prefix / BetaFraction(a, b, X, Lambda);
    return {I, 1 - I, Density};
  }
  const double IC = Prefix / BetaFraction(b, a, Y, -Lambda);
  return {1 - IC, IC, Density};
}

double GammaPInv(double a, double p, double q) {
  if (std::isnan(a) || std::isnan(p) || std::isnan(q) || !(a > 0) || std::isinf(a) || p < 0 ||
      q < 0 || p > 1 || q > 1) {
    return kNaN;
  }
  if (p == 0) return 0;
  if (q == 0) return kInf;
  const bool Lower = p <= q;
  const double Target = Lower ? p : q;
  const auto Eval = [&](double x) {
    const TTailPair t = GammaTails(a, x);
    return TTailPoint{Lower ? t.Lower : t.Upper, Lower ? t.Density : -t.Density, (a - 1) - x};
  };
  // Start: Wilson and Hilferty's cube-root normal approximation; in the lower tail the power
  // law P ≈ x^a/Γ(a + 1) where it lies further in (it is a lower bound), in the far upper tail
  // Q ≈ x^(a-1)·e^-x/Γ(a) solved by two fixed-point steps.
  const double z = Lower ? -NormalUpperInv(p) : NormalUpperInv(q);
  const double c = 1 - 1 / (9 * a) + z / (3 * std::sqrt(a));
  double x0 = c > 0 ? a * c * c * c : 0;
  if (Lower) {
    const double Power = std::exp((std::log(p) + LogGamma(a + 1)) / a);
    if (!(x0 > Power)) x0 = Power;
  } else if (q < 0.01) {
    const double LnQ = std::log(q), LnGammaA = LogGamma(a);
    double Tail = -LnQ;
    for (int k = 0; k < 2; ++k) Tail = -LnQ - LnGammaA + (a - 1) * std::log(Tail);
    if (Tail > a) x0 = Tail;
  }
  if (Lower && BelowDoubles(GammaTails(a, kDenormMin).Lower, a, p)) return 0;
  return SolveTail(Eval, Target, Lower, x0, kDenormMin, DBL_MAX);
}

TBetaPoint BetaInv(double a, double b, double p, double q) {
  if (std::isnan(a) || std::isnan(b) || std::isnan(p) || std::isnan(q) || !(a > 0) || !(b > 0) ||
      std::isinf(a) || std::isinf(b) || p < 0 || q < 0 || p > 1 || q > 1) {
    return {kNaN, kNaN};
  }
  if (p == 0) return {0, 1};
  if (q == 0) return {1, 0};
  // Solve for whichever of x and 1 - x is at most 1/2, so that it keeps its relative precision.
  const TTailPair Half = BetaTails(a, b, 0.5, 0.5);
  if (p <= q ? p <= Half.Lower : q >= Half.Upper) {
    const double x = BetaSolveLowerHalf(a, b, p, q);
    return {x, 1 - x};
  }
  const double y = BetaSolveLowerHalf(b, a, q, p);
  return {1 - y, y};
}

}  // namespace NMX_statis::detail
