// TDataTable: sorting, exchanging, inserting and removing lines, searching, copying between the
// table and arrays, vectors and matrices, and serialising into one long data column.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "datatable/table_internals.h"
#include "math1/comb_sort.h"
#include "math1/elem.h"
#include "nmx/base/errors.h"
#include "nmx/base/strings.h"
#include "nmx/datatable/datatable.h"

namespace NMX_datatable {
namespace {

using detail::QuietMatrix;
using detail::U;
using Size = std::size_t;

// A name as a sort key: byte by byte by code (unsigned), a prefix before the longer name.
struct NameKey {
  // The key holds its own copy of the name, lower-cased when case is ignored, so sorting never
  // alters the table's stored names.
  TDTNameStr S;
  friend bool operator<(const NameKey& A, const NameKey& B) noexcept {
    return A.S.View() < B.S.View();
  }
  friend bool operator>(const NameKey& A, const NameKey& B) noexcept { return B < A; }
};

// With IgnoreCase only the bytes A..Z are lowered, by adding 32 ('B' 66 becomes 'b' 98); other
// bytes stay as they are. Case-sensitive, "Beta" sorts before "alpha" because 66 < 97; ignoring
// case, "beta" sorts after "alpha".
NameKey KeyOfName(const TDTNameStr& Name, bool IgnoreCase) {
  if (!IgnoreCase) return {Name};
  std::string Lower(Name.View());
  for (char& C : Lower) {
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C + 32);
  }
  return {TDTNameStr(Lower)};
}

// A name for the finds: without leading and trailing blanks, a..z upper-cased.
std::string FindKey(std::string_view Name) {
  // Blanks are stripped first and then a..z upper-cased, so " speed " and "SPEED" give the same
  // key "SPEED".
  std::string Key = NMX_stringl::StripLTBlanks(Name);
  for (char& C : Key) {
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 32);
  }
  return Key;
}

// The bounds of a ranged copy over Count lines: (0, 0) is every line, a reversed pair is
// exchanged. False when a bound lies outside 1..Count.
bool LineBounds(int Count, int& First, int& Last) noexcept {
  // Example with Count 10: (0, 0) becomes 1..10; (7, 3) is swapped to 3..7 and accepted; (0, 5)
  // fails because First is below 1. The pair is written back through the references.
  if (First == 0 && Last == 0) {
    First = 1;
    Last = Count;
    return true;
  }
  if (First > Last) std::swap(First, Last);
  return First >= 1 && Last <= Count;
}

// Takes long long so that sums such as Col + Step or Row + r - SrcRowLo can be checked without
// first overflowing int.
bool Within(long long X, long long Count) noexcept {
  return X >= 1 && X <= Count;
}

// Names the key line of a value sort for as long as the sort runs.
class KeyLine {
 public:
  // Sets the table's key field when constructed and resets it to 0 when destroyed, including on an
  // exception. ExchangeDuringSort can therefore read the key line while the sort runs.
  KeyLine(int& Field, int Line) : FField(Field) { FField = Line; }
  ~KeyLine() { FField = 0; }
  // Copying is deleted so that two guards can never both reset the same field.
  KeyLine(const KeyLine&) = delete;
  KeyLine& operator=(const KeyLine&) = delete;

 private:
  // Refers to a field of the table, so the guard must not outlive the table.
  int& FField;
};

template <class T>
T Converted(double X) noexcept {
  // T is the destination's element type, such as double or the integer element of TIntArray and
  // TIntVector; the narrowing rule is ConvertElem's.
  return NMX_math1::detail::ConvertElem<T>(X);
}

// Cell Index of line Line (a row when AlongRow, else a column), as Elem reads it.
double ElemOfLine(const TDataTable& T, bool AlongRow, int Line, int Index) noexcept {
  // Elem takes (column, row). Along a row, Line is the row and Index walks the columns; along a
  // column it is the other way round.
  return AlongRow ? T.Elem(Index, Line) : T.Elem(Line, Index);
}

template <class T>
int CopyLineToArray(const TDataTable& Tab, std::vector<T>& Dest, bool AlongRow, int Line, int First,
                    int Last, int DestElem) {
  // Codes: -4 empty Dest, -1 Line outside the table, -2 bad First..Last, -3 DestElem outside
  // Dest's 0-based range. Copying stops when Dest ends and still returns 0. Example: Dest size 5,
  // DestElem 3, cells 1..10 gives Dest[3] and Dest[4] from cells 1 and 2.
  if (Dest.empty()) return -4;
  if (!Within(Line, AlongRow ? Tab.NrOfRows() : Tab.NrOfColumns())) return -1;
  if (!LineBounds(AlongRow ? Tab.NrOfColumns() : Tab.NrOfRows(), First, Last)) return -2;
  if (DestElem < 0 || U(DestElem) >= Dest.size()) return -3;
  for (int i = First; i <= Last && U(DestElem) < Dest.size(); ++i, ++DestElem) {
    Dest[U(DestElem)] = Converted<T>(ElemOfLine(Tab, AlongRow, Line, i));
  }
  return 0;
}

template <class V>
int CopyLineToVector(const TDataTable& Tab, V* Dest, bool AlongRow, int Line, int First, int Last,
                     int DestElem) {
  using TElem = typename V::TElem;
  // Unlike the array version, DestElem here is 1-based, checked against 1..NrOfElem.
  if (Dest == nullptr) return -4;
  if (!Within(Line, AlongRow ? Tab.NrOfRows() : Tab.NrOfColumns())) return -1;
  if (!LineBounds(AlongRow ? Tab.NrOfColumns() : Tab.NrOfRows(), First, Last)) return -2;
  if (!Within(DestElem, Dest->NrOfElem())) return -3;
  // The vector's handler may resize it: its size is asked afresh for every element.
  for (int i = First; i <= Last && DestElem <= Dest->NrOfElem(); ++i, ++DestElem) {
    Dest->SetVal(DestElem, Converted<TElem>(ElemOfLine(Tab, AlongRow, Line, i)));
  }
  return 0;
}

int SliceLine(const TDataTable& Tab, bool AlongRow, int Line, int First, int Last, int Step,
              NMX_nmxbase::TDoubleArray& Dst) {
  // Checks run in this order: Step, then bounds, then Line. There is no (0, 0) shorthand here, so
  // First 0 gives -2. Dst is cleared only after every check passes, so an error leaves it as it
  // was.
  if (Step < 1) return -3;
  if (First > Last) std::swap(First, Last);
  const int Count = AlongRow ? Tab.NrOfColumns() : Tab.NrOfRows();
  if (First < 1 || Last > Count) return -2;
  if (!Within(Line, AlongRow ? Tab.NrOfRows() : Tab.NrOfColumns())) return -1;
  const auto& M = Tab.NumericData();
  Dst.clear();
  // i is long long so that i += Step cannot overflow near INT_MAX. Example: First 2, Last 9, Step
  // 3 reads cells 2, 5 and 8 and returns 3.
  for (long long i = First; i <= Last; i += Step) {
    const int I = static_cast<int>(i);
    // Reads the numeric matrix directly with GetVal, not through Elem.
    Dst.push_back(AlongRow ? M.GetVal(I, Line) : M.GetVal(Line, I));
  }
  return static_cast<int>(Dst.size());
}

