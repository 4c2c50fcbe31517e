// TMemBasedLearner against plain nearest-neighbour searches on the same uniform random data:
// - ApplyModel (k = 5, average, Euclidean) on 10^5 objects × 8 independent variables against a
//   brute-force search in plain C++ (one pass over the objects, squared distances from a
//   row-major copy, a running list of the 100 nearest) and against a nanoflann k-d tree
//   (built once, 100 nearest per query);
// - CalcNNOfModelData on 2·10^4 objects × 3 against nanoflann (build included, 101 nearest of
//   every object);
// - filling the model data cell by cell (SetElem, 10^5 × 10) against the same table without a
//   learner, and with a change handler of its own (a counter).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <random>
#include <utility>
#include <vector>

#include "nmx/datatable/datatable.h"
#include "nmx/membl/mem_learner.h"
#include "support/ratio_main.h"

#if __has_include(<nanoflann.hpp>)
#include <nanoflann.hpp>
// Defined only when the nanoflann header is found; the k-d tree peers and their registrations
// below are compiled only then.
#define NMX_BENCH_NANOFLANN 1
#endif

namespace {

using Size = std::size_t;

// Each query averages the targets of its kK = 5 nearest objects; the peers fetch 100 neighbours
// but also average only the first five.
constexpr int kApplyRows = 100000, kApplyDim = 8, kK = 5;
constexpr int kNNRows = 20000, kNNDim = 3;
constexpr int kFillRows = 100000, kFillCols = 10;
// Queries are cycled through, so successive iterations do not repeat the same search.
constexpr int kQueries = 64;

// Row-major points in [0, 1)^Dim and a target per point.
struct TData {
  int Rows = 0, Dim = 0;
  std::vector<double> X, Y;
};

// Returns the data for one (Rows, Dim) pair, generating it on the first request only; a deque is
// used because push_back never moves earlier elements, so references handed out stay valid. The
// seed depends on Rows + Dim, e.g. 100000 + 8 gives 20261213 + 100008.
const TData& Data(int Rows, int Dim) {
  static std::deque<TData> Cache;  // stable references
  for (const TData& D : Cache)
    if (D.Rows == Rows && D.Dim == Dim) return D;
  TData D;
  D.Rows = Rows;
  D.Dim = Dim;
  std::mt19937_64 Gen(20261213 + static_cast<unsigned>(Rows + Dim));
  std::uniform_real_distribution<double> U(0.0, 1.0);
  D.X.resize(static_cast<Size>(Rows) * static_cast<Size>(Dim));
  for (double& v : D.X) v = U(Gen);
  D.Y.resize(static_cast<Size>(Rows));
  for (double& v : D.Y) v = U(Gen);
  Cache.push_back(std::move(D));
  return Cache.back();
}

// One query set per Dim, which must be below 16; the seed is the same for every Dim, so the
// 3-dimensional queries are the first 192 draws of the same stream as the 8-dimensional ones.
const std::vector<double>& Queries(int Dim) {
  static std::vector<double> Q[16];
  std::vector<double>& V = Q[Dim];
  if (V.empty()) {
    std::mt19937_64 Gen(77);
    std::uniform_real_distribution<double> U(0.0, 1.0);
    V.resize(static_cast<Size>(kQueries) * static_cast<Size>(Dim));
    for (double& v : V) v = U(Gen);
  }
  return V;
}

// A learner over the data: Dim independent columns and the target last.
void Load(NMX_membl::TMemBasedLearner& L, const TData& D) {
  // Cells are 1-based while X is 0-based row-major, so cell (c, r) takes X[(r - 1) · Dim + (c -
  // 1)]; with Dim 8, cell (3, 2) takes X[10].
  NMX_datatable::TDataTable& T = L.ModelData();
  T.Resize(D.Dim + 1, D.Rows);
  for (int r = 1; r <= D.Rows; ++r) {
    for (int c = 1; c <= D.Dim; ++c)
      T.SetElem(
          c, r,
          D.X[static_cast<Size>(r - 1) * static_cast<Size>(D.Dim) + static_cast<Size>(c - 1)]);
    T.SetElem(D.Dim + 1, r, D.Y[static_cast<Size>(r - 1)]);
  }
  // The target is set after SetAllVars so that the last column is the one exception among the
  // independent variables.
  L.SetAllVars(NMX_membl::mblVarIndep);
  L.SetVarType(D.Dim + 1, NMX_membl::mblVarTarget);
}

void BM_ApplyModel(benchmark::State& State) {
  const TData& D = Data(kApplyRows, kApplyDim);
  NMX_membl::TMemBasedLearner L;
  Load(L, D);
  L.SetNumNearestNb(kK);
  const std::vector<double>& Q = Queries(kApplyDim);
  // One slot longer than the inputs; the copy fills only the first kApplyDim entries.
  NMX_nmxbase::TDoubleArray Sensor(kApplyDim + 1);
  int q = 0;
  for (auto _ : State) {
    // q runs 0, 1, …, 63 and then wraps to 0.
    std::copy_n(Q.begin() + q * kApplyDim, kApplyDim, Sensor.begin());
    q = (q + 1) % kQueries;
    if (L.ApplyModel(Sensor, 0, 0) != 0) State.SkipWithError("ApplyModel failed");
    benchmark::DoNotOptimize(Sensor.data());
  }
}

// The plain search: squared distances, a running list of the 100 nearest, the mean target of
// the first k.
void BM_BruteKnn(benchmark::State& State) {
  const TData& D = Data(kApplyRows, kApplyDim);
  const std::vector<double>& Q = Queries(kApplyDim);
  int q = 0;
  // Dist is kept ascending, with Obj holding the matching object indices; the fills below reset
  // both to empty sentinels on every query.
  double Dist[100];
  int Obj[100];
  for (auto _ : State) {
    const double* s = Q.data() + q * kApplyDim;
    q = (q + 1) % kQueries;
    std::fill(std::begin(Dist), std::end(Dist), 1e300);
    std::fill(std::begin(Obj), std::end(Obj), -1);
    for (int i = 0; i < D.Rows; ++i) {
      const double* x = D.X.data() + static_cast<Size>(i) * kApplyDim;
      double d = 0.0;
      for (int c = 0; c < kApplyDim; ++c) d += (s[c] - x[c]) * (s[c] - x[c]);
      // An object not nearer than the current 100th is skipped. Otherwise larger entries shift one
      // slot right: if d lies between Dist[2] and Dist[3], p stops at 3 and the old Dist[99] drops
      // out.
      if (d >= Dist[99]) continue;
      int p = 99;
      while (p > 0 && Dist[p - 1] > d) {
        Dist[p] = Dist[p - 1];
        Obj[p] = Obj[p - 1];
        --p;
      }
      Dist[p] = d;
      Obj[p] = i;
    }
    double Sum = 0.0;
    // With 10^5 objects all 100 slots are filled, so Obj[0..4] are never the −1 sentinel.
    for (int j = 0; j < kK; ++j) Sum += D.Y[static_cast<Size>(Obj[j])];
    benchmark::DoNotOptimize(Sum / kK);
  }
}

#ifdef NMX_BENCH_NANOFLANN
struct TCloud {
  const TData* D;
  // The point-cloud interface nanoflann calls; returning false from kdtree_get_bbox makes the tree
  // compute the bounding box itself.
  Size kdtree_get_point_count() const { return static_cast<Size>(D->Rows); }
  double kdtree_get_pt(Size i, Size c) const { return D->X[i * static_cast<Size>(D->Dim) + c]; }
  template <class BBox>
  bool kdtree_get_bbox(BBox&) const {
    return false;
  }
};
// The dimension is fixed at compile time and the L2_Simple adaptor works on squared distances,
// like the brute-force loop.
template <int Dim>
using TTree = nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<double, TCloud>,
                                                  TCloud, Dim, Size>;

void BM_NanoflannApply(benchmark::State& State) {
  const TData& D = Data(kApplyRows, kApplyDim);
  const TCloud Cloud{&D};
  // The tree is built once outside the timed loop, with leaves of at most 10 points, so only the
  // queries are timed.
  const TTree<kApplyDim> Tree(kApplyDim, Cloud, nanoflann::KDTreeSingleIndexAdaptorParams(10));
  const std::vector<double>& Q = Queries(kApplyDim);
  int q = 0;
  std::vector<Size> Ix(100);
  std::vector<double> Dist(100);
  for (auto _ : State) {
    const double* s = Q.data() + q * kApplyDim;
    q = (q + 1) % kQueries;
    Tree.knnSearch(s, 100, Ix.data(), Dist.data());
    double Sum = 0.0;
    for (int j = 0; j < kK; ++j) Sum += D.Y[Ix[static_cast<Size>(j)]];
    benchmark::DoNotOptimize(Sum / kK);
  }
}

void BM_NanoflannAllNN(benchmark::State& State) {
  const TData& D = Data(kNNRows, kNNDim);
  const TCloud Cloud{&D};
  std::vector<Size> Ix(static_cast<Size>(kNNRows) * 101);
  std::vector<double> Dist(Ix.size());
  for (auto _ : State) {
    // The tree is rebuilt each iteration so that its build time counts, as stated in the header.
    const TTree<kNNDim> Tree(kNNDim, Cloud, nanoflann::KDTreeSingleIndexAdaptorParams(10));
    for (Size i = 0; i < static_cast<Size>(kNNRows); ++i)
      Tree.knnSearch(D.X.data() + i * kNNDim, 101, Ix.data() + i * 101, Dist.data() + i * 101);
    benchmark::DoNotOptimize(Ix.data());
  }
}
#endif

void BM_CalcNNOfModelData(benchmark::State& State) {
  const TData& D = Data(kNNRows, kNNDim);
  NMX_membl::TMemBasedLearner L;
  Load(L, D);
  for (auto _ : State) {
    L.CalcNNOfModelData();
    // Reading one result keeps the calculation from being optimised away.
    benchmark::DoNotOptimize(L.kNNOfModelData(2, 1));
  }
}

// Writes 10^6 cells row by row, each with the value r + c.
template <class Table>
void FillTable(Table& T) {
  T.Resize(kFillCols, kFillRows);
  for (int r = 1; r <= kFillRows; ++r)
    for (int c = 1; c <= kFillCols; ++c) T.SetElem(c, r, static_cast<double>(r + c));
}

// A fresh learner every iteration, so its construction and the growth of its table are timed along
// with the SetElem calls.
void BM_FillLearner(benchmark::State& State) {
  for (auto _ : State) {
    NMX_membl::TMemBasedLearner L;
    FillTable(L.ModelData());
    benchmark::DoNotOptimize(L.ModelData().Elem(1, 1));
  }
}

void BM_FillTable(benchmark::State& State) {
  for (auto _ : State) {
    NMX_datatable::TDataTable T;
    FillTable(T);
    benchmark::DoNotOptimize(T.Elem(1, 1));
  }
}

// The same table with a change handler of its own (a counter): what any listener costs.
void BM_FillTableHandler(benchmark::State& State) {
  for (auto _ : State) {
    NMX_datatable::TDataTable T;
    std::int64_t Changes = 0;
    // The handler counts whatever change notifications the fills raise; DoNotOptimize on the count
    // keeps that work from being removed.
    T.OnChange = [&Changes](NMX_platform::TObject*) { ++Changes; };
    FillTable(T);
    benchmark::DoNotOptimize(Changes);
  }
}

}  // namespace

BENCHMARK(BM_ApplyModel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BruteKnn)->Unit(benchmark::kMicrosecond);
#ifdef NMX_BENCH_NANOFLANN
BENCHMARK(BM_NanoflannApply)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NanoflannAllNN)->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(BM_CalcNNOfModelData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillLearner)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillTableHandler)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // Each entry names our benchmark first and the peer second; the learner fill appears twice,
  // against the plain table and against the table with a handler.
  return nmx_bench::RunWithRatios(
      argc, argv,
      {{"ApplyModel k=5 / brute-force kNN, 1e5 x 8", "BM_ApplyModel", "BM_BruteKnn"},
       {"ApplyModel k=5 / nanoflann 100-NN, 1e5 x 8", "BM_ApplyModel", "BM_NanoflannApply"},
       {"CalcNNOfModelData / nanoflann 101-NN, 2e4 x 3", "BM_CalcNNOfModelData",
        "BM_NanoflannAllNN"},
       {"SetElem fill in a learner / plain table, 1e5 x 10", "BM_FillLearner", "BM_FillTable"},
       {"SetElem fill in a learner / table with a change handler, 1e5 x 10", "BM_FillLearner",
        "BM_FillTableHandler"}});
}
