/*
 * Checks the binary stream helpers and the mixed file stream against exact byte sequences. One
 * helper group writes and reads 10-byte x87 extended values with a Failed flag. Another writes and
 * reads 4-byte little-endian integers. TMixedFStream interleaves binary items with CR LF text
 * lines and raises EInOutError, naming the file, on misuse or at the end of the data. The small
 * helpers below route every value through binary string streams, so each test compares the whole
 * output byte for byte. On hosts whose long double is the x87 format, the host's own memory serves
 * as the reference; elsewhere those cases are skipped. The randomised tests print their fixed seed
 * on failure so a run can be repeated.
 */
#include "nmx/base/streams.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/extended.h"
#include "nmx/platform/exceptions.h"
#include "support/temp_file.h"

namespace {

using NMX_platform::EInOutError;
using NMX_streams::ReadExtendedFromStream;
using NMX_streams::ReadLongintFromStream;
using NMX_streams::TMixedFStream;
using NMX_streams::WriteExtendedToStream;
using NMX_streams::WriteLongintToStream;
using NMX_streams::detail::ExtendedBits;

using Bytes = std::vector<std::uint8_t>;

// The host's long double is the x87 format itself: its memory is an independent oracle.
constexpr bool kHostIsX87 = std::numeric_limits<long double>::digits == 64 &&
                            std::numeric_limits<long double>::max_exponent == 16384;

// Copies raw bytes into a std::string, the form an istringstream takes and Out.str() returns, so
// byte vectors and stream contents compare directly.
std::string AsString(const Bytes& B) {
  return {B.begin(), B.end()};
}

// Returns everything the writer put into a fresh binary stream, so a test sees extra or missing
// bytes as well as wrong ones; a correct writer yields exactly 10.
Bytes WrittenExtended(long double X) {
  std::ostringstream Out(std::ios::binary);
  WriteExtendedToStream(Out, X);
  const std::string S = Out.str();
  return {S.begin(), S.end()};
}

// Reads one value from the start of the bytes. Failed is passed through by reference and is not
// reset here, so the caller sets it first.
long double ReadExtended(const Bytes& B, bool& Failed) {
  std::istringstream In(AsString(B), std::ios::binary);
  return ReadExtendedFromStream(In, Failed);
}

// Lays out the 10 bytes little-endian: eight significand bytes, lowest first, then the
// sign/exponent word, low byte first. For example, Sig 0x8000000000000000 with SignExp 0x3FFF
// gives seven zeros, 0x80, 0xFF and 0x3F, which is the spelling of 1.0 checked at the end of the
// next test.
Bytes ExtendedBytes(std::uint64_t Sig, std::uint16_t SignExp) {
  Bytes B;
  for (int I = 0; I < 8; ++I) B.push_back(static_cast<std::uint8_t>(Sig >> (8 * I)));
  B.push_back(static_cast<std::uint8_t>(SignExp & 0xFFU));
  B.push_back(static_cast<std::uint8_t>(SignExp >> 8));
  return B;
}

// Equality that treats any two NaNs as equal, whatever their sign or payload, and tells +0 from
// -0, which plain == cannot.
bool SameLongDouble(long double A, long double B) {
  if (std::isnan(A) || std::isnan(B)) return std::isnan(A) && std::isnan(B);
  return A == B && std::signbit(A) == std::signbit(B);
}

// ---- the extended format --------------------------------------------------------------------

// Bit patterns of the x87 extended format (Intel SDM vol. 1, 4.2 and 4.8: significand with an
// explicit integer bit, exponent bias 16383), written and read in both directions.
struct ExtendedCase {
  const char* Name;
  long double Value;
  // Sig holds all 64 significand bits, including the explicit integer bit in bit 63; SignExp holds
  // the sign in bit 15 and the biased exponent in bits 0 to 14.
  std::uint64_t Sig;
  std::uint16_t SignExp;
  bool NeedsX87Range;  // the value exists only where long double has the extended range
};

// Each pattern must be produced by the writer and read back to the same value. Worked example: 3
// is 1.1 in binary times 2^1, so the significand is 0xC000000000000000 and the exponent is 16383 +
// 1 = 0x4000. The smallest double, 2^-1074, has exponent 16383 - 1074 = 15309 = 0x3BCD. The 53-bit
// double significand fills only the top bits, which is why 0.1 ends in ...D000.
TEST(ExtendedStream, KnownBytePatternsBothWays) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const ExtendedCase Cases[] = {
      {"1", 1.0L, 0x8000000000000000U, 0x3FFF, false},
      {"-2", -2.0L, 0x8000000000000000U, 0xC000, false},
      {"0.5", 0.5L, 0x8000000000000000U, 0x3FFE, false},
      {"3", 3.0L, 0xC000000000000000U, 0x4000, false},
      {"0.1 (as double)", static_cast<long double>(0.1), 0xCCCCCCCCCCCCD000U, 0x3FFB, false},
      {"+0", 0.0L, 0, 0x0000, false},
      {"-0", -0.0L, 0, 0x8000, false},
      {"+inf", static_cast<long double>(kInf), 0x8000000000000000U, 0x7FFF, false},
      {"-inf", static_cast<long double>(-kInf), 0x8000000000000000U, 0xFFFF, false},
      {"largest double", static_cast<long double>(std::numeric_limits<double>::max()),
       0xFFFFFFFFFFFFF800U, 0x43FE, false},
      {"smallest double", static_cast<long double>(std::numeric_limits<double>::denorm_min()),
       0x8000000000000000U, 0x3BCD, false},
      {"largest extended", std::numeric_limits<long double>::max(), 0xFFFFFFFFFFFFFFFFU, 0x7FFE,
       true},
      {"smallest normal extended", std::numeric_limits<long double>::min(), 0x8000000000000000U,
       0x0001, true},
      {"smallest subnormal extended", std::numeric_limits<long double>::denorm_min(), 1, 0x0000,
       true},
      {"-largest subnormal extended",
       -(std::numeric_limits<long double>::min() - std::numeric_limits<long double>::denorm_min()),
       0x7FFFFFFFFFFFFFFFU, 0x8000, true},
  };
  for (const ExtendedCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // These values are out of the double range and would not equal their patterns where long
    // double is narrower, so they are checked only on x87 hosts.
    if (C.NeedsX87Range && !kHostIsX87) continue;
    const Bytes Expected = ExtendedBytes(C.Sig, C.SignExp);
    EXPECT_EQ(WrittenExtended(C.Value), Expected);
    bool Failed = false;
    EXPECT_TRUE(SameLongDouble(ReadExtended(Expected, Failed), C.Value));
    EXPECT_FALSE(Failed);
  }
  // 1.0 spelled out, as other programs see it.
  EXPECT_EQ(WrittenExtended(1.0L), (Bytes{0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}));
}

