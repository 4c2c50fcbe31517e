// TCrossValidator: cross validation of a model that the caller builds and applies in two
// callbacks, with the prediction error sum of squares and the two-class confusion counts of
// every response column.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "nmx/base/types.h"
#include "nmx/config.h"
#include "nmx/platform/component.h"

namespace NMX_matrix {
class TMatrix;
}
namespace NMX_vector {
class TVector;
class TIntVector;
}  // namespace NMX_vector

namespace NMX_statis {

/// Asks for a model built from the rows ObjectList (1-based row numbers of XMat and YMat,
/// ascending). The handler sets Success (false when called) to true once the model is built.
using TOnModelCreateRequestEvent =
    std::function<void(NMX_platform::TObject* Sender, int PercentDone,
                       const NMX_nmxbase::TIntArray& ObjectList, bool& Success)>;

/// Asks the current model for one test row: Predictors[k - 1] is column k of the row of XMat.
/// The handler writes the prediction of response column j into Response[j - 1] and its
/// decision threshold into Thresh[j - 1].
using TOnModelApplyRequestEvent = std::function<void(
    NMX_platform::TObject* Sender, int PercentDone, const NMX_nmxbase::TDoubleArray& Predictors,
    NMX_nmxbase::TDoubleArray& Response, NMX_nmxbase::TDoubleArray& Thresh)>;

/// Cross validation of a model the caller provides through two callbacks.
///
/// XMat holds the predictors and YMat the responses, one object per row. `Execute` draws test
/// sets of `SizeTestSet` rows at random (from NMX_platform::Random, so `SetRandSeed` repeats a
/// run), has the caller build a model from all other rows (`OnModelCreateRequest`), has it
/// predict each test row (`OnModelApplyRequest`) and accumulates per response column j the
/// prediction error sum of squares (PRESS) and a confusion matrix, until every row has been
/// predicted exactly once by a model built without it. Once at most `SizeTestSet` rows are
/// left they form the last test set, so n rows and test size s take ⌈n/s⌉ models.
///
/// Classes: a response equal to 1 is positive, any other value negative. A positive object
/// counts as a true positive when its prediction is above the threshold, a negative object as
/// a false positive when its prediction is at or above it; so a prediction exactly at the
/// threshold is wrong for either class.
///
/// The value -1 in the results marks that no valid result is present: after construction, an
/// aborted or failed run and a write of `SizeTestSet`. The derived figures (`RMSEP`, the rates,
/// `MatthewsCorr`) then read -1 too, as they do for a column index outside the results.
///
/// Ownership: the component creates two empty (1 × 1) matrices for XMat and YMat and frees
/// them when it is destroyed, also after they were replaced. A matrix the caller assigns stays
/// the caller's: it is never freed here, and it must stay alive while the component refers to
/// it (or until it is replaced).
class NMX_API TCrossValidator : public NMX_platform::TComponent {
 public:
  /// SizeTestSet 2, not executing, no callbacks, empty matrices of its own, results -1.
  explicit TCrossValidator(NMX_platform::TComponent* AOwner = nullptr);
  ~TCrossValidator() override;

  std::string ClassName() const override { return "TCrossValidator"; }

  // --- data ---------------------------------------------------------------------------------

  /// The predictors, one object per row; nullptr when unassigned.
  NMX_matrix::TMatrix* XMat() const noexcept { return FXMat; }
  /// Refers to Value from now on (nullptr allowed); nothing is copied or freed. A run under
  /// way keeps working on the matrices it started with.
  void SetXMat(NMX_matrix::TMatrix* Value) noexcept { FXMat = Value; }
  /// The responses, one object per row, one response variable per column.
  NMX_matrix::TMatrix* YMat() const noexcept { return FYMat; }
  /// As SetXMat.
  void SetYMat(NMX_matrix::TMatrix* Value) noexcept { FYMat = Value; }

  // --- settings -----------------------------------------------------------------------------

