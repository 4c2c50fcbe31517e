// The record file behind the matrices' binary files: the header record and runs of values at
// value positions, little endian, every size checked against the file's length before
// anything is allocated for it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <span>
#include <string>

#include "nmx/matrix/matrix_files.h"

namespace NMX_matrix::detail {

/// A binary matrix file open for reading, its length and header.
struct TBinaryIn {
  std::ifstream F;
  std::uint64_t Length = 0;
  TMatBinaryHeader Header;
};

/// The results of OpenBinary.
enum class TOpened { Ok, Missing, NoHeader };

/// Opens FileName and reads its header record. Missing: no such file; NoHeader: it exists but
/// cannot be read or is shorter than a record.
TOpened OpenBinary(const std::string& FileName, TBinaryIn& In);

/// The number of cells of the dimensions (each at least 1), or -1 when one is below 1 or the
/// product passes 2^31.
std::int64_t CellCount(std::int64_t NC, std::int64_t NR, std::int64_t NL, std::int64_t NT) noexcept;

/// Whether the file holds the Count values of Size bytes from value position First.
bool Backs(const TBinaryIn& In, std::uint64_t First, std::uint64_t Count, int Size) noexcept;

/// Reads Out.size() values from value position First (doubles or 32-bit integers); false when
/// the read fails. Call Backs first.
bool ReadValues(TBinaryIn& In, std::uint64_t First, std::span<double> Out);
bool ReadValues(TBinaryIn& In, std::uint64_t First, std::span<std::int32_t> Out);

/// Writes the header record.
void WriteHeader(std::ostream& F, const TMatBinaryHeader& Header);
/// Writes values, little endian.
void WriteValues(std::ostream& F, std::span<const double> Values);
void WriteValues(std::ostream& F, std::span<const std::int32_t> Values);
/// Pads the data of Bytes bytes (after the header) with zeros to a whole record.
void PadRecord(std::ostream& F, std::uint64_t Bytes);

/// Writes a whole file: the header, then the values that Emit writes to the stream (a
/// callable taking std::ostream&), then the padding. False when the file cannot be created
/// or a write fails; a file that failed is removed.
template <class TEmit>
bool WriteBinaryFile(const std::string& FileName, const TMatBinaryHeader& Header,
                     std::uint64_t DataBytes, TEmit&& Emit) {
  bool Ok = false;
  {
    std::ofstream F(FileName, std::ios::binary | std::ios::trunc);
    if (!F) return false;
    WriteHeader(F, Header);
    Emit(F);
    PadRecord(F, DataBytes);
    F.flush();
    Ok = static_cast<bool>(F);
  }
  if (!Ok) std::remove(FileName.c_str());
  return Ok;
}

}  // namespace NMX_matrix::detail
