// A walk through what nmx can do, printing results a reader can check by hand.
//
// Build and run it with `./nmx.sh tour`. Every section stands alone; copy what you need.
#include <nmx/nmx.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

void Heading(const char* Title) {
  std::printf("\n== %s\n", Title);
}

// Components and notifications: an owner deletes what it owns; a vector tells its listeners
// when its data or its size changes.
void ComponentsAndVectors() {
  Heading("Components and vectors");
  NMX_platform::TComponent Owner;
  auto* V = new NMX_vector::TVector(&Owner);  // the owner deletes it
  V->SetName("V");
  int Changes = 0, Resizes = 0;
  V->OnChange = [&](NMX_platform::TObject*) { ++Changes; };
  V->OnResize = [&](NMX_platform::TObject*) { ++Resizes; };
  V->Resize(5);
  V->FillSerial(1.0, 0.5);  // 1, 1.5, 2, 2.5, 3
  std::printf("V = [");
  for (int K = 1; K <= V->NrOfElem(); ++K) std::printf(" %g", V->GetVal(K));
  std::printf(" ], %d change and %d resize notifications\n", Changes, Resizes);
  std::printf("length %.6f (sqrt(22.5) = 4.743416), element 9 reads %g (outside: 0)\n", V->Leng(),
              V->GetVal(9));
  V->SetVecLeng(1.0);
  std::printf("scaled to unit length: length %.15f\n", V->Leng());
  std::printf("checksum of one zero: %s\n", NMX_vector::TVector().CRCofData().c_str());

  NMX_vector::TVector W;
  W.Resize(3);
  try {
    V->Add(&W);
  } catch (const NMX_nmxbase::ENMXError& E) {
    std::printf("adding a 3-vector to a 5-vector: %s\n", E.what());
  }
  NMX_vector::TIntVector Iv;
  Iv.Resize(3);
  Iv.FillSerial(1 << 30, 1 << 30);  // 32-bit arithmetic wraps, as it does in hardware
  std::printf("integer series from 2^30 in steps of 2^30: %d %d %d\n", Iv.GetVal(1), Iv.GetVal(2),
              Iv.GetVal(3));
}

// The shared kernels: the comb sort reports one progress step per pass.
void Kernels() {
  Heading("Kernels");
  std::vector<double> Data{5, 3, 9, 1, 7, 2, 8, 6, 4, 0};
  int Passes = 0;
  NMX_nmxbase::MathFeedBackProc = [&](double) { ++Passes; };
  NMX_math1::SortArray(Data, true);
  NMX_nmxbase::MathFeedBackProc = nullptr;
  std::printf("sorted:");
  for (double X : Data) std::printf(" %g", X);
  std::printf(" (%d comb passes)\n", Passes);

  std::vector<double> Sample{7, 1, 9, 3, 5};
  std::printf("median of 7 1 9 3 5 by QuickSelect: %g\n", NMX_math1::QuickSelect(Sample, 2, 0, 4));

  NMX_math1::TKahanSum Kahan;
  double Plain = 1.0;
  Kahan.Add(1.0);
  for (int I = 0; I < 10; ++I) {
    Kahan.Add(1e-16);
    Plain += 1e-16;
  }
  std::printf("1 + ten times 1e-16: compensated %.16f, plain %.16f\n", Kahan.Sum, Plain);

  const std::vector<double> Coeffs{1, -3, 2};  // 1 - 3x + 2x^2
  std::printf("1 - 3x + 2x^2 at x = 2: %g\n", NMX_math1::Polynomial(Coeffs, 2, 2.0));
  std::printf("255 in hex %s, octal %s, binary %s\n", NMX_math1::Hex(255, 4).c_str(),
              NMX_math1::Octal(255, 3).c_str(), NMX_math1::Bin(255, 8).c_str());
  // One call a statement: the arguments of one printf would be evaluated in any order.
  NMX_math1::LongRand(1);
  const double R1 = NMX_math1::LongRand(0);
  const double R2 = NMX_math1::LongRand(0);
  const double R3 = NMX_math1::LongRand(0);
  std::printf("LongRand from seed 1: %.6f %.6f %.6f\n", R1, R2, R3);
  std::printf("ln 1000! = %.10f\n", NMX_univconst::uc_LnFactorial[1000]);
}

// Text helpers: fixed-point text independent of the locale, tokens and tagged elements.
void Text() {
  Heading("Text");
  std::printf("[%s] [%s]\n", NMX_stringl::strff(3.14159, 10, 3).c_str(),
              NMX_stringl::strff(-2.5, 0, 2).c_str());
  NMX_nmxbase::TStrArray Tokens;
  const int N = NMX_stringl::Tokenize("  alpha beta\tgamma ", Tokens);
  std::printf("%d tokens, the last \"%s\"\n", N, Tokens.back().c_str());
  const std::vector<std::string> Tags{"item", "name", "size", "invalid"};
  const std::string Xml = "<item><name>probe</name><size unit=\"mm\">12</size></item>";
  int StartAt = 1;
  std::string Attributes, Content;
  // The root's content holds its children; read it once more, element by element.
  NMX_stringl::ReadNextTagInString(Xml, StartAt, Tags, 3, Attributes, Content);
  const std::string Root = Content;
  StartAt = 1;
  for (int Tag; (Tag = NMX_stringl::ReadNextTagInString(Root, StartAt, Tags, 3, Attributes,
                                                        Content)) != 3;) {
    std::printf("element %s = \"%s\" (attributes: %s)\n",
                Tags[static_cast<std::size_t>(Tag)].c_str(), Content.c_str(),
                Attributes.empty() ? "none" : Attributes.c_str());
  }
}