TEST(ExtendedStream, NaNsAndPatternsTheWriterNeverProduces) {
  const long double NaN = std::numeric_limits<long double>::quiet_NaN();
  // The writer keeps the sign of a NaN and always emits the quiet pattern: integer bit and top
  // fraction bit set, exponent all ones.
  EXPECT_EQ(WrittenExtended(NaN), ExtendedBytes(0xC000000000000000U, 0x7FFF));
  EXPECT_EQ(WrittenExtended(-NaN), ExtendedBytes(0xC000000000000000U, 0xFFFF));

  struct ReadCase {
    const char* Name;
    std::uint64_t Sig;
    std::uint16_t SignExp;
    long double Expected;
  };
  const long double Inf = std::numeric_limits<long double>::infinity();
  // Patterns that the writer never emits must still read without failing. The unnormal case has
  // significand 2^62, so the value is 2^62 / 2^63 times 2^0, which is 0.5. The pseudo-denormal,
  // with exponent 0 and the integer bit set, reads as 1 times 2^(1 - 16383), which is 2^-16382.
  const ReadCase Cases[] = {
      {"signalling NaN", 0x8000000000000001U, 0x7FFF, NaN},
      {"NaN without integer bit", 0x4000000000000000U, 0xFFFF, -NaN},
      {"pseudo-infinity", 0, 0x7FFF, Inf},
      {"unnormal 0.5", 0x4000000000000000U, 0x3FFF, 0.5L},
      {"zero significand, nonzero exponent", 0, 0x3FFF, 0.0L},
      {"pseudo-denormal", 0x8000000000000000U, 0x0000, std::ldexp(1.0L, -16382)},
  };
  for (const ReadCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    bool Failed = false;
    const long double V = ReadExtended(ExtendedBytes(C.Sig, C.SignExp), Failed);
    EXPECT_FALSE(Failed);
    EXPECT_TRUE(SameLongDouble(V, C.Expected)) << static_cast<double>(V);
    // SameLongDouble ignores the sign of a NaN, so the sign is checked here on its own.
    if (std::isnan(C.Expected)) {
      EXPECT_EQ(std::signbit(V), std::signbit(C.Expected));
    }
  }
}

