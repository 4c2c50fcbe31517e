// Editing the data table: sorting, exchanging, inserting and removing lines, searching,
// copying to and from arrays, vectors and matrices, serialising.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "datatable/table_builders.h"
#include "nmx/datatable/datatable.h"
#include "nmx/matrix/matrix.h"
#include "nmx/vector/intvector.h"
#include "nmx/vector/vector.h"

namespace {

using NMX_datatable::TDataTable;
using nmx_test::EventLog;
using nmx_test::Joined;
using nmx_test::SetRows;
namespace dt = NMX_datatable;

/// The texts Item(1) .. Item(N) joined by Sep.
template <class ItemAt>
std::string JoinedItems(int N, const char* Sep, ItemAt&& Item) {
  // Indices run from 1 to N to match the table's 1-based rows and columns. N of 0 gives an empty
  // string.
  std::string Out;
  for (int i = 1; i <= N; ++i) {
    if (i > 1) Out += Sep;
    Out += Item(i);
  }
  return Out;
}
/// The names of the rows (columns) joined by blanks.
std::string RowNames(const TDataTable& T) {
  // Rows without a name leave empty fields, which show as a double blank, as in "a  b c".
  return JoinedItems(T.NrOfRows(), " ", [&T](int r) { return T.RowName(r).Str(); });
}
std::string ColNames(const TDataTable& T) {
  return JoinedItems(T.NrOfColumns(), " ", [&T](int c) { return T.ColName(c).Str(); });
}
/// The values of column c (row r) as integers, joined by commas (they are small integers in
/// these tests).
std::string Column(const TDataTable& T, int c) {
  // static_cast<int> truncates toward zero; the tables that use this helper hold whole numbers
  // only.
  return JoinedItems(T.NrOfRows(), ",",
                     [&T, c](int r) { return std::to_string(static_cast<int>(T.Elem(c, r))); });
}
std::string Row(const TDataTable& T, int r) {
  return JoinedItems(T.NrOfColumns(), ",",
                     [&T, r](int c) { return std::to_string(static_cast<int>(T.Elem(c, r))); });
}
std::string States(const TDataTable& T, int c) {
  return JoinedItems(T.NrOfRows(), ",",
                     [&T, c](int r) { return std::to_string(T.CellState(c, r)); });
}

/// Rows named a, b, c, ... with the given values; row r has attribute 10·r and the state r in
/// column 1.
void NamedRows(TDataTable& T, const std::vector<std::vector<double>>& Rows) {
  // Example: row 3 gets the name "c", the attribute 30 and the state 3 in column 1, so names,
  // attributes and states each show where a row went.
  SetRows(T, Rows);
  for (int r = 1; r <= T.NrOfRows(); ++r) {
    T.SetRowName(r, std::string(1, static_cast<char>('a' + r - 1)));
    T.SetRowAttrib(r, 10 * r);
    T.SetCellState(1, r, static_cast<std::uint8_t>(r));
  }
}

/// Records the exchanges a sort announces.
std::string* LogExchanges(TDataTable& T, std::string& Log) {
  // Each announced exchange appends 'E' and the handler's five numbers joined. The handler also
  // checks that the table itself is the sender. Log is captured by reference, so it must outlive
  // any operation that can fire the handler.
  T.OnSortExchange = [&Log, &T](NMX_platform::TObject* S, std::uint8_t What, int I1, int I2,
                                int First, int Last) {
    EXPECT_EQ(S, &T);
    Log += 'E';
    Log += Joined({What, I1, I2, First, Last});
  };
  return &Log;
}

// --- sorting -----------------------------------------------------------------------------------

TEST(DataTableEdit, SortingByAttributesMovesWholeRows) {
  TDataTable T;
  // The attributes 3, 1 and 70000 sort ascending to rows b, a, c. Only rows 1 and 2 trade places,
  // hence the single exchange entry.
  NamedRows(T, {{1, 1}, {2, 2}, {3, 3}});
  T.SetRowAttrib(1, 3);
  T.SetRowAttrib(2, 1);
  T.SetRowAttrib(3, 70000);
  std::string Exchanges;
  LogExchanges(T, Exchanges);
  EventLog Log(T);
  T.SortRowAttributes(true, 0, 0, 0, 0);
  EXPECT_EQ(RowNames(T), "b a c");
  EXPECT_EQ(Column(T, 2), "2,1,3");
  EXPECT_EQ(States(T, 1), "2,1,3");
  EXPECT_EQ(T.RowAttrib(3), 70000);
  EXPECT_EQ(Exchanges, "E2,1,2,1,2");
  EXPECT_EQ(Log.Calls, "CCCCCA");  // four value writes, then OnChange and OnChangeAttrib

  // Only the columns of the range move; a range of one row does nothing at all.
  T.SortRowAttributes(false, 2, 0, 2, 0);
  EXPECT_EQ(RowNames(T), "c a b");
  EXPECT_EQ(Column(T, 1), "2,1,3");
  EXPECT_EQ(Column(T, 2), "3,1,2");
  Log.Calls.clear();
  // Rows 2 to 2 form a range of one row, so nothing is written or announced.
  T.SortRowAttributes(true, 0, 2, 0, 2);
  EXPECT_EQ(Log.Calls, "");
}

TEST(DataTableEdit, SortingByNamesComparesCodesOrFoldsCase) {
  struct Case {
    std::vector<std::string> Names;
    bool Ascending, IgnoreCase;
    std::string Sorted;
  };
  const Case Cases[] = {
      {{"a", "C", "b"}, false, true, "C b a"},
      {{"a", "C", "b"}, true, false, "C a b"},
      {{"ab", "a", "B"}, true, false, "B a ab"},
      {{"\xe9", "z", "A"}, true, false, "A z \xe9"},  // bytes compare unsigned
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Sorted);
    TDataTable T;
    T.Resize(3, 3);
    for (int c = 1; c <= 3; ++c) T.SetColName(c, C.Names[static_cast<std::size_t>(c - 1)]);
    // Attributes 1 to 3 mark the original columns, so the check below can tell whether column 1's
    // scale moved with it.
    for (int c = 1; c <= 3; ++c) T.SetColAttrib(c, c);
    T.SetMScaleType(1, dt::stNominal);
    std::string Exchanges;
    LogExchanges(T, Exchanges);
    T.SortColNames(C.Ascending, C.IgnoreCase, 0, 0, 0, 0);
    EXPECT_EQ(ColNames(T), C.Sorted);
    EXPECT_NE(Exchanges.find("E1,"), std::string::npos);
    // The type entry travels with its column.
    for (int c = 1; c <= 3; ++c) {
      EXPECT_EQ(T.MScaleType(c) == dt::stNominal, T.ColAttrib(c) == 1) << c;
    }
  }
}

