// Fuzz target for the ASC reader of TCurveFit: the input is written to a temporary file and
// read into a fresh component and into one that already holds points.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_support.h"
#include "nmx/math2/curvefit.h"
#include "nmx/math2/errors.h"

const char* const kFuzzTarget = "fuzz_curvefit_files";

namespace {

using nmx_fuzz::Check;

void FuzzImport(const std::string& Path, std::size_t Size, bool Filled) {
  NMX_math2::TCurveFit F;
  if (Filled) {
    F.EnterStatValue(1, 2);
    F.EnterStatValue(3, 5);
  }
  const int Before = F.NumData();
  int Status = 0;
  try {
    Status = F.ImportASC(Path);
  } catch (const NMX_math2::ENMXMath2Error&) {
    Check(F.NumData() == Before, "a wrong column count changes nothing");
    return;
  }
  Check(Status <= 0 && Status >= -7, "a documented status");
  // Every point took at least two number words: the points are backed by the input.
  Check(static_cast<std::size_t>(F.NumData()) <= Size / 2 + 1 || F.NumData() == Before,
        "the points are backed by the input");
  for (int i = 1; i <= F.NumData(); ++i) {
    (void)F.DataX(i);
    (void)F.DataY(i);
  }
  double q = 0;
  (void)F.KendallsTau(q);
  (void)F.SpearmanRankCorr();
  (void)F.StdDevX();
  if (Status == 0 && F.NumData() >= 2) {
    double k = 0, d = 0, r2 = 0;
    try {
      F.CalcLinFit(k, d, r2);
    } catch (const NMX_math2::ENMXMath2Error&) {
      Check(F.RegModel() == NMX_math2::rmNone, "a failed fit stores no model");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string Bytes(reinterpret_cast<const char*>(Data), Size);
  static const std::string Path = nmx_fuzz::TempPath(".asc");
  nmx_fuzz::WriteFile(Path, Bytes);
  FuzzImport(Path, Size, false);
  FuzzImport(Path, Size, true);
  std::remove(Path.c_str());
  return 0;
}
