// The eigen store of the process, the cyclic Jacobi method that fills it and the principal
// components that sort it.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>
#include <span>
#include <utility>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "math1/isa.h"
#include "math2/store.h"
#include "nmx/base/progress.h"
#include "nmx/math2/eigen.h"
#include "nmx/math2/errors.h"
#include "nmx/math2/multivariate.h"

namespace NMX_math2 {

namespace {

using NMX_matrix::TMatrix;
using NMX_nmxbase::AbortMathProc;
using NMX_nmxbase::MathFeedBackProc;
using NMX_nmxbase::ProcStat;
using Size = std::size_t;

// The store: one for the process, not locked (see eigen.h). Values[p] is eigenvalue p + 1;
// the components of eigenvector p + 1 lie together at Vectors[p·n .. p·n + n − 1], so that
// the two vectors a rotation mixes are contiguous.
struct TEigenStore {
  int N = 0;
  std::vector<double> Values;
  std::vector<double> Vectors;
};

TEigenStore& Store() {
  static TEigenStore S;
  return S;
}

constexpr int kMaxOrder = 10000;
constexpr int kMaxPasses = 100;

// --- the rotation kernel ------------------------------------------------------------------

// (gk, hk) := (gk − s·(hk + gk·τ), hk + s·(gk − hk·τ)) from the old values, for k < Len. The
// elements are independent, so any vector width gives the bits of the scalar loop.
inline void RotateBody(double* __restrict G, double* __restrict H, Size Len, double s,
                       double tau) noexcept {
  for (Size k = 0; k < Len; ++k) {
    const double g = G[k], h = H[k];
    G[k] = g - s * (h + g * tau);
    H[k] = h + s * (g - h * tau);
  }
}

using TRotate = void (*)(double*, double*, Size, double, double) noexcept;

void RotateBaseline(double* G, double* H, Size Len, double s, double tau) noexcept {
  RotateBody(G, H, Len, s, tau);
}

#if NMX_ISA_VARIANTS
NMX_TARGET_AVX2 void RotateAvx2(double* G, double* H, Size Len, double s, double tau) noexcept {
  RotateBody(G, H, Len, s, tau);
}
NMX_TARGET_AVX512 void RotateAvx512(double* G, double* H, Size Len, double s, double tau) noexcept {
  RotateBody(G, H, Len, s, tau);
}
#endif

// Copies rows Row0..Row0 + Rows − 1 of the n × n column-major array A, columns Row0..n − 1,
// into the row-major buffer Buf (row i at Buf[i·n], indexed by the column), or back when
// ToBuf is false. Cells on and below A's diagonal go along unchanged and are never used.
template <bool ToBuf>
inline void TileBody(double* A, double* Buf, Size n, Size Row0, Size Rows, Size From) noexcept {
  for (Size k = From; k < n; ++k) {
    double* Col = &A[k * n + Row0];
    for (Size i = 0; i < Rows; ++i) {
      if constexpr (ToBuf) {
        Buf[i * n + k] = Col[i];
      } else {
        Col[i] = Buf[i * n + k];
      }
    }
  }
}

using TTile = void (*)(double*, double*, Size, Size, Size) noexcept;

template <bool ToBuf>
void TileBaseline(double* A, double* Buf, Size n, Size Row0, Size Rows) noexcept {
  TileBody<ToBuf>(A, Buf, n, Row0, Rows, Row0);
}

#if NMX_ISA_VARIANTS
// The same in 4 × 4 blocks transposed in registers (a transposition is its own inverse).
template <bool ToBuf>
NMX_TARGET_AVX2 void TileAvx2(double* A, double* Buf, Size n, Size Row0, Size Rows) noexcept {
  const Size Rows4 = Rows & ~Size{3};
  Size k = Row0;
  for (; k + 4 <= n; k += 4) {
    for (Size i = 0; i < Rows4; i += 4) {
      double* Src[4];
      double* Dst[4];
      for (Size j = 0; j < 4; ++j) {
        double* Col = &A[(k + j) * n + Row0 + i];
        double* Row = &Buf[(i + j) * n + k];
        Src[j] = ToBuf ? Col : Row;
        Dst[j] = ToBuf ? Row : Col;
      }
      const __m256d c0 = _mm256_loadu_pd(Src[0]), c1 = _mm256_loadu_pd(Src[1]);
      const __m256d c2 = _mm256_loadu_pd(Src[2]), c3 = _mm256_loadu_pd(Src[3]);
      const __m256d t0 = _mm256_unpacklo_pd(c0, c1), t1 = _mm256_unpackhi_pd(c0, c1);
      const __m256d t2 = _mm256_unpacklo_pd(c2, c3), t3 = _mm256_unpackhi_pd(c2, c3);
      _mm256_storeu_pd(Dst[0], _mm256_permute2f128_pd(t0, t2, 0x20));
      _mm256_storeu_pd(Dst[1], _mm256_permute2f128_pd(t1, t3, 0x20));
      _mm256_storeu_pd(Dst[2], _mm256_permute2f128_pd(t0, t2, 0x31));
      _mm256_storeu_pd(Dst[3], _mm256_permute2f128_pd(t1, t3, 0x31));
    }
    for (Size i = Rows4; i < Rows; ++i) {
      for (Size j = 0; j < 4; ++j) {
        double& Cell = A[(k + j) * n + Row0 + i];
        double& Kept = Buf[i * n + k + j];
        if constexpr (ToBuf) {
          Kept = Cell;
        } else {
          Cell = Kept;
        }
      }
    }
  }
  TileBody<ToBuf>(A, Buf, n, Row0, Rows, k);
}
#endif

TRotate ChooseRotate() noexcept {
#if NMX_ISA_VARIANTS
  switch (NMX_math1::detail::ActiveIsa()) {
    case NMX_math1::detail::TIsa::Avx512:
      return RotateAvx512;
    case NMX_math1::detail::TIsa::Avx2:
      return RotateAvx2;
    case NMX_math1::detail::TIsa::Baseline:
      break;
  }
#endif
  return RotateBaseline;
}

template <bool ToBuf>
TTile ChooseTile() noexcept {
#if NMX_ISA_VARIANTS
  if (NMX_math1::detail::ActiveIsa() != NMX_math1::detail::TIsa::Baseline) return TileAvx2<ToBuf>;
#endif
  return TileBaseline<ToBuf>;
}

// --- the Jacobi method --------------------------------------------------------------------

// The work of one decomposition. The matrix is held as its upper triangle in a column-major
// n × n array: a(r, c), r < c (0-based), at A[c·n + r]. A rotation in the plane (p, q) mixes,
// for every k other than p and q, a(p, k) with a(q, k) (the element with the smaller index
// first). Column p and column q of the triangle are contiguous; rows are not. Within the
// sweep of row p (the pairs (p, q), q = p + 1..n − 1), row p's part right of the diagonal is
// held in the contiguous array R; and the pairs are taken in blocks of kBlock, the rows of the
// block (right of the block's start) copied into RowBuf before the block and back after it.
// Every element then sits in a contiguous array while it is rotated, except a(k, q) with both
// k and q in the block (fewer than kBlock elements a rotation). The arithmetic and its order
// are those of the classical algorithm; only the places of the numbers differ.
constexpr Size kBlock = 16;

struct TJacobi {
  Size n = 0;
  std::vector<double> A, R, RowBuf;
  std::vector<double> b, z, d;
  std::vector<double>& Values;  // the store's eigenvalues, d after each sweep
  std::vector<double>& V;       // the store's eigenvectors
  TRotate Rotate = RotateBaseline;
  TTile Load = TileBaseline<true>, Store = TileBaseline<false>;
  bool Watched = false;  // MathFeedBackProc set: every pair reports at once
  double Unreported = 0.0;