template <class T>
int CopyBlockToArray(const TDataTable& Tab, std::vector<std::vector<T>>& Dest, int SrcColLo,
                     int SrcRowLo, int SrcColHi, int SrcRowHi, int DestCol, int DestRow) {
  // Dest is indexed [column][row] from 0, and its row room is judged by Dest[0]. MakeValidColRange
  // and MakeValidRowRange adjust the source ranges in place; a result of -1 rejects them.
  if (Dest.empty() || Dest[0].empty()) return -1;
  if (Tab.MakeValidColRange(SrcColLo, SrcColHi) == -1) return -2;
  if (Tab.MakeValidRowRange(SrcRowLo, SrcRowHi) == -1) return -3;
  if (DestCol < 0 || U(DestCol) >= Dest.size() || DestRow < 0 || U(DestRow) >= Dest[0].size()) {
    return -4;
  }
  const auto& M = Tab.NumericData();
  for (int c = SrcColLo; c <= SrcColHi; ++c) {
    const Size Dc = U(c - SrcColLo + DestCol);
    // The block is clipped at Dest's end. Example: table columns 2..4 with DestCol 1 and
    // Dest.size() 3 fill Dest[1] and Dest[2], and column 4 is dropped.
    if (Dc >= Dest.size()) break;
    auto& Column = Dest[Dc];
    for (int r = SrcRowLo; r <= SrcRowHi; ++r) {
      const Size Dr = U(r - SrcRowLo + DestRow);
      if (Dr >= Column.size()) break;  // a ragged Dest ends its own column
      Column[Dr] = Converted<T>(M.GetVal(c, r));
    }
  }
  return 0;
}

// Values First..Last of a run (ValueAt(e)) down from [Col, Row] when AsColumn, else across;
// cells beyond the table are skipped. One OnChange.
template <class ValueAt>
void CopyRunIn(TDataTable& Tab, ValueAt&& Value, int First, int Last, int Col, int Row,
               bool AsColumn) {
  {
    // The guard lives only in this inner block, so it is gone before ChangedData sends the single
    // notification. ChangedData is sent even when every cell was skipped.
    QuietMatrix Quiet(Tab.NumericData());
    for (int e = First; e <= Last; ++e) {
      // Step is the offset from the first element. Example: Col 5, First 3, e 6, across gives
      // column 8 in row Row; down gives row Row + 3 in column 5.
      const long long Step = static_cast<long long>(e) - First;
      const long long C = AsColumn ? Col : Col + Step;
      const long long R = AsColumn ? Row + Step : Row;
      // The callers check the starting cell, and offsets only grow, so once a run leaves the table
      // every later element is skipped too.
      if (!Within(C, Tab.NrOfColumns()) || !Within(R, Tab.NrOfRows())) continue;
      Tab.NumericData().SetVal(static_cast<int>(C), static_cast<int>(R), Value(e));
    }
  }
  Tab.ChangedData();
}

template <class V>
int CopyVectorIn(TDataTable& Tab, const V* Src, int FirstElem, int LastElem, int Col, int Row,
                 bool AsColumn) {
  // Codes: -1 null source, -4 bad element bounds (1-based, (0, 0) for all), -5 starting cell
  // outside the table.
  if (Src == nullptr) return -1;
  if (!LineBounds(Src->NrOfElem(), FirstElem, LastElem)) return -4;
  if (!Within(Col, Tab.NrOfColumns()) || !Within(Row, Tab.NrOfRows())) return -5;
  CopyRunIn(
      Tab, [Src](int e) { return static_cast<double>(Src->GetVal(e)); }, FirstElem, LastElem, Col,
      Row, AsColumn);
  return 0;
}

template <class T>
int CopyArrayIn(TDataTable& Tab, const std::vector<T>& Src, int FirstElem, int LastElem, int Col,
                int Row, bool AsColumn) {
  // Array elements are 0-based. (0, 0) means the whole array, 0..size-1, capped at INT_MAX
  // elements, so element 0 alone cannot be asked for as (0, 0). Example: size 4 gives 0..3.
  if (Src.empty()) return -1;
  if (FirstElem == 0 && LastElem == 0) {
    LastElem = static_cast<int>(std::min<Size>(Src.size(), INT_MAX)) - 1;
  } else {
    if (FirstElem > LastElem) std::swap(FirstElem, LastElem);
    // A reversed pair is swapped first; then a negative FirstElem or a LastElem at or past size()
    // gives -4.
    if (FirstElem < 0 || U(LastElem) >= Src.size()) return -4;
  }
  if (!Within(Col, Tab.NrOfColumns()) || !Within(Row, Tab.NrOfRows())) return -5;
  CopyRunIn(
      Tab, [&Src](int e) { return static_cast<double>(Src[U(e)]); }, FirstElem, LastElem, Col, Row,
      AsColumn);
  return 0;
}

// The bounds of one dimension of a 2-D source of Count lines: (0, 0) is all of it; a bound
// outside 0..Count - 1 is an error.
bool SourceBounds(Size Count, int& Lo, int& Hi) noexcept {
  // Unlike LineBounds, a reversed pair is neither swapped nor rejected. Example: Count 5 turns (0,
  // 0) into (0, 4); (3, 1) passes and copies nothing.
  if (Lo == 0 && Hi == 0) {
    Hi = static_cast<int>(std::min<Size>(Count, INT_MAX)) - 1;
    return true;
  }
  return Lo >= 0 && Hi >= 0 && U(Lo) < Count && U(Hi) < Count;
}

template <class T>
int Copy2DArrayIn(TDataTable& Tab, const std::vector<std::vector<T>>& Src, int SrcColLo,
                  int SrcRowLo, int SrcColHi, int SrcRowHi, int Col, int Row) {
  // Src is [column][row], and its rows are checked against Src[0] only. Each column is clipped
  // again by its own size in the loop below, so a ragged Src copies what each column has.
  if (Src.empty() || Src[0].empty()) return -1;
  if (!SourceBounds(Src.size(), SrcColLo, SrcColHi)) return -2;
  if (!SourceBounds(Src[0].size(), SrcRowLo, SrcRowHi)) return -3;
  if (!Within(Col, Tab.NrOfColumns()) || !Within(Row, Tab.NrOfRows())) return -5;
  {
    QuietMatrix Quiet(Tab.NumericData());
    // A reversed range copies nothing.
    for (int c = SrcColLo; c <= SrcColHi; ++c) {
      // The destination offset is computed in long long, and a column beyond the table is skipped
      // rather than ending the loop.
      const long long Dc = static_cast<long long>(Col) + c - SrcColLo;
      if (!Within(Dc, Tab.NrOfColumns())) continue;
      const auto& Column = Src[U(c)];
      for (int r = SrcRowLo; r <= SrcRowHi && U(r) < Column.size(); ++r) {
        const long long Dr = static_cast<long long>(Row) + r - SrcRowLo;
        if (!Within(Dr, Tab.NrOfRows())) continue;
        Tab.NumericData().SetVal(static_cast<int>(Dc), static_cast<int>(Dr),
                                 static_cast<double>(Column[U(r)]));
      }
    }
  }
  Tab.ChangedData();
  return 0;
}

}  // namespace

