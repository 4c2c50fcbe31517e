// The data table's files: what the readers and writers share, the ASC data file, and the
// division of a table into files.
#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "base/file_helpers.h"
#include "base/text_scanner.h"
#include "datatable/table_files.h"
#include "datatable/table_internals.h"
#include "nmx/base/errors.h"
#include "nmx/base/strings.h"
#include "nmx/base/textfile.h"
#include "nmx/platform/exceptions.h"
#include "nmx/platform/random.h"

namespace NMX_datatable {

using detail::QuietMatrix;
using detail::U;
using NMX_filesys::detail::ParseInt;
using NMX_filesys::detail::ParseNumber;
using NMX_filesys::detail::TAscHeader;

// --- what the readers and writers share --------------------------------------------------------

TDTNameStr DefaultName(char Prefix, int Number) {
  char Buf[16] = {Prefix, '-'};
  const auto Res = std::to_chars(Buf + 2, Buf + sizeof Buf, Number);
  return TDTNameStr(std::string_view(Buf, static_cast<std::size_t>(Res.ptr - Buf)));
}

void AppendNumber(std::string& Out, double X, int Precision) {
  if (Precision >= 0 && std::isfinite(X)) {
    Out += NMX_stringl::strff(X, 0, Precision);
  } else {
    NMX_filesys::detail::AppendNumber(Out, X);
  }
}

bool SameIgnoringCase(std::string_view A, std::string_view B) noexcept {
  const auto Fold = [](char C) { return (C >= 'A' && C <= 'Z') ? static_cast<char>(C + 32) : C; };
  if (A.size() != B.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i) {
    if (Fold(A[i]) != Fold(B[i])) return false;
  }
  return true;
}

bool ParseInt32(std::string_view Text, std::int32_t& A) noexcept {
  int I = 0;
  if (ParseInt(Text, I)) {
    A = I;
    return true;
  }
  double X = 0.0;
  if (!ParseNumber(Text, X) || !(X >= INT32_MIN && X <= INT32_MAX) || X != std::trunc(X)) {
    return false;
  }
  A = static_cast<std::int32_t>(X);
  return true;
}

void TTableImage::Complete() {
  const std::size_t Nc = U(NCols), Nr = U(NRows);
  ColName.reserve(Nc);
  RowName.reserve(Nr);
  for (std::size_t c = ColName.size(); c < Nc; ++c) {
    ColName.push_back(DefaultName('C', static_cast<int>(c + 1)));
  }
  for (std::size_t r = RowName.size(); r < Nr; ++r) {
    RowName.push_back(DefaultName('R', static_cast<int>(r + 1)));
  }
  ColAtt.resize(Nc, 0);
  RowAtt.resize(Nr, 0);
  VType.resize(Nc);
  Values.resize(Nc);
  States.resize(Nc);
  for (std::size_t c = 0; c < Nc; ++c) {
    Values[c].resize(Nr, 0.0);
    States[c].resize(Nr, 0);
  }
}

bool TTextWindow::Grow() {
  std::string_view Chunk;
  if (!FScan.NextChunk(Chunk)) return false;
  FBuf.erase(0, FPos);
  FPos = 0;
  FBuf.append(Chunk.data(), Chunk.size());
  return true;
}

bool TTextWindow::Hold(std::size_t N) {
  while (FBuf.size() - FPos < N) {
    if (!Grow()) return false;
  }
  return true;
}

bool TTableFiles::Commit(TDataTable& T, TTableImage& Img) {
  const int OldCols = T.FNrOfCols;
  const int OldRows = T.FNrOfRows;
  std::vector<std::uint8_t> States;
  try {
    Img.Complete();
    States.reserve(U(Img.NCols) * U(Img.NRows));
    for (auto& Column : Img.States) {
      States.insert(States.end(), Column.begin(), Column.end());
      Column = {};
    }
    QuietMatrix Quiet(*T.FData);
    // The one step that changes the table and may still fail: the matrix keeps its cells
    // when it cannot take the new dimensions.
    T.FData->Resize(std::max(Img.NCols, 1), std::max(Img.NRows, 1));
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const NMX_nmxbase::ENMXError&) {
    return false;
  }
  {
    QuietMatrix Quiet(*T.FData);
    if (Img.NCols == 0 || Img.NRows == 0) T.FData->Fill(0.0);
    for (int c = 1; c <= Img.NCols; ++c) {
      const double* V = Img.Values[U(c - 1)].data();
      for (int r = 1; r <= Img.NRows; ++r) T.FData->SetVal(c, r, V[r - 1]);
    }
  }
  T.FColName.swap(Img.ColName);
  T.FRowName.swap(Img.RowName);
  T.FColAtt.swap(Img.ColAtt);
  T.FRowAtt.swap(Img.RowAtt);
  T.FVType.swap(Img.VType);
  T.FCState.swap(States);
  T.FComment.swap(Img.Comment);
  T.FNrOfCols = Img.NCols;
  T.FNrOfRows = Img.NRows;
  Notify(T, OldCols, OldRows);
  return true;
}

void TTableFiles::Notify(TDataTable& T, int OldCols, int OldRows) {
  T.ChangedData();
  T.ChangedCellStates();
  T.ChangedSetup();
  T.ChangedNames();
  T.ChangedAttrib();
  if (T.OnResize && (OldCols != T.FNrOfCols || OldRows != T.FNrOfRows)) {
    T.OnResize(&T, OldCols, OldRows, T.FNrOfCols, T.FNrOfRows);
  }
}

bool TTableFiles::Take(TDataTable& T, TDataTable& Src) {
  TTableImage Img;
  Img.NCols = Src.FNrOfCols;
  Img.NRows = Src.FNrOfRows;
  Img.Comment = std::move(Src.FComment);
  Img.ColName = std::move(Src.FColName);
  Img.RowName = std::move(Src.FRowName);
  Img.ColAtt = std::move(Src.FColAtt);
  Img.RowAtt = std::move(Src.FRowAtt);
  Img.VType = std::move(Src.FVType);
  for (int c = 1; c <= Img.NCols; ++c) {
    const auto Cells = Src.FData->Data().subspan(U(c - 1) * U(Img.NRows), U(Img.NRows));
    const auto States = Src.CellStates().subspan(U(c - 1) * U(Img.NRows), U(Img.NRows));
    Img.Values.emplace_back(Cells.begin(), Cells.end());
    Img.States.emplace_back(States.begin(), States.end());
  }
  return Commit(T, Img);
}

void TTableFiles::EmitLine(TDataTable& T, std::ostream& F, std::string& Line) {
  if (T.OnExportText) T.OnExportText(&T, Line);
  F.write(Line.data(), static_cast<std::streamsize>(Line.size()));
  F.write("\r\n", 2);
}

TNominalIDStr TTableFiles::RawID(const TDataTable& T, int Col, int Slot) noexcept {
  if (!T.ColInside(Col) || Slot < 0 || Slot > MaxNominalID) return {};
  return T.FVType[U(Col - 1)].IDs[U(Slot)];
}

bool TTableFiles::HasScaleInfo(const TDataTable& T, int Col) noexcept {
  if (!T.ColInside(Col)) return false;
  const TVTypeSpec& VarType = T.FVType[U(Col - 1)];
  return VarType.MScaleType != stInterval ||
         std::any_of(VarType.IDs.begin(), VarType.IDs.end(),
                     [](const TNominalIDStr& S) { return !S.Empty(); });
}

double TTableFiles::RawValue(const TDataTable& T, int Col, int Row) noexcept {
  return T.Inside(Col, Row) ? T.FData->GetVal(Col, Row) : 0.0;
}

namespace {

// --- the ASC data file -------------------------------------------------------------------------

// Counts that no item of the file backs (columns of a file without rows, names or scales;
// rows of a file without columns, names or attributes) are taken up to this many.
constexpr int kFreeLines = 4096;

constexpr std::string_view kFlagsRemark =
    "\t;row attributes, column names, row names, nominal variables";

bool IsWhite(char C) noexcept {
  return C == ' ' || C == '\t' || C == '\r' || C == '\n';
}

// A text in double quotes. A double quote, '%' and the control characters are written as '%'
// and two hex digits, since a quoted text ends at the next quote and its line must stay one.
void AppendQuoted(std::string& Out, std::string_view S) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  Out += '"';
  for (const char C : S) {
    const auto B = static_cast<unsigned char>(C);
    if (B == '"' || B == '%' || B < 32 || B == 127) {
      Out += '%';
      Out += kHex[B >> 4];
      Out += kHex[B & 15];
    } else {
      Out += C;
    }
  }
  Out += '"';
}

int HexDigit(char C) noexcept {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  return -1;
}

// The text of a quoted item: "%" and two hex digits stand for that byte; any other '%' is
// itself, so names written by other programs read as they stand.
std::string Unescaped(std::string_view S) {
  std::string Out;
  Out.reserve(S.size());
  for (std::size_t i = 0; i < S.size(); ++i) {
    if (S[i] == '%' && i + 2 < S.size()) {
      const int Hi = HexDigit(S[i + 1]), Lo = HexDigit(S[i + 2]);
      if (Hi >= 0 && Lo >= 0) {
        Out += static_cast<char>(Hi * 16 + Lo);
        i += 2;
        continue;
      }
    }
    Out += S[i];
  }
  return Out;
}

// The items of an ASC file after its header: words up to white space, and texts from a
// double quote to the next, with whether a line ended since the item before.
class TAscLexer {
 public:
  // A text longer than this is no part of a table (names hold 50 characters).
  static constexpr std::size_t kMaxItem = std::size_t{1} << 20;

