// TCurveFit: pairs (x, y) collected one at a time, with running sums that give their
// descriptive statistics and rank correlations without another pass over the data.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "nmx/base/types.h"
#include "nmx/config.h"
#include "nmx/matrix/matrix.h"
#include "nmx/platform/component.h"

namespace NMX_math2 {

/// Why a transformed sum of TCurveFit could not take a point's term: some x <= 0 (cfeXLE0),
/// some y <= 0 or, for Σ ln x·ln y, y <= 1e-30 (cfeYLE0), some |x| <= 1e-30 (cfeXEQ0), some
/// |y| <= 1e-30 (cfeYEQ0).
enum TCurveFitError : std::uint8_t { cfeXLE0 = 0, cfeYLE0 = 1, cfeXEQ0 = 2, cfeYEQ0 = 3 };

/// A set of TCurveFitError.
class TCurveFitErrors {
 public:
  bool Contains(TCurveFitError E) const noexcept { return (FBits >> E) & 1u; }
  void Include(TCurveFitError E) noexcept { FBits = static_cast<std::uint8_t>(FBits | (1u << E)); }
  bool Empty() const noexcept { return FBits == 0; }
  void Clear() noexcept { FBits = 0; }
  bool operator==(const TCurveFitErrors&) const = default;

 private:
  std::uint8_t FBits = 0;
};

/// The kinds of regression model a TCurveFit stores.
enum TRegModel : std::uint8_t {
  rmNone,
  rmLinear,
  rmParabolic,
  rmGaussian,
  rmReciLin,
  rmHyperbolic,
  rmReciHyperbolic,
  rmLog,
  rmReciLog,
  rmPower,
  rmExpo,
  rmHoerl,
  rmCircle,
  rmPolynomial,
  rmCenteredPoly
};

/// The least number of points each model kind needs; -1: the polynomial fits compare the
/// number of points with their order themselves.
inline constexpr std::array<int, 15> REG_MINDP = {0, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, -1, -1};

/// The names of the model kinds.
inline constexpr std::array<const char*, 15> IDS_REGMODEL = {
    "rmNone",       "rmLinear",         "rmParabolic", "rmGaussian",   "rmReciLin",
    "rmHyperbolic", "rmReciHyperbolic", "rmLog",       "rmReciLog",    "rmPower",
    "rmExpo",       "rmHoerl",          "rmCircle",    "rmPolynomial", "rmCenteredPoly"};

/// Points (x, y) in order of entry, held in a two-column data matrix (x in column 1, point i
/// in row i; it starts with 1000 rows and grows by 1000) and in running sums of extended
/// precision: the moments of x, y and x - y, and the sums of the transformed terms (1/x, ln x,
/// x·ln y, ...) that the linearised models use.
///
/// The moment sums are kept about the first point entered (x0, y0 and x0 - y0): every mean,
/// standard deviation and correlation keeps its digits on data with a large common offset
/// (measurements around 10^8, timestamps), where sums of raw powers lose all of them. The
/// statistics are the textbook formulas over these shifted sums; their rules (0 below three
/// points, and so on) are as each property states. The component is used from one thread at
/// a time.
class NMX_API TCurveFit : public NMX_platform::TComponent {
 public:
  explicit TCurveFit(NMX_platform::TComponent* AOwner = nullptr);
  ~TCurveFit() override;

  std::string ClassName() const override { return "TCurveFit"; }

  /// Forgets all points: sums 0, extremes at ∓ the largest double (MinX = 1.797e308, MaxX its
  /// negative), the error indicators empty, every cell of the data matrix 0 (its size stays),
  /// the stored model cleared, the caches invalid.
  void Init();
  /// Appends (x, y); returns the new NumData. Clears the stored model and the caches.
  int EnterStatValue(double x, double y);
  /// Removes point ix (1-based) and moves the later points up; the sums lose exactly the
  /// terms the point added. The extremes, the error indicators and the stored model stay.
  /// An ix outside 1..NumData removes nothing. The caches are cleared in any case.
  void RemoveStatValue(int ix);
  /// Exchanges the roles of x and y: the sums with their twins, the extremes, the columns of
  /// every row of the data matrix. The indicators, rank counts and model stay;
  /// the splines, which run through the points, are recomputed at their next use.
  void FlipXY();

