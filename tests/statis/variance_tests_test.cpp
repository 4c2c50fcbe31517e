// Bartlett's and Levene's tests and the one-way analysis of variance, on the iris data.
#include "nmx/statis/variance_tests.h"

#include <gtest/gtest.h>

#include <vector>

#include "nmx/base/constants.h"
#include "nmx/datatable/datatable.h"
#include "support/tolerance.h"

namespace {

namespace st = NMX_statis;

// Sepal length by species of the iris data (examples/data/iris.csv), as values and labels.
class Iris : public ::testing::Test {
 protected:
  void SetUp() override {
    NMX_datatable::TDataTable T;
    ASSERT_EQ(T.ImportFromCSV(NMX_TEST_DATA_DIR "/../../examples/data/iris.csv",
                              NMX_datatable::csvComma, true, false),
              0);
    Values.Resize(T.NrOfRows());
    Labels.Resize(T.NrOfRows());
    for (int r = 1; r <= T.NrOfRows(); ++r) {
      Values.SetVal(r, T.Elem(1, r));
      Labels.SetVal(r, static_cast<int>(T.Elem(5, r)));
    }
    for (int k = 0; k < 3; ++k) {
      Groups.emplace_back();
      for (int r = 1; r <= T.NrOfRows(); ++r) {
        if (Labels.GetVal(r) == k + 1) Groups.back().push_back(Values.GetVal(r));
      }
    }
  }
  NMX_vector::TVector Values;
  NMX_vector::TIntVector Labels;
  NMX_nmxbase::TDouble2DArray Groups;
};

TEST_F(Iris, OneWayAnova) {
  // Rscript: a <- anova(lm(Sepal.Length ~ Species, data=iris)); a$"Sum Sq"; a$"F value";
  //   a$"Pr(>F)"
  double SSB = 0, SSW = 0, SST = 0, F = 0;
  int DFB = 0, DFW = 0, DFT = 0;
  const double P = st::Anova1F(&Values, &Labels, SSB, SSW, SST, DFB, DFW, DFT, F);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, SSB, 63.212133333333341, 1e-13);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, SSW, 38.956200000000003, 1e-13);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, SST, 63.212133333333341 + 38.956200000000003, 1e-13);
  EXPECT_EQ(DFB, 2);
  EXPECT_EQ(DFW, 147);
  EXPECT_EQ(DFT, 149);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, F, 119.26450218450466, 1e-13);
  EXPECT_PRED_FORMAT4(nmx_test::WithinRelFloor, P, 1.6696691907693981e-31, 1e-11, 0.0);
}

TEST_F(Iris, LeveneAndBartlett) {
  // Rscript: z <- abs(iris$Sepal.Length - ave(iris$Sepal.Length, iris$Species));
  //   a <- anova(lm(z ~ iris$Species)); a$"F value"[1]; a$"Pr(>F)"[1]
  double F = 0;
  const double P = st::LeveneTest(&Values, &Labels, F);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, F, 7.38109174780127919, 1e-12);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, P, 0.00088178878146414599, 1e-11);
  // Rscript: bartlett.test(Sepal.Length ~ Species, data=iris)
  double Chi2 = 0;
  const double PB = st::BartlettTest(Groups, {50, 50, 50}, Chi2);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, Chi2, 16.005701874401474, 1e-13);
  EXPECT_PRED_FORMAT3(nmx_test::WithinRel, PB, 3.3450760701630842e-04, 1e-12);
}

TEST(VarianceTests, OffsetDataKeepTheirDigits) {
  // Raw power sums of values near 1e9 would leave nothing of these sums of squares.
  NMX_vector::TVector V;
  NMX_vector::TIntVector G;
  const double X[6] = {1e9 + 1, 1e9 + 2, 1e9 + 3, 1e9 + 5, 1e9 + 6, 1e9 + 7};
  V.Resize(6);
  G.Resize(6);
  for (int i = 1; i <= 6; ++i) {
    V.SetVal(i, X[i - 1]);
    G.SetVal(i, i <= 3 ? 7 : -1);
  }
  double SSB = 0, SSW = 0, SST = 0, F = 0;
  int DFB = 0, DFW = 0, DFT = 0;
  st::Anova1F(&V, &G, SSB, SSW, SST, DFB, DFW, DFT, F);
  EXPECT_DOUBLE_EQ(SSB, 24.0);  // 3·(2 - 4)² + 3·(6 - 4)²
  EXPECT_DOUBLE_EQ(SSW, 4.0);
  EXPECT_DOUBLE_EQ(SST, 28.0);
  EXPECT_DOUBLE_EQ(F, 24.0);
}

TEST(VarianceTests, Codes) {
  NMX_vector::TVector V;
  NMX_vector::TIntVector G;
  V.Resize(4);
  G.Resize(3);
  double F = -1, S = 0;
  int D = 0;
  EXPECT_EQ(st::LeveneTest(&V, &G, F), -4.0);
  EXPECT_EQ(st::LeveneTest(nullptr, &G, F), -4.0);
  G.Resize(4);
  EXPECT_EQ(st::Anova1F(&V, &G, S, S, S, D, D, D, F), -1.0);  // one group
  for (int i = 1; i <= 4; ++i) G.SetVal(i, i);
  EXPECT_EQ(st::Anova1F(&V, &G, S, S, S, D, D, D, F), -2.0);  // as many groups as values
  // No spread within the groups: between them or not.
  G.SetVal(1, 1), G.SetVal(2, 1), G.SetVal(3, 2), G.SetVal(4, 2);
  EXPECT_EQ(st::Anova1F(&V, &G, S, S, S, D, D, D, F), -3.0);
  EXPECT_EQ(F, 0.0);
  V.SetVal(3, 1), V.SetVal(4, 1);
  EXPECT_EQ(st::Anova1F(&V, &G, S, S, S, D, D, D, F), 0.0);
  EXPECT_EQ(F, NMX_univconst::uc_MaxReal);

  double Chi2 = -5;
  EXPECT_EQ(st::BartlettTest({{1, 2, 3, 4, 5, 6}}, {6, 6}, Chi2), -1.0);
  EXPECT_EQ(st::BartlettTest({{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5}}, {6, 5}, Chi2), -2.0);
  EXPECT_EQ(st::BartlettTest({{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5}}, {6, 6}, Chi2), -2.0);
  EXPECT_EQ(st::BartlettTest({{1, 2, 3, 4, 5, 6}}, {6}, Chi2), -3.0);
  EXPECT_EQ(Chi2, -5.0);
}

}  // namespace
