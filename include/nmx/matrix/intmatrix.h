// TIntMatrix, the matrix of 32-bit integers, kept either in the dense cell buffer of
// TMatrixBase or as a sorted list of its stored cells (sparse storage).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "nmx/base/types.h"
#include "nmx/config.h"
#include "nmx/matrix/matrix_base.h"
#include "nmx/platform/component.h"
#include "nmx/vector/intvector.h"
#include "nmx/vector/vector.h"

namespace NMX_matrix {

/// One stored cell of a sparse integer matrix.
struct TSpMatElemInt {
  std::int32_t colidx;
  std::int32_t rowidx;
  std::int32_t value;
  friend bool operator==(const TSpMatElemInt&, const TSpMatElemInt&) = default;
};

/// Selects the sparse constructor of TIntMatrix.
struct TSparseStorage {
  explicit TSparseStorage() = default;
};
/// The tag value: `TIntMatrix M(Owner, SparseStorage, 1000)`.
inline constexpr TSparseStorage SparseStorage{};

/// A matrix of 32-bit integers with 1-based [column, row] access. Everything it shares with the
/// matrix of doubles is documented in TMatrixBase; here is what differs.
///
/// Storage. A dense matrix keeps its cells in the base's column-major buffer. A sparse matrix
/// keeps a list of TSpMatElemInt sorted by (colidx, rowidx), every cell without an element
/// reading 0; it grows to the highest indices written (SetVal accepts any positive indices)
/// and answers reads outside the bounding box of its elements at once, others by bisection
/// (within the cell's column, through a directory of column starts kept while the columns do
/// not far outnumber the elements). NumAllocated is the capacity in whole AllocBy steps; the
/// list below it grows geometrically, so writes in column-major order cost amortised O(1)
/// whatever AllocBy is; a write elsewhere moves the later elements. The storage is chosen by the
/// constructor and changed by ArrayToSparse and SparseToArray, which keep every cell.
///
/// Arithmetic wraps modulo 2^32 (it is done in unsigned 32-bit integers).
///
/// Operations on a sparse matrix. GetVal, SetVal, Resize, Fill(value), Transpose, Clone, Sum,
/// Trace, MinMax, Add, CountMaskedZeros, SMult, RemoveColumn and RemoveRow work on the stored
/// elements. The copies to and from vectors and arrays and CopyFrom go through GetVal and
/// SetVal, so on a sparse destination they never drop a cell beyond the dimensions: they add
/// elements. Fill over a range, FillDiag, Find (0, 0), GeometricMean, HarmonicMean, both
/// Percentile forms (0), Quartiles (false, zeros) and EdgeVector (-1) do nothing on a sparse
/// matrix. Every other operation gives the result it gives on a dense matrix with the same
/// cells (a sparse matrix of no columns or rows counting as one cell 0); one that changes a
/// sparse matrix leaves it sparse, with one element per nonzero result cell and its
/// dimensions, and fires OnChange and OnResize (where the dense form fires them) once after
/// the elements are in place. Sparse operands of the products and element-wise operations are
/// read as their cells. These work on a dense copy of the cells they read (MeanVar, the
/// skewness members and CountValues only of their range), so on a matrix of vast dimensions
/// they raise ENMXMatrixError ("not enough memory on heap") rather than allocate it.
///
/// The members that differ are hidden, not virtual: call them on a TIntMatrix, not through a
/// TMatrixBase<std::int32_t> reference, which reaches only the dense bodies.
class NMX_API TIntMatrix : public TMatrixBase<std::int32_t> {
 public:
  using Base = TMatrixBase<std::int32_t>;

  /// Dense storage, one column of one row holding 0; DataID empty, no handlers.
  explicit TIntMatrix(NMX_platform::TComponent* AOwner = nullptr);
  /// Sparse storage: growth step AllocBy (values below 1 become 1), no element, the empty
  /// bounding box, 0 columns and 0 rows. Raises ENMXMatrixError ("not enough memory on heap")
  /// when the first step cannot be allocated.
  TIntMatrix(NMX_platform::TComponent* AOwner, TSparseStorage, int AllocBy);

  std::string ClassName() const override { return "TIntMatrix"; }

  /// Copies dimensions, storage (with the list, capacity and growth step), DataID, cells,
  /// Precision and handlers of another TIntMatrix; anything else as TMatrixBase::Assign.
  void Assign(const NMX_platform::TPersistent* Source) override;

