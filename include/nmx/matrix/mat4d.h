// TMat4D, the component holding a four-dimensional block of doubles addressed by column, row,
// layer and time slot, with the reductions of its layers to an image.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

#include "nmx/base/types.h"
#include "nmx/config.h"
#include "nmx/matrix/errors.h"
#include "nmx/matrix/matrix_files.h"
#include "nmx/platform/component.h"

namespace NMX_vector {
class TVector;
}

namespace NMX_matrix {

class TMatrix;
class TMat3D;

/// The handler of each cell a file reader delivers: Sender, column ix, row iy, layer il, time
/// slot it (all from 1) and the value.
using TOnReadMat4DElementEvent = std::function<void(NMX_platform::TObject* Sender, int ix, int iy,
                                                    int il, int it, double Value)>;

/// A block of doubles, NrOfColumns × NrOfRows × NrOfLayers × NrOfTimeSlots, cell [x, y, z, t]
/// (column x, row y, layer z, time slot t) addressed from 1 in each direction; an image stack
/// recorded over time, say. It always has at least one cell in each direction.
///
/// The cells live in one contiguous buffer, time slot outermost and column innermost: cell
/// [x, y, z, t] is Data()[((t - 1) · NrOfLayers + (z - 1)) · NrOfRows + (y - 1)) ·
/// NrOfColumns + (x - 1)]. So each layer of a time slot is one run of rows, and the buffer is
/// also the value order of the binary files.
///
/// Ranges are passed as low column, high column, low row, high row, low layer, high layer, low
/// time slot, high time slot, and normalised per dimension (two zeros: all of it; bounds
/// clipped; reversed bounds exchanged) unless a member says otherwise. Reads outside give 0,
/// writes there are ignored. The copies that name a layer or time slot outside the block raise
/// ENMXMatrixError or return a code, as each says.
///
/// NaN cells: MinMax, Find and the maximum and minimum reductions pass over them; Sum,
/// SquaredSum, MeanVar and the mean and deviation reductions give NaN where one enters;
/// Percentile ends but may give a NaN or a value off its rank.
class NMX_API TMat4D : public NMX_platform::TComponent {
 public:
  /// One cell, 0; DataID empty, no handlers. Raises ENMXMatrixError ("not enough memory on
  /// heap") when the cell cannot be allocated.
  explicit TMat4D(NMX_platform::TComponent* AOwner = nullptr);
  ~TMat4D() override;

  std::string ClassName() const override { return "TMat4D"; }

  /// From another TMat4D: its dimensions, DataID, every cell and the four handlers, without
  /// any notification. Any other Source goes to the base class (EConvertError). A failed
  /// allocation raises ENMXMatrixError and leaves this block as it was.
  void Assign(const NMX_platform::TPersistent* Source) override;
  /// Dest->Assign(this) for a TMat4D Dest; otherwise the base class (EConvertError).
  void AssignTo(NMX_platform::TPersistent* Dest) const override;

  // --- dimensions ---------------------------------------------------------------------------

  /// The number of columns (at least 1).
  int NrOfColumns() const noexcept { return FNumX; }
  /// The number of rows (at least 1).
  int NrOfRows() const noexcept { return FNumY; }
  /// The number of layers (at least 1).
  int NrOfLayers() const noexcept { return FNumZ; }
  /// The number of time slots (at least 1).
  int NrOfTimeSlots() const noexcept { return FNumT; }
  /// Resize with Nc columns, the other dimensions kept; a value below 1 counts as 1.
  void SetNCols(int Nc);
  /// Resize with Nr rows; a value below 1 counts as 1.
  void SetNRows(int Nr);
  /// Resize with Nl layers; a value below 1 counts as 1.
  void SetNLayers(int Nl);
  /// Resize with Nt time slots; a value below 1 counts as 1.
  void SetNTSlots(int Nt);

  /// Gives the block Nc × Nr × Nl × Nt cells: cells inside both the old and the new
  /// dimensions keep their values, new cells are 0. Fires OnChange, then OnResize, and
  /// returns true. A dimension <= 0 or the current dimensions return false and fire nothing.
  /// Raises ENMXMatrixError ("not enough memory on heap") when the cells cannot be allocated
  /// or would number more than 2^31; the block is then unchanged.
  bool Resize(int Nc, int Nr, int Nl, int Nt);
  /// Resize, and only when that returned true: every cell 0 and OnChange once more. Returns
  /// Resize's result.
  bool ResizeAndClear(int Nc, int Nr, int Nl, int Nt);

