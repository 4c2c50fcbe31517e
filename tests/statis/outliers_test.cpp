// Dean-Dixon's and Grubbs' outlier tests, and the Durbin-Watson statistic and bounds.
#include "nmx/statis/outliers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "nmx/statis/durbin_watson.h"
#include "nmx/statis/errors.h"
#include "nmx/vector/vector.h"
#include "support/tolerance.h"

namespace {

namespace st = NMX_statis;
using NMX_nmxbase::TDoubleArray;

// Copies Values into the vector's 1-based slots, so Values[i − 1] goes to element i. The resize
// first sets NrOfElem to the array length.
void Fill(NMX_vector::TVector& V, const TDoubleArray& Values) {
  V.Resize(static_cast<int>(Values.size()));
  for (int i = 1; i <= V.NrOfElem(); ++i) V.SetVal(i, Values[static_cast<std::size_t>(i - 1)]);
}

TEST(DeanDixon, FindsTheOutlierAtEitherEnd) {
  double Q = 0;
  // high = (100 - 4)/(100 - 1) = 0.970 > 0.643 (n = 5, level 0.05).
  const TDoubleArray Data = {1, 2, 3, 4, 100};
  EXPECT_EQ(st::DeanDixonTest(Data, st::Dot050, Q), 4);
  EXPECT_DOUBLE_EQ(Q, 96.0 / 99.0);
  NMX_vector::TVector V;
  Fill(V, Data);
  // The same data go through the vector overload here. The array form returns the 0-based index 4,
  // the vector form the 1-based position 5.
  EXPECT_EQ(st::DeanDixonTest(&V, st::Dot050, Q), 5);
  // The low end, and the first occurrence of the suspect value.
  EXPECT_EQ(st::DeanDixonTest({50, -40, 51, 52, 53, 54, -40}, st::Dot050, Q), -1);
  // Sorted, -40 lies 90 below its neighbour 50 and 95 below the top value 55. So Q = 90/95, and
  // the 0-based index 2 is reported.
  EXPECT_EQ(st::DeanDixonTest({50, 51, -40, 52, 53, 54, 55}, st::Dot050, Q), 2);
  EXPECT_DOUBLE_EQ(Q, 90.0 / 95.0);
  EXPECT_EQ(st::DeanDixonTest({1, 2, 3, 4, 5}, st::Dot050, Q), -1);
  EXPECT_EQ(st::DeanDixonTest({7, 7, 7}, st::Dot050, Q), -1);  // zero denominators count 0
  EXPECT_EQ(Q, 0.0);
  // A NaN among the data makes the ratio NaN, and no outlier is reported.
  EXPECT_EQ(st::DeanDixonTest({1, std::nan(""), 3, 4}, st::Dot050, Q), -1);
  EXPECT_TRUE(std::isnan(Q));
}

TEST(DeanDixon, RatiosChangeWithTheSampleSize) {
  // One sample per block: the gap ratios r10, r11, r21, r22 of a value far out at the top.
  struct Case {
    int N;
    double Q;
  };
  // The values are 0..N−2 plus one far point. N = 7 divides the gap 30 − 5 by the full range. N =
  // 9 drops the lowest value from the range. N = 12 also measures the gap to the second neighbour,
  // 9. N = 30 measures to 27 and drops the two lowest values, giving 60 − 2.
  const Case Cases[] = {{7, (30.0 - 5) / (30 - 0)},
                        {9, (30.0 - 7) / (30 - 1)},
                        {12, (30.0 - 9) / (30 - 1)},
                        {30, (60.0 - 27) / (60 - 2)}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.N);
    TDoubleArray Data;
    for (int i = 0; i < C.N - 1; ++i) Data.push_back(i);
    Data.push_back(C.N <= 12 ? 30 : 60);
    double Q = 0;
    // Only Q is checked; the returned index is ignored.
    st::DeanDixonTest(Data, st::Dot500, Q);
    EXPECT_DOUBLE_EQ(Q, C.Q);
  }
}

