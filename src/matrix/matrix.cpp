// TMatrix: random fills, arithmetic, products, transposition, norms, balancing, the Cholesky
// factor and finite differences.
#include "nmx/matrix/matrix.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>
#include <stdexcept>
#include <utility>

#include "math1/gemm.h"
#include "matrix/svd.h"
#include "nmx/base/errors.h"
#include "nmx/math1/norms.h"
#include "nmx/math1/random.h"
#include "nmx/platform/random.h"

namespace NMX_matrix {
namespace {

using Size = std::size_t;
using NMX_math1::detail::GemmAscending;
using NMX_math1::detail::TTrans;

}  // namespace

TMatrix::TMatrix(NMX_platform::TComponent* AOwner) : TMatrixBase<double>(AOwner) {}

// --- random fills ------------------------------------------------------------------------------

void TMatrix::FillRandomUniform(double RangeLow, double RangeHigh) {
  FillRandomUniform(1, FNCol, 1, FNRow, RangeLow, RangeHigh);
}

void TMatrix::FillRandomUniform(int LowCol, int HighCol, int LowRow, int HighRow,
                                double RangeLow, double RangeHigh) {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  // With RangeLow 2 and RangeHigh 5, Width is 3, so a Random() of 0.5 stores 2 + 0.5 · 3 = 3.5;
  // the column and row ranges pass through MakeValidColRange and MakeValidRowRange before any cell
  // is indexed.
  const double Width = RangeHigh - RangeLow;
  for (int C = LowCol; C <= HighCol; ++C) {
    for (int R = LowRow; R <= HighRow; ++R) {
      FMat[Offset(C, R)] = RangeLow + NMX_platform::Random() * Width;
    }
  }
  // Changed() is called once, after every cell of the range has been written, not once per cell.
  Changed();
}

void TMatrix::FillRandomGauss(double Mean, double StdDev) {
  FillRandomGauss(1, FNCol, 1, FNRow, Mean, StdDev);
}

void TMatrix::FillRandomGauss(int LowCol, int HighCol, int LowRow, int HighRow, double Mean,
                              double StdDev) {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  for (int C = LowCol; C <= HighCol; ++C) {
    for (int R = LowRow; R <= HighRow; ++R) {
      // Each cell gets its own GRandom() draw, scaled and shifted: with Mean 10 and StdDev 2, a
      // draw of -1 stores 8.
      FMat[Offset(C, R)] = Mean + StdDev * NMX_math1::GRandom();
    }
  }
  Changed();
}

// --- element-wise arithmetic -------------------------------------------------------------------

bool TMatrix::Add(const TMatrix* MatB) {
  // Shapes must match exactly, or the call returns false and leaves the cells untouched; equal
  // shapes mean equal layouts, so the flat storage can be added index by index.
  if (MatB == nullptr || MatB->FNCol != FNCol || MatB->FNRow != FNRow) return false;
  for (Size K = 0; K < FMat.size(); ++K) FMat[K] += MatB->FMat[K];
  Changed();
  return true;
}

bool TMatrix::Subtract(const TMatrix* MatB) {
  if (MatB == nullptr || MatB->FNCol != FNCol || MatB->FNRow != FNRow) return false;
  for (Size K = 0; K < FMat.size(); ++K) FMat[K] -= MatB->FMat[K];
  Changed();
  return true;
}

void TMatrix::SMult(double Scalar) {
  for (double& X : FMat) X *= Scalar;
  Changed();
}

void TMatrix::SAdd(double Scalar) {
  for (double& X : FMat) X += Scalar;
  Changed();
}

bool TMatrix::EMult(const TMatrix* MatB, TMatrix* MatRes) {
  if (MatB == nullptr || MatRes == nullptr || MatB->FNCol != FNCol || MatB->FNRow != FNRow) {
    return false;
  }
  // The whole product is built in Out before StoreCells runs, so every input cell has been read
  // before MatRes is replaced.
  std::vector<double> Out(FMat.size());
  for (Size K = 0; K < FMat.size(); ++K) Out[K] = FMat[K] * MatB->FMat[K];
  MatRes->StoreCells(FNCol, FNRow, std::move(Out));
  Changed();
  return true;
}

// --- products ----------------------------------------------------------------------------------

bool TMatrix::Multiply(const TMatrix* MatB, TMatrix* MatRes) {
  // Cells are column-major, so each leading dimension is a row count. A 3×2 times a 2×4 gives M 3,
  // N 4 and K 2, and StoreCells takes 4 columns of 3 rows.
  if (MatB == nullptr || MatRes == nullptr || FNCol != MatB->FNRow) return false;
  const int M = FNRow, N = MatB->FNCol, K = FNCol;
  std::vector<double> Out(static_cast<Size>(M) * static_cast<Size>(N));
  GemmAscending(TTrans::No, TTrans::No, M, N, K, FMat.data(), M, MatB->FMat.data(), K,
                Out.data(), M);
  MatRes->StoreCells(N, M, std::move(Out));
  Changed();
  return true;
}

bool TMatrix::MultiplyTransposed(const TMatrix* MatB, TMatrix* MatRes) {
  // Computes Self · Bᵀ, so both operands need the same column count; B's row count N becomes the
  // result's column count and is B's leading dimension.
  if (MatB == nullptr || MatRes == nullptr || FNCol != MatB->FNCol) return false;
  const int M = FNRow, N = MatB->FNRow, K = FNCol;
  std::vector<double> Out(static_cast<Size>(M) * static_cast<Size>(N));
  GemmAscending(TTrans::No, TTrans::Yes, M, N, K, FMat.data(), M, MatB->FMat.data(), N,
                Out.data(), M);
  MatRes->StoreCells(N, M, std::move(Out));
  Changed();
  return true;
}

bool TMatrix::TransposeAndMultiply(const TMatrix* MatB, TMatrix* MatRes) {
  // Computes Selfᵀ · B, so both need the same row count; the result has Self's columns as rows and
  // B's columns as columns.
  if (MatB == nullptr || MatRes == nullptr || FNRow != MatB->FNRow) return false;
  const int M = FNCol, N = MatB->FNCol, K = FNRow;
  std::vector<double> Out(static_cast<Size>(M) * static_cast<Size>(N));
  GemmAscending(TTrans::Yes, TTrans::No, M, N, K, FMat.data(), K, MatB->FMat.data(), K,
                Out.data(), M);
  MatRes->StoreCells(N, M, std::move(Out));
  return true;
}

bool TMatrix::Multiply(const NMX_vector::TVector* VecB, NMX_vector::TVector* VecRes) {
  if (VecB == nullptr || VecRes == nullptr || FNCol != VecB->NrOfElem()) return false;
  std::vector<double> Out(static_cast<Size>(FNRow));
  // The vector is treated as an N × 1 matrix, and VecRes is resized and filled from the 1-based
  // index only after the product is complete.
  GemmAscending(TTrans::No, TTrans::No, FNRow, 1, FNCol, FMat.data(), FNRow, VecB->Data().data(),
                FNCol, Out.data(), FNRow);
  VecRes->Resize(FNRow);
  for (int R = 1; R <= FNRow; ++R) VecRes->SetVal(R, Out[static_cast<Size>(R - 1)]);
  Changed();
  return true;
}

bool TMatrix::TransposeAndMultiply(const NMX_vector::TVector* VecB, NMX_vector::TVector* VecRes) {
  if (VecB == nullptr || VecRes == nullptr || FNRow != VecB->NrOfElem()) return false;
  std::vector<double> Out(static_cast<Size>(FNCol));
  GemmAscending(TTrans::Yes, TTrans::No, FNCol, 1, FNRow, FMat.data(), FNRow,
                VecB->Data().data(), FNRow, Out.data(), FNCol);
  VecRes->Resize(FNCol);
  for (int C = 1; C <= FNCol; ++C) VecRes->SetVal(C, Out[static_cast<Size>(C - 1)]);
  return true;
}

// --- transposition, trace, norms ---------------------------------------------------------------

bool TMatrix::Transpose() {
  // The column and row counts swap: a 2×5 matrix becomes 5×2.
  TakeCells(FNRow, FNCol, TransposedCells());
  return true;
}

double TMatrix::Trace() const {
  // A non-square matrix gives 0.0, the same value as a square matrix whose diagonal sums to zero.
  if (FNCol != FNRow) return 0.0;
  double Sum = 0.0;
  for (int I = 1; I <= FNCol; ++I) Sum += FMat[Offset(I, I)];
  return Sum;
}

double TMatrix::Norm(TNormType nt) {
  switch (nt) {
    // Largest absolute column sum: columns [1, -4] and [3, 0] give 5 and 3, so 5.
    case ntColwise: {
      double Largest = 0.0;
      for (int C = 1; C <= FNCol; ++C) {
        double Sum = 0.0;
        for (const double X : Column(C)) Sum += std::fabs(X);
        Largest = std::max(Largest, Sum);
      }
      return Largest;
    }
    case ntRowwise: {
      // Row sums are accumulated while walking each contiguous column; for the same matrix both
      // rows sum to 4, so 4.
      std::vector<double> Sums(static_cast<Size>(FNRow), 0.0);
      for (int C = 1; C <= FNCol; ++C) {
        const auto Col = Column(C);
        for (Size R = 0; R < Sums.size(); ++R) Sums[R] += std::fabs(Col[R]);
      }
      double Largest = 0.0;
      for (const double S : Sums) Largest = std::max(Largest, S);
      return Largest;
    }
    case ntSpectral:
      // The largest singular value, computed through SpectralNorm's SVD.
      return SpectralNorm();
    case ntFrobenius:
      // The Euclidean length of all cells taken as one vector.
      return NMX_math1::EuclideanLength(Data());
  }
  return 0.0;
}

// --- balancing, Cholesky, differences ----------------------------------------------------------

bool TMatrix::Balance(double Tolerance) {
  // Largest starts at 2.1, above the 1.05 clamp ceiling, so at least one pass always runs. Passes
  // continue while the previous pass's largest factor exceeds Tolerance, up to 100 passes.
  Tolerance = std::clamp(Tolerance, 1.000001, 1.05);
  if (FNCol != FNRow) return false;
  const int N = FNCol;
  auto A = [this](int Row, int Col) -> double& { return FMat[Offset(Col, Row)]; };
  double Largest = 2.1;
  for (int Pass = 0; Largest > Tolerance && Pass < 100; ++Pass) {
    Largest = 0.0;
    for (int I = 1; I <= N; ++I) {
      double RowSum = 0.0, ColSum = 0.0;
      for (int K = 1; K <= N; ++K) {
        if (K == I) continue;
        RowSum += std::fabs(A(I, K));
        ColSum += std::fabs(A(K, I));
      }
      // A row without off-diagonal weight has nothing to balance against: its factor would be
      // 0 and the division would turn its zeros into NaN.
      if (ColSum == 0.0 || RowSum == 0.0) continue;
      // Dividing the row by F and multiplying the column by F brings both off-diagonal sums to
      // √(RowSum · ColSum): RowSum 8 and ColSum 2 give F 2, leaving both sums at 4. The diagonal
      // is skipped, so it never changes.
      const double F = std::sqrt(RowSum / ColSum);
      Largest = std::max(Largest, F);
      for (int K = 1; K <= N; ++K) {
        if (K == I) continue;
        A(I, K) /= F;
        A(K, I) *= F;
      }
    }
  }
  return true;
}

// Works in place: the lower triangle and diagonal of Self are read, and Self's upper triangle is
// overwritten with L. For [[4, 2], [2, 3]], D1 is 2, L(2,1) is 1 and D2 is √(3 − 1) = √2.
bool TMatrix::CholeskyDecomp(TMatrix* MatL) {
  if (FNCol != FNRow || MatL == nullptr) return false;
  const int N = FNCol;
  // L(j, i) for j > i lives in Self's cell of row i, column j: column j of Self holds row j of
  // L above the diagonal, so the sums below run down contiguous columns.
  auto Cell = [this](int Col, int Row) -> double& { return FMat[Offset(Col, Row)]; };
  std::vector<double> D(static_cast<Size>(N), 0.0);
  bool Positive = true;
  for (int I = 1; I <= N; ++I) {
    for (int J = I; J <= N; ++J) {
      double S = Cell(I, J);  // a(j, i): row j, column i, the lower triangle
      for (int K = I - 1; K >= 1; --K) S -= Cell(I, K) * Cell(J, K);
      if (J == I) {
        // A non-positive pivot leaves D at 0 and the loop keeps going, so later entries of that
        // column are divided by zero; the call then returns false.
        if (S > 0.0) {
          D[static_cast<Size>(I - 1)] = std::sqrt(S);
        } else {
          Positive = false;
        }
      } else {
        Cell(J, I) = S / D[static_cast<Size>(I - 1)];
      }
    }
  }
  // SetVal(I, J) is column I, row J with J > I, so the factor lands in MatL's lower triangle, with
  // the diagonal from D.
  MatL->Resize(N, N);
  for (int I = 1; I <= N; ++I) {
    MatL->SetVal(I, I, D[static_cast<Size>(I - 1)]);
    for (int J = I + 1; J <= N; ++J) MatL->SetVal(I, J, Cell(J, I));
  }
  return Positive;
}

// Returns -1 for an Order outside 1..10, -2 when Order is not below the differenced dimension, and
// 0 otherwise, including an unknown Mode, which changes nothing.
int TMatrix::Diff(int Order, NMX_nmxbase::TApplyColRow Mode) {
  if (Order < 1 || Order > 10) return -1;
  if (Mode == NMX_nmxbase::acrColumns) {
    if (Order >= FNRow) return -2;
    const Size M = static_cast<Size>(FNRow);
    for (int Pass = 0; Pass < Order; ++Pass) {
      for (Size C = 0; C < static_cast<Size>(FNCol); ++C) {
        double* Col = FMat.data() + C * M;
        // Entries are replaced in ascending order, so Col[K + 1] is still the previous pass's
        // value when it is read. A column [1, 4, 9, 16] becomes [3, 5, 7, 16] after one pass; a
        // second pass gives [2, 2, 7, 16].
        for (Size K = 0; K + 1 < M; ++K) Col[K] = Col[K + 1] - Col[K];
      }
    }
    // After Order passes, only the first FNRow − Order entries of each column hold differences of
    // that order, which is the size kept here.
    Resize(FNCol, FNRow - Order);
  } else if (Mode == NMX_nmxbase::acrRows) {
    if (Order >= FNCol) return -2;
    const Size M = static_cast<Size>(FNRow), N = static_cast<Size>(FNCol);
    for (int Pass = 0; Pass < Order; ++Pass) {
      for (Size C = 0; C + 1 < N; ++C) {
        // Columns are rewritten in ascending order, so column C + 1 is read before it is itself
        // overwritten.
        for (Size R = 0; R < M; ++R) FMat[C * M + R] = FMat[(C + 1) * M + R] - FMat[C * M + R];
      }
    }
    Resize(FNCol - Order, FNRow);
  } else {
    return 0;
  }
  Changed();
  Resized();
  return 0;
}

}  // namespace NMX_matrix

namespace NMX_matrix {

double TMatrix::SpectralNorm() const {
  // A is a copy of the cells, so the decomposition leaves Self unchanged. When
  // SingularValueDecomposition reports failure, an ENMXMatrixError is thrown instead of a norm
  // being returned.
  std::vector<double> A = FMat, V, W;
  if (!detail::SingularValueDecomposition(FNRow, FNCol, A, V, W)) {
    throw ENMXMatrixError("near singular covariance matrix");
  }
  double Largest = 0.0;
  // W holds the singular values, and the largest of them is the norm.
  for (const double X : W) Largest = std::max(Largest, X);
  return Largest;
}

}  // namespace NMX_matrix
