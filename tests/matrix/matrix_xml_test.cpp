// The XML form of the matrices: the number scanners, the tag handler of each class, round
// trips bit for bit, the list form of the integer matrix, and inputs a reader must refuse.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "matrix/number_scan.h"
#include "nmx/matrix/intmatrix.h"
#include "nmx/matrix/mat3d.h"
#include "nmx/matrix/mat4d.h"
#include "nmx/matrix/matrix.h"
#include "support/memory_limit.h"
#include "support/temp_file.h"

namespace {

using NMX_matrix::TIntMatrix;
using NMX_matrix::TMat3D;
using NMX_matrix::TMat4D;
using NMX_matrix::TMatrix;
using NMX_matrix::TMatXmlTag;
using NMX_matrix::xmlInvalid;
using NMX_matrix::xmlMatBegin;
using NMX_matrix::xmlMatCell;
using NMX_matrix::xmlMatEnd;
using NMX_matrix::xmlMatNumCols;
using NMX_matrix::xmlMatNumLayers;
using NMX_matrix::xmlMatNumRows;
using NMX_matrix::xmlMatNumTimeSlots;
using nmx_test::TempFile;
namespace D = NMX_matrix::detail;

// The largest finite double, infinity and the smallest subnormal are the expected results of the
// clamping and range cases.
constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kDenormMin = std::numeric_limits<double>::denorm_min();

bool SameBits(double A, double B) {
  // Any two NaNs match, whatever their payload or sign bit. All other values must match byte for
  // byte, so -0.0 and 0.0 differ.
  if (std::isnan(A) || std::isnan(B)) return std::isnan(A) && std::isnan(B);
  return std::memcmp(&A, &B, sizeof A) == 0;
}

// --- scanners ------------------------------------------------------------------------------------

TEST(MatrixXmlScan, DecimalNumbers) {
  // 10^4150 written out in full: 4151 characters.
  const std::string Long1 = "1" + std::string(4150, '0');
  // Start and Pos are 1-based. Pos comes back one past the last character the scan took, and stays
  // at Start when nothing was taken.
  struct Case {
    std::string Text;
    bool AllowExponent;
    int Mode;
    int Start;
    double Value;
    int Pos;
  };
  // For example, "ab 42" scanned from 3 skips the blank and reads 42, leaving Pos at 6 (one past
  // the text). "E5" takes nothing, so Pos stays at 1. Blanks alone are taken, while "" leaves Pos
  // at 1.
  const std::vector<Case> Cases = {
      {" 1.5E2", true, D::kDecPoint, 1, 150.0, 7},
      {"7,", true, D::kDecPoint, 1, 7.0, 2},
      {"E5", true, D::kDecPoint, 1, 0.0, 1},
      {"12abc", true, D::kDecPoint, 1, 12.0, 3},
      {"ab 42", true, D::kDecPoint, 3, 42.0, 6},
      {"", true, D::kDecPoint, 1, 0.0, 1},
      {"   ", true, D::kDecPoint, 1, 0.0, 4},
      {"+7", true, D::kDecPoint, 1, 7.0, 3},
      {"- 7", true, D::kDecPoint, 1, 0.0, 2},
      {"-.5", true, D::kDecPoint, 1, -0.5, 4},
      {"5.", true, D::kDecPoint, 1, 5.0, 3},
      {"1.5.3", true, D::kDecPoint, 1, 0.0, 4},
      {"2E5", false, D::kDecPoint, 1, 2.0, 2},
      {"1e+5", true, D::kDecPoint, 1, 1e5, 5},
      {"1.e-2x", true, D::kDecPoint, 1, 0.01, 6},
      // An 'E' without exponent digits is no part of the number: the mantissa, Pos on the 'E'.
      {"1.5E", true, D::kDecPoint, 1, 1.5, 4},
      {"2E+", true, D::kDecPoint, 1, 2.0, 2},
      {"2E+x", true, D::kDecPoint, 1, 2.0, 2},
      {"1.5E ", true, D::kDecPoint, 1, 1.5, 4},
      {"-3e-;", true, D::kDecPoint, 1, -3.0, 3},
      // The separators.
      {"3,25", true, D::kDecComma, 1, 3.25, 5},
      {"3.25", true, D::kDecComma, 1, 3.0, 2},
      {"3,25", true, D::kDecPoint, 1, 3.0, 2},
      {"3,25", true, D::kDecEither, 1, 3.25, 5},
      {"3.25", true, D::kDecEither, 1, 3.25, 5},
      {",5e1", true, D::kDecEither, 1, 5.0, 5},
      // Beyond the range: clamped; below it: zero.
      {"1e99999", true, D::kDecPoint, 1, kMax, 8},
      {"-1E99999", true, D::kDecPoint, 1, -kMax, 9},
      {"1.8e308", true, D::kDecPoint, 1, kMax, 8},
      {"1E-99999", true, D::kDecPoint, 1, 0.0, 9},
      {"-1e-400", true, D::kDecPoint, 1, -0.0, 8},
      {"4.9406564584124654e-324", true, D::kDecPoint, 1, kDenormMin, 24},
      {"0.1000000000000000055511151231257827021181583404541015625", true, D::kDecPoint, 1, 0.1, 58},
      // Exponent digits count while their value stays within 4200: 10^4150 · 10^-4200 is read
      // whole, a last digit taking it beyond is passed over (10^4150 · 10^-420 is clamped).
      {Long1 + "E-4200", true, D::kDecPoint, 1, 1e-50, 4158},
      {Long1 + "E-4201", true, D::kDecPoint, 1, kMax, 4158},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text.substr(0, 40) + " mode " + std::to_string(C.Mode));
    int Pos = C.Start;
    // Pos is passed in and out: it carries the start position in and the end position back.
    const double X = D::ScanFloat(C.Text, C.AllowExponent, C.Mode, Pos);
    EXPECT_TRUE(SameBits(X, C.Value)) << X;
    EXPECT_EQ(Pos, C.Pos);
  }
}

