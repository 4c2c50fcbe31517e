// Partial least squares regression by de Jong's SIMPLS algorithm.
#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

#include "math1/gemm.h"
#include "math2/store.h"
#include "math2/svd.h"
#include "nmx/math1/moments.h"
#include "nmx/math2/multivariate.h"

namespace NMX_math2 {

namespace {

using NMX_matrix::TMatrix;
using NMX_vector::TVector;
using Size = std::size_t;

double Dot(const double* a, const double* b, Size Len) {
  double s = 0.0;
  for (Size k = 0; k < Len; ++k) s += a[k] * b[k];
  return s;
}

// Centres (and with Scale standardises) the columns of M into D (column-major, Rows each);
// Means and Sds receive the shifts and divisors. False for a value that is not finite or,
// with Scale, a column without spread.
bool Prepare(const TMatrix& M, bool Scale, std::vector<double>& D, std::vector<double>& Means,
             std::vector<double>& Sds) {
  const auto Cols = static_cast<Size>(M.NrOfColumns()), Rows = static_cast<Size>(M.NrOfRows());
  D.resize(Cols * Rows);
  Means.assign(Cols, 0.0);
  Sds.assign(Cols, 1.0);
  for (Size j = 0; j < Cols; ++j) {
    const auto Col = M.Column(static_cast<int>(j) + 1);
    for (const double x : Col) {
      if (!std::isfinite(x)) return false;
    }
    const NMX_math1::TMoments Mo = NMX_math1::CentralMoments(Col);
    const double n = static_cast<double>(Rows);
    double* d = &D[j * Rows];
    const double Mean = Mo.Sum / n;
    for (Size k = 0; k < Rows; ++k) d[k] = Col[k] - Mean;
    // The mean refined by the mean of the deviations, so offsets cost no digits.
    const double Delta = NMX_math1::CentralMoments(std::span<const double>(d, Rows)).Sum / n;
    for (Size k = 0; k < Rows; ++k) d[k] -= Delta;
    Means[j] = Mean + Delta;
    if (Scale) {
      const double Sd = Mo.SampleStdDev();
      if (!(Sd > 0.0) || !std::isfinite(Sd)) return false;
      for (Size k = 0; k < Rows; ++k) d[k] /= Sd;
      Sds[j] = Sd;
    }
  }
  return true;
}

}  // namespace

bool SimPLS(const TMatrix& X, const TMatrix& Y, int NumComp, bool Scale, TMatrix& Weights,
            TMatrix& XScores, TMatrix& XLoadings, TMatrix& YLoadings, TMatrix& YScores,
            TMatrix& Basis, TVector& XMeans, TVector& YMeans, TMatrix& Coeffs) {
  const int N = X.NrOfRows(), P = X.NrOfColumns(), M = Y.NrOfColumns();
  if (Y.NrOfRows() != N || N < 2 || NumComp < 1 || NumComp > P || NumComp > N - 1) return false;
  const auto n = static_cast<Size>(N), p = static_cast<Size>(P), m = static_cast<Size>(M),
             a = static_cast<Size>(NumComp);
  std::vector<double> X0, Y0, Mx, Sx, My, Sy;
  if (!Prepare(X, Scale, X0, Mx, Sx) || !Prepare(Y, Scale, Y0, My, Sy)) return false;

  // S = X0ᵀ·Y0 (p × m), deflated by each new basis vector.
  std::vector<double> S(p * m);
  NMX_math1::detail::GemmAscending(
      NMX_math1::detail::TTrans::Yes, NMX_math1::detail::TTrans::No, static_cast<std::ptrdiff_t>(p),
      static_cast<std::ptrdiff_t>(m), static_cast<std::ptrdiff_t>(n), X0.data(),
      static_cast<std::ptrdiff_t>(n), Y0.data(), static_cast<std::ptrdiff_t>(n), S.data(),
      static_cast<std::ptrdiff_t>(p));
  std::vector<double> R(p * a), T(n * a), Pl(p * a), Q(m * a), U(n * a), V(p * a);
  std::vector<double> r(p), t(n), q(m);
  for (Size c = 0; c < a; ++c) {
    // q: the dominant right singular vector of S (1 for one response), r = S·q.
    if (m == 1) {
      q[0] = 1.0;
    } else {
      TMatrix Sm, Vm;
      TVector W;
      detail::StoreCells(Sm, S, M, P);
      if (!detail::SVDecomp(Sm, Vm, W)) return false;
      int Best = 1;
      for (int k = 2; k <= M; ++k) {
        if (W.GetVal(k) > W.GetVal(Best)) Best = k;
      }
      for (Size k = 0; k < m; ++k) q[k] = Vm.GetVal(Best, static_cast<int>(k) + 1);
    }
    for (Size i = 0; i < p; ++i) {
      double s = 0.0;
      for (Size k = 0; k < m; ++k) s += S[k * p + i] * q[k];
      r[i] = s;
    }
    // t = X0·r, normalised to unit length (r with it).
    std::fill(t.begin(), t.end(), 0.0);
    for (Size i = 0; i < p; ++i) {
      const double* x = &X0[i * n];
      for (Size k = 0; k < n; ++k) t[k] += x[k] * r[i];
    }
    const double Norm = std::sqrt(Dot(t.data(), t.data(), n));
    if (!(Norm > 0.0) || !std::isfinite(Norm)) return false;  // more components than rank
    for (double& x : t) x /= Norm;
    for (double& x : r) x /= Norm;
    double* pc = &Pl[c * p];
    for (Size i = 0; i < p; ++i) pc[i] = Dot(&X0[i * n], t.data(), n);
    double* qc = &Q[c * m];
    for (Size k = 0; k < m; ++k) qc[k] = Dot(&Y0[k * n], t.data(), n);
    double* uc = &U[c * n];
    for (Size o = 0; o < n; ++o) {
      double s = 0.0;
      for (Size k = 0; k < m; ++k) s += Y0[k * n + o] * qc[k];
      uc[o] = s;
    }
    // v: the loading made orthogonal to the earlier basis vectors; u likewise to the
    // earlier scores.
    double* vc = &V[c * p];
    std::copy(pc, pc + p, vc);
    for (Size e = 0; e < c; ++e) {
      const double* ve = &V[e * p];
      const double h = Dot(ve, pc, p);
      for (Size i = 0; i < p; ++i) vc[i] -= ve[i] * h;
      const double* te = &T[e * n];
      const double g = Dot(te, uc, n);
      for (Size o = 0; o < n; ++o) uc[o] -= te[o] * g;
    }
    const double VNorm = std::sqrt(Dot(vc, vc, p));
    if (!(VNorm > 0.0)) return false;
    for (Size i = 0; i < p; ++i) vc[i] /= VNorm;
    // S := S − v·(vᵀ·S).
    for (Size k = 0; k < m; ++k) {
      double* sk = &S[k * p];
      const double h = Dot(vc, sk, p);
      for (Size i = 0; i < p; ++i) sk[i] -= vc[i] * h;
    }
    std::copy(r.begin(), r.end(), R.begin() + static_cast<std::ptrdiff_t>(c * p));
    std::copy(t.begin(), t.end(), T.begin() + static_cast<std::ptrdiff_t>(c * n));
  }
  // B = R·Qᵀ for the prepared data, then in the units of the data: Bij·sy_j/sx_i.
  std::vector<double> B(p * m);
  for (Size k = 0; k < m; ++k) {
    for (Size i = 0; i < p; ++i) {
      double s = 0.0;
      for (Size c = 0; c < a; ++c) s += R[c * p + i] * Q[c * m + k];
      B[k * p + i] = s * Sy[k] / Sx[i];
    }
  }
  detail::StoreCells(Weights, R, NumComp, P);
  detail::StoreCells(XScores, T, NumComp, N);
  detail::StoreCells(XLoadings, Pl, NumComp, P);
  detail::StoreCells(YLoadings, Q, NumComp, M);
  detail::StoreCells(YScores, U, NumComp, N);
  detail::StoreCells(Basis, V, NumComp, P);
  detail::StoreVector(XMeans, Mx);
  detail::StoreVector(YMeans, My);
  detail::StoreCells(Coeffs, B, M, P);
  return true;
}

}  // namespace NMX_math2
