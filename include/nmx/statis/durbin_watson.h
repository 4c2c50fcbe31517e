// The Durbin-Watson test of regression residuals for serial correlation.
#pragma once

#include "nmx/base/types.h"
#include "nmx/config.h"

namespace NMX_statis {

/// Σ(e_i - e_{i-1})² / Σe_i² over the residuals: 2 for fewer than three residuals, 0 when they
/// are all 0.
NMX_API double DurbinWatson(const NMX_nmxbase::TDoubleArray& Residuals);

/// The lower and upper 5 % bounds dL and dU of the Durbin-Watson statistic for n
/// observations and k regressors (the intercept not counted): tabulated for n <= 100, from
/// fitted forms beyond. False, with dL and dU untouched, unless 1 <= k <= 20, 5 <= n <= 2000
/// and n - k >= 5.
NMX_API bool DurbinWatsonCrit5pct(int n, int k, double& dL, double& dU);

}  // namespace NMX_statis
