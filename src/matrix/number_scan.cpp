// The number scanners of the matrix XML reader. The decimal scanner is a small state machine
// over the characters; it only finds where the number lies, and std::from_chars converts it,
// so neither the locale nor a long mantissa can change the value read.
#include "matrix/number_scan.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

#include "nmx/base/constants.h"

namespace NMX_matrix::detail {
namespace {

using Size = std::size_t;

// Exponent digits are taken into the number only while their value stays within this.
constexpr std::int64_t kExponentCap = 4200;

bool IsBlank(char C) noexcept {
  return C == ' ' || C == '\t' || C == '\r' || C == '\n';
}

bool IsDigit(char C) noexcept {
  return C >= '0' && C <= '9';
}

// The 0-based start of a 1-based position (below 1 counts as 1).
Size StartOf(int Pos) noexcept {
  return Pos > 1 ? static_cast<Size>(Pos) - 1 : 0;
}

// The 1-based position of a 0-based index, for texts that positions of int can address.
int PosOf(Size P) noexcept {
  return static_cast<int>(std::min<Size>(P, INT_MAX - 1)) + 1;
}

// Where the parts of a decimal number lie in the text (0-based, ends exclusive).
struct TNumberParts {
  Size Start = 0;  // the sign or first digit or separator
  bool Negative = false;
  bool PlusSign = false;
  Size IntBegin = 0, IntEnd = 0;
  char Separator = 0;  // as written: '.', ',' or none
  Size FracBegin = 0, FracEnd = 0;
  Size ExpAt = 0;  // the 'E' (when HasExponent)
  bool HasExponent = false;
  bool ExpNegative = false;
  bool ExpCut = false;        // exponent digits were passed over by the cap
  std::int64_t Exponent = 0;  // the value of the exponent digits taken, sign applied
  Size End = 0;               // the first character not taken
};

enum class TScan { Number, Error };

// The state machine: finds the number at P (0-based). Error: no number starts there, P is
// then on the character that spoils it.
TScan FindNumber(std::string_view Text, bool AllowExponent, int DecPointMode, Size P,
                 TNumberParts& N) {
  const bool PointSeparates = DecPointMode != kDecComma;
  const bool CommaSeparates = DecPointMode == kDecComma || DecPointMode == kDecEither;
  enum TClass { Sep, Digit, Exp, Blank, Sign, Other };
  const auto ClassAt = [&](Size K) {
    if (K >= Text.size()) return Other;
    const char C = Text[K];
    if (IsDigit(C)) return Digit;
    if ((C == '.' && PointSeparates) || (C == ',' && CommaSeparates)) return Sep;
    if (C == 'E' || C == 'e') return Exp;
    if (IsBlank(C)) return Blank;
    if (C == '+' || C == '-') return Sign;
    return Other;
  };
  std::int64_t ExpRead = 0;  // all exponent digits read, saturated
  int State = 1;
  for (;; ++P) {
    const TClass C = ClassAt(P);
    switch (State) {
      case 1:  // start
        if (C == Blank) continue;
        N.Start = P;
        if (C == Sign) {
          N.Negative = Text[P] == '-';
          N.PlusSign = !N.Negative;
          State = 2;
          continue;
        }
        [[fallthrough]];
      case 2:  // after the sign
        if (C == Digit) {
          N.IntBegin = N.IntEnd = P;
          State = 3;
        } else if (C == Sep) {
          N.IntBegin = N.IntEnd = P;
          N.Separator = Text[P];
          N.FracBegin = N.FracEnd = P + 1;
          State = 4;
          continue;
        } else {
          N.End = P;
          return TScan::Error;
        }
        [[fallthrough]];
      case 3:  // integer digits
        if (C == Digit) {
          N.IntEnd = P + 1;
          continue;
        }
        if (C == Sep) {
          N.Separator = Text[P];
          N.FracBegin = N.FracEnd = P + 1;
          State = 4;
          continue;
        }
        break;
      case 4:  // after the separator
      case 5:  // fraction digits
        if (C == Digit) {
          N.FracEnd = P + 1;
          State = 5;
          continue;
        }
        if (C == Sep) {
          N.End = P;
          return TScan::Error;
        }
        break;
      case 6:  // after 'E'
      case 7:  // after the exponent's sign
        if (C == Digit) {
          State = 8;
          break;
        }
        if (C == Sign && State == 6) {
          N.ExpNegative = Text[P] == '-';
          State = 7;
          continue;
        }
        // An 'E' without exponent digits belongs to no number: what came before it is one.
        N.HasExponent = false;
        N.End = N.ExpAt;
        return TScan::Number;
      default:  // 8: exponent digits
        break;
    }
    if (State == 8) {
      if (C != Digit) {
        N.End = P;
        return TScan::Number;
      }
      ExpRead = std::min<std::int64_t>(ExpRead * 10 + (Text[P] - '0'), kExponentCap + 1);
      if (ExpRead <= kExponentCap) {
        N.Exponent = N.ExpNegative ? -ExpRead : ExpRead;
      } else {
        N.ExpCut = true;
      }
      continue;
    }
    // States 3 to 5 on anything but a digit or separator.
    if (C == Exp && AllowExponent) {
      N.HasExponent = true;
      N.ExpAt = P;
      State = 6;
      continue;
    }
    N.End = P;
    return TScan::Number;
  }
}

// The magnitude of the number in decimal orders: > 0 when it lies beyond 10, so that a value
// outside the range of double is told large from small.
std::int64_t DecimalOrder(std::string_view Text, const TNumberParts& N) {
  Size K = N.IntBegin;
  while (K < N.IntEnd && Text[K] == '0') ++K;
  std::int64_t Order = 0;
  if (K < N.IntEnd) {
    Order = static_cast<std::int64_t>(N.IntEnd - K) - 1;
  } else {
    Size F = N.FracBegin;
    while (F < N.FracEnd && Text[F] == '0') ++F;
    Order = -static_cast<std::int64_t>(F - N.FracBegin) - 1;
  }
  return Order + (N.HasExponent ? N.Exponent : 0);
}

double ConvertNumber(std::string_view Text, const TNumberParts& N) {
  const bool HasInt = N.IntEnd > N.IntBegin;
  const bool HasFrac = N.FracEnd > N.FracBegin;
  std::string Own;
  std::string_view Number;
  if (!N.PlusSign && N.Separator != ',' && HasInt && (N.Separator == 0 || HasFrac) && !N.ExpCut) {
    // The text as written is what from_chars reads: no copy.
    Number = Text.substr(N.Start, N.End - N.Start);
  } else {
    if (N.Negative) Own += '-';
    if (HasInt) {
      Own.append(Text.substr(N.IntBegin, N.IntEnd - N.IntBegin));
    } else {
      Own += '0';
    }
    Own += '.';
    if (HasFrac) {
      Own.append(Text.substr(N.FracBegin, N.FracEnd - N.FracBegin));
    } else {
      Own += '0';  // a trailing separator reads as ".0"
    }
    if (N.HasExponent) {
      Own += 'e';
      Own += std::to_string(N.Exponent);
    }
    Number = Own;
  }
  double X = 0.0;
  const auto Res = std::from_chars(Number.data(), Number.data() + Number.size(), X);
  if (Res.ec == std::errc::result_out_of_range) {
    const double Magnitude = DecimalOrder(Text, N) > 0 ? NMX_univconst::uc_MaxDouble : 0.0;
    X = N.Negative ? -Magnitude : Magnitude;
  }
  return std::clamp(X, -NMX_univconst::uc_MaxDouble, NMX_univconst::uc_MaxDouble);
}

// ScanFloat on a 0-based position; Ok tells whether a number was found.
double ScanFloatAt(std::string_view Text, bool AllowExponent, int DecPointMode, Size& P, bool& Ok) {
  TNumberParts N;
  Ok = FindNumber(Text, AllowExponent, DecPointMode, P, N) == TScan::Number;
  P = N.End;
  return Ok ? ConvertNumber(Text, N) : 0.0;
}

bool OnlyBlanks(std::string_view Text, Size From) noexcept {
  for (Size K = From; K < Text.size(); ++K) {
    if (!IsBlank(Text[K])) return false;
  }
  return true;
}

bool SameUpper(std::string_view Text, std::string_view Upper) noexcept {
  if (Text.size() != Upper.size()) return false;
  for (Size K = 0; K < Text.size(); ++K) {
    char C = Text[K];
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 32);
    if (C != Upper[K]) return false;
  }
  return true;
}

// 1 for NaN, 2 for INF, 3 for -INF when Text is one of their words (case ignored, white
// space around), else 0.
int SpecialValue(std::string_view Text) noexcept {
  Size First = 0, Last = Text.size();
  while (First < Last && IsBlank(Text[First])) ++First;
  while (Last > First && IsBlank(Text[Last - 1])) --Last;
  const std::string_view Word = Text.substr(First, Last - First);
  if (Word.size() < 3 || Word.size() > 4) return 0;
  if (SameUpper(Word, "NAN")) return 1;
  if (SameUpper(Word, "INF")) return 2;
  if (SameUpper(Word, "-INF")) return 3;
  return 0;
}

}  // namespace

