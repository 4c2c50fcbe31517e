#include "nmx/statis/crossvalidator.h"

#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <utility>

#include "math1/elem.h"
#include "nmx/base/bitfld.h"
#include "nmx/matrix/matrix.h"
#include "nmx/platform/random.h"
#include "nmx/statis/classif_scores.h"
#include "nmx/statis/errors.h"
#include "nmx/vector/intvector.h"
#include "nmx/vector/vector.h"

namespace NMX_statis {

using NMX_dstruct::TBitFld;
using NMX_matrix::TMatrix;
using NMX_vector::TIntVector;
using NMX_vector::TVector;

namespace {

// Round(100·Done/n), halves to even. 100·Done is exact and the quotient correctly rounded: a
// true half k + 1/2 is representable and comes out exact, and any other quotient lies at least
// 1/(2n) >= 2^-32 away from a half, far beyond the rounding error of a value <= 100.
int PercentDone(int Done, int n) {
  return NMX_math1::detail::RoundToInt32(100.0 * Done / n);
}

std::size_t Ix(int i) {
  return static_cast<std::size_t>(i);
}

// Num/Den, or Empty when the denominator is 0 (no object of that class).
double Ratio(std::int64_t Num, std::int64_t Den, double Empty) {
  return Den == 0 ? Empty : static_cast<double>(Num) / static_cast<double>(Den);
}

}  // namespace

TCrossValidator::TCrossValidator(NMX_platform::TComponent* AOwner)
    : TComponent(AOwner),
      FPress(std::make_unique<TVector>(nullptr)),
      FTPCnt(std::make_unique<TIntVector>(nullptr)),
      FFPCnt(std::make_unique<TIntVector>(nullptr)),
      FTNCnt(std::make_unique<TIntVector>(nullptr)),
      FFNCnt(std::make_unique<TIntVector>(nullptr)),
      FOwnXMat(std::make_unique<TMatrix>(nullptr)),
      FOwnYMat(std::make_unique<TMatrix>(nullptr)) {
  FXMat = FOwnXMat.get();
  FYMat = FOwnYMat.get();
  InvalidateResults();
}

TCrossValidator::~TCrossValidator() = default;

void TCrossValidator::InvalidateResults() {
  FPress->Fill(-1.0);
  FTPCnt->Fill(-1);
  FFPCnt->Fill(-1);
  FTNCnt->Fill(-1);
  FFNCnt->Fill(-1);
}

void TCrossValidator::SetSizeTestSet(int Value) {
  if (FIsRunning) {
    throw ENMXStatisError("TCrossValidator: SizeTestSet cannot be changed while executing");
  }
  FTestSize = Value < 1 ? 1 : Value;
  InvalidateResults();
}

// --- results -----------------------------------------------------------------------------------

double TCrossValidator::RMSEP(int ix) const noexcept {
  if (FXMat == nullptr || FXMat->NrOfRows() < 1) return -1.0;
  if (ix < 1 || ix > FPress->NrOfElem()) return -1.0;
  const double Press = FPress->GetVal(ix);
  // A sum of squares is never negative: below 0 is the -1 mark (NaN passes through as NaN).
  if (Press < 0.0) return -1.0;
  return std::sqrt(Press / FXMat->NrOfRows());
}

int TCrossValidator::TPCnt(int ix) const noexcept {
  return FTPCnt->GetVal(ix);
}
int TCrossValidator::TNCnt(int ix) const noexcept {
  return FTNCnt->GetVal(ix);
}
int TCrossValidator::FPCnt(int ix) const noexcept {
  return FFPCnt->GetVal(ix);
}
int TCrossValidator::FNCnt(int ix) const noexcept {
  return FFNCnt->GetVal(ix);
}

std::optional<TCrossValidator::TCounts> TCrossValidator::ValidCounts(int ix) const noexcept {
  if (ix < 1 || ix > FTPCnt->NrOfElem()) return std::nullopt;
  const TCounts C{FTPCnt->GetVal(ix), FFPCnt->GetVal(ix), FTNCnt->GetVal(ix), FFNCnt->GetVal(ix)};
  if (C.tp < 0 || C.fp < 0 || C.tn < 0 || C.fn < 0) return std::nullopt;
  return C;
}

double TCrossValidator::TPRate(int ix) const noexcept {
  const auto C = ValidCounts(ix);
  return C ? Ratio(C->tp, C->tp + C->fn, 0.0) : -1.0;
}

double TCrossValidator::FPRate(int ix) const noexcept {
  const auto C = ValidCounts(ix);
  return C ? Ratio(C->fp, C->tn + C->fp, 1.0) : -1.0;
}

double TCrossValidator::TNRate(int ix) const noexcept {
  const auto C = ValidCounts(ix);
  return C ? Ratio(C->tn, C->tn + C->fp, 0.0) : -1.0;
}

double TCrossValidator::FNRate(int ix) const noexcept {
  const auto C = ValidCounts(ix);
  return C ? Ratio(C->fn, C->tp + C->fn, 1.0) : -1.0;
}

double TCrossValidator::MatthewsCorr(int ix) const noexcept {
  const auto C = ValidCounts(ix);
  return C ? CFMatthewsCorr(C->tp, C->fp, C->tn, C->fn) : -1.0;
}

// --- the run -----------------------------------------------------------------------------------

bool TCrossValidator::Execute() {
  if (FIsRunning) throw ENMXStatisError("TCrossValidator.Execute: already executing");
  if (FXMat == nullptr || FYMat == nullptr) {
    throw ENMXStatisError("TCrossValidator.Execute: data matrix not assigned");
  }
  if (FXMat->NrOfRows() != FYMat->NrOfRows()) {
    throw ENMXStatisError("TCrossValidator.Execute: number of rows of XMat and YMat not equal");
  }
  if (!OnModelApplyRequest) {
    throw ENMXStatisError("TCrossValidator: OnModelApplyRequest event is not assigned");
  }
  if (!OnModelCreateRequest) {
    throw ENMXStatisError("TCrossValidator: OnModelCreateRequest event is not assigned");
  }

  // The run holds its own copies of the handlers, so a handler may reassign the events
  // (itself included) without destroying the function that is executing.
  const TOnModelCreateRequestEvent CreateModel = OnModelCreateRequest;
  const TOnModelApplyRequestEvent ApplyModel = OnModelApplyRequest;
  const NMX_nmxbase::TOnCheckAbortEvent CheckAbort = OnCheckAbort;
  const TMatrix& X = *FXMat;
  const TMatrix& Y = *FYMat;
  const int n = X.NrOfRows();
  const int nx = X.NrOfColumns();
  const int m = Y.NrOfColumns();
  if (FTestSize > n / 2 + 1) FTestSize = n / 2 + 1;

  // Whatever way the run ends, it is no longer under way; unless it completed, the results
  // are marked invalid (an abort, or an exception from a callback or an allocation).
  struct TRunGuard {
    TCrossValidator& V;
    bool Completed = false;
    ~TRunGuard() {
      V.FIsRunning = false;
      if (!Completed) V.InvalidateResults();
    }
  } Guard{*this};

  TBitFld Used, Test;
  Used.SetSize(n);
  Test.SetSize(n);
  NMX_nmxbase::TDoubleArray Predictors(Ix(nx)), Response(Ix(m)), Thresh(Ix(m));
  NMX_nmxbase::TIntArray TestRows, TrainRows;
  TestRows.reserve(Ix(FTestSize));
  TrainRows.reserve(Ix(n));
  TVector& Press = *FPress;
  TIntVector &TP = *FTPCnt, &FP = *FFPCnt, &TN = *FTNCnt, &FN = *FFNCnt;
  Press.Resize(m);
  for (TIntVector* V : {&TP, &FP, &TN, &FN}) V->Resize(m);
  Press.Fill(0.0);
  for (TIntVector* V : {&TP, &FP, &TN, &FN}) V->Fill(0);

  int NrUsed = 0;
  int Done = 0;
  int FailuresInRow = 0;
  bool Abort = false;
  FIsRunning = true;
  do {
    Test.Clear();
    if (n - NrUsed <= FTestSize) {
      for (int p = 1; p <= n; ++p) {
        if (!Used.GetBit(p)) Test.SetBit(p, true);
      }
      for (int p = 1; p <= n; ++p) Used.SetBit(p, true);
    } else {
      for (int k = 0; k < FTestSize; ++k) {
        int p = NMX_platform::Random(n) + 1;
        while (Used.GetBit(p)) p = p == n ? 1 : p + 1;
        Used.SetBit(p, true);
        Test.SetBit(p, true);
      }
    }
    TestRows.clear();
    TrainRows.clear();
    for (int p = 1; p <= n; ++p) (Test.GetBit(p) ? TestRows : TrainRows).push_back(p);

    bool Success = false;
    CreateModel(this, PercentDone(Done, n), TrainRows, Success);
    if (Success) {
      FailuresInRow = 0;
      NrUsed += static_cast<int>(TestRows.size());
      for (const int p : TestRows) {
        if (Abort) break;
        ++Done;
        for (int k = 1; k <= nx; ++k) Predictors[Ix(k - 1)] = X.GetVal(k, p);
        ApplyModel(this, PercentDone(Done, n), Predictors, Response, Thresh);
        Response.resize(Ix(m));
        Thresh.resize(Ix(m));
        for (int j = 1; j <= m; ++j) {
          const double y = Y.GetVal(j, p);
          const double e = Response[Ix(j - 1)];
          const double t = Thresh[Ix(j - 1)];
          const double d = e - y;
          Press.SetVal(j, Press.GetVal(j) + d * d);
          // Each count grows at most once per prediction, so it stays <= n: no overflow.
          if (y == 1.0) {
            TIntVector& Cnt = e > t ? TP : FN;
            Cnt.SetVal(j, Cnt.GetVal(j) + 1);
          } else {
            TIntVector& Cnt = e >= t ? FP : TN;
            Cnt.SetVal(j, Cnt.GetVal(j) + 1);
          }
        }
        if (CheckAbort) CheckAbort(this, Abort);
      }
    } else {
      // The drawn rows go back to the pool; n failures in a row end the run, since the last
      // test set (the rest taken whole) would be drawn again and again.
      Used.CombineWith(Test, NMX_nmxbase::loAndNot);
      ++FailuresInRow;
      if (CheckAbort) CheckAbort(this, Abort);
      if (FailuresInRow >= n) Abort = true;
    }
  } while (!Abort && NrUsed < n);

  Guard.Completed = !Abort;
  return !Abort;
}

}  // namespace NMX_statis
