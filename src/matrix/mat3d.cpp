// TMat3D: the three-dimensional block of doubles, and TMatrix's copy from one of its layers.
#include "nmx/matrix/mat3d.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

#include "math1/elem.h"
#include "matrix/percentile_rank.h"
#include "nmx/base/constants.h"
#include "nmx/base/errors.h"
#include "nmx/base/progress.h"
#include "nmx/math1/moments.h"
#include "nmx/math1/random.h"
#include "nmx/math1/select.h"
#include "nmx/matrix/matrix.h"
#include "nmx/platform/random.h"

namespace NMX_matrix {
namespace {

namespace E = NMX_math1::detail;
using Size = std::size_t;

// The most cells a block may have: 2^31, and what a vector of doubles can address.
constexpr std::uint64_t kMaxCells = std::uint64_t{1} << 31;

// Passes the whole vector, indices 0 to size minus 1, to QuickSelect. Selection reorders Values,
// so callers hand over their own copy.
double Select(std::vector<double>& Values, int K) {
  return NMX_math1::QuickSelect(std::span<double>(Values), K, 0,
                                static_cast<int>(Values.size()) - 1);
}

}  // namespace

// --- construction, dimensions ------------------------------------------------------------------

TMat3D::TMat3D(NMX_platform::TComponent* AOwner) : TComponent(AOwner) {
  // A new block holds a single zero cell. A failed allocation is turned into the component's
  // no-memory error.
  try {
    FMat.assign(1, 0.0);
  } catch (const std::bad_alloc&) {
    RaiseNoMemory();
  }
}

TMat3D::~TMat3D() = default;

void TMat3D::RaiseNoMemory() const {
  NMX_nmxbase::RaiseComponentError<ENMXMatrixError>(this, NMX_nmxbase::kNoMemoryOnHeap);
}

// Layers count from 1 to FNumZ; anything outside raises an error instead of returning.
void TMat3D::CheckLayer(int Layer) const {
  if (Layer < 1 || Layer > FNumZ) {
    NMX_nmxbase::RaiseComponentError<ENMXMatrixError>(this, "specified layer beyond data range");
  }
}

// A column count of 0 or below is raised to 1. Resize then does nothing if the size is unchanged.
void TMat3D::SetNCols(int Nc) {
  Resize(std::max(Nc, 1), FNumY, FNumZ);
}

void TMat3D::SetNRows(int Nr) {
  Resize(FNumX, std::max(Nr, 1), FNumZ);
}

void TMat3D::SetNLayers(int Nl) {
  Resize(FNumX, FNumY, std::max(Nl, 1));
}

bool TMat3D::Resize(int Nc, int Nr, int Nl) {
  // Returns false, keeping the cells, for any non-positive dimension or for the current size.
  if (Nc <= 0 || Nr <= 0 || Nl <= 0 || (Nc == FNumX && Nr == FNumY && Nl == FNumZ)) return false;
  // Checked before the product is formed in size_t, so no dimensions can wrap it.
  const std::uint64_t Count = std::uint64_t(Nc) * std::uint64_t(Nr) * std::uint64_t(Nl);
  std::vector<double> NewCells;
  // The cap is tested before allocating. For example, 2048 by 2048 by 1024 is 2^32 cells and
  // raises the no-memory error.
  if (Count > kMaxCells || Count > NewCells.max_size()) RaiseNoMemory();
  try {
    NewCells.assign(static_cast<Size>(Count), 0.0);
  } catch (const std::bad_alloc&) {
    RaiseNoMemory();
  } catch (const std::length_error&) {
    RaiseNoMemory();
  }
  // Only the overlap of the old and new sizes is kept, and the new cells start at 0. Layers are
  // innermost in the buffer, so for each column and row the kept layers are one contiguous run
  // copied at once.
  const int KeepX = std::min(Nc, FNumX), KeepY = std::min(Nr, FNumY);
  const auto KeepZ = static_cast<std::ptrdiff_t>(std::min(Nl, FNumZ));
  for (int X = 0; X < KeepX; ++X) {
    for (int Y = 0; Y < KeepY; ++Y) {
      // The source offset comes from Offset, which still uses the old dimensions. The target
      // offset is computed by hand from the new ones. For a new size of 3 by 2 by 2, column 2 row
      // 1 starts at (1*2+0)*2 = 4.
      const auto From = FMat.begin() + static_cast<std::ptrdiff_t>(Offset(X + 1, Y + 1, 1));
      const auto To =
          NewCells.begin() + static_cast<std::ptrdiff_t>((Size(X) * Size(Nr) + Size(Y)) * Size(Nl));
      std::copy(From, From + KeepZ, To);
    }
  }
  // The dimensions are updated only after the swap, and the notifications fire last, so handlers
  // see a consistent block.
  FMat.swap(NewCells);
  FNumX = Nc;
  FNumY = Nr;
  FNumZ = Nl;
  Changed();
  Resized();
  return true;
}

bool TMat3D::ResizeAndClear(int Nc, int Nr, int Nl) {
  const bool Done = Resize(Nc, Nr, Nl);
  // Clears only when Resize acted, so calling it with the current size neither clears the cells
  // nor returns true.
  if (Done) Fill(0.0);
  return Done;
}

int TMat3D::MakeValidColRange(int& LowCol, int& HighCol) const noexcept {
  return E::ValidRange(FNumX, LowCol, HighCol);
}

int TMat3D::MakeValidRowRange(int& LowRow, int& HighRow) const noexcept {
  return E::ValidRange(FNumY, LowRow, HighRow, /*ExchangeCounts=*/true);
}

int TMat3D::MakeValidLayerRange(int& LowLayer, int& HighLayer) const noexcept {
  return E::ValidRange(FNumZ, LowLayer, HighLayer);
}

std::string TMat3D::CRCofData() const {
  return E::CellsChecksum(Data());
}

// Forwards the percentage with this block as the sender and ignores the incoming sender.
void TMat3D::PercDone(NMX_platform::TObject* /*Sender*/, int PercentDone) {
  if (OnPercentDone) OnPercentDone(this, PercentDone);
}

// --- filling -----------------------------------------------------------------------------------

void TMat3D::Fill(double value) {
  // Writing 0 into the cells in place gives what a fresh allocation would, and cannot fail.
  std::fill(FMat.begin(), FMat.end(), value);
  Changed();
}

void TMat3D::FillDiag(double value) {
  // The diagonal runs to the smallest dimension: a 4 by 3 by 5 block gets cells (1,1,1) to
  // (3,3,3).
  const int N = std::min({FNumX, FNumY, FNumZ});
  for (int I = 1; I <= N; ++I) FMat[Offset(I, I, I)] = value;
  Changed();
}

void TMat3D::FillRandomUniform(double RangeLow, double RangeHigh) {
  // Each cell is RangeLow plus Random() scaled by the width.
  const double Width = RangeHigh - RangeLow;
  for (double& Cell : FMat) Cell = RangeLow + NMX_platform::Random() * Width;
  Changed();
}

void TMat3D::FillRandomGauss(double Mean, double StdDev) {
  // Standard Gaussian draws are scaled by StdDev and shifted by Mean.
  for (double& Cell : FMat) Cell = NMX_math1::GRandom() * StdDev + Mean;
  Changed();
}

void TMat3D::FillSerial(double Offset_, double Diff) {
  // The running sum of the open arrays' serial fill of more than one dimension, in the same
  // order (the buffer order is theirs: columns outermost, layers innermost).
  double X = Offset_;
  // For example, an offset of 1 and a Diff of 0.5 on a 1 by 1 by 3 block gives 1, 1.5 and 2.
  // Unlike the other fills, this one calls no Changed.
  for (double& Cell : FMat) {
    Cell = X;
    X += Diff;
  }
}

// --- copying -----------------------------------------------------------------------------------

void TMat3D::Clone(const TMat3D* MatSource) {
  // Resize returns false when the sizes already match, including when MatSource is this. No cells
  // are copied for self, yet Changed still fires below.
  if (MatSource == nullptr) return;
  Resize(MatSource->FNumX, MatSource->FNumY, MatSource->FNumZ);
  if (MatSource != this) {
    if (OnChange) {
      // SetVal's notification per cell, in buffer order.
      for (int X = 1; X <= FNumX; ++X) {
        for (int Y = 1; Y <= FNumY; ++Y) {
          for (int Z = 1; Z <= FNumZ; ++Z) SetVal(X, Y, Z, MatSource->GetVal(X, Y, Z));
        }
      }
    } else {
      // After Resize the buffers are the same length, so the bulk copy fits exactly.
      std::copy(MatSource->FMat.begin(), MatSource->FMat.end(), FMat.begin());
    }
  }
  Changed();
}

void TMat3D::CopyLayerToMatrix(TMatrix* DestMat, int LowCol, int HighCol, int LowRow, int HighRow,
                               int Layer) const {
  // Column and row ranges are clamped into the block, but a bad layer raises. All of this happens
  // before the null check on DestMat.
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  CheckLayer(Layer);
  if (DestMat == nullptr) return;
  // The destination takes the block's size, and source cell (LowCol, LowRow) lands at (1,1).
  DestMat->Resize(HighCol - LowCol + 1, HighRow - LowRow + 1);
  for (int C = LowCol; C <= HighCol; ++C) {
    for (int R = LowRow; R <= HighRow; ++R) {
      DestMat->SetVal(C - LowCol + 1, R - LowRow + 1, FMat[Offset(C, R, Layer)]);
    }
  }
}

void TMat3D::CopyMatrixToLayer(const TMatrix* SrcMat, int SrcLowCol, int SrcHighCol, int SrcLowRow,
                               int SrcHighRow, int Layer, int LayLowCol, int LayLowRow) {
  // Source bounds are not checked against SrcMat's size here; only the layer is validated.
  CheckLayer(Layer);
  if (SrcMat == nullptr) return;
  // Only the source cells whose targets lie inside the layer are visited, so a wide source
  // range costs nothing; in 64 bits, so no bound overflows.
  const std::int64_t ShiftX = std::int64_t{LayLowCol} - SrcLowCol;
  const std::int64_t ShiftY = std::int64_t{LayLowRow} - SrcLowRow;
  // For example, with SrcLowCol 5 and LayLowCol 1 the shift is -4. With FNumX 3 and SrcHighCol 10,
  // CLo is 5 and CHi is 7, so only target columns 1 to 3 are written.
  const std::int64_t CLo = std::max<std::int64_t>(SrcLowCol, 1 - ShiftX);
  const std::int64_t CHi = std::min<std::int64_t>(SrcHighCol, FNumX - ShiftX);
  const std::int64_t RLo = std::max<std::int64_t>(SrcLowRow, 1 - ShiftY);
  const std::int64_t RHi = std::min<std::int64_t>(SrcHighRow, FNumY - ShiftY);
  for (std::int64_t C = CLo; C <= CHi; ++C) {
    for (std::int64_t R = RLo; R <= RHi; ++R) {
      FMat[Offset(static_cast<int>(C + ShiftX), static_cast<int>(R + ShiftY), Layer)] =
          SrcMat->GetVal(static_cast<int>(C), static_cast<int>(R));
    }
  }
  Changed();
}

void TMatrix::CopyFrom(const TMat3D* MatSource, int SourceColLo, int SourceRowLo, int SourceColHi,
                       int SourceRowHi, int SourceLayer, int DestCol, int DestRow) {
  if (MatSource == nullptr) return;
  const int NC = MatSource->NrOfColumns(), NR = MatSource->NrOfRows();
  // Each bound is clamped into the source's size and the pairs are then ordered, so reversed or
  // out-of-range bounds still select a block.
  SourceColLo = std::clamp(SourceColLo, 1, NC);
  SourceColHi = std::clamp(SourceColHi, 1, NC);
  SourceRowLo = std::clamp(SourceRowLo, 1, NR);
  SourceRowHi = std::clamp(SourceRowHi, 1, NR);
  SourceLayer = std::clamp(SourceLayer, 1, MatSource->NrOfLayers());
  if (SourceColLo > SourceColHi) std::swap(SourceColLo, SourceColHi);
  if (SourceRowLo > SourceRowHi) std::swap(SourceRowLo, SourceRowHi);
  for (int C = SourceColLo; C <= SourceColHi; ++C) {
    // For example, with SourceColLo 2 and DestCol 0, source column 2 maps to destination column 0
    // and is skipped, while column 3 maps to 1. A target past the high edge ends the loop, because
    // later columns and rows only lie further out.
    const std::int64_t DC = std::int64_t{C} - SourceColLo + DestCol;
    if (DC > FNCol) break;
    for (int R = SourceRowLo; R <= SourceRowHi; ++R) {
      const std::int64_t DR = std::int64_t{R} - SourceRowLo + DestRow;
      if (DR > FNRow) break;
      if (DC < 1 || DR < 1) continue;
      PutVal(static_cast<int>(DC), static_cast<int>(DR), MatSource->GetVal(C, R, SourceLayer));
    }
  }
  // Changed fires once after the whole block rather than per cell.
  Changed();
}

// --- statistics and searches -------------------------------------------------------------------

std::vector<std::span<const double>> TMat3D::LayerRuns(int LowCol, int HighCol, int LowRow,
                                                       int HighRow, int LowLayer, int HighLayer,
                                                       bool Progress) const {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  MakeValidLayerRange(LowLayer, HighLayer);
  // Pairs counts the column and row pairs. Each pair contributes one contiguous run of Depth
  // layers.
  const std::int64_t Pairs =
      std::int64_t{HighCol - LowCol + 1} * std::int64_t{HighRow - LowRow + 1};
  // Progress ticks once every Pairs/100+1 pairs, which gives fewer than 100 ticks. For example,
  // 1000 pairs means a step of 11 and 90 ticks.
  const std::int64_t Step = Pairs / 100 + 1;
  const auto Depth = static_cast<Size>(HighLayer - LowLayer + 1);
  std::vector<std::span<const double>> Runs;
  std::int64_t Begun = 0;
  try {
    for (int C = LowCol; C <= HighCol; ++C) {
      for (int R = LowRow; R <= HighRow; ++R) {
        if (Progress && ++Begun % Step == 0) NMX_nmxbase::StepProgress();
        const double* First = FMat.data() + Offset(C, R, LowLayer);
        // A run that starts where the previous one ended is merged into it. Over a full 2 by 3 by
        // 4 block, this yields one span of 24 cells.
        if (!Runs.empty() && Runs.back().data() + Runs.back().size() == First) {
          Runs.back() = std::span<const double>(Runs.back().data(), Runs.back().size() + Depth);
        } else {
          Runs.emplace_back(First, Depth);
        }
      }
    }
  } catch (const std::bad_alloc&) {
    RaiseNoMemory();
  }
  // The spans point into FMat and stay valid only until Resize swaps the buffer.
  return Runs;
}

void TMat3D::Find(int LowCol, int HighCol, int LowRow, int HighRow, int LowLayer, int HighLayer,
                  double Value, int& ColIx, int& RowIx, int& LayerIx) const {
  // The indices start at 0, so if no cell qualifies, for example when every cell is NaN, the
  // caller gets 0, 0, 0.
  ColIx = 0;
  RowIx = 0;
  LayerIx = 0;
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  MakeValidLayerRange(LowLayer, HighLayer);
  double Best = NMX_univconst::uc_MaxDouble;
  for (int C = LowCol; C <= HighCol; ++C) {
    for (int R = LowRow; R <= HighRow; ++R) {
      for (int L = LowLayer; L <= HighLayer; ++L) {
        const double D = std::fabs(FMat[Offset(C, R, L)] - Value);
        // Because the comparison is strict, ties keep the first cell in column, row, layer order.
        if (D < Best) {  // false for NaN, which is passed over
          Best = D;
          ColIx = C;
          RowIx = R;
          LayerIx = L;
        }
      }
    }
  }
}

void TMat3D::MinMax(int LowCol, int HighCol, int LowRow, int HighRow, int LowLayer, int HighLayer,
                    double& Minimum, double& Maximum) const {
  // If every cell is NaN, the extremes keep these start values, with Minimum above Maximum.
  Minimum = NMX_univconst::uc_MaxReal;
  Maximum = -NMX_univconst::uc_MaxReal;
  for (const auto Run : LayerRuns(LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer, true)) {
    for (const double X : Run) {
      // Comparisons that are false for NaN, so a NaN cell never becomes an extreme.
      if (X < Minimum) Minimum = X;
      if (X > Maximum) Maximum = X;
    }
  }
}

void TMat3D::MeanVar(int LowCol, int HighCol, int LowRow, int HighRow, int LowLayer, int HighLayer,
                     double& Mean, double& Variance) const {
  const auto Runs = LayerRuns(LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer, true);
  const NMX_math1::TMoments M = NMX_math1::CentralMoments(std::span(Runs), 2);
  Mean = M.Sum / static_cast<double>(M.N);
  // One or two cells give a Variance of 1.0 whatever their values, and a negative sample variance
  // is clamped to 0.
  const double V = M.SampleVariance();
  // Written so that a NaN variance (NaN cells) stays NaN rather than becoming 0.
  Variance = M.N < 3 ? 1.0 : (V < 0.0 ? 0.0 : V);
}

double TMat3D::Percentile(double prob, int LowCol, int HighCol, int LowRow, int HighRow,
                          int LowLayer, int HighLayer) const {
  // The cells are copied into one flat vector because Select reorders what it is given.
  std::vector<double> Copy;
  try {
    for (const auto Run : LayerRuns(LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer, false)) {
      Copy.insert(Copy.end(), Run.begin(), Run.end());
    }
  } catch (const std::bad_alloc&) {
    RaiseNoMemory();
  }
  return Select(Copy, detail::PercentileRank(prob, Copy.size()));
}

double TMat3D::Percentile(double prob, int LowCol, int HighCol, int LowRow, int HighRow,
                          int LowLayer, int HighLayer, int SampleSize) const {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  MakeValidLayerRange(LowLayer, HighLayer);
  const std::int64_t Cells = std::int64_t{HighCol - LowCol + 1} *
                             std::int64_t{HighRow - LowRow + 1} *
                             std::int64_t{HighLayer - LowLayer + 1};
  // A SampleSize of 0 or below, or not below the cell count, falls back to the exact percentile.
  // For example, a 2 by 2 by 2 range with SampleSize 8 is computed exactly.
  if (SampleSize <= 0 || SampleSize >= Cells) {
    return Percentile(prob, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer);
  }
  std::vector<double> Sample;
  try {
    Sample.resize(static_cast<Size>(SampleSize));
  } catch (const std::bad_alloc&) {
    RaiseNoMemory();
  }
  NMX_platform::Randomize();
  // Column, row and layer are drawn independently for each sample slot, so the same cell can be
  // drawn more than once.
  for (double& X : Sample) {
    const int C = LowCol + NMX_platform::Random(HighCol - LowCol + 1);
    const int R = LowRow + NMX_platform::Random(HighRow - LowRow + 1);
    const int L = LowLayer + NMX_platform::Random(HighLayer - LowLayer + 1);
    X = FMat[Offset(C, R, L)];
  }
  // The rank comes from the sample's size, not from the full range's cell count.
  return Select(Sample, detail::PercentileRank(prob, Sample.size()));
}

}  // namespace NMX_matrix