  enum TKind : std::uint8_t { kEnd, kWord, kQuoted, kBroken };
  struct TItem {
    TKind Kind = kEnd;
    std::string_view Text;  // valid until the next Peek or Next
    bool NewLine = false;
  };

  explicit TAscLexer(std::istream& In) : FText(In) {}

  const TItem& Peek() {
    if (!FHave) {
      FNext = Scan();
      FHave = true;
    }
    return FNext;
  }
  TItem Next() {
    Peek();
    FHave = false;
    return FNext;
  }

 private:
  TItem Scan() {
    TItem It;
    for (;;) {
      const std::string_view H = FText.Held();
      std::size_t i = 0;
      while (i < H.size() && IsWhite(H[i])) {
        if (H[i] == '\n') It.NewLine = true;
        ++i;
      }
      FText.Consume(i);
      if (i < H.size()) break;
      if (!FText.Grow()) return It;
    }
    const bool Quoted = FText.Held().front() == '"';
    std::size_t Scanned = Quoted ? 1 : 0;
    for (;;) {
      const std::string_view H = FText.Held();
      std::size_t End = Scanned;
      if (Quoted) {
        End = H.find('"', Scanned);
        if (End != std::string_view::npos) {
          It.Kind = kQuoted;
          It.Text = H.substr(1, End - 1);
          FText.Consume(End + 1);
          return It;
        }
        End = H.size();
      } else {
        while (End < H.size() && !IsWhite(H[End])) ++End;
        if (End < H.size()) {
          It.Kind = kWord;
          It.Text = H.substr(0, End);
          FText.Consume(End);
          return It;
        }
      }
      Scanned = End;
      if (H.size() > kMaxItem || !FText.Grow()) {
        // The text has ended (or the item is too long to be anything): a word ends there, a
        // quoted text is broken.
        const std::string_view Rest = FText.Held();
        It.Kind = (Quoted || Rest.size() > kMaxItem) ? kBroken : kWord;
        It.Text = Rest;
        FText.Consume(Rest.size());
        return It;
      }
    }
  }

