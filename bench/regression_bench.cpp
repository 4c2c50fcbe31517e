// Least squares on 10^5 points against LAPACK's dgelss (singular value decomposition, the
// minimum-norm solution, singular values below rcond = 1e-14 of the largest dropped: the rule
// of the library's own solver), on the same data:
// - TCurveFit::CalcPolyFit of order 5 against dgelss on the design x, x², ..., x^5, 1, and
//   CalcCenteredPolyFit against dgelss on the design in t = (x - mean)/sd with y - ȳ. The
//   points are entered once, outside the timing; CalcPolyFit builds its design matrix from
//   them on every call, so the peer's timing includes building its design (and with it the
//   copy that dgelss overwrites), the centring included for the centred fit. CalcPolyFit
//   computes more than the peer: the significances, the fitted values and r².
// - MultiLinReg on 10 predictors and a column of ones against dgelss on a copy of the same
//   matrix (a TMatrix is column-major already). MultiLinReg is timed without standard errors,
//   the like-for-like case, and with them.
// Each runs on moderate data (argument 0) and on data with a large offset, x = 10^6 + u
// (argument 1), where the raw designs are ill-conditioned. Before the timings the program
// prints, once, how far the coefficients of each pair differ and how well each fits. LAPACK
// runs on one thread (OpenBLAS is told so when it is the provider).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "nmx/math2/curvefit.h"
#include "nmx/math2/regression.h"
#include "nmx/matrix/matrix.h"
#include "nmx/platform/random.h"
#include "nmx/vector/vector.h"
#include "support/lapack_threads.h"
#include "support/ratio_main.h"

extern "C" {
void dgelss_(const int* M, const int* N, const int* NRHS, double* A, const int* Lda, double* B,
             const int* Ldb, double* S, const double* RCond, int* Rank, double* Work,
             const int* LWork, int* Info);
}

namespace {

using NMX_nmxbase::TDoubleArray;
using Size = std::size_t;

constexpr int kN = 100000;
constexpr int kOrder = 5;
constexpr int kPred = 10;
constexpr double kRCond = 1e-14;
constexpr double kOffset = 1e6;
constexpr int kKinds = 2;  // 0 moderate, 1 with the offset

Size Ix(int i) {
  return static_cast<Size>(i);
}

// Uniform noise of standard deviation Sd.
double Noise(double Sd) {
  return Sd * std::sqrt(12.0) * (NMX_platform::Random() - 0.5);
}

// --- the peer ----------------------------------------------------------------------------------

// dgelss on an M × N matrix with one right-hand side, its workspace sized once: the caller
// fills A (column-major) and B, Solve leaves the solution in B[0..N-1].
struct TDgelss {
  TDgelss(int Rows, int Cols)
      : M(Rows), N(Cols), A(Ix(M) * Ix(N)), B(Ix(std::max(M, N))), S(Ix(std::min(M, N))) {
    int Info = 0, One = 1, Query = -1;
    double Optimal = 0.0;
    dgelss_(&M, &N, &One, A.data(), &M, B.data(), &M, S.data(), &kRCond, &Rank, &Optimal, &Query,
            &Info);
    LWork = static_cast<int>(Optimal);
    Work.resize(Ix(LWork));
  }

  // LAPACK's info.
  int Solve() {
    int Info = 0, One = 1;
    dgelss_(&M, &N, &One, A.data(), &M, B.data(), &M, S.data(), &kRCond, &Rank, Work.data(), &LWork,
            &Info);
    return Info;
  }

  // The condition number, the largest singular value over the smallest (S is sorted).
  double Cond() const { return S.front() / S.back(); }

