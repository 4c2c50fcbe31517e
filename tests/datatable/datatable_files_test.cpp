// The data table's files: ASC, CSV and XML round trips, the readers' handling of what other
// programs write and of corrupt input, and the division of a table into files.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "datatable/table_builders.h"
#include "nmx/base/tags.h"
#include "nmx/datatable/datatable.h"
#include "nmx/platform/exceptions.h"
#include "nmx/platform/random.h"
#include "support/failing_streams.h"
#include "support/temp_file.h"

namespace {

namespace dt = NMX_datatable;
using dt::TDataTable;
using nmx_test::EventLog;
using nmx_test::TempFile;

// NaN never equals itself, so checks on these cells go through SameBits or std::isnan rather than
// ==.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// --- a table that has everything the files carry -----------------------------------------------

// Five columns of four rows: names with quotes, commas, blanks, markup characters, a '%' and
// a TAB; attributes beyond 16 bits and negative; an interval column of awkward doubles, a
// nominal column, an ordinal one whose slots are not in order of use, and a ratio column
// whose cells carry every kind of state.
void FillRich(TDataTable& T) {
  // Resize takes columns first, then rows, as all the setters take (column, row), both counted
  // from 1.
  T.Resize(5, 4);
  T.SetComment("a <comment> & \"quotes\", 'too' 100%");
  // The empty last name, the leading blank and the "%41" test the writers' quoting and escaping: a
  // name that looks like an escape must come back exactly as written.
  const char* ColNames[] = {"plain", "with \"quotes\"", "comma, and blank", " <&> %41", ""};
  const char* RowNames[] = {"r1", "r 2", "x\"y", "tab\there"};
  // INT32_MIN, INT32_MAX and values past 16 bits make any narrowing of attributes show up as a
  // changed CRCofNamesAndAttributes.
  const std::int32_t ColAtt[] = {0, -7, 70000, INT32_MIN, 65536};
  const std::int32_t RowAtt[] = {1, -1, 65536, INT32_MAX};
  for (int c = 1; c <= 5; ++c) {
    T.SetColName(c, ColNames[c - 1]);
    T.SetColAttrib(c, ColAtt[c - 1]);
  }
  for (int r = 1; r <= 4; ++r) {
    T.SetRowName(r, RowNames[r - 1]);
    T.SetRowAttrib(r, RowAtt[r - 1]);
  }
  // -0.0 differs from 0.0 only in its sign bit, which SameBits catches through memcmp; 1e-310 is
  // subnormal and the last value needs all 16 to 17 significant digits to come back exactly.
  const double Interval[] = {0.1, -0.0, 1e-310, 9.876543210987654e299};
  for (int r = 1; r <= 4; ++r) T.SetElem(1, r, Interval[r - 1]);
  // 5e-324 is the smallest positive subnormal double, so a writer that loses precision turns it
  // into 0 or rounds it away.
  const double Odd[] = {kNaN, kInf, -kInf, 5e-324};
  for (int r = 1; r <= 4; ++r) T.SetElem(2, r, Odd[r - 1]);
  T.SetMScaleType(2, dt::stRatio);

  T.SetMScaleType(3, dt::stNominal);
  const char* Species[] = {"setosa", "Versicolor", "a&b \"c\"", "setosa"};
  for (int r = 1; r <= 4; ++r) T.SetElemNominal(3, r, Species[r - 1]);
  // Slot 10 is defined but no cell uses it, so the XML round trip can show that unused identifiers
  // are kept.
  T.SetNominalID(3, 10, "unused");

  T.SetMScaleType(4, dt::stOrdinal);
  // Slots are given in the order 2, 0, 1 while the grades rank low, mid, high, so a reader that
  // renumbers slots by order of appearance changes the stored values.
  T.SetNominalID(4, 2, "low");
  T.SetNominalID(4, 0, "mid");
  T.SetNominalID(4, 1, "high");
  const char* Grades[] = {"low", "high", "mid", "low"};
  // SetElemNominal stores the slot of the named identifier, so "low" puts 2.0 into the cell and
  // "high" puts 1.0.
  for (int r = 1; r <= 4; ++r) T.SetElemNominal(4, r, Grades[r - 1]);

  T.SetMScaleType(5, dt::stRatio);
  const double Ratio[] = {1.5, 2.0, 2.5, 1e300};
  for (int r = 1; r <= 4; ++r) T.SetElem(5, r, Ratio[r - 1]);
  // Render and PlainState read bit 2 as empty and bit 1 as not a number; the other bits are marks
  // that only XML keeps, since ASC and CSV are compared through PlainState alone.
  T.SetCellState(5, 1, 32);        // imputed
  T.SetCellState(5, 2, 64 | 128);  // both marks
  T.SetCellState(5, 3, 1 | 4);     // not a number, a free mark
  T.SetCellState(5, 4, 2);         // empty
  T.SetCellState(3, 2, 2);         // an empty nominal cell
}

bool SameBits(double A, double B) {
  // memcmp compares the exact bit patterns, so 0.0 and -0.0 differ; the isnan branch lets any two
  // NaNs match whatever their payload bits.
  return std::memcmp(&A, &B, sizeof A) == 0 || (std::isnan(A) && std::isnan(B));
}

// The state that a file carrying only "empty" and "not a number" gives back for a cell.
std::uint8_t PlainState(const TDataTable& T, int c, int r) {
  // Empty wins over not a number: a cell with state 1|2 gives 2.
  const std::uint8_t S = T.CellState(c, r);
  if (S & 2u) return 2;
  // A NaN value counts as not a number even with no state bit set, e.g. cell (2, 1) holds kNaN and
  // gives 1 whatever SetElem did to its state.
  if ((S & 1u) || std::isnan(T.NumericData().GetVal(c, r))) return 1;
  return 0;
}

// Every value bit for bit (NaN matching NaN), as NumericData holds it.
void ExpectSameValues(const TDataTable& Got, const TDataTable& Want) {
  // ASSERT_* in a void helper returns only from the helper, so the cell loop below is skipped on a
  // size mismatch but the test goes on.
  ASSERT_EQ(Got.NrOfColumns(), Want.NrOfColumns());
  ASSERT_EQ(Got.NrOfRows(), Want.NrOfRows());
  for (int c = 1; c <= Want.NrOfColumns(); ++c) {
    for (int r = 1; r <= Want.NrOfRows(); ++r) {
      // NumericData holds the raw stored doubles, so even empty and nominal cells are compared by
      // their values.
      const double G = Got.NumericData().GetVal(c, r), W = Want.NumericData().GetVal(c, r);
      EXPECT_TRUE(SameBits(G, W)) << "cell [" << c << ", " << r << "]: " << G << " vs " << W;
    }
  }
}

// A cell as the tests write expected tables: "_" empty, "?" not a number, 'id' for a nominal
// or ordinal cell, else the shortest text of the value.
std::string Render(const TDataTable& T, int c, int r) {
  // The empty bit is checked before the not-a-number bit, matching PlainState, so a cell with both
  // renders "_".
  if (T.CellState(c, r) & 2u) return "_";
  if (T.CellState(c, r) & 1u) return "?";
  if (T.MScaleType(c) == dt::stNominal || T.MScaleType(c) == dt::stOrdinal) {
    std::string Quoted = "'";
    // Nominal and ordinal cells render their identifier in single quotes, so a word "1" can never
    // be mistaken for the number 1.
    Quoted.append(T.ElemNominal(c, r).View());
    return Quoted += '\'';
  }
  char Buf[32];
  // std::to_chars with no format gives the shortest text that reads back to the same double, e.g.
  // 300.0 gives "300", 0.1 gives "0.1" and -infinity gives "-inf".
  const auto Res = std::to_chars(Buf, Buf + sizeof Buf, T.Elem(c, r));
  return std::string(Buf, Res.ptr);
}

using TRows = std::vector<std::vector<std::string>>;

TRows RenderRows(const TDataTable& T) {
  // Rows are the outer vector and columns the inner one, so Out[r - 1][c - 1] is cell (c, r) as
  // the test tables are written.
  TRows Out;
  for (int r = 1; r <= T.NrOfRows(); ++r) {
    Out.emplace_back();
    for (int c = 1; c <= T.NrOfColumns(); ++c) Out.back().push_back(Render(T, c, r));
  }
  return Out;
}

// The rows as a format that carries only "empty" and "not a number" gives them back.
TRows PlainRows(const TDataTable& T) {
  // Cells with plain state 0 keep their full rendering, including a nominal 'id'; only empty and
  // not-a-number cells are overwritten below.
  TRows Out = RenderRows(T);
  for (int r = 1; r <= T.NrOfRows(); ++r) {
    for (int c = 1; c <= T.NrOfColumns(); ++c) {
      const std::uint8_t S = PlainState(T, c, r);
      // A nonzero state replaces the rendering, so a nominal cell with a NaN slot or a ratio cell
      // with extra marks both reduce to "?" or "_".
      if (S != 0) {
        Out[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)].assign(
            1, S == 2 ? '_' : '?');
      }
    }
  }
  return Out;
}

