// Statistics of the data table over number cells and marked cells, with scales and states.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "datatable/table_builders.h"
#include "nmx/base/constants.h"
#include "nmx/base/progress.h"
#include "nmx/datatable/datatable.h"
#include "nmx/matrix/errors.h"
#include "nmx/matrix/matrix.h"
#include "nmx/vector/vector.h"

namespace {

using NMX_datatable::ENMXDataTableError;
using NMX_datatable::TDataTable;
using nmx_test::EventLog;
using nmx_test::SetRows;
namespace dt = NMX_datatable;

constexpr double kMaxReal = NMX_univconst::uc_MaxReal;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

/// One column of the given values (interval scale), named "S".
void SetColumn(TDataTable& T, const std::vector<double>& Values) {
  std::vector<std::vector<double>> Rows;
  for (const double V : Values) Rows.push_back({V});
  SetRows(T, Rows);
  T.SetName("S");
}

// A table whose cells exercise every selection:
//
//   column   1 interval   2 nominal   3 unknown   4 ratio
//   row 1    1            1           10          100
//   row 2    2 (empty)    2           20          200 (mark 64)
//   row 3    3 (mark 64)  2.6         30 (NaN-bit) 300
//   row 4    4 (mark 128) 3 (mark 64) 40          400 (imputed)
class Selections : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRows(T, {{1, 1, 10, 100}, {2, 2, 20, 200}, {3, 2.6, 30, 300}, {4, 3, 40, 400}});
    T.SetMScaleType(2, dt::stNominal);
    T.SetMScaleType(3, dt::stUnknown);
    T.SetMScaleType(4, dt::stRatio);
    T.SetIsEmpty(1, 2, true);
    T.SetCellState(1, 3, 64);
    T.SetCellState(1, 4, 128);
    T.SetCellState(2, 4, 64);
    T.SetCellState(3, 3, 1);
    T.SetCellState(4, 2, 64);
    T.SetIsImputed(4, 4, true);
  }
  TDataTable T;
};

TEST_F(Selections, NumericCellsAreNumberCellsOfIntervalAndRatioColumns) {
  int N = 0;
  // 1 + 3 + 4 of column 1 and all of column 4 (the imputed cell is a number cell).
  EXPECT_EQ(T.SumOfNumCells(0, 0, 0, 0, N), 1008.0);
  EXPECT_EQ(N, 7);
  EXPECT_EQ(T.SumOfSquaredNumCells(1, 0, 1, 0, N), 26.0);
  EXPECT_EQ(N, 3);
  EXPECT_EQ(T.CountNumCells(0, 0, 0, 0), 7);
  // Valid cells: number cells of any scale (the unknown column's too, its NaN-bit cell not).
  EXPECT_EQ(T.CountValidCells(0, 0, 0, 0), 14);
  EXPECT_EQ(T.CountValidCells(3, 0, 3, 0), 3);
  EXPECT_EQ(T.CountEmptyCells(0, 0, 0, 0), 1);
  EXPECT_EQ(T.CountImputedCells(0, 0, 0, 0), 1);
  EXPECT_EQ(T.CountImputedCells(1, 1, 3, 4), 0);
}