  int NumData() const noexcept { return FNumData; }
  double MinX() const noexcept { return FMinX; }
  double MaxX() const noexcept { return FMaxX; }
  double MinY() const noexcept { return FMinY; }
  double MaxY() const noexcept { return FMaxY; }
  /// x (y) of point ix (1-based); 0 when ix is outside 1..NumData.
  double DataX(int ix) const;
  double DataY(int ix) const;
  /// The error indicators gathered since Init.
  TCurveFitErrors ErrIndic() const noexcept { return FErrIndic; }

  /// Means of x, y and x - y; 0 without points.
  double MeanX() const;
  double MeanY() const;
  double MeanDiff() const;
  /// √(Σ(x - y)²/n); 0 without points.
  double RMSDiff() const;
  /// Sample standard deviations (divisor n - 1) of x, y and x - y; 0 below three points.
  double StdDevX() const;
  double StdDevY() const;
  double StdDevDiff() const;
  /// Sample skewness and kurtosis of x (y), as the matrix's SkewKurtSample gives them.
  double SkewnessX() const;
  double SkewnessY() const;
  double KurtosisX() const;
  double KurtosisY() const;
  /// Pearson's r; 0 below three points or when x or y has no spread.
  double CorrCoeff() const;
  /// The circular mean of x (y) taken as angles in degrees, in [0, 360): from S = Σ sin and
  /// C = Σ cos, arctan(S/C) moved into the right quadrant. 0 without points; 90 or 270 when C
  /// is exactly 0, and NaN when S is 0 too (angles balanced all round have no mean).
  double MeanAngleX() const;
  double MeanAngleY() const;
  /// Goodman and Kruskal's gamma, (C - D)/(C + D) over the concordant and discordant pairs;
  /// 0 when there are none.
  double KruskalGamma();
  /// Spearman's rank correlation, with average ranks for ties; 0 below three points.
  double SpearmanRankCorr() const;
  /// Kendall's tau-b, and in p its two-sided significance by the normal approximation,
  /// 1 - ErfApprox(|τ/σ|/√2) with σ² = (4n + 10)/(9n(n - 1)) (the accuracy of ErfApprox, about
  /// 1e-7 absolute). 0 and p = 0 when a denominator is 0.
  double KendallsTau(double& p);

  /// The percentile and quartiles of x (y): the data matrix's Percentile and Quartiles over
  /// column 1 (2), rows 1..NumData (the matrix's range rules apply: without points they read
  /// row 1).
  double PercentileX(double prob) const;
  double PercentileY(double prob) const;
  bool QuartilesX(double& q1, double& q2, double& q3) const;
  bool QuartilesY(double& q1, double& q2, double& q3) const;
  /// All basic statistics at once: 0 first; the means when there are points; the standard
  /// deviations and r from three points on, as the properties compute them.
  void CalcStatistics(int& NumData, double& MeanX, double& MeanY, double& StdevX, double& StdevY,
                      double& MeanDiff, double& StdevDiff, double& rxy) const;

