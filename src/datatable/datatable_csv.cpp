// The data table's CSV files: records split in place in a window of the text, cells typed
// column by column once the whole file is read.
#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/file_helpers.h"
#include "base/text_scanner.h"
#include "datatable/table_files.h"
#include "datatable/table_internals.h"
#include "nmx/base/errors.h"
#include "nmx/platform/exceptions.h"

namespace NMX_datatable {
namespace {

using detail::U;
using NMX_filesys::detail::ParseNumber;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::string_view kBom = "\xEF\xBB\xBF";  // the UTF-8 byte order mark

char DelimiterChar(TCSVDelimiters D) noexcept {
  switch (D) {
    case csvComma:
      return ',';
    case csvSemicolon:
      return ';';
    case csvTab:
      return '\t';
    case csvSpace:
      return ' ';
  }
  return 0;
}

bool IsBlank(char C, char Delim) noexcept {
  return (C == ' ' || C == '\t') && C != Delim;
}

// The number of line ends in S: LF, CR LF and a CR alone each count once.
int LineEnds(std::string_view S) noexcept {
  int N = 0;
  for (std::size_t i = 0; i < S.size(); ++i) {
    if (S[i] == '\n' || (S[i] == '\r' && (i + 1 == S.size() || S[i + 1] != '\n'))) ++N;
  }
  return N;
}

// Splits the text of a CSV file into records, each field a view into the window of text (or
// a span to decode, for a quoted field with doubled quotes or text after its closing quote).
// A record that runs past the text held is parsed again once twice as much is held, so a
// record costs time in proportion to its length.
class TCsvRecords {
 public:
  struct TField {
    std::size_t Off = 0;  // from the start of the record
    std::size_t Len = 0;
    bool Quoted = false;
    bool Decode = false;  // Off, Len span the raw field from its opening quote
    bool Number = false;  // a plain number, already read into Value
    double Value = 0.0;
  };
  enum TResult { kRecord, kEnd, kOpenQuote };

  TCsvRecords(std::istream& In, char Delim) : FText(In), FDelim(Delim), FRuns(Delim == ' ') {
    FStop.fill(false);
    FStop[static_cast<unsigned char>(Delim)] = true;
    FStop['\n'] = true;
    FStop['\r'] = true;
  }

  // Passes over a UTF-8 byte order mark, then NLines lines.
  void SkipStart(int NLines) {
    FText.Hold(3);
    if (FText.Held().substr(0, 3) == kBom) FText.Consume(3);
    for (int k = 0; k < NLines; ++k) {
      for (;;) {
        const std::string_view H = FText.Held();
        const std::size_t End = H.find_first_of("\r\n");
        if (End == std::string_view::npos) {
          FText.Consume(H.size());
          if (!FText.Grow()) return;
          continue;
        }
        // A CR at the end of what is held may be the first half of a CR LF.
        if (H[End] == '\r' && End + 1 == H.size() && FText.Grow()) continue;
        const std::string_view Now = FText.Held();
        FText.Consume(End +
                      (Now[End] == '\r' && End + 1 < Now.size() && Now[End + 1] == '\n' ? 2 : 1));
        ++FLine;
        break;
      }
    }
  }

  // The next record; kOpenQuote when a quoted field is still open at the end of the text.
  TResult Next() {
    for (;;) {
      const std::string_view H = FText.Held();
      if (H.empty()) {
        if (FAtEnd || !FText.Grow()) {
          FAtEnd = true;
          return kEnd;
        }
        continue;
      }
      std::size_t Used = 0;
      int Lines = 0;
      const TParse P = Parse(H, Used, Lines);
      if (P == TParse::kMore) {
        if (!FText.Hold(2 * H.size() + 1)) FAtEnd = true;
        continue;
      }
      if (P == TParse::kOpen) return kOpenQuote;
      FRecord = H.data();
      FRecordBytes = Used;
      FFirstLine = FLine;
      FLine += Lines;
      FText.Consume(Used);
      return kRecord;
    }
  }

