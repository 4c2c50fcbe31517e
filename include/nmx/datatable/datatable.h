// TDataTable, a table of numbers with names, attributes, measurement scales and cell states.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "nmx/base/types.h"
#include "nmx/config.h"
#include "nmx/datatable/errors.h"
#include "nmx/datatable/file_kinds.h"
#include "nmx/matrix/matrix.h"
#include "nmx/platform/clipboard.h"
#include "nmx/platform/component.h"
#include "nmx/vector/intvector.h"
#include "nmx/vector/vector.h"

namespace NMX_datatable {

/// A string of at most N single-byte characters held inline, so that reading a name or an
/// identifier never allocates. Longer values are cut to their first N characters.
template <std::size_t N>
class TShortStr {
 public:
  static constexpr std::size_t Capacity = N;

  constexpr TShortStr() noexcept = default;
  /// The first N characters of S.
  constexpr TShortStr(std::string_view S) noexcept {  // NOLINT(google-explicit-constructor)
    FLen = static_cast<std::uint8_t>(S.size() < N ? S.size() : N);
    for (std::size_t i = 0; i < FLen; ++i) FChars[i] = S[i];
  }

  constexpr std::string_view View() const noexcept { return {FChars.data(), FLen}; }
  std::string Str() const { return std::string(View()); }
  constexpr std::size_t Length() const noexcept { return FLen; }
  constexpr bool Empty() const noexcept { return FLen == 0; }
  constexpr operator std::string_view() const noexcept { return View(); }  // NOLINT

  friend constexpr bool operator==(const TShortStr& A, const TShortStr& B) noexcept {
    return A.View() == B.View();
  }
  friend constexpr bool operator==(const TShortStr& A, std::string_view B) noexcept {
    return A.View() == B;
  }

 private:
  static_assert(N < 256, "the length is kept in one byte");
  std::array<char, N> FChars{};
  std::uint8_t FLen = 0;
};

/// A column or row name: at most 50 characters.
using TDTNameStr = TShortStr<50>;
/// A nominal identifier: at most 10 characters.
using TNominalIDStr = TShortStr<10>;

/// The measurement scale of a column.
enum TMScaleType : std::uint8_t {
  stUnknown = 0,
  stNominal = 1,
  stOrdinal = 2,
  stInterval = 3,
  stRatio = 4
};

/// The names of the scales, indexed by TMScaleType.
inline constexpr std::array<std::string_view, 5> MScaleTypeNames = {"Unknown", "Nominal", "Ordinal",
                                                                    "Interval", "Ratio"};

/// How FindCells compares a cell's value v with Limit (and Limit2).
enum TCompareMode : std::uint8_t {
  cmLT = 0,         ///< v < Limit
  cmGT = 1,         ///< v > Limit
  cmLE = 2,         ///< v <= Limit
  cmGE = 3,         ///< v >= Limit
  cmEQ = 4,         ///< v = Limit
  cmNE = 5,         ///< v <> Limit
  cmInRange = 6,    ///< Limit <= v <= Limit2
  cmOutOfRange = 7  ///< v < Limit or v > Limit2
};

/// The names of the compare modes, indexed by TCompareMode.
inline constexpr std::array<std::string_view, 8> IDS_COMPAREMODE = {
    "cmLT", "cmGT", "cmLE", "cmGE", "cmEQ", "cmNE", "cmInRange", "cmOutOfRange"};

/// The most cells FindCells lists.
inline constexpr int MaxFoundCells = 10000;

/// The highest slot of the nominal identifiers of a column (slots 0..MaxNominalID).
inline constexpr int MaxNominalID = 150;

/// The scale of a column and its category identifiers; an empty identifier is a free slot.
struct TVTypeSpec {
  TMScaleType MScaleType = stInterval;
  std::array<TNominalIDStr, MaxNominalID + 1> IDs{};
};

/// Fired after a change of dimensions: Sender, OldColumns, OldRows, NewColumns, NewRows.
using TDataTableResizeEvent = std::function<void(NMX_platform::TObject* Sender, int OldColumns,
                                                 int OldRows, int NewColumns, int NewRows)>;

/// A table of NrOfColumns columns (variables) and NrOfRows rows (objects), both indexed from 1.
/// The values live in a TMatrix (NumericData) that the table owns or, after
/// AssignAnotherDataMatrix, borrows from the caller. Beside the values every column and row
/// has a name and an integer attribute, every column a measurement scale with 151 nominal
/// identifiers, every cell a state byte:
///
///   bit 0 (1)       the cell counts as not a number
///   bit 1 (2)       empty (IsEmpty); also not a number
///   bits 2..4       free marks
///   bit 5 (32)      imputed (IsImputed)
///   bits 6, 7       the two user marks
///
/// A cell of a nominal or ordinal column holds the slot of its identifier (0..150) as a
/// double. Reads outside the table give the neutral value (0, the empty string, stUnknown,
/// false); writes there do nothing and fire nothing.
///
/// While the table lives, the OnChange of NumericData is routed to DataHasChanged and its
/// OnSortExchange to ExchangeDuringSort; replace them and the table no longer hears of
/// changes. A borrowed matrix must outlive the table (or be handed back by destroying the
/// table first); its dimensions must not be changed behind the table's back.
class NMX_API TDataTable : public NMX_platform::TComponent {
 public:
  /// A 1 × 1 table: value 0, column C-1, row R-1, attributes 0, state 0, scale stInterval with
  /// empty identifiers, empty comment, its own NumericData. Raises ENMXDataTableError
  /// ("failed to initialize (out of memory)") when that cannot be allocated.
  explicit TDataTable(NMX_platform::TComponent* AOwner = nullptr);
  /// Frees an owned NumericData; a borrowed one only loses its change and sort-exchange
  /// handlers.
  ~TDataTable() override;

  std::string ClassName() const override { return "TDataTable"; }

  // --- the matrix of values -----------------------------------------------------------------

  /// The matrix holding the values, cell [c, r] for column c and row r.
  NMX_matrix::TMatrix& NumericData() const noexcept { return *FData; }
  /// True after AssignAnotherDataMatrix: NumericData is the caller's.
  bool ExtMatAssigned() const noexcept { return FExtMatAssigned; }

  /// Makes NewDMat the table's matrix, borrowed: the table takes its dimensions (names,
  /// attributes, types and states keep their overlap, OnResize fires when they change), frees
  /// its own matrix, routes NewDMat's OnChange and OnSortExchange to itself (replacing what
  /// they were) and sets every column to stInterval, identifiers kept. Then OnResize fires
  /// (again), followed by OnChange, OnChangeSetup, OnChangeNames, OnChangeAttrib and
  /// OnChangeCellState. A matrix borrowed before loses its handlers and is otherwise left as
  /// it is. nullptr does nothing; the table's own matrix stays its own.
  void AssignAnotherDataMatrix(NMX_matrix::TMatrix* NewDMat);

  // --- dimensions ---------------------------------------------------------------------------

  int NrOfColumns() const noexcept { return FNrOfCols; }
  int NrOfRows() const noexcept { return FNrOfRows; }
  /// Resize(Nc, NrOfRows), except that NumericData gets back the OnChange it had before
  /// (rather than DataHasChanged) and OnResize reports the rows as both old and new.
  void SetNrCols(int Nc);
  /// Resize(NrOfColumns, Nr), with the same differences as SetNrCols.
  void SetNrRows(int Nr);
  /// Gives the table NrCols × NrRows: values, states, names, attributes and types keep their
  /// overlap; new columns are named C-<c>, new rows R-<r>, new attributes and states are 0,
  /// new columns stInterval with empty identifiers. Fires only OnResize (Sender, old and new
  /// dimensions), and nothing when the dimensions stay. Raises ENMXDataTableError ("not enough
  /// memory on heap") when the arrays cannot be allocated, and NMX_nmxbase::ENMXError when
  /// NumericData cannot take the dimensions (a count below 1 among them); the table is then
  /// unchanged.
  void Resize(int NrCols, int NrRows);

  // --- cells --------------------------------------------------------------------------------

