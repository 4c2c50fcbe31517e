// The edge profile shared by the matrices: one statistic per row (or column) over the listed
// columns (or rows).
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "nmx/base/constants.h"
#include "nmx/base/types.h"
#include "nmx/math1/moments.h"
#include "nmx/vector/vector.h"

namespace NMX_matrix::detail {

/// Dest (resized) := for each row (orRowwise) or column (orColwise) of an NCol × NRow matrix
/// the statistic EdgeOp of the cells Cell(c, r) in the lines listed in EdgeIx, indices counted
/// from IndexBase (empty: all). eoMin and eoMax start from ±the largest double, eoMean divides
/// the sum by the number of lines of the matrix, eoStdDev is the sample standard deviation from
/// deviations (0 for fewer than three values). A listed index outside is skipped and makes the
/// result -2, else 0; other EdgeOp values leave the elements 0.
template <class CellAt>
int EdgeProfile(NMX_nmxbase::TOrientation Orient, NMX_nmxbase::TEdgeOp EdgeOp,
                const NMX_nmxbase::TIntArray& EdgeIx, int IndexBase, int NCol, int NRow,
                CellAt&& Cell, NMX_vector::TVector* Dest) {
  const bool Rowwise = Orient == NMX_nmxbase::orRowwise;
  // Rowwise: one element per row over the listed columns; colwise the other way round.
  const int Elements = Rowwise ? NRow : NCol;
  const int Across = Rowwise ? NCol : NRow;
  std::vector<int> Listed;  // 1-based
  int Status = 0;
  if (EdgeIx.empty()) {
    for (int K = 1; K <= Across; ++K) Listed.push_back(K);
  } else {
    for (const int K : EdgeIx) {
      const long long Line = static_cast<long long>(K) - IndexBase + 1;
      if (Line >= 1 && Line <= Across) {
        Listed.push_back(static_cast<int>(Line));
      } else {
        Status = -2;
      }
    }
  }
  Dest->Resize(Elements);
  std::vector<double> Values(Listed.size());
  for (int E = 1; E <= Elements; ++E) {
    for (std::size_t K = 0; K < Listed.size(); ++K) {
      Values[K] = static_cast<double>(Rowwise ? Cell(Listed[K], E) : Cell(E, Listed[K]));
    }
    double X = 0.0;
    switch (EdgeOp) {
      case NMX_nmxbase::eoMin:
        X = NMX_univconst::uc_MaxDouble;
        for (const double V : Values) X = V < X ? V : X;
        break;
      case NMX_nmxbase::eoMax:
        X = -NMX_univconst::uc_MaxDouble;
        for (const double V : Values) X = V > X ? V : X;
        break;
      case NMX_nmxbase::eoSum:
      case NMX_nmxbase::eoMean:
        for (const double V : Values) X += V;
        if (EdgeOp == NMX_nmxbase::eoMean) X /= Across;
        break;
      case NMX_nmxbase::eoStdDev:
        // From the deviations about the mean, not from raw power sums.
        if (Values.size() >= 3) X = std::max(0.0, NMX_math1::CentralMoments(Values).SampleStdDev());
        break;
    }
    Dest->SetVal(E, X);
  }
  return Status;
}

}  // namespace NMX_matrix::detail
