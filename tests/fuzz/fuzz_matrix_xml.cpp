// Fuzz target for the XML readers of the four matrix classes: the input is read as a file and
// as a stream into a fresh matrix and into one that holds values, and by the list reader of
// the integer matrix. A refused input leaves the matrix as it was; an accepted one has
// dimensions its text backs, and reads back the same after it is written again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "nmx/matrix/intmatrix.h"
#include "nmx/matrix/mat3d.h"
#include "nmx/matrix/mat4d.h"
#include "nmx/matrix/matrix.h"

const char* const kFuzzTarget = "fuzz_matrix_xml";

namespace {

using nmx_fuzz::Check;
using NMX_matrix::TIntMatrix;
using NMX_matrix::TMat3D;
using NMX_matrix::TMat4D;
using NMX_matrix::TMatrix;

std::size_t CellsOf(const TMatrix& M) {
  return M.Data().size();
}
std::size_t CellsOf(const TIntMatrix& M) {
  return static_cast<std::size_t>(M.NrOfColumns()) * static_cast<std::size_t>(M.NrOfRows());
}
std::size_t CellsOf(const TMat3D& M) {
  return M.Data().size();
}
std::size_t CellsOf(const TMat4D& M) {
  return M.Data().size();
}

void Prefill(TMatrix& M) {
  M.Resize(2, 3);
  M.SetVal(2, 3, -1.5);
}
void Prefill(TIntMatrix& M) {
  M.Resize(2, 3);
  M.SetVal(2, 3, -7);
}
void Prefill(TMat3D& M) {
  M.Resize(2, 1, 2);
  M.SetVal(2, 1, 2, 4.0);
}
void Prefill(TMat4D& M) {
  M.Resize(1, 2, 1, 2);
  M.SetVal(1, 2, 1, 2, 4.0);
}

// One class: Filled or fresh, from the file or from a stream.
template <class M>
void FuzzClass(const std::string& Path, const std::string& Bytes, bool Filled, bool FromFile) {
  M Target;
  if (Filled) Prefill(Target);
  Target.SetDataID("before");
  const std::string Crc = Target.CRCofData();
  std::istringstream In(Bytes);
  const bool Ok = FromFile ? Target.LoadFromXMLFile(Path, "") : Target.ReadFromXMLStream(In, "");
  if (!Ok) {
    Check(Target.CRCofData() == Crc && Target.DataID() == "before",
          "a refused input changes nothing");
    return;
  }
  Check(CellsOf(Target) <= Bytes.size() / 28 + 1, "dimensions backed by the text");
  std::ostringstream Out;
  Target.WriteToXMLStream(Out, true, Target.DataID());
  M Again;
  std::istringstream Back(Out.str());
  Check(Again.ReadFromXMLStream(Back, Target.DataID()), "what was read is written and read again");
  Check(Again.CRCofData() == Target.CRCofData(), "the second reading gives the same cells");
}

void FuzzList(const std::string& Path, std::size_t Size) {
  TIntMatrix L(nullptr, NMX_matrix::SparseStorage, 3);
  L.SetVal(5, 2, 9);
  const std::string Crc = L.CRCofData();
  if (!L.LoadSparseMat(Path, "")) {
    Check(L.CRCofData() == Crc && L.SparseNumElem() == 1, "a refused list changes nothing");
    return;
  }
  Check(L.IsSparse(), "the list reader keeps a list");
  Check(static_cast<std::size_t>(L.SparseNumElem()) <= Size / 20 + 1,
        "elements backed by the text");
  const auto List = L.SparseElements();
  for (std::size_t K = 0; K < List.size(); ++K) {
    Check(List[K].value != 0, "no zero elements");
    Check(List[K].colidx <= L.NrOfColumns() && List[K].rowidx <= L.NrOfRows(), "elements inside");
    if (K > 0) {
      Check(List[K - 1].colidx < List[K].colidx ||
                (List[K - 1].colidx == List[K].colidx && List[K - 1].rowidx < List[K].rowidx),
            "sorted list");
    }
  }
}

}  // namespace

// Declared first so that the definition does not trip -Wmissing-declarations in the replay build.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string Bytes(reinterpret_cast<const char*>(Data), Size);
  static const std::string Path = nmx_fuzz::TempPath(".xml");
  nmx_fuzz::WriteFile(Path, Bytes);
  for (const bool Filled : {false, true}) {
    FuzzClass<TMatrix>(Path, Bytes, Filled, true);
    FuzzClass<TIntMatrix>(Path, Bytes, Filled, false);
    FuzzClass<TMat3D>(Path, Bytes, Filled, !Filled);
    FuzzClass<TMat4D>(Path, Bytes, Filled, Filled);
  }
  FuzzList(Path, Size);
  std::remove(Path.c_str());
  return 0;
}