TEST(ExtendedStream, EveryDoubleRoundTripsExactly) {
  const std::uint64_t Seed = 20240611;
  std::mt19937_64 Gen(Seed);
  std::vector<double> Values = {0.0,
                                -0.0,
                                1.0,
                                std::numeric_limits<double>::min(),
                                std::numeric_limits<double>::denorm_min(),
                                -std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::infinity()};
  // Random 64-bit patterns cast to doubles cover every class at random: normals, subnormals,
  // infinities and NaNs.
  for (int I = 0; I < 20000; ++I) Values.push_back(std::bit_cast<double>(Gen()));
  std::ostringstream Out(std::ios::binary);
  for (const double D : Values) WriteExtendedToStream(Out, static_cast<long double>(D));
  // Each value takes exactly 10 bytes with nothing in between, so the reads below can walk the
  // stream in the same order.
  ASSERT_EQ(Out.str().size(), 10 * Values.size());

  std::istringstream In(Out.str(), std::ios::binary);
  bool Failed = false;
  for (const double D : Values) {
    const double Back = static_cast<double>(ReadExtendedFromStream(In, Failed));
    // NaN payloads are not compared; only the NaN-ness has to survive.
    if (std::isnan(D)) {
      ASSERT_TRUE(std::isnan(Back)) << "seed " << Seed;
    } else {
      // Comparing bit patterns also tells -0 from +0, which == would accept as equal.
      ASSERT_EQ(std::bit_cast<std::uint64_t>(Back), std::bit_cast<std::uint64_t>(D))
          << "seed " << Seed << ", value " << D;
    }
  }
  // One check at the end is enough, because a failed read sets the flag and no later read clears
  // it.
  EXPECT_FALSE(Failed);
}

TEST(ExtendedStream, AgreesWithTheHostsOwnExtendedMemory) {
  if constexpr (!kHostIsX87) GTEST_SKIP() << "long double is not the x87 format here";
  const std::uint64_t Seed = 77;
  std::mt19937_64 Gen(Seed);
  for (int I = 0; I < 20000; ++I) {
    // Canonical patterns: the integer bit set exactly for nonzero exponents below all ones.
    std::uint64_t Sig = Gen();
    const auto SignExp = static_cast<std::uint16_t>(Gen());
    const int Exp = SignExp & 0x7FFF;
    if (Exp == 0x7FFF) continue;  // NaN payloads are not kept
    // Only canonical patterns are used: the integer bit is clear for exponent 0 (zeros and
    // subnormals) and set otherwise. Those are the only patterns the writer can produce, so
    // writing Host back must reproduce Pattern exactly.
    Sig = Exp == 0 ? Sig & ~NMX_streams::detail::kExtIntegerBit
                   : Sig | NMX_streams::detail::kExtIntegerBit;
    const Bytes Pattern = ExtendedBytes(Sig, SignExp);
    long double Host = 0.0L;
    // Only the first 10 bytes are overwritten; on an x87 host they hold the entire value.
    std::memcpy(&Host, Pattern.data(), 10);

    bool Failed = false;
    ASSERT_TRUE(SameLongDouble(ReadExtended(Pattern, Failed), Host)) << "seed " << Seed;
    ASSERT_EQ(WrittenExtended(Host), Pattern) << "seed " << Seed;
  }
}

