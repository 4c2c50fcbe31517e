// Vectors of W doubles for the kernels that vectorise by hand, with the same operations lane
// by lane as their scalar loops (-ffp-contract=off keeps each lane the scalar operation).
#pragma once

namespace NMX_math1::detail {

// (An alias template cannot carry a dependent vector_size: GCC drops it. A member typedef can.)
template <int W>
struct TVecTypes {
  /// W doubles in one register: 2 for SSE2, 4 for AVX2, 8 for AVX-512.
  typedef double V __attribute__((vector_size(W * sizeof(double))));
  /// The same vector at any address of a double, for loads and stores.
  typedef double U
      __attribute__((vector_size(W * sizeof(double)), aligned(sizeof(double)), may_alias));
};

}  // namespace NMX_math1::detail
