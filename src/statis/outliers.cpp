// Dean-Dixon's and Grubbs' outlier tests.
#include "nmx/statis/outliers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "nmx/math1/sort.h"
#include "nmx/openarrays/stats.h"
#include "nmx/statis/distributions.h"
#include "nmx/statis/errors.h"

namespace NMX_statis {
namespace {

using Size = std::size_t;

// Critical values of the Dean-Dixon statistic, n = 3..100, at the levels of TSignifLevelEx
// (0.001 .. 0.5). Rows 3 to 14 and 20, 30, 50, 100 are the classical table; the other rows of
// the r22 block are computed (tools/tables, see its README).
constexpr int kDixonLow = 3;
constexpr int kDixonHigh = 100;
// Row n - kDixonLow holds sample size n (row 0 is n = 3), and the column is the TSignifLevelEx
// value used as an index.
constexpr double kDeanDixon[kDixonHigh - kDixonLow + 1][9] = {
    {0.999, 0.998, 0.994, 0.988, 0.976, 0.941, 0.886, 0.782, 0.501},  // 3
    {0.964, 0.949, 0.921, 0.889, 0.847, 0.766, 0.679, 0.561, 0.324},  // 4
    {0.895, 0.869, 0.824, 0.782, 0.729, 0.643, 0.559, 0.452, 0.251},  // 5
    {0.822, 0.792, 0.744, 0.698, 0.646, 0.563, 0.484, 0.387, 0.210},  // 6
    {0.763, 0.731, 0.681, 0.636, 0.587, 0.507, 0.433, 0.344, 0.184},  // 7
    {0.799, 0.769, 0.724, 0.682, 0.633, 0.554, 0.480, 0.386, 0.211},  // 8
    {0.750, 0.720, 0.675, 0.634, 0.586, 0.512, 0.441, 0.352, 0.190},  // 9
    {0.713, 0.683, 0.637, 0.597, 0.551, 0.477, 0.409, 0.325, 0.174},  // 10
    {0.770, 0.746, 0.708, 0.674, 0.636, 0.575, 0.518, 0.445, 0.304},  // 11
    {0.739, 0.714, 0.676, 0.643, 0.605, 0.546, 0.489, 0.420, 0.284},  // 12
    {0.713, 0.687, 0.649, 0.617, 0.580, 0.522, 0.467, 0.399, 0.269},  // 13
    {0.732, 0.708, 0.672, 0.640, 0.603, 0.546, 0.491, 0.422, 0.287},  // 14
#include "statis/tables/dean_dixon_rows.inc"                          // 15 .. 99
    {0.387, 0.368, 0.341, 0.317, 0.292, 0.253, 0.219, 0.179, 0.111},  // 100
};

// Part of a ratio whose denominator is 0 counts as 0.
double Ratio(double Num, double Den) noexcept {
  // A zero range means the spanned values are tied; with every value equal, both ratios are 0 and
  // the test reports no outlier.
  return Den == 0.0 ? 0.0 : Num / Den;
}

int DeanDixon(std::span<const double> Data, TSignifLevelEx Level, double& Q) {
  // The clamp keeps the int conversion from overflowing, and any clamped size still exceeds
  // kDixonHigh and throws.
  const int n = static_cast<int>(std::min<Size>(Data.size(), 1000000));
  Q = 0.0;
  if (n < kDixonLow) throw ENMXStatisError("DeanDixonTest: number of data points is too low");
  if (n > kDixonHigh) throw ENMXStatisError("DeanDixonTest: number of data points is too high");
  if (std::any_of(Data.begin(), Data.end(), [](double V) { return std::isnan(V); })) {
    Q = std::numeric_limits<double>::quiet_NaN();  // no order, so no extreme to test
    return -1;
  }
  // A sorted copy is used, so the caller's order survives and the search below can return a
  // position in the unsorted data.
  std::vector<double> X(Data.begin(), Data.end());
  NMX_math1::SortArray(X, true);
  const auto x = [&X](int i) { return X[static_cast<Size>(i - 1)]; };  // 1-based
  double Low = 0.0, High = 0.0;
  // The gap and range exclude more neighbouring extremes as n grows. For example, with n = 5 and
  // values 1, 2, 3, 4, 10, High = (10 - 4)/(10 - 1) = 0.667 and Low = (2 - 1)/9 = 0.111.
  if (n <= 7) {
    Low = Ratio(x(2) - x(1), x(n) - x(1));
    High = Ratio(x(n) - x(n - 1), x(n) - x(1));
  } else if (n <= 10) {
    Low = Ratio(x(2) - x(1), x(n - 1) - x(1));
    High = Ratio(x(n) - x(n - 1), x(n) - x(2));
  } else if (n <= 13) {
    Low = Ratio(x(3) - x(1), x(n - 1) - x(1));
    High = Ratio(x(n) - x(n - 2), x(n) - x(2));
  } else {
    Low = Ratio(x(3) - x(1), x(n - 2) - x(1));
    High = Ratio(x(n) - x(n - 2), x(n) - x(3));
  }
  // On a tie the low end is tested, since the comparison is strict.
  const bool HighEnd = High > Low;
  Q = HighEnd ? High : Low;
  // A Q at or below the critical value means no outlier, and the function gives -1.
  if (Q <= DeanDixonCriticalValues(n, Level)) return -1;
  const double Suspect = HighEnd ? x(n) : x(1);
  // This gives the 0-based position of the first value equal to the tested extreme, even if that
  // extreme occurs more than once.
  return static_cast<int>(std::find(Data.begin(), Data.end(), Suspect) - Data.begin());
}

// G and its first position over values with the given mean and variance.
int Grubbs(std::span<const double> Data, double Mean, double Variance, double alpha, double& G,
           int& OutlierIx) {
  // A NaN variance passes NaN into G, and a zero variance leaves G at its incoming 0.
  const double S = std::sqrt(Variance);
  if (std::isnan(S)) {
    G = S;
    return 0;
  }
  if (!(S > 0.0)) return 0;
  Size At = 0;
  for (Size i = 0; i < Data.size(); ++i) {
    const double D = std::fabs(Data[i] - Mean) / S;
    // Because the comparison is strict, the first of several equal maxima is kept.
    if (D > G) {
      G = D;
      At = i;
    }
  }
  // OutlierIx changes only when G exceeds the two-sided critical value; otherwise it stays at the
  // caller's -1.
  if (G > GrubbsCriticalValues(static_cast<int>(Data.size()), alpha, true)) {
    OutlierIx = static_cast<int>(At);
  }
  return 0;
}

// The checks of both GrubbsTest members, in their order; true when the test may go on.
bool GrubbsArgumentsFit(Size n, double alpha, int& Status) {
  // The size is checked before alpha, so n = 3 with a bad alpha gives -2.
  Status = n <= 3 ? -2 : (!(alpha > 0.0 && alpha < 1.0) ? -1 : 0);
  return Status == 0;
}

}  // namespace

double DeanDixonCriticalValues(int n, TSignifLevelEx Level) {
  if (n < kDixonLow || n > kDixonHigh || Level > Dot500) return -1.0;
  return kDeanDixon[n - kDixonLow][Level];
}

int DeanDixonTest(const NMX_nmxbase::TDoubleArray& Data, TSignifLevelEx Level, double& Q) {
  return DeanDixon(Data, Level, Q);
}

int DeanDixonTest(const NMX_vector::TVector* Data, TSignifLevelEx Level, double& Q) {
  // A null vector becomes an empty span, which throws the "too low" error.
  const std::span<const double> Values = Data == nullptr ? std::span<const double>() : Data->Data();
  const int At = DeanDixon(Values, Level, Q);
  // The vector overload reports 1-based positions, and -1 passes through unchanged.
  return At < 0 ? At : At + 1;
}

double GrubbsCriticalValues(int n, double alpha, bool TwoSided) {
  if (!(alpha > 0.0 && alpha < 1.0) || n <= 2) return -1.0;
  // The upper alpha/(c·n) quantile, as minus the lower one: 1 - alpha/(c·n) would round away
  // the digits of a small tail.
  const double Tail = alpha / ((TwoSided ? 2.0 : 1.0) * n);
  const double t = -tDistriQuantile(Tail, n - 2);
  // The critical G is (n - 1)/√n · √(t²/(n - 2 + t²)).
  return ((n - 1) / std::sqrt(static_cast<double>(n))) * std::sqrt(t * t / (n - 2 + t * t));
}

int GrubbsTest(const NMX_nmxbase::TDoubleArray& Data, double alpha, double& G, int& OutlierIx) {
  G = 0.0;
  OutlierIx = -1;
  int Status = 0;
  if (!GrubbsArgumentsFit(Data.size(), alpha, Status)) return Status;
  double Mean = 0.0, Variance = 0.0;
  NMX_openarrays::MeanVarArray(Data, 0, static_cast<int>(Data.size()) - 1, Mean, Variance);
  return Grubbs(Data, Mean, Variance, alpha, G, OutlierIx);
}

int GrubbsTest(const NMX_vector::TVector* Data, double alpha, double& G, int& OutlierIx) {
  G = 0.0;
  OutlierIx = -1;
  int Status = 0;
  // A null vector counts as size 0 and returns -2 before it is dereferenced.
  if (!GrubbsArgumentsFit(Data == nullptr ? 0 : Data->Data().size(), alpha, Status)) {
    return Status;
  }
  double Mean = 0.0, Variance = 0.0;
  Data->MeanVar(0, 0, Mean, Variance);
  const int Result = Grubbs(Data->Data(), Mean, Variance, alpha, G, OutlierIx);
  if (OutlierIx >= 0) ++OutlierIx;
  return Result;
}

}  // namespace NMX_statis
