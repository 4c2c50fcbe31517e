// Two-dimensional kernel convolution, and the compass and Kirsch edge kernels.
#pragma once

#include "nmx/base/types.h"
#include "nmx/config.h"

namespace NMX_math2 {

/// Convolves Data (Nx outer by Ny inner values) with a square K × K Kernel of odd K >= 3,
/// without reversing the kernel: Dest[i][j] = Σ p, q Data[i + p - h][j + q - h]·Kernel[p][q]
/// (h = K/2, p outer and q inner from 0), data indices clamped into the array so the edge
/// values repeat at the borders (data smaller than the kernel is clamped everywhere). Dest
/// receives Nx × Ny values. While the interior (the points without clamping) is computed,
/// Feedback (when set) is called with a nullptr sender and count/step at every step-th point,
/// step = (Nx - K)·(Ny - K)/100 but at least 1, count the interior points done.
/// Returns 0; or, computing nothing: -1 for a kernel that is not square, -2 for an even K
/// (also when the kernel is not square), -3 for K = 1, -4 for Data whose inner arrays
/// differ in length. Empty data gives an empty Dest and 0.
NMX_API int KernelConvolve(const NMX_nmxbase::TDouble2DArray& Kernel,
                           const NMX_nmxbase::TDouble2DArray& Data,
                           NMX_nmxbase::TDouble2DArray& Dest,
                           const NMX_nmxbase::TOnPercentDoneEvent& Feedback);

/// KernelConvolve with the 3 × 3 compass kernel of Direction 0..7 (0 responds to values rising
/// along the outer index, the others follow in steps of 45 degrees). Returns -1 for a
/// direction outside 0..7, else KernelConvolve's result.
NMX_API int ApplyCompassKernel(int Direction, const NMX_nmxbase::TDouble2DArray& Data,
                               NMX_nmxbase::TDouble2DArray& Dest,
                               const NMX_nmxbase::TOnPercentDoneEvent& Feedback);

/// The same with the Kirsch kernel of Direction 0..7 (weights 5 on the three cells of one
/// side, -3 on the other five, 0 at the centre).
NMX_API int ApplyKirschKernel(int Direction, const NMX_nmxbase::TDouble2DArray& Data,
                              NMX_nmxbase::TDouble2DArray& Dest,
                              const NMX_nmxbase::TOnPercentDoneEvent& Feedback);

}  // namespace NMX_math2
