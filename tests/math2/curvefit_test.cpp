// TCurveFit: entering, removing and exchanging points, the descriptive statistics and the rank
// correlations.
#include "nmx/math2/curvefit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "nmx/base/progress.h"
#include "nmx/math2/errors.h"
#include "support/tolerance.h"

namespace {

using NMX_math2::TCurveFit;

// Enters the pairs X[i], Y[i] in order; Y must be at least as long as X.
void Enter(TCurveFit& F, const std::vector<double>& X, const std::vector<double>& Y) {
  for (std::size_t i = 0; i < X.size(); ++i) F.EnterStatValue(X[i], Y[i]);
}

TEST(CurveFitData, FreshComponentAndInit) {
  TCurveFit F;
  EXPECT_EQ(F.NumData(), 0);
  EXPECT_EQ(F.MeanX(), 0.0);
  EXPECT_EQ(F.StdDevY(), 0.0);
  EXPECT_EQ(F.RMSDiff(), 0.0);
  // The extremes start at the far ends of the double range, so the first value entered replaces
  // both ends of each pair.
  EXPECT_EQ(F.MinX(), std::numeric_limits<double>::max());
  EXPECT_EQ(F.MaxX(), -std::numeric_limits<double>::max());
  EXPECT_EQ(F.MeanAngleX(), 0.0);
  F.EnterStatValue(0, 5);
  // Init drops the point and the flags it raised (x = 0 sets cfeXLE0 and cfeXEQ0, as the next test
  // shows), and it resets the extremes.
  F.Init();
  EXPECT_EQ(F.NumData(), 0);
  EXPECT_TRUE(F.ErrIndic().Empty());
  // Reading past the stored points gives 0 rather than failing.
  EXPECT_EQ(F.DataX(1), 0.0);
  EXPECT_EQ(F.MaxY(), -std::numeric_limits<double>::max());
}

TEST(CurveFitData, ErrorIndicators) {
  using namespace NMX_math2;
  struct Case {
    double x, y;
    bool XLE0, YLE0, XEQ0, YEQ0;
  };
  // Each case enters one point and lists the flags expected. A negative or zero x raises cfeXLE0,
  // and an exact zero also raises cfeXEQ0. 1e-31 raises the zero flag for either coordinate; for y
  // it raises cfeYLE0 too, while x = 1e-31 leaves cfeXLE0 clear.
  const Case Cases[] = {
      {0, 5, true, false, true, false},      {2, -1, false, true, false, false},
      {1e-31, 1, false, false, true, false},  // x counts as zero for 1/x, not for ln x
      {-3, 0, true, true, false, true},      {2, 1e-31, false, true, false, true},
      {1, 1, false, false, false, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(nmx_test::Digits17(C.x) + ", " + nmx_test::Digits17(C.y));
    TCurveFit F;
    F.EnterStatValue(C.x, C.y);
    const TCurveFitErrors E = F.ErrIndic();
    EXPECT_EQ(E.Contains(cfeXLE0), C.XLE0);
    EXPECT_EQ(E.Contains(cfeYLE0), C.YLE0);
    EXPECT_EQ(E.Contains(cfeXEQ0), C.XEQ0);
    EXPECT_EQ(E.Contains(cfeYEQ0), C.YEQ0);
  }
}

TEST(CurveFitData, GrowsByThousandRows) {
  TCurveFit F;
  // EnterStatValue returns the new count of points. It is checked for each of 1001 entries, so the
  // storage must grow past the first thousand rows.
  for (int i = 1; i <= 1001; ++i) EXPECT_EQ(F.EnterStatValue(i, -i), i);
  EXPECT_EQ(F.DataX(1001), 1001.0);
  EXPECT_EQ(F.DataY(1001), -1001.0);
  // Index 0 and indices past the count read as 0, because points are counted from 1.
  EXPECT_EQ(F.DataX(1002), 0.0);
  EXPECT_EQ(F.DataX(0), 0.0);
  EXPECT_EQ(F.MinX(), 1.0);
  EXPECT_EQ(F.MaxY(), -1.0);
}

// Removing a point leaves the sums of the others: every statistic equals that of a component
// that never saw it.
TEST(CurveFitData, RemovingAPointLeavesTheOthersSums) {
  TCurveFit Full, Rest;
  for (int i = 1; i <= 300; ++i) {
    const double x = 0.37 * i + std::sin(i), y = 2.0 / i + std::cos(3.0 * i);
    Full.EnterStatValue(x, y);
    if (i > 1) Rest.EnterStatValue(x, y);
  }
  // Removing point 1 of Full leaves points 2 to 300, the same as Rest. The data shift down, so
  // Full's DataX(1) is Rest's first x.
  Full.RemoveStatValue(1);
  Full.RemoveStatValue(0);    // outside: nothing
  Full.RemoveStatValue(300);  // outside now
  ASSERT_EQ(Full.NumData(), 299);
  EXPECT_EQ(Full.DataX(1), Rest.DataX(1));
  EXPECT_EQ(Full.DataY(299), Rest.DataY(299));
  // Agreement to about one rounding shows that the removed point's share has left the running
  // sums.
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, Full.MeanX(), Rest.MeanX(), 1e-15);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, Full.StdDevY(), Rest.StdDevY(), 1e-15);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, Full.StdDevDiff(), Rest.StdDevDiff(), 1e-15);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, Full.CorrCoeff(), Rest.CorrCoeff(), 1e-14);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, Full.RMSDiff(), Rest.RMSDiff(), 1e-15);
  // The extremes stay those of all points entered.
  TCurveFit G;
  Enter(G, {-5, 1, 2}, {0, 1, 2});
  G.RemoveStatValue(1);
  EXPECT_EQ(G.MinX(), -5.0);
  EXPECT_EQ(G.MeanX(), 1.5);
}

