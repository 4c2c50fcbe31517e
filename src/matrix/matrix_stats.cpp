// TMatrixBase: the statistics over ranges of cells, the searches and the reordering, once for
// both cell types.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "math1/comb_sort.h"
#include "math1/elem.h"
#include "math1/order_stats.h"
#include "matrix/percentile_rank.h"
#include "nmx/base/constants.h"
#include "nmx/base/errors.h"
#include "nmx/math1/moments.h"
#include "nmx/math1/select.h"
#include "nmx/math1/sort.h"
#include "nmx/matrix/matrix_base.h"
#include "nmx/platform/random.h"

namespace NMX_matrix {
namespace {

namespace E = NMX_math1::detail;
using Size = std::size_t;

// The start values of the extreme searches: the largest double for doubles; 2147483647 and
// its negation -2147483647 (not -2147483648) for integers.
template <class T>
constexpr T MinMaxStart() {
  // For doubles the start is uc_MaxReal; MinMax takes it as the first Minimum and its negation as
  // the first Maximum, so a range without cells returns these starts unchanged.
  if constexpr (std::is_same_v<T, double>) {
    return NMX_univconst::uc_MaxReal;
  } else {
    return 2147483647;
  }
}

// |A - B| in double; exact for 32-bit integers.
double Distance(double A, double B) noexcept {
  return std::fabs(A - B);
}
double Distance(std::int32_t A, std::int32_t B) noexcept {
  // The difference is taken in 64 bits so that it cannot overflow, e.g. 2147483647 - (-2147483647)
  // = 4294967294, which does not fit into 32 bits but converts to double exactly.
  return std::fabs(static_cast<double>(std::int64_t{A} - std::int64_t{B}));
}

// The k-th smallest of Values (which it reorders), by the library's QuickSelect.
template <class T>
double Select(std::vector<T>& Values, int K) {
  if constexpr (std::is_same_v<T, double>) {
    return NMX_math1::QuickSelect(std::span<double>(Values), K, 0,
                                  static_cast<int>(Values.size()) - 1);
  } else {
    // K is a 0-based rank: nth_element leaves the K-th smallest at Values[K], e.g. {5, 1, 3} with
    // K = 1 gives 3.
    std::nth_element(Values.begin(), Values.begin() + K, Values.end());
    return static_cast<double>(Values[static_cast<Size>(K)]);
  }
}

// The order the comb sort of the container sorts leaves Keys in: Ix[k] is the index of the key
// that ends at position k. The keys are sorted on a copy with the same exchanges as the sort
// of the lines themselves (gap from the count less one), so equal keys end in the same order.
template <class T>
std::vector<Size> SortedOrder(std::span<const T> Keys, bool Ascending) {
  // The sort exchanges values in place, so it works on a copy and the caller's keys stay as given.
  std::vector<T> K(Keys.begin(), Keys.end());
  std::vector<Size> Ix(K.size());
  for (Size I = 0; I < Ix.size(); ++I) Ix[I] = I;
  // Each exchange the sort announces on K is repeated on Ix, so Ix follows the keys; e.g. keys {3,
  // 1, 2} ascending end as {1, 2, 3} with Ix = {1, 2, 0}.
  E::CombSortAnnounced<T>([&](Size I) -> T& { return K[I]; }, K.size(), Ascending, K.size() - 1,
                          [&](Size I, Size J) {
                            std::swap(Ix[I], Ix[J]);
                            return true;
                          });
  return Ix;
}

}  // namespace

// After the ranges are made valid, each column from LowCol to HighCol gives one span of rows
// LowRow..HighRow. Rows are 1-based, so rows 2..4 become subspan(1, 3). The statistics below walk
// these spans column by column.
template <class T>
std::vector<std::span<const T>> TMatrixBase<T>::Pieces(int LowCol, int LowRow, int HighCol,
                                                       int HighRow) const {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  std::vector<std::span<const T>> Out;
  Out.reserve(static_cast<Size>(HighCol - LowCol + 1));
  for (int C = LowCol; C <= HighCol; ++C) {
    Out.push_back(
        Column(C).subspan(static_cast<Size>(LowRow - 1), static_cast<Size>(HighRow - LowRow + 1)));
  }
  return Out;
}

template <class T>
typename TMatrixBase<T>::TArray TMatrixBase<T>::RangeCopy(int LowCol, int LowRow, int HighCol,
                                                          int HighRow) const {
  // The cells are appended column after column, each in row order, which is the order the
  // selections and sorts below see.
  TArray Copy;
  try {
    for (const auto Piece : Pieces(LowCol, LowRow, HighCol, HighRow)) {
      Copy.insert(Copy.end(), Piece.begin(), Piece.end());
    }
  } catch (const std::bad_alloc&) {
    // An allocation failure while growing the copy is reported through RaiseNoMemory instead of
    // escaping as std::bad_alloc.
    RaiseNoMemory();
  }
  return Copy;
}

// --- sums, means, moments ------------------------------------------------------------------------

template <class T>
T TMatrixBase<T>::Sum(int LoC, int LoR, int HiC, int HiR) const {
  // The sum has the cell type, so for integer matrices it is accumulated by AddElem in 32-bit
  // values, not in double.
  T S = T(0);
  for (const auto Piece : Pieces(LoC, LoR, HiC, HiR)) {
    for (const T X : Piece) S = E::AddElem(S, X);
  }
  return S;
}

template <class T>
void TMatrixBase<T>::MeanVar(int LowCol, int LowRow, int HighCol, int HighRow, double& Mean,
                             double& Variance) const {
  const auto P = Pieces(LowCol, LowRow, HighCol, HighRow);
  // Central moments up to order 2 over all pieces; Mean is their Sum divided by the cell count.
  const NMX_math1::TMoments M = NMX_math1::CentralMoments(std::span(P), 2);
  const double N = static_cast<double>(M.N);
  Mean = M.Sum / N;
  // With fewer than three cells the variance is reported as 1.0 instead of being computed; from
  // three cells on, the sample variance is clamped so it is never below zero.
  Variance = M.N < 3 ? 1.0 : std::max(0.0, M.SampleVariance());
}

template <class T>
void TMatrixBase<T>::MinMax(int LowCol, int LowRow, int HighCol, int HighRow, T& Minimum,
                            T& Maximum) const {
  // The maximum starts at the negated start value, so the first cell replaces both bounds.
  Minimum = MinMaxStart<T>();
  Maximum = -MinMaxStart<T>();
  for (const auto Piece : Pieces(LowCol, LowRow, HighCol, HighRow)) {
    for (const T X : Piece) {
      if (X < Minimum) Minimum = X;
      if (X > Maximum) Maximum = X;
    }
  }
}

template <class T>
double TMatrixBase<T>::GeometricMean(int LowCol, int LowRow, int HighCol, int HighRow) const {
  double SumLn = 0.0;
  // A zero cell makes the product, and so the mean, zero, but the loop goes on to check later
  // cells for negatives.
  bool Zero = false;
  std::size_t N = 0;
  for (const auto Piece : Pieces(LowCol, LowRow, HighCol, HighRow)) {
    for (const T X : Piece) {
      if (X < 0) {
        NMX_nmxbase::RaiseComponentError<ENMXMatrixError>(
            this, "negative argument passed to GeometricMean");
      }
      if (X == 0) {
        Zero = true;
      } else {
        // The mean is exp of the mean logarithm, with N counting all cells; e.g. {1, 4} gives
        // exp((0 + ln 4) / 2) = 2.
        SumLn += std::log(static_cast<double>(X));
      }
      ++N;
    }
  }
  return Zero ? 0.0 : std::exp(SumLn / static_cast<double>(N));
}

template <class T>
double TMatrixBase<T>::HarmonicMean(int LowCol, int LowRow, int HighCol, int HighRow) const {
  double SumInv = 0.0;
  std::size_t N = 0;
  for (const auto Piece : Pieces(LowCol, LowRow, HighCol, HighRow)) {
    for (const T X : Piece) {
      // Written as !(X > 0) so that zero, negatives and a NaN cell all raise the error.
      if (!(X > 0)) {
        NMX_nmxbase::RaiseComponentError<ENMXMatrixError>(
            this, "negative or zero argument passed to HarmonicMean");
      }
      SumInv += 1.0 / static_cast<double>(X);
      ++N;
    }
  }
  // N divided by the sum of reciprocals, e.g. {1, 2} gives 2 / 1.5 = 1.333.
  return static_cast<double>(N) / SumInv;
}

template <class T>
void TMatrixBase<T>::SkewKurtIntern(int LowCol, int LowRow, int HighCol, int HighRow,
                                    double& Skewness, double& Kurtosis, int& NData) const {
  // Both outputs are zeroed first so that each early return leaves 0 and 0.
  Skewness = 0.0;
  Kurtosis = 0.0;
  const auto P = Pieces(LowCol, LowRow, HighCol, HighRow);
  const NMX_math1::TMoments M = NMX_math1::CentralMoments(std::span(P), 4);
  NData = static_cast<int>(M.N);
  // With fewer than two cells no spread can be computed; NData still reports the count.
  if (M.N < 2) return;
  // All in the scaled units of the moments, which cancel in both ratios.
  const double Count = static_cast<double>(M.N);
  // S is the sample standard deviation (divisor n - 1), while the third and fourth moments are
  // divided by n.
  const double S = std::sqrt(M.M2 / (Count - 1.0));
  // A range of equal values has no spread; the zero results avoid dividing by zero.
  if (S == 0.0) return;
  Skewness = M.M3 / Count / S / S / S;
  // The -3.0 reports excess kurtosis, so a normal distribution gives about 0.
  Kurtosis = M.M4 / Count / (S * S * (S * S)) - 3.0;
}

template <class T>
void TMatrixBase<T>::SkewKurt(int LowCol, int LowRow, int HighCol, int HighRow, double& Skewness,
                              double& Kurtosis) const {
  int N = 0;
  // Same results as SkewKurtIntern; only the cell count is dropped.
  SkewKurtIntern(LowCol, LowRow, HighCol, HighRow, Skewness, Kurtosis, N);
}

template <class T>
void TMatrixBase<T>::SkewKurtSample(int LowCol, int LowRow, int HighCol, int HighRow,
                                    double& Skewness, double& Kurtosis) const {
  int N = 0;
  SkewKurtIntern(LowCol, LowRow, HighCol, HighRow, Skewness, Kurtosis, N);
  // Without spread there is no shape to correct (SkewKurt gave 0 and 0).
  double Mean = 0.0, Variance = 0.0;
  MeanVar(LowCol, LowRow, HighCol, HighRow, Mean, Variance);
  // N ≤ 3 would put a zero factor (n - 3) into the denominators below, so those ranges report 0
  // and 0 as well.
  if (N <= 3 || Variance == 0.0) {
    Skewness = 0.0;
    Kurtosis = 0.0;
    return;
  }
  const double n = static_cast<double>(N);
  // The excess kurtosis is turned back to plain kurtosis, scaled and shifted by the sample
  // correction; for n = 4 this gives (K + 3) * 13.333 - 13.5.
  Kurtosis = (Kurtosis + 3.0) * n * n * (n + 1.0) / (n - 1.0) / (n - 2.0) / (n - 3.0) -
             3.0 * (n - 1.0) * (n - 1.0) / (n - 2.0) / (n - 3.0);
  // For n = 4 the skewness factor is 16 / (3 * 2) = 2.667.
  Skewness = Skewness * n * n / (n - 1.0) / (n - 2.0);
}

// --- order statistics ------------------------------------------------------------------------

template <class T>
bool TMatrixBase<T>::Quartiles(int LowCol, int LowRow, int HighCol, int HighRow, double& Q1,
                               double& Q2, double& Q3) const {
  // Quartiles are read from an ascending sorted copy; the matrix itself is not reordered, and the
  // result is true on every path.
  TArray S = RangeCopy(LowCol, LowRow, HighCol, HighRow);
  NMX_math1::SortArray(std::span<T>(S), true);
  Q1 = E::QuartileOfSorted(S, 0.25);
  Q2 = E::QuartileOfSorted(S, 0.5);
  Q3 = E::QuartileOfSorted(S, 0.75);
  return true;
}

template <class T>
double TMatrixBase<T>::Percentile(double prob, int LowCol, int LowRow, int HighCol,
                                  int HighRow) const {
  TArray Copy = RangeCopy(LowCol, LowRow, HighCol, HighRow);
  // PercentileRank turns prob and the cell count into the rank that Select looks for in the copy.
  return Select(Copy, detail::PercentileRank(prob, Copy.size()));
}

template <class T>
double TMatrixBase<T>::Percentile(double prob, int LowCol, int LowRow, int HighCol, int HighRow,
                                  int SampleSize) const {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  // The cell count is formed in 64 bits so that a large range cannot overflow int before it is
  // compared with SampleSize.
  const std::int64_t Cells =
      std::int64_t{HighCol - LowCol + 1} * std::int64_t{HighRow - LowRow + 1};
  // A sample size that is zero, negative or not smaller than the range falls back to the exact
  // percentile over all cells.
  if (SampleSize <= 0 || SampleSize >= Cells) {
    return Percentile(prob, LowCol, LowRow, HighCol, HighRow);
  }
  TArray Sample;
  try {
    Sample.resize(static_cast<Size>(SampleSize));
  } catch (const std::bad_alloc&) {
    RaiseNoMemory();
  }
  NMX_platform::Randomize();
  std::int64_t Negatives = 0, Zeros = 0;
  for (T& X : Sample) {
    // Each sample cell is drawn on its own, column and row independently, so the same cell can be
    // drawn more than once.
    const int C = LowCol + NMX_platform::Random(HighCol - LowCol + 1);
    const int R = LowRow + NMX_platform::Random(HighRow - LowRow + 1);
    X = FMat[Offset(C, R)];
    // Negatives and zeros are counted only for the zero test below, which runs for double matrices
    // only.
    Negatives += X < 0;
    Zeros += X == 0;
  }
  if constexpr (std::is_same_v<T, double>) {
    // A percentile among the sample's zeros is 0, whatever the selection would pick.
    if (detail::FallsAmongZeros(prob, Negatives, Zeros, SampleSize)) return 0.0;
  }
  return Select(Sample, detail::PercentileRank(prob, Sample.size()));
}

template <class T>
int TMatrixBase<T>::CountValues(int LowCol, int HighCol, int LowRow, int HighRow, double RangeLow,
                                double RangeHigh) const {
  int Count = 0;
  for (const auto Piece : Pieces(LowCol, LowRow, HighCol, HighRow)) {
    for (const T X : Piece) {
      const auto D = static_cast<double>(X);
      // Both ends are inclusive, so RangeLow 1 and RangeHigh 3 count cells equal to 1 and to 3.
      Count += D >= RangeLow && D <= RangeHigh;
    }
  }
  return Count;
}

// --- searches ----------------------------------------------------------------------------------

template <class T>
void TMatrixBase<T>::Find(int LowCol, int HighCol, int LowRow, int HighRow, T Value, int& ColIx,
                          int& RowIx) const {
  // Zero indices are returned when no cell comes closer than uc_MaxDouble, e.g. when all distances
  // are NaN.
  ColIx = 0;
  RowIx = 0;
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  double Best = NMX_univconst::uc_MaxDouble;
  for (int C = LowCol; C <= HighCol; ++C) {
    for (int R = LowRow; R <= HighRow; ++R) {
      const double D = Distance(FMat[Offset(C, R)], Value);
      // The strict comparison keeps the first closest cell in column order, then row order, when
      // several tie.
      if (D < Best) {
        Best = D;
        ColIx = C;
        RowIx = R;
      }
    }
  }
}

template <class T>
int TMatrixBase<T>::FindInSortedColumn(int Col, bool ColIsAscending, T Value) const {
  int Lo = 1, Hi = FNRow;
  // The search narrows until Lo and Hi are neighbours; the column must be sorted in the stated
  // direction.
  while (Hi - Lo > 1) {
    const int Mid = (Lo + Hi) / 2;
    const T X = GetVal(Col, Mid);
    if (X == Value) return Mid;
    // Moves Lo up when Value is at or past X in the sort direction: Value ≥ X for ascending
    // columns, Value < X for descending ones.
    if ((Value >= X) == ColIsAscending) {
      Lo = Mid;
    } else {
      Hi = Mid;
    }
  }
  // The nearer of the two neighbours wins, Hi on a tie; e.g. ascending {1, 3, 5, 7} with Value 4
  // ends with rows 2 and 3 at distance 1 each and returns 3.
  return Distance(GetVal(Col, Lo), Value) < Distance(GetVal(Col, Hi), Value) ? Lo : Hi;
}

template <class T>
int TMatrixBase<T>::Dichotomize(double Threshold, NMX_nmxbase::TBool2DArray& ResultArray) const {
  // The result is sized FNCol by FNRow and indexed [column - 1][row - 1]; earlier contents are
  // replaced.
  ResultArray.assign(static_cast<Size>(FNCol), NMX_nmxbase::TBoolArray(static_cast<Size>(FNRow)));
  int Count = 0;
  for (int C = 1; C <= FNCol; ++C) {
    auto& Out = ResultArray[static_cast<Size>(C - 1)];
    const auto Col = Column(C);
    for (Size R = 0; R < Col.size(); ++R) {
      // Only values strictly above the threshold count; a cell equal to Threshold is false.
      const bool Above = static_cast<double>(Col[R]) > Threshold;
      Out[R] = Above;
      Count += Above;
    }
  }
  return Count;
}

template <class T>
void TMatrixBase<T>::MeanVec(NMX_nmxbase::TDims Dim, NMX_vector::TVector* Means) const {
  // A null target or a Dim other than columns or rows leaves nothing written.
  if (Means == nullptr) return;
  if (Dim == NMX_nmxbase::dimColumns) {
    Means->Resize(FNCol);
    for (int C = 1; C <= FNCol; ++C) {
      double S = 0.0;
      for (const T X : Column(C)) S += static_cast<double>(X);
      Means->SetVal(C, S / FNRow);
    }
  } else if (Dim == NMX_nmxbase::dimRows) {
    // The sums of all rows advance together, column by column, each in column order.
    std::vector<double> Sums(static_cast<Size>(FNRow), 0.0);
    for (int C = 1; C <= FNCol; ++C) {
      const auto Col = Column(C);
      for (Size R = 0; R < Sums.size(); ++R) Sums[R] += static_cast<double>(Col[R]);
    }
    Means->Resize(FNRow);
    for (int R = 1; R <= FNRow; ++R) Means->SetVal(R, Sums[static_cast<Size>(R - 1)] / FNCol);
  }
}

// --- reordering --------------------------------------------------------------------------------

template <class T>
template <class KeyAt, class SwapLines>
void TMatrixBase<T>::CombSortLines(int Low, int High, bool Ascending, KeyAt&& Key,
                                   SwapLines&& Swap) {
  // The sort positions 0..High-Low map to lines Low..High. The gap start High - Low is the count
  // less one, as in SortedOrder, so both sorting paths make the same exchanges and leave equal
  // keys in the same order.
  E::CombSortAnnounced<T>([&](std::size_t I) -> T& { return Key(Low + static_cast<int>(I)); },
                          static_cast<Size>(High - Low + 1), Ascending,
                          static_cast<Size>(High - Low),
                          [&](std::size_t I, std::size_t J) {
                            Swap(Low + static_cast<int>(I), Low + static_cast<int>(J));
                            return true;
                          });
}

template <class T>
void TMatrixBase<T>::SortRows(int SortColIx, bool Ascending, int LowCol, int LowRow, int HighCol,
                              int HighRow) {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  // A single row has nothing to sort and returns without calling Changed.
  if (LowRow == HighRow) return;
  // A key column outside the matrix sorts nothing, yet Changed still follows.
  if (SortColIx >= 1 && SortColIx <= FNCol) {
    if (!OnSortExchange) {
      // Nobody watches the single exchanges: the keys are sorted with an index trail (the same
      // exchanges, so the same order of equal keys) and each column is permuted once.
      const auto Ix =
          SortedOrder(Column(SortColIx).subspan(static_cast<Size>(LowRow - 1),
                                                static_cast<Size>(HighRow - LowRow + 1)),
                      Ascending);
      // Line is a gather buffer reused for every column: writing the permuted cells straight into
      // the column would overwrite cells still to be read.
      TArray Line(Ix.size());
      const auto Permute = [&](int C) {
        T* Cells = FMat.data() + Offset(C, LowRow);
        for (Size K = 0; K < Ix.size(); ++K) Line[K] = Cells[Ix[K]];
        std::copy(Line.begin(), Line.end(), Cells);
      };
      for (int C = LowCol; C <= HighCol; ++C) {
        // The key column is skipped in the loop and permuted once after it, so it is reordered
        // even when it lies outside LowCol..HighCol, and never twice.
        if (C != SortColIx) Permute(C);
      }
      Permute(SortColIx);
    } else {
      CombSortLines(
          LowRow, HighRow, Ascending, [&](int R) -> T& { return FMat[Offset(SortColIx, R)]; },
          [&](int R1, int R2) {
            // The sort exchanged the key cells; the other cells of the range follow.
            for (int C = LowCol; C <= HighCol; ++C) {
              if (C == SortColIx) continue;
              std::swap(FMat[Offset(C, R1)], FMat[Offset(C, R2)]);
            }
            // The listener is told of each exchange with 2 as the first argument and the two rows
            // and the column range.
            SortExchange(2, R1, R2, LowCol, HighCol);
          });
    }
  }
  Changed();
}

template <class T>
void TMatrixBase<T>::SortCols(int SortRowIx, bool Ascending, int LowCol, int LowRow, int HighCol,
                              int HighRow) {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  // A single column has nothing to sort and returns without calling Changed.
  if (LowCol == HighCol) return;
  if (SortRowIx >= 1 && SortRowIx <= FNRow) {
    if (!OnSortExchange) {
      TArray Keys(static_cast<Size>(HighCol - LowCol + 1));
      for (int C = LowCol; C <= HighCol; ++C) {
        // The keys are copied out of the key row, because the blocks moved below can overwrite
        // that row.
        Keys[static_cast<Size>(C - LowCol)] = FMat[Offset(C, SortRowIx)];
      }
      const auto Ix = SortedOrder(std::span<const T>(Keys), Ascending);
      // The columns move as blocks of the row range, the key row with them.
      const Size Height = static_cast<Size>(HighRow - LowRow + 1);
      // All blocks are gathered into Moved first, because copying columns in place would overwrite
      // columns still to be read.
      TArray Moved(Ix.size() * Height);
      for (Size K = 0; K < Ix.size(); ++K) {
        const T* From = FMat.data() + Offset(LowCol + static_cast<int>(Ix[K]), LowRow);
        std::copy(From, From + Height, Moved.begin() + static_cast<std::ptrdiff_t>(K * Height));
      }
      for (Size K = 0; K < Ix.size(); ++K) {
        T* To = FMat.data() + Offset(LowCol + static_cast<int>(K), LowRow);
        std::copy(Moved.begin() + static_cast<std::ptrdiff_t>(K * Height),
                  Moved.begin() + static_cast<std::ptrdiff_t>((K + 1) * Height), To);
        // A key row outside the row range is not part of the moved blocks, so its cells are
        // written from the saved keys.
        if (SortRowIx < LowRow || SortRowIx > HighRow) {
          FMat[Offset(LowCol + static_cast<int>(K), SortRowIx)] = Keys[Ix[K]];
        }
      }
    } else {
      CombSortLines(
          LowCol, HighCol, Ascending, [&](int C) -> T& { return FMat[Offset(C, SortRowIx)]; },
          [&](int C1, int C2) {
            for (int R = LowRow; R <= HighRow; ++R) {
              if (R == SortRowIx) continue;
              std::swap(FMat[Offset(C1, R)], FMat[Offset(C2, R)]);
            }
            // The listener is told of each exchange with 1 as the first argument and the two
            // columns and the row range.
            SortExchange(1, C1, C2, LowRow, HighRow);
          });
    }
  }
  Changed();
}

template <class T>
void TMatrixBase<T>::MirrorColumns() {
  // Columns are swapped from both ends inwards; with an odd count the middle column stays.
  for (int C1 = 1, C2 = FNCol; C1 < C2; ++C1, --C2) {
    const auto A = FMat.begin() + static_cast<std::ptrdiff_t>(Offset(C1, 1));
    // Each column is FNRow contiguous cells from Offset(C, 1), so one swap_ranges exchanges a
    // whole column.
    std::swap_ranges(A, A + FNRow, FMat.begin() + static_cast<std::ptrdiff_t>(Offset(C2, 1)));
  }
  Changed();
}

template <class T>
void TMatrixBase<T>::MirrorRows() {
  for (int C = 1; C <= FNCol; ++C) {
    const auto First = FMat.begin() + static_cast<std::ptrdiff_t>(Offset(C, 1));
    // Reversing each contiguous column reverses the order of the rows.
    std::reverse(First, First + FNRow);
  }
  Changed();
}

template <class T>
void TMatrixBase<T>::ExchangeColumns(int c1, int c2) {
  // Out-of-range or equal indices skip the swap, but Changed is called in every case.
  if (c1 >= 1 && c1 <= FNCol && c2 >= 1 && c2 <= FNCol && c1 != c2) {
    const auto A = FMat.begin() + static_cast<std::ptrdiff_t>(Offset(c1, 1));
    std::swap_ranges(A, A + FNRow, FMat.begin() + static_cast<std::ptrdiff_t>(Offset(c2, 1)));
  }
  Changed();
}

template <class T>
void TMatrixBase<T>::ExchangeRows(int r1, int r2) {
  if (r1 >= 1 && r1 <= FNRow && r2 >= 1 && r2 <= FNRow && r1 != r2) {
    // Rows are not contiguous, so the two rows are swapped cell by cell in each column.
    for (int C = 1; C <= FNCol; ++C) std::swap(FMat[Offset(C, r1)], FMat[Offset(C, r2)]);
  }
  Changed();
}

// Explicit instantiations of every member defined above, made once for double and once for 32-bit
// integer cells.
#define NMX_MATRIX_STATS(T)                                                                       \
  template std::vector<std::span<const T>> TMatrixBase<T>::Pieces(int, int, int, int) const;      \
  template TMatrixBase<T>::TArray TMatrixBase<T>::RangeCopy(int, int, int, int) const;            \
  template T TMatrixBase<T>::Sum(int, int, int, int) const;                                       \
  template void TMatrixBase<T>::MeanVar(int, int, int, int, double&, double&) const;              \
  template void TMatrixBase<T>::MinMax(int, int, int, int, T&, T&) const;                         \
  template double TMatrixBase<T>::GeometricMean(int, int, int, int) const;                        \
  template double TMatrixBase<T>::HarmonicMean(int, int, int, int) const;                         \
  template void TMatrixBase<T>::SkewKurtIntern(int, int, int, int, double&, double&, int&) const; \
  template void TMatrixBase<T>::SkewKurt(int, int, int, int, double&, double&) const;             \
  template void TMatrixBase<T>::SkewKurtSample(int, int, int, int, double&, double&) const;       \
  template bool TMatrixBase<T>::Quartiles(int, int, int, int, double&, double&, double&) const;   \
  template double TMatrixBase<T>::Percentile(double, int, int, int, int) const;                   \
  template double TMatrixBase<T>::Percentile(double, int, int, int, int, int) const;              \
  template int TMatrixBase<T>::CountValues(int, int, int, int, double, double) const;             \
  template void TMatrixBase<T>::Find(int, int, int, int, T, int&, int&) const;                    \
  template int TMatrixBase<T>::FindInSortedColumn(int, bool, T) const;                            \
  template int TMatrixBase<T>::Dichotomize(double, NMX_nmxbase::TBool2DArray&) const;             \
  template void TMatrixBase<T>::MeanVec(NMX_nmxbase::TDims, NMX_vector::TVector*) const;          \
  template void TMatrixBase<T>::SortRows(int, bool, int, int, int, int);                          \
  template void TMatrixBase<T>::SortCols(int, bool, int, int, int, int);                          \
  template void TMatrixBase<T>::MirrorColumns();                                                  \
  template void TMatrixBase<T>::MirrorRows();                                                     \
  template void TMatrixBase<T>::ExchangeColumns(int, int);                                        \
  template void TMatrixBase<T>::ExchangeRows(int, int);
NMX_MATRIX_STATS(double)
NMX_MATRIX_STATS(std::int32_t)
#undef NMX_MATRIX_STATS

}  // namespace NMX_matrix