  /// The value of cell [ACol, ARow]; for nominal and ordinal columns rounded to the nearest
  /// integer (ties to even); 0 outside the table.
  double Elem(int ACol, int ARow) const noexcept;
  double GetElem(int ACol, int ARow) const noexcept { return Elem(ACol, ARow); }
  /// Stores Value through NumericData (whose change fires OnChange) and fires OnChange once
  /// more: one write notifies twice.
  void SetElem(int ACol, int ARow, double Value);

  /// The identifier of a nominal or ordinal cell: IDs[k] for the rounded value k in 0..150,
  /// else the decimal text of k cut to 10 characters (NAN, INF or -INF for a value that is no
  /// finite number). Empty outside the table and for other scales.
  TNominalIDStr ElemNominal(int ACol, int ARow) const;
  TNominalIDStr GetElemNominal(int ACol, int ARow) const { return ElemNominal(ACol, ARow); }
  /// Stores the slot of Value (found ignoring case, or the lowest free slot, which then
  /// receives Value) as the cell's value and fires OnChange. The scale is neither tested nor
  /// changed. Raises ENMXDataTableError ("number of available nominal values exceeded"),
  /// with nothing changed, when Value is new and no slot is free.
  void SetElemNominal(int ACol, int ARow, std::string_view Value);

  /// The state byte of a cell, 0 outside the table.
  std::uint8_t CellState(int ACol, int ARow) const noexcept;
  std::uint8_t GetCellState(int ACol, int ARow) const noexcept { return CellState(ACol, ARow); }
  /// Stores the byte; OnChangeCellState fires only when it changed.
  void SetCellState(int ACol, int ARow, std::uint8_t State);
  /// Bits 0 and 1 clear.
  bool IsNumber(int ACol, int ARow) const noexcept;
  /// Bit 1.
  bool IsEmpty(int ACol, int ARow) const noexcept;
  bool GetIsEmpty(int ACol, int ARow) const noexcept { return IsEmpty(ACol, ARow); }
  /// Sets or clears bit 1 through SetCellState, then always fires OnChange (inside the table).
  void SetIsEmpty(int ACol, int ARow, bool Value);
  /// Bit 5.
  bool IsImputed(int ACol, int ARow) const noexcept;
  bool GetIsImputed(int ACol, int ARow) const noexcept { return IsImputed(ACol, ARow); }
  /// Sets or clears bit 5 as SetIsEmpty does bit 1.
  void SetIsImputed(int ACol, int ARow, bool Value);

  /// The state bytes, column-major: CellStates()[(c - 1) · NrOfRows + r - 1] is cell [c, r].
  /// Valid until the next change of dimensions.
  std::span<const std::uint8_t> CellStates() const noexcept { return FCState; }

  // --- names, attributes, scales, comment ---------------------------------------------------

  TDTNameStr ColName(int ColNr) const noexcept;
  TDTNameStr RowName(int RowNr) const noexcept;
  /// Stores the first 50 characters of Name and fires OnChangeNames.
  void SetColName(int ColNr, std::string_view Name);
  void SetRowName(int RowNr, std::string_view Name);
  /// The longest column (row) name, 0 for none.
  int MaxColNameLength() const noexcept;
  int MaxRowNameLength() const noexcept;

  std::int32_t ColAttrib(int ColNr) const noexcept;
  std::int32_t RowAttrib(int RowNr) const noexcept;
  /// Stores the attribute and fires OnChangeAttrib.
  void SetColAttrib(int ColNr, std::int32_t Attrib);
  void SetRowAttrib(int RowNr, std::int32_t Attrib);
  /// Every column (row) attribute := Attrib; OnChangeAttrib.
  void SetColAttributes(std::int32_t Attrib);
  void SetRowAttributes(std::int32_t Attrib);
  /// Every column (row) attribute a := (a and not Mask) or (Attrib and Mask); OnChangeAttrib.
  void SetColAttributes(std::int32_t Attrib, std::uint32_t Mask);
  void SetRowAttributes(std::int32_t Attrib, std::uint32_t Mask);

  /// The scale of a column, stUnknown outside the table.
  TMScaleType MScaleType(int ColNr) const noexcept;
  /// Stores the scale (identifiers untouched) and fires OnChangeSetup.
  void SetMScaleType(int ColNr, TMScaleType Scale);

  const std::string& Comment() const noexcept { return FComment; }
  /// Stores Value without its control characters and fires OnChangeSetup.
  void SetComment(std::string_view Value);

  // --- nominal identifiers ------------------------------------------------------------------

  /// Identifier OrdVal (0..150) of a nominal or ordinal column; empty otherwise.
  TNominalIDStr NominalID(int ColIx, int OrdVal) const noexcept;
  TNominalIDStr GetNominalID(int ColIx, int OrdVal) const noexcept {
    return NominalID(ColIx, OrdVal);
  }
  /// Stores the identifier (an empty one always, freeing the slot; a non-empty one only in a
  /// nominal or ordinal column) and fires OnChangeSetup whenever both indices are valid.
  void SetNominalID(int ColIx, int OrdVal, std::string_view MScaleID);
  /// The lowest slot holding ID (its first 10 characters; IgnoreCase folds ASCII letters);
  /// -1 outside the table, for an empty ID, for a column neither nominal nor ordinal, or when
  /// no slot holds it.
  int OrdinalOfNominalID(int Col, std::string_view ID, bool IgnoreCase) const noexcept;
  /// The slot of MScaleID when the column has it (case ignored); else stores it in the lowest
  /// free slot, makes the column stNominal, fires OnChangeSetup and returns that slot. -1
  /// outside the table or when no slot is free (nothing changed).
  int AddNominalID(int Col, std::string_view MScaleID);
  /// Empties all 151 slots of the column; OnChangeSetup.
  void ClearNominalIDs(int Col);
  /// The number of non-empty slots of the column (0 outside the table).
  int CountNominalIDs(int Col) const noexcept;

  // --- cell states over the table -----------------------------------------------------------

  /// Every state byte := State; OnChangeCellState.
  void SetAllCellStates(std::uint8_t State);
  /// Combines every state s of the normalised range with State by LogicOp (loAnd s and State,
  /// loOr, loXor, loAndNot s and not State, loOrNot, loXorNot); another LogicOp changes
  /// nothing. OnChangeCellState fires in every case.
  void SetCellStates(int LowCol, int LowRow, int HighCol, int HighRow, std::uint8_t State,
                     NMX_nmxbase::TLogicOp LogicOp);
  /// Clears the user marks (bits 6 and 7) of every cell; OnChangeCellState.
  void UnmarkAllCells();
  /// Every state := state xor StateMask; OnChangeCellState.
  void InvertCellStates(std::uint8_t StateMask);
  /// Swaps bits 6 and 7 of every cell; OnChangeCellState.
  void ExchangeMarkings();
  /// True when some state byte of the column (row) shares a bit with State; false outside.
  bool IfColHasCellState(int Col, std::uint8_t State) const noexcept;
  bool IfRowHasCellState(int Row, std::uint8_t State) const noexcept;
  /// The same over the normalised range.
  bool IfAnyCellHasCellState(int LowCol, int LowRow, int HighCol, int HighRow,
                             std::uint8_t State) const noexcept;
  /// Copies every state byte of ExtTab and fires OnChangeCellState; false (nothing changed)
  /// for a nullptr or other dimensions.
  bool CopyCellStatesFrom(const TDataTable* ExtTab);

  // --- ranges -------------------------------------------------------------------------------

  /// (0, 0) becomes (1, NrOfColumns) with result 0; otherwise each bound is clipped into
  /// 1..NrOfColumns (result -1 when one was) and a reversed pair exchanged (which alone leaves
  /// the result 0).
  int MakeValidColRange(int& LowCol, int& HighCol) const noexcept;
  /// The same over the rows, except that an exchange also gives -1.
  int MakeValidRowRange(int& LowRow, int& HighRow) const noexcept;

  // --- whole-table operations ---------------------------------------------------------------

