// The singular value decomposition and the least-squares solver built on it.
#include "math2/svd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "nmx/base/progress.h"
#include "support/dense_cases.h"
#include "support/tolerance.h"

// Reference values come from numpy 1.24 (LAPACK's SVD) run by Debian's /usr/bin/python3; each
// table quotes its command.

namespace {

using NMX_math2::detail::SVBackSubst;
using NMX_math2::detail::SVDecomp;
using NMX_math2::detail::SVDLeastSquares;
using NMX_matrix::TMatrix;
using nmx_test::kA43;
using nmx_test::kEps;
using nmx_test::kR54;
using nmx_test::kW35;
using nmx_test::RandomDense;
using nmx_test::TDense;
using NMX_vector::TVector;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

void Load(TMatrix& M, const TDense& D, double Scale = 1.0) {
  M.Resize(D.Cols, D.Rows);
  for (int r = 0; r < D.Rows; ++r) {
    for (int c = 0; c < D.Cols; ++c) M.SetVal(c + 1, r + 1, D.At(r, c) * Scale);
  }
}

// Resets the progress globals after a test.
struct ProgressReset {
  ProgressReset() { NMX_nmxbase::AbortMathProc = false; }
  ~ProgressReset() {
    NMX_nmxbase::AbortMathProc = false;
    NMX_nmxbase::MathFeedBackProc = nullptr;
  }
};

double LargestOf(const TVector& W) {
  double X = 0.0;
  for (const double w : W.Data()) X = std::max(X, w);
  return X;
}

// A = U·diag(W)·Vᵀ to Tol·σmax, VᵀV = I, and UᵀU = I over the columns of U that belong to
// nonzero singular values (for m >= n all of them must be orthonormal).
void ExpectFactorisation(const TDense& D, double Scale, const TMatrix& U, const TMatrix& V,
                         const TVector& W) {
  const int M = D.Rows, N = D.Cols;
  ASSERT_EQ(U.NrOfRows(), M);
  ASSERT_EQ(U.NrOfColumns(), N);
  ASSERT_EQ(V.NrOfRows(), N);
  ASSERT_EQ(V.NrOfColumns(), N);
  ASSERT_EQ(W.NrOfElem(), N);
  const double WMax = LargestOf(W);
  // Backward stable: the error grows with the number of rotations, a few per element.
  const double Tol = 8.0 * (M + N) * kEps;
  for (int j = 1; j <= N; ++j) EXPECT_GE(W.GetVal(j), 0.0) << "w" << j;
  for (int r = 1; r <= M; ++r) {
    for (int c = 1; c <= N; ++c) {
      double S = 0.0;
      for (int k = 1; k <= N; ++k) S += U.GetVal(k, r) * W.GetVal(k) * V.GetVal(k, c);
      EXPECT_LE(std::fabs(S - D.At(r - 1, c - 1) * Scale), Tol * WMax) << "cell " << r << ", " << c;
    }
  }
  const auto Gram = [](const TMatrix& Q, int i, int j) {
    double S = 0.0;
    for (int r = 1; r <= Q.NrOfRows(); ++r) S += Q.GetVal(i, r) * Q.GetVal(j, r);
    return S;
  };
  for (int i = 1; i <= N; ++i) {
    const bool UColumn = M >= N || W.GetVal(i) > 1e-12 * WMax;
    for (int j = 1; j <= N; ++j) {
      const double I = i == j ? 1.0 : 0.0;
      EXPECT_LE(std::fabs(Gram(V, i, j) - I), Tol) << "V columns " << i << ", " << j;
      if (UColumn && (M >= N || W.GetVal(j) > 1e-12 * WMax)) {
        EXPECT_LE(std::fabs(Gram(U, i, j) - I), Tol) << "U columns " << i << ", " << j;
      }
    }
  }
}

std::vector<double> Sorted(const TVector& W) {
  std::vector<double> X(W.Data().begin(), W.Data().end());
  std::sort(X.rbegin(), X.rend());
  return X;
}

TEST(SVDecomp, FactorsTallSquareWideAndRankDeficientMatrices) {
  const std::uint64_t Seed = 20240611;
  const struct {
    const char* Name;
    TDense D;
  } Cases[] = {
      {"tall 50 x 5", RandomDense(50, 5, Seed)},
      {"square 6 x 6", RandomDense(6, 6, Seed + 1)},
      {"wide 3 x 5", kW35},
      {"wide 2 x 7", RandomDense(2, 7, Seed + 2)},
      {"rank 2, 5 x 4", kR54},
      {"one row", {1, 3, {3, -4, 12}}},
      {"one column", {4, 1, {1, -2, 2, 4}}},
      {"1 x 1 negative", {1, 1, {-3}}},
      {"zeros", {3, 2, {0, 0, 0, 0, 0, 0}}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.Name) + ", seed " + std::to_string(Seed));
    TMatrix A, V;
    TVector W;
    Load(A, C.D);
    int Changes = 0;
    A.OnChange = [&Changes](NMX_platform::TObject*) { ++Changes; };
    ASSERT_TRUE(SVDecomp(A, V, W));
    EXPECT_EQ(Changes, 1);  // U is written in one go
    ExpectFactorisation(C.D, 1.0, A, V, W);
  }
  // Closed forms: the norm of the row; -3 = U·3·V.
  TMatrix A, V;
  TVector W;
  Load(A, {1, 3, {3, -4, 12}});
  ASSERT_TRUE(SVDecomp(A, V, W));
  const std::vector<double> Row = Sorted(W);
  NMX_EXPECT_REL_FLOOR(Row[0], 13.0, 4 * kEps, 0.0);
  EXPECT_LE(Row[1], 13.0 * kEps);
  Load(A, {1, 1, {-3}});
  ASSERT_TRUE(SVDecomp(A, V, W));
  EXPECT_EQ(W.GetVal(1), 3.0);
  EXPECT_EQ(A.GetVal(1, 1) * V.GetVal(1, 1), -1.0);
}

