// Agglomerative clustering: Lance-Williams updates with a cached nearest row per row, so that
// each merge costs O(n) rather than a scan of all pairs, with the same merge order.
#include "nmx/math2/agglomerative.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "math2/store.h"
#include "nmx/base/progress.h"

namespace NMX_math2 {

using NMX_matrix::TIntMatrix;
using NMX_matrix::TMatrix;
using NMX_vector::TVector;
using Size = std::size_t;

namespace {

constexpr double kNone = std::numeric_limits<double>::max();  // the scan's start: uc_MaxReal

// The distance matrix (row-major, n × n) and the active rows in ascending order, with each
// active row a's nearest later active row: the first b > a with the smallest D[a][b] below
// kNone, or none.
class TPairs {
 public:
  TPairs(std::vector<double> D, Size n) : FD(std::move(D)), FN(n), FAlive(n), FNear(n), FNearD(n) {
    for (Size a = 0; a < n; ++a) FAlive[a] = a;
    for (Size a = 0; a < n; ++a) Refresh(a, a + 1);
  }
  double& At(Size a, Size b) { return FD[a * FN + b]; }
  const std::vector<Size>& Alive() const { return FAlive; }

  // The closest pair, the first in the order (a, b) ascending on ties, as a scan of all pairs
  // finds it; when no distance lies below kNone, the first two active rows.
  std::pair<Size, Size> Closest() const {
    double Best = kNone;
    Size A = FN, B = FN;
    for (const Size a : FAlive) {
      if (FNear[a] < FN && FNearD[a] < Best) {
        Best = FNearD[a];
        A = a;
        B = FNear[a];
      }
    }
    if (A < FN) return {A, B};
    return {FAlive[0], FAlive[1]};
  }

  // Row a leaves; row b's distances have changed.
  void Merged(Size a, Size b) {
    FAlive.erase(std::lower_bound(FAlive.begin(), FAlive.end(), a));
    const auto AfterB = std::upper_bound(FAlive.begin(), FAlive.end(), b);
    Refresh(b, static_cast<Size>(AfterB - FAlive.begin()));
    for (Size k = 0; k < FAlive.size() && FAlive[k] < b; ++k) {
      const Size i = FAlive[k];
      if (FNear[i] == a || FNear[i] == b) {
        Refresh(i, k + 1);
      } else if (const double d = FD[i * FN + b]; d < kNone && (FNear[i] >= FN || d < FNearD[i] ||
                                                                (d == FNearD[i] && b < FNear[i]))) {
        FNear[i] = b;
        FNearD[i] = d;
      }
    }
  }

 private:
  // Row a's nearest among the active rows from position From of the list on (all after a).
  void Refresh(Size a, Size From) {
    double Best = kNone;
    Size B = FN;
    const double* const Row = FD.data() + a * FN;
    for (Size k = From; k < FAlive.size(); ++k) {
      const Size b = FAlive[k];
      if (Row[b] < Best) {
        Best = Row[b];
        B = b;
      }
    }
    FNear[a] = B;
    FNearD[a] = Best;
  }