// --- moving lines ------------------------------------------------------------------------------

void TDataTable::MoveRow(int From, int To, bool Announce) {
  // Values through Elem and SetVal, names, attributes and states through the checked
  // accessors: an announced write may run a handler that changes the table.
  for (int c = 1; c <= FNrOfCols; ++c) FData->SetVal(c, To, Elem(c, From));
  // Row From is copied into row To and From itself is left unchanged; the caller decides what
  // becomes of it. With Announce the values go through setters whose handlers may run between
  // writes.
  if (Announce) {
    SetRowName(To, RowName(From).View());
    SetRowAttrib(To, RowAttrib(From));
    for (int c = 1; c <= FNrOfCols; ++c) SetCellState(c, To, CellState(c, From));
  } else {
    // Without Announce the vectors are written directly, so no handler runs and both indices must
    // already be valid.
    FRowName[U(To - 1)] = FRowName[U(From - 1)];
    FRowAtt[U(To - 1)] = FRowAtt[U(From - 1)];
    for (int c = 1; c <= FNrOfCols; ++c) FCState[Cell(c, To)] = FCState[Cell(c, From)];
  }
}

void TDataTable::MoveColumn(int From, int To, bool Announce, bool WholeType) {
  for (int r = 1; r <= FNrOfRows; ++r) FData->SetVal(To, r, Elem(From, r));
  // Values are copied for every row, but the type spec is copied only when both indices pass
  // ColInside.
  if (ColInside(From) && ColInside(To)) {
    // Otherwise the identifiers go as NominalID reads them: only a nominal or ordinal column
    // has any.
    const TVTypeSpec& S = FVType[U(From - 1)];
    TVTypeSpec& D = FVType[U(To - 1)];
    // KeepIDs decides between the source's identifiers and empty ones. RemoveSelectedLines passes
    // WholeType true, while InsertColumn and RemoveColumn pass false.
    const bool KeepIDs = WholeType || IsCategorical(S.MScaleType);
    D.MScaleType = S.MScaleType;
    // The loop runs over D.IDs.size() and indexes S.IDs by the same k.
    for (Size k = 0; k < D.IDs.size(); ++k) D.IDs[k] = KeepIDs ? S.IDs[k] : TNominalIDStr{};
  }
  if (Announce) {
    SetColName(To, ColName(From).View());
    SetColAttrib(To, ColAttrib(From));
    for (int r = 1; r <= FNrOfRows; ++r) SetCellState(To, r, CellState(From, r));
  } else {
    FColName[U(To - 1)] = FColName[U(From - 1)];
    FColAtt[U(To - 1)] = FColAtt[U(From - 1)];
    for (int r = 1; r <= FNrOfRows; ++r) FCState[Cell(To, r)] = FCState[Cell(From, r)];
  }
}

void TDataTable::BlankRow(int Row, bool Announce) {
  // Resets values, attribute, name and every cell state of the row to zero or empty.
  for (int c = 1; c <= FNrOfCols; ++c) FData->SetVal(c, Row, 0.0);
  if (Announce) {
    SetRowAttrib(Row, 0);
    SetRowName(Row, "");
    for (int c = 1; c <= FNrOfCols; ++c) SetCellState(c, Row, 0);
  } else {
    FRowAtt[U(Row - 1)] = 0;
    FRowName[U(Row - 1)] = TDTNameStr{};
    for (int c = 1; c <= FNrOfCols; ++c) FCState[Cell(c, Row)] = 0;
  }
}

void TDataTable::BlankColumn(int Col, bool Announce) {
  for (int r = 1; r <= FNrOfRows; ++r) FData->SetVal(Col, r, 0.0);
  // Unlike BlankRow, the column's type spec is also reset to a default TVTypeSpec.
  if (ColInside(Col)) FVType[U(Col - 1)] = TVTypeSpec{};
  if (Announce) {
    SetColAttrib(Col, 0);
    SetColName(Col, "");
    for (int r = 1; r <= FNrOfRows; ++r) SetCellState(Col, r, 0);
  } else {
    FColAtt[U(Col - 1)] = 0;
    FColName[U(Col - 1)] = TDTNameStr{};
    for (int r = 1; r <= FNrOfRows; ++r) FCState[Cell(Col, r)] = 0;
  }
}

void TDataTable::InsertRow(int ix) {
  // ix may be FNrOfRows + 1, which appends a blank row at the end.
  if (ix < 1 || ix > FNrOfRows + 1) return;
  {
    MuteEvents Mute(*this, MuteEvents::kChange);
    // After Resize, FNrOfRows already counts the new row. Rows are moved bottom-up, so each is
    // copied before it is overwritten. Example: 3 rows, insert at 2: resize to 4, move 3→4, then
    // 2→3, then blank row 2.
    Resize(FNrOfCols, FNrOfRows + 1);
    QuietMatrix Quiet(*FData);
    for (int r = FNrOfRows; r > ix; --r) MoveRow(r - 1, r, true);
    BlankRow(ix, true);
  }
  // ChangedSetup runs after Mute's scope ends, so the muted notifications are replaced by this
  // single one.
  ChangedSetup();
}

void TDataTable::InsertColumn(int ix) {
  if (ix < 1 || ix > FNrOfCols + 1) return;
  {
    MuteEvents Mute(*this, MuteEvents::kChange | MuteEvents::kSetup);
    Resize(FNrOfCols + 1, FNrOfRows);
    QuietMatrix Quiet(*FData);
    // Moves run from the right, as in InsertRow. WholeType is false, so identifiers follow only
    // nominal or ordinal columns.
    for (int c = FNrOfCols; c > ix; --c) MoveColumn(c - 1, c, true, false);
    BlankColumn(ix, true);
  }
  ChangedSetup();
}

void TDataTable::RemoveRow(int ix) {
  // A table is never reduced below one row by this call; RemoveRows and RemoveMarkedRows have no
  // such floor.
  if (!RowInside(ix) || FNrOfRows < 2) return;
  {
    MuteEvents Mute(*this, MuteEvents::kChange);
    {
      QuietMatrix Quiet(*FData);
      // Rows below ix are moved up top-down, and the Resize then drops the last row, which is now
      // a duplicate. The Quiet scope closes before the Resize.
      for (int r = ix; r < FNrOfRows; ++r) MoveRow(r + 1, r, true);
    }
    Resize(FNrOfCols, FNrOfRows - 1);
  }
  ChangedSetup();
}

void TDataTable::RemoveColumn(int ix) {
  if (!ColInside(ix) || FNrOfCols < 2) return;
  {
    MuteEvents Mute(*this, MuteEvents::kChange | MuteEvents::kSetup);
    {
      QuietMatrix Quiet(*FData);
      for (int c = ix; c < FNrOfCols; ++c) MoveColumn(c + 1, c, true, false);
    }
    Resize(FNrOfCols - 1, FNrOfRows);
  }
  ChangedSetup();
}

