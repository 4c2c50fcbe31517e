// Multivariate analysis on data with variables in columns and objects in rows: covariance,
// correlation and related matrices, the pseudo-inverse, the Mahalanobis distance, class
// scatter matrices, Fisher's quality and Gaussian kernels, and the singular value
// decomposition behind them.
#pragma once

#include "nmx/base/types.h"
#include "nmx/config.h"
#include "nmx/matrix/matrix.h"
#include "nmx/vector/intvector.h"
#include "nmx/vector/vector.h"

namespace NMX_math2 {

/// CovMat[j, i] = CovMat[i, j] := S/(nr − 1) over columns LowCol..HighCol (nc variables) and
/// rows LowRow..HighRow (nr objects) of InMat, i and j counted within the block, where S is
/// by Mode:
/// - 0: Σ xi·xj, the raw cross products;
/// - 1: Σ (xi − mi)(xj − mj), the covariance;
/// - 2: Σ (xi − mi)(xj − mj) / f with f = √(vi·vj) (1e-38 when that is 0), the correlation;
///   its diagonal is set to exactly 1;
/// - 3: the value of mode 2, squared (r²);
/// - 4: Σ (xi − xj)²;
/// - any other mode: 0 (the matrix block becomes 0).
/// mi and vi are the mean and sample variance of column i; they come from the deviations
/// (the mean refined by the mean of its deviations), so data with a large common offset keep
/// their digits. Each sum runs over the objects in row order; in modes 2 and 3 the sum of
/// products is divided by f once.
///
/// LowCol = HighCol = 0 takes all columns, LowRow = HighRow = 0 all rows. CovMat is not
/// resized; only its leading nc × nc block is written, and OnChange fires once.
/// AbortMathProc is cleared first. For Mode > 0 the means take one progress step per row;
/// then each column i of the block, unless AbortMathProc is set, adds nr to ProcStat and
/// calls MathFeedBackProc once for each j = 1..i.
///
/// Returns true; false, with CovMat unchanged, when CovMat has fewer than nc columns or rows,
/// when a bound lies outside InMat or nc < 1 or nr < 0 (reversed bounds), when nr = 1 (no
/// covariance from one object: the divisor nr − 1 is 0) and after an abort. nr = 0 (LowRow
/// = HighRow + 1) gives a block of zeros (ones on the diagonal in mode 2) and true.
NMX_API bool CalcCovar(const NMX_matrix::TMatrix& InMat, NMX_matrix::TMatrix& CovMat, int LowCol,
                       int HighCol, int LowRow, int HighRow, int Mode);

/// The Moore-Penrose pseudo-inverse of InMat (nc columns, nr rows) from its singular value
/// decomposition InMat = U·diag(w)·Vᵀ: PInv (resized to nr columns and nc rows) := V·diag(1/wj)·Uᵀ
/// over the wj with |wj| > Threshold, the others taken as 0. Threshold = 0 chooses
/// max(nc, nr)·wmax·2.22e-16 (the machine epsilon), wmax the largest singular value, the
/// rule of SciPy's pinv: singular values at the rounding level of the largest are dropped,
/// so a matrix of rank r gives the pseudo-inverse of rank r, not entries near 1e15. A zero
/// singular value is never inverted, whatever the threshold. Returns false, with PInv
/// unchanged, when the decomposition fails (no convergence, AbortMathProc).
NMX_API bool PseudoInverse(const NMX_matrix::TMatrix& InMat, NMX_matrix::TMatrix& PInv,
                           double Threshold);

/// The Mahalanobis distance of A and B, √((a − b)ᵀ·C·(a − b)) with C the inverse covariance
/// matrix, Σi (ai − bi)·Σj C[j, i]·(aj − bj). Raises NMX_vector::ENMXVectorError when the
/// vectors differ in length, C is not square, C's order is not the vectors' length, or the
/// quadratic form is negative (C not positive definite); NaN data give NaN.
NMX_API double MahalanobisDistance(const NMX_vector::TVector& A, const NMX_vector::TVector& B,
                                   const NMX_matrix::TMatrix& C);

/// Class statistics of Data (P variables, the outer index, of N objects each) classified by
/// ClassNo (N class numbers 1..K without gaps): Sizes (K elements) the class sizes,
/// Means[k][c] and Vars[k][c] (P × K) the mean and sample variance (divisor nc − 1) of
/// variable k in class c, Sb[k][l] = Σc nc·(Means[k][c] − m̄k)(Means[l][c] − m̄l) the
/// between-class and Sw[k][l] = Σ (xk − Means[k][c])(xl − Means[l][c]) over the objects (in
/// their order) the within-class scatter (P × P), m̄ the overall means (EdgeVector's column
/// means); NumClasses := K. Everything is computed from the deviations about m̄: a class mean
/// is m̄k plus the mean deviation of its objects, and Sb and Sw use those mean deviations
/// rather than differences of rounded means, so data sharing a large offset keep their
/// digits. A class of one object has variance NaN (it has no spread to estimate).
///
/// Returns 0; -1 when ClassNo has not N elements or Data is ragged, -2 for a class number
/// outside 1..N, -3 when the class numbers leave a gap (1, 1, 3). On a negative result no
/// output changes. No objects (N = 0) give K = 0: empty Sizes, P empty columns in Means and
/// Vars, and Sb and Sw P × P zeros.
NMX_API int ClassScatterMatrices(const NMX_nmxbase::TDouble2DArray& Data,
                                 const NMX_nmxbase::TIntArray& ClassNo, int& NumClasses,
                                 NMX_nmxbase::TIntArray& Sizes, NMX_nmxbase::TDouble2DArray& Means,
                                 NMX_nmxbase::TDouble2DArray& Vars, NMX_nmxbase::TDouble2DArray& Sb,
                                 NMX_nmxbase::TDouble2DArray& Sw);

/// Fisher's separation quality of two classes, (m1 − m2)²/(s1² + s2²), the denominator
/// raised to 1e-6 when it is smaller.
NMX_API double CalcFishQ(double m1, double m2, double s1, double s2);

/// The Gaussian kernel exp(−min(Σi (xi − ci)²/w², 20)) over i = 1..Centre.NrOfElem (elements
/// missing from x read 0); never below e^−20.
NMX_API double CalcGaussKernel(const NMX_vector::TVector& x, const NMX_vector::TVector& Centre,
                               double Width);

/// CalcGaussKernel with the centre taken from row Row of Centres, over its columns.
NMX_API double CalcGaussKernelMat(const NMX_vector::TVector& x, const NMX_matrix::TMatrix& Centres,
                                  int Row, double Width);

/// The singular value decomposition A = U·diag(W)·Vᵀ (A overwritten by U, V resized to n × n,
/// W to n): the module's Golub-Reinsch decomposition, with its result (false for no
/// convergence or an abort, which leaves the operands as they were).
NMX_API bool SingValDecomp(NMX_matrix::TMatrix& A, NMX_matrix::TMatrix& V, NMX_vector::TVector& W);

/// Solves A·X ≈ B from SingValDecomp's U, V and W (zero singular values contribute nothing);
/// Sigma, unless nullptr, receives the standard errors of X for unit error variance. Always
/// true.
NMX_API bool SingValEquSolve(const NMX_matrix::TMatrix& U, const NMX_matrix::TMatrix& V,
                             const NMX_vector::TVector& W, NMX_vector::TVector* Sigma,
                             NMX_vector::TVector& X, const NMX_vector::TVector& B);

/// Vertex component analysis (Nascimento and Bioucas-Dias, 2005): the NumEndmembers = p
/// objects (rows of Data, variables in columns) that are the purest in a linear mixture, the
/// vertices of the simplex the data fill. The data are projected onto the subspace of their
/// p leading right singular vectors and each object y scaled so that uᵀy = 1 (u the mean of
/// the projections; the projective form, for data with little noise), or, with Centred, onto
/// the p − 1 leading singular vectors of the mean-centred data with the constant max ||y||
/// as a p-th coordinate (the form for noisier data). Then p steps each draw a direction w of
/// independent standard normal components (NMX_math1::PolarNormalPair, so from the platform
/// generator: NMX_platform::SetRandSeed first makes a run reproducible), take
/// f = (I − E·E⁺)·w for the vertices E found so far (E starting as the last unit vector), and
/// add the object with the largest |fᵀy| (the first of equal ones). The outputs, each
/// resized:
/// - Endmembers (the columns of Data, p rows): row i is the object found in step i, as in
///   Data;
/// - Indices (p elements): the row numbers of those objects in Data (from 1);
/// - Projected (p columns, one row per object): the projected data y the search ran on.
/// On noise-free mixtures that contain each pure object, the pure objects are found.
/// Returns false, changing nothing, for p outside 1..min(rows, columns), values that are not
/// finite, an object with uᵀy = 0 in the projective form, or a failed decomposition.
NMX_API bool VertexCompAnalysis(const NMX_matrix::TMatrix& Data, int NumEndmembers, bool Centred,
                                NMX_matrix::TMatrix& Endmembers, NMX_vector::TIntVector& Indices,
                                NMX_matrix::TMatrix& Projected);

/// Partial least squares regression of Y (m responses in columns) on X (p variables in
/// columns), both with the same n objects in rows, by de Jong's SIMPLS algorithm with
/// NumComp = a components. The columns are centred (with Scale also divided by their sample
/// standard deviations, divisor n − 1) into X0 and Y0; then, starting from S = X0ᵀ·Y0, each
/// component takes the dominant right singular vector q of S (1 for one response),
/// r = S·q, t = X0·r, and scales r and t so that ||t|| = 1; then p = X0ᵀ·t, q = Y0ᵀ·t,
/// u = Y0·q, v = p made orthonormal to the earlier v, u made orthogonal to the earlier t,
/// and S is deflated to S − v·(vᵀ·S). The outputs, each resized:
/// - Weights (a columns, p rows): the r, so that XScores = X0·Weights;
/// - XScores (a × n): the t, orthonormal;
/// - XLoadings (a × p): the p;
/// - YLoadings (a × m): the q;
/// - YScores (a × n): the u;
/// - Basis (a × p): the v, an orthonormal basis of the X loadings;
/// - XMeans (p) and YMeans (m): the column means;
/// - Coeffs (m columns, p rows): the regression coefficients in the units of the data, so
///   that the prediction for an object x is YMeans + (x − XMeans)·Coeffs (for one response
///   the coefficients of scikit-learn's PLSRegression with the same scale setting).
/// Returns false, changing nothing, when Y has not n rows, n < 2, a is outside 1..min(p,
/// n − 1), a value is not finite, with Scale a column has no spread, a component vanishes
/// (a exceeds the rank of X0) or a singular value decomposition fails.
NMX_API bool SimPLS(const NMX_matrix::TMatrix& X, const NMX_matrix::TMatrix& Y, int NumComp,
                    bool Scale, NMX_matrix::TMatrix& Weights, NMX_matrix::TMatrix& XScores,
                    NMX_matrix::TMatrix& XLoadings, NMX_matrix::TMatrix& YLoadings,
                    NMX_matrix::TMatrix& YScores, NMX_matrix::TMatrix& Basis,
                    NMX_vector::TVector& XMeans, NMX_vector::TVector& YMeans,
                    NMX_matrix::TMatrix& Coeffs);

}  // namespace NMX_math2
