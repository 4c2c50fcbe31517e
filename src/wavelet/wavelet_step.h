// One step of the wavelet transform over a block, the kernel of TWavelet1D.
#pragma once

#include <cstddef>

#include "nmx/wavelet/wavelet1d.h"

namespace NMX_wavelet::detail {

/// One forward (inverse false) or inverse step over the block x[0..n-1], n a power of two
/// >= 2, with the scaling filter h and the wavelet filter g of order K (2K taps each); the n
/// results go to w[0..n-1] and x is left alone. Forward: w[l] = Σ_k h[k]·x[t] and
/// w[n/2 + l] = Σ_k g[k]·x[t], t = 2l + k + 2 - 2K mapped by Mode, summed over k in order from
/// 0. Inverse, its transpose: w[t] += h[k]·x[l], then w[t] += g[k]·x[n/2 + l], over (l, k) in
/// that order from w = 0. Every sum is formed in exactly that order, in extended precision.
void WaveletStep(const long double* x, long double* w, std::size_t n, int K, const long double* h,
                 const long double* g, TWLSigExtMode Mode, bool inverse) noexcept;

}  // namespace NMX_wavelet::detail
