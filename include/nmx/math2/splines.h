// The penalised (smoothing) cubic spline of weighted data, in piecewise polynomial form.
#pragma once

#include <span>

#include "nmx/config.h"

namespace NMX_math2 {

/// The penalised cubic spline of the points First..Last (0-based, inclusive) of X and Y: the
/// function s minimising
///
///     Σ_i ((Y[i] - s(X[i]))/Sigma[i])² + Lambda·∫ s''(t)² dt,
///
/// which is a natural cubic spline with knots at the X[i] (Reinsch's smoothing spline, with
/// the penalty weight given instead of a bound on the residual sum). Lambda = 0 gives the
/// natural interpolating spline, Lambda = +∞ (allowed) the weighted least-squares straight
/// line. Lambda carries the units of x³ (when Sigma carries those of y); Sigma[i] is the
/// standard deviation of Y[i], so point i weighs 1/Sigma[i]².
///
/// On success, for First <= i < Last, s(t) = A[i] + B[i]·u + C[i]·u² + D[i]·u³ with
/// u = t - X[i] on [X[i], X[i + 1]]: A[i] = s(X[i]), B[i] = s'(X[i]), C[i] = s''(X[i])/2,
/// D[i] = s'''/6 on that piece. Entry Last holds A = s(X[Last]), B = s'(X[Last]), C = D = 0:
/// the straight line the spline goes on with beyond X[Last] (before X[First] it goes on as
/// A[First] + B[First]·u). Entries outside First..Last are not touched. The outputs may be
/// the same arrays as the inputs (A may be Y): every input is read before the first write.
///
/// The system for the second derivatives is symmetric, positive definite and pentadiagonal,
/// solved by its banded LDLᵀ factorisation in O(n); the differences of X and Y alone enter
/// it, so data with a large common offset keep their digits.
///
/// Returns false, and writes nothing, when Last <= First or First < 0, when an array has no
/// element Last, when Lambda is negative or NaN, or when some point of the range has an X or
/// Y that is not finite, a Sigma that is not finite and positive, or an X not greater than
/// the one before (the abscissae must increase strictly: merge equal ones first). Two points
/// give the straight line through them for every Lambda.
NMX_API bool PenalizedCubicSpline(int First, int Last, double Lambda, std::span<const double> X,
                                  std::span<const double> Y, std::span<const double> Sigma,
                                  std::span<double> A, std::span<double> B, std::span<double> C,
                                  std::span<double> D);

}  // namespace NMX_math2