TEST(MatrixXmlScan, IntegersSaturate) {
  struct Case {
    const char* Text;
    int Start;
    int Value;
    int Pos;
  };
  // Out-of-range values clamp to INT_MAX or INT_MIN, but all their digits are still taken: the
  // 20-digit case ends at 21. In the last case, position 5 is the '3' after ix=", and Pos stops at
  // 7, on the closing quote.
  const Case Cases[] = {
      {"  42x", 1, 42, 5},
      {"-17", 1, -17, 4},
      {"+5", 1, 5, 3},
      {"2147483647", 1, INT_MAX, 11},
      {"2147483648", 1, INT_MAX, 11},
      {"99999999999999999999", 1, INT_MAX, 21},
      {"-2147483648", 1, INT_MIN, 12},
      {"-99999999999999999999", 1, INT_MIN, 22},
      {"", 1, 0, 1},
      {"   ", 1, 0, 3},  // blanks are skipped up to the last character only
      {"abc", 1, 0, 1},
      {"- 5", 1, 0, 2},
      {"ix=\"31\"", 5, 31, 7},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    int Pos = C.Start;
    EXPECT_EQ(D::ScanInteger(C.Text, Pos), C.Value);
    EXPECT_EQ(Pos, C.Pos);
  }
}

TEST(MatrixXmlScan, CellTexts) {
  bool Whole = false;
  // Whole is set only when the entire text, with blanks, CR or LF around it, is one number or nan
  // or inf in any letter case.
  EXPECT_TRUE(std::isnan(D::CellDouble(" nan ", Whole)) && Whole);
  EXPECT_EQ(D::CellDouble("INF", Whole), kInf);
  EXPECT_TRUE(Whole);
  EXPECT_EQ(D::CellDouble("-Inf\r\n", Whole), -kInf);
  EXPECT_TRUE(Whole);
  // Texts that ScanFloat partly reads, such as "1.5E", "7," or "E5", are refused here as whole
  // cells. So is "+INF", although ScanFloat accepts "+7".
  for (const char* Bad : {"", " ", "-", "1.5E", "7,", "E5", "1 2", "+INF", "0x10"}) {
    SCOPED_TRACE(Bad);
    // Only Whole is checked; the returned value does not matter for a refused text.
    D::CellDouble(Bad, Whole);
    EXPECT_FALSE(Whole);
  }
  EXPECT_EQ(D::CellInteger(" -12 ", Whole), -12);
  EXPECT_TRUE(Whole);
  // The integer cell refuses a fraction and the NaN name that the double cell accepts.
  for (const char* Bad : {"", "  ", "-", "1.5", "NAN", "3x"}) {
    SCOPED_TRACE(Bad);
    D::CellInteger(Bad, Whole);
    EXPECT_FALSE(Whole);
  }
}

// --- the tag handler -----------------------------------------------------------------------------

// Sets FirstCell as the readers do, so the handler can be driven tag by tag.
class TReadingMatrix : public TMatrix {
 public:
  // Sets the protected flag the readers set before a matrix element, so the first cell triggers
  // the resize.
  void StartReading() { FirstCell = true; }
  bool FirstCellDue() const { return FirstCell; }
};