TEST(CurveFitData, FlipXY) {
  TCurveFit F;
  Enter(F, {1, 2, 4, 7}, {10, 30, 20, 50});
  // MeanDiff is taken as x - y, so swapping the columns negates it, while the correlation is
  // symmetric and keeps its value.
  const double MeanY = F.MeanY(), SdY = F.StdDevY(), Diff = F.MeanDiff(), r = F.CorrCoeff();
  F.FlipXY();
  EXPECT_EQ(F.MeanX(), MeanY);
  EXPECT_EQ(F.StdDevX(), SdY);
  EXPECT_EQ(F.MeanDiff(), -Diff);
  EXPECT_EQ(F.CorrCoeff(), r);
  // The data swap too: point 3, (4, 20), becomes (20, 4). The extremes trade places, with MinX
  // taking the old smallest y, 10, and MaxY the old largest x, 7.
  EXPECT_EQ(F.DataX(3), 20.0);
  EXPECT_EQ(F.DataY(3), 4.0);
  EXPECT_EQ(F.MinX(), 10.0);
  EXPECT_EQ(F.MaxY(), 7.0);
}

TEST(CurveFitStatistics, AgainstSciPy) {
  // /usr/bin/python3: x=[1,2,2,3,4,5,5,6,7,8]; y=[2,1,3,3,5,4,6,6,9,7]
  //   np.std(x, ddof=1), np.std(y, ddof=1), np.std(x - y, ddof=1), stats.pearsonr(x, y)[0],
  //   stats.spearmanr(x, y)[0], stats.kendalltau(x, y)[0] (tau-b),
  //   stats.skew(x, bias=False), stats.kurtosis(x, bias=False)
  TCurveFit F;
  // The standard deviations compared are the sample ones with n - 1, as ddof=1 gives, and skewness
  // and kurtosis are the bias-corrected forms.
  Enter(F, {1, 2, 2, 3, 4, 5, 5, 6, 7, 8}, {2, 1, 3, 3, 5, 4, 6, 6, 9, 7});
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, F.MeanX(), 4.3, 1e-15);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, F.StdDevX(), 2.3118054512532935, 1e-15);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, F.StdDevY(), 2.4585451886114367, 1e-15);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, F.StdDevDiff(), 1.0593499054713802, 1e-15);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, F.CorrCoeff(), 0.9031710066141713, 1e-15);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, F.SpearmanRankCorr(), 0.932515337423313, 1e-15);
  double p = 0;
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, F.KendallsTau(p), 0.8139534883720931, 1e-15);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, F.SkewnessX(), 0.15108206838209498, 1e-14);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, F.KurtosisX(), -1.0779258388405992, 1e-14);
  // RMSDiff divides by n, not n - 1: the squared differences sum to 11 over the 10 points.
  EXPECT_EQ(F.RMSDiff(), std::sqrt(11.0 / 10.0));  // differences -1, 1, -1, 0, -1, 1, -1, 0, -2, 1
  int n = 0;
  double mx, my, sx, sy, md, sd, r;
  // CalcStatistics returns, in one call, the same values as the single accessors.
  F.CalcStatistics(n, mx, my, sx, sy, md, sd, r);
  EXPECT_EQ(n, 10);
  EXPECT_EQ(mx, F.MeanX());
  EXPECT_EQ(sd, F.StdDevDiff());
  EXPECT_EQ(r, F.CorrCoeff());
}

TEST(CurveFitStatistics, FewPointsAndNoSpread) {
  TCurveFit F;
  Enter(F, {1, 3}, {2, 8});
  // With two points the standard deviations and r are reported as 0, although x = 1 and 3 differ.
  EXPECT_EQ(F.StdDevX(), 0.0);
  EXPECT_EQ(F.CorrCoeff(), 0.0);
  int n = 0;
  // sx and r start at -1, so the check shows that CalcStatistics writes the 0 values itself.
  double mx, my, sx = -1, sy, md, sd, r = -1;
  F.CalcStatistics(n, mx, my, sx, sy, md, sd, r);
  EXPECT_EQ(mx, 2.0);
  EXPECT_EQ(sx, 0.0);
  EXPECT_EQ(r, 0.0);
  F.EnterStatValue(5, 5);
  // A third point gives the sample value: deviations -2, 0 and 2, a sum of squares of 8, then 8 /
  // 2 = 4 and the root 2.
  EXPECT_EQ(F.StdDevX(), 2.0);
  // All x equal: no correlation of any kind.
  TCurveFit G;
  Enter(G, {4, 4, 4, 4}, {1, 2, 3, 5});
  EXPECT_EQ(G.CorrCoeff(), 0.0);
  EXPECT_EQ(G.SpearmanRankCorr(), 0.0);
  // p starts at -1 to show that KendallsTau sets it to 0 when x has no spread.
  double p = -1;
  EXPECT_EQ(G.KendallsTau(p), 0.0);
  EXPECT_EQ(p, 0.0);
}

// Measurements around 10^8 and 10^12: sums of raw powers lose every digit of the spread. The
// reference works on the deviations from the offset, which are exact (Sterbenz), two-pass.
double SampleSd(const std::vector<double>& V) {
  // This two-pass reference takes the mean first, then the squared deviations from it, divided by
  // n - 1. V needs at least two values.
  double Mean = 0;
  for (const double v : V) Mean += v;
  Mean /= static_cast<double>(V.size());
  double Sq = 0;
  for (const double v : V) Sq += (v - Mean) * (v - Mean);
  return std::sqrt(Sq / static_cast<double>(V.size() - 1));
}

TEST(CurveFitStatistics, LargeOffsetsKeepTheirDigits) {
  for (const double Offset : {1e8, 1e12}) {
    SCOPED_TRACE(Offset);
    const std::vector<double> X = {Offset + 0.1, Offset + 0.2, Offset + 0.3, Offset + 0.4};
    const std::vector<double> Y = {Offset + 1, Offset + 3, Offset + 2, Offset + 4};
    std::vector<double> Dx, Dy, Dd;
    for (std::size_t i = 0; i < X.size(); ++i) {
      // The offset comes back off exactly, and X[i] - Y[i] is exact too, so Dx, Dy and Dd hold the
      // small deviations without rounding.
      Dx.push_back(X[i] - Offset);
      Dy.push_back(Y[i] - Offset);
      Dd.push_back(X[i] - Y[i]);
    }
    TCurveFit F;
    Enter(F, X, Y);
    EXPECT_PRED_FORMAT3(nmx_test::WithinRel, F.StdDevX(), SampleSd(Dx), 1e-14);
    EXPECT_PRED_FORMAT3(nmx_test::WithinRel, F.StdDevY(), SampleSd(Dy), 1e-14);
    EXPECT_PRED_FORMAT3(nmx_test::WithinRel, F.StdDevDiff(), SampleSd(Dd), 1e-14);
    // The mean of Y is Offset + (1 + 3 + 2 + 4) / 4, required to within 1e-16 relative.
    EXPECT_PRED_FORMAT3(nmx_test::WithinRel, F.MeanY(), Offset + 2.5, 1e-16);
    TCurveFit Plain;  // the same deviations without the offset
    Enter(Plain, Dx, Dy);
    // Correlation does not depend on a shift, so the offset data must give the plain data's r.
    EXPECT_PRED_FORMAT3(nmx_test::WithinRel, F.CorrCoeff(), Plain.CorrCoeff(), 1e-14);
  }
}

