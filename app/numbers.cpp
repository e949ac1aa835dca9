/*
 * Reads and writes numbers without the C locale and rounds them. The two loose readers share one
 * chain of attempts, each with its own strict parser that takes the whole text or nothing.
 * RoundToCents goes through FormatReal and back, while RoundReal works on the binary value, so the
 * two can differ on ties.
 */
#include "app/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "app/strings.h"
#include "platform/db/number_text.h"

namespace bex::app {
namespace {

constexpr int kCut = 200;

std::size_t skipBlanks(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return i;
}

std::optional<std::int32_t> readInt(std::string_view s) {
  std::string_view rest = s.substr(skipBlanks(s));
  const bool plus = !rest.empty() && rest[0] == '+';
  if (plus) rest.remove_prefix(1);
  // from_chars takes a minus but no plus, so the plus is removed by hand; without this test "+-5"
  // would pass as -5.
  if (rest.empty() || (plus && rest[0] == '-')) return std::nullopt;
  std::int32_t value = 0;
  const char* begin = rest.data();
  const char* end = rest.data() + rest.size();
  auto [ptr, ec] = std::from_chars(begin, end, value);
  // Leftover characters count as failure, so "12a" and "12 " are refused, as is a value beyond 32
  // bits.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// Accepts [sign] digits [. digits] [e [sign] digits] with at least one digit
// before the exponent, and nothing else (from_chars alone would take "inf").
std::optional<double> readReal(std::string_view s) {
  std::size_t i = skipBlanks(s);
  // Rebuilt without blanks and leading plus, in the form from_chars accepts.
  std::string text;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') text += '-';
    ++i;
  }
  int mantissaDigits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') text += s[i++], ++mantissaDigits;
  if (i < s.size() && s[i] == '.') {
    text += s[i++];
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') text += s[i++], ++mantissaDigits;
  }
  // Digits on either side of the point suffice: "5." and ".5" pass, "." does not.
  if (mantissaDigits == 0) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    text += 'e';
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) text += s[i++];
    int exponentDigits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') text += s[i++], ++exponentDigits;
    if (exponentDigits == 0) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  double value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // An exponent out of range, as in "1e999", ends here.
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

template <typename T, typename Read>
T readLoose(std::string_view s, Read read) {
  // "12,5" fails as it stands and succeeds as "12.5". "1.234,56" becomes "1.234.56", fails at the
  // second point, fails again as "1,234,56" and yields 0.
  const std::string first = LeftStr(s, kCut);
  if (auto v = read(first)) return *v;
  const std::string second = ReplaceStr(first, ",", ".");
  if (auto v = read(second)) return *v;
  const std::string third = ReplaceStr(second, ".", ",");
  if (auto v = read(third)) return *v;
  return T{};
}

}  // namespace

std::int32_t StrToIntLoose(std::string_view s) { return readLoose<std::int32_t>(s, readInt); }

double StrToRealLoose(std::string_view s) { return readLoose<double>(s, readReal); }

std::string FormatReal(double x, int decimals) {
  if (!std::isfinite(x)) return {};
  return db::formatFixedNumber(x, std::clamp(decimals, 0, 18), '.');
}

double RoundReal(double x, int n) {
  static constexpr double kFactor[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
  const double f = kFactor[std::clamp(n, 0, 10)];
  const double y = x * f;
  // An overflowing product leaves x unrounded; NaN and infinity come back unchanged too.
  if (!std::isfinite(y)) return x;
  // Not through a 32-bit integer: that would refuse every amount above 21,474,836.47.
  const double below = std::floor(y);
  const double rest = y - below;
  double rounded = below;
  // floor goes downwards for negative values as well: -0.125 with n = 2 gives -12.5, below -13 and
  // rest 0.5; -13 is odd, so the result is -12, or -0.12.
  if (rest > 0.5 || (rest == 0.5 && std::fmod(below, 2.0) != 0.0)) rounded = below + 1.0;
  return rounded / f;
}

// NaN and infinity format as the empty text, which reads back as 0.
double RoundToCents(double x) { return StrToRealLoose(FormatReal(x, 2)); }

std::int16_t ScaleToScreen(std::int16_t pixels, int pixelsPerInch) {
  const double scaled = std::trunc(static_cast<double>(pixelsPerInch) * pixels / 96.0);
  // Clamped before the cast, since converting a double outside the 16-bit range is undefined. For
  // example, 15 pixels at 120 per inch give 18.75, cut to 18.
  return static_cast<std::int16_t>(std::clamp(scaled, -32768.0, 32767.0));
}

}  // namespace bex::app
