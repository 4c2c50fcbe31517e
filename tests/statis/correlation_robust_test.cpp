// Pearson's correlation and its test; the Theil-Sen line, the Gini coefficient, the percentile
// by selection.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "nmx/statis/correlation.h"
#include "nmx/statis/robust.h"

namespace {

using NMX_nmxbase::TDoubleArray;
using namespace NMX_statis;

TEST(PearsonCorrCoeff, KeepsDigitsUnderALargeOffset) {
  // Raw sums give -1 here. Rscript -e 'print(cor((1:7)/10, c(.2,.1,.4,.3,.7,.5,.6)), digits=17)'
  // gives 0.82142855698356765 for the values less 1e8 (their rounding in the stored data
  // moves the seventh digit).
  TDoubleArray X, Y;
  const double Dy[] = {0.2, 0.1, 0.4, 0.3, 0.7, 0.5, 0.6};
  for (int k = 1; k <= 7; ++k) {
    X.push_back(1e8 + k / 10.0);
    Y.push_back(1e8 + Dy[k - 1]);
  }
  double r = 0;
  // Values near 1e8 are spaced about 1.5e-8 apart, so the tolerance of 1e-7 allows for the
  // rounding of the stored data.
  ASSERT_EQ(PearsonCorrCoeff(X, Y, r), 0);
  EXPECT_NEAR(r, 0.82142855698356765, 1e-7);
}

TEST(PearsonCorrCoeff, ZeroRulesAndCodes) {
  double r = 9;
  // A constant x, zero or not, gives r 0 with code 0 rather than the 0/0 of the formula.
  EXPECT_EQ(PearsonCorrCoeff({0, 0, 0}, {1, 2, 3}, r), 0);
  EXPECT_EQ(r, 0.0);
  EXPECT_EQ(PearsonCorrCoeff({5, 5, 5}, {1, 2, 3}, r), 0);
  EXPECT_EQ(r, 0.0);
  EXPECT_EQ(PearsonCorrCoeff({1, 2, 3}, {2, 4, 6}, r), 0);
  EXPECT_EQ(r, 1.0);
  // Two pairs are too few (-1), and unequal lengths give -2; a NaN is not rejected and comes
  // through as r NaN.
  EXPECT_EQ(PearsonCorrCoeff({1, 2}, {1, 2}, r), -1);
  EXPECT_EQ(PearsonCorrCoeff({1, 2, 3}, {1, 2}, r), -2);
  EXPECT_EQ(PearsonCorrCoeff({1, NAN, 3}, {1, 2, 4}, r), 0);
  EXPECT_TRUE(std::isnan(r));
}

TEST(CorrTest, OneTailOfRsTwoSidedTest) {
  // Rscript -e 'a <- c(1.2,2.3,2.9,4.1,5.3,5.9,7.2,8.1,8.8,10.4); b <- ...;
  //   ct <- cor.test(a, b); print(ct$estimate, digits=17); print(ct$p.value/2, digits=17)'
  const TDoubleArray A{1.2, 2.3, 2.9, 4.1, 5.3, 5.9, 7.2, 8.1, 8.8, 10.4};
  struct Case {
    TDoubleArray B;
    double r, Prob;
  };
  const Case Cases[] = {
      {{2.0, 2.1, 3.5, 3.9, 6.2, 5.5, 7.9, 7.7, 9.9, 9.6},
       0.97468103983927312,
       8.7191646098876248e-07},
      {{3.1, 1.2, 4.4, 2.2, 6.0, 2.5, 3.9, 7.7, 2.9, 5.1},
       0.46431412181064063,
       0.088206019004044484},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.r);
    double r = 0, Prob = 0;
    ASSERT_EQ(CorrTest(A, C.B, 0.0, r, Prob), 0);
    EXPECT_NEAR(r, C.r, 1e-14);
    EXPECT_NEAR(Prob, C.Prob, 1e-12 * C.Prob);
  }
  double r = 0, Prob = 9;
  // A hypothesised correlation of 1.5 lies outside [-1, 1] and gives -3; unequal lengths give -2.
  EXPECT_EQ(CorrTest(A, Cases[0].B, 1.5, r, Prob), -3);
  EXPECT_EQ(CorrTest(A, {1, 2}, 0.0, r, Prob), -2);
  EXPECT_EQ(CorrTest({1, 2, 3}, {2, 4, 6}, 0.5, r, Prob), 0);  // r = 1 against 0.5
  // A sample r of exactly 1 against 0.5 leaves no tail probability.
  EXPECT_EQ(Prob, 0.0);
  EXPECT_EQ(CorrTest({1, 2, 3, 4}, {2, 1, 4, 3}, 0.6, r, Prob), 0);  // r = 0.6 itself
  // A sample r equal to the hypothesised value gives exactly half.
  EXPECT_EQ(Prob, 0.5);
}