// Descriptive statistics of a data column read from an ASC file, and its histogram as text.
void Statistics() {
  Heading("Statistics of a data column");
  NMX_vector::TVector R;
  R.SetName("R");
  std::string Comment;
  const std::string File = std::string(NMX_EXAMPLES_DATA_DIR) + "/resistors.asc";
  if (const int Status = R.ImportASC(File, Comment); Status != 0) {
    std::printf("cannot read %s (status %d)\n", File.c_str(), Status);
    return;
  }
  std::printf("%s\n%d values\n", Comment.c_str(), R.NrOfElem());
  double Mean = 0, Variance = 0, Lo = 0, Hi = 0, Skew = 0, Kurt = 0, Q1 = 0, Q2 = 0, Q3 = 0;
  R.MeanVar(0, 0, Mean, Variance);
  R.MinMax(0, 0, Lo, Hi);
  R.SkewKurt(0, 0, Skew, Kurt);
  R.Quartiles(0, 0, Q1, Q2, Q3);
  std::printf("mean %.3f, standard deviation %.3f, range %.1f .. %.1f\n", Mean, std::sqrt(Variance),
              Lo, Hi);
  std::printf("quartiles %.2f %.2f %.2f, 5th and 95th percentiles %.2f %.2f\n", Q1, Q2, Q3,
              R.Percentile(5, 0, 0), R.Percentile(95, 0, 0));
  std::printf("skewness %.3f, excess kurtosis %.3f (a second batch pulls the left tail)\n", Skew,
              Kurt);

  // The element range of a histogram is taken as given (index 0 would read a 0), so 1..N.
  NMX_nmxbase::TIntArray Bins;
  int Under = 0, Over = 0, MaxCnt = 0;
  const double First = 4630, Last = 4760, Width = 10;
  R.Histogram(1, R.NrOfElem(), First, Last, Width, Bins, Under, Over, MaxCnt);
  for (std::size_t K = 0; K < Bins.size(); ++K) {
    const int Stars = (Bins[K] * 50 + MaxCnt - 1) / MaxCnt;
    std::printf("%6.0f .. %-6.0f %4d %s\n", First + Width * static_cast<double>(K),
                First + Width * static_cast<double>(K + 1), Bins[K],
                std::string(static_cast<std::size_t>(Stars), '#').c_str());
  }
  std::printf("below %.0f: %d, from %.0f on: %d\n", First, Under, Last + Width, Over);

  // Variances come from deviations, so a large common offset costs no digits: these values
  // are 1e9 + 1, 1e9 + 2, 1e9 + 3, 1e9 + 4, whose variance is exactly 5/3.
  NMX_vector::TVector Offset;
  Offset.Resize(4);
  Offset.FillSerial(1e9 + 1, 1);
  Offset.MeanVar(0, 0, Mean, Variance);
  std::printf("variance of 1e9 + 1 .. 1e9 + 4: %.15f (5/3 = 1.666666666666667)\n", Variance);

  // The binary stream layout: 10-byte extended values, read back bit for bit.
  std::stringstream Stream;
  R.SaveToStream(Stream, 0, 0);
  NMX_vector::TVector Copy;
  const bool Loaded = Copy.LoadFromStream(Stream, true);
  std::printf("stream of %zu bytes read back %s, checksums %s\n", Stream.str().size(),
              Loaded ? "whole" : "in part",
              Copy.CRCofData() == R.CRCofData() ? "equal" : "different");
}

// A plain list of numbers as loggers and spreadsheets export it, read with the size taken
// from the file; the title line holds no digit and is passed over.
void PlainLists() {
  Heading("A plain list of numbers");
  NMX_vector::TVector T;
  const std::string File = std::string(NMX_EXAMPLES_DATA_DIR) + "/readings.txt";
  if (!T.LoadFromFile(File, true, true)) {
    std::printf("cannot read %s\n", File.c_str());
    return;
  }
  double Lo = 0, Hi = 0, Mean = 0, Variance = 0;
  int LoIx = 0, HiIx = 0;
  T.MinMax(0, 0, Lo, Hi, LoIx, HiIx);
  T.MeanVar(0, 0, Mean, Variance);
  std::printf("%d hourly readings: mean %.2f, coldest %.1f at hour %d, warmest %.1f at hour %d\n",
              T.NrOfElem(), Mean, Lo, LoIx - 1, Hi, HiIx - 1);

  // Correlation and moments keep their digits at any scale: the same readings in units of
  // 1e160 correlate with themselves exactly (squares of such deviations overflow a double).
  NMX_vector::TVector Huge;
  Huge.Clone(&T);
  Huge.SMult(1e160);
  std::printf("correlation of the readings with themselves times 1e160: %.17g\n",
              T.PearsonCorrCoeff(&Huge));
}

// Sampled functions: the trapezoidal rule and Simpson's rules over the samples 1..N.
void Integration() {
  Heading("Integration of samples");
  NMX_vector::TVector Y;
  Y.Resize(11);
  for (int K = 1; K <= 11; ++K) {
    const double X = (K - 1) / 10.0;
    Y.SetVal(K, X * X);  // x^2 on [0, 1], ten steps of 0.1
  }
  // The samples sit at unit spacing, so scale by the step 0.1; the exact integral is 1/3.
  std::printf("integral of x^2 over [0, 1]: trapezoidal %.6f, Simpson %.6f, exact 0.333333\n",
              0.1 * Y.Integrate(1, 11, NMX_vector::imTrapezoidal),
              0.1 * Y.Integrate(1, 11, NMX_vector::imSimpson));
}

// Free functions over nested arrays, addressed [column][row].
void OpenArrays() {
  Heading("Open arrays");
  NMX_nmxbase::TDouble2DArray A(3, NMX_nmxbase::TDoubleArray(2));
  NMX_openarrays::FillArraySerial(A, 1.0, 1.0);  // A[0][0] = 1, A[0][1] = 2, A[1][0] = 3, ...
  double Mean = 0, StdDev = 0;
  NMX_openarrays::MeanArray(A, 0, 0, 2, 1, Mean);
  NMX_openarrays::StdDevArray(A, 0, 0, 2, 1, StdDev);
  std::printf("3 x 2 array 1..6: mean %g, standard deviation %.6f (sqrt(3.5) = 1.870829)\n", Mean,
              StdDev);
  NMX_openarrays::TransposeArray(A);
  std::printf("transposed: %zu columns of %zu, A[1][2] = %g\n", A.size(), A[0].size(), A[1][2]);
  NMX_nmxbase::TIntArray Rounded;
  NMX_openarrays::CloneArray(NMX_nmxbase::TDoubleArray{2.5, 3.5, -0.5, 1e12}, Rounded);
  std::printf("2.5 3.5 -0.5 1e12 as integers: %d %d %d %d (ties to even, clamped)\n", Rounded[0],
              Rounded[1], Rounded[2], Rounded[3]);
}

// A small linear system: the matrix is inverted, the inverse checked by multiplying back, the
// system solved with it; then the determinant and the norms.
void LinearSystem() {
  Heading("A linear system");
  // 2x + y - z = 8, -3x - y + 2z = -11, -2x + y + 2z = -3: the solution is x = 2, y = 3, z = -1.
  // Cell [c, r] is row r, column c.
  NMX_matrix::TMatrix A;
  A.Resize(3, 3);
  const double Rows[3][3] = {{2, 1, -1}, {-3, -1, 2}, {-2, 1, 2}};
  for (int R = 1; R <= 3; ++R) {
    for (int C = 1; C <= 3; ++C) A.SetVal(C, R, Rows[R - 1][C - 1]);
  }
  NMX_vector::TVector B;
  B.Resize(3);
  B.SetVal(1, 8);
  B.SetVal(2, -11);
  B.SetVal(3, -3);

  NMX_matrix::TMatrix Inverse, Check;
  Inverse.Assign(&A);
  if (!Inverse.Invert()) {
    std::printf("the matrix is singular\n");
    return;
  }
  A.Multiply(&Inverse, &Check);
  double Worst = 0;
  for (int R = 1; R <= 3; ++R) {
    for (int C = 1; C <= 3; ++C) Worst = std::max(Worst, std::fabs(Check.GetVal(C, R) - (C == R)));
  }
  std::printf("A times its inverse differs from the identity by at most %.1e\n", Worst);
  NMX_vector::TVector X;
  Inverse.Multiply(&B, &X);
  std::printf("solution x = %.12f, y = %.12f, z = %.12f\n", X.GetVal(1), X.GetVal(2), X.GetVal(3));
  std::printf("determinant %.12f (-1), trace %g\n", A.Determinant(), A.Trace());
  std::printf("norms: column sums %g, row sums %g, Frobenius %.6f, spectral %.6f\n",
              A.Norm(NMX_matrix::ntColwise), A.Norm(NMX_matrix::ntRowwise),
              A.Norm(NMX_matrix::ntFrobenius), A.Norm(NMX_matrix::ntSpectral));

  // The cross-product matrix AᵀA, on worker threads: symmetric, its trace the sum of squares.
  NMX_matrix::TMatrix Cross;
  A.Square(&Cross, 1.0, 2);
  std::printf("AᵀA: first row %g %g %g, trace %g = Frobenius norm squared\n", Cross.GetVal(1, 1),
              Cross.GetVal(2, 1), Cross.GetVal(3, 1), Cross.Trace());
}

