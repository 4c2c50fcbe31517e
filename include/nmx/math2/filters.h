// Digital filters of a vector: windowed-sinc kernels applied by a moving kernel filter, and
// the recursive Chebyshev filter, run forward and backward for zero phase.
#pragma once

#include "nmx/base/types.h"
#include "nmx/config.h"
#include "nmx/matrix/matrix.h"
#include "nmx/vector/vector.h"

namespace NMX_math2 {

// --- windowed-sinc kernels ------------------------------------------------------------------
//
// N points centred on point c = N/2 + 1 (1-based): k(i) = sin(2π·fc·(i - c))/(i - c), 2π·fc at
// the centre, with fc (cycles per sample) clamped into [0, 0.5]. Window 1 multiplies by the
// Hamming window 0.54 - 0.46·cos(2πi/(N + 1)), window 2 by the Blackman window
// 0.42 - 0.5·cos(2πi/(N + 1)) + 0.08·cos(4πi/(N + 1)); any other value applies none. The
// kernel is then scaled to unit gain at zero frequency (unless its sum is 0). A vector kernel
// is resized to N and fires OnChange once; an array kernel holds k(i) at index i - 1. N <= 0
// gives an empty array and leaves a vector as it is. NaN in a frequency gives NaN values.

/// Low-pass kernel. Raises ENMXMath2Error ("CalcSincLPKernel: kernel vector is undefined")
/// for a nullptr vector.
NMX_API void CalcSincLPKernel(int N, double fc, int Window, NMX_vector::TVector* Kernel);
NMX_API void CalcSincLPKernel(int N, double fc, int Window, NMX_nmxbase::TDoubleArray& Kernel);

/// High-pass kernel: the low-pass kernel negated, with 1 added at the centre (spectral
/// inversion). Raises as CalcSincLPKernel, naming CalcSincHPKernel.
NMX_API void CalcSincHPKernel(int N, double fc, int Window, NMX_vector::TVector* Kernel);
NMX_API void CalcSincHPKernel(int N, double fc, int Window, NMX_nmxbase::TDoubleArray& Kernel);

/// Band-stop kernel between min(f1, f2) and max(f1, f2): the low-pass kernel of the lower
/// frequency plus the high-pass kernel of the upper one.
NMX_API void CalcSincBSKernel(int N, double f1, double f2, int Window, NMX_vector::TVector& Kernel);
NMX_API void CalcSincBSKernel(int N, double f1, double f2, int Window,
                              NMX_nmxbase::TDoubleArray& Kernel);

/// Band-pass kernel: the band-stop kernel negated, with 1 added at the centre.
NMX_API void CalcSincBPKernel(int N, double f1, double f2, int Window, NMX_vector::TVector& Kernel);
NMX_API void CalcSincBPKernel(int N, double f1, double f2, int Window,
                              NMX_nmxbase::TDoubleArray& Kernel);

/// Applies FilterKernel (K elements, h = K/2) to elements LowElem..HighElem of SourceVec
/// (clamped into the vector, exchanged when reversed): DestVec element e - LowElem + 1 receives
/// Σ j=1..K s(e - h + j - 1)·kernel(j), source positions outside the range repeating the
/// range's end values; the kernel is not reversed (a correlation, which is the same for the
/// symmetric sinc kernels). DestVec is resized to SourceVec's length first (elements beyond
/// the range keep their values) and fires OnChange once; it may be one of the operands.
/// Raises ENMXMath2Error, before anything changes, with "MovingKernelfilter: SourceVec,
/// DestVec and/or FilterKernel is undefined" and "MovingKernelfilter: specified range for
/// smoothing is smaller than the length of the kernel" (HighElem - LowElem < K).
NMX_API void MovingKernelFilter(const NMX_vector::TVector* SourceVec, int LowElem, int HighElem,
                                NMX_vector::TVector* DestVec,
                                const NMX_vector::TVector* FilterKernel);

// --- Chebyshev filter -----------------------------------------------------------------------

/// Designs a Chebyshev type I filter of NPoles poles (even, 2..20) as a cascade of two-pole
/// sections by the bilinear transform: cut-off fc in cycles per sample (0 < fc < 0.5), the
/// half-power point (the pass-band ripple ends before it), pass-band Ripple in percent of the
/// gain (0 <= Ripple <= 29; 0 gives a Butterworth filter), low-pass or HighPass.
/// The recursion is y(n) = A0·x(n) + Σ k=1..NPoles (a(k)·x(n - k) + b(k)·y(n - k)); A0 receives
/// a(0), Coeffs is resized to 2 columns and NPoles rows with a(k) in column 1 and b(k) in
/// column 2 of row k (one OnChange beside the resize). The gain is 1 at zero frequency
/// (low-pass) or at the Nyquist frequency (high-pass). Raises ENMXMath2Error, before anything
/// changes, with "CalcChebFilterCoeffs: NPoles must be even", "CalcChebFilterCoeffs: NPoles
/// must lie between 2 and 20", "CalcChebFilterCoeffs: invalid Ripple value" (also for NaN),
/// "CalcChebFilterCoeffs: invalid cutoff frequency" (fc <= 0, fc >= 0.5, NaN: both ends would
/// divide 0 by 0 or put poles on the unit circle), "CalcChebFilterCoeffs: coefficient matrix
/// is undefined", in this order.
NMX_API void CalcChebFilterCoeffs(int NPoles, bool HighPass, double fc, double Ripple, double& A0,
                                  NMX_matrix::TMatrix* Coeffs);

/// Filters SourceVec forward and then backward with the recursion of CalcChebFilterCoeffs
/// (np = Coeffs->NrOfRows() sections' coefficients), which cancels the phase shift and squares
/// the magnitude response. Both passes run over L = HighElem + 2·(np + 1) points from the
/// first source element on, source values outside the vector and intermediate values before
/// the start or past the end reading 0; elements LowElem..HighElem of the result go to the
/// same elements of DestVec, which is not resized and fires no OnChange. DestVec may be
/// SourceVec. Raises ENMXMath2Error with "ChebychevFilter: SourceVec, DestVec and/or
/// coefficient matrix is undefined", and "ChebychevFilter: not enough memory" when the two
/// work arrays of L values cannot be allocated.
NMX_API void ChebychevFilter(const NMX_vector::TVector* SourceVec, int LowElem, int HighElem,
                             NMX_vector::TVector* DestVec, double A0,
                             const NMX_matrix::TMatrix* Coeffs);

}  // namespace NMX_math2
