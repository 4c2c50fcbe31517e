// One- and two-sample tests against R (and SciPy for the skewness and kurtosis tests).
#include "nmx/statis/sample_tests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>

#include "support/temp_file.h"
#include "support/tolerance.h"

namespace {

namespace st = NMX_statis;
using NMX_nmxbase::TDoubleArray;

// Upper bound of R's interval for alternative="greater"; ExpectTest compares it exactly, since a
// relative difference between infinities has no meaning.
constexpr double kInf = std::numeric_limits<double>::infinity();

// The samples of the R commands below:
//   x <- c(5.1, 4.9, 6.2, 5.8, 6.0, 5.5, 5.3, 6.4, 4.7, 5.9)
//   y <- c(6.3, 5.8, 7.1, 6.9, 6.4, 7.3, 6.6, 6.0)
const TDoubleArray X = {5.1, 4.9, 6.2, 5.8, 6.0, 5.5, 5.3, 6.4, 4.7, 5.9};
// Shared by several tests below: ten and eight values give the degrees of freedom 9 and 7 checked
// there, and the means 55.8/10 = 5.58 and 52.4/8 = 6.55.
const TDoubleArray Y = {6.3, 5.8, 7.1, 6.9, 6.4, 7.3, 6.6, 6.0};

// A statistic, p-value and interval of a test against R's, at tolerances that suit them.
void ExpectTest(double P, double Stat, double Lo, double Hi, double RStat, double RP, double RLo,
                double RHi) {
  // The statistic is held to 1e-13 relative; the p-value and finite interval bounds to 1e-12, as
  // they pass through distribution functions.
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, Stat, RStat, 1e-13);
  EXPECT_PRED_FORMAT4(nmx_test::WithinRelFloor, P, RP, 1e-12, 0.0);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, Lo, RLo, 1e-12);
  // One-sided tests leave the upper limit infinite, so only the exact value can match.
  if (std::isinf(RHi)) {
    EXPECT_EQ(Hi, RHi);
  } else {
    EXPECT_PRED_FORMAT3(nmx_test::WithinRel, Hi, RHi, 1e-12);
  }
}

TEST(SampleTests, OneSampleT) {
  // Rscript: t.test(x, mu=5.5); t.test(x, mu=5.5, alternative="greater")
  double t = 0, Lo = 0, Hi = 0;
  int Df = 0;
  // Two-sided against mu = 5.5; Df is n - 1 = 9.
  double P = st::Perform1SampleTTest(X, 5.5, true, t, Lo, Hi, Df);
  ExpectTest(P, t, Lo, Hi, 0.44292808231533765, 0.66827248997846467, 5.17141770357424502,
             5.98858229642575512);
  EXPECT_EQ(Df, 9);
  // One-sided: the p-value halves (0.668 to 0.334) and the lower limit rises, with no upper limit.
  P = st::Perform1SampleTTest(X, 5.5, false, t, Lo, Hi, Df);
  ExpectTest(P, t, Lo, Hi, 0.44292808231533765, 0.33413624498923233, 5.24891005454900483, kInf);
  // A single value gives code -1 and a constant sample code -2, both returned in place of the
  // p-value.
  EXPECT_EQ(st::Perform1SampleTTest({1}, 0, true, t, Lo, Hi, Df), -1.0);
  EXPECT_EQ(st::Perform1SampleTTest({2, 2, 2}, 0, true, t, Lo, Hi, Df), -2.0);
}

