// k-means, centres by merging, and the nearest-neighbour searches and estimates.
#include "nmx/math2/clustering.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "math1/comb_sort.h"
#include "math1/nearest.h"
#include "math1/order_stats.h"
#include "math2/store.h"
#include "math2/svd.h"
#include "nmx/base/constants.h"
#include "nmx/base/progress.h"
#include "nmx/math1/norms.h"
#include "nmx/math1/sort.h"
#include "nmx/math2/errors.h"
#include "nmx/platform/random.h"

namespace NMX_math2 {

using NMX_matrix::TMatrix;
using NMX_vector::TIntVector;
using NMX_vector::TVector;
using Size = std::size_t;

namespace {

// Rows First..Last (1-based) of M, row after row: object i at [(i - First)·p, (i - First + 1)·p).
std::vector<double> RowsOf(const TMatrix& M, int First, int Last) {
  // p is the number of variables and m the number of objects in the range. Each column is fetched
  // once and spread over the rows with stride p. Example: First = 3, Last = 5, p = 2 gives m = 3,
  // and object row 4 lands in X[2..3].
  const Size p = static_cast<Size>(M.NrOfColumns()), m = static_cast<Size>(Last - First + 1);
  std::vector<double> X(m * p);
  for (Size c = 0; c < p; ++c) {
    const auto Col = M.Column(static_cast<int>(c + 1));
    for (Size i = 0; i < m; ++i) X[i * p + c] = Col[static_cast<Size>(First - 1) + i];
  }
  return X;
}

// A view of object i in a row-major buffer holding p values per object, without copying; X must
// outlive the span. Both the data copy and the centre buffer C are read through this.
std::span<const double> Row(const std::vector<double>& X, Size p, Size i) {
  return std::span<const double>(X).subspan(i * p, p);
}

// Clamps a row range into 1..n and orders it.
void ClampRows(int& Low, int& High, int n) {
  // Example: Low = 0, High = 12, n = 10 gives 1..10. Low = 8, High = 3 gives 3..8.
  Low = std::clamp(Low, 1, n);
  High = std::clamp(High, 1, n);
  if (Low > High) std::swap(Low, High);
}

// Every kMeansClustering error goes through here, so each message carries the same prefix. Being
// [[noreturn]], callers need no return after it.
[[noreturn]] void Fail(const char* Text) {
  std::string Msg = "kMeansClustering: ";
  Msg += Text;
  throw ENMXMath2Error(Msg);
}

// The k smallest distances with their row numbers, nearest first: the sorted insertion of the
// library's kernels, the row number placed where the distance went.
struct TNearest {
  // Dist starts full of uc_MaxReal, so any real distance displaces a placeholder. Slots never
  // filled keep row 0 and that maximum.
  std::vector<double> Dist;
  std::vector<std::int32_t> Rows;
  explicit TNearest(Size Capacity) : Dist(Capacity, NMX_univconst::uc_MaxReal), Rows(Capacity, 0) {}
  void Offer(double d, int r) {
    // Rows is shifted at the same position as Dist, so entry i of both arrays describes the same
    // neighbour. A negative position leaves Rows untouched, keeping the two aligned.
    const int At = NMX_math1::SortIntoArray(std::span<double>(Dist), d, true, true);
    if (At >= 0) NMX_math1::InsertIntoArray(std::span<std::int32_t>(Rows), r, At);
  }
};

}  // namespace

// The two unnamed int parameters are not read. Results go into Centers, ClassAssign and ClassSizes
// before the iteration-limit error is thrown, so a caller catching it still gets the last state.
// An abort returns 0 and writes none of them.
double kMeansClustering(const TMatrix& InData, int, int, int NumClusters, int RandSeed,
                        TMatrix& Centers, TIntVector& ClassAssign, TIntVector& ClassSizes) {
  const int n = InData.NrOfRows(), K = NumClusters;
  // The order of the checks matters for n = 0 and K = 0: the first passes (0 > 0 is false), so the
  // second reports the error.
  if (K > n) Fail("number of clusters is greater than number of objects");
  if (K < 1) Fail("number of clusters must be at least 1");
  const Size p = static_cast<Size>(InData.NrOfColumns()), Kz = static_cast<Size>(K),
             nz = static_cast<Size>(n);
  const std::vector<double> X = RowsOf(InData, 1, n);

  std::vector<std::int32_t> Assign(nz);
  for (Size i = 0; i < nz; ++i)
    Assign[i] = ClassAssign.NrOfElem() == n ? ClassAssign.Elem(static_cast<int>(i + 1)) : 0;
  std::vector<double> C(Kz * p);  // centre c at [c·p, (c + 1)·p)
  // With RandSeed > 0 the generator is seeded and each seed centre copies a randomly drawn object,
  // Random(n) serving as a 0-based object index. Otherwise the first K objects are the seeds, so
  // the result is repeatable.
  if (RandSeed > 0) NMX_platform::SetRandSeed(static_cast<std::uint64_t>(RandSeed));
  for (Size c = 0; c < Kz; ++c) {
    const Size Obj = RandSeed > 0 ? static_cast<Size>(NMX_platform::Random(n)) : c;
    std::copy_n(X.begin() + static_cast<std::ptrdiff_t>(Obj * p), p,
                C.begin() + static_cast<std::ptrdiff_t>(c * p));
  }

  // Next receives each pass's new labels. Sizes counts members per centre. CT holds the transposed
  // centres. Work is scratch space for NearestCentres.
  std::vector<std::int32_t> Sizes(Kz, 0), Next(nz);
  std::vector<double> CT(p * Kz), Work(2 * Kz);
  bool Changed = true;
  // The loop runs at most 1001 passes and leaves early once a pass after the first leaves every
  // label unchanged.
  for (int Pass = 1; Pass <= 1001; ++Pass) {
    NMX_nmxbase::StepProgress();
    // Centres variable by variable, so that the distances to all of them run side by side.
    for (Size c = 0; c < Kz; ++c)
      for (Size j = 0; j < p; ++j) CT[j * Kz + c] = C[c * p + j];
    // Next gets, per object, the 1-based number of its nearest centre, as the recomputation below
    // reads it (label 0 is skipped, and labels above 0 index centre label - 1).
    NMX_math1::detail::NearestCentres(X, p, CT, Kz, Next, Work);
    Changed = Next != Assign;
    // After the swap Assign holds the new labels, and Next holds the old ones as a buffer for the
    // next pass.
    Assign.swap(Next);
    // The first pass always counts as a change: the caller's ClassAssign may have matched the
    // seeds' assignment by chance, which would leave the seeds as the result.
    const bool Moved = Changed || Pass == 1;
    if (Moved) {
      std::fill(Sizes.begin(), Sizes.end(), 0);
      // Centres are rebuilt as the means of their members. A centre that gets no member keeps the
      // zeros written here.
      std::fill(C.begin(), C.end(), 0.0);
      for (Size i = 0; i < nz; ++i) {
        if (Assign[i] == 0) continue;
        const Size c = static_cast<Size>(Assign[i] - 1);
        ++Sizes[c];
        for (Size j = 0; j < p; ++j) C[c * p + j] += X[i * p + j];
      }
      for (Size c = 0; c < Kz; ++c)
        if (Sizes[c] > 0)
          for (Size j = 0; j < p; ++j) C[c * p + j] /= Sizes[c];
    }
    // The abort flag is checked once per pass; the outputs are left as the caller passed them.
    if (NMX_nmxbase::AbortMathProc) return 0;
    // The loop breaks only when labels did not move, so the centres kept are the means of exactly
    // the final labels.
    if (!Moved) break;
  }

  // The returned error is the sum of squared distances from each labelled object to its own
  // centre; objects labelled 0 add nothing.
  double Error = 0;
  for (Size i = 0; i < nz; ++i)
    if (Assign[i] > 0)
      Error +=
          NMX_math1::SquaredDistance(Row(X, p, i), Row(C, p, static_cast<Size>(Assign[i] - 1)));

  // Renumber by decreasing size with the comb sort the integer matrix's SortRows uses.
  std::vector<std::int32_t> Old(Kz);
  // Old starts as the identity. The swap callback mirrors every swap the comb sort makes in Sizes,
  // so afterwards Old[c] is the former number of the cluster now at position c.
  for (Size c = 0; c < Kz; ++c) Old[c] = static_cast<std::int32_t>(c + 1);
  NMX_math1::detail::CombSortAnnounced<std::int32_t>(
      [&](Size I) -> std::int32_t& { return Sizes[I]; }, Kz, false, Kz - 1,
      [&](Size I, Size J) {
        std::swap(Old[I], Old[J]);
        return true;
      });
  // NewOf inverts Old; slot 0 stays 0, so unlabelled objects keep label 0. Example: Sizes (2, 5,
  // 3) sorts to (5, 3, 2) with Old = (2, 3, 1), giving NewOf[2] = 1, NewOf[3] = 2, NewOf[1] = 3.
  std::vector<std::int32_t> NewOf(Kz + 1, 0);
  for (Size c = 0; c < Kz; ++c) NewOf[static_cast<Size>(Old[c])] = static_cast<std::int32_t>(c + 1);
  for (auto& a : Assign) a = NewOf[static_cast<Size>(a)];
  std::vector<double> Cells(p * Kz);  // column-major for the matrix
  for (Size c = 0; c < Kz; ++c)
    for (Size j = 0; j < p; ++j) Cells[j * Kz + c] = C[static_cast<Size>(Old[c] - 1) * p + j];
  detail::StoreCells(Centers, Cells, static_cast<int>(p), K);
  detail::StoreVector(ClassAssign, Assign);
  detail::StoreVector(ClassSizes, Sizes);
  // Changed comes from the last pass run. It can only still be true here after all 1001 passes.
  if (Changed) Fail("max. number of iterations exceeded");
  return Error;
}

// RandSeed 0 makes the first K rows the seeds. The class sizes are computed but discarded.
double kMeansClustering(const TMatrix& InData, int a, int b, int NumClusters, TMatrix& Centers,
                        TIntVector& ClassAssign) {
  TIntVector Sizes;
  return kMeansClustering(InData, a, b, NumClusters, 0, Centers, ClassAssign, Sizes);
}

int kMeansEstimatedSteps(int p, int q, int r) {
  const auto Mul = [](int a, int b) {
    // The product is taken in unsigned 32-bit arithmetic, so overflow wraps instead of being
    // undefined. It is then read back as signed, and a wrapped negative value feeds a NaN into the
    // sqrt below.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
  };
  const double v = std::nearbyint(0.18232 * std::sqrt(Mul(p, q)) - 108 - 0.00092427 * p -
                                  0.00017557 * Mul(p, r) + 0.38775 * std::sqrt(Mul(p, r)));
  if (!(v > 20)) return 20;  // also for the NaN of a negative (wrapped) product
  // The result is capped at the largest int, so the double-to-int conversion stays in range.
  return v >= 2147483647.0 ? 2147483647 : static_cast<int>(v);
}

void FindCenters(const TMatrix& DataMat, int LowRow, int HighRow, int NumCenters, TMatrix& Centers,
                 double& MeanDist) {
  // NumCenters below 1 leaves Centers and MeanDist untouched.
  if (NumCenters < 1) return;
  ClampRows(LowRow, HighRow, DataMat.NrOfRows());
  const Size p = static_cast<Size>(DataMat.NrOfColumns()), K = static_cast<Size>(NumCenters);
  std::vector<double> X = RowsOf(DataMat, LowRow, HighRow);  // DataMat itself stays as it is
  // Agglomerative reduction: the nearest pair of active points is repeatedly merged into their
  // weighted mean until K remain. w[i] counts the original rows that point i stands for.
  Size Active = static_cast<Size>(HighRow - LowRow + 1);
  std::vector<double> w(Active, 1.0);
  while (Active > K) {
    NMX_nmxbase::StepProgress();
    // The nearest pair; NaN distances never win, and then the first pair is merged.
    Size Bi = 0, Bj = 1;
    double Best = std::numeric_limits<double>::infinity();
    for (Size i = 0; i < Active; ++i)
      for (Size j = i + 1; j < Active; ++j) {
        const double d = NMX_math1::SquaredDistance(Row(X, p, i), Row(X, p, j));
        // The strict comparison keeps the first pair found among equal distances.
        if (d < Best) {
          Best = d;
          Bi = i;
          Bj = j;
        }
      }
    const double wi = w[Bi], wj = w[Bj];
    for (Size c = 0; c < p; ++c)
      X[Bi * p + c] = (wi * X[Bi * p + c] + wj * X[Bj * p + c]) / (wi + wj);
    w[Bi] = wi + wj;
    --Active;
    // Active is decremented first, so it now indexes the last active point. That point moves into
    // Bj's slot, keeping the active points packed in 0..Active-1. When Bj is itself the last
    // point, it copies onto itself.
    std::copy_n(X.begin() + static_cast<std::ptrdiff_t>(Active * p), p,
                X.begin() + static_cast<std::ptrdiff_t>(Bj * p));
    w[Bj] = w[Active];
  }
  // With fewer rows than NumCenters, only Active centres are written and the remaining rows of
  // Centers keep their values.
  const Size Kept = std::min(K, Active);
  for (Size i = 0; i < Kept; ++i)
    for (Size c = 0; c < p; ++c)
      Centers.SetVal(static_cast<int>(c + 1), static_cast<int>(i + 1), X[i * p + c]);
  double Sum = 0;
  for (Size i = 0; i < Kept; ++i) {
    // 1e10 is the starting squared distance. With a single centre nothing replaces it, so MeanDist
    // becomes sqrt(1e10) = 1e5.
    double Nearest = 1e10;
    for (Size j = 0; j < Kept; ++j)
      if (j != i)
        Nearest = std::min(Nearest, NMX_math1::SquaredDistance(Row(X, p, i), Row(X, p, j)));
    Sum += std::sqrt(Nearest);
  }
  MeanDist = Sum / static_cast<double>(Kept);
}

void FindNearestNeighbors(int k, const TMatrix& DataMat, int LowRow, int HighRow,
                          const TVector& Point, TMatrix& KNNList, const TCalcDistFunc& CalcDist) {
  // At most 100 neighbours are reported, matching the capacity of Near below.
  k = std::min({k, 100, DataMat.NrOfRows()});
  ClampRows(LowRow, HighRow, DataMat.NrOfRows());
  const int p = Point.NrOfElem();
  std::vector<double> x(static_cast<Size>(p));
  TNearest Near(100);
  for (int r = LowRow; r <= HighRow; ++r) {
    double d = 0;
    // A given CalcDist replaces the Euclidean distance and receives only the row number. Otherwise
    // the first p columns of the row are compared with Point, where p is Point's length.
    if (CalcDist) {
      d = CalcDist(r);
    } else {
      for (int c = 1; c <= p; ++c) x[static_cast<Size>(c - 1)] = DataMat.Elem(c, r);
      d = NMX_math1::EuclideanDistance(x, Point.Data());
    }
    // When the range holds fewer than k rows, the trailing list entries keep row 0 and uc_MaxReal.
    Near.Offer(d, r);
  }
  for (int i = 1; i <= k; ++i) {
    // Column 1 of KNNList holds the row numbers and column 2 the distances, in rows 1..k, nearest
    // first.
    KNNList.SetVal(1, i, Near.Rows[static_cast<Size>(i - 1)]);
    KNNList.SetVal(2, i, Near.Dist[static_cast<Size>(i - 1)]);
  }
}

void MeanDistanceKNN(const TMatrix& DataMat, int k, int LowRow, int HighRow, TVector& MeanDist) {
  const int n = DataMat.NrOfRows();
  ClampRows(LowRow, HighRow, n);
  // k is clamped to 1..50 and to the number of rows n of DataMat, matching the capacity of 50 used
  // below.
  k = std::min(std::clamp(k, 1, 50), n);
  const Size p = static_cast<Size>(DataMat.NrOfColumns());
  const std::vector<double> X = RowsOf(DataMat, LowRow, HighRow);
  const Size m = static_cast<Size>(HighRow - LowRow + 1);
  for (Size i = 0; i < m; ++i) {
    TNearest Near(50);
    // Each object is also compared with itself, so its zero distance is among the nearest: k = 1
    // always gives a mean of 0.
    for (Size j = 0; j < m; ++j)
      Near.Offer(NMX_math1::EuclideanDistance(Row(X, p, i), Row(X, p, j)), static_cast<int>(j));
    double Sum = 0;
    for (int q = 0; q < k; ++q) Sum += Near.Dist[static_cast<Size>(q)];
    // Results go to the element of MeanDist numbered like the DataMat row, LowRow + i.
    MeanDist.SetVal(LowRow + static_cast<int>(i), Sum / k);
  }
}

void EstimateByKNN(const TMatrix& DataMat, const TVector& Target, int k, TKnnWMode mode,
                   double Param, const TVector& Point, double& Estimate, double& MeanDist) {
  const int n = DataMat.NrOfRows();
  k = std::clamp(k, 1, std::min(n, 100));  // the search keeps 100 neighbours at most
  TMatrix List(nullptr);
  List.Resize(2, k);
  // Without a CalcDist the search measures Euclidean distance over all rows, using Point's
  // elements.
  FindNearestNeighbors(k, DataMat, 1, n, Point, List, nullptr);
  const Size kz = static_cast<Size>(k);
  std::vector<double> t(kz), d(kz);
  std::vector<int> Rows(kz);
  double Sum = 0;
  for (Size i = 0; i < kz; ++i) {
    // Row numbers come back from the list as doubles and are converted back to index Target.
    Rows[i] = static_cast<int>(List.Elem(1, static_cast<int>(i + 1)));
    d[i] = List.Elem(2, static_cast<int>(i + 1));
    t[i] = Target.Elem(Rows[i]);
    Sum += d[i];
  }
  MeanDist = Sum / k;
  // If all k neighbours lie at distance 0, dm = 0.001 keeps the divisions below finite.
  const double dm = MeanDist == 0 ? 0.001 : MeanDist;
  // Weighted returns the weighted mean of the neighbours' targets. Neighbours with non-positive
  // weight are dropped, and 0 is returned when none remain.
  const auto Weighted = [&](auto Weight) {
    double Sw = 0, Swt = 0;
    for (Size i = 0; i < kz; ++i) {
      const double w = Weight(i);
      if (w <= 0) continue;
      Sw += w;
      Swt += w * t[i];
    }
    return Sw > 0 ? Swt / Sw : 0.0;
  };
  switch (mode) {
    case kwmGauss: {
      const auto Gauss = [&](double di) {
        // Example: Param = 1 and d = dm give weight exp(-1), about 0.37.
        return std::exp(-(Param * di / dm) * (Param * di / dm));
      };
      double Sw = 0;
      for (Size i = 0; i < kz; ++i) Sw += Gauss(d[i]);
      if (Sw > 0) {
        Estimate = Weighted([&](Size i) { return Gauss(d[i]); });
      } else {
        // Every weight underflowed: weigh relative to the nearest neighbour, which is the same
        // ratio of sums without the common factor.
        const double a = Param * d[0] / dm;
        Estimate = Weighted([&](Size i) {
          const double b = Param * d[i] / dm;
          // exp((a - b)(a + b)) equals exp(-b²) / exp(-a²). Since d is sorted nearest first, the
          // nearest neighbour gets exactly 1, so the sum of weights cannot be 0.
          return std::exp((a - b) * (a + b));
        });
      }
      break;
    }
    case kwmAverage: {
      double S = 0;
      for (const double v : t) S += v;
      Estimate = S / k;
      break;
    }
    case kwmMedian: {
      NMX_math1::SortArray(std::span<double>(t), true);
      // The targets are sorted ascending, and their median is the 0.5 quartile of the sorted list.
      Estimate = NMX_math1::detail::QuartileOfSorted(t, 0.5);
      break;
    }
    case kwmLinear:
      // A neighbour's weight falls linearly to 0 at distance Param · dm, and neighbours beyond
      // that drop out. Example: Param = 2, dm = 1, d = 1 gives weight 0.5.
      Estimate = Weighted([&](Size i) { return 1 - d[i] / dm / Param; });
      break;
    case kwmBiQuad: {
      // Columns 1, x1..xp, x1²..xp², then xi·xj for i < j.
      const int p = DataMat.NrOfColumns();
      const auto Terms = [p](const auto& x) {
        std::vector<double> T{1.0};
        for (int i = 0; i < p; ++i) T.push_back(x(i));
        for (int i = 0; i < p; ++i) T.push_back(x(i) * x(i));
        for (int i = 0; i < p; ++i)
          for (int j = i + 1; j < p; ++j) T.push_back(x(i) * x(j));
        return T;
      };
      // Example: p = 2 gives m = 1 + 4 + 1 = 6 terms. Each of the k neighbours is one row of A,
      // with m columns, and its target is the matching element of B.
      const int m = 1 + 2 * p + p * (p - 1) / 2;
      TMatrix A(nullptr);
      TVector B(nullptr), Coef(nullptr);
      A.Resize(m, k);
      B.Resize(k);
      for (int r = 1; r <= k; ++r) {
        const int Obj = Rows[static_cast<Size>(r - 1)];
        const auto T = Terms([&](int i) { return DataMat.Elem(i + 1, Obj); });
        for (int c = 1; c <= m; ++c) A.SetVal(c, r, T[static_cast<Size>(c - 1)]);
        B.SetVal(r, t[static_cast<Size>(r - 1)]);
      }
      bool NearSingular = false;
      // If the least-squares solve fails, the estimate is 0. The NearSingular result is not
      // consulted.
      if (!detail::SVDLeastSquares(A, B, Coef, NearSingular, nullptr)) {
        Estimate = 0;
        break;
      }
      // The fitted polynomial is evaluated at Point, using Point's first p elements, with p being
      // DataMat's column count.
      const auto T = Terms([&](int i) { return Point.Elem(i + 1); });
      double y = 0;
      for (int c = 1; c <= m; ++c) y += Coef.Elem(c) * T[static_cast<Size>(c - 1)];
      Estimate = y;
      break;
    }
  }
}

}  // namespace NMX_math2
