// The transform itself: the same bits as the plain radix-2 loops at every size and on every
// instruction-set level, and the values of an independent implementation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "math1/isa.h"
#include "nmx/fourier/fast_fourier.h"
#include "support/tolerance.h"

namespace {

using NMX_fourier::TFastFourier;
using NMX_math1::detail::TIsa;

// The textbook loops, written out independently of the library: bit reversal, then for
// spans mmax = 2, 4, ... (in doubles) θ = isign·2π/mmax, wpr = -2 sin²(θ/2), wpi = sin θ,
// the twiddle advanced after each position m, and the division by N for isign < 0.
void PlainFft(std::vector<double>& data, int isign) {
  const std::size_t n = data.size();
  std::size_t j = 1;
  for (std::size_t i = 1; i < n; i += 2) {
    if (j > i) {
      std::swap(data[j - 1], data[i - 1]);
      std::swap(data[j], data[i]);
    }
    std::size_t m = n >> 1;
    while (m >= 2 && j > m) {
      j -= m;
      m >>= 1;
    }
    j += m;
  }
  std::size_t mmax = 2;
  while (n > mmax) {
    const std::size_t istep = mmax << 1;
    const double theta = isign * 6.28318530717958647692 / static_cast<double>(mmax);
    double wtemp = std::sin(0.5 * theta);
    const double wpr = -2.0 * wtemp * wtemp;
    const double wpi = std::sin(theta);
    double wr = 1.0, wi = 0.0;
    for (std::size_t m = 1; m < mmax; m += 2) {
      for (std::size_t i = m; i <= n; i += istep) {
        const std::size_t k = i + mmax;  // 1-based, as the loops are usually written
        const double tempr = wr * data[k - 1] - wi * data[k];
        const double tempi = wr * data[k] + wi * data[k - 1];
        data[k - 1] = data[i - 1] - tempr;
        data[k] = data[i] - tempi;
        data[i - 1] += tempr;
        data[i] += tempi;
      }
      wtemp = wr;
      wr = wr + (wr * wpr - wi * wpi);
      wi = wi + (wi * wpr + wtemp * wpi);
    }
    mmax = istep;
  }
  if (isign < 0) {
    for (double& v : data) v /= static_cast<double>(n / 2);
  }
}

// Index of the first double whose bits differ, or -1.
long FirstDifference(const std::vector<double>& A, const std::vector<double>& B) {
  for (std::size_t i = 0; i < A.size(); ++i) {
    if (std::memcmp(&A[i], &B[i], sizeof(double)) != 0) return static_cast<long>(i);
  }
  return -1;
}

const char* IsaName(TIsa L) {
  return L == TIsa::Avx512 ? "AVX-512" : L == TIsa::Avx2 ? "AVX2" : "baseline";
}

// Restores the best instruction-set level at the end of a test.
struct TIsaRestore {
  ~TIsaRestore() { NMX_math1::detail::SetIsa(NMX_math1::detail::HostIsa()); }
};

// Every size from 2^0 to 2^20, forward and inverse, on every level this processor has;
// the largest sizes on the best level only, to keep the run short under the sanitizers.
// The tiny data make the inverse's division by N give subnormal results.
TEST(FftBits, SameBitsAsThePlainLoops) {
  const std::uint64_t Seed = 20240611;
  SCOPED_TRACE("seed " + std::to_string(Seed));
  std::mt19937_64 Gen(Seed);
  std::uniform_real_distribution<double> U(-1.0, 1.0);
  TIsaRestore Restore;
  const TIsa Host = NMX_math1::detail::HostIsa();
  TFastFourier F;
  for (int Bits = 0; Bits <= 20; ++Bits) {
    const std::size_t N = std::size_t{1} << Bits;
    F.SetNumData(static_cast<int>(N));
    for (int Tiny = 0; Tiny <= 1; ++Tiny) {
      if (Tiny == 1 && Bits > 12) continue;
      std::vector<double> X(2 * N);
      for (double& v : X) v = U(Gen) * (Tiny == 1 ? 1e-305 : 1.0);
      for (int isign : {1, -1}) {
        std::vector<double> Expected = X;
        PlainFft(Expected, isign);
        for (int Level = 0; Level <= static_cast<int>(Host); ++Level) {
          const auto L = static_cast<TIsa>(Level);
          if (Bits > 16 && L != Host) continue;
          NMX_math1::detail::SetIsa(L);
          F.FData = X;
          F.DoFFT(isign);
          const long At = FirstDifference(F.FData, Expected);
          EXPECT_EQ(At, -1) << "N = " << N << ", isign = " << isign << ", " << IsaName(L)
                            << (Tiny == 1 ? ", tiny data" : "") << ": double " << At << " is "
                            << nmx_test::Digits17(F.FData[static_cast<std::size_t>(At)])
                            << ", the plain loops give "
                            << nmx_test::Digits17(Expected[static_cast<std::size_t>(At)]);
        }
      }
    }
  }
}

// Signs other than ±1 turn each stage by that multiple of its angle; 0 makes every twiddle
// 1. Forward and inverse alternate on one component, so each direction's tables must stay
// apart.
TEST(FftBits, OtherSignsAndAlternation) {
  std::mt19937_64 Gen(7);
  std::uniform_real_distribution<double> U(-1.0, 1.0);
  TFastFourier F;
  F.SetNumData(512);
  std::vector<double> X(1024);
  for (double& v : X) v = U(Gen);
  for (int isign : {2, 0, -3, 1, -1, 1, -1}) {
    SCOPED_TRACE("isign " + std::to_string(isign));
    std::vector<double> Expected = X;
    PlainFft(Expected, isign);
    F.FData = X;
    F.DoFFT(isign);
    EXPECT_EQ(FirstDifference(F.FData, Expected), -1);
  }
}

// Against numpy, whose inverse has the same positive sign: our forward transform is
// N·ifft(x). x_n = (n mod 5) - 1.5 + i·((3n) mod 7)/4, exact in binary; made with
// /usr/bin/python3 -c "import numpy as np; n=np.arange(16);
//   x=((n%5)-1.5)+1j*(((3*n)%7)/4.0); X=16*np.fft.ifft(x);
//   [print('{%r, %r},'%(v.real, v.imag)) for v in X]"   (numpy 1.24.2)
TEST(FftValues, AgreesWithNumpySixteen) {
  const double Expected[16][2] = {
      {6.0, 11.25},
      {-2.624815709856777, -0.7636697460629241},
      {-5.414213562373096, -0.9215728752538097},
      {-12.670768142468422, -3.998302881332745},
      {1.0, 1.25},
      {1.2232886310415356, 1.4159106810403508},
      {-3.4142135623730954, 5.07842712474619},
      {7.615572416351383, -3.349456183689829},
      {2.0, -0.75},
      {-1.1325436030239373, 1.8494561836898291},
      {-2.5857864376269046, -6.57842712474619},
      {-1.2287267941432463, -2.91591068104035},
      {3.0, -2.75},
      {-13.465929318160821, 2.4983028813327444},
      {-0.5857864376269046, -0.5784271247461903},
      {-1.7160774797397158, -0.736330253937076},
  };
  TFastFourier F;
  F.SetNumData(16);
  for (int n = 0; n < 16; ++n) {
    F.SetRealVal(n + 1, (n % 5) - 1.5);
    F.SetImagVal(n + 1, ((3 * n) % 7) / 4.0);
  }
  F.Transform();
  for (int k = 0; k < 16; ++k) {
    SCOPED_TRACE("line " + std::to_string(k));
    NMX_EXPECT_REL(F.RealSpec(k + 1), Expected[k][0], 1e-14);
    NMX_EXPECT_REL(F.ImagSpec(k + 1), Expected[k][1], 1e-14);
  }
}

// A chirp of 1024 values, through the vector kernel. Made with
// /usr/bin/python3 -c "import numpy as np; n=np.arange(1024);
//   x=np.cos(0.001*n*n)+1j*np.sin(n/3.0); X=1024*np.fft.ifft(x);
//   [print('{%d, %r, %r},'%(k, X[k].real, X[k].imag)) for k in
//    [0,1,2,5,100,511,512,513,1000,1023]]"
TEST(FftValues, AgreesWithNumpyChirp) {
  struct Line {
    int k;
    double re, im;
  };
  const Line Lines[] = {
      {0, 19.73948661834538, 3.8739673606695786},
      {1, 19.875428286880307, 3.8957696070359504},
      {2, 20.371849882028936, 4.036016392919446},
      {5, 23.56294731534293, 6.307793954164614},
      {100, 19.124680339417477, -22.677979749589394},
      {511, 0.6644502987787604, -0.5706423681231607},
      {512, 0.6630253337640841, -0.5679112531876531},
      {513, 0.6616383401953954, -0.5651825046724839},
      {1000, -0.7347098004862405, 26.199631297509217},
      {1023, 19.974822418296057, 3.8551207518695856},
  };
  TFastFourier F;
  F.SetNumData(1024);
  for (int n = 0; n < 1024; ++n) {
    F.SetRealVal(n + 1, std::cos(0.001 * n * n));
    F.SetImagVal(n + 1, std::sin(n / 3.0));
  }
  F.Transform();
  for (const Line& L : Lines) {
    SCOPED_TRACE("line " + std::to_string(L.k));
    // Rounding grows with log2 N and with the values' sum (up to N): 1e-12 absolute.
    NMX_EXPECT_REL(F.RealSpec(L.k + 1), L.re, 1e-12);
    NMX_EXPECT_REL(F.ImagSpec(L.k + 1), L.im, 1e-12);
  }
}

}  // namespace
