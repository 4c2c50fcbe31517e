// The moving-window smoothers and the Savitzky-Golay derivatives: one frame (checks, range,
// edges, storing) around a value function per filter.
#include "nmx/math2/smoothing.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "math1/order_stats.h"
#include "math2/store.h"
#include "nmx/base/errors.h"
#include "nmx/math1/sort.h"
#include "nmx/math2/errors.h"

namespace NMX_math2 {

using NMX_vector::TVector;

namespace {

// The messages of one window function, in the order its checks run.
struct TWindowMessages {
  std::string_view Name;
  std::string_view TooShort;  // "specified range for ..."
  std::string_view OutOfRange;
  std::string_view NotOdd;
};

constexpr std::string_view kUndefined = "either SourceVec or DestVec is undefined";
constexpr std::string_view kAveraging[] = {
    "specified range for smoothing is smaller than the length of the smoothing windows",
    "length of smoothing window is out of range", "length of smoothing window must be odd"};
constexpr std::string_view kPolynomial[] = {
    "specified range for smoothing is smaller than the length of the polynomial",
    "length of polynomial is out of range", "length of polynomial must be odd"};

constexpr TWindowMessages Averaging(std::string_view Name) {
  return {Name, kAveraging[0], kAveraging[1], kAveraging[2]};
}
constexpr TWindowMessages Polynomial(std::string_view Name) {
  return {Name, kPolynomial[0], kPolynomial[1], kPolynomial[2]};
}

[[noreturn]] void Fail(std::string_view Name, std::string_view Text) {
  std::string Msg(Name);
  Msg += ": ";
  Msg += Text;
  throw ENMXMath2Error(Msg);
}

// The common frame. Value(s, e) computes the result at 0-based position e of the range s (s
// covers the whole clamped range, so s[e - h .. e + h] are valid); MinW and MaxW bound W.
template <class ValueFn>
void WindowFilter(const TVector* SourceVec, int LowElem, int HighElem, TVector* DestVec, int W,
                  const TWindowMessages& Msg, int MinW, int MaxW, ValueFn&& Value) {
  if (SourceVec == nullptr || DestVec == nullptr) Fail(Msg.Name, kUndefined);
  const int N = SourceVec->NrOfElem();
  LowElem = std::clamp(LowElem, 1, N);
  HighElem = std::clamp(HighElem, 1, N);
  if (LowElem > HighElem) std::swap(LowElem, HighElem);
  if (HighElem - LowElem < W) Fail(Msg.Name, Msg.TooShort);
  if (W < MinW || W > MaxW) Fail(Msg.Name, Msg.OutOfRange);
  if (W % 2 == 0) Fail(Msg.Name, Msg.NotOdd);

  const auto Src = SourceVec->Data().subspan(static_cast<std::size_t>(LowElem - 1),
                                             static_cast<std::size_t>(HighElem - LowElem + 1));
  const std::size_t n = Src.size(), h = static_cast<std::size_t>(W / 2);
  std::vector<double> R;
  try {
    R.resize(n);
  } catch (const std::bad_alloc&) {
    Fail(Msg.Name, NMX_nmxbase::kNoMemory);
  }
  for (std::size_t e = h; e + h < n; ++e) R[e] = Value(Src, e);
  // n > W, so the interior holds at least two values and the edges copy computed ones.
  std::fill_n(R.begin(), h, R[h]);
  std::fill_n(R.end() - static_cast<std::ptrdiff_t>(h), h, R[n - 1 - h]);
  detail::StoreRange(*DestVec, R, 1, true);
}

// (s(e)·w[1] + Σ i=1..h (s(e + i) + s(e - i))·w[i + 1]) / w[0] with a weight table row.
double GolayValue(std::span<const double> s, std::size_t e, std::size_t h, const TGolayRow& Row) {
  double Acc = s[e] * Row[1];
  for (std::size_t i = 1; i <= h; ++i) Acc += (s[e + i] + s[e - i]) * Row[i + 1];
  return Acc / Row[0];
}

constexpr int kAnyLength = 1 << 30;  // the averaging windows have no upper bound of their own

}  // namespace

void MovingAverageSmooth(const TVector* SourceVec, int LowElem, int HighElem, TVector* DestVec,
                         int W) {
  WindowFilter(SourceVec, LowElem, HighElem, DestVec, W, Averaging("MovingAverageSmooth"), 3,
               kAnyLength, [W](std::span<const double> s, std::size_t e) {
                 const auto h = static_cast<std::size_t>(W / 2);
                 double Acc = s[e];
                 for (std::size_t i = 1; i <= h; ++i) Acc += s[e + i] + s[e - i];
                 return Acc / W;
               });
}

void WeightedAverageSmooth(const TVector* SourceVec, int LowElem, int HighElem, TVector* DestVec,
                           int W) {
  const double Norm = (W + 1.0) * (W + 1.0);
  WindowFilter(SourceVec, LowElem, HighElem, DestVec, W, Averaging("WeightedAverageSmooth"), 3,
               kAnyLength, [W, Norm](std::span<const double> s, std::size_t e) {
                 const auto h = static_cast<std::size_t>(W / 2);
                 double Acc = s[e] * static_cast<double>(h + 1);
                 for (std::size_t i = 1; i <= h; ++i)
                   Acc += (s[e + i] + s[e - i]) * static_cast<double>(h - i + 1);
                 return Acc * 4 / Norm;
               });
}

void MovingMedianSmooth(const TVector* SourceVec, int LowElem, int HighElem, TVector* DestVec,
                        int W) {
  std::vector<double> Window;
  WindowFilter(SourceVec, LowElem, HighElem, DestVec, W, Averaging("MovingMedianSmooth"), 3,
               kAnyLength, [W, &Window](std::span<const double> s, std::size_t e) {
                 const auto h = static_cast<std::size_t>(W / 2);
                 // The window in the order s(e), s(e + 1), s(e - 1), s(e + 2), ...: the sort's
                 // passes, which ProcStat counts, depend on it.
                 Window.assign(1, s[e]);
                 for (std::size_t i = 1; i <= h; ++i) {
                   Window.push_back(s[e + i]);
                   Window.push_back(s[e - i]);
                 }
                 NMX_math1::SortArray(std::span<double>(Window), true);
                 return NMX_math1::detail::QuartileOfSorted(Window, 0.5);
               });
}

void PolynomialSmooth(const TVector* SourceVec, int LowElem, int HighElem, TVector* DestVec,
                      int W) {
  WindowFilter(SourceVec, LowElem, HighElem, DestVec, W, Polynomial("PolynomialSmooth"), 5, 25,
               [W](std::span<const double> s, std::size_t e) {
                 return GolayValue(s, e, static_cast<std::size_t>(W / 2), GolayPoly[W / 2 - 2]);
               });
}

void SecondDeriv(const TVector* SourceVec, int LowElem, int HighElem, TVector* DestVec, int W) {
  WindowFilter(SourceVec, LowElem, HighElem, DestVec, W, Polynomial("SecondDeriv"), 5, 25,
               [W](std::span<const double> s, std::size_t e) {
                 return GolayValue(s, e, static_cast<std::size_t>(W / 2), Golay2ndDeriv[W / 2 - 2]);
               });
}

void FirstDeriv(const TVector* SourceVec, int LowElem, int HighElem, TVector* DestVec, int W) {
  TWindowMessages Msg = Polynomial("FirstDeriv");
  Msg.TooShort = "specified range for calculation is smaller than the length of the polynomial";
  WindowFilter(SourceVec, LowElem, HighElem, DestVec, W, Msg, 5, 25,
               [W](std::span<const double> s, std::size_t e) {
                 const int h = W / 2;
                 double Acc = 0;
                 for (int i = -h; i <= h; ++i)
                   Acc += i * s[static_cast<std::size_t>(static_cast<std::ptrdiff_t>(e) + i)];
                 return Acc / (h * (h + 1) * (2 * h + 1) / 3);
               });
}

}  // namespace NMX_math2
