// The sign test, the runs tests, Wilcoxon's signed-rank test with its table, Friedman's test.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "nmx/base/bitfld.h"
#include "nmx/matrix/matrix.h"
#include "nmx/statis/rank_tests.h"
#include "nmx/statis/runs_tests.h"
#include "statis/wilcoxon_table.h"

namespace {

using NMX_nmxbase::TBoolArray;
using NMX_nmxbase::TDoubleArray;
using namespace NMX_statis;

TEST(BinomSignTest, PointProbabilityAndCodes) {
  EXPECT_DOUBLE_EQ(BinomSignTest({true, true, false}, 0.5), 3.0 / 8.0);
  // p^1100 underflows; the logarithms do not. Rscript -e 'print(dbinom(1100,2200,0.5), digits=17)'
  TBoolArray Half(2200, false);
  for (int i = 0; i < 1100; ++i) Half[static_cast<std::size_t>(2 * i)] = true;
  EXPECT_NEAR(BinomSignTest(Half, 0.5), 0.017009023039939744, 1e-9 * 0.017);
  EXPECT_EQ(BinomSignTest({true, false}, 0.5), -1);
  EXPECT_EQ(BinomSignTest({true, false, true}, 1.5), -2);
  EXPECT_EQ(BinomSignTest({true, false, true}, NAN), -2);
  EXPECT_EQ(BinomSignTest({true, false, true}, 0.0), -3);
  EXPECT_EQ(BinomSignTest({true, false, true}, 1.0), -3);
  EXPECT_DOUBLE_EQ(BinomSignTest({false, false, false}, 0.0), 1.0);  // 0^0 = 1
}

TEST(ExactRunsTest, MatchesExactRationalSums) {
  // /usr/bin/python3: Fraction(Σ counts of arrangements with r runs, r = 2..R, comb(n1 + n2,
  // n1)) with math.comb, converted to double; (30, 40) and beyond pass 64 bits.
  struct Case {
    int n1, n2, R;
    double P, Tol;
  };
  const Case Cases[] = {
      {2, 2, 2, 0x1.5555555555555p-2, 0},        {7, 5, 4, 0x1.364d9364d9365p-4, 0},
      {17, 17, 12, 0x1.bdf1088d91c00p-6, 0},     {17, 17, 18, 0x1.24575a133369ap-1, 0},
      {25, 25, 20, 0x1.da46a20b32fa1p-5, 0},     {30, 40, 30, 0x1.ea4c88209e6b6p-4, 1e-11},
      {60, 70, 55, 0x1.2a2c3b2b8d999p-5, 1e-11}, {200, 300, 230, 0x1.4e79198a6f1d4p-3, 1e-11},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.n1 << ", " << C.n2 << ", " << C.R);
    if (C.Tol == 0) {
      EXPECT_EQ(ExactRunsTest(C.n1, C.n2, C.R), C.P);
    } else {
      EXPECT_NEAR(ExactRunsTest(C.n1, C.n2, C.R), C.P, C.Tol * C.P);
    }
  }
  EXPECT_EQ(ExactRunsTest(5, 5, 1), 0.0);
  EXPECT_EQ(ExactRunsTest(5, 5, 10), 1.0);
  EXPECT_EQ(ExactRunsTest(0, 5, 1), 1.0);
  EXPECT_EQ(ExactRunsTest(-1, 5, 3), 0.0);
}

TEST(RunsTest, ExactAndNormalPaths) {
  double Prob = -9;
  EXPECT_FALSE(RunsTest(TBoolArray{true, true, false, false}, Prob));
  EXPECT_DOUBLE_EQ(Prob, 2.0 / 6.0);

  // The bit field reads bits 0..Size(): the same sequence as the array.
  NMX_dstruct::TBitFld Bits;
  Bits.SetSize(3);
  Bits.SetBit(0, true);
  Bits.SetBit(1, true);
  double BitProb = -9;
  RunsTest(Bits, BitProb);
  EXPECT_EQ(BitProb, Prob);

  // 30 of each kind in 22 runs: the normal approximation.
  // /usr/bin/python3: norm.sf(abs((22 - mu)/s)) with mu = 31, s² = 2·900·1740/(3600·59)
  TBoolArray Seq;
  for (int r = 0; r < 22; ++r) {
    const int Len = r < 16 ? 3 : 2;  // 16·3 + 6·2 = 60 elements, 11 runs of each kind
    for (int i = 0; i < Len; ++i) Seq.push_back(r % 2 == 0);
  }
  ASSERT_EQ(Seq.size(), 60u);
  EXPECT_TRUE(RunsTest(Seq, Prob));
  EXPECT_NEAR(Prob, 0.009545812458427413, 1e-14);

  // One kind only: one run is all that can happen, whatever the length.
  EXPECT_FALSE(RunsTest(TBoolArray(40, true), Prob));
  EXPECT_EQ(Prob, 1.0);
  EXPECT_FALSE(RunsTest(TBoolArray(), Prob));
}

