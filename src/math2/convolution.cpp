// Two-dimensional kernel convolution with repeated edges, and the edge kernels built on it.
#include "nmx/math2/convolution.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace NMX_math2 {

using NMX_nmxbase::TDouble2DArray;
using NMX_nmxbase::TOnPercentDoneEvent;

namespace {

using TKernel3 = std::array<std::array<double, 3>, 3>;

// Direction 0..7 in ApplyKernel3 selects one of these eight 3×3 tables. Entry [p][q] becomes
// Kernel[p][q] for KernelConvolve.
constexpr std::array<TKernel3, 8> kCompass = {{
    {{{-1, -1, -1}, {1, -2, 1}, {1, 1, 1}}},
    {{{1, -1, -1}, {1, -2, -1}, {1, 1, 1}}},
    {{{1, 1, -1}, {1, -2, -1}, {1, 1, -1}}},
    {{{1, 1, 1}, {1, -2, -1}, {1, -1, -1}}},
    {{{1, 1, 1}, {1, -2, 1}, {-1, -1, -1}}},
    {{{1, 1, 1}, {-1, -2, 1}, {-1, -1, 1}}},
    {{{-1, 1, 1}, {-1, -2, 1}, {-1, 1, 1}}},
    {{{-1, -1, 1}, {-1, -2, 1}, {1, 1, 1}}},
}};

// These are indexed the same way as kCompass, by Direction 0..7.
constexpr std::array<TKernel3, 8> kKirsch = {{
    {{{-3, -3, -3}, {-3, 0, -3}, {5, 5, 5}}},
    {{{-3, -3, -3}, {5, 0, -3}, {5, 5, -3}}},
    {{{5, -3, -3}, {5, 0, -3}, {5, -3, -3}}},
    {{{5, 5, -3}, {5, 0, -3}, {-3, -3, -3}}},
    {{{5, 5, 5}, {-3, 0, -3}, {-3, -3, -3}}},
    {{{-3, 5, 5}, {-3, 0, 5}, {-3, -3, -3}}},
    {{{-3, -3, 5}, {-3, 0, 5}, {-3, -3, 5}}},
    {{{-3, -3, -3}, {-3, 0, 5}, {-3, 5, 5}}},
}};

int ApplyKernel3(const std::array<TKernel3, 8>& Table, int Direction, const TDouble2DArray& Data,
                 TDouble2DArray& Dest, const TOnPercentDoneEvent& Feedback) {
  // An out-of-range Direction returns -1, the same code KernelConvolve gives for a row of the
  // wrong length.
  if (Direction < 0 || Direction > 7) return -1;
  const TKernel3& K = Table[static_cast<std::size_t>(Direction)];
  TDouble2DArray Kernel(3);
  // The fixed table is copied into the generic array form, so it gets the same edge repetition and
  // progress reporting as any kernel.
  for (std::size_t p = 0; p < 3; ++p) Kernel[p].assign(K[p].begin(), K[p].end());
  return KernelConvolve(Kernel, Data, Dest, Feedback);
}

}  // namespace

// Kernel[p][q] multiplies Data[i + p - h][j + q - h], without flipping the kernel. Return codes: 0
// for success, -1 when a kernel row is not K long, -2 for even K, -3 for K = 1, -4 for ragged
// Data. Dest is replaced only on success.
int KernelConvolve(const TDouble2DArray& Kernel, const TDouble2DArray& Data, TDouble2DArray& Dest,
                   const TOnPercentDoneEvent& Feedback) {
  const std::size_t K = Kernel.size();
  int Result = 0;
  if (std::any_of(Kernel.begin(), Kernel.end(), [K](const auto& Row) { return Row.size() != K; }))
    Result = -1;
  // An even kernel has no centre; that is the more telling code even for K = 2 or a kernel that
  // is not square.
  if (K % 2 == 0)
    Result = -2;
  else if (K < 3)
    Result = -3;
  if (Result != 0) return Result;
  // Data is read as Data[x][y], with Nx outer entries of Ny values each. Empty Data yields an
  // empty Dest.
  const std::size_t Nx = Data.size(), Ny = Nx == 0 ? 0 : Data[0].size();
  if (std::any_of(Data.begin(), Data.end(), [Ny](const auto& Col) { return Col.size() != Ny; }))
    return -4;

  // Computed apart from Dest, which may be Data or the kernel.
  TDouble2DArray R(Nx, NMX_nmxbase::TDoubleArray(Ny));
  const std::size_t h = K / 2;
  // With Clamp, out-of-range indices are pulled to the nearest edge, repeating edge values.
  // Example: h = 1 and i = 0 read Data[0] for x = -1. Interior positions skip the clamping.
  const auto Sum = [&](std::size_t i, std::size_t j, bool Clamp) {
    double Acc = 0;
    for (std::size_t p = 0; p < K; ++p) {
      const auto x = static_cast<std::ptrdiff_t>(i + p) - static_cast<std::ptrdiff_t>(h);
      const auto& Col = Data[Clamp ? static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(
                                         x, 0, static_cast<std::ptrdiff_t>(Nx) - 1))
                                   : static_cast<std::size_t>(x)];
      const auto& KRow = Kernel[p];
      for (std::size_t q = 0; q < K; ++q) {
        const auto y = static_cast<std::ptrdiff_t>(j + q) - static_cast<std::ptrdiff_t>(h);
        const std::size_t yy = Clamp ? static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(
                                           y, 0, static_cast<std::ptrdiff_t>(Ny) - 1))
                                     : static_cast<std::size_t>(y);
        Acc += Col[yy] * KRow[q];
      }
    }
    return Acc;
  };

  // Interior, with progress.
  const std::int64_t Step = std::max<std::int64_t>(
      1, (static_cast<std::int64_t>(Nx) - static_cast<std::int64_t>(K)) *
             (static_cast<std::int64_t>(Ny) - static_cast<std::int64_t>(K)) / 100);
  std::int64_t Count = 0;
  const bool HasInterior = Nx > 2 * h && Ny > 2 * h;
  if (HasInterior) {
    for (std::size_t i = h; i < Nx - h; ++i) {
      for (std::size_t j = h; j < Ny - h; ++j) {
        R[i][j] = Sum(i, j, false);
        if (++Count % Step == 0 && Feedback) Feedback(nullptr, static_cast<int>(Count / Step));
      }
    }
  }
  // Borders: the first and last h outer rows, and the first and last h inner positions of
  // the rows between (everything, when there is no interior).
  for (std::size_t i = 0; i < Nx; ++i) {
    const bool WholeRow = !HasInterior || i < h || i >= Nx - h;
    for (std::size_t j = 0; j < Ny; ++j) {
      // Example: Ny = 5, h = 1: j goes 0, then 1 jumps to 4, so only the first and last positions
      // of an inner row are recomputed.
      if (!WholeRow && j == h) j = Ny - h;  // skip the interior of this row
      if (j >= Ny) break;
      R[i][j] = Sum(i, j, true);
    }
  }
  // Dest is written only at the end, so it may alias Data or Kernel without disturbing the reads.
  Dest = std::move(R);
  return 0;
}

int ApplyCompassKernel(int Direction, const TDouble2DArray& Data, TDouble2DArray& Dest,
                       const TOnPercentDoneEvent& Feedback) {
  return ApplyKernel3(kCompass, Direction, Data, Dest, Feedback);
}

int ApplyKirschKernel(int Direction, const TDouble2DArray& Data, TDouble2DArray& Dest,
                      const TOnPercentDoneEvent& Feedback) {
  return ApplyKernel3(kKirsch, Direction, Data, Dest, Feedback);
}

}  // namespace NMX_math2
