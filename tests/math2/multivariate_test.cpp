// Multivariate analysis: covariance matrices, the Jacobi eigen decomposition and its store,
// principal components, the pseudo-inverse, the Mahalanobis distance, class scatter matrices,
// Fisher's quality and the Gaussian kernels.
//
// Reference values come from numpy 1.24 / SciPy 1.10 run by Debian's /usr/bin/python3 and
// from R 4, each with its command quoted; the rest are closed forms and invariants.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "nmx/base/progress.h"
#include "nmx/math1/moments.h"
#include "nmx/math2/eigen.h"
#include "nmx/math2/errors.h"
#include "nmx/math2/multivariate.h"
#include "nmx/platform/random.h"
#include "nmx/vector/errors.h"
#include "support/tolerance.h"

namespace {

using NMX_math2::CalcCovar;
using NMX_math2::CalcEigVec;
using NMX_math2::CalcPrincComp;
using NMX_math2::GetEigenResult;
using NMX_math2::GetEigenSize;
using NMX_matrix::TMatrix;
using NMX_nmxbase::AbortMathProc;
using NMX_nmxbase::MathFeedBackProc;
using NMX_nmxbase::ProcStat;
using NMX_nmxbase::TDouble2DArray;
using NMX_nmxbase::TIntArray;
using NMX_vector::TVector;
using Columns = std::vector<std::vector<double>>;
using Size = std::size_t;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

void Fill(TMatrix& M, const Columns& Cols) {
  M.Resize(static_cast<int>(Cols.size()), static_cast<int>(Cols[0].size()));
  for (Size c = 0; c < Cols.size(); ++c) {
    for (Size r = 0; r < Cols[c].size(); ++r) {
      M.SetVal(static_cast<int>(c) + 1, static_cast<int>(r) + 1, Cols[c][r]);
    }
  }
}

void Fill(TVector& V, const std::vector<double>& Values) {
  V.Resize(static_cast<int>(Values.size()));
  for (Size i = 0; i < Values.size(); ++i) V.SetVal(static_cast<int>(i) + 1, Values[i]);
}

// A symmetric n × n matrix of uniform values in [-1, 1), seeded.
Columns RandomSymmetric(int n, std::uint64_t Seed) {
  std::mt19937_64 Gen(Seed);
  std::uniform_real_distribution<double> U(-1.0, 1.0);
  const auto N = static_cast<Size>(n);
  Columns A(N, std::vector<double>(N));
  for (Size c = 0; c < N; ++c) {
    for (Size r = 0; r <= c; ++r) A[c][r] = A[r][c] = U(Gen);
  }
  return A;
}

// Resets the progress globals around a test.
struct ProgressReset {
  ProgressReset() {
    AbortMathProc = false;
    MathFeedBackProc = nullptr;
  }
  ~ProgressReset() {
    AbortMathProc = false;
    MathFeedBackProc = nullptr;
  }
};

// --- CalcCovar ------------------------------------------------------------------------------

// Five objects of three variables.
const Columns kSmall = {{2, 3, 7, 1, 5}, {1, 5, 2, 4, 3}, {4, 1, 2, 6, 8}};

TEST(CalcCovar, ModesAgainstNumpy) {
  // X = np.array([[2,1,4],[3,5,1],[7,2,2],[1,4,6],[5,3,8]], float)
  // mode 0: X.T @ X / 4; mode 1: np.cov(X, rowvar=False); mode 2: np.corrcoef(X,
  // rowvar=False) (its diagonal is 1 here by definition); mode 3 its squares; mode 4:
  // [[((X[:,i]-X[:,j])**2).sum()/4 for j in range(3)] for i in range(3)].
  const double r01 = -0.2626128657194451, r02 = -0.1667542522876507, r12 = -0.11043152607484653;
  struct Case {
    int Mode;
    double Expected[3][3];
  };
  const Case Cases[] = {
      {0, {{22.0, 12.5, 17.75}, {12.5, 13.75, 15.25}, {17.75, 15.25, 30.25}}},
      {1, {{5.8, -1.0, -1.15}, {-1.0, 2.5, -0.5}, {-1.15, -0.5, 8.2}}},
      {2, {{1.0, r01, r02}, {r01, 1.0, r12}, {r02, r12, 1.0}}},
      {3, {{1.0, r01 * r01, r02 * r02}, {r01 * r01, 1.0, r12 * r12}, {r02 * r02, r12 * r12, 1.0}}},
      {4, {{0.0, 10.75, 16.75}, {10.75, 0.0, 13.5}, {16.75, 13.5, 0.0}}},
      {7, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
      {-1, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
  };
  TMatrix X, C;
  Fill(X, kSmall);
  for (const Case& K : Cases) {
    SCOPED_TRACE("mode " + std::to_string(K.Mode));
    C.Resize(3, 3);
    C.Fill(99.0);
    ASSERT_TRUE(CalcCovar(X, C, 0, 0, 0, 0, K.Mode));
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) NMX_EXPECT_REL(C.GetVal(j + 1, i + 1), K.Expected[i][j], 1e-14);
    }
    if (K.Mode == 2) {
      EXPECT_EQ(C.GetVal(2, 2), 1.0);
    }
  }
}

TEST(CalcCovar, LargeOffsetKeepsItsDigits) {
  // Raw power sums give variances 0 and -4 and a correlation of 7.5e35 here. Closed forms:
  // deviations (-2, 0, -1, 2, 1)/10 and (-1, -2, 1, 0, 2)/10, so both variances are 0.025,
  // the covariance 0.03/4 = 0.0075 and the correlation 0.3.
  TMatrix X, C;
  Fill(X, {{1e8 + 0.1, 1e8 + 0.3, 1e8 + 0.2, 1e8 + 0.5, 1e8 + 0.4},
           {1e8 + 0.2, 1e8 + 0.1, 1e8 + 0.4, 1e8 + 0.3, 1e8 + 0.5}});
  C.Resize(2, 2);
  ASSERT_TRUE(CalcCovar(X, C, 0, 0, 0, 0, 1));
  // The data themselves are 1e8 + 0.1 rounded (spacing 1.5e-8), so 1e-6 relative is what
  // the input allows.
  NMX_EXPECT_REL_FLOOR(C.GetVal(1, 1), 0.025, 1e-6, 0.0);
  NMX_EXPECT_REL_FLOOR(C.GetVal(2, 2), 0.025, 1e-6, 0.0);
  NMX_EXPECT_REL_FLOOR(C.GetVal(2, 1), 0.0075, 1e-6, 0.0);
  ASSERT_TRUE(CalcCovar(X, C, 0, 0, 0, 0, 2));
  NMX_EXPECT_REL_FLOOR(C.GetVal(2, 1), 0.3, 1e-6, 0.0);
  EXPECT_EQ(C.GetVal(1, 1), 1.0);
  ASSERT_TRUE(CalcCovar(X, C, 0, 0, 0, 0, 3));
  NMX_EXPECT_REL_FLOOR(C.GetVal(1, 2), 0.09, 2e-6, 0.0);
}

TEST(CalcCovar, PerfectCorrelationAndTheZeroSpreadGuard) {
  TMatrix X, C;
  C.Resize(3, 3);
  // Column 2 = 3·column 1 + 1, column 3 = -column 1: mode 2 gives ±1, mode 3 gives 1.
  Fill(X, {{1, 2, 4, 8}, {4, 7, 13, 25}, {-1, -2, -4, -8}});
  ASSERT_TRUE(CalcCovar(X, C, 0, 0, 0, 0, 2));
  NMX_EXPECT_REL(C.GetVal(1, 2), 1.0, 1e-15);
  NMX_EXPECT_REL(C.GetVal(1, 3), -1.0, 1e-15);
  ASSERT_TRUE(CalcCovar(X, C, 0, 0, 0, 0, 3));
  for (int c = 1; c <= 3; ++c) {
    for (int r = 1; r <= 3; ++r) NMX_EXPECT_REL(C.GetVal(c, r), 1.0, 1e-15);
  }
  // A constant column (0.1 is not exact, its mean is not either) correlates 0 with the
  // others through the 1e-38 divisor, not 1e21.
  Fill(X, {{0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1}, {1, 5, 2, 8, 3, 9, 4}});
  C.Resize(2, 2);
  ASSERT_TRUE(CalcCovar(X, C, 0, 0, 0, 0, 2));
  EXPECT_EQ(C.GetVal(1, 2), 0.0);
  EXPECT_EQ(C.GetVal(1, 1), 1.0);
}

TEST(CalcCovar, BlocksAndChunksAgainstPlainSumsAndTheCoMoments) {
  // Many columns (more than one block of 64) and many rows (several chunks of rows), around
  // 1e6, over a sub-range of the matrix. Modes 0 and 4 against the plain sums in row order
  // (the same bits), mode 1 against CoMoments of each pair.
  struct Case {
    int Cols, Rows, Lc, Hc, Lr, Hr;
  };
  const Case Cases[] = {
      {72, 103, 3, 69, 2, 102}, {3, 20001, 1, 3, 1, 20001}, {2, 9000, 2, 2, 5, 8999}};
  for (const Case& K : Cases) {
    SCOPED_TRACE(std::to_string(K.Cols) + " x " + std::to_string(K.Rows) + ", seed 5");
    std::mt19937_64 Gen(5);
    std::normal_distribution<double> Z(0.0, 1.0);
    Columns Data(static_cast<Size>(K.Cols), std::vector<double>(static_cast<Size>(K.Rows)));
    for (auto& Col : Data) {
      for (double& x : Col) x = 1e6 + Z(Gen);
    }
    TMatrix X, C;
    Fill(X, Data);
    const int nc = K.Hc - K.Lc + 1, nr = K.Hr - K.Lr + 1;
    const auto Piece = [&](int j) {
      return std::span<const double>(Data[static_cast<Size>(K.Lc - 1 + j)])
          .subspan(static_cast<Size>(K.Lr - 1), static_cast<Size>(nr));
    };
    C.Resize(nc + 2, nc + 1);
    C.Fill(-5.0);
    ASSERT_TRUE(CalcCovar(X, C, K.Lc, K.Hc, K.Lr, K.Hr, 1));
    for (int i = 0; i < nc; ++i) {
      for (int j = 0; j < nc; ++j) {
        const double Ref = NMX_math1::CoMoments(Piece(i), Piece(j)).CXY / (nr - 1);
        ASSERT_PRED_FORMAT4(nmx_test::WithinRelFloor, C.GetVal(j + 1, i + 1), Ref, 1e-12, 0.05)
            << i << " " << j;
      }
    }
    EXPECT_EQ(C.GetVal(nc + 1, 1), -5.0);  // outside the leading block
    EXPECT_EQ(C.GetVal(1, nc + 1), -5.0);
    for (const int Mode : {0, 4}) {
      ASSERT_TRUE(CalcCovar(X, C, K.Lc, K.Hc, K.Lr, K.Hr, Mode));
      for (int i = 0; i < nc; ++i) {
        for (int j = 0; j < nc; ++j) {
          double S = 0.0;
          for (Size k = 0; k < static_cast<Size>(nr); ++k) {
            const double a = Piece(i)[k], b = Piece(j)[k];
            S += Mode == 0 ? a * b : (a - b) * (a - b);
          }
          ASSERT_EQ(C.GetVal(j + 1, i + 1), S / (nr - 1)) << Mode << " " << i << " " << j;
        }
      }
    }
  }
}

TEST(CalcCovar, RefusalsLeaveTheTarget) {
  ProgressReset Reset;
  TMatrix X, C;
  Fill(X, kSmall);
  struct Case {
    const char* What;
    int Cols, Rows, Lc, Hc, Lr, Hr;
  };
  const Case Cases[] = {
      {"2 x 2 target for three columns", 2, 2, 0, 0, 0, 0},
      {"3 x 2 target for three columns", 3, 2, 0, 0, 0, 0},
      {"one row", 3, 3, 0, 0, 2, 2},
      {"reversed rows", 3, 3, 0, 0, 4, 2},
      {"column past the end", 4, 4, 1, 4, 0, 0},
      {"column 0", 3, 3, 0, 2, 0, 0},
      {"row past the end", 3, 3, 0, 0, 1, 6},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.What);
    C.Resize(K.Cols, K.Rows);
    C.Fill(7.0);
    int Changes = 0;
    C.OnChange = [&](NMX_platform::TObject*) { ++Changes; };
    EXPECT_FALSE(CalcCovar(X, C, K.Lc, K.Hc, K.Lr, K.Hr, 1));
    C.OnChange = nullptr;
    EXPECT_EQ(Changes, 0);
    for (double x : C.Data()) EXPECT_EQ(x, 7.0);
  }
  // No rows at all (rows 3..2): a block of zeros, ones on the diagonal in mode 2.
  C.Resize(3, 3);
  C.Fill(7.0);
  ASSERT_TRUE(CalcCovar(X, C, 0, 0, 3, 2, 2));
  for (int c = 1; c <= 3; ++c) {
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(C.GetVal(c, r), c == r ? 1.0 : 0.0);
  }
}

