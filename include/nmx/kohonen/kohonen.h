// TKohonen: a self-organising feature map on a rectangular (open or cyclic) grid of cells, its
// training, its application to new objects and its XML files.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "nmx/base/types.h"
#include "nmx/config.h"
#include "nmx/platform/component.h"

namespace NMX_matrix {
class TMat3D;
class TMatrix;
}  // namespace NMX_matrix
namespace NMX_vector {
class TVector;
}

namespace NMX_kohonen {

namespace detail {
struct TMapImage;
}

/// The tags of a map's XML form (docs/FILE_FORMATS.md, "Kohonen map files"); the texts are in
/// KohonenXMLTagNames. xmlEndKohonen stands for the end of a map's content, xmlInvalid for
/// any other tag.
enum TKohonenXMLTag : std::uint8_t {
  xmlSizeX = 0,
  xmlSizeY = 1,
  xmlComment = 2,
  xmlNrInsens = 3,
  xmlMaxNeighb = 4,
  xmlMaxSteps = 5,
  xmlMaxAlpha = 6,
  xmlCurStep = 7,
  xmlCyclic = 8,
  xmlCell = 9,
  xmlMeanStdDev = 10,
  xmlEndKohonen = 11,
  xmlInvalid = 12
};

/// The tag names, indexed by TKohonenXMLTag.
inline constexpr std::array<std::string_view, 13> KohonenXMLTagNames = {
    "sizex",       "sizey",  "comment", "nrinsens",   "maxneighb", "maxsteps",  "maxalpha",
    "currentstep", "cyclic", "cell",    "meanstddev", "/kohonen",  "invalidtag"};

/// A self-organising feature map: SizeX × SizeY cells, each holding a weight vector of
/// NrOfInSens values, trained on the rows of TrainData (one object per row, one variable per
/// column).
///
/// Training (Trainit, ContinueTraining) presents every object once per step, finds the
/// nearest cell (the winner) and pulls the cells of a shrinking square neighbourhood of the
/// winner towards the object with a learning rate that decays over the steps. ApplyIt returns
/// the winning cell of a new object. The grid may be open or cyclic (a torus).
///
/// The weights live in the scale of TrainData: after StandardizeData the standardised one,
/// with MeanVec and StdDevVec holding what undoes it (GetWeight, ApplyIt); otherwise MeanVec
/// is all 0 and StdDevVec all 1.
///
/// Training runs on the caller's thread. Only AbortTraining may be called from another thread
/// while it runs; OnFeedback handlers run on the training thread between steps and may do
/// anything, resizing the map or the data included.
class NMX_API TKohonen : public NMX_platform::TComponent {
 public:
  /// A 1 × 1 map of one input, InitialNeighbors 2, NrOfTrnSteps 200, InitialAlpha 1, open
  /// grid, training data one row of one 0, MeanVec (0) and StdDevVec (1); then
  /// SetWeigtsToRandom.
  explicit TKohonen(NMX_platform::TComponent* AOwner = nullptr);
  ~TKohonen() override;

  std::string ClassName() const override { return "TKohonen"; }

  // --- properties -----------------------------------------------------------------------------

  const std::string& Comment() const noexcept { return FComment; }
  void SetComment(std::string_view Value) { FComment = Value; }
  /// Whether the grid wraps around in both directions.
  bool Cyclic() const noexcept { return FCyclic; }
  void SetCyclic(bool Value) noexcept { FCyclic = Value; }
  /// The learning rate of the first step (scaled by q² in later steps).
  double InitialAlpha() const noexcept { return FMaxAlpha; }
  void SetInitialAlpha(double Value) noexcept { FMaxAlpha = Value; }
  /// The neighbourhood radius of the first step.
  int InitialNeighbors() const noexcept { return FMaxNeighb; }
  void SetInitialNeighbors(int Value) noexcept { FMaxNeighb = Value; }
  /// The number of training steps; Trainit makes steps 1..NrOfTrnSteps - 1.
  int NrOfTrnSteps() const noexcept { return FMaxSteps; }
  void SetNrOfTrnSteps(int Value) noexcept { FMaxSteps = Value; }

  /// The length of the weight vectors and of the objects.
  int NrOfInSens() const noexcept { return FNrInSens; }
  /// a <= 0: nothing. Otherwise NrOfInSens := a; the weights become SizeX × SizeY × a zeros,
  /// the training data a columns of zeros (as many rows as it had: the data are discarded),
  /// MeanVec a zeros and StdDevVec a ones. Raises NMX_matrix::ENMXMatrixError or
  /// ENMXVectorError when the containers cannot be allocated; the map is then unchanged.
  void SetNumInsens(int a);
  /// The number of cells along x.
  int SizeX() const noexcept { return FSizeX; }
  /// a <= 0: nothing. Otherwise SizeX := a and the weights become a × SizeY × NrOfInSens
  /// zeros (also for a equal to SizeX). Raises NMX_matrix::ENMXMatrixError ("not enough
  /// memory on heap") for more than 2^31 weights or a failed allocation; the map is then
  /// unchanged.
  void SetSizeX(int a);
  /// The number of cells along y.
  int SizeY() const noexcept { return FSizeY; }
  /// The same as SetSizeX along y.
  void SetSizeY(int a);

