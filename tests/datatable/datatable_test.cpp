/*
 * Tests the data table class: how it is built and resized, how cells are read and written under
 * each measurement scale, how nominal identifier slots work, names and attributes, cell-state
 * bits, checksums, copying between tables, borrowed matrices and the sort and progress hooks. Each
 * test builds its own tables, often filling them row by row with SetRows. An EventLog attached to
 * a table records the notifications the table fires as one string. A test therefore pins down both
 * the state that results and the order of the notifications. RegistersDiffering compares two
 * 64-character checksum texts as eight chunks of 8 characters.
 */
#include "nmx/datatable/datatable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "datatable/table_builders.h"
#include "nmx/base/errors.h"
#include "nmx/matrix/matrix.h"
#include "nmx/platform/exceptions.h"

namespace {

using NMX_datatable::ENMXDataTableError;
using NMX_datatable::TDataTable;
using NMX_datatable::TMScaleType;
using NMX_matrix::TMatrix;
using NMX_nmxbase::TLogicOp;
namespace dt = NMX_datatable;
using nmx_test::EventLog;
using nmx_test::Joined;
using nmx_test::SetRows;

// The number of the 8-digit registers in which two checksum texts differ.
int RegistersDiffering(const std::string& A, const std::string& B) {
  int N = 0;
  // Each comparison yields 0 or 1, so N counts the differing chunks at offsets 0, 8, …, 56. The
  // result runs from 0 to 8; texts that differ only at offset 27 give 1. Both texts must reach
  // offset 56, or compare throws out_of_range.
  for (std::size_t i = 0; i < 64; i += 8) N += A.compare(i, 8, B, i, 8) != 0;
  return N;
}

// --- construction and dimensions ---------------------------------------------------------------

TEST(DataTable, NewTableIsOneIntervalCellWithDefaultNames) {
  TDataTable T;
  EXPECT_EQ(T.ClassName(), "TDataTable");
  EXPECT_EQ(T.NrOfColumns(), 1);
  EXPECT_EQ(T.NrOfRows(), 1);
  EXPECT_EQ(T.NumericData().NrOfColumns(), 1);
  EXPECT_EQ(T.NumericData().NrOfRows(), 1);
  // Indices are 1-based and given column first, then row, as in every call in these tests.
  EXPECT_EQ(T.Elem(1, 1), 0.0);
  EXPECT_EQ(T.ColName(1), "C-1");
  EXPECT_EQ(T.RowName(1), "R-1");
  EXPECT_EQ(T.ColAttrib(1), 0);
  EXPECT_EQ(T.RowAttrib(1), 0);
  EXPECT_EQ(T.CellState(1, 1), 0);
  EXPECT_EQ(T.MScaleType(1), dt::stInterval);
  EXPECT_EQ(T.CountNominalIDs(1), 0);
  EXPECT_TRUE(T.Comment().empty());
  EXPECT_FALSE(T.ExtMatAssigned());
  // MScaleTypeNames is indexed by the scale enumerators, as the scale test below also does.
  EXPECT_EQ(dt::MScaleTypeNames[dt::stOrdinal], "Ordinal");
}

TEST(DataTable, AnOwnerDeletesItsTable) {
  auto Owner = std::make_unique<NMX_platform::TComponent>();
  // Handing an owner to the constructor registers the table as component 0 of that owner, so the
  // test never deletes T itself.
  auto* T = new TDataTable(Owner.get());
  EXPECT_EQ(Owner->ComponentCount(), 1);
  EXPECT_EQ(Owner->Components(0), T);
  Owner.reset();  // frees the table and its matrix; the sanitizer build checks for leaks
}

TEST(DataTable, GrowingKeepsTheOverlapAndNamesTheNewLines) {
  TDataTable T;
  // SetRows takes rows: {1, 2} is row 1, which puts 2 at column 2, row 1 and 4 at column 2, row 2.
  SetRows(T, {{1, 2}, {3, 4}});
  T.SetColName(2, "weight");
  T.SetRowName(2, "second");
  T.SetColAttrib(2, 7);
  T.SetRowAttrib(1, -3);
  T.SetMScaleType(1, dt::stRatio);
  T.SetCellState(2, 2, 64);
  EventLog Log(T);
  // Resize takes columns, then rows, and the log shows old columns, old rows, new columns, new
  // rows. Cells, names, attributes, scales and states in the old 2 × 2 overlap survive, and new
  // lines get defaults.
  T.Resize(3, 4);
  EXPECT_EQ(Log.Calls, "R(2,2,3,4)");
  EXPECT_EQ(T.NrOfColumns(), 3);
  EXPECT_EQ(T.NrOfRows(), 4);
  EXPECT_EQ(T.NumericData().NrOfColumns(), 3);
  EXPECT_EQ(T.NumericData().NrOfRows(), 4);
  EXPECT_EQ(T.Elem(2, 2), 4.0);
  EXPECT_EQ(T.Elem(3, 4), 0.0);
  EXPECT_EQ(T.ColName(2), "weight");
  EXPECT_EQ(T.ColName(3), "C-3");
  EXPECT_EQ(T.RowName(2), "second");
  EXPECT_EQ(T.RowName(3), "R-3");
  EXPECT_EQ(T.RowName(4), "R-4");
  EXPECT_EQ(T.ColAttrib(2), 7);
  EXPECT_EQ(T.RowAttrib(1), -3);
  EXPECT_EQ(T.RowAttrib(4), 0);
  EXPECT_EQ(T.MScaleType(1), dt::stRatio);
  EXPECT_EQ(T.MScaleType(3), dt::stInterval);
  EXPECT_EQ(T.CellState(2, 2), 64);
  EXPECT_EQ(T.CellState(2, 3), 0);
  EXPECT_EQ(T.CellState(3, 2), 0);

  Log.Calls.clear();
  // Resizing to the current dimensions fires nothing.
  T.Resize(3, 4);
  EXPECT_EQ(Log.Calls, "");
  T.Resize(12, 1);  // shrinking the rows and growing the columns at once
  EXPECT_EQ(T.ColName(12), "C-12");
  // Row 2, which held state 64, is gone, while row 1 keeps its value 2 in column 2.
  EXPECT_EQ(T.CellState(2, 1), 0);
  EXPECT_EQ(T.Elem(2, 1), 2.0);
}

TEST(DataTable, ChangesOfTheMatrixReachTheTableAfterEveryResize) {
  TDataTable T;
  EventLog Log(T);
  T.Resize(2, 3);
  T.NumericData().SetVal(1, 1, 5.0);
  T.SetNrCols(4);
  T.NumericData().SetVal(4, 1, 5.0);
  T.SetNrRows(1);
  T.NumericData().SetVal(4, 1, 6.0);
  // Each resize is logged as R and is followed by a C for the matrix write after it. The table is
  // still hooked to its matrix after every change of size, including SetNrCols and SetNrRows.
  EXPECT_EQ(Log.Calls, "R(1,1,2,3)CR(2,3,4,3)CR(4,3,4,1)C");
  // The state array holds one byte per cell: 4 columns × 1 row = 4.
  EXPECT_EQ(T.CellStates().size(), 4u);
}

TEST(DataTable, ImpossibleDimensionsRaiseAndLeaveTheTableAlone) {
  TDataTable T;
  SetRows(T, {{1, 2}, {3, 4}});
  EventLog Log(T);
  for (const auto& [Nc, Nr] : std::vector<std::pair<int, int>>{{-1, 2}, {2, -1}, {-1, -1}}) {
    SCOPED_TRACE(std::to_string(Nc) + " x " + std::to_string(Nr));
    // A negative count on either axis raises before anything changes, so no R is logged and the 2
    // × 2 contents stay.
    EXPECT_THROW(T.Resize(Nc, Nr), NMX_nmxbase::ENMXError);
    EXPECT_EQ(T.NrOfColumns(), 2);
    EXPECT_EQ(T.NrOfRows(), 2);
    EXPECT_EQ(T.NumericData().NrOfColumns(), 2);
    EXPECT_EQ(T.Elem(2, 2), 4.0);
  }
  EXPECT_EQ(Log.Calls, "");
  T.NumericData().SetVal(1, 1, 9.0);  // still routed to the table
  EXPECT_EQ(Log.Calls, "C");
}

TEST(DataTable, ATableMayHaveNoRowsOrNoColumns) {
  TDataTable T;
  SetRows(T, {{1, 2}, {3, 4}});
  T.SetCellState(2, 2, 64);
  T.Resize(2, 0);
  EXPECT_EQ(T.NrOfRows(), 0);
  EXPECT_TRUE(T.CellStates().empty());
  EXPECT_EQ(T.NumericData().NrOfRows(), 1);  // a matrix keeps a cell, zeroed, outside the table
  EXPECT_EQ(T.Elem(1, 1), 0.0);
  int Lo = 0, Hi = 0;
  // With zero rows, normalising a 0..0 range yields 0, and the range is left with Lo above Hi. A
  // bounded request such as 2..5 yields -1.
  EXPECT_EQ(T.MakeValidRowRange(Lo, Hi), 0);
  EXPECT_GT(Lo, Hi);  // an empty range
  Lo = 2, Hi = 5;
  EXPECT_EQ(T.MakeValidRowRange(Lo, Hi), -1);
  EXPECT_GT(Lo, Hi);
  T.SetElem(1, 1, 5.0);  // nothing there
  // Values do not come back after passing through zero rows: the grown cells all read 0.
  T.Resize(2, 2);
  for (int c = 1; c <= 2; ++c) {
    for (int r = 1; r <= 2; ++r) EXPECT_EQ(T.Elem(c, r), 0.0) << c << ", " << r;
  }
  TDataTable Empty;
  Empty.Resize(0, 3);
  // Clone takes over the 0 × 3 shape of an empty table.
  T.Clone(&Empty);
  EXPECT_EQ(T.NrOfColumns(), 0);
  EXPECT_EQ(T.NrOfRows(), 3);
  T.CopyFrom(&Empty, 1, 1, 1, 1, 1, 1);  // nothing to copy
}

TEST(DataTable, MemoryExhaustionWhileResizingIsReported) {
  TDataTable T;
  T.SetName("Big");
  try {
    // Asking for int-max × int-max cells raises the table's own error type, with the component
    // name in its text. The 1 × 1 table stays as it was.
    T.Resize(std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
    FAIL() << "no exception";
  } catch (const ENMXDataTableError& E) {
    EXPECT_EQ(std::string(E.what()), "Component \"Big\": not enough memory on heap");
  }
  EXPECT_EQ(T.NrOfColumns(), 1);
  EXPECT_EQ(T.NumericData().NrOfColumns(), 1);
}

// --- cells -------------------------------------------------------------------------------------

TEST(DataTable, ElemRoundsCategoricalColumnsOnly) {
  // Each case gives a scale, the value written and the value Elem should return for it.
  struct Case {
    TMScaleType Scale;
    double Stored, Read;
  };
  // Nominal and ordinal reads round halves to the even neighbour: 2.5 gives 2, 3.5 gives 4, 2.6
  // gives 3. The other scales return the value unchanged. EXPECT_EQ treats -0.0 and 0.0 as equal,
  // so the sign of the -0.5 case is not checked.
  const Case Cases[] = {
      {dt::stNominal, 2.5, 2.0},   {dt::stNominal, 3.5, 4.0},  {dt::stOrdinal, -0.5, -0.0},
      {dt::stOrdinal, 2.6, 3.0},   {dt::stInterval, 2.5, 2.5}, {dt::stRatio, 3.5, 3.5},
      {dt::stUnknown, 1.25, 1.25},
  };
  TDataTable T;
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(dt::MScaleTypeNames[C.Scale]) + " " + std::to_string(C.Stored));
    T.SetMScaleType(1, C.Scale);
    T.SetElem(1, 1, C.Stored);
    EXPECT_EQ(T.Elem(1, 1), C.Read);
    // Rounding happens only on reading; the matrix keeps the value as written.
    EXPECT_EQ(T.NumericData().GetVal(1, 1), C.Stored);
  }
}

