// The nearest centre of each point, vectorised across the centres: the K sums of one point run
// side by side, each in variable order, so every distance is the bits of the plain loop.
#include "math1/nearest.h"

#include <limits>

#include "math1/isa.h"
#include "math1/vec_types.h"

namespace NMX_math1::detail {
namespace {

using Size = std::size_t;

// The squared distances of the NO points from x on (p values each) to the NV·W centres from
// First on: NO·NV registers of independent sums side by side, each sum in variable order.
template <int W, int NV, int NO>
inline void DistancesOf(const double* x, Size p, const double* C, Size K, Size First,
                        double* Out) noexcept {
  using V = typename TVecTypes<W>::V;
  using U = typename TVecTypes<W>::U;
  V A[NO][NV];
  for (int o = 0; o < NO; ++o)
    for (int v = 0; v < NV; ++v) A[o][v] = V{};
  for (Size j = 0; j < p; ++j) {
    const double* const Cj = C + j * K + First;
    V Cv[NV];
    for (int v = 0; v < NV; ++v) Cv[v] = *reinterpret_cast<const U*>(Cj + v * W);
    for (int o = 0; o < NO; ++o) {
      V xj = {};
      for (int l = 0; l < W; ++l) xj[l] = x[static_cast<Size>(o) * p + j];
      for (int v = 0; v < NV; ++v) {
        const V D = xj - Cv[v];
        A[o][v] += D * D;
      }
    }
  }
  for (int o = 0; o < NO; ++o)
    for (int v = 0; v < NV; ++v)
      *reinterpret_cast<U*>(Out + static_cast<Size>(o) * K + First + v * W) = A[o][v];
}

// The same, one point and one centre at a time, for the centres left over.
inline double DistanceOf(const double* x, Size p, const double* C, Size K, Size c) noexcept {
  double A = 0.0;
  for (Size j = 0; j < p; ++j) {
    const double D = x[j] - C[j * K + c];
    A += D * D;
  }
  return A;
}

// The distances of NO points to all K centres into Dist (K per point).
template <int W, int NO>
inline void AllDistances(const double* x, Size p, const double* C, Size K, double* Dist) noexcept {
  Size First = 0;
  for (; First + 4 * W <= K; First += 4 * W) DistancesOf<W, 4, NO>(x, p, C, K, First, Dist);
  for (; First + W <= K; First += W) DistancesOf<W, 1, NO>(x, p, C, K, First, Dist);
  for (; First < K; ++First)
    for (Size o = 0; o < static_cast<Size>(NO); ++o)
      Dist[o * K + First] = DistanceOf(x + o * p, p, C, K, First);
}

// The first centre with the smallest distance, 0 when none is below the largest double.
inline std::int32_t Nearest(const double* Dist, Size K) noexcept {
  double Best = std::numeric_limits<double>::max();
  std::int32_t Which = 0;
  for (Size c = 0; c < K; ++c) {
    if (Dist[c] < Best) {
      Best = Dist[c];
      Which = static_cast<std::int32_t>(c + 1);
    }
  }
  return Which;
}

template <int W>
void NearestOf(std::span<const double> X, Size p, std::span<const double> C, Size K,
               std::span<std::int32_t> Out, std::span<double> Work) noexcept {
  double* const Dist = Work.data();
  const Size n = Out.size();
  Size i = 0;
  // Two points at a time: each centre's values are loaded once for both.
  for (; i + 2 <= n; i += 2) {
    AllDistances<W, 2>(X.data() + i * p, p, C.data(), K, Dist);
    Out[i] = Nearest(Dist, K);
    Out[i + 1] = Nearest(Dist + K, K);
  }
  for (; i < n; ++i) {
    AllDistances<W, 1>(X.data() + i * p, p, C.data(), K, Dist);
    Out[i] = Nearest(Dist, K);
  }
}

}  // namespace

void NearestCentres(std::span<const double> X, std::size_t p,
                    std::span<const double> CentresByVariable, std::size_t K,
                    std::span<std::int32_t> Nearest, std::span<double> Work) noexcept {
#if NMX_ISA_VARIANTS
  struct Variants {
    NMX_TARGET_AVX512 static void Avx512(std::span<const double> X, Size p,
                                         std::span<const double> C, Size K,
                                         std::span<std::int32_t> N, std::span<double> W) {
      NearestOf<4>(X, p, C, K, N, W);
    }
    NMX_TARGET_AVX2 static void Avx2(std::span<const double> X, Size p, std::span<const double> C,
                                     Size K, std::span<std::int32_t> N, std::span<double> W) {
      NearestOf<4>(X, p, C, K, N, W);
    }
  };
  switch (ActiveIsa()) {
    case TIsa::Avx512:
      return Variants::Avx512(X, p, CentresByVariable, K, Nearest, Work);
    case TIsa::Avx2:
      return Variants::Avx2(X, p, CentresByVariable, K, Nearest, Work);
    case TIsa::Baseline:
      break;
  }
#endif
  NearestOf<2>(X, p, CentresByVariable, K, Nearest, Work);
}

}  // namespace NMX_math1::detail
