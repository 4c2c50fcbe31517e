// TMemBasedLearner: a nearest-neighbour learner whose model is the training objects
// themselves, kept in a data table; and its model files.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "nmx/base/types.h"
#include "nmx/config.h"
#include "nmx/platform/component.h"

namespace NMX_datatable {
class TDataTable;
}
namespace NMX_matrix {
class TMatrix;
}

namespace NMX_membl {

/// The role of a variable (a column of the model data), stored as its column attribute.
enum TMBLVarType : std::uint8_t { mblVarIgnore = 0, mblVarIndep = 1, mblVarTarget = 2 };
/// The distance between objects over the independent variables. Mahalanobis is the
/// Euclidean distance (the variables are not decorrelated).
enum TMBLDistMode : std::uint8_t {
  mblDistEuclid = 0,
  mblDistManhattan = 1,
  mblDistMahalanobis = 2
};
/// The scaling of the independent variables before the distance.
enum TMBLScalingMode : std::uint8_t { mblUnscaled = 0, mblStandardized = 1 };
/// The local model that turns the nearest objects into an estimate.
enum TMBLLocalModel : std::uint8_t {
  mblLMAverage = 0,
  mblLMWgtGauss = 1,
  mblLMMajority = 2,
  mblLMRegress = 3
};
/// The tags of the XML model file.
enum TMBLxmlTags : std::uint8_t {
  xmlMBLId = 0,
  xmlComment = 1,
  xmlModelName = 2,
  xmlModelData = 3,
  xmlDistMode = 4,
  xmlSclMode = 5,
  xmlLocalModel = 6,
  xmlNumNNb = 7,
  xmlInvalid = 8
};

/// The names of the enumerations, indexed by their ordinals.
inline constexpr std::array<std::string_view, 3> MBLDistModeID = {"Euclidean", "Manhattan",
                                                                  "Mahalanobis"};
inline constexpr std::array<std::string_view, 2> MBLScalingModeID = {"Unscaled", "Standardized"};
inline constexpr std::array<std::string_view, 4> MBLLocalModelID = {"Average", "Weighted Average",
                                                                    "Majority Vote", "Regression"};

/// The capacity of the neighbour lists.
inline constexpr int MBLMaxNeighbours = 100;

/// Called at the end of ApplyModel: the Tag passed in, the 100 nearest object numbers
/// (ascending distance; 0 for unused entries) and their distances (uc_MaxDouble for unused
/// entries), and the result of ApplyModel.
using TOnMBLModelApplied = std::function<void(
    NMX_platform::TObject* Sender, int Tag, const NMX_nmxbase::TIntArray& NearNix,
    const NMX_nmxbase::TDoubleArray& NearNDist, int errnum)>;

/// A nearest-neighbour learner. The model is ModelData: one row per training object, one
/// column per variable, the column attribute giving the role (1 independent, 2 target,
/// anything else ignored). ApplyModel estimates the targets of a new object from its k
/// nearest objects by one of four local models.
class NMX_API TMemBasedLearner : public NMX_platform::TComponent {
 public:
  /// A 1 x 1 model data table of its own; ModelName "undefined", k = 3, Euclidean, unscaled,
  /// average.
  explicit TMemBasedLearner(NMX_platform::TComponent* AOwner = nullptr);
  ~TMemBasedLearner() override;

  std::string ClassName() const override { return "TMemBasedLearner"; }

  /// The training objects, owned by the learner. Its OnChange and OnPercentDone are the
  /// learner's for the learner's whole life: do not reassign them.
  NMX_datatable::TDataTable& ModelData() const noexcept { return *FModelData; }

  // --- settings -----------------------------------------------------------------------------

  const std::string& ModelName() const noexcept { return FModelName; }
  void SetModelName(std::string_view Value) { FModelName = Value; }
  const std::string& Comment() const noexcept { return FComment; }
  void SetComment(std::string_view Value) { FComment = Value; }
  TMBLDistMode DistMode() const noexcept { return FDistMode; }
  void SetDistMode(TMBLDistMode Value) noexcept { FDistMode = Value; }
  TMBLScalingMode ScalingMode() const noexcept { return FScalingMode; }
  void SetScalingMode(TMBLScalingMode Value) noexcept { FScalingMode = Value; }
  TMBLLocalModel LocalModel() const noexcept { return FLocModel; }
  void SetLocalModel(TMBLLocalModel Value) noexcept { FLocModel = Value; }

