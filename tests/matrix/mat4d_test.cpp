#include "nmx/matrix/mat4d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "nmx/base/constants.h"
#include "nmx/base/progress.h"
#include "nmx/matrix/mat3d.h"
#include "nmx/matrix/matrix.h"
#include "nmx/platform/exceptions.h"
#include "nmx/platform/random.h"
#include "nmx/vector/vector.h"
#include "support/memory_limit.h"
#include "support/message_of.h"
#include "support/tolerance.h"

namespace {

using NMX_matrix::ENMXMatrixError;
using NMX_matrix::TMat3D;
using NMX_matrix::TMat4D;
using NMX_matrix::TMatrix;
using NMX_nmxbase::TDouble2DArray;
using NMX_nmxbase::TDouble3DArray;
using NMX_nmxbase::TDoubleArray;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A 3-D array whose second column has a row less than the first: never read past its ends.
const TDouble3DArray kRagged = {{{1, 2}, {3, 4}}, {{5, 6}}};

// The message of what F raises; empty when it raises nothing.
std::string MessageOf(const std::function<void()>& F) {
  return nmx_test::MessageOf<ENMXMatrixError>(F);
}

// Records the notifications: C change, R resize, P progress (the percentages in Percent).
// Foreign counts the calls whose Sender was not the block the recorder was made for.
struct Events {
  std::string Calls;
  std::vector<int> Percent;
  int Foreign = 0;
  explicit Events(TMat4D& M) {
    const NMX_platform::TObject* Own = &M;
    M.OnChange = [this, Own](NMX_platform::TObject* Sender) {
      Foreign += Sender == Own ? 0 : 1;
      Calls += 'C';
    };
    M.OnResize = [this, Own](NMX_platform::TObject* Sender) {
      Foreign += Sender == Own ? 0 : 1;
      Calls += 'R';
    };
    M.OnPercentDone = [this, Own](NMX_platform::TObject* Sender, int P) {
      Foreign += Sender == Own ? 0 : 1;
      Calls += 'P';
      Percent.push_back(P);
    };
  }
  void Clear() {
    Calls.clear();
    Percent.clear();
  }
};

// The value of cell [x, y, z, t] in Numbered: its four indices as decimal digits.
double Code(int X, int Y, int Z, int T) {
  return 1000 * X + 100 * Y + 10 * Z + T;
}

// A block: the bounds of the four dimensions.
struct TBox {
  int C0, C1, R0, R1, L0, L1, T0, T1;
};

TBox Whole(const TMat4D& M) {
  return {1, M.NrOfColumns(), 1, M.NrOfRows(), 1, M.NrOfLayers(), 1, M.NrOfTimeSlots()};
}

// Calls F(x, y, z, t) for every cell of a normalised block in buffer order (time slots
// outermost, columns innermost).
void ForEachCell(const TBox& B, const std::function<void(int X, int Y, int Z, int T)>& F) {
  for (int T = B.T0; T <= B.T1; ++T) {
    for (int Z = B.L0; Z <= B.L1; ++Z) {
      for (int Y = B.R0; Y <= B.R1; ++Y) {
        for (int X = B.C0; X <= B.C1; ++X) F(X, Y, Z, T);
      }
    }
  }
}

// Nc × Nr × Nl × Nt cells (each at most 9), cell [x, y, z, t] = Code(x, y, z, t), through
// SetVal so that no fill under test is involved.
void Numbered(TMat4D& M, int Nc, int Nr, int Nl, int Nt) {
  M.Resize(Nc, Nr, Nl, Nt);
  ForEachCell(Whole(M),
              [&M](int X, int Y, int Z, int T) { M.SetVal(X, Y, Z, T, Code(X, Y, Z, T)); });
}

std::vector<double> Cells(const TMat4D& M) {
  return {M.Data().begin(), M.Data().end()};
}

// The dimensions as one number of four digits (each dimension below 10 in these tests).
int Dims(const TMat4D& M) {
  return ((M.NrOfColumns() * 10 + M.NrOfRows()) * 10 + M.NrOfLayers()) * 10 + M.NrOfTimeSlots();
}

TBox Normalised(const TMat4D& M, TBox B) {
  M.MakeValidColRange(B.C0, B.C1);
  M.MakeValidRowRange(B.R0, B.R1);
  M.MakeValidLayerRange(B.L0, B.L1);
  M.MakeValidTSlotRange(B.T0, B.T1);
  return B;
}

// The cells of a normalised block in buffer order (time slots outermost, columns innermost).
std::vector<double> BufferOrder(const TMat4D& M, const TBox& B) {
  std::vector<double> V;
  ForEachCell(B, [&](int X, int Y, int Z, int T) { V.push_back(M.GetVal(X, Y, Z, T)); });
  return V;
}

// The reference moments: the mean and Σ(x - mean)², both in long double.
std::pair<long double, long double> LongMoments(const std::vector<double>& V) {
  long double Sum = 0, Dev = 0;
  for (const double X : V) Sum += static_cast<long double>(X);
  const long double Mean = Sum / static_cast<long double>(V.size());
  for (const double X : V)
    Dev += (static_cast<long double>(X) - Mean) * (static_cast<long double>(X) - Mean);
  return {Mean, Dev};
}

// Resets the global progress hook when a test that set it ends, also on a failed assertion.
struct FeedbackReset {
  FeedbackReset() = default;
  FeedbackReset(const FeedbackReset&) = delete;
  FeedbackReset& operator=(const FeedbackReset&) = delete;
  ~FeedbackReset() { NMX_nmxbase::MathFeedBackProc = nullptr; }
};

TEST(Mat4D, CreationAccessAndResize) {
  TMat4D M;
  EXPECT_EQ(M.ClassName(), "TMat4D");
  EXPECT_EQ(Dims(M), 1111);
  EXPECT_EQ(M.GetVal(1, 1, 1, 1), 0.0);
  EXPECT_TRUE(M.DataID().empty());
  Events Log(M);
  M.SetNLayers(0);  // counts as 1: already so, nothing fires
  EXPECT_EQ(M.NrOfLayers(), 1);
  for (const auto& [Nc, Nr, Nl, Nt] : {std::array{1, 1, 1, 1},
                                       {0, 2, 2, 2},
                                       {2, -1, 2, 2},
                                       {2, 2, 0, 2},
                                       {2, 2, 2, 0},
                                       {-5, -5, -5, -5}}) {
    SCOPED_TRACE(::testing::Message() << Nc << ' ' << Nr << ' ' << Nl << ' ' << Nt);
    EXPECT_FALSE(M.Resize(Nc, Nr, Nl, Nt));
    EXPECT_FALSE(M.ResizeAndClear(Nc, Nr, Nl, Nt));
  }
  EXPECT_EQ(Dims(M), 1111);
  EXPECT_EQ(Log.Calls, "");

  Numbered(M, 2, 3, 4, 2);
  Log.Clear();
  // Outside any of the four ranges: reads 0, writes ignored without notification.
  for (const auto& [X, Y, Z, T] : {std::array{0, 1, 1, 1},
                                   {3, 1, 1, 1},
                                   {1, 0, 1, 1},
                                   {1, 4, 1, 1},
                                   {1, 1, 0, 1},
                                   {1, 1, 5, 1},
                                   {1, 1, 1, 0},
                                   {1, 1, 1, 3},
                                   {-1, -1, -1, -1}}) {
    SCOPED_TRACE(::testing::Message() << X << ' ' << Y << ' ' << Z << ' ' << T);
    EXPECT_EQ(M.GetVal(X, Y, Z, T), 0.0);
    M.SetVal(X, Y, Z, T, 9);
  }
  EXPECT_EQ(Log.Calls, "");
  EXPECT_EQ(M.Data().size(), 48u);
  // Every cell sits where the layout promises: time slot outermost, column innermost.
  ForEachCell(Whole(M), [&M](int X, int Y, int Z, int T) {
    SCOPED_TRACE(Code(X, Y, Z, T));
    const auto At = static_cast<std::size_t>((((T - 1) * 4 + (Z - 1)) * 3 + (Y - 1)) * 2 + (X - 1));
    EXPECT_EQ(M.Data()[At], Code(X, Y, Z, T));
    EXPECT_EQ(M.Elem(X, Y, Z, T), Code(X, Y, Z, T));
  });
  M.SetVal(2, 3, 4, 2, -1);
  EXPECT_EQ(Log.Calls, "C");
  EXPECT_EQ(M.Data().back(), -1);

  // Shrinking some dimensions and growing others keeps the common block; new cells are 0.
  Numbered(M, 3, 2, 3, 2);
  Log.Clear();
  EXPECT_TRUE(M.Resize(2, 3, 2, 3));
  EXPECT_EQ(Log.Calls, "CR");
  EXPECT_EQ(Dims(M), 2323);
  ForEachCell(Whole(M), [&M](int X, int Y, int Z, int T) {
    SCOPED_TRACE(Code(X, Y, Z, T));
    EXPECT_EQ(M.GetVal(X, Y, Z, T), Y <= 2 && T <= 2 ? Code(X, Y, Z, T) : 0.0);
  });
  // The four setters: below 1 counts as 1, the other dimensions kept.
  Log.Clear();
  M.SetNCols(0);
  M.SetNRows(-4);
  M.SetNLayers(3);
  M.SetNTSlots(1);
  EXPECT_EQ(Dims(M), 1131);
  EXPECT_EQ(Log.Calls, "CRCRCRCR");
  EXPECT_EQ(Cells(M), (std::vector<double>{1111, 1121, 0}));
  // ResizeAndClear clears only when the dimensions change, with one more OnChange.
  Log.Clear();
  EXPECT_FALSE(M.ResizeAndClear(1, 1, 3, 1));
  EXPECT_EQ(M.GetVal(1, 1, 2, 1), 1121);
  EXPECT_TRUE(M.ResizeAndClear(1, 2, 3, 1));
  EXPECT_EQ(Log.Calls, "CRC");
  EXPECT_EQ(Cells(M), std::vector<double>(6, 0.0));
}

TEST(Mat4D, ExtremeIndicesAreOutside) {
  TMat4D M;
  Numbered(M, 2, 2, 2, 2);
  Events Log(M);
  constexpr int Min = std::numeric_limits<int>::min(), Max = std::numeric_limits<int>::max();
  // The index tests subtract in unsigned arithmetic: no overflow even for INT_MIN.
  for (const auto& [X, Y, Z, T] : {std::array{Min, 1, 1, 1},
                                   {1, Min, 1, 1},
                                   {1, 1, Min, 1},
                                   {1, 1, 1, Min},
                                   {Max, Max, Max, Max}}) {
    SCOPED_TRACE(::testing::Message() << X << ' ' << Y << ' ' << Z << ' ' << T);
    EXPECT_EQ(M.GetVal(X, Y, Z, T), 0.0);
    M.SetVal(X, Y, Z, T, 9);
    EXPECT_EQ(M.Lin3DAddr(X, Y, Z), Z == 1 && Y == 1 && X == 1 ? 0 : -1);
  }
  EXPECT_EQ(Log.Calls, "");
}

TEST(Mat4D, RangesNormalise) {
  TMat4D M;
  M.Resize(4, 5, 6, 7);
  struct Case {
    int Lo, Hi;
    std::array<int, 4> NewLo, NewHi, Status;  // columns, rows, layers, time slots
  };
  const Case Cases[] = {
      {0, 0, {1, 1, 1, 1}, {4, 5, 6, 7}, {0, 0, 0, 0}},
      // Only the rows count an exchange.
      {3, 2, {2, 2, 2, 2}, {3, 3, 3, 3}, {0, -1, 0, 0}},
      {0, 9, {1, 1, 1, 1}, {4, 5, 6, 7}, {-1, -1, -1, -1}},
      {6, 6, {4, 5, 6, 6}, {4, 5, 6, 6}, {-1, -1, 0, 0}},
      {2, 3, {2, 2, 2, 2}, {3, 3, 3, 3}, {0, 0, 0, 0}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(::testing::Message() << C.Lo << ".." << C.Hi);
    for (int D = 0; D < 4; ++D) {
      SCOPED_TRACE(D);
      int A = C.Lo, B = C.Hi;
      const int Status = D == 0   ? M.MakeValidColRange(A, B)
                         : D == 1 ? M.MakeValidRowRange(A, B)
                         : D == 2 ? M.MakeValidLayerRange(A, B)
                                  : M.MakeValidTSlotRange(A, B);
      EXPECT_EQ(Status, C.Status[D]);
      EXPECT_EQ(A, C.NewLo[D]);
      EXPECT_EQ(B, C.NewHi[D]);
    }
  }
}

TEST(Mat4D, HugeResizeFailsCleanly) {
  TMat4D M;
  M.SetName("Stack");
  Numbered(M, 2, 3, 2, 2);
  const std::vector<double> Before = Cells(M);
  Events Log(M);
  // More than 2^31 cells: refused before any allocation, whatever the products overflow to
  // (65536^4 is 0 modulo 2^64).
  for (const std::array<int, 4>& D : {std::array{46341, 46341, 1, 1},
                                      {2048, 1024, 1024, 2},
                                      {65536, 65536, 65536, 65536},
                                      {std::numeric_limits<int>::max(), 2, 2, 2}}) {
    SCOPED_TRACE(::testing::Message() << D[0] << 'x' << D[1] << 'x' << D[2] << 'x' << D[3]);
    EXPECT_EQ(MessageOf([&] { M.Resize(D[0], D[1], D[2], D[3]); }),
              "Component \"Stack\": not enough memory on heap");
    EXPECT_EQ(Dims(M), 2322);
    EXPECT_EQ(Cells(M), Before);
  }
  EXPECT_EQ(Log.Calls, "");
}

#ifdef NMX_TEST_HAS_RLIMIT
TEST(Mat4DDeathTest, ResizeBeyondTheHeapLeavesTheCells) {
  // 2^28 cells (2 GiB) are allowed by count; the capped child cannot get them.
  const auto Try = [] {
    if (!nmx_test::LimitAddressSpaceGrowth(256 << 10)) std::_Exit(2);  // 256 MiB more
    TMat4D M;
    Numbered(M, 2, 2, 2, 2);
    const std::string Message = MessageOf([&] { M.Resize(1024, 1024, 16, 16); });
    const bool Kept = Dims(M) == 2222 && M.GetVal(2, 2, 2, 2) == 2222;
    std::_Exit(Message == "Component \"\": not enough memory on heap" && Kept ? 0 : 1);
  };
  EXPECT_EXIT(Try(), testing::ExitedWithCode(0), "");
}
#endif

TEST(Mat4D, AssignAndClone) {
  TMat4D A, B;
  Numbered(A, 3, 2, 2, 2);
  A.SetDataID("stack A");
  Events LogA(A);
  std::vector<int> Read;
  A.OnReadElement = [&](NMX_platform::TObject*, int, int, int, int, double) { Read.push_back(1); };
  Events LogB(B);
  B.Assign(&A);
  EXPECT_EQ(Dims(B), 3222);
  EXPECT_EQ(Cells(B), Cells(A));
  EXPECT_EQ(B.DataID(), "stack A");
  EXPECT_EQ(LogA.Calls + LogB.Calls, "");  // no notification
  // The four handlers came along: B's events now reach A's recorder.
  B.SetVal(1, 1, 1, 1, 5);
  B.Resized();
  B.PercDone(nullptr, 40);
  B.ReadElement(nullptr, 1, 1, 1, 1, 0);
  EXPECT_EQ(LogA.Calls, "CRP");
  EXPECT_EQ(LogA.Foreign, 3);  // each with B as Sender
  EXPECT_EQ(LogB.Calls, "");
  EXPECT_EQ(Read.size(), 1u);

  TMat4D C;
  A.AssignTo(&C);
  EXPECT_EQ(Cells(C), Cells(A));
  EXPECT_EQ(C.DataID(), "stack A");
  // Any other class is the base class's business.
  TMat3D Cube;
  EXPECT_THROW(C.Assign(&Cube), NMX_platform::EConvertError);
  EXPECT_THROW(A.AssignTo(&Cube), NMX_platform::EConvertError);
  EXPECT_EQ(Cells(C), Cells(A));

  // Clone: Resize's C and R, one C per cell through SetVal, one more; no DataID, no handlers.
  TMat4D D;
  Events LogD(D);
  D.Clone(&A);
  EXPECT_EQ(Cells(D), Cells(A));
  EXPECT_TRUE(D.DataID().empty());
  EXPECT_EQ(LogD.Calls, "CR" + std::string(24, 'C') + "C");
  LogA.Clear();
  D.SetVal(1, 1, 1, 1, 0);
  EXPECT_EQ(LogA.Calls, "");
  LogD.Clear();
  D.Clone(nullptr);
  EXPECT_EQ(LogD.Calls, "");
  EXPECT_EQ(Dims(D), 3222);
}

TEST(Mat4D, LinearAddressesAndMemory) {
  TMat4D M;
  M.Resize(4, 3, 2, 5);
  EXPECT_EQ(M.Lin3DAddr(1, 1, 1), 0);
  EXPECT_EQ(M.Lin3DAddr(2, 3, 1), 18);
  EXPECT_EQ(M.Lin3DAddr(4, 3, 2), 23);
  int X = 0, Y = 0, Z = 0;
  ASSERT_TRUE(M.ConvertLinTo3DAddr(18, X, Y, Z));
  EXPECT_EQ(X * 100 + Y * 10 + Z, 231);
  // The two are inverse over the whole block.
  for (int L = 0; L < 24; ++L) {
    SCOPED_TRACE(L);
    ASSERT_TRUE(M.ConvertLinTo3DAddr(L, X, Y, Z));
    EXPECT_EQ(M.Lin3DAddr(X, Y, Z), L);
  }
  for (const int L : {24, -1, std::numeric_limits<int>::min()}) {
    SCOPED_TRACE(L);
    X = Y = Z = -7;
    EXPECT_FALSE(M.ConvertLinTo3DAddr(L, X, Y, Z));
    EXPECT_EQ(X + Y + Z, -21);
  }
  for (const auto& [Ix, Iy, Il] :
       {std::array{0, 1, 1}, {5, 1, 1}, {1, 0, 1}, {1, 4, 1}, {1, 1, 0}, {1, 1, 3}}) {
    SCOPED_TRACE(::testing::Message() << Ix << ' ' << Iy << ' ' << Il);
    EXPECT_EQ(M.Lin3DAddr(Ix, Iy, Il), -1);
  }
  // -2 needs more than 2^31 - 1 cells per time slot, which Resize never allocates.

  EXPECT_EQ(M.MemoryConsumed(), 120.0 * 8 / 1048576);
  M.Resize(1024, 1024, 1, 1);
  EXPECT_EQ(M.MemoryConsumed(), 8.0);
}

TEST(Mat4D, ChecksumOrderSamplingAndProgress) {
  // The cells are visited columns outermost, time slots innermost: the order of a matrix with
  // one column per (x, y, z) and one row per time slot, so TMatrix's checksum is the oracle.
  const auto AsMatrix = [](const TMat4D& M, int Sample) {
    TMatrix Mat;
    int Col = 0;
    std::vector<std::vector<double>> Columns;
    for (int X = 1; X <= M.NrOfColumns(); ++X) {
      for (int Y = 1; Y <= M.NrOfRows(); ++Y) {
        for (int Z = 1; Z <= M.NrOfLayers(); ++Z) {
          if (Z % Sample != 0) continue;
          Columns.emplace_back();
          for (int T = 1; T <= M.NrOfTimeSlots(); ++T)
            Columns.back().push_back(M.GetVal(X, Y, Z, T));
        }
      }
    }
    Mat.Resize(static_cast<int>(Columns.size()), M.NrOfTimeSlots());
    for (const auto& Column : Columns) {
      ++Col;
      for (std::size_t R = 0; R < Column.size(); ++R) {
        Mat.SetVal(Col, static_cast<int>(R) + 1, Column[R]);
      }
    }
    return Mat.CRCofData();
  };
  TMat4D M;
  Numbered(M, 3, 2, 4, 3);
  M.SetVal(2, 1, 3, 2, 1.0 / 3);  // one cell with all eight bytes in play
  const std::string All = AsMatrix(M, 1), Even = AsMatrix(M, 2);  // Even: layers 2 and 4
  EXPECT_EQ(All.size(), 64u);
  EXPECT_NE(Even, All);
  // Sample above NrOfLayers div 2 is lowered to it (5 on four layers is 2); below 1 it is 1.
  struct Case {
    int Sample;
    const std::string& Expected;
  };
  for (const Case& C : {Case{1, All}, {2, Even}, {5, Even}, {0, All}, {-3, All}}) {
    SCOPED_TRACE(C.Sample);
    EXPECT_EQ(M.CRCofData(C.Sample), C.Expected);
  }
  EXPECT_EQ(M.CRCofData(), All);
  // Layers 1 and 3 do not enter CRCofData(2).
  M.SetVal(1, 1, 3, 1, -8);
  EXPECT_EQ(M.CRCofData(2), Even);
  EXPECT_NE(M.CRCofData(), All);

  // Progress after every k-th (column, row) pair, k = max(1, pixels div 100).
  struct Progress {
    int Cols, Rows, Calls, First;
  };
  for (const Progress& P : {Progress{3, 2, 6, 17}, {25, 10, 125, 1}, {15, 10, 150, 1}}) {
    SCOPED_TRACE(::testing::Message() << P.Cols << 'x' << P.Rows);
    TMat4D N;
    N.Resize(P.Cols, P.Rows, 2, 1);
    Events Log(N);
    N.CRCofData();
    ASSERT_EQ(static_cast<int>(Log.Percent.size()), P.Calls);
    EXPECT_EQ(Log.Percent.front(), P.First);
    EXPECT_EQ(Log.Percent.back(), 100);
    EXPECT_TRUE(std::is_sorted(Log.Percent.begin(), Log.Percent.end()));
    EXPECT_EQ(Log.Calls, std::string(static_cast<std::size_t>(P.Calls), 'P'));
  }
  TMat4D Six;
  Six.Resize(3, 2, 1, 1);
  Events Log(Six);
  Six.CRCofData();
  EXPECT_EQ(Log.Percent, (std::vector<int>{17, 33, 50, 67, 83, 100}));
}

TEST(Mat4D, Fills) {
  TMat4D M;
  M.Resize(3, 2, 4, 2);
  Events Log(M);
  M.Fill(5);
  EXPECT_EQ(Cells(M), std::vector<double>(48, 5.0));
  M.Fill(0);
  M.FillDiag(1);  // the smallest dimension is 2: [1,1,1,1] and [2,2,2,2]
  EXPECT_EQ(Log.Calls, "CCC");
  EXPECT_EQ(std::count(M.Data().begin(), M.Data().end(), 1.0), 2);
  EXPECT_EQ(M.GetVal(1, 1, 1, 1) + M.GetVal(2, 2, 2, 2), 2.0);

  // A running sum in buffer order: with a step of 0.1 that differs from Offset + k · Diff.
  Log.Clear();
  M.FillSerial(1000, 0.1);
  EXPECT_EQ(Log.Calls, "C");
  double Running = 1000;
  bool DiffersFromProduct = false;
  for (std::size_t K = 0; K < M.Data().size(); ++K) {
    SCOPED_TRACE(K);
    EXPECT_EQ(M.Data()[K], Running);
    DiffersFromProduct = DiffersFromProduct || Running != 1000 + 0.1 * static_cast<double>(K);
    Running += 0.1;
  }
  EXPECT_TRUE(DiffersFromProduct);

  // The random fills draw from the platform generator in buffer order.
  NMX_platform::SetRandSeed(7);
  M.FillRandomUniform(-2, 3);
  NMX_platform::SetRandSeed(7);
  for (const double X : M.Data()) EXPECT_EQ(X, -2 + NMX_platform::Random() * 5.0);
  M.FillRandomGauss(1e6, 0.0);
  EXPECT_EQ(Cells(M), std::vector<double>(48, 1e6));
  EXPECT_EQ(Log.Calls, "CCC");

  // One layer in every time slot; a layer outside changes and fires nothing.
  Numbered(M, 3, 2, 4, 2);
  Log.Clear();
  M.FillLayer(3, -1);
  for (const int Layer : {0, 5}) M.FillLayer(Layer, -2);
  EXPECT_EQ(Log.Calls, "C");
  for (int T = 1; T <= 2; ++T) {
    for (int Z = 1; Z <= 4; ++Z) {
      SCOPED_TRACE(::testing::Message() << Z << ' ' << T);
      EXPECT_EQ(M.GetVal(3, 2, Z, T), Z == 3 ? -1 : Code(3, 2, Z, T));
      EXPECT_EQ(M.GetVal(1, 1, Z, T), Z == 3 ? -1 : Code(1, 1, Z, T));
    }
  }
}

TEST(Mat4D, FillOneLayerOfOneTimeSlot) {
  TMat4D M;
  Numbered(M, 3, 2, 2, 2);
  const std::vector<double> Before = Cells(M);
  Events Log(M);
  struct Code4 {
    int Layer, TimeSlot, Mode, Expected;
  };
  // A later code replaces an earlier one.
  for (const Code4& C : {Code4{1, 1, 3, -3},
                         {9, 1, 0, -1},
                         {0, 1, 0, -1},
                         {1, 0, 0, -2},
                         {1, 3, 0, -2},
                         {9, 3, 0, -2},
                         {9, 3, -1, -3},
                         {9, 1, 7, -3}}) {
    SCOPED_TRACE(::testing::Message() << C.Layer << ' ' << C.TimeSlot << ' ' << C.Mode);
    EXPECT_EQ(M.FillLayer(C.Layer, C.TimeSlot, C.Mode, 4, 5), C.Expected);
  }
  EXPECT_EQ(Cells(M), Before);
  EXPECT_EQ(Log.Calls, "");
  TMat4D One;
  EXPECT_EQ(One.FillLayer(9, 1, 0, 0, 0), -1);

  // Mode 0 a constant, Mode 1 uniform in [par1, par2), Mode 2 par1 + par2 · g; only the
  // cells of layer 2 in time slot 1 change.
  struct Fill {
    int Mode;
    double Par1, Par2, Lo, Hi;
  };
  for (const Fill& F : {Fill{0, 4, 99, 4, 4}, {1, -3, 2, -3, 2}, {2, 1e6, 0, 1e6, 1e6}}) {
    SCOPED_TRACE(F.Mode);
    Numbered(M, 3, 2, 2, 2);
    Log.Clear();
    EXPECT_EQ(M.FillLayer(2, 1, F.Mode, F.Par1, F.Par2), 0);
    EXPECT_EQ(Log.Calls, "C");
    ForEachCell(Whole(M), [&M, &F](int X, int Y, int Z, int T) {
      SCOPED_TRACE(Code(X, Y, Z, T));
      const double V = M.GetVal(X, Y, Z, T);
      if (Z == 2 && T == 1) {
        EXPECT_GE(V, F.Lo);
        EXPECT_TRUE(F.Lo == F.Hi ? V == F.Hi : V < F.Hi);
      } else {
        EXPECT_EQ(V, Code(X, Y, Z, T));
      }
    });
  }
}

TEST(Mat4D, AccumulateAndMultiplyLayers) {
  TMat4D M;
  Numbered(M, 2, 3, 2, 2);
  const std::vector<double> Before = Cells(M);
  Events Log(M);
  const TDouble2DArray Good = {{0.5, 1, 2}, {3, 4, 5}};
  struct Case {
    TDouble2DArray Src;
    int Layer, TimeSlot, Expected;
  };
  const Case Cases[] = {
      {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, 1, 1, -1},
      {{{1, 2}, {3, 4}}, 1, 1, -1},
      {{{1, 2, 3}, {4, 5}}, 1, 1, -1},  // ragged
      {{}, 1, 1, -1},
      {Good, 0, 1, -2},
      {Good, 3, 1, -2},
      {{}, 3, 1, -2},
      {Good, 1, 0, -3},
      {{}, 0, 3, -3},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(::testing::Message() << C.Src.size() << ' ' << C.Layer << ' ' << C.TimeSlot);
    EXPECT_EQ(M.AccumulateLayer(C.Layer, C.TimeSlot, C.Src), C.Expected);
  }
  EXPECT_EQ(Cells(M), Before);
  EXPECT_EQ(Log.Calls, "");
  EXPECT_EQ(M.AccumulateLayer(2, 1, Good), 0);
  EXPECT_EQ(M.AccumulateLayer(2, 1, Good), 0);
  EXPECT_EQ(Log.Calls, "CC");
  EXPECT_EQ(M.GetVal(1, 1, 2, 1), 1121 + 1.0);
  EXPECT_EQ(M.GetVal(2, 3, 2, 1), 2321 + 10.0);
  EXPECT_EQ(M.GetVal(2, 3, 2, 2), 2322);

  // MultiplyLayersByArray checks its bounds instead of clipping them.
  Numbered(M, 2, 3, 2, 2);
  Log.Clear();
  struct MulCase {
    TDouble2DArray F;
    TBox B;
    int Expected;
  };
  const MulCase MulCases[] = {
      {{{1, 2, 3}}, {0, 0, 0, 0, 0, 0, 0, 0}, -1}, {Good, {0, 2, 0, 0, 0, 0, 0, 0}, -2},
      {Good, {1, 3, 0, 0, 0, 0, 0, 0}, -2},        {Good, {0, 0, 1, 4, 0, 0, 0, 0}, -3},
      {Good, {0, 0, 0, 0, 0, 3, 0, 0}, -4},        {Good, {0, 0, 0, 0, 0, 0, 3, 3}, -5},
      {Good, {0, 0, 0, 0, 0, 0, -1, 1}, -5},
  };
  for (const MulCase& C : MulCases) {
    SCOPED_TRACE(C.Expected);
    const TBox& B = C.B;
    EXPECT_EQ(M.MultiplyLayersByArray(C.F, B.C0, B.C1, B.R0, B.R1, B.L0, B.L1, B.T0, B.T1),
              C.Expected);
  }
  EXPECT_EQ(Cells(M), Before);
  EXPECT_EQ(Log.Calls, "");
  // Reversed bounds are exchanged: columns 2..2, rows 1..3, layers 1..2, time slot 2.
  EXPECT_EQ(M.MultiplyLayersByArray(Good, 2, 2, 3, 1, 2, 1, 2, 2), 0);
  EXPECT_EQ(Log.Calls, "C");
  ForEachCell(Whole(M), [&M, &Good](int X, int Y, int Z, int T) {
    SCOPED_TRACE(Code(X, Y, Z, T));
    const double F = X == 2 && T == 2 ? Good[1][static_cast<std::size_t>(Y - 1)] : 1.0;
    EXPECT_EQ(M.GetVal(X, Y, Z, T), Code(X, Y, Z, T) * F);
  });
  // Two zeros: all of it.
  M.Fill(1);
  EXPECT_EQ(M.MultiplyLayersByArray(Good, 0, 0, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(M.GetVal(1, 1, 2, 2), 0.5);
  EXPECT_EQ(M.GetVal(2, 2, 1, 1), 4);
}

TEST(Mat4D, StatisticsAgainstPlainLoops) {
  TMat4D M;
  M.Resize(4, 3, 3, 2);
  const std::uint64_t Seed = 11;
  SCOPED_TRACE(::testing::Message() << "seed " << Seed);
  NMX_platform::SetRandSeed(Seed);
  M.FillRandomUniform(-10, 10);
  Events Log(M);
  const TBox Boxes[] = {{0, 0, 0, 0, 0, 0, 0, 0}, {2, 4, 1, 3, 2, 3, 1, 2},
                        {4, 1, 3, 2, 3, 3, 2, 1}, {1, 4, 1, 3, 2, 2, 2, 2},
                        {3, 3, 2, 2, 1, 1, 1, 1}, {0, 9, -2, 2, 0, 0, 5, 2}};
  for (const TBox& B : Boxes) {
    SCOPED_TRACE(::testing::Message() << B.C0 << ' ' << B.C1 << ' ' << B.R0 << ' ' << B.R1 << ' '
                                      << B.L0 << ' ' << B.L1 << ' ' << B.T0 << ' ' << B.T1);
    const TBox N = Normalised(M, B);
    const std::vector<double> V = BufferOrder(M, N);
    double Sum = 0, Squares = 0;
    for (const double X : V) Sum += X, Squares += X * X;
    EXPECT_EQ(M.Sum(B.C0, B.C1, B.R0, B.R1, B.L0, B.L1, B.T0, B.T1), Sum);
    EXPECT_EQ(M.SquaredSum(B.C0, B.C1, B.R0, B.R1, B.L0, B.L1, B.T0, B.T1), Squares);
    double Lo = 0, Hi = 0;
    M.MinMax(B.C0, B.C1, B.R0, B.R1, B.L0, B.L1, B.T0, B.T1, Lo, Hi);
    EXPECT_EQ(Lo, *std::min_element(V.begin(), V.end()));
    EXPECT_EQ(Hi, *std::max_element(V.begin(), V.end()));
    EXPECT_EQ(M.CountValues(B.C0, B.C1, B.R0, B.R1, B.L0, B.L1, B.T0, B.T1, -2, 3),
              std::count_if(V.begin(), V.end(), [](double X) { return X >= -2 && X <= 3; }));

    double Mean = 0, Variance = 0;
    M.MeanVar(B.C0, B.C1, B.R0, B.R1, B.L0, B.L1, B.T0, B.T1, Mean, Variance);
    const auto [LMean, LDev] = LongMoments(V);
    NMX_EXPECT_REL(Mean, static_cast<double>(LMean), nmx_test::kLoose);
    if (V.size() >= 3) {
      NMX_EXPECT_REL(Variance, static_cast<double>(LDev / static_cast<long double>(V.size() - 1)),
                     nmx_test::kLoose);
    } else {
      EXPECT_EQ(Variance, 1.0);
    }

    // Find: the nearest cell to a value, the first met in column, row, layer, time slot order.
    const double Target = V[V.size() / 2] + 1e-9;
    int X = -1, Y = -1, Z = -1, T = -1;
    M.Find(B.C0, B.C1, B.R0, B.R1, B.L0, B.L1, B.T0, B.T1, Target, X, Y, Z, T);
    double Best = std::numeric_limits<double>::infinity();
    int BestCode = 0;
    for (int I = N.C0; I <= N.C1; ++I) {
      for (int J = N.R0; J <= N.R1; ++J) {
        for (int K = N.L0; K <= N.L1; ++K) {
          for (int L = N.T0; L <= N.T1; ++L) {
            const double D = std::fabs(M.GetVal(I, J, K, L) - Target);
            if (D < Best) Best = D, BestCode = static_cast<int>(Code(I, J, K, L));
          }
        }
      }
    }
    EXPECT_EQ(Code(X, Y, Z, T), BestCode);

    // Percentile: rank round(n · prob / 100), ties to even, prob clamped; a sample of 0 or of
    // at least n cells is exact, and so is the abundant-value form.
    std::vector<double> S = V;
    std::sort(S.begin(), S.end());
    for (const double P : {-5.0, 0.0, 12.5, 25.0, 50.0, 99.0, 100.0, 250.0}) {
      SCOPED_TRACE(P);
      const double Rank =
          std::nearbyint(static_cast<double>(S.size()) * std::clamp(P, 0.0, 100.0) / 100);
      const double Exact = S[std::min(static_cast<std::size_t>(Rank), S.size() - 1)];
      EXPECT_EQ(M.Percentile(P, B.C0, B.C1, B.R0, B.R1, B.L0, B.L1, B.T0, B.T1), Exact);
      for (const int Sample : {0, -4, static_cast<int>(V.size())}) {
        SCOPED_TRACE(Sample);
        EXPECT_EQ(M.Percentile(P, B.C0, B.C1, B.R0, B.R1, B.L0, B.L1, B.T0, B.T1, Sample), Exact);
        EXPECT_EQ(M.Percentile(P, B.C0, B.C1, B.R0, B.R1, B.L0, B.L1, B.T0, B.T1, Sample, V[0]),
                  Exact);
      }
      // A sample smaller than the block gives one of the block's cells.
      if (V.size() > 2) {
        const double Est = M.Percentile(P, B.C0, B.C1, B.R0, B.R1, B.L0, B.L1, B.T0, B.T1, 2);
        EXPECT_NE(std::find(V.begin(), V.end(), Est), V.end()) << Est;
        const double EstA =
            M.Percentile(P, B.C0, B.C1, B.R0, B.R1, B.L0, B.L1, B.T0, B.T1, 2, V[1]);
        EXPECT_NE(std::find(V.begin(), V.end(), EstA), V.end()) << EstA;
      }
    }
  }
  EXPECT_EQ(Log.Calls, "");  // nothing here notifies

  // CountValues counts both bounds in.
  TMat4D Serial;
  Serial.Resize(2, 2, 2, 2);
  Serial.FillSerial(1, 1);
  EXPECT_EQ(Serial.CountValues(0, 0, 0, 0, 0, 0, 0, 0, 2, 5), 4);
  EXPECT_EQ(Serial.CountValues(0, 0, 0, 0, 0, 0, 0, 0, 5, 2), 0);
}

TEST(Mat4D, FindTiesGoToTheLowestColumnThenRowLayerTimeSlot) {
  struct Case {
    std::array<int, 4> A;
    double ValueA;
    std::array<int, 4> B;
    double ValueB;
    std::array<int, 4> Expected;
  };
  // The searched value is 5. Buffer order has the time slot outermost, so the winner here
  // is often the one met later in memory.
  const Case Cases[] = {
      {{2, 1, 1, 1}, 5, {1, 3, 3, 3}, 5, {1, 3, 3, 3}},
      {{1, 2, 1, 1}, 5, {1, 1, 3, 3}, 5, {1, 1, 3, 3}},
      {{1, 1, 2, 1}, 5, {1, 1, 1, 3}, 5, {1, 1, 1, 3}},
      {{1, 1, 1, 3}, 5, {1, 1, 1, 2}, 5, {1, 1, 1, 2}},
      {{3, 1, 1, 1}, 4, {2, 3, 3, 3}, 6, {2, 3, 3, 3}},    // equally near from both sides
      {{1, 1, 1, 1}, 4.5, {3, 3, 3, 3}, 5, {3, 3, 3, 3}},  // nearer wins over lower
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(::testing::Message() << C.A[0] << C.A[1] << C.A[2] << C.A[3] << " vs " << C.B[0]
                                      << C.B[1] << C.B[2] << C.B[3]);
    TMat4D M;
    M.Resize(3, 3, 3, 3);
    M.Fill(100);
    M.SetVal(C.A[0], C.A[1], C.A[2], C.A[3], C.ValueA);
    M.SetVal(C.B[0], C.B[1], C.B[2], C.B[3], C.ValueB);
    std::array<int, 4> Got{};
    M.Find(0, 0, 0, 0, 0, 0, 0, 0, 5, Got[0], Got[1], Got[2], Got[3]);
    EXPECT_EQ(Got, C.Expected);
  }
}

TEST(Mat4D, MeanVarKeepsDigitsUnderAnOffset) {
  // Reference: the exact values of the stored doubles,
  // /usr/bin/python3 -c "import numpy as np; a = np.array([1e8 + 0.1, 1e8 + 0.2, 1e8 + 0.3,
  //   1e8 + 0.4]); print(repr(np.mean(a)), repr(np.var(a, ddof=1)))"
  // -> 100000000.25 0.016666667660077444 (the same as Fraction arithmetic rounded once).
  TMat4D M;
  M.Resize(1, 2, 1, 2);
  M.SetVal(1, 1, 1, 1, 1e8 + 0.1);
  M.SetVal(1, 2, 1, 1, 1e8 + 0.2);
  M.SetVal(1, 1, 1, 2, 1e8 + 0.3);
  M.SetVal(1, 2, 1, 2, 1e8 + 0.4);
  double Mean = 0, Variance = 0;
  M.MeanVar(0, 0, 0, 0, 0, 0, 0, 0, Mean, Variance);
  // A mean off by one ulp of 1e8 adds n·δ²/(n - 1) to the variance, 2e-14 relative: the
  // tolerance admits that and no lost digit.
  NMX_EXPECT_ULPS(Mean, 100000000.25, 1);
  NMX_EXPECT_REL_FLOOR(Variance, 0.016666667660077444, 1e-13, 0.0);

  struct Case {
    int Nc, Nr, Nl, Nt;
    double Offset, Mean, Variance;
  };
  // Cells Offset + 0, 1, ..., n - 1: mean Offset + (n - 1) / 2, sample variance n (n + 1) / 12.
  const Case Cases[] = {{2, 3, 2, 2, 1e9, 1e9 + 11.5, 50},
                        {1, 1, 3, 1, 0, 1, 1},
                        {1, 1, 1, 2, 7, 7.5, 1},  // two cells: 1 by rule
                        {1, 1, 1, 1, 5, 5, 1}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(::testing::Message() << C.Nc << 'x' << C.Nr << 'x' << C.Nl << 'x' << C.Nt);
    TMat4D N;
    N.Resize(C.Nc, C.Nr, C.Nl, C.Nt);
    N.FillSerial(C.Offset, 1);
    N.MeanVar(0, 0, 0, 0, 0, 0, 0, 0, Mean, Variance);
    EXPECT_EQ(Mean, C.Mean);
    EXPECT_EQ(Variance, C.Variance);
  }
  // No spread: exactly 0, never a rounding residue or a negative.
  M.Fill(1e8 + 0.1);
  M.MeanVar(0, 0, 0, 0, 0, 0, 0, 0, Mean, Variance);
  EXPECT_EQ(Variance, 0.0);
}

TEST(Mat4D, NaNCellsGiveDocumentedResults) {
  TMat4D M;
  M.Resize(2, 2, 2, 2);
  M.FillSerial(1, 1);
  M.SetVal(1, 1, 1, 1, kNaN);
  double Lo = 0, Hi = 0, Mean = 0, Variance = 0;
  M.MinMax(0, 0, 0, 0, 0, 0, 0, 0, Lo, Hi);
  EXPECT_EQ(Lo, 2);
  EXPECT_EQ(Hi, 16);
  EXPECT_TRUE(std::isnan(M.Sum(0, 0, 0, 0, 0, 0, 0, 0)));
  EXPECT_TRUE(std::isnan(M.SquaredSum(0, 0, 0, 0, 0, 0, 0, 0)));
  M.MeanVar(0, 0, 0, 0, 0, 0, 0, 0, Mean, Variance);
  EXPECT_TRUE(std::isnan(Mean));
  EXPECT_TRUE(std::isnan(Variance));
  std::array<int, 4> At{};
  M.Find(0, 0, 0, 0, 0, 0, 0, 0, 0.0, At[0], At[1], At[2], At[3]);
  EXPECT_EQ(At, (std::array{2, 1, 1, 1}));  // the cell 2
  M.Fill(kNaN);
  M.MinMax(0, 0, 0, 0, 0, 0, 0, 0, Lo, Hi);
  EXPECT_EQ(Lo, std::numeric_limits<double>::max());
  EXPECT_EQ(Hi, -std::numeric_limits<double>::max());
  M.Find(0, 0, 0, 0, 0, 0, 0, 0, 0.0, At[0], At[1], At[2], At[3]);
  EXPECT_EQ(At, (std::array{0, 0, 0, 0}));
  EXPECT_TRUE(std::isnan(M.Percentile(50, 0, 0, 0, 0, 0, 0, 0, 0)));  // ends
}

TEST(Mat4D, PercentileWithAnAbundantValue) {
  // 90 % of the cells hold 5; the rest are spread on both sides of it.
  TMat4D M;
  M.Resize(10, 4, 5, 3);
  M.Fill(5);
  NMX_platform::SetRandSeed(3);
  for (int K = 0; K < 60; ++K) {
    M.SetVal(NMX_platform::Random(10) + 1, NMX_platform::Random(4) + 1, NMX_platform::Random(5) + 1,
             NMX_platform::Random(3) + 1, NMX_platform::Random() * 20 - 10);
  }
  const TBox Boxes[] = {{0, 0, 0, 0, 0, 0, 0, 0}, {2, 9, 4, 2, 1, 3, 3, 2}};
  for (const TBox& B : Boxes) {
    SCOPED_TRACE(B.C0);
    std::vector<double> S = BufferOrder(M, Normalised(M, B));
    std::sort(S.begin(), S.end());
    for (int P = 0; P <= 100; P += 5) {
      SCOPED_TRACE(P);
      const double Exact = M.Percentile(P, B.C0, B.C1, B.R0, B.R1, B.L0, B.L1, B.T0, B.T1);
      EXPECT_EQ(Exact, S[std::min(static_cast<std::size_t>(
                                      std::nearbyint(static_cast<double>(S.size()) * P / 100.0)),
                                  S.size() - 1)]);
      for (const double Abundant : {5.0, -1e300}) {
        EXPECT_EQ(M.Percentile(P, B.C0, B.C1, B.R0, B.R1, B.L0, B.L1, B.T0, B.T1, 0, Abundant),
                  Exact);
      }
    }
  }
  // A sample of a sub-block draws only its cells: a block of -3 in a matrix of 5 gives -3.
  M.Fill(5);
  for (int X = 2; X <= 3; ++X) {
    for (int T = 2; T <= 3; ++T) M.SetVal(X, 2, 4, T, -3);
  }
  EXPECT_EQ(M.Percentile(50, 2, 3, 2, 2, 4, 4, 2, 3, 3), -3);
  EXPECT_EQ(M.Percentile(90, 3, 2, 2, 2, 4, 4, 3, 2, 3, 5.0), -3);
}

TEST(Mat4D, Cut) {
  TMat4D M;
  M.SetName("Stack");
  Numbered(M, 4, 3, 3, 3);
  Events Log(M);
  // Columns 2..3, rows 2..3 (reversed), all layers, time slots 2..3 (clipped).
  M.Cut(2, 3, 3, 2, 0, 0, 2, 9);
  EXPECT_EQ(Dims(M), 2232);
  ForEachCell(Whole(M), [&M](int X, int Y, int Z, int T) {
    SCOPED_TRACE(Code(X, Y, Z, T));
    EXPECT_EQ(M.GetVal(X, Y, Z, T), Code(X + 1, Y + 1, Z, T + 1));
  });
  // Progress first, then the change and the resize.
  ASSERT_GE(Log.Percent.size(), 1u);
  EXPECT_EQ(Log.Calls, std::string(Log.Percent.size(), 'P') + "CR");
  EXPECT_TRUE(std::is_sorted(Log.Percent.begin(), Log.Percent.end()));
  EXPECT_GE(Log.Percent.front(), 0);
  EXPECT_LE(Log.Percent.back(), 100);
  // The whole block: same dimensions, same cells.
  const std::vector<double> Before = Cells(M);
  M.Cut(0, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(Cells(M), Before);
  EXPECT_EQ(Dims(M), 2232);
}

TEST(Mat4D, Resample) {
  struct Case {
    std::array<int, 4> Size;  // of the source
    std::array<int, 8> Div;   // XDiv, XOffset, YDiv, YOffset, ZDiv, ZOffset, TDiv, TOffset
    bool Average;
    int Dims;
    std::vector<std::pair<std::array<int, 4>, double>> Expected;  // cells of the result
  };
  // Source cells [x, y, z, t] = 1000x + 100y + 10z + t.
  const Case Cases[] = {
      // 5 × 5 into 3 × 3: the last column sums only source column 5 and still divides by 4.
      {{5, 5, 1, 1},
       {2, 0, 2, 0, 1, 0, 1, 0},
       true,
       3311,
       {{{1, 1, 1, 1}, (1111 + 2111 + 1211 + 2211) / 4.0},
        {{3, 1, 1, 1}, (5111 + 5211) / 4.0},
        {{2, 3, 1, 1}, (3511 + 4511) / 4.0},
        {{3, 3, 1, 1}, 5511 / 4.0}}},
      // Without Average: the first cell of each box.
      {{5, 5, 1, 1},
       {2, 0, 2, 0, 1, 0, 1, 0},
       false,
       3311,
       {{{1, 1, 1, 1}, 1111}, {{2, 1, 1, 1}, 3111}, {{3, 3, 1, 1}, 5511}}},
      // Offsets are taken modulo the divisor: 5 is 1, so columns 2..3 and 4..5.
      {{5, 1, 1, 1},
       {2, 5, 1, 0, 1, 0, 1, 0},
       true,
       2111,
       {{{1, 1, 1, 1}, (2111 + 3111) / 2.0}, {{2, 1, 1, 1}, (4111 + 5111) / 2.0}}},
      {{5, 1, 1, 1},
       {2, 1, 1, 0, 1, 0, 1, 0},
       true,
       2111,
       {{{1, 1, 1, 1}, (2111 + 3111) / 2.0}, {{2, 1, 1, 1}, (4111 + 5111) / 2.0}}},
      // A negative offset stays negative (-3 % 2 is -1): the first box starts at column 0,
      // outside, so without Average its cell is 0.
      {{5, 1, 1, 1},
       {2, -3, 1, 0, 1, 0, 1, 0},
       false,
       3111,
       {{{1, 1, 1, 1}, 0}, {{2, 1, 1, 1}, 2111}, {{3, 1, 1, 1}, 4111}}},
      {{5, 1, 1, 1},
       {2, -3, 1, 0, 1, 0, 1, 0},
       true,
       3111,
       {{{1, 1, 1, 1}, 1111 / 2.0}, {{2, 1, 1, 1}, (2111 + 3111) / 2.0}}},
      // Layers 2..3 and 4 (5 is outside), time slots 1..2 and 3 (4 is outside).
      {{2, 2, 4, 3},
       {1, 0, 1, 0, 2, 1, 2, 0},
       true,
       2222,
       {{{1, 2, 1, 1}, (4 * 1200 + 2 * (20 + 30) + 2 * (1 + 2)) / 4.0},
        {{2, 1, 2, 2}, 2143 / 4.0},
        {{2, 2, 1, 2}, (2223 + 2233) / 4.0}}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(::testing::Message()
                 << C.Size[0] << 'x' << C.Size[1] << 'x' << C.Size[2] << 'x' << C.Size[3] << " by "
                 << C.Div[0] << ',' << C.Div[1] << ' ' << C.Div[2] << ',' << C.Div[3] << ' '
                 << C.Div[4] << ',' << C.Div[5] << ' ' << C.Div[6] << ',' << C.Div[7] << ' '
                 << C.Average);
    TMat4D M;
    Numbered(M, C.Size[0], C.Size[1], C.Size[2], C.Size[3]);
    Events Log(M);
    const auto& D = C.Div;
    M.Resample(D[0], D[1], D[2], D[3], D[4], D[5], D[6], D[7], C.Average);
    EXPECT_EQ(Dims(M), C.Dims);
    for (const auto& [At, Value] : C.Expected) {
      SCOPED_TRACE(Code(At[0], At[1], At[2], At[3]));
      EXPECT_EQ(M.GetVal(At[0], At[1], At[2], At[3]), Value);
    }
    // One progress report per (layer, time slot) of the result, then the change and resize.
    const std::size_t Reports = static_cast<std::size_t>(M.NrOfLayers() * M.NrOfTimeSlots());
    EXPECT_EQ(Log.Calls, std::string(Reports, 'P') + "CR");
  }
  // A divisor below 1 leaves the block as it was and fires nothing.
  TMat4D M;
  Numbered(M, 4, 3, 2, 2);
  const std::vector<double> Before = Cells(M);
  Events Log(M);
  for (const std::array<int, 4>& Div :
       {std::array{0, 1, 1, 1}, {1, -1, 1, 1}, {1, 1, 0, 1}, {1, 1, 1, 0}, {0, 0, 0, 0}}) {
    SCOPED_TRACE(::testing::Message() << Div[0] << Div[1] << Div[2] << Div[3]);
    M.Resample(Div[0], 0, Div[1], 0, Div[2], 0, Div[3], 0, true);
    EXPECT_EQ(Dims(M), 4322);
    EXPECT_EQ(Cells(M), Before);
  }
  EXPECT_EQ(Log.Calls, "");
}

TEST(Mat4D, TransposeAndMirrors) {
  TMat4D M;
  Numbered(M, 3, 2, 2, 2);
  Events Log(M);
  EXPECT_TRUE(M.Transpose());
  EXPECT_EQ(Log.Calls, "CR");
  EXPECT_EQ(Dims(M), 2322);
  ForEachCell(Whole(M), [&M](int X, int Y, int Z, int T) {
    EXPECT_EQ(M.GetVal(X, Y, Z, T), Code(Y, X, Z, T)) << Code(X, Y, Z, T);
  });

  struct Case {
    const char* What;
    void (TMat4D::*Mirror)();
    std::array<int, 4> Flip;  // which dimensions are reversed
  };
  const Case Cases[] = {{"columns", &TMat4D::MirrorColumns, {1, 0, 0, 0}},
                        {"rows", &TMat4D::MirrorRows, {0, 1, 0, 0}},
                        {"layers", &TMat4D::MirrorLayers, {0, 0, 1, 0}},
                        {"time slots", &TMat4D::MirrorTimeSlots, {0, 0, 0, 1}}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    TMat4D N;
    Numbered(N, 3, 2, 4, 5);
    Events NLog(N);
    (N.*C.Mirror)();
    EXPECT_EQ(NLog.Calls, "C");
    const std::array<int, 4> Size{3, 2, 4, 5};
    ForEachCell(Whole(N), [&](int X, int Y, int Z, int T) {
      std::array<int, 4> Src{X, Y, Z, T};
      for (std::size_t D = 0; D < 4; ++D) {
        if (C.Flip[D] != 0) Src[D] = Size[D] + 1 - Src[D];
      }
      EXPECT_EQ(N.GetVal(X, Y, Z, T), Code(Src[0], Src[1], Src[2], Src[3])) << Code(X, Y, Z, T);
    });
  }
}

TEST(Mat4D, CopyFromAnotherBlock) {
  TMat4D Src;
  Numbered(Src, 3, 3, 2, 2);
  struct Case {
    TBox S;                   // source bounds as given
    TBox Clamped;             // what they mean
    std::array<int, 4> Dest;  // DestCol, DestRow, DestLayer, DestTSlot
  };
  const Case Cases[] = {
      // Two zeros do not mean all: each bound is clamped into the source on its own.
      {{0, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1}},
      // Reversed bounds exchanged, a high bound clamped.
      {{3, 2, 9, 2, 2, 2, 1, 1}, {2, 3, 2, 3, 2, 2, 1, 1}, {1, 1, 1, 2}},
      // Partly outside the destination: only what lands inside is written.
      {{1, 3, 1, 3, 1, 2, 1, 2}, {1, 3, 1, 3, 1, 2, 1, 2}, {3, 2, 2, 2}},
      {{1, 3, 1, 3, 1, 2, 1, 2}, {1, 3, 1, 3, 1, 2, 1, 2}, {-1, 0, 1, 1}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(::testing::Message()
                 << C.Dest[0] << ' ' << C.Dest[1] << ' ' << C.Dest[2] << ' ' << C.Dest[3]);
    TMat4D M;
    M.Resize(3, 3, 2, 2);
    M.Fill(-1);
    Events Log(M);
    M.CopyFrom(&Src, C.S.C0, C.S.C1, C.S.R0, C.S.R1, C.S.L0, C.S.L1, C.S.T0, C.S.T1, C.Dest[0],
               C.Dest[1], C.Dest[2], C.Dest[3]);
    std::size_t Written = 0;
    const TBox& K = C.Clamped;
    ForEachCell(Whole(M), [&](int X, int Y, int Z, int T) {
      const int SX = X - C.Dest[0] + K.C0, SY = Y - C.Dest[1] + K.R0;
      const int SZ = Z - C.Dest[2] + K.L0, ST = T - C.Dest[3] + K.T0;
      const bool In = SX >= K.C0 && SX <= K.C1 && SY >= K.R0 && SY <= K.R1 && SZ >= K.L0 &&
                      SZ <= K.L1 && ST >= K.T0 && ST <= K.T1;
      Written += In ? 1 : 0;
      EXPECT_EQ(M.GetVal(X, Y, Z, T), In ? Code(SX, SY, SZ, ST) : -1) << Code(X, Y, Z, T);
    });
    EXPECT_EQ(Log.Calls, std::string(Written, 'C'));  // one SetVal per cell written
  }

  // Copies within one block read the source as it was, in either direction of overlap.
  struct Overlap {
    TBox S;
    std::array<int, 4> Dest;
    std::vector<double> Expected;  // the one row of the 4 × 1 × 1 × 2 block, time slot 1 then 2
  };
  const Overlap Overlaps[] = {
      {{1, 3, 1, 1, 1, 1, 1, 2}, {2, 1, 1, 1}, {1111, 1111, 2111, 3111, 1112, 1112, 2112, 3112}},
      {{2, 4, 1, 1, 1, 1, 1, 2}, {1, 1, 1, 1}, {2111, 3111, 4111, 4111, 2112, 3112, 4112, 4112}},
      // Shifted in columns and time slots at once (time slot 3 lies outside).
      {{1, 3, 1, 1, 1, 1, 1, 2}, {2, 1, 1, 2}, {1111, 2111, 3111, 4111, 1112, 1111, 2111, 3111}},
  };
  for (const Overlap& O : Overlaps) {
    SCOPED_TRACE(O.Dest[0]);
    TMat4D M;
    Numbered(M, 4, 1, 1, 2);
    M.CopyFrom(&M, O.S.C0, O.S.C1, O.S.R0, O.S.R1, O.S.L0, O.S.L1, O.S.T0, O.S.T1, O.Dest[0],
               O.Dest[1], O.Dest[2], O.Dest[3]);
    EXPECT_EQ(Cells(M), O.Expected);
  }
  TMat4D M;
  Events Log(M);
  M.CopyFrom(nullptr, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1);
  EXPECT_EQ(Log.Calls, "");
}

TEST(Mat4D, LayersAndTimeSlotsToMatricesAndBack) {
  TMat4D M;
  M.SetName("Stack");
  Numbered(M, 3, 4, 2, 2);
  TMatrix Mat;
  M.CopyLayerToMatrix(&Mat, 3, 2, 9, 3, 2, 2);  // columns 2..3, rows 3..4
  ASSERT_EQ(Mat.NrOfColumns() * 10 + Mat.NrOfRows(), 22);
  EXPECT_EQ(Mat.GetVal(1, 1), 2322);
  EXPECT_EQ(Mat.GetVal(2, 2), 3422);
  M.CopyLayerToMatrix(&Mat, 0, 0, 0, 0, 1, 2);
  ASSERT_EQ(Mat.NrOfColumns() * 10 + Mat.NrOfRows(), 34);
  EXPECT_EQ(Mat.GetVal(3, 4), 3412);

  Events Log(M);
  TMat3D Cube;
  Cube.Resize(1, 1, 1);
  TDouble3DArray Arr3 = {{{1}}};
  struct Bad {
    int Layer, TimeSlot;
    const char* Message;
  };
  const Bad Bads[] = {
      {0, 1, "Component \"Stack\": specified layer beyond data range"},
      {3, 2, "Component \"Stack\": specified layer beyond data range"},
      {1, 0, "Component \"Stack\": specified time slot beyond data range"},
      {2, 3, "Component \"Stack\": specified time slot beyond data range"},
  };
  for (const Bad& B : Bads) {
    SCOPED_TRACE(::testing::Message() << B.Layer << ' ' << B.TimeSlot);
    EXPECT_EQ(MessageOf([&] { M.CopyLayerToMatrix(&Mat, 0, 0, 0, 0, B.Layer, B.TimeSlot); }),
              B.Message);
    EXPECT_EQ(MessageOf([&] { M.CopyMatrixToLayer(&Mat, 1, 2, 1, 2, B.Layer, B.TimeSlot, 1, 1); }),
              B.Message);
  }
  for (const int TimeSlot : {0, 3}) {
    SCOPED_TRACE(TimeSlot);
    const std::string Message = "Component \"Stack\": specified time slot beyond data range";
    EXPECT_EQ(MessageOf([&] { M.CopyTimeSlotToMat3D(&Cube, 0, 0, 0, 0, 0, 0, TimeSlot); }),
              Message);
    EXPECT_EQ(MessageOf([&] { M.CopyMat3DToTimeSlot(&Cube, 1, 1, 1, 1, 1, 1, TimeSlot, 1, 1, 1); }),
              Message);
  }
  // Nothing was copied anywhere.
  EXPECT_EQ(Mat.NrOfColumns() * 10 + Mat.NrOfRows(), 34);
  EXPECT_EQ(Mat.GetVal(3, 4), 3412);
  EXPECT_EQ(Cube.NrOfColumns() * Cube.NrOfRows() * Cube.NrOfLayers(), 1);
  EXPECT_EQ(Log.Calls, "");

  // A 3 × 3 matrix into [2..3, 2..3] of a 3 × 3 layer: the rest is dropped, one OnChange.
  TMat4D T;
  T.Resize(3, 3, 1, 2);
  Events TLog(T);
  TMatrix Src;
  Src.Resize(3, 3);
  for (int C = 1; C <= 3; ++C) {
    for (int R = 1; R <= 3; ++R) Src.SetVal(C, R, 10 * C + R);
  }
  T.CopyMatrixToLayer(&Src, 1, 3, 1, 3, 1, 2, 2, 2);
  EXPECT_EQ(TLog.Calls, "C");
  EXPECT_EQ(Cells(T),
            (std::vector<double>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 11, 21, 0, 12, 22}));
  // Source cells outside the matrix read 0; reversed bounds copy nothing but notify.
  T.Fill(7);
  T.CopyMatrixToLayer(&Src, 3, 4, 3, 3, 1, 1, 1, 1);
  EXPECT_EQ(T.GetVal(1, 1, 1, 1), 33);
  EXPECT_EQ(T.GetVal(2, 1, 1, 1), 0);
  EXPECT_EQ(T.GetVal(3, 1, 1, 1), 7);
  TLog.Clear();
  T.CopyMatrixToLayer(&Src, 3, 1, 1, 3, 1, 1, 1, 1);
  EXPECT_EQ(TLog.Calls, "C");
  EXPECT_EQ(T.GetVal(2, 2, 1, 1), 7);
  // Extreme offsets neither overflow nor walk the whole int range.
  T.CopyMatrixToLayer(&Src, 1, std::numeric_limits<int>::max(), 1, 1, 1, 1,
                      std::numeric_limits<int>::min() + 5, 1);
  EXPECT_EQ(T.GetVal(2, 2, 1, 1), 7);

  // A time slot to a cube: rows 1..2 and layers 2..3, both reversed, of time slot 2.
  TMat4D S;
  Numbered(S, 3, 2, 4, 2);
  S.CopyTimeSlotToMat3D(&Cube, 0, 0, 2, 1, 3, 2, 2);
  ASSERT_EQ(Cube.NrOfColumns() * 100 + Cube.NrOfRows() * 10 + Cube.NrOfLayers(), 322);
  for (int X = 1; X <= 3; ++X) {
    for (int Y = 1; Y <= 2; ++Y) {
      for (int Z = 1; Z <= 2; ++Z) EXPECT_EQ(Cube.GetVal(X, Y, Z), Code(X, Y, Z + 1, 2));
    }
  }
  // And back into time slot 1 of a 2 × 2 × 2 × 2 block at [2, 1, 2]: most of it drops out.
  TMat4D Small;
  Small.Resize(2, 2, 2, 2);
  Small.Fill(-1);
  Events SLog(Small);
  Small.CopyMat3DToTimeSlot(&Cube, 1, 3, 1, 2, 1, 2, 1, 2, 1, 2);
  EXPECT_EQ(SLog.Calls, "C");
  EXPECT_EQ(Cells(Small),
            (std::vector<double>{-1, -1, -1, -1, -1, Cube.GetVal(1, 1, 1), -1, Cube.GetVal(1, 2, 1),
                                 -1, -1, -1, -1, -1, -1, -1, -1}));
}

TEST(Mat4D, ArraysAndPixels) {
  TMat4D M;
  Numbered(M, 3, 2, 4, 2);
  const TDouble2DArray Sentinel2 = {{42}};
  const TDouble3DArray Sentinel3 = {{{42}}};

  // Layer to array: [column][row] of the normalised range.
  TDouble2DArray A2 = Sentinel2;
  EXPECT_EQ(M.CopyLayerToArray(A2, 3, 2, 0, 0, 4, 1), 0);
  EXPECT_EQ(A2, (TDouble2DArray{{2141, 2241}, {3141, 3241}}));
  for (const auto& [Layer, TimeSlot, Want] :
       {std::array{0, 1, -1}, {5, 1, -1}, {1, 0, -2}, {1, 3, -2}}) {
    SCOPED_TRACE(::testing::Message() << Layer << ' ' << TimeSlot);
    A2 = Sentinel2;
    EXPECT_EQ(M.CopyLayerToArray(A2, 0, 0, 0, 0, Layer, TimeSlot), Want);
    EXPECT_EQ(A2, Sentinel2);
  }

  // Array to layer: each inner array by its own length; targets outside dropped.
  Events Log(M);
  EXPECT_EQ(M.CopyArrayToLayer({{1, 2, 3}, {4}}, 2, 1, 3, 2), 0);
  EXPECT_EQ(Log.Calls, "CCC");  // one SetVal per written cell
  EXPECT_EQ(M.GetVal(2, 1, 3, 2), 1);
  EXPECT_EQ(M.GetVal(2, 2, 3, 2), 2);
  EXPECT_EQ(M.GetVal(3, 1, 3, 2), 4);
  EXPECT_EQ(M.GetVal(3, 2, 3, 2), 3232);
  Log.Clear();
  for (const auto& [Layer, TimeSlot, Want] :
       {std::array{0, 1, -1}, {5, 1, -1}, {1, 0, -2}, {1, 3, -2}}) {
    SCOPED_TRACE(::testing::Message() << Layer << ' ' << TimeSlot);
    EXPECT_EQ(M.CopyArrayToLayer({{1}}, 1, 1, Layer, TimeSlot), Want);
  }
  EXPECT_EQ(Log.Calls, "");

  // Time slot to array: [column][row][layer].
  Numbered(M, 3, 2, 4, 2);
  TDouble3DArray A3 = Sentinel3;
  EXPECT_EQ(M.CopyTimeSlotToArray(A3, 2, 3, 2, 2, 4, 3, 2), 0);
  EXPECT_EQ(A3, (TDouble3DArray{{{2232, 2242}}, {{3232, 3242}}}));
  for (const int TimeSlot : {0, 3}) {
    A3 = Sentinel3;
    EXPECT_EQ(M.CopyTimeSlotToArray(A3, 0, 0, 0, 0, 0, 0, TimeSlot), -2);
    EXPECT_EQ(A3, Sentinel3);
  }

  // Array to time slot: 0-based source bounds checked against the array, not clipped.
  const TDouble3DArray Src = {
      {{1, 2}, {3, 4}}, {{5, 6}, {7, 8}}, {{9, 10}, {11, 12}}};  // 3 × 2 × 2
  struct Case {
    TDouble3DArray S;
    TBox B;  // 0-based source bounds; T0 is the time slot
    int Expected;
  };
  const Case Cases[] = {
      {Src, {-1, 1, 0, 1, 0, 1, 1, 0}, -1},    {Src, {0, 3, 0, 1, 0, 1, 1, 0}, -1},
      {Src, {2, 1, 0, 1, 0, 1, 1, 0}, -1},     {{}, {0, 0, 0, 0, 0, 0, 1, 0}, -1},
      {Src, {0, 2, 0, 2, 0, 1, 1, 0}, -2},     {Src, {0, 2, 1, 0, 0, 1, 1, 0}, -2},
      {Src, {0, 2, 0, 1, -1, 0, 1, 0}, -3},    {Src, {0, 2, 0, 1, 0, 2, 1, 0}, -3},
      {Src, {0, 2, 0, 1, 0, 1, 0, 0}, -4},     {Src, {0, 2, 0, 1, 0, 1, 3, 0}, -4},
      {kRagged, {0, 0, 0, 0, 0, 0, 1, 0}, -1},
  };
  Log.Clear();
  const std::vector<double> Before = Cells(M);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Expected);
    const TBox& B = C.B;
    EXPECT_EQ(M.CopyArrayToTimeSlot(C.S, B.C0, B.C1, B.R0, B.R1, B.L0, B.L1, B.T0, 1, 1, 1),
              C.Expected);
  }
  EXPECT_EQ(Cells(M), Before);
  EXPECT_EQ(Log.Calls, "");
  // Columns 1..2, rows 0..1, layer 1 to [3, 1, 4] of time slot 1: source column 1 lands in
  // the last column, source column 2 beyond it is dropped.
  EXPECT_EQ(M.CopyArrayToTimeSlot(Src, 1, 2, 0, 1, 1, 1, 1, 3, 1, 4), 0);
  EXPECT_EQ(M.GetVal(3, 1, 4, 1), 6);
  EXPECT_EQ(M.GetVal(3, 2, 4, 1), 8);
  EXPECT_EQ(M.GetVal(2, 1, 4, 1), 2141);
  EXPECT_EQ(M.GetVal(3, 1, 3, 1), 3131);
  EXPECT_EQ(M.GetVal(3, 1, 4, 2), 3142);
  EXPECT_EQ(Log.Calls, "CC");  // one SetVal per written cell

  // Pixel profiles, layer 1 first; the first failing index gives the code.
  Numbered(M, 3, 2, 4, 2);
  TDoubleArray Profile = {42};
  EXPECT_EQ(M.CopyPixelTo1DArray(Profile, 3, 2, 2), 0);
  EXPECT_EQ(Profile, (TDoubleArray{3212, 3222, 3232, 3242}));
  NMX_vector::TVector Vec;
  EXPECT_EQ(M.CopyPixelToVector(&Vec, 2, 1, 1), 0);
  ASSERT_EQ(Vec.NrOfElem(), 4);
  EXPECT_EQ(Vec.GetVal(4), 2141);
  EXPECT_EQ(M.CopyPixelToVector(nullptr, 1, 1, 1), -4);
  for (const auto& [Col, Row, TimeSlot, Want] : {std::array{0, 1, 1, -1},
                                                 {4, 1, 1, -1},
                                                 {0, 0, 0, -1},
                                                 {1, 0, 1, -2},
                                                 {1, 3, 0, -2},
                                                 {1, 1, 0, -3},
                                                 {1, 1, 3, -3}}) {
    SCOPED_TRACE(::testing::Message() << Col << ' ' << Row << ' ' << TimeSlot);
    Profile = {42};
    EXPECT_EQ(M.CopyPixelTo1DArray(Profile, Col, Row, TimeSlot), Want);
    EXPECT_EQ(Profile, TDoubleArray{42});
    EXPECT_EQ(M.CopyPixelToVector(&Vec, Col, Row, TimeSlot), Want);
    EXPECT_EQ(Vec.GetVal(4), 2141);
  }

  Log.Clear();
  const std::vector<double> Values = {7, 8, 9};
  EXPECT_EQ(M.Copy1DArrayToPixel(Values, 2, 1, 3, 2), 0);  // layers 3 and 4 only
  EXPECT_EQ(Log.Calls, "C");
  Profile.clear();
  M.CopyPixelTo1DArray(Profile, 2, 1, 2);
  EXPECT_EQ(Profile, (TDoubleArray{2112, 2122, 7, 8}));
  Vec.Resize(2);
  Vec.SetVal(1, -5);
  Vec.SetVal(2, -6);
  EXPECT_EQ(M.CopyVectorToPixel(&Vec, 1, 2, 1, 1), 0);
  EXPECT_EQ(M.GetVal(1, 2, 1, 1), -5);
  EXPECT_EQ(M.GetVal(1, 2, 2, 1), -6);
  EXPECT_EQ(M.GetVal(1, 2, 3, 1), 1231);
  Log.Clear();
  const std::vector<double> Kept = Cells(M);
  for (const auto& [Col, Row, First, TimeSlot, Want] : {std::array{0, 1, 1, 1, -1},
                                                        {0, 0, 0, 0, -1},
                                                        {1, 3, 1, 1, -2},
                                                        {1, 1, 0, 0, -3},
                                                        {1, 1, 5, 1, -3},
                                                        {1, 1, 1, 3, -4}}) {
    SCOPED_TRACE(::testing::Message() << Col << ' ' << Row << ' ' << First << ' ' << TimeSlot);
    EXPECT_EQ(M.Copy1DArrayToPixel(Values, Col, Row, First, TimeSlot), Want);
    EXPECT_EQ(M.CopyVectorToPixel(&Vec, Col, Row, First, TimeSlot), Want);
  }
  EXPECT_EQ(M.CopyVectorToPixel(nullptr, 1, 1, 1, 1), -5);
  EXPECT_EQ(Cells(M), Kept);
  EXPECT_EQ(Log.Calls, "");
}

TEST(Mat4D, FreeArrayAndMatrixCopies) {
  const TDouble3DArray Src = {{{1, 2}, {3, 4}, {5, 6}}, {{7, 8}, {9, 10}, {11, 12}}};  // 2 × 3 × 2
  TMatrix Mat;
  EXPECT_EQ(NMX_matrix::CopyArr3DLayerToMatrix(Src, &Mat, 1), 0);
  ASSERT_EQ(Mat.NrOfColumns() * 10 + Mat.NrOfRows(), 23);
  EXPECT_EQ(std::vector<double>(Mat.Data().begin(), Mat.Data().end()),
            (std::vector<double>{2, 4, 6, 8, 10, 12}));
  for (const auto& [Layer, Want] : {std::pair{2, -2}, {-1, -2}}) {
    SCOPED_TRACE(Layer);
    EXPECT_EQ(NMX_matrix::CopyArr3DLayerToMatrix(Src, &Mat, Layer), Want);
  }
  EXPECT_EQ(NMX_matrix::CopyArr3DLayerToMatrix({}, &Mat, 0), -1);
  EXPECT_EQ(NMX_matrix::CopyArr3DLayerToMatrix(kRagged, &Mat, 0), -1);
  EXPECT_EQ(NMX_matrix::CopyArr3DLayerToMatrix(Src, nullptr, 0), -3);
  EXPECT_EQ(Mat.GetVal(2, 3), 12);

  TDouble2DArray A2 = {{42}};
  EXPECT_EQ(NMX_matrix::CopyMatrixToArray(&Mat, A2), 0);
  EXPECT_EQ(A2, (TDouble2DArray{{2, 4, 6}, {8, 10, 12}}));
  EXPECT_EQ(NMX_matrix::CopyMatrixToArray(nullptr, A2), -3);

  EXPECT_EQ(NMX_matrix::CopyArr3DLayerToArr2D(Src, A2, 0), 0);
  EXPECT_EQ(A2, (TDouble2DArray{{1, 3, 5}, {7, 9, 11}}));
  for (const auto& [In, Layer, Want] :
       {std::tuple{Src, 2, -2}, {Src, -1, -2}, {TDouble3DArray{}, 0, -1}, {kRagged, 0, -1}}) {
    SCOPED_TRACE(Layer);
    A2 = {{42}};
    EXPECT_EQ(NMX_matrix::CopyArr3DLayerToArr2D(In, A2, Layer), Want);
    EXPECT_EQ(A2, TDouble2DArray{{42}});
  }
}

// --- layer reductions ----------------------------------------------------------------------

using TReduction = void (TMat4D::*)(TMatrix*, int, int, int, int, int, int, int, int, int) const;
using TReductionAuto = void (TMat4D::*)(TMatrix*, int, int, int, int, int, int, int, int) const;

struct ReductionKind {
  const char* Name;
  TReduction Threads;
  TReductionAuto Auto;
};

const ReductionKind kReductions[] = {
    {"mean", &TMat4D::MeanOfLayersToMatrix, &TMat4D::MeanOfLayersToMatrix},
    {"maximum", &TMat4D::MaximumOfLayersToMatrix, &TMat4D::MaximumOfLayersToMatrix},
    {"minimum", &TMat4D::MinimumOfLayersToMatrix, &TMat4D::MinimumOfLayersToMatrix},
    {"stddev", &TMat4D::StdDevOfLayersToMatrix, &TMat4D::StdDevOfLayersToMatrix},
};

void Reduce(const TMat4D& M, TReduction F, TMatrix* Dest, const TBox& B, int NThreads) {
  (M.*F)(Dest, B.C0, B.C1, B.R0, B.R1, B.L0, B.L1, B.T0, B.T1, NThreads);
}

std::vector<double> MatrixCells(const TMatrix& Mat) {
  return {Mat.Data().begin(), Mat.Data().end()};
}

// The value of one pixel by a plain loop, layers outer, time slots inner.
double PlainReduction(const TMat4D& M, const char* Name, int X, int Y, const TBox& N) {
  std::vector<double> V;
  for (int Z = N.L0; Z <= N.L1; ++Z) {
    for (int T = N.T0; T <= N.T1; ++T) V.push_back(M.GetVal(X, Y, Z, T));
  }
  const std::string Kind = Name;
  double Sum = 0;
  for (const double Value : V) Sum += Value;
  const double Mean = Sum / static_cast<double>(V.size());
  if (Kind == "mean") return Mean;
  if (Kind == "maximum") return *std::max_element(V.begin(), V.end());
  if (Kind == "minimum") return *std::min_element(V.begin(), V.end());
  const long double Dev = LongMoments(V).second;
  return static_cast<double>(std::sqrt(Dev / static_cast<long double>(V.size())));
}

TEST(Mat4DThreads, ReductionsAgreeWithPlainLoopsForEveryThreadCount) {
  TMat4D M;
  M.Resize(7, 5, 3, 4);
  const std::uint64_t Seed = 19;
  SCOPED_TRACE(::testing::Message() << "seed " << Seed);
  NMX_platform::SetRandSeed(Seed);
  M.FillRandomGauss(1e6, 1e3);  // an offset and a spread: every summation order shows
  const TBox Boxes[] = {
      {0, 0, 0, 0, 0, 0, 0, 0}, {6, 2, 4, 2, 2, 3, 9, 2}, {3, 3, 1, 1, 2, 2, 3, 3}};
  for (const ReductionKind& K : kReductions) {
    for (const TBox& B : Boxes) {
      SCOPED_TRACE(::testing::Message()
                   << K.Name << ' ' << B.C0 << ' ' << B.C1 << ' ' << B.R0 << ' ' << B.R1);
      const TBox N = Normalised(M, B);
      TMatrix One;
      Reduce(M, K.Threads, &One, B, 1);
      ASSERT_EQ(One.NrOfColumns(), N.C1 - N.C0 + 1);
      ASSERT_EQ(One.NrOfRows(), N.R1 - N.R0 + 1);
      for (int X = N.C0; X <= N.C1; ++X) {
        for (int Y = N.R0; Y <= N.R1; ++Y) {
          SCOPED_TRACE(::testing::Message() << "pixel " << X << ',' << Y);
          const double Got = One.GetVal(X - N.C0 + 1, Y - N.R0 + 1);
          const double Want = PlainReduction(M, K.Name, X, Y, N);
          if (std::string(K.Name) == "stddev") {
            NMX_EXPECT_REL_FLOOR(Got, Want, nmx_test::kLoose, 0.0);
          } else {
            EXPECT_EQ(Got, Want);  // the documented order, in double
          }
        }
      }
      for (const int NThreads : {2, 4, 0, -3, 1000}) {
        SCOPED_TRACE(NThreads);
        TMatrix Many;
        Many.Resize(2, 9);
        Many.Fill(-1);
        Reduce(M, K.Threads, &Many, B, NThreads);
        EXPECT_EQ(MatrixCells(Many), MatrixCells(One));
      }
      TMatrix Auto;
      (M.*K.Auto)(&Auto, B.C0, B.C1, B.R0, B.R1, B.L0, B.L1, B.T0, B.T1);
      EXPECT_EQ(MatrixCells(Auto), MatrixCells(One));
    }
  }
}

TEST(Mat4DThreads, StdDevKeepsDigitsUnderAnOffset) {
  // Every pixel holds the four values 1e8 + 0.1, 0.2, 0.3, 0.4 over 2 layers × 2 time slots,
  // in a different arrangement per pixel. Reference, the population deviation of the stored
  // doubles: /usr/bin/python3 -c "import numpy as np; print(repr(np.std(np.array([1e8 + 0.1,
  //   1e8 + 0.2, 1e8 + 0.3, 1e8 + 0.4]))))" -> 0.11180340220699048, which is also the exact
  // value of the stored doubles (Fraction arithmetic) rounded once. 0.1118033988749895 of the
  // decimal data is 3e-8 away: the doubles near 1e8 are 1.5e-8 apart. The tolerance allows
  // for a mean rounded by one ulp of 1e8 (in one of the arrangements the plain sum in the
  // documented order gives 100000000.24999999), which adds n·δ² to the sum of squares:
  // 9e-15 relative here. Raw power sums would give 0 or a multiple of 1e-4.
  const double Values[] = {1e8 + 0.1, 1e8 + 0.2, 1e8 + 0.3, 1e8 + 0.4};
  TMat4D M;
  M.Resize(4, 3, 2, 2);
  for (int X = 1; X <= 4; ++X) {
    for (int Y = 1; Y <= 3; ++Y) {
      const int Shift = X + Y;
      for (int K = 0; K < 4; ++K) M.SetVal(X, Y, K / 2 + 1, K % 2 + 1, Values[(K + Shift) % 4]);
    }
  }
  for (const int NThreads : {1, 2}) {
    SCOPED_TRACE(NThreads);
    TMatrix Dest;
    M.StdDevOfLayersToMatrix(&Dest, 0, 0, 0, 0, 0, 0, 0, 0, NThreads);
    ASSERT_EQ(Dest.Data().size(), 12u);
    for (const double S : Dest.Data()) {
      NMX_EXPECT_REL_FLOOR(S, 0.11180340220699048, 1e-13, 0.0);
    }
    // One value per pixel: 0 exactly.
    M.StdDevOfLayersToMatrix(&Dest, 0, 0, 0, 0, 2, 2, 1, 1, NThreads);
    EXPECT_EQ(MatrixCells(Dest), std::vector<double>(12, 0.0));
  }
}

TEST(Mat4DThreads, StdDevOfHugeAndTinyValues) {
  // Two values a < b per pixel: the population deviation is (b - a) / 2. Their squared
  // deviations leave the double range (first two pixels), and in the last pixel even the sum
  // a + b does, while every deviation is a finite double.
  const std::array<std::pair<double, double>, 3> Pairs = {
      {{1e200, 3e200}, {1e-200, 3e-200}, {1.5e308, 1.7e308}}};
  TMat4D M;
  M.Resize(3, 1, 2, 1);
  for (int X = 1; X <= 3; ++X) {
    M.SetVal(X, 1, 1, 1, Pairs[static_cast<std::size_t>(X - 1)].first);
    M.SetVal(X, 1, 2, 1, Pairs[static_cast<std::size_t>(X - 1)].second);
  }
  for (const int NThreads : {1, 2}) {
    SCOPED_TRACE(NThreads);
    TMatrix Dest;
    M.StdDevOfLayersToMatrix(&Dest, 0, 0, 0, 0, 0, 0, 0, 0, NThreads);
    for (int X = 1; X <= 3; ++X) {
      SCOPED_TRACE(X);
      const auto& [A, B] = Pairs[static_cast<std::size_t>(X - 1)];
      NMX_EXPECT_REL_FLOOR(Dest.GetVal(X, 1), (B - A) / 2, nmx_test::kTight, 0.0);
    }
  }
}

TEST(Mat4DThreads, NaNCells) {
  TMat4D M;
  M.Resize(3, 1, 2, 2);
  M.FillSerial(1, 1);
  M.SetVal(1, 1, 2, 1, kNaN);  // pixel 1: one NaN among 1, 7, 10
  for (int Z = 1; Z <= 2; ++Z) {
    for (int T = 1; T <= 2; ++T) M.SetVal(2, 1, Z, T, kNaN);  // pixel 2: only NaN
  }
  constexpr double Max = NMX_univconst::uc_MaxReal;
  struct Case {
    const char* Name;
    TReduction F;
    std::array<double, 3> Expected;  // NaN stands for "is NaN"
  };
  const Case Cases[] = {
      {"mean", &TMat4D::MeanOfLayersToMatrix, {kNaN, kNaN, (3 + 6 + 9 + 12) / 4.0}},
      {"maximum", &TMat4D::MaximumOfLayersToMatrix, {10, -Max, 12}},
      {"minimum", &TMat4D::MinimumOfLayersToMatrix, {1, Max, 3}},
      {"stddev", &TMat4D::StdDevOfLayersToMatrix, {kNaN, kNaN, std::sqrt(11.25)}},
  };
  for (const Case& C : Cases) {
    for (const int NThreads : {1, 3}) {
      SCOPED_TRACE(::testing::Message() << C.Name << ' ' << NThreads);
      TMatrix Dest;
      Reduce(M, C.F, &Dest, {0, 0, 0, 0, 0, 0, 0, 0}, NThreads);
      for (int X = 1; X <= 3; ++X) {
        SCOPED_TRACE(X);
        const double Want = C.Expected[static_cast<std::size_t>(X - 1)];
        if (std::isnan(Want)) {
          EXPECT_TRUE(std::isnan(Dest.GetVal(X, 1))) << Dest.GetVal(X, 1);
        } else {
          EXPECT_EQ(Dest.GetVal(X, 1), Want);
        }
      }
    }
  }
}

TEST(Mat4DThreads, ProgressAndNotificationsOfTheCaller) {
  FeedbackReset Reset;
  const std::thread::id Caller = std::this_thread::get_id();
  struct Case {
    int Cols, Rows, NThreads;
    double Grows;  // ProcStat's growth: one per k-th pixel, or 100 in all over the columns
  };
  // One thread: k = pixels div 100 + 1, so 100 pixels give 50 passes, 90 give 90, 300 give 75.
  const Case Cases[] = {
      {10, 10, 1, 50}, {9, 10, 1, 90}, {30, 10, 1, 75}, {30, 10, 4, 100}, {7, 3, 2, 100}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(::testing::Message() << C.Cols << 'x' << C.Rows << " threads " << C.NThreads);
    // On one processor every thread count comes down to one thread.
    if (C.NThreads > 1 && std::thread::hardware_concurrency() < 2) continue;
    TMat4D M;
    M.Resize(C.Cols, C.Rows, 2, 2);
    M.FillSerial(0, 1);
    std::vector<double> Reports;
    bool AllOnCaller = true;
    NMX_nmxbase::ProcStat = 5;
    NMX_nmxbase::MathFeedBackProc = [&](double Stat) {
      AllOnCaller = AllOnCaller && std::this_thread::get_id() == Caller;
      Reports.push_back(Stat);
    };
    TMatrix Dest;
    Dest.Resize(C.Cols, C.Rows);  // so that every OnChange below comes from a cell or the fill
    std::atomic<int> Changes{0};
    std::mutex Lock;
    std::set<std::thread::id> Threads;
    Dest.OnChange = [&](NMX_platform::TObject*) {
      ++Changes;
      const std::lock_guard<std::mutex> Guard(Lock);
      Threads.insert(std::this_thread::get_id());
    };
    M.MeanOfLayersToMatrix(&Dest, 0, 0, 0, 0, 0, 0, 0, 0, C.NThreads);
    NMX_nmxbase::MathFeedBackProc = nullptr;
    const double Grown = NMX_nmxbase::ProcStat - 5;
    EXPECT_NEAR(Grown, C.Grows, 1e-9);
    EXPECT_TRUE(AllOnCaller);
    ASSERT_FALSE(Reports.empty());
    EXPECT_TRUE(std::is_sorted(Reports.begin(), Reports.end()));
    EXPECT_EQ(Reports.back(), NMX_nmxbase::ProcStat.load());  // once more after the last
    if (C.NThreads == 1) {
      EXPECT_EQ(Reports.size(), static_cast<std::size_t>(C.Grows));
    }
    // Every pixel through SetVal, plus the fill with 0.
    EXPECT_GE(Changes.load(), C.Cols * C.Rows);
    EXPECT_LE(Changes.load(), C.Cols * C.Rows + 2);
    if (C.NThreads > 1) {
      EXPECT_GT(Threads.size() - Threads.count(Caller), 0u);  // the workers set the cells
    }
  }
}

TEST(Mat4DThreads, ExceptionFromTheDestinationReachesTheCaller) {
  TMat4D M;
  M.Resize(40, 10, 2, 2);
  M.FillSerial(0, 1);
  for (const int NThreads : {4, 1}) {
    for (const int ThrowAt : {3, 200, 400}) {
      SCOPED_TRACE(::testing::Message() << NThreads << " threads, call " << ThrowAt);
      TMatrix Dest;
      std::atomic<int> Calls{0};
      Dest.OnChange = [&](NMX_platform::TObject*) {
        if (++Calls == ThrowAt) throw std::runtime_error("handler refused");
      };
      try {
        M.MeanOfLayersToMatrix(&Dest, 0, 0, 0, 0, 0, 0, 0, 0, NThreads);
        ADD_FAILURE() << "nothing raised";
      } catch (const std::runtime_error& E) {
        EXPECT_STREQ(E.what(), "handler refused");
      }
      // The call is over: nothing still writes, and the next one works as usual.
      const int After = Calls.load();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      EXPECT_EQ(Calls.load(), After);
      Dest.OnChange = nullptr;
      M.MeanOfLayersToMatrix(&Dest, 0, 0, 0, 0, 0, 0, 0, 0, NThreads);
      EXPECT_EQ(Dest.GetVal(40, 10), (399 + 799 + 1199 + 1599) / 4.0);
    }
  }
}

TEST(Mat4DThreads, LastRunEndingDuringTheFeedbackDoesNotHang) {
  if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one processor: no workers";
  FeedbackReset Reset;
  // One column, so one worker and one run. The worker is slowed by its two SetVal calls, the
  // caller by its first MathFeedBackProc, so the run ends while the caller is in there.
  // Should the call hang, its objects are left to the stuck thread and the test fails.
  auto* M = new TMat4D;
  M->Resize(1, 2, 2, 2);
  M->FillSerial(1, 1);
  auto* Dest = new TMatrix;
  const std::thread::id Caller = std::this_thread::get_id();
  Dest->OnChange = [Caller](NMX_platform::TObject*) {
    if (std::this_thread::get_id() != Caller) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  };
  auto* Calls = new std::atomic<int>(0);
  NMX_nmxbase::MathFeedBackProc = [Calls](double) {
    if ((*Calls)++ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  };
  const auto Done = std::make_shared<std::promise<void>>();
  std::future<void> Ended = Done->get_future();
  std::thread Runner([Done, M, Dest] {
    M->MaximumOfLayersToMatrix(Dest, 0, 0, 0, 0, 0, 0, 0, 0, 2);
    Done->set_value();
  });
  // A caller that reads the count of finished runs anew after MathFeedBackProc misses the
  // run that ended meanwhile (here the last one) and waits for ever for another.
  if (Ended.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ADD_FAILURE() << "the reduction did not return within 10 s";
    Runner.detach();  // M, Dest and Calls stay with it
    return;
  }
  Runner.join();
  EXPECT_EQ(Dest->GetVal(1, 2), 8);
  NMX_nmxbase::MathFeedBackProc = nullptr;
  delete M;
  delete Dest;
  delete Calls;
}

TEST(Mat4DThreads, NullDestinationDoesNothing) {
  FeedbackReset Reset;
  TMat4D M;
  M.Resize(5, 5, 2, 2);
  int Reports = 0;
  NMX_nmxbase::MathFeedBackProc = [&](double) { ++Reports; };
  NMX_nmxbase::ProcStat = 1;
  for (const ReductionKind& K : kReductions) {
    for (const int NThreads : {1, 4}) {
      SCOPED_TRACE(::testing::Message() << K.Name << ' ' << NThreads);
      Reduce(M, K.Threads, nullptr, {0, 0, 0, 0, 0, 0, 0, 0}, NThreads);
      (M.*K.Auto)(nullptr, 0, 0, 0, 0, 0, 0, 0, 0);
    }
  }
  EXPECT_EQ(Reports, 0);
  EXPECT_EQ(NMX_nmxbase::ProcStat.load(), 1.0);
}

}  // namespace
