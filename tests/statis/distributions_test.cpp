#include "nmx/statis/distributions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "statis/tails.h"
#include "support/tolerance.h"

// References are mpmath 1.2.1 at 50 digits (Debian's python3-mpmath, mp.dps = 50), rounded to
// 17 digits with nstr(v, 17), each checked against the same expression at 90 digits. The
// expressions are quoted above each table, with the table's doubles passed as mpf(x), df as
// mpf(df).

namespace {

using namespace NMX_statis;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kSmallest = std::numeric_limits<double>::denorm_min();

// The promised accuracy: 1e-14 relative in the body, 1e-12 in the tails (down to 1e-300).
double Tol(double Ref) {
  return std::fabs(Ref) >= 1e-5 ? 1e-14 : 1e-12;
}

#define EXPECT_ACCURATE(Value, Ref) NMX_EXPECT_REL_FLOOR(Value, Ref, Tol(Ref), 0.0)

TEST(Chi2Distribution, BothTailsAndDensityToFullPrecision) {
  // a = df/2. The tail on the side of x/2 from a is gammainc(a, 0, x/2, regularized=True)
  // below a and gammainc(a, x/2, inf, regularized=True) from a on; the other one is 1 minus it.
  // Density: exp((a-1)*log(x) - x/2 - a*log(2) - loggamma(a)).
  const struct {
    double x;
    int df;
    double Lower, Upper, Density;
  } Cases[] = {
      // x = 2025 times the smallest double: x/2 would drop its last bit.
      {2025 * kSmallest, 1, 7.9807719987163227e-161, 1.0, 3.9884598411656119e+159},
      {1e-300, 1, 7.9788456080286537e-151, 1.0, 3.9894228040143267e+149},
      {0.5, 1, 0.52049987781304654, 0.47950012218695346, 0.4393912894677224},
      {3.84, 1, 0.9499564787512949, 0.050043521248705103, 0.029846887483060558},
      {30.0, 3, 0.99999861994296871, 1.3800570312932547e-6, 6.6842620035748988e-7},
      {1340.0, 10, 1.0, 8.8998310596096448e-282, 4.4233886398411626e-282},
      {990000.0, 1000000, 6.5001711800858377e-13, 0.99999999999934998, 3.345554370401819e-15},
      {1e6, 1000000, 0.5001880631966055, 0.4998119368033945, 0.00028209474475808343},
      {1052000.0, 1000000, 1.0, 1.7720000826057243e-286, 4.3828704249127488e-288},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(nmx_test::Digits17(C.x) + ", df " + std::to_string(C.df));
    EXPECT_ACCURATE(chi2DistriIntegral(C.x, C.df), C.Lower);
    EXPECT_ACCURATE(detail::Chi2Upper(C.x, C.df), C.Upper);
    EXPECT_ACCURATE(Chi2DistriDensity(C.x, C.df), C.Density);
  }
}

TEST(tDistribution, TailsAndDensityToFullPrecision) {
  // tail = betainc(df/2, 1/2, 0, df/(df + x**2), regularized=True)/2 is P(T <= -|x|); the
  // distribution function is tail for x < 0 and 1 - tail for x > 0. Density:
  // exp(loggamma((df+1)/2) - loggamma(df/2))/sqrt(df*pi)*(1 + x**2/df)**(-(df+1)/2); a
  // density below the doubles must come out as 0.
  const struct {
    double x;
    int df;
    double Lower, Density;
  } Cases[] = {
      {-1e300, 1, 3.1830988618379065e-301, 0.0},  // density 3.2e-601
      {1.5, 1, 0.81283295818900118, 0.09794150344116636},
      {-1e100, 3, 1.102657790843584e-300, 0.0},  // density 3.3e-400
      {-2.5, 5, 0.027245049671188121, 0.033326238887022831},
      {0.7, 10, 0.75005621491355782, 0.29909241773685268},
      {-37.0, 1000000, 9.1498654309011315e-300, 3.3832878204500016e-298},
      {-10.0, 1000000, 7.6393053840891248e-24, 7.7134703110593337e-23},
      {3.0, 1000000, 0.9986500687292891, 0.0044319171056720422},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(nmx_test::Digits17(C.x) + ", df " + std::to_string(C.df));
    EXPECT_ACCURATE(tDistriIntegral(C.x, C.df), C.Lower);
    EXPECT_ACCURATE(tDistriDensity(C.x, C.df), C.Density);
    // The upper tail is the mirror image, computed directly, not as 1 minus the lower one.
    EXPECT_EQ(detail::TUpper(-C.x, C.df), tDistriIntegral(C.x, C.df));
  }
}

TEST(FDistribution, BothTailsAndDensityToFullPrecision) {
  // Lower: betainc(m/2, n/2, 0, m*x/(n + m*x), regularized=True); upper: betainc(n/2, m/2, 0,
  // n/(n + m*x), regularized=True); where mpmath's betainc gives up (m = n = 1e6) the series of
  // positive terms I_y(a, b) = y**a*(1-y)**b/(a*beta(a, b))*hyp2f1(a+b, 1, a+1, y) for the
  // smaller tail and 1 minus it. Density: exp((m/2)*log(m/n) + (m/2-1)*log(x)
  // - (m+n)/2*log(1 + m*x/n) - log(beta(m/2, n/2))). For m = 2 in closed form: upper
  // (1 + 2x/n)**(-n/2), density (1 + 2x/n)**(-n/2-1), with 1 + 2x/n = mpf(7)/5 at x = 200.
  const struct {
    double x;
    int m, n;
    double Lower, Upper, Density;
  } Cases[] = {
      {1e-320, 1, 5, 7.5920915354129662e-161, 1.0, 3.7960880288610276e+159},
      {0.5, 5, 10, 0.22997511934989837, 0.77002488065010163, 0.68760700277062333},
      {3.0, 5, 10, 0.93444243790615589, 0.065557562093844113, 0.05582673114557219},
      {1e300, 1, 1, 1.0, 6.3661977236758133e-151, 0.0},  // density 3.2e-451
      // n/(n + m·x) is far below the smallest double.
      {1.7e308, 30, 1, 1.0, 6.0687206854992498e-155, 0.0},  // density 1.8e-463
      {0.999, 1000000, 1000000, 0.30844951687881541, 0.69155048312118459, 176.18678418827806},
      {1.0001, 1000000, 1000000, 0.51993780481047537, 0.48006219518952463, 199.20201194126605},
      {1.03, 1000000, 1000000, 1.0, 9.986705661344518e-50, 7.1969103239433169e-46},
      {200.0, 2, 1000, 1.0, 8.6294310071091402e-74, 6.163879290792243e-74},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(nmx_test::Digits17(C.x) + ", df " + std::to_string(C.m) + ", " +
                 std::to_string(C.n));
    EXPECT_ACCURATE(FDistriIntegral(C.x, C.m, C.n), C.Lower);
    EXPECT_ACCURATE(detail::FUpper(C.x, C.m, C.n), C.Upper);
    EXPECT_ACCURATE(FDistriDensity(C.x, C.m, C.n), C.Density);
  }
}

TEST(ContinuousQuantiles, InvertTheDistributionFunctionInBothTails) {
  // The exact quantile: u = findroot(lambda u: log(T(exp(u))) - log(t), log(x0),
  // tol=mpf(10)**-45), x = exp(u), for the smaller tail t = min(p, 1 - p) and its tail
  // function T: gammainc(df/2, 0, x/2, regularized=True) (for df = 1e6 the series
  // (x/2)**a*exp(-x/2)/gamma(a+1)*hyp1f1(1, a+1, x/2), a = df/2) or gammainc(df/2, x/2, inf,
  // regularized=True); for t the upper tail betainc(df/2, 1/2, 0, df/(df + x*x),
  // regularized=True)/2, negated for p < 1/2; for F the lower tail as in the F test.
  using Quantile = double (*)(double, int, int);
  const Quantile Chi2 = [](double p, int df, int) { return chi2DistriQuantile(p, df); };
  const Quantile T = [](double p, int df, int) { return tDistriQuantile(p, df); };
  const Quantile F = [](double p, int m, int n) { return FDistriQuantile(p, m, n); };
  const struct {
    const char* Name;
    Quantile Q;
    double p;
    int df1, df2;
    double x;
  } Cases[] = {
      {"chi2", Chi2, 1e-300, 10, 0, 5.2103421693947038e-60},
      {"chi2", Chi2, 0.05, 3, 0, 0.35184631774927141},
      {"chi2", Chi2, 0.5, 1000000, 0, 999999.33333341235},
      {"chi2", Chi2, 1 - 1e-10, 1000000, 0, 1009022.6223672478},
      {"t", T, 1e-300, 3, 0, -1.0331108360446529e+100},
      {"t", T, 0.975, 10, 0, 2.2281388519862742},
      {"t", T, 1e-20, 1000000, 0, -9.2625410652916584},
      {"t", T, 1 - 0x1p-53, 1, 0, 2867080569611329.3},
      {"F", F, 1e-300, 2, 1, 1e-300},
      {"F", F, 0.95, 5, 10, 3.3258345304130109},
      // m·x/n is 1.6e-306 and 7.3e-316 (subnormal) here: the quantile is solved where that
      // ratio is about 2^-600.
      {"F", F, 1e-150, 1, 1000000, 1.5707971121932564e-300},
      {"F", F, 1e-153, 1, INT_MAX, 1.5707963271606263e-306},
      {"F", F, 0.5, 1000000, 1000000, 1.0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.Name) + " " + nmx_test::Digits17(C.p) + ", df " +
                 std::to_string(C.df1));
    NMX_EXPECT_REL_FLOOR(C.Q(C.p, C.df1, C.df2), C.x, Tol(std::min(C.p, 1 - C.p)), 0.0);
  }
  // Below the doubles: x = (π/2)·p² for df = 1 and x = (π²/4)·p² for F(1, 1), 1.6e-600 and
  // 2.5e-600, round to 0. At p = 1e-160 the chi-square quantile 1.5707963267948966e-320
  // (3179.327 times the smallest double) is a subnormal number, found to within one of them.
  EXPECT_EQ(chi2DistriQuantile(1e-300, 1), 0.0);
  EXPECT_EQ(FDistriQuantile(1e-300, 1, 1), 0.0);
  EXPECT_NEAR(chi2DistriQuantile(1e-160, 1) / kSmallest, 3179.327, 1.0);
  // The ends.
  EXPECT_EQ(chi2DistriQuantile(0, 4), 0.0);
  EXPECT_EQ(chi2DistriQuantile(1, 4), kInf);
  EXPECT_EQ(tDistriQuantile(0, 4), -kInf);
  EXPECT_EQ(tDistriQuantile(0.5, 4), 0.0);
  EXPECT_EQ(tDistriQuantile(1, 4), kInf);
  EXPECT_EQ(FDistriQuantile(0, 4, 6), 0.0);
  EXPECT_EQ(FDistriQuantile(1, 4, 6), kInf);
}