TEST(SampleTests, TwoSampleT) {
  struct Case {
    const char* Name;
    st::TtTestVersion Version;
    bool TwoSided;
    double T, Df, P, Lo, Hi;
  };
  // Rscript: t.test(x, y); t.test(x, y, var.equal=TRUE); t.test(x, y,
  //   alternative="greater"); t.test(x[1:8], y, paired=TRUE)
  const Case Cases[] = {
      {"Welch", st::ttHeteroScedastic, true, -3.7400456644376931514, 15.6186105561310082379,
       0.0018516983607541461, -1.5209014631398001249, -0.4190985368601995997},
      {"pooled", st::ttHomoScedastic, true, -3.7043210374827895137, 16, 0.0019247225776872247,
       -1.5251106719524356592, -0.4148893280475637879},
      {"Welch greater", st::ttHeteroScedastic, false, -3.74004566443769315, 15.6186105561310082379,
       0.99907415081962292, -1.42348299624869679, kInf},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    double t = 0, M1 = 0, M2 = 0, S1 = 0, S2 = 0, Lo = 0, Hi = 0;
    int Df = 0;
    const double P =
        st::Perform2SampleTTest(X, Y, C.Version, C.TwoSided, t, M1, M2, S1, S2, Lo, Hi, Df);
    ExpectTest(P, t, Lo, Hi, C.T, C.P, C.Lo, C.Hi);
    // The Welch degrees of freedom are fractional in R; the integer output is expected to be the
    // nearest whole number, so 15.6186 gives 16.
    EXPECT_EQ(Df, static_cast<int>(std::nearbyint(C.Df)));
    EXPECT_DOUBLE_EQ(M1, 5.58);
    EXPECT_DOUBLE_EQ(M2, 6.55);
    // The overload without outputs must return the very same p-value, not merely a close one.
    EXPECT_EQ(P, st::Perform2SampleTTest(X, Y, C.Version, C.TwoSided));
  }
  // Paired samples need equal lengths, so the first eight of X meet Y, and Df = 8 - 1 = 7.
  const TDoubleArray X8(X.begin(), X.begin() + 8);
  double t = 0, M1 = 0, M2 = 0, S1 = 0, S2 = 0, Lo = 0, Hi = 0;
  int Df = 0;
  const double P =
      st::Perform2SampleTTest(X8, Y, st::ttPaired, true, t, M1, M2, S1, S2, Lo, Hi, Df);
  ExpectTest(P, t, Lo, Hi, -3.8627778387552837991, 0.0061892132743054358, -1.4509407776656577660,
             -0.3490592223343418898);
  EXPECT_EQ(Df, 7);
  // Unequal lengths in paired mode give -1; two constant samples give -2; null vectors give -1.
  EXPECT_EQ(st::Perform2SampleTTest(X, Y, st::ttPaired, true), -1.0);
  EXPECT_EQ(st::Perform2SampleTTest({1, 1}, {2, 2}, st::ttHomoScedastic, true), -2.0);
  EXPECT_EQ(st::Perform2SampleTTest(static_cast<const NMX_vector::TVector*>(nullptr), nullptr,
                                    st::ttHomoScedastic, true),
            -1.0);
}

TEST(SampleTests, Variances) {
  // Rscript: var.test(x, y); var.test(x, y, alternative="greater")
  double V1 = 0, V2 = 0, F = 0, Lo = 0, Hi = 0;
  int D1 = 0, D2 = 0;
  // F is var(x)/var(y) = (2.936/9)/(1.94/7) = 1.17709, with D1 = 9 and D2 = 7.
  double P = st::PerformFTest(X, Y, true, V1, V2, F, Lo, Hi, D1, D2);
  ExpectTest(P, F, Lo, Hi, 1.17709049255441034, 0.84876830818111193, 0.24404675798382211,
             4.94030369315602336);
  EXPECT_EQ(D1, 9);
  EXPECT_EQ(D2, 7);
  P = st::PerformFTest(X, Y, false, V1, V2, F, Lo, Hi, D1, D2);
  ExpectTest(P, F, Lo, Hi, 1.17709049255441034, 0.42438415409055597, 0.32015083980476350, kInf);
  // A constant second sample has zero variance, so the ratio is undefined and -2 comes back.
  EXPECT_EQ(st::PerformFTest(X, {3, 3}, true, V1, V2, F, Lo, Hi, D1, D2), -2.0);
  // Rscript: n <- 10; s2 <- var(x); c2 <- (n-1)*s2/0.25; 2*min(pchisq(c2, 9),
  //   pchisq(c2, 9, lower.tail=FALSE)); (n-1)*s2/qchisq(c(0.975, 0.025), 9)
  double Chi2 = 0;
  int Df = 0;
  // Chi2 is the sum of squared deviations over the hypothesised variance: 2.936/0.25 = 11.744.
  P = st::Perform1SampleChi2Test(X, 0.25, true, Chi2, Lo, Hi, Df);
  ExpectTest(P, Chi2, Lo, Hi, 11.744, 0.45625823922464864, 0.15434136772723750,
             1.08725056145469257);
  P = st::Perform1SampleChi2Test(X, 0.25, false, Chi2, Lo, Hi, Df);
  ExpectTest(P, Chi2, Lo, Hi, 11.744, 0.22812911961232432, 0.17353294440192424, kInf);
  // A hypothesised variance of 0 cannot divide, giving -2.
  EXPECT_EQ(st::Perform1SampleChi2Test(X, 0, true, Chi2, Lo, Hi, Df), -2.0);
}