  /// Default names, attributes and states 0, every column stInterval with empty identifiers,
  /// empty comment, every value 0 (NumericData's change fires OnChange); then OnChangeNames,
  /// OnChangeAttrib, OnChangeCellState, OnChangeSetup. The dimensions stay.
  void Clear();
  /// From another TDataTable: comment, dimensions, values, names, attributes, types, states,
  /// the sort flag and the nine handlers; the matrix this table uses, its ownership and its
  /// routing stay. Fires nothing. Any other Source goes to the base class (EConvertError).
  /// Everything is copied aside first: a failed allocation leaves this table as it was.
  void Assign(const NMX_platform::TPersistent* Source) override;
  /// Becomes a copy of ExtTab: dimensions (OnResize fires when they change), comment, names,
  /// attributes, scales, identifiers (empty for source columns neither nominal nor ordinal),
  /// values as the source's Elem reads them, states. Then OnChange, OnChangeCellState,
  /// OnChangeSetup, OnChangeNames, OnChangeAttrib and finally OnResize (also when the
  /// dimensions stayed). nullptr does nothing.
  void Clone(const TDataTable* ExtTab);
  /// The same as Clone.
  void CopyContentsFrom(const TDataTable* ExtTab) { Clone(ExtTab); }
  /// Copies the values (as the source's Elem reads them) and states of the source block
  /// [SourceColLo..SourceColHi] × [SourceRowLo..SourceRowHi], each bound clamped into the
  /// source (0 becomes 1, not "all") and a reversed pair exchanged, source cell [c, r] going
  /// to [c - SourceColLo + DestCol, r - SourceRowLo + DestRow]; cells falling outside this
  /// table are dropped. Then OnChange and OnChangeCellState. A table copied onto itself reads
  /// the whole block before writing. nullptr does nothing.
  void CopyFrom(const TDataTable* ExtTab, int SourceColLo, int SourceRowLo, int SourceColHi,
                int SourceRowHi, int DestCol, int DestRow);
  /// Copies column SrcCol of ExtTab to DestCol: name, attribute, scale, identifiers and, for
  /// the rows both tables have, values and states; then OnChange, OnChangeCellState,
  /// OnChangeSetup, OnChangeNames, OnChangeAttrib. Returns 0; -3 when the row counts differ
  /// (the copy is made); with nothing changed -4 for a nullptr, -2 for DestCol outside this
  /// table, -1 for SrcCol outside the source.
  int CopyColumnFrom(const TDataTable* ExtTab, int SrcCol, int DestCol);

  // --- statistics over cells (datatable_stats.cpp) -------------------------------------------

  // Selections. Ranges are normalised by MakeValidColRange / MakeValidRowRange ((0, 0) is the
  // whole dimension) and visited column by column, rows ascending. A number cell has state
  // bits 0 and 1 clear. The numeric selection takes the number cells of stInterval and
  // stRatio columns; the marked numeric selection those of them whose state shares one of the
  // bits 2..7 with CellState; the valid selection the number cells of every column. Values
  // are NumericData's, raw.

  /// Mean and sample variance of the numeric selection; the result is the number of cells
  /// used. The mean is the in-order sum over n (0 for no cells); the variance comes from the
  /// deviations about the mean (never from raw power sums, which lose every digit on data with
  /// a large offset) and is 1.0, not 0, for fewer than three cells. Raises ENMXDataTableError
  /// ("not enough memory on heap") when the working copy of the values cannot be allocated.
  int MeanVarOfNumCells(int LowCol, int LowRow, int HighCol, int HighRow, double& Mean,
                        double& Variance) const;
  /// The same over the marked numeric selection.
  int MeanVarOfMarkedCells(int LowCol, int LowRow, int HighCol, int HighRow, std::uint8_t CellState,
                           double& Mean, double& Variance) const;
  /// exp of the mean of ln x over the non-zero cells of the numeric selection, whose number
  /// NumData receives; 0 when a cell is 0, NaN for no cells. Raises NMX_matrix::ENMXMatrixError
  /// ("negative argument passed to GeometricMean") for a negative cell.
  double GeometricMeanOfNumCells(int LowCol, int LowRow, int HighCol, int HighRow,
                                 int& NumData) const;
  /// n / Σ(1/x) over the numeric selection, NumData := n; NaN for no cells. Raises
  /// NMX_matrix::ENMXMatrixError ("negative or zero argument passed to HarmonicMean") for a cell
  /// <= 0.
  double HarmonicMeanOfNumCells(int LowCol, int LowRow, int HighCol, int HighRow,
                                int& NumData) const;
  /// The quartiles of the numeric selection by the (n + 1)p rule on its sorted values (0 for
  /// no cells, the value for one); NumData := n. Always true. Raises ENMXDataTableError ("not
  /// enough memory on heap") when the working copy cannot be allocated.
  bool QuartilesOfNumCells(int LowCol, int LowRow, int HighCol, int HighRow, double& Q1, double& Q2,
                           double& Q3, int& NumData) const;
  /// The same over the marked numeric selection.
  bool QuartilesOfMarkedCells(int LowCol, int LowRow, int HighCol, int HighRow, double& Q1,
                              double& Q2, double& Q3, std::uint8_t CellState, int& NumData) const;
  /// The prob percentile (prob in percent, clamped to 0..100) of the numeric selection:
  /// linear interpolation between the sorted values on the (n - 1) scale; 0 for no cells.
  /// NumData := n. Raises NMX_matrix::ENMXMatrixError ("not enough memory on heap") when the
  /// working copy cannot be allocated.
  double PercentileOfNumCells(double prob, int LowCol, int LowRow, int HighCol, int HighRow,
                              int& NumData) const;
  /// The same over the marked numeric selection.
  double PercentileOfMarkedCells(double prob, int LowCol, int LowRow, int HighCol, int HighRow,
                                 std::uint8_t CellState, int& NumData) const;

  /// Σx (Σx² for the Squared forms) over the numeric (marked numeric) selection, in visiting
  /// order; NumData := the number of cells; 0 for none.
  double SumOfNumCells(int LowCol, int LowRow, int HighCol, int HighRow, int& NumData) const;
  double SumOfSquaredNumCells(int LowCol, int LowRow, int HighCol, int HighRow, int& NumData) const;
  double SumOfMarkedCells(int LowCol, int LowRow, int HighCol, int HighRow, std::uint8_t CellState,
                          int& NumData) const;
  double SumOfSquaredMarkedCells(int LowCol, int LowRow, int HighCol, int HighRow,
                                 std::uint8_t CellState, int& NumData) const;
  /// The extremes of the numeric selection. Minimum starts at uc_MaxReal and Maximum at
  /// -uc_MaxReal, so no cells leave them there; NaN cells never replace them. The result is
  /// the number of cells used.
  int MinMaxOfNumCells(int LowCol, int LowRow, int HighCol, int HighRow, double& Minimum,
                       double& Maximum) const;
  /// The same over the number cells of every column that pass the mark test.
  int MinMaxOfMarkedCells(int LowCol, int LowRow, int HighCol, int HighRow, std::uint8_t CellState,
                          double& Minimum, double& Maximum) const;
  /// The same over the valid selection, nominal and ordinal values rounded (as Elem reads
  /// them).
  int MinMaxOfValidCells(int LowCol, int LowRow, int HighCol, int HighRow, double& Minimum,
                         double& Maximum) const;

  /// The cells of the numeric selection.
  int CountNumCells(int LowCol, int LowRow, int HighCol, int HighRow) const;
  /// The cells of the valid selection (number cells of any scale).
  int CountValidCells(int LowCol, int LowRow, int HighCol, int HighRow) const;
  /// The cells with the empty bit (1) set, whatever their scale and other bits.
  int CountEmptyCells(int LowCol, int LowRow, int HighCol, int HighRow) const;
  /// The cells with the imputed bit (5) set.
  int CountImputedCells(int LowCol, int LowRow, int HighCol, int HighRow) const;
  /// The cells of the row (column) whose state shares a bit with StateMask (all eight bits
  /// count); 0 outside the table.
  int CountMarkedCellsInRow(int Row, std::uint8_t StateMask) const noexcept;
  int CountMarkedCellsInColumn(int Col, std::uint8_t StateMask) const noexcept;
  /// The raw values of the number cells (any scale) whose state shares a bit with CellState,
  /// or of every number cell when CellState is 255, in visiting order: DestVect is resized
  /// to their number, which is the result. A vector cannot be empty: without such cells it is
  /// left as it was. -1 for a nullptr.
  int CopyCellsToVector(int LowCol, int LowRow, int HighCol, int HighRow, std::uint8_t CellState,
                        NMX_vector::TVector* DestVect) const;