TEST(DataTableEdit, SortingByValuesMovesHeadersOnlyWhenAsked) {
  TDataTable T;
  NamedRows(T, {{3, 30}, {1, 10}, {2, 20}});
  EventLog Log(T);
  // Key column 1 holds 3, 1, 2, so ascending order takes the rows in the order 2, 3, 1. The states
  // in column 1 follow that order, while the names stay because headers are not included.
  T.SortRows(1, true, 0, 0, 0, 0, false);
  EXPECT_EQ(Column(T, 2), "10,20,30");
  EXPECT_EQ(States(T, 1), "2,3,1");  // states always follow
  EXPECT_EQ(RowNames(T), "a b c");
  EXPECT_FALSE(T.SortIncludeHd());
  EXPECT_EQ(Log.Calls, "C");
  Log.Calls.clear();
  // Key column 2 descending, with headers this time: the names, and the attributes with them,
  // move. Row 1 then has the attribute 30 of row c.
  T.SortRows(2, false, 0, 0, 0, 0, true);
  EXPECT_EQ(Column(T, 1), "3,2,1");
  EXPECT_EQ(RowNames(T), "c b a");  // the names moved this time only
  EXPECT_EQ(T.RowAttrib(1), 30);
  EXPECT_TRUE(T.SortIncludeHd());
  EXPECT_EQ(Log.Calls, "CNA");

  TDataTable C;
  SetRows(C, {{2, 1, 3}});
  C.SetMScaleType(3, dt::stNominal);
  C.AddNominalID(3, "x");
  C.SetColName(3, "third");
  // Column 3 keeps its position, and its name and nominal identifier stay with it.
  C.SortCols(1, true, 0, 0, 0, 0, true);
  EXPECT_EQ(Row(C, 1), "1,2,3");
  EXPECT_EQ(C.ColName(3), "third");
  EXPECT_EQ(C.NominalID(3, 0), "x");
}

TEST(DataTableEdit, StatesFollowAKeyLineOutsideTheSortedRange) {
  struct Case {
    bool Rows;
    int LowCol, LowRow, HighCol, HighRow;
  };
  // The key line (column 1, or row 1) inside the range and outside it.
  const Case Cases[] = {
      {true, 0, 0, 0, 0}, {true, 2, 0, 3, 0}, {false, 0, 0, 0, 0}, {false, 0, 2, 0, 3}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(::testing::Message() << C.Rows << " " << C.LowCol << " " << C.LowRow);
    TDataTable T;
    // Column 1 and row 1 both hold 3, 1, 2, so the same key order applies whichever direction is
    // sorted.
    SetRows(T, {{3, 1, 2}, {1, 5, 6}, {2, 7, 8}});
    // The state of each cell is its value: a cell whose state no longer matches moved alone.
    for (int c = 1; c <= 3; ++c) {
      for (int r = 1; r <= 3; ++r) {
        T.SetCellState(c, r, static_cast<std::uint8_t>(T.Elem(c, r)));
      }
    }
    if (C.Rows) {
      T.SortRows(1, true, C.LowCol, C.LowRow, C.HighCol, C.HighRow, false);
      EXPECT_EQ(Column(T, 1), "1,2,3");
    } else {
      T.SortCols(1, true, C.LowCol, C.LowRow, C.HighCol, C.HighRow, false);
      EXPECT_EQ(Row(T, 1), "1,2,3");
    }
    for (int c = 1; c <= 3; ++c) {
      for (int r = 1; r <= 3; ++r) EXPECT_EQ(T.CellState(c, r), T.Elem(c, r)) << c << ", " << r;
    }
  }
}