  double& At(Size r, Size c) { return A[c * n + r]; }

  // One pair's progress step; without a watcher the count is added to ProcStat later, which
  // nobody can tell apart.
  void PairStep() {
    if (Watched) {
      NMX_nmxbase::StepProgress();
    } else {
      Unreported += 1.0;
    }
  }
  void Report() {
    if (Unreported != 0.0) ProcStat.fetch_add(Unreported, std::memory_order_relaxed);
    Unreported = 0.0;
  }

  // Σ |a(p, q)| over p < q, row by row.
  double OffDiagonalSum() const {
    double sm = 0.0;
    for (Size p = 0; p + 1 < n; ++p) {
      for (Size q = p + 1; q < n; ++q) sm += std::fabs(A[q * n + p]);
    }
    return sm;
  }

  // Rotates the pair (p, q) of the block starting at q0. Returns after zeroing a(p, q) when
  // the rotation is negligible, or without change when |a| <= Thresh.
  void Pair(Size p, Size q, Size q0, int Sweep, double Thresh) {
    const double a = R[q];
    const double g = 200.0 * std::fabs(a);
    const double adp = std::fabs(d[p]), adq = std::fabs(d[q]);
    if (Sweep > 4 && adp + g == adp && adq + g == adq) {
      R[q] = 0.0;
      return;
    }
    if (!(std::fabs(a) > Thresh)) return;
    double h = d[q] - d[p];
    double t;
    if (std::fabs(h) + g == std::fabs(h)) {
      t = a / h;
    } else {
      const double theta = h / (2.0 * a);
      t = 1.0 / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
      if (theta < 0.0) t = -t;
    }
    const double c = 1.0 / std::sqrt(1.0 + t * t);
    const double s = t * c;
    const double tau = s / (1.0 + c);
    h = t * a;
    z[p] -= h;
    z[q] += h;
    d[p] -= h;
    d[q] += h;
    R[q] = 0.0;
    double* Ap = &A[p * n];
    double* Aq = &A[q * n];
    double* Bq = &RowBuf[(q - q0) * n];
    // k < p: a(k, p) with a(k, q), both in their columns.
    Rotate(Ap, Aq, p, s, tau);
    // p < k < q0: a(p, k) in R with a(k, q) in column q.
    Rotate(R.data() + p + 1, Aq + p + 1, q0 - p - 1, s, tau);
    // q0 <= k < q: a(p, k) with a(k, q), held in row k of the block.
    for (Size k = q0; k < q; ++k) {
      double* hk = &RowBuf[(k - q0) * n + q];
      const double gv = R[k], hv = *hk;
      R[k] = gv - s * (hv + gv * tau);
      *hk = hv + s * (gv - hv * tau);
    }
    // k > q: a(p, k) with a(q, k), row q of the block.
    Rotate(R.data() + q + 1, Bq + q + 1, n - q - 1, s, tau);
    // The eigenvectors p and q, component by component.
    Rotate(&V[p * n], &V[q * n], n, s, tau);
  }