std::vector<std::string> ColNames(const TDataTable& T) {
  std::vector<std::string> Out;
  for (int c = 1; c <= T.NrOfColumns(); ++c) Out.push_back(T.ColName(c).Str());
  return Out;
}

// Everything a reader may change, to show that a failed read changed nothing.
struct TSnapshot {
  // The two CRCs stand for all names, attributes and cell states, and Cells covers the values as
  // rendered, so == here compares every part a reader can touch.
  explicit TSnapshot(const TDataTable& T)
      : Cols(T.NrOfColumns()),
        Rows(T.NrOfRows()),
        Names(T.CRCofNamesAndAttributes()),
        States(T.CRCofCellStates()),
        Cells(RenderRows(T)) {}
  // The defaulted == compares the members in declaration order, so a changed size, CRC or rendered
  // cell all make snapshots unequal.
  bool operator==(const TSnapshot&) const = default;
  int Cols, Rows;
  std::string Names, States;
  TRows Cells;
};

// Runs Read on a table full of content and expects Status from it, with the table and its
// handlers untouched: a reader that fails changes nothing and fires nothing.
void ExpectRefused(const std::function<int(TDataTable&)>& Read, int Status) {
  TDataTable T;
  // A full table is used so that a reader that clears, resizes or partly fills the table before
  // failing shows a difference.
  FillRich(T);
  const TSnapshot Before(T);
  // The log is attached after the snapshot is taken, so only handler calls made by Read are
  // recorded, and an empty Calls string means none fired.
  EventLog Log(T);
  EXPECT_EQ(Read(T), Status);
  EXPECT_EQ(TSnapshot(T), Before);
  EXPECT_EQ(Log.Calls, "");
}

// --- ASC ---------------------------------------------------------------------------------------

TEST(DataTableFilesAsc, ExportWritesTheDocumentedLines) {
  TDataTable T;
  // SetRows gives default names: columns C-1, C-2 and rows R-1, R-2, as the expected text shows.
  nmx_test::SetRows(T, {{1.5, -2}, {0.1, 3}});
  T.SetComment("two cols");
  T.SetColName(2, "b \"q\"");
  T.SetRowAttrib(2, -4);
  T.SetCellState(2, 2, 2);
  std::ostringstream Out;
  // Precision 2 writes two decimals, e.g. 1.5 as "1.50" and 0.1 as "0.10"; the empty cell is
  // written "###" and the quotes in the name as %22.
  T.ExportAsASC(Out, 2);
  // Each row line carries its attribute, its quoted name and then the values; the fourth flag is
  // FALSE because no column is nominal yet, so no variable section is written.
  EXPECT_EQ(Out.str(),
            "two cols\r\n2\t;nr. of columns\r\n2\t;nr. of rows\r\n"
            "TRUE TRUE TRUE FALSE\t;row attributes, column names, row names, nominal "
            "variables\r\n"
            "\"C-1\" \"b %22q%22\"\r\n"
            "0 \"R-1\" 1.50 -2.00\r\n"
            "-4 \"R-2\" 0.10 ###\r\n");
  // A nominal column brings the variable section, one line per column: scale, attribute,
  // identifiers.
  T.SetMScaleType(1, dt::stNominal);
  T.SetNominalID(1, 3, "a b");
  std::ostringstream Nominal;
  // Precision -1 gives the shortest text, so 1.5 and -2 are written without trailing zeros. The
  // nominal line reads as: scale, column attribute 0, count 1, then slot 3 with its identifier;
  // the interval column has attribute 0 and no identifiers.
  T.ExportAsASC(Nominal, -1);
  EXPECT_NE(Nominal.str().find("TRUE TRUE TRUE TRUE\t"), std::string::npos);
  EXPECT_NE(Nominal.str().find("\r\nNominal 0 1 3 \"a b\"\r\nInterval 0 0\r\n0 \"R-1\" 1.5 -2\r\n"),
            std::string::npos);
}

TEST(DataTableFilesAsc, RoundTripKeepsWhatTheFormatCarries) {
  TDataTable T, Back;
  FillRich(T);
  TempFile File("rich.asc");
  // The path overloads return 0 on success and negative statuses on failure.
  ASSERT_EQ(T.ExportAsASC(File.Path(), -1), 0);
  ASSERT_EQ(Back.ImportASC(File.Path()), 0);
  // Names, attributes, scales, identifiers (used or not) and the comment.
  EXPECT_EQ(Back.CRCofNamesAndAttributes(), T.CRCofNamesAndAttributes());
  EXPECT_EQ(Back.Comment(), T.Comment());
  for (int c = 1; c <= 5; ++c) {
    for (int r = 1; r <= 4; ++r) {
      SCOPED_TRACE("cell " + std::to_string(c) + ", " + std::to_string(r));
      // ASC carries "empty" (###) and "not a number" (NAN); a number cell keeps its bits.
      const std::uint8_t Want = PlainState(T, c, r);
      EXPECT_EQ(Back.CellState(c, r), Want);
      if (Want == 0) {
        // A number cell keeps its bits, so -0.0, the subnormals and the 17-digit value survive the
        // text form.
        EXPECT_TRUE(SameBits(Back.NumericData().GetVal(c, r), T.NumericData().GetVal(c, r)));
      } else {
        EXPECT_TRUE(std::isnan(Back.NumericData().GetVal(c, r)));
      }
    }
  }
  // Quotes and '&' inside an identifier survive; the ordinal cell (4, 2) gives back the identifier
  // of its slot, not the slot number.
  EXPECT_EQ(Back.ElemNominal(3, 3), "a&b \"c\"");
  EXPECT_EQ(Back.ElemNominal(4, 2), "high");
}

TEST(DataTableFilesAsc, PrecisionGivesDecimalsOrTheShortestText) {
  TDataTable T;
  nmx_test::SetRows(T, {{2.0 / 3.0, 1e-7, 12345.5}});
  // An ordinal cell holds a slot number, and SetVal writes slot 2 into it straight through
  // NumericData.
  T.SetMScaleType(3, dt::stOrdinal);  // slots are written exactly whatever the precision
  T.NumericData().SetVal(3, 1, 2.0);
  // The row text starts after `"R-1" ` (6 characters from At), and size - At - 8 also drops the
  // closing CR LF, leaving only the values.
  const auto Row = [&T](int Precision) {
    std::ostringstream Out;
    T.ExportAsASC(Out, Precision);
    const std::string Text = Out.str();
    const std::size_t At = Text.rfind("\"R-1\" ");
    return Text.substr(At + 6, Text.size() - At - 8);
  };
  // With 3 decimals 2/3 gives 0.667 and 1e-7 gives 0.000; precision 0 rounds 2/3 up to 1. The
  // ordinal slot stays "2" throughout.
  EXPECT_EQ(Row(3), "0.667 0.000 2");
  EXPECT_EQ(Row(0), "1 0 2");
  EXPECT_EQ(Row(-1), "0.6666666666666666 1e-07 2");
  // Any negative precision behaves like -1.
  EXPECT_EQ(Row(-5), Row(-1));
}

TEST(DataTableFilesAsc, CustomTextsFollowTheirRows) {
  TDataTable T, Back;
  nmx_test::SetRows(T, {{1}, {2}, {3}});
  TempFile File("cust.asc");
  // The second text list is shorter than the first; on reading back it is padded with empty texts
  // to three entries, one per row.
  const NMX_nmxbase::TStr2DArray Cust = {{"a b", "", "\"q\" 5%"}, {"x"}};
  ASSERT_EQ(T.ExportAsASC(File.Path(), -1, Cust), 0);
  NMX_nmxbase::TStr2DArray Read;
  ASSERT_EQ(Back.ImportASC(File.Path(), Read), 0);
  EXPECT_EQ(Read, (NMX_nmxbase::TStr2DArray{{"a b", "", "\"q\" 5%"}, {"x", "", ""}}));
  ExpectSameValues(Back, T);
  // The plain reader passes over them.
  ASSERT_EQ(Back.ImportASC(File.Path()), 0);
  ExpectSameValues(Back, T);
}