TEST(ContinuousDistributions, InvalidArgumentsGiveNaNAndHugeDfEnd) {
  for (const int Df : {0, -1, INT_MIN}) {
    SCOPED_TRACE(Df);
    EXPECT_TRUE(std::isnan(chi2DistriIntegral(1, Df)));
    EXPECT_TRUE(std::isnan(Chi2DistriDensity(1, Df)));
    EXPECT_TRUE(std::isnan(chi2DistriQuantile(0.5, Df)));
    EXPECT_TRUE(std::isnan(detail::Chi2Upper(1, Df)));
    EXPECT_TRUE(std::isnan(tDistriIntegral(1, Df)));
    EXPECT_TRUE(std::isnan(tDistriDensity(1, Df)));
    EXPECT_TRUE(std::isnan(tDistriQuantile(0.5, Df)));
    EXPECT_TRUE(std::isnan(FDistriIntegral(1, Df, 3)));
    EXPECT_TRUE(std::isnan(FDistriIntegral(1, 3, Df)));
    EXPECT_TRUE(std::isnan(FDistriDensity(1, Df, 3)));
    EXPECT_TRUE(std::isnan(FDistriQuantile(0.5, 3, Df)));
  }
  for (const double Bad : {kNaN, -0.1, 1.1}) {
    SCOPED_TRACE(Bad);
    EXPECT_TRUE(std::isnan(chi2DistriQuantile(Bad, 3)));
    EXPECT_TRUE(std::isnan(tDistriQuantile(Bad, 3)));
    EXPECT_TRUE(std::isnan(FDistriQuantile(Bad, 3, 4)));
  }
  EXPECT_TRUE(std::isnan(chi2DistriIntegral(kNaN, 3)));
  EXPECT_TRUE(std::isnan(tDistriIntegral(kNaN, 3)));
  EXPECT_TRUE(std::isnan(FDistriDensity(kNaN, 3, 4)));
  EXPECT_EQ(tDistriIntegral(-kInf, 3), 0.0);
  EXPECT_EQ(FDistriIntegral(kInf, 3, 4), 1.0);
  EXPECT_EQ(Chi2DistriDensity(0, 1), kInf);
  EXPECT_EQ(FDistriDensity(0, 2, 7), 1.0);
  // The largest df: bounded iterations, finite results. t with 2^31 - 1 degrees of freedom is
  // the normal distribution to 1.6e-7 at p = 1e-300, whose quantile is -37.047096299361199.
  EXPECT_NEAR(tDistriQuantile(1e-300, INT_MAX), -37.047096299361199, 1e-5);
  EXPECT_NEAR(chi2DistriQuantile(0.5, INT_MAX) / INT_MAX, 1.0, 1e-9);
  EXPECT_NEAR(FDistriQuantile(0.5, INT_MAX, INT_MAX), 1.0, 1e-14);
}

