// Ranks with averaged ties, through the library's one ranking kernel.
#include "nmx/math2/ranks.h"

#include <cstddef>
#include <vector>

#include "math1/ranks.h"
#include "math2/store.h"

namespace NMX_math2 {

double CalcRanks(const NMX_vector::TVector& Data, NMX_vector::TVector& Ranks) {
  std::vector<double> R(Data.Data().size());
  const double TieSum = NMX_math1::detail::AverageRanks(Data.Data(), R);
  detail::StoreVector(Ranks, R);
  return TieSum;
}

}  // namespace NMX_math2
