// The data table's XML form: one datatable element, written with its texts escaped and read
// element by element through the library's tag readers into a table of its own.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_helpers.h"
#include "base/text_scanner.h"
#include "base/xml_text.h"
#include "datatable/table_files.h"
#include "datatable/table_internals.h"
#include "nmx/base/errors.h"
#include "nmx/base/tags.h"
#include "nmx/platform/exceptions.h"

namespace NMX_datatable {
namespace {

using detail::QuietMatrix;
using detail::U;
using NMX_filesys::detail::ParseInt;
using NMX_filesys::detail::ParseNumber;

// The tag texts, indexed by TDTxmlTags; xmlInvalid stands for every other tag.
const std::vector<std::string>& TagTexts() {
  // The order of these texts must match the TDTxmlTags enumerators: the tag readers return an
  // index into this list, and that index is cast straight back to TDTxmlTags.
  static const std::vector<std::string> kTags = {
      "datatable", "/datatable", "comment", "size",      "colnames", "rownames", "colattrib",
      "rowattrib", "col",        "row",     "datacells", "cell",     "vardef",   "idf"};
  return kTags;
}
// Serves as the number of texts handed to the tag reader, as the index the reader returns when no
// listed tag is found, and as the size of the per-tag counters in ProcessTag.
constexpr int kKnownTags = xmlInvalid;

// The version this library writes and reads.
constexpr std::string_view kVersion = "1";

// Counts that the content of a table does not back are taken up to this many (a table of
// no cells has no values to back its lines).
constexpr std::int64_t kFreeLines = 4096;

// Only these four ASCII characters count as white, whatever the locale; vertical tab and form feed
// do not.
bool IsWhite(char C) noexcept {
  return C == ' ' || C == '\t' || C == '\r' || C == '\n';
}

// Returns a view into the same buffer as S, so the caller must keep that buffer alive; " 12\n"
// becomes "12".
std::string_view Trimmed(std::string_view S) noexcept {
  while (!S.empty() && IsWhite(S.front())) S.remove_prefix(1);
  while (!S.empty() && IsWhite(S.back())) S.remove_suffix(1);
  return S;
}

// False when the attribute is absent or its text, once trimmed, does not parse as an int.
bool IntAttribute(std::string_view Attrs, std::string_view Name, int& X) {
  std::string Text;
  return NMX_stringl::detail::XmlAttribute(Attrs, Name, Text) && ParseInt(Trimmed(Text), X);
}

// Calls Step(tag, attributes, content) for each element of Content in order. False when
// Step does, or when Content holds an element that is unknown, unterminated or cut off.
template <class StepFn>
bool ForEachElement(const std::string& Content, StepFn&& Step) {
  // Both strings are reused for every element, and Step gets references to them, so what Step
  // receives stays valid only for the length of that call.
  std::string Attrs, Text;
  int Pos = 1;
  for (;;) {
    const int Before = Pos;
    const int Tag =
        NMX_stringl::ReadNextTagInString(Content, Pos, TagTexts(), kKnownTags, Attrs, Text);
    // When no known tag was found, a position still inside Content means the reader stopped at an
    // element it does not know. Otherwise the text after the last element may only be trailing
    // text, and any markup left there counts as an element that is cut off.
    if (Tag == kKnownTags) {
      if (Pos <= static_cast<int>(Content.size())) return false;  // an unknown element
      return !NMX_stringl::detail::HoldsMarkup(std::string_view(Content).substr(U(Before - 1)));
    }
    // A false from Step stops the walk at once, and that false travels up to the caller.
    if (!Step(static_cast<TDTxmlTags>(Tag), Attrs, Text)) return false;
  }
}

// A scale outside the name list falls back to the name at index 0. Only ASCII 'A' to 'Z' are
// lowered, by adding 32, so 'N' becomes 'n'.
std::string LowerScale(TMScaleType S) {
  std::string Name(MScaleTypeNames[S < MScaleTypeNames.size() ? S : 0]);
  for (char& C : Name) {
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C + 32);
  }
  return Name;
}

// The match is exact against the lowered name, so input that still has a capital letter is
// rejected. Scale is left untouched when nothing matches.
bool ScaleFromText(std::string_view Text, TMScaleType& Scale) {
  for (std::size_t k = 0; k < MScaleTypeNames.size(); ++k) {
    if (LowerScale(static_cast<TMScaleType>(k)) == Text) {
      Scale = static_cast<TMScaleType>(k);
      return true;
    }
  }
  return false;
}

}  // namespace

