/*
 * Turns doubles into text and text into numbers. Formatting starts from significant(), which
 * yields 15 decimal digits and an exponent; toFixed() rounds on those digits instead of the binary
 * value, so 1.005 with two decimals gives 1.01. formatFixedNumber() and formatNumberPattern()
 * build on toFixed(), while formatPlainNumber() uses the digits directly. The caller passes the
 * decimal separator for output, whereas parsing accepts comma and point alike and reports bad
 * input as an empty optional.
 */
#include "platform/db/number_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/base/utf8.h"

namespace bex::db {
namespace {
// The value as 15 significant digits and the decimal exponent of the first one.
struct Digits {
  bool negative = false;
  std::string digits;  // 15 characters
  int exponent = 0;    // value = 0.d1d2... * 10^(exponent + 1)
};

// The value must be finite, as "inf" has no exponent to find; the callers sort that out first.
// -12.5 is written as "-1.25000000000000e+01" and gives negative, "125000000000000" and exponent
// 1.
Digits significant(double v) {
  Digits d;
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
  std::string s(buf, r.ptr);
  std::size_t i = 0;
  if (s[0] == '-') {
    d.negative = true;
    i = 1;
  }
  const auto e = s.find('e');
  for (std::size_t k = i; k < e; ++k)
    if (s[k] != '.') d.digits += s[k];
  int exp = 0;
  // from_chars refuses a leading plus, so it is skipped; a minus is left for it to read.
  std::from_chars(s.data() + e + (s[e + 1] == '+' ? 2 : 1), s.data() + s.size(), exp);
  d.exponent = exp;
  return d;
}

// Digits of the integer part and the first `decimals` fraction digits, rounded
// half away from zero at the last one.
struct Fixed {
  // Stays false when the digits round to zero, so -0.001 with two decimals shows no minus.
  bool negative = false;
  std::string intPart;
  std::string fracPart;
};

Fixed toFixed(double v, int decimals) {
  Fixed f;
  if (!std::isfinite(v) || v == 0.0) {
    f.intPart = "0";
    f.fracPart.assign(static_cast<std::size_t>(decimals), '0');
    return f;
  }
  const Digits d = significant(v);
  // All digits up to 10^-decimals, as one digit string with `pointPos` integer digits.
  const int pointPos = d.exponent + 1;
  // The count of leading digits that survive. For 1234.5 with two decimals it is 4 + 2 = 6.
  const int keep = pointPos + decimals;
  std::string all;
  // With two decimals, 0.005 has keep 0 and first digit 5, so it becomes "001", that is 0.01;
  // 0.004 becomes "000".
  if (keep <= 0) {
    // Below half a unit of the last place, unless the first dropped digit rounds up to one unit.
    const bool up = keep == 0 && d.digits[0] >= '5';
    all.assign(static_cast<std::size_t>(decimals + 1), '0');
    if (up) all.back() = '1';
  } else {
    // More places are wanted than there are digits, so zeros fill up. This case also keeps the
    // index into the digits below within range.
    if (static_cast<std::size_t>(keep) >= d.digits.size()) {
      all = d.digits + std::string(static_cast<std::size_t>(keep) - d.digits.size(), '0');
    } else {
      all = d.digits.substr(0, static_cast<std::size_t>(keep));
      if (d.digits[static_cast<std::size_t>(keep)] >= '5') {
        // Carries over a run of nines. 9.995 with two decimals keeps "999", which turns into "000"
        // and then "1000"; as the fraction is counted from the end, the result is 10.00.
        int k = static_cast<int>(all.size()) - 1;
        while (k >= 0 && all[static_cast<std::size_t>(k)] == '9') all[static_cast<std::size_t>(k--)] = '0';
        if (k < 0) all.insert(all.begin(), '1');
        else ++all[static_cast<std::size_t>(k)];
      }
    }
    // Leading zeros so that the integer part has at least one digit.
    const int intLen = static_cast<int>(all.size()) - decimals;
    // 0.05 with two decimals keeps the single digit "5"; two zeros in front make it "005", which
    // splits into "0" and "05".
    if (intLen <= 0) all.insert(0, static_cast<std::size_t>(1 - intLen), '0');
  }
  const std::size_t intLen = all.size() - static_cast<std::size_t>(decimals);
  f.intPart = all.substr(0, intLen);
  f.fracPart = all.substr(intLen);
  const auto nz = f.intPart.find_first_not_of('0');
  f.intPart = nz == std::string::npos ? "0" : f.intPart.substr(nz);
  bool zero = f.intPart == "0" && f.fracPart.find_first_not_of('0') == std::string::npos;
  f.negative = d.negative && !zero;
  return f;
}

std::string trimBlanks(const std::string& s) { return trimmed(s, " \t"); }
}  // namespace

std::string formatPlainNumber(double v, char sep) {
  if (!std::isfinite(v)) return "0";
  if (v == 0.0) return "0";
  const Digits d = significant(v);
  std::string digits = d.digits;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out = d.negative ? "-" : "";
  // From 10^15 on, the integer part would need more digits than the 15 known, so the exponent form
  // is used: 1e15 gives "1E15". At the small end 0.00001 is still written out and 0.000001 becomes
  // "1E-6".
  if (d.exponent >= 15 || d.exponent < -5) {
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += sep + digits.substr(1);
    out += "E" + std::to_string(d.exponent);
    return out;
  }
  if (d.exponent < 0) {
    out += "0";
    out += sep;
    // For 0.05 the exponent is -2, which puts one zero between the separator and the 5.
    out += std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + digits;
    return out;
  }
  const auto intLen = static_cast<std::size_t>(d.exponent + 1);
  // The trailing zeros cut off above belong to the integer part here and are put back: 1200 has
  // the digits "12" and needs four places.
  if (digits.size() <= intLen) return out + digits + std::string(intLen - digits.size(), '0');
  return out + digits.substr(0, intLen) + sep + digits.substr(intLen);
}

std::string formatFixedNumber(double v, int decimals, char sep) {
  const Fixed f = toFixed(v, decimals);
  std::string out = f.negative ? "-" : "";
  out += f.intPart;
  if (decimals > 0) out += sep + f.fracPart;
  return out;
}

// In the pattern a point marks the decimals and a comma asks for grouping, whatever the output
// separator is. "#,##0.00" with 1234.5 and a comma separator gives "1.234,50".
std::string formatNumberPattern(double v, const std::string& pattern, char sep) {
  // The section before the first semicolon serves negative numbers too; they get a minus in front
  // of the prefix.
  const std::string pat = pattern.substr(0, pattern.find(';'));
  const auto first = pat.find_first_of("0#");
  // Without a digit placeholder the pattern is plain text and is returned without the number.
  if (first == std::string::npos) return pat;
  const auto lastDigit = pat.find_last_of("0#");
  const std::string prefix = pat.substr(0, first);
  const std::string suffix = pat.substr(lastDigit + 1);
  const std::string body = pat.substr(first, lastDigit - first + 1);
  const auto point = body.find('.');
  const std::string intPat = body.substr(0, point);
  const std::string fracPat = point == std::string::npos ? "" : body.substr(point + 1);
  int maxDec = 0, minDec = 0;
  for (std::size_t i = 0; i < fracPat.size(); ++i) {
    if (fracPat[i] == '0' || fracPat[i] == '#') ++maxDec;
    // Takes the place of the last 0, so the # signs before it count as required. "0.0#" has minDec
    // 1 and maxDec 2: 1.5 keeps one decimal, 1.25 both.
    if (fracPat[i] == '0') minDec = maxDec;
  }
  int minInt = 0;
  bool grouping = false;
  for (char c : intPat) {
    if (c == '0') ++minInt;
    if (c == ',') grouping = true;
  }
  Fixed f = toFixed(v, maxDec);
  while (static_cast<int>(f.fracPart.size()) > minDec && f.fracPart.back() == '0') f.fracPart.pop_back();
  // A pattern without a 0 before the point drops a lone zero, so "#.00" shows 0.5 as ",50" under a
  // comma separator.
  std::string intDigits = f.intPart == "0" && minInt == 0 ? "" : f.intPart;
  while (static_cast<int>(intDigits.size()) < minInt) intDigits.insert(intDigits.begin(), '0');
  if (grouping) {
    const char group = sep == ',' ? '.' : ',';
    std::string g;
    for (std::size_t i = 0; i < intDigits.size(); ++i) {
      // A group sign goes where the digits left are a multiple of three: in 1234567 before the 2
      // and before the 5. Zeros filled in above are grouped as well.
      if (i > 0 && (intDigits.size() - i) % 3 == 0) g += group;
      g += intDigits[i];
    }
    intDigits = g;
  }
  std::string out = f.negative ? "-" : "";
  out += prefix + intDigits;
  if (!f.fracPart.empty()) out += sep + f.fracPart;
  return out + suffix;
}

std::optional<std::int64_t> parseIntegerText(const std::string& text) {
  std::string s = trimBlanks(text);
  if (!s.empty() && s[0] == '+') s.erase(0, 1);
  if (s.empty()) return std::nullopt;
  std::int64_t v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // Refuses trailing characters, as in "12.5", and numbers beyond 64 bits. The narrower 32-bit
  // limit is left to the caller.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

// Rewrites the text into the form from_chars reads, with a point and without a leading plus.
std::optional<double> parseNumberText(const std::string& text) {
  std::string s = trimBlanks(text);
  std::size_t i = 0;
  std::string norm;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') norm += '-';
    ++i;
  }
  bool digits = false, point = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      digits = true;
      norm += c;
    } else if ((c == ',' || c == '.') && !point) {
      point = true;
      norm += '.';
    } else {
      break;
    }
  }
  // Refuses the empty text, a lone sign or separator, and words such as "inf"; ",5" and "5," are
  // accepted.
  if (!digits) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    norm += 'e';
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) norm += s[i++];
    bool expDigits = false;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
      expDigits = true;
      norm += s[i];
    }
    if (!expDigits) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  double v = 0;
  auto r = std::from_chars(norm.data(), norm.data() + norm.size(), v);
  // A value out of range for a double, such as "1e999", fails here.
  if (r.ec != std::errc() || r.ptr != norm.data() + norm.size()) return std::nullopt;
  return v;
}
}  // namespace bex::db
