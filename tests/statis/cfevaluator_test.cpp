#include "nmx/statis/cfevaluator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "nmx/matrix/matrix.h"

namespace {

using NMX_nmxbase::TDouble2DArray;
using NMX_nmxbase::TDoubleArray;
using NMX_statis::TCFEvaluator;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Fills E with the true values and scores (equal lengths).
void Fill(TCFEvaluator& E, const TDoubleArray& Truth, const TDoubleArray& Scores) {
  E.SetNData(static_cast<int>(Truth.size()));
  for (int i = 1; i <= E.NData(); ++i) {
    E.SetTrueData(i, Truth[static_cast<std::size_t>(i) - 1]);
    E.SetEstimData(i, Scores[static_cast<std::size_t>(i) - 1]);
  }
}

TDoubleArray Read(const TCFEvaluator& E, bool Scores) {
  TDoubleArray R;
  for (int i = 1; i <= E.NData(); ++i) R.push_back(Scores ? E.GetEstimData(i) : E.GetTrueData(i));
  return R;
}

struct TOptimum {
  int Result = 0;
  TDouble2DArray ROC;
  int Best = -7;
  double AUC = -7, Mcc = -7, Acc = -7, Inf = -7;
};

TOptimum Optimize(TCFEvaluator& E) {
  TOptimum O;
  O.Result = E.OptimizeThresholds(O.ROC, O.Best, O.AUC, O.Mcc, O.Acc, O.Inf);
  return O;
}

// The twelve scores in one list, to check their codes together.
std::vector<double> AllScores(const TCFEvaluator& E) {
  return {E.TpRate(),      E.Precision(), E.NegPredVal(),   E.ThreatScore(),
          E.UncertCoeff(), E.F1Score(),   E.TnRate(),       E.FnRate(),
          E.FpRate(),      E.Accuracy(),  E.Informedness(), E.MatthewsCorr()};
}

TEST(CFEvaluator, NewEvaluatorAndIndexRules) {
  TCFEvaluator E;
  EXPECT_EQ(E.NData(), 1);
  EXPECT_EQ(E.GetTrueData(1), 0.0);
  // Not dichotomous overrides not sorted: the second code of each score.
  EXPECT_EQ(AllScores(E), (std::vector<double>{-2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -3, -2}));
  std::int64_t tp = 9, fp = 9, tn = 9, fn = 9;
  double Thresh = 9;
  EXPECT_EQ(E.GetConfMatValues(tp, fp, tn, fn, Thresh), -2);
  EXPECT_EQ(tp + fp + tn + fn + Thresh, 45.0);
  EXPECT_EQ(E.CalcConfusionMatrix(0.5), -2);
  const TOptimum O = Optimize(E);
  EXPECT_EQ(O.Result, -1);
  EXPECT_TRUE(O.ROC.empty());
  EXPECT_EQ(O.AUC, -7);

  E.SetNData(3);
  E.SetNData(0);  // ignored
  E.SetTrueData(3, 2.0);
  E.SetEstimData(3, 0.25);
  for (const int ix : {0, 4, -1}) {
    SCOPED_TRACE(ix);
    E.SetTrueData(ix, 5.0);
    E.SetEstimData(ix, 5.0);
    EXPECT_EQ(E.GetTrueData(ix), 0.0);
    EXPECT_EQ(E.GetEstimData(ix), 0.0);
  }
  EXPECT_EQ(Read(E, false), (TDoubleArray{0, 0, 2}));
  EXPECT_EQ(Read(E, true), (TDoubleArray{0, 0, 0.25}));
  EXPECT_EQ(E.DichoV1(), 0.0);
  EXPECT_EQ(E.DichoV2(), 2.0);

  // Columns of different lengths make NData -1.
  NMX_matrix::TMatrix M(nullptr);
  M.Resize(2, 5);
  M.SetVal(1, 5, 1.0);
  EXPECT_EQ(E.CopyEstFromMatrix(3, M), -1);
  EXPECT_EQ(E.CopyEstFromMatrix(2, M), 0);
  EXPECT_EQ(E.NData(), -1);
  EXPECT_EQ(E.SortEstimated(), -1);
  EXPECT_EQ(E.CalcConfusionMatrix(0.5), -1);
  EXPECT_EQ(Optimize(E).Result, -3);
  EXPECT_EQ(E.CopyTrueFromMatrix(1, M), 0);
  EXPECT_EQ(E.NData(), 5);
}

TEST(CFEvaluator, ConfusionMatrixReordersAndScores) {
  TCFEvaluator E;
  Fill(E, {0, 0, 1, 1}, {0.1, 0.4, 0.35, 0.8});
  ASSERT_EQ(E.CalcConfusionMatrix(0.5), 0);
  std::int64_t tp = 0, fp = 0, tn = 0, fn = 0;
  double Thresh = 0;
  ASSERT_EQ(E.GetConfMatValues(tp, fp, tn, fn, Thresh), 0);
  EXPECT_EQ((std::vector<std::int64_t>{tp, fp, tn, fn}), (std::vector<std::int64_t>{1, 0, 2, 1}));
  EXPECT_EQ(Thresh, 0.5);
  EXPECT_EQ(Read(E, true), (TDoubleArray{0.8, 0.4, 0.35, 0.1}));
  EXPECT_EQ(Read(E, false), (TDoubleArray{1, 0, 1, 0}));
  // tp 1, fp 0, tn 2, fn 1; MCC 2/√12.
  const std::vector<double> Expected{0.5, 1.0, 2.0 / 3, 0.5,  -1,  2.0 / 3,
                                     1.0, 0.5, 0.0,     0.75, 0.5, 2.0 / std::sqrt(12.0)};
  const std::vector<double> Got = AllScores(E);
  for (std::size_t i = 0; i < Got.size(); ++i) {
    SCOPED_TRACE(i);
    if (i != 4) {  // UncertCoeff has a test of its own
      EXPECT_NEAR(Got[i], Expected[i], 1e-15);
    }
  }

  // A changed score makes the counts stale: every score gives its first code.
  E.SetEstimData(2, 0.3);
  EXPECT_EQ(AllScores(E), (std::vector<double>{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -2, -3}));
  EXPECT_EQ(E.GetConfMatValues(tp, fp, tn, fn, Thresh), -1);
}

TEST(CFEvaluator, UncertaintyCoefficient) {
  // Perfect classifiers, balanced and with one positive in a thousand.
  for (const int Pos : {1, 3, 500}) {
    SCOPED_TRACE(Pos);
    TCFEvaluator E;
    E.SetNData(1000);
    for (int i = 1; i <= Pos; ++i) {
      E.SetTrueData(i, 1.0);
      E.SetEstimData(i, 1.0);
    }
    ASSERT_EQ(E.CalcConfusionMatrix(0.5), 0);
    EXPECT_NEAR(E.UncertCoeff(), 1.0, 1e-14);
  }
  // tp 3, fp 1, tn 4, fn 2. The symmetric uncertainty is the arithmetic normalised mutual
  // information: /usr/bin/python3 -c "from sklearn.metrics import normalized_mutual_info_score
  // as f; t=[1]*3+[0]*1+[0]*4+[1]*2; p=[1]*3+[1]*1+[0]*4+[0]*2;
  // print(repr(f(t,p,average_method='arithmetic')))"
  TCFEvaluator E;
  Fill(E, {1, 1, 1, 0, 0, 0, 0, 0, 1, 1}, {.9, .9, .9, .9, .1, .1, .1, .1, .1, .1});
  ASSERT_EQ(E.CalcConfusionMatrix(0.5), 0);
  EXPECT_NEAR(E.UncertCoeff(), 0.1263463935970487, 1e-15);
}

TEST(CFEvaluator, CombSortOrderOfTies) {
  // The passes with gaps 2, 1, 1 over scores (1, 1, 1, 2) leave the true values (4, 1, 3, 2),
  // where a stable sort would give (4, 1, 2, 3).
  TCFEvaluator E;
  Fill(E, {1, 2, 3, 4}, {1, 1, 1, 2});
  ASSERT_EQ(E.SortEstimated(), 0);
  EXPECT_EQ(Read(E, true), (TDoubleArray{2, 1, 1, 1}));
  EXPECT_EQ(Read(E, false), (TDoubleArray{4, 1, 3, 2}));
}

TEST(CFEvaluator, OptimizeThresholdsRocCurve) {
  TCFEvaluator E;
  Fill(E, {0, 0, 1, 1}, {0.1, 0.4, 0.35, 0.8});
  const TOptimum O = Optimize(E);
  ASSERT_EQ(O.Result, 0);
  EXPECT_EQ(O.AUC, 0.75);
  EXPECT_EQ(O.ROC,
            (TDouble2DArray{{0, 0.5, 0.5, 1, 1}, {0.5, 0.5, 1, 1, 1}, {0.8, 0.4, 0.35, 0.1, 0.1}}));
  EXPECT_EQ(O.Best, 0);
}

TEST(CFEvaluator, PerfectClassifierHasAreaOne) {
  // One positive above Q negatives of distinct scores: added step by step, the rounded steps
  // of 1/Q sum to 1 + 2^-52 for Q = 9 and to 1 - 2^-53 for Q = 10.
  for (const int Q : {9, 10}) {
    SCOPED_TRACE(Q);
    TCFEvaluator E;
    E.SetNData(Q + 1);
    E.SetTrueData(1, 1.0);
    E.SetEstimData(1, 2.0 * Q);
    for (int i = 2; i <= Q + 1; ++i) E.SetEstimData(i, i);
    EXPECT_EQ(Optimize(E).AUC, 1.0);
  }
}

TEST(CFEvaluator, TiedScoresDoNotDependOnOrder) {
  struct TCase {
    TDoubleArray Truth, Scores;
    double AUC;
    TDouble2DArray ROC;
  };
  // A run of equal scores is one diagonal step of the curve.
  // /usr/bin/python3 -c "from sklearn.metrics import roc_auc_score, roc_curve;
  // y=[1,0,1,1,0,0,1,0,1,0]; s=[0.9,0.9,0.7,0.5,0.5,0.5,0.3,0.3,0.1,0.9];
  // print(repr(roc_auc_score(y,s))); print(roc_curve(y,s,drop_intermediate=False))"
  // gives 0.38 and the points after (0, 0) below; the closing point is ours. True values 2
  // and 5 stand for the classes 0 and 1.
  const std::vector<TCase> Cases{
      {{0, 1}, {0.5, 0.5}, 0.5, {{1, 1}, {1, 1}, {0.5, 0.5}}},
      {{1, 0}, {0.5, 0.5}, 0.5, {{1, 1}, {1, 1}, {0.5, 0.5}}},
      {{5, 2, 5, 5, 2, 2, 5, 2, 5, 2},
       {0.9, 0.9, 0.7, 0.5, 0.5, 0.5, 0.3, 0.3, 0.1, 0.9},
       0.38,
       {{0.4, 0.4, 0.8, 1, 1, 1}, {0.2, 0.4, 0.6, 0.8, 1, 1}, {0.9, 0.7, 0.5, 0.3, 0.1, 0.1}}},
  };
  std::mt19937 Rng(20261213);
  for (std::size_t c = 0; c < Cases.size(); ++c) {
    const TCase& C = Cases[c];
    std::vector<std::size_t> Order(C.Truth.size());
    for (std::size_t i = 0; i < Order.size(); ++i) Order[i] = i;
    for (int Shuffle = 0; Shuffle < 20; ++Shuffle) {
      SCOPED_TRACE(testing::Message() << "case " << c << ", shuffle " << Shuffle);
      TDoubleArray Truth, Scores;
      for (const std::size_t i : Order) {
        Truth.push_back(C.Truth[i]);
        Scores.push_back(C.Scores[i]);
      }
      TCFEvaluator E;
      Fill(E, Truth, Scores);
      const TOptimum O = Optimize(E);
      ASSERT_EQ(O.Result, 0);
      EXPECT_NEAR(O.AUC, C.AUC, 1e-15);
      ASSERT_EQ(O.ROC.size(), 3u);
      for (std::size_t r = 0; r < 3; ++r) {
        ASSERT_EQ(O.ROC[r].size(), C.ROC[r].size());
        for (std::size_t k = 0; k < C.ROC[r].size(); ++k) {
          EXPECT_NEAR(O.ROC[r][k], C.ROC[r][k], 1e-15) << r << ", " << k;
        }
      }
      std::shuffle(Order.begin(), Order.end(), Rng);
    }
  }
}

TEST(CFEvaluator, ThresholdSweepByHand) {
  // min 0, max 100: the step is exactly 1 and the grid -5, -4, ..., 104. Counting by hand:
  // at t in 1..20 five are predicted positive (tp 2, fp 3, tn 1): MCC 2/√40, the peak, and
  // informedness 1/4; at 61..80 two (tp 1, fp 1, tn 3, fn 1): accuracy 4/6, the peak, and
  // informedness 1/4 again, the later run winning; at 101..104 none: accuracy 4/6 again.
  TCFEvaluator E;
  Fill(E, {0, 1, 0, 0, 1, 0}, {100, 80.5, 60.5, 40.5, 20.5, 0});
  const TOptimum O = Optimize(E);
  ASSERT_EQ(O.Result, 0);
  EXPECT_EQ(O.Mcc, 10.5);
  EXPECT_EQ(O.Acc, 102.5);
  EXPECT_EQ(O.Inf, 70.5);
  // The counts stay at the last grid point, 104: all predicted negative.
  std::int64_t tp = 9, fp = 9, tn = 9, fn = 9;
  double Thresh = 0;
  ASSERT_EQ(E.GetConfMatValues(tp, fp, tn, fn, Thresh), 0);
  EXPECT_EQ((std::vector<std::int64_t>{tp, fp, tn, fn}), (std::vector<std::int64_t>{0, 0, 4, 2}));
  EXPECT_EQ(Thresh, 104.0);

  // The same data and a negative whose score is NaN: the sort leaves it last, the sweep counts
  // element by element, and the NaN is a true negative at every threshold, which makes the
  // informedness 2/5 at t in 1..20 and 3/10 at 61..80.
  Fill(E, {0, 1, 0, 0, 1, 0, 0}, {100, 80.5, 60.5, 40.5, 20.5, 0, kNaN});
  const TOptimum N = Optimize(E);
  ASSERT_EQ(N.Result, 0);
  EXPECT_EQ(N.Mcc, 10.5);
  EXPECT_EQ(N.Acc, 102.5);
  EXPECT_EQ(N.Inf, 10.5);
  ASSERT_EQ(E.GetConfMatValues(tp, fp, tn, fn, Thresh), 0);
  EXPECT_EQ((std::vector<std::int64_t>{tp, fp, tn, fn}), (std::vector<std::int64_t>{0, 0, 5, 2}));
}

TEST(CFEvaluator, SweepAgreesWithConfusionMatrices) {
  // The sweep's outputs against the documented grid walked through CalcConfusionMatrix and
  // the public scores, on tied random scores (seed printed by the trace).
  for (const unsigned Seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(Seed);
    std::mt19937 Rng(Seed);
    std::uniform_int_distribution<int> Pick(0, 19);
    TDoubleArray Truth(500), Scores(500);
    for (std::size_t i = 0; i < Truth.size(); ++i) {
      Truth[i] = Pick(Rng) < 8 ? 1.0 : 0.0;
      Scores[i] = (Pick(Rng) + 2 * Truth[i]) / 7.0;
    }
    TCFEvaluator E;
    Fill(E, Truth, Scores);
    const TOptimum O = Optimize(E);
    ASSERT_EQ(O.Result, 0);
    const auto [Lo, Hi] = std::minmax_element(Scores.begin(), Scores.end());
    const double Step = (*Hi - *Lo) * 0.01;
    double Best[3] = {0, 0, 0}, Sum[3] = {0, 0, 0}, Count[3] = {0, 0, 0}, Out[3] = {-7, -7, -7};
    for (int i = 0; i < 111; ++i) {
      const double t = (*Lo - 5.0 * Step) + i * Step;
      if (!(t < *Hi + 5.0 * Step)) break;
      ASSERT_EQ(E.CalcConfusionMatrix(t), 0);
      const double Values[3] = {E.MatthewsCorr(), E.Accuracy(), E.Informedness()};
      for (int k = 0; k < 3; ++k) {
        if (Values[k] > Best[k]) {
          Best[k] = Values[k];
          Sum[k] = Out[k] = t;
          Count[k] = 1;
        } else if (Values[k] == Best[k]) {
          Sum[k] += t;
          Out[k] = Sum[k] / ++Count[k];
        } else {
          Sum[k] = Count[k] = 0;
        }
      }
    }
    EXPECT_EQ(O.Mcc, Out[0]);
    EXPECT_EQ(O.Acc, Out[1]);
    EXPECT_EQ(O.Inf, Out[2]);
  }
}

TEST(CFEvaluator, ExtremeValuesEndAndStayFinite) {
  // A step of 0.16 is below half an ulp of 1e17: every grid point rounds to 1e17 (all
  // predicted positive), and the sweep still ends after its grid.
  TCFEvaluator E;
  Fill(E, {0, 1}, {1e17, 1e17 + 16});
  TOptimum O = Optimize(E);
  ASSERT_EQ(O.Result, 0);
  EXPECT_EQ(O.AUC, 1.0);
  EXPECT_EQ(O.Acc, 1e17);

  // Thresholds near the largest double: the mean of a run must not overflow.
  Fill(E, {0, 1}, {1e308, 1.5e308});
  O = Optimize(E);
  ASSERT_EQ(O.Result, 0);
  EXPECT_GT(O.Acc, 1e308);
  EXPECT_LE(O.Acc, 1.5e308);
  EXPECT_EQ(O.Mcc, O.Acc);

  // A grid starting below the largest negative double starts there instead of at -inf.
  Fill(E, {0, 1}, {-std::numeric_limits<double>::max(), 0});
  O = Optimize(E);
  ASSERT_EQ(O.Result, 0);
  EXPECT_GT(O.Acc, -std::numeric_limits<double>::max());
  EXPECT_LE(O.Acc, 0.0);

  // A range beyond the largest double has no finite step: no sweep.
  Fill(E, {0, 1}, {-1e308, 1e308});
  O = Optimize(E);
  ASSERT_EQ(O.Result, 0);
  EXPECT_EQ(O.AUC, 1.0);
  EXPECT_EQ(O.Acc, -7.0);
}

TEST(CFEvaluator, ClassValuesSeparateAtAnyMagnitude) {
  // The midpoint of the class values is formed without overflow and never rounds onto the
  // upper value; for -inf and +inf it does not exist.
  const std::vector<std::pair<double, double>> Classes{
      {0, 1},
      {1.5e308, 1.7e308},
      {1.0, std::nextafter(1.0, 2.0)},
      {-kInf, kInf},
      {-std::numeric_limits<double>::max(), std::numeric_limits<double>::max()}};
  for (const auto& [Lo, Hi] : Classes) {
    SCOPED_TRACE(testing::Message() << Lo << ", " << Hi);
    TCFEvaluator E;
    Fill(E, {Lo, Hi, Hi}, {0.2, 0.9, 0.1});
    ASSERT_EQ(E.CalcConfusionMatrix(0.5), 0);
    EXPECT_EQ(E.DichoV1(), Lo);
    EXPECT_EQ(E.DichoV2(), Hi);
    EXPECT_EQ(E.TpRate(), 0.5);
    EXPECT_EQ(E.TnRate(), 1.0);
    EXPECT_EQ(Optimize(E).AUC, 0.5);
  }
}

TEST(CFEvaluator, OneClassAndNaNTrueValues) {
  struct TCase {
    TDoubleArray Truth;
    int Optimum;  // OptimizeThresholds' result
    bool Dicho;
    double v1, v2;  // GetActualDichoValues
  };
  const std::vector<TCase> Cases{
      {{3, 3, 3}, -1, false, 3, 3},       {{kNaN, 1}, -1, false, kNaN, 1},
      {{1, kNaN, 1}, -1, false, 1, kNaN}, {{2, 1, 7}, -1, false, 1, 2},
      {{2, 1, 2}, 0, true, 1, 2},
  };
  for (std::size_t c = 0; c < Cases.size(); ++c) {
    SCOPED_TRACE(c);
    const TCase& C = Cases[c];
    NMX_matrix::TMatrix M(nullptr);
    M.Resize(1, static_cast<int>(C.Truth.size()));
    for (int r = 1; r <= M.NrOfRows(); ++r)
      M.SetVal(1, r, C.Truth[static_cast<std::size_t>(r) - 1]);
    TCFEvaluator E;
    EXPECT_EQ(E.CopyTrueFromMatrix(1, M), C.Dicho ? 0 : -2);
    EXPECT_EQ(E.CopyEstFromMatrix(1, M), 0);
    double v1 = -9, v2 = -9;
    EXPECT_EQ(E.GetActualDichoValues(v1, v2), C.Dicho);
    EXPECT_TRUE(v1 == C.v1 || (std::isnan(v1) && std::isnan(C.v1))) << v1;
    EXPECT_TRUE(v2 == C.v2 || (std::isnan(v2) && std::isnan(C.v2))) << v2;
    EXPECT_EQ(Optimize(E).Result, C.Optimum);
    EXPECT_EQ(E.CalcConfusionMatrix(0.0), C.Dicho ? 0 : -2);
  }
}

TEST(CFEvaluator, NaNScoresPredictNegativeAndSortsEnd) {
  TCFEvaluator E;
  Fill(E, {0, 1, 1, 0}, {kNaN, kNaN, 0.7, 0.2});
  ASSERT_EQ(E.CalcConfusionMatrix(0.5), 0);
  std::int64_t tp = 0, fp = 0, tn = 0, fn = 0;
  double Thresh = 0;
  ASSERT_EQ(E.GetConfMatValues(tp, fp, tn, fn, Thresh), 0);
  EXPECT_EQ((std::vector<std::int64_t>{tp, fp, tn, fn}), (std::vector<std::int64_t>{1, 0, 2, 1}));

  // Many NaN scores among ties: the sort ends, keeps every pair, and the area stays in [0, 1].
  std::mt19937 Rng(7);
  std::uniform_int_distribution<int> Pick(0, 9);
  TDoubleArray Truth(2000), Scores(2000);
  for (std::size_t i = 0; i < Truth.size(); ++i) {
    Truth[i] = Pick(Rng) < 5 ? 1.0 : 0.0;
    const int k = Pick(Rng);
    Scores[i] = k == 0 ? kNaN : k + Truth[i];  // the score tells the class apart from NaN
  }
  Fill(E, Truth, Scores);
  const TOptimum O = Optimize(E);
  ASSERT_EQ(O.Result, 0);
  EXPECT_GE(O.AUC, 0.0);
  EXPECT_LE(O.AUC, 1.0);
  const TDoubleArray T = Read(E, false), S = Read(E, true);
  auto Pairs = [](const TDoubleArray& A, const TDoubleArray& B) {
    std::vector<std::pair<double, double>> P;
    for (std::size_t i = 0; i < A.size(); ++i) P.emplace_back(std::isnan(A[i]) ? -1 : A[i], B[i]);
    std::sort(P.begin(), P.end());
    return P;
  };
  EXPECT_EQ(Pairs(S, T), Pairs(Scores, Truth));
}

}  // namespace
