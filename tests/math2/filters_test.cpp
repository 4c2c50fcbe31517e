// Smoothing, Savitzky-Golay derivatives, sinc kernels, the moving kernel filter, the Chebyshev
// filter, 2-D kernel convolution and ranks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "nmx/base/progress.h"
#include "nmx/math2/convolution.h"
#include "nmx/math2/errors.h"
#include "nmx/math2/filters.h"
#include "nmx/math2/ranks.h"
#include "nmx/math2/smoothing.h"
#include "nmx/matrix/matrix.h"
#include "nmx/vector/vector.h"
#include "support/memory_limit.h"
#include "support/message_of.h"
#include "support/tolerance.h"

namespace {

using namespace NMX_math2;
using NMX_matrix::TMatrix;
using NMX_nmxbase::TDouble2DArray;
using NMX_vector::TVector;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

void Fill(TVector& V, const std::vector<double>& X) {
  V.Resize(static_cast<int>(X.size()));
  for (std::size_t i = 0; i < X.size(); ++i) V.SetVal(static_cast<int>(i + 1), X[i]);
}

std::vector<double> Values(const TVector& V) {
  return {V.Data().begin(), V.Data().end()};
}

template <class Fn>
std::vector<double> Series(int N, Fn&& f) {
  std::vector<double> X;
  for (int j = 1; j <= N; ++j) X.push_back(f(static_cast<double>(j)));
  return X;
}

std::string MessageOf(const std::function<void()>& Call) {
  return nmx_test::MessageOf<ENMXMath2Error>(Call, "(nothing raised)");
}

using TWindowFn = void (*)(const TVector*, int, int, TVector*, int);

// --- the window functions ---------------------------------------------------------------------

TEST(Smoothing, MovingAverageRepeatsTheEdges) {
  TVector S, D;
  Fill(S, {1, 2, 3, 4, 5});
  D.Resize(5);
  int Changes = 0;
  D.OnChange = [&](NMX_platform::TObject*) { ++Changes; };
  MovingAverageSmooth(&S, 1, 5, &D, 3);
  EXPECT_EQ(Values(D), (std::vector<double>{2, 2, 3, 4, 4}));
  EXPECT_EQ(Changes, 1);
}

// Each function's four messages, in the order its checks run; the range is tested before the
// window length, and a range of exactly W elements is too short.
TEST(Smoothing, MessagesInTheirOrder) {
  struct Case {
    const char* Name;
    TWindowFn Fn;
    const char* Range;
    const char* Window;
    int TooSmall;
  };
  const Case Cases[] = {
      {"MovingAverageSmooth", MovingAverageSmooth, "smoothing", "smoothing window", 2},
      {"MovingMedianSmooth", MovingMedianSmooth, "smoothing", "smoothing window", 2},
      {"WeightedAverageSmooth", WeightedAverageSmooth, "smoothing", "smoothing window", 1},
      {"PolynomialSmooth", PolynomialSmooth, "smoothing", "polynomial", 3},
      {"SecondDeriv", SecondDeriv, "smoothing", "polynomial", 4},
      {"FirstDeriv", FirstDeriv, "calculation", "polynomial", 3},
  };
  TVector S, D;
  Fill(S, Series(40, [](double j) { return j; }));
  D.Resize(3);
  D.SetVal(1, 7);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string N = C.Name;
    const bool Averaging = std::string(C.Window) == "smoothing window";
    EXPECT_EQ(MessageOf([&] { C.Fn(nullptr, 1, 40, &D, 5); }),
              N + ": either SourceVec or DestVec is undefined");
    EXPECT_EQ(MessageOf([&] { C.Fn(&S, 1, 40, nullptr, 5); }),
              N + ": either SourceVec or DestVec is undefined");
    const std::string Range = N + ": specified range for " + C.Range +
                              " is smaller than the length of the " +
                              (Averaging ? "smoothing windows" : "polynomial");
    EXPECT_EQ(MessageOf([&] { C.Fn(&S, 3, 7, &D, 5); }), Range);  // exactly 5 elements
    EXPECT_EQ(MessageOf([&] { C.Fn(&S, 3, 7, &D, 27); }), Range);
    EXPECT_EQ(MessageOf([&] { C.Fn(&S, 1, 40, &D, C.TooSmall); }),
              N + ": length of " + C.Window + " is out of range");
    EXPECT_EQ(MessageOf([&] { C.Fn(&S, 1, 40, &D, Averaging ? 4 : 6); }),
              N + ": length of " + C.Window + " must be odd");
    if (!Averaging) {
      EXPECT_EQ(MessageOf([&] { C.Fn(&S, 1, 40, &D, 27); }),
                N + ": length of polynomial is out of range");
    }
    EXPECT_EQ(D.NrOfElem(), 3);  // nothing changed
    EXPECT_EQ(D.Elem(1), 7);
  }
}