TEST(DataTable, WritesInsideNotifyTwiceAndOutsideNotAtAll) {
  TDataTable T;
  T.Resize(2, 2);
  EventLog Log(T);
  T.SetElem(2, 1, 1.5);
  // One SetElem inside the table logs two change notifications.
  EXPECT_EQ(Log.Calls, "CC");
  Log.Calls.clear();
  // On a 2 × 2 table, column or row 0 or 3 lies outside. Every setter ignores such a cell without
  // firing, and every getter returns 0, false or empty text for it.
  for (const auto& [c, r] : std::vector<std::pair<int, int>>{{0, 1}, {3, 1}, {1, 0}, {1, 3}}) {
    SCOPED_TRACE(std::to_string(c) + "," + std::to_string(r));
    T.SetElem(c, r, 9.0);
    T.SetCellState(c, r, 1);
    T.SetIsEmpty(c, r, true);
    T.SetIsImputed(c, r, true);
    T.SetElemNominal(c, r, "x");
    EXPECT_EQ(T.Elem(c, r), 0.0);
    EXPECT_EQ(T.CellState(c, r), 0);
    EXPECT_FALSE(T.IsNumber(c, r));
    EXPECT_TRUE(T.ElemNominal(c, r).Empty());
  }
  T.SetColName(3, "x");
  T.SetRowAttrib(0, 1);
  T.SetMScaleType(3, dt::stNominal);
  T.SetNominalID(3, 0, "x");
  EXPECT_EQ(Log.Calls, "");
  // The scale of a column that does not exist reads as stUnknown, not as the interval default.
  EXPECT_EQ(T.MScaleType(3), dt::stUnknown);
  EXPECT_TRUE(T.ColName(0).Empty());
}

