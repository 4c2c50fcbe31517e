// TKohonen: initial state and sizes, the training schedule and neighbourhoods, training bit for
// bit against the algorithm written out plainly, aborts (also from another thread), handlers
// that change the map, ApplyIt, standardisation, and the XML files (round trips, several maps
// in one file, corrupt and cut input).
#include "nmx/kohonen/kohonen.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "nmx/base/constants.h"
#include "nmx/matrix/mat3d.h"
#include "nmx/matrix/matrix.h"
#include "nmx/platform/random.h"
#include "nmx/vector/vector.h"
#include "support/temp_file.h"

namespace {

using NMX_kohonen::TKohonen;
using NMX_matrix::TMatrix;
using NMX_univconst::uc_MaxDouble;
using Size = std::size_t;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Copies the weights in the order Data() stores them; TReference lays its weights out in the same
// order so the two can be compared value by value.
std::vector<double> WeightsOf(const TKohonen& K) {
  const auto W = K.WeightMatrix().Data();
  return {W.begin(), W.end()};
}

// Bit for bit, every NaN counting as equal to every other (the files write NaN as NAN).
bool SameBits(const std::vector<double>& A, const std::vector<double>& B) {
  // Lists of different lengths never match, so a size change shows up as a mismatch.
  if (A.size() != B.size()) return false;
  for (Size i = 0; i < A.size(); ++i) {
    // Any NaN matches any NaN, whatever its sign or payload.
    if (std::isnan(A[i]) && std::isnan(B[i])) continue;
    // Other values are compared as bits, so -0 and +0 differ, and so do two NaN-free values that
    // merely compare equal.
    if (std::memcmp(&A[i], &B[i], sizeof(double)) != 0) return false;
  }
  return true;
}

std::vector<double> Elements(const NMX_vector::TVector& V) {
  const auto D = V.Data();
  return {D.begin(), D.end()};
}

// Everything observable of a map, to tell whether an operation left it alone.
struct TSnapshot {
  std::string Comment;
  int SizeX, SizeY, NIn, Neighb, Steps, Step;
  double Alpha;
  bool Cyclic;
  std::vector<double> Weights, Means, StdDevs;
  int DataCols, DataRows;
  // Takes only the sizes of the training data, not their values, so two maps with equal sizes but
  // different data still compare equal.
  explicit TSnapshot(const TKohonen& K)
      : Comment(K.Comment()),
        SizeX(K.SizeX()),
        SizeY(K.SizeY()),
        NIn(K.NrOfInSens()),
        Neighb(K.InitialNeighbors()),
        Steps(K.NrOfTrnSteps()),
        Step(K.CurrentStep()),
        Alpha(K.InitialAlpha()),
        Cyclic(K.Cyclic()),
        Weights(WeightsOf(K)),
        Means(Elements(K.MeanVec())),
        StdDevs(Elements(K.StdDevVec())),
        DataCols(K.TrainData().NrOfColumns()),
        DataRows(K.TrainData().NrOfRows()) {}
  // Alpha goes through SameBits as well, so a NaN alpha equals itself and -0 differs from 0.
  bool operator==(const TSnapshot& O) const {
    return Comment == O.Comment && SizeX == O.SizeX && SizeY == O.SizeY && NIn == O.NIn &&
           Neighb == O.Neighb && Steps == O.Steps && Step == O.Step &&
           SameBits({Alpha}, {O.Alpha}) && Cyclic == O.Cyclic && SameBits(Weights, O.Weights) &&
           SameBits(Means, O.Means) && SameBits(StdDevs, O.StdDevs) && DataCols == O.DataCols &&
           DataRows == O.DataRows;
  }
};

// Rows × Cols uniform values in [Lo, Hi) from a fixed seed (not the platform generator, whose
// draws the weights take).
void FillUniform(TMatrix& M, int Cols, int Rows, std::uint64_t Seed, double Lo = 0.0,
                 double Hi = 1.0) {
  // Uses its own generator, so the platform sequence that seeds the map's weights is not consumed.
  // Columns are variables and rows are objects, both counted from 1.
  std::mt19937_64 Gen(Seed);
  std::uniform_real_distribution<double> U(Lo, Hi);
  M.Resize(Cols, Rows);
  for (int c = 1; c <= Cols; ++c)
    for (int r = 1; r <= Rows; ++r) M.SetVal(c, r, U(Gen));
}

// The text of a map: the settings as given, the cell weights listed x outer, y inner.
struct TMapText {
  // These defaults are the ones a new TKohonen reports, so a text built without changes describes
  // a default map.
  int SizeX = 1, SizeY = 1, NIn = 1, Neighb = 2, Steps = 200, Step = 0;
  // Alpha and Cyclic are kept as text, so that tests can write values that are not numbers or
  // flags, such as NAN or YES.
  std::string Alpha = "1", Cyclic = "FALSE", Comment;
  std::vector<std::string> Cells;   // the text of each cell's weights
  std::vector<std::string> MeanSd;  // the text of each variable's mean and sd
  std::string Text(const std::string& Id = "") const {
    std::string T = "<kohonen id=\"" + Id + "\" version=\"1\">\n<comment>" + Comment +
                    "</comment>\n<sizex>" + std::to_string(SizeX) + "</sizex>\n<sizey>" +
                    std::to_string(SizeY) + "</sizey>\n<nrinsens>" + std::to_string(NIn) +
                    "</nrinsens>\n<maxneighb>" + std::to_string(Neighb) +
                    "</maxneighb>\n<maxsteps>" + std::to_string(Steps) + "</maxsteps>\n<maxalpha>" +
                    Alpha + "</maxalpha>\n<currentstep>" + std::to_string(Step) +
                    "</currentstep>\n<cyclic>" + Cyclic + "</cyclic>\n";
    // Writes one mean/sd pair per input. A variable with no entry in MeanSd gets "0 1", the values
    // of a fresh map.
    for (Size e = 0; e < static_cast<Size>(NIn); ++e) {
      T += "<meanstddev var=\"" + std::to_string(e + 1) + "\">";
      T += e < MeanSd.size() ? MeanSd[e] : std::string("0 1");
      T += "</meanstddev>\n";
    }
    // k counts the cells in the order of the two loops, so cell (x, y) is Cells[(x - 1) * SizeY +
    // y - 1]; in a 3 x 2 map, cell (2, 1) is index 2. Missing cells get "0".
    Size k = 0;
    for (int x = 1; x <= SizeX; ++x)
      for (int y = 1; y <= SizeY; ++y, ++k)
        T += "<cell x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\">" +
             (k < Cells.size() ? Cells[k] : std::string("0")) + "</cell>\n";
    return T + "</kohonen>\n";
  }
};

// Reads from a string stream, so a test can hand over any text, including cut or corrupt text.
bool Read(TKohonen& K, const std::string& Text, const std::string& Id = "") {
  std::istringstream In(Text);
  return K.ReadFromXMLStream(In, Id);
}

// Writes K to a string with the flag set to true; files are compared against text made this way.
std::string Written(const TKohonen& K, const std::string& Id = "") {
  std::ostringstream Out;
  K.WriteToXMLStream(Out, true, Id);
  return Out.str();
}

// The training as the algorithm reads, written out plainly: nested loops over the cells through
// GetVal-like indexing, the distances of the neighbourhood computed again, every step's
// schedule from its formula.
class TReference {
 public:
  // All weights start at zero until Randomize draws them.
  TReference(int Nx, int Ny, int N) : FNx(Nx), FNy(Ny), FN(N), FW(static_cast<Size>(Nx * Ny * N)) {}
  // The layout is x outermost and input e innermost; with Ny = 3 and N = 2, W(2, 1, 1) is element
  // ((1 * 3) + 0) * 2 + 0 = 6.
  double& W(int x, int y, int e) {
    return FW[static_cast<Size>(((x - 1) * FNy + y - 1) * FN + e - 1)];
  }
  const std::vector<double>& Weights() const { return FW; }
  // The weights SetWeigtsToRandom draws after SetRandSeed(Seed).
  void Randomize(std::uint64_t Seed) {
    // Seeds the platform generator itself, then draws in x, y, e order. Each weight is (Random() -
    // 0.5) * 0.2, the draw that the default-state test bounds to [-0.1, 0.1).
    NMX_platform::SetRandSeed(Seed);
    for (int x = 1; x <= FNx; ++x)
      for (int y = 1; y <= FNy; ++y)
        for (int e = 1; e <= FN; ++e) W(x, y, e) = (NMX_platform::Random() - 0.5) * 0.2;
  }
  // Makes one step: a single pass over all objects, the rows of D, in order, each one moving the
  // weights before the next is matched.
  void Step(const TMatrix& D, int Radius, double Alpha, bool Cyclic) {
    // The winner is declared outside the row loop. If no cell beats uc_MaxDouble, as with NaN
    // distances, the winner of the previous row, or (1, 1), is updated.
    int bx = 1, by = 1;
    for (int r = 1; r <= D.NrOfRows(); ++r) {
      // Gives the squared distance of cell (x, y) to row r over all FN inputs, taken from the
      // weights as they stand at the moment of the call.
      const auto S = [&](int x, int y) {
        double s = 0;
        for (int e = 1; e <= FN; ++e)
          s += (W(x, y, e) - D.GetVal(e, r)) * (W(x, y, e) - D.GetVal(e, r));
        return s;
      };
      // The comparison is strict, so the first minimum in x-outer, y-inner order wins a tie.
      double Best = uc_MaxDouble;
      for (int x = 1; x <= FNx; ++x)
        for (int y = 1; y <= FNy; ++y)
          if (const double s = S(x, y); s < Best) {
            Best = s;
            bx = x;
            by = y;
          }
      // On a cyclic grid the radius is capped at half the side minus one and then raised to 0 if
      // negative. Side 4 with radius 3 gives 1, side 3 with radius 5 gives 0, and side 6 keeps a
      // radius of 2.
      int rx = Radius, ry = Radius;
      if (Cyclic) {
        if (rx >= FNx / 2) rx = FNx / 2 - 1;
        if (rx < 0) rx = 0;
        if (ry >= FNy / 2) ry = FNy / 2 - 1;
        if (ry < 0) ry = 0;
      }
      // On an open grid the box is clipped to the grid. A negative radius leaves LoX > HiX, so no
      // cell is updated, not even the winner.
      int LoX = bx - rx, HiX = bx + rx, LoY = by - ry, HiY = by + ry;
      if (!Cyclic) {
        LoX = std::max(LoX, 1);
        HiX = std::min(HiX, FNx);
        LoY = std::max(LoY, 1);
        HiY = std::min(HiY, FNy);
      }
      // Indices off the grid wrap by one side length. The cap above keeps the span (2r + 1) below
      // the side, so a single wrap suffices and no cell is visited twice.
      for (int i = LoX; i <= HiX; ++i) {
        const int x = i < 1 ? i + FNx : (i > FNx ? i - FNx : i);
        for (int j = LoY; j <= HiY; ++j) {
          const int y = j < 1 ? j + FNy : (j > FNy ? j - FNy : j);
          // The winner has S = Best and so takes the full Alpha. The rate falls with the square
          // root of the distance above the winner's, and Alpha * 1 / (...) is kept in this form so
          // the results match bit for bit.
          const double h = Alpha * 1 / (1 + std::sqrt(S(x, y) - Best));
          for (int e = 1; e <= FN; ++e) W(x, y, e) = W(x, y, e) + (D.GetVal(e, r) - W(x, y, e)) * h;
        }
      }
    }
  }
  // Trainit's steps 1..Steps - 1.
  void Train(const TMatrix& D, int Steps, int Neighb, double Alpha, bool Cyclic) {
    // Makes steps t = 1..Steps - 1 with q = (Steps - t) / Steps; nearbyint rounds ties to even.
    // With Steps = 200 and Neighb = 5, t = 1 gives q² = 0.990025, radius round(4.9601) = 5 and
    // alpha 0.990025 · Alpha.
    for (int t = 1; t < Steps; ++t) {
      const double q = static_cast<double>(Steps - t) / Steps;
      Step(D, static_cast<int>(std::nearbyint(q * q * (Neighb - 1) + 1)), q * q * Alpha, Cyclic);
    }
  }

