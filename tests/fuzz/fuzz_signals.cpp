// Fuzz target: the filters and the signal components with sizes, ranges, window lengths,
// levels and modes taken from the input. Errors must be the library's own and leave the
// objects as promised; nothing may read or write out of bounds.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "fuzz_support.h"
#include "nmx/fourier/errors.h"
#include "nmx/fourier/fast_fourier.h"
#include "nmx/math2/convolution.h"
#include "nmx/math2/errors.h"
#include "nmx/math2/filters.h"
#include "nmx/math2/ranks.h"
#include "nmx/math2/smoothing.h"
#include "nmx/matrix/matrix.h"
#include "nmx/vector/vector.h"
#include "nmx/wavelet/errors.h"
#include "nmx/wavelet/wavelet1d.h"

// Names this target in the messages that a failed Check prints; the support header only declares
// it, so each target must define it.
const char* const kFuzzTarget = "fuzz_signals";

namespace {

using nmx_fuzz::Check;
using NMX_nmxbase::TDouble2DArray;
using NMX_vector::TVector;

// The input's bytes and the values this target draws from them.
class TBytes : public nmx_fuzz::TByteReader {
 public:
  using TByteReader::TByteReader;
  // Builds a 32-bit value from four bytes, first byte highest, then converts it to int, so any int
  // can come out, negatives and INT_MIN included. For example, bytes FF FF FF FE give -2, and a
  // spent input gives 0.
  int Int() {
    std::uint32_t V = 0;
    for (int i = 0; i < 4; ++i) V = V << 8 | Byte();
    return static_cast<int>(V);
  }
  // Mostly ordinary values, now and then NaN, an infinity or an extreme.
  double Value() {
    // One selector byte decides: 4 of its 16 residues give a special value, and the other 12 take
    // a second byte b and give (b - 128) / 8. That covers -16 to 15.875 in steps of 1/8; b = 136
    // gives 1.0.
    switch (Byte() % 16) {
      case 0:
        return std::numeric_limits<double>::quiet_NaN();
      case 1:
        return std::numeric_limits<double>::infinity();
      case 2:
        return -std::numeric_limits<double>::max();
      case 3:
        return AnyDouble();
      default:
        return (Byte() - 128) / 8.0;
    }
  }
  // A range bound: inside, around or far outside a vector of N elements.
  int Bound(int N) {
    // Half the draws fall in 0..N+2, from one below the first index to two past the last. A
    // quarter fall in -3..3, and a quarter can be any int. Because Small takes a single byte, the
    // first kind reaches no higher than 255.
    switch (Byte() % 4) {
      case 0:
        return Int();
      case 1:
        return Small(-3, 3);
      default:
        return Small(0, N + 2);
    }
  }
};

// Resizes first and then writes indices 1..N, since the vectors count from 1.
void FillVector(TBytes& B, TVector& V, int N) {
  V.Resize(N);
  for (int i = 1; i <= N; ++i) V.SetVal(i, B.Value());
}

using TWindowFn = void (*)(const TVector*, int, int, TVector*, int);
// The six window operations share one signature, (source, low bound, high bound, destination,
// window), so case 0 can pick any of them with one byte.
constexpr TWindowFn kWindows[] = {
    NMX_math2::MovingAverageSmooth, NMX_math2::MovingMedianSmooth, NMX_math2::WeightedAverageSmooth,
    NMX_math2::PolynomialSmooth,    NMX_math2::FirstDeriv,         NMX_math2::SecondDeriv};

// The source gets 1..200 values and the destination an independent 1..220 elements, so the sizes
// usually disagree. The operations must cope with that or resize.
void Filters(TBytes& B) {
  TVector S, D, K;
  FillVector(B, S, B.Small(1, 200));
  const int DestN = B.Small(1, 220);
  D.Resize(DestN);
  // Residue 6 falls to the default and does nothing, so about one input in seven only spends bytes
  // on sizes.
  switch (B.Byte() % 7) {
    case 0: {
      // Half the time the window is a small one, -2..30, which includes zero and negative windows;
      // otherwise it is any int.
      const int W = B.Byte() % 2 ? B.Small(-2, 30) : B.Int();
      // One call in eight passes the source as its own destination, which tests smoothing in
      // place.
      kWindows[B.Byte() % 6](&S, B.Bound(S.NrOfElem()), B.Bound(S.NrOfElem()),
                             B.Byte() % 8 ? &D : &S, W);
      break;
    }
    case 1: {
      std::vector<double> A;
      // The kernel length runs from -2 to 300, so non-positive lengths are tried too.
      const int N = B.Small(-2, 300);
      // The cut-off frequencies come from Value, so NaN, infinity and extreme values reach the
      // kernel builders.
      const double f1 = B.Value(), f2 = B.Value();
      switch (B.Byte() % 4) {
        case 0:
          // The low-pass and band-stop builders fill the std::vector A, while the high-pass and
          // band-pass builders fill the TVector K. Only A is checked below.
          NMX_math2::CalcSincLPKernel(N, f1, B.Small(0, 3), A);
          break;
        case 1:
          NMX_math2::CalcSincHPKernel(N, f1, B.Small(0, 3), &K);
          break;
        case 2:
          NMX_math2::CalcSincBPKernel(N, f1, f2, B.Small(0, 3), K);
          break;
        default:
          NMX_math2::CalcSincBSKernel(N, f1, f2, B.Small(0, 3), A);
          break;
      }
      // For the two builders that fill K, A stays empty, so the check passes trivially. Otherwise
      // A must hold N values for N > 0, or be empty; for example, N = -2 allows only empty.
      Check(A.size() == (N > 0 ? static_cast<std::size_t>(N) : 0u) || A.empty(), "kernel size");
      break;
    }
    case 2:
      // The kernel vector gets 1..40 values, drawn like any other signal.
      FillVector(B, K, B.Small(1, 40));
      NMX_math2::MovingKernelFilter(&S, B.Bound(S.NrOfElem()), B.Bound(S.NrOfElem()), &D, &K);
      // Whatever size D had before (DestN), the filter must leave it the size of the source.
      Check(D.NrOfElem() == S.NrOfElem(), "moving kernel filter resizes to the source");
      break;
    case 3: {
      NMX_matrix::TMatrix C;
      double A0 = 0;
      // The pole count is either a small value, -2..24 with negatives included, or any int.
      const int NPoles = B.Byte() % 2 ? B.Small(-2, 24) : B.Int();
      // The coefficients go into C and A0, which the filter call below reads. Both frequencies
      // come from Value, scaled by 1/16 and by 4.
      NMX_math2::CalcChebFilterCoeffs(NPoles, B.Byte() % 2, B.Value() / 16, B.Value() * 4, A0, &C);
      // The work arrays span HighElem + 2(poles + 1) values, which a caller may make as large
      // as memory allows; the fuzzer stays within 10^4.
      NMX_math2::ChebychevFilter(&S, B.Bound(S.NrOfElem()), B.Small(-5, 250) * B.Small(1, 40),
                                 B.Byte() % 4 ? &D : &S, A0, &C);
      // D must keep DestN. When the source was chosen as destination, D is left untouched, and
      // this still holds.
      Check(D.NrOfElem() == DestN, "the Chebyshev filter does not resize");
      break;
    }
    case 4: {
      // The kernel gets 0..7 rows. Seven times in eight a row is as long as the row count
      // (square); otherwise it gets a length of its own, which makes the kernel ragged.
      TDouble2DArray Kernel(static_cast<std::size_t>(B.Small(0, 7))), Data, Dest;
      // The 1.0 fill only gives each row its length; the next loop overwrites every value.
      for (auto& Row : Kernel) Row.assign(B.Byte() % 8 ? Kernel.size() : B.Small(0, 7), 1.0);
      for (auto& Row : Kernel)
        for (double& V : Row) V = B.Value();
      // The data get 0..20 columns. Each usually has Ny rows, but one column in 16 draws its own
      // length, so ragged data reach the convolution.
      Data.resize(static_cast<std::size_t>(B.Small(0, 20)));
      const auto Ny = static_cast<std::size_t>(B.Small(0, 20));
      for (auto& Col : Data) {
        Col.resize(B.Byte() % 16 ? Ny : static_cast<std::size_t>(B.Small(0, 20)));
        for (double& V : Col) V = B.Value();
      }
      // Any code from -4 to 0 is accepted. Dest must have Data's column count only when the call
      // reports success.
      const int Code = NMX_math2::KernelConvolve(Kernel, Data, Dest, nullptr);
      Check(Code >= -4 && Code <= 0, "KernelConvolve's codes");
      if (Code == 0) Check(Dest.size() == Data.size(), "KernelConvolve's result size");
      // The direction is drawn from -1..8, and one of the two edge kernels gets it; the only rule
      // checked is a non-positive return.
      const int d = B.Small(-1, 8);
      Check((B.Byte() % 2 ? NMX_math2::ApplyKirschKernel(d, Data, Dest, nullptr)
                          : NMX_math2::ApplyCompassKernel(d, Data, Dest, nullptr)) <= 0,
            "edge kernels' codes");
      break;
    }
    case 5: {
      TVector R;
      // The ranks go either into a separate vector or back into the source itself; either way the
      // tie sum may not be negative.
      const double Ties = NMX_math2::CalcRanks(S, B.Byte() % 2 ? R : S);
      Check(Ties >= 0, "tie sum");
      break;
    }
    default:
      break;
  }
}

// A wavelet component through a sequence of settings and steps; a refused setting leaves it
// as it was.
void Wavelet(TBytes& B) {
  // A fresh component, driven through 12 operations chosen from the input, so settings and
  // transforms arrive in any order.
  NMX_wavelet::TWavelet1D W;
  for (int Op = 0; Op < 12; ++Op) {
    // The size is read before each operation, so that a refused operation can be compared against
    // it.
    const int N = W.Size();
    try {
      switch (B.Byte() % 8) {
        case 0: {
          // Large powers of two are legitimate sizes that would only exhaust memory; above
          // 2^16 the fuzzer tries refused sizes.
          int Size = B.Byte() % 2 ? 1 << B.Small(0, 12) : B.Int();
          // Setting bit 0 makes every size above 2^16 odd, and so no power of two; 131072, for
          // example, becomes 131073. Negative sizes from Int stay as they are.
          if (Size > (1 << 16)) Size |= 1;
          W.SetNumData(Size);
          break;
        }
        case 1:
          // The order runs from -1 to 4, which includes values on both sides of any valid range.
          W.SetOrder(B.Small(-1, 4));
          break;
        case 2:
          W.SetSigExtMode(static_cast<NMX_wavelet::TWLSigExtMode>(B.Small(0, 2)));
          break;
        case 3:
          // The level count is either small, -2..14, or any int; the inverse below takes levels
          // the same way.
          W.Transform(B.Byte() % 2 ? B.Small(-2, 14) : B.Int());
          break;
        case 4:
          W.InverseTransform(B.Byte() % 2 ? B.Small(-2, 14) : B.Int());
          break;
        case 5:
          W.SingleStep(B.Byte() % 2);
          break;
        case 6:
          // Eight writes at bounds drawn around the size read before this operation. Out-of-range
          // indices must not write out of bounds.
          for (int i = 0; i < 8; ++i) W.SetDataVal(B.Bound(N), B.Value());
          break;
        default:
          // The read value is discarded; only the bounds of the access matter here.
          static_cast<void>(W.Data(B.Bound(N)));
          break;
      }
    } catch (const NMX_wavelet::ENMXWaveletError&) {
      // Only the component's own error class is caught here. Any other exception leaves this
      // function and ends the run as a crash.
      Check(W.Size() == N, "a refused setting keeps the size");
    }
  }
}

// A Fourier component through a sequence of settings, transforms and reads.
void Fourier(TBytes& B) {
  // Like the wavelet run: 12 operations in any order, each compared against the spectrum size it
  // started from.
  NMX_fourier::TFastFourier F;
  for (int Op = 0; Op < 12; ++Op) {
    const int N = F.SpectrumSize();
    try {
      switch (B.Byte() % 8) {
        case 0: {
          int Size = B.Byte() % 2 ? 1 << B.Small(0, 12) : B.Int();
          if (Size > (1 << 16)) Size |= 1;  // as for the wavelets
          F.SetNumData(Size);
          break;
        }
        case 1:
          // A window from 0..9 is cast to the enumeration, and the Tukey parameter may be NaN or
          // infinite.
          F.SetWgtWin(static_cast<NMX_fourier::TFastFourierWgtWin>(B.Small(0, 9)));
          F.SetTukAlpha(B.Value());
          break;
        case 2:
          // Each round writes a real part, an imaginary part and a weight at three separate
          // bounds.
          for (int i = 0; i < 8; ++i) {
            F.SetRealVal(B.Bound(N), B.Value());
            F.SetImagVal(B.Bound(N), B.Value());
            F.SetWgtVal(B.Bound(N), B.Value());
          }
          break;
        case 3:
          F.Transform();
          break;
        case 4:
          F.InverseTransform();
          break;
        case 5:
          // The argument runs from -3 to 3, which includes values on both sides of any valid
          // choice.
          F.DoFFT(B.Small(-3, 3));
          break;
        case 6: {
          // The line index is drawn around N/2, the number of lines, rather than around the size.
          const int k = B.Bound(N / 2);
          // The sum is discarded; the reads only have to stay in bounds for any line, even with
          // the windows, weights and values drawn above.
          static_cast<void>(F.PowerSpec(k) + F.Magnitude(k) + F.Phase(k) + F.FourSerSinCoeff(k) +
                            F.FourSerCosCoeff(k) + F.RMS(B.Bound(N), B.Bound(N)) +
                            F.FreqOfLine(k, B.Value()));
          // Even for NaN or infinite arguments, the line found must be one of 0..N/2.
          const int Line = F.LineOfFreq(B.Value(), B.Value());
          Check(Line >= 0 && Line <= N / 2, "LineOfFreq stays within the lines");
          break;
        }
        default:
          static_cast<void>(F.PowerMax() + F.MagniMax() + F.RealMax() + F.RealMin() + F.ImagMax() +
                            F.ImagMin());
          break;
      }
    } catch (const NMX_fourier::ENMXFourierError&) {
      // A refused call may not change the spectrum size it started from.
      Check(F.SpectrumSize() == N, "a refused size keeps the size");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size);

// One byte picks one of three areas. An empty input reads 0 everywhere, so it runs the filter area
// with all sizes at their lowest.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TBytes B(Data, Size);
  // Errors of the math library may leave any of the three areas. Wavelet and Fourier errors are
  // caught inside their loops, and any other exception escapes to the fuzzer as a failure.
  try {
    switch (B.Byte() % 3) {
      case 0:
        Filters(B);
        break;
      case 1:
        Wavelet(B);
        break;
      default:
        Fourier(B);
        break;
    }
  } catch (const NMX_math2::ENMXMath2Error&) {
    // a documented refusal
  }
  // Returns 0 so that the fuzzer may keep the input.
  return 0;
}
