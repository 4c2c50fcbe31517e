// Upper tails of the normal, chi-square, t and F distributions, computed directly (never as
// 1 minus a probability near 1), for the p-values of the hypothesis tests.
#pragma once

namespace NMX_statis::detail {

/// P(Z > x) for a standard normal Z, to full precision down to the smallest doubles. NaN gives
/// NaN.
double NormalUpper(double x);

/// The z with P(Z > z) = q for a standard normal Z, to full precision (-z for 1 - q, so both
/// tails keep their digits). q = 0 gives +∞, q = 1 gives -∞; NaN or q outside [0, 1] give NaN.
double NormalUpperInv(double q);

/// P(χ²_df > x). 1 for x <= 0; NaN for df <= 0 or a NaN argument.
double Chi2Upper(double x, int df);

/// P(T_df > x) for Student's t. NaN for df <= 0 or a NaN argument.
double TUpper(double x, int df);

/// P(F_df1,df2 > x), df1 the numerator's degrees of freedom. 1 for x <= 0; NaN for df1 <= 0,
/// df2 <= 0 or a NaN argument.
double FUpper(double x, int df1, int df2);

}  // namespace NMX_statis::detail