TEST(TheilSenEstimator, LineSlopeBoundsAndIntercepts) {
  double s = 0, i = 0, sl = 0, sh = 0, il = 0, ih = 0;
  TDoubleArray X, Y;
  for (int k = 0; k < 12; ++k) {
    X.push_back(k);
    Y.push_back(2.0 * k + 1.0);
  }
  // On the exact line y = 2x + 1 all 66 pairwise slopes are 2, so the slope, its lower bound and
  // the intercept at the upper bound all come out exact.
  ASSERT_EQ(TheilSenEstimator(X, Y, s, i, sl, sh, il, ih), 0);
  EXPECT_EQ(s, 2.0);
  EXPECT_EQ(i, 1.0);
  EXPECT_EQ(sl, 2.0);
  EXPECT_EQ(ih, 1.0);

  // /usr/bin/python3: scipy.stats.theilslopes(y, x, 0.95) on these 40 points gives slope
  // 1.4855546951702692 and the bounds 1.3519365660262275, 1.637803979366249, which are the
  // sorted slopes of rank 306 and 475 (M = 780, C = 168.23).
  const TDoubleArray Xs{0.037, 0.053, 0.118, 0.357, 0.439, 1.545, 1.602, 1.924, 2.006, 2.153,
                        2.252, 2.475, 2.549, 2.784, 3.002, 3.03,  3.695, 4.451, 4.662, 4.679,
                        4.969, 5.045, 5.141, 5.149, 5.535, 6.125, 6.222, 6.251, 6.292, 6.92,
                        7.757, 7.927, 7.971, 8.212, 8.3,   8.736, 8.972, 9.172, 9.89,  9.955};
  const TDoubleArray Ys{1.992,  2.112,  2.228,  -0.278, 2.771,  9.925,  3.243,  6.726,
                        5.508,  6.024,  4.605,  4.495,  4.561,  4.968,  7.614,  5.492,
                        5.955,  8.512,  9.834,  7.915,  10.518, 7.639,  9.54,   8.51,
                        9.629,  11.47,  11.797, 12.012, 12.068, 13.185, 12.385, 13.144,
                        17.207, 13.858, 15.03,  14.911, 15.684, 15.691, 14.858, 15.527};
  ASSERT_EQ(TheilSenEstimator(Xs, Ys, s, i, sl, sh, il, ih), 0);
  // Exact equality holds because the bounds are sorted slopes themselves, so they match the
  // reference bit for bit.
  EXPECT_EQ(s, 1.4855546951702692);
  EXPECT_EQ(sl, 1.3519365660262275);
  EXPECT_EQ(sh, 1.637803979366249);
  // The intercepts: the medians (percentile 50, rank 20 of 40) of y - b·x.
  const auto MedianOf = [&](double b) {
    std::vector<double> R;
    for (std::size_t k = 0; k < Xs.size(); ++k) R.push_back(Ys[k] - b * Xs[k]);
    std::sort(R.begin(), R.end());
    // Index 20 of the 40 sorted residuals is the upper of the two middle values, taken alone and
    // not averaged with index 19.
    return R[20];
  };
  EXPECT_EQ(i, MedianOf(s));
  EXPECT_EQ(il, MedianOf(sl));
  EXPECT_EQ(ih, MedianOf(sh));
}

