// Windowed-sinc kernels, the moving kernel filter, and the Chebyshev filter's design and its
// zero-phase application.
#include "nmx/math2/filters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <new>
#include <numbers>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "math2/store.h"
#include "nmx/base/errors.h"
#include "nmx/math2/errors.h"

namespace NMX_math2 {

using NMX_matrix::TMatrix;
using NMX_nmxbase::TDoubleArray;
using NMX_vector::TVector;

namespace {

constexpr double kPi = std::numbers::pi;

// Every error path in this file goes through Fail, which throws ENMXMath2Error with the message
// "Name: Text".
[[noreturn]] void Fail(std::string_view Name, std::string_view Text) {
  std::string Msg(Name);
  Msg += ": ";
  Msg += Text;
  throw ENMXMath2Error(Msg);
}

// --- sinc kernels ------------------------------------------------------------------------

enum class TSincKind { LowPass, HighPass, BandStop, BandPass };

// 0-based index of the centre point N/2 + 1.
std::size_t Centre(int N) {
  return static_cast<std::size_t>(N / 2);
}

// Builds a windowed-sinc low-pass kernel of N taps. Window 1 is Hamming, 2 is Blackman, and any
// other value leaves the kernel unwindowed. The kernel is then scaled to unit sum, which gives it
// a gain of 1 at zero frequency. Example: N = 3, fc = 0.25, Window 0 gives 1, π/2 and 1 before
// scaling, and about 0.28, 0.44 and 0.28 after.
std::vector<double> LowPass(int N, double fc, int Window) {
  std::vector<double> k(static_cast<std::size_t>(N));
  // Cut-offs outside 0 to 0.5 are pinned to the nearest end.
  fc = std::clamp(fc, 0.0, 0.5);
  const int c = N / 2 + 1;
  for (int i = 1; i <= N; ++i) {
    // At the centre, sin(a·x)/x is replaced by its limit a = 2π·fc, which avoids 0/0.
    double v = i == c ? 2 * kPi * fc : std::sin(2 * kPi * fc * (i - c)) / (i - c);
    const double x = 2 * kPi * i / (N + 1);
    if (Window == 1) v *= 0.54 - 0.46 * std::cos(x);
    if (Window == 2) v *= 0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2 * x);
    k[static_cast<std::size_t>(i - 1)] = v;
  }
  double s = 0;
  for (const double v : k) s += v;
  // With fc = 0 every value is 0, so the sum is 0 and the kernel is returned as all zeros rather
  // than divided by zero.
  if (s != 0)
    for (double& v : k) v /= s;
  return k;
}

// Spectral inversion: negate every value and add 1 at the centre.
void Invert(std::vector<double>& k, int N) {
  // Subtracting the low-pass kernel from a unit impulse turns it into a high-pass. A unit-sum
  // low-pass therefore gives a kernel summing to 0.
  for (double& v : k) v = -v;
  k[Centre(N)] += 1;
}

// The one body of the four kernels; N > 0.
std::vector<double> SincKernel(TSincKind Kind, int N, double f1, double f2, int Window) {
  // Band-stop adds a low-pass at the lower edge to a high-pass at the upper edge. Band-pass is the
  // spectral inversion of that band-stop.
  if (Kind == TSincKind::LowPass) return LowPass(N, f1, Window);
  if (Kind == TSincKind::HighPass) {
    auto k = LowPass(N, f1, Window);
    Invert(k, N);
    return k;
  }
  // NaN compares false both ways: std::min and std::max then keep f1, the kernels turn NaN.
  auto k = LowPass(N, std::min(f1, f2), Window);
  auto Upper = SincKernel(TSincKind::HighPass, N, std::max(f1, f2), 0.0, Window);
  for (std::size_t i = 0; i < k.size(); ++i) k[i] += Upper[i];
  if (Kind == TSincKind::BandPass) Invert(k, N);
  return k;
}

void SincInto(TVector& Kernel, TSincKind Kind, int N, double f1, double f2, int Window) {
  // With N <= 0 the vector is left untouched, keeping whatever it held before.
  if (N <= 0) return;
  detail::StoreVector(Kernel, SincKernel(Kind, N, f1, f2, Window));
}

void SincInto(TDoubleArray& Kernel, TSincKind Kind, int N, double f1, double f2, int Window) {
  if (N <= 0) {
    Kernel.clear();
    return;
  }
  Kernel = SincKernel(Kind, N, f1, f2, Window);
}

// Only the low-pass and high-pass TVector overloads take a pointer. For them a null kernel becomes
// an error that names the caller.
TVector& Defined(TVector* Kernel, std::string_view Name) {
  if (Kernel == nullptr) Fail(Name, "kernel vector is undefined");
  return *Kernel;
}

}  // namespace

