// The integer matrix product modulo 2^32, in unsigned arithmetic (no signed overflow).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "math1/gemm.h"
#include "math1/isa.h"

namespace NMX_math1::detail {
namespace {

using Index = std::ptrdiff_t;
using U32 = std::uint32_t;

// Register tiles of Rows × Cols sums: per k one load of Rows values of op(A) and Cols
// broadcasts of op(B) feed Rows · Cols multiply-adds.
constexpr Index kCols = 4;

// Forms C in tiles of Rows × kCols sums from a column-major op(A) and the packed panel Bp. Each
// tile stays in Acc until all K steps are done, and only its first NCols columns are stored, so
// the zero padding of Bp never reaches C.
template <Index Rows>
inline void Panel(Index M, Index K, const U32* A, Index Lda, const U32* Bp, Index NCols, U32* C,
                  Index Ldc) {
  Index I0 = 0;
  for (; I0 + Rows <= M; I0 += Rows) {
    U32 Acc[kCols][Rows] = {};
    for (Index Kk = 0; Kk < K; ++Kk) {
      const U32* Ak = A + Kk * Lda + I0;
      const U32* Bk = Bp + Kk * kCols;
      for (Index J = 0; J < kCols; ++J) {
        const U32 Bv = Bk[J];
        // Unsigned multiply and add wrap modulo 2^32, giving the wrapped int32 product without
        // signed overflow.
        for (Index I = 0; I < Rows; ++I) Acc[J][I] += Ak[I] * Bv;
      }
    }
    // Column J of the tile is Rows consecutive cells of C starting at C + J·Ldc + I0, so one
    // memcpy stores it.
    for (Index J = 0; J < NCols; ++J) std::memcpy(C + J * Ldc + I0, Acc[J], sizeof(Acc[J]));
  }
  // The rows left after the last full tile (5 when M = 21 and Rows = 8) are summed one at a time.
  for (; I0 < M; ++I0) {
    U32 Acc[kCols] = {};
    for (Index Kk = 0; Kk < K; ++Kk) {
      for (Index J = 0; J < kCols; ++J) Acc[J] += A[Kk * Lda + I0] * Bp[Kk * kCols + J];
    }
    for (Index J = 0; J < NCols; ++J) C[J * Ldc + I0] = Acc[J];
  }
}

// Makes op(A) plain column-major, then walks C in blocks of kCols columns, packing each block of
// op(B) k-major into Bp before Panel forms it.
template <Index Rows>
inline void Product(TTrans TA, TTrans TB, Index M, Index N, Index K, const U32* A, Index Lda,
                    const U32* B, Index Ldb, U32* C, Index Ldc) {
  // op(A) column-major with M rows; a transposed A is copied once.
  std::vector<U32> Packed;
  std::vector<U32> Bp(static_cast<std::size_t>(K * kCols));
  if (TA == TTrans::Yes) {
    // Packed[I + Kk·M] = A[Kk + I·Lda], so Panel's tile loads read consecutive cells.
    Packed.resize(static_cast<std::size_t>(M * K));
    for (Index I = 0; I < M; ++I) {
      for (Index Kk = 0; Kk < K; ++Kk)
        Packed[static_cast<std::size_t>(I + Kk * M)] = A[Kk + I * Lda];
    }
    A = Packed.data();
    Lda = M;
  }
  for (Index J0 = 0; J0 < N; J0 += kCols) {
    // For N = 6 the blocks start at J0 = 0 (NCols 4) and J0 = 4 (NCols 2), and that block's
    // columns 2 and 3 are packed as zeros.
    const Index NCols = std::min(kCols, N - J0);
    for (Index Kk = 0; Kk < K; ++Kk) {
      for (Index J = 0; J < kCols; ++J) {
        U32 V = 0;
        if (J < NCols) V = TB == TTrans::No ? B[Kk + (J0 + J) * Ldb] : B[(J0 + J) + Kk * Ldb];
        Bp[static_cast<std::size_t>(Kk * kCols + J)] = V;
      }
    }
    Panel<Rows>(M, K, A, Lda, Bp.data(), NCols, C + J0 * Ldc, Ldc);
  }
}

// The variants differ only in tile height and target; sums modulo 2^32 do not depend on order, so
// each gives the same C.
struct TVariants {
#if NMX_ISA_VARIANTS
  NMX_TARGET_AVX512 static void Avx512(TTrans TA, TTrans TB, Index M, Index N, Index K,
                                       const U32* A, Index Lda, const U32* B, Index Ldb, U32* C,
                                       Index Ldc) {
    Product<32>(TA, TB, M, N, K, A, Lda, B, Ldb, C, Ldc);
  }
  NMX_TARGET_AVX2 static void Avx2(TTrans TA, TTrans TB, Index M, Index N, Index K, const U32* A,
                                   Index Lda, const U32* B, Index Ldb, U32* C, Index Ldc) {
    Product<16>(TA, TB, M, N, K, A, Lda, B, Ldb, C, Ldc);
  }
#endif
  static void Baseline(TTrans TA, TTrans TB, Index M, Index N, Index K, const U32* A, Index Lda,
                       const U32* B, Index Ldb, U32* C, Index Ldc) {
    Product<8>(TA, TB, M, N, K, A, Lda, B, Ldb, C, Ldc);
  }
};

}  // namespace

void GemmWrapping(TTrans TA, TTrans TB, std::ptrdiff_t M, std::ptrdiff_t N, std::ptrdiff_t K,
                  const std::int32_t* A, std::ptrdiff_t Lda, const std::int32_t* B,
                  std::ptrdiff_t Ldb, std::int32_t* C, std::ptrdiff_t Ldc) {
  if (M <= 0 || N <= 0) return;
  // A negative K counts as an empty sum, so every entry of C becomes 0.
  if (K < 0) K = 0;
  // int32 and uint32 may alias each other, so the cells are read and written as unsigned.
  const auto* UA = reinterpret_cast<const U32*>(A);
  const auto* UB = reinterpret_cast<const U32*>(B);
  auto* UC = reinterpret_cast<U32*>(C);
#if NMX_ISA_VARIANTS
  switch (ActiveIsa()) {
    case TIsa::Avx512:
      return TVariants::Avx512(TA, TB, M, N, K, UA, Lda, UB, Ldb, UC, Ldc);
    case TIsa::Avx2:
      return TVariants::Avx2(TA, TB, M, N, K, UA, Lda, UB, Ldb, UC, Ldc);
    // Baseline leaves the switch and reaches the call below, which is the only path when variants
    // are not compiled.
    case TIsa::Baseline:
      break;
  }
#endif
  TVariants::Baseline(TA, TB, M, N, K, UA, Lda, UB, Ldb, UC, Ldc);
}

}  // namespace NMX_math1::detail