TEST(SVDecomp, SingularValuesMatchNumpyAtEveryScale) {
  // numpy.linalg.svd(A * scale, compute_uv=False), A the rows of kA43, kW35 and kR54.
  const struct {
    const char* Name;
    const TDense* D;
    double Scale;
    std::vector<double> Ref;
  } Cases[] = {
      {"A43", &kA43, 1.0, {5.071352207475916, 4.396861217051701, 3.3183577603561334}},
      {"W35", &kW35, 1.0, {7.684243170065855, 4.219347215864232, 2.9936626355144003, 0, 0}},
      {"R54", &kR54, 1.0, {1.0053224055320351e+01, 7.5121692002728624e+00, 0, 0}},
      // The squares of these entries overflow (underflow) in the textbook's hypotenuse and
      // shift.
      {"A43 * 1e200",
       &kA43,
       1e200,
       {5.0713522074759158e+200, 4.3968612170517010e+200, 3.3183577603561334e+200}},
      {"A43 * 1e-200",
       &kA43,
       1e-200,
       {5.0713522074759172e-200, 4.3968612170517004e-200, 3.3183577603561339e-200}},
      {"W35 * 1e-200",
       &kW35,
       1e-200,
       {7.684243170065855e-200, 4.219347215864232e-200, 2.9936626355144003e-200, 0, 0}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMatrix A, V;
    TVector W;
    Load(A, *C.D, C.Scale);
    ASSERT_TRUE(SVDecomp(A, V, W));
    const std::vector<double> Got = Sorted(W);
    ASSERT_EQ(Got.size(), C.Ref.size());
    // Small singular values are known to eps·σmax, not to their own relative precision.
    for (std::size_t i = 0; i < Got.size(); ++i) {
      NMX_EXPECT_REL_FLOOR(Got[i], C.Ref[i], 16 * kEps, C.Ref[0]);
    }
    ExpectFactorisation(*C.D, C.Scale, A, V, W);
  }
}

TEST(SVDecomp, CountsEachStepOfTheFourPhases) {
  ProgressReset Reset;
  for (const TDense& D : {RandomDense(8, 3, 5), kW35}) {
    SCOPED_TRACE(std::to_string(D.Rows) + " x " + std::to_string(D.Cols));
    std::vector<double> Reported;
    NMX_nmxbase::MathFeedBackProc = [&Reported](double Stat) { Reported.push_back(Stat); };
    const double Start = NMX_nmxbase::ProcStat.load();
    TMatrix A, V;
    TVector W;
    Load(A, D);
    ASSERT_TRUE(SVDecomp(A, V, W));
    ASSERT_EQ(Reported.size(), static_cast<std::size_t>(4 * D.Cols));
    for (std::size_t k = 0; k < Reported.size(); ++k) {
      EXPECT_EQ(Reported[k], Start + static_cast<double>(k + 1));
    }
    EXPECT_EQ(NMX_nmxbase::ProcStat.load(), Start + 4 * D.Cols);
  }
}

TEST(SVDecomp, AbortStopsAtOnceAndLeavesTheOperands) {
  ProgressReset Reset;
  // The abort is seen at step Stop: in the reduction, the two accumulations, the QR sweeps.
  for (const int Stop : {1, 5, 9, 14, 20}) {
    SCOPED_TRACE(Stop);
    int Steps = 0;
    NMX_nmxbase::AbortMathProc = false;
    NMX_nmxbase::MathFeedBackProc = [&Steps, Stop](double) {
      if (++Steps == Stop) NMX_nmxbase::AbortMathProc = true;
    };
    TMatrix A, V;
    TVector W;
    Load(A, kW35);  // 4 · 5 steps
    const std::vector<double> Before(A.Data().begin(), A.Data().end());
    EXPECT_FALSE(SVDecomp(A, V, W));
    EXPECT_EQ(Steps, Stop);
    EXPECT_TRUE(std::equal(Before.begin(), Before.end(), A.Data().begin()));
    EXPECT_EQ(V.NrOfColumns(), 1);
    EXPECT_EQ(W.NrOfElem(), 1);
    TVector B, X;
    bool NearSingular = true;
    Steps = 0;
    NMX_nmxbase::AbortMathProc = false;
    B.Resize(3);
    EXPECT_FALSE(SVDLeastSquares(A, B, X, NearSingular, nullptr));
    EXPECT_FALSE(NearSingular);
    EXPECT_EQ(X.NrOfElem(), 1);
  }
}

TEST(SVDecomp, NonFiniteEntriesEndWithFailure) {
  // No split is ever found in a NaN bidiagonal form: every singular value runs out of its 30
  // sweeps, and the search for a split must not run below the first element.
  const struct {
    int Row, Col;
    double Value;
  } Cases[] = {{1, 1, kNaN}, {50, 5, kNaN}, {3, 2, std::numeric_limits<double>::infinity()}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Row) + ", " + std::to_string(C.Col));
    TMatrix A, V;
    TVector W, B, X;
    Load(A, RandomDense(50, 5, 3));
    A.SetVal(C.Col, C.Row, C.Value);
    EXPECT_FALSE(SVDecomp(A, V, W));
    EXPECT_EQ(W.NrOfElem(), 5);
    Load(A, RandomDense(50, 5, 3));
    A.SetVal(C.Col, C.Row, C.Value);
    B.Resize(50);
    bool NearSingular = true;
    EXPECT_FALSE(SVDLeastSquares(A, B, X, NearSingular, nullptr));
    EXPECT_EQ(X.NrOfElem(), 1);
  }
}

