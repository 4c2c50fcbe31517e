// Eigenvalues and eigenvectors of a real symmetric matrix by cyclic Jacobi rotations, kept in
// one store for the process, and the principal components built on them.
#pragma once

#include "nmx/config.h"
#include "nmx/matrix/matrix.h"

namespace NMX_math2 {

/// The eigenvalues and eigenvectors of the symmetric matrix M (n = M.NrOfColumns) by the
/// cyclic Jacobi method, into the eigen store that GetEigenResult reads. Only the diagonal
/// and the part above it are read; the part above the diagonal is left as the rotations made
/// it (zeros, or what remained at a failure) and M fires OnChange once. The eigenvalues are
/// not sorted (CalcPrincComp sorts them).
///
/// The passes follow the classical scheme: each pass adds 1 to ProcStat and calls
/// MathFeedBackProc, sums |M[c, r]| over c > r (row by row) and ends the work when that sum
/// is 0; otherwise it sweeps the pairs p < q row by row, with the threshold 0.2·sum/n² in
/// the first three sweeps and 0 after, elements negligible beside both diagonal values set
/// to 0 from the fifth sweep on, and every pair adding 1 to ProcStat and calling
/// MathFeedBackProc. AbortMathProc is cleared first and stops the sweep at the next pair.
///
/// Returns true when the part above the diagonal vanished; false after an abort, when the
/// 100th pass has run (matrices holding NaN always get there), for n > 10000 (the store then
/// is unchanged) and for a matrix that is not square (decided here: it has no eigenvectors;
/// the store is unchanged). After a failure the store holds the state reached. Raises
/// ENMXMath2Error "CalcEigVec: not enough memory" when the store and work arrays cannot be
/// allocated, leaving the store as it was.
///
/// The store is shared by the whole process and not protected: two threads computing eigen
/// decompositions (CalcEigVec, CalcPrincComp) at once overwrite each other's results.
NMX_API bool CalcEigVec(NMX_matrix::TMatrix& M);

/// From the eigen store: iy = 0 gives eigenvalue ix, iy = 1..n component iy of eigenvector ix
/// (both 1-based). 0 when the store is empty or freed, or ix or iy lies outside.
NMX_API double GetEigenResult(int ix, int iy);

/// The order n of the last decomposition stored (0 before the first); RemoveEigenMatrix does
/// not reset it.
NMX_API int GetEigenSize();

/// Frees the eigenvalues and eigenvectors of the store (GetEigenResult reads 0 afterwards).
NMX_API void RemoveEigenMatrix();

/// Principal components of columns LowCol..HighCol, rows LowRow..HighRow of InMat: CalcCovar
/// with mode into a temporary matrix of (HighCol − LowCol + 1)² cells (sized from the bounds
/// as passed, so LowCol = HighCol = 0 over several columns gives a 1 × 1 matrix and false),
/// then CalcEigVec of it. With Normalise every eigenvalue is divided by Σ|λ| when that is not
/// 0. Then the store is sorted by selection: for i = 1..n the largest eigenvalue among
/// i..n that is positive (the first of equal ones) changes places with eigenvalue i, its
/// eigenvector with eigenvector i; non-positive eigenvalues are not moved ahead. So the
/// first component explains the most. Returns false when CalcCovar or CalcEigVec fails.
NMX_API bool CalcPrincComp(const NMX_matrix::TMatrix& InMat, int LowCol, int HighCol, int LowRow,
                           int HighRow, int Mode, bool Normalise);

/// CalcPrincComp with Normalise = true (eigenvalues as fractions of their total).
NMX_API bool CalcPrincComp(const NMX_matrix::TMatrix& InMat, int LowCol, int HighCol, int LowRow,
                           int HighRow, int Mode);

}  // namespace NMX_math2
