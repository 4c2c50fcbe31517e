// Importing a CSV file into a TDataTable against reading the same numbers with a plain
// std::from_chars loop over the same file (the limit: the whole file read at once, every
// field parsed in place, nothing else done). 10^5 rows of 10 columns with a header row,
// written once by the table's own writer. Bytes processed are the file's size, so the console
// shows the reading speed in MB/s.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "nmx/datatable/datatable.h"
#include "nmx/platform/random.h"
#include "support/ratio_main.h"

namespace {

constexpr int kRows = 100000;
constexpr int kCols = 10;

struct TFile {
  std::string Path;
  TFile() {
    Path = (std::filesystem::temp_directory_path() / "nmx_bench_table.csv").string();
    NMX_platform::SetRandSeed(20250107);
    NMX_datatable::TDataTable T;
    T.Resize(kCols, kRows);
    for (int c = 1; c <= kCols; ++c) {
      T.SetColName(c, "var" + std::to_string(c));
      for (int r = 1; r <= kRows; ++r) {
        T.NumericData().SetVal(c, r, 1000.0 * (NMX_platform::Random() - 0.5));
      }
    }
    if (T.ExportAsCSV(Path, 6, NMX_datatable::csvComma, true, false) != 0) std::abort();
  }
  ~TFile() {
    std::error_code Ignored;
    std::filesystem::remove(Path, Ignored);
  }
};

const TFile& File() {
  static const TFile F;
  return F;
}

std::int64_t SizeOf(const std::string& Path) {
  return static_cast<std::int64_t>(std::filesystem::file_size(Path));
}

// The limit: one read of the whole file, the header line passed over, then every field
// between commas and line ends parsed with from_chars into one array.
std::vector<double> FromCharsLoop(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::string Text(static_cast<std::size_t>(SizeOf(Path)), '\0');
  In.read(Text.data(), static_cast<std::streamsize>(Text.size()));
  const char* P = Text.data();
  const char* End = P + Text.size();
  while (P < End && *P != '\n') ++P;
  ++P;
  std::vector<double> Values;
  Values.reserve(std::size_t{kRows} * kCols);
  while (P < End) {
    double X = 0.0;
    const auto Res = std::from_chars(P, End, X);
    Values.push_back(X);
    P = Res.ptr;
    while (P < End && (*P == ',' || *P == '\r' || *P == '\n')) ++P;
  }
  return Values;
}

void BM_ImportFromCSV(benchmark::State& State) {
  const std::string& Path = File().Path;
  for (auto _ : State) {
    NMX_datatable::TDataTable T;
    if (T.ImportFromCSV(Path, NMX_datatable::csvComma, true, false) != 0) std::abort();
    benchmark::DoNotOptimize(T.NumericData().Data().data());
  }
  State.SetBytesProcessed(State.iterations() * SizeOf(Path));
}

void BM_FromChars_Csv(benchmark::State& State) {
  const std::string& Path = File().Path;
  for (auto _ : State) {
    const std::vector<double> Values = FromCharsLoop(Path);
    if (Values.size() != std::size_t{kRows} * kCols) std::abort();
    benchmark::DoNotOptimize(Values.data());
  }
  State.SetBytesProcessed(State.iterations() * SizeOf(Path));
}

BENCHMARK(BM_ImportFromCSV)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FromChars_Csv)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  File();  // written before any timing
  return nmx_bench::RunWithRatios(
      argc, argv, {{"ImportFromCSV / from_chars loop", "BM_ImportFromCSV", "BM_FromChars_Csv"}});
}