TEST(SampleTests, MannWhitneyAndSiegelTukey) {
  struct Case {
    const char* Name;
    TDoubleArray A, B;
    bool TwoSided;
    double U, P;
  };
  // Rscript: x2 <- c(5.1, 4.9, 6.2, 5.75, 6.05, 5.5, 5.3, 6.4, 4.7, 5.9); wilcox.test(x2, y)
  //   (exact), ... alternative="greater"; wilcox.test(x, y) (ties: normal approximation);
  //   xt <- c(1, 2, 2, 3, 4, 5, 5, 5); yt <- c(2, 3, 3, 4, 6, 6, 7); wilcox.test(xt, yt,
  //   alternative="greater"); wilcox.test(seq(1, 60)*1.5, seq(1, 55)*1.6 + 0.25)
  const TDoubleArray X2 = {5.1, 4.9, 6.2, 5.75, 6.05, 5.5, 5.3, 6.4, 4.7, 5.9};
  // X2 and Y2 move 5.8, 6.0 and 6.4 off the values they share with Y, so no ties remain and the
  // exact distribution applies; X and Y keep those ties and take the normal approximation.
  const TDoubleArray Y2 = {6.3, 5.8, 7.1, 6.9, 6.45, 7.3, 6.6, 6.0};  // y with 6.45 for 6.4
  const TDoubleArray Xt = {1, 2, 2, 3, 4, 5, 5, 5}, Yt = {2, 3, 3, 4, 6, 6, 7};
  TDoubleArray X60, Y55;
  // Sizes of 50 and above lead R away from its exact distribution, so this case checks the
  // large-sample path.
  for (int i = 1; i <= 60; ++i) X60.push_back(i * 1.5);
  for (int i = 1; i <= 55; ++i) Y55.push_back(i * 1.6 + 0.25);
  const Case Cases[] = {
      {"exact", X2, Y2, true, 8, 0.0030622971799442386},
      {"exact greater", X2, Y2, false, 8, 0.99897161661867551},
      {"ties", X, Y, true, 8.5, 0.0058032489244597028},
      {"ties greater", Xt, Yt, false, 18.5, 0.87940510078358702},
      {"large", X60, Y55, true, 1676, 0.8864697850556863},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    double U = 0;
    const double P = st::PerformMannWhitneyUTest(C.A, C.B, C.TwoSided, U);
    // U is a count, or a half count under ties, so it must match exactly.
    EXPECT_EQ(U, C.U);
    EXPECT_PRED_FORMAT4(nmx_test::WithinRelFloor, P, C.P, 1e-12, 0.0);
  }
  // Siegel-Tukey. Without ties the ranks from both ends are a permutation of 1..N and the exact
  // distribution of U applies: Rscript (ranks built by hand) wilcox.test(rk[1:10], rk[11:18]).
  // With ties the average ranks are the scores; Rscript: U <- sum(rk[1:8]) - 36; s <-
  //   sqrt(8*7/(15*14)*sum((rk - 8)^2)); 2*pnorm((abs(U - 28) - 0.5)/s, lower.tail=FALSE)
  double U = 0;
  double P = st::PerformSiegelTukeyTest(X2, Y2, U);
  EXPECT_EQ(U, 44.0);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, P, 0.76182640888523234, 1e-12);
  P = st::PerformSiegelTukeyTest(Xt, Yt, U);
  // With ties the scores are averaged ranks and U is fractional, so it is compared relatively.
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, U, 30.16666666666667140, 1e-14);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, P, 0.83793652044580547, 1e-12);
  // An empty sample gives -1; samples whose values are all tied give a p-value of 1.
  EXPECT_EQ(st::PerformMannWhitneyUTest(TDoubleArray{}, Y, true, U), -1.0);
  EXPECT_EQ(st::PerformMannWhitneyUTest({1, 1}, {1}, true, U), 1.0);  // all tied
}