  /// Standardises every stInterval and stRatio column: with the mean m and the standard
  /// deviation s of the column's numeric cells, its number cells x become (x - m)/s when
  /// s > 0; a column without spread is left alone. As in MeanVarOfNumCells, s is 1 for fewer
  /// than three cells, so such a column is only centred. s is taken at the scale of the
  /// deviations, right also where its square leaves the double range. Means[c] and StdDevs[c]
  /// receive m and s when given (they are not resized; elements beyond them are dropped). One
  /// OnChange, and only if a cell changed.
  void StandardizeNumCellColumns(NMX_vector::TVector* Means, NMX_vector::TVector* StdDevs);
  /// The same per row: m and s over the row's numeric selection, every number cell of the row
  /// transformed. Raises ENMXDataTableError ("standardization of rows is not possible with
  /// nominal or ordinal variables"), with nothing changed, when the table has such a column.
  /// One OnChange at the end.
  void StandardizeNumCellRows(NMX_vector::TVector* Means, NMX_vector::TVector* StdDevs);
  /// Subtracts the column mean from the number cells of every stInterval and stRatio column;
  /// Means as above; one OnChange at the end.
  void MeanCenterNumCellColumns(NMX_vector::TVector* Means);
  /// The same per row; raises ENMXDataTableError ("mean centering of rows is not possible with
  /// nominal or ordinal variables") as StandardizeNumCellRows does.
  void MeanCenterNumCellRows(NMX_vector::TVector* Means);

  /// The number of distinct row (column) attributes, whatever their values.
  int RowAttribLevels() const;
  int ColAttribLevels() const;
  /// The largest (smallest) attribute of the normalised row (column) range; Row (Col)
  /// receives the first row (column) holding it. An empty table gives 0 and 0.
  std::int32_t MaxRowAttrib(int FirstRow, int LastRow, int& Row) const noexcept;
  std::int32_t MinRowAttrib(int FirstRow, int LastRow, int& Row) const noexcept;
  std::int32_t MaxColAttrib(int FirstCol, int LastCol, int& Col) const noexcept;
  std::int32_t MinColAttrib(int FirstCol, int LastCol, int& Col) const noexcept;
  /// The highest scale of the normalised column range, but at least stNominal.
  TMScaleType FindHighestMLevel(int FirstCol, int LastCol) const noexcept;
  /// The lowest scale of the normalised column range, but at most stRatio.
  TMScaleType FindLowestMLevel(int FirstCol, int LastCol) const noexcept;
  /// The numbers of the nominal and ordinal columns, ascending.
  NMX_nmxbase::TIntArray ListOfCategorialVars() const;

  /// Whether the raw values of the column take exactly two values (cell states are not
  /// looked at): v1 is row 1's value, v2 the first value differing from it; on return
  /// v1 < v2. A NaN is neither of the two values, so a column holding one is not
  /// dichotomous. Fewer than two rows, or a column outside the table, give false with
  /// v1 = v2 = 0.
  bool CheckDichotomousColumn(int col, double& v1, double& v2) const noexcept;
  bool IsDichotomousColumn(int ColIx) const noexcept;
  /// Whether every raw value of the column equals row 1's, which ConstVal receives (states
  /// are not looked at). False outside the table and for a column without rows.
  bool IsConstantColumn(int ColIx, double& ConstVal) const noexcept;
  bool IsConstantColumn(int ColIx) const noexcept;
  bool IsConstantRow(int RowIx, double& ConstVal) const noexcept;
  bool IsConstantRow(int RowIx) const noexcept;

  /// The counts of the category pairs (i, j), i of Col1 and j of Col2 (values rounded, valid
  /// categories 1..150), over the rows of the normalised range whose two cells are number
  /// cells: ContTab[i - 1][j - 1], with the row sums in ContTab[i - 1][b], the column sums in
  /// ContTab[a][j - 1] and the total in ContTab[a][b], a and b the largest categories met
  /// (1 × 1 when none). Returns 0; -3 when some row had a category outside 1..150 (it is left
  /// out), which includes a missing cell holding NaN or 0, and so any missing value; with
  /// ContTab untouched -1 for a column outside the table, -2 for a column neither nominal nor
  /// ordinal.
  int CreateContingencyTable(int Col1, int Col2, int LowRow, int HighRow,
                             NMX_nmxbase::TInt2DArray& ContTab) const;
  /// OrdList := 151 counts, entry k the rows of the normalised range whose value rounds to k
  /// (any state). Returns the number of rows whose value rounds outside 0..150; -1 for a
  /// column outside the table; 0 with OrdList untouched for a column neither nominal nor
  /// ordinal.
  int ScanForCatValues(int ACol, int LowRow, int HighRow, NMX_nmxbase::TIntArray& OrdList) const;

  /// Association between the columns LoC..HiC (n = HiC - LoC + 1) over the rows LoR..HiR
  /// (normalised; (0, 0) is every row), each pair over the m rows where both cells are number
  /// cells. Mode 0: Σxy/(m - 1); 1: covariance about the column means (of MeanVarOfNumCells,
  /// 0 for a column neither interval nor ratio); 2: Pearson's r (0 for m < 3 or a column
  /// without spread), diagonal 1; 3: r², diagonal 1; 4: Σ(x - y)²/(m - 1); other modes 0.
  /// Modes 0, 1 and 4 give NaN for m < 2. The lower triangle is computed and mirrored into
  /// CovarMat[1..n, 1..n]. Clears AbortMathProc first and makes a progress step
  /// (StepProgress) per mean and per row of the triangle. False, with nothing written, for a
  /// nullptr, n < 1 or a CovarMat smaller than n × n; false when AbortMathProc was found set
  /// before a row of the triangle (the rows before it are written).
  bool CalcCovar(NMX_matrix::TMatrix* CovarMat, int LoC, int HiC, int LoR, int HiR, int Mode) const;

  // --- end of statistics ----------------------------------------------------------------------

  // --- editing, sorting, searching, copying (datatable_edit.cpp) ------------------------------

  // Moving a row moves its name, attribute, values and state bytes; moving a column also its
  // type entry (scale and identifiers). Values move as Elem reads them (nominal and ordinal
  // values rounded) unless said otherwise. Indices outside the table do nothing.

  /// Sorts the rows of the range by the raw values of column SortColIx (NumericData.SortRows),
  /// the states following every exchange, and with IncludeHeaders the row names and
  /// attributes too (the flag is kept: see SortIncludeHd). OnSortExchange fires per exchange,
  /// OnChange at the end, then with IncludeHeaders OnChangeNames and OnChangeAttrib. Not
  /// stable.
  void SortRows(int SortColIx, bool Ascending, int LowCol, int LowRow, int HighCol, int HighRow,
                bool IncludeHeaders);
  /// The same for columns by the values of row SortRowIx (names, attributes and type entries
  /// follow with IncludeHeaders).
  void SortCols(int SortRowIx, bool Ascending, int LowCol, int LowRow, int HighCol, int HighRow,
                bool IncludeHeaders);
  /// Comb-sorts the rows of the normalised row range by name (byte by byte, a prefix first;
  /// IgnoreCase folds A..Z), moving names, attributes, and over the column range values and
  /// states; each value write fires OnChange, each exchange OnSortExchange (What 2, the column
  /// range as First and Last). Then OnChange and OnChangeNames. Equal names never exchange,
  /// but the sort is not stable.
  void SortRowNames(bool Ascending, bool IgnoreCase, int LowCol, int LowRow, int HighCol,
                    int HighRow);
  void SortRowNames(bool Ascending, int LowCol, int LowRow, int HighCol, int HighRow);
  /// The same for columns (What 1; type entries move too).
  void SortColNames(bool Ascending, bool IgnoreCase, int LowCol, int LowRow, int HighCol,
                    int HighRow);
  void SortColNames(bool Ascending, int LowCol, int LowRow, int HighCol, int HighRow);
  /// As SortRowNames with the attributes as signed keys; OnChangeAttrib at the end.
  void SortRowAttributes(bool Ascending, int LowCol, int LowRow, int HighCol, int HighRow);
  void SortColAttributes(bool Ascending, int LowCol, int LowRow, int HighCol, int HighRow);