int TDataTable::RemoveRows(int FirstRow, int LastRow) {
  // (0, 0) means every row, so unlike RemoveRow this can empty the table; with no rows it returns
  // 0 at once.
  if (FirstRow == 0 && LastRow == 0) {
    if (FNrOfRows == 0) return 0;
    FirstRow = 1;
    LastRow = FNrOfRows;
  }
  // Both bounds are checked before the swap, so (7, 3) is accepted and becomes 3..7.
  if (!RowInside(FirstRow) || !RowInside(LastRow)) return -1;
  if (FirstRow > LastRow) std::swap(FirstRow, LastRow);
  const int Count = LastRow - FirstRow + 1;
  {
    MuteEvents Mute(*this, MuteEvents::kChange);
    {
      QuietMatrix Quiet(*FData);
      // Example: 10 rows, remove 3..5: Count 3, rows 6..10 move to 3..7, then resize to 7 and
      // return 3. The moves do not announce, because the shape is announced once by ChangedSetup.
      for (int r = LastRow + 1; r <= FNrOfRows; ++r) MoveRow(r, r - Count, false);
    }
    Resize(FNrOfCols, FNrOfRows - Count);
  }
  ChangedSetup();
  return Count;
}

int TDataTable::RemoveSelectedLines(bool Columns, int First, int Last, std::uint8_t Mask,
                                    bool Marked) {
  // Returns -1 for bad bounds, otherwise the number of lines removed. Lines outside First..Last
  // are never removed, and all lines of the table may go.
  const int Count = Columns ? FNrOfCols : FNrOfRows;
  if (First == 0 && Last == 0) {
    First = 1;
    Last = Count;
  } else if (!Within(First, Count) || !Within(Last, Count)) {
    return -1;
  }
  if (First > Last) std::swap(First, Last);
  // Selected is indexed 1..Count, with slot 0 unused.
  std::vector<char> Selected(U(Count) + 1, 0);
  int Removed = 0;
  for (int i = First; i <= Last; ++i) {
    const bool Has = Columns ? IfColHasCellState(i, Mask) : IfRowHasCellState(i, Mask);
    // With Marked true, lines having any cell state bit of Mask are removed; with Marked false,
    // lines having none are removed.
    if (Has == Marked) {
      Selected[U(i)] = 1;
      ++Removed;
    }
  }
  if (Removed == 0) return 0;
  {
    MuteEvents Mute(*this, MuteEvents::kChange);
    {
      QuietMatrix Quiet(*FData);
      // To trails i, and survivors slide down in their order. Example: 5 lines with 2 and 4
      // selected: 1 stays, 3→2, 5→3, then resize to 3.
      int To = 1;
      for (int i = 1; i <= Count; ++i) {
        if (Selected[U(i)]) continue;
        if (To != i) {
          if (Columns) {
            // WholeType true makes the whole type spec, identifiers included, go with a surviving
            // column.
            MoveColumn(i, To, false, true);
          } else {
            MoveRow(i, To, false);
          }
        }
        ++To;
      }
    }
    if (Columns) {
      Resize(FNrOfCols - Removed, FNrOfRows);
    } else {
      Resize(FNrOfCols, FNrOfRows - Removed);
    }
  }
  ChangedSetup();
  return Removed;
}

int TDataTable::RemoveMarkedColumns(int FirstCol, int LastCol, std::uint8_t CSMask) {
  // Removes the columns in the range that have a state bit of CSMask set; the three wrappers below
  // differ only in lines and selection sense.
  return RemoveSelectedLines(true, FirstCol, LastCol, CSMask, true);
}

int TDataTable::RemoveUnmarkedColumns(int FirstCol, int LastCol, std::uint8_t CSMask) {
  return RemoveSelectedLines(true, FirstCol, LastCol, CSMask, false);
}

int TDataTable::RemoveMarkedRows(int FirstRow, int LastRow, std::uint8_t CSMask) {
  return RemoveSelectedLines(false, FirstRow, LastRow, CSMask, true);
}

int TDataTable::RemoveUnmarkedRows(int FirstRow, int LastRow, std::uint8_t CSMask) {
  return RemoveSelectedLines(false, FirstRow, LastRow, CSMask, false);
}

// --- exchanging --------------------------------------------------------------------------------

void TDataTable::ExchangeColumns(int c1, int c2) {
  if (!ColInside(c1) || !ColInside(c2)) return;
  {
    // The matrix's own exchange runs quietly, and the notifications are sent once at the end.
    QuietMatrix Quiet(*FData);
    FData->ExchangeColumns(c1, c2);
  }
  // Through the setters, whose handlers run in between: everything is read back through the
  // checked accessors, since a handler may have changed the table.
  const std::int32_t A1 = ColAttrib(c1), A2 = ColAttrib(c2);
  SetColAttrib(c1, A2);
  SetColAttrib(c2, A1);
  const TDTNameStr N1 = ColName(c1), N2 = ColName(c2);
  SetColName(c1, N2.View());
  SetColName(c2, N1.View());
  // ColInside is checked again because a setter's handler may have shrunk the table.
  if (ColInside(c1) && ColInside(c2)) std::swap(FVType[U(c1 - 1)], FVType[U(c2 - 1)]);
  for (int r = 1; r <= FNrOfRows; ++r) {
    const std::uint8_t S1 = CellState(c1, r), S2 = CellState(c2, r);
    SetCellState(c1, r, S2);
    SetCellState(c2, r, S1);
  }
  // All five notifications are sent whether or not any handler ran.
  ChangedData();
  ChangedCellStates();
  ChangedAttrib();
  ChangedNames();
  ChangedSetup();
}

void TDataTable::ExchangeRows(int r1, int r2) {
  if (!RowInside(r1) || !RowInside(r2)) return;
  {
    QuietMatrix Quiet(*FData);
    FData->ExchangeRows(r1, r2);
  }
  const std::int32_t A1 = RowAttrib(r1), A2 = RowAttrib(r2);
  SetRowAttrib(r1, A2);
  SetRowAttrib(r2, A1);
  const TDTNameStr N1 = RowName(r1), N2 = RowName(r2);
  SetRowName(r1, N2.View());
  SetRowName(r2, N1.View());
  for (int c = 1; c <= FNrOfCols; ++c) {
    const std::uint8_t S1 = CellState(c, r1), S2 = CellState(c, r2);
    SetCellState(c, r1, S2);
    SetCellState(c, r2, S1);
  }
  ChangedData();
  ChangedCellStates();
  ChangedAttrib();
  ChangedNames();
  ChangedSetup();
}

void TDataTable::MirrorColumns() {
  // Pairs close in from both ends. With 5 columns, (1, 5) and (2, 4) are exchanged and column 3
  // stays. Each ExchangeColumns sends its own notifications, and one more full set follows.
  for (int i = 1, j = FNrOfCols; i < j; ++i, --j) ExchangeColumns(i, j);
  ChangedData();
  ChangedCellStates();
  ChangedAttrib();
  ChangedNames();
  ChangedSetup();
}

void TDataTable::MirrorRows() {
  for (int i = 1, j = FNrOfRows; i < j; ++i, --j) ExchangeRows(i, j);
  ChangedData();
  ChangedCellStates();
  ChangedAttrib();
  ChangedNames();
  ChangedSetup();
}

// --- sorting -----------------------------------------------------------------------------------

