// Covariance and related matrices, the pseudo-inverse, the Mahalanobis distance, Fisher's
// quality, Gaussian kernels and the public singular value decomposition.
#include "nmx/math2/multivariate.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

#include "math1/gemm.h"
#include "math2/store.h"
#include "math2/svd.h"
#include "nmx/base/progress.h"
#include "nmx/math1/moments.h"
#include "nmx/vector/errors.h"

namespace NMX_math2 {

namespace {

using NMX_matrix::TMatrix;
using NMX_nmxbase::AbortMathProc;
using NMX_nmxbase::MathFeedBackProc;
using NMX_nmxbase::ProcStat;
using NMX_vector::TVector;
using Size = std::size_t;

// Count progress steps of Amount each: one by one while MathFeedBackProc watches, else all at
// once (the same count; nobody can tell the difference).
void Progress(double Amount, Size Steps) {
  if (Steps == 0) return;
  if (MathFeedBackProc) {
    for (Size k = 0; k < Steps; ++k) {
      const double Stat = ProcStat.fetch_add(Amount, std::memory_order_relaxed) + Amount;
      if (MathFeedBackProc) MathFeedBackProc(Stat);
    }
  } else {
    ProcStat.fetch_add(Amount * static_cast<double>(Steps), std::memory_order_relaxed);
  }
}

// Columns i taken together by one call of the product kernel in CalcCovar: the sums of such
// a block with all columns j up to its end, so that beyond 64 variables little more than the
// lower triangle is computed, and an abort is seen after each block. (Smaller blocks packed
// the operands more often than they saved: 16 was 10 % slower on 10^5 × 50.)
constexpr Size kCovarPanel = 64;

}  // namespace

bool CalcCovar(const TMatrix& InMat, TMatrix& CovMat, int LowCol, int HighCol, int LowRow,
               int HighRow, int Mode) {
  AbortMathProc = false;
  if (LowCol == 0 && HighCol == 0) {
    LowCol = 1;
    HighCol = InMat.NrOfColumns();
  }
  if (LowRow == 0 && HighRow == 0) {
    LowRow = 1;
    HighRow = InMat.NrOfRows();
  }
  const long long NcL = 0LL + HighCol - LowCol + 1, NrL = 0LL + HighRow - LowRow + 1;
  if (NcL < 1 || LowCol < 1 || HighCol > InMat.NrOfColumns()) return false;
  if (NrL < 0 || NrL == 1) return false;
  if (NrL > 0 && (LowRow < 1 || HighRow > InMat.NrOfRows())) return false;
  if (CovMat.NrOfColumns() < NcL || CovMat.NrOfRows() < NcL) return false;
  const auto nc = static_cast<Size>(NcL), nr = static_cast<Size>(NrL);
  const auto Ld = static_cast<Size>(InMat.NrOfRows());
  const double* X0 =
      nr == 0 ? nullptr : InMat.Data().data() + static_cast<Size>(LowCol - 1) * Ld + (LowRow - 1);
  const auto Column = [&](Size j) { return std::span<const double>(X0 + j * Ld, nr); };
  const double n = static_cast<double>(nr);

  // Means and variances, from the deviations. The columns are centred about the mean of
  // their plain sum, refined by the mean of those deviations: d = (x − m) − δ. A column
  // without spread has deviations of exactly 0.
  const bool Centred = Mode >= 1 && Mode <= 3;
  std::vector<double> Var(nc, 0.0), Mean(nc, 0.0), Delta(nc, 0.0);
  std::vector<bool> Flat(nc, false);
  if (Centred && nr > 0) {
    std::vector<double> Tmp(nr);
    for (Size j = 0; j < nc; ++j) {
      const auto Col = Column(j);
      const NMX_math1::TMoments Mo = NMX_math1::CentralMoments(Col);
      Var[j] = std::max(Mo.SampleVariance(), 0.0);
      Flat[j] = Mo.M2 == 0.0;
      if (Flat[j]) continue;
      Mean[j] = Mo.Sum / n;
      for (Size k = 0; k < nr; ++k) Tmp[k] = Col[k] - Mean[j];
      Delta[j] = NMX_math1::CentralMoments(std::span<const double>(Tmp)).Sum / n;
    }
  }
  if (Mode > 0) Progress(1.0, nr);

  // S in the lower triangle of a column-major nc × nc array: S[j·nc + i], i >= j. The rows
  // are taken in chunks small enough for the caches (no copy of the whole block is made);
  // each sum is carried from one chunk to the next, so it still runs over the objects in
  // ascending order. The product kernel carries a sum only by subtracting, so it builds −S
  // from −0 (the same bits negated: rounding to nearest is symmetric).
  std::vector<double> S(nc * nc, 0.0), Chunk, Acc;
  const bool Gram = Mode >= 0 && Mode <= 3;
  for (Size i0 = 0; i0 < nc; i0 += kCovarPanel) {
    if (AbortMathProc.load()) return false;
    const Size i1 = std::min(i0 + kCovarPanel, nc), Width = i1 - i0;
    const Size ChunkRows = std::clamp<Size>((Size{1} << 18) / i1, 256, 8192);
    if (nr > 0 && Gram) {
      Acc.assign(Width * i1, -0.0);
      for (Size r0 = 0; r0 < nr; r0 += ChunkRows) {
        const Size Len = std::min(ChunkRows, nr - r0);
        const double* G = X0 + r0;
        Size LdG = Ld;
        if (Centred) {
          Chunk.resize(Len * i1);
          for (Size j = 0; j < i1; ++j) {
            const double* x = X0 + j * Ld + r0;
            double* d = &Chunk[j * Len];
            if (Flat[j]) {
              std::fill_n(d, Len, 0.0);
            } else {
              for (Size k = 0; k < Len; ++k) d[k] = (x[k] - Mean[j]) - Delta[j];
            }
          }
          G = Chunk.data();
          LdG = Len;
        }
        // Rows i0..i1 − 1 of XᵀX (or DᵀD) up to column i1 − 1.
        NMX_math1::detail::GemmAscending(
            NMX_math1::detail::TTrans::Yes, NMX_math1::detail::TTrans::No,
            static_cast<std::ptrdiff_t>(Width), static_cast<std::ptrdiff_t>(i1),
            static_cast<std::ptrdiff_t>(Len), G + i0 * LdG, static_cast<std::ptrdiff_t>(LdG), G,
            static_cast<std::ptrdiff_t>(LdG), Acc.data(), static_cast<std::ptrdiff_t>(Width),
            NMX_math1::detail::TGemmMode::Subtract);
      }
      // −(−S) + 0: a sum that ended in 0 is +0, as a sum started from +0 ends.
      for (Size j = 0; j < i1; ++j) {
        for (Size i = i0; i < i1; ++i) S[j * nc + i] = -Acc[j * Width + i - i0] + 0.0;
      }
    } else if (nr > 0 && Mode == 4) {
      // Row-major chunks, so that the sums of one column i with all j run side by side.
      Acc.assign(Width * i1, 0.0);
      for (Size r0 = 0; r0 < nr; r0 += ChunkRows) {
        const Size Len = std::min(ChunkRows, nr - r0);
        Chunk.resize(Len * i1);
        for (Size j = 0; j < i1; ++j) {
          const double* x = X0 + j * Ld + r0;
          for (Size k = 0; k < Len; ++k) Chunk[k * i1 + j] = x[k];
        }
        for (Size i = i0; i < i1; ++i) {
          double* A = &Acc[(i - i0) * i1];
          for (Size k = 0; k < Len; ++k) {
            const double* Row = &Chunk[k * i1];
            const double xi = Row[i];
            for (Size j = 0; j <= i; ++j) {
              const double Diff = xi - Row[j];
              A[j] += Diff * Diff;
            }
          }
        }
      }
      for (Size i = i0; i < i1; ++i) {
        for (Size j = 0; j <= i; ++j) S[j * nc + i] = Acc[(i - i0) * i1 + j];
      }
    }
    for (Size i = i0; i < i1; ++i) {
      if (AbortMathProc.load()) return false;
      Progress(n, i + 1);
    }
  }

  const bool Correlation = Mode == 2 || Mode == 3;
  std::vector<double> Out(nc * nc, 0.0);
  for (Size i = 0; i < nc; ++i) {
    for (Size j = 0; j <= i; ++j) {
      double Value = 0.0;
      if (nr > 0 && Mode >= 0 && Mode <= 4) {
        double Sum = S[j * nc + i];
        if (Correlation) {
          double f = std::sqrt(Var[i] * Var[j]);
          if (f == 0.0) f = 1e-38;
          Sum /= f;
        }
        Value = Sum / (n - 1.0);
        if (Mode == 3) Value *= Value;
      }
      Out[j * nc + i] = Value;
      Out[i * nc + j] = Value;
    }
    if (Mode == 2) Out[i * nc + i] = 1.0;
  }
  // An abort raised by the last progress call fails the call as well; nothing is stored.
  if (AbortMathProc.load()) return false;
  detail::StoreBlock(CovMat, Out, static_cast<int>(nc), static_cast<int>(nc), nc, false);
  return true;
}

bool PseudoInverse(const TMatrix& InMat, TMatrix& PInv, double Threshold) {
  const int nc = InMat.NrOfColumns(), nr = InMat.NrOfRows();
  TMatrix U, V;
  TVector W;
  detail::StoreCells(U, std::vector<double>(InMat.Data().begin(), InMat.Data().end()), nc, nr);
  if (!detail::SVDecomp(U, V, W)) return false;
  const auto w = W.Data();
  if (Threshold == 0.0) {
    double WMax = 0.0;
    for (const double x : w) WMax = std::max(WMax, std::fabs(x));
    Threshold = static_cast<double>(std::max(nc, nr)) * WMax * DBL_EPSILON;
  }
  // V·diag(1/wj) over the singular values kept, then that times Uᵀ.
  const auto Cells = V.Data();
  std::vector<double> Scaled(Cells.begin(), Cells.end());
  const auto Nc = static_cast<Size>(nc);
  for (Size j = 0; j < Nc; ++j) {
    double* Col = &Scaled[j * Nc];
    if (std::fabs(w[j]) > Threshold && w[j] != 0.0) {
      for (Size i = 0; i < Nc; ++i) Col[i] /= w[j];
    } else {
      std::fill_n(Col, Nc, 0.0);
    }
  }
  detail::StoreCells(V, Scaled, nc, nc);
  TMatrix P;
  if (!V.MultiplyTransposed(&U, &P)) return false;
  detail::StoreCells(PInv, std::vector<double>(P.Data().begin(), P.Data().end()), nr, nc);
  return true;
}

double MahalanobisDistance(const TVector& A, const TVector& B, const TMatrix& C) {
  using NMX_vector::ENMXVectorError;
  if (A.NrOfElem() != B.NrOfElem()) {
    throw ENMXVectorError("MahalanobisDistance: dimensions of vectors do not match");
  }
  if (C.NrOfColumns() != C.NrOfRows()) {
    throw ENMXVectorError("MahalanobisDistance: inverse covariance matrix is not quadratric");
  }
  if (C.NrOfColumns() != A.NrOfElem()) {
    throw ENMXVectorError(
        "MahalanobisDistance: dimension of vectors and inverse covariance matrix do not match");
  }
  const auto n = static_cast<Size>(A.NrOfElem());
  const auto a = A.Data(), b = B.Data(), Cells = C.Data();
  std::vector<double> e(n);
  for (Size i = 0; i < n; ++i) e[i] = a[i] - b[i];
  double d2 = 0.0;
  for (Size i = 0; i < n; ++i) {
    double t = 0.0;
    for (Size j = 0; j < n; ++j) t += Cells[j * n + i] * e[j];
    d2 += e[i] * t;
  }
  if (d2 < 0.0) {
    throw ENMXVectorError(
        "MahalanobisDistance: the inverse covariance matrix must be symmetric and positive "
        "definite");
  }
  return std::sqrt(d2);
}

double CalcFishQ(double m1, double m2, double s1, double s2) {
  double Denom = s1 * s1 + s2 * s2;
  if (Denom < 1e-6) Denom = 1e-6;
  const double Diff = m1 - m2;
  return Diff * Diff / Denom;
}

namespace {

// exp(−min(Σ (xi − ci)²/w², 20)) with ci = Centre(i), i = 1..Count.
template <class CentreAt>
double GaussKernel(const TVector& x, int Count, CentreAt&& Centre, double Width) {
  double Sum = 0.0;
  for (int i = 1; i <= Count; ++i) {
    const double Diff = x.GetVal(i) - Centre(i);
    Sum += Diff * Diff;
  }
  double Arg = Sum / (Width * Width);
  if (Arg > 20.0) Arg = 20.0;
  return std::exp(-Arg);
}

}  // namespace

double CalcGaussKernel(const TVector& x, const TVector& Centre, double Width) {
  return GaussKernel(
      x, Centre.NrOfElem(), [&](int i) { return Centre.GetVal(i); }, Width);
}

double CalcGaussKernelMat(const TVector& x, const TMatrix& Centres, int Row, double Width) {
  return GaussKernel(
      x, Centres.NrOfColumns(), [&](int i) { return Centres.GetVal(i, Row); }, Width);
}

bool SingValDecomp(TMatrix& A, TMatrix& V, TVector& W) {
  return detail::SVDecomp(A, V, W);
}

bool SingValEquSolve(const TMatrix& U, const TMatrix& V, const TVector& W, TVector* Sigma,
                     TVector& X, const TVector& B) {
  return detail::SVBackSubst(U, V, W, Sigma, X, B);
}

}  // namespace NMX_math2