TEST_F(Selections, MarkedCellsShareAMarkBit) {
  int N = 0;
  // Marked numeric: bits 2..7 of the mask only; 64 picks [1, 3] and [4, 2].
  EXPECT_EQ(T.SumOfMarkedCells(0, 0, 0, 0, 64, N), 203.0);
  EXPECT_EQ(N, 2);
  EXPECT_EQ(T.SumOfMarkedCells(0, 0, 0, 0, 64 | 3, N), 203.0);  // bits 0 and 1 never mark
  EXPECT_EQ(T.SumOfMarkedCells(0, 0, 0, 0, 3, N), 0.0);
  EXPECT_EQ(N, 0);
  EXPECT_EQ(T.SumOfSquaredMarkedCells(0, 0, 0, 0, 192, N), 9.0 + 16.0 + 40000.0);
  EXPECT_EQ(N, 3);
  double Mean = 0, Var = 0;
  EXPECT_EQ(T.MeanVarOfMarkedCells(0, 0, 0, 0, 192, Mean, Var), 3);
  EXPECT_EQ(Mean, 69.0);  // 3, 4 and 200
  EXPECT_EQ(Var, (66.0 * 66 + 65 * 65 + 131 * 131) / 2);
  // MinMax of marked cells looks at every scale: the nominal [2, 4] (3) comes in.
  double Lo = 0, Hi = 0;
  EXPECT_EQ(T.MinMaxOfMarkedCells(0, 0, 0, 0, 64, Lo, Hi), 3);
  EXPECT_EQ(Lo, 3.0);
  EXPECT_EQ(Hi, 200.0);
  EXPECT_EQ(T.CountMarkedCellsInRow(2, 2), 1);  // all eight bits count here: the empty cell
  EXPECT_EQ(T.CountMarkedCellsInRow(4, 64 | 32), 2);
  EXPECT_EQ(T.CountMarkedCellsInColumn(1, 192), 2);
  EXPECT_EQ(T.CountMarkedCellsInColumn(9, 255), 0);
}

TEST_F(Selections, MinMaxStartsAtTheLargestRealAndValidCellsRoundCategories) {
  double Lo = 0, Hi = 0;
  EXPECT_EQ(T.MinMaxOfNumCells(0, 0, 0, 0, Lo, Hi), 7);
  EXPECT_EQ(Lo, 1.0);
  EXPECT_EQ(Hi, 400.0);
  EXPECT_EQ(T.MinMaxOfValidCells(2, 3, 2, 3, Lo, Hi), 1);
  EXPECT_EQ(Lo, 3.0);  // 2.6 as Elem reads it
  EXPECT_EQ(T.MinMaxOfNumCells(2, 0, 3, 0, Lo, Hi), 0);
  EXPECT_EQ(Lo, kMaxReal);
  EXPECT_EQ(Hi, -kMaxReal);
}

TEST_F(Selections, CopyCellsToVectorTakesMarkedOrAllNumberCells) {
  NMX_vector::TVector V;
  EXPECT_EQ(T.CopyCellsToVector(0, 0, 0, 0, 64, &V), 3);
  EXPECT_EQ(V.NrOfElem(), 3);
  EXPECT_EQ(V.GetVal(1), 3.0);
  EXPECT_EQ(V.GetVal(2), 3.0);  // the nominal cell, raw
  EXPECT_EQ(V.GetVal(3), 200.0);
  EXPECT_EQ(T.CopyCellsToVector(1, 0, 1, 0, 255, &V), 3);
  EXPECT_EQ(V.GetVal(3), 4.0);
  EXPECT_EQ(T.CopyCellsToVector(3, 0, 3, 0, 4, &V), 0);
  EXPECT_EQ(V.NrOfElem(), 3);  // a vector cannot be empty: left as it was
  EXPECT_EQ(T.CopyCellsToVector(0, 0, 0, 0, 255, nullptr), -1);
}

TEST(DataTableStats, MeanVarReportsAVarianceOfOneBelowThreeCells) {
  struct Case {
    std::vector<double> Values;
    double Mean, Variance;
  };
  const Case Cases[] = {{{1, 3}, 2, 1}, {{1, 3, 5}, 3, 4}, {{7}, 7, 1}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Values.size());
    TDataTable T;
    SetColumn(T, C.Values);
    double Mean = -1, Var = -1;
    EXPECT_EQ(T.MeanVarOfNumCells(0, 0, 0, 0, Mean, Var), static_cast<int>(C.Values.size()));
    EXPECT_EQ(Mean, C.Mean);
    EXPECT_EQ(Var, C.Variance);
  }
  TDataTable T;
  T.SetMScaleType(1, dt::stNominal);
  double Mean = -1, Var = -1;
  EXPECT_EQ(T.MeanVarOfNumCells(0, 0, 0, 0, Mean, Var), 0);
  EXPECT_EQ(Mean, 0.0);
  EXPECT_EQ(Var, 1.0);
}

