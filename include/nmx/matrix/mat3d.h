// TMat3D, the component holding a three-dimensional block of doubles addressed by column, row
// and layer.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

#include "nmx/base/types.h"
#include "nmx/config.h"
#include "nmx/matrix/errors.h"
#include "nmx/matrix/matrix_files.h"
#include "nmx/platform/component.h"

namespace NMX_matrix {

class TMatrix;

/// A block of doubles, NrOfColumns × NrOfRows × NrOfLayers, cell [x, y, z] (column x, row y,
/// layer z) addressed from 1 in each direction. It always has at least one column, row and
/// layer.
///
/// The cells live in one contiguous buffer with the layers innermost: cell [x, y, z] is
/// Data()[((x - 1) · NrOfRows + (y - 1)) · NrOfLayers + (z - 1)]. Every walk over the cells
/// (fills, checksum, statistics) visits columns outermost, then rows, then layers, which is
/// the order of the buffer.
///
/// Indices are never errors: reads outside give 0, writes there are ignored, ranges are
/// normalised. Ranges are passed as low column, high column, low row, high row, low layer,
/// high layer. NaN cells: MinMax and Find pass over them, MeanVar gives NaN, Percentile ends
/// but may give a NaN or a value off its rank.
class NMX_API TMat3D : public NMX_platform::TComponent {
 public:
  /// One cell, 0; DataID empty, no handlers. Raises ENMXMatrixError ("not enough memory on
  /// heap") when the cell cannot be allocated.
  explicit TMat3D(NMX_platform::TComponent* AOwner = nullptr);
  ~TMat3D() override;

  std::string ClassName() const override { return "TMat3D"; }

  // --- dimensions ---------------------------------------------------------------------------

  /// The number of columns (at least 1).
  int NrOfColumns() const noexcept { return FNumX; }
  /// The number of rows (at least 1).
  int NrOfRows() const noexcept { return FNumY; }
  /// The number of layers (at least 1).
  int NrOfLayers() const noexcept { return FNumZ; }
  /// Resize with Nc columns; a value below 1 counts as 1.
  void SetNCols(int Nc);
  /// Resize with Nr rows; a value below 1 counts as 1.
  void SetNRows(int Nr);
  /// Resize with Nl layers; a value below 1 counts as 1.
  void SetNLayers(int Nl);

  /// Gives the block Nc × Nr × Nl cells: cells inside both the old and the new dimensions keep
  /// their values, new cells are 0. Fires OnChange, then OnResize, and returns true. A
  /// dimension <= 0 or the current dimensions return false and fire nothing. Raises
  /// ENMXMatrixError ("not enough memory on heap") when the cells cannot be allocated or
  /// would number more than 2^31; the block is then unchanged.
  bool Resize(int Nc, int Nr, int Nl);
  /// Resize, and only when that returned true: every cell 0 and OnChange once more. Returns
  /// Resize's result.
  bool ResizeAndClear(int Nc, int Nr, int Nl);

  /// Normalises a column range: (0, 0) becomes (1, NrOfColumns); otherwise each bound is
  /// clipped to 1..NrOfColumns and a reversed pair exchanged. Returns -1 when a bound was
  /// clipped, else 0 (an exchange alone does not count).
  int MakeValidColRange(int& LowCol, int& HighCol) const noexcept;
  /// The same over the rows, except that an exchange also returns -1.
  int MakeValidRowRange(int& LowRow, int& HighRow) const noexcept;
  /// The same over the layers, an exchange not counting (as for the columns).
  int MakeValidLayerRange(int& LowLayer, int& HighLayer) const noexcept;

  // --- cells --------------------------------------------------------------------------------

  /// Cell [Nx, Ny, Nz], or 0 outside the block.
  double GetVal(int Nx, int Ny, int Nz) const noexcept {
    return Inside(Nx, Ny, Nz) ? FMat[Offset(Nx, Ny, Nz)] : 0.0;
  }
  /// Stores Value in cell [Nx, Ny, Nz] and fires OnChange; outside the block it does nothing.
  void SetVal(int Nx, int Ny, int Nz, double Value) {
    if (!Inside(Nx, Ny, Nz)) return;
    FMat[Offset(Nx, Ny, Nz)] = Value;
    Changed();
  }
  /// The default indexed property: the same as GetVal.
  double Elem(int Nx, int Ny, int Nz) const noexcept { return GetVal(Nx, Ny, Nz); }