  // --- storage ------------------------------------------------------------------------------

  /// True for sparse storage.
  bool IsSparse() const noexcept { return FIsSparse; }
  /// The capacity of the list in elements, a whole number of growth steps (0 when dense).
  int NumAllocated() const noexcept { return FNumAllocated; }
  /// The growth step of the list, at least 1.
  int AllocBy() const noexcept { return FAllocBy; }
  /// The number of stored elements.
  int SparseNumElem() const noexcept { return static_cast<int>(SpMat.size()); }
  /// The stored elements, sorted by (colidx, rowidx); valid until the next change.
  std::span<const TSpMatElemInt> SparseElements() const noexcept { return SpMat; }
  /// The bounding box of the stored elements; empty: low 2147483647, high 1.
  int SparseLowCol() const noexcept { return FSparseLowCol; }
  int SparseHighCol() const noexcept { return FSparseHighCol; }
  int SparseLowRow() const noexcept { return FSparseLowRow; }
  int SparseHighRow() const noexcept { return FSparseHighRow; }

  /// Switches a dense matrix to sparse storage (nothing when sparse): every nonzero cell,
  /// column by column, becomes an element; growth step AllocBy (below 1: 1); the dimensions
  /// stay. Fires OnResize only. Raises "not enough memory on heap".
  void ArrayToSparse(int AllocBy);
  /// Switches a sparse matrix to dense storage (nothing when dense), sized to the bounding box
  /// of the elements (not to dimensions a sparse Resize set; no element gives 1 × 1), every
  /// element written to its cell. Fires OnResize only. Raises "not enough memory on heap".
  void SparseToArray();

  // --- dimensions ---------------------------------------------------------------------------

  /// Dense: as TMatrixBase::Resize, firing OnResize before OnChange. Sparse: sets the
  /// dimensions, drops the elements beyond them, shrinks the bounding box to them, keeps the
  /// capacity and fires nothing. False (nothing done) for Nc <= 0, Nr <= 0 or the current
  /// dimensions.
  bool Resize(int Nc, int Nr);
  /// Resize, and when it returned true: every cell 0 (Fill(0)), OnChange, OnResize.
  bool ResizeAndClear(int Nc, int Nr);
  /// Resize(Nc, NrOfRows), a negative Nc counting as 0.
  void SetNCols(int Nc);
  /// Resize(NrOfColumns, Nr), a negative Nr counting as 0.
  void SetNRows(int Nr);
  /// As TMatrixBase::RemoveColumn; sparse: drops the column's elements and moves later ones
  /// down; OnChange.
  bool RemoveColumn(int col);
  /// As TMatrixBase::RemoveRow; sparse likewise.
  bool RemoveRow(int row);

  // --- filling ------------------------------------------------------------------------------

  /// Dense: every cell := value. Sparse: value != 0 goes to every stored element; 0 empties
  /// the list (capacity one growth step, dimensions kept). Then OnChange.
  void Fill(std::int32_t value);
  /// Dense: the normalised range := value, OnChange. Sparse: nothing, no notification.
  void Fill(int LowCol, int HighCol, int LowRow, int HighRow, std::int32_t value);
  /// Dense: the diagonal := value, OnChange. Sparse: nothing, no notification.
  void FillDiag(std::int32_t value);
  /// As TMatrixBase::FillSerial (fires nothing on a dense matrix).
  void FillSerial(std::int32_t Offset, std::int32_t Diff);

  // --- copies -------------------------------------------------------------------------------

  /// Nothing for nullptr or a different storage. Dense: Resize to MatSource, every cell
  /// through SetVal, OnChange. Sparse: copies capacity, growth step, dimensions, bounding box
  /// and elements; OnChange and OnResize. DataID and handlers are not copied.
  void Clone(const TIntMatrix* MatSource);
  /// As TMatrixBase::CopyToArray, on the cells of either storage.
  int CopyToArray(NMX_nmxbase::TDouble2DArray& Dest, int SrcColLo, int SrcRowLo, int SrcColHi,
                  int SrcRowHi, int DestCol, int DestRow) const;
  int CopyToArray(NMX_nmxbase::TInt2DArray& Dest, int SrcColLo, int SrcRowLo, int SrcColHi,
                  int SrcRowHi, int DestCol, int DestRow) const;
  /// As TMatrixBase::DuplicateDataAsArray, on the cells of either storage.
  int DuplicateDataAsArray(NMX_nmxbase::TInt2DArray& Dest) const;
  /// Four CRC-32 registers, byte j of every cell (little endian) to register j, cells column
  /// by column; each complemented, 8 upper-case hex digits, register 0 first.
  std::string CRCofData() const;

