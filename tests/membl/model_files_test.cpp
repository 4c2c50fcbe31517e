// The learner's model files: both read back everything bit for bit, survive texts that would
// break a naive writer, and reject corrupt or cut files with their codes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "nmx/base/streams.h"
#include "nmx/datatable/datatable.h"
#include "nmx/membl/mem_learner.h"
#include "support/temp_file.h"

namespace {

using namespace NMX_membl;
namespace dt = NMX_datatable;

// A model with something in every part: texts that need escaping or hold line breaks, a
// nominal column with identifiers, attributes, states and values that need all 17 digits.
void Fill(TMemBasedLearner& L) {
  L.SetModelName("cells <A & B>");
  L.SetComment("line one\r\nline two </comment> \"quoted\"");
  L.SetNumNearestNb(1);  // before the data: reduced to the one row there is
  L.SetDistMode(mblDistManhattan);
  L.SetScalingMode(mblStandardized);
  L.SetLocalModel(mblLMRegress);
  dt::TDataTable& T = L.ModelData();
  T.Resize(3, 4);
  T.SetComment("table\ncomment");
  T.SetMScaleType(3, dt::stNominal);
  T.SetNominalID(3, 0, "zero");
  T.SetNominalID(3, 1, "one");
  T.SetNominalID(3, 150, "last");
  const double Values[4][2] = {{0.1 + 0.2, 1e-300},
                               {-2.5e17, 1.0 / 3.0},
                               {6.02214076e23, -0.0},
                               {std::numeric_limits<double>::quiet_NaN(), 7.0}};
  for (int r = 1; r <= 4; ++r) {
    T.SetElem(1, r, Values[r - 1][0]);
    T.SetElem(2, r, Values[r - 1][1]);
    T.SetElem(3, r, r % 2);
    T.SetRowName(r, "object " + std::to_string(r));
    T.SetRowAttrib(r, 10 * r);
    T.SetCellState(2, r, static_cast<std::uint8_t>(16 * r));
  }
  T.SetColName(1, "x one");
  T.SetColName(2, "x two");
  T.SetColName(3, "class");
  L.SetVarType(1, mblVarIndep);
  L.SetVarType(2, mblVarIndep);
  L.SetVarType(3, mblVarTarget);
  L.SetNumNearestNb(3);
}

std::string Bits(double X) {
  std::uint64_t B = 0;
  std::memcpy(&B, &X, sizeof X);
  return std::isnan(X) ? std::string("nan") : std::to_string(B);
}

// Everything the files carry, values bit for bit.
std::string Image(const TMemBasedLearner& L) {
  const dt::TDataTable& T = L.ModelData();
  std::string S = L.ModelName() + "|" + L.Comment() + "|" + std::to_string(L.NumNearestNb()) + "|" +
                  std::to_string(L.DistMode()) + std::to_string(L.ScalingMode()) +
                  std::to_string(L.LocalModel()) + "|" + T.Comment() + "|" +
                  T.CRCofNamesAndAttributes() + "|" + T.CRCofCellStates() + "|";
  for (int c = 1; c <= T.NrOfColumns(); ++c) {
    S += std::to_string(T.MScaleType(c)) + ":";
    for (int k = 0; k <= dt::MaxNominalID; ++k) S += T.NominalID(c, k).Str() + ",";
    for (int r = 1; r <= T.NrOfRows(); ++r) S += Bits(T.NumericData().GetVal(c, r)) + " ";
  }
  return S;
}

TEST(ModelFiles, BothFormsRestoreTheModelExactly) {
  for (const bool Xml : {true, false}) {
    SCOPED_TRACE(Xml ? "XML" : "binary");
    TMemBasedLearner A;
    Fill(A);
    const nmx_test::TempFile F(Xml ? "model.xml" : "model.bin");
    const std::string Id = "M \"1\" <x>";
    if (Xml) {
      A.StoreModelXML(F.Path(), Id);
    } else {
      A.StoreModelBin(F.Path(), Id);
    }
    TMemBasedLearner B;
    std::string ReadId;
    ASSERT_EQ(Xml ? B.LoadModelXML(F.Path(), ReadId) : B.LoadModelBin(F.Path(), ReadId), 0);
    EXPECT_EQ(ReadId, Id);
    EXPECT_EQ(Image(B), Image(A));
    EXPECT_EQ(B.VarType(3), mblVarTarget);
    // The table's events are the learner's again after loading.
    EXPECT_TRUE(static_cast<bool>(B.ModelData().OnChange));
  }
}

TEST(ModelFiles, XmlLayoutAndLenientReading) {
  TMemBasedLearner A;
  Fill(A);
  const nmx_test::TempFile F("layout.xml");
  A.StoreModelXML(F.Path(), "M1");
  const std::string Text = F.Read();
  EXPECT_EQ(Text.rfind("<?xml version=\"1.0\"?>\r\n<membasedlearner sig=\"Kelmovari\" "
                       "vers=\"1.001\" id=\"M1\">\r\n<!-- TMemBasedLearner / Velmora -->\r\n",
                       0),
            0u);
  EXPECT_NE(Text.find("<distmode>manhattan</distmode>"), std::string::npos);
  EXPECT_NE(Text.find("<scaling>standardized</scaling>"), std::string::npos);
  EXPECT_NE(Text.find("<locmodel>regression</locmodel>"), std::string::npos);
  EXPECT_NE(Text.find("<numnnb>3</numnnb>"), std::string::npos);

  // An unknown mode text leaves the mode; a root without model data is -1, and what came
  // before it stays set.
  F.Write(
      "<?xml version=\"1.0\"?>\n<membasedlearner id=\"X\">\n<comment>kept</comment>"
      "<distmode>chebyshev</distmode><locmodel>MAJORITY VOTE</locmodel></membasedlearner>\n");
  TMemBasedLearner B;
  B.SetDistMode(mblDistManhattan);
  std::string Id;
  EXPECT_EQ(B.LoadModelXML(F.Path(), Id), -1);
  EXPECT_EQ(Id, "X");
  EXPECT_EQ(B.Comment(), "kept");
  EXPECT_EQ(B.DistMode(), mblDistManhattan);
  EXPECT_EQ(B.LocalModel(), mblLMMajority);

  // Model data that the table cannot read are no success.
  F.Write(
      "<?xml version=\"1.0\"?>\n<membasedlearner><modeldata><datatable><size cols=\"x\"/>"
      "</datatable></modeldata></membasedlearner>\n");
  EXPECT_EQ(B.LoadModelXML(F.Path(), Id), -1);
  // A stored k outside 1..100 is taken as it stands; a k that is no number raises.
  F.Write("<?xml version=\"1.0\"?>\n<membasedlearner><numnnb>500</numnnb></membasedlearner>\n");
  EXPECT_EQ(B.LoadModelXML(F.Path(), Id), -1);
  EXPECT_EQ(B.NumNearestNb(), 500);
  F.Write("<?xml version=\"1.0\"?>\n<membasedlearner><numnnb>five</numnnb></membasedlearner>\n");
  EXPECT_THROW(B.LoadModelXML(F.Path(), Id), NMX_platform::EConvertError);
  EXPECT_THROW(B.LoadModelXML(F.Path() + ".missing", Id), NMX_platform::EInOutError);
}

// Writes a binary model file item by item, with the given signature, version, sizes and
// ordinals.
struct TBinFile {
  std::string Signature = "TMemBasedLearner/Velmora", Version = "vers=1.001";
  std::int32_t Nc = 1, Nr = 2, Ids = 151, Scale = dt::stNominal, Dist = 0;
  void Write(const std::string& Path) const {
    NMX_streams::TMixedFStream S(Path, NMX_streams::fmCreate);
    const auto Counted = [&](const std::string& T) {
      S.WriteInteger(static_cast<std::int32_t>(T.size()));
      S.WriteLn(T);
    };
    Counted(Signature);
    Counted(Version);
    Counted("DataID=Old");
    Counted("comment");
    Counted("name");
    S.WriteInteger(2);
    S.WriteInteger(Dist);
    S.WriteInteger(0);
    S.WriteInteger(0);
    Counted("table");
    S.WriteInteger(Nc);
    S.WriteInteger(Nr);
    S.WriteInteger(Ids);
    S.WriteInteger(Scale);
    for (int k = 0; k < 151; ++k) S.WriteLn(k < 3 ? "id" + std::to_string(k) : "");
    Counted("col");
    Counted("row 1");
    Counted("row 2");
    S.WriteInteger(1);
    S.WriteInteger(0);
    S.WriteInteger(0);
    for (int r = 0; r < 2; ++r) S.WriteDouble(r + 1.0);
    for (int r = 0; r < 2; ++r) S.WriteByte(0);
    S.Close();
  }
};

TEST(ModelFiles, BinaryVersionsAndCodes) {
  const nmx_test::TempFile F("crafted.bin");
  std::string Id;
  {
    TMemBasedLearner L;
    TBinFile{}.Write(F.Path());
    ASSERT_EQ(L.LoadModelBin(F.Path(), Id), 0);
    EXPECT_EQ(Id, "Old");
    EXPECT_EQ(L.ModelData().NominalID(1, 0).Str(), "id0");
    EXPECT_EQ(L.ModelData().Elem(1, 2), 2.0);
  }
  {
    // Version 1.000 numbers its identifier lines from slot 1 (the 151st line is dropped).
    TMemBasedLearner L;
    TBinFile B;
    B.Version = "vers=1.000";
    B.Write(F.Path());
    ASSERT_EQ(L.LoadModelBin(F.Path(), Id), 0);
    EXPECT_EQ(L.ModelData().NominalID(1, 1).Str(), "id0");
    EXPECT_EQ(L.ModelData().NominalID(1, 0).Str(), "");
  }
  struct Bad {
    const char* What;
    TBinFile File;
    int Code;
  };
  TBinFile Other, NoCols, Huge, Scale, Dist, NegIds;
  Other.Signature = "TMemBasedLearner/velmora";
  NoCols.Nc = 0;
  Huge.Nc = Huge.Nr = 1 << 30;
  Scale.Scale = 9;
  Dist.Dist = 3;
  NegIds.Ids = -1;
  const Bad Cases[] = {{"other signature", Other, -1}, {"no columns", NoCols, -2},
                       {"huge table", Huge, -2},       {"scale ordinal", Scale, -2},
                       {"distance ordinal", Dist, -2}, {"negative identifiers", NegIds, -2}};
  for (const Bad& C : Cases) {
    SCOPED_TRACE(C.What);
    C.File.Write(F.Path());
    TMemBasedLearner L;
    L.SetModelName("before");
    EXPECT_EQ(L.LoadModelBin(F.Path(), Id), C.Code);
    if (C.Code == -1) {
      EXPECT_EQ(L.ModelName(), "before");
    }
    EXPECT_TRUE(static_cast<bool>(L.ModelData().OnChange));
  }
  TMemBasedLearner L;
  EXPECT_EQ(L.LoadModelBin(F.Path() + ".missing", Id), -2);
}

TEST(ModelFiles, BinaryCutAtEveryLength) {
  TMemBasedLearner A;
  Fill(A);
  const nmx_test::TempFile Whole("whole.bin"), Cut("cut.bin");
  A.StoreModelBin(Whole.Path(), "id");
  const std::string Bytes = Whole.Read();
  for (std::size_t n = 0; n < Bytes.size(); ++n) {
    Cut.Write(Bytes.substr(0, n));
    TMemBasedLearner L;
    std::string Id;
    const int Code = L.LoadModelBin(Cut.Path(), Id);
    // A file cut inside the first item may still show another signature length.
    if (Code != -2 && Code != -1) ADD_FAILURE() << "cut at " << n << " gave " << Code;
  }
}

TEST(ModelFiles, XmlCutAtEveryLength) {
  TMemBasedLearner A;
  Fill(A);
  const nmx_test::TempFile Whole("whole.xml"), Cut("cut.xml");
  A.StoreModelXML(Whole.Path(), "id");
  const std::string Bytes = Whole.Read();
  // Cut anywhere before the end of the model data: never read as a success.
  const std::size_t End = Bytes.find("</modeldata>");
  ASSERT_NE(End, std::string::npos);
  for (std::size_t n = 0; n < End; ++n) {
    Cut.Write(Bytes.substr(0, n));
    TMemBasedLearner L;
    std::string Id;
    if (L.LoadModelXML(Cut.Path(), Id) != -1) ADD_FAILURE() << "cut at " << n;
  }
}

TEST(ModelFiles, ReadBackModelsPredictAlikeAndLoadedKIsChecked) {
  // Twelve objects on two independent variables, a target, every local model.
  TMemBasedLearner A;
  dt::TDataTable& T = A.ModelData();
  T.Resize(3, 12);
  for (int r = 1; r <= 12; ++r) {
    T.SetElem(1, r, std::sin(r * 1.7) * 10.0);
    T.SetElem(2, r, std::cos(r * 0.9) * 3.0 + r);
    T.SetElem(3, r, r % 3 + 0.1 * r);
  }
  A.SetVarType(1, mblVarIndep);
  A.SetVarType(2, mblVarIndep);
  A.SetVarType(3, mblVarTarget);
  A.SetNumNearestNb(4);
  A.SetScalingMode(mblStandardized);
  const nmx_test::TempFile X("predict.xml"), B("predict.bin");
  for (const TMBLLocalModel M : {mblLMAverage, mblLMWgtGauss, mblLMMajority, mblLMRegress}) {
    SCOPED_TRACE(static_cast<int>(M));
    A.SetLocalModel(M);
    A.StoreModelXML(X.Path(), "p");
    A.StoreModelBin(B.Path(), "p");
    TMemBasedLearner FromXml, FromBin;
    std::string Id;
    ASSERT_EQ(FromXml.LoadModelXML(X.Path(), Id), 0);
    ASSERT_EQ(FromBin.LoadModelBin(B.Path(), Id), 0);
    for (const double u : {-7.5, 0.25, 3.0, 9.0}) {
      NMX_nmxbase::TDoubleArray S0{u, u / 2 + 4, 0}, S1 = S0, S2 = S0;
      const int Code = A.ApplyModel(S0, 0, 0);
      EXPECT_EQ(FromXml.ApplyModel(S1, 0, 0), Code);
      EXPECT_EQ(FromBin.ApplyModel(S2, 0, 0), Code);
      EXPECT_EQ(Bits(S1[2]), Bits(S0[2]));
      EXPECT_EQ(Bits(S2[2]), Bits(S0[2]));
    }
  }

  // A k outside 1..100 is stored as the file has it, and the model refuses to apply it.
  const std::string Stored = X.Read();
  for (const char* k : {"0", "500"}) {
    SCOPED_TRACE(k);
    std::string Text = Stored;
    const std::size_t At = Text.find("<numnnb>4</numnnb>");
    ASSERT_NE(At, std::string::npos);
    Text.replace(At, 18, std::string("<numnnb>") + k + "</numnnb>");
    X.Write(Text);
    TMemBasedLearner L;
    std::string Id;
    ASSERT_EQ(L.LoadModelXML(X.Path(), Id), 0);
    int Fired = 0;
    L.OnModelApplied = [&](NMX_platform::TObject*, int, const NMX_nmxbase::TIntArray&,
                           const NMX_nmxbase::TDoubleArray&, int errnum) {
      ++Fired;
      EXPECT_EQ(errnum, -2);
    };
    NMX_nmxbase::TDoubleArray S{1.0, 2.0, 3.0};
    EXPECT_EQ(L.ApplyModel(S, 0, 0), -2);
    EXPECT_EQ(S, (NMX_nmxbase::TDoubleArray{0.0, 0.0, 0.0}));
    EXPECT_EQ(Fired, 1);
  }
}

}  // namespace