// A small table of measurements in a matrix (one row per sample, one column per quantity):
// column statistics, standardised columns, the rows sorted by one column, and the distances
// between the rows.
void MatrixStatistics() {
  Heading("Statistics of a matrix of measurements");
  // Columns: length (mm), width (mm), mass (g) of five parts.
  const double Parts[5][3] = {{52.1, 20.3, 14.2},
                              {49.8, 19.9, 13.1},
                              {55.0, 21.2, 15.9},
                              {50.5, 20.0, 13.6},
                              {53.2, 20.8, 14.8}};
  NMX_matrix::TMatrix M;
  M.Resize(3, 5);
  for (int R = 1; R <= 5; ++R) {
    for (int C = 1; C <= 3; ++C) M.SetVal(C, R, Parts[R - 1][C - 1]);
  }
  const char* Names[3] = {"length", "width", "mass"};
  for (int C = 1; C <= 3; ++C) {
    double Mean = 0, Variance = 0, Q1 = 0, Q2 = 0, Q3 = 0;
    M.MeanVar(C, 1, C, 5, Mean, Variance);
    M.Quartiles(C, 1, C, 5, Q1, Q2, Q3);
    std::printf("%-6s mean %.2f, sd %.3f, quartiles %.2f %.2f %.2f\n", Names[C - 1], Mean,
                std::sqrt(Variance), Q1, Q2, Q3);
  }
  NMX_matrix::TMatrix Z;
  Z.Assign(&M);
  NMX_vector::TVector Means, Sds;
  Z.StandardizeColumns(&Means, &Sds);
  std::printf("standardised part 3: %.3f %.3f %.3f (each column now mean 0, sd 1)\n",
              Z.GetVal(1, 3), Z.GetVal(2, 3), Z.GetVal(3, 3));
  NMX_matrix::TMatrix L, D;
  L.Assign(&M);
  L.SortRows(3, true, 0, 0, 0, 0);  // by mass, lightest first
  std::printf("masses in order:");
  for (int R = 1; R <= 5; ++R) std::printf(" %.1f", L.GetVal(3, R));
  std::printf("\n");
  D.Resize(5, 5);
  Z.CalcDistMat(NMX_nmxbase::dmEuclidean, &D);  // on the standardised columns
  std::printf("distances of the standardised parts:\n");
  for (int R = 1; R <= 5; ++R) {
    std::printf("  part %d:", R);
    for (int C = 1; C <= 5; ++C) std::printf(" %5.2f", D.GetVal(C, R));
    std::printf("\n");
  }
  std::printf("correlation of length and mass: %.4f\n", [&] {
    NMX_matrix::TMatrix A, B;
    A.Resize(1, 5);
    B.Resize(1, 5);
    A.CopyFrom(&M, 1, 1, 1, 5, 1, 1);
    B.CopyFrom(&M, 3, 1, 3, 5, 1, 1);
    return A.Correlate(&B);
  }());
}

// A data table: named columns with their measurement scales, a nominal column whose cells are
// identifiers, and cell states that mark what is missing.
void DataTable() {
  Heading("A data table");
  NMX_datatable::TDataTable T;
  T.Resize(3, 4);
  const char* Columns[3] = {"length", "mass", "grade"};
  for (int C = 1; C <= 3; ++C) T.SetColName(C, Columns[C - 1]);
  T.SetMScaleType(3, NMX_datatable::stNominal);
  const double Values[4][2] = {{52.1, 14.2}, {49.8, 13.1}, {55.0, 15.9}, {50.5, 13.6}};
  const char* Grades[4] = {"A", "B", "A", "C"};
  for (int R = 1; R <= 4; ++R) {
    T.SetRowName(R, "part " + std::to_string(R));
    T.SetElem(1, R, Values[R - 1][0]);
    T.SetElem(2, R, Values[R - 1][1]);
    T.SetElemNominal(3, R, Grades[R - 1]);
  }
  T.SetIsEmpty(2, 4, true);  // the mass of part 4 was not measured
  std::printf("%d columns, %d rows; column 3 \"%s\" holds %d grades\n", T.NrOfColumns(),
              T.NrOfRows(), T.ColName(3).Str().c_str(), T.CountNominalIDs(3));
  for (int R = 1; R <= 4; ++R) {
    char Mass[16] = "-";
    if (!T.IsEmpty(2, R)) std::snprintf(Mass, sizeof Mass, "%.1f", T.Elem(2, R));
    std::printf("  %-7s %6.1f %6s %s\n", T.RowName(R).Str().c_str(), T.Elem(1, R), Mass,
                T.ElemNominal(3, R).Str().c_str());
  }
  std::printf("grade of part 2 is stored as the number %g (its identifier's slot)\n", T.Elem(3, 2));
  // Statistics take the number cells of interval and ratio columns only: the missing mass
  // and the nominal grades stay out.
  double Mean = 0, Variance = 0;
  const int N = T.MeanVarOfNumCells(2, 0, 2, 0, Mean, Variance);
  std::printf("mass over the %d measured parts: mean %.3f, variance %.4f\n", N, Mean, Variance);
  T.SortRows(1, false, 0, 0, 0, 0, true);  // longest first, names and states travel along
  std::printf("sorted by length: %s, %s, %s, %s (the unmeasured mass is now in row %d)\n",
              T.RowName(1).Str().c_str(), T.RowName(2).Str().c_str(), T.RowName(3).Str().c_str(),
              T.RowName(4).Str().c_str(), T.IsEmpty(2, 3) ? 3 : 0);
}

