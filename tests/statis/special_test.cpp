#include "nmx/statis/special.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "nmx/statis/errors.h"
#include "support/tolerance.h"

// Unless a comment says otherwise, references are mpmath at 50 digits (Debian's python3-mpmath,
// mp.dps = 50), rounded to 17 digits with mpmath.nstr(v, 17).

namespace {

using namespace NMX_statis;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Lanczos' six-term series is good to 1.3e-10 in ln Γ (absolute below 1, relative above).
constexpr double kLanczosTol = 2e-10;
// The series and continued fractions stop at a relative step of 1e-8; what they leave out is
// about 1e-9 at small shapes and grows as 1.5e-9·√a beyond a = 10.
double IterationTol(double Shape) {
  return 3e-9 * std::fmax(1.0, std::sqrt(Shape));
}

std::string Args(double A, double B = 0.0, double C = 0.0) {
  return nmx_test::Digits17(A) + ", " + nmx_test::Digits17(B) + ", " + nmx_test::Digits17(C);
}

TEST(LnGamma, MatchesTheLogGammaToTheSeriesAccuracy) {
  // mpmath.loggamma(x)
  const struct {
    double x, LnG;
  } Cases[] = {{1e-300, 690.77552789821371},
               {1e-5, 11.512919692895826},
               {0.1, 2.252712651734206},
               {0.5, 0.57236494292470009},
               {1.0, 0.0},
               {2.0, 0.0},
               {3.31, 0.99746445727292237},
               {10.0, 12.80182748008147},
               {100.0, 359.1342053695754},
               {1e5, 1051287.7089736569},
               {1e10, 220258509288.81058}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(Args(C.x));
    NMX_EXPECT_REL(LnGamma(C.x), C.LnG, kLanczosTol);
  }
}

TEST(LnGamma, NeutralValueAndLimits) {
  EXPECT_EQ(LnGamma(0.0), 0.0);
  EXPECT_EQ(LnGamma(-3.0), 0.0);
  EXPECT_EQ(LnGamma(-2.5), 0.0);
  EXPECT_EQ(LnGamma(-kInf), 0.0);
  EXPECT_EQ(LnGamma(kInf), kInf);
  EXPECT_TRUE(std::isnan(LnGamma(kNaN)));
}

TEST(IncompleteGamma, MatchesTheRegularisedLowerIncompleteGamma) {
  // mpmath.gammainc(a, 0, x, regularized=True); both branches (x < a + 1 and above) and the
  // branch point itself.
  const struct {
    double x, a, P;
  } Cases[] = {{0.001, 0.1, 0.52676856839244513},
               {0.5, 0.5, 0.6826894921370859},
               {1.5, 0.5, 0.9167354833364496},
               {2.0, 1.0, 0.86466471676338731},
               {7.0, 5.0, 0.82700839211792865},
               {80.0, 100.0, 0.017108313035133114},
               {100.0, 100.0, 0.51329879827914866},
               {130.0, 100.0, 0.99724959163269347},
               {1e-20, 2.0, 5.0e-41},
               {60.0, 10.0, 0.99999999999999971}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(Args(C.x, C.a));
    NMX_EXPECT_REL_FLOOR(IncompleteGamma(C.x, C.a), C.P, IterationTol(C.a), 0.0);
  }
}

TEST(IncompleteGamma, ContinuedFractionRunsUntilItSettlesAtLargeShapes) {
  // Cut off after 99 steps the fraction gave 0.157 here (and values below 0 from a = 1e7).
  // mpmath.gammainc(1e6, 0, 1e6 + 1, regularized=True)
  NMX_EXPECT_REL_FLOOR(IncompleteGamma(1e6 + 1.0, 1e6), 0.50053192274206756, IterationTol(1e6),
                       0.0);
}

TEST(IncompleteGamma, NeutralValuesLimitsAndNaN) {
  EXPECT_EQ(IncompleteGamma(0.0, 2.0), 0.0);
  EXPECT_EQ(IncompleteGamma(-1.0, 2.0), 0.0);
  EXPECT_EQ(IncompleteGamma(1.0, 0.0), 0.0);
  EXPECT_EQ(IncompleteGamma(1.0, -2.0), 0.0);
  EXPECT_EQ(IncompleteGamma(kInf, 3.0), 1.0);
  EXPECT_EQ(IncompleteGamma(5.0, kInf), 0.0);
  EXPECT_TRUE(std::isnan(IncompleteGamma(kNaN, 2.0)));
  EXPECT_TRUE(std::isnan(IncompleteGamma(2.0, kNaN)));
  EXPECT_TRUE(std::isnan(IncompleteGamma(kInf, kInf)));
}

TEST(IncompleteGamma, SeriesThatCannotSettleReturnsNaN) {
  // a + n rounds to a for a = 1e300, so the terms shrink by a fixed factor 1 - 1e-10 and the
  // series would take some 1e8 steps; with a subnormal shape 1/a is infinite and the terms
  // never shrink. Both stop at the iteration bound.
  EXPECT_TRUE(std::isnan(IncompleteGamma(1e300 * (1.0 - 1e-10), 1e300)));
  EXPECT_TRUE(std::isnan(IncompleteGamma(0.5, 1e-320)));
}

TEST(IncompleteBeta, MatchesTheRegularisedIncompleteBeta) {
  // mpmath.betainc(a, b, 0, x, regularized=True), both sides of the mean
  const struct {
    double x, a, b, I;
  } Cases[] = {{0.3, 1.0, 1.0, 0.3},
               {0.4, 2.0, 3.0, 0.5248},
               {0.01, 0.5, 10.0, 0.34207182484321553},
               {0.9, 100.0, 5.0, 0.017937643107257232},
               {0.99, 10.0, 10.0, 0.99999999999999915},
               {0.2, 0.5, 0.5, 0.29516723530086655},
               {1e-3, 2.0, 50.0, 0.0012340903931170825}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(Args(C.x, C.a, C.b));
    NMX_EXPECT_REL_FLOOR(IncompleteBeta(C.x, C.a, C.b), C.I, 1e-8, 0.0);
  }
}

TEST(IncompleteBeta, ContinuedFractionRunsUntilItSettlesAtLargeShapes) {
  // Cut off after 100 steps the fraction gave 0.44 for the 0.5 of symmetry. The reference off
  // the middle is mpmath's series of positive terms (mpmath.betainc gives up here):
  // exp(a·log(x) + b·log(1-x) - log(a) - log(beta(a, b)))·hyp2f1(a+b, 1, a+1, x,
  // maxterms=10**6) with a = b = 1e6, x = 0.4995.
  EXPECT_NEAR(IncompleteBeta(0.5, 1e6, 1e6), 0.5, 1e-8);
  NMX_EXPECT_REL_FLOOR(IncompleteBeta(0.4995, 1e6, 1e6), 0.078649577580901816, 1e-8, 0.0);
}

TEST(IncompleteBeta, OutOfRangeBoundsAndInvalidShapes) {
  EXPECT_EQ(IncompleteBeta(-1.0, 2.0, 3.0), 0.0);
  EXPECT_EQ(IncompleteBeta(2.0, 2.0, 3.0), 1.0);
  EXPECT_EQ(IncompleteBeta(0.0, 2.0, 3.0), 0.0);
  EXPECT_EQ(IncompleteBeta(1.0, 2.0, 3.0), 1.0);
  // The bound is checked first, as for valid shapes.
  EXPECT_EQ(IncompleteBeta(-1.0, -2.0, 3.0), 0.0);
  for (const double Bad : {0.0, -1.0, kNaN}) {
    SCOPED_TRACE(Args(Bad));
    EXPECT_TRUE(std::isnan(IncompleteBeta(0.5, Bad, 3.0)));
    EXPECT_TRUE(std::isnan(IncompleteBeta(0.5, 3.0, Bad)));
  }
  EXPECT_TRUE(std::isnan(IncompleteBeta(kNaN, 2.0, 3.0)));
}

TEST(LnBeta, MatchesTheLogBetaAndGivesZeroForNegativeShapes) {
  // mpmath.log(mpmath.beta(a, b))
  NMX_EXPECT_REL(LnBeta(2.0, 3.0), -2.4849066497880003, kLanczosTol);
  NMX_EXPECT_REL(LnBeta(0.5, 0.5), 1.1447298858494002, kLanczosTol);
  // ln Γ(1e6) is 1.3e7: its rounding, not the series, limits the difference here.
  NMX_EXPECT_REL(LnBeta(0.1, 1e6), 0.87116164093778455, 1e-9);
  EXPECT_EQ(LnBeta(-1.0, 2.0), 0.0);
  EXPECT_EQ(LnBeta(2.0, -0.5), 0.0);
}

TEST(Erf, MatchesTheErrorFunction) {
  // mpmath.erf(x); x = √1.5 falls on the branch point x² = a + 1 of the incomplete gamma.
  const struct {
    double x, Erf;
  } Cases[] = {{0.1, 0.11246291601828489}, {0.5, 0.52049987781304654},
               {1.0, 0.84270079294971487}, {1.2247448713915890491, 0.9167354833364496},
               {2.0, 0.99532226501895273}, {3.0, 0.99997790950300141},
               {5.0, 0.99999999999846254}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(Args(C.x));
    NMX_EXPECT_REL_FLOOR(Erf(C.x), C.Erf, IterationTol(0.5), 0.0);
    EXPECT_EQ(Erf(-C.x), -Erf(C.x));
  }
}

TEST(Erf, ZeroTinyArgumentsAndLimits) {
  EXPECT_EQ(Erf(0.0), 0.0);
  // Below 1e-150 x² underflows (to 0 below 1e-162); erf is 2x/√π to the last digit there.
  // mpmath.erf(1e-200)
  NMX_EXPECT_ULPS(Erf(1e-200), 1.1283791670955126e-200, 1);
  NMX_EXPECT_ULPS(Erf(-1e-170), -1.1283791670955126e-170, 1);
  EXPECT_EQ(Erf(kInf), 1.0);
  EXPECT_EQ(Erf(-kInf), -1.0);
  EXPECT_EQ(Erf(30.0), 1.0);
  EXPECT_TRUE(std::isnan(Erf(kNaN)));
}

TEST(ErfApprox, StaysWithinTheAbsoluteErrorOfTheApproximation) {
  // mpmath.erf(x); the approximation of erfc is good to 1.2e-7 relative, so erf to 1.2e-7
  // absolute.
  const struct {
    double x, Erf;
  } Cases[] = {{0.0, 0.0},
               {0.2, 0.22270258921047845},
               {0.7, 0.67780119383741847},
               {-1.5, -0.96610514647531073},
               {2.5, 0.99959304798255504},
               {5.0, 0.99999999999846254}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(Args(C.x));
    EXPECT_NEAR(ErfApprox(C.x), C.Erf, 1.2e-7);
  }
  EXPECT_EQ(ErfApprox(kInf), 1.0);
  EXPECT_EQ(ErfApprox(-kInf), -1.0);
  EXPECT_TRUE(std::isnan(ErfApprox(kNaN)));
}

TEST(BinomCoeff, ExactCoefficientsInvalidArgumentsAndOverflow) {
  // Exact values (Python math.comb); as exp of log-gammas C(123456789, 1) came out 123456820
  // and C(2^31 - 1, 1) beyond 2^31 - 1.
  const struct {
    int n, k;
    std::int32_t C;
  } Cases[] = {{5, 2, 10},
               {0, 0, 1},
               {7, 0, 1},
               {7, 7, 1},
               {2, 5, 0},
               {-1, 0, 0},
               {5, -1, 0},
               {40, 20, -1},
               {33, 16, 1166803110},
               {34, 17, -1},
               {65536, 2, 2147450880},
               {65537, 2, -1},
               {123456789, 1, 123456789},
               {2147483647, 1, 2147483647},
               {2147483647, 2147483646, 2147483647},
               {2147483647, 2, -1},
               {1290, 3, 356949880}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::to_string(C.n) + " over " + std::to_string(C.k));
    EXPECT_EQ(BinomCoeff(C.n, C.k), C.C);
  }
}

