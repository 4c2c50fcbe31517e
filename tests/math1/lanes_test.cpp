#include "math1/lanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

namespace D = NMX_math1::detail;

// Rows of a stack: Rows[k][j] is value k of position j.
struct TStack {
  std::vector<std::vector<double>> Values;
  std::vector<const double*> Rows() const {
    std::vector<const double*> P;
    for (const auto& V : Values) P.push_back(V.data());
    return P;
  }
};

TEST(Lanes, SumsAreThePlainLoopInRowOrder) {
  // 1 + 1e16 - 1e16 is 0 in this order and 1 in others: the order is the rows'.
  const TStack S{{{1.0, 0.5, 3.0}, {1e16, 0.25, -1.0}, {-1e16, 0.125, 2.0}}};
  std::vector<double> Sum(3);
  D::LaneSums(S.Rows(), 3, Sum.data());
  EXPECT_EQ(Sum[0], 0.0);
  EXPECT_EQ(Sum[1], 0.875);
  EXPECT_EQ(Sum[2], 4.0);
}

TEST(Lanes, StandardDeviationFromDeviations) {
  constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
  // Position 0: an offset that cancels every digit of Σx²/n - mean²; 1: values near 1e200,
  // whose squared deviations overflow; 2: near 1e-200, whose squares underflow; 3: a NaN;
  // 4: no spread.
  // Reference: /usr/bin/python3 -c "import numpy as np;
  //   print(repr(np.std([1e8+0.1, 1e8+0.2, 1e8+0.3, 1e8+0.4])))"  -> 0.11180340220699048
  const TStack S{{{1e8 + 0.1, 1e200, 1e-200, 1.0, 7.0},
                  {1e8 + 0.2, 3e200, 3e-200, NaN, 7.0},
                  {1e8 + 0.3, 1e200, 1e-200, 2.0, 7.0},
                  {1e8 + 0.4, 3e200, 3e-200, 3.0, 7.0}}};
  std::vector<double> Mean(5), Sd(5);
  D::LaneMeanStdDev(S.Rows(), 5, Mean.data(), Sd.data());
  EXPECT_EQ(Sd[0], 0.11180340220699048);
  EXPECT_DOUBLE_EQ(Sd[1], 1e200);
  EXPECT_DOUBLE_EQ(Sd[2], 1e-200);
  EXPECT_TRUE(std::isnan(Sd[3]));
  EXPECT_EQ(Sd[4], 0.0);
  EXPECT_EQ(Mean[4], 7.0);

  // A sum that overflows while every deviation is a double.
  const TStack Huge{{{1.5e308}, {1.7e308}}};
  D::LaneMeanStdDev(Huge.Rows(), 1, Mean.data(), Sd.data());
  EXPECT_DOUBLE_EQ(Sd[0], 1e307);

  const TStack One{{{5.0, -2.0}}};
  D::LaneMeanStdDev(One.Rows(), 2, Mean.data(), Sd.data());
  EXPECT_EQ(Sd[0], 0.0);
  EXPECT_EQ(Mean[1], -2.0);
}

TEST(Lanes, ExtremesPassOverNaN) {
  constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
  const TStack S{{{NaN, 2.0, NaN}, {1.0, NaN, NaN}, {-4.0, 5.0, NaN}}};
  std::vector<double> Max(3), Min(3);
  D::LaneMax(S.Rows(), 3, -1e300, Max.data());
  D::LaneMin(S.Rows(), 3, 1e300, Min.data());
  EXPECT_EQ(Max, (std::vector<double>{1.0, 5.0, -1e300}));
  EXPECT_EQ(Min, (std::vector<double>{-4.0, 2.0, 1e300}));
}

}  // namespace