// Bounds are clamped into the vector and exchanged; the result starts at element 1 of DestVec
// and a short DestVec keeps its length.
TEST(Smoothing, RangeIsClampedAndResultStartsAtElementOne) {
  TVector S, D;
  Fill(S, Series(10, [](double j) { return j * j; }));
  D.Resize(4);
  MovingAverageSmooth(&S, 100, 4, &D, 3);  // elements 4..10
  EXPECT_EQ(D.NrOfElem(), 4);
  const double m5 = (25 + 16 + 36) / 3.0, m6 = (36 + 25 + 49) / 3.0;
  EXPECT_EQ(Values(D), (std::vector<double>{m5, m5, m6, (49 + 36 + 64) / 3.0}));
}

// Savitzky-Golay filters are exact on low-order polynomials away from the edges: smoothing
// and the second derivative up to cubics, the first derivative up to parabolas. The data sit
// far from 0, so a filter that loses digits shows.
TEST(Smoothing, GolayFiltersAreExactOnPolynomials) {
  const auto Cubic = [](double j) { return 1e4 + 3 * j - 0.5 * j * j + 0.01 * j * j * j; };
  const auto Parabola = [](double j) { return 7 - 3 * j + 0.25 * j * j; };
  TVector C, P, D;
  Fill(C, Series(60, Cubic));
  Fill(P, Series(60, Parabola));
  D.Resize(60);
  for (int W = 5; W <= 25; W += 2) {
    SCOPED_TRACE(W);
    const int h = W / 2;
    PolynomialSmooth(&C, 1, 60, &D, W);
    for (int e = h + 1; e <= 60 - h; ++e) NMX_EXPECT_REL(D.Elem(e), Cubic(e), 1e-14);
    SecondDeriv(&C, 1, 60, &D, W);
    for (int e = h + 1; e <= 60 - h; ++e) NMX_EXPECT_REL(D.Elem(e), -1 + 0.06 * e, 1e-9);
    FirstDeriv(&P, 1, 60, &D, W);
    for (int e = h + 1; e <= 60 - h; ++e) NMX_EXPECT_REL(D.Elem(e), -3 + 0.5 * e, 1e-13);
    // The edges repeat the first and last computed values.
    EXPECT_EQ(D.Elem(1), D.Elem(h + 1));
    EXPECT_EQ(D.Elem(60), D.Elem(60 - h));
  }
}

