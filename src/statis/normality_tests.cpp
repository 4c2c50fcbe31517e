#include "nmx/statis/normality_tests.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <span>

#include "nmx/math1/moments.h"
#include "nmx/math1/sort.h"
#include "statis/tails.h"

namespace NMX_statis {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool HasNaN(std::span<const double> V) {
  return std::any_of(V.begin(), V.end(), [](double x) { return std::isnan(x); });
}

// Φ(x) to full precision on both sides (each side from the tail it is close to).
double NormalCdf(double x) {
  return x < 0.0 ? detail::NormalUpper(-x) : 1.0 - detail::NormalUpper(x);
}

// The distance of the sorted sample S to the standard normal distribution.
double KSDistance(std::span<const double> S) {
  const auto n = static_cast<double>(S.size());
  double D = 0.0;
  for (std::size_t i = 0; i < S.size(); ++i) {
    const double F = NormalCdf(S[i]);
    const double Above = static_cast<double>(i + 1) / n - F;
    const double Below = F - static_cast<double>(i) / n;
    D = std::max({D, std::fabs(Above), std::fabs(Below)});
  }
  return D;
}

}  // namespace

double PerformKSNormalityTest(NMX_nmxbase::TDoubleArray& Data, bool DataSorted) {
  if (HasNaN(Data)) return kNaN;
  if (!DataSorted) NMX_math1::SortArray(std::span<double>(Data), true);
  return KSDistance(Data);
}

double PerformKSNormalityTest(NMX_vector::TVector* Data, bool DataSorted) {
  if (Data == nullptr) return 0.0;
  if (HasNaN(Data->Data())) return kNaN;
  if (!DataSorted) Data->SortElems(true, 0, 0);
  return KSDistance(Data->Data());
}

double PerformLillieforsTest(NMX_nmxbase::TDoubleArray& Data, bool DataSorted) {
  if (HasNaN(Data)) return kNaN;
  // The mean and deviation the vector's Standardize takes: the sum in element order over n,
  // and the sample deviation, 1 for fewer than 3 values.
  const NMX_math1::TMoments M = NMX_math1::CentralMoments(Data);
  const double Mean = M.Sum / static_cast<double>(M.N);
  double Sd = M.N < 3 ? 1.0 : M.SampleStdDev();
  if (!(Sd > 0.0)) Sd = 1.0;
  for (double& x : Data) x = (x - Mean) / Sd;
  return PerformKSNormalityTest(Data, DataSorted);
}

double PerformLillieforsTest(NMX_vector::TVector* Data, bool DataSorted) {
  if (Data == nullptr) return 0.0;
  if (HasNaN(Data->Data())) return kNaN;
  double Mean = 0.0, Sd = 0.0;
  Data->Standardize(Mean, Sd);
  if (!(Sd > 0.0)) Data->MeanCenter();
  return PerformKSNormalityTest(Data, DataSorted);
}

int PerformChi2DistComp(const NMX_nmxbase::TIntArray& Bins1, const NMX_nmxbase::TIntArray& Bins2,
                        double& Chi2, double& Prob, int& DF, std::int64_t& Sum1,
                        std::int64_t& Sum2) {
  Chi2 = Prob = 0.0;
  DF = 0;
  Sum1 = Sum2 = 0;
  for (const auto v : Bins1) Sum1 += v;
  for (const auto v : Bins2) Sum2 += v;
  const auto IsNegative = [](std::int32_t v) { return v < 0; };
  int Code = 0;
  if (Bins1.size() != Bins2.size()) Code = -1;
  if (Bins1.empty() || Bins2.empty()) Code = -2;
  if (Sum1 == 0 || Sum2 == 0) Code = -3;
  if (std::any_of(Bins1.begin(), Bins1.end(), IsNegative) ||
      std::any_of(Bins2.begin(), Bins2.end(), IsNegative))
    Code = -4;
  if (Code != 0) return Code;

  const double S1 = static_cast<double>(Sum1), S2 = static_cast<double>(Sum2);
  const double c1 = std::sqrt(S2 / S1), c2 = std::sqrt(S1 / S2);
  int Groups = 0;
  std::int64_t a = 0, b = 0;
  const auto Close = [&] {
    const double d = static_cast<double>(a) * c1 - static_cast<double>(b) * c2;
    Chi2 += d * d / static_cast<double>(b);
    ++Groups;
    a = b = 0;
  };
  // A group closes only before a bin with a count in Bins2, so every group, the last one
  // included, has b > 0.
  for (std::size_t i = 0; i < Bins1.size(); ++i) {
    a += Bins1[i];
    b += Bins2[i];
    if (b > 5 && i + 1 < Bins1.size() && Bins2[i + 1] != 0) Close();
  }
  if (a + b > 0) Close();
  DF = Groups - 1;
  Prob = DF > 0 ? detail::Chi2Upper(Chi2, DF) : 1.0;
  return 0;
}

}  // namespace NMX_statis
