// Reading a 500 × 500 matrix from its XML file (250000 cell elements, written once by the
// matrix itself) into TMatrix, against pugixml parsing the same file and std::from_chars
// converting each cell's indices and value into a std::vector<double>: a fast DOM parser
// with the fastest conversion, and nothing else done. Both must give the same cells.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "nmx/matrix/matrix.h"
#include "nmx/platform/random.h"
#include "support/ratio_main.h"
#include "support/temp_file.h"

namespace {

constexpr int kSide = 500;

// The matrix of uniform values in (-1000, 1000), written by TMatrix itself.
const nmx_bench::TTempFile& File() {
  static const nmx_bench::TTempFile F("nmx_bench_matrix.xml", [](const std::string& Path) {
    NMX_platform::SetRandSeed(20261213);
    NMX_matrix::TMatrix M;
    M.Resize(kSide, kSide);
    for (int c = 1; c <= kSide; ++c) {
      for (int r = 1; r <= kSide; ++r) M.SetVal(c, r, 2000.0 * (NMX_platform::Random() - 0.5));
    }
    if (!M.SaveAsXMLFile(Path, "bench")) std::abort();
  });
  return F;
}

int ToInt(const char* Text) {
  int X = 0;
  std::from_chars(Text, Text + std::strlen(Text), X);
  return X;
}

// The peer: the cells column-major, Cols × Rows; false when the file is not a matrix.
bool PugiRead(const std::string& Path, std::vector<double>& Cells, int& Cols, int& Rows) {
  pugi::xml_document Doc;
  if (!Doc.load_file(Path.c_str())) return false;
  const pugi::xml_node Matrix = Doc.child("matrix");
  Cols = ToInt(Matrix.child_value("numcols"));
  Rows = ToInt(Matrix.child_value("numrows"));
  if (Cols < 1 || Rows < 1) return false;
  Cells.assign(static_cast<std::size_t>(Cols) * static_cast<std::size_t>(Rows), 0.0);
  for (const pugi::xml_node Cell : Matrix.children("cell")) {
    const int Ix = ToInt(Cell.attribute("ix").value());
    const int Iy = ToInt(Cell.attribute("iy").value());
    if (Ix < 1 || Ix > Cols || Iy < 1 || Iy > Rows) continue;
    const std::string_view Text = Cell.child_value();
    double X = 0.0;
    std::from_chars(Text.data(), Text.data() + Text.size(), X);
    Cells[static_cast<std::size_t>(Ix - 1) * static_cast<std::size_t>(Rows) +
          static_cast<std::size_t>(Iy - 1)] = X;
  }
  return true;
}

// Both readers give the same cells, or the benchmark stops.
void CheckAgreement() {
  NMX_matrix::TMatrix M;
  std::vector<double> Cells;
  int Cols = 0, Rows = 0;
  if (!M.LoadFromXMLFile(File().Path, "") || !PugiRead(File().Path, Cells, Cols, Rows) ||
      Cols != M.NrOfColumns() || Rows != M.NrOfRows() ||
      std::memcmp(Cells.data(), M.Data().data(), Cells.size() * sizeof(double)) != 0) {
    std::abort();
  }
}

void BM_NmxLoadFromXMLFile(benchmark::State& State) {
  CheckAgreement();
  const auto Bytes = static_cast<std::int64_t>(std::filesystem::file_size(File().Path));
  NMX_matrix::TMatrix M;
  for (auto _ : State) {
    if (!M.LoadFromXMLFile(File().Path, "")) State.SkipWithError("not read");
    benchmark::DoNotOptimize(M.Data().data());
  }
  State.SetBytesProcessed(State.iterations() * Bytes);
}
BENCHMARK(BM_NmxLoadFromXMLFile)->Unit(benchmark::kMillisecond);

void BM_PugixmlFromChars(benchmark::State& State) {
  const auto Bytes = static_cast<std::int64_t>(std::filesystem::file_size(File().Path));
  std::vector<double> Cells;
  int Cols = 0, Rows = 0;
  for (auto _ : State) {
    if (!PugiRead(File().Path, Cells, Cols, Rows)) State.SkipWithError("not read");
    benchmark::DoNotOptimize(Cells.data());
  }
  State.SetBytesProcessed(State.iterations() * Bytes);
}
BENCHMARK(BM_PugixmlFromChars)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return nmx_bench::RunWithRatios(argc, argv,
                                  {{"TMatrix::LoadFromXMLFile 500x500 / pugixml + from_chars",
                                    "BM_NmxLoadFromXMLFile", "BM_PugixmlFromChars"}});
}
