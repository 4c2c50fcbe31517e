// What the fuzz targets share: a failed check that stops the run, a reader of the input's bytes,
// a temporary file per process, and writing the input into it.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

// The name of the target, for its messages and temporary files; each target defines it.
extern const char* const kFuzzTarget;

namespace nmx_fuzz {

// Stops the run with What when Condition fails: the fuzzer keeps the input that did it.
inline void Check(bool Condition, const char* What) {
  if (!Condition) {
    std::fprintf(stderr, "%s: %s\n", kFuzzTarget, What);
    __builtin_trap();
  }
}

// Takes bytes off the front of the input; past its end every read gives 0.
class TByteReader {
 public:
  TByteReader(const std::uint8_t* Data, std::size_t Size) : P(Data), End(Data + Size) {}
  bool Empty() const { return P >= End; }
  std::uint8_t Byte() { return P < End ? *P++ : 0; }
  int Small(int Lo, int Hi) { return Lo + Byte() % (Hi - Lo + 1); }  // Lo..Hi
  // A double of any bit pattern: NaN payloads, subnormals, infinities.
  double AnyDouble() {
    std::uint64_t Bits = 0;
    for (int i = 0; i < 8; ++i) Bits = Bits << 8 | Byte();
    double D = 0;
    std::memcpy(&D, &Bits, sizeof D);
    return D;
  }

 private:
  const std::uint8_t* P;
  const std::uint8_t* End;
};

// A temporary file of this process, named after the target and Stem.
inline std::string TempPath(const char* Stem) {
  return (std::filesystem::temp_directory_path() /
          (std::string("nmx_") + kFuzzTarget + "_" +
           std::to_string(static_cast<long long>(getpid())) + Stem))
      .string();
}

// Writes Bytes into the file Path, replacing what it held.
inline void WriteFile(const std::string& Path, std::string_view Bytes) {
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
  Check(static_cast<bool>(Out), "writing the temporary file");
}

}  // namespace nmx_fuzz