  /// The straight line y = k·x + d by least squares, from the deviations about the means;
  /// FitQual its coefficient of determination (1 when all y are equal). Stores the model.
  /// Raises ENMXMath2Error "CalcLinFit: not enough data points" below two points and
  /// "CalcLinFit: slope is infinite" when all x are equal (no model stored then).
  void CalcLinFit(double& k, double& d, double& FitQual);
  /// The parabola y = k0 + k1·x + k2·x² by least squares on centred data; stores the model.
  /// Raises "CalcParabolFit: not enough data points" below three points.
  void CalcParabolFit(double& k0, double& k1, double& k2, double& FitQual);
  /// The algebraic least-squares circle through the points: centre (dx, dy), radius r; stores
  /// it as rmCircle (FitQual 0). Raises "CalcCircleFit: not enough data points" below three
  /// points and "CalcCircleFit: radius is infinite" for collinear points.
  void CalcCircleFit(double& r, double& dx, double& dy);
  /// The polynomial y = Σ k_i·x^i, i = 0..nOrder, by least squares through the singular
  /// value decomposition of the design matrix (columns x, x², ..., x^nOrder, 1). kArray and
  /// Alpha get nOrder + 1 elements: the coefficients and their two-sided significances
  /// 2·P(T_df > |k_i/se_i|), df = n - nOrder - 1 (0 where the standard error is 0, as for an
  /// exact fit). FitQual is r² between y and the fitted values; NearSingular tells that
  /// singular values below 1e-14 of the largest were dropped (the minimum-norm solution).
  /// Returns the solver's result: false when the decomposition did not converge or was
  /// aborted (AbortMathProc), and then no model is stored and the arrays hold zeros.
  /// The stored model holds orders 0..10; a higher order is fitted and returned in the arrays
  /// but not stored. Raises "CalcPolyFit: not enough data points" when NumData <= nOrder and
  /// "CalcPolyFit: order must not be negative".
  bool CalcPolyFit(int nOrder, NMX_nmxbase::TDoubleArray& kArray, double& FitQual,
                   bool& NearSingular);
  bool CalcPolyFit(int nOrder, NMX_nmxbase::TDoubleArray& kArray, NMX_nmxbase::TDoubleArray& Alpha,
                   double& FitQual, bool& NearSingular);
  /// The polynomial y = Σ k_i·(x - XShift)^i, solved on x centred at XShift and scaled by the
  /// standard deviation of x, and y centred at its mean: the stable choice for x far from 0
  /// or high orders. XShift = 0 on entry takes the mean of x (returned in XShift); any other
  /// value is used as given. Otherwise as CalcPolyFit, with messages "CalcCenteredPolyFit: ...".
  bool CalcCenteredPolyFit(int nOrder, NMX_nmxbase::TDoubleArray& kArray, double& XShift,
                           double& FitQual, bool& NearSingular);
  bool CalcCenteredPolyFit(int nOrder, NMX_nmxbase::TDoubleArray& kArray,
                           NMX_nmxbase::TDoubleArray& alpha, double& XShift, double& FitQual,
                           bool& NearSingular);

  /// The models that become straight lines (or parabolas) after transforming x or y, fitted by
  /// least squares on the transformed data, the usual linearisation: the fitted coefficients
  /// minimise the squared residuals of the transformed y, not of y itself, and FitQual is r²
  /// of that transformed regression. Each stores its model. They raise ENMXMath2Error
  /// "<name>: not enough data points" below three points and "<name>: x must be positive",
  /// "<name>: y must be positive", "<name>: x must not be 0" or "<name>: y must not be 0"
  /// when a point lies outside the transform's domain, and "<name>: slope is infinite" when
  /// all transformed x are equal.
  /// Gaussian k0·exp(-(x - k1)²/k2): a parabola through (x, ln y); raises "CalcGaussFit:
  /// the data have no curvature" when its x² term is 0.
  void CalcGaussFit(double& k0, double& k1, double& k2, double& FitQual);
  /// Hoerl k0·k1^x·x^k2: ln y = ln k0 + x·ln k1 + k2·ln x.
  void CalcHoerlFit(double& k0, double& k1, double& k2, double& FitQual);
  /// 1/(k1·x + k0): the line through (x, 1/y).
  void CalcReciLinFit(double& k0, double& k1, double& FitQual);
  /// k1/x + k0: the line through (1/x, y).
  void CalcHyperbolFit(double& k0, double& k1, double& FitQual);
  /// x/(k0·x + k1): the line through (1/x, 1/y).
  void CalcReciHyperbolFit(double& k0, double& k1, double& FitQual);
  /// k1·ln x + k0: the line through (ln x, y).
  void CalcLogFit(double& k0, double& k1, double& FitQual);
  /// 1/(k1·ln x + k0): the line through (ln x, 1/y).
  void CalcReciLogFit(double& k0, double& k1, double& FitQual);
  /// k0·x^k1: the line through (ln x, ln y).
  void CalcPowerFit(double& k0, double& k1, double& FitQual);
  /// k0·exp(k1·x): the line through (x, ln y).
  void CalcExponentialFit(double& k0, double& k1, double& FitQual);

