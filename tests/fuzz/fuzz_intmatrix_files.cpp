// Fuzz target for the file and stream readers of TIntMatrix in both storages: the input is
// written to a temporary file and read as an ASC data file, as a list file and as a binary
// stream, each into a fresh matrix and into one that already holds values; the storage stays,
// the list stays sorted inside its bounding box, and whatever loads reads back alike.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "nmx/matrix/intmatrix.h"

const char* const kFuzzTarget = "fuzz_intmatrix_files";

namespace {

using nmx_fuzz::Check;
using nmx_fuzz::TempPath;

using NMX_matrix::TIntMatrix;

TIntMatrix* Make(bool Sparse, bool Filled, std::vector<TIntMatrix*>& Keep) {
  auto* M = Sparse ? new TIntMatrix(nullptr, NMX_matrix::SparseStorage, 3) : new TIntMatrix;
  Keep.push_back(M);
  if (Filled) {
    M->SetVal(2, 3, 7);
    M->SetVal(1, 1, -7);
    M->Resize(2, 3);
  }
  return M;
}

// No reader allocates more than its input could back, and the list keeps its order.
void CheckShape(const TIntMatrix& M, bool Sparse, std::size_t Size) {
  Check(M.IsSparse() == Sparse, "a reader keeps the storage");
  const std::size_t Cells =
      static_cast<std::size_t>(M.NrOfColumns()) * static_cast<std::size_t>(M.NrOfRows());
  Check(Cells <= std::max<std::size_t>(65536, 2 * (Size + 2) + 2), "backed by the input");
  if (!Sparse) {
    Check(M.Data().size() == Cells, "cells and dimensions agree");
    return;
  }
  const auto List = M.SparseElements();
  Check(List.size() <= static_cast<std::size_t>(M.NumAllocated()), "capacity holds the list");
  for (std::size_t K = 0; K < List.size(); ++K) {
    const auto& X = List[K];
    Check(X.colidx >= M.SparseLowCol() && X.colidx <= M.SparseHighCol() &&
              X.rowidx >= M.SparseLowRow() && X.rowidx <= M.SparseHighRow(),
          "elements inside the bounding box");
    Check(X.colidx <= M.NrOfColumns() && X.rowidx <= M.NrOfRows(), "elements inside the matrix");
    if (K > 0) {
      const auto& P = List[K - 1];
      Check(P.colidx < X.colidx || (P.colidx == X.colidx && P.rowidx < X.rowidx), "sorted list");
    }
  }
}

bool SameCells(const TIntMatrix& A, const TIntMatrix& B) {
  if (A.NrOfColumns() != B.NrOfColumns() || A.NrOfRows() != B.NrOfRows()) return false;
  for (int C = 1; C <= A.NrOfColumns(); ++C) {
    for (int R = 1; R <= A.NrOfRows(); ++R) {
      if (A.GetVal(C, R) != B.GetVal(C, R)) return false;
    }
  }
  return true;
}

void FuzzOne(const std::string& Path, const std::string& Bytes, bool Sparse, bool Filled) {
  std::vector<TIntMatrix*> Keep;
  TIntMatrix* M = Make(Sparse, Filled, Keep);
  std::string Comment;
  NMX_nmxbase::TStr2DArray Names;
  const int Status = M->ImportASC(Path, Comment, Names);
  CheckShape(*M, Sparse, Bytes.size());
  Check(Status <= 0 && Status >= -8, "ImportASC status in -8..0");
  if (Status == 0) {
    static const std::string Again = TempPath(".again");
    Check(M->ExportAsASC(Again, Comment, Names) == 0, "export after import");
    TIntMatrix* Copy = Make(!Sparse, false, Keep);
    std::string Comment2;
    NMX_nmxbase::TStr2DArray Names2;
    Check(Copy->ImportASC(Again, Comment2, Names2) == 0, "reimport");
    Check(SameCells(*M, *Copy), "ASC round trip keeps the cells in the other storage");
    std::remove(Again.c_str());
  }
  for (const bool Adjust : {false, true}) {
    TIntMatrix* L = Make(Sparse, Filled, Keep);
    L->LoadFromFile(Path, Adjust);
    CheckShape(*L, Sparse, Bytes.size());
    TIntMatrix* S = Make(Sparse, Filled, Keep);
    std::istringstream In(Bytes, std::ios::binary);
    const bool Loaded = S->LoadFromStream(In, Adjust);
    CheckShape(*S, Sparse, Bytes.size());
    if (Loaded && Adjust) {
      std::stringstream Again(std::ios::in | std::ios::out | std::ios::binary);
      S->SaveToStream(Again, 0, 0, 0, 0);
      TIntMatrix* Copy = Make(false, false, Keep);
      Check(Copy->LoadFromStream(Again, true), "a saved matrix loads");
      Check(SameCells(*S, *Copy), "stream round trip keeps the cells");
    }
  }
  for (TIntMatrix* X : Keep) delete X;
}

}  // namespace

// Declared first so that the definition does not trip -Wmissing-declarations in the replay build.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string Bytes(reinterpret_cast<const char*>(Data), Size);
  static const std::string Path = TempPath(".txt");
  nmx_fuzz::WriteFile(Path, Bytes);
  for (const bool Sparse : {false, true}) {
    for (const bool Filled : {false, true}) FuzzOne(Path, Bytes, Sparse, Filled);
  }
  std::remove(Path.c_str());
  return 0;
}