TEST(DataTableFilesAsc, ReadsFilesOfOtherWritersAndShapes) {
  struct Case {
    const char* Name;
    std::string Text;
    std::vector<std::string> Names;
    TRows Cells;
  };
  // The cases cover LF-only files and a missing last line end, three flags instead of four,
  // unquoted names, a row whose values run onto the next line, zero rows, zero columns, and a '%'
  // not followed by two hex digits, which is kept as written.
  const Case Cases[] = {
      {"the matrix writer's form, LF, no last line end",
       "m\n2\t;c\n2\t;r\nFALSE FALSE FALSE FALSE\t;f\n1 2\n3 ###",
       {"C-1", "C-2"},
       {{"1", "2"}, {"3", "_"}}},
      {"three flags, bare names, values across lines",
       "m\r\n2\r\n1\r\nTRUE TRUE TRUE\r\nx \"y z\"\r\n7 r1 NAN\r\n-inf\r\n",
       {"x", "y z"},
       {{"?", "-inf"}}},
      {"no rows", "m\n2\n0\nFALSE TRUE FALSE FALSE\n\"a\" \"b\"\n", {"a", "b"}, {}},
      {"no columns", "m\n0\n2\nTRUE FALSE FALSE FALSE\n1\n2\n", {}, {{}, {}}},
      {"percent that escapes nothing",
       "m\n1\n1\nFALSE TRUE FALSE FALSE\n\"50% %zz\"\n1\n",
       {"50% %zz"},
       {{"1"}}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TDataTable T;
    std::istringstream In(C.Text);
    // Each case starts from a fresh table and must read with status 0, whatever line ends or shape
    // the text has.
    ASSERT_EQ(T.ImportASC(In), 0);
    EXPECT_EQ(T.Comment(), "m");
    EXPECT_EQ(ColNames(T), C.Names);
    EXPECT_EQ(RenderRows(T), C.Cells);
  }
}

TEST(DataTableFilesAsc, CorruptFilesGiveTheirStatusAndLeaveTheTable) {
  // Head declares two columns and two rows with all four flags TRUE, so a variable line for each
  // column must follow the names.
  const std::string Head = "c\n2\n2\nTRUE TRUE TRUE TRUE\n\"a\" \"b\"\n";
  // Scales holds one line per column: scale word, column attribute, identifier count, then slot
  // and identifier pairs.
  const std::string Scales = "Nominal 5 1 0 \"x\"\nInterval -5 0\n";
  struct Case {
    const char* Name;
    std::string Text;
    int Status;
  };
  // Errors in the header give small negative numbers, and later stages give the named statuses. A
  // billion rows backed by data lines fail as a bad value once the data runs out, while sizes with
  // nothing after the header are refused as too large.
  const Case Cases[] = {
      {"empty", "", -2},
      {"ends in the header", "c\n2\n", -2},
      {"column count", "c\nx\n2\nFALSE FALSE FALSE\n", -3},
      {"row count", "c\n2\n-1\nFALSE FALSE FALSE\n", -4},
      {"flags", "c\n2\n2\nTRUE maybe\n", -5},
      {"a value", Head + Scales + "1 \"r\" 0 abc\n2 \"s\" 1 2\n", dt::kAscBadValue},
      {"a quoted value", Head + Scales + "1 \"r\" 0 \"1\"\n2 \"s\" 1 2\n", dt::kAscBadValue},
      {"ends in the data", Head + Scales + "1 \"r\" 0 1\n2 \"s\" 1", dt::kAscBadValue},
      {"ends in the names", "c\n2\n2\nFALSE TRUE FALSE FALSE\n\"a\"", dt::kAscBadValue},
      {"unterminated name", Head + Scales + "1 \"r 0 1\n2 s 1 2\n", dt::kAscBadValue},
      {"row attribute", Head + Scales + "1.5 \"r\" 0 1\n2 \"s\" 1 2\n", dt::kAscBadRowAttrib},
      {"row attribute too large", Head + Scales + "3e9 \"r\" 0 1\n2 \"s\" 1 2\n",
       dt::kAscBadRowAttrib},
      {"scale word", Head + "Nominals 0 0\nInterval 0 0\n", dt::kAscBadScales},
      {"column attribute", Head + "Nominal x 0\nInterval 0 0\n", dt::kAscBadScales},
      {"identifier count", Head + "Nominal 0 152\nInterval 0 0\n", dt::kAscBadScales},
      {"slot", Head + "Nominal 0 1 151 \"x\"\nInterval 0 0\n", dt::kAscBadScales},
      {"variable section cut", Head + "Nominal 0 2 0 \"x\"", dt::kAscBadScales},
      {"claims a billion rows", "c\n1\n1000000000\nFALSE FALSE FALSE\n1\n2\n", dt::kAscBadValue},
      {"claims columns nothing backs", "c\n1000000000\n0\nFALSE FALSE FALSE\n", dt::kAscTooLarge},
      {"claims rows nothing backs", "c\n0\n1000000000\nFALSE FALSE FALSE\n", dt::kAscTooLarge},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ExpectRefused(
        [&C](TDataTable& T) {
          std::istringstream In(C.Text);
          return T.ImportASC(In);
        },
        C.Status);
  }
  TDataTable T;
  // A missing file, a directory and the clipboard each give their own status.
  EXPECT_EQ(T.ImportASC("/nonexistent/t.asc"), dt::kAscNoFile);
  EXPECT_EQ(T.ImportASC(std::filesystem::temp_directory_path().string()), -1);
  EXPECT_EQ(T.ImportASC(NMX_platform::Clipboard), dt::kAscNoClipboard);
  EXPECT_EQ(T.ReadFromASC(NMX_platform::Clipboard, 1, 1, true), dt::kAscNoClipboard);
  // After all the failed reads the default table still has its one column.
  EXPECT_EQ(T.NrOfColumns(), 1);
}

TEST(DataTableFilesAsc, ReadFromAscPlacesTheFileAndMapsIdentifiers) {
  TDataTable Src;
  // Column 1 is made nominal with slots 0 and 1, so its values 0 and 1 stand for "red" and "Blue".
  nmx_test::SetRows(Src, {{0, 7}, {1, 8}});
  Src.SetMScaleType(1, dt::stNominal);
  Src.SetNominalID(1, 0, "red");
  Src.SetNominalID(1, 1, "Blue");
  Src.SetColName(2, "seven");
  Src.SetRowAttrib(2, 99);
  std::ostringstream Text;
  Src.ExportAsASC(Text, -1);

  // The target already knows "blue" in slot 4 and has one free slot.
  TDataTable T;
  // The target's column 2 already has "blue" in slot 4, so the file's "Blue" must be matched to
  // that slot and "red" must get a new one.
  T.Resize(2, 2);
  T.SetColName(1, "keep");
  T.SetMScaleType(2, dt::stNominal);
  T.SetNominalID(2, 4, "blue");
  T.SetElemNominal(2, 1, "blue");
  EventLog Log(T);
  std::istringstream In(Text.str());
  // The file's top-left cell lands at column 2, row 2, which grows the 2 x 2 target to 3 x 3. The
  // log shows one resize from (2, 2) to (3, 3).
  ASSERT_EQ(T.ReadFromASC(In, 2, 2, /*ReplaceIDs=*/false), 0);
  EXPECT_EQ(Log.Calls, "CXSNAR(2,2,3,3)");
  EXPECT_EQ(T.NrOfColumns(), 3);
  EXPECT_EQ(T.NrOfRows(), 3);
  EXPECT_EQ(T.ColName(1), "keep");
  EXPECT_EQ(T.ColName(2), "C-1");  // the file's names come along
  EXPECT_EQ(T.ColName(3), "seven");
  // File row 2, which has attribute 99, becomes target row 3.
  EXPECT_EQ(T.RowAttrib(3), 99);
  // "Blue" is the column's "blue": identifiers match whatever their case.
  EXPECT_EQ(RenderRows(T),
            (TRows{{"0", "'blue'", "0"}, {"0", "'red'", "7"}, {"0", "'blue'", "8"}}));
  EXPECT_EQ(T.NominalID(2, 4), "blue");
  // "red" needs a slot in the target column and gets the lowest free one, 0, while "Blue" maps
  // onto slot 4, so cell (2, 3) holds 4.0.
  EXPECT_EQ(T.NominalID(2, 0), "red");  // the lowest free slot
  EXPECT_EQ(T.Elem(2, 3), 4.0);

  // With ReplaceIDs the column takes the file's identifiers and slots.
  std::istringstream Again(Text.str());
  // With ReplaceIDs the file's slots are taken over: "Blue" moves to slot 1, slot 4 is cleared and
  // cell (2, 3) holds 1.0.
  ASSERT_EQ(T.ReadFromASC(Again, 2, 2, true), 0);
  EXPECT_EQ(T.NominalID(2, 1), "Blue");
  EXPECT_EQ(T.NominalID(2, 4), "");
  EXPECT_EQ(T.Elem(2, 3), 1.0);

  // A column with no free slot refuses the file whole.
  TDataTable Full;
  Full.Resize(1, 1);
  // Slots 0 to MaxNominalID are all filled, so the file's "red" or "Blue" can find no slot in the
  // column.
  for (int k = 0; k <= dt::MaxNominalID; ++k) Full.AddNominalID(1, "id" + std::to_string(k));
  const TSnapshot Before(Full);
  std::istringstream Third(Text.str());
  EXPECT_EQ(Full.ReadFromASC(Third, 0, 0, false), dt::kAscNoFreeSlot);
  // The refusal comes before any cell is placed; the snapshot shows the table unchanged.
  EXPECT_EQ(TSnapshot(Full), Before);
}

// --- CSV ---------------------------------------------------------------------------------------

struct TCsvCase {
  const char* Name;
  std::string Text;
  // The delimiter is passed explicitly; no case has the reader guess it.
  dt::TCSVDelimiters Delimiter;
  bool ColHeaders;
  bool RowHeaders;
  std::vector<std::string> Names;
  TRows Cells;
};

TEST(DataTableFilesCsv, ReadsTheDialectsSpreadsheetsWrite) {
  using dt::csvComma, dt::csvSemicolon, dt::csvSpace, dt::csvTab;
  // Each case gives a text, the delimiter, whether the first record is a header and whether the
  // first field of each record is a row name, then the expected names and rendered cells.
  const TCsvCase Cases[] = {
      {"LF", "a,b\n1,2\n3,4\n", csvComma, true, false, {"a", "b"}, {{"1", "2"}, {"3", "4"}}},
      {"CR LF, no last line end",
       "a,b\r\n1,2\r\n3,4",
       csvComma,
       true,
       false,
       {"a", "b"},
       {{"1", "2"}, {"3", "4"}}},
      {"CR alone", "a,b\r1,2\r3,4\r", csvComma, true, false, {"a", "b"}, {{"1", "2"}, {"3", "4"}}},
      {"byte order mark",
       "\xEF\xBB\xBF"
       "a,b\n1,2\n",
       csvComma,
       true,
       false,
       {"a", "b"},
       {{"1", "2"}}},
      {"quotes, doubled quotes, line breaks",
       "\"x,1\",\"say \"\"hi\"\"\"\r\n\"1\",\"line\r\nbreak\"\r\n2,\"b\"\r\n",
       csvComma,
       true,
       false,
       {"x,1", "say \"hi\""},
       {{"1", "'line\r\nbrea'"}, {"2", "'b'"}}},
      {"semicolons and decimal commas",
       "a;b\n1,5;2\n-0,25;3e2\n",
       csvSemicolon,
       true,
       false,
       {"a", "b"},
       {{"1.5", "2"}, {"-0.25", "300"}}},
      {"TABs", "a\tb c\n1\t 2 \n", csvTab, true, false, {"a", "b c"}, {{"1", "2"}}},
      {"runs of blanks",
       "  a   b\n 1  2  \n3 \"\"\n",
       csvSpace,
       true,
       false,
       {"a", "b"},
       {{"1", "2"}, {"3", "_"}}},
      {"empty fields at the end",
       "a,b,c\n1,2,\n,,\n",
       csvComma,
       true,
       false,
       {"a", "b", "c"},
       {{"1", "2", "_"}, {"_", "_", "_"}}},
      {"short records padded",
       "a,b,c\n1\n",
       csvComma,
       true,
       false,
       {"a", "b", "c"},
       {{"1", "_", "_"}}},
      {"empty fields past the header ignored",
       "a,b\n1,2,,\n",
       csvComma,
       true,
       false,
       {"a", "b"},
       {{"1", "2"}}},
      {"row headers",
       "id,a,b\nr1,1,2\n\"r,2\",3,4\n",
       csvComma,
       true,
       true,
       {"a", "b"},
       {{"1", "2"}, {"3", "4"}}},
      {"no header: the longest record counts",
       "1,2\n3,4,5\n",
       csvComma,
       false,
       false,
       {"C-1", "C-2", "C-3"},
       {{"1", "2", "_"}, {"3", "4", "5"}}},
      {"blank lines",
       "\n \na,b\n1,2\n\n3,4\n\n\n",
       csvComma,
       true,
       false,
       {"a", "b"},
       {{"1", "2"}, {"_", "_"}, {"3", "4"}}},
      {"one column with an empty cell",
       "v\n1\n\n3\n",
       csvComma,
       true,
       false,
       {"v"},
       {{"1"}, {"_"}, {"3"}}},
      {"words, NAN and empty fields",
       "x,y\n1,a\nNAN,b\n,NaN\n2,A\n",
       csvComma,
       true,
       false,
       {"x", "y"},
       {{"1", "'a'"}, {"?", "'b'"}, {"_", "?"}, {"2", "'a'"}}},
      {"words among numbers",
       "m\n1\nabc\n2\n",
       csvComma,
       true,
       false,
       {"m"},
       {{"1"}, {"?"}, {"2"}}},
      {"blanks before a quote",
       "a,b\n1, \"x,y\" \n",
       csvComma,
       true,
       false,
       {"a", "b"},
       {{"1", "'x,y'"}}},
      {"text after a closing quote", "a\n\"ab\"cd\n", csvComma, true, false, {"a"}, {{"'abcd'"}}},
      {"a quote inside a bare field", "a\nab\"c\n", csvComma, true, false, {"a"}, {{"'ab\"c'"}}},
      {"an empty quoted field", "a,b\n\"\",1\n", csvComma, true, false, {"a", "b"}, {{"_", "1"}}},
      {"blanks around numbers", "a,b\n 1 , 2 \n", csvComma, true, false, {"a", "b"}, {{"1", "2"}}},
      {"infinities and signs",
       "a\ninf\n-INF\n+5\n1e400\n",
       csvComma,
       true,
       false,
       {"a"},
       {{"inf"}, {"-inf"}, {"5"}, {"inf"}}},
      {"header only", "a,b\r\n", csvComma, true, false, {"a", "b"}, {}},
      {"nothing", "", csvComma, true, false, {}, {}},
  };
  for (const TCsvCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TDataTable T;
    std::istringstream In(C.Text);
    // The two zeros skip no lines and set no last line; every case reads to the end of its text.
    ASSERT_EQ(T.ImportFromCSV(In, C.Delimiter, 0, 0, C.ColHeaders, C.RowHeaders), 0);
    EXPECT_EQ(ColNames(T), C.Names);
    EXPECT_EQ(RenderRows(T), C.Cells);
  }
}

TEST(DataTableFilesCsv, TextColumnsBecomeNominal) {
  TDataTable T;
  TempFile File("iris.csv");
  File.Write(
      "\"Sepal.Length\",\"Species\"\n5.1,\"setosa\"\n7,\"versicolor\"\n6.3,\"virginica\"\n"
      "4.9,\"setosa\"\n");
  // The path overload takes only the delimiter and the two header flags.
  ASSERT_EQ(T.ImportFromCSV(File.Path(), dt::csvComma, true, false), 0);
  // A column of numbers stays interval, and a column of words becomes nominal with one identifier
  // per distinct word.
  EXPECT_EQ(T.MScaleType(1), dt::stInterval);
  EXPECT_EQ(T.MScaleType(2), dt::stNominal);
  EXPECT_EQ(T.CountNominalIDs(2), 3);
  // Slots from 1, so that a contingency table counts every category.
  EXPECT_EQ(T.NominalID(2, 0), "");
  EXPECT_EQ(T.NominalID(2, 1), "setosa");
  EXPECT_EQ(T.NominalID(2, 2), "versicolor");
  EXPECT_EQ(T.NominalID(2, 3), "virginica");
  // Row 4 is "setosa", the first word seen, so its cell holds slot 1.
  EXPECT_EQ(T.Elem(2, 4), 1.0);
  NMX_nmxbase::TInt2DArray Tab;
  EXPECT_EQ(T.CreateContingencyTable(2, 2, 0, 0, Tab), 0);
  EXPECT_EQ(Tab[3][3], 4);
  // Without row headers the rows get the default names R-1, R-2 and so on.
  EXPECT_EQ(T.RowName(2), "R-2");

  // 151 distinct words are more than slots 1..150 hold: they stay not-a-number cells.
  std::string Many = "w\n";
  // MaxNominalID + 1 distinct words, w0 up to w150, are one more than the slots from 1 hold.
  for (int k = 0; k <= dt::MaxNominalID; ++k) Many.append("w").append(std::to_string(k)) += '\n';
  std::istringstream In(Many);
  // The import still completes and gives the named status; the column stays interval, and every
  // cell is marked not a number instead of holding a slot.
  EXPECT_EQ(T.ImportFromCSV(In, dt::csvComma, 0, 0, true, false), dt::kCsvTextLost);
  EXPECT_EQ(T.MScaleType(1), dt::stInterval);
  EXPECT_EQ(T.NrOfRows(), dt::MaxNominalID + 1);
  for (int r = 1; r <= T.NrOfRows(); ++r) EXPECT_EQ(T.CellState(1, r), 1);
}

TEST(DataTableFilesCsv, LinesSkippedAndTheLastLineRead) {
  TDataTable T;
  const std::string Text = "title\nsub\na,b\n1,u\n3,\"x\ny\"\n5,v\n7,w\n";
  std::istringstream In(Text);
  ASSERT_EQ(T.ImportFromCSV(In, dt::csvComma, 2, 5, true, false), 0);
  EXPECT_EQ(ColNames(T), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(RenderRows(T), (TRows{{"1", "'u'"}, {"3", "'x\ny'"}}));
  // The line count goes on through the quoted line break: "5,v" is line 7.
  std::istringstream Again(Text);
  ASSERT_EQ(T.ImportFromCSV(Again, dt::csvComma, 2, 7, true, false), 0);
  EXPECT_EQ(T.NrOfRows(), 3);
}

TEST(DataTableFilesCsv, MalformedFilesLeaveTheTable) {
  struct Case {
    const char* Name;
    std::string Text;
    int Status;
  };
  // 3000 columns of short records: the padding would make 64 cells a byte and more.
  std::string Wide;
  // A header of 3000 columns over 1000 one-field records means padding to 3000 x 1000 = 3,000,000
  // cells from a few kilobytes of text.
  for (int c = 0; c < 3000; ++c) Wide.append(c > 0 ? ",c" : "c").append(std::to_string(c));
  for (int r = 0; r < 1000; ++r) Wide.append("\n1");
  const Case Cases[] = {
      {"padding beyond any bound", Wide, dt::kCsvTooLarge},
      {"a quote left open", "a,b\n1,\"open\n2,3\n", dt::kCsvOpenQuote},
      {"a quote open at the end", "a,b\n1,\"", dt::kCsvOpenQuote},
      {"a record longer than the header", "a,b\n1,2\n1,2,3\n", dt::kCsvRagged},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ExpectRefused(
        [&C](TDataTable& T) {
          std::istringstream In(C.Text);
          // Every malformed text goes through ExpectRefused, so the table must be left as it was
          // and no handler may fire.
          return T.ImportFromCSV(In, dt::csvComma, 0, 0, true, false);
        },
        C.Status);
  }
  TDataTable T;
  EXPECT_EQ(T.ImportFromCSV("/nonexistent/t.csv", dt::csvComma, true, false), dt::kCsvCannotOpen);
  EXPECT_EQ(
      T.ImportFromCSV(std::filesystem::temp_directory_path().string(), dt::csvComma, true, false),
      dt::kCsvCannotOpen);
  // 9 is not one of the delimiter values; both the reader and the writer refuse it, and the writer
  // puts nothing into the stream.
  const auto Bad = static_cast<dt::TCSVDelimiters>(9);
  std::istringstream In("a\n1\n");
  EXPECT_EQ(T.ImportFromCSV(In, Bad, 0, 0, true, false), dt::kCsvBadDelimiter);
  std::ostringstream Out;
  EXPECT_EQ(T.ExportAsCSV(Out, -1, Bad, true, true), dt::kCsvBadDelimiter);
  EXPECT_EQ(Out.str(), "");
  // A stream opened on a directory gives the same status as a path that cannot be opened.
  auto Dir = nmx_test::DirectoryStream();
  EXPECT_EQ(T.ImportFromCSV(Dir, dt::csvComma, 0, 0, true, false), dt::kCsvCannotOpen);
}

TEST(DataTableFilesCsv, ExportQuotesWhatNeedsIt) {
  TDataTable T;
  nmx_test::SetRows(T, {{1.25, 2}, {-0.5, 4}});
  T.SetComment("note, this");
  T.SetColName(1, "a,b");
  T.SetColName(2, " pad");
  T.SetRowName(1, "say \"x\"");
  T.SetRowAttrib(2, 70000);
  T.SetCellState(2, 1, 2);
  T.SetCellState(1, 2, 1);
  std::ostringstream Out;
  // The two extra flags add the comment line and a RowAttrib column. With one decimal 1.25 is
  // written as 1.2 and 4 as 4.0; the empty cell is an empty field and the not-a-number cell is
  // NAN.
  ASSERT_EQ(T.ExportAsCSV(Out, 1, dt::csvComma, true, true, true, true), 0);
  // Fields with the delimiter, a leading blank or a quote are quoted, with inner quotes doubled;
  // R-2 and RowAttrib need no quotes.
  EXPECT_EQ(Out.str(),
            "\"note, this\"\r\n"
            ",RowAttrib,\"a,b\",\" pad\"\r\n"
            "\"say \"\"x\"\"\",0,1.2,\r\n"
            "R-2,70000,NAN,4.0\r\n");
  // Blanks as delimiters: empty fields must be quoted or they would vanish.
  std::ostringstream Spaced;
  // With blanks as delimiters the empty cell is written as "", since a run of blanks would read as
  // one delimiter.
  ASSERT_EQ(T.ExportAsCSV(Spaced, -1, dt::csvSpace, false, false), 0);
  EXPECT_EQ(Spaced.str(), "1.25 \"\"\r\nNAN 4\r\n");
}

TEST(DataTableFilesCsv, RoundTripKeepsWhatTheFormatCarries) {
  TDataTable T;
  FillRich(T);
  // Every delimiter must carry FillRich's names, which hold commas, blanks, quotes and a TAB, so
  // each field must be quoted wherever it contains the delimiter in use.
  for (const dt::TCSVDelimiters D : {dt::csvComma, dt::csvSemicolon, dt::csvTab, dt::csvSpace}) {
    SCOPED_TRACE(static_cast<int>(D));
    TempFile File("rich.csv");
    ASSERT_EQ(T.ExportAsCSV(File.Path(), -1, D, true, true), 0);
    TDataTable Back;
    ASSERT_EQ(Back.ImportFromCSV(File.Path(), D, true, true), 0);
    EXPECT_EQ(ColNames(Back), ColNames(T));
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(Back.RowName(r), T.RowName(r));
    // CSV keeps only empty and not a number, so the text comes back in the PlainRows form.
    EXPECT_EQ(RenderRows(Back), PlainRows(T));
    // Text columns come back nominal, with their identifiers in order of appearance.
    EXPECT_EQ(Back.MScaleType(3), dt::stNominal);
    // The ordinal column comes back nominal: CSV stores no scale type, and a column of words is
    // read as nominal.
    EXPECT_EQ(Back.MScaleType(4), dt::stNominal);
    EXPECT_EQ(Back.MScaleType(1), dt::stInterval);
    // Only the numeric columns 1, 2 and 5 are compared bit by bit; 3 and 4 were rebuilt with new
    // slots.
    for (int c : {1, 2, 5}) {
      for (int r = 1; r <= 4; ++r) {
        EXPECT_EQ(Back.CellState(c, r), PlainState(T, c, r));
        if (PlainState(T, c, r) == 0) {
          EXPECT_TRUE(SameBits(Back.NumericData().GetVal(c, r), T.NumericData().GetVal(c, r)));
        }
      }
    }
  }
}

// --- XML ---------------------------------------------------------------------------------------

std::string XmlOf(TDataTable& T, const std::string& DataID, int Precision = -1) {
  std::ostringstream Out;
  // The string form of a writer result is what all the XML tests read back and search.
  T.WriteToXMLStream(Out, true, Precision, DataID);
  return Out.str();
}

TEST(DataTableFilesXml, RoundTripRestoresEverything) {
  TDataTable T, Back;
  FillRich(T);
  // The DataID holds markup characters and quotes, so it must be escaped in an attribute as well.
  const std::string Text = XmlOf(T, "any \"id\" <&>");
  // Special characters are escaped: no text holds a raw '<', '&' or quote.
  EXPECT_NE(Text.find("<comment>a &lt;comment&gt; &amp; &quot;quotes&quot;, &apos;too&apos; "
                      "100%</comment>"),
            std::string::npos);
  // A TAB inside a name is written as a character reference.
  EXPECT_NE(Text.find("<row>tab&#9;here</row>"), std::string::npos);
  int StartAt = 1;
  // StartAt is a 1-based position in the text and is advanced past the element that was read.
  ASSERT_TRUE(Back.ReadFromXMLString(Text, StartAt, ""));
  EXPECT_EQ(StartAt, static_cast<int>(Text.size()) - 1);  // past the element, before its CR LF
  // XML is the only format expected to keep every state mark, unused identifier and scale.
  EXPECT_EQ(Back.CRCofNamesAndAttributes(), T.CRCofNamesAndAttributes());
  EXPECT_EQ(Back.CRCofCellStates(), T.CRCofCellStates());
  EXPECT_EQ(Back.Comment(), T.Comment());
  ExpectSameValues(Back, T);
  for (int c = 1; c <= 5; ++c) EXPECT_EQ(Back.MScaleType(c), T.MScaleType(c));
  EXPECT_EQ(Back.NominalID(3, 10), "unused");

  TempFile File("rich.xml");
  ASSERT_TRUE(T.SaveAsXMLFile(File.Path(), -1, "x"));
  TDataTable FromFile;
  // The file is saved with DataID "x" and loaded by that same id.
  ASSERT_TRUE(FromFile.LoadFromXMLFile(File.Path(), "x"));
  EXPECT_EQ(FromFile.CRCofNamesAndAttributes(), T.CRCofNamesAndAttributes());
  ExpectSameValues(FromFile, T);
}

TEST(DataTableFilesXml, TablesWithoutRowsOrColumns) {
  // Each shape leaves one dimension or both at zero; the name on the last column and the attribute
  // on the last row make the CRCs depend on whether those survive.
  for (const auto& [Nc, Nr] : std::vector<std::pair<int, int>>{{3, 0}, {0, 2}, {0, 0}}) {
    SCOPED_TRACE(std::to_string(Nc) + " x " + std::to_string(Nr));
    TDataTable T, Back, Asc;
    T.Resize(Nc, Nr);
    if (Nc > 0) T.SetColName(Nc, "last");
    if (Nr > 0) T.SetRowAttrib(Nr, 5);
    int StartAt = 1;
    ASSERT_TRUE(Back.ReadFromXMLString(XmlOf(T, ""), StartAt, ""));
    EXPECT_EQ(Back.NrOfColumns(), Nc);
    EXPECT_EQ(Back.NrOfRows(), Nr);
    EXPECT_EQ(Back.CRCofNamesAndAttributes(), T.CRCofNamesAndAttributes());
    std::stringstream Text;
    T.ExportAsASC(Text, -1);
    // The same shapes must also survive an ASC round trip.
    ASSERT_EQ(Asc.ImportASC(Text), 0);
    EXPECT_EQ(Asc.CRCofNamesAndAttributes(), T.CRCofNamesAndAttributes());
  }
}

TEST(DataTableFilesXml, DataIdSelectsTheTable) {
  TDataTable A, B, Back;
  nmx_test::SetRows(A, {{1}});
  nmx_test::SetRows(B, {{2, 3}});
  std::ostringstream Out;
  // Two tables go into one stream, each with its own DataID; only the first call is passed true.
  A.WriteToOpenXMLFile(Out, true, -1, "first");
  B.WriteToOpenXMLFile(Out, false, -1, "second");
  const std::string Text = Out.str();
  int StartAt = 1;
  // Asking for "second" skips over the first table.
  ASSERT_TRUE(Back.ReadFromXMLString(Text, StartAt, "second"));
  EXPECT_EQ(Back.Elem(2, 1), 3.0);
  StartAt = 1;
  // An empty DataID takes the first table found from StartAt, and the next call goes on from where
  // StartAt was left.
  ASSERT_TRUE(Back.ReadFromXMLString(Text, StartAt, ""));  // the first one
  EXPECT_EQ(Back.NrOfColumns(), 1);
  ASSERT_TRUE(Back.ReadFromXMLString(Text, StartAt, ""));  // and on from there, the next
  EXPECT_EQ(Back.NrOfColumns(), 2);
  // With no table left the read fails and StartAt ends one past the last character, 1-based.
  EXPECT_FALSE(Back.ReadFromXMLString(Text, StartAt, ""));
  EXPECT_EQ(StartAt, static_cast<int>(Text.size()) + 1);
  StartAt = 1;
  EXPECT_FALSE(Back.ReadFromXMLString(Text, StartAt, "third"));

  std::istringstream In(Text);
  // The stream reader consumes the text it passes over, so after "second" is found the earlier
  // "first" can no longer be reached.
  ASSERT_TRUE(Back.ReadFromXMLStream(In, "second"));
  EXPECT_EQ(Back.NrOfColumns(), 2);
  EXPECT_FALSE(Back.ReadFromXMLStream(In, "first"));  // the stream is past it
}

TEST(DataTableFilesXml, ReadsBackFromWithinAnotherDocument) {
  // Written into a file that holds other elements, read back from the text of the element
  // around it, as the learners' model files do.
  TDataTable T, Back;
  nmx_test::SetRows(T, {{1.5, 0}, {-2.25, 1}, {12345.678, 0}});
  T.SetMScaleType(2, dt::stNominal);
  T.SetNominalID(2, 0, "no");
  T.SetNominalID(2, 1, "yes");
  T.SetColAttrib(1, 3);
  std::ostringstream Out;
  // The table is embedded inside other elements, so the reader must get by with only the text of
  // the data element.
  Out << "<?xml version=\"1.0\"?>\r\n<model sig=\"s\">\r\n<comment>c</comment>\r\n<data>\r\n";
  T.WriteToOpenXMLFile(Out, false, 10, "MBLModel");
  Out << "</data>\r\n</model>\r\n";
  std::istringstream In(Out.str());
  const std::vector<std::string> Tags = {"model", "data"};
  std::string Content, Attributes, Data;
  // This reads the content of the outer model element into Content.
  ASSERT_EQ(NMX_stringl::ReadNextTagInTextFile(In, Tags, 2, Content, Attributes), 0);
  int At = 1;
  // This walks the elements of Content until the call returns 1, which here stops at the data
  // element and puts its text in Data; the ASSERT ends the test if At runs past the content and
  // the loop would never end.
  while (NMX_stringl::ReadNextTagInString(Content, At, Tags, 2, Attributes, Data) != 1) {
    ASSERT_LE(At, static_cast<int>(Content.size()));
  }
  int StartAt = 1;
  ASSERT_TRUE(Back.ReadFromXMLString(Data, StartAt, ""));
  EXPECT_EQ(Back.CRCofNamesAndAttributes(), T.CRCofNamesAndAttributes());
  EXPECT_EQ(RenderRows(Back), RenderRows(T));  // these values survive ten decimals
  // Precision 10 writes ten decimals, while the nominal slot is still written as the integer "0".
  EXPECT_NE(Data.find("12345.6780000000 0"), std::string::npos);
}

TEST(DataTableFilesXml, CorruptElementsLeaveTheTable) {
  TDataTable Small;
  nmx_test::SetRows(Small, {{1, 2}, {3, 4}});
  Small.SetCellState(1, 2, 2);
  const std::string Good = XmlOf(Small, "g");
  // Replaced changes only the first occurrence of From in the good document, so each case differs
  // from a readable text in one place.
  const auto Replaced = [&Good](const std::string& From, const std::string& To) {
    std::string S = Good;
    S.replace(S.find(From), From.size(), To);
    return S;
  };
  struct Case {
    const char* Name;
    std::string Text;
  };
  // Each case is one flaw: a foreign or misplaced element, an unsupported version, a missing,
  // doubled, negative or unbacked size, rows or values that do not match the size, cells or names
  // out of range, a state above 255, a non-integer attribute, a cut element and a nested table.
  const Case Cases[] = {
      {"no table", "<?xml version=\"1.0\"?><other/>"},
      {"unknown element", Replaced("<comment>", "<remark/><comment>")},
      {"unknown element at the end", Replaced("</datacells>\r\n", "</datacells><x/>")},
      {"version 2", Replaced("version=\"1\"", "version=\"2\"")},
      {"no size", Replaced("<size cols=\"2\" rows=\"2\"/>", "")},
      {"two sizes", Replaced("<comment>", "<size cols=\"2\" rows=\"2\"/><comment>")},
      {"a size the text does not back", Replaced("rows=\"2\"", "rows=\"2000000000\"")},
      {"a negative size", Replaced("rows=\"2\"", "rows=\"-2\"")},
      {"a row of values short", Replaced("<row>3 4</row>", "<row>3</row>")},
      {"a row of values long", Replaced("<row>3 4</row>", "<row>3 4 5</row>")},
      {"a word for a value", Replaced("<row>3 4</row>", "<row>3 four</row>")},
      {"a row missing", Replaced("<row>3 4</row>", "")},
      {"a row too many", Replaced("<row>3 4</row>", "<row>3 4</row><row>5 6</row>")},
      {"no cells", Replaced("<datacells>", "<datacellz>")},
      {"a cell outside", Replaced("col=\"1\" row=\"2\"", "col=\"3\" row=\"2\"")},
      {"a state beyond a byte", Replaced(">2</cell>", ">256</cell>")},
      {"a name too many", Replaced("<col>C-2</col>", "<col>C-2</col><col>C-3</col>")},
      {"a name in the wrong list", Replaced("<col>C-2</col>", "<row>C-2</row>")},
      {"an attribute that is no integer", Replaced("<col>0</col>", "<col>0.5</col>")},
      {"a cut element", Replaced("</colnames>", "")},
      {"nested tables", Replaced("<comment>", "<datatable/><comment>")},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ExpectRefused(
        [&C](TDataTable& T) {
          int StartAt = 1;
          // The bool result is mapped to 1 or 0, so expecting 0 means the read must fail and leave
          // the table untouched.
          return T.ReadFromXMLString(C.Text, StartAt, "") ? 1 : 0;
        },
        0);
    // The stream reader must refuse the same texts in the same way.
    ExpectRefused(
        [&C](TDataTable& T) {
          std::istringstream In(C.Text);
          return T.ReadFromOpenXMLFile(In, "") ? 1 : 0;
        },
        0);
  }
  // Every cut of a good document fails, and the whole one reads.
  TDataTable T;
  // Len + 2 < size keeps the final CR LF out of reach, so every prefix tried cuts into the element
  // itself.
  for (std::size_t Len = 0; Len + 2 < Good.size(); ++Len) {
    int StartAt = 1;
    ASSERT_FALSE(T.ReadFromXMLString(Good.substr(0, Len), StartAt, "")) << Len;
  }
  int StartAt = 1;
  ASSERT_TRUE(T.ReadFromXMLString(Good, StartAt, "g"));
  // The state-2 cell (1, 2) comes back empty.
  EXPECT_EQ(RenderRows(T), (TRows{{"1", "2"}, {"_", "4"}}));
  EXPECT_FALSE(T.LoadFromXMLFile("/nonexistent/t.xml", ""));
}

TEST(DataTableFilesXml, ProcessXmlTagAppliesOneElement) {
  TDataTable T;
  T.Resize(2, 2);
  // The arguments are the tag, its attributes, its content, the enclosing element's name and an
  // index. Entities in the content are decoded, so "a &amp; b" becomes "a & b".
  EXPECT_TRUE(T.ProcessXmlTag(dt::xmlColId, "", "a &amp; b", "colnames", 2));
  EXPECT_EQ(T.ColName(2), "a & b");
  // Blanks around a number are ignored.
  EXPECT_TRUE(T.ProcessXmlTag(dt::xmlRowId, "", " -5 ", "rowattrib", 1));
  EXPECT_EQ(T.RowAttrib(1), -5);
  // A row element under datacells fills row 2 from its values: 1.5 in column 1 and a not-a-number
  // cell in column 2.
  EXPECT_TRUE(T.ProcessXmlTag(dt::xmlRowId, "", "1.5 NAN", "datacells", 2));
  EXPECT_EQ(T.Elem(1, 2), 1.5);
  // Decimal and hex character references inside the identifier are both decoded.
  EXPECT_TRUE(T.ProcessXmlTag(dt::xmlVarType, "col=\"1\" scale=\"ordinal\"",
                              "<idf slot=\"4\">&#65;&#x42;</idf>", "datatable", 1));
  EXPECT_EQ(T.MScaleType(1), dt::stOrdinal);
  EXPECT_EQ(T.NominalID(1, 4), "AB");
  // The attributes may be in any order and use single quotes; the table becomes 1 column by 3
  // rows.
  EXPECT_TRUE(T.ProcessXmlTag(dt::xmlSize, "rows='3' cols='1'", "", "datatable", 1));
  EXPECT_EQ(T.NrOfRows(), 3);
  EXPECT_TRUE(T.ProcessXmlTag(dt::xmlDataTableEndId, "", "", "", 0));
  // Elements that do not fit.
  EXPECT_FALSE(T.ProcessXmlTag(dt::xmlColId, "", "x", "colnames", 2));  // outside
  // An element is accepted only under its own parent, e.g. a col id under colnames but not under
  // datacells.
  EXPECT_FALSE(T.ProcessXmlTag(dt::xmlColId, "", "x", "datacells", 1));
  EXPECT_FALSE(T.ProcessXmlTag(dt::xmlCellID, "col=\"1\" row=\"1\"", "7", "rownames", 1));
  // "metric" is not a scale name, and slot 151 is above MaxNominalID.
  EXPECT_FALSE(T.ProcessXmlTag(dt::xmlVarType, "col=\"1\" scale=\"metric\"", "", "", 1));
  EXPECT_FALSE(T.ProcessXmlTag(dt::xmlVarIdentifier, "slot=\"151\"", "x", "vardef", 1));
  EXPECT_FALSE(T.ProcessXmlTag(dt::xmlInvalid, "", "", "", 0));
}

// --- what all readers and writers share --------------------------------------------------------

TEST(DataTableFilesEvents, ReadersNotifyOnceAfterTheyRead) {
  TDataTable Src;
  // The same 3 x 1 table is written in each format, and each reader must give it back.
  nmx_test::SetRows(Src, {{1, 2, 3}});
  std::ostringstream Asc, Csv, Xml;
  Src.ExportAsASC(Asc, -1);
  Src.ExportAsCSV(Csv, -1, dt::csvComma, true, false);
  Src.WriteToXMLStream(Xml, false, -1, "");
  struct Case {
    const char* Name;
    std::function<bool(TDataTable&)> Read;
  };
  const Case Cases[] = {
      {"ASC",
       [&](TDataTable& T) {
         std::istringstream In(Asc.str());
         return T.ImportASC(In) == 0;
       }},
      {"CSV",
       [&](TDataTable& T) {
         std::istringstream In(Csv.str());
         return T.ImportFromCSV(In, dt::csvComma, 0, 0, true, false) == 0;
       }},
      {"XML",
       [&](TDataTable& T) {
         int At = 1;
         return T.ReadFromXMLString(Xml.str(), At, "");
       }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TDataTable T;
    EventLog Log(T);
    ASSERT_TRUE(C.Read(T));
    // A fresh table is 1 x 1, so the resize entry reports (1, 1) growing to (3, 1), and every
    // handler fires once, after the read.
    EXPECT_EQ(Log.Calls, "CXSNAR(1,1,3,1)");
    Log.Calls.clear();
    ASSERT_TRUE(C.Read(T));  // the same dimensions: no OnResize
    EXPECT_EQ(Log.Calls, "CXSNA");
    EXPECT_EQ(RenderRows(T), (TRows{{"1", "2", "3"}}));
  }
}

TEST(DataTableFilesEvents, WritersOfferEveryLineToOnExportText) {
  TDataTable T;
  nmx_test::SetRows(T, {{1, 2}, {3, 4}});
  int Lines = 0;
  // The handler sees each line without its line end and may rewrite it; the read-backs below show
  // that the rewritten text is what lands in the stream.
  T.OnExportText = [&](NMX_platform::TObject* Sender, std::string& Text) {
    EXPECT_EQ(Sender, &T);
    ++Lines;
    if (Text == "0 \"R-2\" 3 4") Text = "0 \"R-2\" 30 40";
    if (Text == "3,4") Text = "5,6";
  };
  std::stringstream Asc;
  T.ExportAsASC(Asc, -1);
  // The ASC line count is one comment, three header lines, one names line and two rows.
  EXPECT_EQ(Lines, 7);  // comment, three header lines, names, two rows
  TDataTable Back;
  ASSERT_EQ(Back.ImportASC(Asc), 0);
  EXPECT_EQ(Back.Elem(2, 2), 40.0);
  Lines = 0;
  std::stringstream Csv;
  T.ExportAsCSV(Csv, -1, dt::csvComma, true, false);
  // For CSV the count is one header line and two rows.
  EXPECT_EQ(Lines, 3);
  ASSERT_EQ(Back.ImportFromCSV(Csv, dt::csvComma, 0, 0, true, false), 0);
  EXPECT_EQ(Back.Elem(1, 2), 5.0);
  Lines = 0;
  std::ostringstream Xml;
  T.WriteToXMLStream(Xml, true, -1, "");
  const std::string Text = Xml.str();
  std::size_t LineEnds = 0;
  for (std::size_t At = Text.find("\r\n"); At != std::string::npos;
       At = Text.find("\r\n", At + 1)) {
    ++LineEnds;
  }
  // XML offers one line per CR LF in the output.
  EXPECT_EQ(static_cast<std::size_t>(Lines), LineEnds);
}

TEST(DataTableFilesEvents, FileWritersReportFilesTheyCannotCreate) {
  TDataTable T;
  const std::string Dir = std::filesystem::temp_directory_path().string();
  // A directory cannot be created as a file: both ASC and CSV give -1 and XML gives false.
  EXPECT_EQ(T.ExportAsASC(Dir, -1), -1);
  EXPECT_EQ(T.ExportAsCSV(Dir, -1, dt::csvComma, true, true), -1);
  EXPECT_FALSE(T.SaveAsXMLFile(Dir, -1, ""));
  // A path whose directory does not exist also gives -1.
  EXPECT_EQ(T.ExportAsASC("/nonexistent/dir/t.asc", -1), -1);
}

// --- dividing a table into files ---------------------------------------------------------------

TEST(DataTableFilesSplitCounts, CountsPerFile) {
  struct Case {
    dt::TDataSetSplitMode Mode;
    int Size;
    bool AllPairs;
    int Status;
    NMX_nmxbase::TIntArray Counts;
  };
  // A table of 3 columns and 10 rows.
  const Case Cases[] = {
      {dt::splitRows, 3, false, 0, {4, 3, 3}},
      {dt::splitRows, 10, false, 0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {dt::splitColumns, 2, false, 0, {2, 1}},
      {dt::splitTstTrn, 4, false, 0, {3, 7}},
      {dt::splitTstTrn, 4, true, 0, {3, 7, 3, 7, 2, 8, 2, 8}},
      {dt::splitRows, 1, false, dt::kSplitBadSize, {}},
      {dt::splitRows, 11, false, dt::kSplitBadSize, {}},
      {dt::splitColumns, 4, false, dt::kSplitBadSize, {}},
      {static_cast<dt::TDataSetSplitMode>(3), 2, false, dt::kSplitBadMode, {}},
  };
  // Sizes below 2, above the row count, or columns above 3 are refused, as is mode 3.
  TDataTable T;
  T.Resize(3, 10);
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Mode) + ", " + std::to_string(C.Size));
    // Counts starts with a stray 99, so a refused call is shown to clear it and a good one to
    // replace it.
    NMX_nmxbase::TIntArray Counts{99};
    EXPECT_EQ(T.PrepareSplitCounts(C.Mode, C.Size, C.AllPairs, Counts), C.Status);
    EXPECT_EQ(Counts, C.Counts);
  }
}

// A table of one column whose values are the row numbers, so a part tells which rows it got.
void Numbered(TDataTable& T, int Rows) {
  T.Resize(2, Rows);
  for (int r = 1; r <= Rows; ++r) {
    // Column 1 holds the row number, so each part tells which source rows it got.
    T.SetElem(1, r, r);
    T.SetRowName(r, "row " + std::to_string(r));
  }
  T.SetMScaleType(2, dt::stNominal);
  // Only row 1 holds the identifier, and each part must still carry it in slot 0 even when it
  // lacks that row.
  T.SetElemNominal(2, 1, "only");
}

std::vector<int> RowsIn(const TDataTable& Part) {
  std::vector<int> Out;
  for (int r = 1; r <= Part.NrOfRows(); ++r) {
    Out.push_back(static_cast<int>(Part.Elem(1, r)));
    // Each row name must match its value, so names travel with their rows.
    EXPECT_EQ(Part.RowName(r), "row " + std::to_string(Out.back()));
  }
  return Out;
}

struct DataTableFilesSplit : testing::Test {
  DataTableFilesSplit() {
    // Each test gets its own directory, named after the test, which is cleared before the test and
    // removed after it, so files from earlier runs cannot give a false kSplitFileExists.
    Dir =
        std::filesystem::temp_directory_path() /
        ("nmx_split_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
  }
  ~DataTableFilesSplit() override { std::filesystem::remove_all(Dir); }
  std::string In(const std::string& Name) const { return (Dir / Name).string(); }
  std::filesystem::path Dir;
};

TEST_F(DataTableFilesSplit, RowsByEachSelection) {
  TDataTable T;
  Numbered(T, 7);
  struct Case {
    dt::TDataSelMode Sel;
    std::vector<std::vector<int>> Parts;  // empty: random, checked by its properties
  };
  // Blocked gives consecutive runs of 3, 2, 2; interleave deals row r to part (r - 1) % 3 + 1,
  // e.g. rows 1, 4, 7 to part 1.
  const Case Cases[] = {
      {dt::selmBlocked, {{1, 2, 3}, {4, 5}, {6, 7}}},
      {dt::selmInterleave, {{1, 4, 7}, {2, 5}, {3, 6}}},
      {dt::selmRandSel, {}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(static_cast<int>(C.Sel));
    // The seed is reset for each case, so the random split is the same on every run.
    NMX_platform::SetRandSeed(7);
    NMX_nmxbase::TStrArray Names;
    // The part names come from the template as stem_k plus the template's extension, and
    // AllowOverWrite is true.
    ASSERT_EQ(T.SplitDataSet(dt::splitRows, C.Sel, 3, false, In("part.asc"), true, Names), 0);
    ASSERT_EQ(Names,
              (NMX_nmxbase::TStrArray{In("part_1.asc"), In("part_2.asc"), In("part_3.asc")}));
    std::vector<int> All;
    for (std::size_t i = 0; i < Names.size(); ++i) {
      TDataTable Part;
      ASSERT_EQ(Part.ImportASC(Names[i]), 0);
      EXPECT_EQ(Part.NominalID(2, 0), "only");
      const std::vector<int> Rows = RowsIn(Part);
      EXPECT_EQ(Rows.size(), i == 0 ? 3u : 2u);
      // Every part, random ones included, keeps the rows in table order, and together the parts
      // hold each row once.
      EXPECT_TRUE(std::is_sorted(Rows.begin(), Rows.end()));
      if (!C.Parts.empty()) {
        EXPECT_EQ(Rows, C.Parts[i]);
      }
      All.insert(All.end(), Rows.begin(), Rows.end());
    }
    std::sort(All.begin(), All.end());
    EXPECT_EQ(All, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  }
}

TEST_F(DataTableFilesSplit, TestAndTrainingPairsInTheFormatOfTheExtension) {
  TDataTable T;
  Numbered(T, 5);
  NMX_nmxbase::TStrArray Names;
  // 5 rows in 2 blocked folds are {1, 2, 3} and {4, 5}; each test file holds one fold and its
  // training file holds the rest.
  ASSERT_EQ(T.SplitDataSet(dt::splitTstTrn, dt::selmBlocked, 2, true, In("set.xml"), false, Names),
            0);
  ASSERT_EQ(Names, (NMX_nmxbase::TStrArray{In("set_tst1.xml"), In("set_trn1.xml"),
                                           In("set_tst2.xml"), In("set_trn2.xml")}));
  const std::vector<std::vector<int>> Want = {{1, 2, 3}, {4, 5}, {4, 5}, {1, 2, 3}};
  for (std::size_t i = 0; i < Names.size(); ++i) {
    TDataTable Part;
    ASSERT_TRUE(Part.LoadFromXMLFile(Names[i], ""));
    EXPECT_EQ(RowsIn(Part), Want[i]);
  }
  // The same names again are refused without AllowOverWrite, and nothing is written.
  std::filesystem::remove(Names[3]);
  EXPECT_EQ(T.SplitDataSet(dt::splitTstTrn, dt::selmBlocked, 2, true, In("set.xml"), false, Names),
            dt::kSplitFileExists);
  EXPECT_TRUE(Names.empty());
  EXPECT_FALSE(std::filesystem::exists(In("set_trn2.xml")));

  // A column split into CSV files; the second file holds only the nominal column, with the row
  // names as row headers.
  ASSERT_EQ(
      T.SplitDataSet(dt::splitColumns, dt::selmBlocked, 2, false, In("cols.csv"), false, Names), 0);
  TDataTable Second;
  ASSERT_EQ(Second.ImportFromCSV(Names[1], dt::csvComma, true, true), 0);
  EXPECT_EQ(Second.NrOfColumns(), 1);
  EXPECT_EQ(Second.NrOfRows(), 5);
  EXPECT_EQ(Second.ElemNominal(1, 1), "only");
  EXPECT_EQ(Second.RowName(5), "row 5");

  // An empty template, a selection mode outside the known ones and a directory that does not exist
  // each give their own status.
  EXPECT_EQ(T.SplitDataSet(dt::splitRows, dt::selmBlocked, 2, false, "", true, Names),
            dt::kSplitNoTemplate);
  EXPECT_EQ(T.SplitDataSet(dt::splitRows, static_cast<dt::TDataSelMode>(5), 2, false, In("x"), true,
                           Names),
            dt::kSplitBadMode);
  EXPECT_EQ(T.SplitDataSet(dt::splitRows, dt::selmBlocked, 2, false, In("no/such/dir/x.asc"), true,
                           Names),
            dt::kSplitCannotWrite);
}

}  // namespace