  // --- arithmetic (modulo 2^32) ---------------------------------------------------------------
  //
  // Results are resized with their own Resize and keep their storage; a dense result is
  // written without per-cell notifications when it has no OnChange handler, else through
  // SetVal; a sparse one fires OnChange once. A result must not also be an operand.

  /// Self := Self + MatB, then OnChange; true. False for nullptr or a sparse Self. A dense
  /// MatB needs the same dimensions; a sparse one a bounding box inside Self, its elements
  /// added to their cells.
  bool Add(const TIntMatrix* MatB);
  /// Self := Self - MatB (same dimensions), then OnChange; false for nullptr or other
  /// dimensions.
  bool Subtract(const TIntMatrix* MatB);
  /// Every cell := cell · Scalar, then OnChange.
  void SMult(std::int32_t Scalar);
  /// Every cell := cell + Scalar, then OnChange.
  void SAdd(std::int32_t Scalar);
  /// MatRes := the element-wise product (same dimensions required); OnChange of Self.
  bool EMult(const TIntMatrix* MatB, TIntMatrix* MatRes);
  /// MatRes := Self · MatB; OnChange of Self. False for nullptr or NrOfColumns !=
  /// MatB.NrOfRows.
  bool Multiply(const TIntMatrix* MatB, TIntMatrix* MatRes);
  /// MatRes := Self · MatBᵀ; OnChange of Self. False for nullptr or NrOfColumns !=
  /// MatB.NrOfColumns.
  bool MultiplyTransposed(const TIntMatrix* MatB, TIntMatrix* MatRes);
  /// MatRes := Selfᵀ · MatB; fires nothing of Self. False for nullptr or NrOfRows !=
  /// MatB.NrOfRows.
  bool TransposeAndMultiply(const TIntMatrix* MatB, TIntMatrix* MatRes);
  /// VecRes (NrOfRows elements) := Self · VecB; VecB unchanged; OnChange of Self. False for
  /// nullptr or NrOfColumns != VecB.NrOfElem.
  bool Multiply(const NMX_vector::TIntVector* VecB, NMX_vector::TIntVector* VecRes);
  /// VecRes (NrOfColumns elements) := Selfᵀ · VecB; fires nothing. False for nullptr or
  /// NrOfRows != VecB.NrOfElem.
  bool TransposeAndMultiply(const NMX_vector::TIntVector* VecB, NMX_vector::TIntVector* VecRes);
  /// Self := Selfᵀ; OnChange, OnResize; true. Sparse: indices, bounding box and dimensions
  /// exchanged, the list sorted again.
  bool Transpose();
  /// The diagonal sum of a square matrix (sparse: of a square bounding box) modulo 2^32; else
  /// 0.
  std::int32_t Trace() const;

  // --- statistics ---------------------------------------------------------------------------

