// Golub–Reinsch on columns: the Householder reduction to bidiagonal form, the accumulation of
// both sides' transformations, and the implicit-shift QR sweeps. The loops the textbook runs
// along rows run down the columns here, independent sums are interleaved and the rotations of
// a sweep are applied to U in one pass; every sum keeps the textbook's order of terms and
// every element sees the same operations in the same order, so the results are those of the
// plain row-wise loops, bit for bit.
#include "matrix/svd.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "math1/isa.h"
#include "nmx/base/progress.h"

namespace NMX_matrix::detail {
namespace {

using Size = std::size_t;

// Rows handled together by the blocked passes: the pieces of a dozen columns stay in the
// first-level cache while every transformation of the pass is applied to them.
constexpr int kRowBlock = 256;

// Matrices whose largest magnitude has a binary exponent beyond ±kSafeExponent are scaled
// first: then every product of two quantities of the bidiagonal form stays far inside the
// range of doubles (the shift multiplies two of them).
constexpr int kSafeExponent = 300;

enum class TOutcome { Converged, NoConvergence, Aborted };

// |A| with the sign of B (B = -0 counts as positive).
double Sign(double A, double B) noexcept {
  return B >= 0.0 ? std::fabs(A) : -std::fabs(A);
}

// sqrt(a² + b²) with the larger magnitude factored out, so that the squares neither overflow
// (beyond 1e154) nor underflow (below 1e-154). NaN stays NaN.
double Pythag(double A, double B) noexcept {
  const double AbsA = std::fabs(A), AbsB = std::fabs(B);
  if (AbsA > AbsB) {
    const double R = AbsB / AbsA;
    return AbsA * std::sqrt(1.0 + R * R);
  }
  if (AbsB == 0.0) return AbsA;  // 0, or NaN
  const double R = AbsA / AbsB;
  return AbsB * std::sqrt(1.0 + R * R);
}

// One step of a phase: counts and reports it; false when the computation is to stop.
bool Step() {
  NMX_nmxbase::StepProgress();
  return !NMX_nmxbase::AbortMathProc.load(std::memory_order_relaxed);
}

// S[q] += Σ X[k]·Y[q][k] over k = Lo..Hi-1, for G columns at once: each sum runs in ascending
// k in its own accumulator, so a sum started at 0 and continued block by block is the plain
// loop's.
template <int G>
inline void DotGroup(const double* X, const double* const* Y, int Lo, int Hi, double* S) {
  double Acc[G];
  for (int q = 0; q < G; ++q) Acc[q] = S[q];
  for (int k = Lo; k < Hi; ++k) {
    const double x = X[k];
    for (int q = 0; q < G; ++q) Acc[q] += x * Y[q][k];
  }
  for (int q = 0; q < G; ++q) S[q] = Acc[q];
}

// The same for NY columns, eight at a time: eight chains of additions keep the adder busy
// while each sum still runs in its own order.
inline void Dots(const double* X, const double* const* Y, int NY, int Lo, int Hi, double* S) {
  int q = 0;
  for (; q + 8 <= NY; q += 8) DotGroup<8>(X, Y + q, Lo, Hi, S + q);
  switch (NY - q) {
    case 7:
      DotGroup<7>(X, Y + q, Lo, Hi, S + q);
      break;
    case 6:
      DotGroup<6>(X, Y + q, Lo, Hi, S + q);
      break;
    case 5:
      DotGroup<5>(X, Y + q, Lo, Hi, S + q);
      break;
    case 4:
      DotGroup<4>(X, Y + q, Lo, Hi, S + q);
      break;
    case 3:
      DotGroup<3>(X, Y + q, Lo, Hi, S + q);
      break;
    case 2:
      DotGroup<2>(X, Y + q, Lo, Hi, S + q);
      break;
    case 1:
      DotGroup<1>(X, Y + q, Lo, Hi, S + q);
      break;
    default:
      break;
  }
}

// Y[q][k] += F[q]·X[k] for the NY columns, then X[k] *= Scale, over k = Lo..Hi-1 (each
// element of X is scaled after its last use).
inline void AxpysThenScale(double* X, double* const* Y, const double* F, int NY, int Lo, int Hi,
                           double Scale) {
  for (int q = 0; q < NY; ++q) {
    double* y = Y[q];
    const double f = F[q];
    for (int k = Lo; k < Hi; ++k) y[k] += f * X[k];
  }
  for (int k = Lo; k < Hi; ++k) X[k] *= Scale;
}

// The plane rotation of two columns over rows 0..Rows-1: (p, q) := (p·c + q·s, q·c - p·s).
inline void Rotate(double* P, double* Q, int Rows, double c, double s) {
  for (int r = 0; r < Rows; ++r) {
    const double y = P[r], z = Q[r];
    P[r] = y * c + z * s;
    Q[r] = z * c - y * s;
  }
}

// The decomposition of the M × N matrix held column-major in A (M >= N): A becomes U, V (N × N,
// zeros on entry) receives V, W the N singular values. Indices i, j, k, l, nm count from 1 as
// in the textbook; a(i, j) is row i of column j.
inline TOutcome DecomposeBody(int M, int N, double* A, double* V, double* W) {
  // Col[N + 1] stays null: the address of the columns after the last one.
  std::vector<double*> Col(static_cast<Size>(N) + 2, nullptr);
  std::vector<double*> VCol(static_cast<Size>(N) + 1, nullptr);
  for (int j = 1; j <= N; ++j) {
    Col[static_cast<Size>(j)] = A + static_cast<Size>(j - 1) * static_cast<Size>(M);
    VCol[static_cast<Size>(j)] = V + static_cast<Size>(j - 1) * static_cast<Size>(N);
  }
  std::vector<double> RvStore(static_cast<Size>(N) + 1, 0.0);
  std::vector<double> WStore(static_cast<Size>(N) + 1, 0.0);
  // Per column of a group: sums, factors, rotation cosines and sines; per row of a block: the
  // sums of the row transformation.
  std::vector<double> S(static_cast<Size>(N) + 1), F(static_cast<Size>(N) + 1);
  std::vector<double> RotC(static_cast<Size>(N) + 1), RotS(static_cast<Size>(N) + 1);
  std::vector<double> T(kRowBlock);

  const auto a = [&Col](int i, int j) -> double& { return Col[static_cast<Size>(j)][i - 1]; };
  const auto v = [&VCol](int i, int j) -> double& { return VCol[static_cast<Size>(j)][i - 1]; };
  const auto w = [&WStore](int i) -> double& { return WStore[static_cast<Size>(i)]; };
  const auto rv = [&RvStore](int i) -> double& { return RvStore[static_cast<Size>(i)]; };

  bool Converged = true;
  double g = 0.0, scale = 0.0, anorm = 0.0, s = 0.0, f = 0.0, h = 0.0;
  int l = 1;

  // 1. Householder reduction to bidiagonal form: column i from the left, row i from the right.
  // One pass over the rows, block by block, applies the column transformation to the later
  // columns, the row transformation (built from row i, which the first block completes), and
  // sums the magnitudes of the next column for the next step. Each element still sees the
  // textbook's operations in its order.
  bool HaveNextScale = false;
  double NextScale = 0.0;
  for (int i = 1; i <= N; ++i) {
    if (!Step()) return TOutcome::Aborted;
    l = i + 1;
    rv(i) = scale * g;
    g = s = scale = 0.0;
    double* ci = Col[static_cast<Size>(i)];
    double* const* Later = &Col[static_cast<Size>(l)];
    if (HaveNextScale) {
      scale = NextScale;
    } else {
      for (int k = i; k <= M; ++k) scale += std::fabs(ci[k - 1]);
    }
    const double ColScale = scale;
    if (ColScale != 0.0) {
      for (int k = i; k <= M; ++k) {
        ci[k - 1] /= scale;
        s += ci[k - 1] * ci[k - 1];
      }
      f = ci[i - 1];
      g = -Sign(std::sqrt(s), f);
      h = f * g - s;
      ci[i - 1] = f - g;
      // The sums of all later columns (column i does not change meanwhile).
      std::fill(S.begin(), S.end(), 0.0);
      Dots(ci, Later, N - i, i - 1, M, &S[1]);
      for (int j = l; j <= N; ++j) {
        const auto q = static_cast<Size>(j - i);
        F[q] = S[q] / h;
      }
    }
    w(i) = scale * g;
    g = s = scale = 0.0;
    // Rows Lo..Hi-1 (from 0) of the column transformation, and column i scaled back.
    const auto ColumnStep = [&](int Lo, int Hi) {
      if (ColScale != 0.0) AxpysThenScale(ci, Later, &F[1], N - i, Lo, Hi, ColScale);
    };
    const int First = std::min(M, i - 1 + kRowBlock);
    ColumnStep(i - 1, First);
    bool RowTransform = false;
    if (i != N) {
      for (int k = l; k <= N; ++k) scale += std::fabs(a(i, k));
      if (scale != 0.0) {
        for (int k = l; k <= N; ++k) {
          a(i, k) /= scale;
          s += a(i, k) * a(i, k);
        }
        f = a(i, l);
        g = -Sign(std::sqrt(s), f);
        h = f * g - s;
        a(i, l) = f - g;
        for (int k = l; k <= N; ++k) rv(k) = a(i, k) / h;
        RowTransform = true;
      }
    }
    // Rows Lo..Hi-1 (from 0, all below row i) of the row transformation: row j := row j +
    // (Σk a(j, k)·a(i, k))·rv, the sums of the block advancing together column by column.
    NextScale = 0.0;
    const auto RowStep = [&](int Lo, int Hi) {
      if (RowTransform) {
        const int Len = Hi - Lo;
        std::fill_n(T.begin(), Len, 0.0);
        for (int k = l; k <= N; ++k) {
          const double aik = a(i, k);
          const double* ck = Col[static_cast<Size>(k)] + Lo;
          for (int r = 0; r < Len; ++r) T[static_cast<Size>(r)] += ck[r] * aik;
        }
        for (int k = l; k <= N; ++k) {
          const double rk = rv(k);
          double* ck = Col[static_cast<Size>(k)] + Lo;
          for (int r = 0; r < Len; ++r) ck[r] += T[static_cast<Size>(r)] * rk;
        }
      }
      if (i != N) {
        const double* cl = Col[static_cast<Size>(l)];
        for (int r = Lo; r < Hi; ++r) NextScale += std::fabs(cl[r]);
      }
    };
    RowStep(i, First);
    for (int B0 = First; B0 < M; B0 += kRowBlock) {
      const int B1 = std::min(M, B0 + kRowBlock);
      ColumnStep(B0, B1);
      RowStep(B0, B1);
    }
    HaveNextScale = i != N;
    if (RowTransform) {
      for (int k = l; k <= N; ++k) a(i, k) *= scale;
    }
    // The textbook's maximum: a NaN on the right replaces the running value.
    const double Edge = std::fabs(w(i)) + std::fabs(rv(i));
    anorm = anorm > Edge ? anorm : Edge;
  }

  // 2. Accumulation of the right-hand transformations into V.
  for (int i = N; i >= 1; --i) {
    if (!Step()) return TOutcome::Aborted;
    if (i < N) {
      if (g != 0.0) {
        // Double division avoids a possible underflow.
        for (int j = l; j <= N; ++j) v(j, i) = (a(i, j) / a(i, l)) / g;
        for (int j = l; j <= N; ++j) {
          double ss = 0.0;
          for (int k = l; k <= N; ++k) ss += a(i, k) * v(k, j);
          for (int k = l; k <= N; ++k) v(k, j) += ss * v(k, i);
        }
      }
      for (int j = l; j <= N; ++j) v(i, j) = v(j, i) = 0.0;
    }
    v(i, i) = 1.0;
    g = rv(i);
    l = i;
  }

  // 3. Accumulation of the left-hand transformations into A, which becomes U. The pass of
  // step i over rows i..M also forms the sums of step i - 1, which read the same rows of
  // columns i..N once step i has finished them, and column i - 1, which step i leaves alone.
  std::fill(S.begin(), S.end(), 0.0);
  for (int i = N; i >= 1; --i) {
    if (!Step()) return TOutcome::Aborted;
    l = i + 1;
    g = w(i);
    double* ci = Col[static_cast<Size>(i)];
    double* const* Later = &Col[static_cast<Size>(l)];
    for (int j = l; j <= N; ++j) a(i, j) = 0.0;
    const bool Transform = g != 0.0;
    if (Transform) {
      g = 1.0 / g;
      // S holds the sums Σ_{k=l..M} a(k, i)·a(k, j), j = l..N, from the pass before.
      for (int j = l; j <= N; ++j) {
        const auto q = static_cast<Size>(j - i);
        F[q] = (S[q] / ci[i - 1]) * g;
      }
    }
    const bool NextSums = i > 1 && w(i - 1) != 0.0;
    double* Prev = i > 1 ? Col[static_cast<Size>(i - 1)] : nullptr;
    std::fill(S.begin(), S.end(), 0.0);
    for (int B0 = i - 1; B0 < M; B0 += kRowBlock) {
      const int B1 = std::min(M, B0 + kRowBlock);
      if (Transform) {
        AxpysThenScale(ci, Later, &F[1], N - i, B0, B1, g);
      } else {
        std::fill(ci + B0, ci + B1, 0.0);
      }
      if (B0 == i - 1) a(i, i) += 1.0;
      // Σ_{k=i..M} a(k, i - 1)·a(k, j) for j = i..N, in S[1..].
      if (NextSums) Dots(Prev, &Col[static_cast<Size>(i)], N - i + 1, B0, B1, &S[1]);
    }
  }

  // 4. Diagonalisation of the bidiagonal form: for each singular value from the last, QR
  // sweeps with the Wilkinson shift until its super-diagonal element is negligible.
  for (int k = N; k >= 1; --k) {
    if (!Step()) return TOutcome::Aborted;
    for (int its = 1; its <= 30; ++its) {
      // Look for a split: a negligible rv(l), or a negligible w(l - 1) whose rv(l) is then
      // cancelled. rv(1) is always 0, so l = 1 ends the search; testing it would fail for a
      // NaN anorm and run below the first element.
      bool Cancel = true;
      int nm = 0;
      for (l = k; l >= 1; --l) {
        nm = l - 1;
        if (l == 1 || std::fabs(rv(l)) + anorm == anorm) {
          Cancel = false;
          break;
        }
        if (std::fabs(w(nm)) + anorm == anorm) break;
      }
      if (Cancel) {
        double c = 0.0;
        s = 1.0;
        for (int i = l; i <= k; ++i) {
          f = s * rv(i);
          rv(i) = c * rv(i);
          if (std::fabs(f) + anorm == anorm) break;
          g = w(i);
          h = Pythag(f, g);
          w(i) = h;
          h = 1.0 / h;
          c = g * h;
          s = -f * h;
          Rotate(Col[static_cast<Size>(nm)], Col[static_cast<Size>(i)], M, c, s);
        }
      }
      double z = w(k);
      if (l == k) {
        // Converged; a negative singular value is made positive through its column of V.
        if (z < 0.0) {
          w(k) = -z;
          for (int j = 1; j <= N; ++j) v(j, k) = -v(j, k);
        }
        break;
      }
      if (its == 30) Converged = false;  // the last sweep is still made
      // The shift from the bottom 2 × 2 minor.
      double x = w(l);
      nm = k - 1;
      double y = w(nm);
      g = rv(nm);
      h = rv(k);
      f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
      g = Pythag(f, 1.0);
      f = ((x - z) * (x + z) + h * ((y / (f + Sign(g, f))) - h)) / x;
      // The QR transformation; its rotations of U are collected and applied below.
      double c = 1.0;
      s = 1.0;
      for (int j = l; j <= nm; ++j) {
        const int i = j + 1;
        g = rv(i);
        y = w(i);
        h = s * g;
        g = c * g;
        z = Pythag(f, h);
        rv(j) = z;
        c = f / z;
        s = h / z;
        f = x * c + g * s;
        g = g * c - x * s;
        h = y * s;
        y *= c;
        Rotate(VCol[static_cast<Size>(j)], VCol[static_cast<Size>(i)], N, c, s);
        z = Pythag(f, h);
        w(j) = z;
        // The rotation may be arbitrary when z = 0.
        if (z != 0.0) {
          z = 1.0 / z;
          c = f * z;
          s = h * z;
        }
        f = c * g + s * y;
        x = c * y - s * g;
        RotC[static_cast<Size>(j)] = c;
        RotS[static_cast<Size>(j)] = s;
      }
      // Each row of U goes through the rotations in the order they were made.
      for (int R0 = 0; R0 < M; R0 += kRowBlock) {
        const int Len = std::min(kRowBlock, M - R0);
        for (int j = l; j <= nm; ++j) {
          Rotate(Col[static_cast<Size>(j)] + R0, Col[static_cast<Size>(j + 1)] + R0, Len,
                 RotC[static_cast<Size>(j)], RotS[static_cast<Size>(j)]);
        }
      }
      rv(l) = 0.0;
      rv(k) = f;
      w(k) = x;
    }
  }
  std::copy(WStore.begin() + 1, WStore.end(), W);
  return Converged ? TOutcome::Converged : TOutcome::NoConvergence;
}

// The body for the baseline and, where the processor has it, for AVX2 (which AVX-512 hosts
// use too: the wider body is slower on these memory-bound passes). Both make the same
// operations in the same order.
TOutcome DecomposeBase(int M, int N, double* A, double* V, double* W) {
  return DecomposeBody(M, N, A, V, W);
}
#if NMX_ISA_VARIANTS
NMX_TARGET_AVX2 TOutcome DecomposeAvx2(int M, int N, double* A, double* V, double* W) {
  return DecomposeBody(M, N, A, V, W);
}
#endif

TOutcome Decompose(int M, int N, double* A, double* V, double* W) {
#if NMX_ISA_VARIANTS
  if (NMX_math1::detail::ActiveIsa() != NMX_math1::detail::TIsa::Baseline) {
    return DecomposeAvx2(M, N, A, V, W);
  }
#endif
  return DecomposeBase(M, N, A, V, W);
}

}  // namespace

bool SingularValueDecomposition(int M, int N, std::vector<double>& A, std::vector<double>& V,
                                std::vector<double>& W, bool* Aborted) {
  if (Aborted != nullptr) *Aborted = false;
  M = std::max(M, 0);
  N = std::max(N, 0);
  const auto Mz = static_cast<Size>(M), Nz = static_cast<Size>(N);
  V.assign(Nz * Nz, 0.0);
  W.assign(Nz, 0.0);
  if (N == 0) return true;
  // Fewer rows than columns: the textbook reduction needs M >= N, so the matrix is padded with
  // zero rows, which changes neither V nor W, and the rows of U that belong to A are kept.
  const int Mp = std::max(M, N);
  const auto Mpz = static_cast<Size>(Mp);
  std::vector<double> Padded;
  double* Work = A.data();
  if (Mp > M) {
    Padded.assign(Mpz * Nz, 0.0);
    for (Size j = 0; j < Nz; ++j) {
      std::copy_n(A.begin() + static_cast<std::ptrdiff_t>(j * Mz), M,
                  Padded.begin() + static_cast<std::ptrdiff_t>(j * Mpz));
    }
    Work = Padded.data();
  }
  // The largest magnitude, NaN skipped, in four lanes (the maximum does not depend on the
  // order).
  const Size Cells = Mpz * Nz;
  double Lane[4] = {};
  Size r = 0;
  for (; r + 4 <= Cells; r += 4) {
    for (Size q = 0; q < 4; ++q) {
      const double X = std::fabs(Work[r + q]);
      Lane[q] = X > Lane[q] ? X : Lane[q];
    }
  }
  for (; r < Cells; ++r) Lane[0] = std::fabs(Work[r]) > Lane[0] ? std::fabs(Work[r]) : Lane[0];
  const double Largest = std::max(std::max(Lane[0], Lane[1]), std::max(Lane[2], Lane[3]));
  // Scaling by a power of two is exact (but for entries below 2^-1022 of the largest), and
  // every step of the algorithm commutes with it: U and V are unchanged, W scales back.
  int Exponent = 0;
  if (Largest > 0.0 && std::isfinite(Largest)) {
    std::frexp(Largest, &Exponent);
    if (Exponent > kSafeExponent || Exponent < -kSafeExponent) {
      for (Size c = 0; c < Cells; ++c) Work[c] = std::ldexp(Work[c], -Exponent);
    } else {
      Exponent = 0;
    }
  }
  const TOutcome Outcome = Decompose(Mp, N, Work, V.data(), W.data());
  if (Outcome == TOutcome::Aborted) {
    if (Aborted != nullptr) *Aborted = true;
    return false;
  }
  if (Exponent != 0) {
    for (double& X : W) X = std::ldexp(X, Exponent);
  }
  if (Mp > M) {
    for (Size j = 0; j < Nz; ++j) {
      std::copy_n(Padded.begin() + static_cast<std::ptrdiff_t>(j * Mpz), M,
                  A.begin() + static_cast<std::ptrdiff_t>(j * Mz));
    }
  }
  return Outcome == TOutcome::Converged;
}

void HouseholderQR(int M, int N, std::vector<double>& A, std::vector<double>& R, double* const* B,
                   int NB) {
  R.assign(static_cast<Size>(N) * static_cast<Size>(N), 0.0);
  // As for the decomposition: a matrix far from 1 is scaled by a power of two first, which
  // leaves the reflections as they are (the products of the updates stay in range) and
  // scales R back exactly.
  const Size Cells = static_cast<Size>(M) * static_cast<Size>(N);
  double Largest = 0.0;
  for (Size c = 0; c < Cells; ++c) Largest = std::max(Largest, std::fabs(A[c]));
  int Exponent = 0;
  if (Largest > 0.0 && std::isfinite(Largest)) {
    std::frexp(Largest, &Exponent);
    if (Exponent > kSafeExponent || Exponent < -kSafeExponent) {
      for (Size c = 0; c < Cells; ++c) A[c] = std::ldexp(A[c], -Exponent);
    } else {
      Exponent = 0;
    }
  }
  // The columns the reflection of step k acts on: those of A after k, then those of B; their
  // factors, and the sums gathered for the next step while this one updates the columns.
  std::vector<double*> Targets(static_cast<Size>(N + NB), nullptr);
  std::vector<double> S(static_cast<Size>(N + NB), 0.0), Next(static_cast<Size>(N + NB), 0.0);
  const auto ColA = [&A, M](int j) {
    return A.data() + static_cast<Size>(j) * static_cast<Size>(M);
  };
  // For column k, when HaveNext: NextBig = max |x[i]| and NextSum = Σ x[i]² over i >= k, and
  // Next[q] = Σ x[i]·t[i] for the targets t of step k.
  bool HaveNext = false;
  double NextBig = 0.0, NextSum = 0.0;
  for (int k = 0; k < N; ++k) {
    double* x = ColA(k);
    // ||x[k..M-1]||: the plain sum of squares when the largest magnitude lies well inside the
    // range of doubles, else the sum on the column scaled by a power of two (both round alike
    // where the plain one neither overflows nor underflows).
    double Big = NextBig;
    if (!HaveNext) {
      Big = 0.0;
      for (int i = k; i < M; ++i) Big = std::max(Big, std::fabs(x[i]));
    }
    double Alpha = 0.0;
    if (Big > 0.0) {
      int e = 0;
      std::frexp(Big, &e);
      double Norm = 0.0;
      if (HaveNext && e > -400 && e < 400) {
        Norm = std::sqrt(NextSum);
      } else {
        double Sum = 0.0;
        if (e > -1000) {
          const double Inv = std::ldexp(1.0, -e);  // a normal number
          for (int i = k; i < M; ++i) Sum += (x[i] * Inv) * (x[i] * Inv);
        } else {
          for (int i = k; i < M; ++i) Sum += std::ldexp(x[i], -e) * std::ldexp(x[i], -e);
        }
        Norm = std::ldexp(std::sqrt(Sum), e);
      }
      Alpha = -Sign(Norm, x[k]);
    }
    // The reflection H = I - v·vᵀ/h with v = x - Alpha·e_k, h = -Alpha·v_k, maps x onto
    // Alpha·e_k; the rows above k keep R's entries of column k.
    const Size RCol = static_cast<Size>(k) * static_cast<Size>(N);
    for (int i = 0; i < k; ++i) R[RCol + static_cast<Size>(i)] = x[i];
    R[RCol + static_cast<Size>(k)] = Alpha == 0.0 ? x[k] : Alpha;
    if (Alpha == 0.0) {
      for (int i = k; i < M; ++i) x[i] = 0.0;
      HaveNext = false;
      continue;
    }
    int NT = 0;
    for (int j = k + 1; j < N; ++j) Targets[static_cast<Size>(NT++)] = ColA(j);
    for (int q = 0; q < NB; ++q) Targets[static_cast<Size>(NT++)] = B[q];
    // vᵀt = xᵀt - Alpha·t[k], from the sums of the previous pass, or in a pass of its own.
    if (HaveNext) {
      for (int q = 0; q < NT; ++q) {
        S[static_cast<Size>(q)] =
            Next[static_cast<Size>(q)] - Alpha * Targets[static_cast<Size>(q)][k];
      }
    }
    x[k] -= Alpha;
    const double h = -Alpha * x[k];
    if (!HaveNext) {
      std::fill_n(S.begin(), NT, 0.0);
      for (int Lo = k; Lo < M; Lo += kRowBlock) {
        const int Hi = std::min(M, Lo + kRowBlock);
        Dots(x, Targets.data(), NT, Lo, Hi, S.data());
      }
    }
    for (int q = 0; q < NT; ++q) S[static_cast<Size>(q)] = -S[static_cast<Size>(q)] / h;
    // The updates block by block; the updated rows of column k + 1 then feed the sums of the
    // next step, each continued in ascending rows.
    HaveNext = k + 1 < N;
    NextBig = NextSum = 0.0;
    if (HaveNext) std::fill_n(Next.begin(), NT - 1, 0.0);
    for (int Lo = k; Lo < M; Lo += kRowBlock) {
      const int Hi = std::min(M, Lo + kRowBlock);
      for (int q = 0; q < NT; ++q) {
        double* y = Targets[static_cast<Size>(q)];
        const double f = S[static_cast<Size>(q)];
        for (int i = Lo; i < Hi; ++i) y[i] += f * x[i];
      }
      if (HaveNext) {
        const double* x1 = Targets[0];
        const int Lo1 = std::max(Lo, k + 1);
        for (int i = Lo1; i < Hi; ++i) {
          NextBig = std::max(NextBig, std::fabs(x1[i]));
          NextSum += x1[i] * x1[i];
        }
        Dots(x1, Targets.data() + 1, NT - 1, Lo1, Hi, Next.data());
      }
    }
  }
  if (Exponent != 0) {
    for (double& X : R) X = std::ldexp(X, Exponent);
  }
}

void AscendingDots(const double* X, const double* const* Y, int NY, int Lo, int Hi, double* S) {
  Dots(X, Y, NY, Lo, Hi, S);
}

}  // namespace NMX_matrix::detail