TEST(CalcCovar, ProgressAbortAndOneNotification) {
  ProgressReset Reset;
  TMatrix X, C;
  Fill(X, kSmall);
  C.Resize(3, 3);
  int Changes = 0, Calls = 0;
  C.OnChange = [&](NMX_platform::TObject*) { ++Changes; };
  // Mode 1: five steps of 1 for the means, then nr = 5 for each of the 1 + 2 + 3 pairs.
  for (const bool Watched : {false, true}) {
    SCOPED_TRACE(Watched ? "watched" : "unwatched");
    Calls = Changes = 0;
    if (Watched) MathFeedBackProc = [&](double) { ++Calls; };
    const double Before = ProcStat;
    ASSERT_TRUE(CalcCovar(X, C, 0, 0, 0, 0, 1));
    EXPECT_EQ(ProcStat - Before, 5.0 + 6.0 * 5.0);
    EXPECT_EQ(Calls, Watched ? 5 + 6 : 0);
    EXPECT_EQ(Changes, 1);
  }
  // Mode 0 makes no pass for the means.
  MathFeedBackProc = nullptr;
  double Before = ProcStat;
  ASSERT_TRUE(CalcCovar(X, C, 0, 0, 0, 0, 0));
  EXPECT_EQ(ProcStat - Before, 30.0);
  // An abort from the progress procedure: false and the target as it was.
  C.Fill(3.0);
  Changes = 0;
  MathFeedBackProc = [&](double) { AbortMathProc = true; };
  EXPECT_FALSE(CalcCovar(X, C, 0, 0, 0, 0, 1));
  EXPECT_EQ(Changes, 0);
  EXPECT_EQ(C.GetVal(1, 1), 3.0);
  // Also when the abort comes with the very last step (the 11th call).
  Calls = 0;
  MathFeedBackProc = [&](double) {
    if (++Calls == 11) AbortMathProc = true;
  };
  EXPECT_FALSE(CalcCovar(X, C, 0, 0, 0, 0, 1));
  EXPECT_EQ(Calls, 11);
  EXPECT_EQ(Changes, 0);
  // The flag is cleared on entry.
  MathFeedBackProc = nullptr;
  EXPECT_TRUE(CalcCovar(X, C, 0, 0, 0, 0, 1));
}

// --- CalcEigVec -------------------------------------------------------------------------------

