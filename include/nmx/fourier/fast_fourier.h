// TFastFourier: a complex data set of a power-of-two length, its weighting windows, the
// radix-2 fast Fourier transform in place and its inverse, and the spectra derived from it.
//
// The transform takes positive powers of two only (1, 2, 4, ..., 2^30 values). To transform n
// samples of any length, take the next power of two N >= n, fill the n samples (the rest stays
// zero) and read line k at the frequency k / (N·dt). To window only the samples and not the
// zeros after them, use fwUserDef with the window over the first n weights; SetNumData has
// set the others to 0 already:
//
//   NMX_fourier::TFastFourier F;
//   int N = 1;
//   while (N < n) N *= 2;                       // n = 1000 gives N = 1024
//   F.SetNumData(N);                            // data and weights all 0
//   for (int i = 0; i < n; ++i) {
//     F.SetRealVal(i + 1, x[i]);
//     F.SetWgtVal(i + 1, 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / (n - 1)));
//   }
//   F.SetWgtWin(NMX_fourier::fwUserDef);
//   F.Transform();
//   double f = F.FreqOfLine(k, dt);             // k / (N·dt)
//   double a = F.Magnitude(k);
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "nmx/config.h"
#include "nmx/platform/component.h"

namespace NMX_fourier {

/// The weighting windows that Transform applies before the transform.
enum TFastFourierWgtWin : std::uint8_t {
  fwRectangle = 0,
  fwTriangle = 1,
  fwCos2 = 2,
  fwGauss = 3,
  fwHamming = 4,
  fwBlackman = 5,
  fwBlkmHarris = 6,
  fwBlkmNuttall = 7,
  fwTukey = 8,
  fwUserDef = 9
};

namespace detail {
class TFftPlan;
}

/// N complex values (N a power of two, 256 at first), a weighting window and the radix-2
/// decimation-in-time transform in place.
///
/// The data sit in the public field FData, 2N doubles: value k (0-based) has its real part
/// at 2k and its imaginary part at 2k + 1. RealSpec, ImagSpec and WgtFunction count the values
/// from 1 (index ix is value ix - 1); the spectral accessors take a line number 0..N/2, which
/// is the value's index itself (line 0 the constant term, line N/2 the Nyquist line). Every
/// reader returns 0 outside its range and every writer does nothing.
///
/// The forward transform has the positive sign, X_k = Σ x_n e^(+2πikn/N), without scaling;
/// the inverse has the negative sign and divides by N. The results are the same bits as the
/// plain radix-2 loops (bit reversal, then the butterflies stage by stage with the twiddle
/// factors from the recurrence w' = w + w·(wpr + i·wpi)) at every instruction-set level: the
/// fast kernel only schedules those operations differently.
///
/// Two conventions of the spectra deserve a warning. PowerSpec and RMS pair line k with line
/// N - k, so at the Nyquist line k = N/2 the same value enters twice. Phase is the principal
/// arctangent of im/re, in -π/2..π/2, not the full-circle angle.
///
/// The six extremes (PowerMax, ...) are cached; SetRealVal, SetImagVal, the Clear functions,
/// the transforms and SetNumData invalidate the cache, writes straight into FData do not.
/// The component is used from one thread at a time, its const readers included.
class NMX_API TFastFourier : public NMX_platform::TComponent {
 public:
  /// N = 256, all data 0, fwRectangle, α = 0, all 256 user weights 1.0. Throws
  /// ENMXFourierError ("not enough memory on heap") when the arrays cannot be allocated.
  explicit TFastFourier(NMX_platform::TComponent* AOwner = nullptr);
  ~TFastFourier() override;

  std::string ClassName() const override { return "TFastFourier"; }

  /// N, the number of complex values.
  int SpectrumSize() const noexcept { return FNumData; }
  /// Makes N = a and sets all data and all user weights to 0 (weights 0.0 here, unlike the
  /// constructor's 1.0), even when a equals N; invalidates the extremes. Throws
  /// ENMXFourierError "data length must be power of 2" unless a is a positive power of two
  /// (never rounded), and "not enough memory on heap" when the arrays cannot be allocated;
  /// in both cases N, the data and the weights stay as they were.
  void SetNumData(int a);

  TFastFourierWgtWin WeightingWindow() const noexcept { return FWgtWin; }
  /// Stores the window; it acts at the next Transform.
  void SetWgtWin(TFastFourierWgtWin value) noexcept { FWgtWin = value; }
  /// The Tukey window's tapered fraction α, 0..1.
  double TukeyAlpha() const noexcept { return FTukAlpha; }
  /// Stores x clamped to 0..1 (NaN stores 0).
  void SetTukAlpha(double x) noexcept;

  /// Real (imaginary) part of value ix - 1, ix = 1..N; 0 outside.
  double RealSpec(int ix) const noexcept { return GetRealVal(ix); }
  double ImagSpec(int ix) const noexcept { return GetImagVal(ix); }
  double GetRealVal(int ix) const noexcept;
  double GetImagVal(int ix) const noexcept;
  /// Stores the real (imaginary) part of value ix - 1 and invalidates the extremes; ignored
  /// outside 1..N.
  void SetRealVal(int ix, double v) noexcept;
  void SetImagVal(int ix, double v) noexcept;
  /// User weight ix - 1 (ix = 1..N) of fwUserDef; 0 outside. Setting it leaves the extremes.
  double WgtFunction(int ix) const noexcept { return GetWgtVal(ix); }
  double GetWgtVal(int ix) const noexcept;
  void SetWgtVal(int ix, double v) noexcept;