TEST(DataTableStats, VarianceKeepsItsDigitsOnDataWithALargeOffset) {
  // Raw power sums lose every digit here: (1e9)² needs 60 bits.
  TDataTable T;
  SetColumn(T, {1e9 + 1, 1e9 + 2, 1e9 + 3, 1e9 + 4});
  double Mean = 0, Var = 0;
  T.MeanVarOfNumCells(0, 0, 0, 0, Mean, Var);
  EXPECT_EQ(Mean, 1e9 + 2.5);
  EXPECT_DOUBLE_EQ(Var, 5.0 / 3.0);
}

TEST(DataTableStats, QuartilesAndPercentilesFollowTheirRules) {
  struct Case {
    std::vector<double> Values;
    double Q1, Q2, Q3;
  };
  const Case Cases[] = {
      {{4, 1, 3, 2}, 1.25, 2.5, 3.75}, {{2, 1}, 1, 1.5, 2}, {{3, 1, 2}, 1, 2, 3}, {{5}, 5, 5, 5}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Values.size());
    TDataTable T;
    SetColumn(T, C.Values);
    double Q1 = 0, Q2 = 0, Q3 = 0;
    int N = 0;
    EXPECT_TRUE(T.QuartilesOfNumCells(0, 0, 0, 0, Q1, Q2, Q3, N));
    EXPECT_EQ(N, static_cast<int>(C.Values.size()));
    EXPECT_EQ(Q1, C.Q1);
    EXPECT_EQ(Q2, C.Q2);
    EXPECT_EQ(Q3, C.Q3);
    EXPECT_EQ(T.Elem(1, 1), C.Values[0]);  // sorted on a copy
  }
  TDataTable T;
  SetColumn(T, {4, 1, 3, 2});
  int N = 0;
  EXPECT_EQ(T.PercentileOfNumCells(50, 0, 0, 0, 0, N), 2.5);
  EXPECT_EQ(N, 4);
  EXPECT_EQ(T.PercentileOfNumCells(150, 0, 0, 0, 0, N), 4.0);
  EXPECT_EQ(T.PercentileOfNumCells(-5, 0, 0, 0, 0, N), 1.0);
  EXPECT_EQ(T.PercentileOfNumCells(25, 0, 0, 0, 0, N), 1.75);
  T.SetCellState(1, 3, 64);
  T.SetCellState(1, 4, 64);
  double Q1 = 0, Q2 = 0, Q3 = 0;
  T.QuartilesOfMarkedCells(0, 0, 0, 0, Q1, Q2, Q3, 64, N);
  EXPECT_EQ(N, 2);
  EXPECT_EQ(Q2, 2.5);
  EXPECT_EQ(T.PercentileOfMarkedCells(100, 0, 0, 0, 0, 64, N), 3.0);
  T.SetMScaleType(1, dt::stOrdinal);
  T.QuartilesOfNumCells(0, 0, 0, 0, Q1, Q2, Q3, N);
  EXPECT_EQ(N, 0);
  EXPECT_EQ(Q1 + Q2 + Q3, 0.0);
  EXPECT_EQ(T.PercentileOfNumCells(50, 0, 0, 0, 0, N), 0.0);
}

TEST(DataTableStats, OrderStatisticsOfNeighboursFarApart) {
  // Neighbours of opposite signs near the largest double: their difference overflows, the
  // interpolated value does not.
  TDataTable T;
  SetColumn(T, {-1e308, -1e308, 1e308});
  double Q1 = 0, Q2 = 0, Q3 = 0;
  int N = 0;
  T.QuartilesOfNumCells(0, 0, 0, 0, Q1, Q2, Q3, N);
  EXPECT_EQ(Q2, -1e308);
  EXPECT_EQ(T.PercentileOfNumCells(50, 0, 0, 0, 0, N), -1e308);
  SetColumn(T, {-1e308, 1e308});
  EXPECT_EQ(T.PercentileOfNumCells(50, 0, 0, 0, 0, N), 0.0);
  EXPECT_EQ(T.PercentileOfNumCells(75, 0, 0, 0, 0, N), 5e307);
}