// The cyclic Jacobi method as the textbook writes it, on a row-major matrix a[r·n + c] (upper
// triangle used), eigenvector p in column p of the row-major v. The library's layout differs;
// its numbers must not.
struct PlainJacobi {
  explicit PlainJacobi(const Columns& M) : n(M.size()), a(n * n), v(n * n, 0.0), d(n) {
    for (Size r = 0; r < n; ++r) {
      for (Size c = 0; c < n; ++c) a[r * n + c] = M[c][r];
      v[r * n + r] = 1.0;
      d[r] = a[r * n + r];
    }
    std::vector<double> b = d, z(n, 0.0);
    const auto Rot = [](double& g, double& h, double s, double tau) {
      const double G = g, H = h;
      g = G - s * (H + G * tau);
      h = H + s * (G - H * tau);
    };
    for (int Pass = 1; Pass <= 100; ++Pass) {
      Passes = Pass;
      double sm = 0.0;
      for (Size p = 0; p + 1 < n; ++p) {
        for (Size q = p + 1; q < n; ++q) sm += std::fabs(a[p * n + q]);
      }
      if (sm == 0.0) {
        Converged = Pass < 100;
        return;
      }
      const double tresh = Pass <= 3 ? 0.2 * sm / (double(n) * double(n)) : 0.0;
      for (Size p = 0; p + 1 < n; ++p) {
        for (Size q = p + 1; q < n; ++q) {
          double& apq = a[p * n + q];
          const double g = 200.0 * std::fabs(apq);
          if (Pass > 4 && std::fabs(d[p]) + g == std::fabs(d[p]) &&
              std::fabs(d[q]) + g == std::fabs(d[q])) {
            apq = 0.0;
          } else if (std::fabs(apq) > tresh) {
            double h = d[q] - d[p], t;
            if (std::fabs(h) + g == std::fabs(h)) {
              t = apq / h;
            } else {
              const double theta = h / (2.0 * apq);
              t = 1.0 / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
              if (theta < 0.0) t = -t;
            }
            const double c = 1.0 / std::sqrt(1.0 + t * t), s = t * c, tau = s / (1.0 + c);
            h = t * apq;
            z[p] -= h;
            z[q] += h;
            d[p] -= h;
            d[q] += h;
            apq = 0.0;
            for (Size j = 0; j < p; ++j) Rot(a[j * n + p], a[j * n + q], s, tau);
            for (Size j = p + 1; j < q; ++j) Rot(a[p * n + j], a[j * n + q], s, tau);
            for (Size j = q + 1; j < n; ++j) Rot(a[p * n + j], a[q * n + j], s, tau);
            for (Size j = 0; j < n; ++j) Rot(v[j * n + p], v[j * n + q], s, tau);
          }
        }
      }
      for (Size p = 0; p < n; ++p) {
        b[p] += z[p];
        d[p] = b[p];
        z[p] = 0.0;
      }
    }
  }
  Size n;
  std::vector<double> a, v, d;
  bool Converged = false;
  int Passes = 0;
};

TEST(CalcEigVec, SmallCasesAndTheStore) {
  TMatrix M;
  Fill(M, {{3, 0}, {0, 1}});
  ASSERT_TRUE(CalcEigVec(M));
  EXPECT_EQ(GetEigenSize(), 2);
  EXPECT_EQ(GetEigenResult(1, 0), 3.0);
  EXPECT_EQ(GetEigenResult(2, 0), 1.0);
  EXPECT_EQ(GetEigenResult(1, 1), 1.0);
  EXPECT_EQ(GetEigenResult(1, 2), 0.0);
  EXPECT_EQ(GetEigenResult(2, 1), 0.0);
  EXPECT_EQ(GetEigenResult(2, 2), 1.0);

  // [[2, 1], [1, 2]]: eigenvalues 1 and 3 (in either order), vectors (1, ±1)/√2.
  Fill(M, {{2, 1}, {1, 2}});
  ASSERT_TRUE(CalcEigVec(M));
  const double L1 = GetEigenResult(1, 0), L2 = GetEigenResult(2, 0);
  NMX_EXPECT_REL(std::min(L1, L2), 1.0, 1e-15);
  NMX_EXPECT_REL(std::max(L1, L2), 3.0, 1e-15);
  EXPECT_EQ(M.GetVal(2, 1), 0.0);  // above the diagonal: rotated away
  EXPECT_EQ(M.GetVal(1, 2), 1.0);  // below and on it: untouched
  EXPECT_EQ(M.GetVal(1, 1), 2.0);
  for (int p = 1; p <= 2; ++p) {
    NMX_EXPECT_REL(std::fabs(GetEigenResult(p, 1)), std::sqrt(0.5), 1e-15);
    NMX_EXPECT_REL(std::fabs(GetEigenResult(p, 2)), std::sqrt(0.5), 1e-15);
  }

  // Outside the store: 0.
  for (const auto& [ix, iy] : {std::pair{0, 1}, {1, 3}, {3, 0}, {1, -1}, {-1, 0}}) {
    EXPECT_EQ(GetEigenResult(ix, iy), 0.0) << ix << " " << iy;
  }
  // One element.
  Fill(M, {{-4.5}});
  ASSERT_TRUE(CalcEigVec(M));
  EXPECT_EQ(GetEigenResult(1, 0), -4.5);
  EXPECT_EQ(GetEigenResult(1, 1), 1.0);
  // Freed arrays read 0; the size stays.
  NMX_math2::RemoveEigenMatrix();
  EXPECT_EQ(GetEigenResult(1, 0), 0.0);
  EXPECT_EQ(GetEigenSize(), 1);
}

TEST(CalcEigVec, SameNumbersAsTheTextbookLoopsAndTheyRebuildTheMatrix) {
  // Orders around the block of 16 pairs and beyond; the upper triangle only is read, so the
  // part below the diagonal is spoilt to show it.
  for (const int n : {2, 3, 5, 15, 16, 17, 31, 33, 50, 70}) {
    const std::uint64_t Seed = 1000 + static_cast<std::uint64_t>(n);
    SCOPED_TRACE("n = " + std::to_string(n) + ", seed " + std::to_string(Seed));
    const Columns A = RandomSymmetric(n, Seed);
    Columns Spoilt = A;
    for (int c = 0; c < n; ++c) {
      for (int r = c + 1; r < n; ++r) Spoilt[static_cast<Size>(c)][static_cast<Size>(r)] = 1e3;
    }
    TMatrix M;
    Fill(M, Spoilt);
    int Changes = 0;
    M.OnChange = [&](NMX_platform::TObject*) { ++Changes; };
    ASSERT_TRUE(CalcEigVec(M));
    EXPECT_EQ(Changes, 1);
    const PlainJacobi Ref(A);
    ASSERT_TRUE(Ref.Converged);
    const auto N = static_cast<Size>(n);
    for (Size p = 0; p < N; ++p) {
      ASSERT_EQ(GetEigenResult(int(p) + 1, 0), Ref.d[p]) << p;
      for (Size j = 0; j < N; ++j) {
        ASSERT_EQ(GetEigenResult(int(p) + 1, int(j) + 1), Ref.v[j * N + p]) << p << " " << j;
      }
    }
    for (Size c = 0; c < N; ++c) {
      for (Size r = 0; r < N; ++r) {
        const double Expected = r < c ? Ref.a[r * N + c] : Spoilt[c][r];
        ASSERT_EQ(M.GetVal(int(c) + 1, int(r) + 1), Expected) << c << " " << r;
      }
    }
    // A·v = λ·v, VᵀV = I and V·diag(λ)·Vᵀ = A, to a few eps·n.
    const double Tol = 64.0 * nmx_test::kEps * n;
    for (Size p = 0; p < N; ++p) {
      const double L = GetEigenResult(int(p) + 1, 0);
      for (Size i = 0; i < N; ++i) {
        double Av = 0.0;
        for (Size j = 0; j < N; ++j) Av += A[j][i] * GetEigenResult(int(p) + 1, int(j) + 1);
        ASSERT_NEAR(Av, L * GetEigenResult(int(p) + 1, int(i) + 1), Tol) << p << " " << i;
      }
      for (Size q = 0; q < N; ++q) {
        double Dot = 0.0;
        for (Size j = 0; j < N; ++j) {
          Dot += GetEigenResult(int(p) + 1, int(j) + 1) * GetEigenResult(int(q) + 1, int(j) + 1);
        }
        ASSERT_NEAR(Dot, p == q ? 1.0 : 0.0, Tol) << p << " " << q;
      }
    }
    for (Size i = 0; i < N; ++i) {
      for (Size j = 0; j < N; ++j) {
        double S = 0.0;
        for (Size p = 0; p < N; ++p) {
          S += GetEigenResult(int(p) + 1, int(i) + 1) * GetEigenResult(int(p) + 1, 0) *
               GetEigenResult(int(p) + 1, int(j) + 1);
        }
        ASSERT_NEAR(S, A[j][i], Tol) << i << " " << j;
      }
    }
  }
}

