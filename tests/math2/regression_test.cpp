// Multiple linear regression, ridge regression and variance inflation factors.
#include "nmx/math2/regression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "nmx/base/progress.h"
#include "support/tolerance.h"

namespace {

using NMX_matrix::TMatrix;
using NMX_nmxbase::TDoubleArray;
using NMX_nmxbase::TIntArray;
using NMX_vector::TVector;
using Columns = std::vector<std::vector<double>>;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

void Fill(TMatrix& M, const Columns& Cols) {
  M.Resize(static_cast<int>(Cols.size()), static_cast<int>(Cols[0].size()));
  for (std::size_t c = 0; c < Cols.size(); ++c) {
    for (std::size_t r = 0; r < Cols[c].size(); ++r) {
      M.SetVal(static_cast<int>(c) + 1, static_cast<int>(r) + 1, Cols[c][r]);
    }
  }
}

void Fill(TVector& V, const std::vector<double>& Values) {
  V.Resize(static_cast<int>(Values.size()));
  for (std::size_t i = 0; i < Values.size(); ++i) V.SetVal(static_cast<int>(i) + 1, Values[i]);
}

std::vector<double> Values(const TVector& V) {
  return {V.Data().begin(), V.Data().end()};
}

// Each element of Got within Tol of Want (relative, absolute below Floor).
void ExpectClose(const std::vector<double>& Got, const std::vector<double>& Want, double Tol,
                 double Floor = 1.0) {
  ASSERT_EQ(Got.size(), Want.size());
  for (std::size_t i = 0; i < Want.size(); ++i) {
    SCOPED_TRACE("element " + std::to_string(i + 1));
    NMX_EXPECT_REL_FLOOR(Got[i], Want[i], Tol, Floor);
  }
}

// R's built-in longley data set (the NIST StRD Longley problem with Employed in thousands and
// Unemployed, Armed.Forces in tens of thousands): GNP.deflator, GNP, Unemployed, Armed.Forces,
// Population, Year, Employed. The decimals give the same doubles as R's
// `print(longley, digits=17)`.
const Columns& Longley() {
  static const Columns Data = {
      {83.0, 88.5, 88.2, 89.5, 96.2, 98.1, 99.0, 100.0, 101.2, 104.6, 108.4, 110.8, 112.6, 114.2,
       115.7, 116.9},
      {234.289, 259.426, 258.054, 284.599, 328.975, 346.999, 365.385, 363.112, 397.469, 419.180,
       442.769, 444.546, 482.704, 502.601, 518.173, 554.894},
      {235.6, 232.5, 368.2, 335.1, 209.9, 193.2, 187.0, 357.8, 290.4, 282.2, 293.6, 468.1, 381.3,
       393.1, 480.6, 400.7},
      {159.0, 145.6, 161.6, 165.0, 309.9, 359.4, 354.7, 335.0, 304.8, 285.7, 279.8, 263.7, 255.2,
       251.4, 257.2, 282.7},
      {107.608, 108.632, 109.773, 110.929, 112.075, 113.270, 115.094, 116.219, 117.388, 118.734,
       120.445, 121.950, 123.366, 125.368, 127.852, 130.081},
      {1947, 1948, 1949, 1950, 1951, 1952, 1953, 1954, 1955, 1956, 1957, 1958, 1959, 1960, 1961,
       1962},
      {60.323, 61.122, 60.171, 61.187, 63.221, 63.639, 64.989, 63.761, 66.019, 67.857, 68.169,
       66.513, 68.655, 69.564, 69.331, 70.551},
  };
  return Data;
}

// The six predictors of Longley and a column of ones; y = Employed.
void LongleyDesign(TMatrix& X, TVector& y) {
  Columns Cols(Longley().begin(), Longley().begin() + 6);
  Cols.emplace_back(16, 1.0);
  Fill(X, Cols);
  Fill(y, Longley()[6]);
}

// Rscript -e 'f <- lm(Employed ~ ., longley); s <- summary(f);
//   print(coef(f), digits=17); print(s$coefficients[,2], digits=17);
//   print(c(s$r.squared, s$sigma, s$fstatistic), digits=17)'
// Slopes of GNP.deflator .. Year, then the intercept. R's values agree with the NIST certified
// ones (rescaled) and with the exact least-squares solution of these doubles (normal
// equations in rational arithmetic, Python's fractions) to 13 digits.
const std::vector<double> kLongleyCoef = {1.5061872271372779e-02,  -3.5819179292591000e-02,
                                          -2.0202298038168240e-02, -1.0332268671735891e-02,
                                          -5.1104105653579195e-02, 1.8291514646135503e+00,
                                          -3.4822586345958148e+03};
const std::vector<double> kLongleySE = {
    8.4914925774767377e-02, 3.3491007772243411e-02, 4.8839968165170283e-03, 2.1427416316167573e-03,
    2.2607320006937262e-01, 4.5547849914221344e-01, 8.9042038360737570e+02};

TEST(MultiLinReg, LongleyBothOverloads) {
  TMatrix X;
  TVector y, b, sigb;
  LongleyDesign(X, y);
  bool NearSingular = true;
  ASSERT_TRUE(NMX_math2::MultiLinReg(X, y, b, &sigb, NearSingular));
  EXPECT_FALSE(NearSingular);
  ExpectClose(Values(b), kLongleyCoef, 1e-12, 0.0);
  ExpectClose(Values(sigb), kLongleySE, 1e-12, 0.0);

  // The same through the data overload, the predictors listed backwards.
  TMatrix Data;
  Fill(Data, Longley());
  double R2 = 0, Se = 0, F = 0;
  ASSERT_TRUE(NMX_math2::MultiLinReg(Data, TIntArray{6, 5, 4, 3, 2, 1}, 7, true, R2, Se, F, b, sigb,
                                     NearSingular));
  EXPECT_FALSE(NearSingular);
  const std::vector<double> WantB = {kLongleyCoef[5], kLongleyCoef[4], kLongleyCoef[3],
                                     kLongleyCoef[2], kLongleyCoef[1], kLongleyCoef[0],
                                     kLongleyCoef[6]};
  const std::vector<double> WantSe = {kLongleySE[5], kLongleySE[4], kLongleySE[3], kLongleySE[2],
                                      kLongleySE[1], kLongleySE[0], kLongleySE[6]};
  ExpectClose(Values(b), WantB, 1e-12, 0.0);
  ExpectClose(Values(sigb), WantSe, 1e-12, 0.0);
  NMX_EXPECT_REL(R2, 0.99547900457729555, 1e-14);
  NMX_EXPECT_REL(Se, 0.30485407356196570, 1e-13);
  NMX_EXPECT_REL(F, 330.28533923458621757, 1e-12);

  // Without a constant R² is taken about 0:
  // Rscript -e 's <- summary(lm(Employed ~ 0 + GNP + Year, longley)); print(c(coef(s)[,1],
  //   coef(s)[,2], s$r.squared, s$sigma, s$fstatistic[1]), digits=17)'
  ASSERT_TRUE(
      NMX_math2::MultiLinReg(Data, TIntArray{2, 6}, 7, false, R2, Se, F, b, sigb, NearSingular));
  ExpectClose(Values(b), {3.3478395555715544e-02, 2.6777904457423025e-02}, 1e-12, 0.0);
  ExpectClose(Values(sigb), {1.7367752239151203e-03, 3.5496459614509687e-04}, 1e-12, 0.0);
  NMX_EXPECT_REL(R2, 9.9991029178346136e-01, 1e-14);
  NMX_EXPECT_REL(Se, 6.6225623518130172e-01, 1e-13);
  NMX_EXPECT_REL(F, 7.8023756491423817e+04, 1e-11);
}

// Columns and y are brought near 1 by powers of two before the decomposition, so scaling them
// by powers of two far from 1 scales every result exactly, standard errors included.
TEST(MultiLinReg, ExtremeScalesGiveExactlyScaledResults) {
  TMatrix X;
  TVector y, b, sigb;
  LongleyDesign(X, y);
  bool NearSingular = true;
  ASSERT_TRUE(NMX_math2::MultiLinReg(X, y, b, &sigb, NearSingular));
  const std::vector<double> b0 = Values(b), se0 = Values(sigb);
  for (int r = 1; r <= 16; ++r) {
    X.SetVal(2, r, std::ldexp(X.GetVal(2, r), -700));
    y.SetVal(r, std::ldexp(y.GetVal(r), 600));
  }
  ASSERT_TRUE(NMX_math2::MultiLinReg(X, y, b, &sigb, NearSingular));
  EXPECT_FALSE(NearSingular);
  for (int j = 1; j <= 7; ++j) {
    SCOPED_TRACE(j);
    const int e = j == 2 ? 1300 : 600;
    EXPECT_EQ(b.GetVal(j), std::ldexp(b0[static_cast<std::size_t>(j - 1)], e));
    EXPECT_EQ(sigb.GetVal(j), std::ldexp(se0[static_cast<std::size_t>(j - 1)], e));
  }
}

// Hard designs against the exact least-squares solution of the very same doubles: the normal
// equations solved in rational arithmetic by /usr/bin/python3 with fractions.Fraction (the
// generators below written out in Python with the same operations; Gaussian elimination on
// XᵀX·b = Xᵀy over Fractions, then float()).
TEST(MultiLinReg, HardDesignsMatchTheExactSolution) {
  struct Case {
    const char* Name;
    int n;
    std::function<std::vector<double>(int)> Row;  // predictors then y
    std::vector<double> Exact;
    double Tol;
  };
  const Case Cases[] = {
      // Two predictors around 1e8 with spreads of a few units: the raw matrix with its column
      // of ones has a condition number near 1e16, the centred one near 10.
      {"offset 1e8",
       20,
       [](int i) {
         const double a = 0.25 * i + 0.125 * ((i * i) % 7), c = 0.5 * ((3 * i) % 11);
         return std::vector<double>{1e8 + a, 1e8 + c,
                                    1e3 + 2 * a - 0.5 * c + 0.0625 * ((5 * i) % 13)};
       },
       {2.0168222009372294, -0.45573140348765484, -156108079.5278222},
       1e-13},
      // x2 = x1 + 2^-24·(i² mod 5): nearly equal columns, so the slopes are huge and cancel.
      {"collinear",
       25,
       [](int i) {
         const double t = i / 8.0, x3 = 0.5 * ((7 * i) % 10);
         return std::vector<double>{t, t + std::ldexp(1.0, -24) * ((i * i) % 5), x3,
                                    1 + 2 * t + 0.25 * ((i * i) % 3) - 0.125 * x3};
       },
       {-107609.83507504691, 107611.83339587243, -0.11749921826141338, 1.1331887116948092},
       1e-9},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Columns Cols;
    std::vector<double> Y;
    for (int i = 0; i < C.n; ++i) {
      std::vector<double> Row = C.Row(i);
      Y.push_back(Row.back());
      Row.pop_back();
      Cols.resize(Row.size());
      for (std::size_t j = 0; j < Row.size(); ++j) Cols[j].push_back(Row[j]);
    }
    Cols.emplace_back(static_cast<std::size_t>(C.n), 1.0);
    TMatrix X;
    TVector y, b;
    Fill(X, Cols);
    Fill(y, Y);
    bool NearSingular = true;
    ASSERT_TRUE(NMX_math2::MultiLinReg(X, y, b, nullptr, NearSingular));
    EXPECT_FALSE(NearSingular);
    ExpectClose(Values(b), C.Exact, C.Tol, 0.0);
  }
}

// y = 1 + 2·x1 − 3·x2 exactly: the fit reproduces it, the standard errors vanish; with as many
// points as coefficients there are no residual degrees of freedom, and they are NaN.
TEST(MultiLinReg, SmallExactSystem) {
  TMatrix X;
  TVector y, b, sigb;
  Fill(X, {{1, 2, 3, 4, 5}, {2, -1, 0, 3, 1}, {1, 1, 1, 1, 1}});
  Fill(y, {-3, 8, 7, 0, 8});
  bool NearSingular = true;
  ASSERT_TRUE(NMX_math2::MultiLinReg(X, y, b, &sigb, NearSingular));
  EXPECT_FALSE(NearSingular);
  ExpectClose(Values(b), {2, -3, 1}, 1e-14);
  for (const double s : Values(sigb)) EXPECT_LT(s, 1e-14);

  Fill(X, {{1, 2, 3}, {2, -1, 0}, {1, 1, 1}});
  Fill(y, {-3, 8, 7});
  ASSERT_TRUE(NMX_math2::MultiLinReg(X, y, b, &sigb, NearSingular));
  ExpectClose(Values(b), {2, -3, 1}, 1e-14);
  ASSERT_EQ(sigb.NrOfElem(), 3);
  for (const double s : Values(sigb)) EXPECT_TRUE(std::isnan(s));
}

// Dependent columns: the minimum-norm solution and the standard errors of X⁺, as
//   /usr/bin/python3 -c 'import numpy as np; x=np.arange(1.,7); y=np.array([2,3.5,3,6,7.5,8]);
//   X=np.c_[x,x,np.ones(6)]; b,_,r,_=np.linalg.lstsq(X,y,rcond=None); P=np.linalg.pinv(X);
//   e=y-X@b; print(b, np.sqrt(e@e/(6-r)*np.diag(P@P.T)))'
// with X = [x, x, 1], [x, 10 − x, 1] (whose null space involves the constant) and [x, 0, 1].
TEST(MultiLinReg, DependentColumnsGiveTheMinimumNormSolution) {
  struct Case {
    const char* Name;
    std::vector<double> Second;
    std::vector<double> b, se;
  };
  const Case Cases[] = {
      {"x, x, 1",
       {1, 2, 3, 4, 5, 6},
       {0.64285714285714313, 0.64285714285714302, 0.49999999999999756},
       {0.095831484749990953, 0.095831484749991008, 0.74642002729217882}},
      {"x, 10 - x, 1",
       {9, 8, 7, 6, 5, 4},
       {1.3221288515406158, 0.036414565826330257, 0.13585434173669464},
       {0.12810188698510402, 0.074871701733384463, 0.0085422692896229193}},
      {"x, 0, 1",
       {0, 0, 0, 0, 0, 0},
       {1.2857142857142856, 0, 0.49999999999999784},
       {0.19166296949998196, 0, 0.74642002729217882}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMatrix X;
    TVector y, b, sigb;
    Fill(X, {{1, 2, 3, 4, 5, 6}, C.Second, {1, 1, 1, 1, 1, 1}});
    Fill(y, {2, 3.5, 3, 6, 7.5, 8});
    bool NearSingular = false;
    ASSERT_TRUE(NMX_math2::MultiLinReg(X, y, b, &sigb, NearSingular));
    EXPECT_TRUE(NearSingular);
    ExpectClose(Values(b), C.b, 1e-13);
    ExpectClose(Values(sigb), C.se, 1e-13);
  }
}

// Ridge against its closed form, b = (XᵀX + λI)⁻¹·Xᵀy, and the standard errors
// sqrt(diag(s²·A⁻¹XᵀX·A⁻¹)) with s² = RSS/(n − tr H):
//   Rscript -e 'X <- cbind(1:8, c(2,1,4,3,6,5,8,9), c(1,1,2,3,5,8,13,21));
//   y <- c(3,4,8,9,14,15,21,26); for (l in c(0.5, 3)) { Ai <- solve(crossprod(X) + l*diag(3));
//   b <- Ai %*% crossprod(X, y); H <- X %*% Ai %*% t(X); rss <- sum((y - X %*% b)^2);
//   print(c(b, sqrt(diag(rss/(8 - sum(diag(H))) * Ai %*% crossprod(X) %*% Ai))), digits=17) }'
TEST(RidgeReg, MatchesTheClosedForm) {
  TMatrix X;
  TVector y, b, sigb;
  Fill(X, {{1, 2, 3, 4, 5, 6, 7, 8}, {2, 1, 4, 3, 6, 5, 8, 9}, {1, 1, 2, 3, 5, 8, 13, 21}});
  Fill(y, {3, 4, 8, 9, 14, 15, 21, 26});
  struct Case {
    double Lambda;
    std::vector<double> b, se;
  };
  const Case Cases[] = {
      {0.5,
       {1.306332857506549594, 0.876792922346195880, 0.366763907685927038},
       {0.098146108752787398, 0.096406494853321076, 0.028789270165834779}},
      {3,
       {1.177728974937674700, 0.929866980467338067, 0.400449955827069104},
       {0.080587635420795417, 0.079177118417956244, 0.034807954166415855}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Lambda);
    bool NearSingular = true;
    ASSERT_TRUE(NMX_math2::RidgeReg(X, y, C.Lambda, b, sigb, NearSingular));
    EXPECT_FALSE(NearSingular);
    ExpectClose(Values(b), C.b, 1e-13);
    ExpectClose(Values(sigb), C.se, 1e-13);
  }
  // Lambda = 0 is least squares: the estimates and standard errors of MultiLinReg.
  TVector bLs, sigLs;
  bool NearSingular = true;
  ASSERT_TRUE(NMX_math2::RidgeReg(X, y, 0.0, b, sigb, NearSingular));
  ASSERT_TRUE(NMX_math2::MultiLinReg(X, y, bLs, &sigLs, NearSingular));
  ExpectClose(Values(b), Values(bLs), 1e-13);
  ExpectClose(Values(sigb), Values(sigLs), 1e-13);
}

// Standardised ridge on Longley with Lambda = 0.02. R's MASS::lm.ridge scales with divisor n,
// so its lambda is 0.02·n/(n − 1), and its scaled coefficients times sqrt(n/(n − 1)) are bStd:
//   Rscript -e 'library(MASS); n <- 16; l <- 0.02; f <- lm.ridge(Employed ~ ., longley,
//   lambda = l*n/(n-1)); print(coef(f), digits=17); print(f$coef*sqrt(n/(n-1)), digits=17)'
// The standard errors from the closed form on scale(X) (sample standard deviations):
//   Rscript -e 'n <- 16; l <- 0.02; X <- as.matrix(longley[,1:6]); y <- longley$Employed;
//   Z <- scale(X); yc <- y - mean(y); Ai <- solve(crossprod(Z) + l*diag(6));
//   bs <- Ai %*% crossprod(Z, yc); df <- sum(diag(Z %*% Ai %*% t(Z)));
//   s2 <- sum((yc - Z %*% bs)^2)/(n - 1 - df); C <- s2 * Ai %*% crossprod(Z) %*% Ai;
//   sd <- attr(Z, "scaled:scale"); m <- attr(Z, "scaled:center");
//   Cb <- diag(1/sd) %*% C %*% diag(1/sd); print(sqrt(diag(C)), digits=17);
//   print(c(sqrt(diag(Cb)), sqrt(s2/n + t(m) %*% Cb %*% m)), digits=17)'
TEST(RidgeReg, StandardisedMatchesR) {
  TMatrix X;
  TVector y, b, sigb, bStd, sigbStd;
  Fill(X, Columns(Longley().begin(), Longley().begin() + 6));
  Fill(y, Longley()[6]);
  bool NearSingular = true;
  ASSERT_TRUE(NMX_math2::RidgeRegStd(X, y, 0.02, b, sigb, bStd, sigbStd, NearSingular));
  EXPECT_FALSE(NearSingular);
  // lm.ridge itself is good to about 12 digits here (its own SVD against a direct solve).
  ExpectClose(Values(b),
              {1.1007959063868318e-02, 5.7034136218271098e-03, -1.3656650291953443e-02,
               -8.0684795720246012e-03, -1.2520305655817451e-01, 9.8212270246250732e-01,
               -1.8364062901438624e+03},
              1e-10, 0.0);
  ExpectClose(Values(bStd),
              {0.11879297817237837, 0.56689044216230366, -1.27616514334057163, -0.56150131121341751,
               -0.87092517722376583, 4.67583932512205358},
              1e-10, 0.0);
  ExpectClose(Values(sigbStd),
              {0.66305517106294076, 0.83710141762040702, 0.18377398807068418, 0.14008611012124764,
               0.79916607095363568, 0.96503217658567175},
              1e-11, 0.0);
  ExpectClose(Values(sigb),
              {6.1442050636661152e-02, 8.4219723477717331e-03, 1.9666240697260454e-03,
               2.0129639864867096e-03, 1.1488706194019505e-01, 2.0269730059786764e-01,
               3.8564738672281493e+02},
              1e-11, 0.0);
}

// Rscript -e 'v <- sapply(1:6, function(j) 1/(1 - summary(lm(longley[[j]] ~ .,
//   longley[-c(j, 7)]))$r.squared)); print(v, digits=17)'
TEST(VarInflatFactor, LongleyMatchesRAndExactCombinationsAreInfinite) {
  TMatrix Data;
  Fill(Data, Longley());
  TDoubleArray VIF;
  std::vector<int> Percent;
  const NMX_nmxbase::TOnPercentDoneEvent Feedback = [&Percent](NMX_platform::TObject* Sender,
                                                               int Done) {
    EXPECT_EQ(Sender, nullptr);
    Percent.push_back(Done);
  };
  ASSERT_TRUE(NMX_math2::VarInflatFactor(Data, TIntArray{1, 2, 3, 4, 5, 6}, VIF, Feedback));
  ExpectClose(VIF,
              {135.532438280003674, 1788.513482717943134, 33.618890596050235, 3.588930193445536,
               399.151022312649729, 758.980597406860511},
              1e-11, 0.0);
  EXPECT_EQ(Percent, (std::vector<int>{16, 33, 50, 66, 83, 100}));

  // Column 3 = column 1 + column 2 (exact in binary), column 4 independent of them, and a
  // column listed twice; an empty Feedback is allowed.
  Fill(Data, {{1, 2, 3, 4, 5, 6, 7},
              {0.5, 0.25, 3, 1, 2, 0, 4},
              {1.5, 2.25, 6, 5, 7, 6, 11},
              {2, 1, 2, 1, 2, 1, 3}});
  ASSERT_TRUE(NMX_math2::VarInflatFactor(Data, TIntArray{1, 2, 3, 4}, VIF, nullptr));
  ASSERT_EQ(VIF.size(), 4u);
  EXPECT_EQ(VIF[0], kInf);
  EXPECT_EQ(VIF[1], kInf);
  EXPECT_EQ(VIF[2], kInf);
  EXPECT_TRUE(std::isfinite(VIF[3]) && VIF[3] >= 1.0) << VIF[3];
  ASSERT_TRUE(NMX_math2::VarInflatFactor(Data, TIntArray{4, 1, 4}, VIF, nullptr));
  EXPECT_EQ(VIF[0], kInf);
  EXPECT_TRUE(std::isfinite(VIF[1])) << VIF[1];
  EXPECT_EQ(VIF[2], kInf);
}

// Every refusal: false, nothing raised, the outputs as they were, NearSingular false.
TEST(Regression, InvalidInputIsRefused) {
  TMatrix X, Data;
  TVector y, yShort, yNaN;
  Fill(X, {{1, 2, 3, 4}, {1, 1, 1, 1}});
  Fill(y, {1, 3, 2, 5});
  Fill(yShort, {1, 3, 2});
  Fill(yNaN, {1, kNaN, 2, 5});
  Fill(Data, {{1, 2, 3, 4}, {2, 1, 4, 3}, {1, 3, 2, 5}});
  TMatrix XInf, XConstCol, XOneRow;
  TVector yOneRow;
  Fill(XOneRow, {{1}, {2}});
  Fill(yOneRow, {3});
  Fill(XInf, {{1, kInf, 3, 4}, {1, 1, 1, 1}});
  Fill(XConstCol, {{1, 2, 3, 4}, {7, 7, 7, 7}});

  TVector b, sigb, bStd, sigbStd;
  double R2 = -1, Se = -1, F = -1;
  TDoubleArray VIF = {42};
  bool NearSingular = true;
  using NMX_math2::MultiLinReg;
  using NMX_math2::RidgeReg;
  using NMX_math2::RidgeRegStd;
  const auto Data2 = [&](TIntArray Cols, int Dep, bool Const) {
    return MultiLinReg(Data, Cols, Dep, Const, R2, Se, F, b, sigb, NearSingular);
  };
  const auto Ridge = [&](const TMatrix& A, const TVector& v, double Lambda) {
    return RidgeReg(A, v, Lambda, b, sigb, NearSingular);
  };
  const auto RidgeStd = [&](const TMatrix& A, const TVector& v, double Lambda) {
    return RidgeRegStd(A, v, Lambda, b, sigb, bStd, sigbStd, NearSingular);
  };
  const auto Vif = [&](TIntArray Cols) {
    return NMX_math2::VarInflatFactor(Data, Cols, VIF, nullptr);
  };
  struct Case {
    const char* Name;
    std::function<bool()> Call;
    bool HasFlag = true;  // sets NearSingular
  };
  const Case Cases[] = {
      {"y too short", [&] { return MultiLinReg(X, yShort, b, &sigb, NearSingular); }},
      {"NaN in y", [&] { return MultiLinReg(X, yNaN, b, &sigb, NearSingular); }},
      {"inf in X", [&] { return MultiLinReg(XInf, y, b, nullptr, NearSingular); }},
      {"aborted",
       [&] {
         NMX_nmxbase::AbortMathProc = true;
         const bool Result = MultiLinReg(X, y, b, &sigb, NearSingular);
         NMX_nmxbase::AbortMathProc = false;
         return Result;
       }},
      {"DepVar 0",
       [&] {
         return Data2({1, 2}, 0, true);
       }},
      {"DepVar beyond",
       [&] {
         return Data2({1, 2}, 4, true);
       }},
      {"IndepVar 0",
       [&] {
         return Data2({0, 2}, 3, true);
       }},
      {"IndepVar beyond",
       [&] {
         return Data2({1, 4}, 3, true);
       }},
      {"no column at all", [&] { return Data2({}, 3, false); }},
      {"ridge, Lambda < 0", [&] { return Ridge(X, y, -1e-300); }},
      {"ridge, Lambda NaN", [&] { return Ridge(X, y, kNaN); }},
      {"ridge, Lambda inf", [&] { return Ridge(X, y, kInf); }},
      {"ridge, y too short", [&] { return Ridge(X, yShort, 1); }},
      {"ridge, inf in X", [&] { return Ridge(XInf, y, 1); }},
      {"standardised, Lambda < 0", [&] { return RidgeStd(X, y, -1); }},
      {"standardised, column without spread", [&] { return RidgeStd(XConstCol, y, 1); }},
      {"standardised, one row", [&] { return RidgeStd(XOneRow, yOneRow, 1); }},
      {"standardised, NaN in y", [&] { return RidgeStd(Data, yNaN, 1); }},
      {"VIF, one column", [&] { return Vif({1}); }, false},
      {"VIF, column 0",
       [&] {
         return Vif({1, 0});
       },
       false},
      {"VIF, column beyond",
       [&] {
         return Vif({1, 4});
       },
       false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Fill(b, {42});
    Fill(sigb, {43});
    Fill(bStd, {44});
    NearSingular = true;
    EXPECT_FALSE(C.Call());
    EXPECT_EQ(NearSingular, !C.HasFlag);
    EXPECT_EQ(Values(b), std::vector<double>{42});
    EXPECT_EQ(Values(sigb), std::vector<double>{43});
    EXPECT_EQ(Values(bStd), std::vector<double>{44});
    EXPECT_EQ(R2, -1.0);
    EXPECT_EQ(VIF, TDoubleArray{42});
  }
}

}  // namespace
