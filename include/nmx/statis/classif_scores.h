// Scores of a two-class classifier from the four counts of its confusion matrix, and the
// counts of one class pulled out of a multi-class confusion matrix.
//
// Counts are taken and returned as 64-bit integers, so that totals of large 32-bit counts
// (a confusion matrix of 10^9-sized cells) neither wrap nor turn negative.
#pragma once

#include <cstdint>

#include "nmx/base/types.h"
#include "nmx/config.h"

namespace NMX_matrix {
class TIntMatrix;
}

namespace NMX_statis {

/// (tp + tn)/(tp + fp + tn + fn); 0 when that sum is <= 0.
NMX_API double CFAccuracy(std::int64_t tp, std::int64_t fp, std::int64_t tn, std::int64_t fn);

/// Matthews' correlation (tp·tn - fp·fn)/√((tp + fp)(tp + fn)(fp + tn)(tn + fn)), the products
/// formed in floating point; 0 when the root is <= 0 (a row or column of the matrix empty).
NMX_API double CFMatthewsCorr(std::int64_t tp, std::int64_t fp, std::int64_t tn, std::int64_t fn);

/// Informedness (Youden's J) tp/(tp + fn) + tn/(fp + tn) - 1, a ratio whose denominator is
/// <= 0 counting as 0 (so four zero counts give -1).
NMX_API double CFInformedness(std::int64_t tp, std::int64_t fp, std::int64_t tn, std::int64_t fn);

/// The counts of class ClassIx (1-based) of the square confusion matrix ConfMat, cell [c, r]
/// holding the objects of true class r assigned to class c: tp the diagonal cell, fp the rest
/// of column ClassIx, fn the rest of row ClassIx, tn all other cells. Returns 0; -1 when the
/// matrix is not square, -2 (overriding) for ClassIx outside 1..NrOfColumns; the outputs are
/// left untouched on a negative result.
NMX_API int ExtractClassifPerformance(int ClassIx, const NMX_matrix::TIntMatrix& ConfMat,
                                      std::int64_t& tp, std::int64_t& fp, std::int64_t& tn,
                                      std::int64_t& fn);

/// The same for a square array addressed ConfMat[i][j] from 0, class ClassIx (0-based): tp is
/// ConfMat[ClassIx][ClassIx], fp the rest of ConfMat[ClassIx], fn the rest of the entries
/// [i][ClassIx], tn all others. Returns 0; -1 for a ragged or not square array, -2 (overriding)
/// for ClassIx outside 0..length - 1 (so always for an empty array); outputs untouched on a
/// negative result.
NMX_API int ExtractClassifPerformance(int ClassIx, const NMX_nmxbase::TInt2DArray& ConfMat,
                                      std::int64_t& tp, std::int64_t& fp, std::int64_t& tn,
                                      std::int64_t& fn);

}  // namespace NMX_statis