void CalcSincLPKernel(int N, double fc, int Window, TVector* Kernel) {
  SincInto(Defined(Kernel, "CalcSincLPKernel"), TSincKind::LowPass, N, fc, 0, Window);
}
void CalcSincLPKernel(int N, double fc, int Window, TDoubleArray& Kernel) {
  SincInto(Kernel, TSincKind::LowPass, N, fc, 0, Window);
}
void CalcSincHPKernel(int N, double fc, int Window, TVector* Kernel) {
  SincInto(Defined(Kernel, "CalcSincHPKernel"), TSincKind::HighPass, N, fc, 0, Window);
}
void CalcSincHPKernel(int N, double fc, int Window, TDoubleArray& Kernel) {
  SincInto(Kernel, TSincKind::HighPass, N, fc, 0, Window);
}
void CalcSincBSKernel(int N, double f1, double f2, int Window, TVector& Kernel) {
  SincInto(Kernel, TSincKind::BandStop, N, f1, f2, Window);
}
void CalcSincBSKernel(int N, double f1, double f2, int Window, TDoubleArray& Kernel) {
  SincInto(Kernel, TSincKind::BandStop, N, f1, f2, Window);
}
void CalcSincBPKernel(int N, double f1, double f2, int Window, TVector& Kernel) {
  SincInto(Kernel, TSincKind::BandPass, N, f1, f2, Window);
}
void CalcSincBPKernel(int N, double f1, double f2, int Window, TDoubleArray& Kernel) {
  SincInto(Kernel, TSincKind::BandPass, N, f1, f2, Window);
}

void MovingKernelFilter(const TVector* SourceVec, int LowElem, int HighElem, TVector* DestVec,
                        const TVector* FilterKernel) {
  constexpr std::string_view Name = "MovingKernelfilter";
  if (SourceVec == nullptr || DestVec == nullptr || FilterKernel == nullptr)
    Fail(Name, "SourceVec, DestVec and/or FilterKernel is undefined");
  const int N = SourceVec->NrOfElem(), K = FilterKernel->NrOfElem();
  // The range is clamped to 1..N and swapped if given reversed. It must then hold more than K
  // elements, or the call fails.
  LowElem = std::clamp(LowElem, 1, N);
  HighElem = std::clamp(HighElem, 1, N);
  if (LowElem > HighElem) std::swap(LowElem, HighElem);
  if (HighElem - LowElem < K)
    Fail(Name, "specified range for smoothing is smaller than the length of the kernel");

  // Computed in full before DestVec changes: it may be the source or the kernel.
  const auto s = SourceVec->Data();
  const auto k = FilterKernel->Data();
  // The kernel is laid over e − h .. e − h + K − 1. For example, K = 5 gives h = 2, so output e
  // reads elements e − 2 to e + 2.
  const int h = K / 2;
  std::vector<double> R(static_cast<std::size_t>(HighElem - LowElem + 1));
  for (int e = LowElem; e <= HighElem; ++e) {
    double v = 0;
    for (int j = 1; j <= K; ++j) {
      // Positions outside the range are clamped to its ends, so the first and last elements are
      // repeated at the edges. The kernel is applied unreversed.
      const int Pos = std::clamp(e - h + j - 1, LowElem, HighElem);
      v += s[static_cast<std::size_t>(Pos - 1)] * k[static_cast<std::size_t>(j - 1)];
    }
    R[static_cast<std::size_t>(e - LowElem)] = v;
  }
  DestVec->Resize(N);
  detail::StoreRange(*DestVec, R, 1, true);
}