  int M, N;
  std::vector<double> A, B, S, Work;
  int LWork = 0, Rank = 0;
};

// --- polynomial data ---------------------------------------------------------------------------

struct TPolyData {
  std::vector<double> x, y;
  std::unique_ptr<NMX_math2::TCurveFit> Fit;  // the same points entered
};

// y = 1 - 0.5·s + 0.25·s² + 0.1·s³ - 0.05·s⁴ + 0.01·s⁵ + noise (sd 0.01), s uniform in
// [-2, 2); x = s (moderate) or x = 10^6 + (s + 2)/4 (offset), a polynomial of x too.
const TPolyData& PolyData(int Kind) {
  static const std::array<TPolyData, kKinds> Data = [] {
    std::array<TPolyData, kKinds> D;
    constexpr std::array<double, kOrder + 1> Coeffs = {1.0, -0.5, 0.25, 0.1, -0.05, 0.01};
    for (int k = 0; k < kKinds; ++k) {
      NMX_platform::SetRandSeed(20240917 + static_cast<unsigned>(k));
      TPolyData& P = D[Ix(k)];
      P.Fit = std::make_unique<NMX_math2::TCurveFit>();
      for (int i = 0; i < kN; ++i) {
        const double s = 4.0 * NMX_platform::Random() - 2.0;
        double y = 0.0;
        for (int j = kOrder; j >= 0; --j) y = y * s + Coeffs[Ix(j)];
        y += Noise(0.01);
        const double x = k == 0 ? s : kOffset + (s + 2.0) / 4.0;
        P.x.push_back(x);
        P.y.push_back(y);
        P.Fit->EnterStatValue(x, y);
      }
    }
    return D;
  }();
  return Data[Ix(Kind)];
}

// The peer of CalcPolyFit (Centred false) and CalcCenteredPolyFit (Centred true): the design
// built as theirs, dgelss, and the coefficients k[0..kOrder] of powers of x - Shift. For the
// centred fit Shift = 0 takes the mean of x, as CalcCenteredPolyFit does. Returns the info.
int PeerPolyFit(const TPolyData& D, bool Centred, double& Shift, TDgelss& W, TDoubleArray& k) {
  const Size n = D.x.size();
  double Scale = 1.0, MeanY = 0.0;
  if (Centred) {
    double SumX = 0.0, SumY = 0.0;
    for (Size i = 0; i < n; ++i) {
      SumX += D.x[i];
      SumY += D.y[i];
    }
    const double MeanX = SumX / static_cast<double>(n);
    MeanY = SumY / static_cast<double>(n);
    double SumSq = 0.0;
    for (const double x : D.x) SumSq += (x - MeanX) * (x - MeanX);
    if (Shift == 0.0) Shift = MeanX;
    if (SumSq > 0.0) Scale = std::sqrt(SumSq / static_cast<double>(n - 1));
  }
  for (Size i = 0; i < n; ++i) {
    const double t = (D.x[i] - Shift) / Scale;
    double Power = 1.0;
    for (Size j = 0; j < Ix(kOrder); ++j) {
      Power *= t;
      W.A[j * n + i] = Power;
    }
    W.A[Ix(kOrder) * n + i] = 1.0;
    W.B[i] = D.y[i] - MeanY;
  }
  const int Info = W.Solve();
  k.resize(Ix(kOrder) + 1);
  double ScalePower = 1.0;
  for (Size j = 1; j <= Ix(kOrder); ++j) {
    ScalePower *= Scale;
    k[j] = W.B[j - 1] / ScalePower;
  }
  k[0] = W.B[Ix(kOrder)] + MeanY;
  return Info;
}

void BM_CalcPolyFit(benchmark::State& State) {
  const TPolyData& D = PolyData(static_cast<int>(State.range(0)));
  TDoubleArray k;
  double FitQual = 0.0;
  bool Near = false;
  for (auto _ : State) {
    const bool Solved = D.Fit->CalcPolyFit(kOrder, k, FitQual, Near);
    benchmark::DoNotOptimize(Solved);
    benchmark::DoNotOptimize(k.data());
  }
}

void BM_CalcCenteredPolyFit(benchmark::State& State) {
  const TPolyData& D = PolyData(static_cast<int>(State.range(0)));
  TDoubleArray k;
  double FitQual = 0.0;
  bool Near = false;
  for (auto _ : State) {
    double Shift = 0.0;
    const bool Solved = D.Fit->CalcCenteredPolyFit(kOrder, k, Shift, FitQual, Near);
    benchmark::DoNotOptimize(Solved);
    benchmark::DoNotOptimize(k.data());
  }
}

void PeerPolyBench(benchmark::State& State, bool Centred) {
  const TPolyData& D = PolyData(static_cast<int>(State.range(0)));
  TDgelss W(kN, kOrder + 1);
  TDoubleArray k;
  for (auto _ : State) {
    double Shift = 0.0;
    const int Info = PeerPolyFit(D, Centred, Shift, W, k);
    benchmark::DoNotOptimize(Info);
    benchmark::DoNotOptimize(k.data());
  }
}

void BM_Dgelss_Poly(benchmark::State& State) {
  PeerPolyBench(State, false);
}

void BM_Dgelss_CenteredPoly(benchmark::State& State) {
  PeerPolyBench(State, true);
}

// --- multiple regression data ------------------------------------------------------------------

struct TRegData {
  NMX_matrix::TMatrix X;  // kPred predictors, then a column of ones
  NMX_vector::TVector y;
};

// x_j = (1 + j)·(2u - 1), plus 10^6 for the offset data; y = 3 + Σ (-1)^j·j/10·x_j + noise
// (sd 0.1).
const TRegData& RegData(int Kind) {
  // Components cannot be moved: the data are filled in place, once.
  static std::array<TRegData, kKinds> Data;
  static const bool Filled = [] {
    for (int k = 0; k < kKinds; ++k) {
      NMX_platform::SetRandSeed(20240918 + static_cast<unsigned>(k));
      TRegData& R = Data[Ix(k)];
      R.X.Resize(kPred + 1, kN);
      R.y.Resize(kN);
      for (int i = 1; i <= kN; ++i) {
        double y = 3.0;
        for (int j = 1; j <= kPred; ++j) {
          const double x = (k == 0 ? 0.0 : kOffset) + (1 + j) * (2.0 * NMX_platform::Random() - 1);
          R.X.SetVal(j, i, x);
          y += (j % 2 == 0 ? 1 : -1) * j / 10.0 * x;
        }
        R.X.SetVal(kPred + 1, i, 1.0);
        R.y.SetVal(i, y + Noise(0.1));
      }
    }
    return true;
  }();
  static_cast<void>(Filled);
  return Data[Ix(Kind)];
}

// The peer of MultiLinReg: dgelss on a copy of X and y; the solution in W.B[0..kPred].
int PeerRegression(const TRegData& R, TDgelss& W) {
  std::memcpy(W.A.data(), R.X.Data().data(), W.A.size() * sizeof(double));
  std::memcpy(W.B.data(), R.y.Data().data(), Ix(kN) * sizeof(double));
  return W.Solve();
}

void RegBench(benchmark::State& State, bool WithSigb) {
  const TRegData& R = RegData(static_cast<int>(State.range(0)));
  NMX_vector::TVector b, sigb;
  bool Near = false;
  for (auto _ : State) {
    const bool Solved = NMX_math2::MultiLinReg(R.X, R.y, b, WithSigb ? &sigb : nullptr, Near);
    benchmark::DoNotOptimize(Solved);
    benchmark::DoNotOptimize(b.Data().data());
  }
}

void BM_MultiLinReg(benchmark::State& State) {
  RegBench(State, false);
}

void BM_MultiLinReg_Sigb(benchmark::State& State) {
  RegBench(State, true);
}

void BM_Dgelss_Regression(benchmark::State& State) {
  const TRegData& R = RegData(static_cast<int>(State.range(0)));
  TDgelss W(kN, kPred + 1);
  for (auto _ : State) {
    const int Info = PeerRegression(R, W);
    benchmark::DoNotOptimize(Info);
    benchmark::DoNotOptimize(W.B.data());
  }
}

BENCHMARK(BM_CalcPolyFit)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dgelss_Poly)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcCenteredPolyFit)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dgelss_CenteredPoly)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MultiLinReg)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MultiLinReg_Sigb)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dgelss_Regression)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// --- the check of the results, once --------------------------------------------------------------