void TDataTable::SortRows(int SortColIx, bool Ascending, int LowCol, int LowRow, int HighCol,
                          int HighRow, bool IncludeHeaders) {
  // This field is not reset after the sort, unlike the key line.
  FSortIncludeHd = IncludeHeaders;
  // The matrix announces each exchange to ExchangeDuringSort, which moves the states (and the
  // headers), and fires its OnChange, routed to the table, at the end.
  KeyLine Key(FSortKeyCol, SortColIx);
  // FSortKeyCol holds SortColIx only during this call; KeyLine resets it to 0 on return.
  FData->SortRows(SortColIx, Ascending, LowCol, LowRow, HighCol, HighRow);
  if (IncludeHeaders) {
    ChangedNames();
    ChangedAttrib();
  }
}

void TDataTable::SortCols(int SortRowIx, bool Ascending, int LowCol, int LowRow, int HighCol,
                          int HighRow, bool IncludeHeaders) {
  FSortIncludeHd = IncludeHeaders;
  KeyLine Key(FSortKeyRow, SortRowIx);
  FData->SortCols(SortRowIx, Ascending, LowCol, LowRow, HighCol, HighRow);
  if (IncludeHeaders) {
    ChangedNames();
    ChangedAttrib();
  }
}

void TDataTable::ExchangeForSort(bool Columns, int Index1, int Index2, int First, int Last) {
  // Each value write fires OnChange, whose handler may change the table: every step checks
  // the indices against the table as it is then.
  if (Columns) {
    if (!ColInside(Index1) || !ColInside(Index2)) return;
    // Names, attributes and, for columns, type specs swap for the whole line. Values and states
    // swap only over the cross range First..Last.
    std::swap(FColName[U(Index1 - 1)], FColName[U(Index2 - 1)]);
    std::swap(FColAtt[U(Index1 - 1)], FColAtt[U(Index2 - 1)]);
    std::swap(FVType[U(Index1 - 1)], FVType[U(Index2 - 1)]);
    for (int r = First; r <= Last && Inside(Index1, r) && Inside(Index2, r); ++r) {
      const double V1 = FData->GetVal(Index1, r), V2 = FData->GetVal(Index2, r);
      FData->SetVal(Index1, r, V2);
      FData->SetVal(Index2, r, V1);
      // Inside is checked again after the two SetVal calls, because their handlers may have
      // resized the table.
      if (Inside(Index1, r) && Inside(Index2, r)) {
        std::swap(FCState[Cell(Index1, r)], FCState[Cell(Index2, r)]);
      }
    }
  } else {
    if (!RowInside(Index1) || !RowInside(Index2)) return;
    std::swap(FRowName[U(Index1 - 1)], FRowName[U(Index2 - 1)]);
    std::swap(FRowAtt[U(Index1 - 1)], FRowAtt[U(Index2 - 1)]);
    for (int c = First; c <= Last && Inside(c, Index1) && Inside(c, Index2); ++c) {
      const double V1 = FData->GetVal(c, Index1), V2 = FData->GetVal(c, Index2);
      FData->SetVal(c, Index1, V2);
      FData->SetVal(c, Index2, V1);
      if (Inside(c, Index1) && Inside(c, Index2)) {
        std::swap(FCState[Cell(c, Index1)], FCState[Cell(c, Index2)]);
      }
    }
  }
  if (OnSortExchange) {
    // The kind code is 1 for a column exchange and 2 for a row exchange.
    OnSortExchange(this, Columns ? std::uint8_t{1} : std::uint8_t{2}, Index1, Index2, First, Last);
  }
}

template <class Key, class KeyOf>
void TDataTable::SortLinesByKey(bool Columns, bool Ascending, int LowCol, int LowRow, int HighCol,
                                int HighRow, KeyOf&& KeyOfLine) {
  // The ranges are adjusted in place. Low..High is the sorted dimension, and First..Last is the
  // range across it that is exchanged.
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  const int Low = Columns ? LowCol : LowRow;
  const int High = Columns ? HighCol : HighRow;
  const int First = Columns ? LowRow : LowCol;
  const int Last = Columns ? HighRow : HighCol;
  // Fewer than two lines leaves nothing to sort.
  if (High - Low <= 0) return;
  // The keys are sorted in step with the lines, by the library's comb sort: the same passes
  // and exchanges as every other sort of the containers.
  std::vector<Key> Keys;
  Keys.reserve(U(High - Low + 1));
  // Keys are read once before sorting. Keys[I] belongs to line Low + I, and the sort exchanges
  // keys and lines together, so each key stays with its line.
  for (int i = Low; i <= High; ++i) Keys.push_back(KeyOfLine(i));
  // A handler that changes the table's dimensions ends the sort: the lines it was sorting
  // are no longer those of the keys.
  const int Cols = FNrOfCols, Rows = FNrOfRows;
  NMX_math1::detail::CombSortAnnounced<Key>(
      [&Keys](Size I) -> Key& { return Keys[I]; }, Keys.size(), Ascending, U(High - Low),
      [&](Size I, Size J) {
        ExchangeForSort(Columns, Low + static_cast<int>(I), Low + static_cast<int>(J), First, Last);
        // The callback returns false once the table's shape differs from its start, which ends the
        // sort.
        return FNrOfCols == Cols && FNrOfRows == Rows;
      });
}

void TDataTable::SortRowNames(bool Ascending, bool IgnoreCase, int LowCol, int LowRow, int HighCol,
                              int HighRow) {
  int Lo = LowRow, Hi = HighRow;
  // A copy of the range is validated here only to return early without notifying; SortLinesByKey
  // validates the caller's range again.
  MakeValidRowRange(Lo, Hi);
  if (Hi - Lo <= 0) return;
  SortLinesByKey<NameKey>(false, Ascending, LowCol, LowRow, HighCol, HighRow,
                          [&](int r) { return KeyOfName(FRowName[U(r - 1)], IgnoreCase); });
  ChangedData();
  ChangedNames();
}

void TDataTable::SortRowNames(bool Ascending, int LowCol, int LowRow, int HighCol, int HighRow) {
  // The short overload compares names case-sensitively.
  SortRowNames(Ascending, false, LowCol, LowRow, HighCol, HighRow);
}

void TDataTable::SortColNames(bool Ascending, bool IgnoreCase, int LowCol, int LowRow, int HighCol,
                              int HighRow) {
  int Lo = LowCol, Hi = HighCol;
  MakeValidColRange(Lo, Hi);
  if (Hi - Lo <= 0) return;
  SortLinesByKey<NameKey>(true, Ascending, LowCol, LowRow, HighCol, HighRow,
                          [&](int c) { return KeyOfName(FColName[U(c - 1)], IgnoreCase); });
  ChangedData();
  ChangedNames();
}

void TDataTable::SortColNames(bool Ascending, int LowCol, int LowRow, int HighCol, int HighRow) {
  SortColNames(Ascending, false, LowCol, LowRow, HighCol, HighRow);
}

void TDataTable::SortRowAttributes(bool Ascending, int LowCol, int LowRow, int HighCol,
                                   int HighRow) {
  int Lo = LowRow, Hi = HighRow;
  MakeValidRowRange(Lo, Hi);
  if (Hi - Lo <= 0) return;
  // Attributes are compared as plain int32 values.
  SortLinesByKey<std::int32_t>(false, Ascending, LowCol, LowRow, HighCol, HighRow,
                               [&](int r) { return FRowAtt[U(r - 1)]; });
  ChangedData();
  ChangedAttrib();
}