  /// The cells, read only, in the layout described above. Valid until the next Resize.
  std::span<const double> Data() const noexcept { return FMat; }

  /// A free identifier of the data, not interpreted by the block (initially empty).
  const std::string& DataID() const noexcept { return FDataID; }
  void SetDataID(std::string Value) { FDataID = std::move(Value); }

  /// The checksum text of TMatrix::CRCofData (eight CRC-32 registers, 64 hex digits) over the
  /// cells, columns outermost, layers innermost.
  std::string CRCofData() const;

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
  /// passed on. No operation of the block calls it.
  void PercDone(NMX_platform::TObject* Sender, int PercentDone);

  /// Fired after cell values changed, with this block as Sender.
  NMX_nmxbase::TNotifyEvent OnChange;
  /// Fired after the dimensions changed (after OnChange).
  NMX_nmxbase::TNotifyEvent OnResize;
  /// Fired by PercDone.
  NMX_nmxbase::TOnPercentDoneEvent OnPercentDone;

  // --- filling (all but FillSerial fire OnChange once) --------------------------------------

  /// Every cell := value.
  void Fill(double value);
  /// Cells [i, i, i], i = 1..min(NrOfColumns, NrOfRows, NrOfLayers), := value; the others stay.
  void FillDiag(double value);
  /// Every cell := RangeLow + u · (RangeHigh - RangeLow), u uniform in [0, 1) from the
  /// platform generator, drawn in buffer order.
  void FillRandomUniform(double RangeLow, double RangeHigh);
  /// Every cell := Mean + StdDev · g, g a standard normal variate (NMX_math1::GRandom).
  void FillRandomGauss(double Mean, double StdDev);
  /// In buffer order: the first cell := Offset, each next one the previous plus Diff (a
  /// running sum, as the serial fill of the 3-D open arrays). Fires nothing.
  void FillSerial(double Offset, double Diff);

  // --- copying ------------------------------------------------------------------------------

  /// Becomes a copy of the cells of MatSource: Resize to its dimensions, every cell through
  /// SetVal, then OnChange. DataID and the handlers are not copied. nullptr does nothing.
  void Clone(const TMat3D* MatSource);

  /// Resizes DestMat to the normalised block [LowCol..HighCol] × [LowRow..HighRow] and copies
  /// layer Layer of it there through DestMat's SetVal. Raises ENMXMatrixError ("specified
  /// layer beyond data range") for a Layer outside 1..NrOfLayers, before anything is copied.
  /// A nullptr DestMat does nothing. Fires nothing of this block.
  void CopyLayerToMatrix(TMatrix* DestMat, int LowCol, int HighCol, int LowRow, int HighRow,
                         int Layer) const;
  /// Cell [c - SrcLowCol + LayLowCol, r - SrcLowRow + LayLowRow, Layer] := SrcMat.GetVal(c,
  /// r) for c = SrcLowCol..SrcHighCol, r = SrcLowRow..SrcHighRow (not normalised: source cells
  /// outside SrcMat give 0, reversed bounds copy nothing), targets outside the block dropped;
  /// then OnChange once. Raises ENMXMatrixError ("specified layer beyond data range") for a
  /// Layer outside 1..NrOfLayers, with nothing copied. A nullptr SrcMat does nothing.
  void CopyMatrixToLayer(const TMatrix* SrcMat, int SrcLowCol, int SrcHighCol, int SrcLowRow,
                         int SrcHighRow, int Layer, int LayLowCol, int LayLowRow);

  // --- statistics and searches over ranges (each range normalised) -------------------------