// The quadratic fit of y over x = 0..7: columns 1, x, x².
const TDense kPoly{
    8, 3, {1, 0, 0, 1, 1, 1, 1, 2, 4, 1, 3, 9, 1, 4, 16, 1, 5, 25, 1, 6, 36, 1, 7, 49}};
const std::vector<double> kPolyY{1.1, 2.9, 7.2, 13.1, 20.8, 31.2, 43.0, 56.9};

TEST(SVDLeastSquares, MatchesNumpyLstsqAndTheCovarianceDiagonalAtEveryScale) {
  // P the rows of kPoly, y = kPolyY:
  //   numpy.linalg.lstsq(P, y, rcond=None)[0]
  const double XRef[] = {1.041666666666652, 1.0190476190476234, 0.9952380952380946};
  //   numpy.sqrt(numpy.diag(numpy.linalg.inv(P.T @ P)))
  const double SRef[] = {0.8416254115301723, 0.5616726720040683, 0.07715167498104587};
  // A scaled design scales X and Sigma inversely; at 1e-200 the squares 1/w² overflow.
  for (const double Scale : {1.0, 1e200, 1e-200}) {
    SCOPED_TRACE(Scale);
    TMatrix A;
    TVector B, X, Sigma;
    Load(A, kPoly, Scale);
    B.Resize(8);
    for (int i = 1; i <= 8; ++i) B.SetVal(i, kPolyY[static_cast<std::size_t>(i - 1)]);
    bool NearSingular = true;
    ASSERT_TRUE(SVDLeastSquares(A, B, X, NearSingular, &Sigma));
    EXPECT_FALSE(NearSingular);
    ASSERT_EQ(X.NrOfElem(), 3);
    ASSERT_EQ(Sigma.NrOfElem(), 3);
    // The condition number of P is about 100.
    for (int j = 1; j <= 3; ++j) {
      NMX_EXPECT_REL_FLOOR(X.GetVal(j) * Scale, XRef[j - 1], 1e-13, 0.0);
      NMX_EXPECT_REL_FLOOR(Sigma.GetVal(j) * Scale, SRef[j - 1], 1e-13, 0.0);
    }
  }
}