TEST(SampleTests, SkewnessAndKurtosis) {
  // /usr/bin/python3: import scipy.stats as s; d = [2.1, 2.9, 3.4, 1.2, 5.5, 4.1, 3.3, 2.2,
  //   9.8, 3.0, 2.5, 4.4]; s.skew(d), s.skewtest(d), s.skewtest(d, alternative='greater'),
  //   s.kurtosis(d), s.kurtosistest(d), s.kurtosistest(d, alternative='greater')
  const TDoubleArray D = {2.1, 2.9, 3.4, 1.2, 5.5, 4.1, 3.3, 2.2, 9.8, 3.0, 2.5, 4.4};
  double G = 0, Z = 0, P = 0;
  // The statistic G is SciPy's biased skewness; Z and the two-sided p-value come from its
  // skewtest.
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, st::CalcAndTestSkewness(D, true, G, Z, P),
                      0.003433323983809078, 1e-12);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, G, 1.7627753096584384, 1e-14);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, Z, 2.9260167979228995, 1e-13);
  // With Z positive the "greater" p-value is half the two-sided one: 0.0034333/2 = 0.0017167.
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, st::CalcAndTestSkewness(D, false, G, Z, P),
                      0.001716661991904539, 1e-12);
  // G here is the excess kurtosis, SciPy's default, not the raw fourth moment ratio.
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, st::CalcAndTestKurtosis(D, true, G, Z, P),
                      0.008785947179490858, 1e-12);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, G, 2.7514204378165372, 1e-14);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, Z, 2.6202727257133316, 1e-13);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, st::CalcAndTestKurtosis(D, false, G, Z, P),
                      0.004392973589745429, 1e-12);
  // Seven values are too few for the skewness test and four for the kurtosis test (-1); a constant
  // sample gives -2.
  EXPECT_EQ(st::CalcAndTestSkewness({1, 2, 3, 4, 5, 6, 7}, true, G, Z, P), -1.0);
  EXPECT_EQ(st::CalcAndTestKurtosis({1, 2, 3, 4}, true, G, Z, P), -1.0);
  EXPECT_EQ(st::CalcAndTestKurtosis({3, 3, 3, 3, 3}, true, G, Z, P), -2.0);
}

TEST(SampleTests, ShapiroWilk) {
  struct Case {
    const char* Name;
    TDoubleArray Data;
    double W, P;
  };
  // Rscript: shapiro.test(x), ... of each sample
  const Case Cases[] = {
      {"x", X, 0.96312971746907561, 0.82088445318562864},
      {"skewed",
       {2.1, 2.9, 3.4, 1.2, 5.5, 4.1, 3.3, 2.2, 9.8, 3.0, 2.5, 4.4},
       0.80777093817480572,
       0.01149830868268269},
      {"three", {1, 2, 4}, 0.96428571428571419, 0.63688684502896320},
      {"five", {3.1, 1.2, 4.4, 2.2, 5.9}, 0.98130603599902644, 0.94148434019367855},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    double W = 0, P = 0;
    // A second argument of 0 tests every value; 0 is the success code, with W and P in the
    // outputs.
    EXPECT_EQ(st::ShapiroWilkTest(C.Data, 0, W, P), 0);
    EXPECT_PRED_FORMAT3(nmx_test::WithinRel, W, C.W, 1e-13);
    EXPECT_PRED_FORMAT3(nmx_test::WithinRel, P, C.P, 1e-11);
  }
  double W = 0, P = 0;
  // A count of 3 restricts the test to the first three values, so W matches the {1, 2, 4} case
  // above.
  EXPECT_EQ(st::ShapiroWilkTest({1, 2, 4, 100, 200}, 3, W, P), 0);  // the first three
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, W, 0.96428571428571419, 1e-13);
  // Fewer than three values or a null vector give -1; a constant sample gives -2.
  EXPECT_EQ(st::ShapiroWilkTest({1, 2}, 0, W, P), -1);
  EXPECT_EQ(st::ShapiroWilkTest({4, 4, 4, 4}, 0, W, P), -2);
  EXPECT_EQ(st::ShapiroWilkTest(static_cast<const NMX_vector::TVector*>(nullptr), 0, W, P), -1);
}

TEST(SampleTests, ModelComment) {
  nmx_test::TempFile File("model.txt");
  {
    // Binary mode keeps the "\r\n" line end as written on any platform, so the loader must strip
    // the carriage return itself.
    std::ofstream Out(File.Path(), std::ios::binary);
    Out << "PLS model of the wine data\r\nrest\r\n";
  }
  // Preset to a non-empty value so the test shows that both success and failure overwrite it.
  std::string Comment = "x";
  EXPECT_EQ(st::LoadPLSModelComment(File.Path(), Comment), 0);
  EXPECT_EQ(Comment, "PLS model of the wine data");
  // A missing file returns -1 and leaves the comment empty.
  EXPECT_EQ(st::LoadPLSModelComment(File.Path() + ".missing", Comment), -1);
  EXPECT_EQ(Comment, "");
}

}  // namespace
