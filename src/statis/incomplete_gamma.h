// The regularised incomplete gamma function with both of its tails, private to the library.
#pragma once

namespace NMX_statis::detail {

/// P(a, x) and Q(a, x) = 1 - P(a, x).
struct TGammaPQ {
  double P;
  double Q;
};

/// P(a, x) as IncompleteGamma(x, a) computes it, with the complement taken where it does not
/// cancel: from the series Q = 1 - P, from the continued fraction Q itself (P = 1 - Q there),
/// so a tail far below 1e-16 keeps its digits. Out of the domain (x <= 0 or a <= 0) P = 0 and
/// Q = 1; NaN arguments give NaN for both.
TGammaPQ IncompleteGammaPQ(double x, double a);

}  // namespace NMX_statis::detail
