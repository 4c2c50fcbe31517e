// The TMatrix/TVector layer over the library's singular value decomposition
// (NMX_matrix::detail::SingularValueDecomposition), and the back substitution and the
// least-squares solver built on it.
#include "math2/svd.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "math2/store.h"
#include "matrix/svd.h"
#include "nmx/base/types.h"

namespace NMX_math2::detail {
using NMX_matrix::TMatrix;
using NMX_vector::TVector;

bool SVDecomp(TMatrix& A, TMatrix& V, TVector& W) {
  // The kernel works on a copy, so that an abort leaves A as it was.
  const int M = A.NrOfRows(), N = A.NrOfColumns();
  std::vector<double> U(A.Data().begin(), A.Data().end()), VC, WV;
  bool Aborted = false;
  const bool Converged = NMX_matrix::detail::SingularValueDecomposition(M, N, U, VC, WV, &Aborted);
  if (Aborted) return false;
  StoreCells(A, U, N, M);
  StoreCells(V, VC, N, N);
  StoreVector(W, WV);
  return Converged;
}

bool SVBackSubst(const TMatrix& U, const TMatrix& V, const TVector& W, TVector* Sigma, TVector& X,
                 const TVector& B) {
  const int M = U.NrOfRows(), N = U.NrOfColumns();
  const auto Nz = static_cast<std::size_t>(N);
  // Copies first: X or Sigma may be one of the operands.
  std::vector<double> b(static_cast<std::size_t>(M), 0.0), w(Nz, 0.0), v(Nz * Nz, 0.0);
  const auto BD = B.Data();
  std::copy_n(BD.begin(), std::min(BD.size(), b.size()), b.begin());
  const auto WD = W.Data();
  std::copy_n(WD.begin(), std::min(WD.size(), w.size()), w.begin());
  // v[(k - 1)·N + j - 1] = Vjk, row j and column k.
  for (int k = 1; k <= std::min(N, V.NrOfColumns()); ++k) {
    const auto Src = V.Column(k);
    std::copy_n(Src.begin(), std::min(Src.size(), Nz),
                v.begin() + static_cast<std::ptrdiff_t>(k - 1) * N);
  }

  // aj = (Σi Uij·Bi) / wj over the columns with wj != 0, their sums interleaved.
  std::vector<const double*> Cols;
  std::vector<int> Which;
  for (int j = 1; j <= N; ++j) {
    if (w[static_cast<std::size_t>(j - 1)] != 0.0) {
      Cols.push_back(U.Column(j).data());
      Which.push_back(j - 1);
    }
  }
  std::vector<double> Sums(Cols.size()), Tmp(Nz, 0.0);
  NMX_matrix::detail::AscendingDots(b.data(), Cols.data(), static_cast<int>(Cols.size()), 0, M,
                                    Sums.data());
  for (std::size_t q = 0; q < Cols.size(); ++q) {
    const auto j = static_cast<std::size_t>(Which[q]);
    Tmp[j] = Sums[q] / w[j];
  }
  std::vector<double> XV(Nz, 0.0);
  for (std::size_t j = 0; j < Nz; ++j) {
    double s = 0.0;
    for (std::size_t k = 0; k < Nz; ++k) s += v[k * Nz + j] * Tmp[k];
    XV[j] = s;
  }

  std::vector<double> SV;
  if (Sigma != nullptr) {
    // Sigmaj² = Σk Vjk²·tk with tk = 1/wk², as long as every 1/wk² is a normal number. For
    // singular values beyond 2^±500 the squares would overflow or underflow: then the terms
    // Vjk/wk are summed in squares scaled by their largest.
    bool Plain = true;
    for (const double x : w) {
      if (x != 0.0 && !(std::fabs(x) >= 0x1p-500 && std::fabs(x) <= 0x1p500)) Plain = false;
    }
    std::vector<double> t(Nz, 0.0);
    for (std::size_t k = 0; k < Nz; ++k) {
      if (w[k] != 0.0) t[k] = Plain ? 1.0 / (w[k] * w[k]) : 1.0 / w[k];
    }
    SV.assign(Nz, 0.0);
    for (std::size_t j = 0; j < Nz; ++j) {
      if (Plain) {
        double s = 0.0;
        for (std::size_t k = 0; k < Nz; ++k) s += v[k * Nz + j] * v[k * Nz + j] * t[k];
        SV[j] = std::sqrt(s);
      } else {
        double Big = 0.0;
        for (std::size_t k = 0; k < Nz; ++k) Big = std::max(Big, std::fabs(v[k * Nz + j] * t[k]));
        double s = 0.0;
        if (Big > 0.0 && std::isfinite(Big)) {
          for (std::size_t k = 0; k < Nz; ++k) {
            const double q = (v[k * Nz + j] * t[k]) / Big;
            s += q * q;
          }
          SV[j] = Big * std::sqrt(s);
        } else {
          SV[j] = Big;
        }
      }
    }
  }
  StoreVector(X, XV);
  if (Sigma != nullptr) StoreVector(*Sigma, SV);
  return true;
}

bool SVDLeastSquares(TMatrix& A, const TVector& B, TVector& X, bool& NearSingular, TVector* Sigma) {
  NearSingular = false;
  TMatrix V;
  TVector W;
  if (!SVDecomp(A, V, W)) return false;
  const auto WD = W.Data();
  double WMax = 0.0;
  for (const double x : WD) WMax = std::max(WMax, x);
  // A matrix of zeros has no direction to fit along: its solution is 0, and it is singular.
  if (WMax == 0.0) NearSingular = true;
  const double Thresh = 1e-14 * WMax;
  std::vector<double> WV(WD.begin(), WD.end());
  for (double& x : WV) {
    if (x < Thresh) {
      x = 0.0;
      NearSingular = true;
    }
  }
  StoreVector(W, WV);
  return SVBackSubst(A, V, W, Sigma, X, B);
}

}  // namespace NMX_math2::detail