// A host whose long double is a plain double rounds what it reads and writes; the format code
// is generic, so that host's path is checked here against the x87 unit's own rounding to
// double (a correctly rounded conversion, subnormals included).
TEST(ExtendedStream, NarrowHostRoundsToNearestOnce) {
  if constexpr (!kHostIsX87) GTEST_SKIP() << "needs the x87 format as reference";
  using NMX_streams::detail::DecodeExtended;
  using NMX_streams::detail::EncodeExtended;
  const std::uint64_t Seed = 4242;
  std::mt19937_64 Gen(Seed);
  // Decodes the same bits straight to double, and also through long double followed by a cast. The
  // x87 conversion to double rounds correctly in one step, so the two results must match bit for
  // bit.
  const auto Check = [&](std::uint64_t Sig, int Exp) {
    const ExtendedBits Bits{Sig, static_cast<std::uint16_t>(Exp)};
    const double Narrow = DecodeExtended<double>(Bits);
    const auto Reference = static_cast<double>(DecodeExtended<long double>(Bits));
    ASSERT_EQ(std::bit_cast<std::uint64_t>(Narrow), std::bit_cast<std::uint64_t>(Reference))
        << "seed " << Seed << ", sig " << Sig << ", exp " << Exp;
  };
  // Exponents across the double range, its subnormals, and beyond it either way; significands
  // random, and with the bits after the 53rd at exactly a tie.
  for (int I = 0; I < 20000; ++I) {
    // The unbiased exponent runs from -1100 to 1149: below the smallest double subnormal (-1074),
    // through the subnormals and the normal range, and past 1023 into overflow.
    const int Exp = 16383 - 1100 + static_cast<int>(Gen() % 2250);
    // Setting the integer bit keeps each random pattern canonical.
    const std::uint64_t Sig = Gen() | NMX_streams::detail::kExtIntegerBit;
    Check(Sig, Exp);
    // A double keeps significand bits 63 down to 11. Clearing bits 0 to 10 and then setting bit 10
    // leaves exactly half an ulp, a tie. Bit 11 stays random here, so the tie rounds either way.
    Check((Sig & ~std::uint64_t{0x7FF}) | 0x400, Exp);
    // Here bit 11, the last kept bit, is cleared as well, so the tie must round down to the even
    // neighbour.
    Check((Sig & ~std::uint64_t{0xFFF}) | 0x400, Exp);
  }
  // Around the largest double, 0xFFFFFFFFFFFFF800 at exponent 16383 + 1023: half an ulp above
  // it is a tie that rounds to even, which is infinity.
  Check(0xFFFFFFFFFFFFFBFFU, 16383 + 1023);
  Check(0xFFFFFFFFFFFFFC00U, 16383 + 1023);
  // 2^1024 is already past the double range and must become infinity.
  Check(0x8000000000000000U, 16383 + 1024);
  // Writing from doubles needs no rounding; it must match the wide path bit for bit.
  for (int I = 0; I < 20000; ++I) {
    const double D = std::bit_cast<double>(Gen());
    // NaNs are skipped; the loop compares only ordinary values and infinities.
    if (std::isnan(D)) continue;
    // EncodeExtended takes either type, and the narrow path must produce the same bits as the
    // widened value.
    ASSERT_EQ(EncodeExtended(D), EncodeExtended(static_cast<long double>(D))) << "seed " << Seed;
  }
}

// Every prefix of a valid value, from 0 to 9 bytes, must fail. The read returns 0, sets Failed,
// and leaves the stream with eof and fail set.
TEST(ExtendedStream, TruncatedInputFailsWithoutReadingPastTheData) {
  const Bytes Full = WrittenExtended(2.5L);
  for (std::size_t N = 0; N < Full.size(); ++N) {
    SCOPED_TRACE(N);
    std::istringstream In(
        AsString(Bytes(Full.begin(), Full.begin() + static_cast<std::ptrdiff_t>(N))),
        std::ios::binary);
    bool Failed = false;
    EXPECT_EQ(ReadExtendedFromStream(In, Failed), 0.0L);
    EXPECT_TRUE(Failed);
    EXPECT_TRUE(In.eof());
    EXPECT_TRUE(In.fail());
  }
}

