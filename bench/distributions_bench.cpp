// The distribution functions and quantiles of the normal, t, chi-square and F distributions
// against Boost.Math on the same arguments, 10^6 calls per iteration: the time column (in
// milliseconds) reads as nanoseconds per call, and items_per_second is calls per second.
// - nDistriIntegral and nDistriQuantile are the classical algorithms the library promises (Φ
//   from the incomplete gamma function, within 1.1e-8 relative; Φ⁻¹ by bisection until
//   |Φ(z) - p| < 1e-8·p). detail::NormalUpper and detail::NormalUpperInv are the full-precision
//   upper tail and its inverse that the hypothesis tests use; their peers are Boost's
//   complements.
// - tDistriIntegral/tDistriQuantile, chi2DistriIntegral/chi2DistriQuantile and
//   FDistriIntegral/FDistriQuantile, all at full precision.
// Each case draws 10^6 tail probabilities and a side from a fixed seed. "body" (set 0): half
// uniform over (0, ½], half log-uniform over [1e-12, ½], at df 3, 30 and 1000 (F: (3, 30),
// (30, 1000), (1000, 3)). The worst cases: "deep" (set 1), log-uniform down to 1e-300 in the
// lower tail and down to 1e-16 in the upper one (where 1 - q is still below 1); and the body
// at df = 10^6. The quantiles get p (or 1 - q in the upper tail); the distribution functions
// get x = Boost's quantile of the same probability, computed once outside the timed region.
// Boost runs with its default policy, which evaluates double arguments in long double; the
// body at one df also runs against a policy that stays in double ("double"), which is much
// faster and is the harder peer. Before the timings, the first 10^4 arguments of every case
// go through both libraries and the largest relative difference is printed.
#include <benchmark/benchmark.h>

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "nmx/platform/random.h"
#include "nmx/statis/distributions.h"
#include "nmx/statis/normal.h"
#include "statis/tails.h"
#include "support/ratio_main.h"