TEST(CurveFitRanks, KendallCountsAndGamma) {
  TCurveFit F;
  Enter(F, {1, 2, 3, 4}, {1, 3, 2, 4});  // five concordant pairs, one discordant
  // With no ties in x or y, gamma and tau-b share the value (5 - 1) / 6.
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, F.KruskalGamma(), 4.0 / 6.0, 1e-15);
  double p = 0;
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, F.KendallsTau(p), 4.0 / 6.0, 1e-15);
  // p = 1 - ErfApprox(|τ/σ|/√2) with σ² = 26/108, within ErfApprox's accuracy of
  // Rscript -e 'print(2*pnorm(-(2/3)/sqrt(26/108)), digits=17)'
  EXPECT_NEAR(p, 0.17423138824802512, 1e-6);
  // The cache follows a new point: (5, 5) adds four concordant pairs.
  F.EnterStatValue(5, 5);
  // Now there are 10 pairs, 9 concordant and 1 discordant, so gamma is (9 - 1) / 10 = 0.8. Any
  // cached pair count must therefore be updated by EnterStatValue.
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, F.KruskalGamma(), 8.0 / 10.0, 1e-15);
}

TEST(CurveFitStatistics, MeanAngles) {
  struct Case {
    std::vector<double> Angles;
    double Mean;
  };
  const Case Cases[] = {
      {{350, 10}, 0.0},    {{10, 20, 30}, 20.0}, {{170, 190}, 180.0},
      {{260, 280}, 270.0}, {{80, 100}, 90.0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Mean);
    TCurveFit F;
    for (const double a : C.Angles) F.EnterStatValue(a, 0);
    // Angles are in degrees and averaged on the circle: 350 and 10 give 0, where the plain mean
    // would be 180.
    const double m = F.MeanAngleX();
    const double Gap = std::fabs(m - C.Mean);
    EXPECT_LT(std::fmin(Gap, 360.0 - Gap), 1e-12) << "mean " << m;  // 0 and 360 are one angle
    // The result stays within [0, 360], with either end standing for the angle 0.
    EXPECT_GE(m, 0.0);
    EXPECT_LE(m, 360.0);
  }
}

TEST(CurveFitStatistics, PercentilesAndQuartilesThroughTheMatrix) {
  TCurveFit F;
  // The values are entered unsorted, so the percentiles must order them. The 50th percentile of 1
  // to 5 is the middle value 3, and of 10 to 50 it is 30.
  Enter(F, {5, 1, 4, 2, 3}, {50, 10, 40, 20, 30});
  EXPECT_EQ(F.PercentileX(50), 3.0);
  EXPECT_EQ(F.PercentileY(50), 30.0);
  double q1, q2, q3;
  EXPECT_TRUE(F.QuartilesY(q1, q2, q3));
  EXPECT_EQ(q2, 30.0);
  // Only the order of the outer quartiles is checked, not their values.
  EXPECT_LT(q1, q2);
  EXPECT_GT(q3, q2);
}

TEST(CurveFitModel, NoModelStored) {
  TCurveFit F;
  // A fresh component holds no model: quality is 0, ModelPar gives -1 for these first indices, and
  // residuals read 0.
  EXPECT_EQ(F.RegModel(), NMX_math2::rmNone);
  EXPECT_EQ(F.FitQual(), 0.0);
  EXPECT_EQ(F.ModelPar(3, 0), -1.0);
  EXPECT_EQ(F.ModelPar(1, 11), 0.0);
  EXPECT_EQ(F.ModelPar(2, 0), -1.0);
  EXPECT_EQ(F.Residual(0), 0.0);
  EXPECT_EQ(F.StdDevResid(), 0.0);
  EXPECT_STREQ(NMX_math2::IDS_REGMODEL[NMX_math2::rmCenteredPoly], "rmCenteredPoly");
  // The tables are indexed by TRegModel. REG_MINDP gives 2 for rmLinear, the number of points
  // CalcLinFit accepts below.
  EXPECT_EQ(NMX_math2::REG_MINDP[NMX_math2::rmLinear], 2);
}

}  // namespace

namespace {

using NMX_math2::ENMXMath2Error;

// Runs Fit and expects ENMXMath2Error with Message, and no stored model afterwards.
template <class Fn>
void ExpectFitError(TCurveFit& F, Fn Fit, const std::string& Message) {
  // Fit runs inside the try. A normal return records a failure, but the model check still runs; an
  // exception of any other type leaves the test.
  try {
    Fit();
    ADD_FAILURE() << "no error, expected " << Message;
  } catch (const ENMXMath2Error& E) {
    EXPECT_EQ(std::string(E.what()), Message);
  }
  EXPECT_EQ(F.RegModel(), NMX_math2::rmNone);
}

TEST(CurveFitLine, TwoPointsAndTheStoredModel) {
  TCurveFit F;
  Enter(F, {0, 2}, {1, 5});
  double k = 0, d = 0, q = 0;
  // The line runs through (0, 1) and (2, 5): slope (5 - 1) / 2 = 2, intercept 1, and an exact fit,
  // q = 1.
  F.CalcLinFit(k, d, q);
  EXPECT_EQ(k, 2.0);
  EXPECT_EQ(d, 1.0);
  EXPECT_EQ(q, 1.0);
  EXPECT_EQ(F.FitQual(), 1.0);
  // The stored line keeps its intercept at ModelPar(1, 0) and its slope at ModelPar(1, 1), so
  // Evaluate(3) = 2 × 3 + 1 = 7.
  EXPECT_EQ(F.ModelPar(1, 0), 1.0);
  EXPECT_EQ(F.ModelPar(1, 1), 2.0);
  EXPECT_EQ(F.ModelPar(2, 0), -1.0);
  EXPECT_EQ(F.Evaluate(3), 7.0);
  F.EnterStatValue(1, 1);  // a new point clears the model
  EXPECT_EQ(F.RegModel(), NMX_math2::rmNone);
}

TEST(CurveFitLine, AgainstR) {
  // Rscript -e 'x <- c(1,2,3,4,5,6); y <- c(2.1,3.9,6.2,7.8,10.1,12.2);
  //   print(coef(lm(y ~ x)), digits=17); print(summary(lm(y ~ x))$r.squared, digits=17)'
  TCurveFit F;
  Enter(F, {1, 2, 3, 4, 5, 6}, {2.1, 3.9, 6.2, 7.8, 10.1, 12.2});
  double k = 0, d = 0, q = 0;
  F.CalcLinFit(k, d, q);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, k, 2.02, 1e-14);
  EXPECT_NEAR(d, -0.02, 1e-14);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, q, 0.99821066610749987, 1e-14);
  // The same points moved by 10^8 in x and y: the slope and fit are unchanged.
  TCurveFit G;
  // Only the slope and q are compared for the shifted points, because the intercept becomes 1e8 -
  // 0.02 - 2.02 × 1e8, about -1.02e8.
  Enter(G, {1e8 + 1, 1e8 + 2, 1e8 + 3, 1e8 + 4, 1e8 + 5, 1e8 + 6},
        {1e8 + 2.1, 1e8 + 3.9, 1e8 + 6.2, 1e8 + 7.8, 1e8 + 10.1, 1e8 + 12.2});
  G.CalcLinFit(k, d, q);
  EXPECT_NEAR(k, 2.02, 1e-8);
  EXPECT_NEAR(q, 0.99821066610749987, 1e-8);
}