TEST(MatrixXmlTags, CellsOfAMatrix) {
  TReadingMatrix M;
  M.StartReading();
  EXPECT_EQ(M.ProcessXmlTag(xmlMatBegin, "id=\"x\"", ""), 0);
  // Blanks around a dimension are accepted.
  EXPECT_EQ(M.ProcessXmlTag(xmlMatNumCols, "", " 4 "), 0);
  EXPECT_EQ(M.ProcessXmlTag(xmlMatNumRows, "", "3"), 0);
  // A 2-D matrix accepts layer and time slot tags with 0, and they do not affect its two
  // dimensions.
  EXPECT_EQ(M.ProcessXmlTag(xmlMatNumLayers, "", "7"), 0);
  EXPECT_EQ(M.ProcessXmlTag(xmlMatNumTimeSlots, "", "7"), 0);
  EXPECT_EQ(M.NrOfColumns() * 10 + M.NrOfRows(), 11);  // sized at the first cell only
  struct Case {
    const char* Attributes;
    const char* Content;
    int Col, Row;
    double Value;
  };
  // Attribute order does not matter, and cell contents are scanned as ScanFloat does, so "7,"
  // gives 7 and "E5" gives 0.
  const Case Cases[] = {
      {"ix=\"3\" iy=\"2\"", " 1.5E2", 3, 2, 150.0},
      {"iy=\"1\" ix=\"4\"", "7,", 4, 1, 7.0},
      {"ix=\"1\" iy=\"3\"", "E5", 1, 3, 0.0},
      {"ix=\"2\" iy=\"2\"", "-INF", 2, 2, -kInf},
      // No iy: the row is scanned from position 4 of the attributes.
      {"abc2 ix=\"4\"", "9", 4, 2, 9.0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Attributes) + " / " + C.Content);
    EXPECT_EQ(M.ProcessXmlTag(xmlMatCell, C.Attributes, C.Content), 0);
    // The first cell clears the flag, so no later cell resizes again.
    EXPECT_FALSE(M.FirstCellDue());
    // 4 columns and 3 rows, taken from the announced dimensions at the first cell.
    ASSERT_EQ(M.NrOfColumns() * 10 + M.NrOfRows(), 43);
    EXPECT_EQ(M.GetVal(C.Col, C.Row), C.Value);
  }
  // Outside the announced dimensions: ignored; the second cell did not resize again.
  const std::string Crc = M.CRCofData();
  // Column 5 is past the 4 columns, and column 0 is below 1; both cells are dropped, yet the
  // handler still returns 0.
  EXPECT_EQ(M.ProcessXmlTag(xmlMatCell, "ix=\"5\" iy=\"1\"", "3"), 0);
  EXPECT_EQ(M.ProcessXmlTag(xmlMatCell, "ix=\"0\" iy=\"1\"", "3"), 0);
  EXPECT_EQ(M.CRCofData(), Crc);
  // The end tag returns 1, which ends the element.
  EXPECT_EQ(M.ProcessXmlTag(xmlMatEnd, "", ""), 1);
  // An invalid tag returns -1 and changes no cell.
  EXPECT_EQ(M.ProcessXmlTag(xmlInvalid, "", "1"), -1);
  EXPECT_EQ(M.CRCofData(), Crc);
}

TEST(MatrixXmlTags, CellsOfTheOtherClasses) {
  TIntMatrix I;
  I.Resize(3, 2);
  // Integer scanning stops at the point, so 12.7 becomes 12 and is not rounded.
  EXPECT_EQ(I.ProcessXmlTag(xmlMatCell, "ix=\"3\" iy=\"2\"", " 12.7"), 0);
  // An integer cell saturates as ScanInteger does.
  EXPECT_EQ(I.ProcessXmlTag(xmlMatCell, "ix=\"1\" iy=\"1\"", "-99999999999"), 0);
  EXPECT_EQ(I.GetVal(3, 2), 12);
  EXPECT_EQ(I.GetVal(1, 1), INT_MIN);

  TMat3D C;
  C.Resize(2, 2, 3);
  // A 3-D matrix accepts a time slot tag and returns 0.
  EXPECT_EQ(C.ProcessXmlTag(xmlMatNumTimeSlots, "", "5"), 0);
  // The 3-D cell names its layer with iz.
  EXPECT_EQ(C.ProcessXmlTag(xmlMatCell, "iz=\"3\" ix=\"2\" iy=\"1\"", "2.5"), 0);
  EXPECT_EQ(C.GetVal(2, 1, 3), 2.5);
  EXPECT_EQ(C.ProcessXmlTag(xmlMatEnd, "", ""), 1);
  EXPECT_EQ(C.ProcessXmlTag(xmlInvalid, "", ""), -1);

  TMat4D Q;
  Q.Resize(2, 2, 2, 3);
  // The 4-D cell uses il for the layer and it for the time slot.
  EXPECT_EQ(Q.ProcessXmlTag(xmlMatCell, "ix=\"1\" iy=\"2\" il=\"2\" it=\"3\"", "-4"), 0);
  EXPECT_EQ(Q.GetVal(1, 2, 2, 3), -4.0);
  EXPECT_EQ(Q.ProcessXmlTag(xmlMatEnd, "", ""), 1);

  // A list is not grown by a cell beyond the dimensions it was given.
  TIntMatrix S(nullptr, NMX_matrix::SparseStorage, 4);
  S.Resize(3, 3);
  EXPECT_EQ(S.ProcessXmlTag(xmlMatCell, "ix=\"2\" iy=\"3\"", "8"), 0);
  // Cell (9, 9) is dropped, leaving one element and the 3 by 3 dimensions.
  EXPECT_EQ(S.ProcessXmlTag(xmlMatCell, "ix=\"9\" iy=\"9\"", "8"), 0);
  EXPECT_EQ(S.SparseNumElem(), 1);
  EXPECT_EQ(S.NrOfColumns() * 10 + S.NrOfRows(), 33);
}

// --- round trips ---------------------------------------------------------------------------------

// Doubles of every kind: random bit patterns (finite ones mostly), and the special values.
std::vector<double> AnyDoubles(std::size_t N, unsigned Seed) {
  // A fixed seed gives the same values on every run.
  std::mt19937_64 Gen(Seed);
  // These specials fill the first 13 slots; every later slot gets random bits.
  const double Special[] = {0.0,
                            -0.0,
                            kInf,
                            -kInf,
                            std::numeric_limits<double>::quiet_NaN(),
                            kDenormMin,
                            -kDenormMin,
                            2.2250738585072009e-308,
                            kMax,
                            -kMax,
                            0.1,
                            1e23,
                            5e-324 * 3};
  std::vector<double> X(N);
  for (std::size_t K = 0; K < N; ++K) {
    if (K < std::size(Special)) {
      X[K] = Special[K];
    } else {
      const std::uint64_t Bits = Gen();
      // Copying raw random bits gives any double, including NaNs with payloads, infinities and
      // subnormals.
      std::memcpy(&X[K], &Bits, sizeof(double));
    }
  }
  return X;
}