TEST(DataTable, CellStateBitsAndTheirNotifications) {
  TDataTable T;
  EventLog Log(T);
  // SetCellState fires nothing when the byte is already stored.
  T.SetCellState(1, 1, 0);  // the byte already stored
  EXPECT_EQ(Log.Calls, "");
  // SetIsEmpty fires C even when nothing changes, and adds an X before it when the byte does
  // change.
  T.SetIsEmpty(1, 1, false);  // no change of the byte, OnChange all the same
  EXPECT_EQ(Log.Calls, "C");
  Log.Calls.clear();
  T.SetIsEmpty(1, 1, true);
  EXPECT_EQ(Log.Calls, "XC");
  EXPECT_TRUE(T.IsEmpty(1, 1));
  EXPECT_FALSE(T.IsNumber(1, 1));
  T.SetIsImputed(1, 1, true);
  // The empty flag is bit 2 and the imputed flag is bit 32: 2 + 32 = 34.
  EXPECT_EQ(T.CellState(1, 1), 2 + 32);
  T.SetIsEmpty(1, 1, false);
  EXPECT_TRUE(T.IsNumber(1, 1));
  EXPECT_TRUE(T.IsImputed(1, 1));
  // Bit 1 also keeps a cell from being a number, while bits 4, 8, 16, 64 and 128 leave it one, as
  // the next two settings show.
  T.SetCellState(1, 1, 1 + 128);
  EXPECT_FALSE(T.IsNumber(1, 1));
  EXPECT_FALSE(T.IsEmpty(1, 1));
  T.SetCellState(1, 1, 4 + 8 + 16 + 64 + 128);
  EXPECT_TRUE(T.IsNumber(1, 1));
}

// --- nominal identifiers -----------------------------------------------------------------------

TEST(DataTable, NominalValuesTakeSlotsIgnoringCaseAndCutToTenCharacters) {
  TDataTable T;
  T.Resize(1, 4);
  T.SetMScaleType(1, dt::stNominal);
  EventLog Log(T);
  // Lookups ignore case and compare only the first ten characters. "abc" reuses slot 0 of "ABC",
  // and both twelve-character texts land in slot 1 as "twelve-cha". Each write still fires one C.
  T.SetElemNominal(1, 1, "ABC");
  T.SetElemNominal(1, 2, "abc");
  T.SetElemNominal(1, 3, "twelve-chars");
  T.SetElemNominal(1, 4, "TWELVE-CHAZZ");  // the same first ten characters
  EXPECT_EQ(Log.Calls, "CCCC");
  EXPECT_EQ(T.Elem(1, 1), 0.0);
  EXPECT_EQ(T.Elem(1, 2), 0.0);
  EXPECT_EQ(T.Elem(1, 3), 1.0);
  EXPECT_EQ(T.Elem(1, 4), 1.0);
  // A reused slot keeps the spelling it was first stored with.
  EXPECT_EQ(T.ElemNominal(1, 2), "ABC");
  EXPECT_EQ(T.NominalID(1, 1), "twelve-cha");
  EXPECT_EQ(T.CountNominalIDs(1), 2);
  // With the last argument false, the lookup matches exact text only. With true, it ignores case
  // and cuts the probe to ten characters, so "TWELVE-CHARS+" finds slot 1. An empty probe never
  // matches.
  EXPECT_EQ(T.OrdinalOfNominalID(1, "abc", false), -1);
  EXPECT_EQ(T.OrdinalOfNominalID(1, "ABC", false), 0);
  EXPECT_EQ(T.OrdinalOfNominalID(1, "TWELVE-CHARS+", true), 1);
  EXPECT_EQ(T.OrdinalOfNominalID(1, "", true), -1);
  // On a non-categorical scale the identifiers cannot be read or found, though they are kept: the
  // test further down reads one again after switching scales back.
  T.SetMScaleType(1, dt::stRatio);
  EXPECT_EQ(T.OrdinalOfNominalID(1, "ABC", false), -1);
  EXPECT_TRUE(T.NominalID(1, 0).Empty());
  EXPECT_TRUE(T.ElemNominal(1, 1).Empty());
}

TEST(DataTable, TheHundredAndFiftySecondIdentifierDoesNotFit) {
  TDataTable T;
  T.SetMScaleType(1, dt::stNominal);
  // This writes "v0" to "v150" into one cell, filling slots 0 to 150, so the cell ends up holding
  // the last index, 150.
  for (int k = 0; k <= 150; ++k) {
    std::string ID = std::to_string(k);
    ID.insert(ID.begin(), 'v');
    T.SetElemNominal(1, 1, ID);
  }
  EXPECT_EQ(T.Elem(1, 1), 150.0);
  EXPECT_EQ(T.CountNominalIDs(1), 151);
  const std::string Before = T.CRCofNamesAndAttributes();
  EventLog Log(T);
  try {
    T.SetElemNominal(1, 1, "one more");
    FAIL() << "no exception";
  } catch (const ENMXDataTableError& E) {
    EXPECT_EQ(std::string(E.what()), "Component \"\": number of available nominal values exceeded");
  }
  // Once full, AddNominalID returns -1 for new text but still finds existing text regardless of
  // case. The failed attempts fire nothing and change neither the cell nor the names checksum.
  EXPECT_EQ(T.AddNominalID(1, "one more"), -1);
  EXPECT_EQ(T.AddNominalID(1, "V7"), 7);  // a known one is still found
  EXPECT_EQ(Log.Calls, "");
  EXPECT_EQ(T.Elem(1, 1), 150.0);
  EXPECT_EQ(T.CRCofNamesAndAttributes(), Before);
}