TEST(ExtendedStream, FailedFlagGuardsASeriesOfReads) {
  std::ostringstream Out(std::ios::binary);
  WriteExtendedToStream(Out, 1.5L);
  WriteExtendedToStream(Out, -4.0L);
  std::istringstream In(Out.str(), std::ios::binary);
  bool Failed = false;
  EXPECT_EQ(ReadExtendedFromStream(In, Failed), 1.5L);
  EXPECT_EQ(ReadExtendedFromStream(In, Failed), -4.0L);
  EXPECT_FALSE(Failed);
  // The third read finds no data, returns 0 and sets Failed.
  EXPECT_EQ(ReadExtendedFromStream(In, Failed), 0.0L);
  EXPECT_TRUE(Failed);

  // A success does not clear an earlier failure.
  std::istringstream Again(Out.str(), std::ios::binary);
  Failed = true;
  EXPECT_EQ(ReadExtendedFromStream(Again, Failed), 1.5L);
  EXPECT_TRUE(Failed);
}

// ---- 32-bit integers --------------------------------------------------------------------------

TEST(LongintStream, BytePatternsRoundTripAndTruncation) {
  struct Case {
    std::int32_t Value;
    Bytes Pattern;
  };
  // Values are stored as 4-byte two's complement, lowest byte first; for example, 0x12345678
  // becomes 78 56 34 12, and the minimum becomes 00 00 00 80.
  const Case Cases[] = {{0, {0, 0, 0, 0}},
                        {1, {1, 0, 0, 0}},
                        {-1, {0xFF, 0xFF, 0xFF, 0xFF}},
                        {0x12345678, {0x78, 0x56, 0x34, 0x12}},
                        {std::numeric_limits<std::int32_t>::min(), {0, 0, 0, 0x80}},
                        {std::numeric_limits<std::int32_t>::max(), {0xFF, 0xFF, 0xFF, 0x7F}}};
  std::ostringstream Out(std::ios::binary);
  Bytes All;
  for (const Case& C : Cases) {
    // Case has no name field, so its index, taken by pointer difference, identifies it in failure
    // messages.
    SCOPED_TRACE(testing::Message() << "case " << (&C - &Cases[0]));
    WriteLongintToStream(Out, C.Value);
    All.insert(All.end(), C.Pattern.begin(), C.Pattern.end());
  }
  // All six values are written back to back with no separators, 24 bytes in all.
  EXPECT_EQ(Out.str(), AsString(All));

  std::istringstream In(Out.str(), std::ios::binary);
  bool Failed = false;
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&C - &Cases[0]));
    EXPECT_EQ(ReadLongintFromStream(In, Failed), C.Value);
  }
  EXPECT_FALSE(Failed);

  for (std::size_t N = 0; N < 4; ++N) {
    // Inputs of 0 to 3 bytes are each one byte short or more; each must fail with 0 and reach eof.
    std::istringstream Short(std::string(N, '\x7F'), std::ios::binary);
    Failed = false;
    EXPECT_EQ(ReadLongintFromStream(Short, Failed), 0) << N;
    EXPECT_TRUE(Failed) << N;
    EXPECT_TRUE(Short.eof()) << N;
  }
}

// ---- the mixed file stream --------------------------------------------------------------------

template <class F>
std::string MessageOf(F&& Action) {
  // Returns the message of an EInOutError, or a marker text if nothing was thrown; any other
  // exception type passes through.
  try {
    Action();
  } catch (const EInOutError& E) {
    return E.what();
  }
  return "(nothing raised)";
}

// Byte forms: an integer is 4 bytes little-endian, a double is 8 bytes of IEEE 754 little-endian
// (1.0 ends F0 3F), a byte is one byte, and a line is its text plus CR LF. An empty line is
// therefore just CR LF.
TEST(MixedFStream, ItemsHaveTheirByteFormAndReadBack) {
  const nmx_test::TempFile File("mixed.bin");
  {
    TMixedFStream S(File.Path(), NMX_streams::fmCreate);
    S.WriteInteger(0x01020304);
    S.WriteInteger(-2);
    S.WriteDouble(1.0);
    S.WriteByte(0xAB);
    S.WriteLn("abc");
    S.WriteLn(std::string_view());
    S.WriteDouble(-0.0);
    // Closing inside the inner scope puts the buffered bytes in the file before File.Read looks at
    // it from disk.
    S.Close();
  }
  const std::string Expected = std::string("\x04\x03\x02\x01", 4) + "\xFE\xFF\xFF\xFF" +
                               std::string("\0\0\0\0\0\0\xF0\x3F", 8) + "\xAB" + "abc\r\n" +
                               "\r\n" + std::string("\0\0\0\0\0\0\0\x80", 8);
  EXPECT_EQ(File.Read(), Expected);

  TMixedFStream S(File.Path(), NMX_streams::fmOpenRead);
  EXPECT_EQ(S.ReadInteger(), 0x01020304);
  EXPECT_EQ(S.ReadInteger(), -2);
  EXPECT_EQ(S.ReadDouble(), 1.0);
  EXPECT_EQ(S.ReadByte(), 0xAB);
  EXPECT_EQ(S.ReadLn(), "abc");
  EXPECT_EQ(S.ReadLn(), "");
  const double NegZero = S.ReadDouble();
  EXPECT_TRUE(NegZero == 0.0 && std::signbit(NegZero));
  // Once every item has been read, even a one-byte read raises, and the message reports the end of
  // file.
  EXPECT_NE(MessageOf([&] { S.ReadByte(); }).find("read beyond end of file"), std::string::npos);
}