 private:
  int FNx, FNy, FN;
  std::vector<double> FW;
};

// --- state and sizes ----------------------------------------------------------------------------

TEST(KohonenState, NewMapHasTheInitialValues) {
  TKohonen K;
  EXPECT_EQ(K.SizeX(), 1);
  EXPECT_EQ(K.SizeY(), 1);
  EXPECT_EQ(K.NrOfInSens(), 1);
  EXPECT_EQ(K.InitialNeighbors(), 2);
  EXPECT_EQ(K.NrOfTrnSteps(), 200);
  EXPECT_EQ(K.InitialAlpha(), 1.0);
  EXPECT_FALSE(K.Cyclic());
  EXPECT_EQ(K.CurrentStep(), 0);
  EXPECT_TRUE(K.Comment().empty());
  EXPECT_EQ(K.MeanVec().NrOfElem(), 1);
  EXPECT_EQ(K.MeanVec().GetVal(1), 0.0);
  EXPECT_EQ(K.StdDevVec().GetVal(1), 1.0);
  EXPECT_EQ(K.TrainData().NrOfColumns(), 1);
  EXPECT_EQ(K.TrainData().NrOfRows(), 1);
  // A new map has one cell with one input, so it holds a single weight, drawn in [-0.1, 0.1).
  const std::vector<double> W = WeightsOf(K);
  ASSERT_EQ(W.size(), 1u);
  EXPECT_GE(W[0], -0.1);
  EXPECT_LT(W[0], 0.1);
}

TEST(KohonenState, SettersKeepOrClearTheMap) {
  struct TCase {
    const char* What;
    void (*Change)(TKohonen&);
    bool Changes;  // the weights become zeros of the new sizes
    int SizeX, SizeY, NIn, DataCols, DataRows;
  };
  // It is static so that the captureless lambdas, which must convert to function pointers, can
  // refer to it.
  static TMatrix Data;
  FillUniform(Data, 3, 5, 1);
  // Values that are not positive and a null matrix leave the map untouched. Any accepted value,
  // even the size the map already has, zeroes the weights at the new sizes and resets the means to
  // 0 and the sds to 1.
  const TCase Cases[] = {
      {"SizeX := 0", [](TKohonen& K) { K.SetSizeX(0); }, false, 2, 3, 1, 1, 1},
      {"SizeX := -5", [](TKohonen& K) { K.SetSizeX(-5); }, false, 2, 3, 1, 1, 1},
      {"SizeX := 4", [](TKohonen& K) { K.SetSizeX(4); }, true, 4, 3, 1, 1, 1},
      {"SizeX := 2 (unchanged)", [](TKohonen& K) { K.SetSizeX(2); }, true, 2, 3, 1, 1, 1},
      {"SizeY := 0", [](TKohonen& K) { K.SetSizeY(0); }, false, 2, 3, 1, 1, 1},
      {"SizeY := 5", [](TKohonen& K) { K.SetSizeY(5); }, true, 2, 5, 1, 1, 1},
      {"NrOfInSens := 0", [](TKohonen& K) { K.SetNumInsens(0); }, false, 2, 3, 1, 1, 1},
      {"NrOfInSens := 3", [](TKohonen& K) { K.SetNumInsens(3); }, true, 2, 3, 3, 3, 1},
      {"TrainData := nil", [](TKohonen& K) { K.SetDataMat(nullptr); }, false, 2, 3, 1, 1, 1},
      {"TrainData := 3 x 5", [](TKohonen& K) { K.SetDataMat(&Data); }, true, 2, 3, 3, 3, 5},
  };
  // Each case starts from a 2 x 3 map with random weights, so that both keeping and clearing can
  // be seen.
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TKohonen K;
    K.SetSizeX(2);
    K.SetSizeY(3);
    K.SetWeigtsToRandom();
    const TSnapshot Before(K);
    C.Change(K);
    if (!C.Changes) {
      EXPECT_TRUE(TSnapshot(K) == Before);
      continue;
    }
    EXPECT_EQ(K.SizeX(), C.SizeX);
    EXPECT_EQ(K.SizeY(), C.SizeY);
    EXPECT_EQ(K.NrOfInSens(), C.NIn);
    EXPECT_EQ(K.WeightMatrix().NrOfColumns(), C.SizeX);
    EXPECT_EQ(K.WeightMatrix().NrOfRows(), C.SizeY);
    EXPECT_EQ(K.WeightMatrix().NrOfLayers(), C.NIn);
    // Compares against a value-initialised vector, which holds +0.0; a -0 weight would fail.
    EXPECT_TRUE(
        SameBits(WeightsOf(K), std::vector<double>(static_cast<Size>(C.SizeX * C.SizeY * C.NIn))));
    // After SetNumInsens(3), the training data are 3 columns by 1 row. Setting the 3 x 5 matrix
    // makes NIn 3 and keeps its 5 rows.
    EXPECT_EQ(K.TrainData().NrOfColumns(), C.DataCols);
    EXPECT_EQ(K.TrainData().NrOfRows(), C.DataRows);
    EXPECT_TRUE(
        SameBits(Elements(K.MeanVec()), std::vector<double>(static_cast<Size>(C.NIn), 0.0)));
    EXPECT_TRUE(
        SameBits(Elements(K.StdDevVec()), std::vector<double>(static_cast<Size>(C.NIn), 1.0)));
  }
}

