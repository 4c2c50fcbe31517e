// The nearest of K centres for each of n points: the assignment step of k-means.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace NMX_math1::detail {

/// For each of the n points of X (row after row, p values each) the number 1..K of the centre
/// with the smallest squared distance Σ(x - c)² (each sum in variable order, as
/// NMX_math1::SquaredDistance forms it), the first on ties, and 0 when no distance is below
/// the largest double (NaN or overflowing points). CentresByVariable holds the K centres
/// variable by variable: centre c's value of variable j at [j·K + c]. Work needs 2K doubles.
void NearestCentres(std::span<const double> X, std::size_t p,
                    std::span<const double> CentresByVariable, std::size_t K,
                    std::span<std::int32_t> Nearest, std::span<double> Work) noexcept;

}  // namespace NMX_math1::detail