// max |a - b| / max |b|.
double RelDiff(const TDoubleArray& a, const TDoubleArray& b) {
  double Diff = 0.0, Big = 0.0;
  for (Size i = 0; i < b.size(); ++i) {
    Diff = std::max(Diff, std::fabs(a[i] - b[i]));
    Big = std::max(Big, std::fabs(b[i]));
  }
  return Diff / Big;
}

// The root mean square of y - Σ k_j·(x - Shift)^j, evaluated in long double.
double RmsResidual(const TPolyData& D, const TDoubleArray& k, double Shift) {
  long double Sum = 0.0L;
  for (Size i = 0; i < D.x.size(); ++i) {
    const long double t = static_cast<long double>(D.x[i]) - Shift;
    long double Value = 0.0L;
    for (Size j = k.size(); j-- > 0;) Value = Value * t + k[j];
    const long double r = D.y[i] - Value;
    Sum += r * r;
  }
  return static_cast<double>(std::sqrt(Sum / static_cast<long double>(D.x.size())));
}

const char* Verdict(double Diff, double Tol) {
  return Diff <= Tol ? "agree" : "DIFFER";
}

// Polynomial fits: the coefficients of each pair, the peer's rank and condition number and
// the root mean square residual of each (the noise has sd 0.01).
void CheckPoly(int Kind) {
  constexpr double kTol = 1e-9;
  const TPolyData& D = PolyData(Kind);
  TDgelss W(kN, kOrder + 1);
  TDoubleArray kOurs, kPeer;
  double FitQual = 0.0, Shift = 0.0;
  bool Near = false;

  D.Fit->CalcPolyFit(kOrder, kOurs, FitQual, Near);
  int Info = PeerPolyFit(D, false, Shift, W, kPeer);
  double Diff = RelDiff(kOurs, kPeer);
  // When both dropped singular values, the minimum-norm solutions hang on the smallest value
  // kept, at least rcond times the largest: they agree only to about eps/rcond = 1e-2.
  const bool Truncated = Near && W.Rank < kOrder + 1;
  const double TolRaw = Truncated ? 1e-2 : kTol;
  std::printf(
      "check %s CalcPolyFit / dgelss: coefficients %s to %.1e (tolerance %.0e%s); NearSingular "
      "%d, dgelss info %d rank %d cond %.1e; rms residual %.3g / %.3g\n",
      Kind == 0 ? "moderate" : "offset", Verdict(Diff, TolRaw), Diff, TolRaw,
      Truncated ? ", both rank-deficient" : "", Near, Info, W.Rank, W.Cond(),
      RmsResidual(D, kOurs, 0.0), RmsResidual(D, kPeer, 0.0));

  // Both about the same centre, so that they solve the same problem.
  Shift = 0.0;
  D.Fit->CalcCenteredPolyFit(kOrder, kOurs, Shift, FitQual, Near);
  Info = PeerPolyFit(D, true, Shift, W, kPeer);
  Diff = RelDiff(kOurs, kPeer);
  std::printf(
      "check %s CalcCenteredPolyFit / dgelss: coefficients %s to %.1e (tolerance %.0e); "
      "NearSingular %d, dgelss info %d rank %d cond %.1e; rms residual %.3g / %.3g\n",
      Kind == 0 ? "moderate" : "offset", Verdict(Diff, kTol), Diff, kTol, Near, Info, W.Rank,
      W.Cond(), RmsResidual(D, kOurs, Shift), RmsResidual(D, kPeer, Shift));
}