// The elements go out in a fixed order: the optional declaration, the opening datatable tag with
// the escaped id and the version, then comment, size, colnames, colattrib, one vardef per column
// that needs it, rownames, rowattrib, datacells, and the closing tag. Every line passes through
// EmitLine.
void TTableFiles::WriteXml(TDataTable& T, std::ostream& F, bool CreateHeader, int Precision,
                           const std::string& DataID) {
  const int Nc = T.FNrOfCols;
  const int Nr = T.FNrOfRows;
  std::string Line;
  // Escapes only the text. The tag is always a constant of this function.
  const auto Element = [&](std::string_view Tag, std::string_view Text) {
    Line = '<';
    Line += Tag;
    Line += '>';
    NMX_stringl::detail::AppendXmlEscaped(Line, Text);
    Line += "</";
    Line += Tag;
    Line += '>';
    EmitLine(T, F, Line);
  };
  // Writes its text unescaped, so it is used only for markup built here from numbers and fixed
  // words.
  const auto Plain = [&](std::string_view Text) {
    Line = Text;
    EmitLine(T, F, Line);
  };
  // With CreateHeader false, the element can be embedded in a document the caller is already
  // writing.
  if (CreateHeader) Plain("<?xml version=\"1.0\"?>");
  Line = "<datatable id=\"";
  NMX_stringl::detail::AppendXmlEscaped(Line, DataID);
  Line += "\" version=\"";
  Line += kVersion;
  Line += "\">";
  EmitLine(T, F, Line);
  Element("comment", T.FComment);
  // Size is a self-closing element with attributes only. The reader looks for it before anything
  // else, wherever it stands.
  Plain("<size cols=\"" + std::to_string(Nc) + "\" rows=\"" + std::to_string(Nr) + "\"/>");
  // A list element: one child a line, the text of child i given by Text(i).
  const auto List = [&](const std::string& Tag, std::string_view Child, int N, auto&& Text) {
    Plain("<" + Tag + ">");
    for (int i = 1; i <= N; ++i) Element(Child, Text(i));
    Plain("</" + Tag + ">");
  };
  List("colnames", "col", Nc, [&T](int c) { return T.ColName(c).Str(); });
  List("colattrib", "col", Nc, [&T](int c) { return std::to_string(T.ColAttrib(c)); });
  // Nominal and ordinal columns are written with precision -1, the shortest text that reads back
  // as the same double, so their codes are never rounded by a fixed Precision.
  std::vector<bool> Categorical(U(Nc));
  for (int c = 1; c <= Nc; ++c) {
    const TMScaleType S = T.MScaleType(c);
    Categorical[U(c - 1)] = S == stNominal || S == stOrdinal;
    // A column that is stInterval and has no identifier gets no vardef element.
    if (!HasScaleInfo(T, c)) continue;
    Plain("<vardef col=\"" + std::to_string(c) + "\" scale=\"" + LowerScale(S) + "\">");
    // Slots run from 0 to MaxNominalID inclusive, and empty ones are skipped. The reader clears
    // all of a column's slots when it meets a vardef, so skipped slots read back empty.
    for (int k = 0; k <= MaxNominalID; ++k) {
      const TNominalIDStr ID = RawID(T, c, k);
      if (ID.Empty()) continue;
      Line = "<idf slot=\"" + std::to_string(k) + "\">";
      NMX_stringl::detail::AppendXmlEscaped(Line, ID.View());
      Line += "</idf>";
      EmitLine(T, F, Line);
    }
    Plain("</vardef>");
  }
  List("rownames", "row", Nr, [&T](int r) { return T.RowName(r).Str(); });
  List("rowattrib", "row", Nr, [&T](int r) { return std::to_string(T.RowAttrib(r)); });
  Plain("<datacells>");
  // The rows stop once the stream has failed, which spares formatting the rest of a large table.
  for (int r = 1; r <= Nr && F; ++r) {
    Line = "<row>";
    for (int c = 1; c <= Nc; ++c) {
      // Values are separated by a single space. The reader splits each row on any run of white
      // characters.
      if (c > 1) Line += ' ';
      AppendNumber(Line, RawValue(T, c, r), Categorical[U(c - 1)] ? -1 : Precision);
    }
    Line += "</row>";
    EmitLine(T, F, Line);
  }
  // Cell states are written column by column, and only those that are not zero.
  for (int c = 1; c <= Nc; ++c) {
    for (int r = 1; r <= Nr; ++r) {
      const std::uint8_t State = T.CellState(c, r);
      if (State == 0) continue;
      // std::to_string receives the uint8_t promoted to int, so a state of 7 is written as the
      // digits "7", not as a character.
      Plain("<cell col=\"" + std::to_string(c) + "\" row=\"" + std::to_string(r) + "\">" +
            std::to_string(State) + "</cell>");
    }
  }
  Plain("</datacells>");
  Plain("</datatable>");
}

