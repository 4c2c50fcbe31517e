#include "nmx/statis/contingency.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <iterator>
#include <string>

#include "nmx/base/types.h"
#include "support/tolerance.h"

namespace {

using NMX_nmxbase::TInt2DArray;
using namespace NMX_statis;

TEST(Prob2x2Contingency, HypergeometricProbabilityOfTheTable) {
  // t11 = ContTab[0][0], t21 = ContTab[1][0], t12 = ContTab[0][1], t22 = ContTab[1][1];
  // references C(t11+t21, t11)·C(t12+t22, t12)/C(N, t11+t12) in mpmath at 50 digits
  // (Debian's python3-mpmath), e.g. binomial(300,120)*binomial(700,380)/binomial(1000,500).
  // ln n! comes from a correctly rounded table: nine entries up to 5912 leave some 4e-12.
  const struct {
    TInt2DArray T;
    double P;
  } Cases[] = {{{{1, 0}, {0, 1}}, 0.5},
               {{{3, 1}, {1, 3}}, 0.22857142857142857},
               {{{0, 0}, {0, 0}}, 1.0},
               {{{500, 0}, {0, 500}}, 3.6997539978140272e-300},
               {{{120, 380}, {180, 320}}, 1.0216791150567907e-5}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::to_string(C.T[0][0]) + " " + std::to_string(C.T[0][1]) + " / " +
                 std::to_string(C.T[1][0]) + " " + std::to_string(C.T[1][1]));
    double P = -1.0;
    EXPECT_EQ(Prob2x2Contingency(C.T, P), 0);
    NMX_EXPECT_REL_FLOOR(P, C.P, 1e-11, 0.0);
  }
}

TEST(Prob2x2Contingency, CodesInTheirOrderWithProbZero) {
  const struct {
    TInt2DArray T;
    int Code;
  } Cases[] = {{{{1, 2}, {3, 4}, {5, 6}}, -1},
               {{{1, 2}, {3}}, -1},
               {{{1, 2, 3}, {3, 4, 5}}, -1},
               {{}, -1},
               {{{-1, 2}, {3, 4}}, -3},
               {{{1, 2}, {3, -4}}, -3},
               {{{-1, 1000}, {5, 5}}, -3},
               {{{400, 101}, {250, 250}}, -2},
               // The total is formed in 64 bits.
               {{{2147483647, 2147483647}, {2147483647, 2147483647}}, -2}};
  for (std::size_t i = 0; i < std::size(Cases); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    double P = 0.7;
    EXPECT_EQ(Prob2x2Contingency(Cases[i].T, P), Cases[i].Code);
    EXPECT_EQ(P, 0.0);
  }
}

TEST(Lambda, GoodmanKruskalLambdaOfATableWithMargins) {
  // Counts 10 2 / 3 7 / 5 5 (first index i, second j); margins 12 10 10 and 18 14, N = 32.
  // LambdaR = (10 + 7 + 5 - 18)/(32 - 18) = 4/14, LambdaC = (10 + 7 - 12)/(32 - 12) = 1/4.
  const TInt2DArray T = {{10, 2, 12}, {3, 7, 10}, {5, 5, 10}, {18, 14, 32}};
  double R = 0.0, C = 0.0;
  EXPECT_EQ(Lambda(T, R, C), 0);
  NMX_EXPECT_ULPS(R, 4.0 / 14.0, 0);
  NMX_EXPECT_ULPS(C, 0.25, 0);
}

TEST(Lambda, OneCategoryHoldingEverythingLeavesItsLambdaUndefined) {
  // Every count in the first category of the second index: LambdaR = (4 + 6 - 10)/(10 - 10),
  // while LambdaC = (6 + 0 - 6)/(10 - 6) = 0 stays defined.
  const TInt2DArray T = {{4, 0, 4}, {6, 0, 6}, {10, 0, 10}};
  double R = 0.0, C = 1.0;
  EXPECT_EQ(Lambda(T, R, C), 0);
  EXPECT_TRUE(std::isnan(R));
  EXPECT_EQ(C, 0.0);
  // No observation at all: both are 0/0.
  EXPECT_EQ(Lambda({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, R, C), 0);
  EXPECT_TRUE(std::isnan(R));
  EXPECT_TRUE(std::isnan(C));
}

TEST(Lambda, TablesWhoseMarginsDoNotAddUpGiveMinusOne) {
  const TInt2DArray Cases[] = {
      {{10, 2, 13}, {3, 7, 10}, {5, 5, 10}, {18, 14, 32}},  // a row total
      {{10, 2, 12}, {3, 7, 10}, {5, 5, 10}, {18, 15, 32}},  // a column total
      {{10, 2, 12}, {3, 7, 10}, {5, 5, 10}, {18, 14, 33}},  // the corner
      {{10, 2, 12}, {3, 7}, {5, 5, 10}, {18, 14, 32}},      // ragged
      {{5}},                                                // no inner cell
      {{5, 5}},
      {},
  };
  for (std::size_t i = 0; i < std::size(Cases); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    double R = 0.5, C = 0.5;
    EXPECT_EQ(Lambda(Cases[i], R, C), -1);
    EXPECT_EQ(R, 0.0);
    EXPECT_EQ(C, 0.0);
  }
}

}  // namespace
