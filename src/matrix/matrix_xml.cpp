// The XML form of the four matrix classes: one matrix element holding the dimensions and a
// cell element per cell. One writer, one tag handler and one reader serve every class; the
// members only say how a class is sized, addressed and taken over.
//
// Reading takes the first matrix element whose id fits, walks its children with the library's
// tag reader and hands each to ProcessXmlTag of a fresh matrix of the same class, so that a
// file that fails halfway leaves the caller's matrix as it was. Sizes are believed only as far
// as the element's text could hold the cells it announces.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <new>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/file_helpers.h"
#include "base/xml_text.h"
#include "matrix/number_scan.h"
#include "nmx/base/errors.h"
#include "nmx/base/tags.h"
#include "nmx/matrix/intmatrix.h"
#include "nmx/matrix/mat3d.h"
#include "nmx/matrix/mat4d.h"
#include "nmx/matrix/matrix_base.h"

namespace NMX_matrix {
namespace {

using NMX_filesys::detail::AppendNumber;
using Size = std::size_t;
// Column, row, layer, time slot: the dimensions or the indices of a cell.
using TDims = std::array<int, 4>;

// The index attributes of the cells by the number of dimensions (2, 3, 4).
constexpr std::array<std::string_view, 4> kIndexNames2 = {"ix", "iy", "", ""};
constexpr std::array<std::string_view, 4> kIndexNames3 = {"ix", "iy", "iz", ""};
constexpr std::array<std::string_view, 4> kIndexNames4 = {"ix", "iy", "il", "it"};

const std::array<std::string_view, 4>& IndexNames(int Rank) noexcept {
  return Rank == 2 ? kIndexNames2 : Rank == 3 ? kIndexNames3 : kIndexNames4;
}

// The shortest cell element a dense file can hold, <cell ix="1" iy="1">0</cell> with Rank
// indices: no element announcing more cells than its text holds this many bytes is believed.
constexpr std::int64_t MinCellBytes(int Rank) noexcept {
  return 14 + 7 * std::int64_t{Rank};
}

// The writers flush their text in pieces of about this size.
constexpr Size kFlushBytes = 1 << 16;

// --- writing ---------------------------------------------------------------------------------

void AppendElement(std::string& Out, std::string_view Tag, std::int32_t Value) {
  Out += '<';
  Out += Tag;
  Out += '>';
  AppendNumber(Out, Value);
  Out += "</";
  Out += Tag;
  Out += ">\r\n";
}

void Flush(std::ostream& F, std::string& Out) {
  F.write(Out.data(), static_cast<std::streamsize>(Out.size()));
  Out.clear();
}

// Writes one matrix element: the declaration with CreateHeader, the start tag with DataID
// (and storage="sparse" with Sparse), the Rank dimensions of N, then a cell element for each
// cell ForEachCell hands to its argument as (indices, value).
template <class CellsFn>
void WriteMatrixXml(std::ostream& F, bool CreateHeader, const std::string& DataID, bool Sparse,
                    int Rank, const TDims& N, CellsFn&& ForEachCell) {
  std::string Out;
  Out.reserve(kFlushBytes + 256);
  if (CreateHeader) Out += "<?xml version=\"1.0\"?>\r\n";
  Out += "<matrix id=\"";
  NMX_stringl::detail::AppendXmlEscaped(Out, DataID);
  Out += Sparse ? "\" storage=\"sparse\">\r\n" : "\">\r\n";
  for (int D = 0; D < Rank; ++D)
    AppendElement(Out, kMatXmlTagNames[static_cast<Size>(D)], N[static_cast<Size>(D)]);
  const auto& Names = IndexNames(Rank);
  ForEachCell([&](const TDims& Ix, auto Value) {
    Out += "<cell";
    for (int D = 0; D < Rank; ++D) {
      Out += ' ';
      Out += Names[static_cast<Size>(D)];
      Out += "=\"";
      AppendNumber(Out, Ix[static_cast<Size>(D)]);
      Out += '"';
    }
    Out += '>';
    AppendNumber(Out, Value);
    Out += "</cell>\r\n";
    if (Out.size() >= kFlushBytes) Flush(F, Out);
  });
  Out += "</matrix>\r\n";
  Flush(F, Out);
}

// Hands every cell of an N-sized block to Emit in the order of the binary files: time slots
// outermost, then layers, rows, and columns innermost.
template <class ValueAt, class EmitFn>
void EachCellInFileOrder(const TDims& N, ValueAt&& At, EmitFn&& Emit) {
  TDims Ix{1, 1, 1, 1};
  for (Ix[3] = 1; Ix[3] <= N[3]; ++Ix[3]) {
    for (Ix[2] = 1; Ix[2] <= N[2]; ++Ix[2]) {
      for (Ix[1] = 1; Ix[1] <= N[1]; ++Ix[1]) {
        for (Ix[0] = 1; Ix[0] <= N[0]; ++Ix[0]) Emit(Ix, At(Ix));
      }
    }
  }
}

// Creates FileName and writes into it with Write(stream); false when that fails.
template <class WriteFn>
bool SaveXmlFile(const std::string& FileName, WriteFn&& Write) {
  std::ofstream F;
  if (!NMX_filesys::detail::OpenOut(FileName, F)) return false;
  Write(F);
  F.close();  // flushes; sets failbit when that or an earlier write failed
  return !F.fail();
}

// --- the tag handler ---------------------------------------------------------------------------

// The value of a cell text as the handler reads it; Whole tells whether the text is that
// number and nothing more.
template <class V>
V CellValue(std::string_view Text, bool& Whole) {
  if constexpr (std::is_same_v<V, double>) {
    return detail::CellDouble(Text, Whole);
  } else {
    return detail::CellInteger(Text, Whole);
  }
}

// The index named Name in the attribute text of a cell: the integer just behind the first
// occurrence of Name followed by =", or at position 4 when there is none.
int IndexAttribute(std::string_view Attrs, std::string_view Name) {
  std::array<char, 4> Key{};
  Key[0] = Name[0];
  Key[1] = Name[1];
  Key[2] = '=';
  Key[3] = '"';
  const Size At = Attrs.find(std::string_view(Key.data(), Key.size()));
  int Pos = At == std::string_view::npos ? 4 : static_cast<int>(At) + 5;
  return detail::ScanInteger(Attrs, Pos);
}

// The indices (the first Rank of Ix) and the value of a cell element.
template <class V>
V ReadCell(int Rank, std::string_view Attrs, std::string_view Content, TDims& Ix) {
  const auto& Names = IndexNames(Rank);
  Ix = TDims{1, 1, 1, 1};
  for (int D = 0; D < Rank; ++D) {
    Ix[static_cast<Size>(D)] = IndexAttribute(Attrs, Names[static_cast<Size>(D)]);
  }
  bool Whole = false;
  return CellValue<V>(Content, Whole);
}

// The announced dimensions of a matrix being read, one per dimension the class has.
struct TAnnounce {
  std::array<int*, 4> Aux{};
  bool* FirstCell = nullptr;
  int Rank = 2;
};

// ProcessXmlTag of every class: Resize() sizes the matrix to the announced dimensions, Set
// (indices, value) stores a cell inside it.
template <class V, class ResizeFn, class SetFn>
int HandleMatrixTag(TMatXmlTag Tag, std::string_view Attrs, std::string_view Content,
                    const TAnnounce& A, ResizeFn&& Resize, SetFn&& Set) {
  switch (Tag) {
    case xmlMatNumCols:
    case xmlMatNumRows:
    case xmlMatNumLayers:
    case xmlMatNumTimeSlots:
      if (static_cast<int>(Tag) < A.Rank) {
        int Pos = 1;
        *A.Aux[static_cast<Size>(Tag)] = detail::ScanInteger(Content, Pos);
      }
      return 0;
    case xmlMatCell: {
      if (*A.FirstCell) {
        *A.FirstCell = false;
        Resize();
      }
      TDims Ix{};
      const V Value = ReadCell<V>(A.Rank, Attrs, Content, Ix);
      Set(Ix, Value);
      return 0;
    }
    case xmlMatBegin:
      return 0;
    case xmlMatEnd:
      return 1;
    case xmlInvalid:
      break;
  }
  return -1;
}

// --- reading -----------------------------------------------------------------------------------

// How a class reads: its dimensions, its cell type, and whether its cells are held densely
// (so that the dimensions announced must be backed by the text).
struct TReadShape {
  int Rank = 2;
  bool IntCells = false;
  bool Dense = true;
};

bool IsWanted(const std::string& Attributes, const std::string& DataID) {
  if (DataID.empty()) return true;
  std::string ID;
  return NMX_stringl::detail::XmlAttribute(Attributes, "id", ID) && ID == DataID;
}

// Whether the Rank announced dimensions are there, each at least 1 (0 allowed for a list),
// and, for dense storage, backed by the text of Bytes bytes.
bool Believable(const TReadShape& S, const TDims& N, Size Bytes) {
  std::int64_t Cells = 1;
  for (int D = 0; D < S.Rank; ++D) {
    const int X = N[static_cast<Size>(D)];
    if (X < (S.Dense ? 1 : 0)) return false;
    Cells *= X;
    // Once beyond the bound the product grows no more: it cannot wrap.
    Cells = std::min<std::int64_t>(Cells, std::int64_t{1} << 40);
  }
  return !S.Dense || Cells <= static_cast<std::int64_t>(Bytes) / MinCellBytes(S.Rank);
}

// Walks the children of a matrix element. Each is handed to Handle(tag, attributes, content)
// (a ProcessXmlTag); the announced dimensions are followed here too, so that they can be
// checked before the first cell makes the matrix take them. False for an element outside the
// vocabulary, one cut off, a dimension or cell whose text is no number, dimensions not there
// or not backed, or when Handle returns a negative value. N receives the dimensions.
template <class HandleFn>
bool WalkMatrix(const std::string& Content, const TReadShape& S, TDims& N, HandleFn&& Handle) {
  std::string Attrs, Text;
  N = TDims{-1, -1, -1, -1};
  for (int D = S.Rank; D < 4; ++D) N[static_cast<Size>(D)] = 1;
  bool CellsBegun = false;
  int Pos = 1;
  for (;;) {
    const int Before = Pos;
    const int Tag =
        NMX_stringl::ReadNextTagInString(Content, Pos, kMatXmlTagNames, xmlInvalid, Attrs, Text);
    if (Tag == xmlInvalid && Pos > static_cast<int>(Content.size())) {
      // No further element: the rest must be plain text, not an element cut off.
      if (NMX_stringl::detail::HoldsMarkup(std::string_view(Content).substr(Size(Before - 1)))) {
        return false;
      }
      break;
    }
    bool Whole = true;
    if (Tag < S.Rank) {
      N[static_cast<Size>(Tag)] = detail::CellInteger(Text, Whole);
    } else if (Tag == xmlMatCell) {
      if (!CellsBegun && !Believable(S, N, Content.size())) return false;
      CellsBegun = true;
      if (S.IntCells) {
        detail::CellInteger(Text, Whole);
      } else {
        Whole = detail::IsWholeCellDouble(Text);
      }
    }
    if (!Whole || Handle(static_cast<TMatXmlTag>(Tag), Attrs, Text) < 0) return false;
  }
  return (CellsBegun || Believable(S, N, Content.size())) && Handle(xmlMatEnd, "", "") == 1;
}

// Reads the first matrix element of F whose id is DataID (any for an empty one): the walk
// of its content with Handle, then Complete(dimensions), which finishes the matrix being
// built. ID receives the element's id, decoded. False when there is no such element, the walk
// fails, or building the matrix runs out of memory.
template <class HandleFn, class CompleteFn>
bool ReadMatrixXml(std::istream& F, const std::string& DataID, const TReadShape& S, std::string& ID,
                   HandleFn&& Handle, CompleteFn&& Complete) {
  static const std::vector<std::string> kMatrixTag = {"matrix"};
  std::string Attrs, Content;
  for (;;) {
    const int Tag = NMX_stringl::ReadNextTagInTextFile(F, kMatrixTag, 1, Content, Attrs);
    if (F.fail()) return false;
    if (Tag == 0 && IsWanted(Attrs, DataID)) break;
  }
  ID.clear();
  NMX_stringl::detail::XmlAttribute(Attrs, "id", ID);
  try {
    TDims N{};
    if (!WalkMatrix(Content, S, N, Handle)) return false;
    Complete(N);
  } catch (const NMX_nmxbase::ENMXError&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Opens FileName and reads from it with Read(stream).
template <class ReadFn>
bool LoadXmlFile(const std::string& FileName, ReadFn&& Read) {
  std::ifstream F;
  if (!NMX_filesys::detail::OpenIn(FileName, F)) return false;
  return Read(F);
}

}  // namespace

// --- TMatrixBase ---------------------------------------------------------------------------------

template <class T>
void TMatrixBase<T>::WriteToOpenXMLFile(std::ostream& F, bool CreateHeader,
                                        const std::string& DataID) const {
  // GetVal reads either storage, so a matrix of integers kept as a list writes its cells too.
  const TDims N{FNCol, FNRow, 1, 1};
  WriteMatrixXml(F, CreateHeader, DataID, false, 2, N, [&](auto&& Emit) {
    EachCellInFileOrder(
        N, [this](const TDims& Ix) { return GetVal(Ix[0], Ix[1]); }, Emit);
  });
}

template <class T>
void TMatrixBase<T>::WriteToXMLStream(std::ostream& OutStream, bool CreateHeader,
                                      const std::string& DataID) const {
  WriteToOpenXMLFile(OutStream, CreateHeader, DataID);
}

template <class T>
bool TMatrixBase<T>::SaveAsXMLFile(const std::string& FileName, const std::string& DataID) const {
  return SaveXmlFile(FileName, [&](std::ostream& F) { WriteToOpenXMLFile(F, true, DataID); });
}

template <class T>
int TMatrixBase<T>::ProcessXmlTag(TMatXmlTag Tag, const std::string& Attributes,
                                  const std::string& Content) {
  const TAnnounce A{{&FAuxCol, &FAuxRow, nullptr, nullptr}, &FirstCell, 2};
  const auto SizeUp = [this] {
    if constexpr (std::is_same_v<T, std::int32_t>) {
      // A list is sized by its own Resize (only TIntMatrix keeps one).
      if (FIsSparse) {
        static_cast<TIntMatrix*>(this)->Resize(FAuxCol, FAuxRow);
        return;
      }
    }
    this->Resize(FAuxCol, FAuxRow);
  };
  // Inside first: a list would grow to take a cell beyond its dimensions.
  const auto Store = [this](const TDims& Ix, T Value) {
    if (!Inside(Ix[0], Ix[1])) return;
    // A list's SetVal fits the dimensions to its elements; here they stay as announced.
    const int Nc = FNCol, Nr = FNRow;
    SetVal(Ix[0], Ix[1], Value);
    FNCol = Nc;
    FNRow = Nr;
  };
  return HandleMatrixTag<T>(Tag, Attributes, Content, A, SizeUp, Store);
}

template <class T>
bool TMatrixBase<T>::ReadFromOpenXMLFile(std::istream& F, const std::string& DataID) {
  if constexpr (std::is_same_v<T, std::int32_t>) {
    if (FIsSparse) return static_cast<TIntMatrix*>(this)->ReadFromOpenXMLFile(F, DataID);
  }
  TMatrixBase<T> Fresh(nullptr);
  Fresh.FirstCell = true;
  std::string ID;
  const TReadShape Shape{2, std::is_same_v<T, std::int32_t>, true};
  const bool Ok = ReadMatrixXml(
      F, DataID, Shape, ID,
      [&Fresh](TMatXmlTag Tag, const std::string& A, const std::string& C) {
        return Fresh.ProcessXmlTag(Tag, A, C);
      },
      [&Fresh](const TDims& N) {
        if (Fresh.FirstCell) Fresh.Resize(N[0], N[1]);
      });
  if (!Ok) return false;
  const bool NewShape = Fresh.FNCol != FNCol || Fresh.FNRow != FNRow;
  FMat.swap(Fresh.FMat);
  FNCol = Fresh.FNCol;
  FNRow = Fresh.FNRow;
  FDataID = std::move(ID);
  Changed();
  if (NewShape) Resized();
  return true;
}

template <class T>
bool TMatrixBase<T>::ReadFromXMLStream(std::istream& InStream, const std::string& DataID) {
  return ReadFromOpenXMLFile(InStream, DataID);
}

template <class T>
bool TMatrixBase<T>::LoadFromXMLFile(const std::string& FileName, const std::string& DataID) {
  return LoadXmlFile(FileName, [&](std::istream& F) { return ReadFromOpenXMLFile(F, DataID); });
}

#define NMX_MATRIX_XML(T)                                                                          \
  template void TMatrixBase<T>::WriteToOpenXMLFile(std::ostream&, bool, const std::string&) const; \
  template void TMatrixBase<T>::WriteToXMLStream(std::ostream&, bool, const std::string&) const;   \
  template bool TMatrixBase<T>::SaveAsXMLFile(const std::string&, const std::string&) const;       \
  template int TMatrixBase<T>::ProcessXmlTag(TMatXmlTag, const std::string&, const std::string&);  \
  template bool TMatrixBase<T>::ReadFromOpenXMLFile(std::istream&, const std::string&);            \
  template bool TMatrixBase<T>::ReadFromXMLStream(std::istream&, const std::string&);              \
  template bool TMatrixBase<T>::LoadFromXMLFile(const std::string&, const std::string&);
NMX_MATRIX_XML(double)
NMX_MATRIX_XML(std::int32_t)
#undef NMX_MATRIX_XML

// --- TIntMatrix ----------------------------------------------------------------------------------

bool TIntMatrix::SaveAsXMLFile(const std::string& FileName, const std::string& DataID) const {
  return Base::SaveAsXMLFile(FileName, DataID);
}

void TIntMatrix::WriteToOpenXMLFile(std::ostream& F, bool CreateHeader,
                                    const std::string& DataID) const {
  Base::WriteToOpenXMLFile(F, CreateHeader, DataID);
}

void TIntMatrix::WriteToXMLStream(std::ostream& OutStream, bool CreateHeader,
                                  const std::string& DataID) const {
  Base::WriteToOpenXMLFile(OutStream, CreateHeader, DataID);
}

bool TIntMatrix::ReadFromOpenXMLFile(std::istream& F, const std::string& DataID) {
  if (!FIsSparse) return Base::ReadFromOpenXMLFile(F, DataID);
  // Read as a dense matrix would be, then kept as a list: the cells held so far are not
  // needed, so no dense copy of them is made.
  TIntMatrix Dense(nullptr);
  if (!Dense.Base::ReadFromOpenXMLFile(F, DataID)) return false;
  const bool NewShape = Dense.FNCol != FNCol || Dense.FNRow != FNRow;
  try {
    TakeCellsAsElements(Dense.FNCol, Dense.FNRow, Dense.FMat);
  } catch (const NMX_nmxbase::ENMXError&) {
    return false;  // raised before anything changed
  }
  FDataID = Dense.FDataID;
  Changed();
  if (NewShape) Resized();
  return true;
}

bool TIntMatrix::ReadFromXMLStream(std::istream& InStream, const std::string& DataID) {
  return ReadFromOpenXMLFile(InStream, DataID);
}

bool TIntMatrix::LoadFromXMLFile(const std::string& FileName, const std::string& DataID) {
  return LoadXmlFile(FileName, [&](std::istream& F) { return ReadFromOpenXMLFile(F, DataID); });
}

bool TIntMatrix::StoreSparseMat(const std::string& FileName, const std::string& DataID) const {
  const TDims N{FNCol, FNRow, 1, 1};
  return SaveXmlFile(FileName, [&](std::ostream& F) {
    WriteMatrixXml(F, true, DataID, true, 2, N, [&](auto&& Emit) {
      if (FIsSparse) {
        for (const TSpMatElemInt& X : SpMat) Emit(TDims{X.colidx, X.rowidx, 1, 1}, X.value);
        return;
      }
      for (int C = 1; C <= FNCol; ++C) {
        for (int R = 1; R <= FNRow; ++R) {
          const std::int32_t X = FMat[Offset(C, R)];
          if (X != 0) Emit(TDims{C, R, 1, 1}, X);
        }
      }
    });
  });
}

bool TIntMatrix::LoadSparseMat(const std::string& FileName, const std::string& DataID) {
  std::ifstream F;
  if (!NMX_filesys::detail::OpenIn(FileName, F)) return false;
  // The cells are gathered as they come and sorted once: a file in row order would otherwise
  // insert every element in the middle of the list.
  TIntMatrix Announced(nullptr);
  std::vector<TSpMatElemInt> List;
  std::string ID;
  TDims N{};
  const TReadShape Shape{2, true, false};
  const bool Ok = ReadMatrixXml(
      F, DataID, Shape, ID,
      [&](TMatXmlTag Tag, const std::string& A, const std::string& C) {
        if (Tag != xmlMatCell) return Announced.ProcessXmlTag(Tag, A, C);
        TDims Ix{};
        const std::int32_t Value = ReadCell<std::int32_t>(2, A, C, Ix);
        List.push_back(TSpMatElemInt{Ix[0], Ix[1], Value});
        return 0;
      },
      [&](const TDims& Dims) {
        N = Dims;
        // Outside the dimensions: passed over. The same cell twice: the later one holds.
        std::erase_if(List, [&N](const TSpMatElemInt& X) {
          return X.colidx < 1 || X.colidx > N[0] || X.rowidx < 1 || X.rowidx > N[1];
        });
        std::stable_sort(List.begin(), List.end(), [](const auto& A, const auto& B) {
          return A.colidx != B.colidx ? A.colidx < B.colidx : A.rowidx < B.rowidx;
        });
        Size Kept = 0;
        for (Size K = 0; K < List.size(); ++K) {
          const bool LastOfCell = K + 1 == List.size() || List[K + 1].colidx != List[K].colidx ||
                                  List[K + 1].rowidx != List[K].rowidx;
          if (LastOfCell && List[K].value != 0) List[Kept++] = List[K];
        }
        List.resize(Kept);
        List.shrink_to_fit();
      });
  if (!Ok) return false;
  TakeElements(N[0], N[1], std::move(List));
  std::vector<std::int32_t>().swap(FMat);
  FIsSparse = true;
  FDataID = std::move(ID);
  Changed();
  Resized();
  return true;
}

// --- TMat3D --------------------------------------------------------------------------------------

void TMat3D::WriteToOpenXMLFile(std::ostream& F, bool CreateHeader,
                                const std::string& DataID) const {
  const TDims N{FNumX, FNumY, FNumZ, 1};
  WriteMatrixXml(F, CreateHeader, DataID, false, 3, N, [&](auto&& Emit) {
    EachCellInFileOrder(
        N, [this](const TDims& Ix) { return FMat[Offset(Ix[0], Ix[1], Ix[2])]; }, Emit);
  });
}

void TMat3D::WriteToXMLStream(std::ostream& OutStream, bool CreateHeader,
                              const std::string& DataID) const {
  WriteToOpenXMLFile(OutStream, CreateHeader, DataID);
}

bool TMat3D::SaveAsXMLFile(const std::string& FileName, const std::string& DataID) const {
  return SaveXmlFile(FileName, [&](std::ostream& F) { WriteToOpenXMLFile(F, true, DataID); });
}

int TMat3D::ProcessXmlTag(TMatXmlTag Tag, const std::string& Attributes,
                          const std::string& Content) {
  const TAnnounce A{{&FAuxNx, &FAuxNy, &FAuxNz, nullptr}, &FirstCell, 3};
  return HandleMatrixTag<double>(
      Tag, Attributes, Content, A, [this] { Resize(FAuxNx, FAuxNy, FAuxNz); },
      [this](const TDims& Ix, double Value) { SetVal(Ix[0], Ix[1], Ix[2], Value); });
}

bool TMat3D::ReadFromOpenXMLFile(std::istream& F, const std::string& DataID) {
  TMat3D Fresh;
  Fresh.FirstCell = true;
  std::string ID;
  const bool Ok = ReadMatrixXml(
      F, DataID, TReadShape{3, false, true}, ID,
      [&Fresh](TMatXmlTag Tag, const std::string& A, const std::string& C) {
        return Fresh.ProcessXmlTag(Tag, A, C);
      },
      [&Fresh](const TDims& N) {
        if (Fresh.FirstCell) Fresh.Resize(N[0], N[1], N[2]);
      });
  if (!Ok) return false;
  const bool NewShape = Fresh.FNumX != FNumX || Fresh.FNumY != FNumY || Fresh.FNumZ != FNumZ;
  FMat.swap(Fresh.FMat);
  FNumX = Fresh.FNumX;
  FNumY = Fresh.FNumY;
  FNumZ = Fresh.FNumZ;
  FDataID = std::move(ID);
  Changed();
  if (NewShape) Resized();
  return true;
}

bool TMat3D::ReadFromXMLStream(std::istream& InStream, const std::string& DataID) {
  return ReadFromOpenXMLFile(InStream, DataID);
}

bool TMat3D::LoadFromXMLFile(const std::string& FileName, const std::string& DataID) {
  return LoadXmlFile(FileName, [&](std::istream& F) { return ReadFromOpenXMLFile(F, DataID); });
}

// --- TMat4D --------------------------------------------------------------------------------------

void TMat4D::WriteToOpenXMLFile(std::ostream& F, bool CreateHeader,
                                const std::string& DataID) const {
  const TDims N{FNumX, FNumY, FNumZ, FNumT};
  WriteMatrixXml(F, CreateHeader, DataID, false, 4, N, [&](auto&& Emit) {
    EachCellInFileOrder(
        N, [this](const TDims& Ix) { return FMat[Offset(Ix[0], Ix[1], Ix[2], Ix[3])]; }, Emit);
  });
}

void TMat4D::WriteToXMLStream(std::ostream& OutStream, bool CreateHeader,
                              const std::string& DataID) const {
  WriteToOpenXMLFile(OutStream, CreateHeader, DataID);
}

bool TMat4D::SaveAsXMLFile(const std::string& FileName, const std::string& DataID) const {
  return SaveXmlFile(FileName, [&](std::ostream& F) { WriteToOpenXMLFile(F, true, DataID); });
}

int TMat4D::ProcessXmlTag(TMatXmlTag Tag, const std::string& Attributes,
                          const std::string& Content) {
  const TAnnounce A{{&FAuxNx, &FAuxNy, &FAuxNz, &FAuxNt}, &FirstCell, 4};
  return HandleMatrixTag<double>(
      Tag, Attributes, Content, A, [this] { Resize(FAuxNx, FAuxNy, FAuxNz, FAuxNt); },
      [this](const TDims& Ix, double Value) { SetVal(Ix[0], Ix[1], Ix[2], Ix[3], Value); });
}

bool TMat4D::ReadFromOpenXMLFile(std::istream& F, const std::string& DataID) {
  TMat4D Fresh;
  Fresh.FirstCell = true;
  std::string ID;
  const bool Ok = ReadMatrixXml(
      F, DataID, TReadShape{4, false, true}, ID,
      [&Fresh](TMatXmlTag Tag, const std::string& A, const std::string& C) {
        return Fresh.ProcessXmlTag(Tag, A, C);
      },
      [&Fresh](const TDims& N) {
        if (Fresh.FirstCell) Fresh.Resize(N[0], N[1], N[2], N[3]);
      });
  if (!Ok) return false;
  const bool NewShape =
      Fresh.FNumX != FNumX || Fresh.FNumY != FNumY || Fresh.FNumZ != FNumZ || Fresh.FNumT != FNumT;
  FMat.swap(Fresh.FMat);
  FNumX = Fresh.FNumX;
  FNumY = Fresh.FNumY;
  FNumZ = Fresh.FNumZ;
  FNumT = Fresh.FNumT;
  FDataID = std::move(ID);
  Changed();
  if (NewShape) Resized();
  return true;
}

bool TMat4D::ReadFromXMLStream(std::istream& InStream, const std::string& DataID) {
  return ReadFromOpenXMLFile(InStream, DataID);
}

bool TMat4D::LoadFromXMLFile(const std::string& FileName, const std::string& DataID) {
  return LoadXmlFile(FileName, [&](std::istream& F) { return ReadFromOpenXMLFile(F, DataID); });
}

}  // namespace NMX_matrix