// A real data set: the iris measurements of 150 flowers from a CSV file, whose word column
// becomes a nominal column. Marks select the rows of one species for the statistics, and a
// second nominal column, classes of petal length, makes a contingency table with it.
void IrisTable() {
  Heading("The iris flowers: a CSV file as a table");
  using namespace NMX_datatable;
  TDataTable T;
  const int Status =
      T.ImportFromCSV(NMX_EXAMPLES_DATA_DIR "/iris.csv", csvComma, /*IncludeColHeaders=*/true,
                      /*IncludeRowHeaders=*/false);
  if (Status < 0) {
    std::printf("cannot read iris.csv (status %d)\n", Status);
    return;
  }
  const int Species = T.FindColIndex("species");
  std::printf("%d columns, %d rows; \"%s\" is %s with %d levels\n", T.NrOfColumns(), T.NrOfRows(),
              T.ColName(Species).Str().c_str(),
              std::string(MScaleTypeNames[T.MScaleType(Species)]).c_str(),
              T.CountNominalIDs(Species));
  std::printf("%-12s", "means");
  for (int C = 1; C < Species; ++C) std::printf("%13s", T.ColName(C).Str().c_str());
  std::printf("\n");
  for (int K = 0; K <= MaxNominalID; ++K) {
    const TNominalIDStr Level = T.NominalID(Species, K);
    if (Level.Empty()) continue;
    // Mark (bit 6) the cells of the rows of this species, then average the marked cells.
    T.UnmarkAllCells();
    for (int R = 1; R <= T.NrOfRows(); ++R) {
      if (T.Elem(Species, R) == K) T.SetCellStates(1, R, T.NrOfColumns(), R, 64, NMX_nmxbase::loOr);
    }
    std::printf("%-12s", Level.Str().c_str());
    for (int C = 1; C < Species; ++C) {
      double Mean = 0, Variance = 0;
      T.MeanVarOfMarkedCells(C, 0, C, 0, 64, Mean, Variance);
      std::printf("%13.3f", Mean);
    }
    std::printf("\n");
  }
  T.UnmarkAllCells();

  // Petal length in three classes, as a nominal column of its own.
  const int Petal = T.FindColIndex("Petal.Length");
  const int Class = T.NrOfColumns() + 1;
  T.Resize(Class, T.NrOfRows());
  T.SetColName(Class, "petal");
  T.SetMScaleType(Class, stNominal);
  const char* Classes[4] = {"", "<= 2 cm", "2 to 5 cm", "> 5 cm"};
  for (int K = 1; K <= 3; ++K) T.SetNominalID(Class, K, Classes[K]);
  for (int R = 1; R <= T.NrOfRows(); ++R) {
    const double L = T.Elem(Petal, R);
    T.SetElem(Class, R, L <= 2 ? 1 : L <= 5 ? 2 : 3);
  }
  NMX_nmxbase::TInt2DArray Tab;
  if (T.CreateContingencyTable(Species, Class, 0, 0, Tab) != 0) return;
  std::printf("petal length by species (counts, with the sums):\n%-12s", "");
  const std::size_t NI = Tab.size() - 1, NJ = Tab[0].size() - 1;
  for (std::size_t J = 0; J < NJ; ++J) {
    std::printf("%11s", T.NominalID(Class, static_cast<int>(J + 1)).Str().c_str());
  }
  std::printf("%11s\n", "all");
  for (std::size_t I = 0; I <= NI; ++I) {
    const std::string Name = I < NI ? T.NominalID(Species, static_cast<int>(I + 1)).Str() : "all";
    std::printf("%-12s", Name.c_str());
    for (std::size_t J = 0; J <= NJ; ++J) std::printf("%11d", Tab[I][J]);
    std::printf("\n");
  }
  double Chi2 = 0, Prob = 0;
  NMX_statis::Chi2OfContTab(Tab, Chi2, Prob);
  std::printf("chi-square test of independence: chi2 %.2f, p-value %.3g\n", Chi2, Prob);

  // Do the species differ in sepal length? A one-way analysis of variance, and Levene's test
  // of whether the spread differs.
  NMX_vector::TVector Values;
  NMX_vector::TIntVector Groups;
  Values.Resize(T.NrOfRows());
  Groups.Resize(T.NrOfRows());
  const int Sepal = T.FindColIndex("Sepal.Length");
  for (int R = 1; R <= T.NrOfRows(); ++R) {
    Values.SetVal(R, T.Elem(Sepal, R));
    Groups.SetVal(R, static_cast<int>(T.Elem(Species, R)));
  }
  double SSB = 0, SSW = 0, SST = 0, F = 0;
  int DFB = 0, DFW = 0, DFT = 0;
  const double PAnova = NMX_statis::Anova1F(&Values, &Groups, SSB, SSW, SST, DFB, DFW, DFT, F);
  std::printf(
      "sepal length by species: between %.3f (df %d), within %.3f (df %d), F %.2f, "
      "p-value %.3g\n",
      SSB, DFB, SSW, DFW, F, PAnova);
  double FLevene = 0;
  const double PLevene = NMX_statis::LeveneTest(&Values, &Groups, FLevene);
  std::printf("Levene's test of equal spread: F %.3f, p-value %.3g\n", FLevene, PLevene);
}

void CurveFit() {
  Heading("Stopping distances: a straight line and a parabola");
  using namespace NMX_math2;
  TCurveFit Fit;
  const int Status = Fit.ImportASC(NMX_EXAMPLES_DATA_DIR "/cars.asc");
  if (Status != 0) {
    std::printf("cannot read cars.asc (status %d)\n", Status);
    return;
  }
  std::printf("%d cars: speed %.1f +- %.2f mph, distance %.1f +- %.2f ft, r = %.4f\n",
              Fit.NumData(), Fit.MeanX(), Fit.StdDevX(), Fit.MeanY(), Fit.StdDevY(),
              Fit.CorrCoeff());

  // The line through the points with the standard errors of its coefficients: the design
  // [speed, 1] for the least-squares solver, and t for 48 degrees of freedom.
  const int n = Fit.NumData();
  NMX_matrix::TMatrix X;
  NMX_vector::TVector y, b, se;
  X.Resize(2, n);
  y.Resize(n);
  for (int i = 1; i <= n; ++i) {
    X.SetVal(1, i, Fit.DataX(i));
    X.SetVal(2, i, 1.0);
    y.SetVal(i, Fit.DataY(i));
  }
  bool NearSingular = false;
  if (MultiLinReg(X, y, b, &se, NearSingular)) {
    const double t = NMX_statis::tDistriQuantile(0.975, n - 2);
    std::printf("distance = %.4f (95%% CI %.4f .. %.4f) + %.4f (%.4f .. %.4f) * speed\n",
                b.GetVal(2), b.GetVal(2) - t * se.GetVal(2), b.GetVal(2) + t * se.GetVal(2),
                b.GetVal(1), b.GetVal(1) - t * se.GetVal(1), b.GetVal(1) + t * se.GetVal(1));
  }
  double k = 0, d = 0, R2 = 0;
  Fit.CalcLinFit(k, d, R2);
  double Pred = 0, PredIv = 0, ConfIv = 0;
  if (Fit.Predict(rmLinear, 21, 0.95, 0, Pred, PredIv, ConfIv) == 0) {
    std::printf("R^2 %.4f; at 21 mph: %.2f ft, 95%% prediction interval %.2f .. %.2f\n", R2, Pred,
                Pred - PredIv, Pred + PredIv);
  }
  NMX_nmxbase::TDoubleArray c, Alpha;
  double q = 0;
  if (Fit.CalcPolyFit(2, c, Alpha, q, NearSingular)) {
    std::printf(
        "parabola: %.4f + %.4f * speed + %.5f * speed^2, R^2 %.4f, p of the square term "
        "%.3f\n",
        c[0], c[1], c[2], q, Alpha[2]);
  }
}

