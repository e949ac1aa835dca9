#pragma once
// The period an evaluation covers: a month, a quarter, the whole fiscal year or
// a free range of days, with the condition on the postings' Datum and the
// caption that names it. Month and quarter ranges lie in the fiscal year whose
// tables are open, and the caption names that year. The condition is written
// from the two day numbers alone (1 January 1997 = 729025), both days included;
// typed text never reaches it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace bex::evaluation {
struct PeriodRange {
  std::int32_t first;  // day numbers, both included
  std::int32_t last;
};

// "WHERE Datum BETWEEN " for a statement of its own; "Datum BETWEEN " where the
// caller joins further conditions and writes WHERE itself.
enum class PeriodPrefix { Where, Plain };

// The items of CB_Monat and CB_Quartal.
extern const std::array<const char*, 12> kMonthNames;
extern const std::array<const char*, 4> kQuarterNames;

// The year month and quarter ranges lie in: the fiscal year, or the system
// year while none is open (fiscalYear 0).
int periodYear(std::int32_t fiscalYear);

// monthIndex 0 = January, quarterIndex 0 = "I. Quartal"; an index outside the
// list throws bex::Error.
PeriodRange monthRange(int year, int monthIndex);
PeriodRange quarterRange(int year, int quarterIndex);
PeriodRange yearRange(int year);

// prefix + first day + " AND " + last day.
std::string PeriodWhere(const PeriodRange& range, PeriodPrefix prefix);

// One choice of a period selector: the condition (empty for the whole year)
// with the caption it belongs to; the two are only ever replaced together.
struct Period {
  std::optional<PeriodRange> range;  // none: every posting of the year
  std::string where;                 // PeriodWhere of range, or empty
  std::string caption;               // PeriodText of this choice
};

Period monthPeriod(int year, int monthIndex, PeriodPrefix prefix);
Period quarterPeriod(int year, int quarterIndex, PeriodPrefix prefix);
Period wholeYearPeriod(int year);
// The days typed into the two date edits, read in the regional short date
// format; the caption quotes the texts as typed. A first day after the last
// one is kept (it selects nothing). Throws bex::Error "'<text>' ist kein
// gültiges Datum" for the first text that is no date.
Period freeRangePeriod(const std::string& fromText, const std::string& toText, PeriodPrefix prefix);
}  // namespace bex::evaluation