  // The line of the file on which the last record began (from 1, after the BOM).
  std::int64_t FirstLine() const noexcept { return FFirstLine; }
  // The bytes the last record took, with its line end.
  std::size_t RecordBytes() const noexcept { return FRecordBytes; }
  const std::vector<TField>& Fields() const noexcept { return FFields; }
  // A line with nothing in it but blanks.
  bool Blank() const noexcept {
    return FFields.size() == 1 && !FFields[0].Quoted && FFields[0].Len == 0;
  }
  // The text of a field of the last record; Scratch holds it when it had to be decoded.
  std::string_view Text(const TField& F, std::string& Scratch) const {
    const std::string_view Raw(FRecord + F.Off, F.Len);
    if (!F.Decode) return Raw;
    Scratch.clear();
    std::size_t i = 1;  // past the opening quote
    for (; i < Raw.size(); ++i) {
      if (Raw[i] != '"') {
        Scratch += Raw[i];
      } else if (i + 1 < Raw.size() && Raw[i + 1] == '"') {
        Scratch += '"';
        ++i;
      } else {
        break;
      }
    }
    // What stands between the closing quote and the delimiter is kept, without the blanks
    // around it.
    std::string_view Tail = i < Raw.size() ? Raw.substr(i + 1) : std::string_view();
    while (!Tail.empty() && IsBlank(Tail.front(), FDelim)) Tail.remove_prefix(1);
    while (!Tail.empty() && IsBlank(Tail.back(), FDelim)) Tail.remove_suffix(1);
    Scratch.append(Tail);
    return Scratch;
  }
  bool Failed() const noexcept { return FText.Failed(); }

 private:
  enum class TParse { kDone, kMore, kOpen };

  // Parses the record at the start of H. kMore when it may run past what is held.
  TParse Parse(std::string_view H, std::size_t& Used, int& Lines) {
    FFields.clear();
    const std::size_t n = H.size();
    const auto IsEnd = [this](char C) { return FStop[static_cast<unsigned char>(C)]; };
    std::size_t p = 0;
    if (FRuns) {
      while (p < n && H[p] == ' ') ++p;
      if (p == n && !FAtEnd) return TParse::kMore;
    }
    for (;;) {
      TField F;
      std::size_t q = p;
      while (q < n && IsBlank(H[q], FDelim)) ++q;
      if (q < n && H[q] == '"') {
        std::size_t i = q + 1;
        bool Doubled = false;
        std::size_t Close = 0;
        for (;;) {
          const void* Hit = i < n ? std::memchr(H.data() + i, '"', n - i) : nullptr;
          if (Hit == nullptr) return FAtEnd ? TParse::kOpen : TParse::kMore;
          const auto j = static_cast<std::size_t>(static_cast<const char*>(Hit) - H.data());
          if (j + 1 == n && !FAtEnd) return TParse::kMore;
          if (j + 1 < n && H[j + 1] == '"') {
            Doubled = true;
            i = j + 2;
            continue;
          }
          Close = j;
          break;
        }
        std::size_t t = Close + 1;
        while (t < n && !IsEnd(H[t])) ++t;
        if (t == n && !FAtEnd) return TParse::kMore;
        Lines += LineEnds(H.substr(q + 1, Close - q - 1));
        bool Tail = false;
        for (std::size_t k = Close + 1; k < t && !Tail; ++k) Tail = !IsBlank(H[k], FDelim);
        F.Quoted = true;
        if (Doubled || Tail) {
          F.Decode = true;
          F.Off = q;
          F.Len = t - q;
        } else {
          F.Off = q + 1;
          F.Len = Close - q - 1;
        }
        p = t;
      } else if (ReadNumber(H, q, F)) {
        // The usual field, a number right up to its delimiter: read where it stands, with no
        // scan before.
        if (F.Off + F.Len == n && !FAtEnd) return TParse::kMore;
        p = F.Off + F.Len;
      } else {
        std::size_t t = q;
        while (t < n && !IsEnd(H[t])) ++t;
        if (t == n && !FAtEnd) return TParse::kMore;
        std::size_t e = t;
        while (e > q && IsBlank(H[e - 1], FDelim)) --e;
        F.Off = q;
        F.Len = e - q;
        p = t;
      }
      FFields.push_back(F);
      if (p < n && H[p] == FDelim) {
        ++p;
        if (!FRuns) continue;
        // A run of blanks is one delimiter, and blanks before the line end none.
        while (p < n && H[p] == ' ') ++p;
        if (p == n && !FAtEnd) return TParse::kMore;
        if (p < n && H[p] != '\n' && H[p] != '\r') continue;
      }
      if (p == n) {
        Used = n;  // the last line, without a line end
        return TParse::kDone;
      }
      if (H[p] == '\r') {
        if (p + 1 == n && !FAtEnd) return TParse::kMore;
        p += (p + 1 < n && H[p + 1] == '\n') ? 2 : 1;
      } else {
        ++p;
      }
      ++Lines;
      Used = p;
      return TParse::kDone;
    }
  }

