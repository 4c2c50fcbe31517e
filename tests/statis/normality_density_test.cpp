// Kolmogorov-Smirnov and Lilliefors distances, the chi-square comparison of binned
// distributions, and the adaptive kernel density.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "nmx/statis/density.h"
#include "nmx/statis/normality_tests.h"

namespace {

using NMX_nmxbase::TDoubleArray;
using NMX_nmxbase::TIntArray;
using namespace NMX_statis;

// Rscript -e 'x <- c(...); print(ks.test(x, "pnorm")$statistic, digits=17);
//   print(ks.test((x - mean(x))/sd(x), "pnorm")$statistic, digits=17)'
const TDoubleArray kSample{0.61, -1.2, 0.33, 2.1, -0.45, 0.05, 1.3, -0.8, 0.9, -0.1, 0.4, 1.7};
constexpr double kKS = 0.21263335227398678, kLilliefors = 0.084676398478424023;

TEST(NormalityTests, DistancesAgainstRAndInPlaceEffects) {
  TDoubleArray A = kSample;
  EXPECT_NEAR(PerformKSNormalityTest(A, false), kKS, 1e-15);
  EXPECT_TRUE(std::is_sorted(A.begin(), A.end()));

  A = kSample;
  EXPECT_NEAR(PerformLillieforsTest(A, false), kLilliefors, 1e-15);
  // Sorted and standardised in place.
  EXPECT_TRUE(std::is_sorted(A.begin(), A.end()));
  double Sum = 0, SS = 0;
  for (const double x : A) Sum += x;
  for (const double x : A) SS += x * x;
  EXPECT_NEAR(Sum, 0.0, 1e-14);
  EXPECT_NEAR(SS, 11.0, 1e-13);

  // The vector overloads agree.
  NMX_vector::TVector V(nullptr);
  V.Resize(static_cast<int>(kSample.size()));
  V.CopyFrom(kSample, 0, 0, 1);
  EXPECT_NEAR(PerformLillieforsTest(&V, false), kLilliefors, 1e-15);
  EXPECT_NEAR(V.Elem(1), A[0], 1e-15);
  V.CopyFrom(kSample, 0, 0, 1);
  EXPECT_NEAR(PerformKSNormalityTest(&V, false), kKS, 1e-15);

  // Already sorted data is taken as it stands.
  TDoubleArray Unsorted{2.0, -2.0};
  // Taken in the order given, 2 before -2: D = Φ(2) (pnorm(2) = 0.97724986805182079).
  EXPECT_NEAR(PerformKSNormalityTest(Unsorted, true), 0.97724986805182079, 1e-15);
  EXPECT_EQ(Unsorted[0], 2.0);
}

TEST(NormalityTests, EdgeCases) {
  TDoubleArray Empty;
  EXPECT_EQ(PerformKSNormalityTest(Empty, false), 0.0);
  EXPECT_EQ(PerformKSNormalityTest(static_cast<NMX_vector::TVector*>(nullptr), false), 0.0);
  // Constant data are only centred: every value at 0, D = 1/2.
  TDoubleArray Const(5, 7.0);
  EXPECT_DOUBLE_EQ(PerformLillieforsTest(Const, false), 0.5);
  NMX_vector::TVector V(nullptr);
  V.Resize(5);
  for (int i = 1; i <= 5; ++i) V.SetVal(i, 7.0);
  EXPECT_DOUBLE_EQ(PerformLillieforsTest(&V, false), 0.5);
  TDoubleArray WithNaN{1.0, NAN, -1.0};
  EXPECT_TRUE(std::isnan(PerformLillieforsTest(WithNaN, false)));
  EXPECT_EQ(WithNaN[0], 1.0);
}

TEST(Chi2DistComp, GroupsScalingAndCodes) {
  // Groups (11, 15), (12, 14), (9, 7), (6, 4) with c1 = √(40/38), c2 = √(38/40):
  // /usr/bin/python3: sum((a*c1 - b*c2)**2/b) = 2.9724310776942344, scipy chi2.sf(., 3) =
  // 0.39589532218663204
  double Chi2 = 0, Prob = 0;
  int DF = 0;
  std::int64_t S1 = 0, S2 = 0;
  ASSERT_EQ(PerformChi2DistComp({3, 8, 12, 9, 4, 2}, {5, 10, 14, 7, 3, 1}, Chi2, Prob, DF, S1, S2),
            0);
  EXPECT_EQ(DF, 3);
  EXPECT_EQ(S1, 38);
  EXPECT_EQ(S2, 40);
  EXPECT_NEAR(Chi2, 2.9724310776942344, 1e-14);
  EXPECT_NEAR(Prob, 0.39589532218663204, 1e-13);

  // One group: no degree of freedom.
  ASSERT_EQ(PerformChi2DistComp({1, 2}, {2, 1}, Chi2, Prob, DF, S1, S2), 0);
  EXPECT_EQ(DF, 0);
  EXPECT_EQ(Prob, 1.0);

  // Totals beyond 32 bits.
  ASSERT_EQ(PerformChi2DistComp({2000000000, 2000000000}, {2000000000, 2000000000}, Chi2, Prob, DF,
                                S1, S2),
            0);
  EXPECT_EQ(S1, 4000000000LL);
  EXPECT_EQ(Chi2, 0.0);

  struct Bad {
    TIntArray B1, B2;
    int Code;
  };
  const Bad Cases[] = {
      {{1, 2}, {1, 2, 3}, -1}, {{}, {}, -3}, {{0, 0}, {1, 2}, -3}, {{1, -2, 5}, {1, 2, 3}, -4}};
  for (const Bad& C : Cases) {
    SCOPED_TRACE(C.Code);
    Chi2 = Prob = 9;
    EXPECT_EQ(PerformChi2DistComp(C.B1, C.B2, Chi2, Prob, DF, S1, S2), C.Code);
    EXPECT_EQ(Chi2 + Prob, 0.0);
  }
}

// The widths by the literal walk: down from x_k over the values within Window, adding each gap
// to the next lower value, and likewise upwards.
std::vector<double> WalkWidths(const std::vector<double>& X, double Window) {
  const auto n = static_cast<int>(X.size());
  std::vector<double> W;
  for (int k = 0; k < n; ++k) {
    double Sum = 0;
    int Count = 0;
    for (int j = k; j >= 1 && std::fabs(X[j] - X[k]) < Window; --j, ++Count) Sum += X[j] - X[j - 1];
    for (int j = k; j <= n - 2 && std::fabs(X[j] - X[k]) < Window; ++j, ++Count)
      Sum += X[j + 1] - X[j];
    W.push_back(Count == 0 ? Window : (Sum > 0 ? Sum : Window) / Count);
  }
  return W;
}

TEST(EstimateProbDensity, AdaptiveWidthsAndGrid) {
  const std::vector<double> Raw{3.1, 0.2, 0.25, 0.4, 5.0, 0.3, 2.2, 0.3, 9.0, 3.0};
  NMX_vector::TVector Data(nullptr), Dens(nullptr);
  Data.Resize(static_cast<int>(Raw.size()));
  Data.CopyFrom(Raw, 0, 0, 1);
  int IxMin = 0, IxMax = 0;
  std::vector<int> Percents;
  const auto Feedback = [&](NMX_platform::TObject*, int p) { Percents.push_back(p); };
  ASSERT_EQ(EstimateProbDensity(&Data, Dens, -20.0, 30.0, 1.5, 1.0, 500, IxMin, IxMax, Feedback), 0);

  std::vector<double> X(Raw);
  std::sort(X.begin(), X.end());
  for (int i = 1; i <= Data.NrOfElem(); ++i)
    EXPECT_EQ(Data.Elem(i), X[static_cast<std::size_t>(i - 1)]);
  const auto W = WalkWidths(X, 1.0);
  ASSERT_EQ(Dens.NrOfElem(), 501);
  for (int i = 0; i <= 500; i += 25) {
    SCOPED_TRACE(i);
    const double u = -20.0 + i * 0.1;
    double Sum = 0;
    for (std::size_t k = 0; k < X.size(); ++k) {
      const double h = 1.5 * W[k];
      Sum += std::exp(-std::pow((u - X[k]) / h, 2) / 2) / h;
    }
    EXPECT_NEAR(Dens.Elem(i + 1), Sum / (10 * std::sqrt(2 * M_PI)), 1e-13);
  }
  // The cluster near 0.3 holds the maximum; the integral over the wide range is about 1.
  EXPECT_NEAR(-20.0 + (IxMax - 1) * 0.1, 0.3, 0.15);
  double Integral = 0;
  for (int i = 1; i <= 501; ++i) Integral += Dens.Elem(i) * 0.1;
  EXPECT_NEAR(Integral, 1.0, 1e-3);
  EXPECT_EQ(Dens.Elem(IxMin), *std::min_element(Dens.Data().begin(), Dens.Data().end()));
  // One report per value and per grid point, rising to 100.
  EXPECT_EQ(Percents.size(), 10u + 501u);
  EXPECT_TRUE(std::is_sorted(Percents.begin(), Percents.end()));
  EXPECT_EQ(Percents.back(), 100);
}

TEST(EstimateProbDensity, Codes) {
  NMX_vector::TVector Data(nullptr), Dens(nullptr);
  Data.Resize(3);
  Data.SetVal(1, 2.0);
  Data.SetVal(2, NAN);
  int a = 0, b = 0;
  EXPECT_EQ(EstimateProbDensity(&Data, Dens, 0, 1, 1, 1, 9, a, b, nullptr), -1);
  EXPECT_EQ(EstimateProbDensity(&Data, Dens, 0, 1, 1, 1, 10001, a, b, nullptr), -1);
  EXPECT_EQ(EstimateProbDensity(&Data, Dens, 0, 1, 0, 1, 10, a, b, nullptr), -2);
  EXPECT_EQ(EstimateProbDensity(nullptr, Dens, 0, 1, 1, 1, 10, a, b, nullptr), -3);
  EXPECT_EQ(EstimateProbDensity(&Data, Dens, 0, 1, 1, 0, 10, a, b, nullptr), -4);
  EXPECT_EQ(EstimateProbDensity(&Data, Dens, 0, 1, 1, 1, 10, a, b, nullptr), -5);
  EXPECT_EQ(Data.Elem(1), 2.0);
  // A single value: width Window, a normal density of deviation Smoothing·Window.
  NMX_vector::TVector One(nullptr);
  One.SetVal(1, 0.0);
  ASSERT_EQ(EstimateProbDensity(&One, Dens, -1, 1, 2, 0.5, 10, a, b, nullptr), 0);
  EXPECT_NEAR(Dens.Elem(6), 1 / std::sqrt(2 * M_PI), 1e-15);
  EXPECT_EQ(b, 6);
}

}  // namespace
