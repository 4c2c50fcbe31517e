// Making an allocation fail on purpose: a death-test child caps its own address space.
#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define NMX_TEST_NO_RLIMIT 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define NMX_TEST_NO_RLIMIT 1
#endif

// Sanitizers reserve address space of their own and do not let an allocation fail softly, so
// NMX_TEST_HAS_RLIMIT is set only without them.
#if defined(__linux__) && !defined(NMX_TEST_NO_RLIMIT)
#define NMX_TEST_HAS_RLIMIT 1

#include <sys/resource.h>

#include <fstream>
#include <string>

namespace nmx_test {

/// The kB of address space in use, from /proc/self/status; -1 when it cannot be read.
inline long VmSizeKiB() {
  std::ifstream Status("/proc/self/status");
  std::string Word;
  while (Status >> Word) {
    if (Word == "VmSize:") {
      long KiB = 0;
      Status >> KiB;
      return KiB;
    }
  }
  return -1;
}

/// Lets this process grow by MoreKiB of address space at most; false when that failed. Call
/// it only in a death-test child.
inline bool LimitAddressSpaceGrowth(long MoreKiB) {
  const long KiB = VmSizeKiB();
  if (KiB < 0) return false;
  const rlim_t Limit = (static_cast<rlim_t>(KiB) + static_cast<rlim_t>(MoreKiB)) * 1024;
  const rlimit R{Limit, Limit};
  return setrlimit(RLIMIT_AS, &R) == 0;
}

}  // namespace nmx_test
#endif
