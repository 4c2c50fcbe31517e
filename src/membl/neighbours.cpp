// TMemBasedLearner: distances, the lists of nearest objects, the local models and the
// neighbour contingency table.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "nmx/base/constants.h"
#include "nmx/datatable/datatable.h"
#include "nmx/math1/moments.h"
#include "nmx/math2/regression.h"
#include "nmx/matrix/matrix.h"
#include "nmx/membl/mem_learner.h"
#include "nmx/vector/vector.h"

namespace NMX_membl {

namespace {

using NMX_nmxbase::TDoubleArray;
using Size = std::size_t;

constexpr Size kCap = static_cast<Size>(MBLMaxNeighbours);

// How the values of one independent column enter the distance: m as the table's Elem reads
// it (rounded for nominal and ordinal columns), then (m - Mu) / Sigma when standardised with
// Sigma != 0, m - Mu when standardised with Sigma == 0 (which leaves differences as they were,
// so a constant column compares unscaled), m itself when unscaled.
enum class TScale : std::uint8_t { None, Divide, Shift };

struct TIndepCol {
  int Col = 0;
  bool Categorical = false;
  TScale Scale = TScale::None;
  double Mu = 0.0;
  double Sigma = 0.0;

  double Scaled(double m) const noexcept {
    switch (Scale) {
      case TScale::Divide:
        return (m - Mu) / Sigma;
      case TScale::Shift:
        return m - Mu;
      case TScale::None:
        break;
    }
    return m;
  }
};

bool IsCategorical(NMX_datatable::TMScaleType T) noexcept {
  return T == NMX_datatable::stNominal || T == NMX_datatable::stOrdinal;
}

// The independent columns in ascending order with their scaling; Stats is read only when
// standardised.
std::vector<TIndepCol> IndepColumns(const NMX_datatable::TDataTable& D, bool Standardized,
                                    const NMX_matrix::TMatrix* Stats) {
  std::vector<TIndepCol> Cols;
  for (int c = 1; c <= D.NrOfColumns(); ++c) {
    if (D.ColAttrib(c) != mblVarIndep) continue;
    TIndepCol I;
    I.Col = c;
    I.Categorical = IsCategorical(D.MScaleType(c));
    if (Standardized) {
      I.Mu = Stats->GetVal(c, 1);
      I.Sigma = std::sqrt(Stats->GetVal(c, 2));
      I.Scale = I.Sigma != 0.0 ? TScale::Divide : TScale::Shift;
    }
    Cols.push_back(I);
  }
  return Cols;
}

// The raw values of column c (all rows), straight from the table's buffer when it is dense,
// else copied through Elem's raw source into Tmp.
std::span<const double> RawColumn(const NMX_datatable::TDataTable& D, int c,
                                  std::vector<double>& Tmp) {
  const NMX_matrix::TMatrix& M = D.NumericData();
  const int Nr = D.NrOfRows();
  if (M.Data().size() == static_cast<Size>(D.NrOfColumns()) * static_cast<Size>(Nr) &&
      M.NrOfRows() == Nr)
    return M.Column(c);
  Tmp.resize(static_cast<Size>(Nr));
  for (int r = 1; r <= Nr; ++r) Tmp[static_cast<Size>(r - 1)] = M.GetVal(c, r);
  return Tmp;
}

// Acc[i] += the term of one column for object i + 1: (s - m)² or |s - m|, s the scaled
// sensor value and m the scaled value of the object. One instantiation per combination so
// that the loop carries no branches.
template <bool Categorical, TScale Scale, bool Manhattan>
void AddColumnTerms(std::span<double> Acc, std::span<const double> Col, double s,
                    const TIndepCol& I) {
  const double Mu = I.Mu, Sigma = I.Sigma;
  double* A = Acc.data();
  const double* X = Col.data();
  const Size N = Acc.size();
  for (Size i = 0; i < N; ++i) {
    double m = X[i];
    if constexpr (Categorical) m = std::nearbyint(m);
    if constexpr (Scale == TScale::Divide) m = (m - Mu) / Sigma;
    if constexpr (Scale == TScale::Shift) m = m - Mu;
    const double Diff = s - m;
    if constexpr (Manhattan)
      A[i] += std::fabs(Diff);
    else
      A[i] += Diff * Diff;
  }
}

template <bool Categorical, TScale Scale>
void AddColumnTerms(std::span<double> Acc, std::span<const double> Col, double s,
                    const TIndepCol& I, bool Manhattan) {
  if (Manhattan)
    AddColumnTerms<Categorical, Scale, true>(Acc, Col, s, I);
  else
    AddColumnTerms<Categorical, Scale, false>(Acc, Col, s, I);
}

template <bool Categorical>
void AddColumnTerms(std::span<double> Acc, std::span<const double> Col, double s,
                    const TIndepCol& I, bool Manhattan) {
  switch (I.Scale) {
    case TScale::None:
      AddColumnTerms<Categorical, TScale::None>(Acc, Col, s, I, Manhattan);
      break;
    case TScale::Divide:
      AddColumnTerms<Categorical, TScale::Divide>(Acc, Col, s, I, Manhattan);
      break;
    case TScale::Shift:
      AddColumnTerms<Categorical, TScale::Shift>(Acc, Col, s, I, Manhattan);
      break;
  }
}

// Sums[i] := the sum over the columns (in their order) of the terms of object i + 1: the
// distance for Manhattan, its square for the Euclidean forms. The sum starts at 0 and adds the
// columns in ascending order, as the distance is defined, so every path gives the same bits.
void ColumnSums(const NMX_datatable::TDataTable& D, std::span<const TIndepCol> Cols,
                std::span<const double> ScaledSensor, bool Manhattan, std::span<double> Dist) {
  std::vector<std::vector<double>> Tmp(Cols.size());
  std::vector<std::span<const double>> Spans(Cols.size());
  for (Size m = 0; m < Cols.size(); ++m) Spans[m] = RawColumn(D, Cols[m].Col, Tmp[m]);
  // In blocks that keep the sums in the first-level cache while the columns stream past.
  constexpr Size kBlock = 1024;
  for (Size b = 0; b < Dist.size(); b += kBlock) {
    const Size Len = std::min(kBlock, Dist.size() - b);
    const std::span<double> Acc = Dist.subspan(b, Len);
    std::fill(Acc.begin(), Acc.end(), 0.0);
    for (Size m = 0; m < Cols.size(); ++m) {
      const std::span<const double> Col = Spans[m].subspan(b, Len);
      if (Cols[m].Categorical)
        AddColumnTerms<true>(Acc, Col, ScaledSensor[m], Cols[m], Manhattan);
      else
        AddColumnTerms<false>(Acc, Col, ScaledSensor[m], Cols[m], Manhattan);
    }
  }
}

// The largest sum a whose root does not exceed Limit (sqrt is correctly rounded, hence
// monotone): sqrt(a) <= Limit exactly when a <= RootBound(Limit). Lets the Euclidean scan
// reject a candidate on its sum, without the root.
double RootBound(double Limit) {
  constexpr double Inf = std::numeric_limits<double>::infinity();
  double a = Limit * Limit;
  while (a > 0.0 && !(std::sqrt(a) <= Limit)) a = std::nextafter(a, 0.0);
  while (a < Inf) {
    const double Next = std::nextafter(a, Inf);
    if (!(std::sqrt(Next) <= Limit)) break;
    a = Next;
  }
  return a;
}

// The 100-entry lists of nearest objects: distances ascending (uc_MaxDouble in unused
// entries), object numbers in step (0 in unused entries). Objects are offered in ascending
// number; each goes in front of the first entry whose distance is >= its own, the last entry
// falling off, so of equal distances the higher number stands first. This is what
// NMX_math1::SortIntoArray (ascending, duplicates allowed) and InsertIntoArray do, with a
// binary search for the place and an early exit for a distance beyond the last entry (also an
// infinite or NaN one, which never enters).
struct TNearList {
  double Dist[kCap];
  std::int32_t Obj[kCap];

