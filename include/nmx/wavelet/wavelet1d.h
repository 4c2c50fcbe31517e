// TWavelet1D: the in-place discrete wavelet transform of a signal of power-of-two length with
// the Daubechies wavelets of order 1 to 3, in extended precision.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "nmx/config.h"
#include "nmx/platform/component.h"

namespace NMX_wavelet {

/// What the filters see before the first sample of a block: the block repeated (wseWrap), zeros
/// (wseZeroPad), or the block mirrored about its start, sample -1 reading sample 0, -2 reading
/// sample 1 and so on (wseSymmetric). The filters never reach past the end of a block.
enum TWLSigExtMode : std::uint8_t { wseWrap = 0, wseZeroPad = 1, wseSymmetric = 2 };

/// The wavelet family; Daubechies is the only one, stored and otherwise without effect.
enum TWaveletFamily : std::uint8_t { wlfDaubechies = 0 };

/// A signal of N samples (N a power of two, 256 at first) in extended precision, transformed in
/// place by the Daubechies wavelet of order K = 1, 2 or 3 (filters of 2K coefficients; order 1
/// is the Haar wavelet).
///
/// A forward step over the first n samples leaves the n/2 approximation coefficients in samples
/// 1..n/2 and the n/2 detail coefficients in n/2 + 1..n; each further step works on the
/// approximation only. After a full decomposition, Data(1) is the one approximation coefficient
/// left, Data(2) the detail of the coarsest scale, Data(3..4) the next scale, and so on up to
/// Data(N/2 + 1..N), the details of the finest scale. Sample l of a step's output is
/// Σ_k h[k]·x[2l + k + 2 - 2K] (k = 0..2K-1, in that order, accumulated in extended precision),
/// with g[k] = (-1)^k·h[2K-1-k] for the details; indices below 0 follow SignalExtMode.
///
/// The component keeps no record of the steps it has applied nor of the order and mode they
/// used: changing Order or SignalExtMode between the forward and the inverse steps is allowed
/// and the inverse then simply uses the new filters or mode. The inverse always starts at the
/// coarsest scale (two samples), so InverseTransform(L) undoes Transform(L) only for
/// L >= log2 N; SingleStep(true) undoes SingleStep(false). With wseWrap every step is
/// orthogonal and the inverse restores the signal within rounding for every order, also on
/// blocks shorter than the filter. With wseZeroPad or wseSymmetric and order 2 or 3 the step
/// is not orthogonal, and its inverse (the transpose) does not restore the last 2K - 2 samples
/// of a block (those the wrapped filter would read at its start), and with wseSymmetric not the
/// first 2K - 2 either. The component is used from one thread at a time.
class NMX_API TWavelet1D : public NMX_platform::TComponent {
 public:
  /// 256 samples, all 0; order 2, wseWrap, wlfDaubechies. Raises ENMXWaveletError
  /// ("not enough memory on heap") when the samples cannot be allocated.
  explicit TWavelet1D(NMX_platform::TComponent* AOwner = nullptr);
  ~TWavelet1D() override;

  std::string ClassName() const override { return "TWavelet1D"; }

  /// The wavelet family; storing it changes nothing else.
  TWaveletFamily WaveletFamily() const noexcept { return FWaveletFam; }
  void SetWaveletFam(TWaveletFamily value) noexcept { FWaveletFam = value; }

  /// K, the order of the Daubechies wavelet (1..3).
  int Order() const noexcept { return FOrder; }
  /// Sets K and the filters of that order; the samples are not touched. Raises
  /// ENMXWaveletError ("invalid order of Daubechies wavelet family") for a outside 1..3, and
  /// then nothing changes.
  void SetOrder(int a);

  /// N, the number of samples.
  int Size() const noexcept { return FNumData; }
  /// Makes the signal a samples long, all 0 (also when a equals N). Raises ENMXWaveletError
  /// ("data length must be power of 2") unless a is a positive power of two, and
  /// ("not enough memory on heap") when the samples cannot be allocated; in both cases N and
  /// the samples stay as they were.
  void SetNumData(int a);

  /// The signal-extension mode; storing it changes nothing else.
  TWLSigExtMode SignalExtMode() const noexcept { return FWLSigExtMode; }
  void SetSigExtMode(TWLSigExtMode value) noexcept { FWLSigExtMode = value; }

  /// Sample ix (1..N), rounded from extended precision to the nearest double; 0 outside 1..N.
  double Data(int ix) const noexcept { return GetDataVal(ix); }
  double GetDataVal(int ix) const noexcept;
  /// Stores value as sample ix (1..N); an ix outside 1..N is ignored.
  void SetDataVal(int ix, double value) noexcept;

  /// Sets all N samples to 0.
  void Clear() noexcept;

  /// Level forward steps, over N, N/2, N/4, ... samples; a Level below 1 counts as 1, and the
  /// steps stop at a block of two samples (so any Level >= log2 N gives the full
  /// decomposition). Nothing happens when N < 2.
  void Transform(int Level) noexcept { DoWLT(Level, false); }
  /// Level inverse steps, over 2, 4, 8, ... samples: always from the coarsest scale up, whatever
  /// produced the coefficients, so it undoes Transform(Level) only for Level >= log2 N (a
  /// smaller Level reconstructs the coarsest blocks only). A Level below 1 counts as 1.
  void InverseTransform(int Level) noexcept { DoWLT(Level, true); }
  /// One step, forward or inverse, over the whole signal; SingleStep(true) undoes
  /// SingleStep(false).
  void SingleStep(bool inverse) noexcept { PartialWLT(FNumData, 0, inverse); }

 protected:
  /// The sequence of steps of Transform (inverse false) and InverseTransform (inverse true).
  void DoWLT(int Level, bool inverse) noexcept;
  /// One step over the n samples from the 0-based index offset on. Does nothing for n <= 1,
  /// and nothing unless n is a power of two and the block lies inside the signal.
  void PartialWLT(int n, int offset, bool inverse) noexcept;

 private:
  int FNumData = 0;
  std::vector<long double> FData;
  int FOrder = 0;
  std::array<long double, 6> FCoeffsLP{};  // h[0..2K-1], the scaling filter
  std::array<long double, 6> FCoeffsHP{};  // g[0..2K-1], the wavelet filter
  TWLSigExtMode FWLSigExtMode = wseWrap;
  TWaveletFamily FWaveletFam = wlfDaubechies;
  // The temporary block of every step, allocated with the samples so that no step allocates.
  std::vector<long double> FWork;
};

}  // namespace NMX_wavelet
