// The learner's model files: an XML text file whose model data the data table writes and reads
// itself, and a binary file of items written through the mixed file stream.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_scanner.h"
#include "base/xml_text.h"
#include "nmx/base/streams.h"
#include "nmx/base/tags.h"
#include "nmx/datatable/datatable.h"
#include "nmx/membl/mem_learner.h"
#include "nmx/platform/exceptions.h"

namespace NMX_membl {

namespace {

using NMX_datatable::TMScaleType;

const std::vector<std::string>& TagTexts() {
  static const std::vector<std::string> kTags = {"membasedlearner", "comment",  "modelname",
                                                 "modeldata",       "distmode", "scaling",
                                                 "locmodel",        "numnnb",   "$invalidtag$"};
  return kTags;
}
constexpr int kKnownTags = xmlInvalid;

constexpr std::string_view kSignature = "TMemBasedLearner/Velmora";
constexpr std::string_view kVersion = "vers=1.001";
constexpr int kIdentifiers = NMX_datatable::MaxNominalID + 1;
constexpr std::size_t kMaxNameLength = 255;

std::string Lower(std::string_view S) {
  std::string L(S);
  for (char& C : L) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  return L;
}

std::string_view Trimmed(std::string_view S) noexcept {
  while (!S.empty() && (S.front() == ' ' || S.front() == '\t')) S.remove_prefix(1);
  while (!S.empty() && (S.back() == ' ' || S.back() == '\t')) S.remove_suffix(1);
  return S;
}

// The ordinal of Text among Names, case ignored; -1 when absent.
template <std::size_t N>
int IndexOf(const std::array<std::string_view, N>& Names, std::string_view Text) {
  const std::string Key = Lower(Text);
  for (std::size_t i = 0; i < N; ++i) {
    if (Lower(Names[i]) == Key) return static_cast<int>(i);
  }
  return -1;
}

void WriteElement(std::ostream& F, std::string_view Tag, std::string_view Text) {
  std::string Line = "<";
  Line += Tag;
  Line += '>';
  NMX_stringl::detail::AppendXmlEscaped(Line, Text);
  Line += "</";
  Line += Tag;
  Line += ">\r\n";
  F << Line;
}

// The mixed stream's counted line: the length, then the text as a line.
void WriteCounted(NMX_streams::TMixedFStream& S, std::string_view Text) {
  S.WriteInteger(static_cast<std::int32_t>(Text.size()));
  S.WriteLn(Text);
}

// Reads a counted line by its count, so that a text holding a line break reads back whole,
// and then its line end. A count the file cannot hold raises before anything is allocated.
std::string ReadCounted(NMX_streams::TMixedFStream& S) {
  const std::int32_t Count = S.ReadInteger();
  std::string Text = S.ReadChars(Count);
  if (!S.ReadLn().empty()) {
    throw NMX_platform::EInOutError("TMemBasedLearner: counted line of " + S.FileName() +
                                    " does not end where its count says");
  }
  return Text;
}

// Raises the read error of a value outside its range.
void Require(bool Ok, const std::string& What) {
  if (!Ok) throw NMX_platform::EInOutError("TMemBasedLearner: " + What + " out of range");
}

// The text of a categorical identifier on one plain line: the format gives it no count.
std::string OneLine(std::string_view S) {
  std::string L(S);
  std::replace_if(
      L.begin(), L.end(), [](char C) { return C == '\r' || C == '\n'; }, ' ');
  return L;
}

}  // namespace

void TMemBasedLearner::StoreModelXML(const std::string& FileName, const std::string& DataID) {
  std::ofstream F(FileName, std::ios::binary | std::ios::trunc);
  if (!F)
    throw NMX_platform::EInOutError("TMemBasedLearner: cannot create file \"" + FileName + "\"");
  std::string Root = "<membasedlearner sig=\"Kelmovari\" vers=\"1.001\" id=\"";
  NMX_stringl::detail::AppendXmlEscaped(Root, DataID);
  Root += "\">\r\n";
  F << "<?xml version=\"1.0\"?>\r\n" << Root << "<!-- TMemBasedLearner / Velmora -->\r\n";
  WriteElement(F, "comment", FComment);
  WriteElement(F, "modelname", FModelName);
  WriteElement(F, "numnnb", std::to_string(FNumNearestNb));
  WriteElement(F, "distmode", Lower(MBLDistModeID[FDistMode]));
  WriteElement(F, "scaling", Lower(MBLScalingModeID[FScalingMode]));
  WriteElement(F, "locmodel", Lower(MBLLocalModelID[FLocModel]));
  F << "<modeldata>\r\n";
  // The shortest text that reads back as the same double: the model restores bit for bit.
  FModelData->WriteToOpenXMLFile(F, false, -1, "MBLModel");
  F << "</modeldata>\r\n</membasedlearner>\r\n";
  F.close();
  if (!F)
    throw NMX_platform::EInOutError("TMemBasedLearner: cannot write file \"" + FileName + "\"");
}

int TMemBasedLearner::LoadModelXML(const std::string& FileName, std::string& DataId) {
  DataId.clear();
  std::ifstream F(FileName, std::ios::binary);
  if (!F)
    throw NMX_platform::EInOutError("TMemBasedLearner: cannot open file \"" + FileName + "\"");
  std::string Line;
  std::getline(F, Line);
  const auto& Tags = TagTexts();
  const std::span<const std::string> Known(Tags.data(), kKnownTags);
  std::string Content, Attributes;
  while (F) {
    const int Tag = NMX_stringl::ReadNextTagInTextFile(F, Known, kKnownTags, Content, Attributes);
    if (Tag != xmlMBLId) continue;
    std::string Id;
    if (NMX_stringl::detail::XmlAttribute(Attributes, "id", Id)) DataId = Id;
    int Pos = 1;
    std::string Inner, InnerAttrs;
    for (;;) {
      const int T =
          NMX_stringl::ReadNextTagInString(Content, Pos, Known, kKnownTags, InnerAttrs, Inner);
      const std::string Text = NMX_stringl::detail::XmlDecoded(Inner);
      switch (T) {
        case xmlComment:
          FComment = Text;
          break;
        case xmlModelName:
          FModelName = Text;
          break;
        case xmlNumNNb: {
          int k = 0;
          if (!NMX_filesys::detail::ParseInt(Trimmed(Text), k))
            throw NMX_platform::EConvertError("'" + Text + "' is not a valid integer value");
          FNumNearestNb = k;  // unchecked, as stored: ApplyModel rejects k outside 1..100
          break;
        }
        case xmlDistMode:
          if (const int i = IndexOf(MBLDistModeID, Trimmed(Text)); i >= 0)
            FDistMode = static_cast<TMBLDistMode>(i);
          break;
        case xmlSclMode:
          if (const int i = IndexOf(MBLScalingModeID, Trimmed(Text)); i >= 0)
            FScalingMode = static_cast<TMBLScalingMode>(i);
          break;
        case xmlLocalModel:
          if (const int i = IndexOf(MBLLocalModelID, Trimmed(Text)); i >= 0)
            FLocModel = static_cast<TMBLLocalModel>(i);
          break;
        case xmlModelData: {
          int StartAt = 1;
          return FModelData->ReadFromXMLString(Inner, StartAt, "") ? 0 : -1;
        }
        case xmlMBLId:
          break;
        default:
          return -1;
      }
    }
  }
  return -1;
}

void TMemBasedLearner::StoreModelBin(const std::string& FileName, const std::string& DataID) {
  NMX_streams::TMixedFStream S(FileName, NMX_streams::fmCreate);
  const NMX_datatable::TDataTable& T = *FModelData;
  WriteCounted(S, kSignature);
  WriteCounted(S, kVersion);
  WriteCounted(S, "DataID=" + DataID);
  WriteCounted(S, FComment);
  WriteCounted(S, FModelName);
  S.WriteInteger(FNumNearestNb);
  S.WriteInteger(FDistMode);
  S.WriteInteger(FScalingMode);
  S.WriteInteger(FLocModel);
  WriteCounted(S, T.Comment());
  const int Nc = T.NrOfColumns(), Nr = T.NrOfRows();
  S.WriteInteger(Nc);
  S.WriteInteger(Nr);
  S.WriteInteger(kIdentifiers);
  for (int c = 1; c <= Nc; ++c) {
    const TMScaleType Scale = T.MScaleType(c);
    S.WriteInteger(Scale);
    if (Scale == NMX_datatable::stNominal || Scale == NMX_datatable::stOrdinal) {
      for (int k = 0; k < kIdentifiers; ++k) S.WriteLn(OneLine(T.NominalID(c, k).View()));
    }
  }
  for (int c = 1; c <= Nc; ++c) WriteCounted(S, Trimmed(T.ColName(c).View()));
  for (int r = 1; r <= Nr; ++r) WriteCounted(S, Trimmed(T.RowName(r).View()));
  for (int c = 1; c <= Nc; ++c) S.WriteInteger(T.ColAttrib(c));
  for (int r = 1; r <= Nr; ++r) S.WriteInteger(T.RowAttrib(r));
  for (int r = 1; r <= Nr; ++r)
    for (int c = 1; c <= Nc; ++c) S.WriteDouble(T.Elem(c, r));
  for (int r = 1; r <= Nr; ++r)
    for (int c = 1; c <= Nc; ++c) S.WriteByte(T.CellState(c, r));
  S.Close();
}

int TMemBasedLearner::LoadModelBin(const std::string& FileName, std::string& DataId) {
  NMX_datatable::TDataTable& T = *FModelData;
  // The statistics follow the data once, at the end, whatever path the reading took.
  T.OnChange = nullptr;
  struct TReroute {
    TMemBasedLearner& L;
    ~TReroute() {
      L.RouteModelData();
      L.FStatsStale = true;
    }
  } Reroute{*this};
  try {
    NMX_streams::TMixedFStream S(FileName, NMX_streams::fmOpenRead);
    // A file of another kind is told by the first item alone: its length must be the
    // signature's before any text is read.
    if (S.ReadInteger() != static_cast<std::int32_t>(kSignature.size())) return -1;
    if (S.ReadChars(static_cast<std::int32_t>(kSignature.size())) != kSignature) return -1;
    if (!S.ReadLn().empty()) return -1;
    const std::string Version = ReadCounted(S);
    std::string Id = ReadCounted(S);
    const std::string LowerId = Lower(Id);
    if (const std::size_t At = LowerId.find("dataid="); At != std::string::npos) Id.erase(At, 7);
    DataId = Id;
    FComment = ReadCounted(S);
    FModelName = ReadCounted(S);
    FNumNearestNb = S.ReadInteger();  // unchecked, as stored: ApplyModel rejects k outside 1..100
    const std::int32_t Dist = S.ReadInteger(), Scaling = S.ReadInteger(), Local = S.ReadInteger();
    Require(Dist >= 0 && Dist <= mblDistMahalanobis, "distance mode");
    Require(Scaling >= 0 && Scaling <= mblStandardized, "scaling mode");
    Require(Local >= 0 && Local <= mblLMRegress, "local model");
    FDistMode = static_cast<TMBLDistMode>(Dist);
    FScalingMode = static_cast<TMBLScalingMode>(Scaling);
    FLocModel = static_cast<TMBLLocalModel>(Local);
    const std::string TableComment = ReadCounted(S);
    const std::int32_t Nc = S.ReadInteger(), Nr = S.ReadInteger(), m = S.ReadInteger();
    Require(Nc >= 1 && Nr >= 1 && m >= 0, "table size");
    // Before resizing: the cells need 9 bytes each (a double and a state byte), the names
    // and attributes 4 bytes more per column and row.
    // (Compared by division first: the product of two counts near 2^31 times 9 would not fit
    // 64 bits.)
    const std::int64_t Cells = std::int64_t{Nc} * Nr, Left = S.BytesLeft();
    Require(Cells <= Left / 9 && Cells * 9 + (std::int64_t{Nc} + Nr) * 8 <= Left, "table size");
    T.SetComment(TableComment);
    T.Resize(Nc, Nr);
    // Files of version 1.000 number their identifier lines from slot 1.
    const int Shift = Version == "vers=1.000" ? 1 : 0;
    for (int c = 1; c <= Nc; ++c) {
      const std::int32_t Scale = S.ReadInteger();
      Require(Scale >= NMX_datatable::stUnknown && Scale <= NMX_datatable::stRatio, "scale type");
      T.SetMScaleType(c, static_cast<TMScaleType>(Scale));
      if (Scale != NMX_datatable::stNominal && Scale != NMX_datatable::stOrdinal) continue;
      Require(m <= S.BytesLeft(), "number of identifiers");
      for (int k = 0; k < m; ++k) {
        const std::string ID = S.ReadLn();
        if (k + Shift <= NMX_datatable::MaxNominalID) T.SetNominalID(c, k + Shift, ID);
      }
    }
    for (int c = 1; c <= Nc; ++c) T.SetColName(c, ReadCounted(S).substr(0, kMaxNameLength));
    for (int r = 1; r <= Nr; ++r) T.SetRowName(r, ReadCounted(S).substr(0, kMaxNameLength));
    for (int c = 1; c <= Nc; ++c) T.SetColAttrib(c, S.ReadInteger());
    for (int r = 1; r <= Nr; ++r) T.SetRowAttrib(r, S.ReadInteger());
    for (int r = 1; r <= Nr; ++r)
      for (int c = 1; c <= Nc; ++c) T.SetElem(c, r, S.ReadDouble());
    for (int r = 1; r <= Nr; ++r)
      for (int c = 1; c <= Nc; ++c) T.SetCellState(c, r, S.ReadByte());
    S.Close();
  } catch (...) {
    return -2;
  }
  return 0;
}

}  // namespace NMX_membl
