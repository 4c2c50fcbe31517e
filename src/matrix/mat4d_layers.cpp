// TMat4D's layer reductions: the mean, extremes and deviation of each pixel over a block of
// layers and time slots, on the calling thread or on workers that set the columns in order.
//
// Pixels are computed a band of image rows at a time: the lane kernels of math1 walk every
// (layer, time slot) plane of the block front to back along those rows, so each cell is read
// once and in memory order, and each pixel still sees its values layers outer, time slots
// inner. So every band (and every thread count) gives the same bits. The values are then set
// into the result column by column, the order the progress counts in.
#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "math1/lanes.h"
#include "nmx/base/constants.h"
#include "nmx/base/progress.h"
#include "nmx/matrix/mat4d.h"
#include "nmx/matrix/matrix.h"

namespace NMX_matrix {
namespace {

using Size = std::size_t;

// What the calling thread and the workers share during one reduction: the cells (only
// read), the block, the values of its pixels, the result, the hand-out of row bands and
// column runs and the per-call lock.
struct TReductionJob {
  const double* Cells = nullptr;
  int NX = 0, NY = 0, NZ = 0;
  int C0 = 0, C1 = 0, R0 = 0, R1 = 0, L0 = 0, L1 = 0, T0 = 0, T1 = 0;
  TMatrix* Dest = nullptr;
  std::vector<double> Values;  // the pixels' values, row-major: [(r - R0) · columns + c - C0]

  int BandRows = 1;  // rows per band computed
  int Bands = 0;
  int RunWidth = 1;  // columns per run set
  int Runs = 0;
  std::mutex Lock;  // guards everything below, and the workers' additions to ProcStat
  std::condition_variable Finished;
  int NextBand = 0;
  int DoneBands = 0;
  int NextRun = 0;
  int DoneRuns = 0;
  std::exception_ptr Error;

  int Columns() const noexcept { return C1 - C0 + 1; }
  int Rows() const noexcept { return R1 - R0 + 1; }
  const double* At(int X, int Y, int Z, int T) const noexcept {
    return Cells + ((Size(T - 1) * Size(NZ) + Size(Z - 1)) * Size(NY) + Size(Y - 1)) * Size(NX) +
           Size(X - 1);
  }
};

enum class TKind { Mean, Maximum, Minimum, StdDev };

// The lane kernel of the reduction over Rows (one pointer per plane) for W positions.
template <TKind Kind>
void ReduceLanes(std::span<const double* const> Rows, Size W, double* Out,
                 std::vector<double>& Scratch) {
  if constexpr (Kind == TKind::Mean) {
    NMX_math1::detail::LaneSums(Rows, W, Out);
    const auto N = static_cast<double>(Rows.size());
    for (Size J = 0; J < W; ++J) Out[J] /= N;
  } else if constexpr (Kind == TKind::Maximum) {
    NMX_math1::detail::LaneMax(Rows, W, -NMX_univconst::uc_MaxReal, Out);
  } else if constexpr (Kind == TKind::Minimum) {
    NMX_math1::detail::LaneMin(Rows, W, NMX_univconst::uc_MaxReal, Out);
  } else {
    Scratch.resize(W);
    NMX_math1::detail::LaneMeanStdDev(Rows, W, Scratch.data(), Out);
  }
}

// The values of the pixels of rows First..Last into Job.Values. When the block spans whole
// image rows, rows that follow each other in every plane are taken as one run of positions
// (about 2048 at a time); otherwise each row's columns are one run. Either way each pixel
// sees its values layers outer, time slots inner, so the bits never depend on the runs.
template <TKind Kind>
void ReduceRows(TReductionJob& Job, int First, int Last) {
  std::vector<const double*> Planes;
  for (int Z = Job.L0; Z <= Job.L1; ++Z) {
    for (int T = Job.T0; T <= Job.T1; ++T) Planes.push_back(Job.At(Job.C0, First, Z, T));
  }
  std::vector<const double*> Rows(Planes.size());
  std::vector<double> Scratch;
  const auto Width = static_cast<Size>(Job.Columns());
  const bool WholeRows = Job.Columns() == Job.NX;
  const int Step = WholeRows ? std::max(1, 2048 / Job.NX) : 1;
  for (int R = First; R <= Last; R += Step) {
    const int N = std::min(Step, Last - R + 1);
    const auto Shift = static_cast<std::ptrdiff_t>(R - First) * Job.NX;
    for (Size K = 0; K < Planes.size(); ++K) Rows[K] = Planes[K] + Shift;
    ReduceLanes<Kind>(Rows, Width * Size(N), Job.Values.data() + Size(R - Job.R0) * Width, Scratch);
  }
}

// Sets the pixels of columns First..Last of the result through its SetVal, column by column.
void SetColumns(const TReductionJob& Job, int First, int Last) {
  const auto Width = static_cast<Size>(Job.Columns());
  for (int C = First; C <= Last; ++C) {
    for (int R = Job.R0; R <= Job.R1; ++R) {
      Job.Dest->SetVal(C - Job.C0 + 1, R - Job.R0 + 1,
                       Job.Values[Size(R - Job.R0) * Width + Size(C - Job.C0)]);
    }
  }
}

// The worker of a reduction. First it computes bands of rows of pixels into the job's
// values, which reads every plane in long runs; once every band is done (it sleeps until
// then), it takes runs of columns in ascending order, sets their pixels through the result's
// SetVal, adds 100 / columns per column to ProcStat under the lock and wakes the caller. It
// stops early when another worker failed. It starts when created and is joined when
// destroyed.
template <TKind Kind>
class TOfLayersThread {
 public:
  explicit TOfLayersThread(TReductionJob& Job) : FJob(Job), FThread([this] { Execute(); }) {}
  TOfLayersThread(const TOfLayersThread&) = delete;
  TOfLayersThread& operator=(const TOfLayersThread&) = delete;
  ~TOfLayersThread() { FThread.join(); }

