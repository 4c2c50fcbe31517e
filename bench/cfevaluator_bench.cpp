// TCFEvaluator::OptimizeThresholds (comb sort of the scores with their classes, the ROC curve
// and its area, the threshold sweep) on 10^6 scores against the usual way of drawing the curve:
// std::sort of (score, class) pairs descending and one pass over the runs of equal scores for
// the points and the area. Random scores, and scores of 100 distinct values (many ties); random
// classes. The evaluator is refilled outside the timed region of each iteration.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "nmx/matrix/matrix.h"
#include "nmx/platform/random.h"
#include "nmx/statis/cfevaluator.h"
#include "support/ratio_main.h"

namespace {

constexpr int kSize = 1000000;

// Column 1 the classes (0 or 1), column 2 the scores: random, or Ties = 100 distinct values.
const NMX_matrix::TMatrix& Data(bool Ties) {
  static NMX_matrix::TMatrix Cache[2] = {NMX_matrix::TMatrix(nullptr),
                                         NMX_matrix::TMatrix(nullptr)};
  NMX_matrix::TMatrix& M = Cache[Ties ? 1 : 0];
  if (M.NrOfRows() != kSize) {
    NMX_platform::SetRandSeed(Ties ? 20261214 : 20261213);
    M.Resize(2, kSize);
    for (int r = 1; r <= kSize; ++r) {
      M.SetVal(1, r, static_cast<double>(NMX_platform::Random(2)));
      M.SetVal(
          2, r,
          Ties ? static_cast<double>(NMX_platform::Random(100)) / 100.0 : NMX_platform::Random());
    }
  }
  return M;
}

void BM_OptimizeThresholds(benchmark::State& State) {
  const NMX_matrix::TMatrix& M = Data(State.range(0) != 0);
  NMX_statis::TCFEvaluator E;
  NMX_nmxbase::TDouble2DArray ROC;
  int Best = 0;
  double AUC = 0, Mcc = 0, Acc = 0, Inf = 0;
  for (auto _ : State) {
    State.PauseTiming();
    E.CopyTrueFromMatrix(1, M);
    E.CopyEstFromMatrix(2, M);
    State.ResumeTiming();
    if (E.OptimizeThresholds(ROC, Best, AUC, Mcc, Acc, Inf) != 0) {
      State.SkipWithError("OptimizeThresholds failed");
    }
    benchmark::DoNotOptimize(AUC);
  }
}

void BM_StdSortRoc(benchmark::State& State) {
  const NMX_matrix::TMatrix& M = Data(State.range(0) != 0);
  std::vector<std::pair<double, double>> Pairs(kSize);
  NMX_nmxbase::TDouble2DArray ROC(3);
  double AUC = 0;
  for (auto _ : State) {
    State.PauseTiming();
    for (int r = 1; r <= kSize; ++r)
      Pairs[static_cast<std::size_t>(r) - 1] = {M.Elem(2, r), M.Elem(1, r)};
    State.ResumeTiming();
    std::sort(Pairs.begin(), Pairs.end(),
              [](const auto& A, const auto& B) { return A.first > B.first; });
    std::int64_t P = 0;
    for (const auto& Pr : Pairs) P += Pr.second > 0.5 ? 1 : 0;
    const double DP = static_cast<double>(P), DQ = static_cast<double>(kSize - P);
    for (auto& Row : ROC) Row.clear();
    std::int64_t TP = 0, FP = 0;
    AUC = 0;
    for (std::size_t i = 0; i < Pairs.size();) {
      const std::int64_t PrevTP = TP, PrevFP = FP;
      const double Score = Pairs[i].first;
      for (; i < Pairs.size() && Pairs[i].first == Score; ++i) (Pairs[i].second > 0.5 ? TP : FP)++;
      ROC[0].push_back(static_cast<double>(FP) / DQ);
      ROC[1].push_back(static_cast<double>(TP) / DP);
      ROC[2].push_back(Score);
      AUC += static_cast<double>(FP - PrevFP) * static_cast<double>(TP + PrevTP) / 2.0 / DQ / DP;
    }
    benchmark::DoNotOptimize(AUC);
  }
}

BENCHMARK(BM_OptimizeThresholds)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSortRoc)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return nmx_bench::RunWithRatios(argc, argv,
                                  {{"OptimizeThresholds/std::sort ROC, random scores",
                                    "BM_OptimizeThresholds/0", "BM_StdSortRoc/0"},
                                   {"OptimizeThresholds/std::sort ROC, 100 distinct scores",
                                    "BM_OptimizeThresholds/1", "BM_StdSortRoc/1"}});
}