  TTextWindow FText;
  TItem FNext;
  bool FHave = false;
};

bool IsText(const TAscLexer::TItem& It) noexcept {
  return It.Kind == TAscLexer::kWord || It.Kind == TAscLexer::kQuoted;
}

bool ScaleFromWord(std::string_view Word, TMScaleType& Scale) noexcept {
  for (std::size_t k = 0; k < MScaleTypeNames.size(); ++k) {
    if (SameIgnoringCase(Word, MScaleTypeNames[k])) {
      Scale = static_cast<TMScaleType>(k);
      return true;
    }
  }
  return false;
}

// One line of the variable section: the scale's name, the column attribute, the number n
// of identifiers, then n pairs of a slot and its identifier.
bool ReadVariable(TAscLexer& L, TVTypeSpec& VarType, std::int32_t& Attribute) {
  TAscLexer::TItem It = L.Next();
  if (It.Kind != TAscLexer::kWord || !ScaleFromWord(It.Text, VarType.MScaleType)) return false;
  It = L.Next();
  if (It.Kind != TAscLexer::kWord || !ParseInt32(It.Text, Attribute)) return false;
  int Count = 0;
  It = L.Next();
  if (It.Kind != TAscLexer::kWord || !ParseInt(It.Text, Count)) return false;
  if (Count < 0 || Count > MaxNominalID + 1) return false;
  for (int k = 0; k < Count; ++k) {
    int Slot = 0;
    It = L.Next();
    if (It.Kind != TAscLexer::kWord || !ParseInt(It.Text, Slot)) return false;
    if (Slot < 0 || Slot > MaxNominalID) return false;
    It = L.Next();
    if (!IsText(It)) return false;
    VarType.IDs[U(Slot)] = TNominalIDStr(Unescaped(It.Text));
  }
  return true;
}

const char* ScaleWord(TMScaleType S) noexcept {
  return S < MScaleTypeNames.size() ? MScaleTypeNames[S].data() : MScaleTypeNames[0].data();
}

bool IsCategorical(TMScaleType S) noexcept {
  return S == stNominal || S == stOrdinal;
}

// A cell value as the writers give it: by Precision, or in the shortest form for the
// identifier slots of a nominal or ordinal column.
void AppendCell(std::string& Out, double X, int Precision, bool Categorical) {
  AppendNumber(Out, X, Categorical ? -1 : Precision);
}

// Moves the categories of a column read with the identifiers From onto the identifiers Into
// of the column they go to: each cell's slot becomes Into's slot of the same identifier (case
// ignored), a new identifier taking Into's lowest free slot. A cell that holds no slot of
// From with an identifier stays as it is. False when Into has no slot left.
bool MapSlots(const TVTypeSpec& From, TVTypeSpec& Into, std::vector<double>& Cells) {
  std::array<int, MaxNominalID + 1> SlotOf;  // each slot of From looked up once; -1 until then
  SlotOf.fill(-1);
  for (double& K : Cells) {
    if (!(K >= 0.0 && K <= MaxNominalID) || K != std::trunc(K)) continue;
    const auto Slot = static_cast<std::size_t>(K);
    const TNominalIDStr& ID = From.IDs[Slot];
    if (ID.Empty()) continue;
    if (SlotOf[Slot] < 0) {
      auto At = std::find_if(Into.IDs.begin(), Into.IDs.end(), [&ID](const TNominalIDStr& S) {
        return !S.Empty() && SameIgnoringCase(S.View(), ID.View());
      });
      if (At == Into.IDs.end()) {
        At = std::find_if(Into.IDs.begin(), Into.IDs.end(),
                          [](const TNominalIDStr& S) { return S.Empty(); });
        if (At == Into.IDs.end()) return false;
        *At = ID;
      }
      SlotOf[Slot] = static_cast<int>(At - Into.IDs.begin());
    }
    K = SlotOf[Slot];
  }
  return true;
}

}  // namespace

