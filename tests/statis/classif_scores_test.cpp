/*
 * Tests the free functions that score a two-class result from its counts (accuracy, Matthews
 * correlation and informedness, each passed tp, fp, tn, fn) and the extraction of those counts
 * from a square confusion matrix. The matrix can be a 1-based TIntMatrix or a 0-based nested
 * array. The cases cover empty and perfect counts, totals beyond 2^31 in 64-bit counts, and the
 * error codes for bad shapes or class indexes.
 */
#include "nmx/statis/classif_scores.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "nmx/matrix/intmatrix.h"

namespace {

using NMX_statis::CFAccuracy;
using NMX_statis::CFInformedness;
using NMX_statis::CFMatthewsCorr;
using NMX_statis::ExtractClassifPerformance;

TEST(ClassifScores, EmptyAndPerfectCounts) {
  EXPECT_EQ(CFAccuracy(0, 0, 0, 0), 0.0);
  EXPECT_EQ(CFMatthewsCorr(5, 0, 5, 0), 1.0);
  EXPECT_EQ(CFMatthewsCorr(0, 5, 0, 5), -1.0);
  EXPECT_EQ(CFMatthewsCorr(5, 5, 0, 0), 0.0);  // no negatives predicted: the root is 0
  // With no counts at all, informedness gives its lowest value, -1, while accuracy above gives 0.
  EXPECT_EQ(CFInformedness(0, 0, 0, 0), -1.0);
  EXPECT_EQ(CFInformedness(3, 0, 4, 0), 1.0);
}

TEST(ClassifScores, LargeCountsDoNotWrap) {
  // 1e9 + 5e8 + 9e8 + 3e8 passes 2^31.
  EXPECT_DOUBLE_EQ(CFAccuracy(1000000000, 500000000, 900000000, 300000000), 1.9 / 2.7);
  // Informedness is tp/(tp + fn) + tn/(tn + fp) - 1, here 1e9/1.3e9 + 9e8/1.4e9 - 1.
  EXPECT_DOUBLE_EQ(CFInformedness(1000000000, 500000000, 900000000, 300000000),
                   1.0 / 1.3 + 0.9 / 1.4 - 1.0);
  // Rscript -e 'print((1e9*9e8 - 5e8*3e8)/sqrt(1.5e9*1.3e9*1.4e9*1.2e9), digits=10)'
  EXPECT_NEAR(CFMatthewsCorr(1000000000, 500000000, 900000000, 300000000), 0.4143709651, 1e-10);
}

TEST(ClassifScores, ExtractFromMatrixAndArray) {
  // Cell [c, r]: the objects of true class r assigned to class c.
  NMX_matrix::TIntMatrix M(nullptr);
  M.Resize(2, 2);
  M.SetVal(1, 1, 5);
  M.SetVal(2, 2, 3);
  M.SetVal(1, 2, 1);
  M.SetVal(2, 1, 2);
  std::int64_t tp = -9, fp = -9, tn = -9, fn = -9;
  // Class 1 is the positive class. tp is cell [1, 1], fp the true class 2 put in class 1, fn the
  // reverse, and tn cell [2, 2].
  ASSERT_EQ(ExtractClassifPerformance(1, M, tp, fp, tn, fn), 0);
  EXPECT_EQ(tp, 5);
  EXPECT_EQ(fp, 1);
  EXPECT_EQ(fn, 2);
  EXPECT_EQ(tn, 3);

  // The array form of the same matrix, A[c - 1][r - 1].
  const NMX_nmxbase::TInt2DArray A{{5, 1}, {2, 3}};
  ASSERT_EQ(ExtractClassifPerformance(0, A, tp, fp, tn, fn), 0);
  EXPECT_EQ(tp, 5);
  EXPECT_EQ(fp, 1);
  EXPECT_EQ(fn, 2);
  EXPECT_EQ(tn, 3);

  const NMX_nmxbase::TInt2DArray Big{{1000000000, 500000000}, {300000000, 900000000}};
  // Index 1 of the array form selects the second class; the four counts sum to 2.7e9, beyond the
  // range of a 32-bit int.
  ASSERT_EQ(ExtractClassifPerformance(1, Big, tp, fp, tn, fn), 0);
  EXPECT_EQ(tp + fp + tn + fn, 2700000000LL);
}

TEST(ClassifScores, ExtractRejectsBadShapesAndLeavesOutputs) {
  NMX_matrix::TIntMatrix M(nullptr);
  M.Resize(3, 2);
  std::int64_t tp = 7, fp = 7, tn = 7, fn = 7;
  EXPECT_EQ(ExtractClassifPerformance(1, M, tp, fp, tn, fn), -1);
  // An index outside the matrix gives -2 even though the non-square shape alone gives -1.
  EXPECT_EQ(ExtractClassifPerformance(4, M, tp, fp, tn, fn), -2);
  EXPECT_EQ(ExtractClassifPerformance(0, M, tp, fp, tn, fn), -2);
  EXPECT_EQ(ExtractClassifPerformance(0, NMX_nmxbase::TInt2DArray{}, tp, fp, tn, fn), -2);
  EXPECT_EQ(ExtractClassifPerformance(0, NMX_nmxbase::TInt2DArray{{1, 2}, {3}}, tp, fp, tn, fn),
            -1);
  EXPECT_EQ(ExtractClassifPerformance(2, NMX_nmxbase::TInt2DArray{{1, 2}, {3, 4}}, tp, fp, tn, fn),
            -2);
  // Every failing call left all four outputs at 7.
  EXPECT_EQ(tp + fp + tn + fn, 28);
}

}  // namespace