  std::vector<double> FD;
  Size FN;
  std::vector<Size> FAlive;
  std::vector<Size> FNear;
  std::vector<double> FNearD;
};

double Updated(TClusterMethod Method, double Dai, double Dbi, double Dab, double na, double nb,
               double ni, double F) {
  switch (Method) {
    case cmSingleLink:
      return std::min(Dai, Dbi);
    case cmCompleteLink:
      return std::max(Dai, Dbi);
    case cmWard:
      return (Dai * (na + ni) + Dbi * (nb + ni) - Dab * ni) / (na + nb + ni);
    case cmAvgLink:
      return (Dai + Dbi) / 2;
    case cmFlexLink:
      return (Dai + Dbi) * F + Dab * (1 - 2 * F);
    case cmUpgma:
      return Dai * na / (na + nb) + Dbi * nb / (na + nb);
  }
  return 0;
}

}  // namespace

int AgglomClustering(NMX_platform::TObject* Sender, TMatrix& DataMat,
                     NMX_nmxbase::TDistMode DistMode, TClusterMethod Method, double FlexParam,
                     TIntMatrix& Dendrogram, TVector& XPos, TVector& Distances,
                     const TAgglomFeedback& Feedback,
                     const NMX_matrix::TOnCalcDistanceEvent& OnCalcDist) {
  if (Feedback) Feedback(Sender, NMX_nmxbase::ProcStat, 0);
  const double F = std::clamp(FlexParam, 0.5, 1.0);
  const int n = DataMat.NrOfRows();
  const Size nz = static_cast<Size>(n);
  if (n < 2) {
    detail::StoreVector(XPos, {1.0});
    return 0;
  }

  std::vector<double> D(nz * nz);
  {
    TMatrix DMat(nullptr);
    DMat.Resize(n, n);
    // DataMat lends its distance handler slot to OnCalcDist, and gets its own back even when
    // the handler throws.
    struct TLend {
      TMatrix& M;
      NMX_matrix::TOnCalcDistanceEvent Own;
      ~TLend() { M.OnCalcDistance = std::move(Own); }
    } Lend{DataMat, std::move(DataMat.OnCalcDistance)};
    DataMat.OnCalcDistance = OnCalcDist;
    DataMat.CalcDistMat(DistMode, &DMat);
    // At(a, b) is the matrix's cell [a, b], column a: the columns are the rows of D.
    for (Size c = 0; c < nz; ++c) {
      const auto Col = DMat.Column(static_cast<int>(c + 1));
      std::copy(Col.begin(), Col.end(), D.begin() + static_cast<std::ptrdiff_t>(c * nz));
    }
  }

  if (Distances.NrOfElem() != n - 1) Distances.Resize(n - 1);
  if (XPos.NrOfElem() != 2 * n - 1) XPos.Resize(2 * n - 1);
  if (Dendrogram.NrOfColumns() != 3 || Dendrogram.NrOfRows() != n - 1) Dendrogram.Resize(3, n - 1);

  TPairs P(std::move(D), nz);
  std::vector<double> Sizes(nz, 1.0);
  std::vector<std::int32_t> Id(nz), Merge(3 * (nz - 1));
  for (Size i = 0; i < nz; ++i) Id[i] = static_cast<std::int32_t>(i + 1);
  std::vector<double> Height(nz - 1);
  NMX_nmxbase::AbortMathProc = false;
  for (Size s = 1; s < nz; ++s) {
    if (NMX_nmxbase::AbortMathProc) break;
    NMX_nmxbase::StepProgress();
    if (Feedback) Feedback(Sender, NMX_nmxbase::ProcStat, static_cast<double>(s) / n * 100);
    const auto [a, b] = P.Closest();
    const double Dab = P.At(a, b);
    // Row b first (contiguous), then its mirror in column b.
    for (const Size i : P.Alive()) {
      if (i == a || i == b) continue;
      P.At(b, i) = Updated(Method, P.At(a, i), P.At(b, i), Dab, Sizes[a], Sizes[b], Sizes[i], F);
    }
    for (const Size i : P.Alive())
      if (i != a && i != b) P.At(i, b) = P.At(b, i);
    Merge[3 * (s - 1)] = Id[a];
    Merge[3 * (s - 1) + 1] = Id[b];
    Merge[3 * (s - 1) + 2] = static_cast<std::int32_t>(nz + s);
    Height[s - 1] = Dab;
    Id[b] = static_cast<std::int32_t>(nz + s);
    Sizes[b] += Sizes[a];
    P.Merged(a, b);
  }
  if (NMX_nmxbase::AbortMathProc) {
    detail::StoreVector(XPos, std::vector<double>(2 * nz - 1, 0.0));
    detail::StoreVector(Distances, std::vector<double>(nz - 1, 0.0));
    Dendrogram.Fill(0);
    return -1;
  }

  // The leaf order: from the last merge down, each cluster replaced by its second part and
  // then its first.
  std::vector<std::int32_t> Order{Merge[3 * (nz - 2)], Merge[3 * (nz - 2) + 1]};
  for (Size k = 0; k < Order.size();) {
    const std::int32_t c = Order[k];
    if (c <= n) {
      ++k;
      continue;
    }
    const Size m = static_cast<Size>(c - n - 1);
    Order[k] = Merge[3 * m + 1];
    Order.insert(Order.begin() + static_cast<std::ptrdiff_t>(k + 1), Merge[3 * m]);
  }
  std::vector<double> X(2 * nz - 1);
  for (Size k = 0; k < nz; ++k) X[static_cast<Size>(Order[k] - 1)] = static_cast<double>(k + 1);
  for (Size s = 0; s + 1 < nz; ++s)
    X[nz + s] =
        (X[static_cast<Size>(Merge[3 * s] - 1)] + X[static_cast<Size>(Merge[3 * s + 1] - 1)]) / 2;

  detail::StoreVector(XPos, X);
  detail::StoreVector(Distances, Height);
  for (int s = 1; s < n; ++s)
    for (int c = 1; c <= 3; ++c)
      Dendrogram.SetVal(c, s, Merge[static_cast<Size>(3 * (s - 1) + c - 1)]);
  return 0;
}

}  // namespace NMX_math2