TEST(BinomialDistribution, ExactSmallCaseAndFarTails) {
  // n = 10, p = 1/4: P(X = k) = C(10, k)·3^(10-k)/4^10, exact in doubles; the numerators
  // over 4^10 = 1048576 (Python: comb(10, k)*3**(10-k) and their running sums).
  const double Pmf[11] = {59049, 196830, 295245, 262440, 153090, 61236, 17010, 3240, 405, 30, 1};
  const double Cdf[11] = {59049,   255879,  551124,  813564,  966654, 1027890,
                          1044900, 1048140, 1048545, 1048575, 1048576};
  for (int k = 0; k <= 10; ++k) {
    SCOPED_TRACE(k);
    EXPECT_ACCURATE(BinomDistriDensity(10, 0.25, k), Pmf[k] / 1048576);
    EXPECT_ACCURATE(BinomDistriIntegral(10, 0.25, k), Cdf[k] / 1048576);
  }
  EXPECT_EQ(BinomDistriDensity(10, 0.25, -1), 0.0);
  EXPECT_EQ(BinomDistriDensity(10, 0.25, 11), 0.0);
  EXPECT_EQ(BinomDistriIntegral(10, 0.25, -1), 0.0);
  EXPECT_EQ(BinomDistriIntegral(10, 0.25, 11), 1.0);

  // binomial(n, k)*p**k*(1-p)**(n-k); P(X <= k) = I_(1-p)(n - k, k + 1) by the positive series
  // of the F test (betainc(n-k, k+1, 0, 1-p, regularized=True) for k = 0). P(X <= 2^30 - 1)
  // for n = 2^31 - 1 and p = 1/2 is 1/2 by symmetry.
  const struct {
    int n;
    double p;
    int k;
    double Pmf, Cdf;
  } Cases[] = {
      {1000000, 0.5, 495000, 1.5377142783537227e-25, 7.6907775219536759e-24},
      {1000, 0.3, 0, 1.2532566399657382e-155, 1.2532566399657382e-155},
      {1000000, 1e-5, 136, 1.2310327499911441e-101, 1.0},
      {INT_MAX, 0.5, (1 << 30) - 1, 1.7217699691225463e-5, 0.5},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::to_string(C.n) + ", " + nmx_test::Digits17(C.p) + ", " + std::to_string(C.k));
    EXPECT_ACCURATE(BinomDistriDensity(C.n, C.p, C.k), C.Pmf);
    EXPECT_ACCURATE(BinomDistriIntegral(C.n, C.p, C.k), C.Cdf);
  }

  for (const double Bad : {kNaN, -0.1, 1.5}) {
    SCOPED_TRACE(Bad);
    EXPECT_TRUE(std::isnan(BinomDistriDensity(10, Bad, 3)));
    EXPECT_TRUE(std::isnan(BinomDistriIntegral(10, Bad, 3)));
  }
  EXPECT_TRUE(std::isnan(BinomDistriDensity(-1, 0.5, 0)));
  EXPECT_TRUE(std::isnan(BinomDistriIntegral(-1, 0.5, 0)));
}

