#include "nmx/statis/kolmogorov.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "nmx/statis/signif.h"
#include "support/tolerance.h"

namespace {

using namespace NMX_statis;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A sample size, a statistic (or a level), and the value expected there.
struct TCase {
  int n;
  double d, Value;
};

std::string Trace(const TCase& C) {
  return "n " + std::to_string(C.n) + ", " + nmx_test::Digits17(C.d);
}

TEST(KSPValue, ExactBranchMatchesR) {
  // R 4.2.2, the exact distribution of D_n: for each pair
  //   Rscript -e 'cat(sprintf("%.17g", 1 - .Call(stats:::C_pKolmogorov2x, d, as.integer(n))))'
  // scipy.stats.kstwo.sf(d, n), another algorithm, agrees to 1e-13 absolute except at n = 1000
  // (3e-8, its own approximation there). The method keeps about 13 digits of P(D_n < d), so
  // the complement is good to about 1e-13 absolute.
  const TCase Cases[] = {{1, 0.3, 1.0},
                         {1, 0.75, 0.5},
                         {1, 0.999, 0.0020000000000000018},
                         {3, 0.5, 0.33333333333333337},
                         {5, 0.4, 0.30879999999999996},
                         {10, 0.41, 0.04932075782870482},
                         {10, 0.1, 0.99963712000000005},
                         {20, 0.15, 0.70446715494428724},
                         {20, 0.5, 3.7875952405563851e-05},
                         {50, 0.1, 0.66231127046581861},
                         {99, 0.05, 0.95503075682899707},
                         {100, 0.1, 0.25269275700639038},
                         {100, 0.19, 0.0012339926382778366},
                         {1000, 0.03, 0.3226902464133049}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(Trace(C));
    NMX_EXPECT_REL_FLOOR(KSPValue(C.n, C.d), C.Value, 1e-12, 1e-1);
  }
}

TEST(KSPValue, TailApproximationIsWithinItsAbsoluteError) {
  // Exact values from R as above. Over n = 100..5000 with s = n·d² from 3.76 to 7.5, and
  // n = 1..99 with s above 7.24, the approximation stays within 6.8e-7 of them.
  const TCase Cases[] = {{100, 0.2, 0.00055519273280413284},
                         {100, 0.3, 1.7719871348020888e-08},
                         {1000, 0.07, 0.00010494206287037233},
                         {30, 0.5, 1.8467309959024902e-07},
                         {8, 0.96, 1.3106959961817211e-11}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(Trace(C));
    EXPECT_NEAR(KSPValue(C.n, C.d), C.Value, 7e-7);
  }
}

TEST(KSPValue, BadAndExtremeArguments) {
  // No sample, no statistic.
  EXPECT_TRUE(std::isnan(KSPValue(0, 0.3)));
  EXPECT_TRUE(std::isnan(KSPValue(-3, 0.3)));
  EXPECT_TRUE(std::isnan(KSPValue(10, kNaN)));
  // D_n >= 0 always; a negative d once built a matrix of negative order.
  EXPECT_EQ(KSPValue(100, 0.0), 1.0);
  EXPECT_EQ(KSPValue(100, -0.05), 1.0);
  EXPECT_EQ(KSPValue(5, -kInf), 1.0);
  // D_n < 1 almost surely.
  EXPECT_EQ(KSPValue(5, 1.0), 0.0);
  EXPECT_EQ(KSPValue(1, 2.0), 0.0);
  EXPECT_EQ(KSPValue(5, kInf), 0.0);
}

TEST(KolmogSmir1SampleTestStat, TableAsymptoticFormAndBadArguments) {
  EXPECT_EQ(KolmogSmir1SampleTestStat(10, Dot05), 0.410);
  EXPECT_EQ(KolmogSmir1SampleTestStat(1, Dot20), 0.900);
  EXPECT_EQ(KolmogSmir1SampleTestStat(1, Dot01), 0.995);
  EXPECT_EQ(KolmogSmir1SampleTestStat(20, Dot20), 0.231);
  EXPECT_EQ(KolmogSmir1SampleTestStat(20, Dot01), 0.356);
  NMX_EXPECT_ULPS(KolmogSmir1SampleTestStat(25, Dot05), 1.358 / 5.0, 1);
  NMX_EXPECT_ULPS(KolmogSmir1SampleTestStat(21, Dot15), 1.138 / std::sqrt(21.0), 1);
  EXPECT_TRUE(std::isnan(KolmogSmir1SampleTestStat(0, Dot05)));
  EXPECT_TRUE(std::isnan(KolmogSmir1SampleTestStat(-1, Dot05)));
  EXPECT_TRUE(std::isnan(KolmogSmir1SampleTestStat(10, static_cast<TSignifLevel>(5))));
}

TEST(KSQuantile, PValueAtTheQuantileIsTheLevel) {
  for (const int n : {1, 2, 5, 10, 20, 21, 50, 100, 500}) {
    for (const TSignifLevel L : {Dot20, Dot15, Dot10, Dot05, Dot01}) {
      SCOPED_TRACE("n " + std::to_string(n) + ", level " + std::to_string(L));
      const double d = KSQuantile(n, L);
      EXPECT_LE(std::fabs(KSPValue(n, d) - NUMERICSIGNIFLEVEL[L]), 1e-4);
    }
  }
}

TEST(KSQuantile, BadArgumentsReturnNaN) {
  EXPECT_TRUE(std::isnan(KSQuantile(0, Dot05)));
  EXPECT_TRUE(std::isnan(KSQuantile(-7, Dot01)));
  EXPECT_TRUE(std::isnan(KSQuantile(10, static_cast<TSignifLevel>(9))));
}

TEST(LillieforsPValue, MatchesDallalWilkinsonEvaluatedIndependently) {
  // The approximation evaluated in mpmath at 50 digits (Debian's python3-mpmath):
  //   e = -7.01256·d²·(n + 2.78019) + 2.99587·d·sqrt(n + 2.78019) - 0.122119
  //       + 0.97498/sqrt(n) + 1.67997/n;  p = exp(min(e, 0))
  // with the decimal constants as mpf strings, and for n > 100 d·(n/100)^0.49, n = 100.
  const TCase Cases[] = {{6, 0.3, 0.098039820394280408},
                         {20, 0.2, 0.035076185447328037},
                         {50, 0.15, 0.006646373158704711},
                         {100, 0.09, 0.044493704414293055},
                         {101, 0.09, 0.042584923980471252},
                         {1000, 0.03, 0.033814774827147325},
                         {20, 0.05, 1.0}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(Trace(C));
    NMX_EXPECT_REL_FLOOR(LillieforsPValue(C.n, C.d), C.Value, 1e-13, 0.0);
  }
  EXPECT_EQ(LillieforsPValue(5, 0.3), -1.0);
  EXPECT_EQ(LillieforsPValue(-2, 0.3), -1.0);
  EXPECT_TRUE(std::isnan(LillieforsPValue(20, kNaN)));
}

TEST(LillieforsQuantile, MatchesThePolynomialFitAndItsPValue) {
  // 1/sqrt(n·P1(x) + P2(x)) in mpmath at 50 digits, x the double 1 - alpha, the coefficients
  // as mpf strings.
  const TCase Cases[] = {{20, 0.05, 0.19341767584284563},
                         {10, 0.01, 0.29616784859153939},
                         {50, 0.1, 0.11422255259614807},
                         {100, 0.2, 0.073206657451238467},
                         {7, 0.05, 0.30540655926220243}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(Trace(C));
    NMX_EXPECT_REL_FLOOR(LillieforsQuantile(C.n, C.d), C.Value, 1e-12, 0.0);
    // Two fits of the same distribution: the p-value at the critical value comes back within
    // 10 % at the levels the p-value fit is made for.
    if (C.d == 0.05 || C.d == 0.1) {
      EXPECT_NEAR(LillieforsPValue(C.n, LillieforsQuantile(C.n, C.d)), C.d, 0.1 * C.d);
    }
  }
}

}  // namespace
