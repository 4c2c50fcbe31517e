// k-means, centres by merging, nearest-neighbour searches and estimates.
#include "nmx/math2/clustering.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "nmx/base/progress.h"
#include "nmx/math2/errors.h"
#include "support/message_of.h"
#include "support/tolerance.h"

namespace {

using namespace NMX_math2;
using NMX_matrix::TMatrix;
using NMX_vector::TIntVector;
using NMX_vector::TVector;

// Rows are objects: Rows[i][j] is variable j + 1 of object i + 1.
std::unique_ptr<TMatrix> Objects(const std::vector<std::vector<double>>& Rows) {
  auto M = std::make_unique<TMatrix>();
  M->Resize(static_cast<int>(Rows[0].size()), static_cast<int>(Rows.size()));
  for (std::size_t i = 0; i < Rows.size(); ++i)
    for (std::size_t j = 0; j < Rows[i].size(); ++j)
      M->SetVal(static_cast<int>(j + 1), static_cast<int>(i + 1), Rows[i][j]);
  return M;
}

std::vector<int> Values(const TIntVector& V) {
  return {V.Data().begin(), V.Data().end()};
}

std::string MessageOf(const std::function<void()>& Call) {
  return nmx_test::MessageOf<ENMXMath2Error>(Call, "(nothing raised)");
}

// --- k-means ----------------------------------------------------------------------------------

// Against R's Lloyd iteration from the same seeds (the first three rows):
// Rscript -e 'x <- cbind(c(1.0,1.2,0.8,5.0,5.3,4.9,9.0,9.4,8.7,1.1,5.1,9.2),
//   c(2.0,1.7,2.2,6.0,5.8,6.3,1.0,1.3,0.7,2.4,6.1,0.9)); k <- kmeans(x, centers=x[1:3,],
//   algorithm="Lloyd", iter.max=1000); print(k$tot.withinss, digits=17); print(k$size);
//   print(k$centers, digits=17); print(k$cluster)'
TEST(kMeans, AgainstRsLloyd) {
  const auto XPtr = Objects({{1.0, 2.0},
                             {1.2, 1.7},
                             {0.8, 2.2},
                             {5.0, 6.0},
                             {5.3, 5.8},
                             {4.9, 6.3},
                             {9.0, 1.0},
                             {9.4, 1.3},
                             {8.7, 0.7},
                             {1.1, 2.4},
                             {5.1, 6.1},
                             {9.2, 0.9}});
  const TMatrix& X = *XPtr;
  TMatrix C;
  TIntVector Assign, Sizes;
  const double Before = NMX_nmxbase::ProcStat;
  const double E = kMeansClustering(X, 0, 0, 3, 0, C, Assign, Sizes);
  NMX_EXPECT_REL(E, 1.0275000000000003, 1e-14);
  EXPECT_GT(NMX_nmxbase::ProcStat - Before, 1);
  EXPECT_EQ(Values(Assign), (std::vector<int>{3, 3, 3, 1, 1, 1, 2, 2, 2, 3, 1, 2}));
  EXPECT_EQ(Values(Sizes), (std::vector<int>{4, 4, 4}));
  ASSERT_EQ(C.NrOfColumns(), 2);
  ASSERT_EQ(C.NrOfRows(), 3);
  const double Centres[3][2] = {{5.075, 6.05}, {9.075, 0.975}, {1.025, 2.075}};
  for (int c = 0; c < 3; ++c)
    for (int j = 0; j < 2; ++j) NMX_EXPECT_REL(C.Elem(j + 1, c + 1), Centres[c][j], 1e-14);
}

// Clusters are numbered by decreasing size; K = n puts every object alone at error 0.
TEST(kMeans, NumberingBySizeAndLimits) {
  // A group of 3 and a group of 5; the first row in one, the second in the other.
  const auto XPtr = Objects({{0}, {10}, {0.5}, {10.5}, {1}, {11}, {9.5}, {10.2}});
  const TMatrix& X = *XPtr;
  TMatrix C;
  TIntVector Assign, Sizes;
  kMeansClustering(X, 0, 0, 2, 0, C, Assign, Sizes);
  EXPECT_EQ(Values(Assign), (std::vector<int>{2, 1, 2, 1, 2, 1, 1, 1}));
  EXPECT_EQ(Values(Sizes), (std::vector<int>{5, 3}));
  EXPECT_DOUBLE_EQ(C.Elem(1, 2), 0.5);

  EXPECT_EQ(kMeansClustering(X, 0, 0, 8, 0, C, Assign, Sizes), 0);
  EXPECT_EQ(Values(Sizes), std::vector<int>(8, 1));
  EXPECT_EQ(MessageOf([&] { kMeansClustering(X, 0, 0, 9, 0, C, Assign, Sizes); }),
            "kMeansClustering: number of clusters is greater than number of objects");
  EXPECT_EQ(MessageOf([&] { kMeansClustering(X, 0, 0, 0, C, Assign); }),
            "kMeansClustering: number of clusters must be at least 1");
}

// The caller's ClassAssign may match the seeds' assignment: the first pass still moves the
// centres (otherwise the seeds 0 and 1 would come back with error 181).
TEST(kMeans, FirstPassAlwaysMovesTheCentres) {
  const auto XPtr = Objects({{0}, {1}, {10}, {11}});
  const TMatrix& X = *XPtr;
  TMatrix C;
  TIntVector Assign, Sizes;
  Assign.Resize(4);
  for (int i = 1; i <= 4; ++i) Assign.SetVal(i, i == 1 ? 1 : 2);
  EXPECT_DOUBLE_EQ(kMeansClustering(X, 0, 0, 2, 0, C, Assign, Sizes), 1.0);
  EXPECT_EQ(Values(Sizes), (std::vector<int>{2, 2}));
  EXPECT_EQ(C.Elem(1, 1), 0.5);
  EXPECT_EQ(C.Elem(1, 2), 10.5);
}

// Seeded runs repeat; NaN objects go to cluster 0 and take part in nothing.
TEST(kMeans, SeedsRepeatAndNaNObjectsStayOut) {
  const auto XPtr = Objects({{0}, {1}, {10}, {11}, {std::numeric_limits<double>::quiet_NaN()}});
  const TMatrix& X = *XPtr;
  TMatrix C1, C2;
  TIntVector A1, A2, S1, S2;
  const double E1 = kMeansClustering(X, 0, 0, 2, 7, C1, A1, S1);
  const double E2 = kMeansClustering(X, 0, 0, 2, 7, C2, A2, S2);
  EXPECT_EQ(E1, E2);
  EXPECT_EQ(Values(A1), Values(A2));
  EXPECT_EQ(A1.Elem(5), 0);
  EXPECT_TRUE(std::isfinite(E1));
  EXPECT_EQ(kMeansEstimatedSteps(1, 1, 1), 20);
  EXPECT_EQ(kMeansEstimatedSteps(1000000, 1000000, 3), 20);  // wrapped products stay defined
}

// --- centres by merging -----------------------------------------------------------------------

TEST(FindCenters, MergesNearestPairsAndLeavesTheData) {
  const auto XPtr = Objects({{0, 0}, {1, 0}, {10, 0}, {10, 4}});
  const TMatrix& X = *XPtr;
  TMatrix C;
  C.Resize(2, 4);
  double MeanDist = 0;
  FindCenters(X, 1, 4, 4, C, MeanDist);  // K = rows: the rows themselves
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(C.Elem(1, r), X.Elem(1, r));
  FindCenters(X, 4, 1, 2, C, MeanDist);  // (0,0)+(1,0), then (10,0)+(10,4)
  EXPECT_EQ(C.Elem(1, 1), 0.5);
  EXPECT_EQ(C.Elem(1, 2), 10);
  EXPECT_EQ(C.Elem(2, 2), 2);
  EXPECT_DOUBLE_EQ(MeanDist, std::sqrt(9.5 * 9.5 + 4));
  EXPECT_EQ(X.Elem(2, 4), 4);
  // Pairs farther apart than 1e5 are merged too.
  const auto FarPtr = Objects({{0}, {1e6}, {3e6}});
  const TMatrix& Far = *FarPtr;
  FindCenters(Far, 1, 3, 2, C, MeanDist);
  EXPECT_EQ(C.Elem(1, 1), 0.5e6);
}

// --- neighbours -------------------------------------------------------------------------------

TEST(Neighbours, NearestRowsAndMeanDistances) {
  const auto XPtr = Objects({{0, 0}, {3, 4}, {1, 0}, {0, 2}, {-1, 0}});
  const TMatrix& X = *XPtr;
  TVector P;
  P.Resize(2);
  TMatrix L;
  L.Resize(2, 5);
  FindNearestNeighbors(150, X, 1, 5, P, L, nullptr);  // k cut to the 5 rows
  const int Rows[] = {1, 5, 3, 4, 2};                 // at equal distances the later row first
  const double Dist[] = {0, 1, 1, 2, 5};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(L.Elem(1, i + 1), Rows[i]);
    EXPECT_EQ(L.Elem(2, i + 1), Dist[i]);
  }
  FindNearestNeighbors(2, X, 1, 5, P, L, [](int r) { return -r; });  // the caller's distance
  EXPECT_EQ(L.Elem(1, 1), 5);
  EXPECT_EQ(L.Elem(2, 2), -4);

