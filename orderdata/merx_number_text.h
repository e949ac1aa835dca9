#pragma once
// Numbers as the invoicing program writes them. All rounding here works on the
// exact binary value of the double and is done by hand, never by printf, whose
// rounding rules differ: NumberText rounds half up at 15 significant digits,
// FixedNumberText half away from zero at its last decimal, RoundTo ties to even.
#include <string>
#include <string_view>

namespace bex::merx {

// Shortest text with at most 15 significant digits; plain for magnitudes from
// 0.000001 to below 10^12, else d.dddE+xxx. NumberText(12.5) is "12.5".
std::string NumberText(double x);

// Exactly `decimals` decimals, blanks on the left up to `width`. A result that
// rounds to zero carries no minus sign.
std::string FixedNumberText(double x, int width, int decimals);

// x rounded to n decimals, ties to even on x * 10^n. n is clamped to 0..4,
// the only factors the invoicing program's 16-bit arithmetic can form.
double RoundTo(double x, int n);

// The number at the start of a text (blanks, sign, digits, point, decimals);
// reading stops at the first character that does not fit; none gives 0.
double valueOfText(std::string_view text);

struct AmountSettings {
  int priceDecimals = 2;
  int sumDecimals = 2;
  double swissRounding = 0;  // above 0: round to 5 in the last decimal place
};

// A typed amount: "," as decimal point, one product "a*b", then rounded to the
// price decimals (with Swiss rounding when set) unless keepUnrounded is -1.
// The result is padded on the left to the input's length.
std::string EvalAmountText(std::string_view s, int keepUnrounded, const AmountSettings& settings);

// German display form: "1.234,50" with the sum decimals; blanks stay as they are.
std::string FormatAmountText(std::string_view s, const AmountSettings& settings);

// Blanks (character 32) removed at the end / at both ends.
std::string TrimRight(std::string_view s);
std::string trimBlanks(std::string_view s);

}  // namespace bex::merx
