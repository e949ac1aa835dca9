/*
 * Converts values between the forms a field can hold and the texts a user reads. convertForField()
 * brings a value into the storage form of a field's type or throws, while valueText() and
 * valueDisplayText() go the other way. Number texts are handled by number_text and dates by the
 * regional settings, so the results follow the settings in force at the call. A null passes
 * through as null or as the empty text, and the error messages are built with valueText() too.
 */
#include "platform/db/field_value.h"

#include <cmath>
#include <limits>

#include "platform/base/ascii.h"
#include "platform/base/error.h"
#include "platform/base/utf8.h"
#include "platform/db/day_number.h"
#include "platform/db/number_text.h"
#include "platform/intl/regional_settings.h"

namespace bex::db {
namespace {
// convertForField() compares in lower case and accepts both words, so a logical value written out
// as text can be read back.
const char* const kTrue = "True";
const char* const kFalse = "False";

[[noreturn]] void badInteger(const std::string& t) { throw Error("'" + t + "' ist kein gültiger Integerwert"); }
[[noreturn]] void badFloat(const std::string& t) { throw Error("'" + t + "' ist kein gültiger Gleitkommawert"); }
[[noreturn]] void badDate(const std::string& t) { throw Error("'" + t + "' ist kein gültiges Datum"); }

char decimalSeparator() { return bex::intl::settings().decimalSeparator; }

// True for the empty text as well. Text fields don't use this test, so a text of spaces stays a
// value there, while in the other types it empties the field.
bool isBlank(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

std::int64_t roundHalfAway(double d) { return static_cast<std::int64_t>(std::round(d)); }

// The value as the user would read it, for messages; only built on the error path.
std::string shownText(const Value& v) { return valueText(FieldDef{"", FieldType::Float, 0, false, ""}, v); }

// Gives a 64-bit integer within the 32-bit range, or null for a blank text. The value must not be
// null itself, since the last branch takes whatever is left for a string; convertForField()
// returns early for null.
Value toInt32(const Value& v) {
  std::int64_t n = 0;
  if (const auto* i = std::get_if<std::int64_t>(&v)) {
    n = *i;
  } else if (const auto* d = std::get_if<double>(&v)) {
    // Tested before rounding, because casting a NaN or a huge double to an integer is undefined.
    // 2147483647.5 still passes here, rounds to 2147483648 and is refused by the range check at
    // the end.
    if (!std::isfinite(*d) || std::fabs(*d) > 2147483648.0) badInteger(shownText(v));
    n = roundHalfAway(*d);
  } else {
    const auto& s = std::get<std::string>(v);
    if (isBlank(s)) return std::monostate{};
    auto p = parseIntegerText(s);
    if (!p) badInteger(s);
    n = *p;
  }
  if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
    badInteger(shownText(v));
  return n;
}
}  // namespace

Value convertForField(const FieldDef& def, const Value& v) {
  if (isNull(v)) return v;
  switch (def.type) {
    case FieldType::Integer:
    case FieldType::AutoIncrement:
      return toInt32(v);
    case FieldType::Float:
    case FieldType::Money: {
      if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
      if (std::holds_alternative<double>(v)) return v;
      const auto& s = std::get<std::string>(v);
      if (isBlank(s)) return std::monostate{};
      auto p = parseNumberText(s);
      if (!p || !std::isfinite(*p)) badFloat(s);
      return *p;
    }
    case FieldType::Date: {
      if (const auto* s = std::get_if<std::string>(&v)) {
        if (isBlank(*s)) return std::monostate{};
        auto d = bex::intl::parseDate(*s);
        // Years below 1 are refused here just as day numbers below 1 are in the numeric branch.
        if (!d || d->year < 1) badDate(*s);
        return static_cast<std::int64_t>(toDayNumber(*d));
      }
      // Texts were dealt with above, so toInt32() cannot return null here and the std::get that
      // follows holds. A fractional day number is rounded to a whole day.
      Value n = toInt32(v);
      if (std::get<std::int64_t>(n) < 1) badDate(shownText(v));
      return n;
    }
    case FieldType::Logical: {
      // Any number other than zero counts as true and is stored as 1.
      if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<std::int64_t>(*i != 0);
      if (const auto* d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d != 0.0);
      const auto& s = std::get<std::string>(v);
      if (isBlank(s)) return std::monostate{};
      const std::string l = toLowerAscii(s);
      if (l == "true" || l == "wahr" || l == "1") return std::int64_t{1};
      if (l == "false" || l == "falsch" || l == "0") return std::int64_t{0};
      throw Error("'" + s + "' ist kein gültiger Boolescher Wert");
    }
    case FieldType::Text: {
      // A number becomes the text a user would read, so 12.5 is stored as "12,5" where the decimal
      // separator is a comma.
      std::string s;
      if (const auto* t = std::get_if<std::string>(&v)) s = *t;
      else s = shownText(v);
      // An empty text is an empty field, so a required text field refuses it.
      if (s.empty()) return std::monostate{};
      // A size of 0 or less sets no limit.
      return def.size > 0 ? firstCharacters(s, static_cast<std::size_t>(def.size)) : s;
    }
  }
  return v;
}

std::string valueText(const FieldDef& def, const Value& v) {
  if (isNull(v)) return {};
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (const auto* d = std::get_if<double>(&v)) {
    // Rounds to a whole day and calls itself once more with an integer, which takes the branch
    // below.
    if (def.type == FieldType::Date) return valueText(def, Value(roundHalfAway(*d)));
    return formatPlainNumber(*d, decimalSeparator());
  }
  const std::int64_t i = std::get<std::int64_t>(v);
  switch (def.type) {
    case FieldType::Date:
      // A number that is no valid day is shown as it stands; the upper bound also keeps the cast
      // to 32 bits exact.
      if (i < 1 || i > std::numeric_limits<std::int32_t>::max()) return std::to_string(i);
      return bex::intl::formatDate(fromDayNumber(static_cast<std::int32_t>(i)));
    case FieldType::Logical:
      return i != 0 ? kTrue : kFalse;
    default:
      return std::to_string(i);
  }
}

std::string valueDisplayText(const FieldDef& def, const Value& v) {
  if (isNull(v)) return {};
  const bool numeric = def.type == FieldType::Float || def.type == FieldType::Money ||
                       def.type == FieldType::Integer || def.type == FieldType::AutoIncrement;
  // A text found in a numeric field skips the formatting and is shown unchanged. A display format
  // takes precedence over the two decimals for money: without one, 1234.5 shows as "1234,50" under
  // a comma separator.
  if (numeric && !std::holds_alternative<std::string>(v)) {
    const double d = std::holds_alternative<double>(v) ? std::get<double>(v)
                                                        : static_cast<double>(std::get<std::int64_t>(v));
    if (!def.displayFormat.empty()) return formatNumberPattern(d, def.displayFormat, decimalSeparator());
    if (def.type == FieldType::Money) return formatFixedNumber(d, 2, decimalSeparator());
  }
  return valueText(def, v);
}
}  // namespace bex::db
