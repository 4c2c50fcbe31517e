// Bartlett's and Levene's tests of equal variances and the one-way analysis of variance.
#include "nmx/statis/variance_tests.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "nmx/base/constants.h"
#include "nmx/math1/moments.h"
#include "nmx/openarrays/stats.h"
#include "statis/tails.h"

namespace NMX_statis {
namespace {

using Size = std::size_t;

// A logarithm of a variance that is not positive enters Bartlett's statistic as this.
constexpr double kLnOfNoVariance = -9999999.0;

double LnVariance(double V) noexcept {
  return V > 0.0 ? std::log(V) : kLnOfNoVariance;
}

// The values of Data split by the labels of Groups, groups numbered in order of the first
// appearance of their label.
struct TGrouping {
  std::vector<std::vector<double>> Values;
  std::vector<double> All;
};

// Builds the grouping; 0, or -4 (lengths differ, nullptr), -1 (fewer than two groups), -2 (as
// many groups as values or more).
int GroupValues(const NMX_vector::TVector* Data, const NMX_vector::TIntVector* Groups,
                TGrouping& G) {
  if (Data == nullptr || Groups == nullptr || Data->NrOfElem() != Groups->NrOfElem()) return -4;
  std::unordered_map<std::int32_t, Size> Number;
  const auto X = Data->Data();
  const auto L = Groups->Data();
  for (Size i = 0; i < X.size(); ++i) {
    const auto [It, New] = Number.emplace(L[i], G.Values.size());
    if (New) G.Values.emplace_back();
    G.Values[It->second].push_back(X[i]);
  }
  G.All.assign(X.begin(), X.end());
  if (G.Values.size() < 2) return -1;
  if (G.Values.size() >= G.All.size()) return -2;
  return 0;
}

// Between- and within-group sums of squares of the grouped values, from the deviations about
// the group means and the grand mean (raw power sums would cancel every digit on data with a
// large offset), and the total about the grand mean.
struct TSquares {
  double Between = 0.0;
  double Within = 0.0;
  double Total = 0.0;
};

TSquares SumsOfSquares(const TGrouping& G) {
  TSquares S;
  const NMX_math1::TMoments All = NMX_math1::CentralMoments(G.All);
  const double Grand = All.Sum / static_cast<double>(All.N);
  S.Total = All.M2 * std::ldexp(1.0, 2 * All.Exponent);
  for (const auto& Group : G.Values) {
    const NMX_math1::TMoments M = NMX_math1::CentralMoments(Group);
    const double Mean = M.Sum / static_cast<double>(M.N);
    S.Within += M.M2 * std::ldexp(1.0, 2 * M.Exponent);
    S.Between += static_cast<double>(M.N) * (Mean - Grand) * (Mean - Grand);
  }
  return S;
}

// F = MSB/MSW and its upper-tail probability; the zero cases as both tests promise.
double FTestOf(double MSB, double MSW, int Df1, int Df2, double& F) {
  if (MSW != 0.0) {
    F = MSB / MSW;
    return detail::FUpper(F, Df1, Df2);
  }
  if (MSB != 0.0) {
    F = NMX_univconst::uc_MaxReal;
    return 0.0;
  }
  F = 0.0;
  return -3.0;
}

}  // namespace

double BartlettTest(const NMX_nmxbase::TDouble2DArray& Data, const NMX_nmxbase::TIntArray& NumData,
                    double& Chi2) {
  if (Data.size() != NumData.size()) return -1.0;
  for (Size i = 0; i < Data.size(); ++i) {
    if (NumData[i] < 6 || static_cast<Size>(NumData[i]) > Data[i].size()) return -2.0;
  }
  const Size K = Data.size();
  if (K < 2) return -3.0;
  double N = 0.0, SumDfVar = 0.0, SumDfLnVar = 0.0, SumInvDf = 0.0;
  for (Size i = 0; i < K; ++i) {
    double Mean = 0.0, Var = 0.0;
    NMX_openarrays::MeanVarArray(Data[i], 0, NumData[i] - 1, Mean, Var);
    const double Df = NumData[i] - 1.0;
    N += NumData[i];
    SumDfVar += Df * Var;
    SumDfLnVar += Df * LnVariance(Var);
    SumInvDf += 1.0 / Df;
  }
  const double DfW = N - static_cast<double>(K);
  const double Pooled = SumDfVar / DfW;
  Chi2 = (DfW * LnVariance(Pooled) - SumDfLnVar) /
         (1.0 + (SumInvDf - 1.0 / DfW) / (3.0 * (static_cast<double>(K) - 1.0)));
  return detail::Chi2Upper(Chi2, static_cast<int>(K) - 1);
}

double LeveneTest(const NMX_vector::TVector* Data, const NMX_vector::TIntVector* Groups,
                  double& F) {
  TGrouping G;
  if (const int Status = GroupValues(Data, Groups, G); Status != 0) return Status;
  // The absolute deviations from the group means, grouped alike.
  TGrouping Z;
  for (const auto& Group : G.Values) {
    const NMX_math1::TMoments M = NMX_math1::CentralMoments(Group);
    const double Mean = M.Sum / static_cast<double>(M.N);
    auto& Dev = Z.Values.emplace_back();
    for (const double X : Group) Dev.push_back(std::fabs(X - Mean));
    Z.All.insert(Z.All.end(), Dev.begin(), Dev.end());
  }
  const TSquares S = SumsOfSquares(Z);
  const int K = static_cast<int>(G.Values.size()), N = static_cast<int>(G.All.size());
  return FTestOf(S.Between / (K - 1), S.Within / (N - K), K - 1, N - K, F);
}

double Anova1F(const NMX_vector::TVector* Data, const NMX_vector::TIntVector* Groups, double& SSB,
               double& SSW, double& SST, int& DFB, int& DFW, int& DFT, double& F) {
  TGrouping G;
  if (const int Status = GroupValues(Data, Groups, G); Status != 0) return Status;
  const TSquares S = SumsOfSquares(G);
  const int K = static_cast<int>(G.Values.size()), N = static_cast<int>(G.All.size());
  SSB = S.Between;
  SSW = S.Within;
  SST = S.Total;
  DFB = K - 1;
  DFW = N - K;
  DFT = N - 1;
  // From the locals: the outputs may be one variable.
  return FTestOf(S.Between / (K - 1), S.Within / (N - K), K - 1, N - K, F);
}

}  // namespace NMX_statis
