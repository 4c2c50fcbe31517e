#include "nmx/membl/mem_learner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <span>
#include <vector>

#include "nmx/base/constants.h"
#include "nmx/datatable/datatable.h"
#include "nmx/math1/sort.h"
#include "support/tolerance.h"

namespace {

using NMX_datatable::TDataTable;
using NMX_membl::TMemBasedLearner;
using NMX_nmxbase::TDouble2DArray;
using NMX_nmxbase::TDoubleArray;
using NMX_nmxbase::TInt2DArray;
using NMX_nmxbase::TIntArray;
using NMX_univconst::uc_MaxDouble;
using namespace NMX_membl;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
using Size = std::size_t;

// Fills the model data column by column (Cols[c - 1][r - 1] is cell [c, r]) and gives the
// columns their roles.
void Fill(TMemBasedLearner& L, const TDouble2DArray& Cols, const std::vector<TMBLVarType>& Roles) {
  TDataTable& D = L.ModelData();
  D.Resize(static_cast<int>(Cols.size()), static_cast<int>(Cols[0].size()));
  for (int c = 1; c <= D.NrOfColumns(); ++c) {
    for (int r = 1; r <= D.NrOfRows(); ++r)
      D.SetElem(c, r, Cols[static_cast<Size>(c - 1)][static_cast<Size>(r - 1)]);
    L.SetVarType(c, Roles[static_cast<Size>(c - 1)]);
  }
}

// What OnModelApplied reported last.
struct TEventLog {
  int Calls = 0;
  int Tag = 0;
  int Err = 0;
  TIntArray Nix;
  TDoubleArray Dist;
  void Attach(TMemBasedLearner& L) {
    L.OnModelApplied = [this](NMX_platform::TObject*, int T, const TIntArray& N,
                              const TDoubleArray& Di, int E) {
      ++Calls;
      Tag = T;
      Nix = N;
      Dist = Di;
      Err = E;
    };
  }
};

// The distance as the learner defines it, written out cell by cell: over the independent
// columns in ascending order, Sensor[c - 1] against Elem[c, ix], each scaled by the column's
// mean and sample standard deviation when standardised (shifted only when that is 0).
double RefDist(const TMemBasedLearner& L, const TDoubleArray& Sensor, int ix) {
  const TDataTable& D = L.ModelData();
  double Sum = 0.0;
  for (int c = 1; c <= D.NrOfColumns(); ++c) {
    if (D.ColAttrib(c) != 1) continue;
    double s = Sensor[static_cast<Size>(c - 1)], m = D.Elem(c, ix);
    if (L.ScalingMode() == mblStandardized) {
      double Mean = 0, Var = 0;
      D.NumericData().MeanVar(c, 1, c, D.NrOfRows(), Mean, Var);
      const double Sigma = std::sqrt(Var);
      if (Sigma != 0.0) {
        s = (s - Mean) / Sigma;
        m = (m - Mean) / Sigma;
      } else {
        s = s - Mean;
        m = m - Mean;
      }
    }
    Sum += L.DistMode() == mblDistManhattan ? std::fabs(s - m) : (s - m) * (s - m);
  }
  return L.DistMode() == mblDistManhattan ? Sum : std::sqrt(Sum);
}

// The 100-entry lists built literally: objects in ascending number through the library's
// SortIntoArray and InsertIntoArray.
void RefLists(const TMemBasedLearner& L, const TDoubleArray& Sensor, int Exclude, TIntArray& Nix,
              TDoubleArray& Dist) {
  Nix.assign(100, 0);
  Dist.assign(100, uc_MaxDouble);
  for (int i = 1; i <= L.ModelData().NrOfRows(); ++i) {
    if (i == Exclude) continue;
    const int p =
        NMX_math1::SortIntoArray(std::span<double>(Dist), RefDist(L, Sensor, i), true, true);
    if (p >= 0) NMX_math1::InsertIntoArray(std::span<std::int32_t>(Nix), i, p);
  }
}

TEST(MemBasedLearner, NewLearnerAndSettingsBounds) {
  TMemBasedLearner L;
  EXPECT_EQ(L.ModelName(), "undefined");
  EXPECT_EQ(L.NumNearestNb(), 3);
  EXPECT_EQ(L.DistMode(), mblDistEuclid);
  EXPECT_EQ(L.ScalingMode(), mblUnscaled);
  EXPECT_EQ(L.LocalModel(), mblLMAverage);
  EXPECT_EQ(L.VarType(1), mblVarIgnore);
  EXPECT_EQ(L.kNNOfModelData(1, 1), -1);
  EXPECT_EQ(L.kNNDistOfModelData(1, 1), -1.0);

  struct TCase {
    int Rows, Value, Expected;
  };
  for (const TCase& C : {TCase{1000, 500, 100}, TCase{1000, 0, 1}, TCase{2, 5, 2}}) {
    SCOPED_TRACE(C.Value);
    L.ModelData().Resize(2, C.Rows);
    L.SetNumNearestNb(C.Value);
    EXPECT_EQ(L.NumNearestNb(), C.Expected);
  }
  L.SetAllVars(mblVarTarget);
  L.SetVarType(0, mblVarIndep);
  L.SetVarType(3, mblVarIndep);
  EXPECT_EQ(L.VarType(0), mblVarIgnore);
  EXPECT_EQ(L.VarType(3), mblVarIgnore);
  EXPECT_EQ(L.CountTargetVars(), 2);
  EXPECT_EQ(L.CountIndependentVars(), 0);
}

// Three objects at 0, 1 and 10 with targets 2, 4 and 100.
TEST(MemBasedLearner, ApplyModelAveragesTheNearestAndExcludesOne) {
  TMemBasedLearner L;
  Fill(L, {{0, 1, 10}, {2, 4, 100}}, {mblVarIndep, mblVarTarget});
  L.SetNumNearestNb(2);
  TEventLog Log;
  Log.Attach(L);
  struct TCase {
    int Exclude;
    double Expected;
  };
  for (const TCase& C : {TCase{0, 3.0}, TCase{4, 3.0}, TCase{-7, 3.0}, TCase{1, 52.0}}) {
    SCOPED_TRACE(C.Exclude);
    TDoubleArray Sensor = {0.4, -1.0};
    EXPECT_EQ(L.ApplyModel(Sensor, C.Exclude, 17), 0);
    EXPECT_EQ(Sensor[0], 0.4);
    EXPECT_EQ(Sensor[1], C.Expected);
    EXPECT_EQ(Log.Tag, 17);
    EXPECT_EQ(Log.Err, 0);
    ASSERT_EQ(Log.Nix.size(), 100u);
    EXPECT_EQ(Log.Nix[2], C.Exclude == 1 ? 0 : 3);  // the excluded object is no candidate
    EXPECT_EQ(Log.Nix[3], 0);
    EXPECT_EQ(Log.Dist[3], uc_MaxDouble);
  }
}

TEST(MemBasedLearner, ApplyModelRefusesAndZeroesTheSensor) {
  TMemBasedLearner L;
  Fill(L, {{0, 1, 10, 11}, {2, 4, 100, 7}}, {mblVarIndep, mblVarTarget});
  TEventLog Log;
  Log.Attach(L);

  // A Sensor one element short: -3 and no event.
  TDoubleArray Short = {0.5};
  EXPECT_EQ(L.ApplyModel(Short, 0, 1), -3);
  EXPECT_EQ(Short, TDoubleArray{0.0});
  EXPECT_EQ(Log.Calls, 0);

  // k equal to the number of objects: -2, the event with the full lists.
  L.SetNumNearestNb(4);
  TDoubleArray Sensor = {0.4, 9.0};
  EXPECT_EQ(L.ApplyModel(Sensor, 0, 2), -2);
  EXPECT_EQ(Sensor, (TDoubleArray{0.0, 0.0}));
  EXPECT_EQ(Log.Calls, 1);
  EXPECT_EQ(Log.Err, -2);
  EXPECT_EQ(TIntArray(Log.Nix.begin(), Log.Nix.begin() + 5), (TIntArray{1, 2, 3, 4, 0}));

  // A NaN or an infinite independent value: no object is at a finite distance, -2 (object 0
  // would stand among the first k).
  L.SetNumNearestNb(2);
  for (const double Bad : {kNaN, kInf, -kInf}) {
    SCOPED_TRACE(Bad);
    Sensor = {Bad, 9.0};
    EXPECT_EQ(L.ApplyModel(Sensor, 0, 3), -2);
    EXPECT_EQ(Sensor, (TDoubleArray{0.0, 0.0}));
    EXPECT_EQ(Log.Err, -2);
    EXPECT_EQ(Log.Nix[0], 0);  // infinite and NaN distances never enter the lists
  }

  // An infinite value in one object: that object is at an infinite distance and never a
  // neighbour; the others serve.
  L.ModelData().SetElem(1, 1, kInf);
  Sensor = {0.4, 9.0};
  EXPECT_EQ(L.ApplyModel(Sensor, 0, 4), 0);
  EXPECT_EQ(Sensor[1], (4.0 + 100.0) / 2);
  EXPECT_EQ(TIntArray(Log.Nix.begin(), Log.Nix.begin() + 4), (TIntArray{2, 3, 4, 0}));
  // A NaN in one object: -2.
  L.ModelData().SetElem(1, 1, kNaN);
  EXPECT_EQ(L.ApplyModel(Sensor, 0, 5), -2);
}

TEST(MemBasedLearner, DistancesAndTieOrder) {
  TMemBasedLearner L;
  // Objects 1 and 3 lie at the same distance from the sensor (1, 1): (0, 1) and (2, 1).
  Fill(L, {{0, 5, 2, 1, 4}, {1, 0, 1, 3, 3}, {1, 2, 3, 4, 5}, {3, 3, 3, 3, 3}},
       {mblVarIndep, mblVarIndep, mblVarTarget, mblVarIgnore});
  TEventLog Log;
  Log.Attach(L);
  const TDoubleArray Sensor = {1.0, 1.0, 0.0, 0.0};
  struct TCase {
    TMBLDistMode Mode;
    TMBLScalingMode Scaling;
    TIntArray Nix;
    TDoubleArray Dist;
  };
  // Column 2's values are 1, 0, 1, 3, 3: mean 1.6, sample variance 1.8.
  const double s0 = std::sqrt(1.8), sx = std::sqrt(4.3);  // column 1: 0, 5, 2, 1, 4
  const std::vector<TCase> Cases = {
      {mblDistEuclid, mblUnscaled, {3, 1, 4, 5, 2}, {1, 1, 2, std::sqrt(13.0), std::sqrt(17.0)}},
      {mblDistMahalanobis,
       mblUnscaled,
       {3, 1, 4, 5, 2},
       {1, 1, 2, std::sqrt(13.0), std::sqrt(17.0)}},
      // Objects 5 and 2 tie at 5 as well.
      {mblDistManhattan, mblUnscaled, {3, 1, 4, 5, 2}, {1, 1, 2, 5, 5}},
      {mblDistManhattan,
       mblStandardized,
       {3, 1, 4, 2, 5},
       {1 / sx, 1 / sx, 2 / s0, 4 / sx + 1 / s0, 3 / sx + 2 / s0}},
  };

  for (const TCase& C : Cases) {
    SCOPED_TRACE(MBLDistModeID[C.Mode]);
    SCOPED_TRACE(C.Scaling);
    L.SetDistMode(C.Mode);
    L.SetScalingMode(C.Scaling);
    TDoubleArray S = Sensor;
    ASSERT_EQ(L.ApplyModel(S, 0, 0), 0);
    EXPECT_EQ(TIntArray(Log.Nix.begin(), Log.Nix.begin() + 6),
              (TIntArray{C.Nix[0], C.Nix[1], C.Nix[2], C.Nix[3], C.Nix[4], 0}));
    for (Size j = 0; j < 5; ++j)
      EXPECT_NEAR(Log.Dist[j], C.Dist[j], 4 * nmx_test::kEps * C.Dist[j]);
    EXPECT_EQ(Log.Dist[5], uc_MaxDouble);
  }
  // Standardised with a constant independent column: its differences stay unscaled.
  Fill(L, {{7, 7, 7, 7, 7}, {1, 0, 1, 3, 3}, {1, 2, 3, 4, 5}, {3, 3, 3, 3, 3}},
       {mblVarIndep, mblVarIndep, mblVarTarget, mblVarIgnore});
  L.SetDistMode(mblDistEuclid);
  L.SetScalingMode(mblStandardized);
  TDoubleArray S = {9.0, 1.6, 0.0, 0.0};
  ASSERT_EQ(L.ApplyModel(S, 0, 0), 0);
  EXPECT_NEAR(Log.Dist[0], std::sqrt(4.0 + 0.36 / 1.8), 4 * nmx_test::kEps);
  EXPECT_NEAR(Log.Dist[3], std::sqrt(4.0 + 1.96 / 1.8), 4 * nmx_test::kEps);
  EXPECT_NEAR(Log.Dist[4], std::sqrt(4.0 + 2.56 / 1.8), 4 * nmx_test::kEps);
}

// The lists of ApplyModel and CalcNNOfModelData against the literal construction (distance
// cell by cell, SortIntoArray and InsertIntoArray in object order) on data full of ties:
// small integers, more than 100 objects (so ties are cut at the 100th entry, and
// CalcNNOfModelData searches through its tree), and a nominal independent column whose raw
// values are not whole (the objects enter rounded, their own value vectors raw).
TEST(MemBasedLearner, NeighbourListsEqualTheLiteralConstruction) {
  std::mt19937 Gen(7);
  std::uniform_int_distribution<int> Small(0, 4);
  const int N = 260;
  TDouble2DArray Cols(4, TDoubleArray(N));
  for (int r = 0; r < N; ++r) {
    Cols[0][static_cast<Size>(r)] = Small(Gen);
    Cols[1][static_cast<Size>(r)] = Small(Gen) + 0.25 * Small(Gen);
    Cols[2][static_cast<Size>(r)] = Small(Gen);
    Cols[3][static_cast<Size>(r)] = r % 3;
  }
  TMemBasedLearner L;
  Fill(L, Cols, {mblVarIndep, mblVarIndep, mblVarIndep, mblVarTarget});
  L.ModelData().SetMScaleType(2, NMX_datatable::stNominal);
  TEventLog Log;
  Log.Attach(L);
  // Then with a NaN in object 8 and an infinite value in object 15: objects at a NaN or
  // infinite distance never enter a list.
  for (const bool NonFinite : {false, true}) {
    if (NonFinite) {
      L.ModelData().SetElem(1, 8, kNaN);
      L.ModelData().SetElem(3, 15, kInf);
    }
    for (const TMBLDistMode Mode : {mblDistEuclid, mblDistManhattan})
      for (const TMBLScalingMode Scaling : {mblUnscaled, mblStandardized}) {
        SCOPED_TRACE(NonFinite);
        SCOPED_TRACE(Mode);
        SCOPED_TRACE(Scaling);
        L.SetDistMode(Mode);
        L.SetScalingMode(Scaling);
        L.CalcNNOfModelData();
        TIntArray Nix;
        TDoubleArray Dist, Row;
        for (int i = 1; i <= N; i += 7) {
          L.ModelData().CopyDataRowToArray(i, Row);
          RefLists(L, Row, 0, Nix, Dist);
          for (int k = 1; k <= 100; ++k) {
            ASSERT_EQ(L.kNNOfModelData(k, i), Nix[static_cast<Size>(k - 1)]) << i << " " << k;
            ASSERT_EQ(L.kNNDistOfModelData(k, i), Dist[static_cast<Size>(k - 1)]) << i << " " << k;
          }
          TDoubleArray S = Row;
          const int Calls = Log.Calls;
          L.ApplyModel(S, i, 0);
          ASSERT_EQ(Log.Calls, Calls + 1);
          RefLists(L, Row, i, Nix, Dist);
          EXPECT_EQ(Log.Nix, Nix);
          EXPECT_EQ(Log.Dist, Dist);
        }
      }
  }
  EXPECT_EQ(L.kNNOfModelData(101, 1), -1);
  EXPECT_EQ(L.kNNOfModelData(1, N + 1), -1);
  EXPECT_EQ(L.kNNDistOfModelData(0, 1), -1.0);
}

// Fewer than 100 objects: the entries after the last object hold 0 at uc_MaxDouble; distinct
// objects list themselves first.
TEST(MemBasedLearner, CalcNNOfModelDataPadsShortLists) {
  TMemBasedLearner L;
  Fill(L, {{0, 1, 10, 11}, {1, 1, 2, 2}}, {mblVarIndep, mblVarIgnore});
  L.CalcNNOfModelData();
  const int Expected[4][4] = {{1, 2, 3, 4}, {2, 1, 3, 4}, {3, 4, 2, 1}, {4, 3, 2, 1}};
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(L.kNNOfModelData(k, i), Expected[i - 1][k - 1]);
    EXPECT_EQ(L.kNNDistOfModelData(1, i), 0.0);
    EXPECT_EQ(L.kNNOfModelData(5, i), 0);
    EXPECT_EQ(L.kNNDistOfModelData(100, i), uc_MaxDouble);
  }
  EXPECT_EQ(L.kNNDistOfModelData(4, 1), 11.0);
}