TEST(CurveFitLine, Errors) {
  TCurveFit F;
  double k, d, q;
  // One point is too few. A second one with the same x makes the line vertical, so the slope is
  // infinite.
  F.EnterStatValue(1, 1);
  ExpectFitError(
      F, [&] { F.CalcLinFit(k, d, q); }, "CalcLinFit: not enough data points");
  F.EnterStatValue(1, 3);
  ExpectFitError(
      F, [&] { F.CalcLinFit(k, d, q); }, "CalcLinFit: slope is infinite");
  // Two points are too few for both a parabola and a circle.
  ExpectFitError(
      F, [&] { F.CalcParabolFit(k, d, q, q); }, "CalcParabolFit: not enough data points");
  ExpectFitError(
      F, [&] { F.CalcCircleFit(k, d, q); }, "CalcCircleFit: not enough data points");
  // Three points on the vertical line x = 1 lie on no finite circle.
  F.EnterStatValue(1, 5);
  ExpectFitError(
      F, [&] { F.CalcCircleFit(k, d, q); }, "CalcCircleFit: radius is infinite");
  // All y equal: a perfect (flat) fit.
  TCurveFit G;
  Enter(G, {1, 2, 3}, {4, 4, 4});
  // The total sum of squares is 0 here, and q is reported as 1 rather than left as 0 / 0.
  G.CalcLinFit(k, d, q);
  EXPECT_EQ(q, 1.0);
  EXPECT_EQ(k, 0.0);
  EXPECT_EQ(d, 4.0);
}

TEST(CurveFitParabola, ExactPointsAndR) {
  TCurveFit F;
  // The five points lie on y = 1 + 2x + 3x², so the fit must return exactly these coefficients.
  for (const double x : {-2.0, -1.0, 0.0, 1.5, 3.0}) F.EnterStatValue(x, 1 + 2 * x + 3 * x * x);
  double k0, k1, k2, q;
  F.CalcParabolFit(k0, k1, k2, q);
  EXPECT_NEAR(k0, 1.0, 1e-13);
  EXPECT_NEAR(k1, 2.0, 1e-13);
  EXPECT_NEAR(k2, 3.0, 1e-13);
  EXPECT_NEAR(q, 1.0, 1e-14);
  EXPECT_EQ(F.RegModel(), NMX_math2::rmParabolic);
  // From the stored parabola, Evaluate(2) = 1 + 4 + 12 = 17.
  EXPECT_NEAR(F.Evaluate(2), 17.0, 1e-12);
  // Rscript -e 'x <- c(1,2,3,4,5,6,7); y <- c(1.2,3.1,8.8,17.5,24.9,37.2,50.1);
  //   print(coef(lm(y ~ x + I(x^2))), digits=17); print(summary(lm(y ~ x + I(x^2)))$r.squared,
  //   digits=17)'
  TCurveFit G;
  Enter(G, {1, 2, 3, 4, 5, 6, 7}, {1.2, 3.1, 8.8, 17.5, 24.9, 37.2, 50.1});
  G.CalcParabolFit(k0, k1, k2, q);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, k0, -0.4, 1e-13);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, k1, 0.11666666666666592, 1e-12);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, k2, 1.01666666666666683, 1e-14);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, q, 0.99854337469347387, 1e-14);
}

TEST(CurveFitCircle, PointsOnACircle) {
  for (const double Offset : {0.0, 1e6}) {
    SCOPED_TRACE(Offset);
    TCurveFit F;
    for (int i = 0; i < 7; ++i) {
      // Seven points 0.9 rad apart cover 5.4 rad of the circle of radius 5 around (2, 3). The
      // shifted run checks that an offset of 1e6 does not cost the centre its digits, with the
      // tolerance scaled by the offset.
      const double a = 0.9 * i;
      F.EnterStatValue(Offset + 2 + 5 * std::cos(a), Offset + 3 + 5 * std::sin(a));
    }
    double r, dx, dy;
    F.CalcCircleFit(r, dx, dy);
    EXPECT_NEAR(dx, Offset + 2, 1e-9 * (1 + Offset));
    EXPECT_NEAR(dy, Offset + 3, 1e-9 * (1 + Offset));
    EXPECT_NEAR(r, 5.0, 1e-9 * (1 + Offset));
    EXPECT_EQ(F.RegModel(), NMX_math2::rmCircle);
    // For the circle model, FitQual stays 0 and Evaluate gives 0, while the radius is kept at
    // ModelPar(1, 2).
    EXPECT_EQ(F.FitQual(), 0.0);
    EXPECT_EQ(F.ModelPar(1, 2), r);
    EXPECT_EQ(F.Evaluate(1), 0.0);
  }
}