  /// k, the number of neighbours of the local models.
  int NumNearestNb() const noexcept { return FNumNearestNb; }
  /// Stores v reduced to the number of objects, then to 100, then raised to 1.
  void SetNumNearestNb(int v);

  /// The role of variable ix: the column attribute, mblVarIgnore outside 1..NrOfColumns.
  /// (An attribute other than 0, 1 and 2 reads as that number cast to the enumeration and
  /// counts as ignored everywhere.)
  TMBLVarType VarType(int ix) const noexcept;
  /// Sets the role of variable ix (through the column attribute); nothing outside the columns.
  void SetVarType(int ix, TMBLVarType Value);
  /// Every column attribute := VarType.
  void SetAllVars(TMBLVarType VarType);
  /// The number of columns with attribute 1 (independent) and 2 (target).
  int CountIndependentVars() const noexcept;
  int CountTargetVars() const noexcept;

  // --- the model ------------------------------------------------------------------------------

  /// Estimates the targets of one object. Sensor holds a value for every variable (only the
  /// independent ones are read); its target positions receive the estimates. ExcludeObj (an
  /// object number, or anything else for none) is left out of the neighbours.
  ///
  /// The distance to object i runs over the independent columns c in ascending order, between
  /// s = Sensor[c - 1] and m = Elem[c, i]: standardised, both become (x - mean)/sd with the
  /// column's mean and sample standard deviation (x - mean when that is 0, so a constant
  /// column compares unscaled); Euclidean and Mahalanobis (which is the Euclidean distance)
  /// take the root of the sum of (s - m)², Manhattan the sum of |s - m|. No independent
  /// column: every distance is 0. The 100 nearest objects are listed by ascending distance, of
  /// equal distances the higher number first; unused entries hold object 0 at uc_MaxDouble. An
  /// object at an infinite distance never enters the list.
  ///
  /// With n_1..n_k the first k = NumNearestNb objects, D_1..D_k their distances and v_j the
  /// target value of n_j, the local models give:
  /// - average: the mean of the v_j;
  /// - Gaussian: Σ w_j·v_j / Σ w_j with w_j = exp(-(D_j² - D_1²)/S²), S the sample standard
  ///   deviation of the finite distances of all candidates (0 for fewer than three). These are
  ///   the weights exp(-(D_j/S)²) up to a common factor, which keeps the estimate defined where
  ///   exp(-(D_j/S)²) would be 0 for every neighbour (D_1/S beyond about 27). S = 0: the mean
  ///   of the neighbours at distance D_1 (the limit of the weights);
  /// - majority: with σ the column's standard deviation, the v_j with the most v_l
  ///   (l = j included) closer than σ, of equal counts the nearest; σ = 0: the value of
  ///   object 1;
  /// - regression: the least-squares plane (NMX_math2::MultiLinReg) of the v_j over the
  ///   neighbours' independent values and a constant, evaluated at Sensor.
  ///
  /// Returns 0; -1 when the local regression was near singular for a target (or failed: the
  /// estimate is then the neighbours' mean); -2, Sensor all 0, when there are not more objects
  /// than NumNearestNb, when NumNearestNb lies outside 1..100 (a loaded model may carry such a
  /// value), when a distance is NaN (a NaN among the independent values of Sensor or of the
  /// data), or when fewer than k objects are at a finite distance (an infinite independent
  /// value in Sensor puts every object there); -3 when Sensor's length differs from the
  /// number of variables (Sensor all 0, no event). OnModelApplied fires for 0, -1 and -2,
  /// with the lists as built.
  int ApplyModel(NMX_nmxbase::TDoubleArray& Sensor, int ExcludeObj, int Tag);

  /// The 100 nearest objects of every object (itself included, normally first) and their
  /// distances, for kNNOfModelData, kNNDistOfModelData and CalcContingencyTable: the lists of
  /// ApplyModel for each object's own row (its raw values, not rounded) as Sensor, nothing
  /// excluded. Exact (the same lists as a pass over all objects), through a k-d tree when the
  /// scaled independent values are all finite.
  void CalcNNOfModelData();
  /// Object number of the k-th nearest neighbour of object obj at the last CalcNNOfModelData;
  /// -1 for k outside 1..100 (0 before the first call) or obj outside the objects then.
  int kNNOfModelData(int k, int obj) const noexcept;
  /// The matching distance; -1.0 where kNNOfModelData gives -1.
  double kNNDistOfModelData(int k, int obj) const noexcept;