// A recursive dispatcher. Parent names the enclosing element, and Index is the 1-based position
// among siblings of the same kind, or the column for idf. Any false rejects the whole table being
// read.
bool TTableFiles::ProcessTag(TDataTable& T, TDTxmlTags Tag, const std::string& Attributes,
                             const std::string& Content, const std::string& Parent, int Index) {
  // The children of a list element, each handed on with its position among them.
  const auto List = [&](TDTxmlTags Child) {
    // K numbers the children 1, 2, and so on. The list's own tag text is passed on as Parent, so a
    // col or row child knows whether it holds a name or an attribute. A child of any other kind
    // fails the list.
    int K = 0;
    const std::string& Name = TagTexts()[Tag];
    return ForEachElement(Content, [&](TDTxmlTags Sub, const std::string& A, const std::string& C) {
      return Sub == Child && ProcessTag(T, Sub, A, C, Name, ++K);
    });
  };
  switch (Tag) {
    case xmlDataTableId: {
      std::string Version;
      // A missing version attribute is accepted; one that is present must equal kVersion.
      if (NMX_stringl::detail::XmlAttribute(Attributes, "version", Version) && Version != kVersion)
        return false;
      // The size comes first, whatever its place: the other elements need it.
      std::string SizeAttrs;
      // Counts the size elements: exactly one is required, and the attributes of the first are
      // kept.
      int Sizes = 0;
      // This first pass only finds the size element, but it also checks the whole content for
      // unknown or cut-off elements before anything is resized.
      if (!ForEachElement(Content,
                          [&](TDTxmlTags Sub, const std::string& A, const std::string&) {
                            if (Sub == xmlSize && Sizes++ == 0) SizeAttrs = A;
                            return true;
                          }) ||
          Sizes != 1) {
        return false;
      }
      int Nc = 0, Nr = 0;
      if (!IntAttribute(SizeAttrs, "cols", Nc) || !IntAttribute(SizeAttrs, "rows", Nr)) {
        return false;
      }
      // Every value takes two characters at least, every line a name or a value: counts
      // beyond what the content can hold are a lie, and nothing is allocated for them.
      const auto Bytes = static_cast<std::int64_t>(Content.size());
      // Both checks use int64, so Nc * Nr cannot overflow. For example, with 1000 bytes of
      // content, Nc = Nr = 100 passes the sum test (200 is at most 5096) but fails the product
      // test (10000 is more than 501). Nc = 5000 with Nr = 0 passes both.
      if (Nc < 0 || Nr < 0 || std::int64_t{Nc} + Nr > Bytes + kFreeLines ||
          std::int64_t{Nc} * Nr > Bytes / 2 + 1) {
        return false;
      }
      // The table is resized through the size case before any other element refers to columns or
      // rows.
      if (!ProcessTag(T, xmlSize, SizeAttrs, "", "datatable", 1)) return false;
      // Seen[tag] counts each kind of element as the walk proceeds and gives each one its 1-based
      // index K. ForEachElement steps only on known tags, so every index lies inside the array.
      std::array<int, kKnownTags> Seen{};
      const bool Ok =
          ForEachElement(Content, [&](TDTxmlTags Sub, const std::string& A, const std::string& C) {
            const int K = ++Seen[Sub];
            if (Sub == xmlSize) return true;
            // A datatable nested inside another is rejected.
            if (Sub == xmlDataTableId) return false;
            return ProcessTag(T, Sub, A, C, "datatable", K);
          });
      // A table with cells must have them written.
      return Ok && (Seen[xmlDataCells] > 0 || std::int64_t{Nc} * Nr == 0);
    }
    // A stray closing tag is accepted and changes nothing.
    case xmlDataTableEndId:
      return true;
    case xmlComment:
      T.SetComment(NMX_stringl::detail::XmlDecoded(Content));
      return true;
    case xmlSize: {
      int Nc = 0, Nr = 0;
      if (!IntAttribute(Attributes, "cols", Nc) || !IntAttribute(Attributes, "rows", Nr) ||
          Nc < 0 || Nr < 0) {
        return false;
      }
      // A resize that raises ENMXError becomes false. Other exceptions pass on, and LoadElement
      // turns std::bad_alloc into false.
      try {
        T.Resize(Nc, Nr);
      } catch (const NMX_nmxbase::ENMXError&) {
        return false;
      }
      return true;
    }
    // Both lists use col children. The list's tag, passed on as Parent, decides whether a child is
    // read as a name or as an attribute.
    case xmlColNames:
    case xmlColAttrib:
      return List(xmlColId);
    case xmlRowNames:
    case xmlRowAttrib:
      return List(xmlRowId);
    case xmlColId:
    case xmlRowId: {
      const bool Column = Tag == xmlColId;
      // Index must lie inside the table as sized. A list with more children than the table has
      // columns or rows therefore fails at the first extra one.
      if (!(Column ? T.ColInside(Index) : T.RowInside(Index))) return false;
      if (Parent == (Column ? "colnames" : "rownames")) {
        if (Column) {
          T.SetColName(Index, NMX_stringl::detail::XmlDecoded(Content));
        } else {
          T.SetRowName(Index, NMX_stringl::detail::XmlDecoded(Content));
        }
        return true;
      }
      if (Parent == (Column ? "colattrib" : "rowattrib")) {
        std::int32_t A = 0;
        // ParseInt32 also accepts a number with a zero fraction, so "3.0" gives 3.
        if (!ParseInt32(Trimmed(Content), A)) return false;
        if (Column) {
          T.SetColAttrib(Index, A);
        } else {
          T.SetRowAttrib(Index, A);
        }
        return true;
      }
      // Only a row inside datacells carries values; a col there, or an element under any other
      // parent, is rejected.
      if (Column || Parent != "datacells") return false;
      // The values of row Index, one per column.
      std::string_view Rest = Content;
      {
        // While Quiet lives, the matrix fires no OnChange per cell. The handler is given back when
        // the block ends, including on the early return false, and ChangedData then reports the
        // whole row once.
        QuietMatrix Quiet(*T.FData);
        for (int c = 1; c <= T.FNrOfCols; ++c) {
          Rest = Trimmed(Rest);
          std::size_t End = 0;
          while (End < Rest.size() && !IsWhite(Rest[End])) ++End;
          double X = 0.0;
          // End == 0 means the row has fewer values than the table has columns.
          if (End == 0 || !ParseNumber(Rest.substr(0, End), X)) return false;
          T.FData->SetVal(c, Index, X);
          Rest.remove_prefix(End);
        }
      }
      T.ChangedData();
      // Text left after the last column means the row has too many values.
      return Trimmed(Rest).empty();
    }
    case xmlDataCells: {
      int Rows = 0, Cells = 0;
      const bool Ok =
          ForEachElement(Content, [&](TDTxmlTags Sub, const std::string& A, const std::string& C) {
            if (Sub == xmlRowId) return ProcessTag(T, Sub, A, C, "datacells", ++Rows);
            if (Sub == xmlCellID) return ProcessTag(T, Sub, A, C, "datacells", ++Cells);
            return false;
          });
      // Exactly one row element is needed per table row, unless the table has no cells. Cell
      // elements may appear in any number.
      return Ok && (Rows == T.FNrOfRows || std::int64_t{T.FNrOfCols} * T.FNrOfRows == 0);
    }
    case xmlCellID: {
      int Col = 0, Row = 0, State = 0;
      // The cell must sit directly in datacells and lie inside the table, and its state must fit
      // in a byte (0 to 255).
      if (Parent != "datacells" || !IntAttribute(Attributes, "col", Col) ||
          !IntAttribute(Attributes, "row", Row) || !T.Inside(Col, Row) ||
          !ParseInt(Trimmed(Content), State) || State < 0 || State > 255) {
        return false;
      }
      T.SetCellState(Col, Row, static_cast<std::uint8_t>(State));
      return true;
    }
    case xmlVarType: {
      int Col = 0;
      std::string ScaleText;
      TMScaleType Scale = stInterval;
      if (!IntAttribute(Attributes, "col", Col) || !T.ColInside(Col) ||
          !NMX_stringl::detail::XmlAttribute(Attributes, "scale", ScaleText) ||
          !ScaleFromText(Trimmed(ScaleText), Scale)) {
        return false;
      }
      // The element describes the column whole: identifiers it does not list are free.
      TVTypeSpec& VarType = T.FVType[U(Col - 1)];
      // All identifiers are cleared before the listed ones are read, so a slot the element leaves
      // out reads back empty.
      VarType.MScaleType = Scale;
      VarType.IDs.fill(TNominalIDStr{});
      T.ChangedSetup();
      // Every child must be an idf. The column goes along as Index, and the slot comes from the
      // child's own attribute.
      return ForEachElement(
          Content, [&](TDTxmlTags Sub, const std::string& A, const std::string& C) {
            return Sub == xmlVarIdentifier && ProcessTag(T, Sub, A, C, "vardef", Col);
          });
    }
    case xmlVarIdentifier: {
      int Slot = 0;
      // Slot must be between 0 and MaxNominalID, the same range the writer loops over.
      if (Parent != "vardef" || !T.ColInside(Index) || !IntAttribute(Attributes, "slot", Slot) ||
          Slot < 0 || Slot > MaxNominalID) {
        return false;
      }
      // Stored as it stands, whatever the column's scale, so that the table reads back whole.
      T.FVType[U(Index - 1)].IDs[U(Slot)] = TNominalIDStr(NMX_stringl::detail::XmlDecoded(Content));
      T.ChangedSetup();
      return true;
    }
    // Control falls through to the false below.
    case xmlInvalid:
      break;
  }
  return false;
}