// Multiple regression: MultiLinReg and dgelss on the raw matrix, each against a reference,
// dgelss on the columns centred about their means (computed in long double), the constant
// from the means; the centred problem is well conditioned whatever the offset.
void CheckRegression(int Kind) {
  constexpr double kTol = 1e-9;
  const TRegData& R = RegData(Kind);
  NMX_vector::TVector b;
  bool Near = false;
  NMX_math2::MultiLinReg(R.X, R.y, b, nullptr, Near);
  const TDoubleArray Ours(b.Data().begin(), b.Data().end());

  TDgelss W(kN, kPred + 1);
  const int Info = PeerRegression(R, W);
  const TDoubleArray Peer(W.B.begin(), W.B.begin() + kPred + 1);
  const double Cond = W.Cond();
  const int Rank = W.Rank;

  TDgelss C(kN, kPred);
  std::vector<long double> Means(Ix(kPred) + 1);
  for (int j = 0; j <= kPred; ++j) {
    const auto Col = j < kPred ? R.X.Column(j + 1) : R.y.Data();
    long double Sum = 0.0L;
    for (const double v : Col) Sum += v;
    Means[Ix(j)] = Sum / kN;
    for (Size i = 0; i < Ix(kN); ++i) {
      const double Dev = static_cast<double>(Col[i] - Means[Ix(j)]);
      (j < kPred ? C.A[Ix(j) * Ix(kN) + i] : C.B[i]) = Dev;
    }
  }
  C.Solve();
  TDoubleArray Ref(C.B.begin(), C.B.begin() + kPred);
  long double Const = Means[Ix(kPred)];
  for (Size j = 0; j < Ix(kPred); ++j) Const -= Means[j] * Ref[j];
  Ref.push_back(static_cast<double>(Const));

  const double DiffOurs = RelDiff(Ours, Ref), DiffPeer = RelDiff(Peer, Ref);
  std::printf(
      "check %s MultiLinReg / dgelss: against the centred reference %s to %.1e / %s to %.1e "
      "(tolerance %.0e), to each other %.1e; NearSingular %d, dgelss info %d rank %d cond "
      "%.1e\n",
      Kind == 0 ? "moderate" : "offset", Verdict(DiffOurs, kTol), DiffOurs, Verdict(DiffPeer, kTol),
      DiffPeer, kTol, RelDiff(Ours, Peer), Near, Info, Rank, Cond);
}

}  // namespace

