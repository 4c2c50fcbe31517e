// Agglomerative clustering: the merge order, the six update rules against R, the layout, abort
// and the borrowed distance handler.
#include "nmx/math2/agglomerative.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "nmx/base/progress.h"
#include "nmx/platform/random.h"
#include "support/tolerance.h"

namespace {

using namespace NMX_math2;
using NMX_matrix::TIntMatrix;
using NMX_matrix::TMatrix;
using NMX_vector::TVector;

// Objects become rows and their variables columns: Resize and SetVal take the column first, then
// the row, both counted from 1. So Rows[i][j] lands at column j + 1, row i + 1. Rows must not be
// empty, as Rows[0] sets the width.
void SetObjects(TMatrix& M, const std::vector<std::vector<double>>& Rows) {
  M.Resize(static_cast<int>(Rows[0].size()), static_cast<int>(Rows.size()));
  for (std::size_t i = 0; i < Rows.size(); ++i)
    for (std::size_t j = 0; j < Rows[i].size(); ++j)
      M.SetVal(static_cast<int>(j + 1), static_cast<int>(i + 1), Rows[i][j]);
}

double Sq(double x) {
  return x * x;
}

// Copies the vector's data so a whole result can be compared with EXPECT_EQ against a plain list.
std::vector<double> Values(const TVector& V) {
  return {V.Data().begin(), V.Data().end()};
}

// Outputs of one clustering run. Code is AgglomClustering's return value: 0 on success, and -1
// after an abort in the tests below.
struct TResult {
  TIntMatrix Dendrogram;
  TVector XPos, Distances;
  int Code = 0;
};

// Runs AgglomClustering with no owner object and no borrowed distance handler, so the matrix's own
// distances are used. Feedback is the optional progress callback.
void Cluster(TMatrix& X, NMX_nmxbase::TDistMode Mode, TClusterMethod Method, double Flex,
             TResult& R, const TAgglomFeedback& Feedback = nullptr) {
  R.Code = AgglomClustering(nullptr, X, Mode, Method, Flex, R.Dendrogram, R.XPos, R.Distances,
                            Feedback, nullptr);
}

TEST(AgglomClustering, ThreePointsOnALine) {
  TMatrix X;
  SetObjects(X, {{0}, {1}, {5}});
  TResult R;
  Cluster(X, NMX_nmxbase::dmEuclidean, cmSingleLink, 0, R);
  ASSERT_EQ(R.Code, 0);
  ASSERT_EQ(R.Dendrogram.NrOfColumns(), 3);
  ASSERT_EQ(R.Dendrogram.NrOfRows(), 2);
  // Each dendrogram row is one merge: the two cluster ids joined, then the new id. Leaves keep ids
  // 1 to 3, and the cluster made at step s gets n + s. So {1, 2} becomes 4 at height 1, then {4,
  // 3} becomes 5 at the single-link height min(5 - 0, 5 - 1) = 4.
  const int Rows[2][3] = {{1, 2, 4}, {4, 3, 5}};
  for (int s = 0; s < 2; ++s)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(R.Dendrogram.Elem(c + 1, s + 1), Rows[s][c]);
  EXPECT_EQ(Values(R.Distances), (std::vector<double>{1, 4}));
  // XPos holds a position for each leaf, then one for each new cluster. A cluster sits midway
  // between its two parts: 4 at (2 + 1) / 2 = 1.5, and 5 at (1.5 + 3) / 2 = 2.25.
  EXPECT_EQ(Values(R.XPos), (std::vector<double>{2, 1, 3, 1.5, 2.25}));
}

// The merge heights of every rule against R, on ten points in the plane:
// Rscript -e 'library(cluster); x <- cbind(c(0.0,1.0,5.0,6.2,9.0,9.5,3.1,7.7,2.2,4.4),
//   c(0.0,0.5,1.0,4.0,0.2,3.3,2.8,1.9,4.6,3.7)); d <- dist(x); options(digits=17);
//   for (m in c("single","complete","mcquitty","average")) cat(m, sort(hclust(d, m)$height),
//   "\n"); cat(sort(hclust(d^2, "ward.D")$height), "\n");
//   cat(sort(agnes(x, method="flexible", par.method=0.625)$height), "\n")'
// Our average link is R's "mcquitty" (the mean of the two distances), UPGMA R's "average", Ward
// on squared distances R's "ward.D" on d², the flexible strategy agnes's with alpha = F.
TEST(AgglomClustering, HeightsAgainstR) {
  TMatrix X;
  SetObjects(X, {{0.0, 0.0},
                 {1.0, 0.5},
                 {5.0, 1.0},
                 {6.2, 4.0},
                 {9.0, 0.2},
                 {9.5, 3.3},
                 {3.1, 2.8},
                 {7.7, 1.9},
                 {2.2, 4.6},
                 {4.4, 3.7}});
  struct Case {
    TClusterMethod Method;
    NMX_nmxbase::TDistMode Mode;
    double Flex;
    std::vector<double> Heights;
  };
  // Ward runs on squared Euclidean distances, matching R's ward.D on d², while the other rules use
  // plain distances. Only cmFlexLink reads Flex.
  const Case Cases[] = {
      {cmSingleLink,
       NMX_nmxbase::dmEuclidean,
       0,
       {1.1180339887498949, 1.58113883008419, 1.8248287590894656, 2.0124611797498106,
        2.1400934559032696, 2.2803508501982757, 2.5806975801127883, 2.6172504656604803,
        3.1144823004794873}},
      {cmCompleteLink,
       NMX_nmxbase::dmEuclidean,
       0,
       {1.1180339887498949, 1.58113883008419, 2.1400934559032696, 2.3769728648009423,
        3.1400636936215158, 3.2310988842807027, 4.5607017003965513, 7.3783466982786869,
        10.056838469419702}},
      {cmAvgLink,
       NMX_nmxbase::dmEuclidean,
       0,
       {1.1180339887498949, 1.58113883008419, 2.1400934559032696, 2.1947170222753765,
        2.710207271909896, 3.2310988842807027, 3.467874919614065, 5.1253213792456531,
        6.9250037876064061}},
      {cmUpgma,
       NMX_nmxbase::dmEuclidean,
       0,
       {1.1180339887498949, 1.58113883008419, 2.1400934559032696, 2.1947170222753765,
        2.710207271909896, 3.0645774900132445, 3.2937285968814005, 4.985745201797223,
        6.0615772880261085}},
      {cmWard,
       NMX_nmxbase::dmSqrEuclidean,
       0,
       {1.2500000000000002, 2.5000000000000009, 4.5800000000000001, 5.6333333333333329,
        8.5133333333333301, 10.440000000000001, 16.898666666666664, 63.895142857142865,
        133.30752380952381}},
      {cmFlexLink,
       NMX_nmxbase::dmEuclidean,
       0.625,
       {1.1180339887498949, 1.58113883008419, 2.1400934559032696, 2.348111570323173,
        2.8527357259115522, 3.2310988842807027, 4.0824413261418249, 8.0400545307965743,
        11.713474768157797}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(ClusterMethodID[C.Method]);
    TResult R;
    Cluster(X, C.Mode, C.Method, C.Flex, R);
    ASSERT_EQ(R.Code, 0);
    auto H = Values(R.Distances);
    // Both lists are compared in ascending order, so the check covers the set of heights, not the
    // step at which each one occurs.
    std::sort(H.begin(), H.end());
    for (std::size_t s = 0; s < H.size(); ++s) NMX_EXPECT_REL(H[s], C.Heights[s], 1e-13);
  }
}

// The cached nearest rows make the same merges as a scan of all pairs (the first pair in row
// order on ties): points on a small grid tie often.
TEST(AgglomClustering, SameMergesAsTheAllPairsScan) {
  NMX_platform::SetRandSeed(4242);
  const int n = 40;
  TMatrix X;
  X.Resize(2, n);
  for (int r = 1; r <= n; ++r)
    for (int c = 1; c <= 2; ++c) X.SetVal(c, r, NMX_platform::Random(6));
  for (const TClusterMethod Method :
       {cmSingleLink, cmCompleteLink, cmWard, cmAvgLink, cmFlexLink, cmUpgma}) {
    SCOPED_TRACE(ClusterMethodID[Method]);
    TResult R;
    // Flex is 0.7 for every method, and only the flexible rule uses it, matching F below. All
    // rules, Ward included, run on plain Euclidean distances here.
    Cluster(X, NMX_nmxbase::dmEuclidean, Method, 0.7, R);
    // The scan of all pairs, with the same updates.
    std::vector<std::vector<double>> D(n, std::vector<double>(n));
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        D[i][j] = std::sqrt(Sq(X.Elem(1, i + 1) - X.Elem(1, j + 1)) +
                            Sq(X.Elem(2, i + 1) - X.Elem(2, j + 1)));
    // Id is the dendrogram id of the cluster held in each row, Active marks the rows still
    // standing as clusters, and Size counts the objects in each.
    std::vector<int> Id(n), Active(n, 1);
    std::vector<double> Size(n, 1);
    for (int i = 0; i < n; ++i) Id[i] = i + 1;
    for (int s = 1; s < n; ++s) {
      double Best = std::numeric_limits<double>::max();
      int a = -1, b = -1;
      // The strict < keeps the first minimal pair in row order, the smaller i and then the smaller
      // j. The cached nearest rows must reproduce this tie rule.
      for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
          if (Active[i] && Active[j] && D[i][j] < Best) {
            Best = D[i][j];
            a = i;
            b = j;
          }
      EXPECT_EQ(R.Dendrogram.Elem(1, s), Id[a]);
      EXPECT_EQ(R.Dendrogram.Elem(2, s), Id[b]);
      // Heights are compared exactly, so the kernel's updates must round as these formulas do.
      EXPECT_EQ(R.Distances.Elem(s), Best);
      const double F = 0.7, na = Size[a], nb = Size[b];
      // This is the Lance-Williams update of the distance from each remaining cluster i to the
      // merged one. It uses i's distances to a and b, the merge height Best and the sizes before
      // the merge. For the flexible rule with Da = 1, Db = 2 and Best = 1: (1 + 2) × 0.7 + 1 × (1
      // - 1.4) = 1.7.
      for (int i = 0; i < n; ++i) {
        if (!Active[i] || i == a || i == b) continue;
        const double Da = D[a][i], Db = D[b][i], ni = Size[i];
        double v = 0;
        switch (Method) {
          case cmSingleLink:
            v = std::min(Da, Db);
            break;
          case cmCompleteLink:
            v = std::max(Da, Db);
            break;
          case cmWard:
            v = (Da * (na + ni) + Db * (nb + ni) - Best * ni) / (na + nb + ni);
            break;
          case cmAvgLink:
            v = (Da + Db) / 2;
            break;
          case cmFlexLink:
            v = (Da + Db) * F + Best * (1 - 2 * F);
            break;
          case cmUpgma:
            v = Da * na / (na + nb) + Db * nb / (na + nb);
            break;
        }
        // The merged cluster lives on in row b and row a is retired, so b takes the new id n + s
        // and the combined size.
        D[i][b] = D[b][i] = v;
      }
      Id[b] = n + s;
      Size[b] = na + nb;
      Active[a] = 0;
    }
  }
}

TEST(AgglomClustering, FlexParamAbortAndTheBorrowedHandler) {
  TMatrix X;
  SetObjects(X, {{0}, {1}, {5}, {7}, {12}});
  TResult Low, Half;
  Cluster(X, NMX_nmxbase::dmEuclidean, cmFlexLink, 0.2, Low);  // used as 0.5
  Cluster(X, NMX_nmxbase::dmEuclidean, cmFlexLink, 0.5, Half);
  EXPECT_EQ(Values(Low.Distances), Values(Half.Distances));

  // An abort from the progress callback: -1, everything 0.
  TResult A;
  std::vector<double> Percent;
  // The callback records every percentage and raises the global abort flag once 40 is reached. The
  // recorded list 0, 20, 40 shows that no further report follows the abort.
  Cluster(X, NMX_nmxbase::dmEuclidean, cmSingleLink, 0, A,
          [&](NMX_platform::TObject*, double, double P) {
            Percent.push_back(P);
            if (P >= 40) NMX_nmxbase::AbortMathProc = true;
          });
  // AbortMathProc is global, so it is cleared before the checks; left set, it would abort later
  // runs.
  NMX_nmxbase::AbortMathProc = false;
  EXPECT_EQ(A.Code, -1);
  EXPECT_EQ(Percent, (std::vector<double>{0, 20, 40}));
  // An aborted run still sizes its outputs, 2n - 1 = 9 positions and n - 1 = 4 heights for five
  // objects, but fills them with 0.
  EXPECT_EQ(Values(A.XPos), std::vector<double>(9, 0.0));
  EXPECT_EQ(Values(A.Distances), std::vector<double>(4, 0.0));
  EXPECT_EQ(A.Dendrogram.Elem(3, 1), 0);

  // dmUserDefined asks the handler passed in; DataMat's own handler comes back afterwards.
  bool OwnAsked = false;
  // The matrix's own handler flags any call, so the test can show that the borrowed handler is
  // used instead.
  X.OnCalcDistance = [&](NMX_platform::TObject*, int, int, double& D) {
    OwnAsked = true;
    D = 1;
  };
  TResult U;
  // The borrowed handler gives 10 times the gap between row numbers. The nearest pairs are
  // therefore always neighbouring rows at 10, and every single-link merge is at height 10.
  const int Code = AgglomClustering(
      nullptr, X, NMX_nmxbase::dmUserDefined, cmSingleLink, 0, U.Dendrogram, U.XPos, U.Distances,
      nullptr,
      [](NMX_platform::TObject*, int r1, int r2, double& D) { D = std::abs(r1 - r2) * 10.0; });
  EXPECT_EQ(Code, 0);
  EXPECT_FALSE(OwnAsked);
  EXPECT_EQ(Values(U.Distances), std::vector<double>(4, 10.0));
  // After the call the matrix holds its own handler again, and calling it gives its value 1.
  ASSERT_TRUE(X.OnCalcDistance);
  double D = 0;
  X.OnCalcDistance(nullptr, 1, 2, D);
  EXPECT_EQ(D, 1);

  // No finite distance left: the first two clusters are merged.
  TMatrix N;
  // Every distance from object 1 is NaN, so only the pair 2, 3 compares as smallest.
  SetObjects(N, {{std::numeric_limits<double>::quiet_NaN()}, {1}, {2}});
  TResult R;
  Cluster(N, NMX_nmxbase::dmEuclidean, cmSingleLink, 0, R);
  EXPECT_EQ(R.Code, 0);
  EXPECT_EQ(R.Dendrogram.Elem(1, 1), 2);  // the finite pair first
  // After that only NaN distances remain, and object 1 is joined with cluster 4 at the second
  // step.
  EXPECT_EQ(R.Dendrogram.Elem(1, 2), 1);
  EXPECT_EQ(R.Dendrogram.Elem(2, 2), 4);
}

}  // namespace
