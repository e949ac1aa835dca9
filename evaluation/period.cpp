/*
 * Turns a choice of month, quarter, whole year or two typed days into a Period. Month, quarter and
 * free choices first become a range of day numbers, and periodOf then derives the SQL condition
 * from that same range, so the two cannot disagree. The whole year carries neither range nor
 * condition. Bad indexes and unreadable dates throw before a Period exists.
 */
#include "evaluation/period.h"

#include "platform/base/error.h"
#include "platform/db/day_number.h"
#include "platform/intl/regional_settings.h"

namespace bex::evaluation {
const std::array<const char*, 12> kMonthNames = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                                 "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
const std::array<const char*, 4> kQuarterNames = {"I. Quartal", "II. Quartal", "III. Quartal", "IV. Quartal"};

namespace {
std::int32_t day(int year, int month, int dayOfMonth) { return db::toDayNumber({year, month, dayOfMonth}); }

void checkIndex(int index, std::size_t size, const char* what) {
  if (index < 0 || static_cast<std::size_t>(index) >= size)
    throw Error(std::string("Ungültige Auswahl ") + what + ": " + std::to_string(index));
}

std::int32_t readDay(const std::string& text) {
  const auto date = intl::parseDate(text);
  if (!date) throw Error("'" + text + "' ist kein gültiges Datum");
  return db::toDayNumber(*date);
}

Period periodOf(const PeriodRange& range, PeriodPrefix prefix, std::string caption) {
  return Period{range, PeriodWhere(range, prefix), std::move(caption)};
}
}  // namespace

// Zero and negative values both count as no open fiscal year.
int periodYear(std::int32_t fiscalYear) { return fiscalYear > 0 ? fiscalYear : intl::today().year; }

PeriodRange monthRange(int year, int monthIndex) {
  checkIndex(monthIndex, kMonthNames.size(), "des Monats");
  const int month = monthIndex + 1;
  return {day(year, month, 1), day(year, month, intl::daysInMonth(year, month))};
}

PeriodRange quarterRange(int year, int quarterIndex) {
  checkIndex(quarterIndex, kQuarterNames.size(), "des Quartals");
  // Index 3 gives 3 * 3 + 1 = 10, so the quarter runs from October to month 12.
  const int firstMonth = quarterIndex * 3 + 1;
  return {day(year, firstMonth, 1), day(year, firstMonth + 2, intl::daysInMonth(year, firstMonth + 2))};
}

PeriodRange yearRange(int year) { return {day(year, 1, 1), day(year, 12, 31)}; }

std::string PeriodWhere(const PeriodRange& range, PeriodPrefix prefix) {
  return std::string(prefix == PeriodPrefix::Where ? "WHERE Datum BETWEEN " : "Datum BETWEEN ") +
         std::to_string(range.first) + " AND " + std::to_string(range.last);
}

Period monthPeriod(int year, int monthIndex, PeriodPrefix prefix) {
  const PeriodRange range = monthRange(year, monthIndex);
  // monthRange has already thrown for an index outside the list, so it must run before the name is
  // looked up.
  return periodOf(range, prefix, std::string(kMonthNames[monthIndex]) + " " + std::to_string(year));
}

Period quarterPeriod(int year, int quarterIndex, PeriodPrefix prefix) {
  const PeriodRange range = quarterRange(year, quarterIndex);
  return periodOf(range, prefix, std::string(kQuarterNames[quarterIndex]) + " " + std::to_string(year));
}

Period wholeYearPeriod(int year) { return Period{std::nullopt, "", "Gesamtjahr " + std::to_string(year)}; }

Period freeRangePeriod(const std::string& fromText, const std::string& toText, PeriodPrefix prefix) {
  // Braced initializers are evaluated from left to right, so when both texts are wrong the error
  // names fromText.
  const PeriodRange range{readDay(fromText), readDay(toText)};
  return periodOf(range, prefix, "von: " + fromText + " bis: " + toText);
}
}  // namespace bex::evaluation
