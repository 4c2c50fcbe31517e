// Exact probability of a 2 × 2 table and Goodman-Kruskal lambda.
#pragma once

#include "nmx/base/types.h"
#include "nmx/config.h"

namespace NMX_statis {

/// The exact (hypergeometric) probability of a 2 × 2 table given its margins,
/// (t11+t21)!(t12+t22)!(t11+t12)!(t21+t22)! / (t11! t21! t12! t22! N!), from the table of
/// ln n!. Returns 0; -1 unless ContTab is 2 × 2, -3 for a negative entry, -2 for a total above
/// 1000 (checked in this order); Prob is 0 then.
NMX_API int Prob2x2Contingency(const NMX_nmxbase::TInt2DArray& ContTab, double& Prob);

/// Goodman-Kruskal lambda of a table with margins, as the data table's CreateContingencyTable
/// makes it: R × C inner counts ContTab[i][j], row totals in ContTab[i][C], column totals in
/// ContTab[R][j] and N in ContTab[R][C]. LambdaR predicts the second index from the first,
/// (Σᵢ maxⱼ nᵢⱼ - maxⱼ n·ⱼ)/(N - maxⱼ n·ⱼ), LambdaC the first from the second. Returns 0; -1
/// (both 0) when the margins or the corner do not add up, or the table is ragged or has no
/// inner cell. A lambda is NaN where one category of the predicted index holds every
/// observation (N equal to its largest margin, an empty table too): it is 0/0 there.
NMX_API int Lambda(const NMX_nmxbase::TInt2DArray& ContTab, double& LambdaR, double& LambdaC);

}  // namespace NMX_statis