void TDataTable::SortColAttributes(bool Ascending, int LowCol, int LowRow, int HighCol,
                                   int HighRow) {
  int Lo = LowCol, Hi = HighCol;
  MakeValidColRange(Lo, Hi);
  if (Hi - Lo <= 0) return;
  SortLinesByKey<std::int32_t>(true, Ascending, LowCol, LowRow, HighCol, HighRow,
                               [&](int c) { return FColAtt[U(c - 1)]; });
  ChangedData();
  ChangedAttrib();
}

// --- searching ---------------------------------------------------------------------------------

int TDataTable::FindColIndex(std::string_view ColID) const {
  // The query is first cut like a stored name, then stripped and upper-cased like the stored
  // names. The first match wins and 0 means none. Example: " speed " finds a column named "Speed".
  const std::string Key = FindKey(TDTNameStr(ColID).View());  // sought as a name: 50 characters
  for (int c = 1; c <= FNrOfCols; ++c) {
    if (FindKey(FColName[U(c - 1)].View()) == Key) return c;
  }
  return 0;
}

int TDataTable::FindRowIndex(std::string_view RowID) const {
  const std::string Key = FindKey(TDTNameStr(RowID).View());
  for (int r = 1; r <= FNrOfRows; ++r) {
    if (FindKey(FRowName[U(r - 1)].View()) == Key) return r;
  }
  return 0;
}

int TDataTable::FindCells(double Limit, double Limit2, TCompareMode CompareOp, int LowCol,
                          int LowRow, int HighCol, int HighRow,
                          NMX_nmxbase::TInt2DArray& CellList) const {
  // The list is reset to two parallel lists: [0] holds columns and [1] holds rows.
  CellList.assign(2, {});
  const auto Passes = [CompareOp, Limit, Limit2](double V) {
    switch (CompareOp) {
      case cmLT:
        return V < Limit;
      case cmGT:
        return V > Limit;
      case cmLE:
        return V <= Limit;
      case cmGE:
        return V >= Limit;
      case cmEQ:
        return V == Limit;
      case cmNE:
        return V != Limit;
      case cmInRange:
        // Both range modes include their limits. A NaN value fails every comparison here except
        // cmNE, which it passes.
        return Limit <= V && V <= Limit2;
      case cmOutOfRange:
        return V < Limit || V > Limit2;
    }
    return false;
  };
  // An unknown mode returns -1 after CellList has already been reset.
  if (CompareOp > cmOutOfRange) return -1;
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  int Found = 0;
  for (int c = LowCol; c <= HighCol; ++c) {
    for (int r = LowRow; r <= HighRow; ++r) {
      if (!Passes(FData->GetVal(c, r))) continue;
      // When one more cell passes after MaxFoundCells have been stored, the call returns -2 and
      // CellList keeps the first MaxFoundCells cells.
      if (Found == MaxFoundCells) return -2;
      CellList[0].push_back(c);
      CellList[1].push_back(r);
      ++Found;
    }
  }
  return Found;
}

// --- copies out of the table -------------------------------------------------------------------

int TDataTable::CopyDataColumnToArray(int Col, NMX_nmxbase::TDoubleArray& Dest) const {
  if (!ColInside(Col)) return -1;
  // Dest is resized to the row count and filled from 0; the row version works the same way across
  // the columns.
  Dest.resize(U(FNrOfRows));
  for (int r = 1; r <= FNrOfRows; ++r) Dest[U(r - 1)] = FData->GetVal(Col, r);
  return 0;
}

int TDataTable::CopyDataRowToArray(int Row, NMX_nmxbase::TDoubleArray& Dest) const {
  if (!RowInside(Row)) return -1;
  Dest.resize(U(FNrOfCols));
  for (int c = 1; c <= FNrOfCols; ++c) Dest[U(c - 1)] = FData->GetVal(c, Row);
  return 0;
}

int TDataTable::CopyDataColumnToVector(int Col, NMX_vector::TVector* Dest) const {
  if (!ColInside(Col) || Dest == nullptr) return -1;
  // Dest is resized only when there are rows, and its elements are filled from 1.
  if (FNrOfRows > 0) Dest->Resize(FNrOfRows);
  for (int r = 1; r <= FNrOfRows; ++r) Dest->SetVal(r, FData->GetVal(Col, r));
  return 0;
}

int TDataTable::CopyDataRowToVector(int Row, NMX_vector::TVector* Dest) const {
  if (!RowInside(Row) || Dest == nullptr) return -1;
  if (FNrOfCols > 0) Dest->Resize(FNrOfCols);
  for (int c = 1; c <= FNrOfCols; ++c) Dest->SetVal(c, FData->GetVal(c, Row));
  return 0;
}

int TDataTable::CopyDataColumnToArray(NMX_nmxbase::TDoubleArray& Dest, int Col, int FirstRow,
                                      int LastRow, int DestElem) const {
  // These array wrappers take a 0-based DestElem and (0, 0) for the whole line. The result codes
  // are those of CopyLineToArray.
  return CopyLineToArray(*this, Dest, false, Col, FirstRow, LastRow, DestElem);
}

int TDataTable::CopyDataColumnToArray(NMX_nmxbase::TIntArray& Dest, int Col, int FirstRow,
                                      int LastRow, int DestElem) const {
  return CopyLineToArray(*this, Dest, false, Col, FirstRow, LastRow, DestElem);
}

int TDataTable::CopyDataRowToArray(NMX_nmxbase::TDoubleArray& Dest, int Row, int FirstCol,
                                   int LastCol, int DestElem) const {
  return CopyLineToArray(*this, Dest, true, Row, FirstCol, LastCol, DestElem);
}

int TDataTable::CopyDataRowToArray(NMX_nmxbase::TIntArray& Dest, int Row, int FirstCol, int LastCol,
                                   int DestElem) const {
  return CopyLineToArray(*this, Dest, true, Row, FirstCol, LastCol, DestElem);
}

int TDataTable::CopyDataColumnToVector(NMX_vector::TVector* Dest, int Col, int FirstRow,
                                       int LastRow, int DestElem) const {
  // These vector wrappers take a 1-based DestElem.
  return CopyLineToVector(*this, Dest, false, Col, FirstRow, LastRow, DestElem);
}

int TDataTable::CopyDataColumnToVector(NMX_vector::TIntVector* Dest, int Col, int FirstRow,
                                       int LastRow, int DestElem) const {
  return CopyLineToVector(*this, Dest, false, Col, FirstRow, LastRow, DestElem);
}

int TDataTable::CopyDataRowToVector(NMX_vector::TVector* Dest, int Row, int FirstCol, int LastCol,
                                    int DestElem) const {
  return CopyLineToVector(*this, Dest, true, Row, FirstCol, LastCol, DestElem);
}

int TDataTable::CopyDataRowToVector(NMX_vector::TIntVector* Dest, int Row, int FirstCol,
                                    int LastCol, int DestElem) const {
  return CopyLineToVector(*this, Dest, true, Row, FirstCol, LastCol, DestElem);
}

int TDataTable::SliceCol(int Col, int FirstRow, int LastRow, int Step,
                         NMX_nmxbase::TDoubleArray& DstVec) const {
  // Returns the number of values read, or -1, -2 or -3 as from SliceLine.
  return SliceLine(*this, false, Col, FirstRow, LastRow, Step, DstVec);
}