TEST(DataTableStats, GeometricAndHarmonicMeans) {
  TDataTable T;
  int N = 0;
  SetColumn(T, {2, 8});
  EXPECT_DOUBLE_EQ(T.GeometricMeanOfNumCells(0, 0, 0, 0, N), 4.0);
  EXPECT_EQ(N, 2);
  SetColumn(T, {2, 0, 8});
  EXPECT_EQ(T.GeometricMeanOfNumCells(0, 0, 0, 0, N), 0.0);
  EXPECT_EQ(N, 2);
  SetColumn(T, {1, 2, 4});
  EXPECT_DOUBLE_EQ(T.HarmonicMeanOfNumCells(0, 0, 0, 0, N), 12.0 / 7.0);
  EXPECT_EQ(N, 3);
  T.SetMScaleType(1, dt::stNominal);
  EXPECT_TRUE(std::isnan(T.GeometricMeanOfNumCells(0, 0, 0, 0, N)));
  EXPECT_EQ(N, 0);
  EXPECT_TRUE(std::isnan(T.HarmonicMeanOfNumCells(0, 0, 0, 0, N)));

  struct Case {
    std::vector<double> Values;
    bool Geometric;
    const char* Message;
  };
  const Case Cases[] = {
      {{2, -1}, true, "Component \"S\": negative argument passed to GeometricMean"},
      {{2, 0}, false, "Component \"S\": negative or zero argument passed to HarmonicMean"},
      {{-2, 3}, false, "Component \"S\": negative or zero argument passed to HarmonicMean"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Message);
    TDataTable S;
    SetColumn(S, C.Values);
    N = -7;
    try {
      if (C.Geometric) {
        S.GeometricMeanOfNumCells(0, 0, 0, 0, N);
      } else {
        S.HarmonicMeanOfNumCells(0, 0, 0, 0, N);
      }
      ADD_FAILURE() << "no exception";
    } catch (const NMX_matrix::ENMXMatrixError& E) {
      EXPECT_EQ(std::string(E.what()), C.Message);
    }
    EXPECT_EQ(N, -7);
  }
}

TEST(DataTableStats, StandardizingColumnsSkipsConstantAndCategoricalColumns) {
  TDataTable T;
  SetRows(T, {{1, 5, 1}, {2, 5, 2}, {3, 5, 2}, {6, 5, 1}});
  T.SetMScaleType(3, dt::stNominal);
  T.SetIsEmpty(1, 4, true);  // 6 is out: mean 2, sd 1 over 1, 2, 3
  NMX_vector::TVector Means, Sds;
  Means.Resize(3);
  Sds.Resize(3);
  Means.SetVal(3, -1);
  EventLog Log(T);
  T.StandardizeNumCellColumns(&Means, &Sds);
  EXPECT_EQ(Log.Calls, "C");
  EXPECT_EQ(T.Elem(1, 1), -1.0);
  EXPECT_EQ(T.Elem(1, 3), 1.0);
  EXPECT_EQ(T.Elem(1, 4), 6.0);  // not a number cell: untouched
  EXPECT_EQ(T.Elem(2, 1), 5.0);  // constant: left alone, but mean and sd written
  EXPECT_EQ(Means.GetVal(1), 2.0);
  EXPECT_EQ(Sds.GetVal(1), 1.0);
  EXPECT_EQ(Means.GetVal(2), 5.0);
  EXPECT_EQ(Sds.GetVal(2), 0.0);
  EXPECT_EQ(Means.GetVal(3), -1.0);  // nominal: not touched
  EXPECT_EQ(T.Elem(3, 3), 2.0);

  // Where the variance leaves the double range the standard deviation does not.
  struct Scale {
    double Unit;
  };
  for (const Scale S : {Scale{1e155}, Scale{1e-162}}) {
    SCOPED_TRACE(S.Unit);
    TDataTable E;
    SetColumn(E, {S.Unit, -S.Unit, 0});
    E.StandardizeNumCellColumns(nullptr, &Sds);
    EXPECT_DOUBLE_EQ(E.Elem(1, 1), 1.0);
    EXPECT_DOUBLE_EQ(E.Elem(1, 2), -1.0);
    EXPECT_DOUBLE_EQ(Sds.GetVal(1), S.Unit);
  }

  TDataTable C;
  SetRows(C, {{5}, {5}, {5}});
  EventLog Quiet(C);
  C.StandardizeNumCellColumns(nullptr, nullptr);
  EXPECT_EQ(Quiet.Calls, "");  // nothing transformed, nothing fired
  C.MeanCenterNumCellColumns(nullptr);
  EXPECT_EQ(Quiet.Calls, "C");
  EXPECT_EQ(C.Elem(1, 2), 0.0);
}

