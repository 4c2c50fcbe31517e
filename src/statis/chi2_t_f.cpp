// The normal tails, and the chi-square, t and F distributions: distribution functions, both of
// their tails, densities and quantiles, on the incomplete gamma and beta kernels.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "nmx/statis/distributions.h"
#include "statis/gamma_beta.h"
#include "statis/tails.h"

namespace NMX_statis {

namespace detail {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kEps = std::numeric_limits<double>::epsilon();
// π, 1/√π, √(2π), 1/√(2π) (mpmath at 50 digits).
constexpr double kPi = 3.141592653589793;
constexpr double kInvSqrtPi = 0.5641895835477563;
constexpr double kSqrt2Pi = 2.5066282746310007;
constexpr double kInvSqrt2Pi = 0.3989422804014327;
// 1/√2 as the sum of two doubles (mpmath: 1/sqrt(2) - 0.7071067811865476).
constexpr double kInvSqrt2Hi = 0.7071067811865476;
constexpr double kInvSqrt2Lo = -4.833646656726457e-17;

double NormalDensity(double z) {
  return kInvSqrt2Pi * std::exp(-0.5 * z * z);
}

// z = ν/(ν + x²) and w = x²/(ν + x²) for |x| = Abs, each with its rounding error (ZLo, WLo),
// so that the powers z^(ν/2) and w^(1/2) deep in a tail cost a few ulps, not ν/2 times the
// rounding of z.
struct TSplit {
  double Z, ZLo, W, WLo;
};

TSplit SplitT(double Abs, double n) {
  if (Abs >= 1e150) {
    // x² would overflow: z = (ν/x)/x, w = 1 - z.
    const double r = n / Abs, rLo = std::fma(-r, Abs, n) / Abs;
    const double z = r / Abs;
    return {z, std::fma(-z, Abs, r) / Abs + rLo / Abs, 1, -z};
  }
  const double x2 = Abs * Abs, x2Lo = std::fma(Abs, Abs, -x2);
  const double d = n + x2, Part = d - n;  // ν + x² = d + dLo (two-sum)
  const double dLo = ((n - (d - Part)) + (x2 - Part)) + x2Lo;
  const double z = n / d, w = x2 / d;
  return {z, (std::fma(-z, d, n) - z * dLo) / d, w, (std::fma(-w, d, x2) + x2Lo - w * dLo) / d};
}

// P(T <= x) and P(T > x), each computed directly.
struct TTwoTails {
  double Lower;
  double Upper;
};

TTwoTails TTails(double x, int df) {
  if (std::isnan(x) || df <= 0) return {kNaN, kNaN};
  if (std::isinf(x)) return x > 0 ? TTwoTails{1, 0} : TTwoTails{0, 1};
  const double Abs = std::fabs(x);
  double Outer, Inner;  // P(T > |x|) and P(T <= |x|)
  if (df == 1) {
    // Cauchy: closed form, which also holds where ν/x² underflows below.
    Outer = std::atan(1 / Abs) / kPi;
    Inner = 0.5 + std::atan(Abs) / kPi;
  } else {
    // P(|T| > |x|) = I_z(ν/2, 1/2) with z = ν/(ν + x²) and 1 - z = x²/(ν + x²), each formed
    // directly so that neither is 1 minus a number near 1.
    const double n = df;
    const TSplit S = SplitT(Abs, n);
    const TTailPair B = BetaTails(0.5 * n, 0.5, S.Z, S.W, S.Z <= S.W ? S.ZLo : S.WLo);
    Outer = 0.5 * B.Lower;
    Inner = 0.5 + 0.5 * B.Upper;
  }
  return x >= 0 ? TTwoTails{Inner, Outer} : TTwoTails{Outer, Inner};
}

// y = m·x/(n + m·x) and w = n/(n + m·x), the beta variable of F and its complement, with the
// rounding error of the smaller of the two (Lo).
struct TFSplit {
  double Y, W, Lo;
};

TFSplit FToBeta(double x, double m, double n) {
  const double mx = m * x;
  if (!(mx < 1e300)) return {1, n / m / x, 0};
  const double mxLo = std::fma(m, x, -mx);
  const double d = n + mx, Part = d - n;  // n + m·x = d + dLo (two-sum)
  const double dLo = ((n - (d - Part)) + (mx - Part)) + mxLo;
  const double y = mx / d, w = n / d;
  const double Lo =
      y <= w ? (std::fma(-y, d, mx) + mxLo - y * dLo) / d : (std::fma(-w, d, n) - w * dLo) / d;
  return {y, w, Lo};
}

// Far out, where the beta variable of the nearer end (m·x/(n + m·x) towards 0, n/(n + m·x)
// towards infinity) falls below 1e-280, its rounding error and soon the variable itself leave
// the normal range. There the tail is a power of x to far beyond double precision
// (I_y(a, b) = y^a/(a·B(a, b))·(1 + O(b·y))), so x is moved by 2^k to where that variable is
// about 2^-600 and the result is scaled back exactly: the lower tail by 2^(-k·a) and the
// density by 2^(-k(a-1)) near 0; the upper tail by 2^(k·b) and the density by 2^(k(b+1))
// (k < 0) towards infinity. The shift: 0 where x is not that far out, else even, so that k·a
// and k·b are integers.
int FFarShift(double x, int df1, int df2) {
  const double m = df1, n = df2, mx = m * x;
  int k;
  if (mx < 1e-280 * n) {
    k = -600 - (std::ilogb(x) + std::ilogb(m) - std::ilogb(n));
  } else if (mx > 1e280 * n) {
    k = 600 + (std::ilogb(n) - std::ilogb(m) - std::ilogb(x));
  } else {
    return 0;
  }
  return k + (k & 1);
}

// v·2^e for an integral e, which may lie far beyond the range of an int.
double ScaleByPow2(double v, double e) {
  return std::ldexp(v, static_cast<int>(std::clamp(e, -1e5, 1e5)));
}

TTwoTails FTailsNear(double x, int df1, int df2) {
  const TFSplit B = FToBeta(x, df1, df2);
  const TTailPair I = BetaTails(0.5 * df1, 0.5 * df2, B.Y, B.W, B.Lo);
  return {I.Lower, I.Upper};
}

TTwoTails FTails(double x, int df1, int df2) {
  if (std::isnan(x) || df1 <= 0 || df2 <= 0) return {kNaN, kNaN};
  if (x <= 0) return {0, 1};
  if (std::isinf(x)) return {1, 0};
  const int k = FFarShift(x, df1, df2);
  if (k == 0) return FTailsNear(x, df1, df2);
  const TTwoTails T = FTailsNear(std::ldexp(x, k), df1, df2);
  if (k > 0) {
    const double Lower = ScaleByPow2(T.Lower, -k * (0.5 * df1));
    return {Lower, 1 - Lower};
  }
  const double Upper = ScaleByPow2(T.Upper, k * (0.5 * df2));
  return {1 - Upper, Upper};
}

}  // namespace

double NormalUpper(double x) {
  if (std::isnan(x)) return x;
  if (std::isinf(x)) return x > 0 ? 0 : 1;
  // x/√2 = z + dz to far below z's last bit; erfc(z + dz) = erfc(z) - dz·(2/√π)·e^(-z²) to
  // first order. Without dz the rounding of x/√2 would cost 2z² ulps deep in the tail.
  const double z = x * kInvSqrt2Hi;
  const double dz = std::fma(x, kInvSqrt2Hi, -z) + x * kInvSqrt2Lo;
  return 0.5 * std::erfc(z) - dz * kInvSqrtPi * std::exp(-z * z);
}

double NormalUpperInv(double q) {
  if (!(q >= 0 && q <= 1)) return kNaN;
  if (q == 0) return kInf;
  if (q == 1) return -kInf;
  if (q > 0.5) return -NormalUpperInv(1 - q);  // 1 - q is exact here
  if (q > 0.25) {
    // Near the centre solve Φ(z) - 1/2 = 1/2 - q (exact) with erf, which keeps the relative
    // precision of small z; Newton from the series of the inverse.
    const double r = 0.5 - q;
    const double s = r * kSqrt2Pi, s2 = s * s;
    double z = s * (1 + s2 * (1.0 / 6 + s2 * (7.0 / 120 + s2 * (127.0 / 5040))));
    for (int It = 0; It < 10; ++It) {
      const double Step = (0.5 * std::erf(z * kInvSqrt2Hi) - r) / NormalDensity(z);
      z -= Step;
      if (std::fabs(Step) <= kEps * z) break;
    }
    return z;
  }
  // The tail: a rational start (error below 5e-4), then Halley's method on ln(Q(z)/q).
  const double t = std::sqrt(-2 * std::log(q));
  double z = t - (2.515517 + t * (0.802853 + t * 0.010328)) /
                     (1 + t * (1.432788 + t * (0.189269 + t * 0.001308)));
  for (int It = 0; It < 10; ++It) {
    const double Q = NormalUpper(z);
    if (!(Q > 0)) {
      z *= 0.999;  // below the smallest subnormal: step back into range
      continue;
    }
    const double H = std::fabs(Q - q) < 0.5 * q ? std::log1p((Q - q) / q) : std::log(Q / q);
    const double Hz = -NormalDensity(z) / Q;
    double Step = -H / Hz;
    const double Corr = 0.5 * Step * (-z - Hz);  // H''/H' = -z - H'
    if (std::fabs(Corr) < 0.5) Step /= 1 + Corr;
    z += Step;
    if (std::fabs(Step) <= kEps * z) break;
  }
  return z;
}

namespace {

// The chi-square tails and density at x, from the gamma ones at x/2. Below 2·DBL_MIN halving
// x drops its last bit when that is set (a relative error of 1/k at k times the smallest
// double), so there t = x/2 is used only through its powers: P = t^a/Γ(a + 1) and the density
// t^(a-1)/(2Γ(a)), exact up to a relative t.
TTailPair Chi2Tails(double x, int df) {
  const double a = 0.5 * df;
  if (x > 0 && x < 2 * DBL_MIN && df <= 120) {
    const double Lower = std::pow(x, a) * std::exp2(-a) / GammaOfHalf(a + 1);
    return {Lower, 1 - Lower, 0.5 * std::pow(x, a - 1) * std::exp2(1 - a) / GammaOfHalf(a)};
  }
  const TTailPair G = GammaTails(a, 0.5 * x);
  return {G.Lower, G.Upper, 0.5 * G.Density};
}

}  // namespace

double Chi2Upper(double x, int df) {
  if (std::isnan(x) || df <= 0) return kNaN;
  return Chi2Tails(x, df).Upper;
}

double TUpper(double x, int df) {
  return TTails(x, df).Upper;
}

double FUpper(double x, int df1, int df2) {
  return FTails(x, df1, df2).Upper;
}

}  // namespace detail

