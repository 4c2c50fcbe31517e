#include "nmx/statis/cfevaluator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <span>
#include <utility>
#include <vector>

#include "math1/comb_sort.h"
#include "nmx/base/errors.h"
#include "nmx/matrix/matrix.h"
#include "nmx/openarrays/extremes.h"
#include "nmx/openarrays/monotony.h"
#include "nmx/statis/classif_scores.h"
#include "nmx/statis/errors.h"

namespace NMX_statis {

namespace {

using Size = std::size_t;

double Ratio(std::int64_t Num, std::int64_t Den) {
  return Den > 0 ? static_cast<double>(Num) / static_cast<double>(Den) : 0.0;
}

// The element ix (1-based) of A, or nullptr outside it.
template <class V>
auto* At(V& A, int ix) {
  return ix >= 1 && static_cast<Size>(ix) <= A.size() ? &A[static_cast<Size>(ix) - 1] : nullptr;
}

// A copy of Values; a failed allocation raises the component's "not enough memory".
NMX_nmxbase::TDoubleArray CopyOf(const NMX_platform::TComponent* Owner,
                                 std::span<const double> Values) {
  try {
    return NMX_nmxbase::TDoubleArray(Values.begin(), Values.end());
  } catch (const std::bad_alloc&) {
    NMX_nmxbase::RaiseComponentError<ENMXStatisError>(Owner, NMX_nmxbase::kNoMemory);
  }
}

// -(x/N)·ln(x/N), 0 for x = 0.
double EntropyTerm(std::int64_t x, double N) {
  if (x <= 0) return 0.0;
  const double p = static_cast<double>(x) / N;
  return -p * std::log(p);
}

// The grid of the threshold sweep has 110 steps from min - 5 step to max + 5 step, step being
// a hundredth of the range; one more point allows for a rounded end that stays below the bound.
constexpr int kSweepPoints = 111;

// The mean of the thresholds of the latest unbroken run of grid points that reach the best
// value of one score. The sum is kept a second time scaled by 2^-8: for thresholds near the
// largest double the plain sum overflows, and the scaled one gives the same mean exactly.
class TBestRun {
 public:
  void Add(double Value, double t, double& Out) {
    if (Value > FBest) {
      FBest = Value;
      Out = t;
      FSum = t;
      FScaledSum = t * kScale;
      FCount = 1;
    } else if (Value == FBest) {
      FSum += t;
      FScaledSum += t * kScale;
      ++FCount;
      Out = std::isfinite(FSum) ? FSum / FCount : FScaledSum / FCount / kScale;
    } else {
      FSum = 0.0;
      FScaledSum = 0.0;
      FCount = 0;
    }
  }