TEST(DeanDixon, TableAndLimits) {
  EXPECT_EQ(st::DeanDixonCriticalValues(2, st::Dot050), -1.0);
  EXPECT_EQ(st::DeanDixonCriticalValues(101, st::Dot050), -1.0);
  EXPECT_EQ(st::DeanDixonCriticalValues(5, st::Dot050), 0.643);
  EXPECT_EQ(st::DeanDixonCriticalValues(14, st::Dot001), 0.732);
  EXPECT_EQ(st::DeanDixonCriticalValues(30, st::Dot100), 0.332);
  EXPECT_EQ(st::DeanDixonCriticalValues(100, st::Dot500), 0.111);
  // The computed rows fall from the row of 14 to that of 100 in every column.
  for (int L = st::Dot001; L <= st::Dot500; ++L) {
    SCOPED_TRACE(L);
    const auto Level = static_cast<st::TSignifLevelEx>(L);
    for (int n = 15; n <= 100; ++n) {
      // The rows must not increase, but equal neighbouring rows still pass EXPECT_LE.
      EXPECT_LE(st::DeanDixonCriticalValues(n, Level), st::DeanDixonCriticalValues(n - 1, Level))
          << n;
    }
  }
  // At 2 and 101 DeanDixonCriticalValues gives -1. DeanDixonTest throws there instead, and its
  // message tells too few points from too many.
  for (const int N : {2, 101}) {
    SCOPED_TRACE(N);
    double Q = -1;
    try {
      st::DeanDixonTest(TDoubleArray(static_cast<std::size_t>(N), 1.0), st::Dot050, Q);
      ADD_FAILURE() << "no exception";
    } catch (const st::ENMXStatisError& E) {
      EXPECT_EQ(std::string(E.what()), N == 2 ? "DeanDixonTest: number of data points is too low"
                                              : "DeanDixonTest: number of data points is too high");
    }
  }
  double Q = 0;
  // A null vector throws the same error type rather than returning an index.
  EXPECT_THROW(st::DeanDixonTest(static_cast<NMX_vector::TVector*>(nullptr), st::Dot050, Q),
               st::ENMXStatisError);
}

TEST(Grubbs, CriticalValuesAndTheTest) {
  // Rscript: g <- function(n, a, two) { t <- qt(a/((if (two) 2 else 1)*n), n-2,
  //   lower.tail=FALSE); ((n-1)/sqrt(n))*sqrt(t^2/(n-2+t^2)) }; g(10, 0.05, TRUE); g(25,
  //   0.01, FALSE)
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, st::GrubbsCriticalValues(10, 0.05, true),
                      2.2899540844795996, 1e-13);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, st::GrubbsCriticalValues(25, 0.01, false),
                      3.0086449368303003, 1e-13);
  // Two points, an alpha of 1 or a NaN alpha give -1 instead of a critical value.
  EXPECT_EQ(st::GrubbsCriticalValues(2, 0.05, true), -1.0);
  EXPECT_EQ(st::GrubbsCriticalValues(10, 1.0, true), -1.0);
  EXPECT_EQ(st::GrubbsCriticalValues(10, std::nan(""), true), -1.0);

  // Rscript: d <- c(2.1, 2.3, 2.2, 2.4, 2.0, 3.9, 2.2, 2.3); max(abs(d - mean(d)))/sd(d)
  const TDoubleArray D = {2.1, 2.3, 2.2, 2.4, 2.0, 3.9, 2.2, 2.3};
  double G = 0;
  int At = 0;
  EXPECT_EQ(st::GrubbsTest(D, 0.05, G, At), 0);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, G, 2.4225478235962221, 1e-14);
  EXPECT_EQ(At, 5);  // G > 2.1266 (n = 8, two-sided 0.05)
  NMX_vector::TVector V;
  Fill(V, D);
  EXPECT_EQ(st::GrubbsTest(&V, 0.05, G, At), 0);
  // 3.9 is the sixth value, so the array overload reports 5, counted from 0, and the vector
  // overload 6, counted from 1.
  EXPECT_EQ(At, 6);
  // Rscript: g(8, 0.0001, TRUE) is 2.4324: G no longer exceeds it.
  EXPECT_EQ(st::GrubbsTest(D, 0.0001, G, At), 0);
  EXPECT_EQ(At, -1);
  // Identical values give G = 0, not 0/0, and the call still returns success.
  EXPECT_EQ(st::GrubbsTest({5, 5, 5, 5}, 0.05, G, At), 0);
  EXPECT_EQ(G, 0.0);
  EXPECT_EQ(st::GrubbsTest({1, 2, 3}, 0.05, G, At), -2);
  EXPECT_EQ(st::GrubbsTest({1, 2, 3}, 2.0, G, At), -2);  // -2 comes first
  // An alpha of 0 yields -1, and At comes back as -1.
  EXPECT_EQ(st::GrubbsTest(D, 0.0, G, At), -1);
  EXPECT_EQ(At, -1);
}