int main(int argc, char** argv) {
  nmx_bench::SingleThreadedLapack();
  for (int Kind = 0; Kind < kKinds; ++Kind) CheckPoly(Kind);
  for (int Kind = 0; Kind < kKinds; ++Kind) CheckRegression(Kind);
  return nmx_bench::RunWithRatios(
      argc, argv,
      {{"CalcPolyFit 5 / dgelss, moderate", "BM_CalcPolyFit/0", "BM_Dgelss_Poly/0"},
       {"CalcPolyFit 5 / dgelss, offset", "BM_CalcPolyFit/1", "BM_Dgelss_Poly/1"},
       {"CalcCenteredPolyFit 5 / dgelss, moderate", "BM_CalcCenteredPolyFit/0",
        "BM_Dgelss_CenteredPoly/0"},
       {"CalcCenteredPolyFit 5 / dgelss, offset", "BM_CalcCenteredPolyFit/1",
        "BM_Dgelss_CenteredPoly/1"},
       {"MultiLinReg 11 / dgelss, moderate", "BM_MultiLinReg/0", "BM_Dgelss_Regression/0"},
       {"MultiLinReg 11 / dgelss, offset", "BM_MultiLinReg/1", "BM_Dgelss_Regression/1"},
       {"MultiLinReg 11 with sigb / dgelss, moderate", "BM_MultiLinReg_Sigb/0",
        "BM_Dgelss_Regression/0"},
       {"MultiLinReg 11 with sigb / dgelss, offset", "BM_MultiLinReg_Sigb/1",
        "BM_Dgelss_Regression/1"}});
}
