#include "nmx/statis/runs_tests.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "nmx/statis/robust.h"
#include "statis/gamma_beta.h"
#include "statis/tails.h"

namespace NMX_statis {

namespace {

__extension__ using U128 = unsigned __int128;

// C(n, k) for 0 <= k <= n when it fits 64 bits; each partial product C(n - k + i, i) is exact
// and the step to the next one passes through 128 bits.
std::uint64_t Binom64(int n, int k) {
  if (k < 0 || k > n) return 0;
  k = std::min(k, n - k);
  U128 c = 1;
  for (int i = 1; i <= k; ++i) c = c * static_cast<unsigned>(n - k + i) / static_cast<unsigned>(i);
  return static_cast<std::uint64_t>(c);
}

// ln C(n, k) from full-precision log-gammas, -inf where the coefficient is 0.
double LnBinom(int n, int k) {
  if (k < 0 || k > n) return -std::numeric_limits<double>::infinity();
  return detail::LogGamma(n + 1.0) - detail::LogGamma(k + 1.0) -
         detail::LogGamma(static_cast<double>(n - k) + 1.0);
}

// Whether C(n1 + n2, n1) fits 64 bits: C(66, 33) still does, and below 67 elements every
// coefficient does; beyond, the smaller count decides (C(n, k) grows with k up to n/2).
bool TotalFits64(int n1, int n2) {
  const int n = n1 + n2, k = std::min(n1, n2);
  if (n <= 66) return true;
  // ln(2^64) = 44.36: a margin of 1 keeps the decision safely away from the rounding of ln C.
  return LnBinom(n, k) < 43.3;
}

// P(R <= Runs) for n1 <= n2, both >= 1.
double RunsCdf(int n1, int n2, int Runs) {
  const int MaxRuns = n1 == n2 ? 2 * n1 : 2 * n1 + 1;
  if (Runs >= MaxRuns) return 1.0;
  if (TotalFits64(n1, n2)) {
    std::uint64_t Sum = 0;
    for (int r = 2; r <= Runs; ++r) {
      const int m = r / 2;
      if (r % 2 == 0) {
        Sum += 2 * Binom64(n1 - 1, m - 1) * Binom64(n2 - 1, m - 1);
      } else {
        Sum += Binom64(n1 - 1, m) * Binom64(n2 - 1, m - 1) +
               Binom64(n1 - 1, m - 1) * Binom64(n2 - 1, m);
      }
    }
    return static_cast<double>(Sum) / static_cast<double>(Binom64(n1 + n2, n1));
  }
  const double LnTotal = LnBinom(n1 + n2, n1);
  double Sum = 0.0;
  for (int r = 2; r <= Runs; ++r) {
    const int m = r / 2;
    if (r % 2 == 0) {
      Sum += 2.0 * std::exp(LnBinom(n1 - 1, m - 1) + LnBinom(n2 - 1, m - 1) - LnTotal);
    } else {
      Sum += std::exp(LnBinom(n1 - 1, m) + LnBinom(n2 - 1, m - 1) - LnTotal) +
             std::exp(LnBinom(n1 - 1, m - 1) + LnBinom(n2 - 1, m) - LnTotal);
    }
  }
  return std::min(Sum, 1.0);
}

// The runs test of n1 true and n2 false elements in R runs.
bool RunsDecision(std::int64_t n1, std::int64_t n2, std::int64_t R, double& Prob) {
  if (n1 == 0 || n2 == 0) {
    Prob = 1.0;  // one kind only: one run, nothing else could have happened
  } else if (n1 <= 25 && n2 <= 25) {
    Prob = ExactRunsTest(static_cast<int>(n1), static_cast<int>(n2), static_cast<int>(R));
  } else {
    const double a = static_cast<double>(n1), b = static_cast<double>(n2), N = a + b;
    const double Mu = 2.0 * a * b / N + 1.0;
    const double Sigma = std::sqrt(2.0 * a * b * (2.0 * a * b - a - b) / (N * N * (N - 1.0)));
    Prob = detail::NormalUpper(std::fabs((static_cast<double>(R) - Mu) / Sigma));
  }
  return Prob < 0.05;
}

// Counts the kinds and the runs of a sequence given by its length and element access.
template <class Get>
bool RunsOf(std::int64_t n, Get At, double& Prob) {
  std::int64_t n1 = 0, R = n > 0 ? 1 : 0;
  for (std::int64_t i = 0; i < n; ++i) {
    if (At(i)) ++n1;
    if (i > 0 && At(i) != At(i - 1)) ++R;
  }
  return RunsDecision(n1, n - n1, R, Prob);
}

}  // namespace

double BinomSignTest(const NMX_nmxbase::TBoolArray& Signs, double p) {
  const auto n = static_cast<int>(Signs.size());
  if (n < 3) return -1;
  if (!(p >= 0.0 && p <= 1.0)) return -2;
  const auto k = static_cast<int>(std::count(Signs.begin(), Signs.end(), true));
  // The binomial term in the saddle-point form keeps full precision where p^k alone would
  // underflow (n = 2200, k = 1100, p = 1/2).
  const double P = detail::BinomialTerm(k, n - k, p, 1.0 - p);
  return P > 0.0 ? P : -3.0;
}

double ExactRunsTest(int n1, int n2, int Runs) {
  if (n1 < 0 || n2 < 0) return 0.0;
  if (n1 > n2) std::swap(n1, n2);
  if (n1 == 0) return n2 > 0 && Runs >= 1 ? 1.0 : 0.0;
  if (Runs < 2) return 0.0;
  return RunsCdf(n1, n2, Runs);
}

bool RunsTest(const NMX_dstruct::TBitFld& Bits, double& Prob) {
  return RunsOf(
      std::int64_t{Bits.Size()} + 1,
      [&](std::int64_t i) { return Bits.GetBit(static_cast<int>(i)); }, Prob);
}

bool RunsTest(const NMX_nmxbase::TBoolArray& Bits, double& Prob) {
  return RunsOf(
      static_cast<std::int64_t>(Bits.size()),
      [&](std::int64_t i) { return static_cast<bool>(Bits[static_cast<std::size_t>(i)]); }, Prob);
}

bool RunsTestSerial(const NMX_vector::TVector* Data, double& Prob) {
  Prob = -1;
  if (Data == nullptr) return false;
  double Q1 = 0, Median = 0, Q3 = 0;
  if (!Data->Quartiles(1, Data->NrOfElem(), Q1, Median, Q3)) return false;
  const auto V = Data->Data();
  return RunsOf(
      static_cast<std::int64_t>(V.size()),
      [&](std::int64_t i) { return V[static_cast<std::size_t>(i)] > Median; }, Prob);
}

bool RunsTestSerial(const NMX_nmxbase::TDoubleArray& Data, double& Prob) {
  Prob = -1;
  double Median = 0;
  if (PercentileOfArray(Data, 50, 0, static_cast<int>(Data.size()) - 1, Median) != 0) return false;
  return RunsOf(
      static_cast<std::int64_t>(Data.size()),
      [&](std::int64_t i) { return Data[static_cast<std::size_t>(i)] > Median; }, Prob);
}

}  // namespace NMX_statis
