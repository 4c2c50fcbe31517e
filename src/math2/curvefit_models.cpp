// TCurveFit: the closed-form fits (straight line, parabola, circle), evaluation of the stored
// model and the analysis of variance.
#include <cmath>
#include <cstddef>
#include <limits>
#include <span>

#include "math1/parabola_fit.h"
#include "nmx/base/constants.h"
#include "nmx/math1/polynomial.h"
#include "nmx/math2/curvefit.h"
#include "nmx/math2/errors.h"

namespace NMX_math2 {

namespace {

constexpr double kM = NMX_univconst::uc_MaxDouble;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

void TCurveFit::StoreModel(TRegModel Model, std::initializer_list<double> Coeffs, double R2) {
  ClearModelParams();
  FModR2 = R2;
  int i = 0;
  for (const double c : Coeffs) FModPars[0][i++] = c;
  FRegMod = Model;
}

void TCurveFit::CalcLinFit(double& k, double& d, double& FitQual) {
  k = d = FitQual = 0.0;
  const int n = FNumData;
  if (n < 2) {
    FRegMod = rmNone;
    throw ENMXMath2Error("CalcLinFit: not enough data points");
  }
  double mx = 0, my = 0, Var = 0;
  FData->MeanVar(1, 1, 1, n, mx, Var);
  FData->MeanVar(2, 1, 2, n, my, Var);
  double Sx = 0, Sy = 0, Sxx = 0, Syy = 0, Sxy = 0;
  for (int r = 1; r <= n; ++r) {
    const double u = FData->Elem(1, r) - mx, v = FData->Elem(2, r) - my;
    Sx += u;
    Sy += v;
    Sxx += u * u;
    Syy += v * v;
    Sxy += u * v;
  }
  const double det = n * Sxx - Sx * Sx;
  if (det == 0.0) {
    FRegMod = rmNone;
    throw ENMXMath2Error("CalcLinFit: slope is infinite");
  }
  k = (n * Sxy - Sx * Sy) / det;
  // The intercept of the centred line, then moved to the origin of x and y.
  const double c0 = (Sxx * Sy - Sx * Sxy) / det;
  d = c0 - k * mx + my;
  // The goodness of fit takes the centred intercept: Sy is 0 up to rounding, and that
  // rounding times an intercept far from 0 (data with a large offset) would swamp the sums.
  const double q = Syy - Sy * Sy / n;
  FitQual = q != 0.0 ? (c0 * Sy + k * Sxy - Sy * Sy / n) / q : 1.0;
  StoreModel(rmLinear, {d, k}, FitQual);
}

void TCurveFit::CalcParabolFit(double& k0, double& k1, double& k2, double& FitQual) {
  k0 = k1 = k2 = FitQual = 0.0;
  const int n = FNumData;
  if (n < 3) {
    FRegMod = rmNone;
    throw ENMXMath2Error("CalcParabolFit: not enough data points");
  }
  // Column-major cells: column 1 holds x, column 2 y, each NrOfRows long.
  const auto Cells = FData->Data();
  const auto Rows = static_cast<std::size_t>(FData->NrOfRows());
  const auto N = static_cast<std::size_t>(n);
  const NMX_math1::detail::TParabolaFit F =
      NMX_math1::detail::FitParabola(Cells.subspan(0, N), Cells.subspan(Rows, N));
  k0 = F.k0;
  k1 = F.k1;
  k2 = F.k2;
  FitQual = F.FitQual;
  StoreModel(rmParabolic, {k0, k1, k2}, FitQual);
}

void TCurveFit::CalcCircleFit(double& r, double& dx, double& dy) {
  r = dx = dy = 0.0;
  if (FNumData < 3) {
    FRegMod = rmNone;
    throw ENMXMath2Error("CalcCircleFit: not enough data points");
  }
  // The algebraic fit in the coordinates of the moment sums, which are about the first point:
  // the same formulas as about the origin, without the cancellation of raw power sums on a
  // circle far from it. The centre is moved back at the end.
  const TSums& S = FSums;
  const double n = FNumData;
  const auto D = [](long double v) { return static_cast<double>(v); };
  const double Sx = D(S.sumx), Sy = D(S.sumy), Sxx = D(S.sumxq), Syy = D(S.sumyq);
  const double Sxy = D(S.sumxy), Sx2y = D(S.sumx2y), Sxy2 = D(S.sumxy2);
  const double Sx3 = D(S.sumx3), Sy3 = D(S.sumy3);
  const double a1 = D(n * static_cast<long double>(Sxy) - static_cast<long double>(Sx) * Sy);
  const double b2 =
      D((static_cast<long double>(Sxx) + Syy) * Sy - n * (static_cast<long double>(Sx2y) + Sy3));
  const double c1 = D(static_cast<long double>(Sy) * Sy - n * static_cast<long double>(Syy));
  const double c2 =
      D((static_cast<long double>(Sxx) + Syy) * Sx - n * (static_cast<long double>(Sxy2) + Sx3));
  const double a2 = D(static_cast<long double>(Sx) * Sx - n * static_cast<long double>(Sxx));
  const double det = c1 * a2 - a1 * a1;
  if (det == 0.0) {
    FRegMod = rmNone;
    throw ENMXMath2Error("CalcCircleFit: radius is infinite");
  }
  const double cx = (a1 * b2 + c1 * c2) / 2 / det;
  const double cy = (a1 * c2 + b2 * a2) / 2 / det;
  r = std::sqrt((Sxx + Syy - 2 * (Sx * cx + Sy * cy) + n * (cx * cx + cy * cy)) / n);
  dx = FShiftX + cx;
  dy = FShiftY + cy;
  StoreModel(rmCircle, {dx, dy, r}, 0.0);
}

double TCurveFit::EvaluateIntern(TRegModel Model, double x) const {
  const double* k = FModPars[0];
  switch (Model) {
    case rmNone:
    case rmCircle:
      return 0.0;
    case rmLinear:
      return k[1] * x + k[0];
    case rmParabolic:
      return k[1] * x + k[0] + k[2] * x * x;
    case rmGaussian:
      return k[0] * std::exp(-(x - k[1]) * (x - k[1]) / k[2]);
    case rmReciLin: {
      const double Den = k[1] * x + k[0];
      return Den == 0.0 ? kM : 1.0 / Den;
    }
    case rmHyperbolic:
      return x == 0.0 ? kM : k[1] / x + k[0];
    case rmReciHyperbolic: {
      const double Den = k[0] * x + k[1];
      return Den == 0.0 ? kM : x / Den;
    }
    case rmLog:
      return x <= 0.0 ? -kM : k[1] * std::log(x) + k[0];
    case rmReciLog: {
      if (x <= 0.0) return -kM;
      const double Den = k[1] * std::log(x) + k[0];
      return Den == 0.0 ? kM : 1.0 / Den;
    }
    case rmPower:
      return k[0] * std::pow(x, k[1]);
    case rmExpo:
      return k[0] * std::exp(k[1] * x);
    case rmHoerl:
      return k[0] * std::exp(x * std::log(k[1])) * std::exp(k[2] * std::log(x));
    case rmPolynomial:
    case rmCenteredPoly: {
      const double Coeffs[11] = {k[0], k[1], k[2], k[3], k[4], k[5], k[6], k[7], k[8], k[9], k[10]};
      return Model == rmPolynomial ? NMX_math1::Polynomial(Coeffs, FPolyOrder, x)
                                   : NMX_math1::CenteredPolynomial(Coeffs, FPolyOrder, FXShift, x);
    }
  }
  return 0.0;
}

double TCurveFit::Evaluate(double XVal) const {
  return EvaluateIntern(FRegMod, XVal);
}

void TCurveFit::CalcAnovaReg(int NumVars, bool IncludeConst, int& dfreg, int& dfres, int& dftotal,
                             double& SSE, double& SSR, double& SST, double& MSE, double& MSR,
                             double& F) const {
  const int n = FNumData;
  dfreg = NumVars;
  dftotal = IncludeConst ? n - 1 : n;
  dfres = dftotal - dfreg;
  // The sums of squares about m from the sums about the shift: with u = x - x0 and c = x0 - m,
  // Σ(x - m)² = Σu² + 2c·Σu + n·c², whose terms cancel little, as c is small next to the
  // spread wherever they could.
  const long double m = IncludeConst && n > 0 ? FShiftX + FSums.sumx / n : 0.0L;
  const long double cx = FShiftX - m, cy = FShiftY - m;
  SSE = static_cast<double>(FSums.SumDiffqRaw);
  SSR = static_cast<double>(FSums.sumyq + 2 * cy * FSums.sumy + n * cy * cy);
  SST = static_cast<double>(FSums.sumxq + 2 * cx * FSums.sumx + n * cx * cx);
  MSE = dfres > 0 ? SSE / dfres : kNaN;
  MSR = dfreg > 0 ? SSR / dfreg : kNaN;
  if (MSR == 0.0) {
    F = 0.0;
  } else if (MSE == 0.0) {
    F = 1e10;
  } else {
    F = MSR / MSE;
  }
}

}  // namespace NMX_math2