  /// The sum of the cells of the range modulo 2^32 (sparse: of the elements inside it).
  std::int32_t Sum(int LoC, int LoR, int HiC, int HiR) const;
  /// As TMatrixBase::MinMax; sparse: over the elements inside the range only, a range without
  /// one giving 2147483647 and -2147483647.
  void MinMax(int LowCol, int LowRow, int HighCol, int HighRow, std::int32_t& Minimum,
              std::int32_t& Maximum) const;
  /// As TMatrixBase (cells without an element count as 0).
  void MeanVar(int LowCol, int LowRow, int HighCol, int HighRow, double& Mean,
               double& Variance) const;
  void SkewKurt(int LowCol, int LowRow, int HighCol, int HighRow, double& Skewness,
                double& Kurtosis) const;
  void SkewKurtSample(int LowCol, int LowRow, int HighCol, int HighRow, double& Skewness,
                      double& Kurtosis) const;
  void SkewKurtIntern(int LowCol, int LowRow, int HighCol, int HighRow, double& Skewness,
                      double& Kurtosis, int& NData) const;
  /// As TMatrixBase; 0 on a sparse matrix.
  double GeometricMean(int LowCol, int LowRow, int HighCol, int HighRow) const;
  double HarmonicMean(int LowCol, int LowRow, int HighCol, int HighRow) const;
  double Percentile(double prob, int LowCol, int LowRow, int HighCol, int HighRow) const;
  double Percentile(double prob, int LowCol, int LowRow, int HighCol, int HighRow,
                    int SampleSize) const;
  /// As TMatrixBase; false with Q1 = Q2 = Q3 = 0 on a sparse matrix.
  bool Quartiles(int LowCol, int LowRow, int HighCol, int HighRow, double& Q1, double& Q2,
                 double& Q3) const;
  /// As TMatrixBase; ColIx = RowIx = 0 on a sparse matrix.
  void Find(int LowCol, int HighCol, int LowRow, int HighRow, std::int32_t Value, int& ColIx,
            int& RowIx) const;
  /// As TMatrixBase.
  int CountValues(int LowCol, int HighCol, int LowRow, int HighRow, double RangeLow,
                  double RangeHigh) const;
  /// The number of cells x of the normalised range with (x & Bitmask) == 0 (Bitmask 1: the
  /// even cells).
  int CountMaskedZeros(int LowCol, int HighCol, int LowRow, int HighRow,
                       std::uint32_t Bitmask) const;
  int Dichotomize(double Threshold, NMX_nmxbase::TBool2DArray& ResultArray) const;
  void MeanVec(NMX_nmxbase::TDims Dim, NMX_vector::TVector* Means) const;
  /// EdgeVector with every column (orRowwise) or row (orColwise).
  int EdgeVector(NMX_nmxbase::TOrientation Orient, NMX_nmxbase::TEdgeOp EdgeOp,
                 NMX_vector::TVector* Dest) const;
  /// As TMatrix::EdgeVector over the integer cells, but EdgeIx holds 0-based indices
  /// (0..NrOfColumns - 1 for orRowwise, 0..NrOfRows - 1 for orColwise); an index outside is
  /// skipped and makes the result -2. -1 for nullptr Dest and for every sparse matrix.
  int EdgeVector(NMX_nmxbase::TOrientation Orient, NMX_nmxbase::TEdgeOp EdgeOp,
                 const NMX_nmxbase::TIntArray& EdgeIx, NMX_vector::TVector* Dest) const;

  // --- reordering ---------------------------------------------------------------------------

  void SortRows(int SortColIx, bool Ascending, int LowCol, int LowRow, int HighCol, int HighRow);
  void SortCols(int SortRowIx, bool Ascending, int LowCol, int LowRow, int HighCol, int HighRow);
  void MirrorColumns();
  void MirrorRows();
  void ExchangeColumns(int c1, int c2);
  void ExchangeRows(int r1, int r2);

  // --- files and streams --------------------------------------------------------------------
  //
  // As TMatrixBase. A sparse matrix writes its cells as a dense one would, and reads into its
  // list (one element per nonzero cell read, the dimensions as a dense matrix would get them).

  int ExportAsASC(const std::string& FileName, const std::string& Comment) const;
  int ExportAsASC(const std::string& FileName, const std::string& Comment,
                  const NMX_nmxbase::TStr2DArray& CustData) const;
  int ImportASC(const std::string& FileName, std::string& Comment);
  int ImportASC(const std::string& FileName, std::string& Comment,
                NMX_nmxbase::TStr2DArray& CustData);
  bool StoreOnFile(int LoC, int LoR, int HiC, int HiR, const std::string& FileName) const;
  bool LoadFromFile(const std::string& FileName, bool AdjustMatrixSize);
  void SaveToStream(std::ostream& OutStream, int LoC, int LoR, int HiC, int HiR) const;
  bool LoadFromStream(std::istream& InStream, bool AdjustMatrixSize);
  bool SaveBinary(const std::string& FileName) const;
  int LoadBinary(const std::string& FileName);
  bool SaveAsXMLFile(const std::string& FileName, const std::string& DataID) const;
  void WriteToOpenXMLFile(std::ostream& F, bool CreateHeader, const std::string& DataID) const;
  void WriteToXMLStream(std::ostream& OutStream, bool CreateHeader,
                        const std::string& DataID) const;
  bool LoadFromXMLFile(const std::string& FileName, const std::string& DataID);
  bool ReadFromOpenXMLFile(std::istream& F, const std::string& DataID);
  bool ReadFromXMLStream(std::istream& InStream, const std::string& DataID);

