// TCurveFit: the points, their running sums, the descriptive statistics and rank
// correlations.
#include "nmx/math2/curvefit.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <span>
#include <utility>

#include "nmx/base/constants.h"
#include "nmx/math1/kahan.h"
#include "nmx/openarrays/stats.h"
#include "nmx/statis/special.h"

namespace NMX_math2 {

namespace {

constexpr int kRowsPerStep = 1000;  // the data matrix starts with and grows by this many rows
constexpr double kZero = 1e-30;     // |v| <= kZero counts as zero for the reciprocal sums
constexpr double kLargest = std::numeric_limits<double>::max();
constexpr long double kM = NMX_univconst::uc_MaxReal;  // the stand-in for 1/0
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

}  // namespace

// FData keeps x in column 1 and y in column 2. It starts with kRowsPerStep rows, of which only the
// first FNumData hold points.
TCurveFit::TCurveFit(NMX_platform::TComponent* AOwner)
    : NMX_platform::TComponent(AOwner), FData(std::make_unique<NMX_matrix::TMatrix>()) {
  FData->Resize(2, kRowsPerStep);
  Init();
}

TCurveFit::~TCurveFit() = default;

// Invalidates the spline, Kendall and penalised spline results, so each is recomputed on its next
// use.
void TCurveFit::ClearCaches() noexcept {
  FSplineValid = false;
  FKendallValid = false;
  FPenSplineValid = false;
}

void TCurveFit::ClearModelParams() {
  FRegMod = rmNone;
  FPolyOrder = 0;
  FResids.clear();
  FModR2 = 0.0;
  FXShift = 0.0;
  // Row 0 of FModPars holds parameters, defaulting to 0; row 1 defaults to -1. These are the same
  // defaults ModelPar reports when no model is set.
  for (int i = 0; i <= 10; ++i) {
    FModPars[0][i] = 0.0;
    FModPars[1][i] = -1.0;
  }
}

void TCurveFit::Init() {
  FSums = TSums{};
  FShiftX = FShiftY = 0.0;
  FNumData = 0;
  FPSplineFQ = 0.0;
  FData->Fill(0.0);
  // The extremes start at the opposite ends of the double range, so the first point sets both
  // minimum and maximum. FData keeps its row count and is only zeroed.
  FMinX = FMinY = kLargest;
  FMaxX = FMaxY = -kLargest;
  FErrIndic.Clear();
  ClearModelParams();
  ClearCaches();
}

// Adds (Sign = 1) or takes away (Sign = -1) the terms of one point. The extremes and the
// error indicators only grow, so they change on adding alone.
void TCurveFit::AdjustSums(double x, double y, long double Sign) {
  const bool Adding = Sign > 0;
  const auto Flag = [&](TCurveFitError E) {
    if (Adding) FErrIndic.Include(E);
  };
  if (Adding) {
    if (x < FMinX) FMinX = x;
    if (y < FMinY) FMinY = y;
    if (x > FMaxX) FMaxX = x;
    if (y > FMaxY) FMaxY = y;
  }
  TSums& S = FSums;
  const long double X = x, Y = y;
  // The moments, about the shift.
  const long double u = X - FShiftX, v = Y - FShiftY, d = u - v;
  S.sumx += Sign * u;
  S.sumy += Sign * v;
  S.sumxq += Sign * (u * u);
  S.sumyq += Sign * (v * v);
  S.sumDiff += Sign * d;
  S.SumDiffq += Sign * (d * d);
  // Unlike SumDiffq, this one is about 0, not about the shift; RMSDiff reads it.
  S.SumDiffqRaw += Sign * ((X - Y) * (X - Y));
  S.sumxy += Sign * (u * v);
  S.sumx2y += Sign * (u * u * v);
  S.sumxy2 += Sign * (u * v * v);
  S.sumx3 += Sign * (u * u * u);
  S.sumy3 += Sign * (v * v * v);
  S.sumx4 += Sign * (u * u * u * u);
  S.sumy4 += Sign * (v * v * v * v);
  // The reciprocal sums, with the largest double standing in for 1/0.
  const bool XZero = std::fabs(x) <= kZero, YZero = std::fabs(y) <= kZero;
  if (!YZero) {
    S.sum1byy += Sign * (1 / Y);
    S.sum1byyq += Sign * (1 / (Y * Y));
    S.sumxbyy += Sign * (X / Y);
    if (!XZero) {
      S.sum1byxy += Sign * (1 / X / Y);
    } else {
      S.sum1byxy += Sign * (kM / Y);
      Flag(cfeXEQ0);
    }
  } else {
    Flag(cfeYEQ0);
    S.sum1byy += Sign * kM;
    S.sum1byyq += Sign * (kM * kM);
    S.sumxbyy += Sign * (kM * X);
    if (!XZero) {
      S.sum1byxy += Sign * (kM / X);
    } else {
      S.sum1byxy += Sign * kM;
      Flag(cfeXEQ0);
    }
  }
  if (!XZero) {
    S.sum1byx += Sign * (1 / X);
    S.sum1byxq += Sign * (1 / (X * X));
    S.sumybyx += Sign * (Y / X);
  } else {
    Flag(cfeXEQ0);
    S.sum1byx += Sign * kM;
    S.sum1byxq += Sign * (kM * kM);
    S.sumybyx += Sign * (kM * Y);
  }
  // The logarithmic sums.
  if (x > 0) {
    const long double LnX = std::log(X);
    S.sumlnx += Sign * LnX;
    S.sumlnxq += Sign * (LnX * LnX);
    S.sumylnx += Sign * (Y * LnX);
    S.sumxlnx += Sign * (X * LnX);
    S.sumyqlnx += Sign * (Y * Y * LnX);
    if (!YZero) {
      S.sumlnxbyy += Sign * (LnX / Y);
    } else {
      Flag(cfeYEQ0);
    }
    if (y > kZero) {
      S.sumlnxlny += Sign * (LnX * std::log(Y));
    } else {
      Flag(cfeYLE0);
    }
  } else {
    Flag(cfeXLE0);
  }
  if (y > 0) {
    const long double LnY = std::log(Y);
    S.sumlny += Sign * LnY;
    S.sumylny += Sign * (Y * LnY);
    S.sumlnyq += Sign * (LnY * LnY);
    S.sumxlny += Sign * (X * LnY);
    S.sumxqlny += Sign * (X * X * LnY);
    if (!XZero) {
      S.sumlnybyx += Sign * (LnY / X);
    } else {
      Flag(cfeXEQ0);
    }
  } else {
    Flag(cfeYLE0);
  }
}

int TCurveFit::EnterStatValue(double x, double y) {
  if (FNumData == 0) {
    // The first point becomes the shift of the moment sums; a NaN or infinite one would
    // poison every later sum, so such a point leaves the shift at 0.
    FShiftX = std::isfinite(x) ? x : 0.0;
    FShiftY = std::isfinite(y) ? y : 0.0;
  }
  // The shift must be set before AdjustSums, which measures every moment from it.
  AdjustSums(x, y, 1.0L);
  ++FNumData;
  // Storage grows by kRowsPerStep rows whenever FNumData outgrows it.
  if (FData->NrOfRows() < FNumData) FData->Resize(2, FData->NrOfRows() + kRowsPerStep);
  FData->SetVal(1, FNumData, x);
  FData->SetVal(2, FNumData, y);
  ClearCaches();
  // The stored model and its residuals belong to the former point set, so they are dropped.
  ClearModelParams();
  return FNumData;
}

void TCurveFit::RemoveStatValue(int ix) {
  // Caches are cleared even for an out-of-range ix. The model parameters and the extremes are left
  // as they are.
  ClearCaches();
  if (ix < 1 || ix > FNumData) return;
  AdjustSums(FData->Elem(1, ix), FData->Elem(2, ix), -1.0L);
  // Later points move up one row, so point numbers after ix drop by one.
  for (int r = ix; r < FNumData; ++r) {
    FData->SetVal(1, r, FData->Elem(1, r + 1));
    FData->SetVal(2, r, FData->Elem(2, r + 1));
  }
  --FNumData;
  // Without points every sum is exactly 0, whatever the subtractions left over.
  if (FNumData == 0) FSums = TSums{};
}

// The x and y partners of every sum are exchanged. The symmetric ones (sumxy, sum1byxy, sumlnxlny)
// stay put. SumDiffq and SumDiffqRaw stay too, since squares ignore the sign of x - y.
void TCurveFit::FlipXY() {
  using std::swap;
  // The splines run through the points, which change; the rank counts do not.
  FSplineValid = false;
  FPenSplineValid = false;
  swap(FMinX, FMinY);
  swap(FMaxX, FMaxY);
  swap(FShiftX, FShiftY);
  TSums& S = FSums;
  swap(S.sumx, S.sumy);
  swap(S.sumxq, S.sumyq);
  swap(S.sumx2y, S.sumxy2);
  swap(S.sumx3, S.sumy3);
  swap(S.sumx4, S.sumy4);
  swap(S.sum1byy, S.sum1byx);
  swap(S.sum1byyq, S.sum1byxq);
  swap(S.sumxbyy, S.sumybyx);
  swap(S.sumlnx, S.sumlny);
  swap(S.sumlnxq, S.sumlnyq);
  swap(S.sumylnx, S.sumxlny);
  swap(S.sumxlnx, S.sumylny);
  swap(S.sumlnxbyy, S.sumlnybyx);
  swap(S.sumxqlny, S.sumyqlnx);
  S.sumDiff = -S.sumDiff;
  // This swaps every allocated row, not only the first FNumData.
  for (int r = 1; r <= FData->NrOfRows(); ++r) {
    const double x = FData->Elem(1, r);
    FData->SetVal(1, r, FData->Elem(2, r));
    FData->SetVal(2, r, x);
  }
}

double TCurveFit::DataX(int ix) const {
  // Out-of-range ix returns 0 instead of reading a stale row.
  return ix >= 1 && ix <= FNumData ? FData->Elem(1, ix) : 0.0;
}

double TCurveFit::DataY(int ix) const {
  return ix >= 1 && ix <= FNumData ? FData->Elem(2, ix) : 0.0;
}

// --- descriptive statistics -------------------------------------------------------------------

double TCurveFit::MeanX() const {
  // The mean is the shift plus the mean of the shifted values.
  return FNumData > 0 ? static_cast<double>(FShiftX + FSums.sumx / FNumData) : 0.0;
}

double TCurveFit::MeanY() const {
  return FNumData > 0 ? static_cast<double>(FShiftY + FSums.sumy / FNumData) : 0.0;
}

double TCurveFit::MeanDiff() const {
  if (FNumData <= 0) return 0.0;
  return static_cast<double>((static_cast<long double>(FShiftX) - FShiftY) +
                             FSums.sumDiff / FNumData);
}

double TCurveFit::RMSDiff() const {
  // This is the root mean square of the raw x - y differences, about 0.
  return FNumData > 0 ? static_cast<double>(std::sqrt(FSums.SumDiffqRaw / FNumData)) : 0.0;
}

double TCurveFit::StdDevOf(long double Sum, long double SumSq) const {
  // Fewer than 3 points give 0, including the case of 2 points.
  if (FNumData < 3) return 0.0;
  const long double n = FNumData;
  // Sample standard deviation with n - 1. The fabs guards against a tiny negative value left by
  // rounding. A shift does not change the result.
  return static_cast<double>(std::sqrt(std::fabs((SumSq - Sum * Sum / n) / (n - 1))));
}

double TCurveFit::StdDevX() const {
  return StdDevOf(FSums.sumx, FSums.sumxq);
}
double TCurveFit::StdDevY() const {
  return StdDevOf(FSums.sumy, FSums.sumyq);
}
double TCurveFit::StdDevDiff() const {
  return StdDevOf(FSums.sumDiff, FSums.SumDiffq);
}

double TCurveFit::CorrCoeff() const {
  // The sums of squares about the shift are 0 exactly when those about 0 are (all values
  // equal), so testing them keeps the rule for a column without spread.
  if (FNumData < 3 || !(FSums.sumxq > 0) || !(FSums.sumyq > 0)) return 0.0;
  const long double n = FNumData;
  const double Sxx = static_cast<double>(FSums.sumxq - FSums.sumx * FSums.sumx / n);
  const double Syy = static_cast<double>(FSums.sumyq - FSums.sumy * FSums.sumy / n);
  if (Sxx == 0.0 || Syy == 0.0) return 0.0;
  const long double Sxy = FSums.sumxy - FSums.sumx * FSums.sumy / n;
  // r = Sxy / sqrt(Sxx · Syy). Sxx and Syy were rounded to double for the zero test above.
  return static_cast<double>(Sxy / std::sqrt(std::fabs(static_cast<long double>(Sxx) * Syy)));
}

void TCurveFit::CalcStatistics(int& NumData, double& MeanX, double& MeanY, double& StdevX,
                               double& StdevY, double& MeanDiff, double& StdevDiff,
                               double& rxy) const {
  // Everything starts at 0. Means need at least 1 point; the spreads and r need at least 3.
  MeanX = MeanY = StdevX = StdevY = MeanDiff = StdevDiff = rxy = 0.0;
  NumData = FNumData;
  if (FNumData > 0) {
    MeanX = this->MeanX();
    MeanY = this->MeanY();
    MeanDiff = this->MeanDiff();
  }
  if (FNumData > 2) {
    StdevX = StdDevX();
    StdevY = StdDevY();
    StdevDiff = StdDevDiff();
    rxy = CorrCoeff();
  }
}

double TCurveFit::PercentileX(double prob) const {
  return FData->Percentile(prob, 1, 1, 1, FNumData);
}

double TCurveFit::PercentileY(double prob) const {
  return FData->Percentile(prob, 2, 1, 2, FNumData);
}

bool TCurveFit::QuartilesX(double& q1, double& q2, double& q3) const {
  return FData->Quartiles(1, 1, 1, FNumData, q1, q2, q3);
}

bool TCurveFit::QuartilesY(double& q1, double& q2, double& q3) const {
  return FData->Quartiles(2, 1, 2, FNumData, q1, q2, q3);
}

double TCurveFit::SkewnessX() const {
  double Skew = 0, Kurt = 0;
  FData->SkewKurtSample(1, 1, 1, FNumData, Skew, Kurt);
  return Skew;
}

double TCurveFit::SkewnessY() const {
  double Skew = 0, Kurt = 0;
  FData->SkewKurtSample(2, 1, 2, FNumData, Skew, Kurt);
  return Skew;
}

double TCurveFit::KurtosisX() const {
  double Skew = 0, Kurt = 0;
  FData->SkewKurtSample(1, 1, 1, FNumData, Skew, Kurt);
  return Kurt;
}

double TCurveFit::KurtosisY() const {
  double Skew = 0, Kurt = 0;
  FData->SkewKurtSample(2, 1, 2, FNumData, Skew, Kurt);
  return Kurt;
}

// The circular mean in degrees, taken from the sum of unit vectors; atan gives -90..90 and the
// sign tests pick the quadrant. Example: 0° and 90° give S = C = 1, hence 45. 180° and 270° give S
// = C = -1, hence 45 + 180 = 225.
double TCurveFit::CalcMeanDegrees(int Col) const {
  if (FNumData <= 0) return 0.0;
  double S = 0.0, C = 0.0;
  for (int r = 1; r <= FNumData; ++r) {
    const double a = FData->Elem(Col, r) * kDegToRad;
    S += std::sin(a);
    C += std::cos(a);
  }
  if (C == 0.0) {
    // Vectors that cancel completely have no direction, so the result is NaN.
    if (S == 0.0) return std::numeric_limits<double>::quiet_NaN();
    return S > 0 ? 90.0 : 270.0;
  }
  const double a = std::atan(S / C) / kDegToRad;
  if (C < 0) return a + 180.0;
  if (S < 0) return a + 360.0;
  return a;
}

double TCurveFit::MeanAngleX() const {
  return CalcMeanDegrees(1);
}
double TCurveFit::MeanAngleY() const {
  return CalcMeanDegrees(2);
}

// --- rank correlations ------------------------------------------------------------------------

void TCurveFit::BasicRankCounts() {
  // Each pair of points is classified once, O(n²). Ties1 counts pairs tied in y only, and Ties2
  // pairs tied in x only. Pairs tied in both are counted nowhere. Below 3 points all counts are 0,
  // yet the cache is marked valid.
  FKendallConcord = FKendallDiscord = FKendallTies1 = FKendallTies2 = 0;
  if (FNumData >= 3) {
    const std::span<const double> Cells = FData->Data();
    const std::size_t Rows = static_cast<std::size_t>(FData->NrOfRows());
    const std::size_t n = static_cast<std::size_t>(FNumData);
    const double* X = Cells.data();
    // FData's cells are column by column, so y starts Rows values after x.
    const double* Y = Cells.data() + Rows;
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = i + 1; j < n; ++j) {
        const double dx = X[i] - X[j], dy = Y[i] - Y[j];
        const double p = dx * dy;
        if (p > 0) {
          ++FKendallConcord;
        } else if (p < 0) {
          ++FKendallDiscord;
        } else if (dx != 0) {
          ++FKendallTies1;
        } else if (dy != 0) {
          ++FKendallTies2;
        }
      }
    }
  }
  FKendallValid = true;
}