TEST(SVDLeastSquares, SingularDesignsGiveTheMinimumNormSolution) {
  // Columns 1, x, 2x for x = 0..5: C = numpy.column_stack([ones(6), x, 2 * x]),
  //   numpy.linalg.lstsq(C, [0.5, 2.5, 4.4, 6.6, 8.5, 10.4], rcond=None)[0]
  const TDense C{6, 3, {1, 0, 0, 1, 1, 2, 1, 2, 4, 1, 3, 6, 1, 4, 8, 1, 5, 10}};
  const double Y[] = {0.5, 2.5, 4.4, 6.6, 8.5, 10.4};
  const double XRef[] = {0.5047619047619033, 0.39828571428571446, 0.7965714285714287};
  TMatrix A;
  TVector B, X, Sigma;
  Load(A, C);
  B.Resize(6);
  for (int i = 1; i <= 6; ++i) B.SetVal(i, Y[i - 1]);
  bool NearSingular = false;
  ASSERT_TRUE(SVDLeastSquares(A, B, X, NearSingular, &Sigma));
  EXPECT_TRUE(NearSingular);
  for (int j = 1; j <= 3; ++j) NMX_EXPECT_REL_FLOOR(X.GetVal(j), XRef[j - 1], 1e-13, 0.0);
  for (int j = 1; j <= 3; ++j) EXPECT_TRUE(std::isfinite(Sigma.GetVal(j)));

  // Fewer equations than coefficients: the rows of kW35 (W), y = (1, 2, 3),
  //   numpy.linalg.lstsq(W, [1.0, 2.0, 3.0], rcond=None)[0]
  const double WRef[] = {-0.4378601068752426, -0.736722691584321, 0.565806888179041,
                         -0.05838333781134641, 0.2894836353504293};
  Load(A, kW35);
  B.Resize(3);
  for (int i = 1; i <= 3; ++i) B.SetVal(i, i);
  NearSingular = false;
  ASSERT_TRUE(SVDLeastSquares(A, B, X, NearSingular, nullptr));
  EXPECT_TRUE(NearSingular);
  ASSERT_EQ(X.NrOfElem(), 5);
  for (int j = 1; j <= 5; ++j) NMX_EXPECT_REL_FLOOR(X.GetVal(j), WRef[j - 1], 1e-13, 0.0);

  // A design of zeros is singular too; its solution is 0.
  Load(A, {4, 2, {0, 0, 0, 0, 0, 0, 0, 0}});
  B.Resize(4);
  B.Fill(1.0);
  NearSingular = false;
  ASSERT_TRUE(SVDLeastSquares(A, B, X, NearSingular, &Sigma));
  EXPECT_TRUE(NearSingular);
  EXPECT_EQ(X.GetVal(1), 0.0);
  EXPECT_EQ(X.GetVal(2), 0.0);
  EXPECT_EQ(Sigma.GetVal(1), 0.0);
}

TEST(SVBackSubst, SkipsZeroSingularValuesAndReadsMissingElementsAsZero) {
  // U = I (3 × 2 part), V = I, W = (2, 0): X = (B1 / 2, 0); B's third element is missing.
  TMatrix U, V;
  TVector W, B, X, Sigma;
  Load(U, {3, 2, {1, 0, 0, 1, 0, 0}});
  Load(V, {2, 2, {1, 0, 0, 1}});
  W.Resize(2);
  W.SetVal(1, 2.0);
  B.Resize(2);
  B.SetVal(1, 3.0);
  B.SetVal(2, 5.0);
  EXPECT_TRUE(SVBackSubst(U, V, W, &Sigma, X, B));
  ASSERT_EQ(X.NrOfElem(), 2);
  EXPECT_EQ(X.GetVal(1), 1.5);
  EXPECT_EQ(X.GetVal(2), 0.0);
  EXPECT_EQ(Sigma.GetVal(1), 0.5);
  EXPECT_EQ(Sigma.GetVal(2), 0.0);
}

}  // namespace