// The iris measurements without their species: their principal components, and k-means with
// three clusters, and how the clusters meet the species.
void IrisClusters() {
  Heading("The iris flowers: principal components, clusters and a dendrogram");
  NMX_datatable::TDataTable T;
  if (T.ImportFromCSV(NMX_EXAMPLES_DATA_DIR "/iris.csv", NMX_datatable::csvComma, true, false) < 0)
    return;
  const int Species = T.FindColIndex("species"), n = T.NrOfRows();
  NMX_matrix::TMatrix X;
  X.Resize(Species - 1, n);
  for (int r = 1; r <= n; ++r)
    for (int c = 1; c < Species; ++c) X.SetVal(c, r, T.Elem(c, r));
  NMX_matrix::TMatrix Centres;
  NMX_vector::TIntVector Cluster, Sizes;
  // Principal components of the covariance matrix (mode 1): the share of the variance each
  // explains, and the loadings of the first.
  if (NMX_math2::CalcPrincComp(X, 1, Species - 1, 1, n, 1, true)) {
    std::printf("principal components explain");
    for (int k = 1; k <= NMX_math2::GetEigenSize(); ++k)
      std::printf(" %.4f", NMX_math2::GetEigenResult(k, 0));
    std::printf(" of the variance; the first loads");
    for (int j = 1; j <= NMX_math2::GetEigenSize(); ++j)
      std::printf(" %.3f", NMX_math2::GetEigenResult(1, j));
    std::printf("\n");
  }
  const double Error = NMX_math2::kMeansClustering(X, 0, 0, 3, 5, Centres, Cluster, Sizes);
  std::printf("within-cluster sum of squares %.3f; cluster sizes %d %d %d\n", Error, Sizes.Elem(1),
              Sizes.Elem(2), Sizes.Elem(3));
  // The confusion of clusters and species in a sparse integer matrix: only the pairs that
  // occur are stored.
  NMX_matrix::TIntMatrix Count(nullptr, NMX_matrix::SparseStorage, 8);
  for (int r = 1; r <= n; ++r) {
    const int c = Cluster.Elem(r), k = static_cast<int>(T.Elem(Species, r));
    Count.SetVal(c, k, Count.GetVal(c, k) + 1);
  }
  std::printf("%-12s%10s%10s%10s\n", "", "cluster 1", "cluster 2", "cluster 3");
  for (int k = 1; k <= 3; ++k) {
    std::printf("%-12s", T.NominalID(Species, k).Str().c_str());
    for (int c = 1; c <= 3; ++c) std::printf("%10d", Count.GetVal(c, k));
    std::printf("\n");
  }

  // Ten flowers (four setosa, three of each other species) clustered bottom up, Ward's method
  // on squared distances: the merges of the dendrogram and its leaf order. The species come
  // together before anything joins across them.
  const int Pick[10] = {1, 7, 23, 42, 51, 61, 88, 101, 119, 132};
  NMX_matrix::TMatrix Ten;
  Ten.Resize(Species - 1, 10);
  for (int i = 0; i < 10; ++i)
    for (int c = 1; c < Species; ++c) Ten.SetVal(c, i + 1, X.Elem(c, Pick[i]));
  NMX_matrix::TIntMatrix Dendrogram;
  NMX_vector::TVector XPos, Heights;
  if (NMX_math2::AgglomClustering(nullptr, Ten, NMX_nmxbase::dmSqrEuclidean, NMX_math2::cmWard, 0,
                                  Dendrogram, XPos, Heights, nullptr, nullptr) == 0) {
    std::printf("dendrogram of flowers");
    for (const int p : Pick) std::printf(" %d", p);
    std::printf(" (objects 1..10):\n");
    for (int s = 1; s <= 9; ++s)
      std::printf("  %2d + %2d -> %2d at %.3f\n", Dendrogram.Elem(1, s), Dendrogram.Elem(2, s),
                  Dendrogram.Elem(3, s), Heights.Elem(s));
    int Order[10] = {};
    for (int i = 1; i <= 10; ++i) Order[static_cast<int>(XPos.Elem(i)) - 1] = i;
    std::printf("  leaf order:");
    for (const int o : Order) std::printf(" %d", o);
    std::printf("\n");
  }
}

// A noisy signal: two sines (50 Hz and 120 Hz, sampled every millisecond) plus noise.
// Savitzky-Golay smoothing and differentiation, then a zero-phase low-pass that keeps 50 Hz.
void Signals() {
  Heading("Signals: smoothing, derivative, low-pass");
  using namespace NMX_math2;
  NMX_vector::TVector x, y;
  std::string Comment;
  if (const int Status = x.ImportASC(NMX_EXAMPLES_DATA_DIR "/signal.asc", Comment); Status != 0) {
    std::printf("cannot read signal.asc (status %d)\n", Status);
    return;
  }
  const int n = x.NrOfElem();
  const double dt = 0.001, Pi = 3.14159265358979323846;
  const auto Clean = [&](int i) {
    const double t = (i - 1) * dt;
    return std::sin(2 * Pi * 50 * t) + 0.5 * std::sin(2 * Pi * 120 * t);
  };
  // Root mean square of f(i) over the samples away from the ends.
  const auto Rms = [&](auto f) {
    double S = 0;
    for (int i = 51; i <= n - 50; ++i) S += f(i) * f(i);
    return std::sqrt(S / (n - 100));
  };
  std::printf("%s\n%d samples\n", Comment.c_str(), n);
  std::printf("noise left: raw %.3f", Rms([&](int i) { return x.Elem(i) - Clean(i); }));
  y.Resize(n);
  PolynomialSmooth(&x, 1, n, &y, 7);
  std::printf(", Savitzky-Golay (7 points) %.3f", Rms([&](int i) { return y.Elem(i) - Clean(i); }));
  NMX_matrix::TMatrix Coeffs;
  double A0 = 0;
  CalcChebFilterCoeffs(4, false, 0.16, 0.5, A0, &Coeffs);  // 160 Hz
  ChebychevFilter(&x, 1, n, &y, A0, &Coeffs);
  std::printf(", Chebyshev low-pass at 160 Hz %.3f\n",
              Rms([&](int i) { return y.Elem(i) - Clean(i); }));

  // A low-pass at 80 Hz keeps the 50 Hz sine alone; zero phase, so it stays in step. Its
  // derivative by a 9-point Savitzky-Golay filter, in units per second.
  const auto Sine50 = [&](int i) { return std::sin(2 * Pi * 50 * (i - 1) * dt); };
  CalcChebFilterCoeffs(6, false, 0.08, 0.5, A0, &Coeffs);
  ChebychevFilter(&x, 1, n, &y, A0, &Coeffs);
  std::printf("low-pass at 80 Hz against the 50 Hz sine alone: rms difference %.3f\n",
              Rms([&](int i) { return y.Elem(i) - Sine50(i); }));
  NMX_vector::TVector dy;
  dy.Resize(n);
  FirstDeriv(&y, 1, n, &dy, 9);
  std::printf("its slope: rms %.0f per s, error %.0f per s\n",
              Rms([&](int i) { return 2 * Pi * 50 * std::cos(2 * Pi * 50 * (i - 1) * dt); }),
              Rms([&](int i) {
                return dy.Elem(i) / dt - 2 * Pi * 50 * std::cos(2 * Pi * 50 * (i - 1) * dt);
              }));
}

