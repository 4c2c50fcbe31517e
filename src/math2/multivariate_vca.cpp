// Vertex component analysis (Nascimento and Bioucas-Dias, 2005): the purest objects of a
// linear mixture, found as the extreme points of the data projected onto a simplex.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "math2/store.h"
#include "math2/svd.h"
#include "nmx/math1/moments.h"
#include "nmx/math1/random.h"
#include "nmx/math2/multivariate.h"

namespace NMX_math2 {

using NMX_matrix::TMatrix;
using NMX_vector::TIntVector;
using NMX_vector::TVector;

bool VertexCompAnalysis(const TMatrix& Data, int NumEndmembers, bool Centred, TMatrix& Endmembers,
                        TIntVector& Indices, TMatrix& Projected) {
  using Size = std::size_t;
  const int N = Data.NrOfRows(), L = Data.NrOfColumns(), P = NumEndmembers;
  if (P < 1 || P > L || P > N) return false;
  for (const double x : Data.Data()) {
    if (!std::isfinite(x)) return false;
  }
  const auto n = static_cast<Size>(N), l = static_cast<Size>(L), p = static_cast<Size>(P);
  // The subspace: the leading right singular vectors of the data (centred for the PCA form).
  std::vector<double> Cells(Data.Data().begin(), Data.Data().end()), Mean(l, 0.0);
  if (Centred) {
    for (Size j = 0; j < l; ++j) {
      double* Col = &Cells[j * n];
      Mean[j] =
          NMX_math1::CentralMoments(std::span<const double>(Col, n)).Sum / static_cast<double>(n);
      for (Size o = 0; o < n; ++o) Col[o] -= Mean[j];
    }
  }
  TMatrix A, V;
  TVector W;
  detail::StoreCells(A, Cells, L, N);
  if (!detail::SVDecomp(A, V, W)) return false;
  const Size d = Centred ? p - 1 : p;
  std::vector<Size> Order;  // columns of V by descending singular value
  std::vector<bool> Taken(l, false);
  for (Size c = 0; c < d; ++c) {
    Size Best = l;
    for (Size k = 0; k < l; ++k) {
      if (!Taken[k] && (Best == l || W.Data()[k] > W.Data()[Best])) Best = k;
    }
    Taken[Best] = true;
    Order.push_back(Best);
  }
  // Y (p × n, column-major per object): the coordinates in the subspace, then scaled onto
  // the plane uᵀy = 1 (projective form) or completed by the constant max ||x|| (PCA form).
  std::vector<double> Y(p * n, 0.0);
  for (Size o = 0; o < n; ++o) {
    for (Size c = 0; c < d; ++c) {
      const Size k = Order[c];
      double s = 0.0;
      for (Size j = 0; j < l; ++j) s += Cells[j * n + o] * V.GetVal(int(k) + 1, int(j) + 1);
      Y[o * p + c] = s;
    }
  }
  if (Centred) {
    double Big = 0.0;
    for (Size o = 0; o < n; ++o) {
      double s = 0.0;
      for (Size c = 0; c < d; ++c) s += Y[o * p + c] * Y[o * p + c];
      Big = std::fmax(Big, std::sqrt(s));
    }
    for (Size o = 0; o < n; ++o) Y[o * p + p - 1] = Big;
  } else {
    std::vector<double> u(p, 0.0);
    for (Size o = 0; o < n; ++o) {
      for (Size c = 0; c < p; ++c) u[c] += Y[o * p + c];
    }
    for (double& x : u) x /= static_cast<double>(n);
    for (Size o = 0; o < n; ++o) {
      double s = 0.0;
      for (Size c = 0; c < p; ++c) s += u[c] * Y[o * p + c];
      if (!(s != 0.0) || !std::isfinite(s)) return false;
      for (Size c = 0; c < p; ++c) Y[o * p + c] /= s;
    }
  }
  // The search: each step projects a random direction onto the orthogonal complement of the
  // vertices found so far and takes the object farthest along it.
  std::vector<double> E(p * p, 0.0);  // the vertices found, column-major p × p
  E[p - 1] = 1.0;
  std::vector<std::int32_t> Found(p, 0);
  std::vector<double> w(p), f(p), Proj(p * p);
  for (Size i = 0; i < p; ++i) {
    for (Size c = 0; c < p; c += 2) {
      double z1 = 0.0, z2 = 0.0;
      NMX_math1::PolarNormalPair(z1, z2);
      w[c] = z1;
      if (c + 1 < p) w[c + 1] = z2;
    }
    // f = (I − E·E⁺)·w, normalised.
    TMatrix Em, Ep;
    detail::StoreCells(Em, E, P, P);
    if (!PseudoInverse(Em, Ep, 0.0)) return false;
    for (Size r = 0; r < p; ++r) {
      for (Size c = 0; c < p; ++c) {
        double s = 0.0;
        for (Size k = 0; k < p; ++k) s += E[k * p + r] * Ep.GetVal(int(c) + 1, int(k) + 1);
        Proj[c * p + r] = s;
      }
    }
    double Norm = 0.0;
    for (Size r = 0; r < p; ++r) {
      double s = 0.0;
      for (Size c = 0; c < p; ++c) s += Proj[c * p + r] * w[c];
      f[r] = w[r] - s;
      Norm += f[r] * f[r];
    }
    Norm = std::sqrt(Norm);
    if (!(Norm > 0.0)) return false;
    Size Best = 0;
    double BestV = -1.0;
    for (Size o = 0; o < n; ++o) {
      double v = 0.0;
      for (Size c = 0; c < p; ++c) v += f[c] / Norm * Y[o * p + c];
      if (std::fabs(v) > BestV) {
        BestV = std::fabs(v);
        Best = o;
      }
    }
    for (Size c = 0; c < p; ++c) E[i * p + c] = Y[Best * p + c];
    Found[i] = static_cast<std::int32_t>(Best) + 1;
  }
  std::vector<double> Ends(l * p), Proj2(p * n);
  for (Size i = 0; i < p; ++i) {
    const auto Row = static_cast<int>(Found[i]);
    for (Size j = 0; j < l; ++j) Ends[j * p + i] = Data.GetVal(int(j) + 1, Row);
  }
  for (Size o = 0; o < n; ++o) {
    for (Size c = 0; c < p; ++c) Proj2[c * n + o] = Y[o * p + c];
  }
  detail::StoreCells(Endmembers, Ends, L, P);
  detail::StoreVector(Indices, Found);
  detail::StoreCells(Projected, Proj2, P, N);
  return true;
}

}  // namespace NMX_math2
