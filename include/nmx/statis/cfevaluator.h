// TCFEvaluator: judges a two-class classifier from its true classes and its scores, through
// the confusion matrix at a threshold, the rates and scores derived from it, and the ROC curve
// with its area and the thresholds that maximise three of the scores.
#pragma once

#include <cstdint>
#include <string>

#include "nmx/base/types.h"
#include "nmx/config.h"
#include "nmx/platform/component.h"

namespace NMX_matrix {
class TMatrix;
}

namespace NMX_statis {

/// Evaluator of a two-class classifier. It holds the true class values (TrueData) and the
/// estimated scores (EstimData), both addressed 1..NData. The larger of the two true values is
/// the positive class; a score at or above the threshold predicts it.
///
/// The counts are 64-bit, and every sum or product of counts is formed in 64-bit integers or in
/// floating point, so no data size makes them wrap.
///
/// The scores are sorted descending on first use (CalcConfusionMatrix, OptimizeThresholds),
/// the true values carried along, so TrueData and EstimData read in that order afterwards. The
/// sort is a comb sort whose order of tied scores is part of the visible behaviour.
///
/// NaN: a NaN true value makes the data not dichotomous (every method that needs two classes
/// returns its code). A NaN score is never at or above a threshold, so it always predicts the
/// negative class; the sort still ends, but where NaN scores end up, and with them the ROC
/// points and the AUC (which stays in [0, 1]), is unspecified; the threshold sweep is skipped
/// when a NaN is the first score after the sort.
///
/// No method raises for bad data; only an allocation that fails (SetNData, the copies,
/// OptimizeThresholds' work arrays) raises ENMXStatisError ("not enough memory"), leaving the
/// true values and scores as they were.
class NMX_API TCFEvaluator : public NMX_platform::TComponent {
 public:
  /// One true value and one score, both 0; not sorted, not dichotomous, all counts 0.
  explicit TCFEvaluator(NMX_platform::TComponent* AOwner = nullptr);

  std::string ClassName() const override { return "TCFEvaluator"; }

  /// True value number ix (1-based); 0 outside 1..length.
  double GetTrueData(int ix) const noexcept;
  /// Stores true value number ix (ignored outside 1..length) and checks the true values for
  /// two classes again; the sorted state is kept.
  void SetTrueData(int ix, double Value);
  /// Score number ix (1-based); 0 outside 1..length.
  double GetEstimData(int ix) const noexcept;
  /// Stores score number ix (ignored outside 1..length) and clears the sorted state, so the
  /// scores return their first code until the next CalcConfusionMatrix.
  void SetEstimData(int ix, double Value) noexcept;

  /// The common length of both arrays, or -1 when they differ.
  int NData() const noexcept;
  /// For N > 0 sets both lengths to N, keeping the values and appending zeros; other values are
  /// ignored. Neither the sorted state nor the class values are recomputed, so an appended 0
  /// that is a third true value goes unnoticed until the next SetTrueData.
  void SetNData(int N);

  /// The two true values, ascending, as the last check of the true values left them (what
  /// IsDichotomous reports; meaningful while the data are dichotomous).
  double DichoV1() const noexcept { return FDichoV1; }
  double DichoV2() const noexcept { return FDichoV2; }
  /// The threshold of the last confusion matrix.
  double Threshold() const noexcept { return FCFThresh; }

  /// Copies column Col (1-based) of SrcMat into the true values (NData becomes its row count)
  /// and clears the sorted state. Returns 0; -1 for Col outside 1..NrOfColumns (nothing
  /// changes); -2 when the copied values are not dichotomous (they are copied all the same).
  int CopyTrueFromMatrix(int Col, const NMX_matrix::TMatrix& SrcMat);
  /// Copies column Col (1-based) of SrcMat into the scores and clears the sorted state.
  /// Returns 0; -1 for Col outside 1..NrOfColumns (nothing changes).
  int CopyEstFromMatrix(int Col, const NMX_matrix::TMatrix& SrcMat);

  /// Whether the true values hold exactly two distinct values, found by a fresh scan; v1 and
  /// v2 get the first value and the first one differing from it, ascending (both 0 for fewer
  /// than two values, both the value when all are equal). False too when a third value occurs
  /// or either value is NaN. Nothing is stored.
  bool GetActualDichoValues(double& v1, double& v2) const;

  /// Sorts the scores descending with the library's comb sort (first gap Trunc((n - 1)/1.3)),
  /// each true value moving with its score; nothing happens when already sorted. Returns 0;
  /// -1 when the two arrays differ in length (nothing happens).
  int SortEstimated();

  /// The confusion matrix at CFThresh: a score >= CFThresh predicts the positive class, a true
  /// value above the midpoint of the two class values is positive (the midpoint is formed
  /// without overflow, and where it rounds onto the upper value, for neighbouring doubles, or
  /// does not exist, for -inf and +inf, the lower value takes its place). Sorts first if needed
  /// (a visible reordering). Returns 0; -2 when the true values are not dichotomous, else -1
  /// when the lengths differ; on a negative result nothing changes.
  int CalcConfusionMatrix(double CFThresh);