  /// Sets all real and imaginary parts (only the real, only the imaginary) to 0.
  void Clear() noexcept;
  void ClearReal() noexcept;
  void ClearImag() noexcept;

  /// Multiplies every value by the weighting window, then transforms forward (DoFFT(1)).
  void Transform() noexcept;
  /// The inverse transform, DoFFT(-1), divided by N. No window is removed: after Transform
  /// with fwRectangle it restores the data up to rounding.
  void InverseTransform() noexcept { DoFFT(-1); }
  /// The radix-2 transform of the data in place with the angle θ = isign·2π/span of each
  /// stage; divides every part by N when isign < 0. Invalidates the extremes. From N = 64 on,
  /// the first transform of a size and direction tabulates its twiddle factors (16 bytes per
  /// value) and a scratch array (16 bytes per value), kept until the size changes; without
  /// memory for them it runs the plain loops, with the same result.
  void DoFFT(int isign) noexcept;

  /// Power of line ix: (re0² + im0²)/N at line 0, (re_k² + im_k² + re_{N-k}² + im_{N-k}²)/N
  /// at line k = 1..N/2 (the Nyquist line counts its value twice); 0 outside 0..N/2.
  double PowerSpec(int ix) const noexcept { return GetPowerSpec(ix); }
  double GetPowerSpec(int ix) const noexcept;
  /// √(re0² + im0²)/N at line 0, √((re_k + re_{N-k})² + (im_k - im_{N-k})²)/N at line k:
  /// for a real signal, the amplitude of its harmonic k. 0 outside 0..N/2.
  double Magnitude(int ix) const noexcept { return GetMagnitude(ix); }
  double GetMagnitude(int ix) const noexcept;
  /// (im_k - im_{N-k})/N, line 1..N/2: the sine coefficient b_k of a real signal. 0 at line
  /// 0 and outside.
  double FourSerSinCoeff(int n) const noexcept { return GetFSerSin(n); }
  double GetFSerSin(int n) const noexcept;
  /// re0/N at line 0, (re_k + re_{N-k})/N at line k: the cosine coefficient a_k (a_0 the
  /// mean). 0 outside 0..N/2.
  double FourSerCosCoeff(int n) const noexcept { return GetFSerCos(n); }
  double GetFSerCos(int n) const noexcept;
  /// arctan(im_k/re_k), the principal value in -π/2..π/2, at line k = 1..N/2; when re_k = 0,
  /// -π/2 for im_k <= 0 and +π/2 for im_k > 0. 0 at line 0 and outside.
  double Phase(int ix) const noexcept { return GetPhase(ix); }
  double GetPhase(int ix) const noexcept;

  /// √S/N with S the sum of the powers·N of the lines FirstIx..LastIx (each clamped into
  /// 0..N/2, exchanged when reversed; the Nyquist line's value counts twice, as in PowerSpec).
  double RMS(int FirstIx, int LastIx) const noexcept;
  /// ix / SampleTime / N, the frequency of line ix, for 1 <= ix <= N/2; 0 otherwise.
  double FreqOfLine(int ix, double SampleTime) const noexcept;
  /// The line nearest to frequency f, k = N·f·SampleTime rounded half to even, when 1 <= k <=
  /// N/2; 0 otherwise (NaN and infinite products included).
  int LineOfFreq(double f, double SampleTime) const noexcept;

  /// The cached extremes, recomputed by CalcMaxValues when invalid: the largest power·N of
  /// lines 1..N/2 - 1 over N (lines 0 and N/2 left out; 0 when there are none), the largest
  /// magnitude of lines 1..N/2 (line 0 left out), and the extremes of the real and imaginary
  /// parts of all N values.
  double PowerMax() const { return GetMaxPower(); }
  double MagniMax() const { return GetMaxMagni(); }
  double RealMax() const { return GetMaxReal(); }
  double ImagMax() const { return GetMaxImag(); }
  double RealMin() const { return GetMinReal(); }
  double ImagMin() const { return GetMinImag(); }
  double GetMaxPower() const;
  double GetMaxMagni() const;
  double GetMaxReal() const;
  double GetMaxImag() const;
  double GetMinReal() const;
  double GetMinImag() const;
  /// Recomputes the six extremes from the data as they are now (FData included); the
  /// getters call it when the cache is invalid and then mark it valid.
  void CalcMaxValues() const noexcept;

  /// The data: 2N doubles, real and imaginary parts interleaved. Writing here does not
  /// invalidate the cached extremes. Its size must stay 2N: while it does not, the
  /// accessors read 0 and write nothing, and the transforms leave it as it is.
  std::vector<double> FData;

 private:
  void EnsureMaxValues() const;
  bool Intact() const noexcept { return FData.size() == 2 * static_cast<std::size_t>(FNumData); }
  // re_k² + im_k² (+ re_{N-k}² + im_{N-k}² for k > 0), line k in 0..N/2.
  double LineSum(int ix) const noexcept;
  void ApplyWindow() noexcept;

  int FNumData = 256;
  TFastFourierWgtWin FWgtWin = fwRectangle;
  mutable bool MaxValuesValid = false;
  mutable double FMaxReal = 0.0, FMaxImag = 0.0, FMinReal = 0.0, FMinImag = 0.0;
  mutable double FMaxPower = 0.0, FMaxMagni = 0.0;
  double FTukAlpha = 0.0;
  std::vector<double> FUserWgt;
  // Twiddle tables and scratch of the fast kernel, made at the first transform of a size.
  std::unique_ptr<detail::TFftPlan> FPlan;
};

}  // namespace NMX_fourier
