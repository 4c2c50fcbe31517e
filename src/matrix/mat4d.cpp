// TMat4D: the four-dimensional block of doubles, its fills, statistics, reshaping and copies.
// The layer reductions are in mat4d_layers.cpp.
#include "nmx/matrix/mat4d.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "math1/elem.h"
#include "matrix/percentile_rank.h"
#include "nmx/base/constants.h"
#include "nmx/base/errors.h"
#include "nmx/math1/moments.h"
#include "nmx/math1/random.h"
#include "nmx/math1/select.h"
#include "nmx/matrix/mat3d.h"
#include "nmx/matrix/matrix.h"
#include "nmx/platform/random.h"
#include "nmx/vector/vector.h"

namespace NMX_matrix {

namespace E = NMX_math1::detail;
using Size = std::size_t;
using I64 = std::int64_t;

namespace {

// The most cells a block may have: 2^31, and what a vector of doubles can address.
constexpr std::uint64_t kMaxCells = std::uint64_t{1} << 31;

// Takes a 64-bit value so that a target index computed from a shift can be range-checked before it
// is narrowed to int. It is true only for 1 ≤ X ≤ N.
bool Within(I64 X, int N) noexcept {
  return X >= 1 && X <= N;
}

// The extents of a 3-D array, [column][row][layer]; all 0 when it is empty or ragged.
struct TExtents3D {
  // Column, row and layer counts, in the same order as the array's nesting.
  Size NC = 0, NR = 0, NL = 0;
};
// Requires every column to have as many rows as the first column, and every row as many layers as
// the first row. For example, 2 columns of 3 rows of 4 values give {2, 3, 4}. If any row holds 5
// values instead, the result is {0, 0, 0}, which callers treat as failure.
TExtents3D ExtentsOf(const NMX_nmxbase::TDouble3DArray& A) noexcept {
  if (A.empty() || A[0].empty() || A[0][0].empty()) return {};
  const Size NR = A[0].size(), NL = A[0][0].size();
  for (const auto& Col : A) {
    if (Col.size() != NR) return {};
    for (const auto& Row : Col) {
      if (Row.size() != NL) return {};
    }
  }
  return {A.size(), NR, NL};
}

// Whether a 2-D array is exactly NC × NR.
bool HasExtents(const NMX_nmxbase::TDouble2DArray& A, int NC, int NR) noexcept {
  // The array is indexed [column][row], so it needs NC columns, each NR long. A single column of
  // the wrong length makes it fail.
  if (A.size() != static_cast<Size>(NC)) return false;
  return std::all_of(A.begin(), A.end(),
                     [NR](const auto& Col) { return Col.size() == static_cast<Size>(NR); });
}

// The range rule of MultiplyLayersByArray: two zeros mean all, bounds outside 1..N fail,
// reversed bounds are exchanged.
bool CheckedRange(int N, int& Low, int& High) noexcept {
  // With N = 10: (0, 0) becomes (1, 10); (7, 3) becomes (3, 7); (0, 5) fails because only one
  // bound is zero. When it fails, the bounds may already have been changed, but callers then
  // return without touching the cells.
  if (Low == 0 && High == 0) {
    Low = 1;
    High = N;
    return true;
  }
  if (Low < 1 || Low > N || High < 1 || High > N) return false;
  if (Low > High) std::swap(Low, High);
  return true;
}

// Clamps a pair into 1..N and exchanges it when reversed (two zeros do not mean all).
void ClampedRange(int N, int& Low, int& High) noexcept {
  // Out-of-range bounds are pulled in rather than rejected. With N = 10, (-3, 20) becomes (1, 10),
  // and (0, 0) becomes (1, 1).
  Low = std::clamp(Low, 1, N);
  High = std::clamp(High, 1, N);
  if (Low > High) std::swap(Low, High);
}

// Passes a writable span over the whole vector, from index 0 to size − 1. Callers therefore hand
// it a copy of the cells, never the buffer itself.
double Select(std::vector<double>& Values, int K) {
  return NMX_math1::QuickSelect(std::span<double>(Values), K, 0,
                                static_cast<int>(Values.size()) - 1);
}

// Same as Select, but the span is read-only and AbundantVal is passed on to QuickSelect.
double SelectAbundant(const std::vector<double>& Values, int K, double AbundantVal) {
  return NMX_math1::QuickSelect(std::span<const double>(Values), K, 0,
                                static_cast<int>(Values.size()) - 1, AbundantVal);
}

}  // namespace

// --- construction, dimensions ------------------------------------------------------------------

TMat4D::TMat4D(NMX_platform::TComponent* AOwner) : TComponent(AOwner) {
  // The block starts with a single zero cell. An allocation failure is turned into the component's
  // no-memory error.
  try {
    FMat.assign(1, 0.0);
  } catch (const std::bad_alloc&) {
    RaiseNoMemory();
  }
}

TMat4D::~TMat4D() = default;

// Raises an ENMXMatrixError naming this component, with the heap-exhaustion message.
void TMat4D::RaiseNoMemory() const {
  NMX_nmxbase::RaiseComponentError<ENMXMatrixError>(this, NMX_nmxbase::kNoMemoryOnHeap);
}

// Layers are 1-based. This raises an error, unlike CopyLayerToArray and the other status-returning
// methods, which report a bad layer as a negative code.
void TMat4D::CheckLayer(int Layer) const {
  if (Layer < 1 || Layer > FNumZ) {
    NMX_nmxbase::RaiseComponentError<ENMXMatrixError>(this, "specified layer beyond data range");
  }
}

void TMat4D::CheckTimeSlot(int TimeSlot) const {
  if (TimeSlot < 1 || TimeSlot > FNumT) {
    NMX_nmxbase::RaiseComponentError<ENMXMatrixError>(this,
                                                      "specified time slot beyond data range");
  }
}

// Sources that are not a TMat4D go to the base class, and self-assignment does nothing. The cells
// are copied into a local vector first, so a failed allocation raises before any field of this
// block changes. No change or resize notification is sent, and the event handlers are copied along
// with the data.
void TMat4D::Assign(const NMX_platform::TPersistent* Source) {
  const auto* Src = dynamic_cast<const TMat4D*>(Source);
  if (Src == nullptr) {
    TComponent::Assign(Source);
    return;
  }
  if (Src == this) return;
  std::vector<double> Cells;
  try {
    Cells = Src->FMat;
  } catch (const std::bad_alloc&) {
    RaiseNoMemory();
  }
  FMat.swap(Cells);
  FNumX = Src->FNumX;
  FNumY = Src->FNumY;
  FNumZ = Src->FNumZ;
  FNumT = Src->FNumT;
  FDataID = Src->FDataID;
  OnChange = Src->OnChange;
  OnResize = Src->OnResize;
  OnPercentDone = Src->OnPercentDone;
  OnReadElement = Src->OnReadElement;
}

// Lets a TMat4D target pull the data through its own Assign; any other target goes to the base
// class.
void TMat4D::AssignTo(NMX_platform::TPersistent* Dest) const {
  if (auto* D = dynamic_cast<TMat4D*>(Dest)) {
    D->Assign(this);
    return;
  }
  TComponent::AssignTo(Dest);
}

// Values below 1 become 1. Resize returns false when the count is unchanged, and the other three
// dimensions are kept. The same holds for the row, layer and time-slot setters below.
void TMat4D::SetNCols(int Nc) {
  Resize(std::max(Nc, 1), FNumY, FNumZ, FNumT);
}

void TMat4D::SetNRows(int Nr) {
  Resize(FNumX, std::max(Nr, 1), FNumZ, FNumT);
}

void TMat4D::SetNLayers(int Nl) {
  Resize(FNumX, FNumY, std::max(Nl, 1), FNumT);
}

void TMat4D::SetNTSlots(int Nt) {
  Resize(FNumX, FNumY, FNumZ, std::max(Nt, 1));
}

// Returns false, without touching anything, for a non-positive count or for unchanged dimensions.
// Otherwise it builds a zeroed buffer of the new size, copies the overlapping region
// cell-for-cell, and installs the buffer through Replace.
bool TMat4D::Resize(int Nc, int Nr, int Nl, int Nt) {
  if (Nc <= 0 || Nr <= 0 || Nl <= 0 || Nt <= 0) return false;
  if (Nc == FNumX && Nr == FNumY && Nl == FNumZ && Nt == FNumT) return false;
  // Checked in 64 bits before any product is formed in size_t.
  const std::uint64_t Planes = std::uint64_t(Nl) * std::uint64_t(Nt);
  const std::uint64_t Image = std::uint64_t(Nc) * std::uint64_t(Nr);
  std::vector<double> NewCells;
  // Each factor is checked against 2^31 first, so the product of two such factors, at most 2^62,
  // cannot overflow 64 bits. For example, Nc = Nr = 65536 gives Image = 2^32 and raises before any
  // allocation.
  if (Image > kMaxCells || Planes > kMaxCells || Image * Planes > kMaxCells ||
      Image * Planes > NewCells.max_size()) {
    RaiseNoMemory();
  }
  try {
    NewCells.assign(static_cast<Size>(Image * Planes), 0.0);
  } catch (const std::bad_alloc&) {
    RaiseNoMemory();
  } catch (const std::length_error&) {
    RaiseNoMemory();
  }
  // Only the overlap survives. Going from 4×3 to 2×5 keeps columns 1–2 of rows 1–3, and the new
  // rows 4–5 stay zero.
  const int KeepX = std::min(Nc, FNumX), KeepY = std::min(Nr, FNumY);
  const int KeepZ = std::min(Nl, FNumZ), KeepT = std::min(Nt, FNumT);
  for (int T = 0; T < KeepT; ++T) {
    for (int Z = 0; Z < KeepZ; ++Z) {
      for (int Y = 0; Y < KeepY; ++Y) {
        const double* From = FMat.data() + Offset(1, Y + 1, Z + 1, T + 1);
        // Start of row Y of layer Z in slot T in the new buffer, 0-based. The column varies
        // fastest, then row, layer and time slot, so each row is Nc contiguous cells.
        const Size To = ((Size(T) * Size(Nl) + Size(Z)) * Size(Nr) + Size(Y)) * Size(Nc);
        std::copy(From, From + KeepX, NewCells.begin() + static_cast<std::ptrdiff_t>(To));
      }
    }
  }
  // Replace swaps, so NewCells ends up holding the old cells and is freed when the method returns.
  Replace(NewCells, Nc, Nr, Nl, Nt);
  return true;
}

// Swaps rather than copies: the caller's vector receives the old cells. The dimensions must match
// Cells.size(). Changed is called before Resized.
void TMat4D::Replace(std::vector<double>& Cells, int Nc, int Nr, int Nl, int Nt) {
  FMat.swap(Cells);
  FNumX = Nc;
  FNumY = Nr;
  FNumZ = Nl;
  FNumT = Nt;
  Changed();
  Resized();
}

// Cells are zeroed only when Resize actually reallocated. With unchanged dimensions the contents
// stay and false is returned.
bool TMat4D::ResizeAndClear(int Nc, int Nr, int Nl, int Nt) {
  const bool Done = Resize(Nc, Nr, Nl, Nt);
  if (Done) Fill(0.0);
  return Done;
}

// These four wrappers forward to E::ValidRange with their own dimension. Only the row form sets
// ExchangeCounts; the column, layer and time-slot forms use the default.
int TMat4D::MakeValidColRange(int& LowCol, int& HighCol) const noexcept {
  return E::ValidRange(FNumX, LowCol, HighCol);
}

int TMat4D::MakeValidRowRange(int& LowRow, int& HighRow) const noexcept {
  return E::ValidRange(FNumY, LowRow, HighRow, /*ExchangeCounts=*/true);
}

int TMat4D::MakeValidLayerRange(int& LowLayer, int& HighLayer) const noexcept {
  return E::ValidRange(FNumZ, LowLayer, HighLayer);
}

int TMat4D::MakeValidTSlotRange(int& LowTSlot, int& HighTSlot) const noexcept {
  return E::ValidRange(FNumT, LowTSlot, HighTSlot);
}

// Normalises all four ranges through the MakeValid functions and ignores their return values. All
// statistics, searches and Cut read their cells through the bounds this returns.
TMat4D::TBlock TMat4D::Block(int LowCol, int HighCol, int LowRow, int HighRow, int LowLayer,
                             int HighLayer, int LowTimeSlot, int HighTimeSlot) const noexcept {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  MakeValidLayerRange(LowLayer, HighLayer);
  MakeValidTSlotRange(LowTimeSlot, HighTimeSlot);
  return {LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer, LowTimeSlot, HighTimeSlot};
}

// Returns −2 when X·Y·Z would not fit an int and −1 when the position is outside. The address
// ignores time slots and runs layer fastest, then column, then row, unlike the buffer. With 4×3×5,
// position (2, 3, 4) gives 3 + (2·4 + 1)·5 = 48.
int TMat4D::Lin3DAddr(int ix, int iy, int il) const noexcept {
  if (I64{FNumX} * I64{FNumY} * I64{FNumZ} > 2147483647) return -2;
  if (!Inside(ix, iy, il, 1)) return -1;
  return static_cast<int>(I64{il - 1} + (I64{iy - 1} * FNumX + I64{ix - 1}) * FNumZ);
}

// The inverse of Lin3DAddr. With 4×3×5, address 48 gives il = 48 % 5 + 1 = 4, ix = 9 % 4 + 1 = 2
// and iy = 9 / 4 + 1 = 3.
bool TMat4D::ConvertLinTo3DAddr(int LinAddr, int& ix, int& iy, int& il) const noexcept {
  if (LinAddr < 0 || I64{LinAddr} >= I64{FNumX} * I64{FNumY} * I64{FNumZ}) return false;
  il = LinAddr % FNumZ + 1;
  ix = (LinAddr / FNumZ) % FNumX + 1;
  iy = LinAddr / FNumZ / FNumX + 1;
  return true;
}

// Mebibytes of 8-byte cells. Dividing first turns the arithmetic into double before any int
// product can overflow. A 1024×1024×1×1 block gives 8.0.
double TMat4D::MemoryConsumed() const noexcept {
  return FNumX / 1048576.0 * FNumY * FNumZ * FNumT * 8.0;
}

// Checksums every time slot of every Sample-th layer, starting at layer Sample. With FNumZ = 10
// and Sample = 3, layers 3, 6 and 9 are read. Progress is reported about every hundredth pixel.
std::string TMat4D::CRCofData(int Sample) const {
  // The upper clamp runs first, so that when FNumZ is 1 (FNumZ / 2 = 0) the lower clamp still
  // leaves Sample at 1.
  if (Sample > FNumZ / 2) Sample = FNumZ / 2;
  if (Sample < 1) Sample = 1;
  const I64 Pixels = I64{FNumX} * FNumY;
  const I64 Step = std::max<I64>(1, Pixels / 100);
  E::TCellsChecksum<double> Crc;
  I64 Done = 0;
  for (int X = 1; X <= FNumX; ++X) {
    for (int Y = 1; Y <= FNumY; ++Y) {
      for (int Z = Sample; Z <= FNumZ; Z += Sample) {
        for (int T = 1; T <= FNumT; ++T) Crc.Add(FMat[Offset(X, Y, Z, T)]);
      }
      if (++Done % Step == 0) {
        PercDone(nullptr, static_cast<int>(std::lround(100.0 * static_cast<double>(Done) /
                                                       static_cast<double>(Pixels))));
      }
    }
  }
  return Crc.Text();
}

// Ignores the Sender argument and always reports this block as the sender. The const_cast exists
// because the handler takes a non-const pointer.
void TMat4D::PercDone(NMX_platform::TObject* /*Sender*/, int PercentDone) const {
  if (OnPercentDone) OnPercentDone(const_cast<TMat4D*>(this), PercentDone);
}

void TMat4D::ReadElement(NMX_platform::TObject* /*Sender*/, int ix, int iy, int il, int it,
                         double Value) const {
  if (OnReadElement) OnReadElement(const_cast<TMat4D*>(this), ix, iy, il, it, Value);
}

// --- filling -----------------------------------------------------------------------------------

void TMat4D::Fill(double value) {
  std::fill(FMat.begin(), FMat.end(), value);
  Changed();
}

// Sets only the cells whose four indices are equal, up to the smallest dimension; every other cell
// keeps its value. For a 3×5×4×2 block, only (1,1,1,1) and (2,2,2,2) are set.
void TMat4D::FillDiag(double value) {
  const int N = std::min({FNumX, FNumY, FNumZ, FNumT});
  for (int I = 1; I <= N; ++I) FMat[Offset(I, I, I, I)] = value;
  Changed();
}

void TMat4D::FillSerial(double Offset_, double Diff) {
  // The running sum of the serial fill of the 4-D open arrays, in their order, which is the
  // buffer's.
  double X = Offset_;
  // Values follow buffer order, column fastest. With Offset_ = 10 and Diff = 0.5, row 1 of layer 1
  // in slot 1 reads 10, 10.5, 11, and so on. The values are a running sum, so rounding errors
  // accumulate along the buffer.
  for (double& Cell : FMat) {
    Cell = X;
    X += Diff;
  }
  Changed();
}

void TMat4D::FillRandomUniform(double RangeLow, double RangeHigh) {
  const double Width = RangeHigh - RangeLow;
  // Each cell gets its own draw, scaled by Width and shifted by RangeLow.
  for (double& Cell : FMat) Cell = RangeLow + NMX_platform::Random() * Width;
  Changed();
}

void TMat4D::FillRandomGauss(double Mean, double StdDev) {
  // Each cell gets its own GRandom draw, scaled by StdDev and shifted by Mean.
  for (double& Cell : FMat) Cell = NMX_math1::GRandom() * StdDev + Mean;
  Changed();
}

void TMat4D::FillLayer(int Layer, double value) {
  // An invalid layer is silently ignored. A valid one is filled in every time slot.
  if (Layer < 1 || Layer > FNumZ) return;
  const auto Image = static_cast<std::ptrdiff_t>(Size(FNumX) * Size(FNumY));
  for (int T = 1; T <= FNumT; ++T) {
    // Within one time slot a layer is FNumX·FNumY contiguous cells, so a single fill covers it.
    const auto First = FMat.begin() + static_cast<std::ptrdiff_t>(Offset(1, 1, Layer, T));
    std::fill(First, First + Image, value);
  }
  Changed();
}

// Fills only the given layer of the given time slot. Mode 0 writes par1. Mode 1 writes par1 plus a
// Random() fraction of (par2 − par1). Mode 2 writes par1 plus par2 times a GRandom draw.
int TMat4D::FillLayer(int Layer, int TimeSlot, int Mode, double par1, double par2) {
  int Status = 0;
  // All three checks run and later ones overwrite earlier codes. A bad layer combined with a bad
  // mode therefore returns −3, not −1.
  if (Layer < 1 || Layer > FNumZ) Status = -1;
  if (TimeSlot < 1 || TimeSlot > FNumT) Status = -2;
  if (Mode < 0 || Mode > 2) Status = -3;
  if (Status != 0) return Status;
  double* First = FMat.data() + Offset(1, 1, Layer, TimeSlot);
  double* Last = First + Size(FNumX) * Size(FNumY);
  for (double* P = First; P != Last; ++P) {
    switch (Mode) {
      case 0:
        *P = par1;
        break;
      case 1:
        *P = par1 + NMX_platform::Random() * (par2 - par1);
        break;
      default:
        *P = par1 + par2 * NMX_math1::GRandom();
        break;
    }
  }
  Changed();
  return 0;
}

int TMat4D::AccumulateLayer(int Layer, int TimeSlot, const NMX_nmxbase::TDouble2DArray& Src) {
  // As in FillLayer, the checks overwrite each other, so the last failing check decides the status
  // (extents −1, layer −2, slot −3).
  int Status = 0;
  if (!HasExtents(Src, FNumX, FNumY)) Status = -1;
  if (Layer < 1 || Layer > FNumZ) Status = -2;
  if (TimeSlot < 1 || TimeSlot > FNumT) Status = -3;
  if (Status != 0) return Status;
  for (int Y = 1; Y <= FNumY; ++Y) {
    double* Row = FMat.data() + Offset(1, Y, Layer, TimeSlot);
    // Src is indexed [column][row], both 0-based, while the cell indices here are 1-based.
    for (int X = 0; X < FNumX; ++X) Row[X] += Src[Size(X)][Size(Y - 1)];
  }
  Changed();
  return 0;
}

int TMat4D::MultiplyLayersByArray(const NMX_nmxbase::TDouble2DArray& FactorArray, int LowCol,
                                  int HighCol, int LowRow, int HighRow, int LowLayer, int HighLayer,
                                  int LowTimeSlot, int HighTimeSlot) {
  // The factor array must cover the whole layer even when the ranges are smaller. Each cell is
  // multiplied by the factor at its own column and row, so the same factor applies across all
  // chosen layers and time slots. Checks stop at the first failure (−1 to −5) and leave the cells
  // untouched.
  if (!HasExtents(FactorArray, FNumX, FNumY)) return -1;
  if (!CheckedRange(FNumX, LowCol, HighCol)) return -2;
  if (!CheckedRange(FNumY, LowRow, HighRow)) return -3;
  if (!CheckedRange(FNumZ, LowLayer, HighLayer)) return -4;
  if (!CheckedRange(FNumT, LowTimeSlot, HighTimeSlot)) return -5;
  for (int T = LowTimeSlot; T <= HighTimeSlot; ++T) {
    for (int Z = LowLayer; Z <= HighLayer; ++Z) {
      for (int Y = LowRow; Y <= HighRow; ++Y) {
        double* Row = FMat.data() + Offset(1, Y, Z, T);
        for (int X = LowCol; X <= HighCol; ++X) Row[X - 1] *= FactorArray[Size(X - 1)][Size(Y - 1)];
      }
    }
  }
  Changed();
  return 0;
}

// --- statistics and searches -------------------------------------------------------------------

std::vector<std::span<const double>> TMat4D::RowRuns(const TBlock& B) const {
  const auto Width = static_cast<Size>(B.C1 - B.C0 + 1);
  std::vector<std::span<const double>> Runs;
  try {
    for (int T = B.T0; T <= B.T1; ++T) {
      for (int Z = B.L0; Z <= B.L1; ++Z) {
        for (int Y = B.R0; Y <= B.R1; ++Y) {
          const double* First = FMat.data() + Offset(B.C0, Y, Z, T);
          // This merge is valid only because rows of the same block follow each other without gaps
          // exactly when the block spans full rows.
          if (!Runs.empty() && Runs.back().data() + Runs.back().size() == First) {
            Runs.back() = std::span<const double>(Runs.back().data(), Runs.back().size() + Width);
          } else {
            Runs.emplace_back(First, Width);
          }
        }
      }
    }
  } catch (const std::bad_alloc&) {
    RaiseNoMemory();
  }
  return Runs;
}

// Returns the block's cells in buffer order, column fastest.
std::vector<double> TMat4D::BlockCopy(const TBlock& B) const {
  std::vector<double> Copy;
  try {
    Copy.reserve(static_cast<Size>(B.Count()));
    for (const auto Run : RowRuns(B)) Copy.insert(Copy.end(), Run.begin(), Run.end());
  } catch (const std::bad_alloc&) {
    RaiseNoMemory();
  }
  return Copy;
}

// Sums in buffer order over the normalised block; NaN cells propagate into the result.
double TMat4D::Sum(int LowCol, int HighCol, int LowRow, int HighRow, int LowLayer, int HighLayer,
                   int LowTimeSlot, int HighTimeSlot) const {
  double S = 0.0;
  const TBlock B =
      Block(LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer, LowTimeSlot, HighTimeSlot);
  for (const auto Run : RowRuns(B)) {
    for (const double X : Run) S += X;
  }
  return S;
}

double TMat4D::SquaredSum(int LowCol, int HighCol, int LowRow, int HighRow, int LowLayer,
                          int HighLayer, int LowTimeSlot, int HighTimeSlot) const {
  double S = 0.0;
  const TBlock B =
      Block(LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer, LowTimeSlot, HighTimeSlot);
  for (const auto Run : RowRuns(B)) {
    for (const double X : Run) S += X * X;
  }
  return S;
}

// A block with no comparable cells, for example one that is all NaN, returns the sentinels Minimum
// = uc_MaxReal and Maximum = −uc_MaxReal.
void TMat4D::MinMax(int LowCol, int HighCol, int LowRow, int HighRow, int LowLayer, int HighLayer,
                    int LowTimeSlot, int HighTimeSlot, double& Minimum, double& Maximum) const {
  Minimum = NMX_univconst::uc_MaxReal;
  Maximum = -NMX_univconst::uc_MaxReal;
  const TBlock B =
      Block(LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer, LowTimeSlot, HighTimeSlot);
  for (const auto Run : RowRuns(B)) {
    for (const double X : Run) {
      // Comparisons that are false for NaN, so a NaN cell never becomes an extreme.
      if (X < Minimum) Minimum = X;
      if (X > Maximum) Maximum = X;
    }
  }
}

// The runs are passed straight to CentralMoments, so no copy of the cells is made.
void TMat4D::MeanVar(int LowCol, int HighCol, int LowRow, int HighRow, int LowLayer, int HighLayer,
                     int LowTimeSlot, int HighTimeSlot, double& Mean, double& Variance) const {
  const TBlock B =
      Block(LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer, LowTimeSlot, HighTimeSlot);
  const auto Runs = RowRuns(B);
  const NMX_math1::TMoments M = NMX_math1::CentralMoments(std::span(Runs), 2);
  Mean = M.Sum / static_cast<double>(M.N);
  const double V = M.SampleVariance();
  // Written so that a NaN variance (NaN cells) stays NaN rather than becoming 0.
  Variance = M.N < 3 ? 1.0 : (V < 0.0 ? 0.0 : V);
}

// Both bounds are inclusive. NaN cells are never counted, and RangeLow > RangeHigh gives 0.
int TMat4D::CountValues(int LowCol, int HighCol, int LowRow, int HighRow, int LowLayer,
                        int HighLayer, int LowTimeSlot, int HighTimeSlot, double RangeLow,
                        double RangeHigh) const {
  int Count = 0;
  const TBlock B =
      Block(LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer, LowTimeSlot, HighTimeSlot);
  for (const auto Run : RowRuns(B)) {
    for (const double X : Run) Count += X >= RangeLow && X <= RangeHigh;
  }
  return Count;
}

// Reports the cell nearest to Value, with all four indices set to 0 when no cell qualifies, for
// example when every cell is NaN.
void TMat4D::Find(int LowCol, int HighCol, int LowRow, int HighRow, int LowLayer, int HighLayer,
                  int LowTimeSlot, int HighTimeSlot, double Value, int& ColIx, int& RowIx,
                  int& LayerIx, int& TimeSlotIx) const {
  ColIx = RowIx = LayerIx = TimeSlotIx = 0;
  const TBlock B =
      Block(LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer, LowTimeSlot, HighTimeSlot);
  double Best = NMX_univconst::uc_MaxDouble;
  // The walk runs in buffer order; of equally near cells the one first in the order columns,
  // rows, layers, time slots wins.
  for (int T = B.T0; T <= B.T1; ++T) {
    for (int Z = B.L0; Z <= B.L1; ++Z) {
      for (int Y = B.R0; Y <= B.R1; ++Y) {
        const double* Row = FMat.data() + Offset(1, Y, Z, T);
        for (int X = B.C0; X <= B.C1; ++X) {
          const double D = std::fabs(Row[X - 1] - Value);
          // False for NaN, which is passed over.
          if (D < Best || (D == Best && ColIx != 0 &&
                           std::tie(X, Y, Z, T) < std::tie(ColIx, RowIx, LayerIx, TimeSlotIx))) {
            Best = D;
            ColIx = X;
            RowIx = Y;
            LayerIx = Z;
            TimeSlotIx = T;
          }
        }
      }
    }
  }
}

// Selects from a full copy of the block, so the buffer itself is never reordered. The rank comes
// from PercentileRank for the copy's size.
double TMat4D::Percentile(double prob, int LowCol, int HighCol, int LowRow, int HighRow,
                          int LowLayer, int HighLayer, int LowTimeSlot, int HighTimeSlot) const {
  auto Copy = BlockCopy(
      Block(LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer, LowTimeSlot, HighTimeSlot));
  return Select(Copy, detail::PercentileRank(prob, Copy.size()));
}

// Samples SampleSize cells at random; see SampledPercentile.
double TMat4D::Percentile(double prob, int LowCol, int HighCol, int LowRow, int HighRow,
                          int LowLayer, int HighLayer, int LowTimeSlot, int HighTimeSlot,
                          int SampleSize) const {
  const TBlock B =
      Block(LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer, LowTimeSlot, HighTimeSlot);
  return SampledPercentile(prob, B, SampleSize, nullptr);
}

// Like the sampled form, but also passes AbundantVal to the selection.
double TMat4D::Percentile(double prob, int LowCol, int HighCol, int LowRow, int HighRow,
                          int LowLayer, int HighLayer, int LowTimeSlot, int HighTimeSlot,
                          int SampleSize, double AbundantVal) const {
  const TBlock B =
      Block(LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer, LowTimeSlot, HighTimeSlot);
  return SampledPercentile(prob, B, SampleSize, &AbundantVal);
}

// Samples only when 0 < SampleSize < the block's cell count; otherwise it selects from a full
// copy. Each sample draws its four indices independently, so a cell can be picked more than once.
// Randomize is called on each sampled call.
double TMat4D::SampledPercentile(double prob, const TBlock& B, int SampleSize,
                                 const double* AbundantVal) const {
  std::vector<double> Values;
  bool Sampled = SampleSize > 0 && SampleSize < B.Count();
  std::int64_t Negatives = 0, Zeros = 0;
  if (Sampled) {
    try {
      Values.resize(static_cast<Size>(SampleSize));
    } catch (const std::bad_alloc&) {
      RaiseNoMemory();
    }
    NMX_platform::Randomize();
    for (double& X : Values) {
      const int C = B.C0 + NMX_platform::Random(B.C1 - B.C0 + 1);
      const int R = B.R0 + NMX_platform::Random(B.R1 - B.R0 + 1);
      const int L = B.L0 + NMX_platform::Random(B.L1 - B.L0 + 1);
      const int T = B.T0 + NMX_platform::Random(B.T1 - B.T0 + 1);
      X = FMat[Offset(C, R, L, T)];
      Negatives += X < 0;
      Zeros += X == 0;
    }
    // Only on the sampled path: when FallsAmongZeros judges from the negative and zero counts that
    // the percentile lies among the zeros, 0.0 is returned without any selection.
    if (detail::FallsAmongZeros(prob, Negatives, Zeros, SampleSize)) return 0.0;
  } else {
    Values = BlockCopy(B);
  }
  const int K = detail::PercentileRank(prob, Values.size());
  return AbundantVal != nullptr ? SelectAbundant(Values, K, *AbundantVal) : Select(Values, K);
}

// --- reshaping ---------------------------------------------------------------------------------

void TMat4D::Cut(int LowCol, int HighCol, int LowRow, int HighRow, int LowLayer, int HighLayer,
                 int LowTimeslot, int HighTimeslot) {
  const TBlock B =
      Block(LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer, LowTimeslot, HighTimeslot);
  std::vector<double> Cells;
  try {
    Cells.reserve(static_cast<Size>(B.Count()));
  } catch (const std::bad_alloc&) {
    RaiseNoMemory();
  }
  const int NT = B.T1 - B.T0 + 1;
  for (int T = B.T0; T <= B.T1; ++T) {
    for (int Z = B.L0; Z <= B.L1; ++Z) {
      for (int Y = B.R0; Y <= B.R1; ++Y) {
        const double* Row = FMat.data() + Offset(B.C0, Y, Z, T);
        Cells.insert(Cells.end(), Row, Row + (B.C1 - B.C0 + 1));
      }
    }
    PercDone(this, static_cast<int>(std::lround(100.0 * (T - B.T0 + 1) / NT)));
  }
  Replace(Cells, B.C1 - B.C0 + 1, B.R1 - B.R0 + 1, B.L1 - B.L0 + 1, B.T1 - B.T0 + 1);
}

// Each output cell stands for a box of XDiv×YDiv×ZDiv×TDiv source cells, placed at the offsets.
// Without Average, the box's first cell is taken; with it, the box sum divided by the full box
// volume.
void TMat4D::Resample(int XDiv, int XOffset, int YDiv, int YOffset, int ZDiv, int ZOffset, int TDiv,
                      int TOffset, bool Average) {
  // A divisor below 1 has no meaning (and the offsets are taken modulo it).
  if (XDiv < 1 || YDiv < 1 || ZDiv < 1 || TDiv < 1) return;
  // C++ % keeps the sign, so a negative offset stays negative. The first box then starts at index
  // 0 and is clipped to 1.
  XOffset %= XDiv;
  YOffset %= YDiv;
  ZOffset %= ZDiv;
  TOffset %= TDiv;
  // Counts the boxes that start inside the data. N = 10, Off = 1, Div = 3 gives (10 − 1 − 1) / 3 +
  // 1 = 3 boxes, 2..4, 5..7 and 8..10, so cell 1 is dropped.
  const auto NewSize = [](int N, int Off, int Div) { return (N - Off - 1) / Div + 1; };
  const int NX = NewSize(FNumX, XOffset, XDiv), NY = NewSize(FNumY, YOffset, YDiv);
  const int NZ = NewSize(FNumZ, ZOffset, ZDiv), NT = NewSize(FNumT, TOffset, TDiv);
  std::vector<double> Cells;
  try {
    // Never more cells than now: each new dimension is at most the old one.
    Cells.assign(Size(NX) * Size(NY) * Size(NZ) * Size(NT), 0.0);
  } catch (const std::bad_alloc&) {
    RaiseNoMemory();
  }
  // The source bounds, clipped to the block, of box I (from 1) along a dimension of N cells.
  struct TSpan {
    I64 First, Last;
  };
  // With N = 10, Off = 0 and Div = 3, box 4 runs 10..12 and is clipped to 10..10.
  const auto Box = [](int I, int Div, int Off, int N) {
    const I64 First = I64{I - 1} * Div + Off + 1;
    return TSpan{std::max<I64>(First, 1), std::min<I64>(First + Div - 1, N)};
  };
  // The divisor is always the full box volume. A clipped box like 10..10 is therefore divided by
  // 3, as if its missing cells were zero.
  const double Divisor = double(XDiv) * double(YDiv) * double(ZDiv) * double(TDiv);
  double* Out = Cells.data();
  // Counts finished (layer, slot) planes for the progress report.
  int Planes = 0;
  for (int L = 1; L <= NT; ++L) {
    const TSpan ST = Box(L, TDiv, TOffset, FNumT);
    for (int K = 1; K <= NZ; ++K) {
      const TSpan SZ = Box(K, ZDiv, ZOffset, FNumZ);
      for (int J = 1; J <= NY; ++J) {
        const TSpan SY = Box(J, YDiv, YOffset, FNumY);
        for (int I = 1; I <= NX; ++I, ++Out) {
          const TSpan SX = Box(I, XDiv, XOffset, FNumX);
          if (!Average) {
            const I64 X = I64{I - 1} * XDiv + XOffset + 1, Y = I64{J - 1} * YDiv + YOffset + 1;
            const I64 Z = I64{K - 1} * ZDiv + ZOffset + 1, T = I64{L - 1} * TDiv + TOffset + 1;
            // With non-negative offsets every box start lies inside the data. Only a negative
            // offset can put it at index 0, and that cell then becomes 0.0.
            const bool In =
                Within(X, FNumX) && Within(Y, FNumY) && Within(Z, FNumZ) && Within(T, FNumT);
            *Out = In ? FMat[Offset(int(X), int(Y), int(Z), int(T))] : 0.0;
            continue;
          }
          double S = 0.0;
          for (I64 T = ST.First; T <= ST.Last; ++T) {
            for (I64 Z = SZ.First; Z <= SZ.Last; ++Z) {
              for (I64 Y = SY.First; Y <= SY.Last; ++Y) {
                const double* Row = FMat.data() + Offset(1, int(Y), int(Z), int(T));
                for (I64 X = SX.First; X <= SX.Last; ++X) S += Row[X - 1];
              }
            }
          }
          *Out = S / Divisor;
        }
      }
      ++Planes;
      PercDone(this, static_cast<int>(std::lround(100.0 * Planes / (double(NZ) * NT))));
    }
  }
  Replace(Cells, NX, NY, NZ, NT);
}

// Swaps columns and rows within every layer plane, keeping layers and time slots in place. It
// always returns true.
bool TMat4D::Transpose() {
  std::vector<double> Cells;
  try {
    Cells.resize(FMat.size());
  } catch (const std::bad_alloc&) {
    RaiseNoMemory();
  }
  const Size Image = Size(FNumX) * Size(FNumY);
  for (Size P = 0; P < FMat.size(); P += Image) {
    // Old cell [x, y] of the plane becomes new cell [y, x]: row x of the new plane, whose
    // rows are FNumY long.
    for (int Y = 0; Y < FNumY; ++Y) {
      for (int X = 0; X < FNumX; ++X) {
        // With 3 columns and 2 rows, old cell (col 3, row 1) sits at 0·3 + 2 = 2. It moves to 2·2
        // + 0 = 4, which is new (col 1, row 3) in the 2-wide plane.
        Cells[P + Size(X) * Size(FNumY) + Size(Y)] = FMat[P + Size(Y) * Size(FNumX) + Size(X)];
      }
    }
  }
  Replace(Cells, FNumY, FNumX, FNumZ, FNumT);
  return true;
}

void TMat4D::MirrorColumns() {
  // Reverses each row in place. Rows are FNumX contiguous cells, so stepping by FNumX visits every
  // row of every plane.
  for (auto Row = FMat.begin(); Row != FMat.end(); Row += FNumX) std::reverse(Row, Row + FNumX);
  Changed();
}

namespace {

// Reverses the order of the Count slices of Length cells in each of the consecutive groups of
// Count slices that make up Cells.
void ReverseSlices(std::vector<double>& Cells, Size Length, Size Count) {
  // Swaps slice A with slice Count − 1 − A inside each group; with an odd Count the middle slice
  // stays. Count must be at least 1, or Count − 1 would wrap around.
  const Size Group = Length * Count;
  for (Size G = 0; G < Cells.size(); G += Group) {
    for (Size A = 0, B = Count - 1; A < B; ++A, --B) {
      const auto First = Cells.begin() + static_cast<std::ptrdiff_t>(G + A * Length);
      std::swap_ranges(First, First + static_cast<std::ptrdiff_t>(Length),
                       Cells.begin() + static_cast<std::ptrdiff_t>(G + B * Length));
    }
  }
}

}  // namespace

void TMat4D::MirrorRows() {
  // Slices are rows and groups are layer planes, so row order flips in every layer of every slot.
  ReverseSlices(FMat, Size(FNumX), Size(FNumY));
  Changed();
}

void TMat4D::MirrorLayers() {
  // Slices are layer planes and groups are whole time slots.
  ReverseSlices(FMat, Size(FNumX) * Size(FNumY), Size(FNumZ));
  Changed();
}

void TMat4D::MirrorTimeSlots() {
  // One slice is a whole time slot, and the group is the whole buffer.
  ReverseSlices(FMat, Size(FNumX) * Size(FNumY) * Size(FNumZ), Size(FNumT));
  Changed();
}

// --- copying -----------------------------------------------------------------------------------

void TMat4D::Clone(const TMat4D* MatSource) {
  if (MatSource == nullptr) return;
  Resize(MatSource->FNumX, MatSource->FNumY, MatSource->FNumZ, MatSource->FNumT);
  if (MatSource != this) {
    if (OnChange) {
      // SetVal's notification per cell, in buffer order.
      for (Size K = 0; K < FMat.size(); ++K) {
        FMat[K] = MatSource->FMat[K];
        Changed();
      }
    } else {
      std::copy(MatSource->FMat.begin(), MatSource->FMat.end(), FMat.begin());
    }
  }
  Changed();
}

// Source ranges are clamped into the source, never rejected. The block is copied out before any
// write, and each target cell outside this block is dropped on its own. With FNumX = 10, source
// columns 1..4 and DestCol = 8, columns 1..3 land on 8..10 and column 4 is skipped.
void TMat4D::CopyFrom(const TMat4D* MatSource, int SrcLowCol, int SrcHighCol, int SrcLowRow,
                      int SrcHighRow, int SrcLowLayer, int SrcHighLayer, int SrcLowTSlot,
                      int SrcHighTSlot, int DestCol, int DestRow, int DestLayer, int DestTSlot) {
  if (MatSource == nullptr) return;
  ClampedRange(MatSource->FNumX, SrcLowCol, SrcHighCol);
  ClampedRange(MatSource->FNumY, SrcLowRow, SrcHighRow);
  ClampedRange(MatSource->FNumZ, SrcLowLayer, SrcHighLayer);
  ClampedRange(MatSource->FNumT, SrcLowTSlot, SrcHighTSlot);
  // Read first, so a source that is this block may overlap the target.
  const TBlock B{SrcLowCol,   SrcHighCol,   SrcLowRow,   SrcHighRow,
                 SrcLowLayer, SrcHighLayer, SrcLowTSlot, SrcHighTSlot};
  const std::vector<double> Cells = MatSource->BlockCopy(B);
  const double* In = Cells.data();
  for (int T = B.T0; T <= B.T1; ++T) {
    const I64 DT = I64{T} - B.T0 + DestTSlot;
    for (int Z = B.L0; Z <= B.L1; ++Z) {
      const I64 DZ = I64{Z} - B.L0 + DestLayer;
      for (int Y = B.R0; Y <= B.R1; ++Y) {
        const I64 DY = I64{Y} - B.R0 + DestRow;
        for (int X = B.C0; X <= B.C1; ++X, ++In) {
          const I64 DX = I64{X} - B.C0 + DestCol;
          if (Within(DX, FNumX) && Within(DY, FNumY) && Within(DZ, FNumZ) && Within(DT, FNumT)) {
            SetVal(int(DX), int(DY), int(DZ), int(DT), *In);
          }
        }
      }
    }
  }
}

// Ranges are normalised, then a bad layer or slot raises an error even when DestMat is null. The
// destination is resized to the range, with cell (1, 1) holding (LowCol, LowRow).
void TMat4D::CopyLayerToMatrix(TMatrix* DestMat, int LowCol, int HighCol, int LowRow, int HighRow,
                               int Layer, int TimeSlot) const {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  CheckLayer(Layer);
  CheckTimeSlot(TimeSlot);
  if (DestMat == nullptr) return;
  DestMat->Resize(HighCol - LowCol + 1, HighRow - LowRow + 1);
  for (int C = LowCol; C <= HighCol; ++C) {
    for (int R = LowRow; R <= HighRow; ++R) {
      DestMat->SetVal(C - LowCol + 1, R - LowRow + 1, FMat[Offset(C, R, Layer, TimeSlot)]);
    }
  }
}

// Layer and slot raise on error. Source cells whose targets would fall outside the layer are
// skipped by narrowing the loop bounds. With SrcLowCol = 3 and LayLowCol = −1, ShiftX = −4 and CLo
// = max(3, 5) = 5, so source column 5 lands on column 1.
void TMat4D::CopyMatrixToLayer(const TMatrix* SrcMat, int SrcLowCol, int SrcHighCol, int SrcLowRow,
                               int SrcHighRow, int Layer, int TimeSlot, int LayLowCol,
                               int LayLowRow) {
  CheckLayer(Layer);
  CheckTimeSlot(TimeSlot);
  if (SrcMat == nullptr) return;
  // Only the source cells whose targets lie inside the layer are visited (64-bit bounds).
  const I64 ShiftX = I64{LayLowCol} - SrcLowCol, ShiftY = I64{LayLowRow} - SrcLowRow;
  const I64 CLo = std::max<I64>(SrcLowCol, 1 - ShiftX),
            CHi = std::min<I64>(SrcHighCol, FNumX - ShiftX);
  const I64 RLo = std::max<I64>(SrcLowRow, 1 - ShiftY),
            RHi = std::min<I64>(SrcHighRow, FNumY - ShiftY);
  for (I64 R = RLo; R <= RHi; ++R) {
    double* Row = FMat.data() + Offset(1, int(R + ShiftY), Layer, TimeSlot);
    for (I64 C = CLo; C <= CHi; ++C) Row[C + ShiftX - 1] = SrcMat->GetVal(int(C), int(R));
  }
  Changed();
}

// Same pattern as CopyLayerToMatrix, with a layer range added: the destination is resized to the
// three range sizes.
void TMat4D::CopyTimeSlotToMat3D(TMat3D* DestMat, int LowCol, int HighCol, int LowRow, int HighRow,
                                 int LowLay, int HighLay, int TimeSlot) const {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  MakeValidLayerRange(LowLay, HighLay);
  CheckTimeSlot(TimeSlot);
  if (DestMat == nullptr) return;
  DestMat->Resize(HighCol - LowCol + 1, HighRow - LowRow + 1, HighLay - LowLay + 1);
  for (int C = LowCol; C <= HighCol; ++C) {
    for (int R = LowRow; R <= HighRow; ++R) {
      for (int L = LowLay; L <= HighLay; ++L) {
        DestMat->SetVal(C - LowCol + 1, R - LowRow + 1, L - LowLay + 1,
                        FMat[Offset(C, R, L, TimeSlot)]);
      }
    }
  }
}

// Only the time slot is checked. Rows, columns and layers are narrowed so that every written
// target lies inside, by the same shift rule as CopyMatrixToLayer.
void TMat4D::CopyMat3DToTimeSlot(const TMat3D* SrcMat, int SrcLowCol, int SrcHighCol, int SrcLowRow,
                                 int SrcHighRow, int SrcLowLay, int SrcHighLay, int TimeSlot,
                                 int DestCol, int DestRow, int DestLayer) {
  CheckTimeSlot(TimeSlot);
  if (SrcMat == nullptr) return;
  const I64 ShiftX = I64{DestCol} - SrcLowCol, ShiftY = I64{DestRow} - SrcLowRow;
  const I64 ShiftZ = I64{DestLayer} - SrcLowLay;
  const I64 CLo = std::max<I64>(SrcLowCol, 1 - ShiftX),
            CHi = std::min<I64>(SrcHighCol, FNumX - ShiftX);
  const I64 RLo = std::max<I64>(SrcLowRow, 1 - ShiftY),
            RHi = std::min<I64>(SrcHighRow, FNumY - ShiftY);
  const I64 LLo = std::max<I64>(SrcLowLay, 1 - ShiftZ),
            LHi = std::min<I64>(SrcHighLay, FNumZ - ShiftZ);
  for (I64 L = LLo; L <= LHi; ++L) {
    for (I64 R = RLo; R <= RHi; ++R) {
      double* Row = FMat.data() + Offset(1, int(R + ShiftY), int(L + ShiftZ), TimeSlot);
      for (I64 C = CLo; C <= CHi; ++C) {
        Row[C + ShiftX - 1] = SrcMat->GetVal(int(C), int(R), int(L));
      }
    }
  }
  Changed();
}

// Returns −1 for a bad layer and −2 for a bad slot, before any range is normalised. The result is
// built separately and moved in, so DestArray changes only on success. It is indexed [column][row]
// from 0.
int TMat4D::CopyLayerToArray(NMX_nmxbase::TDouble2DArray& DestArray, int LowCol, int HighCol,
                             int LowRow, int HighRow, int Layer, int TimeSlot) const {
  if (Layer < 1 || Layer > FNumZ) return -1;
  if (TimeSlot < 1 || TimeSlot > FNumT) return -2;
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  NMX_nmxbase::TDouble2DArray Out(Size(HighCol - LowCol + 1),
                                  NMX_nmxbase::TDoubleArray(Size(HighRow - LowRow + 1)));
  for (int C = LowCol; C <= HighCol; ++C) {
    for (int R = LowRow; R <= HighRow; ++R) {
      Out[Size(C - LowCol)][Size(R - LowRow)] = FMat[Offset(C, R, Layer, TimeSlot)];
    }
  }
  DestArray = std::move(Out);
  return 0;
}

// The source may be ragged: each column is copied up to its own length. Cells landing outside the
// layer are skipped, so Col and Row may be zero or negative.
int TMat4D::CopyArrayToLayer(const NMX_nmxbase::TDouble2DArray& SrcArray, int Col, int Row,
                             int Layer, int TimeSlot) {
  if (Layer < 1 || Layer > FNumZ) return -1;
  if (TimeSlot < 1 || TimeSlot > FNumT) return -2;
  for (Size I = 0; I < SrcArray.size(); ++I) {
    const I64 X = I64{Col} + static_cast<I64>(I);
    if (!Within(X, FNumX)) continue;
    const auto& Column = SrcArray[I];
    for (Size J = 0; J < Column.size(); ++J) {
      const I64 Y = I64{Row} + static_cast<I64>(J);
      if (Within(Y, FNumY)) SetVal(int(X), int(Y), Layer, TimeSlot, Column[J]);
    }
  }
  return 0;
}

// The only failure is a bad time slot (−2); the three ranges are normalised. The result is indexed
// [column][row][layer] from 0.
int TMat4D::CopyTimeSlotToArray(NMX_nmxbase::TDouble3DArray& DestMat, int LowCol, int HighCol,
                                int LowRow, int HighRow, int LowLay, int HighLay,
                                int TimeSlot) const {
  if (TimeSlot < 1 || TimeSlot > FNumT) return -2;
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  MakeValidLayerRange(LowLay, HighLay);
  NMX_nmxbase::TDouble3DArray Out(
      Size(HighCol - LowCol + 1),
      NMX_nmxbase::TDouble2DArray(Size(HighRow - LowRow + 1),
                                  NMX_nmxbase::TDoubleArray(Size(HighLay - LowLay + 1))));
  for (int C = LowCol; C <= HighCol; ++C) {
    for (int R = LowRow; R <= HighRow; ++R) {
      for (int L = LowLay; L <= HighLay; ++L) {
        Out[Size(C - LowCol)][Size(R - LowRow)][Size(L - LowLay)] = FMat[Offset(C, R, L, TimeSlot)];
      }
    }
  }
  DestMat = std::move(Out);
  return 0;
}

// Source bounds are 0-based and inclusive. They must satisfy 0 ≤ Low ≤ High < extent, and an empty
// or ragged source has extent 0, so it fails with −1. Checks stop at the first failure. Targets
// outside the block are skipped one by one.
int TMat4D::CopyArrayToTimeSlot(const NMX_nmxbase::TDouble3DArray& SrcMat, int SrcLowCol,
                                int SrcHighCol, int SrcLowRow, int SrcHighRow, int SrcLowLay,
                                int SrcHighLay, int TimeSlot, int DestCol, int DestRow,
                                int DestLayer) {
  const TExtents3D Ext = ExtentsOf(SrcMat);
  const auto Fits = [](int Low, int High, Size N) {
    return Low >= 0 && Low <= High && static_cast<Size>(High) < N;
  };
  if (!Fits(SrcLowCol, SrcHighCol, Ext.NC)) return -1;
  if (!Fits(SrcLowRow, SrcHighRow, Ext.NR)) return -2;
  if (!Fits(SrcLowLay, SrcHighLay, Ext.NL)) return -3;
  if (TimeSlot < 1 || TimeSlot > FNumT) return -4;
  for (int C = SrcLowCol; C <= SrcHighCol; ++C) {
    const I64 X = I64{C} - SrcLowCol + DestCol;
    if (!Within(X, FNumX)) continue;
    for (int R = SrcLowRow; R <= SrcHighRow; ++R) {
      const I64 Y = I64{R} - SrcLowRow + DestRow;
      if (!Within(Y, FNumY)) continue;
      for (int L = SrcLowLay; L <= SrcHighLay; ++L) {
        const I64 Z = I64{L} - SrcLowLay + DestLayer;
        if (Within(Z, FNumZ))
          SetVal(int(X), int(Y), int(Z), TimeSlot, SrcMat[Size(C)][Size(R)][Size(L)]);
      }
    }
  }
  return 0;
}

// Copies all FNumZ layers of one pixel in one time slot; Dest is replaced only on success.
int TMat4D::CopyPixelTo1DArray(NMX_nmxbase::TDoubleArray& Dest, int Col, int Row,
                               int TimeSlot) const {
  if (Col < 1 || Col > FNumX) return -1;
  if (Row < 1 || Row > FNumY) return -2;
  if (TimeSlot < 1 || TimeSlot > FNumT) return -3;
  NMX_nmxbase::TDoubleArray Out(static_cast<Size>(FNumZ));
  for (int Z = 1; Z <= FNumZ; ++Z) Out[Size(Z - 1)] = FMat[Offset(Col, Row, Z, TimeSlot)];
  Dest = std::move(Out);
  return 0;
}

// Index errors (−1 to −3) are reported before the null check, so −4 means the indices were valid.
int TMat4D::CopyPixelToVector(NMX_vector::TVector* Dest, int Col, int Row, int TimeSlot) const {
  NMX_nmxbase::TDoubleArray Profile;
  const int Status = CopyPixelTo1DArray(Profile, Col, Row, TimeSlot);
  if (Status != 0) return Status;
  if (Dest == nullptr) return -4;
  Dest->Resize(FNumZ);
  for (int Z = 1; Z <= FNumZ; ++Z) Dest->SetVal(Z, Profile[Size(Z - 1)]);
  return 0;
}

// Writes min(Src length, layers from FirstLayer to the end). With FNumZ = 10, FirstLayer = 8 and
// five source values, only three are written and the rest are ignored. An empty Src writes nothing
// but still calls Changed.
int TMat4D::Copy1DArrayToPixel(std::span<const double> Src, int Col, int Row, int FirstLayer,
                               int TimeSlot) {
  if (Col < 1 || Col > FNumX) return -1;
  if (Row < 1 || Row > FNumY) return -2;
  if (FirstLayer < 1 || FirstLayer > FNumZ) return -3;
  if (TimeSlot < 1 || TimeSlot > FNumT) return -4;
  const Size Count = std::min(Src.size(), Size(FNumZ - FirstLayer + 1));
  for (Size K = 0; K < Count; ++K) {
    FMat[Offset(Col, Row, FirstLayer + static_cast<int>(K), TimeSlot)] = Src[K];
  }
  Changed();
  return 0;
}

// A null vector gives −5; all other codes come from Copy1DArrayToPixel.
int TMat4D::CopyVectorToPixel(const NMX_vector::TVector* Src, int Col, int Row, int FirstLayer,
                              int TimeSlot) {
  if (Src == nullptr) return -5;
  return Copy1DArrayToPixel(Src->Data(), Col, Row, FirstLayer, TimeSlot);
}

// --- free functions ----------------------------------------------------------------------------

int CopyArr3DLayerToMatrix(const NMX_nmxbase::TDouble3DArray& Src, TMatrix* DestMat, int Layer) {
  // Unlike the class methods, Layer here is 0-based. The codes are −1 for an empty or ragged
  // source, −2 for a bad layer and −3 for a null matrix, checked in that order.
  const TExtents3D Ext = ExtentsOf(Src);
  if (Ext.NC == 0) return -1;
  if (Layer < 0 || static_cast<Size>(Layer) >= Ext.NL) return -2;
  if (DestMat == nullptr) return -3;
  DestMat->Resize(static_cast<int>(Ext.NC), static_cast<int>(Ext.NR));
  for (Size C = 0; C < Ext.NC; ++C) {
    for (Size R = 0; R < Ext.NR; ++R) {
      DestMat->SetVal(static_cast<int>(C + 1), static_cast<int>(R + 1), Src[C][R][Size(Layer)]);
    }
  }
  return 0;
}

int CopyMatrixToArray(const TMatrix* SrcMat, NMX_nmxbase::TDouble2DArray& Dest) {
  if (SrcMat == nullptr) return -3;
  // One column per matrix column, each filled from SrcMat->Column. Dest is replaced only after
  // every column is built.
  NMX_nmxbase::TDouble2DArray Out(Size(SrcMat->NrOfColumns()));
  for (int C = 1; C <= SrcMat->NrOfColumns(); ++C) {
    const auto Column = SrcMat->Column(C);
    Out[Size(C - 1)].assign(Column.begin(), Column.end());
  }
  Dest = std::move(Out);
  return 0;
}

int CopyArr3DLayerToArr2D(const NMX_nmxbase::TDouble3DArray& Src, NMX_nmxbase::TDouble2DArray& Dest,
                          int Layer) {
  // Same rules and codes as CopyArr3DLayerToMatrix, with a 0-based Layer, but the result is a
  // [column][row] array.
  const TExtents3D Ext = ExtentsOf(Src);
  if (Ext.NC == 0) return -1;
  if (Layer < 0 || static_cast<Size>(Layer) >= Ext.NL) return -2;
  NMX_nmxbase::TDouble2DArray Out(Ext.NC, NMX_nmxbase::TDoubleArray(Ext.NR));
  for (Size C = 0; C < Ext.NC; ++C) {
    for (Size R = 0; R < Ext.NR; ++R) Out[C][R] = Src[C][R][Size(Layer)];
  }
  Dest = std::move(Out);
  return 0;
}

}  // namespace NMX_matrix
