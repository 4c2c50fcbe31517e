// TMat4D against plain loops over a raw array of the same layout:
// - the mean and the population standard deviation of every pixel over the layers and time
//   slots of a 256 × 256 × 32 × 8 block of random data, into a TMatrix, on one thread and on
//   all cores, against a cache-friendly loop over the buffer (layers outer, time slots inner,
//   then rows and columns, one accumulator per pixel; the deviation in two passes), split by
//   rows of pixels over as many std::threads for the second pair;
// - SetVal over every cell of a 250 × 200 × 25 × 8 block (10^7 cells), then GetVal summing
//   them, time slots outermost and columns innermost (the buffer order).
// No OnChange handler is set. Before timing, the peers' results are checked against ours (the
// mean bit for bit, the deviation to 1e-12 relative); the program aborts when they differ.
// The rows on all cores are timed by the wall clock: the calling thread of the reduction only
// waits.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "nmx/matrix/mat4d.h"
#include "nmx/matrix/matrix.h"
#include "nmx/platform/random.h"
#include "support/ratio_main.h"

namespace {

constexpr int kCols = 256, kRows = 256, kLayers = 32, kSlots = 8;
constexpr std::size_t kPixels = std::size_t{kCols} * kRows;
constexpr double kValues = double{kLayers} * kSlots;

int AllCores() {
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// The block and a raw copy of its buffer, made once.
struct TStack {
  NMX_matrix::TMat4D M;
  std::vector<double> Raw;
  TStack() {
    M.Resize(kCols, kRows, kLayers, kSlots);
    NMX_platform::SetRandSeed(4711);
    M.FillRandomUniform(-1.0, 1.0);
    Raw.assign(M.Data().begin(), M.Data().end());
  }
};

const TStack& Stack() {
  static const TStack S;
  return S;
}

// Cell [x, y] (from 0) of time slot T, layer Z, of the raw buffer.
const double* Slab(const std::vector<double>& A, int Z, int T) {
  return A.data() + (std::size_t(T) * kLayers + std::size_t(Z)) * kPixels;
}

// Out[y · kCols + x] := the mean of pixel [x, y] for the rows Y0 <= y < Y1.
void PeerMeanRows(const std::vector<double>& A, std::vector<double>& Out, int Y0, int Y1) {
  const std::size_t First = std::size_t(Y0) * kCols, Count = std::size_t(Y1 - Y0) * kCols;
  std::vector<double> Acc(Count, 0.0);
  for (int Z = 0; Z < kLayers; ++Z) {
    for (int T = 0; T < kSlots; ++T) {
      const double* Src = Slab(A, Z, T) + First;
      for (std::size_t I = 0; I < Count; ++I) Acc[I] += Src[I];
    }
  }
  for (std::size_t I = 0; I < Count; ++I) Out[First + I] = Acc[I] / kValues;
}

// Out[y · kCols + x] := the population standard deviation of pixel [x, y], two passes.
void PeerStdDevRows(const std::vector<double>& A, std::vector<double>& Out, int Y0, int Y1) {
  const std::size_t First = std::size_t(Y0) * kCols, Count = std::size_t(Y1 - Y0) * kCols;
  std::vector<double> Mean(Count, 0.0), Acc(Count, 0.0);
  for (int Z = 0; Z < kLayers; ++Z) {
    for (int T = 0; T < kSlots; ++T) {
      const double* Src = Slab(A, Z, T) + First;
      for (std::size_t I = 0; I < Count; ++I) Mean[I] += Src[I];
    }
  }
  for (double& V : Mean) V /= kValues;
  for (int Z = 0; Z < kLayers; ++Z) {
    for (int T = 0; T < kSlots; ++T) {
      const double* Src = Slab(A, Z, T) + First;
      for (std::size_t I = 0; I < Count; ++I) {
        const double D = Src[I] - Mean[I];
        Acc[I] += D * D;
      }
    }
  }
  for (std::size_t I = 0; I < Count; ++I) Out[First + I] = std::sqrt(Acc[I] / kValues);
}

using TPeer = void (*)(const std::vector<double>&, std::vector<double>&, int, int);

// The peer over all rows: on the calling thread for one thread, else one std::thread per
// run of adjacent rows.
void RunPeer(TPeer Peer, const std::vector<double>& A, std::vector<double>& Out, int Threads) {
  if (Threads <= 1) {
    Peer(A, Out, 0, kRows);
    return;
  }
  std::vector<std::thread> Workers;
  Workers.reserve(std::size_t(Threads));
  for (int K = 0; K < Threads; ++K) {
    Workers.emplace_back(Peer, std::cref(A), std::ref(Out), kRows * K / Threads,
                         kRows * (K + 1) / Threads);
  }
  for (std::thread& W : Workers) W.join();
}

enum class TKind { Mean, StdDev };

void Ours(TKind Kind, NMX_matrix::TMatrix& Dest, int Threads) {
  const NMX_matrix::TMat4D& M = Stack().M;
  if (Kind == TKind::Mean) {
    M.MeanOfLayersToMatrix(&Dest, 0, 0, 0, 0, 0, 0, 0, 0, Threads);
  } else {
    M.StdDevOfLayersToMatrix(&Dest, 0, 0, 0, 0, 0, 0, 0, 0, Threads);
  }
}

TPeer PeerOf(TKind Kind) {
  return Kind == TKind::Mean ? PeerMeanRows : PeerStdDevRows;
}

// The peers must be right before their times mean anything.
void CheckPeers() {
  for (const TKind Kind : {TKind::Mean, TKind::StdDev}) {
    for (const int Threads : {1, AllCores()}) {
      NMX_matrix::TMatrix Dest;
      Ours(Kind, Dest, Threads);
      std::vector<double> Out(kPixels);
      RunPeer(PeerOf(Kind), Stack().Raw, Out, Threads);
      if (Dest.NrOfColumns() != kCols || Dest.NrOfRows() != kRows) {
        std::fprintf(stderr, "mat4d_bench: the reduction gave %d x %d pixels\n", Dest.NrOfColumns(),
                     Dest.NrOfRows());
        std::abort();
      }
      for (int Y = 0; Y < kRows; ++Y) {
        for (int X = 0; X < kCols; ++X) {
          const double A = Dest.GetVal(X + 1, Y + 1), B = Out[std::size_t(Y) * kCols + X];
          const bool Same = Kind == TKind::Mean ? A == B : std::abs(A - B) <= 1e-12 * std::abs(B);
          if (!Same) {
            std::fprintf(stderr,
                         "mat4d_bench: %s, %d threads, pixel [%d, %d]: ours %.17g, peer %.17g\n",
                         Kind == TKind::Mean ? "mean" : "std dev", Threads, X + 1, Y + 1, A, B);
            std::abort();
          }
        }
      }
    }
  }
}

void BM_Reduce(benchmark::State& State, TKind Kind, int Threads) {
  Stack();
  NMX_matrix::TMatrix Dest;
  for (auto _ : State) {
    Ours(Kind, Dest, Threads);
    benchmark::DoNotOptimize(Dest.GetVal(1, 1));
  }
}

void BM_Reduce_Peer(benchmark::State& State, TKind Kind, int Threads) {
  const std::vector<double>& A = Stack().Raw;
  std::vector<double> Out(kPixels);
  for (auto _ : State) {
    RunPeer(PeerOf(Kind), A, Out, Threads);
    benchmark::DoNotOptimize(Out.data());
    benchmark::ClobberMemory();
  }
}

void RegisterReductions() {
  struct TCase {
    const char* Ours;
    const char* Peer;
    TKind Kind;
    bool AllThreads;
  };
  static const TCase Cases[] = {
      {"BM_Mean_1", "BM_Mean_1_Plain", TKind::Mean, false},
      {"BM_StdDev_1", "BM_StdDev_1_Plain", TKind::StdDev, false},
      {"BM_Mean_All", "BM_Mean_All_Plain", TKind::Mean, true},
      {"BM_StdDev_All", "BM_StdDev_All_Plain", TKind::StdDev, true},
  };
  for (const TCase& C : Cases) {
    const int Threads = C.AllThreads ? AllCores() : 1;
    auto* A = benchmark::RegisterBenchmark(C.Ours, BM_Reduce, C.Kind, Threads);
    auto* B = benchmark::RegisterBenchmark(C.Peer, BM_Reduce_Peer, C.Kind, Threads);
    for (auto* R : {A, B}) {
      R->Unit(benchmark::kMillisecond);
      // On several threads the calling thread's CPU time says nothing; take the clock.
      if (C.AllThreads) R->UseRealTime();
    }
  }
}

constexpr int kSCols = 250, kSRows = 200, kSLayers = 25, kSSlots = 8;

void BM_SetGet(benchmark::State& State) {
  NMX_matrix::TMat4D M;
  M.Resize(kSCols, kSRows, kSLayers, kSSlots);
  for (auto _ : State) {
    for (int T = 1; T <= kSSlots; ++T) {
      for (int Z = 1; Z <= kSLayers; ++Z) {
        for (int Y = 1; Y <= kSRows; ++Y) {
          for (int X = 1; X <= kSCols; ++X) M.SetVal(X, Y, Z, T, X + Y + Z + T);
        }
      }
    }
    double Sum = 0.0;
    for (int T = 1; T <= kSSlots; ++T) {
      for (int Z = 1; Z <= kSLayers; ++Z) {
        for (int Y = 1; Y <= kSRows; ++Y) {
          for (int X = 1; X <= kSCols; ++X) Sum += M.GetVal(X, Y, Z, T);
        }
      }
    }
    benchmark::DoNotOptimize(Sum);
  }
}
BENCHMARK(BM_SetGet)->Unit(benchmark::kMillisecond);

void BM_SetGet_RawArray(benchmark::State& State) {
  std::vector<double> A(std::size_t{kSCols} * kSRows * kSLayers * kSSlots);
  const auto At = [&A](int X, int Y, int Z, int T) -> double& {
    return A[((std::size_t(T - 1) * kSLayers + std::size_t(Z - 1)) * kSRows + std::size_t(Y - 1)) *
                 kSCols +
             std::size_t(X - 1)];
  };
  for (auto _ : State) {
    for (int T = 1; T <= kSSlots; ++T) {
      for (int Z = 1; Z <= kSLayers; ++Z) {
        for (int Y = 1; Y <= kSRows; ++Y) {
          for (int X = 1; X <= kSCols; ++X) At(X, Y, Z, T) = X + Y + Z + T;
        }
      }
    }
    benchmark::ClobberMemory();
    double Sum = 0.0;
    for (int T = 1; T <= kSSlots; ++T) {
      for (int Z = 1; Z <= kSLayers; ++Z) {
        for (int Y = 1; Y <= kSRows; ++Y) {
          for (int X = 1; X <= kSCols; ++X) Sum += At(X, Y, Z, T);
        }
      }
    }
    benchmark::DoNotOptimize(Sum);
  }
}
BENCHMARK(BM_SetGet_RawArray)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  CheckPeers();
  RegisterReductions();
  return nmx_bench::RunWithRatios(
      argc, argv,
      {{"mean of layers, 1 thread / plain loop", "BM_Mean_1", "BM_Mean_1_Plain"},
       {"std dev of layers, 1 thread / plain loop", "BM_StdDev_1", "BM_StdDev_1_Plain"},
       {"mean of layers, all cores / plain threads (wall)", "BM_Mean_All", "BM_Mean_All_Plain"},
       {"std dev of layers, all cores / plain threads (wall)", "BM_StdDev_All",
        "BM_StdDev_All_Plain"},
       {"SetVal + GetVal 10^7 / raw array", "BM_SetGet", "BM_SetGet_RawArray"}});
}