TEST(KohonenState, TrainDataIsACopy) {
  TMatrix Data;
  FillUniform(Data, 2, 4, 2);
  int CallerChanges = 0;
  // Counts the change events of the caller's matrix; copying it into the map must not raise any of
  // them.
  Data.OnChange = [&](NMX_platform::TObject*) { ++CallerChanges; };
  TKohonen K;
  K.SetDataMat(&Data);
  EXPECT_EQ(CallerChanges, 0);
  EXPECT_TRUE(SameBits({K.TrainData().Data().begin(), K.TrainData().Data().end()},
                       {Data.Data().begin(), Data.Data().end()}));
  K.TrainData().SetVal(1, 1, 42.0);  // the copy is the map's: no handler of the caller fires
  EXPECT_EQ(CallerChanges, 0);
  EXPECT_NE(Data.GetVal(1, 1), 42.0);
  // The map's own data handed back to it.
  const std::vector<double> Own(K.TrainData().Data().begin(), K.TrainData().Data().end());
  // The map's own matrix, handed back to it, must come out with its values unchanged.
  K.SetDataMat(&K.TrainData());
  EXPECT_TRUE(SameBits({K.TrainData().Data().begin(), K.TrainData().Data().end()}, Own));
}

// --- training -----------------------------------------------------------------------------------

TEST(KohonenTraining, ScheduleOfRadiusRateAndFeedback) {
  TKohonen K;
  K.SetNrOfTrnSteps(200);
  K.SetInitialNeighbors(5);
  struct TSeen {
    int Step, Radius, Percent;
    double Alpha;
  };
  std::vector<TSeen> Seen;
  // Records the step, radius, percent and alpha as each step reports, and checks that the map
  // itself is the sender.
  K.OnFeedback = [&](NMX_platform::TObject* Sender, int Percent) {
    EXPECT_EQ(Sender, &K);
    Seen.push_back({K.CurrentStep(), K.CurrentNeighbors(), Percent, K.CurrentAlpha()});
  };
  K.Trainit();
  ASSERT_EQ(Seen.size(), 199u);  // steps 1..199: the step with q = 0 is not made
  EXPECT_EQ(K.CurrentStep(), 200);
  // q = (200 - step) / 200; radius round(q² · 4 + 1), alpha q², percent round(step / 2).
  const struct {
    int Step, Radius, Percent;
    double Alpha;
  } Expected[] = {{1, 5, 0, 0.990025},  // 0.5 rounds to even
                  {3, 5, 2, 0.970225},  // 1.5 rounds to even
                  {100, 2, 50, 0.25},
                  {150, 1, 75, 0.0625},
                  {199, 1, 100, 0.000025}};
  // Step 100 has q = 0.5, so q² · 4 + 1 = 2. Step 150 has q² = 0.0625, which gives 1.25 and rounds
  // to 1.
  for (const auto& E : Expected) {
    SCOPED_TRACE(E.Step);
    const TSeen& S = Seen[static_cast<Size>(E.Step - 1)];
    EXPECT_EQ(S.Step, E.Step);
    EXPECT_EQ(S.Radius, E.Radius);
    EXPECT_EQ(S.Percent, E.Percent);
    // q² is computed in floating point, so the test allows a few units in the last place.
    EXPECT_DOUBLE_EQ(S.Alpha, E.Alpha);
  }
}