  /// Normalises a column range: (0, 0) becomes (1, NrOfColumns); otherwise each bound is
  /// clipped to 1..NrOfColumns and a reversed pair exchanged. Returns -1 when a bound was
  /// clipped, else 0 (an exchange alone does not count).
  int MakeValidColRange(int& LowCol, int& HighCol) const noexcept;
  /// The same over the rows, except that an exchange also returns -1.
  int MakeValidRowRange(int& LowRow, int& HighRow) const noexcept;
  /// The same over the layers (an exchange does not count).
  int MakeValidLayerRange(int& LowLayer, int& HighLayer) const noexcept;
  /// The same over the time slots (an exchange does not count).
  int MakeValidTSlotRange(int& LowTSlot, int& HighTSlot) const noexcept;

  /// The 0-based position of cell [ix, iy, il] in a three-dimensional walk with the layers
  /// fastest, then the columns, then the rows: (il - 1) + ((iy - 1) · NrOfColumns + (ix - 1))
  /// · NrOfLayers. -1 for an index outside the block, -2 (first) when NrOfColumns · NrOfRows
  /// · NrOfLayers passes 2147483647.
  int Lin3DAddr(int ix, int iy, int il) const noexcept;
  /// The inverse of Lin3DAddr: false, with the outputs unchanged, for LinAddr < 0 or not
  /// below NrOfColumns · NrOfRows · NrOfLayers.
  bool ConvertLinTo3DAddr(int LinAddr, int& ix, int& iy, int& il) const noexcept;
  /// The megabytes (2^20 bytes) of cell data.
  double MemoryConsumed() const noexcept;

  // --- cells --------------------------------------------------------------------------------

  /// Cell [Nx, Ny, Nz, Nt], or 0 outside the block.
  double GetVal(int Nx, int Ny, int Nz, int Nt) const noexcept {
    return Inside(Nx, Ny, Nz, Nt) ? FMat[Offset(Nx, Ny, Nz, Nt)] : 0.0;
  }
  /// Stores Value in cell [Nx, Ny, Nz, Nt] and fires OnChange; outside it does nothing.
  void SetVal(int Nx, int Ny, int Nz, int Nt, double Value) {
    if (!Inside(Nx, Ny, Nz, Nt)) return;
    FMat[Offset(Nx, Ny, Nz, Nt)] = Value;
    Changed();
  }
  /// The default indexed property: the same as GetVal.
  double Elem(int Nx, int Ny, int Nz, int Nt) const noexcept { return GetVal(Nx, Ny, Nz, Nt); }

  /// The cells, read only, in the layout described above. Valid until the next Resize.
  std::span<const double> Data() const noexcept { return FMat; }

  /// A free identifier of the data, not interpreted by the block (initially empty).
  const std::string& DataID() const noexcept { return FDataID; }
  void SetDataID(std::string Value) { FDataID = std::move(Value); }

  /// The checksum text of TMatrix::CRCofData (eight CRC-32 registers, 64 hex digits) over the
  /// cells visited columns outermost, then rows, layers, time slots, taking only the layers z
  /// with z mod Sample = 0. Sample is first lowered to NrOfLayers div 2 when above it, then
  /// raised to 1 when below 1. Fires OnPercentDone with round(100 · k / pixels) after every
  /// k-th (column, row) pair, k a multiple of max(1, pixels div 100).
  std::string CRCofData(int Sample) const;
  /// CRCofData(1): all cells.
  std::string CRCofData() const { return CRCofData(1); }

  // --- notifications ------------------------------------------------------------------------

  /// Fires OnChange if it is set.
  void Changed() {
    if (OnChange) OnChange(this);
  }
  /// Fires OnResize if it is set.
  void Resized() {
    if (OnResize) OnResize(this);
  }
  /// Fires OnPercentDone (if set) with this block as Sender; the Sender argument is not
  /// passed on.
  void PercDone(NMX_platform::TObject* Sender, int PercentDone) const;
  /// Fires OnReadElement (if set) with this block as Sender.
  void ReadElement(NMX_platform::TObject* Sender, int ix, int iy, int il, int it,
                   double Value) const;

  /// Fired after cell values changed, with this block as Sender.
  NMX_nmxbase::TNotifyEvent OnChange;
  /// Fired after the dimensions changed (after OnChange).
  NMX_nmxbase::TNotifyEvent OnResize;
  /// Fired with the progress of the checksum, Cut, Resample and the file readers.
  NMX_nmxbase::TOnPercentDoneEvent OnPercentDone;
  /// Fired by the file readers for each cell they deliver.
  TOnReadMat4DElementEvent OnReadElement;

  // --- filling (each fires OnChange once at the end) ----------------------------------------

