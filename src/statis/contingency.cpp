#include "nmx/statis/contingency.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "nmx/base/constants.h"

namespace NMX_statis {
namespace {

using NMX_nmxbase::TInt2DArray;

// Rectangular with at least one entry.
bool IsRectangular(const TInt2DArray& T) {
  if (T.empty() || T[0].empty()) return false;
  return std::all_of(T.begin(), T.end(),
                     [&](const auto& Col) { return Col.size() == T[0].size(); });
}

// Goodman and Kruskal's lambda of a table with margins, predicting the second index from the
// first, or the first from the second when PredictFirst: (Σ over the predictor's categories of
// their largest count - the largest margin of the predicted index) / (N - that margin).
double LambdaOf(const TInt2DArray& T, bool PredictFirst) {
  const std::size_t R = T.size() - 1, C = T[0].size() - 1;
  const std::size_t Lines = PredictFirst ? C : R;
  const std::size_t Cells = PredictFirst ? R : C;
  auto At = [&](std::size_t Line, std::size_t Cell) {
    return static_cast<std::int64_t>(PredictFirst ? T[Cell][Line] : T[Line][Cell]);
  };
  std::int64_t SumOfMax = 0;
  for (std::size_t L = 0; L < Lines; ++L) {
    std::int64_t Max = At(L, 0);
    for (std::size_t c = 1; c < Cells; ++c) Max = std::max(Max, At(L, c));
    SumOfMax += Max;
  }
  std::int64_t MaxMargin = At(Lines, 0);
  for (std::size_t c = 1; c < Cells; ++c) MaxMargin = std::max(MaxMargin, At(Lines, c));
  const std::int64_t N = At(Lines, Cells);
  // One category holding every observation leaves nothing to predict: 0/0.
  if (N == MaxMargin) return std::numeric_limits<double>::quiet_NaN();
  return static_cast<double>(SumOfMax - MaxMargin) / static_cast<double>(N - MaxMargin);
}

}  // namespace

int Prob2x2Contingency(const TInt2DArray& ContTab, double& Prob) {
  Prob = 0.0;
  if (ContTab.size() != 2 || ContTab[0].size() != 2 || ContTab[1].size() != 2) return -1;
  const std::int32_t t11 = ContTab[0][0], t21 = ContTab[1][0];
  const std::int32_t t12 = ContTab[0][1], t22 = ContTab[1][1];
  if (t11 < 0 || t21 < 0 || t12 < 0 || t22 < 0) return -3;
  const std::int64_t N = std::int64_t{t11} + t21 + t12 + t22;
  if (N > 1000) return -2;
  // Every index below is at most N <= 1000, inside the table of ln n!.
  const auto lnF = [](std::int64_t n) {
    return NMX_univconst::uc_LnFactorial[static_cast<std::size_t>(n)];
  };
  Prob = std::exp(lnF(t11 + t21) + lnF(t12 + t22) + lnF(t11 + t12) + lnF(t21 + t22) - lnF(t11) -
                  lnF(t21) - lnF(t12) - lnF(t22) - lnF(N));
  return 0;
}

int Lambda(const TInt2DArray& ContTab, double& LambdaR, double& LambdaC) {
  LambdaR = 0.0;
  LambdaC = 0.0;
  if (!IsRectangular(ContTab) || ContTab.size() < 2 || ContTab[0].size() < 2) return -1;
  const std::size_t R = ContTab.size() - 1, C = ContTab[0].size() - 1;
  // The margins must add up, and the corner must hold their total.
  std::int64_t Total = 0;
  for (std::size_t i = 0; i < R; ++i) {
    std::int64_t Sum = 0;
    for (std::size_t j = 0; j < C; ++j) Sum += ContTab[i][j];
    if (Sum != ContTab[i][C]) return -1;
    Total += Sum;
  }
  for (std::size_t j = 0; j < C; ++j) {
    std::int64_t Sum = 0;
    for (std::size_t i = 0; i < R; ++i) Sum += ContTab[i][j];
    if (Sum != ContTab[R][j]) return -1;
  }
  if (Total != ContTab[R][C]) return -1;
  LambdaR = LambdaOf(ContTab, false);
  LambdaC = LambdaOf(ContTab, true);
  return 0;
}

}  // namespace NMX_statis