TEST(KohonenTraining, NeighbourhoodOnOpenAndCyclicGrids) {
  // One step (q = 1: radius InitialNeighbors, alpha InitialAlpha) of one object 1.0 on a map
  // of zeros but the winner, 0.5: exactly the cells of the neighbourhood move.
  struct TCase {
    const char* What;
    int Nx, Ny, Radius, Wx, Wy;
    bool Cyclic;
    std::set<std::pair<int, int>> Moved;
  };
  const TCase Cases[] = {
      {"cyclic 4 x 4, radius 3 -> 1",
       4,
       4,
       3,
       1,
       1,
       true,
       {{4, 4}, {4, 1}, {4, 2}, {1, 4}, {1, 1}, {1, 2}, {2, 4}, {2, 1}, {2, 2}}},
      {"cyclic 5 x 5, radius 3 -> 1",
       5,
       5,
       3,
       1,
       1,
       true,
       {{5, 5}, {5, 1}, {5, 2}, {1, 5}, {1, 1}, {1, 2}, {2, 5}, {2, 1}, {2, 2}}},
      {"cyclic 6 x 4, radius 2 -> 2 and 1",
       6,
       4,
       2,
       6,
       1,
       true,
       {{4, 4},
        {4, 1},
        {4, 2},
        {5, 4},
        {5, 1},
        {5, 2},
        {6, 4},
        {6, 1},
        {6, 2},
        {1, 4},
        {1, 1},
        {1, 2},
        {2, 4},
        {2, 1},
        {2, 2}}},
      {"cyclic 3 x 3, radius 5 -> 0", 3, 3, 5, 2, 2, true, {{2, 2}}},
      {"open 5 x 5, radius 2 at (1, 1)",
       5,
       5,
       2,
       1,
       1,
       false,
       {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}, {3, 1}, {3, 2}, {3, 3}}},
      {"open 4 x 3, radius 1 at (4, 3)", 4, 3, 1, 4, 3, false, {{3, 2}, {3, 3}, {4, 2}, {4, 3}}},
      {"open, radius 0", 3, 3, 0, 2, 2, false, {{2, 2}}},
      {"open, radius -1: nothing", 3, 3, -1, 2, 2, false, {}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TMapText T;
    T.SizeX = C.Nx;
    T.SizeY = C.Ny;
    T.Neighb = C.Radius;
    // One step from step 0 gives q = 1, so the radius is Neighb and the alpha is 0.5. The feedback
    // reports 0 percent.
    T.Steps = 1;
    T.Step = 0;
    T.Alpha = "0.5";
    T.Cyclic = C.Cyclic ? "TRUE" : "FALSE";
    T.Cells.assign(static_cast<Size>(C.Nx * C.Ny), "0");
    // Uses the same index as TMapText.Text: the cell at (Wx, Wy).
    T.Cells[static_cast<Size>((C.Wx - 1) * C.Ny + C.Wy - 1)] = "0.5";
    TKohonen K;
    // A map that was read holds one row of zeros as its data; the next line sets the row's single
    // input to 1.
    ASSERT_TRUE(Read(K, T.Text()));
    K.TrainData().SetVal(1, 1, 1.0);  // in place: SetDataMat would clear the weights
    int Feedbacks = 0;
    K.OnFeedback = [&](NMX_platform::TObject*, int Percent) {
      ++Feedbacks;
      EXPECT_EQ(Percent, 0);
    };
    K.ContinueTraining();
    EXPECT_EQ(Feedbacks, 1);
    EXPECT_EQ(K.CurrentStep(), 1);
    EXPECT_EQ(K.CurrentAlpha(), 0.5);
    std::set<std::pair<int, int>> Moved;
    for (int x = 1; x <= C.Nx; ++x)
      for (int y = 1; y <= C.Ny; ++y) {
        // The winner, at 0.5, is nearest to 1.0. Every other cell in the box sits at distance 1
        // and still moves, by h = 0.5 / (1 + √0.75), so only cells outside the box keep their
        // weights.
        const double Was = x == C.Wx && y == C.Wy ? 0.5 : 0.0;
        if (K.GetWeight(x, y, 1) != Was) Moved.insert({x, y});
      }
    EXPECT_EQ(Moved, C.Moved);
    // The winner takes the full rate: 0.5 + (1 - 0.5) · 0.5.
    if (!C.Moved.empty()) {
      EXPECT_EQ(K.GetWeight(C.Wx, C.Wy, 1), 0.75);
    }
  }
}

TEST(KohonenTraining, MatchesThePlainAlgorithmBitForBit) {
  struct TCase {
    const char* What;
    int Nx, Ny, NIn, Rows, Steps, Neighb;
    double Alpha;
    bool Cyclic;
    int KeepRows, KeepCols;  // TrainData cut in place before training (0: as set)
  };
  const TCase Cases[] = {
      {"1 x 1", 1, 1, 2, 7, 5, 2, 1.0, false, 0, 0},
      {"3 x 5 open (cells not a multiple of 4)", 3, 5, 3, 40, 8, 3, 0.7, false, 0, 0},
      {"4 x 4 cyclic", 4, 4, 5, 30, 6, 4, 1.0, true, 0, 0},
      {"7 x 2 cyclic, one input", 7, 2, 1, 25, 9, 6, 0.9, true, 0, 0},
      {"5 x 3, data cut to 6 rows in place", 5, 3, 4, 20, 6, 2, 1.0, false, 6, 0},
      {"5 x 3, data cut to 2 of 4 columns in place", 5, 3, 4, 20, 6, 2, 1.0, false, 0, 2},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TMatrix Data;
    // Uses seed 99 in [-2, 3), so some values are negative. Seed 31 below is taken separately for
    // the weights.
    FillUniform(Data, C.NIn, C.Rows, 99, -2.0, 3.0);
    TKohonen K;
    K.SetSizeX(C.Nx);
    K.SetSizeY(C.Ny);
    K.SetDataMat(&Data);
    K.SetNrOfTrnSteps(C.Steps);
    K.SetInitialNeighbors(C.Neighb);
    K.SetInitialAlpha(C.Alpha);
    K.SetCyclic(C.Cyclic);
    // The cuts come after SetDataMat, which would clear the weights. The reference then trains on
    // exactly the cut matrix that K holds.
    if (C.KeepRows > 0) K.TrainData().Resize(C.NIn, C.KeepRows);
    if (C.KeepCols > 0) K.TrainData().Resize(C.KeepCols, K.TrainData().NrOfRows());
    TReference R(C.Nx, C.Ny, C.NIn);
    // Randomize seeds 31 itself; K is seeded again just before Trainit, which draws its weights in
    // the same order.
    R.Randomize(31);
    R.Train(K.TrainData(), C.Steps, C.Neighb, C.Alpha, C.Cyclic);
    NMX_platform::SetRandSeed(31);
    K.Trainit();
    EXPECT_TRUE(SameBits(WeightsOf(K), R.Weights()));
  }
}

