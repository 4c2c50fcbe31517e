// Multiple linear regression, ridge regression and variance inflation factors: free functions
// over a design matrix (one object per row, one variable per column) solved through the
// singular value decomposition.
#pragma once

#include "nmx/base/types.h"
#include "nmx/config.h"
#include "nmx/matrix/matrix.h"
#include "nmx/vector/vector.h"

namespace NMX_math2 {

/// Least squares y ≈ X·b: X has n rows (objects) and p columns (variables); no constant is
/// added, so a caller who wants one passes a column of ones. Element m of b (1-based, b
/// resized to p) is the coefficient of column m of X.
///
/// Returns true when the problem was solved. NearSingular is set to false first, on every
/// call, and becomes true when the design has numerically dependent columns: singular values
/// below 1e-14 times the largest are dropped (the rule of detail::SVDLeastSquares), and b is
/// then the solution of minimum Euclidean norm ||b|| among all least-squares solutions.
///
/// The decomposition works on a copy of X prepared so that the answer does not depend on how
/// the columns are scaled or shifted: each column is multiplied by a power of two (exact) to
/// bring its entries near 1, and when X has a constant column (all entries equal and nonzero;
/// the first such column when there are several) the other columns and y are centred about
/// their means first. The least-squares solutions are the same; only the rounding changes:
/// columns with a large common offset (timestamps, measurements around 1e8) keep their digits,
/// where the raw matrix would look singular. The 1e-14 rule applies to the prepared matrix.
///
/// sigb may be nullptr; otherwise it is resized to p and receives the standard errors of the
/// coefficients, s·sqrt(Cjj), where C is the (pseudo-)inverse of XᵀX (for a near singular
/// design: X⁺·X⁺ᵀ, the covariance of the minimum-norm solution) and s² = SSE/(n − rank), SSE
/// the residual sum of squares and rank the number of singular values kept. With n <= rank
/// there are no residual degrees of freedom and every element is NaN: the error variance
/// cannot be estimated from an exact fit, and 0 would claim exact coefficients (R reports NaN
/// there too).
///
/// Returns false, raising nothing and leaving b and sigb untouched, when y does not have n
/// elements, when X or y hold a value that is not finite, or when the decomposition fails
/// (no convergence, or NMX_nmxbase::AbortMathProc set before or during it). n = 0 or p = 0
/// would return false too, but a TMatrix always has at least one row and one column. The
/// decomposition makes progress steps (ProcStat, MathFeedBackProc).
NMX_API bool MultiLinReg(const NMX_matrix::TMatrix& X, const NMX_vector::TVector& y,
                         NMX_vector::TVector& b, NMX_vector::TVector* sigb, bool& NearSingular);

/// Regresses column DepVar of Data on the columns listed in IndepVars (column numbers from
/// 1), over all rows of Data, with a constant term when IncludeConst. The p = IndepVars.size()
/// slopes go to b[1..p] in the order of IndepVars (b[m] belongs to column IndepVars[m - 1]),
/// the constant to b[p + 1]; b and sigb get p + 1 elements with a constant, else p. The fit
/// and sigb are those of the overload above on the design [Data columns IndepVars | ones],
/// NearSingular too; a column may be listed twice (then NearSingular is set).
///
/// RSquared = SSR/(SSR + SSE), StdErrEst = sqrt(SSE/(n − rank)), FValue = (SSR/dfm) /
/// (SSE/(n − rank)), with SSE the residual sum of squares and, as R's summary.lm defines
/// them: with a constant, SSR = Σ(ŷ − ȳ)² about the mean and dfm = rank − 1; without one,
/// SSR = Σŷ² about 0 and dfm = rank (so R² is not comparable between the two). With
/// n <= rank, StdErrEst, FValue and sigb are NaN; with dfm = 0 (the constant alone) FValue
/// is NaN; with SSR + SSE = 0 RSquared is NaN.
///
/// Returns false, raising nothing and leaving every output but NearSingular (false) as it
/// was, for a column number outside 1..Data.NrOfColumns (DepVar or any element of
/// IndepVars), for an empty IndepVars without a constant, for values that are not finite in
/// the columns used, and when the decomposition fails.
NMX_API bool MultiLinReg(const NMX_matrix::TMatrix& Data, const NMX_nmxbase::TIntArray& IndepVars,
                         int DepVar, bool IncludeConst, double& RSquared, double& StdErrEst,
                         double& FValue, NMX_vector::TVector& b, NMX_vector::TVector& sigb,
                         bool& NearSingular);

/// Ridge regression of y on X as given (no constant added, no centring or scaling): b
/// minimises ||y − X·b||² + Lambda·||b||², b = V·diag(wk/(wk² + Lambda))·Uᵀ·y from the
/// decomposition X = U·diag(w)·Vᵀ. b is resized to p = X.NrOfColumns. Lambda is measured
/// against the squared singular values: scale X (or use RidgeRegStd) before comparing
/// Lambdas across data sets. Lambda = 0 gives the least-squares solution of MultiLinReg
/// without its column preparation.
///
/// Singular values below 1e-14 times the largest count as 0 and set NearSingular (false
/// otherwise); their directions get coefficient 0, as they would for any Lambda > 0.
///
/// sigb (resized to p) holds the standard errors of the ridge estimator for fixed Lambda,
/// sigbj = s·sqrt(Σk Vjk²·wk²/(wk² + Lambda)²), the root of the diagonal of its covariance
/// s²·V·diag(w²/(w² + Lambda)²)·Vᵀ, with s² = ||y − X·b||²/(n − df) and df = Σk wk²/(wk² +
/// Lambda) the effective degrees of freedom (the trace of the hat matrix). They measure the
/// spread of b only, not its bias towards 0. NaN when n − df <= 0 (Lambda = 0, rank = n).
///
/// Returns false, raising nothing and leaving b and sigb as they were, for a Lambda that is
/// negative or not finite, a y without n = X.NrOfRows elements, values that are not finite,
/// and a failed decomposition (no convergence, AbortMathProc).
NMX_API bool RidgeReg(const NMX_matrix::TMatrix& X, const NMX_vector::TVector& y, double Lambda,
                      NMX_vector::TVector& b, NMX_vector::TVector& sigb, bool& NearSingular);

/// Standardised ridge regression with a constant: each column of X is centred and divided by
/// its sample standard deviation sj (divisor n − 1), y is centred, and RidgeReg runs on
/// those with Lambda. bStd and sigbStd (resized to p) are the standardised coefficients and
/// their standard errors; b and sigb (resized to p + 1) are the same in the units of the
/// data: bj = bStdj/sj, sigbj = sigbStdj/sj, and the constant b[p + 1] = ȳ − Σ bj·x̄j with
/// sigb[p + 1] = sqrt(s²/n + x̄ᵀ·Cov(b)·x̄) (the mean of y is uncorrelated with the slopes).
/// Here s² = RSS/(n − 1 − df): the intercept takes one degree of freedom beside the
/// effective df of the ridge part; NaN where that is <= 0.
///
/// R's MASS::lm.ridge scales by the standard deviation with divisor n instead: its fit with
/// lambda equals this one with Lambda = lambda·(n − 1)/n (the same b), and its scaled
/// coefficients are bStd·sqrt((n − 1)/n).
///
/// NearSingular is that of the standardised matrix. Returns false, raising nothing and
/// leaving every vector as it was, for fewer than 2 rows, a column without spread (it cannot
/// be standardised), and in every case where RidgeReg does.
NMX_API bool RidgeRegStd(const NMX_matrix::TMatrix& X, const NMX_vector::TVector& y, double Lambda,
                         NMX_vector::TVector& b, NMX_vector::TVector& sigb,
                         NMX_vector::TVector& bStd, NMX_vector::TVector& sigbStd,
                         bool& NearSingular);

/// The variance inflation factors of the columns of Data listed in Columns (column numbers
/// from 1), over all rows: VIFj = 1/(1 − R²j), R²j from regressing column Columns[j] on the
/// other listed columns with a constant (MultiLinReg). It is computed as (SSR + SSE)/SSE,
/// which keeps its digits where R² is close to 1. VIF gets one element per listed column
/// (VIF[j] for Columns[j]). A column that the others reproduce exactly, to 1e-14 of its own
/// spread (SSE <= 1e-28·(SSR + SSE)), is an exact linear combination of them and gets +inf;
/// so does a column without spread, and a column listed twice.
///
/// Feedback, unless empty, is called after each column with Sender nullptr and the
/// percentage of columns done (100·j/k, rounded down), so 100 at the end.
///
/// Returns false, raising nothing and leaving VIF as it was, for fewer than 2 columns, a
/// column number outside 1..Data.NrOfColumns, values that are not finite in the listed
/// columns, and a failed decomposition (no convergence, AbortMathProc).
NMX_API bool VarInflatFactor(const NMX_matrix::TMatrix& Data, const NMX_nmxbase::TIntArray& Columns,
                             NMX_nmxbase::TDoubleArray& VIF,
                             const NMX_nmxbase::TOnPercentDoneEvent& Feedback);

}  // namespace NMX_math2
