// The full wavelet decomposition of 2^16 samples with the order-3 Daubechies wavelet (six
// coefficients) against GSL's gsl_wavelet_transform_forward with gsl_wavelet_daubechies, k = 6,
// on the same data; the inverse of each for information. TWavelet1D computes in extended
// precision (x87), GSL in double. Each iteration first copies the input into the transform's
// buffer (through Data for TWavelet1D, a plain copy for GSL), so both timings include one pass
// over the data besides the transform. Before the timings the program checks, once, that GSL's
// inverse restores the data and that its transform keeps the energy, so the peer is sound.
#include <benchmark/benchmark.h>
#include <gsl/gsl_wavelet.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <vector>

#include "nmx/platform/random.h"
#include "nmx/wavelet/wavelet1d.h"
#include "support/ratio_main.h"

namespace {

constexpr int kLog2N = 16;
constexpr int kN = 1 << kLog2N;
constexpr std::size_t kSize = static_cast<std::size_t>(kN);

// A smooth part and noise, uniform in about [-1.5, 1.5].
const std::vector<double>& Signal() {
  static const std::vector<double> X = [] {
    NMX_platform::SetRandSeed(20240611);
    std::vector<double> V(kSize);
    for (std::size_t i = 0; i < kSize; ++i) {
      V[i] = std::sin(0.001 * static_cast<double>(i)) + NMX_platform::Random() - 0.5;
    }
    return V;
  }();
  return X;
}

void Load(NMX_wavelet::TWavelet1D& W, const std::vector<double>& V) {
  for (int i = 0; i < kN; ++i) W.SetDataVal(i + 1, V[static_cast<std::size_t>(i)]);
}

// GSL's Daubechies wavelet with six coefficients and a workspace for kN samples.
struct TGsl {
  TGsl()
      : W(gsl_wavelet_alloc(gsl_wavelet_daubechies, 6)), Work(gsl_wavelet_workspace_alloc(kSize)) {}
  ~TGsl() {
    gsl_wavelet_workspace_free(Work);
    gsl_wavelet_free(W);
  }
  TGsl(const TGsl&) = delete;
  TGsl& operator=(const TGsl&) = delete;

  int Forward(double* Data) { return gsl_wavelet_transform_forward(W, Data, 1, kSize, Work); }
  int Inverse(double* Data) { return gsl_wavelet_transform_inverse(W, Data, 1, kSize, Work); }

  gsl_wavelet* W;
  gsl_wavelet_workspace* Work;
};

void CheckPeer() {
  TGsl G;
  std::vector<double> Y = Signal();
  double E0 = 0, E1 = 0, Err = 0;
  for (const double v : Y) E0 += v * v;
  const int S1 = G.Forward(Y.data());
  for (const double v : Y) E1 += v * v;
  const int S2 = G.Inverse(Y.data());
  for (std::size_t i = 0; i < kSize; ++i) Err = std::max(Err, std::fabs(Y[i] - Signal()[i]));
  std::printf(
      "GSL daubechies 6 on 2^%d samples: status %d/%d, energy ratio after forward %.17g, "
      "largest round-trip error %.3g\n",
      kLog2N, S1, S2, E1 / E0, Err);
  NMX_wavelet::TWavelet1D W;
  W.SetNumData(kN);
  W.SetOrder(3);
  Load(W, Signal());
  W.Transform(kLog2N);
  W.InverseTransform(kLog2N);
  Err = 0;
  for (int i = 0; i < kN; ++i) {
    Err = std::max(Err, std::fabs(W.Data(i + 1) - Signal()[static_cast<std::size_t>(i)]));
  }
  std::printf("TWavelet1D order 3: largest round-trip error %.3g\n", Err);
}

void BM_Transform(benchmark::State& State) {
  NMX_wavelet::TWavelet1D W;
  W.SetNumData(kN);
  W.SetOrder(3);
  for (auto _ : State) {
    Load(W, Signal());
    W.Transform(kLog2N);
    benchmark::DoNotOptimize(W.Data(1));
  }
}

void BM_Gsl_Forward(benchmark::State& State) {
  TGsl G;
  std::vector<double> Y(kSize);
  for (auto _ : State) {
    std::copy(Signal().begin(), Signal().end(), Y.begin());
    G.Forward(Y.data());
    benchmark::DoNotOptimize(Y.data());
  }
}

void BM_InverseTransform(benchmark::State& State) {
  NMX_wavelet::TWavelet1D W;
  W.SetNumData(kN);
  W.SetOrder(3);
  Load(W, Signal());
  W.Transform(kLog2N);
  std::vector<double> Coeffs(kSize);
  for (int i = 0; i < kN; ++i) Coeffs[static_cast<std::size_t>(i)] = W.Data(i + 1);
  for (auto _ : State) {
    Load(W, Coeffs);
    W.InverseTransform(kLog2N);
    benchmark::DoNotOptimize(W.Data(1));
  }
}

void BM_Gsl_Inverse(benchmark::State& State) {
  TGsl G;
  std::vector<double> Coeffs = Signal(), Y(kSize);
  G.Forward(Coeffs.data());
  for (auto _ : State) {
    std::copy(Coeffs.begin(), Coeffs.end(), Y.begin());
    G.Inverse(Y.data());
    benchmark::DoNotOptimize(Y.data());
  }
}

BENCHMARK(BM_Transform)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Gsl_Forward)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InverseTransform)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Gsl_Inverse)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  CheckPeer();
  return nmx_bench::RunWithRatios(
      argc, argv,
      {{"Transform(16), order 3, 2^16 samples / GSL forward daubechies 6", "BM_Transform",
        "BM_Gsl_Forward"},
       {"InverseTransform(16), order 3, 2^16 samples / GSL inverse daubechies 6",
        "BM_InverseTransform", "BM_Gsl_Inverse"}});
}