// Reference: scikit-learn's brute-force regressor (average of the k nearest), on raw and on
// standardised data (means and sample standard deviations, ddof = 1, by numpy), and the
// Gaussian weights exp(-(D/S)²) with S the sample standard deviation of all distances:
//   /usr/bin/python3 -c "
//   import numpy as np; from sklearn.neighbors import KNeighborsRegressor as R
//   X=np.array([[0.35,1.7,2.2],[1.1,0.4,3.9],[2.5,2.9,0.6],[3.2,1.1,1.8],[0.9,3.6,2.7],
//    [4.1,0.2,0.9],[2.2,2.4,3.3],[1.6,4.4,1.2],[3.7,3.1,2.9],[0.2,0.8,0.5],[2.8,1.9,4.6],
//    [4.6,4.2,3.8]]); y=np.array([1.5,2.25,3,4.75,5.5,6,7.25,8.5,9,10.75,11.5,12])
//   q=np.array([[2.,2,2],[0.5,3,1],[4,1,4]])
//   for k in (1,3,5): print(R(n_neighbors=k,algorithm='brute').fit(X,y).predict(q).tolist())
//   mu=X.mean(0); sd=X.std(0,ddof=1); Z=(X-mu)/sd
//   for k in (3,5): print(R(n_neighbors=k,algorithm='brute').fit(Z,y).predict((q-mu)/sd).tolist())
//   for k in (3,5):
//    for qq in q:
//     d=np.sqrt(((X-qq)**2).sum(1)); S=np.std(d,ddof=1); o=np.argsort(d)[:k]
//     w=np.exp(-(d[o]/S)**2); print(k,(w*y[o]).sum()/w.sum())"
TEST(MemBasedLearner, AverageAndGaussAgreeWithReference) {
  TMemBasedLearner L;
  Fill(L,
       {{0.35, 1.1, 2.5, 3.2, 0.9, 4.1, 2.2, 1.6, 3.7, 0.2, 2.8, 4.6},
        {1.7, 0.4, 2.9, 1.1, 3.6, 0.2, 2.4, 4.4, 3.1, 0.8, 1.9, 4.2},
        {2.2, 3.9, 0.6, 1.8, 2.7, 0.9, 3.3, 1.2, 2.9, 0.5, 4.6, 3.8},
        {1.5, 2.25, 3.0, 4.75, 5.5, 6.0, 7.25, 8.5, 9.0, 10.75, 11.5, 12.0}},
       {mblVarIndep, mblVarIndep, mblVarIndep, mblVarTarget});
  const TDouble2DArray Queries = {{2, 2, 2, 0}, {0.5, 3, 1, 0}, {4, 1, 4, 0}};
  struct TCase {
    TMBLLocalModel Model;
    TMBLScalingMode Scaling;
    int k;
    TDoubleArray Expected;
  };
  const std::vector<TCase> Cases = {
      {mblLMAverage, mblUnscaled, 1, {7.25, 1.5, 11.5}},
      {mblLMAverage, mblUnscaled, 3, {4.5, 5.166666666666667, 7.833333333333333}},
      {mblLMAverage, mblUnscaled, 5, {4.4, 5.85, 6.95}},
      {mblLMAverage, mblStandardized, 3, {4.5, 5.166666666666667, 9.25}},
      {mblLMAverage, mblStandardized, 5, {4.4, 5.85, 6.95}},
      {mblLMWgtGauss, mblUnscaled, 3, {6.008978897488541, 5.1007974929224655, 10.569815741932844}},
      {mblLMWgtGauss, mblUnscaled, 5, {5.819226002238915, 5.199943619133053, 10.406556362142947}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(MBLLocalModelID[C.Model]);
    SCOPED_TRACE(C.k);
    L.SetLocalModel(C.Model);
    L.SetScalingMode(C.Scaling);
    L.SetNumNearestNb(C.k);
    for (Size q = 0; q < Queries.size(); ++q) {
      TDoubleArray S = Queries[q];
      ASSERT_EQ(L.ApplyModel(S, 0, 0), 0);
      EXPECT_NEAR(S[3], C.Expected[q], 1e-13 * C.Expected[q]) << q;
    }
  }
}

// The Gaussian weights relative to the nearest: a sensor far from all objects (D_1/S near
// 770, where exp(-(D/S)²) is 0 for every neighbour) still gets the nearest's value; without
// spread (S = 0: fewer than three candidates, or all distances equal) the neighbours at the
// smallest distance share the weight.
TEST(MemBasedLearner, GaussianWeightsFarAwayAndWithoutSpread) {
  struct TCase {
    TDoubleArray X;
    double Sensor;
    int k, Exclude;
    double Expected;
  };
  const std::vector<TCase> Cases = {
      {{0, 1, 2, 3}, 1000.0, 3, 0, 40.0},  // D = 997, 998, 999: weights 1, e^-1197, ...
      {{0, 1, 2}, 1.6, 2, 2, 30.0},        // two candidates: S = 0, D_1 = 0.4
      {{0, 2, 0, 2}, 1.0, 2, 0, 35.0},     // all at distance 1: objects 4 and 3
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Sensor);
    TMemBasedLearner L;
    TDoubleArray T;
    for (Size i = 0; i < C.X.size(); ++i) T.push_back(10.0 * static_cast<double>(i + 1));
    Fill(L, {C.X, T}, {mblVarIndep, mblVarTarget});
    L.SetLocalModel(mblLMWgtGauss);
    L.SetNumNearestNb(C.k);
    TDoubleArray S = {C.Sensor, 0.0};
    EXPECT_EQ(L.ApplyModel(S, C.Exclude, 0), 0);
    EXPECT_EQ(S[1], C.Expected);
  }
}

