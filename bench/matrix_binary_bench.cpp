// Read4DLayer against fread of the same bytes: one 1024 × 1024 layer (8 MiB) out of a file of
// 4 layers × 4 time slots, the file in the page cache, each side reusing its destination as a
// loop over layers would. Ours also turns the rows of the file into the columns of the
// [column][row] array; the peer only reads into one buffer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "nmx/matrix/mat4d.h"
#include "support/ratio_main.h"

namespace {

constexpr int kSide = 1024, kLayers = 4, kSlots = 4;
constexpr int kLayer = 3, kSlot = 2;  // a layer inside the file

const std::string& StackFile() {
  static const std::string Path = [] {
    const std::string P = (std::filesystem::temp_directory_path() / "nmx_bench_stack.bin").string();
    NMX_matrix::TMat4D M;
    M.Resize(kSide, kSide, kLayers, kSlots);
    M.FillSerial(0.0, 1.0);
    if (!M.SaveBinary(P)) std::abort();
    return P;
  }();
  return Path;
}

void BM_Read4DLayer(benchmark::State& State) {
  const std::string& Path = StackFile();
  NMX_nmxbase::TDouble2DArray Dest;  // reused, as a loop over layers would
  for (auto _ : State) {
    if (NMX_matrix::Read4DLayer(Path, kLayer, kSlot, Dest) != 0) std::abort();
    benchmark::DoNotOptimize(Dest.data());
  }
}
BENCHMARK(BM_Read4DLayer)->Unit(benchmark::kMillisecond);

void BM_Fread(benchmark::State& State) {
  const std::string& Path = StackFile();
  const long Offset =
      4096 + ((long(kSlot - 1) * kLayers + (kLayer - 1)) * kSide * kSide) * long(sizeof(double));
  std::vector<double> Buffer(std::size_t(kSide) * kSide);
  for (auto _ : State) {
    std::FILE* F = std::fopen(Path.c_str(), "rb");
    if (F == nullptr || std::fseek(F, Offset, SEEK_SET) != 0 ||
        std::fread(Buffer.data(), sizeof(double), Buffer.size(), F) != Buffer.size()) {
      std::abort();
    }
    std::fclose(F);
    benchmark::DoNotOptimize(Buffer.data());
  }
}
BENCHMARK(BM_Fread)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const int Result = nmx_bench::RunWithRatios(
      argc, argv, {{"Read4DLayer 1024 x 1024 / fread", "BM_Read4DLayer", "BM_Fread"}});
  std::filesystem::remove(StackFile());
  return Result;
}