  /// Exchanges two columns: values (quietly), then attributes and names through their setters
  /// (OnChangeAttrib, OnChangeNames), type entries, and the states cell by cell through
  /// SetCellState (OnChangeCellState where a byte changes); then OnChange, OnChangeCellState,
  /// OnChangeAttrib, OnChangeNames, OnChangeSetup. A column outside the table: nothing at all.
  void ExchangeColumns(int c1, int c2);
  /// The same for two rows.
  void ExchangeRows(int r1, int r2);
  /// Reverses the order of the columns by ExchangeColumns of (1, N), (2, N - 1), ...; then the
  /// five notifications of ExchangeColumns once more.
  void MirrorColumns();
  void MirrorRows();

  /// Inserts an empty row at ix (1..NrOfRows + 1; else nothing): attribute 0, empty name,
  /// values 0, states 0; the rows from ix on move down. OnResize, the name, attribute and
  /// state writes of the moves as they happen, then OnChangeSetup; OnChange does not fire.
  void InsertRow(int ix);
  /// The same for a column (stInterval, empty identifiers); a moved column carries its
  /// identifiers only when it is nominal or ordinal.
  void InsertColumn(int ix);
  /// Removes row ix, the later rows moving up; nothing unless ix is in the table and the
  /// table has two rows or more. Notifications as InsertRow.
  void RemoveRow(int ix);
  void RemoveColumn(int ix);
  /// Removes the rows FirstRow..LastRow ((0, 0): all; reversed bounds are exchanged), which
  /// may leave a table without rows; returns their number, -1 (nothing changed) when a bound
  /// lies outside 1..NrOfRows. OnResize, then OnChangeSetup.
  int RemoveRows(int FirstRow, int LastRow);
  /// Removes the columns of FirstCol..LastCol ((0, 0): all; reversed bounds exchanged) that
  /// have (Marked) or do not have (Unmarked) a cell whose state shares a bit with CSMask; the
  /// others keep their order. Returns the number removed, 0 when none is selected, -1 for a
  /// bound outside the table (nothing changed). OnResize, then OnChangeSetup.
  int RemoveMarkedColumns(int FirstCol, int LastCol, std::uint8_t CSMask);
  int RemoveUnmarkedColumns(int FirstCol, int LastCol, std::uint8_t CSMask);
  int RemoveMarkedRows(int FirstRow, int LastRow, std::uint8_t CSMask);
  int RemoveUnmarkedRows(int FirstRow, int LastRow, std::uint8_t CSMask);

  /// The first column (row) whose name equals ColID, both without leading and trailing blanks
  /// and with a..z upper-cased; 0 if there is none.
  int FindColIndex(std::string_view ColID) const;
  int FindRowIndex(std::string_view RowID) const;
  /// Lists the cells of the normalised range whose raw value v passes CompareOp (states are
  /// not looked at), column by column: CellList[0][k] is the column and CellList[1][k] the
  /// row of the k-th. Returns their number; -1 (empty list) for an unknown CompareOp; -2 when
  /// more than MaxFoundCells match (the list holds the first MaxFoundCells).
  int FindCells(double Limit, double Limit2, TCompareMode CompareOp, int LowCol, int LowRow,
                int HighCol, int HighRow, NMX_nmxbase::TInt2DArray& CellList) const;

  // Copies out of the table. The ranged forms take (0, 0) as the whole line, exchange reversed
  // bounds and stop at the end of the destination (still returning 0).

  /// Dest := the raw values of the column (row), element i - 1 from row (column) i. -1 for an
  /// index outside the table.
  int CopyDataColumnToArray(int Col, NMX_nmxbase::TDoubleArray& Dest) const;
  int CopyDataRowToArray(int Row, NMX_nmxbase::TDoubleArray& Dest) const;
  /// Dest resized to the column (row) and filled, element i from row (column) i; -1 for an
  /// index outside the table or a nullptr. A line without cells leaves Dest as it is (a
  /// vector cannot be empty).
  int CopyDataColumnToVector(int Col, NMX_vector::TVector* Dest) const;
  int CopyDataRowToVector(int Row, NMX_vector::TVector* Dest) const;
  /// Rows FirstRow..LastRow of the column, as Elem reads them (rounded for integers), into the
  /// existing Dest from element DestElem (0-based) on. -4 Dest empty; -1 Col outside the
  /// table; -2 a bound outside 1..NrOfRows; -3 DestElem outside Dest.
  int CopyDataColumnToArray(NMX_nmxbase::TDoubleArray& Dest, int Col, int FirstRow, int LastRow,
                            int DestElem) const;
  int CopyDataColumnToArray(NMX_nmxbase::TIntArray& Dest, int Col, int FirstRow, int LastRow,
                            int DestElem) const;
  int CopyDataRowToArray(NMX_nmxbase::TDoubleArray& Dest, int Row, int FirstCol, int LastCol,
                         int DestElem) const;
  int CopyDataRowToArray(NMX_nmxbase::TIntArray& Dest, int Row, int FirstCol, int LastCol,
                         int DestElem) const;
  /// The same into an existing vector from element DestElem (1-based) on, through its SetVal.
  /// -4 for a nullptr, -3 for DestElem outside 1..NrOfElem.
  int CopyDataColumnToVector(NMX_vector::TVector* Dest, int Col, int FirstRow, int LastRow,
                             int DestElem) const;
  int CopyDataColumnToVector(NMX_vector::TIntVector* Dest, int Col, int FirstRow, int LastRow,
                             int DestElem) const;
  int CopyDataRowToVector(NMX_vector::TVector* Dest, int Row, int FirstCol, int LastCol,
                          int DestElem) const;
  int CopyDataRowToVector(NMX_vector::TIntVector* Dest, int Row, int FirstCol, int LastCol,
                          int DestElem) const;
  /// DstVec := the raw values of rows FirstRow, FirstRow + Step, ... up to LastRow (reversed
  /// bounds exchanged; no (0, 0) rule). Returns their number; -3 for Step < 1, else -2 for a
  /// bound outside 1..NrOfRows, else -1 for Col outside the table (DstVec untouched).
  int SliceCol(int Col, int FirstRow, int LastRow, int Step,
               NMX_nmxbase::TDoubleArray& DstVec) const;
  int SliceRow(int Row, int FirstCol, int LastCol, int Step,
               NMX_nmxbase::TDoubleArray& DstVec) const;
  /// The raw values of the block into Dest, source [c, r] to [c - SrcColLo + DestCol,
  /// r - SrcRowLo + DestRow]. -1 for a nullptr; -2 when MakeValidColRange reports -1; -3 when
  /// MakeValidRowRange does (a reversed row range among them); -4 for a destination corner
  /// outside Dest.
  int CopyDataToMatrix(NMX_matrix::TMatrix* Dest, int SrcColLo, int SrcRowLo, int SrcColHi,
                       int SrcRowHi, int DestCol, int DestRow) const;
  /// The same into an existing array Dest[column][row] (0-based corner; integers rounded). -1
  /// for Dest without columns or with an empty first column; -4 for a corner outside it.
  int CopyDataToArray(NMX_nmxbase::TDouble2DArray& Dest, int SrcColLo, int SrcRowLo, int SrcColHi,
                      int SrcRowHi, int DestCol, int DestRow) const;
  int CopyDataToArray(NMX_nmxbase::TInt2DArray& Dest, int SrcColLo, int SrcRowLo, int SrcColHi,
                      int SrcRowHi, int DestCol, int DestRow) const;
  /// Dest := NrOfColumns × NrOfRows raw values, Dest[c - 1][r - 1]. -1, with nothing done,
  /// when Dest is empty on entry.
  int DuplicateDataAsArray(NMX_nmxbase::TDouble2DArray& Dest) const;