TEST(BinomDistriQuantile, SmallestKWhoseDistributionFunctionReachesProb) {
  // k from the exact distribution: Python's fractions for p = 1/2 and n = 100 (the running sum
  // of comb(100, k) first reaching prob·2^100), the positive series of the F test for n = 1e6;
  // F(3) = 813564/1048576 exactly, so prob = F(3) must give 3.
  const struct {
    int n;
    double p, prob;
    int k;
  } Cases[] = {
      {10, 0.25, 0.0, 0},
      {10, 0.25, 0.5, 2},
      {10, 0.25, 813564.0 / 1048576, 3},
      {10, 0.25, 1.0, 10},
      {10, 0.0, 1.0, 0},
      {100, 0.5, 1 - 1e-10, 81},
      {1000000, 0.5, 1e-20, 495369},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::to_string(C.n) + ", " + nmx_test::Digits17(C.p) + ", " +
                 nmx_test::Digits17(C.prob));
    double Achieved = 0;
    EXPECT_EQ(BinomDistriQuantile(C.n, C.p, C.prob, Achieved), C.k);
    EXPECT_EQ(Achieved, C.prob == 1 ? 1.0 : BinomDistriIntegral(C.n, C.p, C.k));
  }
  // n = 2^31 - 1: the bisection over [-1, n] spans more than an int (it returned n).
  double Achieved = 0;
  const double k = BinomDistriQuantile(INT_MAX, 0.5, 0.3, Achieved);
  EXPECT_GE(Achieved, 0.3);
  EXPECT_LT(BinomDistriIntegral(INT_MAX, 0.5, static_cast<int>(k) - 1), 0.3);
  EXPECT_NEAR(k, 1073741823.5 - 0.5244 * 23170.5, 100);  // mean - 0.5244·sd
  for (const double Bad : {kNaN, -0.1, 1.5}) {
    SCOPED_TRACE(Bad);
    EXPECT_TRUE(std::isnan(BinomDistriQuantile(10, Bad, 0.5, Achieved)));
    EXPECT_TRUE(std::isnan(Achieved));
    EXPECT_TRUE(std::isnan(BinomDistriQuantile(10, 0.5, Bad, Achieved)));
  }
  EXPECT_TRUE(std::isnan(BinomDistriQuantile(-1, 0.5, 0.5, Achieved)));
}