  // Whether the field at q of H is a number that ends at a delimiter, a line end or the
  // end of the text; F receives it. Signs other than '-' and the words INF and NAN are left
  // to the general path.
  bool ReadNumber(std::string_view H, std::size_t q, TField& F) const noexcept {
    if (q == H.size()) return false;
    const char C = H[q];
    if (!((C >= '0' && C <= '9') || C == '-' || C == '.')) return false;
    const char* End = H.data() + H.size();
    const auto Res = std::from_chars(H.data() + q, End, F.Value);
    if (Res.ec != std::errc() || (Res.ptr != End && !FStop[static_cast<unsigned char>(*Res.ptr)])) {
      return false;
    }
    F.Number = true;
    F.Off = q;
    F.Len = static_cast<std::size_t>(Res.ptr - H.data()) - q;
    return true;
  }

  TTextWindow FText;
  char FDelim;
  bool FRuns;
  bool FAtEnd = false;
  std::array<bool, 256> FStop{};  // the bytes that end an unquoted field
  std::vector<TField> FFields;
  std::size_t FRecordBytes = 0;
  const char* FRecord = nullptr;
  std::int64_t FLine = 1;
  std::int64_t FFirstLine = 1;
};

// The state a word cell carries until its column's type is known.
constexpr std::uint8_t kWordCell = 0xFF;

// The cells of one column as they arrive, with what the typing needs: the identifiers of its
// words (case ignored, cut to 10 characters) and how many numbers and words it holds.
struct TCsvColumn {
  std::vector<double> Values;
  std::vector<std::uint8_t> States;
  std::vector<TNominalIDStr> Levels;
  std::int64_t Numbers = 0;
  std::int64_t Words = 0;
  bool Overflow = false;
  std::size_t LastLevel = 0;

  void AddEmpty() {
    Values.push_back(kNaN);
    States.push_back(2);
  }
  void AddNumber(double X) {
    const bool Missing = std::isnan(X);
    Values.push_back(Missing ? kNaN : X);
    States.push_back(Missing ? 1 : 0);
    if (!Missing) ++Numbers;
  }
  void AddWord(std::string_view Text) {
    ++Words;
    const TNominalIDStr ID(Text);
    Values.push_back(static_cast<double>(Level(ID)));
    States.push_back(kWordCell);
  }