TEST(MixedFStream, ReadLnLineEnds) {
  const nmx_test::TempFile File("lines.txt");
  // The file mixes LF, CR LF, a lone CR, and a last line with no line end.
  File.Write("a\nb\r\nc\rd\n\r\nlast");
  TMixedFStream S(File.Path(), NMX_streams::fmOpenRead);
  EXPECT_EQ(S.ReadLn(), "a");
  EXPECT_EQ(S.ReadLn(), "b");
  EXPECT_EQ(S.ReadLn(), "c\rd");  // a CR is dropped only before the LF
  EXPECT_EQ(S.ReadLn(), "");
  EXPECT_EQ(S.ReadLn(), "last");  // no line end at the end of the file
  // After the last line, each further ReadLn raises again, so reaching the end is not a one-time
  // event.
  EXPECT_THROW(S.ReadLn(), EInOutError);
  EXPECT_THROW(S.ReadLn(), EInOutError);
}

TEST(MixedFStream, ReadLnOfAFileWithoutLineBreakIsTheRestOfTheFile) {
  const nmx_test::TempFile File("long.txt");
  const std::string Body(1 << 20, 'x');
  // A 1 MiB line with no line break follows one binary byte, so ReadLn must work from offset 1 and
  // return everything that is left.
  File.Write("\x05" + Body);
  TMixedFStream S(File.Path(), NMX_streams::fmOpenRead);
  EXPECT_EQ(S.ReadByte(), 5);
  EXPECT_EQ(S.ReadLn(), Body);
  EXPECT_THROW(S.ReadLn(), EInOutError);
}

TEST(MixedFStream, ReadCharsTakesLineBreaksAndChecksTheCountFirst) {
  const nmx_test::TempFile File("chars.bin");
  File.Write("ab\r\ncd\r\nrest");
  TMixedFStream S(File.Path(), NMX_streams::fmOpenRead);
  // BytesLeft counts from the current position: 12, then 6 after ReadChars(6), then 4 once ReadLn
  // has consumed the CR LF.
  EXPECT_EQ(S.BytesLeft(), 12);
  EXPECT_EQ(S.ReadChars(6), "ab\r\ncd");
  EXPECT_EQ(S.ReadLn(), "");
  EXPECT_EQ(S.BytesLeft(), 4);
  // A count beyond the rest raises before it allocates or reads anything.
  EXPECT_THROW(S.ReadChars(2000000000), EInOutError);
  // A negative count is refused just as an oversized one is, and neither moves the position, so
  // the 4 bytes can still be read.
  EXPECT_THROW(S.ReadChars(-1), EInOutError);
  EXPECT_EQ(S.ReadChars(4), "rest");
  EXPECT_EQ(S.BytesLeft(), 0);
}