 private:
  // Runs Work, keeping the first exception of the job; false once any work failed.
  template <class TWork>
  bool Guarded(TWork&& Work) {
    try {
      Work();
      return true;
    } catch (...) {
      std::lock_guard<std::mutex> Guard(FJob.Lock);
      if (!FJob.Error) FJob.Error = std::current_exception();
    }
    FJob.Finished.notify_all();
    return false;
  }

  void Execute() {
    for (;;) {
      int Band = 0;
      {
        std::lock_guard<std::mutex> Guard(FJob.Lock);
        if (FJob.Error) return;
        if (FJob.NextBand == FJob.Bands) break;
        Band = FJob.NextBand++;
      }
      const int First = FJob.R0 + Band * FJob.BandRows;
      const int Last = std::min(FJob.R1, First + FJob.BandRows - 1);
      if (!Guarded([&] { ReduceRows<Kind>(FJob, First, Last); })) return;
      {
        std::lock_guard<std::mutex> Guard(FJob.Lock);
        ++FJob.DoneBands;
      }
      FJob.Finished.notify_all();
    }
    {
      std::unique_lock<std::mutex> Guard(FJob.Lock);
      FJob.Finished.wait(Guard, [this] { return FJob.DoneBands == FJob.Bands || FJob.Error; });
    }
    for (;;) {
      int Run = 0;
      {
        std::lock_guard<std::mutex> Guard(FJob.Lock);
        if (FJob.Error || FJob.NextRun == FJob.Runs) return;
        Run = FJob.NextRun++;
      }
      const int First = FJob.C0 + Run * FJob.RunWidth;
      const int Last = std::min(FJob.C1, First + FJob.RunWidth - 1);
      if (!Guarded([&] { SetColumns(FJob, First, Last); })) return;
      {
        std::lock_guard<std::mutex> Guard(FJob.Lock);
        for (int C = First; C <= Last; ++C) NMX_nmxbase::ProcStat.fetch_add(100.0 / FJob.Columns());
        ++FJob.DoneRuns;
      }
      FJob.Finished.notify_all();
    }
  }