TEST(DataTableEdit, HandlersThatShrinkTheTableMidwayReadNothingOutside) {
  // Each handler removes rows while the operation runs; the operation must finish within
  // the table as it then is (the sanitizers check the accesses).
  TDataTable T;
  std::vector<std::vector<double>> Rows;
  // The values run from 8 down to 1, and the names from h to a (set below), so an ascending sort
  // by name has to exchange rows and fire the handler.
  for (int r = 8; r >= 1; --r) Rows.push_back({static_cast<double>(r), 1.0});
  NamedRows(T, Rows);
  for (int r = 1; r <= 8; ++r) T.SetRowName(r, std::string(1, static_cast<char>('h' - r + 1)));
  T.OnSortExchange = [&T](NMX_platform::TObject*, std::uint8_t, int, int, int, int) {
    // Each exchange cuts the table down to its first row, shrinking it under the sort that is
    // still running.
    T.RemoveRows(2, T.NrOfRows());
  };
  T.SortRowNames(true, 0, 0, 0, 0);
  EXPECT_EQ(T.NrOfRows(), 1);

  NamedRows(T, Rows);
  T.OnSortExchange = nullptr;
  T.OnChangeAttrib = [&T](NMX_platform::TObject*) {
    // The guard keeps later notifications from asking for a range that starts past the last row.
    if (T.NrOfRows() > 1) T.RemoveRows(2, T.NrOfRows());
  };
  T.ExchangeRows(1, 8);
  EXPECT_EQ(T.NrOfRows(), 1);

  NamedRows(T, Rows);
  T.OnChangeAttrib = nullptr;
  T.OnChangeNames = [&T](NMX_platform::TObject*) {
    // Resize takes columns first, so this leaves one column of two rows. InsertColumn(1) below
    // makes three columns, and the exchange then triggers the shrink.
    if (T.NrOfColumns() > 1) T.Resize(1, 2);
  };
  T.InsertColumn(1);
  T.ExchangeColumns(1, 2);
  EXPECT_EQ(T.NrOfColumns(), 1);
}

// --- exchanging, inserting, removing -----------------------------------------------------------

TEST(DataTableEdit, ExchangingColumnsSwapsScalesAndIdentifiers) {
  TDataTable T;
  NamedRows(T, {{1, 5}, {2, 6}});
  T.SetColName(1, "nom");
  T.AddNominalID(1, "lo");
  T.AddNominalID(1, "hi");
  T.SetColAttrib(2, -4);
  EventLog Log(T);
  T.ExchangeColumns(1, 2);
  // Column 2 never had a name set, and it reads as "C-2". Its scale, identifiers and attribute
  // swap along with the values.
  EXPECT_EQ(ColNames(T), "C-2 nom");
  EXPECT_EQ(T.MScaleType(1), dt::stInterval);
  EXPECT_EQ(T.MScaleType(2), dt::stNominal);
  EXPECT_EQ(T.NominalID(2, 1), "hi");
  EXPECT_EQ(T.ColAttrib(1), -4);
  EXPECT_EQ(Column(T, 1), "5,6");
  EXPECT_EQ(States(T, 2), "1,2");
  // Setter events as the exchange happens (two attributes, two names, four state bytes that
  // change), then the five closing notifications.
  EXPECT_EQ(Log.Calls, "AANNXXXXCXANS");
  Log.Calls.clear();
  T.ExchangeColumns(1, 3);
  // Column 3 does not exist and row 0 is out of range, so both calls are ignored without any
  // event.
  T.ExchangeRows(0, 1);
  EXPECT_EQ(Log.Calls, "");
  T.MirrorRows();
  EXPECT_EQ(RowNames(T), "b a");
  EXPECT_EQ(Column(T, 1), "6,5");
}