TEST(UDistribution, ExactProbabilitiesForThreeAndFour) {
  // The 35 arrangements of samples of 3 and 4 by U = 0..12: the coefficients of
  // Π_{j=1..3} (1 - q^(4+j))/(1 - q^j).
  const int Count[13] = {1, 1, 2, 3, 4, 4, 5, 4, 4, 3, 2, 1, 1};
  int Below = 0;
  for (int u = 0; u <= 12; ++u) {
    SCOPED_TRACE(u);
    Below += Count[u];
    EXPECT_ACCURATE(UDistriDensity(3, 4, u), Count[u] / 35.0);
    EXPECT_ACCURATE(UDistriIntegral(3, 4, u), Below / 35.0);
    EXPECT_EQ(UDistriIntegral(4, 3, u), UDistriIntegral(3, 4, u));
  }
  EXPECT_EQ(UDistriDensity(3, 4, -1), 0.0);
  EXPECT_EQ(UDistriDensity(3, 4, 13), 0.0);
  EXPECT_EQ(UDistriIntegral(3, 4, -1), 0.0);
  EXPECT_EQ(UDistriIntegral(3, 4, 13), 1.0);
  EXPECT_TRUE(std::isnan(UDistriDensity(-1, 4, 0)));
  EXPECT_TRUE(std::isnan(UDistriIntegral(3, -1, 0)));
}

TEST(UDistribution, LargerSamplesExactAndByTheNormalApproximation) {
  // Up to 16384 pairs: Python integer counts (the coefficients of Π_{j=1..m} (1 - q^(n+j)) /
  // (1 - q^j)) divided by C(m + n, m) in mpmath. Beyond: the continuity-corrected normal
  // approximation, F(v) = ncdf((v + 1/2 - m*n/2)/sqrt(m*n*(m+n+1)/12)), the density
  // F(u) - F(u - 1).
  const struct {
    int n1, n2, u;
    double Pmf, Cdf;
  } Cases[] = {
      {10, 10, 20, 0.0023436316005975449, 0.011615319664855269},
      {5, 3000, 7500, 0.00019945340241387444, 0.50009972670120694},
      {128, 128, 0, 1.7335051883031597e-76, 1.7335051883031597e-76},
      {128, 128, 8192, 0.0006722927005999458, 0.50033614635029997},
      {100, 120, 3000, 4.0021213291488923e-13, 2.5679245781560063e-11},
      {129, 128, 0, 1.3599735717895375e-45, 5.8861561536466056e-44},
      {129, 128, 8256, 0.00066956222659166096, 0.50033478111329583},
      {300, 500, 40000, 3.4143745752503239e-31, 9.7066790992608177e-29},
      {2000, 3000, 1500000, 3.2244709902559236e-201, 5.3708517125835187e-198},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::to_string(C.n1) + ", " + std::to_string(C.n2) + ", " + std::to_string(C.u));
    EXPECT_ACCURATE(UDistriDensity(C.n1, C.n2, C.u), C.Pmf);
    EXPECT_ACCURATE(UDistriIntegral(C.n1, C.n2, C.u), C.Cdf);
  }
}