void TTableFiles::WriteAsc(TDataTable& T, std::ostream& F, int Precision,
                           const NMX_nmxbase::TStr2DArray* CustData) {
  // The counts are taken once: the file stays consistent with its header even if an
  // OnExportText handler changes the table, whose cells are read through checked accessors.
  const int Nc = T.FNrOfCols;
  const int Nr = T.FNrOfRows;
  // The variable section is written when a column has more than the defaults to tell.
  bool Variables = false;
  for (int c = 1; c <= Nc && !Variables; ++c) {
    Variables = HasScaleInfo(T, c) || T.ColAttrib(c) != 0;
  }

  std::string Line = NMX_stringl::ReplaceCharInString(
      NMX_stringl::ReplaceCharInString(T.FComment, '\n', ' '), '\r', ' ');
  EmitLine(T, F, Line);
  Line = std::to_string(Nc) + "\t;nr. of columns";
  EmitLine(T, F, Line);
  Line = std::to_string(Nr) + "\t;nr. of rows";
  EmitLine(T, F, Line);
  Line = std::string("TRUE TRUE TRUE ") + (Variables ? "TRUE" : "FALSE");
  Line += kFlagsRemark;
  EmitLine(T, F, Line);
  Line.clear();
  for (int c = 1; c <= Nc; ++c) {
    if (c > 1) Line += ' ';
    AppendQuoted(Line, T.ColName(c).View());
  }
  EmitLine(T, F, Line);
  std::vector<bool> Categorical(U(Nc));
  for (int c = 1; c <= Nc; ++c) {
    const TMScaleType S = T.MScaleType(c);
    Categorical[U(c - 1)] = IsCategorical(S);
    if (!Variables) continue;
    Line = ScaleWord(S);
    Line += ' ' + std::to_string(T.ColAttrib(c));
    std::string Pairs;
    int Count = 0;
    for (int k = 0; k <= MaxNominalID; ++k) {
      const TNominalIDStr ID = RawID(T, c, k);
      if (ID.Empty()) continue;
      ++Count;
      Pairs += ' ' + std::to_string(k) + ' ';
      AppendQuoted(Pairs, ID.View());
    }
    Line += ' ' + std::to_string(Count) + Pairs;
    EmitLine(T, F, Line);
  }
  for (int r = 1; r <= Nr && F; ++r) {
    Line = std::to_string(T.RowAttrib(r));
    Line += ' ';
    AppendQuoted(Line, T.RowName(r).View());
    for (int c = 1; c <= Nc; ++c) {
      Line += ' ';
      const std::uint8_t State = T.CellState(c, r);
      if (State & 2u) {
        Line += "###";
      } else if (State & 1u) {
        Line += "NAN";
      } else {
        AppendCell(Line, RawValue(T, c, r), Precision, Categorical[U(c - 1)]);
      }
    }
    if (CustData != nullptr) {
      for (const auto& Texts : *CustData) {
        Line += ' ';
        AppendQuoted(Line, U(r - 1) < Texts.size() ? std::string_view(Texts[U(r - 1)]) : "");
      }
    }
    EmitLine(T, F, Line);
  }
}