TEST(CalcEigVec, FailuresProgressAndAbort) {
  ProgressReset Reset;
  TMatrix M;
  // NaN never converges: false after 100 passes, each pass one step plus one per pair.
  Fill(M, {{1, kNaN}, {kNaN, 2}});
  double Before = ProcStat;
  EXPECT_FALSE(CalcEigVec(M));
  EXPECT_EQ(ProcStat - Before, 100.0 * (1 + 1));
  // A diagonal matrix converges in the first pass, which is one step.
  Fill(M, {{3, 0, 0}, {0, 1, 0}, {0, 0, 2}});
  Before = ProcStat;
  EXPECT_TRUE(CalcEigVec(M));
  EXPECT_EQ(ProcStat - Before, 1.0);
  // A matrix that is not square: false, the store unchanged.
  TMatrix R;
  Fill(R, {{1, 2}, {3, 4}, {5, 6}});
  EXPECT_FALSE(CalcEigVec(R));
  EXPECT_EQ(GetEigenSize(), 3);
  EXPECT_EQ(GetEigenResult(3, 0), 2.0);
  // Watched pairs report one by one; the counts agree with the unwatched run.
  const Columns A = RandomSymmetric(20, 77);
  Fill(M, A);
  Before = ProcStat;
  ASSERT_TRUE(CalcEigVec(M));
  const double Unwatched = ProcStat - Before;
  int Calls = 0;
  MathFeedBackProc = [&](double) { ++Calls; };
  Fill(M, A);
  Before = ProcStat;
  ASSERT_TRUE(CalcEigVec(M));
  EXPECT_EQ(ProcStat - Before, Unwatched);
  EXPECT_EQ(Calls, Unwatched);
  EXPECT_EQ(std::fmod(Unwatched, 1.0 + 190.0), 1.0);  // k sweeps of 190 pairs, k + 1 passes
  // An abort from the progress procedure stops the work: false.
  MathFeedBackProc = [&](double) { AbortMathProc = true; };
  Fill(M, A);
  EXPECT_FALSE(CalcEigVec(M));
}

// --- CalcPrincComp ----------------------------------------------------------------------------

// R's iris measurements (Sepal.Length, Sepal.Width, Petal.Length, Petal.Width) in tenths:
// Rscript -e 'm <- as.matrix(iris[,1:4])*10; for (j in 1:4) cat(paste(m[,j], collapse=","))'
const int kIris[4][150] = {
    {51, 49, 47, 46, 50, 54, 46, 50, 44, 49, 54, 48, 48, 43, 58, 57, 54, 51, 57, 51, 54, 51,
     46, 51, 48, 50, 50, 52, 52, 47, 48, 54, 52, 55, 49, 50, 55, 49, 44, 51, 50, 45, 44, 50,
     51, 48, 51, 46, 53, 50, 70, 64, 69, 55, 65, 57, 63, 49, 66, 52, 50, 59, 60, 61, 56, 67,
     56, 58, 62, 56, 59, 61, 63, 61, 64, 66, 68, 67, 60, 57, 55, 55, 58, 60, 54, 60, 67, 63,
     56, 55, 55, 61, 58, 50, 56, 57, 57, 62, 51, 57, 63, 58, 71, 63, 65, 76, 49, 73, 67, 72,
     65, 64, 68, 57, 58, 64, 65, 77, 77, 60, 69, 56, 77, 63, 67, 72, 62, 61, 64, 72, 74, 79,
     64, 63, 61, 77, 63, 64, 60, 69, 67, 69, 58, 68, 67, 67, 63, 65, 62, 59},
    {35, 30, 32, 31, 36, 39, 34, 34, 29, 31, 37, 34, 30, 30, 40, 44, 39, 35, 38, 38, 34, 37,
     36, 33, 34, 30, 34, 35, 34, 32, 31, 34, 41, 42, 31, 32, 35, 36, 30, 34, 35, 23, 32, 35,
     38, 30, 38, 32, 37, 33, 32, 32, 31, 23, 28, 28, 33, 24, 29, 27, 20, 30, 22, 29, 29, 31,
     30, 27, 22, 25, 32, 28, 25, 28, 29, 30, 28, 30, 29, 26, 24, 24, 27, 27, 30, 34, 31, 23,
     30, 25, 26, 30, 26, 23, 27, 30, 29, 29, 25, 28, 33, 27, 30, 29, 30, 30, 25, 29, 25, 36,
     32, 27, 30, 25, 28, 32, 30, 38, 26, 22, 32, 28, 28, 27, 33, 32, 28, 30, 28, 30, 28, 38,
     28, 28, 26, 30, 34, 31, 30, 31, 31, 31, 27, 32, 33, 30, 25, 30, 34, 30},
    {14, 14, 13, 15, 14, 17, 14, 15, 14, 15, 15, 16, 14, 11, 12, 15, 13, 14, 17, 15, 17, 15,
     10, 17, 19, 16, 16, 15, 14, 16, 16, 15, 15, 14, 15, 12, 13, 14, 13, 15, 13, 13, 13, 16,
     19, 14, 16, 14, 15, 14, 47, 45, 49, 40, 46, 45, 47, 33, 46, 39, 35, 42, 40, 47, 36, 44,
     45, 41, 45, 39, 48, 40, 49, 47, 43, 44, 48, 50, 45, 35, 38, 37, 39, 51, 45, 45, 47, 44,
     41, 40, 44, 46, 40, 33, 42, 42, 42, 43, 30, 41, 60, 51, 59, 56, 58, 66, 45, 63, 58, 61,
     51, 53, 55, 50, 51, 53, 55, 67, 69, 50, 57, 49, 67, 49, 57, 60, 48, 49, 56, 58, 61, 64,
     56, 51, 56, 61, 56, 55, 48, 54, 56, 51, 51, 59, 57, 52, 50, 52, 54, 51},
    {2,  2,  2,  2,  2,  4,  3,  2,  2,  1,  2,  2,  1,  1,  2,  4,  4,  3,  3,  3,  2,  4,
     2,  5,  2,  2,  4,  2,  2,  2,  2,  4,  1,  2,  2,  2,  2,  1,  2,  2,  3,  3,  2,  6,
     4,  3,  2,  2,  2,  2,  14, 15, 15, 13, 15, 13, 16, 10, 13, 14, 10, 15, 10, 14, 13, 14,
     15, 10, 15, 11, 18, 13, 15, 12, 13, 14, 14, 17, 15, 10, 11, 10, 12, 16, 15, 16, 15, 13,
     13, 13, 12, 14, 12, 10, 13, 12, 13, 13, 11, 13, 25, 19, 21, 18, 22, 21, 17, 18, 18, 25,
     20, 19, 21, 20, 24, 23, 18, 22, 23, 15, 23, 20, 20, 18, 21, 18, 18, 18, 21, 16, 19, 20,
     22, 15, 14, 23, 24, 18, 18, 21, 24, 23, 19, 23, 25, 23, 19, 20, 23, 18},
};