  /// Fits RegModel (of order PolyOrder for the polynomials) unless it is the stored model
  /// already, and fills the residuals y - model(x) of every point. 0; -1 when NumData is
  /// below REG_MINDP of the kind, -2 for rmNone (tested second), -4 for a polynomial order
  /// outside 0..10 (the stored model holds no more). rmCircle is never fitted here: the
  /// stored model stays. Errors of the fits pass through.
  int CalcRegModel(TRegModel RegModel, int PolyOrder);
  /// PredVal := the model's value at XVal; PredIv and ConfIv := the half-widths of the
  /// prediction and confidence intervals at level p, t·s·√(1 + 1/n + (XVal - x̄)²/Sxx) and
  /// t·s·√(1/n + (XVal - x̄)²/Sxx) with s² = SSE/(n - 2) and t the two-sided t quantile for
  /// n - 2 degrees of freedom (points whose model value reaches 1e308/2 left out of SSE and
  /// Sxx). 0; -1 unless 0.5 <= p < 1, -2 below REG_MINDP points, -3 for rmNone (the later
  /// test wins); CalcRegModel's codes. -5 when no interval exists (n <= 2, or all x equal):
  /// PredVal is set and both half-widths are NaN.
  int Predict(TRegModel RegModel, double XVal, double p, int PolyOrder, double& PredVal,
              double& PredIv, double& ConfIv);

  /// The stored model's value at XVal (0 without a model; the formulas of TRegModel).
  double Evaluate(double XVal) const;
  /// The analysis of variance of points that hold (observed value, model value) pairs, for a
  /// model of NumVars variables with or without a constant: dfreg = NumVars, dftotal = n - 1
  /// (n without the constant), dfres = dftotal - dfreg; SSE = Σ(x - y)², SSR = Σ(y - m)², SST =
  /// Σ(x - m)² about m = the mean of x (0 without the constant); MSE = SSE/dfres, MSR =
  /// SSR/dfreg, each NaN when its degrees of freedom are not positive; F = 0 when MSR = 0,
  /// else 1e10 when MSE = 0, else MSR/MSE.
  void CalcAnovaReg(int NumVars, bool IncludeConst, int& dfreg, int& dfres, int& dftotal,
                    double& SSE, double& SSR, double& SST, double& MSE, double& MSR,
                    double& F) const;

  /// Writes the points as an ASC data file: the comment (line feeds as blanks; when empty,
  /// "Exported by NMX TCurveFit component: " and the file name), the counts, the flags "FALSE TRUE
  /// FALSE", the column names x and y, then one line "x<TAB>y" per point with Precision
  /// decimals (strff). Returns "" on success and "Cannot create file \"<FileName>\"" when the file
  /// cannot be created (nothing written); a failed write raises EInOutError.
  std::string ExportAsASC(const std::string& FileName, const std::string& Comment,
                          int Precision) const;
  /// Reads the points of an ASC data file of two columns, replacing those held. 0 on success;
  /// the header reader's codes (-1 .. -5); -7 for a file of nominal variables; -5 when a row
  /// attribute and -6 when a value cannot be read. Raises ENMXMath2Error "TCurveFit.ImportASC:
  /// number of columns must be 2 (is actually <n>)." for another column count, before any
  /// change. After the header has been accepted the component holds the rows read completely
  /// (all of them on success, those before the failing one otherwise), with their sums and
  /// extremes from a fresh start; the stored model and the caches are cleared. Memory grows
  /// with the rows actually read, not with the count the header claims.
  int ImportASC(const std::string& FileName);

