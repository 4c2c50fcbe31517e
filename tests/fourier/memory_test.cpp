// TFastFourier when the heap refuses: the component reports it and stays as it was. The test
// binary's operator new refuses requests from a chosen size on while a test arms it, so
// even the 16 GiB of N = 2^30 are asked for without being taken.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

#include "nmx/fourier/errors.h"
#include "nmx/fourier/fast_fourier.h"

namespace {

std::size_t gRefuseFrom = 0;  // 0: every request is served
std::size_t gLargest = 0;     // the largest request seen while armed

void* Allocate(std::size_t Size) {
  if (gRefuseFrom != 0) {
    if (Size > gLargest) gLargest = Size;
    if (Size >= gRefuseFrom) return nullptr;
  }
  return std::malloc(Size == 0 ? 1 : Size);
}

// Out of line, so that the compiler does not pair an inlined delete's free with new.
[[gnu::noinline]] void Release(void* P) noexcept {
  std::free(P);
}

// Arms the refusal for one scope.
struct THeapLimit {
  explicit THeapLimit(std::size_t From) {
    gLargest = 0;
    gRefuseFrom = From;
  }
  ~THeapLimit() { gRefuseFrom = 0; }
  THeapLimit(const THeapLimit&) = delete;
  THeapLimit& operator=(const THeapLimit&) = delete;
};

}  // namespace

void* operator new(std::size_t Size) {
  if (void* P = Allocate(Size)) return P;
  throw std::bad_alloc();
}
void* operator new[](std::size_t Size) {
  if (void* P = Allocate(Size)) return P;
  throw std::bad_alloc();
}
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept {
  return Allocate(Size);
}
void* operator new[](std::size_t Size, const std::nothrow_t&) noexcept {
  return Allocate(Size);
}
void operator delete(void* P) noexcept {
  Release(P);
}
void operator delete[](void* P) noexcept {
  Release(P);
}
void operator delete(void* P, std::size_t) noexcept {
  Release(P);
}
void operator delete[](void* P, std::size_t) noexcept {
  Release(P);
}
void operator delete(void* P, const std::nothrow_t&) noexcept {
  Release(P);
}
void operator delete[](void* P, const std::nothrow_t&) noexcept {
  Release(P);
}

namespace {

using NMX_fourier::ENMXFourierError;
using NMX_fourier::TFastFourier;

constexpr const char* kMessage = "Component \"FFT\": not enough memory on heap";

TEST(FastFourierMemory, SetNumDataLeavesTheComponentAsItWas) {
  TFastFourier F;
  F.SetName("FFT");
  F.SetNumData(16);
  F.SetRealVal(3, 2.5);
  F.SetWgtVal(4, 0.25);
  struct Case {
    int a;
    std::size_t RefuseFrom, Requested;
  };
  // 2^30 values need 2^31 doubles: the request must be 16 GiB, not a wrapped 32-bit size.
  const Case Cases[] = {{1 << 17, std::size_t{1} << 20, std::size_t{1} << 21},
                        {1 << 30, std::size_t{1} << 30, std::size_t{1} << 34}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.a);
    std::size_t Largest = 0;
    try {
      THeapLimit Limit(C.RefuseFrom);
      F.SetNumData(C.a);
      ADD_FAILURE() << "no exception";
    } catch (const ENMXFourierError& E) {
      Largest = gLargest;
      EXPECT_STREQ(E.what(), kMessage);
    }
    EXPECT_EQ(Largest, C.Requested);
    EXPECT_EQ(F.SpectrumSize(), 16);
    EXPECT_EQ(F.FData.size(), 32u);
    EXPECT_EQ(F.RealSpec(3), 2.5);
    EXPECT_EQ(F.WgtFunction(4), 0.25);
  }
}

TEST(FastFourierMemory, Constructor) {
  THeapLimit Limit(1024);  // the 256 values take 4 KiB
  EXPECT_THROW(TFastFourier F, ENMXFourierError);
}

// Without room for its tables the transform falls back to the plain loops: the same result.
TEST(FastFourierMemory, TransformWithoutTables) {
  TFastFourier A, B;
  A.SetNumData(4096);
  B.SetNumData(4096);
  for (std::size_t i = 0; i < A.FData.size(); ++i) A.FData[i] = B.FData[i] = 0.001 * i;
  A.Transform();
  {
    THeapLimit Limit(16384);  // the data (64 KiB) exist; tables and scratch are refused
    B.Transform();
  }
  EXPECT_EQ(A.FData, B.FData);
}

}  // namespace
