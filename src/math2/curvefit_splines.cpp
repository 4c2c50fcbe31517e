// The splines: TCurveFit's interpolating and penalised cubic splines, and the penalised cubic
// spline of weighted data, PenalizedCubicSpline.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "nmx/math1/kahan.h"
#include "nmx/math1/moments.h"
#include "nmx/math2/curvefit.h"
#include "nmx/math2/splines.h"

namespace NMX_math2 {

namespace {

using NMX_nmxbase::TDoubleArray;
using Size = std::size_t;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The points of finite coordinates sorted by x, those of equal x merged into one at the mean
// of their y; Count[i] is the number of points merged into point i.
struct TMergedPoints {
  TDoubleArray X, Y, Count;
};

TMergedPoints MergePoints(const NMX_matrix::TMatrix& Data, int NumData) {
  TMergedPoints P;
  int n = 0;
  for (int r = 1; r <= NumData; ++r) {
    if (std::isfinite(Data.Elem(1, r)) && std::isfinite(Data.Elem(2, r))) ++n;
  }
  if (n == 0) return P;
  NMX_matrix::TMatrix S;
  S.Resize(2, n);
  int k = 0;
  for (int r = 1; r <= NumData; ++r) {
    const double x = Data.Elem(1, r), y = Data.Elem(2, r);
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    ++k;
    S.SetVal(1, k, x);
    S.SetVal(2, k, y);
  }
  S.SortRows(1, true, 1, 1, 2, n);
  const std::span<const double> SX = S.Column(1), SY = S.Column(2);
  Size First = 0;
  for (Size i = 1; i <= static_cast<Size>(n); ++i) {
    if (i < static_cast<Size>(n) && SX[i] == SX[First]) continue;
    // Rows First..i-1 share one x.
    const Size Len = i - First;
    P.X.push_back(SX[First]);
    P.Y.push_back(Len == 1 ? SY[First]
                           : NMX_math1::CentralMoments(SY.subspan(First, Len)).Sum /
                                 static_cast<double>(Len));
    P.Count.push_back(static_cast<double>(Len));
    First = i;
  }
  return P;
}

// The index i of the piece [X[i], X[i + 1]] that serves x: the last knot <= x, kept within
// 0..Pieces - 1 so that x beyond the ends takes the end pieces.
Size PieceOf(std::span<const double> X, double x, Size Pieces) {
  const auto It = std::upper_bound(X.begin(), X.end(), x);
  const Size k = static_cast<Size>(It - X.begin());
  return std::min(k == 0 ? 0 : k - 1, Pieces - 1);
}

}  // namespace

// --- settings ---------------------------------------------------------------------------------

void TCurveFit::SetSplineNatural1(bool Value) noexcept {
  FNatural1 = Value;
  FSplineValid = false;
}

void TCurveFit::SetSplineNaturalN(bool Value) noexcept {
  FNaturalN = Value;
  FSplineValid = false;
}

void TCurveFit::SetSplineDerivY1(double Value) noexcept {
  FY1Dash = Value;
  FSplineValid = false;
}

void TCurveFit::SetSplineDerivYN(double Value) noexcept {
  FYNDash = Value;
  FSplineValid = false;
}

void TCurveFit::SetSplineSmoothingFactor(double Value) noexcept {
  if (std::isnan(Value)) return;
  FPSplineSmooth = std::clamp(Value, 0.0, 1.0);
  FPenSplineValid = false;
}

// --- the interpolating spline -----------------------------------------------------------------

// The second derivatives M_i at the knots solve the tridiagonal system of the continuity of
// the first derivative,
//   h_{i-1}·M_{i-1} + 2(h_{i-1} + h_i)·M_i + h_i·M_{i+1} = 6(Δ_i - Δ_{i-1}),
// Δ_i = (y_{i+1} - y_i)/h_i, closed by M = 0 at a natural end or, at a clamped one, by
//   2h_0·M_0 + h_0·M_1 = 6(Δ_0 - y'_1) and h·M_{m-2} + 2h·M_{m-1} = 6(y'_n - Δ_{m-2}).
// The matrix is diagonally dominant, so elimination without pivoting is stable.
void TCurveFit::BuildCubicSpline() {
  const TMergedPoints P = MergePoints(*FData, FNumData);
  const Size m = P.X.size();
  FSplNum = static_cast<int>(m);
  if (!SplSortedX) SplSortedX = std::make_unique<NMX_vector::TVector>();
  if (!SplSortedY) SplSortedY = std::make_unique<NMX_vector::TVector>();
  if (!Spl2Deriv) Spl2Deriv = std::make_unique<NMX_vector::TVector>();
  TDoubleArray M(m, 0.0);
  if (m >= 2) {
    TDoubleArray Sub(m, 0.0), Diag(m, 1.0), Sup(m, 0.0), Rhs(m, 0.0);
    const auto h = [&](Size i) { return P.X[i + 1] - P.X[i]; };
    const auto Delta = [&](Size i) { return (P.Y[i + 1] - P.Y[i]) / h(i); };
    if (!FNatural1) {
      Diag[0] = 2 * h(0);
      Sup[0] = h(0);
      Rhs[0] = 6 * (Delta(0) - FY1Dash);
    }
    for (Size i = 1; i + 1 < m; ++i) {
      Sub[i] = h(i - 1);
      Diag[i] = 2 * (h(i - 1) + h(i));
      Sup[i] = h(i);
      Rhs[i] = 6 * (Delta(i) - Delta(i - 1));
    }
    if (!FNaturalN) {
      Sub[m - 1] = h(m - 2);
      Diag[m - 1] = 2 * h(m - 2);
      Rhs[m - 1] = 6 * (FYNDash - Delta(m - 2));
    }
    for (Size i = 1; i < m; ++i) {
      const double f = Sub[i] / Diag[i - 1];
      Diag[i] -= f * Sup[i - 1];
      Rhs[i] -= f * Rhs[i - 1];
    }
    M[m - 1] = Rhs[m - 1] / Diag[m - 1];
    for (Size i = m - 1; i-- > 0;) M[i] = (Rhs[i] - Sup[i] * M[i + 1]) / Diag[i];
  }
  // A vector holds at least one element: without points the three keep one 0.
  const int Len = std::max(FSplNum, 1);
  SplSortedX->Resize(Len);
  SplSortedY->Resize(Len);
  Spl2Deriv->Resize(Len);
  for (Size i = 0; i < m; ++i) {
    const int e = static_cast<int>(i) + 1;
    SplSortedX->SetVal(e, P.X[i]);
    SplSortedY->SetVal(e, P.Y[i]);
    Spl2Deriv->SetVal(e, M[i]);
  }
  FSplineValid = true;
}

double TCurveFit::CubicSpline(double x) {
  if (!FSplineValid) BuildCubicSpline();
  if (std::isnan(x) || FSplNum == 0) return kNaN;
  const std::span<const double> X = SplSortedX->Data(), Y = SplSortedY->Data(),
                                M = Spl2Deriv->Data();
  if (FSplNum == 1) return Y[0];
  const Size n = static_cast<Size>(FSplNum);
  const Size i = PieceOf(X.first(n), x, n - 1);
  // The piece in powers of t = x - x_i: exact at the knot, and no y_i·(1 - B) + y_{i+1}·B
  // that would lose the digits of y far from 0.
  const double h = X[i + 1] - X[i];
  const double t = x - X[i];
  const double b = (Y[i + 1] - Y[i]) / h - h * (2 * M[i] + M[i + 1]) / 6;
  const double d = (M[i + 1] - M[i]) / (6 * h);
  return Y[i] + t * (b + t * (M[i] / 2 + t * d));
}

// --- the penalised spline ---------------------------------------------------------------------

void TCurveFit::BuildPenalizedSpline() {
  const TMergedPoints P = MergePoints(*FData, FNumData);
  const Size m = P.X.size();
  FPSplX.clear();
  FPSplineFQ = 0.0;
  FPenSplineValid = true;
  if (m < 2) return;
  // σ = 1 per point: a merged point of k points carries the weight k, σ = 1/√k, so the sum of
  // squares is that of the points themselves up to their scatter about the mean, a constant.
  TDoubleArray Sigma(m);
  for (Size i = 0; i < m; ++i) Sigma[i] = 1 / std::sqrt(P.Count[i]);
  const double p = FPSplineSmooth;
  const double h = (P.X[m - 1] - P.X[0]) / static_cast<double>(m - 1);
  // p = 1 is kept apart: h³ overflowing to infinity must not make 0·∞.
  const double Lambda = p >= 1   ? 0.0
                        : p <= 0 ? std::numeric_limits<double>::infinity()
                                 : h * h * h * (1 - p) / (6 * p);
  FPSplA.assign(m, 0.0);
  FPSplB.assign(m, 0.0);
  FPSplC.assign(m, 0.0);
  FPSplD.assign(m, 0.0);
  const int Last = static_cast<int>(m) - 1;
  if (!PenalizedCubicSpline(0, Last, Lambda, P.X, P.Y, Sigma, FPSplA, FPSplB, FPSplC, FPSplD)) {
    return;  // only a spacing overflowing to infinity gets here
  }
  FPSplX = P.X;
  // The fit quality over the points themselves, every finite one.
  TDoubleArray Ys;
  NMX_math1::TKahanSum SSE;
  for (int r = 1; r <= FNumData; ++r) {
    const double x = FData->Elem(1, r), y = FData->Elem(2, r);
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    Ys.push_back(y);
    const Size i = PieceOf(FPSplX, x, m);
    const double t = x - FPSplX[i];
    const double e = y - (FPSplA[i] + t * (FPSplB[i] + t * (FPSplC[i] + t * FPSplD[i])));
    SSE.Add(e * e);
  }
  const double SST = NMX_math1::CentralMoments(Ys).M2;
  FPSplineFQ = SST > 0 ? std::clamp(1 - SSE.Sum / SST, 0.0, 1.0) : 1.0;
}

double TCurveFit::SmoothedSpline(double x, double& FitQual, bool& valid) {
  if (!FPenSplineValid) BuildPenalizedSpline();
  valid = !FPSplX.empty();
  FitQual = FPSplineFQ;
  if (!valid) return 0.0;
  if (std::isnan(x)) return kNaN;
  const Size m = FPSplX.size();
  // Below the first knot the line s(x_0) + s'(x_0)·t; the entry of the last knot is that line
  // beyond the end already (C = D = 0).
  if (x < FPSplX[0]) return FPSplA[0] + (x - FPSplX[0]) * FPSplB[0];
  const Size i = PieceOf(FPSplX, x, m);
  const double t = x - FPSplX[i];
  return FPSplA[i] + t * (FPSplB[i] + t * (FPSplC[i] + t * FPSplD[i]));
}

// --- PenalizedCubicSpline ---------------------------------------------------------------------

// With the values a = s(x_i) and the second derivatives g_i at the knots (g = 0 at both ends),
// h_i = x_{i+1} - x_i, the n×(n-2) matrix Q (column j: 1/h_{j-1}, -1/h_{j-1} - 1/h_j, 1/h_j
// in rows j-1, j, j+1) and the tridiagonal R (R_jj = (h_{j-1} + h_j)/3, R_j,j+1 = h_j/6), a
// natural spline satisfies Qᵀa = Rg and ∫s''² = gᵀRg. Minimising
// (y - a)ᵀΣ⁻²(y - a) + λ·gᵀRg under that constraint gives
//   (R + λ·QᵀΣ²Q)·g = Qᵀy,   a = y - λ·Σ²Q·g   (Reinsch; Green and Silverman, 2.3).
// For λ > 1 the same system is solved as (R/λ + QᵀΣ²Q)·u = Qᵀy with g = u/λ, a = y - Σ²Q·u,
// which cannot overflow and holds for λ = ∞ too (QᵀΣ²Q is positive definite, Q having full
// column rank). Both forms read only differences of x and y.
bool PenalizedCubicSpline(int First, int Last, double Lambda, std::span<const double> X,
                          std::span<const double> Y, std::span<const double> Sigma,
                          std::span<double> A, std::span<double> B, std::span<double> C,
                          std::span<double> D) {
  if (First < 0 || Last <= First || std::isnan(Lambda) || Lambda < 0) return false;
  const Size Lo = static_cast<Size>(First), Hi = static_cast<Size>(Last);
  for (const Size Len :
       {X.size(), Y.size(), Sigma.size(), A.size(), B.size(), C.size(), D.size()}) {
    if (Len <= Hi) return false;
  }
  const Size n = Hi - Lo + 1;
  TDoubleArray x(X.begin() + static_cast<std::ptrdiff_t>(Lo),
                 X.begin() + static_cast<std::ptrdiff_t>(Hi) + 1);
  TDoubleArray y(Y.begin() + static_cast<std::ptrdiff_t>(Lo),
                 Y.begin() + static_cast<std::ptrdiff_t>(Hi) + 1);
  TDoubleArray s2(n), h(n - 1), ih(n - 1);
  for (Size i = 0; i < n; ++i) {
    const double sg = Sigma[Lo + i];
    if (!std::isfinite(x[i]) || !std::isfinite(y[i]) || !std::isfinite(sg) || !(sg > 0)) {
      return false;
    }
    s2[i] = sg * sg;
    if (i > 0) {
      h[i - 1] = x[i] - x[i - 1];
      if (!(h[i - 1] > 0) || !std::isfinite(h[i - 1])) return false;
      ih[i - 1] = 1 / h[i - 1];
    }
  }
  const double Alpha = Lambda <= 1 ? 1.0 : 1 / Lambda;  // the weight of R
  const double Beta = Lambda <= 1 ? Lambda : 1.0;       // the weight of QᵀΣ²Q

  // The pentadiagonal matrix of the unknowns 1..n-2 (index 0 and n-1 stay 0): its diagonal P0,
  // first and second super-diagonals P1, P2, factorised in place as LDLᵀ (D in P0, the two
  // sub-diagonals of L in P1, P2).
  TDoubleArray u(n, 0.0), P0(n, 0.0), P1(n, 0.0), P2(n, 0.0);
  for (Size j = 1; j + 1 < n; ++j) {
    const double q = ih[j - 1] + ih[j];
    P0[j] = Alpha * (h[j - 1] + h[j]) / 3 +
            Beta * (s2[j - 1] * ih[j - 1] * ih[j - 1] + s2[j] * q * q + s2[j + 1] * ih[j] * ih[j]);
    if (j + 2 < n) {
      P1[j] =
          Alpha * h[j] / 6 - Beta * (s2[j] * q * ih[j] + s2[j + 1] * ih[j] * (ih[j] + ih[j + 1]));
    }
    if (j + 3 < n) P2[j] = Beta * s2[j + 1] * ih[j] * ih[j + 1];
    u[j] = (y[j + 1] - y[j]) * ih[j] - (y[j] - y[j - 1]) * ih[j - 1];
  }
  for (Size j = 1; j + 1 < n; ++j) {
    // P0[j] := d_j = A_jj - e_{j-1}²·d_{j-1} - f_{j-2}²·d_{j-2};
    // P1[j] := e_j = (A_j,j+1 - f_{j-1}·e_{j-1}·d_{j-1})/d_j;  P2[j] := f_j = A_j,j+2/d_j.
    if (j >= 2) P0[j] -= P1[j - 1] * P1[j - 1] * P0[j - 1];
    if (j >= 3) P0[j] -= P2[j - 2] * P2[j - 2] * P0[j - 2];
    if (j >= 2) P1[j] -= P2[j - 1] * P1[j - 1] * P0[j - 1];
    P1[j] /= P0[j];
    P2[j] /= P0[j];
  }
  for (Size j = 2; j + 1 < n; ++j) {
    u[j] -= P1[j - 1] * u[j - 1];
    if (j >= 3) u[j] -= P2[j - 2] * u[j - 2];
  }
  for (Size j = 1; j + 1 < n; ++j) u[j] /= P0[j];
  for (Size j = n - 1; j-- > 1;) {
    u[j] -= P1[j] * u[j + 1];
    if (j + 2 < n) u[j] -= P2[j] * u[j + 2];
  }

  // a = y - β·Σ²·Q·u and g = α·u.
  TDoubleArray a(n), g(n);
  for (Size i = 0; i < n; ++i) {
    double Qu = 0.0;
    if (i > 0) Qu += (u[i - 1] - u[i]) * ih[i - 1];
    if (i + 1 < n) Qu += (u[i + 1] - u[i]) * ih[i];
    a[i] = y[i] - Beta * s2[i] * Qu;
    g[i] = Alpha * u[i];
  }
  for (Size i = 0; i + 1 < n; ++i) {
    A[Lo + i] = a[i];
    B[Lo + i] = (a[i + 1] - a[i]) * ih[i] - h[i] * (2 * g[i] + g[i + 1]) / 6;
    C[Lo + i] = g[i] / 2;
    D[Lo + i] = (g[i + 1] - g[i]) * ih[i] / 6;
  }
  // The last knot: its value and the slope the last piece ends with (g_{n-1} = 0).
  A[Hi] = a[n - 1];
  B[Hi] = (a[n - 1] - a[n - 2]) * ih[n - 2] + h[n - 2] * g[n - 2] / 6;
  C[Hi] = 0.0;
  D[Hi] = 0.0;
  return true;
}

}  // namespace NMX_math2