int ScanInteger(std::string_view Text, int& Pos) {
  if (Text.empty()) return 0;
  const Size N = Text.size();
  Size P = StartOf(Pos);
  while (P + 1 < N && IsBlank(Text[P])) ++P;
  bool Negative = false;
  if (P < N && (Text[P] == '-' || Text[P] == '+')) {
    Negative = Text[P] == '-';
    ++P;
  }
  // Saturated one past INT_MAX, so that INT_MIN is still reached exactly.
  constexpr std::int64_t kLimit = std::int64_t{INT_MAX} + 1;
  std::int64_t Value = 0;
  for (; P < N && IsDigit(Text[P]); ++P) {
    Value = std::min<std::int64_t>(Value * 10 + (Text[P] - '0'), kLimit);
  }
  if (P <= N) Pos = PosOf(P);
  return static_cast<int>(Negative ? -Value : std::min<std::int64_t>(Value, INT_MAX));
}

double ScanFloat(std::string_view Text, bool AllowExponent, int DecPointMode, int& Pos) {
  Size P = StartOf(Pos);
  bool Ok = false;
  const double X = ScanFloatAt(Text, AllowExponent, DecPointMode, P, Ok);
  Pos = PosOf(P);
  return X;
}

double CellDouble(std::string_view Text, bool& Whole) {
  switch (SpecialValue(Text)) {
    case 1:
      Whole = true;
      return std::numeric_limits<double>::quiet_NaN();
    case 2:
      Whole = true;
      return std::numeric_limits<double>::infinity();
    case 3:
      Whole = true;
      return -std::numeric_limits<double>::infinity();
    default:
      break;
  }
  Size P = 0;
  bool Ok = false;
  const double X = ScanFloatAt(Text, true, kDecPoint, P, Ok);
  Whole = Ok && OnlyBlanks(Text, P);
  return X;
}

bool IsWholeCellDouble(std::string_view Text) {
  if (SpecialValue(Text) != 0) return true;
  TNumberParts N;
  return FindNumber(Text, true, kDecPoint, 0, N) == TScan::Number && OnlyBlanks(Text, N.End);
}

int CellInteger(std::string_view Text, bool& Whole) {
  int Pos = 1;
  const int X = ScanInteger(Text, Pos);
  const Size P = StartOf(Pos);
  Whole = P > 0 && P <= Text.size() && IsDigit(Text[P - 1]) && OnlyBlanks(Text, P);
  return X;
}

}  // namespace NMX_matrix::detail