int TTableFiles::ReadAscFile(TDataTable& T, const std::string& FileName, const TAscTarget& To) {
  std::ifstream F;
  std::string Comment;
  TAscHeader H;
  int Status = 0;
  if (!NMX_filesys::detail::OpenAscFile(FileName, F, Comment, H, Status)) {
    return Status == NMX_filesys::detail::kAscMissingFile ? kAscNoFile : Status;
  }
  if (Status != 0) return Status;
  return ReadAscBody(T, F, H, Comment, To);
}

int TTableFiles::ReadAscStream(TDataTable& T, std::istream& In, const TAscTarget& To) {
  std::string Comment;
  TAscHeader H;
  const int Status = NMX_filesys::ReadHeaderOfASC(In, Comment, H.NrCols, H.NrRows, H.RowAttribs,
                                                  H.ColNames, H.RowNames, H.NomVars);
  if (Status != 0) return Status;
  return ReadAscBody(T, In, H, Comment, To);
}

int TTableFiles::ReadAscBody(TDataTable& T, std::istream& In, const TAscHeader& H,
                             std::string& Comment, const TAscTarget& To) {
  const int Nc = H.NrCols;
  const int Nr = H.NrRows;
  if (Nr == 0 && !H.ColNames && !H.NomVars && Nc > kFreeLines) return kAscTooLarge;
  if (Nc == 0 && !H.RowAttribs && !H.RowNames && Nr > kFreeLines) return kAscTooLarge;
  TTableImage Img;
  NMX_nmxbase::TStr2DArray Custom;  // rows of texts, turned into columns at the end
  try {
    TAscLexer L(In);
    // Everything grows with the items read, so a header's counts cost nothing until the
    // file has backed them.
    for (int c = 0; c < Nc && H.ColNames; ++c) {
      const TAscLexer::TItem It = L.Next();
      if (!IsText(It)) return kAscBadValue;
      Img.ColName.emplace_back(Unescaped(It.Text));
    }
    for (int c = 0; c < Nc && H.NomVars; ++c) {
      TVTypeSpec VarType;
      std::int32_t Attribute = 0;
      if (!ReadVariable(L, VarType, Attribute)) return kAscBadScales;
      Img.VType.push_back(VarType);
      Img.ColAtt.push_back(Attribute);
    }
    for (int r = 0; r < Nr; ++r) {
      if (H.RowAttribs) {
        const TAscLexer::TItem It = L.Next();
        if (It.Kind == TAscLexer::kEnd) return kAscBadValue;
        std::int32_t A = 0;
        if (It.Kind != TAscLexer::kWord || !ParseInt32(It.Text, A)) return kAscBadRowAttrib;
        Img.RowAtt.push_back(A);
      }
      if (H.RowNames) {
        const TAscLexer::TItem It = L.Next();
        if (!IsText(It)) return kAscBadValue;
        Img.RowName.emplace_back(Unescaped(It.Text));
      }
      for (int c = 0; c < Nc; ++c) {
        const TAscLexer::TItem It = L.Next();
        if (It.Kind != TAscLexer::kWord) return kAscBadValue;
        double X = std::numeric_limits<double>::quiet_NaN();
        std::uint8_t State = 0;
        if (It.Text == "###") {
          State = 2;
        } else if (!ParseNumber(It.Text, X)) {
          return kAscBadValue;
        } else if (std::isnan(X)) {
          State = 1;
        }
        if (r == 0) {  // the columns' arrays come with the first row's values
          Img.Values.emplace_back();
          Img.States.emplace_back();
        }
        Img.Values[U(c)].push_back(X);
        Img.States[U(c)].push_back(State);
      }
      // Texts in quotes after the values on the row's line are its custom texts.
      std::vector<std::string> Texts;
      while (L.Peek().Kind == TAscLexer::kQuoted && !L.Peek().NewLine) {
        const TAscLexer::TItem It = L.Next();
        if (To.CustData != nullptr) Texts.push_back(Unescaped(It.Text));
      }
      if (To.CustData != nullptr) Custom.push_back(std::move(Texts));
    }
    Img.NCols = Nc;
    Img.NRows = Nr;
    Img.Values.resize(U(Nc));  // a file without rows has columns all the same
    Img.States.resize(U(Nc));
    Img.Comment = NMX_stringl::RemoveControlChars(Comment);
    if (To.CustData != nullptr) {
      std::size_t Width = 0;
      for (const auto& Texts : Custom) Width = std::max(Width, Texts.size());
      NMX_nmxbase::TStr2DArray Columns(Width, NMX_nmxbase::TStrArray(U(Nr)));
      for (std::size_t r = 0; r < Custom.size(); ++r) {
        for (std::size_t k = 0; k < Custom[r].size(); ++k) Columns[k][r] = std::move(Custom[r][k]);
      }
      Custom.swap(Columns);
    }
  } catch (const std::bad_alloc&) {
    return kAscTooLarge;
  }
  const int Status = To.Merge ? Merge(T, Img, To, H) : (Commit(T, Img) ? 0 : kAscTooLarge);
  if (Status == 0 && To.CustData != nullptr) To.CustData->swap(Custom);
  return Status;
}

