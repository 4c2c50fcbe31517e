// TFastFourier: the data set, the windows, the transforms and the spectra.
#include "nmx/fourier/fast_fourier.h"

#include <cmath>
#include <cstddef>
#include <new>
#include <numbers>
#include <stdexcept>
#include <utility>

#include "fourier/fft_kernel.h"
#include "nmx/base/constants.h"
#include "nmx/base/errors.h"
#include "nmx/fourier/errors.h"

namespace NMX_fourier {

namespace {

using std::size_t;

// Index of the real part of value k (0-based).
size_t Re(size_t k) {
  // Values are stored interleaved, real then imaginary, so value 3 has its real part at index 6
  // and its imaginary part at 7.
  return 2 * k;
}

}  // namespace

// The data starts at zero, and the user weights start at 1.0, which leaves samples unchanged under
// fwUserDef. A failed allocation is raised as an ENMXFourierError.
TFastFourier::TFastFourier(NMX_platform::TComponent* AOwner) : NMX_platform::TComponent(AOwner) {
  try {
    FData.assign(2 * static_cast<size_t>(FNumData), 0.0);
    FUserWgt.assign(static_cast<size_t>(FNumData), 1.0);
  } catch (const std::bad_alloc&) {
    NMX_nmxbase::RaiseComponentError<ENMXFourierError>(this, NMX_nmxbase::kNoMemoryOnHeap);
  }
}

TFastFourier::~TFastFourier() = default;

void TFastFourier::SetNumData(int a) {
  // A positive a has no bit in common with a - 1 only when it is a power of two: 16 & 15 is 0 and
  // is accepted, while 12 & 11 is 8 and is rejected.
  if (a <= 0 || (a & (a - 1)) != 0) {
    NMX_nmxbase::RaiseComponentError<ENMXFourierError>(this, "data length must be power of 2");
  }
  // Sizes in size_t: 2N doubles overflow 32 bits from N = 2^30 on. Both arrays are made
  // before anything changes, so a failure leaves the component as it was.
  const size_t N = static_cast<size_t>(a);
  std::vector<double> Data, Wgt;
  try {
    Data.assign(2 * N, 0.0);
    // Here the user weights restart at 0.0, unlike the constructor's 1.0, so fwUserDef zeroes the
    // data until weights are set.
    Wgt.assign(N, 0.0);
  } catch (const std::bad_alloc&) {
    NMX_nmxbase::RaiseComponentError<ENMXFourierError>(this, NMX_nmxbase::kNoMemoryOnHeap);
  } catch (const std::length_error&) {
    NMX_nmxbase::RaiseComponentError<ENMXFourierError>(this, NMX_nmxbase::kNoMemoryOnHeap);
  }
  // The swaps take place only after both allocations have succeeded.
  FData.swap(Data);
  FUserWgt.swap(Wgt);
  FNumData = a;
  // The cached plan was built for the old size, so it is dropped; DoFFT builds a new one on its
  // next run.
  FPlan.reset();
  MaxValuesValid = false;
}

void TFastFourier::SetTukAlpha(double x) noexcept {
  // Written so that NaN ends at 0.
  FTukAlpha = x > 1.0 ? 1.0 : x >= 0.0 ? x : 0.0;
}

// Indices are 1-based. A value out of range, or any value when Intact() fails, reads as 0.
double TFastFourier::GetRealVal(int ix) const noexcept {
  return ix >= 1 && ix <= FNumData && Intact() ? FData[Re(static_cast<size_t>(ix - 1))] : 0.0;
}

double TFastFourier::GetImagVal(int ix) const noexcept {
  return ix >= 1 && ix <= FNumData && Intact() ? FData[Re(static_cast<size_t>(ix - 1)) + 1] : 0.0;
}

void TFastFourier::SetRealVal(int ix, double v) noexcept {
  if (ix < 1 || ix > FNumData || !Intact()) return;
  FData[Re(static_cast<size_t>(ix - 1))] = v;
  MaxValuesValid = false;
}

void TFastFourier::SetImagVal(int ix, double v) noexcept {
  if (ix < 1 || ix > FNumData || !Intact()) return;
  FData[Re(static_cast<size_t>(ix - 1)) + 1] = v;
  MaxValuesValid = false;
}

// Unlike the data accessors, the weights are not gated by Intact().
double TFastFourier::GetWgtVal(int ix) const noexcept {
  return ix >= 1 && ix <= FNumData ? FUserWgt[static_cast<size_t>(ix - 1)] : 0.0;
}

void TFastFourier::SetWgtVal(int ix, double v) noexcept {
  if (ix >= 1 && ix <= FNumData) FUserWgt[static_cast<size_t>(ix - 1)] = v;
}

// Clears both parts of every value but keeps the user weights.
void TFastFourier::Clear() noexcept {
  for (double& v : FData) v = 0.0;
  MaxValuesValid = false;
}

void TFastFourier::ClearReal() noexcept {
  for (size_t i = 0; i < FData.size(); i += 2) FData[i] = 0.0;
  MaxValuesValid = false;
}

void TFastFourier::ClearImag() noexcept {
  for (size_t i = 1; i < FData.size(); i += 2) FData[i] = 0.0;
  MaxValuesValid = false;
}

// The factors are formed in extended precision and each product is rounded to double once.
void TFastFourier::ApplyWindow() noexcept {
  using LD = long double;
  constexpr LD Pi = std::numbers::pi_v<LD>;
  if (!Intact()) return;
  const size_t N = static_cast<size_t>(FNumData);
  const LD NL = static_cast<LD>(N);
  // Multiplies both parts of value k by w in long double and rounds each product to double once.
  const auto Scale = [this](size_t k, LD w) {
    FData[Re(k)] = static_cast<double>(FData[Re(k)] * w);
    FData[Re(k) + 1] = static_cast<double>(FData[Re(k) + 1] * w);
  };
  switch (FWgtWin) {
    case fwRectangle:
      return;
    case fwTriangle:
      // For each i from 1 to N/2, weight 2i/N goes to sample i-1 and to its mirror N-i. With N =
      // 8, samples 0 and 7 get 0.25 and samples 3 and 4 get 1. With N = 1 the loop does not run.
      for (size_t i = 1; i <= N / 2; ++i) {
        const LD w = 2 * static_cast<LD>(i) / NL;
        Scale(i - 1, w);
        Scale(N - i, w);
      }
      return;
    case fwTukey: {
      // The taper 0.5·(1 - cos(2π·s/(αN))) with s the distance from the nearer end: t at
      // the start, N - t at the end, so the window is symmetric for every α (the taper of
      // the end evaluated at t itself is only right when αN divides t's period).
      const LD Width = static_cast<LD>(FTukAlpha) * NL;
      // An alpha of 0 gives a window of width 0, which leaves the data as it is, the same as the
      // rectangle.
      if (Width <= 0) return;
      // Samples farther than Width/2 from both ends keep s = -1 and are left unscaled. With N = 8
      // and alpha 0.5 (Width 4), t = 1 and t = 7 get 0.5, t = 8 gets 0, and t = 2 to 6 are
      // untouched.
      for (size_t k = 0; k < N; ++k) {
        const LD t = static_cast<LD>(k + 1);
        LD s = -1;
        if (t < Width / 2) {
          s = t;
        } else if (t > NL - Width / 2) {
          s = NL - t;
        }
        if (s >= 0) Scale(k, 0.5L * (1 - std::cos(2 * Pi * s / Width)));
      }
      return;
    }
    case fwUserDef:
      // Each weight scales its own sample, real and imaginary parts alike.
      for (size_t k = 0; k < N; ++k) Scale(k, static_cast<LD>(FUserWgt[k]));
      return;
    default:
      break;
  }
  // The windows of u = (t - N/2)/N, centred, so every cosine term has a plus sign.
  for (size_t k = 0; k < N; ++k) {
    // u runs from (1 - N/2)/N up to 1/2 and is 0 at t = N/2. With N = 8, sample 3 has u = 0, where
    // Hamming gives about 1.0, and sample 7 has u = 0.5, where Hamming gives about 0.087.
    const LD u = (static_cast<LD>(k + 1) - NL / 2) / NL;
    LD w = 1;
    switch (FWgtWin) {
      case fwCos2: {
        const LD c = std::cos(Pi * u);
        w = c * c;
        break;
      }
      case fwGauss:
        // This is exp(-18u²), so the ends at u = 0.5 fall to about 0.011.
        w = std::exp(-0.5L * (6 * u) * (6 * u));
        break;
      case fwHamming:
        w = 0.543478261L + 0.456521739L * std::cos(2 * Pi * u);
        break;
      case fwBlackman:
        w = 0.42659L + 0.49656L * std::cos(2 * Pi * u) + 0.076848L * std::cos(4 * Pi * u);
        break;
      case fwBlkmHarris:
        w = 0.35875L + 0.48829L * std::cos(2 * Pi * u) + 0.14128L * std::cos(4 * Pi * u) +
            0.01168L * std::cos(6 * Pi * u);
        break;
      case fwBlkmNuttall:
        w = 0.3635819L + 0.4891775L * std::cos(2 * Pi * u) + 0.1365995L * std::cos(4 * Pi * u) +
            0.0106411L * std::cos(6 * Pi * u);
        break;
      default:
        break;
    }
    Scale(k, w);
  }
}

// The window changes FData in place, so calling Transform twice windows the data twice.
void TFastFourier::Transform() noexcept {
  ApplyWindow();
  DoFFT(1);
}

void TFastFourier::DoFFT(int isign) noexcept {
  const size_t N = static_cast<size_t>(FNumData);
  if (Intact()) {
    // The plan is kept between runs and rebuilt only when the size has changed. If the allocation
    // fails, FPlan is null and the plain kernel is used instead.
    if (!FPlan || FPlan->Size() != N) {
      FPlan.reset(new (std::nothrow) detail::TFftPlan(N));
    }
    if (FPlan) {
      FPlan->Run(FData.data(), isign);
    } else {
      detail::FftPlain(FData.data(), N, isign);
    }
  }
  // The cached extremes are marked stale even when Intact() fails and the data is left untouched.
  MaxValuesValid = false;
}

// Adds |X_k|² and, for ix > 0, |X_{N-ix}|². At ix = N/2 both indices are the same, so that line is
// added twice.
double TFastFourier::LineSum(int ix) const noexcept {
  const double* D = FData.data();
  const size_t k = static_cast<size_t>(ix);
  double S = D[Re(k)] * D[Re(k)] + D[Re(k) + 1] * D[Re(k) + 1];
  if (ix > 0) {
    const size_t l = static_cast<size_t>(FNumData - ix);
    S = S + D[Re(l)] * D[Re(l)] + D[Re(l) + 1] * D[Re(l) + 1];
  }
  return S;
}

double TFastFourier::GetPowerSpec(int ix) const noexcept {
  if (ix < 0 || ix > FNumData / 2 || !Intact()) return 0.0;
  return LineSum(ix) / FNumData;
}

double TFastFourier::GetMagnitude(int ix) const noexcept {
  const int N = FNumData;
  if (ix < 0 || ix > N / 2 || !Intact()) return 0.0;
  const double* D = FData.data();
  const size_t k = static_cast<size_t>(ix);
  if (ix == 0) return std::sqrt(D[0] * D[0] + D[1] * D[1]) / N;
  const size_t l = static_cast<size_t>(N - ix);
  // For real input X_{N-k} is the conjugate of X_k, so a and b are twice the real and imaginary
  // parts, and the result is 2|X_k|/N.
  const double a = D[Re(k)] + D[Re(l)], b = D[Re(k) + 1] - D[Re(l) + 1];
  return std::sqrt(a * a + b * b) / N;
}

double TFastFourier::GetFSerSin(int n) const noexcept {
  const int N = FNumData;
  if (n < 1 || n > N / 2 || !Intact()) return 0.0;
  const size_t k = static_cast<size_t>(n), l = static_cast<size_t>(N - n);
  return (FData[Re(k) + 1] - FData[Re(l) + 1]) / N;
}

double TFastFourier::GetFSerCos(int n) const noexcept {
  const int N = FNumData;
  if (n < 0 || n > N / 2 || !Intact()) return 0.0;
  // The zero line is X_0/N with no factor 2: the mean, for real input.
  if (n == 0) return FData[0] / N;
  const size_t k = static_cast<size_t>(n), l = static_cast<size_t>(N - n);
  return (FData[Re(k)] + FData[Re(l)]) / N;
}

double TFastFourier::GetPhase(int ix) const noexcept {
  if (ix < 1 || ix > FNumData / 2 || !Intact()) return 0.0;
  const double re = FData[Re(static_cast<size_t>(ix))];
  const double im = FData[Re(static_cast<size_t>(ix)) + 1];
  // atan of the ratio gives only -π/2 to π/2, not the full quadrant. With re and im both 0 the
  // result is -π/2.
  if (re != 0.0) return std::atan(im / re);
  return im > 0.0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
}

double TFastFourier::RMS(int FirstIx, int LastIx) const noexcept {
  const int Half = FNumData / 2;
  const auto Clamp = [Half](int i) { return i < 0 ? 0 : i > Half ? Half : i; };
  FirstIx = Clamp(FirstIx);
  LastIx = Clamp(LastIx);
  if (FirstIx > LastIx) std::swap(FirstIx, LastIx);
  if (!Intact()) return 0.0;
  double S = 0.0;
  for (int i = FirstIx; i <= LastIx; ++i) S += LineSum(i);
  return std::sqrt(S) / FNumData;
}

double TFastFourier::FreqOfLine(int ix, double SampleTime) const noexcept {
  if (ix < 1 || ix > FNumData / 2) return 0.0;
  return ix / SampleTime / FNumData;
}

int TFastFourier::LineOfFreq(double f, double SampleTime) const noexcept {
  // This inverts FreqOfLine and rounds to the nearest line: f = 10 with SampleTime 0.001 and N =
  // 1024 gives 10.24, which rounds to 10.
  const double x = std::nearbyint(FNumData * f * SampleTime);
  // The comparisons fail for NaN, and infinite or huge values never reach the conversion.
  if (!(x >= 1.0 && x <= FNumData / 2)) return 0;
  return static_cast<int>(x);
}

void TFastFourier::CalcMaxValues() const noexcept {
  // When Intact() fails, N is 0, the loops do not run, and the extremes keep their starting
  // values.
  const size_t N = Intact() ? static_cast<size_t>(FNumData) : 0;
  const double* D = FData.data();
  double MaxPower = 0.0, MaxMagni = 0.0;
  FMaxReal = FMaxImag = -NMX_univconst::uc_MaxDouble;
  FMinReal = FMinImag = NMX_univconst::uc_MaxDouble;
  for (size_t k = 0; k < N; ++k) {
    const double re = D[Re(k)], im = D[Re(k) + 1];
    if (re > FMaxReal) FMaxReal = re;
    // Because the test is negated, a NaN value becomes the minimum, and once the minimum is NaN
    // each later value replaces it.
    if (!(FMinReal <= re)) FMinReal = re;
    if (im > FMaxImag) FMaxImag = im;
    if (!(FMinImag <= im)) FMinImag = im;
  }
  for (size_t k = 1; k <= N / 2; ++k) {
    const size_t l = N - k;
    if (k < N / 2) {
      const double P = LineSum(static_cast<int>(k));
      if (P > MaxPower) MaxPower = P;
    }
    const double a = D[Re(k)] + D[Re(l)], b = D[Re(k) + 1] - D[Re(l) + 1];
    const double M = std::sqrt(a * a + b * b);
    if (M > MaxMagni) MaxMagni = M;
  }
  FMaxPower = MaxPower / FNumData;
  FMaxMagni = MaxMagni / FNumData;
}

// The extremes are computed only when something has changed since the last computation. The const
// getters rely on that flag, so every change to the data must clear it.
void TFastFourier::EnsureMaxValues() const {
  if (MaxValuesValid) return;
  CalcMaxValues();
  MaxValuesValid = true;
}

double TFastFourier::GetMaxPower() const {
  EnsureMaxValues();
  return FMaxPower;
}

double TFastFourier::GetMaxMagni() const {
  EnsureMaxValues();
  return FMaxMagni;
}

double TFastFourier::GetMaxReal() const {
  EnsureMaxValues();
  return FMaxReal;
}

double TFastFourier::GetMaxImag() const {
  EnsureMaxValues();
  return FMaxImag;
}

double TFastFourier::GetMinReal() const {
  EnsureMaxValues();
  return FMinReal;
}

double TFastFourier::GetMinImag() const {
  EnsureMaxValues();
  return FMinImag;
}

}  // namespace NMX_fourier