// With one step, Trainit draws weights and then trains no further: the single feedback says 100,
// and the weights equal a fresh draw from the same seed.
TEST(KohonenTraining, OneStepMapChangesNothing) {
  TKohonen K;
  K.SetSizeX(3);
  K.SetSizeY(2);
  TMatrix Data;
  FillUniform(Data, 2, 10, 5);
  K.SetDataMat(&Data);
  K.SetNrOfTrnSteps(1);
  std::vector<int> Percents;
  K.OnFeedback = [&](NMX_platform::TObject*, int Percent) { Percents.push_back(Percent); };
  NMX_platform::SetRandSeed(8);
  K.Trainit();
  EXPECT_EQ(Percents, std::vector<int>{100});
  EXPECT_EQ(K.CurrentStep(), 2);
  EXPECT_EQ(K.CurrentAlpha(), 0.0);
  EXPECT_EQ(K.CurrentNeighbors(), 1);
  TKohonen Drawn;
  Drawn.SetSizeX(3);
  Drawn.SetSizeY(2);
  // SetDataMat had already made K's input count 2 from the data's columns; Drawn needs the same
  // count to draw the same number of values.
  Drawn.SetNumInsens(2);
  NMX_platform::SetRandSeed(8);
  Drawn.SetWeigtsToRandom();
  EXPECT_TRUE(SameBits(WeightsOf(K), WeightsOf(Drawn)));
}

TEST(KohonenTraining, StepCountsAtTheEdges) {
  // NrOfTrnSteps below 1: no step (there is nothing to divide by). A current step past the
  // last: one step with q taken as 0, which changes nothing (before, q² grew again).
  TMatrix Data;
  FillUniform(Data, 2, 6, 3);
  for (const int Steps : {0, -3}) {
    SCOPED_TRACE(Steps);
    TKohonen K;
    K.SetSizeX(2);
    K.SetDataMat(&Data);
    K.SetNrOfTrnSteps(Steps);
    int Feedbacks = 0;
    K.OnFeedback = [&](NMX_platform::TObject*, int) { ++Feedbacks; };
    // With a step count below 1, neither Trainit nor ContinueTraining gives feedback, and only the
    // current step changes, to 1.
    K.Trainit();
    const TSnapshot After(K);
    K.ContinueTraining();
    EXPECT_EQ(Feedbacks, 0);
    EXPECT_EQ(K.CurrentStep(), 1);
    EXPECT_TRUE(TSnapshot(K) == After);
  }
  TMapText T;
  T.SizeX = 3;
  T.Steps = 10;
  T.Step = 30;
  T.Neighb = 3;
  // The three cells of a 3 x 1 map with one input, all different, so any movement would show.
  T.Cells = {"0.25", "-0.5", "2"};
  TKohonen K;
  ASSERT_TRUE(Read(K, T.Text()));
  K.TrainData().SetVal(1, 1, 1.0);
  const std::vector<double> Before = WeightsOf(K);
  std::vector<int> Percents;
  K.OnFeedback = [&](NMX_platform::TObject*, int Percent) { Percents.push_back(Percent); };
  K.ContinueTraining();
  // Step 30 of 10 reports 300 percent and uses q = 0, so the radius is 1 and the alpha 0, and the
  // weights stay as they were.
  EXPECT_EQ(Percents, std::vector<int>{300});
  EXPECT_EQ(K.CurrentStep(), 31);
  EXPECT_EQ(K.CurrentAlpha(), 0.0);
  EXPECT_EQ(K.CurrentNeighbors(), 1);
  EXPECT_TRUE(SameBits(WeightsOf(K), Before));
}

TEST(KohonenTraining, AbortFromFeedbackAndResume) {
  TMatrix Data;
  FillUniform(Data, 3, 30, 4);
  const auto Setup = [&](TKohonen& K) {
    K.SetSizeX(4);
    K.SetSizeY(3);
    K.SetDataMat(&Data);
    K.SetNrOfTrnSteps(30);
    K.SetInitialNeighbors(3);
  };
  // The uninterrupted run, with the same seed, serves as reference for the resumed one.
  TKohonen Whole;
  Setup(Whole);
  NMX_platform::SetRandSeed(12);
  Whole.Trainit();

  TKohonen K;
  Setup(K);
  std::vector<int> Steps;
  K.OnFeedback = [&](NMX_platform::TObject*, int) {
    Steps.push_back(K.CurrentStep());
    // Asking for an abort during step 10's feedback still completes step 10: the current step ends
    // at 11, after 10 feedbacks.
    if (K.CurrentStep() == 10) K.AbortTraining();
  };
  NMX_platform::SetRandSeed(12);
  K.Trainit();
  EXPECT_EQ(K.CurrentStep(), 11);
  ASSERT_EQ(Steps.size(), 10u);
  EXPECT_EQ(Steps.back(), 10);
  Steps.clear();
  K.OnFeedback = [&](NMX_platform::TObject*, int) { Steps.push_back(K.CurrentStep()); };
  // Resuming must not draw the weights again. It runs steps 11..29, and the result matches the
  // uninterrupted run.
  K.ContinueTraining();
  ASSERT_FALSE(Steps.empty());
  EXPECT_EQ(Steps.front(), 11);
  EXPECT_EQ(Steps.back(), 29);
  EXPECT_EQ(K.CurrentStep(), 30);
  // Interrupted and resumed, the training is the uninterrupted one.
  EXPECT_TRUE(SameBits(WeightsOf(K), WeightsOf(Whole)));
}

TEST(KohonenTraining, HandlersMayChangeTheMapAndTheData) {
  TMatrix Data;
  FillUniform(Data, 3, 12, 6);
  struct TCase {
    const char* What;
    int AtStep;  // the change comes in this step's feedback
    void (*Change)(TKohonen&);
    int SizeX, NIn, LastStep;
  };
  // A size change takes effect on the next step. Setting the step count to 0 in step 4's feedback
  // ends the training after that step; every other case runs to step 9 of 10.
  const TCase Cases[] = {
      {"SizeX := 6", 2, [](TKohonen& K) { K.SetSizeX(6); }, 6, 3, 9},
      {"SizeX := 1", 3, [](TKohonen& K) { K.SetSizeX(1); }, 1, 3, 9},
      {"NrOfInSens := 5", 2, [](TKohonen& K) { K.SetNumInsens(5); }, 3, 5, 9},
      {"TrainData cut to 1 x 2", 1, [](TKohonen& K) { K.TrainData().Resize(1, 2); }, 3, 3, 9},
      {"TrainData grown to 7 x 40", 1, [](TKohonen& K) { K.TrainData().Resize(7, 40); }, 3, 3, 9},
      {"NrOfTrnSteps := 0", 4, [](TKohonen& K) { K.SetNrOfTrnSteps(0); }, 3, 3, 4},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TKohonen K;
    K.SetSizeX(3);
    K.SetSizeY(2);
    K.SetDataMat(&Data);
    K.SetNrOfTrnSteps(10);
    int Last = 0;
    K.OnFeedback = [&](NMX_platform::TObject*, int) {
      Last = K.CurrentStep();
      if (Last == C.AtStep) C.Change(K);
    };
    K.Trainit();
    EXPECT_EQ(Last, C.LastStep);
    EXPECT_EQ(K.SizeX(), C.SizeX);
    EXPECT_EQ(K.NrOfInSens(), C.NIn);
    // 2 is SizeY, which no case changes.
    EXPECT_EQ(WeightsOf(K).size(), static_cast<Size>(C.SizeX * 2 * C.NIn));
  }
}

