// Chi-square tests of contingency tables, Fisher's exact test, the median test and the
// adjusted Rand index.
#include "nmx/statis/contingency_tests.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "nmx/datatable/datatable.h"
#include "nmx/statis/contingency.h"
#include "statis/tails.h"

namespace NMX_statis {
namespace {

using NMX_nmxbase::TInt2DArray;
using Size = std::size_t;

// Rows and columns of a rectangular table (every row as long as the first), or false.
bool Shape(const TInt2DArray& T, Size& Rows, Size& Cols) {
  Rows = T.size();
  Cols = Rows == 0 ? 0 : T[0].size();
  return std::all_of(T.begin(), T.end(), [Cols](const auto& Row) { return Row.size() == Cols; });
}

double C2(double V) noexcept {
  return V * (V - 1.0) / 2.0;
}

}  // namespace

int Chi2OfContTab(const TInt2DArray& ContTab, double& Chi2, double& Prob) {
  Chi2 = Prob = 0.0;
  Size R = 0, C = 0;
  if (!Shape(ContTab, R, C) || R < 3 || C < 3) return -1;
  const double N = ContTab[R - 1][C - 1];
  for (Size i = 0; i + 1 < R; ++i) {
    for (Size j = 0; j + 1 < C; ++j) {
      const double E = static_cast<double>(ContTab[i][C - 1]) * ContTab[R - 1][j] / N;
      if (!(E > 0.0)) continue;  // a zero margin (or an empty table) expects nothing there
      const double D = ContTab[i][j] - E;
      Chi2 += D * D / E;
    }
  }
  const int Df = static_cast<int>((R - 2) * (C - 2));
  Prob = detail::Chi2Upper(Chi2, Df);
  return 0;
}

int Chi2OfContTabYates(const TInt2DArray& ContTab, double& Chi2, double& Prob) {
  Chi2 = Prob = 0.0;
  Size R = 0, C = 0;
  if (!Shape(ContTab, R, C) || R != 3 || C != 3) return -1;
  const double a = ContTab[0][0], b = ContTab[0][1], c = ContTab[1][0], d = ContTab[1][1];
  const double N = ContTab[2][2];
  const double D =
      static_cast<double>(ContTab[0][2]) * ContTab[1][2] * ContTab[2][0] * ContTab[2][1];
  // The correction shrinks |ad - bc| by N/2 but never past 0: a table that agrees with
  // independence better than the correction must not come out as evidence against it.
  const double Shrunk = std::max(std::fabs(a * d - b * c) - N / 2.0, 0.0);
  Chi2 = N * Shrunk * Shrunk;
  if (D == 0.0) return -2;
  Chi2 /= D;
  Prob = detail::Chi2Upper(Chi2, 1);
  return 0;
}

int FisherExactTest(const TInt2DArray& ContTab, double& PLower, double& PUpper,
                    double& PTwoTailed) {
  PLower = PUpper = PTwoTailed = 0.0;
  Size R = 0, C = 0;
  if (!Shape(ContTab, R, C) || R != 2 || C != 2) return -1;
  const std::int64_t T00 = ContTab[0][0], T01 = ContTab[0][1];
  const std::int64_t T10 = ContTab[1][0], T11 = ContTab[1][1];
  if (T00 < 0 || T01 < 0 || T10 < 0 || T11 < 0) return -3;
  if (T00 + T01 + T10 + T11 > 1000) return -2;
  const std::int64_t M[4] = {T00 + T10, T01 + T11, T00 + T01, T10 + T11};
  const Size Smallest = static_cast<Size>(std::min_element(M, M + 4) - M);  // first of ties
  const std::int64_t H = M[Smallest];
  // The cell that runs along the smallest margin, and the table it makes at each value.
  const std::int64_t Observed = Smallest == 0   ? T00
                                : Smallest == 1 ? T01
                                : Smallest == 2 ? T00
                                                : T10;
  const auto TableAt = [&](std::int64_t i) {
    std::int64_t a = 0, b = 0, c = 0, d = 0;  // T00, T01, T10, T11
    switch (Smallest) {
      case 0:
        a = i, c = M[0] - i, b = M[2] - i, d = M[1] - b;
        break;
      case 1:
        b = i, d = M[1] - i, a = M[2] - i, c = M[0] - a;
        break;
      case 2:
        a = i, b = M[2] - i, c = M[0] - i, d = M[3] - c;
        break;
      default:
        c = i, d = M[3] - i, a = M[0] - i, b = M[2] - a;
        break;
    }
    return TInt2DArray{{static_cast<std::int32_t>(a), static_cast<std::int32_t>(b)},
                       {static_cast<std::int32_t>(c), static_cast<std::int32_t>(d)}};
  };
  std::vector<double> P(static_cast<Size>(H + 1), 0.0);
  for (std::int64_t i = 0; i <= H; ++i) Prob2x2Contingency(TableAt(i), P[static_cast<Size>(i)]);
  const double Po = P[static_cast<Size>(Observed)];
  // Equal probabilities rarely come out with equal bits from sums of logarithms.
  const double Tied = Po * (1.0 + 1e-7);
  for (std::int64_t i = 0; i <= H; ++i) {
    const double Pi = P[static_cast<Size>(i)];
    if (i <= Observed) PLower += Pi;
    if (i >= Observed) PUpper += Pi;
    if (Pi <= Tied) PTwoTailed += Pi;
  }
  return 0;
}

int MedianTest(const NMX_nmxbase::TDoubleArray& X, const NMX_nmxbase::TDoubleArray& Y, double& Chi2,
               double& Prob, double& Chi2Yates, double& ProbYates, double& ProbFisher) {
  Chi2 = Prob = Chi2Yates = ProbYates = 0.0;
  ProbFisher = -1.0;
  if (X.empty() || Y.empty()) return -1;
  const int N1 = static_cast<int>(X.size()), N = static_cast<int>(X.size() + Y.size());
  NMX_datatable::TDataTable T;
  T.Resize(3, N);
  auto& M = T.NumericData();
  for (int r = 1; r <= N; ++r) {
    const bool First = r <= N1;
    M.SetVal(1, r, First ? X[static_cast<Size>(r - 1)] : Y[static_cast<Size>(r - 1 - N1)]);
    M.SetVal(2, r, First ? 1.0 : 2.0);
  }
  double Q1 = 0, Median = 0, Q3 = 0;
  int Used = 0;
  T.QuartilesOfNumCells(1, 0, 1, 0, Q1, Median, Q3, Used);
  for (int r = 1; r <= N; ++r) M.SetVal(3, r, M.GetVal(1, r) > Median ? 1.0 : 2.0);
  T.SetMScaleType(2, NMX_datatable::stOrdinal);
  T.SetMScaleType(3, NMX_datatable::stOrdinal);
  TInt2DArray Tab;
  T.CreateContingencyTable(2, 3, 0, 0, Tab);
  Chi2OfContTab(Tab, Chi2, Prob);
  int Result = 0;
  if (Chi2OfContTabYates(Tab, Chi2Yates, ProbYates) != 0) {
    Chi2Yates = ProbYates = 0.0;
    Result = -2;
  }
  // Without its margins the table goes to Fisher's test.
  if (Tab.size() == 3 && Tab[0].size() == 3) {
    const TInt2DArray Inner = {{Tab[0][0], Tab[0][1]}, {Tab[1][0], Tab[1][1]}};
    double Lower = 0, Upper = 0, TwoTailed = 0;
    if (FisherExactTest(Inner, Lower, Upper, TwoTailed) == 0) ProbFisher = TwoTailed;
  }
  return Result;
}

double AdjustedRandIx(const TInt2DArray& ContTab) {
  Size R = 0, C = 0;
  if (!Shape(ContTab, R, C) || R < 2 || C < 2) return std::nan("");
  const double Pairs = C2(ContTab[R - 1][C - 1]);
  if (Pairs == 0.0) return 1.0;  // one object or none: nothing to disagree on
  double A = 0.0, B1 = 0.0, B2 = 0.0;
  for (Size i = 0; i + 1 < R; ++i) {
    for (Size j = 0; j + 1 < C; ++j) A += C2(ContTab[i][j]);
  }
  for (Size j = 0; j + 1 < C; ++j) B1 += C2(ContTab[R - 1][j]);
  for (Size i = 0; i + 1 < R; ++i) B2 += C2(ContTab[i][C - 1]);
  const double E = B1 * B2 / Pairs;
  const double Den = (B1 + B2) / 2.0 - E;
  return Den == 0.0 ? 1.0 : (A - E) / Den;
}

}  // namespace NMX_statis
