/*
 * Checks the Akaike criterion n·ln(RSS/n) + 2k and the Fisher quotient (m1 − m2)²/(s1² + s2²)
 * against worked values, with NaN for bad sizes, sums or means.
 */
#include "nmx/statis/model_stats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/tolerance.h"

namespace {

using namespace NMX_statis;

TEST(AkaikeInfCrit, LogLikelihoodTermPlusTwiceTheParameters) {
  // 10·ln(0.5) + 4 (mpmath at 50 digits: 10*mpmath.log(0.5) + 4)
  NMX_EXPECT_ULPS(AkaikeInfCrit(10, 2, 5.0), -2.9314718055994531, 2);
  // A zero residual sum gives ln 0, so the result is −∞ rather than NaN.
  EXPECT_EQ(AkaikeInfCrit(10, 3, 0.0), -std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(AkaikeInfCrit(0, 2, 5.0)));
  EXPECT_TRUE(std::isnan(AkaikeInfCrit(-1, 2, 0.0)));
  EXPECT_TRUE(std::isnan(AkaikeInfCrit(10, 2, -1.0)));
  // 2k in doubles: no 32-bit overflow.
  EXPECT_EQ(AkaikeInfCrit(1, 2147483647, 1.0), 4294967294.0);
}

TEST(CalcFishQ, QuotientWithTheDenominatorAtLeastOneMillionth) {
  EXPECT_EQ(CalcFishQ(3.0, 1.0, 1.0, 1.0), 2.0);
  EXPECT_EQ(CalcFishQ(1.0, 3.0, 0.0, 2.0), 1.0);
  // Without spread the denominator is raised to 1e-6.
  NMX_EXPECT_ULPS(CalcFishQ(3.0, 1.0, 0.0, 0.0), 4e6, 1);
  // Here s1² + s2² = 2e-8 lies below the floor of 1e-6, so the result is 2²/1e-6 = 4e6.
  NMX_EXPECT_ULPS(CalcFishQ(3.0, 1.0, 1e-4, 1e-4), 4e6, 1);
  EXPECT_TRUE(std::isnan(CalcFishQ(std::nan(""), 1.0, 1.0, 1.0)));
}

}  // namespace
