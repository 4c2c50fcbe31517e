// Multiple linear regression, ridge regression and variance inflation factors through the
// singular value decomposition of the module.
#include "nmx/math2/regression.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "math2/store.h"
#include "math2/svd.h"
#include "matrix/svd.h"
#include "nmx/math1/moments.h"

namespace NMX_math2 {

namespace {

using NMX_matrix::TMatrix;
using NMX_nmxbase::TDouble2DArray;
using NMX_nmxbase::TDoubleArray;
using NMX_nmxbase::TIntArray;
using NMX_vector::TVector;
using Size = std::size_t;
using TColumnViews = std::vector<std::span<const double>>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Singular values below this fraction of the largest count as 0 (as in SVDLeastSquares).
constexpr double kRankTol = 1e-14;

Size Ix(int i) {
  return static_cast<Size>(i);
}

// A value is finite when its exponent bits are not all ones; the test on the bits, or-ed over
// all values, runs without branches.
bool AllFinite(std::span<const double> X) {
  constexpr std::uint64_t kExpBits = 0x7ff0000000000000ULL;
  bool AnyBad = false;
  for (const double v : X) AnyBad |= (std::bit_cast<std::uint64_t>(v) & kExpBits) == kExpBits;
  return !AnyBad;
}

// X minus its mean, in Dev; returns the mean. The mean of the plain sum is refined by the
// mean of the deviations (a second pass), so the deviations sum to 0 up to their own rounding
// even when the values share a large offset.
double Centre(std::span<const double> X, TDoubleArray& Dev) {
  const double n = static_cast<double>(X.size());
  const double Mean1 = NMX_math1::CentralMoments(X).Sum / n;
  Dev.resize(X.size());
  for (Size i = 0; i < X.size(); ++i) Dev[i] = X[i] - Mean1;
  const double Delta = NMX_math1::CentralMoments(Dev).Sum / n;
  for (double& d : Dev) d -= Delta;
  return Mean1 + Delta;
}

// The power of two 2^e that brings the largest magnitude of X into [0.5, 1); 1 for zeros.
int ScaleExponent(std::span<const double> X) {
  double Big = 0.0;
  for (const double v : X) Big = std::max(Big, std::fabs(v));
  int e = 0;
  if (Big > 0.0) std::frexp(Big, &e);
  return e;
}

// X[i] := X[i]·2^e, rounded as ldexp rounds it: a product with the power of two when that is a
// normal number (one rounding of the same exact value), ldexp itself otherwise.
void ScaleByPowerOfTwo(std::span<double> X, int e) {
  if (e >= std::numeric_limits<double>::min_exponent - 1 &&
      e < std::numeric_limits<double>::max_exponent) {
    const double f = std::ldexp(1.0, e);
    for (double& v : X) v *= f;
  } else {
    for (double& v : X) v = std::ldexp(v, e);
  }
}

// Copies columns into A for the decomposition.
void ToMatrix(const TDouble2DArray& Cols, int Rows, TMatrix& A) {
  A.Resize(static_cast<int>(Cols.size()), Rows);
  A.CopyFromArray(Cols, 0, 0, 0, 0, 1, 1);
}

// Decomposes A (q columns) and zeroes the singular values below kRankTol times the largest.
// False when the decomposition failed.
bool Decompose(TMatrix& A, TMatrix& V, TVector& W, TDoubleArray& w, bool& NearSingular) {
  if (!detail::SVDecomp(A, V, W)) return false;
  w.assign(W.Data().begin(), W.Data().end());
  double WMax = 0.0;
  for (const double x : w) WMax = std::max(WMax, x);
  if (WMax == 0.0) NearSingular = true;  // a matrix of zeros
  for (double& x : w) {
    if (x < kRankTol * WMax) {
      x = 0.0;
      NearSingular = true;
    }
  }
  detail::StoreVector(W, w);
  return true;
}

// Designs with at least this many times as many rows as columns are reduced by a Householder
// QR before the decomposition: the singular values and V of A = Q·R are those of R, and
// U = Q·U_R turns Uᵀy into U_Rᵀ·(Qᵀy)[1..q]. The QR replaces the bidiagonalisation and the
// accumulation of U on the tall matrix, leaving a q × q problem.
constexpr int kQrRowRatio = 2;

// Decomposes the n × q matrix of the columns Cols as Decompose does and fills Rhs with the
// vector that SVBackSubst pairs with U: y itself, or (Qᵀy)[1..q] when U is that of R. False
// when the decomposition failed.
bool DecomposeColumns(const TDouble2DArray& Cols, int n, std::span<const double> y, TMatrix& U,
                      TMatrix& V, TVector& W, TDoubleArray& w, bool& NearSingular, TVector& Rhs) {
  const int q = static_cast<int>(Cols.size());
  TDoubleArray Qty(y.begin(), y.end());
  if (n >= kQrRowRatio * q) {
    std::vector<double> A, R;
    A.reserve(Ix(n) * Ix(q));
    for (const TDoubleArray& Col : Cols) A.insert(A.end(), Col.begin(), Col.end());
    double* const B[] = {Qty.data()};
    NMX_matrix::detail::HouseholderQR(n, q, A, R, B, 1);
    TDouble2DArray RCols(Ix(q));
    for (int j = 0; j < q; ++j) {
      const auto First = R.begin() + static_cast<std::ptrdiff_t>(Ix(j) * Ix(q));
      RCols[Ix(j)].assign(First, First + q);
    }
    ToMatrix(RCols, q, U);
    Qty.resize(Ix(q));
  } else {
    ToMatrix(Cols, n, U);
  }
  if (!Decompose(U, V, W, w, NearSingular)) return false;
  detail::StoreVector(Rhs, Qty);
  return true;
}

// Orthonormalises the vectors of Basis in place (modified Gram–Schmidt, run twice so that the
// result is orthogonal to working precision).
void Orthonormalise(TDouble2DArray& Basis) {
  for (Size i = 0; i < Basis.size(); ++i) {
    TDoubleArray& q = Basis[i];
    for (int Pass = 0; Pass < 2; ++Pass) {
      for (Size k = 0; k < i; ++k) {
        double Dot = 0.0;
        for (Size j = 0; j < q.size(); ++j) Dot += Basis[k][j] * q[j];
        for (Size j = 0; j < q.size(); ++j) q[j] -= Dot * Basis[k][j];
      }
    }
    double Norm = 0.0;
    for (const double v : q) Norm = std::hypot(Norm, v);
    if (Norm > 0.0) {
      for (double& v : q) v /= Norm;
    }
  }
}

// x := x − Q·Qᵀ·x for the orthonormal columns of Q.
void ProjectOut(const TDouble2DArray& Q, TDoubleArray& x) {
  for (const TDoubleArray& q : Q) {
    double Dot = 0.0;
    for (Size j = 0; j < x.size(); ++j) Dot += q[j] * x[j];
    for (Size j = 0; j < x.size(); ++j) x[j] -= Dot * q[j];
  }
}

// A least-squares fit of y on the columns Cols, everything in units of y·2^-YExp.
struct TLsqFit {
  TDoubleArray b;          // the coefficients, one per column
  TDoubleArray SigmaUnit;  // standard errors of the coefficients for unit error variance
  int YExp = 0;            // the power of two y was divided by
  double SSE = 0.0;        // residual sum of squares
  double SSRMean = 0.0;    // Σ(ŷ − ȳ)², meaningful with a constant column
  double SSRZero = 0.0;    // Σŷ²
  int Rank = 0;
  bool NearSingular = false;
};

// The minimum-norm least-squares fit. A constant column (the first with all entries equal and
// nonzero) turns the problem into one on centred columns: Xb = Σj≠k (xj − x̄j)·bj + 1·(x̄ᵀb +
// c·bk), and the centred columns are orthogonal to 1, so the slopes come from the centred
// problem and bk = (ȳ − Σ x̄j·bj)/c. Every other column is scaled by a power of two. The
// solutions of the prepared problem map one to one onto those of the original; its null
// space maps onto the null space of X, which is projected out at the end to give the
// minimum-norm solution in the caller's coordinates. False when the decomposition failed.
bool FitLeastSquares(const TColumnViews& Cols, std::span<const double> y, TLsqFit& Fit) {
  const int n = static_cast<int>(y.size());
  const int p = static_cast<int>(Cols.size());
  const double nd = static_cast<double>(n);

  int ConstCol = -1;
  for (int j = 0; j < p && ConstCol < 0; ++j) {
    const auto c = Cols[Ix(j)];
    if (c[0] != 0.0 && std::all_of(c.begin(), c.end(), [&c](double v) { return v == c[0]; })) {
      ConstCol = j;
    }
  }
  const bool HasConst = ConstCol >= 0;
  const double c = HasConst ? Cols[Ix(ConstCol)][0] : 0.0;

  // The prepared columns Zj = (xj − x̄j)/dj (no centring without a constant), dj = 2^Exp[j].
  std::vector<int> Map;  // column of X behind each prepared column
  TDouble2DArray ZCols;
  TDoubleArray Means(Ix(p), 0.0);
  std::vector<int> Exp(Ix(p), 0);
  for (int j = 0; j < p; ++j) {
    if (j == ConstCol) continue;
    TDoubleArray Col;
    if (HasConst) {
      Means[Ix(j)] = Centre(Cols[Ix(j)], Col);
    } else {
      Col.assign(Cols[Ix(j)].begin(), Cols[Ix(j)].end());
    }
    Exp[Ix(j)] = ScaleExponent(Col);
    ScaleByPowerOfTwo(Col, -Exp[Ix(j)]);
    ZCols.push_back(std::move(Col));
    Map.push_back(j);
  }
  const int q = static_cast<int>(ZCols.size());

  // y, centred with a constant, divided by a power of two so its squares stay in range.
  TDoubleArray ys;
  double YMean = 0.0;
  if (HasConst) {
    YMean = Centre(y, ys);
  } else {
    ys.assign(y.begin(), y.end());
  }
  Fit.YExp = ScaleExponent(ys);
  ScaleByPowerOfTwo(ys, -Fit.YExp);
  YMean = std::ldexp(YMean, -Fit.YExp);

  TDoubleArray Gamma(Ix(q), 0.0), w(Ix(q), 0.0);
  TMatrix V;
  Fit.NearSingular = false;
  if (q > 0) {
    TMatrix U;
    TVector W, G, B;
    if (!DecomposeColumns(ZCols, n, ys, U, V, W, w, Fit.NearSingular, B)) return false;
    detail::SVBackSubst(U, V, W, nullptr, G, B);
    Gamma.assign(G.Data().begin(), G.Data().end());
  }
  const auto v = [&V](int j, int k) { return V.GetVal(k + 1, j + 1); };  // 0-based Vjk

  // Fitted values about ȳ (or 0) from the prepared columns, the residuals and the sums.
  Fit.SSE = Fit.SSRMean = Fit.SSRZero = 0.0;
  // Rows in blocks: the fitted values of a block are summed column by column (each in
  // ascending j), then the sums continue in ascending i.
  constexpr int kBlock = 256;
  std::array<double, kBlock> F{};
  for (int Lo = 0; Lo < n; Lo += kBlock) {
    const int Len = std::min(kBlock, n - Lo);
    std::fill_n(F.begin(), Len, 0.0);
    for (int j = 0; j < q; ++j) {
      const double* z = ZCols[Ix(j)].data() + Lo;
      const double g = Gamma[Ix(j)];
      for (int i = 0; i < Len; ++i) F[Ix(i)] += z[i] * g;
    }
    for (int i = 0; i < Len; ++i) {
      const double f = F[Ix(i)];
      const double r = ys[Ix(Lo + i)] - f;
      const double Yhat = HasConst ? YMean + f : f;
      Fit.SSE += r * r;
      Fit.SSRMean += f * f;
      Fit.SSRZero += Yhat * Yhat;
    }
  }

  // The coefficients of X, and the linear maps behind them: the covariance of b for unit error
  // variance is L·Lᵀ, and the columns of N span the null space of X.
  Fit.b.assign(Ix(p), 0.0);
  for (int j = 0; j < q; ++j) {
    Fit.b[Ix(Map[Ix(j)])] = std::ldexp(Gamma[Ix(j)], -Exp[Ix(Map[Ix(j)])]);
  }
  // Σ x̄j·uj over the columns other than the constant.
  const auto AtMeans = [&](const TDoubleArray& u) {
    double s = 0.0;
    for (int j = 0; j < p; ++j) {
      if (j != ConstCol) s += Means[Ix(j)] * u[Ix(j)];
    }
    return s;
  };
  if (HasConst) Fit.b[Ix(ConstCol)] = (YMean - AtMeans(Fit.b)) / c;

  TDouble2DArray L, N;
  int RankZ = 0;
  for (int k = 0; k < q; ++k) {
    TDoubleArray u(Ix(p), 0.0);
    const bool Kept = w[Ix(k)] > 0.0;
    for (int j = 0; j < q; ++j) {
      const double x = std::ldexp(v(j, k), -Exp[Ix(Map[Ix(j)])]);
      u[Ix(Map[Ix(j)])] = Kept ? x / w[Ix(k)] : x;
    }
    if (HasConst) u[Ix(ConstCol)] = -AtMeans(u) / c;
    if (Kept) {
      ++RankZ;
      L.push_back(std::move(u));
    } else {
      N.push_back(std::move(u));
    }
  }
  if (HasConst) {
    // The mean of y is uncorrelated with the slopes: Var(ȳ/c) = 1/(n·c²).
    TDoubleArray u(Ix(p), 0.0);
    u[Ix(ConstCol)] = 1.0 / (c * std::sqrt(nd));
    L.push_back(std::move(u));
  }
  if (!N.empty()) {
    Orthonormalise(N);
    ProjectOut(N, Fit.b);
    for (TDoubleArray& u : L) ProjectOut(N, u);
  }
  // sqrt(Σ Lj²) with the largest term factored out: the columns were scaled by powers of two,
  // so the terms may lie far from 1 where the squares would overflow or underflow.
  Fit.SigmaUnit.assign(Ix(p), 0.0);
  for (int j = 0; j < p; ++j) {
    double Big = 0.0;
    for (const TDoubleArray& u : L) Big = std::max(Big, std::fabs(u[Ix(j)]));
    if (Big == 0.0) continue;
    double Sum = 0.0;
    for (const TDoubleArray& u : L) Sum += (u[Ix(j)] / Big) * (u[Ix(j)] / Big);
    Fit.SigmaUnit[Ix(j)] = Big * std::sqrt(Sum);
  }
  Fit.Rank = RankZ + (HasConst ? 1 : 0);
  return true;
}

// The residual standard error in units of y: sqrt(SSE/(n − rank)), NaN without residual
// degrees of freedom.
double ResidualSE(const TLsqFit& Fit, int n) {
  const int df = n - Fit.Rank;
  if (df <= 0) return kNaN;
  return std::ldexp(std::sqrt(Fit.SSE / df), Fit.YExp);
}

// Ridge regression of y on the columns Cols: fills b, the standard errors of b for
// unit error variance in SigmaUnit, the effective degrees of freedom, the residual sum of
// squares, V and the factors fk = wk/(wk² + Lambda). False when the decomposition failed.
struct TRidgeFit {
  TDoubleArray b, SigmaUnit, f;
  TMatrix V;
  double df = 0.0, RSS = 0.0;
  bool NearSingular = false;
};

bool FitRidge(const TDouble2DArray& Cols, std::span<const double> y, double Lambda,
              TRidgeFit& Fit) {
  const int n = static_cast<int>(y.size());
  const int p = static_cast<int>(Cols.size());
  TMatrix U;
  TVector W, B;
  TDoubleArray w;
  Fit.NearSingular = false;
  if (!DecomposeColumns(Cols, n, y, U, Fit.V, W, w, Fit.NearSingular, B)) return false;
  // SVBackSubst divides by its singular values: handing it wk + Lambda/wk = 1/fk gives
  // b = V·diag(f)·Uᵀy and the roots of Σk Vjk²·fk². That form stays in range for any wk.
  Fit.f.assign(Ix(p), 0.0);
  TDoubleArray Divisor(Ix(p), 0.0);
  Fit.df = 0.0;
  for (int k = 0; k < p; ++k) {
    const double wk = w[Ix(k)];
    if (wk == 0.0) continue;
    Divisor[Ix(k)] = wk + Lambda / wk;
    Fit.f[Ix(k)] = 1.0 / Divisor[Ix(k)];
    Fit.df += wk * Fit.f[Ix(k)];
  }
  TVector D, X, Sigma;
  detail::StoreVector(D, Divisor);
  detail::SVBackSubst(U, Fit.V, D, &Sigma, X, B);
  Fit.b.assign(X.Data().begin(), X.Data().end());
  Fit.SigmaUnit.assign(Sigma.Data().begin(), Sigma.Data().end());
  Fit.RSS = 0.0;
  for (int i = 0; i < n; ++i) {
    double Yhat = 0.0;
    for (int j = 0; j < p; ++j) Yhat += Cols[Ix(j)][Ix(i)] * Fit.b[Ix(j)];
    const double r = y[Ix(i)] - Yhat;
    Fit.RSS += r * r;
  }
  return true;
}

bool ValidColumn(const TMatrix& Data, int Col) {
  return Col >= 1 && Col <= Data.NrOfColumns();
}

TDouble2DArray ColumnsOf(const TMatrix& X) {
  TDouble2DArray Cols(Ix(X.NrOfColumns()));
  for (int j = 1; j <= X.NrOfColumns(); ++j) {
    Cols[Ix(j - 1)].assign(X.Column(j).begin(), X.Column(j).end());
  }
  return Cols;
}

}  // namespace

bool MultiLinReg(const TMatrix& X, const TVector& y, TVector& b, TVector* sigb,
                 bool& NearSingular) {
  NearSingular = false;
  const int n = X.NrOfRows(), p = X.NrOfColumns();
  if (n <= 0 || p <= 0 || y.NrOfElem() != n) return false;
  if (!AllFinite(X.Data()) || !AllFinite(y.Data())) return false;
  TColumnViews Cols;
  for (int j = 1; j <= p; ++j) Cols.push_back(X.Column(j));
  const TDoubleArray Y(y.Data().begin(), y.Data().end());
  TLsqFit Fit;
  if (!FitLeastSquares(Cols, Y, Fit)) return false;
  NearSingular = Fit.NearSingular;
  TDoubleArray Coef(Fit.b);
  for (double& x : Coef) x = std::ldexp(x, Fit.YExp);
  if (sigb != nullptr) {
    const double s = ResidualSE(Fit, n);
    TDoubleArray Se(Ix(p));
    for (int j = 0; j < p; ++j) Se[Ix(j)] = s * Fit.SigmaUnit[Ix(j)];
    detail::StoreVector(*sigb, Se);
  }
  detail::StoreVector(b, Coef);
  return true;
}

bool MultiLinReg(const TMatrix& Data, const TIntArray& IndepVars, int DepVar, bool IncludeConst,
                 double& RSquared, double& StdErrEst, double& FValue, TVector& b, TVector& sigb,
                 bool& NearSingular) {
  NearSingular = false;
  if (!ValidColumn(Data, DepVar)) return false;
  if (IndepVars.empty() && !IncludeConst) return false;
  for (const int Col : IndepVars) {
    if (!ValidColumn(Data, Col)) return false;
  }
  const int n = Data.NrOfRows();
  TColumnViews Cols;
  for (const int Col : IndepVars) Cols.push_back(Data.Column(Col));
  const TDoubleArray Ones(Ix(n), 1.0);
  if (IncludeConst) Cols.push_back(Ones);
  for (const auto& Col : Cols) {
    if (!AllFinite(Col)) return false;
  }
  const auto Y = Data.Column(DepVar);
  if (!AllFinite(Y)) return false;

  TLsqFit Fit;
  if (!FitLeastSquares(Cols, Y, Fit)) return false;
  NearSingular = Fit.NearSingular;
  const int p = static_cast<int>(Cols.size());
  const double s = ResidualSE(Fit, n);
  TDoubleArray Coef(Fit.b), Se(Ix(p));
  for (double& x : Coef) x = std::ldexp(x, Fit.YExp);
  for (int j = 0; j < p; ++j) Se[Ix(j)] = s * Fit.SigmaUnit[Ix(j)];

  // R's summary.lm: the regression sum of squares about the mean with a constant, about 0
  // without, and the model's degrees of freedom without the constant's.
  const double SSR = IncludeConst ? Fit.SSRMean : Fit.SSRZero;
  const int dfModel = Fit.Rank - (IncludeConst ? 1 : 0);
  const int dfResid = n - Fit.Rank;
  const double Total = SSR + Fit.SSE;
  RSquared = Total > 0.0 ? SSR / Total : kNaN;
  StdErrEst = s;
  FValue = dfModel > 0 && dfResid > 0 ? (SSR / dfModel) / (Fit.SSE / dfResid) : kNaN;
  detail::StoreVector(b, Coef);
  detail::StoreVector(sigb, Se);
  return true;
}

bool RidgeReg(const TMatrix& X, const TVector& y, double Lambda, TVector& b, TVector& sigb,
              bool& NearSingular) {
  NearSingular = false;
  const int n = X.NrOfRows(), p = X.NrOfColumns();
  if (!(Lambda >= 0.0) || !std::isfinite(Lambda)) return false;
  if (n <= 0 || p <= 0 || y.NrOfElem() != n) return false;
  if (!AllFinite(X.Data()) || !AllFinite(y.Data())) return false;
  TRidgeFit Fit;
  if (!FitRidge(ColumnsOf(X), y.Data(), Lambda, Fit)) return false;
  NearSingular = Fit.NearSingular;
  const double dfResid = n - Fit.df;
  const double s = dfResid > 0.0 ? std::sqrt(Fit.RSS / dfResid) : kNaN;
  TDoubleArray Se(Ix(p));
  for (int j = 0; j < p; ++j) Se[Ix(j)] = s * Fit.SigmaUnit[Ix(j)];
  detail::StoreVector(b, Fit.b);
  detail::StoreVector(sigb, Se);
  return true;
}

bool RidgeRegStd(const TMatrix& X, const TVector& y, double Lambda, TVector& b, TVector& sigb,
                 TVector& bStd, TVector& sigbStd, bool& NearSingular) {
  NearSingular = false;
  const int n = X.NrOfRows(), p = X.NrOfColumns();
  if (!(Lambda >= 0.0) || !std::isfinite(Lambda)) return false;
  if (n < 2 || p <= 0 || y.NrOfElem() != n) return false;
  if (!AllFinite(X.Data()) || !AllFinite(y.Data())) return false;

  // Standardised columns: deviations from the mean over the sample standard deviation.
  TDouble2DArray Cols(Ix(p));
  TDoubleArray Means(Ix(p)), Sd(Ix(p));
  for (int j = 0; j < p; ++j) {
    Means[Ix(j)] = Centre(X.Column(j + 1), Cols[Ix(j)]);
    Sd[Ix(j)] = NMX_math1::CentralMoments(Cols[Ix(j)]).SampleStdDev();
    if (!(Sd[Ix(j)] > 0.0) || !std::isfinite(Sd[Ix(j)])) return false;
    for (double& x : Cols[Ix(j)]) x /= Sd[Ix(j)];
  }
  TDoubleArray Yc;
  const double YMean = Centre(y.Data(), Yc);

  TRidgeFit Fit;
  if (!FitRidge(Cols, Yc, Lambda, Fit)) return false;
  NearSingular = Fit.NearSingular;
  const double dfResid = n - 1.0 - Fit.df;
  const double s = dfResid > 0.0 ? std::sqrt(Fit.RSS / dfResid) : kNaN;

  TDoubleArray Coef(Ix(p) + 1), Se(Ix(p) + 1), SeStd(Ix(p));
  double Intercept = YMean;
  for (int j = 0; j < p; ++j) {
    SeStd[Ix(j)] = s * Fit.SigmaUnit[Ix(j)];
    Coef[Ix(j)] = Fit.b[Ix(j)] / Sd[Ix(j)];
    Se[Ix(j)] = SeStd[Ix(j)] / Sd[Ix(j)];
    Intercept -= Coef[Ix(j)] * Means[Ix(j)];
  }
  Coef[Ix(p)] = Intercept;
  // Var(b0) = s²/n + x̄ᵀ·Cov(b)·x̄ with Cov(b) = s²·D⁻¹·V·diag(f²)·Vᵀ·D⁻¹: a sum of squares.
  double Quad = 1.0 / n;
  for (int k = 0; k < p; ++k) {
    double t = 0.0;
    for (int j = 0; j < p; ++j) t += Fit.V.GetVal(k + 1, j + 1) * Means[Ix(j)] / Sd[Ix(j)];
    t *= Fit.f[Ix(k)];
    Quad += t * t;
  }
  Se[Ix(p)] = s * std::sqrt(Quad);

  detail::StoreVector(b, Coef);
  detail::StoreVector(sigb, Se);
  detail::StoreVector(bStd, Fit.b);
  detail::StoreVector(sigbStd, SeStd);
  return true;
}

bool VarInflatFactor(const TMatrix& Data, const TIntArray& Columns, TDoubleArray& VIF,
                     const NMX_nmxbase::TOnPercentDoneEvent& Feedback) {
  const int k = static_cast<int>(Columns.size());
  if (k < 2) return false;
  for (const int Col : Columns) {
    if (!ValidColumn(Data, Col) || !AllFinite(Data.Column(Col))) return false;
  }
  const TDoubleArray Ones(Ix(Data.NrOfRows()), 1.0);
  TDoubleArray Result(Ix(k));
  for (int m = 0; m < k; ++m) {
    TColumnViews Others;
    for (int j = 0; j < k; ++j) {
      if (j != m) Others.push_back(Data.Column(Columns[Ix(j)]));
    }
    Others.push_back(Ones);
    TLsqFit Fit;
    if (!FitLeastSquares(Others, Data.Column(Columns[Ix(m)]), Fit)) return false;
    // 1/(1 − R²) = (SSR + SSE)/SSE, without the cancellation in 1 − R².
    const double Total = Fit.SSRMean + Fit.SSE;
    Result[Ix(m)] = Fit.SSE <= 1e-28 * Total ? kInf : Total / Fit.SSE;
    if (Feedback) Feedback(nullptr, static_cast<int>((100LL * (m + 1)) / k));
  }
  VIF = std::move(Result);
  return true;
}

}  // namespace NMX_math2