TEST(LnBinomCoeff, LogarithmOfTheCoefficientAndInvalidArguments) {
  // mpmath.log(mpmath.binomial(n, k))
  NMX_EXPECT_REL(LnBinomCoeff(40, 20), 25.649406793250425, 1e-9);
  NMX_EXPECT_REL(LnBinomCoeff(1000, 500), 689.46726156785118, 1e-12);
  // ln Γ(2^31) is 4.4e10: its rounding leaves about 1e-7 of the 42.3.
  NMX_EXPECT_REL(LnBinomCoeff(2147483647, 2), 42.28197801275968, 3e-7);
  EXPECT_EQ(LnBinomCoeff(-1, 0), -1.0);
  EXPECT_EQ(LnBinomCoeff(3, -1), -1.0);
  EXPECT_EQ(LnBinomCoeff(2, 5), -1.0);
}

TEST(FisherTransform, ArtanhInsideTheOpenIntervalAndAnErrorOutside) {
  // mpmath.atanh(mpf(r)), r the double
  NMX_EXPECT_ULPS(FisherTransform(0.5), 0.54930614433405485, 2);
  NMX_EXPECT_ULPS(FisherTransform(-0.999999), -7.2543286192476694, 4);
  // ½ ln((1 + r)/(1 - r)) kept some 6 digits at 1e-10 and none at 1e-17.
  NMX_EXPECT_ULPS(FisherTransform(1e-10), 1e-10, 1);
  NMX_EXPECT_ULPS(FisherTransform(-1e-17), -1e-17, 1);
  EXPECT_TRUE(std::isnan(FisherTransform(kNaN)));
  for (const double r : {1.0, -1.0, 1.5, -kInf}) {
    SCOPED_TRACE(Args(r));
    try {
      FisherTransform(r);
      ADD_FAILURE() << "no exception";
    } catch (const ENMXStatisError& E) {
      EXPECT_STREQ(E.what(), "FisherTransform: argument out of range");
    }
  }
}

TEST(FisherTransformInv, TanhAtSmallAndLargeArguments) {
  // mpmath.tanh(z)
  NMX_EXPECT_ULPS(FisherTransformInv(0.5), 0.46211715726000976, 2);
  NMX_EXPECT_ULPS(FisherTransformInv(-3.0), -0.99505475368673045, 2);
  NMX_EXPECT_ULPS(FisherTransformInv(1e-10), 1e-10, 1);
  // (e^2z - 1)/(e^2z + 1) is inf/inf beyond z = 355.
  EXPECT_EQ(FisherTransformInv(400.0), 1.0);
  EXPECT_EQ(FisherTransformInv(-kInf), -1.0);
  for (const double r : {-0.9, -0.3, 1e-5, 0.6, 0.99}) {
    SCOPED_TRACE(Args(r));
    NMX_EXPECT_ULPS(FisherTransformInv(FisherTransform(r)), r, 4);
  }
}

}  // namespace