// ThreadSanitizer runs this suite: the abort request crosses threads.
TEST(KohonenThreads, AbortFromAnotherThread) {
  TMatrix Data;
  FillUniform(Data, 2, 20, 7);
  {
    // A handshake: step 3's feedback waits until the other thread has asked for the abort.
    TKohonen K;
    K.SetSizeX(3);
    K.SetDataMat(&Data);
    K.SetNrOfTrnSteps(1000);
    // InStep3 says that step 3's feedback has started, and Asked says that the abort request has
    // been made.
    std::atomic<bool> InStep3{false}, Asked{false};
    K.OnFeedback = [&](NMX_platform::TObject*, int) {
      // Only step 3 waits; all other feedbacks return at once.
      if (K.CurrentStep() != 3) return;
      InStep3 = true;
      while (!Asked) std::this_thread::yield();
    };
    std::thread Other([&] {
      while (!InStep3) std::this_thread::yield();
      // The request comes before Asked is set, so it is in place when step 3's feedback returns.
      // The training then stops with the current step at 4.
      K.AbortTraining();
      Asked = true;
    });
    K.Trainit();
    Other.join();
    EXPECT_EQ(K.CurrentStep(), 4);
  }
  {
    // Free running: the request lands in whatever step is in progress.
    TKohonen K;
    K.SetDataMat(&Data);
    // With INT_MAX steps, only the abort can end the training, so a current step below INT_MAX
    // shows that the request was honoured.
    K.SetNrOfTrnSteps(std::numeric_limits<int>::max());
    std::atomic<bool> Started{false};
    K.OnFeedback = [&](NMX_platform::TObject*, int) { Started = true; };
    std::thread Other([&] {
      while (!Started) std::this_thread::yield();
      K.AbortTraining();
    });
    K.Trainit();
    Other.join();
    EXPECT_GE(K.CurrentStep(), 2);
    EXPECT_LT(K.CurrentStep(), std::numeric_limits<int>::max());
  }
}

// --- application and standardisation ----------------------------------------------------------

TEST(KohonenApply, SquaredDistanceToTheNearestCell) {
  TMatrix Data;
  FillUniform(Data, 3, 50, 9, 10.0, 20.0);
  TKohonen K;
  K.SetSizeX(4);
  K.SetSizeY(5);
  K.SetDataMat(&Data);
  // Standardises before training, so the weights live in the standardised scale; ApplyIt must
  // standardise its input to compare with them.
  K.StandardizeData();
  K.SetNrOfTrnSteps(20);
  NMX_platform::SetRandSeed(3);
  K.Trainit();
  const NMX_matrix::TMat3D& W = K.WeightMatrix();
  const std::vector<std::vector<double>> Inputs = {
      {15.0, 12.0, 18.0}, {10.0, 10.0, 10.0}, {25.0, 5.0, 19.5}, {13.0, 17.0}};
  for (const auto& In : Inputs) {
    SCOPED_TRACE(In.size() == 2 ? "short input" : "input");
    // Brute force in the standardised scale; a missing element reads 0.
    double Best = uc_MaxDouble;
    int Bx = 0, By = 0;
    for (int x = 1; x <= 4; ++x)
      for (int y = 1; y <= 5; ++y) {
        double d = 0;
        for (int e = 1; e <= 3; ++e) {
          const double v = static_cast<Size>(e) <= In.size() ? In[static_cast<Size>(e - 1)] : 0.0;
          // Standardises each input value with the map's recorded mean and sd, as ApplyIt must do.
          const double z = (v - K.MeanVec().GetVal(e)) / K.StdDevVec().GetVal(e);
          d += (W.GetVal(x, y, e) - z) * (W.GetVal(x, y, e) - z);
        }
        // The comparison is strict, so ties go to the first cell in x-outer order. The exact
        // checks below need ApplyIt to break ties the same way and to sum in the same order.
        if (d < Best) {
          Best = d;
          Bx = x;
          By = y;
        }
      }
    int Ix = -1, Iy = -1;
    double Dist = 0;
    K.ApplyIt(In, Ix, Iy, Dist);
    EXPECT_EQ(Ix, Bx);
    EXPECT_EQ(Iy, By);
    EXPECT_EQ(Dist, Best);
  }
  // Nothing qualifies for a NaN: the cell stays as it was.
  int Ix = 7, Iy = 8;
  double Dist = 0;
  // A NaN makes every distance NaN, and no comparison with NaN succeeds. The outputs keep 7 and 8,
  // and the distance stays at its start, uc_MaxDouble.
  K.ApplyIt(std::vector<double>{kNaN, 1.0, 1.0}, Ix, Iy, Dist);
  EXPECT_EQ(Ix, 7);
  EXPECT_EQ(Iy, 8);
  EXPECT_EQ(Dist, uc_MaxDouble);
}

TEST(KohonenApply, OneCellMapAlwaysAnswersItself) {
  TKohonen K;  // one random weight w
  // A fresh map has mean 0 and sd 1, so the input is used as it is and the only weight is the
  // answer for every x.
  const double w = K.WeightMatrix().GetVal(1, 1, 1);
  for (const double x : {0.0, -3.5, 1e6, -1e-300}) {
    SCOPED_TRACE(x);
    int Ix = 0, Iy = 0;
    double Dist = -1;
    K.ApplyIt(std::vector<double>{x}, Ix, Iy, Dist);
    EXPECT_EQ(Ix, 1);
    EXPECT_EQ(Iy, 1);
    EXPECT_EQ(Dist, (w - x) * (w - x));
  }
}

