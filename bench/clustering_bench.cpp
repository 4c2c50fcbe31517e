// k-means on 10^5 objects of 16 variables into 16 clusters against a plain Lloyd loop (the
// textbook nested loops over objects, centres and variables, row-major data) from the same
// seeds (the first 16 objects) with the same stopping rule, on the same data: 16 Gaussian
// blobs. And agglomerative clustering (UPGMA) of 2000 objects against the textbook scan of all
// active pairs for every merge, on the same distance matrix. Before the timings the program
// checks, once, that both reach the same result, so each peer is a correct implementation.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "nmx/math2/agglomerative.h"
#include "nmx/math2/clustering.h"
#include "nmx/matrix/matrix.h"
#include "nmx/platform/random.h"
#include "nmx/vector/intvector.h"
#include "support/ratio_main.h"

namespace {

using Size = std::size_t;

constexpr int kN = 100000, kP = 16, kK = 16;

// Row-major data: object i, variable j at [i·kP + j].
const std::vector<double>& Data() {
  static const std::vector<double> X = [] {
    NMX_platform::SetRandSeed(1601);
    std::vector<double> Centre(kK * kP), V(static_cast<Size>(kN) * kP);
    for (double& c : Centre) c = 20 * NMX_platform::Random();
    for (Size i = 0; i < static_cast<Size>(kN); ++i) {
      const Size c = static_cast<Size>(NMX_platform::Random(kK));
      for (Size j = 0; j < kP; ++j) {
        // A sum of uniforms is near enough to a normal for blobs.
        double u = 0;
        for (int q = 0; q < 4; ++q) u += NMX_platform::Random() - 0.5;
        V[i * kP + j] = Centre[c * kP + j] + 1.5 * u;
      }
    }
    return V;
  }();
  return X;
}

void FillMatrix(NMX_matrix::TMatrix& M) {
  const auto& X = Data();
  M.Resize(kP, kN);
  for (int i = 1; i <= kN; ++i)
    for (int j = 1; j <= kP; ++j) M.SetVal(j, i, X[static_cast<Size>(i - 1) * kP + j - 1]);
}

// The plain Lloyd loop; returns the error and leaves the assignment (1-based) in Assign.
double PlainLloyd(std::vector<int>& Assign) {
  const auto& X = Data();
  std::vector<double> C(X.begin(), X.begin() + kK * kP);
  std::vector<int> Sizes(kK);
  Assign.assign(kN, 0);
  for (int Pass = 1; Pass <= 1001; ++Pass) {
    bool Changed = false;
    for (Size i = 0; i < static_cast<Size>(kN); ++i) {
      double Best = std::numeric_limits<double>::max();
      int Which = 0;
      for (Size c = 0; c < kK; ++c) {
        double d = 0;
        for (Size j = 0; j < kP; ++j) {
          const double t = X[i * kP + j] - C[c * kP + j];
          d += t * t;
        }
        if (d < Best) {
          Best = d;
          Which = static_cast<int>(c + 1);
        }
      }
      if (Assign[i] != Which) Changed = true;
      Assign[i] = Which;
    }
    if (!Changed && Pass > 1) break;
    std::fill(C.begin(), C.end(), 0.0);
    std::fill(Sizes.begin(), Sizes.end(), 0);
    for (Size i = 0; i < static_cast<Size>(kN); ++i) {
      const Size c = static_cast<Size>(Assign[i] - 1);
      ++Sizes[c];
      for (Size j = 0; j < kP; ++j) C[c * kP + j] += X[i * kP + j];
    }
    for (Size c = 0; c < kK; ++c)
      if (Sizes[c] > 0)
        for (Size j = 0; j < kP; ++j) C[c * kP + j] /= Sizes[c];
  }
  double E = 0;
  for (Size i = 0; i < static_cast<Size>(kN); ++i)
    for (Size j = 0; j < kP; ++j) {
      const double t = X[i * kP + j] - C[static_cast<Size>(Assign[i] - 1) * kP + j];
      E += t * t;
    }
  return E;
}

void Check() {
  NMX_matrix::TMatrix M, C;
  NMX_vector::TIntVector A, S;
  FillMatrix(M);
  const double Ours = NMX_math2::kMeansClustering(M, 0, 0, kK, 0, C, A, S);
  std::vector<int> Plain;
  const double Peer = PlainLloyd(Plain);
  // The clusters are renumbered by size: compare the partitions, not the numbers.
  std::vector<int> Map(kK + 1, 0);
  bool Same = true;
  for (Size i = 0; i < static_cast<Size>(kN); ++i) {
    int& m = Map[static_cast<Size>(Plain[i])];
    if (m == 0) m = A.Elem(static_cast<int>(i + 1));
    Same = Same && m == A.Elem(static_cast<int>(i + 1));
  }
  std::printf("k-means: error %.10g (nmx) and %.10g (plain loop), same partition: %s\n", Ours, Peer,
              Same ? "yes" : "no");
  if (!Same || std::fabs(Ours - Peer) > 1e-9 * Peer) std::exit(1);
}

void BM_kMeans(benchmark::State& State) {
  NMX_matrix::TMatrix M, C;
  NMX_vector::TIntVector A, S;
  FillMatrix(M);
  for (auto _ : State)
    benchmark::DoNotOptimize(NMX_math2::kMeansClustering(M, 0, 0, kK, 0, C, A, S));
}

void BM_PlainLloyd(benchmark::State& State) {
  std::vector<int> A;
  for (auto _ : State) benchmark::DoNotOptimize(PlainLloyd(A));
}

constexpr int kAggN = 2000;

void FillAgglomData(NMX_matrix::TMatrix& M) {
  const auto& X = Data();
  M.Resize(4, kAggN);
  for (int i = 1; i <= kAggN; ++i)
    for (int j = 1; j <= 4; ++j) M.SetVal(j, i, X[static_cast<Size>(i - 1) * 97 + j - 1]);
}

// UPGMA by the scan of all active pairs per merge; returns the merges (a, b identifiers) and
// their heights.
std::vector<double> ScanAllPairs(const NMX_matrix::TMatrix& M) {
  const Size n = kAggN;
  std::vector<double> D(n * n);
  for (Size i = 0; i < n; ++i)
    for (Size k = 0; k < n; ++k) {
      double s = 0;
      for (int j = 1; j <= 4; ++j) {
        const double t = M.Elem(j, static_cast<int>(i + 1)) - M.Elem(j, static_cast<int>(k + 1));
        s += t * t;
      }
      D[i * n + k] = std::sqrt(s);
    }
  std::vector<char> Active(n, 1);
  std::vector<double> Sz(n, 1.0), Out;
  for (Size s = 1; s < n; ++s) {
    double Best = std::numeric_limits<double>::max();
    Size a = 0, b = 1;
    for (Size i = 0; i < n; ++i) {
      if (!Active[i]) continue;
      for (Size k = i + 1; k < n; ++k)
        if (Active[k] && D[i * n + k] < Best) {
          Best = D[i * n + k];
          a = i;
          b = k;
        }
    }
    for (Size i = 0; i < n; ++i) {
      if (!Active[i] || i == a || i == b) continue;
      const double v =
          D[a * n + i] * Sz[a] / (Sz[a] + Sz[b]) + D[b * n + i] * Sz[b] / (Sz[a] + Sz[b]);
      D[i * n + b] = D[b * n + i] = v;
    }
    Sz[b] += Sz[a];
    Active[a] = 0;
    Out.push_back(Best);
  }
  return Out;
}

void CheckAgglom() {
  NMX_matrix::TMatrix M;
  FillAgglomData(M);
  NMX_matrix::TIntMatrix Dendrogram;
  NMX_vector::TVector XPos, Heights;
  NMX_math2::AgglomClustering(nullptr, M, NMX_nmxbase::dmEuclidean, NMX_math2::cmUpgma, 0,
                              Dendrogram, XPos, Heights, nullptr, nullptr);
  const auto Peer = ScanAllPairs(M);
  bool Same = Peer.size() == static_cast<Size>(Heights.NrOfElem());
  for (Size s = 0; Same && s < Peer.size(); ++s)
    Same = Peer[s] == Heights.Elem(static_cast<int>(s + 1));
  std::printf("agglomerative clustering of %d objects: same merge heights: %s\n", kAggN,
              Same ? "yes" : "no");
  if (!Same) std::exit(1);
}

void BM_AgglomClustering(benchmark::State& State) {
  NMX_matrix::TMatrix M;
  FillAgglomData(M);
  NMX_matrix::TIntMatrix Dendrogram;
  NMX_vector::TVector XPos, Heights;
  for (auto _ : State)
    benchmark::DoNotOptimize(NMX_math2::AgglomClustering(nullptr, M, NMX_nmxbase::dmEuclidean,
                                                         NMX_math2::cmUpgma, 0, Dendrogram, XPos,
                                                         Heights, nullptr, nullptr));
}

void BM_ScanAllPairs(benchmark::State& State) {
  NMX_matrix::TMatrix M;
  FillAgglomData(M);
  for (auto _ : State) benchmark::DoNotOptimize(ScanAllPairs(M));
}

BENCHMARK(BM_kMeans)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AgglomClustering)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanAllPairs)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainLloyd)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  Check();
  CheckAgglom();
  return nmx_bench::RunWithRatios(
      argc, argv,
      {{"kMeansClustering 1e5 x 16, K 16 / plain Lloyd loop", "BM_kMeans", "BM_PlainLloyd"},
       {"AgglomClustering 2000, UPGMA / scan of all pairs", "BM_AgglomClustering",
        "BM_ScanAllPairs"}});
}
