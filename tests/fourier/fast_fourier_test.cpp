// TFastFourier: size rules, accessors and their ranges, windows, spectra, the cached
// extremes and bad input.
#include "nmx/fourier/fast_fourier.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "nmx/fourier/errors.h"
#include "support/tolerance.h"

namespace {

using NMX_fourier::ENMXFourierError;
using NMX_fourier::TFastFourier;
using NMX_fourier::TFastFourierWgtWin;
constexpr double kPi = std::numbers::pi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

bool AllZero(const std::vector<double>& V) {
  for (double v : V) {
    if (v != 0.0) return false;
  }
  return true;
}

TEST(FastFourierSize, FreshComponentThenNewSize) {
  TFastFourier F;
  EXPECT_EQ(F.SpectrumSize(), 256);
  EXPECT_EQ(F.FData.size(), 512u);
  EXPECT_TRUE(AllZero(F.FData));
  EXPECT_EQ(F.WeightingWindow(), NMX_fourier::fwRectangle);
  EXPECT_EQ(F.TukeyAlpha(), 0.0);
  EXPECT_EQ(F.WgtFunction(1), 1.0);
  EXPECT_EQ(F.WgtFunction(256), 1.0);
  F.SetRealVal(3, 5.0);
  F.SetNumData(64);
  EXPECT_EQ(F.SpectrumSize(), 64);
  EXPECT_EQ(F.FData.size(), 128u);
  EXPECT_TRUE(AllZero(F.FData));
  for (int i = 1; i <= 64; ++i) EXPECT_EQ(F.WgtFunction(i), 0.0) << i;
  // The same size again still clears.
  F.SetRealVal(1, 2.0);
  F.SetWgtVal(1, 3.0);
  F.SetNumData(64);
  EXPECT_EQ(F.RealSpec(1), 0.0);
  EXPECT_EQ(F.WgtFunction(1), 0.0);
  F.SetNumData(1);
  EXPECT_EQ(F.SpectrumSize(), 1);
  EXPECT_EQ(F.FData.size(), 2u);
}

// Anything but a positive power of two is refused, never rounded, and changes nothing.
TEST(FastFourierSize, RejectsOtherLengths) {
  TFastFourier F;
  F.SetName("FFT");
  F.SetNumData(8);
  F.SetRealVal(2, 1.5);
  F.SetWgtVal(3, 0.5);
  for (int a : {100, 0, -4, -8, 3, 6, 257, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(a);
    try {
      F.SetNumData(a);
      ADD_FAILURE() << "no exception";
    } catch (const ENMXFourierError& E) {
      EXPECT_STREQ(E.what(), "Component \"FFT\": data length must be power of 2");
    }
    EXPECT_EQ(F.SpectrumSize(), 8);
    EXPECT_EQ(F.FData.size(), 16u);
    EXPECT_EQ(F.RealSpec(2), 1.5);
    EXPECT_EQ(F.WgtFunction(3), 0.5);
  }
}

TEST(FastFourierSize, TukeyAlphaIsClamped) {
  const double Cases[][2] = {{1.5, 1.0},  {-0.2, 0.0}, {0.3, 0.3},  {1.0, 1.0},
                             {kNaN, 0.0}, {kInf, 1.0}, {-kInf, 0.0}};
  TFastFourier F;
  for (const auto& C : Cases) {
    SCOPED_TRACE(nmx_test::Digits17(C[0]));
    F.SetTukAlpha(C[0]);
    EXPECT_EQ(F.TukeyAlpha(), C[1]);
  }
}

// Outside its range every reader gives 0 and every writer leaves everything as it was.
TEST(FastFourierAccess, OutOfRangeIndices) {
  TFastFourier F;
  F.SetNumData(8);
  for (int i = 1; i <= 8; ++i) {
    F.SetRealVal(i, i);
    F.SetImagVal(i, -i);
    F.SetWgtVal(i, 0.5 * i);
  }
  const std::vector<double> Data = F.FData;
  const double Max = F.RealMax();
  for (int ix : {0, 9, -1, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(ix);
    EXPECT_EQ(F.RealSpec(ix), 0.0);
    EXPECT_EQ(F.ImagSpec(ix), 0.0);
    EXPECT_EQ(F.WgtFunction(ix), 0.0);
    F.SetRealVal(ix, 99.0);
    F.SetImagVal(ix, 99.0);
    F.SetWgtVal(ix, 99.0);
  }
  EXPECT_EQ(F.FData, Data);
  EXPECT_EQ(F.RealMax(), Max);
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(F.WgtFunction(i), 0.5 * i);
  // The lines run 0..N/2 = 4 (Phase and the sine coefficient from 1).
  for (int ix : {-1, 5, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(ix);
    EXPECT_EQ(F.PowerSpec(ix), 0.0);
    EXPECT_EQ(F.Magnitude(ix), 0.0);
    EXPECT_EQ(F.FourSerCosCoeff(ix), 0.0);
    EXPECT_EQ(F.FourSerSinCoeff(ix), 0.0);
    EXPECT_EQ(F.Phase(ix), 0.0);
  }
  EXPECT_EQ(F.FourSerSinCoeff(0), 0.0);
  EXPECT_EQ(F.Phase(0), 0.0);
  EXPECT_NE(F.PowerSpec(4), 0.0);
  EXPECT_NE(F.Phase(4), 0.0);
}

// FData is public; while its size is not 2N nothing reads or writes beyond it.
TEST(FastFourierAccess, ResizedDataIsLeftAlone) {
  TFastFourier F;
  F.SetNumData(8);
  F.SetRealVal(1, 1.0);
  F.FData.resize(4);
  F.SetRealVal(8, 2.0);
  F.SetImagVal(8, 2.0);
  EXPECT_EQ(F.RealSpec(1), 0.0);
  EXPECT_EQ(F.ImagSpec(8), 0.0);
  EXPECT_EQ(F.PowerSpec(4), 0.0);
  EXPECT_EQ(F.Magnitude(1), 0.0);
  EXPECT_EQ(F.FourSerCosCoeff(0), 0.0);
  EXPECT_EQ(F.FourSerSinCoeff(1), 0.0);
  EXPECT_EQ(F.Phase(1), 0.0);
  EXPECT_EQ(F.RMS(0, 4), 0.0);
  EXPECT_EQ(F.PowerMax(), 0.0);
  F.SetWgtWin(NMX_fourier::fwHamming);
  F.Transform();
  F.InverseTransform();
  EXPECT_EQ(F.FData, (std::vector<double>{1.0, 0.0, 0.0, 0.0}));
  F.Clear();
  EXPECT_TRUE(AllZero(F.FData));
}

// The small cases worked by hand: N = 8, rectangle window.
TEST(FastFourierSpectra, EightValuesByHand) {
  TFastFourier F;
  F.SetNumData(8);
  for (int n = 0; n < 8; ++n) F.SetRealVal(n + 1, 1.0);
  F.Transform();
  EXPECT_EQ(F.RealSpec(1), 8.0);
  for (int i = 1; i <= 8; ++i) {
    if (i > 1) {
      EXPECT_NEAR(F.RealSpec(i), 0.0, 1e-15) << i;
    }
    EXPECT_NEAR(F.ImagSpec(i), 0.0, 1e-15) << i;
  }
  EXPECT_EQ(F.FourSerCosCoeff(0), 1.0);
  EXPECT_EQ(F.PowerSpec(0), 8.0);

  F.Clear();
  for (int n = 0; n < 8; ++n) F.SetRealVal(n + 1, std::cos(2 * kPi * n / 8));
  F.Transform();
  EXPECT_NEAR(F.RealSpec(2), 4.0, 1e-14);
  EXPECT_NEAR(F.RealSpec(8), 4.0, 1e-14);
  EXPECT_NEAR(F.FourSerCosCoeff(1), 1.0, 1e-15);
  EXPECT_NEAR(F.Magnitude(1), 1.0, 1e-15);
  EXPECT_NEAR(F.PowerSpec(1), 4.0, 1e-14);

  F.Clear();
  for (int n = 0; n < 8; ++n) F.SetRealVal(n + 1, std::sin(2 * kPi * n / 8));
  F.Transform();
  // The positive exponent puts +N/2 at line 1 and -N/2 at line N - 1.
  EXPECT_NEAR(F.ImagSpec(2), 4.0, 1e-14);
  EXPECT_NEAR(F.ImagSpec(8), -4.0, 1e-14);
  EXPECT_NEAR(F.FourSerSinCoeff(1), 1.0, 1e-15);
}

// x_n = a0 + Σ a_k cos(2πkn/N) + b_k sin(2πkn/N) gives back a_k, b_k and √(a_k² + b_k²);
// at the Nyquist line the cosine's amplitude reads twice (its value is counted twice).
TEST(FastFourierSpectra, FourierSeriesOfARealSignal) {
  constexpr int N = 64;
  struct Harmonic {
    int k;
    double a, b;
  };
  const Harmonic H[] = {
      {0, 0.75, 0.0}, {1, 2.0, -1.0}, {5, -0.5, 0.25}, {31, 0.0, 3.0}, {32, 0.125, 0.0}};
  TFastFourier F;
  F.SetNumData(N);
  for (int n = 0; n < N; ++n) {
    double x = 0.0;
    for (const Harmonic& h : H) {
      x += h.a * std::cos(2 * kPi * h.k * n / N) + h.b * std::sin(2 * kPi * h.k * n / N);
    }
    F.SetRealVal(n + 1, x);
  }
  F.Transform();
  for (const Harmonic& h : H) {
    SCOPED_TRACE("line " + std::to_string(h.k));
    const double Twice = h.k == N / 2 ? 2.0 : 1.0;
    // The samples carry the rounding of sin and cos at arguments up to 2π·32: 1e-13.
    EXPECT_NEAR(F.FourSerCosCoeff(h.k), Twice * h.a, 1e-13);
    EXPECT_NEAR(F.FourSerSinCoeff(h.k), h.b, 1e-13);
    EXPECT_NEAR(F.Magnitude(h.k), Twice * std::hypot(h.a, h.b), 1e-13);
  }
  // A line without a harmonic is empty.
  EXPECT_NEAR(F.Magnitude(7), 0.0, 1e-13);
  EXPECT_NEAR(F.PowerSpec(7), 0.0, 1e-13);
}

TEST(FastFourierSpectra, PhaseIsThePrincipalArctangent) {
  struct Case {
    double re, im, phase;
  };
  const Case Cases[] = {{0.0, 0.0, -kPi / 2}, {0.0, -1.0, -kPi / 2}, {0.0, 2.0, kPi / 2},
                        {1.0, 1.0, kPi / 4},  {-1.0, 1.0, -kPi / 4}, {-1.0, -1.0, kPi / 4},
                        {-2.0, 0.0, -0.0}};
  TFastFourier F;
  F.SetNumData(4);
  F.SetRealVal(1, 3.0);
  F.SetImagVal(1, 3.0);
  EXPECT_EQ(F.Phase(0), 0.0);
  for (const Case& C : Cases) {
    SCOPED_TRACE(nmx_test::Digits17(C.re) + ", " + nmx_test::Digits17(C.im));
    F.SetRealVal(2, C.re);  // line 1
    F.SetImagVal(2, C.im);
    EXPECT_EQ(F.Phase(1), C.phase);
  }
}

// RMS clamps and orders its bounds; over all lines of a signal without a Nyquist component
// it is the signal's root mean square (Parseval), while the Nyquist line counts twice.
TEST(FastFourierSpectra, RMS) {
  constexpr int N = 128;
  std::mt19937_64 Gen(11);
  std::uniform_real_distribution<double> U(-1.0, 1.0);
  TFastFourier F;
  F.SetNumData(N);
  double SumSq = 0.0;
  for (int n = 0; n < N; n += 2) {  // x_{n+1} = x_n: nothing at the Nyquist line
    const double re = U(Gen), im = U(Gen);
    for (int d = 1; d <= 2; ++d) {
      F.SetRealVal(n + d, re);
      F.SetImagVal(n + d, im);
      SumSq += re * re + im * im;
    }
  }
  F.Transform();
  EXPECT_NEAR(F.Magnitude(N / 2), 0.0, 1e-13);
  const double All = F.RMS(0, N / 2);
  NMX_EXPECT_REL(All, std::sqrt(SumSq / N), 1e-14);
  EXPECT_EQ(F.RMS(N / 2, 0), All);
  EXPECT_EQ(F.RMS(-5, 1000), All);
  EXPECT_EQ(F.RMS(INT_MAX, INT_MIN), All);
  NMX_EXPECT_REL(F.RMS(3, 3), std::sqrt(F.PowerSpec(3) / N), nmx_test::kTight);
  // One value at the Nyquist line: its power enters twice.
  F.Clear();
  F.SetRealVal(N / 2 + 1, 4.0);
  EXPECT_EQ(F.PowerSpec(N / 2), 2.0 * 16.0 / N);
  EXPECT_EQ(F.RMS(N / 2, N / 2), std::sqrt(32.0) / N);
}

TEST(FastFourierSpectra, FrequenciesAndLines) {
  TFastFourier F;  // N = 256
  const double dt = 0.01;
  EXPECT_EQ(F.FreqOfLine(0, dt), 0.0);
  EXPECT_EQ(F.FreqOfLine(129, dt), 0.0);
  EXPECT_EQ(F.FreqOfLine(-3, dt), 0.0);
  EXPECT_EQ(F.FreqOfLine(1, dt), 1 / dt / 256);
  EXPECT_EQ(F.FreqOfLine(128, dt), 128 / dt / 256);
  for (int k : {1, 2, 77, 128}) EXPECT_EQ(F.LineOfFreq(F.FreqOfLine(k, dt), dt), k) << k;
  // f·N·dt: halves go to the even neighbour; 0, beyond N/2 and non-finite give 0.
  struct Case {
    double fNdt;
    int Line;
  };
  const Case Cases[] = {{2.5, 2},     {3.5, 4},   {0.5, 0},   {1.5, 2},  {128.4, 128},
                        {128.5, 128}, {129.5, 0}, {0.49, 0},  {-3.0, 0}, {1e300, 0},
                        {-1e300, 0},  {kInf, 0},  {-kInf, 0}, {kNaN, 0}, {3e9, 0}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(nmx_test::Digits17(C.fNdt));
    EXPECT_EQ(F.LineOfFreq(C.fNdt / 256, 1.0), C.Line);
  }
  EXPECT_EQ(F.LineOfFreq(1.0, kNaN), 0);
}

// The extremes are cached: PowerMax leaves out lines 0 and N/2, MagniMax line 0 only; the
// setters and the transforms invalidate the cache, direct writes into FData do not.
TEST(FastFourierExtremes, CacheAndLines) {
  TFastFourier F;
  F.SetNumData(8);
  EXPECT_EQ(F.PowerMax(), 0.0);
  EXPECT_EQ(F.RealMax(), 0.0);
  EXPECT_EQ(F.RealMin(), 0.0);
  F.SetRealVal(1, 100.0);  // line 0
  F.SetRealVal(5, 10.0);   // line 4 = N/2
  F.SetRealVal(2, 1.0);    // line 1 ...
  F.SetImagVal(8, -2.0);   // ... and its partner N - 1
  EXPECT_EQ(F.PowerMax(), (1.0 + 4.0) / 8);
  EXPECT_EQ(F.MagniMax(), 20.0 / 8);  // line 4: √((10 + 10)²)/N
  EXPECT_EQ(F.RealMax(), 100.0);
  EXPECT_EQ(F.RealMin(), 0.0);
  EXPECT_EQ(F.ImagMax(), 0.0);
  EXPECT_EQ(F.ImagMin(), -2.0);
  F.FData[0] = 500.0;  // not seen until something invalidates the cache
  EXPECT_EQ(F.RealMax(), 100.0);
  F.SetRealVal(3, -7.0);
  EXPECT_EQ(F.RealMax(), 500.0);
  EXPECT_EQ(F.RealMin(), -7.0);
  for (const auto& Invalidate : std::vector<void (*)(TFastFourier&)>{
           [](TFastFourier& G) { G.SetImagVal(1, 0.0); }, [](TFastFourier& G) { G.ClearReal(); },
           [](TFastFourier& G) { G.ClearImag(); }, [](TFastFourier& G) { G.Clear(); },
           [](TFastFourier& G) { G.DoFFT(1); }, [](TFastFourier& G) { G.Transform(); },
           [](TFastFourier& G) { G.InverseTransform(); },
           [](TFastFourier& G) { G.SetNumData(8); }}) {
    F.Clear();
    F.SetRealVal(1, 1.0);
    EXPECT_EQ(F.RealMax(), 1.0);
    F.FData[0] = 2.0;  // stale until Invalidate
    Invalidate(F);
    EXPECT_NE(F.RealMax(), 1.0);
  }
  // ClearReal and ClearImag touch only their parts.
  F.SetRealVal(1, 3.0);
  F.SetImagVal(1, 4.0);
  F.ClearReal();
  EXPECT_EQ(F.ImagSpec(1), 4.0);
  F.SetRealVal(1, 3.0);
  F.ClearImag();
  EXPECT_EQ(F.RealSpec(1), 3.0);
  // Without lines between 0 and N/2 both are 0.
  F.SetNumData(2);
  F.SetRealVal(1, 5.0);
  EXPECT_EQ(F.PowerMax(), 0.0);
  EXPECT_EQ(F.MagniMax(), 0.0);
  F.SetNumData(1);
  F.SetRealVal(1, -5.0);
  EXPECT_EQ(F.MagniMax(), 0.0);
  EXPECT_EQ(F.RealMin(), -5.0);
}

// Each window's factors, seen through Transform followed by InverseTransform on data
// (1, -2): the pair gives back w_k·(1, -2) up to rounding. Closed forms at u = (t - N/2)/N:
// u = 0 (t = N/2) and u = 1/2 (t = N) give the sums and alternating sums of the
// coefficients; u = -1/4 (t = N/4) halves cos², and exp(-4.5), exp(-1.125) for the Gauss.
TEST(FastFourierWindows, Factors) {
  using namespace NMX_fourier;
  struct Case {
    TFastFourierWgtWin W;
    int N;
    double Alpha;
    std::vector<double> Factors;  // for t = 1..N
  };
  const double G1 = std::exp(-1.125), G2 = std::exp(-4.5);
  const double T1 = 0.5 * (1 - (std::sqrt(6.0) - std::sqrt(2.0)) / 4);
  const double T2 = 0.5 * (1 + std::sqrt(3.0) / 2);
  const std::vector<Case> Cases = {
      {fwRectangle, 4, 0.0, {1, 1, 1, 1}},
      {fwTriangle, 8, 0.0, {0.25, 0.5, 0.75, 1, 1, 0.75, 0.5, 0.25}},
      {fwTriangle, 1, 0.0, {1}},
      {fwCos2, 4, 0.0, {0.5, 1, 0.5, 0}},
      {fwGauss, 4, 0.0, {G1, 1, G1, G2}},
      {fwHamming, 4, 0.0, {0.543478261, 1.0, 0.543478261, 0.086956522}},
      {fwBlackman, 4, 0.0, {0.42659 - 0.076848, 0.999998, 0.42659 - 0.076848, 0.006878}},
      {fwBlkmHarris, 4, 0.0, {0.35875 - 0.14128, 1.0, 0.35875 - 0.14128, 0.00006}},
      {fwBlkmNuttall, 4, 0.0, {0.3635819 - 0.1365995, 1.0, 0.3635819 - 0.1365995, 0.0003628}},
      // α = 0.3 of 16: αN = 4.8, tapers 0.5·(1 - cos(2π·s/4.8)) at s = 1, 2 from either end
      // (cos 75° = (√6 - √2)/4, cos 150° = -√3/2), and 0 at t = N (s = 0), as the window is
      // periodic. The end's taper taken at t itself would give 0.067, 0.146, 0.75 there.
      // The same as /usr/bin/python3 -c "import numpy as np, scipy.signal as s;
      //   print(np.roll(s.windows.tukey(16, 0.3, sym=False), -1))" (scipy 1.10.1), whose
      // periodic window starts at t = 0 ≡ N.
      {fwTukey, 16, 0.3, {T1, T2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, T2, T1, 0}},
      // α = 1/4 of 16: width 4, 0.5 at s = 1.
      {fwTukey, 16, 0.25, {0.5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0.5, 0}},
      {fwTukey, 4, 1.0, {0.5, 1, 0.5, 0}},
      {fwTukey, 4, 0.0, {1, 1, 1, 1}},
      {fwUserDef, 4, 0.0, {0.5, -1, 0, 3}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE("window " + std::to_string(C.W) + ", N = " + std::to_string(C.N));
    TFastFourier F;
    F.SetNumData(C.N);
    F.SetWgtWin(C.W);
    F.SetTukAlpha(C.Alpha);
    for (int t = 1; t <= C.N; ++t) {
      F.SetRealVal(t, 1.0);
      F.SetImagVal(t, -2.0);
      F.SetWgtVal(t, C.Factors[static_cast<std::size_t>(t - 1)]);
    }
    EXPECT_EQ(F.RealSpec(1), 1.0);  // the window waits for Transform
    F.Transform();
    F.InverseTransform();
    for (int t = 1; t <= C.N; ++t) {
      const double w = C.Factors[static_cast<std::size_t>(t - 1)];
      EXPECT_NEAR(F.RealSpec(t), w, 1e-14) << "t = " << t;
      EXPECT_NEAR(F.ImagSpec(t), -2.0 * w, 1e-14) << "t = " << t;
    }
  }
}

// Transform then InverseTransform gives the data back; the windows stay applied.
TEST(FastFourierTransform, RoundTrip) {
  std::mt19937_64 Gen(5);
  std::uniform_real_distribution<double> U(-1e3, 1e3);
  for (int N : {1, 2, 4, 64, 4096}) {
    SCOPED_TRACE(N);
    TFastFourier F;
    F.SetNumData(N);
    for (double& v : F.FData) v = U(Gen);
    const std::vector<double> X = F.FData;
    F.Transform();
    F.InverseTransform();
    for (std::size_t i = 0; i < X.size(); ++i) {
      NMX_EXPECT_REL_FLOOR(F.FData[i], X[i], 1e-13, 1e3);
    }
  }
}

// A NaN spreads to every part of the spectrum, an infinity to much of it (0·∞ in the
// butterflies), and the transform ends.
TEST(FastFourierTransform, NonFiniteData) {
  for (int N : {8, 1024}) {
    for (double Bad : {kNaN, kInf}) {
      SCOPED_TRACE(std::to_string(N) + " " + nmx_test::Digits17(Bad));
      TFastFourier F;
      F.SetNumData(N);
      for (int i = 1; i <= N; ++i) F.SetRealVal(i, 1.0);
      F.SetImagVal(3, Bad);
      F.Transform();
      int NaNs = 0;
      for (double v : F.FData) NaNs += std::isnan(v) ? 1 : 0;
      if (std::isnan(Bad)) {
        EXPECT_EQ(NaNs, 2 * N);
        EXPECT_TRUE(std::isnan(F.RealMin()));
      } else {
        EXPECT_GT(NaNs, 0);
      }
    }
  }
}

TEST(FastFourierComponent, OwnedAndNamed) {
  NMX_platform::TComponent Owner;
  auto* F = new TFastFourier(&Owner);
  EXPECT_EQ(Owner.ComponentCount(), 1);
  EXPECT_EQ(F->ClassName(), "TFastFourier");
}

}  // namespace