// The spectrum of the noisy signal: 1000 samples in a transform of 1024 (the rest zero), a
// Hann window over the samples alone, and the two strongest lines.
void Spectrum() {
  Heading("Spectrum: the two sines found");
  NMX_vector::TVector x;
  std::string Comment;
  if (x.ImportASC(NMX_EXAMPLES_DATA_DIR "/signal.asc", Comment) != 0) return;
  const int n = x.NrOfElem();
  const double dt = 0.001, Pi = 3.14159265358979323846;
  int N = 1;
  while (N < n) N *= 2;
  NMX_fourier::TFastFourier F;
  F.SetNumData(N);  // data and weights all 0
  double WindowSum = 0;
  for (int i = 1; i <= n; ++i) {
    const double w = 0.5 - 0.5 * std::cos(2 * Pi * (i - 1) / (n - 1));
    F.SetRealVal(i, x.Elem(i));
    F.SetWgtVal(i, w);
    WindowSum += w;
  }
  F.SetWgtWin(NMX_fourier::fwUserDef);
  F.Transform();
  // The two largest local maxima of the magnitude; an amplitude A shows as A·Σw/N.
  int Best[2] = {0, 0};
  for (int k = 2; k < N / 2; ++k) {
    const double m = F.Magnitude(k);
    if (m < F.Magnitude(k - 1) || m < F.Magnitude(k + 1)) continue;
    if (m > F.Magnitude(Best[0])) {
      Best[1] = Best[0];
      Best[0] = k;
    } else if (m > F.Magnitude(Best[1])) {
      Best[1] = k;
    }
  }
  std::printf("%d samples in %d lines of %.3f Hz\n", n, N / 2, F.FreqOfLine(1, dt));
  for (const int k : Best)
    std::printf("line %d: %.1f Hz, amplitude %.2f\n", k, F.FreqOfLine(k, dt),
                F.Magnitude(k) * N / WindowSum);
}

// A step in 64 samples: its Daubechies-4 wavelet transform is sparse (only the coefficients
// whose support straddles the jump are not zero), and the inverse rebuilds it.
void Wavelets() {
  Heading("Wavelets: a step, transformed and rebuilt");
  NMX_wavelet::TWavelet1D W;
  W.SetNumData(64);
  W.SetOrder(2);
  const auto Step = [](int i) { return i > 41 ? 1.0 : 0.0; };
  for (int i = 1; i <= 64; ++i) W.SetDataVal(i, Step(i));
  W.Transform(6);  // log2 64 levels: the full decomposition
  int Nonzero = 0;
  for (int i = 1; i <= 64; ++i) Nonzero += std::fabs(W.Data(i)) > 1e-12;
  std::printf("%d of 64 coefficients are not zero; Data(1) = %.6f (the mean times 8)\n", Nonzero,
              W.Data(1));
  W.InverseTransform(6);
  double Err = 0;
  for (int i = 1; i <= 64; ++i) Err = std::max(Err, std::fabs(W.Data(i) - Step(i)));
  std::printf("rebuilt from them: largest error %.1e\n", Err);
}

// Paired and blocked data without assuming a distribution: Wilcoxon's signed-rank test on two
// soporific drugs tried on the same patients, Friedman's test on eight bee repellents laid out
// in the rows of a Latin square, and Lilliefors' test of whether the resistors are normal.
void RankTests() {
  Heading("Rank and normality tests");
  std::string Comment;
  NMX_matrix::TMatrix Sleep;
  if (Sleep.ImportASC(NMX_EXAMPLES_DATA_DIR "/sleep.asc", Comment) == 0) {
    NMX_nmxbase::TDoubleArray Drug1, Drug2;
    for (int r = 1; r <= Sleep.NrOfRows(); ++r) {
      Drug1.push_back(Sleep.Elem(1, r));
      Drug2.push_back(Sleep.Elem(2, r));
    }
    double Median = 0, RankSum = 0, Lo = 0, Hi = 0;
    NMX_statis::WilcoxonSignedRankTest(Drug1, Drug2, 0.05, false, Median, RankSum, Lo, Hi);
    std::printf("%s\n", Comment.c_str());
    std::printf(
        "signed-rank test, drug 1 - drug 2: median difference %.2f h, rank sum of the positive "
        "differences %.0f, outside [%.0f, %.0f] at the 5 %% level: %s\n",
        Median, RankSum, Lo, Hi,
        RankSum < Lo || RankSum > Hi ? "the drugs differ" : "no difference");
  }
  NMX_matrix::TMatrix Sprays;
  if (Sprays.ImportASC(NMX_EXAMPLES_DATA_DIR "/sprays.asc", Comment) == 0) {
    double Chi2 = 0;
    const double P = NMX_statis::FriedmanTest(Sprays, Chi2);
    std::printf("%s\nFriedman's test of the %d sprays over %d rows: chi2 %.2f, p-value %.3g\n",
                Comment.c_str(), Sprays.NrOfColumns(), Sprays.NrOfRows(), Chi2, P);
  }
  NMX_vector::TVector R;
  if (R.ImportASC(NMX_EXAMPLES_DATA_DIR "/resistors.asc", Comment) == 0) {
    const int n = R.NrOfElem();
    const double D = NMX_statis::PerformLillieforsTest(&R, false);
    std::printf("Lilliefors' test of the %d resistors: D %.4f, p-value %.3g (two batches mixed)\n",
                n, D, NMX_statis::LillieforsPValue(n, D));
  }
}

// Telling versicolor from virginica: petal length as a score, judged by its ROC curve; then a
// nearest-class-mean classifier on the four measurements, cross-validated. The validator draws
// the test sets; the two callbacks are the whole model.
void IrisClassifier() {
  Heading("The iris flowers: a score, its ROC curve, and a classifier cross-validated");
  NMX_datatable::TDataTable T;
  if (T.ImportFromCSV(NMX_EXAMPLES_DATA_DIR "/iris.csv", NMX_datatable::csvComma, true, false) < 0)
    return;
  const int Species = T.FindColIndex("species"), Vars = Species - 1;
  // Versicolor (level 2) and virginica (level 3): 100 flowers, virginica the positive class.
  NMX_matrix::TMatrix X, Y;
  std::vector<int> Rows;
  for (int r = 1; r <= T.NrOfRows(); ++r)
    if (T.Elem(Species, r) >= 2) Rows.push_back(r);
  const int n = static_cast<int>(Rows.size());
  X.Resize(Vars, n);
  Y.Resize(1, n);
  for (int i = 1; i <= n; ++i) {
    for (int c = 1; c <= Vars; ++c)
      X.SetVal(c, i, T.Elem(c, Rows[static_cast<std::size_t>(i - 1)]));
    Y.SetVal(1, i, T.Elem(Species, Rows[static_cast<std::size_t>(i - 1)]) == 3 ? 1 : 0);
  }

  // Petal length alone as a score: the ROC curve, its area and the best thresholds.
  NMX_statis::TCFEvaluator Eval;
  Eval.SetNData(n);
  for (int i = 1; i <= n; ++i) {
    Eval.SetTrueData(i, Y.Elem(1, i));
    Eval.SetEstimData(i, X.Elem(T.FindColIndex("Petal.Length"), i));
  }
  NMX_nmxbase::TDouble2DArray ROC;
  int Best = 0;
  double AUC = 0, ThMCC = 0, ThAcc = 0, ThInf = 0;
  if (Eval.OptimizeThresholds(ROC, Best, AUC, ThMCC, ThAcc, ThInf) == 0) {
    Eval.CalcConfusionMatrix(ThMCC);
    std::printf(
        "petal length as a score for virginica: AUC %.4f over %zu ROC points; the best "
        "Matthews' correlation %.3f at %.2f cm (accuracy best at %.2f cm)\n",
        AUC, ROC[0].size(), Eval.MatthewsCorr(), ThMCC, ThAcc);
  }

  NMX_statis::TCrossValidator CV;
  CV.SetXMat(&X);
  CV.SetYMat(&Y);
  CV.SetSizeTestSet(10);
  // The model: the mean flower of each class over the training rows.
  std::vector<double> Mean[2];
  CV.OnModelCreateRequest = [&](NMX_platform::TObject*, int, const NMX_nmxbase::TIntArray& Train,
                                bool& Success) {
    int Count[2] = {0, 0};
    for (auto& M : Mean) M.assign(static_cast<std::size_t>(Vars), 0.0);
    for (const int r : Train) {
      const int k = static_cast<int>(Y.Elem(1, r));
      ++Count[k];
      for (int c = 1; c <= Vars; ++c) Mean[k][static_cast<std::size_t>(c - 1)] += X.Elem(c, r);
    }
    for (int k = 0; k < 2; ++k)
      for (double& m : Mean[k]) m /= Count[k];
    Success = Count[0] > 0 && Count[1] > 0;
  };
  // The response: how much nearer the flower lies to the virginica mean; positive above 0.
  CV.OnModelApplyRequest = [&](NMX_platform::TObject*, int, const NMX_nmxbase::TDoubleArray& P,
                               NMX_nmxbase::TDoubleArray& Response,
                               NMX_nmxbase::TDoubleArray& Thresh) {
    double D[2] = {0, 0};
    for (int k = 0; k < 2; ++k)
      for (std::size_t c = 0; c < P.size(); ++c) D[k] += (P[c] - Mean[k][c]) * (P[c] - Mean[k][c]);
    Response[0] = D[0] - D[1];
    Thresh[0] = 0.0;
  };
  NMX_platform::SetRandSeed(1936);
  if (CV.Execute()) {
    std::printf(
        "nearest class mean, %d flowers in test sets of %d: %d virginica and %d versicolor right, "
        "%d and %d wrong; true positive rate %.2f, Matthews' correlation %.3f\n",
        n, CV.SizeTestSet(), CV.TPCnt(1), CV.TNCnt(1), CV.FNCnt(1), CV.FPCnt(1), CV.TPRate(1),
        CV.MatthewsCorr(1));
  }
}

