// TIntMatrix against Eigen, single-threaded, on the same data:
// - sparse storage: 10^6 cells written in column-major order through SetVal, then 10^6 random
//   reads through GetVal (about half of them of stored cells), against an Eigen
//   SparseMatrix<int> filled from triplets or by in-order insertBack, read through coeff;
// - dense Multiply, 500 × 500, against Eigen's Matrix<int> product (both wrap modulo 2^32).
#include <benchmark/benchmark.h>

#include <Eigen/Core>
#include <Eigen/SparseCore>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "nmx/matrix/intmatrix.h"
#include "support/ratio_main.h"

namespace {

using NMX_matrix::TIntMatrix;

// --- sparse fill and reads --------------------------------------------------------------------

constexpr int kCols = 2000, kRows = 5000, kElements = 1000000, kReads = 1000000;

// One stored cell, with 1-based column and row as SetVal takes them; Value is Gen() % 1000 + 1, so
// it lies in 1..1000 and is never zero.
struct TSpCell {
  int Col, Row, Value;
};

struct TSparseData {
  // Each pair is (column, row), 1-based, in the same order as the TSpCell fields.
  std::vector<TSpCell> Cells;  // column-major order
  std::vector<std::pair<int, int>> Reads;
};

const TSparseData& SparseData() {
  // Built once on first call as a function-local static, so every benchmark and every iteration
  // sees the same cells and reads.
  static const TSparseData Data = [] {
    TSparseData D;
    std::mt19937_64 Gen(42);
    // Each column gets kElements / kCols distinct rows, in ascending order.
    std::vector<int> Rows(kRows);
    for (int R = 0; R < kRows; ++R) Rows[static_cast<std::size_t>(R)] = R + 1;
    // 10^6 / 2000 = 500 rows per column, out of 5000.
    constexpr int PerCol = kElements / kCols;
    for (int C = 1; C <= kCols; ++C) {
      // A partial shuffle: step K swaps slot K with a random slot in [K, kRows), so the first
      // PerCol slots hold distinct rows. Rows stays a permutation across columns, so the leftover
      // order from one column is a valid start for the next.
      for (int K = 0; K < PerCol; ++K) {
        std::swap(Rows[static_cast<std::size_t>(K)],
                  Rows[static_cast<std::size_t>(K + static_cast<int>(Gen() % (kRows - K)))]);
      }
      // Only the drawn prefix is sorted, giving each column ascending rows; the Eigen insertBack
      // fill depends on this order.
      std::sort(Rows.begin(), Rows.begin() + PerCol);
      for (int K = 0; K < PerCol; ++K) {
        D.Cells.push_back(
            {C, Rows[static_cast<std::size_t>(K)], static_cast<int>(Gen() % 1000) + 1});
      }
    }
    for (int K = 0; K < kReads; ++K) {
      // Even reads hit a stored cell. Odd reads pick any of the 10^7 positions, which hits a
      // stored cell one time in ten, so about 0.5 + 0.5 × 0.1 = 55% of reads are of stored cells.
      if (K % 2 == 0) {
        const auto& X = D.Cells[static_cast<std::size_t>(Gen() % D.Cells.size())];
        D.Reads.emplace_back(X.Col, X.Row);
      } else {
        D.Reads.emplace_back(static_cast<int>(Gen() % kCols) + 1,
                             static_cast<int>(Gen() % kRows) + 1);
      }
    }
    return D;
  }();
  return Data;
}

void BM_SparseFillRead(benchmark::State& State) {
  const auto& D = SparseData();
  for (auto _ : State) {
    // A fresh matrix each iteration, so every fill is timed from empty.
    TIntMatrix M(nullptr, NMX_matrix::SparseStorage, 1000);
    for (const auto& X : D.Cells) M.SetVal(X.Col, X.Row, X.Value);
    std::int64_t Sum = 0;
    for (const auto& [C, R] : D.Reads) Sum += M.GetVal(C, R);
    benchmark::DoNotOptimize(Sum);
  }
}
BENCHMARK(BM_SparseFillRead)->Unit(benchmark::kMillisecond);

void BM_SparseFillRead_EigenTriplets(benchmark::State& State) {
  const auto& D = SparseData();
  for (auto _ : State) {
    std::vector<Eigen::Triplet<int>> T;
    T.reserve(D.Cells.size());
    // Eigen indexes from 0 and takes (row, column), so both indices are shifted and their order
    // swapped.
    for (const auto& X : D.Cells) T.emplace_back(X.Row - 1, X.Col - 1, X.Value);
    Eigen::SparseMatrix<int> M(kRows, kCols);
    // There are no duplicate (row, column) pairs, so Eigen's summing of duplicates never applies
    // here.
    M.setFromTriplets(T.begin(), T.end());
    std::int64_t Sum = 0;
    for (const auto& [C, R] : D.Reads) Sum += M.coeff(R - 1, C - 1);
    benchmark::DoNotOptimize(Sum);
  }
}
BENCHMARK(BM_SparseFillRead_EigenTriplets)->Unit(benchmark::kMillisecond);

void BM_SparseFillRead_EigenInsertBack(benchmark::State& State) {
  const auto& D = SparseData();
  for (auto _ : State) {
    Eigen::SparseMatrix<int> M(kRows, kCols);
    M.reserve(static_cast<Eigen::Index>(D.Cells.size()));
    int Col = 0;
    for (const auto& X : D.Cells) {
      while (Col < X.Col) M.startVec(Col++);
      M.insertBack(X.Row - 1, X.Col - 1) = X.Value;
    }
    while (Col < kCols) M.startVec(Col++);
    M.finalize();
    std::int64_t Sum = 0;
    for (const auto& [C, R] : D.Reads) Sum += M.coeff(R - 1, C - 1);
    benchmark::DoNotOptimize(Sum);
  }
}
BENCHMARK(BM_SparseFillRead_EigenInsertBack)->Unit(benchmark::kMillisecond);

// --- dense product ----------------------------------------------------------------------------

constexpr int kProduct = 500;

// The seed makes each matrix repeatable; converting the 32-bit draws spans the whole int32 range.
void FillDense(TIntMatrix& M, unsigned Seed) {
  std::mt19937 Gen(Seed);
  M.Resize(kProduct, kProduct);
  for (int C = 1; C <= kProduct; ++C) {
    for (int R = 1; R <= kProduct; ++R) M.SetVal(C, R, static_cast<std::int32_t>(Gen()));
  }
}

void BM_Multiply(benchmark::State& State) {
  TIntMatrix A, B, C;
  FillDense(A, 1);
  FillDense(B, 2);
  for (auto _ : State) {
    // The product goes to C, which is reused across iterations.
    A.Multiply(&B, &C);
    benchmark::DoNotOptimize(C.Data().data());
  }
}
BENCHMARK(BM_Multiply)->Unit(benchmark::kMillisecond);

void BM_Multiply_Eigen(benchmark::State& State) {
  TIntMatrix MA, MB;
  FillDense(MA, 1);
  FillDense(MB, 2);
  using Mat = Eigen::Matrix<std::int32_t, Eigen::Dynamic, Eigen::Dynamic>;
  // Eigen reads MA's buffer as column-major 500 × 500 and copies it into its own storage, so the
  // timed product touches only Eigen memory.
  const Mat A = Eigen::Map<const Mat>(MA.Data().data(), kProduct, kProduct);
  const Mat B = Eigen::Map<const Mat>(MB.Data().data(), kProduct, kProduct);
  Mat C(kProduct, kProduct);
  for (auto _ : State) {
    // noalias lets Eigen write the product straight into C without a temporary.
    C.noalias() = A * B;
    benchmark::DoNotOptimize(C.data());
  }
}
BENCHMARK(BM_Multiply_Eigen)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Each entry gives a ratio's label followed by the nmx benchmark and the Eigen benchmark it is
  // compared with.
  return nmx_bench::RunWithRatios(argc, argv,
                                  {{"sparse SetVal + GetVal 10^6 / Eigen triplets",
                                    "BM_SparseFillRead", "BM_SparseFillRead_EigenTriplets"},
                                   {"sparse SetVal + GetVal 10^6 / Eigen insertBack",
                                    "BM_SparseFillRead", "BM_SparseFillRead_EigenInsertBack"},
                                   {"Multiply 500 / Eigen", "BM_Multiply", "BM_Multiply_Eigen"}});
}
