// Fuzz target for the binary matrix files: the input is read as a file of each matrix class
// and through the readers of single layers and time slots. No reader may crash, hang or
// allocate for sizes the input does not back; what loads is written again and reads back bit
// for bit.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "nmx/matrix/intmatrix.h"
#include "nmx/matrix/mat3d.h"
#include "nmx/matrix/mat4d.h"
#include "nmx/matrix/matrix.h"
#include "nmx/platform/exceptions.h"

const char* const kFuzzTarget = "fuzz_matrix_binary";

namespace {

using nmx_fuzz::Check;

// A loaded block holds no more cells than the input has values after its header record.
void CheckBacked(std::size_t Cells, std::size_t Size, std::size_t ValueSize) {
  Check(Size >= 4096 && Cells <= (Size - 4096) / ValueSize, "more cells than the file holds");
}

// Writes M again and reads it into a fresh matrix of its class; the cells must come back.
template <class TMat>
void RoundTrip(const TMat& M) {
  static const std::string Again = nmx_fuzz::TempPath(".again");
  Check(M.SaveBinary(Again), "a loaded matrix cannot be written");
  TMat B;
  Check(B.LoadBinary(Again) == 0, "a written matrix does not read back");
  const auto X = M.Data(), Y = B.Data();
  Check(X.size() == Y.size() && std::memcmp(X.data(), Y.data(), X.size_bytes()) == 0,
        "cells changed on the way through a file");
  std::remove(Again.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  static const std::string Path = nmx_fuzz::TempPath(".bin");
  nmx_fuzz::WriteFile(Path, std::string_view(reinterpret_cast<const char*>(Data), Size));
  {
    NMX_matrix::TMatrix M;
    if (M.LoadBinary(Path) == 0) {
      CheckBacked(M.Data().size(), Size, 8);
      RoundTrip(M);
    }
  }
  {
    NMX_matrix::TIntMatrix M;
    if (M.LoadBinary(Path) == 0) {
      CheckBacked(M.Data().size(), Size, 4);
      RoundTrip(M);
    }
  }
  {
    NMX_matrix::TMat3D M;
    if (M.LoadBinary(Path) == 0) {
      CheckBacked(M.Data().size(), Size, 8);
      RoundTrip(M);
    }
  }
  NMX_matrix::TMat4D M;
  if (M.LoadBinaryNoFmtCheck(Path) == 0) CheckBacked(M.Data().size(), Size, 8);
  if (M.LoadBinary(Path) == 0) {
    CheckBacked(M.Data().size(), Size, 8);
    RoundTrip(M);
    Check(M.ReadLayer(Path, 1, 1) == 0, "the first layer of a loaded file does not read");
  }
  NMX_nmxbase::TDouble2DArray Layer;
  if (NMX_matrix::Read4DLayer(Path, 1, 1, Layer) == 0) {
    CheckBacked(Layer.size() * Layer[0].size(), Size, 8);
    Check(NMX_matrix::Read4DLayerAndAccumulate(Path, 1, 1, Layer) == 0,
          "a layer that reads does not accumulate");
  }
  std::size_t Delivered = 0;
  M.OnReadElement = [&Delivered](NMX_platform::TObject*, int, int, int, int, double) {
    ++Delivered;
  };
  try {
    M.ReadBinary(Path, 0, 0);
    CheckBacked(Delivered, Size, 8);
  } catch (const NMX_platform::EInOutError&) {
    Check(Delivered == 0, "values delivered before an error");
  }
  return 0;
}
