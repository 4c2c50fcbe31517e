#include "nmx/statis/crossvalidator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "nmx/matrix/matrix.h"
#include "nmx/platform/random.h"
#include "nmx/statis/errors.h"
#include "support/tolerance.h"

namespace {

using NMX_matrix::TMatrix;
using NMX_nmxbase::TDoubleArray;
using NMX_nmxbase::TIntArray;
using NMX_platform::TObject;
using NMX_statis::ENMXStatisError;
using NMX_statis::TCrossValidator;

// X: n rows, column 1 holds the row number (so a handler sees which row it predicts), column 2
// its square. Y: n rows, one column of zeros unless filled otherwise.
struct TData {
  TMatrix X, Y;
  explicit TData(int n, int YCols = 1) {
    X.Resize(2, n);
    Y.Resize(YCols, n);
    for (int r = 1; r <= n; ++r) {
      X.SetVal(1, r, r);
      X.SetVal(2, r, r * r);
    }
  }
};

// A validator working on the data of TData(n, YCols).
struct TSetup {
  TData D;
  TCrossValidator V;
  explicit TSetup(int n, int YCols = 1) : D(n, YCols) {
    V.SetXMat(&D.X);
    V.SetYMat(&D.Y);
  }
};

// What the callbacks saw during one run.
struct TLog {
  std::vector<TIntArray> Training;  // per model request
  std::vector<int> CreatePercent, ApplyPercent;
  std::vector<int> Predicted;  // rows, in the order they were predicted
  std::vector<int> PredModel;  // index of the model request that preceded each prediction
};

// Handlers that log everything and build every model; the prediction is the row number.
void AttachLogger(TCrossValidator& V, TLog& L) {
  V.OnModelCreateRequest = [&L, &V](TObject* Sender, int Percent, const TIntArray& Objs,
                                    bool& Success) {
    EXPECT_EQ(Sender, &V);
    EXPECT_FALSE(Success);
    EXPECT_TRUE(V.IsExecuting());
    L.Training.push_back(Objs);
    L.CreatePercent.push_back(Percent);
    Success = true;
  };
  V.OnModelApplyRequest = [&L](TObject*, int Percent, const TDoubleArray& Pred, TDoubleArray& Resp,
                               TDoubleArray&) {
    L.ApplyPercent.push_back(Percent);
    L.Predicted.push_back(static_cast<int>(Pred[0]));
    L.PredModel.push_back(static_cast<int>(L.Training.size()) - 1);
    Resp[0] = Pred[0];
  };
}

// A validator on TData(n) with SizeTestSet Size and the logging handlers attached.
struct TLoggedRun : TSetup {
  TLog L;
  TLoggedRun(int n, int Size) : TSetup(n) {
    V.SetSizeTestSet(Size);
    AttachLogger(V, L);
  }
};

TEST(CrossValidator, PartitionsEveryRowOnceByAModelBuiltWithoutIt) {
  struct TCase {
    int n, Size;
    std::vector<int> TestSizes;  // rows per test set, in order
    int SizeAfter;
  };
  const TCase Cases[] = {
      {6, 5, {4, 2}, 4},           // 5 > 6 div 2 + 1: lowered to 4, and stays
      {10, 4, {4, 4, 2}, 4},       // the last set takes the remaining 2 whole
      {5, 1, {1, 1, 1, 1, 1}, 1},  // leave-one-out: n models of n - 1 rows
      {7, 2, {2, 2, 2, 1}, 2},
      {4, 3, {3, 1}, 3},
      {1, 2, {1}, 1},  // one row: a model from no rows
      {2, 0, {1, 1}, 1},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE("n = " + std::to_string(C.n) + ", SizeTestSet = " + std::to_string(C.Size));
    TLoggedRun R(C.n, C.Size);
    TCrossValidator& V = R.V;
    const TLog& L = R.L;
    NMX_platform::SetRandSeed(20261213);
    ASSERT_TRUE(V.Execute());
    EXPECT_FALSE(V.IsExecuting());
    EXPECT_EQ(V.SizeTestSet(), C.SizeAfter);

    std::vector<int> TestSizes;
    for (const TIntArray& T : L.Training) {
      EXPECT_TRUE(std::is_sorted(T.begin(), T.end()));
      TestSizes.push_back(C.n - static_cast<int>(T.size()));
    }
    EXPECT_EQ(TestSizes, C.TestSizes);

    std::vector<int> Rows = L.Predicted;
    std::sort(Rows.begin(), Rows.end());
    std::vector<int> All(static_cast<std::size_t>(C.n));
    for (int r = 1; r <= C.n; ++r) All[static_cast<std::size_t>(r - 1)] = r;
    EXPECT_EQ(Rows, All);
    // The rows a model predicted are exactly the rows it was not built from.
    for (std::size_t m = 0; m < L.Training.size(); ++m) {
      std::vector<int> Covered = L.Training[m];
      for (std::size_t k = 0; k < L.Predicted.size(); ++k) {
        if (L.PredModel[k] == static_cast<int>(m)) Covered.push_back(L.Predicted[k]);
      }
      std::sort(Covered.begin(), Covered.end());
      EXPECT_EQ(Covered, All);
    }
    // Test rows are predicted in ascending order within each test set.
    for (std::size_t k = 1; k < L.Predicted.size(); ++k) {
      if (L.PredModel[k] == L.PredModel[k - 1]) {
        EXPECT_LT(L.Predicted[k - 1], L.Predicted[k]);
      }
    }
    EXPECT_EQ(L.ApplyPercent.back(), 100);
  }
}

TEST(CrossValidator, PercentDoneRoundsHalvesToEven) {
  // Leave-one-out over 8 rows: 100·k/8 = 12.5, 25, 37.5, ... rounded to the even neighbour.
  TLoggedRun R(8, 1);
  ASSERT_TRUE(R.V.Execute());
  const TLog& L = R.L;
  EXPECT_EQ(L.CreatePercent, (std::vector<int>{0, 12, 25, 38, 50, 62, 75, 88}));
  EXPECT_EQ(L.ApplyPercent, (std::vector<int>{12, 25, 38, 50, 62, 75, 88, 100}));
}

TEST(CrossValidator, SameSeedRepeatsTheRun) {
  auto Run = [](std::uint64_t Seed) {
    TLoggedRun R(23, 3);
    NMX_platform::SetRandSeed(Seed);
    EXPECT_TRUE(R.V.Execute());
    return R.L.Training;
  };
  const auto First = Run(77);
  EXPECT_EQ(Run(77), First);
  EXPECT_NE(Run(78), First);
}

TEST(CrossValidator, PressOfTheTrainingMeanMatchesTheClosedForm) {
  // Leave-one-out with the training mean as the model: the error at row i is
  // mean_{-i} - y_i = n/(n - 1)·(mean - y_i), so PRESS = (n/(n - 1))²·Σ(y_i - mean)².
  // y = 1, 2, 4, 7, 11: mean 5, Σ(y - mean)² = 66, PRESS = 25/16·66 = 103.125 (every step
  // exact in binary), RMSEP = √(103.125/5).
  const double y[] = {1, 2, 4, 7, 11};
  TSetup S(5);
  TData& D = S.D;
  TCrossValidator& V = S.V;
  for (int r = 1; r <= 5; ++r) D.Y.SetVal(1, r, y[r - 1]);
  V.SetSizeTestSet(1);
  double Mean = 0;
  V.OnModelCreateRequest = [&](TObject*, int, const TIntArray& Objs, bool& Success) {
    double Sum = 0;
    for (const int r : Objs) Sum += D.Y.GetVal(1, r);
    Mean = Sum / static_cast<double>(Objs.size());
    Success = true;
  };
  V.OnModelApplyRequest = [&](TObject*, int, const TDoubleArray&, TDoubleArray& Resp,
                              TDoubleArray&) { Resp[0] = Mean; };
  ASSERT_TRUE(V.Execute());
  EXPECT_EQ(V.RMSEP(1), std::sqrt(103.125 / 5));
  EXPECT_EQ(V.RMSEP(0), -1.0);
  EXPECT_EQ(V.RMSEP(2), -1.0);
  V.SetXMat(nullptr);
  EXPECT_EQ(V.RMSEP(1), -1.0);
}

TEST(CrossValidator, CountsAndRatesOfThreeResponseColumns) {
  // Row r: prediction e and threshold t (columns 1 and 2 of X), responses y1, y2 = 1 (no
  // negatives), y3 = 0 (no positives). Column 1 by hand: TP 1, FN 2, FP 2, TN 3.
  struct TRow {
    double e, t, y1;
  };
  const TRow Rows[] = {
      {0.9, 0.5, 1},  // TP
      {0.5, 0.5, 1},  // FN: a positive at its threshold
      {0.2, 0.5, 1},  // FN
      {0.5, 0.5, 0},  // FP: a negative at its threshold
      {0.7, 0.5, 0},  // FP
      {0.1, 0.5, 0},  // TN
      {0.1, 0.5, 2},  // TN: anything but 1 is negative
      {0.3, 0.5, 0},  // TN
  };
  const int n = 8;
  TSetup S(n, 3);
  TData& D = S.D;
  TCrossValidator& V = S.V;
  double Press = 0;
  for (int r = 1; r <= n; ++r) {
    const TRow& R = Rows[r - 1];
    D.X.SetVal(1, r, R.e);
    D.X.SetVal(2, r, R.t);
    D.Y.SetVal(1, r, R.y1);
    D.Y.SetVal(2, r, 1);
    D.Y.SetVal(3, r, 0);
    Press += (R.e - R.y1) * (R.e - R.y1);
  }
  V.SetSizeTestSet(3);
  V.OnModelCreateRequest = [](TObject*, int, const TIntArray&, bool& Success) { Success = true; };
  V.OnModelApplyRequest = [](TObject*, int, const TDoubleArray& Pred, TDoubleArray& Resp,
                             TDoubleArray& Thresh) {
    ASSERT_EQ(Resp.size(), 3u);
    ASSERT_EQ(Thresh.size(), 3u);
    std::fill(Resp.begin(), Resp.end(), Pred[0]);
    std::fill(Thresh.begin(), Thresh.end(), Pred[1]);
  };
  ASSERT_TRUE(V.Execute());

  // Column 2 has only positives (above 0.5: 0.9 and 0.7), column 3 only negatives (at or
  // above 0.5: 0.9, 0.5, 0.5, 0.7); Matthews' correlation is 0 with an empty class.
  struct TColumn {
    int TP, FN, FP, TN;
    double TPRate, FNRate, FPRate, TNRate, Mcc;
  };
  const TColumn Expected[] = {
      {1, 2, 2, 3, 1.0 / 3, 2.0 / 3, 2.0 / 5, 3.0 / 5, -1.0 / 15},  // (1·3 - 2·2)/√(3·3·5·5)
      {2, 6, 0, 0, 0.25, 0.75, 1.0, 0.0, 0.0},
      {0, 0, 4, 4, 0.0, 1.0, 0.5, 0.5, 0.0},
  };
  for (int j = 1; j <= 3; ++j) {
    SCOPED_TRACE("column " + std::to_string(j));
    const TColumn& E = Expected[j - 1];
    EXPECT_EQ(V.TPCnt(j), E.TP);
    EXPECT_EQ(V.FNCnt(j), E.FN);
    EXPECT_EQ(V.FPCnt(j), E.FP);
    EXPECT_EQ(V.TNCnt(j), E.TN);
    EXPECT_DOUBLE_EQ(V.TPRate(j), E.TPRate);
    EXPECT_DOUBLE_EQ(V.FNRate(j), E.FNRate);
    EXPECT_DOUBLE_EQ(V.FPRate(j), E.FPRate);
    EXPECT_DOUBLE_EQ(V.TNRate(j), E.TNRate);
    EXPECT_DOUBLE_EQ(V.MatthewsCorr(j), E.Mcc);
  }
  // The order of the sum follows the random test sets: equal up to a few roundings.
  NMX_EXPECT_REL(V.RMSEP(1), std::sqrt(Press / n), nmx_test::kTight);

  // Outside the columns: counts 0, derived figures -1.
  EXPECT_EQ(V.TPCnt(4), 0);
  EXPECT_EQ(V.TPRate(4), -1.0);
  EXPECT_EQ(V.MatthewsCorr(0), -1.0);

  // A new test size marks the results invalid, and every figure says so.
  V.SetSizeTestSet(2);
  for (int j = 1; j <= 3; ++j) {
    SCOPED_TRACE(j);
    EXPECT_EQ(V.TPCnt(j), -1);
    EXPECT_EQ(V.FNCnt(j), -1);
    EXPECT_EQ(V.RMSEP(j), -1.0);
    EXPECT_EQ(V.TPRate(j), -1.0);
    EXPECT_EQ(V.FPRate(j), -1.0);
    EXPECT_EQ(V.TNRate(j), -1.0);
    EXPECT_EQ(V.FNRate(j), -1.0);
    EXPECT_EQ(V.MatthewsCorr(j), -1.0);
  }
}

TEST(CrossValidator, ResponseArraysPersistBetweenCalls) {
  // Only the first apply call writes; the rest see (and keep) what it left.
  TSetup S(6, 2);
  TCrossValidator& V = S.V;
  int Calls = 0;
  V.OnModelCreateRequest = [](TObject*, int, const TIntArray&, bool& Success) { Success = true; };
  V.OnModelApplyRequest = [&](TObject*, int, const TDoubleArray& Pred, TDoubleArray& Resp,
                              TDoubleArray& Thresh) {
    EXPECT_EQ(Pred.size(), 2u);
    if (Calls++ == 0) {
      EXPECT_EQ(Resp, (TDoubleArray{0, 0}));
      EXPECT_EQ(Thresh, (TDoubleArray{0, 0}));
      Resp = {2, 3};
      Thresh = {1, 4};
    } else {
      EXPECT_EQ(Resp, (TDoubleArray{2, 3}));
      EXPECT_EQ(Thresh, (TDoubleArray{1, 4}));
    }
  };
  ASSERT_TRUE(V.Execute());
  // Every response is 0 (negative): 2 >= 1 is a false positive, 3 < 4 a true negative.
  EXPECT_EQ(V.FPCnt(1), 6);
  EXPECT_EQ(V.TNCnt(2), 6);
  EXPECT_EQ(V.RMSEP(2), 3.0);
}

TEST(CrossValidator, ErrorsInTheirOrderChangeNothing) {
  struct TCase {
    const char* Message;
    bool X, Y, SameRows, Apply, Create;
  };
  const TCase Cases[] = {
      {"TCrossValidator.Execute: data matrix not assigned", false, true, false, false, false},
      {"TCrossValidator.Execute: data matrix not assigned", true, false, false, false, false},
      {"TCrossValidator.Execute: number of rows of XMat and YMat not equal", true, true, false,
       false, false},
      {"TCrossValidator: OnModelApplyRequest event is not assigned", true, true, true, false,
       false},
      {"TCrossValidator: OnModelCreateRequest event is not assigned", true, true, true, true,
       false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Message);
    TData D(6);
    TMatrix Y5;
    Y5.Resize(1, 5);
    TCrossValidator V;
    V.SetXMat(C.X ? &D.X : nullptr);
    V.SetYMat(!C.Y ? nullptr : C.SameRows ? &D.Y : &Y5);
    V.SetSizeTestSet(5);
    if (C.Apply) {
      V.OnModelApplyRequest = [](TObject*, int, const TDoubleArray&, TDoubleArray&, TDoubleArray&) {
      };
    }
    if (C.Create) V.OnModelCreateRequest = [](TObject*, int, const TIntArray&, bool&) {};
    try {
      V.Execute();
      ADD_FAILURE() << "no exception";
    } catch (const ENMXStatisError& E) {
      EXPECT_STREQ(E.what(), C.Message);
    }
    EXPECT_EQ(V.SizeTestSet(), 5);
    EXPECT_FALSE(V.IsExecuting());
    EXPECT_EQ(V.TPCnt(1), -1);
  }
}

TEST(CrossValidator, AbortEndsTheRunWithInvalidResults) {
  struct TCase {
    const char* Name;
    bool FailModels;  // every model fails; the abort comes after the first failure
    int Applies;      // apply calls expected
  };
  const TCase Cases[] = {{"after the first prediction", false, 1},
                         {"after the first failed model", true, 0}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TSetup S(10);
    TData& D = S.D;
    TCrossValidator& V = S.V;
    for (int r = 1; r <= 10; ++r) D.Y.SetVal(1, r, 1);
    int Creates = 0, Applies = 0, Checks = 0;
    V.OnModelCreateRequest = [&](TObject*, int, const TIntArray&, bool& Success) {
      ++Creates;
      Success = !C.FailModels;
    };
    V.OnModelApplyRequest = [&](TObject*, int, const TDoubleArray&, TDoubleArray& Resp,
                                TDoubleArray&) {
      ++Applies;
      Resp[0] = 1;  // a true positive, were it kept
    };
    V.OnCheckAbort = [&](TObject* Sender, bool& Abort) {
      EXPECT_EQ(Sender, &V);
      EXPECT_FALSE(Abort);
      ++Checks;
      Abort = true;
    };
    EXPECT_FALSE(V.Execute());
    EXPECT_FALSE(V.IsExecuting());
    EXPECT_EQ(Creates, 1);
    EXPECT_EQ(Applies, C.Applies);
    EXPECT_EQ(Checks, 1);
    EXPECT_EQ(V.TPCnt(1), -1);
    EXPECT_EQ(V.RMSEP(1), -1.0);
    // The -1 counts do not turn into rates (-1/(-1 - 1) would read 0.5).
    EXPECT_EQ(V.TPRate(1), -1.0);
    EXPECT_EQ(V.MatthewsCorr(1), -1.0);
  }
}

TEST(CrossValidator, FailedModelsReturnTheirRowsAndEndlessFailureAborts) {
  // Two of every three models fail: their rows go back and are drawn again, so the run still
  // predicts each row once, after 8 failures in all but never n = 4 in a row. A model that
  // never builds ends the run after n failures in a row.
  for (const bool Never : {false, true}) {
    SCOPED_TRACE(Never ? "never builds" : "two of three fail");
    TSetup S(4);
    TCrossValidator& V = S.V;
    V.SetSizeTestSet(1);
    int Creates = 0, Checks = 0;
    std::vector<int> Predicted;
    V.OnModelCreateRequest = [&](TObject*, int, const TIntArray&, bool& Success) {
      Success = !Never && Creates % 3 == 2;
      ++Creates;
    };
    V.OnModelApplyRequest = [&](TObject*, int, const TDoubleArray& Pred, TDoubleArray&,
                                TDoubleArray&) { Predicted.push_back(static_cast<int>(Pred[0])); };
    V.OnCheckAbort = [&](TObject*, bool&) { ++Checks; };
    if (Never) {
      EXPECT_FALSE(V.Execute());
      EXPECT_EQ(Creates, 4);
      EXPECT_EQ(Checks, 4);
      EXPECT_TRUE(Predicted.empty());
      EXPECT_EQ(V.FPCnt(1), -1);
    } else {
      EXPECT_TRUE(V.Execute());
      std::sort(Predicted.begin(), Predicted.end());
      EXPECT_EQ(Predicted, (std::vector<int>{1, 2, 3, 4}));
      EXPECT_EQ(Creates, 12);
      EXPECT_EQ(Checks, 4 + 8);  // after each prediction and each failure
      EXPECT_EQ(V.FPCnt(1), 4);  // y = 0, prediction 0 at threshold 0
    }
  }
}

TEST(CrossValidator, ExceptionFromACallbackPassesThrough) {
  enum TWhere { InCreate, InApply, InCheck };
  for (const TWhere Where : {InCreate, InApply, InCheck}) {
    SCOPED_TRACE(static_cast<int>(Where));
    TSetup S(5);
    TCrossValidator& V = S.V;
    bool Throw = false;
    V.OnModelCreateRequest = [&](TObject*, int, const TIntArray&, bool& Success) {
      if (Throw && Where == InCreate) throw std::runtime_error("model");
      Success = true;
    };
    V.OnModelApplyRequest = [&](TObject*, int, const TDoubleArray&, TDoubleArray&, TDoubleArray&) {
      if (Throw && Where == InApply) throw std::runtime_error("model");
    };
    V.OnCheckAbort = [&](TObject*, bool&) {
      if (Throw && Where == InCheck) throw std::runtime_error("model");
    };
    ASSERT_TRUE(V.Execute());  // valid results first, so the -1 below is the failure's
    ASSERT_EQ(V.FPCnt(1), 5);  // y = 0, prediction 0 at threshold 0
    Throw = true;
    EXPECT_THROW(V.Execute(), std::runtime_error);
    EXPECT_FALSE(V.IsExecuting());
    EXPECT_EQ(V.FPCnt(1), -1);
    EXPECT_EQ(V.RMSEP(1), -1.0);
    Throw = false;
    EXPECT_TRUE(V.Execute());  // and the component runs again
  }
}

TEST(CrossValidator, CallbacksCannotDisturbTheRun) {
  // From inside a run: Execute and SizeTestSet raise, the events may be reassigned (the run
  // keeps the handlers it started with), and shortened Response/Thresh arrays are sized back.
  TSetup S(6);
  TCrossValidator& V = S.V;
  int Applies = 0;
  V.OnModelCreateRequest = [&](TObject*, int, const TIntArray&, bool& Success) {
    try {
      V.Execute();
      ADD_FAILURE() << "no exception";
    } catch (const ENMXStatisError& E) {
      EXPECT_STREQ(E.what(), "TCrossValidator.Execute: already executing");
    }
    EXPECT_THROW(V.SetSizeTestSet(1), ENMXStatisError);
    Success = true;
  };
  V.OnModelApplyRequest = [&](TObject*, int, const TDoubleArray&, TDoubleArray& Resp,
                              TDoubleArray& Thresh) {
    ++Applies;
    EXPECT_EQ(Resp.size(), 1u);
    Resp.clear();
    Thresh.clear();
    // The run calls its own copy of the handler: this neither ends the run nor destroys the
    // handler that is executing.
    V.OnModelApplyRequest = nullptr;
  };
  ASSERT_TRUE(V.Execute());
  EXPECT_EQ(Applies, 6);
  EXPECT_EQ(V.SizeTestSet(), 2);
  EXPECT_EQ(V.TNCnt(1), 0);  // Response and Thresh 0 after resizing: 0 >= 0 is a false positive
  EXPECT_EQ(V.FPCnt(1), 6);
  EXPECT_FALSE(V.OnModelApplyRequest);
}

TEST(CrossValidator, OwnsOnlyTheMatricesItCreated) {
  // The component's own matrices are 1 × 1 and freed with it, also after being replaced; a
  // caller's matrix outlives the component (AddressSanitizer reports leaks and double frees).
  TMatrix Caller;
  Caller.Resize(3, 4);
  Caller.SetVal(3, 4, 7);
  TMatrix* OwnX = nullptr;
  {
    NMX_platform::TComponent Owner;
    auto* V = new TCrossValidator(&Owner);
    ASSERT_NE(V->XMat(), nullptr);
    ASSERT_NE(V->YMat(), nullptr);
    EXPECT_NE(V->XMat(), V->YMat());
    EXPECT_EQ(V->XMat()->NrOfRows(), 1);
    EXPECT_EQ(V->XMat()->NrOfColumns(), 1);
    EXPECT_EQ(V->SizeTestSet(), 2);
    EXPECT_FALSE(V->IsExecuting());
    EXPECT_EQ(V->TPCnt(1), -1);  // no result yet
    EXPECT_EQ(V->RMSEP(1), -1.0);
    OwnX = V->XMat();
    V->SetXMat(&Caller);
    V->SetYMat(nullptr);
    EXPECT_EQ(V->XMat(), &Caller);
    V->SetYMat(OwnX);  // its own matrix back, in the other role
    EXPECT_EQ(V->YMat(), OwnX);
  }  // the owner deletes the validator
  EXPECT_EQ(Caller.NrOfRows(), 4);
  EXPECT_EQ(Caller.GetVal(3, 4), 7.0);

  auto V = std::make_unique<TCrossValidator>();
  V->SetXMat(&Caller);
  V->SetYMat(&Caller);
  V.reset();
  EXPECT_EQ(Caller.GetVal(3, 4), 7.0);
}

}  // namespace
