// Ranks with averaged ties, by sorting (value, position) rows of a work matrix.
#include "nmx/math2/ranks.h"

#include <cstddef>
#include <vector>

#include "math2/store.h"
#include "nmx/matrix/matrix.h"

namespace NMX_math2 {

double CalcRanks(const NMX_vector::TVector& Data, NMX_vector::TVector& Ranks) {
  const int n = Data.NrOfElem();
  // Column 1 the values, column 2 their positions, column 3 the ranks. Positions are unique, so
  // the second sort restores the original order whatever the first did with ties.
  NMX_matrix::TMatrix Work(nullptr);
  Work.Resize(3, n);
  for (int i = 1; i <= n; ++i) {
    Work.SetVal(1, i, Data.Elem(i));
    Work.SetVal(2, i, i);
  }
  Work.SortRows(1, true, 1, 1, 3, n);
  for (int i = 1; i <= n; ++i) Work.SetVal(3, i, i);

  double TieSum = 0;
  for (int First = 1; First <= n;) {
    int Last = First;
    while (Last < n && Work.Elem(1, Last + 1) == Work.Elem(1, First)) ++Last;
    if (Last > First) {
      const double t = Last - First + 1;
      const double Mean = (First + Last) / 2.0;
      for (int i = First; i <= Last; ++i) Work.SetVal(3, i, Mean);
      TieSum += t * (t * t - 1);
    }
    First = Last + 1;
  }
  Work.SortRows(2, true, 1, 1, 3, n);
  std::vector<double> R(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) R[static_cast<std::size_t>(i - 1)] = Work.Elem(3, i);
  detail::StoreVector(Ranks, R);
  return TieSum;
}

}  // namespace NMX_math2
