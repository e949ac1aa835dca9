/*
 * Converts between day.month.year texts, calendar dates and day numbers, with pure integer
 * arithmetic on a count of days from 1 January 1970. Texts are parsed and checked against the
 * calendar before they are converted, and kDayOneOffset then shifts the count so that valid dates
 * start at 1. That leaves negative values free to report an error. Weekday uses the same count but
 * starts from the library's today.
 */
#include "orderdata/date_text.h"

#include "orderdata/merx_number_text.h"

namespace bex::merx {
namespace {

// Day 1 is 1 January of year 1; daysFromCivil counts from 1 January 1970.
constexpr std::int64_t kDayOneOffset = 719163;

std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // The year is taken to begin in March, so January and February belong to the one before and a
  // leap day comes last.
  y -= m <= 2;
  // Rounds down for negative years as well, which keeps yoe within 0 to 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // Days since 1 March. For 1 January 1970 the month index is 10, giving 1532 / 5 = 306; with era
  // 4 and yoe 369 the result is 584388 + 135080 - 719468 = 0.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

CivilDate civilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing. On the last day of an era, doe 146096, this is
  // (146096 - 100 + 4 - 1) / 365 = 399; without the last term it would be 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2)), static_cast<int>(m),
          static_cast<int>(d)};
}

bool isCalendarDate(int y, int m, int d) {
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

// The digits of a text as a whole number; false when it holds anything else.
bool digitsOnly(std::string_view s, int& out) {
  // Four digits at most, so the value stays below 10000 and cannot overflow.
  if (s.empty() || s.size() > 4) return false;
  out = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

// day.month.year with numeric parts only, blanks around the whole allowed.
bool parseDate(std::string_view text, int& d, int& m, int& y) {
  const std::string s = trimBlanks(text);
  const auto p1 = s.find('.');
  if (p1 == std::string::npos) return false;
  const auto p2 = s.find('.', p1 + 1);
  if (p2 == std::string::npos) return false;
  // A third dot ends up in the year part and fails there as a non-digit.
  return digitsOnly(std::string_view(s).substr(0, p1), d) &&
         digitsOnly(std::string_view(s).substr(p1 + 1, p2 - p1 - 1), m) &&
         digitsOnly(std::string_view(s).substr(p2 + 1), y);
}

// At least two digits: a value of 100 or more keeps all of its digits.
std::string twoDigits(int v) {
  std::string s = std::to_string(v);
  return s.size() < 2 ? "0" + s : s;
}

}  // namespace

std::string DateText(CivilDate date) {
  std::string year = std::to_string(date.year);
  while (year.size() < 4) year.insert(year.begin(), '0');
  return twoDigits(date.day) + "." + twoDigits(date.month) + "." + year;
}

std::int32_t DateTextToDayNumber(std::string_view date) {
  int d = 0, m = 0, y = 0;
  if (!parseDate(date, d, m, y) || !isCalendarDate(y, m, d)) return -2;
  return static_cast<std::int32_t>(daysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) +
                                   kDayOneOffset);
}

std::string DayNumberToDateText(std::int32_t day) {
  // Day 0 and the error value -2 both give the empty text.
  if (day < 1) return std::string();
  return DateText(civilFromDays(static_cast<std::int64_t>(day) - kDayOneOffset));
}

void SplitDateText(std::string_view date, int& day, int& month, int& year) {
  const auto from = [&](std::size_t pos, std::size_t n) {
    // substr throws for a start beyond the end, so a short text gives 0 for its missing parts.
    // Parts are cut by position, which needs a two-digit day and month.
    return pos < date.size() ? static_cast<int>(valueOfText(date.substr(pos, n))) : 0;
  };
  day = from(0, 2);
  month = from(3, 2);
  year = from(6, std::string_view::npos);
}

int Weekday(std::int32_t days) {
  const CivilDate t = libraryToday();
  const std::int64_t z =
      daysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) + days;
  // 1 January 1970 was a Thursday (4).
  return static_cast<int>(((z % 7) + 7 + 4) % 7);
}

int CheckDateText(std::string_view date) { return DateTextToDayNumber(date) > 0 ? -1 : 0; }

}  // namespace bex::merx