// --- the members -------------------------------------------------------------------------------

namespace {

// A one-entry list, so the tag reader returns 0 for a datatable element and 1 when it finds none.
const std::vector<std::string>& TableTag() {
  static const std::vector<std::string> kTag = {"datatable"};
  return kTag;
}

// An empty DataID accepts the first datatable found. Otherwise the id attribute must be present
// and equal DataID exactly.
bool IsWanted(const std::string& Attributes, const std::string& DataID) {
  if (DataID.empty()) return true;
  std::string ID;
  return NMX_stringl::detail::XmlAttribute(Attributes, "id", ID) && ID == DataID;
}

}  // namespace

// A file that cannot be opened gives false. A failed write or close raises EInOutError instead of
// returning false.
bool TDataTable::SaveAsXMLFile(const std::string& FileName, int Precision,
                               const std::string& DataID) {
  std::ofstream F;
  if (!NMX_filesys::detail::OpenOut(FileName, F)) return false;
  TTableFiles::WriteXml(*this, F, true, Precision, DataID);
  F.close();
  // The check comes after close, so an error while flushing the buffered data is caught as well.
  if (F.fail()) {
    NMX_nmxbase::RaiseComponentError<NMX_platform::EInOutError>(
        this, "cannot write to file \"" + FileName + "\"");
  }
  return true;
}