// The weight tables follow their closed forms, and agree with SciPy:
// /usr/bin/python3 -c 'from scipy.signal import savgol_coeffs; print(savgol_coeffs(25,2)[12:],
//   savgol_coeffs(25,2,deriv=2)[12:])'
TEST(Smoothing, GolayTables) {
  for (int m = 2; m <= 12; ++m) {
    SCOPED_TRACE(m);
    const TGolayRow& S = GolayPoly[static_cast<std::size_t>(m - 2)];
    const TGolayRow& D = Golay2ndDeriv[static_cast<std::size_t>(m - 2)];
    int SumS = S[1], SumD = 0;
    for (int i = 0; i <= 12; ++i) {
      const std::size_t k = static_cast<std::size_t>(i + 1);
      if (i > m) {
        EXPECT_EQ(S[k], 0);
        EXPECT_EQ(D[k], 0);
        continue;
      }
      // Proportional to the closed forms: cross products vanish.
      EXPECT_EQ(S[k] * (3 * m * m + 3 * m - 1), S[1] * (3 * m * m + 3 * m - 1 - 5 * i * i));
      EXPECT_EQ(D[k] * (-m * (m + 1)), D[1] * (3 * i * i - m * (m + 1)));
      if (i > 0) SumS += 2 * S[k];
      SumD += D[k] * i * i;
    }
    EXPECT_EQ(S[0], SumS);
    EXPECT_EQ(D[0], SumD);
  }
  const double SciPySmooth[] = {0.09024154589371966, 0.08927536231884042, 0.08637681159420275,
                                0.01198067632850239, -0.04888888888888882};
  const double SciPyDeriv2[] = {-0.00193236714975845, -0.00189520624303233, -0.00178372352285395,
                                0.0010776662950576, 0.00341880341880342};
  const int At[] = {0, 1, 2, 9, 12};
  const TGolayRow& S = GolayPoly[10];
  const TGolayRow& D = Golay2ndDeriv[10];
  for (int k = 0; k < 5; ++k) {
    const auto Ix = static_cast<std::size_t>(At[k] + 1);
    NMX_EXPECT_REL(static_cast<double>(S[Ix]) / S[0], SciPySmooth[k], 1e-13);
    NMX_EXPECT_REL(static_cast<double>(D[Ix]) / D[0], SciPyDeriv2[k], 1e-13);
  }
}

TEST(Smoothing, DerivativesOfLinesAndSquares) {
  TVector S, D;
  Fill(S, Series(20, [](double j) { return 3 * j; }));
  D.Resize(20);
  FirstDeriv(&S, 1, 20, &D, 7);
  for (int e = 1; e <= 20; ++e) EXPECT_DOUBLE_EQ(D.Elem(e), 3);
  Fill(S, Series(20, [](double j) { return j * j; }));
  SecondDeriv(&S, 1, 20, &D, 5);
  for (int e = 1; e <= 20; ++e) EXPECT_DOUBLE_EQ(D.Elem(e), 2);
}

// Median and the triangular average against hand values; an outlier does not reach the
// median. The median counts its sorts' passes like TVector::Quartiles does.
TEST(Smoothing, MedianAndWeightedAverage) {
  TVector S, D;
  Fill(S, {1, 2, 100, 4, 5, 6, 7});
  D.Resize(7);
  MovingMedianSmooth(&S, 1, 7, &D, 3);
  EXPECT_EQ(Values(D), (std::vector<double>{2, 2, 4, 5, 5, 6, 6}));
  const double Before = NMX_nmxbase::ProcStat;
  MovingMedianSmooth(&S, 1, 7, &D, 5);
  EXPECT_GT(NMX_nmxbase::ProcStat - Before, 0);
  EXPECT_EQ(Values(D), (std::vector<double>{4, 4, 4, 5, 6, 6, 6}));
  WeightedAverageSmooth(&S, 1, 7, &D, 3);  // weights 1, 2, 1 over 4
  EXPECT_DOUBLE_EQ(D.Elem(2), (1 + 4 + 100) / 4.0);
  EXPECT_DOUBLE_EQ(D.Elem(4), (100 + 8 + 5) / 4.0);
}

// DestVec may be the source: every value is computed before anything is written.
TEST(Smoothing, InPlace) {
  TVector S, D;
  const auto X = Series(30, [](double j) { return std::sin(j); });
  Fill(S, X);
  Fill(D, X);
  PolynomialSmooth(&S, 1, 30, &D, 9);
  PolynomialSmooth(&S, 1, 30, &S, 9);
  EXPECT_EQ(Values(S), Values(D));
}

// --- sinc kernels -----------------------------------------------------------------------------