int TTableFiles::Merge(TDataTable& T, TTableImage& Img, const TAscTarget& To, const TAscHeader& H) {
  const int Px = std::max(To.PosX, 1);
  const int Py = std::max(To.PosY, 1);
  const std::int64_t Cols = std::max<std::int64_t>(T.FNrOfCols, std::int64_t{Px} + Img.NCols - 1);
  const std::int64_t Rows = std::max<std::int64_t>(T.FNrOfRows, std::int64_t{Py} + Img.NRows - 1);
  if (Cols > INT_MAX || Rows > INT_MAX) return kAscTooLarge;
  // The scales and identifiers of the columns covered, settled before anything changes.
  std::vector<TVTypeSpec> Types;
  try {
    for (int c = 1; c <= Img.NCols && H.NomVars; ++c) {
      const int Target = Px + c - 1;
      const TVTypeSpec& Src = Img.VType[U(c - 1)];
      // A column the table grows by has no identifiers of its own to keep.
      const bool Keep = !To.ReplaceIDs && T.ColInside(Target);
      TVTypeSpec VarType = Keep ? T.FVType[U(Target - 1)] : Src;
      if (Keep) {
        VarType.MScaleType = Src.MScaleType;
        if (IsCategorical(Src.MScaleType) && !MapSlots(Src, VarType, Img.Values[U(c - 1)])) {
          return kAscNoFreeSlot;
        }
      }
      Types.push_back(VarType);
    }
  } catch (const std::bad_alloc&) {
    return kAscTooLarge;
  }
  const int OldCols = T.FNrOfCols;
  const int OldRows = T.FNrOfRows;
  {
    TDataTable::MuteEvents Mute(T);
    const TDataTableResizeEvent Resized = std::exchange(T.OnResize, nullptr);
    try {
      T.Resize(static_cast<int>(Cols), static_cast<int>(Rows));
    } catch (const NMX_nmxbase::ENMXError&) {
      T.OnResize = Resized;
      return kAscTooLarge;
    }
    T.OnResize = Resized;
    QuietMatrix Quiet(*T.FData);
    for (int c = 1; c <= Img.NCols; ++c) {
      const int Target = Px + c - 1;
      for (int r = 1; r <= Img.NRows; ++r) {
        T.FData->SetVal(Target, Py + r - 1, Img.Values[U(c - 1)][U(r - 1)]);
        T.FCState[T.Cell(Target, Py + r - 1)] = Img.States[U(c - 1)][U(r - 1)];
      }
      if (H.ColNames) T.FColName[U(Target - 1)] = Img.ColName[U(c - 1)];
      if (H.NomVars) {
        T.FVType[U(Target - 1)] = Types[U(c - 1)];
        T.FColAtt[U(Target - 1)] = Img.ColAtt[U(c - 1)];
      }
    }
    for (int r = 1; r <= Img.NRows; ++r) {
      if (H.RowNames) T.FRowName[U(Py + r - 2)] = Img.RowName[U(r - 1)];
      if (H.RowAttribs) T.FRowAtt[U(Py + r - 2)] = Img.RowAtt[U(r - 1)];
    }
  }
  Notify(T, OldCols, OldRows);
  return 0;
}

// --- the members: ASC --------------------------------------------------------------------------

int TDataTable::ExportAsASC(const std::string& FileName, int Precision) {
  return ExportAsASC(FileName, Precision, NMX_nmxbase::TStr2DArray{});
}