  /// The stored model.
  TRegModel RegModel() const noexcept { return FRegMod; }
  int PolyOrder() const noexcept { return FPolyOrder; }
  /// The coefficient of determination of the stored model; 0 without one.
  double FitQual() const noexcept { return FRegMod == rmNone ? 0.0 : FModR2; }
  /// The shift of a stored centred polynomial; 0 for other models.
  double CPXShift() const noexcept { return FRegMod == rmCenteredPoly ? FXShift : 0.0; }
  /// ix = 1: coefficient iy, ix = 2: its significance (-1 where none was computed); with no
  /// model or iy outside 0..10: 0 (ix = 1) or -1 (ix = 2). -1 for any other ix.
  double ModelPar(int ix, int iy) const noexcept;
  /// Residual ix (1-based) of the stored model; 0 outside the residuals or without a model.
  double Residual(int ix) const noexcept;
  /// The sample standard deviation of the residuals; 0 for fewer than two.
  double StdDevResid() const;

  // --- splines ----------------------------------------------------------------------------
  // Both splines are built from the points whose x and y are finite (others are skipped),
  // sorted by x, with the points of equal x merged into one at the mean of their y. They are
  // built on the first call and kept until the points (EnterStatValue, RemoveStatValue, Init,
  // ImportASC, FlipXY) or the spline's own settings change.

  /// The ends of the interpolating spline: natural (second derivative 0) when true, the
  /// default; otherwise clamped to the first derivative SplineDerivY1 (SplineDerivYN). The
  /// setters invalidate the interpolating spline.
  bool SplineNatural1() const noexcept { return FNatural1; }
  bool SplineNaturalN() const noexcept { return FNaturalN; }
  void SetSplineNatural1(bool Value) noexcept;
  void SetSplineNaturalN(bool Value) noexcept;
  /// The first derivatives at the lowest (highest) x that a clamped end takes; 0 by default.
  double SplineDerivY1() const noexcept { return FY1Dash; }
  double SplineDerivYN() const noexcept { return FYNDash; }
  void SetSplineDerivY1(double Value) noexcept;
  void SetSplineDerivYN(double Value) noexcept;
  /// The smoothing factor p of SmoothedSpline, in [0, 1]; 0.5 by default. The setter clamps
  /// a value outside [0, 1] to the nearer end, ignores NaN and invalidates the penalised spline.
  double SplineSmoothingFactor() const noexcept { return FPSplineSmooth; }
  void SetSplineSmoothingFactor(double Value) noexcept;

  /// The interpolating cubic spline through the points at x: twice continuously
  /// differentiable, a cubic between neighbouring abscissae, with the ends SplineNatural1 and
  /// SplineNaturalN. Beyond the data the end cubic goes on (x below the lowest abscissa takes
  /// the first piece, above the highest the last). NaN for a NaN x and when no point has
  /// finite coordinates; the (mean) y when all points share one x.
  double CubicSpline(double x);
  /// The penalised cubic spline of the points at x: PenalizedCubicSpline with σ = 1 for every
  /// point (a merged point of k equal x weighs k, σ = 1/√k) and
  /// Lambda = h³·(1 - p)/(6p), where p = SplineSmoothingFactor and h = (x_max - x_min)/(m - 1)
  /// is the mean spacing of the m distinct abscissae. Scaled so, p does not depend on the
  /// units of x or the number of points: p = 1 interpolates (the natural spline), p = 0 gives
  /// the least-squares straight line, and p = 0.5 smooths over about one spacing. Beyond the
  /// data the spline goes on as the straight line it ends with (the minimiser is linear
  /// there). FitQual := 1 - SSE/SST over the points used, SSE = Σ(y - s(x))², SST = Σ(y - ȳ)²
  /// (1 when all y are equal); it lies in [0, 1]. valid := false, and 0 is returned (FitQual
  /// 0), with fewer than two distinct finite abscissae; a NaN x gives NaN.
  double SmoothedSpline(double x, double& FitQual, bool& valid);