void FillIris(TMatrix& M) {
  M.Resize(4, 150);
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 150; ++r) M.SetVal(c + 1, r + 1, kIris[c][r] / 10.0);
  }
}

TEST(CalcPrincComp, IrisAgainstR) {
  // Rscript -e 'p <- prcomp(iris[,1:4]); print(p$sdev^2/sum(p$sdev^2), digits=17);
  //   print(p$sdev^2, digits=17); print(p$rotation, digits=17)'
  const double Ratio[4] = {0.924618723201727111, 0.053066483117067791, 0.017102609807929738,
                           0.005212183873275370};
  const double Var[4] = {4.228241706034867597, 0.242670747928633412, 0.078209500042919336,
                         0.023835092973449434};
  const double Rot[4][4] = {
      {0.361386591785368361, -0.084522514064568788, 0.856670605949835462, 0.358289197151550720},
      {-0.65658877128684157, -0.73016143478502815, 0.17337266279585639, 0.07548101991746381},
      {0.582029851306065993, -0.597910830100085167, -0.076236075820963367, -0.545831432020075225},
      {0.31548719290397603, -0.31972310366612816, -0.47983898699463429, 0.75365742526404567}};
  TMatrix X;
  FillIris(X);
  ASSERT_TRUE(CalcPrincComp(X, 1, 4, 0, 0, 1));
  double Sum = 0.0;
  for (int p = 1; p <= 4; ++p) {
    SCOPED_TRACE("component " + std::to_string(p));
    NMX_EXPECT_REL_FLOOR(GetEigenResult(p, 0), Ratio[p - 1], 1e-13, 0.0);
    Sum += GetEigenResult(p, 0);
    // Eigenvectors are determined up to their sign.
    const double Sign = GetEigenResult(p, 1) * Rot[p - 1][0] < 0.0 ? -1.0 : 1.0;
    for (int j = 1; j <= 4; ++j) {
      EXPECT_NEAR(Sign * GetEigenResult(p, j), Rot[p - 1][j - 1], 1e-13);
    }
  }
  NMX_EXPECT_REL(Sum, 1.0, 1e-15);
  // Without normalising, the variances of the components.
  ASSERT_TRUE(CalcPrincComp(X, 1, 4, 0, 0, 1, false));
  for (int p = 1; p <= 4; ++p) NMX_EXPECT_REL_FLOOR(GetEigenResult(p, 0), Var[p - 1], 1e-13, 0.0);
}

TEST(CalcPrincComp, SortingAndRefusals) {
  // A correlation matrix of random data: descending, summing to 1.
  std::mt19937_64 Gen(11);
  std::normal_distribution<double> Z(0.0, 1.0);
  Columns Data(9, std::vector<double>(40));
  for (auto& Col : Data) {
    for (double& x : Col) x = Z(Gen) + 0.5 * Data[0][&x - Col.data()];
  }
  TMatrix X;
  Fill(X, Data);
  ASSERT_TRUE(CalcPrincComp(X, 1, 9, 0, 0, 2));
  ASSERT_EQ(GetEigenSize(), 9);
  double Sum = 0.0;
  for (int p = 1; p <= 9; ++p) {
    Sum += GetEigenResult(p, 0);
    if (p > 1) {
      EXPECT_GE(GetEigenResult(p - 1, 0), GetEigenResult(p, 0));
    }
  }
  NMX_EXPECT_REL(Sum, 1.0, 1e-14);
  // The eigenvectors moved with their values: C·v = λ·s·v with s the normalising sum.
  TMatrix C;
  C.Resize(9, 9);
  ASSERT_TRUE(CalcCovar(X, C, 0, 0, 0, 0, 2));
  double Trace = 9.0;  // Σ|λ| of a correlation matrix (positive definite here)
  for (int p = 1; p <= 9; ++p) {
    for (int i = 1; i <= 9; ++i) {
      double Cv = 0.0;
      for (int j = 1; j <= 9; ++j) Cv += C.GetVal(j, i) * GetEigenResult(p, j);
      EXPECT_NEAR(Cv, GetEigenResult(p, 0) * Trace * GetEigenResult(p, i), 1e-13);
    }
  }
  // LowCol = HighCol = 0 sizes the temporary matrix 1 × 1: too small for four columns.
  TMatrix Iris;
  FillIris(Iris);
  EXPECT_FALSE(CalcPrincComp(Iris, 0, 0, 0, 0, 1));
  // One column: the variance, normalised to 1.
  ASSERT_TRUE(CalcPrincComp(Iris, 2, 2, 0, 0, 1));
  EXPECT_EQ(GetEigenResult(1, 0), 1.0);
}

// --- PseudoInverse ----------------------------------------------------------------------------

void ExpectCells(const TMatrix& M, const std::vector<std::vector<double>>& RowsOf, double Tol) {
  ASSERT_EQ(M.NrOfRows(), static_cast<int>(RowsOf.size()));
  ASSERT_EQ(M.NrOfColumns(), static_cast<int>(RowsOf[0].size()));
  for (Size r = 0; r < RowsOf.size(); ++r) {
    for (Size c = 0; c < RowsOf[r].size(); ++c) {
      EXPECT_NEAR(M.GetVal(int(c) + 1, int(r) + 1), RowsOf[r][c], Tol) << r << " " << c;
    }
  }
}

TEST(PseudoInverse, AgainstNumpy) {
  struct Case {
    const char* What;
    Columns A;  // columns
    double Threshold;
    std::vector<std::vector<double>> Expected;  // rows
    double Tol;
  };
  const Case Cases[] = {
      // np.linalg.inv(np.array([[4.,1,2],[1,3,0],[2,0,5]]))
      {"invertible",
       {{4, 1, 2}, {1, 3, 0}, {2, 0, 5}},
       0.0,
       {{0.3488372093023256, -0.11627906976744186, -0.13953488372093023},
        {-0.11627906976744186, 0.37209302325581395, 0.04651162790697674},
        {-0.13953488372093023, 0.04651162790697674, 0.2558139534883721}},
       1e-15},
      // np.linalg.pinv(np.array([[1.,2,3],[4,5,6],[7,8,9]])): rank 2. With the threshold
      // taken from the smallest singular value the result had entries near 1e15.
      {"rank 2",
       {{1, 4, 7}, {2, 5, 8}, {3, 6, 9}},
       0.0,
       {{-0.63888888888888828, -0.16666666666666610, 0.30555555555555514},
        {-0.055555555555555601, 0.0, 0.055555555555555580},
        {0.52777777777777724, 0.16666666666666616, -0.19444444444444398}},
       1e-14},
      // np.linalg.pinv(np.array([[1.,2],[3,4],[5,6]])): 3 rows, 2 columns.
      {"tall",
       {{1, 3, 5}, {2, 4, 6}},
       0.0,
       {{-1.3333333333333337, -0.3333333333333329, 0.6666666666666665},
        {1.0833333333333337, 0.333333333333333, -0.4166666666666665}},
       1e-14},
      // Its transpose (2 rows, 3 columns) has the transposed pseudo-inverse.
      {"wide",
       {{1, 2}, {3, 4}, {5, 6}},
       0.0,
       {{-1.3333333333333337, 1.0833333333333337},
        {-0.3333333333333329, 0.333333333333333},
        {0.6666666666666665, -0.4166666666666665}},
       1e-14},
      {"explicit threshold", {{1, 0}, {0, 0}}, 0.5, {{1, 0}, {0, 0}}, 0.0},
      {"explicit threshold drops 0.25", {{1, 0}, {0, 0.25}}, 0.5, {{1, 0}, {0, 0}}, 1e-16},
      {"zero matrix", {{0, 0}, {0, 0}}, 0.0, {{0, 0}, {0, 0}}, 0.0},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.What);
    TMatrix A, P;
    Fill(A, K.A);
    P.Resize(static_cast<int>(K.Expected[0].size()), static_cast<int>(K.Expected.size()));
    int Changes = 0;
    P.OnChange = [&](NMX_platform::TObject*) { ++Changes; };
    ASSERT_TRUE(NMX_math2::PseudoInverse(A, P, K.Threshold));
    EXPECT_EQ(Changes, 1);
    ExpectCells(P, K.Expected, K.Tol);
  }
}

