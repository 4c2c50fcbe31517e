// The splines: TCurveFit's interpolating and penalised cubic splines, PenalizedCubicSpline.
#include "nmx/math2/splines.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "nmx/math2/curvefit.h"
#include "support/tolerance.h"

namespace {

using NMX_math2::TCurveFit;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

void Enter(TCurveFit& F, const std::vector<double>& X, const std::vector<double>& Y) {
  for (std::size_t i = 0; i < X.size(); ++i) F.EnterStatValue(X[i], Y[i]);
}

// --- the interpolating spline -----------------------------------------------------------------

// A clamped spline with the true end slopes is the cubic itself, inside and beyond the data,
// also for x and y far from 0 (the pieces are taken about their knots).
TEST(CubicSpline, ReproducesACubicWithClampedEnds) {
  struct Case {
    double XOff, YOff, Tol;  // y near 1e7 carry rounding errors of about 1e-9
  };
  for (const Case& C : {Case{0, 0, 1e-13}, Case{1e6, 1e7, 1e-9}}) {
    SCOPED_TRACE("offset " + nmx_test::Digits17(C.XOff));
    const auto Cubic = [](double u) { return ((2 * u - 3) * u + 1) * u - 5; };
    const auto Slope = [](double u) { return (6 * u - 6) * u + 1; };
    TCurveFit F;
    // Entered out of order: the spline sorts them.
    for (const double u : {0.7, -1.0, 2.5, 0.0, 1.2, 3.0, -0.4}) {
      const double x = C.XOff + u;
      F.EnterStatValue(x, C.YOff + Cubic(x - C.XOff));
    }
    F.SetSplineNatural1(false);
    F.SetSplineNaturalN(false);
    F.SetSplineDerivY1(Slope(-1.0));
    F.SetSplineDerivYN(Slope(3.0));
    for (double u = -2.0; u <= 4.0; u += 0.125) {
      SCOPED_TRACE(u);
      NMX_EXPECT_REL_FLOOR(F.CubicSpline(C.XOff + u) - C.YOff, Cubic(u), C.Tol, 10.0);
    }
  }
}

// The ends against scipy, with its default extrapolation by the end cubics:
//   /usr/bin/python3 -c "from scipy.interpolate import CubicSpline as S;
//   x=[0,.5,1.7,2,3.1,4.6,5]; y=[1,-.4,2.3,2,.7,-1.5,.25];
//   q=[-.8,0,.3,1,1.85,2.5,4.6,4.9,5.7];
//   [print(S(x,y,bc_type=b)(q).tolist()) for b in ['natural',((1,-2.),(1,.5)),
//    ((2,0.),(1,.5)),((1,-2.),(2,0.))]]"
TEST(CubicSpline, EndConditionsAgainstScipy) {
  const std::vector<double> X = {3.1, 0, 5.0, 1.7, 0.5, 4.6, 2.0};
  const std::vector<double> Y = {0.7, 1.0, 0.25, 2.3, -0.4, -1.5, 2.0};
  const std::array<double, 9> Q = {-0.8, 0.0, 0.3, 1.0, 1.85, 2.5, 4.6, 4.9, 5.7};
  struct Case {
    bool Natural1, NaturalN;
    std::array<double, 9> Ref;
  };
  const Case Cases[] = {
      {true,
       true,
       {1.8725346072328559, 1, -0.050379291194944831, 0.50262320394826099, 2.2037346544444585,
        1.5075418917693792, -1.5, -0.25491475235791888, 2.2743128136880184}},
      {false,
       false,
       {-6.1233904873107798, 1, 0.08942664811106496, 0.37996489159550545, 2.2052799807372789,
        1.5596999315850386, -1.5, 0.038290602123872475, -15.795455151744505}},
      {true,
       false,
       {1.8701746679934343, 1, -0.050742358770240317, 0.50584049112807172, 2.2009903741390024,
        1.5658183633722156, -1.5, 0.038309825489219573, -15.792001353770468}},
      {false,
       true,
       {-6.1130635088579623, 1, 0.089650068317976894, 0.37687260767460784, 2.2080203692126839,
        1.5014214168688547, -1.5, -0.25497491886179913, 2.2733862495282535}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Natural1) + std::to_string(C.NaturalN));
    TCurveFit F;
    Enter(F, X, Y);
    F.SetSplineNatural1(C.Natural1);
    F.SetSplineNaturalN(C.NaturalN);
    F.SetSplineDerivY1(-2.0);
    F.SetSplineDerivYN(0.5);
    for (std::size_t k = 0; k < Q.size(); ++k) {
      SCOPED_TRACE(Q[k]);
      NMX_EXPECT_REL(F.CubicSpline(Q[k]), C.Ref[k], 1e-13);
    }
  }
}