 private:
  // The slot of ID, a new one if it is new; -1 when all are taken. Slots count from 1: a
  // category 0 is no category to a contingency table.
  int Level(const TNominalIDStr& ID) {
    const auto Same = [&ID](const TNominalIDStr& L) {
      return SameIgnoringCase(L.View(), ID.View());
    };
    // Words of a column tend to repeat: the last one found is tried first.
    if (LastLevel < Levels.size() && Same(Levels[LastLevel])) {
      return static_cast<int>(LastLevel) + 1;
    }
    for (std::size_t k = 0; k < Levels.size(); ++k) {
      if (Same(Levels[k])) {
        LastLevel = k;
        return static_cast<int>(k) + 1;
      }
    }
    if (Levels.size() >= static_cast<std::size_t>(MaxNominalID)) {
      Overflow = true;
      return -1;
    }
    Levels.push_back(ID);
    LastLevel = Levels.size() - 1;
    return static_cast<int>(LastLevel) + 1;
  }
};

// A number written with a decimal comma ("3,25"), as spreadsheets write them where the comma
// is no delimiter: one comma and no point.
bool ParseDecimalComma(std::string_view S, double& X) {
  if (S.size() > 64 || std::count(S.begin(), S.end(), ',') != 1 ||
      S.find('.') != std::string_view::npos) {
    return false;
  }
  char Buf[64];
  std::memcpy(Buf, S.data(), S.size());
  *std::find(Buf, Buf + S.size(), ',') = '.';
  return ParseNumber(std::string_view(Buf, S.size()), X);
}

// Decides a column's type and gives its cells their final values and states: a column of
// words (and empty or NAN cells) becomes nominal, else the words are not-a-number cells.
// False when a column of words had more identifiers than a column holds.
bool SettleColumn(TCsvColumn& C, TVTypeSpec& VarType) {
  const bool Nominal = C.Words > 0 && C.Numbers == 0 && !C.Overflow;
  for (std::size_t r = 0; r < C.States.size(); ++r) {
    if (C.States[r] != kWordCell) continue;
    C.States[r] = Nominal ? 0 : 1;
    if (!Nominal) C.Values[r] = kNaN;
  }
  if (Nominal) {
    VarType.MScaleType = stNominal;
    std::copy(C.Levels.begin(), C.Levels.end(), VarType.IDs.begin() + 1);
  }
  return !(C.Words > 0 && C.Numbers == 0 && C.Overflow);
}

// A text field of the CSV form: quoted when it holds the delimiter, a quote, a line break or
// blanks at either end, when it starts like a byte order mark (which a reader would take
// away), or when it is empty and would otherwise vanish.
void AppendField(std::string& Line, std::string_view S, char Delim, bool KeepEmpty) {
  const bool Quote =
      S.find_first_of(std::string{Delim, '"', '\r', '\n'}) != std::string_view::npos ||
      (!S.empty() &&
       (S.front() == ' ' || S.front() == '\t' || S.back() == ' ' || S.back() == '\t')) ||
      S.substr(0, 3) == kBom || (S.empty() && KeepEmpty);
  if (!Quote) {
    Line.append(S);
    return;
  }
  Line += '"';
  for (const char C : S) {
    if (C == '"') Line += '"';
    Line += C;
  }
  Line += '"';
}

}  // namespace

int TTableFiles::WriteCsv(TDataTable& T, std::ostream& F, int Precision, TCSVDelimiters Delimiter,
                          bool ColHeaders, bool RowHeaders, bool RowAttributes, bool Comment) {
  const char D = DelimiterChar(Delimiter);
  if (D == 0) return kCsvBadDelimiter;
  const int Nc = T.FNrOfCols;
  const int Nr = T.FNrOfRows;
  // An empty field must be quoted where blanks are the delimiter or where it would make a
  // blank line, which readers pass over.
  const int Fields = Nc + (RowHeaders ? 1 : 0) + (RowAttributes ? 1 : 0);
  const bool KeepEmpty = D == ' ' || Fields == 1;
  std::string Line;
  if (Comment) {
    if (!T.FComment.empty()) AppendField(Line, T.FComment, D, false);
    EmitLine(T, F, Line);
  }
  const auto Separate = [&](bool First) {
    if (!First) Line += D;
  };
  if (ColHeaders) {
    Line.clear();
    bool First = true;
    if (RowHeaders) {
      AppendField(Line, "", D, KeepEmpty);
      First = false;
    }
    if (RowAttributes) {
      Separate(First);
      Line += "RowAttrib";
      First = false;
    }
    for (int c = 1; c <= Nc; ++c, First = false) {
      Separate(First);
      AppendField(Line, T.ColName(c).View(), D, KeepEmpty);
    }
    EmitLine(T, F, Line);
  }
  std::vector<bool> Categorical(U(Nc));
  for (int c = 1; c <= Nc; ++c) {
    Categorical[U(c - 1)] = T.MScaleType(c) == stNominal || T.MScaleType(c) == stOrdinal;
  }
  for (int r = 1; r <= Nr && F; ++r) {
    Line.clear();
    bool First = true;
    if (RowHeaders) {
      AppendField(Line, T.RowName(r).View(), D, KeepEmpty);
      First = false;
    }
    if (RowAttributes) {
      Separate(First);
      Line += std::to_string(T.RowAttrib(r));
      First = false;
    }
    for (int c = 1; c <= Nc; ++c, First = false) {
      Separate(First);
      const std::uint8_t State = T.CellState(c, r);
      if (State & 2u) {
        AppendField(Line, "", D, KeepEmpty);
      } else if (State & 1u) {
        Line += "NAN";
      } else if (Categorical[U(c - 1)]) {
        AppendField(Line, T.ElemNominal(c, r).View(), D, KeepEmpty);
      } else {
        AppendNumber(Line, RawValue(T, c, r), Precision);
      }
    }
    EmitLine(T, F, Line);
  }
  return 0;
}

int TTableFiles::ReadCsv(TDataTable& T, std::istream& In, TCSVDelimiters Delimiter, int NLinesSkip,
                         int LastImportLine, bool ColHeaders, bool RowHeaders) {
  const char D = DelimiterChar(Delimiter);
  if (D == 0) return kCsvBadDelimiter;
  if (!In.good()) return kCsvCannotOpen;
  TTableImage Img;
  int Status = 0;
  try {
    // The bytes left bound the rows: a column is reserved for as many as records of the
    // first one's length would make, so it does not grow by copies.
    const std::int64_t Bytes = NMX_filesys::detail::RemainingBytes(In);
    TCsvRecords Records(In, D);
    Records.SkipStart(std::max(NLinesSkip, 0));
    std::vector<TCsvColumn> Cols;
    std::string Scratch;
    std::int64_t Rows = 0;
    std::int64_t PendingBlank = 0;  // blank lines since the last record
    bool NeedHeader = ColHeaders;
    bool Started = false;
    bool Fixed = false;  // the header fixed the number of columns
    const std::size_t First = RowHeaders ? 1 : 0;
    TCsvRecords::TResult Res;
    // Short records are padded, so cells may outnumber the bytes read; a file whose cells
    // outgrow them beyond any table a spreadsheet writes is refused before it exhausts memory.
    std::int64_t Consumed = 0;
    const auto Backed = [&] {
      return static_cast<double>(Rows) * static_cast<double>(Cols.size()) <=
             64.0 * static_cast<double>(Consumed) + static_cast<double>(1 << 20);
    };
    // Adds one record as a row: 0, kCsvRagged (nothing added) or kCsvTooLarge.
    const auto AddRow = [&](const std::vector<TCsvRecords::TField>& Fields) {
      const std::size_t Count = Fields.size() > First ? Fields.size() - First : 0;
      if (Count > Cols.size()) {
        if (Fixed) {
          for (std::size_t k = First + Cols.size(); k < Fields.size(); ++k) {
            if (Fields[k].Len > 0) return kCsvRagged;
          }
        } else {
          const std::size_t Old = Cols.size();
          Cols.resize(Count);
          for (std::size_t k = Old; k < Count; ++k) {
            Cols[k].Values.assign(static_cast<std::size_t>(Rows), kNaN);
            Cols[k].States.assign(static_cast<std::size_t>(Rows), 2);
          }
        }
      }
      for (std::size_t k = 0; k < Cols.size(); ++k) {
        TCsvColumn& C = Cols[k];
        if (k >= Count) {
          C.AddEmpty();
          continue;
        }
        const TCsvRecords::TField& F = Fields[First + k];
        if (F.Number) {
          C.AddNumber(F.Value);
          continue;
        }
        // A bare field has lost its blanks already; a quoted one keeps every character, so
        // that " 1" in quotes stays a text and comes back as written.
        const std::string_view S = Records.Text(F, Scratch);
        double X = 0.0;
        if (S.empty()) {
          C.AddEmpty();
        } else if (ParseNumber(S, X) || (D != ',' && ParseDecimalComma(S, X))) {
          C.AddNumber(X);
        } else {
          C.AddWord(S);
        }
      }
      if (RowHeaders) {
        Img.RowName.emplace_back(Fields.empty() ? std::string_view()
                                                : Records.Text(Fields[0], Scratch));
      }
      ++Rows;
      return Rows > INT_MAX || Cols.size() > static_cast<std::size_t>(INT_MAX) || !Backed()
                 ? kCsvTooLarge
                 : 0;
    };
    while ((Res = Records.Next()) == TCsvRecords::kRecord) {
      if (LastImportLine > 0 && Records.FirstLine() > LastImportLine) break;
      Consumed += static_cast<std::int64_t>(Records.RecordBytes());
      if (Records.Blank()) {
        // Blank lines before the first record and at the end are passed over; between
        // records each is a row of empty cells.
        if (Started) ++PendingBlank;
        continue;
      }
      Started = true;
      const auto& Fields = Records.Fields();
      if (NeedHeader) {
        for (std::size_t k = First; k < Fields.size(); ++k) {
          Img.ColName.emplace_back(Records.Text(Fields[k], Scratch));
        }
        Cols.resize(Img.ColName.size());
        NeedHeader = false;
        Fixed = true;
        continue;
      }
      static const std::vector<TCsvRecords::TField> kBlankLine(1);
      if (Rows == 0 && Bytes > 0 && !Cols.empty()) {
        // At most one cell per byte of the file, however short the first record.
        const auto Left = static_cast<std::size_t>(Bytes);
        const std::size_t Estimate =
            std::min(Left / std::max<std::size_t>(Records.RecordBytes(), 2), Left / Cols.size());
        for (TCsvColumn& C : Cols) {
          C.Values.reserve(Estimate + Estimate / 16 + 16);
          C.States.reserve(Estimate + Estimate / 16 + 16);
        }
      }
      for (; PendingBlank > 0; --PendingBlank) {
        if (const int Added = AddRow(kBlankLine)) return Added;
      }
      if (const int Added = AddRow(Fields)) return Added;
    }
    if (Res == TCsvRecords::kOpenQuote) return kCsvOpenQuote;
    if (Records.Failed()) return kCsvCannotOpen;

    Img.NCols = static_cast<int>(Cols.size());
    Img.NRows = static_cast<int>(Rows);
    Img.VType.resize(Cols.size());
    for (std::size_t k = 0; k < Cols.size(); ++k) {
      if (!SettleColumn(Cols[k], Img.VType[k])) Status = kCsvTextLost;
      Img.Values.push_back(std::move(Cols[k].Values));
      Img.States.push_back(std::move(Cols[k].States));
    }
  } catch (const std::bad_alloc&) {
    return kCsvTooLarge;
  }
  return Commit(T, Img) ? Status : kCsvTooLarge;
}

// --- the members -------------------------------------------------------------------------------

int TDataTable::ExportAsCSV(const std::string& FileName, int Precision, TCSVDelimiters Delimiter,
                            bool IncludeColHeaders, bool IncludeRowHeaders,
                            bool IncludeRowAttributes, bool IncludeComment) {
  if (DelimiterChar(Delimiter) == 0) return kCsvBadDelimiter;
  std::ofstream F;
  if (!NMX_filesys::detail::OpenOut(FileName, F)) return -1;
  TTableFiles::WriteCsv(*this, F, Precision, Delimiter, IncludeColHeaders, IncludeRowHeaders,
                        IncludeRowAttributes, IncludeComment);
  F.close();
  if (F.fail()) {
    NMX_nmxbase::RaiseComponentError<NMX_platform::EInOutError>(
        this, "cannot write to file \"" + FileName + "\"");
  }
  return 0;
}

int TDataTable::ExportAsCSV(std::ostream& OutStream, int Precision, TCSVDelimiters Delimiter,
                            bool IncludeColHeaders, bool IncludeRowHeaders,
                            bool IncludeRowAttributes, bool IncludeComment) {
  return TTableFiles::WriteCsv(*this, OutStream, Precision, Delimiter, IncludeColHeaders,
                               IncludeRowHeaders, IncludeRowAttributes, IncludeComment);
}

int TDataTable::ImportFromCSV(const std::string& FileName, TCSVDelimiters Delimiter,
                              bool IncludeColHeaders, bool IncludeRowHeaders) {
  return ImportFromCSV(FileName, Delimiter, 0, 0, IncludeColHeaders, IncludeRowHeaders);
}

int TDataTable::ImportFromCSV(const std::string& FileName, TCSVDelimiters Delimiter, int NLinesSkip,
                              int LastImportLine, bool IncludeColHeaders, bool IncludeRowHeaders) {
  if (DelimiterChar(Delimiter) == 0) return kCsvBadDelimiter;
  std::ifstream F;
  if (!NMX_filesys::detail::OpenIn(FileName, F)) return kCsvCannotOpen;
  return TTableFiles::ReadCsv(*this, F, Delimiter, NLinesSkip, LastImportLine, IncludeColHeaders,
                              IncludeRowHeaders);
}

int TDataTable::ImportFromCSV(std::istream& InStream, TCSVDelimiters Delimiter, int NLinesSkip,
                              int LastImportLine, bool IncludeColHeaders, bool IncludeRowHeaders) {
  return TTableFiles::ReadCsv(*this, InStream, Delimiter, NLinesSkip, LastImportLine,
                              IncludeColHeaders, IncludeRowHeaders);
}

}  // namespace NMX_datatable