  /// Every cell := value.
  void Fill(double value);
  /// Cells [i, i, i, i], i = 1..the smallest dimension, := value; the others stay.
  void FillDiag(double value);
  /// In buffer order (time slots outermost, columns innermost): the first cell := Offset,
  /// each next one the previous plus Diff, a running sum.
  void FillSerial(double Offset, double Diff);
  /// Every cell := RangeLow + u · (RangeHigh - RangeLow), u uniform in [0, 1) from the
  /// platform generator, drawn in buffer order.
  void FillRandomUniform(double RangeLow, double RangeHigh);
  /// Every cell := Mean + StdDev · g, g a standard normal variate (NMX_math1::GRandom).
  void FillRandomGauss(double Mean, double StdDev);
  /// Every cell of layer Layer, in every time slot, := value. A Layer outside the block
  /// changes and fires nothing.
  void FillLayer(int Layer, double value);
  /// Fills layer Layer of time slot TimeSlot. Mode 0: every cell := par1; Mode 1: par1 + u ·
  /// (par2 - par1), u uniform in [0, 1); Mode 2: par1 + par2 · g, g from GRandom. Returns 0,
  /// or, nothing changed, -1 for a Layer outside the block, -2 for a TimeSlot outside, -3 for
  /// another Mode (a later code replaces an earlier one).
  int FillLayer(int Layer, int TimeSlot, int Mode, double par1, double par2);
  /// Adds Src[x - 1][y - 1] to cell [x, y, Layer, TimeSlot] for every column and row. Returns
  /// 0, or, nothing changed, -1 when Src is not NrOfColumns × NrOfRows, -2 for a Layer
  /// outside, -3 for a TimeSlot outside (a later code replaces an earlier one).
  int AccumulateLayer(int Layer, int TimeSlot, const NMX_nmxbase::TDouble2DArray& Src);
  /// Multiplies every cell [x, y, z, t] of the block by FactorArray[x - 1][y - 1]. The ranges
  /// are checked, not clipped: two zeros mean all of a dimension, reversed bounds are
  /// exchanged. Returns 0, or, nothing changed, -1 when FactorArray is not NrOfColumns ×
  /// NrOfRows, -2, -3, -4, -5 for a bound outside the columns, rows, layers, time slots.
  int MultiplyLayersByArray(const NMX_nmxbase::TDouble2DArray& FactorArray, int LowCol, int HighCol,
                            int LowRow, int HighRow, int LowLayer, int HighLayer, int LowTimeSlot,
                            int HighTimeSlot);

  // --- statistics and searches over blocks (every range normalised) ------------------------
  //
  // Sums run in buffer order (time slots outermost, columns innermost). Nothing here changes
  // the block or fires anything.

  /// Σx over the block.
  double Sum(int LowCol, int HighCol, int LowRow, int HighRow, int LowLayer, int HighLayer,
             int LowTimeSlot, int HighTimeSlot) const;
  /// Σx² over the block.
  double SquaredSum(int LowCol, int HighCol, int LowRow, int HighRow, int LowLayer, int HighLayer,
                    int LowTimeSlot, int HighTimeSlot) const;
  /// The smallest and largest cell; the search starts from the largest double and its
  /// negation, so a block of only NaN reports those.
  void MinMax(int LowCol, int HighCol, int LowRow, int HighRow, int LowLayer, int HighLayer,
              int LowTimeSlot, int HighTimeSlot, double& Minimum, double& Maximum) const;
  /// Mean and sample variance (divisor n - 1) from NMX_math1::CentralMoments, so a large
  /// common offset costs no digits; the variance is exactly 1 for fewer than three cells and
  /// never negative.
  void MeanVar(int LowCol, int HighCol, int LowRow, int HighRow, int LowLayer, int HighLayer,
               int LowTimeSlot, int HighTimeSlot, double& Mean, double& Variance) const;
  /// The number of cells x with RangeLow <= x <= RangeHigh.
  int CountValues(int LowCol, int HighCol, int LowRow, int HighRow, int LowLayer, int HighLayer,
                  int LowTimeSlot, int HighTimeSlot, double RangeLow, double RangeHigh) const;
  /// ColIx, RowIx, LayerIx, TimeSlotIx := the cell nearest to Value; of equally near cells the
  /// one with the lowest column, then row, layer, time slot. All 0 when no difference is
  /// below the largest double (only NaN, say).
  void Find(int LowCol, int HighCol, int LowRow, int HighRow, int LowLayer, int HighLayer,
            int LowTimeSlot, int HighTimeSlot, double Value, int& ColIx, int& RowIx, int& LayerIx,
            int& TimeSlotIx) const;
  /// The cell of 0-based rank round(n · prob / 100) (ties to even), prob clamped to 0..100,
  /// found by NMX_math1::QuickSelect on a copy of the block; a rank of n gives the largest
  /// cell. Raises ENMXMatrixError ("not enough memory on heap") when the copy fails.
  double Percentile(double prob, int LowCol, int HighCol, int LowRow, int HighRow, int LowLayer,
                    int HighLayer, int LowTimeSlot, int HighTimeSlot) const;
  /// An estimate from SampleSize cells drawn with replacement (a random column of the block,
  /// then row, layer, time slot; the platform generator is reseeded from the clock), as
  /// TMatrix's: the cell of rank round(SampleSize · prob / 100) of the sample, or 0 when prob
  /// / 100 falls strictly between the shares of the sample's negatives and of its negatives
  /// and zeros. SampleSize <= 0 or not below n gives the exact Percentile.
  double Percentile(double prob, int LowCol, int HighCol, int LowRow, int HighRow, int LowLayer,
                    int HighLayer, int LowTimeSlot, int HighTimeSlot, int SampleSize) const;
  /// The same, the selection made by the form of NMX_math1::QuickSelect for data in which
  /// AbundantVal occurs very often (it partitions only the other values).
  double Percentile(double prob, int LowCol, int HighCol, int LowRow, int HighRow, int LowLayer,
                    int HighLayer, int LowTimeSlot, int HighTimeSlot, int SampleSize,
                    double AbundantVal) const;

