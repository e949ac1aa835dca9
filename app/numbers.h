#pragma once
// Number helpers: reading numbers typed with either decimal separator, rounding
// amounts to cents, formatting numbers. No C locale function is used, so a German
// locale never turns the decimal point into a comma. They never throw.
#include <cstdint>
#include <string>
#include <string_view>

namespace bex::app {

// s (cut to 200 characters, leading blanks skipped) as a decimal integer with an
// optional sign; failing that, the same after "," became "." and then after "."
// became ","; 0 when all three fail (empty text, letters, "12.0", out of range).
std::int32_t StrToIntLoose(std::string_view s);
// The same three attempts for a number with "." as decimal point and an optional
// exponent, so "12,5" reads as 12.5 and "1.234,56" as 0.
double StrToRealLoose(std::string_view s);
// x in fixed-point notation with decimals decimals (0..18) and "." as decimal
// point, without leading blanks. x is first taken to 15 significant digits and
// then rounded half away from zero, so 2.5 * 1.19 gives "2.98" although its
// binary value lies just below. Never "-0.00"; the empty text for NaN or infinity.
std::string FormatReal(double x, int decimals);
// Round(x * f) / f with f = 10^n for n = 0..10 and 10^10 for larger n (n below
// 0 counts as 0); an exact tie goes to the even neighbour, so 0.125 gives 0.12
// and 0.375 gives 0.38 for n = 2. Amounts of any size round.
double RoundReal(double x, int n);
// x to cents the way amounts are shown: FormatReal(x, 2) read back, so a tie goes
// away from zero (0.125 gives 0.13, where RoundReal gives 0.12).
double RoundToCents(double x);
// Trunc(pixelsPerInch * pixels / 96): a size designed at 96 pixels per inch on a
// screen of pixelsPerInch; the result is kept within the 16-bit range.
std::int16_t ScaleToScreen(std::int16_t pixels, int pixelsPerInch);

}  // namespace bex::app