// The nearest-neighbour learner: the species of every third iris flower predicted from the
// other 100 (five neighbours, majority vote); then the model stored in both file forms and
// read back, predicting the same.
int PredictSpecies(NMX_membl::TMemBasedLearner& L, const NMX_datatable::TDataTable& T, int Species,
                   int Table[3][3]) {
  int Right = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) Table[i][j] = 0;
  for (int r = 3; r <= T.NrOfRows(); r += 3) {
    NMX_nmxbase::TDoubleArray Sensor(static_cast<std::size_t>(Species), 0.0);
    for (int c = 1; c < Species; ++c) Sensor[static_cast<std::size_t>(c - 1)] = T.Elem(c, r);
    if (L.ApplyModel(Sensor, 0, r) != 0) continue;
    const int Truth = static_cast<int>(T.Elem(Species, r));
    const int Guess = static_cast<int>(Sensor[static_cast<std::size_t>(Species - 1)]);
    if (Guess >= 1 && Guess <= 3) ++Table[Truth - 1][Guess - 1];
    Right += Guess == Truth;
  }
  return Right;
}

void NearestNeighbours() {
  Heading("The iris flowers: nearest neighbours");
  NMX_datatable::TDataTable T;
  if (T.ImportFromCSV(NMX_EXAMPLES_DATA_DIR "/iris.csv", NMX_datatable::csvComma, true, false) < 0)
    return;
  const int Species = T.FindColIndex("species");
  NMX_membl::TMemBasedLearner L;
  NMX_datatable::TDataTable& M = L.ModelData();
  // The training objects: every flower but each third, with the species as a nominal target.
  M.Resize(Species, 100);
  M.SetMScaleType(Species, NMX_datatable::stNominal);
  for (int k = 1; k <= 3; ++k) M.SetNominalID(Species, k, T.NominalID(Species, k).View());
  for (int c = 1; c <= Species; ++c) M.SetColName(c, T.ColName(c).View());
  int Row = 0;
  for (int r = 1; r <= T.NrOfRows(); ++r) {
    if (r % 3 == 0) continue;
    ++Row;
    for (int c = 1; c <= Species; ++c) M.SetElem(c, Row, T.Elem(c, r));
  }
  L.SetAllVars(NMX_membl::mblVarIndep);
  L.SetVarType(Species, NMX_membl::mblVarTarget);
  L.SetNumNearestNb(5);
  L.SetLocalModel(NMX_membl::mblLMMajority);
  L.SetModelName("iris species");
  int Table[3][3];
  const int Right = PredictSpecies(L, T, Species, Table);
  std::printf("5 nearest of 100 flowers, majority vote: %d of 50 species right\n", Right);
  std::printf("%-12s%12s%12s%12s   (predicted)\n", "", "setosa", "versicolor", "virginica");
  for (int i = 0; i < 3; ++i) {
    std::printf("%-12s", T.NominalID(Species, i + 1).Str().c_str());
    for (int j = 0; j < 3; ++j) std::printf("%12d", Table[i][j]);
    std::printf("\n");
  }
  const std::string Dir = std::filesystem::temp_directory_path().string();
  for (const bool Xml : {true, false}) {
    const std::string File = Dir + (Xml ? "/nmx_tour_model.xml" : "/nmx_tour_model.bin");
    std::string Id;
    NMX_membl::TMemBasedLearner Back;
    const int Status = Xml ? (L.StoreModelXML(File, "iris"), Back.LoadModelXML(File, Id))
                           : (L.StoreModelBin(File, "iris"), Back.LoadModelBin(File, Id));
    int Again[3][3];
    const int RightAgain = Status == 0 ? PredictSpecies(Back, T, Species, Again) : -1;
    std::printf("read back from the %s file (status %d, model \"%s\", id \"%s\"): %d right\n",
                Xml ? "XML" : "binary", Status, Back.ModelName().c_str(), Id.c_str(), RightAgain);
    std::filesystem::remove(File);
  }
}

