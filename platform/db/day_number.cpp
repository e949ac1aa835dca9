/*
 * Converts between calendar dates and day numbers in which 1 January of year 1 is day 1. Both
 * directions go through days since 1970 and shift by the same kDayZero, so each undoes the other.
 */
#include "platform/db/day_number.h"

#include <string>

#include "platform/base/error.h"

namespace bex::db {
namespace {
// Days since 1 January 1970 (negative before), the common era-based construction.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years run from March, which puts the leap day last; January and February count to the year
  // before.
  y -= m <= 2;
  // Rounds down for negative years too, where plain division would round towards zero.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // Day of the March-based year: 1 March gives 0, 1 January gives 306.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

bex::intl::CivilDate civilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing: day 1460, a 29 February, gives 1459 / 365 = 3, still
  // the fourth year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// Comes to -719163, so 1 January 1970 has day number 719163.
const std::int64_t kDayZero = daysFromCivil(1, 1, 1) - 1;
}  // namespace

std::int32_t toDayNumber(const bex::intl::CivilDate& date) {
  if (date.year < 1 || date.year > 9999 || !bex::intl::isValidDate(date))
    throw bex::Error("Ungültiges Datum: " + std::to_string(date.day) + "." + std::to_string(date.month) +
                     "." + std::to_string(date.year));
  return static_cast<std::int32_t>(
      daysFromCivil(date.year, static_cast<unsigned>(date.month), static_cast<unsigned>(date.day)) - kDayZero);
}

bex::intl::CivilDate fromDayNumber(std::int32_t day) {
  if (day < 1) throw bex::Error("Ungültige Tagesnummer: " + std::to_string(day));
  return civilFromDays(static_cast<std::int64_t>(day) + kDayZero);
}
}  // namespace bex::db
