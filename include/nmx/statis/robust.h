// Robust estimators: the Theil-Sen line, the Gini coefficient and a percentile by selection.
#pragma once

#include "nmx/base/types.h"
#include "nmx/config.h"

namespace NMX_statis {

/// The Theil-Sen line through (X[i], Y[i]) for monotone X: Slope is the median of the pairwise
/// slopes (y_j - y_i)/(x_j - x_i), Intercept the median of y_i - Slope·x_i (the percentile 50
/// without interpolation, as PercentileArray takes it). SlopeLow and SlopeHigh are the 95 %
/// bounds of Sen: the slopes of rank max(Round((M - C)/2), 1) and min(Round((M + C)/2 + 1), M)
/// among the M sorted slopes, C = 1.96·√(n(n - 1)(2n + 5)/18); InterceptLow and InterceptHigh
/// the medians of y_i - SlopeLow·x_i and y_i - SlopeHigh·x_i. Pairs with equal x have no slope
/// and are left out (M counts the others). Only the needed ranks are selected, the slopes are
/// not sorted. Returns 0; -4 for fewer than 10 points (the estimate is made all the same, but
/// the bounds rest on a normal approximation that needs more); -1 for fewer than 3 values in
/// Y, -2 for lengths that differ, -3 for an X that is not monotone, -5 when all x are equal
/// (no slope): the outputs are 0 on these. A NaN among the values makes every output NaN.
NMX_API int TheilSenEstimator(const NMX_nmxbase::TDoubleArray& X,
                              const NMX_nmxbase::TDoubleArray& Y, double& Slope, double& Intercept,
                              double& SlopeLow, double& SlopeHigh, double& InterceptLow,
                              double& InterceptHigh);

/// The Gini coefficient Σᵢ Σⱼ |x_i - x_j| / (2·n·Σ x_i), computed from the sorted values as
/// Σ (2i - n - 1)·x₍ᵢ₎ / (n·Σ x_i). 0 for no data; -1 when Σ x_i <= 0 (the coefficient
/// measures the inequality of a positive total); NaN when a value is NaN.
NMX_API double GiniCoeff(const NMX_nmxbase::TDoubleArray& Data);

/// The Percentile (0..100) of Data[LowIx..HighIx] by selection, without interpolation: the
/// element of rank min(Round(Percentile·m/100), m - 1) (0-based, ascending, halves to even)
/// among the m elements, as PercentileArray takes it. Halves round to even, so the 50th
/// percentile of an odd count is not always its middle value: of (1, 4, 2) it is 4 (rank
/// Round(1.5) = 2). A copy is selected in, Data stays. Returns 0; -1 when LowIx or HighIx lies
/// outside Data, -3 when HighIx < LowIx, -2 for a Percentile outside 0..100 or NaN (later codes
/// override earlier ones); Value is 0 then.
NMX_API int PercentileOfArray(const NMX_nmxbase::TDoubleArray& Data, double Percentile, int LowIx,
                              int HighIx, double& Value);

}  // namespace NMX_statis