// The spline follows every change of the points and of its settings, and only those.
TEST(CubicSpline, CacheFollowsPointsAndSettings) {
  const std::vector<double> X = {0, 1, 2.5, 3, 4.2}, Y = {1, 3, 2, -1, 0.5};
  TCurveFit F;
  Enter(F, X, Y);
  const double Before = F.CubicSpline(1.7);
  bool Valid = false;
  double FQ = 0;
  const double SmoothBefore = F.SmoothedSpline(1.7, FQ, Valid);

  const auto Fresh = [&](const std::vector<double>& Xs, const std::vector<double>& Ys,
                         bool Natural1) {
    TCurveFit G;
    Enter(G, Xs, Ys);
    G.SetSplineNatural1(Natural1);
    G.SetSplineDerivY1(2.0);
    return G.CubicSpline(1.7);
  };
  // A stored model leaves the splines alone.
  double k = 0, d = 0, q = 0;
  F.CalcLinFit(k, d, q);
  EXPECT_EQ(F.CubicSpline(1.7), Before);

  F.EnterStatValue(1.5, 4.0);
  std::vector<double> X2 = X, Y2 = Y;
  X2.push_back(1.5);
  Y2.push_back(4.0);
  EXPECT_EQ(F.CubicSpline(1.7), Fresh(X2, Y2, true));
  EXPECT_NE(F.SmoothedSpline(1.7, FQ, Valid), SmoothBefore);

  F.SetSplineDerivY1(2.0);  // no effect on a natural end, but it must not matter
  F.SetSplineNatural1(false);
  EXPECT_EQ(F.CubicSpline(1.7), Fresh(X2, Y2, false));

  F.RemoveStatValue(6);
  EXPECT_EQ(F.CubicSpline(1.7), Fresh(X, Y, false));
  F.SetSplineNatural1(true);
  EXPECT_EQ(F.CubicSpline(1.7), Before);
  EXPECT_EQ(F.SmoothedSpline(1.7, FQ, Valid), SmoothBefore);

  F.FlipXY();
  TCurveFit G;
  Enter(G, Y, X);
  EXPECT_EQ(F.CubicSpline(0.7), G.CubicSpline(0.7));
  EXPECT_EQ(F.SmoothedSpline(0.7, FQ, Valid), G.SmoothedSpline(0.7, FQ, Valid));

  F.Init();
  EXPECT_TRUE(std::isnan(F.CubicSpline(1.7)));
}