TEST(CurveFitAnova, PerfectAndImperfectModels) {
  int dfreg, dfres, dftotal;
  double SSE, SSR, SST, MSE, MSR, Fv;
  TCurveFit F;
  Enter(F, {1, 2, 3, 4}, {1, 2, 3, 4});
  // The first argument is subtracted from the degrees of freedom: with n = 4, dftotal = 3 and
  // dfres = 3 - 1 = 2. Around the mean 2.5, SSR = SST = 2.25 + 0.25 + 0.25 + 2.25 = 5.
  F.CalcAnovaReg(1, true, dfreg, dfres, dftotal, SSE, SSR, SST, MSE, MSR, Fv);
  EXPECT_EQ(dftotal, 3);
  EXPECT_EQ(dfres, 2);
  EXPECT_EQ(SSE, 0.0);
  EXPECT_EQ(MSE, 0.0);
  EXPECT_EQ(SSR, 5.0);
  EXPECT_EQ(SST, 5.0);
  // With MSE at 0, the F value is capped at 1e10 instead of dividing by zero.
  EXPECT_EQ(Fv, 1e10);
  // Observed 10^8 + (1, 2, 3, 4) against model values 10^8 + (1.5, 1.5, 3.5, 3.5).
  TCurveFit G;
  Enter(G, {1e8 + 1, 1e8 + 2, 1e8 + 3, 1e8 + 4}, {1e8 + 1.5, 1e8 + 1.5, 1e8 + 3.5, 1e8 + 3.5});
  G.CalcAnovaReg(1, true, dfreg, dfres, dftotal, SSE, SSR, SST, MSE, MSR, Fv);
  // SSE = 4 × 0.5² = 1, SST = 5 as above, and SSR = 4 × 1² = 4 around the mean. MSR = 4 / 1 and
  // MSE = 1 / 2 then give F = 8. The offset cancels exactly in each difference.
  EXPECT_EQ(SSE, 1.0);
  EXPECT_EQ(SSR, 4.0);
  EXPECT_EQ(SST, 5.0);
  EXPECT_EQ(Fv, 4.0 / 0.5);
  // No degrees of freedom left for the error.
  G.CalcAnovaReg(3, true, dfreg, dfres, dftotal, SSE, SSR, SST, MSE, MSR, Fv);
  // With 3 subtracted, dfres = 3 - 3 = 0, and MSE and F come out NaN.
  EXPECT_EQ(dfres, 0);
  EXPECT_TRUE(std::isnan(MSE));
  EXPECT_TRUE(std::isnan(Fv));
}

}  // namespace

namespace {

using NMX_nmxbase::TDoubleArray;

TEST(CurveFitPolynomial, ExactQuadratic) {
  TCurveFit F;
  for (const double x : {-1.0, 0.5, 2.0, 3.0, 4.5}) F.EnterStatValue(x, 1 + 2 * x + 3 * x * x);
  TDoubleArray k, Alpha;
  double q = 0;
  bool Near = true;
  // CalcPolyFit returns true on success. Alpha holds one significance per coefficient, all near 0
  // for exact data, and Near comes back false.
  EXPECT_TRUE(F.CalcPolyFit(2, k, Alpha, q, Near));
  ASSERT_EQ(k.size(), 3u);
  EXPECT_NEAR(k[0], 1.0, 1e-12);
  EXPECT_NEAR(k[1], 2.0, 1e-12);
  EXPECT_NEAR(k[2], 3.0, 1e-12);
  EXPECT_NEAR(q, 1.0, 1e-14);
  EXPECT_FALSE(Near);
  for (const double a : Alpha) EXPECT_LT(a, 1e-10);
  EXPECT_EQ(F.RegModel(), NMX_math2::rmPolynomial);
  EXPECT_EQ(F.PolyOrder(), 2);
  // From the stored order-2 model, Evaluate(1) = 1 + 2 + 3 = 6, and ModelPar(1, j) is the
  // coefficient of x^j.
  EXPECT_NEAR(F.Evaluate(1.0), 6.0, 1e-12);
  EXPECT_NEAR(F.ModelPar(1, 2), 3.0, 1e-12);
}

TEST(CurveFitPolynomial, CubicAgainstR) {
  // Rscript -e 'x <- c(0.5,1.3,2.1,2.9,3.4,4.8,5.5,6.1); y <- c(1.1,2.9,3.2,4.1,3.9,6.2,7.1,6.8);
  //   m <- lm(y ~ poly(x, 3, raw=TRUE)); print(coef(m), digits=17);
  //   print(summary(m)$coefficients[,4], digits=17); print(summary(m)$r.squared, digits=17)'
  const std::vector<double> X = {0.5, 1.3, 2.1, 2.9, 3.4, 4.8, 5.5, 6.1};
  const std::vector<double> Y = {1.1, 2.9, 3.2, 4.1, 3.9, 6.2, 7.1, 6.8};
  // These are R's coefficients in increasing power, then the p-values of their t tests, against
  // which Alpha is compared.
  const double Coef[] = {0.81884133806999504, 1.1775403690609534, -0.019289368139885476,
                         -0.00055232610437396521};
  const double P[] = {0.45978425402842432, 0.42452173193351722, 0.96959298925862325,
                      0.99143197363614943};
  for (const bool Centred : {false, true}) {
    SCOPED_TRACE(Centred ? "centred" : "plain");
    TCurveFit F;
    Enter(F, X, Y);
    TDoubleArray k, Alpha;
    double q = 0, Shift = 0;
    bool Near = true;
    const bool Ok = Centred ? F.CalcCenteredPolyFit(3, k, Alpha, Shift, q, Near)
                            : F.CalcPolyFit(3, k, Alpha, q, Near);
    ASSERT_TRUE(Ok);
    EXPECT_FALSE(Near);
    EXPECT_PRED_FORMAT3(nmx_test::WithinRel, q, 0.95808281153968167, 1e-13);
    if (Centred) {
      // Shift is the mean of x: 26.6 / 8 = 3.325.
      EXPECT_PRED_FORMAT3(nmx_test::WithinRel, Shift, 3.325, 1e-15);
      // Σ k_i (x - s)^i is the same cubic: compare its values with R's at a few x.
      for (const double x : {0.0, 2.5, 7.0}) {
        // R's raw cubic is evaluated at x by Horner's rule and compared with Evaluate, which uses
        // the centred coefficients.
        const double Rv = Coef[0] + x * (Coef[1] + x * (Coef[2] + x * Coef[3]));
        EXPECT_PRED_FORMAT3(nmx_test::WithinRel, F.Evaluate(x), Rv, 1e-13);
      }
      // The highest coefficient's significance does not depend on where x is centred.
      EXPECT_PRED_FORMAT3(nmx_test::WithinRel, Alpha[3], P[3], 1e-11);
      continue;
    }
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      // Uncentred, each coefficient and its p-value must match R's directly.
      EXPECT_PRED_FORMAT3(nmx_test::WithinRel, k[static_cast<std::size_t>(i)], Coef[i], 1e-11);
      EXPECT_PRED_FORMAT3(nmx_test::WithinRel, Alpha[static_cast<std::size_t>(i)], P[i], 1e-11);
    }
  }
}

