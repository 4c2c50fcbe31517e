// The eigen decomposition and the principal components against LAPACK and Eigen, on the same
// data:
// - CalcEigVec (cyclic Jacobi) of a random symmetric 200 × 200 matrix against LAPACK's dsyevd
//   (divide and conquer, eigenvectors wanted) and Eigen's SelfAdjointEigenSolver. Each
//   iteration copies the matrix in, since all three overwrite it.
// - CalcPrincComp (mode 1, normalised) of 10^5 objects × 50 variables against the same done
//   by hand with LAPACK: column means, the centred copy, dsyrk for the cross products, dsyevd,
//   and the eigenvalues divided by their total. The peer's means are plain sums (no refinement).
// Before the timings the program prints how far the peers' eigenvalues lie from ours. LAPACK
// runs on one thread (OpenBLAS is told so when it is the provider); with the reference BLAS
// its dsyrk is the plain loop.
#include <benchmark/benchmark.h>

#include <Eigen/Eigenvalues>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <random>
#include <vector>

#include "nmx/math2/eigen.h"
#include "nmx/matrix/matrix.h"
#include "support/lapack_threads.h"
#include "support/ratio_main.h"

extern "C" {
void dsyevd_(const char* JobZ, const char* Uplo, const int* N, double* A, const int* Lda, double* W,
             double* Work, const int* LWork, int* IWork, const int* LIWork, int* Info);
void dsyrk_(const char* Uplo, const char* Trans, const int* N, const int* K, const double* Alpha,
            const double* A, const int* Lda, const double* Beta, double* C, const int* Ldc);
}