double TCurveFit::KendallsTau(double& p) {
  if (!FKendallValid) BasicRankCounts();
  const double C = static_cast<double>(FKendallConcord), D = static_cast<double>(FKendallDiscord);
  const double q = std::sqrt((C + D + static_cast<double>(FKendallTies1)) *
                             (C + D + static_cast<double>(FKendallTies2)));
  // q is 0 when every pair is tied in x or in y; tau and p are then both 0.
  if (q == 0.0) {
    p = 0.0;
    return 0.0;
  }
  const double Tau = (C - D) / q;
  const double n = FNumData;
  // Sigma is tau's standard deviation under independence. Example: n = 10 gives sqrt(50 / 810),
  // about 0.25. p is the two-sided normal tail 1 - erf(|z| / √2).
  const double Sigma = std::sqrt((4 * n + 10) / (9 * n * (n - 1)));
  p = 1.0 - NMX_statis::ErfApprox(std::fabs(Tau / Sigma) / NMX_univconst::uc_sqrt2);
  return Tau;
}

double TCurveFit::KruskalGamma() {
  if (!FKendallValid) BasicRankCounts();
  const double C = static_cast<double>(FKendallConcord), D = static_cast<double>(FKendallDiscord);
  // Gamma ignores tied pairs entirely.
  return C + D == 0 ? 0.0 : (C - D) / (C + D);
}

