#include "nmx/matrix/mat3d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "nmx/base/progress.h"
#include "nmx/matrix/matrix.h"
#include "nmx/platform/random.h"
#include "support/memory_limit.h"
#include "support/message_of.h"

namespace {

using NMX_matrix::ENMXMatrixError;
using NMX_matrix::TMat3D;
using NMX_matrix::TMatrix;

// The message of what F raises; empty when it raises nothing.
std::string MessageOf(const std::function<void()>& F) {
  return nmx_test::MessageOf<ENMXMatrixError>(F);
}

// Records the notifications: C change, R resize.
struct Events {
  std::string Calls;
  explicit Events(TMat3D& M) {
    M.OnChange = [this](NMX_platform::TObject*) { Calls += 'C'; };
    M.OnResize = [this](NMX_platform::TObject*) { Calls += 'R'; };
  }
};

// Nc × Nr × Nl cells, cell [x, y, z] = 100x + 10y + z.
void Numbered(TMat3D& M, int Nc, int Nr, int Nl) {
  M.Resize(Nc, Nr, Nl);
  for (int X = 1; X <= Nc; ++X) {
    for (int Y = 1; Y <= Nr; ++Y) {
      for (int Z = 1; Z <= Nl; ++Z) M.SetVal(X, Y, Z, 100 * X + 10 * Y + Z);
    }
  }
}

// The cells of a box, columns outermost, layers innermost.
std::vector<double> BoxCells(const TMat3D& M, int C0, int C1, int R0, int R1, int L0, int L1) {
  std::vector<double> V;
  for (int X = C0; X <= C1; ++X) {
    for (int Y = R0; Y <= R1; ++Y) {
      for (int Z = L0; Z <= L1; ++Z) V.push_back(M.GetVal(X, Y, Z));
    }
  }
  return V;
}

TEST(Mat3D, CreationAccessAndDimensions) {
  TMat3D M;
  EXPECT_EQ(M.ClassName(), "TMat3D");
  EXPECT_EQ(M.NrOfColumns() * M.NrOfRows() * M.NrOfLayers(), 1);
  EXPECT_EQ(M.Elem(1, 1, 1), 0.0);
  EXPECT_TRUE(M.DataID().empty());
  Events Log(M);
  M.SetNLayers(0);  // one layer already: no change
  EXPECT_EQ(M.NrOfLayers(), 1);
  EXPECT_FALSE(M.Resize(1, 1, 1));
  EXPECT_FALSE(M.Resize(2, 0, 2));
  EXPECT_EQ(Log.Calls, "");

  Numbered(M, 2, 2, 2);
  Log.Calls.clear();
  // Outside any of the three ranges: reads 0, writes ignored without notification.
  for (const auto& [X, Y, Z] :
       {std::array{0, 1, 1}, {3, 1, 1}, {1, 0, 1}, {1, 3, 1}, {1, 1, 0}, {1, 1, 3}, {-1, -1, -1}}) {
    SCOPED_TRACE(::testing::Message() << X << ',' << Y << ',' << Z);
    EXPECT_EQ(M.GetVal(X, Y, Z), 0.0);
    M.SetVal(X, Y, Z, 9);
  }
  EXPECT_EQ(Log.Calls, "");
  M.SetVal(2, 1, 2, -4);
  EXPECT_EQ(Log.Calls, "C");
  EXPECT_EQ(M.GetVal(2, 1, 2), -4);
  EXPECT_EQ(M.Data()[(1 * 2 + 0) * 2 + 1], -4);  // the documented layout, layers innermost

  // Growing keeps every old cell and adds zeros; OnChange comes before OnResize.
  Numbered(M, 2, 2, 2);
  Log.Calls.clear();
  EXPECT_TRUE(M.Resize(2, 2, 3));
  EXPECT_EQ(Log.Calls, "CR");
  EXPECT_EQ(BoxCells(M, 1, 2, 1, 2, 1, 3),
            (std::vector<double>{111, 112, 0, 121, 122, 0, 211, 212, 0, 221, 222, 0}));
  // Shrinking and growing in different directions at once keeps the common box.
  Numbered(M, 3, 4, 5);
  M.Resize(4, 2, 3);
  for (int X = 1; X <= 4; ++X) {
    for (int Y = 1; Y <= 2; ++Y) {
      for (int Z = 1; Z <= 3; ++Z) {
        SCOPED_TRACE(::testing::Message() << X << ',' << Y << ',' << Z);
        EXPECT_EQ(M.GetVal(X, Y, Z), X <= 3 ? 100 * X + 10 * Y + Z : 0);
      }
    }
  }
  Log.Calls.clear();
  M.SetNCols(0);
  M.SetNRows(-5);
  EXPECT_EQ(BoxCells(M, 1, 1, 1, 1, 1, 3), (std::vector<double>{111, 112, 113}));
  EXPECT_EQ(Log.Calls, "CRCR");
  // ResizeAndClear clears only when the dimensions change.
  EXPECT_FALSE(M.ResizeAndClear(1, 1, 3));
  EXPECT_EQ(M.GetVal(1, 1, 2), 112);
  EXPECT_TRUE(M.ResizeAndClear(2, 1, 3));
  EXPECT_EQ(BoxCells(M, 1, 2, 1, 1, 1, 3), std::vector<double>(6, 0.0));
}

TEST(Mat3D, RangesNormalise) {
  TMat3D M;
  M.Resize(4, 5, 6);
  struct Case {
    int Lo, Hi, ColLo, ColHi, ColStatus, RowLo, RowHi, RowStatus, LayLo, LayHi, LayStatus;
  };
  const Case Cases[] = {
      {0, 0, 1, 4, 0, 1, 5, 0, 1, 6, 0},
      {3, 2, 2, 3, 0, 2, 3, -1, 2, 3, 0},
      {0, 9, 1, 4, -1, 1, 5, -1, 1, 6, -1},
      {2, 3, 2, 3, 0, 2, 3, 0, 2, 3, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(::testing::Message() << C.Lo << ".." << C.Hi);
    int A = C.Lo, B = C.Hi;
    EXPECT_EQ(M.MakeValidColRange(A, B), C.ColStatus);
    EXPECT_EQ(A, C.ColLo);
    EXPECT_EQ(B, C.ColHi);
    A = C.Lo, B = C.Hi;
    EXPECT_EQ(M.MakeValidRowRange(A, B), C.RowStatus);
    EXPECT_EQ(A, C.RowLo);
    EXPECT_EQ(B, C.RowHi);
    A = C.Lo, B = C.Hi;
    EXPECT_EQ(M.MakeValidLayerRange(A, B), C.LayStatus);
    EXPECT_EQ(A, C.LayLo);
    EXPECT_EQ(B, C.LayHi);
  }
}

TEST(Mat3D, HugeResizeFailsCleanly) {
  TMat3D M;
  M.SetName("Cube");
  Numbered(M, 2, 3, 4);
  const std::string Crc = M.CRCofData();
  Events Log(M);
  // Beyond 2^31 cells, or beyond what can be addressed: refused before any allocation.
  for (const std::array<int, 3>& D :
       {std::array{2048, 1024, 1025}, {100000, 100000, 100000}, {2147483647, 2147483647, 2}}) {
    SCOPED_TRACE(::testing::Message() << D[0] << 'x' << D[1] << 'x' << D[2]);
    EXPECT_EQ(MessageOf([&] { M.Resize(D[0], D[1], D[2]); }),
              "Component \"Cube\": not enough memory on heap");
    EXPECT_EQ(M.NrOfColumns() * 100 + M.NrOfRows() * 10 + M.NrOfLayers(), 234);
    EXPECT_EQ(M.CRCofData(), Crc);
  }
  EXPECT_EQ(Log.Calls, "");
}

#ifdef NMX_TEST_HAS_RLIMIT
TEST(Mat3DDeathTest, ResizeBeyondTheHeapLeavesTheCells) {
  // 2^28 cells (2 GiB) are allowed by count; the capped child cannot get them.
  const auto Try = [] {
    if (!nmx_test::LimitAddressSpaceGrowth(256 << 10)) std::_Exit(2);  // 256 MiB more
    TMat3D M;
    Numbered(M, 2, 2, 2);
    const std::string Message = MessageOf([&] { M.Resize(1024, 1024, 256); });
    const bool Kept = M.NrOfLayers() == 2 && M.GetVal(2, 2, 2) == 222;
    std::_Exit(Message == "Component \"\": not enough memory on heap" && Kept ? 0 : 1);
  };
  EXPECT_EXIT(Try(), testing::ExitedWithCode(0), "");
}
#endif

TEST(Mat3D, FillsAndNotifications) {
  TMat3D M;
  M.Resize(3, 2, 4);
  Events Log(M);
  for (const double V : {5.0, 0.0}) {
    SCOPED_TRACE(V);
    Log.Calls.clear();
    M.Fill(V);
    EXPECT_EQ(Log.Calls, "C");
    EXPECT_EQ(BoxCells(M, 1, 3, 1, 2, 1, 4), std::vector<double>(24, V));
  }
  Log.Calls.clear();
  M.FillDiag(1);
  EXPECT_EQ(Log.Calls, "C");
  const auto Cells = BoxCells(M, 1, 3, 1, 2, 1, 4);
  EXPECT_EQ(std::count(Cells.begin(), Cells.end(), 1.0), 2);
  EXPECT_EQ(M.GetVal(1, 1, 1), 1);
  EXPECT_EQ(M.GetVal(2, 2, 2), 1);

  // The serial fill runs in buffer order and fires nothing.
  Log.Calls.clear();
  M.FillSerial(10, 0.5);
  EXPECT_EQ(Log.Calls, "");
  for (std::size_t I = 0; I < M.Data().size(); ++I) EXPECT_EQ(M.Data()[I], 10 + 0.5 * I);
  EXPECT_EQ(M.GetVal(2, 1, 3), 10 + 0.5 * ((1 * 2 + 0) * 4 + 2));

  // The random fills draw from the platform generator in buffer order.
  NMX_platform::SetRandSeed(7);
  M.FillRandomUniform(-2, 3);
  EXPECT_EQ(Log.Calls, "C");
  NMX_platform::SetRandSeed(7);
  for (const double X : M.Data()) EXPECT_EQ(X, -2 + NMX_platform::Random() * 5.0);
  M.FillRandomGauss(1e6, 0.0);
  EXPECT_EQ(M.Data()[23], 1e6);
  EXPECT_EQ(Log.Calls, "CC");
}

TEST(Mat3D, CloneAndChecksum) {
  TMat3D A, B;
  Numbered(A, 3, 2, 4);
  A.SetDataID("a");
  Events Log(B);
  B.Clone(&A);
  EXPECT_EQ(B.CRCofData(), A.CRCofData());
  EXPECT_EQ(B.CRCofData().size(), 64u);
  EXPECT_TRUE(B.DataID().empty());
  // Resize's C and R, one C per cell through SetVal, then one more.
  EXPECT_EQ(Log.Calls, "CR" + std::string(24, 'C') + "C");
  B.Clone(nullptr);
  EXPECT_EQ(Log.Calls.size(), 27u);
  // The checksum is TMatrix's over the same cells in the same order: a one-layer block
  // matches the matrix holding those cells.
  TMat3D Flat;
  Numbered(Flat, 3, 2, 1);
  TMatrix Mat;
  Flat.CopyLayerToMatrix(&Mat, 0, 0, 0, 0, 1);
  EXPECT_EQ(Flat.CRCofData(), Mat.CRCofData());
  B.SetVal(3, 2, 4, 0);
  EXPECT_NE(B.CRCofData(), A.CRCofData());
}

TEST(Mat3D, LayersToAndFromMatrices) {
  TMat3D M;
  M.SetName("L");
  Numbered(M, 3, 4, 2);
  TMatrix Mat;
  M.CopyLayerToMatrix(&Mat, 0, 0, 0, 0, 2);
  ASSERT_EQ(Mat.NrOfColumns(), 3);
  ASSERT_EQ(Mat.NrOfRows(), 4);
  for (int C = 1; C <= 3; ++C) {
    for (int R = 1; R <= 4; ++R) EXPECT_EQ(Mat.GetVal(C, R), 100 * C + 10 * R + 2);
  }
  M.CopyLayerToMatrix(&Mat, 3, 2, 9, 3, 1);  // columns 2..3, rows 3..4
  EXPECT_EQ(Mat.NrOfColumns() * 10 + Mat.NrOfRows(), 22);
  EXPECT_EQ(Mat.GetVal(1, 1), 231);
  EXPECT_EQ(Mat.GetVal(2, 2), 341);

  Events Log(M);
  for (const int Layer : {0, 3}) {
    SCOPED_TRACE(Layer);
    EXPECT_EQ(MessageOf([&] { M.CopyLayerToMatrix(&Mat, 0, 0, 0, 0, Layer); }),
              "Component \"L\": specified layer beyond data range");
    EXPECT_EQ(MessageOf([&] { M.CopyMatrixToLayer(&Mat, 1, 2, 1, 2, Layer, 1, 1); }),
              "Component \"L\": specified layer beyond data range");
  }
  EXPECT_EQ(Mat.NrOfColumns() * 10 + Mat.NrOfRows(), 22);
  EXPECT_EQ(Log.Calls, "");

  // A 3 × 3 source into [2..3, 2..3] of a 3 × 3 × 1 block: the rest is dropped.
  TMat3D T;
  T.Resize(3, 3, 1);
  Events TLog(T);
  TMatrix Src;
  Src.Resize(3, 3);
  for (int C = 1; C <= 3; ++C) {
    for (int R = 1; R <= 3; ++R) Src.SetVal(C, R, 10 * C + R);
  }
  T.CopyMatrixToLayer(&Src, 1, 3, 1, 3, 1, 2, 2);
  EXPECT_EQ(TLog.Calls, "C");
  EXPECT_EQ(BoxCells(T, 1, 3, 1, 3, 1, 1), (std::vector<double>{0, 0, 0, 0, 11, 12, 0, 21, 22}));
  // Source cells outside the matrix read 0; reversed bounds copy nothing but notify.
  T.Fill(7);
  T.CopyMatrixToLayer(&Src, 3, 4, 3, 3, 1, 1, 1);
  EXPECT_EQ(BoxCells(T, 1, 3, 1, 1, 1, 1), (std::vector<double>{33, 0, 7}));
  TLog.Calls.clear();
  T.CopyMatrixToLayer(&Src, 3, 1, 1, 3, 1, 1, 1);
  EXPECT_EQ(TLog.Calls, "C");
  EXPECT_EQ(T.GetVal(2, 2, 1), 7);
  // Extreme offsets neither overflow nor loop over the whole int range.
  T.CopyMatrixToLayer(&Src, 1, std::numeric_limits<int>::max(), 1, 1, 1,
                      std::numeric_limits<int>::min() + 5, 1);
  EXPECT_EQ(T.GetVal(2, 2, 1), 7);
}

TEST(Mat3D, MatrixCopyFromLayerClamps) {
  TMat3D M;
  Numbered(M, 3, 4, 2);
  TMatrix Dest;
  Dest.Resize(3, 3);
  Dest.Fill(-1);
  int Changes = 0;
  Dest.OnChange = [&](NMX_platform::TObject*) { ++Changes; };
  struct Case {
    int ColLo, RowLo, ColHi, RowHi, Layer, DestCol, DestRow;
    std::vector<double> Expected;  // Dest's cells column by column
  };
  const Case Cases[] = {
      // Bounds clamped separately: 0 becomes 1; the layer is clamped into 1..2.
      {0, 0, 0, 0, 0, 1, 1, {111, -1, -1, -1, -1, -1, -1, -1, -1}},
      // Reversed bounds exchanged, layer 9 becomes 2, the block cut to Dest.
      {3, 4, 2, 3, 9, 2, 2, {-1, -1, -1, -1, 232, 242, -1, 332, 342}},
      // Placed partly before Dest: source column 1 and rows 1..2 are dropped.
      {1, 1, 3, 4, 1, 0, -1, {231, 241, -1, 331, 341, -1, -1, -1, -1}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(::testing::Message() << C.ColLo << ' ' << C.RowLo << ' ' << C.Layer);
    Dest.Fill(-1);
    Changes = 0;
    Dest.CopyFrom(&M, C.ColLo, C.RowLo, C.ColHi, C.RowHi, C.Layer, C.DestCol, C.DestRow);
    EXPECT_EQ(std::vector<double>(Dest.Data().begin(), Dest.Data().end()), C.Expected);
    EXPECT_GE(Changes, 1);
  }
  Changes = 0;
  Dest.CopyFrom(static_cast<const TMat3D*>(nullptr), 1, 1, 1, 1, 1, 1, 1);
  EXPECT_EQ(Changes, 0);
}

TEST(Mat3D, StatisticsAgainstPlainLoops) {
  TMat3D M;
  M.Resize(5, 4, 3);
  NMX_platform::SetRandSeed(11);
  M.FillRandomUniform(-10, 10);
  M.SetVal(4, 2, 2, M.GetVal(1, 1, 1));  // a tie for Find: the first one met wins
  struct Box {
    int C0, C1, R0, R1, L0, L1;
  };
  const Box Boxes[] = {{0, 0, 0, 0, 0, 0},
                       {2, 4, 1, 3, 2, 3},
                       {5, 1, 4, 2, 3, 3},
                       {1, 5, 1, 4, 2, 2},
                       {3, 3, 2, 2, 1, 1}};
  for (const Box& B : Boxes) {
    SCOPED_TRACE(::testing::Message() << B.C0 << B.C1 << B.R0 << B.R1 << B.L0 << B.L1);
    int C0 = B.C0, C1 = B.C1, R0 = B.R0, R1 = B.R1, L0 = B.L0, L1 = B.L1;
    M.MakeValidColRange(C0, C1);
    M.MakeValidRowRange(R0, R1);
    M.MakeValidLayerRange(L0, L1);
    const std::vector<double> V = BoxCells(M, C0, C1, R0, R1, L0, L1);
    double Lo = 0, Hi = 0;
    M.MinMax(B.C0, B.C1, B.R0, B.R1, B.L0, B.L1, Lo, Hi);
    EXPECT_EQ(Lo, *std::min_element(V.begin(), V.end()));
    EXPECT_EQ(Hi, *std::max_element(V.begin(), V.end()));

    // Find: the nearest cell to the value of the box's first cell plus a little.
    int X = -1, Y = -1, Z = -1;
    M.Find(B.C0, B.C1, B.R0, B.R1, B.L0, B.L1, V.front() + 1e-9, X, Y, Z);
    double Best = std::numeric_limits<double>::infinity();
    int BX = 0, BY = 0, BZ = 0;
    for (int I = C0; I <= C1; ++I) {
      for (int J = R0; J <= R1; ++J) {
        for (int K = L0; K <= L1; ++K) {
          const double D = std::fabs(M.GetVal(I, J, K) - (V.front() + 1e-9));
          if (D < Best) Best = D, BX = I, BY = J, BZ = K;
        }
      }
    }
    EXPECT_EQ(X * 100 + Y * 10 + Z, BX * 100 + BY * 10 + BZ);

    std::vector<double> S = V;
    std::sort(S.begin(), S.end());
    for (const double P : {-5.0, 0.0, 25.0, 50.0, 99.0, 100.0, 250.0}) {
      SCOPED_TRACE(P);
      const double Pc = std::clamp(P, 0.0, 100.0);
      const auto K =
          std::min(static_cast<std::size_t>(std::nearbyint(S.size() * Pc / 100.0)), S.size() - 1);
      EXPECT_EQ(M.Percentile(P, B.C0, B.C1, B.R0, B.R1, B.L0, B.L1), S[K]);
      // A sample of 0 or of at least n cells gives the exact value.
      EXPECT_EQ(M.Percentile(P, B.C0, B.C1, B.R0, B.R1, B.L0, B.L1, 0), S[K]);
      EXPECT_EQ(M.Percentile(P, B.C0, B.C1, B.R0, B.R1, B.L0, B.L1, int(V.size())), S[K]);
    }
  }
  // The tie: cell [1, 1, 1] comes before [4, 2, 2].
  int X = 0, Y = 0, Z = 0;
  M.Find(0, 0, 0, 0, 0, 0, M.GetVal(1, 1, 1), X, Y, Z);
  EXPECT_EQ(X * 100 + Y * 10 + Z, 111);
  // A sample from a smaller box draws only its cells.
  const double P = M.Percentile(50, 2, 3, 2, 3, 2, 3, 5);
  const auto Box = BoxCells(M, 2, 3, 2, 3, 2, 3);
  EXPECT_NE(std::find(Box.begin(), Box.end(), P), Box.end());
  TMat3D Neg;
  Neg.Resize(4, 4, 4);
  Neg.Fill(-3);
  EXPECT_EQ(Neg.Percentile(50, 0, 0, 0, 0, 0, 0, 10), -3);
}

TEST(Mat3D, MeanVarKeepsDigitsUnderAnOffset) {
  struct Case {
    int Nc, Nr, Nl;
    double Offset, Mean, Variance;
  };
  // Cells Offset + 0, 1, ..., n - 1: mean Offset + (n - 1) / 2 and sample variance
  // n (n + 1) / 12, exactly representable here.
  const Case Cases[] = {{2, 3, 4, 1e8, 1e8 + 11.5, 50},
                        {1, 1, 3, 0, 1, 1},
                        {1, 2, 1, 7, 7.5, 1},  // two cells: 1 by rule
                        {1, 1, 1, 5, 5, 1}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(::testing::Message() << C.Nc << 'x' << C.Nr << 'x' << C.Nl);
    TMat3D M;
    M.Resize(C.Nc, C.Nr, C.Nl);
    M.FillSerial(C.Offset, 1);
    double Mean = 0, Variance = 0;
    M.MeanVar(0, 0, 0, 0, 0, 0, Mean, Variance);
    EXPECT_EQ(Mean, C.Mean);
    EXPECT_EQ(Variance, C.Variance);
  }
  // Cells without spread: exactly 0, never a rounding residue.
  TMat3D M;
  M.Resize(3, 3, 3);
  M.Fill(1e8 + 0.1);
  double Mean = 0, Variance = -1;
  M.MeanVar(0, 0, 0, 0, 0, 0, Mean, Variance);
  EXPECT_EQ(Variance, 0.0);
  // A sub-box: rows 2..3 and layer 2 of columns 1..2 of Numbered (2 x 3 x 2).
  Numbered(M, 2, 3, 2);
  M.MeanVar(1, 2, 2, 3, 2, 2, Mean, Variance);
  // Cells 122, 132, 222, 232: mean 177, sample variance (55² · 2 + 45² · 2) / 3.
  EXPECT_EQ(Mean, 177);
  EXPECT_DOUBLE_EQ(Variance, (55.0 * 55 * 2 + 45.0 * 45 * 2) / 3);
}

TEST(Mat3D, NaNCellsGiveDocumentedResults) {
  TMat3D M;
  M.Resize(2, 2, 2);
  M.FillSerial(1, 1);
  M.SetVal(1, 1, 1, std::numeric_limits<double>::quiet_NaN());
  double Lo = 0, Hi = 0, Mean = 0, Variance = 0;
  M.MinMax(0, 0, 0, 0, 0, 0, Lo, Hi);
  EXPECT_EQ(Lo, 2);
  EXPECT_EQ(Hi, 8);
  M.MeanVar(0, 0, 0, 0, 0, 0, Mean, Variance);
  EXPECT_TRUE(std::isnan(Mean));
  EXPECT_TRUE(std::isnan(Variance));
  int X = 0, Y = 0, Z = 0;
  M.Find(0, 0, 0, 0, 0, 0, 0.0, X, Y, Z);
  EXPECT_EQ(X * 100 + Y * 10 + Z, 112);  // the cell 2
  M.Fill(std::numeric_limits<double>::quiet_NaN());
  M.MinMax(0, 0, 0, 0, 0, 0, Lo, Hi);
  EXPECT_EQ(Lo, std::numeric_limits<double>::max());
  EXPECT_EQ(Hi, -std::numeric_limits<double>::max());
  M.Find(0, 0, 0, 0, 0, 0, 0.0, X, Y, Z);
  EXPECT_EQ(X + Y + Z, 0);
  EXPECT_TRUE(std::isnan(M.Percentile(50, 0, 0, 0, 0, 0, 0)));  // ends
}

TEST(Mat3D, ProgressOfMinMaxAndMeanVar) {
  struct Case {
    int Cols, Rows, Calls;
  };
  // One call per k = trunc(w h / 100) + 1 (column, row) pairs, whatever the layers:
  // 100 pairs give 50 calls, 90 pairs 90, 200 pairs 66.
  const Case Cases[] = {{10, 10, 50}, {9, 10, 90}, {20, 10, 66}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(::testing::Message() << C.Cols << 'x' << C.Rows);
    TMat3D M;
    M.Resize(C.Cols, C.Rows, 2);
    int Calls = 0;
    double Last = 0;
    NMX_nmxbase::ProcStat = 3;
    NMX_nmxbase::MathFeedBackProc = [&](double Stat) {
      ++Calls;
      Last = Stat;
    };
    double A = 0, B = 0;
    M.MinMax(0, 0, 0, 0, 0, 0, A, B);
    EXPECT_EQ(Calls, C.Calls);
    M.MeanVar(0, 0, 0, 0, 0, 0, A, B);
    EXPECT_EQ(Calls, 2 * C.Calls);
    EXPECT_EQ(Last, 3 + 2 * C.Calls);  // counted on, never reset
    NMX_nmxbase::MathFeedBackProc = nullptr;
  }
}

}  // namespace