TEST(DataTableStats, RowsAreStandardizedOverTheirNumericCells) {
  TDataTable T;
  SetRows(T, {{1, 3, 100}, {10, 10, 7}});
  T.SetMScaleType(3, dt::stUnknown);  // does not enter the mean, but is transformed
  NMX_vector::TVector Means;
  Means.Resize(2);
  T.MeanCenterNumCellRows(&Means);
  EXPECT_EQ(Means.GetVal(1), 2.0);
  EXPECT_EQ(T.Elem(1, 1), -1.0);
  EXPECT_EQ(T.Elem(3, 1), 98.0);
  EXPECT_EQ(T.Elem(3, 2), -3.0);

  SetRows(T, {{1, 3, 100}, {10, 10, 7}});
  T.StandardizeNumCellRows(nullptr, nullptr);
  // Two cells: variance 1 by the rule, so the row is only centred.
  EXPECT_EQ(T.Elem(2, 1), 1.0);

  T.SetMScaleType(2, dt::stOrdinal);
  EventLog Log(T);
  const double Before = T.Elem(1, 1);
  for (const bool Standardize : {true, false}) {
    SCOPED_TRACE(Standardize);
    try {
      if (Standardize) {
        T.StandardizeNumCellRows(nullptr, nullptr);
      } else {
        T.MeanCenterNumCellRows(nullptr);
      }
      ADD_FAILURE() << "no exception";
    } catch (const ENMXDataTableError& E) {
      EXPECT_EQ(std::string(E.what()),
                Standardize ? "standardization of rows is not possible with nominal or ordinal "
                              "variables"
                            : "mean centering of rows is not possible with nominal or ordinal "
                              "variables");
    }
  }
  EXPECT_EQ(T.Elem(1, 1), Before);
  EXPECT_EQ(Log.Calls, "");
}

