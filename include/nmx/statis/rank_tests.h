// Rank tests of paired samples and of blocks: Wilcoxon's signed-rank test with the quantile of
// its statistic, and Friedman's test.
#pragma once

#include "nmx/base/types.h"
#include "nmx/config.h"
#include "nmx/matrix/matrix.h"

namespace NMX_statis {

/// The lower critical value of Wilcoxon's signed-rank statistic W of n observations at level
/// alpha: for n <= 100 the parabola in ln α fitted by least squares through the exact critical
/// values at the levels 0.1, 0.05, 0.02, 0.01, 0.001 (two-sided; the first three for n = 8,
/// the first four for n = 9 and 10), evaluated at α (two-sided) or 2α (one-sided), rounded
/// (halves to even) and at least 0. The exact value at a level is the largest t >= 0 with
/// 2·P(W <= t) <= α over the 2^n equally likely sign patterns (0 when none qualifies); the
/// table is computed by that rule, in exact integers, at first use. For n > 100 the normal
/// approximation n(n + 1)/4 - z·√(n(n + 1)(2n + 1)/24) with z the upper α/2 (two-sided) or α
/// quantile. -1 unless 8 <= n <= 1000000 and 0.000499999 <= alpha <= 0.20000001, and where
/// the value passes 2^31 - 1 (n from 92,830 at one-sided 0.2).
NMX_API int WilcoxonSRQuantile(int n, double alpha, bool TwoSided);

/// Wilcoxon's signed-rank test of paired samples: the non-zero differences d = x - y (n' of
/// them) are ranked by |d| (1 for the smallest, ties averaged); RankSum = the rank sum of the
/// positive differences, MedianDiff = Q2 (the (n + 1)p rule) of the non-zero differences,
/// CritLo = WilcoxonSRQuantile(n', alpha, !OneSided) and CritHi = n'(n' + 1)/2 - CritLo: the
/// null hypothesis of a zero median difference is rejected when RankSum lies outside
/// [CritLo, CritHi]. With fewer than 8 non-zero differences no critical value exists: CritLo
/// and CritHi are -1. Returns 0; -1 when either sample has fewer than 8 values, -2 when their
/// lengths differ, -3 for alpha outside (0, 1] (later codes override earlier ones); all
/// outputs 0 then.
NMX_API int WilcoxonSignedRankTest(const NMX_nmxbase::TDoubleArray& X,
                                   const NMX_nmxbase::TDoubleArray& Y, double alpha, bool OneSided,
                                   double& MedianDiff, double& RankSum, double& CritLo,
                                   double& CritHi);

/// Friedman's test: the rows of Data are blocks, its k columns treatments. Each row is ranked
/// (ties averaged); with the column rank sums R_j, Chi2 = 12/(n·k·(k + 1))·Σ(R_j - n(k + 1)/2)²,
/// divided by 1 - T/(n·k·(k² - 1)) for the tie sum T = Σ(t³ - t) over the rows. Returns the
/// p-value P(χ²_(k-1) >= Chi2); -1 (Chi2 = 0) for fewer than 3 columns or no rows. Where every
/// row is tied throughout nothing ranks the treatments: Chi2 = 0 and the p-value is 1.
NMX_API double FriedmanTest(const NMX_matrix::TMatrix& Data, double& Chi2);

}  // namespace NMX_statis