  TVector M;
  M.Resize(5);
  MeanDistanceKNN(X, 2, 1, 5, M);  // the object itself counts, at distance 0
  EXPECT_EQ(M.Elem(1), 0.5);
  EXPECT_EQ(M.Elem(2), (0 + std::sqrt(13.0)) / 2);
}

TEST(Neighbours, Estimates) {
  // A quadratic surface is reproduced exactly by the local quadratic model.
  std::vector<std::vector<double>> Rows;
  TVector T;
  T.Resize(25);
  const auto f = [](double x, double y) { return 1 + 2 * x - y + 0.5 * x * x + 0.25 * x * y; };
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) {
      Rows.push_back({1.0 * i, 1.0 * j});
      T.SetVal(static_cast<int>(Rows.size()), f(i, j));
    }
  const auto XPtr = Objects(Rows);
  const TMatrix& X = *XPtr;
  TVector P;
  P.Resize(2);
  P.SetVal(1, 2.3);
  P.SetVal(2, 1.6);
  double Est = 0, Dm = 0;
  EstimateByKNN(X, T, 12, kwmBiQuad, 0, P, Est, Dm);
  NMX_EXPECT_REL(Est, f(2.3, 1.6), 1e-12);
  EstimateByKNN(X, T, 1, kwmAverage, 0, P, Est, Dm);  // the nearest row, (2, 2)
  EXPECT_EQ(Est, f(2, 2));
  NMX_EXPECT_REL(Dm, std::sqrt(0.09 + 0.16), 1e-15);
  // Weights so steep that all underflow: the nearest neighbour dominates, no 0/0.
  EstimateByKNN(X, T, 4, kwmGauss, 1e200, P, Est, Dm);
  EXPECT_EQ(Est, f(2, 2));
  EstimateByKNN(X, T, 500, kwmAverage, 0, P, Est, Dm);  // k capped at the 25 rows
  double Mean = 0;
  for (int i = 1; i <= 25; ++i) Mean += T.Elem(i) / 25;
  NMX_EXPECT_REL(Est, Mean, 1e-14);
  EstimateByKNN(X, T, 3, kwmMedian, 0, P, Est, Dm);
  EXPECT_EQ(Est, f(2, 1));  // (2, 2), (2, 1), (3, 2): the middle value
  EstimateByKNN(X, T, 3, kwmLinear, 1e-9, P, Est, Dm);
  EXPECT_EQ(Est, 0);  // no positive weight left
}

}  // namespace
