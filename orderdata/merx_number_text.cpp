/*
 * Converts doubles to decimal text and back, expanding the exact binary value into a long digit
 * string and rounding on those digits. The two number writers share that expansion and the carry
 * helper. The amount functions chain the pieces: text is read into a double, rounded with ties to
 * even, written with fixed decimals and trimmed. Swiss rounding or German grouping follows, then
 * padding to the input's length. No state is kept between calls.
 */
#include "orderdata/merx_number_text.h"

#include <charconv>
#include <cmath>
#include <string>

namespace bex::merx {
namespace {

// Every significant digit of the exact binary value: a double needs at most 767.
struct ExactDigits {
  std::string digits;  // d1 d2 ... with value = d1.d2d3... * 10^exponent
  int exponent = 0;
};

// The argument must be finite, because "inf" and "nan" have no exponent to find. A precision of
// 767 gives 768 digits, trailing zeros included, so NumberText may index the sixteenth digit
// unchecked. The longest text, with an exponent like e-324, takes 774 characters and fits the
// buffer.
ExactDigits exactDigits(double magnitude) {
  char buf[800];
  const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 767);
  std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
  const auto e = text.find('e');
  ExactDigits out;
  out.digits.reserve(768);
  for (char c : text.substr(0, e))
    if (c != '.') out.digits += c;
  // from_chars accepts a minus sign but no plus, so "e+02" is entered after the plus.
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), out.exponent);
  return out;
}

// Adds one to a string of decimal digits; true when it grew by a digit.
bool incrementDigits(std::string& digits) {
  // "199" becomes "200" in place; "99" turns into "00" and then gains a leading 1.
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
  return true;
}

std::string threeDigits(int n) {
  std::string s = std::to_string(n);
  while (s.size() < 3) s.insert(s.begin(), '0');
  return s;
}

}  // namespace

std::string NumberText(double x) {
  if (std::isnan(x)) return "NAN";
  if (std::isinf(x)) return x < 0 ? "-INF" : "INF";
  // -0.0 compares equal to 0, so it leaves here without a minus sign.
  if (x == 0) return "0";
  ExactDigits d = exactDigits(std::fabs(x));
  std::string sig = d.digits.substr(0, 15);
  int exponent = d.exponent;
  // One digit settles half-up rounding, because in the exact expansion it is 5 or more just when
  // the rest is at least a half. Fifteen nines carry into a 1 with fifteen zeros; dropping one
  // zero and raising the exponent keeps fifteen digits.
  if (d.digits[15] >= '5' && incrementDigits(sig)) {
    sig.pop_back();
    ++exponent;
  }
  while (sig.size() > 1 && sig.back() == '0') sig.pop_back();

  std::string out = x < 0 ? "-" : "";
  // Tested after the carry, so 999999999999.9999 already has exponent 12 and takes the exponent
  // form.
  if (exponent >= -6 && exponent < 12) {
    if (exponent >= 0) {
      while (static_cast<int>(sig.size()) < exponent + 1) sig += '0';
      out += sig.substr(0, exponent + 1);
      if (static_cast<int>(sig.size()) > exponent + 1) out.append(".").append(sig, exponent + 1);
    } else {
      // 0.05 has digits "5" and exponent -2, which puts one zero after the point.
      out.append("0.").append(static_cast<std::size_t>(-exponent - 1), '0').append(sig);
    }
    return out;
  }
  out.append(1, sig[0]).append(".").append(sig.size() > 1 ? std::string_view(sig).substr(1) : "0");
  out += exponent < 0 ? "E-" : "E+";
  out += threeDigits(std::abs(exponent));
  return out;
}