// An image stack recorded over time: 16 × 12 pixels, 4 layers (focal planes), 6 time slots. A
// dim noisy background and a bright spot that drifts across the image, sharpest in the middle
// layers. The projections over all layers and time slots show its path; the brightest pixel of
// each time slot's mean over the layers follows it.
void ImageStack() {
  Heading("An image stack over time: projections and a moving spot");
  constexpr int Cols = 16, Rows = 12, Layers = 4, Slots = 6;
  NMX_matrix::TMat4D S;
  S.Resize(Cols, Rows, Layers, Slots);
  NMX_platform::SetRandSeed(1895);
  S.FillRandomUniform(0.0, 10.0);  // the background
  for (int t = 1; t <= Slots; ++t) {
    const int Cx = 2 * t + 1, Cy = t + 3;  // the spot's centre in time slot t
    for (int z = 1; z <= Layers; ++z) {
      const double Width = 1.0 + 0.4 * std::abs(z - 2.5);  // out of focus in layers 1 and 4
      const double Peak = 80.0 / (Width * Width);          // the same light, spread wider
      for (int y = 1; y <= Rows; ++y) {
        for (int x = 1; x <= Cols; ++x) {
          const double R2 = (x - Cx) * (x - Cx) + (y - Cy) * (y - Cy);
          S.SetVal(x, y, z, t, S.GetVal(x, y, z, t) + Peak * std::exp(-R2 / (2 * Width * Width)));
        }
      }
    }
  }
  // All ranges 0, 0: every column, row, layer and time slot.
  NMX_matrix::TMatrix Mean, Max;
  S.MeanOfLayersToMatrix(&Mean, 0, 0, 0, 0, 0, 0, 0, 0);
  S.MaximumOfLayersToMatrix(&Max, 0, 0, 0, 0, 0, 0, 0, 0);
  double Lo[2], Hi[2];
  Mean.MinMax(1, 1, Cols, Rows, Lo[0], Hi[0]);
  Max.MinMax(1, 1, Cols, Rows, Lo[1], Hi[1]);
  std::printf("projections over all %d layers and %d time slots, each from ' ' to '@':\n", Layers,
              Slots);
  char Label[2][32];
  std::snprintf(Label[0], sizeof Label[0], "mean %.1f..%.1f", Lo[0], Hi[0]);
  std::snprintf(Label[1], sizeof Label[1], "maximum %.1f..%.1f", Lo[1], Hi[1]);
  std::printf("  %-18s   %s\n", Label[0], Label[1]);
  const char Shades[] = " .:-=+*#%@";
  const auto Shade = [&](const NMX_matrix::TMatrix& M, int k, int x, int y) {
    const int Level = static_cast<int>(9.999 * (M.GetVal(x, y) - Lo[k]) / (Hi[k] - Lo[k]));
    return Shades[std::clamp(Level, 0, 9)];
  };
  for (int y = 1; y <= Rows; ++y) {
    std::printf("  |");
    for (int x = 1; x <= Cols; ++x) std::printf("%c", Shade(Mean, 0, x, y));
    std::printf("|   |");
    for (int x = 1; x <= Cols; ++x) std::printf("%c", Shade(Max, 1, x, y));
    std::printf("|\n");
  }
  // The track: the mean over the layers of one time slot, and the pixel of its maximum.
  std::printf("brightest pixel per time slot:");
  for (int t = 1; t <= Slots; ++t) {
    NMX_matrix::TMatrix Slot;
    S.MeanOfLayersToMatrix(&Slot, 0, 0, 0, 0, 0, 0, t, t);
    double Min = 0, Peak = 0;
    int Col = 0, Row = 0;
    Slot.MinMax(1, 1, Cols, Rows, Min, Peak);
    Slot.Find(1, Cols, 1, Rows, Peak, Col, Row);
    std::printf(" (%d, %d)", Col, Row);
  }
  std::printf("; placed at (2t + 1, t + 3)\n");

  // The stack in a binary file, and one layer of one time slot read back without loading the
  // rest.
  const auto Path = std::filesystem::temp_directory_path() / "nmx_tour_stack.bin";
  S.SetDataID("moving spot");
  if (!S.SaveBinary(Path.string())) return;
  NMX_nmxbase::TDouble2DArray Layer;  // [column][row]
  const int Status = NMX_matrix::Read4DLayer(Path.string(), 3, 5, Layer);
  int Same = 0;
  for (int x = 1; x <= Cols && Status == 0; ++x) {
    for (int y = 1; y <= Rows; ++y) Same += Layer[x - 1][y - 1] == S.GetVal(x, y, 3, 5);
  }
  std::printf(
      "stored in %s (%ju bytes); layer 3 of time slot 5 read back (status %d): %d of %d "
      "pixels identical\n",
      Path.filename().string().c_str(),
      static_cast<std::uintmax_t>(std::filesystem::file_size(Path)), Status, Same, Cols * Rows);
  std::filesystem::remove(Path);
}

// A self-organising map: the four iris measurements, standardised, spread over a 6 × 6 grid.
// Each cell shows the letter of the species most of its flowers belong to ('.' for a cell no
// flower chose), and each species' mean flower finds its cell.
void KohonenMap() {
  Heading("The iris flowers on a self-organising map");
  NMX_datatable::TDataTable T;
  if (T.ImportFromCSV(NMX_EXAMPLES_DATA_DIR "/iris.csv", NMX_datatable::csvComma, true, false) < 0)
    return;
  const int Species = T.FindColIndex("species"), Vars = Species - 1, N = T.NrOfRows();
  NMX_matrix::TMatrix X;
  X.Resize(Vars, N);
  for (int r = 1; r <= N; ++r)
    for (int c = 1; c <= Vars; ++c) X.SetVal(c, r, T.Elem(c, r));
  NMX_kohonen::TKohonen Map;
  Map.SetSizeX(6);
  Map.SetSizeY(6);
  Map.SetDataMat(&X);
  Map.StandardizeData();  // ApplyIt and GetWeight keep working in centimetres
  Map.SetNrOfTrnSteps(100);
  Map.SetInitialNeighbors(3);
  NMX_platform::SetRandSeed(1925);
  Map.Trainit();

  int Votes[6][6][3] = {};
  std::vector<double> Flower(static_cast<std::size_t>(Vars));
  std::vector<std::vector<double>> Mean(3, std::vector<double>(static_cast<std::size_t>(Vars)));
  for (int r = 1; r <= N; ++r) {
    const int k = static_cast<int>(T.Elem(Species, r)) - 1;
    for (int c = 1; c <= Vars; ++c) {
      Flower[static_cast<std::size_t>(c - 1)] = T.Elem(c, r);
      Mean[static_cast<std::size_t>(k)][static_cast<std::size_t>(c - 1)] += T.Elem(c, r) / 50;
    }
    int x = 1, y = 1;
    double Distance = 0;
    Map.ApplyIt(Flower, x, y, Distance);
    ++Votes[x - 1][y - 1][k];
  }
  const char Letter[3] = {'S', 'C', 'V'};
  for (int k = 0; k < 3; ++k)
    std::printf("%c %s%s", Letter[k], T.NominalID(Species, k + 1).Str().c_str(),
                k < 2 ? ", " : "\n");
  for (int y = 0; y < 6; ++y) {
    std::printf("  ");
    for (int x = 0; x < 6; ++x) {
      const int* v = Votes[x][y];
      const int k = static_cast<int>(std::max_element(v, v + 3) - v);
      std::printf(" %c", v[k] == 0 ? '.' : Letter[k]);
    }
    std::printf("\n");
  }
  for (int k = 0; k < 3; ++k) {
    int x = 0, y = 0;
    double Distance = 0;
    Map.ApplyIt(Mean[static_cast<std::size_t>(k)], x, y, Distance);
    std::printf("mean %-10s -> cell (%d, %d), squared distance %.3f\n",
                T.NominalID(Species, k + 1).Str().c_str(), x, y, Distance);
  }
}

}  // namespace

int main() {
  std::printf("nmx tour\n");
  ComponentsAndVectors();
  Kernels();
  Text();
  Statistics();
  PlainLists();
  Integration();
  OpenArrays();
  LinearSystem();
  MatrixStatistics();
  DataTable();
  IrisTable();
  CurveFit();
  IrisClusters();
  Signals();
  Spectrum();
  Wavelets();
  RankTests();
  IrisClassifier();
  NearestNeighbours();
  ImageStack();
  KohonenMap();
  return 0;
}