void CalcChebFilterCoeffs(int NPoles, bool HighPass, double fc, double Ripple, double& A0,
                          TMatrix* Coeffs) {
  constexpr std::string_view Name = "CalcChebFilterCoeffs";
  // These checks come before any work. The negated comparisons also reject NaN for Ripple and fc.
  if (NPoles % 2 != 0) Fail(Name, "NPoles must be even");
  // The cascade below holds the coefficients of at most 20 poles.
  if (NPoles < 2 || NPoles > 20) Fail(Name, "NPoles must lie between 2 and 20");
  // Ripple is in percent. The bound 29 keeps 1/ES at or above 1, so the square root of 1/ES² − 1
  // stays real. At 29, Q = 100/71 ≈ 1.408 and ES ≈ 0.992.
  if (!(Ripple >= 0 && Ripple <= 29)) Fail(Name, "invalid Ripple value");
  // fc = 0 (low-pass) or 0.5 (high-pass) makes the gain 0/0; the other two ends put the poles
  // on the unit circle.
  if (!(fc > 0 && fc < 0.5)) Fail(Name, "invalid cutoff frequency");
  if (Coeffs == nullptr) Fail(Name, "coefficient matrix is undefined");

  // A and B hold the numerator and denominator polynomials of the whole cascade, starting as the
  // polynomial 1. Indices 0 and 1 are leading zeros that the recurrence reads as i − 1 and i − 2
  // at i = 2.
  std::array<double, 23> A{}, B{};
  A[2] = 1;
  B[2] = 1;
  for (int p = 1; p <= NPoles / 2; ++p) {
    // The pole pair on the unit circle of the Butterworth prototype, warped onto the ellipse
    // of the Chebyshev response.
    const double Angle = kPi / (2 * NPoles) + (p - 1) * kPi / NPoles;
    // For NPoles = 2 the single pole pair has Angle = π/4, giving RP ≈ −0.707 and IP ≈ 0.707.
    double RP = -std::cos(Angle), IP = std::sin(Angle);
    if (Ripple != 0) {
      const double Q = 100 / (100 - Ripple);
      const double ES = std::sqrt(Q * Q - 1);
      // VX and KX are the inverse hyperbolic sine and cosine of 1/ES, divided by NPoles. The next
      // lines form cosh(KX), then scale RP by sinh(VX) and IP by cosh(VX).
      const double VX = std::log(1 / ES + std::sqrt(1 / (ES * ES) + 1)) / NPoles;
      double KX = std::log(1 / ES + std::sqrt(1 / (ES * ES) - 1)) / NPoles;
      KX = (std::exp(KX) + std::exp(-KX)) / 2;
      RP = RP * ((std::exp(VX) - std::exp(-VX)) / 2) / KX;
      IP = IP * ((std::exp(VX) + std::exp(-VX)) / 2) / KX;
    }
    // s-plane to z-plane by the bilinear transform at 1 rad per sample ...
    const double T = 2 * std::tan(0.5), W = 2 * kPi * fc;
    const double M = RP * RP + IP * IP;
    double D = 4 - 4 * RP * T + M * T * T;
    const double X0 = T * T / D, X1 = 2 * T * T / D, X2 = T * T / D;
    const double Y1 = (8 - 2 * M * T * T) / D, Y2 = (-4 - 4 * RP * T - M * T * T) / D;
    // ... then low-pass to low-pass (or high-pass) at the cut-off.
    const double K = HighPass ? -std::cos(W / 2 + 0.5) / std::cos(W / 2 - 0.5)
                              : std::sin(0.5 - W / 2) / std::sin(0.5 + W / 2);
    D = 1 + Y1 * K - Y2 * K * K;
    const double a0 = (X0 - X1 * K + X2 * K * K) / D;
    double a1 = (-2 * X0 * K + X1 + X1 * K * K - 2 * X2 * K) / D;
    const double a2 = (X0 * K * K - X1 * K + X2) / D;
    double b1 = (2 * K + Y1 + Y1 * K * K - 2 * Y2 * K) / D;
    const double b2 = (-K * K - Y1 * K + Y2) / D;
    // For the high-pass mapping, the sign of the z⁻¹ terms of each section is flipped.
    if (HighPass) {
      a1 = -a1;
      b1 = -b1;
    }
    // The copies are needed because updating A in place, in ascending i, would let A[i] read the
    // already updated A[i − 1].
    const auto TA = A, TB = B;
    for (std::size_t i = 2; i <= 22; ++i) {
      A[i] = a0 * TA[i] + a1 * TA[i - 1] + a2 * TA[i - 2];
      B[i] = TB[i] - b1 * TB[i - 1] - b2 * TB[i - 2];
    }
  }
  // Clearing the denominator's leading 1 leaves B[0] = 0 after the shift. The negation turns the
  // denominator terms into the feedback terms that ChebychevFilter adds.
  B[2] = 0;
  for (std::size_t i = 0; i <= 20; ++i) {
    A[i] = A[i + 2];
    B[i] = -B[i + 2];
  }
  // Unit gain at zero frequency, or at the Nyquist frequency (z = -1) for a high-pass.
  double SA = 0, SB = 0;
  for (std::size_t i = 0; i <= 20; ++i) {
    const double Sign = HighPass && i % 2 == 1 ? -1.0 : 1.0;
    SA += A[i] * Sign;
    SB += B[i] * Sign;
  }
  // G is the gain at z = 1, or at z = −1 for a high-pass: the feed-forward sum over 1 minus the
  // feedback sum. Dividing A by G makes that gain 1.
  const double G = SA / (1 - SB);
  for (std::size_t i = 0; i <= 20; ++i) A[i] /= G;

  // Cells holds A[1..NPoles] followed by B[1..NPoles]. ChebychevFilter reads them back as Elem(1,
  // k) and Elem(2, k).
  std::vector<double> Cells(static_cast<std::size_t>(2 * NPoles));
  for (int i = 1; i <= NPoles; ++i) {
    Cells[static_cast<std::size_t>(i - 1)] = A[static_cast<std::size_t>(i)];
    Cells[static_cast<std::size_t>(NPoles + i - 1)] = B[static_cast<std::size_t>(i)];
  }
  detail::StoreCells(*Coeffs, Cells, 2, NPoles);
  // A0 is the undelayed feed-forward tap. It is returned separately from the matrix.
  A0 = A[0];
}