int TDataTable::ExportAsASC(const std::string& FileName, int Precision,
                            const NMX_nmxbase::TStr2DArray& CustData) {
  std::ofstream F;
  if (!NMX_filesys::detail::OpenOut(FileName, F)) return -1;
  TTableFiles::WriteAsc(*this, F, Precision, CustData.empty() ? nullptr : &CustData);
  F.close();  // flushes; sets failbit when that or an earlier write failed
  if (F.fail()) {
    NMX_nmxbase::RaiseComponentError<NMX_platform::EInOutError>(
        this, "cannot write to file \"" + FileName + "\"");
  }
  return 0;
}

void TDataTable::ExportAsASC(std::ostream& OutStream, int Precision) {
  TTableFiles::WriteAsc(*this, OutStream, Precision, nullptr);
}

int TDataTable::ImportASC(const std::string& FileName) {
  return TTableFiles::ReadAscFile(*this, FileName, {});
}

int TDataTable::ImportASC(std::istream& InStream) {
  return TTableFiles::ReadAscStream(*this, InStream, {});
}

int TDataTable::ImportASC(NMX_platform::TClipboard /*ClipBd*/) {
  return kAscNoClipboard;
}

int TDataTable::ImportASC(const std::string& FileName, NMX_nmxbase::TStr2DArray& CustData) {
  TTableFiles::TAscTarget To;
  To.CustData = &CustData;
  return TTableFiles::ReadAscFile(*this, FileName, To);
}

int TDataTable::ReadFromASC(const std::string& FileName, int PosX, int PosY, bool ReplaceIDs) {
  return TTableFiles::ReadAscFile(*this, FileName, {true, PosX, PosY, ReplaceIDs, nullptr});
}

int TDataTable::ReadFromASC(std::istream& InStream, int PosX, int PosY, bool ReplaceIDs) {
  return TTableFiles::ReadAscStream(*this, InStream, {true, PosX, PosY, ReplaceIDs, nullptr});
}

int TDataTable::ReadFromASC(NMX_platform::TClipboard /*ClipBd*/, int /*PosX*/, int /*PosY*/,
                            bool /*ReplaceIDs*/) {
  return kAscNoClipboard;
}

// --- dividing a table into files ---------------------------------------------------------------

namespace {

// The lines (0-based) of each part: k parts of N lines, part i holding N div k lines and one
// more for i < N mod k, assigned as SelMode says; each part in ascending order.
std::vector<std::vector<int>> SplitLines(int N, int K, TDataSelMode SelMode) {
  std::vector<std::vector<int>> Parts(U(K));
  std::vector<int> Order(U(N));
  for (int j = 0; j < N; ++j) Order[U(j)] = j;
  if (SelMode == selmInterleave) {
    for (int j = 0; j < N; ++j) Parts[U(j % K)].push_back(j);
    return Parts;
  }
  if (SelMode == selmRandSel) {
    for (int j = N - 1; j > 0; --j) std::swap(Order[U(j)], Order[U(NMX_platform::Random(j + 1))]);
  }
  std::size_t At = 0;
  for (int i = 0; i < K; ++i) {
    const std::size_t Size = U(N / K + (i < N % K ? 1 : 0));
    Parts[U(i)].assign(Order.begin() + static_cast<std::ptrdiff_t>(At),
                       Order.begin() + static_cast<std::ptrdiff_t>(At + Size));
    std::sort(Parts[U(i)].begin(), Parts[U(i)].end());
    At += Size;
  }
  return Parts;
}

enum class TSplitFormat { Asc, Csv, Xml };

TSplitFormat FormatOf(const std::filesystem::path& Ext) {
  const std::string E = Ext.string();
  if (SameIgnoringCase(E, ".xml")) return TSplitFormat::Xml;
  if (SameIgnoringCase(E, ".csv")) return TSplitFormat::Csv;
  return TSplitFormat::Asc;
}

}  // namespace

int TDataTable::PrepareSplitCounts(TDataSetSplitMode SplitMode, int SplitSize, bool CreateAllPairs,
                                   NMX_nmxbase::TIntArray& DataCnts) const {
  DataCnts.clear();
  if (SplitMode > splitTstTrn) return kSplitBadMode;
  const int N = SplitMode == splitColumns ? FNrOfCols : FNrOfRows;
  if (SplitSize < 2 || SplitSize > N) return kSplitBadSize;
  const auto PartSize = [&](int i) { return N / SplitSize + (i < N % SplitSize ? 1 : 0); };
  if (SplitMode != splitTstTrn) {
    for (int i = 0; i < SplitSize; ++i) DataCnts.push_back(PartSize(i));
  } else {
    for (int i = 0; i < (CreateAllPairs ? SplitSize : 1); ++i) {
      DataCnts.push_back(PartSize(i));
      DataCnts.push_back(N - PartSize(i));
    }
  }
  return 0;
}