TEST(DataTableEdit, InsertingLinesShiftsTheRest) {
  TDataTable T;
  NamedRows(T, {{1, 4}, {2, 5}, {3, 6}});
  EventLog Log(T);
  // With 3 rows, positions 0 and 5 are both refused silently. Position 5 is accepted later, once
  // the table has 4 rows, and then appends.
  T.InsertRow(0);
  T.InsertRow(5);
  EXPECT_EQ(Log.Calls, "");
  T.InsertRow(2);
  EXPECT_EQ(RowNames(T), "a  b c");
  EXPECT_EQ(Column(T, 2), "4,0,5,6");
  EXPECT_EQ(T.RowAttrib(2), 0);
  EXPECT_EQ(States(T, 1), "1,0,2,3");
  // Inserting changes no values, so the log starts with the resize and names events, ends with
  // setup, and contains no C.
  EXPECT_EQ(Log.Calls.substr(0, 11), "R(2,3,2,4)N");
  EXPECT_EQ(Log.Calls.back(), 'S');
  EXPECT_EQ(Log.Calls.find('C'), std::string::npos);
  T.InsertRow(5);  // appends
  EXPECT_EQ(T.NrOfRows(), 5);
  EXPECT_EQ(T.RowName(5), "");

  T.SetMScaleType(2, dt::stOrdinal);
  // The identifier added while the column is ordinal survives the second SetMScaleType call and
  // moves with the column on insertion.
  T.AddNominalID(2, "o");
  T.SetMScaleType(2, dt::stOrdinal);
  T.SetColName(2, "second");
  Log.Calls.clear();
  T.InsertColumn(1);
  EXPECT_EQ(ColNames(T), " C-1 second");
  EXPECT_EQ(T.MScaleType(1), dt::stInterval);
  EXPECT_EQ(T.MScaleType(3), dt::stOrdinal);
  EXPECT_EQ(T.NominalID(3, 0), "o");
  EXPECT_EQ(Column(T, 3), "4,0,5,6,0");
  EXPECT_EQ(std::count(Log.Calls.begin(), Log.Calls.end(), 'S'), 1);  // setup only at the end
  EXPECT_EQ(Log.Calls.back(), 'S');
}

TEST(DataTableEdit, RemovingLines) {
  TDataTable One;
  EventLog Quiet(One);
  // A new table has one row (see the check below). Removing its only row or column is refused
  // without events.
  One.RemoveRow(1);
  One.RemoveColumn(1);
  EXPECT_EQ(Quiet.Calls, "");
  EXPECT_EQ(One.NrOfRows(), 1);

  TDataTable T;
  NamedRows(T, {{1, 4}, {2, 5}, {3, 6}});
  T.SetMScaleType(1, dt::stNominal);
  T.AddNominalID(1, "n");
  T.RemoveRow(2);
  EXPECT_EQ(RowNames(T), "a c");
  EXPECT_EQ(Column(T, 2), "4,6");
  EXPECT_EQ(States(T, 1), "1,3");
  T.RemoveColumn(1);
  EXPECT_EQ(T.NrOfColumns(), 1);
  // The removed column's nominal entry went with it, so the remaining column has the default
  // interval scale and no identifier.
  EXPECT_EQ(T.MScaleType(1), dt::stInterval);
  EXPECT_EQ(T.NominalID(1, 0), "");

  NamedRows(T, {{1}, {2}, {3}, {4}});
  // With 4 rows, 5 is out of range. The result of a successful removal is the number of rows
  // removed.
  EXPECT_EQ(T.RemoveRows(0, 5), -1);
  EXPECT_EQ(T.RemoveRows(3, 2), 2);  // reversed bounds are taken in order
  EXPECT_EQ(RowNames(T), "a d");
  EventLog Log(T);
  // The bounds 0, 0 mean the whole table: both rows go, and a second call on the empty table
  // removes 0.
  EXPECT_EQ(T.RemoveRows(0, 0), 2);
  EXPECT_EQ(T.NrOfRows(), 0);
  EXPECT_EQ(Log.Calls, "R(1,2,1,0)S");
  EXPECT_EQ(T.RemoveRows(0, 0), 0);
  // Inserting at position 1 into an empty table adds one row.
  T.InsertRow(1);
  EXPECT_EQ(T.NrOfRows(), 1);
}