  /// ColIx, RowIx, LayerIx := the cell nearest to Value (the first met on ties, columns
  /// outermost); all 0 when no difference is below the largest double (only NaN, say).
  void Find(int LowCol, int HighCol, int LowRow, int HighRow, int LowLayer, int HighLayer,
            double Value, int& ColIx, int& RowIx, int& LayerIx) const;
  /// The smallest and largest cell; the search starts from the largest double and its
  /// negation, so a range of only NaN reports those. After every k-th (column, row) pair,
  /// k = trunc(w · h / 100) + 1 over the range's w columns and h rows, ProcStat grows by 1
  /// and MathFeedBackProc is called (ProcStat is never reset).
  void MinMax(int LowCol, int HighCol, int LowRow, int HighRow, int LowLayer, int HighLayer,
              double& Minimum, double& Maximum) const;
  /// Mean and sample variance (divisor n - 1) from NMX_math1::CentralMoments, so a large
  /// common offset costs no digits; the variance is exactly 1 for one or two cells, never
  /// negative. Progress as MinMax.
  void MeanVar(int LowCol, int HighCol, int LowRow, int HighRow, int LowLayer, int HighLayer,
               double& Mean, double& Variance) const;
  /// The cell of 0-based rank round(n · prob / 100) (ties to even), prob clamped to 0..100,
  /// found by NMX_math1::QuickSelect on a copy of the range; a rank of n gives the largest
  /// cell. Raises ENMXMatrixError ("not enough memory on heap") when the copy fails.
  double Percentile(double prob, int LowCol, int HighCol, int LowRow, int HighRow, int LowLayer,
                    int HighLayer) const;
  /// An estimate from SampleSize cells drawn with replacement (a random column of the range,
  /// then row, then layer; the platform generator is reseeded from the clock): the cell of
  /// rank round(SampleSize · prob / 100) of the sample. SampleSize <= 0 or not below n gives
  /// the exact Percentile.
  double Percentile(double prob, int LowCol, int HighCol, int LowRow, int HighRow, int LowLayer,
                    int HighLayer, int SampleSize) const;

  // --- binary and XML files ------------------------------------------------------------------
  //
  // The binary file holds the header record and the values from record 1 on, layers outer,
  // then rows, columns innermost (the order of the 4-D files with one time slot). The XML
  // form is TMatrix's with numplanes and the attribute iz.

  /// Reads the header of the binary file FileName into the outputs. True when the file suits
  /// this class: NrLayers > 0, NrTimeSlots 0, Format 1. A missing file gives false with the
  /// outputs unchanged; raises NMX_platform::EInOutError when the file holds no header.
  static bool ReadBinaryHeader(const std::string& FileName, int& NrColumns, int& NrRows,
                               int& NrLayers, int& NrTimeSlots, std::string& DataID, int& Format);
  /// Writes the block as a binary file. False when the file cannot be created or written.
  bool SaveBinary(const std::string& FileName) const;
  /// Reads a binary file whose header suits this class, as TMatrix::LoadBinary does (the
  /// same codes; the block unchanged on failure).
  int LoadBinary(const std::string& FileName);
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
  /// announcing the layers and the attribute iz; numtimeslots is passed over (0).
  int ProcessXmlTag(TMatXmlTag Tag, const std::string& Attributes, const std::string& Content);

 private:
  bool Inside(int Nx, int Ny, int Nz) const noexcept {
    // One unsigned comparison per index also rejects 0 and the negatives (the subtraction
    // wraps in unsigned arithmetic, so even INT_MIN stays defined).
    return static_cast<unsigned>(Nx) - 1U < static_cast<unsigned>(FNumX) &&
           static_cast<unsigned>(Ny) - 1U < static_cast<unsigned>(FNumY) &&
           static_cast<unsigned>(Nz) - 1U < static_cast<unsigned>(FNumZ);
  }
  std::size_t Offset(int Nx, int Ny, int Nz) const noexcept {
    return (static_cast<std::size_t>(Nx - 1) * static_cast<std::size_t>(FNumY) +
            static_cast<std::size_t>(Ny - 1)) *
               static_cast<std::size_t>(FNumZ) +
           static_cast<std::size_t>(Nz - 1);
  }
  [[noreturn]] void RaiseNoMemory() const;
  void CheckLayer(int Layer) const;
  // The layer runs of a normalised range, one per (column, row) pair (adjacent runs merged),
  // stepping the progress counter as MinMax documents.
  std::vector<std::span<const double>> LayerRuns(int LowCol, int HighCol, int LowRow, int HighRow,
                                                 int LowLayer, int HighLayer, bool Progress) const;

  int FNumX = 1;
  int FNumY = 1;
  int FNumZ = 1;
  std::string FDataID;
  std::vector<double> FMat;
  // The dimensions an XML file announces while it is read, and whether its first cell is due.
  int FAuxNx = 0;
  int FAuxNy = 0;
  int FAuxNz = 0;
  bool FirstCell = false;
};

}  // namespace NMX_matrix
