// The number scanners of the matrix XML reader: an integer and a decimal number read from a
// position of a text, as the cell tags hold them, never depending on the locale.
#pragma once

#include <string_view>

#include "nmx/config.h"

namespace NMX_matrix::detail {

/// The decimal separators ScanFloat accepts: '.', ',' or either.
inline constexpr int kDecPoint = 1;
inline constexpr int kDecComma = 2;
inline constexpr int kDecEither = 3;

/// The integer at the 1-based position Pos of Text. White space (blank, TAB, CR, LF) is
/// skipped, but never past the last character; an optional '-' or '+' follows, then decimal
/// digits up to the first character that is no digit, where Pos is left (or just past the
/// end). No digits give 0; an empty text gives 0 and leaves Pos alone. The value saturates
/// at the int range instead of overflowing. Pos below 1 counts as 1.
NMX_API int ScanInteger(std::string_view Text, int& Pos);

/// The decimal number at the 1-based position Pos of Text: leading white space, an optional
/// sign, digits with at most one separator (DecPointMode: kDecPoint '.', kDecComma ',',
/// kDecEither both), and with AllowExponent an 'E' or 'e', an optional sign and exponent
/// digits. Pos is left on the first character not taken. Text that starts no number ("E5",
/// "+-1", a blank after the sign) gives 0 with Pos on the character that spoils it. An 'E'
/// without exponent digits ("1.5E", "2E+") belongs to no number: the mantissa is the value and
/// Pos stays on the 'E'. Exponent digits are taken while their value stays within 4200 (the
/// rest are passed over); magnitudes beyond the range of double give ±the largest double,
/// those below the least subnormal a zero of their sign.
NMX_API double ScanFloat(std::string_view Text, bool AllowExponent, int DecPointMode, int& Pos);

/// The value of a cell text of a matrix of doubles: "NAN", "INF" and "-INF" (any case, white
/// space around) give NaN and the infinities, anything else ScanFloat from position 1 with the
/// exponent and '.'. Whole tells whether the text is nothing but that number and white space.
NMX_API double CellDouble(std::string_view Text, bool& Whole);

/// Whether CellDouble would find Text whole, without converting the number.
NMX_API bool IsWholeCellDouble(std::string_view Text);

/// The same for a matrix of integers: ScanInteger from position 1; Whole as for CellDouble
/// (at least one digit).
NMX_API int CellInteger(std::string_view Text, bool& Whole);

}  // namespace NMX_matrix::detail
