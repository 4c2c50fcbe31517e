// Hierarchical agglomerative clustering with six linkage rules and a dendrogram layout.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "nmx/base/types.h"
#include "nmx/config.h"
#include "nmx/matrix/intmatrix.h"
#include "nmx/matrix/matrix.h"
#include "nmx/vector/vector.h"

namespace NMX_math2 {

/// The linkage rules of AgglomClustering.
enum TClusterMethod : std::uint8_t {
  cmSingleLink,
  cmCompleteLink,
  cmWard,
  cmAvgLink,
  cmFlexLink,
  cmUpgma
};

/// A display name per method, in the order of TClusterMethod.
inline constexpr std::array<std::string_view, 6> ClusterMethodID = {
    "single linkage",  "complete linkage",  "Ward's method",
    "average linkage", "flexible strategy", "unweighted pair group"};

/// Progress of AgglomClustering: the sender, ProcStat and the percentage of merges done.
using TAgglomFeedback = std::function<void(NMX_platform::TObject* Sender, double, double)>;

/// Clusters the n rows of DataMat bottom up: the distance matrix of DistMode (with
/// OnCalcDist lent to DataMat as its OnCalcDistance for dmUserDefined, and DataMat's own
/// handler restored afterwards), then n - 1 merges of the closest pair of clusters (the first
/// pair in row order on ties), each updating the distances by the Lance-Williams rule of
/// Method: single link min, complete link max, Ward, average link (mean of the two), flexible
/// ((d1 + d2)·F + d12·(1 - 2F), F = FlexParam clamped into [0.5, 1]) and UPGMA (weighted by the
/// cluster sizes). When every remaining distance is NaN or beyond the double range the first
/// two clusters left are merged.
/// Dendrogram row s (3 columns × n - 1 rows) holds the identifiers of the two clusters merged
/// and the new one, n + s (objects are 1..n); Distances element s the distance they were merged
/// at; XPos the horizontal position of every object (1..n, in the leaf order of the tree) and
/// of every merged cluster (the mean of its two parts). Each is resized where its shape
/// differs. Each merge counts in ProcStat and calls Feedback (when set) with Sender, ProcStat
/// and the percentage done. AbortMathProc is cleared at the start; when it is set during the
/// merges the result is -1 with XPos, Distances and Dendrogram all 0. Otherwise 0. Fewer than
/// two rows: 0, XPos holds the position 1 and nothing else changes.
NMX_API int AgglomClustering(NMX_platform::TObject* Sender, NMX_matrix::TMatrix& DataMat,
                             NMX_nmxbase::TDistMode DistMode, TClusterMethod Method,
                             double FlexParam, NMX_matrix::TIntMatrix& Dendrogram,
                             NMX_vector::TVector& XPos, NMX_vector::TVector& Distances,
                             const TAgglomFeedback& Feedback,
                             const NMX_matrix::TOnCalcDistanceEvent& OnCalcDist);

}  // namespace NMX_math2