TEST(KohonenApply, StandardisedMapWorksInDataUnits) {
  // A 1 x 1 map on (1, 100), (2, 100), (3, 100): the second column has no spread and stays
  // as it is, so it must be recorded as 0 and 1 (StandardizeColumns reports 100 and 0, and
  // ApplyIt then put (3, 100) at a squared distance near 10^4).
  TMatrix Data;
  Data.Resize(2, 3);
  for (int r = 1; r <= 3; ++r) {
    Data.SetVal(1, r, r);
    Data.SetVal(2, r, 100.0);
  }
  TKohonen K;
  K.SetDataMat(&Data);
  K.StandardizeData();
  // Column 1 holds 1, 2, 3, with mean 2 and a sum of squares of 2 over n - 1 = 2, so its sd is 1.
  EXPECT_EQ(K.MeanVec().GetVal(1), 2.0);
  EXPECT_EQ(K.StdDevVec().GetVal(1), 1.0);
  EXPECT_EQ(K.MeanVec().GetVal(2), 0.0);
  EXPECT_EQ(K.StdDevVec().GetVal(2), 1.0);
  // The constant column is left at 100, so the map is trained on the raw value.
  EXPECT_EQ(K.TrainData().GetVal(2, 1), 100.0);
  K.SetNrOfTrnSteps(50);
  K.Trainit();
  int Ix = 0, Iy = 0;
  double Dist = 0;
  K.ApplyIt(std::vector<double>{3.0, 100.0}, Ix, Iy, Dist);
  // After standardising, the input is (1, 100) and the trained weight lies near it, so the squared
  // distance stays small.
  EXPECT_LT(Dist, 2.0);
  EXPECT_NEAR(K.GetWeight(1, 1, 2), 100.0, 1e-9);

  // A larger map on offset data: the weights read back in data units, 0 outside the map.
  TMatrix Wide;
  // The first two columns span [1e6, 1e6 + 1) and the third is constant; the standardised values
  // are therefore far from the raw ones.
  FillUniform(Wide, 3, 60, 10, 1e6, 1e6 + 1);
  for (int r = 1; r <= 60; ++r) Wide.SetVal(3, r, 7.0);  // no spread
  TKohonen M;
  M.SetSizeX(3);
  M.SetSizeY(3);
  M.SetDataMat(&Wide);
  M.StandardizeData();
  M.Trainit();
  for (int x = 1; x <= 3; ++x)
    for (int y = 1; y <= 3; ++y)
      for (int e = 1; e <= 3; ++e) {
        const double w = M.WeightMatrix().GetVal(x, y, e);
        // GetWeight must return exactly w · sd + mean, with the same operations in the same order.
        EXPECT_EQ(M.GetWeight(x, y, e), w * M.StdDevVec().GetVal(e) + M.MeanVec().GetVal(e));
      }
  // The tolerance of 0.5 accepts anything within the span of the data.
  EXPECT_NEAR(M.GetWeight(2, 2, 1), 1e6 + 0.5, 0.5);
  // The constant column keeps mean 0 and sd 1, so the weights trained towards 7 read back as they
  // are.
  EXPECT_NEAR(M.GetWeight(2, 2, 3), 7.0, 0.1);
  // Any index outside 1..3 reads 0, whether it is x, y or the input.
  for (const auto& [x, y, e] : {std::tuple{0, 1, 1}, {4, 1, 1}, {1, 4, 1}, {1, 1, 0}, {1, 1, 4}})
    EXPECT_EQ(M.GetWeight(x, y, e), 0.0);
  // Every training object, given in data units, lands where its standardised row lands.
  for (int r = 1; r <= 60; r += 7) {
    SCOPED_TRACE(r);
    double Best = uc_MaxDouble;
    int Bx = 0, By = 0;
    for (int x = 1; x <= 3; ++x)
      for (int y = 1; y <= 3; ++y) {
        double d = 0;
        for (int e = 1; e <= 3; ++e) {
          const double Diff = M.WeightMatrix().GetVal(x, y, e) - M.TrainData().GetVal(e, r);
          d += Diff * Diff;
        }
        if (d < Best) {
          Best = d;
          Bx = x;
          By = y;
        }
      }
    int Cx = 0, Cy = 0;
    double D = 0;
    M.ApplyIt(std::vector<double>{Wide.GetVal(1, r), Wide.GetVal(2, r), Wide.GetVal(3, r)}, Cx, Cy,
              D);
    EXPECT_EQ(Cx, Bx);
    EXPECT_EQ(Cy, By);
    EXPECT_EQ(D, Best);
  }
}

// --- XML files ----------------------------------------------------------------------------------

// A trained map with every setting away from its default and a comment that needs escaping.
void MakeTrained(TKohonen& K) {
  TMatrix Data;
  FillUniform(Data, 3, 25, 11, -1e3, 1e5);
  K.SetSizeX(3);
  K.SetSizeY(4);
  K.SetDataMat(&Data);
  K.StandardizeData();
  K.SetNrOfTrnSteps(12);
  K.SetInitialNeighbors(3);
  // 0.1 + 0.2 has no short decimal form, so the round trip only keeps it if alpha is written with
  // every digit needed.
  K.SetInitialAlpha(0.1 + 0.2);
  K.SetCyclic(true);
  // The comment holds every XML special character, CR LF, a closing comment tag and a CDATA end,
  // so any fault in escaping shows on reading back.
  K.SetComment("a <b> & \"c\" 'd'\r\nline </comment> ]]>");
  NMX_platform::SetRandSeed(77);
  K.Trainit();
}

TEST(KohonenFiles, RoundTripBitForBit) {
  TKohonen K;
  MakeTrained(K);
  const nmx_test::TempFile File("map.xml");
  // The id contains < and >, so the attribute itself must be escaped.
  ASSERT_TRUE(K.SaveAsXMLFile(File.Path(), "map <1>"));
  for (const std::string Id : {"", "map <1>"}) {
    SCOPED_TRACE(Id);
    TKohonen B;
    ASSERT_TRUE(B.LoadFromXMLFile(File.Path(), Id));
    TSnapshot Got(B), Want(K);
    // The training data stay behind: a loaded map holds one row of zeros.
    EXPECT_EQ(Got.DataCols, 3);
    EXPECT_EQ(Got.DataRows, 1);
    EXPECT_EQ(B.TrainData().GetVal(2, 1), 0.0);
    // The data are not stored in the file, so the map loaded back is expected to hold a single
    // row.
    Want.DataRows = 1;
    EXPECT_TRUE(Got == Want);
    // Writing the loaded map again must give exactly the same text.
    EXPECT_EQ(Written(B, "x"), Written(K, "x"));
  }
  TKohonen B;
  // An id that does not match is refused, and so is a file that does not exist.
  EXPECT_FALSE(B.LoadFromXMLFile(File.Path(), "map"));
  EXPECT_FALSE(B.LoadFromXMLFile(File.Path() + ".none", ""));
}

TEST(KohonenFiles, SpecialValuesReadBack) {
  TMapText T;
  T.SizeX = 2;
  T.NIn = 3;
  // Covers NaN, both infinities, -0, the smallest subnormal and the largest double.
  T.Cells = {"NAN INF -INF", "-0 4.9406564584124654e-324 1.7976931348623157e308"};
  T.MeanSd = {"0.1 1e-300", "-INF NAN", "5 0"};
  T.Alpha = "NAN";
  TKohonen K;
  ASSERT_TRUE(Read(K, T.Text()));
  const std::vector<double> Want = {
      kNaN, kInf, -kInf, -0.0, 4.9406564584124654e-324, 1.7976931348623157e308};
  EXPECT_TRUE(SameBits(WeightsOf(K), Want));
  EXPECT_TRUE(std::signbit(WeightsOf(K)[3]));
  EXPECT_TRUE(SameBits(Elements(K.MeanVec()), {0.1, -kInf, 5}));
  // An sd of 0 is read as it stands, not replaced on reading.
  EXPECT_TRUE(SameBits(Elements(K.StdDevVec()), {1e-300, kNaN, 0}));
  EXPECT_TRUE(std::isnan(K.InitialAlpha()));
  TKohonen B;
  ASSERT_TRUE(Read(B, Written(K)));
  EXPECT_TRUE(TSnapshot(B) == TSnapshot(K));
  const std::string Text = Written(K);
  // NaN is written as NAN.
  EXPECT_NE(Text.find(">NAN INF -INF</cell>"), std::string::npos);
}