TEST(MixedFStream, EveryReadAtOrPastTheEndRaises) {
  const nmx_test::TempFile File("short.bin");
  struct Case {
    const char* Name;
    std::string Content;
    void (*Read)(TMixedFStream&);
  };
  const Case Cases[] = {
      {"integer of 3 bytes", "\x01\x02\x03", [](TMixedFStream& S) { S.ReadInteger(); }},
      {"double of 7 bytes", "1234567", [](TMixedFStream& S) { S.ReadDouble(); }},
      {"byte of an empty file", "", [](TMixedFStream& S) { S.ReadByte(); }},
      {"line of an empty file", "", [](TMixedFStream& S) { S.ReadLn(); }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Each case rewrites the same temporary file, and a fresh stream is opened for it.
    File.Write(C.Content);
    TMixedFStream S(File.Path(), NMX_streams::fmOpenRead);
    const std::string Msg = MessageOf([&] { C.Read(S); });
    EXPECT_NE(Msg.find("TMixedFStream: read beyond end of file"), std::string::npos) << Msg;
    EXPECT_NE(Msg.find(File.Path()), std::string::npos) << Msg;
    // After the failed read, the stream stays at the end of the data.
    EXPECT_THROW(S.ReadByte(), EInOutError);  // and it stays at the end
    EXPECT_NO_THROW(S.Close());  // running into the end is no failure of the file itself
  }
}

TEST(MixedFStream, OpeningErrorsNameTheFile) {
  const nmx_test::TempFile File("open.bin");
  File.Write("old contents");
  // Neither raw mode value is one of the named modes. The first message must name the file and the
  // second must say "invalid mode"; neither changes the file's contents.
  EXPECT_NE(MessageOf([&] { TMixedFStream S(File.Path(), 0x0001); }).find(File.Path()),
            std::string::npos);
  EXPECT_NE(MessageOf([&] { TMixedFStream S(File.Path(), 0xFFFF); }).find("invalid mode"),
            std::string::npos);
  EXPECT_EQ(File.Read(), "old contents");  // a refused mode does not touch the file

  const std::string Missing = File.Path() + ".missing";
  // Opening a missing file for reading fails with its name, and the file is not created.
  EXPECT_NE(MessageOf([&] { TMixedFStream S(Missing, NMX_streams::fmOpenRead); }).find(Missing),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(Missing));
  const std::string Dir = std::filesystem::temp_directory_path().string();
  // A directory exists but cannot be opened as a file.
  EXPECT_NE(MessageOf([&] { TMixedFStream S(Dir, NMX_streams::fmOpenRead); }).find("cannot open"),
            std::string::npos);
  const std::string NoDir = File.Path() + ".nodir/file.bin";
  // Creating a file in a directory that does not exist fails and names the path.
  EXPECT_NE(MessageOf([&] { TMixedFStream S(NoDir, NMX_streams::fmCreate); }).find(NoDir),
            std::string::npos);

  { TMixedFStream S(File.Path(), NMX_streams::fmCreate); }  // create empties the file
  EXPECT_EQ(File.Read(), "");
}

TEST(MixedFStream, WrongDirectionAndClosedStreamsRaise) {
  const nmx_test::TempFile File("dir.bin");
  TMixedFStream W(File.Path(), NMX_streams::fmCreate);
  W.WriteByte(1);
  // A stream opened with fmCreate refuses to read.
  EXPECT_THROW(W.ReadByte(), EInOutError);
  W.Close();
  W.Close();  // a second close does nothing
  // Writing after Close raises.
  EXPECT_THROW(W.WriteByte(2), EInOutError);

  TMixedFStream R(File.Path(), NMX_streams::fmOpenRead);
  EXPECT_THROW(R.WriteInteger(1), EInOutError);
  EXPECT_THROW(R.WriteLn("x"), EInOutError);
  EXPECT_EQ(R.ReadByte(), 1);
  // The one byte written before Close is on disk, and the refused writes added nothing.
  EXPECT_EQ(File.Read(), "\x01");
}

// /dev/full accepts the open and refuses every write with "no space left on device".
TEST(MixedFStream, WriteFailuresRaise) {
  // The test needs a device that accepts the open but refuses writes, so it is skipped where
  // /dev/full does not exist.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  {
    TMixedFStream S("/dev/full", NMX_streams::fmCreate);
    EXPECT_THROW(S.WriteLn(std::string(1 << 20, 'x')), EInOutError);  // larger than any buffer
  }
  TMixedFStream S("/dev/full", NMX_streams::fmCreate);
  S.WriteInteger(7);  // buffered, so the failure shows when the buffer goes out
  // The failure that surfaces at Close names the device path.
  EXPECT_NE(MessageOf([&] { S.Close(); }).find("/dev/full"), std::string::npos);
}

}  // namespace
