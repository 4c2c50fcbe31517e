// Fuzz target: the classifier evaluator with true values and scores from the input (two
// classes, now and then a third value, NaN, infinities, extremes, many ties) and a sequence of
// calls of every method. Nothing may hang, read out of bounds or break the invariants below.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "fuzz_support.h"
#include "nmx/matrix/matrix.h"
#include "nmx/statis/cfevaluator.h"

const char* const kFuzzTarget = "fuzz_cfevaluator";

namespace {

using nmx_fuzz::Check;
using NMX_statis::TCFEvaluator;

// The input's bytes and the values this target draws from them.
class TBytes : public nmx_fuzz::TByteReader {
 public:
  using TByteReader::TByteReader;
  // Mostly a few ordinary values (ties), now and then NaN, an infinity, an extreme, a value
  // near 1e17 whose neighbours are 16 apart, or any bit pattern.
  double Value() {
    switch (Byte() % 24) {
      case 0:
        return std::numeric_limits<double>::quiet_NaN();
      case 1:
        return std::numeric_limits<double>::infinity();
      case 2:
        return -std::numeric_limits<double>::infinity();
      case 3:
        return -std::numeric_limits<double>::max();
      case 4:
        return std::numeric_limits<double>::max();
      case 5:
        return 1e17 + 16.0 * Small(0, 3);
      case 6:
        return std::numeric_limits<double>::denorm_min() * Small(0, 3);
      case 7:
        return AnyDouble();
      default:
        return (Byte() % 8) / 4.0;
    }
  }
};

// A rate's code (-1 not sorted, -2 not dichotomous) or a value in [0, 1].
bool RateOrCode(double v) {
  return v == -1.0 || v == -2.0 || (v >= 0.0 && v <= 1.0);
}

// Every score is a number; the rates lie in [0, 1] unless they are a code.
void CheckScores(const TCFEvaluator& E) {
  const double Rates[] = {E.TpRate(), E.Precision(), E.NegPredVal(), E.ThreatScore(), E.F1Score(),
                          E.TnRate(), E.FnRate(),    E.FpRate(),     E.Accuracy()};
  for (const double v : Rates) Check(RateOrCode(v), "a rate out of [0, 1]");
  const double U = E.UncertCoeff();
  Check(U == -1.0 || U == -2.0 || (U >= -1e-12 && U <= 1.0 + 1e-12),
        "uncertainty coefficient out of range");
  const double I = E.Informedness(), M = E.MatthewsCorr();
  Check(!std::isnan(I) && I >= -3.0 && I <= 1.0, "informedness out of range");
  Check(!std::isnan(M) && M >= -3.0 && M <= 1.0 + 1e-12, "Matthews correlation out of range");
}

void Run(TBytes& B) {
  TCFEvaluator E;
  // A first filling: n elements, two class values, scores from the pool.
  const int N = B.Small(0, 255) < 250 ? B.Small(1, 40) : B.Small(41, 600);
  E.SetNData(N);
  const double ClassA = B.Value(), ClassB = B.Value();
  for (int i = 1; i <= N; ++i) {
    const int Pick = B.Small(0, 31);
    E.SetTrueData(i, Pick == 0 ? B.Value() : (Pick & 1) != 0 ? ClassA : ClassB);
    E.SetEstimData(i, B.Value());
  }
  NMX_nmxbase::TDouble2DArray ROC;
  int Best = 0;
  double AUC = 0, Mcc = 0, Acc = 0, Inf = 0, v1 = 0, v2 = 0;
  for (int Step = 0; Step < 24 && !B.Empty(); ++Step) {
    const int Ix = B.Small(-1, N + 1);
    switch (B.Byte() % 10) {
      case 0:
        E.SetTrueData(Ix, B.Byte() % 2 != 0 ? ClassA : B.Value());
        break;
      case 1:
        E.SetEstimData(Ix, B.Value());
        break;
      case 2:
        E.SetNData(B.Small(-2, N + 4));
        break;
      case 3: {
        NMX_matrix::TMatrix M(nullptr);
        M.Resize(2, B.Small(0, 12));
        for (int r = 1; r <= M.NrOfRows(); ++r) {
          M.SetVal(1, r, B.Byte() % 2 != 0 ? ClassA : ClassB);
          M.SetVal(2, r, B.Value());
        }
        const int Col = B.Small(0, 3);
        const int R =
            B.Byte() % 2 != 0 ? E.CopyTrueFromMatrix(Col, M) : E.CopyEstFromMatrix(Col, M);
        Check(R == 0 || R == -1 || R == -2, "copy: unknown code");
        break;
      }
      case 4: {
        const bool Dicho = E.GetActualDichoValues(v1, v2);
        Check(!Dicho || (v1 < v2), "dichotomous values not ascending");
        break;
      }
      case 5: {
        // Rewriting a score clears the sorted state, so the sort runs.
        E.SetEstimData(1, E.GetEstimData(1));
        const int R = E.SortEstimated();
        Check(R == 0 || R == -1, "sort: unknown code");
        bool NaNScore = false;
        for (int i = 1; i <= E.NData(); ++i) NaNScore = NaNScore || std::isnan(E.GetEstimData(i));
        for (int i = 2; R == 0 && !NaNScore && i <= E.NData(); ++i) {
          Check(E.GetEstimData(i - 1) >= E.GetEstimData(i), "scores not sorted descending");
        }
        break;
      }
      case 6: {
        const double Thresh = B.Value();
        const int R = E.CalcConfusionMatrix(Thresh);
        Check(R == 0 || R == -1 || R == -2, "confusion matrix: unknown code");
        std::int64_t tp = -1, fp = -1, tn = -1, fn = -1;
        double T = 0;
        if (R == 0 && E.GetConfMatValues(tp, fp, tn, fn, T) == 0) {
          Check(tp >= 0 && fp >= 0 && tn >= 0 && fn >= 0 && tp + fp + tn + fn == E.NData(),
                "counts do not add up to NData");
        }
        break;
      }
      default: {
        const int R = E.OptimizeThresholds(ROC, Best, AUC, Mcc, Acc, Inf);
        Check(R >= -3 && R <= 0, "optimize: unknown code");
        if (R == 0) {
          Check(ROC.size() == 3, "ROC rows");
          const std::size_t K = ROC[0].size();
          Check(K >= 2 && K <= static_cast<std::size_t>(E.NData()) + 1 && ROC[1].size() == K &&
                    ROC[2].size() == K,
                "ROC length");
          Check(Best >= 0 && static_cast<std::size_t>(Best) < K, "BestROC outside the points");
          Check(AUC >= 0.0 && AUC <= 1.0, "AUC outside [0, 1]");
          for (std::size_t k = 1; k < K; ++k) {
            Check(ROC[0][k - 1] <= ROC[0][k] && ROC[1][k - 1] <= ROC[1][k], "ROC not monotone");
          }
        }
        break;
      }
    }
    CheckScores(E);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TBytes B(Data, Size);
  Run(B);
  return 0;
}
