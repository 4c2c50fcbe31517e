// TIntMatrix: the sparse storage and its rules, sparse results against dense ones, wrapping
// products, the files.
#include "nmx/matrix/intmatrix.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "nmx/matrix/matrix.h"
#include "nmx/platform/exceptions.h"
#include "nmx/vector/intvector.h"
#include "nmx/vector/vector.h"
#include "support/temp_file.h"

namespace {

using NMX_matrix::SparseStorage;
using NMX_matrix::TIntMatrix;
using NMX_matrix::TSpMatElemInt;

// Counts the notifications in the order they come: C for OnChange, R for OnResize.
struct TLog {
  // Notifications are appended in the order they fire, and tests compare the whole string, so any
  // extra, missing or reordered notification shows up as a different string.
  std::string Calls;
  // Assigning the handlers replaces any earlier ones on M. The lambdas capture this, so the log
  // must stay alive for as long as M may fire them.
  void Watch(TIntMatrix& M) {
    M.OnChange = [this](NMX_platform::TObject*) { Calls += 'C'; };
    M.OnResize = [this](NMX_platform::TObject*) { Calls += 'R'; };
  }
};

// Cells are read column by column (every row of column 1, then column 2) through GetVal, which
// returns 0 for unstored sparse cells. This gives sparse and dense matrices the same flat form to
// compare.
std::vector<std::int32_t> CellsOf(const TIntMatrix& M) {
  std::vector<std::int32_t> Out;
  for (int C = 1; C <= M.NrOfColumns(); ++C) {
    for (int R = 1; R <= M.NrOfRows(); ++R) Out.push_back(M.GetVal(C, R));
  }
  return Out;
}

// A dense matrix of Nc × Nr random cells, about half of them 0, from a fixed seed.
void FillRandom(TIntMatrix& M, int Nc, int Nr, unsigned Seed) {
  // The fixed seed gives the same cells on every run, so a failing seed can be replayed.
  std::mt19937 Gen(Seed);
  M.Resize(Nc, Nr);
  for (int C = 1; C <= Nc; ++C) {
    for (int R = 1; R <= Nr; ++R) {
      // One draw decides whether the cell is zero. Only nonzero cells take a second draw, so the
      // sequence of draws depends on the earlier outcomes. Gen() % 41 lies in 0..40, so the value
      // is -20..20; a draw of 25 gives 5, and a draw of 20 still gives 0.
      const bool Zero = Gen() % 2 == 0;
      M.SetVal(C, R, Zero ? 0 : static_cast<std::int32_t>(Gen() % 41) - 20);
    }
  }
}

TEST(IntMatrixSparse, CreationReadsAndWrites) {
  // An allocation step of 0 is read back as 1, as the next checks show.
  TIntMatrix M(nullptr, SparseStorage, 0);
  EXPECT_TRUE(M.IsSparse());
  EXPECT_EQ(M.AllocBy(), 1);
  EXPECT_EQ(M.NrOfColumns(), 0);
  EXPECT_EQ(M.NrOfRows(), 0);
  // Reading outside the 0 × 0 bounds returns 0 rather than failing.
  EXPECT_EQ(M.Elem(1, 1), 0);
  TLog Log;
  Log.Watch(M);
  // SetVal takes the column first. Writing outside the bounds grows the dimensions to cover column
  // 3, row 5.
  M.SetVal(3, 5, 7);
  EXPECT_EQ(M.NrOfColumns(), 3);
  EXPECT_EQ(M.NrOfRows(), 5);
  EXPECT_EQ(M.SparseNumElem(), 1);
  EXPECT_EQ(M.Elem(3, 5), 7);
  EXPECT_EQ(M.Elem(2, 5), 0);
  M.SetVal(1, 1, 0);  // a 0 is stored as an element
  EXPECT_EQ(M.SparseNumElem(), 2);
  M.SetVal(0, 4, 9);  // indices below 1 are ignored, silently
  M.SetVal(4, -1, 9);
  EXPECT_EQ(M.SparseNumElem(), 2);
  // Only the two accepted writes fired OnChange. The ignored writes fired nothing, and growing the
  // dimensions fired no OnResize.
  EXPECT_EQ(Log.Calls, "CC");
  // A sparse Resize drops what lies beyond and fires nothing.
  M.Resize(2, 2);
  EXPECT_EQ(M.NrOfColumns(), 2);
  EXPECT_EQ(M.NrOfRows(), 2);
  // Of the elements at (3,5) and (1,1), only (1,1) lies inside 2 × 2, so one element remains.
  EXPECT_EQ(M.SparseNumElem(), 1);
  EXPECT_EQ(M.Elem(3, 5), 0);
  EXPECT_EQ(Log.Calls, "CC");
}

TEST(IntMatrixSparse, ListStaysSortedAndGrowsByWholeSteps) {
  // With an allocation step of 2, the capacity goes 2, 2, 4: the first write allocates one step,
  // the second fits, and the third adds a whole step.
  TIntMatrix M(nullptr, SparseStorage, 2);
  std::vector<int> Capacity;
  for (const auto& [C, R] : std::vector<std::pair<int, int>>{{2, 1}, {1, 2}, {1, 1}}) {
    M.SetVal(C, R, 10 * C + R);
    Capacity.push_back(M.NumAllocated());
  }
  EXPECT_EQ(Capacity, (std::vector<int>{2, 2, 4}));
  // Elements are kept ordered by column, then row, whatever order they were written in. The value
  // 10·C+R lets each element name its own cell, so (2,1), (1,2), (1,1) come back as 11, 12, 21.
  const std::vector<TSpMatElemInt> Expected{{1, 1, 11}, {1, 2, 12}, {2, 1, 21}};
  EXPECT_EQ(std::vector<TSpMatElemInt>(M.SparseElements().begin(), M.SparseElements().end()),
            Expected);
}

TEST(IntMatrixSparse, RandomWritesAgreeWithAMap) {
  // Writes in random order, with a column far beyond the rest in the middle of them, then
  // removals and a transposition: every cell reads what an ordered map says.
  std::mt19937 Gen(99);
  // A step of 7 makes the list reallocate many times over 3000 writes.
  TIntMatrix M(nullptr, SparseStorage, 7);
  std::map<std::pair<int, int>, std::int32_t> Ref;
  // The 41 × 41 sweep goes one column and one row past the written range 1..40, so cells outside
  // it must read 0. The count check catches duplicate elements for a single cell.
  const auto Check = [&](const char* When) {
    SCOPED_TRACE(When);
    for (int C = 1; C <= 41; ++C) {
      for (int R = 1; R <= 41; ++R) {
        const auto I = Ref.find({C, R});
        ASSERT_EQ(M.GetVal(C, R), I == Ref.end() ? 0 : I->second) << C << " " << R;
      }
    }
    ASSERT_EQ(M.SparseNumElem(), static_cast<int>(Ref.size()));
  };
  // 3000 writes into 1600 cells repeat many cells. The map keeps only the last value, so the list
  // must do the same.
  for (int K = 0; K < 3000; ++K) {
    const int C = static_cast<int>(Gen() % 40) + 1, R = static_cast<int>(Gen() % 40) + 1;
    const auto V = static_cast<std::int32_t>(Gen() % 100);
    M.SetVal(C, R, V);
    Ref[{C, R}] = V;
    // While the far column is present, later writes into columns 1..40 must still be placed before
    // it in the ordered list.
    if (K == 1500) {
      M.SetVal(2000000000, 3, 1);  // far beyond: reads bisect the whole list from here
      ASSERT_EQ(M.GetVal(2000000000, 3), 1);
    }
    if (K == 2500) M.Resize(40, 40);  // drops it again
  }
  Check("written");
  // The last column and row are removed; erase_if drops the same keys from the map.
  M.RemoveColumn(40);
  M.RemoveRow(40);
  std::erase_if(Ref, [](const auto& X) { return X.first.first == 40 || X.first.second == 40; });
  Check("removed");
  // Transposing swaps each element's column and row, so the map is rebuilt with swapped keys to
  // match.
  M.Transpose();
  std::map<std::pair<int, int>, std::int32_t> T;
  for (const auto& [Key, V] : Ref) T[{Key.second, Key.first}] = V;
  Ref.swap(T);
  Check("transposed");
}

TEST(IntMatrixSparse, IndicesUpToTheLargestIntDoNotOverflow) {
  // kMax is the largest 32-bit int. The writes place elements in three corners and beside the last
  // cell of a kMax × kMax matrix.
  constexpr int kMax = 2147483647;
  TIntMatrix M(nullptr, SparseStorage, 1);
  M.SetVal(kMax, kMax, 5);
  M.SetVal(kMax, 1, 4);
  M.SetVal(1, kMax, 3);
  M.SetVal(kMax - 1, kMax, 2);
  EXPECT_EQ(M.NrOfColumns(), kMax);
  EXPECT_EQ(M.NrOfRows(), kMax);
  EXPECT_EQ(M.GetVal(kMax, kMax), 5);
  EXPECT_EQ(M.GetVal(kMax, 1), 4);
  EXPECT_EQ(M.GetVal(1, kMax), 3);
  EXPECT_EQ(M.GetVal(kMax - 1, kMax), 2);
  // This cell is unstored but lies between stored neighbours in the ordered list, so it must read
  // 0.
  EXPECT_EQ(M.GetVal(kMax, kMax - 1), 0);
  // A range of all zeros covers the whole matrix: 5 + 4 + 3 + 2 = 14, and unstored cells add
  // nothing.
  EXPECT_EQ(M.Sum(0, 0, 0, 0), 14);
  EXPECT_EQ(M.CountMaskedZeros(kMax, kMax, kMax - 1, kMax, 1), 1);  // 0 and 5
  // Statistics of a small range of this vast matrix read only that range.
  double Mean = 0, Var = 0;
  M.MeanVar(kMax - 1, kMax - 1, kMax, kMax, Mean, Var);  // 0, 2, 0, 5
  // The mean (0 + 2 + 0 + 5) / 4 = 1.75 is exact in binary, so exact equality holds.
  EXPECT_EQ(Mean, 7.0 / 4.0);
  // The same 2 × 2 block holds 0, 2, 0 and 5. Only 2 and 5 fall between 1 and 9.
  EXPECT_EQ(M.CountValues(kMax - 1, kMax, kMax - 1, kMax, 1, 9), 2);
  // Transposing moves the 2 at (kMax-1, kMax) to (kMax, kMax-1), and the 4 at (kMax, 1) to (1,
  // kMax).
  EXPECT_TRUE(M.Transpose());
  EXPECT_EQ(M.GetVal(kMax, kMax - 1), 2);
  EXPECT_EQ(M.GetVal(1, kMax), 4);
}

TEST(IntMatrixSparse, StorageConversionsKeepCellsAndFireOnlyOnResize) {
  TIntMatrix M;
  M.Resize(2, 2);
  M.SetVal(1, 2, 6);
  TLog Log;
  Log.Watch(M);
  // The conversion keeps the 2 × 2 dimensions but stores only the single nonzero cell, 6.
  M.ArrayToSparse(0);
  EXPECT_TRUE(M.IsSparse());
  EXPECT_EQ(M.SparseNumElem(), 1);
  EXPECT_EQ(M.NrOfColumns(), 2);
  EXPECT_EQ(M.NrOfRows(), 2);
  M.SparseToArray();  // cut to the bounding box: column 1, rows 1..2
  EXPECT_FALSE(M.IsSparse());
  EXPECT_EQ(M.NrOfColumns(), 1);
  EXPECT_EQ(M.NrOfRows(), 2);
  // In column-major order, the 1 × 2 result reads row 1 as 0 and row 2 as 6.
  EXPECT_EQ(CellsOf(M), (std::vector<std::int32_t>{0, 6}));
  // Each conversion fired one OnResize and no OnChange.
  EXPECT_EQ(Log.Calls, "RR");
  // An empty list has no bounding box, yet SparseToArray still produces a 1 × 1 dense matrix
  // holding 0.
  TIntMatrix Empty(nullptr, SparseStorage, 4);
  Empty.SparseToArray();
  EXPECT_EQ(Empty.NrOfColumns(), 1);
  EXPECT_EQ(Empty.NrOfRows(), 1);
  EXPECT_EQ(Empty.GetVal(1, 1), 0);
}

TEST(IntMatrixSparse, NotificationsWhereTheyDifferFromTheDoubleMatrix) {
  TIntMatrix D;
  TLog Log;
  Log.Watch(D);
  D.Resize(3, 2);
  // A dense Resize fires OnResize first, then OnChange.
  EXPECT_EQ(Log.Calls, "RC");
  TIntMatrix S(nullptr, SparseStorage, 1);
  S.SetVal(2, 2, 1);
  Log.Calls.clear();
  D.Clone(&S);  // different storages: nothing
  EXPECT_EQ(Log.Calls, "");
  EXPECT_EQ(D.NrOfColumns(), 3);
  TIntMatrix D2;
  D2.Resize(2, 2);
  D2.SetVal(2, 1, 4);
  D.Clone(&D2);  // one OnChange per cell, one at the end, no extra OnResize
  // The resize to 2 × 2 fires R then C, as in the first check. Then come four per-cell C and the
  // final C: R, C, CCCC, C.
  EXPECT_EQ(Log.Calls, "RCCCCCC");
  EXPECT_EQ(CellsOf(D), CellsOf(D2));
  TIntMatrix S2(nullptr, SparseStorage, 3);
  // D keeps its handlers, and S2's handlers append to the same Calls string, which is not cleared.
  Log.Watch(S2);
  S2.Clone(&S);
  // The first seven letters come from D's clone. The sparse clone appended one OnChange and then
  // one OnResize.
  EXPECT_EQ(Log.Calls, "RCCCCCCCR");
  // The clone follows the source's allocation: one element and S's step of 1, not S2's own step of
  // 3.
  EXPECT_EQ(S2.NumAllocated(), 1);
  EXPECT_EQ(S2.AllocBy(), 1);
  EXPECT_EQ(CellsOf(S2), CellsOf(S));
}

TEST(IntMatrixSparse, StatisticsOverStoredElements) {
  TIntMatrix M(nullptr, SparseStorage, 4);
  M.SetVal(1, 1, 5);
  M.SetVal(2, 2, 7);
  M.SetVal(4, 4, 1);
  std::int32_t Lo = 0, Hi = 0;
  // MinMax looks only at stored elements, so the empty cells in this range do not make 0 the
  // minimum.
  M.MinMax(1, 1, 3, 3, Lo, Hi);
  EXPECT_EQ(Lo, 5);
  EXPECT_EQ(Hi, 7);
  M.MinMax(1, 3, 3, 3, Lo, Hi);  // no element in row 3
  // With no element in the range, Lo and Hi stay at their starting values: the int maximum and its
  // negation.
  EXPECT_EQ(Lo, 2147483647);
  EXPECT_EQ(Hi, -2147483647);
  double Mean = 0, Var = 0;
  M.MeanVar(1, 1, 3, 3, Mean, Var);  // 5, 7 and seven zeros
  // Unlike MinMax, MeanVar counts the empty cells as zeros: (5 + 7) / 9.
  EXPECT_DOUBLE_EQ(Mean, 12.0 / 9.0);
  EXPECT_EQ(M.Sum(1, 1, 3, 3), 12);
  // Trace sums the diagonal of the 4 × 4 bounding box: 5 + 7 + 0 + 1 = 13.
  EXPECT_EQ(M.Trace(), 13);
  M.SetVal(5, 4, 1);
  EXPECT_EQ(M.Trace(), 0);  // bounding box not square
  // What does nothing on a sparse matrix.
  double Q1 = 9, Q2 = 9, Q3 = 9;
  // Quartiles reports failure, and its outputs must sum to 0, so the starting 9s are overwritten.
  EXPECT_FALSE(M.Quartiles(0, 0, 0, 0, Q1, Q2, Q3));
  EXPECT_EQ(Q1 + Q2 + Q3, 0.0);
  EXPECT_EQ(M.Percentile(50, 0, 0, 0, 0), 0.0);
  EXPECT_EQ(M.GeometricMean(0, 0, 0, 0), 0.0);
  int Col = 9, Row = 9;
  // Find leaves Col + Row at 0, so both outputs are reset from 9.
  M.Find(0, 0, 0, 0, 7, Col, Row);
  EXPECT_EQ(Col + Row, 0);
  NMX_vector::TVector Dest;
  // EdgeVector returns -1 on sparse storage.
  EXPECT_EQ(M.EdgeVector(NMX_nmxbase::orRowwise, NMX_nmxbase::eoSum, &Dest), -1);
  const auto Before = CellsOf(M);
  // FillDiag and a ranged Fill change no cell of a sparse matrix.
  M.FillDiag(3);
  M.Fill(1, 2, 1, 2, 3);
  EXPECT_EQ(CellsOf(M), Before);
  M.Fill(-2);  // every stored element, not the empty cells
  // Four stored elements (5, 7, 1 and the 1 at (5,4)) each set to -2 give -8.
  EXPECT_EQ(M.Sum(0, 0, 0, 0), -8);
  // Filling with 0 removes every element but keeps the 5-column width and the capacity of 4.
  M.Fill(0);
  EXPECT_EQ(M.SparseNumElem(), 0);
  EXPECT_EQ(M.NrOfColumns(), 5);
  EXPECT_EQ(M.NumAllocated(), 4);
}

TEST(IntMatrixArith, AddAndVectorProduct) {
  TIntMatrix A;
  A.Resize(2, 2);
  // The outer array index is the column: {1, 3} is column 1, which gives the rows shown.
  A.CopyFromArray(NMX_nmxbase::TInt2DArray{{1, 3}, {2, 4}}, 0, 0, 0, 0, 1, 1);  // rows [1 2; 3 4]
  NMX_vector::TIntVector B, Res;
  B.Resize(2);
  B.Fill(1);
  // Multiplying by (1, 1) sums each row: 1 + 2 = 3 and 3 + 4 = 7. B is left unchanged.
  ASSERT_TRUE(A.Multiply(&B, &Res));
  EXPECT_EQ(Res.NrOfElem(), 2);
  EXPECT_EQ(Res.GetVal(1), 3);
  EXPECT_EQ(Res.GetVal(2), 7);
  EXPECT_EQ(B.GetVal(1), 1);
  TIntMatrix S(nullptr, SparseStorage, 1);
  S.SetVal(2, 2, 10);
  // A sparse operand is added cell by cell, so (2,2) becomes 4 + 10 = 14.
  ASSERT_TRUE(A.Add(&S));
  EXPECT_EQ(A.GetVal(2, 2), 14);
  S.SetVal(3, 1, 1);  // now beyond A
  const auto Before = CellsOf(A);
  // Add refuses an operand that reaches past Self's bounds and leaves Self unchanged.
  EXPECT_FALSE(A.Add(&S));
  EXPECT_EQ(CellsOf(A), Before);
  EXPECT_FALSE(S.Add(&A));  // a sparse Self is never added to
}

TEST(IntMatrixArith, ProductsWrapModulo2To32) {
  // Reference: the plain triple loop in 64-bit unsigned arithmetic, reduced modulo 2^32.
  for (const int N : {1, 2, 7, 17, 33, 70}) {
    SCOPED_TRACE(N);
    // The seed depends on N, so each size draws its own cells.
    std::mt19937 Gen(1234u + static_cast<unsigned>(N));
    TIntMatrix A, B, C;
    // The product is M rows by N columns over a shared dimension K. All three differ, so mixing up
    // two dimensions shows.
    const int M = N + 3, K = N + 1;
    A.Resize(K, M);  // M rows, K columns
    B.Resize(N, K);
    for (int I = 1; I <= K; ++I)
      for (int R = 1; R <= M; ++R) A.SetVal(I, R, static_cast<std::int32_t>(Gen()));
    for (int J = 1; J <= N; ++J)
      for (int R = 1; R <= K; ++R) B.SetVal(J, R, static_cast<std::int32_t>(Gen()));
    // Each term is multiplied as uint32 into a uint64 sum. The sum may wrap modulo 2^64, but since
    // 2^32 divides 2^64, that leaves its value modulo 2^32 unchanged.
    const auto Ref = [&](int Row, int Col, auto&& Aik, auto&& Bkj) {
      std::uint64_t S = 0;
      for (int I = 1; I <= K; ++I) {
        S += static_cast<std::uint64_t>(static_cast<std::uint32_t>(Aik(Row, I))) *
             static_cast<std::uint32_t>(Bkj(I, Col));
      }
      // The uint32 cast keeps the low 32 bits, and the int32 cast reads them as two's complement.
      return static_cast<std::int32_t>(static_cast<std::uint32_t>(S));
    };
    ASSERT_TRUE(A.Multiply(&B, &C));
    ASSERT_EQ(C.NrOfColumns(), N);
    ASSERT_EQ(C.NrOfRows(), M);
    // GetVal takes (column, row), and these adapters turn that into the (row, column) order Ref
    // expects.
    const auto AA = [&](int R, int I) { return A.GetVal(I, R); };
    const auto BB = [&](int I, int J) { return B.GetVal(J, I); };
    for (int J = 1; J <= N; ++J)
      for (int R = 1; R <= M; ++R) ASSERT_EQ(C.GetVal(J, R), Ref(R, J, AA, BB));
    // Aᵀ·A and A·Bᵀ-shaped products through the other entries.
    TIntMatrix T, U;
    // T = Aᵀ·A is K × K, and U = A·Aᵀ is M × M.
    ASSERT_TRUE(A.TransposeAndMultiply(&A, &T));
    ASSERT_TRUE(A.MultiplyTransposed(&A, &U));
    EXPECT_EQ(T.NrOfColumns(), K);
    EXPECT_EQ(U.NrOfColumns(), M);
    // uint32 arithmetic wraps modulo 2^32 by the language rules. T(K,1) is the dot product of A's
    // columns 1 and K, and U(M,1) below is the dot product of A's rows 1 and M.
    std::uint32_t S = 0;
    for (int R = 1; R <= M; ++R) {
      S += static_cast<std::uint32_t>(A.GetVal(1, R)) * static_cast<std::uint32_t>(A.GetVal(K, R));
    }
    EXPECT_EQ(T.GetVal(K, 1), static_cast<std::int32_t>(S));
    S = 0;
    for (int I = 1; I <= K; ++I) {
      S += static_cast<std::uint32_t>(A.GetVal(I, 1)) * static_cast<std::uint32_t>(A.GetVal(I, M));
    }
    EXPECT_EQ(U.GetVal(M, 1), static_cast<std::int32_t>(S));
  }
}

// The same operation on a dense matrix and on a sparse copy of it gives the same cells and
// the same results.
struct TSameCase {
  const char* Name;
  std::function<std::string(TIntMatrix&, const TIntMatrix&)> Run;  // Self, a second operand
};

// Each number is followed by a space. The strings only need to compare equal.
std::string Text(const std::vector<std::int32_t>& V) {
  std::string S;
  for (const auto X : V) S += std::to_string(X) + ' ';
  return S;
}

// The dimensions come first, so a difference in shape shows even when the cell lists match.
std::string Text(const TIntMatrix& M) {
  return std::to_string(M.NrOfColumns()) + "x" + std::to_string(M.NrOfRows()) + ": " +
         Text(CellsOf(M));
}

TEST(IntMatrixSparse, ResultsEqualDenseOnes) {
  using NMX_nmxbase::TInt2DArray;
  // Each case returns its results and, where it changes Self, Self's cells as text, so one string
  // comparison checks both.
  const std::vector<TSameCase> Cases = {
      {"Sum", [](TIntMatrix& M, const TIntMatrix&) { return std::to_string(M.Sum(2, 1, 4, 5)); }},
      {"MeanVarSkew",
       [](TIntMatrix& M, const TIntMatrix&) {
         double A = 0, B = 0, C = 0, D = 0;
         M.MeanVar(1, 2, 5, 6, A, B);
         M.SkewKurt(0, 0, 0, 0, C, D);
         std::ostringstream S;
         // Seventeen significant digits round-trip any double, so the sparse and dense statistics
         // must agree to the last bit.
         S.precision(17);
         S << A << ' ' << B << ' ' << C << ' ' << D;
         return S.str();
       }},
      {"CountValues",
       [](TIntMatrix& M, const TIntMatrix&) {
         return std::to_string(M.CountValues(0, 0, 0, 0, -3, 4));
       }},
      {"CountMaskedZeros",
       [](TIntMatrix& M, const TIntMatrix&) {
         return std::to_string(M.CountMaskedZeros(2, 5, 1, 6, 3));
       }},
      {"Dichotomize",
       [](TIntMatrix& M, const TIntMatrix&) {
         NMX_nmxbase::TBool2DArray R;
         const int N = M.Dichotomize(2.5, R);
         return std::to_string(N) + (R[2][3] ? "t" : "f");
       }},
      {"MeanVec",
       [](TIntMatrix& M, const TIntMatrix&) {
         NMX_vector::TVector V;
         M.MeanVec(NMX_nmxbase::dimRows, &V);
         return std::to_string(V.GetVal(3));
       }},
      {"CRC", [](TIntMatrix& M, const TIntMatrix&) { return M.CRCofData(); }},
      {"CopyToArray",
       [](TIntMatrix& M, const TIntMatrix&) {
         TInt2DArray A(3, std::vector<std::int32_t>(4));
         const int S = M.CopyToArray(A, 2, 2, 4, 5, 0, 0);
         return std::to_string(S) + ":" + Text(A[0]) + Text(A[2]);
       }},
      {"Duplicate",
       [](TIntMatrix& M, const TIntMatrix&) {
         TInt2DArray A(1);
         M.DuplicateDataAsArray(A);
         return Text(A[4]);
       }},
      {"CopyColTo1DArray",
       [](TIntMatrix& M, const TIntMatrix&) {
         std::vector<std::int32_t> A(5);
         M.CopyColTo1DArray(A, 3, 2, 6, 0);
         return Text(A);
       }},
      {"Trace", [](TIntMatrix& M, const TIntMatrix&) { return std::to_string(M.Trace()); }},
      {"Transpose",
       [](TIntMatrix& M, const TIntMatrix&) {
         M.Transpose();
         return Text(M);
       }},
      {"SMult",
       [](TIntMatrix& M, const TIntMatrix&) {
         M.SMult(-3);
         return Text(M);
       }},
      {"SAdd",
       [](TIntMatrix& M, const TIntMatrix&) {
         M.SAdd(2);
         return Text(M);
       }},
      {"Subtract",
       [](TIntMatrix& M, const TIntMatrix& B) {
         const bool Ok = M.Subtract(&B);
         return std::to_string(Ok) + Text(M);
       }},
      {"EMult",
       [](TIntMatrix& M, const TIntMatrix& B) {
         TIntMatrix R;
         M.EMult(&B, &R);
         return Text(R);
       }},
      {"Multiply",
       [](TIntMatrix& M, const TIntMatrix& B) {
         TIntMatrix R;
         // This case runs MultiplyTransposed because two 5 × 7 operands only conform as A·Bᵀ.
         const bool Ok = M.MultiplyTransposed(&B, &R);
         return std::to_string(Ok) + Text(R);
       }},
      {"TransposeAndMultiply",
       [](TIntMatrix& M, const TIntMatrix& B) {
         TIntMatrix R;
         const bool Ok = M.TransposeAndMultiply(&B, &R);
         return std::to_string(Ok) + Text(R);
       }},
      {"VectorProducts",
       [](TIntMatrix& M, const TIntMatrix&) {
         NMX_vector::TIntVector B, R1, R2;
         B.Resize(5);
         B.FillSerial(-2, 3);
         M.Multiply(&B, &R1);
         // Five elements, one per column, serve M·B; seven, one per row, serve Mᵀ·B.
         B.Resize(7);
         M.TransposeAndMultiply(&B, &R2);
         return Text(std::vector<std::int32_t>(R1.Data().begin(), R1.Data().end())) +
                Text(std::vector<std::int32_t>(R2.Data().begin(), R2.Data().end()));
       }},
      {"SortRows",
       [](TIntMatrix& M, const TIntMatrix&) {
         M.SortRows(2, true, 1, 2, 4, 7);
         return Text(M);
       }},
      {"SortCols",
       [](TIntMatrix& M, const TIntMatrix&) {
         M.SortCols(3, false, 0, 0, 0, 0);
         return Text(M);
       }},
      {"Mirror",
       [](TIntMatrix& M, const TIntMatrix&) {
         M.MirrorColumns();
         M.MirrorRows();
         return Text(M);
       }},
      {"Exchange",
       [](TIntMatrix& M, const TIntMatrix&) {
         M.ExchangeColumns(1, 4);
         M.ExchangeRows(2, 7);
         return Text(M);
       }},
      {"Remove",
       [](TIntMatrix& M, const TIntMatrix&) {
         M.RemoveColumn(2);
         M.RemoveRow(3);
         return Text(M);
       }},
      {"FillSerial",
       [](TIntMatrix& M, const TIntMatrix&) {
         M.FillSerial(2147483640, 3);
         return Text(M);
       }},
      {"CopyFromSelf",
       [](TIntMatrix& M, const TIntMatrix&) {
         // Self is its own source here, so both storages must handle overlapping source and
         // destination alike.
         M.CopyFrom(&M, 1, 1, 3, 4, 2, 3);
         return Text(M);
       }},
      {"CopyFromArray",
       [](TIntMatrix& M, const TIntMatrix&) {
         const int S =
             M.CopyFromArray(NMX_nmxbase::TDoubleArray{2.5, -1.5, 3e10}, 0, 0, 2, 2, true);
         return std::to_string(S) + Text(M);
       }},
      {"ResizeAndClear",
       [](TIntMatrix& M, const TIntMatrix&) {
         M.ResizeAndClear(3, 3);
         return Text(M);
       }},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    for (const unsigned Seed : {1u, 2u, 3u}) {
      SCOPED_TRACE(Seed);
      TIntMatrix Dense, Other;
      FillRandom(Dense, 5, 7, Seed);
      FillRandom(Other, 5, 7, Seed + 100);
      // The two sparse operands use different allocation steps, 3 and 2, so their lists grow
      // differently.
      TIntMatrix Sparse(nullptr, SparseStorage, 3), SparseOther(nullptr, SparseStorage, 2);
      Sparse.CopyFrom(&Dense, 0, 0, 5, 7, 1, 1);
      SparseOther.CopyFrom(&Other, 0, 0, 5, 7, 1, 1);
      Sparse.Resize(5, 7);  // dimensions as the dense matrix, whatever the last cells hold
      SparseOther.Resize(5, 7);
      // The pair must read alike before the case runs, so a failure here points to the setup.
      ASSERT_EQ(Text(Sparse), Text(Dense));
      // Each side runs on its own fresh pair, so neither run can change the other's operands.
      EXPECT_EQ(Case.Run(Sparse, SparseOther), Case.Run(Dense, Other));
      // No operation may turn a sparse matrix dense.
      EXPECT_TRUE(Sparse.IsSparse());
      EXPECT_EQ(Text(Sparse), Text(Dense));
    }
  }
}

TEST(IntMatrixMisc, CheckSumEdgeVectorAndQuartiles) {
  TIntMatrix M;
  const std::string Crc = M.CRCofData();
  ASSERT_EQ(Crc.size(), 32u);
  EXPECT_EQ(Crc.substr(0, 8), Crc.substr(8, 8));
  EXPECT_EQ(Crc.substr(0, 8), Crc.substr(24, 8));
  M.Resize(3, 2);
  M.CopyFromArray(NMX_nmxbase::TInt2DArray{{1, 2}, {10, 20}, {100, 200}}, 0, 0, 0, 0, 1, 1);
  NMX_vector::TVector Dest;
  // {0, 2} picks columns by zero-based index, here columns 1 and 3, giving row sums 1 + 100 = 101
  // and 2 + 200 = 202.
  EXPECT_EQ(M.EdgeVector(NMX_nmxbase::orRowwise, NMX_nmxbase::eoSum, {0, 2}, &Dest), 0);
  EXPECT_EQ(Dest.NrOfElem(), 2);
  EXPECT_EQ(Dest.GetVal(1), 101.0);
  EXPECT_EQ(Dest.GetVal(2), 202.0);
  // Index 3 lies past the last zero-based column, 2, and the call returns -2.
  EXPECT_EQ(M.EdgeVector(NMX_nmxbase::orRowwise, NMX_nmxbase::eoSum, {0, 3}, &Dest), -2);
  EXPECT_EQ(Dest.GetVal(1), 1.0);
  // The columnwise mean of column 3 is (100 + 200) / 2 = 150.
  EXPECT_EQ(M.EdgeVector(NMX_nmxbase::orColwise, NMX_nmxbase::eoMean, &Dest), 0);
  EXPECT_EQ(Dest.GetVal(3), 150.0);
  M.Resize(1, 3);
  // A single column holding 3, 1, 2. Sorted it reads 1, 2, 3, and those are its three quartiles.
  M.CopyFromArray(NMX_nmxbase::TIntArray{3, 1, 2}, 0, 0, 1, 1, true);
  double Q1 = 0, Q2 = 0, Q3 = 0;
  ASSERT_TRUE(M.Quartiles(0, 0, 0, 0, Q1, Q2, Q3));
  EXPECT_EQ(Q1, 1.0);
  EXPECT_EQ(Q2, 2.0);
  EXPECT_EQ(Q3, 3.0);
  EXPECT_EQ(M.CountMaskedZeros(0, 0, 0, 0, 1), 1);  // the even cells: 2
}

TEST(IntMatrixMisc, DoubleMatrixReadsBothStorages) {
  TIntMatrix S(nullptr, SparseStorage, 1);
  S.SetVal(2, 3, -5);
  S.SetVal(1, 1, 2147483647);
  NMX_matrix::TMatrix D;
  D.Resize(3, 3);
  D.Fill(9.0);
  D.CopyFrom(&S, 0, 0, 9, 9, 2, 1);  // source 2 × 3 clamped, placed from column 2
  EXPECT_EQ(D.GetVal(1, 1), 9.0);
  // Source (1,1) lands at destination column 2, row 1. The int maximum converts to double exactly.
  EXPECT_EQ(D.GetVal(2, 1), 2147483647.0);
  EXPECT_EQ(D.GetVal(3, 3), -5.0);
  // Empty sparse cells are copied as 0, overwriting the 9.
  EXPECT_EQ(D.GetVal(3, 1), 0.0);
  S.SparseToArray();
  D.Fill(9.0);
  // The one-cell range at column 2, row 3 is placed at (1,1); every other cell keeps its 9.
  D.CopyFrom(&S, 2, 3, 2, 3, 1, 1);
  EXPECT_EQ(D.GetVal(1, 1), -5.0);
  EXPECT_EQ(D.GetVal(2, 2), 9.0);
}

TEST(IntMatrixMisc, AssignTakesTheSourcesStorage) {
  TIntMatrix S(nullptr, SparseStorage, 5), D, S2(nullptr, SparseStorage, 1);
  S.SetVal(2, 3, 4);
  S.SetDataID("s");
  D.Assign(&S);  // a sparse source makes a sparse copy
  EXPECT_TRUE(D.IsSparse());
  // A sparse Assign also copies the source's allocation step, 5, and its data ID.
  EXPECT_EQ(D.AllocBy(), 5);
  EXPECT_EQ(D.DataID(), "s");
  EXPECT_EQ(Text(D), Text(S));
  TIntMatrix Dense;
  Dense.Resize(2, 2);
  Dense.SetVal(2, 2, -1);
  S2.Assign(&Dense);  // a dense source makes a dense copy
  EXPECT_FALSE(S2.IsSparse());
  EXPECT_EQ(Text(S2), Text(Dense));
  NMX_matrix::TMatrix Doubles;
  // Assigning a double matrix throws, and S keeps both its storage kind and its cells.
  EXPECT_THROW(S.Assign(&Doubles), NMX_platform::Exception);
  EXPECT_TRUE(S.IsSparse());
  EXPECT_EQ(S.GetVal(2, 3), 4);
}

TEST(IntMatrixFiles, SparseWritesCellsAndReadsIntoItsList) {
  TIntMatrix S(nullptr, SparseStorage, 2);
  S.SetVal(3, 2, 8);
  S.SetVal(1, 1, -4);
  nmx_test::TempFile Asc("m.asc"), List("m.lst");
  // The ASC functions return 0 on success; the list and stream functions below return true.
  ASSERT_EQ(S.ExportAsASC(Asc.Path(), "c"), 0);
  TIntMatrix Dense, Back(nullptr, SparseStorage, 1);
  std::string Comment;
  ASSERT_EQ(Dense.ImportASC(Asc.Path(), Comment), 0);
  EXPECT_EQ(Text(Dense), Text(S));
  // A sparse target reads the dense file into its list: two elements, not one per cell.
  ASSERT_EQ(Back.ImportASC(Asc.Path(), Comment), 0);
  EXPECT_TRUE(Back.IsSparse());
  EXPECT_EQ(Back.SparseNumElem(), 2);
  EXPECT_EQ(Text(Back), Text(S));
  ASSERT_TRUE(S.StoreOnFile(0, 0, 0, 0, List.Path()));
  TIntMatrix Back2(nullptr, SparseStorage, 1);
  ASSERT_TRUE(Back2.LoadFromFile(List.Path(), true));
  EXPECT_EQ(Text(Back2), Text(S));
  std::stringstream Stream;
  S.SaveToStream(Stream, 0, 0, 0, 0);
  TIntMatrix Back3(nullptr, SparseStorage, 1);
  ASSERT_TRUE(Back3.LoadFromStream(Stream, true));
  EXPECT_EQ(Text(Back3), Text(S));

  // A file of zeros keeps its dimensions in a sparse matrix too, though no element is stored.
  nmx_test::TempFile Zeros("z.asc");
  // The lines give the comment, the column count, the row count and four flags, then one line per
  // row with two values each.
  Zeros.Write(
      "zeros\n2\t;nr. of columns\n3\t;nr. of rows\nFALSE FALSE FALSE FALSE\n0 0\n0 0\n0 0\n");
  TIntMatrix Z(nullptr, SparseStorage, 1);
  ASSERT_EQ(Z.ImportASC(Zeros.Path(), Comment), 0);
  EXPECT_EQ(Z.SparseNumElem(), 0);
  EXPECT_EQ(Z.NrOfColumns(), 2);
  EXPECT_EQ(Z.NrOfRows(), 3);
}

TEST(IntMatrixFiles, CorruptInputsFailCleanly) {
  struct TCorrupt {
    const char* Name;
    std::string Bytes;
  };
  // Each input is cut short, claims a size too large or negative, reverses a range, or holds text
  // where a number belongs.
  const std::vector<TCorrupt> Cases = {
      {"empty", ""},
      {"header only", "c\r\n2\r\n2\r\nFALSE FALSE FALSE FALSE\r\n"},
      {"huge claim", "c\r\n2000000000\r\n2000000000\r\nFALSE FALSE FALSE FALSE\r\n1 2\r\n"},
      {"negative", "c\r\n-3\r\n2\r\nFALSE FALSE FALSE FALSE\r\n"},
      {"garbage value", "c\r\n1\r\n2\r\nFALSE FALSE FALSE FALSE\r\nx\r\n1\r\n"},
      {"list huge block", "1 1 2000000000 2000000000\r\n1 2 3\r\n"},
      {"list reversed", "5 5 1 1\r\n1\r\n"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    nmx_test::TempFile F("bad");
    F.Write(Case.Bytes);
    for (const bool Sparse : {false, true}) {
      TIntMatrix M(nullptr, SparseStorage, 1);
      // The dense variant starts as the 1 × 1 matrix that SparseToArray makes from an empty list.
      if (!Sparse) M.SparseToArray();
      std::string Comment;
      const auto Before = Text(M);
      EXPECT_NE(M.ImportASC(F.Path(), Comment), 0);
      // The result of LoadFromFile is not checked. The checks below only require the matrix to
      // stay small and keep its storage kind.
      M.LoadFromFile(F.Path(), true);
      std::istringstream In(Case.Bytes);
      EXPECT_FALSE(M.LoadFromStream(In, true));
      // The product is taken in 64 bits so that the count itself cannot wrap. Staying under 2^16
      // cells means the huge claimed size was not taken on.
      EXPECT_LE(static_cast<std::int64_t>(M.NrOfColumns()) * M.NrOfRows(), 1 << 16);
      // A failed read must not switch the storage kind.
      EXPECT_EQ(M.IsSparse(), Sparse);
    }
  }
}

}  // namespace