TEST(DataTableStats, AttributeAndScaleSummaries) {
  TDataTable T;
  T.Resize(4, 5);
  const std::int32_t RowAtts[] = {3, -70000, 3, 9, -70000};
  for (int r = 1; r <= 5; ++r) T.SetRowAttrib(r, RowAtts[r - 1]);
  EXPECT_EQ(T.RowAttribLevels(), 3);  // values beyond 0..255 count as themselves
  EXPECT_EQ(T.ColAttribLevels(), 1);
  int At = 0;
  EXPECT_EQ(T.MaxRowAttrib(0, 0, At), 9);
  EXPECT_EQ(At, 4);
  EXPECT_EQ(T.MinRowAttrib(0, 0, At), -70000);
  EXPECT_EQ(At, 2);  // the first row holding it
  EXPECT_EQ(T.MaxRowAttrib(3, 1, At), 3);
  EXPECT_EQ(At, 1);
  T.SetColAttrib(3, 7);
  EXPECT_EQ(T.MaxColAttrib(0, 0, At), 7);
  EXPECT_EQ(At, 3);
  EXPECT_EQ(T.MinColAttrib(2, 4, At), 0);
  EXPECT_EQ(At, 2);

  for (int c = 1; c <= 4; ++c) T.SetMScaleType(c, dt::stUnknown);
  EXPECT_EQ(T.FindHighestMLevel(0, 0), dt::stNominal);
  EXPECT_EQ(T.FindLowestMLevel(0, 0), dt::stUnknown);
  T.SetMScaleType(2, dt::stOrdinal);
  T.SetMScaleType(4, dt::stNominal);
  EXPECT_EQ(T.FindHighestMLevel(0, 0), dt::stOrdinal);
  EXPECT_EQ(T.FindLowestMLevel(2, 2), dt::stOrdinal);
  EXPECT_EQ(T.ListOfCategorialVars(), (NMX_nmxbase::TIntArray{2, 4}));

  T.Resize(4, 0);
  EXPECT_EQ(T.MaxRowAttrib(0, 0, At), 0);
  EXPECT_EQ(At, 0);
  EXPECT_EQ(T.RowAttribLevels(), 0);
}

TEST(DataTableStats, DichotomousAndConstantColumns) {
  struct Case {
    std::vector<double> Values;
    bool Dichotomous;
    double V1, V2;
  };
  const Case Cases[] = {
      {{1, 0, 1, 0}, true, 0, 1},     {{5, 5, 5}, false, 5, 5}, {{1, 2, 3}, false, 1, 2},
      {{2, 2, -1}, true, -1, 2},      {{7}, false, 0, 0},       {{kNaN, 0, 0}, false, 0, kNaN},
      {{0, kNaN, 0}, false, 0, kNaN},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(::testing::PrintToString(C.Values));
    TDataTable T;
    SetColumn(T, C.Values);
    T.SetCellState(1, 1, 2);  // states are not looked at
    double V1 = -9, V2 = -9;
    EXPECT_EQ(T.CheckDichotomousColumn(1, V1, V2), C.Dichotomous);
    EXPECT_EQ(T.IsDichotomousColumn(1), C.Dichotomous);
    if (std::isnan(C.V2)) {
      EXPECT_TRUE(std::isnan(V1) || std::isnan(V2));  // a NaN is no second value
    } else {
      EXPECT_EQ(V1, C.V1);
      EXPECT_EQ(V2, C.V2);
    }
  }
  TDataTable T;
  SetRows(T, {{4, 1}, {4, 2}});
  double K = 0;
  EXPECT_TRUE(T.IsConstantColumn(1, K));
  EXPECT_EQ(K, 4.0);
  EXPECT_FALSE(T.IsConstantColumn(2));
  EXPECT_FALSE(T.IsConstantColumn(3));
  EXPECT_FALSE(T.IsConstantRow(1, K));
  EXPECT_EQ(K, 4.0);
  T.Resize(1, 2);
  EXPECT_TRUE(T.IsConstantRow(2));
  EXPECT_FALSE(T.IsConstantRow(0));
}