  /// The counts and threshold of the last confusion matrix (full 64-bit counts). Returns 0;
  /// -2 when the true values are not dichotomous, else -1 when not sorted; the outputs are
  /// left untouched on a negative result.
  int GetConfMatValues(std::int64_t& tp, std::int64_t& fp, std::int64_t& tn, std::int64_t& fn,
                       double& Thresh) const;

  /// The ROC curve, its area and the best thresholds. Sorts first if needed. ROCCoords gets
  /// 3 rows: [0] false positive rate, [1] true positive rate, [2] score; one point per run of
  /// equal scores (after the whole run is counted, so tied scores give a diagonal step and the
  /// AUC does not depend on their order), then the closing point (1, 1) with the last score.
  /// BestROC is the index of the first point farthest from the diagonal; AUC comes from the
  /// trapezoid rule over the points, its whole-number numerators summed exactly, so a perfect
  /// classifier has an AUC of exactly 1.
  ///
  /// Then a sweep over at most 111 thresholds t_i = (min - 5 step) + i·step, step =
  /// (max - min)·0.01, while t_i < max + 5 step (both ends kept within the double range; each
  /// point is formed afresh, so a step below half an ulp of the scores cannot stall it), sets
  /// each of ThreshMMC, ThreshAccuracy and ThreshInformedness to the mean of the thresholds of
  /// the latest unbroken run of grid points reaching the best value of MatthewsCorr, Accuracy
  /// and Informedness (a best starting at 0; an output keeps its value while no grid point
  /// reaches 0). No sweep runs, and the three outputs keep their values, when all scores are
  /// equal or their range is not finite (an infinite score, a span beyond the largest double). The
  /// counts and Threshold are left at the last grid point.
  ///
  /// Returns 0; -3 when the lengths differ, else -1 when not dichotomous (outputs untouched);
  /// -2 when a class is absent (only ROCCoords is resized, to 3 x (n + 1)).
  int OptimizeThresholds(NMX_nmxbase::TDouble2DArray& ROCCoords, int& BestROC, double& AUC,
                         double& ThreshMMC, double& ThreshAccuracy, double& ThreshInformedness);

  // The scores of the last confusion matrix. Each returns its first code when the data are not
  // sorted (after SetEstimData or a copy, the counts are stale) and its second code, which
  // overrides, when they are not dichotomous. A ratio whose denominator is 0 counts as 0.

  /// tp/(tp + fn); -1 not sorted, -2 not dichotomous.
  double TpRate() const noexcept;
  /// tp/(tp + fp); -1, -2.
  double Precision() const noexcept;
  /// tn/(tn + fn); -1, -2.
  double NegPredVal() const noexcept;
  /// tp/(tp + fn + fp); -1, -2.
  double ThreatScore() const noexcept;
  /// Symmetric uncertainty 2(H_est + H_true - H_joint)/(H_est + H_true) from the entropies of
  /// the predicted, the true and the joint classes; 0 when both entropies vanish (one class
  /// predicted and present). -1, -2.
  double UncertCoeff() const noexcept;
  /// 2tp/(2tp + fn + fp); -1, -2.
  double F1Score() const noexcept;
  /// tn/(tn + fp); -1, -2.
  double TnRate() const noexcept;
  /// fn/(tp + fn); -1, -2.
  double FnRate() const noexcept;
  /// fp/(tn + fp); -1, -2.
  double FpRate() const noexcept;
  /// (tp + tn)/(tp + tn + fn + fp) (CFAccuracy); -1, -2.
  double Accuracy() const noexcept;
  /// tp/(tp + fn) + tn/(tn + fp) - 1 (CFInformedness); in [-1, 1], so its codes are -2 (not
  /// sorted) and -3 (not dichotomous).
  double Informedness() const noexcept;
  /// Matthews' correlation (CFMatthewsCorr); in [-1, 1], so its codes are -3 (not sorted) and
  /// -2 (not dichotomous).
  double MatthewsCorr() const noexcept;

 private:
  // The code of a score whose counts cannot be used, or 0.
  int StateCode(int NotSorted, int NotDicho) const noexcept;
  // Recomputes FIsDicho, FDichoV1 and FDichoV2 from the true values.
  void UpdateDicho();
  // True values above this bound are positive: the midpoint of the class values, kept inside
  // [FDichoV1, FDichoV2).
  double ClassBound() const noexcept;

  NMX_nmxbase::TDoubleArray FTrueVec;
  NMX_nmxbase::TDoubleArray FEstVec;
  bool FIsSorted = false;
  std::int64_t Ftp = 0;
  std::int64_t Ffp = 0;
  std::int64_t Ftn = 0;
  std::int64_t Ffn = 0;
  double FCFThresh = 0.0;
  bool FIsDicho = false;
  double FDichoV1 = 0.0;
  double FDichoV2 = 0.0;
};

}  // namespace NMX_statis
