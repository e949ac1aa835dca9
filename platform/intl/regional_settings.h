#pragma once
// Regional settings: short date format, date separator, decimal separator and
// currency, read from the [intl] section of WIN.INI in the program directory
// (keys sShortDate, sDate, sDecimal, sCurrency). Missing file or keys give the
// German defaults "dd.MM.yyyy", ".", ",", "€". One process-wide instance.
#include <optional>
#include <string>

namespace bex::intl {
struct CivilDate {
  int year;
  int month;  // 1..12
  int day;    // 1..31
};

// True when the date exists in the proleptic Gregorian calendar.
bool isValidDate(const CivilDate& date);
bool isLeapYear(int year);
int daysInMonth(int year, int month);

struct RegionalSettings {
  std::string shortDateFormat = "dd.MM.yyyy";  // d, dd, M, MM, yy, yyyy and the separator
  char dateSeparator = '.';
  char decimalSeparator = ',';
  std::string currency = "€";
};

// The settings in force. Starts with the German defaults.
const RegionalSettings& settings();
// Reads "<programDir>/WIN.INI" (name compared case-insensitively); keys that are
// missing keep their defaults. A missing or unreadable file, or a name that is
// no regular file, leaves the defaults; only the first 64 KB are read. A short
// date format of more than 16 characters or a currency of more than 8 keeps
// its default.
void loadFromProgramDir(const std::string& programDir);
// For tests and callers that hold their own settings.
void setSettings(const RegionalSettings& s);

// The date in the short date format, e.g. "19.03.1997". Every character of the
// format other than d, M and y is written as the date separator in force.
std::string formatDate(const CivilDate& date, const RegionalSettings& s = settings());
// Reads a date typed in the short date format: day, month and year in the
// format's order, split at the separator; a two-digit year counts as 19xx for
// 30..99 and 20xx for 00..29; a missing year is the current one. Nothing when
// the text is no date of the calendar.
std::optional<CivilDate> parseDate(const std::string& text, const RegionalSettings& s = settings());
// Today's local date.
CivilDate today();
}  // namespace bex::intl
