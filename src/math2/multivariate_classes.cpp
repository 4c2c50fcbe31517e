// Class sizes, means, variances and the between- and within-class scatter matrices of a
// classified data set.
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "math1/gemm.h"
#include "nmx/math1/moments.h"
#include "nmx/math2/multivariate.h"
#include "nmx/openarrays/edge.h"

namespace NMX_math2 {

using NMX_nmxbase::TDouble2DArray;
using NMX_nmxbase::TDoubleArray;
using NMX_nmxbase::TIntArray;

int ClassScatterMatrices(const TDouble2DArray& Data, const TIntArray& ClassNo, int& NumClasses,
                         TIntArray& Sizes, TDouble2DArray& Means, TDouble2DArray& Vars,
                         TDouble2DArray& Sb, TDouble2DArray& Sw) {
  using Size = std::size_t;
  const Size P = Data.size();
  const Size N = P > 0 ? Data[0].size() : ClassNo.size();
  if (ClassNo.size() != N) return -1;
  for (const TDoubleArray& Var : Data) {
    if (Var.size() != N) return -1;
  }

  TDoubleArray Overall(P, 0.0);
  if (P > 0 && N > 0) {
    NMX_openarrays::EdgeVector(Data, NMX_nmxbase::orColwise, NMX_nmxbase::eoMean, Overall);
  }

  // Class sizes, then the number of classes 1..K before the first empty one.
  std::vector<Size> Count(N + 1, 0);
  for (const std::int32_t c : ClassNo) {
    if (c < 1 || static_cast<Size>(c) > N) return -2;
    ++Count[static_cast<Size>(c)];
  }
  Size K = 0;
  while (K < N && Count[K + 1] > 0) ++K;
  for (Size c = K + 1; c <= N; ++c) {
    if (Count[c] > 0) return -3;
  }

  // The objects of each class together, in their order: class c at First[c]..First[c + 1).
  std::vector<Size> First(K + 2, 0), Members(N), Fill(K + 1, 0);
  for (Size c = 1; c <= K; ++c) First[c + 1] = First[c] + Count[c];
  for (Size o = 0; o < N; ++o) {
    const auto c = static_cast<Size>(ClassNo[o]);
    Members[First[c] + Fill[c]++] = o;
  }

  // Every class statistic is taken from the deviations about the overall means: a class
  // mean is m̄k + dkc with dkc the mean deviation in class c, and Sb and Sw are formed from
  // the dkc, so data sharing a large offset keep their digits (Means[k][c] − m̄k computed
  // from the rounded means lost half of them around 1e8).
  TIntArray NewSizes(K);
  for (Size c = 0; c < K; ++c) NewSizes[c] = static_cast<std::int32_t>(Count[c + 1]);
  TDouble2DArray NewMeans(P, TDoubleArray(K, 0.0)), NewVars(P, TDoubleArray(K, 0.0));
  std::vector<double> MeanDev(P * K, 0.0);  // dkc at k·K + c − 1
  TDoubleArray Values(N);
  for (Size k = 0; k < P; ++k) {
    for (Size c = 1; c <= K; ++c) {
      const Size L = Count[c];
      for (Size m = 0; m < L; ++m) Values[m] = Data[k][Members[First[c] + m]] - Overall[k];
      // The variance is NaN for a class of one object.
      const NMX_math1::TMoments Mo =
          NMX_math1::CentralMoments(std::span<const double>(Values.data(), L));
      const double d = Mo.Sum / static_cast<double>(L);
      MeanDev[k * K + c - 1] = d;
      NewMeans[k][c - 1] = Overall[k] + d;
      NewVars[k][c - 1] = Mo.SampleVariance();
    }
  }

  TDouble2DArray NewSb(P, TDoubleArray(P, 0.0)), NewSw(P, TDoubleArray(P, 0.0));
  for (Size k = 0; k < P; ++k) {
    for (Size l = 0; l < P; ++l) {
      double S = 0.0;
      for (Size c = 0; c < K; ++c) {
        S += static_cast<double>(Count[c + 1]) * MeanDev[k * K + c] * MeanDev[l * K + c];
      }
      NewSb[k][l] = S;
    }
  }
  if (P > 0 && N > 0) {
    // Deviations from the class means, one column per variable; Sw is their Gram matrix,
    // each entry summed over the objects in order.
    std::vector<double> Dev(N * P), G(P * P);
    for (Size k = 0; k < P; ++k) {
      for (Size o = 0; o < N; ++o) {
        const Size c = static_cast<Size>(ClassNo[o]) - 1;
        Dev[k * N + o] = (Data[k][o] - Overall[k]) - MeanDev[k * K + c];
      }
    }
    const auto n = static_cast<std::ptrdiff_t>(N), p = static_cast<std::ptrdiff_t>(P);
    NMX_math1::detail::GemmAscending(NMX_math1::detail::TTrans::Yes, NMX_math1::detail::TTrans::No,
                                     p, p, n, Dev.data(), n, Dev.data(), n, G.data(), p);
    for (Size k = 0; k < P; ++k) {
      for (Size l = 0; l < P; ++l) NewSw[k][l] = G[l * P + k];
    }
  }

  NumClasses = static_cast<int>(K);
  Sizes = std::move(NewSizes);
  Means = std::move(NewMeans);
  Vars = std::move(NewVars);
  Sb = std::move(NewSb);
  Sw = std::move(NewSw);
  return 0;
}

}  // namespace NMX_math2