int TDataTable::SplitDataSet(TDataSetSplitMode SplitMode, TDataSelMode SelMode, int SplitSize,
                             bool CreateAllPairs, const std::string& FNameTemplate,
                             bool AllowOverWrite, NMX_nmxbase::TStrArray& FileNames) {
  FileNames.clear();
  NMX_nmxbase::TIntArray Counts;
  const int Status = PrepareSplitCounts(SplitMode, SplitSize, CreateAllPairs, Counts);
  if (Status != 0) return Status;
  if (SelMode > selmInterleave) return kSplitBadMode;
  if (FNameTemplate.empty()) return kSplitNoTemplate;

  const bool ByColumns = SplitMode == splitColumns;
  const int N = ByColumns ? FNrOfCols : FNrOfRows;
  const auto Parts = SplitLines(N, SplitSize, SelMode);
  // The files: a name and the lines each holds.
  std::vector<std::pair<std::string, std::vector<int>>> Files;
  const std::filesystem::path Template(FNameTemplate);
  const auto NameOf = [&](const std::string& Label) {
    std::filesystem::path P = Template;
    P.replace_filename(Template.stem().string() + "_" + Label + Template.extension().string());
    return P.string();
  };
  if (SplitMode != splitTstTrn) {
    for (int i = 0; i < SplitSize; ++i)
      Files.emplace_back(NameOf(std::to_string(i + 1)), Parts[U(i)]);
  } else {
    for (int i = 0; i < (CreateAllPairs ? SplitSize : 1); ++i) {
      std::vector<int> Training;
      for (int j = 0; j < SplitSize; ++j) {
        if (j != i) Training.insert(Training.end(), Parts[U(j)].begin(), Parts[U(j)].end());
      }
      std::sort(Training.begin(), Training.end());
      Files.emplace_back(NameOf("tst" + std::to_string(i + 1)), Parts[U(i)]);
      Files.emplace_back(NameOf("trn" + std::to_string(i + 1)), std::move(Training));
    }
  }
  if (!AllowOverWrite) {
    std::error_code NoThrow;
    for (const auto& File : Files) {
      if (std::filesystem::exists(File.first, NoThrow)) return kSplitFileExists;
    }
  }
  const TSplitFormat Format = FormatOf(Template.extension());
  for (const auto& [Name, Lines] : Files) {
    TDataTable Part;
    // The parts' text goes to this table's handler, with this table as the sender.
    Part.OnExportText = [this](NMX_platform::TObject*, std::string& Text) {
      if (OnExportText) OnExportText(this, Text);
    };
    const int Count = static_cast<int>(Lines.size());
    Part.Resize(ByColumns ? Count : FNrOfCols, ByColumns ? FNrOfRows : Count);
    Part.FComment = FComment;
    {
      QuietMatrix Quiet(*Part.FData);
      for (int i = 1; i <= Part.FNrOfCols; ++i) {
        const int c = ByColumns ? Lines[U(i - 1)] + 1 : i;
        Part.FColName[U(i - 1)] = FColName[U(c - 1)];
        Part.FColAtt[U(i - 1)] = FColAtt[U(c - 1)];
        Part.FVType[U(i - 1)] = FVType[U(c - 1)];
        for (int j = 1; j <= Part.FNrOfRows; ++j) {
          const int r = ByColumns ? j : Lines[U(j - 1)] + 1;
          Part.FData->SetVal(i, j, FData->GetVal(c, r));
          Part.FCState[Part.Cell(i, j)] = FCState[Cell(c, r)];
        }
      }
      for (int j = 1; j <= Part.FNrOfRows; ++j) {
        const int r = ByColumns ? j : Lines[U(j - 1)] + 1;
        Part.FRowName[U(j - 1)] = FRowName[U(r - 1)];
        Part.FRowAtt[U(j - 1)] = FRowAtt[U(r - 1)];
      }
    }
    bool Written = false;
    switch (Format) {
      case TSplitFormat::Xml:
        Written = Part.SaveAsXMLFile(Name, -1, "");
        break;
      case TSplitFormat::Csv:
        Written = Part.ExportAsCSV(Name, -1, csvComma, true, true) == 0;
        break;
      case TSplitFormat::Asc:
        Written = Part.ExportAsASC(Name, -1) == 0;
        break;
    }
    if (!Written) return kSplitCannotWrite;
    FileNames.push_back(Name);
  }
  return 0;
}

}  // namespace NMX_datatable