TEST(SincKernels, LowPassIsSymmetricWithUnitGain) {
  TVector K;
  CalcSincLPKernel(5, 0.25, 0, &K);
  ASSERT_EQ(K.NrOfElem(), 5);
  double Sum = 0;
  for (int i = 1; i <= 5; ++i) Sum += K.Elem(i);
  EXPECT_NEAR(Sum, 1, 1e-15);
  EXPECT_DOUBLE_EQ(K.Elem(1), K.Elem(5));
  EXPECT_DOUBLE_EQ(K.Elem(2), K.Elem(4));
  // sin(π/2·d)/d over 2π·0.25 at the centre, normalised: 1/(π/2 + 2).
  EXPECT_NEAR(K.Elem(3), (std::numbers::pi / 2) / (std::numbers::pi / 2 + 2), 1e-15);
  EXPECT_NEAR(K.Elem(1), 0, 1e-16);
}

// The windows are SciPy's symmetric windows of N + 2 points without their end points; the
// kernel values below come from
// /usr/bin/python3 -c 'import numpy as np; from scipy.signal import get_window; N=9; fc=0.2;
//   i=np.arange(1,N+1); c=N//2+1; d=i-c; k=np.where(d==0, 2*np.pi*fc,
//   np.sin(2*np.pi*fc*d)/np.where(d==0,1,d)); w=get_window("blackman",N+2,fftbins=False)[1:-1];
//   k=k*w; print(repr(k/k.sum()))'
TEST(SincKernels, BlackmanAgainstSciPy) {
  const double Ref[] = {-0.00311052114981563, -0.01279730134080549, 0.048741557240531,
                        0.2627564689748314, 0.4088195925505173};
  std::vector<double> K;
  CalcSincLPKernel(9, 0.2, 2, K);
  ASSERT_EQ(K.size(), 9u);
  for (std::size_t i = 0; i < 5; ++i) {
    NMX_EXPECT_REL_FLOOR(K[i], Ref[i], 1e-12, 1e-3);
    EXPECT_DOUBLE_EQ(K[8 - i], K[i]);
  }
}

// Frequency responses of the four kinds: a long windowed kernel passes and stops what it
// should. H(f) = Σ k(i)·cos(2πf(i - c)) for the symmetric kernels.
TEST(SincKernels, FrequencyResponses) {
  const auto Gain = [](const std::vector<double>& K, double f) {
    const int c = static_cast<int>(K.size()) / 2;
    double H = 0;
    for (std::size_t i = 0; i < K.size(); ++i)
      H += K[i] * std::cos(2 * std::numbers::pi * f * (static_cast<int>(i) - c));
    return H;
  };
  std::vector<double> LP, HP, BP, BS;
  CalcSincLPKernel(201, 0.1, 2, LP);
  CalcSincHPKernel(201, 0.1, 2, HP);
  CalcSincBPKernel(201, 0.3, 0.1, 2, BP);  // the bounds in either order
  CalcSincBSKernel(201, 0.1, 0.3, 2, BS);
  struct Case {
    const std::vector<double>* K;
    double Pass, Stop;
  };
  for (const auto& [K, Pass, Stop] :
       {Case{&LP, 0.02, 0.2}, Case{&HP, 0.3, 0.02}, Case{&BP, 0.2, 0.4}, Case{&BS, 0.45, 0.2}}) {
    EXPECT_NEAR(Gain(*K, Pass), 1, 1e-3);
    EXPECT_NEAR(Gain(*K, Stop), 0, 1e-3);
  }
  // N <= 0: an empty array, a vector left as it was.
  CalcSincLPKernel(0, 0.1, 1, LP);
  EXPECT_TRUE(LP.empty());
  TVector V;
  V.Resize(3);
  CalcSincBPKernel(-1, 0.1, 0.2, 1, V);
  EXPECT_EQ(V.NrOfElem(), 3);
  EXPECT_EQ(MessageOf([] { CalcSincHPKernel(5, 0.1, 0, nullptr); }),
            "CalcSincHPKernel: kernel vector is undefined");
}

// --- moving kernel filter ---------------------------------------------------------------------