TEST(DataTable, NominalReadsOfValuesThatAreNoSlot) {
  struct Case {
    double Stored;
    std::string Read;
  };
  // Values that name no slot: 150.4 rounds to 150, the last slot index, and its empty slot reads
  // as empty text. 200 and -1 lie outside 0..150 and read as their number. NaN and minus infinity
  // read as shown.
  const Case Cases[] = {
      {200.0, "200"},       {150.4, ""},           {-1.0, "-1"},
      {1e20, "1000000000"}, {std::nan(""), "NAN"}, {-INFINITY, "-INF"},
  };
  TDataTable T;
  T.SetMScaleType(1, dt::stOrdinal);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Stored);
    T.SetElem(1, 1, C.Stored);
    EXPECT_EQ(T.ElemNominal(1, 1), C.Read);
  }
}

TEST(DataTable, AddNominalIdMakesTheColumnNominal) {
  TDataTable T;
  EventLog Log(T);
  // Adding to an interval column switches it to nominal and returns the new slot.
  EXPECT_EQ(T.AddNominalID(1, "red"), 0);
  EXPECT_EQ(T.MScaleType(1), dt::stNominal);
  EXPECT_EQ(T.AddNominalID(1, "green"), 1);
  // "RED" finds slot 0 of "red" without firing, which is why the log has one S per new identifier
  // only. Column 2 does not exist, so that call gives -1.
  EXPECT_EQ(T.AddNominalID(1, "RED"), 0);
  EXPECT_EQ(T.AddNominalID(2, "blue"), -1);
  EXPECT_EQ(Log.Calls, "SS");
}

TEST(DataTable, SetNominalIdStoresTextOnlyInCategoricalColumns) {
  TDataTable T;
  EventLog Log(T);
  // Slot indices run from 0 to 150. Each call with a valid column and slot fires S, whether or not
  // text is stored, so 151 and -1 fire nothing. Counting the scale changes and ClearNominalIDs(1)
  // gives eight S.
  T.SetNominalID(1, 3, "x");  // interval: not stored, but the indices were valid
  EXPECT_EQ(T.CountNominalIDs(1), 0);
  T.SetMScaleType(1, dt::stOrdinal);
  T.SetNominalID(1, 3, "x");
  T.SetNominalID(1, 150, "y");
  T.SetNominalID(1, 151, "z");
  T.SetNominalID(1, -1, "z");
  EXPECT_EQ(T.CountNominalIDs(1), 2);
  T.SetMScaleType(1, dt::stRatio);
  T.SetNominalID(1, 3, "");  // an empty identifier frees its slot on any scale
  T.SetMScaleType(1, dt::stOrdinal);
  EXPECT_EQ(T.NominalID(1, 150), "y");
  EXPECT_TRUE(T.NominalID(1, 3).Empty());
  T.ClearNominalIDs(1);
  T.ClearNominalIDs(2);
  EXPECT_EQ(T.CountNominalIDs(1), 0);
  EXPECT_EQ(Log.Calls, "SSSSSSSS");
}

// --- names, attributes, comment ----------------------------------------------------------------

TEST(DataTable, NamesAreCutToFiftyCharacters) {
  TDataTable T;
  T.Resize(2, 2);
  EventLog Log(T);
  // Setting the 60-character name keeps its first 50 characters and fires N, as does the row name.
  T.SetColName(1, std::string(60, 'n'));
  T.SetRowName(2, "abc");
  EXPECT_EQ(Log.Calls, "NN");
  EXPECT_EQ(T.ColName(1), std::string(50, 'n'));
  EXPECT_EQ(T.MaxColNameLength(), 50);
  // The longest row name is 3, shared by "abc" and the default names such as "R-1".
  EXPECT_EQ(T.MaxRowNameLength(), 3);
}

TEST(DataTable, AttributesWholeAndMasked) {
  TDataTable T;
  T.Resize(3, 2);
  EventLog Log(T);
  T.SetColAttributes(0x0F0F);
  T.SetColAttrib(2, -1);
  // A mask replaces only the masked bits with those of the value. Column 1: (0x0F0F with its low
  // byte cleared) | 0xF0 = 0x0FF0. Column 2 holds -1 and becomes 0xFFFFFFF0.
  T.SetColAttributes(0x00F0, 0x00FF);
  EXPECT_EQ(T.ColAttrib(1), 0x0FF0);
  EXPECT_EQ(T.ColAttrib(2), static_cast<std::int32_t>(0xFFFFFFF0u));
  T.SetRowAttributes(5);
  // Only bit 31 is taken from -1, so row 2 keeps its 5 and gains the sign bit: 0x80000005.
  T.SetRowAttributes(-1, 0x80000000u);  // the sign bit alone
  EXPECT_EQ(T.RowAttrib(2), static_cast<std::int32_t>(0x80000005u));
  EXPECT_EQ(Log.Calls, "AAAAA");
}

TEST(DataTable, CommentLosesItsControlCharacters) {
  TDataTable T;
  EventLog Log(T);
  // Carriage return, line feed, tab and the 0x7F character are all removed, and setting the
  // comment fires S.
  T.SetComment("line 1\r\nline\t2\x7f");
  EXPECT_EQ(T.Comment(), "line 1line2");
  EXPECT_EQ(Log.Calls, "S");
}

// --- cell states over the table ----------------------------------------------------------------

