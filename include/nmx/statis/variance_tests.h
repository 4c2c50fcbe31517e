// Tests of the homogeneity of variances (Bartlett, Levene) and the one-way analysis of
// variance.
#pragma once

#include "nmx/base/types.h"
#include "nmx/config.h"
#include "nmx/vector/intvector.h"
#include "nmx/vector/vector.h"

namespace NMX_statis {

/// Bartlett's test of equal variances of the groups Data[i][0 .. NumData[i] - 1]. Chi2
/// receives the statistic; the result is its p-value (upper tail of chi-square with k - 1
/// degrees of freedom). -1 when Data and NumData differ in length, -2 when a group has fewer
/// than 6 values or NumData[i] exceeds the values of Data[i], -3 for fewer than two groups
/// (Chi2 untouched then). A group without spread enters with ln s² = -9999999.
NMX_API double BartlettTest(const NMX_nmxbase::TDouble2DArray& Data,
                            const NMX_nmxbase::TIntArray& NumData, double& Chi2);

/// Levene's test of equal variances (absolute deviations from the group means) of the values
/// of Data grouped by the labels of Groups (distinct labels in order of first appearance). F
/// receives the statistic; the result is its p-value (upper tail of F with k - 1 and N - k
/// degrees of freedom). When the deviations have no spread within the groups: F = uc_MaxReal
/// and 0 if they differ between groups, else F = 0 and -3. -4 for lengths that differ (or a
/// nullptr), -1 for fewer than 2 groups, -2 for as many groups as values or more.
NMX_API double LeveneTest(const NMX_vector::TVector* Data, const NMX_vector::TIntVector* Groups,
                          double& F);

/// The one-way analysis of variance of Data grouped by Groups: the sums of squares between,
/// within and in total (from the deviations about the group and grand means, never from raw
/// power sums), their degrees of freedom k - 1, N - k and N - 1, F = (SSB/DFB)/(SSW/DFW); the
/// result is the p-value, and the codes are those of LeveneTest.
NMX_API double Anova1F(const NMX_vector::TVector* Data, const NMX_vector::TIntVector* Groups,
                       double& SSB, double& SSW, double& SST, int& DFB, int& DFW, int& DFT,
                       double& F);

}  // namespace NMX_statis
