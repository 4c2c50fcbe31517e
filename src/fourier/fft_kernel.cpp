#include "fourier/fft_kernel.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "math1/isa.h"
#include "math1/vec_types.h"

// How the fast kernel keeps the bits of the plain loops. A butterfly of the plain loops takes
// temp = (wr·re_j - wi·im_j, wr·im_j + wi·re_j), then j := i - temp and i := i + temp. Here the
// values are held split, real parts in one vector and imaginary parts in another, so the
// butterfly of W values at once is those same products, sums and differences lane by lane;
// without contraction (-ffp-contract=off) each lane is the scalar operation itself. The
// twiddles are tabulated by the recurrence of the plain loops, in its order, so each stage
// uses the same bits. What changes is only the schedule:
// - the bit reversal is fused with the first three stages (a radix-8 leaf built of radix-2
//   butterflies): with y[8b + e] = x[rev(8b + e)] = x[rev3(e)·N/8 + rev(b)], the eight
//   values of W blocks whose reversed numbers are consecutive are contiguous in x, one
//   vector per e, so the three stages run vertically with one twiddle for all lanes, and a
//   transpose puts each block in place, split into the scratch's real and imaginary halves;
// - the later stages run two or three at a time (radix-4 and radix-8 passes made of radix-2
//   butterflies), in blocks that stay in the second-level cache while their stages fit;
// - the last pass interleaves the parts again into the caller's array, and for the inverse
//   multiplies by 1/N. N is a power of two, so 1/N is exact and x·(1/N) and x/N round the
//   same real number: they are the same double, subnormal results, zeros, infinities and
//   NaN included.