using detail::kInf;
using detail::kNaN;

double chi2DistriIntegral(double x, int df) {
  if (std::isnan(x) || df <= 0) return kNaN;
  return detail::Chi2Tails(x, df).Lower;
}

double Chi2DistriDensity(double x, int df) {
  if (std::isnan(x) || df <= 0) return kNaN;
  if (x < 0) return 0;
  if (x == 0) return df < 2 ? kInf : df == 2 ? 0.5 : 0;
  if (x < 2 * DBL_MIN) return detail::Chi2Tails(x, df).Density;
  const double a = 0.5 * df, t = 0.5 * x;
  // t^(a-1)·e^-t/Γ(a), halved: a Poisson term of a - 1 at mean t (of a, times a/t, for a < 1).
  return 0.5 * (a >= 1 ? detail::PoissonTerm(a - 1, t) : detail::PoissonTerm(a, t) / t * a);
}

double chi2DistriQuantile(double p, int df) {
  if (!(p >= 0 && p <= 1) || df <= 0) return kNaN;
  return 2 * detail::GammaPInv(0.5 * df, p, 1 - p);
}

double tDistriIntegral(double x, int df) {
  return detail::TTails(x, df).Lower;
}

double tDistriDensity(double x, int df) {
  if (std::isnan(x) || df <= 0) return kNaN;
  if (std::isinf(x)) return 0;
  // f(x) = C·z^b with z = ν/(ν + x²), b = (ν + 1)/2 and C = Γ(b)/(Γ(ν/2)·√(νπ)); z carries its
  // rounding error, so the power costs a few ulps rather than b times the rounding of z.
  const double n = df, a = 0.5 * n, b = a + 0.5;
  const double Abs = std::fabs(x);
  const detail::TSplit S = detail::SplitT(Abs, n);
  if (S.Z == 0) return 0;  // ν/x² below the doubles, and with it z^b (b >= 1)
  const double Power = std::pow(S.Z, b) * (1 + b * S.ZLo / S.Z);
  // C from the table for small ν; for large ν as exp(δ(b) - δ(a) - bd0(a, b))/√(2π) (δ
  // Stirling's remainder, bd0 the deviance term), whose exponent is small.
  const double C =
      df <= 60
          ? detail::GammaOfHalf(b) / (detail::GammaOfHalf(a) * std::sqrt(n * detail::kPi))
          : std::exp(detail::StirlingError(b) - detail::StirlingError(a) - detail::Deviance(a, b)) *
                detail::kInvSqrt2Pi;
  return C * Power;
}

