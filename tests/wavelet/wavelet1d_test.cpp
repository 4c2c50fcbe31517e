// TWavelet1D: the component's state and errors, the filters, the steps against PyWavelets and
// against the plain loops of a step, and the round trips.
#include "nmx/wavelet/wavelet1d.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "nmx/wavelet/errors.h"
#include "support/tolerance.h"
#include "wavelet/daubechies.h"
#include "wavelet/wavelet_step.h"

namespace {

using NMX_wavelet::ENMXWaveletError;
using NMX_wavelet::TWavelet1D;
using NMX_wavelet::TWLSigExtMode;
using NMX_wavelet::wseSymmetric;
using NMX_wavelet::wseWrap;
using NMX_wavelet::wseZeroPad;

constexpr TWLSigExtMode kModes[] = {wseWrap, wseZeroPad, wseSymmetric};

std::vector<double> Samples(const TWavelet1D& W) {
  std::vector<double> V;
  for (int i = 1; i <= W.Size(); ++i) V.push_back(W.Data(i));
  return V;
}

void Load(TWavelet1D& W, const std::vector<double>& V) {
  W.SetNumData(static_cast<int>(V.size()));
  for (std::size_t i = 0; i < V.size(); ++i) W.SetDataVal(static_cast<int>(i) + 1, V[i]);
}

// Uniform in [-1, 1), from a fixed seed.
std::vector<double> RandomSignal(std::size_t n, unsigned Seed) {
  std::mt19937 Gen(Seed);
  std::uniform_real_distribution<double> U(-1.0, 1.0);
  std::vector<double> V(n);
  for (double& v : V) v = U(Gen);
  return V;
}

// ((5i² + 3i) mod 19 - 9)/4 for i = 0..n-1: exact in binary, and irregular enough that no
// detail coefficient vanishes by accident.
std::vector<double> TestSignal(int n) {
  std::vector<double> V;
  for (int i = 0; i < n; ++i) V.push_back(((5 * i * i + 3 * i) % 19 - 9) / 4.0);
  return V;
}

std::string Mode(TWLSigExtMode M) {
  return M == wseWrap ? "wseWrap" : M == wseZeroPad ? "wseZeroPad" : "wseSymmetric";
}

void ExpectSamples(const TWavelet1D& W, const std::vector<double>& Expected, double Tol) {
  ASSERT_EQ(W.Size(), static_cast<int>(Expected.size()));
  for (int i = 1; i <= W.Size(); ++i) {
    SCOPED_TRACE("Data[" + std::to_string(i) + "]");
    NMX_EXPECT_REL(W.Data(i), Expected[static_cast<std::size_t>(i - 1)], Tol);
  }
}

// --- the component -----------------------------------------------------------------------------

TEST(Wavelet1DComponent, NewComponent) {
  TWavelet1D W;
  EXPECT_EQ(W.ClassName(), "TWavelet1D");
  EXPECT_EQ(W.Size(), 256);
  EXPECT_EQ(W.Order(), 2);
  EXPECT_EQ(W.SignalExtMode(), wseWrap);
  EXPECT_EQ(W.WaveletFamily(), NMX_wavelet::wlfDaubechies);
  EXPECT_EQ(Samples(W), std::vector<double>(256, 0.0));
}

TEST(Wavelet1DComponent, OwnerDeletesIt) {
  NMX_platform::TComponent Owner;
  auto* W = new TWavelet1D(&Owner);
  EXPECT_EQ(Owner.ComponentCount(), 1);
  EXPECT_EQ(Owner.Components(0), W);
}

TEST(Wavelet1DComponent, SizeMustBePowerOfTwo) {
  TWavelet1D W;
  W.SetName("W");
  W.SetNumData(8);
  Load(W, TestSignal(8));
  for (const int a : {100, 0, -8, 3, 6, 7, 12, INT_MAX, INT_MIN, INT_MIN + 1}) {
    SCOPED_TRACE(a);
    try {
      W.SetNumData(a);
      ADD_FAILURE() << "no exception";
    } catch (const ENMXWaveletError& E) {
      EXPECT_STREQ(E.what(), "Component \"W\": data length must be power of 2");
    }
    EXPECT_EQ(W.Size(), 8);
    EXPECT_EQ(Samples(W), TestSignal(8));
  }
}

TEST(Wavelet1DComponent, SetNumDataClearsAlsoAtTheSameSize) {
  TWavelet1D W;
  W.SetNumData(4);
  Load(W, {1, 2, 3, 4});
  W.SetNumData(4);
  EXPECT_EQ(Samples(W), std::vector<double>(4, 0.0));
  W.SetDataVal(2, 5);
  W.SetNumData(2);
  EXPECT_EQ(Samples(W), std::vector<double>(2, 0.0));
  W.SetNumData(16);
  EXPECT_EQ(Samples(W), std::vector<double>(16, 0.0));
}

TEST(Wavelet1DComponent, SizeOneTransformsNothing) {
  TWavelet1D W;
  W.SetNumData(1);
  W.SetDataVal(1, 7.5);
  for (const int Order : {1, 2, 3}) {
    W.SetOrder(Order);
    for (const TWLSigExtMode M : kModes) {
      W.SetSigExtMode(M);
      W.Transform(5);
      W.InverseTransform(5);
      W.SingleStep(false);
      W.SingleStep(true);
      EXPECT_EQ(W.Data(1), 7.5);
    }
  }
}

TEST(Wavelet1DComponent, OrderOutsideOneToThree) {
  TWavelet1D W;
  W.SetName("W");
  W.SetNumData(8);
  W.SetOrder(3);
  Load(W, TestSignal(8));
  W.SingleStep(false);
  const std::vector<double> Before = Samples(W);
  for (const int a : {0, 4, -1, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(a);
    try {
      W.SetOrder(a);
      ADD_FAILURE() << "no exception";
    } catch (const ENMXWaveletError& E) {
      EXPECT_STREQ(E.what(), "Component \"W\": invalid order of Daubechies wavelet family");
    }
    EXPECT_EQ(W.Order(), 3);
  }
  // The filters stayed those of order 3: the inverse restores the signal.
  W.SingleStep(true);
  ExpectSamples(W, TestSignal(8), nmx_test::kTight);
  // SetOrder leaves the samples alone; so do the mode and the family.
  W.SetOrder(1);
  W.SetSigExtMode(wseSymmetric);
  W.SetWaveletFam(NMX_wavelet::wlfDaubechies);
  ExpectSamples(W, TestSignal(8), nmx_test::kTight);
  EXPECT_EQ(W.SignalExtMode(), wseSymmetric);
}

TEST(Wavelet1DComponent, DataOutsideOneToN) {
  TWavelet1D W;
  W.SetNumData(8);
  Load(W, TestSignal(8));
  for (const int ix : {0, 9, -1, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(ix);
    W.SetDataVal(ix, 99.0);
    EXPECT_EQ(W.Data(ix), 0.0);
    EXPECT_EQ(W.GetDataVal(ix), 0.0);
  }
  EXPECT_EQ(Samples(W), TestSignal(8));
}

TEST(Wavelet1DComponent, ClearZeroesTheSamples) {
  TWavelet1D W;
  W.SetNumData(4);
  Load(W, {1, 2, 3, 4});
  W.Clear();
  EXPECT_EQ(W.Size(), 4);
  EXPECT_EQ(Samples(W), std::vector<double>(4, 0.0));
}

// --- the filters -------------------------------------------------------------------------------

// The filter table against its closed forms evaluated in long double, the identities of an
// orthonormal Daubechies filter, and the nearest doubles that every published table prints.
TEST(Wavelet1DFilters, ClosedFormsAndIdentities) {
  const long double r2 = std::sqrt(2.0L), r3 = std::sqrt(3.0L), r10 = std::sqrt(10.0L);
  const long double s = std::sqrt(5.0L + 2.0L * r10);
  const std::vector<std::vector<long double>> ClosedForm = {
      {1.0L / r2, 1.0L / r2},
      {(1 + r3) / (4 * r2), (3 + r3) / (4 * r2), (3 - r3) / (4 * r2), (1 - r3) / (4 * r2)},
      {(1 + r10 + s) / (16 * r2), (5 + r10 + 3 * s) / (16 * r2), (10 - 2 * r10 + 2 * s) / (16 * r2),
       (10 - 2 * r10 - 2 * s) / (16 * r2), (5 + r10 - 3 * s) / (16 * r2),
       (1 + r10 - s) / (16 * r2)}};
  const std::vector<std::vector<double>> Printed = {
      {0.7071067811865476, 0.7071067811865476},
      {0.48296291314453416, 0.8365163037378079, 0.2241438680420134, -0.12940952255126037},
      {0.33267055295008263, 0.8068915093110925, 0.45987750211849154, -0.13501102001025458,
       -0.08544127388202666, 0.03522629188570953}};
  constexpr long double Eps = std::numeric_limits<long double>::epsilon();
  for (std::size_t K = 1; K <= 3; ++K) {
    SCOPED_TRACE("order " + std::to_string(K));
    const auto& h = NMX_wavelet::detail::kDaubechiesLP[K - 1];
    long double Sum = 0, SumSq = 0;
    for (std::size_t k = 0; k < 2 * K; ++k) {
      // The closed forms round a handful of times in long double.
      EXPECT_LE(std::fabs(h[k] - ClosedForm[K - 1][k]), 8 * Eps * std::fabs(h[k])) << k;
      EXPECT_EQ(static_cast<double>(h[k]), Printed[K - 1][k]) << k;
      Sum += h[k];
      SumSq += h[k] * h[k];
    }
    for (std::size_t k = 2 * K; k < 6; ++k) EXPECT_EQ(h[k], 0.0L);
    EXPECT_LE(std::fabs(Sum - r2), 4 * Eps);
    EXPECT_LE(std::fabs(SumSq - 1), 4 * Eps);
    for (std::size_t m = 1; m < K; ++m) {
      long double Dot = 0;
      for (std::size_t k = 0; k + 2 * m < 2 * K; ++k) Dot += h[k] * h[k + 2 * m];
      EXPECT_LE(std::fabs(Dot), 4 * Eps) << "shift " << 2 * m;
    }
  }
}

// --- the steps ---------------------------------------------------------------------------------

TEST(Wavelet1DSteps, HaarOnFourSamples) {
  const double r = std::sqrt(0.5);
  struct Case {
    int Level;  // 0: SingleStep(false)
    std::vector<double> Expected;
  };
  const Case Cases[] = {{0, {3 * r, 7 * r, -r, -r}},  // (1+2)/√2, (3+4)/√2, (1-2)/√2, (3-4)/√2
                        {2, {5, -2, -r, -r}},
                        {3, {5, -2, -r, -r}},
                        {100, {5, -2, -r, -r}}};
  for (const TWLSigExtMode M : kModes) {
    for (const Case& C : Cases) {
      SCOPED_TRACE(Mode(M) + ", level " + std::to_string(C.Level));
      TWavelet1D W;
      W.SetOrder(1);
      W.SetSigExtMode(M);
      Load(W, {1, 2, 3, 4});
      if (C.Level == 0) {
        W.SingleStep(false);
      } else {
        W.Transform(C.Level);
      }
      ExpectSamples(W, C.Expected, nmx_test::kTight);
    }
  }
}

// Order 2 on a constant: the wrapped and the mirrored extension see the constant everywhere, so
// the details vanish and the approximations are 3·Σh = 3√2. Zero padding loses the terms
// before the block in the first output: 3·(h2 + h3) = 3(4 - 2√3)/(4√2) and
// 3·(g2 + g3) = 3(h1 - h0) = 6/(4√2).
TEST(Wavelet1DSteps, ConstantSignalPerMode) {
  const double r2 = std::sqrt(2.0), r3 = std::sqrt(3.0);
  const double A = 3 * r2, A0 = 3 * (4 - 2 * r3) / (4 * r2), D0 = 6 / (4 * r2);
  const struct {
    TWLSigExtMode M;
    std::vector<double> Expected;
  } Cases[] = {{wseWrap, {A, A, A, A, 0, 0, 0, 0}},
               {wseSymmetric, {A, A, A, A, 0, 0, 0, 0}},
               {wseZeroPad, {A0, A, A, A, D0, 0, 0, 0}}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(Mode(C.M));
    TWavelet1D W;
    W.SetSigExtMode(C.M);
    Load(W, std::vector<double>(8, 3.0));
    W.SingleStep(false);
    for (int i = 1; i <= 8; ++i) {
      SCOPED_TRACE(i);
      // The vanishing details are sums of long double products that cancel to about 1e-19.
      NMX_EXPECT_REL(W.Data(i), C.Expected[static_cast<std::size_t>(i - 1)], nmx_test::kTight);
    }
  }
  EXPECT_NEAR(A0, 0.2842030, 5e-8);  // the figures as usually quoted
  EXPECT_NEAR(D0, 1.0606602, 5e-8);
}

// The full decomposition of TestSignal(16) with wseWrap matches PyWavelets' periodization when
// each level's input is first rotated by K - 1 samples (pywt's filters are aligned K - 1
// samples later). Computed in double by Debian's PyWavelets 1.1.1:
//   /usr/bin/python3 -W ignore -c '
//   import pywt, numpy as np
//   x = np.array([((5*i*i + 3*i) % 19 - 9) / 4 for i in range(16)])
//   for K in (1, 2, 3):
//       a, det = x, []
//       while len(a) > 1:
//           a, d = pywt.dwt(np.roll(a, K - 1), "db%d" % K, mode="periodization")
//           det.insert(0, d)
//       print(K, ", ".join(repr(v) for v in np.concatenate([a] + det)))'
// The levels over 4 and 2 samples are shorter than the order-3 filter, which wraps round them.
TEST(Wavelet1DSteps, FullDecompositionMatchesPyWavelets) {
  const std::vector<std::vector<double>> Expected = {
      {0.8125000000000002, -2.062500000000001, 0.0, -0.6187184335382294, -1.8750000000000004,
       1.8750000000000004, -1.5000000000000002, -0.125, -1.4142135623730951, -1.590990257669732,
       1.590990257669732, 1.4142135623730951, -2.121320343559643, 1.0606601717798214,
       0.8838834764831845, 0.7071067811865477},
      {0.8125000000000002, -0.11274047358083568, 2.216096381370365, 0.7380282602201644,
       0.8618386976527024, 1.3646029872814491, -2.7866980358802613, 1.0300476320958225,
       -2.0676071729718317, -0.9162358571209995, 1.3778379803155378, 0.763142748197051,
       -1.5309310892394867, 1.3778379803155376, 0.763142748197051, 0.7631427481970509},
      {0.8124999999999996, 0.7847608120979307, -3.1021243174542503, -1.89771531878554,
       0.07597663447468998, -1.990426054207192, 0.7791951758736279, 1.8342653495927699,
       -2.0905937824879945, -0.4713149769959177, 0.7404958238538671, 0.6723644162019048,
       -0.7404958238538674, 0.9078207103109874, 0.6723644162019048, 0.8396893026590252}};
  for (int K = 1; K <= 3; ++K) {
    SCOPED_TRACE("order " + std::to_string(K));
    TWavelet1D W;
    W.SetOrder(K);
    Load(W, TestSignal(16));
    W.Transform(4);
    // pywt rounds in double at every level: a few ulps of the signal's magnitude.
    ExpectSamples(W, Expected[static_cast<std::size_t>(K - 1)], 1e-15);
  }
}

// One step with zero padding and mirroring: the first n/2 values of pywt's cA and cD in the
// modes "zero" and "symmetric" (both extend the signal on the left exactly so; their further
// values reach past the end, which this transform never does):
//   /usr/bin/python3 -c '
//   import pywt, numpy as np
//   x = np.array([((5*i*i + 3*i) % 19 - 9) / 4 for i in range(8)])
//   for m in ("zero", "symmetric"):
//       for K in (2, 3):
//           cA, cD = pywt.dwt(x, "db%d" % K, mode=m)
//           print(m, K, ", ".join(repr(v) for v in np.concatenate([cA[:4], cD[:4]])))'
TEST(Wavelet1DSteps, PaddedStepsMatchPyWavelets) {
  const struct {
    TWLSigExtMode M;
    int K;
    std::vector<double> Expected;
  } Cases[] = {
      {wseZeroPad,
       2,
       {-0.471971322456715, -1.6343342289953662, 1.6793786053180504, 0.6620624048638633,
        -1.7614209551239344, -0.9162358571209995, 1.3778379803155378, 0.763142748197051}},
      {wseZeroPad,
       3,
       {0.1834362932631326, -0.8966049770230373, -1.5835750327790517, 2.0601171652595185,
        -1.7323382577124375, -0.5668750517654954, 0.7404958238538671, 0.6723644162019048}},
      {wseSymmetric,
       2,
       {-2.4748737341529163, -1.6343342289953662, 1.6793786053180504, 0.6620624048638633,
        -1.2247448713915894, -0.9162358571209995, 1.3778379803155378, 0.763142748197051}},
      {wseSymmetric,
       3,
       {0.5509694257636809, -2.795278511210516, -1.5835750327790517, 2.0601171652595185,
        -0.6449357490842896, -0.7679244909714827, 0.7404958238538671, 0.6723644162019048}}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(Mode(C.M) + ", order " + std::to_string(C.K));
    TWavelet1D W;
    W.SetOrder(C.K);
    W.SetSigExtMode(C.M);
    Load(W, TestSignal(8));
    W.SingleStep(false);
    ExpectSamples(W, C.Expected, 1e-15);
  }
}

TEST(Wavelet1DSteps, LevelsCountedAsPromised) {
  const std::vector<double> x = TestSignal(8);
  TWavelet1D Ref, W;
  Load(Ref, x);
  Ref.SingleStep(false);
  Load(W, x);
  W.Transform(0);  // counts as 1
  EXPECT_EQ(Samples(W), Samples(Ref));
  Load(W, x);
  W.Transform(-5);
  EXPECT_EQ(Samples(W), Samples(Ref));

  Load(Ref, x);
  Ref.Transform(3);
  Load(W, x);
  W.Transform(100);  // three steps on N = 8, then nothing is left to split
  EXPECT_EQ(Samples(W), Samples(Ref));
  Load(W, x);
  W.Transform(INT_MAX);
  EXPECT_EQ(Samples(W), Samples(Ref));
  W.InverseTransform(INT_MAX);
  ExpectSamples(W, x, nmx_test::kTight);

  // The inverse starts at the coarsest scale: one inverse step touches Data[1..2] only.
  Load(W, x);
  W.InverseTransform(1);
  const std::vector<double> After = Samples(W);
  EXPECT_NE(After[0], x[0]);
  EXPECT_NE(After[1], x[1]);
  EXPECT_EQ(std::vector<double>(After.begin() + 2, After.end()),
            std::vector<double>(x.begin() + 2, x.end()));
  Load(W, x);
  W.InverseTransform(0);
  EXPECT_EQ(Samples(W), After);
}

// The steps as plain loops, the way the transform is defined: one output at a time (forward)
// or one input at a time, scattered (inverse), k innermost, every index mapped through the
// extension mode (t % n, made non-negative, for the wrap).
std::vector<long double> PlainStep(const std::vector<long double>& x, int K, TWLSigExtMode M,
                                   bool Inverse, const std::vector<long double>& h,
                                   const std::vector<long double>& g) {
  const int L = 2 * K, n = static_cast<int>(x.size()), h2 = n / 2;
  std::vector<long double> w(x.size(), 0.0L);
  const auto At = [](auto& V, int i) -> auto& {
    return V[static_cast<std::size_t>(i)];
  };
  for (int l = 0; l < h2; ++l) {
    for (int k = 0; k < L; ++k) {
      int t = 2 * l + k + 2 - L;
      if (t < 0) {
        if (M == wseZeroPad) continue;
        t = M == wseSymmetric ? (-t - 1) % n : ((t % n) + n) % n;
      }
      if (Inverse) {
        At(w, t) += At(h, k) * At(x, l);
        At(w, t) += At(g, k) * At(x, h2 + l);
      } else {
        At(w, l) += At(h, k) * At(x, t);
        At(w, h2 + l) += At(g, k) * At(x, t);
      }
    }
  }
  return w;
}

// The kernel splits a block into edges and interior, and gathers in the inverse; it must form
// every sum in the order of the plain loops, to the last bit of extended precision. The sizes
// run from blocks shorter than the filter to ones with a long interior.
TEST(Wavelet1DSteps, KernelHasTheBitsOfThePlainLoops) {
  const unsigned Seed = 20240611;
  std::mt19937 Gen(Seed);
  std::uniform_real_distribution<double> U(-1.0, 1.0);
  for (int K = 1; K <= 3; ++K) {
    const auto& Taps = NMX_wavelet::detail::kDaubechiesLP[static_cast<std::size_t>(K - 1)];
    const std::vector<long double> h(Taps.begin(), Taps.begin() + 2 * K);
    std::vector<long double> g(h.size());
    for (std::size_t k = 0; k < g.size(); ++k)
      g[k] = k % 2 == 0 ? h[g.size() - 1 - k] : -h[g.size() - 1 - k];
    for (const TWLSigExtMode M : kModes) {
      for (const std::size_t n : {2, 4, 8, 16, 32, 64, 128}) {
        for (const bool Inverse : {false, true}) {
          SCOPED_TRACE(Mode(M) + ", order " + std::to_string(K) + ", n " + std::to_string(n) +
                       (Inverse ? ", inverse" : ", forward") + ", seed " + std::to_string(Seed));
          // Samples with all 64 bits of the significand in use.
          std::vector<long double> x(n);
          for (long double& v : x) v = U(Gen) / 3.0L;
          std::vector<long double> w(n, -1.0L);
          NMX_wavelet::detail::WaveletStep(x.data(), w.data(), n, K, h.data(), g.data(), M,
                                           Inverse);
          const std::vector<long double> Plain = PlainStep(x, K, M, Inverse, h, g);
          for (std::size_t i = 0; i < n; ++i) {
            EXPECT_TRUE(w[i] == Plain[i] && std::signbit(w[i]) == std::signbit(Plain[i]))
                << "output " << i << ": " << nmx_test::Digits17(static_cast<double>(w[i]))
                << ", difference " << static_cast<double>(w[i] - Plain[i]);
          }
        }
      }
    }
  }
}

// --- round trips -------------------------------------------------------------------------------

// With wseWrap every step is orthogonal: the inverse restores the signal for every order and
// size, also where the blocks are shorter than the filter (N = 2 and 4 with order 3). Order 1
// never reaches before a block, so it restores the signal in every mode.
TEST(Wavelet1DRoundTrip, WrapRestoresTheSignal) {
  const unsigned Seed = 77;
  for (int K = 1; K <= 3; ++K) {
    for (const TWLSigExtMode M : kModes) {
      if (K > 1 && M != wseWrap) continue;
      for (const int Log2N : {1, 2, 3, 4, 7, 10}) {
        const int n = 1 << Log2N;
        SCOPED_TRACE(Mode(M) + ", order " + std::to_string(K) + ", N " + std::to_string(n) +
                     ", seed " + std::to_string(Seed));
        const std::vector<double> x = RandomSignal(static_cast<std::size_t>(n), Seed);
        TWavelet1D W;
        W.SetOrder(K);
        W.SetSigExtMode(M);
        Load(W, x);
        W.Transform(Log2N);
        W.InverseTransform(Log2N);
        ExpectSamples(W, x, nmx_test::kTight);
        W.SingleStep(false);
        W.SingleStep(true);
        ExpectSamples(W, x, nmx_test::kTight);
        // Energy is kept by the orthogonal transform (Parseval).
        W.Transform(Log2N + 3);
        double E0 = 0, E1 = 0;
        for (int i = 1; i <= n; ++i) {
          E0 += x[static_cast<std::size_t>(i - 1)] * x[static_cast<std::size_t>(i - 1)];
          E1 += W.Data(i) * W.Data(i);
        }
        NMX_EXPECT_REL(E1, E0, 1e-13);
      }
    }
  }
}

// With zero padding or mirroring and order 2 or 3 the step is not orthogonal: the inverse
// (its transpose) misses the last 2K - 2 samples of the block, which the wrapped filter reads
// at the start, and with mirroring also the first 2K - 2; the samples between come back.
TEST(Wavelet1DRoundTrip, PaddedModesMissTheEdges) {
  for (const TWLSigExtMode M : {wseZeroPad, wseSymmetric}) {
    for (int K = 2; K <= 3; ++K) {
      SCOPED_TRACE(Mode(M) + ", order " + std::to_string(K));
      const std::vector<double> x = RandomSignal(32, 5);
      TWavelet1D W;
      W.SetOrder(K);
      W.SetSigExtMode(M);
      Load(W, x);
      W.SingleStep(false);
      W.SingleStep(true);
      const std::vector<double> y = Samples(W);
      const auto Edge = static_cast<std::size_t>(2 * K - 2);
      for (std::size_t i = 0; i < 32; ++i) {
        SCOPED_TRACE(i);
        if (i >= 32 - Edge || (M == wseSymmetric && i < Edge)) {
          EXPECT_GT(std::fabs(y[i] - x[i]), 1e-6);
        } else {
          NMX_EXPECT_REL(y[i], x[i], nmx_test::kTight);
        }
      }
    }
  }
}

}  // namespace