TEST(PseudoInverse, FailedDecompositionLeavesTheResult) {
  ProgressReset Reset;
  TMatrix A, P;
  Fill(A, {{1, 2}, {3, 4}});
  P.Resize(1, 3);
  P.Fill(8.0);
  MathFeedBackProc = [](double) { AbortMathProc = true; };
  EXPECT_FALSE(NMX_math2::PseudoInverse(A, P, 0.0));
  EXPECT_EQ(P.NrOfColumns(), 1);
  EXPECT_EQ(P.NrOfRows(), 3);
  EXPECT_EQ(P.GetVal(1, 2), 8.0);
}

// --- MahalanobisDistance ---------------------------------------------------------------------

TEST(MahalanobisDistance, ValuesAndErrors) {
  TVector A, B;
  Fill(A, {1, 2, 3});
  Fill(B, {2, 0, 1});
  TMatrix C;
  Fill(C, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  EXPECT_EQ(NMX_math2::MahalanobisDistance(A, B, C), 3.0);  // the Euclidean distance
  // scipy.spatial.distance.mahalanobis([1.,2,3], [2.,0,1], VI) with VI =
  // np.linalg.inv(np.array([[4.,1,2],[1,3,0],[2,0,5]])), and with VI that matrix itself.
  Fill(C, {{0.3488372093023256, -0.11627906976744186, -0.13953488372093023},
           {-0.11627906976744186, 0.37209302325581395, 0.04651162790697674},
           {-0.13953488372093023, 0.04651162790697674, 0.2558139534883721}});
  NMX_EXPECT_REL(NMX_math2::MahalanobisDistance(A, B, C), 2.062962421734427, 1e-15);
  Fill(C, {{4, 1, 2}, {1, 3, 0}, {2, 0, 5}});
  NMX_EXPECT_REL(NMX_math2::MahalanobisDistance(A, B, C), 4.898979485566356, 1e-15);

  struct Case {
    std::vector<double> a, b;
    Columns C;
    const char* Message;
  };
  const Case Cases[] = {
      {{1, 2},
       {1, 2, 3},
       {{1, 0}, {0, 1}},
       "MahalanobisDistance: dimensions of vectors do not match"},
      {{1, 2},
       {3, 4},
       {{1, 0, 0}, {0, 1, 0}},
       "MahalanobisDistance: inverse covariance matrix is not quadratric"},
      {{1, 2},
       {3, 4},
       {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
       "MahalanobisDistance: dimension of vectors and inverse covariance matrix do not match"},
      {{1, 2},
       {3, 4},
       {{1, 0}, {0, -2}},
       "MahalanobisDistance: the inverse covariance matrix must be symmetric and positive "
       "definite"},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Message);
    Fill(A, K.a);
    Fill(B, K.b);
    Fill(C, K.C);
    try {
      NMX_math2::MahalanobisDistance(A, B, C);
      ADD_FAILURE() << "no exception";
    } catch (const NMX_vector::ENMXVectorError& E) {
      EXPECT_STREQ(E.what(), K.Message);
    }
  }
}

// --- ClassScatterMatrices --------------------------------------------------------------------

struct ScatterResult {
  int Code = 0, K = -7;
  TIntArray Sizes{-7};
  TDouble2DArray Means{{-7}}, Vars{{-7}}, Sb{{-7}}, Sw{{-7}};
  ScatterResult(const TDouble2DArray& Data, const TIntArray& Classes) {
    Code = NMX_math2::ClassScatterMatrices(Data, Classes, K, Sizes, Means, Vars, Sb, Sw);
  }
};

TEST(ClassScatterMatrices, AgainstNumpy) {
  // X = np.array([[1.,2,4,3,6,5,9],[2.,1,3,7,4,8,6]]); c = np.array([1,2,1,2,2,3,3])
  // M[k][j] = X[k, c==j+1].mean(); V[k][j] = X[k, c==j+1].var(ddof=1); m = X.mean(axis=1)
  // Sb = sum(n[j]*np.outer(M[:,j]-m, M[:,j]-m)); D = X - M[:, c-1]; Sw = D @ D.T
  const ScatterResult R({{1, 2, 4, 3, 6, 5, 9}, {2, 1, 3, 7, 4, 8, 6}}, {1, 2, 1, 2, 2, 3, 3});
  ASSERT_EQ(R.Code, 0);
  EXPECT_EQ(R.K, 3);
  EXPECT_EQ(R.Sizes, (TIntArray{2, 3, 2}));
  const double Means[2][3] = {{2.5, 3.6666666666666665, 7.0}, {2.5, 4.0, 7.0}};
  const double Vars[2][3] = {{4.5, 4.333333333333334, 8.0}, {0.5, 9.0, 2.0}};
  const double Sb[2][2] = {{22.261904761904763, 21.642857142857142},
                           {21.642857142857142, 21.214285714285715}};
  const double Sw[2][2] = {{21.166666666666668, 0.5}, {0.5, 20.5}};
  for (Size k = 0; k < 2; ++k) {
    for (Size c = 0; c < 3; ++c) {
      NMX_EXPECT_REL(R.Means[k][c], Means[k][c], 1e-15);
      NMX_EXPECT_REL(R.Vars[k][c], Vars[k][c], 1e-15);
    }
    for (Size l = 0; l < 2; ++l) {
      NMX_EXPECT_REL(R.Sb[k][l], Sb[k][l], 1e-14);
      NMX_EXPECT_REL(R.Sw[k][l], Sw[k][l], 1e-14);
    }
  }
}

TEST(ClassScatterMatrices, OffsetDataAndTheTotalScatter) {
  // 1e8 + x/8 for the data above (exact doubles): the means move by 1e8, the variances and
  // scatter matrices are those above divided by 64 (raw power sums gave nonsense, and Sb
  // from the rounded class means kept only 8 digits). Sb + Sw is the total scatter
  // (n − 1)·cov.
  TDouble2DArray Data = {{1, 2, 4, 3, 6, 5, 9}, {2, 1, 3, 7, 4, 8, 6}};
  for (auto& Var : Data) {
    for (double& x : Var) x = 1e8 + x / 8.0;
  }
  const ScatterResult R(Data, {1, 2, 1, 2, 2, 3, 3});
  ASSERT_EQ(R.Code, 0);
  NMX_EXPECT_REL_FLOOR(R.Means[0][1], 1e8 + 3.6666666666666665 / 8.0, 1e-16, 0.0);
  NMX_EXPECT_REL_FLOOR(R.Vars[0][0], 4.5 / 64.0, 1e-14, 0.0);
  NMX_EXPECT_REL_FLOOR(R.Vars[0][1], 4.333333333333334 / 64.0, 1e-14, 0.0);
  NMX_EXPECT_REL_FLOOR(R.Vars[1][1], 9.0 / 64.0, 1e-14, 0.0);
  NMX_EXPECT_REL_FLOOR(R.Sw[0][0], 21.166666666666668 / 64.0, 1e-14, 0.0);
  NMX_EXPECT_REL_FLOOR(R.Sb[1][0], 21.642857142857142 / 64.0, 1e-14, 0.0);
  TMatrix X, C;
  Fill(X, Data);
  C.Resize(2, 2);
  ASSERT_TRUE(CalcCovar(X, C, 0, 0, 0, 0, 1));
  for (Size k = 0; k < 2; ++k) {
    for (Size l = 0; l < 2; ++l) {
      NMX_EXPECT_REL_FLOOR(R.Sb[k][l] + R.Sw[k][l], 6.0 * C.GetVal(int(l) + 1, int(k) + 1), 1e-14,
                           0.0);
    }
  }
}

TEST(ClassScatterMatrices, CodesAndEdges) {
  const TDouble2DArray Data = {{1, 2, 3}, {4, 5, 6}};
  struct Case {
    const char* What;
    TDouble2DArray Data;
    TIntArray Classes;
    int Code;
  };
  const Case Cases[] = {
      {"ClassNo too short", Data, {1, 1}, -1}, {"ragged data", {{1, 2, 3}, {4, 5}}, {1, 1, 1}, -1},
      {"class 0", Data, {1, 0, 1}, -2},        {"class beyond N", Data, {1, 4, 1}, -2},
      {"gap: 1, 1, 3", Data, {1, 1, 3}, -3},   {"no class 1", Data, {2, 2, 2}, -3},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.What);
    const ScatterResult R(K.Data, K.Classes);
    EXPECT_EQ(R.Code, K.Code);
    // Nothing changed.
    EXPECT_EQ(R.K, -7);
    EXPECT_EQ(R.Sizes, TIntArray{-7});
    EXPECT_EQ(R.Sw, (TDouble2DArray{{-7}}));
  }
  // A class of one object: variance NaN (no spread to estimate), mean its value.
  const ScatterResult One(Data, {1, 2, 1});
  ASSERT_EQ(One.Code, 0);
  EXPECT_EQ(One.Means[1][1], 5.0);
  EXPECT_TRUE(std::isnan(One.Vars[1][1]));
  EXPECT_EQ(One.Vars[0][0], 2.0);
  // No objects: no classes, P × P zeros.
  const ScatterResult Empty({{}, {}}, {});
  ASSERT_EQ(Empty.Code, 0);
  EXPECT_EQ(Empty.K, 0);
  EXPECT_TRUE(Empty.Sizes.empty());
  EXPECT_EQ(Empty.Means, (TDouble2DArray{{}, {}}));
  EXPECT_EQ(Empty.Sb, (TDouble2DArray{{0, 0}, {0, 0}}));
  EXPECT_EQ(Empty.Sw, (TDouble2DArray{{0, 0}, {0, 0}}));
}