  // Copies into the table (values stored raw).

  /// The first min(NrOfRows, source length) values into rows 1.. of the column (columns 1..
  /// of the row), each through NumericData, so each fires OnChange. -1 for an index outside
  /// the table or a nullptr vector.
  int CopyDataColumnFromArray(int Col, const NMX_nmxbase::TDoubleArray& SrcArray);
  int CopyDataRowFromArray(int Row, const NMX_nmxbase::TDoubleArray& SrcArray);
  int CopyDataColumnFromVector(int Col, const NMX_vector::TVector* SrcVec);
  int CopyDataRowFromVector(int Row, const NMX_vector::TVector* SrcVec);
  /// Elements FirstElem..LastElem (1-based; (0, 0) all; reversed bounds exchanged) down from
  /// [Col, Row] when AsColumn, else across; cells beyond the table are skipped; one OnChange.
  /// -1 for a nullptr; -4 for a bound outside the vector; -5 for [Col, Row] outside the table.
  int CopyDataFromVector(const NMX_vector::TVector* Src, int FirstElem, int LastElem, int Col,
                         int Row, bool AsColumn);
  int CopyDataFromVector(const NMX_vector::TIntVector* Src, int FirstElem, int LastElem, int Col,
                         int Row, bool AsColumn);
  /// The same from a 0-based array ((0, 0) is every element); -1 for an empty Src.
  int CopyDataFromArray(const NMX_nmxbase::TDoubleArray& Src, int FirstElem, int LastElem, int Col,
                        int Row, bool AsColumn);
  int CopyDataFromArray(const NMX_nmxbase::TIntArray& Src, int FirstElem, int LastElem, int Col,
                        int Row, bool AsColumn);
  /// Src[c][r] (0-based, per dimension (0, 0) all; a reversed range copies nothing) to
  /// [Col + c - SrcColLo, Row + r - SrcRowLo]; cells beyond the table are skipped, as are
  /// missing cells of a ragged Src; one OnChange. -1 for Src without columns or with an empty
  /// first column; -2 for a column bound outside Src; -3 for a row bound outside Src[0]; -5 for
  /// [Col, Row] outside the table.
  int CopyDataFromArray(const NMX_nmxbase::TDouble2DArray& Src, int SrcColLo, int SrcRowLo,
                        int SrcColHi, int SrcRowHi, int Col, int Row);
  int CopyDataFromArray(const NMX_nmxbase::TInt2DArray& Src, int SrcColLo, int SrcRowLo,
                        int SrcColHi, int SrcRowHi, int Col, int Row);
  /// The block of MatSrc (normalised by its own range rules) to [DstCol.., DstRow..]; cells
  /// beyond the table are skipped; one OnChange. -1 for [DstCol, DstRow] outside the table, -2
  /// for a nullptr. NumericData itself may be the source: the block is read first.
  int CopyDataFromMatrix(const NMX_matrix::TMatrix* MatSrc, int SrcColLo, int SrcRowLo,
                         int SrcColHi, int SrcRowHi, int DstCol, int DstRow);
  /// Value into every cell whose state shares a bit with StateMask; returns their number and
  /// fires one OnChange when there was one.
  int FillMarkedCells(double Value, std::uint8_t StateMask);

  /// Turns the C × R table into one of C·R rows, old column after old column: the last
  /// column "(data)" holds the values (as Elem read them) with their states and the scale
  /// FindHighestMLevel gives, and keeps the identifiers of the old column of its number (the
  /// right ones where the old columns share theirs, a single column say); each new row takes
  /// the name and attribute of its old row. With ColHeadsAsVar column 1, "(column)", is
  /// nominal and holds the old column number c, whose identifier slot c holds "<c>:<old
  /// name>" cut to 10 characters (slot 0 stays empty, so ElemNominal reads the column's
  /// label; columns beyond 150 have none). With IncludeColRowNumbers two interval columns
  /// "(col. index)" and "(row index)" hold c and r. The other columns have attribute 0 and
  /// states 0. OnResize, then OnChangeNames, OnChangeAttrib, OnChangeCellState and
  /// OnChangeSetup once each; OnChange does not fire.
  void Serialize(bool ColHeadsAsVar, bool IncludeColRowNumbers);

  // --- end of editing -------------------------------------------------------------------------

  // --- files: ASC, CSV, XML and splitting (datatable_files.cpp) -------------------------------
  //
  // Precision, wherever a writer takes one: a negative value writes every number as the
  // shortest text that reads back as the same double (so the files restore the values bit for
  // bit); 0 to 40 writes that many decimals in fixed point (larger values count as 40). Cells
  // of nominal and ordinal columns always take the shortest text: they hold identifier slots.
  // NaN is written NAN, the infinities INF and -INF. Number text never depends on the locale.
  //
  // Every writer offers each line of text it produces (without its line end) to OnExportText
  // before writing it; the handler may change the text. The file writers end lines with CR LF.
  //
  // Every reader builds the new content aside and changes the table only once the whole input
  // has been read: on failure the table is as it was and nothing fires. On success OnChange,
  // OnChangeCellState, OnChangeSetup, OnChangeNames and OnChangeAttrib fire once each, then
  // OnResize if the dimensions changed. A reader never allocates for counts that its input
  // does not back. docs/FILE_FORMATS.md describes the three formats.

  /// Writes the table as an ASC data file: line 1 the comment, the counts, the flags (row
  /// attributes, column names and row names always TRUE; nominal variables TRUE when a column
  /// has a scale other than stInterval, an identifier or an attribute), the column names, then
  /// the variable section that the fourth flag announces (per column its scale, attribute and
  /// identifiers), then per row its attribute, its name and its values. Texts stand in quotes
  /// with '"', '%' and control characters as '%' and two hex digits. Empty cells are written
  /// ###, other not-a-number cells NAN: the other state bits are not carried. Returns 0, or -1
  /// when the file cannot be created; a write that fails afterwards raises
  /// NMX_platform::EInOutError.
  int ExportAsASC(const std::string& FileName, int Precision);
  /// The same, with per-row texts after each row's values: CustData[k][r - 1] is text k of row
  /// r (an array of text columns; missing entries are written empty). ImportASC with CustData
  /// reads them back.
  int ExportAsASC(const std::string& FileName, int Precision,
                  const NMX_nmxbase::TStr2DArray& CustData);
  /// Writes the ASC text to an open stream; its state tells whether the writes succeeded.
  void ExportAsASC(std::ostream& OutStream, int Precision);

  /// Replaces the table by the ASC data file FileName: dimensions, comment, names, row
  /// attributes, column scales, attributes and identifiers (from the variable section; without
  /// one every column is stInterval), values and the states of ### (empty, state 2) and NAN
  /// (not a number, state 1) cells, whose value is NaN. What the file lacks takes the defaults
  /// of a new table.
  /// Returns 0, kAscNoFile (-8) for a missing file, the header reader's codes -1 to -5, or
  /// kAscBadValue, kAscBadRowAttrib, kAscBadScales, kAscTooLarge (see file_kinds.h); the table
  /// is then unchanged. Quoted texts that follow a row's values on its line are passed over.
  int ImportASC(const std::string& FileName);
  /// The same from a stream, read from its current position; the stream is read ahead, so its
  /// position afterwards is past the table.
  int ImportASC(std::istream& InStream);
  /// A library has no clipboard: returns kAscNoClipboard (-11) and changes nothing.
  int ImportASC(NMX_platform::TClipboard ClipBd);
  /// ImportASC(FileName), and CustData receives the texts in double quotes that follow each
  /// row's values on its line, as an array of text columns (CustData[k][r - 1]; rows with
  /// fewer texts get empty ones). On failure CustData is unchanged too.
  int ImportASC(const std::string& FileName, NMX_nmxbase::TStr2DArray& CustData);