TEST(CurveFitPolynomial, OrdersAndErrors) {
  TCurveFit F;
  Enter(F, {10, 11, 12}, {1, 3, 2});
  TDoubleArray k;
  double q = 0, Shift = 0;
  bool Near = false;
  // This overload takes no Alpha. The shift is the mean of 10, 11 and 12, and it is kept and
  // readable through CPXShift.
  EXPECT_TRUE(F.CalcCenteredPolyFit(1, k, Shift, q, Near));
  EXPECT_EQ(Shift, 11.0);
  EXPECT_EQ(F.CPXShift(), 11.0);
  // ExpectFitError also requires no stored model after each failure, whatever the successful fit
  // above left.
  ExpectFitError(
      F, [&] { F.CalcPolyFit(3, k, q, Near); }, "CalcPolyFit: not enough data points");
  ExpectFitError(
      F, [&] { F.CalcPolyFit(-1, k, q, Near); }, "CalcPolyFit: order must not be negative");
  ExpectFitError(
      F, [&] { F.CalcCenteredPolyFit(3, k, Shift, q, Near); },
      "CalcCenteredPolyFit: not enough data points");
  // Order 11 on 14 points: returned in full, not stored.
  TCurveFit G;
  for (int i = 0; i < 14; ++i) G.EnterStatValue(0.1 * i, std::sin(0.1 * i));
  // Order 11 on 14 points still fits and returns 12 coefficients, but no model is stored, and
  // asking CalcRegModel for that order gives -4.
  EXPECT_TRUE(G.CalcCenteredPolyFit(11, k, Shift, q, Near));
  EXPECT_EQ(k.size(), 12u);
  EXPECT_EQ(G.RegModel(), NMX_math2::rmNone);
  EXPECT_EQ(G.CalcRegModel(NMX_math2::rmPolynomial, 11), -4);
}

TEST(CurveFitPolynomial, AbortLeavesNoModel) {
  TCurveFit F;
  for (int i = 0; i < 20; ++i) F.EnterStatValue(i, i * i);
  // The global feedback hook raises the global abort flag on its first call. Both are reset right
  // after the fit, so later tests are not aborted.
  NMX_nmxbase::MathFeedBackProc = [](double) { NMX_nmxbase::AbortMathProc = true; };
  TDoubleArray k;
  double q = 0;
  bool Near = false;
  const bool Ok = F.CalcPolyFit(2, k, q, Near);
  NMX_nmxbase::MathFeedBackProc = nullptr;
  NMX_nmxbase::AbortMathProc = false;
  EXPECT_FALSE(Ok);
  EXPECT_EQ(F.RegModel(), NMX_math2::rmNone);
  // An aborted fit returns false, stores nothing and leaves the order + 1 = 3 coefficients at 0.
  EXPECT_EQ(k, TDoubleArray(3, 0.0));
}

TEST(CurveFitLinearised, ExactDataGiveTheirCoefficients) {
  using namespace NMX_math2;
  struct Case {
    TRegModel Model;
    double k0, k1, k2;
  };
  const Case Cases[] = {
      {rmReciLin, 0.5, 0.25, 0}, {rmHyperbolic, 2, 3, 0}, {rmReciHyperbolic, 0.5, 2, 0},
      {rmLog, 1.5, 2, 0},        {rmReciLog, 1, 0.5, 0},  {rmPower, 3, 1.5, 0},
      {rmExpo, 2, -0.3, 0},      {rmGaussian, 4, 2.5, 3}, {rmHoerl, 2, 1.1, 0.7},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(IDS_REGMODEL[C.Model]);
    TCurveFit G;
    // Every x and every generated y is positive here, so none of the domain errors of the next
    // test applies.
    for (const double x : {0.5, 1.0, 1.7, 2.4, 3.3, 4.1, 5.0}) {
      double y = 0;
      switch (C.Model) {
        case rmReciLin:
          y = 1 / (C.k1 * x + C.k0);
          break;
        case rmHyperbolic:
          y = C.k1 / x + C.k0;
          break;
        case rmReciHyperbolic:
          y = x / (C.k0 * x + C.k1);
          break;
        case rmLog:
          y = C.k1 * std::log(x) + C.k0;
          break;
        case rmReciLog:
          y = 1 / (C.k1 * std::log(x) + C.k0);
          break;
        case rmPower:
          y = C.k0 * std::pow(x, C.k1);
          break;
        case rmExpo:
          y = C.k0 * std::exp(C.k1 * x);
          break;
        case rmGaussian:
          y = C.k0 * std::exp(-(x - C.k1) * (x - C.k1) / C.k2);
          break;
        // The default case is rmHoerl, the only model left: k0 · k1^x · x^k2.
        default:
          y = C.k0 * std::pow(C.k1, x) * std::pow(x, C.k2);
          break;
      }
      G.EnterStatValue(x, y);
    }
    // CalcRegModel returns 0 on success, and the coefficients are then read back through
    // ModelPar(1, j).
    ASSERT_EQ(G.CalcRegModel(C.Model, 0), 0);
    // The tolerance is 1e-12 relative plus 1e-13 absolute, so the zero k2 of the two-parameter
    // models may come back slightly off.
    EXPECT_NEAR(G.ModelPar(1, 0), C.k0, 1e-12 * std::fabs(C.k0) + 1e-13);
    EXPECT_NEAR(G.ModelPar(1, 1), C.k1, 1e-12 * std::fabs(C.k1) + 1e-13);
    EXPECT_NEAR(G.ModelPar(1, 2), C.k2, 1e-12 * std::fabs(C.k2) + 1e-13);
    EXPECT_NEAR(G.FitQual(), 1.0, 1e-13);
    EXPECT_LT(std::fabs(G.Residual(3)), 1e-12);
  }
}