  TNearList() {
    std::fill(std::begin(Dist), std::end(Dist), NMX_univconst::uc_MaxDouble);
    std::fill(std::begin(Obj), std::end(Obj), 0);
  }
  // True when the object entered the list.
  bool Consider(double d, std::int32_t Object) {
    if (!(d <= Dist[kCap - 1])) return false;
    const Size p = static_cast<Size>(std::lower_bound(Dist, Dist + kCap, d) - Dist);
    std::copy_backward(Dist + p, Dist + kCap - 1, Dist + kCap);
    std::copy_backward(Obj + p, Obj + kCap - 1, Obj + kCap);
    Dist[p] = d;
    Obj[p] = Object;
    return true;
  }
};

// The largest sum whose distance does not exceed Limit: Limit itself for Manhattan, the
// RootBound for the Euclidean forms.
double SumBound(double Limit, bool Manhattan) {
  return Manhattan ? Limit : RootBound(Limit);
}

// Acc[j] += (s - X[j])² or |s - X[j]|, X holding values already scaled.
void AddTerms(std::span<double> Acc, std::span<const double> X, double s, bool Manhattan) {
  AddColumnTerms<false>(Acc, X, s, TIndepCol{}, Manhattan);
}

constexpr Size kLeafSize = 32;

// The nearest objects of a query, found through a k-d tree over the scaled values of the
// objects: boxes split at the median of their widest column down to leaves of at most 32
// objects. A box is searched only when its lower bound, the sum of the terms from the query to
// the box's nearest face in each column (0 where the query lies inside), does not exceed the
// current bound. That lower bound is formed like the objects' sums (the same terms, added
// in column order), and every term of an object in the box is at least the box's term
// (rounding is monotone), so no object whose sum could pass is skipped. Candidates gather in
// a pool, cut back to the 100 best (and everything tying with the 100th distance) whenever it
// fills, which tightens the bound; the result is the 100 first in the order of the lists
// (distance ascending, of equal distances the higher number first), whatever the order of the
// visits. All values must be finite.
class TNeighbourTree {
 public:
  TNeighbourTree(const std::vector<double>& Obj, Size P, Size N, bool Manhattan)
      : FP(P), FN(N), FManhattan(Manhattan), FSorted(P * N), FNumber(N) {
    std::vector<std::int32_t> Perm(N);
    for (Size j = 0; j < N; ++j) Perm[j] = static_cast<std::int32_t>(j);
    Build(Obj, Perm, 0, N);
    for (Size r = 0; r < N; ++r) {
      const Size j = static_cast<Size>(Perm[r]);
      FNumber[r] = static_cast<std::int32_t>(j + 1);
      for (Size m = 0; m < P; ++m) FSorted[m * N + r] = Obj[m * N + j];
    }
    FMaxSum = SumBound(NMX_univconst::uc_MaxDouble, Manhattan);
  }