  /// The number of rows per test set.
  int SizeTestSet() const noexcept { return FTestSize; }
  /// Stores max(Value, 1) and marks every result invalid (-1). Raises ENMXStatisError
  /// ("TCrossValidator: SizeTestSet cannot be changed while executing") from inside a run,
  /// whose sums would otherwise continue from the -1 marks.
  void SetSizeTestSet(int Value);

  /// True while `Execute` runs (also inside the callbacks).
  bool IsExecuting() const noexcept { return FIsRunning; }

  // --- results, per response column ix (1-based) --------------------------------------------

  /// √(PRESS[ix] / number of rows of XMat); -1 without a valid result for column ix (no run
  /// finished, ix outside the columns) or without XMat.
  double RMSEP(int ix) const noexcept;
  /// The counts of column ix: -1 without a valid result, 0 for ix outside the columns.
  int TPCnt(int ix) const noexcept;
  int TNCnt(int ix) const noexcept;
  int FPCnt(int ix) const noexcept;
  int FNCnt(int ix) const noexcept;
  /// TP/(TP + FN); 0 without positive objects.
  double TPRate(int ix) const noexcept;
  /// FP/(TN + FP); 1 without negative objects.
  double FPRate(int ix) const noexcept;
  /// TN/(TN + FP); 0 without negative objects.
  double TNRate(int ix) const noexcept;
  /// FN/(TP + FN); 1 without positive objects.
  double FNRate(int ix) const noexcept;
  /// Matthews' correlation of the counts (CFMatthewsCorr).
  ///
  /// The rates and this read -1 when the counts of column ix are not valid (-1) or ix lies
  /// outside the columns; sums are formed in 64 bits.
  double MatthewsCorr(int ix) const noexcept;

  // --- the run ------------------------------------------------------------------------------

  /// Runs the cross validation; true when every row was predicted, false when the run was
  /// aborted, which leaves every result -1. A run is aborted by setting Abort in
  /// `OnCheckAbort` (asked after every prediction and after every failed model) and after n
  /// models in a row that failed to build (n = number of rows), since the rows they return to
  /// the pool would be drawn again without end.
  ///
  /// The run calls the handlers and reads the two matrix objects assigned when it starts; the
  /// arrays Response and Thresh are sized to the columns of YMat once, filled with 0, and handed to
  /// every apply call as the previous call left them (resized back should a handler change
  /// their length). `SizeTestSet` above n div 2 + 1 is lowered to that and keeps it.
  ///
  /// Raises ENMXStatisError, before anything changes, in this order:
  /// "TCrossValidator.Execute: already executing" (called from one of its callbacks),
  /// "TCrossValidator.Execute: data matrix not assigned",
  /// "TCrossValidator.Execute: number of rows of XMat and YMat not equal",
  /// "TCrossValidator: OnModelApplyRequest event is not assigned",
  /// "TCrossValidator: OnModelCreateRequest event is not assigned".
  /// An exception from a callback passes through; IsExecuting is then false and every result
  /// -1.
  bool Execute();

  // --- events -------------------------------------------------------------------------------

  TOnModelApplyRequestEvent OnModelApplyRequest;
  TOnModelCreateRequestEvent OnModelCreateRequest;
  NMX_nmxbase::TOnCheckAbortEvent OnCheckAbort;

 private:
  // Fill the sums and the counts with -1: no valid result.
  void InvalidateResults();
  // The four counts of a response column in 64 bits.
  struct TCounts {
    std::int64_t tp, fp, tn, fn;
  };
  // The counts of column ix; none when ix is outside or the counts are the -1 mark.
  std::optional<TCounts> ValidCounts(int ix) const noexcept;

  int FTestSize = 2;
  std::unique_ptr<NMX_vector::TVector> FPress;
  bool FIsRunning = false;
  std::unique_ptr<NMX_vector::TIntVector> FTPCnt, FFPCnt, FTNCnt, FFNCnt;
  NMX_matrix::TMatrix* FXMat = nullptr;
  NMX_matrix::TMatrix* FYMat = nullptr;
  // The matrices created with the component: owned until it is destroyed, whatever XMat and
  // YMat refer to by then.
  std::unique_ptr<NMX_matrix::TMatrix> FOwnXMat, FOwnYMat;
};

}  // namespace NMX_statis