// The id holds XML markup characters, both quote kinds, a tab, CR LF and non-ASCII bytes, all of
// which must survive the round trip through the id attribute.
const std::string kAwkwardID = "a<b>&c\"d'e\tf\r\ng \xC3\xA9";

TEST(MatrixXmlFiles, RoundTripsBitForBit) {
  // 35 + 24 + 36 = 95 values, taken in order by the four fills below.
  const auto Values = AnyDoubles(7 * 5 + 3 * 4 * 2 + 2 * 3 * 2 * 3, 20261213);
  std::size_t Next = 0;
  TMatrix M;
  M.Resize(7, 5);
  for (int c = 1; c <= 7; ++c) {
    for (int r = 1; r <= 5; ++r) M.SetVal(c, r, Values[Next++]);
  }
  TMat3D C;
  C.Resize(3, 4, 2);
  for (int z = 1; z <= 2; ++z) {
    for (int y = 1; y <= 4; ++y) {
      for (int x = 1; x <= 3; ++x) C.SetVal(x, y, z, Values[Next++]);
    }
  }
  TMat4D Q;
  Q.Resize(2, 3, 2, 3);
  for (int t = 1; t <= 3; ++t) {
    for (int z = 1; z <= 2; ++z) {
      for (int y = 1; y <= 3; ++y) {
        for (int x = 1; x <= 2; ++x) Q.SetVal(x, y, z, t, Values[Next++]);
      }
    }
  }
  TIntMatrix I;
  I.Resize(3, 2);
  const std::int32_t Ints[] = {INT_MIN, INT_MAX, 0, -1, 7, 123456789};
  // k % 3 + 1 is the column and k / 3 + 1 the row, so Ints[0..2] fill row 1 and Ints[3..5] fill
  // row 2.
  for (int k = 0; k < 6; ++k) I.SetVal(k % 3 + 1, k / 3 + 1, Ints[k]);
  TIntMatrix Sparse(nullptr, NMX_matrix::SparseStorage, 2);
  Sparse.SetVal(4, 2, -9);
  // Setting cells on the list widens its dimensions: after loading, S2 has 4 columns and 5 rows.
  Sparse.SetVal(1, 5, 3);

  TempFile F2("m2.xml"), F3("m3.xml"), F4("m4.xml"), FI("mi.xml"), FS("ms.xml");
  ASSERT_TRUE(M.SaveAsXMLFile(F2.Path(), kAwkwardID));
  ASSERT_TRUE(C.SaveAsXMLFile(F3.Path(), kAwkwardID));
  ASSERT_TRUE(Q.SaveAsXMLFile(F4.Path(), kAwkwardID));
  ASSERT_TRUE(I.SaveAsXMLFile(FI.Path(), kAwkwardID));
  ASSERT_TRUE(Sparse.SaveAsXMLFile(FS.Path(), kAwkwardID));

  TMatrix M2;
  // The id selects the element; C2 below passes "", accepts the file's element and still gets its
  // id.
  ASSERT_TRUE(M2.LoadFromXMLFile(F2.Path(), kAwkwardID));
  EXPECT_EQ(M2.DataID(), kAwkwardID);
  // 7 columns and 5 rows.
  ASSERT_EQ(M2.NrOfColumns() * 10 + M2.NrOfRows(), 75);
  for (std::size_t K = 0; K < M.Data().size(); ++K) {
    EXPECT_TRUE(SameBits(M2.Data()[K], M.Data()[K])) << K << ": " << M.Data()[K];
  }
  TMat3D C2;
  ASSERT_TRUE(C2.LoadFromXMLFile(F3.Path(), ""));
  EXPECT_EQ(C2.DataID(), kAwkwardID);
  // 3 columns, 4 rows, 2 layers.
  ASSERT_EQ(C2.NrOfColumns() * 100 + C2.NrOfRows() * 10 + C2.NrOfLayers(), 342);
  for (std::size_t K = 0; K < C.Data().size(); ++K) {
    EXPECT_TRUE(SameBits(C2.Data()[K], C.Data()[K])) << K;
  }
  TMat4D Q2;
  ASSERT_TRUE(Q2.LoadFromXMLFile(F4.Path(), kAwkwardID));
  ASSERT_EQ(
      Q2.NrOfColumns() * 1000 + Q2.NrOfRows() * 100 + Q2.NrOfLayers() * 10 + Q2.NrOfTimeSlots(),
      2323);
  for (std::size_t K = 0; K < Q.Data().size(); ++K) {
    EXPECT_TRUE(SameBits(Q2.Data()[K], Q.Data()[K])) << K;
  }
  TIntMatrix I2;
  ASSERT_TRUE(I2.LoadFromXMLFile(FI.Path(), kAwkwardID));
  EXPECT_EQ(I2.CRCofData(), I.CRCofData());
  EXPECT_EQ(I2.DataID(), kAwkwardID);
  // A list writes its cells as a dense matrix would, and a list reads them into its list.
  TIntMatrix S2(nullptr, NMX_matrix::SparseStorage, 5);
  ASSERT_TRUE(S2.LoadFromXMLFile(FS.Path(), ""));
  EXPECT_TRUE(S2.IsSparse());
  EXPECT_EQ(S2.SparseNumElem(), 2);
  EXPECT_EQ(S2.NrOfColumns() * 10 + S2.NrOfRows(), 45);
  // -9 * 10 + 3 = -87.
  EXPECT_EQ(S2.GetVal(4, 2) * 10 + S2.GetVal(1, 5), -87);
  TIntMatrix D2;
  ASSERT_TRUE(D2.LoadFromXMLFile(FS.Path(), ""));
  EXPECT_FALSE(D2.IsSparse());
  // The dense load of the list's file has the same CRC as the list itself.
  EXPECT_EQ(D2.CRCofData(), Sparse.CRCofData());
}

