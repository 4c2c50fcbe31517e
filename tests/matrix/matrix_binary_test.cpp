/*
 * Checks the binary file form of the four matrix classes: bit-exact round trips, which header each
 * class accepts, reading single layers of a 4-D file, streaming values through callbacks,
 * appending time slots, and refusing headers whose dimensions or length do not hold up. Files are
 * either saved by the classes themselves or built byte by byte with MakeFile, which writes
 * little-endian 32-bit ints through PutInt into a zeroed 4096-byte header and then appends
 * little-endian doubles. TTempFile gives each test its own path in the system temporary directory.
 * The loaders report through return codes, which each case compares with an expected negative
 * number.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "nmx/matrix/intmatrix.h"
#include "nmx/matrix/mat3d.h"
#include "nmx/matrix/mat4d.h"
#include "nmx/matrix/matrix.h"
#include "nmx/platform/exceptions.h"
#include "nmx/platform/random.h"

namespace {

using NMX_matrix::TIntMatrix;
using NMX_matrix::TMat3D;
using NMX_matrix::TMat4D;
using NMX_matrix::TMatrix;

// A file in the test's temporary directory, removed at the end.
struct TTempFile {
  // Full path under the temporary directory, with the "nmx_bin_" prefix before the given name.
  std::string Path;
  explicit TTempFile(const std::string& Name)
      : Path((std::filesystem::temp_directory_path() / ("nmx_bin_" + Name)).string()) {
    // A file left over from an earlier run is removed first, so a test never reads stale bytes
    // from it.
    std::filesystem::remove(Path);
  }
  ~TTempFile() { std::filesystem::remove(Path); }
};

// Writes X as four bytes, lowest first, at B[At] to B[At + 3]; bit_cast keeps the two's complement
// bits, so -4 becomes FC FF FF FF. B must already hold At + 4 bytes, since the index is not
// checked.
void PutInt(std::vector<unsigned char>& B, std::size_t At, std::int32_t X) {
  const auto U = std::bit_cast<std::uint32_t>(X);
  // The shift by 8 * K brings byte K to the bottom, and the cast to unsigned char drops the higher
  // bits.
  for (int K = 0; K < 4; ++K) B[At + std::size_t(K)] = static_cast<unsigned char>(U >> (8 * K));
}

// A binary file made byte by byte from the documented layout: the 4096-byte header, then the
// values without padding.
void MakeFile(const std::string& Path, int NC, int NR, int NL, int NT, const std::string& Id,
              int Format, const std::vector<double>& Values) {
  // Every header byte that is not written below stays zero.
  std::vector<unsigned char> B(4096, 0);
  // Offsets 0, 4, 8 and 12 hold columns, rows, layers and time slots in that order.
  PutInt(B, 0, NC);
  PutInt(B, 4, NR);
  PutInt(B, 8, NL);
  PutInt(B, 12, NT);
  // One length byte, then the id's bytes from offset 17. A 255-byte id ends at 17 + 255 = 272,
  // just where the format field begins.
  B[16] = static_cast<unsigned char>(Id.size());
  std::memcpy(&B[17], Id.data(), Id.size());
  PutInt(B, 272, Format);
  // Values follow the header directly, eight bytes each, with no padding, so the file is 4096 + 8
  // * N bytes long and value K starts at byte 4096 + 8 * K.
  for (const double V : Values) {
    const auto U = std::bit_cast<std::uint64_t>(V);
    for (int K = 0; K < 8; ++K) B.push_back(static_cast<unsigned char>(U >> (8 * K)));
  }
  // A temporary stream that closes at the end of the statement, so the file is complete before any
  // reader opens it.
  std::ofstream(Path, std::ios::binary)
      .write(reinterpret_cast<const char*>(B.data()), static_cast<std::streamsize>(B.size()));
}

// 0, 1, 2, ...: each value its 0-based position in the file.
std::vector<double> Positions(std::size_t N) {
  // Because each value equals its position, a value read back tells exactly where in the file it
  // came from.
  std::vector<double> V(N);
  for (std::size_t I = 0; I < N; ++I) V[I] = static_cast<double>(I);
  return V;
}

// Awkward doubles for the round trips.
double Awkward(int K) {
  // The seven values are cycled through by K % 7, so K must not be negative.
  static const double Values[] = {-0.0,
                                  std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::denorm_min(),
                                  1e308,
                                  0.1};
  // Only the 0.1 slot adds K, which keeps those cells distinct: K = 6 gives 6.1 and K = 13 gives
  // 13.1.
  return Values[K % 7] + (K % 7 == 6 ? K : 0);
}

bool SameBits(double A, double B) {
  // Comparing bit patterns rather than using == lets a NaN match itself and tells -0.0 apart from
  // 0.0.
  return std::bit_cast<std::uint64_t>(A) == std::bit_cast<std::uint64_t>(B);
}

TEST(MatrixBinary, EveryClassReadsBackBitForBit) {
  const std::string LongId(300, 'x');  // stored cut at 255 bytes
  {
    SCOPED_TRACE("TMatrix");
    TTempFile File("m2.bin");
    TMatrix A, B;
    A.Resize(5, 3);
    for (int C = 1; C <= 5; ++C) {
      // C * 3 + R runs from 4 to 18, so all seven awkward kinds appear among the 15 cells.
      for (int R = 1; R <= 3; ++R) A.SetVal(C, R, Awkward(C * 3 + R));
    }
    A.SetDataID(LongId);
    ASSERT_TRUE(A.SaveBinary(File.Path));
    // 4096 header bytes plus 15 * 8 = 120 value bytes make 4216, which rounds up to the next
    // multiple of 4096.
    EXPECT_EQ(std::filesystem::file_size(File.Path), 8192U);  // padded to whole records
    std::string Events;
    // The handlers record the events and their order: LoadBinary is expected to fire OnChange
    // once, then OnResize once.
    B.OnChange = [&](NMX_platform::TObject*) { Events += 'C'; };
    B.OnResize = [&](NMX_platform::TObject*) { Events += 'R'; };
    ASSERT_EQ(B.LoadBinary(File.Path), 0);
    EXPECT_EQ(Events, "CR");
    // The id is read back as exactly 255 characters, matching the single length byte in the
    // header.
    EXPECT_EQ(B.DataID(), LongId.substr(0, 255));
    ASSERT_EQ(B.NrOfColumns(), 5);
    for (int C = 1; C <= 5; ++C) {
      for (int R = 1; R <= 3; ++R) EXPECT_TRUE(SameBits(B.GetVal(C, R), A.GetVal(C, R)));
    }
    // Rows outer, columns inner in the file: read as a 4-D layer, [column][row].
    NMX_nmxbase::TDouble2DArray Layer;
    EXPECT_EQ(NMX_matrix::Read4DLayer(File.Path, 1, 1, Layer), -3);  // not a 4-D file
  }
  {
    SCOPED_TRACE("TIntMatrix, dense and as a list");
    TTempFile File("i2.bin");
    // Sparse is built with SparseStorage, so loading fills its list instead of a dense block.
    TIntMatrix A, Dense, Sparse(nullptr, NMX_matrix::SparseStorage, 4);
    A.Resize(4, 6);
    for (int C = 1; C <= 4; ++C) {
      // Only the diagonal cells (1,1) to (4,4) are nonzero, which is why the list should end up
      // with exactly four elements. Values close to INT32_MIN test that the full 32-bit range
      // survives.
      for (int R = 1; R <= 6; ++R) A.SetVal(C, R, (C == R) ? INT32_MIN + C : 0);
    }
    ASSERT_TRUE(A.SaveBinary(File.Path));
    TMatrix Doubles;
    EXPECT_EQ(Doubles.LoadBinary(File.Path), -2);  // Format 2 is not for doubles
    ASSERT_EQ(Dense.LoadBinary(File.Path), 0);
    // The same integer file is loaded both densely and into the list, and every cell of both is
    // compared with the source.
    ASSERT_EQ(Sparse.LoadBinary(File.Path), 0);
    EXPECT_TRUE(Sparse.IsSparse());
    EXPECT_EQ(Sparse.SparseNumElem(), 4);
    for (int C = 1; C <= 4; ++C) {
      for (int R = 1; R <= 6; ++R) {
        EXPECT_EQ(Dense.GetVal(C, R), A.GetVal(C, R));
        EXPECT_EQ(Sparse.GetVal(C, R), A.GetVal(C, R));
      }
    }
  }
  {
    SCOPED_TRACE("TMat3D");
    TTempFile File("m3.bin");
    TMat3D A, B;
    A.Resize(3, 4, 5);
    for (int X = 1; X <= 3; ++X) {
      for (int Y = 1; Y <= 4; ++Y) {
        // X * 20 + Y * 5 + Z runs from 26 to 85, so every awkward kind appears among the 60 cells.
        for (int Z = 1; Z <= 5; ++Z) A.SetVal(X, Y, Z, Awkward(X * 20 + Y * 5 + Z));
      }
    }
    A.SetDataID("stack");
    ASSERT_TRUE(A.SaveBinary(File.Path));
    ASSERT_EQ(B.LoadBinary(File.Path), 0);
    EXPECT_EQ(B.DataID(), "stack");
    ASSERT_EQ(B.NrOfLayers(), 5);
    for (int X = 1; X <= 3; ++X) {
      for (int Y = 1; Y <= 4; ++Y) {
        for (int Z = 1; Z <= 5; ++Z) EXPECT_TRUE(SameBits(B.GetVal(X, Y, Z), A.GetVal(X, Y, Z)));
      }
    }
    // The values run layers outer, rows, columns inner: the order of the 4-D files, which a
    // 4-D block reads with one time slot.
    TMat4D Four;
    // The strict 4-D loader refuses a header with zero time slots, as the {3, 0, 1} row of
    // HeadersTellWhichClassTheyFit shows; the variant without the format check accepts it.
    EXPECT_EQ(Four.LoadBinary(File.Path), -2);
    ASSERT_EQ(Four.LoadBinaryNoFmtCheck(File.Path), 0);
    EXPECT_EQ(Four.NrOfTimeSlots(), 1);
    // Column 2, row 3, layer 4 of the 3-D source is found unchanged at time slot 1 of the block.
    EXPECT_TRUE(SameBits(Four.GetVal(2, 3, 4, 1), A.GetVal(2, 3, 4)));
  }
  {
    SCOPED_TRACE("TMat4D");
    TTempFile File("m4.bin");
    TMat4D A, B;
    // 7 * 3 * 2 * 4 = 168 cells.
    A.Resize(7, 3, 2, 4);
    // The cells get the series -3.25, -2.75, -2.25 and so on, in storage order, as the numbers in
    // AppendAddsTimeSlots bear out for FillSerial.
    A.FillSerial(-3.25, 0.5);
    // The last cell is set to the quiet NaN, so the flat comparison needs SameBits.
    A.SetVal(7, 3, 2, 4, Awkward(1));
    ASSERT_TRUE(A.SaveBinary(File.Path));
    ASSERT_EQ(B.LoadBinary(File.Path), 0);
    ASSERT_EQ(B.Data().size(), A.Data().size());
    // Comparing the flat storage checks the order of the values as well as the values themselves.
    for (std::size_t K = 0; K < A.Data().size(); ++K) {
      EXPECT_TRUE(SameBits(B.Data()[K], A.Data()[K])) << K;
    }
  }
}

TEST(MatrixBinary, HeadersTellWhichClassTheyFit) {
  TTempFile File("hdr.bin");
  struct TCase {
    int NL, NT, Format;
    bool Matrix, IntMatrix, Mat3D, Mat4D;
  };
  // Each row gives layers, time slots and format, then which of the four ReadBinaryHeader calls
  // should accept it. With NL = NT = 0, format 1 fits TMatrix and format 2 fits TIntMatrix; layers
  // alone fit TMat3D, and layers with time slots fit TMat4D. The last two rows fit no class at
  // all: time slots without layers, and format 2 with layers.
  const TCase Cases[] = {
      {0, 0, 1, true, false, false, false},  {0, 0, 2, false, true, false, false},
      {3, 0, 1, false, false, true, false},  {3, 2, 1, false, false, false, true},
      {0, 2, 1, false, false, false, false}, {3, 0, 2, false, false, false, false},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(::testing::Message()
                 << Case.NL << " layers, " << Case.NT << " time slots, format " << Case.Format);
    // No values are written, so only the header is examined.
    MakeFile(File.Path, 4, 5, Case.NL, Case.NT, "id", Case.Format, {});
    int NC = 0, NR = 0, NL = 0, NT = 0, Format = 0;
    std::string Id;
    EXPECT_EQ(TMatrix::ReadBinaryHeader(File.Path, NC, NR, Id, Format), Case.Matrix);
    EXPECT_EQ(TIntMatrix::ReadBinaryHeader(File.Path, NC, NR, Id, Format), Case.IntMatrix);
    EXPECT_EQ(TMat3D::ReadBinaryHeader(File.Path, NC, NR, NL, NT, Id, Format), Case.Mat3D);
    EXPECT_EQ(TMat4D::ReadBinaryHeader(File.Path, NC, NR, NL, NT, Id, Format), Case.Mat4D);
    // The outputs are filled even by calls that return false. In the {3, 0, 2} row every call is
    // refused, yet NL still comes back as 3; NC = 4 and NR = 5 give 450 in every row.
    EXPECT_EQ(NC * 100 + NR * 10 + NL, 450 + Case.NL);
    EXPECT_EQ(Id, "id");
  }
  // A missing file: false, the outputs as they were. A file without a whole header record:
  // an input/output error.
  int NC = 7, NR = 7, Format = 7;
  std::string Id = "kept";
  EXPECT_FALSE(TMatrix::ReadBinaryHeader(File.Path + ".none", NC, NR, Id, Format));
  // 7 + 7 + 7 = 21 only if none of the three outputs was touched.
  EXPECT_EQ(NC + NR + Format, 21);
  EXPECT_EQ(Id, "kept");
  // Five bytes are far short of the 4096-byte header record.
  std::ofstream(File.Path, std::ios::binary | std::ios::trunc) << "short";
  EXPECT_THROW(TMatrix::ReadBinaryHeader(File.Path, NC, NR, Id, Format), NMX_platform::EInOutError);
}

TEST(MatrixBinary, LayersOfAHandMadeFourDimensionalFile) {
  TTempFile File("hand4.bin");
  // 10 columns, 10 rows, 2 layers, 3 time slots, each value its position: layer 2 of time
  // slot 2 starts at 300, layer 1 of time slot 3 at 400, layer 2 at 500, ending in record 2.
  MakeFile(File.Path, 10, 10, 2, 3, "hand", 1, Positions(600));
  struct TCase {
    int Layer, TSlot;
    double First;
  };
  // The case (1, 1) checks the very start of the data, at value 0.
  for (const TCase& Case : {TCase{2, 2, 300}, TCase{1, 3, 400}, TCase{2, 3, 500}, TCase{1, 1, 0}}) {
    SCOPED_TRACE(::testing::Message() << "layer " << Case.Layer << ", time slot " << Case.TSlot);
    NMX_nmxbase::TDouble2DArray Dest;
    ASSERT_EQ(NMX_matrix::Read4DLayer(File.Path, Case.Layer, Case.TSlot, Dest), 0);
    ASSERT_EQ(Dest.size(), 10U);
    EXPECT_EQ(Dest[0][0], Case.First);
    // Column 4, row 8 lies at row offset 7 * 10 plus column offset 3 within the layer, which gives
    // 73.
    EXPECT_EQ(Dest[3][7], Case.First + 73);  // [column][row], rows outer in the file
    EXPECT_EQ(Dest[9][9], Case.First + 99);

    // Every cell starts at 1.0, so after accumulating it holds 1 plus the file's value, for
    // example First + 73 + 1 = First + 74.
    NMX_nmxbase::TDouble2DArray Accu(10, NMX_nmxbase::TDoubleArray(10, 1.0));
    ASSERT_EQ(NMX_matrix::Read4DLayerAndAccumulate(File.Path, Case.Layer, Case.TSlot, Accu), 0);
    EXPECT_EQ(Accu[3][7], Case.First + 74);

    TMat4D M;
    // The block's dimensions are set to the file's first, because ReadLayer refuses a block with
    // other columns or rows (see LayerReadersReportTheirCodes).
    M.Resize(10, 10, 2, 3);
    ASSERT_EQ(M.ReadLayer(File.Path, Case.Layer, Case.TSlot), 0);
    // GetVal counts from 1, so (4, 8) is the same cell as Dest[3][7].
    EXPECT_EQ(M.GetVal(4, 8, Case.Layer, Case.TSlot), Case.First + 73);
  }
  TMat4D Whole;
  ASSERT_EQ(Whole.LoadBinary(File.Path), 0);
  EXPECT_EQ(Whole.DataID(), "hand");
  // Column 1, row 1 of layer 2 in time slot 3 is the first value of the block that starts at 500.
  EXPECT_EQ(Whole.GetVal(1, 1, 2, 3), 500.0);
}

TEST(MatrixBinary, LayerReadersReportTheirCodes) {
  TTempFile File("codes4.bin");
  // 3 columns, 2 rows, 2 layers, 2 time slots: 24 values.
  MakeFile(File.Path, 3, 2, 2, 2, "", 1, Positions(24));
  // Dest starts with a marker value, so any write by a failed read would show.
  NMX_nmxbase::TDouble2DArray Dest = {{42.0}};
  // Fresh matches the file's 3 columns and 2 rows, so the accumulating reader reaches its layer
  // and time slot checks.
  const NMX_nmxbase::TDouble2DArray Fresh(3, NMX_nmxbase::TDoubleArray(2, 0.0));
  struct TCase {
    int Layer, TSlot, Read, Accumulate;
  };
  // A later check replaces an earlier code.
  const TCase Cases[] = {{1, 3, -1, -2}, {3, 1, -2, -1}, {3, 0, -2, -2}, {0, 0, -2, -2}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(::testing::Message() << Case.Layer << ", " << Case.TSlot);
    EXPECT_EQ(NMX_matrix::Read4DLayer(File.Path, Case.Layer, Case.TSlot, Dest), Case.Read);
    auto Accu = Fresh;
    EXPECT_EQ(NMX_matrix::Read4DLayerAndAccumulate(File.Path, Case.Layer, Case.TSlot, Accu),
              Case.Accumulate);
    // A failed accumulation leaves the target exactly as it was.
    EXPECT_EQ(Accu, Fresh);
  }
  // None of the failed reads wrote into Dest.
  EXPECT_EQ(Dest, NMX_nmxbase::TDouble2DArray{{42.0}});
  NMX_nmxbase::TDouble2DArray Small(2, NMX_nmxbase::TDoubleArray(2, 0.0));
  // A 2 by 2 target against a 3-column file gives -3, even though layer 9 and time slot 9 are also
  // out of range.
  EXPECT_EQ(NMX_matrix::Read4DLayerAndAccumulate(File.Path, 9, 9, Small), -3);
  // A missing file gives -3 from Read4DLayer but -4 from the accumulating reader.
  EXPECT_EQ(NMX_matrix::Read4DLayer(File.Path + ".none", 1, 1, Dest), -3);
  EXPECT_EQ(NMX_matrix::Read4DLayerAndAccumulate(File.Path + ".none", 1, 1, Small), -4);

  // ReadLayer: the matrix's own time slots and layers count too; other columns or rows win.
  TMat4D M;
  // The block has only one time slot, even though the file has two.
  M.Resize(3, 2, 2, 1);
  M.Fill(-1.0);
  std::string Changes;
  M.OnChange = [&](NMX_platform::TObject*) { Changes += 'C'; };
  // Time slot 2 exists in the file but not in the block, so ReadLayer returns -1.
  EXPECT_EQ(M.ReadLayer(File.Path, 1, 2), -1);
  // Layer 3 exists in neither the block nor the file: -2.
  EXPECT_EQ(M.ReadLayer(File.Path, 3, 2), -2);
  M.OnChange = nullptr;
  M.Resize(4, 2, 2, 2);
  M.Fill(-1.0);
  // The block has 4 columns and the file 3; this mismatch gives -3 even though layer 3 is also out
  // of range.
  EXPECT_EQ(M.ReadLayer(File.Path, 3, 2), -3);
  EXPECT_EQ(M.ReadLayer(File.Path + ".none", 1, 1), -4);
  // 4 * 2 * 2 * 2 = 32 cells, all still -1 after the failed reads, so none of them wrote a cell.
  EXPECT_EQ(M.Sum(0, 0, 0, 0, 0, 0, 0, 0), -32.0);
  // No OnChange fired while the handler was set, because the reads failed.
  EXPECT_EQ(Changes, "");
}

TEST(MatrixBinary, ReadBinaryStreamsTimeSlotsCountedFromOne) {
  TTempFile File("stream4.bin");
  // 2 * 2 * 2 * 3 = 24 values: 4 per layer, 8 per time slot.
  MakeFile(File.Path, 2, 2, 2, 3, "", 1, Positions(24));
  TMat4D M;
  std::vector<std::vector<double>> Seen;  // ix, iy, il, it, value
  std::vector<int> Percents;
  M.OnReadElement = [&](NMX_platform::TObject*, int X, int Y, int L, int T, double V) {
    Seen.push_back({double(X), double(Y), double(L), double(T), V});
  };
  M.OnPercentDone = [&](NMX_platform::TObject*, int P) { Percents.push_back(P); };
  // The range 0 to 5 lets all three time slots through, so every value comes back through
  // OnReadElement.
  ASSERT_EQ(M.ReadBinary(File.Path, 0, 5), 0);
  ASSERT_EQ(Seen.size(), 24U);
  // Value 13 is the sixth value of time slot 2 (values 8 to 15), which is the second of layer 2
  // (values 12 to 15) and so column 2 of row 1.
  EXPECT_EQ(Seen[13], (std::vector<double>{2, 1, 2, 2, 13}));
  EXPECT_EQ(Percents.back(), 100);
  Seen.clear();
  ASSERT_EQ(M.ReadBinary(File.Path, 2, 2), 0);
  ASSERT_EQ(Seen.size(), 8U);
  // Time slot 2 alone gives 8 values, starting at 8.
  EXPECT_EQ(Seen.front(), (std::vector<double>{1, 1, 1, 1, 8}));
  // Time slot 4 is beyond the file's 3.
  EXPECT_EQ(M.ReadBinary(File.Path, 4, 5), -1);
  EXPECT_EQ(M.GetVal(1, 1, 1, 1), 0.0);  // the block itself is not changed
  // A file announcing more values than it holds: an input/output error before any value.
  MakeFile(File.Path, 2, 2, 2, 3, "", 1, Positions(20));
  Seen.clear();
  EXPECT_THROW(M.ReadBinary(File.Path, 0, 0), NMX_platform::EInOutError);
  // The exception comes before any value reaches OnReadElement.
  EXPECT_TRUE(Seen.empty());
  // Unlike the layer readers, ReadBinary throws for a missing file instead of returning a code.
  EXPECT_THROW(M.ReadBinary(File.Path + ".none", 0, 0), NMX_platform::EInOutError);
}

TEST(MatrixBinary, AppendAddsTimeSlots) {
  TTempFile File("append4.bin");
  TMat4D A, B, Loaded;
  // A has 30 cells per time slot and two slots, holding 1 to 60; B has three slots, holding 1000
  // to 1089.
  A.Resize(5, 3, 2, 2);
  A.FillSerial(1, 1);
  B.Resize(5, 3, 2, 3);
  B.FillSerial(1000, 1);
  // The first append creates the file, and the second adds B's three time slots after A's two.
  ASSERT_EQ(A.AppendToBinaryFile(File.Path), 0);  // creates the file
  ASSERT_EQ(B.AppendToBinaryFile(File.Path), 0);
  ASSERT_EQ(Loaded.LoadBinary(File.Path), 0);
  EXPECT_EQ(Loaded.NrOfTimeSlots(), 5);
  // The last cell of A, at zero-based index 30 + 29 = 59, holds 1 + 59 = 60.
  EXPECT_EQ(Loaded.GetVal(5, 3, 2, 2), 60.0);
  // Time slot 3 of the file is B's first slot, and it starts at 1000.
  EXPECT_EQ(Loaded.GetVal(1, 1, 1, 3), 1000.0);
  // The last cell of B, at zero-based index 2 * 30 + 29 = 89, holds 1089.
  EXPECT_EQ(Loaded.GetVal(5, 3, 2, 5), 1089.0);
  // After the appends the file still ends on a whole 4096-byte record.
  EXPECT_EQ(std::filesystem::file_size(File.Path) % 4096, 0U);

  TMat4D Other;
  Other.Resize(5, 3, 3, 1);
  // 3 layers against the file's 2 gives -3.
  EXPECT_EQ(Other.AppendToBinaryFile(File.Path), -3);
  TTempFile Flat("append2.bin");
  TMatrix M2;
  ASSERT_TRUE(M2.SaveBinary(Flat.Path));
  // Appending to a 2-D file gives -2.
  EXPECT_EQ(A.AppendToBinaryFile(Flat.Path), -2);
  ASSERT_EQ(Loaded.LoadBinary(File.Path), 0);
  // Neither refused append changed the file.
  EXPECT_EQ(Loaded.NrOfTimeSlots(), 5);
}

TEST(MatrixBinary, UntrustedHeadersAreRefusedBeforeAnyAllocation) {
  TTempFile File("bad.bin");
  struct TCase {
    const char* What;
    int NC, NR, NL, NT, Format;
    std::size_t Values;
    int Matrix, Mat4D;
  };
  // Values is how many doubles follow the header; Matrix and Mat4D are the codes LoadBinary should
  // return for each class. 65536 * 65536 = 2^32 and 2048 * 2048 * 1024 = 2^32 both exceed 2^31
  // cells. 30000 * 30000 = 9 * 10^8 cells is within that bound, but only 100 values follow. Each
  // class gives -2 for a header of the other shape.
  const TCase Cases[] = {
      {"negative columns", -4, 5, 0, 0, 1, 20, -3, -2},
      {"no rows", 4, 0, 0, 0, 1, 0, -3, -2},
      {"past 2^31 cells", 65536, 65536, 0, 0, 1, 8, -3, -2},
      {"4-D past 2^31 cells", 2048, 2048, 1024, 1, 1, 8, -2, -3},
      {"huge but short", 30000, 30000, 0, 0, 1, 100, -4, -2},
      {"4-D one value short", 2, 2, 2, 2, 1, 15, -2, -4},
      {"negative layers", 2, 2, -1, 2, 1, 8, -2, -2},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    MakeFile(File.Path, Case.NC, Case.NR, Case.NL, Case.NT, "", Case.Format,
             Positions(Case.Values));
    TMatrix M;
    // A marker value that any refused load must leave in place.
    M.SetVal(1, 1, 7.0);
    EXPECT_EQ(M.LoadBinary(File.Path), Case.Matrix);
    EXPECT_EQ(M.GetVal(1, 1), 7.0);
    TMat4D F;
    F.SetVal(1, 1, 1, 1, 7.0);
    EXPECT_EQ(F.LoadBinary(File.Path), Case.Mat4D);
    EXPECT_EQ(F.GetVal(1, 1, 1, 1), 7.0);
    NMX_nmxbase::TDouble2DArray Dest;
    // In the one-value-short case, layer 1 of time slot 1 needs only 4 of the 15 values present,
    // so the read may succeed with 0. In every other case it must fail with a negative code.
    EXPECT_LT(NMX_matrix::Read4DLayer(File.Path, 1, 1, Dest), Case.Mat4D == -4 ? 1 : 0);
  }
  TMatrix M;
  // A missing file gives -1 from LoadBinary.
  EXPECT_EQ(M.LoadBinary(File.Path + ".none"), -1);
}

}  // namespace