TEST(DurbinWatson, StatisticAndBounds) {
  // Each of the three differences is ±2, so 12 divided by the sum of squares 4 gives 3.
  EXPECT_EQ(st::DurbinWatson({1, -1, 1, -1}), 3.0);
  // A single residual has no difference to sum, and 2 is returned.
  EXPECT_EQ(st::DurbinWatson({0.7}), 2.0);
  // All-zero residuals give 0 rather than 0/0.
  EXPECT_EQ(st::DurbinWatson({0, 0, 0}), 0.0);
  // Rscript: e <- c(0.5, -0.3, 0.8, -1.2, 0.4, 0.9, -0.6, 0.1, -0.2, 0.7);
  //   sum(diff(e)^2)/sum(e^2)
  const TDoubleArray E = {0.5, -0.3, 0.8, -1.2, 0.4, 0.9, -0.6, 0.1, -0.2, 0.7};
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, st::DurbinWatson(E), 2.8671328671328671, 1e-15);
  TDoubleArray Scaled = E;
  for (double& X : Scaled) X *= 1e200;  // the squares would overflow
  // The ratio does not depend on scale, so the scaled residuals must give the same value; the
  // tolerance is one order looser.
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, st::DurbinWatson(Scaled), 2.8671328671328671, 1e-14);
}

TEST(DurbinWatson, QuotedTableRows) {
  struct Row {
    int n;
    double Lower[5], Upper[5];
  };
  const Row Rows[] = {
      {10, {0.879, 0.697, 0.525, 0.376, 0.243}, {1.320, 1.641, 2.016, 2.414, 2.822}},
      {15, {1.077, 0.946, 0.814, 0.685, 0.562}, {1.361, 1.543, 1.750, 1.977, 2.220}},
      {20, {1.201, 1.100, 0.998, 0.894, 0.792}, {1.411, 1.537, 1.676, 1.828, 1.991}},
      {50, {1.503, 1.462, 1.421, 1.378, 1.335}, {1.585, 1.628, 1.674, 1.721, 1.771}},
      {100, {1.654, 1.634, 1.613, 1.592, 1.571}, {1.694, 1.715, 1.736, 1.758, 1.780}},
  };
  for (const Row& R : Rows) {
    for (int k = 1; k <= 5; ++k) {
      SCOPED_TRACE("n = " + std::to_string(R.n) + ", k = " + std::to_string(k));
      double dL = 0, dU = 0;
      // Within the table, the 5 % bounds come back exactly as tabulated for k = 1..5.
      ASSERT_TRUE(st::DurbinWatsonCrit5pct(R.n, k, dL, dU));
      EXPECT_EQ(dL, R.Lower[k - 1]);
      EXPECT_EQ(dU, R.Upper[k - 1]);
    }
  }
}

TEST(DurbinWatson, FittedBoundsBeyondTheTable) {
  // Exact 5 % points (Imhof's inversion, tools/tables/durbin_watson.py, durbin_watson_exact.txt)
  // in each of the three fitted ranges, at their edges and inside.
  struct Cell {
    int n, k;
    double Lower, Upper;
  };
  // Beyond n = 100 the bounds come from fits, so each is held only to within 4e-5 of the exact
  // points.
  const Cell Cells[] = {
      {101, 1, 1.655824405195, 1.695769976479},  {120, 5, 1.616418756158, 1.789645972334},
      {150, 1, 1.719694308850, 1.746515336824},  {201, 7, 1.697573350275, 1.841517467032},
      {300, 10, 1.742213182630, 1.879828113434}, {450, 3, 1.831838617735, 1.858674240230},
      {501, 12, 1.804421203471, 1.902460661945}, {2000, 1, 1.925473626465, 1.927474489801},
  };
  for (const Cell& C : Cells) {
    SCOPED_TRACE("n = " + std::to_string(C.n) + ", k = " + std::to_string(C.k));
    double dL = 0, dU = 0;
    ASSERT_TRUE(st::DurbinWatsonCrit5pct(C.n, C.k, dL, dU));
    EXPECT_NEAR(dL, C.Lower, 4e-5);
    EXPECT_NEAR(dU, C.Upper, 4e-5);
  }
}

TEST(DurbinWatson, BoundsOutsideTheirRangeLeaveTheOutputs) {
  // Each case has n − k below 5, k equal to 0 or 21, or n equal to 2001.
  const int Cases[][2] = {{10, 6}, {4, 1}, {6, 0}, {30, 21}, {2001, 1}, {5, 1}, {24, 20}};
  for (const auto& C : Cases) {
    SCOPED_TRACE("n = " + std::to_string(C[0]) + ", k = " + std::to_string(C[1]));
    // The sentinel values show that a false return writes neither output.
    double dL = -7, dU = -8;
    EXPECT_FALSE(st::DurbinWatsonCrit5pct(C[0], C[1], dL, dU));
    EXPECT_EQ(dL, -7);
    EXPECT_EQ(dU, -8);
  }
  double dL = 0, dU = 0;  // n - k = 5 is the smallest the table holds
  // n = 25 with k = 20 is in range, unlike n = 24 with k = 20 above.
  ASSERT_TRUE(st::DurbinWatsonCrit5pct(25, 20, dL, dU));
  EXPECT_GT(dL, 0.0);
  EXPECT_GT(dU, dL);
}

}  // namespace