int TDataTable::SliceRow(int Row, int FirstCol, int LastCol, int Step,
                         NMX_nmxbase::TDoubleArray& DstVec) const {
  return SliceLine(*this, true, Row, FirstCol, LastCol, Step, DstVec);
}

int TDataTable::CopyDataToMatrix(NMX_matrix::TMatrix* Dest, int SrcColLo, int SrcRowLo,
                                 int SrcColHi, int SrcRowHi, int DestCol, int DestRow) const {
  if (Dest == nullptr) return -1;
  if (MakeValidColRange(SrcColLo, SrcColHi) == -1) return -2;
  if (MakeValidRowRange(SrcRowLo, SrcRowHi) == -1) return -3;
  if (!Within(DestCol, Dest->NrOfColumns()) || !Within(DestRow, Dest->NrOfRows())) return -4;
  // The block is read before the first write: Dest may be NumericData itself.
  const int Cols = std::min(SrcColHi - SrcColLo + 1, Dest->NrOfColumns() - DestCol + 1);
  const int Rows = std::min(SrcRowHi - SrcRowLo + 1, Dest->NrOfRows() - DestRow + 1);
  if (Cols <= 0 || Rows <= 0) return 0;
  // Block holds the values column by column at index i * Rows + j.
  std::vector<double> Block(U(Cols) * U(Rows));
  for (int i = 0; i < Cols; ++i) {
    for (int j = 0; j < Rows; ++j) {
      Block[U(i) * U(Rows) + U(j)] = FData->GetVal(SrcColLo + i, SrcRowLo + j);
    }
  }
  // Dest's handler may resize it: SetVal checks its indices.
  for (int i = 0; i < Cols; ++i) {
    for (int j = 0; j < Rows; ++j) {
      Dest->SetVal(DestCol + i, DestRow + j, Block[U(i) * U(Rows) + U(j)]);
    }
  }
  return 0;
}

int TDataTable::CopyDataToArray(NMX_nmxbase::TDouble2DArray& Dest, int SrcColLo, int SrcRowLo,
                                int SrcColHi, int SrcRowHi, int DestCol, int DestRow) const {
  return CopyBlockToArray(*this, Dest, SrcColLo, SrcRowLo, SrcColHi, SrcRowHi, DestCol, DestRow);
}

int TDataTable::CopyDataToArray(NMX_nmxbase::TInt2DArray& Dest, int SrcColLo, int SrcRowLo,
                                int SrcColHi, int SrcRowHi, int DestCol, int DestRow) const {
  return CopyBlockToArray(*this, Dest, SrcColLo, SrcRowLo, SrcColHi, SrcRowHi, DestCol, DestRow);
}

int TDataTable::DuplicateDataAsArray(NMX_nmxbase::TDouble2DArray& Dest) const {
  // Returns -1 for an empty Dest; otherwise Dest is replaced wholly by FNrOfCols arrays of
  // FNrOfRows values.
  if (Dest.empty()) return -1;
  Dest.assign(U(FNrOfCols), NMX_nmxbase::TDoubleArray(U(FNrOfRows)));
  for (int c = 1; c <= FNrOfCols; ++c) {
    for (int r = 1; r <= FNrOfRows; ++r) Dest[U(c - 1)][U(r - 1)] = FData->GetVal(c, r);
  }
  return 0;
}

// --- copies into the table ---------------------------------------------------------------------

int TDataTable::CopyDataColumnFromArray(int Col, const NMX_nmxbase::TDoubleArray& SrcArray) {
  if (!ColInside(Col)) return -1;
  // Copies min(row count, array size) values. A shorter array leaves the remaining rows as they
  // were.
  const int N = static_cast<int>(std::min<Size>(U(FNrOfRows), SrcArray.size()));
  for (int r = 1; r <= N; ++r) FData->SetVal(Col, r, SrcArray[U(r - 1)]);
  return 0;
}

int TDataTable::CopyDataRowFromArray(int Row, const NMX_nmxbase::TDoubleArray& SrcArray) {
  if (!RowInside(Row)) return -1;
  const int N = static_cast<int>(std::min<Size>(U(FNrOfCols), SrcArray.size()));
  for (int c = 1; c <= N; ++c) FData->SetVal(c, Row, SrcArray[U(c - 1)]);
  return 0;
}

int TDataTable::CopyDataColumnFromVector(int Col, const NMX_vector::TVector* SrcVec) {
  if (!ColInside(Col) || SrcVec == nullptr) return -1;
  // The bound is evaluated again on every pass, so a handler that shrinks the table or the vector
  // shortens the copy.
  for (int r = 1; r <= std::min(FNrOfRows, SrcVec->NrOfElem()); ++r) {
    FData->SetVal(Col, r, SrcVec->GetVal(r));
  }
  return 0;
}

int TDataTable::CopyDataRowFromVector(int Row, const NMX_vector::TVector* SrcVec) {
  if (!RowInside(Row) || SrcVec == nullptr) return -1;
  for (int c = 1; c <= std::min(FNrOfCols, SrcVec->NrOfElem()); ++c) {
    FData->SetVal(c, Row, SrcVec->GetVal(c));
  }
  return 0;
}

int TDataTable::CopyDataFromVector(const NMX_vector::TVector* Src, int FirstElem, int LastElem,
                                   int Col, int Row, bool AsColumn) {
  // Vector elements are 1-based; the array overloads below take 0-based elements. The result codes
  // are those of CopyVectorIn and CopyArrayIn.
  return CopyVectorIn(*this, Src, FirstElem, LastElem, Col, Row, AsColumn);
}

int TDataTable::CopyDataFromVector(const NMX_vector::TIntVector* Src, int FirstElem, int LastElem,
                                   int Col, int Row, bool AsColumn) {
  return CopyVectorIn(*this, Src, FirstElem, LastElem, Col, Row, AsColumn);
}

int TDataTable::CopyDataFromArray(const NMX_nmxbase::TDoubleArray& Src, int FirstElem, int LastElem,
                                  int Col, int Row, bool AsColumn) {
  return CopyArrayIn(*this, Src, FirstElem, LastElem, Col, Row, AsColumn);
}

int TDataTable::CopyDataFromArray(const NMX_nmxbase::TIntArray& Src, int FirstElem, int LastElem,
                                  int Col, int Row, bool AsColumn) {
  return CopyArrayIn(*this, Src, FirstElem, LastElem, Col, Row, AsColumn);
}

int TDataTable::CopyDataFromArray(const NMX_nmxbase::TDouble2DArray& Src, int SrcColLo,
                                  int SrcRowLo, int SrcColHi, int SrcRowHi, int Col, int Row) {
  // The 2-D source is [column][row] from 0; (0, 0) in a dimension means all of it.
  return Copy2DArrayIn(*this, Src, SrcColLo, SrcRowLo, SrcColHi, SrcRowHi, Col, Row);
}

int TDataTable::CopyDataFromArray(const NMX_nmxbase::TInt2DArray& Src, int SrcColLo, int SrcRowLo,
                                  int SrcColHi, int SrcRowHi, int Col, int Row) {
  return Copy2DArrayIn(*this, Src, SrcColLo, SrcRowLo, SrcColHi, SrcRowHi, Col, Row);
}