  TReductionJob& FJob;
  std::thread FThread;
};

// The worker classes of the four reductions.
using TMeanOfLayersThread = TOfLayersThread<TKind::Mean>;
using TMaximumOfLayersThread = TOfLayersThread<TKind::Maximum>;
using TMinimumOfLayersThread = TOfLayersThread<TKind::Minimum>;
using TStdDevOfLayersThread = TOfLayersThread<TKind::StdDev>;

int ProcessorCount() noexcept {
  return static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
}

template <class TWorker, TKind Kind>
void Reduce(TReductionJob& Job, int NThreads) {
  const int Columns = Job.Columns(), Rows = Job.Rows();
  auto& Feedback = NMX_nmxbase::MathFeedBackProc;
  Job.Values.resize(Size(Columns) * Size(Rows));
  if (NThreads == 1) {
    ReduceRows<Kind>(Job, Job.R0, Job.R1);
    const long long Step = static_cast<long long>(Columns) * Rows / 100 + 1;
    long long Pixel = 0;
    for (int C = Job.C0; C <= Job.C1; ++C) {
      for (int R = Job.R0; R <= Job.R1; ++R) {
        if (++Pixel % Step == 0) NMX_nmxbase::StepProgress();
        Job.Dest->SetVal(C - Job.C0 + 1, R - Job.R0 + 1,
                         Job.Values[Size(R - Job.R0) * Size(Columns) + Size(C - Job.C0)]);
      }
    }
    return;
  }
  const int T = std::min(NThreads, Columns);
  // A few bands of rows and runs of columns per worker, so that they finish close together.
  Job.BandRows = std::max(1, Rows / (4 * T));
  Job.Bands = (Rows + Job.BandRows - 1) / Job.BandRows;
  Job.RunWidth = std::max(1, Columns / (4 * T));
  Job.Runs = (Columns + Job.RunWidth - 1) / Job.RunWidth;
  {
    std::vector<std::unique_ptr<TWorker>> Workers;
    for (int K = 0; K < T; ++K) Workers.push_back(std::make_unique<TWorker>(Job));
    std::unique_lock<std::mutex> Guard(Job.Lock);
    // Each pass sleeps until the count of finished runs differs from the one the last pass
    // saw (so no run finished between two passes goes unnoticed), then reports outside the
    // lock.
    int Seen = -1;
    for (;;) {
      Job.Finished.wait(Guard, [&] { return Job.DoneRuns != Seen || Job.Error; });
      Seen = Job.DoneRuns;
      const bool Over = Seen == Job.Runs || Job.Error;
      Guard.unlock();
      if (Over) break;
      if (Feedback) Feedback(NMX_nmxbase::ProcStat.load());
      Guard.lock();
    }
    // Leaving the scope joins the workers; after a failure they finish the piece they hold.
  }
  if (Job.Error) std::rethrow_exception(Job.Error);
  if (Feedback) Feedback(NMX_nmxbase::ProcStat.load());
}

}  // namespace

void TMat4D::ReduceLayers(TReduction Kind, TMatrix* DestMat, int LowCol, int HighCol, int LowRow,
                          int HighRow, int LowLayer, int HighLayer, int LowTimeSlot,
                          int HighTimeSlot, int NThreads) const {
  if (DestMat == nullptr) return;
  const TBlock B =
      Block(LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer, LowTimeSlot, HighTimeSlot);
  NThreads = std::clamp(NThreads, 1, ProcessorCount());
  TReductionJob Job;
  Job.Cells = FMat.data();
  Job.NX = FNumX;
  Job.NY = FNumY;
  Job.NZ = FNumZ;
  Job.C0 = B.C0;
  Job.C1 = B.C1;
  Job.R0 = B.R0;
  Job.R1 = B.R1;
  Job.L0 = B.L0;
  Job.L1 = B.L1;
  Job.T0 = B.T0;
  Job.T1 = B.T1;
  Job.Dest = DestMat;
  DestMat->Resize(Job.Columns(), Job.Rows());
  DestMat->Fill(0.0);
  switch (Kind) {
    case TReduction::Mean:
      Reduce<TMeanOfLayersThread, TKind::Mean>(Job, NThreads);
      break;
    case TReduction::Maximum:
      Reduce<TMaximumOfLayersThread, TKind::Maximum>(Job, NThreads);
      break;
    case TReduction::Minimum:
      Reduce<TMinimumOfLayersThread, TKind::Minimum>(Job, NThreads);
      break;
    case TReduction::StdDev:
      Reduce<TStdDevOfLayersThread, TKind::StdDev>(Job, NThreads);
      break;
  }
}

void TMat4D::MeanOfLayersToMatrix(TMatrix* DestMat, int LowCol, int HighCol, int LowRow,
                                  int HighRow, int LowLayer, int HighLayer, int LowTimeSlot,
                                  int HighTimeSlot, int NThreads) const {
  ReduceLayers(TReduction::Mean, DestMat, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer,
               LowTimeSlot, HighTimeSlot, NThreads);
}

void TMat4D::MeanOfLayersToMatrix(TMatrix* DestMat, int LowCol, int HighCol, int LowRow,
                                  int HighRow, int LowLayer, int HighLayer, int LowTimeSlot,
                                  int HighTimeSlot) const {
  ReduceLayers(TReduction::Mean, DestMat, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer,
               LowTimeSlot, HighTimeSlot, ProcessorCount());
}

void TMat4D::MaximumOfLayersToMatrix(TMatrix* DestMat, int LowCol, int HighCol, int LowRow,
                                     int HighRow, int LowLayer, int HighLayer, int LowTimeSlot,
                                     int HighTimeSlot, int NThreads) const {
  ReduceLayers(TReduction::Maximum, DestMat, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer,
               LowTimeSlot, HighTimeSlot, NThreads);
}

void TMat4D::MaximumOfLayersToMatrix(TMatrix* DestMat, int LowCol, int HighCol, int LowRow,
                                     int HighRow, int LowLayer, int HighLayer, int LowTimeSlot,
                                     int HighTimeSlot) const {
  ReduceLayers(TReduction::Maximum, DestMat, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer,
               LowTimeSlot, HighTimeSlot, ProcessorCount());
}

void TMat4D::MinimumOfLayersToMatrix(TMatrix* DestMat, int LowCol, int HighCol, int LowRow,
                                     int HighRow, int LowLayer, int HighLayer, int LowTimeSlot,
                                     int HighTimeSlot, int NThreads) const {
  ReduceLayers(TReduction::Minimum, DestMat, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer,
               LowTimeSlot, HighTimeSlot, NThreads);
}

void TMat4D::MinimumOfLayersToMatrix(TMatrix* DestMat, int LowCol, int HighCol, int LowRow,
                                     int HighRow, int LowLayer, int HighLayer, int LowTimeSlot,
                                     int HighTimeSlot) const {
  ReduceLayers(TReduction::Minimum, DestMat, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer,
               LowTimeSlot, HighTimeSlot, ProcessorCount());
}

void TMat4D::StdDevOfLayersToMatrix(TMatrix* DestMat, int LowCol, int HighCol, int LowRow,
                                    int HighRow, int LowLayer, int HighLayer, int LowTimeSlot,
                                    int HighTimeSlot, int NThreads) const {
  ReduceLayers(TReduction::StdDev, DestMat, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer,
               LowTimeSlot, HighTimeSlot, NThreads);
}

void TMat4D::StdDevOfLayersToMatrix(TMatrix* DestMat, int LowCol, int HighCol, int LowRow,
                                    int HighRow, int LowLayer, int HighLayer, int LowTimeSlot,
                                    int HighTimeSlot) const {
  ReduceLayers(TReduction::StdDev, DestMat, LowCol, HighCol, LowRow, HighRow, LowLayer, HighLayer,
               LowTimeSlot, HighTimeSlot, ProcessorCount());
}

}  // namespace NMX_matrix
