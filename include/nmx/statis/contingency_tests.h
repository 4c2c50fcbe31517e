// Tests of contingency tables: chi-square (with and without Yates' correction), Fisher's exact
// test, the median test of two samples, and the adjusted Rand index.
//
// A table with margins, as NMX_datatable::TDataTable::CreateContingencyTable makes it, holds the
// counts in T[i][j] for the inner cells, the sum of row i in its last entry, the sums over i
// in the last first-index row and the total in the corner.
#pragma once

#include "nmx/base/types.h"
#include "nmx/config.h"

namespace NMX_statis {

/// Pearson's chi-square test of independence of a table with margins: Chi2 = Σ (O - E)²/E
/// over the inner cells, E = row sum · column sum / total (cells with E <= 0 are left out), df
/// = (inner rows - 1)(inner columns - 1), Prob the upper tail of chi-square. Returns 0; -1,
/// with Chi2 = Prob = 0, when the table with margins has fewer than 3 entries in an index.
NMX_API int Chi2OfContTab(const NMX_nmxbase::TInt2DArray& ContTab, double& Chi2, double& Prob);

/// The same with Yates' continuity correction for a 2 × 2 table with margins (3 × 3 in all):
/// Chi2 = N (|ad - bc| - N/2)² / (product of the four margins), df 1. Returns 0; -1 (Chi2 =
/// Prob = 0) unless 3 × 3; -2 when a margin is 0, with Prob 0 and Chi2 the numerator.
NMX_API int Chi2OfContTabYates(const NMX_nmxbase::TInt2DArray& ContTab, double& Chi2, double& Prob);

/// Fisher's exact test of a 2 × 2 table without margins: PLower and PUpper are the
/// probabilities of the tables with the same margins at or below and at or above the
/// observed one (along the cell of the smallest margin), PTwoTailed the sum over the tables
/// no more probable than the observed one. Probabilities that differ from the observed by
/// less than 1e-7 relative count as equal to it, so that tables of equal probability are not
/// lost to rounding. Returns 0; -1 unless 2 × 2, -3 for a negative entry, -2 for a total above
/// 1000; all outputs 0 then.
NMX_API int FisherExactTest(const NMX_nmxbase::TInt2DArray& ContTab, double& PLower, double& PUpper,
                            double& PTwoTailed);

/// The median test of two samples: the values above the common median against those at or
/// below it, by sample, in a 2 × 2 table; Chi2 and Prob of Chi2OfContTab, Chi2Yates and
/// ProbYates of Chi2OfContTabYates, ProbFisher the two-tailed probability of FisherExactTest
/// (-1 when that test cannot be made, more than 1000 values). Returns 0; -1 for an empty
/// sample (Chi2 = Prob = 0); -2 when Yates' test fails (a margin of 0; Chi2Yates = ProbYates
/// = 0).
NMX_API int MedianTest(const NMX_nmxbase::TDoubleArray& X, const NMX_nmxbase::TDoubleArray& Y,
                       double& Chi2, double& Prob, double& Chi2Yates, double& ProbYates,
                       double& ProbFisher);

/// The adjusted Rand index of two partitions given as a table with margins: (A - E) /
/// ((B1 + B2)/2 - E), A the pairs together in both, B1 and B2 the pairs together in each, E =
/// B1·B2 / C(N, 2). Partitions that leave nothing to adjust (both one group, or both all
/// singletons, where the quotient is 0/0) agree perfectly: 1, as does a table of fewer than
/// two objects. NaN for a table that is not rectangular or smaller than 2 × 2 (the index may
/// be negative, so no negative code can tell an error).
NMX_API double AdjustedRandIx(const NMX_nmxbase::TInt2DArray& ContTab);

}  // namespace NMX_statis
