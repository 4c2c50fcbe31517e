// Small dense matrices written row by row (as numpy prints them) for the tests of the singular
// value decomposition and the solvers built on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace nmx_test {

/// A matrix of Rows × Cols given row by row.
struct TDense {
  int Rows = 0, Cols = 0;
  std::vector<double> Cells;  // row-major
  double At(int r, int c) const { return Cells[static_cast<std::size_t>(r * Cols + c)]; }
};

/// Rows × Cols values uniform in [-1, 1) from a 64-bit Mersenne twister seeded with Seed, in
/// row order.
inline TDense RandomDense(int Rows, int Cols, std::uint64_t Seed) {
  std::mt19937_64 Gen(Seed);
  std::uniform_real_distribution<double> U(-1.0, 1.0);
  TDense D{Rows, Cols, {}};
  for (int k = 0; k < Rows * Cols; ++k) D.Cells.push_back(U(Gen));
  return D;
}

/// A tall matrix of full rank.
inline const TDense kA43{4, 3, {1.5, -2.0, 0.25, 3.0, 1.0, -1.0, -0.5, 4.0, 2.0, 2.0, -1.5, 3.5}};
/// A wide one: fewer rows than columns.
inline const TDense kW35{3, 5, {1, 2, 3, 4, 5, -2, 0.5, 1, -1, 3, 0.25, -3, 2, 1.5, -0.5}};
/// Rank 2: column 3 = column 1 + column 2, column 4 = 2·column 1 - column 2.
inline const TDense kR54{
    5, 4, {1, 0, 1, 2, 2, 1, 3, 3, -1, 4, 3, -6, 0.5, -2, -1.5, 3, 3, 1, 4, 5}};

}  // namespace nmx_test