TEST(MatrixXmlFiles, CellsInTheOrderOfTheBinaryFiles) {
  TMat4D Q;
  Q.Resize(2, 2, 2, 2);
  std::ostringstream Out;
  // Passing false writes no XML declaration; the 3-D case below passes true and checks for one.
  Q.WriteToXMLStream(Out, false, "q");
  const std::string Text = Out.str();
  // Layers are written as numplanes, and every line ends in CR LF.
  const std::string Head =
      "<matrix id=\"q\">\r\n<numcols>2</numcols>\r\n<numrows>2</numrows>\r\n"
      "<numplanes>2</numplanes>\r\n<numtimeslots>2</numtimeslots>\r\n";
  EXPECT_EQ(Text.substr(0, Head.size()), Head);
  std::vector<std::string> Order;
  for (std::size_t At = Text.find("<cell"); At != std::string::npos;
       At = Text.find("<cell", At + 1)) {
    // At + 6 skips "<cell " and keeps the attributes up to the '>'.
    Order.push_back(Text.substr(At + 6, Text.find('>', At) - At - 6));
  }
  // All 16 cells are written, zeros included.
  ASSERT_EQ(Order.size(), 16U);
  // Columns run fastest, then rows, layers and time slots: index 1 steps ix, 2 steps iy, 4 steps
  // il and 8 steps it.
  EXPECT_EQ(Order[0], "ix=\"1\" iy=\"1\" il=\"1\" it=\"1\"");
  EXPECT_EQ(Order[1], "ix=\"2\" iy=\"1\" il=\"1\" it=\"1\"");
  EXPECT_EQ(Order[2], "ix=\"1\" iy=\"2\" il=\"1\" it=\"1\"");
  EXPECT_EQ(Order[4], "ix=\"1\" iy=\"1\" il=\"2\" it=\"1\"");
  EXPECT_EQ(Order[8], "ix=\"1\" iy=\"1\" il=\"1\" it=\"2\"");
  // "</matrix>\r\n" is 9 + 2 = 11 characters.
  EXPECT_EQ(Text.substr(Text.size() - 11), "</matrix>\r\n");

  TMat3D C;
  C.Resize(2, 1, 2);
  C.SetVal(2, 1, 1, 0.5);
  std::ostringstream Out3;
  C.WriteToXMLStream(Out3, true, "");
  // The 3-D writer names layers iz, and writes zero as "0" and 0.5 as "0.5".
  EXPECT_NE(Out3.str().find("<numplanes>2</numplanes>\r\n<cell ix=\"1\" iy=\"1\" iz=\"1\">0</cell>"
                            "\r\n<cell ix=\"2\" iy=\"1\" iz=\"1\">0.5</cell>\r\n"
                            "<cell ix=\"1\" iy=\"1\" iz=\"2\">"),
            std::string::npos);
  // rfind with start 0 returns 0 only if the text begins with the declaration.
  EXPECT_EQ(Out3.str().rfind("<?xml version=\"1.0\"?>\r\n", 0), 0U);
}

TEST(MatrixXmlFiles, MatricesOfOneStreamPickedByID) {
  TMatrix A, B;
  A.Resize(2, 1);
  A.SetVal(2, 1, 1.25);
  B.Resize(1, 3);
  B.SetVal(1, 3, -8.0);
  std::stringstream S;
  A.WriteToOpenXMLFile(S, true, "alpha");
  // The reader must skip this unrelated element between the two matrices.
  S << "<note>between</note>\r\n";
  B.WriteToOpenXMLFile(S, false, "beta");
  const std::string Text = S.str();

  TMatrix R;
  std::string Log;
  R.OnChange = [&Log](NMX_platform::TObject*) { Log += 'C'; };
  R.OnResize = [&Log](NMX_platform::TObject*) { Log += 'R'; };
  std::istringstream In1(Text);
  // Reading by id passes over "alpha" and takes "beta".
  ASSERT_TRUE(R.ReadFromXMLStream(In1, "beta"));
  EXPECT_EQ(R.NrOfColumns() * 10 + R.NrOfRows(), 13);
  EXPECT_EQ(R.GetVal(1, 3), -8.0);
  EXPECT_EQ(R.DataID(), "beta");
  // The dimensions change from 2 by 1 to 1 by 3, so OnResize follows OnChange.
  EXPECT_EQ(Log, "CR");
  // One after the other from the same stream, which is left behind the element read.
  std::istringstream In2(Text);
  // With "" each call reads the next matrix element and leaves the stream behind it, so the second
  // call finds "beta".
  ASSERT_TRUE(R.ReadFromOpenXMLFile(In2, ""));
  EXPECT_EQ(R.DataID(), "alpha");
  EXPECT_EQ(R.GetVal(2, 1), 1.25);
  ASSERT_TRUE(R.ReadFromOpenXMLFile(In2, ""));
  EXPECT_EQ(R.DataID(), "beta");
  // No third matrix is left in the stream.
  EXPECT_FALSE(R.ReadFromOpenXMLFile(In2, ""));
  // The same dimensions again: OnChange only.
  Log.clear();
  std::istringstream In3(Text);
  ASSERT_TRUE(R.ReadFromXMLStream(In3, "beta"));
  // The 1 by 3 dimensions already match, so no OnResize fires.
  EXPECT_EQ(Log, "C");
  std::istringstream In4(Text);
  // No element has the id "gamma"; the call fails and the matrix keeps "beta".
  EXPECT_FALSE(R.ReadFromXMLStream(In4, "gamma"));
  EXPECT_EQ(R.DataID(), "beta");
}

