/*
 * Estimates a probability density on NumSteps + 1 evenly spaced points from RangeLo to RangeHi as
 * an average of Gaussian kernels, one per data value. It sorts the data vector in place, gives
 * each value its own bandwidth (Smoothing times the mean gap between neighbouring sorted values
 * near it), then sums the kernels at each grid point, reporting progress after every value and
 * every point.
 */
#include "nmx/statis/density.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include "math1/elem.h"

namespace NMX_statis {

int EstimateProbDensity(NMX_vector::TVector* Data, NMX_vector::TVector& DensVec, double RangeLo,
                        double RangeHi, double Smoothing, double Window, int NumSteps, int& IxMin,
                        int& IxMax, const NMX_nmxbase::TOnPercentDoneEvent& Feedback) {
  // Each rejected argument has its own negative code, -1 to -5, checked in this order before
  // anything is sorted.
  if (NumSteps < 10 || NumSteps > 10000) return -1;
  if (!(Smoothing > 0.0)) return -2;
  if (Data == nullptr) return -3;
  if (!(Window > 0.0)) return -4;
  const auto Values = Data->Data();
  if (!std::all_of(Values.begin(), Values.end(), [](double x) { return std::isfinite(x); }))
    return -5;

  Data->SortElems(true, 0, 0);
  const auto X = Data->Data();
  const std::size_t n = X.size();
  // Report runs n + NumSteps + 1 times against this total, so without the clamp the last call
  // would pass 100.
  const double Total = static_cast<double>(NumSteps) + static_cast<double>(n);
  long long Done = 0;
  const auto Report = [&] {
    ++Done;
    if (Feedback) {
      Feedback(nullptr, std::min(100, NMX_math1::detail::RoundToInt32(
                                          100.0 * static_cast<double>(Done) / Total)));
    }
  };

  // The gaps met walking down from x_k telescope: their sum is x_k - x_(lo - 1), lo the lowest
  // index within the window; likewise upwards. Two binary searches replace the walk.
  std::vector<double> H(n);
  for (std::size_t k = 0; k < n; ++k) {
    const double xk = X[k];
    // Lo: the first index whose value lies within Window below x_k.
    const auto Lo = static_cast<std::size_t>(
        std::partition_point(X.begin(), X.begin() + static_cast<std::ptrdiff_t>(k),
                             [&](double v) { return !(xk - v < Window); }) -
        X.begin());
    std::size_t Count = 0;
    double Sum = 0.0;
    // Gap i runs from x_(i-1) to x_i, and index 0 has none. Example: X = {0, 1, 3}, k = 2, Window
    // 2.5 gives Lo = 1, two gaps summing 3, and with no gap above, w = 1.5.
    const std::size_t DownFirst = std::max<std::size_t>(Lo, 1);
    if (k >= DownFirst) {
      Count += k - DownFirst + 1;
      Sum += xk - X[DownFirst - 1];
    }
    const auto Hi = static_cast<std::size_t>(
        std::partition_point(X.begin() + static_cast<std::ptrdiff_t>(k), X.end(),
                             [&](double v) { return v - xk < Window; }) -
        X.begin());
    // Hi - 1: the last index within Window above x_k; gaps go up to the next value.
    const std::size_t UpLast = std::min(Hi - 1, n >= 2 ? n - 2 : 0);
    if (n >= 2 && UpLast >= k) {
      Count += UpLast - k + 1;
      Sum += X[UpLast + 1] - xk;
    }
    double w = Window;
    // Neighbours all equal to x_k give a zero sum, and the window stands in for it.
    if (Count > 0) w = (Sum > 0.0 ? Sum : Window) / static_cast<double>(Count);
    const double h = Smoothing * w;
    H[k] = h != 0.0 ? h : Smoothing;
    Report();
  }

  std::vector<double> Dens(static_cast<std::size_t>(NumSteps) + 1);
  // Each kernel carries weight 1/n, so the estimate integrates to 1.
  const double Norm = 1.0 / (static_cast<double>(n) * std::sqrt(2.0 * std::numbers::pi));
  const double Step = (RangeHi - RangeLo) / NumSteps;
  for (std::size_t i = 0; i < Dens.size(); ++i) {
    const double u = RangeLo + static_cast<double>(i) * Step;
    double Sum = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
      const double z = (u - X[k]) / H[k];
      Sum += std::exp(-z * z / 2.0) / H[k];
    }
    Dens[i] = Norm * Sum;
    Report();
  }
  DensVec.Resize(static_cast<int>(Dens.size()));
  DensVec.CopyFrom(Dens, 0, NumSteps, 1);
  // Both indices are 1-based and name the first point among ties.
  IxMax = static_cast<int>(std::max_element(Dens.begin(), Dens.end()) - Dens.begin()) + 1;
  IxMin = static_cast<int>(std::min_element(Dens.begin(), Dens.end()) - Dens.begin()) + 1;
  return 0;
}

}  // namespace NMX_statis