namespace {

// Writes ranks 1..n into column RankCol of the rows sorted by column KeyCol, averaging the
// ranks of tied values; returns Σ t(t² - 1)/12 over the groups of t tied values.
double RankColumn(NMX_matrix::TMatrix& M, int n, int KeyCol, int RankCol) {
  M.SortRows(KeyCol, true, 1, 1, 4, n);
  // Ranks start as the sorted positions, and tied runs then get their mean. Example: 5, 7, 7, 9
  // give 1, 2.5, 2.5, 4 and Ties = 2 · 3 / 12 = 0.5.
  for (int r = 1; r <= n; ++r) M.SetVal(RankCol, r, r);
  double Ties = 0.0;
  const auto Close = [&](int First, int Last) {  // rows First..Last hold one value
    const int t = Last - First + 1;
    if (t < 2) return;
    const double Mean = 0.5 * (First + Last);
    for (int r = First; r <= Last; ++r) M.SetVal(RankCol, r, Mean);
    Ties += t * (static_cast<double>(t) * t - 1) / 12;
  };
  int First = 1;
  for (int r = 2; r <= n; ++r) {
    if (M.Elem(KeyCol, r) != M.Elem(KeyCol, First)) {
      Close(First, r - 1);
      First = r;
    }
  }
  Close(First, n);
  return Ties;
}

}  // namespace