TEST(CurveFitLinearised, DomainErrors) {
  TCurveFit F;
  // x contains 0 and y contains -2, so each of these fits meets a value its model excludes.
  Enter(F, {1, 2, 0}, {1, -2, 3});
  double a, b, c, q;
  ExpectFitError(
      F, [&] { F.CalcLogFit(a, b, q); }, "CalcLogFit: x must be positive");
  ExpectFitError(
      F, [&] { F.CalcHyperbolFit(a, b, q); }, "CalcHyperbolFit: x must not be 0");
  ExpectFitError(
      F, [&] { F.CalcExponentialFit(a, b, q); }, "CalcExponentialFit: y must be positive");
  ExpectFitError(
      F, [&] { F.CalcHoerlFit(a, b, c, q); }, "CalcHoerlFit: y must be positive");
  TCurveFit G;
  Enter(G, {1, 2}, {1, 2});
  ExpectFitError(
      G, [&] { G.CalcPowerFit(a, b, q); }, "CalcPowerFit: not enough data points");
  TCurveFit H;
  Enter(H, {1, 2, 3}, {2, 2, 2});  // ln y on a line: no curvature for a Gaussian
  ExpectFitError(
      H, [&] { H.CalcGaussFit(a, b, c, q); }, "CalcGaussFit: the data have no curvature");
}

TEST(CurveFitRegModel, ReuseAndCodes) {
  using namespace NMX_math2;
  TCurveFit F;
  Enter(F, {1, 2, 3, 4}, {2, 4, 5, 9});
  // rmNone is refused with -2, and a linear model then fits and is stored.
  EXPECT_EQ(F.CalcRegModel(rmNone, 0), -2);
  EXPECT_EQ(F.CalcRegModel(rmLinear, 0), 0);
  const double Slope = F.ModelPar(1, 1);
  F.RemoveStatValue(4);  // the model stays; a second request reuses it
  EXPECT_EQ(F.CalcRegModel(rmLinear, 0), 0);
  EXPECT_EQ(F.ModelPar(1, 1), Slope);
  // Residual(i) is y - Evaluate(x) of point i; past the three points left, it reads 0.
  EXPECT_EQ(F.Residual(3), 5 - F.Evaluate(3));
  EXPECT_EQ(F.Residual(4), 0.0);
  // The sample standard deviation of the three residuals.
  const std::vector<double> E = {F.Residual(1), F.Residual(2), F.Residual(3)};
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, F.StdDevResid(), SampleSd(E), 1e-15);
  TCurveFit G;
  G.EnterStatValue(1, 1);
  // A single point is too few for a line, giving -1.
  EXPECT_EQ(G.CalcRegModel(rmLinear, 0), -1);
  EXPECT_EQ(G.CalcRegModel(rmNone, 0), -2);  // the later test wins
}

TEST(CurveFitPredict, IntervalsAgainstR) {
  using namespace NMX_math2;
  // Rscript -e 'x <- c(0.5,1.3,2.1,2.9,3.4,4.8,5.5,6.1); y <- c(1.1,2.9,3.2,4.1,3.9,6.2,7.1,6.8);
  //   l <- lm(y ~ x); print(predict(l, data.frame(x=4), interval="prediction"), digits=17);
  //   print(predict(l, data.frame(x=4), interval="confidence"), digits=17)'
  TCurveFit F;
  Enter(F, {0.5, 1.3, 2.1, 2.9, 3.4, 4.8, 5.5, 6.1}, {1.1, 2.9, 3.2, 4.1, 3.9, 6.2, 7.1, 6.8});
  double Pred = 0, PredIv = 0, ConfIv = 0;
  // Predict returns 0 on success. PredIv and ConfIv are half-widths, R's upper limit minus the
  // fitted value.
  ASSERT_EQ(F.Predict(rmLinear, 4.0, 0.95, 0, Pred, PredIv, ConfIv), 0);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, Pred, 5.1049251101321582, 1e-14);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, PredIv, 6.3446852011191295 - 5.1049251101321582, 1e-13);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, ConfIv, 5.5408198880867072 - 5.1049251101321582, 1e-13);
  // A level of 1.0 and one of 0.4 are both refused with -1. rmNone gives -3 even with the bad
  // level, so the model is checked first.
  EXPECT_EQ(F.Predict(rmLinear, 4.0, 1.0, 0, Pred, PredIv, ConfIv), -1);
  EXPECT_EQ(F.Predict(rmLinear, 4.0, 0.4, 0, Pred, PredIv, ConfIv), -1);
  EXPECT_EQ(F.Predict(rmNone, 4.0, 0.4, 0, Pred, PredIv, ConfIv), -3);
  TCurveFit G;
  Enter(G, {1, 2}, {3, 5});
  // Two points fit y = 2x + 1 exactly, so Pred = 9 still comes back. With 2 - 2 = 0 residual
  // degrees of freedom, the interval is NaN and the code is -5.
  EXPECT_EQ(G.Predict(rmLinear, 4.0, 0.95, 0, Pred, PredIv, ConfIv), -5);
  EXPECT_EQ(Pred, 9.0);
  EXPECT_TRUE(std::isnan(PredIv));
}

}  // namespace

