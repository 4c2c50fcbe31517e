// The nearest-centre kernel: the same distances, bit for bit, as SquaredDistance one centre at
// a time, at every instruction-set level, over sizes around the register blocks.
#include "math1/nearest.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "nmx/math1/norms.h"
#include "nmx/platform/random.h"
#include "support/isa_levels.h"

namespace {

using Size = std::size_t;

// The plain assignment: the first centre with the smallest distance, 0 when none is below
// the largest double.
std::vector<std::int32_t> Plain(const std::vector<double>& X, Size p,
                                const std::vector<double>& Centres, Size K) {
  std::vector<std::int32_t> Out;
  for (Size i = 0; i * p < X.size(); ++i) {
    double Best = std::numeric_limits<double>::max();
    std::int32_t Which = 0;
    for (Size c = 0; c < K; ++c) {
      const double d = NMX_math1::SquaredDistance({X.data() + i * p, p}, {&Centres[c * p], p});
      if (d < Best) {
        Best = d;
        Which = static_cast<std::int32_t>(c + 1);
      }
    }
    Out.push_back(Which);
  }
  return Out;
}

TEST(NearestCentres, SameAsOneCentreAtATime) {
  NMX_platform::SetRandSeed(77);
  for (const Size p : {1u, 5u, 16u}) {
    for (const Size K : {1u, 3u, 4u, 8u, 15u, 16u, 17u, 37u}) {
      SCOPED_TRACE(testing::Message() << "p " << p << ", K " << K << ", seed 77");
      const Size n = 31;
      std::vector<double> X(n * p), Centres(K * p), ByVariable(K * p), Work(2 * K);
      // Values whose sums round, so a different summation order shows; the last centre
      // repeats the first, so ties occur (the first must win).
      for (double& v : X) v = 10 * NMX_platform::Random() - 5;
      for (double& v : Centres) v = 10 * NMX_platform::Random() - 5;
      for (Size j = 0; j < p; ++j) Centres[(K - 1) * p + j] = Centres[j];
      X[3 * p] = std::numeric_limits<double>::quiet_NaN();  // a point with no nearest centre
      for (Size c = 0; c < K; ++c)
        for (Size j = 0; j < p; ++j) ByVariable[j * K + c] = Centres[c * p + j];
      const auto Expected = Plain(X, p, Centres, K);
      EXPECT_EQ(Expected[3], 0);
      nmx_test::AtEachIsa([&] {
        std::vector<std::int32_t> Got(n);
        NMX_math1::detail::NearestCentres(X, p, ByVariable, K, Got, Work);
        EXPECT_EQ(Got, Expected);
      });
    }
  }
}

}  // namespace
