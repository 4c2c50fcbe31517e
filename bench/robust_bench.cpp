// The Theil-Sen line on 5000 points and the Gini coefficient of 10^6 values, against the plain
// standard-library forms of the same work: all pairwise slopes with std::nth_element for the
// median and the two bound ranks, and std::sort with the one-pass sum Σ(2i - n - 1)·x₍ᵢ₎.
// Two shapes each: noise (random slopes) and a smooth convex curve, whose slopes come in long
// ascending runs (the structured input a selection can stumble on).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "nmx/platform/random.h"
#include "nmx/statis/robust.h"
#include "support/ratio_main.h"

namespace {

constexpr int kPoints = 5000;
constexpr std::size_t kValues = 1000000;

struct TLine {
  std::vector<double> X, Y;
};

const TLine& Line(int Shape) {
  static TLine Lines[2];
  TLine& L = Lines[Shape];
  if (L.X.empty()) {
    NMX_platform::SetRandSeed(1405);
    for (int i = 0; i < kPoints; ++i) {
      const double x = i * 0.01;
      L.X.push_back(x);
      L.Y.push_back(Shape == 0 ? 2.0 * x + NMX_platform::Random() : x * x);
    }
  }
  return L;
}

void BM_TheilSen(benchmark::State& State) {
  const TLine& L = Line(static_cast<int>(State.range(0)));
  double s = 0, i = 0, sl = 0, sh = 0, il = 0, ih = 0;
  for (auto _ : State) {
    NMX_statis::TheilSenEstimator(L.X, L.Y, s, i, sl, sh, il, ih);
    benchmark::DoNotOptimize(s);
  }
}

void BM_TheilSenStd(benchmark::State& State) {
  const TLine& L = Line(static_cast<int>(State.range(0)));
  const std::size_t n = L.X.size();
  for (auto _ : State) {
    std::vector<double> S;
    S.reserve(n * (n - 1) / 2);
    for (std::size_t a = 0; a < n; ++a) {
      for (std::size_t b = a + 1; b < n; ++b) S.push_back((L.Y[b] - L.Y[a]) / (L.X[b] - L.X[a]));
    }
    const std::size_t M = S.size();
    const double C = 1.96 * std::sqrt(n * (n - 1.0) * (2.0 * n + 5.0) / 18.0);
    const auto Mid = S.begin() + static_cast<std::ptrdiff_t>((M + 1) / 2 - 1);
    std::nth_element(S.begin(), Mid, S.end());
    const auto Lo = S.begin() + static_cast<std::ptrdiff_t>(std::nearbyint((M - C) / 2) - 1);
    const auto Hi = S.begin() + static_cast<std::ptrdiff_t>(std::nearbyint((M + C) / 2 + 1) - 1);
    std::nth_element(S.begin(), Lo, Mid);
    std::nth_element(Mid + 1, Hi, S.end());
    benchmark::DoNotOptimize(*Mid + *Lo + *Hi);
  }
}

const std::vector<double>& Values(int Shape) {
  static std::vector<double> V[2];
  if (V[Shape].empty()) {
    NMX_platform::SetRandSeed(2207);
    for (std::size_t k = 0; k < kValues; ++k) {
      const double u = NMX_platform::Random();
      V[Shape].push_back(Shape == 0 ? u : std::exp(4.0 * u));  // flat, or a long upper tail
    }
  }
  return V[Shape];
}

void BM_Gini(benchmark::State& State) {
  const auto& V = Values(static_cast<int>(State.range(0)));
  for (auto _ : State) benchmark::DoNotOptimize(NMX_statis::GiniCoeff(V));
}

void BM_GiniStd(benchmark::State& State) {
  const auto& V = Values(static_cast<int>(State.range(0)));
  for (auto _ : State) {
    std::vector<double> S(V);
    std::sort(S.begin(), S.end());
    const double n = static_cast<double>(S.size());
    double Total = 0, Weighted = 0;
    for (std::size_t i = 0; i < S.size(); ++i) {
      Total += S[i];
      Weighted += (2.0 * static_cast<double>(i + 1) - n - 1.0) * S[i];
    }
    benchmark::DoNotOptimize(Weighted / (n * Total));
  }
}

BENCHMARK(BM_TheilSen)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TheilSenStd)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gini)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GiniStd)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return nmx_bench::RunWithRatios(
      argc, argv,
      {{"TheilSenEstimator/slopes + nth_element, noise", "BM_TheilSen/0", "BM_TheilSenStd/0"},
       {"TheilSenEstimator/slopes + nth_element, convex", "BM_TheilSen/1", "BM_TheilSenStd/1"},
       {"GiniCoeff/std::sort + one pass, uniform", "BM_Gini/0", "BM_GiniStd/0"},
       {"GiniCoeff/std::sort + one pass, long tail", "BM_Gini/1", "BM_GiniStd/1"}});
}