  // --- reshaping ----------------------------------------------------------------------------

  /// Keeps only the normalised block, which becomes the whole matrix; OnPercentDone reports
  /// the copy per time slot; then OnChange and OnResize. Raises ENMXMatrixError ("not enough
  /// memory on heap"), the block unchanged, when the copy cannot be allocated.
  void Cut(int LowCol, int HighCol, int LowRow, int HighRow, int LowLayer, int HighLayer,
           int LowTimeslot, int HighTimeslot);
  /// Reduces each dimension by its divisor: each offset is first taken modulo its divisor
  /// (C++'s %, so a negative offset stays negative), a dimension of n cells becomes (n -
  /// offset - 1) div divisor + 1. With Average, new cell [i, j, k, l] is the sum of the source
  /// cells [(i - 1)·XDiv + XOffset + a, ...], a = 1..XDiv and so on, that lie inside, divided
  /// by XDiv·YDiv·ZDiv·TDiv even where part of the box lies outside; without, it is the first
  /// cell of the box, or 0 outside. OnPercentDone per (layer, time slot) of the result, then
  /// OnChange and OnResize. A divisor below 1 leaves the block unchanged and fires nothing.
  void Resample(int XDiv, int XOffset, int YDiv, int YOffset, int ZDiv, int ZOffset, int TDiv,
                int TOffset, bool Average);
  /// Exchanges columns and rows in every layer and time slot; OnChange, then OnResize. True.
  bool Transpose();
  /// Reverse the order of the columns, rows, layers or time slots; each fires OnChange.
  void MirrorColumns();
  void MirrorRows();
  void MirrorLayers();
  void MirrorTimeSlots();

  // --- copying ------------------------------------------------------------------------------
  //
  // A layer or time slot outside the block raises ENMXMatrixError ("specified layer beyond
  // data range", "specified time slot beyond data range") where a member says "raises"; the
  // members with results return codes instead. A nullptr matrix, vector or source does
  // nothing (the members with results say what they return).