TEST(MovingKernelFilter, RepeatsRangeEndsAndChecksItsArguments) {
  TVector S, D, K;
  Fill(S, {10, 1, 2, 3, 4, 10});
  Fill(K, {1, 10, 100});  // not reversed: s(e - 1)·1 + s(e)·10 + s(e + 1)·100
  MovingKernelFilter(&S, 2, 5, &D, &K);
  ASSERT_EQ(D.NrOfElem(), 6);
  EXPECT_EQ(Values(D), (std::vector<double>{211, 321, 432, 443, 0, 0}));
  EXPECT_EQ(MessageOf([&] { MovingKernelFilter(&S, 2, 5, &D, nullptr); }),
            "MovingKernelfilter: SourceVec, DestVec and/or FilterKernel is undefined");
  EXPECT_EQ(MessageOf([&] { MovingKernelFilter(&S, 2, 4, &D, &K); }),
            "MovingKernelfilter: specified range for smoothing is smaller than the length of "
            "the kernel");
  MovingKernelFilter(&S, 2, 5, &K, &K);  // the kernel as its own destination
  EXPECT_EQ(Values(K), Values(D));
}

// --- Chebyshev filter -------------------------------------------------------------------------

// Coefficients against SciPy. y(n) = A0·x(n) + Σ a(k)·x(n - k) + Σ b(k)·y(n - k) is SciPy's
// b = (A0, a(1), ...), a = (1, -b(1), ...). Ripple 0.5 % is -20·log10(0.995) dB. Our fc is the
// half-power point, SciPy's the ripple edge: with K = cosh(acosh(1/ε)/n) the edge lies at
// tan(π·f) = tan(π·fc)/K (low-pass) or tan(π·fc)·K (high-pass). SciPy scales an even
// Chebyshev filter to the ripple's lower edge at DC, so its b is brought to unit gain first.
// /usr/bin/python3 -c 'import numpy as np; from scipy.signal import cheby1, butter;
//   rp=-20*np.log10(0.995); es=np.sqrt((1/0.995)**2-1); K=lambda n: np.cosh(np.arccosh(1/es)/n);
//   b,a=cheby1(4,rp,2/np.pi*np.arctan(np.tan(np.pi*0.1)/K(4))); print(b/b.sum()*a.sum(), a);
//   b,a=cheby1(6,rp,2/np.pi*np.arctan(np.tan(np.pi*0.3)*K(6)),btype="high");
//   s=(-1.)**np.arange(7); print(b/(b@s)*(a@s), a); print(butter(4,0.2))'
TEST(Chebyshev, CoefficientsAgainstSciPy) {
  struct Case {
    int NPoles;
    bool HighPass;
    double fc, Ripple;
    std::vector<double> b, a;
  };
  const Case Cases[] = {
      {4,
       false,
       0.1,
       0.5,
       {0.00278075686761844, 0.01112302747047375, 0.01668454120571063, 0.01112302747047375,
        0.00278075686761844},
       {1, -2.764030504704424, 3.1228526783585506, -1.6645530241054347, 0.3502229603332031}},
      {6,
       true,
       0.3,
       0.5,
       {0.00418741131872371, -0.02512446791234224, 0.0628111697808556, -0.08374822637447413,
        0.0628111697808556, -0.02512446791234224, 0.00418741131872371},
       {1, 2.315804971417343, 3.29372326069218, 2.904823127130823, 1.6941262565869257,
        0.6021415637775139, 0.10291446944489167}},
      {4,
       false,
       0.1,
       0,
       {0.00482434335771623, 0.01929737343086492, 0.02894606014629739, 0.01929737343086492,
        0.00482434335771623},
       {1, -2.3695130071820376, 2.31398841441588, -1.0546654058785676, 0.18737949236818488}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.NPoles);
    TMatrix M;
    double A0 = 0;
    CalcChebFilterCoeffs(C.NPoles, C.HighPass, C.fc, C.Ripple, A0, &M);
    ASSERT_EQ(M.NrOfColumns(), 2);
    ASSERT_EQ(M.NrOfRows(), C.NPoles);
    NMX_EXPECT_REL(A0, C.b[0], 1e-10);
    for (int k = 1; k <= C.NPoles; ++k) {
      const auto Ix = static_cast<std::size_t>(k);
      NMX_EXPECT_REL(M.Elem(1, k), C.b[Ix], 1e-10);
      NMX_EXPECT_REL(M.Elem(2, k), -C.a[Ix], 1e-10);
    }
  }
}