  /// The contingency table of the categorical variable VarIx between each object and its
  /// NumNb nearest neighbours: entries 2..NumNb + 1 of the object's list (the first, normally
  /// the object itself, is passed over), after a CalcNNOfModelData. ContTab becomes
  /// (nc + 1) x (nc + 1) for the categories Lo..Hi (the rounded extremes of the column's
  /// number cells, nc = Hi - Lo + 1): ContTab[a][b] counts the pairs of an object of category
  /// Lo + a and a neighbour of category Lo + b (category v at index v - Lo, so any smallest
  /// category fits), the last column holds the row sums and the last row the column sums.
  /// Returns 0; -2 for a variable that is not nominal or ordinal (or not in the table); -3 for
  /// a span of categories below 2 or above 100 (also a column without number cells); else -4
  /// for a smallest category <= 0; -5 for NumNb outside 0..min(99, objects - 1). ContTab stays
  /// as it was on a negative result. Pairs whose category lies outside Lo..Hi (a cell that is
  /// no number), and empty list entries (objects at a NaN distance), are skipped.
  int CalcContingencyTable(int VarIx, int NumNb, NMX_nmxbase::TInt2DArray& ContTab);

  // --- model files (docs/FILE_FORMATS.md) -------------------------------------------------------

  /// Writes the XML model file FileName (overwritten if it exists). Raises
  /// NMX_platform::EInOutError when the file cannot be written.
  void StoreModelXML(const std::string& FileName, const std::string& DataID);
  /// Reads an XML model file: 0 when its model data were read, -1 otherwise (settings read
  /// before stay set). DataId receives the root's id. Raises NMX_platform::EInOutError when
  /// the file cannot be opened.
  int LoadModelXML(const std::string& FileName, std::string& DataId);
  /// Writes the binary model file FileName. Raises NMX_platform::EInOutError when the file cannot
  /// be written.
  void StoreModelBin(const std::string& FileName, const std::string& DataID);
  /// Reads a binary model file: 0; -1 when it is no learner file (nothing changed); -2 for a
  /// read error (what was read stays).
  int LoadModelBin(const std::string& FileName, std::string& DataId);

  // --- events -------------------------------------------------------------------------------

  TOnMBLModelApplied OnModelApplied;
  NMX_nmxbase::TOnPercentDoneEvent OnPercentDone;

 private:
  // Recomputes the column statistics (mean, variance, minimum, maximum per column).
  void DataTableChanged(NMX_platform::TObject* Sender);
  // Forwards the table's progress with the learner as Sender.
  void PercDone(NMX_platform::TObject* Sender, int Percent);
  // Routes ModelData's OnChange and OnPercentDone to the learner.
  void RouteModelData();
  // The column statistics, recomputed first when the data changed since they were last used.
  const NMX_matrix::TMatrix& Stats() const;
  // Sums[i - 1] := the distance between the value vector Sensor and object i for Manhattan,
  // its square for the Euclidean forms, for every object, computed column by column over the
  // independent variables (see ApplyModel).
  void CalcDistanceSums(const NMX_nmxbase::TDoubleArray& Sensor, std::vector<double>& Sums) const;

  std::string FModelName = "undefined";
  std::string FComment;
  // Column statistics of the model data: one column per variable; rows mean, variance,
  // minimum, maximum. Every change of the data marks them stale; Stats() brings them up to
  // date when they are next needed, so filling a table cell by cell costs no statistics.
  std::unique_ptr<NMX_matrix::TMatrix> FMeanVarRange;
  mutable bool FStatsStale = false;
  int FNumNearestNb = 3;
  TMBLLocalModel FLocModel = mblLMAverage;
  TMBLDistMode FDistMode = mblDistEuclid;
  TMBLScalingMode FScalingMode = mblUnscaled;
  // The neighbour lists of the last CalcNNOfModelData for FNNObjects objects, flat:
  // entry k (1..100) of object obj at (k - 1)·FNNObjects + obj - 1.
  std::vector<std::int32_t> FNNList;
  std::vector<double> FNNDist;
  int FNNObjects = 0;
  std::unique_ptr<NMX_datatable::TDataTable> FModelData;
  // ApplyModel's distance sums, kept between calls so that a call allocates nothing.
  std::vector<double> FDistBuf;
};

}  // namespace NMX_membl