// Equal x merge into their mean y; non-finite points are skipped; the sizes below two
// distinct abscissae.
TEST(CubicSpline, DegenerateData) {
  struct Case {
    std::string Name;
    std::vector<double> X, Y;
    std::vector<double> RefX, RefY;  // the spline expected: the natural one through these
  };
  const Case Cases[] = {
      {"equal x merged", {2, 0, 2, 1, 3, 2}, {1, 0, 2, 5, 4, 6}, {0, 1, 2, 3}, {0, 5, 3, 4}},
      {"non-finite skipped",
       {0, kNaN, 1, 2, kInf, 3},
       {1, 2, 0, 2, 5, -kInf},
       {0, 1, 2},
       {1, 0, 2}},
      {"two points: the line", {1, 3}, {2, 6}, {1, 2, 3}, {2, 4, 6}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TCurveFit F, G;
    Enter(F, C.X, C.Y);
    Enter(G, C.RefX, C.RefY);
    for (double x = -1; x <= 4; x += 0.25) {
      SCOPED_TRACE(x);
      NMX_EXPECT_REL(F.CubicSpline(x), G.CubicSpline(x), nmx_test::kTight);
    }
    EXPECT_TRUE(std::isnan(F.CubicSpline(kNaN)));
  }
  TCurveFit F;
  EXPECT_TRUE(std::isnan(F.CubicSpline(0.0)));  // no point
  F.EnterStatValue(kNaN, 1.0);
  EXPECT_TRUE(std::isnan(F.CubicSpline(0.0)));  // no finite point
  Enter(F, {2, 2, 2}, {1, 2, 6});
  EXPECT_EQ(F.CubicSpline(0.0), 3.0);  // one abscissa: the mean of its y
  EXPECT_EQ(F.CubicSpline(2.0), 3.0);
}

// --- PenalizedCubicSpline ---------------------------------------------------------------------

// The data of the reference: the dense solution a = (W + λ·Q·R⁻¹·Qᵀ)⁻¹·W·y, W = diag(σ⁻²),
// g = R⁻¹·Qᵀ·a, which scipy's B-spline smoother matches to 2e-16:
//   /usr/bin/python3 - <<'EOF'
//   import numpy as np; from scipy.interpolate import make_smoothing_spline
//   x=np.array([0.0,0.4,1.1,1.5,2.6,3.0,3.9,4.7,5.2,6.0])
//   y=np.array([0.1,0.52,0.83,1.07,0.46,0.12,-0.71,-1.02,-0.8,-0.3])
//   sg=np.array([0.1,0.2,0.1,0.15,0.3,0.1,0.2,0.1,0.25,0.1]); lam=0.3
//   n=len(x); h=np.diff(x); Q=np.zeros((n,n-2)); R=np.zeros((n-2,n-2))
//   for j in range(1,n-1):
//       Q[j-1,j-1]=1/h[j-1]; Q[j,j-1]=-1/h[j-1]-1/h[j]; Q[j+1,j-1]=1/h[j]
//       R[j-1,j-1]=(h[j-1]+h[j])/3
//       if j<n-2: R[j-1,j]=R[j,j-1]=h[j]/6
//   W=np.diag(1/sg**2); K=Q@np.linalg.solve(R,Q.T); a=np.linalg.solve(W+lam*K,W@y)
//   g=np.zeros(n); g[1:-1]=np.linalg.solve(R,Q.T@a)
//   print(a, np.diff(a)/h-h*(2*g[:-1]+g[1:])/6, g[:-1]/2, np.diff(g)/(6*h))
//   s=make_smoothing_spline(x,y,w=1/sg**2,lam=lam); print(abs(s(x)-a).max())
//   print(np.polyfit(x,y,1,w=1/sg))   # the weighted least-squares line
//   EOF
struct PenalizedData {
  static constexpr int n = 10;
  // One padding element on each side: the range is 1..n.
  std::vector<double> X = {-7, 0.0, 0.4, 1.1, 1.5, 2.6, 3.0, 3.9, 4.7, 5.2, 6.0, 99};
  std::vector<double> Y = {-7, 0.1, 0.52, 0.83, 1.07, 0.46, 0.12, -0.71, -1.02, -0.8, -0.3, 99};
  std::vector<double> S = {-7, 0.1, 0.2, 0.1, 0.15, 0.3, 0.1, 0.2, 0.1, 0.25, 0.1, 99};
  std::vector<double> A = std::vector<double>(12, 42.0), B = A, C = A, D = A;
  bool Run(double Lambda) {
    return NMX_math2::PenalizedCubicSpline(1, n, Lambda, X, Y, S, A, B, C, D);
  }
  double Eval(double t) const {
    int i = 1;
    while (i < n && t >= X[static_cast<std::size_t>(i + 1)]) ++i;
    const std::size_t k = static_cast<std::size_t>(i);
    const double u = t - X[k];
    return A[k] + u * (B[k] + u * (C[k] + u * D[k]));
  }
};

TEST(PenalizedCubicSpline, AgainstDenseSolution) {
  PenalizedData P;
  ASSERT_TRUE(P.Run(0.3));
  const double RefA[] = {0.10778508804324669,  0.46541682120330335, 0.85175740378155851,
                         1.024672303338052,    0.49299825096393851, 0.11784591740581821,
                         -0.71043706861318523, -1.0110342986131917, -0.82874743803076589,
                         -0.30152028804849929};
  const double RefB[] = {0.96328011550677894, 0.75567776768686723,  0.50769392721791795,
                         0.21557659611449703, -0.89663311019381153, -0.97395101532204897,
                         -0.7435328179938987, 0.093224569780959998, 0.55092456514010701};
  const double RefC[] = {0,
                         -0.51900586954977856,
                         0.1647432403084228,
                         -0.89503656806697618,
                         -0.11606316494057685,
                         -0.077231597880016642,
                         0.33325181713351681,
                         0.71269491758505632,
                         0.2027050731332371};
  const double RefD[] = {-0.43250489129148206, 0.32559481421819109,  -0.88314984031283261,
                         0.23605254640193915,  0.032359639217133515, 0.15203089444945686,
                         0.15810129185480806,  -0.33999322963454609, -0.084460447138848815};
  for (int i = 0; i < PenalizedData::n; ++i) {
    SCOPED_TRACE(i);
    const std::size_t k = static_cast<std::size_t>(i + 1), r = static_cast<std::size_t>(i);
    NMX_EXPECT_REL(P.A[k], RefA[r], 1e-13);
    if (i + 1 == PenalizedData::n) break;
    NMX_EXPECT_REL(P.B[k], RefB[r], 1e-13);
    NMX_EXPECT_REL(P.C[k], RefC[r], 1e-13);
    NMX_EXPECT_REL(P.D[k], RefD[r], 1e-13);
  }
  // The last entry: the slope the last piece ends with, and no curvature.
  const double h = P.X[10] - P.X[9];
  NMX_EXPECT_REL(P.B[10], P.B[9] + h * (2 * P.C[9] + 3 * h * P.D[9]), 1e-13);
  EXPECT_EQ(P.C[10], 0.0);
  EXPECT_EQ(P.D[10], 0.0);
  // λ > 1 takes the system scaled by 1/λ: the values at the knots for λ = 40 from the same
  // script (a for lam=40.0).
  ASSERT_TRUE(P.Run(40.0));
  const double RefA40[] = {0.30555827613399861,  0.47620002349716889,  0.67746309765369528,
                           0.68709466551729992,  0.30245352660917868,  0.069863280972177921,
                           -0.45555679179810721, -0.70915234996342258, -0.69488371010535732,
                           -0.49552640673527859};
  for (int i = 0; i < PenalizedData::n; ++i) {
    SCOPED_TRACE(i);
    NMX_EXPECT_REL(P.A[static_cast<std::size_t>(i + 1)], RefA40[i], 1e-13);
  }
  // Entries outside the range are not touched.
  for (const std::vector<double>* V : {&P.A, &P.B, &P.C, &P.D}) {
    EXPECT_EQ(V->front(), 42.0);
    EXPECT_EQ(V->back(), 42.0);
  }
}

// λ = 0 interpolates with the natural spline, λ → ∞ gives the weighted least-squares line
// (slope -0.21446737263561852, intercept 0.62250405713757262 by np.polyfit above).
TEST(PenalizedCubicSpline, Limits) {
  PenalizedData P;
  ASSERT_TRUE(P.Run(0.0));
  TCurveFit F;
  for (int i = 1; i <= PenalizedData::n; ++i) {
    F.EnterStatValue(P.X[static_cast<std::size_t>(i)], P.Y[static_cast<std::size_t>(i)]);
  }
  for (double t = 0; t <= 6; t += 0.1) {
    SCOPED_TRACE(t);
    NMX_EXPECT_REL(P.Eval(t), F.CubicSpline(t), 1e-13);
  }
  struct Case {
    double Lambda, Tol;
  };
  for (const Case& C : {Case{kInf, 1e-14}, Case{1e300, 1e-14}}) {
    SCOPED_TRACE(C.Lambda);
    ASSERT_TRUE(P.Run(C.Lambda));
    for (double t = 0; t <= 6; t += 0.5) {
      NMX_EXPECT_REL(P.Eval(t), -0.21446737263561852 * t + 0.62250405713757262, C.Tol);
    }
    NMX_EXPECT_REL(P.B[10], -0.21446737263561852, C.Tol);
  }
}

TEST(PenalizedCubicSpline, RejectsBadInput) {
  struct Case {
    std::string Name;
    int First, Last;
    double Lambda;
    std::size_t Elem;  // the element of X, Y, S spoiled, with Value into array Which
    int Which;
    double Value;
  };
  const Case Cases[] = {
      {"one point", 3, 3, 1.0, 0, -1, 0},          {"reversed", 5, 2, 1.0, 0, -1, 0},
      {"negative first", -1, 4, 1.0, 0, -1, 0},    {"beyond the arrays", 1, 12, 1.0, 0, -1, 0},
      {"negative lambda", 1, 10, -1e-9, 0, -1, 0}, {"NaN lambda", 1, 10, kNaN, 0, -1, 0},
      {"equal x", 1, 10, 1.0, 4, 0, 1.1},          {"decreasing x", 1, 10, 1.0, 4, 0, 1.0},
      {"NaN y", 1, 10, 1.0, 6, 1, kNaN},           {"infinite x", 1, 10, 1.0, 10, 0, kInf},
      {"zero sigma", 1, 10, 1.0, 2, 2, 0.0},       {"NaN sigma", 1, 10, 1.0, 2, 2, kNaN},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    PenalizedData P;
    if (C.Which == 0) P.X[C.Elem] = C.Value;
    if (C.Which == 1) P.Y[C.Elem] = C.Value;
    if (C.Which == 2) P.S[C.Elem] = C.Value;
    EXPECT_FALSE(NMX_math2::PenalizedCubicSpline(C.First, C.Last, C.Lambda, P.X, P.Y, P.S, P.A, P.B,
                                                 P.C, P.D));
    for (const std::vector<double>* V : {&P.A, &P.B, &P.C, &P.D}) {
      EXPECT_EQ(*V, std::vector<double>(12, 42.0));
    }
  }
  // Two points: the line through them whatever λ; and the output may be the input (A = Y).
  std::vector<double> X = {1, 3}, Y = {2, 6}, S = {1, 1}, B(2), C(2), D(2);
  ASSERT_TRUE(NMX_math2::PenalizedCubicSpline(0, 1, 5.0, X, Y, S, Y, B, C, D));
  EXPECT_EQ(Y, (std::vector<double>{2, 6}));
  EXPECT_EQ(B, (std::vector<double>{2, 2}));
  EXPECT_EQ(C, (std::vector<double>{0, 0}));
  EXPECT_EQ(D, (std::vector<double>{0, 0}));
}

// --- the smoothed spline of TCurveFit ---------------------------------------------------------

// The points merged (x = 1 and x = 5 twice) and smoothed with weights 2 there, λ = h³(1 - p)/(6p):
//   /usr/bin/python3 - <<'EOF'
//   import numpy as np; from scipy.interpolate import make_smoothing_spline
//   x=np.array([3,1,4,1,5,9,2,6,5,3.5]); y=np.array([2.0,0.5,2.7,0.9,3.1,1.2,1.4,2.2,3.5,2.4])
//   xm=np.unique(x); ym=np.array([y[x==v].mean() for v in xm])
//   w=np.array([(x==v).sum() for v in xm],float); h=(xm[-1]-xm[0])/(len(xm)-1)
//   for p in [0.5,0.8]:
//       s=make_smoothing_spline(xm,ym,w=w,lam=h**3*(1-p)/(6*p))
//       print(s([1.0,1.3,2.0,3.7,5.0,7.5,9.0]), 1-np.sum((y-s(x))**2)/np.sum((y-y.mean())**2))
//   EOF
TEST(SmoothedSpline, AgainstScipyAndItsLimits) {
  const std::vector<double> X = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3.5};
  const std::vector<double> Y = {2.0, 0.5, 2.7, 0.9, 3.1, 1.2, 1.4, 2.2, 3.5, 2.4};
  const std::array<double, 7> Q = {1.0, 1.3, 2.0, 3.7, 5.0, 7.5, 9.0};
  struct Case {
    double p;
    std::array<double, 7> Ref;
    double FQ;
  };
  const Case Cases[] = {
      {0.5,
       {0.69978413440360476, 0.90669880168617145, 1.3897628878270154, 2.5807971669783649,
        3.0427084232962729, 1.760904059020052, 1.1850956012806246},
       0.95097500881636277},
      {0.8,
       {0.70242176473892448, 0.9087916159594861, 1.3785102464955798, 2.5587094053614616,
        3.1697264403810403, 1.4677089215527686, 1.1886460904731084},
       0.97331752707975827},
  };
  // The same data far from 0 give the same spline, moved: the factor does not see the offset.
  for (const double Off : {0.0, 1e6}) {
    for (const Case& C : Cases) {
      SCOPED_TRACE("p " + nmx_test::Digits17(C.p) + " offset " + nmx_test::Digits17(Off));
      TCurveFit F;
      for (std::size_t i = 0; i < X.size(); ++i) F.EnterStatValue(X[i] + Off, Y[i] + 10 * Off);
      F.SetSplineSmoothingFactor(C.p);
      for (std::size_t k = 0; k < Q.size(); ++k) {
        double FQ = 0;
        bool Valid = false;
        NMX_EXPECT_REL_FLOOR(F.SmoothedSpline(Q[k] + Off, FQ, Valid) - 10 * Off, C.Ref[k],
                             Off == 0 ? 1e-12 : 1e-8, 1.0);
        EXPECT_TRUE(Valid);
        NMX_EXPECT_REL(FQ, C.FQ, Off == 0 ? 1e-12 : 1e-6);
      }
    }
  }
  // p = 1 is the natural interpolating spline (of the merged points), and p = 0 the
  // least-squares line with its coefficient of determination.
  TCurveFit F;
  Enter(F, X, Y);
  double k = 0, d = 0, LinFQ = 0;
  F.CalcLinFit(k, d, LinFQ);
  double FQ = 0;
  bool Valid = false;
  F.SetSplineSmoothingFactor(1.0);
  for (double t = 1; t <= 9; t += 0.25) {
    SCOPED_TRACE(t);
    NMX_EXPECT_REL(F.SmoothedSpline(t, FQ, Valid), F.CubicSpline(t), 1e-13);
  }
  F.SetSplineSmoothingFactor(0.0);
  for (double t = -2; t <= 12; t += 0.5) {  // beyond the data too
    SCOPED_TRACE(t);
    NMX_EXPECT_REL(F.SmoothedSpline(t, FQ, Valid), k * t + d, 1e-13);
  }
  NMX_EXPECT_REL(FQ, LinFQ, 1e-13);
  // Beyond the data the smoothed spline goes on straight: equal steps, equal changes.
  F.SetSplineSmoothingFactor(0.5);
  for (const double t : {-1.0, 10.0}) {
    const double s0 = F.SmoothedSpline(t, FQ, Valid), s1 = F.SmoothedSpline(t + 1, FQ, Valid);
    const double s2 = F.SmoothedSpline(t + 2, FQ, Valid);
    NMX_EXPECT_REL(s2 - s1, s1 - s0, 1e-12);
  }
}