 private:
  static constexpr double kScale = 1.0 / 256.0;
  double FBest = 0.0;
  double FSum = 0.0;
  double FScaledSum = 0.0;
  double FCount = 0.0;
};

}  // namespace

TCFEvaluator::TCFEvaluator(NMX_platform::TComponent* AOwner)
    : TComponent(AOwner), FTrueVec(1, 0.0), FEstVec(1, 0.0) {}

double TCFEvaluator::GetTrueData(int ix) const noexcept {
  const double* P = At(FTrueVec, ix);
  return P != nullptr ? *P : 0.0;
}

void TCFEvaluator::SetTrueData(int ix, double Value) {
  if (double* P = At(FTrueVec, ix)) {
    *P = Value;
    UpdateDicho();
  }
}

double TCFEvaluator::GetEstimData(int ix) const noexcept {
  const double* P = At(FEstVec, ix);
  return P != nullptr ? *P : 0.0;
}

void TCFEvaluator::SetEstimData(int ix, double Value) noexcept {
  if (double* P = At(FEstVec, ix)) {
    *P = Value;
    FIsSorted = false;
  }
}

int TCFEvaluator::NData() const noexcept {
  return FTrueVec.size() == FEstVec.size() ? static_cast<int>(FTrueVec.size()) : -1;
}

void TCFEvaluator::SetNData(int N) {
  if (N <= 0) return;
  const auto NewSize = static_cast<Size>(N);
  try {
    // Both reservations first: a failure then leaves both arrays as they were.
    FTrueVec.reserve(NewSize);
    FEstVec.reserve(NewSize);
  } catch (const std::bad_alloc&) {
    NMX_nmxbase::RaiseComponentError<ENMXStatisError>(this, NMX_nmxbase::kNoMemory);
  }
  FTrueVec.resize(NewSize, 0.0);
  FEstVec.resize(NewSize, 0.0);
}

int TCFEvaluator::CopyTrueFromMatrix(int Col, const NMX_matrix::TMatrix& SrcMat) {
  if (Col < 1 || Col > SrcMat.NrOfColumns()) return -1;
  FTrueVec = CopyOf(this, SrcMat.Column(Col));
  FIsSorted = false;
  UpdateDicho();
  return FIsDicho ? 0 : -2;
}

int TCFEvaluator::CopyEstFromMatrix(int Col, const NMX_matrix::TMatrix& SrcMat) {
  if (Col < 1 || Col > SrcMat.NrOfColumns()) return -1;
  FEstVec = CopyOf(this, SrcMat.Column(Col));
  FIsSorted = false;
  return 0;
}

bool TCFEvaluator::GetActualDichoValues(double& v1, double& v2) const {
  v1 = 0.0;
  v2 = 0.0;
  if (FTrueVec.size() < 2) return false;
  v1 = v2 = FTrueVec.front();
  const auto Second = std::find_if(FTrueVec.begin() + 1, FTrueVec.end(),
                                   [First = v1](double x) { return x != First; });
  bool Dicho = Second != FTrueVec.end();
  if (Dicho) {
    v2 = *Second;
    const double First = v1, Other = v2;
    Dicho = std::all_of(Second + 1, FTrueVec.end(),
                        [First, Other](double x) { return x == First || x == Other; });
  }
  if (v1 != v2 && v1 > v2) std::swap(v1, v2);
  return Dicho && !std::isnan(v1) && !std::isnan(v2);
}

void TCFEvaluator::UpdateDicho() {
  FIsDicho = NMX_openarrays::IsDichotomous(FTrueVec, FDichoV1, FDichoV2);
  // IsDichotomous compares with == and !=, so a NaN first or second value passes for a class
  // of its own; two classes need two numbers.
  if (FIsDicho && (std::isnan(FDichoV1) || std::isnan(FDichoV2))) FIsDicho = false;
}

double TCFEvaluator::ClassBound() const noexcept {
  // The halves are added rather than the values, which overflow beyond half the largest
  // double; for two neighbouring doubles the midpoint rounds onto the upper one, and for
  // -inf and +inf it is NaN: the lower value then separates the classes as well.
  const double Mid = FDichoV1 / 2.0 + FDichoV2 / 2.0;
  return Mid < FDichoV2 && Mid >= FDichoV1 ? Mid : FDichoV1;
}

int TCFEvaluator::SortEstimated() {
  if (FTrueVec.size() != FEstVec.size()) return -1;
  if (FIsSorted) return 0;
  const Size N = FEstVec.size();
  if (N > 1) {
    double* Scores = FEstVec.data();
    double* Truths = FTrueVec.data();
    // Comparisons with a NaN are false, so it is never exchanged; each exchange still removes
    // at least one ordered pair of numbers, so the passes end.
    NMX_math1::detail::CombSortAnnounced<double>([Scores](Size I) -> double& { return Scores[I]; },
                                                 N, false, N - 1,
                                                 [Truths](Size I, Size J) {
                                                   std::swap(Truths[I], Truths[J]);
                                                   return true;
                                                 });
  }
  FIsSorted = true;
  return 0;
}

int TCFEvaluator::CalcConfusionMatrix(double CFThresh) {
  if (!FIsDicho) return -2;
  if (FTrueVec.size() != FEstVec.size()) return -1;
  FCFThresh = CFThresh;
  if (!FIsSorted) SortEstimated();
  const double Bound = ClassBound();
  // Counts indexed by 2·(positive) + (predicted positive): tn, fp, fn, tp.
  std::int64_t Counts[4] = {0, 0, 0, 0};
  for (Size i = 0; i < FEstVec.size(); ++i) {
    const int Cell = 2 * static_cast<int>(FTrueVec[i] > Bound) + (FEstVec[i] >= CFThresh ? 1 : 0);
    ++Counts[Cell];
  }
  Ftn = Counts[0];
  Ffp = Counts[1];
  Ffn = Counts[2];
  Ftp = Counts[3];
  return 0;
}

int TCFEvaluator::GetConfMatValues(std::int64_t& tp, std::int64_t& fp, std::int64_t& tn,
                                   std::int64_t& fn, double& Thresh) const {
  if (!FIsDicho) return -2;
  if (!FIsSorted) return -1;
  tp = Ftp;
  fp = Ffp;
  tn = Ftn;
  fn = Ffn;
  Thresh = FCFThresh;
  return 0;
}

int TCFEvaluator::OptimizeThresholds(NMX_nmxbase::TDouble2DArray& ROCCoords, int& BestROC,
                                     double& AUC, double& ThreshMMC, double& ThreshAccuracy,
                                     double& ThreshInformedness) {
  if (!FIsSorted) SortEstimated();
  if (FTrueVec.size() != FEstVec.size()) return -3;
  if (!FIsDicho) return -1;
  const Size N = FEstVec.size();
  std::vector<Size> RunEnd;
  std::vector<std::int64_t> RunTP;
  try {
    ROCCoords.resize(3);
    for (auto& Row : ROCCoords) Row.resize(N + 1);
    RunEnd.reserve(N);
    RunTP.reserve(N);
  } catch (const std::bad_alloc&) {
    NMX_nmxbase::RaiseComponentError<ENMXStatisError>(this, NMX_nmxbase::kNoMemory);
  }
  const double Bound = ClassBound();
  const auto Positive = [this, Bound](Size i) { return FTrueVec[i] > Bound; };
  std::int64_t P = 0;
  for (Size i = 0; i < N; ++i) P += Positive(i) ? 1 : 0;
  const std::int64_t Q = static_cast<std::int64_t>(N) - P;
  if (P == 0 || Q == 0) return -2;
  const double DP = static_cast<double>(P), DQ = static_cast<double>(Q);

  // One step per run of equal scores: the whole run is counted before its point is stored and
  // its trapezoid added, so the curve and its area do not depend on the order of tied scores.
  // The run ends and their true positives serve the sweep below.
  bool Ordered = true;  // descending without NaN, so the scores >= t form a prefix
  std::int64_t TP = 0, FP = 0;
  // The trapezoids ΔFP·(TP + previous TP)/2 in units of 1/(P·Q): their numerators are whole
  // numbers, summed exactly (below 2^32 elements) and divided once, so a perfect classifier
  // has an area of exactly 1 (a sum of rounded 1/Q steps reached 1 + 2^-52 for Q = 9).
  const bool ExactArea = static_cast<std::uint64_t>(N) < (std::uint64_t{1} << 32);
  std::uint64_t Twice = 0;
  double Area = 0.0, Farthest = 0.0;
  int Best = 0;
  Size k = 0;
  for (Size i = 0; i < N;) {
    const std::int64_t PrevTP = TP, PrevFP = FP;
    const double Score = FEstVec[i];
    Size j = i;
    do {
      (Positive(j) ? TP : FP) += 1;
      ++j;
    } while (j < N && FEstVec[j] == Score);
    if (std::isnan(Score) || (j < N && !(FEstVec[j] < Score))) Ordered = false;
    RunEnd.push_back(j);
    RunTP.push_back(TP);
    const double x = static_cast<double>(FP) / DQ, y = static_cast<double>(TP) / DP;
    ROCCoords[0][k] = x;
    ROCCoords[1][k] = y;
    ROCCoords[2][k] = Score;
    ++k;
    const double d = std::fabs(x - y);
    if (d > Farthest) {
      Farthest = d;
      Best = static_cast<int>(k - 1);
    }
    if (ExactArea) {
      Twice += static_cast<std::uint64_t>(FP - PrevFP) * static_cast<std::uint64_t>(TP + PrevTP);
    } else {
      Area += static_cast<double>(FP - PrevFP) * static_cast<double>(TP + PrevTP) / 2.0 / DQ / DP;
    }
    i = j;
  }
  ROCCoords[0][k] = 1.0;
  ROCCoords[1][k] = 1.0;
  ROCCoords[2][k] = FEstVec[N - 1];
  ++k;
  for (auto& Row : ROCCoords) Row.resize(k);
  BestROC = Best;
  if (ExactArea) Area = static_cast<double>(Twice) / 2.0 / DQ / DP;
  AUC = std::min(Area, 1.0);  // beyond 2^53 the rounded quotient may pass 1

  double Min = 0.0, Max = 0.0;
  NMX_openarrays::MinMaxArray(std::span<const double>(FEstVec), Min, Max);
  const double Step = (Max - Min) * 0.01;
  if (!(Max > Min) || !std::isfinite(Step)) return 0;
  // Ends beyond the double range are pulled back to it: a grid starting at -inf would stay
  // there.
  constexpr double kLargest = std::numeric_limits<double>::max();
  const double Lo = std::max(Min - 5.0 * Step, -kLargest);
  const double Hi = std::min(Max + 5.0 * Step, kLargest);
  TBestRun Mcc, Acc, Inf;
  for (int i = 0; i < kSweepPoints; ++i) {
    // Each grid point is formed from the start, not by adding the step to the last one: a step
    // below half an ulp of the thresholds would never move them.
    const double t = Lo + static_cast<double>(i) * Step;
    if (!(t < Hi)) break;
    if (Ordered) {
      // The confusion matrix CalcConfusionMatrix(t) would count, read off the runs: the scores
      // >= t are a prefix ending at a run end.
      const auto Above = static_cast<Size>(
          std::partition_point(FEstVec.begin(), FEstVec.end(), [t](double s) { return s >= t; }) -
          FEstVec.begin());
      const auto Run = std::lower_bound(RunEnd.begin(), RunEnd.end(), Above);
      Ftp = Above == 0 ? 0 : RunTP[static_cast<Size>(Run - RunEnd.begin())];
      Ffp = static_cast<std::int64_t>(Above) - Ftp;
      Ffn = P - Ftp;
      Ftn = Q - Ffp;
      FCFThresh = t;
    } else {
      CalcConfusionMatrix(t);
    }
    Mcc.Add(MatthewsCorr(), t, ThreshMMC);
    Acc.Add(Accuracy(), t, ThreshAccuracy);
    Inf.Add(Informedness(), t, ThreshInformedness);
  }
  return 0;
}

int TCFEvaluator::StateCode(int NotSorted, int NotDicho) const noexcept {
  if (!FIsDicho) return NotDicho;
  return FIsSorted ? 0 : NotSorted;
}

double TCFEvaluator::TpRate() const noexcept {
  if (const int Code = StateCode(-1, -2)) return Code;
  return Ratio(Ftp, Ftp + Ffn);
}

double TCFEvaluator::Precision() const noexcept {
  if (const int Code = StateCode(-1, -2)) return Code;
  return Ratio(Ftp, Ftp + Ffp);
}

double TCFEvaluator::NegPredVal() const noexcept {
  if (const int Code = StateCode(-1, -2)) return Code;
  return Ratio(Ftn, Ftn + Ffn);
}

double TCFEvaluator::ThreatScore() const noexcept {
  if (const int Code = StateCode(-1, -2)) return Code;
  return Ratio(Ftp, Ftp + Ffn + Ffp);
}

double TCFEvaluator::UncertCoeff() const noexcept {
  if (const int Code = StateCode(-1, -2)) return Code;
  const std::int64_t Total = Ftp + Ffp + Ftn + Ffn;
  if (Total <= 0) return 0.0;
  const double N = static_cast<double>(Total);
  const double HEst = EntropyTerm(Ftp + Ffp, N) + EntropyTerm(Ffn + Ftn, N);
  const double HTrue = EntropyTerm(Ftp + Ffn, N) + EntropyTerm(Ffp + Ftn, N);
  const double HJoint =
      EntropyTerm(Ftp, N) + EntropyTerm(Ftn, N) + EntropyTerm(Ffp, N) + EntropyTerm(Ffn, N);
  // A plain quotient where it exists: a guard added to the denominator would keep a perfect
  // classifier of rare positives measurably below 1 (by 4e-11 for 1 positive in 10^6).
  const double Den = HEst + HTrue;
  return Den > 0.0 ? 2.0 * (HEst + HTrue - HJoint) / Den : 0.0;
}

double TCFEvaluator::F1Score() const noexcept {
  if (const int Code = StateCode(-1, -2)) return Code;
  return Ratio(2 * Ftp, 2 * Ftp + Ffn + Ffp);
}

double TCFEvaluator::TnRate() const noexcept {
  if (const int Code = StateCode(-1, -2)) return Code;
  return Ratio(Ftn, Ftn + Ffp);
}

double TCFEvaluator::FnRate() const noexcept {
  if (const int Code = StateCode(-1, -2)) return Code;
  return Ratio(Ffn, Ftp + Ffn);
}

double TCFEvaluator::FpRate() const noexcept {
  if (const int Code = StateCode(-1, -2)) return Code;
  return Ratio(Ffp, Ftn + Ffp);
}

double TCFEvaluator::Accuracy() const noexcept {
  if (const int Code = StateCode(-1, -2)) return Code;
  return CFAccuracy(Ftp, Ffp, Ftn, Ffn);
}

double TCFEvaluator::Informedness() const noexcept {
  if (const int Code = StateCode(-2, -3)) return Code;
  return CFInformedness(Ftp, Ffp, Ftn, Ffn);
}

double TCFEvaluator::MatthewsCorr() const noexcept {
  if (const int Code = StateCode(-3, -2)) return Code;
  return CFMatthewsCorr(Ftp, Ffp, Ftn, Ffn);
}

}  // namespace NMX_statis