TEST(DataTableEdit, RemovingMarkedLines) {
  TDataTable T;
  NamedRows(T, {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}});
  for (int r = 1; r <= 5; ++r) T.SetCellState(1, r, 0);
  T.SetCellState(2, 1, 64);  // outside the range below
  T.SetCellState(2, 3, 64);
  T.SetCellState(1, 4, 64 | 2);
  // No state in rows 2 to 4 has bit 128. A last row of 9 is out of range, giving -1, and the table
  // stays unchanged.
  EXPECT_EQ(T.RemoveMarkedRows(2, 4, 128), 0);
  EXPECT_EQ(T.RemoveMarkedRows(2, 9, 64), -1);
  EXPECT_EQ(T.NrOfRows(), 5);
  EventLog Log(T);
  // Rows 3 and 4 carry bit 64, row 4 alongside bit 2, so both are removed. Row 1 also has 64 but
  // lies outside the range and stays.
  EXPECT_EQ(T.RemoveMarkedRows(2, 4, 64), 2);
  EXPECT_EQ(RowNames(T), "a b e");
  EXPECT_EQ(Column(T, 1), "1,2,5");
  EXPECT_EQ(T.CellState(2, 1), 64);
  EXPECT_EQ(Log.Calls, "R(2,5,2,3)S");
  // With the bounds 0, 0 covering all rows, rows b and e have no state with bit 64 and are
  // removed, leaving a.
  EXPECT_EQ(T.RemoveUnmarkedRows(0, 0, 64), 2);
  EXPECT_EQ(RowNames(T), "a");

  // The removals move a column's whole type entry, identifiers of any scale included.
  TDataTable I;
  SetRows(I, {{1, 2}});
  I.SetCellState(1, 1, 4);
  I.SetMScaleType(2, dt::stNominal);
  I.AddNominalID(2, "yes");
  I.SetMScaleType(2, dt::stInterval);
  // Removing column 1 moves column 2's whole type entry into position 1. Making it nominal again
  // shows the identifier "yes" kept from before.
  EXPECT_EQ(I.RemoveMarkedColumns(0, 0, 4), 1);
  I.SetMScaleType(1, dt::stNominal);
  EXPECT_EQ(I.NominalID(1, 0), "yes");

  TDataTable C;
  SetRows(C, {{1, 2, 3}});
  C.SetColName(3, "keep");
  C.SetCellState(3, 1, 4);
  // Only column 3 carries the state 4, so the other two columns go. Removing the marked columns
  // then leaves no columns at all.
  EXPECT_EQ(C.RemoveUnmarkedColumns(0, 0, 4), 2);
  EXPECT_EQ(ColNames(C), "keep");
  EXPECT_EQ(C.Elem(1, 1), 3.0);
  EXPECT_EQ(C.RemoveMarkedColumns(0, 0, 4), 1);
  EXPECT_EQ(C.NrOfColumns(), 0);
}

// --- searching ---------------------------------------------------------------------------------

TEST(DataTableEdit, FindingNamesAndCells) {
  TDataTable T;
  SetRows(T, {{1, 2}, {1, 5}});
  T.SetColName(2, "AGE");
  T.SetRowName(2, " Row two");
  // Names are compared with surrounding blanks ignored and case folded. A name that is not found
  // gives 0.
  EXPECT_EQ(T.FindColIndex("  age "), 2);
  EXPECT_EQ(T.FindColIndex("height"), 0);
  EXPECT_EQ(T.FindRowIndex("row TWO"), 2);

  NMX_nmxbase::TInt2DArray List;
  // List receives two arrays, the columns first and then the rows. cmInRange 1..1 finds the value
  // 1 at column 1, rows 1 and 2.
  EXPECT_EQ(T.FindCells(1, 1, dt::cmInRange, 0, 0, 0, 0, List), 2);
  EXPECT_EQ(List, (NMX_nmxbase::TInt2DArray{{1, 1}, {1, 2}}));
  // Only the 5 at column 2, row 2 lies outside 1..3.
  EXPECT_EQ(T.FindCells(1, 3, dt::cmOutOfRange, 0, 0, 0, 0, List), 1);
  EXPECT_EQ(List, (NMX_nmxbase::TInt2DArray{{2}, {2}}));
  EXPECT_EQ(T.FindCells(2, 0, dt::cmGE, 2, 0, 2, 0, List), 2);
  // An unknown mode returns -1 and leaves both arrays of List empty.
  EXPECT_EQ(T.FindCells(0, 0, static_cast<dt::TCompareMode>(9), 0, 0, 0, 0, List), -1);
  EXPECT_TRUE(List[0].empty() && List[1].empty());

  TDataTable Big;
  Big.Resize(2, 6000);
  // All 12000 zero cells match, but the list stops at 10000 and returns -2. The scan runs down
  // column 1 (6000 cells) and then column 2, so it stops at column 2, row 4000.
  EXPECT_EQ(Big.FindCells(0, 0, dt::cmEQ, 0, 0, 0, 0, List), -2);
  ASSERT_EQ(List[0].size(), 10000u);
  EXPECT_EQ(List[0].back(), 2);
  EXPECT_EQ(List[1].back(), 4000);
  EXPECT_EQ(dt::IDS_COMPAREMODE[dt::cmOutOfRange], "cmOutOfRange");
}

// --- copies out --------------------------------------------------------------------------------

