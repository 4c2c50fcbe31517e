// One thread for the LAPACK peer: OpenBLAS starts a thread per core, and the comparison is one
// core against one core. Other providers have no such switch and run on one thread anyway.
#pragma once

#include <dlfcn.h>

namespace nmx_bench {

inline void SingleThreadedLapack() {
  using TSetThreads = void (*)(int);
  if (void* F = dlsym(RTLD_DEFAULT, "openblas_set_num_threads")) {
    reinterpret_cast<TSetThreads>(F)(1);
  }
}

}  // namespace nmx_bench