  // One sweep; false when AbortMathProc stopped it.
  bool RunSweep(int Sweep, double Thresh) {
    bool Aborted = false;
    for (Size p = 0; p + 1 < n && !Aborted; ++p) {
      for (Size k = p + 1; k < n; ++k) R[k] = A[k * n + p];
      for (Size q0 = p + 1; q0 < n && !Aborted; q0 += kBlock) {
        const Size q1 = std::min(q0 + kBlock, n), Rows = q1 - q0;
        // Rows q0..q1 − 1 of the triangle, right of q0, into RowBuf.
        Load(A.data(), RowBuf.data(), n, q0, Rows);
        for (Size q = q0; q < q1; ++q) {
          if (AbortMathProc.load(std::memory_order_relaxed)) {
            Aborted = true;
            break;
          }
          PairStep();
          Pair(p, q, q0, Sweep, Thresh);
        }
        Store(A.data(), RowBuf.data(), n, q0, Rows);
      }
      for (Size k = p + 1; k < n; ++k) A[k * n + p] = R[k];
      Report();
    }
    for (Size p = 0; p < n; ++p) {
      b[p] += z[p];
      d[p] = b[p];
      z[p] = 0.0;
    }
    std::copy(d.begin(), d.end(), Values.begin());
    return !Aborted;
  }