TEST(DataTableEdit, SlicesAndRangedCopiesOutOfTheTable) {
  TDataTable T;
  std::vector<std::vector<double>> Rows;
  for (int r = 1; r <= 10; ++r) Rows.push_back({static_cast<double>(r), r + 0.5});
  SetRows(T, Rows);
  NMX_nmxbase::TDoubleArray V;
  // Rows 1 to 10 of column 1 with step 3 give 1, 4, 7 and 10, four values.
  EXPECT_EQ(T.SliceCol(1, 10, 1, 3, V), 4);
  EXPECT_EQ(V, (NMX_nmxbase::TDoubleArray{1, 4, 7, 10}));
  struct Case {
    int Line, First, Last, Step, Result;
  };
  // Step before bounds before the line.
  const Case Cases[] = {{1, 1, 10, 0, -3}, {9, 0, 10, 0, -3}, {9, 0, 10, 1, -2}, {9, 1, 2, 1, -1}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Result);
    EXPECT_EQ(T.SliceCol(C.Line, C.First, C.Last, C.Step, V), C.Result);
  }
  EXPECT_EQ(T.SliceRow(2, 1, 2, 1, V), 2);
  EXPECT_EQ(V, (NMX_nmxbase::TDoubleArray{2, 2.5}));

  NMX_nmxbase::TDoubleArray A(10, -1);
  T.Resize(2, 5);
  // With 5 rows copied from offset 8, only two values fit in the 10-slot array. The copy stops at
  // the array's end and still returns 0, leaving A[7] untouched.
  EXPECT_EQ(T.CopyDataColumnToArray(A, 1, 0, 0, 8), 0);
  EXPECT_EQ(A[7], -1.0);
  EXPECT_EQ(A[8], 1.0);
  EXPECT_EQ(A[9], 2.0);
  NMX_nmxbase::TDoubleArray Empty;
  // The error codes: -4 for an empty array, -1 for column 3 of 2, -2 for row 6 of 5, and -3 for
  // offset 10 of a 10-slot array.
  EXPECT_EQ(T.CopyDataColumnToArray(Empty, 1, 0, 0, 0), -4);
  EXPECT_EQ(T.CopyDataColumnToArray(A, 3, 0, 0, 0), -1);
  EXPECT_EQ(T.CopyDataColumnToArray(A, 1, 0, 6, 0), -2);
  EXPECT_EQ(T.CopyDataColumnToArray(A, 1, 0, 0, 10), -3);
  // Through Elem, and rounded (ties to even) into integers.
  NMX_nmxbase::TIntArray I(3, 0);
  // Row 2 holds 2 and 2.5, copied from offset 1. 2.5 rounds to the even 2, and I[0] keeps its 0.
  EXPECT_EQ(T.CopyDataRowToArray(I, 2, 0, 0, 1), 0);
  EXPECT_EQ(I, (NMX_nmxbase::TIntArray{0, 2, 2}));
  NMX_vector::TIntVector IV;
  IV.Resize(2);
  // Column 2, rows 1 and 2 (given reversed), hold 1.5 and 2.5, and both round to 2.
  EXPECT_EQ(T.CopyDataColumnToVector(&IV, 2, 2, 1, 1), 0);
  EXPECT_EQ(IV.GetVal(1), 2);  // 1.5 to even
  EXPECT_EQ(IV.GetVal(2), 2);
  EXPECT_EQ(T.CopyDataColumnToVector(&IV, 2, 1, 1, 3), -3);
  EXPECT_EQ(T.CopyDataColumnToVector(static_cast<NMX_vector::TVector*>(nullptr), 2, 1, 1, 1), -4);

  NMX_vector::TVector Whole;
  // This overload takes the whole column, so the vector ends up with 5 elements.
  EXPECT_EQ(T.CopyDataColumnToVector(2, &Whole), 0);
  EXPECT_EQ(Whole.NrOfElem(), 5);
  EXPECT_EQ(Whole.GetVal(5), 5.5);
  EXPECT_EQ(T.CopyDataRowToArray(9, V), -1);
  EXPECT_EQ(T.CopyDataRowToArray(1, V), 0);
  EXPECT_EQ(V, (NMX_nmxbase::TDoubleArray{1, 1.5}));
}

