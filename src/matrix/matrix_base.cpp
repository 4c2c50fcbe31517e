// TMatrixBase: dimensions, cells, fills and copies, once for both cell types.
#include "nmx/matrix/matrix_base.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "math1/elem.h"
#include "nmx/base/errors.h"

namespace NMX_matrix {
namespace {

namespace E = NMX_math1::detail;
using Size = std::size_t;

// Multiplies in std::size_t so that cell counts past the int range stay exact: 50000 columns by
// 50000 rows give 2500000000 cells, which an int product would overflow.
Size Cells(int Nc, int Nr) noexcept {
  return static_cast<Size>(Nc) * static_cast<Size>(Nr);
}

// X clamped into 1..N.
int Clamp1(int X, int N) noexcept {
  // std::clamp needs 1 <= N, so callers pass a dimension of at least one.
  return std::clamp(X, 1, N);
}

// Rows of a nested array, counted in its first column.
template <class A>
int RowsOf(const A& Arr) noexcept {
  // Only the first inner array is measured; a ragged array whose later columns are shorter is
  // handled by the readers, which stop at each column's own end.
  return Arr.empty() ? 0 : static_cast<int>(Arr[0].size());
}

}  // namespace

// --- construction, dimensions ------------------------------------------------------------------

template <class T>
TMatrixBase<T>::TMatrixBase(NMX_platform::TComponent* AOwner) : TComponent(AOwner) {
  try {
    // A new matrix starts with a single zero cell; running out of heap here is turned into the
    // component's own no-memory error.
    FMat.assign(1, T(0));
  } catch (const std::bad_alloc&) {
    RaiseNoMemory();
  }
}

template <class T>
TMatrixBase<T>::~TMatrixBase() = default;

template <class T>
void TMatrixBase<T>::RaiseNoMemory() const {
  // Reports heap exhaustion as an ENMXMatrixError tied to this component; every allocation in this
  // class that catches std::bad_alloc routes through here.
  NMX_nmxbase::RaiseComponentError<ENMXMatrixError>(this, NMX_nmxbase::kNoMemoryOnHeap);
}

template <class T>
void TMatrixBase<T>::Assign(const NMX_platform::TPersistent* Source) {
  // Only a source of the same cell type is copied here; any other source, including a matrix of
  // the other cell type, goes to TComponent::Assign.
  const auto* Other = dynamic_cast<const TMatrixBase*>(Source);
  if (Other == nullptr) {
    TComponent::Assign(Source);
    return;
  }
  // Assigning a matrix to itself changes nothing and sends no notification.
  if (Other == this) return;
  // Every copy is made before anything changes, so a failed allocation leaves this matrix
  // as it was.
  TArray Mat;
  std::string ID;
  NMX_nmxbase::TNotifyEvent Change, Resize;
  NMX_nmxbase::TSortExchgEvent Exchange;
  TOnCalcDistanceEvent Dist;
  NMX_nmxbase::TOnPercentDoneEvent Percent;
  // A source that keeps its cells in a list hands them over through GetVal.
  const int NC = Other->FIsSparse ? std::max(Other->FNCol, 1) : Other->FNCol;
  const int NR = Other->FIsSparse ? std::max(Other->FNRow, 1) : Other->FNRow;
  try {
    if (Other->FIsSparse) {
      // Cells are stored column-major: cell [C, R] sits at (C - 1) * NR + (R - 1), so Cells(C - 1,
      // NR) is the start of column C.
      Mat.assign(Cells(NC, NR), T(0));
      for (int C = 1; C <= NC; ++C) {
        for (int R = 1; R <= NR; ++R)
          Mat[Cells(C - 1, NR) + static_cast<Size>(R - 1)] = Other->GetVal(C, R);
      }
    } else {
      Mat = Other->FMat;
    }
    ID = Other->FDataID;
    Change = Other->OnChange;
    Resize = Other->OnResize;
    Exchange = Other->OnSortExchange;
    Dist = Other->OnCalcDistance;
    Percent = Other->OnPercentDone;
  } catch (const std::bad_alloc&) {
    RaiseNoMemory();
  }
  // Commit step: only non-throwing swaps, moves and int copies follow, so the matrix is never left
  // half-assigned; no Changed or Resized is sent by Assign.
  FMat.swap(Mat);
  FNCol = NC;
  FNRow = NR;
  FDataID = std::move(ID);
  FPrecis[0] = Other->FPrecis[0];
  FPrecis[1] = Other->FPrecis[1];
  OnChange = std::move(Change);
  OnResize = std::move(Resize);
  OnSortExchange = std::move(Exchange);
  OnCalcDistance = std::move(Dist);
  OnPercentDone = std::move(Percent);
}

template <class T>
void TMatrixBase<T>::AssignTo(NMX_platform::TPersistent* Dest) const {
  // A destination of the same cell type pulls the copy through its own Assign, so both directions
  // share one copy path.
  if (auto* Other = dynamic_cast<TMatrixBase*>(Dest)) {
    Other->Assign(this);
    return;
  }
  TComponent::AssignTo(Dest);
}

template <class T>
void TMatrixBase<T>::TakeCells(int Nc, int Nr, TArray&& NewCells) {
  // NewCells must already hold Nc * Nr cells in column-major order; nothing here checks the size.
  FMat = std::move(NewCells);
  FNCol = Nc;
  FNRow = Nr;
  Changed();
  Resized();
}

template <class T>
bool TMatrixBase<T>::Resize(int Nc, int Nr) {
  // Non-positive or unchanged dimensions return false with no reallocation and no notification.
  if (Nc <= 0 || Nr <= 0 || (Nc == FNCol && Nr == FNRow)) return false;
  TArray NewCells;
  try {
    // A count beyond the vector's maximum size raises std::length_error rather than bad_alloc, so
    // both map to the no-memory error.
    NewCells.assign(Cells(Nc, Nr), T(0));
  } catch (const std::bad_alloc&) {
    RaiseNoMemory();
  } catch (const std::length_error&) {
    RaiseNoMemory();
  }
  // The top-left overlap is kept and new cells are zero. Example: 3 columns by 4 rows resized to 2
  // by 5 copies 4 cells of columns 1 and 2 from offsets 0 and 4 into offsets 0 and 5; row 5 stays
  // zero.
  const int KeepCols = std::min(Nc, FNCol);
  const auto KeepRows = static_cast<Size>(std::min(Nr, FNRow));
  for (int C = 0; C < KeepCols; ++C) {
    const auto From = FMat.begin() + static_cast<std::ptrdiff_t>(Cells(C, FNRow));
    std::copy(From, From + static_cast<std::ptrdiff_t>(KeepRows),
              NewCells.begin() + static_cast<std::ptrdiff_t>(Cells(C, Nr)));
  }
  FMat = std::move(NewCells);
  FNCol = Nc;
  FNRow = Nr;
  // The integer matrix announces the new dimensions before the new cells.
  if constexpr (std::is_same_v<T, std::int32_t>) {
    Resized();
    Changed();
  } else {
    Changed();
    Resized();
  }
  return true;
}

template <class T>
T TMatrixBase<T>::SparseGetVal(int /*Nc*/, int /*Nr*/) const noexcept {
  return T(0);
}

template <class T>
void TMatrixBase<T>::SparseSetVal(int /*Nc*/, int /*Nr*/, T /*Value*/) {}

template <class T>
bool TMatrixBase<T>::ResizeAndClear(int Nc, int Nr) {
  // A refused resize leaves the cells untouched; otherwise the cells are zeroed and handlers get
  // Changed and Resized again, so they are notified several times in one call.
  if (!Resize(Nc, Nr)) return false;
  Fill(T(0));
  Changed();
  Resized();
  return true;
}

template <class T>
void TMatrixBase<T>::SetNCols(int Nc) {
  // A negative count becomes 0, which Resize refuses, so zero or negative counts leave the matrix
  // as it is.
  Resize(std::max(Nc, 0), FNRow);
}

template <class T>
void TMatrixBase<T>::SetNRows(int Nr) {
  Resize(FNCol, std::max(Nr, 0));
}

template <class T>
void TMatrixBase<T>::SetFPrecis(int ix, int value) noexcept {
  // An ix of 1 or less selects slot 0, an ix of 2 or more selects slot 1; the value is clamped to
  // -1..25.
  FPrecis[ix > 1 ? 1 : 0] = std::clamp(value, -1, 25);
}

template <class T>
bool TMatrixBase<T>::RemoveColumn(int col) {
  // The last remaining column cannot be removed.
  if (col < 1 || col > FNCol || FNCol == 1) return false;
  const auto First = FMat.begin() + static_cast<std::ptrdiff_t>(Offset(col, 1));
  // Moves every later column back by one column (FNRow cells); Resize then drops the duplicated
  // last column. Example: 3 columns of 2 rows, removing column 2 copies offsets 4 and 5 onto 2 and
  // 3.
  std::copy(First + FNRow, FMat.end(), First);
  Resize(FNCol - 1, FNRow);
  return true;
}

template <class T>
bool TMatrixBase<T>::RemoveRow(int row) {
  if (row < 1 || row > FNRow || FNRow == 1) return false;
  // Within each column, rows below the removed one move up by one cell, leaving a duplicate in the
  // last row that Resize drops because it keeps the first FNRow - 1 rows of every column.
  for (int C = 1; C <= FNCol; ++C) {
    const auto Col = FMat.begin() + static_cast<std::ptrdiff_t>(Offset(C, 1));
    std::copy(Col + row, Col + FNRow, Col + (row - 1));
  }
  Resize(FNCol, FNRow - 1);
  return true;
}

template <class T>
int TMatrixBase<T>::MakeValidColRange(int& LowCol, int& HighCol) const noexcept {
  // The bounds are adjusted in place by E::ValidRange against FNCol; CopyToArrayOf treats a result
  // of 0 as a usable range.
  return E::ValidRange(FNCol, LowCol, HighCol);
}

template <class T>
int TMatrixBase<T>::MakeValidRowRange(int& LowRow, int& HighRow) const noexcept {
  // Same as the column version but against FNRow, with ExchangeCounts set.
  return E::ValidRange(FNRow, LowRow, HighRow, /*ExchangeCounts=*/true);
}

template <class T>
std::string TMatrixBase<T>::CRCofData() const {
  return E::CellsChecksum(Data());
}

template <class T>
void TMatrixBase<T>::PercDone(NMX_platform::TObject* /*Sender*/, int PercentDone) {
  // The progress value is forwarded with this matrix as the sender, whatever Sender was; with no
  // handler, nothing happens.
  if (OnPercentDone) OnPercentDone(this, PercentDone);
}

// --- filling -----------------------------------------------------------------------------------

template <class T>
void TMatrixBase<T>::Fill(T value) {
  std::fill(FMat.begin(), FMat.end(), value);
  Changed();
}

template <class T>
void TMatrixBase<T>::Fill(int LowCol, int HighCol, int LowRow, int HighRow, T value) {
  // After the ranges are normalised, each column's row span is one contiguous run in column-major
  // storage, so it is filled with a single std::fill.
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  for (int C = LowCol; C <= HighCol; ++C) {
    const auto First = FMat.begin() + static_cast<std::ptrdiff_t>(Offset(C, LowRow));
    std::fill(First, First + (HighRow - LowRow + 1), value);
  }
  Changed();
}

template <class T>
void TMatrixBase<T>::FillDiag(T value) {
  // Only the square part has a diagonal: a 3 by 5 matrix sets 3 cells.
  const int N = std::min(FNCol, FNRow);
  for (int I = 1; I <= N; ++I) FMat[Offset(I, I)] = value;
  Changed();
}

template <class T>
void TMatrixBase<T>::FillSerial(T Offset_, T Diff) {
  // Values run through the cells in storage order, column by column: Offset_ 1 and Diff 2 on a 2
  // by 2 matrix give column 1 = 1, 3 and column 2 = 5, 7. No change event is sent here.
  T X = Offset_;
  for (T& Cell : FMat) {
    Cell = X;
    X = E::AddElem(X, Diff);
  }
}

// --- copies between matrices -------------------------------------------------------------------

template <class T>
void TMatrixBase<T>::Clone(const TMatrixBase* MatSource) {
  // A null source is ignored. Resize does nothing when the dimensions already match, and cloning
  // onto itself skips the cell copy but still notifies.
  if (MatSource == nullptr) return;
  Resize(MatSource->FNCol, MatSource->FNRow);
  if (MatSource != this) {
    for (int C = 1; C <= MatSource->FNCol; ++C) {
      for (int R = 1; R <= MatSource->FNRow; ++R) PutVal(C, R, MatSource->GetVal(C, R));
    }
  }
  Changed();
  Resized();
}

template <class T>
void TMatrixBase<T>::CopyFrom(const TMatrixBase* MatSource, int SourceColLo, int SourceRowLo,
                              int SourceColHi, int SourceRowHi, int DestCol, int DestRow) {
  // Same-type entry point to CopyBlock.
  CopyBlock(MatSource, SourceColLo, SourceRowLo, SourceColHi, SourceRowHi, DestCol, DestRow);
}

template <class T>
template <class U>
void TMatrixBase<T>::CopyBlock(const TMatrixBase<U>* MatSource, int SourceColLo, int SourceRowLo,
                               int SourceColHi, int SourceRowHi, int DestCol, int DestRow) {
  if (MatSource == nullptr) return;
  const int NC = MatSource->NrOfColumns(), NR = MatSource->NrOfRows();
  // A source with no cells copies nothing, but handlers still get Changed.
  if (NC < 1 || NR < 1) {  // a list of no cells yet
    Changed();
    return;
  }
  // Each bound is pulled into the source and then put in order: column bounds 0 and 99 on a
  // 5-column source become 1..5.
  SourceColLo = Clamp1(SourceColLo, NC);
  SourceColHi = Clamp1(SourceColHi, NC);
  SourceRowLo = Clamp1(SourceRowLo, NR);
  SourceRowHi = Clamp1(SourceRowHi, NR);
  if (SourceColLo > SourceColHi) std::swap(SourceColLo, SourceColHi);
  if (SourceRowLo > SourceRowHi) std::swap(SourceRowLo, SourceRowHi);
  // A copy of a matrix onto an overlapping part of itself reads the block first.
  std::vector<U> Block;
  const Size BlockRows = static_cast<Size>(SourceRowHi - SourceRowLo + 1);
  bool FromBlock = false;
  // Only a same-type source can be this matrix, so only then is the block buffered column-major
  // before writing, keeping overlapping reads from seeing cells already overwritten.
  if constexpr (std::is_same_v<T, U>) {
    if (MatSource == this) {
      try {
        Block.resize(static_cast<Size>(SourceColHi - SourceColLo + 1) * BlockRows);
      } catch (const std::bad_alloc&) {
        RaiseNoMemory();
      }
      for (int C = SourceColLo; C <= SourceColHi; ++C) {
        for (int R = SourceRowLo; R <= SourceRowHi; ++R) {
          Block[static_cast<Size>(C - SourceColLo) * BlockRows +
                static_cast<Size>(R - SourceRowLo)] = GetVal(C, R);
        }
      }
      FromBlock = true;
    }
  }
  // Reads from the buffer when one was taken, otherwise straight from the source.
  const auto Read = [&](int C, int R) -> U {
    if (FromBlock)
      return Block[static_cast<Size>(C - SourceColLo) * BlockRows +
                   static_cast<Size>(R - SourceRowLo)];
    return MatSource->GetVal(C, R);
  };
  for (int C = SourceColLo; C <= SourceColHi; ++C) {
    // Destination indices are computed in 64 bits so that a DestCol near INT32_MAX cannot
    // overflow. Source columns 2..4 with DestCol 5 land in columns 5..7; the loop stops at the
    // first column past FNCol, or past INT32_MAX when sparse.
    const std::int64_t DC = std::int64_t{C} - SourceColLo + DestCol;
    if (DC > (FIsSparse ? INT32_MAX : FNCol)) break;
    for (int R = SourceRowLo; R <= SourceRowHi; ++R) {
      const std::int64_t DR = std::int64_t{R} - SourceRowLo + DestRow;
      if (DR > (FIsSparse ? INT32_MAX : FNRow)) break;
      // A cell that Writable rejects is skipped on its own, and the copy goes on with the next
      // row.
      if (!Writable(DC, DR)) continue;
      // E::ConvertElem turns the source cell type into this matrix's type, for example int32 into
      // double.
      PutVal(static_cast<int>(DC), static_cast<int>(DR), E::ConvertElem<T>(Read(C, R)));
    }
  }
  Changed();
}

template <class T>
void TMatrixBase<T>::StoreCells(int Nc, int Nr, TArray&& NewCells) {
  // The qualified call picks this class's Resize; when the dimensions already match it does
  // nothing, and the cells are still replaced below.
  TMatrixBase::Resize(Nc, Nr);
  if (!OnChange) {
    // With no OnChange handler, the whole column-major array of Nc * Nr cells is taken over at
    // once.
    FMat = std::move(NewCells);
    return;
  }
  // A handler watches: one SetVal per cell, and it may resize this matrix in between.
  for (int C = 1; C <= Nc; ++C) {
    for (int R = 1; R <= Nr; ++R)
      SetVal(C, R, NewCells[Cells(C - 1, Nr) + static_cast<Size>(R - 1)]);
  }
}

template <class T>
typename TMatrixBase<T>::TArray TMatrixBase<T>::TransposedCells() const {
  TArray Out;
  try {
    // The result has the same number of cells, so only the index mapping changes.
    Out.resize(FMat.size());
  } catch (const std::bad_alloc&) {
    RaiseNoMemory();
  }
  // Cell [c, r] of the transpose (NrOfRows columns of NrOfColumns rows) is old [r, c].
  const Size M = static_cast<Size>(FNRow), N = static_cast<Size>(FNCol);
  constexpr Size kTile = 32;
  // Tiles of 32 by 32 keep both the reads and the scattered writes within a small working set.
  // Example, 2 columns by 3 rows: old [C=1, R=2] at 1 * 3 + 2 = 5 goes to Out[2 * 2 + 1] = Out[5].
  for (Size C0 = 0; C0 < N; C0 += kTile) {
    for (Size R0 = 0; R0 < M; R0 += kTile) {
      for (Size C = C0; C < std::min(N, C0 + kTile); ++C) {
        for (Size R = R0; R < std::min(M, R0 + kTile); ++R) Out[R * N + C] = FMat[C * M + R];
      }
    }
  }
  return Out;
}

// --- copies to vectors and 1-D arrays ----------------------------------------------------------

template <class T>
void TMatrixBase<T>::CopyLineToVec(TVectorOf* DestVec, bool AlongRow, int Line, int First,
                                   int Last, int DestElem, bool WithDest) const {
  if (DestVec == nullptr) return;
  // Along a row, First..Last are columns and Line is the row; along a column, the reverse. Line is
  // clamped into the matrix.
  if (AlongRow) {
    MakeValidColRange(First, Last);
    Line = Clamp1(Line, FNRow);
  } else {
    MakeValidRowRange(First, Last);
    Line = Clamp1(Line, FNCol);
  }
  const int NElem = DestVec->NrOfElem();
  const int N = Last - First + 1;
  if (WithDest) {
    // DestElem is 1-based. The call gives up when DestElem is past the vector's end or so far left
    // that even the last element would land below 1 (DestElem + N - 1 < 1).
    if (DestElem > NElem || DestElem < 2 - N) return;
    // Cuts the line so its last element lands on NElem: NElem 5, DestElem 4 and First..Last 1..4
    // give Last = 5 + 1 - 4 = 2, filling elements 4 and 5.
    if (N > NElem - DestElem + 1) Last = NElem + First - DestElem;
  } else {
    DestElem = 1;
    // Without a DestElem, the copy starts at element 1 and is cut to the vector's length.
    if (N > NElem) Last = First + NElem - 1;
  }
  // The whole vector is zeroed first, so elements outside the copied span end up 0.
  DestVec->Fill(T(0));
  for (int K = First; K <= Last; ++K) {
    DestVec->SetVal(DestElem + K - First, AlongRow ? GetVal(K, Line) : GetVal(Line, K));
  }
}

template <class T>
void TMatrixBase<T>::CopyRowToVec(TVectorOf* DestVec, int Row, int FirstCol, int LastCol) const {
  // The four-argument overloads start at element 1 and cut to fit; the five-argument ones place
  // the line at DestElem.
  CopyLineToVec(DestVec, true, Row, FirstCol, LastCol, 1, false);
}

template <class T>
void TMatrixBase<T>::CopyRowToVec(TVectorOf* DestVec, int Row, int FirstCol, int LastCol,
                                  int DestElem) const {
  CopyLineToVec(DestVec, true, Row, FirstCol, LastCol, DestElem, true);
}

template <class T>
void TMatrixBase<T>::CopyColToVec(TVectorOf* DestVec, int Col, int FirstRow, int LastRow) const {
  CopyLineToVec(DestVec, false, Col, FirstRow, LastRow, 1, false);
}

template <class T>
void TMatrixBase<T>::CopyColToVec(TVectorOf* DestVec, int Col, int FirstRow, int LastRow,
                                  int DestElem) const {
  CopyLineToVec(DestVec, false, Col, FirstRow, LastRow, DestElem, true);
}

template <class T>
template <class Out>
void TMatrixBase<T>::CopyLineTo1DArray(std::vector<Out>& Dest, bool AlongRow, int Line,
                                       int First, int Last, int DestElem) const {
  // Here Dest is indexed from 0, and DestElem is a 0-based index into it.
  if (Dest.empty()) return;
  if (AlongRow) {
    MakeValidColRange(First, Last);
    Line = Clamp1(Line, FNRow);
  } else {
    MakeValidRowRange(First, Last);
    Line = Clamp1(Line, FNCol);
  }
  const auto Len = static_cast<std::int64_t>(Dest.size());
  const std::int64_t N = Last - First + 1;
  // The call gives up when the start is past the end or the whole line falls before index 0.
  if (DestElem > Len - 1 || DestElem + N - 1 < 0) return;
  std::fill(Dest.begin(), Dest.end(), Out(0));
  for (int K = First; K <= Last; ++K) {
    const std::int64_t Ix = std::int64_t{DestElem} + K - First;
    // Each index is checked, so only the overlap is written: Len 3, DestElem -1 and three cells
    // write indices 0 and 1.
    if (Ix >= 0 && Ix < Len) {
      Dest[static_cast<Size>(Ix)] = AlongRow ? GetVal(K, Line) : GetVal(Line, K);
    }
  }
}

template <class T>
void TMatrixBase<T>::CopyColTo1DArray(TArray& Dest, int Col, int FirstRow, int LastRow,
                                      int DestElem) const {
  CopyLineTo1DArray(Dest, false, Col, FirstRow, LastRow, DestElem);
}

template <class T>
void TMatrixBase<T>::CopyRowTo1DArray(TArray& Dest, int Row, int FirstCol, int LastCol,
                                      int DestElem) const {
  CopyLineTo1DArray(Dest, true, Row, FirstCol, LastCol, DestElem);
}

// --- copies from vectors -----------------------------------------------------------------------

template <class T>
void TMatrixBase<T>::CopyFromVec(NMX_nmxbase::TDims Dim, const TVectorOf* Src, int FirstElem,
                                 int LastElem, int DestCol, int DestRow) {
  if (Src == nullptr) return;
  Src->MakeValidElemRange(FirstElem, LastElem);
  // Any other Dim copies nothing but still sends Changed. With dimRows the elements run down a
  // column; with dimColumns they run across a row.
  if (Dim == NMX_nmxbase::dimColumns || Dim == NMX_nmxbase::dimRows) {
    const bool Down = Dim == NMX_nmxbase::dimRows;
    for (int E = FirstElem; E <= LastElem; ++E) {
      const std::int64_t Step = std::int64_t{E} - FirstElem;
      const std::int64_t C = Down ? DestCol : DestCol + Step;
      const std::int64_t R = Down ? DestRow + Step : DestRow;
      // The first element past the matrix's extent, or past INT32_MAX when sparse, ends the copy.
      if (FIsSparse ? (C > INT32_MAX || R > INT32_MAX) : (C > FNCol || R > FNRow)) break;
      PutVal(static_cast<int>(C), static_cast<int>(R), Src->GetVal(E));
    }
  }
  Changed();
}

template <class T>
void TMatrixBase<T>::CopyFromVec(const TVectorOf* Src, int FirstElem, int LastElem, int DestCol,
                                 int DestRow) {
  // Without a direction, the elements go down a column.
  CopyFromVec(NMX_nmxbase::dimRows, Src, FirstElem, LastElem, DestCol, DestRow);
}

template <class T>
void TMatrixBase<T>::CopyFromVec(const TVectorOf* Src, int FirstElem, int LastElem, int DestCol,
                                 int DestRow, bool AsColumn) {
  CopyFromVec(AsColumn ? NMX_nmxbase::dimRows : NMX_nmxbase::dimColumns, Src, FirstElem, LastElem,
              DestCol, DestRow);
}

// --- copies to and from 2-D arrays -------------------------------------------------------------

template <class T>
template <class Out>
int TMatrixBase<T>::CopyToArrayOf(std::vector<std::vector<Out>>& Dest, int SrcColLo,
                                  int SrcRowLo, int SrcColHi, int SrcRowHi, int DestCol,
                                  int DestRow) const {
  // Result codes: -1 for an empty Dest, -2 for a bad column range, -3 for a bad row range, -4 for
  // a start outside Dest, 0 on success. Dest is [column][row], 0-based; the source is 1-based.
  if (Dest.empty() || Dest[0].empty()) return -1;
  if (MakeValidColRange(SrcColLo, SrcColHi) != 0) return -2;
  if (MakeValidRowRange(SrcRowLo, SrcRowHi) != 0) return -3;
  const auto DCols = static_cast<std::int64_t>(Dest.size());
  const auto DRows = static_cast<std::int64_t>(Dest[0].size());
  if (DestCol < 0 || DestCol >= DCols || DestRow < 0 || DestRow >= DRows) return -4;
  // The block cut to fit into Dest.
  const int LastCol = static_cast<int>(std::min<std::int64_t>(SrcColHi, SrcColLo + DCols - DestCol - 1));
  const int LastRow = static_cast<int>(std::min<std::int64_t>(SrcRowHi, SrcRowLo + DRows - DestRow - 1));
  for (int C = SrcColLo; C <= LastCol; ++C) {
    auto& Column = Dest[static_cast<Size>(C - SrcColLo + DestCol)];
    for (int R = SrcRowLo; R <= LastRow; ++R) {
      const auto Ix = static_cast<Size>(R - SrcRowLo + DestRow);
      // Dest[0] sets the row bound, and a shorter later column ends its own copy early.
      if (Ix >= Column.size()) break;
      // Cells are read straight from the dense storage, not through GetVal.
      Column[Ix] = E::ConvertElem<Out>(FMat[Offset(C, R)]);
    }
  }
  return 0;
}

template <class T>
int TMatrixBase<T>::CopyToArray(NMX_nmxbase::TDouble2DArray& Dest, int SrcColLo, int SrcRowLo,
                                int SrcColHi, int SrcRowHi, int DestCol, int DestRow) const {
  return CopyToArrayOf(Dest, SrcColLo, SrcRowLo, SrcColHi, SrcRowHi, DestCol, DestRow);
}

template <class T>
int TMatrixBase<T>::CopyToArray(NMX_nmxbase::TInt2DArray& Dest, int SrcColLo, int SrcRowLo,
                                int SrcColHi, int SrcRowHi, int DestCol, int DestRow) const {
  return CopyToArrayOf(Dest, SrcColLo, SrcRowLo, SrcColHi, SrcRowHi, DestCol, DestRow);
}

template <class T>
template <class In>
int TMatrixBase<T>::CopyFrom1D(const std::vector<In>& Src, int FirstElem, int LastElem, int Col,
                               int Row, bool AsColumn) {
  // Src is 0-based. FirstElem and LastElem both 0 mean the whole array. Result codes: -1 for
  // empty, -4 for an index out of range, -5 when the start cell is not writable.
  if (Src.empty()) return -1;
  const auto Len = static_cast<std::int64_t>(Src.size());
  if (FirstElem == 0 && LastElem == 0) LastElem = static_cast<int>(std::min<std::int64_t>(Len - 1, INT32_MAX));
  if (FirstElem < 0 || FirstElem >= Len || LastElem < 0 || LastElem >= Len) return -4;
  if (!Writable(Col, Row)) return -5;
  if (FirstElem > LastElem) std::swap(FirstElem, LastElem);
  for (int I = FirstElem; I <= LastElem; ++I) {
    const std::int64_t C = AsColumn ? Col : std::int64_t{Col} + I;
    const std::int64_t R = AsColumn ? std::int64_t{Row} + I : Row;
    // The first cell that is not writable ends the copy.
    if (!Writable(C, R)) break;
    PutVal(static_cast<int>(C), static_cast<int>(R), E::ConvertElem<T>(Src[static_cast<Size>(I)]));
  }
  return 0;
}

template <class T>
int TMatrixBase<T>::CopyFromArray(const NMX_nmxbase::TDoubleArray& Src, int FirstElem,
                                  int LastElem, int Col, int Row, bool AsColumn) {
  return CopyFrom1D(Src, FirstElem, LastElem, Col, Row, AsColumn);
}

template <class T>
int TMatrixBase<T>::CopyFromArray(const NMX_nmxbase::TIntArray& Src, int FirstElem, int LastElem,
                                  int Col, int Row, bool AsColumn) {
  return CopyFrom1D(Src, FirstElem, LastElem, Col, Row, AsColumn);
}

template <class T>
template <class In>
int TMatrixBase<T>::CopyFrom2D(const std::vector<std::vector<In>>& Src, int SrcColLo,
                               int SrcRowLo, int SrcColHi, int SrcRowHi, int Col, int Row) {
  // Src is [column][row], 0-based, and its row count comes from its first column. Zero for both
  // bounds of an axis means the whole axis. A reversed range copies nothing and still returns 0.
  const int SCols = static_cast<int>(std::min<Size>(Src.size(), INT32_MAX));
  const int SRows = RowsOf(Src);
  if (SCols == 0 || SRows == 0) return -1;
  if (SrcColLo == 0 && SrcColHi == 0) SrcColHi = SCols - 1;
  if (SrcRowLo == 0 && SrcRowHi == 0) SrcRowHi = SRows - 1;
  if (SrcColLo < 0 || SrcColLo >= SCols || SrcColHi < 0 || SrcColHi >= SCols) return -2;
  if (SrcRowLo < 0 || SrcRowLo >= SRows || SrcRowHi < 0 || SrcRowHi >= SRows) return -3;
  if (!Writable(Col, Row)) return -5;
  for (int I = SrcColLo; I <= SrcColHi; ++I) {
    const std::int64_t C = std::int64_t{Col} + I;
    if (!Writable(C, Row)) break;
    const auto& Column = Src[static_cast<Size>(I)];
    for (int J = SrcRowLo; J <= SrcRowHi; ++J) {
      const std::int64_t R = std::int64_t{Row} + J;
      // A short Src column ends at its own length.
      if (!Writable(C, R) || static_cast<Size>(J) >= Column.size()) break;
      PutVal(static_cast<int>(C), static_cast<int>(R), E::ConvertElem<T>(Column[static_cast<Size>(J)]));
    }
  }
  return 0;
}

template <class T>
int TMatrixBase<T>::CopyFromArray(const NMX_nmxbase::TDouble2DArray& Src, int SrcColLo,
                                  int SrcRowLo, int SrcColHi, int SrcRowHi, int Col, int Row) {
  return CopyFrom2D(Src, SrcColLo, SrcRowLo, SrcColHi, SrcRowHi, Col, Row);
}

template <class T>
int TMatrixBase<T>::CopyFromArray(const NMX_nmxbase::TInt2DArray& Src, int SrcColLo,
                                  int SrcRowLo, int SrcColHi, int SrcRowHi, int Col, int Row) {
  return CopyFrom2D(Src, SrcColLo, SrcRowLo, SrcColHi, SrcRowHi, Col, Row);
}

template <class T>
int TMatrixBase<T>::DuplicateDataAsArray(T2DArray& Dest) const {
  // Dest must be non-empty to be accepted. It is then replaced wholesale by an FNCol by FNRow
  // copy, built aside and swapped in.
  if (Dest.empty()) return -1;
  T2DArray Copy(static_cast<Size>(FNCol));
  for (int C = 1; C <= FNCol; ++C) {
    const auto Col = Column(C);
    Copy[static_cast<Size>(C - 1)].assign(Col.begin(), Col.end());
  }
  Dest.swap(Copy);
  return 0;
}

// Both cell types are instantiated, plus the one mixed copy: int32 cells into a double matrix
// through CopyBlock.
template class TMatrixBase<double>;
template class TMatrixBase<std::int32_t>;
template void TMatrixBase<double>::CopyBlock(const TMatrixBase<std::int32_t>*, int, int, int, int,
                                             int, int);

}  // namespace NMX_matrix