double tDistriQuantile(double p, int df) {
  if (!(p >= 0 && p <= 1) || df <= 0) return kNaN;
  if (p == 0) return -kInf;
  if (p == 1) return kInf;
  const double Tail = std::min(p, 1 - p);  // P(T > |t|); 1 - p is exact where it is taken
  if (Tail == 0.5) return 0;
  double t;
  if (df == 1) {
    // cot(π·Tail), through tan(π(1/2 - Tail)) near the centre where 1/2 - Tail is exact.
    t = Tail < 0.25 ? 1 / std::tan(detail::kPi * Tail) : std::tan(detail::kPi * (0.5 - Tail));
  } else if (df == 2) {
    t = (1 - 2 * Tail) / std::sqrt(2 * Tail * (1 - Tail));
  } else {
    // I_z(ν/2, 1/2) = 2·Tail with z = ν/(ν + t²): t² = ν(1 - z)/z, both parts to full precision.
    const detail::TBetaPoint B = detail::BetaInv(0.5 * df, 0.5, 2 * Tail, 1 - 2 * Tail);
    t = std::sqrt(df * B.Y / B.X);
  }
  return p < 0.5 ? -t : t;
}

double FDistriIntegral(double x, int df1, int df2) {
  return detail::FTails(x, df1, df2).Lower;
}

