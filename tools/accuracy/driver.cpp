// Reads one call a line from standard input ("<function> <arguments...>", numbers in any form
// strtod reads, hexadecimal floats included) and prints each result with 17 significant digits
// (two results for binom_quantile: k and the probability reached). Driven by accuracy.py.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "nmx/statis/distributions.h"
#include "statis/gamma_beta.h"
#include "statis/tails.h"

namespace {

// Counts and degrees of freedom arrive as doubles; the cast truncates toward zero, so "2.9"
// becomes 2 and "-2.9" becomes -2.
int AsInt(double v) {
  return static_cast<int>(v);
}

}  // namespace

int main() {
  using namespace NMX_statis;
  std::string Line;
  // Reads until end of input and prints one output line per input line, so results line up with
  // the calls that produced them.
  while (std::getline(std::cin, Line)) {
    std::istringstream In(Line);
    std::string Name, Word;
    In >> Name;
    // Each word goes through strtod with no end pointer checked, so a word it cannot parse adds 0
    // rather than ending the line.
    std::vector<double> A;
    while (In >> Word) A.push_back(std::strtod(Word.c_str(), nullptr));
    // Pads missing arguments with 0 and drops any beyond the third, so A[0] to A[2] are always in
    // bounds; "t_cdf 1.5" becomes {1.5, 0, 0}, giving 0 degrees of freedom.
    A.resize(3, 0.0);
    double R = 0;
    if (Name == "log_gamma") {
      R = detail::LogGamma(A[0]);
    } else if (Name == "normal_upper") {
      R = detail::NormalUpper(A[0]);
    } else if (Name == "normal_upper_inv") {
      R = detail::NormalUpperInv(A[0]);
    } else if (Name == "chi2_cdf") {
      R = chi2DistriIntegral(A[0], AsInt(A[1]));
    } else if (Name == "chi2_upper") {
      R = detail::Chi2Upper(A[0], AsInt(A[1]));
    } else if (Name == "chi2_pdf") {
      R = Chi2DistriDensity(A[0], AsInt(A[1]));
    } else if (Name == "chi2_quantile") {
      R = chi2DistriQuantile(A[0], AsInt(A[1]));
    } else if (Name == "t_cdf") {
      R = tDistriIntegral(A[0], AsInt(A[1]));
    } else if (Name == "t_upper") {
      R = detail::TUpper(A[0], AsInt(A[1]));
    } else if (Name == "t_pdf") {
      R = tDistriDensity(A[0], AsInt(A[1]));
    } else if (Name == "t_quantile") {
      R = tDistriQuantile(A[0], AsInt(A[1]));
    } else if (Name == "f_cdf") {
      R = FDistriIntegral(A[0], AsInt(A[1]), AsInt(A[2]));
    } else if (Name == "f_upper") {
      R = detail::FUpper(A[0], AsInt(A[1]), AsInt(A[2]));
    } else if (Name == "f_pdf") {
      R = FDistriDensity(A[0], AsInt(A[1]), AsInt(A[2]));
    } else if (Name == "f_quantile") {
      R = FDistriQuantile(A[0], AsInt(A[1]), AsInt(A[2]));
    } else if (Name == "binom_pdf") {
      R = BinomDistriDensity(AsInt(A[0]), A[1], AsInt(A[2]));
    } else if (Name == "binom_cdf") {
      R = BinomDistriIntegral(AsInt(A[0]), A[1], AsInt(A[2]));
    } else if (Name == "binom_quantile") {
      // Receives the probability reached at the returned k.
      double Achieved = 0;
      // Unlike the other binomial calls, the third argument is passed as a double, not truncated.
      R = BinomDistriQuantile(AsInt(A[0]), A[1], A[2], Achieved);
      // The trailing space keeps both values on one line: the probability reached comes first,
      // then the shared printf below adds k and the newline.
      std::printf("%.17g ", Achieved);
    } else if (Name == "u_pmf") {
      R = UDistriDensity(AsInt(A[0]), AsInt(A[1]), AsInt(A[2]));
    } else if (Name == "u_cdf") {
      R = UDistriIntegral(AsInt(A[0]), AsInt(A[1]), AsInt(A[2]));
    } else if (Name == "u_quantile") {
      R = UDistriQuantile(AsInt(A[0]), AsInt(A[1]), A[2]);
    } else if (Name == "shapiro_wilk") {
      R = ShapiroWilkIntegral(A[0], AsInt(A[1]), AsInt(A[2]));
    } else {
      // An unknown name ends the whole run with status 1; lines already printed stay on stdout.
      std::fprintf(stderr, "unknown function %s\n", Name.c_str());
      return 1;
    }
    // 17 significant digits are enough to recover the exact double when the output is read back.
    std::printf("%.17g\n", R);
  }
  return 0;
}