namespace NMX_fourier::detail {
namespace {

using std::size_t;

constexpr double kTwoPi = 6.28318530717958647692;

// Below this size the plain loops are as fast; the leaf also needs N/8 >= W.
constexpr size_t kFastFrom = 64;
// Values per cache block of the passes (16 bytes each, and 16 bytes of twiddles).
constexpr size_t kBlock = size_t{1} << 14;

using NMX_math1::detail::TVecTypes;

// Vectors go by reference everywhere: passing them by value would change the calling
// convention between the instruction-set variants. Loads and stores are vector moves (a
// memcpy of 32 bytes may go as two halves, which stalls the next full-width read).
template <int W>
inline void Load(typename TVecTypes<W>::V& X, const double* P) noexcept {
  X = *reinterpret_cast<const typename TVecTypes<W>::U*>(P);
}

template <int W>
inline void Store(double* P, const typename TVecTypes<W>::V& X) noexcept {
  *reinterpret_cast<typename TVecTypes<W>::U*>(P) = X;
}

template <int W>
inline void Broadcast(typename TVecTypes<W>::V& X, double v) noexcept {
  for (int l = 0; l < W; ++l) X[l] = v;
}

// One complex vector: W real parts and W imaginary parts.
template <int W>
struct TCplx {
  typename TVecTypes<W>::V Re, Im;
};

// A := A + w·B, B := A - w·B, lane by lane as the plain loops do it.
template <int W>
inline void Butterfly(TCplx<W>& A, TCplx<W>& B, const typename TVecTypes<W>::V& Wr,
                      const typename TVecTypes<W>::V& Wi) noexcept {
  using V = typename TVecTypes<W>::V;
  const V Tr = Wr * B.Re - Wi * B.Im;
  const V Ti = Wr * B.Im + Wi * B.Re;
  B.Re = A.Re - Tr;
  B.Im = A.Im - Ti;
  A.Re = A.Re + Tr;
  A.Im = A.Im + Ti;
}

// Round D of the transpose of W rows: rows I and I + D exchange their blocks of D lanes.
template <int W, int D>
inline void TransposeRound(typename TVecTypes<W>::V& A, typename TVecTypes<W>::V& B) noexcept {
  using V = typename TVecTypes<W>::V;
  V Lo, Hi;
  if constexpr (W == 2) {
    Lo = __builtin_shufflevector(A, B, 0, 2);
    Hi = __builtin_shufflevector(A, B, 1, 3);
  } else if constexpr (W == 4 && D == 1) {
    Lo = __builtin_shufflevector(A, B, 0, 4, 2, 6);
    Hi = __builtin_shufflevector(A, B, 1, 5, 3, 7);
  } else if constexpr (W == 4) {
    Lo = __builtin_shufflevector(A, B, 0, 1, 4, 5);
    Hi = __builtin_shufflevector(A, B, 2, 3, 6, 7);
  } else if constexpr (D == 1) {
    Lo = __builtin_shufflevector(A, B, 0, 8, 2, 10, 4, 12, 6, 14);
    Hi = __builtin_shufflevector(A, B, 1, 9, 3, 11, 5, 13, 7, 15);
  } else if constexpr (D == 2) {
    Lo = __builtin_shufflevector(A, B, 0, 1, 8, 9, 4, 5, 12, 13);
    Hi = __builtin_shufflevector(A, B, 2, 3, 10, 11, 6, 7, 14, 15);
  } else {
    Lo = __builtin_shufflevector(A, B, 0, 1, 2, 3, 8, 9, 10, 11);
    Hi = __builtin_shufflevector(A, B, 4, 5, 6, 7, 12, 13, 14, 15);
  }
  A = Lo;
  B = Hi;
}

// Transposes the W × W block of rows R[0..W-1] in place.
template <int W>
inline void Transpose(typename TVecTypes<W>::V* R) noexcept {
  for (int I = 0; I < W; I += 2) TransposeRound<W, 1>(R[I], R[I + 1]);
  if constexpr (W >= 4) {
    for (int I = 0; I < W; I += 4) {
      TransposeRound<W, 2>(R[I], R[I + 2]);
      TransposeRound<W, 2>(R[I + 1], R[I + 3]);
    }
  }
  if constexpr (W == 8) {
    for (int I = 0; I < 4; ++I) TransposeRound<W, 4>(R[I], R[I + 4]);
  }
}

// W interleaved values at P into split form, and back.
template <int W>
inline void LoadSplit(TCplx<W>& X, const double* P) noexcept {
  using V = typename TVecTypes<W>::V;
  V A, B;
  Load<W>(A, P);
  Load<W>(B, P + W);
  if constexpr (W == 2) {
    X.Re = __builtin_shufflevector(A, B, 0, 2);
    X.Im = __builtin_shufflevector(A, B, 1, 3);
  } else if constexpr (W == 4) {
    X.Re = __builtin_shufflevector(A, B, 0, 2, 4, 6);
    X.Im = __builtin_shufflevector(A, B, 1, 3, 5, 7);
  } else {
    X.Re = __builtin_shufflevector(A, B, 0, 2, 4, 6, 8, 10, 12, 14);
    X.Im = __builtin_shufflevector(A, B, 1, 3, 5, 7, 9, 11, 13, 15);
  }
}

template <int W>
inline void StoreInterleaved(double* P, const TCplx<W>& X) noexcept {
  using V = typename TVecTypes<W>::V;
  V A, B;
  if constexpr (W == 2) {
    A = __builtin_shufflevector(X.Re, X.Im, 0, 2);
    B = __builtin_shufflevector(X.Re, X.Im, 1, 3);
  } else if constexpr (W == 4) {
    A = __builtin_shufflevector(X.Re, X.Im, 0, 4, 1, 5);
    B = __builtin_shufflevector(X.Re, X.Im, 2, 6, 3, 7);
  } else {
    A = __builtin_shufflevector(X.Re, X.Im, 0, 8, 1, 9, 2, 10, 3, 11);
    B = __builtin_shufflevector(X.Re, X.Im, 4, 12, 5, 13, 6, 14, 7, 15);
  }
  Store<W>(P, A);
  Store<W>(P + W, B);
}

// The bit reversal and the stages of half-span 1, 2 and 4, from X (interleaved) into Yr and
// Yi (split). N >= 8·W.
template <int W>
inline void Leaf(const double* X, double* Yr, double* Yi, size_t N, const double* TR,
                 const double* TI) noexcept {
  using V = typename TVecTypes<W>::V;
  constexpr size_t Rev3[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  constexpr size_t RevLane[8] = {
      0, W == 8 ? 4u : W == 4 ? 2u : 1u, W == 8 ? 2u : 1u, W == 8 ? 6u : 3u, 1, 5, 3, 7};
  // The seven twiddles of these stages (h - 1 + p = 0..6), the same in every lane.
  V Wr[7], Wi[7];
  for (int t = 0; t < 7; ++t) {
    Broadcast<W>(Wr[t], TR[t]);
    Broadcast<W>(Wi[t], TI[t]);
  }
  const size_t Eighth = N / 8, Groups = Eighth / W;
  int Bits = 0;  // of the group number q
  while ((size_t{1} << Bits) < Groups) ++Bits;
  size_t RevQ = 0;  // q with its Bits bits reversed
  for (size_t q = 0; q < Groups; ++q) {
    TCplx<W> v[8];
    for (size_t e = 0; e < 8; ++e) LoadSplit<W>(v[e], X + 2 * (Rev3[e] * Eighth + W * q));
    Butterfly<W>(v[0], v[1], Wr[0], Wi[0]);
    Butterfly<W>(v[2], v[3], Wr[0], Wi[0]);
    Butterfly<W>(v[4], v[5], Wr[0], Wi[0]);
    Butterfly<W>(v[6], v[7], Wr[0], Wi[0]);
    Butterfly<W>(v[0], v[2], Wr[1], Wi[1]);
    Butterfly<W>(v[1], v[3], Wr[2], Wi[2]);
    Butterfly<W>(v[4], v[6], Wr[1], Wi[1]);
    Butterfly<W>(v[5], v[7], Wr[2], Wi[2]);
    Butterfly<W>(v[0], v[4], Wr[3], Wi[3]);
    Butterfly<W>(v[1], v[5], Wr[4], Wi[4]);
    Butterfly<W>(v[2], v[6], Wr[5], Wi[5]);
    Butterfly<W>(v[3], v[7], Wr[6], Wi[6]);
    // Lane k belongs to block b = rev(W·q + k) = (rev(k) << Bits) | rev(q); its eight
    // values go to 8b..8b + 7, W rows of the transpose at a time.
    for (size_t g = 0; g < 8; g += W) {
      V R[W], I[W];
      for (size_t k = 0; k < W; ++k) {
        R[k] = v[g + k].Re;
        I[k] = v[g + k].Im;
      }
      Transpose<W>(R);
      Transpose<W>(I);
      for (size_t k = 0; k < W; ++k) {
        const size_t At = 8 * ((RevLane[k] << Bits) | RevQ) + g;
        Store<W>(Yr + At, R[k]);
        Store<W>(Yi + At, I[k]);
      }
    }
    // The next reversed number: add 1 at the top bit and carry downwards.
    if (Bits > 0) {
      size_t Bit = size_t{1} << (Bits - 1);
      while ((RevQ & Bit) != 0) {
        RevQ ^= Bit;
        Bit >>= 1;
      }
      RevQ |= Bit;
    }
  }
}

// Stages of half-span H, 2H, ... (log2 Radix of them) over Len values of Yr and Yi from
// Off on, in place; or, when Final, into Dst (interleaved, at value Off on), each part
// multiplied by Scale when Scaled. H >= W.
template <int W, int Radix, bool Final, bool Scaled>
inline void Pass(double* Yr, double* Yi, double* Dst, size_t Off, size_t Len, size_t H,
                 const double* TR, const double* TI,
                 const typename TVecTypes<W>::V& Scale) noexcept {
  using V = typename TVecTypes<W>::V;
  for (size_t Start = Off; Start < Off + Len; Start += Radix * H) {
    for (size_t P = 0; P < H; P += W) {
      TCplx<W> x[Radix];
      const size_t Base = Start + P;
      for (int m = 0; m < Radix; ++m) {
        Load<W>(x[m].Re, Yr + Base + H * size_t(m));
        Load<W>(x[m].Im, Yi + Base + H * size_t(m));
      }
      V R, I;
      Load<W>(R, TR + H - 1 + P);
      Load<W>(I, TI + H - 1 + P);
      for (int m = 0; m < Radix; m += 2) Butterfly<W>(x[m], x[m + 1], R, I);
      if constexpr (Radix >= 4) {
        V R1, I1;
        Load<W>(R, TR + 2 * H - 1 + P);
        Load<W>(I, TI + 2 * H - 1 + P);
        Load<W>(R1, TR + 2 * H - 1 + P + H);
        Load<W>(I1, TI + 2 * H - 1 + P + H);
        for (int m = 0; m < Radix; m += 4) {
          Butterfly<W>(x[m], x[m + 2], R, I);
          Butterfly<W>(x[m + 1], x[m + 3], R1, I1);
        }
      }
      if constexpr (Radix == 8) {
        for (int m = 0; m < 4; ++m) {
          Load<W>(R, TR + 4 * H - 1 + P + size_t(m) * H);
          Load<W>(I, TI + 4 * H - 1 + P + size_t(m) * H);
          Butterfly<W>(x[m], x[m + 4], R, I);
        }
      }
      for (int m = 0; m < Radix; ++m) {
        if constexpr (Final) {
          if constexpr (Scaled) {
            x[m].Re = x[m].Re * Scale;
            x[m].Im = x[m].Im * Scale;
          }
          StoreInterleaved<W>(Dst + 2 * (Base + H * size_t(m)), x[m]);
        } else {
          Store<W>(Yr + Base + H * size_t(m), x[m].Re);
          Store<W>(Yi + Base + H * size_t(m), x[m].Im);
        }
      }
    }
  }
}

struct TPassStep {
  size_t H;
  int Radix;
};

template <int W, bool Final, bool Scaled>
inline void RunPass(const TPassStep& S, double* Yr, double* Yi, double* Dst, size_t Off, size_t Len,
                    const double* TR, const double* TI,
                    const typename TVecTypes<W>::V& Scale) noexcept {
  switch (S.Radix) {
    case 8:
      Pass<W, 8, Final, Scaled>(Yr, Yi, Dst, Off, Len, S.H, TR, TI, Scale);
      break;
    case 4:
      Pass<W, 4, Final, Scaled>(Yr, Yi, Dst, Off, Len, S.H, TR, TI, Scale);
      break;
    default:
      Pass<W, 2, Final, Scaled>(Yr, Yi, Dst, Off, Len, S.H, TR, TI, Scale);
      break;
  }
}

template <int W>
inline void RunStep(const TPassStep& S, bool Last, bool Scaled, double* Yr, double* Yi, double* Dst,
                    size_t Off, size_t Len, const double* TR, const double* TI,
                    const typename TVecTypes<W>::V& Scale) noexcept {
  if (!Last) {
    RunPass<W, false, false>(S, Yr, Yi, Dst, Off, Len, TR, TI, Scale);
  } else if (Scaled) {
    RunPass<W, true, true>(S, Yr, Yi, Dst, Off, Len, TR, TI, Scale);
  } else {
    RunPass<W, true, false>(S, Yr, Yi, Dst, Off, Len, TR, TI, Scale);
  }
}

// The whole fast transform: leaf from Data into Yr and Yi, the passes there, the last pass
// back into Data (scaled by 1/N when Scaled). N >= kFastFrom.
template <int W>
inline void FastFft(double* Data, double* Yr, double* Yi, size_t N, const double* TR,
                    const double* TI, bool Scaled) noexcept {
  using V = typename TVecTypes<W>::V;
  V Scale;
  Broadcast<W>(Scale, 1.0 / static_cast<double>(N));
  Leaf<W>(Data, Yr, Yi, N, TR, TI);
  // The passes after the leaf: radix 8 while three or more stages remain, except that four
  // go as 4·4 and the last one or two as a radix-4 or radix-2 pass. With 16 registers (up
  // to AVX2) the eight complex vectors of radix 8 would not stay in them: radix 4 there.
  TPassStep Steps[32];
  int Count = 0;
  for (size_t H = 8; H < N;) {
    int Left = 0;
    for (size_t S = H; S < N; S <<= 1) ++Left;
    int Radix = Left == 4 || Left == 2 ? 4 : Left == 1 ? 2 : 8;
    if (W < 8 && Radix == 8) Radix = 4;
    Steps[Count++] = {H, Radix};
    H *= static_cast<size_t>(Radix);
  }
  // The passes whose butterflies stay inside a block run block by block.
  int Blocked = 0;
  while (Blocked < Count && Steps[Blocked].H * static_cast<size_t>(Steps[Blocked].Radix) <= kBlock)
    ++Blocked;
  const size_t Block = N < kBlock ? N : kBlock;
  if (Blocked > 0) {
    for (size_t Off = 0; Off < N; Off += Block) {
      for (int s = 0; s < Blocked; ++s) {
        RunStep<W>(Steps[s], s == Count - 1, Scaled, Yr, Yi, Data, Off, Block, TR, TI, Scale);
      }
    }
  }
  for (int s = Blocked; s < Count; ++s) {
    RunStep<W>(Steps[s], s == Count - 1, Scaled, Yr, Yi, Data, 0, N, TR, TI, Scale);
  }
}

struct TVariants {
#if NMX_ISA_VARIANTS
  NMX_TARGET_AVX512 static void Avx512(double* Data, double* Yr, double* Yi, size_t N,
                                       const double* TR, const double* TI, bool Scaled) noexcept {
    FastFft<8>(Data, Yr, Yi, N, TR, TI, Scaled);
  }
  NMX_TARGET_AVX2 static void Avx2(double* Data, double* Yr, double* Yi, size_t N, const double* TR,
                                   const double* TI, bool Scaled) noexcept {
    FastFft<4>(Data, Yr, Yi, N, TR, TI, Scaled);
  }
#endif
  static void Baseline(double* Data, double* Yr, double* Yi, size_t N, const double* TR,
                       const double* TI, bool Scaled) noexcept {
    FastFft<2>(Data, Yr, Yi, N, TR, TI, Scaled);
  }
};

void Dispatch(double* Data, double* Yr, double* Yi, size_t N, const double* TR, const double* TI,
              bool Scaled) noexcept {
#if NMX_ISA_VARIANTS
  using NMX_math1::detail::TIsa;
  switch (NMX_math1::detail::ActiveIsa()) {
    case TIsa::Avx512:
      return TVariants::Avx512(Data, Yr, Yi, N, TR, TI, Scaled);
    case TIsa::Avx2:
      return TVariants::Avx2(Data, Yr, Yi, N, TR, TI, Scaled);
    case TIsa::Baseline:
      break;
  }
#endif
  TVariants::Baseline(Data, Yr, Yi, N, TR, TI, Scaled);
}

}  // namespace

void FftPlain(double* Data, size_t N, int isign) noexcept {
  const size_t n = 2 * N;
  // Bit reversal: value i trades places with value j = rev(i), each pair once.
  size_t j = 0;
  for (size_t i = 0; i < N; ++i) {
    if (j > i) {
      std::swap(Data[2 * j], Data[2 * i]);
      std::swap(Data[2 * j + 1], Data[2 * i + 1]);
    }
    size_t m = N >> 1;
    while (m >= 1 && j >= m) {
      j -= m;
      m >>= 1;
    }
    j += m;
  }
  // The butterflies, spans of mmax doubles.
  for (size_t mmax = 2; n > mmax; mmax <<= 1) {
    const size_t istep = mmax << 1;
    const double theta = static_cast<double>(isign) * kTwoPi / static_cast<double>(mmax);
    const double wtemp = std::sin(0.5 * theta);
    const double wpr = -2.0 * wtemp * wtemp;
    const double wpi = std::sin(theta);
    double wr = 1.0, wi = 0.0;
    for (size_t m = 0; m < mmax; m += 2) {
      for (size_t i = m; i < n; i += istep) {
        const size_t k = i + mmax;
        const double tempr = wr * Data[k] - wi * Data[k + 1];
        const double tempi = wr * Data[k + 1] + wi * Data[k];
        Data[k] = Data[i] - tempr;
        Data[k + 1] = Data[i + 1] - tempi;
        Data[i] += tempr;
        Data[i + 1] += tempi;
      }
      const double w = wr;
      wr = wr + (wr * wpr - wi * wpi);
      wi = wi + (wi * wpr + w * wpi);
    }
  }
  if (isign < 0) {
    const double Nd = static_cast<double>(N);
    for (size_t i = 0; i < n; ++i) Data[i] /= Nd;
  }
}

void TFftPlan::Build(TTable& T, size_t N, int isign) {
  if (!T.WR.empty()) return;
  std::vector<double> R(N - 1), I(N - 1);
  // The recurrence of FftPlain, stage by stage, in its order.
  for (size_t h = 1; h < N; h <<= 1) {
    const double theta = static_cast<double>(isign) * kTwoPi / static_cast<double>(2 * h);
    const double wtemp = std::sin(0.5 * theta);
    const double wpr = -2.0 * wtemp * wtemp;
    const double wpi = std::sin(theta);
    double wr = 1.0, wi = 0.0;
    for (size_t p = 0; p < h; ++p) {
      R[h - 1 + p] = wr;
      I[h - 1 + p] = wi;
      const double w = wr;
      wr = wr + (wr * wpr - wi * wpi);
      wi = wi + (wi * wpr + w * wpi);
    }
  }
  T.WR.swap(R);
  T.WI.swap(I);
}

void TFftPlan::Run(double* Data, int isign) noexcept {
  if (FN < kFastFrom) {
    FftPlain(Data, FN, isign);
    return;
  }
  try {
    TTable Other;
    TTable& T = isign == 1 ? FForward : isign == -1 ? FInverse : Other;
    Build(T, FN, isign);
    // The real and the imaginary halves, each starting on a cache line (8 doubles more).
    if (FScratch.size() != 2 * FN + 8) FScratch.assign(2 * FN + 8, 0.0);
    double* Yr = FScratch.data();
    while (reinterpret_cast<std::uintptr_t>(Yr) % 64 != 0) ++Yr;
    Dispatch(Data, Yr, Yr + FN, FN, T.WR.data(), T.WI.data(), isign < 0);
  } catch (const std::bad_alloc&) {
    FftPlain(Data, FN, isign);
  }
}

}  // namespace NMX_fourier::detail