  /// Becomes a copy of the cells of MatSource: Resize to its dimensions, every cell through
  /// SetVal, then OnChange. DataID and the handlers are not copied. nullptr does nothing.
  void Clone(const TMat4D* MatSource);
  /// Cell [x - SrcLowCol + DestCol, ...] := MatSource's cell [x, y, z, t] for the source
  /// block, each source bound clamped into MatSource (two zeros do not mean all) and reversed
  /// bounds exchanged; targets outside this block are dropped. Writes go through SetVal; a
  /// source that is this block is read from a copy, so overlapping blocks copy correctly.
  void CopyFrom(const TMat4D* MatSource, int SrcLowCol, int SrcHighCol, int SrcLowRow,
                int SrcHighRow, int SrcLowLayer, int SrcHighLayer, int SrcLowTSlot,
                int SrcHighTSlot, int DestCol, int DestRow, int DestLayer, int DestTSlot);
  /// Resizes DestMat to the normalised range and copies layer Layer of time slot TimeSlot
  /// there through DestMat's SetVal. Raises for a Layer or TimeSlot outside, before anything
  /// is copied.
  void CopyLayerToMatrix(TMatrix* DestMat, int LowCol, int HighCol, int LowRow, int HighRow,
                         int Layer, int TimeSlot) const;
  /// Cell [c - SrcLowCol + LayLowCol, r - SrcLowRow + LayLowRow, Layer, TimeSlot] :=
  /// SrcMat.GetVal(c, r) for the source range as given (source cells outside SrcMat read 0,
  /// reversed bounds copy nothing), targets outside dropped; then OnChange once. Raises for a
  /// Layer or TimeSlot outside, with nothing copied.
  void CopyMatrixToLayer(const TMatrix* SrcMat, int SrcLowCol, int SrcHighCol, int SrcLowRow,
                         int SrcHighRow, int Layer, int TimeSlot, int LayLowCol, int LayLowRow);
  /// Resizes DestMat to the normalised block and copies it from time slot TimeSlot through
  /// DestMat's SetVal. Raises for a TimeSlot outside.
  void CopyTimeSlotToMat3D(TMat3D* DestMat, int LowCol, int HighCol, int LowRow, int HighRow,
                           int LowLay, int HighLay, int TimeSlot) const;
  /// Cell [c - SrcLowCol + DestCol, r - SrcLowRow + DestRow, l - SrcLowLay + DestLayer,
  /// TimeSlot] := SrcMat.GetVal(c, r, l) for the source block as given (as in
  /// CopyMatrixToLayer), targets outside dropped; then OnChange once. Raises for a TimeSlot
  /// outside.
  void CopyMat3DToTimeSlot(const TMat3D* SrcMat, int SrcLowCol, int SrcHighCol, int SrcLowRow,
                           int SrcHighRow, int SrcLowLay, int SrcHighLay, int TimeSlot, int DestCol,
                           int DestRow, int DestLayer);
  /// DestArray := the normalised range of layer Layer of time slot TimeSlot, [column][row]
  /// from 0. Returns 0, or -1 for a Layer, -2 for a TimeSlot outside (DestArray untouched).
  int CopyLayerToArray(NMX_nmxbase::TDouble2DArray& DestArray, int LowCol, int HighCol, int LowRow,
                       int HighRow, int Layer, int TimeSlot) const;
  /// SrcArray[i][j] goes to cell [Col + i, Row + j, Layer, TimeSlot] through SetVal (each
  /// inner array by its own length; targets outside dropped). Returns 0, or -1 for a Layer,
  /// -2 for a TimeSlot outside.
  int CopyArrayToLayer(const NMX_nmxbase::TDouble2DArray& SrcArray, int Col, int Row, int Layer,
                       int TimeSlot);
  /// DestMat := the normalised block of time slot TimeSlot, [column][row][layer] from 0.
  /// Returns 0, or -2 for a TimeSlot outside (DestMat untouched).
  int CopyTimeSlotToArray(NMX_nmxbase::TDouble3DArray& DestMat, int LowCol, int HighCol, int LowRow,
                          int HighRow, int LowLay, int HighLay, int TimeSlot) const;
  /// SrcMat[c][r][l] for the 0-based source block goes to cell [c - SrcLowCol + DestCol, r -
  /// SrcLowRow + DestRow, l - SrcLowLay + DestLayer, TimeSlot] through SetVal, targets outside
  /// dropped. The bounds are checked against SrcMat, not clipped. Returns 0, or, nothing
  /// copied, -1 for a column bound outside SrcMat or reversed (also an empty or ragged
  /// SrcMat), -2 for the rows, -3 for the layers, -4 for a TimeSlot outside.
  int CopyArrayToTimeSlot(const NMX_nmxbase::TDouble3DArray& SrcMat, int SrcLowCol, int SrcHighCol,
                          int SrcLowRow, int SrcHighRow, int SrcLowLay, int SrcHighLay,
                          int TimeSlot, int DestCol, int DestRow, int DestLayer);
  /// Dest := the NrOfLayers values of pixel [Col, Row] in time slot TimeSlot, layer 1 first.
  /// Returns 0, or, Dest untouched, -1 for a Col, -2 for a Row, -3 for a TimeSlot outside
  /// (the first that fails).
  int CopyPixelTo1DArray(NMX_nmxbase::TDoubleArray& Dest, int Col, int Row, int TimeSlot) const;
  /// The same into a vector, resized to NrOfLayers; -4 for a nullptr Dest.
  int CopyPixelToVector(NMX_vector::TVector* Dest, int Col, int Row, int TimeSlot) const;
  /// Src's values go to the layers FirstLayer, FirstLayer + 1, ... of pixel [Col, Row] in
  /// time slot TimeSlot, as far as the layers reach; then OnChange once. Returns 0, or,
  /// nothing changed, -1 for a Col, -2 for a Row, -3 for a FirstLayer, -4 for a TimeSlot
  /// outside (the first that fails).
  int Copy1DArrayToPixel(std::span<const double> Src, int Col, int Row, int FirstLayer,
                         int TimeSlot);
  /// The same from a vector; -5 for a nullptr Src.
  int CopyVectorToPixel(const NMX_vector::TVector* Src, int Col, int Row, int FirstLayer,
                        int TimeSlot);