// A global locale whose numbers use a decimal comma and group thousands: no writer or reader
// may follow it.
struct TCommaNumbers : std::numpunct<char> {
  // Under this locale 1234 would print as "1.234" and 1234567.5 as "1.234.567,5".
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

TEST(MatrixXmlFiles, TheGlobalLocaleChangesNothing) {
  TMatrix M;
  M.Resize(1234, 1);
  M.SetVal(1234, 1, 1234567.5);
  TIntMatrix I;
  I.Resize(1, 1);
  I.SetVal(1, 1, 7654321);
  // Reference output written under the unchanged global locale.
  std::ostringstream Plain, PlainI;
  M.WriteToXMLStream(Plain, true, "m");
  I.WriteToXMLStream(PlainI, true, "i");

  // std::locale::global returns the previous locale, which is restored before any assertion. A
  // failed ASSERT therefore cannot leave the comma locale in place for other tests.
  const std::locale Keep =
      std::locale::global(std::locale(std::locale::classic(), new TCommaNumbers));
  std::ostringstream Out, OutI;
  M.WriteToXMLStream(Out, true, "m");
  I.WriteToXMLStream(OutI, true, "i");
  TMatrix R;
  TIntMatrix RI;
  std::istringstream In(Out.str()), InI(OutI.str());
  const bool Read = R.ReadFromXMLStream(In, "m");
  const bool ReadI = RI.ReadFromXMLStream(InI, "i");
  std::locale::global(Keep);

  // Output under the comma locale must match the reference byte for byte.
  EXPECT_EQ(Out.str(), Plain.str());
  EXPECT_EQ(OutI.str(), PlainI.str());
  EXPECT_NE(Out.str().find("<numcols>1234</numcols>"), std::string::npos);
  EXPECT_NE(Out.str().find(">1234567.5</cell>"), std::string::npos);
  ASSERT_TRUE(Read && ReadI);
  EXPECT_EQ(R.GetVal(1234, 1), 1234567.5);
  EXPECT_EQ(RI.GetVal(1, 1), 7654321);
}

// --- the list form -------------------------------------------------------------------------------

TEST(MatrixXmlSparse, AVastListRoundTrips) {
  TIntMatrix S(nullptr, NMX_matrix::SparseStorage, 8);
  // A 100000 by 100000 list holding three elements.
  S.SetVal(100000, 100000, 5);
  S.SetVal(3, 70000, -2);
  S.SetVal(99999, 1, INT_MIN);
  TempFile F("sparse.xml");
  ASSERT_TRUE(S.StoreSparseMat(F.Path(), "vast"));
  // 10^10 cells stored in under 400 bytes, because only the elements are written.
  EXPECT_LT(F.Read().size(), 400U);
  EXPECT_NE(F.Read().find("<matrix id=\"vast\" storage=\"sparse\">"), std::string::npos);

  TIntMatrix R;  // dense before: a list after
  R.SetVal(1, 1, 4);
  std::string Log;
  R.OnChange = [&Log](NMX_platform::TObject*) { Log += 'C'; };
  R.OnResize = [&Log](NMX_platform::TObject*) { Log += 'R'; };
  ASSERT_TRUE(R.LoadSparseMat(F.Path(), "vast"));
  // Loading a list replaces the dense 1 by 1 content, so both events fire.
  EXPECT_EQ(Log, "CR");
  EXPECT_TRUE(R.IsSparse());
  EXPECT_EQ(R.DataID(), "vast");
  EXPECT_EQ(R.NrOfColumns(), 100000);
  EXPECT_EQ(R.NrOfRows(), 100000);
  // The elements come back in column order, not in the order of the SetVal calls.
  const std::vector<NMX_matrix::TSpMatElemInt> Want = {
      {3, 70000, -2}, {99999, 1, INT_MIN}, {100000, 100000, 5}};
  EXPECT_EQ(
      std::vector<NMX_matrix::TSpMatElemInt>(R.SparseElements().begin(), R.SparseElements().end()),
      Want);
  // The dense readers believe no such dimensions: 10^10 cells in a few hundred bytes.
  TIntMatrix Dense;
  EXPECT_FALSE(Dense.LoadFromXMLFile(F.Path(), ""));
  // The refused dense load leaves the default 1 by 1 matrix.
  EXPECT_EQ(Dense.NrOfColumns() * Dense.NrOfRows(), 1);

  // A dense file, cells in row order, the same cell twice (the later holds) and zeros.
  TempFile G("dense.xml");
  // In this file, (3,1) is set to 6 and then back to 0, (1,2) goes from 2 to -5, (4,1) lies past
  // the 3 columns, and (3,2) and (1,1) are zero. Only (1,2) = -5 and (2,2) = 1 should become list
  // elements.
  G.Write(
      "<matrix><numcols>3</numcols><numrows>2</numrows>"
      "<cell ix=\"1\" iy=\"1\">0</cell><cell ix=\"3\" iy=\"1\">6</cell>"
      "<cell ix=\"1\" iy=\"2\">2</cell><cell ix=\"3\" iy=\"1\">0</cell>"
      "<cell ix=\"2\" iy=\"2\">1</cell><cell ix=\"1\" iy=\"2\">-5</cell>"
      "<cell ix=\"4\" iy=\"1\">9</cell><cell ix=\"3\" iy=\"2\">0</cell></matrix>");
  ASSERT_TRUE(R.LoadSparseMat(G.Path(), ""));
  const std::vector<NMX_matrix::TSpMatElemInt> FromDense = {{1, 2, -5}, {2, 2, 1}};
  EXPECT_EQ(
      std::vector<NMX_matrix::TSpMatElemInt>(R.SparseElements().begin(), R.SparseElements().end()),
      FromDense);
  // 3 columns and 2 rows from the file.
  EXPECT_EQ(R.NrOfColumns() * 10 + R.NrOfRows(), 32);
  // The file has no id attribute, so the id "vast" is replaced by "".
  EXPECT_EQ(R.DataID(), "");

  // An empty list keeps its empty dimensions.
  TIntMatrix Empty(nullptr, NMX_matrix::SparseStorage, 1);
  ASSERT_TRUE(Empty.StoreSparseMat(F.Path(), "e"));
  ASSERT_TRUE(R.LoadSparseMat(F.Path(), "e"));
  // Columns, rows and element count all come back as zero.
  EXPECT_EQ(R.NrOfColumns() + R.NrOfRows() + R.SparseNumElem(), 0);
}

#ifdef NMX_TEST_HAS_RLIMIT
TEST(MatrixXmlSparseDeathTest, AVastListLoadsInLittleMemory) {
  TIntMatrix S(nullptr, NMX_matrix::SparseStorage, 1);
  S.SetVal(100000, 100000, 1);
  S.SetVal(1, 1, 2);
  TempFile F("vast.xml");
  ASSERT_TRUE(S.StoreSparseMat(F.Path(), ""));
  const std::string Path = F.Path();
  const auto Try = [&Path] {
    // The child exits with 2 when the limit cannot be set, so that case is not mistaken for a
    // failed load.
    if (!nmx_test::LimitAddressSpaceGrowth(64 << 10)) std::_Exit(2);  // 64 MiB more
    TIntMatrix R;
    const bool Ok = R.LoadSparseMat(Path, "") && R.NrOfColumns() == 100000 &&
                    R.SparseNumElem() == 2 && R.GetVal(100000, 100000) == 1;
    // _Exit ends the child immediately with 0 or 1, without running any cleanup.
    std::_Exit(Ok ? 0 : 1);
  };
  // The load must finish in the child with exit code 0; stderr is not matched.
  EXPECT_EXIT(Try(), testing::ExitedWithCode(0), "");
}
#endif

// --- inputs to refuse ----------------------------------------------------------------------------

// Every prefix of a valid file that cuts its matrix element is refused, by each class, and
// leaves the matrix as it was.
template <class M, class FillFn>
void ExpectEveryCutRefused(const M& Source, FillFn&& Fill) {
  std::ostringstream Out;
  Source.WriteToXMLStream(Out, true, "src");
  const std::string Text = Out.str();
  // One past the last '>'. Every shorter prefix cuts the matrix element, while the trailing CR LF
  // is left out of the cuts.
  const std::size_t Complete = Text.rfind('>') + 1;
  for (std::size_t Cut = 0; Cut < Complete; ++Cut) {
    SCOPED_TRACE(Cut);
    M Target;
    // Fill makes the target differ from the source, so a partial load would change the CRC.
    Fill(Target);
    Target.SetDataID("kept");
    const std::string Crc = Target.CRCofData();
    int Events = 0;
    Target.OnChange = [&Events](NMX_platform::TObject*) { ++Events; };
    std::istringstream In(Text.substr(0, Cut));
    // A cut at 0 gives an empty stream, which must also be refused.
    ASSERT_FALSE(Target.ReadFromXMLStream(In, ""));
    EXPECT_EQ(Target.CRCofData(), Crc);
    EXPECT_EQ(Target.DataID(), "kept");
    // A refused read fires no OnChange.
    EXPECT_EQ(Events, 0);
  }
  M Whole;
  std::istringstream In(Text);
  // Control: the uncut text loads and gives the source's content.
  EXPECT_TRUE(Whole.ReadFromXMLStream(In, "src"));
  EXPECT_EQ(Whole.CRCofData(), Source.CRCofData());
}

TEST(MatrixXmlRefused, EveryCutOfAFile) {
  TMatrix M;
  M.Resize(2, 2);
  M.SetVal(1, 2, 0.25);
  M.SetVal(2, 1, -3e100);
  ExpectEveryCutRefused(M, [](TMatrix& T) {
    // A 3 by 1 target, so a partial resize toward the 2 by 2 source would show in the CRC.
    T.Resize(3, 1);
    T.SetVal(3, 1, 9.0);
  });
  TIntMatrix I;
  I.Resize(1, 2);
  I.SetVal(1, 2, 42);
  ExpectEveryCutRefused(I, [](TIntMatrix& T) { T.SetVal(1, 1, 9); });
  TMat3D C;
  C.Resize(1, 2, 2);
  C.SetVal(1, 2, 2, 5.0);
  ExpectEveryCutRefused(C, [](TMat3D& T) { T.SetVal(1, 1, 1, 9.0); });
  TMat4D Q;
  Q.Resize(1, 1, 2, 2);
  Q.SetVal(1, 1, 2, 2, 5.0);
  ExpectEveryCutRefused(Q, [](TMat4D& T) { T.SetVal(1, 1, 1, 1, 9.0); });
}

TEST(MatrixXmlRefused, MalformedElements) {
  const std::string Dims = "<numcols>2</numcols><numrows>1</numrows>";
  const std::string Cell = "<cell ix=\"1\" iy=\"1\">1</cell>";
  struct Case {
    const char* What;
    std::string Text;
  };
  // 100000 * 10000 = 10^9 announced cells are refused whether a cell follows or only blanks do.
  // Unknown elements, cell texts that are not one whole number, and missing, zero, negative or
  // trailing-text dimensions are refused too, as are cut-off cells and tags.
  const std::vector<Case> Cases = {
      {"empty", ""},
      {"no matrix", "<other>" + Dims + Cell + "</other>"},
      {"10^9 cells announced",
       "<matrix><numcols>100000</numcols><numrows>10000</numrows>" + Cell + "</matrix>"},
      {"10^9 cells, none listed", "<matrix><numcols>100000</numcols><numrows>10000</numrows>" +
                                      std::string(2000, ' ') + "</matrix>"},
      {"unknown element", "<matrix>" + Dims + Cell + "<colour>red</colour></matrix>"},
      {"unknown element at the end", "<matrix>" + Dims + Cell + "<x/></matrix>"},
      {"no number", "<matrix>" + Dims + "<cell ix=\"1\" iy=\"1\">abc</cell></matrix>"},
      {"number and more", "<matrix>" + Dims + "<cell ix=\"1\" iy=\"1\">1.5x</cell></matrix>"},
      {"an E without exponent", "<matrix>" + Dims + "<cell ix=\"1\" iy=\"1\">1.5E</cell></matrix>"},
      {"an empty cell", "<matrix>" + Dims + "<cell ix=\"1\" iy=\"1\"></cell></matrix>"},
      {"no rows", "<matrix><numcols>2</numcols>" + Cell + "</matrix>"},
      {"no dimensions, no cells", "<matrix></matrix>"},
      {"zero columns", "<matrix><numcols>0</numcols><numrows>1</numrows>" + Cell + "</matrix>"},
      {"negative rows", "<matrix><numcols>2</numcols><numrows>-1</numrows>" + Cell + "</matrix>"},
      {"a dimension and more",
       "<matrix><numcols>2x</numcols><numrows>1</numrows>" + Cell + "</matrix>"},
      {"a cell cut off", "<matrix>" + Dims + Cell + "<cell ix=\"2\" iy=\"1\">2</matrix>"},
      {"a tag cut off", "<matrix>" + Dims + Cell + "<cell ix=\"2\"</matrix>"},
      {"a lone <", "<matrix>" + Dims + Cell + "<</matrix>"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    TMatrix M;
    // Each refused file must leave the 3 by 2 size, the marked cell and the id "kept" as they
    // were.
    M.Resize(3, 2);
    M.SetVal(3, 2, 7.0);
    M.SetDataID("kept");
    const std::string Crc = M.CRCofData();
    TempFile F("bad.xml");
    F.Write(C.Text);
    EXPECT_FALSE(M.LoadFromXMLFile(F.Path(), ""));
    EXPECT_EQ(M.CRCofData(), Crc);
    EXPECT_EQ(M.NrOfColumns() * 10 + M.NrOfRows(), 32);
    EXPECT_EQ(M.DataID(), "kept");
  }
  // Control: the pieces make a valid file; comments and a stray text pass.
  TMatrix M;
  // An XML comment and stray text between the cells are accepted.
  std::istringstream In("<matrix id=\"z\">" + Dims + "<!-- a note -->" + Cell + " text </matrix>");
  ASSERT_TRUE(M.ReadFromXMLStream(In, "z"));
  EXPECT_EQ(M.NrOfColumns() * 10 + M.NrOfRows(), 21);
  // Cell (1,1) holds 1 and (2,1) was never given, so it reads 0: 1 * 10 + 0 = 10.
  EXPECT_EQ(M.GetVal(1, 1) * 10 + M.GetVal(2, 1), 10.0);

  TMatrix Missing;
  // The directory does not exist, so both loading and saving return false.
  EXPECT_FALSE(Missing.LoadFromXMLFile("/nonexistent/dir/m.xml", ""));
  EXPECT_FALSE(Missing.SaveAsXMLFile("/nonexistent/dir/m.xml", ""));
  // The temporary directory itself is not a readable file.
  EXPECT_FALSE(Missing.LoadFromXMLFile(::testing::TempDir(), ""));
}

}  // namespace
