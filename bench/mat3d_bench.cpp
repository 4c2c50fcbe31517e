// TMat3D's cell access against a raw contiguous array of the same layout: SetVal over every
// cell of a 250 × 200 × 200 block (10^7 cells), then GetVal summing them, columns outermost and
// layers innermost, as the component's own loops run. No OnChange handler is set.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "nmx/matrix/mat3d.h"
#include "support/ratio_main.h"

namespace {

constexpr int kCols = 250, kRows = 200, kLayers = 200;

void BM_SetGet(benchmark::State& State) {
  NMX_matrix::TMat3D M;
  M.Resize(kCols, kRows, kLayers);
  for (auto _ : State) {
    for (int X = 1; X <= kCols; ++X) {
      for (int Y = 1; Y <= kRows; ++Y) {
        for (int Z = 1; Z <= kLayers; ++Z) M.SetVal(X, Y, Z, X + Y + Z);
      }
    }
    double Sum = 0.0;
    for (int X = 1; X <= kCols; ++X) {
      for (int Y = 1; Y <= kRows; ++Y) {
        for (int Z = 1; Z <= kLayers; ++Z) Sum += M.GetVal(X, Y, Z);
      }
    }
    benchmark::DoNotOptimize(Sum);
  }
}
BENCHMARK(BM_SetGet)->Unit(benchmark::kMillisecond);

void BM_SetGet_RawArray(benchmark::State& State) {
  std::vector<double> A(std::size_t{kCols} * kRows * kLayers);
  const auto At = [&A](int X, int Y, int Z) -> double& {
    return A[(std::size_t(X - 1) * kRows + std::size_t(Y - 1)) * kLayers + std::size_t(Z - 1)];
  };
  for (auto _ : State) {
    for (int X = 1; X <= kCols; ++X) {
      for (int Y = 1; Y <= kRows; ++Y) {
        for (int Z = 1; Z <= kLayers; ++Z) At(X, Y, Z) = X + Y + Z;
      }
    }
    benchmark::ClobberMemory();
    double Sum = 0.0;
    for (int X = 1; X <= kCols; ++X) {
      for (int Y = 1; Y <= kRows; ++Y) {
        for (int Z = 1; Z <= kLayers; ++Z) Sum += At(X, Y, Z);
      }
    }
    benchmark::DoNotOptimize(Sum);
  }
}
BENCHMARK(BM_SetGet_RawArray)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return nmx_bench::RunWithRatios(
      argc, argv, {{"SetVal + GetVal 10^7 / raw array", "BM_SetGet", "BM_SetGet_RawArray"}});
}