TEST(DataTable, LogicOpsCombineStatesInTheRangeOnly) {
  struct Case {
    int Op;
    std::uint8_t Mask, Result;
  };
  // Every cell starts at 0b0110'0101 = 101.
  const Case Cases[] = {
      {NMX_nmxbase::loAnd, 64, 64},
      {NMX_nmxbase::loOr, 2, 103},
      {NMX_nmxbase::loXor, 5, 96},
      {NMX_nmxbase::loAndNot, 64, 37},
      {NMX_nmxbase::loOrNot, 254, 101},
      {NMX_nmxbase::loXorNot, 254, 100},
      {6, 255, 101},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Op);
    TDataTable T;
    T.Resize(3, 3);
    T.SetAllCellStates(101);
    EventLog Log(T);
    // Cells 2..3 × 2..3 are combined with the mask and the rest keep 101; each call fires one X.
    // For example, Xor 5 gives 101 ^ 5 = 96, OrNot 254 gives 101 | 1 = 101, and XorNot 254 gives
    // 101 ^ 1 = 100. The value 6 is outside the listed operations and leaves 101.
    T.SetCellStates(2, 2, 3, 3, C.Mask, static_cast<TLogicOp>(C.Op));
    EXPECT_EQ(Log.Calls, "X");
    EXPECT_EQ(T.CellState(2, 2), C.Result);
    EXPECT_EQ(T.CellState(3, 3), C.Result);
    EXPECT_EQ(T.CellState(1, 2), 101);
    EXPECT_EQ(T.CellState(2, 1), 101);
  }
}

TEST(DataTable, WholeTableStateOperations) {
  TDataTable T;
  T.Resize(2, 1);
  T.SetCellState(1, 1, 64 + 1);
  T.SetCellState(2, 1, 128 + 32);
  EventLog Log(T);
  // Swaps bits 64 and 128 in every cell: 65 becomes 129 and 160 becomes 96.
  T.ExchangeMarkings();
  EXPECT_EQ(T.CellState(1, 1), 128 + 1);
  EXPECT_EQ(T.CellState(2, 1), 64 + 32);
  // XORs every cell with the given mask: 129 ^ 3 = 130 and 96 ^ 3 = 99.
  T.InvertCellStates(3);
  EXPECT_EQ(T.CellState(1, 1), 128 + 2);
  // Clears bits 64 and 128: 130 becomes 2 and 99 becomes 35. Each of the four whole-table
  // operations fires one X.
  T.UnmarkAllCells();
  EXPECT_EQ(T.CellState(1, 1), 2);
  EXPECT_EQ(T.CellState(2, 1), 32 + 3);
  T.SetAllCellStates(8);
  EXPECT_EQ(T.CellState(2, 1), 8);
  EXPECT_EQ(Log.Calls, "XXXX");
}

TEST(DataTable, StateQueriesOverColumnsRowsAndRanges) {
  TDataTable T;
  T.Resize(3, 3);
  T.SetCellState(2, 3, 32);
  // A cell matches when it shares any bit with the mask, so 33 finds the 32 bit. Columns or rows
  // outside the table simply answer false.
  EXPECT_TRUE(T.IfColHasCellState(2, 32 + 1));
  EXPECT_FALSE(T.IfColHasCellState(2, 64));
  EXPECT_FALSE(T.IfColHasCellState(1, 32));
  EXPECT_FALSE(T.IfColHasCellState(4, 255));
  EXPECT_TRUE(T.IfRowHasCellState(3, 32));
  EXPECT_FALSE(T.IfRowHasCellState(2, 32));
  EXPECT_FALSE(T.IfRowHasCellState(0, 255));
  // Arguments are first column, first row, last column, last row, as in SetCellStates. Bounds of 0
  // cover the whole table.
  EXPECT_TRUE(T.IfAnyCellHasCellState(0, 0, 0, 0, 32));
  // Columns 3..2 are exchanged to 2..3 and rows 9..3 to 3..9, clipped to 3..3, which contains cell
  // (2, 3). The next call's rows 1..2 miss row 3.
  EXPECT_TRUE(T.IfAnyCellHasCellState(3, 9, 2, 3, 32));  // clipped and exchanged
  EXPECT_FALSE(T.IfAnyCellHasCellState(1, 1, 3, 2, 32));

  TDataTable Other;
  Other.Resize(3, 2);
  // Copying states needs equal dimensions and a source; a 3 × 2 or missing source gives false and
  // copies nothing.
  EXPECT_FALSE(T.CopyCellStatesFrom(&Other));
  EXPECT_FALSE(T.CopyCellStatesFrom(nullptr));
  Other.Resize(3, 3);
  EventLog Log(Other);
  EXPECT_TRUE(Other.CopyCellStatesFrom(&T));
  EXPECT_EQ(Log.Calls, "X");
  EXPECT_EQ(Other.CellState(2, 3), 32);
}

TEST(DataTable, RangesAreNormalisedWithTheirTwoResultRules) {
  struct Case {
    int Lo, Hi, WantLo, WantHi, ColResult, RowResult;
  };
  // On a 10 × 10 table, 0..0 means the whole range and counts as success. Exchanged bounds count
  // as success for columns but as -1 for rows. Any clipped bound gives -1 on both axes.
  const Case Cases[] = {
      {0, 0, 1, 10, 0, 0},  {5, 2, 2, 5, 0, -1},    {2, 5, 2, 5, 0, 0},
      {0, 4, 1, 4, -1, -1}, {3, 12, 3, 10, -1, -1}, {12, -3, 1, 10, -1, -1},
  };
  TDataTable T;
  T.Resize(10, 10);
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Lo) + ".." + std::to_string(C.Hi));
    int Lo = C.Lo, Hi = C.Hi;
    EXPECT_EQ(T.MakeValidColRange(Lo, Hi), C.ColResult);
    EXPECT_EQ(Lo, C.WantLo);
    EXPECT_EQ(Hi, C.WantHi);
    Lo = C.Lo;
    Hi = C.Hi;
    EXPECT_EQ(T.MakeValidRowRange(Lo, Hi), C.RowResult);
    EXPECT_EQ(Lo, C.WantLo);
    EXPECT_EQ(Hi, C.WantHi);
  }
}

// --- checksums ---------------------------------------------------------------------------------

