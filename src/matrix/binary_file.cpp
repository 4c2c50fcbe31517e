/*
 * Reads and writes the matrices' binary files: one fixed-size header record holding four 32-bit
 * dimensions, a length-prefixed data identifier and a format number, followed by values stored
 * little endian from offset kRecord on. OpenBinary opens the stream, keeps the file length and
 * parses the header. Backs checks a run of values against that length, and only then does
 * ReadValues seek to the run and read it. Writing goes WriteHeader, WriteValues, then PadRecord to
 * round the data up to a whole record. ReadMatBinaryHeader wraps OpenBinary: it returns false for
 * a missing file and throws for an unreadable header.
 */
#include "matrix/binary_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <filesystem>
#include <vector>

#include "nmx/platform/exceptions.h"

namespace NMX_matrix {
namespace detail {
namespace {

constexpr std::uint64_t kRecord = kBinaryRecordSize;
// Offsets of the header fields.
constexpr std::size_t kDataIDAt = 16, kFormatAt = 272;
// Values converted per chunk on the way to and from the file.
constexpr std::size_t kChunk = 8192;

// Works byte by byte, so the host order does not matter: K runs from 3 down, so P[0] ends as the
// lowest byte. The bit_cast turns FF FF FF FF into -1.
std::int32_t Int32At(const unsigned char* P) noexcept {
  std::uint32_t U = 0;
  for (int K = 3; K >= 0; --K) U = (U << 8) | P[K];
  return std::bit_cast<std::int32_t>(U);
}

// The inverse of Int32At: the lowest byte goes first, and each step shifts the next byte down.
void PutInt32(unsigned char* P, std::int32_t X) noexcept {
  auto U = std::bit_cast<std::uint32_t>(X);
  for (int K = 0; K < 4; ++K, U >>= 8) P[K] = static_cast<unsigned char>(U & 0xFF);
}

// The byte order of the files is little endian; on a big-endian host every value turns.
template <class T>
void ToFileOrder(T* Values, std::size_t Count) noexcept {
  // On a little-endian host the file order is already the memory order, so nothing is done.
  if constexpr (std::endian::native == std::endian::big) {
    for (std::size_t I = 0; I < Count; ++I) {
      unsigned char B[sizeof(T)];
      std::memcpy(B, Values + I, sizeof(T));
      std::reverse(B, B + sizeof(T));
      std::memcpy(Values + I, B, sizeof(T));
    }
  } else {
    (void)Values;
    (void)Count;
  }
}

template <class T>
bool ReadAt(TBinaryIn& In, std::uint64_t First, std::span<T> Out) {
  // A previous read may have set eof or fail, which would block seekg. The position is the header
  // record plus whole values, e.g. First 10 doubles is kRecord + 80.
  In.F.clear();
  In.F.seekg(static_cast<std::streamoff>(kRecord + First * sizeof(T)));
  if (!In.F) return false;
  In.F.read(reinterpret_cast<char*>(Out.data()), static_cast<std::streamsize>(Out.size_bytes()));
  if (!In.F) return false;
  // Turned in place only after the whole run was read; on a little-endian host this does nothing.
  ToFileOrder(Out.data(), Out.size());
  return true;
}

template <class T>
void WriteRun(std::ostream& F, std::span<const T> Values) {
  if constexpr (std::endian::native == std::endian::little) {
    F.write(reinterpret_cast<const char*>(Values.data()),
            static_cast<std::streamsize>(Values.size_bytes()));
  } else {
    // The caller's values are const, so on a big-endian host each chunk of at most kChunk values
    // is copied and turned. The loop stops as soon as the stream fails.
    std::vector<T> Chunk;
    for (std::size_t I = 0; I < Values.size() && F; I += kChunk) {
      const std::size_t N = std::min(kChunk, Values.size() - I);
      Chunk.assign(Values.begin() + static_cast<std::ptrdiff_t>(I),
                   Values.begin() + static_cast<std::ptrdiff_t>(I + N));
      ToFileOrder(Chunk.data(), N);
      F.write(reinterpret_cast<const char*>(Chunk.data()),
              static_cast<std::streamsize>(N * sizeof(T)));
    }
  }
}

}  // namespace

TOpened OpenBinary(const std::string& FileName, TBinaryIn& In) {
  std::error_code Error;
  // The error_code overload does not throw; an error while probing counts as a missing file.
  if (!std::filesystem::exists(FileName, Error)) return TOpened::Missing;
  In.F.open(FileName, std::ios::binary);
  if (!In.F) return TOpened::NoHeader;
  In.F.seekg(0, std::ios::end);
  const std::streamoff End = In.F.tellg();
  // A file shorter than one record has no complete header.
  if (!In.F || End < static_cast<std::streamoff>(kRecord)) return TOpened::NoHeader;
  In.Length = static_cast<std::uint64_t>(End);
  In.F.seekg(0);
  std::array<unsigned char, kRecord> Record{};
  In.F.read(reinterpret_cast<char*>(Record.data()), static_cast<std::streamsize>(Record.size()));
  if (!In.F) return TOpened::NoHeader;
  TMatBinaryHeader& H = In.Header;
  H.NrColumns = Int32At(&Record[0]);
  H.NrRows = Int32At(&Record[4]);
  H.NrLayers = Int32At(&Record[8]);
  H.NrTimeSlots = Int32At(&Record[12]);
  // The byte at kDataIDAt is the identifier's length and the characters follow it. With the
  // 255-byte limit of WriteHeader the identifier ends exactly at kFormatAt.
  H.DataID.assign(reinterpret_cast<const char*>(&Record[kDataIDAt + 1]), Record[kDataIDAt]);
  H.Format = Int32At(&Record[kFormatAt]);
  return TOpened::Ok;
}

std::int64_t CellCount(std::int64_t NC, std::int64_t NR, std::int64_t NL,
                       std::int64_t NT) noexcept {
  // Every factor is checked before it is multiplied in. Example: 2^16 columns by 2^16 rows gives N
  // = 2^16 > 2^31 / 2^16, so -1. 2^15 by 2^16 gives exactly 2^31, which passes.
  constexpr std::int64_t kMax = std::int64_t{1} << 31;
  if (NC < 1 || NR < 1 || NL < 1 || NT < 1) return -1;
  // Each factor is below 2^31, so every partial product that passed the test fits.
  std::int64_t N = NC;
  for (const std::int64_t F : {NR, NL, NT}) {
    if (F > kMax || N > kMax / F) return -1;
    N *= F;
  }
  return N <= kMax ? N : -1;
}

bool Backs(const TBinaryIn& In, std::uint64_t First, std::uint64_t Count, int Size) noexcept {
  const auto S = static_cast<std::uint64_t>(Size);
  if (In.Length < kRecord) return false;
  // Comparing against Room - First avoids the sum First + Count, which could overflow. Example:
  // 100 data bytes of doubles give Room 12, so First 10 with Count 2 passes and Count 3 fails.
  const std::uint64_t Room = (In.Length - kRecord) / S;  // whole values the file holds
  return First <= Room && Count <= Room - First;
}

bool ReadValues(TBinaryIn& In, std::uint64_t First, std::span<double> Out) {
  return ReadAt(In, First, Out);
}

bool ReadValues(TBinaryIn& In, std::uint64_t First, std::span<std::int32_t> Out) {
  return ReadAt(In, First, Out);
}

void WriteHeader(std::ostream& F, const TMatBinaryHeader& Header) {
  std::array<unsigned char, kRecord> Record{};
  PutInt32(&Record[0], Header.NrColumns);
  PutInt32(&Record[4], Header.NrRows);
  PutInt32(&Record[8], Header.NrLayers);
  PutInt32(&Record[12], Header.NrTimeSlots);
  // The length is stored in one byte, so longer identifiers are cut to 255 characters.
  const std::size_t L = std::min<std::size_t>(Header.DataID.size(), 255);
  Record[kDataIDAt] = static_cast<unsigned char>(L);
  std::memcpy(&Record[kDataIDAt + 1], Header.DataID.data(), L);
  PutInt32(&Record[kFormatAt], Header.Format);
  F.write(reinterpret_cast<const char*>(Record.data()),
          static_cast<std::streamsize>(Record.size()));
}

void WriteValues(std::ostream& F, std::span<const double> Values) {
  WriteRun(F, Values);
}

void WriteValues(std::ostream& F, std::span<const std::int32_t> Values) {
  WriteRun(F, Values);
}

void PadRecord(std::ostream& F, std::uint64_t Bytes) {
  static const std::array<char, kRecord> Zeros{};
  // Data that already fills whole records gets no padding; otherwise zeros are written up to the
  // next record boundary.
  const std::uint64_t Tail = Bytes % kRecord;
  if (Tail != 0) F.write(Zeros.data(), static_cast<std::streamsize>(kRecord - Tail));
}

}  // namespace detail

bool ReadMatBinaryHeader(const std::string& FileName, TMatBinaryHeader& Header) {
  detail::TBinaryIn In;
  // Only the NoHeader case throws; a missing file is an ordinary false.
  switch (detail::OpenBinary(FileName, In)) {
    case detail::TOpened::Missing:
      return false;
    case detail::TOpened::NoHeader: {
      std::string Message = "cannot read the header of \"";
      Message += FileName;
      Message += '"';
      throw NMX_platform::EInOutError(Message);
    }
    case detail::TOpened::Ok:
      break;
  }
  Header = In.Header;
  return true;
}

}  // namespace NMX_matrix