  void Nearest(std::span<const double> q, TNearList& L) const {
    FPool.clear();
    FBound = FMaxSum;
    Search(q, 0);
    // The order of the lists: distance ascending, of equal distances the higher number first.
    for (TCand& C : FPool) C.Sum = FManhattan ? C.Sum : std::sqrt(C.Sum);
    const Size Take = std::min(kCap, FPool.size());
    std::partial_sort(FPool.begin(), FPool.begin() + static_cast<std::ptrdiff_t>(Take), FPool.end(),
                      [](const TCand& a, const TCand& b) {
                        return a.Sum < b.Sum || (a.Sum == b.Sum && a.Number > b.Number);
                      });
    for (Size e = 0; e < kCap; ++e) {
      L.Dist[e] = e < Take ? FPool[e].Sum : NMX_univconst::uc_MaxDouble;
      L.Obj[e] = e < Take ? FPool[e].Number : 0;
    }
  }

 private:
  struct TCand {
    double Sum;
    std::int32_t Number;
  };
  struct TNode {
    Size Begin, End;
    Size Left = 0, Right = 0;  // children (0: a leaf; the root is node 0)
    Size Dim = 0;
    double Split = 0.0;
  };

  double Term(double Diff) const { return FManhattan ? std::fabs(Diff) : Diff * Diff; }

