// Fuzz target for the readers of TDataTable: the input is read as an ASC file (from a file
// and from a stream, and placed into a table that has content), as CSV with every delimiter,
// with and without headers, and as XML (from a string and from a stream). A read that fails
// leaves the table exactly as it was; one that succeeds leaves a consistent table no larger
// than its input backs, which the same format writes and reads back alike.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "nmx/datatable/datatable.h"

const char* const kFuzzTarget = "fuzz_datatable_files";

namespace {

using nmx_fuzz::Check;
using nmx_fuzz::TempPath;

namespace dt = NMX_datatable;
using dt::TDataTable;

// A table with something in every part, for the reads that must leave it alone.
void Prefill(TDataTable& T) {
  T.Resize(2, 3);
  T.SetComment("before");
  T.SetColName(1, "x");
  T.SetRowAttrib(2, 5);
  T.SetMScaleType(2, dt::stNominal);
  T.SetElemNominal(2, 1, "a");
  T.SetElem(1, 3, 2.5);
  T.SetCellState(1, 2, 34);
}

// Everything a reader may change, values bit for bit (any NaN equal to any NaN).
struct TImage {
  explicit TImage(const TDataTable& T)
      : Cols(T.NrOfColumns()),
        Rows(T.NrOfRows()),
        Names(T.CRCofNamesAndAttributes()),
        States(T.CRCofCellStates()) {
    for (int c = 1; c <= Cols; ++c) {
      for (int r = 1; r <= Rows; ++r) {
        const double X = T.NumericData().GetVal(c, r);
        std::uint64_t Bits = 0;
        std::memcpy(&Bits, &X, sizeof X);
        Values += std::isnan(X) ? std::string("n") : std::to_string(Bits);
        Values += ' ';
      }
    }
  }
  bool operator==(const TImage&) const = default;
  int Cols, Rows;
  std::string Names, States, Values;
};

// The invariants of a table, and that a reader made it no larger than its input allows: the
// cells of a CSV file may be padded (64 per byte and a mebibyte at most), those of the other
// formats are all written out.
void CheckTable(const TDataTable& T, std::size_t Size, double CellsPerByte) {
  const auto Cols = static_cast<std::size_t>(T.NrOfColumns());
  const auto Rows = static_cast<std::size_t>(T.NrOfRows());
  Check(T.CellStates().size() == Cols * Rows, "a state per cell");
  Check(T.NumericData().NrOfColumns() == static_cast<int>(std::max<std::size_t>(Cols, 1)) &&
            T.NumericData().NrOfRows() == static_cast<int>(std::max<std::size_t>(Rows, 1)),
        "the matrix has the table's dimensions");
  Check(static_cast<double>(Cols * Rows) <= CellsPerByte * static_cast<double>(Size) + (1 << 20),
        "cells backed by the input");
  Check(Cols <= Size + 4096 && Rows <= Size + 4096, "lines backed by the input");
}

void FuzzAsc(const std::string& Path, const std::string& Bytes) {
  for (const bool Filled : {false, true}) {
    TDataTable T;
    if (Filled) Prefill(T);
    const TImage Before(T);
    const int Status = T.ImportASC(Path);
    Check(Status <= 0 && Status >= -10, "ImportASC status in -10..0");
    if (Status != 0) {
      Check(TImage(T) == Before, "a failed ImportASC leaves the table");
      continue;
    }
    CheckTable(T, Bytes.size(), 1.0);
    std::stringstream Again;
    T.ExportAsASC(Again, -1);
    TDataTable Copy;
    Check(Copy.ImportASC(Again) == 0, "an exported table imports");
    Check(TImage(Copy) == TImage(T), "ASC round trip keeps the table");
  }
  // The same text from a stream, placed into a table with content.
  TDataTable T;
  Prefill(T);
  const TImage Before(T);
  std::istringstream In(Bytes);
  const int Status = T.ReadFromASC(In, 2, 2, false);
  Check(Status <= 0 && Status >= -12, "ReadFromASC status in -12..0");
  if (Status != 0) {
    Check(TImage(T) == Before, "a failed ReadFromASC leaves the table");
  } else {
    CheckTable(T, Bytes.size() + 6, 1.0);
  }
}

void FuzzCsv(const std::string& Bytes) {
  for (const dt::TCSVDelimiters D : {dt::csvComma, dt::csvSemicolon, dt::csvTab, dt::csvSpace}) {
    for (const int Headers : {0, 1, 3}) {
      TDataTable T;
      Prefill(T);
      const TImage Before(T);
      std::istringstream In(Bytes);
      const bool ColHeaders = (Headers & 1) != 0, RowHeaders = (Headers & 2) != 0;
      const int Status = T.ImportFromCSV(In, D, 0, 0, ColHeaders, RowHeaders);
      Check(Status <= 1 && Status >= -4, "ImportFromCSV status in -4..1");
      if (Status < 0) {
        Check(TImage(T) == Before, "a failed ImportFromCSV leaves the table");
        continue;
      }
      CheckTable(T, Bytes.size(), 64.0);
      // What was read writes and reads back with its shape and names. The text may still
      // change once: a word cut to the ten characters of an identifier can read as a number
      // ("1000000000x" becomes "1000000000"). After that it stays.
      const auto Cycle = [&](TDataTable& From, TDataTable& To) {
        std::stringstream Text;
        From.ExportAsCSV(Text, -1, D, ColHeaders, RowHeaders);
        Check(To.ImportFromCSV(Text, D, 0, 0, ColHeaders, RowHeaders) >= 0, "an export imports");
        Check(To.NrOfColumns() == From.NrOfColumns() && To.NrOfRows() == From.NrOfRows(),
              "an export imports with its dimensions");
        for (int c = 1; c <= From.NrOfColumns() && ColHeaders; ++c) {
          Check(To.ColName(c) == From.ColName(c), "column names come back");
        }
        for (int r = 1; r <= From.NrOfRows() && RowHeaders; ++r) {
          Check(To.RowName(r) == From.RowName(r), "row names come back");
        }
        return Text.str();
      };
      TDataTable Second, Third, Fourth;
      Cycle(T, Second);
      const std::string Once = Cycle(Second, Third);
      Check(Cycle(Third, Fourth) == Once, "CSV export and import settle");
    }
  }
}

void FuzzXml(const std::string& Bytes) {
  TDataTable T;
  Prefill(T);
  const TImage Before(T);
  int StartAt = 1;
  const bool Read = T.ReadFromXMLString(Bytes, StartAt, "");
  Check(StartAt >= 1 && static_cast<std::size_t>(StartAt) <= Bytes.size() + 1, "StartAt in range");
  if (!Read) {
    Check(TImage(T) == Before, "a failed XML read leaves the table");
  } else {
    CheckTable(T, Bytes.size(), 1.0);
    std::stringstream Again;
    T.WriteToXMLStream(Again, true, -1, "again");
    TDataTable Copy;
    Check(Copy.ReadFromXMLStream(Again, "again"), "a written table reads");
    Check(TImage(Copy) == TImage(T), "XML round trip keeps the table");
  }
  TDataTable FromStream;
  std::istringstream In(Bytes);
  Check(FromStream.ReadFromXMLStream(In, "") == Read, "string and stream readers agree");
}

}  // namespace

// Declared first so that the definition does not trip -Wmissing-declarations in the replay build.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string Bytes(reinterpret_cast<const char*>(Data), Size);
  static const std::string Path = TempPath(".txt");
  nmx_fuzz::WriteFile(Path, Bytes);
  FuzzAsc(Path, Bytes);
  FuzzCsv(Bytes);
  FuzzXml(Bytes);
  std::remove(Path.c_str());
  return 0;
}