TEST(RunsTestSerial, RunsAroundTheMedian) {
  double Prob = 0;
  // The median by selection is the element of rank Round(3) = 3 of six, 4: (F F F F T T).
  EXPECT_FALSE(RunsTestSerial(TDoubleArray{1, 2, 3, 4, 5, 6}, Prob));
  EXPECT_DOUBLE_EQ(Prob, ExactRunsTest(2, 4, 2));
  NMX_vector::TVector V(nullptr);
  V.Resize(6);
  for (int i = 1; i <= 6; ++i) V.SetVal(i, i % 2);  // 1 0 1 0 1 0: Q2 = 0.5, six runs
  RunsTestSerial(&V, Prob);
  EXPECT_DOUBLE_EQ(Prob, 1.0);
  EXPECT_FALSE(RunsTestSerial(TDoubleArray{}, Prob));
  EXPECT_EQ(Prob, -1);
  EXPECT_FALSE(RunsTestSerial(nullptr, Prob));
  EXPECT_EQ(Prob, -1);
}

TEST(WilcoxonTable, FollowsItsRule) {
  // R 4.2.2, the largest t with 2·P(W <= t) <= a:
  // Rscript -e 'for (n in c(8,9,10,11,20,37,50,73,100)) cat(n, sapply(c(.1,.05,.02,.01,.001),
  //   function(a) { t <- qsignrank(a/2, n); if (psignrank(t, n) > a/2) t <- t - 1; max(t, 0) }),
  //   "\n")'
  const int Rows[][6] = {
      {8, 5, 3, 1, 0, 0},
      {9, 8, 5, 3, 1, 0},
      {10, 10, 8, 5, 3, 0},
      {11, 13, 10, 7, 5, 0},
      {20, 60, 52, 43, 37, 21},
      {37, 241, 221, 198, 182, 140},
      {50, 466, 434, 397, 373, 304},
      {73, 1050, 994, 928, 884, 761},
      {100, 2045, 1955, 1850, 1779, 1578},
  };
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row[0]);
    for (int j = 0; j < 5; ++j) EXPECT_EQ(detail::WilcoxonSRTable(Row[0], j), Row[j + 1]);
  }
  EXPECT_EQ(detail::WilcoxonSRTable(7, 0), -1);
  EXPECT_EQ(detail::WilcoxonSRTable(101, 0), -1);
}

TEST(WilcoxonSRQuantile, ParabolaNormalApproximationAndRange) {
  // The parabola passes near the table, not through it:
  // /usr/bin/python3: numpy.polyval(numpy.polyfit(log([.1, .05, .02, .01, .001][:k]), T, 2),
  //   log(a)) with the table row T of n: n = 10, a = .05: 7.907; n = 20, a = .05: 52.195;
  //   n = 100, a = .05: 1956.656; n = 100, a = .03: 1896.259.
  EXPECT_EQ(WilcoxonSRQuantile(10, 0.05, true), 8);
  EXPECT_EQ(WilcoxonSRQuantile(20, 0.05, true), 52);
  EXPECT_EQ(WilcoxonSRQuantile(100, 0.05, true), 1957);
  EXPECT_EQ(WilcoxonSRQuantile(100, 0.03, true), 1896);
  EXPECT_EQ(WilcoxonSRQuantile(100, 0.025, false), WilcoxonSRQuantile(100, 0.05, true));
  EXPECT_EQ(WilcoxonSRQuantile(7, 0.05, true), -1);
  EXPECT_EQ(WilcoxonSRQuantile(10, 0.3, true), -1);
  EXPECT_EQ(WilcoxonSRQuantile(10, 0.0001, true), -1);
  EXPECT_EQ(WilcoxonSRQuantile(1000001, 0.05, true), -1);
  // n(n + 1)/4 - z·√(n(n + 1)(2n + 1)/24), z = norm.isf(0.025) (SciPy): 232344.64 for n = 1000;
  // 2147457461.7 for n = 92829 and 2147503765.7 for n = 92830 at z = norm.isf(0.2).
  EXPECT_EQ(WilcoxonSRQuantile(1000, 0.05, true), 232345);
  // n(n + 1)(2n + 1) passes 32 bits from n = 1291; the value itself passes them at 92,830.
  EXPECT_GT(WilcoxonSRQuantile(5000, 0.05, true), 0);
  EXPECT_EQ(WilcoxonSRQuantile(92829, 0.2, false), 2147457462);
  EXPECT_EQ(WilcoxonSRQuantile(92830, 0.2, false), -1);
}