TEST(MemBasedLearner, MajorityVote) {
  struct TCase {
    const char* What;
    TDoubleArray X, T;
    double Sensor;
    int k;
    double Expected;
  };
  const std::vector<TCase> Cases = {
      // Neighbour values 1, 1, 5, column deviation 1.67: counts 2, 2, 1.
      {"1 1 5", {0, 1, 2, 10, 11}, {1, 1, 5, 3, 3}, 0.0, 3, 1.0},
      // Neighbour values 3, 7, column deviation 14.6: counts 2, 2, the nearest wins.
      {"3 7", {0, 1, 10}, {3, 7, 30}, 0.0, 2, 3.0},
      {"7 3", {0, 1, 10}, {3, 7, 30}, 0.9, 2, 7.0},
      // Neighbour values 5, 1, 1, column deviation 1.91: the nearest loses.
      {"5 1 1", {0, 1, 2, 10}, {5, 1, 1, 3}, 0.0, 3, 1.0},
      // No spread: the value of object 1.
      {"constant", {0, 1, 2, 10}, {6, 6, 6, 6}, 10.0, 2, 6.0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TMemBasedLearner L;
    Fill(L, {C.X, C.T}, {mblVarIndep, mblVarTarget});
    L.SetLocalModel(mblLMMajority);
    L.SetNumNearestNb(C.k);
    TDoubleArray S = {C.Sensor, 0.0};
    EXPECT_EQ(L.ApplyModel(S, 0, 0), 0);
    EXPECT_EQ(S[1], C.Expected);
  }
}

TEST(MemBasedLearner, LocalRegression) {
  TMemBasedLearner L;
  L.SetLocalModel(mblLMRegress);
  // An exactly linear target, y = 2 + 3·x1 - x2, is reproduced at the sensor; an ignored
  // column between the independent ones changes nothing.
  Fill(L,
       {{0.3, 1.1, 2.5, 3.2, 0.9, 4.1, 2.2, 1.6, 3.7, 0.2},
        {9, 9, 9, 9, 9, 9, 9, 9, 9, 9},
        {1.7, 0.4, 2.9, 1.1, 3.6, 0.2, 2.4, 4.4, 3.1, 0.8},
        TDoubleArray(10, 0.0)},
       {mblVarIndep, mblVarIgnore, mblVarIndep, mblVarTarget});
  for (int r = 1; r <= 10; ++r)
    L.ModelData().SetElem(4, r, 2 + 3 * L.ModelData().Elem(1, r) - L.ModelData().Elem(3, r));
  L.SetNumNearestNb(5);
  TDoubleArray S = {2.0, 0.0, 2.0, 0.0};
  EXPECT_EQ(L.ApplyModel(S, 0, 0), 0);
  EXPECT_NEAR(S[3], 6.0, 1e-12);

  // A constant independent column among the neighbours: near singular, -1, and the
  // minimum-norm fit still predicts y = 2·x1 on the neighbours' plane.
  Fill(L, {{0, 1, 2, 3, 4, 5}, {1, 1, 1, 1, 1, 1}, {0, 2, 4, 6, 8, 10}},
       {mblVarIndep, mblVarIndep, mblVarTarget});
  L.SetNumNearestNb(3);
  S = {2.5, 1.0, 0.0};
  EXPECT_EQ(L.ApplyModel(S, 0, 0), -1);
  EXPECT_NEAR(S[2], 5.0, 1e-12);

  // A NaN target among the neighbours: no fit, the neighbours' mean (NaN) and -1.
  L.ModelData().SetElem(3, 3, kNaN);
  S = {2.5, 1.0, 0.0};
  EXPECT_EQ(L.ApplyModel(S, 0, 0), -1);
  EXPECT_TRUE(std::isnan(S[2]));
}

TEST(MemBasedLearner, ContingencyTable) {
  TMemBasedLearner L;
  Fill(L, {{0, 1, 10, 11}, {1, 1, 2, 2}, {0.5, 1.5, 2.5, 3.5}},
       {mblVarIndep, mblVarIgnore, mblVarIgnore});
  L.ModelData().SetMScaleType(2, NMX_datatable::stNominal);
  const TInt2DArray Expected = {{2, 0, 2}, {0, 2, 2}, {2, 2, 4}};
  TInt2DArray Tab;
  EXPECT_EQ(L.CalcContingencyTable(2, 1, Tab), 0);
  EXPECT_EQ(Tab, Expected);
  // Categories 5 and 6: the same table, category v at index v - 5.
  for (int r = 1; r <= 4; ++r) L.ModelData().SetElem(2, r, L.ModelData().Elem(2, r) + 4);
  Tab.clear();
  EXPECT_EQ(L.CalcContingencyTable(2, 1, Tab), 0);
  EXPECT_EQ(Tab, Expected);
  // Three neighbours each: the margins count NumNb per object.
  EXPECT_EQ(L.CalcContingencyTable(2, 3, Tab), 0);
  EXPECT_EQ(Tab, (TInt2DArray{{2, 4, 6}, {4, 2, 6}, {6, 6, 12}}));

  struct TCase {
    const char* What;
    int VarIx, NumNb;
    TDoubleArray Column;
    int Expected;
  };
  const std::vector<TCase> Cases = {
      {"interval column", 3, 1, {}, -2},
      {"column 0", 0, 1, {}, -2},
      {"column 4", 4, 1, {}, -2},
      {"categories 0, 1", 2, 1, {0, 1, 1, 0}, -4},
      {"categories -200, 1", 2, 1, {-200, 1, 1, 1}, -3},
      {"one category", 2, 1, {3, 3, 3, 3}, -3},
      {"NumNb = objects", 2, 4, {1, 2, 1, 2}, -5},
      {"NumNb < 0", 2, -1, {1, 2, 1, 2}, -5},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    for (Size r = 0; r < C.Column.size(); ++r)
      L.ModelData().SetElem(2, static_cast<int>(r + 1), C.Column[r]);
    TInt2DArray Kept = {{7}};
    EXPECT_EQ(L.CalcContingencyTable(C.VarIx, C.NumNb, Kept), C.Expected);
    EXPECT_EQ(Kept, TInt2DArray{{7}});
  }
  // Categories 1 to 101: a span above 100.
  TMemBasedLearner Wide;
  TDoubleArray X(101), Cat(101);
  for (Size i = 0; i < 101; ++i) X[i] = Cat[i] = static_cast<double>(i + 1);
  Fill(Wide, {X, Cat}, {mblVarIndep, mblVarIgnore});
  Wide.ModelData().SetMScaleType(2, NMX_datatable::stOrdinal);
  EXPECT_EQ(Wide.CalcContingencyTable(2, 1, Tab), -3);
}

}  // namespace