TEST(DataTableEdit, BlockCopiesIntoMatricesAndArrays) {
  TDataTable T;
  SetRows(T, {{1, 2, 3, 4, 5},
              {6, 7, 8, 9, 10},
              {11, 12, 13, 14, 15},
              {16, 17, 18, 19, 20},
              {21, 22, 23, 24, 25}});
  NMX_matrix::TMatrix M;
  M.Resize(4, 4);
  // The cases fit this argument order: first column, first row, last column, last row, then the
  // target column and row in the matrix. A reversed row range is refused, while a reversed column
  // range such as 5..2 is accepted.
  EXPECT_EQ(T.CopyDataToMatrix(&M, 1, 5, 1, 2, 1, 1), -3);  // a reversed row range
  EXPECT_EQ(T.CopyDataToMatrix(&M, 5, 1, 2, 1, 1, 1), 0);   // a reversed column range is fine
  EXPECT_EQ(M.GetVal(1, 1), 2.0);
  EXPECT_EQ(M.GetVal(4, 1), 5.0);
  EXPECT_EQ(T.CopyDataToMatrix(&M, 1, 1, 9, 1, 1, 1), -2);
  EXPECT_EQ(T.CopyDataToMatrix(&M, 1, 1, 1, 1, 5, 1), -4);
  EXPECT_EQ(T.CopyDataToMatrix(nullptr, 1, 1, 1, 1, 1, 1), -1);
  // The whole table goes to target (3,3) of a 4 by 4 matrix, so only a 2 by 2 corner lands there;
  // M(4,4) receives the table's (2,2), which is 7.
  EXPECT_EQ(T.CopyDataToMatrix(&M, 0, 0, 0, 0, 3, 3), 0);  // stops at the matrix's edge
  EXPECT_EQ(M.GetVal(4, 4), 7.0);

  NMX_nmxbase::TInt2DArray A(2, NMX_nmxbase::TIntArray(2, -1));
  // The outer index is the column. Column 2, rows 2 and 3 (7 and 12) fill A[1]; column 3 would go
  // to A[2], which does not exist, and is dropped.
  EXPECT_EQ(T.CopyDataToArray(A, 2, 2, 3, 3, 1, 0), 0);
  EXPECT_EQ(A, (NMX_nmxbase::TInt2DArray{{-1, -1}, {7, 12}}));
  EXPECT_EQ(T.CopyDataToArray(A, 0, 0, 0, 0, 0, 2), -4);
  NMX_nmxbase::TInt2DArray NoRows(2);
  // The inner arrays have no rows to write into.
  EXPECT_EQ(T.CopyDataToArray(NoRows, 0, 0, 0, 0, 0, 0), -1);

  NMX_nmxbase::TDouble2DArray D;
  // An empty outer array gives -1, while a non-empty one is resized to all 5 columns, so D[4][0]
  // is column 5, row 1.
  EXPECT_EQ(T.DuplicateDataAsArray(D), -1);
  D.resize(1);
  EXPECT_EQ(T.DuplicateDataAsArray(D), 0);
  ASSERT_EQ(D.size(), 5u);
  EXPECT_EQ(D[4][0], 5.0);
}

// --- copies in ---------------------------------------------------------------------------------

TEST(DataTableEdit, CopiesIntoTheTableNotifyPerValueOrOnce) {
  TDataTable T;
  T.Resize(3, 3);
  EventLog Log(T);
  // The fourth value has no row and is ignored. There is one C notification per value written.
  EXPECT_EQ(T.CopyDataColumnFromArray(2, {1, 2, 3, 4}), 0);
  EXPECT_EQ(Column(T, 2), "1,2,3");
  EXPECT_EQ(Log.Calls, "CCC");
  EXPECT_EQ(T.CopyDataRowFromArray(4, {1}), -1);

  Log.Calls.clear();
  NMX_vector::TIntVector V;
  V.Resize(4);
  V.FillSerial(7, 1);  // 7, 8, 9, 10
  // Elements 0..2 of the vector run along row 2 from column 2, so 7 and 8 fit and the rest falls
  // off. The log has only one C.
  EXPECT_EQ(T.CopyDataFromVector(&V, 0, 0, 2, 2, false), 0);
  EXPECT_EQ(Row(T, 2), "0,7,8");
  EXPECT_EQ(Log.Calls, "C");
  EXPECT_EQ(T.CopyDataFromVector(&V, 4, 3, 1, 1, true), 0);  // reversed: 3..4
  EXPECT_EQ(Column(T, 1), "9,10,0");
  // The error codes: -4 when the last index is past the 4 elements, -5 for column 4 of 3, and -1
  // for a null vector.
  EXPECT_EQ(T.CopyDataFromVector(&V, 0, 5, 1, 1, true), -4);
  EXPECT_EQ(T.CopyDataFromVector(&V, 0, 0, 4, 1, true), -5);
  EXPECT_EQ(T.CopyDataFromVector(static_cast<NMX_vector::TVector*>(nullptr), 0, 0, 1, 1, true), -1);

  EXPECT_EQ(T.CopyDataFromArray(NMX_nmxbase::TIntArray{5, 6}, 0, 0, 3, 3, true), 0);
  EXPECT_EQ(T.Elem(3, 3), 5.0);  // the second value falls off the table
  EXPECT_EQ(T.CopyDataFromArray(NMX_nmxbase::TDoubleArray{}, 0, 0, 1, 1, true), -1);
  // Index 1 does not exist in a one-element array.
  EXPECT_EQ(T.CopyDataFromArray(NMX_nmxbase::TDoubleArray{1}, 0, 1, 1, 1, true), -4);

  const NMX_nmxbase::TDouble2DArray Src = {{1, 2}, {3, 4}, {5}};  // ragged
  EXPECT_EQ(T.CopyDataFromArray(Src, 1, 0, 2, 1, 2, 2), 0);
  EXPECT_EQ(T.Elem(2, 2), 3.0);
  EXPECT_EQ(T.Elem(3, 3), 5.0);                              // [2][1] is missing: skipped
  EXPECT_EQ(T.CopyDataFromArray(Src, 1, 1, 0, 0, 1, 1), 0);  // reversed: nothing
  // The three cases place a start or a target beyond the source or the table, and each gives its
  // own code.
  EXPECT_EQ(T.CopyDataFromArray(Src, 0, 0, 3, 0, 1, 1), -2);
  EXPECT_EQ(T.CopyDataFromArray(Src, 0, 0, 0, 2, 1, 1), -3);
  EXPECT_EQ(T.CopyDataFromArray(Src, 0, 0, 0, 0, 1, 4), -5);
}

