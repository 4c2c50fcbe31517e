// TKohonen's XML form: one kohonen element per map, its settings, means and standard deviations
// and cells as child elements, read through the library's tag readers into a map of its own.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_helpers.h"
#include "base/text_scanner.h"
#include "base/xml_text.h"
#include "nmx/base/errors.h"
#include "nmx/base/tags.h"
#include "nmx/kohonen/kohonen.h"
#include "nmx/matrix/mat3d.h"
#include "nmx/matrix/matrix.h"
#include "nmx/platform/exceptions.h"
#include "nmx/vector/vector.h"

namespace NMX_kohonen {

namespace detail {

// A map as the reader builds it before it replaces the caller's.
struct TMapImage {
  std::string Comment;
  int SizeX = 0, SizeY = 0, NrInSens = 0;
  int MaxNeighb = 2, MaxSteps = 200, CurStep = 0;
  double MaxAlpha = 1.0;
  bool Cyclic = false;
  std::vector<double> Weights;  // the layout of TMat3D
  std::vector<double> Means, StdDevs;
  // The containers of the new map, built before anything of the old one is touched.
  std::unique_ptr<NMX_matrix::TMat3D> KohMat;
  std::unique_ptr<NMX_matrix::TMatrix> DataMat;
  std::unique_ptr<NMX_vector::TVector> MeanVec, StdDevVec;
};

}  // namespace detail

namespace {

using Size = std::size_t;
using NMX_filesys::detail::ParseInt;
using NMX_filesys::detail::ParseNumber;

// The version this library writes and reads.
constexpr std::string_view kVersion = "1";

// The tag texts of the children of a map; reading past the last child gives xmlEndKohonen.
const std::vector<std::string>& ChildTags() {
  static const std::vector<std::string> kTags(KohonenXMLTagNames.begin(),
                                              KohonenXMLTagNames.begin() + xmlEndKohonen);
  return kTags;
}

const std::vector<std::string>& RootTag() {
  static const std::vector<std::string> kTag = {"kohonen"};
  return kTag;
}

bool IsWhite(char C) noexcept {
  return C == ' ' || C == '\t' || C == '\r' || C == '\n';
}

std::string_view Trimmed(std::string_view S) noexcept {
  while (!S.empty() && IsWhite(S.front())) S.remove_prefix(1);
  while (!S.empty() && IsWhite(S.back())) S.remove_suffix(1);
  return S;
}

bool SameIgnoringCase(std::string_view A, std::string_view B) noexcept {
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

bool IntAttribute(std::string_view Attrs, std::string_view Name, int& X) {
  std::string Text;
  return NMX_stringl::detail::XmlAttribute(Attrs, Name, Text) && ParseInt(Trimmed(Text), X);
}

// Exactly Count numbers separated by white space, nothing else.
bool ParseNumbers(std::string_view Text, double* Out, Size Count) {
  for (Size k = 0; k < Count; ++k) {
    Text = Trimmed(Text);
    Size End = 0;
    while (End < Text.size() && !IsWhite(Text[End])) ++End;
    if (End == 0 || !ParseNumber(Text.substr(0, End), Out[k])) return false;
    Text.remove_prefix(End);
  }
  return Trimmed(Text).empty();
}

// Calls Step(tag, attributes, content) for each child element of Content in order. False when
// Step does, for an element outside the tag set, and for anything but white space after the
// last child (an element cut off included).
template <class StepFn>
bool ForEachChild(const std::string& Content, StepFn&& Step) {
  std::string Attrs, Text;
  int Pos = 1;
  for (;;) {
    const int Before = Pos;
    const int Tag =
        NMX_stringl::ReadNextTagInString(Content, Pos, ChildTags(), xmlEndKohonen, Attrs, Text);
    if (Tag == xmlEndKohonen) {
      if (Pos <= static_cast<int>(Content.size())) return false;  // an unknown element
      return Trimmed(std::string_view(Content).substr(static_cast<Size>(Before - 1))).empty();
    }
    if (!Step(static_cast<TKohonenXMLTag>(Tag), Attrs, Text)) return false;
  }
}

// The settings of a map (first pass): each scalar element at most once, the cells and the
// variables counted.
bool ReadSettings(const std::string& Content, detail::TMapImage& L, std::int64_t& Cells,
                  std::int64_t& Variables) {
  bool Seen[xmlEndKohonen] = {};
  Cells = Variables = 0;
  const bool Ok =
      ForEachChild(Content, [&](TKohonenXMLTag Tag, const std::string&, const std::string& Text) {
        if (Tag == xmlCell || Tag == xmlMeanStdDev) {
          ++(Tag == xmlCell ? Cells : Variables);
          return true;
        }
        if (Seen[Tag]) return false;
        Seen[Tag] = true;
        const std::string_view Value = Trimmed(Text);
        switch (Tag) {
          case xmlComment:
            L.Comment = NMX_stringl::detail::XmlDecoded(Text);
            return true;
          case xmlSizeX:
            return ParseInt(Value, L.SizeX) && L.SizeX >= 1;
          case xmlSizeY:
            return ParseInt(Value, L.SizeY) && L.SizeY >= 1;
          case xmlNrInsens:
            return ParseInt(Value, L.NrInSens) && L.NrInSens >= 1;
          case xmlMaxNeighb:
            return ParseInt(Value, L.MaxNeighb);
          case xmlMaxSteps:
            return ParseInt(Value, L.MaxSteps);
          case xmlCurStep:
            return ParseInt(Value, L.CurStep) && L.CurStep >= 0;
          case xmlMaxAlpha:
            return ParseNumber(Value, L.MaxAlpha);
          case xmlCyclic:
            L.Cyclic = SameIgnoringCase(Value, "TRUE");
            return L.Cyclic || SameIgnoringCase(Value, "FALSE");
          default:
            return false;
        }
      });
  return Ok && Seen[xmlSizeX] && Seen[xmlSizeY] && Seen[xmlNrInsens];
}

// The means, standard deviations and weights (second pass): every cell and variable once.
bool ReadValues(const std::string& Content, detail::TMapImage& L) {
  const Size N = static_cast<Size>(L.NrInSens);
  const auto Ny = static_cast<Size>(L.SizeY);
  std::vector<bool> CellSeen(static_cast<Size>(L.SizeX) * Ny), VarSeen(N);
  return ForEachChild(
      Content, [&](TKohonenXMLTag Tag, const std::string& Attrs, const std::string& Text) {
        if (Tag == xmlCell) {
          int x = 0, y = 0;
          if (!IntAttribute(Attrs, "x", x) || !IntAttribute(Attrs, "y", y) || x < 1 ||
              x > L.SizeX || y < 1 || y > L.SizeY) {
            return false;
          }
          const Size Cell = static_cast<Size>(x - 1) * Ny + static_cast<Size>(y - 1);
          if (CellSeen[Cell]) return false;
          CellSeen[Cell] = true;
          return ParseNumbers(Text, L.Weights.data() + Cell * N, N);
        }
        if (Tag == xmlMeanStdDev) {
          int Var = 0;
          if (!IntAttribute(Attrs, "var", Var) || Var < 1 || Var > L.NrInSens) return false;
          const Size e = static_cast<Size>(Var - 1);
          if (VarSeen[e]) return false;
          VarSeen[e] = true;
          double Pair[2] = {0.0, 0.0};
          if (!ParseNumbers(Text, Pair, 2)) return false;
          L.Means[e] = Pair[0];
          L.StdDevs[e] = Pair[1];
        }
        return true;
      });
}

// Reads one kohonen element into L and builds the containers of the new map. False for a
// malformed element; nothing is sized before the text is known to back it.
bool LoadElement(const std::string& Attributes, const std::string& Content, detail::TMapImage& L) {
  std::string Version;
  if (NMX_stringl::detail::XmlAttribute(Attributes, "version", Version) && Version != kVersion)
    return false;
  std::int64_t Cells = 0, Variables = 0;
  if (!ReadSettings(Content, L, Cells, Variables)) return false;
  // Every cell and every variable has an element of its own, and every weight takes two
  // characters at least (a digit and a separator), so sizes the text does not hold are
  // refused before anything is allocated (compared by division: no product overflows).
  const std::int64_t Announced = std::int64_t{L.SizeX} * L.SizeY;
  if (Announced != Cells || Variables != L.NrInSens) return false;
  if (std::int64_t{L.NrInSens} > static_cast<std::int64_t>(Content.size() / 2) / Cells)
    return false;
  const Size Weights = static_cast<Size>(Cells) * static_cast<Size>(L.NrInSens);
  L.Weights.assign(Weights, 0.0);
  L.Means.assign(static_cast<Size>(L.NrInSens), 0.0);
  L.StdDevs.assign(static_cast<Size>(L.NrInSens), 1.0);
  if (!ReadValues(Content, L)) return false;
  L.KohMat = std::make_unique<NMX_matrix::TMat3D>();
  L.KohMat->Resize(L.SizeX, L.SizeY, L.NrInSens);
  Size k = 0;
  for (int x = 1; x <= L.SizeX; ++x)
    for (int y = 1; y <= L.SizeY; ++y)
      for (int e = 1; e <= L.NrInSens; ++e) L.KohMat->SetVal(x, y, e, L.Weights[k++]);
  L.DataMat = std::make_unique<NMX_matrix::TMatrix>();
  L.DataMat->Resize(L.NrInSens, 1);
  L.MeanVec = std::make_unique<NMX_vector::TVector>();
  L.StdDevVec = std::make_unique<NMX_vector::TVector>();
  L.MeanVec->Resize(L.NrInSens);
  L.StdDevVec->Resize(L.NrInSens);
  for (int e = 1; e <= L.NrInSens; ++e) {
    L.MeanVec->SetVal(e, L.Means[static_cast<Size>(e - 1)]);
    L.StdDevVec->SetVal(e, L.StdDevs[static_cast<Size>(e - 1)]);
  }
  return true;
}

bool IsWanted(const std::string& Attributes, const std::string& DataID) {
  if (DataID.empty()) return true;
  std::string ID;
  return NMX_stringl::detail::XmlAttribute(Attributes, "id", ID) && ID == DataID;
}

void AppendElement(std::string& Out, std::string_view Tag, std::string_view Text) {
  Out += '<';
  Out += Tag;
  Out += '>';
  Out += Text;
  Out += "</";
  Out += Tag;
  Out += ">\r\n";
}

}  // namespace

void TKohonen::TakeLoaded(detail::TMapImage& L) noexcept {
  FComment.swap(L.Comment);
  FSizeX = L.SizeX;
  FSizeY = L.SizeY;
  FNrInSens = L.NrInSens;
  FMaxNeighb = L.MaxNeighb;
  FMaxSteps = L.MaxSteps;
  FMaxAlpha = L.MaxAlpha;
  FCurStep = L.CurStep;
  FCyclic = L.Cyclic;
  FCurNeighb = 0;
  FCurAlpha = 0.0;
  FKohMat.swap(L.KohMat);
  FDataMat.swap(L.DataMat);
  FMeanVec.swap(L.MeanVec);
  FStdDevVec.swap(L.StdDevVec);
}

void TKohonen::WriteToOpenXMLFile(std::ostream& F, bool CreateHeader,
                                  const std::string& DataID) const {
  std::string Text;
  if (CreateHeader) Text += "<?xml version=\"1.0\"?>\r\n";
  Text += "<kohonen id=\"";
  NMX_stringl::detail::AppendXmlEscaped(Text, DataID);
  Text += "\" version=\"";
  Text += kVersion;
  Text += "\">\r\n";
  std::string Value;
  NMX_stringl::detail::AppendXmlEscaped(Value, FComment);
  AppendElement(Text, "comment", Value);
  AppendElement(Text, "sizex", std::to_string(FSizeX));
  AppendElement(Text, "sizey", std::to_string(FSizeY));
  AppendElement(Text, "nrinsens", std::to_string(FNrInSens));
  AppendElement(Text, "maxneighb", std::to_string(FMaxNeighb));
  AppendElement(Text, "maxsteps", std::to_string(FMaxSteps));
  Value.clear();
  NMX_filesys::detail::AppendNumber(Value, FMaxAlpha);
  AppendElement(Text, "maxalpha", Value);
  AppendElement(Text, "currentstep", std::to_string(FCurStep));
  AppendElement(Text, "cyclic", FCyclic ? "TRUE" : "FALSE");
  for (int e = 1; e <= FNrInSens; ++e) {
    Text += "<meanstddev var=\"" + std::to_string(e) + "\">";
    NMX_filesys::detail::AppendNumber(Text, FMeanVec->GetVal(e));
    Text += ' ';
    NMX_filesys::detail::AppendNumber(Text, FStdDevVec->GetVal(e));
    Text += "</meanstddev>\r\n";
  }
  F.write(Text.data(), static_cast<std::streamsize>(Text.size()));
  const std::span<const double> W = FKohMat->Data();
  const Size N = static_cast<Size>(FNrInSens);
  Size k = 0;
  for (int x = 1; x <= FSizeX && F; ++x) {
    for (int y = 1; y <= FSizeY; ++y) {
      Text = "<cell x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\">";
      for (Size e = 0; e < N; ++e, ++k) {
        if (e > 0) Text += ' ';
        NMX_filesys::detail::AppendNumber(Text, W[k]);
      }
      Text += "</cell>\r\n";
      F.write(Text.data(), static_cast<std::streamsize>(Text.size()));
    }
  }
  F.write("</kohonen>\r\n", 12);
}

void TKohonen::WriteToXMLStream(std::ostream& OutStream, bool CreateHeader,
                                const std::string& DataID) const {
  WriteToOpenXMLFile(OutStream, CreateHeader, DataID);
}

bool TKohonen::SaveAsXMLFile(const std::string& FileName, const std::string& DataID) {
  std::ofstream F;
  if (!NMX_filesys::detail::OpenOut(FileName, F)) return false;
  WriteToOpenXMLFile(F, true, DataID);
  F.close();
  if (F.fail()) {
    NMX_nmxbase::RaiseComponentError<NMX_platform::EInOutError>(
        this, "cannot write to file \"" + FileName + "\"");
  }
  return true;
}

bool TKohonen::ReadFromOpenXMLFile(std::istream& F, const std::string& DataID) {
  std::string Attributes, Content;
  for (;;) {
    const int Tag = NMX_stringl::ReadNextTagInTextFile(F, RootTag(), 1, Content, Attributes);
    if (F.fail()) return false;
    if (Tag != 0 || !IsWanted(Attributes, DataID)) continue;
    try {
      detail::TMapImage L;
      if (!LoadElement(Attributes, Content, L)) return false;
      TakeLoaded(L);
      return true;
    } catch (const std::bad_alloc&) {
      return false;
    } catch (const NMX_platform::Exception&) {
      return false;  // more weights than a block may hold
    }
  }
}

bool TKohonen::ReadFromXMLStream(std::istream& InStream, const std::string& DataID) {
  return ReadFromOpenXMLFile(InStream, DataID);
}

bool TKohonen::LoadFromXMLFile(const std::string& FileName, const std::string& DataID) {
  std::ifstream F;
  if (!NMX_filesys::detail::OpenIn(FileName, F)) return false;
  return ReadFromOpenXMLFile(F, DataID);
}

}  // namespace NMX_kohonen