  // The passes; true when the part above the diagonal vanished within 100 passes.
  bool Run() {
    bool Converged = false, Aborted = false;
    int Pass = 0;
    while (!Converged && !Aborted) {
      ++Pass;
      NMX_nmxbase::StepProgress();
      const double sm = OffDiagonalSum();
      if (sm == 0.0) {
        Converged = true;
      } else {
        const double Thresh =
            Pass <= 3 ? 0.2 * sm / (static_cast<double>(n) * static_cast<double>(n)) : 0.0;
        Aborted = !RunSweep(Pass, Thresh);
      }
      if (Pass == kMaxPasses) return false;
    }
    return Converged && !Aborted;
  }
};

}  // namespace

bool CalcEigVec(TMatrix& M) {
  const int N = M.NrOfColumns();
  if (N > kMaxOrder || M.NrOfRows() != N) return false;
  const auto n = static_cast<Size>(N);
  // Everything is allocated before the store changes.
  std::vector<double> Values, Vectors, A, R, RowBuf, b, z;
  try {
    Values.resize(n);
    Vectors.assign(n * n, 0.0);
    A.assign(n * n, 0.0);
    R.assign(n, 0.0);
    RowBuf.assign(kBlock * n, 0.0);
    b.resize(n);
    z.assign(n, 0.0);
  } catch (const std::bad_alloc&) {
    throw ENMXMath2Error("CalcEigVec: not enough memory");
  }
  TEigenStore& S = Store();
  S.N = N;
  S.Values = std::move(Values);
  S.Vectors = std::move(Vectors);

  AbortMathProc = false;
  const auto Cells = M.Data();
  for (Size c = 0; c < n; ++c) {
    for (Size r = 0; r < c; ++r) A[c * n + r] = Cells[c * n + r];
    S.Values[c] = b[c] = Cells[c * n + c];
    S.Vectors[c * n + c] = 1.0;
  }
  TJacobi J{n, std::move(A), std::move(R), std::move(RowBuf), b, std::move(z),
            b, S.Values,     S.Vectors};
  J.Rotate = ChooseRotate();
  J.Load = ChooseTile<true>();
  J.Store = ChooseTile<false>();
  J.Watched = static_cast<bool>(MathFeedBackProc);
  const bool Ok = J.Run();
  detail::StoreBlock(M, J.A, N, N, n, true);
  return Ok && !AbortMathProc.load();
}

double GetEigenResult(int ix, int iy) {
  const TEigenStore& S = Store();
  if (S.Values.empty() || S.Vectors.empty()) return 0.0;
  if (iy < 0 || iy > S.N || ix < 1 || ix > S.N) return 0.0;
  const auto p = static_cast<Size>(ix - 1);
  if (iy == 0) return S.Values[p];
  return S.Vectors[p * static_cast<Size>(S.N) + static_cast<Size>(iy - 1)];
}

int GetEigenSize() {
  return Store().N;
}

void RemoveEigenMatrix() {
  TEigenStore& S = Store();
  std::vector<double>().swap(S.Values);
  std::vector<double>().swap(S.Vectors);
}

bool CalcPrincComp(const TMatrix& InMat, int LowCol, int HighCol, int LowRow, int HighRow, int Mode,
                   bool Normalise) {
  {
    // The temporary matrix lives only until its decomposition is stored.
    const int Order = HighCol - LowCol + 1;
    TMatrix Cov;
    if (Order > 1) Cov.Resize(Order, Order);
    if (!CalcCovar(InMat, Cov, LowCol, HighCol, LowRow, HighRow, Mode)) return false;
    if (!CalcEigVec(Cov)) return false;
  }
  TEigenStore& S = Store();
  const auto n = static_cast<Size>(S.N);
  std::vector<double>& L = S.Values;
  if (Normalise) {
    double Total = 0.0;
    for (const double x : L) Total += std::fabs(x);
    if (Total != 0.0) {
      for (double& x : L) x /= Total;
    }
  }
  for (Size i = 0; i < n; ++i) {
    Size h = i;
    double Largest = 0.0;
    for (Size k = i; k < n; ++k) {
      if (L[k] > Largest) {
        Largest = L[k];
        h = k;
      }
    }
    if (h != i) {
      std::swap(L[h], L[i]);
      std::swap_ranges(S.Vectors.begin() + static_cast<std::ptrdiff_t>(h * n),
                       S.Vectors.begin() + static_cast<std::ptrdiff_t>(h * n + n),
                       S.Vectors.begin() + static_cast<std::ptrdiff_t>(i * n));
    }
  }
  return true;
}

bool CalcPrincComp(const TMatrix& InMat, int LowCol, int HighCol, int LowRow, int HighRow,
                   int Mode) {
  return CalcPrincComp(InMat, LowCol, HighCol, LowRow, HighRow, Mode, true);
}

}  // namespace NMX_math2