  /// The training data, owned by the map: one object per row, variable e in column e. A
  /// caller may change it in place (resize it, fill it); training reads it within its
  /// current dimensions, a missing column reading 0. After a map was read from a file it holds
  /// one row of NrOfInSens zeros (the files carry no training data).
  NMX_matrix::TMatrix& TrainData() const noexcept { return *FDataMat; }
  /// Value nullptr: nothing. Otherwise the training data become a copy of Value's cells
  /// (Value stays the caller's; a self-copy is allowed), NrOfInSens its column count, the
  /// weights SizeX × SizeY × NrOfInSens zeros, MeanVec zeros and StdDevVec ones. Raises as
  /// SetNumInsens; the map is then unchanged.
  void SetDataMat(const NMX_matrix::TMatrix* Value);

  /// The weights in the scale of the training data: column x (1..SizeX), row y (1..SizeY),
  /// layer e (1..NrOfInSens). Read only: the map replaces the block when it changes size.
  const NMX_matrix::TMat3D& WeightMatrix() const noexcept { return *FKohMat; }
  /// The means that StandardizeData subtracted, per variable (0 where it left the column).
  const NMX_vector::TVector& MeanVec() const noexcept { return *FMeanVec; }
  /// The standard deviations StandardizeData divided by, per variable (1 where it left the
  /// column).
  const NMX_vector::TVector& StdDevVec() const noexcept { return *FStdDevVec; }

  /// Weight wi of cell (ix, iy) in the units of the data before standardisation:
  /// w · StdDevVec[wi] + MeanVec[wi]. 0 for indices outside the map.
  double GetWeight(int ix, int iy, int wi) const noexcept;
  /// The array property Weights[ix, iy, wi]: the same as GetWeight.
  double Weights(int ix, int iy, int wi) const noexcept { return GetWeight(ix, iy, wi); }

  /// The step the training is at: 0 for a new map, 1 at the start of Trainit, one more after
  /// each step made.
  int CurrentStep() const noexcept { return FCurStep; }
  /// The neighbourhood radius of the last step made (0 before any).
  int CurrentNeighbors() const noexcept { return FCurNeighb; }
  /// The learning rate of the last step made (0 before any).
  double CurrentAlpha() const noexcept { return FCurAlpha; }

  // --- training and application --------------------------------------------------------------

  /// Standardises every column of the training data in place (TMatrix::StandardizeColumns:
  /// mean and sample standard deviation; a column of one or two rows is only centred) and
  /// records in MeanVec and StdDevVec what undoes it. A column that StandardizeColumns leaves
  /// as it is (no spread, or NaN) records 0 and 1, so that ApplyIt and GetWeight treat it as
  /// the weights saw it. The vectors keep NrOfInSens elements whatever the data's width.
  void StandardizeData();

  /// Every weight := (u - 0.5) · 0.2, u from NMX_platform::Random(), drawn in the order
  /// x, then y, then e (so uniform in [-0.1, 0.1)).
  void SetWeigtsToRandom();

  /// CurrentStep := 1, SetWeigtsToRandom, ContinueTraining: steps 1..NrOfTrnSteps - 1 (the
  /// step with q = 0 would change nothing), one step when NrOfTrnSteps is 1.
  void Trainit();

  /// Clears the abort request and makes training steps from CurrentStep on, each:
  /// 1. q = (NrOfTrnSteps - CurrentStep) / NrOfTrnSteps, taken as 0 when negative (a step past
  ///    the last does not raise the rate again); radius = round(q² · (InitialNeighbors - 1) +
  ///    1) (ties to even), alpha = q² · InitialAlpha.
  /// 2. For every object r in row order: s(x, y) = Σₑ (w(x, y, e) - data(e, r))² over the
  ///    cells, x outer and y inner; the winner is the first cell of the smallest s (it keeps
  ///    the previous object's winner, (1, 1) at the start of the step, when no s is below
  ///    uc_MaxDouble); best = its s. The radius, on a cyclic grid reduced to SizeX div 2 - 1
  ///    (SizeY div 2 - 1) when it reaches SizeX div 2 (SizeY div 2) and raised to 0, spans the
  ///    cells winner ± radius, clamped into the grid when open, wrapped around when cyclic;
  ///    each moves w := w + (data - w) · h, h = alpha / (1 + √(s - best)): the rate falls off
  ///    with the distance in feature space relative to the winner, the winner taking alpha.
  /// 3. DoFeedback(round(CurrentStep · 100 / NrOfTrnSteps)).
  /// 4. CurrentStep grows by 1; another step follows unless the abort request is set or
  ///    CurrentStep >= NrOfTrnSteps.
  /// At least one step is made, also when CurrentStep has reached NrOfTrnSteps; none when
  /// NrOfTrnSteps < 1. The abort request is cleared at the end. Each step reads the map's and
  /// the data's dimensions afresh, so an OnFeedback handler may change either.
  void ContinueTraining();

