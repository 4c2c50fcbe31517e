#include "nmx/statis/normal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/tolerance.h"

// References are mpmath at 50 digits (Debian's python3-mpmath, mp.dps = 50), rounded to 17
// digits with mpmath.nstr(v, 17).

namespace {

using namespace NMX_statis;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Φ comes from the incomplete gamma function at a = ½, whose iterations stop at a relative step
// of 1e-8; next to the branch point (x = ±√3) that leaves up to 1.1e-8.
constexpr double kPhiTol = 2e-8;

TEST(nDistriDensity, MatchesTheNormalDensity) {
  // mpmath.npdf(x)
  const struct {
    double x, f;
  } Cases[] = {{0.0, 0.39894228040143268},
               {1.0, 0.24197072451914335},
               {-2.5, 0.017528300493568537},
               {10.0, 7.6945986267064193e-23},
               {38.0, 1.097221052007593e-314}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(nmx_test::Digits17(C.x));
    // exp(-x²/2) turns the rounding of x²/2 (722 at x = 38) into a relative error of 722·eps;
    // the subnormal result at 38 keeps about 11 digits.
    NMX_EXPECT_REL_FLOOR(nDistriDensity(C.x), C.f, 1e-10, 0.0);
  }
  EXPECT_EQ(nDistriDensity(kInf), 0.0);
  EXPECT_TRUE(std::isnan(nDistriDensity(kNaN)));
}

TEST(nDistriIntegral, MatchesPhiIncludingTheFarLowerTail) {
  // mpmath.ncdf(x). As 0.5·(1 - P(½, x²/2)) everything below x = -8.3 was 0; the upper tail of
  // the incomplete gamma function taken directly keeps the relative accuracy down there.
  const struct {
    double x, Phi;
  } Cases[] = {{-37.0, 5.7255712225245768e-300}, {-30.0, 4.9067139271481871e-198},
               {-20.0, 2.7536241186062337e-89},  {-10.0, 7.6198530241605261e-24},
               {-8.3, 5.2055697448902852e-17},   {-5.0, 2.8665157187919391e-7},
               {-1.75, 0.04005915686381709},     {-1.0, 0.15865525393145705},
               {0.5, 0.6914624612740131},        {1.96, 0.97500210485177957},
               {5.0, 0.99999971334842812},       {8.0, 0.99999999999999938}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(nmx_test::Digits17(C.x));
    NMX_EXPECT_REL_FLOOR(nDistriIntegral(C.x), C.Phi, kPhiTol, 0.0);
  }
}

TEST(nDistriIntegral, CentreLimitsAndNaN) {
  EXPECT_EQ(nDistriIntegral(0.0), 0.5);
  EXPECT_EQ(nDistriIntegral(-0.0), 0.5);
  EXPECT_EQ(nDistriIntegral(-kInf), 0.0);
  EXPECT_EQ(nDistriIntegral(kInf), 1.0);
  // Φ(-38.5) = 1.4e-324 rounds to 0.
  EXPECT_EQ(nDistriIntegral(-38.5), 0.0);
  EXPECT_TRUE(std::isnan(nDistriIntegral(kNaN)));
}

TEST(nDistriQuantile, InvertsPhiToTheBisectionTolerance) {
  // mpmath.findroot(lambda z: log(ncdf(z)) - log(t), z0) for the smaller tail t = min(p, 1-p),
  // negated for p >= ½.
  const struct {
    double p, z;
  } Cases[] = {{0.975, 1.9599639845400542},  {0.025, -1.9599639845400542},
               {0.3, -0.52440051270804078},  {0.9, 1.2815515655446005},
               {1e-10, -6.3613409024040562}, {1e-100, -21.273453560965324},
               {1e-300, -37.047096299361199}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(nmx_test::Digits17(C.p));
    const double z = nDistriQuantile(C.p);
    // The bisection stops at |Φ(z) - p| < 1e-8·p; with Φ's own error that is within 3e-8·p.
    EXPECT_LT(std::fabs(nDistriIntegral(z) - C.p), 3e-8 * C.p);
    // In z that is 3e-8·p/φ(z): 5e-7 at p = 0.975, and relative below 1e-8 in the lower tail,
    // where p/φ(z) is about 1/|z|.
    NMX_EXPECT_REL_FLOOR(z, C.z, 6e-7, 1.0);
    if (C.p <= 0.025) {
      NMX_EXPECT_REL_FLOOR(z, C.z, 1e-8, 0.0);
    }
  }
}

TEST(nDistriQuantile, NearOneTheStartValueAlreadyMeetsTheTolerance) {
  // Above p = 1 - 1e-8 every z within 4.5e-4 of the root meets |Φ(z) - p| < 1e-8·p, so the
  // result is the start value of Abramowitz and Stegun. 6.3613408896974219 from mpmath as
  // above.
  EXPECT_NEAR(nDistriQuantile(1.0 - 1e-10), 6.3613408896974219, 4.5e-4);
}

TEST(nDistriQuantile, ExtremeAndInvalidProbabilitiesReturn) {
  EXPECT_EQ(nDistriQuantile(1.0), 0.0);
  EXPECT_EQ(nDistriQuantile(0.0), 0.0);
  EXPECT_EQ(nDistriQuantile(-0.5), 0.0);
  EXPECT_EQ(nDistriQuantile(1.5), 0.0);
  EXPECT_EQ(nDistriQuantile(kInf), 0.0);
  EXPECT_TRUE(std::isnan(nDistriQuantile(kNaN)));
  // Subnormal p: 1 - (1 - p) was 0 (the start value NaN, the bisection endless), and Φ cannot
  // meet a relative tolerance there; the bisection stops at its bound. Roots from mpmath as
  // above: -38.467405617144346 and -37.663060331949524.
  EXPECT_NEAR(nDistriQuantile(std::numeric_limits<double>::denorm_min()), -38.467405617144346,
              1e-3);
  EXPECT_NEAR(nDistriQuantile(1e-310), -37.663060331949524, 1e-6);
}

TEST(ConfidenceInterval, HalfWidthOfTheNormalInterval) {
  // 1.9599639845400542 · 2 / √16 with z from mpmath as above; z carries up to 3e-8·p/φ(z) =
  // 5e-7 at p = 0.975.
  NMX_EXPECT_REL(ConfidenceInterval(0.05, 2.0, 16), 0.97998199227002712, 3e-7);
  EXPECT_EQ(ConfidenceInterval(0.0, 2.0, 16), 0.0);
  EXPECT_EQ(ConfidenceInterval(2.0, 2.0, 16), 0.0);
  EXPECT_EQ(ConfidenceInterval(0.05, 2.0, 0), kInf);
  EXPECT_TRUE(std::isnan(ConfidenceInterval(0.05, 2.0, -4)));
}

}  // namespace