TEST(TheilSenEstimator, VerticalPairsAreLeftOut) {
  // /usr/bin/python3: scipy.stats.theilslopes([1, 2, 3, 4, 10], [1, 1, 1, 1, 2]).slope = 7.5
  double s = 0, i = 0, sl = 0, sh = 0, il = 0, ih = 0;
  // Only the four pairs of x 1 against x 2 have a slope: 9, 8, 7 and 6, whose median is 7.5. The
  // code is -4, yet the slope is still set.
  EXPECT_EQ(TheilSenEstimator({1, 1, 1, 1, 2}, {1, 2, 3, 4, 10}, s, i, sl, sh, il, ih), -4);
  EXPECT_EQ(s, 7.5);
  // With all x equal there is no slope at all, which gives -5 with the slope 0.
  EXPECT_EQ(TheilSenEstimator({3, 3, 3}, {1, 2, 3}, s, i, sl, sh, il, ih), -5);
  EXPECT_EQ(s, 0.0);
  // Two points are too few (-1), unequal lengths give -2, and x not in ascending order gives -3.
  EXPECT_EQ(TheilSenEstimator({1, 2}, {1, 2}, s, i, sl, sh, il, ih), -1);
  EXPECT_EQ(TheilSenEstimator({1, 2, 3, 4}, {1, 2, 3}, s, i, sl, sh, il, ih), -2);
  EXPECT_EQ(TheilSenEstimator({1, 3, 2}, {1, 2, 3}, s, i, sl, sh, il, ih), -3);
  // A NaN in y also gives -4, here with NaN outputs.
  EXPECT_EQ(TheilSenEstimator({1, 2, 3}, {1, NAN, 3}, s, i, sl, sh, il, ih), -4);
  EXPECT_TRUE(std::isnan(s) && std::isnan(ih));
}

TEST(GiniCoeff, SortedFormAndCodes) {
  // Σᵢ Σⱼ |x_i - x_j| = 20 for (1, 2, 3, 4): 20/(2·4·10).
  EXPECT_DOUBLE_EQ(GiniCoeff({4, 1, 3, 2}), 0.25);
  EXPECT_EQ(GiniCoeff({5, 5, 5}), 0.0);
  // Σ|x_i - x_j| = 2·3·10 = 60 over a total of 10, so 60/(2·4·10) = 0.75.
  EXPECT_DOUBLE_EQ(GiniCoeff({0, 0, 0, 10}), 0.75);
  // An empty array gives 0, a total of 0 or a negative value gives -1, and a NaN comes through as
  // NaN.
  EXPECT_EQ(GiniCoeff({}), 0.0);
  EXPECT_EQ(GiniCoeff({0, 0}), -1.0);
  EXPECT_EQ(GiniCoeff({-3, 1}), -1.0);
  EXPECT_TRUE(std::isnan(GiniCoeff({1, NAN, 2})));
}

TEST(PercentileOfArray, RankByRoundingAndCodes) {
  const TDoubleArray D{5, 1, 4, 2, 3};
  double v = 9;
  // Lo and Hi are 0-based inclusive indexes; over the whole array the value is 3.
  ASSERT_EQ(PercentileOfArray(D, 50, 0, 4, v), 0);
  EXPECT_EQ(v, 3.0);
  // (1, 4, 2): rank Round(1.5) = 2, the largest.
  ASSERT_EQ(PercentileOfArray(D, 50, 1, 3, v), 0);
  EXPECT_EQ(v, 4.0);
  // Percentile 100 gives the largest value, 5; a one-element range at index 2 gives its own value,
  // 4.
  ASSERT_EQ(PercentileOfArray(D, 100, 0, 4, v), 0);
  EXPECT_EQ(v, 5.0);
  ASSERT_EQ(PercentileOfArray(D, 0, 2, 2, v), 0);
  EXPECT_EQ(v, 4.0);
  EXPECT_EQ(D, (TDoubleArray{5, 1, 4, 2, 3}));

  struct Bad {
    int Lo, Hi;
    double P;
    int Code;
  };
  // Lo below 0 or Hi past the end gives -1, Lo above Hi gives -3, and a percentile outside [0,
  // 100] or NaN gives -2. The last case shows the percentile is checked before the indexes.
  const Bad Cases[] = {{-1, 2, 50, -1}, {0, 5, 50, -1},  {3, 1, 50, -3},
                       {0, 4, 101, -2}, {0, 4, NAN, -2}, {7, 1, -5, -2}};
  for (const Bad& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Lo << ".." << C.Hi << " " << C.P);
    v = 9;
    EXPECT_EQ(PercentileOfArray(D, C.P, C.Lo, C.Hi, v), C.Code);
    // Every failure sets the output to 0.
    EXPECT_EQ(v, 0.0);
  }
}

}  // namespace
