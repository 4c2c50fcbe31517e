/*
 * Turns a square confusion matrix into one class's one-versus-rest counts tp, fp, tn and fn, and
 * scores such counts by accuracy, Matthews correlation and informedness. ExtractClassifPerformance
 * exists for a 1-based TIntMatrix and for a 0-based nested array, and every score takes the counts
 * in that same order.
 */
#include "nmx/statis/classif_scores.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "nmx/matrix/intmatrix.h"

namespace NMX_statis {

namespace {

// Any denominator of 0 or below yields 0 instead of a division.
double Ratio(std::int64_t Num, std::int64_t Den) {
  return Den > 0 ? static_cast<double>(Num) / static_cast<double>(Den) : 0.0;
}

}  // namespace

double CFAccuracy(std::int64_t tp, std::int64_t fp, std::int64_t tn, std::int64_t fn) {
  return Ratio(tp + tn, tp + fp + tn + fn);
}

double CFMatthewsCorr(std::int64_t tp, std::int64_t fp, std::int64_t tn, std::int64_t fn) {
  const auto D = [](std::int64_t v) { return static_cast<double>(v); };
  const double Root = std::sqrt(D(tp + fp) * D(tp + fn) * D(fp + tn) * D(tn + fn));
  // A zero margin makes the product 0, and the negated test also sends a NaN root to 0.
  if (!(Root > 0.0)) return 0.0;
  return (D(tp) * D(tn) - D(fp) * D(fn)) / Root;
}

double CFInformedness(std::int64_t tp, std::int64_t fp, std::int64_t tn, std::int64_t fn) {
  // Sensitivity plus specificity minus 1; an empty class adds 0, so with no negatives the result
  // is the sensitivity minus 1.
  return Ratio(tp, tp + fn) + Ratio(tn, fp + tn) - 1.0;
}

int ExtractClassifPerformance(int ClassIx, const NMX_matrix::TIntMatrix& ConfMat, std::int64_t& tp,
                              std::int64_t& fp, std::int64_t& tn, std::int64_t& fn) {
  const int n = ConfMat.NrOfColumns();
  // A class index outside 1..n returns -2, checked before the -1 for a non-square matrix.
  if (ClassIx < 1 || ClassIx > n) return -2;
  if (n != ConfMat.NrOfRows()) return -1;
  std::int64_t Total = 0, Col = 0, Row = 0;
  for (int c = 1; c <= n; ++c) {
    for (int r = 1; r <= n; ++r) {
      const std::int64_t v = ConfMat.Elem(c, r);
      Total += v;
      if (c == ClassIx) Col += v;
      if (r == ClassIx) Row += v;
    }
  }
  tp = ConfMat.Elem(ClassIx, ClassIx);
  fp = Col - tp;
  fn = Row - tp;
  // Example: total 10, column ClassIx summing to 4, row ClassIx to 5, diagonal 3 gives tp 3, fp 1,
  // fn 2, tn 4.
  tn = Total - tp - fp - fn;
  return 0;
}

int ExtractClassifPerformance(int ClassIx, const NMX_nmxbase::TInt2DArray& ConfMat,
                              std::int64_t& tp, std::int64_t& fp, std::int64_t& tn,
                              std::int64_t& fn) {
  const std::size_t n = ConfMat.size();
  // Here the class index is 0-based; an empty array fails this check with -2.
  if (ClassIx < 0 || static_cast<std::size_t>(ClassIx) >= n) return -2;
  if (!std::all_of(ConfMat.begin(), ConfMat.end(), [n](const auto& L) { return L.size() == n; }))
    return -1;
  const auto k = static_cast<std::size_t>(ClassIx);
  std::int64_t Total = 0, First = 0, Second = 0;
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      const std::int64_t v = ConfMat[i][j];
      Total += v;
      if (i == k) First += v;
      if (j == k) Second += v;
    }
  }
  tp = ConfMat[k][k];
  fp = First - tp;
  fn = Second - tp;
  tn = Total - tp - fp - fn;
  return 0;
}

}  // namespace NMX_statis