  // --- layer reductions ----------------------------------------------------------------------
  //
  // Each resizes DestMat to the normalised column × row range, fills it with 0 and sets
  // DestMat[c - LowCol + 1, r - LowRow + 1] through its SetVal to a value over all layers and
  // time slots of the block, taken layers outer, time slots inner, in double:
  //   Mean:    Σx / NTotal, NTotal the number of layers × time slots;
  //   Maximum: the largest x, from -uc_MaxReal (NaN passed over);
  //   Minimum: the smallest x, from uc_MaxReal (NaN passed over);
  //   StdDev:  the population standard deviation √(Σ(x - mean)² / NTotal), from deviations,
  //            so an offset of the data costs no digits (0 for one value).
  // NThreads below 1 counts as 1, above the processor count (at least 1) as that count; the
  // forms without NThreads pass the processor count. Every NThreads gives the same bits.
  //
  // One thread: the values are set column by column, rows inner, and at every k-th pixel,
  // k = pixels div 100 + 1, ProcStat grows by 1 and MathFeedBackProc is called.
  //
  // More: min(NThreads, columns) workers compute the pixels in bands of rows, then take the
  // columns in ascending order, a run of adjacent columns at a time, and set their pixels
  // column by column, so DestMat's OnChange runs on the workers (it must be safe to call from
  // several threads at once); each column set adds 100 / columns to ProcStat under a lock of
  // the call. The calling thread sleeps until a run is set, then calls
  // MathFeedBackProc(ProcStat); once more after the last.
  // An exception from DestMat's OnChange stops the workers and is raised on the calling
  // thread once they have ended. The abort flag is not consulted. Nothing may change this
  // block or resize DestMat while a reduction runs. A nullptr DestMat does nothing.

  void MeanOfLayersToMatrix(TMatrix* DestMat, int LowCol, int HighCol, int LowRow, int HighRow,
                            int LowLayer, int HighLayer, int LowTimeSlot, int HighTimeSlot,
                            int NThreads) const;
  void MeanOfLayersToMatrix(TMatrix* DestMat, int LowCol, int HighCol, int LowRow, int HighRow,
                            int LowLayer, int HighLayer, int LowTimeSlot, int HighTimeSlot) const;
  void MaximumOfLayersToMatrix(TMatrix* DestMat, int LowCol, int HighCol, int LowRow, int HighRow,
                               int LowLayer, int HighLayer, int LowTimeSlot, int HighTimeSlot,
                               int NThreads) const;
  void MaximumOfLayersToMatrix(TMatrix* DestMat, int LowCol, int HighCol, int LowRow, int HighRow,
                               int LowLayer, int HighLayer, int LowTimeSlot,
                               int HighTimeSlot) const;
  void MinimumOfLayersToMatrix(TMatrix* DestMat, int LowCol, int HighCol, int LowRow, int HighRow,
                               int LowLayer, int HighLayer, int LowTimeSlot, int HighTimeSlot,
                               int NThreads) const;
  void MinimumOfLayersToMatrix(TMatrix* DestMat, int LowCol, int HighCol, int LowRow, int HighRow,
                               int LowLayer, int HighLayer, int LowTimeSlot,
                               int HighTimeSlot) const;
  void StdDevOfLayersToMatrix(TMatrix* DestMat, int LowCol, int HighCol, int LowRow, int HighRow,
                              int LowLayer, int HighLayer, int LowTimeSlot, int HighTimeSlot,
                              int NThreads) const;
  void StdDevOfLayersToMatrix(TMatrix* DestMat, int LowCol, int HighCol, int LowRow, int HighRow,
                              int LowLayer, int HighLayer, int LowTimeSlot, int HighTimeSlot) const;

  // --- binary and XML files ------------------------------------------------------------------
  //
  // The binary file holds the header record and the values from record 1 on in buffer order
  // (time slots outermost, columns innermost), 512 to a record without gaps. The XML form is
  // TMatrix's with numplanes, numtimeslots and the attributes il and it.