  /// Reads the ASC data file FileName into the table with its cell [1, 1] at [PosX, PosY]
  /// (positions below 1 count as 1): the table grows to take the file's cells (it never
  /// shrinks), and the file's values, states, column names, row names and row attributes
  /// replace those of the cells, columns and rows it covers; the comment stays. A variable
  /// section sets the scale and attribute of the columns it covers. With ReplaceIDs a covered
  /// column takes the file column's identifiers as they are; without, it keeps its own, and
  /// each nominal or ordinal cell of the file is stored as the column's slot of the same
  /// identifier (case ignored), new identifiers taking the lowest free slots. Returns the
  /// codes of ImportASC,
  /// and kAscNoFreeSlot (-12) when a column has no slot left for an identifier; on failure
  /// the table is unchanged.
  int ReadFromASC(const std::string& FileName, int PosX, int PosY, bool ReplaceIDs);
  /// The same from a stream.
  int ReadFromASC(std::istream& InStream, int PosX, int PosY, bool ReplaceIDs);
  /// A library has no clipboard: returns kAscNoClipboard (-11) and changes nothing.
  int ReadFromASC(NMX_platform::TClipboard ClipBd, int PosX, int PosY, bool ReplaceIDs);

  /// Writes the table as a CSV file (RFC 4180): one record per row, fields separated by
  /// Delimiter, lines ended by CR LF. A field holding the delimiter, a double quote, a line
  /// break or leading or trailing blanks is quoted, its quotes doubled. With
  /// IncludeColHeaders the first record holds the column names (after an empty corner field
  /// when there are row headers); with IncludeRowHeaders each record starts with the row
  /// name; with IncludeRowAttributes the row attribute follows (header "RowAttrib"; read back,
  /// it is a column of values); with IncludeComment the comment comes first as a record of
  /// one field, which a reader passes over with NLinesSkip = 1. Values are written as set by
  /// Precision, nominal and ordinal cells as their identifiers, empty cells as empty fields
  /// and not-a-number cells as NAN.
  /// Returns 0, -1 when the file cannot be created, kCsvBadDelimiter (-5) for an unknown
  /// delimiter (nothing written); a write failing afterwards raises NMX_platform::EInOutError.
  int ExportAsCSV(const std::string& FileName, int Precision, TCSVDelimiters Delimiter,
                  bool IncludeColHeaders, bool IncludeRowHeaders, bool IncludeRowAttributes = false,
                  bool IncludeComment = false);
  /// The same to an open stream; returns 0 or kCsvBadDelimiter.
  int ExportAsCSV(std::ostream& OutStream, int Precision, TCSVDelimiters Delimiter,
                  bool IncludeColHeaders, bool IncludeRowHeaders, bool IncludeRowAttributes = false,
                  bool IncludeComment = false);

  /// Replaces the table by the CSV file FileName (RFC 4180, leniently): fields may be quoted,
  /// with doubled quotes, delimiters and line breaks inside; lines end in CR LF, LF or CR; a
  /// UTF-8 byte order mark is passed over, and so are lines holding nothing but blanks before
  /// the first record and after the last (between records each is a row of empty cells). With
  /// IncludeColHeaders the first record gives the column names and fixes the number of
  /// columns: shorter records are padded with empty cells, and a record with more non-empty
  /// fields gives kCsvRagged (-3); without it the longest record sets the count. Trailing
  /// empty fields beyond the count are ignored. With IncludeRowHeaders the first field of a
  /// record is the row's name (the header's first field is passed over).
  ///
  /// Cells: a number (blanks around a bare one allowed; with a delimiter other than the comma
  /// a decimal comma too) is an interval value, state 0; an empty field is an empty cell (state
  /// 2) and NAN a not-a-number cell (state 1), both holding NaN. A column whose other fields
  /// are all words becomes a nominal column: its words are its identifiers (cut to 10
  /// characters, case ignored, slots 1, 2, ... in order of appearance, so that contingency
  /// tables count every level). In a column that also holds numbers, each word is a
  /// not-a-number cell holding NaN. A text column of more than 150
  /// distinct identifiers cannot be nominal: its words become not-a-number cells and the
  /// result is kCsvTextLost (1). A quoted field keeps every character (" 1" is a word). The
  /// comment becomes empty. Padding is bounded: cells beyond 64 per byte read (and a first
  /// mebibyte of cells) give kCsvTooLarge. Returns 0, 1, or kCsvCannotOpen, kCsvOpenQuote,
  /// kCsvRagged, kCsvTooLarge, kCsvBadDelimiter with the table unchanged.
  int ImportFromCSV(const std::string& FileName, TCSVDelimiters Delimiter, bool IncludeColHeaders,
                    bool IncludeRowHeaders);
  /// The same, passing over the first NLinesSkip lines of the file (negative counts as 0)
  /// and reading only the records that begin on a line up to LastImportLine (lines of the
  /// file numbered from 1, line breaks inside quoted fields counted; 0 or less: to the end).
  int ImportFromCSV(const std::string& FileName, TCSVDelimiters Delimiter, int NLinesSkip,
                    int LastImportLine, bool IncludeColHeaders, bool IncludeRowHeaders);
  /// The same from a stream, read from its current position (and read ahead past the data).
  int ImportFromCSV(std::istream& InStream, TCSVDelimiters Delimiter, int NLinesSkip,
                    int LastImportLine, bool IncludeColHeaders, bool IncludeRowHeaders);

  /// Creates the XML file FileName and writes the table into it with its XML declaration
  /// (WriteToOpenXMLFile with CreateHeader). False when the file cannot be created; a write
  /// failing afterwards raises NMX_platform::EInOutError.
  bool SaveAsXMLFile(const std::string& FileName, int Precision, const std::string& DataID);
  /// Writes the table as one datatable element, tagged with DataID, at the current position
  /// of F (which may already hold other text); with CreateHeader the XML declaration comes
  /// first. Texts are escaped (&amp; &lt; &gt; &quot; &apos;, control characters as numeric
  /// references); every name, attribute, scale, identifier, value and state byte is written.
  /// F's state tells whether the writes succeeded.
  void WriteToOpenXMLFile(std::ostream& F, bool CreateHeader, int Precision,
                          const std::string& DataID);
  /// The same as WriteToOpenXMLFile.
  void WriteToXMLStream(std::ostream& OutStream, bool CreateHeader, int Precision,
                        const std::string& DataID);

  /// Opens FileName and reads the first datatable element in it whose id is DataID (any with an
  /// empty DataID) into the table. False, with the table unchanged, when the file cannot be
  /// read, holds no such element, or the element is malformed: truncated, of an unknown
  /// version, holding an element outside the vocabulary, counts its text does not back, or
  /// values and names that do not match the counts.
  bool LoadFromXMLFile(const std::string& FileName, const std::string& DataID);
  /// The same from the current position of an open stream, which is left just past the
  /// element read (or at its end). Elements before it are passed over.
  bool ReadFromOpenXMLFile(std::istream& F, const std::string& DataID);
  /// The same as ReadFromOpenXMLFile.
  bool ReadFromXMLStream(std::istream& InStream, const std::string& DataID);
  /// The same from a string, starting at its 1-based position StartAt (below 1 counts as 1).
  /// StartAt moves just past the datatable element that was read, or that failed to read;
  /// when none is found it becomes InString.size() + 1.
  bool ReadFromXMLString(std::string_view InString, int& StartAt, const std::string& DataID);

  /// The XML reader's step for one element: XmlTag and the element's Attributes and Content
  /// (as found in the text, entities not yet decoded), Parent the tag text of the element it
  /// stands in ("" for datatable), Index its position among the elements of its kind there
  /// (1-based; for idf the column of its vardef). Applies the element to this table:
  /// datatable reads its whole content (the size first); size resizes; comment, col and row
  /// in colnames, colattrib, rownames, rowattrib set the comment, names and attributes; row in
  /// datacells sets the values of row Index; cell sets a state byte; vardef sets a column's
  /// scale and reads its idf elements, each storing an identifier in its slot. Returns false
  /// for an element that does not fit (unknown tag, wrong parent, index outside the table,
  /// unreadable numbers, counts not matching); what was applied before stays. The readers
  /// call it on a table of their own, so a failure leaves the caller's table alone.
  bool ProcessXmlTag(TDTxmlTags XmlTag, const std::string& Attributes, const std::string& Content,
                     const std::string& Parent, int Index);

