// TCurveFit: the polynomial fits through the singular value decomposition, the linearised
// models, fitting by kind, and prediction with its intervals.
#include <cmath>
#include <cstddef>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "math2/svd.h"
#include "nmx/base/constants.h"
#include "nmx/base/progress.h"
#include "nmx/math1/moments.h"
#include "nmx/math2/curvefit.h"
#include "nmx/math2/errors.h"
#include "nmx/statis/distributions.h"
#include "statis/tails.h"

namespace NMX_math2 {

namespace {

using NMX_nmxbase::TDoubleArray;
using Size = std::size_t;

// This marks intervals and mean squares that have no degrees of freedom.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kZero = 1e-30;  // |v| <= kZero counts as zero, as for the running sums
// FModPars holds 11 coefficients per row, so order 10 is the highest stored model.
constexpr int kMaxStoredOrder = 10;

// Two-sided significance of a coefficient c with standard error factor s: 2·P(T > |c/se/s|);
// 0 where a standard error is 0.
double Significance(double c, double se, double s, int df) {
  // For example, c = 2, se = 1 and s = 0.5 give |t| = 4 and a result of 2·TUpper(4, df).
  if (se == 0.0 || s == 0.0) return 0.0;
  return 2.0 * NMX_statis::detail::TUpper(std::fabs(c / se / s), df);
}

// r² between Y and the fitted Fit, from deviations; 0 when either has no spread or is all 0.
double RSquared(std::span<const double> Y, std::span<const double> Fit) {
  double SumSqY = 0.0, SumSqFit = 0.0;
  for (Size i = 0; i < Y.size(); ++i) {
    SumSqY += Y[i] * Y[i];
    SumSqFit += Fit[i] * Fit[i];
  }
  // The negated tests also return 0 when a sum is NaN.
  if (!(SumSqY > 0.0) || !(SumSqFit > 0.0)) return 0.0;
  const double r = NMX_math1::CoMoments(Y, Fit).Correlation();
  return std::isnan(r) ? 0.0 : r * r;
}

// The kinds fitted as a line (or a parabola) through transformed points.
struct TLinearised {
  const char* Name;
  enum { kX, kInvX, kLnX } XForm;
  enum { kY, kInvY, kLnY } YForm;
};

// Name only labels error messages. rmHoerl and any model not listed fall to the default;
// LinearisedFit adds Hoerl's ln x column itself.
TLinearised LinearisedKind(TRegModel Model) {
  switch (Model) {
    case rmReciLin:
      return {"CalcReciLinFit", TLinearised::kX, TLinearised::kInvY};
    case rmHyperbolic:
      return {"CalcHyperbolFit", TLinearised::kInvX, TLinearised::kY};
    case rmReciHyperbolic:
      return {"CalcReciHyperbolFit", TLinearised::kInvX, TLinearised::kInvY};
    case rmLog:
      return {"CalcLogFit", TLinearised::kLnX, TLinearised::kY};
    case rmReciLog:
      return {"CalcReciLogFit", TLinearised::kLnX, TLinearised::kInvY};
    case rmPower:
      return {"CalcPowerFit", TLinearised::kLnX, TLinearised::kLnY};
    case rmExpo:
      return {"CalcExponentialFit", TLinearised::kX, TLinearised::kLnY};
    case rmGaussian:
      return {"CalcGaussFit", TLinearised::kX, TLinearised::kLnY};
    default:
      return {"CalcHoerlFit", TLinearised::kX, TLinearised::kLnY};  // and ln x
  }
}

[[noreturn]] void Raise(const char* Name, const char* What) {
  std::string Message = Name;
  Message += ": ";
  Message += What;
  throw ENMXMath2Error(Message);
}

}  // namespace

// --- polynomials --------------------------------------------------------------------------------

bool TCurveFit::PolyFit(bool Centred, int nOrder, TDoubleArray& kArray, TDoubleArray& Alpha,
                        double& XShift, double& FitQual, bool& NearSingular) {
  // Shared by the plain and the centred polynomial fit. It throws for a negative order or too few
  // points. It returns false, with FRegMod = rmNone, if the decomposition fails. It stores the
  // model only for orders up to kMaxStoredOrder.
  const char* Name = Centred ? "CalcCenteredPolyFit" : "CalcPolyFit";
  // Clearing comes first, so every failure path leaves no stale coefficients behind.
  ClearModelParams();
  FitQual = 0.0;
  NearSingular = false;
  const int n = FNumData;
  if (nOrder < 0) {
    FRegMod = rmNone;
    Raise(Name, "order must not be negative");
  }
  // Order k needs k + 1 points; for example, a parabola needs 3.
  if (n <= nOrder) {
    FRegMod = rmNone;
    Raise(Name, "not enough data points");
  }
  const Size Terms = static_cast<Size>(nOrder) + 1;
  kArray.assign(Terms, 0.0);
  Alpha.assign(Terms, 0.0);
  NMX_nmxbase::AbortMathProc = false;

  // Centring and scaling of x, and centring of y, for the centred polynomial.
  double Shift = 0.0, Scale = 1.0, MeanY = 0.0;
  if (Centred) {
    double MeanX = 0.0, VarX = 0.0, VarY = 0.0;
    FData->MeanVar(1, 1, 1, n, MeanX, VarX);
    FData->MeanVar(2, 1, 2, n, MeanY, VarY);
    // A caller's XShift of 0 means "centre at the mean of x", and that mean is handed back through
    // XShift.
    if (XShift == 0.0) XShift = MeanX;
    Shift = XShift;
    // With zero spread in x, Scale stays 1, so T never divides by zero.
    if (VarX > 0.0) Scale = std::sqrt(VarX);
  }
  // For the plain fit, Shift = 0 and Scale = 1, so t = x.
  const auto T = [&](int r) { return (FData->Elem(1, r) - Shift) / Scale; };

  // The design matrix: t, t², ..., t^nOrder in columns 1..nOrder, 1 in the last.
  NMX_matrix::TMatrix A;
  A.Resize(nOrder + 1, n);
  NMX_vector::TVector B, C, Sigma;
  B.Resize(n);
  for (int r = 1; r <= n; ++r) {
    const double t = T(r);
    double Power = 1.0;
    for (int j = 1; j <= nOrder; ++j) {
      Power *= t;
      A.SetVal(j, r, Power);
    }
    A.SetVal(nOrder + 1, r, 1.0);
    B.SetVal(r, FData->Elem(2, r) - MeanY);
  }
  // C receives the coefficients in column order. Sigma gives each coefficient's standard-error
  // factor for Significance. NearSingular goes back to the caller but does not stop the fit.
  const bool Solved = detail::SVDLeastSquares(A, B, C, NearSingular, &Sigma);
  if (!Solved) {
    FRegMod = rmNone;
    return false;
  }

  // Fitted values, the residual sum of squares and r² (of the centred y for the centred fit).
  std::vector<double> Y(static_cast<Size>(n)), Fit(static_cast<Size>(n));
  double SSE = 0.0;
  for (int r = 1; r <= n; ++r) {
    const double t = T(r);
    double Value = C.GetVal(nOrder + 1), Power = 1.0;
    for (int j = 1; j <= nOrder; ++j) {
      Power *= t;
      Value += C.GetVal(j) * Power;
    }
    const double y = FData->Elem(2, r) - MeanY;
    Y[static_cast<Size>(r - 1)] = y;
    Fit[static_cast<Size>(r - 1)] = Value;
    SSE += (Value - y) * (Value - y);
  }
  const int df = n - nOrder - 1;
  // With df = 0 (n = nOrder + 1, an exact fit), se is 0 and every Alpha becomes 0.
  const double se = df > 0 ? std::sqrt(SSE / df) : 0.0;
  FitQual = RSquared(Y, Fit);

  double ScalePower = 1.0;
  for (int j = 1; j <= nOrder; ++j) {
    ScalePower *= Scale;
    // A coefficient of t^j turns into one of (x - Shift)^j when divided by Scale^j. For example,
    // Scale = 2 and C_2 = 8 give 8/4 = 2.
    kArray[static_cast<Size>(j)] = C.GetVal(j) / ScalePower;
    Alpha[static_cast<Size>(j)] = Significance(C.GetVal(j), se, Sigma.GetVal(j), df);
  }
  // This adds back the mean removed from y. For the plain fit, MeanY is 0.
  kArray[0] = C.GetVal(nOrder + 1) + MeanY;
  Alpha[0] = Significance(C.GetVal(nOrder + 1), se, Sigma.GetVal(nOrder + 1), df);

  if (nOrder > kMaxStoredOrder) return true;  // returned, but more than the model holds
  FModR2 = FitQual;
  for (Size j = 0; j < Terms; ++j) {
    FModPars[0][j] = kArray[j];
    FModPars[1][j] = Alpha[j];
  }
  FPolyOrder = nOrder;
  // EvaluateIntern passes FXShift to CenteredPolynomial. The plain polynomial keeps 0.
  FXShift = Centred ? XShift : 0.0;
  FRegMod = Centred ? rmCenteredPoly : rmPolynomial;
  return true;
}

bool TCurveFit::CalcPolyFit(int nOrder, TDoubleArray& kArray, TDoubleArray& Alpha, double& FitQual,
                            bool& NearSingular) {
  double Shift = 0.0;
  // Shift is a local dummy, because the plain fit neither reads nor returns a shift.
  return PolyFit(false, nOrder, kArray, Alpha, Shift, FitQual, NearSingular);
}

bool TCurveFit::CalcPolyFit(int nOrder, TDoubleArray& kArray, double& FitQual, bool& NearSingular) {
  TDoubleArray Alpha;
  return CalcPolyFit(nOrder, kArray, Alpha, FitQual, NearSingular);
}

bool TCurveFit::CalcCenteredPolyFit(int nOrder, TDoubleArray& kArray, TDoubleArray& alpha,
                                    double& XShift, double& FitQual, bool& NearSingular) {
  return PolyFit(true, nOrder, kArray, alpha, XShift, FitQual, NearSingular);
}

bool TCurveFit::CalcCenteredPolyFit(int nOrder, TDoubleArray& kArray, double& XShift,
                                    double& FitQual, bool& NearSingular) {
  TDoubleArray alpha;
  return CalcCenteredPolyFit(nOrder, kArray, alpha, XShift, FitQual, NearSingular);
}

// --- linearised models -------------------------------------------------------------------------

void TCurveFit::LinearisedFit(TRegModel Model, double& k0, double& k1, double& k2,
                              double& FitQual) {
  // Each point is mapped to (t, z) by the kind's transforms. A line is fitted through
  // two-coefficient kinds; Gauss and Hoerl use a three-column least-squares solve. The
  // coefficients are then mapped back. An invalid point resets FRegMod and throws at the first
  // offending row.
  k0 = k1 = k2 = FitQual = 0.0;
  const TLinearised Kind = LinearisedKind(Model);
  const int n = FNumData;
  // REG_MINDP is indexed by the model and gives its minimum number of points.
  if (n < REG_MINDP[Model]) {
    FRegMod = rmNone;
    Raise(Kind.Name, "not enough data points");
  }
  const bool Hoerl = Model == rmHoerl;
  std::vector<double> T(static_cast<Size>(n)), Z(static_cast<Size>(n)), L;
  if (Hoerl) L.resize(static_cast<Size>(n));
  for (int r = 1; r <= n; ++r) {
    const double x = FData->Elem(1, r), y = FData->Elem(2, r);
    const Size i = static_cast<Size>(r - 1);
    switch (Kind.XForm) {
      case TLinearised::kX:
        T[i] = x;
        break;
      case TLinearised::kInvX:
        // The same kZero threshold applies to y below, so values like 1e-31 count as zero.
        if (std::fabs(x) <= kZero) {
          FRegMod = rmNone;
          Raise(Kind.Name, "x must not be 0");
        }
        T[i] = 1.0 / x;
        break;
      case TLinearised::kLnX:
        // The negated comparison rejects NaN as well as values <= 0.
        if (!(x > 0.0)) {
          FRegMod = rmNone;
          Raise(Kind.Name, "x must be positive");
        }
        T[i] = std::log(x);
        break;
    }
    switch (Kind.YForm) {
      case TLinearised::kY:
        Z[i] = y;
        break;
      case TLinearised::kInvY:
        if (std::fabs(y) <= kZero) {
          FRegMod = rmNone;
          Raise(Kind.Name, "y must not be 0");
        }
        Z[i] = 1.0 / y;
        break;
      case TLinearised::kLnY:
        if (!(y > 0.0)) {
          FRegMod = rmNone;
          Raise(Kind.Name, "y must be positive");
        }
        Z[i] = std::log(y);
        break;
    }
    // Hoerl needs both t = x and ln x, so x must be positive here even though XForm is kX.
    if (Hoerl) {
      if (!(x > 0.0)) {
        FRegMod = rmNone;
        Raise(Kind.Name, "x must be positive");
      }
      L[i] = std::log(x);
    }
  }

  if (Model != rmGaussian && !Hoerl) {
    // A straight line z = a + b·t from the co-moments (deviations about the means).
    const NMX_math1::TCoMoments M = NMX_math1::CoMoments(T, Z);
    if (!(M.M2X > 0.0)) {
      FRegMod = rmNone;
      Raise(Kind.Name, "slope is infinite");
    }
    // The slope CXY/M2X is scaled by 2 to the power (ExponentY - ExponentX), the exponents that
    // CoMoments reports with its sums.
    const double b = std::ldexp(M.CXY / M.M2X, M.ExponentY - M.ExponentX);
    const double a = M.SumY / n - b * (M.SumX / n);
    const double r = M.Correlation();
    FitQual = std::isnan(r) ? 1.0 : r * r;  // no spread in z: every point on the line
    const bool Exp = Kind.YForm == TLinearised::kLnY;
    // For ln y kinds, z = ln k0 + k1·t. For example, a = ln 2 gives k0 = 2.
    k0 = Exp ? std::exp(a) : a;
    k1 = b;
    StoreModel(Model, {k0, k1}, FitQual);
    return;
  }

  // Three coefficients: z = a + b·(t - t̄) + c·w with w = (t - t̄)² (Gauss) or ln x - mean
  // (Hoerl), through the module's least-squares solver.
  double MeanT = 0.0, MeanL = 0.0;
  for (Size i = 0; i < T.size(); ++i) {
    MeanT += T[i];
    if (Hoerl) MeanL += L[i];
  }
  MeanT /= n;
  MeanL /= n;
  NMX_matrix::TMatrix A;
  A.Resize(3, n);
  NMX_vector::TVector B, C;
  B.Resize(n);
  for (int r = 1; r <= n; ++r) {
    const Size i = static_cast<Size>(r - 1);
    const double u = T[i] - MeanT;
    A.SetVal(1, r, u);
    // Column 2 holds Hoerl's centred ln x or Gauss's squared centred t. Centring keeps these
    // columns well apart from the constant column.
    A.SetVal(2, r, Hoerl ? L[i] - MeanL : u * u);
    A.SetVal(3, r, 1.0);
    B.SetVal(r, Z[i]);
  }
  bool NearSingular = false;
  // Unlike PolyFit, a near-singular system counts as failure here.
  if (!detail::SVDLeastSquares(A, B, C, NearSingular, nullptr) || NearSingular) {
    FRegMod = rmNone;
    Raise(Kind.Name, "slope is infinite");
  }
  const double b = C.GetVal(1), c = C.GetVal(2), a = C.GetVal(3);
  std::vector<double> Fit(static_cast<Size>(n));
  for (Size i = 0; i < Fit.size(); ++i) {
    const double u = T[i] - MeanT;
    Fit[i] = a + b * u + c * (Hoerl ? L[i] - MeanL : u * u);
  }
  // Fit quality is r² in the transformed z, not in y.
  const double r = NMX_math1::CoMoments(Z, Fit).Correlation();
  FitQual = std::isnan(r) ? 1.0 : r * r;
  if (Hoerl) {
    // This follows from ln y = ln k0 + x·ln k1 + k2·ln x with centred columns: ln k0 = a - b·MeanT
    // - c·MeanL and ln k1 = b.
    k0 = std::exp(a - b * MeanT - c * MeanL);
    k1 = std::exp(b);
    k2 = c;
  } else {
    // A curvature that changes no fitted value by more than rounding is none: the peak width
    // -1/c would be noise.
    double MaxU2 = 0.0, MaxZ = 0.0;
    for (Size i = 0; i < T.size(); ++i) {
      MaxU2 = std::fmax(MaxU2, (T[i] - MeanT) * (T[i] - MeanT));
      MaxZ = std::fmax(MaxZ, std::fabs(Z[i]));
    }
    // For example, with max|z| = 10 and MaxU2 = 1, |c| must exceed 64·ε·10, about 1.4e-13.
    if (!(std::fabs(c) * MaxU2 >
          64 * std::numeric_limits<double>::epsilon() * std::fmax(MaxZ, 1.0))) {
      FRegMod = rmNone;
      Raise(Kind.Name, "the data have no curvature");
    }
    // Expanding ln k0 - (u + MeanT - k1)²/k2 gives c = -1/k2, b = 2c·(MeanT - k1) and a = ln k0 +
    // b²/(4c). These match the form EvaluateIntern uses.
    k2 = -1.0 / c;
    k1 = MeanT - b / (2.0 * c);
    k0 = std::exp(a - b * b / (4.0 * c));
  }
  StoreModel(Model, {k0, k1, k2}, FitQual);
}

void TCurveFit::CalcGaussFit(double& k0, double& k1, double& k2, double& FitQual) {
  LinearisedFit(rmGaussian, k0, k1, k2, FitQual);
}

void TCurveFit::CalcHoerlFit(double& k0, double& k1, double& k2, double& FitQual) {
  LinearisedFit(rmHoerl, k0, k1, k2, FitQual);
}

void TCurveFit::CalcReciLinFit(double& k0, double& k1, double& FitQual) {
  // Two-coefficient kinds get no third coefficient, so this k2 is thrown away.
  double k2 = 0.0;
  LinearisedFit(rmReciLin, k0, k1, k2, FitQual);
}

void TCurveFit::CalcHyperbolFit(double& k0, double& k1, double& FitQual) {
  double k2 = 0.0;
  LinearisedFit(rmHyperbolic, k0, k1, k2, FitQual);
}

void TCurveFit::CalcReciHyperbolFit(double& k0, double& k1, double& FitQual) {
  double k2 = 0.0;
  LinearisedFit(rmReciHyperbolic, k0, k1, k2, FitQual);
}

void TCurveFit::CalcLogFit(double& k0, double& k1, double& FitQual) {
  double k2 = 0.0;
  LinearisedFit(rmLog, k0, k1, k2, FitQual);
}

void TCurveFit::CalcReciLogFit(double& k0, double& k1, double& FitQual) {
  double k2 = 0.0;
  LinearisedFit(rmReciLog, k0, k1, k2, FitQual);
}

void TCurveFit::CalcPowerFit(double& k0, double& k1, double& FitQual) {
  double k2 = 0.0;
  LinearisedFit(rmPower, k0, k1, k2, FitQual);
}

void TCurveFit::CalcExponentialFit(double& k0, double& k1, double& FitQual) {
  double k2 = 0.0;
  LinearisedFit(rmExpo, k0, k1, k2, FitQual);
}

// --- fitting by kind and prediction ------------------------------------------------------------

int TCurveFit::CalcRegModel(TRegModel RegModel, int PolyOrder) {
  // Returns -1 for too few points, -2 for rmNone and -4 for a polynomial order outside 0..10. A
  // later check overwrites an earlier code. The last residuals are then refreshed.
  int Result = 0;
  if (FNumData < REG_MINDP[RegModel]) Result = -1;
  if (RegModel == rmNone) Result = -2;
  const bool Poly = RegModel == rmPolynomial || RegModel == rmCenteredPoly;
  if (Result == 0 && Poly && (PolyOrder < 0 || PolyOrder > kMaxStoredOrder)) Result = -4;
  if (Result != 0) return Result;
  // A fit is recomputed only when the model, or the polynomial order, differs from the stored one.
  const bool Refit = RegModel != FRegMod || (Poly && PolyOrder != FPolyOrder);
  if (Refit) {
    double a = 0, b = 0, c = 0, q = 0;
    bool Near = false;
    TDoubleArray k;
    switch (RegModel) {
      case rmLinear:
        // CalcLinFit returns the slope first, so b gets the slope and a the intercept.
        CalcLinFit(b, a, q);
        break;
      case rmParabolic:
        CalcParabolFit(a, b, c, q);
        break;
      case rmGaussian:
      case rmHoerl:
      case rmReciLin:
      case rmHyperbolic:
      case rmReciHyperbolic:
      case rmLog:
      case rmReciLog:
      case rmPower:
      case rmExpo:
        LinearisedFit(RegModel, a, b, c, q);
        break;
      case rmPolynomial:
        CalcPolyFit(PolyOrder, k, q, Near);
        break;
      case rmCenteredPoly: {
        double Shift = 0.0;
        CalcCenteredPolyFit(PolyOrder, k, Shift, q, Near);
        break;
      }
      case rmNone:
      case rmCircle:
        break;
    }
  }
  // Residuals y - f(x) are rebuilt from FRegMod on every call, whether or not the model was
  // refitted.
  FResids.assign(static_cast<Size>(FNumData), 0.0);
  for (int r = 1; r <= FNumData; ++r) {
    FResids[static_cast<Size>(r - 1)] =
        FData->Elem(2, r) - EvaluateIntern(FRegMod, FData->Elem(1, r));
  }
  return 0;
}

// The intervals use the straight-line formulas with n - 2 degrees of freedom for every model.
// Codes -1 to -3 come from here, any code from CalcRegModel is passed through, and -5 marks
// undefined intervals.
int TCurveFit::Predict(TRegModel RegModel, double XVal, double p, int PolyOrder, double& PredVal,
                       double& PredIv, double& ConfIv) {
  int Result = 0;
  // Later checks overwrite earlier codes, so -3 takes precedence over -2, and -2 over -1.
  if (!(p >= 0.5 && p < 1.0)) Result = -1;
  if (FNumData < REG_MINDP[RegModel]) Result = -2;
  if (RegModel == rmNone) Result = -3;
  if (Result != 0) return Result;
  Result = CalcRegModel(RegModel, PolyOrder);
  if (Result != 0) return Result;
  PredVal = EvaluateIntern(RegModel, XVal);
  const int n = FNumData;
  const double MeanX = this->MeanX();
  double Sxx = 0.0, SSE = 0.0;
  for (int r = 1; r <= n; ++r) {
    const double x = FData->Elem(1, r);
    const double Fit = EvaluateIntern(RegModel, x);
    // Points where the model returns ±uc_MaxDouble, infinity or NaN are left out of both Sxx and
    // SSE.
    if (!(std::fabs(Fit) < NMX_univconst::uc_MaxDouble / 2)) continue;
    Sxx += (x - MeanX) * (x - MeanX);
    const double e = FData->Elem(2, r) - Fit;
    SSE += e * e;
  }
  if (n <= 2 || Sxx == 0.0) {
    PredIv = ConfIv = kNaN;
    return -5;
  }
  const double s = std::sqrt(SSE / (n - 2));
  // The quantile is taken in the lower tail, and fabs makes it positive. For example, p = 0.95 and
  // n = 12 give the 0.025 quantile with 10 degrees of freedom, |t| ≈ 2.228.
  const double t = std::fabs(NMX_statis::tDistriQuantile((1.0 - p) / 2.0, n - 2));
  const double Lever = (XVal - MeanX) * (XVal - MeanX) / Sxx;
  // The extra 1 adds the scatter of a single new observation. ConfIv omits it and covers only the
  // mean response.
  PredIv = t * s * std::sqrt(1.0 + 1.0 / n + Lever);
  ConfIv = t * s * std::sqrt(1.0 / n + Lever);
  return 0;
}

}  // namespace NMX_math2