  // Node for the objects Perm[Begin..End-1]: its box, and below it two halves split at the
  // median of the widest column. Returns the node's index.
  Size Build(const std::vector<double>& Obj, std::vector<std::int32_t>& Perm, Size Begin,
             Size End) {
    const Size Ix = FNodes.size();
    FNodes.push_back({Begin, End});
    const Size Box = FBoxes.size();
    FBoxes.resize(Box + 2 * FP);
    Size Widest = 0;
    double Width = -1.0;
    for (Size m = 0; m < FP; ++m) {
      double Lo = Obj[m * FN + static_cast<Size>(Perm[Begin])], Hi = Lo;
      for (Size r = Begin + 1; r < End; ++r) {
        const double v = Obj[m * FN + static_cast<Size>(Perm[r])];
        Lo = std::min(Lo, v);
        Hi = std::max(Hi, v);
      }
      FBoxes[Box + 2 * m] = Lo;
      FBoxes[Box + 2 * m + 1] = Hi;
      if (Hi - Lo > Width) {
        Width = Hi - Lo;
        Widest = m;
      }
    }
    if (End - Begin <= kLeafSize || Width <= 0.0) return Ix;
    const Size Mid = Begin + (End - Begin) / 2;
    const double* Col = Obj.data() + Widest * FN;
    std::nth_element(Perm.begin() + static_cast<std::ptrdiff_t>(Begin),
                     Perm.begin() + static_cast<std::ptrdiff_t>(Mid),
                     Perm.begin() + static_cast<std::ptrdiff_t>(End),
                     [Col](std::int32_t a, std::int32_t b) {
                       return Col[static_cast<Size>(a)] < Col[static_cast<Size>(b)];
                     });
    const double Split = Col[static_cast<Size>(Perm[Mid])];
    const Size Left = Build(Obj, Perm, Begin, Mid);
    const Size Right = Build(Obj, Perm, Mid, End);
    FNodes[Ix].Left = Left;
    FNodes[Ix].Right = Right;
    FNodes[Ix].Dim = Widest;
    FNodes[Ix].Split = Split;
    return Ix;
  }

  // The lower bound of the sums of the objects in node Ix's box.
  double BoxBound(std::span<const double> q, Size Ix) const {
    const double* Box = FBoxes.data() + Ix * 2 * FP;
    double Sum = 0.0;
    for (Size m = 0; m < FP; ++m) {
      const double Lo = Box[2 * m], Hi = Box[2 * m + 1];
      if (q[m] < Lo)
        Sum += Term(q[m] - Lo);
      else if (q[m] > Hi)
        Sum += Term(q[m] - Hi);
    }
    return Sum;
  }

  void Search(std::span<const double> q, Size Ix) const {
    if (BoxBound(q, Ix) > FBound) return;
    const TNode& Nd = FNodes[Ix];
    if (Nd.Left == 0) {
      Leaf(q, Nd.Begin, Nd.End);
      return;
    }
    const bool LeftFirst = q[Nd.Dim] < Nd.Split;
    Search(q, LeftFirst ? Nd.Left : Nd.Right);
    Search(q, LeftFirst ? Nd.Right : Nd.Left);
  }

  // The sums of the objects of a leaf into the pool where they do not exceed the bound; then
  // the pool is cut back when it is full.
  void Leaf(std::span<const double> q, Size Begin, Size End) const {
    for (Size b = Begin; b < End; b += kLeafSize) {
      double Acc[kLeafSize] = {};
      const Size Len = std::min(kLeafSize, End - b);
      for (Size m = 0; m < FP; ++m)
        AddTerms(std::span<double>(Acc, Len),
                 std::span<const double>(FSorted).subspan(m * FN + b, Len), q[m], FManhattan);
      for (Size t = 0; t < Len; ++t)
        if (Acc[t] <= FBound) FPool.push_back({Acc[t], FNumber[b + t]});
    }
    if (FPool.size() >= 2 * kCap) Cut();
  }

