// TMemBasedLearner: construction, settings, roles and the column statistics.
#include "nmx/membl/mem_learner.h"

#include <algorithm>
#include <cstdint>

#include "nmx/base/progress.h"
#include "nmx/datatable/datatable.h"
#include "nmx/matrix/matrix.h"

namespace NMX_membl {

namespace {

// Loading the module clears the global abort flag, so that a flag left set by an earlier
// computation does not stop the first one of the learner.
const bool kAbortCleared = [] {
  NMX_nmxbase::AbortMathProc = false;
  return true;
}();

}  // namespace

// The data table is created here and its events are routed to this learner before any other member
// can change it, so every later edit marks the statistics stale.
TMemBasedLearner::TMemBasedLearner(NMX_platform::TComponent* AOwner)
    : NMX_platform::TComponent(AOwner),
      FMeanVarRange(std::make_unique<NMX_matrix::TMatrix>()),
      FModelData(std::make_unique<NMX_datatable::TDataTable>()) {
  // The cast only names kAbortCleared, so the constant counts as used in this translation unit; it
  // does no work of its own.
  static_cast<void>(kAbortCleared);
  RouteModelData();
}

TMemBasedLearner::~TMemBasedLearner() = default;

void TMemBasedLearner::RouteModelData() {
  FModelData->OnChange = [this](NMX_platform::TObject* Sender) { DataTableChanged(Sender); };
  FModelData->OnPercentDone = [this](NMX_platform::TObject* Sender, int Percent) {
    PercDone(Sender, Percent);
  };
}

// A change only marks the statistics stale; Stats recomputes them on its next call, so many edits
// cost one pass.
void TMemBasedLearner::DataTableChanged(NMX_platform::TObject*) {
  FStatsStale = true;
}

void TMemBasedLearner::PercDone(NMX_platform::TObject*, int Percent) {
  if (OnPercentDone) OnPercentDone(this, Percent);
}

// Rebuilt lazily: entries (c, 1..4) hold mean, variance, minimum and maximum of data column c over
// rows 1..Nr.
const NMX_matrix::TMatrix& TMemBasedLearner::Stats() const {
  if (FStatsStale) {
    FStatsStale = false;
    const NMX_matrix::TMatrix& D = FModelData->NumericData();
    const int Nc = FModelData->NrOfColumns(), Nr = FModelData->NrOfRows();
    FMeanVarRange->Resize(Nc, 4);
    for (int c = 1; c <= Nc; ++c) {
      double Mean = 0, Var = 0, Lo = 0, Hi = 0;
      D.MeanVar(c, 1, c, Nr, Mean, Var);
      D.MinMax(c, 1, c, Nr, Lo, Hi);
      FMeanVarRange->SetVal(c, 1, Mean);
      FMeanVarRange->SetVal(c, 2, Var);
      FMeanVarRange->SetVal(c, 3, Lo);
      FMeanVarRange->SetVal(c, 4, Hi);
    }
  }
  return *FMeanVarRange;
}

// Clamped to the row count, then to MBLMaxNeighbours, then raised to at least 1: with 50 rows, 500
// gives 50; an empty table gives 1.
void TMemBasedLearner::SetNumNearestNb(int v) {
  v = std::min(v, FModelData->NrOfRows());
  v = std::min(v, MBLMaxNeighbours);
  FNumNearestNb = std::max(v, 1);
}

// Indices outside 1..NrOfColumns give mblVarIgnore instead of reaching the table.
TMBLVarType TMemBasedLearner::VarType(int ix) const noexcept {
  if (ix < 1 || ix > FModelData->NrOfColumns()) return mblVarIgnore;
  // An attribute beyond the byte of the enumeration is no role at all.
  const std::int32_t A = FModelData->ColAttrib(ix);
  return A >= 0 && A <= 255 ? static_cast<TMBLVarType>(A) : mblVarIgnore;
}

void TMemBasedLearner::SetVarType(int ix, TMBLVarType Value) {
  if (ix >= 1 && ix <= FModelData->NrOfColumns()) FModelData->SetColAttrib(ix, Value);
}

void TMemBasedLearner::SetAllVars(TMBLVarType Value) {
  FModelData->SetColAttributes(Value);
}

// Counts the raw attributes equal to 1, compared directly without going through VarType.
int TMemBasedLearner::CountIndependentVars() const noexcept {
  int n = 0;
  for (int c = 1; c <= FModelData->NrOfColumns(); ++c) n += FModelData->ColAttrib(c) == 1;
  return n;
}

int TMemBasedLearner::CountTargetVars() const noexcept {
  int n = 0;
  for (int c = 1; c <= FModelData->NrOfColumns(); ++c) n += FModelData->ColAttrib(c) == 2;
  return n;
}

}  // namespace NMX_membl