void ChebychevFilter(const TVector* SourceVec, int LowElem, int HighElem, TVector* DestVec,
                     double A0, const TMatrix* Coeffs) {
  constexpr std::string_view Name = "ChebychevFilter";
  if (SourceVec == nullptr || DestVec == nullptr || Coeffs == nullptr)
    Fail(Name, "SourceVec, DestVec and/or coefficient matrix is undefined");
  // np is taken from the matrix's row count. Every index is shifted by o = np + 1, and L leaves o
  // zeros of padding at each end.
  const long long np = Coeffs->NrOfRows(), o = np + 1;
  const long long L = static_cast<long long>(HighElem) + 2 * o;  // no 32-bit overflow
  // Only elements inside DestVec receive results; with none there is nothing to compute.
  const long long First = std::max(LowElem, 1), Last = std::min(HighElem, DestVec->NrOfElem());
  // When the range misses DestVec, the call returns with DestVec unchanged.
  if (First > Last) return;
  // a and b, like u and w, use index 0 only as padding, so k runs from 1 to np.
  std::vector<double> a(static_cast<std::size_t>(np) + 1), b(static_cast<std::size_t>(np) + 1);
  for (long long k = 1; k <= np; ++k) {
    a[static_cast<std::size_t>(k)] = Coeffs->Elem(1, static_cast<int>(k));
    b[static_cast<std::size_t>(k)] = Coeffs->Elem(2, static_cast<int>(k));
  }
  // u and w are indexed 1..L; index 0 is unused. Reads outside 1..L give 0.
  std::vector<double> u, w;
  // A failed allocation of the two work arrays is reported as this routine's error.
  try {
    u.assign(static_cast<std::size_t>(L) + 1, 0.0);
    w.assign(static_cast<std::size_t>(L) + 1, 0.0);
  } catch (const std::bad_alloc&) {
    Fail(Name, NMX_nmxbase::kNoMemory);
  }
  const auto Src = SourceVec->Data();
  const long long NSrc = static_cast<long long>(Src.size());
  // Source reads outside the vector give 0. This also covers the padding reached through the shift
  // by o.
  const auto s = [&](long long j) {
    return j >= 1 && j <= NSrc ? Src[static_cast<std::size_t>(j - 1)] : 0.0;
  };
  const auto At = [L](const std::vector<double>& x, long long i) {
    return i >= 1 && i <= L ? x[static_cast<std::size_t>(i)] : 0.0;
  };
  for (long long i = 1; i <= L; ++i) {
    // The forward pass runs u[i] = A0·x[i − o] + Σ a_k·x[i − k − o] + b_k·u[i − k].
    double v = A0 * s(i - o);
    for (long long k = 1; k <= np; ++k)
      v += a[static_cast<std::size_t>(k)] * s(i - k - o) +
           b[static_cast<std::size_t>(k)] * At(u, i - k);
    u[static_cast<std::size_t>(i)] = v;
  }
  // The backward pass reads past L as 0, like the forward pass reads before 1.
  for (long long i = L; i >= 1; --i) {
    // The backward pass applies the same recurrence from L down to 1, taking u as its input.
    // Running it reversed cancels the phase shift of the forward pass.
    double v = A0 * u[static_cast<std::size_t>(i)];
    for (long long k = 1; k <= np; ++k)
      v += a[static_cast<std::size_t>(k)] * At(u, i + k) +
           b[static_cast<std::size_t>(k)] * At(w, i + k);
    w[static_cast<std::size_t>(i)] = v;
  }
  // The forward pass shifted elements by o and the backward pass adds no shift. Source element
  // First therefore lands at w[First + o], and Last + o stays below L.
  const std::span<const double> Out(w.data() + (First + o),
                                    static_cast<std::size_t>(Last - First + 1));
  detail::StoreRange(*DestVec, Out, First, false);
}

}  // namespace NMX_math2
