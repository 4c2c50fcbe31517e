// TKohonen: construction, sizes, training data, standardisation, training and application.
#include "nmx/kohonen/kohonen.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "nmx/base/constants.h"
#include "nmx/math1/sign.h"
#include "nmx/matrix/mat3d.h"
#include "nmx/matrix/matrix.h"
#include "nmx/platform/random.h"
#include "nmx/vector/vector.h"

namespace NMX_kohonen {

namespace {

using Size = std::size_t;
using NMX_univconst::uc_MaxDouble;

// round(x) to nearest, ties to even, clamped into the int range; NaN gives 0.
int RoundToInt(double x) noexcept {
  return NMX_math1::IntNeg(std::nearbyint(x));
}

// A vector of N elements, all Value.
std::unique_ptr<NMX_vector::TVector> Filled(int N, double Value) {
  auto V = std::make_unique<NMX_vector::TVector>();
  V->Resize(N);
  V->Fill(Value);
  return V;
}

// A new weight block of Nx × Ny × NIn zeros.
std::unique_ptr<NMX_matrix::TMat3D> NewWeights(int Nx, int Ny, int NIn) {
  auto K = std::make_unique<NMX_matrix::TMat3D>();
  K->Resize(Nx, Ny, NIn);  // new cells are 0
  return K;
}

// Σₑ (w[e] - o[e])² in ascending e for four consecutive cells of N weights each, the four sums
// side by side so that their chains of additions overlap.
void Distances4(const double* W, const double* O, Size N, double* S) noexcept {
  const double* W0 = W;
  const double* W1 = W + N;
  const double* W2 = W + 2 * N;
  const double* W3 = W + 3 * N;
  double S0 = 0.0, S1 = 0.0, S2 = 0.0, S3 = 0.0;
  for (Size e = 0; e < N; ++e) {
    const double D0 = W0[e] - O[e], D1 = W1[e] - O[e], D2 = W2[e] - O[e], D3 = W3[e] - O[e];
    S0 += D0 * D0;
    S1 += D1 * D1;
    S2 += D2 * D2;
    S3 += D3 * D3;
  }
  S[0] = S0;
  S[1] = S1;
  S[2] = S2;
  S[3] = S3;
}

double Distance1(const double* W, const double* O, Size N) noexcept {
  double S = 0.0;
  for (Size e = 0; e < N; ++e) {
    const double D = W[e] - O[e];
    S += D * D;
  }
  return S;
}

// S[c] := the squared distance of cell c (N weights from W + c·N) to O, for Cells cells.
void CellDistances(const double* W, const double* O, Size N, Size Cells, double* S) noexcept {
  Size c = 0;
  for (; c + 4 <= Cells; c += 4) Distances4(W + c * N, O, N, S + c);
  for (; c < Cells; ++c) S[c] = Distance1(W + c * N, O, N);
}

// The radius of a cyclic dimension of Cells cells: below half of it, so that the wrapped
// neighbourhood never meets itself.
int CyclicRadius(int Radius, int Cells) noexcept {
  if (Radius >= Cells / 2) Radius = Cells / 2 - 1;
  return Radius < 0 ? 0 : Radius;
}

}  // namespace

TKohonen::TKohonen(NMX_platform::TComponent* AOwner)
    : NMX_platform::TComponent(AOwner),
      FKohMat(std::make_unique<NMX_matrix::TMat3D>()),
      FMeanVec(Filled(1, 0.0)),
      FStdDevVec(Filled(1, 1.0)),
      FDataMat(std::make_unique<NMX_matrix::TMatrix>()) {
  SetWeigtsToRandom();
}

TKohonen::~TKohonen() = default;

void TKohonen::SetSizeX(int a) {
  if (a <= 0) return;
  FKohMat = NewWeights(a, FSizeY, FNrInSens);
  FSizeX = a;
}

void TKohonen::SetSizeY(int a) {
  if (a <= 0) return;
  FKohMat = NewWeights(FSizeX, a, FNrInSens);
  FSizeY = a;
}

void TKohonen::SetNumInsens(int a) {
  if (a <= 0) return;
  // Everything is built before anything is replaced, so a failed allocation changes nothing.
  auto K = NewWeights(FSizeX, FSizeY, a);
  auto D = std::make_unique<NMX_matrix::TMatrix>();
  D->Resize(a, FDataMat->NrOfRows());
  auto M = Filled(a, 0.0), S = Filled(a, 1.0);
  FKohMat = std::move(K);
  FDataMat = std::move(D);
  FMeanVec = std::move(M);
  FStdDevVec = std::move(S);
  FNrInSens = a;
}

void TKohonen::SetDataMat(const NMX_matrix::TMatrix* Value) {
  if (Value == nullptr) return;
  const int NIn = Value->NrOfColumns();
  auto D = std::make_unique<NMX_matrix::TMatrix>();
  D->Clone(Value);  // cells only: the caller's handlers stay with the caller's matrix
  auto K = NewWeights(FSizeX, FSizeY, NIn);
  auto M = Filled(NIn, 0.0), S = Filled(NIn, 1.0);
  FDataMat = std::move(D);  // Value may have been the old data: it is read before this
  FKohMat = std::move(K);
  FMeanVec = std::move(M);
  FStdDevVec = std::move(S);
  FNrInSens = NIn;
}

void TKohonen::StandardizeData() {
  NMX_vector::TVector Means, StdDevs;
  FDataMat->StandardizeColumns(&Means, &StdDevs);
  auto M = Filled(FNrInSens, 0.0), S = Filled(FNrInSens, 1.0);
  const int Cols = std::min(FNrInSens, FDataMat->NrOfColumns());
  for (int e = 1; e <= Cols; ++e) {
    // StandardizeColumns leaves a column without spread (or with a NaN) as it is but reports
    // its mean and a standard deviation of 0 (or NaN): recording those would make ApplyIt
    // centre the inputs of a column the weights saw uncentred.
    const double Sd = StdDevs.GetVal(e);
    if (!(Sd > 0.0)) continue;
    M->SetVal(e, Means.GetVal(e));
    S->SetVal(e, Sd);
  }
  FMeanVec = std::move(M);
  FStdDevVec = std::move(S);
}

void TKohonen::SetWeigtsToRandom() {
  NMX_matrix::TMat3D& K = *FKohMat;
  for (int x = 1; x <= K.NrOfColumns(); ++x)
    for (int y = 1; y <= K.NrOfRows(); ++y)
      for (int e = 1; e <= K.NrOfLayers(); ++e)
        K.SetVal(x, y, e, (NMX_platform::Random() - 0.5) * 0.2);
}

double TKohonen::GetWeight(int ix, int iy, int wi) const noexcept {
  const NMX_matrix::TMat3D& K = *FKohMat;
  if (ix < 1 || ix > K.NrOfColumns() || iy < 1 || iy > K.NrOfRows() || wi < 1 ||
      wi > K.NrOfLayers()) {
    return 0.0;
  }
  return K.GetVal(ix, iy, wi) * FStdDevVec->GetVal(wi) + FMeanVec->GetVal(wi);
}

void TKohonen::Trainit() {
  FCurStep = 1;
  SetWeigtsToRandom();
  ContinueTraining();
}

void TKohonen::DoFeedback(int PercentDone) {
  if (OnFeedback) OnFeedback(this, PercentDone);
}

void TKohonen::ContinueTraining() {
  FAbort.store(false, std::memory_order_relaxed);
  // Without a step to divide by there is nothing to make.
  if (FMaxSteps < 1) return;
  do {
    const double Steps = FMaxSteps;
    // Past the last step q would turn negative and q² grow again.
    const double q = std::max((Steps - FCurStep) / Steps, 0.0);
    const double q2 = q * q;
    FCurNeighb = RoundToInt(q2 * (static_cast<double>(FMaxNeighb) - 1.0) + 1.0);
    FCurAlpha = q2 * FMaxAlpha;
    TrainingStep();
    DoFeedback(RoundToInt(static_cast<double>(FCurStep) * 100.0 / Steps));
    if (FCurStep == std::numeric_limits<int>::max()) break;
    ++FCurStep;
  } while (!FAbort.load(std::memory_order_relaxed) && FMaxSteps >= 1 && FCurStep < FMaxSteps);
  FAbort.store(false, std::memory_order_relaxed);
}

void TKohonen::TrainingStep() {
  // The sizes, the weights and the data are read afresh: a feedback handler may have
  // replaced any of them since the last step.
  const NMX_matrix::TMat3D& K = *FKohMat;
  const int Nx = K.NrOfColumns(), Ny = K.NrOfRows();
  const Size N = static_cast<Size>(K.NrOfLayers());
  const Size Cells = static_cast<Size>(Nx) * static_cast<Size>(Ny);
  const std::span<const double> Weights = K.Data();
  FWork.assign(Weights.begin(), Weights.end());
  FDist.resize(Cells);
  FObject.resize(N);
  const NMX_matrix::TMatrix& D = *FDataMat;
  const int Rows = D.NrOfRows();
  const Size Cols = std::min(static_cast<Size>(D.NrOfColumns()), N);
  const std::span<const double> Data = D.Data();

  int rx = FCurNeighb, ry = FCurNeighb;
  if (FCyclic) {
    rx = CyclicRadius(rx, Nx);
    ry = CyclicRadius(ry, Ny);
  }
  const double Alpha = FCurAlpha;
  double* W = FWork.data();
  double* Obj = FObject.data();
  double* Dist = FDist.data();
  // The winner as a 0-based cell index; (1, 1) until an object finds one.
  Size Winner = 0;
  for (int r = 0; r < Rows; ++r) {
    // Object r: its variables from the column-major cells, those the data lacks read 0.
    for (Size e = 0; e < Cols; ++e)
      Obj[e] = Data[e * static_cast<Size>(Rows) + static_cast<Size>(r)];
    std::fill(Obj + Cols, Obj + N, 0.0);
    CellDistances(W, Obj, N, Cells, Dist);
    double Best = uc_MaxDouble;
    for (Size c = 0; c < Cells; ++c) {
      if (Dist[c] < Best) {
        Best = Dist[c];
        Winner = c;
      }
    }
    // The distances of the search are those of the update: no weight has moved since.
    const auto Update = [&](Size c) {
      const double h = Alpha / (1.0 + std::sqrt(Dist[c] - Best));
      double* Wc = W + c * N;
      for (Size e = 0; e < N; ++e) Wc[e] = Wc[e] + (Obj[e] - Wc[e]) * h;
    };
    const std::int64_t bx = static_cast<std::int64_t>(Winner / static_cast<Size>(Ny)) + 1;
    const std::int64_t by = static_cast<std::int64_t>(Winner % static_cast<Size>(Ny)) + 1;
    std::int64_t LoX = bx - rx, HiX = bx + rx, LoY = by - ry, HiY = by + ry;
    if (!FCyclic) {
      LoX = std::max<std::int64_t>(LoX, 1);
      HiX = std::min<std::int64_t>(HiX, Nx);
      LoY = std::max<std::int64_t>(LoY, 1);
      HiY = std::min<std::int64_t>(HiY, Ny);
    }
    for (std::int64_t x = LoX; x <= HiX; ++x) {
      // On a cyclic grid the radius is below half the size: one wrap suffices.
      const std::int64_t Cx = x < 1 ? x + Nx : (x > Nx ? x - Nx : x);
      for (std::int64_t y = LoY; y <= HiY; ++y) {
        const std::int64_t Cy = y < 1 ? y + Ny : (y > Ny ? y - Ny : y);
        Update(static_cast<Size>((Cx - 1) * Ny + (Cy - 1)));
      }
    }
  }
  // Back into the block, in its own order.
  NMX_matrix::TMat3D& Out = *FKohMat;
  Size k = 0;
  for (int x = 1; x <= Nx; ++x)
    for (int y = 1; y <= Ny; ++y)
      for (int e = 1; e <= static_cast<int>(N); ++e) Out.SetVal(x, y, e, FWork[k++]);
}

void TKohonen::ApplyIt(std::span<const double> InData, int& BestIx, int& BestIy,
                       double& Distance) const {
  const NMX_matrix::TMat3D& K = *FKohMat;
  const int Nx = K.NrOfColumns(), Ny = K.NrOfRows();
  const Size N = static_cast<Size>(K.NrOfLayers());
  std::vector<double> z(N);
  for (Size e = 0; e < N; ++e) {
    const int Var = static_cast<int>(e) + 1;
    const double x = e < InData.size() ? InData[e] : 0.0;
    const double Mean = FMeanVec->GetVal(Var), Sd = FStdDevVec->GetVal(Var);
    z[e] = Sd != 0.0 ? (x - Mean) / Sd : x - Mean;
  }
  const double* W = K.Data().data();
  Distance = uc_MaxDouble;
  for (int x = 1; x <= Nx; ++x) {
    for (int y = 1; y <= Ny; ++y, W += N) {
      const double d = Distance1(W, z.data(), N);
      if (d < Distance) {
        Distance = d;
        BestIx = x;
        BestIy = y;
      }
    }
  }
}

}  // namespace NMX_kohonen