TEST(Chebyshev, DesignErrorsInTheirOrder) {
  TMatrix M;
  M.Resize(3, 3);
  double A0 = 5;
  const auto Msg = [&](int NP, double fc, double Ripple, TMatrix* C) {
    return MessageOf([&] { CalcChebFilterCoeffs(NP, false, fc, Ripple, A0, C); });
  };
  const std::string P = "CalcChebFilterCoeffs: ";
  EXPECT_EQ(Msg(3, 0.1, 30, &M), P + "NPoles must be even");
  EXPECT_EQ(Msg(0, 0.1, 0, &M), P + "NPoles must lie between 2 and 20");
  EXPECT_EQ(Msg(22, 0.1, 0, &M), P + "NPoles must lie between 2 and 20");
  EXPECT_EQ(Msg(4, 0.1, 30, &M), P + "invalid Ripple value");
  EXPECT_EQ(Msg(4, 0.1, kNaN, &M), P + "invalid Ripple value");
  for (const double fc : {0.0, 0.5, -0.1, kNaN}) {
    SCOPED_TRACE(fc);
    EXPECT_EQ(Msg(4, fc, 1, &M), P + "invalid cutoff frequency");
  }
  EXPECT_EQ(Msg(4, 0.1, 1, nullptr), P + "coefficient matrix is undefined");
  EXPECT_EQ(M.NrOfRows(), 3);
  EXPECT_EQ(A0, 5);
  // 20 poles is the largest design; its DC gain is 1.
  CalcChebFilterCoeffs(20, false, 0.05, 0.5, A0, &M);
  double Num = A0, Den = 1;
  for (int k = 1; k <= 20; ++k) {
    Num += M.Elem(1, k);
    Den -= M.Elem(2, k);
  }
  EXPECT_NEAR(Num / Den, 1, 1e-6);
}

// The zero-phase filter is SciPy's lfilter forward over the signal with np + 1 zeros in
// front and zeros up to L = HighElem + 2(np + 1), then backward over that result:
// /usr/bin/python3 -c 'import numpy as np; from scipy.signal import butter, lfilter;
//   j=np.arange(1,41); s=np.sin(0.3*j)+0.5*np.cos(1.7*j)+(j%5)*0.1; b,a=butter(4,0.2);
//   sp=np.zeros(50); sp[5:45]=s; u=lfilter(b,a,sp); w=lfilter(b,a,u[::-1])[::-1];
//   print(w[5:45][[0,1,9,19,29,38,39]])'
TEST(Chebyshev, ZeroPhaseFilterAgainstSciPy) {
  TVector S, D;
  Fill(S, Series(40, [](double j) {
         return std::sin(0.3 * j) + 0.5 * std::cos(1.7 * j) + static_cast<int>(j) % 5 * 0.1;
       }));
  TMatrix C;
  double A0 = 0;
  CalcChebFilterCoeffs(4, false, 0.1, 0, A0, &C);
  D.Resize(40);
  int Changes = 0;
  D.OnChange = [&](NMX_platform::TObject*) { ++Changes; };
  ChebychevFilter(&S, 1, 40, &D, A0, &C);
  const int At[] = {1, 2, 10, 20, 30, 39, 40};
  const double Ref[] = {0.4066185232551815,   0.6489169852581607, 0.34837633669292334,
                        -0.07820618991980943, 0.6101281258805834, -0.5103284048350198,
                        -0.35285901020872523};
  for (int k = 0; k < 7; ++k) NMX_EXPECT_REL(D.Elem(At[k]), Ref[k], 1e-11);
  EXPECT_EQ(Changes, 0);

  // LowElem only selects what is written; a short DestVec and a range beyond the source are
  // harmless, and the source may be the destination.
  TVector Part;
  Part.Resize(12);
  ChebychevFilter(&S, 10, 40, &Part, A0, &C);
  EXPECT_EQ(Part.Elem(9), 0);
  EXPECT_EQ(Part.Elem(10), D.Elem(10));
  EXPECT_EQ(Part.Elem(12), D.Elem(12));
  ChebychevFilter(&S, -5, 40, &S, A0, &C);
  EXPECT_EQ(Values(S), Values(D));
  EXPECT_EQ(MessageOf([&] { ChebychevFilter(&S, 1, 40, &D, A0, nullptr); }),
            "ChebychevFilter: SourceVec, DestVec and/or coefficient matrix is undefined");
}