namespace {

using NMX_matrix::TMatrix;
using Size = std::size_t;

constexpr int kOrder = 200;
constexpr int kObjects = 100000;
constexpr int kVariables = 50;

// A random symmetric matrix (column-major), seeded.
std::vector<double> SymmetricData(int n) {
  std::mt19937_64 Gen(20261213);
  std::uniform_real_distribution<double> U(-1.0, 1.0);
  std::vector<double> A(static_cast<Size>(n) * static_cast<Size>(n));
  for (int c = 0; c < n; ++c) {
    for (int r = 0; r <= c; ++r) {
      const double x = U(Gen);
      A[static_cast<Size>(c) * static_cast<Size>(n) + static_cast<Size>(r)] = x;
      A[static_cast<Size>(r) * static_cast<Size>(n) + static_cast<Size>(c)] = x;
    }
  }
  return A;
}

// Correlated data with an offset: a few latent factors, mixed, plus noise (column-major).
std::vector<double> PcaData() {
  std::mt19937_64 Gen(7);
  std::normal_distribution<double> Z(0.0, 1.0);
  std::vector<double> Load(static_cast<Size>(kVariables) * 5);
  for (double& x : Load) x = Z(Gen);
  std::vector<double> X(static_cast<Size>(kObjects) * kVariables);
  for (Size k = 0; k < static_cast<Size>(kObjects); ++k) {
    double F[5];
    for (double& f : F) f = Z(Gen);
    for (Size j = 0; j < static_cast<Size>(kVariables); ++j) {
      double v = 100.0 + 0.1 * Z(Gen);
      for (Size l = 0; l < 5; ++l) v += Load[j * 5 + l] * F[l];
      X[j * static_cast<Size>(kObjects) + k] = v;
    }
  }
  return X;
}

void LoadMatrix(TMatrix& M, const std::vector<double>& Cells, int Cols, int Rows) {
  M.Resize(Cols, Rows);
  Size i = 0;
  for (int c = 1; c <= Cols; ++c) {
    for (int r = 1; r <= Rows; ++r) M.SetVal(c, r, Cells[i++]);
  }
}

// dsyevd with its workspace sized once.
struct TDsyevd {
  explicit TDsyevd(int Order)
      : N(Order), A(static_cast<Size>(N) * static_cast<Size>(N)), W(static_cast<Size>(N)) {
    int Info = 0, Query = -1;
    double WorkSize = 0.0;
    int IWorkSize = 0;
    dsyevd_("V", "U", &N, A.data(), &N, W.data(), &WorkSize, &Query, &IWorkSize, &Query, &Info);
    LWork = static_cast<int>(WorkSize);
    LIWork = IWorkSize;
    Work.resize(static_cast<Size>(LWork));
    IWork.resize(static_cast<Size>(LIWork));
  }
  int Run() {
    int Info = 0;
    dsyevd_("V", "U", &N, A.data(), &N, W.data(), Work.data(), &LWork, IWork.data(), &LIWork,
            &Info);
    return Info;
  }
  int N;
  std::vector<double> A, W, Work;
  std::vector<int> IWork;
  int LWork = 0, LIWork = 0;
};

// The peer's principal components: eigenvalues (ascending, normalised) in E.W.
void PeerPca(const std::vector<double>& X, std::vector<double>& Centred, TDsyevd& E) {
  const Size n = kObjects, p = kVariables;
  for (Size j = 0; j < p; ++j) {
    const double* Col = &X[j * n];
    double Sum = 0.0;
    for (Size k = 0; k < n; ++k) Sum += Col[k];
    const double Mean = Sum / static_cast<double>(n);
    double* D = &Centred[j * n];
    for (Size k = 0; k < n; ++k) D[k] = Col[k] - Mean;
  }
  const int N = kVariables, K = kObjects;
  const double Alpha = 1.0 / (kObjects - 1.0), Beta = 0.0;
  dsyrk_("U", "T", &N, &K, &Alpha, Centred.data(), &K, &Beta, E.A.data(), &N);
  E.Run();
  double Total = 0.0;
  for (const double w : E.W) Total += std::fabs(w);
  for (double& w : E.W) w /= Total;
}

double LargestGap(std::vector<double> A, std::vector<double> B) {
  std::sort(A.begin(), A.end());
  std::sort(B.begin(), B.end());
  double Gap = 0.0, Scale = 0.0;
  for (Size i = 0; i < A.size(); ++i) {
    Gap = std::max(Gap, std::fabs(A[i] - B[i]));
    Scale = std::max(Scale, std::fabs(B[i]));
  }
  return Gap / Scale;
}

std::vector<double> Stored() {
  std::vector<double> L(static_cast<Size>(NMX_math2::GetEigenSize()));
  for (Size i = 0; i < L.size(); ++i) L[i] = NMX_math2::GetEigenResult(static_cast<int>(i) + 1, 0);
  return L;
}

void Check() {
  const auto A = SymmetricData(kOrder);
  TMatrix M;
  LoadMatrix(M, A, kOrder, kOrder);
  const bool Ok = NMX_math2::CalcEigVec(M);
  const auto Ours = Stored();
  TDsyevd E(kOrder);
  E.A = A;
  const int Info = E.Run();
  Eigen::Map<const Eigen::MatrixXd> Map(A.data(), kOrder, kOrder);
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> Solver(Map);
  const Eigen::VectorXd EV = Solver.eigenvalues();
  std::printf(
      "check CalcEigVec %d x %d (ok %d): eigenvalues against dsyevd (info %d) %.1e, against "
      "Eigen %.1e relative to the largest\n",
      kOrder, kOrder, Ok, Info, LargestGap(Ours, E.W),
      LargestGap(Ours, std::vector<double>(EV.data(), EV.data() + EV.size())));

  const auto X = PcaData();
  TMatrix D;
  LoadMatrix(D, X, kVariables, kObjects);
  const bool PcaOk = NMX_math2::CalcPrincComp(D, 1, kVariables, 0, 0, 1, true);
  std::vector<double> Centred(X.size());
  TDsyevd P(kVariables);
  PeerPca(X, Centred, P);
  std::printf("check CalcPrincComp %d x %d (ok %d): eigenvalue fractions against the peer %.1e\n",
              kObjects, kVariables, PcaOk, LargestGap(Stored(), P.W));
}

void BM_CalcEigVec(benchmark::State& State) {
  const auto A = SymmetricData(kOrder);
  TMatrix M, Work;
  LoadMatrix(M, A, kOrder, kOrder);
  for (auto _ : State) {
    State.PauseTiming();
    LoadMatrix(Work, A, kOrder, kOrder);
    State.ResumeTiming();
    benchmark::DoNotOptimize(NMX_math2::CalcEigVec(Work));
  }
}
BENCHMARK(BM_CalcEigVec)->Unit(benchmark::kMillisecond);

void BM_Dsyevd(benchmark::State& State) {
  const auto A = SymmetricData(kOrder);
  TDsyevd E(kOrder);
  for (auto _ : State) {
    std::copy(A.begin(), A.end(), E.A.begin());
    benchmark::DoNotOptimize(E.Run());
  }
}
BENCHMARK(BM_Dsyevd)->Unit(benchmark::kMillisecond);

void BM_EigenSelfAdjoint(benchmark::State& State) {
  const auto A = SymmetricData(kOrder);
  Eigen::Map<const Eigen::MatrixXd> Map(A.data(), kOrder, kOrder);
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> Solver(kOrder);
  Eigen::MatrixXd Work(kOrder, kOrder);
  for (auto _ : State) {
    Work = Map;
    Solver.compute(Work);
    benchmark::DoNotOptimize(Solver.eigenvalues().data());
  }
}
BENCHMARK(BM_EigenSelfAdjoint)->Unit(benchmark::kMillisecond);

void BM_CalcPrincComp(benchmark::State& State) {
  const auto X = PcaData();
  TMatrix D;
  LoadMatrix(D, X, kVariables, kObjects);
  for (auto _ : State) {
    benchmark::DoNotOptimize(NMX_math2::CalcPrincComp(D, 1, kVariables, 0, 0, 1, true));
  }
}
BENCHMARK(BM_CalcPrincComp)->Unit(benchmark::kMillisecond);

void BM_PeerPca(benchmark::State& State) {
  const auto X = PcaData();
  std::vector<double> Centred(X.size());
  TDsyevd E(kVariables);
  for (auto _ : State) {
    PeerPca(X, Centred, E);
    benchmark::DoNotOptimize(E.W.data());
  }
}
BENCHMARK(BM_PeerPca)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  nmx_bench::SingleThreadedLapack();
  Check();
  return nmx_bench::RunWithRatios(
      argc, argv,
      {{"CalcEigVec 200 / dsyevd", "BM_CalcEigVec", "BM_Dsyevd"},
       {"CalcEigVec 200 / Eigen SelfAdjointEigenSolver", "BM_CalcEigVec", "BM_EigenSelfAdjoint"},
       {"CalcPrincComp 1e5 x 50 / centring + dsyrk + dsyevd", "BM_CalcPrincComp", "BM_PeerPca"}});
}
