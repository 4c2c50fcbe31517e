// The radix-2 transform behind TFastFourier: the plain loops, and a plan that gives the same
// bits faster (twiddle factors tabulated once per size, several stages per pass over the
// data, vector registers, an instruction-set variant chosen at run time).
#pragma once

#include <cstddef>
#include <vector>

namespace NMX_fourier::detail {

/// The plain radix-2 decimation-in-time transform of N complex values (Data: 2N doubles,
/// interleaved) in place: bit reversal, then per stage θ = isign·2π/span, wpr = -2 sin²(θ/2),
/// wpi = sin θ, the twiddle (wr, wi) starting at (1, 0) and advanced by w' = w + (w·wpr ...)
/// after each position. Divides every part by N when isign < 0. N is a power of two.
void FftPlain(double* Data, std::size_t N, int isign) noexcept;

/// The fast form of FftPlain for one N. Each butterfly makes the same operations on the same
/// values as in FftPlain, and the twiddles come from the same recurrence, so the results are
/// the same bits; only the order in which independent butterflies run differs.
class TFftPlan {
 public:
  /// A plan for N values (a power of two); the tables are made at the first Run.
  explicit TFftPlan(std::size_t N) noexcept : FN(N) {}

  std::size_t Size() const noexcept { return FN; }

  /// FftPlain(Data, N, isign). Falls back to FftPlain when the tables or the scratch cannot
  /// be allocated, so it never throws.
  void Run(double* Data, int isign) noexcept;

 private:
  // The twiddles (wr, wi) of every stage of half-span h (in values) at h - 1 + p,
  // p = 0..h-1: N - 1 of each.
  struct TTable {
    std::vector<double> WR, WI;
  };
  static void Build(TTable& T, std::size_t N, int isign);

  std::size_t FN;
  TTable FForward, FInverse;  // isign = 1 and -1; any other sign builds a table per call
  std::vector<double> FScratch;
};

}  // namespace NMX_fourier::detail
