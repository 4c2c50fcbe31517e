// Lane-wise reductions over equally long rows of doubles: position j of the result reduces
// position j of every row. They turn a stack of images into one image (the mean, the
// deviation, the extremes of each pixel) while reading every row front to back, so a pixel
// costs what a plain loop over its values costs, not a cache miss per value.
#pragma once

#include <cstddef>
#include <span>

#include "nmx/config.h"

namespace NMX_math1::detail {

/// Sum[j] := Σ_k Rows[k][j] for j < W, added from 0 in the order of Rows: the bits of the plain
/// loop over the values of position j in that order.
NMX_API void LaneSums(std::span<const double* const> Rows, std::size_t W, double* Sum) noexcept;

/// Mean[j] := LaneSums / K and StdDev[j] := √(Σ_k (Rows[k][j] − Mean[j])² / K), the population
/// standard deviation over the K = Rows.size() rows, from deviations (the corrected two-pass
/// sums), never from raw power sums: an offset of the data costs no digits. A position whose
/// squared deviations would leave the double range (beyond 1e154 or below 1e-154), or whose
/// sum overflows, is taken again with the values and deviations scaled, so the deviation is
/// right wherever it is a double (1.5e308 and 1.7e308 give 1e307; their Mean stays the
/// overflowed sum / K). K = 1 gives 0; K = 0 leaves both untouched. NaN or infinite values
/// give NaN.
NMX_API void LaneMeanStdDev(std::span<const double* const> Rows, std::size_t W, double* Mean,
                            double* StdDev);

/// Out[j] := the largest of Start and Rows[k][j] over k (NaN values are passed over).
NMX_API void LaneMax(std::span<const double* const> Rows, std::size_t W, double Start,
                     double* Out) noexcept;
/// Out[j] := the smallest of Start and Rows[k][j] over k (NaN values are passed over).
NMX_API void LaneMin(std::span<const double* const> Rows, std::size_t W, double Start,
                     double* Out) noexcept;

}  // namespace NMX_math1::detail
