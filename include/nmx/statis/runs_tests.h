// The sign test and the runs tests of randomness.
#pragma once

#include "nmx/base/bitfld.h"
#include "nmx/base/types.h"
#include "nmx/config.h"
#include "nmx/vector/vector.h"

namespace NMX_statis {

/// The binomial probability C(n, k)·p^k·(1 - p)^(n - k) of exactly the observed number k of
/// true entries among the n of Signs, each true with probability p. This is the probability
/// of the observation itself, not a p-value (no tail is summed). Computed in the saddle-point
/// form of the binomial term, to full precision also where p^k alone would underflow (n =
/// 2200, k = 1100). -1 for fewer than 3 entries, -2 for p outside [0, 1] (or NaN), -3 where the
/// probability is 0 (p = 0 with a true entry, p = 1 with a false one, or below the smallest
/// double).
NMX_API double BinomSignTest(const NMX_nmxbase::TBoolArray& Signs, double p);

/// P(R <= Runs) for the number R of runs in a random arrangement of n1 elements of one kind
/// and n2 of the other, all C(n1 + n2, n1) arrangements equally likely. Exact: the counts of
/// arrangements are summed in 64-bit integers while C(n1 + n2, n1) fits them and divided once;
/// beyond that the terms are formed from full-precision log-gammas (relative error about
/// 1e-13 for a few hundred elements, growing with ln n!). With one kind absent there is one run: 1
/// for Runs >= 1, else 0. 0 for Runs < 2 otherwise, and for negative counts.
NMX_API double ExactRunsTest(int n1, int n2, int Runs);

/// The runs test of the sequence of bits 0..Bits.Size(): n1 true and n2 false bits in R runs.
/// For n1, n2 <= 25 Prob = ExactRunsTest(n1, n2, R), the probability of so few runs; beyond,
/// the normal approximation, Prob the tail of |z| on the side of the observed R (P(Z <= z) for
/// too few runs, P(Z >= z) for too many), computed directly. A sequence of one kind has
/// exactly one run whatever its length, and gets Prob = 1. Returns Prob < 0.05.
NMX_API bool RunsTest(const NMX_dstruct::TBitFld& Bits, double& Prob);
/// The same for the elements of Bits.
NMX_API bool RunsTest(const NMX_nmxbase::TBoolArray& Bits, double& Prob);

/// The runs test of the values above the median against those at or below it: the median is
/// Q2 of the vector's Quartiles (the (n + 1)p rule). Prob = -1 and false for a nullptr Data.
NMX_API bool RunsTestSerial(const NMX_vector::TVector* Data, double& Prob);
/// The same with the median PercentileOfArray(Data, 50, 0, n - 1) (no interpolation); false
/// with Prob = -1 for an empty Data.
NMX_API bool RunsTestSerial(const NMX_nmxbase::TDoubleArray& Data, double& Prob);

}  // namespace NMX_statis
