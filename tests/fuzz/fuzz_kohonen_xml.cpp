// Fuzz target for the Kohonen map's XML reader: the input is read as a map file. The reader may
// not crash, hang or allocate for sizes the input does not back; a refused input leaves the map
// as it was; a map that reads back is consistent, is written again and reads back bit for bit.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "nmx/kohonen/kohonen.h"
#include "nmx/matrix/mat3d.h"
#include "nmx/matrix/matrix.h"
#include "nmx/vector/vector.h"

const char* const kFuzzTarget = "fuzz_kohonen_xml";

namespace {

using nmx_fuzz::Check;
using NMX_kohonen::TKohonen;

bool SameValues(std::span<const double> A, std::span<const double> B) {
  if (A.size() != B.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i) {
    if (std::isnan(A[i]) && std::isnan(B[i])) continue;
    if (std::memcmp(&A[i], &B[i], sizeof(double)) != 0) return false;
  }
  return true;
}

// The sizes agree with the containers, and the weights are no more than the input backs.
void CheckConsistent(const TKohonen& K, std::size_t Size) {
  const NMX_matrix::TMat3D& W = K.WeightMatrix();
  Check(
      W.NrOfColumns() == K.SizeX() && W.NrOfRows() == K.SizeY() && W.NrOfLayers() == K.NrOfInSens(),
      "weights and sizes differ");
  Check(K.MeanVec().NrOfElem() == K.NrOfInSens() && K.StdDevVec().NrOfElem() == K.NrOfInSens(),
        "vectors and inputs differ");
  Check(K.TrainData().NrOfColumns() == K.NrOfInSens() && K.TrainData().NrOfRows() == 1,
        "the training data of a loaded map");
  Check(W.Data().size() <= Size / 2 + 1, "more weights than the input holds");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string Bytes(reinterpret_cast<const char*>(Data), Size);
  TKohonen K;
  const std::string Before = [&] {
    std::ostringstream Out;
    K.WriteToXMLStream(Out, false, "");
    return Out.str();
  }();
  std::istringstream In(Bytes);
  if (!K.ReadFromXMLStream(In, "")) {
    std::ostringstream Out;
    K.WriteToXMLStream(Out, false, "");
    Check(Out.str() == Before, "a refused input changed the map");
    return 0;
  }
  CheckConsistent(K, Size);
  std::ostringstream Out;
  K.WriteToXMLStream(Out, true, "again");
  TKohonen B;
  std::istringstream Again(Out.str());
  Check(B.ReadFromXMLStream(Again, "again"), "a written map does not read back");
  Check(B.SizeX() == K.SizeX() && B.SizeY() == K.SizeY() && B.NrOfInSens() == K.NrOfInSens() &&
            B.Comment() == K.Comment() && B.Cyclic() == K.Cyclic() &&
            B.CurrentStep() == K.CurrentStep() && B.NrOfTrnSteps() == K.NrOfTrnSteps() &&
            B.InitialNeighbors() == K.InitialNeighbors(),
        "settings changed");
  Check(SameValues(B.WeightMatrix().Data(), K.WeightMatrix().Data()) &&
            SameValues(B.MeanVec().Data(), K.MeanVec().Data()) &&
            SameValues(B.StdDevVec().Data(), K.StdDevVec().Data()),
        "values changed");
  return 0;
}
