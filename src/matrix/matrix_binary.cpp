// The binary files of the matrix classes: TMatrix and TIntMatrix (through TMatrixBase), TMat3D
// and TMat4D, with the readers of single layers and time slots of 4-D files.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "matrix/binary_file.h"
#include "nmx/matrix/mat3d.h"
#include "nmx/matrix/mat4d.h"
#include "nmx/matrix/matrix_base.h"
#include "nmx/platform/exceptions.h"

namespace NMX_matrix {
namespace {

namespace D = detail;
using U64 = std::uint64_t;
using Size = std::size_t;

template <class T>
constexpr int kFormatOf = std::is_same_v<T, double> ? kBinaryFormatDouble : kBinaryFormatInt32;

// Whether a header suits the class of that rank (2, 3 or 4) and cell format.
bool Suits(const TMatBinaryHeader& H, int Rank, int Format) noexcept {
  if (H.Format != Format) return false;
  switch (Rank) {
    case 2:
      return H.NrLayers == 0 && H.NrTimeSlots == 0;
    case 3:
      return H.NrLayers > 0 && H.NrTimeSlots == 0;
    default:
      return H.NrLayers > 0 && H.NrTimeSlots > 0;
  }
}

// ReadBinaryHeader of the class of that rank and format: the fields into the outputs (left
// alone for a missing file) and whether the header suits the class.
bool HeaderFor(const std::string& FileName, int Rank, int Format, int& NrColumns, int& NrRows,
               int& NrLayers, int& NrTimeSlots, std::string& DataID, int& FileFormat) {
  TMatBinaryHeader H;
  if (!ReadMatBinaryHeader(FileName, H)) return false;
  NrColumns = H.NrColumns;
  NrRows = H.NrRows;
  NrLayers = H.NrLayers;
  NrTimeSlots = H.NrTimeSlots;
  DataID = H.DataID;
  FileFormat = H.Format;
  return Suits(H, Rank, Format);
}

// A dimension the header leaves 0 has extent 1.
int Extent(int N) noexcept {
  return N == 0 ? 1 : N;
}

// The number of cells a header announces (missing dimensions of extent 1), or -1.
std::int64_t CellsOf(const TMatBinaryHeader& H) noexcept {
  return D::CellCount(H.NrColumns, H.NrRows, Extent(H.NrLayers), Extent(H.NrTimeSlots));
}

// Opens a file to load: 0 with Count its cells, or a code of the loaders. With Rank 0 any
// header of the Format passes.
int OpenForLoad(const std::string& FileName, D::TBinaryIn& In, int Rank, int Format,
                std::int64_t& Count) {
  if (D::OpenBinary(FileName, In) != D::TOpened::Ok) return -1;
  const bool Fits = Rank == 0 ? In.Header.Format == Format : Suits(In.Header, Rank, Format);
  if (!Fits) return -2;
  Count = CellsOf(In.Header);
  if (Count < 0) return -3;
  const int Bytes = Format == kBinaryFormatDouble ? 8 : 4;
  if (!D::Backs(In, 0, static_cast<U64>(Count), Bytes)) return -4;
  return 0;
}

[[noreturn]] void RaiseIO(const char* What, const std::string& FileName) {
  std::string Message = What;
  Message += " \"";
  Message += FileName;
  Message += '"';
  throw NMX_platform::EInOutError(Message);
}

// Opens a 4-D file whose header suits TMat4D and announces a valid block; false otherwise.
bool Open4D(const std::string& FileName, D::TBinaryIn& In) {
  return D::OpenBinary(FileName, In) == D::TOpened::Ok &&
         Suits(In.Header, 4, kBinaryFormatDouble) && CellsOf(In.Header) > 0;
}

// Reads layer Layer of time slot TSlot (both inside the file) in blocks of whole rows of
// about 512 KiB and hands each to Take(Y0, N, Rows): rows Y0..Y0 + N - 1 (from 0), rows
// outer. False when the file does not hold the layer (checked first) or a read fails.
template <class TTake>
bool ReadLayerBlocks(D::TBinaryIn& In, int Layer, int TSlot, TTake&& Take) {
  const TMatBinaryHeader& H = In.Header;
  const U64 NC = U64(H.NrColumns), Image = NC * U64(H.NrRows);
  const U64 First = (U64(TSlot - 1) * U64(H.NrLayers) + U64(Layer - 1)) * Image;
  if (!D::Backs(In, First, Image, 8)) return false;
  const int RowsPer = static_cast<int>(std::clamp<U64>(65536 / NC, 1, U64(H.NrRows)));
  std::vector<double> Block(Size(RowsPer) * Size(NC));
  for (int Y0 = 0; Y0 < H.NrRows; Y0 += RowsPer) {
    const int N = std::min(RowsPer, H.NrRows - Y0);
    if (!D::ReadValues(In, First + U64(Y0) * NC, std::span<double>(Block.data(), Size(N) * NC))) {
      return false;
    }
    Take(Y0, N, Block.data());
  }
  return true;
}

// Writes (or with Add adds) the rows Y0..Y0 + N - 1 of a block into the [column][row] array
// Out, in tiles of 8 × 8: each tile's eight rows are read and its eight columns written a
// cache line each, with the column pointers fetched once per tile.
template <bool Add>
void RowsToColumns(int Y0, int N, const double* Rows, int NC, NMX_nmxbase::TDouble2DArray& Out) {
  constexpr int kTile = 8;
  for (int X0 = 0; X0 < NC; X0 += kTile) {
    const int W = std::min(kTile, NC - X0);
    double* Col[kTile];
    for (int K = 0; K < W; ++K) Col[K] = Out[Size(X0 + K)].data() + Y0;
    for (int Y = 0; Y < N; ++Y) {
      const double* Row = Rows + Size(Y) * Size(NC) + Size(X0);
      for (int K = 0; K < W; ++K) {
        if constexpr (Add) {
          Col[K][Y] += Row[K];
        } else {
          Col[K][Y] = Row[K];
        }
      }
    }
  }
}

}  // namespace

// --- TMatrix and TIntMatrix --------------------------------------------------------------------

template <class T>
bool TMatrixBase<T>::ReadBinaryHeader(const std::string& FileName, int& NrColumns, int& NrRows,
                                      std::string& DataID, int& Format) {
  int NrLayers = 0, NrTimeSlots = 0;
  return HeaderFor(FileName, 2, kFormatOf<T>, NrColumns, NrRows, NrLayers, NrTimeSlots, DataID,
                   Format);
}

template <class T>
bool TMatrixBase<T>::SaveBinary(const std::string& FileName) const {
  const TMatBinaryHeader H{FNCol, FNRow, 0, 0, FDataID, kFormatOf<T>};
  const U64 Bytes = U64(FNCol) * U64(FNRow) * sizeof(T);
  return D::WriteBinaryFile(FileName, H, Bytes, [this](std::ostream& F) {
    // The file holds the rows one after the other, the buffer the columns.
    TArray Row(static_cast<Size>(FNCol));
    for (int R = 1; R <= FNRow && F; ++R) {
      for (int C = 1; C <= FNCol; ++C) Row[Size(C - 1)] = FMat[Offset(C, R)];
      D::WriteValues(F, std::span<const T>(Row));
    }
  });
}

template <class T>
int TMatrixBase<T>::LoadBinary(const std::string& FileName) {
  D::TBinaryIn In;
  std::int64_t Count = 0;
  if (const int Status = OpenForLoad(FileName, In, 2, kFormatOf<T>, Count); Status != 0) {
    return Status;
  }
  const int NC = In.Header.NrColumns, NR = In.Header.NrRows;
  TArray File, Cells;
  try {
    File.resize(static_cast<Size>(Count));
    Cells.resize(static_cast<Size>(Count));
  } catch (const std::bad_alloc&) {
    RaiseNoMemory();
  }
  if (!D::ReadValues(In, 0, std::span<T>(File))) return -4;
  for (int R = 0; R < NR; ++R) {
    for (int C = 0; C < NC; ++C)
      Cells[Size(C) * Size(NR) + Size(R)] = File[Size(R) * Size(NC) + Size(C)];
  }
  FDataID = In.Header.DataID;
  TakeCells(NC, NR, std::move(Cells));
  return 0;
}

#define NMX_MATRIX_BINARY(T)                                                                   \
  template bool TMatrixBase<T>::ReadBinaryHeader(const std::string&, int&, int&, std::string&, \
                                                 int&);                                        \
  template bool TMatrixBase<T>::SaveBinary(const std::string&) const;                          \
  template int TMatrixBase<T>::LoadBinary(const std::string&);
NMX_MATRIX_BINARY(double)
NMX_MATRIX_BINARY(std::int32_t)
#undef NMX_MATRIX_BINARY

// --- TMat3D ------------------------------------------------------------------------------------

bool TMat3D::ReadBinaryHeader(const std::string& FileName, int& NrColumns, int& NrRows,
                              int& NrLayers, int& NrTimeSlots, std::string& DataID, int& Format) {
  return HeaderFor(FileName, 3, kBinaryFormatDouble, NrColumns, NrRows, NrLayers, NrTimeSlots,
                   DataID, Format);
}

bool TMat3D::SaveBinary(const std::string& FileName) const {
  const TMatBinaryHeader H{FNumX, FNumY, FNumZ, 0, FDataID, kBinaryFormatDouble};
  return D::WriteBinaryFile(FileName, H, FMat.size() * sizeof(double), [this](std::ostream& F) {
    // The file holds the layers one after the other, rows outer; the buffer the layers
    // innermost.
    std::vector<double> Row(static_cast<Size>(FNumX));
    for (int Z = 1; Z <= FNumZ && F; ++Z) {
      for (int Y = 1; Y <= FNumY && F; ++Y) {
        for (int X = 1; X <= FNumX; ++X) Row[Size(X - 1)] = FMat[Offset(X, Y, Z)];
        D::WriteValues(F, std::span<const double>(Row));
      }
    }
  });
}

int TMat3D::LoadBinary(const std::string& FileName) {
  D::TBinaryIn In;
  std::int64_t Count = 0;
  if (const int Status = OpenForLoad(FileName, In, 3, kBinaryFormatDouble, Count); Status != 0) {
    return Status;
  }
  const int NX = In.Header.NrColumns, NY = In.Header.NrRows, NZ = In.Header.NrLayers;
  std::vector<double> File, Cells;
  try {
    File.resize(static_cast<Size>(Count));
    Cells.resize(static_cast<Size>(Count));
  } catch (const std::bad_alloc&) {
    RaiseNoMemory();
  }
  if (!D::ReadValues(In, 0, std::span<double>(File))) return -4;
  const double* P = File.data();
  for (int Z = 0; Z < NZ; ++Z) {
    for (int Y = 0; Y < NY; ++Y) {
      for (int X = 0; X < NX; ++X)
        Cells[(Size(X) * Size(NY) + Size(Y)) * Size(NZ) + Size(Z)] = *P++;
    }
  }
  FMat.swap(Cells);
  FNumX = NX;
  FNumY = NY;
  FNumZ = NZ;
  FDataID = In.Header.DataID;
  Changed();
  Resized();
  return 0;
}

// --- TMat4D ------------------------------------------------------------------------------------

bool TMat4D::ReadBinaryHeader(const std::string& FileName, int& NrColumns, int& NrRows,
                              int& NrLayers, int& NrTimeSlots, std::string& DataID, int& Format) {
  return HeaderFor(FileName, 4, kBinaryFormatDouble, NrColumns, NrRows, NrLayers, NrTimeSlots,
                   DataID, Format);
}

bool TMat4D::SaveBinary(const std::string& FileName) const {
  const TMatBinaryHeader H{FNumX, FNumY, FNumZ, FNumT, FDataID, kBinaryFormatDouble};
  return D::WriteBinaryFile(FileName, H, FMat.size() * sizeof(double), [this](std::ostream& F) {
    D::WriteValues(F, std::span<const double>(FMat));
  });
}

int TMat4D::LoadBinaryIntern(const std::string& FileName, bool CheckFormat) {
  D::TBinaryIn In;
  std::int64_t Count = 0;
  const int Rank = CheckFormat ? 4 : 0;
  if (const int Status = OpenForLoad(FileName, In, Rank, kBinaryFormatDouble, Count); Status != 0) {
    return Status;
  }
  std::vector<double> Cells;
  try {
    Cells.resize(static_cast<Size>(Count));
  } catch (const std::bad_alloc&) {
    RaiseNoMemory();
  }
  if (!D::ReadValues(In, 0, std::span<double>(Cells))) return -4;
  const TMatBinaryHeader& H = In.Header;
  FDataID = H.DataID;
  Replace(Cells, H.NrColumns, H.NrRows, Extent(H.NrLayers), Extent(H.NrTimeSlots));
  return 0;
}

int TMat4D::LoadBinary(const std::string& FileName) {
  return LoadBinaryIntern(FileName, true);
}

int TMat4D::LoadBinaryNoFmtCheck(const std::string& FileName) {
  return LoadBinaryIntern(FileName, false);
}

int TMat4D::AppendToBinaryFile(const std::string& FileName) const {
  TMatBinaryHeader H;
  {
    D::TBinaryIn In;
    switch (D::OpenBinary(FileName, In)) {
      case D::TOpened::Missing:
        return SaveBinary(FileName) ? 0 : -1;
      case D::TOpened::NoHeader:
        return -1;
      case D::TOpened::Ok:
        break;
    }
    H = In.Header;
    if (!Suits(H, 4, kBinaryFormatDouble)) return -2;
    if (H.NrColumns != FNumX || H.NrRows != FNumY || H.NrLayers != FNumZ) return -3;
    const std::int64_t Old = CellsOf(H);
    if (Old < 0 || !D::Backs(In, 0, U64(Old), 8)) return -4;
    if (D::CellCount(FNumX, FNumY, FNumZ, std::int64_t{H.NrTimeSlots} + FNumT) < 0) return -4;
  }
  const U64 Old = U64(FNumX) * U64(FNumY) * U64(FNumZ) * U64(H.NrTimeSlots);
  std::fstream F(FileName, std::ios::binary | std::ios::in | std::ios::out);
  if (!F) return -1;
  // The new values follow the old ones without a gap (over the old padding); then the
  // padding and the header with the new number of time slots.
  F.seekp(static_cast<std::streamoff>(kBinaryRecordSize + Old * sizeof(double)));
  D::WriteValues(F, std::span<const double>(FMat));
  D::PadRecord(F, (Old + FMat.size()) * sizeof(double));
  H.NrTimeSlots += FNumT;
  F.seekp(0);
  D::WriteHeader(F, H);
  F.flush();
  return F ? 0 : -1;
}

int TMat4D::ReadBinary(const std::string& FileName, int TSlotStart, int TSlotEnd) {
  D::TBinaryIn In;
  if (!Open4D(FileName, In)) RaiseIO("not a readable 4-D matrix file:", FileName);
  const TMatBinaryHeader& H = In.Header;
  if (H.NrTimeSlots < TSlotStart) return -1;
  int First = TSlotStart, Last = 0;
  if (TSlotStart < 1 || TSlotEnd < 1) {
    First = 1;
    Last = H.NrTimeSlots;
  } else {
    Last = std::min(H.NrTimeSlots, TSlotEnd);
  }
  if (Last < First) return 0;
  const U64 Image = U64(H.NrColumns) * U64(H.NrRows), Volume = Image * U64(H.NrLayers);
  const U64 Total = Volume * U64(Last - First + 1);
  const U64 Start = Volume * U64(First - 1);
  if (!D::Backs(In, Start, Total, 8)) RaiseIO("file shorter than its values:", FileName);
  const U64 Step = std::max<U64>(1, Total / 100);
  std::vector<double> Chunk(static_cast<Size>(std::min<U64>(Total, 65536)));
  int X = 1, Y = 1, Z = 1, T = 1;
  for (U64 Done = 0; Done < Total;) {
    const auto N = static_cast<Size>(std::min<U64>(Chunk.size(), Total - Done));
    if (!D::ReadValues(In, Start + Done, std::span<double>(Chunk.data(), N))) {
      RaiseIO("cannot read", FileName);
    }
    for (Size K = 0; K < N; ++K) {
      ++Done;
      if (Done % Step == 0) {
        PercDone(this, static_cast<int>(std::lround(static_cast<double>(Done) * 100.0 /
                                                    static_cast<double>(Total))));
      }
      ReadElement(this, X, Y, Z, T, Chunk[K]);
      if (++X > H.NrColumns) {
        X = 1;
        if (++Y > H.NrRows) {
          Y = 1;
          if (++Z > H.NrLayers) {
            Z = 1;
            ++T;
          }
        }
      }
    }
  }
  return 0;
}

int TMat4D::ReadLayer(const std::string& FileName, int Layer, int TSlot) {
  D::TBinaryIn In;
  if (!Open4D(FileName, In)) return -4;
  const TMatBinaryHeader& H = In.Header;
  int Status = 0;
  if (TSlot < 1 || TSlot > H.NrTimeSlots || TSlot > FNumT) Status = -1;
  if (Layer < 1 || Layer > H.NrLayers || Layer > FNumZ) Status = -2;
  if (H.NrColumns != FNumX || H.NrRows != FNumY) Status = -3;
  if (Status != 0) return Status;
  // Read aside first, so that a failed read leaves the block as it was.
  std::vector<double> Values;
  try {
    Values.reserve(Size(FNumX) * Size(FNumY));
  } catch (const std::bad_alloc&) {
    RaiseNoMemory();
  }
  const Size NC = Size(FNumX);
  const bool Read =
      ReadLayerBlocks(In, Layer, TSlot, [&Values, NC](int, int N, const double* Rows) {
        Values.insert(Values.end(), Rows, Rows + Size(N) * NC);
      });
  if (!Read) return -4;
  double* Cells = FMat.data() + Offset(1, 1, Layer, TSlot);
  if (!OnPercentDone) {
    std::copy(Values.begin(), Values.end(), Cells);
  } else {
    const Size Count = Values.size(), Step = std::max<Size>(1, Count / 100);
    for (Size K = 0; K < Count; ++K) {
      Cells[K] = Values[K];
      if ((K + 1) % Step == 0) {
        PercDone(this, static_cast<int>(std::lround(static_cast<double>(K + 1) * 100.0 /
                                                    static_cast<double>(Count))));
      }
    }
  }
  Changed();
  return 0;
}

int Read4DLayer(const std::string& FileName, int Layer, int TSlot,
                NMX_nmxbase::TDouble2DArray& Dest) {
  D::TBinaryIn In;
  if (!Open4D(FileName, In)) return -3;
  const TMatBinaryHeader& H = In.Header;
  int Status = 0;
  if (TSlot < 1 || TSlot > H.NrTimeSlots) Status = -1;
  if (Layer < 1 || Layer > H.NrLayers) Status = -2;
  if (Status != 0) return Status;
  // The caller's array is reused when it has the layer's shape (reading layer after layer
  // into one array then allocates nothing).
  NMX_nmxbase::TDouble2DArray Out;
  const bool Shaped = Dest.size() == Size(H.NrColumns) &&
                      std::all_of(Dest.begin(), Dest.end(),
                                  [&H](const auto& Col) { return Col.size() == Size(H.NrRows); });
  if (Shaped) {
    Out.swap(Dest);
  } else {
    Out.assign(Size(H.NrColumns), NMX_nmxbase::TDoubleArray(Size(H.NrRows)));
  }
  const bool Read =
      ReadLayerBlocks(In, Layer, TSlot, [&Out, &H](int Y0, int N, const double* Rows) {
        RowsToColumns<false>(Y0, N, Rows, H.NrColumns, Out);
      });
  // A read failing half-way leaves part of the layer in a reused array.
  Dest.swap(Out);
  return Read ? 0 : -3;
}

int Read4DLayerAndAccumulate(const std::string& FileName, int Layer, int TSlot,
                             NMX_nmxbase::TDouble2DArray& Accu) {
  D::TBinaryIn In;
  if (!Open4D(FileName, In)) return -4;
  const TMatBinaryHeader& H = In.Header;
  int Status = 0;
  if (Layer < 1 || Layer > H.NrLayers) Status = -1;
  if (TSlot < 1 || TSlot > H.NrTimeSlots) Status = -2;
  const bool Fits = Accu.size() == Size(H.NrColumns) &&
                    std::all_of(Accu.begin(), Accu.end(),
                                [&H](const auto& Col) { return Col.size() == Size(H.NrRows); });
  if (!Fits) Status = -3;
  if (Status != 0) return Status;
  // The layer is added block by block; a read failing half-way leaves part of it added.
  const bool Read =
      ReadLayerBlocks(In, Layer, TSlot, [&Accu, &H](int Y0, int N, const double* Rows) {
        RowsToColumns<true>(Y0, N, Rows, H.NrColumns, Accu);
      });
  return Read ? 0 : -4;
}

}  // namespace NMX_matrix