TEST(DataTableStats, ContingencyTableOfTwoCategoricalColumns) {
  TDataTable T;
  SetRows(T, {{1, 1}, {1, 2}, {2, 2}});
  T.SetMScaleType(1, dt::stNominal);
  T.SetMScaleType(2, dt::stOrdinal);
  NMX_nmxbase::TInt2DArray Tab;
  EXPECT_EQ(T.CreateContingencyTable(1, 2, 0, 0, Tab), 0);
  const NMX_nmxbase::TInt2DArray Expected = {{1, 1, 2}, {0, 1, 1}, {1, 2, 3}};
  EXPECT_EQ(Tab, Expected);

  // A category outside 1..150 marks the result; a cell that is not a number is left out.
  T.Resize(2, 5);
  T.NumericData().SetVal(1, 4, 0);
  T.NumericData().SetVal(2, 4, 1);
  T.NumericData().SetVal(1, 5, 2.6);
  T.NumericData().SetVal(2, 5, 1);
  T.SetIsEmpty(2, 5, true);
  EXPECT_EQ(T.CreateContingencyTable(1, 2, 0, 0, Tab), -3);
  EXPECT_EQ(Tab, Expected);
  EXPECT_EQ(T.CreateContingencyTable(1, 2, 4, 4, Tab), -3);
  EXPECT_EQ(Tab, (NMX_nmxbase::TInt2DArray{{0}}));  // nothing counted: 1 x 1

  Tab = {{42}};
  T.SetMScaleType(2, dt::stInterval);
  EXPECT_EQ(T.CreateContingencyTable(1, 2, 0, 0, Tab), -2);
  EXPECT_EQ(T.CreateContingencyTable(1, 3, 0, 0, Tab), -1);
  EXPECT_EQ(Tab, (NMX_nmxbase::TInt2DArray{{42}}));
}

TEST(DataTableStats, ScanForCatValuesCountsEveryRow) {
  TDataTable T;
  SetColumn(T, {0, 150, 150.4, 151, -1, std::numeric_limits<double>::quiet_NaN(), 2.5});
  NMX_nmxbase::TIntArray List = {9};
  EXPECT_EQ(T.ScanForCatValues(1, 0, 0, List), 0);
  EXPECT_EQ(List, (NMX_nmxbase::TIntArray{9}));  // interval: untouched
  T.SetMScaleType(1, dt::stNominal);
  T.SetIsEmpty(1, 1, true);  // counted all the same
  EXPECT_EQ(T.ScanForCatValues(1, 0, 0, List), 3);
  ASSERT_EQ(List.size(), 151u);
  EXPECT_EQ(List[0], 1);
  EXPECT_EQ(List[2], 1);  // 2.5 rounds to even
  EXPECT_EQ(List[150], 2);
  EXPECT_EQ(T.ScanForCatValues(2, 0, 0, List), -1);
}

class Covariance : public ::testing::Test {
 protected:
  void SetUp() override {
    // x and y, with a fifth row in which y is missing (left out of every pair with y).
    SetRows(T, {{1, 2}, {2, 4}, {3, 5}, {4, 9}, {50, 0}});
    T.SetIsEmpty(2, 5, true);
    C.Resize(2, 2);
  }
  double At(int c, int r) const { return C.GetVal(c, r); }
  TDataTable T;
  NMX_matrix::TMatrix C;
};

TEST_F(Covariance, ModesOverPairwiseCompleteRows) {
  // Over rows 1..4: Σxy = 61, deviations give Sxy = 11, Sxx = 5, Syy = 26, Σ(x - y)² = 34.
  ASSERT_TRUE(T.CalcCovar(&C, 1, 2, 1, 4, 0));
  EXPECT_DOUBLE_EQ(At(2, 1), 61.0 / 3);
  EXPECT_DOUBLE_EQ(At(1, 2), 61.0 / 3);
  EXPECT_DOUBLE_EQ(At(1, 1), 30.0 / 3);
  ASSERT_TRUE(T.CalcCovar(&C, 1, 2, 1, 4, 1));
  EXPECT_DOUBLE_EQ(At(2, 1), 11.0 / 3);
  EXPECT_DOUBLE_EQ(At(1, 1), 5.0 / 3);
  ASSERT_TRUE(T.CalcCovar(&C, 1, 2, 1, 4, 2));
  EXPECT_DOUBLE_EQ(At(2, 1), 11.0 / std::sqrt(130.0));
  EXPECT_EQ(At(1, 1), 1.0);
  ASSERT_TRUE(T.CalcCovar(&C, 1, 2, 1, 4, 3));
  EXPECT_DOUBLE_EQ(At(1, 2), 121.0 / 130.0);
  ASSERT_TRUE(T.CalcCovar(&C, 1, 2, 1, 4, 4));
  EXPECT_DOUBLE_EQ(At(1, 2), 34.0 / 3);
  EXPECT_EQ(At(1, 1), 0.0);
  ASSERT_TRUE(T.CalcCovar(&C, 1, 2, 1, 4, 9));
  EXPECT_EQ(At(1, 2), 0.0);

  // (0, 0) is every row; the empty y of row 5 drops it from the pair only.
  ASSERT_TRUE(T.CalcCovar(&C, 1, 2, 0, 0, 0));
  EXPECT_DOUBLE_EQ(At(2, 1), 61.0 / 3);
  EXPECT_DOUBLE_EQ(At(1, 1), 2530.0 / 4);
  // Mode 1 centres on the column means over all the column's number cells (x: 12).
  ASSERT_TRUE(T.CalcCovar(&C, 1, 2, 0, 0, 1));
  EXPECT_DOUBLE_EQ(At(2, 1), (-11 * -3 + -10 * -1 + -9 * 0 + -8 * 4) / 3.0);
}

