// Fuzz target for the learner's model files: the input is read as a binary and as an XML model
// file. Neither reader may crash, hang or allocate for counts the input does not back; a model
// that reads back is consistent, is written again and reads back alike.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_support.h"
#include "nmx/datatable/datatable.h"
#include "nmx/membl/mem_learner.h"
#include "nmx/platform/exceptions.h"

const char* const kFuzzTarget = "fuzz_membl_files";

namespace {

using nmx_fuzz::Check;
using NMX_membl::TMemBasedLearner;

// The table of a loaded model is no larger than its input backs (8 bytes of value and one of
// state per cell in the binary file; at least a few characters per cell in XML).
void CheckLoaded(const TMemBasedLearner& L, std::size_t Size) {
  const auto Cells = static_cast<std::size_t>(L.ModelData().NrOfColumns()) *
                     static_cast<std::size_t>(L.ModelData().NrOfRows());
  Check(Cells <= Size + 1, "a table larger than its file");
  Check(static_cast<bool>(L.ModelData().OnChange), "the table's events not routed back");
}

// A model that was read is written again and reads back with the same settings and sizes.
void RoundTrip(TMemBasedLearner& L, bool Binary) {
  static const std::string Again = nmx_fuzz::TempPath(".again");
  std::string Id;
  TMemBasedLearner B;
  if (Binary) {
    L.StoreModelBin(Again, "x");
    Check(B.LoadModelBin(Again, Id) == 0, "a written binary model does not read back");
  } else {
    L.StoreModelXML(Again, "x");
    Check(B.LoadModelXML(Again, Id) == 0, "a written XML model does not read back");
  }
  Check(B.ModelName() == L.ModelName() && B.Comment() == L.Comment(), "texts changed");
  Check(B.ModelData().NrOfColumns() == L.ModelData().NrOfColumns() &&
            B.ModelData().NrOfRows() == L.ModelData().NrOfRows(),
        "sizes changed");
  std::remove(Again.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string Bytes(reinterpret_cast<const char*>(Data), Size);
  static const std::string Path = nmx_fuzz::TempPath(".model");
  nmx_fuzz::WriteFile(Path, Bytes);
  std::string Id;
  {
    TMemBasedLearner L;
    const int Code = L.LoadModelBin(Path, Id);
    Check(Code == 0 || Code == -1 || Code == -2, "an unknown code of the binary reader");
    CheckLoaded(L, Size);
    if (Code == 0) RoundTrip(L, true);
  }
  {
    TMemBasedLearner L;
    int Code = -1;
    try {
      Code = L.LoadModelXML(Path, Id);
    } catch (const NMX_platform::EConvertError&) {
      // A k that is no integer is reported as a conversion error.
    }
    Check(Code == 0 || Code == -1, "an unknown code of the XML reader");
    CheckLoaded(L, Size);
    if (Code == 0) RoundTrip(L, false);
  }
  std::remove(Path.c_str());
  return 0;
}
