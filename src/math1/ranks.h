// Ranks with averaged ties: the one ranking behind every rank test and CalcRanks.
#pragma once

#include <span>

namespace NMX_math1::detail {

// Ranks[i] := the rank of Values[i] in ascending order (1 for the smallest); each run of t >= 2
// equal values gets the mean of its ranks. Returns the tie sum Σ(t³ - t) over the runs. NaNs
// rank after every number, in their order of appearance, and are no ties of each other.
// Ranks must have the length of Values and may be the same storage.
double AverageRanks(std::span<const double> Values, std::span<double> Ranks);

}  // namespace NMX_math1::detail