TEST_F(Covariance, CorrelationOfOffsetAndIdenticalColumns) {
  SetRows(T, {{1e9 + 1, 1e9 + 1}, {1e9 + 2, 1e9 + 2}, {1e9 + 4, 1e9 + 4}});
  ASSERT_TRUE(T.CalcCovar(&C, 1, 2, 0, 0, 2));
  for (int c = 1; c <= 2; ++c) {
    for (int r = 1; r <= 2; ++r) EXPECT_EQ(At(c, r), 1.0) << c << ", " << r;
  }
  // Too few rows or no spread give 0.
  T.NumericData().SetVal(2, 3, 1e9 + 2);
  T.NumericData().SetVal(2, 1, 1e9 + 2);
  ASSERT_TRUE(T.CalcCovar(&C, 1, 2, 0, 0, 2));
  EXPECT_EQ(At(1, 2), 0.0);
  ASSERT_TRUE(T.CalcCovar(&C, 1, 2, 1, 2, 2));
  EXPECT_EQ(At(1, 2), 0.0);
  ASSERT_TRUE(T.CalcCovar(&C, 1, 2, 1, 1, 0));
  EXPECT_TRUE(std::isnan(At(1, 2)));  // one complete row: no covariance
}

TEST_F(Covariance, RefusesSmallResultsAndStopsWhenAborted) {
  NMX_matrix::TMatrix Small;
  Small.Resize(2, 1);
  Small.SetVal(1, 1, 7);
  EXPECT_FALSE(T.CalcCovar(&Small, 1, 2, 0, 0, 2));
  EXPECT_EQ(Small.GetVal(1, 1), 7.0);
  EXPECT_FALSE(T.CalcCovar(nullptr, 1, 2, 0, 0, 2));
  EXPECT_FALSE(T.CalcCovar(&C, 2, 1, 0, 0, 2));

  // Progress: one step per mean (modes > 0), one per row of the triangle; an abort set by the
  // progress procedure is seen before the next row.
  T.Resize(3, 5);
  NMX_matrix::TMatrix R;
  R.Resize(3, 3);
  R.Fill(-1);
  int Steps = 0;
  NMX_nmxbase::AbortMathProc = true;  // cleared on entry
  NMX_nmxbase::MathFeedBackProc = [&Steps](double) {
    if (++Steps == 4) NMX_nmxbase::AbortMathProc = true;  // during the first row
  };
  EXPECT_FALSE(T.CalcCovar(&R, 1, 3, 0, 0, 1));
  NMX_nmxbase::MathFeedBackProc = nullptr;
  NMX_nmxbase::AbortMathProc = false;
  EXPECT_EQ(Steps, 4);
  EXPECT_NE(R.GetVal(1, 1), -1.0);  // row 1 written
  EXPECT_EQ(R.GetVal(2, 1), -1.0);  // row 2 not
}

}  // namespace
