// Writing computed results into the module's vectors and matrices: values are computed in full
// first (so a result that is also an operand is never read half-written), then stored without
// per-element notifications, and OnChange fires once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "nmx/matrix/matrix.h"
#include "nmx/vector/intvector.h"
#include "nmx/vector/vector.h"

namespace NMX_math2::detail {

/// Writes Values into Vec, resized to fit, and fires OnChange once (beside the resize).
void StoreVector(NMX_vector::TVector& Vec, const std::vector<double>& Values);
void StoreVector(NMX_vector::TIntVector& Vec, const std::vector<std::int32_t>& Values);

/// Writes Values into elements First, First + 1, ... of Vec without resizing it (values for
/// elements outside the vector are dropped); fires OnChange once when Notify is set, never
/// otherwise.
void StoreRange(NMX_vector::TVector& Vec, std::span<const double> Values, long long First,
                bool Notify);

/// Writes Cells (Cols columns of Rows values, column-major) into M, resized to fit, and fires
/// OnChange once (beside the resize).
void StoreCells(NMX_matrix::TMatrix& M, const std::vector<double>& Cells, int Cols, int Rows);

/// Writes cells [c, r], c = 1..Cols, r = 1..Rows, of M from Cells (column-major, Ld values a
/// column) without resizing M (cells outside it are dropped); with AboveDiagonal only the
/// cells with c > r. Fires OnChange once.
void StoreBlock(NMX_matrix::TMatrix& M, std::span<const double> Cells, int Cols, int Rows,
                std::size_t Ld, bool AboveDiagonal);

}  // namespace NMX_math2::detail