#ifdef NMX_TEST_HAS_RLIMIT
// HighElem near the int range: the work length is formed without 32-bit overflow, and the two
// arrays of 2^31 values that cannot be had raise.
TEST(ChebyshevDeathTest, HugeRangeRaisesWhenTheWorkArraysCannotBeAllocated) {
  GTEST_FLAG_SET(death_test_style, "fast");
  TVector S, D;
  S.Resize(10);
  D.Resize(10);
  TMatrix C;
  double A0 = 0;
  CalcChebFilterCoeffs(2, false, 0.1, 0, A0, &C);
  auto Try = [&] {
    if (!nmx_test::LimitAddressSpaceGrowth(1 << 20)) std::_Exit(2);  // 1 GB more
    const std::string Message =
        MessageOf([&] { ChebychevFilter(&S, 1, std::numeric_limits<int>::max(), &D, A0, &C); });
    std::_Exit(Message == "ChebychevFilter: not enough memory" ? 0 : 1);
  };
  EXPECT_EXIT(Try(), testing::ExitedWithCode(0), "");
}
#endif

// --- 2-D convolution --------------------------------------------------------------------------

// Against SciPy's correlate with repeated edges:
// /usr/bin/python3 -c 'import numpy as np; from scipy import ndimage;
//   d=np.array([[1,2,3,4,5],[2,4,1,0,3],[7,1,2,2,9],[0,0,5,1,1]],float);
//   k=np.array([[1,0,-1],[2,0.5,-2],[1,0,-1]]); print(ndimage.correlate(d,k,mode="nearest"));
//   print(ndimage.correlate(d,np.arange(25.).reshape(5,5)/10,mode="nearest"))'
TEST(KernelConvolve, AgainstSciPyWithRepeatedEdges) {
  const TDouble2DArray Data = {{1, 2, 3, 4, 5}, {2, 4, 1, 0, 3}, {7, 1, 2, 2, 9}, {0, 0, 5, 1, 1}};
  TDouble2DArray K3 = {{1, 0, -1}, {2, 0.5, -2}, {1, 0, -1}}, K5(5), Dest;
  for (std::size_t p = 0; p < 5; ++p)
    for (std::size_t q = 0; q < 5; ++q) K5[p].push_back(static_cast<double>(p * 5 + q) / 10);
  const TDouble2DArray Ref3 = {{-4.5, -4, -0.5, -6, -3.5},
                               {2, 7, 5.5, -13, -12.5},
                               {13.5, 6.5, 2, -11, -12.5},
                               {6, -10, -1.5, 5.5, -6.5}};
  const TDouble2DArray Ref5 = {{88.2, 80.6, 98.0, 113.9, 135.7},
                               {72.6, 66.5, 79.2, 90.7, 107.3},
                               {58.5, 54.9, 64.4, 73.0, 85.4},
                               {45.9, 45.8, 53.6, 60.8, 70.0}};
  std::vector<int> Progress;
  const NMX_nmxbase::TOnPercentDoneEvent Feedback = [&](NMX_platform::TObject* Sender, int P) {
    EXPECT_EQ(Sender, nullptr);
    Progress.push_back(P);
  };
  ASSERT_EQ(KernelConvolve(K3, Data, Dest, Feedback), 0);
  EXPECT_EQ(Dest, Ref3);
  EXPECT_EQ(Progress, (std::vector<int>{1, 2, 3, 4, 5, 6}));  // 2 × 3 interior points, step 1
  ASSERT_EQ(KernelConvolve(K5, Data, Dest, nullptr), 0);      // larger than the data in one axis
  for (std::size_t i = 0; i < 4; ++i)
    for (std::size_t j = 0; j < 5; ++j) EXPECT_NEAR(Dest[i][j], Ref5[i][j], 1e-12);
}