 private:
  // The running sums. Moment sums are about (FShiftX, FShiftY); the Diff sums about
  // FShiftX - FShiftY; the transformed sums are raw.
  struct TSums {
    long double sumx, sumy, sumxq, sumyq, sumDiff, SumDiffq, sumxy, sumx2y, sumxy2, sumx3, sumy3,
        sumx4, sumy4;
    long double sum1byy, sum1byxy, sum1byyq, sumxbyy, sumybyx, sum1byx, sum1byxq;
    long double sumlnx, sumlnxlny, sumlnxq, sumylny, sumylnx, sumxlnx, sumlnxbyy, sumlnybyx, sumlny,
        sumlnyq, sumxlny, sumxqlny, sumyqlnx;
    // Σ(x - y)² itself (RMSDiff and the analysis of variance read it), beside its shifted twin.
    long double SumDiffqRaw;
  };

  void AdjustSums(double x, double y, long double Sign);
  void ClearCaches() noexcept;
  void ClearModelParams();
  double EvaluateIntern(TRegModel Model, double x) const;
  void StoreModel(TRegModel Model, std::initializer_list<double> Coeffs, double R2);
  bool PolyFit(bool Centred, int nOrder, NMX_nmxbase::TDoubleArray& kArray,
               NMX_nmxbase::TDoubleArray& Alpha, double& XShift, double& FitQual,
               bool& NearSingular);
  void LinearisedFit(TRegModel Model, double& k0, double& k1, double& k2, double& FitQual);
  void BasicRankCounts();
  double CalcMeanDegrees(int Col) const;
  double StdDevOf(long double Sum, long double SumSq) const;

  TSums FSums{};
  double FShiftX = 0.0, FShiftY = 0.0;
  int FNumData = 0;
  double FMinX = 0.0, FMaxX = 0.0, FMinY = 0.0, FMaxY = 0.0;
  TCurveFitErrors FErrIndic;
  std::unique_ptr<NMX_matrix::TMatrix> FData;

  // The stored model.
  TRegModel FRegMod = rmNone;
  double FModPars[2][11] = {};
  int FPolyOrder = 0;
  NMX_nmxbase::TDoubleArray FResids;
  double FModR2 = 0.0;
  double FXShift = 0.0;

  // Spline settings and validity.
  bool FNatural1 = true, FNaturalN = true;
  double FY1Dash = 0.0, FYNDash = 0.0;
  bool FSplineValid = false;
  double FPSplineSmooth = 0.5;
  double FPSplineFQ = 0.0;
  bool FPenSplineValid = false;
  // The spline work data, made on demand: the merged points sorted by x (SplNum of them) and
  // the second derivatives of the interpolating spline at them; the penalised spline's knots
  // and its coefficients, s = A + B·t + C·t² + D·t³ with t = x - FPSplX[i].
  std::unique_ptr<NMX_vector::TVector> Spl2Deriv, SplSortedX, SplSortedY;
  int FSplNum = 0;
  NMX_nmxbase::TDoubleArray FPSplX, FPSplA, FPSplB, FPSplC, FPSplD;
  void BuildCubicSpline();
  void BuildPenalizedSpline();

  // Rank counts, in 64 bits: a sample of more than 65536 points has more pairs than 32 bits
  // count.
  bool FKendallValid = false;
  std::int64_t FKendallConcord = 0, FKendallDiscord = 0, FKendallTies1 = 0, FKendallTies2 = 0;
};

}  // namespace NMX_math2