TEST(SmoothedSpline, FactorAndTooFewPoints) {
  TCurveFit F;
  EXPECT_EQ(F.SplineSmoothingFactor(), 0.5);
  const std::pair<double, double> Settings[] = {{1.5, 1.0}, {-2.0, 0.0}, {kNaN, 0.0}, {0.3, 0.3}};
  for (const auto& [In, Out] : Settings) {
    F.SetSplineSmoothingFactor(In);
    EXPECT_EQ(F.SplineSmoothingFactor(), Out);
  }
  struct Case {
    std::string Name;
    std::vector<double> X, Y;
    bool Valid;
  };
  const Case Cases[] = {
      {"none", {}, {}, false},
      {"one", {1}, {2}, false},
      {"one abscissa", {1, 1, 1}, {2, 3, 4}, false},
      {"one finite", {1, kNaN}, {2, 3}, false},
      {"two", {1, 3}, {2, 6}, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TCurveFit G;
    Enter(G, C.X, C.Y);
    double FQ = -1;
    bool Valid = !C.Valid;
    const double s = G.SmoothedSpline(2.0, FQ, Valid);
    EXPECT_EQ(Valid, C.Valid);
    EXPECT_EQ(s, C.Valid ? 4.0 : 0.0);
    EXPECT_EQ(FQ, C.Valid ? 1.0 : 0.0);
    if (C.Valid) {
      EXPECT_TRUE(std::isnan(G.SmoothedSpline(kNaN, FQ, Valid)));
    }
  }
}

}  // namespace
