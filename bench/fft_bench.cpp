// The fast Fourier transform against FFTW on the same data, one thread, in place:
// - TFastFourier::Transform (fwRectangle, so no window) against an FFTW_BACKWARD plan, which
//   has the same positive exponent and no scaling, at N = 2^10, 2^16 and 2^20;
// - InverseTransform against the FFTW_FORWARD plan followed by the scaling by 1/N, at 2^16.
// The plans are made with FFTW_MEASURE on FFTW's own aligned buffer. Each iteration first
// copies the same input into the array (both sides; the transforms work in place), so the
// copy is timed on its own too (BM_Copy), for reference. Before the timings the program
// checks once that both give the same spectrum, to about 1e-12 of its largest value.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "nmx/fourier/fast_fourier.h"
#include "support/ratio_main.h"

namespace {

using Size = std::size_t;

std::vector<double> Input(Size N) {
  std::mt19937_64 Gen(12345 + N);
  std::uniform_real_distribution<double> U(-1.0, 1.0);
  std::vector<double> X(2 * N);
  for (double& v : X) v = U(Gen);
  return X;
}

// FFTW's in-place plan on its own buffer, made before the buffer is filled (measuring
// overwrites it).
class TPeer {
 public:
  TPeer(Size N, int Sign)
      : FN(N), FBuf(static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * N))) {
    FPlan = fftw_plan_dft_1d(static_cast<int>(N), FBuf, FBuf, Sign, FFTW_MEASURE);
  }
  ~TPeer() {
    fftw_destroy_plan(FPlan);
    fftw_free(FBuf);
  }
  TPeer(const TPeer&) = delete;
  TPeer& operator=(const TPeer&) = delete;

  double* Data() { return reinterpret_cast<double*>(FBuf); }
  void Execute() { fftw_execute(FPlan); }
  void Scale() {
    const double S = 1.0 / static_cast<double>(FN);
    double* D = Data();
    for (Size i = 0; i < 2 * FN; ++i) D[i] *= S;
  }

 private:
  Size FN;
  fftw_complex* FBuf;
  fftw_plan FPlan;
};

// The largest difference between our result and FFTW's, relative to the largest value.
double Disagreement(Size N, bool Inverse) {
  const std::vector<double> X = Input(N);
  TPeer P(N, Inverse ? FFTW_FORWARD : FFTW_BACKWARD);
  std::memcpy(P.Data(), X.data(), X.size() * sizeof(double));
  P.Execute();
  if (Inverse) P.Scale();
  NMX_fourier::TFastFourier F;
  F.SetNumData(static_cast<int>(N));
  F.FData = X;
  if (Inverse) {
    F.InverseTransform();
  } else {
    F.Transform();
  }
  double Diff = 0.0, Largest = 0.0;
  for (Size i = 0; i < X.size(); ++i) {
    Diff = std::max(Diff, std::fabs(F.FData[i] - P.Data()[i]));
    Largest = std::max(Largest, std::fabs(P.Data()[i]));
  }
  return Diff / Largest;
}

// Both sides work in place, so each iteration first copies the input (BM_Copy times that).
void TimeOurs(benchmark::State& State, bool Inverse) {
  const Size N = static_cast<Size>(State.range(0));
  const std::vector<double> X = Input(N);
  NMX_fourier::TFastFourier F;
  F.SetNumData(static_cast<int>(N));
  for (auto _ : State) {
    std::memcpy(F.FData.data(), X.data(), X.size() * sizeof(double));
    if (Inverse)
      F.InverseTransform();
    else
      F.Transform();
    benchmark::DoNotOptimize(F.FData.data());
  }
}

// FFTW's backward plan has our forward sign; our inverse is its forward plan scaled by 1/N.
void TimePeer(benchmark::State& State, bool Inverse) {
  const Size N = static_cast<Size>(State.range(0));
  const std::vector<double> X = Input(N);
  TPeer P(N, Inverse ? FFTW_FORWARD : FFTW_BACKWARD);
  for (auto _ : State) {
    std::memcpy(P.Data(), X.data(), X.size() * sizeof(double));
    P.Execute();
    if (Inverse) P.Scale();
    benchmark::DoNotOptimize(P.Data());
  }
}

void BM_Transform(benchmark::State& State) {
  TimeOurs(State, false);
}
void BM_Fftw(benchmark::State& State) {
  TimePeer(State, false);
}
void BM_InverseTransform(benchmark::State& State) {
  TimeOurs(State, true);
}
void BM_FftwInverse(benchmark::State& State) {
  TimePeer(State, true);
}

void BM_Copy(benchmark::State& State) {
  const Size N = static_cast<Size>(State.range(0));
  const std::vector<double> X = Input(N);
  std::vector<double> Y(X.size());
  for (auto _ : State) {
    std::memcpy(Y.data(), X.data(), X.size() * sizeof(double));
    benchmark::DoNotOptimize(Y.data());
  }
}

BENCHMARK(BM_Transform)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Fftw)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InverseTransform)->Arg(1 << 16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FftwInverse)->Arg(1 << 16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Copy)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  for (Size N : {Size{1} << 10, Size{1} << 16, Size{1} << 20}) {
    const double Forward = Disagreement(N, false), Inverse = Disagreement(N, true);
    std::printf(
        "agreement with FFTW, N = %zu: forward %.1e, inverse %.1e (relative to the "
        "largest value)\n",
        N, Forward, Inverse);
    if (!(Forward <= 1e-12 && Inverse <= 1e-12)) {
      std::printf("the transforms disagree: no timings\n");
      return 1;
    }
  }
  return nmx_bench::RunWithRatios(
      argc, argv,
      {{"Transform 2^10 / FFTW", "BM_Transform/1024", "BM_Fftw/1024"},
       {"Transform 2^16 / FFTW", "BM_Transform/65536", "BM_Fftw/65536"},
       {"Transform 2^20 / FFTW", "BM_Transform/1048576", "BM_Fftw/1048576"},
       {"InverseTransform 2^16 / FFTW + 1/N", "BM_InverseTransform/65536",
        "BM_FftwInverse/65536"}});
}
