// The polynomial fits on the certified NIST regression problems Pontius and Filip
// (tests/data/nist_regression, see its README). The tolerances are the digits each method
// reaches, measured and kept as a floor: the plain fit works on raw powers of x, whose
// design is far worse conditioned than that of the centred and scaled fit.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "nmx/math2/curvefit.h"
#include "support/tolerance.h"

namespace {

struct TProblem {
  std::vector<double> X, Y, Coef, Sd;
  double ResidualSS = 0;
};

std::vector<double> NumbersAfter(const std::string& Line, const std::string& Label) {
  std::vector<double> Values;
  std::istringstream In(Line.substr(Line.find(Label) + Label.size()));
  double v = 0;
  while (In >> v) Values.push_back(v);
  return Values;
}

TProblem Load(const std::string& Name) {
  TProblem P;
  std::ifstream In(std::string(NMX_TEST_DATA_DIR) + "/nist_regression/" + Name + ".dat");
  std::string Line;
  while (std::getline(In, Line)) {
    if (Line.rfind("# Certified coefficients", 0) == 0) P.Coef = NumbersAfter(Line, ":");
    if (Line.rfind("# Certified standard deviations", 0) == 0) P.Sd = NumbersAfter(Line, ":");
    if (Line.rfind("# Certified residual", 0) == 0) P.ResidualSS = NumbersAfter(Line, ":")[0];
    if (Line.empty() || Line[0] == '#') continue;
    std::istringstream Row(Line);
    double x = 0, y = 0;
    Row >> x >> y;
    P.X.push_back(x);
    P.Y.push_back(y);
  }
  return P;
}

// The certified polynomial at x, in long double.
double Certified(const TProblem& P, double x) {
  long double v = 0;
  for (std::size_t j = P.Coef.size(); j-- > 0;) v = v * x + P.Coef[j];
  return static_cast<double>(v);
}

// Residual sum of squares of the stored model.
double ResidualSS(const NMX_math2::TCurveFit& F) {
  double SS = 0;
  for (int i = 1; i <= F.NumData(); ++i) {
    const double e = F.DataY(i) - F.Evaluate(F.DataX(i));
    SS += e * e;
  }
  return SS;
}

TEST(NistRegression, Pontius) {
  const TProblem P = Load("Pontius");
  ASSERT_EQ(P.X.size(), 40u);
  ASSERT_EQ(P.Coef.size(), 3u);
  for (const bool Centred : {false, true}) {
    SCOPED_TRACE(Centred ? "centred" : "plain");
    NMX_math2::TCurveFit F;
    for (std::size_t i = 0; i < P.X.size(); ++i) F.EnterStatValue(P.X[i], P.Y[i]);
    NMX_nmxbase::TDoubleArray k;
    double q = 0, Shift = 0;
    bool Near = true;
    ASSERT_TRUE(Centred ? F.CalcCenteredPolyFit(2, k, Shift, q, Near)
                        : F.CalcPolyFit(2, k, q, Near));
    EXPECT_FALSE(Near);
    if (!Centred) {
      for (std::size_t j = 0; j < 3; ++j) {
        SCOPED_TRACE(j);
        NMX_EXPECT_REL_FLOOR(k[j], P.Coef[j], 1e-12, 0.0);  // measured 1.8e-13
      }
    }
    for (const double x : {150000.0, 1575000.0, 3000000.0}) {
      NMX_EXPECT_REL_FLOOR(F.Evaluate(x), Certified(P, x), 1e-12, 0.0);
    }
    NMX_EXPECT_REL_FLOOR(ResidualSS(F), P.ResidualSS, 1e-9, 0.0);
  }
}

TEST(NistRegression, Filip) {
  const TProblem P = Load("Filip");
  ASSERT_EQ(P.X.size(), 82u);
  ASSERT_EQ(P.Coef.size(), 11u);
  // The centred and scaled fit solves the problem; its values at the data and its residual
  // sum of squares are compared with the certified polynomial's.
  NMX_math2::TCurveFit F;
  for (std::size_t i = 0; i < P.X.size(); ++i) F.EnterStatValue(P.X[i], P.Y[i]);
  NMX_nmxbase::TDoubleArray k;
  double q = 0, Shift = 0;
  bool Near = true;
  ASSERT_TRUE(F.CalcCenteredPolyFit(10, k, Shift, q, Near));
  EXPECT_FALSE(Near);
  double Worst = 0;
  for (const double x : P.X) Worst = std::fmax(Worst, std::fabs(F.Evaluate(x) - Certified(P, x)));
  EXPECT_LT(Worst, 3e-8);  // measured 9.9e-9 (values near 0.9: about 8 digits)
  NMX_EXPECT_REL_FLOOR(ResidualSS(F), P.ResidualSS, 1e-7, 0.0);
  // On raw powers of x (down to -9^10) the design's condition number is beyond 1e15: the
  // plain fit drops singular values and says so.
  NMX_math2::TCurveFit G;
  for (std::size_t i = 0; i < P.X.size(); ++i) G.EnterStatValue(P.X[i], P.Y[i]);
  ASSERT_TRUE(G.CalcPolyFit(10, k, q, Near));
  RecordProperty("plain_near_singular", Near ? "true" : "false");
  if (!Near) {
    for (std::size_t j = 0; j < 11; ++j) NMX_EXPECT_REL_FLOOR(k[j], P.Coef[j], 1e-4, 0.0);
  }
}

}  // namespace