TEST(DataTable, CellStateChecksumFollowsDimensionsAndOneByteOneRegister) {
  TDataTable A, B;
  A.Resize(3, 5);
  B.Resize(3, 5);
  B.SetCellState(2, 2, 7);
  // The checksum depends only on the current bytes, so setting and clearing a state leaves it
  // unchanged.
  B.SetCellState(2, 2, 0);
  const std::string Zero = A.CRCofCellStates();
  EXPECT_EQ(Zero.size(), 64u);
  EXPECT_EQ(Zero.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  EXPECT_EQ(B.CRCofCellStates(), Zero);
  // A 5 × 3 shape has the same 15 zero bytes as 3 × 5, yet a different checksum, so the dimensions
  // enter it.
  B.Resize(5, 3);
  EXPECT_NE(B.CRCofCellStates(), Zero);

  A.SetCellState(2, 3, 1);  // row 3 feeds register 3
  const std::string One = A.CRCofCellStates();
  EXPECT_EQ(RegistersDiffering(One, Zero), 1);
  // One byte in row 3 changes just the chunk at offset 24.
  EXPECT_NE(One.compare(24, 8, Zero, 24, 8), 0);
}

TEST(DataTable, NamesChecksumSeesEveryPartOfTheSetup) {
  TDataTable T;
  T.Resize(3, 2);
  const std::string Base = T.CRCofNamesAndAttributes();
  EXPECT_EQ(Base.size(), 64u);
  struct Case {
    const char* What;
    void (*Change)(TDataTable&);
  };
  // Capture-free lambdas convert to the plain function pointer Change. Each case changes one part
  // of a fresh 3 × 2 table, and each must move the checksum. Column attribute 257 counts because
  // its low byte is 1.
  const Case Cases[] = {
      {"comment", [](TDataTable& X) { X.SetComment("c"); }},
      {"column name", [](TDataTable& X) { X.SetColName(3, "C-4"); }},
      {"row name", [](TDataTable& X) { X.SetRowName(1, "x"); }},
      {"column attribute", [](TDataTable& X) { X.SetColAttrib(2, 256 + 1); }},
      {"row attribute", [](TDataTable& X) { X.SetRowAttrib(2, 9); }},
      {"scale", [](TDataTable& X) { X.SetMScaleType(1, dt::stRatio); }},
      {"identifier", [](TDataTable& X) { X.AddNominalID(3, "id"); }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    TDataTable X;
    X.Resize(3, 2);
    C.Change(X);
    EXPECT_NE(X.CRCofNamesAndAttributes(), Base);
  }
  // Only the low byte of an attribute counts: 256 reads like 0.
  T.SetColAttrib(1, 256);
  EXPECT_EQ(T.CRCofNamesAndAttributes(), Base);
}

// --- whole-table operations --------------------------------------------------------------------

TEST(DataTable, ClearResetsEverythingButTheDimensions) {
  TDataTable T;
  SetRows(T, {{1, 2}, {3, 4}});
  T.SetColName(1, "a");
  T.SetRowName(2, "b");
  T.SetColAttrib(1, 3);
  T.SetRowAttrib(1, 3);
  T.AddNominalID(2, "x");
  T.SetCellState(1, 1, 9);
  T.SetComment("note");
  EventLog Log(T);
  T.Clear();
  // Clear keeps the dimensions and fires, in order, C, N, A, X and S while resetting values,
  // names, attributes, states and the comment.
  EXPECT_EQ(Log.Calls, "CNAXS");
  EXPECT_EQ(T.NrOfColumns(), 2);
  EXPECT_EQ(T.Elem(2, 2), 0.0);
  EXPECT_EQ(T.ColName(1), "C-1");
  EXPECT_EQ(T.RowName(2), "R-2");
  EXPECT_EQ(T.ColAttrib(1), 0);
  EXPECT_EQ(T.RowAttrib(1), 0);
  EXPECT_EQ(T.MScaleType(2), dt::stInterval);
  EXPECT_EQ(T.CountNominalIDs(2), 0);
  EXPECT_EQ(T.CellState(1, 1), 0);
  EXPECT_TRUE(T.Comment().empty());
}

// A 2 × 3 source: column 1 nominal with identifiers, column 2 interval holding identifiers
// that only a nominal reading would show.
void BuildSource(TDataTable& S) {
  // Column 1 holds 0, 1.5, 2.5 and column 2 holds 1.5, 2.5, -7. Read as nominal, column 1 gives 0,
  // 2, 2 by rounding halves to even, so rows 2 and 3 both name slot 2, "hi".
  SetRows(S, {{0, 1.5}, {1.5, 2.5}, {2.5, -7}});
  S.SetMScaleType(1, dt::stNominal);
  S.SetNominalID(1, 0, "lo");
  S.SetNominalID(1, 2, "hi");
  // The identifier goes in while column 2 is nominal. Switching back to interval leaves it stored
  // but unreadable.
  S.SetMScaleType(2, dt::stNominal);
  S.SetNominalID(2, 5, "hidden");
  S.SetMScaleType(2, dt::stInterval);
  S.SetColName(2, "mass");
  S.SetRowName(3, "third");
  S.SetColAttrib(1, 4);
  S.SetRowAttrib(2, 8);
  S.SetCellState(2, 3, 2);
  S.SetComment("source");
}

TEST(DataTable, CloneCopiesTheModelAndNotifiesInItsOrder) {
  TDataTable S, T;
  BuildSource(S);
  EventLog Log(T);
  T.Clone(&S);
  // Clone logs the resize both before and after copying the content. Values arrive as the source
  // reads them, so the stored 1.5 and 2.5 of column 1 both become 2 in T's matrix. The identifier
  // of the interval column is not copied.
  EXPECT_EQ(Log.Calls, "R(1,1,2,3)CXSNAR(1,1,2,3)");
  EXPECT_EQ(T.Elem(1, 2), 2.0);  // 1.5 arrives rounded
  EXPECT_EQ(T.NumericData().GetVal(1, 3), 2.0);
  EXPECT_EQ(T.Elem(2, 2), 2.5);
  EXPECT_EQ(T.NominalID(1, 2), "hi");
  EXPECT_EQ(T.ElemNominal(1, 3), "hi");
  T.SetMScaleType(2, dt::stNominal);
  EXPECT_TRUE(T.NominalID(2, 5).Empty());  // not readable in the source, not copied
  EXPECT_EQ(T.ColName(2), "mass");
  EXPECT_EQ(T.RowName(3), "third");
  EXPECT_EQ(T.ColAttrib(1), 4);
  EXPECT_EQ(T.RowAttrib(2), 8);
  EXPECT_EQ(T.CellState(2, 3), 2);
  EXPECT_EQ(T.Comment(), "source");

  Log.Calls.clear();
  T.CopyContentsFrom(&S);
  // CopyContentsFrom skips the first resize but still fires the closing R, here with unchanged
  // dimensions. Cloning from nothing fires nothing.
  EXPECT_EQ(Log.Calls, "CXSNAR(2,3,2,3)");
  T.Clone(nullptr);
  EXPECT_EQ(Log.Calls, "CXSNAR(2,3,2,3)");
}

TEST(DataTable, AssignCopiesEverythingSilentlyAndKeepsTheRouting) {
  TDataTable S, T;
  BuildSource(S);
  int SourceChanges = 0;
  S.OnChange = [&SourceChanges](NMX_platform::TObject*) { ++SourceChanges; };
  // Assign fires nothing on either table and copies values unrounded. It also copies the OnChange
  // handler, and the equal checksums show that names, attributes and states match.
  T.Assign(&S);
  EXPECT_EQ(SourceChanges, 0);
  EXPECT_EQ(T.NrOfColumns(), 2);
  EXPECT_EQ(T.NrOfRows(), 3);
  EXPECT_EQ(T.NumericData().GetVal(1, 2), 1.5);  // values as stored, not rounded
  EXPECT_EQ(T.CRCofNamesAndAttributes(), S.CRCofNamesAndAttributes());
  EXPECT_EQ(T.CRCofCellStates(), S.CRCofCellStates());
  EXPECT_EQ(T.NumericData().CRCofData(), S.NumericData().CRCofData());
  EXPECT_FALSE(T.OnChangeSetup);
  ASSERT_TRUE(T.OnChange);
  // T's matrix still reports to T, whose OnChange is now the source's handler.
  T.NumericData().SetVal(1, 1, 3.0);
  EXPECT_EQ(SourceChanges, 1);
  EXPECT_EQ(S.Elem(1, 1), 0.0);

  TMatrix M;
  // Assigning between a table and a bare matrix raises a conversion error in both directions.
  EXPECT_THROW(T.Assign(&M), NMX_platform::EConvertError);
  EXPECT_THROW(M.Assign(&S), NMX_platform::EConvertError);
}

TEST(DataTable, CopyFromMovesValuesAndStatesOfABlock) {
  TDataTable S, T;
  BuildSource(S);
  T.Resize(3, 3);
  EventLog Log(T);
  // Bounds 0 mean 1, reversed ones are exchanged: source block [1..2] × [2..3] to [2, 1].
  T.CopyFrom(&S, 2, 3, 0, 2, 2, 1);
  EXPECT_EQ(Log.Calls, "CX");
  EXPECT_EQ(T.Elem(2, 1), 2.0);  // source nominal 1.5, read rounded
  EXPECT_EQ(T.Elem(3, 1), 2.5);
  EXPECT_EQ(T.Elem(3, 2), -7.0);
  EXPECT_EQ(T.CellState(3, 2), 2);
  EXPECT_EQ(T.Elem(1, 1), 0.0);
  EXPECT_EQ(T.ColName(3), "C-3");                                  // names are not copied
  // A destination column of int max puts nothing inside, yet this still fires C and X, as the
  // final log shows. A missing source fires nothing.
  T.CopyFrom(&S, 1, 1, 2, 3, std::numeric_limits<int>::max(), 1);  // nothing lands inside
  EXPECT_EQ(T.Elem(3, 2), -7.0);
  T.CopyFrom(nullptr, 1, 1, 1, 1, 1, 1);
  EXPECT_EQ(Log.Calls, "CXCX");
}

TEST(DataTable, CopyFromWithinOneTableReadsBeforeItWrites) {
  TDataTable T;
  SetRows(T, {{1, 2, 3, 4}});
  T.SetCellState(1, 1, 1);
  // Columns 1..3 of row 1 go to columns 2..4. Reading everything first gives 1, 1, 2, 3; copying
  // cell by cell would spread the 1 across the row. State 1 moves with its value to column 2.
  T.CopyFrom(&T, 1, 1, 3, 1, 2, 1);  // shift right by one, overlapping
  EXPECT_EQ(T.Elem(1, 1), 1.0);
  EXPECT_EQ(T.Elem(2, 1), 1.0);
  EXPECT_EQ(T.Elem(3, 1), 2.0);
  EXPECT_EQ(T.Elem(4, 1), 3.0);
  EXPECT_EQ(T.CellState(2, 1), 1);
  EXPECT_EQ(T.CellState(3, 1), 0);
}

TEST(DataTable, CopyColumnFromResults) {
  struct Case {
    bool Source;
    int SrcCol, DestCol, Result;
  };
  // The results are: -4 for no source, -1 for a source column beyond 2, -2 for destination column
  // 4 of a 3-column table or for columns 0, 0, and -3 for the one copy that goes through. Only
  // that copy fires anything.
  const Case Cases[] = {
      {false, 1, 1, -4}, {true, 3, 1, -1}, {true, 1, 4, -2}, {true, 0, 0, -2}, {true, 2, 3, -3},
  };
  TDataTable S;
  BuildSource(S);
  S.Resize(2, 5);
  S.SetElem(2, 5, 42.0);
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::to_string(C.SrcCol) + " -> " + std::to_string(C.DestCol));
    TDataTable T;
    T.Resize(3, 7);
    EventLog Log(T);
    const std::string Before = T.CRCofNamesAndAttributes();
    EXPECT_EQ(T.CopyColumnFrom(C.Source ? &S : nullptr, C.SrcCol, C.DestCol), C.Result);
    if (C.Result != -3) {
      EXPECT_EQ(Log.Calls, "");
      EXPECT_EQ(T.CRCofNamesAndAttributes(), Before);
      continue;
    }
    // The copy brings the column name, values and states for source rows 1..5. Rows 6..7 of the
    // 7-row destination stay 0, and row names are not copied.
    EXPECT_EQ(Log.Calls, "CXSNA");
    EXPECT_EQ(T.ColName(3), "mass");
    EXPECT_EQ(T.Elem(3, 2), 2.5);
    EXPECT_EQ(T.CellState(3, 3), 2);
    EXPECT_EQ(T.Elem(3, 5), 42.0);
    EXPECT_EQ(T.Elem(3, 6), 0.0);
    EXPECT_EQ(T.RowName(3), "R-3");
  }
}

