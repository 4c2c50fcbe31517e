// The singular value decomposition and the least-squares solver built on it, shared by the
// curve fitting and the multivariate analysis of this module.
#pragma once

#include <vector>

#include "nmx/config.h"
#include "nmx/matrix/matrix.h"
#include "nmx/vector/vector.h"

namespace NMX_math2::detail {

/// Factors A (m rows, n columns; cell [c, r] is row r, column c) as A = U · diag(W) · Vᵀ by
/// Householder bidiagonalisation and implicit-shift QR sweeps (Golub and Reinsch). On return A
/// holds U (m × n), V is resized to n × n and W to n elements. The singular values are >= 0
/// but not sorted; column j of U and of V belongs to W[j]. When m < n the matrix is treated as
/// padded with zero rows: at least n - m singular values are then 0 and only the columns of U
/// that belong to nonzero ones are orthonormal.
///
/// Each step of the four phases (n each) adds 1 to ProcStat and calls MathFeedBackProc; when
/// AbortMathProc is then set the result is false at once and A, V and W are left as they were.
/// The result is false too when a singular value needed its 30th QR sweep (NaN entries always
/// do); the decomposition is still completed and stored. Otherwise true. A, V and W fire
/// OnChange once after their cells were written (beside the events of the resizes).
///
/// Matrices whose largest entry lies beyond 2^±300 are scaled by a power of two first, so
/// the shifts and norms neither overflow nor underflow; the scaling is exact, U and V are
/// those of the unscaled algorithm and W is scaled back.
NMX_API bool SVDecomp(NMX_matrix::TMatrix& A, NMX_matrix::TMatrix& V, NMX_vector::TVector& W);

/// Solves A·X ≈ B from the decomposition of A (U m × n, V n × n, W n elements as SVDecomp
/// leaves them): aj = (Σi Uij·Bi) / Wj for Wj != 0, else 0, and Xj = Σk Vjk·ak. X is resized
/// to n. Sigma, when given, is resized to n and receives the standard errors of the
/// coefficients for unit error variance, Sigmaj = sqrt(Σk Vjk² / Wk²) over the Wk != 0.
/// The sizes are taken from U; elements missing from B, V or W read as 0. Always true.
NMX_API bool SVBackSubst(const NMX_matrix::TMatrix& U, const NMX_matrix::TMatrix& V,
                         const NMX_vector::TVector& W, NMX_vector::TVector* Sigma,
                         NMX_vector::TVector& X, const NMX_vector::TVector& B);

/// The least-squares solution X of A·X ≈ B (A m × n; B read over m elements) of minimum norm:
/// A is overwritten by U of SVDecomp, whose failure (no convergence, abort) makes the result
/// false with X and Sigma untouched. Singular values below 1e-14 times the largest are set
/// to 0, which sets NearSingular; so does a matrix of zeros, whose solution is X = 0. Then
/// SVBackSubst gives X and Sigma (may be nullptr), and the result is true.
NMX_API bool SVDLeastSquares(NMX_matrix::TMatrix& A, const NMX_vector::TVector& B,
                             NMX_vector::TVector& X, bool& NearSingular,
                             NMX_vector::TVector* Sigma);

}  // namespace NMX_math2::detail