  /// Reads the header of the binary file FileName into the outputs. True when the file suits
  /// this class: NrLayers > 0, NrTimeSlots > 0, Format 1. A missing file gives false with the
  /// outputs unchanged; raises NMX_platform::EInOutError when the file holds no header.
  static bool ReadBinaryHeader(const std::string& FileName, int& NrColumns, int& NrRows,
                               int& NrLayers, int& NrTimeSlots, std::string& DataID, int& Format);
  /// Writes the block as a binary file. False when the file cannot be created or written.
  bool SaveBinary(const std::string& FileName) const;
  /// Reads a binary file whose header suits this class, as TMatrix::LoadBinary does (the
  /// same codes; the block unchanged on failure).
  int LoadBinary(const std::string& FileName);
  /// The same for any binary file of doubles: a file of 2-D or 3-D data (NrLayers or
  /// NrTimeSlots 0) loads with those dimensions of extent 1.
  int LoadBinaryNoFmtCheck(const std::string& FileName);
  /// Appends the time slots of this block to the binary file FileName and adds their number
  /// to the header's NrTimeSlots; a missing file is created (SaveBinary). Returns 0, or, the
  /// file unchanged, -1 when it cannot be opened or written, -2 when its header does not suit
  /// this class, -3 when its columns, rows or layers differ from this block's, -4 when the
  /// time slots would pass 2^31 cells or the file is shorter than its header announces.
  int AppendToBinaryFile(const std::string& FileName) const;

  /// Streams the values of the time slots TSlotStart..TSlotEnd of the binary file FileName to
  /// OnReadElement, the block itself unchanged: TSlotStart or TSlotEnd below 1 read all,
  /// TSlotEnd is lowered to the file's last time slot, and the time slot passed counts from 1
  /// at TSlotStart. OnPercentDone after every max(1, total div 100)-th value with the percent
  /// read. Returns 0, or -1 when the file has fewer than TSlotStart time slots. Raises
  /// NMX_platform::EInOutError for a missing file, a header not suiting the class, or a file
  /// shorter than the values to be read (before any is delivered).
  int ReadBinary(const std::string& FileName, int TSlotStart, int TSlotEnd);
  /// Reads layer Layer of time slot TSlot of the binary file FileName into the same layer and
  /// time slot of this block, then OnChange; OnPercentDone as in ReadBinary. Returns 0, or,
  /// the block unchanged, -1 for a TSlot outside the file's or the block's time slots, -2 for
  /// a Layer outside (replacing -1), -3 when the file's columns or rows differ from the block's
  /// (replacing both), -4 for a missing file, a header not suiting the class or a file too
  /// short.
  int ReadLayer(const std::string& FileName, int Layer, int TSlot);

  /// Creates the XML file FileName and writes the block into it with the XML declaration.
  /// False when the file cannot be created or written.
  bool SaveAsXMLFile(const std::string& FileName, const std::string& DataID) const;
  /// Writes the block as one matrix element tagged with DataID at the current position of F,
  /// every cell in the order of the binary files (docs/FILE_FORMATS.md); with CreateHeader the
  /// XML declaration comes first. F's state tells whether the writes succeeded.
  void WriteToOpenXMLFile(std::ostream& F, bool CreateHeader, const std::string& DataID) const;
  /// The same as WriteToOpenXMLFile.
  void WriteToXMLStream(std::ostream& OutStream, bool CreateHeader,
                        const std::string& DataID) const;
  /// Opens FileName and reads the first matrix element whose id is DataID (any with an empty
  /// DataID), as TMatrix::LoadFromXMLFile does: false, the block unchanged, for a missing or
  /// malformed element or one announcing more cells than its text holds.
  bool LoadFromXMLFile(const std::string& FileName, const std::string& DataID);
  /// The same from the current position of an open stream, which is left just past the
  /// element read (or at its end).
  bool ReadFromOpenXMLFile(std::istream& F, const std::string& DataID);
  /// The same as ReadFromOpenXMLFile.
  bool ReadFromXMLStream(std::istream& InStream, const std::string& DataID);
  /// Handles one tag of a block being read, as TMatrix::ProcessXmlTag does, with numplanes
  /// and numtimeslots announcing the layers and time slots and the attributes il and it.
  int ProcessXmlTag(TMatXmlTag Tag, const std::string& Attributes, const std::string& Content);