double TCurveFit::SpearmanRankCorr() const {
  const int n = FNumData;
  if (n < 3) return 0.0;
  NMX_matrix::TMatrix M;
  M.Resize(4, n);
  for (int r = 1; r <= n; ++r) {
    M.SetVal(1, r, FData->Elem(1, r));
    M.SetVal(2, r, FData->Elem(2, r));
  }
  const double Tx = RankColumn(M, n, 1, 3);
  const double Ty = RankColumn(M, n, 2, 4);
  NMX_math1::TKahanSum D;
  for (int r = 1; r <= n; ++r) {
    // After the second sort, each row pairs an x rank and a y rank of one point, because the rank
    // columns move with their rows.
    const double Diff = M.Elem(3, r) - M.Elem(4, r);
    D.Add(Diff * Diff);
  }
  const double nd = n;
  const double w = nd * (nd * nd - 1);
  // Without ties this is the classic 1 - 6ΣD² / (n(n² - 1)). Example: identical rankings give D =
  // 0 and a result of 1.
  if (Tx == 0.0 && Ty == 0.0) return 1.0 - 6.0 * D.Sum / w;
  // 12T equals w exactly when every value of that variable is the same. Example: n = 3 all equal
  // gives T = 3 · 8 / 12 = 2, so 12T = 24 = w, and the result is 0.
  if (12.0 * Tx == w || 12.0 * Ty == w) return 0.0;
  return (w - 6.0 * (D.Sum + Tx + Ty)) / std::sqrt((w - 12.0 * Tx) * (w - 12.0 * Ty));
}

// --- the stored model -------------------------------------------------------------------------

double TCurveFit::ModelPar(int ix, int iy) const noexcept {
  // ix 1 asks for a parameter and ix 2 for its partner in row 1, whose default is -1. iy ranges
  // over 0..10.
  if (ix != 1 && ix != 2) return -1.0;
  if (FRegMod == rmNone || iy < 0 || iy > 10) return ix == 1 ? 0.0 : -1.0;
  return FModPars[ix - 1][iy];
}

double TCurveFit::Residual(int ix) const noexcept {
  // Residuals are numbered from 1 and exist only while a model is stored.
  if (FRegMod == rmNone || ix < 1 || ix > static_cast<int>(FResids.size())) return 0.0;
  return FResids[static_cast<std::size_t>(ix - 1)];
}

double TCurveFit::StdDevResid() const {
  if (FResids.size() < 2) return 0.0;
  double StdDev = 0.0;
  const int Hi = static_cast<int>(FResids.size()) - 1;
  // A non-zero return from StdDevArray is treated as failure and reported as 0.
  if (NMX_openarrays::StdDevArray(FResids, 0, Hi, StdDev) != 0) return 0.0;
  return StdDev;
}

}  // namespace NMX_math2