// --- small functions --------------------------------------------------------------------------

TEST(FisherAndKernels, ClosedForms) {
  EXPECT_EQ(NMX_math2::CalcFishQ(3.0, 1.0, 1.0, 1.0), 2.0);
  EXPECT_EQ(NMX_math2::CalcFishQ(1.0, 1.5, 0.0, 0.0), 0.25 / 1e-6);  // the floor
  TVector x, c;
  Fill(x, {1, 2, 3});
  Fill(c, {1, 2, 3});
  EXPECT_EQ(NMX_math2::CalcGaussKernel(x, c, 0.5), 1.0);
  Fill(c, {2, 2, 1});  // Σ(x − c)² = 5
  EXPECT_EQ(NMX_math2::CalcGaussKernel(x, c, 2.0), std::exp(-5.0 / 4.0));
  Fill(c, {100, 2, 3});
  EXPECT_EQ(NMX_math2::CalcGaussKernel(x, c, 1.0), std::exp(-20.0));
  TMatrix Centres;
  Fill(Centres, {{0, 2}, {0, 2}, {0, 1}});  // row 2 = (2, 2, 1)
  EXPECT_EQ(NMX_math2::CalcGaussKernelMat(x, Centres, 2, 2.0), std::exp(-5.0 / 4.0));
  EXPECT_EQ(NMX_math2::CalcGaussKernelMat(x, Centres, 1, 100.0), std::exp(-14.0 / 1e4));
}

TEST(SingularValues, DecomposeAndSolve) {
  // A·x = b with A = [[4, 1, 2], [1, 3, 0], [2, 0, 5]] and x = (1, -2, 0.5).
  TMatrix A, V;
  Fill(A, {{4, 1, 2}, {1, 3, 0}, {2, 0, 5}});
  TVector W, X, B, Sigma;
  Fill(B, {3, -5, 4.5});
  ASSERT_TRUE(NMX_math2::SingValDecomp(A, V, W));
  ASSERT_TRUE(NMX_math2::SingValEquSolve(A, V, W, &Sigma, X, B));
  NMX_EXPECT_REL(X.GetVal(1), 1.0, 1e-14);
  NMX_EXPECT_REL(X.GetVal(2), -2.0, 1e-14);
  NMX_EXPECT_REL(X.GetVal(3), 0.5, 1e-14);
  // Sigma² is the diagonal of (AᵀA)⁻¹: np.sqrt(np.diag(np.linalg.inv(A @ A))) (A symmetric).
  const double Ref[3] = {0.3932915005880875, 0.39260332595660774, 0.2950831986151051};
  ASSERT_EQ(Sigma.NrOfElem(), 3);
  for (int i = 1; i <= 3; ++i) NMX_EXPECT_REL(Sigma.GetVal(i), Ref[i - 1], 1e-14);
}

// --- VertexCompAnalysis -----------------------------------------------------------------------

TEST(VertexCompAnalysis, FindsThePureObjectsOfANoiseFreeMixture) {
  // Three spectra over five bands; 30 objects mixed from them with abundances of at least
  // 0.1 each, except objects 8, 16 and 23, which are the pure spectra.
  const double Spectra[3][5] = {
      {0.9, 0.7, 0.3, 0.2, 0.1}, {0.1, 0.4, 0.8, 0.6, 0.2}, {0.2, 0.1, 0.3, 0.7, 0.9}};
  const int Pure[3] = {8, 16, 23};
  std::mt19937_64 Gen(3);
  std::uniform_real_distribution<double> U(0.1, 1.0);
  Columns Data(5, std::vector<double>(30));
  for (int o = 1; o <= 30; ++o) {
    double Ab[3] = {U(Gen), U(Gen), U(Gen)};
    for (int e = 0; e < 3; ++e) {
      if (o == Pure[e]) Ab[0] = Ab[1] = Ab[2] = 0.0, Ab[e] = 1.0;
    }
    const double Sum = Ab[0] + Ab[1] + Ab[2];
    for (int j = 0; j < 5; ++j) {
      double x = 0.0;
      for (int e = 0; e < 3; ++e) x += Ab[e] / Sum * Spectra[e][j];
      Data[Size(j)][Size(o - 1)] = x;
    }
  }
  TMatrix X;
  Fill(X, Data);
  for (const bool Centred : {false, true}) {
    for (std::uint64_t Seed = 1; Seed <= 5; ++Seed) {
      SCOPED_TRACE(std::string(Centred ? "centred" : "projective") + ", seed " +
                   std::to_string(Seed));
      NMX_platform::SetRandSeed(Seed);
      TMatrix E, Y;
      NMX_vector::TIntVector Ix;
      ASSERT_TRUE(NMX_math2::VertexCompAnalysis(X, 3, Centred, E, Ix, Y));
      ASSERT_EQ(Ix.NrOfElem(), 3);
      std::vector<int> Found = {Ix.GetVal(1), Ix.GetVal(2), Ix.GetVal(3)};
      std::sort(Found.begin(), Found.end());
      EXPECT_EQ(Found, (std::vector<int>{8, 16, 23}));
      ASSERT_EQ(E.NrOfColumns(), 5);
      ASSERT_EQ(E.NrOfRows(), 3);
      for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 5; ++j) EXPECT_EQ(E.GetVal(j, i), X.GetVal(j, Ix.GetVal(i)));
      }
      EXPECT_EQ(Y.NrOfColumns(), 3);
      EXPECT_EQ(Y.NrOfRows(), 30);
    }
  }
  TMatrix E, Y;
  NMX_vector::TIntVector Ix;
  EXPECT_FALSE(NMX_math2::VertexCompAnalysis(X, 0, false, E, Ix, Y));
  EXPECT_FALSE(NMX_math2::VertexCompAnalysis(X, 6, false, E, Ix, Y));
  EXPECT_EQ(Ix.NrOfElem(), 1);
}