// --- a borrowed matrix -------------------------------------------------------------------------

TEST(DataTable, ABorrowedMatrixServesTheTableAndOutlivesIt) {
  TMatrix M;
  M.Resize(2, 3);
  M.SetVal(2, 3, 8.0);
  // The table replaces this handler with its own, so this handler is never reached while the table
  // holds the matrix.
  M.OnChange = [](NMX_platform::TObject*) { FAIL() << "replaced by the table's handler"; };
  {
    TDataTable T;
    T.SetMScaleType(1, dt::stNominal);
    T.AddNominalID(1, "kept");
    EventLog Log(T);
    T.AssignAnotherDataMatrix(&M);
    // Borrowing resizes the table to the matrix's 2 × 3 and then fires the full content set.
    // Scales return to interval, but stored identifiers stay and become readable once the column
    // is nominal again.
    EXPECT_EQ(Log.Calls, "R(1,1,2,3)R(1,1,2,3)CSNAX");
    EXPECT_TRUE(T.ExtMatAssigned());
    EXPECT_EQ(&T.NumericData(), &M);
    EXPECT_EQ(T.NrOfColumns(), 2);
    EXPECT_EQ(T.RowName(3), "R-3");
    EXPECT_EQ(T.Elem(2, 3), 8.0);
    EXPECT_EQ(T.MScaleType(1), dt::stInterval);
    T.SetMScaleType(1, dt::stNominal);
    EXPECT_EQ(T.NominalID(1, 0), "kept");
    Log.Calls.clear();
    // A write straight into the borrowed matrix reaches the table as C, and table writes land in
    // the matrix.
    M.SetVal(1, 1, 2.0);
    EXPECT_EQ(Log.Calls, "C");
    T.SetElem(1, 2, 4.0);
    EXPECT_EQ(M.GetVal(1, 2), 4.0);
  }
  // The destroyed table unhooks both handlers of the matrix it borrowed and leaves the data it
  // wrote.
  EXPECT_FALSE(M.OnChange);
  EXPECT_FALSE(M.OnSortExchange);
  EXPECT_EQ(M.GetVal(1, 2), 4.0);
  M.SetVal(1, 1, 3.0);  // nothing calls into the table that is gone
}

