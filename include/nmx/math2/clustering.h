// k-means clustering, centres by merging nearest pairs, and nearest-neighbour searches and
// estimates over the rows (objects) of a matrix whose columns are the variables.
#pragma once

#include <cstdint>
#include <functional>

#include "nmx/config.h"
#include "nmx/matrix/matrix.h"
#include "nmx/vector/intvector.h"
#include "nmx/vector/vector.h"

namespace NMX_math2 {

/// How EstimateByKNN combines the targets of the neighbours.
enum TKnnWMode : std::uint8_t { kwmGauss, kwmAverage, kwmMedian, kwmLinear, kwmBiQuad };

/// A distance from a row (given by its 1-based number) to the point searched for.
using TCalcDistFunc = std::function<double(int Row)>;

/// k-means (Lloyd) clustering of the n rows of InData into NumClusters = K groups by squared
/// Euclidean distance. The two unnamed integers have no effect. Seeds: with RandSeed > 0 the
/// platform generator is seeded with it and the centres start as K rows drawn with
/// replacement, otherwise as rows 1..K. Each pass counts in ProcStat; objects go to the nearest
/// centre (the first on ties; an object whose distances are all NaN or beyond the double range
/// gets cluster 0 and takes part in no centre), then the centres become the means of their
/// members (all zeros without members). ClassAssign's values on entry only decide whether the
/// first pass changed something, and the first pass always recomputes the centres. The passes
/// stop when no assignment changes, after pass 1001, or when AbortMathProc is set (result 0,
/// clusters not renumbered). Finally the clusters are numbered by decreasing size (equal sizes
/// in the order the comb sort leaves them): Centers (p columns × K rows), ClassAssign (n
/// elements) and ClassSizes (K elements) are resized where they differ and filled.
/// Returns Σ of the squared distances of the objects to their centres. Raises ENMXMath2Error
/// with "kMeansClustering: number of clusters is greater than number of objects",
/// "kMeansClustering: number of clusters must be at least 1" (before anything changes), and
/// "kMeansClustering: max. number of iterations exceeded" when pass 1001 still changed assignments
/// (after the results were stored).
NMX_API double kMeansClustering(const NMX_matrix::TMatrix& InData, int, int, int NumClusters,
                                int RandSeed, NMX_matrix::TMatrix& Centers,
                                NMX_vector::TIntVector& ClassAssign,
                                NMX_vector::TIntVector& ClassSizes);
/// The same with RandSeed 0, the cluster sizes discarded.
NMX_API double kMeansClustering(const NMX_matrix::TMatrix& InData, int, int, int NumClusters,
                                NMX_matrix::TMatrix& Centers, NMX_vector::TIntVector& ClassAssign);

/// A progress scale for the k-means passes: max(20, round(0.18232·√(p·q) − 108 − 0.00092427·p −
/// 0.00017557·p·r + 0.38775·√(p·r))), the products formed in 32-bit integers (wrapping).
NMX_API int kMeansEstimatedSteps(int p, int q, int r);

/// Reduces rows LowRow..HighRow (clamped, ordered) of DataMat to NumCenters centres by merging
/// the nearest pair of rows into their weighted mean, again and again (each merge counts in
/// ProcStat); the closest pair is merged even when no pair lies nearer than squared distance
/// 1e10. Centers rows 1..NumCenters receive the centres over the columns Centers has (it is
/// not resized). MeanDist: the mean over the centres of the distance to the nearest other
/// centre, each searched from squared distance 1e10 down (so a single centre gives 1e5).
/// DataMat is not changed. NumCenters < 1 does nothing.
NMX_API void FindCenters(const NMX_matrix::TMatrix& DataMat, int LowRow, int HighRow,
                         int NumCenters, NMX_matrix::TMatrix& Centers, double& MeanDist);

/// The k nearest rows of LowRow..HighRow (clamped, ordered) to Point: k is cut to 100 and to
/// the rows of DataMat. The distance is CalcDist(row) when given, else the Euclidean distance
/// between Point and the row over columns 1..Point.NrOfElem(). KNNList rows 1..k receive the
/// row number (column 1) and the distance (column 2), nearest first (at equal distances the
/// later row first, as the sorted insertion puts an equal value in front); KNNList is not resized,
/// so the caller gives it 2 columns and k rows.
NMX_API void FindNearestNeighbors(int k, const NMX_matrix::TMatrix& DataMat, int LowRow,
                                  int HighRow, const NMX_vector::TVector& Point,
                                  NMX_matrix::TMatrix& KNNList, const TCalcDistFunc& CalcDist);

/// For every row i of LowRow..HighRow (clamped into 1..n, ordered): MeanDist element i receives
/// the mean Euclidean distance to its k nearest rows of the range (k clamped into 1..50 and to
/// n). The row itself counts as its own nearest neighbour at distance 0. MeanDist is not
/// resized.
NMX_API void MeanDistanceKNN(const NMX_matrix::TMatrix& DataMat, int k, int LowRow, int HighRow,
                             NMX_vector::TVector& MeanDist);

/// Estimates the target at Point from its k nearest rows of DataMat (k clamped into
/// 1..min(n, 100)); Target holds one value per row. MeanDist receives the mean distance dm of
/// the neighbours (0 is taken as 0.001 in the weights). kwmGauss: weights exp(−(Param·d/dm)²),
/// taken relative to the nearest neighbour when all of them underflow; kwmAverage: the mean;
/// kwmMedian: the median; kwmLinear: weights 1 − d/dm/Param, the non-positive ones left out (0
/// when none is left); kwmBiQuad: a local quadratic model (1, x, x², cross products) fitted by
/// least squares and evaluated at Point (0 when the fit fails).
NMX_API void EstimateByKNN(const NMX_matrix::TMatrix& DataMat, const NMX_vector::TVector& Target,
                           int k, TKnnWMode mode, double Param, const NMX_vector::TVector& Point,
                           double& Estimate, double& MeanDist);

}  // namespace NMX_math2