namespace {

namespace bm = boost::math;

constexpr int kCalls = 1000000;
constexpr int kCheckCalls = 10000;

enum TSet : int { sBody, sDeep };

// Boost's default policy (double arguments promoted to long double), and one that stays in
// double.
using Promoting = bm::policies::policy<>;
using DoubleOnly = bm::policies::policy<bm::policies::promote_double<false>>;

// Each distribution: its nmx functions, its Boost distribution under a policy, and how many
// degrees of freedom its benchmark arguments carry after the set.
struct TNormal {
  static constexpr int kDfs = 0;
  static constexpr const char* kName = "normal";
  static double Cdf(double x, int, int) { return NMX_statis::nDistriIntegral(x); }
  static double Quantile(double p, int, int) { return NMX_statis::nDistriQuantile(p); }
  template <class Policy>
  static auto Boost(int, int) {
    return bm::normal_distribution<double, Policy>();
  }
};

struct TStudent {
  static constexpr int kDfs = 1;
  static constexpr const char* kName = "t";
  static double Cdf(double x, int Df, int) { return NMX_statis::tDistriIntegral(x, Df); }
  static double Quantile(double p, int Df, int) { return NMX_statis::tDistriQuantile(p, Df); }
  template <class Policy>
  static auto Boost(int Df, int) {
    return bm::students_t_distribution<double, Policy>(Df);
  }
};

struct TChi2 {
  static constexpr int kDfs = 1;
  static constexpr const char* kName = "chi2";
  static double Cdf(double x, int Df, int) { return NMX_statis::chi2DistriIntegral(x, Df); }
  static double Quantile(double p, int Df, int) { return NMX_statis::chi2DistriQuantile(p, Df); }
  template <class Policy>
  static auto Boost(int Df, int) {
    return bm::chi_squared_distribution<double, Policy>(Df);
  }
};

struct TFisher {
  static constexpr int kDfs = 2;
  static constexpr const char* kName = "F";
  static double Cdf(double x, int Df1, int Df2) { return NMX_statis::FDistriIntegral(x, Df1, Df2); }
  static double Quantile(double p, int Df1, int Df2) {
    return NMX_statis::FDistriQuantile(p, Df1, Df2);
  }
  template <class Policy>
  static auto Boost(int Df1, int Df2) {
    return bm::fisher_f_distribution<double, Policy>(Df1, Df2);
  }
};

// The arguments of one case: X for the distribution functions, P for the quantiles.
struct TCase {
  int Df1 = 0, Df2 = 0;
  std::vector<double> X, P;
};

double LogUniform(double Lo, double Hi, double U) {
  return std::exp(std::log(Lo) + U * (std::log(Hi) - std::log(Lo)));
}

// The first N arguments of a case: the same seed gives the same sequence, so a shorter run is
// a prefix of the timed one.
template <class Dist>
TCase MakeCase(TSet Set, int Df1, int Df2, int N) {
  NMX_platform::SetRandSeed(20240801u + 1000003u * static_cast<std::uint64_t>(Set) +
                            7919u * static_cast<std::uint64_t>(Df1) +
                            static_cast<std::uint64_t>(Df2) + 131u * Dist::kDfs);
  const auto D = Dist::template Boost<Promoting>(Df1, Df2);
  TCase C;
  C.Df1 = Df1;
  C.Df2 = Df2;
  C.X.reserve(static_cast<std::size_t>(N));
  C.P.reserve(static_cast<std::size_t>(N));
  for (int I = 0; I < N; ++I) {
    const bool Upper = NMX_platform::Random() < 0.5;
    const double U = 1.0 - NMX_platform::Random();  // in (0, 1]
    const double V = NMX_platform::Random();
    double Tail;
    if (Set == sBody) {
      Tail = V < 0.5 ? 0.5 * U : LogUniform(1e-12, 0.5, U);
    } else {
      Tail = Upper ? LogUniform(1e-16, 1e-12, U) : LogUniform(1e-300, 1e-12, U);
    }
    C.P.push_back(Upper ? 1.0 - Tail : Tail);
    C.X.push_back(Upper ? bm::quantile(bm::complement(D, Tail)) : bm::quantile(D, Tail));
  }
  return C;
}

// The case of a benchmark's arguments: the set, then the degrees of freedom.
template <class Dist>
const TCase& CaseOf(const benchmark::State& State) {
  static std::map<std::tuple<int, int, int>, TCase> Cases;
  const auto Set = static_cast<TSet>(State.range(0));
  const int Df1 = Dist::kDfs >= 1 ? static_cast<int>(State.range(1)) : 0;
  const int Df2 = Dist::kDfs >= 2 ? static_cast<int>(State.range(2)) : 0;
  TCase& C = Cases[{Set, Df1, Df2}];
  if (C.X.empty()) C = MakeCase<Dist>(Set, Df1, Df2, kCalls);
  return C;
}

template <class F>
void TimeCalls(benchmark::State& State, const std::vector<double>& Args, F Fn) {
  for (auto _ : State) {
    for (const double A : Args) benchmark::DoNotOptimize(Fn(A));
  }
  State.SetItemsProcessed(State.iterations() * static_cast<std::int64_t>(Args.size()));
}

template <class Dist>
void BM_Cdf_Nmx(benchmark::State& State) {
  const TCase& C = CaseOf<Dist>(State);
  TimeCalls(State, C.X, [&C](double x) { return Dist::Cdf(x, C.Df1, C.Df2); });
}

template <class Dist, class Policy>
void BM_Cdf_Boost(benchmark::State& State) {
  const TCase& C = CaseOf<Dist>(State);
  const auto D = Dist::template Boost<Policy>(C.Df1, C.Df2);
  TimeCalls(State, C.X, [&D](double x) { return bm::cdf(D, x); });
}

template <class Dist>
void BM_Quantile_Nmx(benchmark::State& State) {
  const TCase& C = CaseOf<Dist>(State);
  TimeCalls(State, C.P, [&C](double p) { return Dist::Quantile(p, C.Df1, C.Df2); });
}

template <class Dist, class Policy>
void BM_Quantile_Boost(benchmark::State& State) {
  const TCase& C = CaseOf<Dist>(State);
  const auto D = Dist::template Boost<Policy>(C.Df1, C.Df2);
  TimeCalls(State, C.P, [&D](double p) { return bm::quantile(D, p); });
}

// The full-precision normal upper tail P(Z > x) and its inverse, on the same arguments.
void BM_NormalUpper_Nmx(benchmark::State& State) {
  TimeCalls(State, CaseOf<TNormal>(State).X,
            [](double x) { return NMX_statis::detail::NormalUpper(x); });
}

template <class Policy>
void BM_NormalUpper_Boost(benchmark::State& State) {
  const auto D = TNormal::Boost<Policy>(0, 0);
  TimeCalls(State, CaseOf<TNormal>(State).X,
            [&D](double x) { return bm::cdf(bm::complement(D, x)); });
}

void BM_NormalUpperInv_Nmx(benchmark::State& State) {
  TimeCalls(State, CaseOf<TNormal>(State).P,
            [](double q) { return NMX_statis::detail::NormalUpperInv(q); });
}

template <class Policy>
void BM_NormalUpperInv_Boost(benchmark::State& State) {
  const auto D = TNormal::Boost<Policy>(0, 0);
  TimeCalls(State, CaseOf<TNormal>(State).P,
            [&D](double q) { return bm::quantile(bm::complement(D, q)); });
}

void NormalCases(benchmark::internal::Benchmark* B) {
  B->Arg(sBody)->Arg(sDeep)->Unit(benchmark::kMillisecond);
}

void OneDfCases(benchmark::internal::Benchmark* B) {
  for (const int Df : {3, 30, 1000}) B->Args({sBody, Df});
  B->Args({sDeep, 3})->Args({sDeep, 1000})->Args({sBody, 1000000});
  B->Unit(benchmark::kMillisecond);
}

void FCases(benchmark::internal::Benchmark* B) {
  B->Args({sBody, 3, 30})->Args({sBody, 30, 1000})->Args({sBody, 1000, 3});
  B->Args({sDeep, 3, 30})->Args({sDeep, 1000, 3})->Args({sBody, 1000000, 1000000});
  B->Unit(benchmark::kMillisecond);
}

// The double-only peer on one body case of each distribution.
void NormalBody(benchmark::internal::Benchmark* B) {
  B->Arg(sBody)->Unit(benchmark::kMillisecond);
}
void OneDfBody(benchmark::internal::Benchmark* B) {
  B->Args({sBody, 30})->Unit(benchmark::kMillisecond);
}
void FBody(benchmark::internal::Benchmark* B) {
  B->Args({sBody, 30, 1000})->Unit(benchmark::kMillisecond);
}

BENCHMARK_TEMPLATE(BM_Cdf_Nmx, TNormal)->Apply(NormalCases);
BENCHMARK_TEMPLATE(BM_Cdf_Boost, TNormal, Promoting)->Apply(NormalCases);
BENCHMARK_TEMPLATE(BM_Cdf_Boost, TNormal, DoubleOnly)->Apply(NormalBody);
BENCHMARK_TEMPLATE(BM_Quantile_Nmx, TNormal)->Apply(NormalCases);
BENCHMARK_TEMPLATE(BM_Quantile_Boost, TNormal, Promoting)->Apply(NormalCases);
BENCHMARK_TEMPLATE(BM_Quantile_Boost, TNormal, DoubleOnly)->Apply(NormalBody);
BENCHMARK(BM_NormalUpper_Nmx)->Apply(NormalCases);
BENCHMARK_TEMPLATE(BM_NormalUpper_Boost, Promoting)->Apply(NormalCases);
BENCHMARK_TEMPLATE(BM_NormalUpper_Boost, DoubleOnly)->Apply(NormalBody);
BENCHMARK(BM_NormalUpperInv_Nmx)->Apply(NormalCases);
BENCHMARK_TEMPLATE(BM_NormalUpperInv_Boost, Promoting)->Apply(NormalCases);
BENCHMARK_TEMPLATE(BM_NormalUpperInv_Boost, DoubleOnly)->Apply(NormalBody);

BENCHMARK_TEMPLATE(BM_Cdf_Nmx, TStudent)->Apply(OneDfCases);
BENCHMARK_TEMPLATE(BM_Cdf_Boost, TStudent, Promoting)->Apply(OneDfCases);
BENCHMARK_TEMPLATE(BM_Cdf_Boost, TStudent, DoubleOnly)->Apply(OneDfBody);
BENCHMARK_TEMPLATE(BM_Quantile_Nmx, TStudent)->Apply(OneDfCases);
BENCHMARK_TEMPLATE(BM_Quantile_Boost, TStudent, Promoting)->Apply(OneDfCases);
BENCHMARK_TEMPLATE(BM_Quantile_Boost, TStudent, DoubleOnly)->Apply(OneDfBody);

BENCHMARK_TEMPLATE(BM_Cdf_Nmx, TChi2)->Apply(OneDfCases);
BENCHMARK_TEMPLATE(BM_Cdf_Boost, TChi2, Promoting)->Apply(OneDfCases);
BENCHMARK_TEMPLATE(BM_Cdf_Boost, TChi2, DoubleOnly)->Apply(OneDfBody);
BENCHMARK_TEMPLATE(BM_Quantile_Nmx, TChi2)->Apply(OneDfCases);
BENCHMARK_TEMPLATE(BM_Quantile_Boost, TChi2, Promoting)->Apply(OneDfCases);
BENCHMARK_TEMPLATE(BM_Quantile_Boost, TChi2, DoubleOnly)->Apply(OneDfBody);

BENCHMARK_TEMPLATE(BM_Cdf_Nmx, TFisher)->Apply(FCases);
BENCHMARK_TEMPLATE(BM_Cdf_Boost, TFisher, Promoting)->Apply(FCases);
BENCHMARK_TEMPLATE(BM_Cdf_Boost, TFisher, DoubleOnly)->Apply(FBody);
BENCHMARK_TEMPLATE(BM_Quantile_Nmx, TFisher)->Apply(FCases);
BENCHMARK_TEMPLATE(BM_Quantile_Boost, TFisher, Promoting)->Apply(FCases);
BENCHMARK_TEMPLATE(BM_Quantile_Boost, TFisher, DoubleOnly)->Apply(FBody);

// The largest relative difference |a - b|/|b| of two functions over Args, printed with the
// argument where it occurs.
template <class FA, class FB>
void PrintDifference(const char* What, const std::vector<double>& Args, FA A, FB B) {
  double Worst = 0.0, WorstArg = 0.0, WorstA = 0.0, WorstB = 0.0;
  for (const double Arg : Args) {
    const double a = A(Arg), b = B(Arg);
    double Rel = 0.0;
    if (a != b) {
      Rel = b != 0.0 ? std::fabs(a - b) / std::fabs(b) : std::numeric_limits<double>::infinity();
    }
    if (!(Rel <= Worst)) {
      Worst = Rel;
      WorstArg = Arg;
      WorstA = a;
      WorstB = b;
    }
  }
  std::printf("check %-46s max rel diff %8.2e at %.17g (%.17g vs %.17g)\n", What, Worst, WorstArg,
              WorstA, WorstB);
}

std::string CaseName(const char* Dist, TSet Set, int Df1, int Df2) {
  std::string S = Dist;
  S += Set == sBody ? " body" : " deep";
  if (Df1 > 0) {
    S += " df ";
    S += std::to_string(Df1);
  }
  if (Df2 > 0) {
    S += ',';
    S += std::to_string(Df2);
  }
  return S;
}

// nmx against Boost (and Boost in double against Boost's default) on a case's first
// arguments.
template <class Dist>
void CheckCase(TSet Set, int Df1, int Df2, bool DoubleOnlyToo) {
  const TCase C = MakeCase<Dist>(Set, Df1, Df2, kCheckCalls);
  const auto D = Dist::template Boost<Promoting>(Df1, Df2);
  const auto DD = Dist::template Boost<DoubleOnly>(Df1, Df2);
  const std::string Name = CaseName(Dist::kName, Set, Df1, Df2);
  auto Cdf = [&](double x) { return Dist::Cdf(x, Df1, Df2); };
  auto Quantile = [&](double p) { return Dist::Quantile(p, Df1, Df2); };
  auto BoostCdf = [&](double x) { return bm::cdf(D, x); };
  auto BoostQuantile = [&](double p) { return bm::quantile(D, p); };
  std::string What = Name;
  PrintDifference((What += " cdf").c_str(), C.X, Cdf, BoostCdf);
  What = Name;
  PrintDifference((What += " quantile").c_str(), C.P, Quantile, BoostQuantile);
  if (DoubleOnlyToo) {
    What = Name;
    PrintDifference((What += " cdf, Boost double/default").c_str(), C.X,
                    [&](double x) { return bm::cdf(DD, x); }, BoostCdf);
    What = Name;
    PrintDifference((What += " quantile, Boost double/default").c_str(), C.P,
                    [&](double p) { return bm::quantile(DD, p); }, BoostQuantile);
  }
  if constexpr (Dist::kDfs == 0) {
    What = Name;
    PrintDifference((What += " NormalUpper").c_str(), C.X,
                    [](double x) { return NMX_statis::detail::NormalUpper(x); },
                    [&](double x) { return bm::cdf(bm::complement(D, x)); });
    What = Name;
    PrintDifference((What += " NormalUpperInv").c_str(), C.P,
                    [](double q) { return NMX_statis::detail::NormalUpperInv(q); },
                    [&](double q) { return bm::quantile(bm::complement(D, q)); });
  }
}

void CheckAll() {
  std::printf("Relative differences nmx/Boost on the first %d arguments of each case:\n",
              kCheckCalls);
  CheckCase<TNormal>(sBody, 0, 0, true);
  CheckCase<TNormal>(sDeep, 0, 0, false);
  for (const int Df : {3, 30, 1000}) CheckCase<TStudent>(sBody, Df, 0, Df == 30);
  CheckCase<TStudent>(sDeep, 3, 0, false);
  CheckCase<TStudent>(sDeep, 1000, 0, false);
  CheckCase<TStudent>(sBody, 1000000, 0, false);
  for (const int Df : {3, 30, 1000}) CheckCase<TChi2>(sBody, Df, 0, Df == 30);
  CheckCase<TChi2>(sDeep, 3, 0, false);
  CheckCase<TChi2>(sDeep, 1000, 0, false);
  CheckCase<TChi2>(sBody, 1000000, 0, false);
  CheckCase<TFisher>(sBody, 3, 30, false);
  CheckCase<TFisher>(sBody, 30, 1000, true);
  CheckCase<TFisher>(sBody, 1000, 3, false);
  CheckCase<TFisher>(sDeep, 3, 30, false);
  CheckCase<TFisher>(sDeep, 1000, 3, false);
  CheckCase<TFisher>(sBody, 1000000, 1000000, false);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  CheckAll();
  // Three repetitions unless the command line says otherwise: an iteration is already 10^6
  // calls, and the usual seven would keep this program busy for some twenty minutes.
  static char Repetitions[] = "--benchmark_repetitions=3";
  std::vector<char*> Args(argv, argv + argc);
  Args.insert(Args.begin() + 1, Repetitions);
  return nmx_bench::RunWithRatios(
      static_cast<int>(Args.size()), Args.data(),
      {
          // The normal distribution: the classical pair, then the full-precision tails.
          {"nDistriIntegral/Boost cdf, body", "BM_Cdf_Nmx<TNormal>/0",
           "BM_Cdf_Boost<TNormal, Promoting>/0"},
          {"nDistriIntegral/Boost cdf, deep", "BM_Cdf_Nmx<TNormal>/1",
           "BM_Cdf_Boost<TNormal, Promoting>/1"},
          {"nDistriIntegral/Boost double cdf, body", "BM_Cdf_Nmx<TNormal>/0",
           "BM_Cdf_Boost<TNormal, DoubleOnly>/0"},
          {"nDistriQuantile/Boost quantile, body", "BM_Quantile_Nmx<TNormal>/0",
           "BM_Quantile_Boost<TNormal, Promoting>/0"},
          {"nDistriQuantile/Boost quantile, deep", "BM_Quantile_Nmx<TNormal>/1",
           "BM_Quantile_Boost<TNormal, Promoting>/1"},
          {"nDistriQuantile/Boost double quantile, body", "BM_Quantile_Nmx<TNormal>/0",
           "BM_Quantile_Boost<TNormal, DoubleOnly>/0"},
          {"NormalUpper/Boost cdf(complement), body", "BM_NormalUpper_Nmx/0",
           "BM_NormalUpper_Boost<Promoting>/0"},
          {"NormalUpper/Boost cdf(complement), deep", "BM_NormalUpper_Nmx/1",
           "BM_NormalUpper_Boost<Promoting>/1"},
          {"NormalUpper/Boost double cdf(complement), body", "BM_NormalUpper_Nmx/0",
           "BM_NormalUpper_Boost<DoubleOnly>/0"},
          {"NormalUpperInv/Boost quantile(complement), body", "BM_NormalUpperInv_Nmx/0",
           "BM_NormalUpperInv_Boost<Promoting>/0"},
          {"NormalUpperInv/Boost quantile(complement), deep", "BM_NormalUpperInv_Nmx/1",
           "BM_NormalUpperInv_Boost<Promoting>/1"},
          {"NormalUpperInv/Boost double quantile(complement), body", "BM_NormalUpperInv_Nmx/0",
           "BM_NormalUpperInv_Boost<DoubleOnly>/0"},
          // Student's t.
          {"tDistriIntegral/Boost cdf, body df 3", "BM_Cdf_Nmx<TStudent>/0/3",
           "BM_Cdf_Boost<TStudent, Promoting>/0/3"},
          {"tDistriIntegral/Boost cdf, body df 30", "BM_Cdf_Nmx<TStudent>/0/30",
           "BM_Cdf_Boost<TStudent, Promoting>/0/30"},
          {"tDistriIntegral/Boost cdf, body df 1000", "BM_Cdf_Nmx<TStudent>/0/1000",
           "BM_Cdf_Boost<TStudent, Promoting>/0/1000"},
          {"tDistriIntegral/Boost cdf, deep df 3", "BM_Cdf_Nmx<TStudent>/1/3",
           "BM_Cdf_Boost<TStudent, Promoting>/1/3"},
          {"tDistriIntegral/Boost cdf, deep df 1000", "BM_Cdf_Nmx<TStudent>/1/1000",
           "BM_Cdf_Boost<TStudent, Promoting>/1/1000"},
          {"tDistriIntegral/Boost cdf, body df 10^6", "BM_Cdf_Nmx<TStudent>/0/1000000",
           "BM_Cdf_Boost<TStudent, Promoting>/0/1000000"},
          {"tDistriIntegral/Boost double cdf, body df 30", "BM_Cdf_Nmx<TStudent>/0/30",
           "BM_Cdf_Boost<TStudent, DoubleOnly>/0/30"},
          {"tDistriQuantile/Boost quantile, body df 3", "BM_Quantile_Nmx<TStudent>/0/3",
           "BM_Quantile_Boost<TStudent, Promoting>/0/3"},
          {"tDistriQuantile/Boost quantile, body df 30", "BM_Quantile_Nmx<TStudent>/0/30",
           "BM_Quantile_Boost<TStudent, Promoting>/0/30"},
          {"tDistriQuantile/Boost quantile, body df 1000", "BM_Quantile_Nmx<TStudent>/0/1000",
           "BM_Quantile_Boost<TStudent, Promoting>/0/1000"},
          {"tDistriQuantile/Boost quantile, deep df 3", "BM_Quantile_Nmx<TStudent>/1/3",
           "BM_Quantile_Boost<TStudent, Promoting>/1/3"},
          {"tDistriQuantile/Boost quantile, deep df 1000", "BM_Quantile_Nmx<TStudent>/1/1000",
           "BM_Quantile_Boost<TStudent, Promoting>/1/1000"},
          {"tDistriQuantile/Boost quantile, body df 10^6", "BM_Quantile_Nmx<TStudent>/0/1000000",
           "BM_Quantile_Boost<TStudent, Promoting>/0/1000000"},
          {"tDistriQuantile/Boost double quantile, body df 30", "BM_Quantile_Nmx<TStudent>/0/30",
           "BM_Quantile_Boost<TStudent, DoubleOnly>/0/30"},
          // Chi-square.
          {"chi2DistriIntegral/Boost cdf, body df 3", "BM_Cdf_Nmx<TChi2>/0/3",
           "BM_Cdf_Boost<TChi2, Promoting>/0/3"},
          {"chi2DistriIntegral/Boost cdf, body df 30", "BM_Cdf_Nmx<TChi2>/0/30",
           "BM_Cdf_Boost<TChi2, Promoting>/0/30"},
          {"chi2DistriIntegral/Boost cdf, body df 1000", "BM_Cdf_Nmx<TChi2>/0/1000",
           "BM_Cdf_Boost<TChi2, Promoting>/0/1000"},
          {"chi2DistriIntegral/Boost cdf, deep df 3", "BM_Cdf_Nmx<TChi2>/1/3",
           "BM_Cdf_Boost<TChi2, Promoting>/1/3"},
          {"chi2DistriIntegral/Boost cdf, deep df 1000", "BM_Cdf_Nmx<TChi2>/1/1000",
           "BM_Cdf_Boost<TChi2, Promoting>/1/1000"},
          {"chi2DistriIntegral/Boost cdf, body df 10^6", "BM_Cdf_Nmx<TChi2>/0/1000000",
           "BM_Cdf_Boost<TChi2, Promoting>/0/1000000"},
          {"chi2DistriIntegral/Boost double cdf, body df 30", "BM_Cdf_Nmx<TChi2>/0/30",
           "BM_Cdf_Boost<TChi2, DoubleOnly>/0/30"},
          {"chi2DistriQuantile/Boost quantile, body df 3", "BM_Quantile_Nmx<TChi2>/0/3",
           "BM_Quantile_Boost<TChi2, Promoting>/0/3"},
          {"chi2DistriQuantile/Boost quantile, body df 30", "BM_Quantile_Nmx<TChi2>/0/30",
           "BM_Quantile_Boost<TChi2, Promoting>/0/30"},
          {"chi2DistriQuantile/Boost quantile, body df 1000", "BM_Quantile_Nmx<TChi2>/0/1000",
           "BM_Quantile_Boost<TChi2, Promoting>/0/1000"},
          {"chi2DistriQuantile/Boost quantile, deep df 3", "BM_Quantile_Nmx<TChi2>/1/3",
           "BM_Quantile_Boost<TChi2, Promoting>/1/3"},
          {"chi2DistriQuantile/Boost quantile, deep df 1000", "BM_Quantile_Nmx<TChi2>/1/1000",
           "BM_Quantile_Boost<TChi2, Promoting>/1/1000"},
          {"chi2DistriQuantile/Boost quantile, body df 10^6", "BM_Quantile_Nmx<TChi2>/0/1000000",
           "BM_Quantile_Boost<TChi2, Promoting>/0/1000000"},
          {"chi2DistriQuantile/Boost double quantile, body df 30", "BM_Quantile_Nmx<TChi2>/0/30",
           "BM_Quantile_Boost<TChi2, DoubleOnly>/0/30"},
          // F.
          {"FDistriIntegral/Boost cdf, body df 3,30", "BM_Cdf_Nmx<TFisher>/0/3/30",
           "BM_Cdf_Boost<TFisher, Promoting>/0/3/30"},
          {"FDistriIntegral/Boost cdf, body df 30,1000", "BM_Cdf_Nmx<TFisher>/0/30/1000",
           "BM_Cdf_Boost<TFisher, Promoting>/0/30/1000"},
          {"FDistriIntegral/Boost cdf, body df 1000,3", "BM_Cdf_Nmx<TFisher>/0/1000/3",
           "BM_Cdf_Boost<TFisher, Promoting>/0/1000/3"},
          {"FDistriIntegral/Boost cdf, deep df 3,30", "BM_Cdf_Nmx<TFisher>/1/3/30",
           "BM_Cdf_Boost<TFisher, Promoting>/1/3/30"},
          {"FDistriIntegral/Boost cdf, deep df 1000,3", "BM_Cdf_Nmx<TFisher>/1/1000/3",
           "BM_Cdf_Boost<TFisher, Promoting>/1/1000/3"},
          {"FDistriIntegral/Boost cdf, body df 10^6,10^6", "BM_Cdf_Nmx<TFisher>/0/1000000/1000000",
           "BM_Cdf_Boost<TFisher, Promoting>/0/1000000/1000000"},
          {"FDistriIntegral/Boost double cdf, body df 30,1000", "BM_Cdf_Nmx<TFisher>/0/30/1000",
           "BM_Cdf_Boost<TFisher, DoubleOnly>/0/30/1000"},
          {"FDistriQuantile/Boost quantile, body df 3,30", "BM_Quantile_Nmx<TFisher>/0/3/30",
           "BM_Quantile_Boost<TFisher, Promoting>/0/3/30"},
          {"FDistriQuantile/Boost quantile, body df 30,1000", "BM_Quantile_Nmx<TFisher>/0/30/1000",
           "BM_Quantile_Boost<TFisher, Promoting>/0/30/1000"},
          {"FDistriQuantile/Boost quantile, body df 1000,3", "BM_Quantile_Nmx<TFisher>/0/1000/3",
           "BM_Quantile_Boost<TFisher, Promoting>/0/1000/3"},
          {"FDistriQuantile/Boost quantile, deep df 3,30", "BM_Quantile_Nmx<TFisher>/1/3/30",
           "BM_Quantile_Boost<TFisher, Promoting>/1/3/30"},
          {"FDistriQuantile/Boost quantile, deep df 1000,3", "BM_Quantile_Nmx<TFisher>/1/1000/3",
           "BM_Quantile_Boost<TFisher, Promoting>/1/1000/3"},
          {"FDistriQuantile/Boost quantile, body df 10^6,10^6",
           "BM_Quantile_Nmx<TFisher>/0/1000000/1000000",
           "BM_Quantile_Boost<TFisher, Promoting>/0/1000000/1000000"},
          {"FDistriQuantile/Boost double quantile, body df 30,1000",
           "BM_Quantile_Nmx<TFisher>/0/30/1000",
           "BM_Quantile_Boost<TFisher, DoubleOnly>/0/30/1000"},
      });
}