  /// Writes the nonzero cells as an XML file: the matrix element of the dense form with the
  /// attribute storage="sparse", the dimensions, and a cell element for each nonzero cell
  /// only, so a vast matrix of few elements makes a small file. Either storage may write it.
  /// False when the file cannot be created or written.
  bool StoreSparseMat(const std::string& FileName, const std::string& DataID) const;
  /// Reads a file written by StoreSparseMat (or by SaveAsXMLFile) into this matrix, which
  /// then keeps its cells as a list whatever it did before: the dimensions, one element per
  /// nonzero cell, DataID; then OnChange and OnResize. Nothing is allocated for the cells the
  /// file does not list, so the dimensions may be vast. False, with the matrix unchanged, as
  /// LoadFromXMLFile (a sparse file may list fewer cells than the matrix has).
  bool LoadSparseMat(const std::string& FileName, const std::string& DataID);

 protected:
  std::int32_t SparseGetVal(int Nc, int Nr) const noexcept override;
  void SparseSetVal(int Nc, int Nr, std::int32_t Value) override;

 private:
  // Position of the first element whose key is not below (Nc, Nr).
  std::size_t LowerBound(int Nc, int Nr) const noexcept;
  // Grows the logical capacity by whole steps until it holds Needed elements.
  void ReserveElements(std::size_t Needed);
  // Empties the list: capacity one step, the empty bounding box.
  void ResetList();
  // Recomputes the bounding box from the elements.
  void RebuildBox() noexcept;
  // Recomputes the column directory from the elements and the bounding box (or drops it when
  // the columns far outnumber the elements).
  void RebuildColStart() noexcept;
  // Updates the column directory for an element just inserted at position A of column Nc,
  // the bounding box's high column having been OldHigh.
  void ColStartInserted(std::size_t A, int Nc, int OldHigh) noexcept;
  // The cells column-major, Nc × Nr, from the elements inside.
  std::vector<std::int32_t> ListCells(int Nc, int Nr) const;
  // The cells column-major, NrOfColumns × NrOfRows (with AtLeastOne at least 1 × 1).
  std::vector<std::int32_t> DenseCells(bool AtLeastOne = true) const;
  // The cells of either storage, exactly NrOfColumns × NrOfRows; Own holds a sparse copy.
  std::span<const std::int32_t> CellsView(std::vector<std::int32_t>& Own) const;
  // A dense matrix with the cells of this sparse one.
  std::unique_ptr<TIntMatrix> DenseTwin() const;
  // A dense matrix with the cells of the normalised range of this sparse one, so that the
  // statistics of a small range of a vast matrix stay small.
  std::unique_ptr<TIntMatrix> RangeTwin(int LowCol, int LowRow, int HighCol, int HighRow) const;
  // The dense matrix the base's bodies run on: this one, or Holder set to the twin.
  const Base& DenseView(std::unique_ptr<TIntMatrix>& Holder) const;
  // Runs Op on this dense matrix, or on a dense twin of a sparse one whose cells then
  // replace the elements. A twin whose shape did not change leaves the dimensions as they
  // were, unless AdoptShape (the readers: the file's dimensions hold whatever cells it has).
  template <class Op>
  void OnDense(Op&& Operation, bool AdoptShape = false);
  // Replaces the elements by the nonzero cells (column-major, Nc × Nr), dimensions Nc × Nr.
  void TakeCellsAsElements(int Nc, int Nr, const std::vector<std::int32_t>& Cells);
  // Replaces the elements by List (sorted, no zeros, inside Nc × Nr), dimensions Nc × Nr: the
  // capacity in whole steps, the bounding box and the column directory follow.
  void TakeElements(int Nc, int Nr, std::vector<TSpMatElemInt>&& List) noexcept;
  // Stores a computed result (column-major Nc × Nr) in this matrix, in its storage.
  void StoreResult(int Nc, int Nr, std::vector<std::int32_t>&& Cells);

  int FNumAllocated = 0;
  int FAllocBy = 1;
  int FSparseLowCol = INT32_MAX;
  int FSparseHighCol = 1;
  int FSparseLowRow = INT32_MAX;
  int FSparseHighRow = 1;
  std::vector<TSpMatElemInt> SpMat;
  // The column directory: FColStart[c] is the position of the first element of column c or
  // a later one, for c = 1..FSparseHighCol + 1, so a read bisects only its column. Empty when
  // there are no elements or far more columns than elements; reads then bisect the whole list.
  std::vector<std::uint32_t> FColStart;
};

}  // namespace NMX_matrix