TEST(KohonenFiles, DataIDSelectsAMap) {
  TKohonen A, B;
  MakeTrained(A);
  B.SetSizeX(2);
  B.SetComment("second");
  std::stringstream File;
  // The first map is written with true and the second with false; both go into one stream.
  A.WriteToOpenXMLFile(File, true, "a");
  B.WriteToOpenXMLFile(File, false, "b");
  const std::string Text = File.str();
  for (const auto& [Id, Want] : {std::pair<std::string, TKohonen*>{"", &A}, {"a", &A}, {"b", &B}}) {
    SCOPED_TRACE(Id);
    TKohonen K;
    ASSERT_TRUE(Read(K, Text, Id));
    TSnapshot Got(K), Expected(*Want);
    // The data sizes are not stored with the map, so they are excluded from the comparison.
    Expected.DataRows = Got.DataRows;
    Expected.DataCols = Got.DataCols;
    EXPECT_TRUE(Got == Expected);
  }
  TKohonen K;
  const TSnapshot Before(K);
  EXPECT_FALSE(Read(K, Text, "c"));
  EXPECT_TRUE(TSnapshot(K) == Before);
  // An open file read twice gives the maps in turn.
  std::istringstream In(Text);
  TKohonen First, Second;
  ASSERT_TRUE(First.ReadFromOpenXMLFile(In, ""));
  ASSERT_TRUE(Second.ReadFromOpenXMLFile(In, ""));
  EXPECT_EQ(First.SizeX(), 3);
  EXPECT_EQ(Second.Comment(), "second");
}

TEST(KohonenFiles, CorruptInputIsRefused) {
  TMapText Good;
  Good.SizeX = 2;
  Good.NIn = 2;
  Good.Cells = {"1 2", "3 4"};
  // Built with id "m" but read with an empty id, which, as the test above shows, accepts the first
  // map.
  const std::string Valid = Good.Text("m");
  {
    TKohonen K;
    ASSERT_TRUE(Read(K, Valid));
  }
  // Each case edits the first occurrence in the valid text. A pattern that is not found fails the
  // test, so a case cannot silently pass the valid text through.
  const auto Replace = [&](const std::string& From, const std::string& To) {
    std::string T = Valid;
    const Size At = T.find(From);
    EXPECT_NE(At, std::string::npos) << From;
    return At == std::string::npos ? T : T.replace(At, From.size(), To);
  };
  const struct {
    const char* What;
    std::string Text;
  } Cases[] = {
      {"no sizex", Replace("<sizex>2</sizex>", "")},
      {"sizex 0", Replace("<sizex>2</sizex>", "<sizex>0</sizex>")},
      {"sizex negative", Replace("<sizex>2</sizex>", "<sizex>-2</sizex>")},
      {"sizex beyond int", Replace("<sizex>2</sizex>", "<sizex>2147483648</sizex>")},
      {"more cells announced than written", Replace("<sizex>2</sizex>", "<sizex>3</sizex>")},
      {"2^31 - 1 squared cells announced",
       Replace("<sizex>2</sizex>\n<sizey>1</sizey>",
               "<sizex>2147483647</sizex>\n<sizey>2147483647</sizey>")},
      {"a million inputs announced",
       Replace("<nrinsens>2</nrinsens>", "<nrinsens>1000000</nrinsens>")},
      {"more inputs than values", Replace("<nrinsens>2</nrinsens>", "<nrinsens>3</nrinsens>")},
      {"a cell short of a value", Replace(">3 4<", ">3<")},
      {"a cell with a value too many", Replace(">3 4<", ">3 4 5<")},
      {"a cell written twice", Replace("x=\"2\" y=\"1\"", "x=\"1\" y=\"1\"")},
      {"a cell outside the grid", Replace("x=\"2\" y=\"1\"", "x=\"3\" y=\"1\"")},
      {"a cell without y", Replace("x=\"2\" y=\"1\"", "x=\"2\"")},
      {"a variable twice", Replace("var=\"2\"", "var=\"1\"")},
      {"a variable outside", Replace("var=\"2\"", "var=\"0\"")},
      {"a mean without its sd", Replace(">0 1</meanstddev>", ">0</meanstddev>")},
      {"a number that is none", Replace(">1 2<", ">1 2x<")},
      {"a repeated setting", Replace("<maxsteps>", "<maxsteps>9</maxsteps><maxsteps>")},
      {"an unknown element", Replace("<comment>", "<colour>red</colour><comment>")},
      {"an unknown element last", Replace("</kohonen>", "<extra/></kohonen>")},
      {"a map inside the map", Replace("</kohonen>", "<kohonen></kohonen></kohonen>")},
      {"a negative current step", Replace("<currentstep>0<", "<currentstep>-1<")},
      {"cyclic neither TRUE nor FALSE", Replace(">FALSE<", ">YES<")},
      {"an alpha that is no number", Replace("<maxalpha>1<", "<maxalpha>one<")},
      {"another version", Replace("version=\"1\"", "version=\"2\"")},
      {"an unterminated cell", Replace("</cell>\n</kohonen>", "\n</kohonen>")},
      {"no kohonen element", "<datatable></datatable>"},
      {"empty", ""},
  };
  // Each refused text must leave a map with a non-default comment exactly as it was.
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    TKohonen K;
    K.SetComment("before");
    const TSnapshot Before(K);
    EXPECT_FALSE(Read(K, C.Text));
    EXPECT_TRUE(TSnapshot(K) == Before);
  }
}

TEST(KohonenFiles, CutAtEveryLength) {
  TKohonen Small;
  Small.SetSizeX(2);
  Small.SetNumInsens(2);
  Small.SetWeigtsToRandom();
  Small.SetComment("c & d");
  const std::string Text = Written(Small, "cut");
  // The text ends with a newline after the closing tag, so End is the last length tried. Every cut
  // before it must be refused and leave the map as it was; End itself must read.
  const Size End = Text.find("</kohonen>") + std::string("</kohonen>").size();
  for (Size n = 0; n < Text.size(); ++n) {
    TKohonen K;
    const TSnapshot Before(K);
    const bool Ok = Read(K, Text.substr(0, n));
    if (n < End) {
      if (Ok) ADD_FAILURE() << "cut at " << n << " read";
      if (!(TSnapshot(K) == Before)) ADD_FAILURE() << "cut at " << n << " changed the map";
    } else if (!Ok) {
      ADD_FAILURE() << "cut at " << n << " after the map did not read";
    }
  }
}

}  // namespace