  /// Divides the table into parts and writes each to a file. SplitSize is the number of parts
  /// k, 2 up to the number of lines divided (columns for splitColumns, rows otherwise); part i
  /// gets N div k lines, one more for i <= N mod k. SelMode assigns the lines: selmBlocked in
  /// consecutive runs, selmInterleave in turn (line j to part (j - 1) mod k + 1), selmRandSel
  /// by a random permutation (NMX_platform::Random) cut into runs; a part keeps the table's
  /// order. splitColumns and splitRows write one file per part, with every row (column)
  /// of the table; splitTstTrn writes test and training pairs of rows, the test set one part
  /// and the training set the others: the pair of part 1, or with CreateAllPairs the pair of
  /// every part. A file holds the whole description of its lines (names, attributes, scales,
  /// identifiers, states, the comment). Names come from FNameTemplate: "_<i>" (or
  /// "_tst<i>" and "_trn<i>") inserted before its extension; the extension chooses the format,
  /// ".xml" XML, ".csv" CSV with both headers, any other ASC, all with Precision -1.
  /// FileNames receives the names written. Returns 0, or kSplitBadSize, kSplitBadMode,
  /// kSplitNoTemplate, kSplitFileExists (without AllowOverWrite, when any of the files
  /// exists; nothing written), kSplitCannotWrite (the files written before stay, listed).
  int SplitDataSet(TDataSetSplitMode SplitMode, TDataSelMode SelMode, int SplitSize,
                   bool CreateAllPairs, const std::string& FNameTemplate, bool AllowOverWrite,
                   NMX_nmxbase::TStrArray& FileNames);
  /// The number of lines of each file SplitDataSet would write with these settings, in the
  /// order of the files (for splitTstTrn test, training, test, training, ...). Returns 0, or
  /// kSplitBadSize or kSplitBadMode with DataCnts emptied.
  int PrepareSplitCounts(TDataSetSplitMode SplitMode, int SplitSize, bool CreateAllPairs,
                         NMX_nmxbase::TIntArray& DataCnts) const;

  friend class TTableFiles;  // the readers and writers behind the members above

  // --- end of files ---------------------------------------------------------------------------

  // --- checksums ----------------------------------------------------------------------------

  /// Eight CRC-32 registers over the comment, names, attributes, scales and identifiers (a
  /// byte at position k feeds register k mod 8), complemented and printed as 64 upper-case
  /// hex digits, register 0 first.
  std::string CRCofNamesAndAttributes() const;
  /// The same scheme over the state bytes, column by column, the byte of row r at position r.
  std::string CRCofCellStates() const;

  // --- notifications ------------------------------------------------------------------------

  /// Each fires its event, if set, with the table as Sender.
  void ChangedData();
  void ChangedSetup();
  void ChangedNames();
  void ChangedAttrib();
  void ChangedCellStates();
  /// The handler of NumericData's OnChange: ChangedData.
  void DataHasChanged(NMX_platform::TObject* Sender);
  /// Fires OnPercentDone with the table (not Sender) as Sender.
  void PercDone(NMX_platform::TObject* Sender, int Percent);
  /// The handler of NumericData's OnSortExchange: for What = 1 (columns Index1 and Index2
  /// exchanged over rows First..Last) the states of the two columns are exchanged over those
  /// rows, and with SortIncludeHd also their names, attributes and types; for any other What
  /// the same for two rows over columns First..Last (names and attributes). No notification
  /// of its own; then OnSortExchange fires with the table as Sender and the same arguments.
  void ExchangeDuringSort(NMX_platform::TObject* Sender, std::uint8_t What, int Index1, int Index2,
                          int First, int Last);

  /// Whether the exchanges of a sort also move names, attributes and types (set by the sorts).
  bool SortIncludeHd() const noexcept { return FSortIncludeHd; }

  NMX_nmxbase::TNotifyEvent OnChange;
  NMX_nmxbase::TNotifyEvent OnChangeSetup;
  NMX_nmxbase::TNotifyEvent OnChangeNames;
  NMX_nmxbase::TNotifyEvent OnChangeCellState;
  NMX_nmxbase::TNotifyEvent OnChangeAttrib;
  NMX_nmxbase::TOnPercentDoneEvent OnPercentDone;
  TDataTableResizeEvent OnResize;
  NMX_nmxbase::TSortExchgEvent OnSortExchange;
  NMX_nmxbase::TExportTextEvent OnExportText;

 protected:
  void AssignTo(NMX_platform::TPersistent* Dest) const override;

 private:
  struct Arrays;
  class MuteEvents;

  bool Inside(int Col, int Row) const noexcept {
    return Col >= 1 && Col <= FNrOfCols && Row >= 1 && Row <= FNrOfRows;
  }
  bool ColInside(int Col) const noexcept { return Col >= 1 && Col <= FNrOfCols; }
  bool RowInside(int Row) const noexcept { return Row >= 1 && Row <= FNrOfRows; }
  std::size_t Cell(int Col, int Row) const noexcept {
    return static_cast<std::size_t>(Col - 1) * static_cast<std::size_t>(FNrOfRows) +
           static_cast<std::size_t>(Row - 1);
  }
  static bool IsCategorical(TMScaleType S) noexcept { return S == stNominal || S == stOrdinal; }

  void RouteMatrix(NMX_matrix::TMatrix& M);
  void ReleaseMatrix() noexcept;
  // The new arrays for NrCols × NrRows, the overlap copied (all or nothing).
  Arrays GrownArrays(int NrCols, int NrRows) const;
  // Resizes arrays and matrix; the matrix's OnChange afterwards is Rerouted.
  void ResizeInternal(int NrCols, int NrRows, const NMX_nmxbase::TNotifyEvent& Rerouted,
                      bool ResizeMatrix);
  template <class Op>
  void ForEachState(Op&& Change);

  // Editing. Announce writes names, attributes and states through their setters, so that
  // their events fire as the writes happen; otherwise they are written directly. Values go
  // through NumericData, as Elem reads them; the caller keeps the matrix quiet.
  // A moved column takes the source's whole type entry with WholeType, else its identifiers
  // only when it is nominal or ordinal. The indices are checked at every step: a handler of
  // an announced write may have changed the table.
  void MoveRow(int From, int To, bool Announce);
  void MoveColumn(int From, int To, bool Announce, bool WholeType);
  void BlankRow(int Row, bool Announce);
  void BlankColumn(int Col, bool Announce);
  // Exchanges two rows (columns) for the name and attribute sorts: name, attribute (type
  // entry), and over First..Last of the other dimension values and states; OnSortExchange.
  void ExchangeForSort(bool Columns, int Index1, int Index2, int First, int Last);
  template <class Key, class KeyOf>
  void SortLinesByKey(bool Columns, bool Ascending, int LowCol, int LowRow, int HighCol,
                      int HighRow, KeyOf&& KeyOfLine);
  int RemoveSelectedLines(bool Columns, int First, int Last, std::uint8_t Mask, bool Marked);

  std::unique_ptr<NMX_matrix::TMatrix> FOwnData;
  NMX_matrix::TMatrix* FData = nullptr;
  bool FExtMatAssigned = false;
  int FNrOfCols = 1;
  int FNrOfRows = 1;
  std::vector<TDTNameStr> FColName;
  std::vector<TDTNameStr> FRowName;
  std::vector<std::int32_t> FColAtt;
  std::vector<std::int32_t> FRowAtt;
  std::vector<TVTypeSpec> FVType;
  std::vector<std::uint8_t> FCState;  // column-major, like the matrix cells
  std::string FComment;
  bool FSortIncludeHd = false;
  // The key line of a value sort in progress (0: none): its states follow the exchanges also
  // when it lies outside the sorted range, as its values do.
  int FSortKeyCol = 0;
  int FSortKeyRow = 0;
};

}  // namespace NMX_datatable