  /// Asks the running training to stop after the step in progress. May be called from the
  /// OnFeedback handler or from another thread (the request is atomic). A request made before
  /// ContinueTraining starts is cleared by it.
  void AbortTraining() noexcept { FAbort.store(true, std::memory_order_relaxed); }

  /// Calls OnFeedback(this, PercentDone) when it is set.
  void DoFeedback(int PercentDone);

  /// The winning cell of InData (variable e at InData[e - 1], missing elements read 0):
  /// with z(e) = (InData[e] - MeanVec[e]) / StdDevVec[e] (without the division where
  /// StdDevVec[e] is 0), d = Σₑ (w(x, y, e) - z(e))² over the cells, x outer and y inner; the
  /// first cell with d below Distance (which starts at uc_MaxDouble) gives BestIx, BestIy
  /// and Distance, the squared Euclidean distance. When no cell qualifies (NaN input),
  /// BestIx and BestIy stay as they were and Distance is uc_MaxDouble.
  void ApplyIt(std::span<const double> InData, int& BestIx, int& BestIy, double& Distance) const;

  // --- XML files (docs/FILE_FORMATS.md, "Kohonen map files") ----------------------------------

  /// Creates FileName and writes the map into it with an XML declaration. False when the
  /// file cannot be created; a write failing afterwards raises NMX_platform::EInOutError.
  bool SaveAsXMLFile(const std::string& FileName, const std::string& DataID);
  /// Writes the map as one kohonen element tagged with DataID at the current position of F
  /// (which may hold other text, other maps included); with CreateHeader the XML declaration
  /// comes first. Numbers are the shortest text that reads back as the same double (NAN,
  /// INF, -INF for the others), the comment is escaped. F's state tells whether the writes
  /// succeeded.
  void WriteToOpenXMLFile(std::ostream& F, bool CreateHeader, const std::string& DataID) const;
  /// The same as WriteToOpenXMLFile.
  void WriteToXMLStream(std::ostream& OutStream, bool CreateHeader,
                        const std::string& DataID) const;

  /// Opens FileName and reads the first map in it whose id is DataID (the first map for an
  /// empty DataID). False, with the map unchanged, when the file cannot be read, holds no such
  /// map, or the map is malformed: truncated, of another version, holding an element outside
  /// the tag set or a repeated one, sizes below 1, fewer cells or variables than its sizes
  /// announce, unreadable numbers, a negative current step. On success every setting, the
  /// weights, MeanVec and StdDevVec are those written; TrainData becomes one row of
  /// NrOfInSens zeros.
  bool LoadFromXMLFile(const std::string& FileName, const std::string& DataID);
  /// The same from the current position of an open stream, which is left just past the map
  /// read (or at its end). Maps before it are passed over.
  bool ReadFromOpenXMLFile(std::istream& F, const std::string& DataID);
  /// The same as ReadFromOpenXMLFile.
  bool ReadFromXMLStream(std::istream& InStream, const std::string& DataID);

  // --- events -------------------------------------------------------------------------------

  /// Called after every training step with the percentage of NrOfTrnSteps reached.
  NMX_nmxbase::TOnPercentDoneEvent OnFeedback;

 private:
  // One training step over the current map and data (step 2 of ContinueTraining), on the
  // working copy FWork, written back into FKohMat at its end.
  void TrainingStep();
  // Commits a map read from a file (cannot fail halfway).
  void TakeLoaded(detail::TMapImage& L) noexcept;

  int FMaxNeighb = 2;
  std::string FComment;
  int FCurNeighb = 0;
  int FMaxSteps = 200;
  int FCurStep = 0;
  double FMaxAlpha = 1.0;
  double FCurAlpha = 0.0;
  std::unique_ptr<NMX_matrix::TMat3D> FKohMat;
  int FSizeX = 1;
  int FSizeY = 1;
  int FNrInSens = 1;
  std::unique_ptr<NMX_vector::TVector> FMeanVec;
  std::unique_ptr<NMX_vector::TVector> FStdDevVec;
  bool FCyclic = false;
  std::atomic<bool> FAbort{false};
  std::unique_ptr<NMX_matrix::TMatrix> FDataMat;
  // Training scratch, kept between steps so that a step allocates nothing: the weights
  // (layout of TMat3D), the distances of the cells to the current object, the object.
  std::vector<double> FWork;
  std::vector<double> FDist;
  std::vector<double> FObject;
};

}  // namespace NMX_kohonen