 private:
  bool Inside(int Nx, int Ny, int Nz, int Nt) const noexcept {
    // One unsigned comparison per index also rejects 0 and the negatives (the subtraction
    // wraps in unsigned arithmetic, so even INT_MIN stays defined).
    return static_cast<unsigned>(Nx) - 1U < static_cast<unsigned>(FNumX) &&
           static_cast<unsigned>(Ny) - 1U < static_cast<unsigned>(FNumY) &&
           static_cast<unsigned>(Nz) - 1U < static_cast<unsigned>(FNumZ) &&
           static_cast<unsigned>(Nt) - 1U < static_cast<unsigned>(FNumT);
  }
  std::size_t Offset(int Nx, int Ny, int Nz, int Nt) const noexcept {
    using S = std::size_t;
    return ((static_cast<S>(Nt - 1) * static_cast<S>(FNumZ) + static_cast<S>(Nz - 1)) *
                static_cast<S>(FNumY) +
            static_cast<S>(Ny - 1)) *
               static_cast<S>(FNumX) +
           static_cast<S>(Nx - 1);
  }
  [[noreturn]] void RaiseNoMemory() const;
  // LoadBinary (CheckFormat: the header must suit this class) and LoadBinaryNoFmtCheck (any
  // file of doubles).
  int LoadBinaryIntern(const std::string& FileName, bool CheckFormat);
  // Takes Cells (Nc × Nr × Nl × Nt, buffer order) as the new cells, then OnChange, OnResize.
  void Replace(std::vector<double>& Cells, int Nc, int Nr, int Nl, int Nt);
  void CheckLayer(int Layer) const;
  void CheckTimeSlot(int TimeSlot) const;
  // A normalised block: the bounds, from 1, of each dimension.
  struct TBlock {
    int C0, C1, R0, R1, L0, L1, T0, T1;
    long long Count() const noexcept {
      return static_cast<long long>(C1 - C0 + 1) * (R1 - R0 + 1) * (L1 - L0 + 1) * (T1 - T0 + 1);
    }
  };
  TBlock Block(int LowCol, int HighCol, int LowRow, int HighRow, int LowLayer, int HighLayer,
               int LowTimeSlot, int HighTimeSlot) const noexcept;
  std::vector<std::span<const double>> RowRuns(const TBlock& B) const;
  std::vector<double> BlockCopy(const TBlock& B) const;
  double SampledPercentile(double prob, const TBlock& B, int SampleSize,
                           const double* AbundantVal) const;
  enum class TReduction { Mean, Maximum, Minimum, StdDev };
  void ReduceLayers(TReduction Kind, TMatrix* DestMat, int LowCol, int HighCol, int LowRow,
                    int HighRow, int LowLayer, int HighLayer, int LowTimeSlot, int HighTimeSlot,
                    int NThreads) const;

  int FNumX = 1;
  int FNumY = 1;
  int FNumZ = 1;
  int FNumT = 1;
  std::string FDataID;
  std::vector<double> FMat;
  // The dimensions an XML file announces while it is read, and whether its first cell is due.
  int FAuxNx = 0;
  int FAuxNy = 0;
  int FAuxNz = 0;
  int FAuxNt = 0;
  bool FirstCell = false;
};

/// Resizes DestMat to the columns × rows of Src ([column][row][layer] from 0) and copies layer
/// Layer (from 0) there through its SetVal. Returns 0, or, nothing changed, -1 for an empty or
/// ragged Src, -2 for a Layer outside, -3 for a nullptr DestMat.
NMX_API int CopyArr3DLayerToMatrix(const NMX_nmxbase::TDouble3DArray& Src, TMatrix* DestMat,
                                   int Layer);
/// Dest := the cells of SrcMat, [column][row] from 0. Returns 0, or -3 for a nullptr SrcMat.
NMX_API int CopyMatrixToArray(const TMatrix* SrcMat, NMX_nmxbase::TDouble2DArray& Dest);
/// Dest := layer Layer (from 0) of Src ([column][row][layer]), [column][row]. Returns 0, or,
/// Dest untouched, -1 for an empty or ragged Src, -2 for a Layer outside.
NMX_API int CopyArr3DLayerToArr2D(const NMX_nmxbase::TDouble3DArray& Src,
                                  NMX_nmxbase::TDouble2DArray& Dest, int Layer);

/// Dest := layer Layer of time slot TSlot of the binary file FileName, NrOfColumns × NrOfRows
/// ([column][row] from 0); a Dest of that shape is reused, so reading layer after layer into
/// one array allocates nothing. Returns 0, or, Dest untouched, -1 for a TSlot outside the
/// file's time slots, -2 for a Layer outside its layers (replacing -1), -3 for a missing
/// file, one whose header does not suit TMat4D, or one shorter than the layer (a read error
/// half-way, after these checks, may leave part of the layer in a reused Dest).
NMX_API int Read4DLayer(const std::string& FileName, int Layer, int TSlot,
                        NMX_nmxbase::TDouble2DArray& Dest);
/// Adds layer Layer of time slot TSlot of the binary file FileName to Accu[x - 1][y - 1].
/// Returns 0, or, Accu untouched, -1 for a Layer outside, -2 for a TSlot outside (replacing
/// -1), -3 when Accu is not NrOfColumns × NrOfRows of the file (replacing both), -4 for a
/// missing file, one whose header does not suit TMat4D, or one shorter than the layer (a read
/// error half-way, after these checks, may leave part of the layer added).
NMX_API int Read4DLayerAndAccumulate(const std::string& FileName, int Layer, int TSlot,
                                     NMX_nmxbase::TDouble2DArray& Accu);

}  // namespace NMX_matrix
