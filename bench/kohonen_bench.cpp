// TKohonen::Trainit against the same training written as a plain loop over one contiguous
// weight array: a 20 × 20 open map, 16 inputs, 2000 uniform random objects, 20 steps (so 19
// are made), InitialNeighbors 2 and InitialAlpha 1. The peer makes the same operations in the
// same order (the squared distances in ascending inputs, the winner as the first smallest, the
// neighbourhood's distances computed again as the algorithm states them) on a row-major copy
// of the data, so its weights equal ours bit for bit; that is checked once before timing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "nmx/base/constants.h"
#include "nmx/kohonen/kohonen.h"
#include "nmx/matrix/mat3d.h"
#include "nmx/matrix/matrix.h"
#include "nmx/platform/random.h"
#include "support/ratio_main.h"

namespace {

using Size = std::size_t;

constexpr int kNx = 20, kNy = 20, kInputs = 16, kObjects = 2000, kSteps = 20, kNeighb = 2;
constexpr double kAlpha = 1.0;
constexpr std::uint64_t kSeed = 20261213;

// The objects, one row of kInputs values each, row-major.
const std::vector<double>& Objects() {
  static const std::vector<double> X = [] {
    std::mt19937_64 Gen(4711);
    std::uniform_real_distribution<double> U(0.0, 1.0);
    std::vector<double> V(static_cast<Size>(kObjects) * kInputs);
    for (double& v : V) v = U(Gen);
    return V;
  }();
  return X;
}

// The same objects as the map's training data (column e holds input e).
const NMX_matrix::TMatrix& DataMatrix() {
  static NMX_matrix::TMatrix M;
  if (M.NrOfRows() != kObjects) {
    M.Resize(kInputs, kObjects);
    const std::vector<double>& X = Objects();
    for (int r = 1; r <= kObjects; ++r)
      for (int e = 1; e <= kInputs; ++e)
        M.SetVal(e, r, X[static_cast<Size>(r - 1) * kInputs + static_cast<Size>(e - 1)]);
  }
  return M;
}

void Configure(NMX_kohonen::TKohonen& K) {
  K.SetSizeX(kNx);
  K.SetSizeY(kNy);
  K.SetDataMat(&DataMatrix());
  K.SetNrOfTrnSteps(kSteps);
  K.SetInitialNeighbors(kNeighb);
  K.SetInitialAlpha(kAlpha);
}

// The peer: weights of cell (x, y) at ((x - 1)·kNy + y - 1)·kInputs, 0-based indices below.
std::vector<double> PeerTrain() {
  const Size N = kInputs;
  std::vector<double> W(static_cast<Size>(kNx) * kNy * N);
  NMX_platform::SetRandSeed(kSeed);
  for (double& w : W) w = (NMX_platform::Random() - 0.5) * 0.2;
  const std::vector<double>& X = Objects();
  const auto Dist = [&](Size Cell, const double* o) {
    const double* w = W.data() + Cell * N;
    double s = 0.0;
    for (Size e = 0; e < N; ++e) s += (w[e] - o[e]) * (w[e] - o[e]);
    return s;
  };
  for (int t = 1; t < kSteps; ++t) {
    const double q = static_cast<double>(kSteps - t) / kSteps;
    const int Radius = static_cast<int>(std::nearbyint(q * q * (kNeighb - 1) + 1));
    const double Alpha = q * q * kAlpha;
    int bx = 0, by = 0;
    for (int r = 0; r < kObjects; ++r) {
      const double* o = X.data() + static_cast<Size>(r) * N;
      double Best = NMX_univconst::uc_MaxDouble;
      for (int x = 0; x < kNx; ++x)
        for (int y = 0; y < kNy; ++y) {
          const double s = Dist(static_cast<Size>(x * kNy + y), o);
          if (s < Best) {
            Best = s;
            bx = x;
            by = y;
          }
        }
      for (int x = std::max(bx - Radius, 0); x <= std::min(bx + Radius, kNx - 1); ++x)
        for (int y = std::max(by - Radius, 0); y <= std::min(by + Radius, kNy - 1); ++y) {
          const Size Cell = static_cast<Size>(x * kNy + y);
          const double h = Alpha / (1.0 + std::sqrt(Dist(Cell, o) - Best));
          double* w = W.data() + Cell * N;
          for (Size e = 0; e < N; ++e) w[e] = w[e] + (o[e] - w[e]) * h;
        }
    }
  }
  return W;
}

void BM_Trainit(benchmark::State& State) {
  NMX_kohonen::TKohonen K;
  Configure(K);
  for (auto _ : State) {
    NMX_platform::SetRandSeed(kSeed);
    K.Trainit();
    benchmark::DoNotOptimize(K.WeightMatrix().Data().data());
  }
}

void BM_PlainLoop(benchmark::State& State) {
  for (auto _ : State) {
    const std::vector<double> W = PeerTrain();
    benchmark::DoNotOptimize(W.data());
  }
}

// Whether the peer's weights are ours, bit for bit.
bool SameWeights() {
  NMX_kohonen::TKohonen K;
  Configure(K);
  NMX_platform::SetRandSeed(kSeed);
  K.Trainit();
  const std::vector<double> Peer = PeerTrain();
  const auto Ours = K.WeightMatrix().Data();
  return Ours.size() == Peer.size() &&
         std::memcmp(Ours.data(), Peer.data(), Peer.size() * sizeof(double)) == 0;
}

}  // namespace

BENCHMARK(BM_Trainit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (!SameWeights()) {
    std::fprintf(stderr, "kohonen_bench: the plain loop's weights differ from Trainit's\n");
    return 1;
  }
  return nmx_bench::RunWithRatios(
      argc, argv,
      {{"Trainit / plain loop, 20 x 20 map, 16 inputs, 2000 objects, 20 steps", "BM_Trainit",
        "BM_PlainLoop"}});
}
