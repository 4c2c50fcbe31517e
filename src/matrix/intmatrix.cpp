// TIntMatrix: the two storages, cell access, conversions, fills, copies and statistics.
#include "nmx/matrix/intmatrix.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

#include "math1/elem.h"
#include "nmx/base/errors.h"

namespace NMX_matrix {
namespace {

namespace E = NMX_math1::detail;
using Size = std::size_t;
using SpElem = TSpMatElemInt;

// The key (column, row) as one number: both are positive, so the order is kept.
std::uint64_t Key(int Nc, int Nr) noexcept {
  // The column goes in the upper 32 bits and the row in the lower 32, so comparing keys orders by
  // column, then by row, which is the order SpMat is kept in. Example: (2, 1) sorts after (1, 5).
  return (std::uint64_t{static_cast<std::uint32_t>(Nc)} << 32) | static_cast<std::uint32_t>(Nr);
}

bool KeyLess(const SpElem& A, int Nc, int Nr) noexcept {
  return Key(A.colidx, A.rowidx) < Key(Nc, Nr);
}

void PrefetchRead(const void* P) noexcept {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(P);
#else
  (void)P;
#endif
}

// The number of leading elements of Data[0..N) for which Below holds (which must hold for a
// prefix): a bisection whose steps select by a conditional move instead of a branch.
template <class T, class Pred>
Size BranchlessLowerBound(const T* Data, Size N, Pred&& Below) noexcept {
  // Each step keeps the upper half when the last element of the lower half is still below. Trace
  // for [b, b, b, n, n]: N 5 checks index 1 and moves Lo to 2; N 3 checks index 2 and moves Lo to
  // 3; N 2 checks index 3 and stays. The final test of *Lo adds 0, so the result is 3.
  if (N == 0) return 0;
  const T* Lo = Data;
  while (N > 1) {
    const Size Half = N / 2;
    // Both places the next step may look at are fetched ahead.
    PrefetchRead(Lo + Half / 2);
    PrefetchRead(Lo + Half + Half / 2);
    Lo = Below(Lo[Half - 1]) ? Lo + Half : Lo;
    N -= Half;
  }
  return static_cast<Size>(Lo - Data) + (Below(*Lo) ? 1 : 0);
}

}  // namespace

// --- construction ------------------------------------------------------------------------------

TIntMatrix::TIntMatrix(NMX_platform::TComponent* AOwner) : Base(AOwner) {}

TIntMatrix::TIntMatrix(NMX_platform::TComponent* AOwner, TSparseStorage, int AllocBy)
    : Base(AOwner) {
  // A sparse matrix starts with no dense buffer and 0 × 0 dimensions. The allocation step is at
  // least 1, so the step arithmetic in ReserveElements never divides by zero.
  FIsSparse = true;
  FMat.clear();
  FMat.shrink_to_fit();
  FNCol = 0;
  FNRow = 0;
  FAllocBy = std::max(AllocBy, 1);
  ResetList();
}

void TIntMatrix::Assign(const NMX_platform::TPersistent* Source) {
  const auto* Other = dynamic_cast<const TIntMatrix*>(Source);
  // A dense source, or one that is not a TIntMatrix, goes through the base. If this matrix was
  // sparse, it then drops its list and directory and becomes dense too.
  if (Other == nullptr || !Other->FIsSparse) {
    // The base copies the buffer, or raises before anything changed; then the list goes.
    Base::Assign(Source);
    if (FIsSparse) {
      std::vector<TSpMatElemInt>().swap(SpMat);
      std::vector<std::uint32_t>().swap(FColStart);
      FIsSparse = false;
      FNumAllocated = 0;
    }
    return;
  }
  if (Other == this) return;
  std::vector<TSpMatElemInt> List;
  try {
    // The copy goes into a local first, so a failed allocation raises before this matrix has
    // changed.
    List = Other->SpMat;
  } catch (const std::bad_alloc&) {
    RaiseNoMemory();
  }
  SpMat.swap(List);
  FMat.clear();
  FMat.shrink_to_fit();
  FIsSparse = true;
  FNCol = Other->FNCol;
  FNRow = Other->FNRow;
  FNumAllocated = Other->FNumAllocated;
  FAllocBy = Other->FAllocBy;
  FSparseLowCol = Other->FSparseLowCol;
  FSparseHighCol = Other->FSparseHighCol;
  FSparseLowRow = Other->FSparseLowRow;
  FSparseHighRow = Other->FSparseHighRow;
  // The column directory is rebuilt from the copied list rather than copied.
  RebuildColStart();
  FDataID = Other->FDataID;
  FPrecis[0] = Other->FPrecis[0];
  FPrecis[1] = Other->FPrecis[1];
  OnChange = Other->OnChange;
  OnResize = Other->OnResize;
  OnSortExchange = Other->OnSortExchange;
  OnCalcDistance = Other->OnCalcDistance;
  OnPercentDone = Other->OnPercentDone;
}

// --- the list ----------------------------------------------------------------------------------

void TIntMatrix::ResetList() {
  std::vector<TSpMatElemInt> Fresh;
  try {
    // The logical capacity is a whole step; the memory below it grows as elements arrive, so
    // a huge step costs nothing until it is used.
    Fresh.reserve(std::min<Size>(static_cast<Size>(FAllocBy), 4096));
  } catch (const std::bad_alloc&) {
    RaiseNoMemory();
  }
  SpMat.swap(Fresh);
  FColStart.clear();
  // FNumAllocated is the logical capacity in whole steps; it is kept apart from SpMat.capacity().
  FNumAllocated = FAllocBy;
  // This is the empty box: low starts at INT32_MAX and high at 1, so the first element sets both
  // lows, and the highs never fall below 1.
  FSparseLowCol = INT32_MAX;
  FSparseLowRow = INT32_MAX;
  FSparseHighCol = 1;
  FSparseHighRow = 1;
}

// Recomputed by a full scan; used after removals, which can shrink the box.
void TIntMatrix::RebuildBox() noexcept {
  FSparseLowCol = INT32_MAX;
  FSparseLowRow = INT32_MAX;
  FSparseHighCol = 1;
  FSparseHighRow = 1;
  for (const SpElem& X : SpMat) {
    FSparseLowCol = std::min(FSparseLowCol, X.colidx);
    FSparseHighCol = std::max(FSparseHighCol, X.colidx);
    FSparseLowRow = std::min(FSparseLowRow, X.rowidx);
    FSparseHighRow = std::max(FSparseHighRow, X.rowidx);
  }
}

void TIntMatrix::ReserveElements(Size Needed) {
  // Example: step 100, 100 allocated, 101 needed gives Steps = (1 + 99) / 100 = 1 and a new
  // capacity of 200. The result is capped at INT32_MAX, and it raises when even that is too small.
  if (Needed <= static_cast<Size>(FNumAllocated)) return;
  // Whole steps, in 64 bits so that no sum of 32-bit counts overflows.
  const auto Step = static_cast<std::int64_t>(FAllocBy);
  const auto Have = static_cast<std::int64_t>(FNumAllocated);
  const std::int64_t Steps = (static_cast<std::int64_t>(Needed) - Have + Step - 1) / Step;
  const std::int64_t NewCap = std::min<std::int64_t>(Have + Steps * Step, INT32_MAX);
  if (static_cast<Size>(NewCap) < Needed) RaiseNoMemory();
  try {
    if (SpMat.capacity() < Needed) {
      // The physical buffer at least doubles (capped), so repeated single inserts cost amortised
      // constant time.
      SpMat.reserve(std::max(Needed, std::min<Size>(2 * SpMat.capacity(), Size{INT32_MAX})));
    }
  } catch (const std::bad_alloc&) {
    RaiseNoMemory();
  } catch (const std::length_error&) {
    RaiseNoMemory();
  }
  FNumAllocated = static_cast<int>(NewCap);
}

std::size_t TIntMatrix::LowerBound(int Nc, int Nr) const noexcept {
  // With a directory, only column Nc is bisected; otherwise the whole list is bisected by the
  // combined key.
  if (!FColStart.empty()) {
    // Only column Nc can hold the key; past the last column everything is below it.
    if (Nc > FSparseHighCol) return SpMat.size();
    // FColStart[c] is the index of column c's first element and FColStart[c + 1] is its end, so
    // the range may be empty.
    const Size Lo = FColStart[static_cast<Size>(Nc)];
    const Size Hi = FColStart[static_cast<Size>(Nc) + 1];
    return Lo + BranchlessLowerBound(SpMat.data() + Lo, Hi - Lo,
                                     [Nr](const SpElem& X) { return X.rowidx < Nr; });
  }
  return BranchlessLowerBound(SpMat.data(), SpMat.size(),
                              [Nc, Nr](const SpElem& X) { return KeyLess(X, Nc, Nr); });
}

void TIntMatrix::RebuildColStart() noexcept {
  FColStart.clear();
  // A directory costs a word per column: only worth it when the columns do not far
  // outnumber the elements (sparse indices may reach 2^31 - 1).
  const Size N = SpMat.size();
  // Example: 10 elements whose highest column is 2000 exceed 2·10 + 1024 = 1044, so no directory
  // is built and lookups bisect the whole list.
  if (N == 0 || static_cast<Size>(FSparseHighCol) > 2 * N + 1024) return;
  try {
    FColStart.assign(static_cast<Size>(FSparseHighCol) + 2, 0);
  } catch (const std::bad_alloc&) {
    FColStart.clear();
    return;
  }
  Size Pos = 0;
  // Entry 0 stays 0. Entry High + 1 ends as N, so the range of the last column is closed.
  for (int C = 1; C <= FSparseHighCol + 1; ++C) {
    while (Pos < N && SpMat[Pos].colidx < C) ++Pos;
    FColStart[static_cast<Size>(C)] = static_cast<std::uint32_t>(Pos);
  }
}

void TIntMatrix::ColStartInserted(Size A, int Nc, int OldHigh) noexcept {
  if (FColStart.empty()) {
    // The first insert into an empty list builds the directory. In any other case without a
    // directory it stays absent until a rebuild.
    if (SpMat.size() == 1) RebuildColStart();  // the first element
    return;
  }
  if (Nc <= OldHigh) {
    // Every later column starts one place further up.
    for (Size C = static_cast<Size>(Nc) + 1; C < FColStart.size(); ++C) ++FColStart[C];
    return;
  }
  // A new last column: the columns up to it start at A (the old end), the end moves by one.
  if (static_cast<Size>(Nc) > 2 * SpMat.size() + 1024) {
    FColStart.clear();
    return;
  }
  try {
    // Example: OldHigh 3 and A 9 give five entries; for Nc 6, entries 5 to 7 are set to 9 and
    // entry 7 then becomes 10, so columns 4 and 5 are empty and column 6 spans [9, 10).
    FColStart.resize(static_cast<Size>(Nc) + 2, static_cast<std::uint32_t>(A));
  } catch (const std::bad_alloc&) {
    FColStart.clear();
    return;
  }
  FColStart[static_cast<Size>(Nc) + 1] = static_cast<std::uint32_t>(A + 1);
}

std::int32_t TIntMatrix::SparseGetVal(int Nc, int Nr) const noexcept {
  // Cells outside the box of the elements are 0 without a search.
  if (Nc < FSparseLowCol || Nc > FSparseHighCol || Nr < FSparseLowRow || Nr > FSparseHighRow) {
    return 0;
  }
  const Size A = LowerBound(Nc, Nr);
  if (A < SpMat.size() && SpMat[A].colidx == Nc && SpMat[A].rowidx == Nr) return SpMat[A].value;
  return 0;
}

void TIntMatrix::SparseSetVal(int Nc, int Nr, std::int32_t Value) {
  // Indices below 1 are ignored without a change event.
  if (Nc < 1 || Nr < 1) return;
  // Writes in ascending order append: no bisection needed then.
  const Size A = SpMat.empty() || KeyLess(SpMat.back(), Nc, Nr) ? SpMat.size() : LowerBound(Nc, Nr);
  if (A < SpMat.size() && SpMat[A].colidx == Nc && SpMat[A].rowidx == Nr) {
    // An existing element is overwritten in place, a value of 0 included; the element stays in the
    // list.
    SpMat[A].value = Value;
  } else {
    // Capacity is checked before the list changes, so a failed reservation leaves it intact.
    ReserveElements(SpMat.size() + 1);
    if (A == SpMat.size()) {
      SpMat.push_back(SpElem{Nc, Nr, Value});
    } else {
      SpMat.insert(SpMat.begin() + static_cast<std::ptrdiff_t>(A), SpElem{Nc, Nr, Value});
    }
    // The high column before the insert tells ColStartInserted whether Nc opened a new last
    // column.
    const int OldHigh = FSparseHighCol;
    FSparseLowCol = std::min(FSparseLowCol, Nc);
    FSparseHighCol = std::max(FSparseHighCol, Nc);
    FSparseLowRow = std::min(FSparseLowRow, Nr);
    FSparseHighRow = std::max(FSparseHighRow, Nr);
    ColStartInserted(A, Nc, OldHigh);
    FNCol = FSparseHighCol;
    FNRow = FSparseHighRow;
  }
  Changed();
}

// --- dense views -------------------------------------------------------------------------------

std::vector<std::int32_t> TIntMatrix::ListCells(int Nc, int Nr) const {
  std::vector<std::int32_t> Cells;
  try {
    // The layout is column-major: cell (c, r) sits at (c - 1)·Nr + (r - 1). Example: with Nr 3,
    // cell (2, 1) is index 3.
    Cells.assign(static_cast<Size>(Nc) * static_cast<Size>(Nr), 0);
  } catch (const std::bad_alloc&) {
    RaiseNoMemory();
  } catch (const std::length_error&) {
    RaiseNoMemory();
  }
  for (const SpElem& X : SpMat) {
    // Elements beyond Nc or Nr are left out.
    if (X.colidx <= Nc && X.rowidx <= Nr) {
      Cells[static_cast<Size>(X.colidx - 1) * static_cast<Size>(Nr) +
            static_cast<Size>(X.rowidx - 1)] = X.value;
    }
  }
  return Cells;
}

std::vector<std::int32_t> TIntMatrix::DenseCells(bool AtLeastOne) const {
  if (!FIsSparse) return FMat;
  const int Least = AtLeastOne ? 1 : 0;
  // With AtLeastOne, a list whose dimensions are 0 still yields one cell.
  return ListCells(std::max(FNCol, Least), std::max(FNRow, Least));
}

std::span<const std::int32_t> TIntMatrix::CellsView(std::vector<std::int32_t>& Own) const {
  // A dense matrix returns a view of FMat and leaves Own untouched. A sparse one fills Own, and
  // the span is valid only while Own lives and stays unchanged.
  if (!FIsSparse) return FMat;
  Own = DenseCells(false);
  return Own;
}

// The twin is dense, has no owner, and has dimensions of at least 1. Its events stay unset;
// OnDense sets them itself.
std::unique_ptr<TIntMatrix> TIntMatrix::DenseTwin() const {
  auto Twin = std::make_unique<TIntMatrix>(nullptr);
  Twin->FMat = DenseCells();
  Twin->FNCol = std::max(FNCol, 1);
  Twin->FNRow = std::max(FNRow, 1);
  Twin->FDataID = FDataID;
  Twin->FPrecis[0] = FPrecis[0];
  Twin->FPrecis[1] = FPrecis[1];
  return Twin;
}

std::unique_ptr<TIntMatrix> TIntMatrix::RangeTwin(int LowCol, int LowRow, int HighCol,
                                                  int HighRow) const {
  auto Twin = std::make_unique<TIntMatrix>(nullptr);
  // A twin made by the default constructor is returned unchanged.
  if (FNCol < 1 || FNRow < 1) return Twin;  // no cells yet: one cell 0
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  // Cells are copied column-major relative to the range, e.g. element (LowCol + 1, LowRow) goes to
  // index Nr.
  const int Nc = HighCol - LowCol + 1, Nr = HighRow - LowRow + 1;
  try {
    Twin->FMat.assign(static_cast<Size>(Nc) * static_cast<Size>(Nr), 0);
  } catch (const std::bad_alloc&) {
    RaiseNoMemory();
  } catch (const std::length_error&) {
    RaiseNoMemory();
  }
  Twin->FNCol = Nc;
  Twin->FNRow = Nr;
  for (const SpElem& X : SpMat) {
    if (X.colidx >= LowCol && X.colidx <= HighCol && X.rowidx >= LowRow && X.rowidx <= HighRow) {
      Twin->FMat[static_cast<Size>(X.colidx - LowCol) * static_cast<Size>(Nr) +
                 static_cast<Size>(X.rowidx - LowRow)] = X.value;
    }
  }
  return Twin;
}

// Returns this matrix when it is dense, else a twin owned by Holder. The reference is valid only
// while Holder holds it.
const TIntMatrix::Base& TIntMatrix::DenseView(std::unique_ptr<TIntMatrix>& Holder) const {
  if (!FIsSparse) return *this;
  Holder = DenseTwin();
  return *Holder;
}

void TIntMatrix::TakeCellsAsElements(int Nc, int Nr, const std::vector<std::int32_t>& Cells) {
  std::vector<TSpMatElemInt> List;
  try {
    Size Count = 0;
    // The nonzero cells are counted first, so the list is reserved once.
    for (const std::int32_t X : Cells) Count += X != 0 ? 1 : 0;
    List.reserve(Count);
  } catch (const std::bad_alloc&) {
    RaiseNoMemory();
  }
  // Going column by column with rows ascending produces the list in key order, which TakeElements
  // relies on.
  for (int C = 1; C <= Nc; ++C) {
    for (int R = 1; R <= Nr; ++R) {
      const std::int32_t X =
          Cells[static_cast<Size>(C - 1) * static_cast<Size>(Nr) + static_cast<Size>(R - 1)];
      if (X != 0) List.push_back(SpElem{C, R, X});
    }
  }
  TakeElements(Nc, Nr, std::move(List));
}

void TIntMatrix::TakeElements(int Nc, int Nr, std::vector<TSpMatElemInt>&& List) noexcept {
  SpMat.swap(List);
  const auto Step = static_cast<std::int64_t>(FAllocBy);
  const std::int64_t Steps =
      std::max<std::int64_t>(1, (static_cast<std::int64_t>(SpMat.size()) + Step - 1) / Step);
  FNumAllocated = static_cast<int>(std::min<std::int64_t>(Steps * Step, INT32_MAX));
  RebuildBox();
  RebuildColStart();
  // The dimensions come from the caller, not from the box, so trailing rows or columns of zeros
  // are kept.
  FNCol = Nc;
  FNRow = Nr;
}

template <class Op>
void TIntMatrix::OnDense(Op&& Operation, bool AdoptShape) {
  // A dense matrix runs the operation on itself with no twin.
  if (!FIsSparse) {
    Operation(static_cast<Base&>(*this));
    return;
  }
  auto Twin = DenseTwin();
  bool ChangedFired = false, ResizedFired = false;
  // The twin only records its events; they are fired on this matrix after its cells were taken
  // back.
  Twin->OnChange = [&ChangedFired](NMX_platform::TObject*) { ChangedFired = true; };
  Twin->OnResize = [&ResizedFired](NMX_platform::TObject*) { ResizedFired = true; };
  // Sort exchanges are forwarded while they happen, with this matrix as the sender.
  if (OnSortExchange) {
    Twin->OnSortExchange = [this](NMX_platform::TObject*, std::uint8_t What, int I1, int I2,
                                  int First, int Last) { SortExchange(What, I1, I2, First, Last); };
  }
  const int StartCols = Twin->FNCol, StartRows = Twin->FNRow;
  Operation(static_cast<Base&>(*Twin));
  // A matrix of no columns or rows ran as one cell; unchanged dimensions stay as they were.
  const bool SameShape = Twin->FNCol == StartCols && Twin->FNRow == StartRows;
  const int KeepCols = FNCol, KeepRows = FNRow;
  TakeCellsAsElements(Twin->FNCol, Twin->FNRow, Twin->FMat);
  if (SameShape && !AdoptShape) {
    FNCol = KeepCols;
    FNRow = KeepRows;
  }
  if (ChangedFired) Changed();
  if (ResizedFired) Resized();
}

// --- storage conversions -----------------------------------------------------------------------

void TIntMatrix::ArrayToSparse(int AllocBy) {
  if (FIsSparse) return;
  const int Nc = FNCol, Nr = FNRow;
  std::vector<std::int32_t> Cells;
  // The buffer is moved out rather than copied. On any exception it is moved back with the old
  // step, so the matrix stays dense and unchanged.
  Cells.swap(FMat);
  const int KeepStep = FAllocBy;
  FAllocBy = std::max(AllocBy, 1);
  try {
    TakeCellsAsElements(Nc, Nr, Cells);
  } catch (...) {
    FMat.swap(Cells);
    FAllocBy = KeepStep;
    throw;
  }
  FIsSparse = true;
  Resized();
}

void TIntMatrix::SparseToArray() {
  if (!FIsSparse) return;
  // The dimensions become the box highs. An empty list has highs of 1, so it turns into one cell
  // of 0.
  const int Nc = FSparseHighCol, Nr = FSparseHighRow;
  std::vector<std::int32_t> Cells = ListCells(Nc, Nr);
  FMat.swap(Cells);
  std::vector<TSpMatElemInt>().swap(SpMat);
  std::vector<std::uint32_t>().swap(FColStart);
  FNumAllocated = 0;
  FIsSparse = false;
  FNCol = Nc;
  FNRow = Nr;
  Resized();
}

// --- dimensions --------------------------------------------------------------------------------

bool TIntMatrix::Resize(int Nc, int Nr) {
  if (!FIsSparse) return Base::Resize(Nc, Nr);
  // A sparse resize returns false for non-positive or unchanged dimensions. Elements outside the
  // new shape are dropped and the box is clipped. No event is fired here; ResizeAndClear fires
  // them.
  if (Nc <= 0 || Nr <= 0 || (Nc == FNCol && Nr == FNRow)) return false;
  FNCol = Nc;
  FNRow = Nr;
  FSparseHighCol = std::min(FSparseHighCol, Nc);
  FSparseHighRow = std::min(FSparseHighRow, Nr);
  FSparseLowCol = std::min(FSparseLowCol, FSparseHighCol);
  FSparseLowRow = std::min(FSparseLowRow, FSparseHighRow);
  std::erase_if(SpMat, [Nc, Nr](const SpElem& X) { return X.colidx > Nc || X.rowidx > Nr; });
  RebuildColStart();
  return true;
}

bool TIntMatrix::ResizeAndClear(int Nc, int Nr) {
  if (!Resize(Nc, Nr)) return false;
  // On a sparse matrix, Fill(0) empties the list through ResetList.
  Fill(0);
  Changed();
  Resized();
  return true;
}

void TIntMatrix::SetNCols(int Nc) {
  Resize(std::max(Nc, 0), FNRow);
}

void TIntMatrix::SetNRows(int Nr) {
  Resize(FNCol, std::max(Nr, 0));
}

bool TIntMatrix::RemoveColumn(int col) {
  if (!FIsSparse) return Base::RemoveColumn(col);
  // A column outside the range, or the only column, is not removed.
  if (col < 1 || col > FNCol || FNCol == 1) return false;
  std::erase_if(SpMat, [col](const SpElem& X) { return X.colidx == col; });
  // Later columns move down by one, so the key order is kept and only the box and the directory
  // need rebuilding.
  for (SpElem& X : SpMat) X.colidx -= X.colidx > col ? 1 : 0;
  RebuildBox();
  RebuildColStart();
  FNCol -= 1;
  Changed();
  return true;
}

bool TIntMatrix::RemoveRow(int row) {
  if (!FIsSparse) return Base::RemoveRow(row);
  if (row < 1 || row > FNRow || FNRow == 1) return false;
  std::erase_if(SpMat, [row](const SpElem& X) { return X.rowidx == row; });
  for (SpElem& X : SpMat) X.rowidx -= X.rowidx > row ? 1 : 0;
  RebuildBox();
  RebuildColStart();
  FNRow -= 1;
  Changed();
  return true;
}

// --- filling -----------------------------------------------------------------------------------

void TIntMatrix::Fill(std::int32_t value) {
  if (!FIsSparse) {
    Base::Fill(value);
    return;
  }
  if (value != 0) {
    // Only the stored elements get the value; cells without an element stay 0.
    for (SpElem& X : SpMat) X.value = value;
  } else {
    ResetList();
  }
  Changed();
}

void TIntMatrix::Fill(int LowCol, int HighCol, int LowRow, int HighRow, std::int32_t value) {
  if (!FIsSparse) Base::Fill(LowCol, HighCol, LowRow, HighRow, value);
}

void TIntMatrix::FillDiag(std::int32_t value) {
  if (!FIsSparse) Base::FillDiag(value);
}

void TIntMatrix::FillSerial(std::int32_t Offset_, std::int32_t Diff) {
  OnDense([&](Base& M) { M.FillSerial(Offset_, Diff); });
}

// --- copies ------------------------------------------------------------------------------------

void TIntMatrix::Clone(const TIntMatrix* MatSource) {
  // Nothing happens when the source is null or uses the other storage kind.
  if (MatSource == nullptr || MatSource->FIsSparse != FIsSparse) return;
  if (!FIsSparse) {
    // Dense: the shape is taken first, then each cell is copied. When cloning from itself only the
    // event fires.
    Base::Resize(MatSource->FNCol, MatSource->FNRow);
    if (MatSource != this) {
      for (int C = 1; C <= MatSource->FNCol; ++C) {
        for (int R = 1; R <= MatSource->FNRow; ++R) PutVal(C, R, MatSource->GetVal(C, R));
      }
    }
    Changed();
    return;
  }
  if (MatSource != this) {
    std::vector<TSpMatElemInt> List;
    try {
      List = MatSource->SpMat;
    } catch (const std::bad_alloc&) {
      RaiseNoMemory();
    }
    SpMat.swap(List);
    FNumAllocated = MatSource->FNumAllocated;
    FAllocBy = MatSource->FAllocBy;
    FNCol = MatSource->FNCol;
    FNRow = MatSource->FNRow;
    FSparseLowCol = MatSource->FSparseLowCol;
    FSparseHighCol = MatSource->FSparseHighCol;
    FSparseLowRow = MatSource->FSparseLowRow;
    FSparseHighRow = MatSource->FSparseHighRow;
    // The directory is rebuilt from the copied list.
    RebuildColStart();
  }
  Changed();
  Resized();
}

int TIntMatrix::CopyToArray(NMX_nmxbase::TDouble2DArray& Dest, int SrcColLo, int SrcRowLo,
                            int SrcColHi, int SrcRowHi, int DestCol, int DestRow) const {
  std::unique_ptr<TIntMatrix> Twin;
  return DenseView(Twin).CopyToArray(Dest, SrcColLo, SrcRowLo, SrcColHi, SrcRowHi, DestCol,
                                     DestRow);
}

int TIntMatrix::CopyToArray(NMX_nmxbase::TInt2DArray& Dest, int SrcColLo, int SrcRowLo,
                            int SrcColHi, int SrcRowHi, int DestCol, int DestRow) const {
  std::unique_ptr<TIntMatrix> Twin;
  return DenseView(Twin).CopyToArray(Dest, SrcColLo, SrcRowLo, SrcColHi, SrcRowHi, DestCol,
                                     DestRow);
}

int TIntMatrix::DuplicateDataAsArray(NMX_nmxbase::TInt2DArray& Dest) const {
  std::unique_ptr<TIntMatrix> Twin;
  return DenseView(Twin).DuplicateDataAsArray(Dest);
}

std::string TIntMatrix::CRCofData() const {
  std::unique_ptr<TIntMatrix> Twin;
  return DenseView(Twin).CRCofData();
}

// --- statistics --------------------------------------------------------------------------------

std::int32_t TIntMatrix::Sum(int LoC, int LoR, int HiC, int HiR) const {
  if (!FIsSparse) return Base::Sum(LoC, LoR, HiC, HiR);
  if (FNCol < 1 || FNRow < 1) return 0;
  MakeValidColRange(LoC, HiC);
  MakeValidRowRange(LoR, HiR);
  // The sum is kept unsigned, so overflow wraps modulo 2^32 instead of being undefined. Example:
  // 2^31 - 1 plus 1 comes back as -2^31. Cells without an element add 0.
  std::uint32_t S = 0;
  for (const SpElem& X : SpMat) {
    if (X.colidx >= LoC && X.colidx <= HiC && X.rowidx >= LoR && X.rowidx <= HiR) {
      S += static_cast<std::uint32_t>(X.value);
    }
  }
  return static_cast<std::int32_t>(S);
}

void TIntMatrix::MinMax(int LowCol, int LowRow, int HighCol, int HighRow, std::int32_t& Minimum,
                        std::int32_t& Maximum) const {
  if (!FIsSparse) {
    Base::MinMax(LowCol, LowRow, HighCol, HighRow, Minimum, Maximum);
    return;
  }
  // Only stored elements in the range are compared; with none, the two starting values are
  // returned.
  Minimum = INT32_MAX;
  Maximum = -INT32_MAX;
  if (FNCol < 1 || FNRow < 1) return;
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  for (const SpElem& X : SpMat) {
    if (X.colidx >= LowCol && X.colidx <= HighCol && X.rowidx >= LowRow && X.rowidx <= HighRow) {
      Minimum = std::min(Minimum, X.value);
      Maximum = std::max(Maximum, X.value);
    }
  }
}

void TIntMatrix::MeanVar(int LowCol, int LowRow, int HighCol, int HighRow, double& Mean,
                         double& Variance) const {
  if (!FIsSparse) {
    Base::MeanVar(LowCol, LowRow, HighCol, HighRow, Mean, Variance);
    return;
  }
  // The dense statistic runs on a twin that holds just the requested range.
  RangeTwin(LowCol, LowRow, HighCol, HighRow)->MeanVar(0, 0, 0, 0, Mean, Variance);
}

void TIntMatrix::SkewKurt(int LowCol, int LowRow, int HighCol, int HighRow, double& Skewness,
                          double& Kurtosis) const {
  if (!FIsSparse) {
    Base::SkewKurt(LowCol, LowRow, HighCol, HighRow, Skewness, Kurtosis);
    return;
  }
  RangeTwin(LowCol, LowRow, HighCol, HighRow)->SkewKurt(0, 0, 0, 0, Skewness, Kurtosis);
}

void TIntMatrix::SkewKurtSample(int LowCol, int LowRow, int HighCol, int HighRow, double& Skewness,
                                double& Kurtosis) const {
  if (!FIsSparse) {
    Base::SkewKurtSample(LowCol, LowRow, HighCol, HighRow, Skewness, Kurtosis);
    return;
  }
  RangeTwin(LowCol, LowRow, HighCol, HighRow)->SkewKurtSample(0, 0, 0, 0, Skewness, Kurtosis);
}

void TIntMatrix::SkewKurtIntern(int LowCol, int LowRow, int HighCol, int HighRow, double& Skewness,
                                double& Kurtosis, int& NData) const {
  if (!FIsSparse) {
    Base::SkewKurtIntern(LowCol, LowRow, HighCol, HighRow, Skewness, Kurtosis, NData);
    return;
  }
  RangeTwin(LowCol, LowRow, HighCol, HighRow)
      ->SkewKurtIntern(0, 0, 0, 0, Skewness, Kurtosis, NData);
}

double TIntMatrix::GeometricMean(int LowCol, int LowRow, int HighCol, int HighRow) const {
  return FIsSparse ? 0.0 : Base::GeometricMean(LowCol, LowRow, HighCol, HighRow);
}

double TIntMatrix::HarmonicMean(int LowCol, int LowRow, int HighCol, int HighRow) const {
  return FIsSparse ? 0.0 : Base::HarmonicMean(LowCol, LowRow, HighCol, HighRow);
}

double TIntMatrix::Percentile(double prob, int LowCol, int LowRow, int HighCol, int HighRow) const {
  return FIsSparse ? 0.0 : Base::Percentile(prob, LowCol, LowRow, HighCol, HighRow);
}

double TIntMatrix::Percentile(double prob, int LowCol, int LowRow, int HighCol, int HighRow,
                              int SampleSize) const {
  return FIsSparse ? 0.0 : Base::Percentile(prob, LowCol, LowRow, HighCol, HighRow, SampleSize);
}

bool TIntMatrix::Quartiles(int LowCol, int LowRow, int HighCol, int HighRow, double& Q1, double& Q2,
                           double& Q3) const {
  if (!FIsSparse) return Base::Quartiles(LowCol, LowRow, HighCol, HighRow, Q1, Q2, Q3);
  Q1 = Q2 = Q3 = 0.0;
  return false;
}

void TIntMatrix::Find(int LowCol, int HighCol, int LowRow, int HighRow, std::int32_t Value,
                      int& ColIx, int& RowIx) const {
  if (!FIsSparse) {
    Base::Find(LowCol, HighCol, LowRow, HighRow, Value, ColIx, RowIx);
    return;
  }
  ColIx = 0;
  RowIx = 0;
}

int TIntMatrix::CountValues(int LowCol, int HighCol, int LowRow, int HighRow, double RangeLow,
                            double RangeHigh) const {
  if (!FIsSparse) return Base::CountValues(LowCol, HighCol, LowRow, HighRow, RangeLow, RangeHigh);
  return RangeTwin(LowCol, LowRow, HighCol, HighRow)->CountValues(0, 0, 0, 0, RangeLow, RangeHigh);
}

int TIntMatrix::CountMaskedZeros(int LowCol, int HighCol, int LowRow, int HighRow,
                                 std::uint32_t Bitmask) const {
  if (FNCol < 1 || FNRow < 1) return 0;
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  // A cell counts when none of the mask bits are set. Example: mask 4 counts the value 2 but not
  // 5.
  const auto Masked = [Bitmask](std::int32_t X) {
    return (static_cast<std::uint32_t>(X) & Bitmask) == 0;
  };
  std::int64_t N = 0;
  if (!FIsSparse) {
    for (int C = LowCol; C <= HighCol; ++C) {
      for (const std::int32_t X : Column(C).subspan(static_cast<Size>(LowRow - 1),
                                                    static_cast<Size>(HighRow - LowRow + 1))) {
        N += Masked(X) ? 1 : 0;
      }
    }
    return static_cast<int>(N);
  }
  // Every cell without an element is 0, which no mask sees; the elements decide the rest.
  N = (std::int64_t{HighCol} - LowCol + 1) * (std::int64_t{HighRow} - LowRow + 1);
  for (const SpElem& X : SpMat) {
    if (X.colidx >= LowCol && X.colidx <= HighCol && X.rowidx >= LowRow && X.rowidx <= HighRow &&
        !Masked(X.value)) {
      --N;
    }
  }
  // The count may exceed an int for huge sparse ranges, so it is clamped to INT32_MAX.
  return static_cast<int>(std::min<std::int64_t>(N, INT32_MAX));
}

int TIntMatrix::Dichotomize(double Threshold, NMX_nmxbase::TBool2DArray& ResultArray) const {
  std::unique_ptr<TIntMatrix> Twin;
  return DenseView(Twin).Dichotomize(Threshold, ResultArray);
}

void TIntMatrix::MeanVec(NMX_nmxbase::TDims Dim, NMX_vector::TVector* Means) const {
  std::unique_ptr<TIntMatrix> Twin;
  DenseView(Twin).MeanVec(Dim, Means);
}

// --- reordering --------------------------------------------------------------------------------

void TIntMatrix::SortRows(int SortColIx, bool Ascending, int LowCol, int LowRow, int HighCol,
                          int HighRow) {
  // Sorting runs on a dense twin and is taken back as elements; exchanges reach OnSortExchange as
  // they happen.
  OnDense([&](Base& M) { M.SortRows(SortColIx, Ascending, LowCol, LowRow, HighCol, HighRow); });
}

void TIntMatrix::SortCols(int SortRowIx, bool Ascending, int LowCol, int LowRow, int HighCol,
                          int HighRow) {
  OnDense([&](Base& M) { M.SortCols(SortRowIx, Ascending, LowCol, LowRow, HighCol, HighRow); });
}

void TIntMatrix::MirrorColumns() {
  OnDense([](Base& M) { M.MirrorColumns(); });
}

void TIntMatrix::MirrorRows() {
  OnDense([](Base& M) { M.MirrorRows(); });
}

void TIntMatrix::ExchangeColumns(int c1, int c2) {
  OnDense([=](Base& M) { M.ExchangeColumns(c1, c2); });
}

void TIntMatrix::ExchangeRows(int r1, int r2) {
  OnDense([=](Base& M) { M.ExchangeRows(r1, r2); });
}

// --- files and streams -------------------------------------------------------------------------

int TIntMatrix::ExportAsASC(const std::string& FileName, const std::string& Comment) const {
  std::unique_ptr<TIntMatrix> Twin;
  return DenseView(Twin).ExportAsASC(FileName, Comment);
}

int TIntMatrix::ExportAsASC(const std::string& FileName, const std::string& Comment,
                            const NMX_nmxbase::TStr2DArray& CustData) const {
  std::unique_ptr<TIntMatrix> Twin;
  return DenseView(Twin).ExportAsASC(FileName, Comment, CustData);
}

int TIntMatrix::ImportASC(const std::string& FileName, std::string& Comment) {
  int Status = 0;
  // With AdoptShape set, the imported shape replaces the old one even when it matches the twin's.
  OnDense([&](Base& M) { Status = M.ImportASC(FileName, Comment); }, true);
  return Status;
}

int TIntMatrix::ImportASC(const std::string& FileName, std::string& Comment,
                          NMX_nmxbase::TStr2DArray& CustData) {
  int Status = 0;
  OnDense([&](Base& M) { Status = M.ImportASC(FileName, Comment, CustData); }, true);
  return Status;
}

bool TIntMatrix::StoreOnFile(int LoC, int LoR, int HiC, int HiR,
                             const std::string& FileName) const {
  std::unique_ptr<TIntMatrix> Twin;
  return DenseView(Twin).StoreOnFile(LoC, LoR, HiC, HiR, FileName);
}

bool TIntMatrix::LoadFromFile(const std::string& FileName, bool AdjustMatrixSize) {
  bool Ok = false;
  OnDense([&](Base& M) { Ok = M.LoadFromFile(FileName, AdjustMatrixSize); }, true);
  return Ok;
}

void TIntMatrix::SaveToStream(std::ostream& OutStream, int LoC, int LoR, int HiC, int HiR) const {
  std::unique_ptr<TIntMatrix> Twin;
  DenseView(Twin).SaveToStream(OutStream, LoC, LoR, HiC, HiR);
}

bool TIntMatrix::LoadFromStream(std::istream& InStream, bool AdjustMatrixSize) {
  bool Ok = false;
  OnDense([&](Base& M) { Ok = M.LoadFromStream(InStream, AdjustMatrixSize); }, true);
  return Ok;
}

bool TIntMatrix::SaveBinary(const std::string& FileName) const {
  std::unique_ptr<TIntMatrix> Twin;
  return DenseView(Twin).SaveBinary(FileName);
}

int TIntMatrix::LoadBinary(const std::string& FileName) {
  if (!FIsSparse) return Base::LoadBinary(FileName);
  // Read into a dense matrix of its own, so a failure leaves the list alone and the list is
  // never expanded into a dense twin.
  TIntMatrix Dense;
  // The dense base reads the file. On a nonzero status this list and its identifier are left
  // unchanged.
  const int Status = Dense.Base::LoadBinary(FileName);
  if (Status != 0) return Status;
  // Nonzero cells become elements, keeping this matrix's allocation step; the file's dimensions
  // become the matrix's.
  TakeCellsAsElements(Dense.FNCol, Dense.FNRow, Dense.FMat);
  FDataID = Dense.FDataID;
  Changed();
  Resized();
  return 0;
}

}  // namespace NMX_matrix