TEST(KernelConvolve, Codes) {
  const TDouble2DArray Data = {{1, 2}, {3, 4}};
  TDouble2DArray Dest = {{9}};
  struct Case {
    TDouble2DArray Kernel;
    int Code;
  };
  const Case Cases[] = {
      {{{1, 1}, {1, 1}}, -2},          // even
      {{{1}}, -3},                     // too small
      {{{1, 1}, {1, 1}, {1, 1}}, -1},  // 3 × 2, not square
      {{}, -2},                        // empty
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Code);
    EXPECT_EQ(KernelConvolve(C.Kernel, Data, Dest, nullptr), C.Code);
    EXPECT_EQ(Dest, (TDouble2DArray{{9}}));
  }
  const TDouble2DArray Box = {{0, 0, 0}, {0, 1, 0}, {0, 0, 0}};
  EXPECT_EQ(KernelConvolve(Box, {{1, 2}, {3}}, Dest, nullptr), -4);  // ragged data
  EXPECT_EQ(KernelConvolve(Box, {}, Dest, nullptr), 0);
  EXPECT_TRUE(Dest.empty());
  EXPECT_EQ(KernelConvolve(Box, {{5}}, Dest, nullptr), 0);  // one point, every index clamped
  EXPECT_EQ(Dest, (TDouble2DArray{{5}}));
  EXPECT_EQ(ApplyKirschKernel(8, Data, Dest, nullptr), -1);
  EXPECT_EQ(ApplyCompassKernel(-1, Data, Dest, nullptr), -1);
}

// Edge kernels: a step rising along the outer index lights direction 0 and stays dark in the
// opposite direction 4; every kernel sums to 0 (compass) or 0 (Kirsch: 3·5 - 5·3).
TEST(KernelConvolve, CompassAndKirschFindAStep) {
  TDouble2DArray Step(6, NMX_nmxbase::TDoubleArray(6, 0.0));
  for (std::size_t i = 3; i < 6; ++i) Step[i].assign(6, 1.0);
  TDouble2DArray Flat(6, NMX_nmxbase::TDoubleArray(6, 2.0)), Dest;
  for (int d = 0; d < 8; ++d) {
    SCOPED_TRACE(d);
    ASSERT_EQ(ApplyCompassKernel(d, Flat, Dest, nullptr), 0);
    EXPECT_EQ(Dest, TDouble2DArray(6, NMX_nmxbase::TDoubleArray(6, 0.0)));
    ASSERT_EQ(ApplyKirschKernel(d, Flat, Dest, nullptr), 0);
    EXPECT_EQ(Dest, TDouble2DArray(6, NMX_nmxbase::TDoubleArray(6, 0.0)));
  }
  ASSERT_EQ(ApplyKirschKernel(0, Step, Dest, nullptr), 0);
  EXPECT_EQ(Dest[2][3], 15);  // 5 + 5 + 5 on the bright side
  ASSERT_EQ(ApplyKirschKernel(4, Step, Dest, nullptr), 0);
  EXPECT_EQ(Dest[2][3], -9);
  ASSERT_EQ(ApplyCompassKernel(0, Step, Dest, nullptr), 0);
  EXPECT_EQ(Dest[2][3], 3);
}

// --- ranks ------------------------------------------------------------------------------------

// /usr/bin/python3 -c 'from scipy.stats import rankdata; print(rankdata([3,1,4,1,5,9,2,6,5,3,5]))'
TEST(CalcRanks, TiesAveragedAndTieSum) {
  TVector D, R;
  Fill(D, {10, 20, 20, 30});
  EXPECT_EQ(CalcRanks(D, R), 6);
  EXPECT_EQ(Values(R), (std::vector<double>{1, 2.5, 2.5, 4}));
  Fill(D, {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5});
  EXPECT_EQ(CalcRanks(D, D), 6 + 6 + 24);  // two pairs and a triple; in place
  EXPECT_EQ(Values(D), (std::vector<double>{4.5, 1.5, 6, 1.5, 8, 11, 3, 10, 8, 4.5, 8}));
}

}  // namespace
