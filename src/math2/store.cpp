// Writing computed results into vectors and matrices with one notification.
#include "math2/store.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace NMX_math2::detail {

using NMX_matrix::TMatrix;
using NMX_vector::TVector;

namespace {

// Runs Write with Obj's OnChange detached, then reattaches it (also when Write throws).
template <class Obj, class Fn>
void Silently(Obj& O, Fn&& Write) {
  struct Restore {
    Obj& O;
    NMX_nmxbase::TNotifyEvent Handler;
    ~Restore() { O.OnChange = std::move(Handler); }
  } Guard{O, std::move(O.OnChange)};
  // After the move the handler's state is unspecified, so it is cleared explicitly to make sure
  // nothing fires during Write.
  O.OnChange = nullptr;
  Write();
}

template <class Vector, class T>
void StoreValues(Vector& Vec, const std::vector<T>& Values) {
  // Resize runs outside Silently, so any notification it raises still fires before the single
  // Changed below.
  Vec.Resize(static_cast<int>(Values.size()));
  Silently(Vec, [&] { Vec.CopyFrom(Values, 0, 0, 1); });
  Vec.Changed();
}

}  // namespace

void StoreVector(TVector& Vec, const std::vector<double>& Values) {
  StoreValues(Vec, Values);
}

void StoreVector(NMX_vector::TIntVector& Vec, const std::vector<std::int32_t>& Values) {
  StoreValues(Vec, Values);
}

void StoreRange(TVector& Vec, std::span<const double> Values, long long First, bool Notify) {
  const long long N = static_cast<long long>(Values.size());
  // Clips the range to the vector: with First = 0, five values and three elements, Lo = 1 and Hi =
  // min(4, 3) = 3, so Values[1..3] are written and Values[0] and Values[4] are dropped.
  const long long Lo = std::max(First, 1LL), Hi = std::min(First + N - 1, 0LL + Vec.NrOfElem());
  Silently(Vec, [&] {
    for (long long e = Lo; e <= Hi; ++e)
      Vec.SetVal(static_cast<int>(e), Values[static_cast<std::size_t>(e - First)]);
  });
  if (Notify) Vec.Changed();
}

void StoreCells(TMatrix& M, const std::vector<double>& Cells, int Cols, int Rows) {
  M.Resize(Cols, Rows);
  Silently(M, [&] {
    const double* X = Cells.data();
    // X walks Cells in order with columns outer, so cell [c, r] takes Cells[(c - 1)·Rows + r - 1].
    for (int c = 1; c <= Cols; ++c) {
      for (int r = 1; r <= Rows; ++r) M.SetVal(c, r, *X++);
    }
  });
  M.Changed();
}

void StoreBlock(TMatrix& M, std::span<const double> Cells, int Cols, int Rows, std::size_t Ld,
                bool AboveDiagonal) {
  Silently(M, [&] {
    for (int c = 1; c <= Cols; ++c) {
      const double* X = Cells.data() + static_cast<std::size_t>(c - 1) * Ld;
      // With AboveDiagonal, column 1 writes nothing and column 3 writes rows 1 and 2 only.
      const int Last = AboveDiagonal ? std::min(Rows, c - 1) : Rows;
      for (int r = 1; r <= Last; ++r) M.SetVal(c, r, X[r - 1]);
    }
  });
  M.Changed();
}

}  // namespace NMX_math2::detail
