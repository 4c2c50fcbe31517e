// Chi-square tests of tables, Fisher's exact test, the median test, the adjusted Rand index.
#include "nmx/statis/contingency_tests.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/tolerance.h"

namespace {

namespace st = NMX_statis;
using NMX_nmxbase::TInt2DArray;

// T[i][j] with the row sums last in each row and the column sums in a last row.
TInt2DArray WithMargins(const TInt2DArray& Inner) {
  TInt2DArray T = Inner;
  std::vector<int> Sums(Inner[0].size() + 1, 0);
  for (auto& Row : T) {
    int S = 0;
    for (std::size_t j = 0; j < Row.size(); ++j) {
      S += Row[j];
      Sums[j] += Row[j];
    }
    Row.push_back(S);
    Sums.back() += S;
  }
  T.emplace_back(Sums.begin(), Sums.end());
  return T;
}

TEST(ContingencyTests, ChiSquareWithAndWithoutYates) {
  // Rscript: m <- matrix(c(12, 5, 7, 9), 2, byrow=TRUE); chisq.test(m, correct=FALSE);
  //   chisq.test(m, correct=TRUE)
  const TInt2DArray T = WithMargins({{12, 5}, {7, 9}});
  double Chi2 = 0, P = 0;
  EXPECT_EQ(st::Chi2OfContTab(T, Chi2, P), 0);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, Chi2, 2.4305755196815575, 1e-14);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, P, 0.1189892055321448, 1e-13);
  EXPECT_EQ(st::Chi2OfContTabYates(T, Chi2, P), 0);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, Chi2, 1.45599637881468391, 1e-14);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, P, 0.22756821457580992, 1e-13);
  // Rscript: chisq.test(matrix(c(10, 6, 4, 3, 12, 5, 2, 4, 14), 3, byrow=TRUE))
  EXPECT_EQ(st::Chi2OfContTab(WithMargins({{10, 6, 4}, {3, 12, 5}, {2, 4, 14}}), Chi2, P), 0);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, Chi2, 20.240316205533595, 1e-14);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, P, 4.4769489470303632e-04, 1e-13);
}

TEST(ContingencyTests, CodesAndZeroMargins) {
  double Chi2 = -1, P = -1;
  EXPECT_EQ(st::Chi2OfContTab({{1, 1}, {1, 1}}, Chi2, P), -1);
  EXPECT_EQ(Chi2, 0.0);
  EXPECT_EQ(st::Chi2OfContTabYates(WithMargins({{1, 2, 3}, {4, 5, 6}}), Chi2, P), -1);
  // A zero margin: Yates' test reports -2 with the numerator; the plain test skips its cells.
  const TInt2DArray Zero = WithMargins({{0, 4}, {0, 6}});
  EXPECT_EQ(st::Chi2OfContTabYates(Zero, Chi2, P), -2);
  EXPECT_EQ(P, 0.0);
  EXPECT_EQ(Chi2, 0.0);  // N (|ad - bc| - N/2)² with |ad - bc| = 0 shrunk no further than 0
  EXPECT_EQ(st::Chi2OfContTab(Zero, Chi2, P), 0);
  EXPECT_EQ(Chi2, 0.0);
  EXPECT_EQ(P, 1.0);
  // The correction never pushes past independence: a table that fits it exactly gives 0.
  EXPECT_EQ(st::Chi2OfContTabYates(WithMargins({{2, 2}, {3, 3}}), Chi2, P), 0);
  EXPECT_EQ(Chi2, 0.0);
  EXPECT_EQ(P, 1.0);
}

TEST(ContingencyTests, FisherExact) {
  double Lo = 0, Up = 0, Two = 0;
  // Rscript: fisher.test(matrix(c(3, 1, 1, 3), 2))$p.value: 0.48571428571428582; the two
  // tables as likely as the observed one count, although their probabilities are rounded.
  EXPECT_EQ(st::FisherExactTest({{3, 1}, {1, 3}}, Lo, Up, Two), 0);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, Two, 0.48571428571428582, 1e-12);
  // Rscript: m <- matrix(c(12, 5, 7, 9), 2, byrow=TRUE); fisher.test(m)$p.value;
  //   fisher.test(m, alternative="greater")$p.value; ... "less"
  // The smallest margin is that of column 2 (5 + 9): the table runs along T01, so PLower is
  // R's "greater" (T00 at least as large) and PUpper its "less".
  EXPECT_EQ(st::FisherExactTest({{12, 5}, {7, 9}}, Lo, Up, Two), 0);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, Two, 0.16632006577356481, 1e-12);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, Lo, 0.11367380825716163, 1e-12);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, Up, 0.97278188862557968, 1e-12);
  EXPECT_EQ(st::FisherExactTest({{1, 2, 3}, {4, 5, 6}}, Lo, Up, Two), -1);
  EXPECT_EQ(st::FisherExactTest({{600, 1}, {1, 600}}, Lo, Up, Two), -2);
  EXPECT_EQ(st::FisherExactTest({{600, -1}, {1, 600}}, Lo, Up, Two), -3);
  EXPECT_EQ(Two, 0.0);
}

TEST(ContingencyTests, MedianTest) {
  // The common median is 5.5: above it X has 1 of 6 values, Y 4 of 4, the table [[1, 5],
  // [4, 0]]. Rscript: m <- matrix(c(1, 5, 4, 0), 2, byrow=TRUE); chisq.test(m,
  //   correct=FALSE); chisq.test(m); fisher.test(m)$p.value
  double Chi2 = 0, P = 0, Chi2Y = 0, PY = 0, PF = 0;
  EXPECT_EQ(st::MedianTest({1, 2, 3, 4, 5, 9}, {6, 7, 8, 10}, Chi2, P, Chi2Y, PY, PF), 0);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, Chi2, 6.6666666666666661, 1e-14);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, P, 0.0098232745075192487, 1e-13);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, Chi2Y, 3.75, 1e-14);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, PY, 0.0528075114161133674, 1e-13);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, PF, 0.0476190476190476095, 1e-12);
  // Nothing above the median: a margin of 0 stops Yates' test.
  EXPECT_EQ(st::MedianTest({5, 5}, {5, 5, 5}, Chi2, P, Chi2Y, PY, PF), -2);
  EXPECT_EQ(Chi2Y, 0.0);
  EXPECT_EQ(st::MedianTest({}, {1}, Chi2, P, Chi2Y, PY, PF), -1);
  EXPECT_EQ(PF, -1.0);
}

TEST(ContingencyTests, AdjustedRandIndex) {
  // Identical partitions agree perfectly; so do the degenerate ones.
  EXPECT_DOUBLE_EQ(st::AdjustedRandIx(WithMargins({{3, 0}, {0, 2}})), 1.0);
  EXPECT_EQ(st::AdjustedRandIx(WithMargins({{5}})), 1.0);
  EXPECT_EQ(st::AdjustedRandIx(WithMargins({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}})), 1.0);
  // By hand: [[2, 1], [0, 2]]: A = 1 + 1 = 2, B1 = C(2,2) + C(3,2) = 4, B2 = C(3,2) + C(2,2) =
  // 4, E = 16/10, index (2 - 1.6)/(4 - 1.6) = 1/6.
  EXPECT_DOUBLE_EQ(st::AdjustedRandIx(WithMargins({{2, 1}, {0, 2}})), 1.0 / 6.0);
  EXPECT_TRUE(std::isnan(st::AdjustedRandIx({{1, 2}})));
}

}  // namespace
