// TWavelet1D: the samples, the filters and the forward and inverse steps of the transform.
#include "nmx/wavelet/wavelet1d.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>

#include "nmx/base/errors.h"
#include "nmx/wavelet/errors.h"
#include "wavelet/daubechies.h"
#include "wavelet/wavelet_step.h"

namespace NMX_wavelet {

namespace {

using Index = std::ptrdiff_t;

constexpr std::string_view kNotPowerOf2 = "data length must be power of 2";
constexpr std::string_view kInvalidOrder = "invalid order of Daubechies wavelet family";

bool IsPowerOf2(int a) {
  const auto u = static_cast<unsigned>(a);
  return a > 0 && (u & (u - 1u)) == 0;
}

// One step over a block of n samples: the filters and the extension mode.
struct TStep {
  const long double* h;
  const long double* g;
  Index K;
  Index n;
  TWLSigExtMode Mode;
};

// The sample that index t (t >= 2 - 2K) of a block reads, or -1 for a term left out. With n a
// power of two, t & (n - 1) is t modulo n also for negative t (two's complement), and also
// when t < -n, which happens when the block is shorter than the filter.
Index Extend(Index t, const TStep& S) {
  if (t >= 0) return t;
  switch (S.Mode) {
    case wseZeroPad:
      return -1;
    case wseSymmetric:
      return (-t - 1) & (S.n - 1);
    case wseWrap:
    default:
      return t & (S.n - 1);
  }
}

// Forward step, outputs l in [0, lEnd): the ones whose filter reaches before the block.
void ForwardEdge(const TStep& S, const long double* x, long double* w, Index lEnd) {
  const Index h2 = S.n / 2;
  for (Index l = 0; l < lEnd; ++l) {
    long double a = 0.0L, d = 0.0L;
    for (Index k = 0; k < 2 * S.K; ++k) {
      const Index j = Extend(2 * l + k + 2 - 2 * S.K, S);
      if (j < 0) continue;
      a += S.h[k] * x[j];
      d += S.g[k] * x[j];
    }
    w[l] = a;
    w[h2 + l] = d;
  }
}

// Forward step, outputs l in [lBegin, n/2) with lBegin >= K - 1: every index lies inside the
// block. The same sums in the same order as ForwardEdge, without the index mapping.
template <int K>
void ForwardInterior(const TStep& S, const long double* x, long double* w, Index lBegin) {
  constexpr int L = 2 * K;
  long double h[L], g[L];  // local copies: the stores to w cannot alias them
  for (int k = 0; k < L; ++k) {
    h[k] = S.h[k];
    g[k] = S.g[k];
  }
  const Index h2 = S.n / 2;
  Index l = lBegin;
  // Two outputs at a time share each load of a coefficient, which costs as much as the
  // arithmetic on the x87 unit; every sum keeps its own order.
  for (; l + 1 < h2; l += 2) {
    const long double* p = x + (2 * l + 2 - L);
    long double a0 = 0.0L, d0 = 0.0L, a1 = 0.0L, d1 = 0.0L;
    for (int k = 0; k < L; ++k) {
      const long double hk = h[k], gk = g[k];
      a0 += hk * p[k];
      a1 += hk * p[k + 2];
      d0 += gk * p[k];
      d1 += gk * p[k + 2];
    }
    w[l] = a0;
    w[l + 1] = a1;
    w[h2 + l] = d0;
    w[h2 + l + 1] = d1;
  }
  for (; l < h2; ++l) {
    const long double* p = x + (2 * l + 2 - L);
    long double a = 0.0L, d = 0.0L;
    for (int k = 0; k < L; ++k) {
      a += h[k] * p[k];
      d += g[k] * p[k];
    }
    w[l] = a;
    w[h2 + l] = d;
  }
}

// Inverse step, the scatter of inputs l in [0, lEnd) whose filter reaches before the block:
// w[t] += h[k]·y[l], then w[t] += g[k]·y[n/2 + l], in the order (l, k).
void InverseEdgeScatter(const TStep& S, const long double* y, long double* w, Index lEnd) {
  const Index h2 = S.n / 2;
  for (Index l = 0; l < lEnd; ++l) {
    for (Index k = 0; k < 2 * S.K; ++k) {
      const Index j = Extend(2 * l + k + 2 - 2 * S.K, S);
      if (j < 0) continue;
      w[j] += S.h[k] * y[l];
      w[j] += S.g[k] * y[h2 + l];
    }
  }
}

// Inverse step, what the inputs l >= K - 1 add to output j: they reach the block unmapped, so
// output j gets the inputs l = j/2 .. j/2 + K - 1 (those in [K - 1, n/2)) with
// k = j + 2K - 2 - 2l. Taken by increasing l, after what InverseEdgeScatter put there, this is
// the order of the scatter over (l, k).
void InverseGather(const TStep& S, const long double* y, long double* w, Index j) {
  const Index h2 = S.n / 2;
  const Index m = j / 2;
  const Index lo = std::max(m, S.K - 1), hi = std::min(m + S.K - 1, h2 - 1);
  long double s = w[j];
  for (Index l = lo; l <= hi; ++l) {
    const Index k = j + 2 * S.K - 2 - 2 * l;
    s += S.h[k] * y[l];
    s += S.g[k] * y[h2 + l];
  }
  w[j] = s;
}

// InverseGather for the outputs 2m and 2m + 1 with m in [mBegin, mEnd), where all K inputs lie
// in [K - 1, n/2) and no edge input reaches: each output is its own sum, started from 0.
template <int K>
void InverseInterior(const TStep& S, const long double* y, long double* w, Index mBegin,
                     Index mEnd) {
  constexpr int L = 2 * K;
  long double h[L], g[L];
  for (int k = 0; k < L; ++k) {
    h[k] = S.h[k];
    g[k] = S.g[k];
  }
  const long double* d = y + S.n / 2;
  for (Index m = mBegin; m < mEnd; ++m) {
    long double even = 0.0L, odd = 0.0L;
    for (int i = 0; i < K; ++i) {
      even += h[L - 2 - 2 * i] * y[m + i];
      even += g[L - 2 - 2 * i] * d[m + i];
    }
    for (int i = 0; i < K; ++i) {
      odd += h[L - 1 - 2 * i] * y[m + i];
      odd += g[L - 1 - 2 * i] * d[m + i];
    }
    w[2 * m] = even;
    w[2 * m + 1] = odd;
  }
}

template <int K>
void Forward(const TStep& S, const long double* x, long double* w) {
  const Index lEdge = std::min<Index>(K - 1, S.n / 2);
  ForwardEdge(S, x, w, lEdge);
  ForwardInterior<K>(S, x, w, lEdge);
}

template <int K>
void Inverse(const TStep& S, const long double* y, long double* w) {
  const Index h2 = S.n / 2;
  // Outputs 2m, 2m + 1 for m in [K - 1, h2 - K + 1) take all K inputs and nothing from the
  // edge scatter, which writes to [0, 2K - 2) and, wrapped, to [n - 2K + 2, n).
  const Index mBegin = K - 1, mEnd = std::max<Index>(h2 - K + 1, mBegin);
  const Index jBegin = 2 * mBegin, jEnd = 2 * mEnd;
  std::fill(w, w + std::min(jBegin, S.n), 0.0L);
  std::fill(w + std::min(jEnd, S.n), w + S.n, 0.0L);
  InverseEdgeScatter(S, y, w, std::min<Index>(K - 1, h2));
  for (Index j = 0; j < std::min(jBegin, S.n); ++j) InverseGather(S, y, w, j);
  InverseInterior<K>(S, y, w, mBegin, mEnd);
  for (Index j = std::max(jEnd, jBegin); j < S.n; ++j) InverseGather(S, y, w, j);
}

}  // namespace

namespace detail {

void WaveletStep(const long double* x, long double* w, std::size_t n, int K, const long double* h,
                 const long double* g, TWLSigExtMode Mode, bool inverse) noexcept {
  const TStep S{h, g, K, static_cast<Index>(n), Mode};
  if (inverse) {
    if (K == 1) Inverse<1>(S, x, w);
    if (K == 2) Inverse<2>(S, x, w);
    if (K == 3) Inverse<3>(S, x, w);
  } else {
    if (K == 1) Forward<1>(S, x, w);
    if (K == 2) Forward<2>(S, x, w);
    if (K == 3) Forward<3>(S, x, w);
  }
}

}  // namespace detail

TWavelet1D::TWavelet1D(NMX_platform::TComponent* AOwner) : NMX_platform::TComponent(AOwner) {
  SetOrder(2);
  SetNumData(256);
}

TWavelet1D::~TWavelet1D() = default;

void TWavelet1D::SetOrder(int a) {
  if (a < 1 || a > 3) NMX_nmxbase::RaiseComponentError<ENMXWaveletError>(this, kInvalidOrder);
  const auto K = static_cast<std::size_t>(a);
  FCoeffsLP = detail::kDaubechiesLP[K - 1];
  FCoeffsHP.fill(0.0L);
  for (std::size_t k = 0; k < 2 * K; ++k) {
    const long double hk = FCoeffsLP[2 * K - 1 - k];
    FCoeffsHP[k] = k % 2 == 0 ? hk : -hk;
  }
  FOrder = a;
}

void TWavelet1D::SetNumData(int a) {
  if (!IsPowerOf2(a)) NMX_nmxbase::RaiseComponentError<ENMXWaveletError>(this, kNotPowerOf2);
  if (a == FNumData) {
    Clear();
    return;
  }
  try {
    std::vector<long double> NewData(static_cast<std::size_t>(a), 0.0L);
    std::vector<long double> NewWork(static_cast<std::size_t>(a));
    FData.swap(NewData);
    FWork.swap(NewWork);
  } catch (const std::bad_alloc&) {
    NMX_nmxbase::RaiseComponentError<ENMXWaveletError>(this, NMX_nmxbase::kNoMemoryOnHeap);
  }
  FNumData = a;
}

double TWavelet1D::GetDataVal(int ix) const noexcept {
  if (ix < 1 || ix > FNumData) return 0.0;
  return static_cast<double>(FData[static_cast<std::size_t>(ix - 1)]);
}

void TWavelet1D::SetDataVal(int ix, double value) noexcept {
  if (ix < 1 || ix > FNumData) return;
  FData[static_cast<std::size_t>(ix - 1)] = value;
}

void TWavelet1D::Clear() noexcept {
  std::fill(FData.begin(), FData.end(), 0.0L);
}

void TWavelet1D::DoWLT(int Level, bool inverse) noexcept {
  if (FNumData < 2) return;
  const int Steps = std::max(Level, 1);
  int Done = 0;
  if (!inverse) {
    for (int n = FNumData; n >= 2 && Done < Steps; n /= 2, ++Done) PartialWLT(n, 0, false);
  } else {
    // 64-bit: doubling past N = 2^30 must not overflow.
    for (std::int64_t n = 2; n <= FNumData && Done < Steps; n *= 2, ++Done) {
      PartialWLT(static_cast<int>(n), 0, true);
    }
  }
}

void TWavelet1D::PartialWLT(int n, int offset, bool inverse) noexcept {
  if (n <= 1 || !IsPowerOf2(n) || offset < 0 || n > FNumData - offset) return;
  long double* x = FData.data() + offset;
  long double* w = FWork.data();
  detail::WaveletStep(x, w, static_cast<std::size_t>(n), FOrder, FCoeffsLP.data(), FCoeffsHP.data(),
                      FWLSigExtMode, inverse);
  std::copy(w, w + n, x);
}

}  // namespace NMX_wavelet