  // Keeps the candidates whose distance does not exceed the 100th smallest: their sums are at
  // most the SumBound of that distance.
  void Cut() const {
    const auto Nth = FPool.begin() + static_cast<std::ptrdiff_t>(kCap - 1);
    std::nth_element(FPool.begin(), Nth, FPool.end(),
                     [](const TCand& a, const TCand& b) { return a.Sum < b.Sum; });
    FBound = SumBound(FManhattan ? Nth->Sum : std::sqrt(Nth->Sum), FManhattan);
    FPool.erase(std::remove_if(FPool.begin(), FPool.end(),
                               [this](const TCand& C) { return C.Sum > FBound; }),
                FPool.end());
  }

  Size FP, FN;
  bool FManhattan;
  std::vector<double> FSorted;        // column-major, objects in the order of the leaves
  std::vector<std::int32_t> FNumber;  // object number at each place of that order
  std::vector<TNode> FNodes;
  std::vector<double> FBoxes;  // per node and column: lowest, highest value
  double FMaxSum = 0.0;        // the largest sum of a distance <= uc_MaxDouble
  mutable std::vector<TCand> FPool;
  mutable double FBound = 0.0;
};

}  // namespace

void TMemBasedLearner::CalcDistanceSums(const TDoubleArray& Sensor,
                                        std::vector<double>& Sums) const {
  const NMX_datatable::TDataTable& D = *FModelData;
  const bool Standardized = FScalingMode == mblStandardized;
  const std::vector<TIndepCol> Cols =
      IndepColumns(D, Standardized, Standardized ? &Stats() : nullptr);
  std::vector<double> s(Cols.size());
  for (Size m = 0; m < Cols.size(); ++m)
    s[m] = Cols[m].Scaled(Sensor[static_cast<Size>(Cols[m].Col - 1)]);
  Sums.resize(static_cast<Size>(D.NrOfRows()));
  ColumnSums(D, Cols, s, FDistMode == mblDistManhattan, Sums);
}

int TMemBasedLearner::ApplyModel(TDoubleArray& Sensor, int ExcludeObj, int Tag) {
  const NMX_datatable::TDataTable& D = *FModelData;
  const int Nr = D.NrOfRows(), Nc = D.NrOfColumns();
  if (Sensor.size() != static_cast<Size>(Nc)) {
    std::fill(Sensor.begin(), Sensor.end(), 0.0);
    return -3;
  }
  CalcDistanceSums(Sensor, FDistBuf);
  const bool Manhattan = FDistMode == mblDistManhattan;
  const Size Excl = ExcludeObj >= 1 && ExcludeObj <= Nr ? static_cast<Size>(ExcludeObj - 1)
                                                        : static_cast<Size>(Nr);
  // The list, rejecting on the sum (see SumBound); a NaN sum passes the test and is caught.
  TNearList L;
  double Bound = SumBound(L.Dist[kCap - 1], Manhattan);
  bool HasNaN = false;
  for (Size i = 0; i < FDistBuf.size(); ++i) {
    const double a = FDistBuf[i];
    if (a > Bound || i == Excl) continue;
    if (std::isnan(a)) {
      HasNaN = true;
      continue;
    }
    if (L.Consider(Manhattan ? a : std::sqrt(a), static_cast<std::int32_t>(i + 1)))
      Bound = SumBound(L.Dist[kCap - 1], Manhattan);
  }
  const int k = FNumNearestNb;
  int Result = 0;
  // Too few objects, a k that no list can serve (the loaders store it unchecked), a NaN
  // distance, or fewer than k objects at a finite distance: object 0 would stand among the
  // first k.
  if (k < 1 || k > MBLMaxNeighbours || k >= Nr || HasNaN || L.Obj[k - 1] == 0) Result = -2;
  if (Result == 0) {
    // S, the sample standard deviation of the candidate distances (0 for fewer than three),
    // over the finite ones: an infinite distance carries no spread. Only the Gaussian
    // weights use it.
    NMX_math1::TMoments Mom;
    if (FLocModel == mblLMWgtGauss) {
      std::vector<double> Cand;
      Cand.reserve(FDistBuf.size());
      for (Size i = 0; i < FDistBuf.size(); ++i) {
        const double d = Manhattan ? FDistBuf[i] : std::sqrt(FDistBuf[i]);
        if (i != Excl && std::isfinite(d)) Cand.push_back(d);
      }
      Mom = NMX_math1::CentralMoments(std::span<const double>(Cand));
    }
    const double S = Mom.N >= 3 ? Mom.SampleStdDev() : 0.0;
    const Size K = static_cast<Size>(k);
    const Size P = static_cast<Size>(CountIndependentVars());
    std::vector<int> IndepCols;
    for (int c = 1; c <= Nc; ++c)
      if (D.ColAttrib(c) == mblVarIndep) IndepCols.push_back(c);
    std::vector<double> v(K), w(K);
    if (FLocModel == mblLMWgtGauss) {
      // w_j = exp(-(D_j² - D_1²)/S²): exp(-(D_j/S)²) up to the common factor exp(-(D_1/S)²),
      // which underflows to 0 for every neighbour once D_1/S passes about 27. Formed as
      // ((D_j - D_1)/S)·((D_j + D_1)/S) so that no square overflows; w_1 = 1, so the sum of
      // the weights is at least 1. S = 0 (fewer than three candidates or all distances
      // equal): the limit of the weights as S goes to 0, equal weights for the neighbours at
      // the smallest distance D_1 and none for the others.
      const double D1 = L.Dist[0];
      for (Size j = 0; j < K; ++j) {
        const double Dj = L.Dist[j];
        if (Dj == D1)
          w[j] = 1.0;
        else if (S > 0.0)
          w[j] = std::exp(-(((Dj - D1) / S) * (Dj / S + D1 / S)));
        else
          w[j] = 0.0;
      }
    }
    for (int c = 1; c <= Nc; ++c) {
      if (D.ColAttrib(c) != mblVarTarget) continue;
      for (Size j = 0; j < K; ++j) v[j] = D.Elem(c, L.Obj[j]);
      double Est = 0.0;
      switch (FLocModel) {
        case mblLMAverage:
        default: {
          double Sum = 0.0;
          for (Size j = 0; j < K; ++j) Sum += v[j];
          Est = Sum / static_cast<double>(k);
          break;
        }
        case mblLMWgtGauss: {
          double Sw = 0.0, Swv = 0.0;
          for (Size j = 0; j < K; ++j) {
            Sw += w[j];
            Swv += w[j] * v[j];
          }
          Est = Swv / Sw;
          break;
        }
        case mblLMMajority: {
          // The value with the most neighbours closer than the column's standard deviation;
          // of equal counts the nearest.
          const double Sigma = std::sqrt(Stats().GetVal(c, 2));
          if (Sigma != 0.0) {
            Size Best = 0;
            int BestCount = -1;
            for (Size j = 0; j < K; ++j) {
              int Count = 0;
              for (Size l = 0; l < K; ++l) Count += std::fabs(v[j] - v[l]) < Sigma;
              if (Count > BestCount) {
                BestCount = Count;
                Best = j;
              }
            }
            Est = v[Best];
          } else {
            Est = D.Elem(c, 1);
          }
          break;
        }
        case mblLMRegress: {
          // Least squares over the k neighbours: the independent columns and a constant.
          const int Pc = static_cast<int>(P) + 1;
          NMX_matrix::TMatrix X;
          X.Resize(Pc, k);
          NMX_vector::TVector y, b;
          y.Resize(k);
          b.Resize(Pc);
          for (int j = 1; j <= k; ++j) {
            const int Obj = L.Obj[static_cast<Size>(j - 1)];
            for (int m = 1; m <= static_cast<int>(P); ++m)
              X.SetVal(m, j, D.Elem(IndepCols[static_cast<Size>(m - 1)], Obj));
            X.SetVal(Pc, j, 1.0);
            y.SetVal(j, v[static_cast<Size>(j - 1)]);
          }
          bool NearSingular = false;
          if (NMX_math2::MultiLinReg(X, y, b, nullptr, NearSingular)) {
            Est = b.GetVal(Pc);
            for (int m = 1; m <= static_cast<int>(P); ++m)
              Est +=
                  b.GetVal(m) * Sensor[static_cast<Size>(IndepCols[static_cast<Size>(m - 1)] - 1)];
            if (NearSingular) Result = -1;
          } else {
            // No solution (a value that is not finite among the neighbours, or the
            // decomposition failed): the neighbours' mean.
            double Sum = 0.0;
            for (Size j = 0; j < K; ++j) Sum += v[j];
            Est = Sum / static_cast<double>(k);
            Result = -1;
          }
          break;
        }
      }
      Sensor[static_cast<Size>(c - 1)] = Est;
    }
  }
  if (Result == -2) std::fill(Sensor.begin(), Sensor.end(), 0.0);
  if (OnModelApplied) {
    const NMX_nmxbase::TIntArray NearNix(std::begin(L.Obj), std::end(L.Obj));
    const TDoubleArray NearNDist(std::begin(L.Dist), std::end(L.Dist));
    OnModelApplied(this, Tag, NearNix, NearNDist, Result);
  }
  return Result;
}

void TMemBasedLearner::CalcNNOfModelData() {
  const NMX_datatable::TDataTable& D = *FModelData;
  const int Nr = D.NrOfRows();
  const Size N = static_cast<Size>(Nr);
  FNNObjects = Nr;
  FNNList.assign(kCap * N, 0);
  FNNDist.assign(kCap * N, NMX_univconst::uc_MaxDouble);
  const bool Standardized = FScalingMode == mblStandardized;
  const bool Manhattan = FDistMode == mblDistManhattan;
  const std::vector<TIndepCol> Cols =
      IndepColumns(D, Standardized, Standardized ? &Stats() : nullptr);
  const Size P = Cols.size();
  // The scaled values of the independent columns, column-major, as the objects enter the
  // distance (Elem, so rounded for categorical columns), and the raw rows of the objects as
  // their own value vectors are read (CopyDataRowToArray: not rounded), scaled too.
  std::vector<double> Obj(P * N), Query(P * N), Tmp;
  const auto Store = [&](Size i, const TNearList& L) {
    for (Size e = 0; e < kCap; ++e) {
      FNNList[e * N + i] = L.Obj[e];
      FNNDist[e * N + i] = L.Dist[e];
    }
  };
  for (Size m = 0; m < P; ++m) {
    const std::span<const double> Col = RawColumn(D, Cols[m].Col, Tmp);
    for (Size i = 0; i < N; ++i) {
      const double Raw = Col[i];
      Obj[m * N + i] = Cols[m].Scaled(Cols[m].Categorical ? std::nearbyint(Raw) : Raw);
      Query[m * N + i] = Cols[m].Scaled(Raw);
    }
  }
  // Through a k-d tree, the objects near a query are searched first and boxes too far away
  // are skipped. The result is the same: the 100 first objects in the order (distance ascending,
  // number descending), which is the order the lists keep. Values that are not finite (NaN
  // distances, infinite sums) take the plain pass over all objects.
  const bool AllFinite =
      std::all_of(Obj.begin(), Obj.end(), [](double v) { return std::isfinite(v); }) &&
      std::all_of(Query.begin(), Query.end(), [](double v) { return std::isfinite(v); });
  if (P >= 1 && N > 2 * kLeafSize && AllFinite) {
    const TNeighbourTree Search(Obj, P, N, Manhattan);
    TNearList L;
    std::vector<double> q(P);
    for (Size i = 0; i < N; ++i) {
      for (Size m = 0; m < P; ++m) q[m] = Query[m * N + i];
      Search.Nearest(q, L);
      Store(i, L);
    }
    return;
  }
  std::vector<double> Acc(N);
  for (Size i = 0; i < N; ++i) {
    // Sums of the terms of every object, column by column (the order of the definition).
    std::fill(Acc.begin(), Acc.end(), 0.0);
    for (Size m = 0; m < P; ++m)
      AddTerms(Acc, std::span<const double>(Obj).subspan(m * N, N), Query[m * N + i], Manhattan);
    // The list, rejecting on the sum: d = sqrt(sum) (or the sum) exceeds the last entry
    // exactly when the sum exceeds Bound. A NaN sum is not rejected here and then fails the
    // list's own test.
    TNearList L;
    double Bound = SumBound(L.Dist[kCap - 1], Manhattan);
    for (Size j = 0; j < N; ++j) {
      const double a = Acc[j];
      if (a > Bound) continue;
      if (L.Consider(Manhattan ? a : std::sqrt(a), static_cast<std::int32_t>(j + 1)))
        Bound = SumBound(L.Dist[kCap - 1], Manhattan);
    }
    Store(i, L);
  }
}

int TMemBasedLearner::kNNOfModelData(int k, int obj) const noexcept {
  if (FNNObjects <= 0 || k < 1 || k > MBLMaxNeighbours || obj < 1 || obj > FNNObjects) return -1;
  return FNNList[static_cast<Size>(k - 1) * static_cast<Size>(FNNObjects) +
                 static_cast<Size>(obj - 1)];
}

double TMemBasedLearner::kNNDistOfModelData(int k, int obj) const noexcept {
  if (FNNObjects <= 0 || k < 1 || k > MBLMaxNeighbours || obj < 1 || obj > FNNObjects) return -1.0;
  return FNNDist[static_cast<Size>(k - 1) * static_cast<Size>(FNNObjects) +
                 static_cast<Size>(obj - 1)];
}

int TMemBasedLearner::CalcContingencyTable(int VarIx, int NumNb,
                                           NMX_nmxbase::TInt2DArray& ContTab) {
  const NMX_datatable::TDataTable& D = *FModelData;
  if (!IsCategorical(D.MScaleType(VarIx)) || VarIx < 1 || VarIx > D.NrOfColumns()) return -2;
  double Min = 0.0, Max = 0.0;
  D.MinMaxOfValidCells(VarIx, 0, VarIx, 0, Min, Max);
  // Rounded and compared as doubles: a column without number cells leaves the extremes at
  // +-uc_MaxReal, which no integer holds.
  const double Lo = std::nearbyint(Min), Hi = std::nearbyint(Max);
  const double Span = Hi - Lo + 1.0;
  if (!(Span >= 2.0 && Span <= 100.0)) return -3;
  if (Lo <= 0.0) return -4;
  const int Nr = D.NrOfRows();
  if (NumNb < 0 || NumNb > std::min(MBLMaxNeighbours - 1, Nr - 1)) return -5;
  CalcNNOfModelData();
  const int nc = static_cast<int>(Span);
  const int L = static_cast<int>(Lo);
  const Size Nc1 = static_cast<Size>(nc) + 1;
  ContTab.assign(Nc1, NMX_nmxbase::TIntArray(Nc1, 0));
  // Category v at index v - Lo; a cell outside Lo..Hi (no number) counts nowhere, nor does a
  // neighbour entry left empty (object 0: an object with a NaN distance to all).
  const auto Index = [&](int Object) -> int {
    const double v = D.Elem(VarIx, Object);
    return v >= Lo && v <= Hi ? static_cast<int>(v) - L : -1;
  };
  for (int i = 1; i <= NumNb; ++i)
    for (int j = 1; j <= Nr; ++j) {
      const int nb = kNNOfModelData(i + 1, j);
      if (nb < 1) continue;
      const int a = Index(j), b = Index(nb);
      if (a >= 0 && b >= 0) ++ContTab[static_cast<Size>(a)][static_cast<Size>(b)];
    }
  // Margins: the last column holds the row sums, the last row the column sums.
  const Size NcS = static_cast<Size>(nc);
  for (Size a = 0; a < NcS; ++a)
    for (Size b = 0; b < NcS; ++b) {
      ContTab[a][NcS] += ContTab[a][b];
      ContTab[NcS][b] += ContTab[a][b];
    }
  for (Size b = 0; b < NcS; ++b) ContTab[NcS][NcS] += ContTab[NcS][b];
  return 0;
}

}  // namespace NMX_membl