// --- SimPLS ---------------------------------------------------------------------------------

TEST(SimPLS, OneResponseAgainstScikitLearn) {
  // X = np.array([[(i*7+j*3)%11 + 0.5*j + 0.1*i for j in range(4)] for i in range(12)])
  // y = np.array([X[i,0]-2*X[i,1]+0.5*X[i,3]+((i*5)%7-3)*0.3 for i in range(12)])
  // m = PLSRegression(n_components=a, scale=sc).fit(X, y) (scikit-learn 1.2.1); its coef_
  // acts on the scaled X, so the coefficients in the units of the data are
  // m.coef_.ravel()/X.std(axis=0, ddof=1) with scaling (m.coef_ itself without).
  struct Case {
    bool Scale;
    int a;
    double B[4];
  };
  const Case Cases[] = {
      {false,
       1,
       {0.8900884292693182, -1.4780886004115992, -0.10357420264180144, 1.0609231719795895}},
      {false, 2, {1.1028986546686168, -1.7566360234126541, 0.16321100724487742, 0.683571241104995}},
      {false,
       3,
       {1.0143482687841145, -1.8934174854293648, 0.0036183596944770746, 0.5625567569156924}},
      {true, 1, {0.8048342124332609, -1.614296571906901, -0.10612500695478735, 0.9798685409628795}},
      {true, 2, {1.072504033953942, -1.8085541354278654, 0.06787804762002271, 0.6340887307356378}},
      {true, 3, {1.0318990744854986, -1.8489144113052558, 0.08703035695656482, 0.6162633941985082}},
  };
  Columns XC(4, std::vector<double>(12)), YC(1, std::vector<double>(12));
  for (int i = 0; i < 12; ++i) {
    for (int j = 0; j < 4; ++j) XC[Size(j)][Size(i)] = (i * 7 + j * 3) % 11 + 0.5 * j + 0.1 * i;
    YC[0][Size(i)] =
        XC[0][Size(i)] - 2 * XC[1][Size(i)] + 0.5 * XC[3][Size(i)] + ((i * 5) % 7 - 3) * 0.3;
  }
  TMatrix X, Y;
  Fill(X, XC);
  Fill(Y, YC);
  for (const Case& K : Cases) {
    SCOPED_TRACE(std::string(K.Scale ? "scaled, " : "centred, ") + std::to_string(K.a));
    TMatrix R, T, P, Q, U, V, B;
    TVector Mx, My;
    ASSERT_TRUE(NMX_math2::SimPLS(X, Y, K.a, K.Scale, R, T, P, Q, U, V, Mx, My, B));
    ASSERT_EQ(B.NrOfColumns(), 1);
    ASSERT_EQ(B.NrOfRows(), 4);
    for (int j = 1; j <= 4; ++j) NMX_EXPECT_REL(B.GetVal(1, j), K.B[j - 1], 1e-13);
    NMX_EXPECT_REL(My.GetVal(1), -2.9416666666666664, 1e-15);  // m.intercept_, the mean of y
    // The scores are orthonormal and come from the weights: T = X0·R (X0 prepared as
    // described: centred, and scaled by the sample standard deviations).
    ASSERT_EQ(T.NrOfColumns(), K.a);
    for (int c1 = 1; c1 <= K.a; ++c1) {
      for (int c2 = 1; c2 <= K.a; ++c2) {
        double Dot = 0.0, DotV = 0.0;
        for (int o = 1; o <= 12; ++o) Dot += T.GetVal(c1, o) * T.GetVal(c2, o);
        for (int j = 1; j <= 4; ++j) DotV += V.GetVal(c1, j) * V.GetVal(c2, j);
        // Orthogonal through the deflation of S, not by construction: to the conditioning.
        EXPECT_NEAR(Dot, c1 == c2 ? 1.0 : 0.0, 1e-12);
        EXPECT_NEAR(DotV, c1 == c2 ? 1.0 : 0.0, 1e-14);
      }
      for (int o = 1; o <= 12; ++o) {
        double t = 0.0;
        for (int j = 1; j <= 4; ++j) {
          const auto Col = std::span<const double>(XC[Size(j - 1)]);
          const double Sd = K.Scale ? NMX_math1::CentralMoments(Col).SampleStdDev() : 1.0;
          t += (XC[Size(j - 1)][Size(o - 1)] - Mx.GetVal(j)) / Sd * R.GetVal(c1, j);
        }
        EXPECT_NEAR(t, T.GetVal(c1, o), 1e-14);
      }
    }
  }
  // Two responses with as many components as variables: least squares for each response,
  // so the coefficients are those of each response fitted alone.
  Columns Y2C = {YC[0], XC[2]};
  for (Size o = 0; o < 12; ++o) Y2C[1][o] = 3.0 * XC[0][o] - XC[3][o] + 0.1 * double(o % 3);
  TMatrix Y2, Y1;
  Fill(Y2, Y2C);
  {
    TMatrix R, T, P, Q, U, V, B, B1;
    TVector Mx, My;
    ASSERT_TRUE(NMX_math2::SimPLS(X, Y2, 4, true, R, T, P, Q, U, V, Mx, My, B));
    ASSERT_EQ(B.NrOfColumns(), 2);
    for (int k = 1; k <= 2; ++k) {
      Fill(Y1, {Y2C[Size(k - 1)]});
      ASSERT_TRUE(NMX_math2::SimPLS(X, Y1, 4, false, R, T, P, Q, U, V, Mx, My, B1));
      for (int j = 1; j <= 4; ++j) NMX_EXPECT_REL(B.GetVal(k, j), B1.GetVal(1, j), 1e-12);
    }
  }
  // Refusals change nothing: too many components, rows that differ, a constant column when
  // scaling.
  TMatrix R, T, P, Q, U, V, B;
  TVector Mx, My;
  B.Resize(2, 2);
  B.Fill(4.0);
  EXPECT_FALSE(NMX_math2::SimPLS(X, Y, 5, false, R, T, P, Q, U, V, Mx, My, B));
  EXPECT_FALSE(NMX_math2::SimPLS(X, Y, 0, false, R, T, P, Q, U, V, Mx, My, B));
  TMatrix Short;
  Fill(Short, {{1, 2, 3}});
  EXPECT_FALSE(NMX_math2::SimPLS(X, Short, 1, false, R, T, P, Q, U, V, Mx, My, B));
  Columns FlatC = XC;
  FlatC[1].assign(12, 3.0);
  TMatrix Flat;
  Fill(Flat, FlatC);
  EXPECT_FALSE(NMX_math2::SimPLS(Flat, Y, 1, true, R, T, P, Q, U, V, Mx, My, B));
  EXPECT_EQ(B.NrOfColumns(), 2);
  EXPECT_EQ(B.GetVal(2, 2), 4.0);
}

}  // namespace