TEST(DataTable, ReplacingABorrowedMatrixGivesTheOldOneBackUntouched) {
  TMatrix First, Second;
  First.Resize(3, 3);
  First.SetVal(3, 3, 1.0);
  Second.Resize(2, 2);
  TDataTable T;
  T.AssignAnotherDataMatrix(&First);
  EventLog Log(T);
  T.AssignAnotherDataMatrix(&Second);
  // The table takes Second's 2 × 2 shape. First keeps its size and values and loses the table's
  // handlers, so only the write to Second logs.
  EXPECT_EQ(Log.Calls, "R(3,3,2,2)R(3,3,2,2)CSNAX");
  EXPECT_EQ(First.NrOfColumns(), 3);
  EXPECT_EQ(First.GetVal(3, 3), 1.0);
  EXPECT_FALSE(First.OnChange);
  EXPECT_FALSE(First.OnSortExchange);
  Log.Calls.clear();
  First.SetVal(1, 1, 1.0);
  Second.SetVal(1, 1, 1.0);
  EXPECT_EQ(Log.Calls, "C");

  // Passing no matrix keeps the current one.
  T.AssignAnotherDataMatrix(nullptr);
  EXPECT_EQ(&T.NumericData(), &Second);
}

TEST(DataTable, HandingTheTableItsOwnMatrixKeepsItOwned) {
  TDataTable T;
  // The table's own matrix stays owned and hooked, so it is not treated as borrowed.
  T.AssignAnotherDataMatrix(&T.NumericData());
  EXPECT_FALSE(T.ExtMatAssigned());
  EventLog Log(T);
  T.NumericData().SetVal(1, 1, 1.0);
  EXPECT_EQ(Log.Calls, "C");
}  // the sanitizer build shows the matrix is freed exactly once

// --- sorting and progress hooks ----------------------------------------------------------------

TEST(DataTable, StatesFollowTheRowsTheMatrixSortExchanges) {
  TDataTable T;
  SetRows(T, {{3, 30}, {1, 10}, {2, 20}});
  T.SetCellState(2, 1, 5);  // row 1, whose key is 3
  T.SetRowName(1, "three");
  std::vector<std::string> Seen;
  T.OnSortExchange = [&](NMX_platform::TObject* S, std::uint8_t What, int I1, int I2, int F,
                         int L) {
    EXPECT_EQ(S, &T);
    Seen.push_back(std::to_string(What) + ":" + Joined({I1, I2, F, L}));
  };
  // Sorting by column 1 puts the row whose key is 3 last. Through the exchange hook, its state 5
  // follows it from row 1 to row 3.
  T.NumericData().SortRows(1, true, 1, 1, 2, 3);
  EXPECT_FALSE(Seen.empty());
  EXPECT_EQ(T.Elem(1, 3), 3.0);
  EXPECT_EQ(T.CellState(2, 3), 5);
  EXPECT_EQ(T.CellState(2, 1), 0);
  EXPECT_EQ(T.RowName(1), "three");  // names move only when a table sort asks for it

  Seen.clear();
  // The hook receives the table as sender even though no sender was passed. With row 9 outside the
  // 3 rows, the exchange is reported but moves no state.
  T.ExchangeDuringSort(nullptr, 1, 1, 9, 1, 3);  // an index outside: nothing moves
  EXPECT_EQ(T.CellState(2, 3), 5);
  EXPECT_EQ(Seen, std::vector<std::string>{"1:1,9,1,3"});
}

TEST(DataTable, PercDoneNamesTheTable) {
  TDataTable T;
  int Got = -1;
  T.OnPercentDone = [&](NMX_platform::TObject* S, int P) {
    EXPECT_EQ(S, &T);
    Got = P;
  };
  TMatrix Other;
  // The table forwards the progress value but names itself, not the matrix passed in, as the
  // sender.
  T.PercDone(&Other, 42);
  EXPECT_EQ(Got, 42);
}

}  // namespace
