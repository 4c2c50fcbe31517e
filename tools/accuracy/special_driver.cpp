// Evaluates nmx's special functions for special_accuracy.py: reads lines "Name arg1 [arg2 ...]"
// from stdin and writes each result on a line of its own with 17 significant digits.
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "nmx/statis.h"

namespace {

// Matches the name exactly and case-sensitively; A must point to at least four doubles, and
// integer parameters are truncated toward zero by the casts.
double Evaluate(const std::string& Name, const double* A) {
  using namespace NMX_statis;
  if (Name == "LnGamma") return LnGamma(A[0]);
  if (Name == "IncompleteGamma") return IncompleteGamma(A[0], A[1]);
  if (Name == "IncompleteBeta") return IncompleteBeta(A[0], A[1], A[2]);
  if (Name == "LnBeta") return LnBeta(A[0], A[1]);
  if (Name == "Erf") return Erf(A[0]);
  if (Name == "ErfApprox") return ErfApprox(A[0]);
  if (Name == "LnBinomCoeff") return LnBinomCoeff(static_cast<int>(A[0]), static_cast<int>(A[1]));
  if (Name == "FisherTransform") return FisherTransform(A[0]);
  if (Name == "FisherTransformInv") return FisherTransformInv(A[0]);
  if (Name == "nDistriDensity") return nDistriDensity(A[0]);
  if (Name == "nDistriIntegral") return nDistriIntegral(A[0]);
  if (Name == "nDistriQuantile") return nDistriQuantile(A[0]);
  if (Name == "WeibullDensity") return WeibullDensity(A[0], A[1], A[2]);
  if (Name == "HyperGeoDistriDensity") {
    return HyperGeoDistriDensity(A[0], static_cast<int>(A[1]), static_cast<int>(A[2]),
                                 static_cast<int>(A[3]));
  }
  if (Name == "KSPValue") return KSPValue(static_cast<int>(A[0]), A[1]);
  // An unknown name only writes a message to stderr; the caller still prints 0 for that line and
  // goes on with the next.
  std::fprintf(stderr, "unknown function %s\n", Name.c_str());
  return 0.0;
}

}  // namespace

int main() {
  std::string Line;
  while (std::getline(std::cin, Line)) {
    std::istringstream In(Line);
    std::string Name;
    // Zero-filled so that arguments a call does not supply read as 0.
    double A[4] = {0.0, 0.0, 0.0, 0.0};
    In >> Name;
    // After the first word that fails to parse as a number, the stream stays failed, so that slot
    // and every later one hold 0; words past the fourth are ignored.
    for (double& V : A) In >> V;
    std::printf("%.17g\n", Evaluate(Name, A));
  }
  return 0;
}
