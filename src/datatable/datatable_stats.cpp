// TDataTable: statistics over selections of cells, standardising and centring, attribute and
// scale summaries, column tests, contingency tables and the covariance-type matrices.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <new>
#include <string_view>
#include <vector>

#include "datatable/table_internals.h"
#include "math1/order_stats.h"
#include "nmx/base/constants.h"
#include "nmx/base/errors.h"
#include "nmx/base/progress.h"
#include "nmx/datatable/datatable.h"
#include "nmx/math1/moments.h"
#include "nmx/math1/sort.h"
#include "nmx/matrix/errors.h"

namespace NMX_datatable {
namespace {

using detail::QuietMatrix;
using detail::U;
using NMX_nmxbase::RaiseComponentError;

// Returned by the geometric and harmonic means when no cell qualifies, and by CalcCovar for an
// element with fewer than two paired rows.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// CreateContingencyTable counts on a kMaxCategory by kMaxCategory grid, so a value that rounds to
// 0 or to more than 150 is left out and makes its result -3.
constexpr int kMaxCategory = 150;  // categories of a contingency table are 1..150

// Which cells a statistic takes (all of them number cells: state bits 0 and 1 clear).
enum class Pick {
  Numeric,        // of interval and ratio columns
  MarkedNumeric,  // of interval and ratio columns, sharing a mark bit (2..7) with the mask
  MarkedAny,      // of any column, sharing a mark bit with the mask
  Valid           // of any column
};

bool IsMetric(TMScaleType S) noexcept {
  return S == stInterval || S == stRatio;
}
bool IsCategorical(TMScaleType S) noexcept {
  return S == stNominal || S == stOrdinal;
}
// Bits 0 and 1 both clear mark a number cell; CountEmptyCells counts bit 1 (value 2) alone as
// empty.
bool IsNumberState(std::uint8_t S) noexcept {
  return (S & 3u) == 0;
}

// Calls Visit(value, column) for every cell of the selection over the normalised range,
// column by column, rows ascending, with the raw value of NumericData.
template <class F>
void VisitSelection(const TDataTable& T, int LowCol, int LowRow, int HighCol, int HighRow, Pick P,
                    std::uint8_t Mask, F&& Visit) {
  // Both ranges are normalised before any index is used; MeanSdOfLine relies on a 0..0 row or
  // column range covering the whole line.
  T.MakeValidColRange(LowCol, HighCol);
  T.MakeValidRowRange(LowRow, HighRow);
  // States are stored column by column: cell (c, r) sits at (c-1)*NrOfRows + (r-1), so with 10
  // rows cell (3, 4) is entry 23.
  const auto States = T.CellStates();
  const auto& M = T.NumericData();
  const std::size_t Nr = U(T.NrOfRows());
  // Bits 0 and 1 are dropped from the mask, so only mark bits 2..7 select; Mask 0x05 becomes 0x04,
  // and a mask of 3 selects nothing in the marked modes.
  const unsigned MarkBits = Mask & 0xFCu;
  const bool Marked = P == Pick::MarkedNumeric || P == Pick::MarkedAny;
  const bool MetricOnly = P == Pick::Numeric || P == Pick::MarkedNumeric;
  for (int c = LowCol; c <= HighCol; ++c) {
    // The scale test is made once per column, so in the Numeric picks a whole non-metric column is
    // skipped before its rows are read.
    if (MetricOnly && !IsMetric(T.MScaleType(c))) continue;
    const std::size_t Base = U(c - 1) * Nr;
    for (int r = LowRow; r <= HighRow; ++r) {
      const std::uint8_t S = States[Base + U(r - 1)];
      // A cell is taken only if it is a number cell and, in a marked pick, shares at least one
      // mark bit with the mask.
      if (!IsNumberState(S) || (Marked && (S & MarkBits) == 0)) continue;
      // GetVal checks its indices: a borrowed matrix resized behind the table's back reads 0.
      Visit(M.GetVal(c, r), c);
    }
  }
}

// The values of a selection in visiting order. Memory failures raise E, the class the
// statistic reports them with.
template <class E>
std::vector<double> Gather(const TDataTable& T, int LowCol, int LowRow, int HighCol, int HighRow,
                           Pick P, std::uint8_t Mask) {
  // Values are appended in visiting order (column by column, rows ascending), which is the order
  // the sorting statistics then reorder in place.
  std::vector<double> Values;
  try {
    VisitSelection(T, LowCol, LowRow, HighCol, HighRow, P, Mask,
                   [&Values](double X, int) { Values.push_back(X); });
  } catch (const std::bad_alloc&) {
    RaiseComponentError<E>(&T, NMX_nmxbase::kNoMemoryOnHeap);
  }
  return Values;
}

// The mean of the numeric selection of one line (a column when Row is 0, else a row) and its
// standard deviation, 1 below three cells as the variance is. The root is taken at the scale
// of the deviations, so it is right where the variance itself leaves the double range.
int MeanSdOfLine(const TDataTable& T, int Col, int Row, double& Mean, double& Sd) {
  // The same column and row serve as both low and high bound, so with Row 0 this is column Col,
  // and with Col 0 it is row Row limited to interval and ratio columns.
  const auto Values = Gather<ENMXDataTableError>(T, Col, Row, Col, Row, Pick::Numeric, 0);
  const NMX_math1::TMoments M = NMX_math1::CentralMoments(Values);
  // An empty selection gives a mean of 0, not NaN, so the standardising callers subtract nothing.
  Mean = M.N == 0 ? 0.0 : M.Sum / static_cast<double>(M.N);
  // With fewer than three cells Sd is 1, so a caller dividing by it centres the values without
  // rescaling them.
  Sd = M.N < 3 ? 1.0 : M.SampleStdDev();
  return static_cast<int>(M.N);
}

int MeanVarOf(const std::vector<double>& Values, double& Mean, double& Variance) {
  const NMX_math1::TMoments M = NMX_math1::CentralMoments(Values);
  const auto N = static_cast<double>(M.N);
  Mean = M.N == 0 ? 0.0 : M.Sum / N;
  // Fewer than three values report a variance of 1, as every MeanVar of the library does.
  Variance = M.N < 3 ? 1.0 : M.SampleVariance();
  return static_cast<int>(M.N);
}

void QuartilesOf(std::vector<double>& Values, double& Q1, double& Q2, double& Q3) {
  // The caller's vector is sorted ascending in place; QuartileOfSorted and PercentileOfSorted
  // require that order.
  NMX_math1::SortArray(Values, true);
  if (Values.empty()) {
    // An empty selection reports all three quartiles as 0; callers tell this apart from real zeros
    // through NumData.
    Q1 = Q2 = Q3 = 0.0;
    return;
  }
  Q1 = NMX_math1::detail::QuartileOfSorted(Values, 0.25);
  Q2 = NMX_math1::detail::QuartileOfSorted(Values, 0.5);
  Q3 = NMX_math1::detail::QuartileOfSorted(Values, 0.75);
}

double PercentileOf(std::vector<double>& Values, double prob) {
  // Empty input returns 0 before sorting; the callers pass the count back through NumData so this
  // can be told apart.
  if (Values.empty()) return 0.0;
  NMX_math1::SortArray(Values, true);
  return NMX_math1::detail::PercentileOfSorted(Values, prob);
}

template <class Less>
int FindAttrib(const TDataTable& T, bool Rows, int First, int Last, int& At, Less&& Better) {
  const int Count = Rows ? T.NrOfRows() : T.NrOfColumns();
  if (Rows) {
    T.MakeValidRowRange(First, Last);
  } else {
    T.MakeValidColRange(First, Last);
  }
  At = 0;
  if (Count == 0) return 0;
  // First is read after the range has been normalised, so it is a valid index whenever Count is
  // not 0.
  std::int32_t Best = Rows ? T.RowAttrib(First) : T.ColAttrib(First);
  At = First;
  for (int i = First + 1; i <= Last; ++i) {
    const std::int32_t A = Rows ? T.RowAttrib(i) : T.ColAttrib(i);
    if (Better(A, Best)) {
      Best = A;
      At = i;
    }
  }
  return Best;
}

// The vector is taken by value, so sorting never reorders the attribute array itself; std::unique
// then leaves one entry per value, e.g. {3, 1, 3, 2} gives 3.
int DistinctCount(std::vector<std::int32_t> Values) {
  std::sort(Values.begin(), Values.end());
  return static_cast<int>(std::unique(Values.begin(), Values.end()) - Values.begin());
}

// The category a stored value stands for, or -1 when it rounds outside 0..kMax (NaN too).
int CategoryOf(double V, int Max) noexcept {
  // nearbyint follows the current rounding mode, by default to nearest with ties to even: 2.5
  // gives 2 and 150.6 gives 151, which is outside for Max 150. NaN fails both comparisons and
  // gives -1.
  const double K = std::nearbyint(V);
  return (K >= 0.0 && K <= Max) ? static_cast<int>(K) : -1;
}

}  // namespace

// --- means, dispersion, order statistics -------------------------------------------------------

int TDataTable::MeanVarOfNumCells(int LowCol, int LowRow, int HighCol, int HighRow, double& Mean,
                                  double& Variance) const {
  // Returns the number of cells used; a mean of 0 and a variance of 1 come back when that count is
  // below the limits MeanVarOf sets.
  const auto Values =
      Gather<ENMXDataTableError>(*this, LowCol, LowRow, HighCol, HighRow, Pick::Numeric, 0);
  return MeanVarOf(Values, Mean, Variance);
}

int TDataTable::MeanVarOfMarkedCells(int LowCol, int LowRow, int HighCol, int HighRow,
                                     std::uint8_t CellState, double& Mean, double& Variance) const {
  const auto Values = Gather<ENMXDataTableError>(*this, LowCol, LowRow, HighCol, HighRow,
                                                 Pick::MarkedNumeric, CellState);
  return MeanVarOf(Values, Mean, Variance);
}

double TDataTable::GeometricMeanOfNumCells(int LowCol, int LowRow, int HighCol, int HighRow,
                                           int& NumData) const {
  // Negative and zero cells are only flagged during the visit, so the whole selection is read
  // before any error is raised.
  bool Negative = false;
  bool Zero = false;
  int N = 0;
  double SumLn = 0.0;
  VisitSelection(*this, LowCol, LowRow, HighCol, HighRow, Pick::Numeric, 0, [&](double X, int) {
    if (X < 0.0) {
      Negative = true;
    } else if (X == 0.0) {
      Zero = true;
    } else {
      // Logarithms are summed rather than values multiplied, so the product cannot overflow: cells
      // 2 and 8 give exp((ln 2 + ln 8) / 2) = 4.
      SumLn += std::log(X);
      ++N;
    }
  });
  if (Negative) {
    RaiseComponentError<NMX_matrix::ENMXMatrixError>(this,
                                                     "negative argument passed to GeometricMean");
  }
  // NumData counts only the positive cells, and it is not set when the negative-argument error is
  // raised.
  NumData = N;
  // Any zero cell makes the result 0, whatever the positive cells are.
  if (Zero) return 0.0;
  return N == 0 ? kNaN : std::exp(SumLn / N);
}

double TDataTable::HarmonicMeanOfNumCells(int LowCol, int LowRow, int HighCol, int HighRow,
                                          int& NumData) const {
  bool NotPositive = false;
  int N = 0;
  double SumInv = 0.0;
  VisitSelection(*this, LowCol, LowRow, HighCol, HighRow, Pick::Numeric, 0, [&](double X, int) {
    if (X <= 0.0) NotPositive = true;
    // The reciprocal is added even for a non-positive cell; the flag then raises the error before
    // the sum is used. Cells 1, 2 and 4 give 3 / 1.75 = 1.714.
    SumInv += 1.0 / X;
    ++N;
  });
  if (NotPositive) {
    RaiseComponentError<NMX_matrix::ENMXMatrixError>(
        this, "negative or zero argument passed to HarmonicMean");
  }
  NumData = N;
  return N == 0 ? kNaN : N / SumInv;
}

bool TDataTable::QuartilesOfNumCells(int LowCol, int LowRow, int HighCol, int HighRow, double& Q1,
                                     double& Q2, double& Q3, int& NumData) const {
  auto Values =
      Gather<ENMXDataTableError>(*this, LowCol, LowRow, HighCol, HighRow, Pick::Numeric, 0);
  // The count is taken before sorting and is the only way to tell an empty selection from real
  // zero quartiles, as the function returns true in every case.
  NumData = static_cast<int>(Values.size());
  QuartilesOf(Values, Q1, Q2, Q3);
  return true;
}

bool TDataTable::QuartilesOfMarkedCells(int LowCol, int LowRow, int HighCol, int HighRow,
                                        double& Q1, double& Q2, double& Q3, std::uint8_t CellState,
                                        int& NumData) const {
  auto Values = Gather<ENMXDataTableError>(*this, LowCol, LowRow, HighCol, HighRow,
                                           Pick::MarkedNumeric, CellState);
  NumData = static_cast<int>(Values.size());
  QuartilesOf(Values, Q1, Q2, Q3);
  return true;
}

double TDataTable::PercentileOfNumCells(double prob, int LowCol, int LowRow, int HighCol,
                                        int HighRow, int& NumData) const {
  // Memory failures here are reported with the matrix error class, while the quartile statistics
  // use the table error class.
  auto Values = Gather<NMX_matrix::ENMXMatrixError>(*this, LowCol, LowRow, HighCol, HighRow,
                                                    Pick::Numeric, 0);
  NumData = static_cast<int>(Values.size());
  return PercentileOf(Values, prob);
}

double TDataTable::PercentileOfMarkedCells(double prob, int LowCol, int LowRow, int HighCol,
                                           int HighRow, std::uint8_t CellState,
                                           int& NumData) const {
  auto Values = Gather<NMX_matrix::ENMXMatrixError>(*this, LowCol, LowRow, HighCol, HighRow,
                                                    Pick::MarkedNumeric, CellState);
  NumData = static_cast<int>(Values.size());
  return PercentileOf(Values, prob);
}

// --- sums, extremes, counts --------------------------------------------------------------------

namespace {
template <bool Squared>
double SumOf(const TDataTable& T, int LowCol, int LowRow, int HighCol, int HighRow, Pick P,
             std::uint8_t Mask, int& NumData) {
  // Squared is a template flag, so the choice between x and x*x is made at compile time for each
  // caller.
  double Sum = 0.0;
  int N = 0;
  VisitSelection(T, LowCol, LowRow, HighCol, HighRow, P, Mask, [&](double X, int) {
    Sum += Squared ? X * X : X;
    ++N;
  });
  NumData = N;
  return Sum;
}

int MinMaxOf(const TDataTable& T, int LowCol, int LowRow, int HighCol, int HighRow, Pick P,
             std::uint8_t Mask, bool RoundCategories, double& Minimum, double& Maximum) {
  // The bounds start at the opposite extremes, so an empty selection leaves Minimum at uc_MaxReal
  // and Maximum at -uc_MaxReal and returns 0.
  Minimum = NMX_univconst::uc_MaxReal;
  Maximum = -NMX_univconst::uc_MaxReal;
  int N = 0;
  VisitSelection(T, LowCol, LowRow, HighCol, HighRow, P, Mask, [&](double X, int c) {
    // Only MinMaxOfValidCells asks for rounding: nominal and ordinal cells then count as their
    // nearest whole category, so 2.6 in an ordinal column counts as 3.
    if (RoundCategories && IsCategorical(T.MScaleType(c))) X = std::nearbyint(X);
    if (X < Minimum) Minimum = X;
    if (X > Maximum) Maximum = X;
    ++N;
  });
  return N;
}

int CountOf(const TDataTable& T, int LowCol, int LowRow, int HighCol, int HighRow, Pick P) {
  int N = 0;
  // The mask is 0 because neither Numeric nor Valid consults it.
  VisitSelection(T, LowCol, LowRow, HighCol, HighRow, P, 0, [&N](double, int) { ++N; });
  return N;
}

// The cells of the normalised range whose state has a bit of Bits.
int CountStates(const TDataTable& T, int LowCol, int LowRow, int HighCol, int HighRow,
                unsigned Bits) {
  T.MakeValidColRange(LowCol, HighCol);
  T.MakeValidRowRange(LowRow, HighRow);
  int N = 0;
  for (int c = LowCol; c <= HighCol; ++c) {
    // The number-state test is not made here: every cell with any bit of Bits counts, whether bit
    // 1 (value 2, empty) or bit 5 (value 32, imputed).
    for (int r = LowRow; r <= HighRow; ++r) N += (T.CellState(c, r) & Bits) != 0;
  }
  return N;
}
}  // namespace

double TDataTable::SumOfNumCells(int LowCol, int LowRow, int HighCol, int HighRow,
                                 int& NumData) const {
  return SumOf<false>(*this, LowCol, LowRow, HighCol, HighRow, Pick::Numeric, 0, NumData);
}

double TDataTable::SumOfSquaredNumCells(int LowCol, int LowRow, int HighCol, int HighRow,
                                        int& NumData) const {
  return SumOf<true>(*this, LowCol, LowRow, HighCol, HighRow, Pick::Numeric, 0, NumData);
}

double TDataTable::SumOfMarkedCells(int LowCol, int LowRow, int HighCol, int HighRow,
                                    std::uint8_t CellState, int& NumData) const {
  return SumOf<false>(*this, LowCol, LowRow, HighCol, HighRow, Pick::MarkedNumeric, CellState,
                      NumData);
}

double TDataTable::SumOfSquaredMarkedCells(int LowCol, int LowRow, int HighCol, int HighRow,
                                           std::uint8_t CellState, int& NumData) const {
  return SumOf<true>(*this, LowCol, LowRow, HighCol, HighRow, Pick::MarkedNumeric, CellState,
                     NumData);
}

int TDataTable::MinMaxOfNumCells(int LowCol, int LowRow, int HighCol, int HighRow, double& Minimum,
                                 double& Maximum) const {
  return MinMaxOf(*this, LowCol, LowRow, HighCol, HighRow, Pick::Numeric, 0, false, Minimum,
                  Maximum);
}

int TDataTable::MinMaxOfMarkedCells(int LowCol, int LowRow, int HighCol, int HighRow,
                                    std::uint8_t CellState, double& Minimum,
                                    double& Maximum) const {
  return MinMaxOf(*this, LowCol, LowRow, HighCol, HighRow, Pick::MarkedAny, CellState, false,
                  Minimum, Maximum);
}

int TDataTable::MinMaxOfValidCells(int LowCol, int LowRow, int HighCol, int HighRow,
                                   double& Minimum, double& Maximum) const {
  return MinMaxOf(*this, LowCol, LowRow, HighCol, HighRow, Pick::Valid, 0, true, Minimum, Maximum);
}

int TDataTable::CountNumCells(int LowCol, int LowRow, int HighCol, int HighRow) const {
  return CountOf(*this, LowCol, LowRow, HighCol, HighRow, Pick::Numeric);
}

int TDataTable::CountValidCells(int LowCol, int LowRow, int HighCol, int HighRow) const {
  return CountOf(*this, LowCol, LowRow, HighCol, HighRow, Pick::Valid);
}

int TDataTable::CountEmptyCells(int LowCol, int LowRow, int HighCol, int HighRow) const {
  return CountStates(*this, LowCol, LowRow, HighCol, HighRow, 2u);
}

int TDataTable::CountImputedCells(int LowCol, int LowRow, int HighCol, int HighRow) const {
  return CountStates(*this, LowCol, LowRow, HighCol, HighRow, 32u);
}

int TDataTable::CountMarkedCellsInRow(int Row, std::uint8_t StateMask) const noexcept {
  // Unlike the selection statistics, every bit of StateMask counts here, bits 0 and 1 included,
  // and any scale of column; a row outside the table gives 0.
  if (!RowInside(Row)) return 0;
  int N = 0;
  for (int c = 1; c <= FNrOfCols; ++c) N += (FCState[Cell(c, Row)] & StateMask) != 0;
  return N;
}

int TDataTable::CountMarkedCellsInColumn(int Col, std::uint8_t StateMask) const noexcept {
  if (!ColInside(Col)) return 0;
  int N = 0;
  for (int r = 1; r <= FNrOfRows; ++r) N += (FCState[Cell(Col, r)] & StateMask) != 0;
  return N;
}

int TDataTable::CopyCellsToVector(int LowCol, int LowRow, int HighCol, int HighRow,
                                  std::uint8_t CellState, NMX_vector::TVector* DestVect) const {
  // A null vector returns -1, which is distinct from a count of 0.
  if (DestVect == nullptr) return -1;
  std::vector<double> Values;
  try {
    MakeValidColRange(LowCol, HighCol);
    MakeValidRowRange(LowRow, HighRow);
    for (int c = LowCol; c <= HighCol; ++c) {
      for (int r = LowRow; r <= HighRow; ++r) {
        const std::uint8_t S = FCState[Cell(c, r)];
        // 255 takes every number cell; any other mask needs a shared bit, and since number cells
        // have bits 0 and 1 clear, only bits 2..7 of CellState can match. Columns of any scale are
        // taken.
        if (IsNumberState(S) && (CellState == 255 || (S & CellState) != 0)) {
          Values.push_back(FData->GetVal(c, r));
        }
      }
    }
  } catch (const std::bad_alloc&) {
    RaiseComponentError<ENMXDataTableError>(this, NMX_nmxbase::kNoMemoryOnHeap);
  }
  const int N = static_cast<int>(Values.size());
  // The cells are gathered first so the vector is resized once; if nothing qualifies, the vector
  // keeps its old size and contents.
  if (N > 0) {
    DestVect->Resize(N);
    // TVector indices run from 1, so cell i of the gathered order goes to element i.
    for (int i = 1; i <= N; ++i) DestVect->SetVal(i, Values[U(i - 1)]);
  }
  return N;
}

// --- standardising and centring ----------------------------------------------------------------

namespace {
// A null vector skips the store, so the callers treat both result vectors as optional.
void Put(NMX_vector::TVector* V, int Ix, double X) {
  if (V != nullptr) V->SetVal(Ix, X);
}
}  // namespace

void TDataTable::StandardizeNumCellColumns(NMX_vector::TVector* Means,
                                           NMX_vector::TVector* StdDevs) {
  // Changed stays false when no cell is rewritten (all columns constant, non-metric or empty), in
  // which case ChangedData is not called.
  bool Changed = false;
  {
    // Quiet wraps FData for this block only; ChangedData is called after the block has closed.
    QuietMatrix Quiet(*FData);
    for (int c = 1; c <= FNrOfCols; ++c) {
      if (!IsMetric(FVType[U(c - 1)].MScaleType)) continue;
      double M = 0.0, Sd = 0.0;
      // Row 0 selects the whole column; with fewer than three number cells Sd is 1, so the column
      // is centred only.
      MeanSdOfLine(*this, c, 0, M, Sd);
      // A constant column has Sd 0 and is left unchanged, but its mean and 0 are still stored in
      // the result vectors.
      if (Sd > 0.0) {
        for (int r = 1; r <= FNrOfRows; ++r) {
          if (!IsNumber(c, r)) continue;
          // Only number cells are rewritten; empty cells keep whatever value is stored under them.
          // For instance, a column 2, 4, 6 has mean 4 and Sd 2 and becomes -1, 0, 1.
          FData->SetVal(c, r, (FData->GetVal(c, r) - M) / Sd);
          Changed = true;
        }
      }
      // The vectors' handlers may change this table: the loops ask its size afresh.
      Put(Means, c, M);
      Put(StdDevs, c, Sd);
    }
  }
  if (Changed) ChangedData();
}

void TDataTable::MeanCenterNumCellColumns(NMX_vector::TVector* Means) {
  {
    QuietMatrix Quiet(*FData);
    for (int c = 1; c <= FNrOfCols; ++c) {
      if (!IsMetric(FVType[U(c - 1)].MScaleType)) continue;
      double M = 0.0, V = 0.0;
      // The variance is not needed; with no number cells the mean is 0 and the column is left
      // unchanged.
      MeanVarOfNumCells(c, 0, c, 0, M, V);
      for (int r = 1; r <= FNrOfRows; ++r) {
        if (IsNumber(c, r)) FData->SetVal(c, r, FData->GetVal(c, r) - M);
      }
      Put(Means, c, M);
    }
  }
  // Unlike StandardizeNumCellColumns, change is reported unconditionally, even if no column was
  // metric.
  ChangedData();
}

namespace {
// The check runs before any cell is touched, so a table with one nominal or ordinal column throws
// and stays unchanged.
void RefuseCategoricalRows(const TDataTable& T, std::string_view Message) {
  for (int c = 1; c <= T.NrOfColumns(); ++c) {
    if (IsCategorical(T.MScaleType(c))) throw ENMXDataTableError(std::string(Message));
  }
}
}  // namespace

void TDataTable::StandardizeNumCellRows(NMX_vector::TVector* Means, NMX_vector::TVector* StdDevs) {
  RefuseCategoricalRows(
      *this, "standardization of rows is not possible with nominal or ordinal variables");
  {
    QuietMatrix Quiet(*FData);
    for (int r = 1; r <= FNrOfRows; ++r) {
      double M = 0.0, Sd = 0.0;
      // Column 0 selects the whole row; only interval and ratio cells enter the mean and Sd.
      MeanSdOfLine(*this, 0, r, M, Sd);
      if (Sd > 0.0) {
        // Every number cell of the row, stUnknown columns too, though only interval and
        // ratio cells entered the mean.
        for (int c = 1; c <= FNrOfCols; ++c) {
          if (IsNumber(c, r)) FData->SetVal(c, r, (FData->GetVal(c, r) - M) / Sd);
        }
      }
      // The result vectors are indexed by row number here, not by column.
      Put(Means, r, M);
      Put(StdDevs, r, Sd);
    }
  }
  ChangedData();
}

void TDataTable::MeanCenterNumCellRows(NMX_vector::TVector* Means) {
  RefuseCategoricalRows(*this,
                        "mean centering of rows is not possible with nominal or ordinal variables");
  {
    QuietMatrix Quiet(*FData);
    for (int r = 1; r <= FNrOfRows; ++r) {
      double M = 0.0, V = 0.0;
      // Column range 0..0 covers the whole row; only interval and ratio cells enter the mean,
      // while the loop below shifts every number cell of the row.
      MeanVarOfNumCells(0, r, 0, r, M, V);
      for (int c = 1; c <= FNrOfCols; ++c) {
        if (IsNumber(c, r)) FData->SetVal(c, r, FData->GetVal(c, r) - M);
      }
      Put(Means, r, M);
    }
  }
  ChangedData();
}

// --- attributes and scales ---------------------------------------------------------------------

int TDataTable::RowAttribLevels() const {
  // The count of distinct values, not their span: row attributes 5, 5 and 9 give 2 levels.
  return DistinctCount(FRowAtt);
}

int TDataTable::ColAttribLevels() const {
  return DistinctCount(FColAtt);
}

std::int32_t TDataTable::MaxRowAttrib(int FirstRow, int LastRow, int& Row) const noexcept {
  // std::greater is strict, so the first row carrying the largest attribute is reported.
  return FindAttrib(*this, true, FirstRow, LastRow, Row, std::greater<>());
}

std::int32_t TDataTable::MinRowAttrib(int FirstRow, int LastRow, int& Row) const noexcept {
  return FindAttrib(*this, true, FirstRow, LastRow, Row, std::less<>());
}

std::int32_t TDataTable::MaxColAttrib(int FirstCol, int LastCol, int& Col) const noexcept {
  return FindAttrib(*this, false, FirstCol, LastCol, Col, std::greater<>());
}

std::int32_t TDataTable::MinColAttrib(int FirstCol, int LastCol, int& Col) const noexcept {
  return FindAttrib(*this, false, FirstCol, LastCol, Col, std::less<>());
}

TMScaleType TDataTable::FindHighestMLevel(int FirstCol, int LastCol) const noexcept {
  MakeValidColRange(FirstCol, LastCol);
  // Starting from stNominal, an empty range reports stNominal; std::max compares the enum values
  // in their declared order.
  TMScaleType Level = stNominal;
  for (int c = FirstCol; c <= LastCol; ++c) Level = std::max(Level, FVType[U(c - 1)].MScaleType);
  return Level;
}

TMScaleType TDataTable::FindLowestMLevel(int FirstCol, int LastCol) const noexcept {
  MakeValidColRange(FirstCol, LastCol);
  // Starting from stRatio, an empty range reports stRatio.
  TMScaleType Level = stRatio;
  for (int c = FirstCol; c <= LastCol; ++c) Level = std::min(Level, FVType[U(c - 1)].MScaleType);
  return Level;
}

NMX_nmxbase::TIntArray TDataTable::ListOfCategorialVars() const {
  NMX_nmxbase::TIntArray List;
  for (int c = 1; c <= FNrOfCols; ++c) {
    // Column numbers are 1-based and listed in ascending order.
    if (IsCategorical(FVType[U(c - 1)].MScaleType)) List.push_back(c);
  }
  return List;
}

// --- column and row tests ----------------------------------------------------------------------

bool TDataTable::CheckDichotomousColumn(int col, double& v1, double& v2) const noexcept {
  // The stored values are read whatever the cell states are, so an empty cell takes part with the
  // value kept under it. v1 and v2 are filled even when the result is false.
  v1 = v2 = 0.0;
  // Fewer than two rows can never hold two values.
  if (FNrOfRows < 2 || !ColInside(col)) return false;
  v1 = FData->GetVal(col, 1);
  v2 = v1;
  bool Second = false;
  bool Two = !std::isnan(v1);  // NaN is no value of the two, wherever it stands
  for (int r = 2; r <= FNrOfRows; ++r) {
    const double X = FData->GetVal(col, r);
    // Repeats of the first value are skipped; the first value that differs becomes v2, and any
    // later third value clears Two.
    if (X == v1) continue;
    if (!Second) {
      v2 = X;
      Second = true;
    }
    if (X != v2) Two = false;  // a third value (or a NaN, equal to nothing)
  }
  // The pair is returned ascending: a column 1, 0, 1, 0 gives v1 0 and v2 1. A constant column
  // returns false, as Second is never set.
  if (v2 < v1) std::swap(v1, v2);
  return Second && Two;
}

bool TDataTable::IsDichotomousColumn(int ColIx) const noexcept {
  double v1 = 0.0, v2 = 0.0;
  return CheckDichotomousColumn(ColIx, v1, v2);
}

bool TDataTable::IsConstantColumn(int ColIx, double& ConstVal) const noexcept {
  ConstVal = 0.0;
  // Raw values are compared regardless of cell state; a single row is constant, and a NaN anywhere
  // makes the result false since NaN equals nothing.
  if (!ColInside(ColIx) || FNrOfRows == 0) return false;
  ConstVal = FData->GetVal(ColIx, 1);
  for (int r = 2; r <= FNrOfRows; ++r) {
    if (FData->GetVal(ColIx, r) != ConstVal) return false;
  }
  return true;
}

bool TDataTable::IsConstantColumn(int ColIx) const noexcept {
  double Ignored = 0.0;
  return IsConstantColumn(ColIx, Ignored);
}

bool TDataTable::IsConstantRow(int RowIx, double& ConstVal) const noexcept {
  ConstVal = 0.0;
  // As with columns, one column makes a row constant, and a NaN cell makes it non-constant.
  if (!RowInside(RowIx) || FNrOfCols == 0) return false;
  ConstVal = FData->GetVal(1, RowIx);
  for (int c = 2; c <= FNrOfCols; ++c) {
    if (FData->GetVal(c, RowIx) != ConstVal) return false;
  }
  return true;
}

bool TDataTable::IsConstantRow(int RowIx) const noexcept {
  double Ignored = 0.0;
  return IsConstantRow(RowIx, Ignored);
}

// --- categories --------------------------------------------------------------------------------

int TDataTable::CreateContingencyTable(int Col1, int Col2, int LowRow, int HighRow,
                                       NMX_nmxbase::TInt2DArray& ContTab) const {
  // -1 means a column outside the table and -2 a column that is neither nominal nor ordinal; in
  // both cases ContTab is untouched.
  if (!ColInside(Col1) || !ColInside(Col2)) return -1;
  if (!IsCategorical(FVType[U(Col1 - 1)].MScaleType) ||
      !IsCategorical(FVType[U(Col2 - 1)].MScaleType)) {
    return -2;
  }
  MakeValidRowRange(LowRow, HighRow);
  // Counted on a fixed grid first: the margins' positions depend on the largest categories.
  std::vector<std::int32_t> Counts(U(kMaxCategory) * U(kMaxCategory), 0);
  int A = 0, B = 0;
  bool Invalid = false;
  for (int r = LowRow; r <= HighRow; ++r) {
    // The category test comes before the number-state test, so a non-number cell whose stored
    // value lies outside 1..150 also sets Invalid.
    const int I = CategoryOf(FData->GetVal(Col1, r), kMaxCategory);
    const int J = CategoryOf(FData->GetVal(Col2, r), kMaxCategory);
    if (I < 1 || J < 1) {
      Invalid = true;
      continue;
    }
    if (!IsNumber(Col1, r) || !IsNumber(Col2, r)) continue;
    ++Counts[U(I - 1) * U(kMaxCategory) + U(J - 1)];
    A = std::max(A, I);
    B = std::max(B, J);
  }
  // The table is (A+1) by (B+1): categories up to 3 and 2 give a 4 by 3 table whose last row and
  // column hold the margins and whose corner [3][2] holds the total. No counted row gives a 1 by 1
  // table holding 0.
  ContTab.assign(U(A + 1), NMX_nmxbase::TIntArray(U(B + 1), 0));
  for (int i = 0; i < A; ++i) {
    for (int j = 0; j < B; ++j) {
      const std::int32_t N = Counts[U(i) * U(kMaxCategory) + U(j)];
      ContTab[U(i)][U(j)] = N;
      ContTab[U(i)][U(B)] += N;
      ContTab[U(A)][U(j)] += N;
      ContTab[U(A)][U(B)] += N;
    }
  }
  // -3 still comes with a filled table, built from the rows that were counted.
  return Invalid ? -3 : 0;
}

int TDataTable::ScanForCatValues(int ACol, int LowRow, int HighRow,
                                 NMX_nmxbase::TIntArray& OrdList) const {
  if (!ColInside(ACol)) return -1;
  // A non-categorical column returns 0 without filling OrdList, the same value as a scan with
  // nothing outside.
  if (!IsCategorical(FVType[U(ACol - 1)].MScaleType)) return 0;
  MakeValidRowRange(LowRow, HighRow);
  // OrdList is indexed by the category itself, with slot 0 for values rounding to 0, so it has
  // MaxNominalID+1 entries.
  OrdList.assign(U(MaxNominalID + 1), 0);
  int Outside = 0;
  for (int r = LowRow; r <= HighRow; ++r) {
    // Every row is counted regardless of cell state; the return value is the number of rows
    // rounding outside 0..MaxNominalID.
    const int K = CategoryOf(FData->GetVal(ACol, r), MaxNominalID);
    if (K < 0) {
      ++Outside;
    } else {
      ++OrdList[U(K)];
    }
  }
  return Outside;
}

// --- association matrices ----------------------------------------------------------------------

bool TDataTable::CalcCovar(NMX_matrix::TMatrix* CovarMat, int LoC, int HiC, int LoR, int HiR,
                           int Mode) const {
  // The abort flag is cleared at entry and polled once per matrix column, so an abort returns
  // false with the matrix partly written.
  NMX_nmxbase::AbortMathProc = false;
  // The width is computed in long long so that HiC - LoC + 1 cannot overflow int; the matrix must
  // be at least that size in both directions.
  const long long NL = static_cast<long long>(HiC) - LoC + 1;
  if (CovarMat == nullptr || NL < 1 || CovarMat->NrOfColumns() < NL || CovarMat->NrOfRows() < NL) {
    return false;
  }
  const int N = static_cast<int>(NL);
  MakeValidRowRange(LoR, HiR);
  // Matrix index i (from 1) stands for table column LoC + i - 1.
  const auto ColumnOf = [LoC](int i) {
    return static_cast<int>(static_cast<long long>(LoC) + i - 1);
  };

  std::vector<double> Means(U(N), 0.0);
  // Means are gathered for any positive mode but only Mode 1 reads them; columns outside the table
  // or not interval or ratio keep a mean of 0.
  if (Mode > 0) {
    for (int i = 1; i <= N; ++i) {
      const int c = ColumnOf(i);
      if (ColInside(c) && IsMetric(FVType[U(c - 1)].MScaleType)) {
        double V = 0.0;
        // Each mean uses every number cell of its column in LoR..HiR, not only the rows paired
        // with another column below.
        MeanVarOfNumCells(c, LoR, c, HiR, Means[U(i - 1)], V);
      }
      NMX_nmxbase::StepProgress();
    }
  }

  std::vector<double> X, Y;
  X.reserve(U(std::max(HiR - LoR + 1, 0)));
  Y.reserve(X.capacity());
  for (int i = 1; i <= N; ++i) {
    if (NMX_nmxbase::AbortMathProc) return false;
    NMX_nmxbase::StepProgress();
    const int ci = ColumnOf(i);
    // Only pairs with j <= i are computed and mirrored, so N columns take N(N+1)/2 pair scans.
    for (int j = 1; j <= i; ++j) {
      const int cj = ColumnOf(j);
      X.clear();
      Y.clear();
      // The rows are paired per column pair: a row enters only where both cells are numbers, so M
      // can differ from pair to pair.
      for (int r = LoR; r <= HiR; ++r) {
        if (IsNumber(ci, r) && IsNumber(cj, r)) {
          X.push_back(FData->GetVal(ci, r));
          Y.push_back(FData->GetVal(cj, r));
        }
      }
      const std::size_t M = X.size();
      // Dividing by M-1 gives the sample form; M below 2 yields NaN instead.
      const double Dof = static_cast<double>(M) - 1.0;
      double Element = 0.0;
      switch (Mode) {
        case 0: {
          double S = 0.0;
          // Mode 0 sums raw cross products without centring.
          for (std::size_t k = 0; k < M; ++k) S += X[k] * Y[k];
          Element = M < 2 ? kNaN : S / Dof;
          break;
        }
        case 1: {
          const double Mi = Means[U(i - 1)], Mj = Means[U(j - 1)];
          double S = 0.0;
          // Mode 1: X 1, 2, 3 and Y 2, 4, 6 with means 2 and 4 give S = 2 + 0 + 2 = 4, and 4 / 2 =
          // 2.
          for (std::size_t k = 0; k < M; ++k) S += (X[k] - Mi) * (Y[k] - Mj);
          Element = M < 2 ? kNaN : S / Dof;
          break;
        }
        case 2:
        case 3: {
          // From the deviations about the pair's own means: the raw-sum form cancels every
          // digit on data with a large offset.
          const NMX_math1::TCoMoments C = NMX_math1::CoMoments(X, Y);
          double R = 0.0;
          // Fewer than three pairs, or a pair with no spread, gives r = 0 rather than NaN; Mode 3
          // stores r squared.
          if (M >= 3 && C.M2X != 0.0 && C.M2Y != 0.0) R = C.Correlation();
          Element = Mode == 2 ? R : R * R;
          break;
        }
        case 4: {
          double S = 0.0;
          // Mode 4 averages squared differences over M-1, so its diagonal is 0 wherever it is
          // defined.
          for (std::size_t k = 0; k < M; ++k) S += (X[k] - Y[k]) * (X[k] - Y[k]);
          Element = M < 2 ? kNaN : S / Dof;
          break;
        }
        default:
          // An unknown mode writes 0 to every element of the block.
          break;
      }
      CovarMat->SetVal(j, i, Element);
      CovarMat->SetVal(i, j, Element);
    }
    // Correlation modes put 1 on the diagonal even for a constant column, whose off-diagonal
    // elements are 0.
    if (Mode == 2 || Mode == 3) CovarMat->SetVal(i, i, 1.0);
  }
  return true;
}

}  // namespace NMX_datatable