namespace {

std::string TempPath(const std::string& Name) {
  // Names are appended directly to testing::TempDir, which ends in a path separator.
  std::string Path = testing::TempDir();
  Path += "nmx_curvefit_";
  Path += Name;
  return Path;
}

void WriteText(const std::string& Path, const std::string& Text) {
  // Binary mode writes the \r\n line ends unchanged, and the temporary stream is flushed and
  // closed at the end of the statement.
  std::ofstream(Path, std::ios::binary) << Text;
}

TEST(CurveFitFiles, ExportAndImportRoundTrip) {
  TCurveFit F;
  Enter(F, {1.5, -2.25, 3e5}, {0.125, 7, -1});
  const std::string Path = TempPath("round.asc");
  // ExportAsASC returns an empty string on success and an error text otherwise. The 4 sets the
  // decimals written, as -2.2500 shows.
  EXPECT_EQ(F.ExportAsASC(Path, "two\nlines", 4), "");
  std::ifstream In(Path, std::ios::binary);
  std::string Text((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  // The newline inside the comment is written as a space, and every line ends in \r\n.
  EXPECT_EQ(Text.substr(0, 11), "two lines\r\n");
  EXPECT_NE(Text.find("FALSE TRUE FALSE\t;row attributes, column names, row names\r\nx   y\r\n"),
            std::string::npos);
  EXPECT_NE(Text.find("-2.2500\t7.0000\r\n"), std::string::npos);
  TCurveFit G;
  G.EnterStatValue(9, 9);
  // The import replaces the point (9, 9) held before, leaving exactly the three exported points.
  EXPECT_EQ(G.ImportASC(Path), 0);
  EXPECT_EQ(G.NumData(), 3);
  EXPECT_EQ(G.DataX(3), 3e5);
  EXPECT_EQ(G.DataY(2), 7.0);
  EXPECT_EQ(G.MaxX(), 3e5);  // extremes from a fresh start
  EXPECT_EQ(G.MeanY(), F.MeanY());
  // A directory cannot be opened as a file, so the error text comes back instead of an empty
  // string.
  EXPECT_EQ(F.ExportAsASC(testing::TempDir(), "", 2).substr(0, 19), "Cannot create file ");
}

TEST(CurveFitFiles, CorruptInput) {
  struct Case {
    const char* Name;
    std::string Text;
    int Result, Points;
  };
  // The header is a comment line, the column count and the row count, each value followed by a tab
  // and a comment.
  const std::string Head = "c\r\n2\t;cols\r\n3\t;rows\r\n";
  const Case Cases[] = {
      // Failures of the header leave the two points held before.
      {"missing", "", -1, 2},
      {"truncated header", "c\r\n2\r\n", -2, 2},
      {"nominal", "c\r\n2\r\n1\r\nFALSE FALSE FALSE TRUE\r\n1 2\r\n", -7, 2},
      {"bad value in row 2", Head + "FALSE FALSE FALSE\r\n1 2\r\n3 x\r\n5 6\r\n", -6, 1},
      {"rows missing", Head + "FALSE FALSE FALSE\r\n1 2\r\n", -6, 1},
      {"bad attribute", Head + "TRUE FALSE FALSE\r\n7 1 2\r\nq 3 4\r\n", -5, 1},
      {"names and attributes",
       Head + "TRUE TRUE TRUE\r\n\"x a\" \"y\"\r\n1 \"p 1\" 1 2\r\n2 p2 3 4\r\n3 \"\" 5 6\r\n", 0,
       3},
      {"claims a billion rows", "c\r\n2\r\n1000000000\r\nFALSE FALSE FALSE\r\n1 2\r\n", -6, 1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Path = TempPath("corrupt.asc");
    // The file is removed first, and for the missing-file case (-1) it is not written again, so no
    // file from an earlier case is found.
    std::remove(Path.c_str());
    if (C.Result != -1) WriteText(Path, C.Text);
    TCurveFit F;
    Enter(F, {10, 20}, {30, 40});
    EXPECT_EQ(F.ImportASC(Path), C.Result);
    // Later failures keep the rows read completely.
    EXPECT_EQ(F.NumData(), C.Points);
    // After a header failure the points (10, 30) and (20, 40) remain; otherwise the first row
    // read, with y = 2, replaces them.
    EXPECT_EQ(F.DataY(1), C.Points == 2 ? 30.0 : 2.0);
  }
  const std::string Path = TempPath("three.asc");
  // Three columns raise ENMXMath2Error instead of returning a code.
  WriteText(Path, "c\r\n3\r\n1\r\nFALSE FALSE FALSE\r\n1 2 3\r\n");
  TCurveFit F;
  try {
    F.ImportASC(Path);
    ADD_FAILURE() << "no error";
  } catch (const ENMXMath2Error& E) {
    EXPECT_STREQ(E.what(), "TCurveFit.ImportASC: number of columns must be 2 (is actually 3).");
  }
}

}  // namespace

namespace {

// Wampler's polynomial data sets 1 and 2 (y an exact polynomial of degree 5 in x = 0..20, the
// certified coefficients 1, 1, 1, 1, 1, 1 and 1, 0.1, 0.01, 0.001, 1e-4, 1e-5): badly
// conditioned designs whose answers are known exactly.
TEST(CurveFitPolynomial, WamplerDataSets) {
  struct Set {
    const char* Name;
    double Coef[6];
    double Tol;  // relative, per coefficient
  };
  const Set Sets[] = {{"Wampler1", {1, 1, 1, 1, 1, 1}, 1e-9},
                      {"Wampler2", {1, 0.1, 0.01, 0.001, 1e-4, 1e-5}, 1e-11}};
  for (const Set& S : Sets) {
    for (const bool Centred : {false, true}) {
      SCOPED_TRACE(std::string(S.Name) + (Centred ? " centred" : " plain"));
      TCurveFit F;
      for (int i = 0; i <= 20; ++i) {
        const double x = i;
        double y = 0;
        // Horner's rule builds y from the certified coefficients, highest power first.
        for (int j = 5; j >= 0; --j) y = y * x + S.Coef[j];
        F.EnterStatValue(x, y);
      }
      NMX_nmxbase::TDoubleArray k;
      double q = 0, Shift = 0;
      bool Near = false;
      ASSERT_TRUE(Centred ? F.CalcCenteredPolyFit(5, k, Shift, q, Near)
                          : F.CalcPolyFit(5, k, q, Near));
      if (Centred) {
        // The centred coefficients describe the same polynomial: compare values, relative to
        // the largest |y| (evaluated far from the centre the terms cancel).
        for (const double x : {0.0, 7.5, 20.0}) {
          double y = 0;
          for (int j = 5; j >= 0; --j) y = y * x + S.Coef[j];
          EXPECT_NEAR(F.Evaluate(x), y, 1e-14 * F.MaxY());
        }
      } else {
        for (int j = 0; j <= 5; ++j) {
          SCOPED_TRACE(j);
          NMX_EXPECT_REL_FLOOR(k[static_cast<std::size_t>(j)], S.Coef[j], S.Tol, 0.0);
        }
      }
      // Both the plain and the centred fits must explain the data essentially fully.
      EXPECT_NEAR(q, 1.0, 1e-14);
    }
  }
}

}  // namespace
