// Moving-window smoothing and Savitzky-Golay derivatives of a range of a vector.
#pragma once

#include <array>
#include <cstdint>

#include "nmx/config.h"
#include "nmx/vector/vector.h"

namespace NMX_math2 {

/// One row of a Savitzky-Golay weight table: [0] the divisor, [1] the weight of the centre
/// point, [2..13] the weights of the points at distance 1..12 on either side (0 beyond the
/// half width).
using TGolayRow = std::array<std::int32_t, 14>;

/// Savitzky-Golay smoothing weights (quadratic and cubic fits), one row per odd window length
/// W = 5, 7, ..., 25: row W/2 - 2 (0-based) belongs to W. With m = W/2 the weight at distance
/// i is (3m² + 3m - 1 - 5i²)/g, g the greatest common divisor of the m + 1 weights, and the
/// divisor is the sum of all 2m + 1 weights, so a constant passes unchanged.
inline constexpr std::array<TGolayRow, 11> GolayPoly = {{
    {35, 17, 12, -3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {21, 7, 6, 3, -2, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {231, 59, 54, 39, 14, -21, 0, 0, 0, 0, 0, 0, 0, 0},
    {429, 89, 84, 69, 44, 9, -36, 0, 0, 0, 0, 0, 0, 0},
    {143, 25, 24, 21, 16, 9, 0, -11, 0, 0, 0, 0, 0, 0},
    {1105, 167, 162, 147, 122, 87, 42, -13, -78, 0, 0, 0, 0, 0},
    {323, 43, 42, 39, 34, 27, 18, 7, -6, -21, 0, 0, 0, 0},
    {2261, 269, 264, 249, 224, 189, 144, 89, 24, -51, -136, 0, 0, 0},
    {3059, 329, 324, 309, 284, 249, 204, 149, 84, 9, -76, -171, 0, 0},
    {805, 79, 78, 75, 70, 63, 54, 43, 30, 15, -2, -21, -42, 0},
    {5175, 467, 462, 447, 422, 387, 342, 287, 222, 147, 62, -33, -138, -253},
}};

/// Savitzky-Golay second-derivative weights in the layout of GolayPoly: the weight at distance
/// i is (3i² - m(m + 1))/g, and the divisor Σ i=1..m weight·i² makes the result the second
/// derivative per sample squared.
inline constexpr std::array<TGolayRow, 11> Golay2ndDeriv = {{
    {7, -2, -1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {42, -4, -3, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {462, -20, -17, -8, 7, 28, 0, 0, 0, 0, 0, 0, 0, 0},
    {429, -10, -9, -6, -1, 6, 15, 0, 0, 0, 0, 0, 0, 0},
    {1001, -14, -13, -10, -5, 2, 11, 22, 0, 0, 0, 0, 0, 0},
    {6188, -56, -53, -44, -29, -8, 19, 52, 91, 0, 0, 0, 0, 0},
    {3876, -24, -23, -20, -15, -8, 1, 12, 25, 40, 0, 0, 0, 0},
    {6783, -30, -29, -26, -21, -14, -5, 6, 19, 34, 51, 0, 0, 0},
    {33649, -110, -107, -98, -83, -62, -35, -2, 37, 82, 133, 190, 0, 0},
    {17710, -44, -43, -40, -35, -28, -19, -8, 5, 20, 37, 56, 77, 0},
    {26910, -52, -51, -48, -43, -36, -27, -16, -3, 12, 29, 48, 69, 92},
}};

// The six window functions share one frame. LowElem and HighElem are clamped into
// 1..SourceVec->NrOfElem() and exchanged when reversed; the range must hold more than W
// elements (HighElem - LowElem >= W) and W must be odd. With h = W/2 the value of element e
// (LowElem + h <= e <= HighElem - h) goes to DestVec element e - LowElem + 1; the first h
// results repeat result h + 1 and the last h repeat result n - h (n = HighElem - LowElem + 1).
// DestVec is not resized (results beyond its end are dropped) and fires OnChange once. It may
// be SourceVec itself: every value is computed before anything is written. Sums run in
// double, in the order the formula gives. Each raises ENMXMath2Error, before anything
// changes, with "<function>: either SourceVec or DestVec is undefined", "...: specified range
// for smoothing is smaller than the length of the smoothing windows" (the Savitzky-Golay
// functions: "...of the polynomial"; FirstDeriv: "specified range for calculation..."),
// "...: length of smoothing window is out of range" / "length of polynomial is out of range",
// "...: length of smoothing window must be odd" / "length of polynomial must be odd", tested
// in this order.

/// Moving average over W > 2 points: (s(e) + Σ i=1..h (s(e + i) + s(e - i)))/W.
NMX_API void MovingAverageSmooth(const NMX_vector::TVector* SourceVec, int LowElem, int HighElem,
                                 NMX_vector::TVector* DestVec, int W);

/// Moving median over W > 2 points: the middle one of the sorted window (sorted by
/// NMX_math1::SortArray, which counts its passes in ProcStat as TVector::Quartiles does).
NMX_API void MovingMedianSmooth(const NMX_vector::TVector* SourceVec, int LowElem, int HighElem,
                                NMX_vector::TVector* DestVec, int W);

/// Triangular-weighted moving average over W > 2 points: weights h + 1 at the centre falling
/// to 1 at distance h, divided by their sum (h + 1)²:
/// (s(e)·(h + 1) + Σ i=1..h (s(e + i) + s(e - i))·(h - i + 1))·4/(W + 1)².
NMX_API void WeightedAverageSmooth(const NMX_vector::TVector* SourceVec, int LowElem, int HighElem,
                                   NMX_vector::TVector* DestVec, int W);

/// Savitzky-Golay smoothing with the GolayPoly row of W (5 <= W <= 25): constants, straight
/// lines, parabolas and cubics pass unchanged away from the edges.
NMX_API void PolynomialSmooth(const NMX_vector::TVector* SourceVec, int LowElem, int HighElem,
                              NMX_vector::TVector* DestVec, int W);

/// Savitzky-Golay first derivative per sample (5 <= W <= 25):
/// Σ i=-h..h i·s(e + i) / (h(h + 1)(2h + 1)/3), exact for parabolas.
NMX_API void FirstDeriv(const NMX_vector::TVector* SourceVec, int LowElem, int HighElem,
                        NMX_vector::TVector* DestVec, int W);

/// Savitzky-Golay second derivative per sample squared with the Golay2ndDeriv row of W
/// (5 <= W <= 25), exact for cubics.
NMX_API void SecondDeriv(const NMX_vector::TVector* SourceVec, int LowElem, int HighElem,
                         NMX_vector::TVector* DestVec, int W);

}  // namespace NMX_math2