double FDistriDensity(double x, int df1, int df2) {
  if (std::isnan(x) || df1 <= 0 || df2 <= 0) return kNaN;
  if (x < 0 || std::isinf(x)) return 0;
  if (x == 0) return df1 == 1 ? kInf : df1 == 2 ? 1 : 0;
  // With y = m·x/(n + m·x) ~ Beta(a, b), a = m/2, b = n/2: f(x) = y^a·(1-y)^b/(B(a, b)·x),
  // the power terms as a binomial term (Loader's form, no cancellation for large m, n). Far
  // out, at x·2^k and scaled back (see FFarShift).
  const double a = 0.5 * df1, b = 0.5 * df2;
  const int k = detail::FFarShift(x, df1, df2);
  const double At = std::ldexp(x, k);
  const detail::TFSplit B = detail::FToBeta(At, df1, df2);
  const double f = a * b / (a + b) * detail::BinomialTerm(a, b, B.Y, B.W, B.Lo) / At;
  if (k == 0) return f;
  return detail::ScaleByPow2(f, k > 0 ? -k * (a - 1) : k * (b + 1));
}

double FDistriQuantile(double p, int df1, int df2) {
  if (!(p >= 0 && p <= 1) || df1 <= 0 || df2 <= 0) return kNaN;
  const double a = 0.5 * df1, b = 0.5 * df2, q = 1 - p;
  const auto Solve = [&](double P, double Q) {
    const detail::TBetaPoint B = detail::BetaInv(a, b, P, Q);
    return B.Y == 0 ? kInf : (df2 * B.X) / (df1 * B.Y);
  };
  // A quantile so close to 0 that m·x/(n + m·x) would fall below 1e-280 (only for df1 <= 2:
  // p would be below the smallest double otherwise; towards infinity 1 - p >= 2^-53 keeps it
  // in range): by the scaling of FFarShift, the quantile of p·2^(k·a), moved back by 2^-k,
  // with k taking m·x/n to about 2^-600.
  if (df1 <= 2 && p > 0 && p <= q) {
    const double Edge = detail::FTails(std::ldexp(static_cast<double>(df2) / df1, -900), df1, df2)
                            .Lower;  // at m·x/n = 2^-900
    if (p < Edge) {
      int k = static_cast<int>(300 + (std::log2(Edge) - std::log2(p)) / a);
      k += k & 1;
      const double Moved = std::ldexp(p, static_cast<int>(k * a));
      return std::ldexp(Solve(Moved, 1 - Moved), -k);
    }
  }
  return Solve(p, q);
}

}  // namespace NMX_statis