std::string FixedNumberText(double x, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  std::string units;  // |x| * 10^decimals, rounded, as digits
  // NaN and infinities print as zero and must not reach exactDigits.
  if (!std::isfinite(x)) {
    units.assign(1, '0');
  } else if (x == 0) {
    units.assign(1, '0');
  } else {
    const ExactDigits d = exactDigits(std::fabs(x));
    // The number of leading digits that survive: 1234.5 without decimals has exponent 3 and keeps
    // 4, then the dropped 5 lifts 1234 to 1235.
    const int kept = d.exponent + decimals + 1;
    // Below zero, the value is under a tenth of the last place. At exactly zero the first digit
    // itself decides: 0.007 with 2 decimals starts from "0" and rounds up to 0.01.
    if (kept < 0) {
      units.assign(1, '0');
    } else {
      units = d.digits.substr(0, static_cast<std::size_t>(kept));
      if (units.empty()) units.assign(1, '0');
      if (static_cast<std::size_t>(kept) < d.digits.size() && d.digits[kept] >= '5') incrementDigits(units);
    }
  }
  while (static_cast<int>(units.size()) < decimals + 1) units.insert(units.begin(), '0');
  std::string text = units.substr(0, units.size() - decimals);
  if (decimals > 0) text.append(".").append(units, units.size() - decimals);
  const bool zero = units.find_first_not_of('0') == std::string::npos;
  if (x < 0 && !zero) text.insert(text.begin(), '-');
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

double RoundTo(double x, int n) {
  static constexpr double kFactors[] = {1, 10, 100, 1000, 10000};
  n = n < 0 ? 0 : n > 4 ? 4 : n;
  const double f = kFactors[n];
  const double product = x * f;
  return std::nearbyint(product) / f;  // the default rounding mode: ties to even
}

double valueOfText(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  const auto isDigit = [&](std::size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
  const std::size_t start = i;
  while (isDigit(i)) ++i;
  bool anyDigit = i > start;
  std::size_t end = i;
  if (i < text.size() && text[i] == '.') {
    std::size_t j = i + 1;
    while (isDigit(j)) ++j;
    // A point counts only with a digit behind it: "3." reads as 3, ".5" as 0.5.
    if (j > i + 1) {
      anyDigit = true;
      end = j;
    }
  }
  if (!anyDigit) return 0;
  std::string number(text.substr(start, end - start));
  if (number.front() == '.') number.insert(number.begin(), '0');
  double value = 0;
  std::from_chars(number.data(), number.data() + number.size(), value);
  return negative ? -value : value;
}

std::string TrimRight(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return std::string(s.substr(0, n));
}

std::string trimBlanks(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size() && s[b] == ' ') ++b;
  return TrimRight(s.substr(b));
}

std::string EvalAmountText(std::string_view input, int keepUnrounded, const AmountSettings& settings) {
  const std::size_t width = input.size();
  std::string s(input);
  for (char& c : s)
    if (c == ',') c = '.';
  if (const auto p = s.find('*'); p != std::string::npos)
    s = NumberText(valueOfText(std::string_view(s).substr(0, p)) * valueOfText(std::string_view(s).substr(p + 1)));
  if (keepUnrounded == 0) {
    const int decimals = settings.priceDecimals;
    s = trimBlanks(FixedNumberText(RoundTo(valueOfText(s), decimals), 20, decimals));
    if (settings.swissRounding > 0 && !s.empty()) {
      // The digit comes from the already rounded text: 12.38 ends in 8 and is rounded at one
      // decimal less to 12.40, while 12.33 has its last character replaced and gives 12.35.
      const char last = s.back();
      if (last == '8' || last == '9' || last == '0' || last == '1' || last == '2') {
        // With no decimals the "last place" is the units digit: round to tens
        // instead of forming the factor 10^-1, which the 16-bit arithmetic cannot.
        const double rounded = decimals >= 1 ? RoundTo(valueOfText(s), decimals - 1)
                                             : RoundTo(valueOfText(s) / 10, 0) * 10;
        s = trimBlanks(FixedNumberText(rounded, 20, decimals));
      } else {
        s.back() = '5';
      }
    }
  }
  if (s.size() < width) s.insert(0, width - s.size(), ' ');
  return s;
}

std::string FormatAmountText(std::string_view s, const AmountSettings& settings) {
  if (trimBlanks(s).empty()) return std::string(s);
  const std::size_t width = s.size();
  const int decimals = settings.sumDecimals;
  const std::string t = trimBlanks(FixedNumberText(RoundTo(valueOfText(s), decimals), 20, decimals));
  const auto point = t.find('.');
  std::string integer = t.substr(0, point);
  const std::string fraction = point == std::string::npos ? "" : t.substr(point + 1);
  std::string sign;
  if (!integer.empty() && integer.front() == '-') {
    sign.assign(1, '-');
    integer.erase(integer.begin());
  }
  // Works from the right, so an insertion shifts only digits already grouped: 1234567 becomes
  // 1234.567, then 1.234.567.
  for (std::size_t pos = integer.size(); pos > 3; pos -= 3) integer.insert(pos - 3, 1, '.');
  std::string out = sign;
  out.append(integer);
  if (!fraction.empty()) out.append(",").append(fraction);
  if (out.size() < width) out.insert(0, width - out.size(), ' ');
  return out;
}

}  // namespace bex::merx
