// What the readers and writers of the data table share: the table a reader builds aside, the
// number text of the writers, the window of text over a stream that the readers parse in
// place, and the class that reaches the table's private parts for them. Private to the library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_helpers.h"
#include "base/text_scanner.h"
#include "nmx/base/types.h"
#include "nmx/datatable/datatable.h"

namespace NMX_datatable {

// A table as a reader builds it before it replaces the caller's: the arrays of TDataTable,
// the values and states one array per column (so that a reader can grow the columns as rows
// arrive). Lists left short take the defaults of a new table when the image is completed.
struct TTableImage {
  int NCols = 0;
  int NRows = 0;
  std::string Comment;
  std::vector<TDTNameStr> ColName, RowName;
  std::vector<std::int32_t> ColAtt, RowAtt;
  std::vector<TVTypeSpec> VType;
  std::vector<std::vector<double>> Values;
  std::vector<std::vector<std::uint8_t>> States;

  // Gives every list its full length: default names ("C-<c>", "R-<r>"), attributes 0,
  // stInterval, values 0 and states 0 where the reader found nothing.
  void Complete();
};

// The default name of column or row Number ("C-12", "R-3").
TDTNameStr DefaultName(char Prefix, int Number);

// Whether A and B are equal when ASCII letters are folded to lower case, as identifiers are
// compared.
bool SameIgnoringCase(std::string_view A, std::string_view B) noexcept;

// A 32-bit integer (an attribute), also when written as a number with a zero fraction.
bool ParseInt32(std::string_view Text, std::int32_t& A) noexcept;

// The text of X as the files write numbers: Precision < 0 the shortest text that reads back
// as the same double, else fixed point with Precision decimals; NaN as NAN and the
// infinities as INF and -INF.
void AppendNumber(std::string& Out, double X, int Precision);

// The text of a stream held in memory as far as the parser has got: the bytes not yet
// consumed, with more appended on request (from a TTextScanner, so reading is buffered the
// library's one way). Views into Held() are valid until the next Grow().
class TTextWindow {
 public:
  explicit TTextWindow(std::istream& In) : FScan(In) {}
  std::string_view Held() const noexcept { return std::string_view(FBuf).substr(FPos); }
  void Consume(std::size_t N) noexcept { FPos += N; }
  // Appends the next stretch of the text behind what is held (which may move); false at the
  // end of the text.
  bool Grow();
  // Grows until at least N bytes are held or the text ends; whether N are held.
  bool Hold(std::size_t N);
  // True when a read of the stream failed (not merely ended).
  bool Failed() const noexcept { return FScan.Failed(); }

 private:
  NMX_filesys::detail::TTextScanner FScan;
  std::string FBuf;
  std::size_t FPos = 0;
};

// The readers and writers of the table, with the access to its private parts they need.
class TTableFiles {
 public:
  // --- shared ---

  // Replaces T's content by Img (completed first) and notifies as the readers promise.
  // Returns false, with T unchanged, when memory runs out.
  static bool Commit(TDataTable& T, TTableImage& Img);
  // Fires what a reader promises once it has changed T: OnChange, OnChangeCellState,
  // OnChangeSetup, OnChangeNames, OnChangeAttrib, then OnResize when the dimensions changed.
  static void Notify(TDataTable& T, int OldCols, int OldRows);
  // Replaces T's content by that of Built, which is given up; as Commit.
  static bool Take(TDataTable& T, TDataTable& Built);
  // Writes Line and CR LF to F, after offering it to T.OnExportText.
  static void EmitLine(TDataTable& T, std::ostream& F, std::string& Line);
  // Identifier Slot of column Col as stored, whatever the column's scale; empty outside.
  static TNominalIDStr RawID(const TDataTable& T, int Col, int Slot) noexcept;
  // Whether the writers need to tell column Col's scale: it is not stInterval or has an
  // identifier.
  static bool HasScaleInfo(const TDataTable& T, int Col) noexcept;
  // The value of cell [Col, Row] as stored, 0 outside the table.
  static double RawValue(const TDataTable& T, int Col, int Row) noexcept;

  // --- ASC (datatable_files.cpp) ---

  static void WriteAsc(TDataTable& T, std::ostream& F, int Precision,
                       const NMX_nmxbase::TStr2DArray* CustData);
  // Where an ASC file goes: replacing T whole (Merge false) or into it at PosX, PosY; and
  // where its custom texts go.
  struct TAscTarget {
    bool Merge = false;
    int PosX = 1;
    int PosY = 1;
    bool ReplaceIDs = true;
    NMX_nmxbase::TStr2DArray* CustData = nullptr;
  };
  static int ReadAscFile(TDataTable& T, const std::string& FName, const TAscTarget& To);
  static int ReadAscStream(TDataTable& T, std::istream& In, const TAscTarget& To);

  // --- CSV (datatable_csv.cpp) ---

  static int WriteCsv(TDataTable& T, std::ostream& F, int Precision, TCSVDelimiters Delimiter,
                      bool ColHeaders, bool RowHeaders, bool RowAttributes, bool Comment);
  static int ReadCsv(TDataTable& T, std::istream& In, TCSVDelimiters Delimiter, int NLinesSkip,
                     int LastImportLine, bool ColHeaders, bool RowHeaders);

  // --- XML (datatable_xml.cpp) ---

  static void WriteXml(TDataTable& T, std::ostream& F, bool CreateHeader, int Precision,
                       const std::string& DataID);
  static bool ProcessTag(TDataTable& T, TDTxmlTags Tag, const std::string& Attributes,
                         const std::string& Content, const std::string& Parent, int Index);

 private:
  static int ReadAscBody(TDataTable& T, std::istream& In, const NMX_filesys::detail::TAscHeader& H,
                         std::string& Comment, const TAscTarget& To);
  static int Merge(TDataTable& T, TTableImage& Img, const TAscTarget& To,
                   const NMX_filesys::detail::TAscHeader& H);
};

}  // namespace NMX_datatable