void TDataTable::WriteToOpenXMLFile(std::ostream& F, bool CreateHeader, int Precision,
                                    const std::string& DataID) {
  TTableFiles::WriteXml(*this, F, CreateHeader, Precision, DataID);
}

void TDataTable::WriteToXMLStream(std::ostream& OutStream, bool CreateHeader, int Precision,
                                  const std::string& DataID) {
  TTableFiles::WriteXml(*this, OutStream, CreateHeader, Precision, DataID);
}

// Lets LoadElement drive the reader on a fresh table through a member call.
bool TDataTable::ProcessXmlTag(TDTxmlTags XmlTag, const std::string& Attributes,
                               const std::string& Content, const std::string& Parent, int Index) {
  return TTableFiles::ProcessTag(*this, XmlTag, Attributes, Content, Parent, Index);
}

namespace {

// Reads one datatable element into a table of its own and, when that succeeds, hands the
// content to T.
bool LoadElement(TDataTable& T, const std::string& Attributes, const std::string& Content) {
  // Built starts as a new table, and T is not touched until the whole element has parsed. Take
  // then hands Built's content over. Running out of memory gives false; other exceptions
  // propagate.
  try {
    TDataTable Built;
    if (!Built.ProcessXmlTag(xmlDataTableId, Attributes, Content, "", 1)) return false;
    return TTableFiles::Take(T, Built);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace

// StartAt is the 1-based position the search starts from, and the tag reader moves it on.
// Datatable elements whose id does not match are passed over, and the loop looks for the next one.
bool TDataTable::ReadFromXMLString(std::string_view InString, int& StartAt,
                                   const std::string& DataID) {
  std::string Attributes, Content;
  for (;;) {
    const int Tag =
        NMX_stringl::ReadNextTagInString(InString, StartAt, TableTag(), 1, Attributes, Content);
    if (Tag != 0) {
      // The end is capped at INT_MAX - 1 so that the size compared with the int StartAt can be
      // cast to int without overflow.
      if (StartAt > static_cast<int>(std::min<std::size_t>(InString.size(), INT_MAX - 1))) {
        return false;
      }
      continue;
    }
    if (IsWanted(Attributes, DataID)) return LoadElement(*this, Attributes, Content);
  }
}

// Datatable elements whose id does not match are skipped. Once the stream has failed, the search
// ends with false.
bool TDataTable::ReadFromOpenXMLFile(std::istream& F, const std::string& DataID) {
  std::string Attributes, Content;
  for (;;) {
    const int Tag = NMX_stringl::ReadNextTagInTextFile(F, TableTag(), 1, Content, Attributes);
    if (F.fail()) return false;
    if (Tag == 0 && IsWanted(Attributes, DataID)) return LoadElement(*this, Attributes, Content);
  }
}

bool TDataTable::ReadFromXMLStream(std::istream& InStream, const std::string& DataID) {
  return ReadFromOpenXMLFile(InStream, DataID);
}

// A file that cannot be opened gives false.
bool TDataTable::LoadFromXMLFile(const std::string& FileName, const std::string& DataID) {
  std::ifstream F;
  if (!NMX_filesys::detail::OpenIn(FileName, F)) return false;
  return ReadFromOpenXMLFile(F, DataID);
}

}  // namespace NMX_datatable
