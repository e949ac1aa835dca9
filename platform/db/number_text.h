#pragma once
// Numbers to text and back without the C locale. Rounding first takes a value to
// 15 significant decimal digits and then rounds half away from zero, so that
// 2.9749999999999996 (2.5 * 1.19 in binary) shows as 2.98; "-0.00" never appears.
#include <cstdint>
#include <optional>
#include <string>

namespace bex::db {
// Up to 15 significant digits, no superfluous zeros: 41 -> "41", 12.5 -> "12<sep>5".
std::string formatPlainNumber(double v, char decimalSeparator);
// Fixed-point with the given decimals.
std::string formatFixedNumber(double v, int decimals, char decimalSeparator);
// A display format of '0' (digit), '#' (optional digit), '.' (decimal point) and
// ',' (thousands grouping), with literal text around it: "0.00", "#,##0.00", "0 %".
std::string formatNumberPattern(double v, const std::string& pattern, char decimalSeparator);
// Decimal integer with optional sign, blanks around allowed.
std::optional<std::int64_t> parseIntegerText(const std::string& text);
// Decimal number with one "," or "." as decimal point and an optional exponent.
std::optional<double> parseNumberText(const std::string& text);
}  // namespace bex::db
