// The adaptive kernel estimate of a probability density.
#pragma once

#include "nmx/base/types.h"
#include "nmx/config.h"
#include "nmx/vector/vector.h"

namespace NMX_statis {

/// A Gaussian kernel density of the n values of Data on the grid u_i = RangeLo + i·(RangeHi -
/// RangeLo)/NumSteps, i = 0..NumSteps: DensVec (resized to NumSteps + 1 elements) receives in
/// element i + 1 the density (1/(n√(2π)))·Σ_k exp(-((u_i - x_k)/h_k)²/2)/h_k. The bandwidth
/// adapts to the data: h_k = Smoothing·w_k with w_k the mean gap between neighbouring values
/// met when walking down and up from x_k as long as a value lies within Window of x_k (the
/// gaps are counted one value beyond, as long as there is one; Window/count when they are all
/// 0, Window without neighbours); h_k = Smoothing where that is 0. Data is sorted ascending in
/// place. IxMax and IxMin receive the element numbers of the first maximum and the first
/// minimum of DensVec. Feedback (if set) is called after each value's width and each grid
/// point with the percentage done (at most 100). Returns 0; -1 for NumSteps outside
/// 10..10000, -2 for Smoothing <= 0 (or NaN), -3 for a nullptr Data, -4 for Window <= 0 (or
/// NaN), -5 when a value of Data is NaN or infinite (Data is not changed on a negative
/// result).
NMX_API int EstimateProbDensity(NMX_vector::TVector* Data, NMX_vector::TVector& DensVec,
                                double RangeLo, double RangeHi, double Smoothing, double Window,
                                int NumSteps, int& IxMin, int& IxMax,
                                const NMX_nmxbase::TOnPercentDoneEvent& Feedback);

}  // namespace NMX_statis
