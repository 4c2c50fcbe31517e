#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "nmx/statis/distributions.h"
#include "nmx/statis/errors.h"
#include "support/tolerance.h"

namespace {

using namespace NMX_statis;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(WeibullDensity, MatchesTheDensityAlsoWherePowersWouldOverflow) {
  // mpmath at 50 digits: b/e**b * x**(b-1) * exp(-(x/e)**b) with mpf(x), mpf(b), mpf(e).
  // beta 50 at a scale of 1e7 made eta^beta infinite (the density NaN), and 1e-200 with beta 2
  // made it 0; at the least double beta/x alone overflows.
  const struct {
    double x, beta, eta, f;
  } Cases[] = {{1.0, 2.0, 1.0, 0.73575888234288464},
               {2.0, 1.0, 4.0, 0.15163266492815836},
               {0.5, 0.5, 2.0, 0.30326532985631671},
               {3.0, 3.5, 2.0, 0.077286546382986857},
               {1e7, 50.0, 1e7, 1.8393972058572116e-6},
               {0.001, 50.0, 0.00102, 12811.7633228467},
               {1e-200, 2.0, 1e-200, 7.3575888234288466e+199},
               {std::numeric_limits<double>::denorm_min(), 0.5, 1.0, 2.2494568972715982e+161}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(nmx_test::Digits17(C.x) + ", " + nmx_test::Digits17(C.beta) + ", " +
                 nmx_test::Digits17(C.eta));
    // beta·ln(x/eta) carries beta times the rounding of the logarithms, and at the least
    // double the exponent that of ln x = -744 (1e-13).
    NMX_EXPECT_REL_FLOOR(WeibullDensity(C.x, C.beta, C.eta), C.f, 1e-13, 0.0);
  }
}

TEST(WeibullDensity, ZeroOutsideTheDomainAndAtInfinity) {
  EXPECT_EQ(WeibullDensity(0.0, 2.0, 1.0), 0.0);
  EXPECT_EQ(WeibullDensity(-1.0, 2.0, 1.0), 0.0);
  EXPECT_EQ(WeibullDensity(1.0, 2.0, 0.0), 0.0);
  EXPECT_EQ(WeibullDensity(1.0, 2.0, -1.0), 0.0);
  // A shape of 0 or below is no density (below 0 the formula turns negative).
  EXPECT_EQ(WeibullDensity(1.0, 0.0, 1.0), 0.0);
  EXPECT_EQ(WeibullDensity(1.0, -2.0, 1.0), 0.0);
  EXPECT_EQ(WeibullDensity(kInf, 2.0, 1.0), 0.0);
  EXPECT_EQ(WeibullDensity(1e5, 2.0, 1.0), 0.0);
  EXPECT_TRUE(std::isnan(WeibullDensity(kNaN, 2.0, 1.0)));
  EXPECT_TRUE(std::isnan(WeibullDensity(1.0, kNaN, 1.0)));
}

TEST(HyperGeoDistriDensity, PointProbabilities) {
  // C(5,2)·C(5,2)/C(10,4) = 100/210; probabilities come from six log-gammas (about 1e-9).
  NMX_EXPECT_REL(HyperGeoDistriDensity(0.5, 10, 4, 2), 100.0 / 210.0, 1e-9);
  // M = round(2.5) = 2 (half to even): C(2,2)·C(8,1)/C(10,3) = 8/120, and k = 3 > M.
  NMX_EXPECT_REL(HyperGeoDistriDensity(0.25, 10, 3, 2), 8.0 / 120.0, 1e-9);
  EXPECT_EQ(HyperGeoDistriDensity(0.25, 10, 3, 3), 0.0);
  EXPECT_EQ(HyperGeoDistriDensity(0.625, 4, 3, 3), 0.0);
  // k outside max(0, nsample + M - npop)..min(M, nsample).
  EXPECT_EQ(HyperGeoDistriDensity(0.5, 10, 4, -1), 0.0);
  EXPECT_EQ(HyperGeoDistriDensity(0.5, 10, 4, 5), 0.0);
  EXPECT_EQ(HyperGeoDistriDensity(0.5, 10, 8, 2), 0.0);
  // The whole population drawn: k = M for sure. nsample + M passes 2^31 here.
  EXPECT_NEAR(HyperGeoDistriDensity(0.9, 2000000000, 2000000000, 1800000000), 1.0, 1e-6);
  EXPECT_EQ(HyperGeoDistriDensity(0.9, 2000000000, 2000000000, 1799999999), 0.0);
}

TEST(HyperGeoDistriDensity, ProbabilitiesSumToOne) {
  double Sum = 0.0;
  for (int k = 0; k <= 20; ++k) Sum += HyperGeoDistriDensity(0.3, 50, 20, k);
  EXPECT_NEAR(Sum, 1.0, 1e-8);
}

TEST(HyperGeoDistriDensity, ArgumentErrorsInTheirOrder) {
  const struct {
    double p;
    int npop, nsample;
    const char* Message;
  } Cases[] = {
      {1.5, 0, 5, "HyperGeoDistriDensity: probability p must be between 0.0 and 1.0"},
      {-0.1, 10, 5, "HyperGeoDistriDensity: probability p must be between 0.0 and 1.0"},
      {kNaN, 10, 5, "HyperGeoDistriDensity: probability p must be between 0.0 and 1.0"},
      {0.5, 0, 5, "HyperGeoDistriDensity: npop must be greater than 0"},
      {0.5, -1, -5, "HyperGeoDistriDensity: npop must be greater than 0"},
      {0.5, 5, 6, "HyperGeoDistriDensity: nsample must not be greater than npop"},
      {0.5, 5, 0, "HyperGeoDistriDensity: nsample must not be less than 1"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Message);
    try {
      HyperGeoDistriDensity(C.p, C.npop, C.nsample, 1);
      ADD_FAILURE() << "no exception";
    } catch (const ENMXStatisError& E) {
      EXPECT_STREQ(E.what(), C.Message);
    }
  }
}

}  // namespace