TEST(UDistriQuantile, SmallestUWhoseDistributionFunctionReachesP) {
  // For 3 and 4 from the counts above; for 200 and 300 the first u with F(u) >= p (or
  // 1 - F(u) <= 1 - p) of the normal approximation in mpmath, by a scan over u.
  const struct {
    int n1, n2;
    double p, u;
  } Cases[] = {
      {3, 4, 0.0, 0},  {3, 4, 0.05, 1},          {3, 4, 0.5, 6},           {3, 4, 0.95, 11},
      {3, 4, 1.0, 12}, {200, 300, 0.025, 26898}, {200, 300, 0.975, 33102},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::to_string(C.n1) + ", " + std::to_string(C.n2) + ", " +
                 nmx_test::Digits17(C.p));
    EXPECT_EQ(UDistriQuantile(C.n1, C.n2, C.p), C.u);
  }
  for (const double Bad : {kNaN, -0.1, 1.5}) EXPECT_TRUE(std::isnan(UDistriQuantile(3, 4, Bad)));
  EXPECT_TRUE(std::isnan(UDistriQuantile(-3, 4, 0.5)));
}

TEST(ShapiroWilkIntegral, ExactForThreeAndRoystonsTransformationBeyond) {
  // n = 3: P(W <= w) = 6/pi*(asin(sqrt(w)) - pi/3), P(W > w) = 6/pi*acos(sqrt(w)). Beyond, the
  // reference is Royston's transformation itself at 50 digits, with the same coefficients (as
  // doubles, mpf(-1.5861) and so on): for n >= 12, L = log(n), z = (log(1-w) - m)/s with
  // m = -1.5861 - 0.31082L - 0.083751L² + 0.0038915L³, s = exp(-0.4803 - 0.082676L +
  // 0.0030302L²); for n <= 11, y = -log(-2.273 + 0.459n - log(1-w)), m = 0.544 - 0.39978n +
  // 0.025054n² - 6.714e-4n³, s = exp(1.3822 - 0.77857n + 0.062767n² - 0.0020322n³),
  // z = (y - m)/s. Mode 0 is ncdf(-z), Mode 1 ncdf(z).
  const struct {
    double W;
    int n, Mode;
    double P;
  } Cases[] = {
      {0.75 + 0x1p-40, 3, 0, 2.0057228372829789e-12},
      {0.9, 3, 0, 0.38550170590259972},
      {0.9, 3, 1, 0.61449829409740028},
      {1 - 0x1p-50, 3, 1, 5.6918243083439598e-8},
      {0.9, 7, 0, 0.33098121736460578},
      {0.99999, 11, 1, 4.8253544832574586e-21},
      {0.95, 20, 0, 0.3670897086997474},
      {0.3, 50, 0, 4.6100101122431282e-14},
      {0.999, 500, 1, 0.0044102469649589891},
      {0.6, 5000, 0, 2.1275162367838067e-75},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(nmx_test::Digits17(C.W) + ", n " + std::to_string(C.n) + ", mode " +
                 std::to_string(C.Mode));
    EXPECT_ACCURATE(ShapiroWilkIntegral(C.W, C.n, C.Mode), C.P);
  }
}

TEST(ShapiroWilkIntegral, LimitsAndInvalidArguments) {
  // At and beyond the ends of W's range: for n = 3 W >= 3/4; for n = 4 the transformation
  // needs 1 - W < e^(0.459·4 - 2.273) = 0.646.
  const struct {
    double W;
    int n;
    double Lower;
  } Ends[] = {{1.0, 3, 1}, {1.0, 50, 1}, {0.75, 3, 0}, {0.2, 4, 0}, {0.0, 50, 0}, {-1.0, 50, 0}};
  for (const auto& C : Ends) {
    SCOPED_TRACE(nmx_test::Digits17(C.W) + ", n " + std::to_string(C.n));
    EXPECT_EQ(ShapiroWilkIntegral(C.W, C.n, 0), C.Lower);
    EXPECT_EQ(ShapiroWilkIntegral(C.W, C.n, 1), 1 - C.Lower);
  }
  EXPECT_TRUE(std::isnan(ShapiroWilkIntegral(kNaN, 20, 0)));
  for (const int n : {INT_MIN, 2, 5001}) EXPECT_TRUE(std::isnan(ShapiroWilkIntegral(0.9, n, 0)));
  for (const int Mode : {-1, 2}) EXPECT_TRUE(std::isnan(ShapiroWilkIntegral(0.9, 20, Mode)));
}

}  // namespace
