// Outlier tests: Dean-Dixon's gap ratios and Grubbs' maximum deviation.
#pragma once

#include "nmx/base/types.h"
#include "nmx/config.h"
#include "nmx/statis/signif.h"
#include "nmx/vector/vector.h"

namespace NMX_statis {

/// The critical value of the Dean-Dixon statistic for n values at Level (the r10 ratio for
/// n = 3..7, r11 for 8..10, r21 for 11..13, r22 for 14..100); -1 for n outside 3..100.
NMX_API double DeanDixonCriticalValues(int n, TSignifLevelEx Level);

/// Dean-Dixon's test for one outlier at either end of Data (which is not changed): Q receives
/// the larger of the low and high gap ratios of the sorted values (a ratio with a zero
/// denominator counts as 0). Returns the 0-based position of the first occurrence of the
/// suspect value (the smallest or the largest) when Q exceeds the critical value, else -1.
/// Raises ENMXStatisError ("DeanDixonTest: number of data points is too low" /
/// "... too high") for fewer than 3 or more than 100 values.
NMX_API int DeanDixonTest(const NMX_nmxbase::TDoubleArray& Data, TSignifLevelEx Level, double& Q);
/// The same over the elements of a vector; the position is 1-based. A nullptr counts as no
/// values.
NMX_API int DeanDixonTest(const NMX_vector::TVector* Data, TSignifLevelEx Level, double& Q);

/// The critical value of Grubbs' statistic for n values at significance alpha:
/// ((n - 1)/√n)·√(t²/(n - 2 + t²)), t the upper alpha/(c·n) quantile of Student's t with n - 2
/// degrees of freedom (c = 2 when TwoSided). -1 for alpha outside (0, 1) or n <= 2.
NMX_API double GrubbsCriticalValues(int n, double alpha, bool TwoSided);

/// Grubbs' test for one outlier: G := max |x - mean|/s (s the sample standard deviation),
/// OutlierIx := its first position (0-based) when G exceeds the two-sided critical value at
/// alpha, else -1. Returns 0 (G = 0 for data without spread); -2 for fewer than 4 values, -1
/// for alpha outside (0, 1), with G = 0 and OutlierIx = -1.
NMX_API int GrubbsTest(const NMX_nmxbase::TDoubleArray& Data, double alpha, double& G,
                       int& OutlierIx);
/// The same over a vector; OutlierIx is 1-based (-1 when none). A nullptr counts as no values.
NMX_API int GrubbsTest(const NMX_vector::TVector* Data, double alpha, double& G, int& OutlierIx);

}  // namespace NMX_statis
