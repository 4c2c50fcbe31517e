// Importing a CSV file into a TDataTable against reading the same numbers with a plain
// std::from_chars loop over the same file (the limit: the whole file read at once, every
// field parsed in place, nothing else done). 10^5 rows of 10 columns with a header row,
// written once by the table's own writer. Bytes processed are the file's size, so the console
// shows the reading speed in MB/s. A second file shows the importer's harder case, as some
// spreadsheets export: every field in quotes, and the last column words (three levels) that
// become a nominal column; the limit there only steps over the quotes and the words.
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
#include "support/temp_file.h"

namespace {

constexpr int kRows = 100000;
constexpr int kCols = 10;

using nmx_bench::TTempFile;

// 10^5 rows of uniform values in (-500, 500) with six decimals, written by the table itself.
const TTempFile& File() {
  static const TTempFile F("nmx_bench_table.csv", [](const std::string& Path) {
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
  });
  return F;
}

// The same numbers, every field quoted, column 10 words.
const TTempFile& QuotedFile() {
  static const TTempFile F("nmx_bench_table_quoted.csv", [](const std::string& Path) {
    std::ifstream In(File().Path, std::ios::binary);
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    const char* Words[3] = {"alpha", "beta", "gamma"};
    std::string Line, Field, Quoted;
    int Row = 0;
    while (std::getline(In, Line)) {
      if (!Line.empty() && Line.back() == '\r') Line.pop_back();
      Quoted.clear();
      std::size_t Start = 0;
      for (int c = 1; c <= kCols; ++c) {
        const std::size_t Comma = Line.find(',', Start);
        Field = Line.substr(Start, Comma == std::string::npos ? std::string::npos : Comma - Start);
        Start = Comma + 1;
        if (c == kCols && Row > 0) Field = Words[Row % 3];
        Quoted += c > 1 ? ",\"" : "\"";
        Quoted += Field;
        Quoted += '"';
      }
      Out << Quoted << "\r\n";
      ++Row;
    }
    if (!Out) std::abort();
  });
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

// The limit for the quoted file: quotes and the word column stepped over, the numbers parsed.
std::vector<double> FromCharsQuotedLoop(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::string Text(static_cast<std::size_t>(SizeOf(Path)), '\0');
  In.read(Text.data(), static_cast<std::streamsize>(Text.size()));
  const char* P = Text.data();
  const char* End = P + Text.size();
  while (P < End && *P != '\n') ++P;
  ++P;
  std::vector<double> Values;
  Values.reserve(std::size_t{kRows} * (kCols - 1));
  int Col = 1;
  while (P < End) {
    if (*P == '"') ++P;
    if (Col < kCols) {
      double X = 0.0;
      const auto Res = std::from_chars(P, End, X);
      Values.push_back(X);
      P = Res.ptr;
    } else {
      while (P < End && *P != '"') ++P;
    }
    if (P < End && *P == '"') ++P;
    if (P < End && *P == ',') {
      ++P;
      ++Col;
    } else {
      while (P < End && (*P == '\r' || *P == '\n')) ++P;
      Col = 1;
    }
  }
  return Values;
}

void BM_ImportFromCSV_Quoted(benchmark::State& State) {
  const std::string& Path = QuotedFile().Path;
  for (auto _ : State) {
    NMX_datatable::TDataTable T;
    if (T.ImportFromCSV(Path, NMX_datatable::csvComma, true, false) != 0) std::abort();
    if (T.MScaleType(kCols) != NMX_datatable::stNominal) std::abort();
    benchmark::DoNotOptimize(T.NumericData().Data().data());
  }
  State.SetBytesProcessed(State.iterations() * SizeOf(Path));
}

void BM_FromChars_QuotedCsv(benchmark::State& State) {
  const std::string& Path = QuotedFile().Path;
  for (auto _ : State) {
    const std::vector<double> Values = FromCharsQuotedLoop(Path);
    if (Values.size() != std::size_t{kRows} * (kCols - 1)) std::abort();
    benchmark::DoNotOptimize(Values.data());
  }
  State.SetBytesProcessed(State.iterations() * SizeOf(Path));
}

BENCHMARK(BM_ImportFromCSV)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FromChars_Csv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportFromCSV_Quoted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FromChars_QuotedCsv)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QuotedFile();  // both written before any timing
  return nmx_bench::RunWithRatios(
      argc, argv,
      {{"ImportFromCSV / from_chars loop", "BM_ImportFromCSV", "BM_FromChars_Csv"},
       {"ImportFromCSV, quoted with a word column / from_chars loop", "BM_ImportFromCSV_Quoted",
        "BM_FromChars_QuotedCsv"}});
}