int TDataTable::CopyDataFromMatrix(const NMX_matrix::TMatrix* MatSrc, int SrcColLo, int SrcRowLo,
                                   int SrcColHi, int SrcRowHi, int DstCol, int DstRow) {
  // The codes run the other way from the other copies: -2 for a null source and -1 for a
  // destination outside the table.
  if (MatSrc == nullptr) return -2;
  if (!Inside(DstCol, DstRow)) return -1;
  // The source ranges are adjusted in place by the source matrix; their results are ignored here.
  MatSrc->MakeValidColRange(SrcColLo, SrcColHi);
  MatSrc->MakeValidRowRange(SrcRowLo, SrcRowHi);
  // Read before writing: the source may be NumericData itself.
  const int Cols = std::min(SrcColHi - SrcColLo + 1, FNrOfCols - DstCol + 1);
  const int Rows = std::min(SrcRowHi - SrcRowLo + 1, FNrOfRows - DstRow + 1);
  std::vector<double> Block(U(Cols) * U(Rows));
  for (int i = 0; i < Cols; ++i) {
    for (int j = 0; j < Rows; ++j) {
      Block[U(i) * U(Rows) + U(j)] = MatSrc->GetVal(SrcColLo + i, SrcRowLo + j);
    }
  }
  {
    QuietMatrix Quiet(*FData);
    for (int i = 0; i < Cols; ++i) {
      for (int j = 0; j < Rows; ++j) {
        FData->SetVal(DstCol + i, DstRow + j, Block[U(i) * U(Rows) + U(j)]);
      }
    }
  }
  // A single ChangedData follows the quiet writes.
  ChangedData();
  return 0;
}

int TDataTable::FillMarkedCells(double Value, std::uint8_t StateMask) {
  int Filled = 0;
  {
    QuietMatrix Quiet(*FData);
    for (int c = 1; c <= FNrOfCols; ++c) {
      for (int r = 1; r <= FNrOfRows; ++r) {
        // A cell is filled when its state shares any bit with StateMask, so a mask of 0 fills
        // nothing.
        if ((FCState[Cell(c, r)] & StateMask) == 0) continue;
        FData->SetVal(c, r, Value);
        ++Filled;
      }
    }
  }
  // The notification is sent only when at least one cell was written; the count is returned either
  // way.
  if (Filled > 0) ChangedData();
  return Filled;
}

// --- serialising -------------------------------------------------------------------------------

void TDataTable::Serialize(bool ColHeadsAsVar, bool IncludeColRowNumbers) {
  const int C = FNrOfCols, R = FNrOfRows;
  // The product is formed in long long so that C * R is checked before Resize receives it as an
  // int.
  if (static_cast<long long>(C) * R > INT_MAX) {
    NMX_nmxbase::RaiseComponentError<ENMXDataTableError>(this, NMX_nmxbase::kNoMemoryOnHeap);
  }
  // The highest level is taken from the table before it is reshaped, and it becomes the data
  // column's scale type.
  const TMScaleType Level = FindHighestMLevel(0, 0);
  // What the long table takes from the old one, copied aside before the resize.
  std::vector<double> Values(U(C) * U(R));
  for (int c = 1; c <= C; ++c) {
    for (int r = 1; r <= R; ++r) Values[Cell(c, r)] = Elem(c, r);
  }
  // States, row names, attributes and column names are copied by value, since the resize and the
  // fills below overwrite them.
  const std::vector<std::uint8_t> States = FCState;
  const std::vector<TDTNameStr> RowNames = FRowName;
  const std::vector<std::int32_t> RowAtts = FRowAtt;
  const std::vector<TDTNameStr> ColNames = FColName;

  // Q columns in order: "(column)" if ColHeadsAsVar, then "(col. index)" and "(row index)" if
  // IncludeColRowNumbers, then "(data)" last. Example: both flags give Q = 4; the numbers alone
  // give Q = 3, with columns 1 and 2 as the indices.
  const int Q = 1 + (ColHeadsAsVar ? 1 : 0) + (IncludeColRowNumbers ? 2 : 0);
  {
    MuteEvents Mute(*this, MuteEvents::kChange);
    Resize(Q, C * R);
    // On this return Mute ends, and none of the Changed notifications below are sent.
    if (FNrOfCols != Q || FNrOfRows != C * R) return;  // an OnResize handler reshaped it
    QuietMatrix Quiet(*FData);
    // "(data)" keeps the identifiers the resize left it, those of the old column of its
    // number: the right ones where the old columns share theirs (one column, say).
    const auto DataIDs = FVType[U(Q - 1)].IDs;
    std::fill(FColAtt.begin(), FColAtt.end(), 0);
    std::fill(FVType.begin(), FVType.end(), TVTypeSpec{});
    std::fill(FCState.begin(), FCState.end(), 0);
    FVType[U(Q - 1)].MScaleType = Level;
    FVType[U(Q - 1)].IDs = DataIDs;
    FColName[U(Q - 1)] = TDTNameStr("(data)");
    if (ColHeadsAsVar) {
      // Slot c holds the label of old column c, the value the rows store, so that
      // ElemNominal reads the right label; slot 0 stays empty.
      FVType[0].MScaleType = stNominal;
      // Only the first MaxNominalID old columns get labels. Example: old column 2 named "Weight"
      // gets "2:Weight" in slot 2, and its rows store 2 in column 1.
      for (int c = 1; c <= std::min(C, MaxNominalID); ++c) {
        FVType[0].IDs[U(c)] = TNominalIDStr(std::to_string(c) + ":" + ColNames[U(c - 1)].Str());
      }
      FColName[0] = TDTNameStr("(column)");
    }
    if (IncludeColRowNumbers) {
      FColName[U(Q - 3)] = TDTNameStr("(col. index)");
      FColName[U(Q - 2)] = TDTNameStr("(row index)");
    }
    // k numbers the new rows 1..C*R, column by column. Example: R = 3 sends old cell (2, 1) to row
    // 4.
    int k = 1;
    for (int c = 1; c <= C; ++c) {
      for (int r = 1; r <= R; ++r, ++k) {
        if (ColHeadsAsVar) FData->SetVal(1, k, c);
        if (IncludeColRowNumbers) {
          FData->SetVal(Q - 2, k, c);
          FData->SetVal(Q - 1, k, r);
        }
        // Old is the old cell's position with c outer and r inner, matching how Values and States
        // are read back.
        const Size Old = U(c - 1) * U(R) + U(r - 1);
        FData->SetVal(Q, k, Values[Old]);
        // Row k takes the name and attribute of old row r, so each old row's header repeats once
        // for every old column.
        FRowName[U(k - 1)] = RowNames[U(r - 1)];
        FRowAtt[U(k - 1)] = RowAtts[U(r - 1)];
        // Cell states survive only in the data column; the other columns' states stay cleared.
        FCState[Cell(Q, k)] = States[Old];
      }
    }
  }
  // The notifications follow once Mute's scope has closed.
  ChangedNames();
  ChangedAttrib();
  ChangedCellStates();
  ChangedSetup();
}

}  // namespace NMX_datatable
