// The singular value decomposition of the library (Golub–Reinsch) on column-major buffers,
// behind TMatrix::Norm(ntSpectral) and the least-squares solver of the curve fitting.
#pragma once

#include <cstddef>
#include <vector>

#include "nmx/config.h"

namespace NMX_matrix::detail {

/// Golub–Reinsch: A = U · diag(W) · Vᵀ for A of M rows and N columns, column-major
/// (A[(j - 1)·M + i - 1] is row i, column j; A holds at least M·N values). A is overwritten
/// by U (M × N), V receives N × N, W the N singular values: >= 0, neither sorted nor
/// normalised; column j of U and of V belongs to W[j]. When M < N the matrix is treated as
/// padded with zero rows: at least N - M singular values are then 0 and only the columns of U
/// that belong to nonzero ones are orthonormal. The results are the bits of the textbook's
/// row-wise loops (with the scaled hypotenuse) at every instruction-set level.
///
/// A matrix whose largest magnitude lies beyond 2^±300 is scaled by a power of two first, so
/// that the shifts and norms neither overflow nor underflow; the scaling is exact, U and V are
/// those of the unscaled algorithm and W is scaled back.
///
/// Every step of each of the four phases (N each) adds 1 to ProcStat, calls MathFeedBackProc
/// and tests AbortMathProc: when it is set the result is false at once, *Aborted (if given)
/// is set, and A, V and W hold intermediate values. The result is false too when a singular
/// value needed its 30th QR sweep (NaN entries always do); the decomposition is still
/// completed and stored, and *Aborted is false. Otherwise true.
NMX_API bool SingularValueDecomposition(int M, int N, std::vector<double>& A,
                                        std::vector<double>& V, std::vector<double>& W,
                                        bool* Aborted = nullptr);

/// Householder QR of the finite M × N matrix held column-major in A (M >= N): A = Q·R with Q
/// the product of N reflections. A is overwritten by the reflection vectors (column j holds the
/// vector of reflection j, up to a power-of-two factor, in rows j..M; a zero vector stands for
/// no reflection), R receives the upper-triangular N × N factor column-major (zeros below the
/// diagonal), and each of the NB columns B[q] (M values each) is replaced by Qᵀ·B[q]. Every
/// dot product runs in ascending row order, so the results do not depend on the instruction
/// set. As for the decomposition, a matrix whose largest magnitude lies beyond 2^±300 is
/// scaled by a power of two first: R scales back exactly and Qᵀ·B keeps its bits, so the sums
/// neither overflow nor underflow while the columns of B stay within 2^±600.
NMX_API void HouseholderQR(int M, int N, std::vector<double>& A, std::vector<double>& R,
                           double* const* B, int NB);

/// S[q] += Σ X[k]·Y[q][k] over k = Lo .. Hi - 1, for q = 0 .. NY - 1: each sum continues in
/// ascending k on its own (the sums are interleaved for speed), so the bits are those of the
/// plain loops.
NMX_API void AscendingDots(const double* X, const double* const* Y, int NY, int Lo, int Hi,
                           double* S);

}  // namespace NMX_matrix::detail
