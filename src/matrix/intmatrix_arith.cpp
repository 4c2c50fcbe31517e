// TIntMatrix: arithmetic modulo 2^32, products, transposition, trace and the edge profiles.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "math1/gemm.h"
#include "matrix/edge_profile.h"
#include "nmx/matrix/intmatrix.h"
#include "nmx/matrix/matrix.h"

namespace NMX_matrix {
namespace {

using Size = std::size_t;
using U32 = std::uint32_t;
using NMX_math1::detail::GemmWrapping;
using NMX_math1::detail::TTrans;

// Converts the unsigned result back into a signed cell with the same 32 bits, which is how every
// sum and product here ends up wrapped modulo 2^32: a result of 2^31 comes back as -2^31.
std::int32_t Wrap(U32 X) noexcept {
  return static_cast<std::int32_t>(X);
}
// Reinterprets a cell as unsigned, so -1 becomes 4294967295. Unsigned arithmetic wraps by the
// language's rules, where signed overflow would be undefined; that is why every operation below
// goes through Bits and Wrap.
U32 Bits(std::int32_t X) noexcept {
  return static_cast<U32>(X);
}

// A negative count gives an empty vector rather than a huge allocation. Callers form the count in
// 64 bits, so the product of two ints cannot overflow before it arrives.
std::vector<std::int32_t> NewCells(std::int64_t Count) {
  return std::vector<std::int32_t>(static_cast<Size>(std::max<std::int64_t>(Count, 0)));
}

}  // namespace

// A dense target takes the cell vector as it is. A sparse target is first resized and then
// rebuilds its elements from the dense cells, so the caller can always hand over a dense buffer.
void TIntMatrix::StoreResult(int Nc, int Nr, std::vector<std::int32_t>&& Cells) {
  if (!FIsSparse) {
    StoreCells(Nc, Nr, std::move(Cells));
    return;
  }
  Resize(Nc, Nr);
  TakeCellsAsElements(Nc, Nr, Cells);
  Changed();
}

// --- element-wise arithmetic -------------------------------------------------------------------

bool TIntMatrix::Add(const TIntMatrix* MatB) {
  // Only a dense receiver is supported; a null or sparse receiver leaves everything as it was and
  // returns false.
  if (MatB == nullptr || FIsSparse) return false;
  if (MatB->FIsSparse) {
    // For a sparse addend, FSparseHighCol and FSparseHighRow are checked against this matrix's
    // size instead of MatB's FNCol and FNRow, so the sizes need not match. A 10 by 10 dense matrix
    // accepts any sparse addend whose elements stay within 10 by 10.
    if (FNCol < MatB->FSparseHighCol || FNRow < MatB->FSparseHighRow) return false;
    for (const TSpMatElemInt& X : MatB->SpMat) {
      // Cells with no element add 0, so only the element positions change. Offset takes 1-based
      // column and row.
      std::int32_t& Cell = FMat[Offset(X.colidx, X.rowidx)];
      Cell = Wrap(Bits(Cell) + Bits(X.value));
    }
  } else {
    if (MatB->FNCol != FNCol || MatB->FNRow != FNRow) return false;
    // With equal sizes both buffers share one layout, so cell K pairs with cell K.
    for (Size K = 0; K < FMat.size(); ++K) FMat[K] = Wrap(Bits(FMat[K]) + Bits(MatB->FMat[K]));
  }
  Changed();
  return true;
}

bool TIntMatrix::Subtract(const TIntMatrix* MatB) {
  // Unlike Add, this requires equal dimensions whatever the storage, and it accepts a sparse
  // receiver.
  if (MatB == nullptr || MatB->FNCol != FNCol || MatB->FNRow != FNRow) return false;
  std::vector<std::int32_t> OwnB;
  // OwnB lives until the method returns, so whatever B refers to in it stays valid through the
  // loop.
  const auto B = MatB->CellsView(OwnB);
  if (FIsSparse) {
    // A sparse receiver is expanded to dense cells, because subtracting can make a cell nonzero
    // where it had no element. The elements are then rebuilt from the result.
    auto Cells = DenseCells(false);
    for (Size K = 0; K < Cells.size(); ++K) Cells[K] = Wrap(Bits(Cells[K]) - Bits(B[K]));
    TakeCellsAsElements(FNCol, FNRow, Cells);
  } else {
    for (Size K = 0; K < FMat.size(); ++K) FMat[K] = Wrap(Bits(FMat[K]) - Bits(B[K]));
  }
  Changed();
  return true;
}

void TIntMatrix::SMult(std::int32_t Scalar) {
  // A cell without an element stays 0, so the elements are all there is to scale.
  if (FIsSparse) {
    for (TSpMatElemInt& X : SpMat) X.value = Wrap(Bits(X.value) * Bits(Scalar));
  } else {
    for (std::int32_t& X : FMat) X = Wrap(Bits(X) * Bits(Scalar));
  }
  Changed();
}

void TIntMatrix::SAdd(std::int32_t Scalar) {
  // Adding a scalar changes every cell, including those without an element, so a sparse matrix
  // goes through dense cells. Each formerly empty cell becomes Scalar.
  if (FIsSparse) {
    auto Cells = DenseCells(false);
    for (std::int32_t& X : Cells) X = Wrap(Bits(X) + Bits(Scalar));
    TakeCellsAsElements(FNCol, FNRow, Cells);
  } else {
    for (std::int32_t& X : FMat) X = Wrap(Bits(X) + Bits(Scalar));
  }
  Changed();
}

bool TIntMatrix::EMult(const TIntMatrix* MatB, TIntMatrix* MatRes) {
  // Besides equal sizes, both dimensions must be at least 1, so an empty matrix returns false.
  if (MatB == nullptr || MatRes == nullptr || MatB->FNCol != FNCol || MatB->FNRow != FNRow ||
      FNCol < 1 || FNRow < 1) {
    return false;
  }
  std::vector<std::int32_t> OwnA, OwnB;
  const auto A = CellsView(OwnA);
  const auto B = MatB->CellsView(OwnB);
  auto Out = NewCells(std::int64_t{FNCol} * FNRow);
  for (Size K = 0; K < Out.size(); ++K) Out[K] = Wrap(Bits(A[K]) * Bits(B[K]));
  MatRes->StoreResult(FNCol, FNRow, std::move(Out));
  // Changed fires on this matrix, the left operand, even though only MatRes was written.
  Changed();
  return true;
}

// --- products ----------------------------------------------------------------------------------

bool TIntMatrix::Multiply(const TIntMatrix* MatB, TIntMatrix* MatRes) {
  // This matrix is M rows by K columns and MatB is K rows by N columns. For example, 3 by 2 times
  // 2 by 4 gives a 3 row by 4 column result.
  if (MatB == nullptr || MatRes == nullptr || FNCol != MatB->FNRow) return false;
  const int M = FNRow, N = MatB->FNCol, K = FNCol;
  if (M < 1 || N < 1) return false;
  std::vector<std::int32_t> OwnA, OwnB;
  const auto A = CellsView(OwnA);
  const auto B = MatB->CellsView(OwnB);
  auto Out = NewCells(std::int64_t{M} * N);
  // Leading dimensions equal to each operand's row count mean the buffers are column-major, with
  // each column holding its rows consecutively.
  GemmWrapping(TTrans::No, TTrans::No, M, N, K, A.data(), M, B.data(), K, Out.data(), M);
  // StoreResult takes columns first, so N comes before M.
  MatRes->StoreResult(N, M, std::move(Out));
  Changed();
  return true;
}

bool TIntMatrix::MultiplyTransposed(const TIntMatrix* MatB, TIntMatrix* MatRes) {
  // Computes this matrix times MatB transposed, so the column counts must agree and MatB's rows
  // become the result's columns. For example, 3 by 5 and 4 by 5 give a 3 by 4 result.
  if (MatB == nullptr || MatRes == nullptr || FNCol != MatB->FNCol) return false;
  const int M = FNRow, N = MatB->FNRow, K = FNCol;
  if (M < 1 || N < 1) return false;
  std::vector<std::int32_t> OwnA, OwnB;
  const auto A = CellsView(OwnA);
  const auto B = MatB->CellsView(OwnB);
  auto Out = NewCells(std::int64_t{M} * N);
  // MatB is still read from its own column-major buffer with leading dimension N, its row count;
  // TTrans::Yes avoids building a transposed copy.
  GemmWrapping(TTrans::No, TTrans::Yes, M, N, K, A.data(), M, B.data(), N, Out.data(), M);
  MatRes->StoreResult(N, M, std::move(Out));
  Changed();
  return true;
}

bool TIntMatrix::TransposeAndMultiply(const TIntMatrix* MatB, TIntMatrix* MatRes) {
  // Computes this matrix transposed times MatB, so the row counts must agree. For example, 5 by 3
  // and 5 by 4 give a 3 by 4 result.
  if (MatB == nullptr || MatRes == nullptr || FNRow != MatB->FNRow) return false;
  const int M = FNCol, N = MatB->FNCol, K = FNRow;
  if (M < 1 || N < 1) return false;
  std::vector<std::int32_t> OwnA, OwnB;
  const auto A = CellsView(OwnA);
  const auto B = MatB->CellsView(OwnB);
  auto Out = NewCells(std::int64_t{M} * N);
  // A's leading dimension is K, its stored row count. Unlike the other two products, this one
  // raises no Changed on this matrix.
  GemmWrapping(TTrans::Yes, TTrans::No, M, N, K, A.data(), K, B.data(), K, Out.data(), M);
  MatRes->StoreResult(N, M, std::move(Out));
  return true;
}

bool TIntMatrix::Multiply(const NMX_vector::TIntVector* VecB, NMX_vector::TIntVector* VecRes) {
  // The vector's length must equal the column count. Its Data() is indexed from 0, while element
  // indices count from 1.
  if (VecB == nullptr || VecRes == nullptr || FNCol != VecB->NrOfElem() || FNRow < 1) {
    return false;
  }
  const auto B = VecB->Data();
  std::vector<std::int32_t> Out(static_cast<Size>(FNRow));
  if (FIsSparse) {
    // Out starts at zero, and each element adds value times the vector entry at its column to the
    // entry at its row. Rows with no element stay 0.
    for (const TSpMatElemInt& X : SpMat) {
      std::int32_t& Y = Out[static_cast<Size>(X.rowidx - 1)];
      Y = Wrap(Bits(Y) + Bits(X.value) * Bits(B[static_cast<Size>(X.colidx - 1)]));
    }
  } else {
    // Treated as an FNRow by 1 product, with the vector as a single FNCol by 1 column.
    GemmWrapping(TTrans::No, TTrans::No, FNRow, 1, FNCol, FMat.data(), FNRow, B.data(), FNCol,
                 Out.data(), FNRow);
  }
  // VecRes is resized first, then written through SetVal with 1-based indices.
  VecRes->Resize(FNRow);
  for (int R = 1; R <= FNRow; ++R) VecRes->SetVal(R, Out[static_cast<Size>(R - 1)]);
  Changed();
  return true;
}

bool TIntMatrix::TransposeAndMultiply(const NMX_vector::TIntVector* VecB,
                                      NMX_vector::TIntVector* VecRes) {
  if (VecB == nullptr || VecRes == nullptr || FNRow != VecB->NrOfElem() || FNCol < 1) {
    return false;
  }
  const auto B = VecB->Data();
  std::vector<std::int32_t> Out(static_cast<Size>(FNCol));
  if (FIsSparse) {
    for (const TSpMatElemInt& X : SpMat) {
      // The column and row roles swap: each element feeds the result entry at its column from the
      // vector entry at its row.
      std::int32_t& Y = Out[static_cast<Size>(X.colidx - 1)];
      Y = Wrap(Bits(Y) + Bits(X.value) * Bits(B[static_cast<Size>(X.rowidx - 1)]));
    }
  } else {
    // With TTrans::Yes and leading dimension FNRow, the stored buffer is read as its transpose
    // without copying.
    GemmWrapping(TTrans::Yes, TTrans::No, FNCol, 1, FNRow, FMat.data(), FNRow, B.data(), FNRow,
                 Out.data(), FNCol);
  }
  VecRes->Resize(FNCol);
  for (int C = 1; C <= FNCol; ++C) VecRes->SetVal(C, Out[static_cast<Size>(C - 1)]);
  return true;
}

// --- transposition and trace -------------------------------------------------------------------

bool TIntMatrix::Transpose() {
  if (FIsSparse) {
    // Swapping the indices breaks the column-then-row order of SpMat, so the sort below restores
    // it.
    for (TSpMatElemInt& X : SpMat) std::swap(X.colidx, X.rowidx);
    std::swap(FSparseLowCol, FSparseLowRow);
    std::swap(FSparseHighCol, FSparseHighRow);
    std::swap(FNCol, FNRow);
    // The keys are unique, so any sort gives the one ordered list.
    std::sort(SpMat.begin(), SpMat.end(), [](const TSpMatElemInt& A, const TSpMatElemInt& B) {
      return A.colidx < B.colidx || (A.colidx == B.colidx && A.rowidx < B.rowidx);
    });
    // The column starts index positions in SpMat, so they are rebuilt only after the sort has
    // settled those positions.
    RebuildColStart();
    Changed();
    Resized();
    return true;
  }
  // The dimensions are passed swapped, because the old row count becomes the new column count.
  TakeCells(FNRow, FNCol, TransposedCells());
  return true;
}

// A non-square matrix returns 0. The sum is taken in U32, so it wraps modulo 2^32 like the rest of
// the arithmetic.
std::int32_t TIntMatrix::Trace() const {
  U32 Sum = 0;
  if (FIsSparse) {
    // For sparse storage, squareness is judged by the highest element column and row, not by FNCol
    // and FNRow.
    if (FSparseHighCol != FSparseHighRow) return 0;
    for (const TSpMatElemInt& X : SpMat) Sum += X.colidx == X.rowidx ? Bits(X.value) : 0U;
    return Wrap(Sum);
  }
  if (FNCol != FNRow) return 0;
  for (int I = 1; I <= FNCol; ++I) Sum += Bits(FMat[Offset(I, I)]);
  return Wrap(Sum);
}

// --- edge profiles -----------------------------------------------------------------------------

int TIntMatrix::EdgeVector(NMX_nmxbase::TOrientation Orient, NMX_nmxbase::TEdgeOp EdgeOp,
                           NMX_vector::TVector* Dest) const {
  // An empty index array is forwarded as the EdgeIx argument.
  return EdgeVector(Orient, EdgeOp, NMX_nmxbase::TIntArray{}, Dest);
}

int TIntMatrix::EdgeVector(NMX_nmxbase::TOrientation Orient, NMX_nmxbase::TEdgeOp EdgeOp,
                           const NMX_nmxbase::TIntArray& EdgeIx, NMX_vector::TVector* Dest) const {
  // Returns -1 when Dest is null or the matrix is sparse, because the reader below indexes FMat
  // directly.
  if (Dest == nullptr || FIsSparse) return -1;
  // The indices of EdgeIx count from 0 here; the cells are integers, whose sums in double are
  // exact far beyond any row of 32-bit cells.
  return detail::EdgeProfile(
      Orient, EdgeOp, EdgeIx, 0, FNCol, FNRow, [this](int C, int R) { return FMat[Offset(C, R)]; },
      Dest);
}

// --- the double matrix reading an integer one --------------------------------------------------

void TMatrix::CopyFrom(const TIntMatrix* MatSource, int SourceColLo, int SourceRowLo,
                       int SourceColHi, int SourceRowHi, int DestCol, int DestRow) {
  // Casting to the base TMatrixBase<std::int32_t> selects the generic block copy from an integer
  // source.
  CopyBlock(static_cast<const TMatrixBase<std::int32_t>*>(MatSource), SourceColLo, SourceRowLo,
            SourceColHi, SourceRowHi, DestCol, DestRow);
}

}  // namespace NMX_matrix
