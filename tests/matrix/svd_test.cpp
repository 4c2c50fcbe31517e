// The singular value decomposition kernel on column-major buffers: the bits of the textbook's
// row-wise loops at every instruction-set level, the exact power-of-two prescaling, and how
// an abort and a failed convergence are told apart. The Householder QR beside it: Qᵀ·A = R
// with R triangular, RᵀR = AᵀA, and the same power-of-two prescaling.
#include "matrix/svd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "nmx/base/progress.h"
#include "support/dense_cases.h"
#include "support/isa_levels.h"

namespace {

using NMX_matrix::detail::HouseholderQR;
using NMX_matrix::detail::SingularValueDecomposition;
using nmx_test::kA43;
using nmx_test::kR54;
using nmx_test::kW35;
using nmx_test::RandomDense;
using nmx_test::TDense;

// The cells column-major, each times Scale, as the kernel reads them.
std::vector<double> ColumnMajor(const TDense& D, double Scale = 1.0) {
  std::vector<double> A;
  for (int c = 0; c < D.Cols; ++c) {
    for (int r = 0; r < D.Rows; ++r) A.push_back(D.At(r, c) * Scale);
  }
  return A;
}

// The textbook's loops as written, on a row-major copy (rows beyond m zero), with the stable
// hypotenuse: the column-wise, blocked implementation must give the same bits.
struct TTextbook {
  std::vector<std::vector<double>> a, v;
  std::vector<double> w;
};

double Hyp(double A, double B) {
  const double X = std::fabs(A), Y = std::fabs(B);
  if (X > Y) return X * std::sqrt(1.0 + (Y / X) * (Y / X));
  return Y == 0.0 ? 0.0 : Y * std::sqrt(1.0 + (X / Y) * (X / Y));
}
double Sgn(double A, double B) {
  return B >= 0.0 ? std::fabs(A) : -std::fabs(A);
}

TTextbook Textbook(const TDense& D) {
  const int n = D.Cols, m = std::max(D.Rows, D.Cols);
  TTextbook R;
  auto& a = R.a;
  auto& v = R.v;
  auto& w = R.w;
  a.assign(m + 1, std::vector<double>(n + 1, 0.0));
  v.assign(n + 1, std::vector<double>(n + 1, 0.0));
  w.assign(n + 1, 0.0);
  std::vector<double> rv1(n + 1, 0.0);
  for (int i = 1; i <= D.Rows; ++i) {
    for (int j = 1; j <= n; ++j) a[i][j] = D.At(i - 1, j - 1);
  }
  int l = 1, nm = 0;
  double anorm = 0, c, f, g = 0, h, s = 0, scale = 0, x, y, z;
  for (int i = 1; i <= n; i++) {
    l = i + 1;
    rv1[i] = scale * g;
    g = s = scale = 0.0;
    for (int k = i; k <= m; k++) scale += std::fabs(a[k][i]);
    if (scale != 0.0) {
      for (int k = i; k <= m; k++) {
        a[k][i] /= scale;
        s += a[k][i] * a[k][i];
      }
      f = a[i][i];
      g = -Sgn(std::sqrt(s), f);
      h = f * g - s;
      a[i][i] = f - g;
      for (int j = l; j <= n; j++) {
        s = 0.0;
        for (int k = i; k <= m; k++) s += a[k][i] * a[k][j];
        f = s / h;
        for (int k = i; k <= m; k++) a[k][j] += f * a[k][i];
      }
      for (int k = i; k <= m; k++) a[k][i] *= scale;
    }
    w[i] = scale * g;
    g = s = scale = 0.0;
    if (i != n) {
      for (int k = l; k <= n; k++) scale += std::fabs(a[i][k]);
      if (scale != 0.0) {
        for (int k = l; k <= n; k++) {
          a[i][k] /= scale;
          s += a[i][k] * a[i][k];
        }
        f = a[i][l];
        g = -Sgn(std::sqrt(s), f);
        h = f * g - s;
        a[i][l] = f - g;
        for (int k = l; k <= n; k++) rv1[k] = a[i][k] / h;
        for (int j = l; j <= m; j++) {
          s = 0.0;
          for (int k = l; k <= n; k++) s += a[j][k] * a[i][k];
          for (int k = l; k <= n; k++) a[j][k] += s * rv1[k];
        }
        for (int k = l; k <= n; k++) a[i][k] *= scale;
      }
    }
    anorm = std::max(anorm, std::fabs(w[i]) + std::fabs(rv1[i]));
  }
  for (int i = n; i >= 1; i--) {
    if (i < n) {
      if (g != 0.0) {
        for (int j = l; j <= n; j++) v[j][i] = (a[i][j] / a[i][l]) / g;
        for (int j = l; j <= n; j++) {
          s = 0.0;
          for (int k = l; k <= n; k++) s += a[i][k] * v[k][j];
          for (int k = l; k <= n; k++) v[k][j] += s * v[k][i];
        }
      }
      for (int j = l; j <= n; j++) v[i][j] = v[j][i] = 0.0;
    }
    v[i][i] = 1.0;
    g = rv1[i];
    l = i;
  }
  for (int i = n; i >= 1; i--) {
    l = i + 1;
    g = w[i];
    for (int j = l; j <= n; j++) a[i][j] = 0.0;
    if (g != 0.0) {
      g = 1.0 / g;
      for (int j = l; j <= n; j++) {
        s = 0.0;
        for (int k = l; k <= m; k++) s += a[k][i] * a[k][j];
        f = (s / a[i][i]) * g;
        for (int k = i; k <= m; k++) a[k][j] += f * a[k][i];
      }
      for (int j = i; j <= m; j++) a[j][i] *= g;
    } else {
      for (int j = i; j <= m; j++) a[j][i] = 0.0;
    }
    ++a[i][i];
  }
  for (int k = n; k >= 1; k--) {
    for (int its = 1; its <= 30; its++) {
      bool flag = true;
      for (l = k; l >= 1; l--) {
        nm = l - 1;
        if (std::fabs(rv1[l]) + anorm == anorm) {
          flag = false;
          break;
        }
        if (std::fabs(w[nm]) + anorm == anorm) break;
      }
      if (flag) {
        c = 0.0;
        s = 1.0;
        for (int i = l; i <= k; i++) {
          f = s * rv1[i];
          rv1[i] = c * rv1[i];
          if (std::fabs(f) + anorm == anorm) break;
          g = w[i];
          h = Hyp(f, g);
          w[i] = h;
          h = 1.0 / h;
          c = g * h;
          s = -f * h;
          for (int j = 1; j <= m; j++) {
            y = a[j][nm];
            z = a[j][i];
            a[j][nm] = y * c + z * s;
            a[j][i] = z * c - y * s;
          }
        }
      }
      z = w[k];
      if (l == k) {
        if (z < 0.0) {
          w[k] = -z;
          for (int j = 1; j <= n; j++) v[j][k] = -v[j][k];
        }
        break;
      }
      x = w[l];
      nm = k - 1;
      y = w[nm];
      g = rv1[nm];
      h = rv1[k];
      f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
      g = Hyp(f, 1.0);
      f = ((x - z) * (x + z) + h * ((y / (f + Sgn(g, f))) - h)) / x;
      c = s = 1.0;
      for (int j = l; j <= nm; j++) {
        const int i = j + 1;
        g = rv1[i];
        y = w[i];
        h = s * g;
        g = c * g;
        z = Hyp(f, h);
        rv1[j] = z;
        c = f / z;
        s = h / z;
        f = x * c + g * s;
        g = g * c - x * s;
        h = y * s;
        y *= c;
        for (int jj = 1; jj <= n; jj++) {
          x = v[jj][j];
          z = v[jj][i];
          v[jj][j] = x * c + z * s;
          v[jj][i] = z * c - x * s;
        }
        z = Hyp(f, h);
        w[j] = z;
        if (z != 0.0) {
          z = 1.0 / z;
          c = f * z;
          s = h * z;
        }
        f = c * g + s * y;
        x = c * y - s * g;
        for (int jj = 1; jj <= m; jj++) {
          y = a[jj][j];
          z = a[jj][i];
          a[jj][j] = y * c + z * s;
          a[jj][i] = z * c - y * s;
        }
      }
      rv1[l] = 0.0;
      rv1[k] = f;
      w[k] = x;
    }
  }
  return R;
}

TEST(SingularValueDecomposition, GivesTheBitsOfTheRowWiseTextbookLoops) {
  const std::uint64_t Seed = 77;
  // 600 rows span several row blocks and 12 columns more than one group of sums; the
  // rank-deficient matrix takes the cancellation path, the wide one the padding.
  const struct {
    const char* Name;
    TDense D;
  } Cases[] = {{"600 x 12", RandomDense(600, 12, Seed)},
               {"9 x 9", RandomDense(9, 9, Seed + 1)},
               {"rank 2, 5 x 4", kR54},
               {"wide 3 x 5", kW35},
               {"A43", kA43}};
  nmx_test::AtEachIsa([&Cases, Seed] {
    for (const auto& C : Cases) {
      SCOPED_TRACE(std::string(C.Name) + ", seed " + std::to_string(Seed));
      const int M = C.D.Rows, N = C.D.Cols;
      std::vector<double> A = ColumnMajor(C.D), V, W;
      ASSERT_TRUE(SingularValueDecomposition(M, N, A, V, W));
      ASSERT_EQ(A.size(), static_cast<std::size_t>(M * N));
      ASSERT_EQ(V.size(), static_cast<std::size_t>(N * N));
      ASSERT_EQ(W.size(), static_cast<std::size_t>(N));
      const TTextbook R = Textbook(C.D);
      for (int j = 1; j <= N; ++j) {
        EXPECT_EQ(W[static_cast<std::size_t>(j - 1)], R.w[j]) << "w" << j;
        for (int k = 1; k <= N; ++k) {
          EXPECT_EQ(V[static_cast<std::size_t>((j - 1) * N + k - 1)], R.v[k][j]) << "v" << k << j;
        }
        for (int i = 1; i <= M; ++i) {
          ASSERT_EQ(A[static_cast<std::size_t>((j - 1) * M + i - 1)], R.a[i][j]) << "u" << i << j;
        }
      }
    }
  });
}

TEST(SingularValueDecomposition, PowerOfTwoScalesChangeOnlyTheExponentOfW) {
  // Scaling by 2^k is exact and commutes with every step: U and V keep their bits. Beyond
  // 2^±300 the kernel scales back to 1 first; unscaled, the shift ((y - z)(y + z) + ...) /
  // (2hy) would overflow (underflow) and the sweeps would not converge.
  for (const TDense* D : {&kA43, &kW35}) {
    const int M = D->Rows, N = D->Cols;
    SCOPED_TRACE(std::to_string(M) + " x " + std::to_string(N));
    std::vector<double> A0 = ColumnMajor(*D), V0, W0;
    ASSERT_TRUE(SingularValueDecomposition(M, N, A0, V0, W0));
    for (const int K : {700, 320, -320, -1000}) {
      SCOPED_TRACE(K);
      std::vector<double> A = ColumnMajor(*D, std::ldexp(1.0, K)), V, W;
      ASSERT_TRUE(SingularValueDecomposition(M, N, A, V, W));
      EXPECT_EQ(A, A0);
      EXPECT_EQ(V, V0);
      for (int j = 0; j < N; ++j) {
        EXPECT_EQ(W[static_cast<std::size_t>(j)], std::ldexp(W0[static_cast<std::size_t>(j)], K));
      }
    }
  }
}

TEST(SingularValueDecomposition, TellsAnAbortFromAFailedConvergence) {
  // kW35 takes 4 · 5 steps. An abort stops at once; a NaN entry runs every sweep and still
  // completes the decomposition.
  const struct {
    const char* Name;
    int Stop;  // the step that sets AbortMathProc; 0 for none
    bool NaN;
    bool Result, Aborted;
    int Steps;
  } Cases[] = {{"converges", 0, false, true, false, 20},
               {"abort in the reduction", 3, false, false, true, 3},
               {"abort in the sweeps", 17, false, false, true, 17},
               {"NaN entry", 0, true, false, false, 20}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    int Steps = 0;
    const int Stop = C.Stop;
    NMX_nmxbase::AbortMathProc = false;
    NMX_nmxbase::MathFeedBackProc = [&Steps, Stop](double) {
      if (++Steps == Stop) NMX_nmxbase::AbortMathProc = true;
    };
    std::vector<double> A = ColumnMajor(kW35), V, W;
    if (C.NaN) A[4] = std::numeric_limits<double>::quiet_NaN();
    bool Aborted = !C.Aborted;
    EXPECT_EQ(SingularValueDecomposition(3, 5, A, V, W, &Aborted), C.Result);
    EXPECT_EQ(Aborted, C.Aborted);
    EXPECT_EQ(Steps, C.Steps);
    EXPECT_EQ(W.size(), 5u);
    NMX_nmxbase::AbortMathProc = false;
    NMX_nmxbase::MathFeedBackProc = nullptr;
  }
}

TEST(HouseholderQR, QTransposeTakesAOntoRAndPreservesTheGramMatrix) {
  // Passing A's own columns as B must give [R; 0]; RᵀR = AᵀA checks that Q is orthogonal.
  // 600 rows span several row blocks and 12 columns more than one group of sums; the rank-2
  // matrix leaves columns that vanish after two steps, and a zero column takes no reflection.
  TDense Zero = RandomDense(7, 3, 5);
  for (int r = 0; r < 7; ++r) Zero.Cells[static_cast<std::size_t>(r * 3 + 1)] = 0.0;
  const struct {
    const char* Name;
    TDense D;
  } Cases[] = {{"600 x 12", RandomDense(600, 12, 77)},
               {"rank 2, 5 x 4", kR54},
               {"A43", kA43},
               {"zero column", Zero},
               {"square 6 x 6", RandomDense(6, 6, 9)}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const int M = C.D.Rows, N = C.D.Cols;
    const auto Ix = [](int i) { return static_cast<std::size_t>(i); };
    const std::vector<double> A0 = ColumnMajor(C.D);
    std::vector<double> A = A0, R, B = A0;
    std::vector<double*> BCols;
    for (int j = 0; j < N; ++j) BCols.push_back(B.data() + Ix(j * M));
    HouseholderQR(M, N, A, R, BCols.data(), N);
    ASSERT_EQ(R.size(), Ix(N * N));
    double Frob = 0.0;
    for (const double x : A0) Frob = std::hypot(Frob, x);
    const double Tol = 8.0 * M * std::numeric_limits<double>::epsilon() * Frob;
    for (int j = 0; j < N; ++j) {
      for (int i = 0; i < M; ++i) {
        const double Rij = i < N ? R[Ix(j * N + i)] : 0.0;
        if (i > j && i < N) {
          EXPECT_EQ(Rij, 0.0) << "r" << i << j;
        }
        EXPECT_NEAR(B[Ix(j * M + i)], Rij, Tol) << "qta" << i << j;
      }
      for (int k = 0; k <= j; ++k) {
        double Ata = 0.0, Rtr = 0.0;
        for (int i = 0; i < M; ++i) Ata += A0[Ix(k * M + i)] * A0[Ix(j * M + i)];
        for (int i = 0; i < N; ++i) Rtr += R[Ix(k * N + i)] * R[Ix(j * N + i)];
        EXPECT_NEAR(Rtr, Ata, Tol * Frob) << "gram" << k << j;
      }
    }
  }
}

TEST(HouseholderQR, PowerOfTwoScalesChangeOnlyTheExponentOfR) {
  // Beyond 2^±300 the kernel scales back to 1 first: R scales exactly and Qᵀb keeps its bits;
  // unscaled, the products of the updates would overflow (underflow).
  const TDense D = RandomDense(40, 5, 3);
  const TDense Y = RandomDense(40, 1, 4);
  const int M = D.Rows, N = D.Cols;
  std::vector<double> A0 = ColumnMajor(D), R0, B0 = Y.Cells;
  double* const B0Col[] = {B0.data()};
  HouseholderQR(M, N, A0, R0, B0Col, 1);
  for (const int K : {700, 320, -320, -1000}) {
    SCOPED_TRACE(K);
    std::vector<double> A = ColumnMajor(D, std::ldexp(1.0, K)), R, B = Y.Cells;
    double* const BCol[] = {B.data()};
    HouseholderQR(M, N, A, R, BCol, 1);
    EXPECT_EQ(B, B0);
    ASSERT_EQ(R.size(), R0.size());
    for (std::size_t c = 0; c < R.size(); ++c) EXPECT_EQ(R[c], std::ldexp(R0[c], K)) << c;
  }
}

}  // namespace