TEST(DataTableEdit, CopyFromTheOwnMatrixReadsTheBlockFirst) {
  TDataTable T;
  SetRows(T, {{1, 2, 3, 4}});
  // Columns 1..3 of row 1 are copied to column 2. Because the block is read before anything is
  // written, the result is 1,1,2,3. Copying cell by cell would repeat the first value and give
  // 1,1,1,1.
  EXPECT_EQ(T.CopyDataToMatrix(&T.NumericData(), 1, 1, 3, 1, 2, 1), 0);
  EXPECT_EQ(Row(T, 1), "1,1,2,3");

  SetRows(T, {{1, 2, 3}, {4, 5, 6}});
  EXPECT_EQ(T.CopyDataFromMatrix(&T.NumericData(), 1, 1, 2, 2, 2, 1), 0);
  EXPECT_EQ(Row(T, 1), "1,1,2");
  EXPECT_EQ(Row(T, 2), "4,4,5");
  EXPECT_EQ(T.CopyDataFromMatrix(&T.NumericData(), 0, 0, 0, 0, 4, 1), -1);
  EXPECT_EQ(T.CopyDataFromMatrix(nullptr, 0, 0, 0, 0, 1, 1), -2);

  T.SetCellState(2, 2, 128);
  T.SetCellState(3, 1, 4);
  EventLog Log(T);
  // Mask 132 is 128 + 4, and each marked cell shares one of those bits, so both are filled. A
  // single C notification covers both.
  EXPECT_EQ(T.FillMarkedCells(-1, 132), 2);
  EXPECT_EQ(Log.Calls, "C");
  EXPECT_EQ(T.Elem(2, 2), -1.0);
  // No state has bit 1, so nothing is filled or announced.
  EXPECT_EQ(T.FillMarkedCells(-1, 1), 0);
  EXPECT_EQ(Log.Calls, "C");
}

// --- serialising -------------------------------------------------------------------------------

TEST(DataTableEdit, SerializeStacksTheColumns) {
  TDataTable T;
  NamedRows(T, {{1, 4}, {2, 5}, {3, 6}});
  T.SetColName(1, "weight");
  T.SetColName(2, "a very long name");
  T.SetMScaleType(2, dt::stRatio);
  T.SetCellState(2, 3, 2);
  // 2 columns of 3 rows become 6 stacked rows in four columns: a nominal column label, the column
  // index, the row index and the value. The row names, attributes and data states repeat block by
  // block, and the headers' states are 0.
  T.Serialize(true, true);
  ASSERT_EQ(T.NrOfColumns(), 4);
  ASSERT_EQ(T.NrOfRows(), 6);
  EXPECT_EQ(ColNames(T), "(column) (col. index) (row index) (data)");
  EXPECT_EQ(Column(T, 1), "1,1,1,2,2,2");
  EXPECT_EQ(Column(T, 2), "1,1,1,2,2,2");
  EXPECT_EQ(Column(T, 3), "1,2,3,1,2,3");
  EXPECT_EQ(Column(T, 4), "1,2,3,4,5,6");
  EXPECT_EQ(RowNames(T), "a b c a b c");
  EXPECT_EQ(T.RowAttrib(6), 30);
  EXPECT_EQ(States(T, 4), "1,2,3,0,0,2");
  EXPECT_EQ(States(T, 1), "0,0,0,0,0,0");
  EXPECT_EQ(T.MScaleType(1), dt::stNominal);
  EXPECT_EQ(T.MScaleType(4), dt::stRatio);
  EXPECT_EQ(T.ElemNominal(1, 1), "1:weight");
  // The label is the column index, a colon and the name, cut to 10 characters in all.
  EXPECT_EQ(T.ElemNominal(1, 4), "2:a very l");

  TDataTable P;
  SetRows(P, {{1, 2}});
  // Without the two header flags, only the data column remains, holding 1 and 2 from the single
  // row.
  P.Serialize(false, false);
  EXPECT_EQ(ColNames(P), "(data)");
  EXPECT_EQ(Column(P, 1), "1,2");

  // One nominal column keeps its labels; the headers are announced once each.
  TDataTable N;
  N.Resize(1, 3);
  N.SetMScaleType(1, dt::stNominal);
  const char* Colours[3] = {"red", "green", "red"};
  for (int r = 1; r <= 3; ++r) N.SetElemNominal(1, r, Colours[r - 1]);
  EventLog Log(N);
  N.Serialize(false, false);
  EXPECT_EQ(Log.Calls, "NAXS");  // the dimensions stay, so no OnResize
  EXPECT_EQ(N.MScaleType(1), dt::stNominal);
  EXPECT_EQ(N.ElemNominal(1, 2), "green");
  EXPECT_EQ(N.ElemNominal(1, 3), "red");
}

}  // namespace