TEST(WilcoxonSignedRankTest, AgainstR) {
  // Rscript -e 'x <- c(1.83,0.50,1.62,2.48,1.68,1.88,1.55,3.06,1.30,2.01,1.27);
  //   y <- c(0.878,0.647,0.598,2.05,1.06,1.29,1.06,3.14,1.29,1.63,1.27);
  //   print(wilcox.test(x, y, paired=TRUE, exact=FALSE)$statistic);
  //   d <- x - y; print(quantile(d[d != 0], 0.5, type=6))'   V = 50, median 0.46
  const TDoubleArray X{1.83, 0.50, 1.62, 2.48, 1.68, 1.88, 1.55, 3.06, 1.30, 2.01, 1.27};
  const TDoubleArray Y{0.878, 0.647, 0.598, 2.05, 1.06, 1.29, 1.06, 3.14, 1.29, 1.63, 1.27};
  double Median = 0, RankSum = 0, Lo = 0, Hi = 0;
  ASSERT_EQ(WilcoxonSignedRankTest(X, Y, 0.05, false, Median, RankSum, Lo, Hi), 0);
  EXPECT_EQ(RankSum, 50.0);
  EXPECT_NEAR(Median, 0.46, 1e-12);
  EXPECT_EQ(Lo, 8.0);  // ten non-zero differences
  EXPECT_EQ(Hi, 55.0 - 8.0);

  // The smallest non-zero |difference| has rank 1; one positive difference of rank 1.
  TDoubleArray A(9, 0.0), B(9, 0.0);
  for (int i = 0; i < 9; ++i) B[static_cast<std::size_t>(i)] = i + 1.0;
  A[0] = 1.5;  // difference 0.5 against 1, 2 .. 9 negative
  WilcoxonSignedRankTest(A, B, 0.05, false, Median, RankSum, Lo, Hi);
  EXPECT_EQ(RankSum, 1.0);

  struct Bad {
    TDoubleArray X, Y;
    double alpha;
    int Code;
  };
  const Bad Cases[] = {{TDoubleArray(7, 1.0), TDoubleArray(7, 2.0), 0.05, -1},
                       {TDoubleArray(8, 1.0), TDoubleArray(9, 2.0), 0.05, -2},
                       {TDoubleArray(7, 1.0), TDoubleArray(9, 2.0), 0.0, -3},
                       {TDoubleArray(8, 1.0), TDoubleArray(8, 2.0), 1.5, -3}};
  for (const Bad& C : Cases) {
    SCOPED_TRACE(C.Code);
    Median = RankSum = Lo = Hi = 7;
    EXPECT_EQ(WilcoxonSignedRankTest(C.X, C.Y, C.alpha, true, Median, RankSum, Lo, Hi), C.Code);
    EXPECT_EQ(Median + RankSum + Lo + Hi, 0.0);
  }
  // Fewer than 8 non-zero differences: no critical value.
  WilcoxonSignedRankTest(TDoubleArray(8, 1.0), TDoubleArray(8, 1.0), 0.05, true, Median, RankSum,
                         Lo, Hi);
  EXPECT_EQ(Lo, -1);
  EXPECT_EQ(Hi, -1);
}

void Blocks(NMX_matrix::TMatrix& M, int k, const std::vector<double>& RowMajor) {
  const int n = static_cast<int>(RowMajor.size()) / k;
  M.Resize(k, n);
  for (int r = 1; r <= n; ++r) {
    for (int c = 1; c <= k; ++c)
      M.SetVal(c, r, RowMajor[static_cast<std::size_t>((r - 1) * k + c - 1)]);
  }
}

TEST(FriedmanTest, AgainstRWithAndWithoutTies) {
  // Rscript -e 'm <- matrix(c(...), ncol=3, byrow=TRUE); f <- friedman.test(m);
  //   print(f$statistic, digits=17); print(f$p.value, digits=17)'
  double Chi2 = 0;
  NMX_matrix::TMatrix Tied(nullptr), Untied(nullptr), M(nullptr);
  Blocks(Tied, 3, {5.40, 5.50, 5.55, 5.85, 5.70, 5.70, 5.20, 5.60, 5.50, 5.55, 5.50, 5.55,
                   5.90, 5.85, 5.80, 5.45, 5.55, 5.60, 5.40, 5.40, 5.35, 5.45, 5.50, 5.35});
  EXPECT_NEAR(FriedmanTest(Tied, Chi2), 0.87115876958926874, 1e-13);
  EXPECT_NEAR(Chi2, 0.27586206896551724, 1e-13);
  Blocks(Untied, 4, {1, 2, 3, 4, 2, 1, 4, 3, 1, 3, 2, 4, 1, 2, 4, 3, 2, 1, 3, 4});
  EXPECT_NEAR(FriedmanTest(Untied, Chi2), 0.016940373522533882, 1e-13);
  EXPECT_NEAR(Chi2, 10.2, 1e-12);

  Blocks(M, 2, {1, 2, 3, 4});
  EXPECT_EQ(FriedmanTest(M, Chi2), -1);
  NMX_matrix::TMatrix NoRows(nullptr);
  NoRows.Resize(3, 0);
  EXPECT_EQ(FriedmanTest(NoRows, Chi2), -1);
  Blocks(M, 3, {1, 1, 1, 2, 2, 2});
  EXPECT_EQ(FriedmanTest(M, Chi2), 1.0);
  EXPECT_EQ(Chi2, 0.0);
}

}  // namespace
